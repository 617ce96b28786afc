/*
 * Plays the black-hole card as a step machine with a second state on top for the player who must
 * choose. BlackholeState measures the engine range of each player with a ship, then judges them
 * one by one against the speed the card asks at their track position. A player who can still reach
 * that speed gets a BlackholePoweringState, where batteries and thrown-away tiles are gathered
 * into one EventBlackhole. When that event comes back, the powering state ends and the card's
 * steps go on, reading the tiles chosen there. Tiles and batteries are first only marked on the
 * ship; the card's later steps break them off and clear them away.
 */
#include "KQFlightSceneBlackholeStates.h"

#include "KQAdventureCardKinds.h"
#include "KQDialogBubble.h"
#include "KQFlightAI.h"
#include "KQFlightAvatar.h"
#include "KQFlightEvents.h"
#include "KQFlightLane.h"
#include "KQFlightSceneCardStates.h"
#include "KQFlightSceneMessageStates.h"
#include "KQFlightScenePoweringStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionDescription.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPart.h"
#include "KQShipPartType.h"
#include "KQShipPlan.h"
#include "KQShipTokenManager.h"
#include "KQSounds.h"
#include "KQTokens.h"

#include "TEV/TEVAchievements.h"
#include "TEV/TEVArea.h"
#include "TEV/TEVBillboard.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnCamera3D.h"
#include "Kiln/KilnRandom.h"

#include "IwColour.h"
#include "s3eDebug.h"

#include <algorithm>

