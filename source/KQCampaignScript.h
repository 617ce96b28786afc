// The campaign's script interpreter: the SCRIPT and MISSION items of the script files with
// their commands, the script variables, and the item being run one command per step. A
// step runs the current item's command: its flow step moves the current item through the
// tree (blocks, conditions, jumps, calls, menus, missions), then its effect changes the
// game. Where execution goes when a body runs out is read from the tree alone; only SUB and
// SUB_SCRIPT leave anything on the call stack.
#ifndef KQ_CAMPAIGN_SCRIPT_H
#define KQ_CAMPAIGN_SCRIPT_H

#include "KQCampaignSaveStamp.h"
#include "KQCampaignScriptItem.h"

#include "Kiln/KilnRange.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/Serialization/KilnSerializationResult.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Kiln {
class Serializer;
}

namespace KQ {

class CampaignFile;
class CampaignScriptHandler;

class CampaignScript {
public:
    struct SVariable {
        Kiln::String name;
        int value = 0;
        // Written by a command or read from a save; only these are saved.
        bool set = false;
    };
    using Variable = SVariable;
    using ItemPtr = Kiln::RefCountedPtr<CampaignScriptItem>;

    // Callers waiting on the call stack before a SUB is refused: a loop that calls without
    // returning must not grow it without end.
    static constexpr size_t kMaxCallDepth = 256;
    // Steps RunItemFromMission takes at once before it leaves the rest to the frames.
    static constexpr int kMaxStepsAtOnce = 10000;

    explicit CampaignScript(CampaignScriptHandler* handler = nullptr);
    virtual ~CampaignScript();
    CampaignScript(const CampaignScript&) = delete;
    CampaignScript& operator=(const CampaignScript&) = delete;

    // ---- Loading ----
    // Adds the items of a script file; a file that does not read adds nothing. A word the
    // language does not know ends the file with a trace line naming the file, the line and
    // the text before it; the items completed before it stay. SCRIPT items are appended in
    // load order; a MISSION replaces the earlier one of its name.
    virtual void LoadFromFile(const Kiln::String& path);
    // Every entry of the folder whose name after its first dot is "txt", in listing order.
    void LoadFromDirectory(const Kiln::String& folder);
    // The items of a file's text; false when a word ended the reading early.
    bool LoadFromFile(CampaignFile& file);
    // The items' step after loading: SCRIPT items in load order, then MISSION items.
    virtual void AssignVariables();

    // ---- Queries ----
    // A SCRIPT item of that name exists (MISSION items are not counted).
    virtual bool IsScriptNameValid(const Kiln::String& name) const;
    // The first SCRIPT item of that name in load order, or null.
    ItemPtr GetItemFromStr(const Kiln::String& name) const;
    bool IsMissionAvailable(const Kiln::String& name) const { return missionItems.count(name) != 0; }
    // The SCRIPT item of that name, else the MISSION item (for the tools and the developer
    // scenes).
    ItemPtr GetItem(const Kiln::String& name) const;
    size_t GetItemCount() const { return scriptItems.size() + missionItems.size(); }
    // SCRIPT names in load order, then MISSION names in map order.
    std::vector<Kiln::String> GetItemNames() const;
    const std::vector<ItemPtr>& GetScripts() const { return scriptItems; }
    const std::map<Kiln::String, ItemPtr>& GetMissions() const { return missionItems; }

    // ---- Running ----
    // Starts an item: the handler may run the script, the item and everything below it are
    // reset, and the game hears of the start. With keepReturn, inside a mission the game
    // started from a script, the position of the mission's run is kept and resumed once
    // nothing runs.
    void RunItem(const ItemPtr& item, bool keepReturn);
    // The SCRIPT item of that name with keepReturn; an empty or unknown name starts nothing.
    virtual void RunItem(const Kiln::String& name);
    // RunItem, then, while a game session loads, as many steps at once as the handler allows.
    virtual void RunItemFromMission(const Kiln::String& name);
    // Nothing runs, then the MISSION item of that name starts.
    void RunMission(const Kiln::String& name);
    // The same, keeping the phase's command id of a saved mission.
    void LoadMission(const Kiln::String& name, int phaseId);
    // Nothing runs, then the SCRIPT item of that name starts.
    void LoadMissionScript(const Kiln::String& name, int phaseId);
    // One step; true when an item was current at the start of the call.
    virtual bool ProcessScript();
    // Leaves the MISSION block the current item stands in; needs a game session.
    void ProcessQuitMission();
    // Nothing runs; mission result 0, special condition empty, no return item, phase id 0;
    // every SCRIPT item reset; every variable back to 0 and not set. MISSION items and the
    // call stack are left as they are.
    virtual void Reset();
    // Reset, except that the variables keep their values.
    virtual void Clean();
    bool IsRunning() const { return currentItem != nullptr; }

