// A tile's moves during building. A request by this device's player changes the tile at
// once; its state (6 to 15) and the pending counters record which events are still on the
// way, so that applying them completes the move, repeats nothing, or hands the tile to the
// player who was first.
#include "KQBuildEvents.h"
#include "KQBuildPointsBelt.h"
#include "KQBuildPointsRules.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQHeap.h"
#include "KQShipBuildSceneTurn.h"
#include "KQShipPart.h"
#include "KQShipPartEventsHandler.h"
#include "KQShipPartsBelt.h"
#include "KQSounds.h"
#include "KQTokenSlot.h"
#include "KQTokens.h"

#include "TEV/TEVScene.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include "s3eTimer.h"

namespace KQ {

namespace {

// Null until a session exists, so the helpers built on this one test for that before use.
GameSession* moveSession()
{
    return GetZUDezeSession();
}

bool runningMission()
{
    Game const* game = GetZUDeze();
    return game && game->missionHandler;
}

// True without a game or a mission and when the mission's gameType is 0. The drop methods then
// call FixLastPart as part of the drop itself; in other game types the tile just becomes the
// ship's lastPart.
bool weldsAtOnce()
{
    Game const* game = GetZUDeze();
    return !game || !game->missionHandler || game->missionHandler->description.gameType == 0;
}

// True while the session is loading, when stored moves are applied again. No request of this
// device stands behind them, so the pending counters must be left alone then.
bool replaying()
{
    GameSession const* session = moveSession();
    return session && session->IsLoading();
}

Player* moveThisPlayer()
{
    GameSession const* session = moveSession();
    return session ? dynamic_cast<Player*>(session->GetThisPlayer().Get()) : nullptr;
}

// A null player never matches, even when this device has no player of its own and both pointers
// would be null.
bool isThisPlayer(Player const* p)
{
    return p && p == moveThisPlayer();
}

// Sets the model colour and the animated colour alike, so neither keeps a tint from the time
// before the drop.
void whiten(TEV::Component& c)
{
    c.SetModelColour(CIwColour{255, 255, 255, 255});
    c.animatedValues.colour = CIwColour{255, 255, 255, 255};
}

// Callers may pass a freshly created event: the by-value pointer holds it and releases it when
// there is no game or player to send for. The component ID tells the receiver which tile moved.
void sendMove(ShipPart& part, Ptr<EventBultTimeSync> event, Player* p)
{
    Game* game = GetZUDeze();
    if (!game || !p)
        return;
    event->SetComponentID(part.GetComponentID());
    event->playerId = Kiln::PlayerID(p->GetID().value);
    game->SendEvent(Ptr<Kiln::BaseEvent>(event.Get()), p->GetID());
}

// Null when there is no current scene or when it is of another kind, so callers test the result
// even in a turn-based mission.
ShipBuildSceneTurn* turnScene()
{
    return dynamic_cast<ShipBuildSceneTurn*>(ShipBuildSceneBase::GetCurrent());
}

// The build points of the current turn-based scene, or null.
BuildPointsRules* pointsRules()
{
    ShipBuildSceneBase const* scene = ShipBuildSceneBase::GetCurrent();
    return scene ? scene->GetBuildPointsRules() : nullptr;
}

// Does nothing in a scene without a points belt.
void abortPointsPreview()
{
    ShipBuildSceneBase const* scene = ShipBuildSceneBase::GetCurrent();
    if (BuildPointsBelt* belt = scene ? scene->GetBuildPointsBelt() : nullptr)
        belt->AbortUsing();
}

// The tile gesture handler takes drags again.
void stopWaitingForDrop()
{
    ShipBuildSceneBase const* scene = ShipBuildSceneBase::GetCurrent();
    if (ShipPartEventsHandler* handler = scene ? scene->GetPartEventsHandler() : nullptr)
        handler->StopWaitingForDrop();
}

// This device's player drags the tile, held in the hand, right now.
bool draggedHere(ShipPart const& part, Player const* p)
{
    ShipBuildSceneBase const* scene = ShipBuildSceneBase::GetCurrent();
    return scene && part.state == ShipPart::InHand && isThisPlayer(p) && scene->IsDragging() &&
           scene->GetDraggedComponent() == &part;
}

// This device's player hears one sound of a move, every other player's move the other.
void playMoveSound(Player const* p, const char* mine, const char* theirs)
{
    Sounds::PlayIfAny(isThisPlayer(p) ? mine : theirs);
}

void wrongPlace()
{
    if (Sounds* sounds = Sounds::GetIfAny())
        sounds->BuildWrongPlace();
}

// The aside slot belongs to the player's ship.
bool ownsAsideSlot(Player const* p, AsideSlot const* slot)
{
    if (!p || !p->ship || !p->ship->asideSlotsGroups || !slot)
        return false;
    // Compares pointers, not positions, so an equally placed slot on another player's ship is not
    // accepted.
    for (Ptr<AsideSlotsGroup> const& group : p->ship->asideSlotsGroups->groups)
        for (Ptr<AsideSlot> const& s : group->slots)
            if (s.Get() == slot)
                return true;
    return false;
}

// The cell is one of the player's ship.
bool ownsCell(Player const* p, ShipSlot const* cell)
{
    // The index is looked up in the player's own ship and must lead back to the same object. Cell
    // 12 of another ship has a valid index too, but the lookup finds a different cell and the test
    // fails.
    return p && p->ship && cell && p->ship->GetSlot(cell->index).Get() == cell;
}

}  // namespace

void ShipPart::SetBuildingAcceptEvents()
{
    // Accepters compare the gesture classes' own names by address.
    SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
    SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME, false);
    SetAcceptingEvent(Kiln::DragTapRotateGestureEvent::CLASS_NAME, false);
}

