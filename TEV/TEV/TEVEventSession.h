// The framework's game session: an event-sourced model of one game. Every change is an
// event sent in a player's name, queued by the event manager and applied later, one at a
// time, when the current state is ready for it; applied events are recorded by the event
// saver, and loading a game replays them. The session also owns the component registry
// through which events name views, and the state stack.
#ifndef TEV_EVENT_SESSION_H
#define TEV_EVENT_SESSION_H

#include "Kiln/KilnBaseEvent.h"
#include "Kiln/KilnDataListener.h"
#include "Kiln/KilnGameSession.h"
#include "TEV/TEVFriendItemData.h"
#include "TEV/TEVComponenManager.h"
#include "TEV/TEVComponentID.h"
#include "TEV/TEVEventSaver.h"
#include "TEV/TEVPlayer.h"

#include <deque>
#include <vector>

namespace Kiln {
class BaseEventManager;
class DataProvider;
class EventPlayerLeftSession;
class EventPlayerReplacedByAI;
class PlayerReplacedEvent;
class Config;
class ConfigMapping;
}  // namespace Kiln

namespace TEV {

class LobbyOnlineAccount;
class LobbyUserEvent;
class MultiplayerSession;

class BaseGameEvent;
class Component;
class EventFlipCard;
class InfoMessage;
struct OnlineSessionDescription;
class PuppetMasterMsg;
class State;

// Picks the next local player of a pass-and-play turn.
class INextPlayerCalc {
public:
    virtual ~INextPlayerCalc() = default;
    virtual Kiln::PlayerID GetNextPlayerID() = 0;
};

class EventSession : public Kiln::GameSession, public Kiln::DataListener {
public:
    enum LoadingMode {
        LOADING_NONE = 0,
        // Saved events replayed without animations.
        LOADING_SILENT = 1,
        // Saved events replayed with animations.
        LOADING_ANIMATED = 2,
    };

    // The kinds of online action whose time limit the session gives.
    enum TimePeriodType : int32_t {
        TIME_CHOOSE_SHIP_PLAN = 0,
        TIME_DECISION = 1,
        TIME_TURN = 2,
        TIME_RESERVE = 3,
        TIME_POLL = 4,
        TIME_HOURGLASS_PHASE = 7,
        TIME_WHOLE_BUILDING = 8,
    };

    EventSession();
    ~EventSession() override;

    KILN_CLASS_NAME(Kiln::GameSession)

    // Replays saved events not yet replayed (and nothing else in that frame), then steps
    // the current state until it waits. True.
    bool update(float elapsedMs) override;
    // Applies the event, and records it unless the session is loading.
    void ProcessEvent(Kiln::BaseEvent* event) override;
    // Makes sure of the manager the game installs: drops none that is there.
    void Init() override;
    bool IsLoading() const override { return loadingMode != LOADING_NONE; }
    // A fast replay gave the frame back with moves still queued.
    bool IsHoldingFrames() const override { return replayHeld && loadingMode == LOADING_SILENT; }

