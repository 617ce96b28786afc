// The script language's block and flow commands: SCRIPT, MISSION and MENU blocks, the
// menu options, the conditions, jumps and calls, and the variable commands. Each one's flow
// step moves the interpreter through the item tree (into a block, past it, to a label, into
// a call); the interpreter's own moves do the walking.
#ifndef KQ_CAMPAIGN_SCRIPT_FLOW_COMMANDS_H
#define KQ_CAMPAIGN_SCRIPT_FLOW_COMMANDS_H

#include "KQCampaignScriptCommand.h"

namespace KQ {

class CampaignScript;

// A command class that adds nothing to its base yet but its name.
#define KQ_SCRIPT_COMMAND_CLASS(Name, Base) \
    class Name : public Base {              \
    public:                                 \
        KILN_CLASS_NAME(Base)               \
        using Base::Base;                   \
    };

// Enters its body.
class CSCBlock : public CampaignScriptCommand {
public:
    KILN_CLASS_NAME(CampaignScriptCommand)
    using CampaignScriptCommand::CampaignScriptCommand;
    void ScriptStructureProcess() override { ProcessBlock(); }
};

KQ_SCRIPT_COMMAND_CLASS(CSCScript, CSCBlock)

class CSCMission : public CSCBlock {
public:
    KILN_CLASS_NAME(CSCBlock)
    using CSCBlock::CSCBlock;
    // The mission starts for the journal; the caller's name that ACT_MISSION added goes.
    void Command() override;
};

class CSCMenu : public CSCBlock {
public:
    KILN_CLASS_NAME(CSCBlock)
    using CSCBlock::CSCBlock;
    // The dialogue forgets the options of the menu shown before.
    void Command() override;
};

// A command whose flow step goes on with the next item.
class CSCNext : public CampaignScriptCommand {
public:
    KILN_CLASS_NAME(CampaignScriptCommand)
    using CampaignScriptCommand::CampaignScriptCommand;
    void ScriptStructureProcess() override;
};

// A menu option: offered when its conditions hold. The menu's last option shows the menu.
class CSCOpt : public CSCNext {
public:
    KILN_CLASS_NAME(CSCNext)
    using CSCNext::CSCNext;
    void Reset() override
    {
        registered = false;
        chosen = false;
    }
    void Command() override;
    virtual bool MeetsConditions() { return true; }