// Tokens lying on the tile are shown only while its face is up, so they must follow the facing the
// card animation shows. Empty slots are skipped.
void ShipPart::SetAnimFacing(Facing value)
{
    TEV::Card::SetAnimFacing(value);
    for (Ptr<TokenSlot> const& slot : buildTokenSlots)
        if (slot && slot->token)
            slot->token->SetVisible(value == FaceUp);
}

void ShipPart::SetRevealingPlayerVisualState(bool on)
{
    if (!revealed || !revealingPlayer)
        return;
    // The lowest byte is red and the highest alpha: 0xFF0080FF gives red 255, green 128, blue 0,
    // alpha 255.
    uint32_t const word = revealingPlayer->GetColorIw();
    GetVisualStateParams().SetGlowColor(
        CIwColour{uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)});
    SetVisualState(VS_GLOWING, !on);
}

// True only while this very tile is being dragged and belongs to this device's player. A tile
// without an owner, such as one put back on the heap, ends the drag as well.
bool ShipPart::CheckDraggingValid()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    auto* scene = game ? dynamic_cast<TEV::Scene*>(game->getCurrentScene().Get()) : nullptr;
    if (!scene || !scene->IsDragging() || scene->GetDraggedComponent() != this)
        return false;
    if (GetOwner() && GetOwner() == moveThisPlayer())
        return true;
    // Another player took the tile while it was being dragged here.
    scene->EndDrag(nullptr);
    return false;
}

void ShipPart::OnPartAdded(ShipPartsBelt* belt)
{
    Player* const here = moveThisPlayer();
    if (here && here->ship)
        here->ship->ResetValidSlotIndices(true);
    // A tile put back from the ship or an aside slot gives its points back.
    if (BuildPointsRules* rules = pointsRules()) {
        // stateBeforePick tells where the tile was taken from. A tile that came from the heap or a
        // belt matches neither case and changes no points.
        if (stateBeforePick == OnAsideSlot)
            rules->DropPartOnBeltFromAside();
        else if (stateBeforePick == OnShip)
            rules->DropPartOnBeltFromShip();
    }
    SetRevealingPlayerVisualState(true);
    if (!belt)
        return;
    Kiln::String const& name = belt->GetName();
    State placed;
    if (name == ShipPartsBelt::kOrdinal)
        placed = OnBelt1;
    else if (name == ShipPartsBelt::kNew)
        placed = OnBelt2;
    else if (name == ShipPartsBelt::kPlayers)
        placed = OnBelt3;
    else
        return;
    // beltState keeps the belt even after later picks change state. A belt with an unknown name
    // leaves both as they were.
    setState(placed);
    beltState = placed;
}

void ShipPart::PickFromBelt(ShipPartsBelt* belt, CIwFVec2 point)
{
    (void)belt;
    Player* const here = moveThisPlayer();
    if (!here || !here->ship)
        return;
    Ptr<ShipPart> const hold(this);
    Ptr<Ship> const ship = here->ship;
    // Old marks go first, then the cells ruled out by the last placed tile are marked, and only
    // then are the cells that fit this tile filled in. PutToPlayerHand uses the same order.
    ship->ResetValidSlotIndices(true);
    ship->MarkAllNonTargetableSlots(ship->lastPart.Get());
    ship->FillValidSlotIndicesForPart(hold, true);
    ShipBuildSceneBase const* scene = ShipBuildSceneBase::GetCurrent();
    if (ShipPartEventsHandler* handler = scene ? scene->GetPartEventsHandler() : nullptr)
        handler->PickPart(this, point.x, point.y);
}

