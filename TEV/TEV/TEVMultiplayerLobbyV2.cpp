/*
 * Builds and runs the online lobby scene: a list of running games, a list of open ones, a detail
 * panel for one session, chat, a create dialog, notices and hints. loadResources lays the widgets
 * out and registers the scene as listener; after that, control arrives through update,
 * ProcessGesture and ProcessDataEvent. Session data is read from lobbyData, and the detail panel
 * is opened and closed through PutSessionOnDetail and PutSessionOffDetail. Widgets, adapters and
 * lobbyData can be null, so the methods test them before use. The last two methods turn server
 * descriptions into MultiplayerSession objects and use no scene state.
 */
#include "TEV/TEVMultiplayerLobbyV2.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVCreateSessionDialog.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVLobbyChat.h"
#include "TEV/TEVLobbyComponents.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVLobbyNotices.h"
#include "TEV/TEVNetChatMessage.h"
#include "TEV/TEVOnlineMultiplayerHelp.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVSessionDetail.h"
#include "TEV/TEVUIDialog.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUIWindow.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/KilnVirtualScreen.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnNetMessages.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "IwDebug.h"

#include <algorithm>
#include <set>

namespace TEV {

KILN_DEFINE_CLASS_NAME(MultiplayerLobbyV2, "MultiplayerLobbyV2");

namespace lobby_scene {

const CIwColour kRootColour{150, 150, 0, 255};
const CIwColour kHeaderColour{41, 80, 109, 255};
const CIwColour kCloseColour{18, 54, 82, 255};
const CIwColour kNewGameColour{45, 136, 45, 255};
const CIwColour kRunningListColour{73, 109, 137, 255};
const CIwColour kOpenListColour{85, 170, 85, 255};
// Backdrop alphas on the 0 to 255 scale: 150 is about 59 percent opaque, 120 about 47 percent, so
// the lobby stays visible behind notices and dialogs.
constexpr uint8_t kNoticeBackdropAlpha = 150;
constexpr uint8_t kDialogBackdropAlpha = 120;
constexpr float kClosePadding = 30.0f;
// Past this width over height the screen counts as wide.
constexpr float kWideAspect = 1.4f;

// Hint delays, in the hint store's milliseconds of game time.
constexpr float kFirstEnterDelay = 400.0f;
constexpr float kOfflineDelay = 500.0f;
constexpr float kRunningSessionDelay = 1000.0f;
constexpr float kAbleToStartDelay = 500.0f;
constexpr float kNewGameDelay = 500.0f;

const char* const kLockedText =
    "We are sorry, this game was locked by developers, because you or some of your fellow players reported a "
    "bug. Our programmers are examining the problem.\nOnce the game gets fixed, it will be launched again, and "
    "the timers will be reset.";
const char* const kTimeoutText = "You have run out of time in the game you were playing!";

// The text colour is derived from the background, so a changed button colour needs no second
// constant for its label.
Ptr<UITextButton> colouredButton(const char* text, const CIwColour& colour, UITextArea::TextfitType fit)
{
    Ptr<UITextButton> button = new UITextButton(text, colour.r, colour.g, colour.b, colour.a, fit, nullptr);
    button->SetTextColor(UIComponent::TextColourOn(colour));
    return button;
}

// Sets both the colour and the background type, because the type is what selects drawing by
// colour.
void colourList(UIScrollList* list, const CIwColour& colour)
{
    list->SetBgColor(colour);
    list->SetBgType(Area::BG_COLOR);
}

// Tells whether an event came from this widget by comparing the sender with the widget's accepter
// face. A null widget matches nothing, so ProcessGesture can ask about panels and dialogs that do
// not exist at the moment.
bool isFace(UIComponent* widget, const Kiln::GestureAccepter* source)
{
    return widget && source == widget->GetAccepterFace();
}

}  // namespace lobby_scene

namespace ls = lobby_scene;

MultiplayerLobbyV2::MultiplayerLobbyV2() = default;

// onlineHints is a plain owning pointer, unlike the widgets held in Ptr, so it has to be deleted
// by hand here and before loadResources replaces it.
MultiplayerLobbyV2::~MultiplayerLobbyV2()
{
    delete onlineHints;
    onlineHints = nullptr;
}

// ---- Loading ---------------------------------------------------------------------------------

void MultiplayerLobbyV2::loadResources()
{
    Scene::loadResources();
    Kiln::BaseGame* base = Kiln::GetGame();
    Game* framework = GetTEVGame();
    if (base && base->GetNetClient())
        base->GetNetClient()->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(this));
    // Without a root nothing is laid out and the widget members stay as they were, which is one
    // reason why later methods test them for null.
    if (!root)
        return;

    auto* rootArea = static_cast<Area*>(root.Get());
    // The content area draws no background of its own, so this colour shows in the side margins
    // and in any gap between the widgets.
    rootArea->SetBgColor(ls::kRootColour);
    rootArea->SetBgType(Area::BG_COLOR);
    const Kiln::VirtualScreen* screen = base ? base->GetVirtualScreen() : nullptr;
    const bool landscapeScreen = screen && screen->GetVirtualWidth() > screen->GetVirtualHeight();
    // The margin applies on both sides, and only when the display has cutouts and the virtual
    // screen is wider than high. With a root 2000 wide and a margin of 100, the content is 1800
    // wide and starts at x 100; in any other case it fills the root.
    sideMargin = Kiln::Utils::IsDisplayWithScreenCutouts() && landscapeScreen ? kCutoutMargin : 0.0f;
    contentWidth = root->GetWidth() - 2.0f * sideMargin;
    contentHeight = root->GetHeight();
    const float W = contentWidth;
    const float H = contentHeight;

    contentArea = new Area(Area::BG_NONE);
    contentArea->SetSize(W, H);
    contentArea->SetPosition(sideMargin, 0);
    root->Add(Ptr<Component>(contentArea.Get()));

    // The height test avoids a division by zero. A content area of 1600 by 900 has a ratio of
    // about 1.78 and counts as wide, one of 1200 by 900 (about 1.33) does not. The portrait flag
    // below excludes this one, and a square area has neither.
    if (H > 0.0f && W / H > ls::kWideAspect)
        wide = true;
    if (W < H)
        portrait = true;
    // Width of the right-hand column that holds the header, the close and new game buttons and the
    // open list. In landscape 1600 wide it is 320, leaving 1280 for the left side; in portrait 900
    // wide it is 300, leaving 600.
    const float D = portrait ? W / 3.0f : W / 5.0f;

