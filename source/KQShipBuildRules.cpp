#include "KQShipBuildRules.h"

#include "KQShipPart.h"

#include "Kiln/KilnString.h"

namespace KQ {

ShipBuildRuleType ShipBuildRuleHelper::ruleTypeFromString(Kiln::String const& name)
{
    struct Named {
        char const* name;
        ShipBuildRuleType type;
    };
    static Named const kRules[] = {
        {"basic", BasicRule},       {"std", StandardRule},
        {"standard", StandardRule}, {"connector", ConnectorRule},
        {"engine", EngineRule},     {"gunfront", GunFrontRule},
        {"gunright", GunRightRule}, {"radioactive", RadioactiveRule},
        {"artifact", ArtifactRule},
    };
    Kiln::String lower(name);
    lower.toLower();
    for (Named const& rule : kRules)
        if (lower == rule.name)
            return rule.type;
    return StandardRule;
}

bool ShipBuildRuleHelper::rotatePart(bool clockwise, ShipPart* part)
{
    if (!part)
        return false;
    part->lastTurnClockwise = clockwise;
    if (part->type && part->type->buildRules.count(EngineRule))
        return false;
    part->setPartRotation(((part->rotation + (clockwise ? 1 : -1)) % 4 + 4) % 4);
    return true;
}

}  // namespace KQ
