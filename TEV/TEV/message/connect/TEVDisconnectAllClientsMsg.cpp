/*
 * Carries no data, so the type of the message is its whole content. Registration in the message
 * factory still matters, as it does for messages with fields.
 */
#include "TEV/message/connect/TEVDisconnectAllClientsMsg.h"

#include "TEV/message/TEVMessageConventions.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(DisconnectAllClientsMsg, "Kiln_DisconnectAllClientsMsg");

bool DisconnectAllClientsMsg::_registeredInMessageFactory = false;

namespace {

const bool kDisconnectAllClientsMsgRegistered = [] {
    DisconnectAllClientsMsg::_registeredInMessageFactory = Msg::Register<DisconnectAllClientsMsg>();
    return true;
}();

}  // namespace

DisconnectAllClientsMsg::DisconnectAllClientsMsg() : NetMessageObject(NO_SESSION_ID, false) {}

// Any config is accepted, null included, since it is never read.
void DisconnectAllClientsMsg::Init(Kiln::Config* config)
{
    (void)config;
}

Ptr<Kiln::ConfigMapping> DisconnectAllClientsMsg::CreateDataConfig(int)
{
    // An empty mapping rather than null, as in the other messages.
    Ptr<Kiln::ConfigMapping> body(new Kiln::ConfigMapping);
    return body;
}

}  // namespace TEV
