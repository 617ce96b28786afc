// The game's session: one game in progress. Its players (with the computer opponents that
// take over departed online players), the adventure cards, the mission it plays, the build
// and flight log, the in-game chat, the time limits of online actions, and the routing of
// the game's events to the build or the flight scene's current state.
#ifndef KQ_GAME_SESSION_H
#define KQ_GAME_SESSION_H

#include "KQAdventureCardManager.h"
#include "KQMissionHandler.h"
#include "KQShipPlan.h"
#include "KQSingleFlightEvaluationDescription.h"

#include "TEV/TEVEventSession.h"

#include <map>
#include <string>
#include <vector>

namespace TEV {
class BaseGameEvent;
class ChatMsg;
class Log;
}  // namespace TEV

namespace KQ {

class BaseFlightEvent;
class KQPlayerStat;
class Player;

class GameSession : public TEV::EventSession {
public:
    // Seconds that stand for "no limit".
    static constexpr int kNoTimeLimit = 1000000000;

    GameSession();
    ~GameSession() override;

    KILN_CLASS_NAME(TEV::EventSession)

    Ptr<Player> GetKQThisPlayer() const;
    Ptr<Player> GetKQPlayer(int index) const;
    // Every player but this device's, in player-list order.
    std::vector<Ptr<Player>> GetOtherKQPlayers() const;

    // Applies and records the event; the first move applied live in a campaign mission
    // shows that the mission loaded safely, so the game drops its load marker.
    void ProcessEvent(Kiln::BaseEvent* event) override;
    // Where the game's events apply themselves: a building event reaches the current state
    // only while a build scene is the current scene, a flight event only while the flight
    // scene is; elsewhere, and for null, nothing happens. A timed move replayed from a saved
    // game first puts the hourglass back to the time it carries.
    void ReceiveBuildingEvent(Ptr<TEV::BaseGameEvent> event);
    void ReceiveFlightEvent(Ptr<BaseFlightEvent> event);

    // Nothing is registered while no mission runs.
    bool RegisterComponent(TEV::Component* component) override;
    // The computer opponents keep flying an autopilot mission's flight.
    void ReleaseAllAI() override;
    // No animation is loaded while a real-time online game builds.
    bool IsAnimLoadingAllowed() override;
    // The player's online mark on each of its badges (on the flight track, on its ship, its
    // own): here in this game, offline, or elsewhere; hidden for a computer player.
    void UpdateOnlinePlayerState(TEV::Player* player, Kiln::KilnOnlineState::OnlineState state,
                                 const Kiln::SessionId& session, bool hide) override;
    // The server sends the session to reload: the players this device ran are released
    // (not during an autopilot flight) and the game returns to online play after it.
    int ProcessReloadSession(Kiln::ConfigMapping* data, bool reconnecting) override;

    // A local game applies its events at once and in order; an online game's manager comes
    // with the online session.
    void CreateEventManager(bool singlePlayer);
    using TEV::EventSession::CreateEventManager;
    // For reuse by the next mission: players, cards and components go; the log, the plan
    // cache and the online settings stay.
    void CleanUp();
    // The player left the mission: the recorder, the online link, cards and components go.
    void QuitMissionCleanUp();
    // shallow: the registry forgets its components, which live on where they are held.
    void PhaseSwitchingClear(bool shallow);

    void SetMissionAsFailed();
    void SetMissionAsCompleted();
    bool IsAutopilotEnabled() const;
    // Flight totals may go below 0: in campaign missions only.
    bool IsNegativeScoreEnabled() const;
    // The scoring rules of the running round's ship class from the mission's description;
    // the bare defaults without a mission.
    SingleFlightEvaluationDescription GetCurrentFlightEvalDescription() const;
    // The round of a ship class: I 1, II 2, III and IIIA 3; 0 for any other.
    static int32_t GetRound(int32_t shipType);
    // The round of the running mission's ship class.
    int32_t GetRound() const;
    int32_t GetBuildingPhases() const { return GetRound(); }

    // A plan of the name for one ship: each call gives a plan of its own, so growing one
    // ship's plan never changes another's. All plans of a name share their shape: the
    // session reads the file once and cuts an amoeba plan's holes and makes a random plan's
    // shape on the first request, with the game's seeded generator. Null when the plan
    // catalogue has no file for the name.
    Ptr<ShipPlan> GetShipPlan(Kiln::String const& planName);
    // The plan's ship class is the running round's.
    bool IsShipPlanAvailable(Kiln::String const& planName) const;
    // Whether the last flight counts as won: the game's mission-completed flag.
    bool IsLastMissionWon() const;

