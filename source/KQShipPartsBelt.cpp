/*
 * Keeps a row of tiles in `list`, far end first, and turns gestures and time into a scroll offset
 * from which the whole row is laid out again. ProcessGesture passes drags to onDragStart, onDrag
 * and onDragEnd, which scroll the row, hand a tile over through PickFromBelt or take one in
 * through AddShipPart. MoveComponentsToProperPositions then limits the scroll, places the tiles
 * and redoes their child order. Size and tile size must be set before a layout, because the
 * margins come from them. Update runs the hover, edge and hold timers on state the gestures leave
 * behind.
 */
#include "KQShipPartsBelt.h"

#include "KQBuildEvents.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShipBuildSceneBase.h"
#include "KQShipPart.h"
#include "KQShipPartType.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnPlayer.h"

#include "s3eTimer.h"

#include <algorithm>
#include <cmath>

namespace KQ {

KILN_DEFINE_CLASS_NAME(ShipPartsBelt, "ShipPartsBelt");

const char* const ShipPartsBelt::kOrdinal = "ordinal";
const char* const ShipPartsBelt::kNew = "new";
const char* const ShipPartsBelt::kPlayers = "players";

namespace {

// Room kept free at each end, beyond half a tile.
constexpr float kEndRoom = 35.0f;
// Milliseconds a tile that may drop here has to hover before the row opens for it.
constexpr float kGapDelayMs = 300.0f;
// Milliseconds between two automatic scroll steps; Update restarts the count after each step.
constexpr float kEdgeDelayMs = 400.0f;
// The hold picks a tile only if the finger stays within kHoldSlack of the press point for longer
// than this; a move beyond that cancels it for the rest of the press.
constexpr int64_t kHoldMs = 100;
constexpr float kHoldSlack = 5.0f;
// Slack for a drag that began on the bare belt; one that began on a tile uses kAlongSlack.
constexpr float kScrollSlack = 10.0f;
constexpr float kAlongSlack = 8.0f;
// The slack across the belt is uneven: pressed at 50, a tile is picked below 40 or above 58.
constexpr float kAcrossBelow = 10.0f;
constexpr float kAcrossAbove = 8.0f;
// Even a drag that already scrolls becomes a pick beyond this distance, but only towards larger
// coordinates.
constexpr float kPullOff = 100.0f;
constexpr float kWheelStep = 60.0f;
constexpr float kFlingSeconds = 0.7f;
constexpr Kiln::AnimEaseType kDefaultEase = Kiln::AnimEaseType(0);
constexpr Kiln::AnimEaseType kFlingEase = Kiln::AnimEaseType(22);

// The index in this table is the rank, so a type put in the middle moves all later ones towards
// the far end.
const char* const kTypeOrder[] = {
    "cabin",
    "cabinVIP",
    "gun",
    "gunDouble",
    "gunBidirect",
    "catapult",
    "alienGun",
    "gun+engine",
    "engine",
    "engineDouble",
    "alienEngine",
    "alienSpecEngine",
    "alienSpecGun",
    "alienSpec",
    "shield",
    "plating-L",
    "plating-U",
    "battery2",
    "battery3",
    "cargo2",
    "cargo3",
    "cargoSpec1",
    "cargoSpec2",
    "cargoSpec1+cargo2",
    "cargo2+battery2",
    "cargoSpec1+battery2",
    "nothing",
    "explosive",
    "booze",
    "ingot",
    "radioactive",
    "boardgame",
    "artifactI",
    "artifactX",
};
// Has to stay above the last index of the table, or unlisted types would mix with listed ones.
constexpr int kUnlistedOrder = 100;

// Null for anything that is not a ShipPart, which GetTypeOrder ranks as unlisted and typeCounts
// files under the null key.
const ShipPartType* typeOf(const TEV::Component* component)
{
    auto const* part = dynamic_cast<const ShipPart*>(component);
    return part ? part->getType(true) : nullptr;
}

}  // namespace

// ---- Type order -----------------------------------------------------------------------------

int BeltPartTypeComparator::GetTypeOrder(const ShipPartType* type)
{
    if (!type)
        return kUnlistedOrder;
    for (int i = 0; i < int(std::size(kTypeOrder)); ++i)
        if (type->name == kTypeOrder[i])
            return i;
    return kUnlistedOrder;
}

// The greater rank comes first because the list runs from the far end. A cabin (0), a gun (2) and
// an unlisted type (100) are listed as unlisted, gun, cabin, so the cabin gets slot 0 at the start
// of the belt.
bool BeltPartTypeComparator::operator()(TEV::Component* a, TEV::Component* b) const
{
    return GetTypeOrder(typeOf(a)) > GetTypeOrder(typeOf(b));
}

// ---- Set-up ---------------------------------------------------------------------------------

ShipPartsBelt::ShipPartsBelt(const Kiln::String& beltName, std::unique_ptr<BeltPartComparator> order,
                             const char* areaImage, EAlign alignment)
    : TEV::Area(areaImage ? TEV::Area::BG_IMAGE : TEV::Area::BG_NONE), comparator(std::move(order)), align(alignment)
{
    if (areaImage)
        SetTexture(areaImage);
    SetName(beltName);
    itemClassName = ShipPart::CLASS_NAME;
    // Centre of slot 0 when nothing is scrolled. A centred belt gets its real value, half its
    // length, only in SetVerticalLayout.
    startOffset = align == AlignCentre ? 0.0f : tileSize + 10.0f;
    SetDrawLayer(0);
    SetAnimLayer(0);
    SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME, false);
}

