/*
 * Plays the copying opponent's turn as timed steps. Process refreshes the scene, picks up a finish
 * token once and goes on to RunSteps when it is the opponent's turn and stepCountdown has run out.
 * SwitchIntention puts two steps of its own in place of the base's. ProcessAlterEgo copies tiles
 * and sets points, which ProcessAlterCheckPoints reads to choose between turning up a tile and
 * ending the turn. FinishBuilding lays the token picked up at the start.
 */
#include "KQAlterEgoBuildingPaPAI.h"

#include "KQBuildEvents.h"
#include "KQBuildPointsRules.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQHeap.h"
#include "KQMissionHandler.h"
#include "KQOrdinalToken.h"
#include "KQOrdinalTokensPile.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipBuildSceneTurn.h"
#include "KQShipPart.h"

#include "TEV/TEVRegistrationPause.h"

#include "IwDebug.h"

#include <algorithm>
#include <utility>

namespace KQ {

namespace {

// Switches the session's registration of new components on for its life, then restores it.
class RegistrationOn {
public:
    RegistrationOn() : session(GetZUDezeSession()), was(session && session->IsRegisteringComponents())
    {
        if (session)
            session->SetRegisteringComponents(true);
    }
    ~RegistrationOn()
    {
        if (session)
            session->SetRegisteringComponents(was);
    }
    // A second copy would restore the switch a second time, perhaps in the middle of another
    // scope.
    RegistrationOn(const RegistrationOn&) = delete;
    RegistrationOn& operator=(const RegistrationOn&) = delete;

private:
    // Declared before was, whose initialiser reads it: members are initialised in this order.
    GameSession* session;
    bool was;
};

bool alterEgoSessionLoading()
{
    GameSession const* session = GetZUDezeSession();
    return session && session->IsLoading();
}

}  // namespace

AlterEgoBuildingPaPAI::AlterEgoBuildingPaPAI(Kiln::RefCountedPtr<Player> player, Ptr<AISettings> settings,
                                             unsigned seed)
    : BuildingPaPAI(std::move(player), std::move(settings), seed)
{
}

AlterEgoBuildingPaPAI::~AlterEgoBuildingPaPAI()
{
    heldToken = nullptr;
}

void AlterEgoBuildingPaPAI::Process(float dtMs)
{
    RefreshScene();
    // tokenTaken stays true after the token is laid, so a second one is not picked up. With no
    // token in the pile the attempt is repeated next frame.
    if (!tokenTaken && scene && scene->ordinalTokensPile && GetPlayer())
        if (OrdinalToken* token = scene->ordinalTokensPile->GetLowestToken()) {
            // Its finish token is kept from the first frame until the person finishes.
            token->PickToken(Ptr<Player>(GetPlayer()));
            heldToken = token;
            tokenTaken = true;
        }
    // Runs down out of turn and during loading too. The steps below add their delays to what is
    // left, so an overrun shortens the next wait: 10 ms left less a 16 ms frame gives -6, and
    // adding 1100 leaves 1094.
    stepCountdown -= dtMs;
    if (!myTurn || stepCountdown > 0.0f || alterEgoSessionLoading())
        return;
    RunSteps(false);
}

void AlterEgoBuildingPaPAI::SwitchIntention()
{
    switch (intention) {
    case StartPlacingCycle:
        ProcessAlterEgo();
        break;
    case CheckPoints:
        ProcessAlterCheckPoints();
        break;
    default:
        BuildingPaPAI::SwitchIntention();
        break;
    }
}

void AlterEgoBuildingPaPAI::ProcessAlterEgo()
{
    // A working budget, read afresh each cycle. The copy loop lowers it but does not stop on it;
    // it decides the next step after the loop.
    points = scene->trackedPoints;
    float delay = 100.0f;
    Player* const own = GetPlayer();
    Ship* const ship = GetShip();
    GameSession* session = GetZUDezeSession();
    Game* game = GetZUDeze();
    Ptr<Player> const model = session ? session->GetKQThisPlayer() : nullptr;
    // Null when this device's player is this opponent itself, so that it does not copy its own
    // ship.
    Ship* const modelShip = model && model.Get() != own ? model->ship.Get() : nullptr;
    if (modelShip && game)
        for (uint32_t i = 0; i < modelShip->slots.size(); ++i) {
            ShipSlot const* from = modelShip->slots[i].Get();
            ShipPart* const tile = from ? from->HeldPart() : nullptr;
            // A cell the plan of its own ship lacks, or one filled already, is passed by.
            Ptr<ShipSlot> const to = tile ? ship->GetSlot(int(from->index)) : nullptr;
            // Skipping filled cells is what makes the cycle repeatable: a tile copied in an
            // earlier cycle is not copied or paid for again.
            if (!to || to->GetPart())
                continue;
            {
                // The flying picture is for show and must not use up an id. The pause has a scope
                // of its own so that it has ended before the real copy is made.
                TEV::RegistrationPause const noIds;
                CreateTmpPart(tile, false, own);
            }
            Ptr<ShipPart> copy;
            {
                // Only this copy takes an id, the one the replay's copy takes.
                RegistrationOn const ids;
                copy = tile->CreatePartFromPart();
            }
            if (!copy)
                continue;
            copy->alterEgoCopy = true;
            // Events are off across the drop; EventAlterEgoCopyPart below stands for it.
            copy->sendEvents = false;
            copy->DropPartOnShipSlot(tile->rotation, to, Ptr<Player>(own));
            copy->sendEvents = true;
            points -= DropCost();
            Ptr<EventAlterEgoCopyPart> event = new EventAlterEgoCopyPart;
            // The id is the original tile's, not the copy's: the event says what to copy.
            event->SetComponentID(tile->GetComponentID());
            game->SendEvent(Ptr<Kiln::BaseEvent>(event.Get()), own->GetID());
            delay = 1100.0f;
        }
    // Tested after the loop, so the last tiles the person laid are copied before this opponent
    // finishes.
    if (model && model.Get() != own && model->state == Player::FinishedBuilding) {
        FinishBuilding();
        return;
    }
    if (points > PointsToStore()) {
        stepCountdown += delay;
        intention = CheckPoints;
    } else {
        stepCountdown += 1100.0f;
        intention = EndOfTurn;
    }
}

void AlterEgoBuildingPaPAI::ProcessAlterCheckPoints()
{
    // A missing or empty heap ends the turn even with points left to spend.
    Heap const* heap = scene->heap.Get();
    if (points > PointsToStore() && heap && heap->CountParts() != 0) {
        intention = RevealPart;
        stepCountdown += 10.0f;
    } else {
        intention = EndOfTurn;
        stepCountdown += 1000.0f;
    }
}

void AlterEgoBuildingPaPAI::FinishBuilding()
{
    Player* const own = GetPlayer();
    // With no token in hand, or once finished, the base's way of finishing applies.
    if (!heldToken || own->state == Player::FinishedBuilding) {
        BuildingPaPAI::FinishBuilding();
        return;
    }
    Ptr<OrdinalToken> const token = heldToken;
    // Cleared before the drop, so anything the drop calls back finds no held token; the local
    // pointer keeps the token alive until then.
    heldToken = nullptr;
    token->DropOrdinalTokenOnSlotForce(Ptr<Player>(own));
    stepCountdown += 200.0f;
    SetFinished();
}

// The number returned is a wait, not the plan's index. The index travels in EventShipChosen: the
// third plan offered is sent as 2.
int AlterEgoBuildingPaPAI::ChoosePlanIndex()
{
    Game* game = GetZUDeze();
    GameSession* session = GetZUDezeSession();
    Player* const own = GetPlayer();
    if (!game || !own || !game->missionHandler)
        return 0;
    Ptr<Player> const model = session ? session->GetKQThisPlayer() : nullptr;
    int index = 0;
    if (model && model.Get() != own) {
        if (!model->ship || !model->ship->plan)
            return 200;
        std::vector<Kiln::String> const plans = own->GetAvailableShipPlans(game->missionHandler->GetCurrentShipType());
        auto const found = std::find(plans.begin(), plans.end(), model->ship->plan->name);
        if (found != plans.end())
            index = int(found - plans.begin());
        else
            S3E_TRACE("GAME", "Opponent %d is offered no plan \"%s\": it takes the first", int(own->GetID().value),
                      model->ship->plan->name.c_str());
    } else {
        S3E_TRACE("GAME", "Opponent %d has nobody to copy: it takes the first plan", int(own->GetID().value));
    }
    Ptr<EventShipChosen> chosen = new EventShipChosen;
    chosen->planIndex = index;
    chosen->playerId = own->GetID();
    game->SendEvent(Ptr<Kiln::BaseEvent>(chosen.Get()), own->GetID());
    return 0;
}

Ptr<ShipPart> AlterEgoBuildingPaPAI::CreateTmpPart(ShipPart* part, bool noAnimation, Player* player)
{
    if (!part)
        return nullptr;
    if (player && !noAnimation)
        if (Ptr<ShipPart> flying = FlyToMiniature(part, player)) {
            flying->alterEgoCopy = true;
            flying->SetDrawLayer(3);
            flying->SetModelAlpha(150);
            return flying;
        }
    // Reached with noAnimation, without a player, or when no flying part came back. Unless
    // noAnimation is set this method gives the copy no parent, and the caller's pointer is what
    // holds it.
    Ptr<ShipPart> copy = part->CreatePartFromPart();
    if (!copy)
        return nullptr;
    copy->alterEgoCopy = true;
    if (noAnimation)
        // Waits unseen beside the original until the end of the turn lays it.
        if (TEV::Component* parent = part->GetParent()) {
            copy->SetVisible(false);
            parent->Add(Ptr<TEV::Component>(copy.Get()));
        }
    return copy;
}

}  // namespace KQ
