/*
 * Handles tile gestures while a turn-based build scene is current, keeping the tile's sendEvents
 * off for the length of a call. A drag begins in PickPart, since onDragStart refuses; onDrag then
 * moves the tile and refreshes the drop preview, and onDragEnd returns it to the belt named by the
 * scene's dragOriginState, wherever it was let go. The handler keeps nothing between calls: the
 * dragged tile, its origin and the ship are read from the scene.
 */
#include "KQShipPartEHWaitForTurn.h"

#include "KQBuildPointsBelt.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipBuildSceneTurn.h"
#include "KQShipPart.h"
#include "KQShipPartEventsHandlerTurn.h"
#include "KQShipPartsBelt.h"

namespace KQ {

namespace {

// Plain pointers fetched afresh for a call and not to be stored; tests true only when both are
// set.
struct WaitContext {
    ShipBuildSceneTurn* scene = nullptr;
    Player* here = nullptr;
    explicit operator bool() const { return scene && here; }
};

WaitContext waitContext()
{
    WaitContext c;
    // The cast gives null for a scene of another kind, so the whole context then tests false.
    c.scene = dynamic_cast<ShipBuildSceneTurn*>(ShipBuildSceneBase::GetCurrent());
    GameSession* session = GetZUDezeSession();
    c.here = session ? session->GetKQThisPlayer().Get() : nullptr;
    return c;
}

bool waitRunning(const ShipBuildSceneBase& scene)
{
    return scene.GetBuildingStatus() == ShipBuildSceneBase::StatusRunning;
}

bool onABelt(const ShipPart& part)
{
    return part.state == ShipPart::OnBelt1 || part.state == ShipPart::OnBelt2 || part.state == ShipPart::OnBelt3;
}

void waitCommit(ShipPart& part)
{
    // Closes what BeginAnimation opened on the same tile, so the two calls must come in pairs.
    part.CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0));
}

// A tile's own events stay off while the waiting player handles it.
class EventsOff {
public:
    // Do not nest two guards on one tile: the destructor sets the flag to true instead of
    // restoring its earlier value.
    explicit EventsOff(ShipPart& tile) : part(&tile) { part->sendEvents = false; }
    ~EventsOff() { part->sendEvents = true; }
    EventsOff(const EventsOff&) = delete;
    EventsOff& operator=(const EventsOff&) = delete;

private:
    // The counted pointer keeps the tile alive until the destructor has written the flag.
    Ptr<ShipPart> part;
};

void turnOnce(ShipPart& part, bool clockwise)
{
    part.BeginAnimation();
    // The answer is ignored: a refused turn simply leaves the animation with nothing to show.
    part.RotatePart(clockwise);
    waitCommit(part);
}

}  // namespace

bool ShipPartEHWaitForTurn::onTap(ShipPart* part, float x, float y, Kiln::MouseButton button)
{
    (void)x, (void)y;
    WaitContext const c = waitContext();
    if (!part || !c || !waitRunning(*c.scene) || c.scene->IsDragging())
        return false;
    EventsOff const off(*part);
    // A tile elsewhere is not turned, yet the tap still counts as taken. Button 0 turns clockwise,
    // other buttons the opposite way.
    if (onABelt(*part))
        turnOnce(*part, int(button) == 0);
    return true;
}

bool ShipPartEHWaitForTurn::onDragStart(ShipPart* part, int touch, float x, float y)
{
    (void)part, (void)touch, (void)x, (void)y;
    return false;
}

bool ShipPartEHWaitForTurn::PickPart(ShipPart* part, float x, float y)
{
    if (!part || !waitContext())
        return false;
    EventsOff const off(*part);
    return ShipPartEventsHandlerTurn::PickUp(*part, x, y, false);
}

