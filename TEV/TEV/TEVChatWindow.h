// The conversation pane of the friends panel, reused for a private chat with a friend (the
// header shows the friend), a chat group of the chat service and the running online game's
// chat: a header with the friend's picture, name, online state and profile button, the
// scrolling chat lines, an input box with a send button, a close button and, for the game
// and group chats, the button of the predefined messages. While a history downloads or the
// user is offline a centred status text covers the content. It only reads the panel's
// settings; what it draws is UI outside the recorded flow of a game.
#ifndef TEV_CHAT_WINDOW_H
#define TEV_CHAT_WINDOW_H

#include "TEV/TEVNetChatMessage.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVRelation.h"
#include "TEV/TEVUIComponent.h"

#include "Kiln/KilnSoftLink.h"
#include "Kiln/KilnString.h"

#include <vector>

namespace TEV {

class Area;
class Avatar;
class Component;
class EventSession;
class FriendList;
class FriendListSettings;
class PredefinedMsgsWindow;
class UIInputBox;
class UIListAdapter;
class UIScrollList;
class UITextArea;
class UITextButton;

class ChatWindow : private RegistrationHold, public UIComponent {
public:
    static constexpr int TITLE_MAX_LENGTH = 25;
    static constexpr int INPUT_MAX_LENGTH = 200;

    ChatWindow(FriendList* friendList, FriendListSettings* settings);
    ~ChatWindow() override;

    void SetSize(float width, float height) override;
    using UIComponent::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    void UpdateUIState() override;
    virtual void UpdateVisuals();

    void SetAdapter(UIListAdapter* adapter);
    void SetMargin(float value);
    void SetSession(EventSession* value);
    void SetChatGroupID(int groupId);
    void SetHeader(Relation* relation);
    void ScrollToEnd();
    void SetDownloading();
    void SetDownloadFinished();
    void SetOnline();
    void SetOffline();
    void SetPredefinedChatMessages(const std::vector<NetChatMessage>& messages);
    void InitComponents();
    void CreatePredefinedChatWindow();
    void ShowProfileWindow();
    void SendSessionChatMsg();
    void SendChatGroupMsg();
    void OnLanguageChanged();

    bool IsSessionChat() const { return isSessionChat; }
    EventSession* GetSession() const { return session; }
    int GetChatGroupID() const { return chatGroupId; }
    Relation* GetHeaderRelation() const { return headerRelation.Get(); }
    float GetMargin() const { return margin; }
    UIScrollList* GetChatList() const { return chatList.Get(); }
    UIInputBox* GetInputBox() const { return inputBox.Get(); }
    UITextButton* GetSendButton() const { return sendButton.Get(); }
    UITextButton* GetPredefinedButton() const { return predefinedButton.Get(); }
    PredefinedMsgsWindow* GetPredefinedWindow() const { return predefinedWindow.Get(); }
    UITextArea* GetStatusLabel() const { return statusLabel.Get(); }
    Area* GetHeader() const { return header.Get(); }
    Avatar* GetAvatar() const { return avatar.Get(); }
    Component* GetAppIcon() const { return appIcon.Get(); }
    UITextArea* GetNameLabel() const { return nameLabel.Get(); }
    UITextArea* GetOnlineLabel() const { return onlineLabel.Get(); }
    UITextButton* GetProfileButton() const { return profileButton.Get(); }
    UITextButton* GetCloseButton() const { return closeButton.Get(); }

private:
    Kiln::String msg(const char* key) const;
    void raiseClose();

    bool isSessionChat = true;
    EventSession* session = nullptr;
    FriendList* friendList;
    int chatGroupId = -1;
    Ptr<UIScrollList> chatList;
    Ptr<UIInputBox> inputBox;
    Ptr<UITextButton> sendButton;
    Ptr<UITextButton> predefinedButton;
    Ptr<PredefinedMsgsWindow> predefinedWindow;
    Ptr<UITextArea> statusLabel;
    float margin = 30;
    FriendListSettings* settings;
    Kiln::SoftLinkPtr<Relation> headerRelation;
    Ptr<Area> header;
    Ptr<Avatar> avatar;
    Ptr<Component> appIcon;
    Ptr<UITextArea> nameLabel;
    Ptr<UITextArea> onlineLabel;
    Ptr<UITextButton> profileButton;
    Ptr<UITextButton> closeButton;
};

}  // namespace TEV

#endif
