#include "KQSpecialistOnSpecialists.h"

#include <algorithm>

namespace KQ {

SpecialistOnSpecialists::~SpecialistOnSpecialists() = default;

void SpecialistOnSpecialists::AchieveCyanAchObjective(TokenCrew::BlueAlienType kind)
{
    if (std::find(alienKinds.begin(), alienKinds.end(), int32_t(kind)) == alienKinds.end()) {
        alienKinds.push_back(int32_t(kind));
        AchieveObjective();
    }
    SetObjectivesAchieved(int32_t(alienKinds.size()));
}

}  // namespace KQ