    headerArea = Area::CreateColor(ls::kHeaderColour.r, ls::kHeaderColour.g, ls::kHeaderColour.b, ls::kHeaderColour.a);
    headerArea->SetPosition(W - D, 0);
    // The header stops one button width short of the right edge, which leaves the corner to the
    // close button.
    headerArea->SetSize(D - kButtonSize, kButtonSize);
    contentArea->Add(Ptr<Component>(headerArea.Get()));

    connectionOverlay = CreateConnectionOverlay();
    if (connectionOverlay) {
        connectionOverlay->SetDrawLayer(kOverlayLayer);
        connectionOverlay->SetAnimLayer(kOverlayLayer);
        // Sized by the root and not by the content area, so it covers the side margins too. It
        // starts hidden: update shows it while there is no connection, and OnListUpdate hides it.
        connectionOverlay->SetSize(root->GetWidth(), root->GetHeight());
        connectionOverlay->SetVisible(false);
        root->Add(Ptr<Component>(connectionOverlay.Get()));
    }

    closeButton = ls::colouredButton("X", ls::kCloseColour, UITextArea::TEXTFIT_SHRINK_TEXT);
    closeButton->SetPosition(W - kButtonSize, 0);
    closeButton->SetSize(kButtonSize, kButtonSize);
    closeButton->SetPadding(ls::kClosePadding, ls::kClosePadding, ls::kClosePadding, ls::kClosePadding);
    if (closeButton->GetLabel())
        closeButton->GetLabel()->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    // Called after size, padding and alignment are set, so the label is laid out with their final
    // values.
    closeButton->UpdateLabel(closeButton->GetPadding());
    closeButton->RegisterListener(UIButtonEvent::CLASS_NAME, this);
    closeButton->SetDrawLayer(kOverlayLayer);
    closeButton->SetAnimLayer(kOverlayLayer);
    contentArea->Add(Ptr<Component>(closeButton.Get()));

    newGameButton = ls::colouredButton("New Game", ls::kNewGameColour, UITextArea::TEXTFIT_NONE);
    newGameButton->SetPosition(W - D, closeButton->GetBottom());
    newGameButton->SetSize(D, kButtonSize);
    newGameButton->RegisterListener(UIButtonEvent::CLASS_NAME, this);
    contentArea->Add(Ptr<Component>(newGameButton.Get()));

    runningList = CreateLobbyList(true);
    if (runningList) {
        ls::colourList(runningList.Get(), ls::kRunningListColour);
        runningList->SetPosition(0, 0);
        runningList->SetSize(W - D, kRunningListHeight);
        runningList->RegisterListener(UIOnSelectEvent::CLASS_NAME, this);
        // The confirm event is registered for the running list alone: confirming a row there loads
        // that game, while the open list has just the plain selection that opens the detail panel.
        runningList->RegisterListener(UIOnSelectConfirmEvent::CLASS_NAME, this);
        runningList->DisableRescrollAfterChange(false);
        contentArea->Add(Ptr<Component>(runningList.Get()));
    }
    runningAdapter = CreateRunningSessionAdapter();

    openList = CreateLobbyList(false);
    const float openTop = newGameButton->GetBottom();
    if (openList) {
        ls::colourList(openList.Get(), ls::kOpenListColour);
        openList->SetPosition(W - D, openTop);
        openList->SetSize(D, H - openTop);
        openList->RegisterListener(UIOnSelectEvent::CLASS_NAME, this);
        contentArea->Add(Ptr<Component>(openList.Get()));
    }
    openAdapter = CreateOpenSessionAdapter();

    if (base) {
        // Has to come before CreateChatHolder, which hands lobbyData to the chat. A provider of
        // another class is treated like a missing one, and the scene then works without lobby
        // data.
        Ptr<Kiln::DataProvider> provider = base->GetDataProvider(LobbyData::CLASS_NAME);
        lobbyData = provider && provider->Is(LobbyData::CLASS_NAME) ? static_cast<LobbyData*>(provider.Get()) : nullptr;
    }

    chatHolder = CreateChatHolder();
    if (chatHolder)
        chatHolder->InitUI();
    // The space below the running list and left of the column is shared by detail and chat.
    // Portrait stacks them, detail above chat, each with half the height; landscape puts them side
    // by side, detail left, each with half the width. With L 1280, H 900 and a running list 300
    // high, each landscape half is 640 by 600.
    const float L = W - D;
    const float B = runningList ? runningList->GetBottom() : kRunningListHeight;
    const float R = H - B;
    detailHolder = new Area(Area::BG_NONE);
    if (portrait) {
        detailHolder->SetPosition(0, B);
        detailHolder->SetSize(L, R / 2.0f);
        if (chatHolder) {
            chatHolder->SetPosition(0, B + R / 2.0f);
            chatHolder->SetSize(L, R / 2.0f);
        }
    } else {
        if (chatHolder) {
            chatHolder->SetPosition(L / 2.0f, B);
            chatHolder->SetSize(L / 2.0f, R);
        }
        detailHolder->SetPosition(0, B);
        detailHolder->SetSize(L / 2.0f, R);
    }
    if (chatHolder)
        contentArea->Add(Ptr<Component>(chatHolder.Get()));
    contentArea->Add(Ptr<Component>(detailHolder.Get()));

    if (base)
        base->RegisterDataListener(Kiln::WeakPtr<Kiln::DataListener>(this), LobbyData::CLASS_NAME);

    if (openList && openAdapter)
        openList->SetAdapter(openAdapter.Get());
    if (runningList && runningAdapter)
        runningList->SetAdapter(runningAdapter.Get());

    if (framework)
        framework->SendClientOnlineState(0, nullptr);
    if (base)
        base->RegisterNetMsgListener(Kiln::NetMessageConfig::CLASS_NAME, this, Kiln::NetMessages::PRIORITY_NORMAL);

    // Frees the hints of an earlier load, so calling loadResources again leaks nothing. The enter
    // hints come last because they read onlineHints, lobbyData and the detail panel.
    delete onlineHints;
    onlineHints = CreateOnlineMultiplayerHelp();
    OnLobbyEnterHints();
}

