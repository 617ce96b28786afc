/*
 * Drives a flight from the placing of aliens, through the reveal of one card after another, to the
 * button that ends it. Gestures enter at a concrete state, pass on to the visual state and end in
 * the base state, where registered listeners are asked. Players' decisions travel as game events,
 * so a replay applies the logged ones instead of asking again. Control moves by pushing a
 * sub-state and resuming with a step number that was advanced beforehand. The wait for the next
 * card switches back to the state beneath it, whose second closing step then starts the next card.
 * Scene flags such as the pending script item carry work from one state to the next.
 */
#include "KQFlightSceneStates.h"

#include "KQAchAllTheEvil.h"
#include "KQAchAllTheRandomness.h"
#include "KQAdventureCard.h"
#include "KQAdventureCardManager.h"
#include "KQAdventureCardsDeck.h"
#include "KQCampaignScriptHooks.h"
#include "KQCardDetailScene.h"
#include "KQCampaignScript.h"
#include "KQCampaignStructure.h"
#include "KQDialogBubble.h"
#include "KQFlashQueue.h"
#include "KQFlightAI.h"
#include "KQAvatar.h"
#include "KQFlightAvatar.h"
#include "KQFlightEvents.h"
#include "KQFlightLane.h"
#include "KQFlightSceneAlienStates.h"
#include "KQFlightSceneInfoPanel.h"
#include "KQFlightSceneMessageStates.h"
#include "KQFlightSceneScoring.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQSounds.h"
#include "KQTokens.h"

#include "KQShipTokenManager.h"
#include "KQSingleFlightEvaluationDescription.h"

#include "TEV/TEVAchievements.h"
#include "TEV/TEVAnimNumLabel.h"
#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVCardSlot.h"
#include "TEV/TEVComponent.h"
#include "TEV/TEVIGesturesListenerBase.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include "s3eTimer.h"

#include <algorithm>
#include <cmath>

namespace KQ {

KILN_DEFINE_CLASS_NAME(FlightScene::VisualState, "FlightScene::VisualState");
KILN_DEFINE_CLASS_NAME(FlightScene::WaitingForNextCardState, "FlightScene::WaitingForNextCardState");

namespace {

// A null gesture matches no class, so callers may cast to the concrete gesture right after this
// returns true without checking the pointer again.
bool isGesture(const Kiln::GestureEvent* gesture, const char* className)
{
    return gesture && gesture->Is(className);
}

bool isTap(const Kiln::GestureEvent* gesture)
{
    return isGesture(gesture, Kiln::TapGestureEvent::CLASS_NAME);
}

// The result points at a member of the session, or is null without one. Ask for it again where it
// is needed instead of keeping it beyond the session's life.
AdventureCardManager* cardManager()
{
    GameSession* session = GetZUDezeSession();
    return session ? &session->adventureCardManager : nullptr;
}

// The shortest vertical swipe that moves the close view to another ship.
constexpr float kSwipeMin = 80.0f;
// How bright the close view keeps the tiles a state does not offer, and their tokens.
constexpr float kDimmedTileFade = 0.65f;
constexpr float kDimmedTokenFade = 0.5f;

// Chooses between the two ways to the next card: when true the waiting state starts a vote (step
// 2), otherwise a tap on the deck reveals the card (step 1). Without a game there is no vote.
bool missionAllowsGiveUp()
{
    Game const* game = GetZUDeze();
    return game && game->IsGiveUpEnabled();
}

}  // namespace

// ---- BaseState ---------------------------------------------------------------------------------

FlightScene::BaseState::BaseState(FlightScene* owner) : TEV::State(GetZUDezeSession()), scene(owner) {}

FlightScene::BaseState::~BaseState() = default;

// Null and a listener that is already known are ignored, so registering twice does not make one
// gesture reach a listener twice. The order of registration is the order in which ProcessEvent
// asks them, and the list keeps a reference to what it holds.
void FlightScene::BaseState::RegisterGesturesListener(TEV::IGesturesListenerBase* listener)
{
    if (!listener)
        return;
    for (Ptr<TEV::IGesturesListenerBase> const& known : gestureListeners)
        if (known.Get() == listener)
            return;
    gestureListeners.push_back(listener);
}

// The end of the gesture chain: the visual state calls it when nothing of its own took the
// gesture. The info on the cyan alien comes first while it is open, then the listeners, then the
// drag that opens that info. True means the gesture is used up.
bool FlightScene::BaseState::ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture)
{
    bool const dragMove = isGesture(gesture, Kiln::DragMoveGestureEvent::CLASS_NAME);
    bool const dragEnd = isGesture(gesture, Kiln::DragEndGestureEvent::CLASS_NAME);
    if (cyanAlienInfoShown && (dragMove || dragEnd)) {
        // The flag falls at the end of the drag even if the close view or the token has gone
        // meanwhile, so a later drag is not mistaken for this one. Moves leave it set: the first
        // move hides the info, and the rest of that drag is still swallowed here.
        if (dragEnd)
            cyanAlienInfoShown = false;
        if (cyanAlienToken && scene && scene->closeView && scene->shownShip) {
            scene->shownShip->HideCyanAlienInfo();
            return true;
        }
    }
    // A listener may register others while it runs: walk a copy.
    std::vector<Ptr<TEV::IGesturesListenerBase>> const listeners = gestureListeners;
    for (Ptr<TEV::IGesturesListenerBase> const& listener : listeners) {
        // A listener is asked about a gesture only after it claims the target. The first one to
        // consume it ends the walk. A gesture that is neither a tap nor part of a drag leaves
        // consumed false for the listeners, so it falls through to the caller.
        if (!listener->Matches(target.Get()))
            continue;
        bool consumed = false;
        if (isTap(gesture))
            consumed = listener->OnTap(target.Get(), gesture);
        else if (isGesture(gesture, Kiln::DragStartGestureEvent::CLASS_NAME))
            consumed = listener->OnDragStart(target.Get(), gesture);
        else if (dragMove)
            consumed = listener->OnDragMove(target.Get(), gesture);
        else if (dragEnd)
            consumed = listener->OnDragEnd(target.Get(), gesture);
        if (consumed)
            return true;
    }
    // This stands after the listeners on purpose of order: one that takes the drag start on the
    // token itself keeps the info closed. The info belongs to the ship in the close view, so
    // without that view the token does not react.
    if (isGesture(gesture, Kiln::DragStartGestureEvent::CLASS_NAME) && cyanAlienToken &&
        target.Get() == cyanAlienToken.Get() && scene && scene->closeView && scene->shownShip) {
        cyanAlienInfoShown = true;
        scene->shownShip->ShowCyanAlienInfo();
        return true;
    }
    return false;
}

// Sets up what may be touched, after the scene's own flight views. In these calls a second
// argument of true switches the event off, as the empty card slot below shows, and leaving it out
// switches the event on.
void FlightScene::BaseState::SetStateUI(bool on)
{
    if (!scene)
        return;
    scene->SetFlightUI(on);
    if (scene->playedDeck)
        scene->playedDeck->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    AdventureCardManager* cards = cardManager();
    // The whole scene takes taps while a card is previewed, which lets a tap anywhere on it end
    // the preview. ReturnPreviewedCard switches this off again.
    if (cards && cards->IsCardPreviewed() && scene->GetRoot())
        scene->GetRoot()->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    // The card in play takes a tap where it is drawn (the card itself takes none): its help
    // opens. An empty slot lets taps through to what lies beneath.
    if (scene->previewHolder)
        scene->previewHolder->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, scene->previewHolder->IsEmpty());
    if (scene->flightDeck && scene->flightDeck->GetDeckSize() > 0)
        scene->flightDeck->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    // The token is dropped first and looked up afresh, since the shown ship may have changed or
    // the close view may have ended. A null token makes both cyan alien branches of ProcessEvent
    // fail, so a token of a ship no longer shown cannot open the info.
    cyanAlienToken = nullptr;
    if (scene->closeView && scene->shownShip)
        cyanAlienToken = scene->shownShip->GetCyanAlienToken().Get();
    if (cyanAlienToken)
        cyanAlienToken->SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME);
}

// ---- VisualState -------------------------------------------------------------------------------

FlightScene::VisualState::VisualState(FlightScene* owner) : BaseState(owner) {}

FlightScene::VisualState::~VisualState() = default;

// Sends at most one queued decision per update, the newest first: with A and then B queued, B goes
// in this update and A in the next. The local reference keeps the state alive while the decision
// it sends may end it.
void FlightScene::VisualState::Update(float elapsedMs)
{
    Ptr<VisualState> keep(this);
    TEV::State::Update(elapsedMs);
    if (autopilotEvents.empty())
        return;
    Ptr<TEV::BaseGameEvent> const event = autopilotEvents.back();
    // The event leaves the queue before it is processed, because processing can switch states or
    // queue further events. It also leaves the queue in a replay, where it is then dropped.
    autopilotEvents.pop_back();
    // A decision goes through the session, which applies it to the current state and logs
    // it; a replay applies the logged one instead, so the one made again is dropped.
    if (session && session->IsLoading())
        return;
    if (session)
        session->ProcessEvent(event.Get());
    else
        ProcessGameEvent(event);
}

// The default handling collects the event in receivedEvents and does nothing else; a null event is
// not kept. A state that acts on an event overrides this and may call it as well to have the event
// recorded.
void FlightScene::VisualState::ProcessGameEvent(Ptr<TEV::BaseGameEvent> event)
{
    if (event)
        receivedEvents.push_back(event);
}

// The event waits here until an Update sends it, so a decision is not applied in the middle of the
// call that made it.
void FlightScene::VisualState::AddAutopilotEvent(Ptr<TEV::BaseGameEvent> event)
{
    if (event)
        autopilotEvents.push_back(event);
}

// The button shows whether it is pressed even where the state does not allow fast forward; the
// speed itself changes only if it does. The scene keeps the pressed flag, from which the next
// state picks up the speed.
void FlightScene::VisualState::setFastForward(bool pressed)
{
    if (FastForwardEnabled())
        SetTimeFactor(pressed ? kFastForwardFactor : 1.0f);
    if (scene)
        scene->SetFastForwardBtnPressed(pressed);
}

