/*
 * Acts as a bare signal: the class name alone tells it from the other messages without fields, and
 * the body stays empty.
 */
#include "TEV/message/connect/TEVDisconnectByOtherClientMsg.h"

#include "TEV/message/TEVMessageConventions.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(DisconnectByOtherClientMsg, "KILN_DisconnectByOtherClientMsg");

bool DisconnectByOtherClientMsg::_registeredInMessageFactory = false;

namespace {

const bool kDisconnectByOtherClientMsgRegistered = [] {
    DisconnectByOtherClientMsg::_registeredInMessageFactory = Msg::Register<DisconnectByOtherClientMsg>();
    return true;
}();

}  // namespace

DisconnectByOtherClientMsg::DisconnectByOtherClientMsg() : NetMessageObject(NO_SESSION_ID, false) {}

// Overrides the base's Init without calling it, so nothing in the config reaches this object.
void DisconnectByOtherClientMsg::Init(Kiln::Config* config)
{
    (void)config;
}

Ptr<Kiln::ConfigMapping> DisconnectByOtherClientMsg::CreateDataConfig(int)
{
    // Each call makes a new mapping, which the caller may fill without affecting this message.
    Ptr<Kiln::ConfigMapping> body(new Kiln::ConfigMapping);
    return body;
}

}  // namespace TEV
