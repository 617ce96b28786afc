/*
 * Defines flight events as records that can be written, read back, compared and handed to the game
 * session. The Serialize methods transfer their fields in the same order both ways, so that order
 * is the record's layout, and they stop at the first failure. Three events, for lost tokens,
 * placed aliens and powered tiles, keep an old and an extended form side by side; the serializer's
 * version picks the one to transfer, and writing is refused when the other one holds data.
 */
#include "KQFlightEvents.h"

#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQTokens.h"

#include "TEV/TEVComponent.h"

#include "IwDebug.h"

#include <algorithm>

namespace KQ {

namespace {

// A form that cannot keep what the event holds: refused, so no record loses it unseen.
Kiln::SerializationResult refuseFlightForm(Kiln::EventType type, int32_t version, const char* what)
{
    S3E_TRACE("EVENTS", "Event %d not written at data version %d: %s", (int)type, (int)version, what);
    return Kiln::SERIALIZATION_OUT_OF_RANGE;
}

// Both directions choose by the serializer's version, so a record has to be read with the form it
// was written in.
bool extendedForm(Kiln::Serializer const& s)
{
    return s.version >= GetVersionFirstExtension();
}

}  // namespace

BaseFlightEvent::BaseFlightEvent(Kiln::EventType type) : TEV::BaseGameEvent(Kiln::TEVApp_1, type)
{
    messageServiceType = GameEventServiceType();
}

// A session of another class fails the cast, and the event then has no effect.
void BaseFlightEvent::Receive(Kiln::GameSession* session)
{
    if (auto* game = dynamic_cast<GameSession*>(session))
        game->ReceiveFlightEvent(Ptr<BaseFlightEvent>(this));
}

Kiln::SerializationResult BaseFlightEvent::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = TEV::BaseGameEvent::Serialize(s))
        return r;
    return EventBody::Value(s, actingPlayer);
}

// The derived comparisons build on this one; an event of another class fails the cast and counts
// as unequal.
bool BaseFlightEvent::IsEqual(Kiln::BaseEvent* other)
{
    auto const* o = dynamic_cast<BaseFlightEvent const*>(other);
    return TEV::BaseGameEvent::IsEqual(other) && o && o->actingPlayer == actingPlayer;
}

// Looks the player up from the stored id at each call; gives null without a session or when the id
// leads to no Player.
Player* BaseFlightEvent::GetKQPLayer() const
{
    GameSession* session = GetZUDezeSession();
    return session ? dynamic_cast<Player*>(session->GetPlayerByID(actingPlayer).Get()) : nullptr;
}

EventFlightSpaceBilliardChoicePicked::EventFlightSpaceBilliardChoicePicked()
{
    eventType = EVENT_FLIGHT_SPACE_BILLIARD_CHOICE_PICKED;
}

Kiln::SerializationResult EventFlightSpaceBilliardChoicePicked::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = SerializeWithValue(s, row))
        return r;
    return EventBody::Value(s, target);
}

bool EventFlightSpaceBilliardChoicePicked::IsEqual(Kiln::BaseEvent* other)
{
    auto const* o = dynamic_cast<EventFlightSpaceBilliardChoicePicked const*>(other);
    return BaseFlightEvent::IsEqual(other) && o && o->row == row && o->target == target;
}

Kiln::SerializationResult EventFlightCargo::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = BaseFlightEvent::Serialize(s))
        return r;
    return EventBody::Sorted(s, cargo);
}

bool EventFlightCargo::IsEqual(Kiln::BaseEvent* other)
{
    auto const* o = dynamic_cast<EventFlightCargo const*>(other);
    return BaseFlightEvent::IsEqual(other) && o && o->cargo == cargo;
}

// Each character is one digit, the numeric value of a cargo type: "12" gives types 1 and 2 if both
// lie between Blue and Red. The result is built aside, so a bad character leaves colours
// untouched, while an empty text succeeds and empties it.
bool EventFlightCargo::ReadHold(Kiln::String const& text, std::vector<TokenCargo::CargoType>& colours)
{
    std::vector<TokenCargo::CargoType> read;
    for (int i = 0; i < text.length(); ++i) {
        const char c = text.c_str()[i];
        if (c < '0' + TokenCargo::Blue || c > '0' + TokenCargo::Red)
            return false;
        read.push_back(TokenCargo::CargoType(c - '0'));
    }
    colours = std::move(read);
    return true;
}

