// The framework's online lobby screen: the open sessions (waiting for players) and the
// logged-in user's running sessions, a panel for one selected session, the lobby chat, a
// button that opens the create-session dialog, a close button, an overlay while the server
// connection is down, and two notices (a locked session, a player out of time). It listens
// to the lobby data for lobby events and turns them into list refreshes, panel updates and
// hints.
//
// The scene is never shown on its own: the game's lobby derives from it, calls the base
// versions and fills the factory hooks (the operations whose names begin with Create) with
// its own dialog, panel, lists, chat, notices and hint store. The virtual operations below,
// their order and where they are called are therefore the game's interface.
#ifndef TEV_MULTIPLAYER_LOBBY_V2_H
#define TEV_MULTIPLAYER_LOBBY_V2_H

#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVScene.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnDataListener.h"
#include "Kiln/KilnString.h"
#include "Kiln/Network/KilnSessionId.h"

#include <cstdint>
#include <vector>

namespace TEV {

class Area;
class ChatHolder;
class CreateSessionDialog;
class LobbyConnectionOverlay;
class LobbyData;
class LobbyEvent;
class LobbyList;
class LobbySessionEvent;
class LobbyUserEvent;
class OnlineMultiplayerHelp;
class Profile;
class SessionAdapter;
class SessionDetail;
class TextNotif;
class UIScrollList;
class UITextButton;

class MultiplayerLobbyV2 : public Scene, public Kiln::DataListener {
public:
    // The kind of a seat; "user_1" to "user_4" of a session's settings name them.
    enum SlotStatus : int32_t {
        SLOT_REQUIRED = 0,
        SLOT_RESERVED = 1,
        SLOT_OPTIONAL = 2,
        SLOT_CLOSED = 3,
        SLOT_AI = 4,
    };

    // The side margin kept clear of a wide display's screen cut-outs.
    static constexpr float kCutoutMargin = 100.0f;
    // The close button's square and the height of the new-game button.
    static constexpr float kButtonSize = 150.0f;
    static constexpr float kRunningListHeight = 375.0f;
    // The overlay, the close button and the notices stand above the lists and panels.
    static constexpr int kOverlayLayer = 8;
    static constexpr int kDialogSlots = 4;

    MultiplayerLobbyV2();
    ~MultiplayerLobbyV2() override;
    KILN_CLASS_NAME(Scene)

    // The framework consumes no message: the game's lobby overrides it.
    bool ProcessNetMessage(const Kiln::NetMessage& message) override;
    // While the connection is down the overlay shows every frame; a time-out flagged by the
    // game session shows its notice once.
    bool update(float ms) override;
    // Builds the whole screen, reports the client in the lobby and shows the entry hints.
    void loadResources() override;
    void releaseResources() override;
    using Scene::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;
    // Always handled: the dialog first, then the panel, otherwise CloseLobbyPressed.
    bool OnBackButtonTapped() override;

