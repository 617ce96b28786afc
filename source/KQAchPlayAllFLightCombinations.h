// "set_flights": every combination of ship classes a game can fly, each counted once. The
// combinations played are kept in the progress file and exchanged with the server under
// "playedCombinations".
#ifndef KQ_ACH_PLAY_ALL_FLIGHT_COMBINATIONS_H
#define KQ_ACH_PLAY_ALL_FLIGHT_COMBINATIONS_H

#include "KQAchievement.h"

#include <cstdint>
#include <vector>

namespace KQ {

class AchPlayAllFLightCombinations : public AchievementBase {
public:
    // One round of class I, II or III; two rounds I then II, I then III, II then III; three.
    enum ECombinations : int32_t {
        OnlyI = 0,
        OnlyII = 1,
        OnlyIII = 2,
        IThenII = 3,
        IThenIII = 4,
        IIThenIII = 5,
        AllThree = 6,
        CombinationsCount = 7
    };
    static constexpr const char* kName = "set_flights";
    static constexpr const char* kDataKey = "playedCombinations";
    AchPlayAllFLightCombinations(TEV::Achievements* owner, const Kiln::String& name, int32_t objectivesCount);
    ~AchPlayAllFLightCombinations() override;
    // A value outside the seven, or one played already, changes nothing; progress follows
    // the list's length.
    virtual void AchieveFlightCombination(ECombinations combination);
    // The combination of the rounds' ship classes (1 to 3, in order); -1 for none.
    static int32_t CombinationOf(const std::vector<int32_t>& classes);
    Ptr<Kiln::ConfigMapping> GetCustomData() const override;
    void SaveToFile(Kiln::ConfigMapping& entry) const override;
    void LoadFromFile(const Kiln::ConfigMapping& entry) override;
    void MergeCustomData(Ptr<Kiln::ConfigMapping> data) override;

    std::vector<int32_t> validCombinations;
    std::vector<int32_t> playedCombinations;
};

}  // namespace KQ

#endif
