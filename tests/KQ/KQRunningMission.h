// The running round of a test's mission: one round that builds and flies the ship class.
#ifndef KQ_TEST_RUNNING_MISSION_H
#define KQ_TEST_RUNNING_MISSION_H

#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"

inline void SetRoundShipClass(KQ::MissionHandler& handler, int32_t shipClass)
{
    KQ::MissionRound round;
    round.shipPlanType = KQ::ShipPlan::Type(shipClass);
    handler.description.rounds.assign(1, round);
    handler.currentRound = 0;
}

// A mission of one class II round dealt from the bundle's tile file, for this device's player
// and the given number of opponents.
inline Ptr<KQ::MissionHandler> ClassIIMission(int opponents)
{
    Ptr<KQ::MissionHandler> handler = new KQ::MissionHandler;
    KQ::MissionDescription& mission = handler->description;
    mission.version = 350;
    KQ::MissionRound round;
    round.shipPlanType = KQ::ShipPlan::TypeII;
    round.partsInfos = {KQ::PartsInfo("parts/allParts-update8.yaml", 1.0)};
    round.basicPartsFile = "basicParts.yaml";
    mission.rounds.assign(1, round);
    mission.players.assign(size_t(opponents), KQ::PlayerStartInfo());
    handler->currentRound = 0;
    return handler;
}

// Players with the ids 0 to count - 1 join the session; false when one is refused.
inline bool SeatPlayers(KQ::GameSession& session, int count)
{
    for (int i = 0; i < count; ++i) {
        Ptr<KQ::Player> player = new KQ::Player;
        player->SetID(Kiln::PlayerID(i));
        if (!session.AddPlayer(player.Get()))
            return false;
    }
    return true;
}

// A 3 x 3 plan of every cell, its starting cabin's cell in the middle.
inline Ptr<KQ::ShipPlan> ThreeByThreePlan()
{
    Ptr<KQ::ShipPlan> plan = new KQ::ShipPlan;
    plan->width = plan->height = 3;
    plan->basic = 4;
    for (uint32_t c = 0; c < 9; ++c)
        plan->indices.insert(c);
    return plan;
}

#endif