void ShipPart::updateSide()
{
    SetFacing(faceUp ? FaceUp : FaceDown);
}

void ShipPart::SetRevealedUnconfirmed(bool v)
{
    // A tile that is already face up has no reveal left to wait for, so the flag can't be set on
    // it.
    revealedUnconfirmed = faceUp ? false : v;
}

// Turns a face-down tile face up.
static void showFace(ShipPart& part)
{
    if (part.faceUp)
        return;
    part.faceUp = true;
    part.revealedUnconfirmed = false;
    part.SetFacing(TEV::Card::FaceUp);
}

namespace {

// A tile in a player's hand, on the way to their ship or aside slot, or lying there, is
// theirs: another player's pick of it is refused before it is sent, since the live game and
// a replay could not apply it alike.
bool heldByAnother(ShipPart const& part, Player const* picker)
{
    // In these states the tile lies where everyone may take it, so the owner is not looked at. In
    // the other states a tile without an owner may still be picked.
    switch (part.state) {
    case ShipPart::OnHeap:
    case ShipPart::OnBelt1:
    case ShipPart::OnBelt2:
    case ShipPart::OnBelt3:
    case ShipPart::DroppedOnHeapPending:
        return false;
    default: {
        auto const* holder = dynamic_cast<Player const*>(part.GetOwner());
        return holder && holder != picker;
    }
    }
}

}  // namespace

// The request side of a pick: it moves the tile at once and then sends the event, which comes back
// through DoPickPart. A pick from the ship or an aside slot goes straight to InHand, since the
// tile is the player's already; one from the heap or a belt stays InHandUnconfirmed until its
// event is applied.
bool ShipPart::PickPart(Kiln::RefCountedPtr<Player> player)
{
    if (!player || heldByAnother(*this, player.Get()))
        return false;
    // Must be stored before PutToPlayerHand changes state: the points rules later use it to tell
    // what a drop costs or gives back.
    stateBeforePick = state;
    switch (state) {
    case OnShip:
        if (fixed)
            return false;
        // The tile leaves its cell before the hand marks the valid cells; otherwise its own old
        // cell would still count as taken and lastPart would still name this tile.
        PickFromShip(player);
        PutToPlayerHand(player.Get(), true);
        break;
    case OnAsideSlot:
        PickFromSideSlot(player);
        PutToPlayerHand(player.Get(), true);
        break;
    case DroppedOnHeapPending:
        PutToPlayerHand(player.Get(), false);
        // Must follow PutToPlayerHand, which has just set InHandUnconfirmed. The new state
        // remembers that an earlier heap drop of this tile is still on its way.
        setState(InHandHeapDropPending);
        break;
    default:
        PutToPlayerHand(player.Get(), false);
        break;
    }
    if (sendEvents) {
        // Each pick sent by this device's player adds one and DoLocalPickPart takes one off when
        // the event is applied. Picks by other players are not counted, as no request here waits
        // for them.
        if (isThisPlayer(player.Get()))
            ++pendingPicks;
        SendPickPartEvent(player);
    }
    return true;
}

// With marks the pick is settled: the state becomes InHand and the valid cells are shown. Without
// marks it is only requested, and the state is InHandUnconfirmed. Callers that need a finer state
// set it afterwards.
void ShipPart::PutToPlayerHand(Player* player, bool marks)
{
    if (!player)
        return;
    SetLayersToAll(isThisPlayer(player) ? 6 : 5);
    State next = InHandUnconfirmed;
    if (marks) {
        next = InHand;
        // In a turn-based mission another player's move must not touch the cell marks; in other
        // missions each ship gets its own.
        if (player->ship && (!IsTurnBasedMission() || isThisPlayer(player))) {
            player->ship->ResetValidSlotIndices(true);
            player->ship->MarkAllNonTargetableSlots(player->ship->lastPart.Get());
            player->ship->FillValidSlotIndicesForPart(Ptr<ShipPart>(this), true);
        }
        if (isThisPlayer(player) && player->ship && !player->ship->IsAbleToBuild())
            if (ShipBuildSceneBase* scene = ShipBuildSceneBase::GetCurrent())
                scene->CanNotBuildAnyMore();
    }
    setState(next);
    // This player's pick from the heap or a belt sounds at the request, so the later call with
    // marks, which settles it, stays silent.
    if (!isThisPlayer(player))
        Sounds::PlayIfAny("BuildOpponentTakePart");
    else if (!marks)
        Sounds::PlayIfAny("BuildTakePart");
    setPartRotation(rotation);
    player->PutToHand(this);
}

