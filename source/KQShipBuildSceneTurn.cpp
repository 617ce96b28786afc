#include "KQShipBuildSceneTurn.h"

#include "KQBuildEvents.h"
#include "KQBuildPointsBelt.h"
#include "KQBuildPointsRules.h"
#include "KQGameSession.h"
#include "KQHeapTurn.h"
#include "KQNextPlayerScene.h"
#include "KQPauseScene.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPart.h"
#include "KQShipPartEventsHandlerTurn.h"
#include "KQShipPlan.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(ShipBuildSceneTurn, "ShipBuildSceneTurn");

ShipBuildSceneTurn::ShipBuildSceneTurn()
    : pointsBelt(new BuildPointsBelt), rules(std::make_unique<BuildPointsRules>(*pointsBelt))
{
    heap = new HeapTurn;
    SetPartEventsHandler(std::make_unique<ShipPartEventsHandlerTurn>());
}

ShipBuildSceneTurn::~ShipBuildSceneTurn()
{
    // The rules hold a reference to the belt.
    rules.reset();
}

void ShipBuildSceneTurn::loadResources()
{
    ShipBuildSceneBase::loadResources();
    if (!GetRoot())
        return;
    CreatePauseScene(PauseScene::KIND_TURN_BASED_BUILDING);
    if (GameSession* session = GetZUDezeSession())
        session->SetState(new ChoosePlanState(this), true);
}

void ShipBuildSceneTurn::CreateShipMiniatures()
{
    MakeShipMiniatures();
    CreateMiniaturePortraitLayout();
}

void ShipBuildSceneTurn::CreateMiniaturePortraitLayout()
{
    // No hourglass: the row starts at the left edge.
    LayOutMiniatureRow(16.0f, 8.0f, 16.0f);
}

void ShipBuildSceneTurn::CalculateSizeAndPosForShip(ShipPlan* plan, float scale, float& x, float& y, float& width,
                                                    float& height)
{
    LocalShipBox(plan, scale, x, y, width, height);
}

Ptr<EventEndTurn> ShipBuildSceneTurn::CreateEndTurnEvent(Player* player)
{
    if (!player)
        return nullptr;
    Ptr<EventEndTurn> event = new EventEndTurn;
    event->playerId = Kiln::PlayerID(player->GetID().value);
    return event;
}

void ShipBuildSceneTurn::SetCurrentPlayer(Player* player)
{
    currentPlayer = player;
}

void ShipBuildSceneTurn::OnPartDropedOnShip(Player* player, ShipPart* part)
{
    if (!player || !player->ship || !player->ship->plan || !part)
        return;
    for (int index : player->ship->GetConnectedHiddenSlots(part))
        if (index >= 0 && player->ship->plan->AddSlot(uint32_t(index)))
            unlockedSlots.insert(index);
}

void ShipBuildSceneTurn::OnPartPickedFromShip(Player* player, ShipSlot* slot, ShipPart* part)
{
    if (!player || !player->ship || !player->ship->plan || !slot || !part)
        return;
    Ship& ship = *player->ship;
    for (int index : ship.GetConnectedNonHiddenSlots(part, slot)) {
        Ptr<ShipSlot> const cell = ship.GetSlot(index);
        if (!unlockedSlots.count(index) || !cell || cell->GetPart())
            continue;
        // A cell stays while a neighbouring tile's connector still points into it.
        bool held = false;
        for (int side = 0; side < 4 && !held; ++side) {
            Ptr<ShipSlot> const next = ship.GetNeighbouringSlot(cell, side);
            Ptr<ShipPart> const neighbour = next ? next->GetPart() : Ptr<ShipPart>();
            held = neighbour && neighbour->getConnectorInDirPartRotated((side + 2) % 4) != 0;
        }
        if (held)
            continue;
        ship.plan->RemoveSlot(uint32_t(index));
        unlockedSlots.erase(index);
    }
}

}  // namespace KQ
