// Swipes: one finger's quick stroke, reported at its release from where it was 160 ms
// before. Scrolls: the mouse wheel's states as scroll-up and scroll-down events.
#ifndef KILN_SWIPE_AND_SCROLL_GESTURES_H
#define KILN_SWIPE_AND_SCROLL_GESTURES_H

#include "Kiln/Gestures/KilnGesture.h"
#include "Kiln/Gestures/KilnGestureAccepter.h"
#include "Kiln/Gestures/KilnGestureEvents.h"

#include <deque>

namespace Kiln {

class SwipeGesture : public Gesture {
public:
    // A sample older than this is dropped while a newer one exists.
    static constexpr float kSampleWindowMs = 160.0f;
    // The stroke's squared length must exceed this (80 virtual units).
    static constexpr float kMinSquaredLength = 6400.0f;

    struct Sample {
        float time;
        float x;
        float y;
    };

    explicit SwipeGesture(GestureEngine* engine) : Gesture(engine, FrameUpdate::No) {}

    void processChange(const TouchPointMap& touches, const TouchPoint& change,
                       const GestureDispatcherList& dispatchers) override;
    void reset() override;
    void resetAccepter(GestureAccepter* accepter) override;
    void resetScene(BaseScene* scene) override;

    int32_t GetTrackedTouchId() const { return trackedTouchId; }
    size_t GetSampleCount() const { return samples.size(); }

private:
    int32_t trackedTouchId = -1;
    SoftLinkPtr<GestureAccepter> accepter;
    std::deque<Sample> samples;
    SwipeGestureEvent event;
};

class ScrollGesture : public Gesture {
public:
    explicit ScrollGesture(GestureEngine* engine) : Gesture(engine, FrameUpdate::No) {}

    void processChange(const TouchPointMap& touches, const TouchPoint& change,
                       const GestureDispatcherList& dispatchers) override;
    void reset() override {}
    void resetAccepter(GestureAccepter*) override {}
    void resetScene(BaseScene*) override {}

private:
    ScrollUpGestureEvent upEvent;
    ScrollDownGestureEvent downEvent;
};

}  // namespace Kiln

#endif