ShipPartsBelt::ShipPartsBelt(const Kiln::String& beltName) : ShipPartsBelt(beltName, nullptr, nullptr, AlignStart) {}

ShipPartsBelt::~ShipPartsBelt()
{
    // From here on AddShipPart refuses tiles and OnRemoveChild stops before it lays anything out.
    destroying = true;
}

void ShipPartsBelt::SetAcceptEvents()
{
    SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME, false);
    for (Ptr<ShipPart> const& part : GetParts())
        part->SetBuildingAcceptEvents();
}

void ShipPartsBelt::ChangeWidth(float width)
{
    SetSize(width, GetHeight());
    // The furthest centre a tile may have along a horizontal belt: half a tile and the end room
    // short of the edge. Width 1000 with tiles of 150 gives 1000 - 35 - 75 = 890.
    endPosition = width - kEndRoom - tileSize / 2.0f;
}

void ShipPartsBelt::ChangeBeltHeight(float height)
{
    // An unchanged height leaves the tile size and all margins as they are.
    if (height == GetHeight())
        return;
    SetSize(GetWidth(), height);
    // Tiles take three quarters of the thickness: a height of 200 gives tiles of 150, a pitch of
    // 160, a start margin of 110 and, aligned to the start, a start offset of 160.
    tileSize = 0.75f * height;
    endPosition = GetWidth() - kEndRoom - tileSize / 2.0f;
    startMargin = tileSize / 2.0f + kEndRoom;
    if (align == AlignStart)
        startOffset = tileSize + 10.0f;
}

void ShipPartsBelt::SetVerticalLayout(bool on)
{
    vertical = on;
    // Reads the size and tileSize as they stand, so both must be set before this call; Lay keeps
    // that order.
    float const length = beltLength();
    endPosition = length - kEndRoom - tileSize / 2.0f;
    startMargin = tileSize / 2.0f + kEndRoom;
    startOffset = align == AlignCentre ? length / 2.0f : tileSize + 10.0f;
}

void ShipPartsBelt::Lay(bool upright, float along, float across)
{
    vertical = upright;
    SetSize(upright ? across : along, upright ? along : across);
    tileSize = 0.75f * across;
    SetVerticalLayout(upright);
    // Tiles already on it take the new size and line up on the new axis.
    for (Ptr<TEV::Component> const& tile : list)
        if (tile->GetWidth() > 0.0f)
            tile->SetScaleXY(tileSize / tile->GetWidth(), tileSize / tile->GetWidth());
    MoveComponentsToProperPositionsOnSecondAxes(false);
    MoveComponentsToProperPositions(false, nullptr, false, 0.0f);
}

// ---- Contents -------------------------------------------------------------------------------

bool ShipPartsBelt::isItem(const TEV::Component* component) const
{
    // Without an item class nothing counts as an item, and the belt then neither picks nor accepts
    // tiles.
    return component && itemClassName && component->Is(itemClassName);
}

