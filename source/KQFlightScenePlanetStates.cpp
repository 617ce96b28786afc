/*
 * Drives a planets card from fly-in to the next card as a state machine that OneStep() advances.
 * PlanetsState flies the planet pictures in, makes a button for each planet and then pushes one
 * PickPlanetState per chooser, in turn, until the players or the planets run out. Both states work
 * on the same buttons object, so a selection made in one is what the other reads when it lands
 * ships, flies them out and loads their cargo. A planet is known by its index throughout: in the
 * card's offers, the pictures, the buttons and the selections. If nobody picks a planet, landing,
 * take-off and loading are skipped.
 */
#include "KQFlightScenePlanetStates.h"

#include "KQAdventureCardKinds.h"
#include "KQCampaignScriptHooks.h"
#include "KQDialogBubble.h"
#include "KQFlightAI.h"
#include "KQFlightAvatar.h"
#include "KQFlightEvents.h"
#include "KQFlightLane.h"
#include "KQFlightSceneCargoStates.h"
#include "KQFlightSceneMessageStates.h"
#include "KQFlightSceneScoring.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionDescription.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQSounds.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVArea.h"
#include "TEV/TEVStatusBar.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnCamera.h"
#include "Kiln/KilnCamera3D.h"
#include "Kiln/KilnEasing.h"
#include "Kiln/KilnMathConstants.h"
#include "Kiln/KilnRandom.h"

#include "s3eDebug.h"

#include <algorithm>
#include <cmath>

namespace KQ {

namespace {

// Without a running mission this answers false, so land() and load() then serve the landers one at
// a time.
bool planetsOnline()
{
    MissionDescription const* mission = GetRunningMissionDescription();
    return mission && mission->isOnline;
}

// land() asks this so that no achievement is credited when several people share the device.
bool planetsPassAndPlay()
{
    MissionDescription const* mission = GetRunningMissionDescription();
    return mission && mission->isPassAndPlay;
}

// Taps on the chooser's bubbles: the main one accepts, the second one rejects.
bool bubbleTapped(Ptr<TEV::Component> const& target, const Kiln::GestureEvent* gesture, FlightAvatar* avatar, bool main)
{
    // The target must be the bubble itself: the parents of the tapped component are not searched.
    if (!gesture || !gesture->Is(Kiln::TapGestureEvent::CLASS_NAME) || !avatar || !target)
        return false;
    TEV::Component const* bubble = main ? static_cast<TEV::Component*>(avatar->GetMainBubble())
                                        : static_cast<TEV::Component*>(avatar->GetSecondBubble());
    return bubble && target.Get() == bubble;
}

// Room kept between a planet and the canvas's edge: flush with it, a device's rim would hide
// the planet's side.
constexpr float kPlanetMargin = 20.0f;
// The height the planets share at most, and the room below them for the ship's name strip.
constexpr float kPlanetSpan = 700.0f;
constexpr float kPlanetFoot = 150.0f;
// How far right of a planet's centre its button begins, in radii: past the number painted
// on it, over the rim.
constexpr float kButtonReach = 0.6f;

// Each round takes a tenth off a planet over a ship, to about a third of its size at most.
constexpr float kPlanetShrink = 0.9f;
constexpr int kPlanetShrinkRounds = 10;

// Whether the round planet about (x, y) reaches into one of the boxes.
bool coversAny(float x, float y, float radius, const std::vector<FlightLane::Box>& boxes)
{
    for (FlightLane::Box const& box : boxes) {
        // (dx, dy) leads from the box's nearest point to the planet's centre, and is zero on an
        // axis where the centre lies within the box. Touching is not covering: centre (0, 0),
        // radius 5 and a box whose nearest corner is (3, 4) give 25 < 25, which is false.
        float const dx = x - std::clamp(x, box.left, box.right);
        float const dy = y - std::clamp(y, box.top, box.bottom);
        if (dx * dx + dy * dy < radius * radius)
            return true;
    }
    return false;
}

}  // namespace

// ---- The card ---------------------------------------------------------------------------

FlightScene::PlanetsState::PlanetsState(FlightScene* scene) : VisualState(scene)
{
    // Step 0 plays an introductory script first; other cards start with the fly-in at step 1.
    step = IsTutorialCard() ? 0 : 1;
}

// One tutorial card, the one reached with 7 cards left, gets the extra scripts and waits.
// PickPlanetState::tutorialCard() makes the same test, so the two must change together.
bool FlightScene::PlanetsState::IsTutorialCard() const
{
    return IsTutorial() && scene && scene->cardsLeft == 7;
}

FlightScene::PlanetsState::~PlanetsState() = default;

// Null when the current card is of another kind. The callers then work with no planets and no days
// lost.
AdventureCardPlanets* FlightScene::PlanetsState::card() const
{
    return scene ? dynamic_cast<AdventureCardPlanets*>(scene->currentCard.Get()) : nullptr;
}

// The price list switched on here stays on until step 13 switches it off, so a new way out of the
// card has to pass through that step.
void FlightScene::PlanetsState::Init()
{
    VisualState::Init();
    if (scene && !IsTutorial() && scene->statusBar)
        scene->statusBar->SetLabel(scene->flightString("stat_evaluating_planets"), static_cast<Player*>(nullptr));
    Delay(kPlayerPauseMs);
    if (scene)
        scene->SetCargoPricelistEnabled(true);
}

void FlightScene::PlanetsState::SetStateUI(bool on)
{
    VisualState::SetStateUI(on);
    if (buttons)
        buttons->UpdateUI(on);
}

// While the tutorial waits at step 2, this takes over all gestures: a tap on the player's own ship
// or on its picture in the lane opens the close view, anything else flashes the status bar.
bool FlightScene::PlanetsState::ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture)
{
    if (step != 2 || !IsTutorialCard() || !scene)
        return VisualState::ProcessEvent(target, gesture);
    Player* me = session ? dynamic_cast<Player*>(session->GetThisPlayer().Get()) : nullptr;
    Ship* own = me ? me->ship.Get() : nullptr;
    TEV::Component const* picture = me && scene->lane ? scene->lane->GetAvatarByPlayer(me) : nullptr;
    bool hit = false;
    // The walk up the parents lets a tap on a part of the ship or of the picture count as a tap on
    // the whole.
    if (gesture && gesture->Is(Kiln::TapGestureEvent::CLASS_NAME) && own)
        for (TEV::Component const* c = target.Get(); c && !hit; c = c->GetParent())
            hit = c == own || c == picture;
    if (hit) {
        scene->SetView(true, own, true);
        if (scene->statusBar)
            scene->statusBar->Clear();
    } else {
        scene->FlashStatusBar();
    }
    // Misses are consumed too, so that nothing else reacts to them during the wait.
    return true;
}

