/*
 * Counts combinations of ship classes flown, each once, with the played list's length as progress.
 * CombinationOf turns a game's classes into a number, which AchieveFlightCombination checks
 * against the valid and the played lists. Saving, loading and merging carry the played list.
 */
#include "KQAchPlayAllFLightCombinations.h"

#include <algorithm>

namespace KQ {

AchPlayAllFLightCombinations::AchPlayAllFLightCombinations(TEV::Achievements* owner, const Kiln::String& name,
                                                           int32_t objectivesCount)
    : AchievementBase(owner, name, objectivesCount)
{
    for (int32_t combination = OnlyI; combination < CombinationsCount; ++combination)
        validCombinations.push_back(combination);
}

AchPlayAllFLightCombinations::~AchPlayAllFLightCombinations() = default;

void AchPlayAllFLightCombinations::AchieveFlightCombination(ECombinations combination)
{
    int32_t const value = int32_t(combination);
    if (std::find(validCombinations.begin(), validCombinations.end(), value) == validCombinations.end() ||
        std::find(playedCombinations.begin(), playedCombinations.end(), value) != playedCombinations.end())
        return;
    playedCombinations.push_back(value);
    SetObjectivesAchieved(int32_t(playedCombinations.size()));
}

int32_t AchPlayAllFLightCombinations::CombinationOf(const std::vector<int32_t>& classes)
{
    // With three rounds the classes themselves are not looked at.
    if (classes.size() == 3)
        return AllThree;
    // Class 2 alone gives 1, which is OnlyII; this relies on the first three enum values following
    // the class order.
    if (classes.size() == 1 && classes[0] >= 1 && classes[0] <= 3)
        return classes[0] - 1;
    // Only rising pairs have a number: {1, 3} gives IThenIII, while {3, 1} or {2, 2} falls through
    // to -1.
    if (classes.size() == 2) {
        if (classes[0] == 1 && classes[1] == 2)
            return IThenII;
        if (classes[0] == 1 && classes[1] == 3)
            return IThenIII;
        if (classes[0] == 2 && classes[1] == 3)
            return IIThenIII;
    }
    // Not among the valid combinations, so AchieveFlightCombination would ignore it.
    return -1;
}

Ptr<Kiln::ConfigMapping> AchPlayAllFLightCombinations::GetCustomData() const
{
    return AchievementLists::CustomData(kDataKey, AchievementLists::Ints(playedCombinations, true));
}

void AchPlayAllFLightCombinations::SaveToFile(Kiln::ConfigMapping& entry) const
{
    AchievementBase::SaveToFile(entry);
    // Plain numbers in the file, but text in the custom data.
    AchievementLists::Put(entry, kDataKey, AchievementLists::Ints(playedCombinations, false));
}

void AchPlayAllFLightCombinations::LoadFromFile(const Kiln::ConfigMapping& entry)
{
    AchievementBase::LoadFromFile(entry);
    playedCombinations = AchievementLists::ReadInts(&entry, kDataKey);
    // A list longer than the stored progress lifts it; a shorter one never lowers it.
    if (!playedCombinations.empty() && int32_t(playedCombinations.size()) > progress)
        UpdateProgress(int32_t(playedCombinations.size()));
}

void AchPlayAllFLightCombinations::MergeCustomData(Ptr<Kiln::ConfigMapping> data)
{
    AchievementLists::AppendMissing(playedCombinations, AchievementLists::ReadInts(data.Get(), kDataKey));
}

}  // namespace KQ
