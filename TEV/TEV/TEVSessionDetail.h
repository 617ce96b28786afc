// The lobby's panel of one session: its name, its players seat by seat with the seatless
// users and reservations in a waiting column, the actions the viewing user may take (join,
// leave, start, delete, drop, load, kick, move to another seat), a tooltip explaining each
// seat's kind, yes-or-no questions before a kick or a drop, and for developers the list of
// lobby messages the client received for the session.
//
// The lobby scene creates it through its CreateSessionDetail hook, forwards the session's
// and its users' lobby events to ProcessSessionUpdate and ProcessUserUpdate, and calls
// SafelyClose when it takes the panel away. The tooltip, its two buttons and the dialogs
// lie on the scene's root, over everything else.
//
// The game's lobby derives its own panel from this one and calls InitUI, SetSize,
// ProcessGesture, UpdatePlayersDefault, UpdatePlayersSlots and DisplayTooltip from its
// overrides, replacing the look through the virtual hooks; the virtual operations below
// and what they do are its interface.
#ifndef TEV_SESSION_DETAIL_H
#define TEV_SESSION_DETAIL_H

#include "TEV/TEVArea.h"
#include "TEV/TEVLobbyDialogs.h"
#include "TEV/TEVMultiplayerLobbyV2.h"
#include "TEV/TEVUIComponent.h"
#include "TEV/TEVUIListAdapter.h"

#include "Kiln/KilnClassName.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/Network/KilnNetMessage.h"

#include <cstdint>
#include <vector>

namespace TEV {

class Avatar;
class LobbyData;
class LobbySessionEvent;
class LobbyUserEvent;
class MultiplayerSession;
class Scene;
class UIBigPreviewDropdown;
class UIScrollList;
class UITextArea;
class UITextButton;
class UIWindow;

// "Join Game" sent its join request.
class OnJoinEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)
};

// "Load Game" is about to send its load request.
class OnSendSessionLoadEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)
};

// One row of the session's event list.
class SessionEventArea : public Area {
public:
    SessionEventArea();
    ~SessionEventArea() override;

    UITextArea* GetText() const { return text.Get(); }

protected:
    Ptr<UITextArea> text;
};

// The session's creation time, then one row per lobby message received for it.
class SessionEventAdaper : public UIListAdapter {
public:
    explicit SessionEventAdaper(MultiplayerSession* session);
    ~SessionEventAdaper() override;

    // The received messages and the creation row.
    int GetCount() override;
    Ptr<Component> GetComponent(int index, Component* reuse, Component* container, bool selected) override;

    // The text of a row, as GetComponent shows it.
    Kiln::String GetRowText(int index) const;

protected:
    const std::vector<Ptr<Kiln::NetMessage>>* messages;
    Ptr<MultiplayerSession> session;
};

class SessionDetail : public UIComponent {
public:
    using SlotStatus = MultiplayerLobbyV2::SlotStatus;

    // None of the three is built on here; the controls come with InitUI.
    SessionDetail(Scene* scene, LobbyData* lobbyData, MultiplayerSession* session);
    ~SessionDetail() override;

    void SetSize(float width, float height) override;
    // Takes the new parent's size; without a parent it closes as SafelyClose does.
    void OnParentChange() override;
    using UIComponent::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    // The viewing user's flags, the one group of action buttons that applies, the event
    // list and the players.
    void UpdateUIState() override;

    // ---- The panel's own virtual operations ----
    // Builds the controls and ends by enabling the panel.
    virtual void InitUI();
    // An open tooltip is put away; false when there is none.
    virtual bool ProcessBackButton();
    // The players of a session the server described without seats, and with them.
    virtual void UpdatePlayersDefault();
    virtual void UpdatePlayersSlots();
    virtual Ptr<Avatar> GetAvatar();
    // The look of seat avatar i for a seat kind.
    virtual void SetSlotType(int slot, SlotStatus status);
    // Null when there is nothing to ask (the user to kick has left).
    virtual Ptr<ConfirmDialog> CreateKickConfirmDialog();
    virtual Ptr<ConfirmDialog> CreateDropConfirmDialog();
    virtual void DisplayOwnerTooltip();
    virtual void DisplayRequiredTooltip();
    virtual void DisplayOptionalTooltip();
    virtual void DisplayReservedTooltip();
    virtual void DisplayClosedTooltip();
    virtual void ShowProfileWindow(int userId);
    // False stops the join "Join Game" would send.
    virtual bool OnJoin() { return true; }

    // Takes the tooltip, its buttons and the kick question off the scene before the panel
    // goes; a drop question stays to be answered.
    void SafelyClose();
    void StartSession();
    // Lobby events of this panel's session and of its users.
    void ProcessUserUpdate(LobbyUserEvent* event);
    void ProcessSessionUpdate(LobbySessionEvent* event);
    // Shows the adapter's item over the scene, with the profile and kick buttons that the
    // seat's user allows.
    void DisplayTooltip(UIBigPreviewDropdown* adapter);

