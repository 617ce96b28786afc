/*
 * Builds the conversation pane once and then re-points it at different chats. The constructor
 * makes the fixed parts, while the send button, the predefined messages window and the status text
 * are made later, so code that uses those tests for null. SetSession or SetChatGroupID decides
 * where typed text goes, and SetHeader sets the friend shown and refreshes the look. UpdateVisuals
 * copies the settings onto the parts and ends in SetSize, which does all the placing. Button taps
 * and input submits arrive in ProcessGesture, which sends, opens a window or asks the listeners to
 * close the pane.
 */
#include "TEV/TEVChatWindow.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVAvatar.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVChatCommunicationMessages.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVFriendList.h"
#include "TEV/TEVFriendListSettings.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVIngameChatLine.h"
#include "TEV/TEVPredefinedMsgsWindow.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUIWindow.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnGameIds.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnStringManager.h"
#include "Kiln/KilnTextSimple.h"

namespace TEV {

namespace chat_window {

// Clears the caller's own pointer after taking the part off its parent, so later null tests see
// that it is gone. A null pointer is left alone, which lets callers drop without testing first.
void drop(Ptr<Component>& part)
{
    if (part) {
        part->RemoveFromParent();
        part = nullptr;
    }
}

template <class T>
void drop(Ptr<T>& part)
{
    if (part) {
        part->RemoveFromParent();
        part = nullptr;
    }
}

// A text area without a label is skipped. The font scale is worked out from the wanted height, so
// the settings give heights rather than scales.
void alignTopLeft(UITextArea* area, int fontHeight)
{
    if (BMLabel* label = area->GetLabel()) {
        label->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
        label->SetVAlign(Kiln::TextStyle::VALIGN_TOP);
        label->SetFontScaleToHeight(float(fontHeight));
    }
}

}  // namespace chat_window

// Both arguments are kept as plain pointers and must outlive the pane. Either may be null: the
// layout then uses fallback values, and no send button is made without a panel.
ChatWindow::ChatWindow(FriendList* panel, FriendListSettings* look) : friendList(panel), settings(look)
{
    // The pane outlives every scene, and so must every picture it loads.
    const Kiln::ResourceGroupScope permanent(Kiln::RG_PERMANENT);
    SetBgType(BG_COLOR);

    header = new Area(BG_COLOR);
    header->SetVisible(false);
    Add(Ptr<Component>(header.Get()));
    nameLabel = new UITextArea("", UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, nullptr);
    header->Add(Ptr<Component>(nameLabel.Get()));
    onlineLabel = new UITextArea("ONLINE", UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, nullptr);
    header->Add(Ptr<Component>(onlineLabel.Get()));

    chatList = new UIScrollList(UIScrollList::LIST_PLAIN, true, false);
    chatList->SetBgType(BG_COLOR);
    Add(Ptr<Component>(chatList.Get()));

    // An empty image name counts as no image, and the box is then built by the constructor that
    // takes none.
    const char* inputImage =
        settings && !settings->chatInputImage.isEmpty() ? settings->chatInputImage.c_str() : nullptr;
    inputBox = inputImage ? new UIInputBox("", inputImage, UITextArea::TEXTFIT_SCROLL_IF_OVERFLOW, nullptr)
                          : new UIInputBox("", UITextArea::TEXTFIT_SCROLL_IF_OVERFLOW, nullptr);
    inputBox->SetName(Kiln::String("FRIENDLIST_CHAT_INPUT_BOX"));
    inputBox->SetMaxLength(INPUT_MAX_LENGTH);
    inputBox->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    inputBox->RegisterListener(UIInputSubmitEvent::CLASS_NAME, this);
    Add(Ptr<Component>(inputBox.Get()));

    // Without an image in the settings this button does not exist, and SetPredefinedChatMessages
    // then does nothing. It is a child of the input box, so its position in SetSize is relative to
    // the box and not to the pane.
    if (settings && !settings->predefinedButtonImage.isEmpty()) {
        predefinedButton =
            new UITextButton("", settings->predefinedButtonImage.c_str(), UITextArea::TEXTFIT_NONE, nullptr);
        predefinedButton->RegisterListener(UIButtonEvent::CLASS_NAME, this);
        inputBox->Add(Ptr<Component>(predefinedButton.Get()));
    }

    closeButton = new UITextButton("", UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, nullptr);
    closeButton->SetPivot(0.5f, 0.5f);
    closeButton->RegisterListener(UIButtonEvent::CLASS_NAME, this);
    Add(Ptr<Component>(closeButton.Get()));

    profileButton =
        new UITextButton(msg("profile_in_friendlist").c_str(), UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, nullptr);
    profileButton->SetPivot(0.5f, 0.5f);
    profileButton->RegisterListener(UIButtonEvent::CLASS_NAME, this);
    profileButton->SetPadding(5, 20, 10, 20);
    if (BMLabel* label = profileButton->GetLabel())
        label->SetFontScaleToHeight(30);
    // A tap anywhere on the header row left of the button opens the profile too.
    profileButton->hitMargin.left = 1000;
    profileButton->hitMargin.top = 50;
    profileButton->hitMargin.right = 0;
    profileButton->hitMargin.bottom = 50;
    header->Add(Ptr<Component>(profileButton.Get()));

    // Drags on the pane belong to the panel.
    SetBlockingEvent(Kiln::DragGestureEvent::CLASS_NAME, true);
    // Registration has been off since the first base: a pane made during a game must not
    // shift the game's component ids.
    Resume();
}

// The list is reference counted and could outlive the pane, so it is left without an adapter.
ChatWindow::~ChatWindow()
{
    if (chatList)
        chatList->SetAdapter(nullptr);
}

// Falls back to the key itself when there are no settings or no string table, so a caption is
// still a readable text.
Kiln::String ChatWindow::msg(const char* key) const
{
    return settings && settings->strings ? settings->strings->GetText(Kiln::String(key)) : Kiln::String(key);
}

void ChatWindow::SetAdapter(UIListAdapter* adapter)
{
    chatList->SetAdapter(adapter);
}

// The new margin reaches the parts through the SetSize call at the end of UpdateVisuals. Without
// settings UpdateVisuals returns early, and the margin then waits for the next SetSize.
void ChatWindow::SetMargin(float value)
{
    margin = value;
    UpdateVisuals();
}

// A session and a chat group exclude each other: setting one clears the other, and isSessionChat
// picks the send method. The session is a plain pointer that the pane does not own. The title
// changes with the next UpdateVisuals, for example through SetHeader.
void ChatWindow::SetSession(EventSession* value)
{
    session = value;
    chatGroupId = -1;
    isSessionChat = true;
}

void ChatWindow::SetChatGroupID(int groupId)
{
    chatGroupId = groupId;
    session = nullptr;
    isSessionChat = false;
}

// A null relation stands for a game or group chat, which is when the predefined messages button
// shows. Its visibility is set before UpdateVisuals because SetSize reads it to choose the padding
// of the input box.
void ChatWindow::SetHeader(Relation* relation)
{
    if (predefinedWindow && predefinedWindow->IsShown())
        predefinedWindow->CloseWindow(true);
    if (predefinedButton)
        predefinedButton->SetVisible(relation == nullptr);
    headerRelation.AssignPtr(relation);
    UpdateVisuals();
}

void ChatWindow::ScrollToEnd()
{
    chatList->ScrollToEnd();
}

// Makes a fresh label on each call and drops the old one, so at most one status text hangs on the
// pane. The wording follows the input box: enabled means a download, disabled means offline. A
// pane of 1000 x 800 gets a label of 800 x 600.
void ChatWindow::SetDownloading()
{
    const RegistrationPause pause;
    chat_window::drop(statusLabel);
    const char* text = inputBox->IsEnabled() ? "Downloading..." : "Offline...";
    statusLabel = new UITextArea(text, UITextArea::TEXTFIT_NONE, nullptr);
    statusLabel->SetSize(GetWidth() - 200, GetHeight() - 200);
    if (settings)
        statusLabel->SetTextColor(settings->chatStatusTextColor);
    Add(Ptr<Component>(statusLabel.Get()));
    statusLabel->CenterX();
    statusLabel->CenterY();
    statusLabel->SetVisible(true);
}

// The label is hidden and kept; the next SetDownloading replaces it. The scroll comes last so that
// the pane opens on the end of the loaded lines.
void ChatWindow::SetDownloadFinished()
{
    if (statusLabel)
        statusLabel->SetVisible(false);
    chatList->ScrollToEnd();
}

void ChatWindow::SetOnline()
{
    inputBox->Enable();
    if (sendButton)
        sendButton->Enable();
    if (statusLabel)
        statusLabel->SetVisible(false);
}

// The input box must be disabled before SetDownloading runs, since that method reads its state to
// show the offline text.
void ChatWindow::SetOffline()
{
    inputBox->Disable();
    if (sendButton)
        sendButton->Disable();
    SetDownloading();
}

// Needs both the button and the panel's window, otherwise the messages are dropped. The window is
// placed after the messages are set, because its content height enters the position: with a pane
// 800 high, content 300 and an input box 90, y is 800 - 150 - 90 - 40 = 520.
void ChatWindow::SetPredefinedChatMessages(const std::vector<NetChatMessage>& messages)
{
    if (!predefinedButton)
        return;
    CreatePredefinedChatWindow();
    if (!predefinedWindow)
        return;
    predefinedWindow->SetMessages(messages);
    const Area* content = predefinedWindow->GetContent();
    const float contentHeight = content ? content->GetHeight() : predefinedWindow->GetHeight();
    predefinedWindow->SetPosition(0.25f * predefinedWindow->GetWidth(),
                                  GetHeight() - 0.5f * contentHeight - inputBox->GetHeight() - 40);
}

// Can be called repeatedly: an existing button ends it at once, and when the panel gives none the
// next call tries again. A button made while the pane is offline starts disabled, to match the
// input box.
void ChatWindow::InitComponents()
{
    if (sendButton)
        return;
    const RegistrationPause pause;
    sendButton = friendList ? friendList->CreateChatSendBtn() : nullptr;
    if (!sendButton)
        return;
    Add(Ptr<Component>(sendButton.Get()));
    sendButton->RegisterListener(UIButtonEvent::CLASS_NAME, this);
    if (!inputBox->IsEnabled())
        sendButton->Disable();
}

// The window comes from the panel, which generates it on first need; the pane takes it over as a
// child. The early return keeps the listener from being registered a second time.
void ChatWindow::CreatePredefinedChatWindow()
{
    if (predefinedWindow || !friendList)
        return;
    const RegistrationPause pause;
    if (!friendList->GetPredefinedChatWindow())
        friendList->GeneratePredefinedChatWindow();
    predefinedWindow = friendList->GetPredefinedChatWindow();
    if (!predefinedWindow)
        return;
    // The panel may have shown it elsewhere before the pane took it.
    predefinedWindow->RemoveFromParent();
    Add(Ptr<Component>(predefinedWindow.Get()));
    predefinedWindow->SetFloating(true);
    predefinedWindow->RegisterListener(UIPredefinedMsgEvent::CLASS_NAME, this);
}

// The relation is held by a soft link, so it may be null by the time the button is tapped; nothing
// opens then.
void ChatWindow::ShowProfileWindow()
{
    if (Relation* relation = headerRelation.Get())
        if (Game* game = GetTEVGame())
            game->ShowProfileWindow(relation->targetId);
}

// Sends to the session given to SetSession. Empty input or a missing session sends nothing.
void ChatWindow::SendSessionChatMsg()
{
    const Kiln::String text = inputBox->GetText();
    if (session && !text.isEmpty())
        if (Game* game = GetTEVGame())
            game->SendLobbySessionChat(session->GetSessionId(), text, nullptr);
    inputBox->SetText("");
}

// Sends to the group given to SetChatGroupID. Private chats with a friend take this way too,
// because the choice depends on isSessionChat and not on the header. Empty input returns before a
// message is built.
void ChatWindow::SendChatGroupMsg()
{
    const Kiln::String text = inputBox->GetText();
    if (text.isEmpty())
        return;
    SendChatMessageMsg message;
    message.text = text;
    message.groupId = chatGroupId;
    if (Kiln::BaseGame* game = Kiln::GetGame())
        game->SendMessageObject(message, nullptr, false);
    inputBox->SetText("");
}

// Captions are copied into the buttons when set, so they have to be fetched again. Without
// settings msg would return the bare keys, and the captions stay as they are.
void ChatWindow::OnLanguageChanged()
{
    if (!settings)
        return;
    profileButton->SetText(msg("profile_in_friendlist").c_str());
    if (sendButton)
        sendButton->SetText(msg("send_in_friendlist").c_str());
}

void ChatWindow::UpdateUIState()
{
    if (sendButton)
        sendButton->Enable();
}

// The pane does not hide itself; whoever listens for the close event does that. The event lives on
// the stack, so listeners must not keep its address after the call.
void ChatWindow::raiseClose()
{
    UIWindowCloseEvent event;
    InvokeListeners(UIWindowCloseEvent::CLASS_NAME, &event);
}

// The source tells the buttons apart, since they share one listener. The close, profile and
// predefined branches return true, while a send runs on through the later tests and normally ends
// in false.
bool ChatWindow::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    if (!event)
        return false;
    // Both the event type and the source must match, so a submit from some other input box sends
    // nothing here.
    const bool submit = event->Is(UIInputSubmitEvent::CLASS_NAME) && source == inputBox->GetAccepterFace();
    if ((sendButton && source == sendButton->GetAccepterFace()) || submit) {
        if (isSessionChat)
            SendSessionChatMsg();
        else
            SendChatGroupMsg();
    }
    if (source == profileButton->GetAccepterFace()) {
        ShowProfileWindow();
        return true;
    }
    if (source == closeButton->GetAccepterFace()) {
        raiseClose();
        return true;
    }
    // The window is made on the first tap if SetPredefinedChatMessages has not made it yet; it
    // stays null when the panel cannot supply one.
    if (predefinedButton && source == predefinedButton->GetAccepterFace() && event->Is(UIButtonEvent::CLASS_NAME)) {
        CreatePredefinedChatWindow();
        if (predefinedWindow)
            predefinedWindow->OpenWindow(true);
        return true;
    }
    // This event is recognised by its type alone, whatever its source. The pane just asks to be
    // closed and sends no text of its own for it.
    if (event->Is(UIPredefinedMsgEvent::CLASS_NAME)) {
        raiseClose();
        return true;
    }
    return false;
}