std::vector<Ptr<ShipPart>> ShipPartsBelt::GetParts() const
{
    // Returns a fresh vector of counted pointers, so a caller can move tiles off the belt while
    // looping over it.
    std::vector<Ptr<ShipPart>> out;
    for (Ptr<TEV::Component> const& child : GetChildren())
        if (auto* part = dynamic_cast<ShipPart*>(child.Get()))
            out.emplace_back(part);
    return out;
}

void ShipPartsBelt::Clear()
{
    RemoveAllChildren();
    // The list holds its own references beside the children, so it is emptied as well.
    list.clear();
}

int ShipPartsBelt::GetTypesCnt(ShipPartType* type) const
{
    auto const found = typeCounts.find(type);
    return found == typeCounts.end() ? 0 : found->second;
}

void ShipPartsBelt::SetPartsVisualState(bool on)
{
    for (Ptr<ShipPart> const& part : GetParts())
        part->SetRevealingPlayerVisualState(on);
}

void ShipPartsBelt::OnAddChild(Kiln::RefCountedPtr<TEV::Component> child)
{
    // Counts by type for GetTypesCnt; a tile without a type is counted under null.
    ++typeCounts[typeOf(child.Get())];
}

void ShipPartsBelt::OnRemoveChild(Kiln::RefCountedPtr<TEV::Component> child)
{
    int& count = typeCounts[typeOf(child.Get())];
    // Held at zero, so a removal that was never counted cannot make the count negative.
    count = std::max(0, count - 1);
    list.erase(std::remove(list.begin(), list.end(), child), list.end());
    if (destroying)
        return;
    followList();
    // Keeps positions: the scroll limits and child order are renewed for the shorter row, but the
    // remaining tiles stay where they are until the next full layout.
    MoveComponentsToProperPositions(false, nullptr, true, 0.0f);
    if (auto* item = dynamic_cast<BeltPart*>(child.Get())) {
        // 1 marks a tile that is off the belt and 0 one that lies on it; onDrag and onDragEnd tell
        // the two cases apart by this value.
        item->movable = 1;
        item->OnPartRemoved(this);
    }
}

void ShipPartsBelt::followList()
{
    // Gives the children the order of the list. A following layout changes it again through
    // SimulateZAxis.
    for (size_t i = 0; i < list.size(); ++i)
        MoveChildToIndex(list[i].Get(), int(i));
}

void ShipPartsBelt::ResetSwapIndex()
{
    followList();
}

void ShipPartsBelt::AddShipPart(ShipPart* part, float position, bool scrollToTile, bool atPickIndex, bool sendEvent)
{
    if (destroying || !part || part->GetParent() == this)
        return;
    // Keeps the tile alive while it changes parents.
    Ptr<ShipPart> const hold(part);
    ClearPartsAnimations();
    part->movable = 0;
    part->OnPartAdded(this);
    if (sendEvent && part->sendEvents)
        sendDropPartOnBelt(*part);
    // Scrolls so that the tile's slot lands on startOffset: slot 3 at a pitch of 160 gives 480.
    // The layout at the end still applies its limits.
    if (scrollToTile)
        scrollOffset = float(GetPartIndex(part, position)) * Pitch();
    Ptr<TEV::Component> const item(part);
    if (comparator) {
        list.push_back(item);
        part->ChangeParent(Ptr<TEV::Component>(this), false);
        // Tiles the order ranks equal keep the order in which they came.
        std::stable_sort(list.begin(), list.end(), ProxyComparator{comparator.get()});
    } else {
        // Slots count from the start of the belt, the list from its far end. With 5 tiles, slot 2
        // becomes index 3, which leaves two tiles behind it in the list as slots 0 and 1. The
        // clamp matters for pickIndex, since the row may have become shorter after the pick.
        int const slot = atPickIndex ? pickIndex : GetPartIndex(part, position);
        int const at = int(list.size()) - std::clamp(slot, 0, int(list.size()));
        list.insert(list.begin() + at, item);
        part->ChangeParent(Ptr<TEV::Component>(this), false);
    }
    // Cleared once it is here: leaving another belt on the way set it again.
    part->movable = 0;
    followList();
    // A tile without a width keeps scale 1 instead of dividing by zero.
    float const scale = part->GetWidth() > 0.0f ? tileSize / part->GetWidth() : 1.0f;
    part->SetScaleXY(scale, scale);
    // The pile's tilt stays behind: tiles stand upright on a belt.
    part->SetAngle(0.0f);
    // Resets the tint to white but keeps the tile's own alpha.
    part->SetModelColour(CIwColour{255, 255, 255, part->modelValues.colour.a});
    if (vertical)
        part->SetPosition(GetWidth() / 2.0f, part->GetY());
    else
        part->SetPosition(part->GetX(), GetHeight() / 2.0f);
    // The new tile is passed as the exception, so it is placed without an animation of its own;
    // onDragEnd wraps this whole call in one for it.
    MoveComponentsToProperPositions(true, part, false, 0.0f);
}

