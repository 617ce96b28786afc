/*
 * Slides the friends panel in and out beside the button that opens it, with a darkened backdrop
 * behind. The constructor makes the button and the no-account dialog; InitComponents then puts the
 * parts under the root and subscribes to their events, and releaseResources detaches the panel
 * again. Pushes, taps and window events arrive in ProcessGesture, which leads to ShowFriendWindow
 * or HideFriendWindow, guarded between them by isShown, isEnabled and keepOpen.
 * OnScreenSizeChanged places the panel according to isShown, so it must use the same x positions
 * as the two slides. Relation events refresh the online count on the button.
 */
#include "TEV/TEVFriendScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVChatWindow.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVFriendList.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVNotifCircle.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUIWindow.h"
#include "TEV/TEVUserRelationsBase.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnEasing.h"
#include "Kiln/KilnStringManager.h"
#include "Kiln/KilnUtils.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(FriendScene, "FriendScene");

namespace {

// The panel slides in with a soft stop and out evenly.
constexpr Kiln::AnimEaseType kSlideInEase = Kiln::ANIM_EASE_QUINT_OUT;
// Breaks the build if the engine's ease values are renumbered, so that the curve cannot change
// unnoticed.
static_assert(kSlideInEase == 20, "the panel's slide-in curve");
constexpr float kShowSeconds = 1.0f;
constexpr float kHideSeconds = 0.4f;
constexpr uint8_t kBackdropAlpha = 60;
// Beyond the panel's own width, so that its shadow leaves the screen too.
constexpr float kHiddenGap = 41.0f;
constexpr float kBackdropReach = 10000.0f;
constexpr uint8_t kDisabledGrey = 180;

}  // namespace

FriendScene::FriendScene(const Kiln::String& buttonImage, FriendList* panel, ScreenCorner screenCorner, bool open)
    : friendList(panel), corner(screenCorner), keepOpen(open)
{
    // The scene outlives the game it may be made in: its parts take no component ids.
    RegistrationPause pause;
    openButton = new UITextButton("", buttonImage.isEmpty() ? nullptr : buttonImage.c_str(),
                                  UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, nullptr);
    openButton->GetLabel()->SetFontSize2Scale(47);
    // The string table is taken from the record once, here, so it must be set before the scene is
    // made; a later one does not reach the dialog. Without a panel the dialog gets null.
    FriendListSettings* settings = panel ? panel->GetSettings() : nullptr;
    noAccountDialog = new FriendlistDialog(settings ? settings->strings.Get() : nullptr);
    if (panel)
        panel->HideChatWindow(false);
}

FriendScene::~FriendScene() = default;

void FriendScene::loadResources()
{
    // InitComponents creates the backdrop, so the pause is needed here as well as in the
    // constructor.
    RegistrationPause pause;
    Scene::loadResources();
    if (root)
        InitComponents();
}

void FriendScene::InitComponents()
{
    openButton->RegisterListener(UIButtonEvent::CLASS_NAME, this);
    if (!backArea) {
        backArea = new Area(Area::BG_COLOR);
        // The colour itself is opaque black; the model alpha does the fading. It starts at 0 and
        // DarkenBackArea takes it to 60 of 255, about 24 percent.
        backArea->SetBgColor(0, 0, 0, 255);
        backArea->SetModelAlpha(0);
    }
    root->Add(Ptr<Component>(backArea.Get()));
    if (friendList) {
        friendList->InitComponents();
        // The panel is handed in from outside and may still hang under another parent, so it is
        // detached before it joins this root.
        if (friendList->GetParent())
            friendList->RemoveFromParent();
        root->Add(Ptr<Component>(friendList.Get()));
        friendList->SetVisible(false);
        if (ChatWindow* chat = friendList->GetChatWindow())
            chat->RegisterListener(UIWindowCloseEvent::CLASS_NAME, this);
        friendList->RegisterListener(UINotifNumberEvent::CLASS_NAME, this);
        // Comes after the listener is registered, so that a number it reports can reach
        // ProcessGesture and the counter on the button.
        friendList->UnseenMsgsNotification();
    }
    root->Add(Ptr<Component>(openButton.Get()));
    openButton->SetPushHotkey(Kiln::String("friendlist"));
    // Has to come before the keepOpen check, because ShowFriendWindow does nothing while the scene
    // is disabled.
    if (EventSession* session = GetEventSession(); session && session->IsLoading())
        Disable();
    ShowFriendsCount();
    if (keepOpen)
        ShowFriendWindow();
    // The game gets only a weak pointer, so this registration does not keep the scene alive. Its
    // events arrive in ProcessDataEvent.
    if (Kiln::BaseGame* game = Kiln::GetGame())
        game->RegisterDataListener(Kiln::WeakPtr<Kiln::DataListener>(static_cast<Kiln::DataListener*>(this)),
                                   UserRelations::CLASS_NAME);
}

