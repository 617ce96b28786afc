/*
 * Decides whether a gun tile can shoot a large meteor coming along a given line. The standard and
 * two-way rules run the same template and differ only in the facing test they pass in; the
 * catapult rule needs no facing and tries one line. Nothing is stored between calls.
 */
#include "KQGunMeteorBlastRule.h"

#include "KQShip.h"

#include <cctype>

namespace KQ {

namespace {

// The tile lies on the line of the side: its board row for "L" and "R", else its board
// column.
bool liesOnLine(Ship const& ship, ShipPart const& part, char side, int line)
{
    ShipSlot const* const cell = part.GetShipSlot();
    // A tile that its own slot does not hold lies on no line; the width check also guards the
    // divisions below.
    if (!cell || !ship.plan || ship.plan->width == 0 || cell->GetPart().Get() != &part)
        return false;
    // Slots count row by row: with width 5, index 17 is column 2, row 3, before the board offset
    // is added.
    int const column = int(uint32_t(cell->index) % ship.plan->width) + ship.plan->boardOffset[0];
    int const row = int(uint32_t(cell->index) / ship.plan->width) + ship.plan->boardOffset[1];
    char const s = char(std::toupper(static_cast<unsigned char>(side)));
    return (s == 'L' || s == 'R' ? row : column) == line;
}

bool isGun(ShipPart const& part)
{
    ShipPartType const* const type = part.getType(false);
    return type && type->IsGunType();
}

bool isLarge(char side)
{
    return std::isupper(static_cast<unsigned char>(side)) != 0;
}

// The lines a barrel reaches: its own, then the neighbours, except from the front.
template <class Facing>
bool blastAlongLines(Ship const& ship, ShipPart const& part, char side, int line, Facing faces)
{
    if (!isLarge(side) || !isGun(part) || !faces(ship.CharToNumDirection(side), part.rotation))
        return false;
    // A plain compare with 'U' is enough, since lower-case sides have already been turned away.
    int const tried = side == 'U' ? 1 : 3;
    int const lines[3] = {line, line - 1, line + 1};
    for (int i = 0; i < tried; ++i)
        if (liesOnLine(ship, part, side, lines[i]))
            return true;
    return false;
}

}  // namespace

bool GunMeteorBlastRule::IsAbleToBlast(Ship const&, ShipPart const&, char, int) const
{
    return false;
}

bool StandardGunMeteorBlastRule::IsAbleToBlast(Ship const& ship, ShipPart const& part, char side, int line) const
{
    return blastAlongLines(ship, part, side, line, [](int d, int r) { return d >= 0 && r == d; });
}

bool BiDirectGunMeteorBlastRule::IsAbleToBlast(Ship const& ship, ShipPart const& part, char side, int line) const
{
    // Side 0 is covered by rotations 0 and 3. Without d >= 0, a direction of -1 would match
    // rotation 2.
    return blastAlongLines(ship, part, side, line, [](int d, int r) { return d >= 0 && (r == d || r == (d + 3) % 4); });
}

bool CatapultGunMeteorBlastRule::IsAbleToBlast(Ship const& ship, ShipPart const& part, char side, int line) const
{
    return isLarge(side) && isGun(part) && liesOnLine(ship, part, side, line);
}

}  // namespace KQ
