/*
 * Lets this device's player turn, drag and drop tiles while building runs. onDragStart picks the
 * tile and records its origin in the scene; onDrag moves it, turns it face up over the ship and
 * previews a target; onDragEnd tries a ship cell, an aside slot or the pile, and leaves a refused
 * drop to FallBack. A drop that leaves the tile locked sets dropPending, which blocks new drags
 * until StopWaitingForDrop is called, at the latest by the timeout in OnUpdate.
 */
#include "KQShipPartEventsHandlerReal.h"

#include "KQAsideSlots.h"
#include "KQGameSession.h"
#include "KQHeap.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipBuildRules.h"
#include "KQShipBuildSceneBase.h"
#include "KQShipPart.h"
#include "KQShipPlan.h"

#include "IwDebug.h"

namespace KQ {

namespace {

Player* handlerThisPlayer()
{
    GameSession* session = GetZUDezeSession();
    return session ? session->GetKQThisPlayer().Get() : nullptr;
}

// A tile with an owner may be touched only by that owner.
bool ownedHere(ShipPart const& part, Player const* here)
{
    return !part.GetOwner() || part.GetOwner() == here;
}

void commit(ShipPart& part)
{
    part.CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0));
}

}  // namespace

// Shared by taps and rotations made during a drag. The scene's drag state must equal
// whileDragging, so a tap is refused in mid-drag and a drag rotation is refused without a drag.
// True means the gesture was taken, even if RotatePart itself declined.
bool ShipPartEventsHandlerReal::Turn(ShipPart* part, bool clockwise, bool whileDragging)
{
    ShipBuildSceneBase* scene = ShipBuildSceneBase::GetCurrent();
    if (!part || !scene || scene->GetBuildingStatus() != ShipBuildSceneBase::StatusRunning ||
        scene->IsDragging() != whileDragging)
        return false;
    Player* const here = handlerThisPlayer();
    if (!here || !ownedHere(*part, here))
        return false;
    part->BeginAnimation();
    part->RotatePart(clockwise);
    commit(*part);
    return true;
}

bool ShipPartEventsHandlerReal::onTap(ShipPart* part, float x, float y, Kiln::MouseButton button)
{
    (void)x, (void)y;
    return Turn(part, int(button) == 0, false);
}

bool ShipPartEventsHandlerReal::onDragTapRotate(ShipPart* part, Kiln::DragTapRotateGestureEvent::Rotation rotation,
                                                float x1, float y1, float x2, float y2)
{
    (void)x1, (void)y1, (void)x2, (void)y2;
    return Turn(part, int(rotation) == 1, true);
}

bool ShipPartEventsHandlerReal::onDragStart(ShipPart* part, int touch, float x, float y)
{
    (void)touch;
    // While an earlier drop awaits its answer, no tile at all can be dragged, not just the locked
    // one.
    if (dropPending || !part)
        return false;
    speedCalculator.OnDragStart(x, y);
    ShipBuildSceneBase* scene = ShipBuildSceneBase::GetCurrent();
    Player* const here = handlerThisPlayer();
    if (!scene || scene->IsDragging() || !here || !ownedHere(*part, here) || here->state != Player::Building ||
        scene->GetBuildingStatus() != ShipBuildSceneBase::StatusRunning)
        return false;
    Ptr<ShipPart> const hold(part);
    // Stays false if the tile is released without a drag movement; onDragEnd then uses the plain
    // centre as the drop point.
    moved = false;
    // The origin must be saved before PickPart, which changes the tile's state; FallBack needs the
    // old values to put it back.
    scene->RecordDrag(part, x, y);
    scene->dragOriginState = part->state;
    scene->dragOriginRotation = part->rotation;
    part->BeginAnimation();
    // A refused pick must still close the animation and clear the drag just recorded.
    if (!part->PickPart(Ptr<Player>(here))) {
        commit(*part);
        scene->EndDrag(nullptr);
        return false;
    }
    if (Ship* ship = scene->thisShip.Get()) {
        // Old marks go first, then the valid cells are worked out for the tile now in hand.
        ship->UnMarkAllTargetableSlots();
        ship->FillValidSlotIndicesForPart(hold, true);
        if (ship->plan && ship->plan->tileDraggedSize > 0) {
            float const size = float(ship->plan->tileDraggedSize);
            part->SetScaleBySize(size, size);
        }
    }
    scene->StartDrag(part, x, y);
    commit(*part);
    return true;
}

