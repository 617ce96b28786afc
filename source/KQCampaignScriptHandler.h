// What the campaign script may do now: the run flag, a queued item and whether a scripted
// mission started.
#ifndef KQ_CAMPAIGN_SCRIPT_HANDLER_H
#define KQ_CAMPAIGN_SCRIPT_HANDLER_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

namespace KQ {

class CampaignScriptHandler : public Kiln::RefCount {
public:
    ~CampaignScriptHandler() override = default;

    // The script may run its next command.
    bool IsScriptAbleToProcces() const { return runFlag; }
    void SetScriptAbleToProcess(bool on) { runFlag = on; }

    // An item to run once the script waits; empty when none.
    const Kiln::String& GetQueuedScriptName() const { return queuedName; }
    void QueueScript(const Kiln::String& name) { queuedName = name; }
    void ClearQueuedScriptName() { queuedName = Kiln::String(); }

    bool IsMissionStarted() const { return missionStarted; }
    void SetMissionStarted(bool on) { missionStarted = on; }

    // Deletes the campaign's autosave ("autosavecampaign.events" and ".info" in the save
    // folder, and ".decisions" with decisions).
    void RemoveCampaignAutoSaveFile(bool decisions);

private:
    bool runFlag = false;
    bool missionStarted = false;
    Kiln::String queuedName;
};

}  // namespace KQ

#endif
