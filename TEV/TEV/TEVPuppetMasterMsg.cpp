/*
 * Carries a session id in a network message under the key "sessionID", and registers the class by
 * name so that the message factory can create it.
 */
#include "TEV/TEVPuppetMasterMsg.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnMessageFactory.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(PuppetMasterMsg, "TEV_PuppetMasterMsg");

const bool PuppetMasterMsg::registered = Kiln::MessageFactory::GetInstance()->RegisterMessage(
    Kiln::String(PuppetMasterMsg::CLASS_NAME), &Kiln::CreateMessage<PuppetMasterMsg>);

void PuppetMasterMsg::Init(Kiln::Config* config)
{
    NetMessageObject::Init(config);
    // A null config, one that is no map or one without the key gives NO_SESSION_ID. The tests run
    // in this order, so a null config is not read here.
    SetSessionId(config && config->IsMap() && config->HasScalar("sessionID") ? config->GetValueAsInt("sessionID", -1)
                                                                             : NO_SESSION_ID);
}

Ptr<Kiln::ConfigMapping> PuppetMasterMsg::CreateDataConfig(int version)
{
    Ptr<Kiln::ConfigMapping> data = NetMessageObject::CreateDataConfig(version);
    data->Set("sessionID", int(GetSessionId()));
    return data;
}

}  // namespace TEV