Kiln::SerializationResult EventFlightLoadingTokens::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = BaseFlightEvent::Serialize(s))
        return r;
    return EventBody::MapOf(s, tokens, [&s](std::vector<TokenType>& list) { return EventBody::List(s, list); });
}

bool EventFlightLoadingTokens::IsEqual(Kiln::BaseEvent* other)
{
    auto const* o = dynamic_cast<EventFlightLoadingTokens const*>(other);
    return BaseFlightEvent::IsEqual(other) && o && IsEventFlightCargoEqual(*o);
}

// The null test comes before the map access, which would otherwise add an empty list for the slot
// and make this event differ from one without it.
void EventFlightLoadingTokens::AddToken(int32_t slotIndex, Token* token)
{
    if (token)
        tokens[slotIndex].push_back(TokenType(token));
}

bool EventFlightLoadingTokens::IsEventFlightCargoEqual(EventFlightLoadingTokens const& other) const
{
    return other.tokens == tokens;
}

Kiln::SerializationResult SlotTokenType::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = EventBody::Value(s, slot))
        return r;
    return type.Serialize(s);
}

EventFlightLostTokens::~EventFlightLostTokens() = default;

// Writing the extended form first turns the pending tokens into slots and types. The old form has
// no place for these, so it refuses pending tokens as well as converted ones. An event with
// nothing lost can be written in both forms.
Kiln::SerializationResult EventFlightLostTokens::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = BaseFlightEvent::Serialize(s))
        return r;
    if (extendedForm(s)) {
        if (s.writing) {
            if (!oldList.empty())
                return refuseFlightForm(eventType, s.version, "old lost-token tiles");
            ConvertTokensIntoSlotList();
        }
        return EventBody::List(s, newList);
    }
    if (s.writing && (!newList.empty() || !pending.empty()))
        return refuseFlightForm(eventType, s.version, "lost-token types");
    return EventBody::List(s, oldList);
}

bool EventFlightLostTokens::IsEqual(Kiln::BaseEvent* other)
{
    auto const* o = dynamic_cast<EventFlightLostTokens const*>(other);
    return BaseFlightEvent::IsEqual(other) && o && o->oldList == oldList && o->newList == newList;
}

// The token is held by pointer until conversion, and up to then RemoveToken can take it back.
void EventFlightLostTokens::AddToken(Token* token)
{
    if (token)
        pending.emplace_back(token);
}

// Works only on tokens not yet converted and takes out one entry per call; an unknown token
// changes nothing.
void EventFlightLostTokens::RemoveToken(Token* token)
{
    auto const it =
        std::find_if(pending.begin(), pending.end(), [token](Ptr<Token> const& p) { return p.Get() == token; });
    if (it != pending.end())
        pending.erase(it);
}

// The slot is read from the token now, not when it was added, so this has to run while the token
// still knows its slot. Clearing pending keeps a second call from adding the same tokens again.
void EventFlightLostTokens::ConvertTokensIntoSlotList()
{
    for (Ptr<Token> const& token : pending)
        newList.push_back(SlotTokenType{token->GetShipSlotIndex(), TokenType(token.Get())});
    pending.clear();
}

// More than a getter: after it RemoveToken can no longer take back a token added before.
std::vector<SlotTokenType> const& EventFlightLostTokens::GetSlotTokensList()
{
    ConvertTokensIntoSlotList();
    return newList;
}

Kiln::SerializationResult EventFlightAliensPlaced::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = BaseFlightEvent::Serialize(s))
        return r;
    if (extendedForm(s)) {
        if (s.writing && !oldPlacements.empty())
            return refuseFlightForm(eventType, s.version, "old alien placements");
        // The map is keyed by slot, and each placement transfers its crew type first and its
        // cyan-alien kind second.
        if (Kiln::SerializationResult r = EventBody::MapOf(s, newPlacements, [&s](AlienPlacement& placement) {
                if (Kiln::SerializationResult r = EventBody::Value(s, placement.first))
                    return r;
                return EventBody::Value(s, placement.second);
            }))
            return r;
        old = false;
        return Kiln::SERIALIZATION_OK;
    }
    if (s.writing && !newPlacements.empty())
        return refuseFlightForm(eventType, s.version, "alien placements with cyan-alien kinds");
    if (Kiln::SerializationResult r = EventBody::Sorted(s, oldPlacements))
        return r;
    old = true;
    return Kiln::SERIALIZATION_OK;
}

bool EventFlightAliensPlaced::IsEqual(Kiln::BaseEvent* other)
{
    auto const* o = dynamic_cast<EventFlightAliensPlaced const*>(other);
    return BaseFlightEvent::IsEqual(other) && o && IsEventFlightAliensPlacedEqual(*o);
}

