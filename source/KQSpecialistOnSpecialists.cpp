/*
 * Records distinct kinds as plain integers in one list, which counting, saving, loading and
 * merging all share through the AchievementLists helpers.
 */
#include "KQSpecialistOnSpecialists.h"

namespace KQ {

SpecialistOnSpecialists::~SpecialistOnSpecialists() = default;

void SpecialistOnSpecialists::AchieveCyanAchObjective(TokenCrew::BlueAlienType kind)
{
    AchievementLists::CountDistinct(*this, alienKinds, int32_t(kind));
}

Ptr<Kiln::ConfigMapping> SpecialistOnSpecialists::GetCustomData() const
{
    return AchievementLists::CustomData(kDataKey, AchievementLists::Ints(alienKinds, true));
}

void SpecialistOnSpecialists::SaveToFile(Kiln::ConfigMapping& entry) const
{
    // The base writes its own part into the same entry; the kinds are added under their own key.
    AchievementBase::SaveToFile(entry);
    AchievementLists::Put(entry, kFileKey, AchievementLists::Ints(alienKinds, false));
}

void SpecialistOnSpecialists::LoadFromFile(const Kiln::ConfigMapping& entry)
{
    AchievementBase::LoadFromFile(entry);
    // Loading replaces the list, while a merge adds to it.
    alienKinds = AchievementLists::ReadInts(&entry, kFileKey);
}

void SpecialistOnSpecialists::MergeCustomData(Ptr<Kiln::ConfigMapping> data)
{
    AchievementLists::AppendMissing(alienKinds, AchievementLists::ReadInts(data.Get(), kDataKey));
}

}  // namespace KQ
