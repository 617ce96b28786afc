/*
 * Moves and zooms an orthographic view. Callers set the target fields, and the keyframe methods
 * turn the step from the last keyed values to the target into timeline frames. Update first makes
 * the shown state equal to the target, then runs the timeline, whose frames arrive in
 * UpdateFromAnimation and overwrite curPos or curScale. BeginAnimation, the change of target and
 * CommitAnimation belong between two Updates, because Update resets the nesting count.
 */
#include "Kiln/KilnCamera2D.h"

#include "Kiln/KilnAnim.h"
#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnVirtualScreen.h"

#include <kgfx/kgfx.h>

namespace Kiln {

KILN_DEFINE_CLASS_NAME(Camera2D, "Camera2D");
const char* const Camera2D::ANIM_POS = "pos";
const char* const Camera2D::ANIM_SCALE = "scale";

namespace {

bool same(const CIwFVec2& a, const CIwFVec2& b)
{
    return a.x == b.x && a.y == b.y;
}

}  // namespace

Camera2D::Camera2D() : timeline(new AnimTimeline) {}

Camera2D::~Camera2D() = default;

void Camera2D::Update(float elapsed)
{
    // The copy must come before the timeline runs: a property without a running animation then
    // shows its target, and an animated one is overwritten by its frame.
    curPos = pos;
    curScale = scale;
    animNesting = -1;
    if (timeline)
        timeline->update(elapsed, this);
}

void Camera2D::RecalculateMatrices(const VirtualScreen& screen, bool current)
{
    const CIwFVec2 p = current ? curPos : pos;
    const float s = current ? curScale : scale;
    const float W = (float)screen.virtualScreenWidth;
    const float H = (float)screen.virtualScreenHeight;
    const float ox = screen.canvasOffsetX;
    const float oy = screen.canvasOffsetY;
    // GL clips depth to -1..1; only a back end that says otherwise changes it.
    const kgfx::Caps* caps = kgfx::getCaps();
    const bool homogeneous = caps ? caps->homogeneousDepth : true;
    glm::mat4& projection = current ? projCur : proj;
    // Bottom is H - oy and top is -oy, so y grows downwards. With W 800 and ox 100 the view spans
    // x from -100 to 700, which puts view x 0 100 units in from the left edge.
    kgfx::mtxOrtho(&projection[0][0], -ox, W - ox, H - oy, -oy, -1000.0f, 400.0f, 0.0f, homogeneous,
                   kgfx::Handedness::Left);
    glm::mat4& v = current ? viewCur : view;
    v = glm::mat4(1.0f);
    v[0][0] = s;
    v[1][1] = s;
    // The offset is not multiplied by the zoom: view x is s * x - p.x, so pos counts in zoomed
    // units. With s 2 and p.x 100, world x 80 lands at 60.
    v[3][0] = -p.x;
    v[3][1] = -p.y;
}

float Camera2D::GetScale(const CIwFVec3&, bool) const
{
    return scale;
}

bool Camera2D::IsAnimating() const
{
    return timeline && timeline->isPlaying();
}

void Camera2D::BeginAnimation()
{
    animNesting = animNesting < 0 ? 1 : animNesting + 1;
    // Frames start from what is shown, so a camera caught in mid-move goes on from there without a
    // jump.
    lastKeyPos = curPos;
    lastKeyScale = curScale;
}

void Camera2D::CommitAnimation(float duration, AnimEaseType ease1, AnimEaseType ease2)
{
    // Two begins count to 2; the first commit leaves 1 and returns, the second reaches 0 and adds
    // the frames.
    if (--animNesting != 0)
        return;
    AddAnimationKeyframe(duration, ease1, ease2);
}

AnimInstance* Camera2D::AddAnimationKeyframe(float duration, AnimEaseType ease1, AnimEaseType ease2)
{
    if (!same(pos, lastKeyPos))
        AddAnimPosKeyframe(duration, ease1, ease2);
    if (scale != lastKeyScale)
        AddAnimScaleKeyframe(duration, ease1, ease2);
    return nullptr;
}

AnimInstance* Camera2D::AddAnimationKeyframe(const char* property, float duration, AnimEaseType ease1,
                                             AnimEaseType ease2, bool force)
{
    // Naming a property keys it even when its value is unchanged; with null, only changed
    // properties are keyed unless force is set.
    const bool named = property != nullptr;
    AnimInstance* last = nullptr;
    if ((!property || property == ANIM_POS) && (named || force || !same(pos, lastKeyPos)))
        last = AddAnimPosKeyframe(duration, ease1, ease2);
    if ((!property || property == ANIM_SCALE) && (named || force || scale != lastKeyScale))
        last = AddAnimScaleKeyframe(duration, ease1, ease2);
    return named ? last : nullptr;
}

AnimInstance* Camera2D::AddAnimPosKeyframe(float duration, AnimEaseType ease1, AnimEaseType ease2)
{
    AnimInstance* instance = AddKeyframe(*timeline, this, ANIM_POS, lastKeyPos, pos, duration, ease1, ease2);
    lastKeyPos = pos;
    return instance;
}

AnimInstance* Camera2D::AddAnimScaleKeyframe(float duration, AnimEaseType ease1, AnimEaseType ease2)
{
    return CreateFloatAnimHelper(ANIM_SCALE, lastKeyScale, scale, duration, ease1, ease2);
}

AnimInstance* Camera2D::CreateFloatAnimHelper(const char* property, float from, float to, float duration,
                                              AnimEaseType ease1, AnimEaseType ease2)
{
    AnimInstance* instance = AddKeyframe(*timeline, this, property, from, to, duration, ease1, ease2);
    // The next zoom frame starts where this one ends: after 1 to 2, a target of 3 gives 2 to 3.
    if (property == ANIM_SCALE)
        lastKeyScale = to;
    return instance;
}

void Camera2D::AddAnimationDelay(float duration)
{
    AddAnimationDelay(nullptr, duration);
}

AnimInstance* Camera2D::AddAnimationDelay(const char* property, float duration)
{
    // A delay is a frame from the last keyed value to the target, so it holds still only while the
    // two are equal.
    AnimInstance* last = nullptr;
    if (!property || property == ANIM_POS)
        last = AddAnimPosKeyframe(duration, ANIM_EASE_NONE, ANIM_EASE_NONE);
    if (!property || property == ANIM_SCALE)
        last = AddAnimScaleKeyframe(duration, ANIM_EASE_NONE, ANIM_EASE_NONE);
    return property ? last : nullptr;
}

bool Camera2D::UpdateFromAnimation(AnimInstance* instance)
{
    if (!instance || !instance->getCurrentData())
        return true;
    const char* property = instance->getTargetPropertyHash();
    // The property decides the frame type, so each cast relies on positions being keyed as vectors
    // and zooms as floats.
    if (property == ANIM_POS) {
        curPos = static_cast<AnimFrameVec2*>(instance->getCurrentData())->data;
        dirty = true;
    } else if (property == ANIM_SCALE) {
        curScale = static_cast<AnimFrameFloat*>(instance->getCurrentData())->data;
        dirty = true;
    }
    return true;
}

}  // namespace Kiln
