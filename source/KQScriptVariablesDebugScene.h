// A developer overlay over the current scene: every variable of the campaign script
// interpreter with its value, in byte order of the names; picking one and tapping load flips
// it between 0 and 1 (and marks it set). While it shows, the scene underneath is stopped;
// closing takes the overlay off the scene stack and lets that scene play again.
#ifndef KQ_SCRIPT_VARIABLES_DEBUG_SCENE_H
#define KQ_SCRIPT_VARIABLES_DEBUG_SCENE_H

#include "TEV/TEVScene.h"

#include "Kiln/KilnString.h"

namespace TEV {
class Area;
class BMLabel;
class Button;
class TextScrollArea;
}  // namespace TEV

namespace KQ {

class CampaignScript;

class ScriptVariablesDebugScene : public TEV::Scene {
public:
    enum ButtonId { BUTTON_CLOSE = 0 };

    ScriptVariablesDebugScene();
    ~ScriptVariablesDebugScene() override;
    KILN_CLASS_NAME(TEV::Scene)

    // Builds the window, hidden.
    void loadResources() override;
    void releaseResources() override {}
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    void OnButtonTapped(int id) override;
    // The variable named before the entry's first ":" flips (0 becomes 1, anything else 0)
    // and counts as set; the list is shown again.
    virtual void OnLoad(const Kiln::String& entry);

    // Lists the variables and stops the current scene.
    void Show();
    // Lets the current scene play again.
    void Hide();

    TEV::TextScrollArea* GetList() const { return list.Get(); }
    TEV::Area* GetLoadButton() const { return loadButton.Get(); }
    const Kiln::String& GetSelectedEntry() const { return selectedEntry; }

private:
    static CampaignScript* interpreter();
    void fillList();
    void setViewsVisible(bool visible);

    Ptr<TEV::Button> closeButton;
    Ptr<TEV::Area> window;
    Ptr<TEV::BMLabel> title;
    Ptr<TEV::TextScrollArea> list;
    Ptr<TEV::Area> loadButton;
    Kiln::String selectedEntry;
};

}  // namespace KQ

#endif