// Adds to the base set-up what belongs to the visual states: the give-up button, the avatars and
// the fast-forward button. Overrides call this first and then put their own prompts on top.
void FlightScene::VisualState::SetStateUI(bool on)
{
    BaseState::SetStateUI(on);
    if (!scene)
        return;
    if (scene->giveUpButton)
        scene->giveUpButton->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    // Every avatar shows its player's ship when tapped: the scene hears its picture button.
    if (session && scene->lane)
        for (int i = 0; i < session->GetPlayersCount(); ++i)
            if (FlightAvatar* avatar = scene->lane->GetAvatarByPlayer(GetZUDezeSession()->GetKQPlayer(i).Get())) {
                avatar->SetTappable(true);
                if (Avatar* picture = avatar->GetPicture())
                    picture->RegisterListener(TEV::UIButtonEvent::CLASS_NAME, scene);
            }
    if (scene->fastForwardButton)
        scene->fastForwardButton->SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME);
    // The speed is taken from the scene's pressed flag, not reset, so a finger held on the button
    // through a change of state keeps the flight fast in the new state.
    if (FastForwardEnabled())
        SetTimeFactor(scene->fastForwardPressed ? kFastForwardFactor : 1.0f);
}

// Takes a tap only while a card is previewed and cuts its show time short. The delay is set to
// zero first, so the step that was waiting for the preview to end need not wait any longer.
bool FlightScene::VisualState::ProcessSpecialEvent(Ptr<TEV::Component>, const Kiln::GestureEvent* gesture)
{
    AdventureCardManager* cards = cardManager();
    if (!cards || !cards->IsCardPreviewed() || !isTap(gesture))
        return false;
    ResetDelay(0);
    ReturnPreviewedCard();
    return true;
}

// The order of the checks matters: scrolls, avatar pictures, the give-up button, fast forward and
// the card's help come before the handling that depends on the view. States that override this
// look at their own targets first and pass on the rest.
bool FlightScene::VisualState::ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture)
{
    bool const scrollUp = isGesture(gesture, Kiln::ScrollUpGestureEvent::CLASS_NAME);
    if (scrollUp || isGesture(gesture, Kiln::ScrollDownGestureEvent::CLASS_NAME)) {
        // A wheel sends many scrolls: one camera step per 300 ms, the rest consumed.
        int64_t const now = s3eTimerGetUTC();
        // The comparison is strict. With the last step at 1000 and a gap of 300, scrolls at 1100
        // and 1300 are swallowed without moving the camera, and one at 1301 moves it and becomes
        // the new last step.
        if (scene && lastScrollTime + kScrollStepMs < now) {
            lastScrollTime = now;
            if (scrollUp)
                scene->MoveCameraUpShip();
            else
                scene->MoveCameraDownShip();
        }
        return true;
    }
    if (scene && target && isGesture(gesture, TEV::UIButtonEvent::CLASS_NAME) && scene->lane && session) {
        for (int i = 0; i < session->GetPlayersCount(); ++i) {
            Ptr<Player> const player = GetZUDezeSession()->GetKQPlayer(i);
            FlightAvatar* avatar = player ? scene->lane->GetAvatarByPlayer(player.Get()) : nullptr;
            // The listener is set on the picture inside the avatar, so the event's target is
            // compared with that picture and not with the avatar around it.
            if (!avatar || target.Get() != avatar->GetPicture())
                continue;
            // A ship on its way is not looked at, unless it is the one shown.
            if (player->ship && player->ship->IsTimelinePlaying() && player->ship.Get() != scene->shownShip.Get())
                continue;
            if (Sounds* sounds = Sounds::GetIfAny())
                sounds->Button();
            // The same picture opens and closes the view: a selected avatar leads back to the
            // overview, one that is not selected brings its player's ship close.
            if (avatar->IsSelected())
                SetView(false, nullptr);
            else
                SetView(true, player->ship.Get());
            return true;
        }
    }
    if (scene && target && scene->giveUpButton && target.Get() == scene->giveUpButton.Get() && isTap(gesture)) {
        if (Sounds* sounds = Sounds::GetIfAny())
            sounds->Button();
        // This answers the button in states where giving up cannot be decided: a message with an
        // OK button and no owner state, since there is nothing to confirm. During an open vote
        // RevealCardOrGiveUpState takes the tap before it gets here.
        if (session)
            session->SetSubState(
                new DialogMessageState(scene, nullptr, Kiln::String(), scene->flightString("cant_give_up"),
                                       DialogMessageState::OkOnly),
                true);
        return true;
    }
    if (scene && target && target.Get() == scene->fastForwardButton.Get()) {
        // The button works while held, hence drags and not taps: pressing starts the speed-up,
        // sliding off the button stops it, sliding back on starts it again, and letting go ends it
        // wherever the finger is. Other gestures on the button go on to the checks below.
        if (isGesture(gesture, Kiln::DragStartGestureEvent::CLASS_NAME)) {
            setFastForward(true);
            return true;
        }
        if (isGesture(gesture, Kiln::DragMoveGestureEvent::CLASS_NAME)) {
            auto const* move = static_cast<const Kiln::DragMoveGestureEvent*>(gesture);
            setFastForward(target->IsOn(move->x, move->y));
            return true;
        }
        if (isGesture(gesture, Kiln::DragEndGestureEvent::CLASS_NAME)) {
            setFastForward(false);
            return true;
        }
    }
    // A tap on the card in play opens its help.
    if (scene && scene->cardDetailScene && isTap(gesture) && scene->IsOnCardInPlay(target.Get())) {
        scene->cardDetailScene->viewCard(scene->currentCard.Get());
        return true;
    }
    if (scene && scene->closeView) {
        if (ProcessDetailEvent(target, gesture))
            return true;
    } else if (ProcessOverviewEvent(target, gesture)) {
        return true;
    }
    return BaseState::ProcessEvent(target, gesture);
}

// Handles gestures that make sense with one ship shown close: the info panel, the zoom-out button
// and vertical swipes between ships. Returning false passes the gesture on to the listeners in the
// base state.
bool FlightScene::VisualState::ProcessDetailEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture)
{
    // The check on target also protects the comparison with the zoom-out button below: without it,
    // a null target would equal a button that does not exist and count as a hit.
    if (!scene || !target)
        return false;
    if (scene->infoPanel && target.Get() == scene->infoPanel.Get()) {
        InfoPanel& panel = *scene->infoPanel;
        if (isTap(gesture)) {
            panel.SetDisplayMode(
                panel.GetDisplayMode() == InfoPanel::Expanded ? InfoPanel::Collapsed : InfoPanel::Expanded, true);
            return true;
        }
        if (isGesture(gesture, Kiln::SwipeGestureEvent::CLASS_NAME)) {
            auto const* swipe = static_cast<const Kiln::SwipeGestureEvent*>(gesture);
            panel.SetDisplayMode(InfoPanel::ModeAfterSwipe(swipe->endX - swipe->startX, swipe->endY - swipe->startY),
                                 true);
            return true;
        }
    }
    // A gesture other than a tap on this button is handed on and not swallowed, so a listener may
    // still use it.
    if (target.Get() == scene->zoomOutButton.Get()) {
        if (!isTap(gesture))
            return false;
        if (Sounds* sounds = Sounds::GetIfAny())
            sounds->Button();
        SetView(false, nullptr);
        return true;
    }
    if (target.Get() == scene->GetRoot() && isGesture(gesture, Kiln::SwipeGestureEvent::CLASS_NAME) && scene->lane) {
        auto const* swipe = static_cast<const Kiln::SwipeGestureEvent*>(gesture);
        float const dx = swipe->endX - swipe->startX;
        float const dy = swipe->endY - swipe->startY;
        Ship* candidate = nullptr;
        // A swipe counts when it is more vertical than horizontal and longer than 80. From (300,
        // 500) to (320, 400), dx is 20 and dy is -100, which picks the ship behind; the reverse
        // swipe picks the ship before. A dy of exactly -80 or 80 picks none.
        if (std::fabs(dy) > std::fabs(dx) && dy < -kSwipeMin)
            candidate = scene->lane->GetShipBehind(scene->shownShip.Get());
        else if (std::fabs(dy) > std::fabs(dx) && dy > kSwipeMin)
            candidate = scene->lane->GetShipBefore(scene->shownShip.Get());
        // There may be no further ship in that direction. The view then stays as it is and the
        // gesture goes on to the listeners.
        if (!candidate)
            return false;
        SetView(true, candidate);
        return true;
    }
    return false;
}

// In the overview the ships themselves are the targets: a tap on one opens it in the close view.
// The class check comes before the static cast, which relies on it.
bool FlightScene::VisualState::ProcessOverviewEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture)
{
    if (!target || !target->Is(Ship::CLASS_NAME))
        return false;
    if (Sounds* sounds = Sounds::GetIfAny())
        sounds->Button();
    if (!isTap(gesture))
        return false;
    SetView(true, static_cast<Ship*>(target.Get()));
    return true;
}

bool FlightScene::VisualState::IsProcessPlayerEnabledWhileLoading()
{
    GameSession const* s = GetZUDezeSession();
    return s && s->IsAutopilotEnabled();
}

void FlightScene::VisualState::SetView(bool close, Ship* ship)
{
    if (scene)
        scene->SetView(close, ship, true);
}

// Takes a copy of the track order and moves its first player into currPlayer at once. With A, B
// and C flying, currPlayer is A and the queue holds B and C; with nobody flying, currPlayer is
// null. Later changes on the track do not reach the queue until it is filled again.
void FlightScene::VisualState::FillPlayersQueue()
{
    playersQueue.clear();
    currPlayer = nullptr;
    if (!scene || !scene->lane)
        return;
    for (Ptr<Player> const& player : scene->lane->GetPlayersInOrder())
        playersQueue.push_back(player.Get());
    PopNextPlayer();
}

// Running out is a normal result: currPlayer becomes null and false is returned. Loops over the
// queue test currPlayer for null to see that they are through.
bool FlightScene::VisualState::PopNextPlayer()
{
    if (playersQueue.empty()) {
        currPlayer = nullptr;
        return false;
    }
    currPlayer = playersQueue.front();
    playersQueue.pop_front();
    return true;
}

// Hands the device to another of its people; computer and remote players are ignored. For the
// player already in control this does nothing, unless a new card has set nextPlayerScreenPending:
// then the change-over screen is shown once more for the same person, and the flag falls.
void FlightScene::VisualState::SwitchPlayerControl(Kiln::WeakPtr<Player> player)
{
    if (!player || player->HasAI() || !player->local || !scene)
        return;
    if (IsThisAndHumanPlayer(player) && !scene->nextPlayerScreenPending)
        return;
    if (session)
        session->SetThisPlayer(player.Get());
    if (scene->lane)
        scene->lane->HighlightThisPlayer(player.Get());
    scene->ShowNextPlayerScene(player.Get());
    scene->nextPlayerScreenPending = false;
}

