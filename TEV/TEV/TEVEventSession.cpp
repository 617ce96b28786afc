#include "TEV/TEVEventSession.h"

#include "Kiln/KilnUtils.h"

#include "TEV/TEVAchievements.h"
#include "TEV/TEVCard.h"
#include "TEV/TEVComponent.h"
#include "TEV/TEVFrameworkEvents.h"
#include "TEV/TEVSavedGameSet.h"
#include "TEV/TEVState.h"
#include "TEV/message/turn/TEVEndTurnMessage.h"
#include "TEV/message/turn/TEVStartTurnMessage.h"

#include "Kiln/KilnBaseEventManager.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnBaseScene.h"
#include "Kiln/KilnPlayer.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(EventSession, "EventSession");

EventSession::EventSession() : saver(this)
{
    BaseGameEvent::RegisterAllEvents();
}

EventSession::~EventSession()
{
    // The states may look at the session while they go.
    suspendedStates.clear();
    currentState = nullptr;
    previousState = nullptr;
    eventManager = nullptr;
    // Replayed achievement calls still to be swallowed belong to this game: a leftover
    // count must not eat the next game's progress.
    if (Achievements* achievements = GetAchievements())
        achievements->SetLoadedAchievementCalls(0);
}

void EventSession::Init()
{
    if (!eventManager)
        CreateEventManager();
}

void EventSession::CreateEventManager()
{
    eventManager = nullptr;
}

void EventSession::ReleaseAllAI()
{
    for (int i = 0; i < GetPlayersCount(); ++i) {
        Ptr<Kiln::Player> player = GetPlayer(i);
        if (player && player->HasAI()) {
            player->RemoveAI();
            player->local = false;
        }
    }
}

int EventSession::GetTimeForAction(TimePeriodType period)
{
    switch (period) {
    case TIME_TURN:
        return 1200;
    case TIME_DECISION:
        return 600;
    default:
        return 300;
    }
}

void EventSession::SendStartTurnConfigEvent(int inGameState, const std::vector<uint32_t>& userIds,
                                            TimePeriodType period, Kiln::Config* data, bool resetReserve)
{
    if (!multiplayer || !isTurnNoticeDue())
        return;
    StartTurnMessage message(GetSessionId(), inGameState, userIds, GetTimeForAction(period), resetReserve);
    message.customData = data;
    SendInfoMsg(message);
}

bool EventSession::isTurnNoticeDue() const
{
    // A load tells the server of the turn it ends on, not of those it passes through.
    if (!IsLoading() || !eventManager || eventManager->events.empty())
        return true;
    return eventManager->GetEventFromStack()->lastLoaded;
}

void EventSession::SendInfoMsg(InfoMessage& message)
{
    Kiln::BaseGame* game = Kiln::GetGame();
    Kiln::NetClient* client = game ? game->GetNetClient() : nullptr;
    // A replay of many saved events would only repeat what went out when they were made.
    if (!client || (IsLoading() && GetNotSentEventsNum() > kInfoMsgUnsentEventsLimit))
        return;
    // Numbered by the events processed so far, so that a replayed notice is not sent again.
    client->SendInfoMessageToServer(message, processedEventCount, nullptr, true);
}

void EventSession::SendGameTimeParametersConfigEvent()
{
    if (multiplayer)
        SendTimeParameters(GetTimeForAction(TIME_RESERVE), GetSessionId(), false);
}

void EventSession::SendTimeParameters(int timeReserve, Kiln::SessionId messageSession, bool send)
{
    Kiln::BaseGame* game = Kiln::GetGame();
    if (!game)
        return;
    Ptr<Kiln::ConfigMapping> payload(new Kiln::ConfigMapping);
    payload->Set("time_reserve", timeReserve);
    payload->Set("time_for_poll", GetTimeForAction(TIME_POLL));
    payload->Set("sessionID", int(GetSessionId()));
    Ptr<Kiln::NetMessageConfig> message(new Kiln::NetMessageConfig(messageSession, send));
    message->SetData(payload.Get());
    message->GetAttachedNetMessageObjects()->Set("message_number", int(messageNumber));
    ++messageNumber;
    game->SendConfigEvent(message.Get(), "session_time_parameters", nullptr, false);
}

void EventSession::SendEndTurnConfigEvent(int inGameState, const std::vector<uint32_t>& userIds, Kiln::Config* data)
{
    if (!multiplayer || !isTurnNoticeDue())
        return;
    EndTurnMessage message(GetSessionId(), inGameState, userIds);
    message.customData = data;
    SendInfoMsg(message);
}

void EventSession::SetEventManager(Ptr<Kiln::BaseEventManager> manager)
{
    eventManager = manager;
}