// Forwards only: the members keep their widgets, and onlineHints lives on until the next
// loadResources or the destructor.
void MultiplayerLobbyV2::releaseResources()
{
    Scene::releaseResources();
}

// Takes nothing from the network messages that loadResources registers for; the lobby changes this
// scene reacts to reach it as data events in ProcessDataEvent.
bool MultiplayerLobbyV2::ProcessNetMessage(const Kiln::NetMessage&)
{
    return false;
}

// A missing game or net client counts as offline, so callers need no tests of their own.
bool MultiplayerLobbyV2::isConnected() const
{
    Kiln::BaseGame* base = Kiln::GetGame();
    return base && base->GetNetClient() && base->GetNetClient()->IsConnected();
}

bool MultiplayerLobbyV2::update(float ms)
{
    // Runs again on each update while offline, which is harmless because it just sets the same
    // visibility. A returning connection does not hide the overlay by itself; it stays until the
    // next list update, so the old lists are not presented as current.
    if (!isConnected()) {
        OnListLoading();
        // A loading scene that waits for a session would otherwise stay up in front of the lobby
        // and its connection overlay.
        if (lobbyData && lobbyData->waitingForSession)
            if (Kiln::BaseGame* base = Kiln::GetGame())
                base->HideLoadingScene();
    }
    if (lobbyData && lobbyData->userReplacedByAI) {
        // Cleared before the notice opens, so one replacement by the AI shows the notice once and
        // not on every update.
        lobbyData->userReplacedByAI = false;
        DisplayTimeoutNotif();
    }
    return Scene::update(ms);
}

// ---- Gestures and the back key ---------------------------------------------------------------

bool MultiplayerLobbyV2::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    if (!event)
        return Scene::ProcessGesture(accepter, event);
    // A reaction may drop the component that sent the event; the scene outlives it.
    const Ptr<MultiplayerLobbyV2> keepAlive(this);
    const char* cls = event->GetTEVClassName();
    if (cls == UIButtonEvent::CLASS_NAME) {
        if (ls::isFace(closeButton.Get(), accepter)) {
            CloseLobbyPressed();
            return true;
        }
        if (ls::isFace(newGameButton.Get(), accepter)) {
            OpenCreateDialog();
            return true;
        }
    } else if (cls == UIDialogSubmitEvent::CLASS_NAME && ls::isFace(createDialog.Get(), accepter)) {
        // The event is consumed even if there is no lobby data or the dialog has no new session;
        // in that case nothing is sent.
        if (lobbyData && createDialog->GetNewSession())
            lobbyData->SendCreateSession(createDialog->GetNewSession());
        return true;
    } else if (cls == UIOnSelectEvent::CLASS_NAME) {
        if (ls::isFace(openList.Get(), accepter)) {
            onListSelect(openList.Get(), openAdapter.Get());
            return true;
        }
        if (ls::isFace(runningList.Get(), accepter)) {
            onListSelect(runningList.Get(), runningAdapter.Get());
            return true;
        }
    } else if (cls == UIOnSelectConfirmEvent::CLASS_NAME && ls::isFace(runningList.Get(), accepter)) {
        Ptr<MultiplayerSession> session =
            runningAdapter ? runningAdapter->GetSessionOn(runningList->GetSelectedPosition()) : nullptr;
        // A load that cannot be sent is answered with the locked-session notice, and so is a
        // missing lobbyData. A position without a session does nothing, but the event still counts
        // as handled.
        if (session && (!lobbyData || !lobbyData->SendLoadSession(session->GetSessionId())))
            DisplayLockedSessionNotif();
        return true;
    } else if (cls == UIWindowCloseEvent::CLASS_NAME) {
        // A close event from the detail panel closes whatever session it shows, hence -1. Close
        // events from other senders are consumed without effect.
        if (ls::isFace(sessionDetail.Get(), accepter))
            PutSessionOffDetail(-1);
        return true;
    } else if (cls == OnJoinEvent::CLASS_NAME) {
        // The join hint is shown first, then the event goes on to the base scene, unlike the cases
        // above that end here.
        OnSessionJoin();
        return Scene::ProcessGesture(accepter, event);
    }
    return Scene::ProcessGesture(accepter, event);
}

// Undoes one layer per tap: an open create dialog first, then the detail panel if it takes the
// key, and last the lobby itself. The dialog may use the tap for a step of its own; it is closed
// only when it does not. The key is reported as handled in every case.
bool MultiplayerLobbyV2::OnBackButtonTapped()
{
    if (createDialog && createDialog->IsShown()) {
        if (!createDialog->ProcessBackButton())
            createDialog->CloseWindow(true);
    } else if (!sessionDetail || !sessionDetail->ProcessBackButton()) {
        CloseLobbyPressed();
    }
    return true;
}

// Selecting works as a toggle. With nothing open, selecting session 7 opens its panel; selecting 7
// again clears the selection and closes the panel; selecting 9 while 7 is open replaces the panel.
void MultiplayerLobbyV2::onListSelect(LobbyList* list, SessionAdapter* adapter)
{
    if (!list || !adapter)
        return;
    Ptr<MultiplayerSession> session = adapter->GetSessionOn(list->GetSelectedPosition());
    if (!session)
        return;
    const Kiln::SessionId id = session->GetSessionId();
    if (sessionDetail && sessionDetail->GetSession() && sessionDetail->GetSession()->GetSessionId() == id) {
        list->SetSelected(-1, false);
        PutSessionOffDetail(id);
    } else {
        PutSessionOnDetail(id);
    }
}

// ---- The create dialog and the notices -------------------------------------------------------

void MultiplayerLobbyV2::OpenCreateDialog()
{
    // Each opening gets a new dialog, so no input from an earlier, abandoned one carries over. The
    // old window is closed and detached before its pointer is dropped, otherwise it would stay in
    // the root's tree.
    if (createDialog) {
        createDialog->CloseWindow(true);
        createDialog->RemoveFromParent();
        createDialog = nullptr;
    }
    createDialog = CreateCreateDialog();
    if (!createDialog || !root)
        return;
    // The dialog is kept closed while the listener is registered and its content is built, and
    // opens once it is complete.
    createDialog->CloseWindow(false);
    createDialog->RegisterListener(UIDialogSubmitEvent::CLASS_NAME, this);
    createDialog->InitUI();
    createDialog->OpenWindow(true);
    root->Add(Ptr<Component>(createDialog.Get()));
    OnCreateSessionShown();
}

