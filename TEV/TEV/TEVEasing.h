// Easing curves as shared objects: each maps a progress x from 0 (start) to 1 (end) to an
// eased progress, and turns that into a value between two ends. Besides the classic curves in
// their in, out and in-out forms there are a cubic Bezier given by two control points, a
// chain of Bezier segments and a composite that strings other curves together. The component
// animations use the engine's own ease functions; these stand apart from them.
#ifndef TEV_EASING_H
#define TEV_EASING_H

#include "Kiln/KilnRefCount.h"

#include <vector>

namespace TEV {

class IEasing : public Kiln::RefCount {
public:
    ~IEasing() override;
    virtual float Get(float x) = 0;

    float GetValue(float t, float from, float to) { return from + (to - from) * Get(t); }
    // A duration (or an end equal to the start) of 0 gives the end value, not a division by 0.
    float GetValue(float t, float duration, float from, float to);
    float GetValue(float t, float start, float end, float from, float to);
};

#define TEV_DECLARE_EASING(NAME, BASE) \
    class NAME : public BASE {         \
    public:                            \
        ~NAME() override;              \
        float Get(float x) override;   \
    };

TEV_DECLARE_EASING(EasingLinear, IEasing)
TEV_DECLARE_EASING(EasingQuadIn, IEasing)
TEV_DECLARE_EASING(EasingQuadOut, IEasing)
TEV_DECLARE_EASING(EasingQuad, IEasing)
TEV_DECLARE_EASING(EasingCubicIn, IEasing)
TEV_DECLARE_EASING(EasingCubicOut, IEasing)
TEV_DECLARE_EASING(EasingCubic, IEasing)
TEV_DECLARE_EASING(EasingQuartIn, IEasing)
TEV_DECLARE_EASING(EasingQuartOut, IEasing)
TEV_DECLARE_EASING(EasingQuart, IEasing)
TEV_DECLARE_EASING(EasingQuintIn, IEasing)
TEV_DECLARE_EASING(EasingQuintOut, IEasing)
TEV_DECLARE_EASING(EasingQuint, IEasing)
TEV_DECLARE_EASING(EasingSinIn, IEasing)
TEV_DECLARE_EASING(EasingSinOut, IEasing)
TEV_DECLARE_EASING(EasingSin, IEasing)
TEV_DECLARE_EASING(EasingExpoIn, IEasing)
TEV_DECLARE_EASING(EasingExpoOut, IEasing)
TEV_DECLARE_EASING(EasingExpo, IEasing)
TEV_DECLARE_EASING(EasingCircIn, IEasing)
TEV_DECLARE_EASING(EasingCircOut, IEasing)
TEV_DECLARE_EASING(EasingCirc, IEasing)
TEV_DECLARE_EASING(EasingBounceIn, IEasing)
TEV_DECLARE_EASING(EasingBounceOut, IEasing)
TEV_DECLARE_EASING(EasingBounce, IEasing)

// The back curves overshoot by s; the engine's own back ease uses 1.70158, taken here too
// until SetBack says otherwise.
class EasingBackBase : public IEasing {
public:
    ~EasingBackBase() override;
    void SetBack(float s) { back = s; }
    float GetBack() const { return back; }

protected:
    float back = 1.70158f;
};

class EasingElasticBase : public IEasing {
public:
    ~EasingElasticBase() override;
};

TEV_DECLARE_EASING(EasingBackIn, EasingBackBase)
TEV_DECLARE_EASING(EasingBackOut, EasingBackBase)
TEV_DECLARE_EASING(EasingBack, EasingBackBase)
TEV_DECLARE_EASING(EasingElasticIn, EasingElasticBase)
TEV_DECLARE_EASING(EasingElasticOut, EasingElasticBase)
TEV_DECLARE_EASING(EasingElastic, EasingElasticBase)

#undef TEV_DECLARE_EASING

// A cubic Bezier from (0, 0) to (1, 1) through the inner control points (x1, y1), (x2, y2).
class EasingBezier : public IEasing {
public:
    EasingBezier() = default;
    EasingBezier(float x1, float y1, float x2, float y2) : x1(x1), y1(y1), x2(x2), y2(y2) {}
    ~EasingBezier() override;

    void SetControlPoints(float ax1, float ay1, float ax2, float ay2);
    float Get(float x) override;
    // The same curve for given control points, without an object.
    static float Get(float x, float x1, float y1, float x2, float y2);

    static float A(float a1, float a2) { return 1.0f - 3.0f * a2 + 3.0f * a1; }
    static float B(float a1, float a2) { return 3.0f * a2 - 6.0f * a1; }
    static float C(float a1) { return 3.0f * a1; }
    static float CalcBezier(float t, float a1, float a2) { return ((A(a1, a2) * t + B(a1, a2)) * t + C(a1)) * t; }
    static float GetSlope(float t, float a1, float a2)
    {
        return 3.0f * A(a1, a2) * t * t + 2.0f * B(a1, a2) * t + C(a1);
    }
    // Four Newton steps from t = x.
    static float GetTForX(float x, float x1, float x2);

private:
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 1.0f;
    float y2 = 1.0f;
};

// A chain of Bezier segments; each point ends a segment and carries its two controls.
class EasingMultiBezier : public IEasing {
public:
    ~EasingMultiBezier() override;
    // Points are not sorted: callers add them with increasing x.
    void AddPoint(float x, float y, float c1x, float c1y, float c2x, float c2y);
    float Get(float x) override;

private:
    struct Point {
        float x, y, c1x, c1y, c2x, c2y;
    };
    std::vector<Point> points;
};

// Other curves strung together: each point ends a segment run by its curve.
class EasingComposite : public IEasing {
public:
    ~EasingComposite() override;
    // Points are not sorted: callers add them with increasing x. A null curve runs straight.
    void AddPoint(float x, float y, IEasing* curve);
    float Get(float x) override;

private:
    struct Point {
        float x;
        float y;
        Ptr<IEasing> curve;
    };
    std::vector<Point> points;
};

}  // namespace TEV

#endif
