/*
 * Counts computer personalities beaten, each once, by keeping a list of their names whose length
 * is the progress. The constructor fills the list of ids that may count; a win is checked against
 * it and against the names already beaten. Saving and loading carry the beaten list beside the
 * base's own data, and merging unites it with another list.
 */
#include "KQAchDefeatBotPersonalities.h"

#include <algorithm>
#include <string>

namespace KQ {

AchDefeatBotPersonalities::AchDefeatBotPersonalities(TEV::Achievements* owner, const Kiln::String& name,
                                                     int32_t objectivesCount)
    : AchievementBase(owner, name, objectivesCount)
{
    for (const char* personality :
         {"easy_angry", "easy_basic", "easy_rich", "easy_safe", "medium_basic", "medium_angry", "medium_rich",
          "medium_safe", "hard_angry", "hard_basic", "hard_rich", "hard_safe"})
        personalities.emplace_back(personality);
}

AchDefeatBotPersonalities::~AchDefeatBotPersonalities() = default;

void AchDefeatBotPersonalities::AchieveObjective(const Kiln::String& opponent)
{
    // The turn-based ending is cut off before the lookup, so "easy_rich_pap" becomes "easy_rich".
    // The length test comes first because the unsigned subtraction would wrap for an id shorter
    // than four characters.
    std::string id = opponent.c_str();
    std::string const turnBased = "_pap";
    if (id.size() >= turnBased.size() && id.compare(id.size() - turnBased.size(), turnBased.size(), turnBased) == 0)
        id.erase(id.size() - turnBased.size());
    Kiln::String const personality(id.c_str());
    if (std::find(personalities.begin(), personalities.end(), personality) == personalities.end() ||
        std::find(defeatedPersonalities.begin(), defeatedPersonalities.end(), personality) !=
            defeatedPersonalities.end())
        return;
    defeatedPersonalities.push_back(personality);
    SetObjectivesAchieved(int32_t(defeatedPersonalities.size()));
}

Ptr<Kiln::ConfigMapping> AchDefeatBotPersonalities::GetCustomData() const
{
    return AchievementLists::CustomData(kDataKey, AchievementLists::Texts(defeatedPersonalities));
}

void AchDefeatBotPersonalities::SaveToFile(Kiln::ConfigMapping& entry) const
{
    AchievementBase::SaveToFile(entry);
    AchievementLists::Put(entry, kDataKey, AchievementLists::Texts(defeatedPersonalities));
}

void AchDefeatBotPersonalities::LoadFromFile(const Kiln::ConfigMapping& entry)
{
    AchievementBase::LoadFromFile(entry);
    defeatedPersonalities = AchievementLists::ReadTexts(&entry, kDataKey);
    // Progress is only ever raised here: three stored names with a progress of 2 give 3, while a
    // higher progress stays.
    if (!defeatedPersonalities.empty() && int32_t(defeatedPersonalities.size()) > progress)
        UpdateProgress(int32_t(defeatedPersonalities.size()));
}

void AchDefeatBotPersonalities::MergeCustomData(Ptr<Kiln::ConfigMapping> data)
{
    AchievementLists::AppendMissing(defeatedPersonalities, AchievementLists::ReadTexts(data.Get(), kDataKey));
}

}  // namespace KQ
