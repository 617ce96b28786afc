/*
 * Holds one flag per thing to meet and sets progress to the number of flags set.
 */
#include "KQAchMetFlags.h"

#include <algorithm>

namespace KQ {

AchMetFlags::AchMetFlags(TEV::Achievements* owner, const Kiln::String& name, int32_t flagsCount)
    : TEV::Achievement(owner, name, flagsCount), met(size_t(std::max(flagsCount, 0)), false)
{
}

AchMetFlags::~AchMetFlags() = default;

void AchMetFlags::SetMet(int32_t flag)
{
    // The negative test must precede the cast, which would turn -1 into a huge index.
    if (flag < 0 || size_t(flag) >= met.size() || met[size_t(flag)])
        return;
    met[size_t(flag)] = true;
    SetProgress(int32_t(std::count(met.begin(), met.end(), true)));
}

bool AchMetFlags::IsMet(int32_t flag) const
{
    return flag >= 0 && size_t(flag) < met.size() && met[size_t(flag)];
}

bool AchMetFlags::IsAllMet() const
{
    // True for an empty list as well.
    return std::all_of(met.begin(), met.end(), [](bool m) { return m; });
}

void AchMetFlags::ClearFlags()
{
    // Keeps the length and leaves progress alone.
    met.assign(met.size(), false);
}

void AchMetFlags::AchieveObjective()
{
    if (IsAllMet())
        TEV::Achievement::AchieveObjective();
}

}  // namespace KQ