    // The one way to make a move: stamps the sender, hands the event to the manager, and
    // applies an immediate event at once.
    virtual void SendEvent(Ptr<Kiln::BaseEvent> event, Kiln::PlayerID sender);
    // Whether a replay may switch to animations once the user's seen events are through.
    virtual bool IsAnimLoadingAllowed() { return multiplayer; }
    // Resets the current scene's UI, then sets the current state's views up or down.
    virtual void SetUI(bool on);
    // Registers the component while the switch is on; whether it did.
    virtual bool RegisterComponent(Component* component);
    virtual Component* GetComponent(ComponentID id) const { return components.GetComponent(id); }
    virtual void ClearComponents() { components.Clear(false); }
    // Flips the card the event names, when the registry knows it.
    virtual void ReceiveEventFlipCard(EventFlipCard* event);
    // The game gives the user's seat a computer opponent on this device.
    virtual void ReplacePlayerWithAI(int /*userId*/, int /*parameter*/) {}
    // Every player awaiting a computer opponent that has none gets one.
    void ReplacePlayersWithAI();
    // A seat of this session goes to a computer opponent. This device's own user loses the
    // seat and, unless the game keeps it watching, leaves; another user's seat waits for its
    // opponent, which the puppet master's device starts at once. Events of another session
    // change nothing.
    void ProcessUserReplacedWithAI(Kiln::EventPlayerReplacedByAI* event) override;
    // The joining online user takes the first player without a user id (id, login, avatar);
    // that player, or null when every seat has a user.
    Kiln::Player* JoinOnlineUser(LobbyOnlineAccount* user);
    // A user-status event sets the online state of that user's players; others are ignored.
    void UpdateOnlinePlayer(LobbyUserEvent* event);
    // The lobby's news of this session: a user's status reaches that user's player, a turn
    // change or a new list the seated users' timers. Another provider, an offline session
    // or a session the lobby does not know changes nothing.
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider* provider) override;
    // The lobby's session of this one, when the event comes from the lobby data of a
    // multiplayer session; else null.
    MultiplayerSession* GetMultiplayerSessionFromDataEvent(Kiln::DataEvent* event, Kiln::DataProvider* provider) const;
    // Every player the lobby knows gets its online state and timer from it.
    void SetPlayersOnlineState();
    // The account's online state, current session and computer flag; the timer stays.
    void SetOnlinePlayer(Player* player, LobbyOnlineAccount* account, bool onTurn);
    // The game shows the state on the player's avatar; nothing in the framework.
    virtual void UpdateOnlinePlayerState(Player* /*player*/, Kiln::KilnOnlineState::OnlineState /*state*/,
                                         const Kiln::SessionId& /*session*/, bool /*isAI*/)
    {
    }
    // The player's timer shows the reserve; on turn it counts the turn's time down (the
    // reserve once that is gone), and a computer player's shows no time. Not on turn it
    // stands still.
    virtual void UpdatePlayerTimer(Player* player, LobbyOnlineAccount* account, bool onTurn);
    static constexpr int64_t kIdleTimerSeconds = 1234567890;
    // The user left the table: the player stays, marked.
    void ProcessUserLeftSession(Kiln::EventPlayerLeftSession* event) override;
    // Another user takes the replaced user's seat and player id; the replaced player moves
    // to the replaced list. Nothing when the new user is seated already.
    void ProcessPlayerReplaced(Kiln::PlayerReplacedEvent* event) override;
    // The game makes the replacing user's player; none in the framework.
    virtual Ptr<Player> CreateReplacementPlayer(Player* /*replaced*/) { return nullptr; }
    // The player leaves the seats for the resigned list; nothing for one not seated.
    virtual void ResignPlayer(Player* player);
    // Marks the player replaced and keeps it with the replaced players, unless one of the
    // three lists has its user already.
    virtual bool AddReplacedPlayer(Player* player);
    // The player now in a replaced player's seat, following a chain of replacements; null
    // for a player not replaced.
    Ptr<Kiln::Player> GetReplacementPlayer(Player* player) const;
    // The seat of the player that took the player's user's place; -1 when none.
    int GetReplacedPlayerIndex(Player* player) const;
    // The players that are not this device's, in seat order.
    std::vector<Ptr<Kiln::Player>> GetOtherPlayers() const;
    // This device's user has been replaced: the game leaves the mission.
    virtual void OnThisPlayerReplaced() {}
    virtual bool LeaveSessionWhenThisPlayerReplacedByAI() { return true; }
    // The seated player of the online user, else the one who left the seat to another
    // user, else the one who resigned; null when none.
    Ptr<Kiln::Player> GetPlayerByUserID(uint32_t userId) const;
    // Chat lines show: on (1), off (0), or as the active profile's chat setting says (2).
    virtual bool IsChatEnabled() const;
    // Every player run by a computer opponent loses it and is no longer controlled here.
    virtual void ReleaseAllAI();
    // Seconds an online player has for the action: a turn 1200, a decision 600, else 300.
    virtual int GetTimeForAction(TimePeriodType period);
    // The game's own record of a turn: "sessionID", "in_game_state", "time" (the start
    // only) and "users".
    virtual Ptr<Kiln::ConfigMapping> GetConfigDataForStartTurnMessage(int inGameState, const std::vector<int>& users,
                                                                      TimePeriodType period);
    virtual Ptr<Kiln::ConfigMapping> GetConfigDataForEndTurnMessage(int inGameState, const std::vector<int>& users);
    // The game server times the listed users' turn: the start carries the seconds of the
    // kind of period; the end stops the timer. Users are named by their online ids; both go
    // as info messages, nothing outside an online session.
    virtual void SendStartTurnConfigEvent(int inGameState, const std::vector<uint32_t>& userIds, TimePeriodType period,
                                          Kiln::Config* data, bool resetReserve);
    virtual void SendEndTurnConfigEvent(int inGameState, const std::vector<uint32_t>& userIds, Kiln::Config* data);
    // Through the client, numbered by the processed events; nothing while a load still has
    // more than kInfoMsgUnsentEventsLimit saved events to replay.
    void SendInfoMsg(InfoMessage& message);
    static constexpr int kInfoMsgUnsentEventsLimit = 4;
    // Tells the server the session's time limits ("session_time_parameters": the reserve and
    // the poll time) when its building starts; each query carries the session's running
    // number of such queries. Nothing outside an online session.
    virtual void SendGameTimeParametersConfigEvent();
    // In-game chat: a line of the string table (its key travels), a free text, or a
    // command, sent as a chat event in the player's name and shown at once here. An
    // empty text sends nothing.
    virtual void SendPredefinedChatMsg(Kiln::String key, Ptr<Player> player);
    virtual void SendFreeChatMsg(Kiln::String text, Ptr<Player> player);
    virtual void SendChatCommand(Kiln::String command, Ptr<Player> player);
    // The chat window's members in player order: the humans and the computer opponents in
    // replaced seats (under the replaced user) that the lobby knows in this session, each
    // with the local user's relation to them, or a relation of type 0 for a user who is none.
    virtual std::vector<FriendItemData> GetIngameChatMembers();
    // Outside an online game only the local player sends control events; then the
    // current state decides.
    virtual bool IsControlEventValid(BaseGameEvent* event, Kiln::PlayerID sender);
    // The game writes its information file beside the event file.
    virtual void SaveSessionInfoToFile(const Kiln::String& /*path*/) {}
    // The files a save under the name writes (the information file and the events here; the
    // game adds what it keeps beside them), put in place as one set.
    virtual std::vector<Kiln::String> GetSavedGameFiles(const Kiln::String& path) const;
    virtual void OnAnimLoadingStart() {}
    virtual void OnAnimLoadingFinished() { OnLoadingFinished(); }
    virtual void OnLoadingFinished() {}
    // Drops the current manager; the game installs the one it wants.
    virtual void CreateEventManager();

