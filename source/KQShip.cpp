/*
 * Builds a ship's board from a plan and answers questions about its cells and tiles. SetPlan
 * drives the building: it moves the callbacks to the new plan, lets some plans generate their
 * shape, then lays out the grid, whose cell size and origin the aside groups and coordinate
 * lookups reuse. Cells sit in one list at column + row * width, with null where there is no cell.
 * A growing plan reports later changes to CreateSlot and RemoveSlot, which show or hide cells made
 * beforehand. Some tile lookups see just the card a cell holds, while others also honour
 * testedSlot and linkedParts.
 */
#include "KQShip.h"

#include "KQAvatar.h"
#include "KQGame.h"
#include "KQOrdinalTokenSlot.h"
#include "KQShipTokenManager.h"
#include "KQSounds.h"

#include "TEV/TEVCountDownTimerLabel.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnRandom.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnVirtualScreen.h"

#include <algorithm>
#include <cctype>

namespace KQ {

KILN_DEFINE_CLASS_NAME(ShipSlot, "ShipSlot");
KILN_DEFINE_CLASS_NAME(Ship, "Ship");

namespace {

// Cast to int this becomes -1, which GetSlot refuses, so it cannot be taken for a cell.
constexpr unsigned int kNoIndex = 0xffffffffu;

// Sets the animated value along with the model value, so the two agree at once and no animation is
// needed to bring them together.
void setColour(TEV::Component& c, CIwColour colour)
{
    c.SetModelColour(colour);
    c.animatedValues.colour = colour;
}

}  // namespace

// ---- Cells ---------------------------------------------------------------------------------

ShipSlot::ShipSlot(int32_t gridIndex, float x, float y, float width, float height) : index(gridIndex)
{
    if (Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny()) {
        // The current group is state of the shared manager. It is put back to the default after
        // the atlas is loaded, or later loads elsewhere would go into the ship's group.
        resources->SetCurrentGroup(RG_SHIP);
        resources->LoadAtlas("atlases/parts/device/parts", true, "");
        resources->SetCurrentGroup(Kiln::RG_DEFAULT);
    }
    SetPosition(x, y);
    SetSize(width, height);
    SetDrawLayer(0);
    SetAnimLayer(0);
    background = new TEV::Area("ShipSlot.png", TEV::Area::BG_IMAGE);
    background->SetPivot(0.5f, 0.5f);
    background->SetPosition(0, 0);
    background->SetSize(width, height);
    Add(background);
    background->CenterX();
    background->CenterY();
    background->SetAnimLayer(0);
    SetState(Normal);
}

ShipSlot::~ShipSlot() = default;

void ShipSlot::PutPart(Kiln::RefCountedPtr<ShipPart> part)
{
    if (!part)
        return;
    // The tile's own size is read before PutCard and set again after it, so the scale below is
    // worked out from that size whatever PutCard does to it.
    float const w = part->GetWidth(), h = part->GetHeight();
    PutCard(part);
    part->SetSize(w, h);
    part->setState(ShipPart::OnShip);
    // The tile is fitted by scale, not by size: 200 wide in a cell of 50 it gets 0.25. Each axis
    // has its own factor, and a zero size gets 1 to avoid a division by zero.
    part->SetScaleXY(w > 0 ? GetWidth() / w : 1.0f, h > 0 ? GetHeight() / h : 1.0f);
    setColour(*part, CIwColour{255, 255, 255, 255});
}

Ptr<ShipPart> ShipSlot::GetPart() const
{
    return HeldPart();
}

// ---- The ship ------------------------------------------------------------------------------

Ship::Ship() : TEV::Area(TEV::Area::BG_NONE) {}

// The plan is reference-counted and may outlive the ship, while its events hold plain pointers to
// it. Unsubscribing keeps a later change of the plan from calling into a destroyed ship.
Ship::~Ship()
{
    listenToPlan(false);
    DeleteGraphNodes();
    releaseTimer();
}

// Only growing plans are listened to. Removal works with newly made delegates because they compare
// equal by object and method. The plan's growing flag must be the same at both calls, or the
// removal is skipped.
void Ship::listenToPlan(bool on)
{
    if (!plan || !plan->growing)
        return;
    auto const added = fastdelegate::MakeDelegate(this, &Ship::CreateSlot);
    auto const removed = fastdelegate::MakeDelegate(this, &Ship::RemoveSlot);
    if (on) {
        plan->slotAdded += added;
        plan->slotRemoved += removed;
    } else {
        plan->slotAdded -= added;
        plan->slotRemoved -= removed;
    }
}

void Ship::SetPlan(Kiln::RefCountedPtr<ShipPlan> newPlan)
{
    // A second plan replaces the first: the ship stops hearing the old one.
    listenToPlan(false);
    plan = std::move(newPlan);
    if (!plan)
        return;
    listenToPlan(true);
    if (plan->amoeba) {
        // Without a running game the holes come from a fixed seed, so they do not vary from run to
        // run.
        Kiln::BaseGame* game = Kiln::GetGame();
        if (game)
            plan->GenerateHoles(game->GetRandom());
        else
            plan->GenerateHoles(Kiln::Random(1));
    }
    if (plan->random)
        plan->Generate();
    // The cells must come first: ConstructSlots sets cellSize, gridLeft and gridTop, from which
    // ConstructAsideSlots places its groups.
    ConstructSlots();
    ConstructAsideSlots();
    CreateOrdinalTokenSlot();
    SetAvatarSizeAndPosition();
    if (GetOwner())
        CreatePlayerNameLabel();
    CreateSlotsLeftNum();
}

// Finds the largest square cell that fits both ways, then centres the grid. For a plan of 10 x 8
// without offsets in 1200 x 944 and no screen, the reserve is 80 + 64 = 144 and the usable height
// 800. The cell is min(120, 100) = 100, left is (1200 - 1000) / 2 = 100 and top is 0 + 64 = 64.
void Ship::GridIn(float W, float H, float& cell, float& left, float& top) const
{
    cell = left = top = 0.0f;
    if (!plan)
        return;
    Kiln::BaseGame* game = Kiln::GetGame();
    Kiln::VirtualScreen const* screen = game ? game->GetVirtualScreen() : nullptr;
    float const reserve = float(int16_t(int(screen ? screen->GetBiggerHeight(80.0f, 0.2f) : 80.0f))) + 64.0f;
    float const usable = H - reserve;
    // The build board offset counts as extra columns and rows when the cell is sized, but not when
    // the grid is centred. Ten columns with an offset of 2 give cells of W / 12.
    float const across = float(plan->width) + plan->buildBoardOffset[0];
    float const down = float(plan->height) + plan->buildBoardOffset[1];
    cell = std::min(across > 0 ? W / across : 0.0f, down > 0 ? usable / down : 0.0f);
    left = (W - cell * float(plan->width)) * 0.5f;
    top = (usable - cell * float(plan->height)) * 0.5f + 64.0f;
}

void Ship::ConstructSlots()
{
    // Cells were also added as children, so clearing the list alone would leave the old ones in
    // the component tree.
    for (Ptr<ShipSlot>& slot : slots)
        if (slot) {
            slot->RemoveFromParent();
            slot = nullptr;
        }
    slots.clear_optimised();
    basicSlot = nullptr;
    if (!plan)
        return;

    uint32_t const width = plan->width, height = plan->height;
    GridIn(GetWidth(), GetHeight(), cellSize, gridLeft, gridTop);

    uint32_t const count = width * height;
    slots.reserve_optimised(int(count));
    // Each grid index gets an entry, holes included, so that slots[i] is the cell of index i.
    // GetSlot and the neighbour lookups depend on this.
    for (uint32_t i = 0; i < count; ++i)
        slots.push_back(nullptr);
    for (uint32_t i = 0; i < count; ++i) {
        // In a grid 10 wide, index 13 is column 3, row 1.
        float const x = gridLeft + float(i % width) * cellSize, y = gridTop + float(i / width) * cellSize;
        if (plan->isValidIndex(i)) {
            Ptr<ShipSlot> slot = new ShipSlot(int32_t(i), x, y, cellSize, cellSize);
            slot->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
            Add(slot);
            slots[i] = slot;
            if (i == plan->basic) {
                slot->basic = true;
                basicSlot = slot;
            }
        } else if (plan->growing && !plan->disabledIndices.count(i)) {
            // A place that a growing plan may still gain gets its cell now, hidden. CreateSlot
            // then has a cell to reveal when the plan reports the index; a disabled index stays
            // null.
            Ptr<ShipSlot> slot = new ShipSlot(int32_t(i), x, y, cellSize, cellSize);
            slot->SetState(ShipSlot::Hidden);
            Add(slot);
            slots[i] = slot;
        }
    }
    if (plan->growing)
        CreateGrowingPlanVisualBorders();
}

void Ship::ConstructAsideSlots()
{
    // Groups of an earlier layout leave the ship with their list.
    if (asideSlotsGroups)
        for (Ptr<AsideSlotsGroup> const& group : asideSlotsGroups->groups)
            group->RemoveFromParent();
    // A new list is made even when the plan has no aside slots, so the aside lookups find nothing
    // there instead of groups from an earlier plan.
    asideSlotsGroups = new AsideSlotsGroups;
    if (!plan || plan->asideSlots.empty())
        return;
    Ptr<ShipPlanAsideSlotsGroups> const layout = plan->asideSlots[plan->asideSlotsCount];
    if (!layout)
        return;
    for (Ptr<ShipPlanAsideSlotsGroup> const& description : layout->groups) {
        Ptr<AsideSlotsGroup> group = new AsideSlotsGroup(description);
        if (otherSide) {
            // Positions and sizes in the description are in cells from the grid's origin. On the
            // other side a random plan adds its own width, so x counts from the grid's right edge:
            // 0.5 with a width of 10 lies 10.5 cells from gridLeft.
            float const x = description->positionOtherSide[0] + (plan->random ? float(plan->width) : 0.0f);
            group->SetPosition(gridLeft + cellSize * x, gridTop + cellSize * description->positionOtherSide[1]);
        } else {
            group->SetPosition(gridLeft + cellSize * description->position[0],
                               gridTop + cellSize * description->position[1]);
        }
        group->SetSize(description->size[0] * cellSize, description->size[1] * cellSize);
        group->CreateAndAdjustBackground(description->background);
        if (otherSide)
            group->FlipBackgroundHorizontally(false);
        Add(group);
        asideSlotsGroups->groups.push_back(group);
        for (Ptr<ShipPlanAsideSlot> const& slotDescription : description->slots) {
            Ptr<AsideSlot> slot = new AsideSlot(slotDescription);
            slot->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, false);
            // The mirrored layout keeps each slot's own place in its group.
            slot->SetPosition(slotDescription->x * cellSize, slotDescription->y * cellSize);
            slot->SetSize(cellSize, cellSize);
            group->AddSlot(slot);
        }
    }
}

