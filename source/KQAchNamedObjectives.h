// An achievement counted in distinct names: recording a name a second time changes nothing,
// so the names can be recorded again on every load of the data that earned them.
#ifndef KQ_ACH_NAMED_OBJECTIVES_H
#define KQ_ACH_NAMED_OBJECTIVES_H

#include "TEV/TEVAchievement.h"

#include <cstdint>
#include <set>

namespace KQ {

class AchNamedObjectives : public TEV::Achievement {
public:
    using TEV::Achievement::Achievement;
    ~AchNamedObjectives() override;

    // The progress becomes the count of distinct names.
    void AchieveNamedObjective(const Kiln::String& objective);
    bool HasNamedObjective(const Kiln::String& objective) const { return names.count(objective) != 0; }

    std::set<Kiln::String> names;
};

}  // namespace KQ

#endif
