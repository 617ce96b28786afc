/*
 * Carries the four connect values to the game service, the address being set at construction.
 * Reading and writing are both complete: CreateDataConfig writes every key, zeros and empty text
 * included, and Init assigns every field once it has a config.
 */
#include "TEV/message/connect/TEVConnectClientMsg.h"

#include "TEV/message/TEVMessageConventions.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(ConnectClientMsg, "Kiln_ConnectClientMsg");

bool ConnectClientMsg::_registeredInMessageFactory = false;

namespace {

const bool kConnectClientMsgRegistered = [] {
    ConnectClientMsg::_registeredInMessageFactory = Msg::Register<ConnectClientMsg>();
    return true;
}();

}  // namespace

ConnectClientMsg::ConnectClientMsg() : NetMessageObject(NO_SESSION_ID, false)
{
    Msg::AddressToGameService(*this);
}

void ConnectClientMsg::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    if (!config)
        return;
    // Plain reads, not ReadIfPresent: a reused message does not keep earlier values for absent
    // keys. The id is unsigned 64-bit and would not fit the int32_t used for the other numbers.
    connectionId = Msg::ReadUInt64(body, "connectionId");
    clientVersion = Msg::ReadInt(body, "clientVersion");
    mergeUserId = Msg::ReadInt(body, "mergeUserId");
    responseRoutingKey = Msg::ReadString(body, "responseRoutingKey");
}

Ptr<Kiln::ConfigMapping> ConnectClientMsg::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> body(new Kiln::ConfigMapping);
    Msg::Write(*body, "connectionId", connectionId);
    Msg::Write(*body, "clientVersion", clientVersion);
    Msg::Write(*body, "mergeUserId", mergeUserId);
    Msg::Write(*body, "responseRoutingKey", responseRoutingKey);
    return body;
}

}  // namespace TEV
