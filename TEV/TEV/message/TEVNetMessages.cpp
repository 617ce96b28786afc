#include "TEV/message/TEVNetMessages.h"

#include "TEV/message/TEVMessageConventions.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnMessageFactory.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(PuppetMasterMsg, "TEV_PuppetMasterMsg");

bool PuppetMasterMsg::_registeredInMessageFactory = false;

namespace {

// The file's classes, in their order; each flag keeps the factory's answer.
const bool kNetMessagesRegistered = [] {
    PuppetMasterMsg::_registeredInMessageFactory = Msg::Register<PuppetMasterMsg>();
    return true;
}();

}  // namespace

void PuppetMasterMsg::Init(Kiln::Config* config)
{
    NetMessageObject::Init(config);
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
