// What a finished campaign mission changed, kept from the mission's end until the map that
// follows has shown it: the result, the place the player's ship finished in, the credits it
// brought and the campaign's credits and station before and after.
#ifndef KQ_CAMPAIGN_MISSION_SUMMARY_H
#define KQ_CAMPAIGN_MISSION_SUMMARY_H

#include "Kiln/KilnString.h"

#include <cstdint>

namespace KQ {

struct CampaignMissionSummary {
    // The flight's caption; empty when the world no longer has it.
    Kiln::String mission;
    bool won = true;
    // This device's player flew a ship of the mission (the place and credits are its).
    bool seated = false;
    // 1 for the first ship in; 0 when the ship gave up or was not scored.
    int32_t place = 0;
    int32_t ships = 0;
    int32_t creditsWon = 0;
    // Of them, the flight's scores (their total) and what the mission's script paid or took
    // besides (its reward, a bonus): the two add up to the credits won.
    int32_t scoresCredits = 0;
    int32_t rewardCredits = 0;
    int32_t creditsBefore = 0;
    int32_t creditsAfter = 0;
    // The station the player is at now; empty when unchanged.
    Kiln::String arrivedAt;
};

}  // namespace KQ

#endif
