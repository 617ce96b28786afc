/*
 * Carries a dialog's text and button label as two strings in a flat mapping, with the type
 * registered at static initialization.
 */
#include "TEV/message/connect/TEVCustomClientDialogMsg.h"

#include "TEV/message/TEVMessageConventions.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(CustomClientDialogMsg, "KILN_CustomClientDialogMsg");

bool CustomClientDialogMsg::_registeredInMessageFactory = false;

namespace {

const bool kCustomClientDialogMsgRegistered = [] {
    CustomClientDialogMsg::_registeredInMessageFactory = Msg::Register<CustomClientDialogMsg>();
    return true;
}();

}  // namespace

CustomClientDialogMsg::CustomClientDialogMsg() : NetMessageObject(NO_SESSION_ID, false) {}

void CustomClientDialogMsg::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    // An absent key leaves its string unchanged, which on a new message means empty.
    Msg::ReadIfPresent(body, "text", text);
    Msg::ReadIfPresent(body, "btn", btn);
}

Ptr<Kiln::ConfigMapping> CustomClientDialogMsg::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> body(new Kiln::ConfigMapping);
    // Both keys are written even when the strings are empty, so a reader finds them present.
    Msg::Write(*body, "text", text);
    Msg::Write(*body, "btn", btn);
    return body;
}

}  // namespace TEV
