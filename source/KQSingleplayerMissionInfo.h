// A challenge mission's level file made into the mission to play: its rules, opponents,
// rounds, scoring and objectives, with the challenge record of the level chosen.
#ifndef KQ_SINGLEPLAYER_MISSION_INFO_H
#define KQ_SINGLEPLAYER_MISSION_INFO_H

#include "KQMissionDescription.h"
#include "KQSingleMissionDescription.h"

#include "Kiln/KilnConfig.h"

#include <cstdint>

namespace KQ {

class SingleplayerMissionInfo {
public:
    // Keys "name", "rules", "gameType" ("realTime" or "turnBased"), "deckScript", "shipPlans",
    // "cannotInterconnectRadioactiveCargo" (true unless stated), "doNotFillCabins", "opponents"
    // (computer-opponent files), "rounds" (each "type" I, II or III and "piles", a pile
    // configuration), "evaluation" and "winCondition". Missing keys keep the defaults.
    static void LoadDataFromConfig(const Kiln::Config& level, MissionDescription& mission);
    // Level difficulty (0 to 2) of the index-th challenge mission as a mission to run;
    // false when its level file does not load.
    static bool MakeChallengeMission(const SingleMissionDescription& challenge, uint64_t index, uint64_t difficulty,
                                     MissionDescription& mission);
};

}  // namespace KQ

#endif