// Invites a person to reveal the next card, by the status text, a pulsing deck and the confirm
// key. The state that calls this must handle the tap on the deck itself.
void FlightScene::VisualState::PromptReveal()
{
    if (!scene)
        return;
    // Between adventures the ships drift.
    scene->SetStarsSpeed(0.0f);
    if (scene->statusBar && session) {
        Kiln::String text;
        // The cases go by priority. In the close view the way out comes first, since the deck is
        // tapped from the overview. No card played yet is tested before one card left, so a deck
        // of a single card asks for the first adventure, not the last.
        if (scene->shownShip) {
            text = scene->flightString("stat_tap_to_zoom_out");
            MakeZoomOutBtnPulsing();
        } else if (!scene->playedDeck || scene->playedDeck->GetDeckSize() == 0) {
            text = scene->flightString("stat_tap_the_deck_reveal_first_adventure");
        } else if (scene->flightDeck && scene->flightDeck->GetDeckSize() == 1) {
            text = scene->flightString("stat_tap_the_deck_reveal_last_adventure");
        } else {
            text = scene->flightString("stat_tap_the_deck_reveal_next_adventure");
        }
        scene->statusBar->SetLabel(text, dynamic_cast<TEV::Player*>(session->GetThisPlayer().Get()));
    }
    if (scene->flightDeck) {
        // For visual states too, false as the second argument means on: the deck starts to pulse
        // here, and closeLocalDecision passes true to stop it.
        scene->flightDeck->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
        scene->flightDeck->SetVisualState(TEV::Component::VS_PULSING, false);
        if (TEV::UIManager* ui = TEV::UIManager::Get())
            ui->RegisterTapHotkey(Kiln::String("confirm"), scene->flightDeck.Get(), scene);
    }
}

void FlightScene::VisualState::ClearDialogs()
{
    if (scene)
        scene->ClearAvatarBubbles();
}

// When this returns true the caller must stop its own work: the wait for the next card has already
// been pushed on top of it. Exactly one ship makes the card pointless; with none on the track it
// returns false, like with two or more.
bool FlightScene::VisualState::SkipCardForLoneShip(const char* flashKey)
{
    if (!scene || !session || !scene->lane || scene->lane->GetPlayersInOrder().size() != 1)
        return false;
    if (scene->flashQueue)
        scene->flashQueue->AddLabel(scene->flightString(flashKey).c_str());
    session->SetSubState(new WaitingForNextCardState(scene), true);
    return true;
}

// True for the player this device controls at the moment, if a person plays it. In pass-and-play
// the answer therefore changes when SwitchPlayerControl hands the device over.
bool FlightScene::VisualState::IsThisAndHumanPlayer(Kiln::WeakPtr<Player> player) const
{
    return player && session && session->GetThisPlayer().Get() == player.Get() && !player->HasAI();
}

// Counts people of this device who are still on the track. One whose ship has left no longer
// counts, so this turns false when the last of them is out, although computer or remote ships fly
// on.
bool FlightScene::VisualState::IsHumanPlaying() const
{
    if (!scene || !scene->lane)
        return false;
    for (Ptr<Player> const& player : scene->lane->GetPlayersInOrder())
        if (player->local && !player->HasAI())
            return true;
    return false;
}

// A replay counts as having nobody to wait for. That is how the waiting state passes its tap wait
// at once while a game is being loaded.
bool FlightScene::VisualState::IsHumanPlayingAndNotLoading() const
{
    if (session && session->IsLoading())
        return false;
    return IsHumanPlaying();
}

void FlightScene::VisualState::CheckPirateEscort(int reason)
{
    Game* game = GetZUDeze();
    MissionDescription const* mission = GetRunningMissionDescription();
    if (!scene || !game || !game->campaignScript || !mission || !mission->isCampaignMission)
        return;
    // The first reason to queue a script item stands: while one is pending, later calls change
    // neither the item nor missionValue, so the two keep belonging together until a state takes
    // the item up.
    if (game->campaignScript->GetRunningMission() != Kiln::String("pirateEscort") ||
        !scene->pendingScriptItem.isEmpty())
        return;
    game->campaignScript->missionValue = reason;
    scene->pendingScriptItem = Kiln::String(CampaignScriptHooks::kPirateEscape);
}

bool FlightScene::VisualState::IsTutorial() const
{
    Game const* game = GetZUDeze();
    return game && game->missionHandler && game->missionHandler->GetMissionDescription().isTutorial;
}

namespace {

// Shared by accept (the main bubble) and reject (the second one). A bubble that is not tappable
// gives no answer, so one that merely shows something cannot be taken for a button. The sound is
// played only for a real hit.
bool avatarBubbleTapped(FlightScene* scene, const Kiln::GestureEvent* gesture, const Ptr<TEV::Component>& target,
                        Player* player, bool main)
{
    FlightAvatar* avatar = scene && player ? scene->AvatarOf(player) : nullptr;
    if (!avatar || !target || !gesture || !gesture->Is(Kiln::TapGestureEvent::CLASS_NAME))
        return false;
    DialogBubble* bubble = main ? avatar->GetMainBubble() : avatar->GetSecondBubble();
    if (!bubble || target.Get() != static_cast<TEV::Component*>(bubble) || !bubble->IsTappable())
        return false;
    if (Sounds* sounds = Sounds::GetIfAny())
        sounds->Button();
    return true;
}

}  // namespace

bool FlightScene::VisualState::IsAcceptClicked(const Kiln::GestureEvent* gesture, const Ptr<TEV::Component>& target,
                                               Player* player) const
{
    return avatarBubbleTapped(scene, gesture, target, player, true);
}

bool FlightScene::VisualState::IsRejectClicked(const Kiln::GestureEvent* gesture, const Ptr<TEV::Component>& target,
                                               Player* player) const
{
    return avatarBubbleTapped(scene, gesture, target, player, false);
}

// Marks which tiles the current state offers, as told by HighlightCondition. It applies in the
// close view of the ship of the player in control; on another player's ship nothing is marked.
void FlightScene::VisualState::HighlightMyShipParts()
{
    if (!scene || !scene->closeView || !scene->shownShip || !session)
        return;
    if (scene->shownShip->GetOwner() != session->GetThisPlayer().Get())
        return;
    Ptr<ShipTokenManager> const tokens = scene->shownShip->GetTokenManager();
    for (Ptr<ShipSlot> const& slot : scene->shownShip->slots) {
        Ptr<ShipPart> part = slot ? slot->GetPart() : nullptr;
        if (!part)
            continue;
        // What the state offers stays bright; the rest is dimmed, its tokens further.
        bool const offered = HighlightCondition(part);
        part->GetVisualStateParams().SetFade(kDimmedTileFade);
        // True takes the dimming off and false puts it on, so calling this again after the choice
        // has changed also brightens tiles dimmed before. A tile not offered is drawn at 0.65 and
        // its tokens at 0.5.
        part->SetVisualState(TEV::Component::VS_DIMMED, offered);
        for (Ptr<Token> const& token : tokens->GetTokensByPart(part, Token::AnyToken)) {
            token->GetVisualStateParams().SetFade(kDimmedTokenFade);
            token->SetVisualState(TEV::Component::VS_DIMMED, offered);
        }
    }
}

// Asks the player to look at the own ship, by the status text and a pulsing picture. Nothing
// happens if that ship is already shown close, as the prompt would ask for what is on the screen.
void FlightScene::VisualState::MakeMyAvatarPulsing()
{
    GameSession* kq = GetZUDezeSession();
    Ptr<Player> const me = kq ? kq->GetKQThisPlayer() : nullptr;
    if (!scene || !me || (scene->closeView && me->ship && scene->shownShip.Get() == me->ship.Get()))
        return;
    if (scene->statusBar)
        scene->statusBar->SetLabel(scene->flightString("stat_tap_avatar_view_ship", me.Get()), me.Get());
    if (FlightAvatar* avatar = scene->lane ? scene->lane->GetAvatarByPlayer(me.Get()) : nullptr)
        if (Avatar* picture = avatar->GetPicture())
            picture->SetVisualState(TEV::Component::VS_PULSING, false);
}

void FlightScene::VisualState::MakeZoomOutBtnPulsing()
{
    if (scene && scene->zoomOutButton)
        scene->zoomOutButton->SetVisualState(TEV::Component::VS_PULSING, false);
}

void FlightScene::VisualState::PreviewPlayedCard() {}

// Ends the preview: the card manager plays the card, and the scene's root stops taking the taps it
// was given for the preview. Otherwise the root would go on catching them after the card has gone.
void FlightScene::VisualState::ReturnPreviewedCard()
{
    if (AdventureCardManager* cards = cardManager())
        cards->PlayCard(true);
    if (scene && scene->GetRoot())
        scene->GetRoot()->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, true);
}

// ---- The card loop -----------------------------------------------------------------------------

bool FinishCardStep(FlightScene* scene, int32_t& step)
{
    GameSession* session = GetZUDezeSession();
    if (!session || !scene)
        return false;
    // A card's state calls this with its own counter, starting at 0. The first call pushes the
    // wait for the next card; when that wait switches back, the second call replaces the card's
    // state with NextCardState. In both cases step is written before the switch, because it refers
    // to a field of the caller, which the switch may release. Later calls return false.
    if (step == 0) {
        step = 1;
        session->SetSubState(new FlightScene::WaitingForNextCardState(scene), true);
        return true;
    }
    if (step == 1) {
        step = 2;
        session->SetState(new FlightScene::NextCardState(scene), true);
        return true;
    }
    return false;
}

FlightScene::NextCardState::NextCardState(FlightScene* owner) : BaseState(owner)
{
    // The border and the axis labels are reset before the next card's state is created, so
    // settings one card made for the close view do not last into the next.
    if (scene) {
        scene->detailBorder = scene->defaultDetailBorder;
        scene->axisLabelsEnabled = false;
    }
}

FlightScene::NextCardState::~NextCardState() = default;

