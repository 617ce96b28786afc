#include "KQKQFinalizeGameSessionMessage.h"

#include "KQKQPlayerStat.h"

#include "TEV/message/TEVMessageConventions.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(KQFinalizeGameSessionMessage, "KQ_KQFinalizeGameSessionMessage");

bool KQFinalizeGameSessionMessage::_registeredInMessageFactory = false;

namespace {

const bool kKQFinalizeGameSessionMessageRegistered = [] {
    KQFinalizeGameSessionMessage::_registeredInMessageFactory = TEV::Msg::Register<KQFinalizeGameSessionMessage>();
    return true;
}();

const char* const kServiceType = "ZUDeze";

}  // namespace

KQFinalizeGameSessionMessage::KQFinalizeGameSessionMessage()
{
    SetRouting(GetRoutingDirectiveType(), Kiln::String(kServiceType));
}

KQFinalizeGameSessionMessage::KQFinalizeGameSessionMessage(KQFinalizeGameSessionMessage const& other)
    : TEV::FinalizeGameSessionMessage(other), shipConfig(other.shipConfig)
{
    SetRouting(GetRoutingDirectiveType(), Kiln::String(kServiceType));
}

void KQFinalizeGameSessionMessage::Init(Kiln::Config* config)
{
    TEV::FinalizeGameSessionMessage::Init(config);
    TEV::Msg::ReadIfPresent(TEV::Msg::Mapping(config), "shipConfig", shipConfig);
}

Ptr<Kiln::ConfigMapping> KQFinalizeGameSessionMessage::CreateDataConfig(int version)
{
    Ptr<Kiln::ConfigMapping> body = TEV::FinalizeGameSessionMessage::CreateDataConfig(version);
    TEV::Msg::Write(*body, "shipConfig", shipConfig);
    return body;
}

Ptr<Kiln::PlayerStat> KQFinalizeGameSessionMessage::CreatePlayerStat()
{
    return Ptr<Kiln::PlayerStat>(new KQPlayerStat);
}

}  // namespace KQ
