// The card with an online user's profile: avatar, name and online status, badges and
// super-badges, the games the user plays, achievements, finished and running online games,
// favourite speeds and numbers of players, and the friend, ignore and details buttons. Its
// look is the layout "ComponentsConf/online_profile.yaml" (a downloaded one in the documents
// folder takes the bundle's place); the card finds its widgets there by name and leaves out
// what a layout lacks. The details come from the profile details provider; until they
// arrive the card says it is loading and its buttons wait.
#ifndef TEV_UI_ONLINE_PROFILE_WINDOW_H
#define TEV_UI_ONLINE_PROFILE_WINDOW_H

#include "TEV/TEVComponentsLoader.h"
#include "TEV/TEVUIDropdownAdapter.h"
#include "TEV/TEVUIWindow.h"

#include "Kiln/KilnBaseEvent.h"
#include "Kiln/KilnDataListener.h"
#include "Kiln/KilnFastDelegate.h"

#include <vector>

namespace Kiln {
class OnlineAccount;
class OnlineProfileDetailsData;
}  // namespace Kiln

namespace TEV {

class BMLabel;
class LayoutBox;
class OnlineProfileDetail;
class StringManager;
class UITextArea;
class UITextButton;
class UserRelations;
class UsersData;
struct BadgeInfo;

class UIOnlineProfileWindow : public UIWindow, public Kiln::DataListener {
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
        // Drawn around the last achievement's picture; empty: no frame.
        Kiln::String achievementFrameImage = Kiln::String("achievements/img_frame.png");
        StringManager* stringManager = nullptr;
        StringManager* achievementsStringManager = nullptr;
        // The table of the users cache's status words, when they are not in stringManager's.
        StringManager* statusStringManager = nullptr;
        fastdelegate::FastDelegate1<Kiln::OnlineAccount*, Ptr<Component>> avatarMaker;
        fastdelegate::FastDelegate1<Kiln::TEVApp, Ptr<Component>> appIconMaker;
    };

    static constexpr float kPersonIconWidth = 51.0f;
    static constexpr float kPersonIconHeight = 48.0f;
    static constexpr float kPlayersGroupGap = 24.0f;
    static constexpr float kAppIconSize = 143.0f;

    UIOnlineProfileWindow(int userId, const Settings& settings);
    ~UIOnlineProfileWindow() override;
    KILN_CLASS_NAME(UIWindow)

    // The layout, the loading line and the widgets found by name; once, before sizing.
    void CreateComponents();
    // The loading or the ready state, then the details asked for (a fresh record arrives
    // before this returns).
    void InitProfile();
    void SetSize(float width, float height) override;
    using UIWindow::ProcessGesture;
    // The friend, ignore and details buttons.
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider* provider) override;

    void ShowLoading(bool loading);
    // The localised name of a game id: this game, the two others, else empty.
    Kiln::String GetGameLocalization(int gameId) const;
    Kiln::String GetThisGameLocalization() const;
    // Groups of person icons, one per count, read left to right in list order.
    Ptr<Component> CreatePlayersCountComponent(const std::vector<int32_t>& counts);
    void UpdateComponentPositions(float width, float height);
    static Kiln::String GetBadgesPath(const Kiln::String& image);

    int GetUserID() const { return userID; }
    const Settings& GetSettings() const { return settings; }
    Kiln::OnlineAccount* GetAccount() const { return account.Get(); }
    const OnlineProfileDetail* GetDetail() const { return detail; }
    bool IsFriendShown() const { return isFriend; }
    bool IsIgnoredShown() const { return isIgnored; }
    // Null until the details came and for a widget the layout lacks.
    UITextArea* GetLoadingLabel() const { return loadingLabel.Get(); }
    UITextButton* GetFriendButton() const { return friendBtn.Get(); }
    UITextButton* GetIgnoreButton() const { return ignoreBtn.Get(); }
    UITextButton* GetDetailsButton() const { return moreBtn.Get(); }
    // The layout's widget of that name.
    Component* GetLayoutComponent(const char* name) const;
    Component* GetAvatar() const { return avatar.Get(); }
    Component* GetAppIcon() const { return appIcon.Get(); }
    Component* GetPlayersCount() const { return playersCount.Get(); }

protected:
    // Hooks of the game's card; nothing here.
    virtual void CreateExtraComponents() {}
    // Fills every widget from the account and the details.
    virtual void UpdateData();
    virtual Kiln::String GetSpeedText() { return Kiln::String(); }
    virtual Ptr<UIDropdownAdapter> GetBadgeAdapter(const BadgeInfo&) { return nullptr; }

    UITextArea* textOf(const char* name) const;
    LayoutBox* boxOf(const char* name) const;

    int userID;
    bool isFriend = false;
    bool isIgnored = false;
    Settings settings;
    Ptr<Kiln::OnlineProfileDetailsData> detailsData;
    Ptr<UsersData> usersData;
    Ptr<UserRelations> userRelations;
    Ptr<Kiln::OnlineAccount> account;
    const OnlineProfileDetail* detail = nullptr;
    ComponentsLoader loader;

    Ptr<UITextButton> friendBtn;
    Ptr<UITextButton> ignoreBtn;
    Ptr<UITextButton> moreBtn;
    Ptr<UITextArea> loadingLabel;
    Ptr<Area> dimArea;
    Ptr<Component> avatar;
    Ptr<Component> appIcon;
    Ptr<Component> playersCount;
    Ptr<Area> lastAchievementImage;

private:
    Ptr<Component> badgeView(const BadgeInfo& badge);
    // Whether the relation buttons may show: a signed-in player looking at someone else.
    bool isOtherUser() const;
    void applyIgnoreVisibility();
};

}  // namespace TEV

#endif
