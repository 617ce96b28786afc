/*
 * Carries a tile through a gesture in the turn-based building scene, from tap or pick-up to a drop
 * or a return. Each gesture looks up a fresh TurnContext and changes nothing when a piece of it is
 * missing. PickUp stores the tile's origin in the scene; PreviewDrop reads it to show costs during
 * the drag, and FallBack reads it to send a refused tile back. Tile changes mostly run between
 * BeginAnimation and turnCommit, and the two have to stay paired on refusal paths as well. The
 * `moved` flag links onDrag to onDragEnd, so that the release tests the point that the drag
 * previewed.
 */
#include "KQShipPartEventsHandlerTurn.h"

#include "KQAsideSlots.h"
#include "KQBuildPointsBelt.h"
#include "KQBuildPointsRules.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipBuildRules.h"
#include "KQShipBuildSceneTurn.h"
#include "KQShipPart.h"
#include "KQShipPartsBelt.h"
#include "KQShipPlan.h"

namespace KQ {

namespace {

// Borrowed pointers, gathered for one call and not kept between gestures. The context tests true
// with all four present, so code behind that test may use them without further null checks.
struct TurnContext {
    ShipBuildSceneTurn* scene = nullptr;
    Player* here = nullptr;
    BuildPointsRules* rules = nullptr;
    BuildPointsBelt* points = nullptr;
    explicit operator bool() const { return scene && here && rules && points; }
};

TurnContext turnContext()
{
    TurnContext c;
    // The cast gives null when there is no current scene or it is of another kind. Rules and
    // points then stay null too, and the whole context tests false.
    c.scene = dynamic_cast<ShipBuildSceneTurn*>(ShipBuildSceneBase::GetCurrent());
    GameSession* session = GetZUDezeSession();
    c.here = session ? session->GetKQThisPlayer().Get() : nullptr;
    c.rules = c.scene ? c.scene->GetBuildPointsRules() : nullptr;
    c.points = c.scene ? c.scene->GetBuildPointsBelt() : nullptr;
    return c;
}

bool turnTileOwnedHere(ShipPart const& part, Player const* here)
{
    // A tile without an owner may be turned by anyone; a tile of another player may not.
    return !part.GetOwner() || part.GetOwner() == here;
}

bool running(const ShipBuildSceneBase& scene)
{
    return scene.GetBuildingStatus() == ShipBuildSceneBase::StatusRunning;
}

// The points cover a reveal; the alert shows when they do not.
bool mayReveal(TurnContext const& c)
{
    // Having exactly the cost is enough: with a cost of 2, 2 points pass and 1 point raises the
    // alert. This is a check that deducts nothing; paying is a separate step.
    bool const ok = c.points->GetAvailablePoints() >= c.rules->revealCost;
    if (!ok)
        c.points->NotEnoughtPointsAlert(true);
    return ok;
}

void turnCommit(ShipPart& part)
{
    // Closes what BeginAnimation opened. Every change made between the two plays with this one
    // duration and easing.
    part.CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0));
}

// Turning a tile that lies on a ship cell the ship will not give up shows no targets.
void turnTile(TurnContext const& c, ShipPart& part, bool clockwise)
{
    part.sendEvents = false;
    part.BeginAnimation();
    part.RotatePart(clockwise);
    turnCommit(part);
    Ship* ship = c.here->ship.Get();
    if (ship && part.state == ShipPart::OnShip) {
        // The cell may be null, so it is tested before the ship is asked whether it would release
        // the tile.
        Ptr<ShipSlot> const slot = ship->GetSlot(Ptr<ShipPart>(&part));
        if (slot && !ship->CanRemovePart(slot))
            ship->ResetValidSlotIndices(true);
    }
}

}  // namespace

