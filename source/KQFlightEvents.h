// The game events of the flight and of the end of a flight: every decision a player or a
// computer opponent makes there, each naming its acting player. They hand themselves to the
// game session's flight hook, which passes them to the flight scene's state.
//
// Lost tokens, powered tiles and alien placements have an old payload (data versions below
// 200) and an extended one. A record is written in the form of its serializer's version; an
// event holding what that form cannot keep is refused (2, with a trace line) rather than
// written without it.
#ifndef KQ_FLIGHT_EVENTS_H
#define KQ_FLIGHT_EVENTS_H

#include "KQGameEvents.h"
#include "KQTokens.h"

#include "TEV/TEVComponentID.h"
#include "TEV/TEVFrameworkEvents.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace KQ {

class Player;
class Token;

class BaseFlightEvent : public TEV::BaseGameEvent {
public:
    explicit BaseFlightEvent(Kiln::EventType type);

    // To the session's flight hook; nothing without a session.
    void Receive(Kiln::GameSession* session) override;
    // The head, then the acting player.
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override;
    bool IsEqual(Kiln::BaseEvent* other) override;

    // The running session's player of the acting player's id, or null.
    Player* GetKQPLayer() const;

    Kiln::PlayerID actingPlayer;

protected:
    // The head, the acting player and one value: the small decisions' body.
    template <class T>
    Kiln::SerializationResult SerializeWithValue(Kiln::Serializer& s, T& value)
    {
        if (Kiln::SerializationResult r = BaseFlightEvent::Serialize(s))
            return r;
        return EventBody::Value(s, value);
    }
    template <class E, class T>
    bool IsEqualWithValue(Kiln::BaseEvent* other, T E::*field)
    {
        auto const* o = dynamic_cast<E const*>(other);
        return BaseFlightEvent::IsEqual(other) && o && o->*field == static_cast<E const*>(this)->*field;
    }
};

// Registered so that a log or a peer may carry it; it changes nothing.
class EventSwitchToBuild : public BaseFlightEvent {
public:
    EventSwitchToBuild() : BaseFlightEvent(EVENT_SWITCH_TO_BUILD) {}
    void Receive(Kiln::GameSession*) override {}
    static bool _registeredInEventFactory;
};

class EventFlightAccept : public BaseFlightEvent {
public:
    EventFlightAccept() : BaseFlightEvent(EVENT_FLIGHT_ACCEPT) {}
    static bool _registeredInEventFactory;
};

class EventFlightReject : public BaseFlightEvent {
public:
    EventFlightReject() : BaseFlightEvent(EVENT_FLIGHT_REJECT) {}
    static bool _registeredInEventFactory;
};

// false: the next card is revealed; true: the player gives the flight up.
class EventFlightRevealNextCard : public BaseFlightEvent {
public:
    EventFlightRevealNextCard() : BaseFlightEvent(EVENT_FLIGHT_REVEAL_NEXT_CARD) {}
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override { return SerializeWithValue(s, giveUp); }
    bool IsEqual(Kiln::BaseEvent* other) override
    {
        return IsEqualWithValue(other, &EventFlightRevealNextCard::giveUp);
    }
    static bool _registeredInEventFactory;

    bool giveUp = false;
};

// The option picked by index (a planet, a junkyard row).
class EventFlightChoicePicked : public BaseFlightEvent {
public:
    EventFlightChoicePicked() : BaseFlightEvent(EVENT_FLIGHT_CHOICE_PICKED) {}
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override { return SerializeWithValue(s, choice); }
    bool IsEqual(Kiln::BaseEvent* other) override { return IsEqualWithValue(other, &EventFlightChoicePicked::choice); }
    static bool _registeredInEventFactory;

    int32_t choice = -1;
};

// A space-billiard row and the id of the player it is aimed at; its body has no choice.
class EventFlightSpaceBilliardChoicePicked : public EventFlightChoicePicked {
public:
    EventFlightSpaceBilliardChoicePicked();
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override;
    bool IsEqual(Kiln::BaseEvent* other) override;
    static bool _registeredInEventFactory;