// The notice is passed as a reference to the member that keeps it: the first call builds the
// window through the given creator, later calls just open the same window again. A creator that
// returns null leaves the member null, so the next call tries once more.
void MultiplayerLobbyV2::showNotice(Ptr<TextNotif>& notice, Ptr<TextNotif> (MultiplayerLobbyV2::*create)(),
                                    bool halfSize)
{
    if (!notice) {
        notice = (this->*create)();
        if (!notice)
            return;
        // The size is set before centring, so the centring sees the final size. Passing false
        // leaves the size to the creator, as CreateTimeoutNotif does.
        if (halfSize)
            notice->SetSize(contentWidth / 2.0f, contentHeight / 2.0f);
        notice->SetUnmovableAndCentered();
        notice->SetBackdrop(0, 0, 0, ls::kNoticeBackdropAlpha, true);
        notice->SetVisible(true);
        if (root)
            root->Add(Ptr<Component>(notice.Get()));
    }
    notice->OpenWindow(true);
}

void MultiplayerLobbyV2::DisplayLockedSessionNotif()
{
    showNotice(lockedSessionNotif, &MultiplayerLobbyV2::CreateLockedSessionNotif, true);
}

void MultiplayerLobbyV2::DisplayTimeoutNotif()
{
    showNotice(timeoutNotif, &MultiplayerLobbyV2::CreateTimeoutNotif, false);
}

// ---- The panel -------------------------------------------------------------------------------

bool MultiplayerLobbyV2::IsDetailOpen() const
{
    return sessionDetail && sessionDetail->GetParent();
}

bool MultiplayerLobbyV2::IsDetailShown() const
{
    return IsDetailOpen() && sessionDetail->IsVisible();
}

// Returns -1 when no panel is open or the open one has no session. PutSessionOnDetail ignores that
// id, while PutSessionOffDetail takes it to mean any session.
Kiln::SessionId MultiplayerLobbyV2::GetSessionDetailID() const
{
    return IsDetailOpen() && sessionDetail->GetSession() ? sessionDetail->GetSession()->GetSessionId() : -1;
}

void MultiplayerLobbyV2::PutSessionOnDetail(const Kiln::SessionId& id)
{
    if (id == -1 || !lobbyData)
        return;
    // Only a session the lobby data holds: the server may have cancelled it meanwhile.
    Ptr<MultiplayerSession> session = lobbyData->GetSession(id);
    if (!session) {
        S3E_TRACE("TEV", "MultiplayerLobbyV2: session %d is not in the lobby, nothing to show", int(id));
        return;
    }
    // Clears the selection in the list the session does not belong to, so the two lists do not
    // both mark a row. Running and finished sessions share the running list; all other types are
    // treated as open ones.
    if (session->type == MultiplayerSession::Running || session->type == MultiplayerSession::Finished) {
        if (openList)
            openList->SetSelected(-1, false);
    } else if (runningList) {
        runningList->SetSelected(-1, false);
    }
    // A new panel is built even if this session is already shown. OnListUpdate relies on that to
    // move the panel to the current session object.
    Ptr<SessionDetail> detail = CreateSessionDetail(session.Get());
    if (!detail)
        return;
    sessionDetail = detail;
    sessionDetail->RegisterListener(UIWindowCloseEvent::CLASS_NAME, this);
    sessionDetail->RegisterListener(OnJoinEvent::CLASS_NAME, this);
    // The content is built before the panel is attached and before OnPutSessionOnDetail runs,
    // because the hints there read the visibility of the join button.
    sessionDetail->InitUI();
    if (detailHolder) {
        // Detaches the previous panel. It is replaced directly, without PutSessionOffDetail, so
        // the session chat is switched over below and not closed in between.
        detailHolder->RemoveAllChildren();
        detailHolder->Add(Ptr<Component>(sessionDetail.Get()));
    }
    if (chatHolder)
        chatHolder->ShowSessionChat(session.Get());
    if (Game* framework = GetTEVGame())
        framework->SendUserIsInLobbySession(framework->GetGameID(), id, lobbyData->GetOnlineUserID());
    OnPutSessionOnDetail();
}

void MultiplayerLobbyV2::PutSessionOffDetail(const Kiln::SessionId& id)
{
    if (!IsDetailOpen())
        return;
    // With a real id the panel closes only if it shows that session. If session 12 is cancelled
    // while 15 is open, the call for 12 changes nothing; -1 skips this test.
    if (id != -1 && (!sessionDetail->GetSession() || sessionDetail->GetSession()->GetSessionId() != id))
        return;
    if (chatHolder)
        chatHolder->CloseSessionChat();
    // The local pointer keeps the panel alive until it has closed. It is detached first, so if
    // closing leads back into this method, IsDetailOpen is already false and the nested call
    // returns at once.
    const Ptr<SessionDetail> detail = sessionDetail;
    detail->RemoveFromParent();
    detail->SafelyClose();
    sessionDetail = nullptr;
}

// ---- Lists -----------------------------------------------------------------------------------

void MultiplayerLobbyV2::OnListLoading()
{
    if (connectionOverlay)
        connectionOverlay->SetVisible(true);
}

// Brings the scene in line with a new state of the lobby data: overlay off, both lists refilled,
// then the detail panel rebuilt or closed. Without lobbyData just the overlay changes.
void MultiplayerLobbyV2::OnListUpdate()
{
    if (connectionOverlay)
        connectionOverlay->SetVisible(false);
    if (!lobbyData)
        return;
    const int me = lobbyData->GetOnlineUserID();
    if (openAdapter) {
        // The user id goes in before the list, so the adapter already knows whose view it is when
        // the sessions arrive.
        openAdapter->SetOnlineUserID(me);
        openAdapter->SetList(lobbyData->GetOpenSessionsOrdered());
    }
    if (runningAdapter) {
        runningAdapter->SetOnlineUserID(me);
        runningAdapter->SetList(lobbyData->GetRunningSessionsOrdered());
    }
    if (IsDetailOpen() && sessionDetail->GetSession()) {
        // The id is copied before the panel is replaced, and the session is looked up again by it:
        // an update may have removed the session or put another object in its place. If it is
        // gone, the panel closes.
        const Kiln::SessionId id = sessionDetail->GetSession()->GetSessionId();
        if (lobbyData->GetSession(id))
            PutSessionOnDetail(id);
        else
            PutSessionOffDetail(-1);
    } else {
        PutSessionOffDetail(-1);
    }
}