    // A mission's start: the players of a local or an online game, then the adventure
    // cards.
    void StartGameSinglePlayer();
    void StartGameMultiPlayer(const Kiln::NetPlayersInfo& players);
    // This device's player (id 0) from the active profile, then one player per start record
    // of the mission, ids in creation order.
    void CreatePlayersSinglePlayer();
    // One player per online entry, seated by the server's slot ids (or, for sessions before
    // slots, in an order every device draws alike from the game's seed); seats beyond the
    // fourth are orange and get no plans, picture, default name or finish-order number.
    void CreatePlayersMultiPlayer(const Kiln::NetPlayersInfo& players);
    // Each player drops its round's objects; the players stay.
    void ClearPlayers();

    // An online player left and this device runs the computer opponent in the seat, from
    // the build or the flight scene only (elsewhere nothing happens). The player keeps its
    // name, ship, hand, scores, colour and ids; what it has seen of the adventure piles goes
    // to the new building AI.
    void ReplacePlayerWithAI(int userId, int replacement) override;
    // A seat went to a computer opponent. This device's own seat: the mission ends here and
    // the game returns to the mode it came from. Another seat: its pictures turn to the
    // opponent's, the scene says so and the log keeps a line of it.
    void ProcessUserReplacedWithAI(Kiln::EventPlayerReplacedByAI* event) override;
    // A chat line: a free text shows with its markup escaped, the two fixed messages of
    // joining and leaving in the chat's words; this device's player's own commands set the
    // chat on or off. Every shown line is kept; the scene shows it while chat is enabled.
    void ProcessChatMessage(Kiln::EventChatMessage* event) override;
    void PutChatMsgToHistory(int userId, const Kiln::String& senderName, const Kiln::String& text);
    const std::vector<Ptr<TEV::ChatMsg>>& GetChatHistory() const { return chatHistory; }
    // No player of the session has the colour.
    bool IsColorAvailable(Kiln::Color color) const;
    // The first of red, yellow, green and blue that is free; none when all four are taken.
    Kiln::Color GetAvailableColor() const;

    // Kept within 0 to 6.
    void SetOnlineGameSpeed(int speed);
    int GetOnlineGameSpeed() const { return onlineGameSpeed; }
    // The mission's adventure cards: the card manager cleared, then the deck its deck script
    // builds, or else the deck file it names, with its two card settings. False when a named
    // deck file gave no card: such a mission must not start.
    bool CreateAdventureCards();
    int GetTimeForAction(TimePeriodType period) override;
    // Seconds for the action at the speed, by how the game builds.
    static int GetTimeForAction(bool realTime, int speed, TimePeriodType period);
    // Tells the server a turn-based session's time limits ("session_time_parameters"): the
    // reserve is multiplied by the ship class's factor, the poll time goes as it is. Each
    // query carries the session's running number of such queries.
    void SendTBGameTimeParametersConfigEvent();
    // Classes I to IIIA (1 to 4): 2, 3, 4, 4; any other 1.
    static int GetReserveTimeFactor(int32_t shipType);

    // Highest total first; a player goes before every earlier one it equals.
    std::vector<Ptr<Player>> GetPlayersSortedMostTotalCreditsToLeast() const;
    // In that order, with places by competition ranking (10, 10, 5 give 1, 1, 3).
    std::vector<Ptr<KQPlayerStat>> GetFinalPlayerStatVector() const;

    // The saved game's information file: the game version, then the running mission's
    // description, written whole or not at all. Without a mission nothing is written.
    void SaveSessionInfoToFile(const Kiln::String& name) override;
    // With a campaign mission's journal and its copy of the campaign.
    std::vector<Kiln::String> GetSavedGameFiles(const Kiln::String& name) const override;
    // An information file's bytes: the version as a 4-byte integer, then the description in
    // that version's form.
    static std::string WriteSessionInfo(const MissionDescription& description, int32_t version);
    // Reads the description at the version the bytes store. Refused (false, with the reason
    // in why) when the bytes are shorter than the version, the version is newer than
    // gameVersion, or the description does not read whole: a game from such a file would
    // replay its moves into another mission.
    static bool ReadSessionInfo(const std::string& bytes, int32_t gameVersion, MissionDescription& description,
                                Kiln::String& why);

    // The mission being played; the game's handler once the mission starts.
    Ptr<MissionHandler> missionHandler;
    AdventureCardManager adventureCardManager;
    Ptr<TEV::Log> log;
    // The game builds in real time (false: turn-based); chooses the half of the time table.
    bool isRealTime = true;
    // Cleared when an enemy is not beaten.
    bool allEnemiesDefeated = true;

private:
    int onlineGameSpeed = 4;
    // Every chat line shown in this game, in arrival order.
    std::vector<Ptr<TEV::ChatMsg>> chatHistory;
    std::map<Kiln::String, Ptr<ShipPlan>> plans;
};

// The current game session, or null when no game runs.
GameSession* GetZUDezeSession();

}  // namespace KQ

#endif
