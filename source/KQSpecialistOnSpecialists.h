// "specialist_on_specialists": a flight finished with each kind of cyan specialist aboard.
#ifndef KQ_SPECIALIST_ON_SPECIALISTS_H
#define KQ_SPECIALIST_ON_SPECIALISTS_H

#include "KQTokens.h"

#include "TEV/TEVAchievement.h"

#include <vector>

namespace KQ {

class SpecialistOnSpecialists : public TEV::Achievement {
public:
    static constexpr const char* kName = "specialist_on_specialists";
    using TEV::Achievement::Achievement;
    ~SpecialistOnSpecialists() override;
    // A new kind counts one objective; the progress is then at least the kinds recorded.
    void AchieveCyanAchObjective(TokenCrew::BlueAlienType kind);

    std::vector<int32_t> alienKinds;
};

}  // namespace KQ

#endif
