/*
 * Builds the friends panel and keeps its list, header, find row and chat pane in step with the
 * account, the relations and the chat data. Input comes in on two paths: ProcessDataEvent takes
 * provider and connection events, ProcessGesture takes events of the panel's own widgets. Both
 * change the entries in friendsAdapter or inGameAdapter, one of which feeds friendScrollList,
 * while chatWindow shows the adapter of one chat. The constructor makes the list window and its
 * fields, and InitComponents must follow to make the list and the chat pane. UpdateLayout places
 * everything from listWidth, listMargin and the settings, and hands over to UpdateVisuals once an
 * account is known.
 */
#include "TEV/TEVFriendList.h"

#include "TEV/TEVAccountService.h"
#include "TEV/TEVArea.h"
#include "TEV/TEVAvatar.h"
#include "TEV/TEVChatCommunicationData.h"
#include "TEV/TEVChatCommunicationMessages.h"
#include "TEV/TEVChatGroup.h"
#include "TEV/TEVChatWindow.h"
#include "TEV/TEVFriendChatAdapter.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVFriendItemUI.h"
#include "TEV/TEVFriendScrollList.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVPlayer.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUsersData.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUIFriendDragEvent.h"
#include "TEV/TEVUserFindAutocomplete.h"
#include "TEV/TEVUserRelationsBase.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnGameIds.h"
#include "Kiln/KilnTextSimple.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnStringManager.h"
#include "Kiln/Network/KilnNetClient.h"

#include <algorithm>
#include <string>