bool ShipPartEventsHandlerTurn::onTap(ShipPart* part, float x, float y, Kiln::MouseButton button)
{
    (void)x, (void)y;
    TurnContext const c = turnContext();
    // A tap counts only while no drag is under way; during a drag the tile is turned through
    // onDragTapRotate instead.
    if (!part || !c || c.scene->IsTurnEnded() || !running(*c.scene) || c.scene->IsDragging() ||
        !turnTileOwnedHere(*part, c.here))
        return false;
    // Holds a reference for the rest of the call, so the tile outlives the moves below even if
    // they release the others.
    Ptr<ShipPart> const hold(part);
    if (part->state != ShipPart::OnHeap) {
        // Button 0 turns clockwise, any other button the opposite way.
        turnTile(c, *part, int(button) == 0);
        return true;
    }
    // A pile tile is not turned by a tap but revealed, so the points are checked before anything
    // about the tile changes.
    if (!mayReveal(c))
        return false;
    part->sendEvents = false;
    // The reveal is paid now; the flip's event tells the other devices.
    c.rules->RevealPart();
    part->BeginAnimation();
    part->FlipPart(Ptr<Player>(c.here));
    part->setPartRotation(part->rotation);
    c.scene->newBelt->AddShipPart(part, 0.0f, false, false, true);
    turnCommit(*part);
    return true;
}

bool ShipPartEventsHandlerTurn::onDragTapRotate(ShipPart* part, Kiln::DragTapRotateGestureEvent::Rotation rotation,
                                                float x1, float y1, float x2, float y2)
{
    (void)x1, (void)y1, (void)x2, (void)y2;
    // Mirrors onTap for a tile in the hand: it requires the drag that onTap forbids. Here the
    // rotation value 1 means clockwise.
    TurnContext const c = turnContext();
    if (!part || !c || !running(*c.scene) || !c.scene->IsDragging() || !turnTileOwnedHere(*part, c.here))
        return false;
    Ptr<ShipPart> const hold(part);
    turnTile(c, *part, int(rotation) == 1);
    return true;
}

bool ShipPartEventsHandlerTurn::onDragStart(ShipPart* part, int touch, float x, float y)
{
    (void)touch;
    TurnContext const c = turnContext();
    if (!part || !c || c.scene->IsTurnEnded())
        return false;
    // Cleared before the remaining checks, so a drag starting here counts as unmoved until onDrag
    // runs.
    moved = false;
    // Belt tiles are not movable: their belt hands them over.
    if (c.scene->IsDragging() || c.here->state != Player::Building || !running(*c.scene) || part->movable == 0)
        return false;
    // Only a tile from the pile needs its reveal covered; tiles from elsewhere start without a
    // points check.
    if (part->state == ShipPart::OnHeap && !mayReveal(c))
        return false;
    Ship* ship = c.here->ship.Get();
    if (ship) {
        ship->ResetValidSlotIndices(true);
        // A tile on the ship can be lifted only if its cell is found and the ship lets it go. The
        // check comes before PickUp, so a refusal leaves the tile lying as it was.
        if (part->state == ShipPart::OnShip) {
            Ptr<ShipSlot> const slot = ship->GetSlot(Ptr<ShipPart>(part));
            if (!slot || !ship->CanRemovePart(slot))
                return false;
        }
    }
    part->sendEvents = false;
    return PickPart(part, x, y);
}

bool ShipPartEventsHandlerTurn::PickPart(ShipPart* part, float x, float y)
{
    // Omits onDragStart's tests of the player's state, `movable` and the points, which is what
    // lets a belt tile be picked up through here. Callers that depend on those tests must make
    // them first.
    TurnContext const c = turnContext();
    if (!part || !c || c.scene->IsTurnEnded())
        return false;
    part->sendEvents = false;
    return PickUp(*part, x, y, true);
}