// Applies everything again from the settings, so it can run after any change. Without settings it
// returns before the header is made visible. The look comes first and the layout last, because the
// picture, the fonts and the button visibility all feed into SetSize.
void ChatWindow::UpdateVisuals()
{
    // Parts made here, possibly in the middle of a game, must not take component ids from it.
    const RegistrationPause pause;
    const Kiln::ResourceGroupScope permanent(Kiln::RG_PERMANENT);
    if (!settings)
        return;
    const FriendListSettings& s = *settings;
    if (!s.chatWindowImage.isEmpty()) {
        SetTexture(s.chatWindowImage.c_str());
        SetBgType(BG_9PATCH);
        Set9PatchUV(s.chatWindowPatch[0], s.chatWindowPatch[1], s.chatWindowPatch[2], s.chatWindowPatch[3]);
    } else {
        SetBgType(BG_COLOR);
        SetBgColor(s.chatWindowColor);
    }
    if (!s.chatListImage.isEmpty()) {
        chatList->SetTexture(s.chatListImage.c_str());
        chatList->SetBgType(BG_9PATCH);
    } else {
        chatList->SetBgType(BG_COLOR);
        chatList->SetBgColor(s.chatListColor);
    }
    header->SetVisible(true);
    header->SetBgColor(s.chatHeaderColor);

    Relation* relation = headerRelation.Get();
    Kiln::OnlineAccount* account = relation ? relation->onlineAccount.Get() : nullptr;
    Kiln::BaseGame* game = Kiln::GetGame();
    if (relation) {
        // A friend who is in this same game is shown with an avatar, any other friend with the
        // icon of the game they are in, or of game id -1 when there is no account. Each branch
        // drops the other picture, so at most one of the two exists when SetSize looks for it.
        if (account && game && account->onlineGameId == game->GetGameID()) {
            // The old avatar is offered to the panel for reuse, and this extra reference keeps it
            // alive until the end of the block.
            Ptr<Avatar> previous = avatar;
            avatar = friendList
                         ? friendList->GenerateUserAvatar(account, previous.Get(), true, FriendList::AVATAR_ENTRY)
                         : nullptr;
            // An avatar already in the header, such as a reused one, must not be added twice.
            if (avatar && avatar->GetParent() != header.Get())
                header->Add(Ptr<Component>(avatar.Get()));
            chat_window::drop(appIcon);
        } else {
            chat_window::drop(appIcon);
            appIcon = FriendList::CreateAppIcon(Kiln::GetAppId(Kiln::GameId(account ? account->onlineGameId : -1)));
            if (appIcon)
                header->Add(appIcon);
            chat_window::drop(avatar);
        }
    } else {
        // A friend's picture belongs to the friend: a game or group chat shows none.
        chat_window::drop(avatar);
        chat_window::drop(appIcon);
    }

    // The relation wins over the session; with neither, as in a plain group chat, the title stays
    // empty. Names are chosen by users, so they are escaped before they reach the label.
    Kiln::String title;
    if (relation) {
        title = Kiln::String::escapeHTML(account ? account->login.c_str() : "");
        profileButton->SetVisible(true);
    } else if (session) {
        title = Kiln::String::escapeHTML(session->sessionName.c_str());
        profileButton->SetVisible(false);
    }
    nameLabel->SetText(FriendList::GetLoginMaxLength(title, TITLE_MAX_LENGTH, "...").c_str());
    // A friend's colour depends on the online state, and a missing account counts as not online.
    // Without a relation or a panel the user's own name colour is used.
    nameLabel->SetTextColor(
        relation && friendList
            ? friendList->GetFriendNameHeaderColor(relation->targetId,
                                                   account && account->onlineState != Kiln::KilnOnlineState::OFFLINE)
            : s.myNameColor);
    chat_window::alignTopLeft(nameLabel.Get(), s.chatNameFontHeight);

    if (!s.chatLabelFont.isEmpty())
        onlineLabel->SetFont(s.chatLabelFont.c_str());
    chat_window::alignTopLeft(onlineLabel.Get(), s.chatStatusFontHeight);
    // The status needs a friend and the setting. Its text and colour are set below even while it
    // is hidden.
    onlineLabel->SetVisible(relation && s.showChatOnlineStatus);
    if (relation && account && account->onlineState == Kiln::KilnOnlineState::OFFLINE) {
        onlineLabel->SetText("OFFLINE");
        onlineLabel->SetTextColor(s.offlineStatusColor);
    } else {
        onlineLabel->SetText("ONLINE");
        onlineLabel->SetTextColor(s.onlineStatusColor);
    }

    inputBox->SetTextColor(s.chatInputTextColor);
    inputBox->SetCursorColor(s.chatInputTextColor);
    // This padding is provisional: SetSize, called at the end, replaces it with values from the
    // settings.
    inputBox->SetPadding(10, 10, 5, 10);
    if (!s.chatInputImage.isEmpty()) {
        inputBox->SetTexture(s.chatInputImage.c_str());
        inputBox->SetBgType(BgType(s.chatInputBgType));
    } else {
        inputBox->SetBgType(BG_COLOR);
        inputBox->SetBgColor(s.chatListColor.r, s.chatListColor.g, s.chatListColor.b, s.chatListColor.a);
        inputBox->UpdateUIState();
    }

    // An empty image name leaves the button as the panel made it. The cuts at 0.33 and 0.66 split
    // the picture into thirds, so the middle stretches while the ends keep their shape.
    if (sendButton && !s.sendButtonImage.isEmpty()) {
        sendButton->SetNormalTexture(s.sendButtonImage);
        sendButton->SetBgType(BG_3PATCH);
        sendButton->Set3PatchU(0.33f, 0.66f);
        sendButton->SetTextColor(s.buttonTextColor);
        if (BMLabel* label = sendButton->GetLabel())
            label->SetFontSize2Scale(20);
        sendButton->SetPadding(3, 10, 3, 10);
    }
    if (!s.profileButtonImage.isEmpty()) {
        profileButton->SetNormalTexture(s.profileButtonImage);
        profileButton->SetBgType(BG_3PATCH);
        profileButton->Set3PatchU(0.33f, 0.66f);
        profileButton->SetTextColor(s.buttonTextColor);
    }
    // This is the deciding call for the profile button: it shows for a friend and is hidden for
    // game and group chats, including a group without a session.
    profileButton->SetVisible(relation != nullptr);
    if (!s.closeButtonImage.isEmpty()) {
        closeButton->SetNormalTexture(s.closeButtonImage);
        closeButton->SetBgType(BG_IMAGE);
    }
    // Passing the pane's own size changes no measure but lays everything out again with the new
    // look. The list may have another height afterwards, hence the scroll that follows.
    SetSize(GetWidth(), GetHeight());
    chatList->ScrollToEnd();
}

