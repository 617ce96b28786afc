// The conversation controller the campaign script talks through: the cast read from
// "campaign/characters.yaml", one window per character on stage, who spoke last, an optional
// help picture, and the answer menu a script builds (the options registered since the
// menu's start, and the player's pick, which is journaled before the option's body runs).
// While a line waits for its tap, a picture for its tap, the menu for its answer or any
// window still fades or types, the script waits.
#ifndef KQ_DIALOG_H
#define KQ_DIALOG_H

#include "KQDialogCharWindow.h"

#include "TEV/TEVComponent.h"

#include "Kiln/KilnString.h"

#include <map>
#include <vector>

namespace TEV {
class Area;
}

namespace KQ {

class CampaignScriptItem;
class DialogMenu;

// One answer of the menu being built.
struct SMenuItem {
    Kiln::RefCountedPtr<CampaignScriptItem> item;
    // Already in the player's language.
    Kiln::String caption;
};

class Dialog : public TEV::Component {
public:
    static constexpr const char* kCharactersFile = "campaign/characters.yaml";
    // The key of the many-voiced character.
    static constexpr const char* kCrowd = "crowd";

    // Full screen, with the cast loaded; takes taps.
    Dialog();
    ~Dialog() override;
    KILN_CLASS_NAME(TEV::Component)

    void Init();
    // The cast anew from the characters file; a later entry of a name replaces an earlier
    // one, a missing or unreadable file leaves no one.
    void LoadCharList();
    // Back to the start: no one on stage, no speaker, no menu, no picture; the cast stays.
    void Clear();

    // ---- What scripts do (texts come in the player's language) ----
    // The character's line: the others' bubbles go when it is not empty.
    void SayChar(const Kiln::String& key, const Kiln::String& text);
    // A line of the one who spoke last.
    void Say(const Kiln::String& text);
    // A question: the script goes on to the answers once it is typed.
    void QuestionChar(const Kiln::String& key, const Kiln::String& text);
    void Question(const Kiln::String& text);
    // Puts the character on stage at "left", "right", "righttop" or "center".
    void ShowChar(const Kiln::String& key, const Kiln::String& position);
    void ActiveChar(const Kiln::String& key);
    // Off stage; the window stays for a later ShowChar.
    void HideChar(const Kiln::String& key);
    void ChangeCharImage(const Kiln::String& key, const Kiln::String& image);
    // Every bubble but that character's goes ("" for all).
    void HideTextWindows(const Kiln::String& key);
    // A picture at (x, y) percent of the screen, width percent of its width, until a tap.
    void ShowHelpImage(int x, int y, int width, const Kiln::String& image);

    // ---- The answer menu ----
    // The options of the menu shown before are forgotten.
    void ClearMenu();
    void RegisterMenuItem(CampaignScriptItem* option);
    // Shows the registered options as answer buttons (none is a menu too); the script waits
    // for an answer.
    void SetMenu();
    void HideMenu() { menuShown = false; }
    // Waiting for an answer.
    bool IsMenuShown() const { return menuShown; }
    // The answer buttons, also while they fade out after the answer; null when none.
    DialogMenu* GetMenu() const { return menu.Get(); }
    // The fade-out after an answer ended: the menu goes at the next update.
    void MenuHideAnimationFinished();
    // Takes away a menu that has faded out.
    bool Update(float ms) override;
    // The item of that option; an index outside the list gives the first (null when none).
    Kiln::RefCountedPtr<CampaignScriptItem> GetScriptItem(int index) const;
    int GetActMenuItemsNumber() const { return int(menuItems.size()); }
    const std::vector<SMenuItem>& GetMenuItems() const { return menuItems; }
    // The player's answer: the asking window lets go of its question, the answer is
    // journaled, then the option's body runs. False for an index the shown menu does not
    // hold (nothing changes then). The buttons fade out; the script waits until they have.
    bool ChooseOption(int index);
    void OnButtonTapped(int index) { ChooseOption(index); }

    // Whether the script may run its next command.
    bool IsScriptAbleToProcces() const;

    // ---- Input ----
    // A tap anywhere: finishes a typing line, or lets a finished line or a picture go.
    bool onTap(float x, float y);
    void OnKeyContinue() { onTap(0.0f, 0.0f); }

    // ---- State, for the scene that shows it ----
    bool IsBusy() const { return busy; }
    bool IsCrowd() const { return crowd; }
    const Kiln::String& GetCurrentSpeaker() const { return currentSpeaker; }
    DialogCharWindow* GetCharWindow(const Kiln::String& key) const;
    const std::map<Kiln::String, DialogCharDef>& GetCharDefs() const { return charDefs; }
    TEV::Area* GetHelpImage() const { return helpImage.Get(); }

private:
    // The definition of a key, made empty when the file lacks it.
    const DialogCharDef& charDef(const Kiln::String& key);
    DialogCharWindow* makeWindow(const Kiln::String& key, const Kiln::String& position);
    bool anyWindowAnimating() const;

    std::vector<SMenuItem> menuItems;
    Ptr<DialogMenu> menu;
    bool removeMenu = false;
    Ptr<TEV::Area> helpImage;
    bool busy = false;
    bool menuShown = false;
    Kiln::String currentSpeaker;
    std::map<Kiln::String, Ptr<DialogCharWindow>> charWindows;
    std::map<Kiln::String, DialogCharDef> charDefs;
    bool crowd = false;
};

}  // namespace KQ

#endif
