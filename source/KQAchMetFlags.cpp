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
    if (flag < 0 || size_t(flag) >= met.size() || met[size_t(flag)])
        return;
    met[size_t(flag)] = true;
    SetProgress(int32_t(std::count(met.begin(), met.end(), true)));
}

bool AchMetFlags::IsMet(int32_t flag) const
{
    return flag >= 0 && size_t(flag) < met.size() && met[size_t(flag)];
}

}  // namespace KQ