// Called by the plan when it gains a cell. The cell already exists from ConstructSlots, so this
// only reveals it; an index without one is ignored, sound included.
void Ship::CreateSlot(unsigned int gridIndex)
{
    Ptr<ShipSlot> const slot = GetSlot(int(gridIndex));
    if (!slot)
        return;
    slot->CreateSlotAnim();
    if (Sounds* sounds = Sounds::GetIfAny())
        sounds->BuilSlotCreate();
    SlotsLeftLabelUpdate();
    fadeGrowingPlanBorders();
}

// The cell is hidden, not destroyed, so CreateSlot can show the same one again if the plan regains
// the index.
void Ship::RemoveSlot(unsigned int gridIndex)
{
    Ptr<ShipSlot> const slot = GetSlot(int(gridIndex));
    if (!slot)
        return;
    slot->SetState(ShipSlot::Hidden);
    SlotsLeftLabelUpdate();
    fadeGrowingPlanBorders();
}

void Ship::fadeGrowingPlanBorders()
{
    if (!growingPlanBorders || !plan)
        return;
    // The outline shows while the plan may still gain cells.
    int const count = int(plan->indices.size()), most = int(plan->maxSlotsCount);
    // This is the alpha the outline is heading for, not the one on screen at the moment, so a
    // change of cells during a fade does not start the same fade again.
    uint8_t const shown = growingPlanBorders->modelValues.colour.a;
    uint8_t alpha = shown;
    // With a limit of 30, reaching 30 cells fades the outline out, and dropping to 29 brings it
    // back.
    if (count == most && shown != 0)
        alpha = 0;
    else if (most > count && shown == 0)
        alpha = 255;
    if (alpha == shown)
        return;
    growingPlanBorders->clearAnimations();
    growingPlanBorders->BeginAnimation();
    growingPlanBorders->SetModelAlpha(alpha);
    growingPlanBorders->AddAnimationKeyframe(ANIM_DURATION, Kiln::AnimEaseType(0), Kiln::AnimEaseType(0));
}