namespace TEV {

FriendListSettings::FriendListSettings() = default;
FriendListSettings::~FriendListSettings() = default;

// Works without a UIManager or a default font: both are tested before the font name is taken. The
// users of these fonts in turn test for an empty name before they call SetFont, so a missing font
// leaves a widget with the one it was built with.
Ptr<FriendListSettings> FriendList::CreateDefaultSettings()
{
    Ptr<FriendListSettings> s = new FriendListSettings;
    s->panelWidth = 640;
    s->panelMargin = 20;
    s->chatHeaderColor = CIwColour{231, 191, 149, 255};
    s->chatWindowColor = CIwColour{198, 153, 107, 255};
    s->friendItemColor = CIwColour{249, 236, 221, 255};
    s->friendHighlightColor = CIwColour{255, 255, 241, 255};
    s->chatListColor = CIwColour{249, 236, 221, 255};
    s->friendNameColor = CIwColour{140, 67, 51, 255};
    // Offline reads paler than online, yet still on the light rows; the own name and the
    // search hint are dark on the panel's tan.
    s->friendNameOfflineColor = CIwColour{125, 85, 70, 255};
    s->friendSubtextColor = CIwColour{0, 0, 0, 255};
    s->friendSubtextOfflineColor = CIwColour{100, 100, 100, 255};
    s->myNameColor = CIwColour{140, 67, 51, 255};
    s->findHintColor = FriendListSettings::Rgb{60, 40, 25};
    s->onlineStatusColor = CIwColour{20, 90, 30, 255};
    s->offlineStatusColor = CIwColour{140, 30, 30, 255};
    s->tabTextColor = CIwColour{0, 0, 0, 255};
    s->chatStatusTextColor = CIwColour{0, 0, 0, 255};
    s->ingameChatNameColor = CIwColour{0, 0, 0, 255};
    UIManager* ui = Kiln::Singleton<UIManager>::GetIfAny();
    const Kiln::String font(ui && ui->GetDefaultFont() ? ui->GetDefaultFont() : "");
    s->chatLabelFont = font;
    s->friendSubtextFont = font;
    s->tabFont = font;
    s->chatTextFont = font;
    s->unreadCountFont = font;
    s->unreadLabelFont = font;
    FriendlistDialogSettings& dialog = s->dialogSettings;
    dialog.windowImage = "common/frames/fancy_window.png";
    dialog.windowBgType = Area::BG_9PATCH;
    dialog.buttonImage = "common/button_normal.png";
    dialog.buttonBgType = Area::BG_IMAGE;
    dialog.buttonFontSize = 45;
    dialog.messageColor = CIwColour{0, 0, 0, 255};
    dialog.buttonLabelColor = CIwColour{243, 229, 197, 255};
    return s;
}

// Answers null when there is no game yet, which is why relations and chatData are tested before
// use throughout. The raw pointer holds no reference of its own. The constructor casts it
// statically, so the provider registered under a class name must really be of that class.
static Kiln::DataProvider* providerOf(const char* className)
{
    Kiln::BaseGame* game = Kiln::GetGame();
    return game ? game->GetDataProvider(className).Get() : nullptr;
}

// A button of an image style whose look has no image would show only its text: it takes a
// flat background in the name colour instead, so that it still reads as a button.
static void flatWithoutImage(UITextButton* button, const FriendListSettings& settings)
{
    if (!settings.profileButtonImage.isEmpty())
        return;
    button->SetBgType(Area::BG_COLOR);
    button->SetBgColor(settings.friendNameColor);
    button->SetNormalBgColor(settings.friendNameColor);
    button->UpdateUIState();
    if (BMLabel* label = button->GetLabel()) {
        label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    }
}

// When no settings are passed, the temporary from CreateDefaultSettings lives to the end of this
// initializer, so the member takes its own reference before the temporary lets go. The rest of the
// constructor reads settings, never the parameter, which may be null.
FriendList::FriendList(FriendListSettings* panelSettings, bool dragOut)
    : settings(panelSettings ? panelSettings : CreateDefaultSettings().Get())
{
    dragOutEnabled = dragOut;
    chatWindowEnabled = settings->chatWindowEnabled;
    tournamentsUrl = AccountService::Address("tournaments/");
    tournamentsCount = 0;
    listWidth = settings->panelWidth;
    listMargin = settings->panelMargin;
    inGameChatEnabled = false;
    relations = static_cast<UserRelations*>(providerOf(UserRelations::CLASS_NAME));
    chatData = static_cast<ChatCommunicationData*>(providerOf(ChatCommunicationData::CLASS_NAME));
    {
        // The panel outlives every scene, and so must every picture it loads.
        Kiln::ResourceGroupScope permanent(Kiln::RG_PERMANENT);
        // Everything else in the list column hangs on this window, so it is made first: the
        // header, the find field, the add and tournaments buttons, and later the tabs and the list
        // are its children.
        listWindow = GenerateListWindowBground();
        // Added through this panel's own calls: a reference to a panel under construction
        // would end it.
        Add(Ptr<Component>(listWindow.Get()), 0, 0);
        if (!settings->listShadowImage.isEmpty()) {
            listShadow = new Area(settings->listShadowImage.c_str(), Area::BG_IMAGE);
            listShadow->SetName(Kiln::String("shadow"));
            // Put ahead of the list window among the panel's children, so the window is drawn over
            // the edge of the shadow that reaches under it.
            AddBefore(Ptr<Component>(listShadow.Get()), listWindow.Get());
        }
        headerArea = new Area(Area::BG_COLOR);
        headerArea->AddTo(Ptr<Component>(listWindow.Get()));

        findUserField = new UserFindAutocomplete(UserFindAutocomplete::TYPE_NEW_FRIEND, 255, 255, 255, 255);
        findUserField->RemoveClearButton();
        // Shrinking only when the text overflows: a fit that fills the box would undo the
        // sizes below at every layout.
        findUserField->SetTextfit(UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);
        findUserField->UpdateLabel(findUserField->GetPadding());
        if (BMLabel* text = findUserField->GetLabel())
            text->SetFontScaleToHeight(40);
        if (BMLabel* hint = findUserField->GetHintLabel())
            hint->SetFontScaleToHeight(35);
        findUserField->SetAutocompleteLineHeight(50);
        findUserField->SetPadding(settings->findPaddingTop, settings->findPaddingRight, settings->findPaddingBottom,
                                  settings->findPaddingLeft);
        // The two events work as a pair in ProcessGesture: a change of the text switches the add
        // button off, choosing a suggestion switches it on.
        findUserField->RegisterListener(UIInputChangeEvent::CLASS_NAME, this);
        findUserField->RegisterListener(UIOnSelectEvent::CLASS_NAME, this);
        findUserField->AddTo(Ptr<Component>(listWindow.Get()));

        addFriendButton =
            new UITextButton(msg("fr_add_btn").c_str(),
                             settings->profileButtonImage.isEmpty() ? nullptr : settings->profileButtonImage.c_str(),
                             UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, nullptr);
        addFriendButton->Set3PatchU(0.3f, 0.7f);
        addFriendButton->SetBgType(Area::BG_3PATCH);
        // Must come after SetBgType: without a button image it replaces the three-patch background
        // by a flat colour, and the other order would put the three-patch back.
        flatWithoutImage(addFriendButton.Get(), *settings);
        if (BMLabel* label = addFriendButton->GetLabel())
            label->SetFontScaleToHeight(30);
        addFriendButton->SetPadding(0, 15, 10, 15);
        addFriendButton->SetTextColor(settings->buttonTextColor);
        addFriendButton->RegisterListener(UIButtonEvent::CLASS_NAME, this);
        // Starts disabled because no suggestion has been chosen yet; the select event of the find
        // field enables it.
        addFriendButton->Disable();
        addFriendButton->AddTo(Ptr<Component>(listWindow.Get()));

        findUserField->SetHint(msg("fr_find_friend").c_str());
        findUserField->SetHintColor(
            CIwColour{settings->findHintColor.r, settings->findHintColor.g, settings->findHintColor.b, 255});

        // The button, its link icon and its circle are made together or not at all. UpdateLayout
        // relies on this: it tests tournamentsButton alone before it touches the other two.
        if (settings->showTournamentsButton) {
            tournamentsButton = new UITextButton(
                msg("fr_tournaments").c_str(),
                settings->profileButtonImage.isEmpty() ? nullptr : settings->profileButtonImage.c_str(),
                UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, nullptr);
            tournamentsButton->SetBgType(Area::BG_3PATCH);
            flatWithoutImage(tournamentsButton.Get(), *settings);
            if (BMLabel* label = tournamentsButton->GetLabel())
                label->SetFontScaleToHeight(30);
            tournamentsButton->SetPadding(0, 40, 10, 15);
            tournamentsButton->SetTextColor(settings->buttonTextColor);
            tournamentsButton->RegisterListener(UIButtonEvent::CLASS_NAME, this);
            tournamentsButton->AddTo(Ptr<Component>(listWindow.Get()));
            externalLinkIcon = new Area("common/icon_for_button_external_link.png", Area::BG_IMAGE);
            externalLinkIcon->AddTo(Ptr<Component>(tournamentsButton.Get()));
            tournamentsCircle = new NotifCircle(settings->notifCircleImage);
            tournamentsCircle->AddTo(Ptr<Component>(tournamentsButton.Get()));
        }
        ownAvatar = nullptr;
        ownAccount = nullptr;
        ownNameButton = new UITextButton("", UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, nullptr);
        ownNameButton->RegisterListener(UIButtonEvent::CLASS_NAME, this);
        ownNameButton->AddTo(Ptr<Component>(headerArea.Get()));
        statusText = new UITextArea(msg("fr_status_online"), UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, nullptr);
        statusText->AddTo(Ptr<Component>(headerArea.Get()));
    }
    // When an account is already active the panel takes it over here; otherwise ownAccount stays
    // null until ConnectionEstablishedEvent brings one. The find field is given the user's own id
    // along with it, and the two are kept together at every later change.
    if (Game* game = GetTEVGame())
        if (Ptr<Kiln::OnlineAccount> account = game->GetActiveProfileOnlineAccount()) {
            ownAccount = account;
            findUserField->ownUserId = account->GetUserID();
        }
    friendsAdapter = new FriendAdapter(this);
    inGameAdapter = new FriendAdapter(this);
    if (Kiln::BaseGame* game = Kiln::GetGame()) {
        // A weak reference, so being registered with the game does not keep the panel alive.
        const Kiln::WeakPtr<Kiln::DataListener> self(static_cast<Kiln::DataListener*>(this));
        game->RegisterDataListener(self, LobbyData::CLASS_NAME);
        game->RegisterDataListener(self, UserRelations::CLASS_NAME);
        game->RegisterDataListener(self, ChatCommunicationData::CLASS_NAME);
        game->RegisterDataListener(self, Kiln::DataProvider::CLASS_NAME);
    }
    // Built outside the recorded flow of a game (registration is off since the first base):
    // a panel made during a game must not shift the game's component ids.
    Resume();
    // The panel reads offline until ConnectionEstablishedEvent calls SetOnline, even when an
    // account was found above. This needs statusText and ownNameButton, so it cannot move ahead of
    // the block that builds them.
    SetOffline();
}

FriendList::~FriendList() = default;

// Without a string table the key itself is shown, so callers need no check of their own.
Kiln::String FriendList::msg(const char* key) const
{
    return settings->strings ? settings->strings->Msg(Kiln::String(key)) : Kiln::String(key);
}

Ptr<Area> FriendList::GenerateListWindowBground()
{
    Ptr<Area> area = new Area(Area::BG_NONE);
    if (!settings->listWindowImage.isEmpty()) {
        area->SetTexture(settings->listWindowImage.c_str());
        area->SetBgType(Area::BG_9PATCH);
        const FriendListSettings::Patch& p = settings->listWindowPatch;
        area->Set9PatchUV(p[0], p[1], p[2], p[3]);
    } else {
        area->SetBgType(Area::BG_COLOR);
        area->SetBgColor(settings->chatWindowColor);
    }
    return area;
}

// The base class must store the size first, because UpdateLayout reads it back through GetWidth
// and GetHeight.
void FriendList::SetSize(float width, float height)
{
    UIComponent::SetSize(width, height);
    UpdateLayout();
}

// The second stage of building, to be called once the panel is constructed. Calls after the first
// do nothing. Until it has run, UpdateVisuals returns at once, as it uses friendScrollList without
// a check, and UpdateLayout skips the list and the chat pane.
void FriendList::InitComponents()
{
    if (componentsReady)
        return;
    componentsReady = true;
    RegistrationPause pause;
    Kiln::ResourceGroupScope permanent(Kiln::RG_PERMANENT);
    // Beneath the list window: it slides out from under it.
    chatWindow = CreateChatWindow();
    if (chatWindow) {
        // The shadow, when there is one, already lies ahead of the list window, so the pane goes
        // ahead of the shadow. The order from the bottom is then pane, shadow, list window.
        AddBefore(Ptr<Component>(chatWindow.Get()), listShadow ? listShadow.Get() : listWindow.Get());
        chatWindow->SetVisible(false);
    }
    // One adapter serves the game chat for the panel's whole life: DisableInGameChat empties it
    // rather than dropping it. Friends' chats have adapters of their own, kept in their entries.
    gameChatAdapter = CreateChatAdapter();
    if (chatWindow) {
        chatWindow->SetAdapter(gameChatAdapter.Get());
        chatWindow->SetOffline();
        chatWindow->InitComponents();
    }
    friendScrollList = new FriendScrollList(UIScrollList::LIST_SQUEEZE, true, false);
    friendScrollList->DisableRescrollAfterChange(true);
    friendScrollList->SetAdapter(friendsAdapter.Get());
    // Under the find-user field, so that the field and the buttons draw over the list.
    listWindow->AddBefore(Ptr<Component>(friendScrollList.Get()), findUserField.Get());
    friendScrollList->RegisterListener(UIOnSelectEvent::CLASS_NAME, this);
}

void FriendList::SetWindowWidth(float width, float margin)
{
    // Narrows the list by less than the UI scale does. At scale 1 the width is unchanged; at scale
    // 0.5 the factor is 1 - 0.5 / 2.5 = 0.8, so a width of 640 becomes 512 and not 320.
    listWidth = width * (1.0f - (1.0f - GetUIScaling()) / 2.5f);
    listMargin = margin;
    if (chatWindow)
        chatWindow->SetMargin(margin);
    friendsAdapter->SortItems(true);
    UpdateLayout();
}

// Makes the tabs on first need and returns at once afterwards, so layout, visuals and tab flips
// can all call it freely. The tabs start hidden; UpdateVisuals shows them while the game chat is
// enabled.
void FriendList::CreateFriendChatTabs()
{
    if (friendsTab)
        return;
    {
        RegistrationPause pause;
        Kiln::ResourceGroupScope permanent(Kiln::RG_PERMANENT);
        friendsTab = GenerateMyFriendsTab();
        gameChatTab = GenerateInGameChatTab();
        for (UITextButton* tab : {friendsTab.Get(), gameChatTab.Get()}) {
            tab->SetVisible(false);
            tab->RegisterListener(UIButtonEvent::CLASS_NAME, this);
            tab->AddTo(Ptr<Component>(listWindow.Get()));
        }
    }
    // The circles are children of the tabs, so the tabs must exist before this call.
    CreateNotificationCircles();
}

static void colourTab(UITextButton* tab, const CIwColour& colour)
{
    tab->SetBgColor(colour);
    tab->SetNormalBgColor(colour);
    tab->UpdateUIState();
}

// The order of the blocks matters, since later ones read the places set by earlier ones: the list
// ends above the find field, the tournaments button is widened to the add button's right edge, and
// the own name takes its width from the list. It may run before InitComponents and before there is
// an account, hence the null checks.
void FriendList::UpdateLayout()
{
    const float W = GetWidth();
    const float H = GetHeight();
    const float L = listWidth;
    const float M = listMargin;
    const float s = GetUIScaling();
    const FriendListSettings& st = *settings;

    CreateFriendChatTabs();
    float T = 0;
    if (inGameChatEnabled) {
        // Makes room for the tab row. With zero offsets the tabs start at 170 and are 80 high, and
        // the list then starts at 80 + 170 = 250, right beneath them; without tabs it starts at
        // 170.
        T = 80;
        friendsTab->SetPosition(M + st.friendsTabOffsetX, st.friendsTabOffsetY + 170);
        friendsTab->SetSize((L - 2 * M) * 0.5f + st.friendsTabWidthAdjust, st.friendsTabHeightAdjust + 80);
        friendsTabCircle->SetSize(50, 50);
        friendsTabCircle->SetPosition(friendsTab->GetWidth() * friendsTab->GetScaleX() - 45, 25);
        gameChatTab->SetPosition(L * 0.5f + st.gameChatTabOffsetX, st.gameChatTabOffsetY + 170);
        gameChatTab->SetSize((L - 2 * M) * 0.5f + st.gameChatTabWidthAdjust, st.gameChatTabHeightAdjust + 80);
        gameChatTabCircle->SetSize(50, 50);
        gameChatTabCircle->SetPosition(gameChatTab->GetWidth() - 45, 25);
        UITextButton* active = inGameTabShown ? gameChatTab.Get() : friendsTab.Get();
        UITextButton* other = inGameTabShown ? friendsTab.Get() : gameChatTab.Get();
        // Tabs with a flat background show which one is active by colour, the active one matching
        // the rows, and both stay enabled. Tabs of another background type show it by their button
        // state, so the active one is disabled. FlipTabVisualsToMyFriends and
        // FlipTabVisualsToGroupChat follow the same rule and must change along with this.
        if (friendsTab->GetBgType() == Area::BG_COLOR) {
            colourTab(active, st.friendItemColor);
            colourTab(other, st.chatWindowColor);
        } else {
            active->Disable();
            other->Enable();
        }
    }

    // The find-user row at the bottom, the tournaments button above it when there is one.
    const float h = st.chatInputHeight * s;
    // Measured up from the bottom edge. With a height of 1000, no offset and scale 1 the row is at
    // 1000 - 50 - 60 = 890; at scale 0.5 it is at 920, as the row itself is lower.
    float findY = H - 50 - 60 * s + st.findOffsetY * s;
    if (tournamentsButton) {
        tournamentsButton->SetPosition(60, findY);
        tournamentsButton->SetSize(L - 265 + st.findWidthAdjust, h);
        const float icon = 0.5f * tournamentsButton->GetHeight();
        externalLinkIcon->SetSize(icon, icon);
        externalLinkIcon->CenterY();
        externalLinkIcon->SetX(tournamentsButton->GetWidth() - tournamentsButton->GetPadding().right.value);
        // The tournaments button takes the bottom place and the find field moves above it with a
        // gap of 20. With the button's top at 890 and a row height of 60, the field goes to 890 -
        // 60 - 20 = 810.
        findY = tournamentsButton->GetTop() - h - 20;
    }
    findUserField->SetPosition(st.findOffsetX + 60, findY);
    findUserField->SetSize(L - 265 + st.findWidthAdjust, h);
    findUserField->SetPadding(st.findPaddingTop * s, st.findPaddingRight, st.findPaddingBottom * s, st.findPaddingLeft);
    // The button overlaps the end of the field by 100. With a list width of 640 and no
    // adjustments, the field runs from 60 to 435 and the button from 335 to 495.
    addFriendButton->SetPosition(findUserField->GetRight() - 100 + st.addButtonOffsetX,
                                 findUserField->GetY() + st.addButtonOffsetY);
    addFriendButton->SetSize(st.addButtonWidthAdjust + 160, findUserField->GetHeight() + st.addButtonHeightAdjust);
    if (tournamentsButton) {
        // The second sizing of this button: its right edge follows the add button, which is placed
        // only after the find field, which in turn needed this button's top. In the example above
        // the width grows from 375 to 495 - 60 = 435. The circle follows, since it sits at the
        // final right edge.
        tournamentsButton->SetSize(addFriendButton->GetRight() - tournamentsButton->GetX(),
                                   tournamentsButton->GetHeight());
        tournamentsCircle->SetSize(40, 40);
        tournamentsCircle->SetPosition(tournamentsButton->GetWidth() - 5, tournamentsButton->GetHeight() - 10);
    }

    if (friendScrollList) {
        friendScrollList->SetPosition(M, T + st.friendListOffsetY + 170);
        // Needs the position set just before, as both sizes subtract it. With a list width of 640,
        // a margin of 20 and no inset, the width is 640 - 20 - 20 = 600. The height ends above the
        // find field, which must therefore be placed already.
        friendScrollList->SetSize(
            L - M - st.panelInsetRight - friendScrollList->GetX(),
            findUserField->GetTop() - T - friendScrollList->GetY() + st.friendListHeightAdjust - 20 / s);
        const FriendListSettings::Patch& pad = st.friendListScissorPadding;
        friendScrollList->SetScissorPadding(CIwFVec4(pad[0], pad[1], pad[2], pad[3]));
    }

    // One unit taller than the panel at the top and at the bottom: it runs from -1 to the height
    // plus 1. It also starts 50 to the left of the panel, so with a list width of 640 its right
    // edge is at 590 and the shadow begins at 580.
    listWindow->SetPosition(-50, -1);
    listWindow->SetSize(L, H + 2);
    if (listShadow) {
        listShadow->SetPosition(listWindow->GetRight() - 10, 0);
        listShadow->SetSize(30, listWindow->GetHeight());
    }
    headerArea->SetPosition(M + 40, 20);
    headerArea->SetSize(L - 2 * M - 40, st.chatHeaderExtraHeight + 135);
    if (ownAvatar) {
        // The avatar's pivot is its centre, set in UpdateVisuals, so half of the scaled width puts
        // its left edge on the left edge of the header.
        ownAvatar->SetX(0.5f * ownAvatar->GetScaledWidth());
        ownAvatar->SetY(0.5f * headerArea->GetHeight() + st.chatPictureOffsetY);
        if (BMLabel* label = ownNameButton->GetLabel())
            label->SetFontSize2Scale(st.chatNameFontHeight);
        ownNameButton->SetPosition(ownAvatar->GetRight() + 50 + st.chatNameOffsetX, st.chatNameOffsetY + 33);
        const float listW = friendScrollList ? friendScrollList->GetWidth() : L - 2 * M;
        ownNameButton->SetSize(listW - M - ownNameButton->GetX(), st.chatNameExtraHeight + 80);
    }

    // The chat pane: beside the list while shown, else beyond the panel's right edge.
    if (chatWindow) {
        // The hidden place must stay the same as the one HideChatWindow slides to. A layout while
        // the pane is hidden would otherwise move it. With a width of 1920 and a panel width of
        // 640 it is 2570.
        chatWindow->SetPosition(chatWindowShown ? L + st.chatWindowOffsetX : W + st.panelWidth + 10, 0);
        chatWindow->SetSize(W - L - st.chatWindowOffsetX - st.chatWindowRightInset, H);
    }
    // Without an account there is no avatar or login to show, so the visuals wait for the
    // connection event, which calls them itself.
    if (ownAccount)
        UpdateVisuals(false);
}

// Applies images, colours and fonts from the settings and rebuilds the own header. Pass open as
// true when the player is looking at the panel: it marks the relations as seen. Layout and
// connection changes pass false, so they leave the unseen marks alone.
void FriendList::UpdateVisuals(bool open)
{
    if (!componentsReady)
        return;
    RegistrationPause pause;
    Kiln::ResourceGroupScope permanent(Kiln::RG_PERMANENT);
    const FriendListSettings& st = *settings;
    if (!st.headerImage.isEmpty()) {
        headerArea->SetTexture(st.headerImage.c_str());
        headerArea->SetBgType(Area::BG_9PATCH);
    } else if (st.chatHeaderColor.a != 0) {
        // A header colour with an alpha of 0 stands for no background at all, so the area is
        // switched to BG_NONE and not painted with a clear colour.
        headerArea->SetBgType(Area::BG_COLOR);
        headerArea->SetBgColor(st.chatHeaderColor);
    } else {
        headerArea->SetBgType(Area::BG_NONE);
    }
    if (!st.friendListImage.isEmpty()) {
        friendScrollList->SetTexture(st.friendListImage.c_str());
        friendScrollList->SetBgType(Area::BG_9PATCH);
    } else {
        friendScrollList->SetBgType(Area::BG_COLOR);
        friendScrollList->SetBgColor(st.chatHeaderColor);
    }
    if (ownAccount) {
        // This reference keeps the old avatar alive after it leaves its parent and while ownAvatar
        // is assigned, so that the builder can reuse the object instead of making a new one.
        Ptr<Avatar> previous = ownAvatar;
        if (previous)
            previous->RemoveFromParent();
        ownAvatar = GenerateUserAvatar(ownAccount.Get(), previous.Get(), true, AVATAR_HEADER);
        if (ownAvatar) {
            ownAvatar->SetPivot(0.5f, 0.5f);
            // Scales the picture to the height in the settings whatever size the builder gave it:
            // a picture 200 high with a wanted height of 100 gets 0.5. A height of 0 would divide
            // by zero, so the scale stays 1.
            const float scale = ownAvatar->GetHeight() > 0 ? st.chatPictureHeight / ownAvatar->GetHeight() : 1.0f;
            ownAvatar->SetScaleXY(scale, scale);
            headerArea->Add(Ptr<Component>(ownAvatar.Get()));
            ownAvatar->RegisterListener(UIButtonEvent::CLASS_NAME, this);
        }
        // A login is shown as typed, never read as markup.
        ownNameButton->SetText(
            Kiln::String::escapeHTML(GetLoginMaxLength(ownAccount->login, 14, Kiln::String("...")).c_str()).c_str());
        if (!st.chatLabelFont.isEmpty())
            ownNameButton->SetFont(st.chatLabelFont.c_str());
        if (BMLabel* label = ownNameButton->GetLabel()) {
            label->SetVAlign(Kiln::TextStyle::VALIGN_TOP);
            label->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
        }
        ownNameButton->SetTextfit(UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);
        ownNameButton->UpdateLabel(ownNameButton->GetPadding());
        ownNameButton->SetTextColor(GetMyNameColor());

        statusText->SetTextColor(st.onlineStatusColor);
        if (!st.chatLabelFont.isEmpty())
            statusText->SetFont(st.chatLabelFont.c_str());
        if (BMLabel* label = statusText->GetLabel()) {
            label->SetVAlign(Kiln::TextStyle::VALIGN_TOP);
            label->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
            label->SetFontScaleToHeight(float(st.chatStatusFontHeight));
        }
        float nameTextHeight = 0;
        // Measured after UpdateLabel above, so that it is the height of the text as laid out and
        // not that of the button. A login that was shrunk to fit thus pulls the status line up
        // with it: with the name's top at 33 and a text height of 40, the line sits at 33 + 40 + 9
        // = 82.
        if (BMLabel* label = ownNameButton->GetLabel())
            if (Kiln::TextSimple* text = label->GetTextObject())
                nameTextHeight = text->GetTextHeight();
        statusText->SetPosition(ownNameButton->GetX(), ownNameButton->GetTop() + nameTextHeight + 9);
        statusText->SetSize(ownNameButton->GetWidth(), ownNameButton->GetHeight());

        findUserField->SetTexture(st.chatInputImage.isEmpty() ? nullptr : st.chatInputImage.c_str());
        findUserField->SetBgType(Area::BgType(st.chatInputBgType));
        findUserField->SetTextColor(st.chatInputTextColor);
        findUserField->SetHintColor(CIwColour{st.findHintColor.r, st.findHintColor.g, st.findHintColor.b, 255});
        findUserField->SetCursorColor(st.chatInputTextColor);
        if (chatWindow)
            chatWindow->UpdateVisuals();
        if (open) {
            if (relations)
                relations->SetRelationsSeen();
            // While the game tab is shown the list is fed by inGameAdapter, so the friends' rows
            // are not refreshed here; FlipToMyFriends sorts them again when they return.
            if (!inGameTabShown)
                friendsAdapter->NotifyDataSetChanged();
        }
    }
    if (inGameChatEnabled) {
        CreateFriendChatTabs();
        friendsTab->SetVisible(true);
        gameChatTab->SetVisible(true);
    } else {
        if (friendsTab)
            friendsTab->SetVisible(false);
        if (gameChatTab)
            gameChatTab->SetVisible(false);
    }
    // Runs last, with or without an account, so what it changes is not overwritten by the settings
    // applied above.
    CustomVisualsUpdate(open);
}

// Goes by the state stored in the account, not by isOnline. No account counts as offline, so the
// call in the constructor is fine.
CIwColour FriendList::GetMyNameColor()
{
    return ownAccount && ownAccount->onlineState != Kiln::KilnOnlineState::OFFLINE ? settings->myNameColor
                                                                                   : settings->myNameOfflineColor;
}

// The same colour for every user id. GetFriendNameSelectedColor passes through here, so a change
// here reaches selected rows as well.
CIwColour FriendList::GetFriendNameColor(int)
{
    return settings->friendNameColor;
}

CIwColour FriendList::GetFriendNameOfflineColor(int)
{
    return settings->friendNameOfflineColor;
}

CIwColour FriendList::GetFriendNameSelectedColor(int userId, bool)
{
    return GetFriendNameColor(userId);
}

CIwColour FriendList::GetFriendNameHeaderColor(int, bool)
{
    return settings->myNameColor;
}

CIwColour FriendList::GetIngameChatTextColor(int)
{
    return settings->myNameColor;
}

// The user's own messages take the status text colour and everybody else's the chat name colour.
// Without an account nobody is taken for the user. GetFriendChatNameColor comes here too, so
// friend chats and the game chat share this choice.
CIwColour FriendList::GetIngameChatNameColor(int userId)
{
    return ownAccount && ownAccount->GetUserID() == userId ? settings->chatStatusTextColor
                                                           : settings->ingameChatNameColor;
}

CIwColour FriendList::GetFriendChatTextColor(int userId)
{
    return GetIngameChatTextColor(userId);
}

CIwColour FriendList::GetFriendChatNameColor(int userId)
{
    return GetIngameChatNameColor(userId);
}

// Touches only the header, because the constructor calls it before the chat pane exists;
// OnConnectionLost also tells the pane. The line is made visible here since SetOnline may have
// hidden it.
void FriendList::SetOffline()
{
    isOnline = false;
    statusText->SetText(msg("fr_status_offline").c_str());
    statusText->SetTextColor(settings->offlineStatusColor);
    ownNameButton->SetTextColor(GetMyNameColor());
    statusText->SetVisible(true);
}

void FriendList::SetOnline()
{
    isOnline = true;
    statusText->SetText(msg("fr_status_online").c_str());
    statusText->SetTextColor(settings->onlineStatusColor);
    ownNameButton->SetTextColor(GetMyNameColor());
    // Being online is shown only if the settings ask for it, while SetOffline shows its line
    // regardless.
    statusText->SetVisible(settings->showChatOnlineStatus);
    if (chatWindow)
        chatWindow->SetOnline();
}

// Only passes the answer on and leaves the entry where it is. The adapter moves it when
// RequestAnswerACKDE reaches ProcessDataEvent, which carries whether the request was accepted.
// RejectFriendRequest works the same way.
void FriendList::AcceptFriendRequest(int userId)
{
    if (relations)
        relations->AcceptRequest(userId);
}

void FriendList::RejectFriendRequest(int userId)
{
    if (relations)
        relations->RejectRequest(userId);
}

// Sorts an event by class, and each match ends the call. Every static cast stands behind a
// matching Is test, so a new branch needs its own test first.
void FriendList::ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*)
{
    if (!event)
        return;
    if (event->Is(RelationsMapDE::CLASS_NAME)) {
        const RelationsTable* table = static_cast<RelationsMapDE*>(event.Get())->relations;
        if (table)
            friendsAdapter->ProcessRelationsMap(*table);
        // Asked after the relations are in the adapter, because ProcessChatGroupsInfo looks up the
        // friends' entries to attach the chat groups to.
        if (chatData)
            chatData->AskGroupsInfo();
        return;
    }
    // The specific relation events also answer to this class, so the inner chain tells them apart.
    // One that fits none of them is dropped here, as is a status change for a relation that is not
    // a friend.
    if (event->Is(RelationDE::CLASS_NAME)) {
        Relation* relation = static_cast<RelationDE*>(event.Get())->relation.Get();
        if (event->Is(NewRequestForMeDE::CLASS_NAME))
            friendsAdapter->AddFriendRequest(relation);
        else if (event->Is(MyRequestAcceptedDE::CLASS_NAME))
            friendsAdapter->FriendRequestAccepted(relation);
        else if (event->Is(RequestAnswerACKDE::CLASS_NAME))
            friendsAdapter->FriendResponseACK(relation, static_cast<RequestAnswerACKDE*>(event.Get())->accepted);
        else if (event->Is(FriendshipRemovedDE::CLASS_NAME))
            friendsAdapter->FriendshipRemoved(relation);
        else if (event->Is(RelationStatusChangeDE::CLASS_NAME) && relation && relation->type == Relation::Friend)
            friendsAdapter->FriendStatusChanged(relation);
        return;
    }
    if (event->Is(ChatGroupsInfoAvailable::CLASS_NAME)) {
        ProcessChatGroupsInfo();
        return;
    }
    if (event->Is(ChatMessagesDownloaded::CLASS_NAME)) {
        ProcessChatMessagesDownloaded(static_cast<ChatMessagesDownloaded*>(event.Get())->group.Get());
        return;
    }
    if (event->Is(ChatMessageReceived::CLASS_NAME)) {
        const auto* received = static_cast<ChatMessageReceived*>(event.Get());
        ProcessChatMessageDownloaded(received->group.Get(), received->message);
        return;
    }
    if (event->Is(LobbyUserEvent::CLASS_NAME)) {
        const auto* user = static_cast<LobbyUserEvent*>(event.Get());
        if (user->type == LobbyEvent::UserUpdateStatus) {
            inGameAdapter->UserStatusChanged(user->userId, user->onlineState, user->gameId, user->onlineSessionId);
            // The relation provider takes only the state from this update: without the game
            // id a friend who moved to another game would still show in this one.
            if (friendsAdapter->IsFriend(user->userId))
                friendsAdapter->UserStatusChanged(user->userId, user->onlineState, user->gameId, user->onlineSessionId);
        }
        return;
    }
    if (event->Is(Kiln::ConnectionEstablishedEvent::CLASS_NAME)) {
        Game* game = GetTEVGame();
        Ptr<Kiln::OnlineAccount> account = game ? game->GetActiveProfileOnlineAccount() : nullptr;
        if (!account)
            return;
        // Another account's friends must not show for this one.
        if (!ownAccount || ownAccount->GetUserID() != account->GetUserID())
            friendsAdapter->Clear();
        // Must be set before SetOnline and the visuals, which take the name's colour and the login
        // from it.
        ownAccount = account;
        findUserField->ownUserId = ownAccount->GetUserID();
        SetOnline();
        UpdateVisuals(false);
        UpdateLayout();
        // The game chat may have moved on while the connection was down.
        if (inGameChatEnabled && inGameSession && chatData)
            chatData->AskSessionMessages(inGameSession->GetSessionId(), 100, -1);
        return;
    }
    if (event->Is(Kiln::ConnectionClosedEvent::CLASS_NAME)) {
        // Cleared first, so that UpdateVisuals skips the account's part. While it is null,
        // downloaded messages are ignored, and the next connection clears the friends again
        // because there is no id to compare.
        ownAccount = nullptr;
        findUserField->ownUserId = 0;
        friendsAdapter->Clear();
        UpdateVisuals(false);
    }
}

