/*
 * Turns a request to load a session into its body and back, using the message's own session id as
 * the wanted session. The constructor starts without a session and addresses the game service; the
 * class registers itself during static initialisation.
 */
#include "TEV/message/session/TEVLoadSessionMsg.h"

#include "TEV/message/TEVMessageConventions.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(LoadSessionMsg, "KILN_LoadSessionMsg");

bool LoadSessionMsg::_registeredInMessageFactory = false;

namespace {

const bool kLoadSessionMsgRegistered = [] {
    // The member is constant-initialised to false before this runs, so the result stored here is
    // not overwritten.
    LoadSessionMsg::_registeredInMessageFactory = Msg::Register<LoadSessionMsg>();
    return true;
}();

}  // namespace

LoadSessionMsg::LoadSessionMsg() : NetMessageObject(NO_SESSION_ID, false)
{
    Msg::AddressToGameService(*this);
}

void LoadSessionMsg::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    if (!body)
        return;
    int32_t session = GetSessionId();
    Msg::ReadIfPresent(body, "sessionToLoad", session);
    SetSessionId(session);
    Msg::ReadIfPresent(body, "lastSessionEvent", lastSessionEvent);
    Msg::ReadIfPresent(body, "_spectateEnabledForce", spectateEnabledForce);
    Msg::ReadIfPresent(body, "_doNotEnter", doNotEnter);
}

Ptr<Kiln::ConfigMapping> LoadSessionMsg::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> body(new Kiln::ConfigMapping);
    Msg::Write(*body, "sessionToLoad", int32_t(GetSessionId()));
    Msg::Write(*body, "lastSessionEvent", lastSessionEvent);
    // A flag left out keeps the reader's value, false in a new message, so only true has to
    // travel.
    if (spectateEnabledForce)
        Msg::Write(*body, "_spectateEnabledForce", true);
    if (doNotEnter)
        Msg::Write(*body, "_doNotEnter", true);
    return body;
}

}  // namespace TEV
