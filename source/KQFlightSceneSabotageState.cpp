/*
 * Plays the sabotage card as a step machine that advances at most one step per OneStep call, with
 * Delay spacing the calls. Compare goes through the queued players, Throw repeats until a tile is
 * hit or the throws run out, Destroy hands the hit slot to a ShipBreakingState, SumUp shows the
 * loss, and NextCard replaces the state. The steps share target, hitSlot and breakingState, which
 * carry the outcome from one to the next. A lone ship can skip the comparison and the dice and go
 * straight to NextCard.
 */
#include "KQFlightSceneSabotageState.h"

#include "KQFlashQueue.h"
#include "KQFlightAvatar.h"
#include "KQFlightLane.h"
#include "KQFlightSceneBreakingStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQSounds.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnRandom.h"

namespace KQ {

namespace {

// Null when the scene, the lane or the player is missing, so callers test the result before using
// it.
FlightAvatar* sabotageAvatar(FlightScene* scene, const Player* player)
{
    return scene && scene->lane && player ? scene->lane->GetAvatarByPlayer(player) : nullptr;
}

// A picture the size of the hit cell, centred on it, above the tile.
Ptr<TEV::Area> sabotagePicture(ShipSlot* slot, const char* path)
{
    // Declared outside the inner block so that the pause covers only the construction; sizing and
    // AddTo run after it has ended.
    Ptr<TEV::Area> area;
    {
        // Decoration only: a replay registers the same components without it.
        TEV::RegistrationPause const decoration;
        area = new TEV::Area(path, TEV::Area::BG_IMAGE);
    }
    area->SetSize(slot->GetWidth(), slot->GetHeight());
    area->SetPivot(0.5f, 0.5f);
    area->SetPosition(slot->GetWidth() * 0.5f, slot->GetHeight() * 0.5f);
    area->SetAnimLayer(3);
    area->AddTo(slot);
    return area;
}

}  // namespace

FlightScene::SabotageState::SabotageState(FlightScene* scene) : VisualState(scene) {}

FlightScene::SabotageState::~SabotageState() = default;

Kiln::String FlightScene::SabotageState::GetDiceHTML(int face)
{
    return Kiln::String("<img src=\"flightScene/dice") + Kiln::String::Format("%d", face) + ".png\" />";
}

// ToIndex yields 0 to 5, and adding 1 makes it a face from 1 to 6. Without a game the throw is
// four ones, which stepThrow reads as column 2, row 2.
std::array<int, 4> FlightScene::SabotageState::DrawThrow()
{
    std::array<int, 4> faces{1, 1, 1, 1};
    Game* game = GetZUDeze();
    if (!game)
        return faces;
    // Through ToIndex: a draw of exactly 1 stays a six, and every device throws the same.
    for (int& face : faces)
        face = 1 + Kiln::Random::ToIndex(game->GetRandom().GetRand(), 6);
    return faces;
}

void FlightScene::SabotageState::Init()
{
    VisualState::Init();
    if (!scene || !session || !scene->lane)
        return;
    if (SkipCardForLoneShip("sabotage_skipped")) {
        // The first OneStep then leaves for the next card, with no player compared and no dice
        // thrown.
        step = NextCard;
        return;
    }
    FillPlayersQueue();
    ClearDialogs();
    if (scene->statusBar)
        scene->statusBar->SetLabel(scene->flightString("stat_evaluating_sabotage"), nullptr);
    Delay(kPlayerPauseMs);
}

void FlightScene::SabotageState::OneStep(float)
{
    if (!scene || !session)
        return;
    switch (step) {
    case Compare:
        stepCompare();
        return;
    case Throw:
        stepThrow();
        return;
    case Destroy:
        stepDestroy();
        return;
    case SumUp:
        stepSumUp();
        return;
    case NextCard:
        scene->RemoveTokensToRemove();
        scene->RemoveToBeRemovedParts();
        // Set before the switch, so a further OneStep on this state falls through to default and
        // cannot start a second card.
        step = Done;
        session->SetState(new NextCardState(scene), true);
        return;
    default:
        return;
    }
}

void FlightScene::SabotageState::stepCompare()
{
    // One player is handled per call, and the part below runs only once the queue is empty. With
    // crews of 5, 3 and 3, the second player ends up as target.
    if (Player* player = GetCurrPlayer()) {
        // A player without a ship enters the comparison with a crew of 0.
        int32_t const crew = player->ship ? int32_t(player->ship->GetCrewPower()) : 0;
        if (FlightAvatar* avatar = sabotageAvatar(scene, player)) {
            avatar->AppendIcon("flightScene/dialog_crew.png", true, false);
            avatar->AppendText(Kiln::String::Format("%d", int(crew)), true);
            avatar->Show();
        }
        // Strictly lower only: a tie stays with the player nearer the front.
        if (!target || crew < lowestCrew) {
            target = player;
            lowestCrew = crew;
        }
        PopNextPlayer();
        Delay(kPlayerPauseMs);
        return;
    }
    Ship* ship = target ? target->ship.Get() : nullptr;
    scene->detailBorder = scene->defaultDetailBorder + 1.0f;
    SetView(true, ship);
    if (!session->IsLoading() && scene->flashQueue && scene->strings)
        scene->flashQueue->AddLabel(scene->strings->Msg("faces_sabotage", target.Get()).c_str());
    Delay(FlightLane::LANE_PARAMS.animTime * 1000.0f + 1500.0f);
    scene->SetAxisLabelsEnabled(true);
    if (scene->shownShip)
        scene->shownShip->SetAxisLabelsVisible(true);
    step = Throw;
}

void FlightScene::SabotageState::stepThrow()
{
    std::array<int, 4> const faces = DrawThrow();
    // The dice on screen get the same faces that pick the slot below.
    scene->ThrowDices(4, true, faces.data());
    ClearDialogs();
    FlightAvatar* avatar = sabotageAvatar(scene, target.Get());
    if (avatar)
        avatar->AppendText(Kiln::String::Format("%d. ", int(kThrows + 1 - triesLeft)), true);
    // Each sum runs from 2 to 12: faces 3, 4, 2 and 6 aim at column 7, row 8.
    int const column = faces[0] + faces[1];
    int const row = faces[2] + faces[3];
    Ship* ship = target ? target->ship.Get() : nullptr;
    // Cleared first, so a throw without a ship cannot reuse the slot of an earlier throw.
    hitSlot = nullptr;
    if (ship) {
        ship->ResetAxisHighlights(true);
        ship->HighlightAxisLabels(column, row, true);
        hitSlot = ship->GetSlotByKQCoordinates(column, row);
    }
    // A slot that exists but holds no part counts as a miss, just like coordinates without a slot.
    if (hitSlot && hitSlot->GetPart()) {
        if (avatar) {
            avatar->AppendIcon("flightScene/eyecandy/explosion.png", true, false);
            avatar->Show();
        }
        addHitPictures();
        // One tick for each of the four 0.4 s blinks of the timer picture; silent while the
        // session is loading.
        if (!session->IsLoading())
            for (float const ms : {100.0f, 500.0f, 900.0f, 1300.0f})
                Sounds::PlayDelayedIfAny("FlightSabotageBombTick", ms, 1.0f);
        Delay(1600.0f);
        step = Destroy;
        return;
    }
    if (avatar)
        avatar->AppendText(scene->flightString("miss"), true);
    // Until the last miss the step stays at Throw, so the next OneStep throws again. A hit returns
    // earlier and leaves triesLeft as it was.
    --triesLeft;
    if (triesLeft <= 0) {
        Delay(1000.0f);
        step = SumUp;
        if (avatar)
            avatar->AppendText(Kiln::String(" ") + scene->flightString("uffff"), true);
        scene->AddLogEntry(Kiln::String("sabotage_miss"), target.Get());
    }
    if (avatar)
        avatar->Show();
    Delay(2000.0f);
}

// The pictures share one clock of 1.6 s: four blinks of 0.4 s fill it, and the blast waits for it
// to pass. The Delay of 1600 ms in stepThrow matches it, so change these times together.
void FlightScene::SabotageState::addHitPictures()
{
    ShipSlot* slot = hitSlot.Get();
    if (!slot)
        return;
    Ptr<TEV::Area> const bomb = sabotagePicture(slot, "flightScene/eyecandy/sabotage.png");
    bomb->BeginAnimation();
    bomb->AddAnimationKeyframe(1.6f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    bomb->SetModelAlpha(0);
    bomb->AddAnimColorKeyframe(0.3f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    bomb->SetAnimationAutoRemoveCallback();

    // Four blinks: 0.2 s hidden, 0.2 s shown, hidden again at 1.6 s.
    Ptr<TEV::Area> const timer = sabotagePicture(slot, "flightScene/eyecandy/sabotage_timer.png");
    timer->SetModelAlpha(0);
    timer->BeginAnimation();
    for (int blink = 0; blink < 4; ++blink) {
        timer->SetModelAlpha(0);
        timer->AddAnimColorKeyframe(0.2f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
        timer->SetModelAlpha(255);
        timer->AddAnimColorKeyframe(0.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
        timer->AddAnimColorKeyframe(0.2f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
        timer->SetModelAlpha(0);
        timer->AddAnimColorKeyframe(0.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    }
    timer->SetAnimationAutoRemoveCallback();

    Ptr<TEV::Area> const blast = sabotagePicture(slot, "flightScene/eyecandy/explosion.png");
    blast->SetScaleXY(0, 0);
    blast->SetModelAlpha(0);
    blast->BeginAnimation();
    blast->AddAnimationDelay(1.6f);
    blast->SetScaleXY(0.7f, 0.7f);
    blast->SetModelAlpha(255);
    blast->AddAnimationKeyframe(0.1f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    blast->SetScaleXY(1.4f, 1.4f);
    blast->AddAnimationKeyframe(0.4f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    blast->SetAnimationAutoRemoveCallback();
}

void FlightScene::SabotageState::stepDestroy()
{
    // Set before the sub state takes over, so this state resumes at SumUp.
    step = SumUp;
    scene->logSabotageHit = true;
    // Kept in a member because stepSumUp asks it for the number of broken parts after it has run.
    breakingState = new ShipBreakingState(scene, target, hitSlot, true, true, true);
    session->SetSubState(breakingState.Get(), false);
    // Runs once this state is current again.
    Delay(1200.0f);
}

// Reached after a hit by way of Destroy, or directly from the last miss. In the second case
// breakingState is null and lostParts becomes 0.
void FlightScene::SabotageState::stepSumUp()
{
    if (Player* player = target.Get()) {
        if (player->ship)
            player->ship->ResetAxisHighlights(true);
        lostParts = breakingState ? breakingState->GetBrokenCount() : 0;
        // Three misses broke nothing: the bubble keeps saying so rather than a loss of none.
        FlightAvatar* avatar = lostParts > 0 ? sabotageAvatar(scene, player) : nullptr;
        if (avatar) {
            avatar->Clear();
            avatar->AppendText(Kiln::String::Format("-%d", int(lostParts)), true);
            avatar->AppendIcon("flightScene/dialog_lost_part.png", true, false);
            avatar->Show();
        }
    }
    scene->HideDices(true);
    scene->SetView(false, nullptr, true);
    session->SetSubState(new WaitingForNextCardState(scene), true);
    step = NextCard;
}

}  // namespace KQ
