// The kinds of tiles: what differs between tiles of different types, such as the tokens a
// tile holds when the flight begins, its firepower and engine power and its capacities.
// The tile factory (KQShipPartHelper) picks the kind from the type.
#ifndef KQ_SHIP_PART_KINDS_H
#define KQ_SHIP_PART_KINDS_H

#include "KQShipPart.h"

#include "TEV/TEVArea.h"

#include "Kiln/KilnString.h"

#include <cstdint>
#include <vector>

namespace TEV {
class Spine;
}

namespace KQ {

class ShipPlan;

class ShipPartBattery : public ShipPart {
public:
    using ShipPart::ShipPart;
    void FillDefault() override;
    // Ignores the artifact switch.
    int32_t GetMaxBatteries() const;
};

class ShipPartSolar : public ShipPart {
public:
    using ShipPart::ShipPart;
    void FillDefault() override;
};

class ShipPartCabin : public ShipPart {
public:
    using ShipPart::ShipPart;
    void FillDefault() override;
};

// Cargo holds, including the combined cargo and battery holds.
class ShipPartCargo : public ShipPart {
public:
    using ShipPart::ShipPart;
    void FillDefault() override;
    int32_t GetMaxBatteries() const;
    int32_t GetMaxCargo() const;
    int32_t GetMaxCargoSpec() const;
};

class ShipPartGunEngine : public ShipPart {
public:
    ShipPartGunEngine(Ptr<ShipPartType> partType, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
    float GetEnginePower() override;
    float GetGunPower() override;
};

class ShipPartCatapult : public ShipPart {
public:
    ShipPartCatapult(Ptr<ShipPartType> partType, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
    ~ShipPartCatapult() override;
    float GetGunPower() override;
    // What firing the token gives: red cargo 2, other cargo or crew 1; 0 when switched off.
    float GetCatapultGunPower(Token* token) const;

    // The catapult's skeleton replaces the flat picture for the flight.
    void SetUIFlight(bool) override;
    // Turns the arm toward the side ('U', 'R', 'D', 'L', any case) a projectile comes from;
    // another letter only commits an unchanged keyframe.
    void RotateAgainstProjectile(char side);
    void RotateToFront() { RotateAgainstProjectile('U'); }
    void StartFireAnim(float delay);
    int32_t GetActiveImageIndex(Token*) const override { return 0; }
    // Shows the loaded token in the arm while powered (only once the skeleton exists).
    void SetActivatedState(bool active, bool animate, Token* token) override;
    // The flight moves this picture as the projectile; null when nothing is loaded.
    Ptr<TEV::Area> GetShotComponent() const { return shot; }

    Ptr<TEV::Spine> animation;
    // The loaded token's picture while the catapult is powered.
    Ptr<TEV::Area> shot;
};

class ShipPartCannon : public ShipPart {
public:
    ShipPartCannon(Ptr<ShipPartType> partType, uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
    float GetGunPower() override;
};

class ShipPartEngine : public ShipPart {
public:
    using ShipPart::ShipPart;
    float GetEnginePower() override;
};

// Dead weight: it slows the ship by its weight.
class ShipPartIngot : public ShipPart {
public:
    using ShipPart::ShipPart;
    float GetEnginePower() override;

    int32_t weight = 2;
};

class ShipPartRadioactive : public ShipPart {
public:
    using ShipPart::ShipPart;
    // The tile as a radioactive one, or null.
    static ShipPartRadioactive* Of(ShipPart* part);
    // Shows the glow and radiates the 3 x 3 block around the tile.
    void SetUIFlight(bool) override;
    // Both act only in flight (inFlight), on the tiles of the 3 x 3 block, this one included.
    void RadiateNeighbours();
    void UnradiateNeighbours();

    bool inFlight = false;
};

// Switches off every tile in its line (or lines) to the grid's edge for the flight.
class ShipPartArtifact : public ShipPart {
public:
    // Grid directions, numbered unlike the tile sides.
    enum Dir : int32_t {
        Right = 0,
        Down = 1,
        Left = 2,
        Up = 3,
    };

    using ShipPart::ShipPart;
    // Switches the line's tiles off or on; the line's length on screen. With `switched`,
    // the tiles whose state changed are added to it.
    float ArtifactParts(Dir d, bool on, std::vector<Ptr<ShipPart>>* switched = nullptr);
    void SetUIFlight(bool) override;
    // The lines' tiles work again (when the artifact breaks off); the tiles that were off
    // and are on again, so that a break taken back can switch exactly those off.
    std::vector<Ptr<ShipPart>> DisableArtifact();
    // The lines an artifact of the type ("artifactI" or "artifactX", as it reads) and turn
    // switches off; none for another type.
    static std::vector<Dir> LinesOf(ShipPartType const* type, int32_t rotation);
    // The grid indices of the plan from the cell's neighbour in the direction to the grid's
    // edge, the plan's holes included.
    static std::vector<int32_t> LineFrom(const ShipPlan& plan, int32_t cellIndex, Dir d);

private:
    // The lines of the artifact's kind and turn.
    std::vector<Dir> lines() const;
};

class ShipPartBoardgame : public ShipPart {
public:
    using ShipPart::ShipPart;

    Kiln::String imageName;
};

}  // namespace KQ

#endif