// Each circle is made once its tab exists and is then kept, so the method can be called at any
// time, even before the tabs are there.
void FriendList::CreateNotificationCircles()
{
    RegistrationPause pause;
    if (friendsTab && !friendsTabCircle) {
        friendsTabCircle = new NotifCircle(settings->notifCircleImage);
        friendsTabCircle->AddTo(Ptr<Component>(friendsTab.Get()));
    }
    if (gameChatTab && !gameChatTabCircle) {
        gameChatTabCircle = new NotifCircle(settings->notifCircleImage);
        gameChatTabCircle->AddTo(Ptr<Component>(gameChatTab.Get()));
    }
}

// Recounts everything unseen, updates the circles on the tabs and tells the panel's listeners.
// With 2 unread private messages, 1 unseen request and 4 game messages, the friends tab shows 3,
// the game tab 4, and without tournaments the event carries 7. Call it after each change to one of
// these counts.
void FriendList::UnseenMsgsNotification()
{
    const int friends = friendsAdapter->GetUnreadPrivateMsgsCount();
    const int requests = friendsAdapter->GetNumOfUnseenFRequests();
    CreateNotificationCircles();
    // Before the first layout there are no tabs and so no circle: no event goes out and
    // lastNotifiedTotal keeps its value.
    if (!friendsTabCircle)
        return;
    int total = friends + requests;
    friendsTabCircle->SetNumber(total, true);
    if (inGameChatEnabled && gameChatTabCircle) {
        gameChatTabCircle->SetNumber(unseenGameChat, true);
        // Comes after SetNumber so that hiding has the last word: the player is looking at that
        // chat already.
        if (inGameTabShown)
            gameChatTabCircle->SetVisible(false);
        total += unseenGameChat;
    }
    UINotifNumberEvent event(UINotifNumberEvent::NOTIF_TOTAL_UNSEEN, total + tournamentsCount);
    // Lets a listener react to new items alone. The starting value of -1 keeps the first count
    // from passing for a rise; after that 5 followed by 7 is one, and 7 followed by 5 is not.
    event.increased = lastNotifiedTotal != -1 && lastNotifiedTotal < event.number;
    lastNotifiedTotal = event.number;
    InvokeListeners(UINotifNumberEvent::CLASS_NAME, &event);
}

