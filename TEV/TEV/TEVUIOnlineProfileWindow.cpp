/*
 * Shows the profile card of one online user, filled from a layout whose components are looked up
 * by name. The constructor finds the data providers and the account, CreateComponents loads the
 * layout, and InitProfile asks for the details. They arrive in ProcessDataEvent, which stores them
 * in detail, lets UpdateData fill the widgets and ends the loading state. SetSize and UpdateData
 * both finish through UpdateComponentPositions, which sizes and centres what the layout does not.
 * Pushes of the buttons come to ProcessGesture, which changes the user relations and keeps
 * isFriend and isIgnored in step. A component the layout lacks is skipped.
 */
#include "TEV/TEVUIOnlineProfileWindow.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVAchievements.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVComponentLayout.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVLayoutBox.h"
#include "TEV/TEVOnlineProfileDetailsData.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUIDropdown.h"
#include "TEV/TEVUIDropdownAdapter.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUserRelationsBase.h"
#include "TEV/TEVUsersData.h"
#include "TEV/message/userProfile/TEVOnlineProfileDetail.h"

#include "Kiln/KilnGameIds.h"
#include "Kiln/KilnVirtualScreen.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "s3eOSExec.h"

#include <algorithm>
#include <set>

namespace TEV {

KILN_DEFINE_CLASS_NAME(UIOnlineProfileWindow, "UIOnlineProfileWindow");

namespace {

// CreateComponents picks these by index, so the order has to stay friend, ignore, more.
const char* const kProfileLayoutNames[] = {"friendBtn", "ignoreBtn", "moreBtn"};

// Null when there is no game, when it has no provider of that name, or when the provider is of
// another class. Callers test for null before each use.
template <class T>
Ptr<T> providerOf(Game* game, const char* name)
{
    Ptr<Kiln::DataProvider> found = game ? game->GetDataProvider(name) : nullptr;
    return Ptr<T>(found ? dynamic_cast<T*>(found.Get()) : nullptr);
}

void setCaption(UITextButton* button, const Kiln::String& text)
{
    if (button)
        button->SetText(text.c_str());
}

// The space that pushes the next items of a layout box to its far end.
Ptr<Component> expandingGap()
{
    Ptr<Component> gap = new Component;
    // UpdateComponentPositions also tells the gap from the icons by this horizontal policy;
    // without it the gap would be resized to a square like an icon.
    gap->GetLayout()->hSizePolicy = ComponentLayout::EXPANDING;
    gap->GetLayout()->vSizePolicy = ComponentLayout::EXPANDING;
    return gap;
}

void setText(UITextArea* area, const Kiln::String& text)
{
    if (area)
        area->SetText(text.c_str());
}

}  // namespace

UIOnlineProfileWindow::UIOnlineProfileWindow(int userId, const Settings& settings)
    : UIWindow(255, 255, 255, 255), userID(userId), settings(settings)
{
    Game* game = GetTEVGame();
    detailsData = providerOf<Kiln::OnlineProfileDetailsData>(game, Kiln::OnlineProfileDetailsData::CLASS_NAME);
    usersData = providerOf<UsersData>(game, UsersData::CLASS_NAME);
    userRelations = providerOf<UserRelations>(game, UserRelations::CLASS_NAME);
    // The provider is given a weak pointer, so the registration does not keep the window alive;
    // the destructor takes it back.
    if (detailsData)
        detailsData->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(this));
    if (userRelations) {
        isFriend = userRelations->IsFriend(userId);
        isIgnored = userRelations->IsIgnored(userId);
    }
    // The viewer's own account is taken directly when the card is about the viewer; other users
    // come from the users' data. The account can still be null afterwards, and then the code falls
    // back to userID and an empty login.
    Ptr<Kiln::OnlineAccount> own = game ? game->GetActiveProfileOnlineAccount() : nullptr;
    if (own && own->GetUserID() == userId)
        account = own;
    else if (usersData)
        account = usersData->GetOnlineUser(userId);
}