void ShipPart::PickFromShip(Kiln::RefCountedPtr<Player> player)
{
    if (fixed || !player || !player->ship)
        return;
    Ptr<Ship> const ship = player->ship;
    Ptr<ShipSlot> const cell = ship->GetSlot(Ptr<ShipPart>(this));
    if (!cell)
        return;
    // Keeps the tile alive after the cell drops its reference, since the scene is still told about
    // it below.
    Ptr<ShipPart> const hold(this);
    cell->RemoveCard();
    ship->lastPart = nullptr;
    // Until the first tile is fixed, taking a tile off again reopens the ship's first placement.
    if (!ship->firstPartFixed)
        ship->FirstPartRemoved(player.Get());
    if (IsTurnBasedMission())
        if (ShipBuildSceneTurn* scene = turnScene())
            scene->OnPartPickedFromShip(player.Get(), cell.Get(), this);
}

void ShipPart::PickFromSideSlot(Kiln::RefCountedPtr<Player> player)
{
    if (!player || !player->ship)
        return;
    Ptr<Ship> const ship = player->ship;
    Ptr<ShipPart> const hold(this);
    if (Ptr<AsideSlot> const slot = ship->GetAsideSlot(hold))
        slot->RemoveCard();
    // Runs while lastPart still names the previously placed tile; clearing it first would lose
    // that tile.
    if (!IsTurnBasedMission())
        ship->FixLastPart(hold);
    ship->lastPart = nullptr;
}

bool ShipPart::DoPickPart(Kiln::RefCountedPtr<Player> player)
{
    if (!player)
        return false;
    // During a replay even the local player's picks take the nonlocal way, because no request has
    // moved the tile beforehand.
    bool const done = player->local && !replaying() ? DoLocalPickPart(player) : DoNonlocalPickPart(player);
    if (done)
        leftBelt = 1;
    return done;
}

// Settles a pick this device has already shown. Picking, dropping on the heap and picking again
// leaves InHandHeapDropPending with pendingPicks 2. The first pick event lowers it to 1 and
// changes nothing else, the heap drop event gives InHandUnconfirmed, and the second pick event
// lowers it to 0 and gives InHand.
bool ShipPart::DoLocalPickPart(Kiln::RefCountedPtr<Player> player)
{
    if (!replaying() && isThisPlayer(player.Get()) && pendingPicks > 0)
        --pendingPicks;
    switch (state) {
    case OnHeap:
        // Put back on the heap before this pick came back: where the tile is still in the
        // hand, the heap drop puts it back.
        if (pendingHeapDrops == 0 && pendingPicks == 0) {
            pendingHeapDrops = 1;
            SendDropPartOnHeapEvent(player);
        }
        return true;
    case OnShip:
    case DroppedOnShipPending:
    case InHand:
        // Already where this pick puts it; in another player's hand or ship it stays there,
        // as a replay leaves it.
        return GetOwner() == player.Get();
    case InHandUnconfirmed:
        // While a later pick is still on its way the tile waits; only the last one settles it.
        if (pendingPicks == 0) {
            pickPosition = CIwFVec2(GetX(), GetY());
            PutToPlayerHand(player.Get(), true);
        }
        return true;
    // The tile was dropped on the ship before its pick came back. PutToPlayerHand sets InHand, so
    // the pending state must be set after it; DoDropPartOnShipSlot accepts that state when the
    // drop event follows.
    case DroppedOnShipUnconfirmedPick:
        pickPosition = CIwFVec2(GetX(), GetY());
        PutToPlayerHand(player.Get(), true);
        setState(DroppedOnShipPending);
        return true;
    case DroppedAsideUnconfirmedPick:
        pickPosition = CIwFVec2(GetX(), GetY());
        PutToPlayerHand(player.Get(), true);
        setState(DroppedAsidePending);
        return true;
    default:
        return false;
    }
}

