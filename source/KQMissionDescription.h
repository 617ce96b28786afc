// The description of a mission: its rounds, players, decks, plans and rules. What the ship
// model reads of it so far: the version its rules follow, its rule settings, the player
// slots and the scoring rules of each ship class.
#ifndef KQ_MISSION_DESCRIPTION_H
#define KQ_MISSION_DESCRIPTION_H

#include "KQFlightEvaluationDescription.h"
#include "KQPlayerStartInfo.h"

#include "Kiln/KilnRefCount.h"

#include <cstdint>
#include <vector>

namespace KQ {

class MissionDescription : public Kiln::RefCount {
public:
    ~MissionDescription() override = default;

    // The game's data version when the mission was made, or the version of the saved game it
    // was read from: rules that changed between releases compare it with fixed numbers.
    int32_t sessionVersion = 0;
    // Radioactive tiles may have connectors towards each other's neighbours.
    bool canInterconnectRadioactiveCargo = false;
    // Only the starting cabin gets its crew when the flight begins.
    bool doNotFillCabins = false;
    // Flight totals may go below 0 in campaign missions only.
    bool campaignMission = false;
    bool onlineGame = false;
    bool passAndPlay = false;
    // 0 no giving up, 1 full control, 2 autopilot.
    int32_t flightOption = 1;
    std::vector<PlayerStartInfo> playersInfo;
    FlightEvaluationDescription flightEvaluation;

    // The player slots as the description stores them: their number, then each slot. A
    // damaged slot leaves the slots as they were.
    Kiln::SerializationResult SerializePlayersInfo(Kiln::Serializer& s);
};

}  // namespace KQ

#endif
