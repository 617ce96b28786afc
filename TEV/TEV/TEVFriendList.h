// The friends side panel: the local user's friend requests and friends, a field to find
// another user by login and send a request, and the user's own name and online state. It
// follows the relation, lobby, chat and connection data events and reports the number of
// unseen things to its listeners ("UINotifNumberEvent"). Its whole look comes from one
// settings record that a game fills through its own CreateDefaultSettings. It is built
// outside the recorded flow of a game: none of its components takes a session id.
#ifndef TEV_FRIEND_LIST_H
#define TEV_FRIEND_LIST_H

#include "TEV/TEVFriendAdapter.h"
#include "TEV/TEVFriendListSettings.h"
#include "TEV/TEVNetChatMessage.h"
#include "TEV/TEVNotifCircle.h"
#include "TEV/TEVPredefinedMsgsWindow.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVUIComponent.h"

#include "Kiln/KilnBaseEvent.h"
#include "Kiln/KilnDataListener.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include <vector>

namespace Kiln {
class EventChatMessage;
class HttpRequest;
}

namespace TEV {

class Avatar;
class ChatCommunicationData;
class ChatGroup;
class ChatWindow;
class FriendChatAdapter;
class Component;
class EventSession;
class FriendItemUI;
class FriendScrollList;
class Player;
class UITextArea;
class UITextButton;
class UserFindAutocomplete;
class UserRelations;

class FriendList : private RegistrationHold, public UIComponent, public Kiln::DataListener {
public:
    // Passed through to the avatar builders: 1 the panel's own header, 0 an entry or the
    // chat pane's header, 2 a chat line.
    enum AvatarStyle : int { AVATAR_ENTRY = 0, AVATAR_HEADER = 1, AVATAR_CHAT = 2 };

    FriendList(FriendListSettings* settings, bool dragOutEnabled);
    ~FriendList() override;

    // The framework's look.
    static Ptr<FriendListSettings> CreateDefaultSettings();

    void SetSize(float width, float height) override;
    void UpdateUIState() override {}

    // Builds what needs the panel in place; only the first call does anything.
    virtual void InitComponents();
    Ptr<Area> GenerateListWindowBground();
    virtual Ptr<ChatWindow> GenerateChatWindowBground();
    virtual Ptr<ChatWindow> CreateChatWindow();
    virtual Ptr<FriendChatAdapter> CreateChatAdapter();

    // ---- Builders a game replaces; one given an existing widget restyles it ----
    virtual Ptr<Avatar> GeneratePlayerAvatar(Player* player, bool inChat, Avatar* previous);
    virtual Ptr<Avatar> GenerateUserAvatar(Kiln::OnlineAccount* account, Avatar* previous, bool inHeader,
                                           AvatarStyle style);
    virtual Ptr<UITextButton> GenerateFRapproveButton(UITextButton* previous);
    virtual Ptr<UITextButton> GenerateFRrejectButton(UITextButton* previous);
    virtual Ptr<UITextButton> GenerateMyFriendsTab();
    virtual Ptr<UITextButton> GenerateInGameChatTab();
    virtual Ptr<Area> GenerateFriendItemShadow() { return nullptr; }
    // The second line of a friend's entry: where the user is.
    virtual Kiln::String AssembleFriendSubtext(Relation* relation);
    virtual Kiln::String GetPredefinedChatMsgTxt(Kiln::EventChatMessage*) { return Kiln::String(""); }
    // Makes the window of predefined messages; the framework's panel has none.
    virtual void GeneratePredefinedChatWindow() {}

    // ---- Colours a game replaces; the int is a user id ----
    virtual CIwColour GetMyNameColor();
    virtual CIwColour GetFriendNameColor(int userId);
    virtual CIwColour GetFriendNameOfflineColor(int userId);
    virtual CIwColour GetFriendNameSelectedColor(int userId, bool online);
    virtual CIwColour GetFriendNameHeaderColor(int userId, bool online);
    virtual CIwColour GetIngameChatTextColor(int userId);
    virtual CIwColour GetIngameChatNameColor(int userId);
    virtual CIwColour GetFriendChatTextColor(int userId);
    virtual CIwColour GetFriendChatNameColor(int userId);

    virtual float GetUIScaling() { return 1.0f; }
    // The chat pane's send button; it fires on release wherever the touch ends.
    virtual Ptr<UITextButton> CreateChatSendBtn();
    virtual bool IsAbleToShow() { return ownAccount; }
    virtual void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider* provider) override;
    // A chat message of the running game, from its session.
    virtual void ProcessChatMessage(Kiln::EventChatMessage* event);
    using UIComponent::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    virtual void OnLanguageChanged();
    // Places every part of the panel for its size, list width and margin.
    virtual void UpdateLayout();
    virtual void AcceptFriendRequest(int userId);
    virtual void RejectFriendRequest(int userId);
    virtual bool OnDragStartEnableCheck(Relation*) { return true; }
    virtual void CustomVisualsUpdate(bool) {}

