// The flow steps of the block and flow commands, and the effects of the variable, menu and
// mission commands.
#include "KQCampaignScriptFlowCommands.h"

#include "KQCampaignScene.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptGameCommands.h"
#include "KQCampaignScriptHandler.h"
#include "KQCampaignScriptItem.h"
#include "KQCampaignStructure.h"
#include "KQDialog.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQScriptMissionDecisions.h"
#include "KQShip.h"

#include "Kiln/KilnRandom.h"

namespace KQ {

namespace {

// A result other than null also proves that the command has an item, which is why the flow steps
// below use item freely once this has been tested.
CampaignScript* interpreterOf(const CampaignScriptCommand& command)
{
    return command.item ? command.item->script : nullptr;
}

// GO and SUB: the label's body item of the top-level item.
void goToLabel(const CampaignScriptCommand& command, CampaignScript& script)
{
    // Parameter 0 holds the label as an index into the children of the top-level item, so a jump
    // from inside nested blocks lands in the outermost body.
    CampaignScriptItem* const top = command.item->GetTop();
    int const index = command.GetParam(0).value;
    // With five children, 0 to 4 are places to go; 5 is a label behind the last item and is
    // refused. The sign is tested first, so the cast to size_t never sees a negative index.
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
    // The counted pointer keeps the found item alive while the caller moves the interpreter to it.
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
    // The effect is chosen by the handler's RunCommand from the command's keyword; an interpreter
    // without a handler walks past the command with no effect.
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
    if (handler) {
        // The first entry passes an empty caller even if ACT_MISSION added a name. The started
        // flag is raised after the start, and from then on the handler journals decisions.
        if (!handler->IsMissionStarted()) {
            handler->StartMission(Text(0), Kiln::String());
            handler->SetMissionStarted(true);
        } else {
            // Entered again, as when a saved mission resumes: the caller ACT_MISSION named.
            handler->StartMission(Text(0), Text(1));
        }
    }
    // The caller's name ACT_MISSION added has served the mission's start.
    if (paramCount > 1) {
        // With a count of 2 it drops to 1 and params[1] is cleared. The parameter goes even when
        // there is no handler, so that the next ACT_MISSION finds the command as the script wrote
        // it.
        --paramCount;
        params[paramCount] = Param();
    }
}

void CSCMenu::Command()
{
    // GetDialog makes a dialogue if none is there, so a MENU also works without a ShowDlgScene
    // before it.
    if (CampaignScript* script = interpreterOf(*this))
        if (CampaignScriptHandler* handler = script->GetHandler())
            handler->GetDialog()->ClearMenu();
}

void CSCOpt::Command()
{
    CampaignScript* const script = interpreterOf(*this);
    if (!script)
        return;
    // The conditions are read before registered is raised: CSCOptFirst holds only while it is
    // false and would never be offered the other way round.
    if (MeetsConditions()) {
        registered = true;
        if (CampaignScriptHandler* handler = script->GetHandler())
            handler->GetDialog()->RegisterMenuItem(item);
    }
    // The last option shows the menu whether or not its own condition held; otherwise a menu
    // ending in a hidden option would never appear.
    if (!item->next)
        script->ShowMenu(item);
}

void CSCIf::ScriptStructureProcess()
{
    CampaignScript* const script = interpreterOf(*this);
    if (!script)
        return;
    // The condition is evaluated once per step and must stay so: CSCIfProb draws a random number
    // and may write to the journal on every call.
    if (MeetsCondition()) {
        if (item->children.empty())
            script->Refuse(item, "the condition holds and its body is empty");
        else
            script->SetCurrentItem(item->children.front().Get());
        return;
    }
    // The item after ELSE is entered directly, so the false case does not pass through the ELSE
    // command, whose step would leave the block.
    if (item->elseStart)
        script->SetCurrentItem(item->elseStart.Get());
    else
        script->GoToNextItem();
}

namespace {

// The variable's value as it stands; a name without one gets one, 0 and not set.
int valueOf(const CampaignScriptCommand& command)
{
    CampaignScript* const script = interpreterOf(command);
    return script ? script->FindOrCreateVariable(command.Text(0)).value : 0;
}

int missionResult(const CampaignScriptCommand& command)
{
    // This is the same interpreter value that the dialogue text shows for [missionResult]; without
    // an interpreter it counts as 0.
    CampaignScript* const script = interpreterOf(command);
    return script ? script->specConditionValue : 0;
}

// The session's player of that index, or null.
Player* sessionPlayer(const CampaignScriptCommand& command, int index)
{
    CampaignScript* const script = interpreterOf(command);
    CampaignScriptHandler* const handler = script ? script->GetHandler() : nullptr;
    // The handler's session can be that of a mission just finished, so the order conditions still
    // find their players after the end. Without a handler only the running session counts.
    GameSession* const session = handler ? handler->GetGameSession() : GetZUDezeSession();
    if (!session || index < 0 || index >= session->GetPlayersCount())
        return nullptr;
    return dynamic_cast<Player*>(session->GetPlayer(index).Get());
}

}  // namespace

bool CSCIfIs::MeetsCondition()
{
    return valueOf(*this) == Int(1);
}

bool CSCIfMin::MeetsCondition()
{
    // The bound itself is included here and in CSCIfMax: with 3 in the script, a value of 3 meets
    // both.
    return valueOf(*this) >= Int(1);
}

bool CSCIfMax::MeetsCondition()
{
    return valueOf(*this) <= Int(1);
}

bool CSCIfMissionResultMin::MeetsCondition()
{
    // There is no variable name in the mission result conditions, so the number is parameter 0 and
    // not 1.
    return missionResult(*this) >= Int(0);
}

bool CSCIfMissionResultIs::MeetsCondition()
{
    return missionResult(*this) == Int(0);
}

bool CSCIfProb::MeetsCondition()
{
    CampaignScript* const script = interpreterOf(*this);
    Game* const game = GetZUDeze();
    // The draw is made on every test, also while a saved mission replays, so that the
    // generator stands where it stood live.
    int const r = game ? int(game->GetRandom().GetRand() * 100.0f) : 0;
    // A draw of 0.5 gives r = 50: a parameter of 50 fails, since 50 > 50 is false, and 51 holds.
    // Without a game r is 0, so any parameter above 0 holds.
    bool const held = Int(0) > r;
    CampaignScriptHandler* const handler = script ? script->GetHandler() : nullptr;
    if (script && script->loadingFlag) {
        Ptr<ScriptMissionDecisions> const journal = handler ? handler->GetScriptDecisions() : nullptr;
        if (!journal)
            return held;
        // The journaled answer replaces the fresh draw, so the script takes the branch it took
        // when it was played.
        if (journal->replaying || journal->undoing)
            return journal->GetIfProbDecision();
        // The replay has caught up with the saved game: this chance was never drawn before the
        // save, so it counts as drawn now and is journaled, as a menu's answer is.
        script->loadingFlag = false;
    }
    // Outside a mission nothing is noted; the handler also drops the decision while no mission
    // counts as started.
    if (handler && game && game->missionHandler)
        handler->AddIfProbDecision(held);
    return held;
}

bool CSCIfHasCredits::MeetsCondition()
{
    Game* const game = GetZUDeze();
    // Without a campaign the credits count as 0, so a parameter of 0 still holds.
    int const credits = game && game->campaignStructure ? game->campaignStructure->credits : 0;
    return credits >= Int(0);
}

bool CSCIfDebug::MeetsCondition()
{
    Game* const game = GetZUDeze();
    // The debug mode the credits' hidden code switches, not the developer console.
    return game && game->debugMode;
}

bool CSCIfMissionWon::MeetsCondition()
{
    Game* const game = GetZUDeze();
    return !game || game->missionWon;
}

bool CSCIfMissionLost::MeetsCondition()
{
    Game* const game = GetZUDeze();
    // The exact opposite of CSCIfMissionWon, also without a game: won then holds and lost does
    // not.
    return game && !game->missionWon;
}

bool CSCIfTutorialSeen::MeetsCondition()
{
    Game* const game = GetZUDeze();
    return game && game->IsTutorialSeen();
}

bool CSCIfFromCampaign::MeetsCondition()
{
    Game* const game = GetZUDeze();
    if (!game)
        return false;
    if (Ptr<Kiln::BaseScene> const scene = game->getCurrentScene())
        if (scene->Is(CampaignScene::CLASS_NAME))
            return true;
    // Away from the map scene the mission's mode decides; it is the same mode in which the
    // handler's FinishMission moves the player on the map.
    return game->missionHandler && game->missionHandler->missionMode == 1;
}

bool CSCIfFinalOrder::MeetsCondition()
{
    // Parameter 0 is the player's index and parameter 1 the order asked for; an index that names
    // no player makes the condition fail.
    Player const* const player = sessionPlayer(*this, Int(0));
    return player && player->scoreOrder == Int(1);
}

bool CSCIfPositionOrder::MeetsCondition()
{
    Player const* const player = sessionPlayer(*this, Int(0));
    return player && player->GetLastScore().position == Int(1);
}

bool CSCIfAllResigned::MeetsCondition()
{
    CampaignScript* const script = interpreterOf(*this);
    CampaignScriptHandler* const handler = script ? script->GetHandler() : nullptr;
    GameSession* const session = handler ? handler->GetGameSession() : GetZUDezeSession();
    if (!session)
        return false;
    // One seat without a ship, or whose ship has not resigned, is enough to fail. A session with
    // no players runs no turn and holds.
    for (int i = 0; i < session->GetPlayersCount(); ++i) {
        auto const* player = dynamic_cast<Player*>(session->GetPlayer(i).Get());
        if (!player || !player->ship || !player->ship->resigned)
            return false;
    }
    return true;
}

void CSCElse::ScriptStructureProcess()
{
    // Reached when the true branch has run as far as ELSE; finishing the parent block skips the
    // false branch.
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
    // The SUB item itself is pushed, and before the jump, because RETURN goes on from the item it
    // pops. If the push fails, the jump is left out too.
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
    // The name is looked up before the push, so an unknown script leaves no entry on the stack
    // that a later RETURN would take for its caller.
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
    // The caller must be current before the step to the next item, and stopping on it would make
    // the call again. With an empty stack the current item becomes null.
    script->SetCurrentItem(caller.Get());
    if (caller)
        script->GoToNextItem();
}

void CSCExitMenu::ScriptStructureProcess()
{
    CampaignScript* const script = interpreterOf(*this);
    if (!script)
        return;
    // Climbs through any IF blocks in between, so the nearest enclosing MENU is the one left.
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
    // Only a running session counts here, not the finished one the handler may still hold.
    // CSCQuitMission inherits this step and differs in its effect alone.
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

void CSCFinishMission::Command()
{
    if (CampaignScript* script = interpreterOf(*this))
        if (CampaignScriptHandler* handler = script->GetHandler())
            handler->FinishMission();
}

void CSCQuitMission::Command()
{
    if (CampaignScript* script = interpreterOf(*this))
        if (CampaignScriptHandler* handler = script->GetHandler())
            handler->QuitMission();
}

void CSCVariable::Change(int (*change)(int old, int amount), int amount)
{
    CampaignScript* const script = interpreterOf(*this);
    if (!script)
        return;
    // An interpreter never erases a variable: the one found stays where it is.
    if (script != foundIn) {
        // The name is looked up on the first run and again only if the command meets another
        // interpreter; later runs write through the stored pointers.
        CampaignScript::SVariable& variable = script->FindOrCreateVariable(Text(0));
        foundIn = script;
        value = &variable.value;
        set = &variable.set;
    }
    *value = change(*value, amount);
    *set = true;
}

void CSCVariable::Assign(int to)
{
    // The old value is ignored, so assignments share the lookup and the set mark with the
    // arithmetic commands.
    Change([](int, int amount) { return amount; }, to);
}

void CSCSet::Command()
{
    Assign(1);
}

void CSCSetTo::Command()
{
    Assign(Int(1));
}

void CSCAdd::Command()
{
    Change([](int old, int amount) { return old + amount; }, Int(1));
}

void CSCReset::Command()
{
    // The variable becomes 0 but still counts as set, unlike one that a condition has merely
    // created.
    Assign(0);
}

void CSCActMission::ScriptStructureProcess()
{
    CampaignScript* const script = interpreterOf(*this);
    if (!script)
        return;
    // Null when ACT_MISSION is the last item of its body.
    rememberedItem = item->next.Get();
    auto const found = script->GetMissions().find(Text(0));
    if (found == script->GetMissions().end()) {
        script->Refuse(item, "no MISSION item has that name");
        return;
    }
    CampaignScriptItem* const mission = found->second.Get();
    // The mission block is linked in front of the item after ACT_MISSION, so stepping past the
    // block comes back to the calling script. The link is replaced at each call, since several
    // scripts may enter the same mission.
    mission->next = rememberedItem;
    // The name of the calling top-level item becomes the mission command's extra parameter;
    // CSCMission::Command passes it on when the mission is entered again, and then removes it.
    if (mission->command)
        mission->command->AddStringParam(item->GetTop()->GetName());
    script->SetCurrentItem(mission);
}

}  // namespace KQ