// Polls for the view that ProcessEvent() opens. It relies on OneStep() having checked session and
// lane.
void FlightScene::PlanetsState::waitForOwnShip()
{
    // A session that is loading does not wait for a tap: it skips this step and the script of step
    // 3 and goes straight to choosing.
    if (session->IsLoading()) {
        step = 5;
        return;
    }
    Player* me = dynamic_cast<Player*>(session->GetThisPlayer().Get());
    Ship* own = me ? me->ship.Get() : nullptr;
    if (own && scene->closeView && scene->shownShip.Get() == own) {
        scene->fastForwardPressed = false;
        scene->SetFastForwardBtnPressed(false);
        Kiln::Camera3D const* camera = scene->lane->GetCamera3D();
        // The script of step 3 starts after the camera has come to rest; with no camera there is
        // nothing to wait for.
        if (!camera || !camera->IsAnimating()) {
            step = 3;
            return;
        }
    } else if (scene->statusBar) {
        scene->statusBar->SetLabel(scene->flightString("tutorial_stat_tap_your_ship"), me);
        scene->lane->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, true);
    }
    // Reached while the ship is not yet shown or the camera still moves. step stays 2, so the next
    // OneStep() looks again, and the label is set anew each time it is still needed.
    Delay(kOwnShipPollMs);
}

// Drops a reveal decision before the base class sees it and passes other events on.
void FlightScene::PlanetsState::ProcessGameEvent(Ptr<TEV::BaseGameEvent> event)
{
    if (auto const* reveal = dynamic_cast<EventFlightRevealNextCard const*>(event.Get())) {
        S3E_TRACE("GAME", "Reveal decision of player %d while a card runs is ignored", int(reveal->actingPlayer.value));
        return;
    }
    VisualState::ProcessGameEvent(event);
}

Kiln::String FlightScene::PlanetsState::ButtonText(const std::vector<Kiln::String>& colours)
{
    Kiln::String text;
    for (size_t i = 0; i < colours.size(); ++i) {
        text.Append(Kiln::String("<img src=\"flightScene/cargo"));
        text.Append(colours[i]);
        text.Append(Kiln::String(".png\" h='f' "));
        // Only a colour equal to the one right before it gets the extra attribute: in r, r, b that
        // is the second picture, in r, b, r none.
        if (i > 0 && colours[i] == colours[i - 1])
            text.Append(Kiln::String("pl='-50%' "));
        text.Append(Kiln::String("/>"));
    }
    return text;
}

// Swings about x = 300 with a reach that grows from 100 for the first planet to 200 for the last,
// so the result lies between 100 and 500. For n = 4, k = 2 and an angle of pi/2 the reach is about
// 167 and x about 467.
float FlightScene::PlanetsState::FlyInX(float angle, int k, int n)
{
    // A single planet would divide by zero here, so it gets no spread.
    float const spread = n > 1 ? float(k) * 100.0f / float(n - 1) : 0.0f;
    return std::sin(angle) * (spread + 100.0f) + 300.0f;
}

// For r between 0 and 1 a step is between half and all of an even share of 2.3 pi: with n = 4,
// from about 1.20 to 2.41 radians. A single planet needs no step, and n - 1 would be zero.
float FlightScene::PlanetsState::FlyInAngleStep(int n, float r)
{
    return n > 1 ? (2.3f * Kiln::kPi / float(n - 1)) * (r * 0.5f + 0.5f) : 0.0f;
}

// Moves a centre just far enough that the whole size plus margin fits the room. Size 300, room
// 1536 and margin 20 allow 170 to 1366, so a centre of 100 becomes 170.
float FlightScene::PlanetsState::KeepInside(float centre, float size, float room, float margin)
{
    float const low = size / 2.0f + margin;
    float const high = room - size / 2.0f - margin;
    // Something too large for the room goes to the middle. This also keeps std::clamp from getting
    // a lower bound above the upper one, which is undefined.
    if (high < low)
        return room / 2.0f;
    return std::clamp(centre, low, high);
}

