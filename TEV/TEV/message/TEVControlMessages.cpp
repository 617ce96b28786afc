/*
 * Registers the control messages with the message factory and translates the command and response
 * between their fields and a config body. Reading and writing both start with the base class,
 * which handles its own part, and then add the fields of the derived message under matching keys.
 */
#include "TEV/message/TEVControlMessages.h"

#include "TEV/message/TEVMessageConventions.h"
#include "TEV/message/TEVNotificationMessage.h"

#include <cctype>

namespace TEV {

KILN_DEFINE_CLASS_NAME(ControlMsg, "TEV_ControlMsg");
KILN_DEFINE_CLASS_NAME(ControlCommandMsg, "TEV_ControlCommandMsg");
KILN_DEFINE_CLASS_NAME(ControlResponseMsg, "TEV_ControlResponseMsg");

bool ControlMsg::_registeredInMessageFactory = false;
bool ControlCommandMsg::_registeredInMessageFactory = false;
bool ControlResponseMsg::_registeredInMessageFactory = false;

namespace {

// The lambda runs during static initialisation, so registration needs no explicit call. It also
// registers CacheUpdateNotificationMessage, which is declared in another header; removing that
// line here would leave its flag unset by this code.
const bool kControlMessagesRegistered = [] {
    ControlMsg::_registeredInMessageFactory = Msg::Register<ControlMsg>();
    ControlCommandMsg::_registeredInMessageFactory = Msg::Register<ControlCommandMsg>();
    ControlResponseMsg::_registeredInMessageFactory = Msg::Register<ControlResponseMsg>();
    CacheUpdateNotificationMessage::_registeredInMessageFactory = Msg::Register<CacheUpdateNotificationMessage>();
    return true;
}();

}  // namespace

ControlMsg::ControlMsg() : NetMessageObject(NO_SESSION_ID, false) {}

void ControlCommandMsg::Init(Kiln::Config* config)
{
    NetMessageObject::Init(config);
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    if (!body)
        return;
    Msg::ReadIfPresent(body, "command", command);
    Msg::ReadIfPresent(body, "subCommand", subCommand);
    Msg::ReadIfPresent(body, "outputFormat", outputFormat);
    // Assigned without a check, so an earlier value does not survive a second Init, unlike
    // responseData in the response message, which is replaced only when the body has a mapping for
    // it.
    customData = Msg::ReadMapping(body, "customData");
}

Ptr<Kiln::ConfigMapping> ControlCommandMsg::CreateDataConfig(int version)
{
    Ptr<Kiln::ConfigMapping> body = NetMessageObject::CreateDataConfig(version);
    Msg::Write(*body, "command", command);
    Msg::Write(*body, "subCommand", subCommand);
    Msg::Write(*body, "outputFormat", outputFormat);
    if (customData)
        body->Add("customData", customData.Get());
    return body;
}

// True only for the word "full" in any mix of cases: "Full" matches, while "fuller" already fails
// on length. Comparing lengths first also keeps the index within kFull.
bool ControlCommandMsg::ConvertOutputFormat(const Kiln::String& text)
{
    static const char kFull[] = "full";
    if (text.length() != int(sizeof(kFull) - 1))
        return false;
    for (int i = 0; i < text.length(); ++i)
        if (std::tolower(static_cast<unsigned char>(text.c_str()[i])) != kFull[i])
            return false;
    return true;
}

ControlResponseMsg::ControlResponseMsg() : NetMessageObject(NO_SESSION_ID, false) {}

void ControlResponseMsg::Init(Kiln::Config* config)
{
    NetMessageObject::Init(config);
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    if (!body)
        return;
    Msg::ReadIfPresent(body, "command", command);
    if (Ptr<Kiln::ConfigMapping> data = Msg::ReadMapping(body, "responseData"))
        responseData = data;
}

Ptr<Kiln::ConfigMapping> ControlResponseMsg::CreateDataConfig(int version)
{
    Ptr<Kiln::ConfigMapping> body = NetMessageObject::CreateDataConfig(version);
    Msg::Write(*body, "command", command);
    if (responseData)
        body->Add("responseData", responseData.Get());
    return body;
}

}  // namespace TEV
