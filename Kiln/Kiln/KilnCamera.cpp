/*
 * Converts points between world space, the virtual screen and surface pixels, and builds keyframe
 * animations for camera properties. The conversions go through prepareConversion, which brings the
 * cached matrices and their inverses up to date on demand while leaving the camera marked dirty
 * for the regular RecalcIfDirty. Two sets of matrices are kept, and the current argument picks the
 * one ending in Cur. Without a game or a virtual screen, conversions to and from the virtual
 * screen pass x and y through unchanged.
 */
#include "Kiln/KilnCamera.h"
#include "Kiln/KilnFloat4.h"

#include "Kiln/KilnAnim.h"
#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnVirtualScreen.h"

#include "s3eSurface.h"

#include <cstring>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/matrix.hpp>

namespace Kiln {

KILN_DEFINE_CLASS_NAME(Camera, "Camera");

Camera::~Camera() = default;

const VirtualScreen* Camera::GameScreen()
{
    BaseGame* game = GetGame();
    return game ? game->GetVirtualScreen() : nullptr;
}

void Camera::RecalcIfDirty()
{
    if (const VirtualScreen* screen = GameScreen())
        RecalcIfDirty(*screen);
}

// Rebuilds everything derived from the camera in one go. Each pass of RecalculateMatrices must
// come before the inverses and products that use its matrices: proj and view after the first,
// projCur and viewCur after the second.
void Camera::RecalcIfDirty(const VirtualScreen& screen)
{
    if (!dirty)
        return;
    dirty = false;
    // Counts rebuilds, so a caller that kept the number from PrepareConversions can tell whether
    // the matrices were recalculated since.
    ++matricesVersion;
    RecalculateMatrices(screen, false);
    invProj = glm::inverse(proj);
    invView = glm::inverse(view);
    RecalculateMatrices(screen, true);
    invProjCur = glm::inverse(projCur);
    invViewCur = glm::inverse(viewCur);
    projView = proj * view;
    projViewCur = projCur * viewCur;

    // Normalised device coordinates to surface pixels, y downward.
    const float w = (float)s3eSurfaceGetWidth();
    const float h = (float)s3eSurfaceGetHeight();
    // glm indexes by column first, so [3][0] and [3][1] are the translation. On a surface 960
    // wide, x = -1 maps to 0 and x = 1 to 960; the negative y scale puts y = 1 at pixel row 0.
    glm::mat4 viewport(1.0f);
    viewport[0][0] = w / 2;
    viewport[3][0] = w / 2;
    viewport[1][1] = -h / 2;
    viewport[3][1] = h / 2;
    surface = viewport * projCur * viewCur;
    invSurface = glm::inverse(surface);
}

// Returns null without a screen, in which case no matrix is touched.
const VirtualScreen* Camera::prepareConversion()
{
    const VirtualScreen* screen = GameScreen();
    if (!screen)
        return nullptr;
    // Still dirty, but already rebuilt for an earlier conversion, so that work is not repeated for
    // each point.
    if (dirty && dirty.converted)
        return screen;
    const bool wasDirty = dirty;
    RecalcIfDirty(*screen);
    // RecalcIfDirty cleared the flag; putting it back lets the next regular RecalcIfDirty do its
    // own rebuild, which would otherwise be skipped.
    dirty.value = wasDirty;
    dirty.converted = true;
    return screen;
}

uint32_t Camera::PrepareConversions()
{
    prepareConversion();
    return matricesVersion;
}

// Undoes WorldToScreenCoords for a point at normalised depth 0, since a screen position carries no
// depth of its own.
CIwFVec3 Camera::ScreenToWorldCoords3D(float x, float y, bool current)
{
    const VirtualScreen* screen = prepareConversion();
    if (!screen)
        return CIwFVec3(x, y, 0);
    const float W = (float)screen->virtualScreenWidth;
    const float H = (float)screen->virtualScreenHeight;
    // Adds the canvas offset, then scales to -1..1 with y flipped. With W = 1000, H = 500 and no
    // offset, (250, 125) becomes (-0.5, 0.5).
    const float nx = (screen->canvasOffsetX + x) / (W / 2) - 1;
    const float ny = 1 - (screen->canvasOffsetY + y) / (H / 2);
    glm::vec4 p = (current ? invProjCur : invProj) * glm::vec4(nx, ny, 0, 1);
    // The inverse projection leaves a w that need not be 1; dividing by it here gives a proper
    // view-space point for the inverse view matrix.
    p /= p.w;
    const glm::vec4 world = (current ? invViewCur : invView) * glm::vec4(p.x, p.y, p.z, 1);
    return CIwFVec3(world.x, world.y, world.z);
}

CIwFVec3 Camera::ScreenToWorldCoords(float x, float y, bool current)
{
    return ScreenToWorldCoords3D(x, y, current);
}

CIwFVec2 Camera::WorldToScreenCoords(const CIwFVec3& point, bool current)
{
    const VirtualScreen* screen = prepareConversion();
    if (!screen)
        return CIwFVec2(point.x, point.y);
    const glm::vec4 c = (current ? projViewCur : projView) * glm::vec4(point.x, point.y, point.z, 1);
    const float nx = c.x / c.w;
    const float ny = c.y / c.w;
    // The reverse of the mapping in ScreenToWorldCoords3D: nx = -0.5 on a width of 1000 gives 0.5
    // * 1000 / 2 = 250, less the canvas offset.
    return CIwFVec2((nx + 1) * (float)screen->virtualScreenWidth / 2 - screen->canvasOffsetX,
                    (1 - ny) * (float)screen->virtualScreenHeight / 2 - screen->canvasOffsetY);
}

// Gives for each point what WorldToScreenCoords gives, but prepares the matrices once for the
// whole array. out must have room for count entries. Keep the formulas of the block loop, the tail
// loop and the single-point method in step.
void Camera::WorldToScreenCoordsBatch(const CIwFVec3* points, CIwFVec2* out, size_t count, bool current)
{
    if (count == 0)
        return;
    const VirtualScreen* screen = prepareConversion();
    if (!screen) {
        for (size_t i = 0; i < count; ++i)
            out[i] = CIwFVec2(points[i].x, points[i].y);
        return;
    }
    const glm::mat4& m = current ? projViewCur : projView;
    const float w = (float)screen->virtualScreenWidth;
    const float h = (float)screen->virtualScreenHeight;
    const float ox = screen->canvasOffsetX;
    const float oy = screen->canvasOffsetY;
    // The matrix times (x, y, z, 1) summed as glm sums it, (m0 x + m1 y) + (m2 z + m3 1),
    // written out for the three rows the point needs; four points at a time, the rest alone.
    const auto splat = [](float v) { return Splat4(v); };
    size_t i = 0;
    // Runs only while four whole points remain: for a count of 10 it handles 0 to 7, and the loop
    // below does 8 and 9.
    for (; i + 4 <= count; i += 4) {
        const Float4 x = Gather4(points + i, &CIwFVec3::x), y = Gather4(points + i, &CIwFVec3::y),
                     z = Gather4(points + i, &CIwFVec3::z);
        const Float4 cx = (splat(m[0][0]) * x + splat(m[1][0]) * y) + (splat(m[2][0]) * z + splat(m[3][0] * 1.0f));
        const Float4 cy = (splat(m[0][1]) * x + splat(m[1][1]) * y) + (splat(m[2][1]) * z + splat(m[3][1] * 1.0f));
        const Float4 cw = (splat(m[0][3]) * x + splat(m[1][3]) * y) + (splat(m[2][3]) * z + splat(m[3][3] * 1.0f));
        const Float4 nx = cx / cw;
        const Float4 ny = cy / cw;
        const Float4 sx = (nx + 1) * w / 2 - ox;
        const Float4 sy = (1 - ny) * h / 2 - oy;
        for (int lane = 0; lane < 4; ++lane)
            out[i + size_t(lane)] = CIwFVec2(sx[lane], sy[lane]);
    }
    for (; i < count; ++i) {
        const CIwFVec3& point = points[i];
        const float cx = (m[0][0] * point.x + m[1][0] * point.y) + (m[2][0] * point.z + m[3][0] * 1.0f);
        const float cy = (m[0][1] * point.x + m[1][1] * point.y) + (m[2][1] * point.z + m[3][1] * 1.0f);
        const float cw = (m[0][3] * point.x + m[1][3] * point.y) + (m[2][3] * point.z + m[3][3] * 1.0f);
        const float nx = cx / cw;
        const float ny = cy / cw;
        out[i] = CIwFVec2((nx + 1) * w / 2 - ox, (1 - ny) * h / 2 - oy);
    }
}

// Expresses screen x as a quotient of two dot products with (x, y, z, 1), so the camera's part can
// be worked out once and applied to many points.
void Camera::ScreenXRatio(CIwFVec4& numerator, CIwFVec4& denominator, bool current)
{
    const VirtualScreen* screen = prepareConversion();
    if (!screen) {
        // Selects x over a constant 1, which matches the unchanged x that WorldToScreenCoords
        // returns without a screen.
        numerator = CIwFVec4(1, 0, 0, 0);
        denominator = CIwFVec4(0, 0, 0, 1);
        return;
    }
    const glm::mat4& m = current ? projViewCur : projView;
    // x = (cx / cw + 1) w / 2 - ox, so x cw = cx w / 2 + cw (w / 2 - ox).
    const float half = (float)screen->virtualScreenWidth / 2;
    const float shift = half - screen->canvasOffsetX;
    // With a width of 1000 and no offset, half and shift are both 500; a point with cx = -1 and cw
    // = 2 gives (-500 + 1000) / 2 = 250, the same as nx = -0.5 does.
    numerator = CIwFVec4(m[0][0] * half + m[0][3] * shift, m[1][0] * half + m[1][3] * shift,
                         m[2][0] * half + m[2][3] * shift, m[3][0] * half + m[3][3] * shift);
    denominator = CIwFVec4(m[0][3], m[1][3], m[2][3], m[3][3]);
}

// Compares bits, not values: 0.0 and -0.0 differ, while NaNs with the same bits are equal.
bool Camera::ConversionKey::operator==(const ConversionKey& other) const
{
    return hasScreen == other.hasScreen && std::memcmp(&projView, &other.projView, sizeof projView) == 0 &&
           std::memcmp(screen, other.screen, sizeof screen) == 0;
}

// Gathers what WorldToScreenCoords reads: the combined matrix, the virtual size and the canvas
// offset. Equal keys taken with a screen therefore mean equal results for the same point, so
// converted points can be kept while the key stays the same. A new input to that conversion must
// be added here as well.
Camera::ConversionKey Camera::GetConversionKey(bool current)
{
    ConversionKey key;
    const VirtualScreen* screen = prepareConversion();
    if (!screen)
        return key;
    key.hasScreen = true;
    key.projView = current ? projViewCur : projView;
    key.screen[0] = (float)screen->virtualScreenWidth;
    key.screen[1] = (float)screen->virtualScreenHeight;
    key.screen[2] = screen->canvasOffsetX;
    key.screen[3] = screen->canvasOffsetY;
    return key;
}

void Camera::GetScaleBatch(const CIwFVec3* points, float* out, size_t count, bool current) const
{
    for (size_t i = 0; i < count; ++i)
        out[i] = GetScale(points[i], current);
}

// Takes the point on the z = 0 plane and answers in surface pixels, so neither the virtual size
// nor the canvas offset enters the final mapping.
CIwFVec2 Camera::WorldToSurfaceCoords2(const CIwFVec2& point, bool current)
{
    prepareConversion();
    const glm::vec4 c = (current ? projViewCur : projView) * glm::vec4(point.x, point.y, 0, 1);
    const float nx = c.x / c.w;
    const float ny = c.y / c.w;
    return CIwFVec2((nx + 1) / 2 * (float)s3eSurfaceGetWidth(), (1 - ny) / 2 * (float)s3eSurfaceGetHeight());
}

glm::mat4x3 Camera::GetScreenToVirtualMatrix()
{
    prepareConversion();
    // Keeps four columns but drops the w row, so a product with this matrix yields x, y and z with
    // no w to divide by.
    return glm::mat4x3(invSurface);
}

namespace {

// Appends to the animation the timeline already has for the property, or starts a new one with two
// frames. When appending, from is ignored, since the motion continues from the last frame's value.
// Durations add up: 0.5 and then 0.25 give frames at 0, 0.5 and 0.75, all in the one instance that
// both calls return.
template <class Frame, class Value>
AnimInstance* addKeyframe(AnimTimeline& timeline, IAnimTarget* target, const char* property, AnimFrame::eAnimType type,
                          const Value& from, const Value& to, float duration, AnimEaseType ease1, AnimEaseType ease2)
{
    if (AnimInstance* running = timeline.GetAnimation(property)) {
        if (Anim* anim = running->getAnimation(); anim && anim->getFrameCount() > 0) {
            anim->setDuration(anim->getDuration() + duration);
            // The easing goes on the frame that starts a segment, so the old last frame must be
            // fetched and set before the new one is added.
            anim->getLastFrame()->setEasing(ease1, ease2);
            auto* frame = new Frame;
            // The duration was extended above, so this is the new end of the animation.
            frame->setTime(anim->getDuration());
            frame->data = to;
            anim->addFrame(frame);
            return running;
        }
    }
    Anim* anim = new Anim;
    anim->setType(type);
    anim->setDuration(duration);
    auto* first = new Frame;
    first->setTime(0);
    first->data = from;
    first->setEasing(ease1, ease2);
    anim->addFrame(first);
    auto* last = new Frame;
    last->setTime(duration);
    last->data = to;
    anim->addFrame(last);
    AnimInstance* instance = AnimUtil::createAnimInstance(anim, target, property, 1, false, 0.0f, true);
    instance->play();
    // Registering the instance is what lets a later call for the same property extend it instead
    // of starting another.
    timeline.addAnimation(instance);
    return instance;
}

}  // namespace

// The overloads differ only in value type. The frame class and the ANIM_TYPE constant must name
// the same type, since the template does not check that they agree.
AnimInstance* Camera::AddKeyframe(AnimTimeline& timeline, IAnimTarget* target, const char* property, float from,
                                  float to, float duration, AnimEaseType ease1, AnimEaseType ease2)
{
    return addKeyframe<AnimFrameFloat>(timeline, target, property, AnimFrame::ANIM_TYPE_FLOAT, from, to, duration,
                                       ease1, ease2);
}

AnimInstance* Camera::AddKeyframe(AnimTimeline& timeline, IAnimTarget* target, const char* property,
                                  const CIwFVec2& from, const CIwFVec2& to, float duration, AnimEaseType ease1,
                                  AnimEaseType ease2)
{
    return addKeyframe<AnimFrameVec2>(timeline, target, property, AnimFrame::ANIM_TYPE_VEC2, from, to, duration, ease1,
                                      ease2);
}

AnimInstance* Camera::AddKeyframe(AnimTimeline& timeline, IAnimTarget* target, const char* property,
                                  const CIwFVec3& from, const CIwFVec3& to, float duration, AnimEaseType ease1,
                                  AnimEaseType ease2)
{
    return addKeyframe<AnimFrameVec3>(timeline, target, property, AnimFrame::ANIM_TYPE_VEC3, from, to, duration, ease1,
                                      ease2);
}

}  // namespace Kiln
