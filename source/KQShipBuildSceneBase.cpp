#include "KQShipBuildSceneBase.h"

#include "KQAdventureCardPile.h"
#include "KQBuildEvents.h"
#include "KQHeap.h"
#include "KQHourglassPhases.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPart.h"
#include "KQShipPartEventsHandler.h"

#include "TEV/TEVEventSession.h"

#include "Kiln/KilnBaseGame.h"

#include "IwDebug.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(ShipBuildSceneBase, "ShipBuildSceneBase");

namespace {

// The component (a tile or a pile) and the acting player an event names; both null when
// either is unknown.
template <class T>
struct NamedMove {
    Ptr<T> part;
    Ptr<Player> player;
};

// A move that names nothing here came from a damaged log or a peer out of step.
template <class T>
NamedMove<T> namedMove(TEV::EventSession* session, EventBultTimeSync* event)
{
    if (!session || !event)
        return {};
    Ptr<T> part(dynamic_cast<T*>(event->GetComponent(session)));
    Ptr<Player> player(dynamic_cast<Player*>(session->GetPlayerByID(event->playerId).Get()));
    if (!part || !player) {
        S3E_TRACE("EVENTS", "Event %d refused: %s %d unknown", (int)event->GetEventType(),
                  part ? "player" : "component", part ? (int)event->playerId.value : (int)event->GetComponentID());
        return {};
    }
    return {part, player};
}

// Quarter turns a tile can lie in.
const int32_t kTileRotations = 4;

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
    if (NamedMove<ShipPart> m = namedMove<ShipPart>(GetSession(), event); m.part)
        m.part->DoPickPart(m.player);
}

void ShipBuildSceneBase::PlayingState::HandleFlipPartEvent(EventBultTimeSync* event)
{
    if (NamedMove<ShipPart> m = namedMove<ShipPart>(GetSession(), event); m.part)
        m.part->DoFlipPart(m.player);
}

void ShipBuildSceneBase::PlayingState::HandleDropPartOnShipEvent(EventBultTimeSync* event)
{
    NamedMove<ShipPart> m = namedMove<ShipPart>(GetSession(), event);
    auto* drop = dynamic_cast<EventDropPartOnShip*>(event);
    if (!m.part || !drop)
        return;
    if (drop->rotation < 0 || drop->rotation >= kTileRotations) {
        S3E_TRACE("EVENTS", "Event %d refused: rotation %d", (int)drop->GetEventType(), (int)drop->rotation);
        return;
    }
    Ptr<ShipSlot> cell(dynamic_cast<ShipSlot*>(drop->GetSlot(GetSession())));
    if (m.part->DropPartOnShipSlotCheck(drop->rotation, cell, m.player, true))
        m.part->DoDropPartOnShipSlot(drop->rotation, cell, m.player);
}

void ShipBuildSceneBase::PlayingState::HandleDropPartAsideEvent(EventBultTimeSync* event)
{
    NamedMove<ShipPart> m = namedMove<ShipPart>(GetSession(), event);
    auto* drop = dynamic_cast<EventDropPartAside*>(event);
    if (!m.part || !drop)
        return;
    Ptr<AsideSlot> slot(dynamic_cast<AsideSlot*>(drop->GetAsideSlot(GetSession())));
    if (m.part->DropPartOnAsideSlotCheck(slot, m.player, true))
        m.part->DoDropPartOnAsideSlot(slot, m.player);
}

void ShipBuildSceneBase::PlayingState::HandleDropPartOnHeapEvent(EventBultTimeSync* event)
{
    NamedMove<ShipPart> m = namedMove<ShipPart>(GetSession(), event);
    auto* drop = dynamic_cast<EventDropPartOnHeap*>(event);
    if (m.part && drop)
        m.part->DoDropPartOnHeap(CIwFVec2(drop->x, drop->y), m.player, false);
}

void ShipBuildSceneBase::PlayingState::HandleTakeAdventureCardPileEvent(EventBultTimeSync* event)
{
    if (NamedMove<AdventureCardPile> m = namedMove<AdventureCardPile>(GetSession(), event); m.part)
        m.part->DoTakeAdventureCardPile(m.player);
}

void ShipBuildSceneBase::PlayingState::HandleDropAdventureCardPileEvent(EventBultTimeSync* event)
{
    if (NamedMove<AdventureCardPile> m = namedMove<AdventureCardPile>(GetSession(), event); m.part)
        m.part->DoDropAdventureCardPile(m.player);
}

void ShipBuildSceneBase::PlayingState::HandleAddSlotToPlanEvent(EventAddSlotToPlan* event)
{
    TEV::EventSession* session = GetSession();
    if (!session || !event)
        return;
    auto* player = dynamic_cast<Player*>(session->GetPlayerByID(event->playerId).Get());
    // Only the ship of the player who welded grows.
    if (!player || !player->ship || !player->ship->plan) {
        S3E_TRACE("EVENTS", "Event %d refused: player %d has no ship", (int)event->GetEventType(),
                  (int)event->playerId.value);
        return;
    }
    if (!player->ship->plan->AddSlot(event->slotIndex))
        S3E_TRACE("EVENTS", "Event %d refused: cell %u cannot join the plan", (int)event->GetEventType(),
                  (unsigned)event->slotIndex);
}

}  // namespace KQ