void ShipPartsBelt::sendDropPartOnBelt(ShipPart& part) const
{
    Game* game = GetZUDeze();
    GameSession* session = GetZUDezeSession();
    Ptr<Kiln::Player> local = session ? session->GetThisPlayer() : nullptr;
    // Without a running game or a local player the tile still joins the belt, only no event goes
    // out.
    if (!game || !local)
        return;
    Ptr<EventDropPartOnBelt> event = new EventDropPartOnBelt;
    event->SetComponentID(part.GetComponentID());
    event->beltName = GetName();
    event->playerId = Kiln::PlayerID(local->GetID().value);
    game->SendEvent(Ptr<Kiln::BaseEvent>(event.Get()), local->GetID());
}

// ---- Layout ---------------------------------------------------------------------------------

float ShipPartsBelt::GetLength() const
{
    // An open gap counts as one more tile, so the scroll limits leave room for it.
    return Pitch() * float(GetChildren().size() + (gapIndex >= 0 ? 1 : 0));
}

void ShipPartsBelt::placeAlong(TEV::Component& c, float value) const
{
    if (vertical)
        c.SetPosition(c.GetX(), value);
    else
        c.SetPosition(value, c.GetY());
}

void ShipPartsBelt::MoveComponentsToProperPositions(bool animate, TEV::Component* except, bool keepPositions,
                                                    float scrollDelta)
{
    // An automatic step is animated even if the caller asked for none.
    if (autoScrollStep != 0.0f)
        animate = true;
    // scrollDelta is the finger's speed along the belt. It is subtracted because the tiles follow
    // the finger, and a greater offset moves them towards the start.
    scrollOffset += autoScrollStep - scrollDelta;
    float const content = GetLength();
    float const length = beltLength();
    // While a finger scrolls, the offset may run past its limits; the first layout after
    // `scrolling` is cleared brings it back.
    if (!scrolling) {
        bool const overflows = length - 2.0f * startMargin <= content;
        if (align == AlignCentre) {
            if (overflows) {
                // A row only a little longer than the room would give bounds the wrong way
                // round: clamp between them in their proper order.
                float const a = startOffset - tileSize, b = content - startOffset;
                scrollOffset = std::clamp(scrollOffset, std::min(a, b), std::max(a, b));
            } else {
                // A short row is centred. Three tiles of 150 at a pitch of 160 have a content of
                // 480 and an offset of 165, which puts them at -165, -5 and 155 from startOffset.
                scrollOffset = (content - tileSize) / 2.0f;
            }
        } else if (overflows && scrollOffset >= 0.0f) {
            // Stops the scroll near the last tile. Ten tiles of 150 at a pitch of 160 on a belt of
            // 1000 give at most 1600 - 890 + 75 = 785, and the last one then sits at 160 + 1440 -
            // 785 = 815.
            scrollOffset = std::min(scrollOffset, content - endPosition + tileSize / 2.0f);
        } else {
            scrollOffset = 0.0f;
        }
    }
    int const count = int(list.size());
    int slot = 0;
    int piledAtStart = 0;
    // Walks the list backwards because its last entry takes slot 0.
    for (int k = count - 1; k >= 0; --k, ++slot) {
        // Skipping one slot number is all that opens the gap; the tiles after it move on by one
        // pitch.
        if (slot == gapIndex)
            ++slot;
        TEV::Component& tile = *list[size_t(k)];
        tile.SetDrawLayer(1);
        tile.SetAnimLayer(1);
        bool const moves = animate && &tile != except;
        float pos = startOffset + float(slot) * Pitch() - scrollOffset;
        // Tiles past the far end pile up 4 units apart with the last one outermost: with 10 tiles
        // and an end of 890, slot 9 stops at 890 and slot 8 at 886. With a gap open the slot can
        // reach the count, hence the lower bound of 0.
        float const endPile = endPosition - pileStep * float(std::max(0, count - 1 - slot));
        if (pos > endPile) {
            pos = endPile;
        } else if (pos < startMargin + pileStep * float(piledAtStart)) {
            // The pile at the start grows inwards in the same way: with a margin of 110 the tiles
            // stop at 110, 114, 118.
            pos = startMargin + pileStep * float(piledAtStart);
            ++piledAtStart;
        }
        if (keepPositions)
            continue;
        if (moves)
            tile.BeginAnimation();
        placeAlong(tile, pos);
        if (moves) {
            // A layout that carries finger speed runs longer and with its own ease, so the row
            // coasts to its place.
            if (scrollDelta == 0.0f)
                tile.CommitAnimation(TEV::Component::ANIM_DURATION, kDefaultEase);
            else
                tile.CommitAnimation(kFlingSeconds, kFlingEase);
        }
    }
    // Has to come after the placing, since it reads the positions just given.
    SimulateZAxis(0);
}

