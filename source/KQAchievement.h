// The game's achievement: the framework's, marked when it belongs to the expansion. Every
// achievement class of the game but the tile-kinds one derives from it. The helpers below
// keep the lists of the achievements that count distinct things, in the progress file and in
// the server's custom data.
#ifndef KQ_ACHIEVEMENT_H
#define KQ_ACHIEVEMENT_H

#include "TEV/TEVAchievement.h"

#include "Kiln/KilnConfig.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

namespace KQ {

class AchievementBase : public TEV::Achievement {
public:
    using TEV::Achievement::Achievement;
    ~AchievementBase() override;

    // "vr" in the structure entry, read as true, marks an expansion achievement.
    void SetCustomDataFromConfig(Kiln::Config* entry) override;

    bool isExpansion = false;
};

namespace AchievementLists {

// A new element counts one step; either way progress is raised to the list's length, so a
// list longer than the progress (merged from another device) is never undercounted.
template <class T>
void CountDistinct(TEV::Achievement& achievement, std::vector<T>& list, const T& element)
{
    if (std::find(list.begin(), list.end(), element) == list.end()) {
        list.push_back(element);
        achievement.AchieveObjective();
    }
    achievement.SetObjectivesAchieved(int32_t(list.size()));
}

// The list as one scalar an element: integers as integers, or as decimal text.
Ptr<Kiln::ConfigSequence> Ints(const std::vector<int32_t>& list, bool asText);
Ptr<Kiln::ConfigSequence> Ints(const std::set<int32_t>& list, bool asText);
Ptr<Kiln::ConfigSequence> Texts(const std::vector<Kiln::String>& list);
// The mapping with only the key: the list.
Ptr<Kiln::ConfigMapping> CustomData(const char* key, Ptr<Kiln::ConfigSequence> list);
// The key's entry replaced by the list.
void Put(Kiln::ConfigMapping& entry, const char* key, Ptr<Kiln::ConfigSequence> list);
// The scalars under the key, in order; none when the key is missing or holds no list. A
// scalar that is no number reads as 0.
std::vector<int32_t> ReadInts(const Kiln::Config* entry, const char* key);
std::vector<Kiln::String> ReadTexts(const Kiln::Config* entry, const char* key);

// The elements not in the list yet, appended in order.
template <class T>
void AppendMissing(std::vector<T>& list, const std::vector<T>& elements)
{
    for (const T& element : elements)
        if (std::find(list.begin(), list.end(), element) == list.end())
            list.push_back(element);
}

}  // namespace AchievementLists

}  // namespace KQ

#endif
