// The bar that shows how far a player has come from one rank to the next: a fill for the
// points already held, a second fill in another colour for the points just gained, which
// continues where the first ends, and a slider knob at the end of both. It jumps to a new
// state or, between BeginProgressBarAnimation and AddProgressBarAnimationKeyframe, animates
// to it.
#ifndef KQ_PROGRESS_BAR_H
#define KQ_PROGRESS_BAR_H

#include "TEV/TEVArea.h"

#include "Kiln/KilnAnim.h"

#include <cstdint>

namespace KQ {

class ProgressBar : public TEV::Area {
public:
    ProgressBar();
    // The texture becomes the bar's own background picture.
    explicit ProgressBar(const char* texture);
    // Type queries answer as for an area: the bar has no class name of its own.
    ~ProgressBar() override;

    // Sizes the bar and builds its background, fills and slider.
    virtual void LoadStuff();
    // Lays the fills and the slider out for the points held and the points just gained.
    void UpdateProgressBar(float accomplished, float gained);
    // Shares of the maximum: 0.5 is half the bar.
    virtual void UpdateProgressBarByPercentage(float accomplishedShare, float gainedShare);
    void ResetProgressBar();

    // The fills and the slider move together from their values at the begin (or at the
    // previous keyframe) to their present ones.
    void BeginProgressBarAnimation();
    void AddProgressBarAnimationKeyframe(float seconds, Kiln::AnimEaseType easeIn, Kiln::AnimEaseType easeOut);
    void AddProgressBarAnimationDelay(float seconds);

    float GetAccomplishedValue() const { return accomplishedValue; }
    int32_t GetNewValue() const { return newValue; }

    TEV::Area* GetWholeBarArea() const { return wholeBar.Get(); }
    TEV::Area* GetMiddleBackground() const { return middle.Get(); }
    TEV::Area* GetAccomplishedFill() const { return accomplishedFill.Get(); }
    TEV::Area* GetNewFill() const { return newFill.Get(); }
    TEV::Area* GetSlider() const { return slider.Get(); }

    // The points that fill the whole bar; users set it before updating the bar.
    int32_t maximum = 100;

private:
    Ptr<TEV::Area> wholeBar;
    Ptr<TEV::Area> leftCap;
    Ptr<TEV::Area> middle;
    Ptr<TEV::Area> rightCap;
    Ptr<TEV::Area> accomplishedFill;
    Ptr<TEV::Area> newFill;
    Ptr<TEV::Area> slider;
    float accomplishedValue = 0.0f;
    int32_t newValue = 0;
};

}  // namespace KQ

#endif