// Starts the revealed card: prepares players and log, then replaces this state with the one made
// for the card's type. The switch comes last, since this state has ended after it. Without a card
// the kind is 0.
void FlightScene::NextCardState::PlayNextCard()
{
    if (!scene)
        return;
    Ptr<AdventureCard> const card = scene->currentCard;
    // Makes SwitchPlayerControl show the change-over screen again for this card, even to the
    // person who was already in control.
    scene->nextPlayerScreenPending = true;
    if (scene->lane)
        for (Ptr<Player> const& player : scene->lane->GetPlayersInOrder()) {
            // Durability is worked out before the same player's computer opponent hears of the
            // card, so its plan starts from the ship as it is now and not from values of the
            // previous card.
            if (player->ship)
                player->ship->CalculateDurability();
            if (player->HasAI() && player->flightAI)
                player->flightAI->RevealCard(card);
        }
    if (GameSession* s = GetZUDezeSession())
        if (s->log && scene->strings) {
            // Level 0 undoes whatever indentation the previous card left. The two entries for the
            // card stand at that level, and the indent after them puts what happens during the
            // card beneath it.
            s->log->SetIndentLevel(0);
            s->log->AddEntry(scene->strings->Msg(Kiln::String("enter"), card.Get()));
            s->log->AddEntry(scene->strings->Msg(Kiln::String("reveal_card"), card.Get()));
            s->log->Indent();
        }
    int32_t const kind = card ? int32_t(card->type) : 0;
    recordCardMet(kind);
    if (session)
        session->SetState(CreateCardState(scene, kind), true);
}

// Notes for two achievements that this device's player has met a kind of card. Setting a flag
// again changes nothing, so meeting the same kind twice is harmless, and kinds not listed in the
// switch leave no mark.
void FlightScene::NextCardState::recordCardMet(int32_t kind)
{
    // A replay counts nothing again; until the game fills the achievements, there are none.
    TEV::Achievements* achievements = TEV::GetAchievements();
    if (!achievements || !session || session->IsLoading())
        return;
    auto* me = dynamic_cast<Player*>(session->GetThisPlayer().Get());
    // A card that comes up after the player's own ship has left the flight was not met by that
    // player and does not count.
    if (!me || !me->ship || me->ship->resigned)
        return;
    // The cast gives null if the achievement is not found or is of another class, which is why
    // each case tests its pointer before setting the flag.
    auto* events = dynamic_cast<AchAllTheRandomness*>(
        achievements->GetAchievement(Kiln::String(AchAllTheRandomness::kName)).Get());
    auto* enemies =
        dynamic_cast<AchAllTheEvil*>(achievements->GetAchievement(Kiln::String(AchAllTheEvil::kName)).Get());
    switch (kind) {
    case AdventureCard::Stardust:
        if (events)
            events->stardustSeen = true;
        return;
    case AdventureCard::Epidemic:
        if (events)
            events->epidemicSeen = true;
        return;
    case AdventureCard::Sabotage:
        if (events)
            events->sabotageSeen = true;
        return;
    case AdventureCard::Pirates:
        if (enemies)
            enemies->piratesSeen = true;
        return;
    case AdventureCard::Smugglers:
        if (enemies)
            enemies->smugglersSeen = true;
        return;
    case AdventureCard::Slavers:
        if (enemies)
            enemies->slaversSeen = true;
        return;
    case AdventureCard::CombatZone:
        if (enemies)
            enemies->combatZoneSeen = true;
        return;
    default:
        return;
    }
}

// ---- WaitingForNextCardState -------------------------------------------------------------------

namespace {

SingleFlightEvaluationDescription currentRoundRules()
{
    GameSession const* session = GetZUDezeSession();
    return session ? session->GetCurrentFlightEvalDescription() : SingleFlightEvaluationDescription();
}

// No ship, or a type that is not registered under this name, counts as having no such tile.
bool hasTileOf(Ship* ship, ShipPartTypeManager::Named which)
{
    ShipPartType const* type = ShipPartTypeManager::GetNamedIfAny(which);
    return ship && type && ship->getParticularPartsCount(type) > 0;
}

}  // namespace

// Picks the step the wait begins with. Closing the gaps needs a card already played and a rule
// asking for it, either after any card or after open space; currentCard still is the card just
// finished at this point. Otherwise the wait goes straight to the tap or the vote.
FlightScene::WaitingForNextCardState::WaitingForNextCardState(FlightScene* owner) : VisualState(owner)
{
    SingleFlightEvaluationDescription const rules = currentRoundRules();
    bool const played = scene && scene->playedDeck && scene->playedDeck->GetDeckSize() > 0;
    bool const afterOpenSpace = scene && scene->currentCard && scene->currentCard->type == AdventureCard::OpenSpace;
    // Gaps never close before the first card.
    if (played && (rules.afterCardDistanceToZero || (rules.afterOpenSpaceDistanceToZero && afterOpenSpace)))
        step = 0;
    else
        step = firstWaitStep();
}

FlightScene::WaitingForNextCardState::~WaitingForNextCardState()
{
    dropCountdown();
}

int32_t FlightScene::WaitingForNextCardState::firstWaitStep()
{
    // With giving up enabled the vote decides the reveal.
    return missionAllowsGiveUp() ? 2 : 1;
}

// The scene's root holds the label as a child too, so it has to be taken out there; giving up the
// pointer alone would leave the number on the screen. The destructor calls this as well, for a
// wait that ends during the countdown.
void FlightScene::WaitingForNextCardState::dropCountdown()
{
    if (!countdownLabel)
        return;
    countdownLabel->RemoveFromParent();
    countdownLabel = nullptr;
}

void FlightScene::WaitingForNextCardState::Init()
{
    VisualState::Init();
    // The state's start clears its delay: the gaps close a second after the wait begins.
    if (step == 0)
        ResetDelay(kCloseGapsDelayMs);
    if (!scene)
        return;
    // A script item or the end of the flight may replace this state while Init is still running.
    // The local reference keeps its fields valid until the method returns.
    Ptr<WaitingForNextCardState> keep(this);
    Game* game = GetZUDeze();
    // The length is read before the item is cleared, since the end of this method must still know
    // whether a script has just run.
    size_t const scriptLength = scene->pendingScriptItem.length();
    if (scriptLength > 0 && game && game->campaignScript)
        game->campaignScript->RunItemFromMission(scene->pendingScriptItem);
    scene->pendingScriptItem = Kiln::String();

    std::vector<Kiln::WeakPtr<Player>> noCrew;
    std::vector<Ptr<Player>> const flying = scene->lane ? scene->lane->GetPlayersInOrder() : std::vector<Ptr<Player>>();
    for (Ptr<Player> const& player : flying)
        if (!player->ship || !player->ship->HasHumanCrew())
            noCrew.push_back(player.Get());
    // The removal takes place before the deck is looked at below. If two fly and both have no
    // human crew, 2 equals 2 and the deck is emptied, which leads into the end of the flight
    // further down; with nobody on the track 0 equals 0 does the same.
    scene->RemovePlayers(noCrew, "no_crew_left", true);
    // Nobody left to fly: no card may be revealed any more.
    if (noCrew.size() == flying.size() && scene->flightDeck)
        scene->flightDeck->ClearDeck();

    RemoveTechiesBattery();

    // These rules ask what a ship brings home, so they are checked after the last card and not
    // between cards. Each check reads the track afresh and sees who is left after the one before
    // it.
    if (scene->cardsLeft == 0) {
        SingleFlightEvaluationDescription const rules = currentRoundRules();
        using Named = ShipPartTypeManager;
        if (rules.giveupIfNoRadioactive)
            RemovePlayersWithoutParticularPart(Named::Radioactive, "give_up_no_radioactive");
        if (rules.giveupIfNoFragile)
            RemovePlayersWithoutParticularPart(Named::Booze, "give_up_no_fragile");
        if (rules.giveupIfNoExplosives)
            RemovePlayersWithoutParticularPart(Named::Explosive, "give_up_no_explosive");
        if (rules.giveupIfNoIngots)
            RemovePlayersWithoutParticularPart(Named::Ingot, "give_up_no_ingot");
        // Either kind of artifact is enough for this rule, while the two after it each insist on
        // one particular kind.
        if (rules.giveupIfNoArtifact)
            RemovePlayersWithoutParticularPart(Named::ArtifactI, Named::ArtifactX, "give_up_no_artifact");
        if (rules.giveupIfNoSingleArtifact)
            RemovePlayersWithoutParticularPart(Named::ArtifactI, "give_up_no_artifact");
        if (rules.giveupIfNoDoubleArtifact)
            RemovePlayersWithoutParticularPart(Named::ArtifactX, "give_up_no_artifact");
    }

    MissionDescription const* mission = GetRunningMissionDescription();
    if (mission && mission->isPassAndPlay && scene->lane)
        scene->lane->ResetPlayersHighlighting();

    // No cards left means the flight is over, also when the deck was emptied just above. Step 7 is
    // set before EndFlight, so OneStep does nothing more for this state; with a script item the
    // end is put off to step 8. A set removalScriptFlag holds the end back for this one Init, as
    // it is cleared below.
    if (!scene->removalScriptFlag && (!scene->flightDeck || scene->flightDeck->GetDeckSize() == 0)) {
        if (scriptLength > 0) {
            // The script item has its frame before the flight ends.
            ResetDelay(kScriptFrameMs);
            step = 8;
        } else {
            step = 7;
            scene->EndFlight();
        }
    }
    scene->removalScriptFlag = false;
}

// Empties the cabin that houses the cyan alien of its batteries. Batteries on other tiles stay,
// because tokens are asked for that one cabin alone, and ships without such a cabin or no longer
// flying are passed over.
void FlightScene::WaitingForNextCardState::RemoveTechiesBattery()
{
    if (!scene || !scene->lane)
        return;
    for (Ptr<Player> const& player : scene->lane->GetPlayersInOrder()) {
        Ptr<Ship> const ship = player->ship;
        if (!ship || ship->resigned)
            continue;
        Ptr<ShipPart> cabin = ship->GetPartWithToken(TokenCrew::CyanAlien);
        Ptr<ShipTokenManager> tokens = ship->GetTokenManager();
        if (!cabin || !tokens)
            continue;
        // Spent energy is queued and goes at the next reveal; what was not spent goes now.
        for (Ptr<Token> const& token : tokens->GetTokensByPart(cabin, Token::Battery))
            if (!ship->IsTokenToRemove(token))
                tokens->RemoveToken(token);
    }
}

void FlightScene::WaitingForNextCardState::RemovePlayersWithoutParticularPart(ShipPartTypeManager::Named type,
                                                                              const char* key)
{
    RemovePlayersWithoutParticularPart(type, type, key);
}