namespace KQ {

namespace {

// A full turn in radians; the disc takes 18 seconds for it, so it turns 20 degrees a second.
constexpr float kBlackholeTwoPi = 6.2831853f;
constexpr CIwColour kBlackholeSelectedTint{255, 64, 64, 192};
constexpr CIwColour kBlackholeIrradiatedTint{128, 255, 128, 255};
constexpr CIwColour kBlackholeUntinted{255, 255, 255, 255};

// Looks only: the rules' generator stays in step with the other devices.
float blackholeLooks()
{
    // Without a game the middle value 0.5 stands in, so callers can use the result unchecked.
    Game* game = GetZUDeze();
    return game ? game->GetLooksRandom().GetRand() : 0.5f;
}

// A whole number from 3 to 11, for the tumbling of a falling tile.
float blackholeTumble()
{
    return float(3 + Kiln::Random::ToIndex(blackholeLooks(), 9));
}

// Silent while a session is loading, since a replay runs through these same steps. Without a
// session sounds stay on.
bool blackholeSoundsOn()
{
    GameSession const* session = GetZUDezeSession();
    return !session || !session->IsLoading();
}

// An engine that gives its power only with a battery; false for a null tile, so callers may pass
// an empty slot's part directly.
bool blackholeIsDoubleEngine(const ShipPart* part)
{
    ShipPartType const* type = part ? part->getType(true) : nullptr;
    return type && type->IsEngineType() && type->IsEnergyPowered();
}

// Sets the model colour and the animated colour together, so the tint stands at once without a
// keyframe. SelectPart sets only the model colour because it fades the red in.
void blackholeSetTint(ShipPart& part, const CIwColour& colour)
{
    part.SetModelColour(colour);
    part.animatedValues.colour = colour;
}

// True only for an online mission without the autopilot; the start-turn and end-turn events both
// hang on it, so that one is not sent without the other while it stays unchanged.
bool blackholeOnlineTurns()
{
    MissionDescription const* mission = GetRunningMissionDescription();
    GameSession const* session = GetZUDezeSession();
    return mission && mission->isOnline && session && !session->IsAutopilotEnabled();
}

}  // namespace

// ---- The card ---------------------------------------------------------------------------

FlightScene::BlackholeState::BlackholeState(FlightScene* scene) : VisualState(scene) {}

FlightScene::BlackholeState::~BlackholeState() = default;

// Null when the current card is of another kind; RequiredPower accepts that and answers 0.
AdventureCardBlackhole* FlightScene::BlackholeState::card() const
{
    return scene ? dynamic_cast<AdventureCardBlackhole*>(scene->currentCard.Get()) : nullptr;
}

// Positions count from 1 and the card's list from 0: with conditions {7, 5}, position 2 gives 5. A
// null card or a position outside the list gives 0, which any engine range from 0 upwards meets,
// so such a player escapes.
int32_t FlightScene::BlackholeState::RequiredPower(const AdventureCardBlackhole* card, int position)
{
    if (card && position >= 1 && size_t(position) <= card->conditions.size())
        return card->conditions[size_t(position) - 1];
    S3E_TRACE("GAME", "The black hole names no speed for track position %d: 0 is required", position);
    return 0;
}

// The smallest and largest engine power found in step 1, keyed by player id. A null player or one
// never measured gets {0, 0}.
std::pair<int32_t, int32_t> FlightScene::BlackholeState::rangeOf(const Player* player) const
{
    auto const found = player ? enginePowerRange.find(int32_t(player->GetID().value)) : enginePowerRange.end();
    return found == enginePowerRange.end() ? std::pair<int32_t, int32_t>{0, 0} : found->second;
}

void FlightScene::BlackholeState::log(const char* key, Player* player)
{
    if (scene)
        scene->AddLogEntry(Kiln::String(key), player);
}

void FlightScene::BlackholeState::log(const char* key, Player* player, int n)
{
    if (scene)
        scene->AddLogEntry(Kiln::String(key), player, n);
}

// Goes to the session's log directly, as the message takes two numbers. Their order belongs to the
// text: countLosses passes the batteries first, then the tiles.
void FlightScene::BlackholeState::log(const char* key, Player* player, int n1, int n2)
{
    GameSession* game = GetZUDezeSession();
    if (game && game->log && scene && scene->strings)
        game->log->AddEntry(scene->strings->Msg(Kiln::String(key), player, n1, n2));
}

// Fills the queue that step 1 empties while measuring, and switches the engines on until
// UnpowerEngines in step 8. The pause holds back step 0.
void FlightScene::BlackholeState::Init()
{
    VisualState::Init();
    FillPlayersQueue();
    OpenSpaceState::SwitchEngines(scene, true);
    if (scene && scene->statusBar)
        scene->statusBar->SetLabel(scene->flightString("stat_evaluating_blackhole"),
                                   static_cast<TEV::Player*>(nullptr));
    Delay(kPlayerPauseMs);
}

void FlightScene::BlackholeState::UnpowerEngines()
{
    OpenSpaceState::SwitchEngines(scene, false);
}

// Chooses one of three ways for the player at the head of the queue. With a range of {3, 5}, a
// required 3 is an escape without any choice, a required 5 opens the powering state, and a
// required 9 does so only if the ship can make up the speed by other means; otherwise it is
// swallowed whole. The caller has checked that the player has a ship.
void FlightScene::BlackholeState::judge(Player* player)
{
    Ship* ship = player->ship.Get();
    ship->escapeParts.clear();
    swallowed = false;
    lostTiles.clear();
    auto const [min, max] = rangeOf(player);
    requiredPower = RequiredPower(card(), scene->lane->GetPlayerOrder(player));
    // Set before the powering state is pushed, because the card goes on from this step when that
    // state switches back. The swallowed case also needs step 6; the plain escape below replaces
    // it with 2.
    step = 6;
    if (min < requiredPower && (max >= requiredPower || ship->IsAbleToEscapeBlackHole(requiredPower))) {
        // Kept in a member, as countLosses reads the chosen tiles from it after it has ended.
        poweringState = new BlackholePoweringState(scene, player, requiredPower, true);
        session->SetSubState(poweringState.Get(), true);
        return;
    }
    if (min < requiredPower) {
        swallowed = true;
        Delay(kPlayerPauseMs);
        return;
    }
    // Nothing was lost, so the player leaves the queue here and steps 6 and 3 to 5 are skipped for
    // him.
    log("blackhole_escaped", player);
    Delay(kPlayerPauseMs);
    PopNextPlayer();
    step = 2;
}

// Runs after the choice or after the verdict that the ship is swallowed, and fills lostTiles for
// the steps that follow. Nothing breaks off yet, so getPartsCount still covers the whole ship when
// it is compared with the number of lost tiles: the achievement is reached both by a swallowed
// ship and by a player who threw every tile away.
void FlightScene::BlackholeState::countLosses(Player* player)
{
    Ship& ship = *player->ship;
    if (swallowed) {
        lostTiles = PartsOf(ship);
        log("blackhole_lost", player);
    } else {
        if (poweringState)
            lostTiles = poweringState->GetSelectedTiles();
        // Every device lets them fall in one order, whatever order they were chosen in.
        std::stable_sort(lostTiles.begin(), lostTiles.end(), [](Ptr<ShipPart> const& a, Ptr<ShipPart> const& b) {
            // Tiles chosen in slots 14, 3 and 9 fall as 3, 9, 14.
            return a->GetSlotIndex() < b->GetSlotIndex();
        });
        // Batteries spent on engines are still queued on the ship here. With 2 of them and 1 tile
        // the last message below is logged with 2 and 1.
        int const batteries = int(ship.tokensToRemove.size());
        int const tiles = int(lostTiles.size());
        if (batteries == 0 && tiles == 0)
            log("blackhole_escaped", player);
        else if (tiles == 0)
            log("blackhole_powered_escaped", player, batteries);
        else if (batteries == 0)
            log("blackhole_lost_escaped", player, tiles);
        else
            log("blackhole_lost_powered_escaped", player, batteries, tiles);
    }
    ship.AddDropedPartsIntoBlackhole(lostTiles);
    // This device's player only, and never again in a replay.
    if (player->IsThisPlayer() && !session->IsLoading() && !lostTiles.empty() &&
        int32_t(lostTiles.size()) == ship.getPartsCount())
        if (TEV::Achievements* achievements = TEV::GetAchievements())
            if (Ptr<TEV::Achievement> const lost = achievements->GetAchievement(Kiln::String("wheres_my_ship")))
                lost->AchieveObjective();
    step = 3;
}

// Breaks the lost tiles off the ship and gives each a chain of keyframes: a shake, a tumble away,
// a fall into the hole. Called with lostTiles filled; step 3 passes over a player who lost none.
void FlightScene::BlackholeState::dropTiles()
{
    if (Sounds* sounds = blackholeSoundsOn() ? Sounds::GetIfAny() : nullptr)
        sounds->FlightBlackHoleTilesLoose();
    TEV::Billboard* hole = scene->GetEyecandyBillboard();
    for (Ptr<ShipPart> const& tile : lostTiles) {
        // Fetched before the break and kept, because the end of the fall is worked out from this
        // slot. A tile that is in no slot is skipped.
        ShipSlot* slot = tile->GetShipSlot();
        if (!slot)
            continue;
        // A tile chosen in the powering state stays red while it falls.
        CIwColour const tint = tile->modelValues.colour;
        // The tint is read before the break and set again after it, so that breaking cannot change
        // the colour the tile falls with.
        slot->Break(false, 0.0f);
        blackholeSetTint(*tile, tint);
        float const angle = tile->GetAngle();
        float const restX = tile->GetX();
        float const restY = tile->GetY();
        tile->clearAnimations();
        tile->BeginAnimation();
        // The shake grows and speeds up.
        for (int k = 0; k < 20; ++k) {
            // The swing grows from 0.01 at k = 0 to about 0.137 at k = 19 and changes sides at
            // each step.
            float const amplitude = 0.01f + 0.0066667f * float(k);
            tile->SetAngle(angle + (k % 2 == 0 ? -amplitude : amplitude));
            // Rounded down to an even number so that half of it is whole: 10 at k = 0 and k = 1,
            // up to 28 at k = 19. With 10, the offset lies between -5 and 4.
            int const width = (10 + k) & ~1;
            float const dx = float(int(blackholeLooks() * float(width)) - width / 2);
            float const dy = float(int(blackholeLooks() * float(width)) - width / 2);
            tile->SetPosition(restX + dx, restY + dy);
            tile->AddAnimationKeyframe(0.01f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
            // The pauses shrink from about 0.168 to 0.009 seconds, which is what speeds up the
            // shake.
            tile->AddAnimationDelay((20.0f - float(k) + 0.12f) / 120.0f);
        }
        // Back to rest first, so the tumble starts from the tile's own place and not from the last
        // random offset.
        tile->SetAngle(angle);
        tile->SetPosition(restX, restY);
        tile->AddAnimationKeyframe(0.01f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
        // Torn off, it tumbles away ...
        tile->SetScaleXY(0.7f, 0.7f);
        // Always to the left, by 1 to 200, and up or down by at most 50.
        tile->SetPosition(restX + float(int(blackholeLooks() * 200.0f) - 200),
                          restY + float(int(blackholeLooks() * 100.0f) - 50));
        tile->SetModelValue(TEV::Component::PARAM_ANGLE_X, blackholeTumble());
        tile->SetModelValue(TEV::Component::PARAM_ANGLE_Y, blackholeTumble());
        tile->AddAnimationKeyframe(0.5f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_QUAD_INOUT);
        // ... and into the hole.
        tile->SetModelValue(TEV::Component::PARAM_ANGLE_X, blackholeTumble());
        tile->SetModelValue(TEV::Component::PARAM_ANGLE_Y, blackholeTumble());
        tile->SetScaleXY(0.2f, 0.2f);
        // Without the hole's billboard the tile's rest position stands in for the centre, so the
        // fall still has an end point.
        CIwFVec2 const centre = hole ? slot->GetModelPosCenter2(Ptr<TEV::Component>(hole)) : CIwFVec2(restX, restY);
        tile->SetPosition(centre.x + 200.0f, centre.y + 200.0f);
        tile->AddAnimationKeyframe(0.5f, Kiln::ANIM_EASE_QUAD_INOUT, Kiln::ANIM_EASE_NONE);
        tile->SetAnimationAutoRemoveCallback();
    }
    // The broken cells served their queue: what stays must not count them as leaving.
    if (Player* player = GetCurrPlayer(); player && player->ship)
        player->ship->ClearToBeRemoved();
    // Reached only for a player who lost tiles; the same call in step 9 covers batteries spent by
    // those who lost none.
    scene->RemoveTokensToRemove();
}

// One step a call, with Delay setting the pauses between. The order is 0 (disc), 1 (ranges, a
// player a call), then for each player 2 (verdict), 6 (losses), 3 (view) and, with tiles to drop,
// 4 and 5, back to 2. An empty queue in step 2 leads to 7, 8 and 9, which close the card; 10 does
// nothing.
void FlightScene::BlackholeState::OneStep(float)
{
    if (!scene || !session || !scene->lane)
        return;
    Player* player = GetCurrPlayer();
    switch (step) {
    case 0: {
        if (blackholeSoundsOn())
            if (Sounds* sounds = Sounds::GetIfAny())
                sounds->FlightBlackHoleLoop();
        {
            // Looks only: a replay creates the same components without it.
            TEV::RegistrationPause const decoration;
            blackHoleDisc = new TEV::Area("flightScene/eyecandy/black_hole_bg.png", TEV::Area::BG_IMAGE);
            blackHoleDisc->SetSize(kDiscSize, kDiscSize);
            blackHoleDisc->SetPivot(0.5f, 0.5f);
            blackHoleDisc->SetModelValue(TEV::Component::PARAM_ANGLE_Y, 0.5708f);
            // The animated value is set as well, so the disc is tilted from its first frame
            // instead of turning there.
            blackHoleDisc->animatedValues.Set(TEV::Component::PARAM_ANGLE_Y, 0.5708f);
            Ptr<Kiln::Camera3D> const camera = new Kiln::Camera3D;
            camera->theta = 30.0f;
            camera->fov = 120.0f;
            camera->dist = 0.8f;
            camera->dirty = true;
            blackHoleDisc->SetCamera(camera.Get());
        }
        scene->CreateOffscreenEyecandyBillboard(Ptr<TEV::Component>(blackHoleDisc.Get()), 0);
        // The small scale must be set before BeginAnimation: it is where the growth to full size
        // starts.
        blackHoleDisc->SetScaleXY(0.01f, 0.01f);
        blackHoleDisc->BeginAnimation();
        blackHoleDisc->SetScaleXY(1.0f, 1.0f);
        blackHoleDisc->AddAnimScaleXKeyframe(1.5f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_QUAD_INOUT);
        blackHoleDisc->AddAnimScaleYKeyframe(1.5f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_QUAD_INOUT);
        blackHoleDisc->SetAngle(kBlackholeTwoPi);
        blackHoleDisc->AddAnimRotKeyframe(18.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
        blackHoleDisc->SetAnimationRepeatCount(TEV::Component::ANIM_ANGLE_HASH, 0);
        if (TEV::Billboard* hole = scene->GetEyecandyBillboard()) {
            CIwFVec2 const at = scene->ScreenToTrack(240.0f, 570.0f);
            hole->SetPosition(at.x, at.y);
        }
        step = 1;
        // Longer than the 1.5 seconds the disc needs to grow, so the measuring starts with the
        // hole fully open.
        Delay(2000.0f);
        return;
    }
    case 1:
        if (player) {
            // A player without a ship gets no range and only leaves the queue. All ranges are
            // taken before the first verdict, so the verdicts can rely on the map.
            if (player->ship)
                enginePowerRange[int32_t(player->GetID().value)] = OpenSpaceState::ShowEnginesRange(scene, player);
            PopNextPlayer();
            Delay(kPlayerPauseMs);
            return;
        }
        FillPlayersQueue();
        step = 2;
        return;
    case 2:
        // No player left means everyone has been judged. The queue is filled again and the card
        // moves to its closing steps.
        if (!player) {
            FillPlayersQueue();
            scene->SetView(false, nullptr, true);
            step = 7;
            return;
        }
        if (!player->ship) {
            PopNextPlayer();
            return;
        }
        judge(player);
        return;
    case 6:
        // The choice or the verdict is in. If the player or his ship is gone by now, lostTiles is
        // still empty from judge, and step 3 passes on to the next player.
        if (player && player->ship)
            countLosses(player);
        else
            step = 3;
        return;
    case 3:
        scene->SetView(false, nullptr, true);
        // Nothing falls, so steps 4 and 5 are skipped and the next player follows after half a
        // second.
        if (lostTiles.empty()) {
            ResetDelay(500.0f);
            PopNextPlayer();
            step = 2;
            return;
        }
        Delay(500.0f);
        step = 4;
        return;
    case 4:
        dropTiles();
        step = 5;
        // The keyframes of a falling tile add up to about 2.98 seconds: 1.97 for the shake, 0.01
        // back to rest and twice 0.5 for the fall. A longer animation needs a longer pause here,
        // or the next player starts while tiles still fly.
        Delay(3000.0f);
        return;
    case 5:
        lostTiles.clear();
        PopNextPlayer();
        step = 2;
        return;
    case 7:
        if (blackholeSoundsOn())
            if (Sounds* sounds = Sounds::GetIfAny())
                sounds->FlightBlackHoleLoopStop();
        if (blackHoleDisc) {
            blackHoleDisc->clearAnimations();
            blackHoleDisc->BeginAnimation();
            blackHoleDisc->SetScaleXY(0.01f, 0.01f);
            blackHoleDisc->AddAnimationKeyframe(0.5f, Kiln::ANIM_EASE_QUAD_INOUT, Kiln::ANIM_EASE_NONE);
            blackHoleDisc->SetAnimationAutoRemoveCallback();
        }
        scene->SetBackgroundSpeed(kMinBackgroundSpeed);
        step = 8;
        Delay(300.0f);
        return;
    case 8:
        scene->EyecandyBillboardOut();
        // Set before the waiting state goes on top, so that the card continues with step 9 when it
        // returns.
        step = 9;
        session->SetSubState(new WaitingForNextCardState(scene), true);
        UnpowerEngines();
        return;
    case 9:
        scene->RemoveTokensToRemove();
        scene->RemoveToBeRemovedParts();
        // Moves to the idle step first, so a further call cannot start a second NextCardState.
        step = 10;
        session->SetState(new NextCardState(scene), true);
        return;
    default:
        return;
    }
}

// ---- One player's escape ----------------------------------------------------------------

FlightScene::BlackholePoweringState::BaterryDragGestureListener::BaterryDragGestureListener(
    BlackholePoweringState* owner)
    : TokenDragGestureListenerBase(owner)
{
    // Drags start on slots, since the battery is looked up through the slot that holds it.
    classNameFilter = ShipSlot::CLASS_NAME;
}

bool FlightScene::BlackholePoweringState::BaterryDragGestureListener::OnDragStart(TEV::Component* target,
                                                                                  const Kiln::GestureEvent* gesture)
{
    auto* slot = dynamic_cast<ShipSlot*>(target);
    Ship* own = state ? state->ship() : nullptr;
    FlightScene* scene = state ? state->GetScene() : nullptr;
    // Refuses when the choice is already sent or another battery is still being dragged;
    // draggedToken holds one at a time.
    if (!slot || !own || !scene || state->answered || !state->event || draggedToken || !gesture ||
        !gesture->Is(Kiln::DragStartGestureEvent::CLASS_NAME))
        return false;
    Token* battery = slot->GetFirstAvailableToken(Token::Battery);
    if (!battery)
        return false;
    auto const* start = static_cast<const Kiln::DragStartGestureEvent*>(gesture);
    if (blackholeSoundsOn())
        Sounds::PlayDelayedIfAny("FlightPickBattery", 0.0f, 1.0f);
    // Marks the battery as spent at once, so it is not offered a second time during the drag.
    // OnDragEnd either keeps the mark by powering an engine or clears it.
    own->AddTokenToRemove(Ptr<Token>(battery), true);
    draggedToken = battery;
    Ptr<TEV::Area> const copy = CreateDraggedToken(battery, start->x, start->y);
    // The slot's gestures stay as they are while its drag runs.
    state->updateGestures = false;
    if (copy)
        scene->StartDrag(copy.Get(), start->x, start->y);
    // With the battery in hand the lit tiles can change, so they are worked out again; highlight
    // leaves the slots' gesture settings alone while updateGestures is false.
    state->HighlightMyShipParts();
    state->updateGestures = true;
    return true;
}

bool FlightScene::BlackholePoweringState::BaterryDragGestureListener::OnDragEnd(TEV::Component*,
                                                                                const Kiln::GestureEvent* gesture)
{
    Ship* own = state ? state->ship() : nullptr;
    if (!own || !draggedToken)
        return false;
    ShipPart* part = nullptr;
    if (gesture && gesture->Is(Kiln::DragEndGestureEvent::CLASS_NAME)) {
        auto const* end = static_cast<const Kiln::DragEndGestureEvent*>(gesture);
        part = own->GetPartByWorldPos(end->x, end->y);
    }
    // A reference of its own keeps the battery usable until the drag is closed and draggedToken is
    // reset.
    Ptr<Token> const battery = draggedToken;
    ShipSlot* slot = part ? part->GetShipSlot() : nullptr;
    // The drop counts only on an unpowered double engine that stays on the ship and accepts this
    // battery. A drag that ended any other way has no part here and takes the other branch.
    if (part && state->event && !state->answered && blackholeIsDoubleEngine(part) && !own->IsPartPowered(part) &&
        !own->IsToBeRemoved(Ptr<ShipSlot>(slot)) && battery->IsPowerableByMe(own, part, UseStateNormal)) {
        if (blackholeSoundsOn())
            Sounds::PlayDelayedIfAny("FlightPowerUpEngine", 0.0f, 1.0f);
        own->PowerPart(part, battery.Get(), true);
        state->event->enginePowering.PowerPart(int32_t(part->GetSlotIndex()), battery.Get());
        state->UpdateDialogue();
    } else {
        own->ClearTokenToRemove(battery, true);
    }
    EndDraggedToken();
    draggedToken = nullptr;
    // Now with updateGestures on again, so the gesture settings put off at the start of the drag
    // catch up.
    state->HighlightMyShipParts();
    return true;
}

FlightScene::BlackholePoweringState::BlackholePoweringState(FlightScene* scene, Kiln::WeakPtr<Player> who,
                                                            int32_t required, bool isMandatory)
    : VisualState(scene),
      player(who),
      requiredPower(required),
      mandatory(isMandatory),
      event(new EventBlackhole),
      dragListener(new BaterryDragGestureListener(this))
{
    // No acting player yet: Init fills it in for this device's person, and send sets it in any
    // case.
    event->actingPlayer.value = -1;
    RegisterGesturesListener(dragListener.Get());
}

FlightScene::BlackholePoweringState::~BlackholePoweringState() = default;

Ship* FlightScene::BlackholePoweringState::ship() const
{
    return player ? player->ship.Get() : nullptr;
}

FlightAvatar* FlightScene::BlackholePoweringState::avatar() const
{
    return scene ? scene->AvatarOf(player.Get()) : nullptr;
}

void FlightScene::BlackholePoweringState::Init()
{
    VisualState::Init();
    SwitchPlayerControl(player);
    if (IsThisAndHumanPlayer(player)) {
        event->actingPlayer.value = player->GetID().value;
        if (scene)
            scene->SetView(true, ship(), true);
    }
    // Opens the decision time of an online turn; ProcessGameEvent closes it when the choice has
    // arrived.
    if (blackholeOnlineTurns() && player && session)
        session->SendStartTurnConfigEvent(1, {player->userID}, TEV::EventSession::TIME_DECISION, nullptr, false);
}

bool FlightScene::BlackholePoweringState::IsInteractive()
{
    return InteractiveUnlessLiveAutopilot();
}

// Engine power plus one for every two tiles thrown away, rounded down: engines of 4 and 3 tiles
// give 5, a fourth tile gives 6.
int32_t FlightScene::BlackholePoweringState::GetSpeed() const
{
    Ship* own = ship();
    return (own ? own->GetEnginesPower(false) : 0) + selectedCount / 2;
}

// Throwing in the whole ship also counts as enough, whatever the speed, so a player with nothing
// left to give can still accept.
bool FlightScene::BlackholePoweringState::IsFastEnough() const
{
    Ship* own = ship();
    return GetSpeed() >= requiredPower || (own && selectedCount >= own->getPartsCount());
}

bool FlightScene::BlackholePoweringState::IsSelected(const ShipPart* part) const
{
    return std::any_of(selectedTiles.begin(), selectedTiles.end(),
                       [part](Ptr<ShipPart> const& selected) { return selected.Get() == part; });
}

// The first engine in slot order that this battery could power, or null. TapSlot powers this one;
// a drag lets the player pick another.
ShipPart* FlightScene::BlackholePoweringState::GetUnpoweredEngine(Token* battery) const
{
    Ship* own = ship();
    if (!own || !battery)
        return nullptr;
    for (Ptr<ShipSlot> const& slot : own->slots) {
        ShipPart* part = slot ? slot->HeldPart() : nullptr;
        // An engine about to be thrown away would waste the battery.
        if (part && blackholeIsDoubleEngine(part) && !own->IsPartPowered(part) && !own->IsToBeRemoved(slot) &&
            battery->IsPowerableByMe(own, part, UseStateNormal))
            return part;
    }
    return nullptr;
}

// Tells whether a thrown-away tile may be taken back: it must join a tile that stays. If A joins
// the ship and B hangs only on A, then with both thrown away A can come back first, and B only
// after it.
bool FlightScene::BlackholePoweringState::IsPartOfShipPiece(ShipPart* part) const
{
    Ship* own = ship();
    if (!own || !part)
        return false;
    // With every tile chosen no neighbour stays, so any tile may be the first to come back.
    if (selectedCount >= own->getPartsCount())
        return true;
    for (int side = 0; side < 4; ++side) {
        Ptr<ShipPart> const next = own->GetNeighbouringConnectedPart(part, side);
        if (next && !own->IsToBeRemoved(own->GetSlot(next)))
            return true;
    }
    return false;
}

// Decides whether a tap on the tile would do something, and TapSlot uses the same answer as its
// gate. With setGestures false it leaves the slot's gesture settings untouched, but it still
// records a double engine.
bool FlightScene::BlackholePoweringState::highlight(ShipPart* part, bool setGestures)
{
    Ship* own = ship();
    ShipSlot* slot = part ? part->GetShipSlot() : nullptr;
    if (!own || !part || !slot)
        return false;
    // Once a double engine has been seen this stays true; Accept needs it for the techie's
    // question.
    hasDoubleEngine = hasDoubleEngine || blackholeIsDoubleEngine(part);
    bool lit = false;
    bool drags = false;
    if (!IsSelected(part)) {
        // A battery with an engine to power comes first while speed is missing; then a powered
        // engine, whose battery can be taken back even when the ship is fast enough. Any other
        // tile can go only while speed is missing and only if DivideShipIntoPieces reports no
        // split.
        Token* battery = slot->GetFirstAvailableToken(Token::Battery);
        if (battery && GetUnpoweredEngine(battery) && !IsFastEnough())
            lit = drags = true;
        else if (own->IsPartPowered(part))
            lit = true;
        else
            lit = !IsFastEnough() && !own->DivideShipIntoPieces(part, false);
    } else {
        lit = IsPartOfShipPiece(part);
    }
    if (setGestures && updateGestures) {
        slot->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, !lit);
        slot->SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME, !drags);
    }
    return lit;
}

bool FlightScene::BlackholePoweringState::HighlightCondition(Ptr<ShipPart> part)
{
    return highlight(part.Get(), true);
}

void FlightScene::BlackholePoweringState::SetStateUI(bool on)
{
    VisualState::SetStateUI(on);
    UpdateDialogue();
    if (!on || !scene)
        return;
    if (!IsThisAndHumanPlayer(player)) {
        MakeZoomOutBtnPulsing();
        return;
    }
    // Away from his ship, his avatar calls him back to it.
    MakeMyAvatarPulsing();
    HighlightMyShipParts();
}

CIwFVec2 FlightScene::BlackholePoweringState::slotCentre(ShipPart* part) const
{
    return PoweringState::SlotCentre(ship(), part);
}

// The way of a tap; a drag does the same entries itself, without the flight animation, as the
// player carried the battery. The event and the ship must change together, since the event is what
// the other devices get.
void FlightScene::BlackholePoweringState::PowerEngine(ShipPart* engine, Token* battery, ShipSlot* batterySlot)
{
    Ship* own = ship();
    if (!own || !engine || !battery || answered)
        return;
    event->enginePowering.PowerPart(int32_t(engine->GetSlotIndex()), battery);
    if (blackholeSoundsOn()) {
        Sounds::PlayDelayedIfAny("FlightPickBattery", 0.0f, 1.0f);
        Sounds::PlayDelayedIfAny("FlightPowerUpEngine", 200.0f, 1.0f);
    }
    own->PowerPart(engine, battery, true);
    PoweringState::PowerPartAnim(own, battery, slotCentre(batterySlot ? batterySlot->HeldPart() : nullptr),
                                 slotCentre(engine));
}

// Takes the engine out of the event and frees its battery for another use, then shows it flying
// back to the tile it belongs to.
void FlightScene::BlackholePoweringState::UnpowerEngine(ShipPart* engine)
{
    Ship* own = ship();
    if (!own || !engine || answered || !own->IsPartPowered(engine))
        return;
    event->enginePowering.UnpowerPart(int32_t(engine->GetSlotIndex()));
    if (blackholeSoundsOn())
        Sounds::PlayDelayedIfAny("FlightUnpowerPart", 0.0f, 1.0f);
    Ptr<Token> const battery = own->UnpowerPart(engine);
    if (!battery)
        return;
    own->ClearTokenToRemove(battery, true);
    PoweringState::PowerPartAnim(own, battery.Get(), slotCentre(engine), slotCentre(battery->GetParentPart().Get()));
}

void FlightScene::BlackholePoweringState::UnpowerEngine(Token* battery)
{
    Ship* own = ship();
    if (!own || !battery)
        return;
    for (auto const& [part, by] : own->poweredParts)
        if (by.Get() == battery) {
            // Holds its own reference and leaves the loop after the call, because unpowering
            // changes the very container being walked through.
            Ptr<ShipPart> const engine = part;
            UnpowerEngine(engine.Get());
            break;
        }
    HighlightMyShipParts();
}

// Used by taps and by apply alike, so selectedTiles holds the lost tiles for countLosses on every
// device. The check for a tile already chosen keeps selectedCount equal to the size of that list.
void FlightScene::BlackholePoweringState::SelectPart(ShipPart* part)
{
    Ship* own = ship();
    if (!own || !part || IsSelected(part))
        return;
    event->partsToLose.insert(int32_t(part->GetSlotIndex()));
    if (IsOfNamedType(part, ShipPartTypeManager::Engine))
        part->SetActivatedState(false, true, nullptr);
    own->AddToBeRemoved(own->GetSlot(Ptr<ShipPart>(part)));
    selectedTiles.push_back(part);
    part->BeginAnimation();
    part->SetModelColour(kBlackholeSelectedTint);
    part->AddAnimColorKeyframe(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    ++selectedCount;
    HighlightMyShipParts();
}

// Undoes SelectPart: out of the event, the list and the ship's removal queue, with an engine
// running again. An irradiated tile goes back to its green tint, not to the plain one.
void FlightScene::BlackholePoweringState::UnselectPart(ShipPart* part)
{
    Ship* own = ship();
    if (!own || !part)
        return;
    event->partsToLose.erase(int32_t(part->GetSlotIndex()));
    if (IsOfNamedType(part, ShipPartTypeManager::Engine))
        part->SetActivatedState(true, true, nullptr);
    auto const found = std::find_if(selectedTiles.begin(), selectedTiles.end(),
                                    [part](Ptr<ShipPart> const& selected) { return selected.Get() == part; });
    if (found == selectedTiles.end())
        return;
    selectedTiles.erase(found);
    own->EraseToBeRemoved(own->GetSlot(Ptr<ShipPart>(part)));
    blackholeSetTint(*part, part->radiated ? kBlackholeIrradiatedTint : kBlackholeUntinted);
    --selectedCount;
    HighlightMyShipParts();
}

// One tap does one of four things: frees a powered engine's battery, powers an engine from this
// battery, throws the tile away or takes it back. Returns false when the tile offers none of them
// or the choice is already sent.
bool FlightScene::BlackholePoweringState::TapSlot(ShipSlot* slot)
{
    Ship* own = ship();
    ShipPart* part = slot ? slot->HeldPart() : nullptr;
    if (!own || !part || answered || !IsThisAndHumanPlayer(player) || !highlight(part, false))
        return false;
    Token* battery = slot->GetFirstAvailableToken(Token::Battery);
    ShipPart* engine = battery ? GetUnpoweredEngine(battery) : nullptr;
    if (own->IsPartPowered(part)) {
        UnpowerEngine(part);
    } else if (engine && !IsSelected(part)) {
        PowerEngine(engine, battery, slot);
    } else if (!IsSelected(part)) {
        SelectPart(part);
    } else {
        UnselectPart(part);
        // Its batteries come back with it: the engines they powered go dark.
        for (Ptr<Token> const& spent : own->GetTokenManager()->GetTokensByPart(Ptr<ShipPart>(part), Token::Battery))
            if (own->IsTokenToRemove(spent))
                UnpowerEngine(spent.Get());
    }
    UpdateDialogue();
    HighlightMyShipParts();
    return true;
}

// From here on the choice is fixed: answered stops taps, drags and a second sending. The state
// itself stays until the event comes back through ProcessGameEvent.
void FlightScene::BlackholePoweringState::send()
{
    if (answered || !player)
        return;
    answered = true;
    if (FlightAvatar* shown = avatar())
        shown->Hide();
    event->actingPlayer.value = player->GetID().value;
    if (Game* game = GetZUDeze())
        game->SendEvent(Kiln::RefCountedPtr<Kiln::BaseEvent>(event.Get()), player->GetID());
}

// Does nothing while the speed is short. When the techie's question is asked, answered stays
// false, so the choice is still open until DialogConfirmed sends it.
void FlightScene::BlackholePoweringState::Accept()
{
    Ship* own = ship();
    if (answered || !own || !session || !IsThisAndHumanPlayer(player) || !IsFastEnough())
        return;
    // A techie's battery still unused: the player is asked first.
    if (hasDoubleEngine && own->HasAlien(TokenCrew::CyanAlien, TokenCrew::Techie, false) && own->GetTechieToken()) {
        session->SetSubState(
            new DialogMessageState(scene, this, scene->GetTechieWarningMsg(), DialogMessageState::YesNo), true);
        return;
    }
    send();
}

void FlightScene::BlackholePoweringState::DialogConfirmed()
{
    send();
}

bool FlightScene::BlackholePoweringState::ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture)
{
    if (gesture && gesture->Is(Kiln::TapGestureEvent::CLASS_NAME) && IsThisAndHumanPlayer(player) && !answered) {
        FlightAvatar* shown = avatar();
        if (shown && target && target.Get() == static_cast<TEV::Component*>(shown->GetMainBubble())) {
            if (Sounds* sounds = Sounds::GetIfAny())
                sounds->Button();
            Accept();
            return true;
        }
        ShipSlot* slot = dynamic_cast<ShipSlot*>(target.Get());
        if (auto* part = dynamic_cast<ShipPart*>(target.Get()))
            slot = part->GetShipSlot();
        // Only slots of the player's own ship count. The tap is used up even if TapSlot refuses
        // it; taps elsewhere go to the base class.
        if (slot && GetShipOf(slot) == ship()) {
            if (Sounds* sounds = Sounds::GetIfAny())
                sounds->Button();
            TapSlot(slot);
            return true;
        }
    }
    return VisualState::ProcessEvent(target, gesture);
}

// Passes the required speed to the player's flight AI and changes nothing on the ship here; a
// choice not made by hand takes effect when its event reaches ProcessGameEvent.
int FlightScene::BlackholePoweringState::ProcessPlayer(Ptr<TEV::Player> engine)
{
    auto* who = dynamic_cast<Player*>(engine.Get());
    if (!who || who != player.Get() || !who->HasAI() || !who->flightAI || answered)
        return 0;
    who->flightAI->Blackhole(requiredPower);
    return 0;
}

// Puts a choice made elsewhere on this device's ship: first the batteries, checked against the
// double engines the ship really has, then the tiles. A cell without a tile is traced and skipped,
// and the rest of the choice still counts.
void FlightScene::BlackholePoweringState::apply(const EventBlackhole& choice)
{
    Ship* own = ship();
    if (!own)
        return;
    std::vector<Ptr<ShipPart>> engines;
    for (Ptr<ShipSlot> const& slot : own->slots)
        if (ShipPart* part = slot ? slot->HeldPart() : nullptr; blackholeIsDoubleEngine(part))
            engines.emplace_back(part);
    for (auto const& [engine, battery] : PoweringState::CheckedPowering(*own, choice.enginePowering, engines))
        own->PowerPart(engine.Get(), battery.Get(), false);
    for (int32_t index : choice.partsToLose) {
        Ptr<ShipPart> const part = own->GetPart(index);
        if (!part) {
            S3E_TRACE("GAME", "Black hole: player %d throws away cell %d, which holds no tile of the ship; skipped",
                      int(player->GetID().value), int(index));
            continue;
        }
        SelectPart(part.Get());
    }
}

// The one place where the state ends, for a choice made here as well as for one that arrives.
// Events of other players or of another kind are passed over.
void FlightScene::BlackholePoweringState::ProcessGameEvent(Ptr<TEV::BaseGameEvent> received)
{
    VisualState::ProcessGameEvent(received);
    auto* choice = dynamic_cast<EventBlackhole*>(received.Get());
    if (!choice || !IsEventOf(choice, player.Get()))
        return;
    // A repeated event must not power engines twice or switch back a second time.
    if (applied) {
        S3E_TRACE("GAME", "A second black-hole choice of player %d is ignored", int(player->GetID().value));
        return;
    }
    applied = true;
    // A choice sent from this device was already made tap by tap, so only a choice from elsewhere
    // is applied here. Setting answered before UpdateDialogue makes the avatar show the result.
    if (!answered) {
        PlayerProceeded(player.Get());
        apply(*choice);
        answered = true;
        UpdateDialogue();
    }
    if (blackholeOnlineTurns() && session)
        session->SendEndTurnConfigEvent(1, {player->userID}, nullptr);
    // Back to the card, which goes on in step 6 with countLosses.
    if (session)
        session->SwitchBackState(true);
}

// Rebuilds the status bar and the avatar's bubble from the present choice. With 7 required,
// engines of 4 and 3 tiles thrown away, the status asks for 2 more while the bubble shows 3 tiles
// + 4: the tiles are shown as chosen, not halved.
void FlightScene::BlackholePoweringState::UpdateDialogue()
{
    Ship* own = ship();
    if (!scene || !own || !player)
        return;
    bool const local = IsThisAndHumanPlayer(player);
    bool const fast = IsFastEnough();
    if (scene->statusBar && !answered) {
        if (local) {
            // How much speed is still missing, and whether a tile is thrown in already.
            Kiln::String text =
                fast ? scene->flightString("stat_tap_to_confirm")
                     : (scene->strings ? scene->strings->Msg(Kiln::String("stat_power_blackhole"),
                                                             int(requiredPower - GetSpeed()), selectedCount > 0)
                                       : Kiln::String("stat_power_blackhole"));
            text.Append(Kiln::String("."));
            scene->statusBar->SetLabel(text, static_cast<TEV::Player*>(player.Get()));
        } else {
            scene->statusBar->SetLabel(scene->strings ? scene->strings->Msg(Kiln::String("stat_p_power_blackhole"),
                                                                            player.Get(), int(requiredPower))
                                                      : Kiln::String("stat_p_power_blackhole"),
                                       static_cast<TEV::Player*>(player.Get()));
        }
    }
    FlightAvatar* shown = avatar();
    if (!shown)
        return;
    // Emptied first, because the lines below append; without it each update would add to the last
    // one.
    shown->Clear();
    if (selectedCount > 0) {
        shown->AppendText(Kiln::String::Format("%d", int(selectedCount)), true);
        shown->AppendIcon("flightScene/dialog_lost_part.png", true, false);
        shown->AppendText(" + ", true);
    }
    shown->AppendText(Kiln::String::Format("%d", int(own->GetEnginesPower(false))), true);
    shown->AppendIcon("flightScene/dialog_engine.png", true, false);
    if (answered) {
        shown->Show();
        if (scene->statusBar)
            scene->statusBar->Clear();
    } else if (!local) {
        shown->AppendIcon("flightScene/dialog_waiting.png", true, false);
        shown->Show();
    } else {
        shown->ShowAccept(fast);
        if (DialogBubble* accept = shown->GetMainBubble())
            accept->SetVisualState(TEV::Component::VS_PULSING, !fast);
    }
}

}  // namespace KQ
