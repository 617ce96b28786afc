/*
 * Collects names in a set and makes its size the progress when one is new.
 */
#include "KQAchNamedObjectives.h"

namespace KQ {

AchNamedObjectives::~AchNamedObjectives() = default;

void AchNamedObjectives::AchieveNamedObjective(const Kiln::String& objective)
{
    if (!names.insert(objective).second)
        return;
    SetProgress(int32_t(names.size()));
}

}  // namespace KQ
