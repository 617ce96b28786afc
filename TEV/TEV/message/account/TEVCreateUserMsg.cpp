/*
 * Maps the account request's fields to a flat mapping and back, one key per field with the same
 * names in both directions. Reading is partial and writing is complete: Init changes just the
 * fields whose keys are present, while CreateDataConfig writes them all, defaults included.
 * CreateUserResponse builds on both methods, so a key changed here changes the answer's form too.
 */
#include "TEV/message/account/TEVCreateUserMsg.h"

#include "TEV/message/TEVMessageConventions.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(CreateUserMessage, "KILN_CreateUserMessage");

bool CreateUserMessage::_registeredInMessageFactory = false;

namespace {

const bool kCreateUserRegistered = [] {
    CreateUserMessage::_registeredInMessageFactory = Msg::Register<CreateUserMessage>();
    return true;
}();

}  // namespace

void CreateUserMessage::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    if (!body)
        return;
    Msg::ReadIfPresent(body, "version", version);
    Msg::ReadIfPresent(body, "gameID", gameID);
    Msg::ReadIfPresent(body, "login", login);
    Msg::ReadIfPresent(body, "email", email);
    Msg::ReadIfPresent(body, "password", password);
    Msg::ReadIfPresent(body, "sex", sex);
    Msg::ReadIfPresent(body, "color", color);
    Msg::ReadIfPresent(body, "avatar", avatar);
}

Ptr<Kiln::ConfigMapping> CreateUserMessage::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    // This is the member, not the argument: the parameter is unnamed, so the version a caller
    // passes has no effect on the output.
    Msg::Write(*out, "version", version);
    Msg::Write(*out, "gameID", gameID);
    Msg::Write(*out, "login", login);
    Msg::Write(*out, "email", email);
    Msg::Write(*out, "password", password);
    Msg::Write(*out, "sex", sex);
    Msg::Write(*out, "color", color);
    Msg::Write(*out, "avatar", avatar);
    return out;
}

}  // namespace TEV
