#include "KQAchPlayAllFLightCombinations.h"

#include <algorithm>

namespace KQ {

AchPlayAllFLightCombinations::~AchPlayAllFLightCombinations() = default;

void AchPlayAllFLightCombinations::AchieveFlightCombination(int32_t combination)
{
    if (combination < 0 || combination >= CombinationsCount ||
        std::find(playedCombinations.begin(), playedCombinations.end(), combination) != playedCombinations.end())
        return;
    playedCombinations.push_back(combination);
    SetObjectivesAchieved(int32_t(playedCombinations.size()));
}

int32_t AchPlayAllFLightCombinations::CombinationOf(const std::vector<int32_t>& classes)
{
    if (classes.size() == 3)
        return AllThree;
    if (classes.size() == 1 && classes[0] >= 1 && classes[0] <= 3)
        return classes[0] - 1;
    if (classes.size() == 2) {
        if (classes[0] == 1 && classes[1] == 2)
            return IThenII;
        if (classes[0] == 1 && classes[1] == 3)
            return IThenIII;
        if (classes[0] == 2 && classes[1] == 3)
            return IIThenIII;
    }
    return -1;
}

}  // namespace KQ