void EventFlightAliensPlaced::PlaceAlien(int32_t slotIndex, int32_t crewType, int32_t blueAlienType)
{
    newPlacements[slotIndex] = AlienPlacement(crewType, blueAlienType);
}

// Humans are stored as the absence of an entry, so placing them takes an earlier alien back out,
// and a slot never touched looks the same.
void EventFlightAliensPlaced::PlaceHumans(int32_t slotIndex)
{
    newPlacements.erase(slotIndex);
}

bool EventFlightAliensPlaced::IsEventFlightAliensPlacedEqual(EventFlightAliensPlaced const& other) const
{
    return other.oldPlacements == oldPlacements && other.newPlacements == newPlacements;
}

Kiln::SerializationResult EventFlightTilesPowered::PowerInfo::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = EventBody::Value(s, sourceSlot))
        return r;
    if (Kiln::SerializationResult r = EventBody::Value(s, tokenKind))
        return r;
    return EventBody::Value(s, cargoColour);
}

// When writing, the check looks at the map that the chosen form would leave out; an event with no
// powered tiles passes in either form.
Kiln::SerializationResult EventFlightTilesPowered::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = BaseFlightEvent::Serialize(s))
        return r;
    if (extendedForm(s)) {
        if (s.writing && !oldPoweredTiles.empty())
            return refuseFlightForm(eventType, s.version, "old powered tiles");
        return EventBody::Sorted(s, poweredTiles);
    }
    if (s.writing && !poweredTiles.empty())
        return refuseFlightForm(eventType, s.version, "powering tokens other than batteries");
    old = true;
    return EventBody::Sorted(s, oldPoweredTiles);
}

bool EventFlightTilesPowered::IsEqual(Kiln::BaseEvent* other)
{
    auto const* o = dynamic_cast<EventFlightTilesPowered const*>(other);
    return BaseFlightEvent::IsEqual(other) && o && IsEventFlightTilesPoweredEqual(*o);
}

// The key is the tile that gets power and the value tells where it comes from, so powering the
// same tile again replaces the source. The colour is filled in for cargo tokens and is 0 for
// others.
void EventFlightTilesPowered::PowerPart(int32_t slotIndex, Token* token)
{
    if (!token)
        return;
    auto const* cargo = dynamic_cast<TokenCargo const*>(token);
    const int32_t colour = token->kind == Token::Cargo && cargo ? int32_t(cargo->cargoType) : 0;
    poweredTiles[slotIndex] = PowerInfo{token->GetShipSlotIndex(), int32_t(token->kind), colour};
}

void EventFlightTilesPowered::PowerPart(int32_t slotIndex, int32_t sourceSlot, Token::TokenType kind)
{
    poweredTiles[slotIndex] = PowerInfo{sourceSlot, int32_t(kind), 0};
}

void EventFlightTilesPowered::UnpowerPart(int32_t slotIndex)
{
    poweredTiles.erase(slotIndex);
}

bool EventFlightTilesPowered::IsEventFlightTilesPoweredEqual(EventFlightTilesPowered const& other) const
{
    return other.oldPoweredTiles == oldPoweredTiles && other.poweredTiles == poweredTiles;
}

Kiln::SerializationResult EventBlackhole::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = BaseFlightEvent::Serialize(s))
        return r;
    // Goes through the same serializer, and a failure inside it ends the record before
    // partsToLose.
    if (Kiln::SerializationResult r = enginePowering.Serialize(s))
        return r;
    return EventBody::Sorted(s, partsToLose);
}

Kiln::SerializationResult PartsLostEvent::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = TEV::BaseGameEvent::Serialize(s))
        return r;
    return EventBody::List(s, lostParts);
}

bool PartsLostEvent::IsEqual(Kiln::BaseEvent* other)
{
    auto const* o = dynamic_cast<PartsLostEvent const*>(other);
    return BaseFlightEvent::IsEqual(other) && o && o->lostParts == lostParts;
}

// Gives one entry per id, in the order of lostParts; without a session the entries are null, so
// positions still match the ids.
std::vector<Ptr<TEV::Component>> PartsLostEvent::GetSlotList() const
{
    GameSession* session = GetZUDezeSession();
    std::vector<Ptr<TEV::Component>> out;
    for (TEV::ComponentID id : lostParts)
        out.emplace_back(session ? session->GetComponent(id) : nullptr);
    return out;
}

}  // namespace KQ
