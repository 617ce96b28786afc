// What meets a projectile, which cannons shoot a large meteor down, which shields cover a
// side, and the durability rating the computer opponents read.
#include "KQShip.h"
#include "KQShipTokenManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>

namespace KQ {

namespace {

// The cast matters because toupper is undefined for negative values, which a plain char can hold.
char upperSide(char side)
{
    return char(std::toupper(static_cast<unsigned char>(side)));
}

// Indexed by direction number. The order must match the step tables in IsSlotOnEdge, since the
// durability code uses one index for both.
char const kSideLetters[4] = {'u', 'r', 'd', 'l'};

}  // namespace

// ---- Projectiles ---------------------------------------------------------------------------

template <class Visit>
void Ship::visitLine(char side, int line, Visit visit) const
{
    if (!plan)
        return;
    // Walks one row or column from the side the projectile comes from, nearest cell first, passing
    // over cells without a tile until visit returns false. Small and capital letters walk alike.
    char const s = upperSide(side);
    bool const alongRow = s == 'L' || s == 'R';
    int const first = alongRow ? plan->boardOffset[0] : plan->boardOffset[1];
    int const count = int(alongRow ? plan->width : plan->height);
    bool const ascending = s == 'L' || s == 'U';
    for (int step = 0; step < count; ++step) {
        // Positions are board coordinates, so the plan's offset is included. With an offset of 5
        // and a width of 5, side L visits 5 to 9 and side R visits 9 down to 5.
        int const at = ascending ? first + step : first + count - 1 - step;
        ShipSlot* const cell = alongRow ? GetSlotByKQCoordinates(at, line) : GetSlotByKQCoordinates(line, at);
        if (cell && cell->HeldPart() && !visit(cell))
            return;
    }
}

std::vector<Ptr<ShipSlot>> Ship::GetSlotsInRowOrCol(char side, int line) const
{
    std::vector<Ptr<ShipSlot>> out;
    visitLine(side, line, [&out](ShipSlot* cell) {
        out.push_back(cell);
        return true;
    });
    return out;
}

Ptr<ShipSlot> Ship::GetFirstSlotInDirection(char side, int line) const
{
    // Stopping at the first visited cell gives the tile that is hit first; an empty line leaves
    // null.
    ShipSlot* first = nullptr;
    visitLine(side, line, [&first](ShipSlot* cell) {
        first = cell;
        return false;
    });
    return first;
}

Ptr<ShipPart> Ship::GetFirstPartInDirection(char side, int line) const
{
    Ptr<ShipSlot> const cell = GetFirstSlotInDirection(side, line);
    return cell ? cell->GetPart() : nullptr;
}

std::vector<Ptr<ShipSlot>> Ship::FindGunsToBlastMeteor(char side, int line) const
{
    std::vector<Ptr<ShipSlot>> out;
    for (Ptr<ShipSlot> const& cell : slots) {
        ShipPart* const part = cell ? cell->HeldPart() : nullptr;
        if (!part || !part->IsAbleToBlastMeteor(side, line))
            continue;
        ShipPartType const* const type = part->getType(false);
        // A cannon that needs no battery shoots for free: nothing else is worth offering.
        if (!type || !type->IsPowerable())
            return {cell};
        // Cannons that take power are offered if they already have it or could get it now, in cell
        // order.
        if (IsPartPowered(part) || IsPossibleToPowerPart(part))
            out.push_back(cell);
    }
    return out;
}

std::vector<Ptr<ShipSlot>> Ship::FindShieldsToDeflect(char side) const
{
    std::vector<Ptr<ShipSlot>> out;
    // Only small letters can be deflected. A capital stands for a large projectile and gives an
    // empty list, as does an unknown letter.
    int const d = CharToNumDirection(side);
    if (std::isupper(static_cast<unsigned char>(side)) || d < 0)
        return out;
    ShipPartTypeManager const* types = ShipPartTypeManager::GetIfAny();
    ShipPartType const* const shield = types ? types->GetNamed(ShipPartTypeManager::Shield) : nullptr;
    if (!shield)
        return out;
    for (Ptr<ShipSlot> const& cell : slots) {
        // For direction 1 this accepts rotations 1 and 0, for direction 0 rotations 0 and 3.
        // Whether the shield has power is not asked here; FindPowerableShieldsToDeflect narrows
        // the list to those that do or could.
        ShipPart const* const part = cell ? cell->HeldPart() : nullptr;
        // A shield covers the side it faces and the next one clockwise.
        if (part && part->getType(false) == shield && (part->rotation == d || part->rotation == (d + 3) % 4))
            out.push_back(cell);
    }
    return out;
}

std::vector<Ptr<ShipSlot>> Ship::FindPowerableShieldsToDeflect(char side) const
{
    std::vector<Ptr<ShipSlot>> out;
    for (Ptr<ShipSlot> const& cell : FindShieldsToDeflect(side)) {
        Ptr<ShipPart> const part = cell->GetPart();
        if (part && (IsPartPowered(part.Get()) || IsPossibleToPowerPart(part.Get())))
            out.push_back(cell);
    }
    return out;
}

// ---- Durability ----------------------------------------------------------------------------

bool Ship::IsSlotOnEdge(int column, int row, int side) const
{
    // Column and row are grid coordinates without the board offset. The walk looks at the next
    // cell before it moves, so the starting tile does not block itself, and leaving the grid
    // without meeting a tile means the side is open.
    static int const kDx[4] = {0, 1, 0, -1}, kDy[4] = {-1, 0, 1, 0};
    if (!plan || side < 0 || side > 3)
        return true;
    // Holes of the plan are walked through like empty cells.
    while (column >= 0 && row >= 0 && uint32_t(column) < plan->width && uint32_t(row) < plan->height) {
        Ptr<ShipSlot> const next = GetNeighbouringSlot(column, row, side);
        if (next && next->GetPart())
            return false;
        column += kDx[side];
        row += kDy[side];
    }
    return true;
}

void Ship::CalculateDurabilityForSlot(ShipSlot* slot)
{
    Ptr<ShipPart> const part = slot ? slot->GetPart() : nullptr;
    if (!part || !plan || plan->width == 0)
        return;
    int const column = int(uint32_t(slot->index) % plan->width), row = int(uint32_t(slot->index) / plan->width);
    int const usable = GetUsableBatteryCount();
    float exposure = 0.0f;
    for (int d = 0; d < 4; ++d) {
        // The number of the line that would hit the tile: its column for shots from above or
        // below, its row for shots from the sides, both in board coordinates.
        int const n = d % 2 == 0 ? column + plan->boardOffset[0] : row + plan->boardOffset[1];
        // A side with another tile further out adds no exposure.
        if (!IsSlotOnEdge(column, row, d))
            continue;
        // Two dice show n with this chance, shared among four kinds of projectile.
        float const p = float(6 - std::abs(n - 7)) / 36.0f * 0.25f;
        char const small = kSideLetters[d], large = upperSide(small);
        // A shield halves the risk only while a usable battery is aboard; without one it counts as
        // no cover.
        float const shielded = FindShieldsToDeflect(small).empty() ? 1.0f : (usable > 0 ? 0.5f : 1.0f);
        if (part->IsVulnerable(true, small))
            exposure += p * 0.4f * shielded;
        if (part->IsVulnerable(true, large)) {
            std::vector<Ptr<ShipSlot>> const guns = FindGunsToBlastMeteor(large, n);
            float shot = 1.0f;
            if (!guns.empty()) {
                // Looking at the front is enough to find a cannon that shoots for free, because
                // FindGunsToBlastMeteor then returns that one alone.
                Ptr<ShipPart> const gun = guns.front()->GetPart();
                bool const free = gun && (IsOfNamedType(gun.Get(), ShipPartTypeManager::Gun) ||
                                          IsOfNamedType(gun.Get(), ShipPartTypeManager::GunEngine));
                shot = free ? 0.0f : (usable > 0 ? 0.5f : 1.0f);
            }
            exposure += p * 0.3f * shot;
        }
        if (part->IsVulnerable(false, small))
            exposure += p * 0.2f * shielded;
        if (part->IsVulnerable(false, large))
            exposure += p * 0.1f;
    }
    // Starting at 0 keeps neighbours still marked -1 from counting, so the rating rests on the
    // best joined neighbour rated so far.
    float best = 0.0f;
    for (int d = 0; d < 4; ++d)
        if (Ptr<ShipSlot> const next = GetNeighbouringConnectedSlot(slot, d))
            if (Ptr<ShipPart> const joined = next->GetPart())
                best = std::max(best, joined->durability);
    // The factor 0.999 makes the rating fall with each step from the seed even where nothing can
    // hit. Beside a neighbour at 1, an exposure of 0.042 gives about 0.957.
    part->durability = (1.0f - exposure) * (best * 0.999f);
}

void Ship::CalculateDurability()
{
    std::vector<Ptr<ShipPart>> const parts = PartsOf(*this);
    // The -1 also marks a tile as not yet visited. Tiles the walk does not reach keep it, and so
    // do all tiles when no seed is found.
    for (Ptr<ShipPart> const& part : parts)
        part->durability = -1.0f;
    if (!plan || plan->width == 0)
        return;
    // The seed: the human-crewed cabin with the most joined neighbours, then the one nearest
    // the board's middle.
    Ptr<ShipSlot> seed;
    // These starting values let a cabin with no joined neighbours become the seed too.
    int bestJoined = 0, bestOffset = 9999;
    for (Ptr<ShipSlot> const& cell : slots) {
        Ptr<ShipPart> const part = cell ? cell->GetPart() : nullptr;
        ShipPartType const* const type = part ? part->getType(false) : nullptr;
        if (!type || !type->IsCabinType())
            continue;
        TokenCrew const* const crew = cell->GetFirstAvailableToken<TokenCrew>(Token::Crew);
        if (!crew || crew->crewType != TokenCrew::Human)
            continue;
        int joined = 0;
        for (int d = 0; d < 4; ++d)
            if (GetNeighbouringConnectedSlot(cell, d))
                ++joined;
        int const offset = (int(uint32_t(cell->index) % plan->width) + plan->boardOffset[0] - 7) +
                           (int(uint32_t(cell->index) / plan->width) + plan->boardOffset[1] - 7);
        if (joined > bestJoined || (joined == bestJoined && offset < bestOffset)) {
            seed = cell;
            bestJoined = joined;
            bestOffset = offset;
        }
    }
    if (!seed)
        return;
    // The seed gets its rating before the walk, so it is not calculated again and the first
    // neighbours have something to build on.
    seed->GetPart()->durability = 1.0f;
    std::deque<Ptr<ShipSlot>> queue{seed};
    while (!queue.empty()) {
        Ptr<ShipSlot> const cell = queue.front();
        queue.pop_front();
        for (int d = 0; d < 4; ++d) {
            Ptr<ShipSlot> const next = GetNeighbouringConnectedSlot(cell, d);
            Ptr<ShipPart> const part = next ? next->GetPart() : nullptr;
            // Breadth first, so a tile is rated only after the neighbour it was reached from. Each
            // tile is rated once and not revised when a better neighbour follows; this also ends
            // the walk on ships with loops.
            if (part && part->durability == -1.0f) {
                CalculateDurabilityForSlot(next.Get());
                queue.push_back(next);
            }
        }
    }
}

// Orders by rising durability. A cell without a tile ranks as -1, level with tiles the walk did
// not reach.
bool CompareSlotDurability(Ptr<ShipSlot> a, Ptr<ShipSlot> b)
{
    Ptr<ShipPart> const first = a ? a->GetPart() : nullptr;
    Ptr<ShipPart> const second = b ? b->GetPart() : nullptr;
    return (first ? first->durability : -1.0f) < (second ? second->durability : -1.0f);
}

// Weakest tiles first. The ratings are read as they stand, so CalculateDurability has to run
// beforehand.
std::vector<Ptr<ShipSlot>> Ship::GetDurabilityOrderedSlots(Token::TokenType kind) const
{
    std::vector<Ptr<ShipSlot>> out;
    if (kind < Token::Crew || kind > Token::AnyToken)
        return out;
    // Lets a tile that is not of battery type count as one when it has slots matching this battery
    // filter.
    TokenType const batteries(Token::Battery, TokenCrew::AnyCrew, TokenCrew::NoBlueAlien, TokenCargo::AnyCargo,
                              TokenBattery::AnyBattery);
    for (Ptr<ShipSlot> const& cell : slots) {
        Ptr<ShipPart> const part = cell ? cell->GetPart() : nullptr;
        ShipPartType const* const type = part ? part->getType(false) : nullptr;
        if (!part)
            continue;
        // For AnyToken none of the branches below applies, so each cell with a tile is taken.
        bool take = kind == Token::AnyToken;
        if (kind == Token::Crew)
            take = type && type->IsCabinType();
        else if (kind == Token::Battery)
            take = (type && type->IsBatteryType()) || !GetTokenManager()->GetSlotsByPart(part, batteries).empty();
        else if (kind == Token::Cargo)
            take = type && type->IsCargoType();
        if (take)
            out.push_back(cell);
    }
    // Equal ratings stay in cell order, which keeps the result the same from run to run.
    std::stable_sort(out.begin(), out.end(), CompareSlotDurability);
    return out;
}

}  // namespace KQ