// Works with the row number: it is read before the adapter announces the change and set again
// afterwards, so row 2 selected before is row 2 selected after. An unselected list stays
// unselected.
void MultiplayerLobbyV2::refreshKeepingSelection(UIScrollList* list, SessionAdapter* adapter)
{
    if (!list || !adapter)
        return;
    const int selected = list->GetSelectedPosition();
    adapter->NotifyDataSetChanged();
    list->SetSelected(selected, false);
}

void MultiplayerLobbyV2::UpdateOpenList()
{
    refreshKeepingSelection(openList.Get(), openAdapter.Get());
}

void MultiplayerLobbyV2::UpdateRunningList()
{
    refreshKeepingSelection(runningList.Get(), runningAdapter.Get());
}

void MultiplayerLobbyV2::NotifyCorrectAdapter(MultiplayerSession* session)
{
    refreshListOf(session);
}

// Picks the list by the type the session has now. Running and finished sessions are shown in the
// same list, and a NotListed session refreshes neither.
void MultiplayerLobbyV2::refreshListOf(MultiplayerSession* session)
{
    if (!session)
        return;
    switch (session->type) {
    case MultiplayerSession::Open:
        UpdateOpenList();
        break;
    case MultiplayerSession::Running:
    case MultiplayerSession::Finished:
        UpdateRunningList();
        break;
    default:
        break;
    }
}

// ---- Lobby events ----------------------------------------------------------------------------

void MultiplayerLobbyV2::ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*)
{
    if (!event)
        return;
    // A handler may cause the last outside reference to the scene to be dropped; this one keeps it
    // valid until the dispatch returns.
    const Ptr<MultiplayerLobbyV2> keepAlive(this);
    // The more specific classes are tested before LobbyEvent, whose event types the other two
    // share. Keep that order when adding a class, so that an event which also counts as a
    // LobbyEvent still reaches its own dispatcher.
    if (event->Is(LobbySessionEvent::CLASS_NAME))
        dispatchSessionEvent(static_cast<LobbySessionEvent*>(event.Get()));
    else if (event->Is(LobbyUserEvent::CLASS_NAME))
        dispatchUserEvent(static_cast<LobbyUserEvent*>(event.Get()));
    else if (event->Is(LobbyEvent::CLASS_NAME))
        dispatchLobbyEvent(static_cast<LobbyEvent*>(event.Get()));
}

void MultiplayerLobbyV2::dispatchSessionEvent(LobbySessionEvent* event)
{
    using E = LobbyEvent;
    switch (event->type) {
    case E::SessionCreated:
        OnSessionCreated(event);
        break;
    case E::SessionCanceled:
        OnSessionCanceled(event);
        // The list is refreshed first, then the panel closes if it shows the cancelled session.
        // The check after the switch then finds no open panel, so a cancelled session gets no
        // further panel update.
        if (event->session)
            PutSessionOffDetail(event->session->GetSessionId());
        break;
    case E::SessionUpdateSettings:
        OnSessionUpdateSettings(event);
        break;
    case E::SessionUpdateStatus:
        OnSessionUpdateStatus(event);
        break;
    case E::SessionUpdateTurn:
        OnSessionUpdateTurn(event);
        break;
    case E::SessionUpdateUserJoin:
        OnSessionUpdateUserJoin(event);
        break;
    case E::SessionUpdateUserLeft:
        OnSessionUpdateUserLeft(event);
        break;
    case E::SessionUpdateUserGameLeft:
        OnSessionUpdateUserGameLeft(event);
        break;
    case E::SessionUpdateUserDecision:
        OnSessionUpdateUserDecision(event);
        break;
    case E::SessionUpdateUserExpired:
        OnSessionUpdateUserExpired(event);
        break;
    case E::SessionUpdateUserSlotChange:
        OnSessionUpdateUserSlotChange(event);
        break;
    case E::SessionUpdateUserOwnerChange:
        OnSessionUpdateUserOwnerChange(event);
        break;
    case E::SessionChatUnseenUpdate:
        OnSessionChatUnseenUpdate(event);
        break;
    default:
        break;
    }
    // Runs after the handler, so the panel of a session that this event has just opened receives
    // the event too. Event types without a case above still reach the panel if the session
    // matches.
    if (event->session && IsDetailOpen() && GetSessionDetailID() == event->session->GetSessionId())
        sessionDetail->ProcessSessionUpdate(event);
}

void MultiplayerLobbyV2::dispatchUserEvent(LobbyUserEvent* event)
{
    using E = LobbyEvent;
    switch (event->type) {
    case E::UserUpdateAvatar:
        OnUserUpdateAvatar(event);
        break;
    case E::UserUpdateLogin:
        OnUserUpdateLogin(event);
        break;
    case E::UserUpdateRank:
        OnUserUpdateRank(event);
        break;
    case E::UserUpdateStatus:
        OnUserUpdateStatus(event);
        break;
    case E::UserUpdateSex:
        OnUserUpdateSex(event);
        break;
    case E::UserUpdateColor:
        OnUserUpdateColor(event);
        break;
    default:
        break;
    }
    // A user may appear in sessions of either list, so both are refreshed whatever the event type
    // was. The panel is told only if the user has joined the session it shows.
    UpdateOpenList();
    UpdateRunningList();
    if (IsDetailOpen() && sessionDetail->GetSession() && sessionDetail->GetSession()->HasOnlineUser(event->userId))
        sessionDetail->ProcessUserUpdate(event);
}

void MultiplayerLobbyV2::dispatchLobbyEvent(LobbyEvent* event)
{
    switch (event->type) {
    case LobbyEvent::ListLoading:
        OnListLoading();
        break;
    case LobbyEvent::ListUpdate:
        OnListUpdate();
        break;
    case LobbyEvent::LobbyNumbersUpdate:
        OnLobbyNumbersUpdate(event);
        break;
    case LobbyEvent::LobbyMsg:
        OnLobbyMsg(event);
        break;
    default:
        break;
    }
}

// The session handlers of this form refresh just the list of the session's present type. They
// accept a null event or an event without a session, since refreshListOf ignores null.
void MultiplayerLobbyV2::OnSessionCanceled(LobbySessionEvent* event)
{
    refreshListOf(event ? event->session.Get() : nullptr);
}

