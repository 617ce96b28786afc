// Whole games of computer players without a screen: the platform up without a window, the
// game's trimmed start-up, a mission of computer players only run frame by frame on a
// virtual clock with a fixed step, and what came of it (scores, winner, events, CPU time).
// Used by the autoplay program, the game's tests and the benchmarks.
#ifndef SKELDON_AUTOPLAY_H
#define SKELDON_AUTOPLAY_H

#include "KQAIInfo.h"
#include "KQAISettings.h"
#include "KQMissionDescriptionTypes.h"
#include "KQShipPlan.h"

#include "Kiln/KilnRefCount.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace KQ {
class Game;
}

namespace autoplay {

// One computer player: how hard it plays and its character (NoCharacter: one of the four,
// drawn from the mission's seed).
struct Seat {
    KQ::AISettings::EDifficulty difficulty = KQ::AISettings::Normal;
    KQ::AIInfo::ECharacter character = KQ::AIInfo::Basic;
};

struct MissionOptions {
    uint32_t seed = 1;
    KQ::MissionDescriptionTypes::GameType kind = KQ::MissionDescriptionTypes::RealTime;
    // With kind TurnBased: played around one device, every seat a computer player's.
    bool passAndPlay = false;
    std::vector<Seat> seats = std::vector<Seat>(4);
    // One round per class, in this order.
    std::vector<KQ::ShipPlan::Type> classes = {KQ::ShipPlan::TypeI, KQ::ShipPlan::TypeII, KQ::ShipPlan::TypeIII};
    // A game still running after this many frames stops and says where it stood.
    int frameCap = 60 * 60 * 60;
    // When set, the game is saved after this many frames of the flight of that round (0 the
    // first), left, and loaded again through the game's load path; it plays on from there.
    int saveInRound = -1;
    int saveAfterFlightFrames = 0;
    // When not empty, the finished game's events and mission are saved under this name.
    std::string saveFinishedAs;
    // When not empty, a campaign script whose SCRIPT "autoplay" starts the mission: the
    // game runs it instead of the rounds above. "{opponents}" in it stands for one
    // AddOpponent per seat and "{parts}" for the game's tile file.
    std::string script;
};

// What a scripted mission's script left: its variables (name=value, in name order, the set
// ones), its special condition and the game's generator after the mission.
struct ScriptState {
    std::string variables;
    std::string specialCondition;
    uint32_t randomState = 0;
    // The decisions the mission's journal holds.
    int journaled = 0;
};

// One player's flight: its ship at take-off, what it held while building, and the flight's
// record.
struct FlightRecord {
    int32_t round = 0;
    KQ::ShipPlan::Type shipClass = KQ::ShipPlan::TypeI;
    // Sampled on the flight's first frame: the most engine power and firepower the ship can
    // raise, and whether the flight's deck holds an open-space card.
    bool tookOff = false;
    int32_t enginePower = 0;
    float firepower = 0.0f;
    bool openSpaceAhead = false;
    // While it built: a computer player had an engine in hand that fitted a cell of its ship.
    bool heldPlaceableEngine = false;
    // From the flight's score record.
    bool scored = false;
    bool gaveUp = false;
    int32_t lostTiles = 0;
    int32_t cargoCredits = 0;
    // The flight's fights with enemies (those the player met, that is, before another beat
    // the enemy), those it won, and the shots fired: the cannon power it turned on them, summed.
    int32_t fights = 0;
    int32_t fightsWon = 0;
    float shotsFired = 0.0f;
};

struct PlayerResult {
    int32_t id = 0;
    std::string opponent;
    KQ::AISettings::EDifficulty difficulty = KQ::AISettings::Normal;
    KQ::AIInfo::ECharacter character = KQ::AIInfo::Basic;
    int32_t score = 0;
    // 1 for the most credits; equal scores share a place.
    int32_t place = 0;
    // One per round that came to its flight, in round order.
    std::vector<FlightRecord> flights;
};

struct GameResult {
    bool finished = false;
    // Why a game did not finish: where it stood (scene, state, round, frame).
    std::string stoppedAt;
    std::vector<PlayerResult> players;
    // The id of the player in first place (the lowest id among equals); -1 without players.
    int32_t winner = -1;
    int events = 0;
    // A scripted mission's script state at the mission's end.
    ScriptState script;
    // The events as the saved game's file holds them, and each one's class name in order.
    std::string eventLog;
    std::vector<std::string> eventKinds;
    // The session's log (the flight log), one entry a line, indented by its level.
    std::vector<std::string> flightLog;
    // At every card's reveal, what the cards before it left: the card, the flight log's new
    // lines and every ship (its place on the track, credits, tiles and tokens by grid index).
    std::vector<std::string> cardStates;
    int frames = 0;
    double cpuSeconds = 0.0;
    // The most CPU time one frame of play took, in milliseconds, and where the game stood
    // after it. Frames that build a scene (behind the loading screen) are counted apart.
    double longestFrameMs = 0.0;
    std::string longestFrameAt;
    double longestLoadFrameMs = 0.0;
    // The most CPU time one frame took while a saved game replayed (from the frame that read
    // the file to the one that applied its last move), scene builds included.
    double longestReplayFrameMs = 0.0;
    int replayFrames = 0;
    // The frames of play whose game work took more than 8 ms, and each of them: its time in
    // milliseconds and where the game stood after it.
    int slowFrames = 0;
    std::vector<std::pair<double, std::string>> slowFrameList;
    // The longest frame of play in a flight scene, and where.
    double longestFlightFrameMs = 0.0;
    std::string longestFlightFrameAt;
    // The most frames one turn of a turn-based computer player lasted, and where it ended.
    int longestComputerTurnFrames = 0;
    std::string longestComputerTurnAt;
    // CPU time spent in the computer players' steps (building and flight decisions).
    double computerStepSeconds = 0.0;
    // The save and load in flight took place.
    bool reloaded = false;
};

// The first card at which two games' states differ (-1 when they agree, the shorter's
// count when one stops early), with the first line that differs in `difference`.
int FirstDifferingCard(const GameResult& a, const GameResult& b, std::string& difference);

// The short name of a difficulty or character, as the command line takes it.
const char* DifficultyName(KQ::AISettings::EDifficulty difficulty);
const char* CharacterName(KQ::AIInfo::ECharacter character);
bool ParseDifficulty(const std::string& text, KQ::AISettings::EDifficulty& difficulty);
bool ParseCharacter(const std::string& text, KQ::AIInfo::ECharacter& character);
bool ParseShipClass(const std::string& text, KQ::ShipPlan::Type& type);

// No one sits at the screen: a conversation's line is tapped on, its first answer taken
// once the buttons are in place, and a message window answered with its first button.
// Called after each frame, by the driver and by tests that play the game's own scenes.
void AnswerAsThePlayer(KQ::Game& game);

// A campaign played through from its start, the way a player plays it on the map: every
// station button tapped once and its conversation answered as above, every flight on the map
// flown, each chosen by tapping its ship and its start button and built and flown by
// computer players in every seat, and shuttles taken by tapping their station and buying the
// ride.
struct CampaignOptions {
    // Each mission's generator starts from this seed and the mission's number.
    uint32_t seed = 1;
    // The campaign is through once the player stands here and nothing runs.
    std::string lastStation = "frontier";
    int maxMissions = 40;
    // A mission still running after this many frames stops the run.
    int missionFrameCap = 60 * 60 * 30;
    // After each mission the campaign is saved under a name of its own and loaded again.
    bool saveAndLoadAfterEachMission = true;
    // When 0 or more: that mission (counting from 0) is saved after this many frames of its
    // flight, left and loaded again through the game's load path, and played on from there.
    int reloadInMission = -1;
    int reloadAfterFlightFrames = 300;
    // The same in every mission.
    bool reloadInEveryMission = false;
    // When set, the save and load come at the first frame of flight, from
    // reloadAfterFlightFrames on, at which this holds (a moment of the flight: a card's
    // choice, a fight, a dialogue up), not at that frame count.
    std::function<bool(KQ::Game&)> reloadWhen;
    // How often the mission is left and loaded so, each time that much flight after the last.
    int reloadsInMission = 1;
    // At that moment the run stops instead, the mission left as a player who quits the
    // program leaves it: nothing kept but the files its autosave and the campaign's wrote as
    // they went, for a program started again over the same documents folder to continue.
    bool leaveInFlight = false;
    // When not empty, the player's own seat flies every mission, played by this computer
    // opponent (a name the scripts' AddOpponent takes, e.g. "hard_basic"); otherwise nobody
    // sits at the screen and the seat is left out.
    std::string pilot;
    // When 0 or more: after that mission (counting from 0) the game is left as a player who
    // closes it leaves it, nothing of the campaign kept but its autosave, and the campaign is
    // opened again from the map's entry.
    int resumeAfterMission = -1;
    // The same after that shuttle ride (counting from 0), before the flight that follows it.
    int resumeAfterRide = -1;
};

// The campaign after one mission: the flight chosen, where the player stood after it, and
// the campaign's saves (the world state and the script's variables) as their files hold them.
struct CampaignStep {
    // The shuttle rides the player took on the map before the flight ("from>to").
    std::vector<std::string> rides;
    std::string flight;
    std::string station;
    int32_t credits = 0;
    bool won = false;
    // Answer menus the mission showed the player, and the players who flew it.
    int menus = 0;
    int players = 0;
    // The special condition and the landing rule its flight flew by, as the flight began.
    std::string condition;
    std::string landingRule;
    // The script items the flight handed the campaign's script, in order (its reactions and
    // what its special condition says at the scores).
    std::vector<std::string> flightScripts;
    // The mission ended while its session still counted as replaying a load, or with answers
    // of its decision journal not yet taken: what the player did after the replay caught up
    // earned nothing.
    bool endedReplaying = false;
    // The flight's state at the save and load in flight (empty when none took place).
    std::string reloadedAt;
    std::string worldState;
    std::string scriptState;
};

struct CampaignResult {
    bool finished = false;
    // Why a run did not reach the last station: where it stood.
    std::string stoppedAt;
    std::vector<CampaignStep> steps;
    // The station the player stood on at the end, and the script's set variables
    // (name=value, in name order).
    std::string station;
    std::string variables;
    bool reloadedInMission = false;
    // The run stopped in flight with leaveInFlight (at the state in `stoppedAt`).
    bool leftInFlight = false;
    // The campaign waypoints the game reported to its analytics, in order.
    std::vector<std::string> waypoints;
    // Answer menus the reloaded mission showed after its load: its answers before the save
    // come from the journal.
    int menusAfterReload = 0;
    bool resumed = false;
    // The campaign's saves at the end of the run, as their files hold them.
    std::string worldState;
    std::string scriptState;
};

class Game;

// Brings the platform up on a virtual clock (once in a process, with the documents folder
// given, or a fresh temporary one), makes the game and runs its trimmed start-up. One
// driver at a time.
class Driver {
public:
    explicit Driver(const std::string& documents = std::string());
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // False when the platform or the game's data did not come up (the reason in Error()).
    bool Ready() const { return ready; }
    const std::string& Error() const { return error; }

    GameResult Play(const MissionOptions& options);
    // A game saved by name, loaded through the game's load path and played to its end.
    // With keepEvents 0 or more, only that many of its first events are loaded, as a save
    // cut there holds them, and the computer players play on from there.
    GameResult Replay(const std::string& saveName, int frameCap = 60 * 60 * 60, int keepEvents = -1);
    // The bundle's campaign begun afresh (an earlier run's saves are dropped) and played.
    CampaignResult PlayCampaign(const CampaignOptions& options);

    // The documents folder (where saved games go).
    const std::string& Documents() const { return documents; }

private:
    GameResult run(const MissionOptions& options, bool loadSaved, const std::string& saveName, int keepEvents);

    bool ready = false;
    bool ownsDocuments = false;
    bool ownsPlatform = false;
    bool homeSet = false;
    std::string documents;
    // The documents folder the environment named before the driver's.
    std::optional<std::string> previousHome;
    std::string error;
    Ptr<Game> game;
};

}  // namespace autoplay

#endif