    // The clear of a phase change: components nobody else holds go, ids stay.
    void ShallowClearComponents() { components.ShallowClear(); }
    ComponenManager& GetComponentManager() { return components; }
    // On when the session is made. Code that builds components that must not take ids
    // reads it, turns it off, builds, and restores what it read.
    bool IsRegisteringComponents() const { return registering; }
    void SetRegisteringComponents(bool on) { registering = on; }

    // The event flow, once per frame: the events the holding rule lets pass are applied.
    void ProcessEvents(float elapsedMs);
    // The holding rule, and the application of one queued event.
    void ProcessGameEvents();
    void ProcessNextEvent();
    // To the manager: sent (or queued) in play, queued without sending during a replay.
    void SendEventToManager(Kiln::BaseEvent* event);
    // Applied at once by the current state when it accepts it; never queued or recorded.
    void SendControlEvent(Ptr<BaseGameEvent> event, Kiln::PlayerID sender);

    // The state stack. The previous state keeps the outgoing one alive until the frame's
    // state loop is done with it.
    // A new phase: every suspended state goes.
    void SetState(Ptr<State> state, bool ui);
    // Replaces the current state, keeping the suspended ones.
    void ChangeState(Ptr<State> state, bool ui);
    // Suspends the current state under the new one.
    void SetSubState(Ptr<State> state, bool ui);
    // Ends the current sub-state and resumes the one below; nothing with no suspended state.
    void SwitchBackState(bool ui);
    void ClearStates();
    State* GetCurrentState() const { return currentState.Get(); }
    State* GetPreviousState() const { return previousState.Get(); }
    size_t GetSuspendedStatesCount() const { return suspendedStates.size(); }
    // The state SwitchBackState would resume; null with none.
    State* GetTopSuspendedState() const { return suspendedStates.empty() ? nullptr : suspendedStates.back().Get(); }
    // The current scene's UI reset.
    void ResetUIState();
    // The next local player: the calculator's answer, else the seat after this player's.
    void SetNextPlayer(INextPlayerCalc* calc);
    void SetNextPlayer(Kiln::PlayerID id);

    // Loading: 0 not loading, 1 fast replay, 2 animated replay. Leaving a loading mode
    // runs the finishing hooks.
    int GetLoadingMode() const { return loadingMode; }
    bool IsSilentLoading() const { return loadingMode == LOADING_SILENT; }
    void SetIsLoading(bool on);
    // True: animated replay; false: fast replay.
    void SetAnimLoading(bool on);
    // Ends the load at the event that carries the last loaded marker.
    void CheckLastLoadedEvent(Kiln::BaseEvent* event);
    // Appends the decoded events of the response's "events" whose session event id is at
    // least firstWanted; elements that decode to nothing are skipped.
    void LoadBinarySessionEvents(Kiln::Config* config, int firstWanted, std::vector<Ptr<Kiln::BaseEvent>>& out);
    // The server's answer for the running session: 0 when its new events were handed on, 3
    // when the application must load it anew (data not newer than the last, or a
    // reconnection whose history holds moves of this device's players while moves of
    // ours still wait to be resent).
    virtual int ProcessReloadSession(Kiln::ConfigMapping* data, bool reconnecting);
    // A new online session takes the described id and plays over the network.
    virtual void InitializeOnlineSession(const OnlineSessionDescription& description);
    // The new session replays the history the game kept after a refused reload, else the
    // answer's events after the last one taken; the network waits for the next scene, the
    // resend list goes, and the client's last session event id and the last load time
    // stamp move past this load.
    virtual void ProcessLoadSession(Kiln::ConfigMapping* data);
    // The puppet master runs the computer opponents of an online session. The server's
    // choice for this session makes the local player the puppet master; while no event
    // waits, the players awaiting a computer opponent then get one.
    void ProcessPuppetMasterMsg(const PuppetMasterMsg& message);
    // The local player becomes the puppet master and the awaiting players get their
    // computer opponents; nothing without a local player.
    void SetThisPlayerPuppetMaster();
    void RemovePuppetMaster();