// Applies a pick that was not shown here before. If two players pick the same tile and the other's
// event comes first, the tile goes to their hand from InHandUnconfirmed. This player's own event
// then finds it InHand with another owner, and DoLocalPickPart returns false.
bool ShipPart::DoNonlocalPickPart(Kiln::RefCountedPtr<Player> player)
{
    stateBeforePick = state;
    Player* const here = moveThisPlayer();
    switch (state) {
    case OnHeap:
        pickPosition = CIwFVec2(GetX(), GetY());
        break;
    case OnShip:
        if (fixed || GetOwner() != player.Get())
            return false;
        PickFromShip(player);
        break;
    case OnAsideSlot:
        if (GetOwner() != player.Get())
            return false;
        PickFromSideSlot(player);
        break;
    case OnBelt1:
    case OnBelt2:
    case OnBelt3:
        break;
    case DroppedOnHeapPending:
    case InHandHeapDropPending:
    case DroppedOnShipHeapDropPending:
    case DroppedAsideHeapDropPending:
        // With no pick of this device outstanding, the tile is not up for grabs in these states
        // and the event is refused.
        if (pendingPicks < 1)
            return false;
        [[fallthrough]];
    case InHandUnconfirmed:
    case DroppedOnShipUnconfirmedPick:
    case DroppedAsideUnconfirmedPick:
        // This device's player held the tile without an applied pick: the other was first.
        if (here && here->ship)
            here->ship->ResetValidSlotIndices(true);
        // The unconfirmed drop made this tile the ship's lastPart; left there, it would steer the
        // marks for the next tile although the tile is gone.
        if (here && here->ship && here->ship->lastPart.Get() == this)
            here->ship->lastPart = nullptr;
        if (state == DroppedOnShipUnconfirmedPick || state == DroppedOnShipHeapDropPending)
            droppedOnShip = {};
        if (state == DroppedAsideUnconfirmedPick || state == DroppedAsideHeapDropPending)
            droppedOnAsideSlot = {};
        // The drop that set the lock will not be completed, so the lock and the gesture handler's
        // wait are both released here.
        dropLocked = false;
        stopWaitingForDrop();
        break;
    default:
        return false;
    }
    PutToPlayerHand(player.Get(), true);
    return true;
}

// In a turn-based mission the tile turns only when the event is applied. Otherwise it turns at
// once, and nothing is sent if it was face up already.
bool ShipPart::FlipPart(Kiln::RefCountedPtr<Player> player)
{
    if (IsTurnBasedMission()) {
        SendFlipPartEvent(player);
        return true;
    }
    if (!DoFlipPart(player))
        return false;
    SendFlipPartEvent(player);
    return true;
}

void ShipPart::SendFlipPartEvent(Kiln::RefCountedPtr<Player> player)
{
    if (!runningMission())
        return;
    if (IsTurnBasedMission() && (faceUp || revealedUnconfirmed))
        return;
    sendMove(*this, new EventFlipPart, player.Get());
    // After an immediate flip faceUp is true and the flag stays false. In a turn-based mission the
    // tile is still face down, so the flag becomes true and the test above stops a second tap from
    // sending the flip again.
    revealedUnconfirmed = !faceUp;
}

bool ShipPart::DoFlipPart(Kiln::RefCountedPtr<Player> player)
{
    if (!player)
        return false;
    bool const marks = !IsTurnBasedMission() || isThisPlayer(player.Get());
    // Nothing to turn: only the valid cells are refreshed, and false tells FlipPart not to send an
    // event.
    if (faceUp) {
        if (marks && player->ship)
            player->ship->FillValidSlotIndicesForPart(Ptr<ShipPart>(this), true);
        return false;
    }
    playMoveSound(player.Get(), "BuildFlipPart", "BuildOpponentFlipPart");
    revealTime = s3eTimerGetUTC();
    // The player and the revealed flag must be set before SetRevealingPlayerVisualState, which
    // returns early without them.
    revealingPlayer = player.Get();
    revealed = true;
    if (IsTurnBasedMission())
        SetRevealingPlayerVisualState(true);
    showFace(*this);
    if (marks && player->ship && player->GetPartInHand() == this)
        player->ship->FillValidSlotIndicesForPart(Ptr<ShipPart>(this), true);
    PartRevealedInfoPlayers();
    return true;
}

void ShipPart::PartRevealedInfoPlayers()
{
    GameSession const* session = moveSession();
    if (!session)
        return;
    Player const* here = moveThisPlayer();
    int const skip = here ? here->GetID().value : -1;
    for (int i = 0; i < session->GetPlayersCount(); ++i) {
        // Compares the session index with a player ID, so IDs must equal the players' positions.
        // The value -1 matches no index, and then every player is told.
        if (i == skip)
            continue;
        if (auto* p = dynamic_cast<Player*>(session->GetPlayer(i).Get()))
            p->NewPartRevealed(this);
    }
}

