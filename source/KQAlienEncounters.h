// "alien_encounters": the challenge missions whose aliens were met (won at least once).
#ifndef KQ_ALIEN_ENCOUNTERS_H
#define KQ_ALIEN_ENCOUNTERS_H

#include "KQAchNamedObjectives.h"

namespace KQ {

class AlienEncounters : public AchNamedObjectives {
public:
    using AchNamedObjectives::AchNamedObjectives;
    void AchieveEncounterObjective(const Kiln::String& mission) { AchieveNamedObjective(mission); }
};

}  // namespace KQ

#endif