// Works in two passes: the first creates the pictures and notes where each share of the height
// begins, the second sizes, shrinks and animates them. The random numbers are drawn in a fixed
// order, one at the start and then one per planet in each pass, so another draw in between changes
// the look of what follows.
void FlightScene::PlanetsState::flyIn()
{
    AdventureCardPlanets* planets = card();
    Game* game = GetZUDeze();
    int const n = planets ? int(planets->planets.size()) : 0;
    // Leaving early adds no pictures. The steps go on regardless, and makeButtons() then uses its
    // fixed positions.
    if (!scene || !game || n == 0)
        return;
    // Looks only, yet alike on every device: a copy of the shared generator, which itself
    // does not move.
    Kiln::Random const looks = game->GetRandom();
    float const r = looks.GetRand();
    TEV::Component const* root = scene->GetRoot();
    // A root that is absent or has no size yet would give a zero room, so a default canvas size
    // stands in.
    float const roomWidth = root && root->GetWidth() > 0.0f ? root->GetWidth() : 1536.0f;
    float const roomHeight = root && root->GetHeight() > 0.0f ? root->GetHeight() : 2048.0f;
    // The planets stand below the column the buttons take while a ship is shown close, and
    // above the ship's name strip at the canvas's foot.
    float const column = float(n) * ChoiceButtonsManager::StartButtonHeight() + 30.0f;
    float const top = scene->cardHeight + std::max(100.0f, column);
    // With a room height of 2048 and top at 600, 1298 would be free and the span is cut to 700;
    // with a height of 1000 it is the 250 that are left. The lower bound keeps the span positive
    // on a low canvas.
    float const span = std::clamp(roomHeight - top - kPlanetFoot, 2.0f * kPlanetMargin, kPlanetSpan);
    std::vector<float> weights;
    float total = 0.0f;
    for (Kiln::String const& offer : planets->planets) {
        // The extra 1 gives a planet without cargo a share too, and keeps total above zero. Offers
        // of 4, 2 and 1 goods weigh 5, 3 and 2; a span of 700 then gives sides of 350, 210 and
        // 140.
        weights.push_back(float(AdventureCard::CargoStringToList(offer).size()) + 1.0f);
        total += weights.back();
    }
    std::vector<float> targets;
    float above = 0.0f;
    float angle = r * -0.3f * Kiln::kPi;
    for (int k = 0; k < n; ++k) {
        // The fallback names run from 1 to 10 and start over, so k = 10 gives planet1.png again.
        // UpdateDialogue() uses the same rule, so that the bubble shows the same picture as the
        // planet.
        Kiln::String const path = size_t(k) < planets->planetImageNames.size()
                                      ? planets->planetImageNames[size_t(k)]
                                      : Kiln::String::Format("advCards/icons/planet%d.png", k % 10 + 1);
        Ptr<TEV::Area> picture = new TEV::Area(path.c_str(), TEV::Area::BG_IMAGE);
        if (scene->GetRoot())
            scene->GetRoot()->Add(Ptr<TEV::Component>(picture.Get()));
        picture->SetPivot(0.5f, 0.5f);
        // The second pass reads this x back as the planet's wish and corrects it for the canvas.
        picture->SetX(FlyInX(angle, k, n));
        // This is the upper edge of the planet's share. The second pass adds half a side to get
        // the centre, as the pivot is in the middle.
        targets.push_back(top + span * above / total);
        above += weights[size_t(k)];
        planetPictures.push_back(picture);
        // Undone for each picture in depart().
        scene->lane->KeepClearOf(picture.Get());
        angle += FlyInAngleStep(n, looks.GetRand());
    }
    // The fly-in's spread may reach past the canvas's left edge, more so on a wide canvas
    // where the planets keep to the left: each planet is kept wholly on the canvas. Each
    // keeps to its own share of the span, never larger than it, so that none covers another.
    std::vector<FlightLane::Box> const tiles =
        scene->lane ? scene->lane->ShownTileBoxes() : std::vector<FlightLane::Box>{};
    for (int k = 0; k < n; ++k) {
        TEV::Area& picture = *planetPictures[size_t(k)];
        float const side = span * weights[size_t(k)] / total;
        picture.SetSize(side, side);
        float scale = looks.GetRand() * 0.2f + 0.8f;
        float const flyInX = picture.GetX();
        float const wanted = targets[size_t(k)] + side / 2.0f;
        // A planet over a ship's tiles hides them: it shrinks (and may slide to the edge)
        // until the ships are clear, down to a least size.
        float shown = side * scale;
        float x = KeepInside(flyInX, shown, roomWidth, kPlanetMargin);
        float target = KeepInside(wanted, shown, roomHeight, kPlanetMargin);
        // Each round starts again from flyInX and wanted, not from the last corrected place, since
        // a smaller planet may move nearer to its wish. A side of 350 at scale 0.8 shows 280, then
        // 252 after one round. After the last round the planet stays as it is, even if it still
        // covers a tile.
        for (int round = 0; round < kPlanetShrinkRounds && coversAny(x, target, shown / 2.0f, tiles); ++round) {
            scale *= kPlanetShrink;
            shown = side * scale;
            x = KeepInside(flyInX, shown, roomWidth, kPlanetMargin);
            target = KeepInside(wanted, shown, roomHeight, kPlanetMargin);
        }
        // The shrinking goes into the scale while the width stays the full side, so the shown size
        // is width times scale, as makeButtons() computes it.
        picture.SetScaleXY(scale, scale);
        picture.SetX(x);
        // The planets start above the canvas, later ones ever higher: -100, -300, about -666 and
        // about -1139. All take the same time, so they come in spread out.
        picture.SetY(-std::pow(float(k), 1.5f) * 200.0f - 100.0f);
        picture.BeginAnimation();
        picture.SetY(target);
        picture.CommitAnimation(2.0f, Kiln::AnimEaseType(17));
    }
}