bool EventSession::RegisterComponent(Component* component)
{
    return registering && components.RegisterComponent(component);
}

void EventSession::ReceiveEventFlipCard(EventFlipCard* event)
{
    if (!event)
        return;
    Component* component = event->GetComponent(this);
    if (component && component->Is(Card::CLASS_NAME))
        static_cast<Card*>(component)->Flip();
}

bool EventSession::IsBusyForPlayers() const
{
    if (IsLoading() || (eventManager && !eventManager->events.empty()))
        return true;
    // Online, a player's next move waits for the server to acknowledge the last one sent.
    Kiln::BaseGame const* game = multiplayer ? Kiln::GetGame() : nullptr;
    Kiln::NetClient const* client = game ? game->GetNetClient() : nullptr;
    return client && client->GetUnackedEventsCount() > 0;
}

void EventSession::startState(Ptr<State> state, bool ui)
{
    currentState = state;
    if (state) {
        state->Init();
        // An Init that pushed, popped or replaced a state has had that change set its views
        // up: this state's are not asked for again (it may not even be current any more).
        if (currentState == state)
            SetUI(ui);
    }
}

void EventSession::SetState(Ptr<State> state, bool ui)
{
    while (!suspendedStates.empty())
        suspendedStates.pop_back();
    previousState = currentState;
    startState(state, ui);
}

void EventSession::ChangeState(Ptr<State> state, bool ui)
{
    previousState = currentState;
    startState(state, ui);
}

void EventSession::SetSubState(Ptr<State> state, bool ui)
{
    if (currentState)
        suspendedStates.push_back(currentState);
    startState(state, ui);
}

void EventSession::SwitchBackState(bool ui)
{
    if (suspendedStates.empty())
        return;
    previousState = currentState;
    currentState = suspendedStates.back();
    suspendedStates.pop_back();
    if (currentState) {
        Ptr<State> resumed = currentState;
        resumed->OnResume();
        SetUI(ui);
    }
}

void EventSession::ClearStates()
{
    suspendedStates.clear();
    previousState = currentState;
    currentState = nullptr;
}

void EventSession::ResetUIState()
{
    if (Kiln::BaseGame* game = Kiln::GetGame())
        if (Ptr<Kiln::BaseScene> scene = game->getCurrentScene())
            scene->ResetUIState();
}

void EventSession::SetUI(bool on)
{
    ResetUIState();
    if (Ptr<State> state = currentState)
        state->SetStateUI(on);
}

void EventSession::SetNextPlayer(INextPlayerCalc* calc)
{
    Kiln::PlayerID current;
    if (thisPlayer)
        current.value = thisPlayer->GetID().value;
    SetNextPlayer(calc ? calc->GetNextPlayerID() : GetNextPlayerID(current));
}

void EventSession::SetNextPlayer(Kiln::PlayerID id)
{
    SetThisPlayer(GetPlayerByID(id).Get());
}

int EventSession::GetEventsNum() const
{
    return (int)(saver.events.size() + saver.GetHeldBackEvents().size());
}

int EventSession::SendWaitingEvent()
{
    const int waiting = saver.GetNotSentEventsNum();
    if (waiting <= 0)
        return waiting;
    saver.SendEvent();
    return waiting;
}

bool EventSession::SaveSessionToFile(const Kiln::String& path)
{
    // The information file goes first: the folder must be there for it too.
    const Kiln::String folder = EventSaver::GetSaveFolderPath();
    if (folder.length() > 0)
        Kiln::Utils::CreateDirectories(folder.c_str());
    if (!SavedGameSet::Begin(path, GetSavedGameFiles(path)))
        return false;
    SaveSessionInfoToFile(path);
    // Moves not written leave the note: a load goes back to the whole set before.
    if (!saver.Save(path))
        return false;
    SavedGameSet::End(path);
    return true;
}

std::vector<Kiln::String> EventSession::GetSavedGameFiles(const Kiln::String& path) const
{
    return {EventSaver::GetInfoFilePath(path), EventSaver::GetEventsFilePath(path)};
}

void EventSession::NotifyStateAbouFinishedLoading()
{
    if (Ptr<State> state = currentState)
        state->OnLoadingFinished();
}

EventSession* GetEventSession()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    if (!game)
        return nullptr;
    // The game keeps its reference: the temporary handle only looks.
    Kiln::GameSession* session = game->getGameSession().Get();
    return session && session->Is(EventSession::CLASS_NAME) ? static_cast<EventSession*>(session) : nullptr;
}

Ptr<Kiln::GameSession> GetTEVEventSession()
{
    return Kiln::GetGameSession();
}

}  // namespace TEV