    // ---- The lobby's own virtual operations, in their order ----
    // The lobby event dispatcher; events of other classes are ignored.
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider* provider) override;
    virtual void DisplayLockedSessionNotif();
    virtual void DisplayTimeoutNotif();
    // The session on the open panel, else -1.
    virtual Kiln::SessionId GetSessionDetailID() const;
    virtual void OnLobbyEnterHints();
    virtual void OnCreateSessionShown();
    // "Join Game" on the panel sent its request.
    virtual void OnSessionJoin();
    virtual void OnPutSessionOnDetail();
    // A list of the create-session dialog opened, and a choice closed one.
    virtual void OnOverlayDisplayed() {}
    virtual void OnOverlayHide() {}
    // The overlay shows.
    virtual void OnListLoading();
    // Both lists reload; the panel is rebuilt with the fresh session, or closes.
    virtual void OnListUpdate();
    virtual void OnLobbyMsg(LobbyEvent*) {}
    // Each refreshes the list the event's session belongs to, keeping its selection, unless
    // said otherwise.
    virtual void OnSessionCanceled(LobbySessionEvent* event);
    // Then a session this user created opens on the panel.
    virtual void OnSessionCreated(LobbySessionEvent* event);
    // Both lists.
    virtual void OnSessionUpdateStatus(LobbySessionEvent* event);
    virtual void OnSessionUpdateSettings(LobbySessionEvent* event);
    virtual void OnSessionUpdateTurn(LobbySessionEvent* event);
    virtual void OnSessionUpdateCancel(LobbySessionEvent* event);
    virtual void OnSessionUpdateStarted(LobbySessionEvent* event);
    virtual void OnSessionUpdateUserJoin(LobbySessionEvent* event);
    virtual void OnSessionUpdateUserLeft(LobbySessionEvent* event);
    virtual void OnSessionUpdateUserGameLeft(LobbySessionEvent* event);
    virtual void OnSessionUpdateUserExpired(LobbySessionEvent* event);
    virtual void OnSessionUpdateUserDecision(LobbySessionEvent* event);
    virtual void OnSessionUpdateUserSlotChange(LobbySessionEvent* event);
    virtual void OnSessionUpdateUserOwnerChange(LobbySessionEvent* event);
    virtual void OnLobbyNumbersUpdate(LobbyEvent*) {}
    virtual void OnSessionChatUnseenUpdate(LobbySessionEvent* event);
    virtual void OnUserUpdateAvatar(LobbyUserEvent*) {}
    virtual void OnUserUpdateLogin(LobbyUserEvent*) {}
    virtual void OnUserUpdateRank(LobbyUserEvent*) {}
    virtual void OnUserUpdateStatus(LobbyUserEvent*) {}
    virtual void OnUserUpdateSex(LobbyUserEvent*) {}
    virtual void OnUserUpdateColor(LobbyUserEvent*) {}
    // The close button and the back key; the game's lobby leaves the screen.
    virtual void CloseLobbyPressed() {}
    // A system line (no message or sender id) into the lobby chat or the session chat.
    virtual void AddLobbyMsg(const Kiln::String& text);
    virtual void AddSessionMsg(const Kiln::String& text);
    virtual void ClearSessionChat() {}
    // -1 or the panel's session: the panel and the session chat close.
    virtual void PutSessionOffDetail(const Kiln::SessionId& id);
    // Opens a session the lobby data holds on the panel, with its chat, and tells the
    // server the user looks at it; an unknown id opens nothing.
    virtual void PutSessionOnDetail(const Kiln::SessionId& id);
    // Factory hooks: each returns a new component for the caller to own.
    virtual Ptr<ChatHolder> CreateChatHolder();
    virtual Ptr<SessionAdapter> CreateOpenSessionAdapter();
    virtual Ptr<SessionAdapter> CreateRunningSessionAdapter();
    virtual Ptr<CreateSessionDialog> CreateCreateDialog();
    virtual Ptr<SessionDetail> CreateSessionDetail(MultiplayerSession* session);
    virtual Ptr<LobbyList> CreateLobbyList(bool mirrored);
    virtual Ptr<LobbyConnectionOverlay> CreateConnectionOverlay();
    virtual Ptr<TextNotif> CreateLockedSessionNotif();
    virtual Ptr<TextNotif> CreateTimeoutNotif();
    // Null in the framework; the scene owns and deletes what it returns.
    virtual OnlineMultiplayerHelp* CreateOnlineMultiplayerHelp() { return nullptr; }

    // A fresh create-session dialog replaces any open one.
    void OpenCreateDialog();
    // A line the game built from the server's lobby news.
    void ProcessServerLobbyInfo(const Kiln::String& text);
    // Refresh one list keeping its selection.
    void UpdateOpenList();
    void UpdateRunningList();
    void NotifyCorrectAdapter(MultiplayerSession* session);

    // "required", "optional", "closed", "reserved", "ai"; any other name is optional.
    static SlotStatus GetSlotStatusFromString(const Kiln::String& name);
    // Fills one session from a server mapping, key by key; the flag is not used.
    static void LoadMultiplayerSessionFromConfig(Ptr<Kiln::ConfigMapping>& data, Ptr<MultiplayerSession>& session,
                                                 bool full);
    // Merges a server list into the vector: sessions are updated in place (references to
    // them stay valid), new ones appended, those the list no longer names removed in order.
    static void LoadSessionsFromConfig2Vector(Kiln::ConfigSequence* list,
                                              std::vector<Ptr<MultiplayerSession>>& sessions,
                                              MultiplayerSession::SessionType type);

