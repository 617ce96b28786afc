/*
 * Enters the game's event types in the Kiln event factory, so that an event can be created from
 * its type id, and keeps for each type a flag that says whether that worked. RegisterAllEvents is
 * the way in: its first call makes one pass over a table whose rows tie an event class's flag to a
 * registration function made for that class and to its id. The result of each row goes into the
 * class's flag, and the combined result is what RegisterAllEvents returns from then on. Until that
 * first call the flags are false.
 */
#include "KQGameEvents.h"

#include "KQBuildEvents.h"
#include "KQFlightEvents.h"

#include "Kiln/KilnBaseEventFactory.h"

namespace KQ {

int32_t GetVersionFirstExtension()
{
    // Stored data depends on this number. Raising it to 201, for example, would make data of
    // version 200 count as having the short payloads although it was written with the extended
    // ones.
    return 200;
}

namespace {

// The class is fixed at compile time and the id comes in at run time, so all instantiations share
// one signature and fit in one table column. Nothing ties the two together here: the caller must
// pass the id that belongs to Event.
template <class Event>
bool registerGameEvent(Kiln::EventType type)
{
    // The creator is handed over as a function and not called here. The application id stands both
    // in the key and in the creator's template arguments, and the two must stay the same.
    return Kiln::BaseEventFactory::GetInstance()->RegisterEvent(Kiln::TEVApp_1, type,
                                                                Kiln::CreateNewEvent<Kiln::TEVApp_1, Event>);
}

bool registerEveryGameEvent()
{
    // One row per event type. Its flag, function and id must all belong to the same event class,
    // since the compiler accepts any mixture of them.
    struct Entry {
        // Points at the class's static flag, so the result outlives this local table.
        bool* registered;
        bool (*add)(Kiln::EventType);
        Kiln::EventType type;
    };
    // The order the types have always been registered in.
    const Entry entries[] = {
        {&EventPlayerReadyToGo::_registeredInEventFactory, registerGameEvent<EventPlayerReadyToGo>,
         EVENT_PLAYER_READY_TO_GO},
        {&EventSwitchToFlight::_registeredInEventFactory, registerGameEvent<EventSwitchToFlight>,
         EVENT_SWITCH_TO_FLIGHT},
        {&EventSwitchToBuild::_registeredInEventFactory, registerGameEvent<EventSwitchToBuild>, EVENT_SWITCH_TO_BUILD},
        {&EventPaPConfirmMyTurn::_registeredInEventFactory, registerGameEvent<EventPaPConfirmMyTurn>,
         EVENT_PAP_CONFIRM_MY_TURN},
        {&EventShipChosen::_registeredInEventFactory, registerGameEvent<EventShipChosen>, EVENT_SHIP_CHOSEN},
        {&EventAddSlotToPlan::_registeredInEventFactory, registerGameEvent<EventAddSlotToPlan>, EVENT_ADD_SLOT_TO_PLAN},
        {&EventEndTurn::_registeredInEventFactory, registerGameEvent<EventEndTurn>, EVENT_END_TURN},
        {&EventAlterEgoCopyPart::_registeredInEventFactory, registerGameEvent<EventAlterEgoCopyPart>,
         EVENT_ALTER_EGO_COPY_PART},
        {&EventPickPart::_registeredInEventFactory, registerGameEvent<EventPickPart>, EVENT_PICK_PART},
        {&EventPickOrdinalToken::_registeredInEventFactory, registerGameEvent<EventPickOrdinalToken>,
         EVENT_PICK_ORDINAL_TOKEN},
        {&EventDropPartOnHeap::_registeredInEventFactory, registerGameEvent<EventDropPartOnHeap>,
         EVENT_DROP_PART_ON_HEAP},
        {&EventDropOrdinalTokenOnPile::_registeredInEventFactory, registerGameEvent<EventDropOrdinalTokenOnPile>,
         EVENT_DROP_ORDINAL_TOKEN_ON_PILE},
        {&EventDropOrdinalTokenOnSlot::_registeredInEventFactory, registerGameEvent<EventDropOrdinalTokenOnSlot>,
         EVENT_DROP_ORDINAL_TOKEN_ON_SLOT},
        {&EventTimeLeftNotification::_registeredInEventFactory, registerGameEvent<EventTimeLeftNotification>,
         EVENT_TIME_LEFT_NOTIFICATION},
        {&EventHelpScript::_registeredInEventFactory, registerGameEvent<EventHelpScript>, EVENT_HELP_SCRIPT},
        {&EventDropPartOnShip::_registeredInEventFactory, registerGameEvent<EventDropPartOnShip>,
         EVENT_DROP_PART_ON_SHIP},
        {&EventDropPartAside::_registeredInEventFactory, registerGameEvent<EventDropPartAside>, EVENT_DROP_PART_ASIDE},
        {&EventFlipPart::_registeredInEventFactory, registerGameEvent<EventFlipPart>, EVENT_FLIP_PART},
        {&EventTakeAdventureCardPile::_registeredInEventFactory, registerGameEvent<EventTakeAdventureCardPile>,
         EVENT_TAKE_ADVENTURE_CARD_PILE},
        {&EventDropAdventureCardPile::_registeredInEventFactory, registerGameEvent<EventDropAdventureCardPile>,
         EVENT_DROP_ADVENTURE_CARD_PILE},
        {&EventDropPartOnBelt::_registeredInEventFactory, registerGameEvent<EventDropPartOnBelt>,
         EVENT_DROP_PART_ON_BELT},
        {&EventFlightLostTokens::_registeredInEventFactory, registerGameEvent<EventFlightLostTokens>,
         EVENT_FLIGHT_LOST_TOKENS},
        {&EventFlightTilesPowered::_registeredInEventFactory, registerGameEvent<EventFlightTilesPowered>,
         EVENT_FLIGHT_TILES_POWERED},
        {&EventFlightAliensPlaced::_registeredInEventFactory, registerGameEvent<EventFlightAliensPlaced>,
         EVENT_FLIGHT_ALIENS_PLACED},
        {&EventFlightLostParts::_registeredInEventFactory, registerGameEvent<EventFlightLostParts>,
         EVENT_FLIGHT_LOST_PARTS},
        {&EventFlightCargo::_registeredInEventFactory, registerGameEvent<EventFlightCargo>, EVENT_FLIGHT_CARGO},
        {&EventFlightLoadingTokens::_registeredInEventFactory, registerGameEvent<EventFlightLoadingTokens>,
         EVENT_FLIGHT_LOADING_TOKENS},
        {&EventFlightAccept::_registeredInEventFactory, registerGameEvent<EventFlightAccept>, EVENT_FLIGHT_ACCEPT},
        {&EventFlightReject::_registeredInEventFactory, registerGameEvent<EventFlightReject>, EVENT_FLIGHT_REJECT},
        {&EventFlightProjectileSync::_registeredInEventFactory, registerGameEvent<EventFlightProjectileSync>,
         EVENT_FLIGHT_PROJECTILE_SYNC},
        {&EventFlightChoicePicked::_registeredInEventFactory, registerGameEvent<EventFlightChoicePicked>,
         EVENT_FLIGHT_CHOICE_PICKED},
        {&EventFlightSpaceBilliardChoicePicked::_registeredInEventFactory,
         registerGameEvent<EventFlightSpaceBilliardChoicePicked>, EVENT_FLIGHT_SPACE_BILLIARD_CHOICE_PICKED},
        {&EventFlightRevealNextCard::_registeredInEventFactory, registerGameEvent<EventFlightRevealNextCard>,
         EVENT_FLIGHT_REVEAL_NEXT_CARD},
        {&EventContinueQuickDuel::_registeredInEventFactory, registerGameEvent<EventContinueQuickDuel>,
         EVENT_CONTINUE_QUICK_DUEL},
        {&EventBlackhole::_registeredInEventFactory, registerGameEvent<EventBlackhole>, EVENT_BLACKHOLE},
    };
    // The count comes from the ids: 400035 - 400001 + 1 = 35. It holds while the ids have no gaps
    // and EVENT_BLACKHOLE is the highest; an id added after it needs the count in the header
    // changed along with a new row. The check compares the number of rows and not their contents.
    static_assert(sizeof entries / sizeof entries[0] == KQGEvent::kEventTypeCount, "one entry per type");
    bool all = true;
    // The registration runs before its result is combined, so a type that fails does not keep the
    // later ones from being registered. Once false, the total stays false, and the flags tell
    // which types failed.
    for (Entry const& entry : entries) {
        *entry.registered = entry.add(entry.type);
        all = all && *entry.registered;
    }
    return all;
}

}  // namespace

namespace KQGEvent {

// The static is initialised by the first call, and the language makes threads that arrive
// meanwhile wait for it. Later calls leave the factory and the flags alone.
bool RegisterAllEvents()
{
    // A second call would find every type taken and answer false for each.
    static const bool all = registerEveryGameEvent();
    // A failure in the first call is remembered too: calling again does not retry.
    return all;
}

}  // namespace KQGEvent

// These are constant initialisers, applied before any dynamic initialisation, so a registration
// started from another static object's constructor would not have its flags reset to false
// afterwards.
bool EventPlayerReadyToGo::_registeredInEventFactory = false;
bool EventSwitchToFlight::_registeredInEventFactory = false;
bool EventSwitchToBuild::_registeredInEventFactory = false;
bool EventPaPConfirmMyTurn::_registeredInEventFactory = false;
bool EventShipChosen::_registeredInEventFactory = false;
// The definitions follow the order of the table and not that of the ids: this type comes sixth
// although its id is 400032.
bool EventAddSlotToPlan::_registeredInEventFactory = false;
bool EventEndTurn::_registeredInEventFactory = false;
bool EventAlterEgoCopyPart::_registeredInEventFactory = false;
bool EventPickPart::_registeredInEventFactory = false;
bool EventPickOrdinalToken::_registeredInEventFactory = false;
bool EventDropPartOnHeap::_registeredInEventFactory = false;
bool EventDropOrdinalTokenOnPile::_registeredInEventFactory = false;
bool EventDropOrdinalTokenOnSlot::_registeredInEventFactory = false;
bool EventTimeLeftNotification::_registeredInEventFactory = false;
bool EventHelpScript::_registeredInEventFactory = false;
bool EventDropPartOnShip::_registeredInEventFactory = false;
bool EventDropPartAside::_registeredInEventFactory = false;
bool EventFlipPart::_registeredInEventFactory = false;
bool EventTakeAdventureCardPile::_registeredInEventFactory = false;
bool EventDropAdventureCardPile::_registeredInEventFactory = false;
bool EventDropPartOnBelt::_registeredInEventFactory = false;
bool EventFlightLostTokens::_registeredInEventFactory = false;
bool EventFlightTilesPowered::_registeredInEventFactory = false;
bool EventFlightAliensPlaced::_registeredInEventFactory = false;
bool EventFlightLostParts::_registeredInEventFactory = false;
bool EventFlightCargo::_registeredInEventFactory = false;
bool EventFlightLoadingTokens::_registeredInEventFactory = false;
bool EventFlightAccept::_registeredInEventFactory = false;
bool EventFlightReject::_registeredInEventFactory = false;
bool EventFlightProjectileSync::_registeredInEventFactory = false;
bool EventFlightChoicePicked::_registeredInEventFactory = false;
bool EventFlightSpaceBilliardChoicePicked::_registeredInEventFactory = false;
bool EventFlightRevealNextCard::_registeredInEventFactory = false;
bool EventContinueQuickDuel::_registeredInEventFactory = false;
bool EventBlackhole::_registeredInEventFactory = false;

}  // namespace KQ