bool ShipPartEHWaitForTurn::onDrag(ShipPart* part, int touch, float x, float y, float dx, float dy)
{
    (void)touch, (void)dx, (void)dy;
    bool answer = false;
    // On false the gesture ends here with the answer the helper left, or false if it set none.
    if (!ShipPartEventsHandlerTurn::IsDraggedHere(part, answer))
        return answer;
    WaitContext const c = waitContext();
    EventsOff const off(*part);
    c.scene->Drag(x, y);
    if (!part->faceUp) {
        part->BeginAnimation();
        part->FlipPart(Ptr<Player>(c.here));
        waitCommit(*part);
    }
    bool animating = false;
    // Works from the tile's centre, not the finger, so the scene must have moved the tile first.
    // The animation is committed only if the preview reports having begun one.
    ShipPartEventsHandlerTurn::PreviewDrop(*part, part->GetWorldPosOfCenter2(), false, animating);
    if (animating)
        waitCommit(*part);
    return true;
}

bool ShipPartEHWaitForTurn::onDragEnd(ShipPart* part, int touch, float x, float y)
{
    (void)touch, (void)x, (void)y;
    WaitContext const c = waitContext();
    if (!part || !c || !part->CheckDraggingValid() || !c.scene->IsDragging() || c.scene->GetDraggedComponent() != part)
        return true;
    Ptr<ShipPart> const hold(part);
    EventsOff const off(*part);
    ShipBuildSceneTurn* scene = c.scene;
    if (BuildPointsBelt* points = scene->GetBuildPointsBelt()) {
        points->NotEnoughtPointsAlert(false);
        points->AbortUsing();
    }
    part->RemoveAnimation("width");
    part->RemoveAnimation("height");
    // Back to the belt it came from; the players belt keeps its slots.
    const char* belt = nullptr;
    // Reverses the belt-to-state mapping: a tile that came from OnBelt2 (4) goes back to kNew.
    // Another origin leaves the name null, and the drag then ends without a belt being asked.
    switch (scene->dragOriginState) {
    case ShipPart::OnBelt1:
        belt = ShipPartsBelt::kOrdinal;
        break;
    case ShipPart::OnBelt2:
        belt = ShipPartsBelt::kNew;
        break;
    case ShipPart::OnBelt3:
        belt = ShipPartsBelt::kPlayers;
        break;
    default:
        break;
    }
    if (ShipPartsBelt* target = belt ? scene->GetPartsBelt(Kiln::String(belt)) : nullptr) {
        part->BeginAnimation();
        // A tile released before any drag movement may still lie face down; the belt receives it
        // face up.
        if (!part->faceUp)
            part->FlipPart(Ptr<Player>(c.here));
        target->AddShipPart(part, 0.0f, false, scene->dragOriginState == ShipPart::OnBelt3, false);
        waitCommit(*part);
    }
    // Runs whether or not a belt was found, so the scene does not stay in a drag.
    scene->EndDrag(nullptr);
    if (Ship* ship = scene->thisShip.Get()) {
        ship->SetDraggedPartTargetSlot(nullptr);
        ship->SetDraggedPartTargetAsideSlot(nullptr);
    }
    return true;
}

bool ShipPartEHWaitForTurn::onDragTapRotate(ShipPart* part, Kiln::DragTapRotateGestureEvent::Rotation rotation,
                                            float x1, float y1, float x2, float y2)
{
    (void)x1, (void)y1, (void)x2, (void)y2;
    WaitContext const c = waitContext();
    if (!part || !c || !waitRunning(*c.scene) || !c.scene->IsDragging())
        return false;
    // A tile without an owner may be turned too; only another owner's tile is refused.
    auto const* owner = part->GetOwner();
    if (owner && owner != c.here)
        return false;
    EventsOff const off(*part);
    Ptr<ShipPart> const hold(part);
    turnOnce(*part, int(rotation) == 1);
    Ship* ship = c.here->ship.Get();
    // Turning moves the connectors to other sides, so for a tile that cannot be removed from its
    // cell the valid cells are worked out again.
    if (ship && part->state == ShipPart::OnShip) {
        Ptr<ShipSlot> const slot = ship->GetSlot(Ptr<ShipPart>(part));
        if (slot && !ship->CanRemovePart(slot))
            ship->ResetValidSlotIndices(true);
    }
    return true;
}

}  // namespace KQ