void ShipPartsBelt::MoveComponentsToProperPositionsOnSecondAxes(bool animate)
{
    for (Ptr<TEV::Component> const& tile : list) {
        if (animate)
            tile->BeginAnimation();
        if (vertical)
            tile->SetPosition(GetWidth() / 2.0f, tile->GetY());
        else
            tile->SetPosition(tile->GetX(), GetHeight() / 2.0f);
        if (animate)
            tile->CommitAnimation(TEV::Component::ANIM_DURATION, kDefaultEase);
    }
}

void ShipPartsBelt::ClearPartsAnimations()
{
    // Ends the tiles' running moves and scalings, so that a new layout does not compete with them.
    for (Ptr<TEV::Component> const& tile : list)
        for (const char* name : {"position", "scalex", "scaley", "height", "width"})
            tile->RemoveAnimation(name);
}

void ShipPartsBelt::SimulateZAxis(int)
{
    float const middle = beltLength() / 2.0f;
    size_t k = list.size();
    // The list runs from the far end to the start, so the first tile below the middle splits it
    // into two halves; if there is none, k stays at the size and the second loop does nothing.
    for (size_t i = 0; i < list.size(); ++i)
        if (along(*list[i]) < middle) {
            k = i;
            break;
        }
    // Both ends inwards: the tiles nearest the middle are drawn on top.
    int index = 0;
    // With centres at 890, 730, 570, 410 and 250 on a belt of 1000, k is 3 and the child order
    // becomes 890, 730, 570, 250, 410.
    for (size_t i = 0; i < k; ++i)
        MoveChildToIndex(list[i].Get(), index++);
    for (size_t i = list.size(); i > k; --i)
        MoveChildToIndex(list[i - 1].Get(), index++);
}

float ShipPartsBelt::localAlong(float x, float y)
{
    CIwFVec2 const local = GetModelPosCenter2(CIwFVec2(x, y));
    return vertical ? local.y : local.x;
}

int ShipPartsBelt::GetPartIndex(TEV::Component* component, float worldAlong)
{
    int const count = int(list.size());
    if (comparator) {
        int index = 0;
        // Counts the tiles from the start that rank strictly below the component, so it lands on
        // the start side of its equals. The stable sort in AddShipPart gives the same place.
        for (int k = count - 1; k >= 0 && (*comparator)(component, list[size_t(k)].Get()); --k)
            ++index;
        return index;
    }
    float const p = vertical ? localAlong(0.0f, worldAlong) : localAlong(worldAlong, 0.0f);
    // The near edge of slot 0 under the current scroll. With an offset of 160, tiles of 150 and a
    // pitch of 160 it is 85, so 400 gives 315 / 160, which is slot 1. Points before the edge give
    // 0 and points past the row give the count, meaning behind the last tile.
    float const first = startOffset - scrollOffset - tileSize / 2.0f;
    return std::clamp(int((p - first) / Pitch()), 0, count);
}

TEV::Component* ShipPartsBelt::draggedComponent() const
{
    ShipBuildSceneBase const* scene = ShipBuildSceneBase::GetCurrent();
    return scene && scene->IsDragging() ? scene->GetDraggedComponent() : nullptr;
}

