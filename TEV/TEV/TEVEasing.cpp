/*
 * Evaluates easing curves. GetValue turns a time into a progress, passes it to the virtual Get and
 * scales the result between two ends; the progress is not clamped, so values outside 0 to 1 reach
 * the formulas. One macro stamps out the closed-form curves. The chain and the composite share a
 * search for the segment that holds x, map x into that segment's own 0 to 1, ease it and scale it
 * back.
 */
#include "TEV/TEVEasing.h"

#include "Kiln/KilnMathConstants.h"

#include <cmath>

namespace TEV {

namespace {

constexpr float kEasingEpsilon = 1.1920929e-7f;
constexpr float kEasingTwoPi = 6.2831855f;
constexpr float kElasticPeriod = 0.3f;
// A quarter of kElasticPeriod, so that elasticWave(0) is sin(-pi/2) = -1. The out form's formula
// therefore starts at 1 * -1 + 1 = 0; change the two constants together.
constexpr float kElasticShift = 0.075f;

// Catches the ends for the exponential and elastic curves, whose powers of two do not reach them:
// exp2(10 * (0 - 1)) is about 0.00098 where the curve must give exactly 0.
bool nearlyAt(float x, float at)
{
    return std::fabs(x - at) < kEasingEpsilon;
}

// Four parabolas that meet at height 1. k is d squared, so the first arc reaches 1 at x = 1/d; the
// later arcs move x to their own centre and add the height of their lowest point. For x = 0.5 the
// second arc gives 7.5625 * (0.5 - 0.5455)^2 + 0.75 = 0.7656.
float bounceCurve(float x)
{
    constexpr float k = 7.5625f;
    constexpr float d = 2.75f;
    if (x < 1.0f / d)
        return k * x * x;
    if (x < 2.0f / d) {
        x -= 1.5f / d;
        return k * x * x + 0.75f;
    }
    if (x < 2.5f / d) {
        x -= 2.25f / d;
        return k * x * x + 0.9375f;
    }
    x -= 2.625f / d;
    return k * x * x + 0.984375f;
}

float elasticWave(float a)
{
    return std::sin((a - kElasticShift) * kEasingTwoPi / kElasticPeriod);
}

// The index of the first point whose x is not below the input, or the count when none is.
template <class Points>
size_t easingSegmentEnd(const Points& points, float x)
{
    // Relies on points in increasing x. With points at 0.5 and 1, an input of 0.5 gives 0 and 0.6
    // gives 1: a point belongs to the segment it ends. Of two points with equal x the first is
    // found.
    size_t i = 0;
    while (i < points.size() && points[i].x < x)
        ++i;
    return i;
}

// Past the last point: straight on to (1, 1).
template <class Point>
float easingBeyondLast(const Point& last, float x)
{
    // Also keeps the division below away from a zero width; the result is then 1 whatever the last
    // y was.
    if (last.x >= 1.0f)
        return 1.0f;
    // From a last point (0.5, 0.8), x = 0.75 gives 0.8 + 0.2 * 0.25 / 0.5 = 0.9.
    return last.y + (1.0f - last.y) * (x - last.x) / (1.0f - last.x);
}

}  // namespace

IEasing::~IEasing() = default;
EasingBackBase::~EasingBackBase() = default;
EasingElasticBase::~EasingElasticBase() = default;
EasingBezier::~EasingBezier() = default;
EasingMultiBezier::~EasingMultiBezier() = default;
EasingComposite::~EasingComposite() = default;

float IEasing::GetValue(float t, float duration, float from, float to)
{
    return from + (to - from) * Get(duration == 0.0f ? 1.0f : t / duration);
}

float IEasing::GetValue(float t, float start, float end, float from, float to)
{
    return from + (to - from) * Get(end == start ? 1.0f : (t - start) / (end - start));
}

// BODY is a single macro argument: semicolons pass, but a comma outside parentheses would split
// it.
#define TEV_DEFINE_EASING(NAME, BODY) \
    NAME::~NAME() = default;          \
    float NAME::Get(float x)          \
    {                                 \
        BODY                          \
    }

// The in-out forms double x and join a halved in curve to a halved out curve at u = 1: EasingCubic
// at 0.75 has u = 1.5, w = -0.5 and gives (-0.125 + 2) / 2 = 0.9375.
TEV_DEFINE_EASING(EasingLinear, return x;)
TEV_DEFINE_EASING(EasingQuadIn, return x * x;)
TEV_DEFINE_EASING(EasingQuadOut, return -x * (x - 2.0f);)
TEV_DEFINE_EASING(EasingQuad, const float u = 2.0f * x; if (u < 1.0f) return u * u / 2.0f;
                  return -((u - 1.0f) * (u - 3.0f) - 1.0f) / 2.0f;)
TEV_DEFINE_EASING(EasingCubicIn, return x * x * x;)
TEV_DEFINE_EASING(EasingCubicOut, const float y = x - 1.0f; return y * y * y + 1.0f;)
TEV_DEFINE_EASING(EasingCubic, const float u = 2.0f * x; if (u < 1.0f) return u * u * u / 2.0f;
                  const float w = u - 2.0f; return (w * w * w + 2.0f) / 2.0f;)
TEV_DEFINE_EASING(EasingQuartIn, return x * x * x * x;)
TEV_DEFINE_EASING(EasingQuartOut, const float y = x - 1.0f; return 1.0f - y * y * y * y;)
TEV_DEFINE_EASING(EasingQuart, const float u = 2.0f * x; if (u < 1.0f) return u * u * u * u / 2.0f;
                  const float w = u - 2.0f; return -(w * w * w * w - 2.0f) / 2.0f;)
TEV_DEFINE_EASING(EasingQuintIn, return x * x * x * x * x;)
TEV_DEFINE_EASING(EasingQuintOut, const float y = x - 1.0f; return y * y * y * y * y + 1.0f;)
TEV_DEFINE_EASING(EasingQuint, const float u = 2.0f * x; if (u < 1.0f) return u * u * u * u * u / 2.0f;
                  const float w = u - 2.0f; return (w * w * w * w * w + 2.0f) / 2.0f;)
TEV_DEFINE_EASING(EasingSinIn, return 1.0f - std::cos(x * Kiln::kPi / 2.0f);)
TEV_DEFINE_EASING(EasingSinOut, return std::sin(x * Kiln::kPi / 2.0f);)
TEV_DEFINE_EASING(EasingSin, return -(std::cos(Kiln::kPi * x) - 1.0f) / 2.0f;)
TEV_DEFINE_EASING(EasingExpoIn, if (nearlyAt(x, 0.0f)) return 0.0f; return std::exp2(10.0f * (x - 1.0f));)
TEV_DEFINE_EASING(EasingExpoOut, if (nearlyAt(x, 1.0f)) return 1.0f; return 1.0f - std::exp2(-10.0f * x);)
TEV_DEFINE_EASING(EasingExpo, if (nearlyAt(x, 0.0f)) return 0.0f; if (nearlyAt(x, 1.0f)) return 1.0f;
                  const float u = 2.0f * x; if (u < 1.0f) return std::exp2(10.0f * (u - 1.0f)) / 2.0f;
                  return (2.0f - std::exp2(-10.0f * (u - 1.0f))) / 2.0f;)
TEV_DEFINE_EASING(EasingCircIn, return -(std::sqrt(1.0f - x * x) - 1.0f);)
TEV_DEFINE_EASING(EasingCircOut, const float y = x - 1.0f; return std::sqrt(1.0f - y * y);)
TEV_DEFINE_EASING(EasingCirc, const float u = 2.0f * x; if (u < 1.0f) return -(std::sqrt(1.0f - u * u) - 1.0f) / 2.0f;
                  const float w = u - 2.0f; return (std::sqrt(1.0f - w * w) + 1.0f) / 2.0f;)
TEV_DEFINE_EASING(EasingBackIn, return x * x * ((back + 1.0f) * x - back);)
TEV_DEFINE_EASING(EasingBackOut, const float y = x - 1.0f; return y * y * ((back + 1.0f) * y + back) + 1.0f;)
TEV_DEFINE_EASING(EasingBack, const float s = 1.525f * back; const float u = 2.0f * x;
                  if (u < 1.0f) return u * u * ((s + 1.0f) * u - s) / 2.0f; const float w = u - 2.0f;
                  return (w * w * ((s + 1.0f) * w + s) + 2.0f) / 2.0f;)
TEV_DEFINE_EASING(EasingElasticIn, if (nearlyAt(x, 0.0f)) return 0.0f; if (nearlyAt(x, 1.0f)) return 1.0f;
                  const float y = x - 1.0f; return -std::exp2(10.0f * y) * elasticWave(y);)
TEV_DEFINE_EASING(EasingElasticOut, if (nearlyAt(x, 0.0f)) return 0.0f; if (nearlyAt(x, 1.0f)) return 1.0f;
                  return std::exp2(-10.0f * x) * elasticWave(x) + 1.0f;)
TEV_DEFINE_EASING(EasingElastic, if (nearlyAt(x, 0.0f)) return 0.0f; if (nearlyAt(x, 1.0f)) return 1.0f;
                  const float a = 2.0f * x - 1.0f;
                  if (2.0f * x < 1.0f) return -std::exp2(10.0f * a) * elasticWave(a) / 2.0f;
                  return std::exp2(-10.0f * a) * elasticWave(a) / 2.0f + 1.0f;)
TEV_DEFINE_EASING(EasingBounceOut, return bounceCurve(x);)
TEV_DEFINE_EASING(EasingBounceIn, return 1.0f - bounceCurve(1.0f - x);)
TEV_DEFINE_EASING(EasingBounce, const float u = 2.0f * x; if (u < 1.0f) return (1.0f - bounceCurve(1.0f - u)) / 2.0f;
                  return bounceCurve(u - 1.0f) / 2.0f + 0.5f;)

#undef TEV_DEFINE_EASING

void EasingBezier::SetControlPoints(float ax1, float ay1, float ax2, float ay2)
{
    x1 = ax1;
    y1 = ay1;
    x2 = ax2;
    y2 = ay2;
}

// Solves x(t) = x by Newton's method in at most four steps, so the result is close rather than
// exact. With ax1 = 0, ax2 = 1 and x = 0.25, t goes 0.25, 0.3333, 0.3264. Controls with x within 0
// to 1 keep x(t) from turning back, so that one t belongs to an x.
float EasingBezier::GetTForX(float x, float ax1, float ax2)
{
    float t = x;
    for (int i = 0; i < 4; ++i) {
        const float slope = GetSlope(t, ax1, ax2);
        // A flat tangent gives no next step and would divide by zero; the t reached so far is the
        // answer.
        if (slope == 0.0f)
            return t;
        t -= (CalcBezier(t, ax1, ax2) - x) / slope;
    }
    return t;
}

float EasingBezier::Get(float x, float ax1, float ay1, float ax2, float ay2)
{
    // Controls on the diagonal make the diagonal.
    if (ax1 == ay1 && ax2 == ay2)
        return x;
    // The x controls find t, then the same cubic with the y controls gives the height there.
    return CalcBezier(GetTForX(x, ax1, ax2), ay1, ay2);
}

float EasingBezier::Get(float x)
{
    return Get(x, x1, y1, x2, y2);
}

void EasingMultiBezier::AddPoint(float x, float y, float c1x, float c1y, float c2x, float c2y)
{
    points.push_back(Point{x, y, c1x, c1y, c2x, c2y});
}

float EasingMultiBezier::Get(float x)
{
    if (points.empty())
        return x;
    const size_t end = easingSegmentEnd(points, x);
    if (end == points.size())
        return easingBeyondLast(points.back(), x);
    const Point& p = points[end];
    const float x0 = end ? points[end - 1].x : 0.0f;
    const float y0 = end ? points[end - 1].y : 0.0f;
    const float w = p.x - x0;
    const float h = p.y - y0;
    // A segment without width or height has nothing to map into.
    if (w == 0.0f || h == 0.0f)
        return p.y;
    // The controls are stored in the coordinates of the whole curve: c1x = 0.75 in a segment from
    // 0.5 to 1 becomes (0.75 - 0.5) / 0.5 = 0.5.
    const float eased =
        EasingBezier::Get((x - x0) / w, (p.c1x - x0) / w, (p.c1y - y0) / h, (p.c2x - x0) / w, (p.c2y - y0) / h);
    return y0 + h * eased;
}

void EasingComposite::AddPoint(float x, float y, IEasing* curve)
{
    points.push_back(Point{x, y, Ptr<IEasing>(curve)});
}

float EasingComposite::Get(float x)
{
    if (points.empty())
        return x;
    const size_t end = easingSegmentEnd(points, x);
    if (end == points.size())
        return easingBeyondLast(points.back(), x);
    const Point& p = points[end];
    const float x0 = end ? points[end - 1].x : 0.0f;
    const float y0 = end ? points[end - 1].y : 0.0f;
    const float w = p.x - x0;
    if (w == 0.0f)
        return p.y;
    // With points (0.5, 0.2) and (1, 1) and a quadratic in curve, x = 0.75 gives n = 0.5 and 0.2 +
    // 0.8 * 0.25 = 0.4.
    const float n = (x - x0) / w;
    return y0 + (p.y - y0) * (p.curve ? p.curve->Get(n) : n);
}

}  // namespace TEV