    // The saver's events, both lists; those of a load not yet replayed.
    int GetEventsNum() const;
    int GetNotSentEventsNum() { return saver.GetNotSentEventsNum(); }
    // Replays one saved event when any are left; the count otherwise.
    int SendWaitingEvent();
    // The game's information file, then the events, under the path: a load finds the whole
    // new set or the whole set before it.
    bool SaveSessionToFile(const Kiln::String& path);
    void ClearEventSaver() { saver.Clear(); }
    void NotifyStateAbouFinishedLoading();
    EventSaver& GetEventSaver() { return saver; }

    Kiln::BaseEventManager* GetEventManager() const { return eventManager.Get(); }
    void SetEventManager(Ptr<Kiln::BaseEventManager> manager);
    // While paused neither the state loop nor any state's update runs.
    bool IsPaused() const { return paused; }
    void SetPaused(bool on) { paused = on; }
    // Loading, or events still queued: states serve their players only when they say so.
    bool IsBusyForPlayers() const;
    int GetProcessedEventCount() const { return processedEventCount; }

    // Set by the application when it starts or loads an online session.
    bool multiplayer = false;
    // Set while the application waits for a session load.
    bool reloadPending = false;
    // How many replayed events the user has already seen; -1 none.
    int userEventsSeen = -1;
    // Newest "loadTimeStamp" accepted by a reload or taken by a full load.
    int64_t lastLoadTimeStamp = 0;
    // Seats of an online session given to computer opponents, and players who resigned.
    std::vector<Ptr<Player>> replacedPlayers;
    std::vector<Ptr<Player>> resignedPlayers;
    // From the online session description.
    Kiln::String sessionName;
    int32_t version = 0;
    int32_t seed = 0;
    enum ChatMode : int32_t { CHAT_MUTED = 0, CHAT_UNMUTED = 1, CHAT_AS_PROFILE = 2 };
    int32_t chatMode = CHAT_AS_PROFILE;

protected:
    // Sends "session_time_parameters" with the reserve given, in a message of that session
    // and send flag, numbered by the session's message number.
    void SendTimeParameters(int timeReserve, Kiln::SessionId messageSession, bool send);
    // The next "message_number" of the session's configuration messages.
    int32_t messageNumber = 1;
    // Outside a load, or at its last loaded event: a turn notice goes to the server.
    bool isTurnNoticeDue() const;
    // A chat event of the kind, in the player's name.
    void sendChat(int32_t kind, const Kiln::String& text, const Ptr<Player>& player);

    // A fast replay steps states with no time until one waits, and the frame's loop steps
    // them until one waits: this many steps without a wait give the frame back.
    static const int kStateStepLimit = 10000;
    // A fast replay gives the frame back after this much of it, so that a long saved game
    // loads behind a loading picture that keeps its rate; the rest goes on in the next frames.
    static constexpr int64_t kReplayFrameBudgetUs = 6000;

    // Steps the state that holds a fast replay back: false when the replay must wait for
    // a later frame.
    bool advanceStateForReplay();
    // Makes the state current, initialised, with its views set up or down.
    void startState(Ptr<State> state, bool ui);

    int processedEventCount = 0;
    Ptr<State> currentState;
    Ptr<State> previousState;
    std::deque<Ptr<State>> suspendedStates;
    int loadingMode = LOADING_NONE;
    bool paused = false;
    Ptr<Kiln::BaseEventManager> eventManager;
    EventSaver saver;
    float animationWait = 0;
    // Set when a fast replay gave the frame back for its budget; cleared when it goes on.
    bool replayHeld = false;
    ComponenManager components;
    bool registering = true;
};

// The current game session when it answers for "EventSession", else null.
EventSession* GetEventSession();
// The current game session, whatever its class, or null.
Ptr<Kiln::GameSession> GetTEVEventSession();

}  // namespace TEV

#endif