void ShipPartsBelt::ShowEmptySpace(float worldAlong)
{
    TEV::Component* dragged = draggedComponent();
    if (!dragged)
        return;
    gapIndex = GetPartIndex(dragged, worldAlong);
    CIwFVec2 const centre = dragged->GetWorldPosOfCenter2();
    float const under = localAlong(centre.x, centre.y);
    // Solves the layout's formula for the offset that puts the gap's centre under the dragged
    // tile. The layout may still limit it near the ends.
    scrollOffset = startOffset + float(gapIndex) * Pitch() - under;
    // Tells leaveBelt that there is a gap to close once the finger goes away.
    gapShown = true;
    ClearPartsAnimations();
    MoveComponentsToProperPositions(true, nullptr, false, 0.0f);
}

bool ShipPartsBelt::IsComponentAboveBelt(TEV::Component* component)
{
    if (!component)
        return false;
    CIwFVec2 const offset = component->GetDraggingCorelationOffset();
    CIwFVec2 const centre = component->GetWorldPosOfCenter2();
    // Tests the tile's centre shifted by half its drag offset, the same shift ProcessGesture gives
    // the end point of a drag. A point exactly on the border counts as outside.
    float const px = centre.x + offset.x / 2.0f, py = centre.y + offset.y / 2.0f;
    CIwFVec2 const mine = GetWorldPosOfCenter2();
    float const halfW = GetWidth() * GetWorldScaleX() / 2.0f, halfH = GetHeight() * GetWorldScaleY() / 2.0f;
    return px > mine.x - halfW && px < mine.x + halfW && py > mine.y - halfH && py < mine.y + halfH;
}

void ShipPartsBelt::StopTapTimer()
{
    holdTimerArmed = false;
    touchedItem = nullptr;
}

// ---- Gestures -------------------------------------------------------------------------------

bool ShipPartsBelt::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    if (!event)
        return false;
    auto* component = dynamic_cast<TEV::Component*>(accepter);
    if (component == this && event->Is(Kiln::ScrollGestureEvent::CLASS_NAME)) {
        // The wheel moves only an upright belt, 60 units a notch; a horizontal one takes the event
        // and just lays itself out again.
        if (vertical)
            scrollOffset += kWheelStep * (event->Is(Kiln::ScrollUpGestureEvent::CLASS_NAME) ? -1.0f : 1.0f);
        MoveComponentsToProperPositions(true, nullptr, false, 0.0f);
        return true;
    }
    if (event->Is(Kiln::DragStartGestureEvent::CLASS_NAME)) {
        auto const* start = static_cast<const Kiln::DragStartGestureEvent*>(event);
        if (!IsOn(start->x, start->y))
            return false;
        return onDragStart(start->x, start->y);
    }
    if (event->Is(Kiln::DragMoveGestureEvent::CLASS_NAME)) {
        auto const* move = static_cast<const Kiln::DragMoveGestureEvent*>(event);
        return onDrag(move->x, move->y, move->dx, move->dy, component);
    }
    // The test also rules out a null component, which the lines below rely on. An end away from
    // the belt is left to other handlers.
    if (event->Is(Kiln::DragEndGestureEvent::CLASS_NAME) && IsComponentAboveBelt(component)) {
        auto const* end = static_cast<const Kiln::DragEndGestureEvent*>(event);
        CIwFVec2 const offset = component->GetDraggingCorelationOffset();
        return onDragEnd(component, end->x + offset.x / 2.0f, end->y + offset.y / 2.0f);
    }
    return false;
}

bool ShipPartsBelt::onDragStart(float x, float y)
{
    speed.OnDragStart(x, y);
    dragBeganHere = true;
    hoverTime = 0.0f;
    scrolling = picking = false;
    pressPoint = CIwFVec2(x, y);
    TEV::Component* under = GetComponentOn(x, y);
    if (under && under != this && isItem(under)) {
        // A press on a tile starts the hold, which Update completes. The reference in touchedItem
        // keeps the tile alive until then.
        holdTimerArmed = true;
        pressTime = s3eTimerGetUTC();
        touchedItem = under;
    }
    return true;
}

