/*
 * Carries a partial update of the player's data, so a field that is not set is left out of the
 * mapping. A message with just an avatar goes out with the one key "avatar". Empty strings, a null
 * custom and the colorSet flag mark what is not set.
 */
#include "TEV/message/account/TEVUserDataUpdateMsg.h"

#include "TEV/message/TEVMessageConventions.h"

#include "Kiln/KilnUtils.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(UserDataUpdateMsg, "KILN_UserDataUpdateMsg");

bool UserDataUpdateMsg::_registeredInMessageFactory = false;

namespace {

const bool kUserDataUpdateMsgRegistered = [] {
    UserDataUpdateMsg::_registeredInMessageFactory = Msg::Register<UserDataUpdateMsg>();
    return true;
}();

}  // namespace

UserDataUpdateMsg::UserDataUpdateMsg() : NetMessageObject(NO_SESSION_ID, true)
{
    Msg::AddressToGameService(*this);
}

void UserDataUpdateMsg::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    if (!body)
        return;
    avatar = Msg::ReadString(body, "avatar");
    sex = Msg::ReadString(body, "sex");
    // Set before the colour, which depends on it. The flag tells a sent colour 0 from no colour;
    // code that fills in color by hand must set it too, or CreateDataConfig drops the colour.
    colorSet = body->HasScalar("color");
    color = colorSet ? body->GetValueAsInt("color", 0) : 0;
    Msg::ReadIfPresent(body, "key", key);
    if (body->HasKey("custom"))
        custom = body->GetValue("custom");
}

Ptr<Kiln::ConfigMapping> UserDataUpdateMsg::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> body(new Kiln::ConfigMapping);
    if (!avatar.isEmpty())
        Msg::Write(*body, "avatar", avatar);
    if (!sex.isEmpty())
        Msg::Write(*body, "sex", sex);
    if (colorSet)
        Msg::Write(*body, "color", int32_t(color));
    if (!key.isEmpty())
        Msg::Write(*body, "key", key);
    if (custom)
        body->Add("custom", custom.Get());
    return body;
}

Kiln::String UserDataUpdateMsg::GetColorAsStr() const
{
    // Does not look at colorSet, so an unset colour gives the text for value 0.
    return Kiln::Utils::GetColorAsString(Kiln::Color(color));
}

}  // namespace TEV