// ---- Cells by position ---------------------------------------------------------------------

Ptr<ShipSlot> Ship::GetSlot(int gridIndex) const
{
    if (gridIndex < 0 || uint32_t(gridIndex) >= slots.size())
        return nullptr;
    return slots[uint32_t(gridIndex)];
}

Ptr<ShipSlot> Ship::GetSlot(int column, int row) const
{
    // Column and row are checked separately because the index alone cannot tell: in a grid 10
    // wide, column 10 of row 0 would become index 10, the first cell of row 1.
    if (!plan || column < 0 || row < 0 || uint32_t(column) >= plan->width || uint32_t(row) >= plan->height)
        return nullptr;
    return GetSlot(column + row * int(plan->width));
}

CIwVec2 Ship::coordsOf(const ShipSlot& slot) const
{
    uint32_t const w = plan ? plan->width : 0;
    uint32_t const i = uint32_t(slot.index);
    // Without a plan there is no width to divide by, so the index is given as a column in row 0.
    return w ? CIwVec2(int32_t(i % w), int32_t(i / w)) : CIwVec2(int32_t(i), 0);
}

CIwVec2 Ship::GetSlotCoords(Kiln::RefCountedPtr<ShipSlot> slot) const
{
    return slot ? coordsOf(*slot) : CIwVec2(-1, -1);
}

