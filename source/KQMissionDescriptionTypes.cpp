/*
 * Makes, lists, words and stores the objectives of a mission. A table indexed by type supplies
 * each kind's key and picture, and a type known only at run time becomes an object of its own
 * class through a list of types built at compile time. WinConditions fills its map through
 * CreateWinCondition, whether the request comes from code, a definition or a stream, so one type
 * has at most one entry. The range test isKnown stands before the table and the creation, so a bad
 * type never indexes past the rows.
 */
#include "KQMissionDescriptionTypes.h"

#include "TEV/TEVGame.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Serialization/KilnSerializer.h"

namespace KQ {
namespace MissionDescriptionTypes {

namespace {

// The row's position is the type's value, so a new kind needs its row at the same place as its
// enum entry: type 19 reads "scoreWinner".
struct WinConditionKind {
    const char* key;
    const char* image;
};

// By type, 0 to 21.
const WinConditionKind kWinConditionKinds[WinCondition::TypesCount] = {
    {"didntGiveUp", "achievements/images/finish_line.jpg"},
    {"deliverCargoWorthOf", "achievements/images/wide_assortments.jpg"},
    {"escortBrownAlien", "campaign/brown.png"},
    {"escortPurpleAlien", "campaign/purple.png"},
    {"escortCyanAlien", "campaign/cyan.png"},
    {"looseLeastComponents", "achievements/images/Not_even_scratch.jpg"},
    {"looseNoComponent", "achievements/images/Not_even_scratch.jpg"},
    {"deliverExplosiveTiles", "achievements/images/epic_fail.jpg"},
    {"deliverFragileTiles", "achievements/images/beverage_truck.jpg"},
    {"deliverIngotWeight", "achievements/images/heavy_metal.jpg"},
    {"deliverRadioactiveTiles", "achievements/images/radioactive_man.jpg"},
    {"dropRadioactiveTilesIntoBlackHole", "achievements/images/radioactive_man.jpg"},
    {"allEnemiesAreDefeated", "achievements/images/bounty_hunter.jpg"},
    {"deliverSingleArtifact", "achievements/images/Treasure_Hunter.jpg"},
    {"deliverDoubleArtifact", "achievements/images/Treasure_Hunter.jpg"},
    {"escortVIPs", "achievements/images/VIP_mission.jpg"},
    {"escortVIPBandMembers", "achievements/images/VIP_mission.jpg"},
    {"rescueCrewMembers", "achievements/images/chain_braker.jpg"},
    {"scoreDidntLose", "achievements/images/good_boy.jpg"},
    {"scoreWinner", "achievements/images/Double_Hattrick.jpg"},
    {"scoreWinnerByXCredits", "achievements/images/not_even_close.jpg"},
    {"beTheFirstInTheFinishLine", "achievements/images/adrenaline_adventures.jpg"},
};

// Takes a plain number, so a value from a stream can be tested before it is cast to the enum.
bool isKnown(int32_t type)
{
    return type >= 0 && type < WinCondition::TypesCount;
}

// The fold compares the type with each T in turn and builds an object for the one that matches;
// without a match the pointer stays null.
template <WinCondition::Type... T>
Ptr<WinCondition> createOfType(WinCondition::Type type, std::integer_sequence<WinCondition::Type, T...>)
{
    Ptr<WinCondition> made;
    ((type == T ? (made = new WinConditionOfType<T>, 0) : 0), ...);
    return made;
}

// The sequence counts in int32_t, so the indexes are cast to the enum before they become template
// arguments.
template <int32_t... I>
Ptr<WinCondition> createByIndex(WinCondition::Type type, std::integer_sequence<int32_t, I...>)
{
    return createOfType(type, std::integer_sequence<WinCondition::Type, WinCondition::Type(I)...>());
}

}  // namespace

// The range test keeps a ship type whose number lies outside 1 to 3 from matching a flight of the
// same number.
bool IsEqual(Flight flight, ShipPlan::Type type)
{
    return flight >= 1 && flight <= 3 && flight == static_cast<int32_t>(type);
}

const char* WinCondition::GetKey(Type type)
{
    return isKnown(type) ? kWinConditionKinds[type].key : "";
}

const char* WinCondition::GetImageFile(Type type)
{
    return isKnown(type) ? kWinConditionKinds[type].image : "";
}

Kiln::String WinCondition::GetLocalizedText(Type type, int value)
{
    Kiln::String const key = Kiln::String("objective_") + Kiln::String(GetKey(type));
    TEV::Game* game = TEV::GetTEVGame();
    Ptr<TEV::StringManager> const strings = game ? game->GetStringManager(Kiln::String("voidrelicsStrings")) : nullptr;
    if (!strings)
        return key;
    return HasValue(type) ? strings->Msg(key, value) : strings->Msg(key);
}

Kiln::SerializationResult WinCondition::Serialize(Kiln::Serializer& s)
{
    if (!s.writing)
        return Kiln::SERIALIZATION_OK;
    int32_t stored = type;
    return s.formatter->Transfer(stored, true);
}

// ScoreWinnerByXCredits with value 10 is written as 20, 10. On reading, the 20 has already been
// taken by WinConditions to choose the class, so just the 10 is left.
Kiln::SerializationResult WinConditionWithIntValue::Serialize(Kiln::Serializer& s)
{
    if (s.writing)
        if (Kiln::SerializationResult r = WinCondition::Serialize(s))
            return r;
    return s.formatter->Transfer(value, s.writing);
}

template <WinCondition::Type T>
Kiln::String WinConditionOfType<T>::GetImageFile() const
{
    return Kiln::String(WinCondition::GetImageFile(T));
}

template <WinCondition::Type T>
Kiln::String WinConditionOfType<T>::GetLocalizedText() const
{
    int value = 0;
    // Flag kinds have no value member, so this must be decided at compile time; "this->" is needed
    // because the base class depends on T.
    if constexpr (WinCondition::HasValue(T))
        value = this->value;
    return WinCondition::GetLocalizedText(T, value);
}

Ptr<WinCondition> CreateWinCondition(WinCondition::Type type)
{
    if (!isKnown(type))
        return nullptr;
    return createByIndex(type, std::make_integer_sequence<int32_t, WinCondition::TypesCount>());
}

// A condition of the same type already in the map is replaced by a fresh object, so a number set
// on the old one is lost.
void WinConditions::AddWinCondition(WinCondition::Type type)
{
    if (Ptr<WinCondition> made = CreateWinCondition(type))
        conditions[type] = made;
}

void WinConditions::AddWinCondition(WinCondition::Type type, int value)
{
    Ptr<WinCondition> made = CreateWinCondition(type);
    if (!made)
        return;
    // For a flag kind the cast gives null: the condition is still added and the number is dropped.
    if (auto* valued = dynamic_cast<WinConditionWithIntValue*>(made.Get()))
        valued->value = value;
    conditions[type] = made;
}

void WinConditions::AddWinCondition(const Kiln::Config& winCondition)
{
    for (int32_t i = 0; i < WinCondition::TypesCount; ++i) {
        auto const type = WinCondition::Type(i);
        const char* key = WinCondition::GetKey(type);
        if (!winCondition.HasKey(key))
            continue;
        // A number that is present counts even when it is 0. A flag that is false adds nothing,
        // but does not remove a condition added earlier.
        if (WinCondition::HasValue(type))
            AddWinCondition(type, winCondition[key].AsInt());
        else if (winCondition[key].AsBool())
            AddWinCondition(type);
    }
}

void WinConditions::RemoveCondition(WinCondition::Type type)
{
    conditions.erase(type);
}

WinCondition* WinConditions::GetWinCondition(WinCondition::Type type) const
{
    auto const found = conditions.find(type);
    return found == conditions.end() ? nullptr : found->second.Get();
}

// Null when the condition is absent and also when its kind carries no number.
WinConditionWithIntValue* WinConditions::GetWinConditionWithValue(WinCondition::Type type) const
{
    return dynamic_cast<WinConditionWithIntValue*>(GetWinCondition(type));
}

std::vector<WinCondition*> WinConditions::GetConditions() const
{
    std::vector<WinCondition*> listed;
    listed.reserve(conditions.size());
    for (auto const& entry : conditions)
        listed.push_back(entry.second.Get());
    return listed;
}

// DidntGiveUp and EscortVIPs with value 3 are written as 2, 0, 15, 3: the count, a bare type, then
// a type with its number.
Kiln::SerializationResult WinConditions::Serialize(Kiln::Serializer& s)
{
    int count = static_cast<int>(conditions.size());
    if (Kiln::SerializationResult r = Kiln::detail::TransferCount(count, s))
        return r;
    if (s.writing) {
        for (auto const& entry : conditions)
            if (Kiln::SerializationResult r = entry.second->Serialize(s))
                return r;
        return Kiln::SERIALIZATION_OK;
    }
    for (int i = 0; i < count; ++i) {
        int32_t type = 0;
        if (Kiln::SerializationResult r = s.formatter->Transfer(type, false))
            return r;
        Ptr<WinCondition> made = isKnown(type) ? CreateWinCondition(WinCondition::Type(type)) : nullptr;
        if (!made)
            return Kiln::SERIALIZATION_OUT_OF_RANGE;
        if (Kiln::SerializationResult r = made->Serialize(s))
            return r;
        // An entry is stored once it has read whole and replaces one of the same type. When a
        // later entry fails, those before it stay in the map.
        conditions[made->type] = made;
    }
    return Kiln::SERIALIZATION_OK;
}

}  // namespace MissionDescriptionTypes
}  // namespace KQ
