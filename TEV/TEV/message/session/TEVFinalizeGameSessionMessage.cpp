/*
 * Carries the result of a finished game between a config mapping and a list of player statistics.
 * Init and CreateDataConfig mirror each other over the same two keys, and CreatePlayerStat,
 * supplied by the subclass, decides which class reads each line. The copy operations share the
 * statistics objects with the source, while the move operations exchange contents with it.
 */
#include "TEV/message/session/TEVFinalizeGameSessionMessage.h"

#include "TEV/message/TEVMessageConventions.h"

#include <utility>

namespace TEV {

KILN_DEFINE_CLASS_NAME(FinalizeGameSessionMessage, "KILN_FinalizeGameSessionMessage");

FinalizeGameSessionMessage::FinalizeGameSessionMessage() : NetMessageObject(GetSessionIDFromGameSingleton(), true)
{
    SetRouting(2, Kiln::String());
}

FinalizeGameSessionMessage::FinalizeGameSessionMessage(FinalizeGameSessionMessage const& other)
    : NetMessageObject(other.GetSessionId(), other.IsSendFlagSet()), playerStats(other.playerStats)
{
    SetRouting(other.GetRoutingDirectiveType(), Kiln::String());
}

// The new message starts as a default one and then trades contents, so the source is left with the
// empty statistics list.
FinalizeGameSessionMessage::FinalizeGameSessionMessage(FinalizeGameSessionMessage&& other) noexcept
    : FinalizeGameSessionMessage()
{
    NetMessageObject::Swap(other);
    playerStats.swap(other.playerStats);
}

FinalizeGameSessionMessage& FinalizeGameSessionMessage::operator=(FinalizeGameSessionMessage const& other)
{
    if (this == &other)
        return *this;
    // The envelope is copied; attached objects stay.
    SetSessionId(other.GetSessionId());
    SetSendFlag(other.IsSendFlagSet());
    SetRouting(other.GetRoutingDirectiveType(), other.GetMessageServiceType());
    playerStats = other.playerStats;
    return *this;
}

FinalizeGameSessionMessage& FinalizeGameSessionMessage::operator=(FinalizeGameSessionMessage&& other) noexcept
{
    NetMessageObject::Swap(other);
    playerStats.swap(other.playerStats);
    return *this;
}

void FinalizeGameSessionMessage::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    if (!body)
        return;
    if (body->HasSeq("stats")) {
        // Lines are added behind those already held: a message with two lines that reads three
        // ends with five.
        for (Ptr<Kiln::Config> const& element : (*body)["stats"].AsSeq()) {
            Ptr<Kiln::PlayerStat> stat = CreatePlayerStat();
            if (!stat)
                continue;
            stat->Init(element.Get());
            playerStats.push_back(stat);
        }
    }
    // The current id is the starting value, so a body without the key writes the same id back.
    int32_t session = GetSessionId();
    Msg::ReadIfPresent(body, "sessionID", session);
    SetSessionId(session);
}

Ptr<Kiln::ConfigMapping> FinalizeGameSessionMessage::CreateDataConfig(int version)
{
    Ptr<Kiln::ConfigMapping> body(new Kiln::ConfigMapping);
    Ptr<Kiln::ConfigSequence> stats(new Kiln::ConfigSequence);
    for (Ptr<Kiln::PlayerStat> const& stat : playerStats)
        if (stat)
            stats->Add(stat->CreateDataConfig(version).Get());
    body->Add("stats", stats.Get());
    Msg::Write(*body, "sessionID", int32_t(GetSessionId()));
    return body;
}

}  // namespace TEV