// Builds texts and positions in planet order, since a button's index later picks the offer and the
// picture. It runs after the fly-in's delay, because it takes the positions from the pictures.
void FlightScene::PlanetsState::makeButtons()
{
    AdventureCardPlanets* planets = card();
    std::vector<Kiln::String> texts;
    std::vector<CIwFVec2> positions;
    for (size_t j = 0; planets && j < planets->planets.size(); ++j) {
        std::vector<Kiln::String> const colours = AdventureCard::CargoStringToList(planets->planets[j]);
        texts.push_back(ButtonText(colours));
        // Without a picture the buttons go in a column, at y = 400, 550, 700 and so on.
        positions.push_back(j < planetPictures.size() ? CIwFVec2(planetPictures[j]->GetX(), planetPictures[j]->GetY())
                                                      : CIwFVec2(300.0f, 400.0f + 150.0f * float(j)));
        scene->LogPlanet(int(j), colours);
    }
    buttons = new ChoiceButtonsManager(scene, texts, positions);
    // Each button stands at its planet's right, leaving the number in the middle free.
    std::vector<Ptr<TEV::Component>> beside;
    for (size_t j = 0; j < positions.size() && j < planetPictures.size() && j < buttons->Count(); ++j) {
        TEV::Area const& planet = *planetPictures[j];
        float const radius = planet.GetWidth() * planet.GetScaleX() / 2.0f;
        // Puts the button's left edge, not its centre, at 0.6 radii from the planet's centre. For
        // radius 100 and a button 200 wide, the centre moves right by 60 + 100 = 160.
        positions[j].x += radius * kButtonReach + buttons->GetButtons()[j]->GetWidth() / 2.0f;
        beside.push_back(planetPictures[j]);
    }
    buttons->SetPictures(std::move(beside), kPlanetMargin);
    buttons->SetPreferredPositions(positions);
    buttons->UpdateUI(false);
    ClearDialogs();
    // Starts the queue from which choose() takes one player at a time.
    FillPlayersQueue();
}

// step stays at 5 while a player and an unpicked planet remain, so this runs again after each
// PickPlanetState.
void FlightScene::PlanetsState::choose()
{
    size_t const n = buttons ? buttons->Count() : 0;
    Player* player = GetCurrPlayer();
    // Once all planets are taken the remaining players are not asked.
    if (player && buttons && buttons->GetSelection().size() < n) {
        session->SetSubState(new PickPlanetState(scene, player, buttons, planetPictures), true);
        PopNextPlayer();
        Delay(kPlayerPauseMs);
        return;
    }
    // A player still waiting here means the planets ran out, so all n are taken; otherwise the
    // selections are counted. With 3 planets and 4 players, three picks leave the fourth player
    // waiting and 3 landers. With none, step 12 ends the card.
    size_t const landers = player ? n : (buttons ? buttons->GetSelection().size() : 0);
    step = landers > 0 ? 6 : 12;
    if (buttons)
        buttons->AnimHide();
}

// Turns a picture's place on the canvas into coordinates for the ship's SetPosition(). No planet
// (p < 0), an index without a picture or a null ship gives (0, 0).
CIwFVec2 FlightScene::PlanetsState::planetPointFor(int p, Ship* ship) const
{
    if (p < 0 || size_t(p) >= planetPictures.size() || !ship)
        return CIwFVec2(0.0f, 0.0f);
    TEV::Area& picture = *planetPictures[size_t(p)];
    CIwFVec2 const centre(picture.GetX(), picture.GetY());
    Kiln::Camera* camera = ship->GetCamera();
    CIwFVec3 const world =
        camera ? camera->ScreenToWorldCoords(centre.x, centre.y, false) : CIwFVec3(centre.x, centre.y, 0.0f);
    // The ship is positioned relative to its parent, so the parent's world origin is taken off.
    // Only the offset is removed, not a parent's scale or turn.
    CIwFVec2 const origin =
        ship->GetParent() ? ship->GetParent()->GetWorldPos2(CIwFVec2(0.0f, 0.0f)) : CIwFVec2(0.0f, 0.0f);
    return CIwFVec2(world.x - origin.x, world.y - origin.y);
}

// Takes the lost days from each lander, sends the ships shrinking onto their planets and rebuilds
// playersQueue to hold just the landers, for load().
void FlightScene::PlanetsState::land()
{
    AdventureCardPlanets* planets = card();
    Game* game = GetZUDeze();
    if (scene->statusBar)
        scene->statusBar->Clear();
    ClearDialogs();
    playersQueue.clear();
    currPlayer = nullptr;
    // A loss of days, whichever sign the card stores it with.
    int const days = planets ? -std::abs(planets->days) : 0;
    // A copy taken before the first move, so that advancing players cannot disturb the loop.
    std::vector<Ptr<Player>> const order = scene->lane->GetPlayersInOrder();
    // From the rearmost: a lander further back moves first, so the leader skips his day.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Player* player = it->Get();
        bool const mine = player->IsThisPlayer() && !planetsPassAndPlay();
        if (TEV::Achievement* landed = mine ? scene->achievement("n_landed_on_planets") : nullptr)
            landed->AchieveObjective();
        int const p = buttons->GetSelectionByPlayer(player);
        if (p < 0)
            continue;
        if (mine && p == 0 && player->ship && !player->ship->HasCargo())
            if (TEV::Achievement* steal = scene->achievement("exp_steal_planet"))
                steal->AchieveObjective();
        // Planets count from 0 in the code and from 1 in the log.
        scene->AddLogEntry(Kiln::String("planet_land"), player, p + 1);
        scene->lane->AdvancePlayer(player, days);
        if (Ship* ship = player->ship.Get()) {
            CIwFVec2 const target = planetPointFor(p, ship);
            float const dx = target.x - ship->GetX();
            float const dy = target.y - ship->GetY();
            // Angle 0 points to smaller y: (0, -10) gives 0 and (0, 10) gives pi. For dy = 0 the
            // tiny divisor avoids a division by zero, and (10, 0) gives about 3 pi / 2.
            float const heading =
                dy < 0.0f ? std::atan(dx / dy) : Kiln::kPi - std::atan(-dx / (dy == 0.0f ? 1e-6f : dy));
            // The landings start apart: looks only, so the rules' generator stays in step.
            float const r = game ? game->GetLooksRandom().GetRand() : 0.5f;
            ship->BeginAnimation();
            ship->AddAnimationDelay(r * 0.5f);
            ship->SetAngle(heading);
            ship->SetPosition(target.x, target.y);
            ship->SetScaleXY(0.0001f, 0.0001f);
            // Leans the ship by pi/6, or 30 degrees, by the first keyframe and levels it again by
            // the one at 4.0.
            ship->SetModelValue(TEV::Component::PARAM_ANGLE_Y, -0.5235988f);
            ship->AddAnimRotYKeyframe(1.5f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
            ship->SetModelValue(TEV::Component::PARAM_ANGLE_Y, 0.0f);
            ship->AddAnimRotYKeyframe(4.0f, Kiln::ANIM_EASE_QUAD_INOUT, Kiln::ANIM_EASE_NONE);
            ship->AddAnimationKeyframe(4.0f, Kiln::ANIM_EASE_QUAD_INOUT, Kiln::ANIM_EASE_NONE);
        }
        // The loop goes from the rear to the leader, so pushing to the front leaves the leader
        // first: C, B, A visited gives the queue A, B, C.
        playersQueue.push_front(player);
    }
    // Offline, load() works on the current player, so the first lander is drawn now. Online it
    // reads the whole queue, and popping here would lose that lander.
    if (!planetsOnline())
        PopNextPlayer();
    Delay(kLandingMs);
    step = game && game->IsTreasurePlanetActive() ? 8 : 9;
}