void ShipPartsBelt::leaveBelt()
{
    dragBeganHere = false;
    autoScrollStep = 0.0f;
    hoverTime = 0.0f;
    // A point off the belt stands for no finger, so Update stops opening gaps.
    lastFingerPoint = CIwFVec2(-10.0f, -10.0f);
    if (scrolling) {
        // Cleared before the layout, because the scroll limits are skipped while it is set.
        scrolling = picking = false;
        MoveComponentsToProperPositions(true, nullptr, false, 0.0f);
    }
    if (gapShown) {
        gapShown = false;
        gapIndex = -1;
        ClearPartsAnimations();
        CIwFVec2 const v = speed.GetSpeed();
        // The row closes with the finger's last speed as a fling.
        MoveComponentsToProperPositions(true, nullptr, false, vertical ? v.y : v.x);
        MoveComponentsToProperPositionsOnSecondAxes(true);
    }
}

bool ShipPartsBelt::onDrag(float x, float y, float dx, float dy, TEV::Component* component)
{
    if (std::hypot(x - pressPoint.x, y - pressPoint.y) > kHoldSlack)
        StopTapTimer();
    // Recorded even off the belt, since leaveBelt reads the speed.
    speed.OnDrag(x, y);
    if (!IsComponentAboveBelt(component)) {
        leaveBelt();
        return false;
    }
    lastFingerPoint = CIwFVec2(x, y);
    TEV::Component* dragged = draggedComponent();
    float const step = vertical ? dy : dx;
    float const alongNow = vertical ? y : x, alongPress = vertical ? pressPoint.y : pressPoint.x;
    float const acrossNow = vertical ? x : y, acrossPress = vertical ? pressPoint.x : pressPoint.y;
    // The finger began on the bare belt: after 10 units along it the row follows, and no tile can
    // be picked.
    if (dragBeganHere && component == this && !dragged) {
        hoverTime = 0.0f;
        if (!scrolling && !picking && std::fabs(alongNow - alongPress) <= kScrollSlack)
            return true;
        if (picking)
            return true;
        scrolling = true;
        scrollOffset -= step;
        MoveComponentsToProperPositions(false, nullptr, false, 0.0f);
        return true;
    }
    auto* item = dynamic_cast<BeltPart*>(component);
    if (dragBeganHere && isItem(component) && item && item->movable == 0 && !dragged) {
        if (!scrolling && !picking) {
            // Crossing is tested before moving along, so a diagonal pull that passes both limits
            // in one move picks the tile. A locked belt can only scroll.
            if ((acrossNow < acrossPress - kAcrossBelow || acrossNow > acrossPress + kAcrossAbove) && !locked)
                picking = true;
            else if (alongNow < alongPress - kAlongSlack || alongNow > alongPress + kAlongSlack)
                scrolling = true;
        }
        if (acrossNow > acrossPress + kPullOff && !locked) {
            scrolling = false;
            picking = true;
        }
        hoverTime = 0.0f;
        // No gap is open here; the flag makes leaveBelt settle the row and bring the tiles back to
        // the middle line.
        gapShown = true;
        if (scrolling) {
            scrollOffset -= step;
            MoveComponentsToProperPositions(false, nullptr, false, 0.0f);
        }
        if (picking) {
            float const across = vertical ? dx : dy;
            if (vertical)
                component->SetPosition(component->GetX() + across, component->GetY());
            else
                component->SetPosition(component->GetX(), component->GetY() + across);
            // Returns false after this, so the gesture is not used up by the belt.
            PickPart(component);
            return false;
        }
        return true;
    }
    auto* draggedItem = dynamic_cast<BeltPart*>(dragged);
    if (dragged && isItem(dragged) && draggedItem && draggedItem->IsAbleToDropOnBelt(this) && hoverTime > kGapDelayMs) {
        CIwFVec2 const centre = dragged->GetWorldPosOfCenter2();
        ShowEmptySpace((vertical ? centre.y : centre.x) - tileSize);
    }
    return false;
}

void ShipPartsBelt::PickPart(TEV::Component* component)
{
    auto* item = dynamic_cast<BeltPart*>(component);
    if (!item || locked)
        return;
    // Uses the press point, not the present finger, and is read before the tile is handed over.
    // AddShipPart can put the tile back in this slot with atPickIndex.
    pickIndex = GetPartIndex(component, vertical ? pressPoint.y : pressPoint.x);
    item->PickFromBelt(this, pressPoint);
}

