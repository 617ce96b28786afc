// The flow steps of the block and flow commands, and the effects of the variable, menu and
// mission commands.
#include "KQCampaignScriptFlowCommands.h"

#include "KQCampaignScript.h"
#include "KQCampaignScriptGameCommands.h"
#include "KQCampaignScriptHandler.h"
#include "KQCampaignScriptItem.h"
#include "KQDialog.h"
#include "KQGameSession.h"

namespace KQ {

namespace {

CampaignScript* interpreterOf(const CampaignScriptCommand& command)
{
    return command.item ? command.item->script : nullptr;
}

// GO and SUB: the label's body item of the top-level item.
void goToLabel(const CampaignScriptCommand& command, CampaignScript& script)
{
    CampaignScriptItem* const top = command.item->GetTop();
    int const index = command.GetParam(0).value;
    if (index < 0 || size_t(index) >= top->children.size()) {
        script.Refuse(command.item, index < 0 ? "the label is not in this item"
                                              : "the label stands at the end of the body, before no item");
        return;
    }
    script.SetCurrentItem(top->children[size_t(index)].Get());
}

// GO_SCRIPT and SUB_SCRIPT: the SCRIPT item of parameter 0, or null (refused).
Kiln::RefCountedPtr<CampaignScriptItem> scriptOf(const CampaignScriptCommand& command, CampaignScript& script)
{
    Kiln::RefCountedPtr<CampaignScriptItem> const target = script.GetItemFromStr(command.Text(0));
    if (!target)
        script.Refuse(command.item, "no SCRIPT item has that name");
    return target;
}

}  // namespace

void CSCNext::ScriptStructureProcess()
{
    if (CampaignScript* script = interpreterOf(*this))
        script->GoToNextItem();
}

void CSCSimple::Command()
{
    if (CampaignScript* script = interpreterOf(*this))
        if (CampaignScriptHandler* handler = script->GetHandler())
            handler->RunCommand(*this);
}

void CSCMission::Command()
{
    CampaignScript* const script = interpreterOf(*this);
    if (!script)
        return;
    CampaignScriptHandler* const handler = script->GetHandler();
    if (handler && !handler->IsMissionStarted())
        handler->SetMissionStarted(true);
    // The caller's name ACT_MISSION added has served the mission's start.
    if (paramCount > 1)
        --paramCount;
}

void CSCMenu::Command()
{
    if (CampaignScript* script = interpreterOf(*this))
        if (CampaignScriptHandler* handler = script->GetHandler())
            handler->GetDialog()->ClearMenu();
}

void CSCOpt::Command()
{
    CampaignScript* const script = interpreterOf(*this);
    if (!script)
        return;
    if (MeetsConditions()) {
        registered = true;
        if (CampaignScriptHandler* handler = script->GetHandler())
            handler->GetDialog()->RegisterMenuItem(item);
    }
    if (!item->next)
        script->ShowMenu(item);
}

void CSCIf::ScriptStructureProcess()
{
    CampaignScript* const script = interpreterOf(*this);
    if (!script)
        return;
    if (MeetsCondition()) {
        if (item->children.empty())
            script->Refuse(item, "the condition holds and its body is empty");
        else
            script->SetCurrentItem(item->children.front().Get());
        return;
    }
    if (item->elseStart)
        script->SetCurrentItem(item->elseStart.Get());
    else
        script->GoToNextItem();
}

void CSCElse::ScriptStructureProcess()
{
    if (CampaignScript* script = interpreterOf(*this))
        script->FinishBlock(item->parent);
}

void CSCGo::ScriptStructureProcess()
{
    if (CampaignScript* script = interpreterOf(*this))
        goToLabel(*this, *script);
}

void CSCSub::ScriptStructureProcess()
{
    if (CampaignScript* script = interpreterOf(*this))
        if (script->StackPush(item))
            goToLabel(*this, *script);
}

void CSCGoScript::ScriptStructureProcess()
{
    CampaignScript* const script = interpreterOf(*this);
    if (!script)
        return;
    if (Kiln::RefCountedPtr<CampaignScriptItem> const target = scriptOf(*this, *script)) {
        script->SetCurrentItem(target.Get());
        target->Reset();
    }
}

void CSCSubScript::ScriptStructureProcess()
{
    CampaignScript* const script = interpreterOf(*this);
    if (!script)
        return;
    Kiln::RefCountedPtr<CampaignScriptItem> const target = scriptOf(*this, *script);
    if (!target || !script->StackPush(item))
        return;
    script->SetCurrentItem(target.Get());
    target->Reset();
}

void CSCReturn::ScriptStructureProcess()
{
    CampaignScript* const script = interpreterOf(*this);
    if (!script)
        return;
    Kiln::RefCountedPtr<CampaignScriptItem> const caller = script->StackPop();
    script->SetCurrentItem(caller.Get());
    if (caller)
        script->GoToNextItem();
}

void CSCExitMenu::ScriptStructureProcess()
{
    CampaignScript* const script = interpreterOf(*this);
    if (!script)
        return;
    CampaignScriptItem* menu = item->parent;
    while (menu && menu->GetBlockKind() != BLOCK_MENU)
        menu = menu->parent;
    if (!menu) {
        script->Refuse(item, "EXIT_MENU outside any MENU");
        return;
    }
    script->SetCurrentItem(menu);
    script->GoToNextItem();
}

namespace {

void quitMission(CampaignScriptCommand& command)
{
    CampaignScript* const script = interpreterOf(command);
    if (!script)
        return;
    if (!GetZUDezeSession()) {
        script->Refuse(command.item, "a mission ends while no game session runs");
        return;
    }
    script->ProcessQuitMission();
}

}  // namespace

void CSCFinishMission::ScriptStructureProcess()
{
    quitMission(*this);
}

void CSCQuitMission::ScriptStructureProcess()
{
    quitMission(*this);
}

void CSCSet::Command()
{
    if (CampaignScript* script = interpreterOf(*this))
        script->SetVariable(Text(0), 1);
}

void CSCSetTo::Command()
{
    if (CampaignScript* script = interpreterOf(*this))
        script->SetVariable(Text(0), Int(1));
}

void CSCAdd::Command()
{
    if (CampaignScript* script = interpreterOf(*this))
        script->SetVariable(Text(0), script->GetVariable(Text(0)) + Int(1));
}

void CSCReset::Command()
{
    if (CampaignScript* script = interpreterOf(*this))
        script->SetVariable(Text(0), 0);
}

void CSCActMission::ScriptStructureProcess()
{
    CampaignScript* const script = interpreterOf(*this);
    if (!script)
        return;
    rememberedItem = item->next.Get();
    auto const found = script->GetMissions().find(Text(0));
    if (found == script->GetMissions().end()) {
        script->Refuse(item, "no MISSION item has that name");
        return;
    }
    CampaignScriptItem* const mission = found->second.Get();
    mission->next = rememberedItem;
    if (mission->command)
        mission->command->AddStringParam(item->GetTop()->GetName());
    script->SetCurrentItem(mission);
}

}  // namespace KQ
