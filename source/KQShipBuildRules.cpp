/*
 * Decides whether a tile may lie in a cell of the ship's grid, and turns tiles. A rule object
 * answers for one tile, one cell and the tile's present rotation; the tile's type lists the kinds
 * that apply, and each of those must hold. The searches fetch the four neighbours once per cell,
 * check the rules that ignore rotation, and only then run the others for each quarter turn tried.
 * Sides and rotations share one numbering, 0 up, 1 right, 2 down, 3 left, so (d + 2) % 4 is the
 * opposite side; much of the arithmetic here rests on that.
 */
#include "KQShipBuildRules.h"

#include "KQGame.h"
#include "KQGameSession.h"
#include "KQShip.h"
#include "KQShipPart.h"

#include "Kiln/KilnString.h"

#include <iterator>

namespace KQ {

namespace {

// Missions of this session version or later use the line-of-effect artifact rule.
constexpr int32_t kArtifactLinesVersion = 209;

// A missing tile, or one without a type, has no rules, so callers can pass an empty neighbour as
// it is.
bool hasRule(ShipPart const* part, ShipBuildRuleType rule)
{
    ShipPartType const* type = part ? part->getType(false) : nullptr;
    return type && type->buildRules.count(rule) != 0;
}

// Equal kinds match, and 3 also takes 1 or 2. So 1 against 2 fails, and 0 goes only with 0: a
// connector against a smooth side is refused.
bool pairCompatible(uint8_t a, uint8_t b)
{
    if (a == b)
        return true;
    return (a == 3 && (b == 1 || b == 2)) || (b == 3 && (a == 1 || a == 2));
}

}  // namespace

// Goes by column and row instead of index - 1 and index + 1, so a cell at the left edge does not
// take the last tile of the row above for its neighbour. Steps beyond the edge, such as column -1,
// are passed on to PartAt.
void ShipBuildRule::fillNeighbours(ShipPart* part, Ship const& ship, unsigned int gridIndex, ShipPart** out)
{
    uint32_t const width = ship.plan ? ship.plan->width : 0;
    // Callers hand in an array they have not set, so it is cleared before the early return below.
    for (int d = 0; d < 4; ++d)
        out[d] = nullptr;
    if (!width)
        return;
    int const column = int(gridIndex % width), row = int(gridIndex / width);
    static int const kStep[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (int d = 0; d < 4; ++d) {
        ShipPart* next = ship.PartAt(column + kStep[d][0], row + kStep[d][1]);
        // A tile already on the ship may be tested for the cell beside it; it must not then block
        // or join itself.
        out[d] = next == part ? nullptr : next;
    }
}

// The tested tile gets no exception here: if the ship already reports it in a cell, the ship is
// not empty and the rule fails.
bool BasicPartRule::validate(Ship const& ship, unsigned int gridIndex, ShipPart*)
{
    if (!ship.plan || gridIndex != ship.plan->basic)
        return false;
    int const cells = int(ship.plan->width * ship.plan->height);
    for (int i = 0; i < cells; ++i)
        if (ship.GetPart(i))
            return false;
    return true;
}

bool StandardRule::validate(Ship const& ship, unsigned int gridIndex, ShipPart* part)
{
    ShipPart* neighbours[4];
    fillNeighbours(part, ship, gridIndex, neighbours);
    return validateAround(ship, gridIndex, part, neighbours);
}

// RefusalKey repeats these tests in the same order to name the one that failed, so a change here
// needs the same change there.
bool StandardRule::validateAround(Ship const& ship, unsigned int gridIndex, ShipPart*, ShipPart* const* neighbours)
{
    ShipSlot const* cell = gridIndex < ship.slots.size() ? ship.slots[gridIndex].Get() : nullptr;
    if (cell && cell->HeldPart())
        return false;
    if (!ship.plan || !ship.plan->isValidIndex(gridIndex))
        return false;
    // Nothing goes behind an engine.
    if (hasRule(neighbours[0], EngineRuleType))
        return false;
    for (int d = 0; d < 4; ++d) {
        ShipPart const* n = neighbours[d];
        if (!n)
            continue;
        // The neighbour on side d looks at this cell when it points the opposite way. For the left
        // one, d = 3, that is rotation (3 + 2) % 4 = 1, pointing right.
        if (hasRule(n, GunFrontRuleType) && n->rotation == (d + 2) % 4)
            return false;
        // This barrel points at rotation + 1, so the rotation that hits the cell is one less than
        // above: for the left neighbour (3 + 1) % 4 = 0.
        if (hasRule(n, GunRightRuleType) && n->rotation == (d + 1) % 4)
            return false;
    }
    return true;
}

// A single bad pair refuses the tile at once. With no neighbours no pair is tested, and the answer
// is false because nothing joins.
bool ConnectorRule::validateRotation(ShipPart* part, ShipPart** neighbours)
{
    bool joins = false;
    for (int d = 0; d < 4; ++d) {
        if (!neighbours[d])
            continue;
        uint8_t const a = part->getConnectorInDirPartRotated(d);
        // The touching side of the neighbour is the opposite one: our right side, 1, meets its
        // left side, 3.
        uint8_t const b = neighbours[d]->getConnectorInDirPartRotated((d + 2) % 4);
        if (!pairCompatible(a, b))
            return false;
        // Looking at one side is enough: the pair has passed, and 0 passes only with 0, so a
        // connector here has one facing it. Two smooth sides are compatible but join nothing.
        joins |= a != 0;
    }
    return joins;
}

bool ConnectorRule::validate(Ship const& ship, unsigned int gridIndex, ShipPart* part)
{
    ShipPart* neighbours[4];
    fillNeighbours(part, ship, gridIndex, neighbours);
    return validateRotation(part, neighbours);
}

bool ConnectorRule::validateAround(Ship const&, unsigned int, ShipPart* part, ShipPart* const* around)
{
    // validateRotation takes a plain ShipPart**, to which the const array does not convert, so the
    // four pointers are copied.
    ShipPart* neighbours[4] = {around[0], around[1], around[2], around[3]};
    return validateRotation(part, neighbours);
}

// The cell behind is the one below, as an engine lies only in rotation 0. On a plan 5 wide, index
// 17 is column 2, row 3, and the cell asked for is column 2, row 4.
bool EngineRule::validate(Ship const& ship, unsigned int gridIndex, ShipPart* part)
{
    if (part->rotation != 0 || !ship.plan || !ship.plan->width)
        return false;
    uint32_t const width = ship.plan->width;
    return !ship.GetPart(int(gridIndex % width), int(gridIndex / width) + 1);
}

bool GunRule::validate(Ship const& ship, unsigned int gridIndex, ShipPart* part)
{
    ShipPart* neighbours[4];
    fillNeighbours(part, ship, gridIndex, neighbours);
    return validateAround(ship, gridIndex, part, neighbours);
}

bool GunRule::validateAround(Ship const&, unsigned int, ShipPart* part, ShipPart* const* neighbours)
{
    // The neighbours stand in rotation order, so the rotation is itself the index. A right-firing
    // cannon in rotation 3 looks at (3 + 1) % 4 = 0, the cell above.
    return !neighbours[(part->rotation + (right ? 1 : 0)) % 4];
}

bool RadioactiveRule::validate(Ship const& ship, unsigned int gridIndex, ShipPart* part)
{
    ShipPart* neighbours[4];
    fillNeighbours(part, ship, gridIndex, neighbours);
    return validateAround(ship, gridIndex, part, neighbours);
}

// Looks only at the tested tile's own sides: a smooth side may touch a radioactive tile. Outside a
// session nothing is refused.
bool RadioactiveRule::validateAround(Ship const&, unsigned int, ShipPart* part, ShipPart* const* neighbours)
{
    if (!GetZUDezeSession())
        return true;
    MissionDescription const* mission = GetRunningMissionDescription();
    if (mission && mission->canInterconnectRadioactiveCargo)
        return true;
    for (int d = 0; d < 4; ++d) {
        ShipPartType const* type = neighbours[d] ? neighbours[d]->getType(false) : nullptr;
        if (type && type->IsRadioactiveType() && part->getConnectorInDirPartRotated(d) != 0)
            return false;
    }
    return true;
}

// Needs whole rows and columns, or the whole ship, so it does not use the four neighbours the
// helper finds. Missions from version 209 on compare lines of effect. Earlier ones, and a game
// without a mission (version 0), limit the artifacts a ship may hold.
bool ArtifactRule::validate(Ship const& ship, unsigned int gridIndex, ShipPart* part)
{
    if (!ship.plan || !ship.plan->width)
        return true;
    using N = ShipPartTypeManager::Named;
    ShipPartType const* const lineI = ShipPartTypeManager::GetNamedIfAny(N::ArtifactI);
    ShipPartType const* const cross = ShipPartTypeManager::GetNamedIfAny(N::ArtifactX);
    auto isArtifact = [](ShipPart const* p) { return p && p->getType(false) && p->getType(false)->IsArtifactType(); };
    // An "artifactX" covers its row and column; an "artifactI" one of them by its rotation.
    auto coversRow = [&](ShipPart const* p) {
        // The test of t comes first because the named types may be null when the catalogue lacks
        // them, and a tile without a type would then compare equal to them.
        ShipPartType const* t = p ? p->getType(false) : nullptr;
        return t && (t == cross || (t == lineI && p->rotation % 2 == 1));
    };
    auto coversColumn = [&](ShipPart const* p) {
        ShipPartType const* t = p ? p->getType(false) : nullptr;
        return t && (t == cross || (t == lineI && p->rotation % 2 == 0));
    };
    int const width = int(ship.plan->width), height = int(ship.plan->height);
    int const column = int(gridIndex) % width, row = int(gridIndex) / width;
    MissionDescription const* mission = GetRunningMissionDescription();
    int32_t const version = mission ? mission->version : 0;
    if (version >= kArtifactLinesVersion) {
        for (int c = 0; c < width; ++c) {
            ShipPart const* n = ship.GetPart(c, row).Get();
            if (!n || n == part)
                continue;
            // The line counts from both ends: the tested tile's line may reach an artifact, or the
            // other tile's line may reach this cell. Tiles lying between do not stop it. Two
            // "artifactI" tiles of rotation 0 can share a row, as both run along their columns.
            if ((coversRow(part) && isArtifact(n)) || coversRow(n))
                return false;
        }
        for (int r = 0; r < height; ++r) {
            ShipPart const* n = ship.GetPart(column, r).Get();
            if (!n || n == part)
                continue;
            if ((coversColumn(part) && isArtifact(n)) || coversColumn(n))
                return false;
        }
        return true;
    }
    Game const* game = GetZUDeze();
    bool const classThree = game && game->missionHandler && game->missionHandler->GetCurrentShipType() == 3;
    for (unsigned int i = 0; i < ship.slots.size(); ++i) {
        ShipSlot const* cell = ship.slots[i].Get();
        Ptr<ShipPart> const held = cell ? cell->GetPart() : nullptr;
        if (!held || held.Get() == part)
            continue;
        // A class three ship may hold several artifacts, one of each type; any other ship holds
        // one in all.
        if (classThree ? held->getType(false) == part->getType(false) : isArtifact(held.Get()))
            return false;
    }
    // Artifacts of different types still may not share a row or column on a class three ship,
    // whatever their rotation.
    if (classThree) {
        for (int c = 0; c < width; ++c)
            if (ShipPart const* n = ship.GetPart(c, row).Get(); n != part && isArtifact(n))
                return false;
        for (int r = 0; r < height; ++r)
            if (ShipPart const* n = ship.GetPart(column, r).Get(); n != part && isArtifact(n))
                return false;
    }
    return true;
}

// ---- The helper ----------------------------------------------------------------------------

namespace {

// The rules of a tile's type, without making them: a rule keeps nothing of a search, so one
// object of each kind serves them all, and the searches that test every cell allocate nothing.
// Apart: those that hold for every rotation of a cell (fixed) and those that read it (turning).
struct TypeRules {
    // The first index is 0 for fixed and 1 for turning rules. There are eight rule kinds, so eight
    // places hold them even if they all fall in one group.
    ShipBuildRule* rules[2][8] = {};
    int count[2] = {0, 0};
    bool turnable = true;
};

// The objects live until the program ends and are only lent: callers must not delete them. The
// cannon rule needs two, since its side is part of the object.
ShipBuildRule* sharedRule(ShipBuildRuleType type)
{
    static BasicPartRule basic;
    static StandardRule standard;
    static ConnectorRule connector;
    static EngineRule engine;
    static GunRule gunFront(false);
    static GunRule gunRight(true);
    static RadioactiveRule radioactive;
    static ArtifactRule artifact;
    switch (type) {
    case BasicRuleType:
        return &basic;
    case StandardRuleType:
        return &standard;
    case ConnectorRuleType:
        return &connector;
    case EngineRuleType:
        return &engine;
    case GunFrontRuleType:
        return &gunFront;
    case GunRightRuleType:
        return &gunRight;
    case RadioactiveRuleType:
        return &radioactive;
    case ArtifactRuleType:
        return &artifact;
    }
    return nullptr;
}

// In ascending rule order, as fillValidators makes them.
TypeRules rulesOf(ShipPart const* part)
{
    TypeRules out;
    ShipPartType const* type = part ? part->getType(false) : nullptr;
    // Empty lists pass in rulesHold, so a tile without a type is refused by no rule.
    if (!type)
        return out;
    for (ShipBuildRuleType kind : type->buildRules)
        if (ShipBuildRule* rule = sharedRule(kind)) {
            int const turning = rule->readsRotation() ? 1 : 0;
            if (out.count[turning] < int(std::size(out.rules[turning])))
                out.rules[turning][out.count[turning]++] = rule;
            out.turnable = out.turnable && rule->isPartRotationEnabled();
        }
    return out;
}

// The fixed or the turning rules; the rules only read, so checking the two groups apart gives
// the answer of checking them all in order.
bool rulesHold(TypeRules const& rules, bool turning, Ship const& ship, unsigned int gridIndex, ShipPart* part,
               ShipPart* const* around)
{
    int const group = turning ? 1 : 0;
    for (int i = 0; i < rules.count[group]; ++i)
        if (!rules.rules[group][i]->validateAround(ship, gridIndex, part, around))
            return false;
    return true;
}

}  // namespace

// Unlike sharedRule, this makes a new object that the caller owns. A new rule kind needs a case in
// both, or the list checks and the shared checks give different answers.
std::unique_ptr<ShipBuildRule> ShipBuildRuleHelper::create(ShipBuildRuleType type)
{
    switch (type) {
    case BasicRuleType:
        return std::make_unique<BasicPartRule>();
    case StandardRuleType:
        return std::make_unique<StandardRule>();
    case ConnectorRuleType:
        return std::make_unique<ConnectorRule>();
    case EngineRuleType:
        return std::make_unique<EngineRule>();
    case GunFrontRuleType:
        return std::make_unique<GunRule>(false);
    case GunRightRuleType:
        return std::make_unique<GunRule>(true);
    case RadioactiveRuleType:
        return std::make_unique<RadioactiveRule>();
    case ArtifactRuleType:
        return std::make_unique<ArtifactRule>();
    }
    return nullptr;
}

ShipBuildRuleType ShipBuildRuleHelper::ruleTypeFromString(Kiln::String const& name)
{
    struct Named {
        char const* name;
        ShipBuildRuleType type;
    };
    static Named const kRules[] = {
        {"basic", BasicRuleType},       {"std", StandardRuleType},
        {"standard", StandardRuleType}, {"connector", ConnectorRuleType},
        {"engine", EngineRuleType},     {"gunfront", GunFrontRuleType},
        {"gunright", GunRightRuleType}, {"radioactive", RadioactiveRuleType},
        {"artifact", ArtifactRuleType},
    };
    // The name is lowered in a copy, so the names in the table must be lower case to be found.
    Kiln::String lower(name);
    lower.toLower();
    for (Named const& rule : kRules)
        if (lower == rule.name)
            return rule.type;
    return StandardRuleType;
}

// Adds to the end of the list without clearing it, so a list used before keeps its old rules as
// well.
void ShipBuildRuleHelper::fillValidators(ShipPart* part, ShipBuildRuleList& out)
{
    ShipPartType const* type = part ? part->getType(false) : nullptr;
    if (!type)
        return;
    // The set keeps the rule kinds in ascending order.
    for (ShipBuildRuleType rule : type->buildRules)
        if (std::unique_ptr<ShipBuildRule> made = create(rule))
            out.push_back(std::move(made));
}

bool ShipBuildRuleHelper::validatePartRotation(Ship const& ship, unsigned int gridIndex, ShipPart* part,
                                               ShipBuildRuleList const& rules)
{
    ShipPart* around[4];
    ShipBuildRule::fillNeighbours(part, ship, gridIndex, around);
    return validatePartRotation(ship, gridIndex, part, rules, around);
}

bool ShipBuildRuleHelper::validatePartRotation(Ship const& ship, unsigned int gridIndex, ShipPart* part,
                                               ShipBuildRuleList const& rules, ShipPart* const* around)
{
    for (std::unique_ptr<ShipBuildRule> const& rule : rules)
        if (!rule->validateAround(ship, gridIndex, part, around))
            return false;
    return true;
}

bool ShipBuildRuleHelper::validatePartWithGivenRot(Ship const& ship, unsigned int gridIndex, ShipPart* part)
{
    if (!part)
        return false;
    TypeRules const rules = rulesOf(part);
    ShipPart* around[4];
    ShipBuildRule::fillNeighbours(part, ship, gridIndex, around);
    return rulesHold(rules, false, ship, gridIndex, part, around) &&
           rulesHold(rules, true, ship, gridIndex, part, around);
}

void ShipBuildRuleHelper::validatePartTurns(Ship const& ship, unsigned int gridIndex, ShipPart* part, int rotations,
                                            bool fits[4])
{
    // Cleared first, so that each early return leaves four refusals. The turns tried below are
    // absolute, counted from 0 and not from the tile's present rotation.
    for (int r = 0; r < 4; ++r)
        fits[r] = false;
    if (!part)
        return;
    TypeRules const rules = rulesOf(part);
    ShipPart* around[4];
    ShipBuildRule::fillNeighbours(part, ship, gridIndex, around);
    if (!rulesHold(rules, false, ship, gridIndex, part, around))
        return;
    for (int r = 0; r < rotations && r < 4; ++r) {
        part->setPartRotation(r);
        fits[r] = rulesHold(rules, true, ship, gridIndex, part, around);
    }
}

// The kinds run in ascending order, so a taken cell is reported as taken before its connectors are
// looked at. The keys are literals, which the caller must not free.
const char* ShipBuildRuleHelper::RefusalKey(Ship const& ship, unsigned int gridIndex, ShipPart* part)
{
    ShipPartType const* type = part ? part->getType(false) : nullptr;
    if (!type)
        return nullptr;
    ShipPart* around[4];
    ShipBuildRule::fillNeighbours(part, ship, gridIndex, around);
    for (ShipBuildRuleType kind : type->buildRules) {
        ShipBuildRule* rule = sharedRule(kind);
        if (!rule || rule->validateAround(ship, gridIndex, part, around))
            continue;
        switch (kind) {
        case BasicRuleType:
            return "refused_basic";
        case StandardRuleType: {
            ShipSlot const* cell = gridIndex < ship.slots.size() ? ship.slots[gridIndex].Get() : nullptr;
            if (cell && cell->HeldPart())
                return "refused_taken";
            if (!ship.plan || !ship.plan->isValidIndex(gridIndex))
                return "refused_outside";
            // The rule has failed and the cell is neither taken nor outside, so only an engine or
            // a cannon can be the cause.
            return hasRule(around[0], EngineRuleType) ? "refused_behind_engine" : "refused_before_cannon";
        }
        case ConnectorRuleType:
            return "refused_connectors";
        case EngineRuleType:
            return "refused_engine";
        case GunFrontRuleType:
        case GunRightRuleType:
            return "refused_cannon";
        case RadioactiveRuleType:
            return "refused_radioactive";
        case ArtifactRuleType:
            return "refused_artifact";
        }
    }
    return nullptr;
}

bool ShipBuildRuleHelper::validatePart(Ship const& ship, unsigned int gridIndex, ShipPart* part, bool keepRotation)
{
    if (!part)
        return false;
    TypeRules const rules = rulesOf(part);
    int32_t const start = part->rotation;
    bool fits = false;
    ShipPart* around[4];
    ShipBuildRule::fillNeighbours(part, ship, gridIndex, around);
    bool const cellFits = rulesHold(rules, false, ship, gridIndex, part, around);
    // Every rotation is tried, even for a tile that the player may not turn. The rules read
    // only the rotation; the tile turns (its angle too) once the answer is known.
    for (int k = 0; k < 4 && !fits && cellFits; ++k) {
        // From start 1 a clockwise search tries 1, 2, 3, 0 and the other 1, 0, 3, 2; the added 4
        // keeps the value from going below zero.
        part->rotation = part->lastTurnClockwise ? (start + k) % 4 : (start + 4 - k) % 4;
        fits = rulesHold(rules, true, ship, gridIndex, part, around);
    }
    // Goes through setPartRotation even when the fitting rotation is already in the field, as the
    // trials wrote the field alone.
    part->setPartRotation(!fits || keepRotation ? start : part->rotation);
    return fits;
}

bool ShipBuildRuleHelper::validatePart(Ship const& ship, ShipPart* part)
{
    if (!part)
        return false;
    return validatePart(ship, ship.GetSlotIndex(Ptr<ShipPart>(part)), part, false);
}

// Adds to the set without clearing it. One fitting rotation is enough for a cell, so the trials
// stop there.
void ShipBuildRuleHelper::validatePart(Ship const& ship, ShipPart* part, std::unordered_set<uint32_t>& valid)
{
    if (!part || !ship.plan)
        return;
    TypeRules const rules = rulesOf(part);
    ShipPartType const* type = part->getType(false);
    bool const standard = type && type->buildRules.count(StandardRuleType) != 0;
    int32_t const start = part->rotation;
    // The rules read only the rotation: the tile turns back (its angle too) once, at the end.
    for (uint32_t index : ship.plan->indices) {
        // A built cell takes no tile: its neighbours need not be fetched.
        if (standard && index < ship.slots.size() && ship.slots[index] && ship.slots[index]->HeldPart())
            continue;
        ShipPart* around[4];
        ShipBuildRule::fillNeighbours(part, ship, index, around);
        if (!rulesHold(rules, false, ship, index, part, around))
            continue;
        for (int k = 0; k < 4; ++k) {
            if (rulesHold(rules, true, ship, index, part, around)) {
                valid.insert(index);
                break;
            }
            // A tile that may not be turned is tried only as it lies, where the single-cell
            // validatePart tries all four rotations.
            if (!rules.turnable)
                break;
            // In C++ -1 % 4 is -1, so 4 is added before the second remainder: from 0 a step back
            // gives 3.
            part->rotation = ((part->rotation + (part->lastTurnClockwise ? 1 : -1)) % 4 + 4) % 4;
        }
        part->rotation = start;
    }
    // With no cells in the plan the loop never touched the rotation, so there is nothing to put
    // back.
    if (!ship.plan->indices.empty())
        part->setPartRotation(start);
}

// The direction is kept even when the turn is then refused; validatePart reads it to choose the
// order of its trials.
bool ShipBuildRuleHelper::rotatePart(bool clockwise, ShipPart* part)
{
    if (!part)
        return false;
    part->lastTurnClockwise = clockwise;
    ShipBuildRuleList rules;
    fillValidators(part, rules);
    return rotatePart(clockwise, part, rules);
}

// Asks only whether the rules allow turning, not whether the tile fits its cell afterwards; that
// is left to the caller.
bool ShipBuildRuleHelper::rotatePart(bool clockwise, ShipPart* part, ShipBuildRuleList const& rules)
{
    if (!part)
        return false;
    for (std::unique_ptr<ShipBuildRule> const& rule : rules)
        if (!rule->isPartRotationEnabled())
            return false;
    part->setPartRotation(((part->rotation + (clockwise ? 1 : -1)) % 4 + 4) % 4);
    return true;
}

}  // namespace KQ
