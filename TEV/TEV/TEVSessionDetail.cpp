/*
 * Shows one lobby session as a panel of seats, action buttons, tooltips and a message log. InitUI
 * builds the controls once, and until it has done so SetSize places nothing and UpdateUIState
 * returns at once. Lobby events enter through ProcessSessionUpdate and ProcessUserUpdate, which
 * bring cached flags up to date and call UpdateUIState; that picks the buttons for the viewer's
 * role and redraws the seats, with a waiting column when the session has slots. Taps and dialog
 * answers enter through ProcessGesture, which sends requests through lobbyData or the game. The
 * tooltip controls hang on the scene's root, so SafelyClose has to remove them separately.
 */
#include "TEV/TEVSessionDetail.h"

#include "TEV/TEVAvatar.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVLobbyDialogs.h"
#include "TEV/TEVLobbyMessages.h"
#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVUIDropdownAdapter.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUIWindow.h"

#include "Kiln/Network/KilnOnlineAccount.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

namespace TEV {

KILN_DEFINE_CLASS_NAME(OnJoinEvent, "OnJoinEvent");
KILN_DEFINE_CLASS_NAME(OnSendSessionLoadEvent, "OnSendSessionLoadEvent");

namespace session_detail {

const CIwColour kButtonRed{128, 21, 21, 255};
const CIwColour kJoinRed{200, 0, 0, 255};
const CIwColour kTooltipButton{200, 100, 100, 255};
// SetSlotType picks among these three by seat status. The required colour also marks a taken seat
// whatever its own status is, and the optional colour fills the avatars of the waiting column.
const CIwColour kRequiredSeat{41, 80, 109, 255};
const CIwColour kReservedSeat{73, 109, 137, 255};
const CIwColour kOptionalSeat{64, 108, 128, 255};
// The tooltip and its buttons stand above the lobby's lists and panels.
constexpr int kOverlayLayer = 8;
constexpr uint8_t kOpaque = 255;
// About half see-through (125 of 255), for a free seat that is reserved or that the viewer may not
// take because a reservation elsewhere binds them.
constexpr uint8_t kReservedSeatAlpha = 125;
// Kick buttons are offered only for real players: lower ids belong to the server's own.
constexpr int kFirstKickableUserId = 21;
constexpr float kTooltipButtonGap = 50.0f;
// Height of one entry in the waiting column. SetSize and UpdatePlayersSlots both step by this plus
// the margin, so the two must keep using the same value.
constexpr float kRowHeight = 100.0f;
// The wire names of lobby messages begin with "TEV_Lobby".
constexpr size_t kWirePrefixLength = 9;

// Style shared by the close button and the six session actions. The text colour is derived from
// the background, so changing kButtonRed needs no second edit here.
Ptr<UITextButton> actionButton(const char* text)
{
    Ptr<UITextButton> button = new UITextButton(text, kButtonRed.r, kButtonRed.g, kButtonRed.b, kButtonRed.a,
                                                UITextArea::TEXTFIT_SHRINK_TEXT, nullptr);
    button->SetTextColor(UIComponent::TextColourOn(kButtonRed));
    button->SetPadding(10, 10, 10, 10);
    if (button->GetLabel())
        button->GetLabel()->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    return button;
}

Ptr<UITextButton> joinStyleButton(const char* text)
{
    Ptr<UITextButton> button = new UITextButton(text, kJoinRed.r, kJoinRed.g, kJoinRed.b, kJoinRed.a,
                                                UITextArea::TEXTFIT_SHRINK_TEXT, nullptr);
    if (button->GetLabel()) {
        // The label is checked for null before use, here and in the other builders, so a button
        // without one is still returned, only without the alignment.
        button->GetLabel()->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
        button->GetLabel()->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    }
    return button;
}

Ptr<UITextButton> tooltipButton(const char* text)
{
    // Built hidden and on the overlay layer; DisplayTooltip decides when it appears and where it
    // stands. The width of 350 set below enters the centring there.
    Ptr<UITextButton> button = new UITextButton(text, UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, nullptr);
    button->SetBgType(Area::BG_COLOR);
    button->SetBgColor(kTooltipButton);
    button->SetNormalBgColor(kTooltipButton);
    button->SetSize(350, 100);
    if (button->GetLabel())
        button->GetLabel()->SetFontSize2Scale(30);
    button->UpdateLabel(button->GetPadding());
    button->SetVisible(false);
    button->SetDrawLayer(kOverlayLayer);
    button->SetAnimLayer(kOverlayLayer);
    return button;
}

// A seat's join button that may not be pressed shows nothing: the seat's player, or the
// login it is kept for, stays readable under it.
void disableSeatJoin(UITextButton* join)
{
    // Only the alpha of the background changes, so the button keeps its place and its red. The
    // qualified call runs Area's own setter and skips any override in the button classes. The text
    // vanishes as well, because seatJoinButton gives the disabled state a fully transparent text
    // colour.
    join->Disable();
    CIwColour clear = join->GetBgColor();
    clear.a = 0;
    join->Area::SetBgColor(clear);
}

Ptr<UITextButton> seatJoinButton()
{
    Ptr<UITextButton> join = joinStyleButton("Join");
    join->SetTextColor(0, 0, 0, 255);
    join->SetDisabledTextColor(CIwColour{0, 0, 0, 0});
    return join;
}

void colourAvatar(Avatar* avatar, const CIwColour& colour)
{
    // Both the current and the normal colour are set before the refresh, so that UpdateUIState has
    // no older normal colour to fall back to.
    avatar->SetBgColor(colour);
    avatar->SetNormalBgColor(colour);
    avatar->UpdateUIState();
}

void setAlpha(Area* area, uint8_t alpha)
{
    // Reads the colour back and replaces its alpha alone, so it has to run after whatever sets the
    // seat's colour; colourAvatar would overwrite the alpha again.
    CIwColour colour = area->GetBgColor();
    colour.a = alpha;
    area->SetBgColor(colour);
}

bool isFace(UIComponent* widget, const Kiln::GestureAccepter* source)
{
    // A null widget matches nothing, which lets ProcessGesture test controls that were never
    // built, such as the tooltip buttons when the scene has no root.
    return widget && source == widget->GetAccepterFace();
}

// The C library's asctime form of a local time, without its closing line break.
std::string localAsctime(int64_t seconds)
{
    // Takes seconds, while the lobby's stamps are divided by 1000 at the callers: a stamp of
    // 1500000 arrives here as 1500. If either conversion fails the result is an empty string.
    const std::time_t when = std::time_t(seconds);
    std::tm local{};
    if (!localtime_r(&when, &local))
        return std::string();
    char text[64] = {};
    if (!asctime_r(&local, text))
        return std::string();
    std::string out(text);
    // asctime_r ends its text with a line break, which would otherwise add an empty line to the
    // row.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// A seat's tooltip: one item of a short name, a title and a description.
Ptr<UIBigPreviewDropdown> tooltip(const char* shortName, const char* title, const char* description)
{
    return new UIBigPreviewDropdown({UIBIgPreviewData(Kiln::String(shortName), Kiln::String(title),
                                                      Kiln::String(description), Kiln::String(), Kiln::String())},
                                    nullptr);
}

}  // namespace session_detail

namespace sd = session_detail;

// ---- SessionEventArea ----

SessionEventArea::SessionEventArea() : Area(BG_NONE)
{
    // The text area is the row's only child. SessionEventAdaper::GetComponent relies on that count
    // when it decides whether a row can be used again.
    text = new UITextArea("event", UITextArea::TEXTFIT_NONE, nullptr);
    text->SetTextColor(255, 255, 255, 255);
    if (text->GetLabel())
        text->GetLabel()->SetVAlign(Kiln::TextStyle::VALIGN_TOP);
    Add(Ptr<Component>(text.Get()));
}

SessionEventArea::~SessionEventArea() = default;

// ---- SessionEventAdaper ----

SessionEventAdaper::SessionEventAdaper(MultiplayerSession* owner)
    : messages(owner ? &owner->GetLobbyMsgs() : nullptr), session(owner)
{
    // The adapter points at the session's own message list and copies nothing, so new messages
    // show up after NotifyDataSetChanged, and the list must outlive the adapter's use of it.
    valid = true;
}

SessionEventAdaper::~SessionEventAdaper() = default;

int SessionEventAdaper::GetCount()
{
    // One row more than there are messages, because row 0 holds the creation time. Without a
    // session that row is still there, so the count is never zero.
    return (messages ? int(messages->size()) : 0) + 1;
}

Kiln::String SessionEventAdaper::GetRowText(int index) const
{
    // Row 0 is the creation time, and row n shows message n - 1: with three messages, rows 1 to 3
    // read entries 0 to 2 and row 4 gives an empty text. Without a session the time shown is that
    // of stamp 0.
    if (index <= 0) {
        const int64_t created = session ? session->createdStamp / 1000 : 0;
        return Kiln::String::Format("Data created: %s", sd::localAsctime(created).c_str());
    }
    if (!messages || index > int(messages->size()))
        return Kiln::String();
    const Kiln::NetMessage* message = (*messages)[size_t(index - 1)].Get();
    if (!message)
        return Kiln::String();
    const char* name = message->GetTEVClassName();
    const size_t length = name ? std::strlen(name) : 0;
    // Cuts the nine characters of the prefix, so "TEV_LobbyChat" would be listed as "Chat". A name
    // of nine characters or fewer gives an empty short name instead of a pointer past its end.
    const char* shortName = length > sd::kWirePrefixLength ? name + sd::kWirePrefixLength : "";
    int64_t stamp = 0;
    // The timestamp field belongs to LobbyMsg, so the class is checked before the cast. Any other
    // message keeps 0 and is listed with the time of stamp 0.
    if (message->Is(LobbyMsg::CLASS_NAME))
        stamp = static_cast<const LobbyMsg*>(message)->timestamp / 1000;
    return Kiln::String::Format("%s: %s", shortName, sd::localAsctime(stamp).c_str());
}

Ptr<Component> SessionEventAdaper::GetComponent(int index, Component* reuse, Component* container, bool)
{
    Ptr<SessionEventArea> row;
    // An old row is taken over only if it really is a SessionEventArea that still has its single
    // text child; otherwise a new one is made. Position, size and text are set afresh below in
    // both cases, so nothing of the earlier row remains.
    if (reuse && reuse->GetChildren().size() == 1 && dynamic_cast<SessionEventArea*>(reuse))
        row = static_cast<SessionEventArea*>(reuse);
    if (!row)
        row = new SessionEventArea;
    const float width = container ? container->GetWidth() : 0.0f;
    row->SetPosition(0, 0);
    row->SetSize(width, 50);
    UITextArea* text = row->GetText();
    text->SetPosition(5, 5);
    // The text is inset by 5 on both sides, hence width - 10; a container narrower than that gives
    // a width of 0, not a negative one.
    text->SetSize(std::max(width - 10, 0.0f), 40);
    if (text->GetLabel())
        text->GetLabel()->SetFontSize2Scale(30);
    text->SetText(GetRowText(index).c_str());
    return Ptr<Component>(row.Get());
}

// ---- SessionDetail ----

SessionDetail::SessionDetail(Scene* lobbyScene, LobbyData* lobby, MultiplayerSession* shown)
    : session(shown), lobbyData(lobby), scene(lobbyScene)
{
}

SessionDetail::~SessionDetail() = default;

std::vector<UITextButton*> SessionDetail::actionButtons() const
{
    // The buttons that UpdateUIState hides and releases before it shows those that fit the viewer.
    // A new session action belongs in this list too, or it would stay visible from one state to
    // the next.
    return {deleteButton.Get(), startButton.Get(), joinButton.Get(),
            leaveButton.Get(),  dropButton.Get(),  loadButton.Get()};
}

int SessionDetail::viewingUserId() const
{
    // Without lobby data the viewer is -1, the same value the panel uses elsewhere for "no user".
    return lobbyData ? lobbyData->GetOnlineUserID() : -1;
}

bool SessionDetail::isOpen() const
{
    // State 0 is open for joining, 1 is running and 2 is finished. Seats can be taken, and the
    // waiting column is shown, only while this holds.
    return session && session->GetState() == 0;
}

MultiplayerLobbyV2* SessionDetail::lobbyScene() const
{
    // Null when the scene is of another class, so callers check the result before they report an
    // overlay or a locked session.
    return scene && scene->Is(MultiplayerLobbyV2::CLASS_NAME) ? static_cast<MultiplayerLobbyV2*>(scene) : nullptr;
}

template <class T>
int SessionDetail::indexOf(const std::vector<Ptr<T>>& controls, const Kiln::GestureAccepter* source)
{
    // Gives the position of the control that was tapped, or -1. The callers use it directly as a
    // seat number, so the order of these vectors must stay that of the session's slots.
    for (size_t i = 0; i < controls.size(); ++i)
        if (sd::isFace(controls[i].Get(), source))
            return int(i);
    return -1;
}

void SessionDetail::readFlags()
{
    const int me = viewingUserId();
    // The owner and state flags are cached: after InitUI they change only through the matching
    // cases of ProcessSessionUpdate. The user flags are read again on each refresh.
    isOwner = me == session->ownerId;
    isRunning = session->GetState() == 1;
    isFinished = session->GetState() == 2;
    readUserFlags();
}

void SessionDetail::readUserFlags()
{
    const int me = viewingUserId();
    // These depend on who sits in the session and on what the viewer is doing elsewhere, so
    // UpdateUIState calls this each time.
    hasUser = session->HasOnlineUser(me);
    canJoin = session->CanJoinSession(me);
    // A live session is closed to a viewer who is already in a live game, even if the session
    // itself would take them.
    if (canJoin && session->isLive && lobbyData)
        canJoin = !lobbyData->IsOnlineUserInLiveGame();
}

// ---- Building ----

void SessionDetail::InitUI()
{
    SetBgType(BG_COLOR);
    SetBgColor(170, 57, 57, 255);
    margin = 20.0f;
    if (!session)
        return;

    // The name is players' text and goes into a label that reads markup, so it is escaped first,
    // as KickQuestion does.
    const Kiln::String name = Kiln::String::escapeHTML(session->GetName().c_str());
    nameButton = new UITextButton(name.c_str(), UITextArea::TEXTFIT_SHRINK_TEXT, nullptr);
    nameButton->SetPadding(0, 30, 0, 30);
    nameButton->RegisterListener(UIButtonEvent::CLASS_NAME, this);
    Add(Ptr<Component>(nameButton.Get()));
    closeButton = sd::actionButton("X");
    closeButton->RegisterListener(UIButtonEvent::CLASS_NAME, this);
    Add(Ptr<Component>(closeButton.Get()));
    const struct {
        Ptr<UITextButton>* button;
        const char* text;
    } actions[] = {{&deleteButton, "Delete Game"}, {&startButton, "Start Game"}, {&joinButton, "Join Game"},
                   {&leaveButton, "Leave Game"},   {&dropButton, "Drop Game"},   {&loadButton, "Load Game"}};
    // The table holds pointers to the members, so this loop creates each button, stores it in its
    // member and wires it up in one place.
    for (const auto& action : actions) {
        *action.button = sd::actionButton(action.text);
        UITextButton* button = action.button->Get();
        // The button stays held after a tap until ReleaseHold. UpdateUIState releases all six; a
        // load that could not be sent and an answered drop question release theirs directly.
        button->holdAfterTap = true;
        button->RegisterListener(UIButtonEvent::CLASS_NAME, this);
        Add(Ptr<Component>(button));
    }

    readFlags();

    const bool listed = session->hasSlots;
    // Walks a copy of the slots, so that nothing done while the controls are built can disturb the
    // loop. Each seat adds one entry to each of the four control vectors, which therefore share
    // one index.
    for (const LobbySlot& slot : std::vector<LobbySlot>(session->slots)) {
        // In a session with slots, a negative id marks a waiting entry and not a seat;
        // UpdatePlayersSlots makes avatars for those. The later methods use one index for slots
        // and controls alike, so waiting entries must come after the numbered seats.
        if (listed && slot.id < 0)
            continue;
        Ptr<Avatar> avatar = GetAvatar();
        Add(Ptr<Component>(avatar.Get()));
        slotAvatars.push_back(avatar);
        // An invisible tap area over the avatar, placed on the same square by SetSize. Its taps
        // lead to tapSlot; the join button is added after it and lies on top.
        Ptr<UITextButton> tap = new UITextButton("", UITextArea::TEXTFIT_NONE, nullptr);
        tap->RegisterListener(UIButtonEvent::CLASS_NAME, this);
        Add(Ptr<Component>(tap.Get()));
        slotButtons.push_back(tap);
        Ptr<UITextArea> label = new UITextArea("", UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, nullptr);
        if (label->GetLabel())
            label->GetLabel()->SetHAlign(Kiln::TextStyle::HALIGN_RIGHT);
        label->SetTextColor(255, 255, 255, 255);
        Add(Ptr<Component>(label.Get()));
        if (slot.name.isEmpty())
            label->SetVisible(false);
        else
            label->SetText(Kiln::String::escapeHTML(slot.name.c_str()).c_str());
        slotLabels.push_back(label);
        Ptr<UITextButton> join = sd::seatJoinButton();
        join->RegisterListener(UIButtonEvent::CLASS_NAME, this);
        Add(Ptr<Component>(join.Get()));
        slotJoinButtons.push_back(join);
    }

    waitingArea = new Area(BG_NONE);
    waitingArea->SetVisible(false);
    Add(Ptr<Component>(waitingArea.Get()));
    // Has no parent yet. UpdatePlayersSlots adds it to the waiting column while the viewer holds a
    // seat there and takes it out again otherwise.
    leaveSlotButton = sd::joinStyleButton("Join");
    leaveSlotButton->SetVisible(false);
    leaveSlotButton->RegisterListener(UIButtonEvent::CLASS_NAME, this);

    // The tooltip covers the whole scene, so it and its buttons are children of the root, not of
    // this panel. Without a root all three stay null, which is why the tooltip methods check them.
    if (Component* root = scene ? scene->GetRoot() : nullptr) {
        tooltipList = new UIScrollList(0, 0, 0, 150, UIScrollList::LIST_PLAIN, true, false);
        tooltipList->SetVisible(false);
        tooltipList->SetSize(root->GetWidth(), root->GetHeight());
        // A select event from this list is what closes the tooltip; ProcessGesture does so
        // whichever item it came from.
        tooltipList->RegisterListener(UIOnSelectEvent::CLASS_NAME, this);
        tooltipList->SetDrawLayer(sd::kOverlayLayer);
        tooltipList->SetAnimLayer(sd::kOverlayLayer);
        tooltipList->SetValignCenter(true);
        tooltipList->SetNotifyEmptyTaps(true);
        root->Add(Ptr<Component>(tooltipList.Get()));
        profileButton = sd::tooltipButton("Show Player Profile...");
        kickButton = sd::tooltipButton("Kick Player!");
        for (UITextButton* button : {profileButton.Get(), kickButton.Get()}) {
            button->SetPosition(0, root->GetHeight() * 0.75f);
            button->RegisterListener(UIButtonEvent::CLASS_NAME, this);
            root->Add(Ptr<Component>(button));
        }
    }

    eventList = new UIScrollList(0, 0, 0, 255, UIScrollList::LIST_PLAIN, true, false);
    eventList->SetVisible(false);
    eventList->SetDrawLayer(sd::kOverlayLayer);
    eventList->SetAnimLayer(sd::kOverlayLayer);
    Add(Ptr<Component>(eventList.Get()));
    // The log stays hidden until a tap on the session's name toggles it, which ProcessGesture
    // allows only while the debug console is visible.
    eventAdapter = new SessionEventAdaper(session.Get());
    eventList->SetAdapter(eventAdapter.Get());

    Enable();
}

Ptr<Avatar> SessionDetail::GetAvatar()
{
    // Source of the panel's avatars, both for the seats in InitUI and for the waiting column in
    // UpdatePlayersSlots.
    return new Avatar;
}

// ---- Layout ----

void SessionDetail::SetSize(float w, float h)
{
    UIComponent::SetSize(w, h);
    // nameButton is the first control InitUI creates and stays null if there is no session, so it
    // stands for "the panel is built". The code below uses the other controls without checking
    // them.
    if (!nameButton)
        return;
    const float m = margin;
    // With w = 1000 and a margin of 20, the close button spans 880 to 980 and the name 120 to 880,
    // which leaves equal room on both sides of the name. Widths are held at 0 or more for very
    // narrow panels.
    closeButton->SetPosition(w - 100 - m, m);
    closeButton->SetSize(100, 100);
    nameButton->SetPosition(m + 100, m);
    nameButton->SetSize(std::max(w - 200 - 2 * m, 0.0f), 100);
    deleteButton->SetPosition(m, h - 100 - m);
    deleteButton->SetSize(std::max((w - 3 * m) / 2, 0.0f), 100);
    const float nameBottom = nameButton->GetY() + nameButton->GetHeight();
    // These four share the right half because UpdateUIState shows at most one of them at a time;
    // delete and drop share the left half likewise. If joinButton has been moved into the waiting
    // column, the loops over waitingArea below place it again.
    for (UITextButton* button : {startButton.Get(), joinButton.Get(), leaveButton.Get(), loadButton.Get()}) {
        button->SetPosition(deleteButton->GetX() + deleteButton->GetWidth() + m, deleteButton->GetY());
        button->SetSize(deleteButton->GetWidth(), deleteButton->GetHeight());
    }
    dropButton->SetPosition(deleteButton->GetX(), deleteButton->GetY());
    dropButton->SetSize(deleteButton->GetWidth(), deleteButton->GetHeight());

    // A session without seats still lays out: one row's worth of room.
    const size_t rows = std::max<size_t>(slotAvatars.size(), 1);
    // Side of a seat's square. With h = 800 and a margin of 20, the name ends at 120 and the
    // buttons begin at 680, so four seats give 560 / 4 - 40 = 100. They then stand 140 apart, and
    // the last ends at 660, one margin above the buttons.
    const float r = std::max((loadButton->GetY() - nameBottom) / float(rows) - 2 * m, 0.0f);
    waitingArea->SetPosition(m, nameBottom + m);
    waitingArea->SetSize(2 * r + m, std::max(deleteButton->GetY() - nameBottom - 2 * m, 0.0f));
    // Rows for the shown entries only: a hidden join button leaves no gap in the column.
    float rowY = 0.0f;
    for (const Ptr<Component>& child : waitingArea->GetChildren()) {
        if (!child->IsVisible())
            continue;
        child->SetPosition(0, rowY);
        child->SetSize(r, r);
        rowY += r + m;
    }
    const float x = w - r - m;
    float y = nameBottom + m;
    for (size_t i = 0; i < slotAvatars.size(); ++i, y += r + 2 * m) {
        slotAvatars[i]->SetPosition(x, y);
        slotAvatars[i]->SetSize(r, r);
        // A subclass may add avatars beyond the session's seats, without label or join button.
        if (i < slotButtons.size()) {
            slotButtons[i]->SetPosition(x, y);
            slotButtons[i]->SetSize(r, r);
        }
        if (i < slotLabels.size()) {
            slotLabels[i]->SetPivot(0.5f, 0.5f);
            // The pivot is the label's centre. With r = 100 and an avatar at x = 880, the centre
            // is 810 and the label spans 760 to 860, leaving 20 before the avatar; the text is
            // right-aligned towards it.
            slotLabels[i]->SetPosition(x - r / 2 - 20, y + r / 2);
            slotLabels[i]->SetSize(r, r);
        }
        if (i < slotJoinButtons.size()) {
            slotJoinButtons[i]->SetPosition(x + 10, y + 10);
            slotJoinButtons[i]->SetSize(std::max(r - 20, 0.0f), std::max(r - 20, 0.0f));
        }
    }
    // While the column is shown, its entries become full-width rows in place of the squares set
    // above. With a margin of 20 the rows start at 0, 120 and 240, the same steps
    // UpdatePlayersSlots uses, so a resize and a refresh agree.
    if (waitingArea->IsVisible()) {
        float row = 0.0f;
        for (const Ptr<Component>& child : waitingArea->GetChildren()) {
            if (!child->IsVisible())
                continue;
            child->SetPosition(0, row);
            child->SetSize(waitingArea->GetWidth(), sd::kRowHeight);
            row += m + sd::kRowHeight;
        }
    }
    eventList->SetPosition(0, nameBottom);
    eventList->SetSize(w, std::max(h - nameBottom, 0.0f));
}

void SessionDetail::OnParentChange()
{
    UIComponent::OnParentChange();
    // The panel fills its parent. Losing the parent means the panel was taken away, so what it
    // placed on the scene's root has to go as well.
    if (Component* parent = GetParent())
        SetSize(parent->GetWidth(), parent->GetHeight());
    else
        SafelyClose();
}

// ---- State ----

void SessionDetail::UpdateUIState()
{
    if (!session || !nameButton)
        return;
    if (eventAdapter)
        eventAdapter->NotifyDataSetChanged();
    // Must come before the buttons are chosen: hasUser and canJoin decide between leave and join,
    // and hasReservation is read by UpdatePlayersSlots.
    readUserFlags();
    hasReservation = session->reservations.count(viewingUserId()) > 0;
    // Starts from nothing shown and nothing held, so the branches below only need to name what
    // appears.
    for (UITextButton* button : actionButtons()) {
        button->SetVisible(false);
        button->ReleaseHold();
    }
    // Tested in order of precedence. A running or finished session offers drop and load even to
    // its owner; the owner of an open one gets delete, never leave; and join is left for viewers
    // who are not yet in the session.
    if (isRunning || isFinished) {
        dropButton->SetVisible(true);
        loadButton->SetVisible(true);
    } else if (isOwner) {
        deleteButton->SetVisible(true);
        // With three required players, two users leave the start button hidden and the third
        // brings it up.
        if (int(session->users.size()) >= session->requiredPlayers)
            startButton->SetVisible(true);
    } else if (hasUser) {
        leaveButton->SetVisible(true);
    } else if (canJoin) {
        joinButton->SetVisible(true);
    }
    if (session->hasSlots)
        UpdatePlayersSlots();
    else
        UpdatePlayersDefault();
}

void SessionDetail::UpdatePlayersDefault()
{
    const std::vector<LobbySlot>& slots = session->slots;
    // The slots may have changed in number since InitUI built the controls, so only indexes that
    // exist in all three lists are touched.
    const size_t count = std::min({slots.size(), slotJoinButtons.size(), slotAvatars.size()});
    for (size_t i = 0; i < count; ++i) {
        const LobbySlot& slot = slots[i];
        Avatar* avatar = slotAvatars[i].Get();
        // Sessions without slots have no choice of seat; joining goes through the one join button
        // of the panel.
        slotJoinButtons[i]->SetVisible(false);
        if (!slot.user) {
            SetSlotType(int(i), SlotStatus(slot.status));
            avatar->ClearAvatar();
            if (!slot.reservedLogin.isEmpty())
                avatar->SetLoginName(slot.reservedLogin);
            continue;
        }
        // A taken seat gets the required look whatever its own status, and becomes visible again
        // if it was closed before.
        SetSlotType(int(i), MultiplayerLobbyV2::SLOT_REQUIRED);
        Kiln::OnlineAccount* account = slot.user->account.Get();
        avatar->LoadFromOnlineAccount(account, session->GetSessionId());
        // Set after the account is loaded, as a more exact state for a player who waits in the
        // lobby while this session is open.
        if (isOpen() && account && account->onlineState == Kiln::KilnOnlineState::IN_LOBBY)
            avatar->SetOnlineState(Avatar::ONLINE_STATE_SAME_SESSION);
    }
}

void SessionDetail::UpdatePlayersSlots()
{
    // The waiting avatars are made anew on each refresh, so the old ones are first taken out of
    // the column; clearing the vector alone would leave them on display.
    for (const Ptr<Avatar>& avatar : waitingAvatars)
        avatar->RemoveFromParent();
    waitingAvatars.clear();
    const bool open = isOpen();
    waitingArea->SetVisible(open);
    const float width = waitingArea->GetWidth();
    const float m = margin;
    int rows = 0;
    Kiln::OnlineAccount* me = lobbyData ? lobbyData->GetOnlineAccont() : nullptr;

    const auto waitingAvatar = [&]() {
        Ptr<Avatar> avatar = GetAvatar();
        avatar->SetBgType(BG_COLOR);
        sd::colourAvatar(avatar.Get(), sd::kOptionalSeat);
        // Counts the rows filled so far, so rows must be raised after each avatar is added, and
        // its final value places the join button below them.
        avatar->SetPosition(0, (m + sd::kRowHeight) * float(rows));
        avatar->SetSize(width, sd::kRowHeight);
        return avatar;
    };

    // Works on a copy, so the references into it stay valid while avatars and buttons are updated.
    const std::vector<LobbySlot> slots = session->slots;
    for (size_t i = 0; i < slots.size(); ++i) {
        const LobbySlot& slot = slots[i];
        // The controls were built for the seats known to InitUI. Waiting entries, and seats added
        // later, may have none, so both pointers can be null from here on.
        Avatar* avatar = i < slotAvatars.size() ? slotAvatars[i].Get() : nullptr;
        UITextButton* join = i < slotJoinButtons.size() ? slotJoinButtons[i].Get() : nullptr;
        // Undoes the faded look a reservation may have left behind, before this refresh decides on
        // the seat's look again.
        if (avatar)
            sd::setAlpha(avatar, sd::kOpaque);
        Kiln::OnlineAccount* account = slot.user ? slot.user->account.Get() : nullptr;
        // Four cases for a numbered seat, in this order: taken, without a name and so hidden,
        // reserved or barred to the viewer, and free to join.
        if (slot.id >= 0) {
            if (slot.user) {
                SetSlotType(int(i), MultiplayerLobbyV2::SLOT_REQUIRED);
                if (avatar) {
                    avatar->LoadFromOnlineAccount(account, session->GetSessionId());
                    if (open && account && account->onlineState == Kiln::KilnOnlineState::IN_LOBBY)
                        avatar->SetOnlineState(Avatar::ONLINE_STATE_SAME_SESSION);
                }
                // The join button of a taken seat is kept but made unpressable and clear, so the
                // player's avatar shows through it.
                if (join) {
                    join->SetVisible(open);
                    sd::disableSeatJoin(join);
                }
            } else if (slot.name.isEmpty()) {
                if (avatar)
                    avatar->SetVisible(false);
                if (join)
                    join->SetVisible(false);
            } else if (!slot.reservedLogin.isEmpty() || hasReservation) {
                // The seat's own kind first, so that a player who left it leaves no look behind.
                SetSlotType(int(i), SlotStatus(slot.status));
                if (avatar) {
                    // SetSlotType has just written a colour with full alpha, so the fading has to
                    // follow it.
                    sd::setAlpha(avatar, sd::kReservedSeatAlpha);
                    avatar->ClearAvatar();
                    if (!slot.reservedLogin.isEmpty())
                        avatar->SetLoginName(slot.reservedLogin);
                }
                // Only the holder of the reservation may press this seat's button, and sees their
                // own avatar on it. For example, a viewer with a reservation for seat 1 gets a
                // working button there, while the other free seats that have a name are barred to
                // them until the reservation ends.
                if (me && me->login == slot.reservedLogin) {
                    if (join) {
                        join->SetVisible(open);
                        join->Enable();
                    }
                    if (avatar)
                        avatar->LoadFromOnlineAccount(me, 0);
                } else if (join) {
                    // Shown as another's seat while the session is open, never after.
                    join->SetVisible(open);
                    sd::disableSeatJoin(join);
                }
            } else {
                SetSlotType(int(i), SlotStatus(slot.status));
                if (join) {
                    join->SetVisible(open);
                    join->Enable();
                }
                if (avatar)
                    avatar->ClearAvatar();
            }
            continue;
        }
        // From here on the entry has a negative id. A user or a reserved login gets a row in the
        // waiting column, the latter with an empty avatar; an entry with neither only clears the
        // avatar at its index, if there is one.
        if (slot.user) {
            Ptr<Avatar> waiting = waitingAvatar();
            waiting->LoadFromOnlineAccount(account, session->GetSessionId());
            if (open && account && account->onlineState == Kiln::KilnOnlineState::IN_LOBBY)
                waiting->SetOnlineState(Avatar::ONLINE_STATE_SAME_SESSION);
            waitingArea->Add(Ptr<Component>(waiting.Get()));
            waitingAvatars.push_back(waiting);
            ++rows;
        } else if (slot.reservedLogin.isEmpty()) {
            if (avatar)
                avatar->ClearAvatar();
        } else {
            Ptr<Avatar> waiting = waitingAvatar();
            waiting->ClearAvatar();
            waitingArea->Add(Ptr<Component>(waiting.Get()));
            waitingAvatars.push_back(waiting);
            ++rows;
        }
    }

    // The waiting column is hidden in this state, so the join button need not be moved into it.
    if (!open) {
        leaveSlotButton->SetVisible(false);
        return;
    }
    // Last in the column, below this refresh's avatars, so that a later layout keeps it there.
    if (joinButton->GetParent())
        joinButton->RemoveFromParent();
    // Only the place and look change here; whether the button is visible was settled by
    // UpdateUIState before this call.
    waitingArea->Add(Ptr<Component>(joinButton.Get()));
    joinButton->SetText("Join");
    joinButton->SetPosition(0, (m + sd::kRowHeight) * float(rows));
    joinButton->SetSize(width, sd::kRowHeight);
    joinButton->SetBgColor(sd::kJoinRed);
    joinButton->SetNormalBgColor(sd::kJoinRed);
    joinButton->UpdateUIState();
    const Ptr<LobbyOnlineAccount> entry = hasUser ? session->GetOnlineUserByID(viewingUserId()) : nullptr;
    // A viewer who sits on a seat and has no reservation gets this button in the join button's
    // place. It asks for slot -1, which means giving up the seat and going back to waiting.
    if (entry && entry->hasSlot && !hasReservation) {
        leaveSlotButton->SetPosition(joinButton->GetX(), joinButton->GetY());
        leaveSlotButton->SetSize(joinButton->GetWidth(), joinButton->GetHeight());
        leaveSlotButton->SetVisible(true);
        if (leaveSlotButton->GetParent())
            leaveSlotButton->RemoveFromParent();
        waitingArea->Add(Ptr<Component>(leaveSlotButton.Get()));
    } else {
        leaveSlotButton->SetVisible(false);
        if (leaveSlotButton->GetParent())
            leaveSlotButton->RemoveFromParent();
    }
}

void SessionDetail::SetSlotType(int slot, SlotStatus status)
{
    // An index without an avatar is ignored, which lets UpdatePlayersSlots pass slots that came
    // after the panel was built.
    if (slot < 0 || slot >= int(slotAvatars.size()))
        return;
    Avatar* avatar = slotAvatars[size_t(slot)].Get();
    // Shown first and hidden again for a closed seat, so a seat that opens up becomes visible
    // without a separate step. A status outside the four keeps the colour it had.
    avatar->SetVisible(true);
    avatar->SetBgType(BG_COLOR);
    switch (status) {
    case MultiplayerLobbyV2::SLOT_REQUIRED:
        sd::colourAvatar(avatar, sd::kRequiredSeat);
        break;
    case MultiplayerLobbyV2::SLOT_RESERVED:
        sd::colourAvatar(avatar, sd::kReservedSeat);
        break;
    case MultiplayerLobbyV2::SLOT_OPTIONAL:
        sd::colourAvatar(avatar, sd::kOptionalSeat);
        break;
    case MultiplayerLobbyV2::SLOT_CLOSED:
        avatar->SetVisible(false);
        break;
    default:
        break;
    }
}

// ---- Lobby events ----

void SessionDetail::ProcessUserUpdate(LobbyUserEvent* event)
{
    if (!event)
        return;
    // A range test on the enum: the user events declared between these two cause a refresh as
    // well, so their order in LobbyEvent matters here.
    if (event->type >= LobbyEvent::UserUpdateAvatar && event->type <= LobbyEvent::UserUpdateColor)
        UpdateUIState();
}

void SessionDetail::ProcessSessionUpdate(LobbySessionEvent* event)
{
    if (!event || !session)
        return;
    switch (event->type) {
    case LobbyEvent::SessionUpdateSettings:
    case LobbyEvent::SessionUpdateUserJoin:
    case LobbyEvent::SessionUpdateUserLeft:
        break;
    case LobbyEvent::SessionUpdateStatus:
        // UpdateUIState does not read the state itself, so the two flags must be renewed before it
        // runs below.
        isRunning = session->GetState() == 1;
        isFinished = session->GetState() == 2;
        break;
    case LobbyEvent::SessionUpdateUserSlotChange:
        // Frees the move lock set in ProcessGesture. Until such an event arrives, further taps
        // that would move the viewer send nothing.
        pendingMoveUserId = -1;
        break;
    case LobbyEvent::SessionUpdateUserOwnerChange:
        isOwner = viewingUserId() == session->ownerId;
        break;
    default:
        // Other events leave the panel as it is, without the refresh below.
        return;
    }
    UpdateUIState();
}

// ---- Requests ----

void SessionDetail::StartSession()
{
    if (!session || !lobbyData)
        return;
    lobbyData->SendStartSession(session->GetSessionId());
    // A live session is loaded straight after the start request; for the others the viewer uses
    // the load button later.
    if (session->isLive)
        lobbyData->SendLoadSession(session->GetSessionId());
}

void SessionDetail::ShowProfileWindow(int userId)
{
    if (Game* game = GetTEVGame())
        game->ShowProfileWindow(userId);
}

bool SessionDetail::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    if (!event || !session)
        return false;
    // A listener of the close event may take the panel away; it finishes this gesture first.
    const Ptr<Component> keepAlive(this);
    // Copied before any listener runs, so that the requests sent after a close event still carry
    // the right session.
    const Kiln::SessionId id = session->GetSessionId();
    const int me = viewingUserId();
    const char* cls = event->GetTEVClassName();
    Game* game = GetTEVGame();

