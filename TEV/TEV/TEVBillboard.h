// Flat 2D content at a point of a camera-projected scene. The billboard is an invisible
// 1 x 1 anchor in the tree with a depth of its own; its content lives in a container in the
// shared 2D overlay (the projection plane). Every update the anchor is projected through the
// camera, and the container moves to the screen point, takes the anchor's rotation and is
// scaled by the camera's scale at that depth as the scaling behaviour says; an update whose
// inputs (the anchor's transform and depth, the camera's matrices, the rotation, flips and
// scales, the container as it was left) are those of the last leaves the container alone.
#ifndef TEV_BILLBOARD_H
#define TEV_BILLBOARD_H

#include "TEV/TEVComponent.h"

namespace TEV {

class Billboard : public Component {
public:
    enum ScalingBehavior : int32_t {
        SCALING_PERSPECTIVE = 0,
        SCALING_SQRT = 1,
        // Shrinks by half as much when the camera makes it smaller.
        SCALING_DAMPED_SHRINK = 2,
        SCALING_CONSTANT = 3,
    };

    // Never hit: touches fall through to what lies below.
    class BillboardContainer : public Component {
    public:
        bool IsOn(float, float) override { return false; }
    };

    // Receives every billboard's container; null until a scene sets it.
    static Ptr<Component> _projectionPlane;
    static const char* const ANIM_POSITIONZ;

    Billboard(Ptr<Component> content, ScalingBehavior behavior);
    ~Billboard() override;
    KILN_CLASS_NAME(Component)

    using Component::RemoveFromParent;
    void RemoveFromParent() override;
    void SafeRemoveFromParent() override;
    using Component::AddTo;
    void AddTo(Kiln::RefCountedPtr<Component> newParent) override;
    Kiln::AnimInstance* AddAnimationKeyframe(float duration, Kiln::AnimEaseType easeIn,
                                             Kiln::AnimEaseType easeOut) override;
    // A depth keyframe joins the others when the name is null or the depth track's.
    Kiln::AnimInstance* AddAnimationKeyframe(const char* name, float duration, Kiln::AnimEaseType easeIn,
                                             Kiln::AnimEaseType easeOut, bool force) override;
    void BeginAnimation() override;
    bool UpdateFromAnimation(Kiln::AnimInstance* instance) override;
    // Projects the anchor and places the container; the component's own update does not run.
    bool Update(float ms) override;

    void Add2DComponent(Ptr<Component> content);
    Kiln::AnimInstance* CreateFloatAnimHelper(const char* name, float from, float to, float duration,
                                              Kiln::AnimEaseType easeIn, Kiln::AnimEaseType easeOut);
    BillboardContainer* GetContainer() const { return container.Get(); }
    ScalingBehavior GetScalingBehavior() const { return scalingBehavior; }
    float GetAnimatedDepth() const { return animatedDepth; }

    bool flipX = false;
    bool flipY = false;
    bool useParentScale = false;
    float positionZ = 0.0f;

private:
    // What the last update placed the container from, and the container as it left it.
    struct Placement {
        bool known = false;
        const Kiln::Camera* camera = nullptr;
        uint32_t cameraVersion = 0;
        const void* screen = nullptr;
        float screenValues[4] = {};
        uint64_t anchorStamp = 0;
        float depth = 0.0f;
        float angle = 0.0f;
        float parentScaleX = 1.0f;
        float parentScaleY = 1.0f;
        bool visible = false;
        bool flipX = false;
        bool flipY = false;
        bool useParentScale = false;
        uint8_t containerCounter = 0;
        bool containerVisible = false;
        bool operator==(const Placement& other) const;
    };
    Placement placement;
    Ptr<BillboardContainer> container;
    float keyframeDepth = 0.0f;
    float animatedDepth = 0.0f;
    ScalingBehavior scalingBehavior;
};

}  // namespace TEV

#endif
