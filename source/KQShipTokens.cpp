// The ship's tokens and its staged losses: the token manager and the tiles' token slots,
// the cells whose tiles will break off and the tokens that will be taken, which every rule
// already treats as gone.
#include "KQShip.h"

#include "KQShipPartKinds.h"
#include "KQShipTokenManager.h"
#include "KQTokenSlot.h"
#include "KQTokens.h"

#include <algorithm>

namespace KQ {

namespace {

// Turns the effect of a radioactive tile on its neighbours on or off; for any other tile nothing
// happens. The queue methods below pass false when a cell is queued and true when it leaves the
// queue, so the calls must stay paired.
void radiate(Ptr<ShipSlot> const& cell, bool on)
{
    ShipPartRadioactive* radioactive = ShipPartRadioactive::Of(cell ? cell->HeldPart() : nullptr);
    if (!radioactive)
        return;
    if (on)
        radioactive->RadiateNeighbours();
    else
        radioactive->UnradiateNeighbours();
}

}  // namespace

Ship* GetShipOf(const ShipPart* part)
{
    return GetShipOf(part ? part->GetShipSlot() : nullptr);
}

Ship* GetShipOf(const ShipSlot* slot)
{
    // static_cast checks nothing itself, so the class name is tested first; a slot that hangs
    // under something other than a Ship gives null.
    TEV::Component* parent = slot ? slot->GetParent() : nullptr;
    return parent && parent->Is(Ship::CLASS_NAME) ? static_cast<Ship*>(parent) : nullptr;
}

std::vector<Ptr<ShipPart>> PartsOf(Ship const& ship)
{
    std::vector<Ptr<ShipPart>> out;
    // Tiles come out in cell order with the empty cells skipped, so a place in the result is no
    // cell index: tiles in cells 2 and 5 land at 0 and 1.
    for (unsigned int i = 0; i < ship.slots.size(); ++i)
        if (Ptr<ShipSlot> const& cell = ship.slots[i])
            if (Ptr<ShipPart> part = cell->GetPart())
                out.push_back(std::move(part));
    return out;
}

bool IsOfNamedType(ShipPart const* part, ShipPartTypeManager::Named which)
{
    ShipPartTypeManager const* types = ShipPartTypeManager::GetIfAny();
    ShipPartType const* named = types ? types->GetNamed(which) : nullptr;
    // Without the test of named, a tile whose type is null would match a type that could not be
    // looked up.
    return part && named && part->getType(false) == named;
}

void ShipSlot::CreateTokenSlots(ShipTokenManager* manager)
{
    Ptr<ShipPart> const part = GetPart();
    if (!part || !manager)
        return;
    // This runs before the type is checked, so a tile without a type still loses its build slots
    // and then gets no token slots.
    part->RemoveBuildSlots();
    if (!part->type)
        return;
    for (Ptr<ShipPartType::Slot> const& description : part->type->slots) {
        Ptr<TokenSlot> slot = new TokenSlot(description->type);
        // Descriptions give places and sizes as fractions of the cell: 0.25 in a cell 200 wide
        // becomes 50.
        slot->SetPosition(description->position[0] * GetWidth(), description->position[1] * GetHeight());
        slot->SetSize(description->size[0] * GetWidth(), description->size[1] * GetHeight());
        slot->part = part.Get();
        if (description->attachToSlot)
            Add(slot);
        else
            part->Add(slot);
        // Cargo stays upright on a turned tile.
        if (description->type == ShipPartType::Slot::Cargo || description->type == ShipPartType::Slot::CargoSpec)
            slot->SetAngle(-part->GetAngle());
        manager->AddSlot(slot);
        // Only a plain cargo slot is filled here; a CargoSpec slot is turned upright like it but
        // gets no token.
        if (description->type == ShipPartType::Slot::Cargo)
            slot->AddToken(new TokenCargo(TokenCargo::Blue));
    }
}

void Ship::CreateTokenSlots()
{
    Ptr<ShipTokenManager> const manager = GetTokenManager();
    for (unsigned int i = 0; i < slots.size(); ++i)
        if (slots[i])
            slots[i]->CreateTokenSlots(manager.Get());
}

Ptr<ShipTokenManager> Ship::GetTokenManager()
{
    // The cast picks the const overload; without it this method would call itself without end.
    return static_cast<Ship const*>(this)->GetTokenManager();
}

Ptr<ShipTokenManager> Ship::GetTokenManager() const
{
    // The manager is made on first use, so even a const query such as HasAlien can create it.
    if (!tokenManager)
        tokenManager = new ShipTokenManager(const_cast<Ship*>(this));
    return tokenManager;
}

bool Ship::HasAlien(TokenCrew::CrewType crewType, TokenCrew::BlueAlienType blueAlienType, bool leaveOutQueued) const
{
    auto const matches = [crewType, blueAlienType](Token const& token) {
        if (token.kind != Token::Crew)
            return false;
        auto const& crew = static_cast<TokenCrew const&>(token);
        // NoBlueAlien works as a wildcard: with it only the crew type has to match.
        return crew.crewType == crewType &&
               (blueAlienType == TokenCrew::NoBlueAlien || crew.blueAlienType == blueAlienType);
    };
    if (Token const* const alien = GetTokenManager()->FirstToken(nullptr, leaveOutQueued, matches)) {
        // The flight AI counts no alien whose tile it expects to lose.
        Ptr<ShipPart> const part = alien->GetParentPart();
        // The limit is exclusive: an alien on a tile at 0.59 counts, one at 0.6 does not. An alien
        // without a parent tile counts.
        return !part || part->loosingProbability < 0.6f;
    }
    // A crew member loaded into a catapult is queued to leave, yet still aboard.
    ShipPartTypeManager const* types = ShipPartTypeManager::GetIfAny();
    ShipPartType const* const catapult = types ? types->GetNamed(ShipPartTypeManager::Catapult) : nullptr;
    if (!catapult || poweredParts.empty())
        return false;
    for (unsigned int i = 0; i < slots.size(); ++i) {
        ShipPart* const part = slots[i] ? slots[i]->HeldPart() : nullptr;
        if (!part || part->getType(false) != catapult)
            continue;
        Token const* const load = GetPowerTokenFromPoweredPart(part);
        if (load && matches(*load))
            return part->loosingProbability < 0.6f;
    }
    return false;
}

// ---- Cells -------------------------------------------------------------------------------

void Ship::AddToBeRemoved(Ptr<ShipSlot> const& slot)
{
    // As in the other queue methods, the list changes before radiate runs, so whatever that call
    // reaches sees the queue in its new state.
    toBeRemoved.push_back(slot);
    radiate(slot, false);
}

// The cell is taken by value because the caller may pass an element of toBeRemoved itself, which
// std::remove would overwrite while still comparing against it. Each copy of the cell goes, since
// AddToBeRemoved does not refuse duplicates.
void Ship::EraseToBeRemoved(Ptr<ShipSlot> slot)
{
    toBeRemoved.erase(std::remove(toBeRemoved.begin(), toBeRemoved.end(), slot), toBeRemoved.end());
    radiate(slot, true);
}

void Ship::ClearToBeRemoved()
{
    // The queue is empty while the cells radiate again; the storage of both lists is kept.
    std::vector<Ptr<ShipSlot>> released = std::move(releasedCells);
    released.clear();
    // The queue gets the empty spare buffer and the local list gets the queued cells, so the loop
    // below stays valid even if the queue changes meanwhile.
    released.swap(toBeRemoved);
    for (Ptr<ShipSlot> const& cell : released)
        radiate(cell, true);
    // Emptied before it is stored, so that the spare list keeps its memory but no longer holds
    // references to the cells.
    released.clear();
    releasedCells = std::move(released);
}

bool Ship::IsToBeRemoved(Ptr<ShipSlot> const& slot) const
{
    return std::find(toBeRemoved.begin(), toBeRemoved.end(), slot) != toBeRemoved.end();
}

std::vector<uint8_t> Ship::queuedMarks() const
{
    std::vector<uint8_t> queued;
    queuedMarks(queued);
    return queued;
}

void Ship::queuedMarks(std::vector<uint8_t>& queued) const
{
    queued.assign(slots.size(), 0);
    // A cell is marked only if its index still leads back to that same cell in slots; null or
    // replaced cells are passed over, which also keeps the write within bounds.
    for (Ptr<ShipSlot> const& cell : toBeRemoved)
        if (cell && cell->index >= 0 && uint32_t(cell->index) < slots.size() &&
            slots[uint32_t(cell->index)].Get() == cell.Get())
            queued[size_t(cell->index)] = 1;
}

Ship::Joins Ship::joins() const
{
    Joins grid;
    joins(grid);
    return grid;
}

void Ship::joins(Joins& grid) const
{
    uint32_t const count = slots.size();
    grid.tiles.assign(count, nullptr);
    // Entry i * 4 + d holds the cell that side d of cell i leads to, or -1. All entries are set
    // before the early return below, so without a plan a flood simply stays on its start.
    grid.next.assign(size_t(count) * 4, -1);
    grid.radioactive = false;
    // Only a tile of the radioactive type can be one; the type is looked up once.
    ShipPartType const* const radioactive = ShipPartTypeManager::GetNamedIfAny(ShipPartTypeManager::Radioactive);
    for (uint32_t i = 0; i < count; ++i) {
        ShipPart* const tile = slots[i] ? slots[i]->HeldPart() : nullptr;
        grid.tiles[i] = tile;
        if (tile && radioactive && !grid.radioactive && tile->getType(false) == radioactive)
            grid.radioactive = ShipPartRadioactive::Of(tile) != nullptr;
    }
    if (!plan || !plan->width)
        return;
    // The tested tile stands in for the tile of the tested cell; it joins only from a cell
    // of its own.
    ShipSlot const* const tested = testedSlot.Get();
    ShipSlot const* const testedCell = tested ? cellOf(testedPart.Get()) : nullptr;
    // Directions run up, right, down, left. In a plan 5 wide, cell 7 is column 2 of row 1 and its
    // neighbours are 2, 8, 12 and 6.
    static int const kColumn[4] = {0, 1, 0, -1}, kRow[4] = {-1, 0, 1, 0};
    uint32_t const width = plan->width, height = plan->height;
    // Column and row advance with the index, as i % width and i / width would give them.
    int column = -1, row = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (++column == int(width)) {
            column = 0;
            ++row;
        }
        ShipPart const* const own = grid.tiles[i];
        if (!own)
            continue;
        for (int d = 0; d < 4; ++d) {
            // Only the tile's own side counts, and the neighbour must hold a tile.
            int const c = column + kColumn[d], r = row + kRow[d];
            // Column and row are tested apart from the index, since the right side of cell 4 in a
            // plan 5 wide would otherwise lead to cell 5, the start of the next row.
            if (c < 0 || r < 0 || uint32_t(c) >= width || uint32_t(r) >= height)
                continue;
            uint32_t const n = uint32_t(r) * width + uint32_t(c);
            if (n >= count)
                continue;
            // Sides and neighbours follow no pattern a branch could guess: without a tested
            // tile the join is chosen, not branched on.
            bool const hasConnector = own->getConnectorInDirPartRotated(d) != 0;
            bool const hasNeighbour = grid.tiles[n] != nullptr;
            bool const joined = hasConnector & hasNeighbour;
            if (!tested) {
                grid.next[i * 4 + uint32_t(d)] = joined ? int32_t(n) : -1;
                continue;
            }
            if (!joined)
                continue;
            // A side facing the tested cell is led to where the tested tile now lies: with tested
            // cell 7 and the tile in cell 12, the entry becomes 12. If the tile lies in no cell,
            // the entry stays -1.
            if (slots[n].Get() != tested || testedPart.Get() == grid.tiles[n])
                grid.next[i * 4 + uint32_t(d)] = int32_t(n);
            else if (testedCell)
                grid.next[i * 4 + uint32_t(d)] = testedCell->index;
        }
    }
}

