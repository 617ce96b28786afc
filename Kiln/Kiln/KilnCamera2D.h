// The orthographic camera of the 2D scene: a position and a zoom, animated through the
// keyframe animation system.
#ifndef KILN_CAMERA_2D_H
#define KILN_CAMERA_2D_H

#include "Kiln/KilnAnimTarget.h"
#include "Kiln/KilnCamera.h"
#include "Kiln/KilnEasing.h"

namespace Kiln {

class AnimInstance;
class AnimTimeline;

// Holds three sets of values: the target that callers write, the shown one that Update and the
// animation write, and the last keyed one from which the next frame starts.
class Camera2D : public Camera, public IAnimTarget {
public:
    // Animation property names, compared by pointer.
    static const char* const ANIM_POS;
    static const char* const ANIM_SCALE;
    // A default duration offered to callers, seconds.
    static constexpr float ANIM_DURATION = 0.2f;

    Camera2D();
    ~Camera2D() override;

    KILN_CLASS_NAME(Camera)

    void Update(float elapsed) override;
    void UpdateAnimation(float elapsed) { Update(elapsed); }
    void RecalculateMatrices(const VirtualScreen& screen, bool current) override;
    // The target zoom.
    float GetScale(const CIwFVec3& point, bool current) const override;

    // Pairs with CommitAnimation and may be nested. Change pos and scale between the two calls;
    // the last commit compares them with the values noted here.
    virtual void BeginAnimation();
    virtual void CommitAnimation(float duration, AnimEaseType ease1, AnimEaseType ease2);
    bool UpdateFromAnimation(AnimInstance* instance) override;
    virtual bool IsAnimating() const;

    AnimInstance* AddAnimationKeyframe(float duration, AnimEaseType ease1, AnimEaseType ease2);
    // Null property: both.
    AnimInstance* AddAnimationKeyframe(const char* property, float duration, AnimEaseType ease1, AnimEaseType ease2,
                                       bool force);
    AnimInstance* AddAnimPosKeyframe(float duration, AnimEaseType ease1, AnimEaseType ease2);
    AnimInstance* AddAnimScaleKeyframe(float duration, AnimEaseType ease1, AnimEaseType ease2);
    void AddAnimationDelay(float duration);
    AnimInstance* AddAnimationDelay(const char* property, float duration);
    AnimInstance* CreateFloatAnimHelper(const char* property, float from, float to, float duration, AnimEaseType ease1,
                                        AnimEaseType ease2);

    AnimTimeline* GetTimeline() const { return timeline.Get(); }

    // Writing pos or scale does not set the dirty flag; whoever writes them directly sets it so
    // that the matrices follow.
    CIwFVec2 pos;
    float scale = 1.0f;
    CIwFVec2 curPos;
    // Moves on to the target with each position frame, which makes successive frames join up.
    CIwFVec2 lastKeyPos;
    float curScale = 1.0f;
    float lastKeyScale = 1.0f;
    Ptr<AnimTimeline> timeline;
    // -1 after an Update, otherwise the number of begins not yet committed.
    int32_t animNesting = -1;
};

}  // namespace Kiln

#endif