// Serves both the request and the applied event. A request has to fit by the ship's rules and in
// the tile's present rotation; an applied drop is held to less, and in a turn-based mission it
// needs only an empty cell and no running drag.
bool ShipPart::DropPartOnShipSlotCheck(int32_t r, Kiln::RefCountedPtr<ShipSlot> slot,
                                       Kiln::RefCountedPtr<Player> player, bool applying)
{
    if (!slot || !player)
        return false;
    if (!IsTurnBasedMission() && GetOwner() != player.Get())
        return false;
    if (slot->GetPart())
        return false;
    bool const mine = isThisPlayer(player.Get());
    // A pick still on its way will put the tile in the hand again, so an own drop event that
    // arrives before it is not applied.
    if (pendingPicks >= 1 && mine && applying)
        return false;
    if (applying) {
        // A drop of the tile this device's player is dragging right now waits for that drag.
        bool const dragging = draggedHere(*this, player.Get());
        if (IsTurnBasedMission() || dragging)
            return !dragging;
    }
    if (alterEgoCopy)
        return true;
    if (!player->ship || !player->ship->TrySnapToSlot(this, slot.Get(), false)) {
        if (!applying && mine)
            wrongPlace();
        return false;
    }
    // An applied drop may differ in rotation, because DoDropPartOnShipSlot turns the tile to r
    // itself.
    if (r == rotation || applying || !mine)
        return true;
    wrongPlace();
    return false;
}

bool ShipPart::DropPartOnShipSlot(int32_t r, Kiln::RefCountedPtr<ShipSlot> slot, Kiln::RefCountedPtr<Player> player)
{
    if (!DropPartOnShipSlotCheck(r, slot, player, false))
        return false;
    bool result = true;
    // With the pick settled, or in a turn-based mission, the drop is carried out now. Otherwise
    // the tile is only shown as dropped: the cell is kept in droppedOnShip but does not hold the
    // tile until the drop event is applied.
    if (state != InHand && !IsTurnBasedMission()) {
        if (state == InHandUnconfirmed || state == InHandHeapDropPending) {
            setPartRotation(r);
            whiten(*this);
            // Stays set until the real drop clears it or another player turns out to have been
            // first.
            dropLocked = true;
            showFace(*this);
            // Keeps whether a heap drop is still on its way, so that the events can be worked off
            // one by one in the order they were sent.
            setState(state == InHandUnconfirmed ? DroppedOnShipUnconfirmedPick : DroppedOnShipHeapDropPending);
            droppedOnShip = slot;
            if (Ptr<Ship> const ship = player->ship) {
                // Called before lastPart changes, so the ship still has the previous tile there.
                // The other drop paths keep this order.
                if (weldsAtOnce())
                    ship->FixLastPart(Ptr<ShipPart>(this));
                ship->lastPart = this;
                if (!ship->firstPartDropped)
                    ship->FirstPartDroped(player.Get());
            }
        }
    } else {
        result = DoDropPartOnShipSlot(r, slot, player);
    }
    if (sendEvents)
        SendDropPartOnShipEvent(slot, player);
    return result;
}

bool ShipPart::DoDropPartOnShipSlot(int32_t r, Kiln::RefCountedPtr<ShipSlot> slot, Kiln::RefCountedPtr<Player> player)
{
    // A drop names a cell of the player's own ship, empty.
    if (!player || !ownsCell(player.Get(), slot.Get()) || slot->GetPart())
        return false;
    Ptr<ShipPart> const hold(this);
    Ptr<Ship> const ship = player->ship;
    if (IsTurnBasedMission()) {
        // A turn-based drop may come directly from an aside slot, which must be emptied before the
        // cell takes the tile.
        if (Ptr<AsideSlot> const aside = ship->GetAsideSlot(hold))
            aside->RemoveCard();
    } else if (state != InHand && state != DroppedOnShipPending) {
        return false;
    }
    SetDrawLayerToAll(slot->GetDrawLayer(-999));
    SetAnimLayerToAll(slot->GetAnimLayer(-999) + 1);
    setPartRotation(r);
    whiten(*this);
    playMoveSound(player.Get(), "BuildDropPartOnShip", "BuildOpponentDropPartOnShip");
    showFace(*this);
    slot->PutPart(hold);
    // Set again after PutPart, so the tile ends up turned by r whatever the cell did to it on
    // taking it.
    setPartRotation(r);
    if (weldsAtOnce())
        ship->FixLastPart(hold);
    ship->lastPart = hold;
    if (!ship->firstPartDropped)
        ship->FirstPartDroped(player.Get());
    dropLocked = false;
    if (!IsTurnBasedMission()) {
        if (isThisPlayer(player.Get()))
            stopWaitingForDrop();
        return true;
    }
    Player const* here = moveThisPlayer();
    // Points are counted for this device's player only. An AI playing live is left out, but its
    // drops do count during a replay.
    if (here == player.Get() && !(here->HasAI() && !replaying())) {
        if (BuildPointsRules* rules = pointsRules()) {
            // Moving a tile from one cell of the ship to another costs nothing, so OnShip matches
            // neither branch. From an aside slot the rules also need to know whether the tile is
            // refundable.
            if (stateBeforePick == OnAsideSlot)
                rules->DropPartOnShipFromAside(refundable);
            else if (stateBeforePick != OnShip)
                rules->DropPartOnShip();
        }
        abortPointsPreview();
    }
    if (ShipBuildSceneTurn* scene = turnScene())
        scene->OnPartDropedOnShip(player.Get(), this);
    return true;
}