UIOnlineProfileWindow::~UIOnlineProfileWindow()
{
    if (detailsData)
        detailsData->RemoveListener(Kiln::WeakPtr<Kiln::DataListener>(this));
}

Component* UIOnlineProfileWindow::GetLayoutComponent(const char* name) const
{
    return loader.GetComponent(Kiln::String(name));
}

// Null both when the layout has no component of that name and when it is not a text area, so a
// single test by the caller covers both.
UITextArea* UIOnlineProfileWindow::textOf(const char* name) const
{
    return dynamic_cast<UITextArea*>(GetLayoutComponent(name));
}

LayoutBox* UIOnlineProfileWindow::boxOf(const char* name) const
{
    return dynamic_cast<LayoutBox*>(GetLayoutComponent(name));
}

void UIOnlineProfileWindow::CreateComponents()
{
    Area* root = GetContent();
    loader.SetRootComponent(root);
    loader.SetStringManager(settings.stringManager);
    loader.Load(Kiln::OnlineProfileDetailsData::GetDetailWindowLayoutPah());
    loadingLabel = new UITextArea(settings.loadingText, UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, nullptr);
    if (BMLabel* label = loadingLabel->GetLabel()) {
        label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    }
    loadingLabel->SetTextColor(60, 60, 60, 255);
    // Added to the window itself, not to the layout's content, and stretched over the full window
    // size in UpdateComponentPositions.
    Add(Ptr<Component>(loadingLabel.Get()));
    // A name the layout lacks, or one that is not a text button, leaves the pointer null; later
    // uses test for that.
    friendBtn = dynamic_cast<UITextButton*>(GetLayoutComponent(kProfileLayoutNames[0]));
    ignoreBtn = dynamic_cast<UITextButton*>(GetLayoutComponent(kProfileLayoutNames[1]));
    moreBtn = dynamic_cast<UITextButton*>(GetLayoutComponent(kProfileLayoutNames[2]));
    // Starts hidden and is made only once, even if this method runs again. badgeView hands it to
    // each badge dropdown as the container of its list, so it has to exist before UpdateData
    // builds the badges.
    if (!dimArea) {
        dimArea = new Area(0, 0, 0, 180);
        dimArea->SetVisible(false);
        Add(Ptr<Component>(dimArea.Get()));
    }
    CreateExtraComponents();
}

void UIOnlineProfileWindow::ShowLoading(bool loading)
{
    if (loadingLabel)
        loadingLabel->SetVisible(loading);
    // The ignore button is left out: applyIgnoreVisibility keeps it hidden until there are
    // details. The other two can be visible earlier, so they are disabled instead.
    for (UITextButton* button : {friendBtn.Get(), moreBtn.Get()}) {
        if (!button)
            continue;
        if (loading)
            button->Disable();
        else
            button->Enable();
    }
}

void UIOnlineProfileWindow::InitProfile()
{
    // The loading state is set before the request, so that an answer delivered during GetDetail
    // would have the last word with its own ShowLoading(false). Without a provider nothing is
    // requested and the loading label stays.
    ShowLoading(!(detailsData && detailsData->IsDetailAvailable(userID)));
    if (detailsData)
        detailsData->GetDetail(userID);
}

void UIOnlineProfileWindow::SetSize(float width, float height)
{
    UIWindow::SetSize(width, height);
    // The loader resizes the layout first because UpdateComponentPositions derives icon sizes and
    // scales from the heights of the layout's boxes.
    loader.Resize(false);
    UpdateComponentPositions(width, height);
    applyIgnoreVisibility();
}

void UIOnlineProfileWindow::ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*)
{
    // This test is what makes the static_cast below valid; other events are ignored.
    if (!event || !event->Is(Kiln::OnlineProfileDetailEvent::CLASS_NAME))
        return;
    // Stored before UpdateData runs, since nearly everything that method shows is read from
    // detail.
    detail = static_cast<Kiln::OnlineProfileDetailEvent*>(event.Get())->detail;
    UpdateData();
    ShowLoading(false);
}

