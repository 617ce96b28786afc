// The end of a turn of turn-based building, the scene's part: the end-turn button's checks
// and confirmation, the end-of-turn event that carries the turn's placements, the turn's
// accounting in the log, the organic-growth achievement and the tiles' move to the belts
// where the next player finds them. The end-of-turn states call these in their order.
#include "KQShipBuildSceneTurn.h"

#include "KQBuildEvents.h"
#include "KQBuildPointsBelt.h"
#include "KQBuildPointsRules.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMessageButtonInfo.h"
#include "KQOrdinalToken.h"
#include "KQOrdinalTokensPile.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPart.h"
#include "KQShipPartsBelt.h"
#include "KQSounds.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVAchievements.h"
#include "TEV/TEVStringManager.h"

#include <algorithm>

namespace KQ {

namespace {

// A press of the end-turn button and an expired clock both pass MayEndTurnHere and set turnEnding,
// which refuses a second ending until the question is declined or the next turn's state clears it.
// The confirmed end leaves as an EventEndTurn or as a finish-order token; the current player does
// not change here. Later the end-of-turn states call AddEndTurnLogEntry, which counts the ship's
// unfixed tiles and so has to run before FixAllParts. MoveTilesToBelts then deals the tiles out by
// a rule its caller passes in.
constexpr Kiln::AnimEaseType kEndTurnEase = Kiln::AnimEaseType(0);

Kiln::String endTurnText(const char* key, const Player* player = nullptr)
{
    Game* game = GetZUDeze();
    Ptr<TEV::StringManager> const table = game ? game->GetStringManager("buildStrings") : nullptr;
    if (!table)
        return Kiln::String(key);
    return player ? table->Msg(Kiln::String(key), player) : table->Msg(Kiln::String(key));
}

// The same with its number.
Kiln::String endTurnText(const char* key, Player* player, int number)
{
    Game* game = GetZUDeze();
    Ptr<TEV::StringManager> const table = game ? game->GetStringManager("buildStrings") : nullptr;
    return table ? table->Msg(Kiln::String(key), player, number) : Kiln::String(key);
}

// Reads the tile from the slot as it lies now. An empty or null slot still gives an event, with
// the player and the slot set but no component id or rotation.
Ptr<EventDropPartOnShip> dropOnShipOf(ShipSlot* slot, const Player& player)
{
    Ptr<EventDropPartOnShip> event = new EventDropPartOnShip;
    event->SetSlot(slot);
    event->playerId = Kiln::PlayerID(player.GetID().value);
    if (ShipPart const* part = slot ? slot->GetPart().Get() : nullptr) {
        event->SetComponentID(part->GetComponentID());
        event->rotation = part->rotation;
    }
    return event;
}

}  // namespace

bool ShipBuildSceneTurn::MayEndTurnHere() const
{
    Player const* onTurn = GetCurrentPlayer();
    GameSession* session = GetZUDezeSession();
    // Only the person on turn at this device ends it; computer players send their own.
    return !turnEnding && waitingFlag == 0 && onTurn && session && !session->IsLoading() && onTurn->IsThisPlayer() &&
           !onTurn->HasAI();
}

void ShipBuildSceneTurn::EndTurn()
{
    if (!MayEndTurnHere())
        return;
    Player* onTurn = GetCurrentPlayer();
    Game* game = GetZUDeze();
    // Two cases pass: the rules allow another round, or the player has finished building. Anyone
    // else stays on turn and is told why, with pointsToStore in the text when
    // IsNextRoundAvailaleWithoutPoints holds and with the last-turn text otherwise.
    if (!rules->IsNextRoundAvailale() && onTurn->state != Player::FinishedBuilding) {
        if (game)
            game->ShowMessageWindow(endTurnText("tbclock_info"),
                                    rules->IsNextRoundAvailaleWithoutPoints()
                                        ? endTurnText("disabled_end_button_info", onTurn, rules->pointsToStore)
                                        : endTurnText("tbclock_last_turn"));
        SetEndTurnButton(false, true);
        return;
    }
    Ship* ship = onTurn->ship.Get();
    if (ship) {
        ship->ResetValidSlotIndices(true);
        ship->MarkAllNonTargetableSlots(ship->lastPart.Get());
    }
    turnEnding = true;
    CancelDragging();
    if (!ship || ship->IsAbleToBuildEndTurn() || !game) {
        ConfirmEndTurn();
        return;
    }
    // Yes does more than end the turn: it finishes building through ConfirmFinishBuilding. The
    // delegates hold a plain pointer to this scene, so the scene must outlive the window.
    std::vector<MessageButtonInfo> buttons(2);
    buttons[0].label = endTurnText("end_building_message_yes");
    buttons[0].callback = fastdelegate::MakeDelegate(this, &ShipBuildSceneTurn::ConfirmFinishBuilding);
    buttons[0].hotkey = Kiln::String("confirm");
    buttons[1].label = endTurnText("end_building_message_no");
    buttons[1].callback = fastdelegate::MakeDelegate(this, &ShipBuildSceneTurn::DeclineEndTurn);
    buttons[1].hotkey = Kiln::String("cancel");
    game->ShowMessageWindow(endTurnText("end_building_message_tittle"),
                            endTurnText("end_building_message_text", onTurn), buttons);
}

void ShipBuildSceneTurn::EndTurnOutOfTime()
{
    if (!MayEndTurnHere())
        return;
    // The time is up whatever the points: the turn ends without a question.
    turnEnding = true;
    CancelDragging();
    ConfirmEndTurn();
}

void ShipBuildSceneTurn::ConfirmEndTurn()
{
    SendEndTurnEvent(GetCurrentPlayer());
    if (Sounds* sounds = Sounds::GetIfAny())
        sounds->BuildEndTurn();
    SetEndTurnButton(false, false);
}

// A laid token takes the place of the end-of-turn event, so none is sent here in that case. If no
// token can be laid, the turn still ends the ordinary way instead of hanging with turnEnding set.
void ShipBuildSceneTurn::ConfirmFinishBuilding()
{
    if (!LayFinishOrderToken(GetCurrentPlayer())) {
        ConfirmEndTurn();
        return;
    }
    if (Sounds* sounds = Sounds::GetIfAny())
        sounds->BuildEndTurn();
    SetEndTurnButton(false, false);
}

bool ShipBuildSceneTurn::LayFinishOrderToken(Player* player)
{
    OrdinalToken* token = ordinalTokensPile ? ordinalTokensPile->GetLowestToken() : nullptr;
    if (!player || player->state == Player::FinishedBuilding || !token)
        return false;
    // Keeps the token alive through the call, even if the drop makes the pile let go of it.
    Ptr<OrdinalToken> const keep(token);
    return token->DropOrdinalTokenOnSlotForce(Ptr<Player>(player));
}

void ShipBuildSceneTurn::DeclineEndTurn()
{
    // The player builds on: the tiles must not stay locked for the rest of the turn.
    turnEnding = false;
    SetEndTurnButton(false, true);
}

void ShipBuildSceneTurn::SendEndTurnEvent(Player* player)
{
    Game* game = GetZUDeze();
    Ptr<EventEndTurn> const event = CreateEndTurnEvent(player);
    if (game && event)
        game->SendEvent(Ptr<Kiln::BaseEvent>(event.Get()), player->GetID());
}

// The nested drops come in a fixed order: refundable slots, new aside tiles, then the other
// unfixed slots. With unfixed slots A, B and C and only B refundable, the list is B, the aside
// drops, A, C. A player without a ship gets an event with no drops.
Ptr<EventEndTurn> ShipBuildSceneTurn::CreateEndTurnEvent(Player* player)
{
    if (!player)
        return nullptr;
    Ptr<EventEndTurn> event = new EventEndTurn;
    event->playerId = Kiln::PlayerID(player->GetID().value);
    Ship* ship = player->ship.Get();
    if (!ship)
        return event;
    std::vector<ShipSlot*> const listed = ship->GetRefundableParts();
    for (ShipSlot* slot : listed)
        event->events.push_back(Ptr<Kiln::BaseEvent>(dropOnShipOf(slot, *player).Get()));
    for (AsideSlot* aside : ship->GetAsideSlotNewParts()) {
        Ptr<EventDropPartAside> drop = new EventDropPartAside;
        drop->SetAsideSlot(aside);
        drop->playerId = Kiln::PlayerID(player->GetID().value);
        if (auto const* part = aside ? dynamic_cast<ShipPart*>(aside->GetCard()) : nullptr)
            drop->SetComponentID(part->GetComponentID());
        event->events.push_back(Ptr<Kiln::BaseEvent>(drop.Get()));
    }
    for (ShipSlot* slot : ship->GetNonFixedParts())
        if (std::find(listed.begin(), listed.end(), slot) == listed.end())
            event->events.push_back(Ptr<Kiln::BaseEvent>(dropOnShipOf(slot, *player).Get()));
    return event;
}

// What is logged for a move is also taken off turnPoints, so the unspent rest remains. Say
// turnPoints is 10, a reveal and an aside tile cost 1 each and a ship tile 2: two reveals, one
// tile aside and three unfixed ship tiles, one of them refundable, leave 10 - 2 - 1 - 2 - 4 = 1. A
// second call in the same turn would charge it all again.
void ShipBuildSceneTurn::AddEndTurnLogEntry(Player* player)
{
    if (!player || !player->ship)
        return;
    Ship& ship = *player->ship;
    if (revealedCount > 0) {
        int32_t const points = revealedCount * rules->revealCost;
        turnPoints -= points;
        AddLogEntry(Kiln::String("revealed_parts"), player, points, revealedCount);
    }
    if (int32_t const n = int32_t(ship.GetAsideSlotNewParts().size()); n > 0) {
        turnPoints -= n * rules->asideCost;
        AddLogEntry(Kiln::String("tiles_to_side"), player, n * rules->asideCost, n);
    }
    int32_t const f = int32_t(ship.GetRefundableParts().size());
    int32_t const cost = rules->GetFromAsideToShipDropCost(false);
    if (f > 0) {
        turnPoints -= f * cost;
        AddLogEntry(Kiln::String("from_side_to_ship_tiles"), player, f * cost, f);
    }
    // GetNonFixedParts is taken to count the refundable tiles too, so f comes off first; otherwise
    // they would be charged twice.
    if (int32_t const h = int32_t(ship.GetNonFixedParts().size()) - f; h > 0) {
        turnPoints -= h * cost;
        AddLogEntry(Kiln::String("from_heap_to_ship_tiles"), player, h * cost, h);
    }
}

// Must run while the ending player is still the current one. The counter is cleared in every case,
// so growth from a watched, replayed or computer turn cannot slip into the next counted one.
void ShipBuildSceneTurn::EndTurnAchievementsProcess()
{
    Player const* onTurn = GetCurrentPlayer();
    GameSession const* session = GetZUDezeSession();
    // A replay repeats turns whose growth was counted when they were played; in pass and
    // play a computer on turn is the session's this player, but its ship is nobody's here.
    bool const counts = onTurn && onTurn->IsThisPlayer() && !onTurn->HasAI() && session && !session->IsLoading();
    if (TEV::Achievements* achievements = counts ? TEV::GetAchievements() : nullptr)
        if (Ptr<TEV::Achievement> const organic = achievements->GetAchievement(Kiln::String("organic_ship_building")))
            organic->AchieveObjectives(organicCounter);
    organicCounter = 0;
}

void ShipBuildSceneTurn::MoveTilesToBelts(const std::function<ShipPartsBelt*(ShipPart&)>& target)
{
    // The tiles are collected first because AddShipPart changes the belts' lists, which must not
    // happen while they are being walked. The Ptr copies also keep each tile alive between two
    // belts.
    std::vector<Ptr<ShipPart>> tiles;
    for (ShipPartsBelt* belt : {newBelt.Get(), playersBelt.Get(), ordinalBelt.Get()})
        for (Ptr<ShipPart> const& part : belt->GetParts())
            tiles.push_back(part);
    pointsBelt->changesEnabled = false;
    for (Ptr<ShipPart> const& part : tiles) {
        ShipPartsBelt* belt = target(*part);
        if (!belt)
            continue;
        part->BeginAnimation();
        belt->AddShipPart(part.Get(), 0.0f, false, false, false);
        part->CommitAnimation(TEV::Component::ANIM_DURATION, kEndTurnEase);
    }
    pointsBelt->changesEnabled = true;
    for (ShipPartsBelt* belt : {playersBelt.Get(), ordinalBelt.Get(), newBelt.Get()})
        belt->MoveComponentsToProperPositions(true, nullptr, false, 0.0f);
}

namespace {

// The tile joins the common belt and its revealer's mark goes: the look first, since the
// revealer's glow is cleared only while the tile still knows its revealer.
void unmark(ShipPart& part, bool clearLook)
{
    if (clearLook)
        part.ClearVisualState();
    part.revealed = false;
    part.revealingPlayer = nullptr;
}

}  // namespace

// With A ending, B next and C waiting, B's revealed tiles go unmarked to the ordinal belt, while
// A's and C's stay marked on the players' belt. If A is also next, because nobody else still
// builds, the first half of the second test keeps A's own tiles on the players' belt.
void ShipBuildSceneTurn::MovePartsToProperBelts(Player* ending, Player* next)
{
    MoveTilesToBelts([&](ShipPart& part) -> ShipPartsBelt* {
        if (!part.revealed) {
            unmark(part, part.refundable);
            return ordinalBelt.Get();
        }
        if (part.revealingPlayer != ending && part.revealingPlayer == next) {
            unmark(part, part.refundable);
            return ordinalBelt.Get();
        }
        return playersBelt.Get();
    });
}

void ShipBuildSceneTurn::OnlineEndTurnMovePartsToProperBelts(Kiln::PlayerID ending)
{
    // OnlineEndTurnState::Init has already moved the turn on, so this is the player about to
    // build, not the one who ended.
    Kiln::PlayerID const current = GetCurrentPlayerID();
    MoveTilesToBelts([&](ShipPart& part) -> ShipPartsBelt* {
        if (!part.revealed)
            return ordinalBelt.Get();
        // Minus one stands for a revealed tile without a revealer, which falls through to the
        // players' belt. The ending player is tested before the current one, so a player who
        // follows himself keeps his tiles marked.
        int const who = part.revealingPlayer ? part.revealingPlayer->GetID().value : -1;
        if (who == ending.value)
            return playersBelt.Get();
        if (who == current.value) {
            unmark(part, part.refundable);
            return ordinalBelt.Get();
        }
        return playersBelt.Get();
    });
}

}  // namespace KQ
