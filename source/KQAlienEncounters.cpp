/*
 * Keeps the names of met missions in one list, encountered, and leaves counting, text form and
 * merging to the AchievementLists helpers. Saving and GetCustomData use the same key and the same
 * text form.
 */
#include "KQAlienEncounters.h"

namespace KQ {

AlienEncounters::~AlienEncounters() = default;

void AlienEncounters::AchieveEncounterObjective(const Kiln::String& mission)
{
    AchievementLists::CountDistinct(*this, encountered, mission);
}

Ptr<Kiln::ConfigMapping> AlienEncounters::GetCustomData() const
{
    return AchievementLists::CustomData(kDataKey, AchievementLists::Texts(encountered));
}

void AlienEncounters::SaveToFile(Kiln::ConfigMapping& entry) const
{
    AchievementBase::SaveToFile(entry);
    // Each name whole: a name cut at its first blank would be counted again next run.
    AchievementLists::Put(entry, kDataKey, AchievementLists::Texts(encountered));
}

void AlienEncounters::LoadFromFile(const Kiln::ConfigMapping& entry)
{
    AchievementBase::LoadFromFile(entry);
    encountered = AchievementLists::ReadTexts(&entry, kDataKey);
}

void AlienEncounters::MergeCustomData(Ptr<Kiln::ConfigMapping> data)
{
    // Passes the present list in to be added to, where LoadFromFile assigns over it.
    AchievementLists::AppendMissing(encountered, AchievementLists::ReadTexts(data.Get(), kDataKey));
}

}  // namespace KQ