bool UIOnlineProfileWindow::isOtherUser() const
{
    Game* game = GetTEVGame();
    Ptr<Kiln::OnlineAccount> own = game ? game->GetActiveProfileOnlineAccount() : nullptr;
    // False as well when either account is unknown. A user missing from the users' data therefore
    // gets neither a friend nor an ignore button.
    return own && account && own->GetUserID() != account->GetUserID();
}

void UIOnlineProfileWindow::applyIgnoreVisibility()
{
    // Ignoring needs the details (the card is ready) and is not offered for a friend.
    if (ignoreBtn)
        ignoreBtn->SetVisible(detail && !isFriend && isOtherUser());
}

Ptr<Component> UIOnlineProfileWindow::badgeView(const BadgeInfo& badge)
{
    // A badge with an adapter becomes a dropdown that opens its list in dimArea; one without is a
    // plain image. Neither has a size yet: UpdateComponentPositions makes them squares.
    Ptr<UIDropdownAdapter> adapter = GetBadgeAdapter(badge);
    if (!adapter)
        return Ptr<Component>(new Area(GetBadgesPath(badge.image).c_str(), Area::BG_IMAGE));
    Ptr<UIDropdown> dropdown = new UIDropdown(UIDropdown::DROPLIST_VALIGN_CENTER);
    dropdown->SetAdapter(adapter.Get());
    dropdown->SetListContainer(dimArea.Get());
    return Ptr<Component>(dropdown.Get());
}