void FriendScene::releaseResources()
{
    if (friendList) {
        if (ChatWindow* chat = friendList->GetChatWindow())
            chat->RemoveListener(UIWindowCloseEvent::CLASS_NAME, this);
        friendList->RemoveListener(UINotifNumberEvent::CLASS_NAME, this);
        // The panel is detached only while it still belongs to this root; if another parent has
        // taken it over, it stays there.
        if (root && friendList->GetParent() == root.Get())
            friendList->RemoveFromParent();
    }
    if (UIManager* manager = UIManager::Get())
        manager->ResetUIState(this);
}

bool FriendScene::chatWindowOpen() const
{
    return friendList && friendList->IsChatWindowShown();
}

FriendlistDialog::Settings FriendScene::dialogSettings() const
{
    return friendList ? friendList->GetSettings()->dialogSettings : FriendlistDialog::Settings();
}

// With a panel width of 640 this gives -681 on the left side and 681 on the right.
float FriendScene::hiddenPanelX() const
{
    const float width = friendList ? friendList->GetSettings()->panelWidth : 0.0f;
    return onLeft() ? -kHiddenGap - width : width + kHiddenGap;
}

void FriendScene::ShowFriendWindow()
{
    if (isShown || !isEnabled || !friendList)
        return;
    // isShown is still false here, so after the dialog the next push of the button tries again.
    if (!friendList->IsAbleToShow()) {
        ShowNotLoggedDialog();
        return;
    }
    if (Kiln::BaseGame* game = Kiln::GetGame())
        game->BringSceneToFront(this);
    isShown = true;
    DarkenBackArea();
    // Made visible before BeginAnimation, so that it takes effect at once and the whole slide is
    // seen.
    friendList->SetVisible(true);
    openButton->clearAnimations();
    // The values set between BeginAnimation and AddAnimationKeyframe are the ones the keyframe
    // moves towards, so the setters must stay between the two calls.
    openButton->BeginAnimation();
    openButton->SetModelAlpha(0);
    friendList->BeginAnimation();
    // Only x moves; y stays as OnScreenSizeChanged left it.
    friendList->SetPosition(friendList->GetSettings()->panelInsetLeft, friendList->GetY());
    friendList->AddAnimationKeyframe(kShowSeconds, kSlideInEase, kSlideInEase);
    openButton->AddAnimationKeyframe(kShowSeconds, kSlideInEase, kSlideInEase);
    // In an online game the panel opens on the game's chat.
    friendList->FlipToGroupChat();
    friendList->UpdateVisuals(true);
}

