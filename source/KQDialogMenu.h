// The dialogue's answer menu: a column of answer buttons in a border, in the band at the
// bottom of the screen that the character windows keep free. Buttons shrink when the
// answers would not fit the band.
#ifndef KQ_DIALOG_MENU_H
#define KQ_DIALOG_MENU_H

#include "TEV/TEVComponent.h"

#include "Kiln/KilnString.h"

#include <vector>

namespace TEV {
class Area;
}

namespace KQ {

class CampaignScriptItem;
class DialogButton;
struct SMenuItem;

class DialogMenu : public TEV::Component {
public:
    static constexpr const char* kBorderImage = "campaign/borders.png";
    // Between two buttons, and under the last one.
    static constexpr int kGap = 5;

    // Centred across the screen and hidden, with no buttons.
    DialogMenu();
    // Built and shown at once.
    explicit DialogMenu(const std::vector<SMenuItem>& items);
    ~DialogMenu() override;
    KILN_CLASS_NAME(TEV::Component)

    // The height of each of count buttons in a band of that height whose buttons would be
    // `preferred` high: they shrink to share the band when they would not fit.
    static int ButtonHeight(int band, int preferred, int count);

    // Buttons for the items in order, the border round them, then the show animation.
    void CreateMenu(const std::vector<SMenuItem>& items);
    void ClearButtons();
    // Fades and grows in; busy while it runs.
    void Show();
    void AnimationFinished() { busy = false; }
    bool IsBusy() const { return busy; }

    // No range check: the index must be a button's.
    Ptr<CampaignScriptItem> GetButtonScriptItem(int index) const;
    Kiln::String GetButtonText(int index) const;
    int GetButtonCount() const { return int(buttons.size()); }
    DialogButton* GetButton(int index) const;
    TEV::Area* GetBorder() const { return border; }

private:
    std::vector<Ptr<DialogButton>> buttons;
    // Kept alive by the menu's children.
    TEV::Area* border = nullptr;
    bool busy = false;
};

}  // namespace KQ

#endif