bool ShipPartEventsHandlerReal::onDrag(ShipPart* part, int touch, float x, float y, float dx, float dy)
{
    (void)touch, (void)dx, (void)dy;
    if (!part || !part->CheckDraggingValid())
        return false;
    ShipBuildSceneBase* scene = ShipBuildSceneBase::GetCurrent();
    Player* const here = handlerThisPlayer();
    if (!scene || !here)
        return false;
    moved = true;
    speedCalculator.OnDrag(x, y);
    scene->Drag(x, y);
    CIwFVec2 const centre = part->GetWorldPosOfCenter2();
    CIwFVec2 const attach = part->GetDraggingCorelationAttachOffset();
    // The tile is aimed with a shifted centre: centre (100, 200) and offset (0, -30) probe the
    // point (100, 170).
    CIwFVec2 const probe(centre.x + attach.x, centre.y + attach.y);
    bool animating = false;
    Ship* const ship = scene->thisShip.Get();
    if (ship && ship->IsOn(probe.x, probe.y)) {
        ship->FixLastPart(Ptr<ShipPart>(part));
        // Only a face-up tile is snapped to a target below, so a face-down one is flipped as soon
        // as the probe reaches the ship.
        if (!part->faceUp) {
            part->BeginAnimation();
            animating = true;
            part->FlipPart(Ptr<Player>(here));
        }
    }
    // Read after the flip, so a tile just turned up can snap within the same call.
    auto* owner = dynamic_cast<Player*>(part->GetOwner());
    if (part->faceUp && owner && owner->ship) {
        Ship& target = *owner->ship;
        Ptr<ShipSlot> slot = target.TrySnapToSlot(part, probe.x, probe.y);
        if (slot) {
            int32_t const before = part->rotation;
            // The flip may already have opened the animation; it is begun once per call and
            // committed once at the end.
            if (!animating) {
                part->BeginAnimation();
                animating = true;
            }
            // The check may leave the tile turned, so a refusal restores the earlier rotation. The
            // cell stays the shown target either way.
            if (!ShipBuildRuleHelper::validatePart(target, unsigned(slot->index), part, false))
                part->setPartRotation(before);
        }
        // A ship cell wins over an aside slot: at most one of the two targets is set, and both are
        // cleared when nothing is near.
        target.SetDraggedPartTargetSlot(slot);
        target.SetDraggedPartTargetAsideSlot(slot ? nullptr : target.TrySnapToAsideSlot(probe.x, probe.y));
    }
    if (animating)
        commit(*part);
    return true;
}

// Returns a tile whose drop was refused, to the pile or to where the drag began, and ends the
// drag. The local flag made records that an animation was opened, so that the commit matches it.
void ShipPartEventsHandlerReal::FallBack(ShipPart* part, CIwFVec2 drop)
{
    ShipBuildSceneBase* scene = ShipBuildSceneBase::GetCurrent();
    Player* const here = handlerThisPlayer();
    if (!scene || !here)
        return;
    Heap* const heap = scene->heap.Get();
    Ptr<Player> const who(here);
    bool made = false, accepted = false;
    // The tile glides from where it was let go to where it goes back.
    auto begin = [&] {
        made = true;
        part->BeginAnimation();
    };
    auto onHeap = [&] {
        begin();
        accepted = heap && part->DropPartOnHeap(heap->GetModelPos2(drop), who);
    };
    // A refundable tile let go at a y smaller than the pile's goes to the pile whatever its
    // origin: with the pile at y 600, a release at 450 does. Others go by the origin state.
    if (heap && drop.y < heap->GetY() && part->refundable) {
        onHeap();
    } else {
        switch (scene->dragOriginState) {
        case ShipPart::OnHeap:
        case ShipPart::DroppedOnHeapPending:
            onHeap();
            break;
        case ShipPart::OnShip: {
            begin();
            // The tile may have been turned during the drag, so it gets back the rotation it had
            // in this cell.
            part->setPartRotation(scene->dragOriginRotation);
            // An origin that is not a ship cell casts to null, which counts as refused and leads
            // to the pile below.
            Ptr<ShipSlot> origin(dynamic_cast<ShipSlot*>(scene->GetDragOrigin()));
            accepted = origin && part->DropPartOnShipSlot(scene->dragOriginRotation, origin, who);
            break;
        }
        case ShipPart::OnAsideSlot: {
            begin();
            Ptr<AsideSlot> origin(dynamic_cast<AsideSlot*>(scene->GetDragOrigin()));
            accepted = origin && part->DropPartOnAsideSlot(origin, who);
            break;
        }
        default:
            break;
        }
    }
    // A way back that is shut (its cell or slot taken meanwhile) must not leave the tile
    // stuck in the hand: the pile always takes it.
    if (made && !accepted && part->refundable && heap) {
        S3E_TRACE("GAME", "Tile %d could not go back to where it was dragged from: put on the pile",
                  int(part->GetComponentID()));
        // A point with y smaller than the pile's is replaced by the pile's centre; any other point
        // is kept.
        CIwFVec2 const centre = heap->GetWorldPosOfCenter2();
        part->DropPartOnHeap(heap->GetModelPos2(drop.y < heap->GetY() ? centre : drop), who);
    } else if (made && !accepted) {
        S3E_TRACE("GAME", "Tile %d could not go back to where it was dragged from", int(part->GetComponentID()));
    }
    if (made)
        commit(*part);
    // Comes last because the origin is read from the scene above.
    scene->EndDrag(nullptr);
}

