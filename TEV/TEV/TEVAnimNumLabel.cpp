/*
 * Counts a displayed integer towards a target frame by frame, changing the text only when the
 * whole number changes. The setters fix the target and the pace, and Update moves a fractional
 * position at that pace once the delay has run out. A timed change starts from the position
 * reached so far, so a count can be redirected midway.
 */
#include "TEV/TEVAnimNumLabel.h"

#include <algorithm>
#include <cmath>

namespace TEV {

namespace {

constexpr float kPopScale = 1.3f;
constexpr float kPopDecay = 0.3f;

}  // namespace

AnimNumLabel::AnimNumLabel(const char* fontName, float x, float y, float w, float h, float pace, bool plus, int value,
                           AnimNumLabelStyle look)
    : BMLabel(fontName, x, y, w, h, "", false),
      showPlus(plus),
      style(look),
      msPerUnit(pace),
      current(float(value)),
      target(value)
{
    show(value);
}

AnimNumLabel::~AnimNumLabel() = default;

Kiln::String AnimNumLabel::NumToStr(int v) const
{
    return Kiln::String::Format("%s%s%d%s", prefix.c_str(), showPlus && v > 0 ? "+" : "", v, suffix.c_str());
}

void AnimNumLabel::show(int v)
{
    SetText(NumToStr(v).c_str());
}

void AnimNumLabel::SetValWithAnimationTime(int value, float seconds)
{
    target = value;
    // Going from 10 to 20 in 2 seconds gives 2000 / 10 = 200 ms per unit, so a 50 ms frame
    // advances 0.25.
    const float distance = std::fabs(float(value) - current);
    // Zero means at once: no pace is computed from a zero time or a zero distance.
    msPerUnit = distance > 0.0f && seconds > 0.0f ? seconds * 1000.0f / distance : 0.0f;
}

void AnimNumLabel::SetValNoAnim(int value)
{
    target = value;
    current = float(value);
    delay = 0.0f;
    show(value);
}

bool AnimNumLabel::Update(float dt)
{
    if (delay > 0.0f) {
        delay -= dt;
        return true;
    }
    delay = 0.0f;
    const float goal = float(target);
    // Reaching the goal is not enough to stop: a pop still has to shrink back to 1.
    if (current == goal && GetScaleX() == 1.0f)
        return true;
    const bool atOnce = !(msPerUnit > 0.0f);
    const float step = atOnce ? 0.0f : dt / msPerUnit;
    const int before = int(current);
    if (current < goal)
        current = atOnce ? goal : std::min(current + step, goal);
    else if (current > goal)
        current = atOnce ? goal : std::max(current - step, goal);
    const int now = int(current);
    if (now == before) {
        if (style == STYLE_POP) {
            // Over one full unit of counting the scale loses 0.3, which is what a pop adds.
            const float s = atOnce ? 1.0f : std::max(GetScaleX() - kPopDecay * step, 1.0f);
            SetScaleXY(s, s);
        }
        return true;
    }
    show(now);
    if (style == STYLE_POP)
        SetScaleXY(kPopScale, kPopScale);
    return true;
}

}  // namespace TEV