// A player leaves when the ship has neither of the two tiles; one of them is enough to stay. The
// form with a single type passes it twice, which makes both tests the same. If nobody has to
// leave, no message is shown.
void FlightScene::WaitingForNextCardState::RemovePlayersWithoutParticularPart(ShipPartTypeManager::Named typeA,
                                                                              ShipPartTypeManager::Named typeB,
                                                                              const char* key)
{
    if (!scene || !scene->lane)
        return;
    std::vector<Kiln::WeakPtr<Player>> leaving;
    for (Ptr<Player> const& player : scene->lane->GetPlayersInOrder())
        if (!hasTileOf(player->ship.Get(), typeA) && !hasTileOf(player->ship.Get(), typeB))
            leaving.push_back(player.Get());
    if (leaving.empty())
        return;
    Game* game = GetZUDeze();
    Ptr<TEV::StringManager> strings =
        game ? game->GetStringManager(Kiln::String("multiplayermissionStrings")) : Ptr<TEV::StringManager>();
    scene->RemovePlayersCustomMsg(leaving, PlayersMsg(strings.Get(), key, leaving).c_str(), true);
}

// The prompt appears in steps 1 and 3, the same two in which ProcessEvent takes a tap on the deck.
// The two conditions have to change together, or the deck would pulse without reacting.
void FlightScene::WaitingForNextCardState::SetStateUI(bool on)
{
    VisualState::SetStateUI(on);
    if (!scene || !IsHumanPlayingAndNotLoading() || (step != 1 && step != 3))
        return;
    PromptReveal();
}

bool FlightScene::WaitingForNextCardState::ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture)
{
    if (scene && target && target.Get() == scene->flightDeck.Get() && isTap(gesture) && !missionAllowsGiveUp() &&
        (step == 1 || step == 3)) {
        RevealTheCard();
        return true;
    }
    return VisualState::ProcessEvent(target, gesture);
}

void FlightScene::WaitingForNextCardState::ProcessGameEvent(Ptr<TEV::BaseGameEvent> event)
{
    auto* reveal = dynamic_cast<EventFlightRevealNextCard*>(event.Get());
    // Events of other kinds get the default handling and are collected. A reveal decision that
    // arrives here changes nothing in the flight and just leaves a trace line.
    if (!reveal) {
        VisualState::ProcessGameEvent(event);
        return;
    }
    // Revealing is each device's own; only a vote takes these decisions.
    int const id = int(reveal->actingPlayer.value);
    Player const* player = reveal->GetKQPLayer();
    if (!player || !player->ship || player->ship->resigned)
        S3E_TRACE("GAME", "Reveal decision of player %d, who no longer flies, is ignored", id);
    else
        S3E_TRACE("GAME", "Reveal decision of player %d with no vote running is ignored", id);
}

// Reached from a tap on the deck as well as from step 4. The card is shown for kRevealShowMs,
// during which the root takes a tap to shorten the wait; step 6 then puts the card in play. A
// countdown still running is taken off the screen.
void FlightScene::WaitingForNextCardState::RevealTheCard()
{
    if (!scene)
        return;
    scene->RevealNextCard();
    if (scene->GetRoot())
        scene->GetRoot()->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    step = 6;
    ResetDelay(kRevealShowMs);
    dropCountdown();
}

// Lets step 4 end a campaign flight as soon as the player's own ship is out, although computer
// ships may still be on the track. Outside the campaign, and in the FinalRace mission, it returns
// false and the cards go on.
bool FlightScene::WaitingForNextCardState::endsWithoutThisShip() const
{
    Game* game = GetZUDeze();
    MissionDescription const* mission = GetRunningMissionDescription();
    if (!game || !mission || !mission->isCampaignMission || !session)
        return false;
    auto* me = dynamic_cast<Player*>(session->GetThisPlayer().Get());
    if (!me || !me->ship || !me->ship->resigned)
        return false;
    // In the final race the computer opponents fly on without the player.
    return !game->campaignScript || game->campaignScript->GetRunningMission() != Kiln::String("FinalRace");
}

void FlightScene::WaitingForNextCardState::OneStep(float)
{
    if (!scene)
        return;
    Ptr<WaitingForNextCardState> keep(this);
    // The steps: 0 closes the gaps, 1 waits for a tap, 2 starts the vote and 5 follows it, 3 shows
    // the countdown, 4 reveals the card or ends the flight, 6 puts the card in play, 8 ends the
    // flight after a script. In step 7 the state has finished and nothing more happens.
    switch (step) {
    case 0:
        scene->AdvanceToCloseGaps();
        step = firstWaitStep();
        // While the step was 0, SetStateUI held the prompt back. The views are set up again now,
        // so that with step 1 the deck starts to pulse and the text appears.
        if (session)
            session->SetUI(true);
        break;
    case 1: {
        MissionDescription const* mission = GetRunningMissionDescription();
        // With no person of this device flying, or in a replay, step 4 follows without a wait.
        // Offline the step stays 1, so the wait renews itself until somebody taps the deck. Online
        // there is a time limit.
        if (!IsHumanPlayingAndNotLoading()) {
            step = 4;
        } else if (!mission || !mission->isOnline || !session) {
            ResetDelay(kTapWaitMs);
        } else {
            // A quarter of the action time, of which the last ten seconds are counted down.
            float const t = float(session->GetTimeForAction(TEV::EventSession::TIME_DECISION));
            ResetDelay(t * 250.0f - kCountdownMs);
            step = 3;
        }
        break;
    }
    case 2:
        // The pointer is kept because step 5 asks the finished vote how long the card has been on
        // show. The step is set to 5 before the push, so the state goes on there when the vote
        // switches back.
        voteState = new RevealCardOrGiveUpState(scene);
        step = 5;
        if (session)
            session->SetSubState(Ptr<TEV::State>(voteState.Get()), true);
        break;
    case 3: {
        dropCountdown();
        TEV::RegistrationPause const noIds;
        float const barHeight = scene->statusBar ? scene->statusBar->GetHeight() : 0.0f;
        countdownLabel = new TEV::AnimNumLabel("fonts/roboto_italic_shadow.fnt", 50, barHeight + scene->cardHeight / 2,
                                               0.83f * scene->cardWidth, 100, kCountdownUnitMs, false, 10,
                                               TEV::AnimNumLabel::STYLE_POP);
        countdownLabel->SetLayersToAll(7);
        if (scene->GetRoot())
            scene->GetRoot()->Add(Ptr<TEV::Component>(countdownLabel.Get()));
        // From ten to nothing, one a second.
        countdownLabel->SetValWithAnimationTime(0, kCountdownMs / 1000.0f);
        // The delay is as long as the number's animation, so step 4 comes when the label has
        // reached 0.
        ResetDelay(kCountdownMs);
        step = 4;
        break;
    }
    case 4:
        // The flight ends here if the track is empty or the player's own ship is out of a campaign
        // flight. Otherwise the time is up and the card is revealed without a tap.
        if (!scene->lane || scene->lane->GetPlayersInOrder().empty() || endsWithoutThisShip()) {
            step = 7;
            scene->EndFlight();
        } else {
            RevealTheCard();
        }
        break;
    case 5: {
        // The vote is over: a person of this device who still flies revealed the card, which
        // is shown for what is left of its 1.5 s; otherwise the next step reveals it.
        if (IsHumanPlaying()) {
            step = 6;
            if (session && session->GetLoadingMode() != TEV::EventSession::LOADING_SILENT) {
                float const shown = voteState ? voteState->GetShownElapsed() : 0.0f;
                // The time the card was shown during the vote is taken off: after 400 ms of the
                // 1500, 1100 remain. If others took longer to decide, say 2000 ms, the difference
                // is negative and becomes 0.
                ResetDelay(std::max(0.0f, kRevealShowMs - shown));
                if (scene->GetRoot())
                    scene->GetRoot()->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
            }
        } else {
            step = 4;
        }
        break;
    }
    // The last step of a normal wait. Switching back resumes the state beneath, which started this
    // wait through FinishCardStep and now goes on to NextCardState. Step 7 is set first, so this
    // step cannot run a second time.
    case 6:
        if (AdventureCardManager* cards = cardManager())
            cards->PlayCard(true);
        if (scene->GetRoot())
            scene->GetRoot()->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, true);
        step = 7;
        if (session)
            session->SwitchBackState(true);
        break;
    case 8:
        step = 7;
        scene->EndFlight();
        break;
    default:
        break;
    }
}

// ---- RevealCardOrGiveUpState -------------------------------------------------------------------

namespace {

// A decision is sent as an event under the player's own ID and not applied here, so the vote hears
// it in ProcessGameEvent in the same way whoever made it. Without a player or a game nothing is
// sent.
void sendRevealDecision(Player const* player, bool giveUp)
{
    Game* game = GetZUDeze();
    if (!player || !game)
        return;
    Ptr<EventFlightRevealNextCard> event = new EventFlightRevealNextCard;
    event->actingPlayer.value = player->GetID().value;
    event->giveUp = giveUp;
    game->SendEvent(Kiln::RefCountedPtr<Kiln::BaseEvent>(event.Get()), player->GetID());
}

bool isOnline()
{
    MissionDescription const* mission = GetRunningMissionDescription();
    return mission && mission->isOnline;
}

}  // namespace

KILN_DEFINE_CLASS_NAME(FlightScene::RevealCardOrGiveUpState, "FlightScene::RevealCardOrGiveUpState");

// Fixes who has a say: the players on the track at this moment. Being active stands for not having
// decided yet. The local decision is opened only if a person of this device is among them.
FlightScene::RevealCardOrGiveUpState::RevealCardOrGiveUpState(FlightScene* owner) : VisualState(owner)
{
    if (!scene || !scene->lane)
        return;
    for (Ptr<Player> const& player : scene->lane->GetPlayersInOrder()) {
        player->SetActive(true);
        voters.push_back(player.Get());
        if (isLocalPerson(player.Get()))
            localDecisionDone = false;
    }
}

FlightScene::RevealCardOrGiveUpState::~RevealCardOrGiveUpState() = default;

bool FlightScene::RevealCardOrGiveUpState::isLocalPerson(const Player* player) const
{
    return player && player->local && !player->HasAI();
}

// Both tests are needed: a decision clears the active flag, and the list keeps out players who are
// active for some other reason but are not part of this vote. A voter who no longer exists matches
// nobody and so does not hold the vote up.
bool FlightScene::RevealCardOrGiveUpState::IsUndecided(const Player* player) const
{
    if (!player || !player->IsActive())
        return false;
    for (Kiln::WeakPtr<Player> const& voter : voters)
        if (voter.Get() == player)
            return true;
    return false;
}

// While this device still has to decide, the deck and the give-up button are offered. Afterwards
// an online game names those it waits for; offline nothing is added.
void FlightScene::RevealCardOrGiveUpState::SetStateUI(bool on)
{
    VisualState::SetStateUI(on);
    if (!scene)
        return;
    if (!localDecisionDone) {
        PromptReveal();
        scene->SetGiveUpEnabled(true);
    } else if (isOnline()) {
        UpdateWaitingStatusMsg();
    }
}

