// One layer of the drifting space behind the flight track: small stars seen through the
// flight's 3D camera (one star field, see KQStarField.h) and large nebula pictures, all sliding down at a speed that
// eases towards a target. Every draw comes from the game's looks-only generator, so a plane never disturbs the rules'
// draws.
#ifndef KQ_PARALAX_PLANE_H
#define KQ_PARALAX_PLANE_H

#include "KQStarField.h"

#include "TEV/TEVArea.h"

#include "Kiln/KilnCamera3D.h"

#include <vector>

namespace KQ {

class ParalaxPlane : public TEV::Area {
public:
    // Speeds below this are raised to it: the field never stands still.
    static constexpr float kMinSpeed = 200.0f;
    // A longer frame moves the field no further than this many milliseconds would.
    static constexpr float kMaxStep = 50.0f;
    static constexpr float kFastForwardFactor = 1.8f;

    ParalaxPlane();
    ~ParalaxPlane() override;

    void SetStarsCamera(Kiln::Camera3D* camera);
    void SetSize(float width, float height) override;
    // ease true: the target the current speed eases to; false: the current speed at once.
    void SetSpeed(float speed, bool ease);
    // nebulas: none, or at least two pictures (one alone is placed by itself).
    void GenerateStars(int count, const std::vector<Ptr<TEV::Area>>& nebulas);
    float GetNebulaRanXPosition(float width) const;
    bool Update(float ms) override;

    Ptr<TEV::Area> starLayer;
    // In the star layer, made by the first GenerateStars.
    Ptr<StarField> starField;
    float targetSpeed = kMinSpeed;
    float currentSpeed = 0.0f;
    // Larger scrolls slower.
    float depthFactor = 1.0f;
    bool generated = false;
    std::vector<Ptr<TEV::Area>> nebulaPool;
    // In placing order: the first is the oldest, lowest one.
    std::vector<Ptr<TEV::Area>> activeNebulas;

private:
    void placeNebulaAbove(const Ptr<TEV::Area>& nebula, float aboveY);
    Ptr<TEV::Area> takeFromPool();
    float randomStarX() const;
    Kiln::Camera3D* starsCamera = nullptr;
    Ptr<Kiln::Camera> cameraHold;
};

}  // namespace KQ

#endif
