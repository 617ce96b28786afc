// The perspective camera orbiting a centre point: two angles and a distance factor place
// the eye, a vertical field of view sets the projection. At its defaults it draws the
// z = 0 plane exactly as the 2D camera does.
#ifndef KILN_CAMERA_3D_H
#define KILN_CAMERA_3D_H

#include "Kiln/KilnAnimTarget.h"
#include "Kiln/KilnCamera.h"
#include "Kiln/KilnEasing.h"

namespace Kiln {

class AnimInstance;
class AnimTimeline;

class Camera3D : public Camera, public IAnimTarget {
public:
    static const char* const ANIM_THETA;
    static const char* const ANIM_PHI;
    static const char* const ANIM_FOV;
    static const char* const ANIM_CENTER;
    static const char* const ANIM_DIST_FACTOR;
    static constexpr float ANIM_DURATION = 0.2f;

    // One set of the camera's values; angles in degrees.
    struct Params {
        float theta = 0.0f;
        float phi = 0.0f;
        float fov = 60.0f;
        CIwFVec3 center;
        float dist = 1.0f;
    };

    Camera3D();
    ~Camera3D() override;
    // Takes the other's target values into every set; running animations stay behind.
    Camera3D& operator=(const Camera3D& other);
    Camera3D(const Camera3D&) = delete;

    KILN_CLASS_NAME(Camera)

    void ResetToDefaults();

    void Update(float elapsed) override;
    void RecalculateMatrices(const VirtualScreen& screen, bool current) override;
    float GetScale(const CIwFVec3& point, bool current) const override;
    void GetScaleBatch(const CIwFVec3* points, float* out, size_t count, bool current) const override;
    // The point on the world plane z = 0 under a canvas point; (+inf, +inf) when the ray
    // runs parallel to it.
    CIwFVec3 ScreenToWorldCoords(float x, float y, bool current) override;

    float GetProjDist(bool current) const;
    CIwFVec3 GetCameraPosition(bool current) const;
    // Horizontal then vertical field of view, radians.
    CIwFVec2 GetFOV(bool current) const;

    virtual void BeginAnimation(bool reset);
    virtual void CommitAnimation(float duration, AnimEaseType ease1, AnimEaseType ease2);
    bool UpdateFromAnimation(AnimInstance* instance) override;
    virtual bool IsAnimating() const;
    // One property's animation, or all for null; the target then holds what is shown.
    void RemoveAnimation(const char* property);

    AnimInstance* AddAnimationKeyframe(float duration, AnimEaseType ease1, AnimEaseType ease2);
    AnimInstance* AddAnimationKeyframe(const char* property, float duration, AnimEaseType ease1, AnimEaseType ease2,
                                       bool force);
    AnimInstance* AddAnimThetaKeyframe(float duration, AnimEaseType ease1, AnimEaseType ease2);
    AnimInstance* AddAnimPhiKeyframe(float duration, AnimEaseType ease1, AnimEaseType ease2);
    AnimInstance* AddAnimFOVKeyframe(float duration, AnimEaseType ease1, AnimEaseType ease2);
    AnimInstance* AddAnimCenterKeyframe(float duration, AnimEaseType ease1, AnimEaseType ease2);
    AnimInstance* AddAnimDistKeyframe(float duration, AnimEaseType ease1, AnimEaseType ease2);
    AnimInstance* AddAnimationDelay(float duration);
    AnimInstance* AddAnimationDelay(const char* property, float duration);
    AnimInstance* CreateFloatAnimHelper(const char* property, float from, float to, float duration, AnimEaseType ease1,
                                        AnimEaseType ease2);

    AnimTimeline* GetTimeline() const { return timeline.Get(); }

    // The target set.
    float theta = 0.0f;
    float phi = 0.0f;
    float fov = 60.0f;
    CIwFVec3 center;
    float dist = 1.0f;
    Params lastKey;
    Params cur;
    Ptr<AnimTimeline> timeline;
    int32_t animNesting = -1;

private:
    Params target() const { return Params{theta, phi, fov, center, dist}; }
    void setTarget(const Params& p);
    const Params& chosen(bool current, Params& scratch) const;
    // The projection distance and the eye of one set of values on a surface of one height.
    struct Eye {
        float key[8] = {};
        bool known = false;
        float projDist = 0.0f;
        CIwFVec3 eye;
    };
    const Eye& eyeFor(bool current) const;
    // The last of each set (target and current), kept by the values' exact bits: a flight
    // asks for them once per billboard per frame of an unchanged camera, and each takes a
    // tangent and four sines and cosines.
    mutable Eye eyes[2];
    AnimInstance* floatKeyframe(const char* property, float& last, float to, float duration, AnimEaseType ease1,
                                AnimEaseType ease2);
};

}  // namespace Kiln

#endif