    // Restyles the header, the list and the own name; open: the list was just opened.
    void UpdateVisuals(bool open);
    // The list's width and margin, from the host at every screen size change.
    void SetWindowWidth(float width, float margin);
    // The two tabs and their counters, once.
    void CreateFriendChatTabs();
    // The picture of the player of the running game with that user id; null without one.
    Ptr<Avatar> GeneratePlayerAvatar(int userId, bool inChat, Avatar* previous);

    // The icon of one of the maker's applications, 100 x 100; an area without a picture for
    // any other application.
    static Ptr<Area> CreateAppIcon(Kiln::TEVApp app);
    // The login whole when it has fewer than maxChars characters (code points), else its
    // first maxChars - 1 followed by the suffix.
    static Kiln::String GetLoginMaxLength(const Kiln::String& login, int maxChars, const Kiln::String& suffix);

    // Recounts the unseen private messages, requests and game-chat messages and reports
    // the total once the tabs carry their counters.
    void UnseenMsgsNotification();
    // The friends list's counters on the tabs, once the tabs exist.
    void CreateNotificationCircles();
    // The list model is about to drop the friend.
    void OnFriendRemoved(Relation* relation);
    void SetOffline();
    void SetOnline();
    // The game lost its connection: offline, and so is the chat pane.
    void OnConnectionLost();

    // ---- The chat pane: a friend's conversation or the running game's chat ----
    void ShowFriendChat(int userId);
    // Null relation: the game chat.
    void ShowChatWindow(Relation* relation, bool downloading);
    void HideChatWindow(bool animated);
    void CurrentChatDownloaded();
    void FlipToMyFriends();
    // Nothing outside an online game.
    void FlipToGroupChat();
    void FlipTabVisualsToMyFriends();
    void FlipTabVisualsToGroupChat();
    // False, and no game-chat tab, for a session without members.
    bool EnableInGameChat(EventSession* session);
    void DisableInGameChat();
    void AddGameChatInfoText(const Kiln::String& text, long long timestamp);
    void SenIngameMsgsAsSeen();
    // The request to the server, then the popup with what the user typed.
    void SendFriendRequest(int userId, const Kiln::String& typed);

    // Queries on the friend entries, found by user id.
    bool IsFriend(int userId) const { return friendsAdapter->IsFriend(userId); }
    const FriendItemData* GetFriendItemData(int userId) const;
    void SetDraggedAvatar(int userId) { setDragged(userId, true); }
    void ReturnDraggedAvatar(int userId) { setDragged(userId, false); }
    void SetDraggedOutItems(const std::vector<int>& userIds);
    // Every entry the list shows drops its dragged-out mark.
    void ResetDraggedOutItems();
    Kiln::String GetLogin(int userId) const;
    Ptr<Kiln::OnlineAccount> GetOAinfoById(int userId) const;
    bool IsCurrentSession(const Kiln::SessionId& session) const;

    // To the window, when there is one.
    void SetPredefinedChatMessages(const std::vector<NetChatMessage>& messages);
    PredefinedMsgsWindow* GetPredefinedChatWindow() const { return predefinedChatWindow.Get(); }
    // Whether the panel's in-game chat is set up (so far: its window of predefined messages),
    // so that the scenes' messages for their phase have somewhere to go.
    bool HasChatPanel() const { return predefinedChatWindow; }

    FriendListSettings* GetSettings() const { return settings.Get(); }
    FriendAdapter* GetFriendsAdapter() const { return friendsAdapter.Get(); }
    FriendAdapter* GetInGameAdapter() const { return inGameAdapter.Get(); }
    UserFindAutocomplete* GetFindUserField() const { return findUserField.Get(); }
    UITextButton* GetAddFriendButton() const { return addFriendButton.Get(); }
    UITextButton* GetOwnNameButton() const { return ownNameButton.Get(); }
    UITextArea* GetStatusText() const { return statusText.Get(); }
    Area* GetListWindow() const { return listWindow.Get(); }
    Area* GetHeaderArea() const { return headerArea.Get(); }
    Area* GetListShadow() const { return listShadow.Get(); }
    UITextButton* GetTournamentsButton() const { return tournamentsButton.Get(); }
    NotifCircle* GetTournamentsCircle() const { return tournamentsCircle.Get(); }
    NotifCircle* GetFriendsTabCircle() const { return friendsTabCircle.Get(); }
    NotifCircle* GetGameChatTabCircle() const { return gameChatTabCircle.Get(); }
    UITextButton* GetFriendsTab() const { return friendsTab.Get(); }
    UITextButton* GetGameChatTab() const { return gameChatTab.Get(); }
    Area* GetExternalLinkIcon() const { return externalLinkIcon.Get(); }
    Avatar* GetOwnAvatar() const { return ownAvatar.Get(); }
    FriendScrollList* GetFriendScrollList() const { return friendScrollList.Get(); }
    ChatWindow* GetChatWindow() const { return chatWindow.Get(); }
    FriendChatAdapter* GetGameChatAdapter() const { return gameChatAdapter.Get(); }
    int GetUnseenGameChat() const { return unseenGameChat; }
    bool IsGameChatDownloaded() const { return gameChatDownloaded; }
    FriendItemUI* GetDraggedItem() const { return draggedItem; }
    void SetDraggedItem(FriendItemUI* view) { draggedItem = view; }
    EventSession* GetInGameSession() const { return inGameSession; }
    bool IsInGameChatEnabled() const { return inGameChatEnabled; }
    bool IsChatWindowShown() const { return chatWindowShown; }
    bool IsInGameTabShown() const { return inGameTabShown; }
    Kiln::OnlineAccount* GetOwnAccount() const { return ownAccount.Get(); }
    UserRelations* GetRelations() const { return relations.Get(); }
    bool IsOnline() const { return isOnline; }
    bool AreComponentsReady() const { return componentsReady; }
    bool IsDragOutEnabled() const { return dragOutEnabled; }
    bool IsChatWindowEnabled() const { return chatWindowEnabled; }
    float GetListWidth() const { return listWidth; }
    float GetListMargin() const { return listMargin; }
    int GetLastNotifiedTotal() const { return lastNotifiedTotal; }
    const Kiln::String& GetTournamentsUrl() const { return tournamentsUrl; }