void FriendScene::HideFriendWindow()
{
    if (!isShown || keepOpen)
        return;
    // Cleared before the chat is hidden: should that raise the chat's close event, ProcessGesture
    // would call this method again and stop at the guard above.
    isShown = false;
    LightenBackArea();
    if (friendList)
        friendList->HideChatWindow(true);
    openButton->clearAnimations();
    openButton->BeginAnimation();
    openButton->SetModelAlpha(255);
    if (friendList) {
        friendList->BeginAnimation();
        friendList->SetPosition(hiddenPanelX(), friendList->GetY());
        friendList->AddAnimationKeyframe(kHideSeconds, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
        // Belongs to a second keyframe after the slide, so the panel disappears only once it has
        // left the screen.
        friendList->SetVisible(false);
        friendList->AddAnimationKeyframe(Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
        // Both lists drop their selection, so that the panel does not return with an entry still
        // selected.
        friendList->GetFriendsAdapter()->Select(-1);
        friendList->GetInGameAdapter()->Select(-1);
    }
    openButton->AddAnimationKeyframe(kHideSeconds, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
}

void FriendScene::DarkenBackArea()
{
    if (keepOpen || !backArea)
        return;
    // The darkened backdrop takes every gesture: taps beside the panel close it.
    backArea->SetBlockAllEvents(true);
    backArea->AcceptTap(false);
    backArea->BeginAnimation();
    backArea->SetModelAlpha(kBackdropAlpha);
    backArea->AddAnimationKeyframe(kShowSeconds, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
}

void FriendScene::LightenBackArea()
{
    if (keepOpen || !backArea)
        return;
    // Transparent, it lets everything through to the scene below.
    backArea->SetBlockAllEvents(false);
    backArea->AcceptTap(true);
    backArea->BeginAnimation();
    backArea->SetModelAlpha(0);
    backArea->AddAnimationKeyframe(kHideSeconds, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
}

void FriendScene::ShowNotLoggedDialog()
{
    if (!root)
        return;
    // The one dialog is reused for every opening and may still hang under the root from the last
    // time. Init gives it a fresh copy of the settings.
    if (noAccountDialog->GetParent())
        noAccountDialog->RemoveFromParent();
    noAccountDialog->Init(dialogSettings());
    noAccountDialog->SetSize(1400, 1600);
    noAccountDialog->SetBackdrop(0, 0, 0, 120, true);
    noAccountDialog->SetUnmovableAndCentered();
    root->Add(Ptr<Component>(noAccountDialog.Get()));
    noAccountDialog->OpenWindow(true);
}

void FriendScene::Enable()
{
    isEnabled = true;
    openButton->SetModelColour(CIwColour{255, 255, 255, 255});
    openButton->Enable();
}

void FriendScene::Disable()
{
    // Disabling does not close a shown panel: a tap beside it still hides it, while the button and
    // the back button no longer do.
    isEnabled = false;
    openButton->SetModelColour(CIwColour{kDisabledGrey, kDisabledGrey, kDisabledGrey, 255});
    openButton->Disable();
}

void FriendScene::ShowIcon()
{
    openButton->SetVisible(true);
}

void FriendScene::HideIcon()
{
    openButton->SetVisible(false);
}

bool FriendScene::IsIconVisible() const
{
    return openButton->IsVisible();
}

void FriendScene::SetIconPos(float x, float y)
{
    openButton->SetPosition(x, y);
}

void FriendScene::ResizeOpenButton(float scale)
{
    openButton->SetScaleXY(scale, scale);
}

int FriendScene::GetOnlineFriendsCount() const
{
    Kiln::BaseGame* game = Kiln::GetGame();
    Ptr<Kiln::DataProvider> provider = game ? game->GetDataProvider(UserRelations::CLASS_NAME) : nullptr;
    if (!provider)
        return 0;
    int count = 0;
    // Every state except OFFLINE counts as online. Of five friends, one without an online account
    // and two offline, the result is 2. The cast relies on the provider registered under this
    // class name being a UserRelations.
    for (const auto& [id, relation] : static_cast<UserRelations*>(provider.Get())->GetRelationList(Relation::Friend))
        if (relation && relation->onlineAccount &&
            relation->onlineAccount->onlineState != Kiln::KilnOnlineState::OFFLINE)
            ++count;
    return count;
}

void FriendScene::ShowFriendsCount()
{
    if (!friendList || !friendList->GetSettings()->showOnlineFriendsCount)
        return;
    const int count = GetOnlineFriendsCount();
    // A count of zero empties the label instead of showing 0.
    openButton->SetText(count > 0 ? Kiln::String::Format("%d", count).c_str() : "");
}

void FriendScene::SetUnseenMsgsPosition(float x, float y, float width, float height, const Kiln::String&)
{
    RegistrationPause pause;
    // The counter is rebuilt rather than moved, so its number is carried over; -1 stands in when
    // there was no counter yet.
    const int shown = unseenCounter ? unseenCounter->GetNumber() : -1;
    if (unseenCounter)
        unseenCounter->RemoveFromParent();
    const Kiln::String image = friendList ? friendList->GetSettings()->notifCircleImage : Kiln::String();
    unseenCounter = new NotifCircle(image);
    unseenCounter->SetPivot(0.5f, 0.5f);
    unseenCounter->SetPosition(x, y);
    unseenCounter->SetSize(width, height);
    openButton->Add(Ptr<Component>(unseenCounter.Get()));
    unseenCounter->SetNumber(shown, true);
}

void FriendScene::NotifyUnseen(int number, bool animate)
{
    // Without a position set beforehand, the first notification makes a 40 by 40 counter. Its
    // pivot is its middle, so it is centred on the button's right edge, 30 down.
    if (!unseenCounter)
        SetUnseenMsgsPosition(openButton->GetWidth(), 30, 40, 40, Kiln::String("#niveauRegular"));
    unseenCounter->SetNumber(number, animate);
}

float FriendScene::GetIphoneXSizeShrink() const
{
    return Kiln::Utils::IsDisplayWithScreenCutouts() && corner == CORNER_BOTTOM_LEFT ? 120.0f : 0.0f;
}

bool FriendScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    if (!event)
        return false;
    // While the chat window is open the button does not toggle the panel. A push on a disabled
    // scene is still reported as handled.
    if (UIWindow::IsPushOf(openButton.Get(), accepter, event) && !chatWindowOpen()) {
        if (!isEnabled)
            return true;
        if (isShown)
            HideFriendWindow();
        else
            ShowFriendWindow();
        return true;
    }
    if (event->Is(Kiln::TapGestureEvent::CLASS_NAME) && backArea &&
        accepter == static_cast<Kiln::GestureAccepter*>(backArea.Get()) && isShown && !chatWindowOpen()) {
        const float x = static_cast<const Kiln::TapGestureEvent*>(event)->x;
        const float width = friendList ? friendList->GetSettings()->panelWidth : 0.0f;
        // With a width of 640, a left panel closes on taps from x = 640 on; a right panel on a
        // root 1920 wide closes on taps up to x = 1280. A tap on the panel's side is swallowed
        // without closing.
        const bool beside = onLeft() ? x >= width : x <= (root ? root->GetWidth() : 0.0f) - width;
        if (beside)
            HideFriendWindow();
        return true;
    }
    // A panel that must stay open loses only its chat; otherwise closing the chat closes the panel
    // with it. This event and the number event below are still passed on to the base class.
    if (event->Is(UIWindowCloseEvent::CLASS_NAME) && friendList && friendList->GetChatWindow() &&
        accepter == static_cast<Kiln::GestureAccepter*>(friendList->GetChatWindow())) {
        if (keepOpen)
            friendList->HideChatWindow(true);
        else
            HideFriendWindow();
    }
    if (event->Is(UINotifNumberEvent::CLASS_NAME)) {
        const auto* unseen = static_cast<const UINotifNumberEvent*>(event);
        if (unseen->kind == UINotifNumberEvent::NOTIF_TOTAL_UNSEEN)
            NotifyUnseen(unseen->number, unseen->increased);
    }
    return Scene::ProcessGesture(accepter, event);
}

bool FriendScene::OnBackButtonTapped()
{
    if (!isEnabled || !isShown)
        return false;
    // With keepOpen this call changes nothing, yet the tap still counts as handled.
    HideFriendWindow();
    return true;
}

void FriendScene::OnConnectionLost()
{
    if (friendList)
        friendList->OnConnectionLost();
}

void FriendScene::OnScreenSizeChanged(const Kiln::VirtualScreen& screen)
{
    Scene::OnScreenSizeChanged(screen);
    if (!backArea || !friendList || !root)
        return;
    const float width = root->GetWidth();
    const float height = root->GetHeight();
    backArea->SetPosition(-kBackdropReach, -kBackdropReach);
    // Reaches 10000 past every edge: a root 1920 wide gets a backdrop 21920 wide that starts at
    // -10000.
    backArea->SetSize(width + 2 * kBackdropReach, height + 2 * kBackdropReach);
    const FriendListSettings& s = *friendList->GetSettings();
    // Choosing x by isShown keeps a hidden panel off the screen, and a shown one in place, when
    // the size changes.
    friendList->SetPosition(isShown ? s.panelInsetLeft : hiddenPanelX(),
                            corner == CORNER_TOP_LEFT ? s.panelInsetTop : 0);
    // The shrink is taken off twice: with a root 1000 high, insets of 10 and 20 and a shrink of
    // 120, the height is 1000 - 30 - 240 = 730.
    friendList->SetSize(width - s.panelInsetLeft - s.panelInsetRight,
                        height - (s.panelInsetTop + s.panelInsetBottom) - 2 * GetIphoneXSizeShrink());
    friendList->SetWindowWidth(s.panelWidth + 40, s.panelMargin);
}

void FriendScene::ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*)
{
    // Both a changed relations map and a friend's new status can alter the count, which is
    // recounted in full rather than adjusted.
    if (event && (event->Is(RelationsMapDE::CLASS_NAME) || event->Is(RelationStatusChangeDE::CLASS_NAME)))
        ShowFriendsCount();
}

}  // namespace TEV