// Board coordinates are the grid's shifted by boardOffset: with an offset of 5, board column 7 is
// grid column 2. The plain pointer returned owns nothing and lasts only as long as the cell does.
ShipSlot* Ship::GetSlotByKQCoordinates(int boardColumn, int boardRow) const
{
    if (!plan)
        return nullptr;
    return GetSlot(boardColumn - plan->boardOffset[0], boardRow - plan->boardOffset[1]).Get();
}

// Gives the middle of a column, or one shared place on each side for columns off the grid. With
// offset 5, 10 columns, cells of 100, gridLeft 100 and a ship 1200 wide, column 7 is at 100 + 50 +
// 200 = 350. Column 4 and those before it are at 50, column 15 and those after it at 1150.
float Ship::GetColX(int boardColumn)
{
    int const offset = plan ? plan->boardOffset[0] : 0;
    int const width = plan ? int(plan->width) : 0;
    if (boardColumn < offset)
        return gridLeft - 0.5f * cellSize;
    if (boardColumn < width + offset)
        return gridLeft + 0.5f * cellSize + float(boardColumn - offset) * cellSize;
    return (GetWidth() - gridLeft) + 0.5f * cellSize;
}

// Works as GetColX does, downwards: rows before the offset share one place half a cell above the
// grid.
float Ship::GetRowY(int boardRow)
{
    int const offset = plan ? plan->boardOffset[1] : 0;
    int const height = plan ? int(plan->height) : 0;
    if (boardRow < offset)
        return gridTop - 0.5f * cellSize;
    if (boardRow < height + offset)
        return gridTop + 0.5f * cellSize + float(boardRow - offset) * cellSize;
    return (GetHeight() - gridTop) + 0.5f * cellSize;
}