std::vector<uint32_t> Ship::flood(uint32_t start, std::vector<uint8_t>& marks, Joins const& grid)
{
    std::vector<uint32_t> reached;
    flood(start, marks, grid, reached);
    return reached;
}

// Breadth-first search in which reached is both work queue and result. Cells are appended after
// what it already holds, and the loop goes by index because push_back may move the storage. Cells
// marked beforehand are walls: with 1, 2 and 3 in a row and 2 marked, a start at 1 reaches only 1.
// The start itself is not tested, so callers must check it.
void Ship::flood(uint32_t start, std::vector<uint8_t>& marks, Joins const& grid, std::vector<uint32_t>& reached)
{
    size_t const first = reached.size();
    reached.push_back(start);
    marks[start] = 1;
    for (size_t i = first; i < reached.size(); ++i)
        for (uint32_t d = 0; d < 4; ++d) {
            int32_t const n = grid.next[reached[i] * 4 + d];
            if (n >= 0 && !marks[size_t(n)]) {
                marks[size_t(n)] = 1;
                reached.push_back(uint32_t(n));
            }
        }
}

// Queues the cell and all that its joins lead to, and returns just the newly queued cells. A null,
// foreign, empty or already queued cell changes nothing and gives an empty list. The marks of the
// queue are handed to the flood, so it neither repeats nor crosses cells queued earlier.
std::vector<Ptr<ShipSlot>> Ship::QueueToBeRemoved(ShipSlot* slot, bool)
{
    std::vector<Ptr<ShipSlot>> out;
    std::vector<uint8_t> queued = queuedMarks();
    if (!slot || slot->index < 0 || uint32_t(slot->index) >= slots.size() ||
        slots[uint32_t(slot->index)].Get() != slot || queued[size_t(slot->index)] || !slot->HeldPart())
        return out;
    for (uint32_t i : flood(uint32_t(slot->index), queued, joins()))
        out.push_back(slots[i]);
    for (Ptr<ShipSlot> const& cell : out)
        AddToBeRemoved(cell);
    return out;
}

