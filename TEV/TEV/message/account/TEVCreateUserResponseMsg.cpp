/*
 * Extends the account request with the service's results, in the same flat mapping. Both
 * directions run CreateUserMessage's method first and then handle the added keys, so request and
 * answer fields sit side by side.
 */
#include "TEV/message/account/TEVCreateUserResponseMsg.h"

#include "TEV/message/TEVMessageConventions.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(CreateUserResponse, "KILN_CreateUserResponseMessage");

bool CreateUserResponse::_registeredInMessageFactory = false;

namespace {

const bool kCreateUserResponseRegistered = [] {
    CreateUserResponse::_registeredInMessageFactory = Msg::Register<CreateUserResponse>();
    return true;
}();

}  // namespace

void CreateUserResponse::Init(Kiln::Config* config)
{
    // The base checks the config for itself and returns nothing, so the body has to be fetched and
    // checked again below.
    CreateUserMessage::Init(config);
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    if (!body)
        return;
    Msg::ReadIfPresent(body, "usedLoginName", usedLoginName);
    Msg::ReadIfPresent(body, "rank", rank);
    Msg::ReadIfPresent(body, "rankScore", rankScore);
    Msg::ReadIfPresent(body, "scoreToNextRank", scoreToNextRank);
    Msg::ReadIfPresent(body, "scoreToPrevRank", scoreToPrevRank);
    Msg::ReadIfPresent(body, "userID", userID);
    Msg::ReadIfPresent(body, "success", success);
    // Keeps the low byte and reads it as signed: 6 stays 6, 262 (0x106) also becomes 6, and 200
    // (0xc8) becomes -56.
    if (body->HasScalar("responseType"))
        responseType = static_cast<int8_t>(static_cast<uint8_t>((*body)["responseType"].AsInt() & 0xff));
    // Without this check the default of 0 would replace the current value when the key is absent.
    if (body->HasScalar("server_version"))
        server_version = body->GetValueAsInt("server_version", 0);
}

Ptr<Kiln::ConfigMapping> CreateUserResponse::CreateDataConfig(int version)
{
    Ptr<Kiln::ConfigMapping> out = CreateUserMessage::CreateDataConfig(version);
    Msg::Write(*out, "usedLoginName", usedLoginName);
    Msg::Write(*out, "rank", rank);
    Msg::Write(*out, "rankScore", rankScore);
    Msg::Write(*out, "scoreToNextRank", scoreToNextRank);
    Msg::Write(*out, "scoreToPrevRank", scoreToPrevRank);
    Msg::Write(*out, "userID", userID);
    Msg::Write(*out, "success", success);
    // Widened so that it is written as a 32-bit number; -56 goes out as -56, and Init's mask and
    // casts bring it back to -56.
    Msg::Write(*out, "responseType", int32_t(responseType));
    Msg::Write(*out, "server_version", server_version);
    return out;
}

}  // namespace TEV
