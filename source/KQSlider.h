// The game's horizontal slider graphic: a fill cropped to the progress and a knob on its
// end, with the mapping from a point on the track to a progress in (0, 1] and from there to
// a value of an interval.
#ifndef KQ_SLIDER_H
#define KQ_SLIDER_H

#include "TEV/TEVArea.h"

#include "IwGeomFVec2.h"

namespace Kiln {
class Texture;
}

namespace KQ {

class Slider : public TEV::Area {
public:
    Slider();
    explicit Slider(const CIwFVec2& trackSize);
    ~Slider() override;

    // Only x counts: left of the track is the least progress, right of it the whole.
    void SetSliderProgressByLocalPosition(float x, float y);
    void SetSliderProgressByFloat(float progress);
    void SetSliderInterval(float minimum, float maximum);
    // Drawn over the fill from then on.
    void SetBackgroundTexture(const char* image);

    float GetProgress() const { return progress; }
    // minimum + (maximum - minimum) x progress.
    float GetValue() const { return minimum + (maximum - minimum) * progress; }
    float GetTrackWidth() const { return trackWidth; }
    float GetTrackHeight() const { return trackHeight; }
    TEV::Area* GetKnob() const { return knob.Get(); }

    void DrawContent(DrawParams params) override;

    // Never 0: an empty fill would have no width to draw.
    static constexpr float kLeastProgress = 0.001f;

private:
    void setUp();
    // The knob at the progress, the fill cropped to it.
    void place(float knobX);

    Ptr<TEV::Area> knob;
    float progress = 1.0f;
    Ptr<Kiln::Texture> backgroundTexture;
    float trackWidth = 700.0f;
    float trackHeight = 30.0f;
    float minimum = 0.0f;
    float maximum = 1.0f;
};

}  // namespace KQ

#endif