// Flies the ships from their planets to the days noted as pending moves in land(). The first pass
// places and turns the ships, the second, after the commit, animates them.
void FlightScene::PlanetsState::takeOff()
{
    Game* game = GetZUDeze();
    Player* me = session ? dynamic_cast<Player*>(session->GetThisPlayer().Get()) : nullptr;
    if (me && buttons->GetSelectionByPlayer(me) >= 0)
        CheckPirateEscort(1);
    std::vector<FlightLane::PendingMove> const moves = scene->lane->GetPendingMoves();
    for (FlightLane::PendingMove const& move : moves) {
        Ship* ship = move.ship.Get();
        if (!ship)
            continue;
        // Ends what is left of the landing animation, which would otherwise compete with the
        // position set next.
        ship->clearAnimations();
        CIwFVec2 const start = planetPointFor(buttons->GetSelectionByPlayer(move.player.Get()), ship);
        ship->SetPosition(start.x, start.y);
        // A target before the first day is aimed at day 0 for now; after the commit the second
        // pass reads the final index.
        FlightDay const* day = scene->lane->GetDay(size_t(std::max(move.to, 0)));
        CIwFVec2 const slot = day ? CIwFVec2(day->GetX(), day->GetY()) : start;
        float const dx = slot.x - start.x;
        float const dy = slot.y - start.y;
        // The same direction rule as in land(), but a full turn lower for dy >= 0: straight
        // towards larger y is -pi here and pi there. The tiny divisor again covers dy = 0.
        ship->SetAngle(dy >= 0.0f ? std::atan(dx / (dy == 0.0f ? 1e-6f : dy)) - Kiln::kPi : -std::atan(-dx / dy));
    }
    scene->lane->CommitShipMovement(true, false);
    // The commit may add days at the front: the moves' days are read again.
    for (FlightLane::PendingMove const& move : scene->lane->GetPendingMoves()) {
        Ship* ship = move.ship.Get();
        if (!ship)
            continue;
        // One number serves both the ship's delay and, times 1000, the sound's, so the two start
        // together: 0.3 delays the sound by 300 ms.
        float const r = (game ? game->GetLooksRandom().GetRand() : 0.5f) * 0.5f;
        if (!session->IsLoading())
            Sounds::PlayDelayedIfAny("FlightPlanetsOut", r * 1000.0f, 1.0f);
        ship->BeginAnimation();
        ship->AddAnimationDelay(r);
        ship->AddAnimRotKeyframe(1.5f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
        scene->lane->FitShipToDay(ship, move.to, -1.0f);
        ship->SetScaleXY(1.0f, 1.0f);
        ship->AddAnimationKeyframe(3.0f, Kiln::ANIM_EASE_QUAD_INOUT, Kiln::ANIM_EASE_NONE);
    }
    // Must come after the second pass, which still reads the moves.
    scene->lane->ClearPendingMoves();
    if (IsTutorialCard()) {
        Delay(kTutorialTakeOffMs);
        step = 7;
        return;
    }
    Delay(kTakeOffMs);
    step = 10;
}

// Offline this runs once per lander, with step staying at 10 until no player is current. Online
// one LoadingCargoState gets all landers together.
void FlightScene::PlanetsState::load()
{
    AdventureCardPlanets* planets = card();
    scene->logPlanetLoad = true;
    // Gives an empty string for a player without a planet or an index outside the card's offers.
    auto cargoOf = [&](Player* player) {
        int const p = buttons->GetSelectionByPlayer(player);
        return planets && p >= 0 && size_t(p) < planets->planets.size() ? planets->planets[size_t(p)] : Kiln::String();
    };
    if (!planetsOnline()) {
        if (Player* player = GetCurrPlayer()) {
            session->SetSubState(new LoadingCargoState(scene, player, cargoOf(player).c_str()), true);
            PopNextPlayer();
            Delay(kPlayerPauseMs);
            return;
        }
        if (IsTutorialCard()) {
            step = 11;
            Delay(FlightLane::LANE_PARAMS.animTime * 1000.0f);
            return;
        }
        step = 12;
        return;
    }
    // Copied before the queue is cleared; each entry of cargo belongs to the lander at the same
    // index.
    std::vector<Kiln::WeakPtr<Player>> landers(playersQueue.begin(), playersQueue.end());
    std::vector<Kiln::String> cargo;
    for (Kiln::WeakPtr<Player> const& lander : landers)
        cargo.push_back(cargoOf(lander.Get()));
    playersQueue.clear();
    step = 12;
    if (!landers.empty())
        session->SetSubState(new LoadingCargoState(scene, landers, cargo), true);
}

// Reached after loading and also straight from choose() when nobody lands, so it may not count on
// anything land() does.
void FlightScene::PlanetsState::depart()
{
    scene->LogFlightOrder(Kiln::String("new_order"), nullptr, 0);
    if (buttons)
        buttons->Clear();
    for (size_t i = 0; i < planetPictures.size(); ++i) {
        TEV::Area& picture = *planetPictures[i];
        if (scene->lane)
            scene->lane->StopKeepingClearOf(&picture);
        picture.BeginAnimation();
        // The planets leave downwards, later ones with a farther goal: 2500, 3000 and about 3914.
        picture.SetY(std::pow(float(i), 1.5f) * 500.0f + 2500.0f);
        picture.AddAnimationKeyframe(4.0f, Kiln::ANIM_EASE_QUAD_INOUT, Kiln::ANIM_EASE_NONE);
        picture.SetAnimationAutoRemoveCallback();
    }
    // Set first, so that the switch to the next card follows once the waiting state has returned.
    step = 13;
    session->SetSubState(new WaitingForNextCardState(scene), true);
}

// The numbers are not the order: the usual path is 1, 4, 5, 6, 8 or 9, 10, 12, 13, 14. The
// tutorial card starts at 0, puts 2 and 3 between 4 and 5, 7 between 9 and 10, and 11 before 12.
// Set step before pushing a sub-state, because it says where to go on afterwards.
void FlightScene::PlanetsState::OneStep(float)
{
    // The step methods rely on this check and use scene, session and lane without testing them
    // again.
    if (!scene || !session || !scene->lane)
        return;
    switch (step) {
    case 0:
        step = 1;
        session->SetSubState(new CampaignScriptState(scene, Kiln::String("tutorialFlightAdvCards")), true);
        return;
    case 1:
        flyIn();
        step = 4;
        Delay(kFlyInMs);
        return;
    case 2:
        waitForOwnShip();
        return;
    case 3: {
        // The tutorial asks for the planet the ship can load: red goods only a special hold
        // takes.
        Player* me = dynamic_cast<Player*>(session->GetThisPlayer().Get());
        // tutorialPlanet() decides by the same gain which planet it accepts, so script and
        // accepted planet have to be changed together.
        bool const red = me && me->ship && me->ship->GetGainByLoadingCargo("r1") >= 1;
        step = 5;
        session->SetSubState(
            new CampaignScriptState(scene, Kiln::String(red ? "tutorialPlanetsHasRed" : "tutorialPlanetsHasNoRed")),
            true);
        return;
    }
    case 4:
        makeButtons();
        step = IsTutorialCard() ? 2 : 5;
        return;
    case 5:
        choose();
        return;
    case 6:
        land();
        return;
    case 8: {
        AdventureCardPlanets* planets = card();
        Player* me = dynamic_cast<Player*>(session->GetThisPlayer().Get());
        step = 9;
        // Indexes start at 0, so 3 is the fourth planet. The script plays only on the device whose
        // own player chose it.
        if (planets && planets->treasure && me && buttons->GetSelectionByPlayer(me) == 3)
            session->SetSubState(new CampaignScriptState(scene, Kiln::String(CampaignScriptHooks::kTreasureFound)),
                                 true);
        return;
    }
    case 7:
        step = 10;
        session->SetSubState(new CampaignScriptState(scene, Kiln::String("tutorialPlanetLanding")), true);
        if (Game* game = GetZUDeze())
            game->GetAnalytics().TutorialStep(Kiln::String("19FlightTrack"), 19);
        return;
    case 9:
        takeOff();
        return;
    case 10:
        load();
        return;
    case 11:
        step = 12;
        session->SetSubState(new TutorialCardInfoState(scene, true), true);
        return;
    case 12:
        depart();
        return;
    case 13:
        scene->SetCargoPricelistEnabled(false);
        // Step 14 falls into the default case, so further calls do nothing and the next state is
        // not set twice.
        step = 14;
        session->SetState(new NextCardState(scene), true);
        return;
    default:
        return;
    }
}

// ---- One player's choice ------------------------------------------------------------------

FlightScene::PickPlanetState::PickPlanetState(FlightScene* scene, Kiln::WeakPtr<Player> who,
                                              Ptr<ChoiceButtonsManager> shared, std::vector<Ptr<TEV::Area>> pictures)
    : VisualState(scene), chooser(who), buttons(std::move(shared)), discs(std::move(pictures))
{
}

// Lets the chooser tap the pictures as well as the buttons. Once answered, or when the chooser is
// no human on this device, all pictures are closed to taps.
void FlightScene::PickPlanetState::discsTakeTaps(bool on)
{
    bool const asked = on && !answered && buttons && IsThisAndHumanPlayer(chooser);
    for (size_t i = 0; i < discs.size(); ++i) {
        Player* holder = asked && i < buttons->Count() ? buttons->IsSelected(int(i)) : nullptr;
        // A planet the chooser already holds stays open to taps; one held by somebody else does
        // not.
        bool const free = asked && i < buttons->Count() && (!holder || holder == chooser.Get());
        // The flag withdraws the event when true, hence the negation.
        if (discs[i])
            discs[i]->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, !free);
    }
}

