// A label that shows an integer and counts to a new value through every integer between,
// at a fixed pace, optionally popping its scale at each step; for scores, credits and
// ranks, often after a start delay so that several counters start one after another.
#ifndef TEV_ANIM_NUM_LABEL_H
#define TEV_ANIM_NUM_LABEL_H

#include "TEV/TEVBMLabel.h"

#include "Kiln/KilnString.h"

namespace TEV {

class AnimNumLabel : public BMLabel {
public:
    enum AnimNumLabelStyle : int32_t {
        STYLE_PLAIN = 0,
        // Each shown change sets the scale to 1.3, which shrinks back to 1.
        STYLE_POP = 1,
    };

    // msPerUnit: milliseconds to advance the shown value by one.
    AnimNumLabel(const char* fontName, float x, float y, float w, float h, float msPerUnit, bool showPlus, int value,
                 AnimNumLabelStyle style);
    ~AnimNumLabel() override;

    // Counts, after the delay; dt in milliseconds.
    bool Update(float dt) override;

    // prefix, "+" for a positive value when asked, the value, suffix.
    Kiln::String NumToStr(int v) const;
    // The count to the new value lasts the given time; no time (or no distance) shows the
    // value at the next frame.
    void SetValWithAnimationTime(int value, float seconds);
    void SetValNoAnim(int value);
    int GetTarget() const { return target; }
    float GetCurrent() const { return current; }
    float GetMsPerUnit() const { return msPerUnit; }

    Kiln::String prefix;
    Kiln::String suffix;
    // Milliseconds of waiting before counting starts; owners set it directly.
    float delay = 0.0f;

private:
    void show(int v);

    bool showPlus;
    AnimNumLabelStyle style;
    float msPerUnit;
    float current;
    int target;
};

}  // namespace TEV

#endif
