#include "KQShipBuildRules.h"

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

}  // namespace KQ