bool ShipPartsBelt::onDragEnd(TEV::Component* component, float x, float y)
{
    hoverTime = 0.0f;
    lastFingerPoint = CIwFVec2(-10.0f, -10.0f);
    scrolling = picking = dragBeganHere = false;
    StopTapTimer();
    // The gap is closed before the drop, or GetLength would count both it and the tile that fills
    // it.
    gapIndex = -1;
    auto* item = dynamic_cast<BeltPart*>(component);
    auto* part = dynamic_cast<ShipPart*>(component);
    // Only a tile that is off the belt (movable not 0) is dropped; one that never left is handled
    // below as the end of a scroll.
    if (component != this && isItem(component) && item && item->movable != 0 && item->IsAbleToDropOnBelt(this) &&
        part) {
        Ptr<ShipPart> const hold(part);
        for (const char* name : {"position", "scalex", "scaley", "width", "height"})
            part->RemoveAnimation(name);
        // Opened before AddShipPart and committed after it, so the new scale, angle and position
        // run as one movement.
        part->BeginAnimation();
        GameSession* session = GetZUDezeSession();
        if (auto* local = session ? dynamic_cast<Player*>(session->GetThisPlayer().Get()) : nullptr)
            part->FlipPart(Ptr<Player>(local));
        AddShipPart(part, vertical ? y : x, false, false, true);
        part->CommitAnimation(TEV::Component::ANIM_DURATION, kDefaultEase);
        if (ShipBuildSceneBase* scene = ShipBuildSceneBase::GetCurrent())
            scene->EndDrag(nullptr);
        return true;
    }
    if (item && item->movable == 0) {
        MoveComponentsToProperPositionsOnSecondAxes(true);
        CIwFVec2 const v = speed.GetSpeed();
        // Ends a scroll that began on a tile; the speed makes the row coast.
        MoveComponentsToProperPositions(true, nullptr, false, vertical ? v.y : v.x);
        return true;
    }
    MoveComponentsToProperPositions(true, nullptr, false, 0.0f);
    return false;
}

bool ShipPartsBelt::Update(float dtMs)
{
    autoScrollStep = 0.0f;
    speed.OnUpdate(dtMs);
    hoverTime += dtMs;
    TEV::Component* dragged = draggedComponent();
    auto* draggedItem = dynamic_cast<BeltPart*>(dragged);
    if (dragged && isItem(dragged) && draggedItem && IsOn(lastFingerPoint.x, lastFingerPoint.y) &&
        draggedItem->IsAbleToDropOnBelt(this) && hoverTime > kGapDelayMs) {
        float const finger = vertical ? lastFingerPoint.y : lastFingerPoint.x;
        ShowEmptySpace(finger);
        // Only a belt in the player's order scrolls by itself; a comparator fixes the slot
        // wherever the tile is held.
        if (!comparator) {
            edgeTime += dtMs;
            float const p = localAlong(lastFingerPoint.x, lastFingerPoint.y);
            float const length = beltLength();
            // The edge zones are one tile long. Near the start the step is negative and brings
            // earlier tiles into view; at the far end it is positive.
            if (p > 0.0f && p < tileSize && edgeTime > kEdgeDelayMs)
                autoScrollStep = -tileSize;
            else if (p > length - tileSize && p < length && edgeTime > kEdgeDelayMs)
                autoScrollStep = tileSize;
            if (autoScrollStep != 0.0f) {
                edgeTime = 0.0f;
                ClearPartsAnimations();
                MoveComponentsToProperPositions(true, nullptr, false, 0.0f);
                // The layout has already added the step to the offset, so it is cleared to keep a
                // later layout from scrolling again.
                autoScrollStep = 0.0f;
            }
        }
    }
    // While the belt is locked the timer stays armed, and a finger that still rests on the tile
    // picks it up as soon as the lock goes.
    if (holdTimerArmed && s3eTimerGetUTC() - pressTime > kHoldMs && !locked) {
        if (touchedItem) {
            pickIndex = GetPartIndex(touchedItem.Get(), vertical ? pressPoint.y : pressPoint.x);
            if (auto* item = dynamic_cast<BeltPart*>(touchedItem.Get()))
                item->PickFromBelt(this, pressPoint);
        }
        holdTimerArmed = false;
    }
    return true;
}

}  // namespace KQ
