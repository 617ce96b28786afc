/*
 * Adds the turn time and the reserve flag to what TurnMessage already reads and writes, so both
 * directions run the base class first and then work on the same body.
 */
#include "TEV/message/turn/TEVStartTurnMessage.h"

#include "TEV/message/TEVMessageConventions.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(StartTurnMessage, "KILN_StartTurnMessage");

bool StartTurnMessage::_registeredInMessageFactory = false;

namespace {

const bool kStartTurnMessageRegistered = [] {
    StartTurnMessage::_registeredInMessageFactory = Msg::Register<StartTurnMessage>();
    return true;
}();

}  // namespace

void StartTurnMessage::Init(Kiln::Config* config)
{
    TurnMessage::Init(config);
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    Msg::ReadIfPresent(body, "time", time);
    Msg::ReadIfPresent(body, "reset_reserve", resetReserve);
}

Ptr<Kiln::ConfigMapping> StartTurnMessage::CreateDataConfig(int version)
{
    // The base class creates the mapping; starting a new one here would lose the users and the
    // session id.
    Ptr<Kiln::ConfigMapping> body = TurnMessage::CreateDataConfig(version);
    Msg::Write(*body, "time", int64_t(time));
    Msg::Write(*body, "reset_reserve", resetReserve);
    return body;
}

}  // namespace TEV
