// Cameras: world coordinates to what the renderer draws and touch positions back to the
// world. A camera keeps the matrices of two states, the target (what callers set) and the
// current one (what is shown; it differs only while an animation moves the camera), and
// recomputes them lazily when marked dirty.
#ifndef KILN_CAMERA_H
#define KILN_CAMERA_H

#include "IwGeomFVec2.h"
#include "IwGeomFVec3.h"
#include "IwGeomFVec4.h"
#include "Kiln/KilnClassName.h"
#include "Kiln/KilnEasing.h"
#include "Kiln/KilnRefCount.h"

#include <cstddef>

#include <glm/mat4x3.hpp>
#include <glm/mat4x4.hpp>

namespace Kiln {

class AnimInstance;
class AnimTimeline;
class IAnimTarget;
class VirtualScreen;

class Camera : public RefCount {
public:
    Camera() = default;
    ~Camera() override;

    KILN_CLASS_NAME_ROOT()

    // Called by the owner once a frame.
    virtual void Update(float elapsed) = 0;
    // The world point under a canvas point; the perspective camera answers on z = 0.
    virtual CIwFVec3 ScreenToWorldCoords(float x, float y, bool current);
    // The canvas point at which a world point is drawn.
    virtual CIwFVec2 WorldToScreenCoords(const CIwFVec3& point, bool current);
    virtual float GetScale(const CIwFVec3& point, bool current) const = 0;
    // Both for many points at once (a field of stars), each answer what the call for the
    // point alone answers; the matrices and the eye are made ready once. A class that
    // answers one point in its own way answers these in the same way.
    virtual void WorldToScreenCoordsBatch(const CIwFVec3* points, CIwFVec2* out, size_t count, bool current);
    virtual void GetScaleBatch(const CIwFVec3* points, float* out, size_t count, bool current) const;
    // WorldToScreenCoords' x of a world point p is (n . p + n.w) / (d . p + d.w) while the
    // divisor is positive (the point in front of the eye): the two rows, as the conversion's
    // matrices are now. Without a screen the x is the world's.
    void ScreenXRatio(CIwFVec4& numerator, CIwFVec4& denominator, bool current);
    // What the conversions of a state read (its matrix, the screen's size and offset), made
    // ready: while it compares equal, bit for bit, every point converts as it did.
    struct ConversionKey {
        glm::mat4 projView{1.0f};
        float screen[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        bool hasScreen = false;
        bool operator==(const ConversionKey& other) const;
    };
    ConversionKey GetConversionKey(bool current);
    // Fills the projection and view of one state from the screen.
    virtual void RecalculateMatrices(const VirtualScreen& screen, bool current) = 0;
    // The world point under a canvas point at depth 0 of the projection.
    virtual CIwFVec3 ScreenToWorldCoords3D(float x, float y, bool current);

    // The surface pixel at which a world point (z 0) is drawn.
    CIwFVec2 WorldToSurfaceCoords2(const CIwFVec2& point, bool current);

    // Makes the matrices ready for a conversion, as the conversions do, and answers a number
    // that changes whenever they are recomputed: a caller that keeps what it converted can
    // tell that converting again would answer the same.
    uint32_t PrepareConversions();

    // Recomputes every matrix from the game's virtual screen when dirty.
    void RecalcIfDirty();
    void RecalcIfDirty(const VirtualScreen& screen);

    // Surface pixels to world (the inverse surface matrix without its last row), for the
    // gesture engine.
    glm::mat4x3 GetScreenToVirtualMatrix();

    glm::mat4 proj{1.0f};
    glm::mat4 view{1.0f};
    glm::mat4 invProj{1.0f};
    glm::mat4 invView{1.0f};
    glm::mat4 projCur{1.0f};
    glm::mat4 viewCur{1.0f};
    glm::mat4 invProjCur{1.0f};
    glm::mat4 invViewCur{1.0f};
    glm::mat4 surface{1.0f};
    glm::mat4 invSurface{1.0f};
    // proj × view and projCur × viewCur, made with them: a scene that projects hundreds of
    // points a frame multiplies the matrices once.
    glm::mat4 projView{1.0f};
    glm::mat4 projViewCur{1.0f};
    // Whether the matrices must be recomputed before the next draw. Setting it also tells
    // the conversions that their matrices are stale: while a camera moves it stays set all
    // frame, and a conversion then recomputes only the first time after each change.
    struct DirtyFlag {
        bool value = true;
        bool converted = false;
        DirtyFlag& operator=(bool dirtyNow)
        {
            value = dirtyNow;
            if (dirtyNow)
                converted = false;
            return *this;
        }
        operator bool() const { return value; }
    };
    DirtyFlag dirty;

protected:
    uint32_t matricesVersion = 0;

    // The current game's virtual screen, or null.
    static const VirtualScreen* GameScreen();
    // Recalculates for a conversion, leaving the dirty flag as it was.
    const VirtualScreen* prepareConversion();

    // A keyframe from `from` to `to` over the duration: the running animation of the
    // property grows by one frame, or a new one starts on the target. Its instance.
    static AnimInstance* AddKeyframe(AnimTimeline& timeline, IAnimTarget* target, const char* property, float from,
                                     float to, float duration, AnimEaseType ease1, AnimEaseType ease2);
    static AnimInstance* AddKeyframe(AnimTimeline& timeline, IAnimTarget* target, const char* property,
                                     const CIwFVec2& from, const CIwFVec2& to, float duration, AnimEaseType ease1,
                                     AnimEaseType ease2);
    static AnimInstance* AddKeyframe(AnimTimeline& timeline, IAnimTarget* target, const char* property,
                                     const CIwFVec3& from, const CIwFVec3& to, float duration, AnimEaseType ease1,
                                     AnimEaseType ease2);
};

}  // namespace Kiln

#endif
