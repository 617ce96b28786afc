// The component's geometry: setters of the model values, the lazily rebuilt world
// transforms and the conversions between world and local points.
#include "TEV/TEVComponent.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/KilnVirtualScreen.h"

#include <cmath>
#include <cstring>

namespace TEV {

uint64_t Component::nextTransformStamp = 0;

namespace {

// Row vectors: a point maps to x * m[0] + y * m[1] + z * m[2] + t.
CIwFVec3 transformPoint(const CIwFMat& m, const CIwFVec3& p)
{
    return CIwFVec3(p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.t.x,
                    p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.t.y,
                    p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.t.z);
}

CIwFVec2 transformPoint2(const CIwFMat& m, const CIwFVec2& p)
{
    const CIwFVec3 r = transformPoint(m, CIwFVec3(p.x, p.y, 0.0f));
    return CIwFVec2(r.x, r.y);
}

// a, then b.
CIwFMat composeTransforms(const CIwFMat& a, const CIwFMat& b)
{
    // Written out: the compiler kept the two loops, and every rebuilt transform composes two
    // or more. Each element is the same sum in the same order as before.
    CIwFMat r;
    const auto row = [&](int i) {
        const float x = a.m[i][0], y = a.m[i][1], z = a.m[i][2];
        r.m[i][0] = x * b.m[0][0] + y * b.m[1][0] + z * b.m[2][0];
        r.m[i][1] = x * b.m[0][1] + y * b.m[1][1] + z * b.m[2][1];
        r.m[i][2] = x * b.m[0][2] + y * b.m[1][2] + z * b.m[2][2];
    };
    row(0);
    row(1);
    row(2);
    r.t = transformPoint(b, a.t);
    return r;
}

CIwFMat identityTransform()
{
    CIwFMat m;
    m.m[0][0] = m.m[1][1] = m.m[2][2] = 1.0f;
    return m;
}

// Bit for bit: a NaN position is the same as itself, a negative zero not a positive one.
bool samePosition(const Component::AnimatedValues& a, const Component::AnimatedValues& b)
{
    return std::memcmp(&a.values[Component::PARAM_X], &b.values[Component::PARAM_X], 2 * sizeof(float)) == 0;
}

float transformDeterminant(const CIwFMat& m)
{
    const float(&a)[3][3] = m.m;
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

}  // namespace

// ---- Setters ----

void Component::SetPosition(float x, float y)
{
    if (model.SetPos(x, y))
        noteWalkedChange();
}

void Component::SetSize(float width, float height)
{
    if (!model.Set(PARAM_WIDTH, width, height))
        return;
    noteWalkedChange();
    SetFlag(FLAG_SIZE_CHANGED, true);
    CheckMinimalRealSize();
}

void Component::SetScaleXY(float sx, float sy)
{
    if (model.Set(PARAM_SCALE_X, sx, sy)) {
        noteWalkedChange();
        CheckMinimalRealSize();
    }
}

void Component::SetShearXY(float shx, float shy)
{
    if (model.Set(PARAM_SHEAR_X, shx, shy))
        noteWalkedChange();
}

void Component::SetAngle(float angle)
{
    if (model.Set(PARAM_ANGLE, angle))
        noteWalkedChange();
}

void Component::SetPivot(float px, float py)
{
    if (pivot.x == px && pivot.y == py)
        return;
    pivot = CIwFVec2(px, py);
    // The pivot enters both transform sets.
    ++model.counter;
    ++animatedValues.counter;
}

void Component::SetScaleBySize(float w, float h)
{
    SetScaleXY((w + 0.001f) / GetWidth(), (h + 0.001f) / GetHeight());
}

void Component::SetScaleByMaxSize(float w, float h)
{
    const float s = std::min(w / GetWidth(), h / GetHeight());
    SetScaleXY(s, s);
}

void Component::SetSizeByRatio(float ratio, bool cover)
{
    float w = GetWidth();
    float h = GetHeight();
    if (w > 0 && !(h > 0))
        h = w / ratio;
    else if (h > 0 && !(w > 0))
        w = h * ratio;
    else if ((w / h > ratio) == cover)
        h = w / ratio;
    else
        w = h * ratio;
    SetSize(w, h);
}

void Component::SetRelPosition(float rx, float ry)
{
    if (parent)
        SetPosition(parent->GetWidth() * rx, parent->GetHeight() * ry);
}

void Component::SetRelSize(float rw, float rh)
{
    if (parent)
        SetSize(parent->GetWidth() * rw, parent->GetHeight() * rh);
}

void Component::SetRelPosAndSize(float rx, float ry, float rw, float rh)
{
    SetRelPosition(rx, ry);
    SetRelSize(rw, rh);
}

void Component::CenterX()
{
    if (parent)
        SetPosition(parent->GetWidth() * 0.5f + (pivot.x - 0.5f) * GetWidth() * GetScaleX(), GetY());
}

void Component::CenterY()
{
    if (parent)
        SetPosition(GetX(), parent->GetHeight() * 0.5f + (pivot.y - 0.5f) * GetHeight() * GetScaleY());
}

void Component::SetPosAndSizeFullscreen(float top, float left, float right, float bottom)
{
    Kiln::BaseGame* game = Kiln::GetGame();
    const Kiln::VirtualScreen* screen = game ? game->GetVirtualScreen() : nullptr;
    if (!screen)
        return;
    const float width = screen->marginLeft + std::trunc(screen->GetVirtualWidth()) + screen->marginRight - left - right;
    const float height =
        screen->marginTop + std::trunc(screen->GetVirtualHeight()) + screen->marginBottom - top - bottom;
    float cornerX = left - screen->marginLeft;
    float cornerY = top - screen->marginTop;
    for (const Component* c = parent; c && c->parent; c = c->parent) {
        cornerX -= c->GetX();
        cornerY -= c->GetY();
    }
    SetPosition(cornerX + width * pivot.x, cornerY + height * pivot.y);
    SetSize(width, height);
}

// ---- Edges and scales ----

float Component::GetLeft() const
{
    return GetX() - pivot.x * GetWidth() * GetScaleX();
}

float Component::GetRight() const
{
    return GetX() + (1.0f - pivot.x) * GetWidth() * GetScaleX();
}

float Component::GetTop() const
{
    return GetY() - pivot.y * GetHeight() * GetScaleY();
}

float Component::GetBottom() const
{
    return GetY() + (1.0f - pivot.y) * GetHeight() * GetScaleY();
}

float Component::GetWorldScaleX() const
{
    float s = 1.0f;
    for (const Component* c = this; c; c = c->parent)
        s *= c->GetScaleX();
    return s;
}

float Component::GetWorldScaleY() const
{
    float s = 1.0f;
    for (const Component* c = this; c; c = c->parent)
        s *= c->GetScaleY();
    return s;
}

float Component::GetFinalScaledWidth()
{
    upToDate(false);
    return GetWidth() * GetScaleX() * realSizeFactor.x;
}

float Component::GetFinalScaledHeight()
{
    upToDate(false);
    return GetHeight() * GetScaleY() * realSizeFactor.y;
}

float Component::GetWorldScreenScaleY() const
{
    return realSizeFactor.y * (parent ? parent->realSizeFactor.y : 1.0f);
}

void Component::CheckMinimalRealSize()
{
    if (IsTimelinePlaying() || (!(minRealWidth > 0) && !(minRealHeight > 0)))
        return;
    Kiln::BaseGame* game = Kiln::GetGame();
    const Kiln::VirtualScreen* screen = game ? game->GetVirtualScreen() : nullptr;
    // Inches need the screen's density.
    if (!screen)
        return;
    const CIwFVec2 before = realSizeFactor;
    if (minRealWidth > 0) {
        const float scaled = GetWidth() * GetScaleX();
        const float real = screen->ConvertVirtualWidthToInches(scaled);
        if (real < minRealWidth)
            realSizeFactor.x = minRealWidth / real;
        if (maxWidth > 0 && realSizeFactor.x * scaled > maxWidth)
            realSizeFactor.x = maxWidth / scaled;
        realSizeFactor.y = realSizeFactor.x;
    } else if (minRealHeight > 0) {
        const float scaled = GetHeight() * GetScaleY();
        const float real = screen->ConvertVirtualHeightToInches(scaled);
        if (real < minRealHeight)
            realSizeFactor.y = minRealHeight / real;
        if (maxHeight > 0 && realSizeFactor.y * scaled > maxHeight)
            realSizeFactor.y = maxHeight / scaled;
        realSizeFactor.x = realSizeFactor.y;
    }
    // The factor enters both transform sets.
    if (realSizeFactor.x != before.x || realSizeFactor.y != before.y) {
        ++model.counter;
        ++animatedValues.counter;
    }
}

// ---- Transforms ----

unsigned short Component::currentVersion(bool animated) const
{
    unsigned short sum = 0;
    for (const Component* c = this; c; c = c->parent)
        sum = (unsigned short)(sum + (animated ? c->animatedValues.counter : c->model.counter));
    return sum <= 1 ? 1 : sum;
}

void Component::OnParentChange()
{
    ++model.counter;
    ++animatedValues.counter;
}

Component::TransformCache& Component::upToDate(bool animated)
{
    if (parent)
        parent->upToDate(animated);
    return upToDateBelow(animated);
}

Component::TransformCache& Component::upToDateBelow(bool animated)
{
    TransformCache& cache = cacheOf(animated);
    const AnimatedValues& values = animated ? animatedValues : model;
    // Besides the counters on the way to the root, the parent itself and the parent's own
    // last rebuild are part of the key: a component moved under another parent whose
    // counters happen to add up to the same sum is still rebuilt.
    bool stale = cache.stamp == 0 || cache.builtCounter != values.counter || cache.builtParent != parent ||
                 (parent && parent->cacheOf(animated).stamp != cache.builtParentStamp);
    // The animated set takes its position from the animated values while the timeline plays,
    // else from the model. Built from the model, with neither set changed since and both at
    // the same position, it is what either source would give, and the timeline (a line of
    // its own) is not asked. Built while playing, it is checked: a rebuild once the timeline
    // stops also brings the minimal real size up to date.
    if (!stale && animated &&
        (cache.builtFromAnimatedPosition || cache.builtModelCounter != model.counter ||
         !samePosition(animatedValues, model))) {
        const bool fromAnimatedPosition = IsTimelinePlaying();
        stale = cache.builtFromAnimatedPosition != fromAnimatedPosition ||
                (!fromAnimatedPosition && cache.builtModelCounter != model.counter);
    }
    if (stale)
        RebuildTransform(animated, currentVersion(animated));
    return cache;
}

void Component::RebuildTransform(bool animated, unsigned short version)
{
    CheckMinimalRealSize();
    const AnimatedValues& v = animated ? animatedValues : model;
    const float w = v[PARAM_WIDTH];
    const float h = v[PARAM_HEIGHT];
    localQuad[0] = CIwFVec3(0, 0, 0);
    localQuad[1] = CIwFVec3(w, 0, 0);
    localQuad[2] = CIwFVec3(w, h, 0);
    localQuad[3] = CIwFVec3(0, h, 0);

    CIwFMat m = identityTransform();
    m.m[0][0] = v[PARAM_SCALE_X] * realSizeFactor.x;
    m.m[1][1] = v[PARAM_SCALE_Y] * realSizeFactor.y;
    const float angle = v[PARAM_ANGLE];
    const float shx = v[PARAM_SHEAR_X];
    const float shy = v[PARAM_SHEAR_Y];
    if (angle != 0.0f || shx != 0.0f || shy != 0.0f) {
        CIwFMat r = identityTransform();
        r.m[0][0] = std::cos(angle + shx);
        r.m[0][1] = -std::sin(angle + shy);
        r.m[1][0] = std::sin(angle - shx);
        r.m[1][1] = std::cos(angle + shy);
        m = composeTransforms(m, r);
    }
    if (const float a = v[PARAM_ANGLE_X]; a != 0.0f) {
        CIwFMat r = identityTransform();
        r.m[1][1] = std::cos(a);
        r.m[1][2] = -std::sin(a);
        r.m[2][1] = std::sin(a);
        r.m[2][2] = std::cos(a);
        m = composeTransforms(m, r);
    }
    if (const float b = v[PARAM_ANGLE_Y]; b != 0.0f) {
        CIwFMat r = identityTransform();
        r.m[0][0] = std::cos(b);
        r.m[0][2] = std::sin(b);
        r.m[2][0] = -std::sin(b);
        r.m[2][2] = std::cos(b);
        m = composeTransforms(m, r);
    }
    const bool fromAnimatedPosition = animated && IsTimelinePlaying();
    const AnimatedValues& position = fromAnimatedPosition ? animatedValues : model;
    m.t = CIwFVec3(position[PARAM_X], position[PARAM_Y], 0.0f);

    TransformCache& cache = cacheOf(animated);
    cache.builtParent = parent;
    cache.builtParentStamp = 0;
    if (parent) {
        TransformCache& parentCache = parent->upToDate(animated);
        m = composeTransforms(m, parentCache.center);
        cache.builtParentStamp = parentCache.stamp;
    }
    CIwFMat toCorner = identityTransform();
    toCorner.t = CIwFVec3(-pivot.x * w, -pivot.y * h, 0.0f);
    cache.transform = m;
    cache.center = composeTransforms(toCorner, m);
    cache.invertible = transformDeterminant(m) != 0.0f;
    cache.inversesBuilt = false;
    cache.version = version;
    cache.builtCounter = (animated ? animatedValues : model).counter;
    cache.builtModelCounter = model.counter;
    cache.builtFromAnimatedPosition = fromAnimatedPosition;
    cache.stamp = ++nextTransformStamp;
}

Component::TransformCache& Component::upToDateInverse(bool animated)
{
    TransformCache& cache = upToDate(animated);
    if (!cache.inversesBuilt) {
        cache.inverse = Kiln::Utils::InvertMatrix(cache.transform);
        cache.inverseCenter = Kiln::Utils::InvertMatrix(cache.center);
        cache.inversesBuilt = true;
    }
    return cache;
}

const CIwFMat& Component::GetModelTransform()
{
    return upToDate(false).transform;
}

const CIwFMat& Component::GetModelTransformInverse()
{
    return upToDateInverse(false).inverse;
}

const CIwFMat& Component::GetModelTransformCenter()
{
    return upToDate(false).center;
}

const CIwFMat& Component::GetModelTransformInverseCenter()
{
    return upToDateInverse(false).inverseCenter;
}

const CIwFMat& Component::GetAnimModelTransform()
{
    return upToDate(true).transform;
}

const CIwFMat& Component::GetAnimModelTransformInverse()
{
    return upToDateInverse(true).inverse;
}

const CIwFMat& Component::GetAnimModelTransformCenter()
{
    return upToDate(true).center;
}

const CIwFMat& Component::GetAnimModelTransformInverseCenter()
{
    return upToDateInverse(true).inverseCenter;
}

uint64_t Component::GetAnimTransformStamp()
{
    return upToDate(true).stamp;
}

uint64_t Component::GetModelTransformStamp()
{
    return upToDate(false).stamp;
}

// ---- Conversions ----

CIwFVec3 Component::GetWorldPos(const CIwFVec3& local)
{
    return transformPoint(GetModelTransform(), local);
}

CIwFVec2 Component::GetWorldPos2(const CIwFVec2& local)
{
    return transformPoint2(GetModelTransform(), local);
}

CIwFVec3 Component::GetAnimWorldPos(const CIwFVec3& local)
{
    return transformPoint(GetAnimModelTransform(), local);
}

CIwFVec2 Component::GetAnimWorldPos2(const CIwFVec2& local)
{
    return transformPoint2(GetAnimModelTransform(), local);
}

CIwFVec3 Component::GetWorldPosCenter(const CIwFVec3& local)
{
    return transformPoint(GetModelTransformCenter(), local);
}

CIwFVec2 Component::GetWorldPosCenter2(const CIwFVec2& local)
{
    return transformPoint2(GetModelTransformCenter(), local);
}

void Component::GetWorldCornersCenter2(CIwFVec2 (&corners)[4])
{
    const CIwFMat& center = GetModelTransformCenter();
    for (int corner = 0; corner < 4; ++corner)
        corners[corner] =
            transformPoint2(center, CIwFVec2(corner % 2 ? GetWidth() : 0.0f, corner / 2 ? GetHeight() : 0.0f));
}

bool Component::GetModelBoundIn(const Component* ancestor, int levels, CIwFVec3& centre, CIwFVec3& half) const
{
    const float w0 = model[PARAM_WIDTH], h0 = model[PARAM_HEIGHT];
    // In the component's own corner space.
    CIwFVec3 c(w0 * 0.5f, h0 * 0.5f, 0.0f);
    CIwFVec3 e(std::fabs(w0) * 0.5f, std::fabs(h0) * 0.5f, 0.0f);
    for (const Component* at = this; at != ancestor; at = at->parent) {
        if (!at || levels-- <= 0 || at->minRealWidth > 0 || at->minRealHeight > 0)
            return false;
        const AnimatedValues& v = at->model;
        const float w = v[PARAM_WIDTH], h = v[PARAM_HEIGHT];
        // From the corner to the pivot, then scaled, turned and placed as RebuildTransform does.
        const CIwFVec3 q(c.x - at->pivot.x * w, c.y - at->pivot.y * h, c.z);
        const float a = v[PARAM_SCALE_X] * at->realSizeFactor.x, b = v[PARAM_SCALE_Y] * at->realSizeFactor.y;
        const CIwFVec3 t(v[PARAM_X], v[PARAM_Y], 0.0f);
        const bool turned = v[PARAM_ANGLE] != 0.0f || v[PARAM_SHEAR_X] != 0.0f || v[PARAM_SHEAR_Y] != 0.0f;
        const bool tilted = v[PARAM_ANGLE_X] != 0.0f || v[PARAM_ANGLE_Y] != 0.0f;
        if (!turned && !tilted) {
            c = CIwFVec3(q.x * a + t.x, q.y * b + t.y, q.z);
            e = CIwFVec3(e.x * std::fabs(a), e.y * std::fabs(b), e.z);
            continue;
        }
        if (!tilted && v[PARAM_SHEAR_X] == 0.0f && v[PARAM_SHEAR_Y] == 0.0f) {
            // Turned only: the box's image, boxed again. Near a whole number of quarter turns
            // (a tile's turns) the cosine and sine are within the angle's distance of 0 or
            // +-1, which bounds them without computing either.
            const float angle = v[PARAM_ANGLE];
            const float quarters = std::nearbyint(angle * float(2.0 / M_PI));
            const float off = std::fabs(angle - quarters * float(M_PI / 2.0)) + 1e-6f * std::fabs(angle);
            float cs, sn, err;
            if (off < 1e-2f && std::fabs(quarters) < 1e6f) {
                static constexpr float kCos[4] = {1, 0, -1, 0}, kSin[4] = {0, 1, 0, -1};
                const int k = int(quarters) & 3;
                cs = kCos[k];
                sn = kSin[k];
                err = off;
            } else {
                cs = std::cos(angle);
                sn = std::sin(angle);
                err = 1e-6f;
            }
            const float qa = q.x * a, qb = q.y * b;
            const float ea = e.x * std::fabs(a), eb = e.y * std::fabs(b);
            // Each of cosine and sine is within `err` of the ones used.
            const float spread = err * (std::fabs(qa) + std::fabs(qb) + ea + eb);
            c = CIwFVec3(qa * cs + qb * sn + t.x, -qa * sn + qb * cs + t.y, q.z);
            e = CIwFVec3(ea * std::fabs(cs) + eb * std::fabs(sn) + spread,
                         ea * std::fabs(sn) + eb * std::fabs(cs) + spread, e.z);
            continue;
        }
        // Sheared or tilted: each coordinate in the plane is at most the sum of the scaled ones
        // (no entry of the turn exceeds 1); tilted out of the plane, any coordinate is at most
        // the length of the whole, so at most the sum of all three.
        const float x = (std::fabs(q.x) + e.x) * std::fabs(a), y = (std::fabs(q.y) + e.y) * std::fabs(b);
        const float z = std::fabs(q.z) + e.z;
        const float plane = x + y;
        const float any = tilted ? 2.0f * plane + z : plane;
        c = CIwFVec3(t.x, t.y, tilted ? 0.0f : q.z);
        e = CIwFVec3(any, any, tilted ? any : e.z);
    }
    // Rounding in the transforms the real corners go through.
    const float slack = 1e-3f * (std::fabs(c.x) + std::fabs(c.y) + std::fabs(c.z) + e.x + e.y + e.z) + 1e-3f;
    centre = c;
    half = CIwFVec3(e.x + slack, e.y + slack, e.z + slack);
    return std::isfinite(c.x + c.y + c.z + half.x + half.y + half.z);
}

CIwFVec3 Component::GetAnimWorldPosCenter(const CIwFVec3& local)
{
    return transformPoint(GetAnimModelTransformCenter(), local);
}

CIwFVec2 Component::GetAnimWorldPosCenter2(const CIwFVec2& local)
{
    return transformPoint2(GetAnimModelTransformCenter(), local);
}

CIwFVec3 Component::GetModelPos(const CIwFVec3& world)
{
    return transformPoint(GetModelTransformInverse(), world);
}

CIwFVec2 Component::GetModelPos2(const CIwFVec2& world)
{
    return transformPoint2(GetModelTransformInverse(), world);
}

CIwFVec3 Component::GetAnimModelPos(const CIwFVec3& world)
{
    return transformPoint(GetAnimModelTransformInverse(), world);
}

CIwFVec2 Component::GetAnimModelPos2(const CIwFVec2& world)
{
    return transformPoint2(GetAnimModelTransformInverse(), world);
}

CIwFVec3 Component::GetModelPosCenter(const CIwFVec3& world)
{
    return transformPoint(GetModelTransformInverseCenter(), world);
}

CIwFVec2 Component::GetModelPosCenter2(const CIwFVec2& world)
{
    return transformPoint2(GetModelTransformInverseCenter(), world);
}

CIwFVec3 Component::GetAnimModelPosCenter(const CIwFVec3& world)
{
    return transformPoint(GetAnimModelTransformInverseCenter(), world);
}

CIwFVec2 Component::GetAnimModelPosCenter2(const CIwFVec2& world)
{
    return transformPoint2(GetAnimModelTransformInverseCenter(), world);
}

CIwFVec3 Component::anchorOf(bool animated)
{
    return upToDate(animated).transform.t;
}

CIwFVec3 Component::otherAnchorLocal(Component* other, bool animated, bool center)
{
    if (!other)
        return CIwFVec3(0, 0, 0);
    const CIwFVec3 anchor = other->anchorOf(animated);
    const TransformCache& own = upToDateInverse(animated);
    return transformPoint(center ? own.inverseCenter : own.inverse, anchor);
}

namespace {

CIwFVec2 flatten2(const CIwFVec3& p)
{
    return CIwFVec2(p.x, p.y);
}

}  // namespace

CIwFVec3 Component::GetModelPos(const Kiln::RefCountedPtr<Component>& other)
{
    return otherAnchorLocal(other.Get(), false, false);
}

CIwFVec2 Component::GetModelPos2(const Kiln::RefCountedPtr<Component>& other)
{
    return flatten2(otherAnchorLocal(other.Get(), false, false));
}

CIwFVec3 Component::GetAnimModelPos(const Kiln::RefCountedPtr<Component>& other)
{
    return otherAnchorLocal(other.Get(), true, false);
}

CIwFVec2 Component::GetAnimModelPos2(const Kiln::RefCountedPtr<Component>& other)
{
    return flatten2(otherAnchorLocal(other.Get(), true, false));
}

CIwFVec3 Component::GetModelPosCenter(const Kiln::RefCountedPtr<Component>& other)
{
    return otherAnchorLocal(other.Get(), false, true);
}

CIwFVec2 Component::GetModelPosCenter2(const Kiln::RefCountedPtr<Component>& other)
{
    return flatten2(otherAnchorLocal(other.Get(), false, true));
}

CIwFVec3 Component::GetAnimModelPosCenter(const Kiln::RefCountedPtr<Component>& other)
{
    return otherAnchorLocal(other.Get(), true, true);
}

CIwFVec2 Component::GetAnimModelPosCenter2(const Kiln::RefCountedPtr<Component>& other)
{
    return flatten2(otherAnchorLocal(other.Get(), true, true));
}

CIwFVec3 Component::GetWorldPosOfCenter()
{
    return GetWorldPos(CIwFVec3(GetWidth() * (0.5f - pivot.x), GetHeight() * (0.5f - pivot.y), 0.0f));
}

CIwFVec2 Component::GetWorldPosOfCenter2()
{
    return flatten2(GetWorldPosOfCenter());
}

}  // namespace TEV