void MultiplayerLobbyV2::OnSessionCreated(LobbySessionEvent* event)
{
    MultiplayerSession* session = event ? event->session.Get() : nullptr;
    refreshListOf(session);
    // A session this user created opens at once, without a tap.
    if (session && lobbyData && session->ownerId == lobbyData->GetOnlineUserID())
        PutSessionOnDetail(session->GetSessionId());
}

void MultiplayerLobbyV2::OnSessionUpdateStatus(LobbySessionEvent*)
{
    // A new state may move the session from one list to the other.
    UpdateOpenList();
    UpdateRunningList();
}

void MultiplayerLobbyV2::OnSessionUpdateSettings(LobbySessionEvent* event)
{
    refreshListOf(event ? event->session.Get() : nullptr);
}

void MultiplayerLobbyV2::OnSessionUpdateTurn(LobbySessionEvent* event)
{
    refreshListOf(event ? event->session.Get() : nullptr);
}

void MultiplayerLobbyV2::OnSessionUpdateCancel(LobbySessionEvent* event)
{
    refreshListOf(event ? event->session.Get() : nullptr);
}

void MultiplayerLobbyV2::OnSessionUpdateStarted(LobbySessionEvent* event)
{
    refreshListOf(event ? event->session.Get() : nullptr);
}

void MultiplayerLobbyV2::OnSessionUpdateUserJoin(LobbySessionEvent* event)
{
    refreshListOf(event ? event->session.Get() : nullptr);
}

void MultiplayerLobbyV2::OnSessionUpdateUserLeft(LobbySessionEvent* event)
{
    refreshListOf(event ? event->session.Get() : nullptr);
}

void MultiplayerLobbyV2::OnSessionUpdateUserGameLeft(LobbySessionEvent* event)
{
    refreshListOf(event ? event->session.Get() : nullptr);
}

void MultiplayerLobbyV2::OnSessionUpdateUserExpired(LobbySessionEvent* event)
{
    refreshListOf(event ? event->session.Get() : nullptr);
}

void MultiplayerLobbyV2::OnSessionUpdateUserDecision(LobbySessionEvent* event)
{
    refreshListOf(event ? event->session.Get() : nullptr);
}

void MultiplayerLobbyV2::OnSessionUpdateUserSlotChange(LobbySessionEvent* event)
{
    refreshListOf(event ? event->session.Get() : nullptr);
}

void MultiplayerLobbyV2::OnSessionUpdateUserOwnerChange(LobbySessionEvent* event)
{
    refreshListOf(event ? event->session.Get() : nullptr);
}

void MultiplayerLobbyV2::OnSessionChatUnseenUpdate(LobbySessionEvent* event)
{
    refreshListOf(event ? event->session.Get() : nullptr);
}

// ---- Chat lines ------------------------------------------------------------------------------

namespace lobby_scene {

// Makes a chat line that comes from the client and not from a user: message and author id are -1
// and the time stamp is 0, so code that reads these fields must not look up an author or a time by
// them.
NetChatMessage systemLine(const Kiln::String& text)
{
    NetChatMessage line;
    line.messageID = -1;
    line.authorID = -1;
    line.text = text;
    line.timestamp = 0;
    return line;
}

}  // namespace lobby_scene

// Without a chat holder the text is dropped, not kept for later; AddSessionMsg does the same.
void MultiplayerLobbyV2::AddLobbyMsg(const Kiln::String& text)
{
    if (chatHolder)
        chatHolder->AddLobbyMsg(ls::systemLine(text));
}

void MultiplayerLobbyV2::AddSessionMsg(const Kiln::String& text)
{
    if (chatHolder)
        chatHolder->AddSessionMsg(ls::systemLine(text));
}

void MultiplayerLobbyV2::ProcessServerLobbyInfo(const Kiln::String& text)
{
    AddLobbyMsg(text);
}

// ---- Hints -----------------------------------------------------------------------------------

void MultiplayerLobbyV2::OnLobbyEnterHints()
{
    if (!onlineHints)
        return;
    Game* framework = GetTEVGame();
    // Online, a profile is required, and without one the method ends here, before the start hint
    // below as well. The offline hint needs no profile.
    if (isConnected()) {
        Ptr<Profile> profile = framework ? framework->GetActiveProfile() : nullptr;
        if (!profile)
            return;
        onlineHints->ShowHint(Kiln::String(OnlineHints::kFirstEnter), ls::kFirstEnterDelay, profile->gender);
        if (lobbyData && !lobbyData->GetRunningSessions().empty()) {
            // Picks one of two hints for a player with running games: a turn count of 0 gives the
            // not-on-turn text, 1 or more gives the on-turn text. Without running sessions neither
            // is shown.
            if (lobbyData->GetMyTurnsCount(-1) < 1)
                onlineHints->ShowHint(Kiln::String(OnlineHints::kRunningSessionNotOnTurn), ls::kRunningSessionDelay);
            else
                onlineHints->ShowHint(Kiln::String(OnlineHints::kRunningSessionOnTurn), ls::kRunningSessionDelay,
                                      profile->gender);
        }
    } else {
        onlineHints->ShowHint(Kiln::String(OnlineHints::kFirstEnterOffline), ls::kOfflineDelay);
    }
    MultiplayerSession* session = IsDetailShown() ? sessionDetail->GetSession() : nullptr;
    // Shown to the owner alone, and only while the start button is visible, so the panel's own
    // rules decide when a session can be started. Live and turn-based sessions have different
    // texts.
    if (session && lobbyData && session->ownerId == lobbyData->GetOnlineUserID() && sessionDetail->GetStartButton() &&
        sessionDetail->GetStartButton()->IsVisible())
        onlineHints->ShowHint(Kiln::String(session->isLive ? OnlineHints::kAbleToStartRt : OnlineHints::kAbleToStartTb),
                              ls::kAbleToStartDelay);
}

void MultiplayerLobbyV2::OnCreateSessionShown()
{
    if (onlineHints)
        onlineHints->ShowHint(Kiln::String(OnlineHints::kNewGame), ls::kNewGameDelay);
}