void FriendList::OnFriendRemoved(Relation* relation)
{
    Relation* shown = chatWindow ? chatWindow->GetHeaderRelation() : nullptr;
    // Compared by user id and not by pointer, so another Relation object for the same user closes
    // his chat too. A pane that shows someone else, or the game chat without a header relation,
    // stays open.
    if (relation && shown && chatWindowShown && shown->targetId == relation->targetId)
        HideChatWindow(true);
}

// The adapter answers an unknown id with its shared NullItem; comparing the address turns that
// into null, so nobody writes to the shared item. The pointer leads into the adapter's own list,
// so do not keep it over a sort.
const FriendItemData* FriendList::GetFriendItemData(int userId) const
{
    const FriendItemData& entry = friendsAdapter->GetFriendItemData(userId);
    return &entry == &FriendAdapter::NullItem ? nullptr : &entry;
}

void FriendList::setDragged(int userId, bool out)
{
    FriendItemData* entry = const_cast<FriendItemData*>(GetFriendItemData(userId));
    if (!entry)
        return;
    entry->draggedOut = out;
    // Marks this one entry for a refresh before the list is told that its data changed.
    entry->changed = true;
    friendsAdapter->NotifyDataSetChanged();
}

void FriendList::SetDraggedOutItems(const std::vector<int>& userIds)
{
    if (friendsAdapter->SetDraggedOutItems(userIds))
        friendsAdapter->NotifyDataSetChanged();
}