    if (cls == UIButtonEvent::CLASS_NAME) {
        if (sd::isFace(closeButton.Get(), source)) {
            UIWindowCloseEvent close;
            InvokeListeners(UIWindowCloseEvent::CLASS_NAME, &close);
            return true;
        }
        if (sd::isFace(deleteButton.Get(), source)) {
            // The panel is closed first and the cancel request follows; keepAlive makes the
            // members usable in between.
            UIWindowCloseEvent close;
            InvokeListeners(UIWindowCloseEvent::CLASS_NAME, &close);
            if (lobbyData)
                lobbyData->SendCancelSession(id);
            return true;
        }
        if (sd::isFace(startButton.Get(), source)) {
            StartSession();
            return true;
        }
        if (sd::isFace(joinButton.Get(), source)) {
            // OnJoin can refuse. Then nothing is sent, no OnJoinEvent goes out, and the gesture
            // counts as not handled.
            if (!OnJoin())
                return false;
            // Slot -1 asks for no particular seat; the buttons on the seats pass their index
            // instead.
            if (lobbyData)
                lobbyData->SendJoinSession(id, -1);
            OnJoinEvent joined;
            InvokeListeners(OnJoinEvent::CLASS_NAME, &joined);
            return true;
        }
        if (sd::isFace(leaveButton.Get(), source)) {
            if (lobbyData)
                lobbyData->SendLeaveSession(id);
            return false;
        }
        if (sd::isFace(dropButton.Get(), source)) {
            dropDialog = openConfirmDialog(CreateDropConfirmDialog());
            return true;
        }
        if (sd::isFace(loadButton.Get(), source)) {
            // Listeners hear of the load before the request is sent, and also when it then fails.
            InvokeListeners(OnSendSessionLoadEvent::CLASS_NAME, &loadEvent);
            if (!lobbyData || !lobbyData->SendLoadSession(id)) {
                // Nothing was sent, so the button is released at once to allow another try, and
                // the lobby tells the viewer that the session is locked.
                loadButton->ReleaseHold();
                if (MultiplayerLobbyV2* lobby = lobbyScene())
                    lobby->DisplayLockedSessionNotif();
            }
            return true;
        }
        if (sd::isFace(leaveSlotButton.Get(), source)) {
            // One move at a time: the lock is set before sending and cleared by the slot change
            // event. The same lock covers moves to a seat further below.
            if (pendingMoveUserId < 0 && game) {
                pendingMoveUserId = me;
                game->SendMoveToSlot(id, me, -1);
            }
            return true;
        }
        if (sd::isFace(profileButton.Get(), source)) {
            if (tooltipUserId >= 1 && game)
                game->ShowProfileWindow(tooltipUserId);
            return true;
        }
        if (sd::isFace(kickButton.Get(), source)) {
            hideTooltip();
            // The player may have left while the tooltip was open, so they are looked up again
            // before the question is asked.
            if (tooltipUserId >= 1 && session->GetOnlineUserByID(tooltipUserId))
                kickDialog = openConfirmDialog(CreateKickConfirmDialog());
            return true;
        }
        if (sd::isFace(nameButton.Get(), source)) {
            if (game && game->debugConsoleVisible && eventList)
                eventList->SetVisible(!eventList->IsVisible());
            return true;
        }
        if (const int slot = indexOf(slotJoinButtons, source); slot >= 0) {
            // A viewer outside the session joins straight onto the seat, while one already inside
            // is moved to it.
            if (!hasUser) {
                if (lobbyData)
                    lobbyData->SendJoinSession(id, slot);
            } else if (pendingMoveUserId < 0 && game) {
                pendingMoveUserId = me;
                game->SendMoveToSlot(id, me, slot);
            }
            return true;
        }
        if (const int slot = indexOf(slotButtons, source); slot >= 0) {
            tapSlot(slot);
            return true;
        }
        return false;
    }