    // Tournaments counter (TEVFriendListTournaments.cpp): asked of the account service on
    // the first update and then every tournamentsInterval ms, with a tournaments button.
    bool Update(float dt) final;
    void SendTournamentRequest();
    void OnHTTPResponse(Kiln::HttpRequest* request, void* userData);
    // The body of a successful answer: what it holds of "count", "url" and "interval".
    void ProcessTournamentsAnswer(const Kiln::String& body);
    void SetTournamentsNotifCount(int count);
    void OpenTournaments();
    int GetTournamentsCount() const { return tournamentsCount; }
    float GetTournamentsInterval() const { return tournamentsInterval; }

protected:
    // Without a tournaments button the update has nothing to count.
    bool OwnUpdateIdle() const override;
    void setDragged(int userId, bool out);
    void ProcessChatGroupsInfo();
    // A row of the scroll list was chosen.
    void selectRow(int row);
    void ProcessChatMessagesDownloaded(ChatGroup* group);
    void ProcessChatMessageDownloaded(ChatGroup* group, const NetChatMessage* message);
    // Old positions numbered as the list model saves them, then a re-sort that keeps them.
    void resortKeepingPositions();
    bool isGameChatGroup(const ChatGroup* group) const;
    // Whether the pane's list shows that adapter.
    bool paneShows(const UIListAdapter* adapter) const;
    // Seen marks go to the server only from a live game: a session that loads or replays
    // fills the chat, but what the user saw then is not news to the server.
    bool maySendSeenMarks() const;
    void markSessionSeen();
    Kiln::String msg(const char* key) const;

    bool tournamentsRequestDue = true;
    float tournamentsInterval = 600000.0f;
    float tournamentsElapsed = 0;
    Ptr<FriendListSettings> settings;
    Ptr<FriendAdapter> friendsAdapter;
    Ptr<FriendAdapter> inGameAdapter;
    Ptr<UITextButton> addFriendButton;
    Ptr<UITextButton> friendsTab;
    Ptr<UITextButton> gameChatTab;
    Ptr<UITextButton> tournamentsButton;
    Ptr<Area> externalLinkIcon;
    Ptr<NotifCircle> tournamentsCircle;
    Ptr<NotifCircle> friendsTabCircle;
    Ptr<NotifCircle> gameChatTabCircle;
    Ptr<FriendScrollList> friendScrollList;
    Ptr<ChatWindow> chatWindow;
    Ptr<FriendChatAdapter> gameChatAdapter;
    EventSession* inGameSession = nullptr;
    bool componentsReady = false;
    Ptr<Kiln::OnlineAccount> ownAccount;
    bool isOnline = false;
    Ptr<UserFindAutocomplete> findUserField;
    Ptr<Area> listWindow;
    Ptr<Area> headerArea;
    Ptr<Area> listShadow;
    Ptr<Avatar> ownAvatar;
    Ptr<UITextButton> ownNameButton;
    Ptr<UITextArea> statusText;
    Ptr<UserRelations> relations;
    Ptr<ChatCommunicationData> chatData;
    FriendItemUI* draggedItem = nullptr;
    bool chatWindowEnabled = true;
    bool inGameChatEnabled = false;
    bool dragOutEnabled = false;
    bool gameChatDownloaded = false;
    int unseenGameChat = 0;
    bool chatWindowShown = false;
    bool inGameTabShown = false;
    float listWidth = 0;
    float listMargin = 0;
    int lastNotifiedTotal = -1;
    Kiln::String tournamentsUrl;
    int tournamentsCount = 0;
    Ptr<PredefinedMsgsWindow> predefinedChatWindow;
    // The tournaments request in flight, cancelled with the panel so that its answer never
    // reaches a panel that is gone (last, so it goes first).
    struct TournamentsRequest {
        ~TournamentsRequest();
        Ptr<Kiln::HttpRequest> request;
    } tournamentsRequest;
};

}  // namespace TEV

#endif
