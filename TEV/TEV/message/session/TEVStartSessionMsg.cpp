/*
 * Carries the id of the session to start as a plain body field, while the message's own session id
 * starts as NO_SESSION_ID; the class registers itself during static initialisation.
 */
#include "TEV/message/session/TEVStartSessionMsg.h"

#include "TEV/message/TEVMessageConventions.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(StartSessionMsg, "KILN_StartSessionMsg");

bool StartSessionMsg::_registeredInMessageFactory = false;

namespace {

const bool kStartSessionMsgRegistered = [] {
    StartSessionMsg::_registeredInMessageFactory = Msg::Register<StartSessionMsg>();
    return true;
}();

}  // namespace

StartSessionMsg::StartSessionMsg() : NetMessageObject(NO_SESSION_ID, false) {}

void StartSessionMsg::Init(Kiln::Config* config)
{
    // A body without the key leaves the id as it was, -1 in a new message.
    Msg::ReadIfPresent(Msg::Mapping(config), "sessionToStart", sessionToStart);
}

Ptr<Kiln::ConfigMapping> StartSessionMsg::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> body(new Kiln::ConfigMapping);
    Msg::Write(*body, "sessionToStart", sessionToStart);
    return body;
}

}  // namespace TEV
