// A developer screen for trying campaign content directly: the missions and the scripts the
// campaign interpreter has loaded, side by side, one selection in each list, and a load
// button under each list that starts the selected mission or runs the selected script. Only
// the game's debug mode offers it (it runs any loaded script); the back key returns to the
// main menu.
#ifndef KQ_SCRIPT_LIST_SCENE_H
#define KQ_SCRIPT_LIST_SCENE_H

#include "TEV/TEVScene.h"

#include "Kiln/KilnString.h"

#include <vector>

namespace TEV {
class Area;
class BMLabel;
class TextScrollArea;
}  // namespace TEV

namespace KQ {

class ScriptListScene : public TEV::Scene {
public:
    ScriptListScene();
    ~ScriptListScene() override;

    // The scene's own loading; then the game's scripts (once per run) and the phone layout.
    void loadResources() override;
    // The components stay until the scene goes.
    void releaseResources() override {}
    // Load buttons, list taps and drags; always taken.
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    // Back to the main menu.
    bool OnBackButtonTapped() override;

    void ScriptListMobileLayout();
    void ScriptListDesktopLayout();

    TEV::Area* GetScriptsLoadButton() const { return scriptsLoadButton.Get(); }
    TEV::Area* GetMissionsLoadButton() const { return missionsLoadButton.Get(); }
    TEV::TextScrollArea* GetScriptsList() const { return scriptsList.Get(); }
    TEV::TextScrollArea* GetMissionsList() const { return missionsList.Get(); }
    TEV::BMLabel* GetScriptsTitle() const { return scriptsTitle.Get(); }
    TEV::BMLabel* GetMissionsTitle() const { return missionsTitle.Get(); }
    const Kiln::String& GetSelectedScript() const { return selectedScript; }
    const Kiln::String& GetSelectedMission() const { return selectedMission; }

private:
    // The interpreter's mission names (in their map's order) and top-level script names (in
    // load order).
    static std::vector<Kiln::String> missionNames();
    static std::vector<Kiln::String> scriptNames();
    // A list of the names with the lists' common look.
    static Ptr<TEV::TextScrollArea> makeList(const std::vector<Kiln::String>& names, float width, float height);
    static Ptr<TEV::BMLabel> makeTitle(const char* text, float width, float height);
    static Ptr<TEV::Area> makePanel(float width, float height);
    static Ptr<TEV::Area> makeLoadButton(float width, float height);
    // Selects the entry under the tap; its text, or empty for none.
    static Kiln::String selectTapped(TEV::TextScrollArea& list, const Kiln::GestureEvent* event);
    // The root's picture, then the panels with their parts.
    void clearLayout(const char* background);
    void dragList(TEV::TextScrollArea& list, const Kiln::GestureEvent* event);

    Ptr<TEV::Area> scriptsLoadButton;
    Ptr<TEV::Area> missionsLoadButton;
    Ptr<TEV::TextScrollArea> scriptsList;
    Ptr<TEV::TextScrollArea> missionsList;
    Ptr<TEV::Area> scriptsPanel;
    Ptr<TEV::Area> missionsPanel;
    Ptr<TEV::BMLabel> scriptsTitle;
    Ptr<TEV::BMLabel> missionsTitle;
    Kiln::String selectedScript;
    Kiln::String selectedMission;
};

}  // namespace KQ

#endif
