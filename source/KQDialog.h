// The conversation controller the campaign script talks through. So far it holds the answer
// menu a script builds: the options registered since the menu's start, whether the menu is
// shown (the script waits for the answer while it is), and the player's pick, which is
// journaled before the option's body runs.
#ifndef KQ_DIALOG_H
#define KQ_DIALOG_H

#include "Kiln/KilnRefCount.h"

#include <vector>

namespace KQ {

class CampaignScriptItem;

class Dialog : public Kiln::RefCount {
public:
    // The options of the menu shown before are forgotten.
    void ClearMenu();
    void RegisterMenuItem(CampaignScriptItem* option);
    // Shows the registered options (none is a menu too); the script waits for an answer.
    void SetMenu() { menuShown = true; }
    void HideMenu() { menuShown = false; }
    bool IsMenuShown() const { return menuShown; }
    // The script goes on unless the menu waits for an answer.
    bool IsScriptAbleToProcces() const { return !menuShown; }
    // The dialogue ends: no menu and no options.
    void Clear();
    // The registered option of that answer index, or null outside the list.
    Kiln::RefCountedPtr<CampaignScriptItem> GetScriptItem(int index) const;
    const std::vector<Kiln::RefCountedPtr<CampaignScriptItem>>& GetMenuItems() const { return menuItems; }
    // The player's answer: journaled, then the option's body runs. False for an index the
    // shown menu does not hold (nothing changes then).
    bool ChooseOption(int index);

private:
    std::vector<Kiln::RefCountedPtr<CampaignScriptItem>> menuItems;
    bool menuShown = false;
};

}  // namespace KQ

#endif