// Directions run clockwise from up: 0 up, 1 right, 2 down, 3 left; any other value leaves the
// position unmoved. From column 3, row 1 in a grid 10 wide, direction 1 gives 14. An index within
// the grid may still be a hole, so callers look the cell up as well.
unsigned int Ship::GetPotentialSlotIndex(int column, int row, int direction) const
{
    static int const kDx[4] = {0, 1, 0, -1}, kDy[4] = {-1, 0, 1, 0};
    if (direction >= 0 && direction < 4) {
        column += kDx[direction];
        row += kDy[direction];
    }
    if (!plan || column < 0 || row < 0 || uint32_t(column) >= plan->width || uint32_t(row) >= plan->height)
        return kNoIndex;
    return uint32_t(row) * plan->width + uint32_t(column);
}

int Ship::GetAvailableSlotsCnt() const
{
    int count = 0;
    // A cell tied to a tile through linkedParts counts as taken even if it holds no card itself.
    for (Ptr<ShipSlot> const& slot : slots)
        if (slot && !slot->HeldPart() && !LinkedPart(slot.Get()) && slot->graphicsState != ShipSlot::Forbidden &&
            slot->graphicsState != ShipSlot::Hidden)
            ++count;
    return count;
}

Ptr<ShipSlot> Ship::GetBasicSlot() const
{
    for (Ptr<ShipSlot> const& slot : slots)
        if (slot && slot->basic)
            return slot;
    return nullptr;
}

// ---- Neighbours ----------------------------------------------------------------------------

Ptr<ShipSlot> Ship::GetNeighbouringSlot(int column, int row, int direction) const
{
    unsigned int const i = GetPotentialSlotIndex(column, row, direction);
    return i == kNoIndex ? nullptr : GetSlot(int(i));
}

Ptr<ShipSlot> Ship::GetNeighbouringSlot(Kiln::RefCountedPtr<ShipSlot> const& slot, int direction) const
{
    if (!slot)
        return nullptr;
    CIwVec2 const at = coordsOf(*slot);
    return GetNeighbouringSlot(at.x, at.y, direction);
}

Ptr<ShipPart> Ship::partUnderTest(const ShipSlot* slot) const
{
    return Ptr<ShipPart>(tileUnderTest(slot));
}

// The tested cell comes first, so a tile can be tried in a place without being put there. A tested
// cell with a null testedPart reads as empty even if it holds a card. Linked tiles come next, then
// the cell's own card.
ShipPart* Ship::tileUnderTest(const ShipSlot* slot) const
{
    if (!slot)
        return nullptr;
    if (testedSlot && slot == testedSlot.Get())
        return testedPart.Get();
    if (ShipPart* const linked = LinkedPart(slot))
        return linked;
    return slot->HeldPart();
}

int Ship::tileIndex(const ShipPart* part) const
{
    if (!part)
        return -1;
    if (ShipSlot const* const cell = cellOf(part))
        return cell->index;
    // A tile held by a cell it is no child of: rare, so looked for cell by cell.
    for (unsigned int i = 0; i < slots.size(); ++i)
        if (slots[i] && slots[i]->HeldPart() == part)
            return int(i);
    return -1;
}

ShipPart* Ship::LinkedPart(const ShipSlot* cell) const
{
    for (auto const& [linkedCell, part] : linkedParts)
        if (linkedCell.Get() == cell)
            return part.Get();
    return nullptr;
}

Ptr<ShipPart> Ship::GetNeighbouringPart(Kiln::RefCountedPtr<ShipSlot> slot, int direction) const
{
    return partUnderTest(GetNeighbouringSlot(slot, direction).Get());
}

Ptr<ShipSlot> Ship::GetNeighbouringConnectedSlot(Kiln::RefCountedPtr<ShipSlot> slot, int direction) const
{
    // Works on the tiles the cells really hold, not on the one under test. Only this tile's
    // connector on the given side is asked; the neighbour needs a tile there, but its facing side
    // is not looked at.
    Ptr<ShipPart> const own = slot ? slot->GetPart() : nullptr;
    if (!own || own->getConnectorInDirPartRotated(direction) == 0)
        return nullptr;
    Ptr<ShipSlot> const next = GetNeighbouringSlot(slot, direction);
    return next && next->GetPart() ? next : nullptr;
}

