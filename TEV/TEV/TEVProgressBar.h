// A horizontal bar of three stacked areas: a background, a fill for the current progress and
// an optional fill for a "new" progress ahead of it. A mask sliding left and right cuts out
// the visible part of each fill, so its picture is never stretched. Progress changes may be
// animated, and an optional glow rides the fill's leading edge, shrinking over the rounded ends.
#ifndef TEV_PROGRESS_BAR_H
#define TEV_PROGRESS_BAR_H

#include "TEV/TEVArea.h"

#include "Kiln/KilnEasing.h"

#include <cstdint>

namespace TEV {

class ProgressBar : public Component {
public:
    // newFill may be null: the bar shows one progress only.
    ProgressBar(float width, float height, Ptr<Area> background, Ptr<Area> fill, Ptr<Area> newFill);
    ~ProgressBar() override;
    KILN_CLASS_NAME(Component)

    // Texture names; a null third name makes a bar without the new-progress fill.
    static Ptr<ProgressBar> CreateFrom3Patches(float width, float height, const char* background, const char* fill,
                                               const char* newFill);
    static Ptr<ProgressBar> CreateFrom9Patches(float width, float height, const char* background, const char* fill,
                                               const char* newFill);
    // Flat colours; the new-progress fill is always made.
    static Ptr<ProgressBar> CreateMonocolored(float width, float height, const uint8_t background[3],
                                              const uint8_t fill[3], const uint8_t newFill[3]);
    // A 1 x 1 texture of the colour, registered as "proc_monocolored_N" (N counts from 0).
    static Ptr<Kiln::Texture> CreateMonocoloredTexture(uint8_t r, uint8_t g, uint8_t b);

    // Values outside minimum .. maximum are not guarded: callers keep to 0 .. 100.
    void UpdateProgress();
    // The new progress follows when it is behind.
    void SetProgress(int value);
    void SetNewProgress(int value);
    void SetProgressAnimated(int value, float duration, Kiln::AnimEaseType ease);
    void SetNewProgressAnimated(int value, float duration, Kiln::AnimEaseType ease);
    void SetPadding(float top, float right, float bottom, float left);
    void Set9UVPatch(float u0, float u1, float v0, float v1);
    // Replaces an earlier glow. follow: the glow shrinks along the bar's rounded ends.
    void AddEdgeGlowEffect(const char* texture, float width, float height, bool follow, float alpha, float pulseAlpha);

    bool Update(float ms) override;

    int GetProgress() const { return progress; }
    int GetNewProgress() const { return newProgress; }
    int GetMinimum() const { return minimum; }
    int GetMaximum() const { return maximum; }
    Area* GetBackground() const { return background.Get(); }
    Area* GetFill() const { return fill.Get(); }
    Area* GetNewFill() const { return newFill.Get(); }
    Area* GetFillMask() const { return fillMask.Get(); }
    Area* GetNewFillMask() const { return newFillMask.Get(); }
    Area* GetGlow() const { return glow.Get(); }

private:
    static Ptr<ProgressBar> createPatched(float width, float height, const char* background, const char* fill,
                                          const char* newFill, Area::BgType type);
    void applyProgress(int value);

    Ptr<Area> background;
    Ptr<Area> fill;
    Ptr<Area> newFill;
    Ptr<Area> fillMask;
    Ptr<Area> newFillMask;
    Ptr<Area> glow;
    int minimum = 0;
    int maximum = 100;
    int progress = 0;
    int newProgress = 0;
    bool glowFollowsEnds = false;
    float glowAlpha = 1.0f;
    float glowPulseAlpha = 1.0f;
};

}  // namespace TEV

#endif
