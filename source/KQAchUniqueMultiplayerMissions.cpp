/*
 * Counts distinct mission ids in a set whose size is the progress. The data key is given to each
 * object, so several achievements can share this code and still store their ids apart. The ids go
 * out as numbers to the file and as text in the custom data.
 */
#include "KQAchUniqueMultiplayerMissions.h"

namespace KQ {

AchUniqueMultiplayerMissions::AchUniqueMultiplayerMissions(TEV::Achievements* owner, const Kiln::String& name,
                                                           int32_t objectivesCount, const Kiln::String& key)
    : AchievementBase(owner, name, objectivesCount), dataKey(key)
{
}

AchUniqueMultiplayerMissions::~AchUniqueMultiplayerMissions() = default;

void AchUniqueMultiplayerMissions::AchieveUniqueMultiplayerMission(int32_t missionId)
{
    // A repeated id leaves the set and its size as they were, so the same count is passed on
    // again.
    missions.insert(missionId);
    SetObjectivesAchieved(int32_t(missions.size()));
}

Ptr<Kiln::ConfigMapping> AchUniqueMultiplayerMissions::GetCustomData() const
{
    return AchievementLists::CustomData(dataKey.c_str(), AchievementLists::Ints(missions, true));
}

void AchUniqueMultiplayerMissions::SaveToFile(Kiln::ConfigMapping& entry) const
{
    AchievementBase::SaveToFile(entry);
    AchievementLists::Put(entry, dataKey.c_str(), AchievementLists::Ints(missions, false));
}

void AchUniqueMultiplayerMissions::LoadFromFile(const Kiln::ConfigMapping& entry)
{
    AchievementBase::LoadFromFile(entry);
    // The set must be emptied first, or ids from before the load would stay in it.
    missions.clear();
    for (int32_t id : AchievementLists::ReadInts(&entry, dataKey.c_str()))
        missions.insert(id);
    if (!missions.empty() && int32_t(missions.size()) > progress)
        UpdateProgress(int32_t(missions.size()));
}

void AchUniqueMultiplayerMissions::MergeCustomData(Ptr<Kiln::ConfigMapping> data)
{
    for (int32_t id : AchievementLists::ReadInts(data.Get(), dataKey.c_str()))
        missions.insert(id);
}

}  // namespace KQ