    int32_t row = -1;
    int32_t target = -1;
};

// The piece of a broken ship that the player keeps.
class EventFlightLostParts : public BaseFlightEvent {
public:
    EventFlightLostParts() : BaseFlightEvent(EVENT_FLIGHT_LOST_PARTS) {}
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override { return SerializeWithValue(s, piece); }
    bool IsEqual(Kiln::BaseEvent* other) override { return IsEqualWithValue(other, &EventFlightLostParts::piece); }
    static bool _registeredInEventFactory;

    int32_t piece = -1;
};

// The synchronisation point a player has reached.
class EventFlightProjectileSync : public BaseFlightEvent {
public:
    EventFlightProjectileSync() : BaseFlightEvent(EVENT_FLIGHT_PROJECTILE_SYNC) {}
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override { return SerializeWithValue(s, syncNumber); }
    bool IsEqual(Kiln::BaseEvent* other) override
    {
        return IsEqualWithValue(other, &EventFlightProjectileSync::syncNumber);
    }
    static bool _registeredInEventFactory;

    int32_t syncNumber = -1;
};

// Whether the player goes on with the next round of a quick duel.
class EventContinueQuickDuel : public BaseFlightEvent {
public:
    EventContinueQuickDuel() : BaseFlightEvent(EVENT_CONTINUE_QUICK_DUEL) {}
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override { return SerializeWithValue(s, continueDuel); }
    bool IsEqual(Kiln::BaseEvent* other) override
    {
        return IsEqualWithValue(other, &EventContinueQuickDuel::continueDuel);
    }
    static bool _registeredInEventFactory;

    bool continueDuel = false;
};

// Every cargo tile's hold as text: one digit per token, its cargo colour (1 blue to 4 red),
// in the tile's token order; empty for an empty hold.
class EventFlightCargo : public BaseFlightEvent {
public:
    EventFlightCargo() : BaseFlightEvent(EVENT_FLIGHT_CARGO) {}
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override;
    bool IsEqual(Kiln::BaseEvent* other) override;
    static bool _registeredInEventFactory;

    // The colours of a hold's text, in order; false (and nothing) when a character is not a
    // digit 1 to 4, which no hold can carry.
    static bool ReadHold(Kiln::String const& text, std::vector<TokenCargo::CargoType>& colours);

    std::map<int32_t, Kiln::String> cargo;
};

// The types of the tokens loaded onto each tile, in loading order.
class EventFlightLoadingTokens : public BaseFlightEvent {
public:
    EventFlightLoadingTokens() : BaseFlightEvent(EVENT_FLIGHT_LOADING_TOKENS) {}
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override;
    bool IsEqual(Kiln::BaseEvent* other) override;
    static bool _registeredInEventFactory;

    // Appends the token's type to the slot's list; nothing for null.
    void AddToken(int32_t slotIndex, Token* token);
    bool IsEventFlightCargoEqual(EventFlightLoadingTokens const& other) const;

    std::map<int32_t, std::vector<TokenType>> tokens;
};

// A tile and the exact type of the token taken from it.
struct SlotTokenType {
    int32_t slot = -1;
    TokenType type;
    Kiln::SerializationResult Serialize(Kiln::Serializer& s);
    bool operator==(SlotTokenType const& other) const { return slot == other.slot && type == other.type; }
};

// The tokens a player gives up. Old form: one tile per token, the kind being the losing
// state's; extended form: the tile and the token's type.
class EventFlightLostTokens : public BaseFlightEvent {
public:
    EventFlightLostTokens() : BaseFlightEvent(EVENT_FLIGHT_LOST_TOKENS) {}
    ~EventFlightLostTokens() override;
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override;
    bool IsEqual(Kiln::BaseEvent* other) override;
    static bool _registeredInEventFactory;

