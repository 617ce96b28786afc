/*
 * Passes the rank update through as one opaque config: nothing here looks inside "updateConfig".
 * Both directions run the base's method first and then deal with the "main" part.
 */
#include "TEV/message/account/TEVServerUpdateUserRankResponseMessage.h"

#include "TEV/message/TEVMessageConventions.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(ServerUpdateUserRankResponseMessage, "KILN_ServerUpdateUserRankResponseMessage");

bool ServerUpdateUserRankResponseMessage::_registeredInMessageFactory = false;

namespace {

const bool kServerUpdateUserRankResponseMessageRegistered = [] {
    ServerUpdateUserRankResponseMessage::_registeredInMessageFactory =
        Msg::Register<ServerUpdateUserRankResponseMessage>();
    return true;
}();

}  // namespace

void ServerUpdateUserRankResponseMessage::Init(Kiln::Config* config)
{
    NetMessageObject::Init(config);
    Kiln::ConfigMapping* main = Msg::MainMapping(config);
    // Without the key the message keeps the updateConfig it already had, which is null on a new
    // object.
    if (main && main->HasKey("updateConfig"))
        updateConfig = main->GetValue("updateConfig");
}

Ptr<Kiln::ConfigMapping> ServerUpdateUserRankResponseMessage::CreateDataConfig(int version)
{
    Ptr<Kiln::ConfigMapping> body = NetMessageObject::CreateDataConfig(version);
    // Done whether or not there is an update; only the "updateConfig" key depends on one.
    Kiln::ConfigMapping* main = Msg::AddMain(*body);
    if (updateConfig)
        main->Add("updateConfig", updateConfig.Get());
    return body;
}

}  // namespace TEV
