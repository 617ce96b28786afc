// The campaign's script interpreter. The script language and its items come with the
// campaign; so far it holds no item, runs nothing and waits, which the game's frame asks it
// every frame.
#ifndef KQ_CAMPAIGN_SCRIPT_H
#define KQ_CAMPAIGN_SCRIPT_H

#include "Kiln/KilnString.h"

#include <cstdint>

namespace KQ {

class CampaignScriptHandler;

class CampaignScript {
public:
    explicit CampaignScript(CampaignScriptHandler* handler = nullptr) : handler(handler) {}
    virtual ~CampaignScript() = default;

    // One command of the running item; true while it made progress, false while it waits.
    virtual bool ProcessScript() { return false; }
    virtual bool IsScriptNameValid(const Kiln::String&) const { return false; }
    virtual void RunItem(const Kiln::String&) {}
    // Stops the running item and resets every item.
    virtual void Clean() {}
    // Adds the items of a script file; binds the variables the items name; clears what runs.
    virtual void LoadFromFile(const Kiln::String&) {}
    virtual void AssignVariables() {}
    virtual void Reset() {}

    CampaignScriptHandler* GetHandler() const { return handler; }
    // Runs the item now, as far as the script handler allows.
    virtual void RunItemFromMission(const Kiln::String& item) { RunItem(item); }
    // The campaign mission the script runs, and a value the flight may hand it.
    const Kiln::String& GetRunningMission() const { return runningMission; }
    void SetRunningMission(const Kiln::String& name) { runningMission = name; }
    int32_t missionValue = 0;

private:
    CampaignScriptHandler* handler;
    Kiln::String runningMission;
};

}  // namespace KQ

#endif
