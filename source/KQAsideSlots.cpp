/*
 * Keeps ship parts parked beside the ship plan: a slot holds at most one part as its card, a group
 * draws slots over one tinted background, and the set of groups answers for a whole ship. Taps
 * move or turn the ship's last part, going through the part's own pick and drop calls, while drags
 * use the position searches and snapping. The set asks its groups in order and stops at the first
 * hit, and each group does the same with its slots, except that snapping compares distances.
 * Highlighting runs through each group's stored state, which selects the background's colour.
 */
#include "KQAsideSlots.h"

#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPart.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <algorithm>

namespace KQ {

KILN_DEFINE_CLASS_NAME(AsideSlot, "AsideSlot");

namespace {

constexpr Kiln::AnimEaseType kAsideLinear = Kiln::AnimEaseType(0);

// The session's local player, or null.
Player* asideSlotsLocalPlayer()
{
    // The cast also gives null when the session's player is of another class, so callers need only
    // one null test.
    GameSession const* session = GetZUDezeSession();
    return session ? dynamic_cast<Player*>(session->GetThisPlayer().Get()) : nullptr;
}

}  // namespace

// ---- The slot --------------------------------------------------------------------------------

AsideSlot::AsideSlot(Ptr<ShipPlanAsideSlot> slotDescription) : description(std::move(slotDescription)) {}

AsideSlot::~AsideSlot() = default;

void AsideSlot::PutPart(Kiln::RefCountedPtr<ShipPart> part)
{
    if (!part)
        return;
    // The size is read before PutCard and set again after it, so the scale is worked out from the
    // size the part arrived with. The part keeps its own size and only its scale fits it to the
    // slot: a part 100 wide in a slot 60 wide gets 0.6. A zero width or height gets scale 1
    // instead of a division by zero.
    float const w = part->GetWidth(), h = part->GetHeight();
    PutCard(part);
    part->SetSize(w, h);
    part->state = ShipPart::OnAsideSlot;
    part->SetScaleXY(w > 0 ? GetWidth() / w : 1.0f, h > 0 ? GetHeight() / h : 1.0f);
    // Untinted: a tile parked aside shows as it is.
    part->SetModelColour(CIwColour{255, 255, 255, 255});
    // Copying the model colour into the animated one shows it at once, without an animation.
    part->animatedValues.colour = part->modelValues.colour;
}

void AsideSlot::SetAcceptEvents()
{
    SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
    if (auto* part = dynamic_cast<ShipPart*>(GetCard()))
        part->SetBuildingAcceptEvents();
}

// Turns the ship's last part if it lies here, or moves it here if this slot is empty. False means
// there is no ship to act on or the part lies in neither a cell nor an aside slot; the other
// outcomes return true, even when nothing moves.
bool AsideSlot::onTap(float, float)
{
    Player* const player = asideSlotsLocalPlayer();
    Ship* const ship = player ? player->ship.Get() : nullptr;
    if (!ship)
        return false;
    Ptr<ShipPart> const last = ship->lastPart;
    if (!last)
        return true;
    TEV::Card* const held = GetCard();
    if (held == last.Get()) {
        last->BeginAnimation();
        last->RotatePart(true);
        last->CommitAnimation(ANIM_DURATION, kAsideLinear);
        return true;
    }
    // Another part lies here; parts are not swapped.
    if (held)
        return true;
    // The origin is found before the pick, because a refused drop needs it to put the part back.
    // Aside slots are searched only when no cell holds the part.
    Ptr<ShipSlot> const fromCell = ship->GetSlot(last);
    Ptr<AsideSlot> const fromAside = fromCell ? nullptr : ship->GetAsideSlot(last);
    if (!fromCell && !fromAside)
        return false;
    // A part fixed on the ship may leave only if the ship allows the removal; a part from an aside
    // slot skips this test.
    if (last->state == ShipPart::OnShip && fromCell && !ship->CanRemovePart(fromCell))
        return true;
    Ptr<Player> const mover(player);
    Ptr<AsideSlot> const self(this);
    last->BeginAnimation();
    if (!last->PickPart(mover))
        return true;
    if (last->DropPartOnAsideSlot(self, mover)) {
        last->CommitAnimation(ANIM_DURATION, kAsideLinear);
        return true;
    }
    // Refused: back where it lay, turned as it was.
    if (fromCell)
        last->DropPartOnShipSlot(last->rotation, fromCell, mover);
    else
        last->DropPartOnAsideSlot(fromAside, mover);
    return true;
}

// ---- A group -------------------------------------------------------------------------------

AsideSlotsGroup::AsideSlotsGroup() : TEV::Area(TEV::Area::BG_NONE) {}

AsideSlotsGroup::AsideSlotsGroup(Kiln::RefCountedPtr<ShipPlanAsideSlotsGroup> groupDescription)
    : TEV::Area(TEV::Area::BG_NONE), description(std::move(groupDescription))
{
}

AsideSlotsGroup::~AsideSlotsGroup() = default;

CIwColour AsideSlotsGroup::GetStateColour(EGraphicsState state)
{
    // The groups look as the cells do in the same part of a move.
    switch (state) {
    case Idle:
        return ShipSlot::GetStateColour(ShipSlot::Normal);
    case Available:
        return ShipSlot::GetStateColour(ShipSlot::Available);
    case NotAffordable:
        return ShipSlot::GetStateColour(ShipSlot::AvailableNoPoints);
    case Target:
        return ShipSlot::GetStateColour(ShipSlot::DragTarget);
    }
    // Reached by a value outside the enum, which MarkAvailable's cast from an integer can produce.
    return CIwColour{255, 255, 255, 150};
}

void AsideSlotsGroup::AddSlot(Kiln::RefCountedPtr<AsideSlot> slot)
{
    if (!slot)
        return;
    // The slot goes into both the list, which the searches walk, and the children, since
    // MarkAsTargetForDraggedPart recognises a group by its slot's parent.
    slots.push_back(slot);
    Add(slot);
}

void AsideSlotsGroup::CreateAndAdjustBackground(Kiln::String picture)
{
    // Only the first call uses the picture; later ones just fit the existing background to the
    // group's current size and keep its colour.
    if (!background) {
        background = new TEV::Area(picture.c_str(), TEV::Area::BG_IMAGE);
        Add(background);
        SetState(Idle);
    }
    background->SetPosition(0, 0);
    background->SetSize(GetWidth(), GetHeight());
    background->SetAnimLayer(0);
}

void AsideSlotsGroup::FlipBackgroundHorizontally(bool toLeft)
{
    if (!background)
        return;
    // Negating the scale mirrors the picture, and the move by one width makes up for it. Each call
    // toggles the mirroring and shifts again, so a second call with the opposite direction undoes
    // the first. Flip after CreateAndAdjustBackground, which resets the position but not the
    // scale.
    background->SetScaleXY(-background->GetScaleX(), background->GetScaleY());
    float const shift = background->GetWidth();
    background->SetPosition(background->GetX() + (toLeft ? -shift : shift), background->GetY());
}

void AsideSlotsGroup::SetState(EGraphicsState state)
{
    graphicsState = state;
    if (!background)
        return;
    background->SetModelColour(GetStateColour(state));
    background->animatedValues.colour = background->modelValues.colour;
}

void AsideSlotsGroup::SetStateAnim(EGraphicsState state, float seconds)
{
    graphicsState = state;
    if (!background)
        return;
    // A colour animation still running is dropped first, so that it cannot compete with the new
    // one.
    background->RemoveAnimation(ANIM_COLOR_HASH);
    background->BeginAnimation();
    background->SetModelColour(GetStateColour(state));
    background->CommitAnimation(seconds, kAsideLinear);
}

bool AsideSlotsGroup::IsFull() const
{
    // A group without slots counts as full, so MarkAvailable passes over it.
    return std::all_of(slots.begin(), slots.end(), [](Ptr<AsideSlot> const& slot) { return slot->GetCard(); });
}

Ptr<AsideSlot> AsideSlotsGroup::GetSlot(float x, float y)
{
    // A point outside the group's own area finds nothing, even if a slot reaches beyond it.
    if (!IsOn(x, y))
        return nullptr;
    for (Ptr<AsideSlot> const& slot : slots)
        if (slot->IsOn(x, y))
            return slot;
    return nullptr;
}

Ptr<AsideSlot> AsideSlotsGroup::GetSlot(Kiln::RefCountedPtr<ShipPart> part) const
{
    if (!part)
        return nullptr;
    for (Ptr<AsideSlot> const& slot : slots)
        if (slot->GetCard() == part.Get())
            return slot;
    return nullptr;
}

// Finds the nearest free slot in reach of the point, measured from slot centres. Distances stay
// squared, which spares the root and keeps their order.
Ptr<AsideSlot> AsideSlotsGroup::TrySnapToAsideSlot(float x, float y)
{
    Ptr<AsideSlot> nearest;
    float best = 0.0f;
    for (Ptr<AsideSlot> const& slot : slots) {
        if (slot->GetCard())
            continue;
        CIwFVec2 const centre = slot->GetWorldPosOfCenter2();
        float const dx = centre.x - x, dy = centre.y - y;
        float const distance = dx * dx + dy * dy;
        // Strictly within 1.2 widths, compared as 25 d^2 < 36 w^2 so that a point exactly
        // 1.2 widths away stays out whatever the rounding of 1.2.
        float const width = slot->GetWidth();
        // With a width of 50 the right side is 90000: a point 60 away gives 25 * 3600 = 90000 and
        // is out, one 59 away gives 87025 and is in.
        if (25.0f * distance >= 36.0f * width * width)
            continue;
        // At equal distance the slot added earlier wins.
        if (!nearest || distance < best) {
            nearest = slot;
            best = distance;
        }
    }
    return nearest;
}

// ---- All groups of a ship ------------------------------------------------------------------

AsideSlotsGroups::~AsideSlotsGroups()
{
    groups.clear();
}

Ptr<AsideSlot> AsideSlotsGroups::GetEmptySlot() const
{
    for (Ptr<AsideSlotsGroup> const& group : groups)
        for (Ptr<AsideSlot> const& slot : group->slots)
            if (slot->GetChildren().empty())
                return slot;
    return nullptr;
}

Ptr<AsideSlot> AsideSlotsGroups::GetSlot(Kiln::RefCountedPtr<ShipPart> part) const
{
    for (Ptr<AsideSlotsGroup> const& group : groups)
        if (Ptr<AsideSlot> slot = group->GetSlot(part))
            return slot;
    return nullptr;
}

Ptr<AsideSlot> AsideSlotsGroups::GetSlot(float x, float y)
{
    for (Ptr<AsideSlotsGroup> const& group : groups)
        if (Ptr<AsideSlot> slot = group->GetSlot(x, y))
            return slot;
    return nullptr;
}

// Full groups keep the state they have.
void AsideSlotsGroups::MarkAvailable(int32_t state)
{
    for (Ptr<AsideSlotsGroup> const& group : groups)
        if (!group->IsFull())
            group->SetStateAnim(AsideSlotsGroup::EGraphicsState(state), TEV::Component::ANIM_DURATION);
}

void AsideSlotsGroups::UnmarkAvailable()
{
    for (Ptr<AsideSlotsGroup> const& group : groups)
        group->SetStateAnim(AsideSlotsGroup::Idle, TEV::Component::ANIM_DURATION);
}

// Moves the highlight to the group holding the target slot; a null target clears it. Groups
// already in the right state are left alone, so repeated calls during a drag don't restart their
// animation. A group losing the highlight becomes Available, whatever it was before.
void AsideSlotsGroups::MarkAsTargetForDraggedPart(Kiln::RefCountedPtr<AsideSlot> target)
{
    for (Ptr<AsideSlotsGroup> const& group : groups) {
        bool const holds = target && target->GetParent() == group.Get();
        if (group->graphicsState == AsideSlotsGroup::Target && !holds)
            group->SetStateAnim(AsideSlotsGroup::Available, TEV::Component::ANIM_DURATION);
        if (holds && group->graphicsState != AsideSlotsGroup::Target)
            group->SetStateAnim(AsideSlotsGroup::Target, TEV::Component::ANIM_DURATION);
    }
}

Ptr<AsideSlot> AsideSlotsGroups::TrySnapToAsideSlot(float x, float y)
{
    // The first group with a slot in reach wins, even if a later group has a nearer one.
    for (Ptr<AsideSlotsGroup> const& group : groups)
        if (Ptr<AsideSlot> slot = group->TrySnapToAsideSlot(x, y))
            return slot;
    return nullptr;
}

void AsideSlotsGroups::SetUIFlight()
{
    for (Ptr<AsideSlotsGroup> const& group : groups)
        group->SetVisible(false);
}

}  // namespace KQ
