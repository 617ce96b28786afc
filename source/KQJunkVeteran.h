// The achievement for meteors a ship shrugged off while paying a junkyard price: objectives
// count only while a junkyard card runs.
#ifndef KQ_JUNK_VETERAN_H
#define KQ_JUNK_VETERAN_H

#include "TEV/TEVAchievement.h"

#include "Kiln/KilnString.h"

#include <cstdint>

namespace TEV {
class Achievements;
}

namespace KQ {

class JunkVeteran : public TEV::Achievement {
public:
    static constexpr const char* kName = "junkscarred_veteran";

    JunkVeteran(TEV::Achievements* owner, int32_t objectivesCount);
    ~JunkVeteran() override;

    void AchieveObjective() override;

    // Set while a junkyard card runs; the achievement of the application, when it has one.
    static void SetJunkyard(bool on);
    bool junkyard = false;
};

}  // namespace KQ

#endif
