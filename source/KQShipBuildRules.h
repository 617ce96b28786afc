// The placement rules of tiles: the rule kinds a tile type lists in the catalogue, and the
// helper that reads their names.
#ifndef KQ_SHIP_BUILD_RULES_H
#define KQ_SHIP_BUILD_RULES_H

#include <cstdint>

namespace Kiln {
class String;
}

namespace KQ {

class ShipPart;

enum ShipBuildRuleType : int32_t {
    BasicRule = 0,
    StandardRule = 1,
    ConnectorRule = 2,
    EngineRule = 3,
    GunFrontRule = 4,
    GunRightRule = 5,
    RadioactiveRule = 6,
    ArtifactRule = 7,
};

class ShipBuildRuleHelper {
public:
    // The rule of a catalogue name, compared without case: "basic", "std" or "standard",
    // "connector", "engine", "gunfront", "gunright", "radioactive", "artifact"; any other
    // name is the standard rule.
    static ShipBuildRuleType ruleTypeFromString(Kiln::String const& name);
    // A quarter turn of the tile (clockwise: rotation + 1), remembering the direction;
    // refused for a tile whose rules keep it as laid (an engine).
    static bool rotatePart(bool clockwise, ShipPart* part);
};

}  // namespace KQ

#endif