bool ShipPart::DropPartOnAsideSlotCheck(Kiln::RefCountedPtr<AsideSlot> slot, Kiln::RefCountedPtr<Player> player,
                                        bool applying)
{
    if (!slot || !player)
        return false;
    if (!IsTurnBasedMission() && GetOwner() != player.Get())
        return false;
    if (slot->GetCard())
        return false;
    // An aside slot takes any tile in any rotation, so there is no fit test; an applied drop still
    // waits for a running drag of this tile.
    return !applying || !draggedHere(*this, player.Get());
}

bool ShipPart::DropPartOnAsideSlot(Kiln::RefCountedPtr<AsideSlot> slot, Kiln::RefCountedPtr<Player> player)
{
    if (!DropPartOnAsideSlotCheck(slot, player, false))
        return false;
    bool result = true;
    if (state != InHand && !IsTurnBasedMission()) {
        if (state == InHandUnconfirmed || state == InHandHeapDropPending) {
            dropLocked = true;
            if (slot->GetCard()) {
                wrongPlace();
                result = false;
            } else {
                // The same pairing as for a drop on the ship, but the rotation is left as it is.
                setState(state == InHandUnconfirmed ? DroppedAsideUnconfirmedPick : DroppedAsideHeapDropPending);
                droppedOnAsideSlot = slot;
                showFace(*this);
                if (Ptr<Ship> const ship = player->ship) {
                    if (weldsAtOnce())
                        ship->FixLastPart(Ptr<ShipPart>(this));
                    ship->lastPart = this;
                }
            }
        }
    } else {
        result = DoDropPartOnAsideSlot(slot, player);
    }
    if (sendEvents)
        SendDropPartAsideEvent(slot, player);
    return result;
}

bool ShipPart::DoDropPartOnAsideSlot(Kiln::RefCountedPtr<AsideSlot> slot, Kiln::RefCountedPtr<Player> player)
{
    if (!player || !ownsAsideSlot(player.Get(), slot.Get()))
        return false;
    // DroppedAsidePending is the state DoLocalPickPart leaves when the pick came back after the
    // tile had been put aside.
    if (!IsTurnBasedMission() && state != InHand && state != DroppedAsidePending)
        return false;
    SetDrawLayerToAll(1);
    SetAnimLayerToAll(slot->GetAnimLayer(-999) + 1);
    if (slot->GetCard()) {
        wrongPlace();
        return false;
    }
    Ptr<ShipPart> const hold(this);
    Ptr<Ship> const ship = player->ship;
    playMoveSound(player.Get(), "BuildDropPartOnAsideSlot", "BuildOpponentDropPartOnAsideSlot");
    showFace(*this);
    slot->PutPart(hold);
    setPartRotation(rotation);
    if (weldsAtOnce())
        ship->FixLastPart(hold);
    ship->lastPart = hold;
    dropLocked = false;
    if (!IsTurnBasedMission()) {
        if (isThisPlayer(player.Get()))
            stopWaitingForDrop();
        return true;
    }
    // Only a drop that took place is paid for.
    if (isThisPlayer(player.Get())) {
        if (BuildPointsRules* rules = pointsRules()) {
            // Putting a tile back on an aside slot it was taken from, or on another one, matches
            // neither branch and is free.
            if (stateBeforePick == OnShip)
                rules->DropPartOnAsideFromShip(refundable);
            else if (stateBeforePick != OnAsideSlot)
                rules->DropPartOnAside();
        }
        abortPointsPreview();
    }
    return true;
}

bool ShipPart::DropPartOnHeap(CIwFVec2 position, Kiln::RefCountedPtr<Player> player)
{
    if (!DoDropPartOnHeap(position, player, true))
        return false;
    // PutToHeap has just set OnHeap; the pending state replaces it until the drop event is
    // applied.
    setState(DroppedOnHeapPending);
    if (sendEvents) {
        if (isThisPlayer(player.Get()))
            ++pendingHeapDrops;
        SendDropPartOnHeapEvent(player);
    }
    return true;
}

