/*
 * Carries changes to a user's data between the message tree and plain fields, where each field is
 * optional in both directions.
 */
#include "TEV/TEVUserDataUpdateMsg.h"

#include "Kiln/Network/KilnMessageFactory.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(UserDataUpdateMsg, "KILN_UserDataUpdateMsg");

// Runs during static initialisation, so the factory can create the message by its class name
// without an explicit call.
const bool UserDataUpdateMsg::registered = Kiln::MessageFactory::GetInstance()->RegisterMessage(
    Kiln::String(UserDataUpdateMsg::CLASS_NAME), &Kiln::CreateMessage<UserDataUpdateMsg>);

void UserDataUpdateMsg::Init(Kiln::Config* config)
{
    NetMessageObject::Init(config);
    // Without a mapping the fields keep their earlier values; with one, each absent string is
    // emptied.
    if (!config || !config->IsMap())
        return;
    Kiln::ConfigMapping& data = *config->AsMapping();
    avatar = data.HasScalar("avatar") ? data["avatar"].AsString() : Kiln::String();
    sex = data.HasScalar("sex") ? data["sex"].AsString() : Kiln::String();
    key = data.HasScalar("key") ? data["key"].AsString() : Kiln::String();
    // Tells an absent colour from colour 0: a received 0 is written out again, an absent one is
    // not.
    colorSet = data.HasScalar("color");
    color = colorSet ? data["color"].AsInt() : 0;
    custom = data.GetValue("custom");
}

Ptr<Kiln::ConfigMapping> UserDataUpdateMsg::CreateDataConfig(int version)
{
    Ptr<Kiln::ConfigMapping> data = NetMessageObject::CreateDataConfig(version);
    // Strings have no such flag, so an empty one is left out just like an absent one.
    if (!avatar.isEmpty())
        data->Set("avatar", avatar);
    if (!sex.isEmpty())
        data->Set("sex", sex);
    if (colorSet)
        data->Set("color", color);
    if (!key.isEmpty())
        data->Set("key", key);
    if (custom)
        data->Add("custom", custom.Get());
    return data;
}

}  // namespace TEV