// Can run again when new details arrive: the badge and game boxes are emptied, and the app icon,
// achievement image and player strip are detached before new ones go in. The avatar is the
// exception and is kept once made.
void UIOnlineProfileWindow::UpdateData()
{
    Game* game = GetTEVGame();
    const int thisGame = game ? game->GetGameID() : 0;
    const bool other = isOtherUser();
    // Listeners are registered here and not in CreateComponents, so pushes reach ProcessGesture
    // once the card has been filled.
    if (friendBtn) {
        setCaption(friendBtn.Get(), isFriend ? settings.removeFriendText : settings.addFriendText);
        friendBtn->RegisterListener(UIButtonEvent::CLASS_NAME, this);
        friendBtn->SetVisible(other);
    }
    if (ignoreBtn) {
        setCaption(ignoreBtn.Get(), isIgnored ? settings.unignoreText : settings.ignoreText);
        ignoreBtn->RegisterListener(UIButtonEvent::CLASS_NAME, this);
        ignoreBtn->SetVisible(!isFriend && other);
    }
    if (moreBtn) {
        setCaption(moreBtn.Get(), settings.detailsText);
        moreBtn->RegisterListener(UIButtonEvent::CLASS_NAME, this);
    }
    // Three sources in order: the known account if it belongs to this game, else a temporary
    // account built from the details if those are of this game, else null, which leaves the choice
    // of picture to the maker.
    if (!avatar && settings.avatarMaker) {
        if (account && account->onlineGameId == thisGame) {
            avatar = settings.avatarMaker(account.Get());
        } else if (detail && detail->gameID == thisGame) {
            Ptr<Kiln::OnlineAccount> shown = Kiln::OnlineAccount::CreateEmpty();
            shown->SetLogin(account ? account->login : Kiln::String());
            shown->SetRank(detail->onlineRank);
            shown->OnDataUpdate();
            shown->SetGender(detail->gender);
            shown->SetColor(detail->favoriteColor);
            shown->SetAvatar(detail->avatarFile);
            shown->OnDataUpdate();
            avatar = settings.avatarMaker(shown.Get());
        } else {
            avatar = settings.avatarMaker(nullptr);
        }
        Component* area = GetLayoutComponent("avatar_area");
        if (area && avatar)
            area->Add(avatar);
    }
    // A user the cache does not know has no name to show.
    setText(textOf("login_lbl"), account ? account->login : Kiln::String());
    // The status is written only when there is an avatar. Its own string manager is optional; the
    // general one stands in for it.
    if (avatar && usersData)
        setText(textOf("status_lbl"),
                usersData->GetUserOnlineStatus(
                    userID, settings.statusStringManager ? settings.statusStringManager : settings.stringManager));
    if (detail) {
        Component* badgesBox = GetLayoutComponent("badges_box");
        const bool hasBadges = detail->badges && !detail->badges->empty();
        if (badgesBox)
            badgesBox->SetVisible(hasBadges);
        LayoutBox* badgeImages = boxOf("badges_img_container");
        if (hasBadges && badgeImages) {
            badgeImages->RemoveAllChildren();
            // At most three badges are shown: of five, the first three stand at the near end, then
            // the gap, then the superbadges at the far end. Superbadges appear only for a user who
            // has at least one ordinary badge.
            const size_t shown = std::min<size_t>(detail->badges->size(), 3);
            for (size_t i = 0; i < shown; ++i)
                badgeImages->Add(badgeView((*detail->badges)[i]));
            badgeImages->Add(expandingGap());
            if (detail->superbadges)
                for (const BadgeInfo& badge : *detail->superbadges)
                    badgeImages->Add(badgeView(badge));
        }
        LayoutBox* games = boxOf("games_img_container");
        if (settings.appIconMaker && games && detail->gamesList) {
            games->RemoveAllChildren();
            std::set<Kiln::TEVApp> added;
            for (int32_t id : *detail->gamesList) {
                // Several game ids can map to one app. Two ids of TEVApp_3 give one icon, while
                // two ids of another app give two, because only TEVApp_3 is skipped when it
                // repeats.
                const Kiln::TEVApp app = Kiln::GetAppId(Kiln::GameId{id});
                // The language editions of one game share its icon.
                if (!added.insert(app).second && app == Kiln::TEVApp_3)
                    continue;
                // The maker may return null for an app, which then gets no icon.
                if (Ptr<Component> icon = settings.appIconMaker(app))
                    games->Add(icon);
            }
            games->Add(expandingGap());
        }
        if (UITextArea* title = textOf("game_title")) {
            title->SetText(GetGameLocalization(detail->gameID).c_str());
            Component* iconArea = GetLayoutComponent("icon_area");
            // The old icon leaves its parent first; dropping the pointer alone would leave it in
            // the icon area beneath the new one.
            if (appIcon)
                appIcon->RemoveFromParent();
            appIcon = nullptr;
            if (settings.appIconMaker && iconArea) {
                appIcon = settings.appIconMaker(Kiln::GetAppId(Kiln::GameId{detail->gameID}));
                if (appIcon) {
                    iconArea->Add(appIcon);
                    appIcon->SetSize(kAppIconSize, kAppIconSize);
                }
            }
        }
        setText(textOf("ach_value"),
                Kiln::String::Format("%d/%d", detail->completedAchievementsCount, detail->achievementsTotalCount));
        UITextArea* lastLabel = textOf("ach_last_lbl");
        UITextArea* lastValue = textOf("ach_last_val");
        if (lastLabel && lastValue) {
            // Without a string manager or a last achievement both labels are hidden. When the
            // achievement is named but cannot be found, the labels and the image stay as they
            // were.
            if (settings.achievementsStringManager && !detail->lastCompletedAchi.isEmpty()) {
                Achievements* achievements = GetAchievements();
                Ptr<Achievement> last =
                    achievements ? achievements->GetAchievement(detail->lastCompletedAchi) : nullptr;
                if (last) {
                    if (lastAchievementImage)
                        lastAchievementImage->RemoveFromParent();
                    lastAchievementImage =
                        new Area(Kiln::String::Format("achievements/images/%s", last->postImage.c_str()).c_str(),
                                 Area::BG_IMAGE);
                    lastAchievementImage->SetSize(90, 90);
                    if (!settings.achievementFrameImage.isEmpty()) {
                        Ptr<Area> frame = new Area(settings.achievementFrameImage.c_str(), Area::BG_IMAGE);
                        frame->SetSize(100, 100);
                        lastAchievementImage->Add(Ptr<Component>(frame.Get()));
                        // The frame is a child of the image and moves with it. At 100 by 100 and
                        // offset by -5, it sticks out 5 on every side of the 90 by 90 image.
                        frame->SetPosition(-5, -5);
                    }
                    lastLabel->SetVisible(true);
                    lastValue->SetVisible(true);
                    // The image hangs to the left of the text: 90 wide at x -115, it ends 25
                    // before the label's left edge. UpdateComponentPositions later changes only
                    // its y.
                    lastValue->Add(Ptr<Component>(lastAchievementImage.Get()), -115, 0);
                    lastValue->SetText(settings.achievementsStringManager->Msg(detail->lastCompletedAchi).c_str());
                }
            } else {
                lastLabel->SetVisible(false);
                lastValue->SetVisible(false);
            }
        }
        setText(textOf("finished_val"), Kiln::String::Format("%d", detail->finishedOnlineGames));
        UITextArea* playing = textOf("playing_val");
        setText(playing, Kiln::String::Format("%d", detail->currentlyPlaying));
        UITextArea* speedValue = textOf("fav_speed_val");
        UITextArea* speedLabel = textOf("fav_speed_lbl");
        if (playing && speedLabel) {
            // Speeds present show the label and value. With none, a profile of another game hides
            // them, while one of this game leaves them as they are.
            const bool none = !detail->favoriteSpeeds || detail->favoriteSpeeds->empty();
            if (!none) {
                if (speedValue) {
                    speedValue->SetVisible(true);
                    speedValue->SetText(GetSpeedText().c_str());
                }
                speedLabel->SetVisible(true);
            } else if (detail->gameID != thisGame) {
                if (speedValue)
                    speedValue->SetVisible(false);
                speedLabel->SetVisible(false);
            }
        }
        UITextArea* playersLabel = textOf("plr_num_lbl");
        LayoutBox* playersBox = boxOf("plr_num_box");
        if (playersLabel && playersBox) {
            // An empty list hides only the label and leaves the box alone. Otherwise the previous
            // strip is detached, so the box never holds two.
            if (!detail->favoritePlayersCount || detail->favoritePlayersCount->empty()) {
                playersLabel->SetVisible(false);
            } else {
                playersLabel->SetVisible(true);
                if (playersCount)
                    playersCount->RemoveFromParent();
                // This must return a component, as its layout settings are written at once.
                // Expanding lets the strip take the free width of the box.
                playersCount = CreatePlayersCountComponent(*detail->favoritePlayersCount);
                playersCount->GetLayout()->vAlign = ComponentLayout::VALIGN_MIDDLE;
                playersCount->GetLayout()->hSizePolicy = ComponentLayout::EXPANDING;
                playersBox->Add(playersCount);
                playersBox->DoLayout();
            }
        }
    }
    Area* root = GetContent();
    // Before the first SetSize the content may have no size; positioning then waits for SetSize.
    // The scale there divides by the content's height, so zero must not get through.
    if (root && root->GetWidth() > 0 && root->GetHeight() > 0)
        UpdateComponentPositions(root->GetWidth(), root->GetHeight());
}