Ptr<ShipPart> Ship::GetNeighbouringConnectedPart(ShipSlot* slot, int direction) const
{
    if (!slot)
        return nullptr;
    return partUnderTest(GetNeighbouringConnectedSlot(slot, direction).Get());
}

Ptr<ShipPart> Ship::GetNeighbouringConnectedPart(ShipPart* part, int direction) const
{
    if (!part)
        return nullptr;
    return GetNeighbouringConnectedPart(GetSlot(Ptr<ShipPart>(part)).Get(), direction);
}

Ptr<ShipPart> Ship::GetNeighbouringConnectedPart(ShipPart* part, ShipPartType* partType) const
{
    // Directions are tried from 0 up, so of several matching neighbours the upper one wins, then
    // the right one. Types are compared by pointer.
    for (int d = 0; d < 4; ++d)
        if (Ptr<ShipPart> const next = GetNeighbouringConnectedPart(part, d))
            if (next->getType(false) == partType)
                return next;
    return nullptr;
}

// The connectors asked are those of a, so the answer can differ when a and b are swapped.
bool Ship::IsPartDirectlyConnected(ShipPart* a, ShipPart* b)
{
    if (!a || !b)
        return false;
    for (int d = 0; d < 4; ++d)
        if (GetNeighbouringConnectedPart(a, d).Get() == b)
            return true;
    return false;
}

Ptr<ShipPart> Ship::GetFirstNeighbouringPart(Kiln::RefCountedPtr<ShipSlot> slot, int direction) const
{
    if (!slot || !plan)
        return nullptr;
    // The longer side is enough steps to cross the grid either way. It also ends the loop for a
    // direction outside 0 to 3, which would never move off the starting cell.
    uint32_t const steps = std::max(plan->width, plan->height);
    CIwVec2 at = coordsOf(*slot);
    for (uint32_t step = 0; step < steps; ++step) {
        unsigned int const i = GetPotentialSlotIndex(at.x, at.y, direction);
        // The walk ends at the grid's edge; a hole of the plan is walked over.
        if (i == kNoIndex)
            return nullptr;
        at = CIwVec2(int32_t(i % plan->width), int32_t(i / plan->width));
        Ptr<ShipSlot> const next = GetSlot(int(i));
        if (Ptr<ShipPart> const part = next ? next->GetPart() : nullptr)
            return part;
    }
    return nullptr;
}

// Takes in diagonals, unlike the lookups by direction: up to eight cells, row by row from the
// upper left. Holes and places off the grid are left out, so a corner cell has at most three.
std::vector<Ptr<ShipSlot>> Ship::GetAdjacentSlots(ShipSlot* slot) const
{
    std::vector<Ptr<ShipSlot>> out;
    if (!slot)
        return out;
    CIwVec2 const at = coordsOf(*slot);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy)
                if (Ptr<ShipSlot> const next = GetSlot(at.x + dx, at.y + dy))
                    out.push_back(next);
    return out;
}

// ---- Tiles and cells -----------------------------------------------------------------------

Ptr<ShipPart> Ship::GetPart(Kiln::RefCountedPtr<ShipSlot> const& slot) const
{
    return partUnderTest(slot.Get());
}

Ptr<ShipPart> Ship::GetPart(int gridIndex) const
{
    // The plan is asked first, so a hidden cell, which is not among a growing plan's valid ones,
    // gives null.
    if (!plan || gridIndex < 0 || !plan->isValidIndex(uint32_t(gridIndex)))
        return nullptr;
    return partUnderTest(GetSlot(gridIndex).Get());
}

Ptr<ShipPart> Ship::GetPart(int column, int row) const
{
    return PartAt(column, row);
}

