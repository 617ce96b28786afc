// An achievement for having built with every kind of tile: alien cabins, batteries, cabins,
// cargo holds, engines, cannons, shields and pipes, each kind counted once.
#ifndef KQ_ACH_PART_TYPES_H
#define KQ_ACH_PART_TYPES_H

#include "TEV/TEVAchievement.h"

namespace KQ {

class ShipPartType;

class AchPartTypes : public TEV::Achievement {
public:
    using TEV::Achievement::Achievement;
    ~AchPartTypes() override;

    // The alien kind is judged on its own; of the others only the first kind not counted yet
    // that the type is counts.
    void AchievePartType(const ShipPartType* type);

    bool alien = false;
    bool battery = false;
    bool cabin = false;
    bool cargo = false;
    bool engine = false;
    bool cannon = false;
    bool shield = false;
    bool pipe = false;
};

}  // namespace KQ

#endif
