#include "KQDialog.h"

#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQCampaignScriptItem.h"
#include "KQScriptMissionDecisions.h"

#include "IwDebug.h"

namespace KQ {

void Dialog::ClearMenu()
{
    menuItems.clear();
}

void Dialog::Clear()
{
    menuItems.clear();
    menuShown = false;
}

void Dialog::RegisterMenuItem(CampaignScriptItem* option)
{
    if (option)
        menuItems.push_back(option);
}

Kiln::RefCountedPtr<CampaignScriptItem> Dialog::GetScriptItem(int index) const
{
    if (index < 0 || size_t(index) >= menuItems.size())
        return nullptr;
    return menuItems[size_t(index)];
}

bool Dialog::ChooseOption(int index)
{
    Kiln::RefCountedPtr<CampaignScriptItem> const option = menuShown ? GetScriptItem(index) : nullptr;
    if (!option || !option->script) {
        S3E_TRACE("CAMPAIGN", "Dialogue: answer %d is not one of the %d shown; nothing chosen", index,
                  menuShown ? int(menuItems.size()) : 0);
        return false;
    }
    // Held: the option's run may end the dialogue, which lets the handler drop this one.
    Ptr<Dialog> const keep(this);
    menuShown = false;
    // Journaled before the branch runs, so a save taken inside the branch replays it.
    if (CampaignScriptHandler* handler = option->script->GetHandler())
        handler->AddScriptDesicion(ScriptMissionDecision(ScriptMissionDecision::KIND_DIALOG_OPTION, index));
    option->script->StartOption(option.Get());
    return true;
}

}  // namespace KQ
