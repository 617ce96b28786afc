#include "KQShipBuildSceneBase.h"

#include "KQAdventureCardPile.h"
#include "KQBuildEvents.h"
#include "KQHeap.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPart.h"
#include "KQShipPartEventsHandler.h"

#include "TEV/TEVEventSession.h"

#include "Kiln/KilnBaseGame.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(ShipBuildSceneBase, "ShipBuildSceneBase");

namespace {

// The component (a tile or a pile) and the acting player an event names; both null when
// either is unknown.
template <class T>
struct EventTarget {
    Ptr<T> part;
    Ptr<Player> player;
};

template <class T>
EventTarget<T> named(TEV::EventSession* session, EventBultTimeSync* event)
{
    if (!session || !event)
        return {};
    Ptr<T> part(dynamic_cast<T*>(event->GetComponent(session)));
    Ptr<Player> player(dynamic_cast<Player*>(session->GetPlayerByID(event->playerId).Get()));
    if (!part || !player)
        return {};
    return {part, player};
}

}  // namespace

ShipBuildSceneBase::ShipBuildSceneBase() = default;

ShipBuildSceneBase::~ShipBuildSceneBase() = default;

void ShipBuildSceneBase::SetPartEventsHandler(std::unique_ptr<ShipPartEventsHandler> handler)
{
    partEventsHandler = std::move(handler);
}

ShipBuildSceneBase* ShipBuildSceneBase::GetCurrent()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    return game ? dynamic_cast<ShipBuildSceneBase*>(game->getCurrentScene().Get()) : nullptr;
}

bool ShipBuildSceneBase::GetHourglassTime(float& milliseconds) const
{
    (void)milliseconds;
    return false;
}

void ShipBuildSceneBase::StampBuildTime(EventBultTimeSync& event) const
{
    float remaining = 0.0f;
    if (GetHourglassTime(remaining))
        event.buildTime = remaining;
}

void ShipBuildSceneBase::PlayingState::ProcessGameEvent(Ptr<TEV::BaseGameEvent> event)
{
    if (!event)
        return;
    auto* move = dynamic_cast<EventBultTimeSync*>(event.Get());
    switch (event->GetEventType()) {
    case EVENT_PICK_PART:
        HandlePickPartEvent(move);
        break;
    case EVENT_FLIP_PART:
        HandleFlipPartEvent(move);
        break;
    case EVENT_DROP_PART_ON_SHIP:
        HandleDropPartOnShipEvent(move);
        break;
    case EVENT_DROP_PART_ASIDE:
        HandleDropPartAsideEvent(move);
        break;
    case EVENT_DROP_PART_ON_HEAP:
        HandleDropPartOnHeapEvent(move);
        break;
    case EVENT_TAKE_ADVENTURE_CARD_PILE:
        HandleTakeAdventureCardPileEvent(move);
        break;
    case EVENT_DROP_ADVENTURE_CARD_PILE:
        HandleDropAdventureCardPileEvent(move);
        break;
    case EVENT_ADD_SLOT_TO_PLAN:
        HandleAddSlotToPlanEvent(dynamic_cast<EventAddSlotToPlan*>(event.Get()));
        break;
    default:
        break;
    }
}

void ShipBuildSceneBase::PlayingState::HandlePickPartEvent(EventBultTimeSync* event)
{
    if (EventTarget<ShipPart> m = named<ShipPart>(GetSession(), event); m.part)
        m.part->DoPickPart(m.player);
}

void ShipBuildSceneBase::PlayingState::HandleFlipPartEvent(EventBultTimeSync* event)
{
    if (EventTarget<ShipPart> m = named<ShipPart>(GetSession(), event); m.part)
        m.part->DoFlipPart(m.player);
}

void ShipBuildSceneBase::PlayingState::HandleDropPartOnShipEvent(EventBultTimeSync* event)
{
    EventTarget<ShipPart> m = named<ShipPart>(GetSession(), event);
    auto* drop = dynamic_cast<EventDropPartOnShip*>(event);
    if (!m.part || !drop)
        return;
    Ptr<ShipSlot> cell(dynamic_cast<ShipSlot*>(GetSession()->GetComponent(drop->slotId)));
    if (m.part->DropPartOnShipSlotCheck(drop->rotation, cell, m.player, true))
        m.part->DoDropPartOnShipSlot(drop->rotation, cell, m.player);
}

void ShipBuildSceneBase::PlayingState::HandleDropPartAsideEvent(EventBultTimeSync* event)
{
    EventTarget<ShipPart> m = named<ShipPart>(GetSession(), event);
    auto* drop = dynamic_cast<EventDropPartAside*>(event);
    if (!m.part || !drop)
        return;
    Ptr<AsideSlot> slot(dynamic_cast<AsideSlot*>(drop->GetAsideSlot(GetSession())));
    if (m.part->DropPartOnAsideSlotCheck(slot, m.player, true))
        m.part->DoDropPartOnAsideSlot(slot, m.player);
}

void ShipBuildSceneBase::PlayingState::HandleDropPartOnHeapEvent(EventBultTimeSync* event)
{
    EventTarget<ShipPart> m = named<ShipPart>(GetSession(), event);
    auto* drop = dynamic_cast<EventDropPartOnHeap*>(event);
    if (m.part && drop)
        m.part->DoDropPartOnHeap(CIwFVec2(drop->x, drop->y), m.player, false);
}

void ShipBuildSceneBase::PlayingState::HandleTakeAdventureCardPileEvent(EventBultTimeSync* event)
{
    if (EventTarget<AdventureCardPile> m = named<AdventureCardPile>(GetSession(), event); m.part)
        m.part->DoTakeAdventureCardPile(m.player);
}

void ShipBuildSceneBase::PlayingState::HandleDropAdventureCardPileEvent(EventBultTimeSync* event)
{
    if (EventTarget<AdventureCardPile> m = named<AdventureCardPile>(GetSession(), event); m.part)
        m.part->DoDropAdventureCardPile(m.player);
}

void ShipBuildSceneBase::PlayingState::HandleAddSlotToPlanEvent(EventAddSlotToPlan* event)
{
    TEV::EventSession* session = GetSession();
    if (!session || !event)
        return;
    Kiln::PlayerID id;
    id.value = event->playerId;
    auto* player = dynamic_cast<Player*>(session->GetPlayerByID(id).Get());
    // Only the ship of the player who welded grows.
    if (player && player->ship && player->ship->plan)
        player->ship->plan->AddSlot(event->slotIndex);
}

}  // namespace KQ