bool FlightScene::RevealCardOrGiveUpState::ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture)
{
    // Once this device has decided, the dimmed button only says that giving up is not
    // possible now.
    if (!localDecisionDone && scene && target && scene->giveUpButton && target.Get() == scene->giveUpButton.Get() &&
        isTap(gesture)) {
        if (Sounds* sounds = Sounds::GetIfAny())
            sounds->Button();
        ShowGiveUpDialog();
        return true;
    }
    // The decisions are sent before the card is revealed, and the card opens on this device at
    // once, without waiting for the other voters. People who gave up have left the track, so no
    // second decision is sent for them.
    if (!localDecisionDone && scene && target && target.Get() == scene->flightDeck.Get() && isTap(gesture)) {
        // One tap goes on for every person of this device (pass-and-play).
        if (scene->lane)
            for (Ptr<Player> const& player : scene->lane->GetPlayersInOrder())
                if (isLocalPerson(player.Get()))
                    sendRevealDecision(player.Get(), false);
        RevealTheCard();
        return true;
    }
    return VisualState::ProcessEvent(target, gesture);
}

void FlightScene::RevealCardOrGiveUpState::RevealTheCard()
{
    if (!scene)
        return;
    scene->RevealNextCard();
    if (scene->statusBar)
        scene->statusBar->Clear();
    ClearDialogs();
    // This must come before the marking, which does nothing until the local decision is made. It
    // also starts the clock in Update that measures how long the card has been shown. The vote
    // itself stays open for the other players.
    localDecisionDone = true;
    MarkUndecidedPlayers();
}

// Nothing is decided by opening the dialog. The vote goes on behind it, and this state is passed
// along so that a yes can be brought back to it; DialogConfirmed then does the leaving.
void FlightScene::RevealCardOrGiveUpState::ShowGiveUpDialog()
{
    if (!scene || !session)
        return;
    session->SetSubState(
        new DialogMessageState(scene, Ptr<VisualState>(this), scene->flightString("give_up_flight_warning"),
                               DialogMessageState::YesNo),
        true);
}

// Closes the choice on this device after its last person has given up: the deck no longer pulses
// or takes taps, and the give-up button is switched off. Unlike RevealTheCard it opens no card.
void FlightScene::RevealCardOrGiveUpState::closeLocalDecision()
{
    if (scene && scene->flightDeck) {
        scene->flightDeck->SetVisualState(TEV::Component::VS_PULSING, true);
        scene->flightDeck->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, true);
    }
    if (scene)
        scene->SetGiveUpEnabled(false);
    localDecisionDone = true;
}

void FlightScene::RevealCardOrGiveUpState::DialogConfirmed()
{
    // The decision may have been made while the question stood on the screen, so it is checked
    // again here. A confirmation that comes too late changes nothing.
    if (!scene || !session || localDecisionDone)
        return;
    // Only a person of this device gives up here: the shown ship's owner in the close view
    // when that is one, else this device's player.
    Player* player = nullptr;
    if (scene->closeView && scene->shownShip)
        player = scene->shownShip->GetKQOwner();
    if (!isLocalPerson(player))
        player = dynamic_cast<Player*>(session->GetThisPlayer().Get());
    if (!isLocalPerson(player) || !IsUndecided(player)) {
        S3E_TRACE("GAME", "Give-up confirmed with no person of this device to decide; nothing changes");
        return;
    }
    Ptr<VisualState> keep(this);
    Ptr<Player> const giver(player);
    // The mission's end says the player gave up, not only that the ship left.
    if (Game* game = GetZUDeze(); game && game->missionHandler && !session->IsLoading()) {
        // This is not reached in a replay, so loading a game does not report the same give-up
        // again.
        if (game->missionHandler->missionMode == 1)
            game->GetAnalytics().CampGaveUp();
        else if (game->missionHandler->missionMode == 2)
            game->GetAnalytics().VoidRelicGaveUp();
    }
    // The ship leaves here at once, and the event then counts as the player's answer in the vote.
    // In live play ProcessGameEvent does not remove a local person again; it does so in a replay,
    // where this method has not run.
    scene->RemovePlayer(giver.Get(), "players_give_up_flight", true);
    sendRevealDecision(giver.Get(), true);
    // In pass-and-play another person of this device may still be flying. The deck and the button
    // then stay open for that person.
    if (!IsHumanPlaying())
        closeLocalDecision();
}

// Has a computer player of this device think about its decision, at most until it has one: after
// its event it is no longer undecided. In a replay the logged decision counts, so nothing is
// asked.
int FlightScene::RevealCardOrGiveUpState::ProcessPlayer(Ptr<TEV::Player> engine)
{
    auto* player = dynamic_cast<Player*>(engine.Get());
    if (!player || !player->HasAI() || !player->flightAI || !player->local)
        return 0;
    if ((session && session->IsLoading()) || !IsUndecided(player))
        return 0;
    player->flightAI->RevealCardOrQuit();
    return 0;
}

// Takes in one player's answer. The player turns inactive, the consequences for the track are
// drawn, and the vote ends if nobody is left to decide. Other kinds of events are dropped here. A
// sender who is not in the game changes nothing but a trace line.
void FlightScene::RevealCardOrGiveUpState::ProcessGameEvent(Ptr<TEV::BaseGameEvent> event)
{
    auto* decision = dynamic_cast<EventFlightRevealNextCard*>(event.Get());
    if (!decision || !scene)
        return;
    VisualState::ProcessGameEvent(event);
    Ptr<VisualState> keep(this);
    Ptr<Player> const player(decision->GetKQPLayer());
    if (!player) {
        S3E_TRACE("GAME", "Reveal decision of player %d, who is not in the game, is ignored",
                  int(decision->actingPlayer.value));
    } else {
        PlayerProceeded(player.Get());
        player->SetActive(false);
        if (isOnline() && localDecisionDone)
            UpdateWaitingStatusMsg();
        if (isLocalPerson(player.Get())) {
            // The list is copied and emptied before the removal, so an entry added while ships are
            // leaving stays for later and is not wiped. Example: remote B gives up while local A
            // still thinks; B is queued, and leaves when A's own decision arrives.
            std::vector<Kiln::WeakPtr<Player>> const queued = queuedGiveUps;
            queuedGiveUps.clear();
            scene->RemovePlayers(queued, "players_give_up_flight", true);
            // A replay repeats what the decision did on this device.
            if (session && session->IsLoading()) {
                // In live play the tap or the dialog has already done this. When several people
                // share the device the log holds one reveal for each of them; the test of
                // localDecisionDone makes the first one open the card and the others leave it
                // alone.
                if (decision->giveUp) {
                    scene->RemovePlayer(player.Get(), "players_give_up_flight", true);
                    if (!IsHumanPlaying())
                        closeLocalDecision();
                } else if (!localDecisionDone) {
                    RevealTheCard();
                }
            }
        } else if (decision->giveUp) {
            // A give-up from a computer or remote player takes effect at once if this device has
            // already decided. Before that it waits, so the track does not change under a person
            // who is still choosing.
            if (localDecisionDone)
                scene->RemovePlayer(player.Get(), "players_give_up_flight", true);
            else
                queuedGiveUps.push_back(player.Get());
        }
    }
    MarkUndecidedPlayers();
    finishIfDecided();
}

// Ends the vote when no voter is undecided, which includes a vote that began with nobody on the
// track. Both Update and ProcessGameEvent call it; finished is set before the switch, as a second
// switch back would end the state beneath as well.
void FlightScene::RevealCardOrGiveUpState::finishIfDecided()
{
    if (finished)
        return;
    for (Kiln::WeakPtr<Player> const& voter : voters)
        if (IsUndecided(voter.Get()))
            return;
    finished = true;
    if (session)
        session->SwitchBackState(true);
}

// Runs the delayed confirmation, the end of the vote and the show time of the card. The local
// reference is needed because finishing the vote takes this state off while the method still reads
// its fields.
void FlightScene::RevealCardOrGiveUpState::Update(float elapsedMs)
{
    Ptr<VisualState> keep(this);
    TEV::State::Update(elapsedMs);
    if (confirmAtNextUpdate) {
        confirmAtNextUpdate = false;
        DialogConfirmed();
    }
    // A vote with nobody to ask is over at once.
    finishIfDecided();
    // Time counts from the moment this device has decided. Reaching kShowMs puts the card in play
    // even if others are still voting; shownElapsed then stays at the limit, so this happens once.
    // If the vote ends sooner, the waiting state shows the card for the rest of the time.
    if (!localDecisionDone || shownElapsed >= kShowMs)
        return;
    shownElapsed += elapsedMs;
    if (shownElapsed < kShowMs)
        return;
    shownElapsed = kShowMs;
    if (AdventureCardManager* cards = cardManager())
        cards->PlayCard(true);
    if (scene && scene->GetRoot())
        scene->GetRoot()->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, true);
}

// Online, and once this device has decided, the other players who have not answered get a question
// mark. Clearing the avatar first removes the mark of one who has answered since the last call.
void FlightScene::RevealCardOrGiveUpState::MarkUndecidedPlayers()
{
    if (!isOnline() || !localDecisionDone || !scene || !scene->lane)
        return;
    for (Ptr<Player> const& player : scene->lane->GetPlayersInOrder()) {
        FlightAvatar* avatar = scene->lane->GetAvatarByPlayer(player.Get());
        if (!avatar)
            continue;
        avatar->Clear();
        if (!IsThisAndHumanPlayer(player.Get()) && IsUndecided(player.Get())) {
            avatar->AppendIcon("flightScene/dialog_question.png", 1, 0);
            avatar->Show();
        }
    }
}

// When nobody is undecided the text on the bar is left as it was, since the vote is about to end.
// The two lists hold the same players: one fills the message, the other tells the label whom it is
// about.
void FlightScene::RevealCardOrGiveUpState::UpdateWaitingStatusMsg()
{
    if (!scene || !scene->lane)
        return;
    std::vector<Kiln::WeakPtr<Player>> undecided;
    std::vector<TEV::Player*> about;
    for (Ptr<Player> const& player : scene->lane->GetPlayersInOrder())
        if (IsUndecided(player.Get())) {
            undecided.push_back(player.Get());
            about.push_back(player.Get());
        }
    if (undecided.empty() || !scene->statusBar)
        return;
    scene->statusBar->SetLabel(PlayersMsg(scene->strings.Get(), "stat_waiting_for_other_players", undecided), about);
}