// Draws each count as a group of overlapping person icons, each shifted by half an icon from the
// one before. A group of n is therefore 1 + (n - 1) / 2 icons wide: 1 for one person, 1.5 for two,
// 2.5 for four.
Ptr<Component> UIOnlineProfileWindow::CreatePlayersCountComponent(const std::vector<int32_t>& counts)
{
    Ptr<Component> strip = new Component;
    // Starting one gap below zero cancels the gap the loop adds before the first group. For counts
    // 2 and 4 the sum is 1.5 + 2.5 = 4 icon widths and one gap. An empty list leaves the negative
    // start, which is raised to 0.
    float width = -kPlayersGroupGap;
    for (int32_t n : counts)
        width += kPlayersGroupGap + kPersonIconWidth * (1.0f + 0.5f * float(n - 1));
    width = std::max(width, 0.0f);
    strip->SetSize(width, kPersonIconHeight);
    // From the right edge leftwards, the last count first: the groups read in list order.
    float right = width;
    for (auto it = counts.rbegin(); it != counts.rend(); ++it) {
        const int32_t n = *it;
        const float groupWidth = kPersonIconWidth * (1.0f + 0.5f * float(n - 1));
        for (int32_t i = 0; i < n; ++i) {
            Ptr<Area> person = new Area("Friendlist/users_count_icon.png", Area::BG_IMAGE);
            person->SetSize(kPersonIconWidth, kPersonIconHeight);
            // With counts 2 and 4, icon width W and gap G, right starts at 4W + G. The four stand
            // at 3W + G, 2.5W + G, 2W + G and 1.5W + G; right then drops to 1.5W and the two stand
            // at 0.5W and 0.
            person->SetPosition(right - kPersonIconWidth - kPersonIconWidth * 0.5f * float(i), 0.0f);
            strip->Add(Ptr<Component>(person.Get()));
        }
        right -= groupWidth + kPlayersGroupGap;
    }
    return strip;
}

