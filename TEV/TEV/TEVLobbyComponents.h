// The lobby's two session lists: adapters over the lobby data's open and running lists,
// their plain item views, and the scroll list that slides items that moved and lets new
// ones grow in. The lobby data leaves in every session the index it had before the latest
// change (its listPosition), so the adapters answer old and new positions from the
// sessions themselves.
//
// The game derives its own items and adapters from these (overriding GetComponent and
// CreateArea, extending the item classes), so the members and virtual operations below
// are its interface.
#ifndef TEV_LOBBY_COMPONENTS_H
#define TEV_LOBBY_COMPONENTS_H

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUIListAdapter.h"
#include "TEV/TEVUIScrollList.h"

#include "Kiln/KilnClassName.h"

#include <cstdint>
#include <vector>

namespace TEV {

class MultiplayerSession;

// A list adapter over a vector of sessions that the lobby data owns; it reads the vector,
// never changes it.
class SessionAdapter : public UIListAdapter {
public:
    SessionAdapter();
    ~SessionAdapter() override;

    // 0 until a list is set.
    int GetCount() override;
    // The listPosition of the session now at index: -1 for one that has just arrived.
    int GetOldPosition(int index) override;
    // The first index whose session stood at oldPosition; -1 when it left.
    int GetNewPosition(int oldPosition) override;

    // Keeps the address of the vector (the lobby data outlives the lists), marks the data
    // valid and tells the lists.
    void SetList(const std::vector<Ptr<MultiplayerSession>>& list);
    // Null for an index outside the list, or without a list.
    Ptr<MultiplayerSession> GetSessionOn(int index) const;
    // The first index holding that object (null finds the first null); -1 when none.
    int GetSessionPos(const Ptr<MultiplayerSession>& session) const;
    void SetOnlineUserID(int userId) { onlineUserId = userId; }

    const std::vector<Ptr<MultiplayerSession>>* sessions = nullptr;
    // The viewing user; kept for derived items.
    int32_t onlineUserId = -1;
};

// An open session: its name and up to four seat boxes, coloured by what the seat is, each
// with a dot in the colour of its player's online status.
class OpenSessionArea : public Area {
public:
    static constexpr int kShownSlots = 4;

    OpenSessionArea();
    ~OpenSessionArea() override;
    KILN_CLASS_NAME(Area)

    virtual void SetSelected(bool selected);
    // Keeps the session and shows its name; null shows none. The flag is for derived items
    // (a session the user cannot enter).
    virtual void LoadFromMultiplayerSession(Ptr<MultiplayerSession> session, bool flag);

    Ptr<Area> background;
    Ptr<BMLabel> nameLabel;
    std::vector<Ptr<Area>> slotBoxes;
    std::vector<Ptr<Area>> slotDots;
    // Not owned: the lobby data holds the session while the list shows it.
    MultiplayerSession* session = nullptr;
};

// A running session: its name and, when there is unseen chat, how many lines.
class RunningSessionArea : public Area {
public:
    RunningSessionArea();
    ~RunningSessionArea() override;
    KILN_CLASS_NAME(Area)

    Ptr<Area> background;
    Ptr<BMLabel> nameLabel;
    Ptr<BMLabel> unseenLabel;
    MultiplayerSession* session = nullptr;
};

class OpenSessionAdapter : public SessionAdapter {
public:
    static constexpr float kItemHeight = 200.0f;

    // Fills the reused view (or a new one) for the session at index, a whole item wide.
    Ptr<Component> GetComponent(int index, Component* reuse, Component* container, bool selected) override;
    // The reused view, or a new OpenSessionArea.
    virtual Ptr<Component> CreateArea(Component* reuse);

    // What the seat box of slot i shows (RGBA; alpha 0 hides it).
    static CIwColour SlotBoxColour(const MultiplayerSession& session, int slot);
    // The dot of a seat whose player has that online status.
    static CIwColour SlotDotColour(int onlineStatus);
};

class RunningSessionAdapter : public SessionAdapter {
public:
    static constexpr float kItemHeight = 100.0f;

    // The selected flag is not shown.
    Ptr<Component> GetComponent(int index, Component* reuse, Component* container, bool selected) override;
    // The reused view, or a new RunningSessionArea flipped along the list (1, -1).
    virtual Ptr<Component> CreateArea(Component* reuse);

    // The session whose item the list must not show (the lobby sets it); -1: none.
    int32_t hiddenSessionId = -1;
};

// A scroll list whose items slide to their new places over 0.3 s when the order changes,
// and whose new items fade in while growing from a flat line. The lobby turns the jump back
// to the first item after a change off (DisableRescrollAfterChange(false)).
class LobbyList : public UIScrollList {
public:
    using UIScrollList::UIScrollList;

    static constexpr float kAnimSeconds = 0.3f;
    // The height a new item starts from, as a scale along the list.
    static constexpr float kNewItemScale = 0.01f;

    void PositionView(int position, Component* view, bool newItem, bool animate) override;
};

}  // namespace TEV

#endif