bool ShipPartEventsHandlerTurn::PickUp(ShipPart& tile, float x, float y, bool onTurn)
{
    TurnContext const c = turnContext();
    if (!c)
        return false;
    ShipPart* const part = &tile;
    ShipBuildSceneTurn* scene = c.scene;
    Ptr<ShipPart> const hold(part);
    // The origin has to be stored before the tile is picked, because picking may change its state.
    // PreviewDrop and FallBack decide by these values until the drag ends.
    scene->RecordDrag(part, x, y);
    scene->dragOriginState = part->state;
    scene->dragOriginRotation = part->rotation;
    part->movable = 1;
    part->BeginAnimation();
    // On a refused pick the animation already opened is still committed and the recorded drag is
    // closed, so no half-started drag remains.
    if (!part->PickPart(Ptr<Player>(c.here))) {
        turnCommit(*part);
        scene->EndDrag(nullptr);
        return false;
    }
    // The marks left by an earlier tile are taken off before the valid cells for this one are
    // filled in.
    if (Ship* ship = c.here->ship.Get()) {
        ship->UnMarkAllTargetableSlots();
        ship->FillValidSlotIndicesForPart(hold, true);
    }
    // Reached only after a successful pick, so a refused one does not run the pick-up rules.
    if (onTurn)
        c.rules->HandlePickPartRules(part);
    scene->StartDrag(part, x, y);
    Ship const* ship = scene->thisShip.Get();
    // The width test keeps the division below from dividing by zero. A tile 250 wide with a
    // dragged size of 200 gets the scale 0.8 on both axes and keeps its own size; SetSize changes
    // the size itself.
    if (ship && ship->plan && ship->plan->tileDraggedSize > 0 && part->GetWidth() > 0.0f) {
        float const size = float(ship->plan->tileDraggedSize);
        // The player on turn holds the tile scaled; a waiting one at the dragged size.
        if (onTurn)
            part->SetScaleXY(size / part->GetWidth(), size / part->GetWidth());
        else
            part->SetSize(size, size);
    }
    turnCommit(*part);
    return true;
}

bool ShipPartEventsHandlerTurn::IsDraggedHere(ShipPart* part, bool& answer)
{
    TurnContext const c = turnContext();
    answer = false;
    // These failures leave `answer` false, so the handler reports the move as not handled.
    if (!part || !c || (c.here->state != Player::Building && c.here->state != Player::BuildingStopped) ||
        !running(*c.scene) || !part->CheckDraggingValid())
        return false;
    // From here on the building is running and the tile's drag is valid. If another tile is the
    // one being dragged, the result is false but `answer` is true, and onDrag swallows the move
    // without acting on it.
    answer = true;
    return c.scene->IsDragging() && c.scene->GetDraggedComponent() == part;
}

bool ShipPartEventsHandlerTurn::onDrag(ShipPart* part, int touch, float x, float y, float dx, float dy)
{
    (void)touch, (void)dx, (void)dy;
    bool answer = false;
    if (!IsDraggedHere(part, answer))
        return answer;
    TurnContext const c = turnContext();
    moved = true;
    part->sendEvents = false;
    c.scene->Drag(x, y);
    bool animating = false;
    // A face-down tile is flipped by a drag move, not by the pick-up. A tile released without any
    // move is still face down, and FallBack flips it on its way to a belt.
    if (!part->faceUp) {
        part->BeginAnimation();
        animating = true;
        part->FlipPart(Ptr<Player>(c.here));
    }
    // The probe is the tile's centre plus the attach offset, the same point onDragEnd uses after a
    // move. Change both together, or the preview and the drop will look at different places.
    CIwFVec2 const centre = part->GetWorldPosOfCenter2();
    CIwFVec2 const attach = part->GetDraggingCorelationAttachOffset();
    PreviewDrop(*part, CIwFVec2(centre.x + attach.x, centre.y + attach.y), true, animating);
    // The flip above or the automatic turn in PreviewDrop may have opened the animation; this one
    // commit closes it for both.
    if (animating)
        turnCommit(*part);
    return true;
}

