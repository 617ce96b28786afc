// Counts of the ship's tiles, what it has lost since the flight began, open connectors,
// insurance and the design checks of achievements and the final scoring.
#include "KQShip.h"
#include "KQShipPartKinds.h"

#include <algorithm>

namespace KQ {

namespace {

using Named = ShipPartTypeManager::Named;

// The kinds of special cargo whose losses a flight counts.
Named const kSpecialKinds[] = {ShipPartTypeManager::Booze, ShipPartTypeManager::Ingot, ShipPartTypeManager::Radioactive,
                               ShipPartTypeManager::Explosive};

}  // namespace

// A null cell is skipped before partUnderTest is asked. SavePartsCount and GetLostPartsCount both
// count through this method, so a change to what counts here shifts the baseline and the current
// value by the same rule.
int32_t Ship::getPartsCount() const
{
    int32_t n = 0;
    for (Ptr<ShipSlot> const& cell : slots)
        if (cell && partUnderTest(cell.Get()))
            ++n;
    return n;
}

int32_t Ship::getEnergyPartsCount() const
{
    int32_t n = 0;
    // The tile comes from partUnderTest rather than straight from the cell. A tile whose type is
    // null is not counted.
    for (Ptr<ShipSlot> const& cell : slots)
        if (Ptr<ShipPart> const part = cell ? partUnderTest(cell.Get()) : nullptr)
            if (ShipPartType const* type = part->getType(false); type && type->IsEnergyPowered())
                ++n;
    return n;
}

int32_t Ship::getBatteryPartsCount() const
{
    int32_t n = 0;
    for (Ptr<ShipSlot> const& cell : slots)
        if (Ptr<ShipPart> const part = cell ? partUnderTest(cell.Get()) : nullptr)
            if (ShipPartType const* type = part->getType(false); type && type->IsBatteryType())
                ++n;
    return n;
}

// Types are compared by pointer, so the caller must pass the manager's own type object. A null
// type gives 0; without that guard, tiles that have no type would match it.
int32_t Ship::getParticularPartsCount(ShipPartType const* type) const
{
    int32_t n = 0;
    if (type)
        for (Ptr<ShipSlot> const& cell : slots)
            if (ShipPart const* part = tileUnderTest(cell.Get()); part && part->getType(false) == type)
                ++n;
    return n;
}

std::vector<Ptr<ShipPart>> Ship::GetParticularParts(ShipPartType const* type) const
{
    std::vector<Ptr<ShipPart>> out;
    if (!type)
        return out;
    // Each reference is moved into the list, so the result holds the tiles itself and stays usable
    // when a cell changes afterwards. The order is that of the cells.
    for (Ptr<ShipSlot> const& cell : slots)
        if (Ptr<ShipPart> part = cell ? partUnderTest(cell.Get()) : nullptr)
            if (part->getType(false) == type)
                out.push_back(std::move(part));
    return out;
}

// Adds up the weight stored in each ingot tile, not the number of tiles: two ingots with weights 3
// and 5 give 8. A tile counts only if it has the ingot type and is also a ShipPartIngot, the class
// that holds the weight.
int32_t Ship::GetIngotsWeight() const
{
    int32_t weight = 0;
    ShipPartType const* const type = ShipPartTypeManager::GetNamedIfAny(ShipPartTypeManager::Ingot);
    if (type)
        for (Ptr<ShipSlot> const& cell : slots)
            if (ShipPart const* part = tileUnderTest(cell.Get()); part && part->getType(false) == type)
                if (auto const* ingot = dynamic_cast<ShipPartIngot const*>(part))
                    weight += ingot->weight;
    return weight;
}

int32_t Ship::GetNumberOfPartsAside() const
{
    int32_t n = 0;
    // The ship may have no aside groups at all, which gives 0. An empty aside slot, or one holding
    // a card that is not a ship tile, adds nothing.
    if (asideSlotsGroups)
        for (Ptr<AsideSlotsGroup> const& group : asideSlotsGroups->groups)
            for (Ptr<AsideSlot> const& slot : group->slots)
                if (TEV::Card* card = slot->GetCard(); card && card->Is(ShipPart::CLASS_NAME))
                    ++n;
    return n;
}

// Counts how many of the fifteen listed kinds occur on the ship, not how many tiles there are:
// three guns and one cabin give 2. The result therefore lies between 0 and 15, and tiles of
// unlisted kinds have no effect.
int32_t Ship::GetShipPartTypesCount() const
{
    static Named const kCounted[] = {
        ShipPartTypeManager::Gun,          ShipPartTypeManager::GunDouble,  ShipPartTypeManager::Engine,
        ShipPartTypeManager::EngineDouble, ShipPartTypeManager::Nothing,    ShipPartTypeManager::AlienEngine,
        ShipPartTypeManager::AlienGun,     ShipPartTypeManager::Battery2,   ShipPartTypeManager::Battery3,
        ShipPartTypeManager::Shield,       ShipPartTypeManager::Cabin,      ShipPartTypeManager::Cargo2,
        ShipPartTypeManager::Cargo3,       ShipPartTypeManager::CargoSpec1, ShipPartTypeManager::CargoSpec2,
    };
    // The tiles are gathered once, since the loop below searches them again for every kind.
    std::vector<Ptr<ShipPart>> const parts = PartsOf(*this);
    int32_t n = 0;
    for (Named const which : kCounted) {
        ShipPartType const* const type = ShipPartTypeManager::GetNamedIfAny(which);
        if (type &&
            std::any_of(parts.begin(), parts.end(), [&](Ptr<ShipPart> const& p) { return p->getType(false) == type; }))
            ++n;
    }
    return n;
}

namespace {

// Hands the test both the tile and its type by reference, so a test never sees a null type; tiles
// without one are passed over. The walk ends at the first match, and a ship without tiles gives
// false.
template <class Test>
bool anyPartOf(Ship const& ship, Test test)
{
    for (Ptr<ShipPart> const& part : PartsOf(ship))
        if (ShipPartType const* type = part->getType(false); type && test(*part, *type))
            return true;
    return false;
}

}  // namespace

bool Ship::HasEngine() const
{
    return anyPartOf(*this, [](ShipPart const&, ShipPartType const& t) { return t.IsEngineType(); });
}

bool Ship::HasCargo() const
{
    return anyPartOf(*this, [](ShipPart const&, ShipPartType const& t) { return t.IsCargoType(); });
}

// Rotation 0 is the forward direction, as in IsCompletelyProtected, where a gun with that rotation
// covers its column of the front.
bool Ship::HasCannonPointingForward() const
{
    return anyPartOf(*this, [](ShipPart const& p, ShipPartType const& t) { return t.IsGunType() && p.rotation == 0; });
}

// A connector is exposed when the cell next to it is missing or has no tile. Whether the
// neighbour's own connector fits is not looked at. One tile with connectors on all four sides
// gives 4; two such tiles side by side give 6, as the two touching sides drop out.
int32_t Ship::GetAmountOfExposedConnectors() const
{
    int32_t open = 0;
    for (Ptr<ShipSlot> const& cell : slots) {
        Ptr<ShipPart> const part = cell ? cell->GetPart() : nullptr;
        if (!part)
            continue;
        for (int d = 0; d < 4; ++d) {
            if (part->getConnectorInDirPartRotated(d) == 0)
                continue;
            Ptr<ShipSlot> const next = GetNeighbouringSlot(cell, d);
            if (!next || !next->GetPart())
                ++open;
        }
    }
    return open;
}

int32_t Ship::GetInsurance() const
{
    // A ship without a plan is handled as TypeUnknown and ends in the default case with 0.
    switch (plan ? plan->type : ShipPlan::TypeUnknown) {
    case ShipPlan::TypeI:
        return 5;
    case ShipPlan::TypeII:
        return 8;
    case ShipPlan::TypeIII:
    case ShipPlan::TypeIIIA:
        return 11;
    default:
        return 0;
    }
}

// Sets the baseline for GetLostPartsCount, GetLostPartsCountsByType and GetLostPartsCountAI, so it
// has to run before them. A special kind with no tiles is stored too, with a count of 0, and a
// later call overwrites the earlier numbers.
void Ship::SavePartsCount()
{
    savedPartsCount = getPartsCount();
    for (Named const which : kSpecialKinds)
        if (ShipPartType* const type = ShipPartTypeManager::GetNamedIfAny(which))
            savedSpecialCounts[type] = getParticularPartsCount(type);
}

void Ship::SaveCrewCount()
{
    savedCrewCount = int32_t(GetCrewCount());
    savedVIPCrewCount = int32_t(GetVIPCrewCount());
    savedAliensCount = GetAliensCount();
}

// With 20 tiles saved and 17 left, the result is 3. Tiles gained since the save lower it, and it
// can go below zero.
int32_t Ship::GetLostPartsCount() const
{
    return savedPartsCount - getPartsCount();
}

// Lists exactly the types recorded in savedSpecialCounts, so a kind without losses appears with 0
// rather than being absent.
std::map<ShipPartType*, int32_t> Ship::GetLostPartsCountsByType() const
{
    std::map<ShipPartType*, int32_t> lost;
    for (auto const& [type, saved] : savedSpecialCounts)
        lost[type] = saved - getParticularPartsCount(type);
    return lost;
}

// An expected value, not a whole count: the tiles already lost plus the loss probability of each
// remaining one. With 2 tiles lost and two others at 0.5 and 0.25, it gives 2.75.
float Ship::GetLostPartsCountAI() const
{
    float expected = float(GetLostPartsCount());
    for (Ptr<ShipPart> const& part : PartsOf(*this))
        expected += part->loosingProbability;
    return expected;
}

// Keeps one mark per column for the front and one per row for each side, raises them tile by tile,
// then looks for a mark that is not good enough. The rear is not part of the check.
bool Ship::IsCompletelyProtected() const
{
    // Width is a divisor below, so a plan of zero width must leave here, as must a missing plan.
    if (!plan || plan->width == 0)
        return true;
    int const width = int(plan->width), height = int(plan->height);
    // 0 nothing to protect, 1 unprotected, 2 protected while powered, 3 protected.
    std::vector<int> front(size_t(width), 0), left(size_t(height), 0), right(size_t(height), 0);
    ShipPartType const* const gun = ShipPartTypeManager::GetNamedIfAny(ShipPartTypeManager::Gun);
    ShipPartType const* const gunDouble = ShipPartTypeManager::GetNamedIfAny(ShipPartTypeManager::GunDouble);
    ShipPartType const* const battery2 = ShipPartTypeManager::GetNamedIfAny(ShipPartTypeManager::Battery2);
    ShipPartType const* const battery3 = ShipPartTypeManager::GetNamedIfAny(ShipPartTypeManager::Battery3);
    bool battery = false;
    // Marks only go up, so the order of the tiles does not matter: a plain tile visited after a
    // gun cannot turn a 3 back into a 1.
    auto const raise = [](int& mark, int to) { mark = std::max(mark, to); };
    // A gun facing sideways covers its own row and the rows next to it, cut off at the edges of
    // the plan: row 4 covers 3 to 5, row 0 only 0 and 1.
    auto const cover = [&](std::vector<int>& side, int row, int to) {
        for (int r = row - 1; r <= row + 1; ++r)
            if (r >= 0 && r < height)
                raise(side[size_t(r)], to);
    };
    for (Ptr<ShipSlot> const& cell : slots) {
        Ptr<ShipPart> const part = cell ? cell->GetPart() : nullptr;
        if (!part)
            continue;
        // Cells are numbered row by row. With a width of 9, index 31 is column 4 in row 3.
        int const c = cell->index % width, r = cell->index / width;
        raise(front[size_t(c)], 1);
        raise(left[size_t(r)], 1);
        raise(right[size_t(r)], 1);
        ShipPartType const* const type = part->getType(false);
        if (type && (type == battery2 || type == battery3))
            battery = true;
        // A single gun protects by itself, a double gun only with a battery tile on board. The
        // check for a null type keeps an untyped tile from matching a gun type that was not found.
        int const to = type && type == gun ? 3 : (type && type == gunDouble ? 2 : 0);
        if (to == 0)
            continue;
        if (part->rotation == 0)
            raise(front[size_t(c)], to);
        else if (part->rotation == 3)
            cover(left, r, to);
        else if (part->rotation == 1)
            cover(right, r, to);
    }
    // Double guns are judged only now, because the battery tile may come later in the cell order
    // than the gun that needs it.
    for (std::vector<int> const* side : {&front, &left, &right})
        for (int const mark : *side)
            if (mark == 1 || (mark == 2 && !battery))
                return false;
    return true;
}

// Wants at least three forward guns with a tile somewhere ahead in their column and at least three
// engines with a tile somewhere behind. Gaps in between do not matter.
bool Ship::IsAmoebaDesign() const
{
    if (!plan || plan->width == 0)
        return false;
    int const width = int(plan->width), height = int(plan->height);
    ShipPartType const* const catapult = ShipPartTypeManager::GetNamedIfAny(ShipPartTypeManager::Catapult);
    // Whether some tile lies in the column from the row on, upward (step -1) or downward.
    auto const blocked = [&](int column, int row, int step) {
        // Starts one step away from the given row, so a tile never blocks itself.
        for (int r = row + step; r >= 0 && r < height; r += step)
            if (Ptr<ShipPart> const part = GetSlot(column, r) ? GetSlot(column, r)->GetPart() : nullptr)
                return true;
        return false;
    };
    int cannons = 0, engines = 0;
    for (Ptr<ShipSlot> const& cell : slots) {
        Ptr<ShipPart> const part = cell ? cell->GetPart() : nullptr;
        ShipPartType const* const type = part ? part->getType(false) : nullptr;
        if (!type)
            continue;
        int const c = cell->index % width, r = cell->index / width;
        // The catapult is left out even where it counts as a gun type. Engines, below, are not
        // tested for rotation.
        if (type->IsGunType() && type != catapult && part->rotation == 0 && blocked(c, r, -1))
            ++cannons;
        if (type->IsEngineType() && blocked(c, r, 1))
            ++engines;
    }
    return cannons > 2 && engines > 2;
}

}  // namespace KQ
