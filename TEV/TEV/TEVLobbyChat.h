// The lobby's chat box: the lobby chat every user of the lobby shares and the chat of the
// session shown in the session detail, one at a time, the other's title as a tab beside the
// shown one's; an input line and a Send button post what the user types to the chat shown.
//
// Lobby lines come from the lobby (AddLobbyMsg); session lines come from the chat provider,
// which the session widget listens to while it shows a session. Each chat keeps only its
// newest lines (the setting "lobbyChatMaxLines", 500 when absent), so an evening of chat
// cannot grow without end.
//
// The game derives its own holder, widget and adapter from these classes and replaces their
// look through the factory hooks (CreateChatWidget, CreateChatAdapter) and the tab hooks
// (NotifyNumberOfDisplaedChats, HideChatScroll, ShowChatScroll).
#ifndef TEV_LOBBY_CHAT_H
#define TEV_LOBBY_CHAT_H

#include "TEV/TEVNetChatMessage.h"
#include "TEV/TEVUIComponent.h"
#include "TEV/TEVUIListAdapter.h"

#include "Kiln/KilnDataListener.h"
#include "Kiln/KilnString.h"
#include "Kiln/Network/KilnSessionId.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace TEV {

class ChatCommunicationData;
class LobbyData;
class MultiplayerLobbyV2;
class MultiplayerSession;
class UIInputBox;
class UIScrollList;
class UITextArea;
class UITextButton;

// The lines of one chat for a scroll list, in the order they were added.
class ChatAdapter : public UIListAdapter {
public:
    enum ChatType : int32_t { CHAT_LOBBY = 0, CHAT_SESSION = 1 };
    static constexpr int kDefaultMaxMessages = 500;
    static constexpr float kLineHeight = 60.0f;
    static constexpr int kFontSize = 40;

    ChatAdapter();
    ~ChatAdapter() override;

    int GetCount() override { return int(messages.size()); }
    bool isEmpty() override { return messages.empty(); }
    // One line: a text area the list's width, even rows faintly shaded, taller than a
    // line when its text needs it.
    Ptr<Component> GetComponent(int index, Component* reuse, Component* container, bool selected) override;
    // The index before the latest change; -1 for a line just added.
    int GetOldPosition(int index) override;
    // The index now of the line that stood at oldPosition; -1 when it was dropped.
    int GetNewPosition(int oldPosition) override;
    void RefreshPositions() override;

    // Appends one line; the oldest go beyond the limit.
    virtual void AddMsg(const NetChatMessage& message);
    // Appends a set in its order (ascending id), leaving out ids already shown.
    virtual void AddMsgs(const std::set<NetChatMessage>& set);
    // Lobby lines are the lobby's markup as it is; a session line is the sender's login
    // (the users cache's when it knows the sender) in colour, then the text, both as typed
    // unless the message carries custom data (the game's own markup).
    virtual Kiln::String CreateMsgText(const NetChatMessage& message);

    void Clear(bool notify);
    // Whether a line of that message id is shown (ids below 0 are never looked for).
    bool HasMessage(int32_t messageId) const;
    // At least 1.
    void SetMaxMessages(int count);
    int GetMaxMessages() const { return maxMessages; }

    int32_t chatType = CHAT_LOBBY;
    std::vector<NetChatMessage> messages;
    std::vector<int> oldPositions;
    // The senders' names' colour, as the markup writes it: the light blue, or a shade of it
    // that reads on the list the lines are drawn on.
    Kiln::String nameColour{"00ccff"};

private:
    void append(const NetChatMessage& message);
    void dropOldest();

    int maxMessages = kDefaultMaxMessages;
};

// One chat: a title (the tab) and the list of its lines. The session chat's widget follows
// the chat provider's events for its session.
class ChatWidget : public UIComponent, public Kiln::DataListener {
public:
    explicit ChatWidget(ChatAdapter* adapter);
    ~ChatWidget() override;

    void SetSize(float width, float height) override;
    // A line picked in the list goes on to the widget's listeners.
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    void UpdateUIState() override {}

    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider* provider) override;
    // The title as tab `index` of `count` side by side.
    virtual void NotifyNumberOfDisplaedChats(int count, int index);
    virtual void LoadFromSession(MultiplayerSession* session);
    // Empties the list, asks for the session's last 100 messages and marks them seen.
    virtual void LoadFromSession(const Kiln::SessionId& id, const Kiln::String& name);
    virtual void HideChatScroll(int index);
    virtual void ShowChatScroll(int index);

    // The adapter's AddMsg, then the list's end shown when it runs beyond the list.
    void AddMsg(const NetChatMessage& message);
    // Its lines are in front of the user: the widget and its list are shown.
    bool IsShowingMessages() const;

    UIScrollList* GetMessageList() const { return messageList.Get(); }
    ChatAdapter* GetAdapter() const { return adapter.Get(); }
    UITextArea* GetTitleArea() const { return titleArea.Get(); }
    Kiln::SessionId GetSessionChatId() const { return sessionChatId; }

protected:
    void scrollToEndWhenLonger();
    void markSeenWhenShown();

    Ptr<UIScrollList> messageList;
    Ptr<ChatAdapter> adapter;
    Ptr<UITextArea> titleArea;
    Kiln::SessionId sessionChatId = 0;
    ChatCommunicationData* chatData = nullptr;
};

// The chat box with its widgets by chat type, the input line and the Send button.
class ChatHolder : public UIComponent {
public:
    static constexpr int kMaxInputLength = 200;

    ChatHolder(MultiplayerLobbyV2* lobby, LobbyData* lobbyData);
    ~ChatHolder() override;

    void SetSize(float width, float height) override;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    // Taps and drags while enabled; then the widgets ordered.
    void UpdateUIState() override;

    virtual void AddLobbyMsg(const NetChatMessage& message);
    virtual void AddSessionMsg(const NetChatMessage& message);
    virtual void InitUI();
    // Only the current chat's list shows, its widget drawn above the others.
    virtual void OrderWidgets();
    // Types 0 and 1; null for any other.
    virtual Ptr<ChatWidget> CreateChatWidget(int chatType);
    virtual Ptr<ChatAdapter> CreateChatAdapter(int chatType);

    // The next chat whose widget is shown, when there are two or more.
    void CycleChat();
    // To the current chat: the session's, or the lobby's as the viewing user.
    void SendMsg(const Kiln::String& text);
    void AddMsg(const NetChatMessage& message, int chatType);
    void ShowSessionChat(const Kiln::SessionId& id, const Kiln::String& name);
    void ShowSessionChat(MultiplayerSession* session);
    void CloseSessionChat();

    ChatWidget* GetWidget(int chatType) const;
    UIInputBox* GetInputBox() const { return inputBox.Get(); }
    UITextButton* GetSendButton() const { return sendButton.Get(); }
    int GetCurrentChat() const { return currentChat; }
    int GetLastShownChat() const { return lastShownChat; }
    int GetDisplayedChats() const { return displayedChats; }
    Kiln::SessionId GetSessionChatId() const { return sessionChatId; }

protected:
    // Sends the input's text and empties it; nothing for an empty input.
    bool submitInput();

    std::map<int, Ptr<ChatWidget>> widgets;
    int currentChat = 0;
    int lastShownChat = 0;
    int displayedChats = 0;
    Ptr<UIInputBox> inputBox;
    Ptr<UITextButton> sendButton;
    MultiplayerLobbyV2* lobby = nullptr;
    LobbyData* lobbyData = nullptr;
    Kiln::SessionId sessionChatId = 0;
};

}  // namespace TEV

#endif