// Gathers what both session hints need. True guarantees that onlineHints, the panel, its session,
// the profile, the owner and the owner's account all exist, which is why the callers use them
// untested. On false the two output pointers may already be set and must not be used.
bool MultiplayerLobbyV2::sessionHintContext(Ptr<Profile>& profile, Ptr<LobbyOnlineAccount>& owner) const
{
    Game* framework = GetTEVGame();
    if (!onlineHints || !sessionDetail || !sessionDetail->GetSession() || !framework)
        return false;
    profile = framework->GetActiveProfile();
    MultiplayerSession* session = sessionDetail->GetSession();
    // The hints name the owner: without the owner's record there is nothing to say.
    owner = session->GetOnlineUserByID(session->ownerId);
    return profile && owner && owner->account;
}

// Hands the hint store plain facts and leaves the choice of text to it: whether the game is live,
// the owner's online state and login, and both genders.
void MultiplayerLobbyV2::OnSessionJoin()
{
    Ptr<Profile> profile;
    Ptr<LobbyOnlineAccount> owner;
    if (!sessionHintContext(profile, owner))
        return;
    MultiplayerSession* session = sessionDetail->GetSession();
    JoinSessionHintFacts facts;
    facts.live = session->isLive;
    facts.ownerState = owner->account->onlineState;
    facts.ownerLogin = owner->GetLogin();
    facts.playerGender = profile->gender;
    facts.ownerGender = owner->account->GetGender();
    onlineHints->ShowJoinSessionHint(facts);
}

void MultiplayerLobbyV2::OnPutSessionOnDetail()
{
    Ptr<Profile> profile;
    Ptr<LobbyOnlineAccount> owner;
    if (!sessionHintContext(profile, owner))
        return;
    MultiplayerSession* session = sessionDetail->GetSession();
    // -1 stands for no user when there is no lobby data.
    const int me = lobbyData ? lobbyData->GetOnlineUserID() : -1;
    const Ptr<Kiln::ConfigMapping> settings = session->GetSettings();
    OpenSessionHintFacts facts;
    facts.available = true;
    facts.owner = session->ownerId == me;
    facts.joined = session->HasOnlineUser(me);
    // Read from the join button and not worked out again, so hint and panel agree. This works only
    // after the panel's InitUI, and a missing button counts as not being able to join.
    facts.cannotJoin = !sessionDetail->GetJoinButton() || !sessionDetail->GetJoinButton()->IsVisible();
    facts.live = session->isLive;
    facts.inOtherLiveGame = lobbyData && lobbyData->IsOnlineUserInLiveGame();
    facts.mission = settings && settings->HasKey("multiplayermission");
    facts.ownerLogin = owner->GetLogin();
    facts.playerGender = profile->gender;
    facts.ownerGender = owner->account->GetGender();
    onlineHints->ShowOpenSessionHint(facts);
}

// ---- Factory hooks ---------------------------------------------------------------------------

Ptr<ChatHolder> MultiplayerLobbyV2::CreateChatHolder()
{
    return new ChatHolder(this, lobbyData.Get());
}

Ptr<SessionAdapter> MultiplayerLobbyV2::CreateOpenSessionAdapter()
{
    return new OpenSessionAdapter;
}

Ptr<SessionAdapter> MultiplayerLobbyV2::CreateRunningSessionAdapter()
{
    return new RunningSessionAdapter;
}

Ptr<CreateSessionDialog> MultiplayerLobbyV2::CreateCreateDialog()
{
    Ptr<CreateSessionDialog> dialog = new CreateSessionDialog(lobbyData.Get(), this, kDialogSlots);
    dialog->SetBackdrop(0, 0, 0, ls::kDialogBackdropAlpha, true);
    // Three quarters of the root in each direction: 1600 by 900 gives 1200 by 675. The size comes
    // before the centring, as in showNotice.
    if (root)
        dialog->SetSize(root->GetWidth() * 0.75f, root->GetHeight() * 0.75f);
    dialog->SetUnmovableAndCentered();
    return dialog;
}

Ptr<SessionDetail> MultiplayerLobbyV2::CreateSessionDetail(MultiplayerSession* session)
{
    return new SessionDetail(this, lobbyData.Get(), session);
}

Ptr<LobbyList> MultiplayerLobbyV2::CreateLobbyList(bool mirrored)
{
    Ptr<LobbyList> list = new LobbyList(UIScrollList::LIST_SQUEEZE, true, mirrored);
    list->DisableRescrollAfterChange(false);
    return list;
}

Ptr<LobbyConnectionOverlay> MultiplayerLobbyV2::CreateConnectionOverlay()
{
    return new LobbyConnectionOverlay("CONNECTING");
}

Ptr<TextNotif> MultiplayerLobbyV2::CreateLockedSessionNotif()
{
    return new TextNotif(ls::kLockedText);
}

Ptr<TextNotif> MultiplayerLobbyV2::CreateTimeoutNotif()
{
    Ptr<TextNotif> notice = new TextNotif(ls::kTimeoutText);
    // One line of text: a lower window than the locked-session notice's.
    notice->SetSize(contentWidth / 2.0f, contentHeight / 4.0f);
    return notice;
}

// ---- Seats and server lists ------------------------------------------------------------------

MultiplayerLobbyV2::SlotStatus MultiplayerLobbyV2::GetSlotStatusFromString(const Kiln::String& name)
{
    static const struct {
        const char* name;
        SlotStatus status;
    } kNames[] = {{"required", SLOT_REQUIRED},
                  {"optional", SLOT_OPTIONAL},
                  {"closed", SLOT_CLOSED},
                  {"reserved", SLOT_RESERVED},
                  {"ai", SLOT_AI}};
    for (const auto& entry : kNames)
        if (name == entry.name)
            return entry.status;
    return SLOT_OPTIONAL;
}