void ShipPartEventsHandlerTurn::PreviewDrop(ShipPart& tile, CIwFVec2 probe, bool autoTurn, bool& animating)
{
    TurnContext const c = turnContext();
    if (!c)
        return;
    ShipPart* const part = &tile;
    int32_t const origin = c.scene->dragOriginState;
    Ship* const ship = c.scene->thisShip.Get();
    auto* owner = dynamic_cast<Player*>(part->GetOwner());
    // Cells are marked on the ship of the tile's owner; without an owner or an owner's ship, the
    // scene's own ship stands in.
    Ship* const target = owner && owner->ship ? owner->ship.Get() : ship;
    Ptr<AsideSlot> const aside = ship ? ship->TrySnapToAsideSlot(probe.x, probe.y) : nullptr;
    // The belt shows what a drop here would cost or give back.
    if (aside) {
        // Moves from an aside slot or from the ship are previewed here without asking whether the
        // points suffice; that question is put only for other origins.
        if (origin == ShipPart::OnAsideSlot) {
            c.points->NotEnoughtPointsAlert(false);
            c.rules->DragAboveAsideFromAside();
        } else if (origin == ShipPart::OnShip) {
            c.points->NotEnoughtPointsAlert(false);
            c.rules->DragAboveAsideFromShip(part->refundable);
        } else if (c.rules->IsPossibleToDropOnAside(origin, false)) {
            c.points->NotEnoughtPointsAlert(false);
            c.rules->DragAboveAside();
        } else {
            c.points->NotEnoughtPointsAlert(true);
        }
    } else if (ship && ship->IsOn(probe.x, probe.y)) {
        if (c.rules->IsPossibleToDropOnShip(origin, false, part->refundable)) {
            c.points->NotEnoughtPointsAlert(false);
            // The cell stays null for a face-down tile, so such a tile is neither turned to fit
            // nor given a target cell.
            Ptr<ShipSlot> const slot = target && part->faceUp ? target->TrySnapToSlot(part, probe.x, probe.y) : nullptr;
            if (slot && autoTurn) {
                // validatePart may leave the tile turned while it looks for a fit. If nothing
                // fits, the saved rotation is put back; if something does, the new rotation stays.
                int32_t const before = part->rotation;
                if (!animating) {
                    part->BeginAnimation();
                    animating = true;
                }
                if (!ShipBuildRuleHelper::validatePart(*target, unsigned(slot->index), part, false))
                    part->setPartRotation(before);
            }
            // With the automatic turn, an animation opened for the cell is left for the caller to
            // commit. Without it, the branch below opens and commits its own and leaves
            // `animating` untouched.
            if (target && autoTurn) {
                target->SetDraggedPartTargetSlot(slot);
            } else if (target) {
                part->BeginAnimation();
                target->SetDraggedPartTargetSlot(slot);
                turnCommit(*part);
            }
        } else {
            c.points->NotEnoughtPointsAlert(true);
        }
        // Runs whether or not the points cover the drop, so the rules hear of the hover in both
        // cases.
        if (origin == ShipPart::OnShip)
            c.rules->DragAboveShipFromShip();
        else if (origin == ShipPart::OnAsideSlot)
            c.rules->DragAboveShipFromAside(part->refundable);
        else
            c.rules->DragAboveShip();
    } else {
        c.points->NotEnoughtPointsAlert(false);
        if (origin == ShipPart::OnAsideSlot)
            c.rules->DragFromAside();
        else if (origin == ShipPart::OnShip)
            c.rules->DragFromShip();
        else
            c.rules->Drag();
    }
    // The snap result is passed on even when it is null, so a probe that has left the aside slots
    // sets no slot as the target.
    if (target && c.rules->IsPossibleToDropOnAside(origin, false))
        target->SetDraggedPartTargetAsideSlot(target->TrySnapToAsideSlot(probe.x, probe.y));
}

void ShipPartEventsHandlerTurn::FallBack(ShipPart* part, float releaseY)
{
    TurnContext const c = turnContext();
    if (!c)
        return;
    ShipBuildSceneTurn* scene = c.scene;
    Ptr<Player> const who(c.here);
    c.points->AbortUsing();
    auto toBelt = [&](const char* name, float x, bool scroll, bool atPick) {
        part->BeginAnimation();
        // A face-up tile sends no flip: only a tile from the pile may still need one.
        if (!part->faceUp)
            part->FlipPart(who);
        // A missing belt means the tile is not added anywhere, but its flip is still committed
        // below.
        if (ShipPartsBelt* belt = scene->GetPartsBelt(Kiln::String(name)))
            belt->AddShipPart(part, x, scroll, atPick, true);
        turnCommit(*part);
    };
    switch (scene->dragOriginState) {
    case ShipPart::OnHeap:
        // A pile tile does not return to the pile: it ends face up on the kNew belt.
        toBelt(ShipPartsBelt::kNew, 0.0f, true, false);
        break;
    case ShipPart::OnShip: {
        part->BeginAnimation();
        // Turns made during the drag are undone here, so the tile fits its old cell again. The
        // aside case below keeps the rotation the tile has now.
        part->setPartRotation(scene->dragOriginRotation);
        Ptr<ShipSlot> origin(dynamic_cast<ShipSlot*>(scene->GetDragOrigin()));
        if (origin)
            part->DropPartOnShipSlot(scene->dragOriginRotation, origin, who);
        turnCommit(*part);
        break;
    }
    case ShipPart::OnAsideSlot: {
        part->BeginAnimation();
        Ptr<AsideSlot> origin(dynamic_cast<AsideSlot*>(scene->GetDragOrigin()));
        if (origin)
            part->DropPartOnAsideSlot(origin, who);
        turnCommit(*part);
        break;
    }
    case ShipPart::OnBelt1:
        toBelt(ShipPartsBelt::kOrdinal, 0.0f, false, false);
        break;
    case ShipPart::OnBelt2: {
        ShipPartsBelt const* belt = scene->GetPartsBelt(Kiln::String(ShipPartsBelt::kNew));
        // A vertical belt receives the release height as the tile's place, so a release at y 340
        // passes 340; otherwise the place is 0.
        toBelt(ShipPartsBelt::kNew, belt && belt->IsVertical() ? releaseY : 0.0f, false, false);
        break;
    }
    case ShipPart::OnBelt3:
        toBelt(ShipPartsBelt::kPlayers, 0.0f, false, true);
        break;
    default:
        break;
    }
    // Must come last, because the cases above still read the origin from the scene.
    scene->EndDrag(nullptr);
}

