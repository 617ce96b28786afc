// How events flow through a session: sent in a player's name, queued by the manager,
// held until the current state is ready, applied and recorded; and the frame's state loop.
#include "TEV/TEVEventSession.h"
#include "TEV/TEVGame.h"

#include "TEV/TEVAchievements.h"
#include "TEV/TEVFrameworkEvents.h"
#include "TEV/TEVState.h"

#include "Kiln/KilnBaseEventManager.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnEngineEvents.h"
#include "Kiln/KilnPlayer.h"

#include "IwDebug.h"

#include <chrono>

namespace TEV {

namespace {

// Chat lines and achievements pass whatever the state is doing.
bool alwaysPasses(const Kiln::BaseEvent* event)
{
    return event->GetEventType() == EVENT_ACHIEVEMENT || event->GetEventType() == Kiln::EVENT_CHAT_MESSAGE;
}

// The handlers may drop the last other reference to the event; one that nobody owns yet is
// not counted, or the count would free it.
Ptr<Kiln::BaseEvent> holdSessionEvent(Kiln::BaseEvent* event)
{
    return event->GetRefCount() > 0 ? Ptr<Kiln::BaseEvent>(event) : Ptr<Kiln::BaseEvent>();
}

}  // namespace

void EventSession::SendEvent(Ptr<Kiln::BaseEvent> event, Kiln::PlayerID sender)
{
    if (!event)
        return;
    event->SetSendingPlayerID(sender);
    if (Ptr<Kiln::Player> player = GetPlayerByID(sender))
        event->userID = player->userID;
    SendEventToManager(event.Get());
    if (IsLoading())
        return;
    // Online, the move is on its way: the game shows that until the server answers.
    if (multiplayer)
        if (Game* game = GetTEVGame())
            game->ShowConnectionScene(true, false);
    // The sender applies it now; its copy from the queue is skipped.
    if (event->isLocallyProcessedImmediately)
        ProcessEvent(event.Get());
}

void EventSession::SendEventToManager(Kiln::BaseEvent* event)
{
    if (!eventManager || !event)
        return;
    Ptr<Kiln::BaseEventManager> manager = eventManager;
    if (!IsLoading())
        manager->ProcessEvent(event);
    else
        manager->LoadEvent(event);
}

void EventSession::ProcessEvent(Kiln::BaseEvent* event)
{
    if (!event)
        return;
    Ptr<Kiln::BaseEvent> hold = holdSessionEvent(event);
    event->Receive(this);
    if (event->GetEventType() != EVENT_ACHIEVEMENT)
        if (Achievements* achievements = GetAchievements())
            achievements->SetLoadedAchievementCalls(0);
    // Replayed events are on record already.
    if (IsLoading())
        return;
    if (saver.SaveEvent(event))
        SaveSessionInfoToFile(saver.name);
}

void EventSession::ProcessEvents(float elapsedMs)
{
    replayHeld = false;
    if (loadingMode == LOADING_ANIMATED && animationWait > 0)
        animationWait -= elapsedMs;
    else
        animationWait = 0;
    if (!eventManager || eventManager->events.empty() || animationWait > 0)
        return;
    animationWait = eventManager->GetEventFromStack()->animationDelay;
    ProcessGameEvents();
}

bool EventSession::advanceStateForReplay()
{
    if (paused) {
        S3E_TRACE("EVENTS", "Replay waits: the session is paused with %d events queued",
                  eventManager ? eventManager->GetEventCount() : 0);
        return false;
    }
    Ptr<State> state = currentState;
    state->ResetDelay(0);
    state->Update(0);
    // Countdowns of players to serve do not run in steps of no time: the frame's state loop
    // advances them, and the replay goes on in a later frame.
    if (currentState == state && !state->IsInteractive() && state->IsProcessPlayerEnabledWhileLoading() &&
        state->HasRunningCountdown()) {
        S3E_TRACE("EVENTS", "Replay waits for a running countdown of state %s", state->GetTEVClassName());
        return false;
    }
    return true;
}

void EventSession::ProcessGameEvents()
{
    // An event or a replayed step may end the mission and the game's hold on this session.
    const Ptr<EventSession> keep(this);
    if (!currentState) {
        while (eventManager && !eventManager->events.empty())
            ProcessNextEvent();
        return;
    }
    if (loadingMode == LOADING_SILENT) {
        int idleSteps = 0;
        // Wall time only decides where the replay is cut between frames: between its pieces
        // nothing else moves the game (IsHoldingFrames), so the result is the same.
        const auto start = std::chrono::steady_clock::now();
        while (eventManager && !eventManager->events.empty()) {
            if (std::chrono::steady_clock::now() - start >= std::chrono::microseconds(kReplayFrameBudgetUs)) {
                replayHeld = true;
                return;
            }
            Ptr<Kiln::BaseEvent> front = eventManager->GetEventFromStack();
            if (alwaysPasses(front.Get()) || !currentState || currentState->IsInteractive()) {
                idleSteps = 0;
                ProcessNextEvent();
                if (loadingMode != LOADING_SILENT)
                    return;
                continue;
            }
            if (++idleSteps > kStateStepLimit) {
                S3E_TRACE("EVENTS", "Replay waits: state %s took %d steps without waiting for an event",
                          currentState->GetTEVClassName(), kStateStepLimit);
                return;
            }
            if (!advanceStateForReplay())
                return;
        }
        return;
    }
    if (!eventManager || eventManager->events.empty())
        return;
    if (currentState->IsInteractive() && !currentState->IsBlockingEvents())
        ProcessNextEvent();
    else if (alwaysPasses(eventManager->GetEventFromStack().Get()))
        ProcessNextEvent();
}

void EventSession::ProcessNextEvent()
{
    if (!eventManager || eventManager->events.empty())
        return;
    Ptr<Kiln::BaseEvent> event = eventManager->TakeEventFromStack();
    bool appliedBefore = false;
    if (!IsLoading() && event->isLocallyProcessedImmediately) {
        Ptr<Kiln::Player> sender = GetPlayerByID(event->sendingPlayerID);
        appliedBefore = sender && sender->local;
    }
    if (!appliedBefore) {
        if (IsAnimLoadingAllowed() && IsLoading() && userEventsSeen >= 0) {
            // The user saw the events up to here: the rest are shown as they happen.
            if (userEventsSeen-- == 0)
                SetAnimLoading(true);
        }
        ProcessEvent(event.Get());
    }
    if (event->IsSavable())
        ++processedEventCount;
    CheckLastLoadedEvent(event.Get());
}

void EventSession::SendControlEvent(Ptr<BaseGameEvent> event, Kiln::PlayerID sender)
{
    if (!event)
        return;
    event->SetControlEvent(true);
    event->SetSendingPlayerID(sender);
    if (IsControlEventValid(event.Get(), sender) && currentState) {
        Ptr<State> state = currentState;
        state->ProcessControlEvent(event);
    }
}

bool EventSession::IsControlEventValid(BaseGameEvent* event, Kiln::PlayerID sender)
{
    if (!multiplayer) {
        Ptr<Kiln::Player> player = GetPlayerByID(sender);
        if (!player || player != thisPlayer)
            return false;
    }
    return !currentState || currentState->IsControlEventValid(Ptr<BaseGameEvent>(event));
}

bool EventSession::update(float elapsedMs)
{
    // A state may end the mission, and the game's hold on this session with it: the session
    // lasts until its frame is done, and no state of it runs after that.
    const Ptr<EventSession> keep(this);
    Kiln::BaseGame* const game = Kiln::GetGame();
    const bool games = game && game->getGameSession().Get() == this;
    // A load ends with its last event; one that has none left to replay and none waiting
    // (a save of no moves, a last move refused before it was queued) ends here instead of
    // replaying for ever.
    if (IsLoading() && saver.GetNotSentEventsNum() == 0 && (!eventManager || eventManager->events.empty())) {
        S3E_TRACE("EVENTS", "The load ends: no saved move is left to replay");
        Kiln::BaseEvent ended(Kiln::TEVApp_All, 0);
        ended.lastLoaded = true;
        CheckLastLoadedEvent(&ended);
    }
    // The replay goes on in the next frame, before any state steps.
    if (IsHoldingFrames())
        return true;
    if (saver.GetNotSentEventsNum() != 0) {
        loadingMode = LOADING_SILENT;
        // Each saved event goes back through SendEvent, which queues it while loading.
        for (int left = saver.GetNotSentEventsNum(); left != 0; left = saver.GetNotSentEventsNum())
            if (left > 0)
                saver.SendEvent();
        return true;
    }
    if (thisPlayer && thisPlayer->puppetMaster && eventManager && eventManager->events.empty())
        ReplacePlayersWithAI();
    int passes = 0;
    while (currentState) {
        if (paused)
            break;
        Ptr<State> state = currentState;
        state->Update(elapsedMs);
        if (!currentState || (games && game->getGameSession().Get() != this))
            break;
        if (currentState->IsDelayed() || currentState->IsInteractive())
            break;
        previousState = nullptr;
        // A state that neither waits nor moves on would stop the game: the frame ends here
        // and the loop goes on in the next one.
        if (++passes >= kStateStepLimit) {
            S3E_TRACE("EVENTS", "State %s took %d steps in one frame without waiting", currentState->GetTEVClassName(),
                      passes);
            break;
        }
    }
    return true;
}

}  // namespace TEV
