/*
 * Maps progress t to eased progress with stateless functions, which GetAnimEaseTypeFunction hands
 * out by number. The in-out curves other than the sine double t and change formula where the
 * doubled value reaches 1, so that each half runs over one unit and the halves meet at 0.5. The
 * elastic curves share elasticWave for the swing and multiply it by a power of two that makes it
 * grow or fade.
 */
#include "Kiln/KilnEasing.h"

#include <cmath>
#include <numbers>

namespace Kiln {

namespace {

// Single-precision constants, so results match the curves as the data was tuned against.
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElasticPeriod = 0.3f;
// A quarter of kElasticPeriod: it puts the wave at -1 for a = 0, which the elastic curves rely on
// to meet their end values. Change both together.
constexpr float kElasticShift = 0.075f;
constexpr float kEpsilon = 1.1920929e-7f;

float elasticWave(float a)
{
    return std::sin((a - kElasticShift) * kTwoPi / kElasticPeriod);
}

}  // namespace

float anim_Identity(float t)
{
    return t;
}

float anim_QuadEaseInOut(float t)
{
    const float x = 2.0f * t;
    if (x < 1.0f)
        return 0.5f * x * x;
    // For t = 0.75, x is 1.5 and the result is 0.5 * (1 + 0.5 * 1.5) = 0.875, the mirror of 0.125
    // at t = 0.25.
    return 0.5f * (1.0f - (x - 1.0f) * (x - 3.0f));
}

float anim_CubEaseInOut(float t)
{
    float x = 2.0f * t;
    if (x < 1.0f)
        return 0.5f * x * x * x;
    // Moves the second half to -1..0, so that the cube rises from -1 to 0 and the result from 0.5
    // to 1.
    x -= 2.0f;
    return 0.5f * (x * x * x + 2.0f);
}

float anim_QuartEaseInOut(float t)
{
    float x = 2.0f * t;
    if (x < 1.0f)
        return 0.5f * x * x * x * x;
    x -= 2.0f;
    // The even power is positive for negative x, so it is subtracted here, where the cubic and
    // quintic curves add theirs.
    return 0.5f * (2.0f - x * x * x * x);
}

float anim_QuintEaseInOut(float t)
{
    float x = 2.0f * t;
    if (x < 1.0f)
        return 0.5f * x * x * x * x * x;
    x -= 2.0f;
    return 0.5f * (x * x * x * x * x + 2.0f);
}

float anim_SinEaseInOut(float t)
{
    return 0.5f * (1.0f - std::cos(std::numbers::pi_v<float> * t));
}

float anim_ExpEaseInOut(float t)
{
    const float x = 2.0f * t;
    if (x < 1.0f)
        return 0.5f * std::exp2(10.0f * (x - 1.0f));
    return 0.5f * (2.0f - std::exp2(-10.0f * (x - 1.0f)));
}

float anim_CircEaseInOut(float t)
{
    float x = 2.0f * t;
    if (x < 1.0f)
        return 0.5f * (1.0f - std::sqrt(1.0f - x * x));
    x -= 2.0f;
    return 0.5f * (std::sqrt(1.0f - x * x) + 1.0f);
}

float anim_BackInOut(float t)
{
    const float s = kBackInOut;
    float x = 2.0f * t;
    // Dips below 0 early on: t = 0.25 gives about -0.1. The second half passes 1 by as much before
    // it settles, so callers must accept values outside 0..1.
    if (x < 1.0f)
        return 0.5f * x * x * ((s + 1.0f) * x - s);
    x -= 2.0f;
    return 0.5f * (x * x * ((s + 1.0f) * x + s) + 2.0f);
}

float anim_QuadEaseIn(float t)
{
    return t * t;
}
float anim_CubEaseIn(float t)
{
    return t * t * t;
}
float anim_QuartEaseIn(float t)
{
    return t * t * t * t;
}
float anim_QuintEaseIn(float t)
{
    return t * t * t * t * t;
}
float anim_SinEaseIn(float t)
{
    return 1.0f - std::cos(t * kHalfPi);
}
float anim_ExpEaseIn(float t)
{
    // Starts at 2^-10, about 0.001, rather than at exactly 0; it is exactly 1 at t = 1.
    return std::exp2(10.0f * (t - 1.0f));
}
float anim_CircEaseIn(float t)
{
    // Needs t within -1..1: beyond that the root is taken of a negative number and the result is
    // NaN.
    return 1.0f - std::sqrt(1.0f - t * t);
}
float anim_BackIn(float t)
{
    return t * t * ((kBack + 1.0f) * t - kBack);
}

float anim_QuadEaseOut(float t)
{
    return -t * (t - 2.0f);
}

float anim_CubEaseOut(float t)
{
    const float x = t - 1.0f;
    return x * x * x + 1.0f;
}

float anim_QuartEaseOut(float t)
{
    const float x = t - 1.0f;
    return 1.0f - x * x * x * x;
}

float anim_QuintEaseOut(float t)
{
    const float x = t - 1.0f;
    return x * x * x * x * x + 1.0f;
}

float anim_SinEaseOut(float t)
{
    return std::sin(t * kHalfPi);
}
float anim_ExpEaseOut(float t)
{
    return 1.0f - std::exp2(-10.0f * t);
}

float anim_CircEaseOut(float t)
{
    const float x = t - 1.0f;
    return std::sqrt(1.0f - x * x);
}

float anim_BackOut(float t)
{
    const float x = t - 1.0f;
    return x * x * ((kBack + 1.0f) * x + kBack) + 1.0f;
}

float anim_ElasticIn(float t)
{
    // The ends are returned directly because the formula only comes near one of them: at t = 0 it
    // would give about -0.0005.
    if (std::fabs(t) < kEpsilon)
        return 0.0f;
    if (std::fabs(t - 1.0f) < kEpsilon)
        return 1.0f;
    const float a = t - 1.0f;
    return -std::exp2(10.0f * a) * elasticWave(a);
}

float anim_ElasticOut(float t)
{
    if (std::fabs(t) < kEpsilon)
        return 0.0f;
    if (std::fabs(t - 1.0f) < kEpsilon)
        return 1.0f;
    return std::exp2(-10.0f * t) * elasticWave(t) + 1.0f;
}

float anim_Elastic(float t)
{
    if (std::fabs(t) < kEpsilon)
        return 0.0f;
    if (std::fabs(t - 1.0f) < kEpsilon)
        return 1.0f;
    // Runs from -1 to 1 with 0 at the middle, where the wave is -1 and both formulas give 0.5.
    const float a = 2.0f * t - 1.0f;
    if (2.0f * t < 1.0f)
        return -0.5f * std::exp2(10.0f * a) * elasticWave(a);
    return 0.5f * std::exp2(-10.0f * a) * elasticWave(a) + 1.0f;
}

AnimEaseFunction GetAnimEaseTypeFunction(int type)
{
    // Indexed by AnimEaseType, so the two orders must change together. An enum value added without
    // an entry here would leave a null pointer at the end of the table.
    static constexpr AnimEaseFunction table[ANIM_EASE_COUNT] = {
        anim_Identity,     anim_QuadEaseInOut, anim_CubEaseInOut,  anim_QuartEaseInOut, anim_QuintEaseInOut,
        anim_SinEaseInOut, anim_ExpEaseInOut,  anim_CircEaseInOut, anim_BackInOut,      anim_QuadEaseIn,
        anim_CubEaseIn,    anim_QuartEaseIn,   anim_QuintEaseIn,   anim_SinEaseIn,      anim_ExpEaseIn,
        anim_CircEaseIn,   anim_BackIn,        anim_QuadEaseOut,   anim_CubEaseOut,     anim_QuartEaseOut,
        anim_QuintEaseOut, anim_SinEaseOut,    anim_ExpEaseOut,    anim_CircEaseOut,    anim_BackOut,
        anim_ElasticIn,    anim_ElasticOut,    anim_Elastic,
    };
    if (type < 0 || type >= ANIM_EASE_COUNT)
        return anim_Identity;
    return table[type];
}

}  // namespace Kiln
