// The language picker over the main menu: a dimmed screen with a window that lists the
// languages the game offers now, each with its flag and name, a confirm button and a close
// button. Confirming another language applies it and rebuilds the menu in it; the close
// button, a tap beside the window or the back key close the picker. Its owner makes it
// once, adds it to the scene stack and then only shows and hides it.
#ifndef KQ_PICK_LANGUAGE_SCENE_H
#define KQ_PICK_LANGUAGE_SCENE_H

#include "TEV/TEVScene.h"

#include "Kiln/KilnString.h"

#include <vector>

namespace TEV {
class Area;
class BMLabel;
class ScrollArea;
class StringManager;
}  // namespace TEV

namespace KQ {

class PickLanguageScene : public TEV::Scene {
public:
    PickLanguageScene();
    ~PickLanguageScene() override;
    KILN_CLASS_NAME(TEV::Scene)

    // Builds the window, hidden.
    void loadResources() override;
    void releaseResources() override;
    // Opens (on the current language) or closes the picker with its 0.2 s animation.
    void SetSceneActive(bool on);
    bool IsActive() const { return active; }
    // List taps and drags, confirm, close; always taken.
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    // Taken only while the picker is open: then it closes.
    bool OnBackButtonTapped() override;

    // The languages the picker lists: the configuration's, less the hidden ones and those
    // not available yet, in the order of their codes (longer codes first, then by bytes).
    static std::vector<Kiln::String> ListedCodes();

    // The codes of the list's items, top down.
    const std::vector<Kiln::String>& GetCodes() const { return codes; }
    TEV::Area* GetDarkLayer() const { return darkLayer.Get(); }
    TEV::Area* GetWindow() const { return window.Get(); }
    TEV::Area* GetConfirmButton() const { return confirmButton.Get(); }
    TEV::BMLabel* GetConfirmLabel() const { return confirmLabel.Get(); }
    TEV::BMLabel* GetTitle() const { return title.Get(); }
    TEV::Area* GetCloseButton() const { return closeButton.Get(); }
    TEV::ScrollArea* GetList() const { return list.Get(); }
    // The code of the selected item; empty when none is.
    Kiln::String GetSelectedCode() const;

private:
    // Sets the language of the selected item when it is another one; then closes.
    void confirm();
    // The current language's item, or none when it is not listed.
    void selectCurrent();

    bool active = false;
    Ptr<TEV::StringManager> strings;
    Ptr<TEV::Area> darkLayer;
    Ptr<TEV::Area> window;
    Ptr<TEV::Area> confirmButton;
    Ptr<TEV::BMLabel> confirmLabel;
    Ptr<TEV::BMLabel> title;
    Ptr<TEV::Area> closeButton;
    Ptr<TEV::ScrollArea> list;
    std::vector<Kiln::String> codes;
};

}  // namespace KQ

#endif
