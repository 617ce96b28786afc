// The small types of a mission description: how the ships are built, what a flight allows,
// and the objectives a challenge mission must meet to count as won.
#ifndef KQ_MISSION_DESCRIPTION_TYPES_H
#define KQ_MISSION_DESCRIPTION_TYPES_H

#include "KQShipPlan.h"

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/Serialization/KilnSerializationResult.h"

#include <cstdint>
#include <map>
#include <type_traits>
#include <vector>

namespace Kiln {
class Config;
class Serializer;
}  // namespace Kiln

namespace KQ {
namespace MissionDescriptionTypes {

enum GameType : int32_t {
    RealTime = 0,
    TurnBased = 1,
};

enum FlightOption : int32_t {
    noGivingUp = 0,
    fullControl = 1,
    autopilot = 2,
};

// The three flights of a game: I, II and III.
using Flight = int32_t;

// Flights 1 to 3 match ship classes I to III; class IIIA and everything else match none.
bool IsEqual(Flight flight, ShipPlan::Type type);

class WinCondition : public Kiln::RefCount {
public:
    enum Type : int32_t {
        DidntGiveUp = 0,
        DeliverCargoWorthOf = 1,
        EscortBrownAlien = 2,
        EscortPurpleAlien = 3,
        EscortCyanAlien = 4,
        LooseLeastComponents = 5,
        LooseNoComponent = 6,
        DeliverExplosiveTiles = 7,
        DeliverFragileTiles = 8,
        DeliverIngotWeight = 9,
        DeliverRadioactiveTiles = 10,
        DropRadioactiveTilesIntoBlackHole = 11,
        AllEnemiesAreDefeated = 12,
        DeliverSingleArtifact = 13,
        DeliverDoubleArtifact = 14,
        EscortVIPs = 15,
        EscortVIPBandMembers = 16,
        RescueCrewMembers = 17,
        ScoreDidntLose = 18,
        ScoreWinner = 19,
        ScoreWinnerByXCredits = 20,
        BeTheFirstInTheFinishLine = 21,
        TypesCount = 22,
    };

    explicit WinCondition(Type type) : type(type) {}
    ~WinCondition() override = default;

    // The picture and the text the objectives window and the pause menu show.
    virtual Kiln::String GetImageFile() const = 0;
    virtual Kiln::String GetLocalizedText() const = 0;
    // Writes the type; reads nothing, as the list has read it to make the condition.
    virtual Kiln::SerializationResult Serialize(Kiln::Serializer& s);

    // The key of the condition in a mission definition ("scoreWinner"); also its text key
    // behind "objective_".
    static const char* GetKey(Type type);
    // The condition carries a number.
    static constexpr bool HasValue(Type type)
    {
        switch (type) {
        case DeliverCargoWorthOf:
        case DeliverExplosiveTiles:
        case DeliverFragileTiles:
        case DeliverIngotWeight:
        case DeliverRadioactiveTiles:
        case DropRadioactiveTilesIntoBlackHole:
        case EscortVIPs:
        case EscortVIPBandMembers:
        case RescueCrewMembers:
        case ScoreWinnerByXCredits:
            return true;
        default:
            return false;
        }
    }
    static const char* GetImageFile(Type type);
    // The text of the condition's key in "voidrelicsStrings", with the number for the kinds
    // that carry one; the key itself while the table is missing.
    static Kiln::String GetLocalizedText(Type type, int value);

    Type type;
};

class WinConditionWithIntValue : public WinCondition {
public:
    using WinCondition::WinCondition;
    // Writes type and value; reads the value.
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override;