    // ---- The moves the commands make ----
    void GoToNextItem();
    // The body of item ran out (null: a top-level body).
    void FinishBlock(CampaignScriptItem* item);
    void ProcessBlock(CampaignScriptItem* item);
    // False (with the run ended) once the call stack is full.
    bool StackPush(CampaignScriptItem* item);
    ItemPtr StackPop();
    // The variable is not 0; a name without one gets one, set and 0.
    bool IfResult(const Kiln::String& name);
    // The item whose command runs at the next step.
    const ItemPtr& GetCurrentItem() const { return currentItem; }
    void SetCurrentItem(CampaignScriptItem* item) { currentItem = item; }
    // A script fault that would make the run stand still or read outside a body: one trace
    // line with the file, the item and the word, and the run ends there.
    void Refuse(const CampaignScriptItem* at, const char* why);
    // Counts refusals: a command whose flow step refused runs no effect.
    int GetRefusals() const { return refusals; }
    // The menu's last option shows the menu: the player answers, or a replay takes the
    // journaled answer and runs that option at once.
    void ShowMenu(CampaignScriptItem* lastOption);
    // Runs an option's body (the player's pick or the journal's).
    void StartOption(CampaignScriptItem* option);
    const std::vector<ItemPtr>& GetCallStack() const { return callStack; }
    const ItemPtr& GetReturnItem() const { return returnItem; }

    // ---- The saved variables (".script" files) ----
    // The count of set variables and each one's name and value, in map order. Names no
    // script declares are ignored on reading.
    // With a save generation above 0, a last entry under a name no script can declare
    // carries it (older readers pass it over as an unknown name).
    virtual Kiln::SerializationResult Serialize(Kiln::Serializer& s);
    bool SaveStateToFile(const Kiln::String& path, int version);
    // A missing file changes nothing; a file cut short applies what was read before the
    // cut, with a trace line.
    void LoadStateFromFile(const Kiln::String& path);
    // Whether the file at the path is whole, and its save generation; nothing is applied.
    static CampaignSaveStamp ReadSaveStamp(const Kiln::String& path);
    // Written into the next ".script" file; 0 writes none.
    int32_t saveGeneration = 0;

    // ---- Variables ----
    int GetVariable(const Kiln::String& name) const;
    bool HasVariable(const Kiln::String& name) const { return variables.count(name) != 0; }
    // Found or made, then the value and set.
    void SetVariable(const Kiln::String& name, int value);
    // A variable a script names: found or made, then 0 and not set.
    void DeclareVariable(const Kiln::String& name);
    // Found or made (0, not set).
    SVariable& FindOrCreateVariable(const Kiln::String& name);
    const std::map<Kiln::String, SVariable>& GetVariables() const { return variables; }

    // A range word: "a-b" or "a..b" (a leading minus belongs to the number), or one number
    // n for n to n; the smaller value is min.
    static Kiln::Range<int> ReadRange(const Kiln::String& word);

    CampaignScriptHandler* GetHandler() const { return handler; }
    void SetHandler(CampaignScriptHandler* h) { handler = h; }
    // The campaign mission the flight reacts to ("merchantProtect", "pirateEscort",
    // "FinalRace"): the one the script's special condition names.
    const Kiln::String& GetRunningMission() const { return specConditionName; }
    // A value the flight may hand the script.
    int32_t missionValue = 0;
    // SetSpecCondition: the mission's special condition, which also says which ships land.
    void SetSpecCondition(const Kiln::String& name);
    // A new mission starts with neither the last one's condition nor its landing rule.
    void ClearSpecCondition() { SetSpecCondition(Kiln::String()); }
    // The quantity a campaign mission's flight is judged by (the special condition), and
    // what the flight measured of it (the mission result); the dialogue texts show the value
    // for "[missionResult]".
    Kiln::String specConditionName;
    int32_t specConditionValue = 0;
    // Which ships land at the end of a campaign flight: "OnlyWinner", "OnlyLoser", "Noone",
    // or anything else for every ship.
    Kiln::String landingRule;
    // Set while a saved mission replays: from a step that finds the session loading or the
    // journal replaying to the step that finds nothing current.
    bool loadingFlag = false;
    // The phase's command id a saved mission was loaded at; nothing reads it.
    int missionPhaseId = -1;

private:
    // The game's mission was started from a script (its description's script mark is 1).
    static bool isScriptMission();
    void clearRun();
    void dropRun();

    CampaignScriptHandler* handler;
    std::vector<ItemPtr> scriptItems;
    std::map<Kiln::String, ItemPtr> missionItems;
    // Never erased (a reset zeroes them): the variable commands keep where theirs are.
    std::map<Kiln::String, SVariable> variables;
    ItemPtr currentItem;
    ItemPtr returnItem;
    std::vector<ItemPtr> callStack;
    int refusals = 0;
};

}  // namespace KQ

#endif
