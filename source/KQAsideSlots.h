// The aside slots beside a ship's grid: reserve places where a player parks a tile to weld
// it later. They come in groups, each with a tinted background that tells, while a tile is
// in hand or dragged, which groups may take it and which one it would land in.
#ifndef KQ_ASIDE_SLOTS_H
#define KQ_ASIDE_SLOTS_H

#include "KQShipPlan.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVCardSlot.h"

#include <cstdint>
#include <vector>

namespace KQ {

class ShipPart;

class AsideSlot : public TEV::CardSlot {
public:
    explicit AsideSlot(Ptr<ShipPlanAsideSlot> description);
    ~AsideSlot() override;
    KILN_CLASS_NAME(TEV::CardSlot)

    // Puts the tile in, scaled to the slot.
    void PutPart(Kiln::RefCountedPtr<ShipPart> part);
    // Taps, and the build gestures for the tile it holds.
    void SetAcceptEvents();
    // A tap acts on the local player's tile placed last and not yet welded: the slot holding
    // it turns it, an empty slot takes it (from the ship only when nothing would lose its
    // connection). False when the tap is not this slot's to take.
    bool onTap(float x, float y);

    Ptr<ShipPlanAsideSlot> description;
};

class AsideSlotsGroup : public TEV::Area {
public:
    enum EGraphicsState : int32_t {
        Idle = 0,
        // A free place for the tile in hand.
        Available = 1,
        // Turn-based building without the points to put a tile aside.
        NotAffordable = 2,
        // The dragged tile is over one of the group's slots.
        Target = 3,
    };

    AsideSlotsGroup();
    explicit AsideSlotsGroup(Kiln::RefCountedPtr<ShipPlanAsideSlotsGroup> groupDescription);
    ~AsideSlotsGroup() override;

    // The background tint of a state; white at alpha 150 for a value that names none.
    static CIwColour GetStateColour(EGraphicsState state);

    // Appends the slot and adds it as a child.
    void AddSlot(Kiln::RefCountedPtr<AsideSlot> slot);
    // The first call makes the background from the picture, idle; every call fits it to the
    // group.
    void CreateAndAdjustBackground(Kiln::String picture);
    // Mirrors the background in place.
    void FlipBackgroundHorizontally(bool toLeft);
    // The tint at once, or animated linearly over the seconds; without a background only the
    // state is kept.
    void SetState(EGraphicsState state);
    void SetStateAnim(EGraphicsState state, float seconds);
    // Every slot holds a tile (also true without slots).
    bool IsFull() const;
    // The slots stay children of the group.
    void ClearSlots() { slots.clear(); }
    // The first slot hit at the screen point, or null.
    Ptr<AsideSlot> GetSlot(float x, float y);
    Ptr<AsideSlot> GetSlot(Kiln::RefCountedPtr<ShipPart> part) const;
    // The free slot whose centre lies nearest the world point, strictly within 1.2 slot
    // widths; the earlier slot on a tie; null when none is that close.
    Ptr<AsideSlot> TrySnapToAsideSlot(float x, float y);

    Ptr<ShipPlanAsideSlotsGroup> description;
    std::vector<Ptr<AsideSlot>> slots;
    EGraphicsState graphicsState = Idle;
    Ptr<TEV::Area> background;
};

// Every aside-slot group of one ship, in the order the ship added them.
class AsideSlotsGroups : public Kiln::RefCount {
public:
    ~AsideSlotsGroups() override;

    // The first aside slot without a child, or null.
    Ptr<AsideSlot> GetEmptySlot() const;
    // The aside slot holding the tile, or null.
    Ptr<AsideSlot> GetSlot(Kiln::RefCountedPtr<ShipPart> part) const;
    // The first group's slot hit at the screen point, or null.
    Ptr<AsideSlot> GetSlot(float x, float y);
    // Every group with a free slot shows the state (1 available, 2 not affordable); full
    // groups keep theirs. UnmarkAvailable returns every group to idle.
    void MarkAvailable(int32_t state);
    void UnmarkAvailable();
    // The group holding the slot becomes the target; the one that was goes back to available.
    void MarkAsTargetForDraggedPart(Kiln::RefCountedPtr<AsideSlot> target);
    // The first group, in order, with a free slot near enough gives it.
    Ptr<AsideSlot> TrySnapToAsideSlot(float x, float y);
    // Flight has no aside slots: every group hides.
    void SetUIFlight();

    std::vector<Ptr<AsideSlotsGroup>> groups;
};

}  // namespace KQ

#endif