    if (cls == UIDialogSubmitEvent::CLASS_NAME) {
        if (dropDialog && sd::isFace(dropDialog.Get(), source)) {
            // Released whatever the answer was, so that a viewer who declined can press the button
            // again.
            dropButton->ReleaseHold();
            const auto* dialog = dynamic_cast<const UIConfirmDialog*>(dropDialog.Get());
            if (dialog && dialog->IsConfirmed()) {
                if (game)
                    game->SendDroppSession(id, me);
                UIWindowCloseEvent close;
                InvokeListeners(UIWindowCloseEvent::CLASS_NAME, &close);
            }
            return true;
        }
        if (kickDialog && sd::isFace(kickDialog.Get(), source)) {
            const auto* dialog = dynamic_cast<const UIConfirmDialog*>(kickDialog.Get());
            // The id is still the one the tooltip was opened for; hideTooltip leaves tooltipUserId
            // alone because this step needs it.
            if (dialog && dialog->IsConfirmed() && lobbyData)
                lobbyData->SendKickUserFromSession(id, tooltipUserId);
            return true;
        }
        return false;
    }

    if (cls == UIOnSelectEvent::CLASS_NAME && tooltipList && sd::isFace(tooltipList.Get(), source)) {
        hideTooltip();
        if (MultiplayerLobbyV2* lobby = lobbyScene())
            lobby->OnOverlayHide();
        return true;
    }
    return false;
}

void SessionDetail::tapSlot(int slot)
{
    const std::vector<LobbySlot>& slots = session->slots;
    const bool exists = slot >= 0 && slot < int(slots.size());
    // Null when the tapped button has no slot behind it, for instance if the session has fewer
    // slots now than when the panel was built.
    const LobbySlot* seat = exists ? &slots[size_t(slot)] : nullptr;
    // Once the session is no longer open there are no tooltips: a tap on a taken seat goes
    // straight to the player's profile, and one on a free seat does nothing.
    if (!isOpen()) {
        if (seat && seat->user)
            ShowProfileWindow(seat->user->GetUserID());
        return;
    }
    // The owner's tooltip takes precedence over the status of the seat they sit on.
    if (seat && seat->user && seat->user->GetUserID() == session->ownerId) {
        tooltipUserId = session->ownerId;
        DisplayOwnerTooltip();
        return;
    }
    if (!seat) {
        tooltipUserId = -1;
        DisplayOptionalTooltip();
        return;
    }
    // Set before the tooltip is displayed, because DisplayTooltip chooses its buttons by this id;
    // -1 stands for a free seat and hides both.
    tooltipUserId = seat->user ? seat->user->GetUserID() : -1;
    switch (seat->status) {
    case MultiplayerLobbyV2::SLOT_REQUIRED:
        DisplayRequiredTooltip();
        break;
    case MultiplayerLobbyV2::SLOT_RESERVED:
        DisplayReservedTooltip();
        break;
    case MultiplayerLobbyV2::SLOT_OPTIONAL:
        DisplayOptionalTooltip();
        break;
    default:
        // A status above the optional one counts as closed. One below the known values shows no
        // tooltip.
        if (seat->status > MultiplayerLobbyV2::SLOT_OPTIONAL)
            DisplayClosedTooltip();
        break;
    }
}

// ---- Tooltips ----

void SessionDetail::DisplayTooltip(UIBigPreviewDropdown* adapter)
{
    // All three are missing if the scene had no root when the panel was built.
    if (!tooltipList || !profileButton || !kickButton)
        return;
    tooltipAdapter = adapter;
    tooltipList->SetAdapter(adapter);
    tooltipList->SetSelected(0, false);
    tooltipList->SetVisible(true);
    profileButton->SetVisible(tooltipUserId > 0);
    // Kicking is offered only to the session's owner, and not for themselves, for ids below 21 or
    // for a player with a reservation. Id 20 would get the profile button alone, and id 21 could
    // get both.
    const bool kickable = tooltipUserId >= sd::kFirstKickableUserId && tooltipUserId != session->ownerId && isOwner &&
                          session->reservations.count(tooltipUserId) == 0;
    kickButton->SetVisible(kickable);
    const float middle = scene && scene->GetRoot() ? scene->GetRoot()->GetWidth() / 2 : 0.0f;
    // With a root 1000 wide and buttons of 350, two buttons stand at 100 and 550, with 50 on each
    // side of the middle. A single one is centred at 325.
    if (kickable) {
        profileButton->SetPosition(middle - profileButton->GetWidth() - sd::kTooltipButtonGap, profileButton->GetY());
        kickButton->SetPosition(middle + sd::kTooltipButtonGap, kickButton->GetY());
    } else {
        profileButton->SetPosition(middle - profileButton->GetWidth() / 2, profileButton->GetY());
        kickButton->SetPosition(middle - kickButton->GetWidth() / 2, kickButton->GetY());
    }
    if (MultiplayerLobbyV2* lobby = lobbyScene())
        lobby->OnOverlayDisplayed();
}

void SessionDetail::DisplayOwnerTooltip()
{
    DisplayTooltip(sd::tooltip("Owner", "Session Owner", "The one that created all ... of this session.").Get());
}

void SessionDetail::DisplayRequiredTooltip()
{
    DisplayTooltip(
        sd::tooltip("Required", "Required Player", "Which means, no fun & games until someone shows up.").Get());
}

void SessionDetail::DisplayOptionalTooltip()
{
    DisplayTooltip(sd::tooltip("Optional", "Optional Player", "With or Without? That is the question!").Get());
}

void SessionDetail::DisplayReservedTooltip()
{
    DisplayTooltip(
        sd::tooltip("Reserved", "Reserved Player", "Ye who were named, come come come! Trice I summon thee!").Get());
}

void SessionDetail::DisplayClosedTooltip()
{
    DisplayTooltip(sd::tooltip("Closed", "Closed slot", "No one can join to this slot.").Get());
}

void SessionDetail::hideTooltip()
{
    // tooltipUserId is left as it is, since the kick question and its answer still read it.
    // Controls that were never built are skipped.
    for (Component* control : {static_cast<Component*>(tooltipList.Get()), static_cast<Component*>(profileButton.Get()),
                               static_cast<Component*>(kickButton.Get())})
        if (control)
            control->SetVisible(false);
}

bool SessionDetail::ProcessBackButton()
{
    // False means that no tooltip was open and the back button was not used up here.
    if (!tooltipList || !tooltipList->IsVisible())
        return false;
    hideTooltip();
    if (MultiplayerLobbyV2* lobby = lobbyScene())
        lobby->OnOverlayHide();
    return true;
}

// ---- Questions ----

Kiln::String SessionDetail::KickQuestion(int userId) const
{
    // An empty question means that the player is no longer in the session, or that there is none.
    // CreateKickConfirmDialog then makes no dialog.
    const Ptr<LobbyOnlineAccount> user = session ? session->GetOnlineUserByID(userId) : nullptr;
    if (!user)
        return Kiln::String();
    // Both the login and the name are the players' own texts, shown in markup.
    const Kiln::String login = Kiln::String::escapeHTML(user->GetLogin().c_str());
    const Kiln::String name = Kiln::String::escapeHTML(session->GetName().c_str());
    return Kiln::String::Format("Do you really want to kick %s from %s?", login.c_str(), name.c_str());
}

Ptr<ConfirmDialog> SessionDetail::CreateKickConfirmDialog()
{
    const Kiln::String question = KickQuestion(tooltipUserId);
    if (question.isEmpty())
        return nullptr;
    return new ConfirmDialog(question.c_str());
}

Ptr<ConfirmDialog> SessionDetail::CreateDropConfirmDialog()
{
    return new ConfirmDialog("Do you really want to drop the beat?");
}

Ptr<UIWindow> SessionDetail::openConfirmDialog(const Ptr<ConfirmDialog>& dialog)
{
    Component* root = scene ? scene->GetRoot() : nullptr;
    // Null covers both a question that could not be put and a scene without a root. The callers
    // store the result, so ProcessGesture checks it before comparing faces.
    if (!dialog || !root)
        return nullptr;
    dialog->InitUI();
    dialog->SetBackdrop(0, 0, 0, 120, true);
    dialog->SetSize(root->GetWidth() / 3, root->GetHeight() / 3);
    // The answer comes back through ProcessGesture, which tells the two dialogs apart by the
    // members their callers store the result in.
    dialog->RegisterListener(UIDialogSubmitEvent::CLASS_NAME, this);
    dialog->RegisterListener(UIWindowCloseEvent::CLASS_NAME, this);
    dialog->removeOnClose = true;
    root->Add(Ptr<Component>(dialog.Get()));
    dialog->OpenWindow(true);
    return Ptr<UIWindow>(dialog.Get());
}

void SessionDetail::SafelyClose()
{
    // These are children of the scene's root and would stay on screen after the panel is gone. The
    // parent check allows for controls that were never built or are already removed.
    for (Component* control : {static_cast<Component*>(tooltipList.Get()), static_cast<Component*>(profileButton.Get()),
                               static_cast<Component*>(kickButton.Get())})
        if (control && control->GetParent())
            control->RemoveFromParent();
    if (kickDialog)
        kickDialog->CloseWindow(true);
}

}  // namespace TEV
