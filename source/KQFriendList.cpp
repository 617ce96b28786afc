/*
 * Dresses the framework's friends panel in the game's pictures and decides which colour each name,
 * message and avatar gets. The look is fixed once, by settings built before the base class is
 * constructed, while the colours are worked out on each call from the local account, the relations
 * or the running session. Most colour methods first find a player colour and then look it up in
 * the normal or highlight table. Where a user would share the local user's colour, GetNextColor
 * supplies the replacement, for names and avatars alike.
 */
#include "KQFriendList.h"

#include "KQAvatar.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQPredefinedMsgsComponent.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVPlayer.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUserRelationsBase.h"

#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnStringManager.h"
#include "Kiln/KilnVirtualScreen.h"

#include <cmath>

namespace KQ {

namespace {

constexpr CIwColour kWhite{255, 255, 255, 255};
// Blue as the game's own accents; a blue local user sees the others in yellow instead.
constexpr CIwColour kNameBlue{0, 130, 200, 255};
constexpr CIwColour kNameYellow{226, 186, 0, 255};
// These four name colours repeat the blue and yellow entries of kNormal and kOffline below, so a
// change to one place has to be made in the other as well.
constexpr CIwColour kNameBlueOffline{70, 140, 180, 255};
constexpr CIwColour kNameYellowOffline{200, 160, 40, 255};
constexpr CIwColour kTabText{253, 233, 116, 255};

const CIwColour* row(const CIwColour (&table)[4], Kiln::Color color)
{
    // The colour's distance from COLOR_RED is the table index, so the tables must list red, blue,
    // green and yellow in the enumeration's order. Anything outside that range gives null, which
    // the callers turn into white.
    return color >= Kiln::COLOR_RED && color <= Kiln::COLOR_YELLOW ? &table[color - Kiln::COLOR_RED] : nullptr;
}

constexpr CIwColour kNormal[4] = {{190, 0, 0, 255}, {0, 130, 200, 255}, {81, 182, 51, 255}, {226, 186, 0, 255}};
constexpr CIwColour kHighlight[4] = {{255, 45, 62, 255}, {8, 168, 255, 255}, {75, 232, 25, 255}, {255, 226, 42, 255}};
constexpr CIwColour kOffline[4] = {{215, 100, 100, 255}, {70, 140, 180, 255}, {100, 170, 80, 255}, {200, 160, 40, 255}};

}  // namespace

// The settings come from a static method because they are needed before this object's own part
// exists. The chat window is made in the body, where the virtual call reaches this class's
// version; a call from the base constructor would not.
FriendList::FriendList(bool dragOutEnabled) : TEV::FriendList(CreateDefaultSettings().Get(), dragOutEnabled)
{
    GeneratePredefinedChatWindow();
}

FriendList::~FriendList() = default;

Ptr<TEV::FriendListSettings> FriendList::CreateDefaultSettings()
{
    // Starts from the framework's defaults, so a field not assigned here keeps the framework's
    // value.
    Ptr<TEV::FriendListSettings> s = TEV::FriendList::CreateDefaultSettings();
    // Without a game object the strings stay as the framework set them, and the rest of the look
    // is still applied.
    if (Game* game = GetZUDeze())
        s->strings = game->GetStringManager(Kiln::String("gameStrings")).Get();
    s->panelWidth = 500;
    // Alpha 0 makes the chat header's colour fully transparent.
    s->chatHeaderColor = CIwColour{255, 255, 255, 0};
    s->chatWindowColor = CIwColour{255, 255, 255, 255};
    s->friendNameColor = CIwColour{0, 176, 242, 255};
    s->friendNameOfflineColor = CIwColour{90, 150, 170, 255};
    s->friendSubtextColor = CIwColour{255, 255, 255, 255};
    s->friendSubtextOfflineColor = CIwColour{153, 153, 153, 255};
    s->chatStatusTextColor = CIwColour{255, 255, 255, 255};
    s->ingameChatNameColor = CIwColour{255, 255, 255, 255};
    s->buttonTextColor = CIwColour{0, 176, 242, 255};
    s->findHintColor = TEV::FriendListSettings::Rgb{120, 140, 150};
    s->myNameColor = CIwColour{0, 176, 242, 255};
    s->myNameOfflineColor = CIwColour{255, 50, 50, 255};
    s->onlineStatusColor = CIwColour{255, 255, 255, 255};
    s->offlineStatusColor = CIwColour{255, 50, 50, 255};
    s->chatNameOffsetX = 40;
    s->showChatOnlineStatus = true;
    s->closeButtonSize = 75;
    s->chatLinePictureOffsetY = -14;
    s->friendsTabOffsetX = 40;
    s->friendsTabWidthAdjust = -35;
    s->gameChatTabOffsetX = 20;
    s->gameChatTabWidthAdjust = -35;
    s->notifCircleImage = Kiln::String("Friendlist/redcircle.png");
    s->predefinedButtonImage = Kiln::String("common/chat.png");
    s->listWindowImage = Kiln::String("Friendlist/window_friendlist.png");
    s->friendItemOfflineImage = Kiln::String("Friendlist/window_friend.png");
    s->friendItemImage = Kiln::String("Friendlist/window_friend.png");
    s->friendHighlightImage = Kiln::String("Friendlist/window_friendlist_hl.png");
    s->chatWindowOffsetX = -49;
    s->chatWindowRightInset = 5;
    s->chatItemHeight = 128;
    s->chatWindowImage = Kiln::String("Friendlist/window_friendlist.png");
    s->chatInputImage = Kiln::String("multiplayerMenu/border_9p.png");
    s->chatListImage = Kiln::String("Friendlist/window_friend.png");
    // Only this screen layout gets its own chat font height; elsewhere the framework's stays.
    if (Kiln::Utils::IsIPhoneXLayout())
        s->chatFontHeight = 37;
    s->profileButtonImage = Kiln::String("common/button_trimed.png");
    s->closeButtonImage = Kiln::String("common/close_frame.png");
    s->sendButtonImage = Kiln::String("common/button_trimed.png");
    // A reference into the settings, not a copy: the assignments below change the object that is
    // returned.
    TEV::FriendlistDialogSettings& dialog = s->dialogSettings;
    dialog.windowImage = Kiln::String("common/MessageWindow.png");
    dialog.windowBgType = TEV::Area::BG_IMAGE;
    dialog.buttonImage = Kiln::String("common/button_trimed.png");
    dialog.messageColor = kWhite;
    dialog.buttonLabelColor = kWhite;
    dialog.buttonPadding = {30, 0, 30, 10};
    s->findPaddingLeft = 10;
    s->findPaddingRight = 10;
    s->chatPictureHeight = 115;
    s->friendPictureSize = 100;
    s->appIconOffsetY = 13;
    s->addButtonOffsetX = 120;
    s->chatInputWidthAdjust = -70;
    s->chatInputPadding = TEV::FriendListSettings::Patch{10, 25, 15, 25};
    s->chatInputOffsetY = 43;
    s->sendButtonOffsetX = 85;
    return s;
}

CIwColour FriendList::GetCIwColor(Kiln::Color color)
{
    const CIwColour* c = row(kNormal, color);
    return c ? *c : kWhite;
}

CIwColour FriendList::GetCIwColorHighlight(Kiln::Color color)
{
    const CIwColour* c = row(kHighlight, color);
    return c ? *c : kWhite;
}

CIwColour FriendList::GetCIwOfflineColor(Kiln::Color color)
{
    const CIwColour* c = row(kOffline, color);
    return c ? *c : kWhite;
}

Kiln::Color FriendList::GetNextColor(Kiln::Color color)
{
    // Filled on first use. The four entries form a ring, green to red to blue to yellow and back
    // to green, so no colour is its own substitute and no two share one.
    if (colorMap.empty()) {
        colorMap[Kiln::COLOR_GREEN] = Kiln::COLOR_RED;
        colorMap[Kiln::COLOR_YELLOW] = Kiln::COLOR_GREEN;
        colorMap[Kiln::COLOR_BLUE] = Kiln::COLOR_YELLOW;
        colorMap[Kiln::COLOR_RED] = Kiln::COLOR_BLUE;
    }
    // A colour outside the four is remembered as having no substitute.
    return colorMap.emplace(color, Kiln::COLOR_NONE).first->second;
}

Kiln::Color FriendList::ownColor() const
{
    // Without a local account the result is COLOR_NONE, which the tables show as white.
    return ownAccount ? ownAccount->GetColor() : Kiln::COLOR_NONE;
}

Kiln::Color FriendList::friendColor(int userId)
{
    Ptr<TEV::Relation> relation = relations ? relations->GetRelation(userId) : nullptr;
    // An unknown user, or a relation without an online account, has no colour to read and is shown
    // green.
    if (!relation || !relation->onlineAccount)
        return Kiln::COLOR_GREEN;
    const Kiln::Color color = relation->onlineAccount->GetColor();
    // The swap is made only against a present local account. With a blue local user, a blue friend
    // is shown yellow, while a red friend stays red.
    return ownAccount && color == ownColor() ? GetNextColor(color) : color;
}

Kiln::Color FriendList::sessionPlayerColor(int userId) const
{
    GameSession* session = GetZUDezeSession();
    // The id is cast to unsigned below, where a negative one would turn into a huge valid-looking
    // number.
    if (!session || userId < 0)
        return Kiln::COLOR_NONE;
    Ptr<Kiln::Player> player = session->GetPlayerByUserID(uint32_t(userId));
    const auto* seat = dynamic_cast<const TEV::Player*>(player.Get());
    // The seat's colour is returned as it is, with no substitute, even when it equals the account
    // colour of the local user. A player not found, or of another class, gives COLOR_NONE and so
    // white text.
    return seat ? seat->GetPlayerColor() : Kiln::COLOR_NONE;
}

CIwColour FriendList::GetMyNameColor()
{
    if (!ownAccount)
        return kNameBlue;
    // Online the name takes the bright table, offline the normal one; kOffline is not used for the
    // local user.
    return ownAccount->onlineState == Kiln::KilnOnlineState::OFFLINE ? GetCIwColor(ownColor())
                                                                     : GetCIwColorHighlight(ownColor());
}

CIwColour FriendList::GetFriendNameColor(int)
{
    // The user id plays no part: all friends share one colour, which depends only on whether the
    // local user is blue.
    return ownColor() == Kiln::COLOR_BLUE ? kNameYellow : kNameBlue;
}

CIwColour FriendList::GetFriendNameOfflineColor(int)
{
    return ownColor() == Kiln::COLOR_BLUE ? kNameYellowOffline : kNameBlueOffline;
}

CIwColour FriendList::GetFriendNameSelectedColor(int userId, bool highlight)
{
    const Kiln::Color color = friendColor(userId);
    return highlight ? GetCIwColorHighlight(color) : GetCIwColor(color);
}

CIwColour FriendList::GetFriendNameHeaderColor(int userId, bool highlight)
{
    return GetFriendNameSelectedColor(userId, highlight);
}

CIwColour FriendList::GetIngameChatTextColor(int userId)
{
    // In the game chat the text is normal and the name bright; the friend chat below does it the
    // other way round.
    return GetCIwColor(sessionPlayerColor(userId));
}

CIwColour FriendList::GetIngameChatNameColor(int userId)
{
    return GetCIwColorHighlight(sessionPlayerColor(userId));
}

CIwColour FriendList::GetFriendChatTextColor(int userId)
{
    // The local user's own messages must not go through friendColor, which would answer with green
    // or with the substitute colour instead of the user's own.
    if (ownAccount && ownAccount->GetUserID() == userId)
        return GetCIwColorHighlight(ownColor());
    return GetCIwColorHighlight(friendColor(userId));
}

CIwColour FriendList::GetFriendChatNameColor(int userId)
{
    if (ownAccount && ownAccount->GetUserID() == userId)
        return GetCIwColor(ownColor());
    return GetCIwColor(friendColor(userId));
}

Ptr<TEV::Avatar> FriendList::GeneratePlayerAvatar(TEV::Player* player, bool inChat, TEV::Avatar*)
{
    auto* own = dynamic_cast<Player*>(player);
    // A player that is not of the game's own class gets no avatar, so callers must be ready for
    // null.
    if (!own)
        return nullptr;
    Ptr<Avatar> avatar;
    {
        // The scope covers only the creation, so the avatar's pictures go to the permanent group
        // and later loading is unaffected.
        Kiln::ResourceGroupScope permanent(Kiln::RG_PERMANENT);
        avatar = own->CreateAvatar();
    }
    if (avatar && !inChat)
        avatar->ShowOnlineState(true);
    return Ptr<TEV::Avatar>(avatar.Get());
}

Ptr<TEV::Avatar> FriendList::GenerateUserAvatar(Kiln::OnlineAccount* account, TEV::Avatar* previous, bool, AvatarStyle)
{
    Kiln::ResourceGroupScope permanent(Kiln::RG_PERMANENT);
    Ptr<TEV::Avatar> avatar = previous;
    // A previous avatar is reloaded in place; a new one is made only when none was passed.
    if (!avatar)
        avatar = new Avatar;
    avatar->LoadFromOnlineAccount(account, Kiln::SessionId(0));
    // Has to follow the loading, so that the substitute colour is the last one set. The pointer
    // comparison keeps the local user's own avatar in its real colour.
    if (account && ownAccount && account != ownAccount.Get() && account->GetColor() == ownColor())
        avatar->SetAvatarColor(GetNextColor(account->GetColor()));
    return avatar;
}

float FriendList::RequestButtonWidth(float screenWidth)
{
    // At a width of 3554 the button is 80 wide, and each further 1000 units add 17: 4554 gives 97
    // and 2554 gives 63. The fraction of the screen width is dropped first.
    return 80.0f + (std::trunc(screenWidth) - 3554.0f) * 0.017f;
}

Ptr<TEV::UITextButton> FriendList::requestButton(TEV::UITextButton* previous, const char* image)
{
    Ptr<TEV::UITextButton> button = previous;
    // The picture matters only for a new button; a reused one keeps what it has and is just
    // resized below.
    if (!button)
        button = new TEV::UITextButton("", image, TEV::UITextArea::TEXTFIT_NONE, nullptr);
    const Kiln::BaseGame* game = Kiln::GetGame();
    const Kiln::VirtualScreen* screen = game ? game->GetVirtualScreen() : nullptr;
    // With no game or no virtual screen the reference width is used, which gives a button of 80 x
    // 70.
    const float a = RequestButtonWidth(screen ? screen->GetVirtualWidth() : 3554.0f);
    button->SetSize(a, 0.875f * a);
    return button;
}

Ptr<TEV::UITextButton> FriendList::GenerateFRapproveButton(TEV::UITextButton* previous)
{
    return requestButton(previous, "Friendlist/button_friend_request_yes.png");
}

Ptr<TEV::UITextButton> FriendList::GenerateFRrejectButton(TEV::UITextButton* previous)
{
    return requestButton(previous, "Friendlist/button_friend_request_no.png");
}

Ptr<TEV::UITextButton> FriendList::tab(const char* text)
{
    Ptr<TEV::UITextButton> button = new TEV::UITextButton(text, "Friendlist/tab_friendlist.png",
                                                          TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, nullptr);
    button->GetLabel()->SetFontSize2Scale(30);
    button->SetTextColor(kTabText);
    // An empty font name leaves the button with the font it was created with.
    if (!settings->tabFont.isEmpty())
        button->SetFont(settings->tabFont.c_str());
    button->GetLabel()->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    button->GetLabel()->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    // The disabled look is the highlight picture with the tab's text colour, since the active tab
    // is the disabled one.
    button->SetDisabledTextureAndColor(Kiln::String("Friendlist/tab_friendlist_highlight.png"), kTabText.r, kTabText.g,
                                       kTabText.b, kTabText.a);
    button->SetNormalTextureAndColor(Kiln::String("Friendlist/tab_friendlist.png"), 255, 255, 255, 255);
    button->SetPadding(15, 15, 15, 15);
    return button;
}

Ptr<TEV::UITextButton> FriendList::GenerateMyFriendsTab()
{
    return tab("FRIENDS");
}

Ptr<TEV::UITextButton> FriendList::GenerateInGameChatTab()
{
    return tab("GAME-CHAT");
}

void FriendList::GeneratePredefinedChatWindow()
{
    Ptr<PredefinedMsgsComponent> window;
    {
        // The window outlives every scene, so its pictures must outlive their groups too.
        Kiln::ResourceGroupScope permanent(Kiln::RG_PERMANENT);
        // Pictures loaded by this constructor fall under the permanent scope; the settings below
        // are made after it has ended.
        window = new PredefinedMsgsComponent;
    }
    window->SetBackdrop(255, 255, 255, 0, true);
    window->closeOnTap = true;
    window->SetUnmovableAndCentered();
    window->SetSize(600.0f, 1000.0f);
    // Replaces the held window, so a repeated call leaves the panel with the newest one.
    predefinedChatWindow = Ptr<TEV::PredefinedMsgsWindow>(window.Get());
}

}  // namespace KQ