void ChatWindow::SetSize(float w, float h)
{
    // The whole layout follows the new size: the close button, the input and the list height
    // too, so the first pass already agrees with what the visual update lays out again.
    const float s = friendList ? friendList->GetUIScaling() : 1.0f;
    const float m = margin;
    const float W = w;
    const float H = h;
    const FriendListSettings* look = settings;
    // Reads one settings field by member pointer, or the fallback when there are no settings, so
    // the layout works in both cases.
    auto get = [look](float FriendListSettings::*field, float fallback) { return look ? look->*field : fallback; };

    header->SetPosition(m + 25, 20);
    header->SetSize(w - m, get(&FriendListSettings::chatHeaderExtraHeight, 0) + 135);

    // At most one of the two pictures exists, and null means neither. The cast gives both branches
    // a common type.
    Component* picture = avatar ? static_cast<Component*>(avatar.Get()) : appIcon.Get();
    const float nameOffsetX = get(&FriendListSettings::chatNameOffsetX, 0);
    const float nameOffsetY = get(&FriendListSettings::chatNameOffsetY, 0);
    float widthBase = w;
    if (picture) {
        picture->SetPivot(0.5f, 0.5f);
        // Brings the picture to the set height whatever its own size: 300 high with a target of
        // 150 gives a scale of 0.5. A picture of height 0 keeps scale 1, which avoids a division
        // by zero.
        const float unscaled = picture->GetHeight();
        const float scale = unscaled > 0 ? get(&FriendListSettings::chatPictureHeight, 150) / unscaled : 1.0f;
        picture->SetScaleXY(scale, scale);
        // The pivot is the centre, so half the scaled width puts the left edge at 0. With a scaled
        // width of 150, the right edge is 150 and the name starts at 200; at w = 1000 the name has
        // 1000 - 150 - 100 = 750 to work with, before the name offset.
        picture->SetPosition(picture->GetScaledWidth() / 2,
                             header->GetHeight() / 2 + get(&FriendListSettings::chatPictureOffsetY, 0));
        const float right = picture->GetX() + picture->GetScaledWidth() / 2;
        nameLabel->SetPosition(right + 50 + nameOffsetX, nameOffsetY + 33);
        widthBase = w - right - 100;
    } else {
        nameLabel->SetPosition(nameOffsetX + 50, nameOffsetY + 33);
    }
    nameLabel->SetSize(widthBase - nameOffsetX, get(&FriendListSettings::chatNameExtraHeight, 0) + 80);
    // The status line hangs below the name's text, so the name must be placed and sized first.
    onlineLabel->SetPosition(nameLabel->GetX(), nameLabel->GetY() + ChatTextHeight(nameLabel.Get()) + 9);
    onlineLabel->SetSize(nameLabel->GetWidth(), nameLabel->GetHeight());

    const float profileWidth = get(&FriendListSettings::profileButtonWidth, 200);
    profileButton->SetSize(profileWidth, 0.45f * profileWidth);
    profileButton->SetPadding(5 * s, 20 * s, 10 * s, 20 * s);
    // At w = 1000 and width 200, x is 750 at scale 1 and 710 at scale 0.8.
    profileButton->SetPosition(0.75f * w - profileWidth * (1 - s), header->GetHeight() / 2);

    closeButton->SetScaleXY(s, s);
    const float closeSize = get(&FriendListSettings::closeButtonSize, 110);
    closeButton->SetSize(closeSize, closeSize);
    // The scale and the size must be set before this, as the scaled width enters x. With W = 1000,
    // margin 30, size 110, scale 1 and no offsets, x is 1000 - 60 - 55 + 5 = 890 and y is 80.
    closeButton->SetPosition(
        W - 2 * m - closeButton->GetScaledWidth() / 2 + 5 - get(&FriendListSettings::closeButtonOffsetX, 0) * s,
        (get(&FriendListSettings::closeButtonOffsetY, 0) + 40) * s + 40);

    if (look)
        if (BMLabel* label = inputBox->GetLabel())
            label->SetFontSize2Scale(look->chatInputFontSize);
    // Room for the send button is kept free once InitComponents has made it. With W = 1000, margin
    // 30 and no adjustment, the input is 650 wide with the button and 900 without.
    const float sendWidth = sendButton ? 250.0f : 0.0f;
    inputBox->SetSize(W - 2 * m - sendWidth - 40 + get(&FriendListSettings::chatInputWidthAdjust, 0),
                      get(&FriendListSettings::chatInputHeight, 90) * s);
    inputBox->SetPosition(
        m + get(&FriendListSettings::chatInputOffsetX, 0),
        H - 50 - 60 * s + get(&FriendListSettings::chatInputOffsetY, 0) - inputBox->GetScaledHeight() / 2);

    // The list fills the gap between header and input box, so both must be placed before it. With
    // the header ending at 155, the input starting at 645 and the fallback values, the list starts
    // at 171 and is 645 - 171 - 20 = 454 high.
    const float listY = header->GetBottom() + get(&FriendListSettings::chatListGap, 16);
    chatList->SetPosition(m + 10, listY);
    chatList->SetSize(w - 2 * m + get(&FriendListSettings::chatListWidthAdjust, 0),
                      inputBox->GetTop() - listY + get(&FriendListSettings::chatListHeightAdjust, -20));
    chatList->SetScissorPadding(CIwFVec4(0, 12, 0, 12));

    FriendListSettings::Patch padding = look ? look->chatInputPadding : FriendListSettings::Patch{0, 0, 0, 0};
    // The button sits inside the left end of the input box, 10 lower than the box: a button 160
    // high in a box of 90 is scaled by 0.5 to 80. The left padding, the last argument, becomes its
    // scaled width plus 10, so typed text starts beside it.
    if (predefinedButton && predefinedButton->IsVisible()) {
        const float height = predefinedButton->GetHeight();
        const float scale = height > 0 ? (inputBox->GetHeight() - 10) / height : 1.0f;
        predefinedButton->SetScaleXY(scale, scale);
        predefinedButton->SetPosition(5, 0);
        predefinedButton->CenterY();
        inputBox->SetPadding(padding[1] * s, padding[2] * s, padding[3] * s, predefinedButton->GetScaledWidth() + 10);
    } else {
        // Left, top, right, bottom.
        inputBox->SetPadding(padding[1] * s, padding[2] * s, padding[3] * s, padding[0] * s);
    }

    // Comes after the input box, whose height and right edge it uses. With a centre pivot, a right
    // edge of 680 gives x = 680 - 60 + 125 = 745. The label is updated after the size and text fit
    // are set, since it has to fit them.
    if (sendButton) {
        sendButton->SetSize(250, inputBox->GetHeight());
        if (BMLabel* label = sendButton->GetLabel())
            label->SetFontSize2Scale(20);
        sendButton->SetTextfit(UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);
        sendButton->UpdateLabel(sendButton->GetPadding());
        sendButton->SetPivot(0.5f, 0.5f);
        sendButton->SetPosition(
            inputBox->GetRight() - 60 + sendButton->GetWidth() / 2 + get(&FriendListSettings::sendButtonOffsetX, 0),
            inputBox->GetY() + inputBox->GetHeight() / 2 + get(&FriendListSettings::sendButtonOffsetY, 0));
    }
    // The base class stores the size last; the code above works from w and h and not from the
    // pane's old size.
    UIComponent::SetSize(w, h);
}

}  // namespace TEV