void FriendList::ResetDraggedOutItems()
{
    if (friendScrollList)
        friendScrollList->ResetDraggedOutItems();
}

// Looks in four places and takes the first that knows the user: the own account, the players of
// the running session, the relation provider, then the entries of the friends list. A player's
// name in the session therefore wins over the login of his account. An unknown user gives an empty
// string, never an error.
Kiln::String FriendList::GetLogin(int userId) const
{
    if (ownAccount && ownAccount->GetUserID() == userId)
        return ownAccount->login;
    if (EventSession* session = GetEventSession())
        if (Ptr<Kiln::Player> player = session->GetPlayerByUserID(uint32_t(userId)))
            return player->name;
    if (relations)
        if (Ptr<Relation> relation = relations->GetRelation(userId))
            if (relation->onlineAccount)
                return relation->onlineAccount->login;
    const FriendItemData& entry = friendsAdapter->GetFriendItemData(userId);
    if (entry.HasAccount())
        return entry.relation->onlineAccount->login;
    return Kiln::String("");
}

Ptr<Kiln::OnlineAccount> FriendList::GetOAinfoById(int userId) const
{
    if (!ownAccount)
        return nullptr;
    if (ownAccount->GetUserID() == userId)
        return ownAccount;
    // A relation known to the provider settles the answer, even if its account is null. The list
    // entry is asked only when the provider has no relation, and NullItem gives null there because
    // it carries none.
    if (relations)
        if (Ptr<Relation> relation = relations->GetRelation(userId))
            return relation->onlineAccount;
    const FriendItemData& entry = friendsAdapter->GetFriendItemData(userId);
    return entry.relation ? entry.relation->onlineAccount : nullptr;
}

bool FriendList::IsCurrentSession(const Kiln::SessionId& session) const
{
    return inGameSession && inGameSession->GetSessionId() == session;
}

void FriendList::SetPredefinedChatMessages(const std::vector<NetChatMessage>& messages)
{
    if (predefinedChatWindow)
        predefinedChatWindow->SetMessages(messages);
}

// Never answers null: for an app without a picture the result is an empty area of the same 100 by
// 100 size, so callers can place it like the others.
Ptr<Area> FriendList::CreateAppIcon(Kiln::TEVApp app)
{
    const char* image = nullptr;
    switch (app) {
    case Kiln::TEVApp_1:
        image = "appsIcons/kq.png";
        break;
    case Kiln::TEVApp_2:
        image = "appsIcons/amv.png";
        break;
    case Kiln::TEVApp_3:
        image = "appsIcons/harborlight.png";
        break;
    default:
        break;
    }
    Ptr<Area> icon = image ? new Area(image, Area::BG_IMAGE) : new Area(Area::BG_IMAGE);
    icon->SetSize(100, 100);
    return icon;
}

// The result, without the suffix, is shorter than maxChars. With a limit of 14, a login of 13
// characters comes back whole, while one of 14 is cut to its first 13 and gets the suffix. A login
// at the limit is thus already shortened.
Kiln::String FriendList::GetLoginMaxLength(const Kiln::String& login, int maxChars, const Kiln::String& suffix)
{
    // Counted in code points: a cut inside a character would leave broken text.
    const char* text = login.c_str();
    const size_t bytes = size_t(login.length());
    int chars = 0;
    size_t keep = 0;
    for (size_t i = 0; i < bytes; ++i) {
        // In UTF-8 the bytes after the first of a character have 10 as their top bits. Skipping
        // them counts a two-byte letter once and makes keep point at the start of a character.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        // Here i is the first byte of character number maxChars, so keep is the length in bytes of
        // everything before it.
        if (chars == maxChars - 1)
            keep = i;
        ++chars;
    }
    if (chars < maxChars)
        return login;
    // The std::string makes a terminated copy of the first keep bytes, as the login's own buffer
    // runs on past the cut.
    Kiln::String cut(std::string(text, keep).c_str());
    cut.Append(suffix);
    return cut;
}

Kiln::String FriendList::AssembleFriendSubtext(Relation* relation)
{
    UsersData* users = GetUsersData();
    if (!relation || !users)
        return Kiln::String("");
    return users->GetUserOnlineStatus(relation->targetId, settings->strings.Get());
}

// ---- Framework builders ----

static Ptr<UITextButton> flatTab(const FriendListSettings& settings, const char* text)
{
    Ptr<UITextButton> tab = new UITextButton(text, UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, nullptr);
    tab->SetBgType(Area::BG_COLOR);
    tab->SetTextColor(settings.tabTextColor);
    if (!settings.tabFont.isEmpty())
        tab->SetFont(settings.tabFont.c_str());
    if (BMLabel* label = tab->GetLabel()) {
        label->SetFontScaleToHeight(18);
        label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    }
    return tab;
}

Ptr<UITextButton> FriendList::GenerateMyFriendsTab()
{
    return flatTab(*settings, "FRIENDS");
}

Ptr<UITextButton> FriendList::GenerateInGameChatTab()
{
    return flatTab(*settings, "GAME-CHAT");
}