    // Offered since the option was last reset, and picked since then.
    bool registered = false;
    bool chosen = false;
};

// An option whose condition reads its variable (parameter 0).
#define KQ_SCRIPT_OPTION_CLASS(Name, condition)               \
    class Name : public CSCOpt {                              \
    public:                                                   \
        KILN_CLASS_NAME(CSCOpt)                               \
        using CSCOpt::CSCOpt;                                 \
        bool MeetsConditions() override { return condition; } \
    };

KQ_SCRIPT_OPTION_CLASS(CSCOptIf, IfResult())
KQ_SCRIPT_OPTION_CLASS(CSCOptIfNot, !IfResult())
KQ_SCRIPT_OPTION_CLASS(CSCOptOnce, !chosen)
KQ_SCRIPT_OPTION_CLASS(CSCOptOnceIf, !chosen && IfResult())
KQ_SCRIPT_OPTION_CLASS(CSCOptOnceIfNot, !chosen && !IfResult())
KQ_SCRIPT_OPTION_CLASS(CSCOptFirst, !registered)
KQ_SCRIPT_COMMAND_CLASS(CSCOptMissionUnsolved, CSCOpt)

// A condition block: its body runs when the condition holds, else what follows its ELSE.
class CSCIf : public CampaignScriptCommand {
public:
    KILN_CLASS_NAME(CampaignScriptCommand)
    using CampaignScriptCommand::CampaignScriptCommand;
    void ScriptStructureProcess() override;
    // The variable of parameter 0 is not 0.
    virtual bool MeetsCondition() { return IfResult(); }
};

class CSCIfNot : public CSCIf {
public:
    KILN_CLASS_NAME(CSCIf)
    using CSCIf::CSCIf;
    bool MeetsCondition() override { return !IfResult(); }
};

// The conditions that read a variable's value, the interpreter's result, a draw of the
// game's generator or the game itself.
#define KQ_SCRIPT_CONDITION_CLASS(Name) \
    class Name : public CSCIf {         \
    public:                             \
        KILN_CLASS_NAME(CSCIf)          \
        using CSCIf::CSCIf;             \
        bool MeetsCondition() override; \
    };

KQ_SCRIPT_CONDITION_CLASS(CSCIfIs)
KQ_SCRIPT_CONDITION_CLASS(CSCIfMin)
KQ_SCRIPT_CONDITION_CLASS(CSCIfMax)
KQ_SCRIPT_CONDITION_CLASS(CSCIfProb)
KQ_SCRIPT_CONDITION_CLASS(CSCIfHasCredits)
KQ_SCRIPT_CONDITION_CLASS(CSCIfDebug)
KQ_SCRIPT_CONDITION_CLASS(CSCIfMissionWon)
KQ_SCRIPT_CONDITION_CLASS(CSCIfMissionLost)
KQ_SCRIPT_CONDITION_CLASS(CSCIfTutorialSeen)
KQ_SCRIPT_CONDITION_CLASS(CSCIfFromCampaign)
KQ_SCRIPT_CONDITION_CLASS(CSCIfFinalOrder)
KQ_SCRIPT_CONDITION_CLASS(CSCIfPositionOrder)
KQ_SCRIPT_CONDITION_CLASS(CSCIfAllResigned)
KQ_SCRIPT_CONDITION_CLASS(CSCIfMissionResultMin)
KQ_SCRIPT_CONDITION_CLASS(CSCIfMissionResultIs)

// A command class whose flow step is its own.
#define KQ_SCRIPT_FLOW_CLASS(Name, Base)        \
    class Name : public Base {                  \
    public:                                     \
        KILN_CLASS_NAME(Base)                   \
        using Base::Base;                       \
        void ScriptStructureProcess() override; \
    };

// Ends the true branch of its IF (or the body it stands in).
KQ_SCRIPT_FLOW_CLASS(CSCElse, CampaignScriptCommand)
// To the label of its top-level item.
KQ_SCRIPT_FLOW_CLASS(CSCGo, CampaignScriptCommand)
// As GO, coming back after itself on RETURN.
KQ_SCRIPT_FLOW_CLASS(CSCSub, CampaignScriptCommand)
// To the SCRIPT item of that name.
KQ_SCRIPT_FLOW_CLASS(CSCGoScript, CampaignScriptCommand)
KQ_SCRIPT_FLOW_CLASS(CSCSubScript, CampaignScriptCommand)
KQ_SCRIPT_FLOW_CLASS(CSCReturn, CampaignScriptCommand)
// Past the menu it stands in.
KQ_SCRIPT_FLOW_CLASS(CSCExitMenu, CampaignScriptCommand)
// Out of the MISSION block it stands in; then the mission ends, won or left.
class CSCFinishMission : public CampaignScriptCommand {
public:
    KILN_CLASS_NAME(CampaignScriptCommand)
    using CampaignScriptCommand::CampaignScriptCommand;
    void ScriptStructureProcess() override;
    void Command() override;
};

class CSCQuitMission : public CSCFinishMission {
public:
    KILN_CLASS_NAME(CSCFinishMission)
    using CSCFinishMission::CSCFinishMission;
    void Command() override;
};

// The variable commands: parameter 0 names the variable, parameter 1 the number.
// A command on the variable its first word names, found once in its interpreter.
class CSCVariable : public CSCNext {
public:
    KILN_CLASS_NAME(CSCNext)
    using CSCNext::CSCNext;

protected:
    // The variable's value is set to the one given, or what it gives from the old one; then
    // the variable counts as set.
    void Assign(int value);
    void Change(int (*change)(int old, int amount), int amount);

private:
    CampaignScript* foundIn = nullptr;
    int* value = nullptr;
    bool* set = nullptr;
};

#define KQ_SCRIPT_VARIABLE_CLASS(Name)  \
    class Name : public CSCVariable {   \
    public:                             \
        KILN_CLASS_NAME(CSCVariable)    \
        using CSCVariable::CSCVariable; \
        void Command() override;        \
    };

KQ_SCRIPT_VARIABLE_CLASS(CSCSet)
KQ_SCRIPT_VARIABLE_CLASS(CSCSetTo)
KQ_SCRIPT_VARIABLE_CLASS(CSCAdd)
KQ_SCRIPT_VARIABLE_CLASS(CSCReset)

// ACT_MISSION: enters a MISSION block and comes back after it.
class CSCActMission : public CampaignScriptCommand {
public:
    KILN_CLASS_NAME(CampaignScriptCommand)
    using CampaignScriptCommand::CampaignScriptCommand;
    void ScriptStructureProcess() override;

    // The item after the ACT_MISSION, where the mission's end goes on; none at start.
    CampaignScriptItem* rememberedItem = nullptr;
};

}  // namespace KQ

#endif