void UIOnlineProfileWindow::UpdateComponentPositions(float width, float height)
{
    if (loadingLabel) {
        loadingLabel->SetSize(width, height);
        loadingLabel->SetPosition(0, 0);
    }
    Area* root = GetContent();
    if (dimArea && root) {
        dimArea->SetPosition(0, 0);
        dimArea->SetSize(root->GetWidth(), root->GetHeight());
    }
    Game* game = GetTEVGame();
    const Kiln::VirtualScreen* screen = game ? game->GetVirtualScreen() : nullptr;
    // A window taller than the virtual screen has its content shrunk to the screen's height less
    // 100. A screen of 768 and a content height of 1336 give 668 / 1336, a scale of 0.5.
    if (screen && root && height > float(int(screen->virtualScreenHeight))) {
        const float scale = (float(int(screen->virtualScreenHeight)) - 100.0f) / root->GetHeight();
        root->SetScaleXY(scale, scale);
    }
    if (LayoutBox* badges = boxOf("badges_img_container")) {
        // Badges are squares as high as their box. DoLayout has to follow, because the changed
        // widths move everything after them, and the gap takes what is left.
        const float side = badges->GetHeight();
        for (const Ptr<Component>& child : badges->GetChildren())
            if (child->GetLayout()->hSizePolicy != ComponentLayout::EXPANDING)
                child->SetSize(side, side);
        badges->DoLayout();
    }
    // The badges' box shows only with badges to show.
    if (Component* badgesBox = GetLayoutComponent("badges_box"))
        badgesBox->SetVisible(detail && detail->badges && !detail->badges->empty());
    if (LayoutBox* games = boxOf("games_img_container")) {
        // Game icons follow the box's height up to 150: a box 120 high gives 120, one 200 high
        // gives 150, centred vertically.
        const float side = std::min(games->GetHeight(), 150.0f);
        for (const Ptr<Component>& child : games->GetChildren()) {
            child->GetLayout()->vAlign = ComponentLayout::VALIGN_MIDDLE;
            if (child->GetLayout()->hSizePolicy != ComponentLayout::EXPANDING)
                child->SetSize(side, side);
        }
        games->DoLayout();
    }
    if (avatar) {
        Component* area = GetLayoutComponent("avatar_area");
        // The avatar is scaled to the area's height and centred across it. In an area of 200 by
        // 200, an avatar 100 wide and 400 high gets scale 0.5 and x (200 - 50) / 2 = 75. The
        // height test prevents a division by zero.
        if (area && avatar->GetHeight() > 0) {
            const float scale = area->GetHeight() / avatar->GetHeight();
            avatar->SetScaleXY(scale, scale);
            avatar->SetPosition((area->GetWidth() - avatar->GetWidth() * scale) / 2,
                                (area->GetHeight() - avatar->GetHeight() * scale) / 2);
        }
    }
    // The icon has a parent only if the layout has an icon area; without one there is nothing to
    // centre it in.
    if (appIcon && appIcon->GetParent())
        appIcon->SetPosition((appIcon->GetParent()->GetWidth() - appIcon->GetWidth()) / 2,
                             (appIcon->GetParent()->GetHeight() - appIcon->GetHeight()) / 2);
    // x is kept as UpdateData set it, beside the text. Only y is centred, and it may be negative:
    // an image 90 high on a label 50 high gets -20.
    if (lastAchievementImage && lastAchievementImage->GetParent())
        lastAchievementImage->SetPosition(
            lastAchievementImage->GetX(),
            (lastAchievementImage->GetParent()->GetHeight() - lastAchievementImage->GetHeight()) / 2);
}

