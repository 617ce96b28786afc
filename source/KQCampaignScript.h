// The campaign's script interpreter: the SCRIPT and MISSION items of the script files with
// their commands, the script variables, and the item being run one command per step. So
// far it knows the variable commands and the deck, deck-script and adventure-card setting
// commands; the rest of the language comes with the campaign.
#ifndef KQ_CAMPAIGN_SCRIPT_H
#define KQ_CAMPAIGN_SCRIPT_H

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
    struct Variable {
        int value = 0;
        // Written by a command or read from a save; only these are saved.
        bool set = false;
    };
    // Items a whole-item run may have started inside another before it returns.
    static constexpr size_t kMaxReturnDepth = 16;

    explicit CampaignScript(CampaignScriptHandler* handler = nullptr) : handler(handler) {}
    virtual ~CampaignScript();

    // One command of the running item; true while it made progress, false once nothing runs
    // (an item started with a return goes back to the item it interrupted).
    virtual bool ProcessScript();
    virtual bool IsScriptNameValid(const Kiln::String& name) const;
    // Starts the named item; an unknown name starts nothing. With keepReturn, the item that
    // runs now goes on once the new one ends.
    virtual void RunItem(const Kiln::String& name, bool keepReturn = false);
    void RunItem(const Kiln::RefCountedPtr<CampaignScriptItem>& item, bool keepReturn);
    // Stops the running item and what it interrupted.
    virtual void Clean();
    // Adds the items of a script file; a file that does not read adds nothing. A word the
    // language does not know ends the file with a trace line naming the file, the line and
    // the text before it; the items completed before it stay.
    virtual void LoadFromFile(const Kiln::String& path);
    // Every entry of the folder whose name after its first dot is "txt", in listing order.
    void LoadFromDirectory(const Kiln::String& folder);
    // The items of a file's text; false when a word ended the reading early.
    bool LoadFromFile(CampaignFile& file);
    virtual void AssignVariables() {}
    // Nothing runs; every variable back to 0 and not set; the name text empty.
    virtual void Reset();

    // The script variables ("*.script" saves): the version, the count of set variables and
    // each one's name and value. Names no script declares are ignored on reading.
    Kiln::SerializationResult Serialize(Kiln::Serializer& s);
    bool SaveStateToFile(const Kiln::String& path, int version);
    void LoadStateFromFile(const Kiln::String& path);

    int GetVariable(const Kiln::String& name) const;
    bool HasVariable(const Kiln::String& name) const { return variables.count(name) != 0; }
    void SetVariable(const Kiln::String& name, int value);
    // A variable a script names: found or made, then 0 and not set.
    void DeclareVariable(const Kiln::String& name);
    const std::map<Kiln::String, Variable>& GetVariables() const { return variables; }
    Kiln::RefCountedPtr<CampaignScriptItem> GetItem(const Kiln::String& name) const;
    size_t GetItemCount() const { return items.size(); }
    std::vector<Kiln::String> GetItemNames() const;
    bool IsRunning() const { return current != nullptr; }

    // A range word: "a-b" or "a..b" (a leading minus belongs to the number), or one number
    // n for n to n; the smaller value is min.
    static Kiln::Range<int> ReadRange(const Kiln::String& word);

    CampaignScriptHandler* GetHandler() const { return handler; }
    void SetHandler(CampaignScriptHandler* h) { handler = h; }
    // Runs the item now, as far as the script handler allows.
    virtual void RunItemFromMission(const Kiln::String& item) { RunItem(item); }
    // The campaign mission the script runs, and a value the flight may hand it.
    const Kiln::String& GetRunningMission() const { return runningMission; }
    void SetRunningMission(const Kiln::String& name) { runningMission = name; }
    int32_t missionValue = 0;
    // The quantity a campaign mission's flight is judged by, and what the flight measured of
    // it; the dialogue texts show the value for "[missionResult]".
    Kiln::String specConditionName;
    int32_t specConditionValue = 0;
    // Which ships land at the end of a campaign flight: "OnlyWinner", "OnlyLoser", "Noone",
    // or anything else for every ship.
    Kiln::String landingRule;

    // The script's name text: emptied by Reset and when a script starts a mission.
    Kiln::String nameText;

private:
    struct Position {
        Kiln::RefCountedPtr<CampaignScriptItem> item;
        size_t next = 0;
    };
    void execute(const CampaignScriptCommand& command);
    Variable& declare(const Kiln::String& name);

    CampaignScriptHandler* handler;
    std::map<Kiln::String, Kiln::RefCountedPtr<CampaignScriptItem>> items;
    std::map<Kiln::String, Variable> variables;
    Kiln::RefCountedPtr<CampaignScriptItem> current;
    size_t next = 0;
    std::vector<Position> returns;
    Kiln::String runningMission;
};

}  // namespace KQ

#endif