// A request moves the tile; an applied event mostly works off a state. After pick, heap drop, pick
// and ship drop, the state is DroppedOnShipHeapDropPending: the heap drop event turns it into
// DroppedOnShipUnconfirmedPick, the pick event into DroppedOnShipPending, and the ship drop event
// then fills the cell.
bool ShipPart::DoDropPartOnHeap(CIwFVec2 position, Kiln::RefCountedPtr<Player> player, bool request)
{
    if (!player)
        return false;
    // The heap drop itself, once the state allows it.
    auto drop = [&]() {
        SetLayersToAll(2);
        // Has to come before PutToHeap, which clears the owner. A tile that is not refundable
        // can't go back to the heap.
        if (GetOwner() != player.Get() || !refundable)
            return false;
        heapDropTime = s3eTimerGetUTC();
        // Taking the tile from its parent may release a reference, and the tile is still used
        // below.
        Ptr<ShipPart> const hold(this);
        PutToHeap(position.x, position.y);
        if (Ptr<Ship> const ship = player->ship) {
            ship->ResetValidSlotIndices(true);
            // Only a tile that was the ship's last one, with the first placement made but not
            // fixed, reopens that placement.
            if (ship->lastPart.Get() == this && ship->firstPartDropped && !ship->firstPartFixed)
                ship->FirstPartRemoved(player.Get());
        }
        return true;
    };
    if (request) {
        if (state != InHandUnconfirmed && state != InHandHeapDropPending && state != InHand)
            return false;
        return drop();
    }
    if (isThisPlayer(player.Get()) && !replaying() && pendingHeapDrops > 0)
        --pendingHeapDrops;
    switch (state) {
    case DroppedOnHeapPending:
        // With two heap drops under way the first event lowers the counter to 1 and the tile keeps
        // waiting; the second brings it to 0 and settles it on the heap.
        if (pendingHeapDrops == 0)
            setState(OnHeap);
        return true;
    // The player has picked the tile up again since this drop, so it stays in the hand and only
    // the pick is left to wait for.
    case InHandHeapDropPending:
        setState(InHandUnconfirmed);
        return true;
    case DroppedOnShipHeapDropPending:
        setState(DroppedOnShipUnconfirmedPick);
        return true;
    case DroppedAsideHeapDropPending:
        setState(DroppedAsideUnconfirmedPick);
        return true;
    // No request has moved the tile here, as with another player's move or a replay, so the drop
    // is carried out now.
    case InHand:
        SetDrawLayerToAll(1);
        return drop();
    default:
        return false;
    }
}

void ShipPart::PutToHeap(float x, float y)
{
    SetScaleXY(1.0f, 1.0f);
    ShipBuildSceneBase const* scene = ShipBuildSceneBase::GetCurrent();
    if (scene && scene->heap) {
        scene->heap->PlacePart(this, x, y);
    } else {
        // Without a heap to place it, the tile is detached from its parent and keeps the bare
        // position.
        if (TEV::Component* parent = GetParent())
            parent->RemoveChild(Ptr<TEV::Component>(this));
        SetPosition(x, y);
    }
    setState(OnHeap);
    // From here on the tile belongs to nobody and any player may pick it.
    SetOwner(nullptr);
}

void ShipPart::SendPickPartEvent(Kiln::RefCountedPtr<Player> player)
{
    sendMove(*this, new EventPickPart, player.Get());
}

void ShipPart::SendDropPartOnHeapEvent(Kiln::RefCountedPtr<Player> player)
{
    Ptr<EventDropPartOnHeap> const event = new EventDropPartOnHeap;
    // The tile's position at the time of sending, which after a drop is where the heap has placed
    // it.
    event->x = GetX();
    event->y = GetY();
    sendMove(*this, event.Get(), player.Get());
}

void ShipPart::SendDropPartOnShipEvent(Kiln::RefCountedPtr<ShipSlot> slot, Kiln::RefCountedPtr<Player> player)
{
    Ptr<EventDropPartOnShip> const event = new EventDropPartOnShip;
    // The cell travels as its component ID, with -1 for none. The rotation is the tile's own,
    // which both drop paths have set to the requested one by now.
    event->slotId = slot ? slot->GetComponentID() : -1;
    event->rotation = rotation;
    sendMove(*this, event.Get(), player.Get());
}

void ShipPart::SendDropPartAsideEvent(Kiln::RefCountedPtr<AsideSlot> slot, Kiln::RefCountedPtr<Player> player)
{
    Ptr<EventDropPartAside> const event = new EventDropPartAside;
    event->SetAsideSlot(slot.Get());
    sendMove(*this, event.Get(), player.Get());
}

}  // namespace KQ
