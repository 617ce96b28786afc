#include "KQShipBuildSceneBase.h"

#include "KQAdventureCardPile.h"
#include "KQBuildEvents.h"
#include "KQHeap.h"
#include "KQHourglassPhases.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPart.h"
#include "KQShipPartEventsHandler.h"

#include "TEV/TEVEventSaver.h"
#include "TEV/TEVEventSession.h"

#include "Kiln/KilnBaseGame.h"

#include "IwDebug.h"

#include <cstdio>

namespace KQ {

KILN_DEFINE_CLASS_NAME(ShipBuildSceneBase, "ShipBuildSceneBase");

namespace {

// A refused event changes nothing. It gives a trace line, and while a saved game replays the
// line names the event's record in the log, so that a damaged or altered save does not play
// differently unnoticed. Refusals that a live game meets in its ordinary course (a tile
// another player was first to) are traced only while replaying.
void refuseEvent(TEV::EventSession* session, const Kiln::BaseEvent* event, const char* why, bool alsoLive = true)
{
    if (!event)
        return;
    bool const replaying = session && session->IsLoading();
    if (!replaying && !alsoLive)
        return;
    // The player the move is for; the sender for other events.
    int player = int(event->sendingPlayerID.value);
    if (auto const* move = dynamic_cast<EventBultTimeSync const*>(event))
        player = int(move->playerId.value);
    else if (auto const* grown = dynamic_cast<EventAddSlotToPlan const*>(event))
        player = int(grown->playerId.value);
    long record = -1;
    if (replaying) {
        TEV::EventSaver::EventList const& events = session->GetEventSaver().events;
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i].Get() == event)
                record = long(i);
    }
    if (replaying)
        S3E_TRACE("GAME", "Replay: record %ld (event %d of player %d) refused: %s", record, int(event->GetEventType()),
                  player, why);
    else
        S3E_TRACE("GAME", "Event %d of player %d refused: %s", int(event->GetEventType()), player, why);
}

// The component (a tile or a pile) and the acting player an event names; both null, with
// the event refused, when either is unknown.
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
        refuseEvent(session, event, !part ? "it names no such tile or pile" : "it names no such player");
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
    if (NamedMove<ShipPart> m = namedMove<ShipPart>(GetSession(), event); m.part && !m.part->DoPickPart(m.player))
        refuseEvent(GetSession(), event, "the tile cannot be picked where it is", false);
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
    Ptr<ShipSlot> cell(dynamic_cast<ShipSlot*>(drop->GetSlot(GetSession())));
    if (!cell)
        return refuseEvent(GetSession(), event, "it names no cell of a ship");
    if (drop->rotation < 0 || drop->rotation >= kTileRotations) {
        char why[64];
        snprintf(why, sizeof why, "its rotation %d is outside 0 to 3", int(drop->rotation));
        return refuseEvent(GetSession(), event, why);
    }
    if (!m.part->DropPartOnShipSlotCheck(drop->rotation, cell, m.player, true) ||
        !m.part->DoDropPartOnShipSlot(drop->rotation, cell, m.player))
        refuseEvent(GetSession(), event, "the tile cannot go to that cell now", false);
}

void ShipBuildSceneBase::PlayingState::HandleDropPartAsideEvent(EventBultTimeSync* event)
{
    NamedMove<ShipPart> m = namedMove<ShipPart>(GetSession(), event);
    auto* drop = dynamic_cast<EventDropPartAside*>(event);
    if (!m.part || !drop)
        return;
    Ptr<AsideSlot> slot(dynamic_cast<AsideSlot*>(drop->GetAsideSlot(GetSession())));
    if (!slot)
        return refuseEvent(GetSession(), event, "it names no aside slot");
    if (!m.part->DropPartOnAsideSlotCheck(slot, m.player, true) || !m.part->DoDropPartOnAsideSlot(slot, m.player))
        refuseEvent(GetSession(), event, "the tile cannot go to that aside slot now", false);
}

void ShipBuildSceneBase::PlayingState::HandleDropPartOnHeapEvent(EventBultTimeSync* event)
{
    NamedMove<ShipPart> m = namedMove<ShipPart>(GetSession(), event);
    auto* drop = dynamic_cast<EventDropPartOnHeap*>(event);
    if (m.part && drop && !m.part->DoDropPartOnHeap(CIwFVec2(drop->x, drop->y), m.player, false))
        refuseEvent(GetSession(), event, "the tile cannot go back to the heap now", false);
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
    if (!player || !player->ship || !player->ship->plan)
        return refuseEvent(session, event, "it names no player with a ship");
    ShipPlan& plan = *player->ship->plan;
    if (uint64_t(event->slotIndex) >= uint64_t(plan.width) * plan.height)
        return refuseEvent(session, event, "its cell is outside the grid");
    // Only the ship of the player who welded grows.
    if (!plan.AddSlot(event->slotIndex))
        refuseEvent(session, event, "the cell cannot join the plan");
}

}  // namespace KQ
