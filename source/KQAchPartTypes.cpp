/*
 * Tests a tile type against eight kinds and counts one objective for each kind first seen.
 */
#include "KQAchPartTypes.h"

#include "KQShipPartType.h"

namespace KQ {

AchPartTypes::~AchPartTypes() = default;

void AchPartTypes::AchievePartType(const ShipPartType* type)
{
    if (!type)
        return;
    // No return here, so an alien type can also count as one of the kinds below.
    if (!alien && type->IsAlienType()) {
        alien = true;
        AchieveObjective();
    }
    struct Kind {
        // A reference, so setting it marks the achievement's own field.
        bool& counted;
        bool is;
    };
    Kind const kinds[] = {{battery, type->IsBatteryType()}, {cabin, type->IsCabinType()},
                          {cargo, type->IsCargoType()},     {engine, type->IsEngineType()},
                          {cannon, type->IsGunType()},      {shield, type->IsShieldType()},
                          {pipe, type->IsPipeType()}};
    for (const Kind& kind : kinds)
        if (!kind.counted && kind.is) {
            kind.counted = true;
            AchieveObjective();
            return;
        }
}

}  // namespace KQ