// ---- PlacingAliensState ------------------------------------------------------------------------

FlightScene::PlacingAliensState::PlacingAliensState(FlightScene* owner) : VisualState(owner) {}

FlightScene::PlacingAliensState::~PlacingAliensState() = default;

// The queue filled here is for showing the crews one after the other. It is filled a second time
// in OneStep for the placing itself.
void FlightScene::PlacingAliensState::Init()
{
    VisualState::Init();
    step = 0;
    FillPlayersQueue();
    Delay(kBubbleMs);
}

// Decides whether a player gets a SwitchingAliensState of the own; on false the placing moves on
// to the next player. A mission that leaves the cabins unfilled, or a missing ship, settles it
// before it matters who plays.
bool FlightScene::PlacingAliensState::ChoosesAliens(const Player& player)
{
    MissionDescription const* mission = GetRunningMissionDescription();
    Ship const* ship = player.ship.Get();
    if (!ship || (mission && mission->doNotFillCabins))
        return false;
    // A computer opponent always records its decision, an empty one too: the logs of
    // games played so far hold one for each, and their replays expect it. A seat that a
    // driver plays for its person, or that a computer took over from a leaver, records what
    // the person's would: its replay is the person's, which waits for no placement a ship
    // without room for aliens never makes. Taken over as the leaver's notice arrives, the
    // seat is the computer's live before the notice is processed; the replay's is the
    // person's until it is.
    if (player.HasAI() && !player.drivenByComputer && !player.takenOver)
        return true;
    return ship->CanCarryAlien(TokenCrew::PurpleAlien) || ship->CanCarryAlien(TokenCrew::BrownAlien) ||
           ship->CanCarryAlien(TokenCrew::CyanAlien);
}

// Shows in the player's bubble how strong the crew may turn out, with icons for the aliens the
// ship has room for. A question mark follows as long as there is something to choose.
void FlightScene::PlacingAliensState::ShowCrew(Player& player)
{
    Ship* ship = player.ship.Get();
    FlightAvatar* avatar = scene && scene->lane ? scene->lane->GetAvatarByPlayer(&player) : nullptr;
    if (!ship || !avatar)
        return;
    MissionDescription const* mission = GetRunningMissionDescription();
    bool const keepCabins = mission && mission->doNotFillCabins;
    bool const purple = !keepCabins && ship->CanCarryAlien(TokenCrew::PurpleAlien);
    bool const brown = !keepCabins && ship->CanCarryAlien(TokenCrew::BrownAlien);
    bool const cyan = !keepCabins && ship->CanCarryAlien(TokenCrew::CyanAlien);
    int const cyanKind = cyan ? int(ship->GetBlueAlienType()) : int(TokenCrew::NoBlueAlien);
    int const crew = int(ship->GetCrewPower());
    avatar->Clear();
    // Each alien replaces two humans: the crew can only shrink by one per alien taken.
    size_t const possible = keepCabins ? 0 : ship->GetPossibleAliensList().size();
    // With a crew of 8 and two possible aliens the bubble reads 6 - 8: 6 if both come aboard, 8 if
    // none does. With no possible alien the single number stands alone.
    if (possible > 0) {
        avatar->AppendText(Kiln::String::Format("%d", crew - int(possible)), true);
        avatar->AppendText(Kiln::String("-"), true);
    }
    avatar->AppendText(Kiln::String::Format("%d", crew), true);
    avatar->AppendCrewIcons(true, brown, purple, cyan, true, cyanKind);
    if (purple || brown || cyan)
        avatar->AppendIcon("flightScene/dialog_question.png", true, false);
    avatar->Show();
}

// Each entry in taken pairs a kind with the player who holds it. Here the holder does not matter:
// a kind is left out as soon as somebody has it, also when that is the player who is asking.
std::set<int32_t> FlightScene::PlacingAliensState::FreeCyanKinds(const TakenCyanKinds& taken)
{
    std::set<int32_t> freeKinds;
    for (TokenCrew::BlueAlienType const kind : TokenCrew::GetBlueAliensList())
        if (std::none_of(taken.begin(), taken.end(), [&](auto const& t) { return t.first == int32_t(kind); }))
            freeKinds.insert(int32_t(kind));
    return freeKinds;
}

// Purple and brown share one entry, with its own text for each alone and for both, while cyan has
// a separate one. A ship with all three therefore gets two entries, and a ship without aliens
// none.
void FlightScene::PlacingAliensState::LogAliensTaken(FlightScene& scene, Player& player)
{
    Ship const* ship = player.ship.Get();
    if (!ship)
        return;
    bool const purple = ship->HasAlien(TokenCrew::PurpleAlien, TokenCrew::NoBlueAlien, true);
    bool const brown = ship->HasAlien(TokenCrew::BrownAlien, TokenCrew::NoBlueAlien, true);
    if (purple || brown)
        scene.AddLogEntry(Kiln::String(purple && brown ? "alien_take_pb"
                                       : purple        ? "alien_take_p"
                                                       : "alien_take_b"),
                          &player);
    if (ship->HasAlien(TokenCrew::CyanAlien, TokenCrew::NoBlueAlien, true))
        scene.AddLogEntry(Kiln::String("alien_take_c"), &player);
}

// Works in two passes: the whole placement is checked first and then applied, so one bad entry
// leaves the ship exactly as it was and returns false. An empty placement passes the checks,
// changes nothing and returns true.
bool FlightScene::PlacingAliensState::ApplyPlacement(Player& player, const EventFlightAliensPlaced& event,
                                                     TakenCyanKinds& taken)
{
    int const id = int(player.GetID().value);
    Ptr<Ship> const ship = player.ship;
    Ptr<ShipTokenManager> const tokens = ship ? ship->GetTokenManager() : nullptr;
    if (!ship || !tokens) {
        S3E_TRACE("GAME", "Aliens placed for player %d, who has no ship; nothing changes", id);
        return false;
    }
    struct Entry {
        Ptr<ShipPart> cabin;
        TokenCrew::CrewType kind;
        TokenCrew::BlueAlienType cyan;
    };
    std::vector<Entry> entries;
    std::vector<int32_t> kinds;
    // Checks one entry and notes it for the second pass. The slot must hold a cabin that can take
    // this alien, and the same crew kind may not come twice in one event. Nothing on the ship is
    // touched here.
    auto check = [&](int32_t slot, int32_t kind, int32_t cyan) -> bool {
        Ptr<ShipSlot> const cell = ship->GetSlot(int(slot));
        Ptr<ShipPart> const part = cell ? cell->GetPart() : nullptr;
        if (!part) {
            S3E_TRACE("GAME", "Aliens placed for player %d in slot %d, which holds no tile; nothing changes", id,
                      int(slot));
            return false;
        }
        bool const alien =
            kind == TokenCrew::PurpleAlien || kind == TokenCrew::BrownAlien || kind == TokenCrew::CyanAlien;
        if (!alien || !part->type || !part->type->IsCabinType() ||
            !ship->CanHaveAlien(part.Get(), TokenCrew::CrewType(kind))) {
            S3E_TRACE("GAME", "Aliens placed for player %d: slot %d cannot take crew kind %d; nothing changes", id,
                      int(slot), int(kind));
            return false;
        }
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) {
            S3E_TRACE("GAME", "Aliens placed for player %d: crew kind %d twice; nothing changes", id, int(kind));
            return false;
        }
        if (kind == TokenCrew::CyanAlien) {
            bool const known = cyan >= TokenCrew::Diplomat && cyan <= TokenCrew::Lawyer;
            // A cyan kind is refused if another player holds it; one noted for this same player
            // does not stand in the way. After A has taken a kind, B asking for it fails, while A
            // naming it again passes.
            auto const other = std::find_if(taken.begin(), taken.end(), [&](auto const& t) {
                return t.first == cyan && t.second.Get() != &player;
            });
            if (!known || other != taken.end()) {
                S3E_TRACE("GAME", "Aliens placed for player %d: cyan kind %d is %s; nothing changes", id, int(cyan),
                          known ? "taken" : "unknown");
                return false;
            }
        }
        kinds.push_back(kind);
        entries.push_back(Entry{part, TokenCrew::CrewType(kind), TokenCrew::BlueAlienType(cyan)});
        return true;
    };
    // The old form of the event lists a slot and a crew kind without saying which cyan alien was
    // meant, so NoBlueAlien is put in its place. The new form carries both.
    if (event.IsOld()) {
        for (auto const& [slot, kind] : event.GetOldPlacements())
            if (!check(slot, kind, TokenCrew::NoBlueAlien))
                return false;
    } else {
        for (auto const& [slot, placement] : event.GetNewPlacements())
            if (!check(slot, placement.first, placement.second))
                return false;
    }
    for (Entry const& entry : entries) {
        // The crew already in the cabin makes way before the single alien moves in; the other way
        // round, the removal would take the new alien along. A cyan kind is noted as taken, for
        // the players who place later.
        tokens->RemoveTokens(entry.cabin, Token::Crew, -1, true);
        tokens->AddCrew(entry.cabin, entry.kind, entry.cyan, 1);
        if (entry.kind == TokenCrew::CyanAlien && !event.IsOld())
            taken.emplace_back(int32_t(entry.cyan), Kiln::WeakPtr<Player>(&player));
    }
    return true;
}

