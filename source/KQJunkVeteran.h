// "junkscarred_veteran": projectiles a ship shrugged off while a junkyard card ran: objectives
// count only while the card runs.
#ifndef KQ_JUNK_VETERAN_H
#define KQ_JUNK_VETERAN_H

#include "KQAchievement.h"

#include <cstdint>

namespace KQ {

class JunkVeteran : public AchievementBase {
public:
    static constexpr const char* kName = "junkscarred_veteran";

    JunkVeteran(TEV::Achievements* owner, int32_t objectivesCount);
    ~JunkVeteran() override;

    using TEV::Achievement::AchieveObjective;
    void AchieveObjective() override;

    // Set while a junkyard card runs, on the application's achievement when it has one.
    static void SetJunkyard(bool on);
    bool inJunkyard = false;
};

}  // namespace KQ

#endif
