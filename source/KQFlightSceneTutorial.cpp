// The flight tutorial's states: the walk through the track at the start of the tutorial
// flight, and the page on the card in play.
#include "KQFlightSceneScoring.h"

#include "KQAdventureCard.h"
#include "KQFlightAvatar.h"
#include "KQFlightLane.h"
#include "KQFlightSceneMessageStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShip.h"

#include "TEV/TEVStatusBar.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <cmath>

namespace KQ {

namespace {

// The component or one of its ancestors is the wanted one.
bool tutorialHit(const TEV::Component* target, const TEV::Component* wanted)
{
    // The walk starts at the target itself. A null target or a null wanted component gives false,
    // so callers pass a missing ship or avatar unchecked.
    for (const TEV::Component* c = target; c && wanted; c = c->GetParent())
        if (c == wanted)
            return true;
    return false;
}

void tutorialPrompt(FlightScene* scene, const char* key)
{
    if (!scene || !scene->statusBar)
        return;
    GameSession* kq = GetZUDezeSession();
    Ptr<Player> const me = kq ? kq->GetKQThisPlayer() : nullptr;
    scene->statusBar->Clear();
    scene->statusBar->SetLabel(scene->flightString(key), me.Get());
}

// The script runs as a state on top of the caller's. Callers advance their own step first, so that
// the OneStep after the script goes on instead of starting the script again.
void tutorialScript(FlightScene* scene, const char* name)
{
    if (GameSession* kq = GetZUDezeSession())
        kq->SetSubState(new FlightScene::CampaignScriptState(scene, Kiln::String(name)), true);
}

void tutorialAnalytics(const char* name, int32_t number)
{
    if (Game* game = GetZUDeze())
        game->GetAnalytics().TutorialStep(Kiln::String(name), number);
}

// Both the scene's flag and the button's look are reset, so the two can't disagree.
void fastForwardOff(FlightScene* scene)
{
    if (!scene)
        return;
    scene->fastForwardPressed = false;
    scene->SetFastForwardBtnPressed(false);
}

// The second argument of SetAcceptingEvent turns the event off when true; strokesOnTheRoot passes
// !on for the same reason.
void tapsOffTheLane(FlightScene* scene)
{
    if (scene && scene->lane)
        scene->lane->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, true);
}

}  // namespace

// ---- TutorialBasicsState ------------------------------------------------------------------------

Player* FlightScene::TutorialBasicsState::GetInstructor() const
{
    // The first player in the lane's order who is not this device's person; null without a lane or
    // such a player, which callers must check.
    if (!scene || !scene->lane)
        return nullptr;
    for (Ptr<Player> const& player : scene->lane->GetPlayersInOrder())
        if (player && !IsThisAndHumanPlayer(player.Get()))
            return player.Get();
    return nullptr;
}

bool FlightScene::TutorialBasicsState::IsUpwardSwipe(const Kiln::GestureEvent* gesture)
{
    auto const* swipe = dynamic_cast<const Kiln::SwipeGestureEvent*>(gesture);
    if (!swipe)
        return false;
    return IsUpwardStroke(swipe->endX - swipe->startX, swipe->endY - swipe->startY);
}

void FlightScene::TutorialBasicsState::SetStateUI(bool on)
{
    // Done whether the controls go on or off, so taps stay off the lane for the whole walk.
    tapsOffTheLane(scene);
    VisualState::SetStateUI(on);
    // Strokes are open only during step 2. Checking the step here reopens them when the controls
    // return in the middle of it, and closes them at any other step.
    strokesOnTheRoot(on && tutorialStep == 2);
}

void FlightScene::TutorialBasicsState::strokesOnTheRoot(bool on)
{
    // The prompt to swipe up: the whole screen takes the stroke, quick (a swipe) or slow
    // (a drag, as a mouse makes it).
    if (!scene || !scene->GetRoot())
        return;
    scene->GetRoot()->SetAcceptingEvent(Kiln::SwipeGestureEvent::CLASS_NAME, !on);
    scene->GetRoot()->SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME, !on);
    // A drag begun before the switch is forgotten, so its end can't count as a stroke.
    strokeStarted = false;
}