FlightScene::PickPlanetState::~PickPlanetState() = default;

// The label depends on who looks: the human chooser is told what to do, others are told who is
// choosing.
void FlightScene::PickPlanetState::Init()
{
    VisualState::Init();
    SwitchPlayerControl(chooser);
    if (!scene || !scene->statusBar)
        return;
    if (IsThisAndHumanPlayer(chooser) && tutorialCard())
        scene->statusBar->SetLabel(scene->flightString(tutorialPlanet() == 1 ? "tutorial_stat_chose_sec_planet"
                                                                             : "tutorial_stat_chose_first_planet"),
                                   chooser.Get());
    else if (IsThisAndHumanPlayer(chooser))
        scene->statusBar->SetLabel(scene->flightString("stat_pick_planet_or_cancel"), chooser.Get());
    else
        scene->statusBar->SetLabel(scene->flightString("stat_others_chosing_planet", chooser.Get()), chooser.Get());
}

bool FlightScene::PickPlanetState::IsInteractive()
{
    return InteractiveUnlessLiveAutopilot();
}

// The buttons outlive each chooser, so every button is set afresh here for a human chooser,
// whatever the previous one left behind.
void FlightScene::PickPlanetState::SetStateUI(bool on)
{
    VisualState::SetStateUI(on);
    if (!buttons)
        return;
    if (IsThisAndHumanPlayer(chooser)) {
        for (size_t i = 0; i < buttons->Count(); ++i) {
            TEV::Component& button = *buttons->GetButtons()[i];
            Player* holder = buttons->IsSelected(int(i));
            // The flags below withdraw when true: a taken button keeps its dimming and loses its
            // taps, a free one the other way round.
            bool const taken = holder && holder != chooser.Get();
            // Taken earlier, also when an earlier chooser on this device had it tappable.
            button.SetVisualState(TEV::Component::VS_DIMMED, !taken);
            button.SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, taken);
        }
        UpdateDialogue();
    }
    buttons->UpdateUI(on);
    discsTakeTaps(on);
}

