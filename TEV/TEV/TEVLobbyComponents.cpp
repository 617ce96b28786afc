/*
 * Builds the rows of the lobby's open and running session lists and animates rows into place.
 * SessionAdapter reads a vector of sessions that its owner keeps, and the two derived adapters
 * turn an index into a filled view, new or reused. Each GetComponent lays out the item first and
 * then its labels and seats, because the inner sizes come from the background's. LobbyList works
 * apart from this: it only decides how a finished view gets to its place.
 */
#include "TEV/TEVLobbyComponents.h"

#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/KilnEasing.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnTextBase.h"
#include "Kiln/KilnTextSimple.h"
#include "Kiln/KilnUtils.h"

#include <algorithm>

namespace TEV {

namespace {

constexpr CIwColour kOpenItemColour{45, 136, 45, 255};
constexpr CIwColour kOpenItemSelectedColour{136, 204, 136, 255};
// Used both when an item is built and when a reused one is reset, so the two look the same.
constexpr CIwColour kSlotBoxFreshColour{0, 68, 0, 255};
constexpr CIwColour kSlotDotFreshColour{0, 0, 0, 255};
constexpr CIwColour kSeatRequiredColour{41, 80, 109, 255};
constexpr CIwColour kSeatReservedColour{170, 121, 57, 255};
constexpr CIwColour kSeatOptionalColour{73, 109, 137, 255};
// Alpha 0: the box keeps its size and place but its own colour does not show.
constexpr CIwColour kSeatBeyondSizeColour{128, 21, 21, 0};
constexpr CIwColour kRunningItemColour{41, 80, 109, 255};
constexpr CIwColour kDotInLobbyColour{17, 102, 17, 255};
constexpr CIwColour kDotOfflineColour{128, 21, 21, 255};
constexpr CIwColour kDotElsewhereColour{128, 82, 21, 255};

// The seat statuses of a session's settings ("user_1" .. "user_4").
constexpr int32_t kSeatRequired = 0;

const char* lobbyFont()
{
    const UIManager* manager = UIManager::Get();
    return manager ? manager->GetDefaultFont() : nullptr;
}

Ptr<BMLabel> newLobbyLabel()
{
    return Ptr<BMLabel>(new BMLabel(lobbyFont(), "", false));
}

Ptr<Area> newFilledArea(const CIwColour& colour)
{
    return Ptr<Area>(new Area(colour.r, colour.g, colour.b, colour.a));
}

// A user-given session name as the label shows it: markup characters as typed.
void showSessionName(BMLabel& label, const MultiplayerSession* session)
{
    // A null session empties the label, so a reused view does not keep the last name.
    label.SetText(session ? Kiln::String::escapeHTML(session->GetName().c_str()) : Kiln::String(),
                  Kiln::TEXT_MODE_MARKUP);
}

// Font as tall as the label, then smaller when the text would run out of it.
void fitLabelText(BMLabel& label)
{
    // Reads the label's height, so SetSize has to come first; the fraction is cut off, 35.7 giving
    // 35.
    label.SetFontSize2Scale(int(label.GetHeight()));
    label.SetTextAutoresizing(true);
}

// Has to follow SetText, since it compares the width of the current text with the label's. Without
// a text object nothing is shrunk.
void shrinkWhenTooWide(BMLabel& label)
{
    label.CheckMinimalRealHeight();
    if (label.GetTextObject() && label.GetTextObject()->GetTextWidth() > label.GetWidth())
        label.ResizeTextToFitBMLabel();
}

// An item a whole list wide with its background inset by 20: the background's size.
CIwFVec2 layOutItem(Component& item, Area& background, Component* container, float height)
{
    const float width = container ? container->GetWidth() : 0.0f;
    item.SetSize(width, height);
    // The background begins 20 down and is 20 lower than the item, so it ends at the item's bottom
    // edge and the 20 above it separates the rows. In a container 600 wide it is 560 wide.
    background.SetPosition(20, 20);
    background.SetSize(width - 40, height - 20);
    return CIwFVec2(background.GetWidth(), background.GetHeight());
}

// The name label at (10, 10) inside the background.
void layOutName(BMLabel& label, const MultiplayerSession* session, const CIwFVec2& size)
{
    // The order matters: the size sets the font, and only the finished text can be measured for
    // shrinking.
    label.SetPosition(10, 10);
    label.SetSize(size.x, size.y);
    fitLabelText(label);
    showSessionName(label, session);
    shrinkWhenTooWide(label);
}

// Null for a missing view or one of another class; both GetComponent methods then return the view
// without filling it.
template <class Item>
Item* itemOf(const Ptr<Component>& view)
{
    return view && view->Is(Item::CLASS_NAME) ? static_cast<Item*>(view.Get()) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// SessionAdapter

SessionAdapter::SessionAdapter() = default;

SessionAdapter::~SessionAdapter() = default;

int SessionAdapter::GetCount()
{
    // Empty until SetList has been called.
    return sessions ? int(sessions->size()) : 0;
}

// The old position is kept in the session itself as listPosition, so it moves along when the
// vector is sorted anew.
int SessionAdapter::GetOldPosition(int index)
{
    const Ptr<MultiplayerSession> session = GetSessionOn(index);
    return session ? session->listPosition : -1;
}

int SessionAdapter::GetNewPosition(int oldPosition)
{
    if (!sessions)
        return -1;
    // A linear search that skips null entries; -1 means that no session in the list stood there.
    for (size_t i = 0; i < sessions->size(); ++i)
        if ((*sessions)[i] && (*sessions)[i]->listPosition == oldPosition)
            return int(i);
    return -1;
}

// Keeps the address of the caller's vector and copies nothing. The vector has to outlive its use
// here, and later changes to it are visible at once, but the list hears of them only through a
// notification.
void SessionAdapter::SetList(const std::vector<Ptr<MultiplayerSession>>& list)
{
    sessions = &list;
    valid = true;
    NotifyDataSetChanged();
}

Ptr<MultiplayerSession> SessionAdapter::GetSessionOn(int index) const
{
    if (!sessions || index < 0 || size_t(index) >= sessions->size())
        return Ptr<MultiplayerSession>();
    return (*sessions)[size_t(index)];
}

// Compares object identity: another object for the same session is not found.
int SessionAdapter::GetSessionPos(const Ptr<MultiplayerSession>& session) const
{
    if (!sessions)
        return -1;
    const auto found = std::find_if(sessions->begin(), sessions->end(),
                                    [&](const Ptr<MultiplayerSession>& s) { return s.Get() == session.Get(); });
    return found == sessions->end() ? -1 : int(found - sessions->begin());
}

// ---------------------------------------------------------------------------------------------
// Items

KILN_DEFINE_CLASS_NAME(OpenSessionArea, "OpenSessionArea");
KILN_DEFINE_CLASS_NAME(RunningSessionArea, "RunningSessionArea");

OpenSessionArea::OpenSessionArea()
{
    // The tree is item, background, then name and seat boxes, with each dot inside its box.
    // Positions are therefore relative: a box's to the background, a dot's to its box.
    background = newFilledArea(kOpenItemColour);
    Add(Ptr<Component>(background.Get()));
    nameLabel = newLobbyLabel();
    background->Add(Ptr<Component>(nameLabel.Get()));
    for (int i = 0; i < kShownSlots; ++i) {
        Ptr<Area> box = newFilledArea(kSlotBoxFreshColour);
        background->Add(Ptr<Component>(box.Get()));
        slotBoxes.push_back(box);
        Ptr<Area> dot = newFilledArea(kSlotDotFreshColour);
        dot->SetVisible(false);
        box->Add(Ptr<Component>(dot.Get()));
        // Boxes and dots are added in pairs, so one index serves both vectors.
        slotDots.push_back(dot);
    }
}

OpenSessionArea::~OpenSessionArea() = default;

void OpenSessionArea::SetSelected(bool selected)
{
    background->SetBgColor(selected ? kOpenItemSelectedColour : kOpenItemColour);
}

// Sets the session and its name only; the seats are drawn in OpenSessionAdapter::GetComponent.
void OpenSessionArea::LoadFromMultiplayerSession(Ptr<MultiplayerSession> loaded, bool)
{
    session = loaded.Get();
    showSessionName(*nameLabel, loaded.Get());
}

RunningSessionArea::RunningSessionArea()
{
    background = newFilledArea(kRunningItemColour);
    Add(Ptr<Component>(background.Get()));
    nameLabel = newLobbyLabel();
    background->Add(Ptr<Component>(nameLabel.Get()));
    unseenLabel = newLobbyLabel();
    background->Add(Ptr<Component>(unseenLabel.Get()));
}

RunningSessionArea::~RunningSessionArea() = default;

// ---------------------------------------------------------------------------------------------
// OpenSessionAdapter

CIwColour OpenSessionAdapter::SlotBoxColour(const MultiplayerSession& session, int slot)
{
    // Slot 0 counts as required whatever its settings say, and so does a slot the session does not
    // have.
    if (slot <= 0 || size_t(slot) >= session.slots.size())
        return kSeatRequiredColour;
    const LobbySlot& seat = session.slots[size_t(slot)];
    // A reservation outranks the status, and a required seat outranks the size check. With
    // maxPlayers 3, an unreserved optional slot 2 gets the optional colour and slot 3 the one for
    // seats beyond the size.
    if (!seat.reservedLogin.isEmpty())
        return kSeatReservedColour;
    if (seat.status == kSeatRequired)
        return kSeatRequiredColour;
    return slot < session.maxPlayers ? kSeatOptionalColour : kSeatBeyondSizeColour;
}

CIwColour OpenSessionAdapter::SlotDotColour(int onlineStatus)
{
    switch (onlineStatus) {
    case Kiln::KilnOnlineState::IN_LOBBY:
        return kDotInLobbyColour;
    case Kiln::KilnOnlineState::OFFLINE:
        return kDotOfflineColour;
    // Any state other than in the lobby or offline.
    default:
        return kDotElsewhereColour;
    }
}

Ptr<Component> OpenSessionAdapter::CreateArea(Component* reuse)
{
    return reuse ? Ptr<Component>(reuse) : Ptr<Component>(new OpenSessionArea);
}

Ptr<Component> OpenSessionAdapter::GetComponent(int index, Component* reuse, Component* container, bool selected)
{
    Ptr<Component> view = CreateArea(reuse);
    OpenSessionArea* item = itemOf<OpenSessionArea>(view);
    if (!item)
        return view;
    item->SetSelected(selected);
    const Ptr<MultiplayerSession> session = GetSessionOn(index);
    item->session = session.Get();

    const CIwFVec2 inner = layOutItem(*item, *item->background, container, kItemHeight);
    const float bw = inner.x;
    const float bh = inner.y;
    // The name fills the upper half: with a background 120 high it runs from 10 to 60.
    layOutName(*item->nameLabel, session.Get(), CIwFVec2(bw - 20, bh * 0.5f - 10));

    // A view that showed another session shows none of its seats: every seat starts as a
    // fresh item has it, and this session's seats are drawn over that.
    for (size_t i = 0; i < item->slotBoxes.size(); ++i) {
        Area& box = *item->slotBoxes[i];
        box.SetBgColor(kSlotBoxFreshColour);
        box.SetPosition(0, 0);
        // Size 0 keeps boxes without a seat out of sight.
        box.SetSize(0, 0);
        if (i < item->slotDots.size()) {
            item->slotDots[i]->SetBgColor(kSlotDotFreshColour);
            item->slotDots[i]->SetVisible(false);
        }
    }
    if (!session)
        return view;
    // A third of the height, centred at three quarters of it: at 120 the seats are 40 high and run
    // from 70 to 110, clear of the name.
    const float side = bh / 3.0f;
    // The smallest of the three counts, so a session with more slots than the item has boxes shows
    // just the first ones.
    const int shown = std::min({int(session->slots.size()), int(item->slotBoxes.size()), int(item->slotDots.size())});
    for (int i = 0; i < shown; ++i) {
        Area& box = *item->slotBoxes[size_t(i)];
        box.SetPivot(0.5f, 0.5f);
        // With the pivot in the middle this is the box's centre, one seat in each quarter of the
        // width: at 800 the centres are 100, 300, 500 and 700.
        box.SetPosition(bw * 0.125f + bw * 0.25f * float(i), bh * 0.75f);
        box.SetSize(side, side);
        box.SetBgColor(SlotBoxColour(*session, i));
        Area& dot = *item->slotDots[size_t(i)];
        dot.SetPivot(0.5f, 0.5f);
        dot.SetPosition(side * 0.5f, side * 0.5f);
        // Leaves a tenth of the box free on each side, so the seat's own colour frames the dot: 32
        // inside 40.
        dot.SetSize(side * 0.8f, side * 0.8f);
        const LobbySlot& seat = session->slots[size_t(i)];
        if (seat.user) {
            const Kiln::OnlineAccount* account = seat.user->account.Get();
            dot.SetVisible(true);
            // A seated user without an account is shown as offline.
            dot.SetBgColor(SlotDotColour(account ? int(account->onlineState) : int(Kiln::KilnOnlineState::OFFLINE)));
        }
    }
    return view;
}

// ---------------------------------------------------------------------------------------------
// RunningSessionAdapter

Ptr<Component> RunningSessionAdapter::CreateArea(Component* reuse)
{
    if (reuse)
        return Ptr<Component>(reuse);
    Ptr<Component> view(new RunningSessionArea);
    // A new view starts flipped vertically; PositionView keeps that sign for mirrored lists when
    // it scales a row.
    view->SetScaleXY(1.0f, -1.0f);
    return view;
}

Ptr<Component> RunningSessionAdapter::GetComponent(int index, Component* reuse, Component* container, bool)
{
    Ptr<Component> view = CreateArea(reuse);
    RunningSessionArea* item = itemOf<RunningSessionArea>(view);
    if (!item)
        return view;
    // The flip turns about the pivot, so a centred one keeps the item within its own rectangle.
    item->SetPivot(0.5f, 0.5f);
    const Ptr<MultiplayerSession> session = GetSessionOn(index);
    item->session = session.Get();

    const CIwFVec2 inner = layOutItem(*item, *item->background, container, kItemHeight);
    const float bw = inner.x;
    const float bh = inner.y;
    BMLabel& name = *item->nameLabel;
    // Leaves room for the square count label. With a background of 560 by 100 the name is 420
    // wide, from 10 to 430, and the count takes 440 to 520.
    layOutName(name, session.Get(), CIwFVec2(bw - 40 - bh, bh - 20));

    BMLabel& unseen = *item->unseenLabel;
    // Depends on the name's right edge, so the name has to be laid out first.
    unseen.SetPosition(name.GetRight() + 10, 10);
    unseen.SetSize(bh - 20, bh - 20);
    fitLabelText(unseen);
    const int count = session ? session->GetUnseenChatCount() : 0;
    unseen.SetText(Kiln::String::Format("%d", count), Kiln::TEXT_MODE_PLAIN);
    shrinkWhenTooWide(unseen);
    // Set on each call, because a reused view may have been hidden for a session with nothing
    // unseen.
    unseen.SetVisible(count != 0);
    return view;
}

// ---------------------------------------------------------------------------------------------
// LobbyList

void LobbyList::PositionView(int position, Component* view, bool newItem, bool animate)
{
    // Without animation the base class places the view by itself.
    if (!animate || !view) {
        UIScrollList::PositionView(position, view, newItem, false);
        return;
    }
    const auto ease = Kiln::ANIM_EASE_NONE;
    if (newItem) {
        // Placed first: the item grows where it will stand instead of also sliding in
        // from wherever its fresh view happened to be.
        UIScrollList::PositionView(position, view, true, false);
        // What is set before BeginAnimation is the start of the movement: invisible and flattened.
        // The placement and alpha set after it are the end that the keyframe below leads to.
        view->SetModelAlpha(0);
        // Mirrored rows need a negative scale here too, or they would turn over while growing.
        const float flat = IsMirrored() ? -kNewItemScale : kNewItemScale;
        // Flattened along the scrolling direction only, so a row in a vertical list grows in
        // height at full width.
        if (IsVertical())
            view->SetScaleXY(1.0f, flat);
        else
            view->SetScaleXY(flat, 1.0f);
        view->BeginAnimation();
        UIScrollList::PositionView(position, view, true, false);
        view->SetModelAlpha(255);
    } else {
        // A row already in the list starts from where it stands now. The base class is told not to
        // animate, as the movement is made here.
        view->BeginAnimation();
        UIScrollList::PositionView(position, view, false, false);
    }
    // Comes after the end state is set, in both branches.
    view->AddAnimationKeyframe(kAnimSeconds, ease, ease);
}

}  // namespace TEV
