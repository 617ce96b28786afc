// "set_flights": every combination of ship classes a game can fly, each counted once.
#ifndef KQ_ACH_PLAY_ALL_FLIGHT_COMBINATIONS_H
#define KQ_ACH_PLAY_ALL_FLIGHT_COMBINATIONS_H

#include "TEV/TEVAchievement.h"

#include <cstdint>
#include <vector>

namespace KQ {

class AchPlayAllFLightCombinations : public TEV::Achievement {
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
    using TEV::Achievement::Achievement;
    ~AchPlayAllFLightCombinations() override;
    // A value outside the seven, or one played already, changes nothing.
    virtual void AchieveFlightCombination(int32_t combination);
    // The combination of the rounds' ship classes (1 to 3, in order); -1 for none.
    static int32_t CombinationOf(const std::vector<int32_t>& classes);

    std::vector<int32_t> playedCombinations;
};

}  // namespace KQ

#endif