void FlightScene::PlacingAliensState::OneStep(float)
{
    if (!scene || !session)
        return;
    // Step 0 runs waiting scripts and shows the crews, 2 and 3 go through the players who place
    // aliens, 4 takes off, and from 5 on the flight goes over to the card loop. A step that
    // returns without changing the number is repeated.
    switch (step) {
    case 0:
        if (!scene->pendingScriptItem.isEmpty()) {
            // The item is copied and cleared before the script's state is pushed. The step stays
            // 0, so this code runs again when the script is over and must then find nothing left
            // to start.
            Kiln::String const item = scene->pendingScriptItem;
            scene->pendingScriptItem = Kiln::String();
            session->SetSubState(new CampaignScriptState(scene, item), true);
            return;
        }
        // The campaign's flight help runs once; a script that sets it again is heard at the
        // next placement.
        if (!scene->flightHelpScript.isEmpty()) {
            Kiln::String const item = scene->flightHelpScript;
            scene->flightHelpScript = Kiln::String();
            session->SetSubState(new CampaignScriptState(scene, item), true);
            return;
        }
        if (Player* player = GetCurrPlayer()) {
            // One player per run: the crew is shown, the queue moves on and the bubble gets its
            // time. When the queue is empty currPlayer is null and the placing begins.
            ShowCrew(*player);
            PopNextPlayer();
            Delay(kBubbleMs);
            return;
        }
        // The players place in the same order, read from the track again.
        FillPlayersQueue();
        step = 2;
        return;
    case 2: {
        // Steps 2 and 3 form a loop: 2 lets the current player choose, 3 moves on to the next. The
        // step is set to 3 before the sub-state is pushed, so the choice of one player is not
        // opened again when it returns.
        Player* player = GetCurrPlayer();
        if (!player) {
            Delay(kBubbleMs);
            step = 4;
            return;
        }
        step = 3;
        if (ChoosesAliens(*player))
            session->SetSubState(new SwitchingAliensState(scene, player, taken, &early), true);
        return;
    }
    case 3:
        PopNextPlayer();
        step = 2;
        return;
    case 4:
        // Take-off.
        scene->SetView(false, nullptr, true);
        if (Sounds* sounds = Sounds::GetIfAny(); sounds && !session->IsLoading())
            sounds->FlightStart();
        step = 5;
        return;
    default: {
        // The round's fewest-tile rules are charged before the first card, one check at a time.
        if (step == 5 && CheckMpmLeastPartsState::PushNext(scene, leastPartsCheck))
            return;
        // The shared closing steps count from 0, this state from 5. Step 5 becomes 0, which pushes
        // the wait for the first card, and the state goes on with 6; step 6 becomes 1, which
        // starts that card. From 7 on nothing happens.
        int32_t cardStep = step - 5;
        if (cardStep == 1) {
            // The crew at take-off, aliens placed, is what the flight's losses count from.
            if (GameSession* game = GetZUDezeSession())
                for (int i = 0; i < game->GetPlayersCount(); ++i)
                    if (Ptr<Player> player = game->GetKQPlayer(i); player && player->ship)
                        player->ship->SaveCrewCount();
        }
        FinishCardStep(scene, cardStep);
        step = cardStep + 5;
        return;
    }
    }
}

// ---- EndFlightState ----------------------------------------------------------------------------

FlightScene::EndFlightState::EndFlightState(FlightScene* owner) : VisualState(owner) {}

FlightScene::EndFlightState::~EndFlightState() = default;

void FlightScene::EndFlightState::Init()
{
    VisualState::Init();
    if (scene)
        scene->CalcFinalScore(false);
}

// Shows the button that ends the flight, lets it pulse and ties it to the confirm key. This may
// run several times for one state, so what it creates is guarded, while what it switches on is
// simply switched on again.
void FlightScene::EndFlightState::SetStateUI(bool on)
{
    VisualState::SetStateUI(on);
    if (!scene || !scene->endFlightButton)
        return;
    scene->endFlightButton->SetVisible(true);
    scene->endFlightButton->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    scene->endFlightButton->SetVisualState(TEV::Component::VS_PULSING, false);
    if (TEV::UIManager* ui = TEV::UIManager::Get())
        ui->RegisterTapHotkey(Kiln::String("confirm"), scene->endFlightButton.Get(), scene);
    // Made once: the views are set up again whenever a state above this one ends.
    if (!caption) {
        TEV::RegistrationPause const noIds;
        float const w = scene->endFlightButton->GetWidth();
        float const h = scene->endFlightButton->GetHeight();
        caption = new TEV::BMLabel("fonts/amorpheus.fnt", "", false);
        caption->SetPosition(12, 12);
        caption->SetSize(w - 24, h - 24);
        caption->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        caption->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
        caption->SetFontSize2Scale(kCaptionFontScale);
        caption->SetColor(205, 224, 228, 255);
        scene->endFlightButton->Add(caption);
        // The caption is filled after it was added to the button, because the text for a station
        // takes its position and size from the label's parent.
        PrepareEndFlightCaption(caption);
    }
    if (scene->cardsLeftLabel)
        scene->cardsLeftLabel->SetVisible(false);
    if (scene->statusBar) {
        scene->statusBar->Clear();
        scene->statusBar->AppendLabel(scene->shownShip ? scene->flightString("stat_tap_to_zoom_out")
                                                       : scene->flightString("stat_tap_end_flight"));
    }
}

void FlightScene::EndFlightState::SetView(bool close, Ship* ship)
{
    VisualState::SetView(close, ship);
    // In the close view the way back is the zoom-out button.
    if (scene && scene->zoomOutButton)
        scene->zoomOutButton->SetVisualState(TEV::Component::VS_PULSING, !scene->closeView);
}

// Finds a font size at which no word has to be broken, then sets the text as a whole. Each word is
// put into the label alone and fitted, so the longest one decides the size used for all lines.
void FlightScene::EndFlightState::PrepareStandardEndFlightCaption(Ptr<TEV::BMLabel> label)
{
    if (!label || !scene)
        return;
    Kiln::String const text = scene->flightString("end_the_flight");
    label->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    // The font may shrink below the least line height the label would keep otherwise.
    label->minimalRealHeight = 0.0f;
    label->CheckMinimalRealHeight();
    // The font ends at a size at which every word fits on a line of its own; it only shrinks.
    std::string const words = text.c_str();
    size_t at = 0;
    while (at < words.size()) {
        size_t const start = words.find_first_not_of(" \t\r\n", at);
        // Blanks at the end of the text leave no further word, and the loop stops here.
        if (start == std::string::npos)
            break;
        // After the last word no blank is found, and the minimum turns that result into the text's
        // length. For the text "go on" the loop takes 0 to 2 and then 3 to 5, that is "go" and
        // "on".
        size_t const end = std::min(words.find_first_of(" \t\r\n", start), words.size());
        // Wrapping is off while a word is measured, so it has to fit by getting smaller and not by
        // spreading over two lines.
        label->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
        label->SetText(words.substr(start, end - start).c_str());
        label->ResizeTextToFitBMLabel();
        at = end;
    }
    label->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    label->SetText(text.c_str());
}

namespace {

// A station's name of 10 characters or more on two lines, broken at the space nearest its
// middle (the earlier of two as near).
Kiln::String stationTitle(const Kiln::String& caption)
{
    std::string const text = caption.c_str();
    if (text.size() < 10)
        return caption;
    size_t const half = text.size() / 2;
    size_t best = std::string::npos;
    for (size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at + 1)) {
        // For "Port A Bay" the length is 10 and the middle 5; the blanks at 4 and 6 are both 1
        // away, and the strict comparison below keeps the first, which puts "Port" above "A Bay".
        // The two branches of the difference avoid going below zero with unsigned numbers.
        size_t const off = at > half ? at - half : half - at;
        if (best == std::string::npos || off < (best > half ? best - half : half - best))
            best = at;
    }
    if (best == std::string::npos)
        return caption;
    return Kiln::String((text.substr(0, best) + "<br/>" + text.substr(best + 1)).c_str());
}

}  // namespace

// In the campaign the button can name the station where the flight ends: the start station if the
// player's ship has left the flight, otherwise the destination. Other missions, and any case
// without a station or text for it, get the standard caption.
void FlightScene::EndFlightState::PrepareEndFlightCaption(Ptr<TEV::BMLabel> label)
{
    if (!label || !scene)
        return;
    Game* game = GetZUDeze();
    MissionHandler* handler = game ? game->missionHandler.Get() : nullptr;
    CampaignStructure* world = game ? game->campaignStructure.Get() : nullptr;
    if (!handler || handler->missionMode != 1 || !world) {
        PrepareStandardEndFlightCaption(label);
        return;
    }
    MissionDescription const& mission = handler->GetMissionDescription();
    GameSession* kq = GetZUDezeSession();
    Ptr<Player> const me = kq ? kq->GetKQThisPlayer() : nullptr;
    bool const out = me && me->ship && me->ship->resigned;
    bool const finalRoute = mission.name == "finalRoute";
    Ptr<CampaignNodeStructure> const node =
        world->GetNode(out ? mission.campaignStartStation : mission.campaignEndStation);
    const char* key = nullptr;
    // On the final route the station is named only for a ship of type III. For other ships the key
    // stays null, and so the standard caption is used although the node exists.
    if (node && finalRoute)
        key = handler->GetCurrentShipType() == ShipPlan::TypeIII ? "arrive_to_station" : nullptr;
    else if (node)
        key = out ? "return_to_station" : "arrive_to_station";
    if (!key || !scene->strings) {
        PrepareStandardEndFlightCaption(label);
        return;
    }
    // A station's name is longer than the standard words: it keeps to the window the button's
    // picture draws under its title, its font shrinking until it fits there.
    if (TEV::Component* button = label->GetParent()) {
        float const w = button->GetWidth();
        float const h = button->GetHeight();
        // The left offset is taken off the width twice, which leaves equal margins. On a button
        // 200 wide, a share of 0.1 would start the label at 20 and make it 160 wide, ending 20
        // before the right edge.
        label->SetPosition(w * kWindowLeft, h * kWindowTop);
        label->SetSize(w * (1.0f - 2.0f * kWindowLeft), h * kWindowHeight);
    }
    label->minimalRealHeight = 0.0f;
    label->CheckMinimalRealHeight();
    label->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    // The title may contain a line-break tag from stationTitle, so the text has to be set in
    // markup mode; as plain text the tag itself would be shown.
    label->SetText(scene->strings->Msg(Kiln::String(key), stationTitle(node->caption)), Kiln::TEXT_MODE_MARKUP);
    label->SetTextAutoresizing(true);
}

bool FlightScene::EndFlightState::ProcessEvent(Ptr<TEV::Component> target, const Kiln::GestureEvent* gesture)
{
    if (scene && target && target.Get() == scene->endFlightButton.Get() && isTap(gesture)) {
        goOn();
        return true;
    }
    return VisualState::ProcessEvent(target, gesture);
}

// Asks at the end of each wait whether the flight should go on without a tap. If not, the wait
// starts again, so the state stays until the button is tapped or the answer changes.
void FlightScene::EndFlightState::OneStep(float)
{
    if (TapWaitGoesOn(session)) {
        goOn();
        return;
    }
    ResetDelay(WaitingForNextCardState::kTapWaitMs);
}

// The common way out for the tap and for the wait. The button is hidden before the evaluation is
// pushed, so it is not offered while that runs; setting up the views of this state again would
// bring it back.
void FlightScene::EndFlightState::goOn()
{
    if (scene && scene->endFlightButton)
        scene->endFlightButton->SetVisible(false);
    if (session)
        session->SetSubState(new CampaignEvaluateState(scene), true);
}

}  // namespace KQ
