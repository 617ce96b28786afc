// One marker of the build-points belt: a point the player on turn may still spend, one
// spent or not granted, or one a dragged tile would charge or give back. The markers at the
// right end of the belt have a second look: points that may carry over to the next turn.
#ifndef KQ_BUILD_POINT_H
#define KQ_BUILD_POINT_H

#include "TEV/TEVComponent.h"

#include "Kiln/KilnString.h"

namespace Kiln {
class Texture;
}

namespace KQ {

class BuildPoint : public TEV::Component {
public:
    enum EState { Available = 0, Unavailable = 1, Using = 2 };

    // States 0 and 1 take their look at once; 2 only records the state.
    explicit BuildPoint(EState initial);
    ~BuildPoint() override;
    KILN_CLASS_NAME(TEV::Component)

    void DrawContent(DrawParams params) override;
    bool Update(float) override { return true; }

    void SetAvailable();
    void SetUnavailable();
    void SetUsing();
    // The carried-over look on or off; a marker being used keeps its texture and tint.
    void SetExtra();
    void SetNormal();

    EState GetState() const { return state; }
    bool HasStoredLook() const { return storedLook; }
    Kiln::Texture* GetCurrentTexture() const { return current; }

    static constexpr const char* kEmpty = "buildScene/empty_point.png";
    static constexpr const char* kFull = "buildScene/point.png";
    static constexpr const char* kFullStored = "buildScene/extra_point.png";
    static constexpr const char* kEmptyStored = "buildScene/empty_extra_point.png";

private:
    void applyLook();

    EState state = Unavailable;
    bool storedLook = false;
    Kiln::Texture* current = nullptr;
    // Empty, full, full stored, empty stored.
    Kiln::Texture* textures[4] = {};
};

}  // namespace KQ

#endif
