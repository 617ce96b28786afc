/*
 * Reads and writes the server's three connection values as a flat mapping. The constructor sets no
 * destination, unlike that of ConnectClientMsg, which addresses itself to the game service.
 */
#include "TEV/message/connect/TEVClientConnectedMsg.h"

#include "TEV/message/TEVMessageConventions.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(ClientConnectedMsg, "Kiln_ClientConnectedMsg");

// Constant initialization puts this false in place before the registration below runs, so it
// cannot overwrite the result.
bool ClientConnectedMsg::_registeredInMessageFactory = false;

namespace {

const bool kClientConnectedMsgRegistered = [] {
    ClientConnectedMsg::_registeredInMessageFactory = Msg::Register<ClientConnectedMsg>();
    return true;
}();

}  // namespace

ClientConnectedMsg::ClientConnectedMsg() : NetMessageObject(NO_SESSION_ID, false) {}

void ClientConnectedMsg::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    // Each field keeps its value when its key is absent, so a new message with an empty body reads
    // as zeros.
    Msg::ReadIfPresent(body, "serverApiVersion", serverApiVersion);
    Msg::ReadIfPresent(body, "serverUtcTime", serverUtcTime);
    Msg::ReadIfPresent(body, "userUtcOffset", userUtcOffset);
}

Ptr<Kiln::ConfigMapping> ClientConnectedMsg::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> body(new Kiln::ConfigMapping);
    Msg::Write(*body, "serverApiVersion", serverApiVersion);
    Msg::Write(*body, "serverUtcTime", serverUtcTime);
    Msg::Write(*body, "userUtcOffset", userUtcOffset);
    return body;
}

}  // namespace TEV
