/*
 * Keeps one list of mission names and carries it three ways: through the progress file, out as
 * custom data, and in from a merge. The same key serves them all. Loading replaces the list, while
 * merging adds the names it lacks.
 */
#include "KQVoidRelicsMaster.h"

namespace KQ {

VoidRelicsMaster::~VoidRelicsMaster() = default;

void VoidRelicsMaster::AchieveVRMasterObjective(const Kiln::String& mission)
{
    AchievementLists::CountDistinct(*this, mastered, mission);
}

Ptr<Kiln::ConfigMapping> VoidRelicsMaster::GetCustomData() const
{
    return AchievementLists::CustomData(kDataKey, AchievementLists::Texts(mastered));
}

void VoidRelicsMaster::SaveToFile(Kiln::ConfigMapping& entry) const
{
    AchievementBase::SaveToFile(entry);
    // Each name whole: a name cut at its first blank would be counted again next run.
    AchievementLists::Put(entry, kDataKey, AchievementLists::Texts(mastered));
}

void VoidRelicsMaster::LoadFromFile(const Kiln::ConfigMapping& entry)
{
    AchievementBase::LoadFromFile(entry);
    // Assigns instead of appending, so names held before the load are dropped.
    mastered = AchievementLists::ReadTexts(&entry, kDataKey);
}

void VoidRelicsMaster::MergeCustomData(Ptr<Kiln::ConfigMapping> data)
{
    AchievementLists::AppendMissing(mastered, AchievementLists::ReadTexts(data.Get(), kDataKey));
}

}  // namespace KQ
