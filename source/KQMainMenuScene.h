// The main menu. So far: the background, the status bar, a welcome notice and the entries
// of the local games (a custom game, pass and play); the other entries come with their
// issues.
#ifndef KQ_MAIN_MENU_SCENE_H
#define KQ_MAIN_MENU_SCENE_H

#include "TEV/TEVScene.h"

namespace TEV {
class Area;
class Button;
class Component;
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
    enum ButtonId : int32_t { CustomGameId = 1, PassAndPlayId = 2 };
    // Opens the setup screen of that kind of game.
    void OnButtonTapped(int id) override;
    TEV::Button* GetEntry(ButtonId id) const;
    // Shows the active profile's and the account's state again (after the options or a
    // profile change).
    virtual void UpdateData();

private:
    void layOut();

    int screen;
    Ptr<TEV::Area> background;
    Ptr<TEV::StatusBar> bar;
    Ptr<TEV::Button> customGame;
    Ptr<TEV::Button> passAndPlay;
    // The welcome notice while this menu shows it; it goes with the menu.
    Ptr<TEV::Component> welcome;
};

}  // namespace KQ

#endif
