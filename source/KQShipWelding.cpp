// Welding while building: when a dropped tile becomes fixed to its cell, and how a growing
// plan gains the hidden cells a welded tile's connectors point into. In real-time building
// the owner's next move welds the pending tile; in turn-based building the end of a turn
// welds them all.
#include "KQAdventureCardPile.h"
#include "KQAvatar.h"
#include "KQBuildEvents.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipBuildRules.h"
#include "KQShipPartType.h"
#include "KQSounds.h"

#include "TEV/TEVAchievements.h"
#include "TEV/TEVCountDownTimer.h"
#include "TEV/TEVCountDownTimerLabel.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"

namespace KQ {

namespace {

// The tile of the cell that welding treats: empty and broken-off cells have none.
ShipPart* weldablePart(ShipSlot const* cell)
{
    // The ghost test comes first, so a card still held by a broken-off cell is never handed out.
    // An empty cell, or one whose card is not a ShipPart, ends as null through the dynamic_cast
    // below.
    if (!cell || cell->ghost)
        return nullptr;
    return dynamic_cast<ShipPart*>(cell->GetCard());
}

}  // namespace

// Walks the session's seats and compares ship pointers. The result is null without a session or
// when no seated Player holds this ship, so callers must check it.
Player* Ship::GetKQOwner() const
{
    // The seat holds the ship whoever the component's owner is.
    GameSession* const session = GetZUDezeSession();
    if (!session)
        return nullptr;
    for (int i = 0; i < session->GetPlayersCount(); ++i)
        if (auto* player = dynamic_cast<Player*>(session->GetPlayer(i).Get()); player && player->ship.Get() == this)
            return player;
    return nullptr;
}

void Ship::FixPartToSlot(Kiln::RefCountedPtr<ShipPart> part)
{
    // This runs before the null test, so even a call without a part records the first weld once a
    // tile has been dropped.
    if (firstPartDropped)
        firstPartFixed = true;
    // The early return for a tile already fixed makes a second call harmless: neither the cell's
    // state nor the tile count below is touched twice.
    if (!part || part->fixed)
        return;
    // A tile that GetSlot finds in no cell is not welded: its fixed and refundable flags stay as
    // the caller left them.
    Ptr<ShipSlot> const cell = GetSlot(part);
    if (!cell)
        return;
    part->fixed = true;
    part->setRefundable(true);
    cell->SetGraphicsState(ShipSlot::Welded);
    // Only this device's player's own tiles count, and never the starting cabin.
    GameSession const* session = GetZUDezeSession();
    auto const* here = session ? dynamic_cast<Player const*>(session->GetThisPlayer().Get()) : nullptr;
    ShipPartType const* type = part->getType(false);
    // A type counts as basic either by its own basicRule flag or by a BasicRuleType entry in
    // buildRules. A tile without a type is left out of the count as well.
    bool const basic = type && (type->basicRule || type->buildRules.count(BasicRuleType));
    if (here && here->ship.Get() == this && type && !basic)
        if (TEV::Achievements* achievements = TEV::GetAchievements())
            if (Ptr<TEV::Achievement> const tiles = achievements->GetAchievement("n_tiles"))
                tiles->AchieveObjective();
}

void Ship::FixLastPart(Kiln::RefCountedPtr<ShipPart> moving)
{
    // The tile being moved is passed as moving. If it is the pending one itself, the owner is only
    // shifting it, so it must not be welded by its own move.
    if (!lastPart || lastPart == moving)
        return;
    Ptr<ShipPart> const part = lastPart;
    // A pending tile in the player's hand stays pending.
    if (!GetSlot(part) && !(asideSlotsGroups && asideSlotsGroups->GetSlot(part)))
        return;
    // FixPartToSlot sets the flag back to true when it welds the tile. The false set here lasts
    // only where that call returns early, for instance when GetSlot finds no cell for the tile.
    part->setRefundable(false);
    FixPartToSlot(part);
    SendEventsAddConnectedSlotsToPlan(part.Get());
    // A silent load rebuilds the ship without sound or particles; the weld above still happens,
    // because only the effects depend on the loading mode.
    GameSession const* session = GetZUDezeSession();
    if (session && session->GetLoadingMode() != TEV::EventSession::LOADING_SILENT)
        PlayWeldingParticles(part.Get());
    // Reached only once the tile has been dealt with. The early returns above keep lastPart, so a
    // later move can still weld it.
    lastPart = nullptr;
}

// Welds in one pass what FixLastPart does for a single tile, but sends no events for hidden cells
// and leaves lastPart as it is.
void Ship::FixAllParts()
{
    for (unsigned int i = 0; i < slots.size(); ++i) {
        ShipSlot* const cell = slots[i].Get();
        if (!cell)
            continue;
        // For the cell under test the tile is taken from testedPart instead of the cell's card. If
        // testedPart is null, that cell is skipped.
        ShipPart* const part = cell == testedSlot.Get() ? testedPart.Get() : weldablePart(cell);
        if (!part)
            continue;
        // These steps come before the fixed test on purpose of order: tiles welded earlier also
        // lose their revealed mark and, if refundable, their visual state. The refundable flag
        // must be read here, since FixPartToSlot sets it to true.
        part->revealed = false;
        if (part->refundable)
            part->ClearVisualState();
        if (part->fixed)
            continue;
        FixPartToSlot(Ptr<ShipPart>(part));
        PlayWeldingParticles(part);
    }
}

// Tiles laid aside are settled without being welded: only refundable and revealed are cleared, and
// fixed is not touched. The loops run over copies of the lists, so a change to the originals
// meanwhile does not upset them.
void Ship::FixAsideParts()
{
    if (!asideSlotsGroups)
        return;
    std::vector<Ptr<AsideSlotsGroup>> const groups = asideSlotsGroups->groups;
    for (Ptr<AsideSlotsGroup> const& group : groups) {
        std::vector<Ptr<AsideSlot>> const asides = group->slots;
        for (Ptr<AsideSlot> const& aside : asides)
            if (auto* part = dynamic_cast<ShipPart*>(aside->GetCard())) {
                part->setRefundable(false);
                part->revealed = false;
            }
    }
}

void Ship::PlayWeldingParticles(ShipPart* part)
{
    // A tile without an owner gets neither sound nor particles, because the owner decides which of
    // the two sounds is played.
    if (!part || !part->GetOwner())
        return;
    GameSession const* session = GetZUDezeSession();
    bool const local = session && session->GetThisPlayer().Get() == part->GetOwner();
    Sounds::PlayIfAny(local ? "BuildWelding" : "BuildOpponentWelding");
    // The sound has been started by now. A ship without a plan stops here, as the neighbours
    // cannot be located without the plan's width.
    if (!plan)
        return;
    // Stays -1 when the tile lies in no ship cell; the particles are then created with four zero
    // connectors.
    int index = -1;
    for (unsigned int i = 0; i < slots.size(); ++i)
        if (weldablePart(slots[i].Get()) == part) {
            index = int(i);
            break;
        }
    int facing[4] = {0, 0, 0, 0};
    if (index >= 0) {
        // Cells are numbered row by row. With a width of 7, index 17 gives column 17 % 7 = 3 and
        // row 17 / 7 = 2.
        int const width = int(plan->width);
        int const column = index % width, row = index / width;
        // Each neighbour's connector that faces this tile: above, right, below, left.
        int const dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
        // Directions run 0 above, 1 right, 2 below, 3 left, and (d + 2) % 4 is the opposite side.
        // For the right neighbour, d = 1, the connector asked for is its side 3, the left one,
        // which touches this tile.
        for (int d = 0; d < 4; ++d)
            if (Ptr<ShipPart> const next = GetPart(column + dx[d], row + dy[d]))
                facing[d] = next->getConnectorInDirPartRotated((d + 2) % 4);
    }
    part->CreateWeldingParticles(facing[0], facing[1], facing[2], facing[3]);
    part->CreateCustomParticlesWhenFixed();
}

// The answer is empty unless the plan is growing and the tile lies in a ship cell; a tile laid
// aside therefore never opens new cells.
std::vector<int> Ship::GetConnectedHiddenSlots(ShipPart* part)
{
    std::vector<int> out;
    if (!part || !plan || !plan->growing)
        return out;
    if (asideSlotsGroups && asideSlotsGroups->GetSlot(Ptr<ShipPart>(part)))
        return out;
    Ptr<ShipSlot> const cell = GetSlot(Ptr<ShipPart>(part));
    if (!cell)
        return out;
    return GetConnectedNonHiddenSlotsOrHidden(part, cell.Get(), true);
}

std::vector<int> Ship::GetConnectedNonHiddenSlots(ShipPart* part, ShipSlot* slot)
{
    if (!part || !slot || !plan)
        return {};
    return GetConnectedNonHiddenSlotsOrHidden(part, slot, false);
}

// Needs a part, a slot and a plan, none of which it tests; both callers above do so first. The
// flag hidden selects which neighbours are kept, and the indices come out in the order above,
// right, below, left.
std::vector<int> Ship::GetConnectedNonHiddenSlotsOrHidden(ShipPart* part, ShipSlot* slot, bool hidden)
{
    std::vector<int> out;
    int const width = int(plan->width), height = int(plan->height);
    int const column = slot->index % width, row = slot->index / width;
    int const dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
    for (int d = 0; d < 4; ++d) {
        if (!part->getConnectorInDirPartRotated(d))
            continue;
        Ptr<ShipSlot> const next = GetNeighbouringSlot(column, row, d);
        if (!next || (next->graphicsState == ShipSlot::Hidden) != hidden)
            continue;
        // Without this range test an index could wrap into another row. With width 7, going right
        // from column 6 in row 2 gives 7 + 2 * 7 = 21, which is column 0 of row 3.
        int const c = column + dx[d], r = row + dy[d];
        if (c < 0 || c >= width || r < 0 || r >= height)
            continue;
        out.push_back(c + r * width);
    }
    return out;
}

void Ship::SendEventsAddConnectedSlotsToPlan(ShipPart* part)
{
    GameSession const* session = GetZUDezeSession();
    Game* game = GetZUDeze();
    // A replay has these events in its log already.
    if (!game || (session && session->IsLoading()))
        return;
    Player const* owner = GetKQOwner();
    if (!owner)
        return;
    // One event goes out for each hidden cell found. Nothing in the plan is changed here; the
    // events carry the request under the ship owner's id.
    for (int index : GetConnectedHiddenSlots(part)) {
        Ptr<EventAddSlotToPlan> const event = new EventAddSlotToPlan;
        event->playerId = Kiln::PlayerID(owner->GetID().value);
        event->slotIndex = uint32_t(index);
        game->SendEvent(Ptr<Kiln::BaseEvent>(event.Get()), owner->GetID());
    }
}

std::vector<ShipSlot*> Ship::GetNonFixedParts()
{
    std::vector<ShipSlot*> out;
    for (unsigned int i = 0; i < slots.size(); ++i)
        if (ShipPart const* part = weldablePart(slots[i].Get()); part && !part->fixed)
            out.push_back(slots[i].Get());
    return out;
}

// Picks cells whose tile is neither fixed nor flagged refundable. FixPartToSlot sets both flags,
// so a welded tile drops out of this list.
std::vector<ShipSlot*> Ship::GetRefundableParts()
{
    std::vector<ShipSlot*> out;
    for (unsigned int i = 0; i < slots.size(); ++i)
        if (ShipPart const* part = weldablePart(slots[i].Get()); part && !part->fixed && !part->refundable)
            out.push_back(slots[i].Get());
    return out;
}

// Here the refundable flag marks a tile as new. FixAsideParts clears it, so this list is empty
// right after that call.
std::vector<AsideSlot*> Ship::GetAsideSlotNewParts()
{
    std::vector<AsideSlot*> out;
    if (!asideSlotsGroups)
        return out;
    for (Ptr<AsideSlotsGroup> const& group : asideSlotsGroups->groups)
        for (Ptr<AsideSlot> const& aside : group->slots)
            if (auto const* part = dynamic_cast<ShipPart*>(aside->GetCard()); part && part->refundable)
                out.push_back(aside.Get());
    return out;
}

// In real-time building this device's player may look at the adventure piles only while a
// tile lies on the ship: they come into view with the first one and leave with it.
static void layOutPilesSmall(bool raised)
{
    GameSession* session = GetZUDezeSession();
    if (!session || !IsRealTimeMission())
        return;
    std::vector<Ptr<AdventureCardPile>> const piles = session->adventureCardManager.piles;
    for (Ptr<AdventureCardPile> const& pile : piles)
        if (pile)
            pile->SetupModeSmall(true, nullptr, raised);
}

void Ship::FirstPartDroped(Player* player)
{
    // The flag is set whoever the player is, since FixPartToSlot reads it to decide when the first
    // weld has happened. Only the layout of the piles depends on this device's player.
    firstPartDropped = true;
    GameSession const* session = GetZUDezeSession();
    Kiln::Player const* here = session ? session->GetThisPlayer().Get() : nullptr;
    if (player == here)
        layOutPilesSmall(false);
}

void Ship::FirstPartRemoved(Player* player)
{
    firstPartDropped = false;
    if (player && player->IsThisPlayer())
        layOutPilesSmall(true);
}

void Ship::SetBuildAcceptEvents()
{
    for (unsigned int i = 0; i < slots.size(); ++i)
        if (slots[i])
            slots[i]->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
    if (!asideSlotsGroups)
        return;
    for (Ptr<AsideSlotsGroup> const& group : asideSlotsGroups->groups)
        for (Ptr<AsideSlot> const& slot : group->slots)
            slot->SetAcceptEvents();
}

void Ship::PrepareTimer()
{
    // The timer belongs to turn-based missions only, and the panel hangs on the avatar, so both an
    // owner and an avatar must be there first.
    if (!GetOwner() || !avatar || !IsTurnBasedMission())
        return;
    // A repeated call only resizes and moves the existing panel, so no second panel or label
    // subscription is created.
    if (timerPanel) {
        timerPanel->SetSize(220.0f, 100.0f);
        timerPanel->SetPosition(avatar->GetX() + avatar->GetWidth(), avatar->GetY());
        return;
    }
    // Textures loaded from here on go to the ship's resource group. No return may be added before
    // the end of the method, where the default group is restored.
    Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    if (resources)
        resources->SetCurrentGroup(RG_SHIP);
    timerPanel = new TEV::Area("buildScene/bcg.png", TEV::Area::BG_IMAGE);
    timerPanel->SetSize(avatar->GetWidth(), 90.0f);
    // Centred under the avatar, its top edge 20 below the avatar's bottom.
    timerPanel->SetPosition(avatar->GetWidth() * 0.5f, avatar->GetHeight() + timerPanel->GetHeight() * 0.5f + 20.0f);
    timerPanel->SetDrawLayer(0);
    timerPanel->SetAnimLayer(0);
    timerPanel->SetPivot(0.5f, 0.5f);
    avatar->Add(Ptr<TEV::Component>(timerPanel.Get()));
    timerPanel->SetVisible(false);
    timerLabel = new TEV::CountDownTimerLabel(true);
    timerLabel->SetSize(timerPanel->GetWidth() - 20.0f, timerPanel->GetHeight());
    timerLabel->SetPivot(0.0f, 0.0f);
    timerLabel->SetFontSize2Scale(45);
    timerLabel->SetTextAutoresizing(true);
    timerPanel->Add(Ptr<TEV::Component>(timerLabel.Get()));
    // Showing or hiding the timer shows or hides the panel with it.
    timerLabel->companion = timerPanel.Get();
    if (auto* owner = dynamic_cast<TEV::Player*>(GetOwner())) {
        owner->CreateOnlineTimer();
        if (owner->onlineTimer)
            owner->onlineTimer->SubscribeLabel(timerLabel.Get());
    }
    if (resources)
        resources->SetCurrentGroup(Kiln::RG_DEFAULT);
}

void Ship::ClearBuildingComponents()
{
    // Clearing the list alone would only drop its references; the views have to be taken from
    // their parents to leave the scene.
    for (Ptr<TEV::Component> const& view : buildingComponents)
        if (view)
            view->RemoveFromParent();
    buildingComponents.clear();
}

void Ship::SetAvatar(Ptr<Avatar> newAvatar)
{
    // Setting the same avatar again changes nothing, which avoids removing and re-adding it. A
    // null avatar takes the old one away.
    if (avatar == newAvatar)
        return;
    if (avatar)
        avatar->RemoveFromParent();
    avatar = newAvatar;
    if (avatar)
        Add(Ptr<TEV::Component>(avatar.Get()));
}

}  // namespace KQ