// Sends the answer as an event and closes the input, but does not end the state: that happens in
// ProcessGameEvent() when the event arrives.
void FlightScene::PickPlanetState::send(bool pick)
{
    Player* player = chooser.Get();
    Game* game = GetZUDeze();
    if (!player || !game || answered)
        return;
    int const held = buttons ? buttons->GetSelectionByPlayer(player) : -1;
    Ptr<BaseFlightEvent> event;
    if (pick) {
        Ptr<EventFlightChoicePicked> choice = new EventFlightChoicePicked;
        choice->choice = held;
        event = choice.Get();
    } else {
        event = new EventFlightReject;
    }
    event->actingPlayer.value = player->GetID().value;
    if (held >= 0)
        buttons->SetButtonColor(held, ChoiceButtonsManager::kGray);
    // Set before the next two calls, which read it, and before sending, so that a second tap sends
    // nothing.
    answered = true;
    discsTakeTaps(false);
    UpdateDialogue();
    SetView(false, nullptr);
    game->SendEvent(Kiln::RefCountedPtr<Kiln::BaseEvent>(event.Get()), player->GetID());
}

// A tap on a planet merely marks it, and the player may change it freely; the main bubble sends
// the choice and the second one sends a pass.
bool FlightScene::PickPlanetState::ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture)
{
    if (IsThisAndHumanPlayer(chooser) && !answered && buttons) {
        FlightAvatar* avatar = (scene ? scene->AvatarOf(chooser.Get()) : nullptr);
        bool const picked = buttons->GetSelectionByPlayer(chooser.Get()) >= 0;
        if (picked && bubbleTapped(target, gesture, avatar, true)) {
            if (Sounds* sounds = Sounds::GetIfAny())
                sounds->Button();
            send(true);
            return true;
        }
        if (bubbleTapped(target, gesture, avatar, false)) {
            // The tutorial asks for a planet: passing is no answer.
            if (tutorialCard()) {
                scene->FlashStatusBar();
                return true;
            }
            if (Sounds* sounds = Sounds::GetIfAny())
                sounds->Button();
            send(false);
            return true;
        }
        bool const tap = gesture && gesture->Is(Kiln::TapGestureEvent::CLASS_NAME);
        int index = tap ? buttons->FindButton(target.Get()) : -1;
        // The pictures are searched when no button was hit. A planet held by another player is
        // passed over, leaving index at -1.
        for (size_t i = 0; tap && index < 0 && i < discs.size() && i < buttons->Count(); ++i)
            if (discs[i].Get() == target.Get() &&
                !(buttons->IsSelected(int(i)) && buttons->IsSelected(int(i)) != chooser.Get()))
                index = int(i);
        if (index >= 0) {
            if (Sounds* sounds = Sounds::GetIfAny())
                sounds->Button();
            if (tutorialCard() && index != tutorialPlanet()) {
                scene->FlashStatusBar();
                return true;
            }
            // The button turns green only if the selection was accepted.
            if (buttons->SelectChoice(chooser.Get(), index))
                buttons->SetButtonColor(index, ChoiceButtonsManager::kGreen);
            UpdateDialogue();
            return true;
        }
    }
    return VisualState::ProcessEvent(target, gesture);
}