    // The kick question of a user, as CreateKickConfirmDialog asks it; empty when the user
    // is not in the session.
    Kiln::String KickQuestion(int userId) const;

    MultiplayerSession* GetSession() const { return session.Get(); }
    UITextButton* GetNameButton() const { return nameButton.Get(); }
    UITextButton* GetCloseButton() const { return closeButton.Get(); }
    UITextButton* GetDeleteButton() const { return deleteButton.Get(); }
    UITextButton* GetStartButton() const { return startButton.Get(); }
    UITextButton* GetJoinButton() const { return joinButton.Get(); }
    UITextButton* GetLeaveButton() const { return leaveButton.Get(); }
    UITextButton* GetDropButton() const { return dropButton.Get(); }
    UITextButton* GetLoadButton() const { return loadButton.Get(); }
    UITextButton* GetLeaveSlotButton() const { return leaveSlotButton.Get(); }
    UITextButton* GetProfileButton() const { return profileButton.Get(); }
    UITextButton* GetKickButton() const { return kickButton.Get(); }
    UIScrollList* GetTooltipList() const { return tooltipList.Get(); }
    UIBigPreviewDropdown* GetTooltipAdapter() const { return tooltipAdapter.Get(); }
    UIScrollList* GetEventList() const { return eventList.Get(); }
    SessionEventAdaper* GetEventAdapter() const { return eventAdapter.Get(); }
    Area* GetWaitingArea() const { return waitingArea.Get(); }
    UIWindow* GetDropDialog() const { return dropDialog.Get(); }
    UIWindow* GetKickDialog() const { return kickDialog.Get(); }
    const std::vector<Ptr<Avatar>>& GetSlotAvatars() const { return slotAvatars; }
    const std::vector<Ptr<UITextButton>>& GetSlotButtons() const { return slotButtons; }
    const std::vector<Ptr<UITextArea>>& GetSlotLabels() const { return slotLabels; }
    const std::vector<Ptr<UITextButton>>& GetSlotJoinButtons() const { return slotJoinButtons; }
    const std::vector<Ptr<Avatar>>& GetWaitingAvatars() const { return waitingAvatars; }
    int GetTooltipUserId() const { return tooltipUserId; }
    int GetPendingMoveUserId() const { return pendingMoveUserId; }
    bool IsOwner() const { return isOwner; }
    bool IsRunning() const { return isRunning; }
    bool IsFinished() const { return isFinished; }
    bool HasUser() const { return hasUser; }
    bool HasReservation() const { return hasReservation; }
    bool CanJoin() const { return canJoin; }

protected:
    // The six action buttons in their order: Delete, Start, Join, Leave, Drop, Load.
    std::vector<UITextButton*> actionButtons() const;
    // isOwner, isRunning and isFinished from the session; hasUser and canJoin as UpdateUIState.
    void readFlags();
    void readUserFlags();
    bool isOpen() const;
    int viewingUserId() const;
    MultiplayerLobbyV2* lobbyScene() const;
    void hideTooltip();
    // Shown over the scene and listened to; null when there is no dialog or no scene.
    Ptr<UIWindow> openConfirmDialog(const Ptr<ConfirmDialog>& dialog);
    void tapSlot(int slot);
    // The index of the control among the list's, -1 when none.
    template <class T>
    static int indexOf(const std::vector<Ptr<T>>& controls, const Kiln::GestureAccepter* source);

    Ptr<UITextButton> nameButton;
    Ptr<UITextButton> deleteButton;
    Ptr<UITextButton> startButton;
    Ptr<UITextButton> joinButton;
    Ptr<UITextButton> leaveButton;
    Ptr<UITextButton> dropButton;
    Ptr<UITextButton> loadButton;
    OnSendSessionLoadEvent loadEvent;
    Ptr<UITextButton> closeButton;
    Ptr<UIWindow> dropDialog;
    Ptr<UIScrollList> tooltipList;
    Ptr<UIBigPreviewDropdown> tooltipAdapter;
    Ptr<UITextButton> profileButton;
    Ptr<UITextButton> kickButton;
    int tooltipUserId = -1;
    float margin = 20.0f;
    Ptr<MultiplayerSession> session;
    bool isOwner = false;
    bool isRunning = false;
    bool isFinished = false;
    bool hasUser = false;
    bool hasReservation = false;
    bool canJoin = false;
    std::vector<Ptr<Avatar>> slotAvatars;
    std::vector<Ptr<UITextButton>> slotButtons;
    std::vector<Ptr<UITextArea>> slotLabels;
    std::vector<Ptr<UITextButton>> slotJoinButtons;
    Ptr<UITextButton> leaveSlotButton;
    Ptr<Area> waitingArea;
    std::vector<Ptr<Avatar>> waitingAvatars;
    // Held: the lobby drops its data before its scene's components, and a closing panel still asks it.
    Ptr<LobbyData> lobbyData;
    Scene* scene;
    Ptr<UIScrollList> eventList;
    Ptr<SessionEventAdaper> eventAdapter;
    Ptr<UIWindow> kickDialog;
    int pendingMoveUserId = -1;
};

}  // namespace TEV

#endif
