/*
 * Carries the refusal's text, number and optional extra mapping. Init takes all three from the
 * body, and CreateDataConfig leaves out "customData" when there is none.
 */
#include "TEV/message/connect/TEVConnectionFailedMsg.h"

#include "TEV/message/TEVMessageConventions.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(ConnectionFailedMsg, "Kiln_ConnectionFailedMsg");

bool ConnectionFailedMsg::_registeredInMessageFactory = false;

namespace {

const bool kConnectionFailedMsgRegistered = [] {
    ConnectionFailedMsg::_registeredInMessageFactory = Msg::Register<ConnectionFailedMsg>();
    return true;
}();

}  // namespace

ConnectionFailedMsg::ConnectionFailedMsg() : NetMessageObject(NO_SESSION_ID, false) {}

void ConnectionFailedMsg::Init(Kiln::Config* config)
{
    // A null config leaves the message as it was; otherwise all three fields are replaced.
    if (!config)
        return;
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    reasonDesc = Msg::ReadString(body, "reasonDesc");
    reason = Msg::ReadInt(body, "reason");
    customData = Msg::ReadMapping(body, "customData");
}

Ptr<Kiln::ConfigMapping> ConnectionFailedMsg::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> body(new Kiln::ConfigMapping);
    Msg::Write(*body, "reasonDesc", reasonDesc);
    Msg::Write(*body, "reason", reason);
    // A null customData adds no key, and a missing key reads back as null, so the absence survives
    // a round trip.
    if (customData)
        body->Add("customData", customData.Get());
    return body;
}

}  // namespace TEV
