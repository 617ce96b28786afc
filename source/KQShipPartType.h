// Tile types and their catalogue. Every tile has a type: its pictures, its colour, the rules
// that constrain where it may be placed and the token slots it carries. The catalogue is
// read once from "parts/types.yaml"; game rules ask a tile's kind by comparing its type
// object with the catalogue's named types, never by name.
#ifndef KQ_SHIP_PART_TYPE_H
#define KQ_SHIP_PART_TYPE_H

#include "KQShipBuildRules.h"
#include "KQTokens.h"

#include "Kiln/KilnRefBank.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnSoftLink.h"
#include "Kiln/KilnString.h"

#include "IwColour.h"

#include <cstdint>
#include <set>
#include <vector>

namespace Kiln {
class Config;
}

namespace KQ {

class ShipPartType : public Kiln::RefCount, public Kiln::RemoveSoftLinks {
public:
    // One token slot of a type: what it holds, and where it lies on the tile, in fractions
    // of the tile's width and height.
    class Slot : public Kiln::RefCount {
    public:
        enum Type : int32_t {
            Battery = 2,
            Human = 3,
            Alien = 4,
            Cargo = 5,
            CargoSpec = 6,
        };
        ~Slot() override = default;

        Type type = Human;
        float position[2] = {0.0f, 0.0f};
        float size[2] = {0.0f, 0.0f};
        // Placed on the ship cell under the tile, so it does not turn with the tile.
        bool attachToSlot = false;
    };

    ShipPartType();
    // A null name gives the empty name; a null image gives the name followed by ".png".
    ShipPartType(char const* name, char const* image, bool connectorsOver);
    ShipPartType(const ShipPartType&) = delete;
    ~ShipPartType() override;

    // Reads one catalogue record; keys it does not know are ignored.
    ShipPartType& operator=(const Kiln::Config& record);
    ShipPartType& operator=(const ShipPartType&) = delete;

    // The activated look at the index; empty when there is none at that index.
    Kiln::String getActiveImage(int32_t index) const;
    // False only for the starting tile.
    bool isDiscardable() const;

    bool IsCabinType() const;
    bool IsCargoType() const;
    bool IsShieldType() const;
    bool IsPipeType() const;
    bool IsBatteryType() const;
    bool IsGunType() const;
    bool IsEngineType() const;
    bool IsRadioactiveType() const;
    bool IsExplosiveType() const;
    bool IsFragileType() const;
    bool IsIngotType() const;
    bool IsArtifactType() const;
    bool IsIndestructibleType() const;
    bool IsPlatingType() const;
    bool IsAlienType() const;
    bool IsSolarType() const;
    bool IsEnergyPowered() const;
    bool IsPowerable() const;

    // The token kinds that may power a tile of this type, in order.
    std::vector<Token::TokenType> GetAcceptedTokens(UseState state) const;

    Kiln::String name;
    Kiln::String image;
    std::vector<Kiln::String> activeImages;
    Kiln::String flightImage;
    // What the tile's number badge reads ("3" for a battery of three), empty for none.
    Kiln::String badge;
    bool connectorsOver = false;
    CIwColour color{255, 255, 255, 255};
    std::vector<Ptr<Slot>> slots;
    bool basicRule = false;
    bool freeFrontRule = false;
    bool freeRightRule = false;
    bool freeBackRule = false;
    bool singleOrientation = false;
    std::set<ShipBuildRuleType> buildRules{StandardRuleType, ConnectorRuleType};
    // Dense index among the live types; the heap's per-type counters use it.
    int32_t typeIndex;

    // Live types.
    static int32_t _typesCntr;
};

// The catalogue: the types by name, and links to the types the game rules name.
class ShipPartTypeManager : public Kiln::RefBank<Kiln::String, ShipPartType>,
                            public Kiln::Singleton<ShipPartTypeManager> {
public:
    // The named types, in link order.
    enum Named : int32_t {
        Gun,
        GunDouble,
        Engine,
        EngineDouble,
        Nothing,
        AlienEngine,
        AlienGun,
        Battery2,
        Battery3,
        Shield,
        Cabin,
        Cargo2,
        Cargo3,
        CargoSpec1,
        CargoSpec2,
        Booze,
        BoozeBroken,
        Ingot,
        Radioactive,
        Explosive,
        PlatingL,
        PlatingU,
        CargoSpec1Cargo2,
        Cargo2Battery2,
        CargoSpec1Battery2,
        GunEngine,
        GunBidirect,
        CabinVIP,
        Solar,
        ArtifactI,
        ArtifactX,
        Catapult,
        AlienSpec,
        AlienSpecGun,
        AlienSpecEngine,
        Boardgame,
        NamedCount
    };
    // The starting cabins, one per player position 1 to 5.
    static constexpr int kBasicCabins = 5;

    ShipPartTypeManager() = default;
    ~ShipPartTypeManager() override;

    // The instance (Get()) beside the lookup by name.
    using Kiln::Singleton<ShipPartTypeManager>::Get;

    // Empties the catalogue and reads it from the file. A file that cannot be read leaves it
    // empty; a file without a type the rules name gets an empty stand-in for it. Either
    // leaves a trace line, and IsComplete false.
    void LoadAllFromFile(char const* path);
    // The type of the name; one is made (and filed) when the catalogue has none.
    Ptr<ShipPartType> Get(Kiln::String const& name);
    // Binds the named links (making stand-ins for names the catalogue lacks) and the
    // starting-cabin links (only to types the catalogue has).
    void SetConstants();

    // The named type, or null.
    ShipPartType* GetNamed(Named which) const { return links[which].Get(); }
    // The named type of the running catalogue, or null when there is none.
    static ShipPartType* GetNamedIfAny(Named which);
    static char const* GetNamedName(Named which);
    // True when the type is one of the starting cabins "basic1" to "basic5".
    bool IsBasicCabin(const ShipPartType* type) const;
    // The last load read every named type and every starting cabin from the file: a game
    // can be played on it.
    bool IsComplete() const { return complete; }

private:
    Kiln::SoftLinkPtr<ShipPartType> links[NamedCount];
    Kiln::SoftLinkPtr<ShipPartType> basicCabins[kBasicCabins];
    bool complete = false;
};

}  // namespace KQ

#endif
