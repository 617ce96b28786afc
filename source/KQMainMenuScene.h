// The main menu. So far: the background, the status bar and a welcome notice; the menu's
// buttons and the scenes they open come with their issues.
#ifndef KQ_MAIN_MENU_SCENE_H
#define KQ_MAIN_MENU_SCENE_H

#include "TEV/TEVScene.h"

namespace TEV {
class Area;
class StatusBar;
}  // namespace TEV

namespace KQ {

class MainMenuScene : public TEV::Scene {
public:
    MainMenuScene() : MainMenuScene(0) {}
    // screen: the menu page to open with (1 after the intro).
    explicit MainMenuScene(int screen);
    ~MainMenuScene() override;
    KILN_CLASS_NAME(TEV::Scene)

    void loadResources() override;
    // The background and the status bar follow the window's shape.
    void OnScreenSizeChanged(const Kiln::VirtualScreen& screen) override;
    int GetScreen() const { return screen; }

private:
    void layOut();

    int screen;
    Ptr<TEV::Area> background;
    Ptr<TEV::StatusBar> bar;
};

}  // namespace KQ

#endif