bool FlightScene::TutorialBasicsState::IsUpwardStroke(float dx, float dy)
{
    // Screen y grows downward, so an upward stroke has a negative dy. It must pass kSwipeUp and be
    // strictly steeper than it is wide: dx 80 with dy -80 is refused whatever the threshold.
    return dy < -kSwipeUp && std::fabs(dy) > std::fabs(dx);
}

// Steps 0, 4, 5 and 6 advance here, each before it changes the session's state. Steps 1 to 3 only
// prompt and delay; ProcessEvent advances them on the right gesture, so without one the same
// prompt comes again after kPromptMs.
void FlightScene::TutorialBasicsState::OneStep(float)
{
    if (!scene || !session)
        return;
    // Changing the session's state can drop its reference to this one; the local pointer keeps the
    // object alive until the call returns.
    Ptr<TutorialBasicsState> keep(this);
    switch (tutorialStep) {
    case 0:
        scene->SetView(false, nullptr, false);
        tutorialStep = 1;
        tutorialScript(scene, "tutorialFlightIntro");
        tutorialAnalytics("17Flight", 17);
        break;
    case 1:
        tutorialPrompt(scene, "tutorial_stat_tap_your_ship");
        Delay(kPromptMs);
        break;
    case 2:
        tutorialPrompt(scene, "tutorial_stat_tap_instructor");
        // SetStateUI last ran before step 2 began, so the strokes have to be opened here as well.
        strokesOnTheRoot(true);
        Delay(kPromptMs);
        break;
    case 3:
        tutorialPrompt(scene, "stat_tap_to_zoom_out");
        // The pulse lasts until the button is tapped, where the same call with true ends it.
        if (scene->zoomOutButton)
            scene->zoomOutButton->SetVisualState(TEV::Component::VS_PULSING, false);
        Delay(kPromptMs);
        break;
    case 4:
        tutorialStep = 5;
        tutorialScript(scene, "tutorialFlightViews");
        tutorialAnalytics("18Views", 18);
        break;
    case 5:
        tutorialStep = 6;
        // The wait for the first card runs on top of this state; once it hands back, step 6
        // replaces the walk with the card's play.
        session->SetSubState(new WaitingForNextCardState(scene), true);
        break;
    case 6:
        tutorialStep = 7;
        session->SetState(new NextCardState(scene), true);
        break;
    default:
        break;
    }
}

