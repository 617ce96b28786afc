/*
 * Carries the session, state and users of a turn on top of the event id handled by InfoMessage.
 * Reading changes just the fields the body has, and writing extends the mapping of the base class.
 */
#include "TEV/message/turn/TEVTurnMessage.h"

#include "TEV/message/TEVMessageConventions.h"

#include <utility>

namespace TEV {

KILN_DEFINE_CLASS_NAME(TurnMessage, "KILN_TurnMessage");

TurnMessage::TurnMessage(Kiln::SessionId sessionId, int32_t state, std::vector<uint32_t> userIds)
    : InfoMessage(true), inGameState(state), users(std::move(userIds))
{
    // Replaces the running game's session id, which the InfoMessage constructor has set.
    SetSessionId(sessionId);
}

void TurnMessage::Init(Kiln::Config* config)
{
    InfoMessage::Init(config);
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    if (!body)
        return;
    int32_t session = GetSessionId();
    Msg::ReadIfPresent(body, "sessionID", session);
    SetSessionId(session);
    Msg::ReadIfPresent(body, "in_game_state", inGameState);
    if (body->HasSeq("users")) {
        users.clear();
        for (Ptr<Kiln::Config> const& id : (*body)["users"].AsSeq())
            if (id)
                users.push_back(uint32_t(id->AsInt()));
    }
}

Ptr<Kiln::ConfigMapping> TurnMessage::CreateDataConfig(int version)
{
    Ptr<Kiln::ConfigMapping> body = InfoMessage::CreateDataConfig(version);
    Msg::Write(*body, "sessionID", int32_t(GetSessionId()));
    Msg::Write(*body, "in_game_state", inGameState);
    if (customData)
        body->Add("info_custom_data", customData.Get());
    Ptr<Kiln::ConfigSequence> list(new Kiln::ConfigSequence);
    // Ids travel as signed numbers: 3000000000 is written as -1294967296, and the cast in Init
    // turns it back.
    for (uint32_t id : users)
        list->Add(new Kiln::ConfigScalar(int32_t(id)));
    body->Add("users", list.Get());
    return body;
}

void TurnMessage::Swap(TurnMessage& other) noexcept
{
    // InfoMessage has no Swap of its own, so its infoMsgId is exchanged here; a new field needs a
    // line as well.
    NetMessageObject::Swap(other);
    std::swap(infoMsgId, other.infoMsgId);
    std::swap(inGameState, other.inGameState);
    std::swap(customData, other.customData);
    users.swap(other.users);
}

}  // namespace TEV