bool ShipPartEventsHandlerTurn::onDragEnd(ShipPart* part, int touch, float x, float y)
{
    (void)touch, (void)x;
    TurnContext const c = turnContext();
    // A release that does not belong to the current drag is reported as handled, and nothing
    // changes.
    if (!part || !c || !part->CheckDraggingValid() || !c.scene->IsDragging() || c.scene->GetDraggedComponent() != part)
        return true;
    Ptr<ShipPart> const hold(part);
    Ptr<Player> const who(c.here);
    part->sendEvents = false;
    c.points->NotEnoughtPointsAlert(false);
    CIwFVec2 drop = part->GetWorldPosOfCenter2();
    // An unmoved tile is judged by its bare centre.
    if (moved) {
        CIwFVec2 const attach = part->GetDraggingCorelationAttachOffset();
        drop.x += attach.x;
        drop.y += attach.y;
    }
    part->RemoveAnimation("width");
    part->RemoveAnimation("height");
    int32_t const origin = c.scene->dragOriginState;
    Ship* const ship = c.scene->thisShip.Get();
    bool accepted = false;
    if (part->faceUp && ship) {
        // A ship cell takes precedence over an aside slot. If a cell is found but the drop on it
        // is refused, the aside slots are not tried and the tile falls back.
        if (Ptr<ShipSlot> const slot = ship->TrySnapToSlot(part, drop.x, drop.y)) {
            c.scene->SayWhyNotWhereAimed(*part, drop, slot.Get());
            part->clearAnimations();
            part->BeginAnimation();
            // The rules are asked first, so the tile is not dropped when they refuse. The
            // animation is committed either way.
            accepted = c.rules->IsPossibleToDropOnShip(origin, true, part->refundable) &&
                       part->DropPartOnShipSlot(part->rotation, slot, who);
            turnCommit(*part);
        } else if (Ptr<AsideSlot> const aside = ship->TrySnapToAsideSlot(drop.x, drop.y);
                   aside && c.rules->IsPossibleToDropOnAside(origin, true)) {
            part->clearAnimations();
            part->BeginAnimation();
            accepted = part->DropPartOnAsideSlot(aside, who);
            turnCommit(*part);
        }
    }
    if (accepted) {
        c.scene->EndDrag(nullptr);
    } else {
        // Gives a reason only when the point hit neither a cell nor an aside slot. It runs before
        // FallBack, while the tile still lies where it was released.
        if (part->faceUp && ship && !ship->TrySnapToSlot(part, drop.x, drop.y) &&
            !ship->TrySnapToAsideSlot(drop.x, drop.y))
            c.scene->SayWhyRefused(*part, drop);
        FallBack(part, y);
    }
    if (ship) {
        ship->SetDraggedPartTargetSlot(nullptr);
        ship->SetDraggedPartTargetAsideSlot(nullptr);
    }
    return true;
}

}  // namespace KQ
