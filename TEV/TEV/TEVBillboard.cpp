/*
 * Keeps two components in step: the billboard in the scene tree, which carries position and
 * animation, and the container on the projection plane, which holds the drawn content. Depth
 * travels apart from the base properties: keyframes turn positionZ into a track,
 * UpdateFromAnimation reads that track into animatedDepth, and Update uses one or the other.
 * Update first gathers its inputs in a Placement and ends early when they equal the last ones. A
 * new input that affects the container must therefore join Placement and its comparison, or a
 * change to it alone would go unnoticed.
 */
#include "TEV/TEVBillboard.h"

#include "Kiln/KilnAnim.h"
#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnCamera.h"
#include "Kiln/KilnVirtualScreen.h"

#include <cmath>
#include <cstring>

namespace TEV {

KILN_DEFINE_CLASS_NAME(Billboard, "Billboard");

// A counted reference shared by all billboards: the plane stays alive until this is reset or
// replaced.
Ptr<Component> Billboard::_projectionPlane;
// AddAnimationKeyframe compares names with this by address, so callers pass this constant itself,
// not another string with the same letters.
const char* const Billboard::ANIM_POSITIONZ = "positionz";

// The central pivot makes the angle and scale set by Update work around the middle of the
// container, which takes the content's size. Null content leaves an empty container that
// Add2DComponent can fill later.
Billboard::Billboard(Ptr<Component> content, ScalingBehavior behavior)
    : container(new BillboardContainer), scalingBehavior(behavior)
{
    container->SetPivot(0.5f, 0.5f);
    if (content) {
        container->SetSize(content->GetWidth(), content->GetHeight());
        content->AddTo(Ptr<Component>(container.Get()));
        content->CenterX();
        content->CenterY();
    }
    SetSize(1.0f, 1.0f);
}

Billboard::~Billboard()
{
    // The content goes with its billboard instead of staying on the plane.
    if (container)
        container->RemoveFromParent();
    container = nullptr;
}

// Centres the content in the container at its present size; unlike the constructor, it does not
// fit the container to the content.
void Billboard::Add2DComponent(Ptr<Component> content)
{
    if (!content)
        return;
    content->AddTo(Ptr<Component>(container.Get()));
    content->CenterX();
    content->CenterY();
}

// The plane is looked up at this moment. A billboard added while the plane is null has its
// container placed on no plane until AddTo runs again.
void Billboard::AddTo(Kiln::RefCountedPtr<Component> newParent)
{
    Component::AddTo(newParent);
    if (_projectionPlane)
        container->AddTo(_projectionPlane);
}

void Billboard::RemoveFromParent()
{
    container->RemoveFromParent();
    Component::RemoveFromParent();
}

void Billboard::SafeRemoveFromParent()
{
    container->SafeRemoveFromParent();
    Component::SafeRemoveFromParent();
}

Kiln::AnimInstance* Billboard::AddAnimationKeyframe(float duration, Kiln::AnimEaseType easeIn,
                                                    Kiln::AnimEaseType easeOut)
{
    return AddAnimationKeyframe(nullptr, duration, easeIn, easeOut, false);
}

Kiln::AnimInstance* Billboard::AddAnimationKeyframe(const char* name, float duration, Kiln::AnimEaseType easeIn,
                                                    Kiln::AnimEaseType easeOut, bool force)
{
    // A null name adds a depth segment only if the depth changed or force is set; the depth name
    // adds one regardless. Example: with keyframeDepth 0 and positionZ 50, a null-name keyframe
    // runs from 0 to 50 and keyframeDepth becomes 50, so a second one with positionZ still 50 adds
    // no segment.
    if ((!name || name == ANIM_POSITIONZ) && (name == ANIM_POSITIONZ || keyframeDepth != positionZ || force)) {
        CreateFloatAnimHelper(ANIM_POSITIONZ, keyframeDepth, positionZ, duration, easeIn, easeOut);
        keyframeDepth = positionZ;
    }
    return Component::AddAnimationKeyframe(name, duration, easeIn, easeOut, force);
}

Kiln::AnimInstance* Billboard::CreateFloatAnimHelper(const char* name, float from, float to, float duration,
                                                     Kiln::AnimEaseType easeIn, Kiln::AnimEaseType easeOut)
{
    return AddFloatTrackSegment(name, from, to, duration, easeIn, easeOut);
}

// The first depth segment starts from the value last read off a depth track, not from positionZ.
void Billboard::BeginAnimation()
{
    keyframeDepth = animatedDepth;
    Component::BeginAnimation();
}

bool Billboard::UpdateFromAnimation(Kiln::AnimInstance* instance)
{
    if (instance && instance->getTargetPropertyHash() == ANIM_POSITIONZ)
        if (Kiln::AnimFrame* data = instance->getCurrentData())
            animatedDepth = static_cast<Kiln::AnimFrameFloat*>(data)->data;
    return Component::UpdateFromAnimation(instance);
}

// A default Placement has known false and so equals nothing, which makes the first update place
// the container.
bool Billboard::Placement::operator==(const Placement& o) const
{
    return known && o.known && camera == o.camera && cameraVersion == o.cameraVersion && screen == o.screen &&
           std::memcmp(screenValues, o.screenValues, sizeof screenValues) == 0 && anchorStamp == o.anchorStamp &&
           depth == o.depth && angle == o.angle && parentScaleX == o.parentScaleX && parentScaleY == o.parentScaleY &&
           visible == o.visible && flipX == o.flipX && flipY == o.flipY && useParentScale == o.useParentScale &&
           containerCounter == o.containerCounter && containerVisible == o.containerVisible;
}

bool Billboard::Update(float)
{
    Kiln::Camera* cam = GetCamera();
    Placement now;
    // Without a screen nothing tells when a camera changes: placed afresh every update.
    now.known = Kiln::GetGame() && Kiln::GetGame()->GetVirtualScreen();
    now.camera = cam;
    now.cameraVersion = cam ? cam->PrepareConversions() : 0;
    Kiln::BaseGame* game = Kiln::GetGame();
    const Kiln::VirtualScreen* virtualScreen = game ? game->GetVirtualScreen() : nullptr;
    now.screen = virtualScreen;
    if (virtualScreen) {
        now.screenValues[0] = float(virtualScreen->virtualScreenWidth);
        now.screenValues[1] = float(virtualScreen->virtualScreenHeight);
        now.screenValues[2] = virtualScreen->canvasOffsetX;
        now.screenValues[3] = virtualScreen->canvasOffsetY;
    }
    now.anchorStamp = GetAnimTransformStamp();
    // While the timeline plays, the track's depth wins and changes to positionZ do not show.
    now.depth = IsTimelinePlaying() ? animatedDepth : positionZ;
    now.angle = animatedValues[PARAM_ANGLE];
    now.visible = IsVisible();
    now.flipX = flipX;
    now.flipY = flipY;
    now.useParentScale = useParentScale;
    if (useParentScale)
        if (Component* parent = GetParent()) {
            now.parentScaleX = parent->animatedValues[PARAM_SCALE_X];
            now.parentScaleY = parent->animatedValues[PARAM_SCALE_Y];
        }
    now.containerCounter = container->modelValues.counter;
    now.containerVisible = container->IsVisible();
    // The same inputs place the container where it is.
    if (now == placement)
        return true;

    const CIwFVec3 world = GetAnimWorldPos(CIwFVec3(0.0f, 0.0f, 0.0f));
    const float z = now.depth;
    const CIwFVec3 point(world.x, world.y, z);
    const CIwFVec2 screen = cam ? cam->WorldToScreenCoords(point, true) : CIwFVec2(world.x, world.y);
    // A positive infinite x means the point has no place on the screen. The container is hidden,
    // and keeps its old angle and scale until a later update finds a finite point.
    if (std::isinf(screen.x) && screen.x > 0.0f) {
        container->SetPosition(-1.0f, -1.0f);
        container->SetVisible(false);
    } else {
        container->SetVisible(now.visible);
        container->SetPosition(screen.x, screen.y);
        container->SetAngle(now.angle);
        float m = 1.0f;
        // Example for a camera scale of 0.25: perspective gives 0.25, the square root 0.5, damped
        // shrinking (0.25 + 1) / 2 = 0.625. At 4 they give 4, 2 and 4. Without a camera the factor
        // stays 1.
        if (scalingBehavior != SCALING_CONSTANT && cam) {
            const float s = cam->GetScale(point, true);
            if (scalingBehavior == SCALING_PERSPECTIVE)
                m = s;
            else if (scalingBehavior == SCALING_SQRT)
                m = std::sqrt(s);
            else
                m = s >= 1.0f ? s : (s + 1.0f) / 2.0f;
        }
        container->SetScaleXY(now.parentScaleX * (flipX ? -m : m), now.parentScaleY * (flipY ? -m : m));
    }
    // Read again after the writes above, so that this update's own changes to the container do not
    // count as a new input next time, while a change made from elsewhere does.
    now.containerCounter = container->modelValues.counter;
    now.containerVisible = container->IsVisible();
    placement = now;
    return true;
}

}  // namespace TEV