bool UIOnlineProfileWindow::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    Game* game = GetTEVGame();
    // Without an account the relations are still changed for userID, but the popups get an empty
    // name.
    const int target = account ? account->GetUserID() : userID;
    const Kiln::String login = account ? account->login : Kiln::String();
    if (IsPushOf(friendBtn.Get(), source, event)) {
        if (userRelations && isFriend) {
            userRelations->RemoveFriend(target);
            if (game)
                game->CreateAndShowRemoveFriendPopup(login);
            // The flag is changed here at once instead of being read again from the relations, so
            // the next push of the same button sends a friend request.
            isFriend = false;
            setCaption(friendBtn.Get(), settings.addFriendText);
            if (ignoreBtn) {
                ignoreBtn->SetVisible(true);
                // A friend request disables this button, so showing it again is not enough to make
                // it usable.
                ignoreBtn->Enable();
            }
            // Lays the card out again at its present content size. The last step of SetSize then
            // decides anew, with isFriend now false, whether the ignore button is visible.
            if (Area* root = GetContent())
                SetSize(root->GetWidth(), root->GetHeight());
        } else if (userRelations) {
            // The caption stays: the request still has to be accepted.
            userRelations->SendFriendRequest(target);
            if (game)
                game->CreateAndShowFriendReqPopup(login);
            if (ignoreBtn)
                ignoreBtn->Disable();
        }
        return true;
    }
    if (IsPushOf(ignoreBtn.Get(), source, event)) {
        // The push counts as handled even without relations, so it does not go on to the base
        // window.
        if (!userRelations)
            return true;
        // Undoing comes first and does not ask about friendship; starting to ignore is refused for
        // a friend, matching the button's visibility.
        if (isIgnored) {
            userRelations->UnignoreUser(target);
            if (game)
                game->CreateAndShowUnignoreUserPopup(login);
            isIgnored = false;
            setCaption(ignoreBtn.Get(), settings.ignoreText);
        } else if (!isFriend) {
            userRelations->IgnoreUser(target);
            if (game)
                game->CreateAndShowIgnoreUserPopup(login);
            isIgnored = true;
            setCaption(ignoreBtn.Get(), settings.unignoreText);
        }
        return true;
    }
    // With no details or an empty address the push is still taken and nothing opens. S3E_FALSE
    // keeps this application running while the page opens.
    if (IsPushOf(moreBtn.Get(), source, event)) {
        // The service's address for the page; the platform opens web and mail links only.
        if (detail && !detail->accountUrl.isEmpty())
            s3eOSExecExecute(detail->accountUrl.c_str(), S3E_FALSE);
        return true;
    }
    return UIWindow::ProcessGesture(source, event);
}

Kiln::String UIOnlineProfileWindow::GetGameLocalization(int gameId) const
{
    // Any id outside 1 to 3 has no key and yields an empty string, as does a missing string
    // manager; the card's game title is then blank.
    const char* key = gameId == 1   ? "skeldon_app_name"
                      : gameId == 2 ? "amber_vale_app_name"
                      : gameId == 3 ? "harborlight_app_name"
                                    : nullptr;
    if (!key || !settings.stringManager)
        return Kiln::String();
    return settings.stringManager->Msg(Kiln::String(key));
}

Kiln::String UIOnlineProfileWindow::GetThisGameLocalization() const
{
    Game* game = GetTEVGame();
    // Without a game the id is 0, which has no key, so the result is an empty string.
    return GetGameLocalization(game ? game->GetGameID() : 0);
}

Kiln::String UIOnlineProfileWindow::GetBadgesPath(const Kiln::String& image)
{
    // The image name comes without folder or extension: "gold" becomes "common/badges/gold.png".
    return Kiln::String::Format("common/badges/%s.png", image.c_str());
}

}  // namespace TEV
