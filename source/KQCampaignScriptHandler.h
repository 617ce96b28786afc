// The game's side of the campaign script: what the script may do now (the run flag, a timed
// delay, a dialogue waiting for its answer), the campaign mission a script starts, runs
// through its phases and finishes, the player's move on the map with the entry script of the
// node reached, the dialogue the script talks through, the texts it shows, whether a scripted
// mission started and the journal of its decisions, the players' ships, and the effects of
// the deck and adventure-card commands.
#ifndef KQ_CAMPAIGN_SCRIPT_HANDLER_H
#define KQ_CAMPAIGN_SCRIPT_HANDLER_H

#include "Kiln/KilnFastDelegate.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <cstdint>

namespace Kiln {
class BaseScene;
}

namespace KQ {

class CampaignScriptCommand;
class CampaignStructure;
class Dialog;
class DialogScene;
class GameSession;
class Player;
class ScriptMissionDecision;
class ScriptMissionDecisions;

class CampaignScriptHandler : public Kiln::RefCount {
public:
    CampaignScriptHandler();
    ~CampaignScriptHandler() override;

    // ---- The gate ----
    // The script may run its next command: the run flag is set, no delay runs (one that
    // elapsed ends here) and the dialogue, if any, waits for no answer.
    bool IsScriptAbleToProcces();
    void SetScriptAbleToProcess(bool on) { scriptRunning = on; }
    // Holds the script for that many milliseconds of the platform clock; none or fewer ends
    // at the next gate test. The dialogue's bubbles go.
    void Delay(int milliseconds);

    // ---- Missions ----
    // Starts the campaign mission block of that name; the caller is the script whose
    // ACT_MISSION started it, or empty. "Tutorial" starts from nowhere and ends at "newbie".
    void StartMission(const Kiln::String& name, const Kiln::String& caller);
    void SetTurnBased();
    // The phase starts take the id of the command that runs them, which a saved mission
    // resumes at; the script then waits until the phase's scene lets it go on.
    void StartBuildPhase(int commandId);
    void StartFlightPhase(int commandId);
    void StartBuild();
    void StartFlight();
    // A won campaign mission with a destination moves the player there; the mission's
    // autosave goes and its session stays reachable for the commands that follow.
    void FinishMission();
    void QuitMission();
    // Moves the player on the campaign map and queues the node's "<node>_init" script,
    // which the game runs once the script is idle.
    void MovePlayerToNode(const Kiln::String& node);
    bool IsNodeScriptPending() const { return nodeScriptPending; }
    const Kiln::String& GetNodeScript() const { return nodeScript; }
    void ClearNodeScript();

    bool IsMissionStarted() const { return missionStarted; }
    // Leaving the started state drops the mission's journal.
    void SetMissionStarted(bool on);
    // A restarted mission replays from its first decision again: the journal stays, undone
    // to its start.
    void RestartMission();

    // ---- The mission being set up ----
    void SetPlayersNum(int count);
    void SetAdventureCardsFile(const Kiln::String& file);
    void SetLoadPileFromDeck(bool on);
    void SetAdvCardsShuffling(bool on);
    // The rounds the script builds deal from that tile set alone.
    void AddShipParts(const Kiln::String& tileSet);

    // The session's mission handler takes the ship class and the piles are dealt for it;
    // in the flight phase they become the flight deck at once.
    void SetShipType(const Kiln::String& shipClass);
    // The opponent of that name joins the mission being set up.
    void AddOpponent(const Kiln::String& name);
    // 1 / (percent / 100) in single precision; 0 for a percent of 0, which scales nothing.
    static float OpponentFactor(int percent);
    // The build speed (or quality) of player index, or of every computer player for an
    // index of -1, scaled by the percent's factor. A percent of 0, or an index that names no
    // computer player, is refused with a trace line.
    void ModifyOpponents(int index, int percent, bool speed);

    // ---- Players and ships of the current session; an index past its players does nothing ----
    void SetPlayerOrder(int index, int order);
    // A tile made by name with the four connector digits, revealed, dropped on slot of the
    // player's ship with the rotation. A player or slot naming nothing, or fewer than four
    // connector digits, is refused with a trace line.
    void AddPartToShip(int index, int slot, const Kiln::String& tile, const Kiln::String& connectors, int rotation);
    // The session's players give up (all of them, else only this device's) in the flight.
    void SetMissionAsFailed(bool allShips);
    // The ship files are bare names in the profile's save folder; any other is refused.
    void SaveShip(int index, const Kiln::String& file);
    void LoadShip(int index, const Kiln::String& file);
    void UnlockShipPlan(const Kiln::String& plan);
    // The save folder's path of a ship file a script names; empty (with a trace line) for a
    // name that is not a bare file name.
    static Kiln::String GetShipFilePath(const Kiln::String& file);

