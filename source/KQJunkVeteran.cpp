/*
 * Gates one achievement's progress with a flag, which a static setter flips on the instance
 * registered under the same name.
 */
#include "KQJunkVeteran.h"

#include "TEV/TEVAchievements.h"

namespace KQ {

JunkVeteran::JunkVeteran(TEV::Achievements* owner, int32_t objectivesCount)
    : AchievementBase(owner, Kiln::String(kName), objectivesCount)
{
}

JunkVeteran::~JunkVeteran() = default;

void JunkVeteran::AchieveObjective()
{
    if (inJunkyard)
        TEV::Achievement::AchieveObjective();
}

void JunkVeteran::SetJunkyard(bool on)
{
    TEV::Achievements* achievements = TEV::GetAchievements();
    // With no achievements, no entry of this name or another type, the cast yields null and
    // nothing changes.
    Ptr<TEV::Achievement> const found = achievements ? achievements->GetAchievement(Kiln::String(kName)) : nullptr;
    if (auto* veteran = dynamic_cast<JunkVeteran*>(found.Get()))
        veteran->inJunkyard = on;
}

}  // namespace KQ
