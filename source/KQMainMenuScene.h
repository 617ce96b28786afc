// The main menu. So far: the background, the status bar, a welcome notice, the entries of
// the local games (a custom game, pass and play), the active profile's avatar and name, the
// music switch, the hint line and the unread-news counter; the cockpit's side views and the
// other entries come with their issues.
#ifndef KQ_MAIN_MENU_SCENE_H
#define KQ_MAIN_MENU_SCENE_H

#include "TEV/TEVScene.h"

#include "Kiln/KilnString.h"
#include "Kiln/KilnUtils.h"

#include "IwColour.h"

#include <cstdint>
#include <vector>

namespace TEV {
class Area;
class BMLabel;
class Button;
class Component;
class StatusBar;
class StringManager;
}  // namespace TEV

namespace KQ {

class Avatar;
class UpdateProfileScene;

class MainMenuScene : public TEV::Scene {
public:
    // The view the menu shows: the profile's panel, the menu proper, the extras.
    enum Screen : int32_t { SCREEN_LEFT = 0, SCREEN_CENTER = 1, SCREEN_RIGHT = 2 };

    MainMenuScene() : MainMenuScene(SCREEN_CENTER) {}
    // screen: the view to open with (the centre after the intro, the extras after the
    // credits).
    explicit MainMenuScene(int screen);
    ~MainMenuScene() override;
    KILN_CLASS_NAME(TEV::Scene)

    void loadResources() override;
    // The unread-news counter and the avatar's online mark follow the game.
    bool update(float ms) override;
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

    // A name of 14 or more characters (UTF-8) is shown as its first 13 and "...".
    static Kiln::String CutName(const Kiln::String& name);
    // The name shown while no profile is active.
    static const char* const kPlaceholderName;
    static const char* const kDefaultAvatar;

    bool IsLoaded() const { return loaded; }
    Avatar* GetAvatar() const { return avatar.Get(); }
    TEV::BMLabel* GetProfileNameLabel() const { return profileNameLabel.Get(); }
    TEV::Area* GetMusicSwitch() const { return musicSwitch.Get(); }
    TEV::BMLabel* GetHintLabel() const { return hintLabel.Get(); }
    TEV::Area* GetNewsBadge() const { return newsBadge.Get(); }
    TEV::BMLabel* GetNewsBadgeLabel() const { return newsBadgeLabel.Get(); }
    UpdateProfileScene* GetProfileScene() const { return profileScene.Get(); }
    const std::vector<Kiln::String>& GetCockpitHints() const { return cockpitHints; }

private:
    void layOut();
    // What the header shows of the active profile, or the placeholders without one.
    struct Shown {
        Kiln::String name;
        Kiln::String avatarFile;
        Kiln::String account;
        Kiln::Color colour;
    };
    Shown shownProfile();
    void showMusicState();
    void openNewsLink();
    // The counter of unread news, with the number; animated it pops up.
    void ShowUnreadNewsCounter(int count, bool animated);
    void HideUnreadNewsCounter();

    int screen;
    bool loaded = false;
    CIwColour sideTextColour{255, 255, 255, 255};
    Ptr<TEV::StringManager> gameStrings;
    std::vector<Kiln::String> cockpitHints;
    Ptr<UpdateProfileScene> profileScene;
    Ptr<TEV::Area> avatarHolder;
    Ptr<Avatar> avatar;
    Ptr<TEV::BMLabel> profileNameLabel;
    Ptr<TEV::Area> musicSwitch;
    Ptr<TEV::BMLabel> hintLabel;
    Ptr<TEV::Area> newsBadge;
    Ptr<TEV::BMLabel> newsBadgeLabel;
    Ptr<TEV::Area> background;
    Ptr<TEV::StatusBar> bar;
    Ptr<TEV::Button> customGame;
    Ptr<TEV::Button> passAndPlay;
    // The welcome notice while this menu shows it; it goes with the menu.
    Ptr<TEV::Component> welcome;
};

}  // namespace KQ

#endif
