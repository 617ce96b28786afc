#include "TEV/TEVBillboard.h"

#include "Kiln/KilnAnim.h"
#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnCamera.h"

#include <cmath>

namespace TEV {

KILN_DEFINE_CLASS_NAME(Billboard, "Billboard");

Ptr<Component> Billboard::_projectionPlane;
const char* const Billboard::ANIM_POSITIONZ = "positionz";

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

void Billboard::Add2DComponent(Ptr<Component> content)
{
    if (!content)
        return;
    content->AddTo(Ptr<Component>(container.Get()));
    content->CenterX();
    content->CenterY();
}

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

bool Billboard::Update(float)
{
    const CIwFVec3 world = GetAnimWorldPos(CIwFVec3(0.0f, 0.0f, 0.0f));
    const float z = IsTimelinePlaying() ? animatedDepth : positionZ;
    const CIwFVec3 point(world.x, world.y, z);
    Kiln::Camera* cam = GetCamera();
    const CIwFVec2 screen = cam ? cam->WorldToScreenCoords(point, true) : CIwFVec2(world.x, world.y);
    if (std::isinf(screen.x) && screen.x > 0.0f) {
        container->SetPosition(-1.0f, -1.0f);
        container->SetVisible(false);
        return true;
    }
    container->SetVisible(IsVisible());
    container->SetPosition(screen.x, screen.y);
    container->SetAngle(animatedValues[PARAM_ANGLE]);
    float m = 1.0f;
    if (scalingBehavior != SCALING_CONSTANT && cam) {
        const float s = cam->GetScale(point, true);
        if (scalingBehavior == SCALING_PERSPECTIVE)
            m = s;
        else if (scalingBehavior == SCALING_SQRT)
            m = std::sqrt(s);
        else
            m = s >= 1.0f ? s : (s + 1.0f) / 2.0f;
    }
    float px = 1.0f;
    float py = 1.0f;
    if (useParentScale)
        if (Component* parent = GetParent()) {
            px = parent->animatedValues[PARAM_SCALE_X];
            py = parent->animatedValues[PARAM_SCALE_Y];
        }
    container->SetScaleXY(px * (flipX ? -m : m), py * (flipY ? -m : m));
    return true;
}

}  // namespace TEV