// Takes every gesture and never calls the base, so the flight's usual controls do nothing during
// the walk. A gesture that doesn't fit the current step flashes the prompt.
bool FlightScene::TutorialBasicsState::ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture)
{
    if (!scene || !gesture)
        return true;
    Ptr<TutorialBasicsState> keep(this);
    GameSession* kq = GetZUDezeSession();
    Ptr<Player> const me = kq ? kq->GetKQThisPlayer() : nullptr;
    // The avatars' pictures are buttons: their press arrives as the button's event.
    bool const tap = gesture->Is(Kiln::TapGestureEvent::CLASS_NAME) || gesture->Is(TEV::UIButtonEvent::CLASS_NAME);
    if (auto const* start = dynamic_cast<const Kiln::DragStartGestureEvent*>(gesture)) {
        strokeStarted = true;
        strokeStart = CIwFVec2(start->x, start->y);
        return true;
    }
    if (gesture->Is(Kiln::DragMoveGestureEvent::CLASS_NAME))
        return true;
    bool slowStroke = false;
    if (auto const* end = dynamic_cast<const Kiln::DragEndGestureEvent*>(gesture)) {
        // A drag end counts only if its start was seen since the strokes were last switched. Other
        // ends are dropped without a flash, since the swipe may still follow.
        slowStroke = strokeStarted && IsUpwardStroke(end->x - strokeStart.x, end->y - strokeStart.y);
        strokeStarted = false;
        // A stroke that was also quick enough for a swipe comes once more as the swipe.
        if (!slowStroke)
            return true;
    }
    auto avatarOf = [&](Player* player) -> TEV::Component* {
        FlightAvatar* avatar = player && scene->lane ? scene->lane->GetAvatarByPlayer(player) : nullptr;
        return avatar;
    };
    bool moved = false;
    if (tutorialStep == 1 && tap && me &&
        (tutorialHit(target.Get(), me->ship.Get()) || tutorialHit(target.Get(), avatarOf(me.Get())))) {
        scene->SetView(true, me->ship.Get(), true);
        tutorialStep = 2;
        // Replaces the rest of the prompt's long delay, so the next step's prompt follows after
        // 1000 ms.
        ResetDelay(1000);
        moved = true;
    } else if (tutorialStep == 2) {
        Player* instructor = GetInstructor();
        bool const onInstructor = tap && instructor && tutorialHit(target.Get(), avatarOf(instructor));
        if (instructor && (slowStroke || IsUpwardSwipe(gesture) || onInstructor)) {
            strokesOnTheRoot(false);
            scene->SetView(true, instructor->ship.Get(), true);
            tutorialStep = 3;
            ResetDelay(500);
            moved = true;
        }
    } else if (tutorialStep == 3 && tap && scene->zoomOutButton &&
               tutorialHit(target.Get(), scene->zoomOutButton.Get())) {
        scene->SetView(false, nullptr, true);
        scene->zoomOutButton->SetVisualState(TEV::Component::VS_PULSING, true);
        tutorialStep = 4;
        ResetDelay(1000);
        moved = true;
    }
    if (moved) {
        if (scene->statusBar)
            scene->statusBar->Clear();
    } else {
        scene->FlashStatusBar();
    }
    fastForwardOff(scene);
    return true;
}

// ---- TutorialCardInfoState ----------------------------------------------------------------------

FlightScene::TutorialCardInfoState::TutorialCardInfoState(FlightScene* owner, bool planetsCard)
    : VisualState(owner), planets(planetsCard)
{
    GameSession const* kq = GetZUDezeSession();
    // While a saved game loads there is nobody to tap, so the state starts at step 2 and its first
    // OneStep hands straight back, without script or prompt.
    step = kq && kq->IsLoading() ? 2 : 0;
}

void FlightScene::TutorialCardInfoState::SetStateUI(bool on)
{
    tapsOffTheLane(scene);
    VisualState::SetStateUI(on);
}

void FlightScene::TutorialCardInfoState::OneStep(float)
{
    Ptr<TutorialCardInfoState> keep(this);
    switch (step) {
    case 0:
        fastForwardOff(scene);
        step = 1;
        tutorialScript(scene, planets ? "tutorialCardInfo" : "tutorialMeteoricInfo");
        break;
    case 1:
        tutorialPrompt(scene, planets ? "tutorial_stat_tap_planets_detail" : "tutorial_stat_tap_meteors_detail");
        Delay(kPromptMs);
        break;
    case 2:
        // Set before switching back, so that a further OneStep does nothing rather than switching
        // back twice.
        step = 3;
        if (session)
            session->SwitchBackState(true);
        break;
    default:
        break;
    }
}

bool FlightScene::TutorialCardInfoState::ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture)
{
    if (!scene)
        return true;
    if (step == 1 && gesture && gesture->Is(Kiln::TapGestureEvent::CLASS_NAME) && scene->IsOnCardInPlay(target.Get())) {
        step = 2;
        // Ends the prompt's delay at once, so the next OneStep runs step 2 and leaves.
        ResetDelay(0);
        if (scene->statusBar)
            scene->statusBar->Clear();
        // Only this tap reaches the base, which handles it as in any flight state; all other
        // gestures stop here with a flash.
        return VisualState::ProcessEvent(target, gesture);
    }
    scene->FlashStatusBar();
    return true;
}

}  // namespace KQ