static Ptr<UITextButton> requestAnswerButton(const FriendListSettings& settings, UITextButton* previous,
                                             const char* text, CIwColour colour, bool singleLine)
{
    Ptr<UITextButton> button = previous;
    // The text and the font are given only to a new button. A reused one keeps those and has its
    // size, colours and label settings applied again, so the caller can pass the old button at
    // each refresh.
    if (!button)
        button = new UITextButton(text, UITextArea::TEXTFIT_NONE,
                                  settings.tabFont.isEmpty() ? nullptr : settings.tabFont.c_str());
    button->SetSize(70, 70);
    button->SetBgType(Area::BG_COLOR);
    button->SetBgColor(colour);
    button->SetNormalBgColor(colour);
    button->UpdateUIState();
    button->SetTextColor(CIwColour{0, 0, 0, 255});
    if (singleLine)
        button->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    if (BMLabel* label = button->GetLabel()) {
        label->SetFontScaleToHeight(32);
        if (!singleLine)
            label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    }
    return button;
}

Ptr<UITextButton> FriendList::GenerateFRapproveButton(UITextButton* previous)
{
    return requestAnswerButton(*settings, previous, "YES", CIwColour{20, 255, 20, 255}, true);
}

Ptr<UITextButton> FriendList::GenerateFRrejectButton(UITextButton* previous)
{
    return requestAnswerButton(*settings, previous, "NO", CIwColour{255, 20, 20, 255}, false);
}

// Reuses the given avatar or makes one, and resets colour and size either way, so nothing from the
// last user is left. The size is fixed at 200 by 200; a caller that needs another one scales it,
// as UpdateVisuals does.
static Ptr<Avatar> plainAvatar(Avatar* previous, CIwColour colour)
{
    Ptr<Avatar> avatar = previous ? previous : new Avatar;
    avatar->SetBgType(Area::BG_COLOR);
    avatar->SetBgColor(colour);
    avatar->SetNormalBgColor(colour);
    avatar->UpdateUIState();
    avatar->SetSize(200, 200);
    return avatar;
}

// Ignores the account and the style: everybody gets the same white square.
Ptr<Avatar> FriendList::GenerateUserAvatar(Kiln::OnlineAccount*, Avatar* previous, bool, AvatarStyle)
{
    return plainAvatar(previous, CIwColour{255, 255, 255, 255});
}

Ptr<Avatar> FriendList::GeneratePlayerAvatar(Player* player, bool, Avatar* previous)
{
    CIwColour colour{255, 255, 255, 255};
    if (player) {
        const uint32_t abgr = Kiln::Utils::GetColorAsIwColour(player->GetPlayerColor());
        // Red is in the lowest byte and alpha in the highest. The value 0xFF336699 gives red 0x99,
        // green 0x66, blue 0x33 and alpha 0xFF. Without a player the colour stays white.
        colour = CIwColour{uint8_t(abgr), uint8_t(abgr >> 8), uint8_t(abgr >> 16), uint8_t(abgr >> 24)};
    }
    return plainAvatar(previous, colour);
}

// Answers null outside a game session and for a user who is not in it, so callers must check. The
// cast relies on the session's players being of this program's Player class.
Ptr<Avatar> FriendList::GeneratePlayerAvatar(int userId, bool inChat, Avatar* previous)
{
    if (!inGameSession)
        return nullptr;
    Ptr<Kiln::Player> player = inGameSession->GetPlayerByUserID(uint32_t(userId));
    if (!player)
        return nullptr;
    return GeneratePlayerAvatar(static_cast<Player*>(player.Get()), inChat, previous);
}

Ptr<UITextButton> FriendList::CreateChatSendBtn()
{
    Ptr<UITextButton> button =
        new UITextButton(settings->strings ? settings->strings->GetText(Kiln::String("send_in_friendlist")).c_str()
                                           : "send_in_friendlist",
                         settings->sendButtonImage.isEmpty() ? nullptr : settings->sendButtonImage.c_str(),
                         UITextArea::TEXTFIT_NONE, nullptr);
    button->Set3PatchU(0.33f, 0.66f);
    button->SetBgType(Area::BG_3PATCH);
    button->SetPadding(3, 10, 3, 10);
    if (BMLabel* label = button->GetLabel()) {
        label->SetFontScaleToHeight(20);
        label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    }
    // A thumb that slides off the small button while sending still sends.
    button->fireWhenReleasedOutside = true;
    return button;
}

// ---- The chat pane ----

Ptr<ChatWindow> FriendList::GenerateChatWindowBground()
{
    return new ChatWindow(this, settings.Get());
}

Ptr<ChatWindow> FriendList::CreateChatWindow()
{
    return new ChatWindow(this, settings.Get());
}

Ptr<FriendChatAdapter> FriendList::CreateChatAdapter()
{
    return new FriendChatAdapter(this);
}

// Without a session nothing holds the marks back; while a session is loading they are withheld.
bool FriendList::maySendSeenMarks() const
{
    return !(inGameSession && inGameSession->IsLoading());
}

// Does nothing while the session loads and does not say so. It leaves unseenGameChat alone, so
// callers reset the count themselves.
void FriendList::markSessionSeen()
{
    if (chatData && inGameSession && maySendSeenMarks())
        chatData->MarkSessionMsgsAsSeen(inGameSession->GetSessionId());
}

// Tells which chat the pane holds, not whether the pane can be seen: a hidden pane keeps its
// adapter. Callers that need it on screen test chatWindowShown as well.
bool FriendList::paneShows(const UIListAdapter* adapter) const
{
    return adapter && chatWindow && chatWindow->GetChatList() && chatWindow->GetChatList()->GetAdapter() == adapter;
}

// A game chat group is known by its name, which is built from the session id, so groups of earlier
// sessions do not match. The result is false while the game chat is disabled.
bool FriendList::isGameChatGroup(const ChatGroup* group) const
{
    return inGameChatEnabled && inGameSession && group &&
           group->name == AskChatMessagesMsg::GetSessionChatGroupName(inGameSession->GetSessionId());
}

// The old positions must be saved before the sort changes them. The sort may move entries, so
// fetch an entry again by user id if it is needed afterwards.
void FriendList::resortKeepingPositions()
{
    friendsAdapter->SaveOldPos();
    friendsAdapter->SortItems(false);
}

void FriendList::OnConnectionLost()
{
    SetOffline();
    if (chatWindow)
        chatWindow->SetOffline();
}

void FriendList::ShowChatWindow(Relation* relation, bool downloading)
{
    if (!chatWindow)
        return;
    // The header and the download state are set even when the pane is already open, since it may
    // be switching to another chat; only the slide below is skipped then.
    chatWindow->SetHeader(relation);
    if (downloading)
        chatWindow->SetDownloading();
    else
        chatWindow->SetDownloadFinished();
    if (chatWindowShown || !chatWindowEnabled)
        return;
    chatWindowShown = true;
    chatWindow->SetVisible(true);
    // Drops a slide-out still under way. Its last keyframe would hide the pane that has just been
    // opened.
    if (Kiln::AnimTimeline* timeline = chatWindow->GetTimeline())
        timeline->ClearAnimations(chatWindow.Get());
    chatWindow->BeginAnimation();
    // Slides out from under the list window.
    chatWindow->SetX(listWidth + settings->chatWindowOffsetX);
    chatWindow->ScrollToEnd();
    chatWindow->AddAnimationKeyframe(1.0f, Kiln::ANIM_EASE_QUINT_OUT, Kiln::ANIM_EASE_QUINT_OUT);
}

