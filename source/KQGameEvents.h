// The game's 35 event types: their ids, their one registration, the data version of the
// extended flight payloads, and the transfers every event body is made of. Game fields
// travel as bare values (no section names); lists, maps and sets use the engine's
// container forms, whose counts are checked in both directions.
#ifndef KQ_GAME_EVENTS_H
#define KQ_GAME_EVENTS_H

#include "Kiln/KilnBaseEvent.h"
#include "Kiln/KilnPlayerID.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <cstdint>
#include <map>

namespace KQ {

// Every game event carries it as its message service type.
inline constexpr char kGameEventServiceType[] = "ZUDeze";

// The service type as a string, copied in place without measuring the text: every event
// made while a log loads sets it.
inline Kiln::String GameEventServiceType()
{
    return Kiln::String(kGameEventServiceType, int(sizeof kGameEventServiceType) - 1);
}

enum : Kiln::EventType {
    EVENT_PLAYER_READY_TO_GO = 400001,
    EVENT_SWITCH_TO_FLIGHT = 400002,
    EVENT_SWITCH_TO_BUILD = 400003,
    EVENT_PAP_CONFIRM_MY_TURN = 400004,
    EVENT_SHIP_CHOSEN = 400005,
    EVENT_END_TURN = 400006,
    EVENT_ALTER_EGO_COPY_PART = 400007,
    EVENT_PICK_PART = 400008,
    EVENT_DROP_PART_ON_HEAP = 400009,
    EVENT_DROP_PART_ON_SHIP = 400010,
    EVENT_DROP_PART_ASIDE = 400011,
    EVENT_FLIP_PART = 400012,
    EVENT_TAKE_ADVENTURE_CARD_PILE = 400013,
    EVENT_DROP_ADVENTURE_CARD_PILE = 400014,
    EVENT_PICK_ORDINAL_TOKEN = 400015,
    EVENT_DROP_ORDINAL_TOKEN_ON_PILE = 400016,
    EVENT_DROP_ORDINAL_TOKEN_ON_SLOT = 400017,
    EVENT_TIME_LEFT_NOTIFICATION = 400018,
    EVENT_DROP_PART_ON_BELT = 400019,
    EVENT_FLIGHT_REVEAL_NEXT_CARD = 400020,
    EVENT_FLIGHT_ACCEPT = 400021,
    EVENT_FLIGHT_REJECT = 400022,
    EVENT_FLIGHT_LOST_TOKENS = 400023,
    EVENT_FLIGHT_ALIENS_PLACED = 400024,
    EVENT_FLIGHT_LOST_PARTS = 400025,
    EVENT_FLIGHT_TILES_POWERED = 400026,
    EVENT_FLIGHT_CARGO = 400027,
    EVENT_FLIGHT_CHOICE_PICKED = 400028,
    EVENT_FLIGHT_PROJECTILE_SYNC = 400029,
    EVENT_HELP_SCRIPT = 400030,
    EVENT_CONTINUE_QUICK_DUEL = 400031,
    EVENT_ADD_SLOT_TO_PLAN = 400032,
    EVENT_FLIGHT_LOADING_TOKENS = 400033,
    EVENT_FLIGHT_SPACE_BILLIARD_CHOICE_PICKED = 400034,
    EVENT_BLACKHOLE = 400035,
};

// 200: from this data version on, lost tokens, powered tiles and alien placements (and so
// black-hole escapes) carry their extended payloads.
int32_t GetVersionFirstExtension();

namespace KQGEvent {
const int kEventTypeCount = EVENT_BLACKHOLE - EVENT_PLAYER_READY_TO_GO + 1;
// Registers the 35 types with the event factory for application 1, once per process, in
// the order logs have always been read with; true when every type is this game's. The game
// calls it when it starts, and so does any tool that reads events without a game.
bool RegisterAllEvents();
}  // namespace KQGEvent

// The transfers event bodies are made of; each returns the first failure.
namespace EventBody {

template <class T>
KILN_INLINE Kiln::SerializationResult Value(Kiln::Serializer& s, T& value)
{
    return s.Transfer(value);
}

inline Kiln::SerializationResult Value(Kiln::Serializer& s, Kiln::PlayerID& player)
{
    return player.Serialize(s);
}

// A list of values or of objects with a Serialize: the "size" and "items" form.
template <class C>
Kiln::SerializationResult List(Kiln::Serializer& s, C& list)
{
    return Kiln::SerializableSTLContainerReserve::Serialize(list, s);
}

// A map or a set with int32 keys: the count, then the entries by ascending key.
template <class C>
Kiln::SerializationResult Sorted(Kiln::Serializer& s, C& container)
{
    return Kiln::Serializable<C>::Serialize(container, s);
}

// A map whose values need their own transfer: the count, then key and value by ascending
// key; reading empties the map first, and a key read twice keeps the later value.
template <class V, class F>
Kiln::SerializationResult MapOf(Kiln::Serializer& s, std::map<int32_t, V>& map, F&& value)
{
    int32_t count = static_cast<int32_t>(map.size());
    if (s.writing && map.size() > static_cast<std::size_t>(Kiln::kMaxSerializedSize))
        return Kiln::SERIALIZATION_OUT_OF_RANGE;
    if (Kiln::SerializationResult r = Kiln::detail::TransferCount(count, s))
        return r;
    if (s.writing) {
        for (auto& entry : map) {
            int32_t key = entry.first;
            if (Kiln::SerializationResult r = Value(s, key))
                return r;
            if (Kiln::SerializationResult r = value(entry.second))
                return r;
        }
        return Kiln::SERIALIZATION_OK;
    }
    map.clear();
    for (int32_t i = 0; i < count; ++i) {
        int32_t key = 0;
        V entry{};
        if (Kiln::SerializationResult r = Value(s, key))
            return r;
        if (Kiln::SerializationResult r = value(entry))
            return r;
        map.insert_or_assign(key, std::move(entry));
    }
    return Kiln::SERIALIZATION_OK;
}

}  // namespace EventBody

}  // namespace KQ

#endif