    // The panel is open when it has a parent, shown when it is also visible.
    bool IsDetailOpen() const;
    bool IsDetailShown() const;

    float GetContentWidth() const { return contentWidth; }
    float GetContentHeight() const { return contentHeight; }
    float GetSideMargin() const { return sideMargin; }
    bool IsPortrait() const { return portrait; }
    bool IsWide() const { return wide; }
    LobbyData* GetLobbyData() const { return lobbyData.Get(); }
    Area* GetContentArea() const { return contentArea.Get(); }
    Area* GetHeaderArea() const { return headerArea.Get(); }
    UITextButton* GetCloseButton() const { return closeButton.Get(); }
    UITextButton* GetNewGameButton() const { return newGameButton.Get(); }
    TextNotif* GetLockedSessionNotif() const { return lockedSessionNotif.Get(); }
    TextNotif* GetTimeoutNotif() const { return timeoutNotif.Get(); }
    CreateSessionDialog* GetCreateDialog() const { return createDialog.Get(); }
    LobbyList* GetOpenList() const { return openList.Get(); }
    SessionAdapter* GetOpenAdapter() const { return openAdapter.Get(); }
    LobbyList* GetRunningList() const { return runningList.Get(); }
    SessionAdapter* GetRunningAdapter() const { return runningAdapter.Get(); }
    ChatHolder* GetChatHolder() const { return chatHolder.Get(); }
    Area* GetDetailHolder() const { return detailHolder.Get(); }
    SessionDetail* GetSessionDetail() const { return sessionDetail.Get(); }
    LobbyConnectionOverlay* GetConnectionOverlay() const { return connectionOverlay.Get(); }
    OnlineMultiplayerHelp* GetOnlineHints() const { return onlineHints; }

protected:
    // Remembers the list's selection, tells it the data changed and selects again.
    static void refreshKeepingSelection(UIScrollList* list, SessionAdapter* adapter);
    // The list a session's type selects: open, running (and finished), or none.
    void refreshListOf(MultiplayerSession* session);
    void onListSelect(LobbyList* list, SessionAdapter* adapter);
    void showNotice(Ptr<TextNotif>& notice, Ptr<TextNotif> (MultiplayerLobbyV2::*create)(), bool halfSize);
    void dispatchSessionEvent(LobbySessionEvent* event);
    void dispatchUserEvent(LobbyUserEvent* event);
    void dispatchLobbyEvent(LobbyEvent* event);
    bool isConnected() const;
    // What the panel's session hints need: the active profile and the owner's record.
    bool sessionHintContext(Ptr<Profile>& profile, Ptr<LobbyOnlineAccount>& owner) const;

    float contentWidth = 0.0f;
    float contentHeight = 0.0f;
    float sideMargin = 0.0f;
    bool portrait = false;
    bool wide = false;
    Ptr<LobbyData> lobbyData;
    Ptr<Area> contentArea;
    Ptr<Area> headerArea;
    Ptr<UITextButton> closeButton;
    Ptr<TextNotif> lockedSessionNotif;
    Ptr<TextNotif> timeoutNotif;
    Ptr<UITextButton> newGameButton;
    Ptr<CreateSessionDialog> createDialog;
    Ptr<LobbyList> openList;
    Ptr<SessionAdapter> openAdapter;
    Ptr<LobbyList> runningList;
    Ptr<SessionAdapter> runningAdapter;
    Ptr<ChatHolder> chatHolder;
    Ptr<Area> detailHolder;
    Ptr<SessionDetail> sessionDetail;
    Ptr<LobbyConnectionOverlay> connectionOverlay;
    OnlineMultiplayerHelp* onlineHints = nullptr;
};

}  // namespace TEV

#endif