ShipPart* Ship::PartAt(int column, int row) const
{
    if (!plan || column < 0 || row < 0 || uint32_t(column) >= plan->width || uint32_t(row) >= plan->height)
        return nullptr;
    uint32_t const i = uint32_t(column) + uint32_t(row) * plan->width;
    ShipSlot const* cell = i < slots.size() ? slots[i].Get() : nullptr;
    if (!cell)
        return nullptr;
    // The cell is known to be non-null here, so an unset testedSlot cannot match it. The linked
    // tiles, a search through a list, are tried only when the cell itself gave nothing.
    ShipPart* tile = cell == testedSlot.Get() ? testedPart.Get() : cell->HeldPart();
    if (!tile && !linkedParts.empty())
        tile = LinkedPart(cell);
    // The plan's cells are asked only where a tile lies.
    return tile && plan->isValidIndex(i) ? tile : nullptr;
}

ShipSlot* Ship::cellOf(const ShipPart* part) const
{
    // A tile in a cell is the cell's card and child: its parent is the cell, when that is
    // one of this ship's cells and still holds it.
    ShipSlot* cell = part ? part->GetShipSlot() : nullptr;
    // Comparing the pointer with this ship's own entry matters: a tile on another ship also has a
    // cell with a plausible index, and the index alone would name the wrong cell here.
    if (!cell || cell->index < 0 || uint32_t(cell->index) >= slots.size() || slots[uint32_t(cell->index)].Get() != cell)
        return nullptr;
    return cell->HeldPart() == part ? cell : nullptr;
}

Ptr<ShipSlot> Ship::GetSlot(Kiln::RefCountedPtr<ShipPart> part) const
{
    return cellOf(part.Get());
}

unsigned int Ship::GetSlotIndex(Kiln::RefCountedPtr<ShipPart> part) const
{
    Ptr<ShipSlot> const slot = GetSlot(part);
    return slot ? uint32_t(slot->index) : kNoIndex;
}

ShipPart* Ship::GetPartWithToken(TokenCrew::CrewType crewType) const
{
    // The cast is valid because only Crew tokens are asked for. The first match in grid order is
    // returned, and tiles held outside the grid are not searched.
    for (Ptr<ShipSlot> const& slot : slots)
        if (Ptr<ShipPart> const part = slot ? slot->GetPart() : nullptr)
            for (Ptr<Token> const& token : GetTokenManager()->GetTokensByPart(part, Token::Crew))
                if (static_cast<TokenCrew const*>(token.Get())->crewType == crewType)
                    return part.Get();
    return nullptr;
}

ShipPart* Ship::GetPartByWorldPos(float x, float y)
{
    for (Ptr<ShipSlot> const& slot : slots)
        if (Ptr<ShipPart> const part = slot ? slot->GetPart() : nullptr)
            if (part->IsOn(x, y))
                return part.Get();
    return nullptr;
}

bool Ship::IsValidSlot(Kiln::RefCountedPtr<ShipSlot> slot)
{
    if (!slot)
        return false;
    // Matches by identity, not by index, so a cell of another ship with the same index is not
    // valid here.
    for (uint32_t i : validSlotIndices)
        if (GetSlot(int(i)) == slot.Get())
            return true;
    return false;
}

Ptr<AsideSlot> Ship::GetAsideSlot(Kiln::RefCountedPtr<ShipPart> part)
{
    // The groups exist only once SetPlan has built them; before that this gives null, as do the
    // two lookups below.
    return asideSlotsGroups ? asideSlotsGroups->GetSlot(part) : nullptr;
}

Ptr<AsideSlot> Ship::GetEmptyAsideSlot()
{
    return asideSlotsGroups ? asideSlotsGroups->GetEmptySlot() : nullptr;
}

Ptr<AsideSlot> Ship::TrySnapToAsideSlot(float x, float y)
{
    return asideSlotsGroups ? asideSlotsGroups->TrySnapToAsideSlot(x, y) : nullptr;
}

int Ship::CharToNumDirection(char letter) const
{
    // The numbers are those GetPotentialSlotIndex steps by, so 'r' and 'R' both give 1. The cast
    // is needed because toupper is undefined for negative char values. An unknown letter gives -1,
    // which there means no step, so callers should check for it.
    switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'U':
        return 0;
    case 'R':
        return 1;
    case 'D':
        return 2;
    case 'L':
        return 3;
    default:
        return -1;
    }
}

}  // namespace KQ
