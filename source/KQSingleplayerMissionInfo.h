// One playable difficulty of a challenge mission, read from its mission info file. A record
// loaded from a second file keeps, for a key that file lacks, the value of the first, except
// where noted; the challenge map therefore loads each chosen difficulty into a fresh record.
// The mission to run is built from it by MissionDescription's constructor.
#ifndef KQ_SINGLEPLAYER_MISSION_INFO_H
#define KQ_SINGLEPLAYER_MISSION_INFO_H

#include "KQMissionDescriptionTypes.h"
#include "KQShipPlan.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <cstdint>
#include <set>
#include <vector>

namespace KQ {

class SingleplayerMissionRoundInfo {
public:
    ShipPlan::Type shipType = ShipPlan::TypeUnknown;
    // A file under "parts/configs/".
    Kiln::String pileConfig;
};

class SingleplayerMissionInfo {
public:
    SingleplayerMissionInfo() = default;

    // Keys, in this order: "name", "rules", "gameType" (exactly "realtime" is real time, any
    // other text turn-based), "deckScript", "shipPlans", "cannotInterconnectRadioactiveCargo",
    // "doNotFillCabins" (false when absent), "images" (null when absent), "winCondition"
    // (emptied when absent), "opponents", "rounds" (each "roundType" "STI", "STII" or
    // "STIII" and "pileConfig"), "evaluation". A file that does not parse changes nothing,
    // with a trace line, and answers false.
    bool LoadDataFromConfig(const Kiln::String& path);

    Kiln::String name;
    Kiln::String rules;
    // Real time until a file says otherwise, as a mission description's build kind is.
    int32_t turnBased = 0;
    Kiln::String deckScript;
    std::set<Kiln::String> shipPlans;
    uint8_t cannotInterconnectRadioactiveCargo = 1;
    uint8_t doNotFillCabins = 0;
    std::vector<Kiln::String> opponents;
    std::vector<SingleplayerMissionRoundInfo> rounds;
    // The flight scoring rules and the info-picture list; null when there are none.
    Ptr<Kiln::Config> evaluation;
    Ptr<Kiln::Config> images;
    MissionDescriptionTypes::WinConditions winConditions;
};

}  // namespace KQ

#endif