// Applies a description to an existing session. For most fields a missing key keeps the stored
// value, so a partial description can be applied. Invitations are replaced as a whole when their
// key is present, reservations are added to those already there, and the required players are
// counted anew each time.
void MultiplayerLobbyV2::LoadMultiplayerSessionFromConfig(Ptr<Kiln::ConfigMapping>& data,
                                                          Ptr<MultiplayerSession>& session, bool)
{
    if (!data || !session)
        return;
    const Kiln::ConfigMapping& d = *data;
    if (d.HasKey("sessionID"))
        session->SetSessionId(d.GetValueAsInt("sessionID", 0));
    if (d.HasKey("ownerID"))
        session->ownerId = d.GetValueAsInt("ownerID", 0);
    if (d.HasKey("maxPlayers"))
        session->maxPlayers = d.GetValueAsInt("maxPlayers", 0);
    if (d.HasKey("state"))
        session->SetState(d.GetValueAsInt("state", 0));
    // "sessionName" wins if a description has both keys; "name" is the fallback.
    if (d.HasKey("sessionName"))
        session->SetName(d.GetValueAsString("sessionName"));
    else if (d.HasKey("name"))
        session->SetName(d.GetValueAsString("name"));
    if (d.HasMap("settings")) {
        const Ptr<Kiln::Config> settings = d.GetValue("settings");
        session->SetSettings(Ptr<Kiln::ConfigMapping>(settings->AsMapping()));
    }
    if (d.HasKey("status_text"))
        session->statusText = d.GetValueAsString("status_text");
    if (d.HasKey("updated_at"))
        session->updatedAt = d.GetValueAsLLInt("updated_at", 0);
    if (d.HasKey("created_at"))
        session->createdAt = d.GetValueAsLLInt("created_at", 0);
    if (d.HasKey("is_live"))
        session->isLive = d.GetValueAsBool("is_live", false);
    // Has to stay behind the state: SetState clears the decision time for state 5, and read in
    // this order a time sent in the same description is kept.
    if (d.HasKey("time_for_decision")) {
        session->decisionTime = d.GetValueAsLLInt("time_for_decision", 0);
        session->hasDecisionTime = true;
    }
    if (d.HasKey("invites")) {
        // The sent list is complete, so the old entries go first; otherwise each update would add
        // the same invitations again.
        session->invites.clear();
        for (const Ptr<Kiln::Config>& element : d.GetValueAsSeq("invites")) {
            InviteData invite;
            if (element && element->IsMap()) {
                invite.userId = element->GetValueAsInt("user_id", 0);
                invite.login = element->GetValueAsString("login");
            }
            session->AddInvite(invite);
        }
    }
    // Users 1 and 2 always count; "required_players" is not read here.
    session->requiredPlayers = 2;
    // Reads the session's settings and not the description's, so an update without settings still
    // counts from the stored ones. The result lies between 2 and 4: with user_3 "required" and
    // user_4 "optional" it is 3.
    if (const Ptr<Kiln::ConfigMapping> settings = session->GetSettings()) {
        for (const char* key : {"user_3", "user_4"})
            if (settings->GetValueAsString(key) == "required")
                ++session->requiredPlayers;
    }
    if (d.HasMap("reservations")) {
        for (const auto& [key, value] : d.GetValueAsMap("reservations")) {
            int32_t userId = 0;
            // An entry with no value or with a key that is no decimal user id is skipped on its
            // own; the remaining reservations are still read.
            if (!value || !MultiplayerSession::ParseReservationKey(key, userId)) {
                S3E_TRACE("TEV", "MultiplayerLobbyV2: session %d: reservation key \"%s\" is no user id, skipped",
                          int(session->GetSessionId()), key.c_str());
                continue;
            }
            // -1 reserves any free seat, since this form of the description names a login and no
            // seat number.
            session->AddReservation(userId, value->AsString(), -1);
        }
    }
}

// Merges a server list into the vector. Known sessions are updated in place, new ones are
// appended, and those the list no longer names are removed: sessions 5 and 7 with a list of 7 and
// 9 end as 7 and 9. A null list changes nothing, while an empty one empties the vector.
void MultiplayerLobbyV2::LoadSessionsFromConfig2Vector(Kiln::ConfigSequence* list,
                                                       std::vector<Ptr<MultiplayerSession>>& sessions,
                                                       MultiplayerSession::SessionType type)
{
    if (!list)
        return;
    std::set<Kiln::SessionId> listed;
    for (const Ptr<Kiln::Config>& element : list->AsSeq()) {
        if (!element || !element->IsMap())
            continue;
        Ptr<Kiln::ConfigMapping> data(element->AsMapping());
        Ptr<MultiplayerSession> session;
        // Reusing the object found by id keeps pointers held elsewhere on the live session.
        // Sessions added earlier in this loop are searched too, so an id listed twice gives one
        // session. An element without the key gets a new object and is not entered in listed.
        if (data->HasKey("sessionID")) {
            const Kiln::SessionId id = data->GetValueAsInt("sessionID", 0);
            listed.insert(id);
            const auto found = std::find_if(sessions.begin(), sessions.end(), [id](const Ptr<MultiplayerSession>& s) {
                return s && s->GetSessionId() == id;
            });
            if (found != sessions.end())
                session = *found;
        }
        if (!session) {
            session = new MultiplayerSession;
            sessions.push_back(session);
        }
        // The type comes from the caller, by the list being read, so a known session found in
        // another list changes its type here.
        session->type = type;
        LoadMultiplayerSessionFromConfig(data, session, false);
        for (const Ptr<Kiln::Config>& entry : data->GetValueAsSeq("users")) {
            if (!entry || !entry->IsMap())
                continue;
            Ptr<LobbyOnlineAccount> user;
            // A user who has already joined keeps the same account object, and just the flags
            // below are applied. Without a "userID" the entry is always read as a new account.
            if (entry->HasKey("userID"))
                user = session->GetOnlineUserByID(entry->GetValueAsInt("userID", 0));
            if (!user) {
                user = new LobbyOnlineAccount(entry->AsMapping());
                // Users are identified through their account, so an entry that yields none is
                // skipped before it can reach the join list or the id sets.
                if (!user->account)
                    continue;
                session->AddOnlineUser(user, -1);
            }
            const int32_t id = user->GetUserID();
            // Only a true flag changes a set; a false or missing one leaves it as it is.
            if (entry->GetValueAsBool("on_turn", false))
                session->usersOnTurn.insert(id);
            if (entry->GetValueAsBool("is_ai", false))
                session->aiUsers.insert(id);
            if (entry->GetValueAsBool("left_game", false))
                session->leftUsers.insert(id);
        }
    }
    // Runs after the whole list has been read, because only then is listed complete. Null entries
    // go as well, and the sessions that stay keep their order.
    sessions.erase(
        std::remove_if(sessions.begin(), sessions.end(),
                       [&listed](const Ptr<MultiplayerSession>& s) { return !s || !listed.count(s->GetSessionId()); }),
        sessions.end());
}

}  // namespace TEV
