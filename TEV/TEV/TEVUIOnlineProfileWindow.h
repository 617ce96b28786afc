// The card with an online user's profile: the user's avatar and name, the profile's details
// as the server sends them, and the friend, ignore and details buttons. The details come with
// the online profile data, which is not here yet: until they arrive the card says it is
// loading and its buttons wait.
#ifndef TEV_UI_ONLINE_PROFILE_WINDOW_H
#define TEV_UI_ONLINE_PROFILE_WINDOW_H

#include "TEV/TEVUIWindow.h"

#include "Kiln/KilnBaseEvent.h"
#include "Kiln/KilnFastDelegate.h"

namespace Kiln {
class OnlineAccount;
}

namespace TEV {

class BMLabel;
class StringManager;
class UITextButton;

class UIOnlineProfileWindow : public UIWindow {
public:
    // What the game gives every profile card: localised texts, the achievement frame, the
    // string tables (not owned) and the makers of avatars and application icons.
    struct Settings {
        Kiln::String addFriendText;
        Kiln::String removeFriendText;
        Kiln::String ignoreText;
        Kiln::String unignoreText;
        Kiln::String detailsText;
        Kiln::String friendsText;
        Kiln::String loadingText;
        Kiln::String achievementFrameImage = Kiln::String("achievements/img_frame.png");
        StringManager* stringManager = nullptr;
        StringManager* achievementsStringManager = nullptr;
        fastdelegate::FastDelegate1<Kiln::OnlineAccount*, Ptr<Component>> avatarMaker;
        fastdelegate::FastDelegate1<Kiln::TEVApp, Ptr<Component>> appIconMaker;
    };

    UIOnlineProfileWindow(int userId, const Settings& settings);
    ~UIOnlineProfileWindow() override;
    KILN_CLASS_NAME(UIWindow)

    // The card's parts: title, avatar, loading line and the three buttons.
    void CreateComponents();
    // Fills the card for the user: the name the active account knows (its own, else the
    // user's number), and the loading line until the details arrive.
    void InitProfile();
    void SetSize(float width, float height) override;

    int GetUserID() const { return userID; }
    const Settings& GetSettings() const { return settings; }
    BMLabel* GetTitle() const { return title.Get(); }
    BMLabel* GetLoadingLabel() const { return loadingLabel.Get(); }
    UITextButton* GetFriendButton() const { return friendButton.Get(); }
    UITextButton* GetIgnoreButton() const { return ignoreButton.Get(); }
    UITextButton* GetDetailsButton() const { return detailsButton.Get(); }

protected:
    // Places the parts in the card's size.
    virtual void layOut();

    Ptr<Component> avatar;
    Ptr<BMLabel> title;

private:
    int userID;
    Settings settings;
    Ptr<BMLabel> loadingLabel;
    Ptr<UITextButton> friendButton;
    Ptr<UITextButton> ignoreButton;
    Ptr<UITextButton> detailsButton;
};

}  // namespace TEV

#endif
