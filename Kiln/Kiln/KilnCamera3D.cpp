/*
 * Orbits a perspective eye around a centre point, placed by two angles and a distance factor.
 * Callers change the target values, keyframes carry the shown values in cur towards them, and
 * Update restarts cur from the target before the timeline overwrites what is animated. The eye
 * position and projection distance derive from one set of values and the screen height; eyeFor
 * remembers them for the scale and position queries, while RecalculateMatrices computes them anew
 * for the screen it is given. Begin and commit calls belong between two Updates, which reset the
 * nesting count.
 */
#include "Kiln/KilnCamera3D.h"
#include "Kiln/KilnFloat4.h"

#include "Kiln/KilnAnim.h"
#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnVirtualScreen.h"

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace Kiln {

KILN_DEFINE_CLASS_NAME(Camera3D, "Camera3D");
// The keyframe methods and UpdateFromAnimation compare the addresses of these names, not their
// text, so callers must pass these very constants.
const char* const Camera3D::ANIM_THETA = "theta";
const char* const Camera3D::ANIM_PHI = "phi";
const char* const Camera3D::ANIM_FOV = "fov";
const char* const Camera3D::ANIM_CENTER = "center";
const char* const Camera3D::ANIM_DIST_FACTOR = "dist";

namespace {

float radians(float degrees)
{
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

float surfaceHeight(const VirtualScreen* screen)
{
    return screen ? (float)screen->virtualScreenHeight : 0.0f;
}

float surfaceWidth(const VirtualScreen* screen)
{
    return screen ? (float)screen->virtualScreenWidth : 0.0f;
}

float projDist(float H, float fovDegrees)
{
    // The distance at which the screen height exactly fills the vertical angle: H 600 and fov 90
    // give 300 / tan(45°) = 300. Without a screen H is 0, and so is the distance.
    return (H / 2) / std::tan(radians(fovDegrees) / 2);
}

CIwFVec3 eyeOf(const Camera3D::Params& p, float P)
{
    // dist is a factor of the projection distance, so at dist 1 the centre is drawn at scale 1
    // whatever the fov, and at dist 2 at 0.5. With theta 0 the eye sits D before the centre on the
    // negative z side; theta 90 and phi 0 move it to centre.y + D.
    const float D = p.dist * P;
    const float t = radians(p.theta);
    const float f = radians(p.phi);
    return CIwFVec3(p.center.x + D * std::sin(f) * std::sin(t), p.center.y + D * std::cos(f) * std::sin(t),
                    p.center.z - D * std::cos(t));
}

bool same(const CIwFVec3& a, const CIwFVec3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace

Camera3D::Camera3D()
{
    ResetToDefaults();
}

Camera3D::~Camera3D() = default;

void Camera3D::ResetToDefaults()
{
    Params defaults;
    // The fraction of the virtual size is dropped before halving: a width of 1025.7 centres at
    // 512.5. Without a screen the default centre of Params stays.
    if (const VirtualScreen* screen = GameScreen())
        defaults.center = CIwFVec3(std::trunc(screen->virtualWidth) / 2, std::trunc(screen->virtualHeight) / 2, 0);
    setTarget(defaults);
    lastKey = defaults;
    cur = defaults;
    dirty = true;
    // A new timeline leaves behind the frames of the old one, so nothing overwrites the defaults
    // in the next Update.
    timeline = new AnimTimeline;
    animNesting = -1;
}

Camera3D& Camera3D::operator=(const Camera3D& other)
{
    if (this == &other)
        return *this;
    // Only the target is taken over: this camera shows it at once and does not continue the
    // other's animation. The matrices are not copied either, hence the dirty flag.
    setTarget(other.target());
    lastKey = other.target();
    cur = other.target();
    dirty = true;
    timeline = new AnimTimeline;
    animNesting = -1;
    return *this;
}

void Camera3D::setTarget(const Params& p)
{
    theta = p.theta;
    phi = p.phi;
    fov = p.fov;
    center = p.center;
    dist = p.dist;
}

// The result may refer to scratch, so scratch must live as long as the result is used.
const Camera3D::Params& Camera3D::chosen(bool current, Params& scratch) const
{
    if (current)
        return cur;
    scratch = target();
    return scratch;
}

const Camera3D::Eye& Camera3D::eyeFor(bool current) const
{
    Params scratch;
    const Params& p = chosen(current, scratch);
    const float H = surfaceHeight(GameScreen());
    // Holds all the inputs of the eye, so a field written directly is noticed here without the
    // dirty flag. Comparing bytes also lets a NaN match itself instead of forcing a new
    // computation on each call.
    const float key[8] = {H, p.theta, p.phi, p.fov, p.center.x, p.center.y, p.center.z, p.dist};
    // The target and the shown state have an entry each, so asking for them in turn does not evict
    // either.
    Eye& memo = eyes[current ? 1 : 0];
    if (!memo.known || std::memcmp(memo.key, key, sizeof key) != 0) {
        std::memcpy(memo.key, key, sizeof key);
        memo.projDist = projDist(H, p.fov);
        memo.eye = eyeOf(p, memo.projDist);
        memo.known = true;
    }
    return memo;
}

float Camera3D::GetProjDist(bool current) const
{
    return eyeFor(current).projDist;
}

CIwFVec3 Camera3D::GetCameraPosition(bool current) const
{
    return eyeFor(current).eye;
}

CIwFVec2 Camera3D::GetFOV(bool current) const
{
    Params scratch;
    const Params& p = chosen(current, scratch);
    const VirtualScreen* screen = GameScreen();
    // The width is seen from the same distance as the height: with W 800 and P 300 the horizontal
    // angle is 2 * atan(400 / 300), about 1.85 radians. The second component is fov as stored, in
    // degrees.
    const float P = projDist(surfaceHeight(screen), p.fov);
    return CIwFVec2(2 * std::atan((surfaceWidth(screen) / 2) / P), p.fov);
}

float Camera3D::GetScale(const CIwFVec3& point, bool current) const
{
    const Eye& memo = eyeFor(current);
    const CIwFVec3 eye = memo.eye;
    const float dx = point.x - eye.x, dy = point.y - eye.y, dz = point.z - eye.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Size falls with the straight distance to the eye, not with depth along the view. A point
    // exactly at the eye answers 0 instead of dividing by zero.
    return distance == 0 ? 0.0f : memo.projDist / distance;
}

void Camera3D::GetScaleBatch(const CIwFVec3* points, float* out, size_t count, bool current) const
{
    if (count == 0)
        return;
    const Eye& memo = eyeFor(current);
    const CIwFVec3 eye = memo.eye;
    const float projDist = memo.projDist;
    // Four points at a time, the rest alone.
    size_t i = 0;
    // Ten points make two rounds of four, and the last two go through the single loop below. Both
    // must keep the formula of GetScale, or a point's answer would depend on its place in the
    // array.
    for (; i + 4 <= count; i += 4) {
        const Float4 dx = Gather4(points + i, &CIwFVec3::x) - eye.x, dy = Gather4(points + i, &CIwFVec3::y) - eye.y,
                     dz = Gather4(points + i, &CIwFVec3::z) - eye.z;
        const Float4 distance = Sqrt4(dx * dx + dy * dy + dz * dz);
        // The division runs in all four lanes; the selection then puts 0 where the distance is 0.
        const Float4 scale = Select4(distance == 0, Splat4(0.0f), projDist / distance);
        for (int lane = 0; lane < 4; ++lane)
            out[i + size_t(lane)] = scale[lane];
    }
    for (; i < count; ++i) {
        const CIwFVec3& point = points[i];
        const float dx = point.x - eye.x, dy = point.y - eye.y, dz = point.z - eye.z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        out[i] = distance == 0 ? 0.0f : projDist / distance;
    }
}

void Camera3D::RecalculateMatrices(const VirtualScreen& screen, bool current)
{
    Params scratch;
    const Params& p = chosen(current, scratch);
    const float W = (float)screen.virtualScreenWidth;
    const float H = (float)screen.virtualScreenHeight;
    const float P = projDist(H, p.fov);
    const float D = p.dist * P;
    // The middle of the virtual area on the surface, which need not be the middle of the screen.
    const float cx = screen.canvasOffsetX + screen.virtualWidth / 2;
    const float cy = screen.canvasOffsetY + screen.virtualHeight / 2;
    // The depth range scales with the eye distance: at D 300, what lies nearer than 75 or farther
    // than 3000 along the view is clipped. D must be above 0 for the depth terms to be defined.
    const float nearZ = D / 4;
    const float farZ = 10 * D;

    glm::mat4 projection(0.0f);
    projection[0][0] = 2 * P / W;
    projection[1][1] = 2 * P / H;
    // Shifts the picture so that the orbit centre is drawn at (cx, cy). With W 1000 and cx 400 the
    // term is 0.2; dividing by w, which is -z, turns it into -0.2, and that is pixel 400.
    projection[2][0] = (W - 2 * cx) / W;
    projection[2][1] = (2 * cy - H) / H;
    projection[2][2] = -(farZ + nearZ) / (farZ - nearZ);
    projection[2][3] = -1;
    projection[3][2] = -2 * farZ * nearZ / (farZ - nearZ);

    const CIwFVec3 e = eyeOf(p, P);
    const glm::vec3 eye(e.x, e.y, e.z);
    const glm::vec3 centre(p.center.x, p.center.y, p.center.z);
    const float f = radians(p.phi);
    const glm::vec3 forward = glm::normalize(centre - eye);
    // The second vector is at right angles to the view direction for every theta and phi, so the
    // cross product does not collapse, even looking straight along z. With both angles 0, forward
    // is (0, 0, 1) and up is (0, -1, 0): world y runs down the screen and x to the right.
    const glm::vec3 up = glm::cross(forward, glm::vec3(-std::cos(f), std::sin(f), 0));
    const glm::vec3 side = glm::normalize(glm::cross(forward, up));
    const glm::vec3 u = glm::cross(side, forward);
    glm::mat4 look(1.0f);
    // The first index is the column, so side, u and -forward form the rows. Forward is negated
    // because the projection looks along negative z.
    look[0][0] = side.x;
    look[1][0] = side.y;
    look[2][0] = side.z;
    look[0][1] = u.x;
    look[1][1] = u.y;
    look[2][1] = u.z;
    look[0][2] = -forward.x;
    look[1][2] = -forward.y;
    look[2][2] = -forward.z;
    // Moves the eye to the origin, expressed along the rotated axes.
    look[3][0] = -glm::dot(side, eye);
    look[3][1] = -glm::dot(u, eye);
    look[3][2] = glm::dot(forward, eye);

    (current ? projCur : proj) = projection;
    (current ? viewCur : view) = look;
}

CIwFVec3 Camera3D::ScreenToWorldCoords(float x, float y, bool current)
{
    const CIwFVec3 q = ScreenToWorldCoords3D(x, y, current);
    const CIwFVec3 eye = GetCameraPosition(current);
    // The ray through the canvas point runs parallel to the plane z = 0 and has no crossing;
    // infinity tells the caller so.
    if (q.z == eye.z) {
        const float inf = std::numeric_limits<float>::infinity();
        return CIwFVec3(inf, inf, 0);
    }
    // Stretches the step from the eye to q until z is 0: eye z -300 and q.z -150 give t = 300 /
    // 150 = 2, twice the way to q.
    const float t = -eye.z / (q.z - eye.z);
    return CIwFVec3(eye.x + t * (q.x - eye.x), eye.y + t * (q.y - eye.y), 0);
}

void Camera3D::Update(float elapsed)
{
    cur = target();
    animNesting = -1;
    if (timeline)
        timeline->update(elapsed, this);
}

bool Camera3D::IsAnimating() const
{
    return timeline && timeline->isPlaying();
}

void Camera3D::BeginAnimation(bool reset)
{
    animNesting = animNesting < 0 ? 1 : animNesting + 1;
    // A reset drops pending frames and pulls the target back to what is shown, so new values must
    // be set after this call. It has to precede the copy to lastKey, which would otherwise start
    // the next frame from the abandoned target. Without a reset, frames start from the old target.
    if (reset) {
        if (timeline)
            timeline->clear();
        setTarget(cur);
    }
    lastKey = target();
}

void Camera3D::CommitAnimation(float duration, AnimEaseType ease1, AnimEaseType ease2)
{
    // Only the commit of the outermost begin reaches 0. After an Update the count is -1, so a
    // commit without a begin adds nothing.
    if (--animNesting == 0)
        AddAnimationKeyframe(nullptr, duration, ease1, ease2, false);
}

void Camera3D::RemoveAnimation(const char* property)
{
    if (timeline) {
        if (property)
            timeline->removeAnimation(property);
        else
            timeline->clear();
    }
    // The whole target takes the shown values, even when only one property was named, so the
    // camera stays where it is instead of jumping to the old target.
    setTarget(cur);
}

AnimInstance* Camera3D::AddAnimationKeyframe(float duration, AnimEaseType ease1, AnimEaseType ease2)
{
    return AddAnimationKeyframe(nullptr, duration, ease1, ease2, false);
}

AnimInstance* Camera3D::AddAnimationKeyframe(const char* property, float duration, AnimEaseType ease1,
                                             AnimEaseType ease2, bool force)
{
    const bool named = property != nullptr;
    // A null property considers all five but keys only those that changed, unless force is set; a
    // named one is keyed regardless. With only fov changed, null adds a single frame.
    auto wanted = [&](const char* name, bool differs) {
        return (!property || property == name) && (named || force || differs);
    };
    AnimInstance* last = nullptr;
    if (wanted(ANIM_THETA, theta != lastKey.theta))
        last = AddAnimThetaKeyframe(duration, ease1, ease2);
    if (wanted(ANIM_PHI, phi != lastKey.phi))
        last = AddAnimPhiKeyframe(duration, ease1, ease2);
    if (wanted(ANIM_FOV, fov != lastKey.fov))
        last = AddAnimFOVKeyframe(duration, ease1, ease2);
    if (wanted(ANIM_CENTER, !same(center, lastKey.center)))
        last = AddAnimCenterKeyframe(duration, ease1, ease2);
    if (wanted(ANIM_DIST_FACTOR, dist != lastKey.dist))
        last = AddAnimDistKeyframe(duration, ease1, ease2);
    // Several frames may have been added for a null property, so no single instance is returned
    // then.
    return named ? last : nullptr;
}

AnimInstance* Camera3D::floatKeyframe(const char* property, float& last, float to, float duration, AnimEaseType ease1,
                                      AnimEaseType ease2)
{
    AnimInstance* instance = AddKeyframe(*timeline, this, property, last, to, duration, ease1, ease2);
    // last refers to a field of lastKey, so the following frame of this property starts where this
    // one ends.
    last = to;
    return instance;
}

AnimInstance* Camera3D::AddAnimThetaKeyframe(float duration, AnimEaseType ease1, AnimEaseType ease2)
{
    return floatKeyframe(ANIM_THETA, lastKey.theta, theta, duration, ease1, ease2);
}

AnimInstance* Camera3D::AddAnimPhiKeyframe(float duration, AnimEaseType ease1, AnimEaseType ease2)
{
    return floatKeyframe(ANIM_PHI, lastKey.phi, phi, duration, ease1, ease2);
}

AnimInstance* Camera3D::AddAnimFOVKeyframe(float duration, AnimEaseType ease1, AnimEaseType ease2)
{
    return floatKeyframe(ANIM_FOV, lastKey.fov, fov, duration, ease1, ease2);
}

AnimInstance* Camera3D::AddAnimDistKeyframe(float duration, AnimEaseType ease1, AnimEaseType ease2)
{
    return floatKeyframe(ANIM_DIST_FACTOR, lastKey.dist, dist, duration, ease1, ease2);
}

AnimInstance* Camera3D::AddAnimCenterKeyframe(float duration, AnimEaseType ease1, AnimEaseType ease2)
{
    AnimInstance* instance = AddKeyframe(*timeline, this, ANIM_CENTER, lastKey.center, center, duration, ease1, ease2);
    lastKey.center = center;
    return instance;
}

AnimInstance* Camera3D::AddAnimationDelay(float duration)
{
    // Forcing a frame for all five properties lengthens their animations equally, so frames added
    // afterwards start together. The view rests only if the target still equals lastKey.
    return AddAnimationKeyframe(nullptr, duration, ANIM_EASE_NONE, ANIM_EASE_NONE, true);
}

AnimInstance* Camera3D::AddAnimationDelay(const char* property, float duration)
{
    return AddAnimationKeyframe(property, duration, ANIM_EASE_NONE, ANIM_EASE_NONE, true);
}

AnimInstance* Camera3D::CreateFloatAnimHelper(const char* property, float from, float to, float duration,
                                              AnimEaseType ease1, AnimEaseType ease2)
{
    // Leaves lastKey as it was, unlike the named keyframe methods, so a later frame of the
    // property still starts from the earlier keyed value.
    return AddKeyframe(*timeline, this, property, from, to, duration, ease1, ease2);
}

bool Camera3D::UpdateFromAnimation(AnimInstance* instance)
{
    if (!instance || !instance->getCurrentData())
        return false;
    const char* property = instance->getTargetPropertyHash();
    AnimFrame* data = instance->getCurrentData();
    // The four float properties share one cast; the centre is keyed as a vector and needs its own.
    // An unknown name changes nothing and leaves the matrices as they are.
    float* value = property == ANIM_THETA         ? &cur.theta
                   : property == ANIM_PHI         ? &cur.phi
                   : property == ANIM_FOV         ? &cur.fov
                   : property == ANIM_DIST_FACTOR ? &cur.dist
                                                  : nullptr;
    if (value)
        *value = static_cast<AnimFrameFloat*>(data)->data;
    else if (property == ANIM_CENTER)
        cur.center = static_cast<AnimFrameVec3*>(data)->data;
    else
        return false;
    dirty = true;
    return true;
}

}  // namespace Kiln
