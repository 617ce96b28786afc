/*
 * Adds the ship class code to the framework's end-of-session message, both when a config is read
 * and when one is written. The class registers itself with the message factory during static
 * initialisation, and both constructors set the same service type in the routing. FillFrom
 * collects the session id, the code and the final statistics, and CreateDataConfig adds the code
 * to the body that the base writes.
 */
#include "KQKQFinalizeGameSessionMessage.h"

#include "KQGameSession.h"
#include "KQKQPlayerStat.h"
#include "KQMissionDescription.h"

#include "TEV/message/TEVMessageConventions.h"

#include <algorithm>

namespace KQ {

KILN_DEFINE_CLASS_NAME(KQFinalizeGameSessionMessage, "KQ_KQFinalizeGameSessionMessage");

bool KQFinalizeGameSessionMessage::_registeredInMessageFactory = false;

namespace {

// The constant exists for the sake of its initialiser, which runs once and stores the result of
// Register in the public flag.
const bool kKQFinalizeGameSessionMessageRegistered = [] {
    KQFinalizeGameSessionMessage::_registeredInMessageFactory = TEV::Msg::Register<KQFinalizeGameSessionMessage>();
    return true;
}();

const char* const kServiceType = "ZUDeze";

}  // namespace

KQFinalizeGameSessionMessage::KQFinalizeGameSessionMessage()
{
    SetRouting(GetRoutingDirectiveType(), Kiln::String(kServiceType));
}

KQFinalizeGameSessionMessage::KQFinalizeGameSessionMessage(KQFinalizeGameSessionMessage const& other)
    : TEV::FinalizeGameSessionMessage(other), shipConfig(other.shipConfig)
{
    SetRouting(GetRoutingDirectiveType(), Kiln::String(kServiceType));
}

void KQFinalizeGameSessionMessage::Init(Kiln::Config* config)
{
    TEV::FinalizeGameSessionMessage::Init(config);
    TEV::Msg::ReadIfPresent(TEV::Msg::Mapping(config), "shipConfig", shipConfig);
}

Ptr<Kiln::ConfigMapping> KQFinalizeGameSessionMessage::CreateDataConfig(int version)
{
    Ptr<Kiln::ConfigMapping> body = TEV::FinalizeGameSessionMessage::CreateDataConfig(version);
    TEV::Msg::Write(*body, "shipConfig", shipConfig);
    return body;
}

Ptr<Kiln::PlayerStat> KQFinalizeGameSessionMessage::CreatePlayerStat()
{
    return Ptr<Kiln::PlayerStat>(new KQPlayerStat);
}

int32_t KQFinalizeGameSessionMessage::ShipConfigOf(const std::vector<int32_t>& classes)
{
    auto const known = [](int32_t c) { return c >= 1 && c <= 3; };
    switch (classes.size()) {
    case 1:
        return known(classes[0]) ? classes[0] : 0;
    case 2: {
        if (!known(classes[0]) || !known(classes[1]))
            return 0;
        // Sorting the pair makes the round order irrelevant: {2, 1} gives 4 and {3, 1} gives 5,
        // while {2, 2} and {3, 3} end at 0.
        int32_t const lo = std::min(classes[0], classes[1]);
        int32_t const hi = std::max(classes[0], classes[1]);
        if (lo == 1 && hi == 2)
            return 4;
        if (lo != hi && hi == 3)
            return 5;
        return 0;
    }
    case 3:
        return 7;
    default:
        return 0;
    }
}

int32_t KQFinalizeGameSessionMessage::ShipConfigOf(const MissionDescription* mission)
{
    if (!mission)
        return 0;
    std::vector<int32_t> classes;
    for (MissionRound const& round : mission->rounds)
        classes.push_back(int32_t(round.shipPlanType));
    return ShipConfigOf(classes);
}

void KQFinalizeGameSessionMessage::FillFrom(const GameSession* session, const MissionDescription* mission)
{
    shipConfig = ShipConfigOf(mission);
    // Without a session the id stays as it was and the statistics are set to an empty list.
    PlayerStats stats;
    if (session) {
        SetSessionId(session->GetSessionId());
        // The list receives pointers to the session's own statistics objects, not copies of them.
        for (Ptr<KQPlayerStat> const& stat : session->GetFinalPlayerStatVector())
            stats.push_back(Ptr<Kiln::PlayerStat>(stat.Get()));
    }
    SetPlayerStats(stats);
}

}  // namespace KQ
