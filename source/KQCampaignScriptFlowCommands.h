// The script language's block and flow commands: SCRIPT, MISSION and MENU blocks, the
// menu options, the conditions, jumps and calls, and the variable commands. What each does
// when it runs belongs to the interpreter; here they are the classes the keyword table
// makes, so that a loaded tree knows each item's kind.
#ifndef KQ_CAMPAIGN_SCRIPT_FLOW_COMMANDS_H
#define KQ_CAMPAIGN_SCRIPT_FLOW_COMMANDS_H

#include "KQCampaignScriptCommand.h"

namespace KQ {

// A command class that adds nothing to its base yet but its name.
#define KQ_SCRIPT_COMMAND_CLASS(Name, Base) \
    class Name : public Base {              \
    public:                                 \
        KILN_CLASS_NAME(Base)               \
        using Base::Base;                   \
    };

KQ_SCRIPT_COMMAND_CLASS(CSCScript, CampaignScriptCommand)
KQ_SCRIPT_COMMAND_CLASS(CSCMission, CampaignScriptCommand)
KQ_SCRIPT_COMMAND_CLASS(CSCMenu, CampaignScriptCommand)

// A menu option: offered when its conditions hold.
class CSCOpt : public CampaignScriptCommand {
public:
    KILN_CLASS_NAME(CampaignScriptCommand)
    using CampaignScriptCommand::CampaignScriptCommand;
    void Reset() override
    {
        registered = false;
        chosen = false;
    }
    virtual bool MeetsConditions() { return true; }

    // Offered since the option was last reset, and picked since then.
    bool registered = false;
    bool chosen = false;
};

KQ_SCRIPT_COMMAND_CLASS(CSCOptIf, CSCOpt)
KQ_SCRIPT_COMMAND_CLASS(CSCOptIfNot, CSCOpt)
KQ_SCRIPT_COMMAND_CLASS(CSCOptOnce, CSCOpt)
KQ_SCRIPT_COMMAND_CLASS(CSCOptOnceIf, CSCOpt)
KQ_SCRIPT_COMMAND_CLASS(CSCOptOnceIfNot, CSCOpt)
KQ_SCRIPT_COMMAND_CLASS(CSCOptFirst, CSCOpt)
KQ_SCRIPT_COMMAND_CLASS(CSCOptMissionUnsolved, CSCOpt)

// A condition block: its body runs when the condition holds, else what follows its ELSE.
class CSCIf : public CampaignScriptCommand {
public:
    KILN_CLASS_NAME(CampaignScriptCommand)
    using CampaignScriptCommand::CampaignScriptCommand;
    virtual bool MeetsCondition() { return false; }
};

KQ_SCRIPT_COMMAND_CLASS(CSCIfNot, CSCIf)
KQ_SCRIPT_COMMAND_CLASS(CSCIfIs, CSCIf)
KQ_SCRIPT_COMMAND_CLASS(CSCIfMin, CSCIf)
KQ_SCRIPT_COMMAND_CLASS(CSCIfMax, CSCIf)
KQ_SCRIPT_COMMAND_CLASS(CSCIfProb, CSCIf)
KQ_SCRIPT_COMMAND_CLASS(CSCIfHasCredits, CSCIf)
KQ_SCRIPT_COMMAND_CLASS(CSCIfDebug, CSCIf)
KQ_SCRIPT_COMMAND_CLASS(CSCIfMissionWon, CSCIf)
KQ_SCRIPT_COMMAND_CLASS(CSCIfMissionLost, CSCIf)
KQ_SCRIPT_COMMAND_CLASS(CSCIfTutorialSeen, CSCIf)
KQ_SCRIPT_COMMAND_CLASS(CSCIfFromCampaign, CSCIf)
KQ_SCRIPT_COMMAND_CLASS(CSCIfFinalOrder, CSCIf)
KQ_SCRIPT_COMMAND_CLASS(CSCIfPositionOrder, CSCIf)
KQ_SCRIPT_COMMAND_CLASS(CSCIfAllResigned, CSCIf)
KQ_SCRIPT_COMMAND_CLASS(CSCIfMissionResultMin, CSCIf)
KQ_SCRIPT_COMMAND_CLASS(CSCIfMissionResultIs, CSCIf)

KQ_SCRIPT_COMMAND_CLASS(CSCElse, CampaignScriptCommand)
KQ_SCRIPT_COMMAND_CLASS(CSCGo, CampaignScriptCommand)
KQ_SCRIPT_COMMAND_CLASS(CSCSub, CampaignScriptCommand)
KQ_SCRIPT_COMMAND_CLASS(CSCGoScript, CampaignScriptCommand)
KQ_SCRIPT_COMMAND_CLASS(CSCSubScript, CampaignScriptCommand)
KQ_SCRIPT_COMMAND_CLASS(CSCReturn, CampaignScriptCommand)
KQ_SCRIPT_COMMAND_CLASS(CSCExitMenu, CampaignScriptCommand)
KQ_SCRIPT_COMMAND_CLASS(CSCFinishMission, CampaignScriptCommand)
KQ_SCRIPT_COMMAND_CLASS(CSCQuitMission, CampaignScriptCommand)
KQ_SCRIPT_COMMAND_CLASS(CSCSet, CampaignScriptCommand)
KQ_SCRIPT_COMMAND_CLASS(CSCSetTo, CampaignScriptCommand)
KQ_SCRIPT_COMMAND_CLASS(CSCAdd, CampaignScriptCommand)
KQ_SCRIPT_COMMAND_CLASS(CSCReset, CampaignScriptCommand)

// ACT_MISSION: enters a MISSION block and comes back after it.
class CSCActMission : public CampaignScriptCommand {
public:
    KILN_CLASS_NAME(CampaignScriptCommand)
    using CampaignScriptCommand::CampaignScriptCommand;

    // The item after the ACT_MISSION, where the mission's end goes on; none at start.
    CampaignScriptItem* rememberedItem = nullptr;
};

}  // namespace KQ

#endif