// Answers for a computer player through the same events a human's answer uses, so
// ProcessGameEvent() ends the choice for both.
int FlightScene::PickPlanetState::ProcessPlayer(Ptr<TEV::Player> engine)
{
    auto* who = dynamic_cast<Player*>(engine.Get());
    if (!who || who != chooser.Get() || !who->HasAI() || finished || !buttons)
        return 0;
    if (!who->flightAI || IsTutorial()) {
        // No flight AI to weigh the planets (or the tutorial's opponent): a pass.
        Ptr<EventFlightReject> pass = new EventFlightReject;
        // The AI sends the pass itself; without one, the event needs its acting player set here
        // before it goes to the game.
        if (who->flightAI) {
            who->flightAI->SendEvent(pass.Get());
        } else if (Game* game = GetZUDeze()) {
            pass->actingPlayer.value = who->GetID().value;
            game->SendEvent(Kiln::RefCountedPtr<Kiln::BaseEvent>(pass.Get()), who->GetID());
        }
        return 0;
    }
    std::vector<int> free;
    // Collects the indexes of planets nobody holds; the list may be empty.
    for (int i = 0; i < int(buttons->Count()); ++i)
        if (!buttons->IsSelected(i))
            free.push_back(i);
    // The players who hold a planet already, in flight order and not in the order they chose.
    std::vector<Player*> chosen;
    if (scene && scene->lane)
        for (Ptr<Player> const& player : scene->lane->GetPlayersInOrder())
            if (buttons->GetSelectionByPlayer(player.Get()) >= 0)
                chosen.push_back(player.Get());
    who->flightAI->PickPlanet(free, chosen);
    return 0;
}

bool FlightScene::PickPlanetState::tutorialCard() const
{
    return IsTutorial() && scene && scene->cardsLeft == 7;
}

// The planet the tutorial insists on: the first one (0) if the ship gains at least 1 from r1, the
// second one (1) if not. With no player or ship it is 0.
int FlightScene::PickPlanetState::tutorialPlanet() const
{
    Player const* player = chooser.Get();
    return player && player->ship && player->ship->GetGainByLoadingCargo("r1") < 1 ? 1 : 0;
}

// Closes the choice whichever way it was made, then returns to the state below, where choose()
// goes on with the next player. The switch comes last, after the dialogue and view are settled.
void FlightScene::PickPlanetState::finish()
{
    // Set before UpdateDialogue(), which writes the log entry for a pass only when it finds this
    // flag.
    finished = true;
    answered = true;
    discsTakeTaps(false);
    UpdateDialogue();
    SetView(false, nullptr);
    PlayerProceeded(chooser.Get());
    if (session)
        session->SwitchBackState(true);
}

// The choice counts once its event arrives here, whether a human or the AI made it. Events of
// other players and those after the end are left to the base class alone.
void FlightScene::PickPlanetState::ProcessGameEvent(Ptr<TEV::BaseGameEvent> received)
{
    VisualState::ProcessGameEvent(received);
    Player* player = chooser.Get();
    if (finished || !buttons || !FlightScene::IsEventOf(received.Get(), player))
        return;
    if (dynamic_cast<EventFlightReject*>(received.Get())) {
        buttons->DeselectChoice(player);
        finish();
        return;
    }
    auto* choice = dynamic_cast<EventFlightChoicePicked*>(received.Get());
    // The space-billiards choice shares the type but is no planet.
    if (!choice || dynamic_cast<EventFlightSpaceBilliardChoicePicked*>(received.Get()))
        return;
    // A refused choice, such as one for a planet taken meanwhile, also clears whatever the player
    // held, and ends as a pass so that the round goes on.
    if (!buttons->SelectChoice(player, choice->choice)) {
        S3E_TRACE("GAME", "Planet choice %d of player %d is no free planet: a pass", int(choice->choice),
                  int(player->GetID().value));
        buttons->DeselectChoice(player);
    }
    finish();
}

// Rebuilds the chooser's bubbles from scratch for one of three situations: somebody else still
// choosing, an answer given, or this player still choosing. Call it after a change to the
// selection, answered or finished.
void FlightScene::PickPlanetState::UpdateDialogue()
{
    Player* player = chooser.Get();
    FlightAvatar* avatar = (scene ? scene->AvatarOf(player) : nullptr);
    if (!avatar || !buttons)
        return;
    avatar->Clear();
    bool const mine = IsThisAndHumanPlayer(chooser);
    if (!mine && !answered) {
        avatar->AppendIcon("flightScene/dialog_waiting.png", true, false);
        avatar->Show();
        return;
    }
    int const held = buttons->GetSelectionByPlayer(player);
    auto const* planets = scene ? dynamic_cast<AdventureCardPlanets const*>(scene->currentCard.Get()) : nullptr;
    if (held >= 0) {
        Kiln::String const icon = planets && size_t(held) < planets->planetImageNames.size()
                                      ? planets->planetImageNames[size_t(held)]
                                      : Kiln::String::Format("advCards/icons/planet%d.png", held % 10 + 1);
        avatar->AppendIcon(icon.c_str(), true, false);
    } else if (answered) {
        avatar->AppendIcon("flightScene/dialog_cancel.png", true, false);
        // send() comes here with answered set but finished not yet, then finish() comes with both.
        // Asking for finished keeps a pass from being logged twice.
        if (finished && scene)
            scene->AddLogEntry(Kiln::String("do_not_want_planet"), player);
    }
    if (answered) {
        avatar->Show();
        if (scene && scene->statusBar)
            scene->statusBar->Clear();
        return;
    }
    avatar->ShowRejectAccept(true);
    if (DialogBubble* accept = avatar->GetMainBubble()) {
        // Accepting takes a marked planet: until then the bubble cannot be tapped and does not
        // pulse, as the flag below withdraws the pulsing.
        accept->SetTappable(held >= 0);
        accept->SetVisualState(TEV::Component::VS_PULSING, held < 0);
    }
    if (held >= 0 && scene && scene->statusBar && !IsTutorial())
        scene->statusBar->SetLabel(scene->flightString("stat_planet_confirm_or_cancel"), player);
}

}  // namespace KQ
