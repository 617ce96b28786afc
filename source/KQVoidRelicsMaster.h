// "void_relics_master": the challenge missions won at every difficulty.
#ifndef KQ_VOID_RELICS_MASTER_H
#define KQ_VOID_RELICS_MASTER_H

#include "KQAchNamedObjectives.h"

namespace KQ {

class VoidRelicsMaster : public AchNamedObjectives {
public:
    using AchNamedObjectives::AchNamedObjectives;
    void AchieveVRMasterObjective(const Kiln::String& mission) { AchieveNamedObjective(mission); }
};

}  // namespace KQ

#endif