void FriendList::HideChatWindow(bool animated)
{
    if (!chatWindow || !chatWindowShown)
        return;
    // Set before the slide begins, so a second call during the animation returns at once and a
    // layout in that time already treats the pane as hidden.
    chatWindowShown = false;
    // The same place beyond the right edge that UpdateLayout uses for a hidden pane.
    const float away = GetWidth() + settings->panelWidth + 10;
    if (!animated) {
        chatWindow->SetX(away);
        chatWindow->SetVisible(false);
        return;
    }
    if (Kiln::AnimTimeline* timeline = chatWindow->GetTimeline())
        timeline->ClearAnimations(chatWindow.Get());
    chatWindow->BeginAnimation();
    chatWindow->SetX(away);
    chatWindow->AddAnimationKeyframe(0.4f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    // Vanishes once it has slid off.
    chatWindow->SetVisible(false);
    chatWindow->AddAnimationKeyframe(Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
}

void FriendList::CurrentChatDownloaded()
{
    if (chatWindow)
        chatWindow->SetDownloadFinished();
}

// Opens the chat with a friend in one of two ways. If his entry has an adapter, the pane takes it
// at once and the messages are marked as seen. If not, the messages are asked for and the pane
// waits, empty; ProcessChatMessagesDownloaded then makes the adapter and fills the pane, provided
// his row is still selected.
void FriendList::ShowFriendChat(int userId)
{
    FriendItemData* entry = friendsAdapter->GetItemDataByUserID(userId);
    if (!entry || !chatWindow)
        return;
    // Held by its own reference, and the group id below is copied as well, because the sort that
    // follows a cleared count may move the entries. After that sort entry must not be used any
    // more.
    Ptr<Relation> relation = entry->relation;
    if (FriendChatAdapter* adapter = entry->chatAdapter.Get()) {
        adapter->itemWidth = GetWidth() - listWidth - listMargin;
        adapter->itemHeight = settings->chatItemHeight;
        chatWindow->SetAdapter(adapter);
        const int groupId = entry->chatGroupId;
        chatWindow->SetChatGroupID(groupId);
        if (chatData)
            chatData->MarkGroupMsgsAsSeen(groupId);
        // Skipped when nothing was unread, which spares the sort and the event to the listeners.
        if (entry->unreadCount != 0) {
            entry->unreadCount = 0;
            entry->changed = true;
            resortKeepingPositions();
            UnseenMsgsNotification();
        }
        Ptr<ChatGroup> group = chatData ? chatData->GetChatGroup(groupId) : nullptr;
        // A group that is missing or has not been loaded counts as still downloading, so the pane
        // shows its waiting state with whatever the adapter holds.
        ShowChatWindow(relation.Get(), !(group && group->messagesLoaded));
        return;
    }
    if (chatData)
        chatData->AskMessages(userId, 100, -1);
    chatWindow->SetAdapter(nullptr);
    ShowChatWindow(relation.Get(), true);
}

void FriendList::FlipTabVisualsToMyFriends()
{
    CreateFriendChatTabs();
    if (friendsTab->GetBgType() == Area::BG_COLOR) {
        colourTab(friendsTab.Get(), settings->friendItemColor);
        colourTab(gameChatTab.Get(), settings->chatWindowColor);
    } else {
        friendsTab->Disable();
        gameChatTab->Enable();
    }
}

void FriendList::FlipTabVisualsToGroupChat()
{
    CreateFriendChatTabs();
    if (friendsTab->GetBgType() == Area::BG_COLOR) {
        colourTab(gameChatTab.Get(), settings->friendItemColor);
        colourTab(friendsTab.Get(), settings->chatWindowColor);
    } else {
        gameChatTab->Disable();
        friendsTab->Enable();
    }
}

// Brings back the friends tab along with the row that was selected there and that friend's chat.
// With no remembered row the pane slides away. The unseen marks are cleared before the sort.
void FriendList::FlipToMyFriends()
{
    inGameTabShown = false;
    if (friendScrollList)
        friendScrollList->SetAdapter(friendsAdapter.Get());
    const int remembered = friendsAdapter->GetSelectedRow();
    if (remembered < 0) {
        if (friendScrollList)
            friendScrollList->SetSelected(-1, false);
        HideChatWindow(true);
    } else {
        if (friendScrollList)
            friendScrollList->SetSelected(remembered, false);
        const int requests = int(friendsAdapter->GetRequests().size());
        // Turns a list row into an index among the friends. Requests come first, followed by one
        // separator row: with 2 requests, row 3 is 3 - 3 = 0, the first friend. Without requests
        // there is no separator and the row is the index. A request row gives a negative index and
        // opens no chat.
        const int index = remembered - (requests > 0 ? requests + 1 : 0);
        const auto& friends = friendsAdapter->GetFriends();
        if (index >= 0 && index < int(friends.size()) && friends[size_t(index)].relation)
            ShowFriendChat(friends[size_t(index)].GetUserId());
    }
    FlipTabVisualsToMyFriends();
    friendsAdapter->SetAllSeen();
    friendsAdapter->SortItems(true);
}

void FriendList::FlipToGroupChat()
{
    if (!chatWindowEnabled || !inGameChatEnabled)
        return;
    inGameTabShown = true;
    // No member is selected when the tab opens, so the pane shows the common chat and not a row's.
    inGameAdapter->Select(-1);
    if (friendScrollList) {
        friendScrollList->SetAdapter(inGameAdapter.Get());
        friendScrollList->SetSelected(-1, false);
    }
    FlipTabVisualsToGroupChat();
    if (chatWindow) {
        chatWindow->SetAdapter(gameChatAdapter.Get());
        chatWindow->SetSession(inGameSession);
    }
    ShowChatWindow(nullptr, false);
    // If the messages are here they count as read now. If not, they are asked for, and
    // ProcessChatMessagesDownloaded resets the count once they are in the open pane.
    if (gameChatDownloaded) {
        markSessionSeen();
        unseenGameChat = 0;
        UnseenMsgsNotification();
    } else if (chatData && inGameSession) {
        chatData->AskSessionMessages(inGameSession->GetSessionId(), 100, -1);
    }
}

bool FriendList::EnableInGameChat(EventSession* session)
{
    // The old chat must end before the new session is stored, as DisableInGameChat sets
    // inGameSession to null and empties the chat adapter.
    if (inGameChatEnabled)
        DisableInGameChat();
    inGameSession = session;
    // Until the new session's messages arrive, opening the tab asks for them again and does not
    // mark anything as seen.
    gameChatDownloaded = false;
    if (inGameAdapter->getIngameMembers(session) <= 0)
        return false;
    inGameChatEnabled = true;
    if (chatWindow)
        chatWindow->SetSession(session);
    // Needs inGameChatEnabled set already: the layout then moves the list down and places the tab
    // row.
    UpdateLayout();
    if (chatData && session)
        chatData->AskSessionMessages(session->GetSessionId(), 100, -1);
    return true;
}

void FriendList::DisableInGameChat()
{
    if (!inGameChatEnabled)
        return;
    // Must run while the game tab still counts as shown, so that the list and the tab colours go
    // back to the friends before the session is dropped.
    if (inGameTabShown)
        FlipToMyFriends();
    inGameChatEnabled = false;
    unseenGameChat = 0;
    inGameTabShown = false;
    inGameSession = nullptr;
    if (chatWindow) {
        chatWindow->SetSession(nullptr);
        chatWindow->SetAdapter(nullptr);
    }
    if (gameChatAdapter)
        gameChatAdapter->Clear();
    if (friendScrollList)
        friendScrollList->SetAdapter(friendsAdapter.Get());
    friendsAdapter->SortItems(true);
    // With the flag off, the layout gives the space of the tab row back to the list.
    UpdateLayout();
}

void FriendList::AddGameChatInfoText(const Kiln::String& text, long long timestamp)
{
    if (gameChatAdapter && inGameSession)
        gameChatAdapter->AddInfoText(text, timestamp);
}

void FriendList::SenIngameMsgsAsSeen()
{
    markSessionSeen();
    unseenGameChat = 0;
    UnseenMsgsNotification();
}

void FriendList::ProcessChatGroupsInfo()
{
    if (!relations || !chatData)
        return;
    bool anyGroup = false;
    for (const auto& [id, relation] : relations->GetRelationList(Relation::Friend)) {
        if (!relation || relation->type != Relation::Friend)
            continue;
        const int userId = relation->targetId;
        if (!chatData->IsDirectChatGroupAvailable(userId))
            continue;
        anyGroup = true;
        Ptr<ChatGroup> group = chatData->GetDirectChatGroup(userId);
        // Ties the group to the friend's entry and answers that entry, or null if the list has
        // none for him.
        FriendItemData* entry = friendsAdapter->SetFriendRelationGroup(relation.Get(), *group);
        if (entry && entry->chatAdapter && !group->messagesLoaded) {
            // Gives the oldest message id held, where the first request for a chat gives -1.
            chatData->AskMessages(userId, 100, group->GetOldestMsgID());
            // The pane that shows this friend waits for the page with him.
            if (chatWindowShown && paneShows(entry->chatAdapter.Get()))
                chatWindow->SetDownloading();
        }
    }
    // Without a single group no entry has changed, so neither the counts nor the order need work.
    if (!anyGroup)
        return;
    UnseenMsgsNotification();
    resortKeepingPositions();
}

// Takes a whole downloaded group, either the running game's chat or a direct chat between the user
// and one friend; other groups are ignored. The adapter is emptied and filled again from the
// group, so a page that arrives twice does not double the messages.
void FriendList::ProcessChatMessagesDownloaded(ChatGroup* group)
{
    if (!ownAccount || !group)
        return;
    if (isGameChatGroup(group)) {
        gameChatDownloaded = true;
        gameChatAdapter->Clear();
        gameChatAdapter->AddChatMessages(group->messages, FriendChatAdapter::Item::SESSION_CHAT);
        if (chatWindowShown && paneShows(gameChatAdapter.Get())) {
            gameChatAdapter->NotifyDataSetChanged();
            chatWindow->ScrollToEnd();
            markSessionSeen();
            unseenGameChat = 0;
        } else {
            unseenGameChat = group->GetUnseenMsgsCnt();
        }
        UnseenMsgsNotification();
        return;
    }
    const int own = ownAccount->GetUserID();
    // A direct chat has exactly two users and no session. With own id 7, the pairs 7, 12 and 12, 7
    // both give 12 as the friend; a pair without 7 is dropped.
    if (group->privateUsers.size() != 2 || group->sessionId > 0)
        return;
    const int a = group->privateUsers[0];
    const int b = group->privateUsers[1];
    if (a != own && b != own)
        return;
    const int other = a == own ? b : a;
    if (other < 1 || !friendsAdapter->IsFriend(other))
        return;
    FriendItemData* entry = friendsAdapter->GetItemDataByUserID(other);
    if (!entry)
        return;
    // Read before any sort below: the position belongs to the present order and would point at
    // another entry afterwards. On the game tab it counts member rows, so it says nothing about
    // friends.
    const int selected = friendScrollList ? friendScrollList->GetSelectedPosition() : -1;
    const bool wasSelected =
        !inGameTabShown && selected >= 0 && friendsAdapter->GetItemDataWithRequest(selected) == entry;
    if (entry->chatGroupId == -1) {
        entry->chatGroupId = group->id;
        entry->changed = true;
    }
    if (!entry->chatAdapter) {
        entry->chatAdapter = CreateChatAdapter();
        entry->changed = true;
    }
    entry->chatAdapter->Clear();
    entry->chatAdapter->AddChatMessages(group->messages, FriendChatAdapter::Item::FRIEND_CHAT);
    entry->unreadCount = group->GetUnseenMsgsCnt();
    if (entry->unreadCount != 0) {
        entry->changed = true;
        resortKeepingPositions();
        // The sort may have moved the entries, so the old pointer cannot be trusted and the entry
        // is looked up again.
        entry = friendsAdapter->GetItemDataByUserID(other);
        UnseenMsgsNotification();
    }
    if (!wasSelected || !entry || !chatWindow)
        return;
    FriendChatAdapter* adapter = entry->chatAdapter.Get();
    if (!paneShows(adapter)) {
        adapter->itemWidth = GetWidth() - listWidth - listMargin;
        adapter->itemHeight = settings->chatItemHeight;
        chatWindow->SetAdapter(adapter);
    }
    chatWindow->SetChatGroupID(entry->chatGroupId);
    if (chatData)
        chatData->MarkGroupMsgsAsSeen(entry->chatGroupId);
    chatWindow->SetDownloadFinished();
    chatWindow->ScrollToEnd();
}

// Takes one message as it arrives. If its chat is open on screen the pane shows it and scrolls to
// it; otherwise the unread count goes up and the friend's row may move.
void FriendList::ProcessChatMessageDownloaded(ChatGroup* group, const NetChatMessage* message)
{
    if (!group || !message)
        return;
    if (isGameChatGroup(group)) {
        gameChatAdapter->AddChatMsg(*message, FriendChatAdapter::Item::SESSION_CHAT);
        if (chatWindowShown && paneShows(gameChatAdapter.Get())) {
            gameChatAdapter->NotifyDataSetChanged();
            chatWindow->ScrollToEnd();
            return;
        }
        unseenGameChat = group->GetUnseenMsgsCnt();
        UnseenMsgsNotification();
        return;
    }
    if (!friendsAdapter->IsItemWithGroupIDAvailable(group->id))
        return;
    // The test above makes sure that this is a real entry and not the adapter's shared NullItem,
    // so writing to it through the cast is allowed.
    FriendItemData* entry = const_cast<FriendItemData*>(&friendsAdapter->GetFriendItemDatabyGroupID(group->id));
    FriendChatAdapter* adapter = entry->chatAdapter.Get();
    // Without an adapter the message is only counted; its text comes with the group when the chat
    // is downloaded.
    if (adapter) {
        adapter->AddChatMsg(*message, FriendChatAdapter::Item::FRIEND_CHAT);
        adapter->NotifyDataSetChanged();
    }
    if (adapter && chatWindowShown && paneShows(adapter)) {
        entry->unreadCount = 0;
        entry->changed = true;
        UnseenMsgsNotification();
        resortKeepingPositions();
        if (chatData)
            chatData->MarkGroupMsgsAsSeen(group->id);
        chatWindow->ScrollToEnd();
        return;
    }
    // Counted up one by one here, while the game chat takes its number from the group.
    entry->unreadCount += 1;
    entry->changed = true;
    UnseenMsgsNotification();
    resortKeepingPositions();
}

void FriendList::ProcessChatMessage(Kiln::EventChatMessage* event)
{
    if (!event || !gameChatAdapter)
        return;
    gameChatAdapter->AddChatEvent(event);
    if (chatWindow && chatWindow->GetChatList() && chatWindow->GetChatList()->GetAdapter() && inGameTabShown) {
        gameChatAdapter->NotifyDataSetChanged();
        chatWindow->ScrollToEnd();
        markSessionSeen();
        unseenGameChat = 0;
    }
    UnseenMsgsNotification();
}

void FriendList::SendFriendRequest(int userId, const Kiln::String& typed)
{
    if (relations)
        relations->SendFriendRequest(userId);
    if (Game* game = GetTEVGame())
        game->CreateAndShowFriendReqPopup(typed);
}

void FriendList::OnLanguageChanged()
{
    if (findUserField && settings->strings) {
        findUserField->SetHint(msg("fr_find_friend").c_str());
        findUserField->UpdateLabel(findUserField->GetPadding());
    }
    if (chatWindow)
        chatWindow->OnLanguageChanged();
}

// Acts on a row chosen in the list. It is called from the list's own select event, so
// friendScrollList exists. What a row means depends on the tab: a member of the game, or on the
// friends tab a request, the separator or a friend.
void FriendList::selectRow(int row)
{
    Game* game = GetTEVGame();
    if (inGameTabShown) {
        const auto& requests = inGameAdapter->GetRequests();
        const auto& members = inGameAdapter->GetFriends();
        const int index = row - (requests.empty() ? 0 : int(requests.size()) + 1);
        if (index < 0 || index >= int(members.size()))
            return;
        Ptr<Relation> member = members[size_t(index)].relation;
        if (!member)
            return;
        const int userId = member->targetId;
        // A member who is not a friend has no private chat, so his profile opens and the game tab
        // stays.
        if (member->type != Relation::Friend) {
            if (game)
                game->ShowProfileWindow(userId);
            return;
        }
        inGameTabShown = false;
        friendScrollList->SetAdapter(friendsAdapter.Get());
        FlipTabVisualsToMyFriends();
        // A member who is a friend leads to his chat on the friends tab, where he has another row,
        // found by his user id. The row is remembered in the adapter before the sort and selected
        // again after it, because the sort may move him.
        friendScrollList->SetSelected(friendsAdapter->GetUserPosition(userId), false);
        friendsAdapter->SetAllSeen();
        friendsAdapter->Select(friendScrollList->GetSelectedPosition());
        friendsAdapter->SortItems(true);
        friendScrollList->SetSelected(friendsAdapter->GetSelectedRow(), false);
        ShowFriendChat(userId);
        return;
    }
    const auto& requests = friendsAdapter->GetRequests();
    const auto& friends = friendsAdapter->GetFriends();
    const int n = int(requests.size());
    if (row >= 0 && row < n) {
        const int userId = requests[size_t(row)].GetUserId();
        HideChatWindow(true);
        if (game)
            game->ShowProfileWindow(userId);
        return;
    }
    // With 2 requests and 3 friends, rows 0 and 1 are requests, row 2 is the separator and rows 3
    // to 5 are friends 0 to 2. The separator, a cleared selection of -1 and rows past the end
    // close the chat pane.
    const int index = row - (n > 0 ? n + 1 : 0);
    if (row < 0 || (n > 0 && row == n) || index < 0 || index >= int(friends.size())) {
        HideChatWindow(true);
        return;
    }
    const FriendItemData& entry = friends[size_t(index)];
    if (entry.relation && entry.relation->type == Relation::Friend)
        ShowFriendChat(entry.GetUserId());
    else
        HideChatWindow(true);
}

// Answers true when the event was used, even if nothing could be done with it, such as a click on
// the own name while offline. The source tells the widgets apart, as several send the same event
// class.
bool FriendList::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    if (!event)
        return false;
    // Some widgets may not exist, such as the tabs, the list or the tournaments button, so a null
    // one simply never matches.
    auto from = [source](auto* widget) { return widget && source == widget->GetAccepterFace(); };
    if (event->Is(UIInputChangeEvent::CLASS_NAME) && from(findUserField.Get())) {
        // Edited text no longer stands for the suggestion chosen before, so the button is off
        // until another is chosen.
        addFriendButton->Disable();
        return true;
    }
    if (event->Is(UIOnSelectEvent::CLASS_NAME)) {
        if (from(findUserField.Get())) {
            addFriendButton->Enable();
            return true;
        }
        if (from(friendScrollList.Get())) {
            selectRow(friendScrollList->GetSelectedPosition());
            return true;
        }
    }
    if (event->Is(UIButtonEvent::CLASS_NAME)) {
        if (from(addFriendButton.Get())) {
            const int32_t userId = findUserField->GetSelectedUserId();
            // Without a chosen suggestion there is nobody to ask.
            if (userId >= 1)
                SendFriendRequest(userId, findUserField->GetText());
            // Cleared after the request, which hands the typed text to the popup.
            findUserField->SetText("");
            addFriendButton->Disable();
            return true;
        }
        if (from(friendsTab.Get())) {
            FlipToMyFriends();
            return true;
        }
        if (from(gameChatTab.Get())) {
            FlipToGroupChat();
            return true;
        }
        if (from(tournamentsButton.Get())) {
            OpenTournaments();
            return true;
        }
        if (from(ownAvatar.Get()) || from(ownNameButton.Get())) {
            if (ownAccount && isOnline)
                if (Game* game = GetTEVGame())
                    game->ShowProfileWindow(ownAccount->GetUserID());
            return true;
        }
    }
    if (event->Is(UIFriendDragEvent::CLASS_NAME)) {
        // Drags of the rows are passed on to the panel's own listeners, whatever the source.
        InvokeListeners(UIFriendDragEvent::CLASS_NAME, event);
        return true;
    }
    return false;
}

}  // namespace TEV