// Answers true even when there is no valid drag to finish.
bool ShipPartEventsHandlerReal::onDragEnd(ShipPart* part, int touch, float x, float y)
{
    (void)touch, (void)x, (void)y;
    if (!part || !part->CheckDraggingValid())
        return true;
    ShipBuildSceneBase* scene = ShipBuildSceneBase::GetCurrent();
    Player* const here = handlerThisPlayer();
    if (!scene || !here || !scene->IsDragging() || scene->GetDraggedComponent() != part)
        return true;
    Ptr<ShipPart> const hold(part);
    Ptr<Player> const who(here);
    CIwFVec2 drop = part->GetWorldPosOfCenter2();
    // A flick carries the tile on: centre (300, 400), speed (40, -20) and offset (0, -10) give the
    // drop point (340, 370).
    if (moved) {
        CIwFVec2 const speed = speedCalculator.GetSpeed();
        CIwFVec2 const attach = part->GetDraggingCorelationAttachOffset();
        drop.x += speed.x + attach.x;
        drop.y += speed.y + attach.y;
    }
    // Size and scale changes still running are stopped before the drop starts its own animation.
    for (char const* name : {"width", "height", "scalex", "scaley"})
        part->RemoveAnimation(name);
    Ship* const ship = scene->thisShip.Get();
    Heap* const heap = scene->heap.Get();
    // The pile takes precedence over ship cells: a point on it skips the cell search. A face-down
    // tile gets neither cell nor aside slot, so only the pile can take it directly.
    bool const onHeap = heap && heap->IsOn(drop.x, drop.y);
    Ptr<ShipSlot> slot = part->faceUp && ship && !onHeap ? ship->TrySnapToSlot(part, drop.x, drop.y) : nullptr;
    Ptr<AsideSlot> aside = part->faceUp && ship && !slot ? ship->TrySnapToAsideSlot(drop.x, drop.y) : nullptr;
    // A slot that is hidden, or whose parent is, does not count as a target.
    if (aside && !(aside->IsVisible() && aside->GetParent() && aside->GetParent()->IsVisible()))
        aside = nullptr;
    if (slot)
        scene->SayWhyNotWhereAimed(*part, drop, slot.Get());
    bool accepted = false;
    if (slot)
        accepted = part->DropPartOnShipSlot(part->rotation, slot, who);
    else if (aside)
        accepted = part->DropPartOnAsideSlot(aside, who);
    if (accepted) {
        scene->EndDrag(nullptr);
        // The request was accepted but the tile is still locked, so the wait starts with its clock
        // at zero.
        if (part->dropLocked) {
            dropPending = true;
            dropPendingMs = 0.0f;
        }
    } else if (!slot && !aside && onHeap) {
        part->BeginAnimation();
        accepted = part->DropPartOnHeap(heap->GetModelPos2(drop), who);
        // Committed even after a refusal, because FallBack opens an animation of its own.
        part->CommitAnimation(0.4f, Kiln::AnimEaseType(17));
        if (accepted)
            scene->EndDrag(nullptr);
    }
    if (!accepted && !onHeap && !slot && !aside)
        scene->SayWhyRefused(*part, drop);
    // Also reached when a cell or slot was found but refused the tile; FallBack then ends the
    // drag.
    if (!accepted)
        FallBack(part, drop);
    if (ship) {
        ship->SetDraggedPartTargetSlot(nullptr);
        ship->SetDraggedPartTargetAsideSlot(nullptr);
    }
    return true;
}

void ShipPartEventsHandlerReal::OnUpdate(float dtMs)
{
    // Runs on every update, also when no drop is awaited.
    speedCalculator.OnUpdate(dtMs);
    if (!dropPending)
        return;
    dropPendingMs += dtMs;
    // Without this limit an answer that never comes would block dragging for good.
    if (dropPendingMs >= DROP_PENDING_TIMEOUT_MS) {
        S3E_TRACE("GAME", "No answer to the last tile drop after %d ms: drags are taken again", int(dropPendingMs));
        StopWaitingForDrop();
    }
}

// Harmless when nothing is awaited. The clock is reset with the flag, so the next wait gets its
// full time.
void ShipPartEventsHandlerReal::StopWaitingForDrop()
{
    dropPending = false;
    dropPendingMs = 0.0f;
}

}  // namespace KQ
