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
class HttpRequest;
}

namespace TEV {

class Avatar;
class ChatCommunicationData;
class Component;
class EventSession;
class FriendItemUI;
class UITextArea;
class UITextButton;
class UserFindAutocomplete;
class UserRelations;

class FriendList : private RegistrationHold, public UIComponent, public Kiln::DataListener {
public:
    // Passed through to the avatar builders: 1 the panel's own header, 0 an entry.
    enum AvatarStyle : int { AVATAR_ENTRY = 0, AVATAR_HEADER = 1 };

    FriendList(FriendListSettings* settings, bool dragOutEnabled);
    ~FriendList() override;

    // The framework's look.
    static Ptr<FriendListSettings> CreateDefaultSettings();

    void SetSize(float width, float height) override;
    void UpdateUIState() override {}

    // Builds what needs the panel in place; only the first call does anything.
    virtual void InitComponents();
    Ptr<Area> GenerateListWindowBground();

    virtual float GetUIScaling() { return 1.0f; }
    virtual bool IsAbleToShow() { return ownAccount; }
    virtual CIwColour GetMyNameColor();
    virtual void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider* provider) override;
    virtual void UpdateLayout() {}
    virtual void AcceptFriendRequest(int userId);
    virtual void RejectFriendRequest(int userId);
    virtual bool OnDragStartEnableCheck(Relation*) { return true; }
    virtual void CustomVisualsUpdate(bool) {}
    // Makes the window of predefined messages; the framework's panel has none.
    virtual void GeneratePredefinedChatWindow() {}

    // Recounts the unseen private messages, requests and game-chat messages and reports
    // the total once the tabs carry their counters.
    void UnseenMsgsNotification();
    // The friends list's counters on the tabs, once the tabs exist.
    void CreateNotificationCircles();
    // The list model is about to drop the friend.
    void OnFriendRemoved(Relation* relation);
    void SetOffline();
    void SetOnline();

    // Queries on the friend entries, found by user id.
    bool IsFriend(int userId) const { return friendsAdapter->IsFriend(userId); }
    const FriendItemData* GetFriendItemData(int userId) const;
    void SetDraggedAvatar(int userId) { setDragged(userId, true); }
    void ReturnDraggedAvatar(int userId) { setDragged(userId, false); }
    void SetDraggedOutItems(const std::vector<int>& userIds);
    Kiln::String GetLogin(int userId) const;
    Ptr<Kiln::OnlineAccount> GetOAinfoById(int userId) const;
    bool IsCurrentSession(const Kiln::SessionId& session) const;

    // To the window, when there is one.
    void SetPredefinedChatMessages(const std::vector<NetChatMessage>& messages);
    PredefinedMsgsWindow* GetPredefinedChatWindow() const { return predefinedChatWindow.Get(); }
    // Whether the panel's in-game chat is set up (so far: its window of predefined messages),
    // so that the scenes' messages for their phase have somewhere to go.
    bool HasChatPanel() const { return predefinedChatWindow; }

    // The icon of one of the maker's applications ("Friendlist/app_icon_<id>.png"); null
    // for an application without one.
    static Ptr<Component> CreateAppIcon(Kiln::TEVApp app);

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
    bool Update(float dt) override;
    void SendTournamentRequest();
    void OnHTTPResponse(Kiln::HttpRequest* request, void* userData);
    // The body of a successful answer: what it holds of "count", "url" and "interval".
    void ProcessTournamentsAnswer(const Kiln::String& body);
    void SetTournamentsNotifCount(int count);
    void OpenTournaments();
    int GetTournamentsCount() const { return tournamentsCount; }
    float GetTournamentsInterval() const { return tournamentsInterval; }

protected:
    void setDragged(int userId, bool out);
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
