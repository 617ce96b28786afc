/*
 * Carries a connection id, a duplicate flag and a reason to the game service, the address being
 * set at construction. CreateDataConfig writes all three every time.
 */
#include "TEV/message/connect/TEVDisconnectClientMsg.h"

#include "TEV/message/TEVMessageConventions.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(DisconnectClientMsg, "Kiln_DisconnectClientMsg");

bool DisconnectClientMsg::_registeredInMessageFactory = false;

namespace {

const bool kDisconnectClientMsgRegistered = [] {
    DisconnectClientMsg::_registeredInMessageFactory = Msg::Register<DisconnectClientMsg>();
    return true;
}();

}  // namespace

DisconnectClientMsg::DisconnectClientMsg() : NetMessageObject(NO_SESSION_ID, false)
{
    Msg::AddressToGameService(*this);
}

void DisconnectClientMsg::Init(Kiln::Config* config)
{
    // A null config keeps the current fields; any other config leads to all three being assigned.
    if (!config)
        return;
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    connectionId = Msg::ReadUInt64(body, "connectionId");
    duplicated = Msg::ReadBool(body, "duplicated");
    // The reason travels as its number: it is written as an int32_t and cast back here, so
    // renumbering DisconnectReason changes what is sent.
    reason = DisconnectReason(Msg::ReadInt(body, "reason"));
}

Ptr<Kiln::ConfigMapping> DisconnectClientMsg::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> body(new Kiln::ConfigMapping);
    Msg::Write(*body, "connectionId", connectionId);
    Msg::Write(*body, "duplicated", duplicated);
    Msg::Write(*body, "reason", int32_t(reason));
    return body;
}

}  // namespace TEV