    void AddToken(Token* token);
    void RemoveToken(Token* token);
    // The pending tokens join the extended list in the order they were added.
    void ConvertTokensIntoSlotList();
    std::vector<SlotTokenType> const& GetSlotTokensList();

    std::vector<int32_t> oldList;
    std::vector<SlotTokenType> newList;
    std::vector<Ptr<Token>> pending;
};

// Crew kind and cyan-alien kind of a cabin's new alien.
using AlienPlacement = std::pair<int32_t, int32_t>;

class EventFlightAliensPlaced : public BaseFlightEvent {
public:
    EventFlightAliensPlaced() : BaseFlightEvent(EVENT_FLIGHT_ALIENS_PLACED) {}
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override;
    bool IsEqual(Kiln::BaseEvent* other) override;
    static bool _registeredInEventFactory;

    void PlaceAlien(int32_t slotIndex, int32_t crewType, int32_t blueAlienType);
    // The cabin keeps its humans.
    void PlaceHumans(int32_t slotIndex);
    std::map<int32_t, AlienPlacement> const& GetNewPlacements() const { return newPlacements; }
    std::map<int32_t, int32_t> const& GetOldPlacements() const { return oldPlacements; }
    bool IsOld() const { return old; }
    bool IsEventFlightAliensPlacedEqual(EventFlightAliensPlaced const& other) const;

    std::map<int32_t, AlienPlacement> newPlacements;
    std::map<int32_t, int32_t> oldPlacements;
    bool old = false;
};

class EventFlightTilesPowered : public BaseFlightEvent {
public:
    // The token that powers a tile: where it lies, its kind and, for cargo, its colour.
    struct PowerInfo {
        int32_t sourceSlot = -1;
        int32_t tokenKind = Token::AnyToken;
        int32_t cargoColour = 0;
        Kiln::SerializationResult Serialize(Kiln::Serializer& s);
        bool operator==(PowerInfo const& o) const
        {
            return sourceSlot == o.sourceSlot && tokenKind == o.tokenKind && cargoColour == o.cargoColour;
        }
    };

    EventFlightTilesPowered() : BaseFlightEvent(EVENT_FLIGHT_TILES_POWERED) {}
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override;
    bool IsEqual(Kiln::BaseEvent* other) override;
    static bool _registeredInEventFactory;

    // Nothing for a null token.
    void PowerPart(int32_t slotIndex, Token* token);
    void PowerPart(int32_t slotIndex, int32_t sourceSlot, Token::TokenType kind);
    void UnpowerPart(int32_t slotIndex);
    // Read from an old log: each tile is powered by the first available battery of its
    // source tile.
    bool IsOld() const { return old && poweredTiles.empty(); }
    bool IsEventFlightTilesPoweredEqual(EventFlightTilesPowered const& other) const;

    bool old = false;
    std::map<int32_t, PowerInfo> poweredTiles;
    std::map<int32_t, int32_t> oldPoweredTiles;
};

// How a player escapes a black hole: the engines powered, and the tiles given up.
class EventBlackhole : public BaseFlightEvent {
public:
    EventBlackhole() : BaseFlightEvent(EVENT_BLACKHOLE) {}
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override;
    static bool _registeredInEventFactory;

    // A whole event of its own, head included, inside this one's body.
    EventFlightTilesPowered enginePowering;
    std::set<int32_t> partsToLose;
};

// The tiles a player loses, by component id; no type of its own and no acting player in
// its body.
class PartsLostEvent : public BaseFlightEvent {
public:
    explicit PartsLostEvent(Kiln::EventType type) : BaseFlightEvent(type) {}
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override;
    bool IsEqual(Kiln::BaseEvent* other) override;

    // One entry per id, resolved through the running session; null for an id of nothing.
    std::vector<Ptr<TEV::Component>> GetSlotList() const;

    std::vector<TEV::ComponentID> lostParts;
};

}  // namespace KQ

#endif