    // ---- Scenes and world ----
    // The game's current scene, whatever its kind.
    Kiln::BaseScene* GetFlightScene() const;
    // The campaign world; null when no campaign is loaded.
    CampaignStructure* GetMap() const;
    // The game's session, else the one of the mission that just finished.
    GameSession* GetGameSession() const;

    // ---- Dialogue ----
    // The dialogue's controller, its scene made when there is none; the dialogue counts as
    // shown. Unless a saved game replays, a new scene goes on screen below the pause scene,
    // and the scene and game states under it stand still until it goes.
    Ptr<Dialog> GetDialog();
    Dialog* GetDialogIfAny() const;
    DialogScene* GetDialogScene() const;
    // A fresh dialogue, which the analytics see start (not while a saved game replays).
    void ShowDialog();
    // Ends a shown dialogue: its scene goes and the hidden callback runs; with resume the
    // scene under it plays again.
    void HideDialog(bool resume);
    bool IsDialogShown() const { return dialogShown; }
    void SetSkipDialogOption(bool on) { skipDialogOption = on; }
    // The text's string-table keys and inline tags resolved for the local player (the running
    // session's, else one made from the local start record), in the options' language.
    static Kiln::String ConvertForLocalPlayer(const Kiln::String& text);
    // The text a script shows: "[NAME]" is the profile's name as typed, the first
    // "[missionResult]" the flight's measured value (0 outside a flight), then the inline
    // tag language for the local player.
    Kiln::String GetDialogueText(const Kiln::String& text);
    // Runs every time the dialogue is hidden; set by the scripted tutorial's states.
    fastdelegate::FastDelegate0<void> dialogHiddenCallback;

    // ---- Decisions ----
    // The journal of the started mission's decisions; null while no mission is started.
    Ptr<ScriptMissionDecisions> GetScriptDecisions() const;
    // The journal of the started mission, or the one a save being loaded brought; null on
    // the map.
    ScriptMissionDecisions* GetJournal() const { return decisions.Get(); }
    // While a mission is started: a journal is made when there is none, and the decision
    // (an answer, or a probability test's outcome) enters it. Otherwise nothing.
    void AddScriptDesicion(const ScriptMissionDecision& decision);
    void AddIfProbDecision(bool held);
    // The journal a loaded save brought.
    void AddScriptDesicions(ScriptMissionDecisions* loaded);
    // The dialogue shows: its answers wait for ConfirmDecisionsSave.
    void SetWaitForConfirmDecisions();
    void ConfirmDecisionsSave();
    // The player skipped the dialogue before the command of that id: during a started
    // mission the skip is journaled with the answers still waiting, so that a replay stops
    // its run there too.
    void AddDialogSkipDecision(int commandId);

    // Deletes the campaign's autosave ("autosavecampaign.events" and ".info" in the save
    // folder, and ".decisions" with decisions).
    void RemoveCampaignAutoSaveFile(bool decisions);

    // The game's side of a command the interpreter does not carry out itself; a word it
    // has no effect for is passed over with a trace line.
    // The avatar's text for a change of mission credits: "+5$", "0$", "-3$".
    static Kiln::String MissionCreditsText(int shown);
    void RunCommand(const CampaignScriptCommand& command);

    // Whether a saved game replays now: the analytics and achievements then stay as they are.
    static bool IsReplaying();

    // The campaign mission the next script starts: the map's path from source to
    // destination (the info window fills them), read by the game when the mission runs.
    Kiln::String missionSource;
    Kiln::String missionName;
    Kiln::String missionDestination;
    bool delayActive = false;
    uint64_t delayStart = 0;
    uint64_t delayLength = 0;
    uint64_t dialogStart = 0;
    bool skipDialogOption = false;
    // The session of the mission that finished last, kept for the commands on the map.
    Ptr<GameSession> lastSession;

private:
    // The current session's player of that index; null (with a trace line) past the end.
    Player* sessionPlayer(int index, const char* what) const;
    // The journal, begun when there is none: it goes with the campaign autosave there is.
    ScriptMissionDecisions& journalOrNew();

    bool scriptRunning = true;
    bool missionStarted = false;
    bool dialogShown = false;
    bool nodeScriptPending = false;
    Kiln::String nodeScript;
    Ptr<ScriptMissionDecisions> decisions;
    // Drops the scene without the hidden callback: off the stack, its controller cleared.
    void dropDialogScene();

    Ptr<DialogScene> dialogScene;
    // What the dialogue stopped, to play again when it goes.
    Ptr<Kiln::BaseScene> stoppedScene;
    Ptr<GameSession> pausedSession;
};

}  // namespace KQ

#endif
