// What the campaign script may do now and what its commands do in the game: the run flag,
// a queued item, the delay, the texts of the campaign mission a script starts, whether a
// scripted mission started and the journal of its decisions, the dialogue the script talks
// through, and the effects of the deck and adventure-card commands.
#ifndef KQ_CAMPAIGN_SCRIPT_HANDLER_H
#define KQ_CAMPAIGN_SCRIPT_HANDLER_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <cstdint>

namespace KQ {

class CampaignScriptCommand;
class Dialog;
class GameSession;
class ScriptMissionDecision;
class ScriptMissionDecisions;

class CampaignScriptHandler : public Kiln::RefCount {
public:
    CampaignScriptHandler();
    ~CampaignScriptHandler() override;

    // The script may run its next command: the run flag is set, no delay runs and no answer
    // menu waits for the player.
    bool IsScriptAbleToProcces() const;
    void SetScriptAbleToProcess(bool on) { scriptMayRun = on; }

    // An item to run once the script waits; empty when none.
    const Kiln::String& GetQueuedScriptName() const { return queuedName; }
    void QueueScript(const Kiln::String& name)
    {
        queuedName = name;
        itemQueued = !name.isEmpty();
    }
    void ClearQueuedScriptName()
    {
        queuedName = Kiln::String();
        itemQueued = false;
    }

    bool IsMissionStarted() const { return missionStarted; }
    // Leaving the started state drops the mission's journal.
    void SetMissionStarted(bool on);

    // The journal of the started mission's decisions; null while no mission is started.
    Ptr<ScriptMissionDecisions> GetScriptDecisions() const;
    // While a mission is started: a journal is made when there is none, and the decision
    // (an answer, or a probability test's outcome) enters it. Otherwise nothing.
    void AddScriptDesicion(const ScriptMissionDecision& decision);
    void AddIfProbDecision(bool held);
    // The journal a loaded save brought.
    void AddScriptDesicions(ScriptMissionDecisions* loaded);
    // The dialogue shows: its answers wait for ConfirmDecisionsSave.
    void SetWaitForConfirmDecisions();
    void ConfirmDecisionsSave();

    // The dialogue, made when there is none.
    Dialog& GetDialog();
    // Hides the dialogue's menu (a run ended, the dialogue went).
    void HideDialog(bool resume);

    // Deletes the campaign's autosave ("autosavecampaign.events" and ".info" in the save
    // folder, and ".decisions" with decisions).
    void RemoveCampaignAutoSaveFile(bool decisions);

    // The game's side of a command the interpreter does not carry out itself; a word it
    // has no effect for is passed over with a trace line.
    void RunCommand(const CampaignScriptCommand& command);

    // The campaign mission a script starts; the tutorial's are empty, "Tutorial", "newbie".
    Kiln::String missionFirst;
    Kiln::String missionSecond;
    Kiln::String missionThird;
    bool itemQueued = false;
    bool delayActive = false;
    uint64_t delayStart = 0;
    uint64_t delayLength = 0;
    // The session handed out while the game has none.
    Ptr<GameSession> spareSession;

private:
    bool scriptMayRun = true;
    bool missionStarted = false;
    Ptr<ScriptMissionDecisions> decisions;
    Ptr<Dialog> dialog;
    Kiln::String queuedName;
};

}  // namespace KQ

#endif
