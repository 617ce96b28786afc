// The modal window of a game service that needs its own sign-in screen: a sign-in button
// while the player is signed out, and buttons for the service's achievements, its
// leaderboard and signing out while signed in. It works on the adapter registered as
// GooglePlayServices, built in code from a setting the caller fills in.
#ifndef TEV_GOOGLE_PLAY_SCENE_H
#define TEV_GOOGLE_PLAY_SCENE_H

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/KilnString.h"

namespace TEV {

class GooglePlayScene : public Scene {
public:
    struct Setting {
        // The look of one text element.
        struct TextArea {
            float size[2] = {600.0f, 200.0f};
            Area::BgSetting background;
            Kiln::String text;
            Kiln::String font;
            // Passed in this order to the button's SetPadding.
            float padding[4] = {30.0f, 50.0f, 30.0f, 50.0f};
            int fontSize = 40;
            CIwColour colour{255, 255, 255, 255};
        };
        Area::BgSetting windowBackground;
        Area::BgSetting closeButtonBackground;
        float closeButtonSize[2] = {52.0f, 52.0f};
        TextArea title;
        TextArea signInButton;
        TextArea achievementsButton;
        TextArea leaderboardButton;
        TextArea signOutButton;
        Kiln::String leaderboardName;
        float windowX = 768.0f;
    };

    explicit GooglePlayScene(const Setting& setting);
    ~GooglePlayScene() override;
    KILN_CLASS_NAME(Scene)

    void loadResources() override;
    void releaseResources() override {}
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    // The closing animation; the scene goes when it has ended.
    void Close();
    void OnCloseAnimEnd();
    bool IsClosing() const { return closing; }
    // Whether the application's list holds a signed-in GooglePlayServices adapter.
    static bool IsSignedIn();

    Setting setting;
    Ptr<Area> overlay;
    Ptr<Area> window;
    Ptr<BMLabel> titleLabel;
    Ptr<UITextButton> signInTextButton;
    Ptr<UITextButton> signOutTextButton;
    Ptr<UITextButton> achievementsTextButton;
    Ptr<UITextButton> leaderboardTextButton;
    Ptr<Area> closeButton;

private:
    Ptr<UITextButton> MakeButton(const Setting::TextArea& look);
    bool closing = false;
};

}  // namespace TEV

#endif