// ---- Tokens ------------------------------------------------------------------------------

void Ship::tintToken(Token& token, bool queued, bool animate)
{
    token.clearAnimations();
    CIwColour const colour = queued ? CIwColour{255, 128, 128, 128} : CIwColour{255, 255, 255, 255};
    if (animate) {
        token.BeginAnimation();
        token.SetModelColour(colour);
        token.CommitAnimation(ANIM_DURATION, Kiln::AnimEaseType(0));
    } else {
        // Without animation both colours are written, so that the model's and the animated value
        // agree at once.
        token.SetModelColour(colour);
        token.animatedValues.colour = colour;
    }
}

void Ship::AddTokenToRemove(Ptr<Token> token, bool animate)
{
    // Null and repeated tokens are refused; ClearTokenToRemove relies on this when it dereferences
    // each entry and erases a single match.
    if (!token || IsTokenToRemove(token))
        return;
    tokensToRemove.push_back(token);
    tintToken(*token, true, animate);
}

bool Ship::IsTokenToRemove(Ptr<Token> const& token) const
{
    return std::find(tokensToRemove.begin(), tokensToRemove.end(), token) != tokensToRemove.end();
}

// A null token means the whole list. The token is held by value, so it outlives the erase even if
// the caller passed an entry of the list.
void Ship::ClearTokenToRemove(Ptr<Token> token, bool animate)
{
    if (!token) {
        for (Ptr<Token> const& queued : tokensToRemove)
            tintToken(*queued, false, animate);
        tokensToRemove.clear();
        return;
    }
    auto const it = std::find(tokensToRemove.begin(), tokensToRemove.end(), token);
    if (it == tokensToRemove.end())
        return;
    tintToken(*token, false, animate);
    tokensToRemove.erase(it);
}

void Ship::ClearTokensToRemove()
{
    // Null selects all tokens, and false restores their colours at once.
    ClearTokenToRemove(nullptr, false);
}

}  // namespace KQ