    int32_t value = 0;
};

// Every kind is its own class: the number kinds on the valued base, the flags on the plain one.
template <WinCondition::Type T>
class WinConditionOfType
    : public std::conditional_t<WinCondition::HasValue(T), WinConditionWithIntValue, WinCondition> {
public:
    using Base = std::conditional_t<WinCondition::HasValue(T), WinConditionWithIntValue, WinCondition>;
    WinConditionOfType() : Base(T) {}
    Kiln::String GetImageFile() const override;
    Kiln::String GetLocalizedText() const override;
};

using WinConditionDidntGiveUp = WinConditionOfType<WinCondition::DidntGiveUp>;
using WinConditionDeliverCargoWorthOf = WinConditionOfType<WinCondition::DeliverCargoWorthOf>;
using WinConditionEscortBrownAlien = WinConditionOfType<WinCondition::EscortBrownAlien>;
using WinConditionEscortPurpleAlien = WinConditionOfType<WinCondition::EscortPurpleAlien>;
using WinConditionEscortCyanAlien = WinConditionOfType<WinCondition::EscortCyanAlien>;
using WinConditionLooseLeastComponents = WinConditionOfType<WinCondition::LooseLeastComponents>;
using WinConditionLooseNoComponent = WinConditionOfType<WinCondition::LooseNoComponent>;
using WinConditionDeliverExplosiveTiles = WinConditionOfType<WinCondition::DeliverExplosiveTiles>;
using WinConditionDeliverFragileTiles = WinConditionOfType<WinCondition::DeliverFragileTiles>;
using WinConditionDeliverIngotWeight = WinConditionOfType<WinCondition::DeliverIngotWeight>;
using WinConditionDeliverRadioactiveTiles = WinConditionOfType<WinCondition::DeliverRadioactiveTiles>;
using WinConditionDropRadioactiveTilesIntoBlackHole =
    WinConditionOfType<WinCondition::DropRadioactiveTilesIntoBlackHole>;
using WinConditionAllEnemiesAreDefeated = WinConditionOfType<WinCondition::AllEnemiesAreDefeated>;
using WinConditionDeliverSingleArtifact = WinConditionOfType<WinCondition::DeliverSingleArtifact>;
using WinConditionDeliverDoubleArtifact = WinConditionOfType<WinCondition::DeliverDoubleArtifact>;
using WinConditionEscortVIPs = WinConditionOfType<WinCondition::EscortVIPs>;
using WinConditionEscortVIPBandMembers = WinConditionOfType<WinCondition::EscortVIPBandMembers>;
using WinConditionRescueCrewMembers = WinConditionOfType<WinCondition::RescueCrewMembers>;
using WinConditionScoreDidntLose = WinConditionOfType<WinCondition::ScoreDidntLose>;
using WinConditionScoreWinner = WinConditionOfType<WinCondition::ScoreWinner>;
using WinConditionScoreWinnerByXCredits = WinConditionOfType<WinCondition::ScoreWinnerByXCredits>;
using WinConditionBeTheFirstInTheFinishLine = WinConditionOfType<WinCondition::BeTheFirstInTheFinishLine>;

// A new condition of the kind, value 0; null for a type outside 0 to 21.
Ptr<WinCondition> CreateWinCondition(WinCondition::Type type);

class WinConditions {
public:
    virtual ~WinConditions() = default;

    void AddWinCondition(WinCondition::Type type);
    void AddWinCondition(WinCondition::Type type, int value);
    // A definition's "winCondition" mapping: flags that are true and numbers that are present.
    void AddWinCondition(const Kiln::Config& winCondition);
    void RemoveCondition(WinCondition::Type type);
    WinCondition* GetWinCondition(WinCondition::Type type) const;
    WinConditionWithIntValue* GetWinConditionWithValue(WinCondition::Type type) const;
    // Ascending by type: the order the objectives are listed in.
    std::vector<WinCondition*> GetConditions() const;
    // The count, then each condition's type and, for the kinds with a number, its value.
    // Reading adds to what is there. A type this game does not know fails the read: its
    // value could not be told from the next entry's type.
    virtual Kiln::SerializationResult Serialize(Kiln::Serializer& s);

    // Copies share the condition objects.
    std::map<WinCondition::Type, Ptr<WinCondition>> conditions;
};

}  // namespace MissionDescriptionTypes
}  // namespace KQ

#endif
