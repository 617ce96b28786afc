// How fast a dragged object moves, estimated per frame: the last few per-frame velocities
// are averaged, so a belt or list can keep gliding after the finger lifts.
#ifndef TEV_DRAGGING_SPEED_CALCULATOR_H
#define TEV_DRAGGING_SPEED_CALCULATOR_H

#include "IwGeomFVec2.h"

#include <deque>

namespace TEV {

class DraggingSpeedCalculator {
public:
    explicit DraggingSpeedCalculator(float factor);
    virtual ~DraggingSpeedCalculator();

    // Current and previous position become the point; the held samples stay.
    void OnDragStart(float x, float y);
    void OnDrag(float x, float y);
    // One velocity sample per frame; a zero frame time adds nothing.
    void OnUpdate(float dt);
    // The mean movement per frame scaled by the factor; (0, 0) before any sample.
    CIwFVec2 GetSpeed() const;

    const std::deque<CIwFVec2>& GetSamples() const { return samples; }

private:
    int maxSamples = 3;
    float factor;
    CIwFVec2 current{0.0f, 0.0f};
    CIwFVec2 previous{0.0f, 0.0f};
    std::deque<CIwFVec2> samples;
    float lastFrameTime = 0.0f;
};

}  // namespace TEV

#endif
