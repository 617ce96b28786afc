// The ship while a player builds: where the tile in hand may go, the looks of the cells
// under it, snapping a dragged tile, the cells no tile can use and taking a tile back.
#include "KQShip.h"

#include "KQBuildPointsRules.h"
#include "KQGame.h"
#include "KQShipBuildRules.h"
#include "KQShipBuildSceneBase.h"
#include "KQShipPartKinds.h"
#include "KQShipTokenManager.h"
#include "KQTokenSlot.h"

#include <algorithm>
#include <cfloat>

namespace KQ {

namespace {

// An empty cell that a tile might still take.
bool isOpen(ShipSlot const* cell)
{
    // Cells marked as available, with or without points, or as drag target still count as open.
    return cell && !cell->GetPart() && cell->graphicsState != ShipSlot::Forbidden &&
           cell->graphicsState != ShipSlot::Hidden;
}

}  // namespace

void Ship::SetDraggedPartTargetAsideSlot(Kiln::RefCountedPtr<AsideSlot> slot)
{
    if (asideSlotsGroups && !asideSlotsGroups->groups.empty())
        asideSlotsGroups->MarkAsTargetForDraggedPart(slot);
}

void Ship::FillValidSlotIndicesForPart(Kiln::RefCountedPtr<ShipPart> part, bool highlight)
{
    if (!part || !part->faceUp)
        return;
    // Turn-based building colours by what the player's points cover.
    bool affordable = true;
    bool asideAffordable = true;
    ShipBuildSceneBase const* scene = ShipBuildSceneBase::GetCurrent();
    BuildPointsRules const* rules = scene ? scene->GetBuildPointsRules() : nullptr;
    if (rules && IsTurnBasedMission()) {
        // Points change only the looks; validSlotIndices holds every cell the build rules allow,
        // affordable or not.
        affordable = rules->IsPossibleToDropOnShip(part->stateBeforePick, false, part->refundable);
        asideAffordable = rules->IsPossibleToDropOnAside(part->stateBeforePick, false);
    }
    validSlotIndices.clear();
    ShipBuildRuleHelper::validatePart(*this, part.Get(), validSlotIndices);
    if (highlight)
        for (unsigned int i = 0; i < slots.size(); ++i)
            if (slots[i] && validSlotIndices.count(i))
                slots[i]->SetGraphicsState(affordable ? ShipSlot::Available : ShipSlot::AvailableNoPoints);
    // Mode 1 marks the aside slots as affordable, 2 as not. This happens without `highlight` too.
    if (asideSlotsGroups)
        asideSlotsGroups->MarkAvailable(asideAffordable ? 1 : 2);
}

void Ship::ResetValidSlotIndices(bool restoreLooks)
{
    validSlotIndices.clear();
    if (!restoreLooks)
        return;
    // Only open cells go back to normal, so forbidden and hidden ones keep their marks.
    for (unsigned int i = 0; i < slots.size(); ++i)
        if (isOpen(slots[i].Get()))
            slots[i]->SetGraphicsState(ShipSlot::Normal);
    if (asideSlotsGroups)
        asideSlotsGroups->UnmarkAvailable();
}

Ptr<ShipSlot> Ship::TrySnapToSlot(ShipPart* part, float x, float y)
{
    // The set must have been filled for this tile by FillValidSlotIndicesForPart; an empty one
    // means there is nothing to snap to.
    if (!part || validSlotIndices.empty())
        return nullptr;
    Ptr<ShipSlot> best;
    float bestDistance = FLT_MAX;
    for (uint32_t index : validSlotIndices) {
        Ptr<ShipSlot> const cell = GetSlot(int(index));
        if (!cell)
            continue;
        CIwFVec2 const centre = cell->GetWorldPosOfCenter2();
        float const dx = x - centre.x, dy = y - centre.y;
        float const d2 = dx * dx + dy * dy;
        // A cell 100 wide attracts within 120, so the reaches of neighbouring cells overlap and
        // the nearest centre wins. Distances are compared as squares, which needs no root.
        float const reach = 1.2f * cell->GetWidth();
        // The rule check stands last, so it runs only for a cell that would become the best. Its
        // final argument keeps the tile's present rotation.
        if (d2 < reach * reach && d2 < bestDistance && ShipBuildRuleHelper::validatePart(*this, index, part, true)) {
            best = cell;
            bestDistance = d2;
        }
    }
    return best;
}

Ptr<ShipSlot> Ship::TrySnapToSlot(ShipPart* part, ShipSlot* slot, bool keepRotation)
{
    // Refills the set for this tile without colouring the cells, so a caller loses what an earlier
    // fill left there.
    FillValidSlotIndicesForPart(Ptr<ShipPart>(part), false);
    // Comparing the pointers rejects a slot of another ship that happens to have the same index.
    if (!part || !slot || !validSlotIndices.count(uint32_t(slot->index)) || GetSlot(slot->index).Get() != slot)
        return nullptr;
    return ShipBuildRuleHelper::validatePart(*this, uint32_t(slot->index), part, keepRotation) ? Ptr<ShipSlot>(slot)
                                                                                               : nullptr;
}

void Ship::SetDraggedPartTargetSlot(Kiln::RefCountedPtr<ShipSlot> slot)
{
    // The old target is reset only if it still has the target look, so a mark set in the meantime
    // stays. A null slot just clears the target.
    if (draggedPartTarget && draggedPartTarget != slot && draggedPartTarget->graphicsState == ShipSlot::DragTarget)
        draggedPartTarget->SetGraphicsState(ShipSlot::Available);
    if (slot && slot->graphicsState != ShipSlot::DragTarget)
        slot->SetGraphicsState(ShipSlot::DragTarget);
    draggedPartTarget = slot;
}

void Ship::MarkForbiddenNeighbourSlots(ShipSlot* slot)
{
    if (!slot)
        return;
    // A new tile with nothing set on it stands in for any tile; a neighbour the standard rule
    // refuses it is closed. This only adds marks, and ClearForbiddenMarks takes them away.
    Ptr<ShipPart> const probe = new ShipPart;
    StandardRule rule;
    for (int d = 0; d < 4; ++d) {
        Ptr<ShipSlot> const next = GetNeighbouringSlot(Ptr<ShipSlot>(slot), d);
        if (!isOpen(next.Get()))
            continue;
        if (!rule.validate(*this, uint32_t(next->index), probe.Get()))
            next->SetGraphicsState(ShipSlot::Forbidden);
    }
}

void Ship::MarkNonreachableSlots()
{
    // Gathers each connected region of open cells with an explicit stack and closes it if no
    // adjoining tile turns a connector towards it. Indexing by cell->index relies on each slot's
    // index being its place in `slots`. On a ship without tiles every open cell ends up forbidden.
    std::vector<bool> visited(slots.size(), false);
    for (unsigned int start = 0; start < slots.size(); ++start) {
        if (visited[start] || !isOpen(slots[start].Get()))
            continue;
        std::vector<ShipSlot*> stack{slots[start].Get()}, region;
        bool reachable = false;
        while (!stack.empty()) {
            ShipSlot* cell = stack.back();
            stack.pop_back();
            // A cell can be pushed by several neighbours before its turn comes, so it is tested
            // again here.
            if (visited[uint32_t(cell->index)])
                continue;
            visited[uint32_t(cell->index)] = true;
            region.push_back(cell);
            for (int d = 0; d < 4; ++d) {
                Ptr<ShipSlot> const next = GetNeighbouringSlot(Ptr<ShipSlot>(cell), d);
                if (!next)
                    continue;
                if (Ptr<ShipPart> const held = next->GetPart()) {
                    // The side that faces back is the opposite one: for a tile in direction 1 it
                    // is (1 + 2) % 4 = 3. The search goes on after a hit, since the whole region
                    // has to be visited; a remainder would otherwise be judged as a region of its
                    // own.
                    reachable |= held->getConnectorInDirPartRotated((d + 2) % 4) != 0;
                    continue;
                }
                if (!visited[uint32_t(next->index)] && isOpen(next.Get()))
                    stack.push_back(next.Get());
            }
        }
        if (!reachable)
            for (ShipSlot* cell : region)
                cell->SetGraphicsState(ShipSlot::Forbidden);
    }
}

void Ship::MarkAllNonTargetableSlots(ShipPart* part)
{
    // The neighbours come first, because cells they close act as walls in the search for reachable
    // regions.
    if (ShipSlot* cell = part ? GetSlot(Ptr<ShipPart>(part)).Get() : nullptr)
        MarkForbiddenNeighbourSlots(cell);
    MarkNonreachableSlots();
}

void Ship::ClearForbiddenMarks()
{
    for (unsigned int i = 0; i < slots.size(); ++i)
        if (slots[i] && slots[i]->graphicsState == ShipSlot::Forbidden) {
            slots[i]->background->clearAnimations();
            slots[i]->SetGraphicsState(ShipSlot::Normal);
        }
}

void Ship::UnMarkAllTargetableSlots()
{
    // Marking never lifts a mark, so after a change all of them are cleared and worked out anew,
    // neighbours before regions.
    ClearForbiddenMarks();
    MarkForbiddenNeighbourSlotsForWholeShip();
    MarkNonreachableSlots();
}

void Ship::MarkForbiddenNeighbourSlotsForWholeShip()
{
    for (unsigned int i = 0; i < slots.size(); ++i)
        if (slots[i] && slots[i]->GetPart())
            MarkForbiddenNeighbourSlots(slots[i].Get());
}

bool Ship::IsAbleToBuild() const
{
    for (unsigned int i = 0; i < slots.size(); ++i) {
        ShipSlot const* cell = slots[i].Get();
        if (!cell)
            continue;
        if (cell->graphicsState == ShipSlot::DragTarget)
            return true;
        // Stricter than IsAbleToBuildEndTurn: cells the player lacks points for do not count here,
        // but they do there.
        if ((cell->graphicsState == ShipSlot::Normal || cell->graphicsState == ShipSlot::Available) && !cell->GetPart())
            return true;
    }
    return false;
}

bool Ship::IsAbleToBuildEndTurn() const
{
    for (unsigned int i = 0; i < slots.size(); ++i)
        if (isOpen(slots[i].Get()))
            return true;
    return false;
}

bool Ship::IsSlotTargetable(ShipSlot* slot) const
{
    return isOpen(slot);
}

bool Ship::CanRemovePart(Ptr<ShipSlot> slot)
{
    // The to-be-removed set is scratch space here, emptied on entry and before every return.
    ClearToBeRemoved();
    bool pieceQueued = false;
    for (int d = 0; d < 4; ++d) {
        AddToBeRemoved(slot);
        Ptr<ShipSlot> const next = GetNeighbouringConnectedSlot(slot, d);
        if (!next || IsToBeRemoved(next))
            continue;
        // The first connected neighbour outside the set is queued. Finding another one that is
        // still outside means the tile holds two pieces together, so it must stay. A tile with one
        // connected neighbour or none can always go.
        if (pieceQueued) {
            ClearToBeRemoved();
            return false;
        }
        QueueToBeRemoved(next.Get());
        pieceQueued = true;
    }
    ClearToBeRemoved();
    return true;
}

// ---- Broken-off tiles ----------------------------------------------------------------------

Ptr<TEV::Card> ShipSlot::ClearGhostPart()
{
    // Dropped even if there is no ghost, so a later revert cannot switch on tiles from an earlier
    // break.
    artifactedBeforeBreak.clear();
    if (!ghost || !GetCard())
        return nullptr;
    ghost = false;
    return RemoveCard();
}

void ShipSlot::RevertGhostPart()
{
    // Taken out of the member before the ghost test, so the list is used up even when nothing is
    // reverted.
    std::vector<Ptr<ShipPart>> const switchedOn = std::move(artifactedBeforeBreak);
    artifactedBeforeBreak.clear();
    if (!ghost)
        return;
    ghost = false;
    for (Ptr<ShipPart> const& tile : switchedOn)
        tile->SetArtifacted(true);
    if (Ptr<ShipPart> const part = GetPart()) {
        if (ShipPartRadioactive* radioactive = ShipPartRadioactive::Of(part.Get()))
            radioactive->RadiateNeighbours();
        part->SetModelColour(CIwColour{255, 255, 255, 255});
        // The displayed colour is set along with the model's, so the tile shows its normal colour
        // at once.
        part->animatedValues.colour = part->modelValues.colour;
    }
}

void Ship::ClearGhostParts()
{
    for (unsigned int i = 0; i < slots.size(); ++i) {
        ShipSlot* cell = slots[i].Get();
        if (cell) {
            // Every cell loses its break marks, not only those with a ghost.
            cell->fragileBroken = false;
            cell->artifactedBeforeBreak.clear();
        }
        if (!cell || !cell->ghost || !cell->GetCard())
            continue;
        cell->ghost = false;
        Ptr<TEV::Card> const card = cell->RemoveCard();
        if (!card || !card->Is(ShipPart::CLASS_NAME))
            continue;
        // The removed tile is held here while its token slots are looked up and taken away, so
        // none stay behind for a tile that has left the ship.
        Ptr<ShipPart> const part(static_cast<ShipPart*>(card.Get()));
        for (Ptr<TokenSlot> const& tokenSlot : GetTokenManager()->GetSlotsByPart(part, ShipTokenManager::AnySlot))
            GetTokenManager()->RemoveSlot(tokenSlot);
    }
}

}  // namespace KQ
