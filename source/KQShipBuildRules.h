// The placement rules of tiles: the rule kinds a tile type lists in the catalogue, the rule
// objects that check one tile at one cell, and the helper that tries a tile's rotations,
// turns tiles and finds every cell where a tile may go.
#ifndef KQ_SHIP_BUILD_RULES_H
#define KQ_SHIP_BUILD_RULES_H

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

namespace Kiln {
class String;
}

namespace KQ {

class Ship;
class ShipPart;

enum ShipBuildRuleType : int32_t {
    BasicRuleType = 0,
    StandardRuleType = 1,
    ConnectorRuleType = 2,
    EngineRuleType = 3,
    GunFrontRuleType = 4,
    GunRightRuleType = 5,
    RadioactiveRuleType = 6,
    ArtifactRuleType = 7,
};

class ShipBuildRule {
public:
    virtual ~ShipBuildRule() = default;
    // The tile may lie in the cell of the grid index with its current rotation.
    virtual bool validate(Ship const& ship, unsigned int gridIndex, ShipPart* part) = 0;
    // The same with the tiles of fillNeighbours already found: the helper finds them once
    // per cell for all rotations and rules. The rules that look at neighbours override it.
    virtual bool validateAround(Ship const& ship, unsigned int gridIndex, ShipPart* part, ShipPart* const* around)
    {
        (void)around;
        return validate(ship, gridIndex, part);
    }
    virtual bool isPartRotationEnabled() { return true; }
    // False for a rule that never reads the tested tile's rotation: the searches over every
    // rotation of a cell check it once for the cell.
    virtual bool readsRotation() const { return true; }

    // The tiles up, right, down and left of the index (the tested tile counts); the tile
    // itself counts as none.
    static void fillNeighbours(ShipPart* part, Ship const& ship, unsigned int gridIndex, ShipPart** out);
};

// The starting tile: only into the plan's basic cell of an empty ship.
class BasicPartRule : public ShipBuildRule {
public:
    bool validate(Ship const& ship, unsigned int gridIndex, ShipPart* part) override;
    bool readsRotation() const override { return false; }
};

// A free valid cell that no engine or cannon forbids.
class StandardRule : public ShipBuildRule {
public:
    bool validate(Ship const& ship, unsigned int gridIndex, ShipPart* part) override;
    bool validateAround(Ship const& ship, unsigned int gridIndex, ShipPart* part, ShipPart* const* around) override;
    bool readsRotation() const override { return false; }
};

// Every touching pair of connectors is compatible and at least one joins.
class ConnectorRule : public ShipBuildRule {
public:
    bool validate(Ship const& ship, unsigned int gridIndex, ShipPart* part) override;
    bool validateAround(Ship const& ship, unsigned int gridIndex, ShipPart* part, ShipPart* const* around) override;
    // The pair test against the four neighbours, up, right, down, left (null: none).
    static bool validateRotation(ShipPart* part, ShipPart** neighbours);
};

// Unrotated, with the cell behind it free.
class EngineRule : public ShipBuildRule {
public:
    bool validate(Ship const& ship, unsigned int gridIndex, ShipPart* part) override;
    bool isPartRotationEnabled() override { return false; }
};

// The cell the barrel points at is free; the barrel points along the rotation, or a
// quarter turn clockwise of it for a right-firing cannon.
class GunRule : public ShipBuildRule {
public:
    explicit GunRule(bool rightSide) : right(rightSide) {}
    bool validate(Ship const& ship, unsigned int gridIndex, ShipPart* part) override;
    bool validateAround(Ship const& ship, unsigned int gridIndex, ShipPart* part, ShipPart* const* around) override;

    bool right;
};

// No connector faces a radioactive tile, unless the mission allows it.
class RadioactiveRule : public ShipBuildRule {
public:
    bool validate(Ship const& ship, unsigned int gridIndex, ShipPart* part) override;
    bool validateAround(Ship const& ship, unsigned int gridIndex, ShipPart* part, ShipPart* const* around) override;
};

// Artifacts do not share a line of effect (older missions: one artifact a ship).
class ArtifactRule : public ShipBuildRule {
public:
    bool validate(Ship const& ship, unsigned int gridIndex, ShipPart* part) override;
};

using ShipBuildRuleList = std::vector<std::unique_ptr<ShipBuildRule>>;

class ShipBuildRuleHelper {
public:
    // Null outside the rule kinds.
    static std::unique_ptr<ShipBuildRule> create(ShipBuildRuleType type);
    // The rule of a catalogue name, compared without case: "basic", "std" or "standard",
    // "connector", "engine", "gunfront", "gunright", "radioactive", "artifact"; any other
    // name is the standard rule.
    static ShipBuildRuleType ruleTypeFromString(Kiln::String const& name);
    // The rules of the tile's type, in ascending rule order.
    static void fillValidators(ShipPart* part, ShipBuildRuleList& out);

    // The tile fits the cell in one of its rotations, tried from the current one on in the
    // direction of the player's last turn. Unless keepRotation, a fitting rotation stays.
    static bool validatePart(Ship const& ship, unsigned int gridIndex, ShipPart* part, bool keepRotation);
    // At the cell holding the tile.
    static bool validatePart(Ship const& ship, ShipPart* part);
    // Adds every valid cell of the tile to the set; the tile keeps its rotation.
    static void validatePart(Ship const& ship, ShipPart* part, std::unordered_set<uint32_t>& valid);
    static bool validatePartWithGivenRot(Ship const& ship, unsigned int gridIndex, ShipPart* part);
    // The same for each of the turns 0 to rotations - 1 (at most 4), for a search that tries
    // them all on a cell: the neighbours, the type's rules and those rules that do not read
    // the turn are looked at once. The tile is left turned by setPartRotation to the last turn
    // tried (none when those rules fail); the caller turns it back.
    static void validatePartTurns(Ship const& ship, unsigned int gridIndex, ShipPart* part, int rotations,
                                  bool fits[4]);
    // Why the tile may not lie in the cell in its current rotation: the "buildStrings" key
    // of the first rule of its type it breaks; null when it may.
    static const char* RefusalKey(Ship const& ship, unsigned int gridIndex, ShipPart* part);
    static bool validatePartRotation(Ship const& ship, unsigned int gridIndex, ShipPart* part,
                                     ShipBuildRuleList const& rules);
    // The same with the tiles of fillNeighbours already found.
    static bool validatePartRotation(Ship const& ship, unsigned int gridIndex, ShipPart* part,
                                     ShipBuildRuleList const& rules, ShipPart* const* around);

    // A quarter turn of the tile (clockwise: rotation + 1), remembering the direction;
    // refused for a tile whose rules keep it as laid (an engine).
    static bool rotatePart(bool clockwise, ShipPart* part);
    // The same with the given rules, without remembering the direction.
    static bool rotatePart(bool clockwise, ShipPart* part, ShipBuildRuleList const& rules);
};

}  // namespace KQ

#endif
