// The running round of a test's mission: one round that builds and flies the ship class.
#ifndef KQ_TEST_RUNNING_MISSION_H
#define KQ_TEST_RUNNING_MISSION_H

#include "KQMissionHandler.h"

inline void SetRoundShipClass(KQ::MissionHandler& handler, int32_t shipClass)
{
    KQ::MissionRound round;
    round.shipPlanType = KQ::ShipPlan::Type(shipClass);
    handler.description.rounds.assign(1, round);
    handler.currentRound = 0;
}

#endif
