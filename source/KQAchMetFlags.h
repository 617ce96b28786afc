// An achievement of a fixed list of things to have met at least once: each met-flag is set
// once, and the progress is the number set. The flags are kept in the list's order; the
// game clears them when the things must be met again (after every flight).
#ifndef KQ_ACH_MET_FLAGS_H
#define KQ_ACH_MET_FLAGS_H

#include "TEV/TEVAchievement.h"

#include <cstdint>
#include <vector>

namespace KQ {

class AchMetFlags : public TEV::Achievement {
public:
    AchMetFlags(TEV::Achievements* owner, const Kiln::String& name, int32_t flagsCount);
    ~AchMetFlags() override;

    // A flag outside the list, or one set already, changes nothing.
    void SetMet(int32_t flag);
    bool IsMet(int32_t flag) const;
    bool IsAllMet() const;
    void ClearFlags();
    // Counts only once every flag is set.
    void AchieveObjective() override;
    using TEV::Achievement::AchieveObjective;

    std::vector<bool> met;
};

}  // namespace KQ

#endif
