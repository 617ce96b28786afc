/*
 * Carries the answer between its members and a config mapping, with the same two keys for reading
 * and writing, and leaves the nested profile to OnlineProfileDetail's own Init and
 * CreateDataConfig. The class enters the message factory during static initialisation.
 */
#include "TEV/message/userProfile/TEVUserProfileDetailsResponseMsg.h"

#include "TEV/message/TEVMessageConventions.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(UserProfileDetailsResponse, "KILN_UserProfileDetailsResponse");

bool UserProfileDetailsResponse::_registeredInMessageFactory = false;

namespace {

// The constant exists for its initialiser's side effect; the flag's false is set at compile time,
// so it cannot overwrite the result.
const bool kUserProfileDetailsResponseRegistered = [] {
    UserProfileDetailsResponse::_registeredInMessageFactory = Msg::Register<UserProfileDetailsResponse>();
    return true;
}();

}  // namespace

void UserProfileDetailsResponse::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    if (!body)
        return;
    Msg::ReadIfPresent(body, "_targetUserID", _targetUserID);
    if (body->HasKey("_profileDetail"))
        _profileDetail.Init(&(*body)["_profileDetail"]);
}

Ptr<Kiln::ConfigMapping> UserProfileDetailsResponse::CreateDataConfig(int version)
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    Msg::Write(*out, "_targetUserID", _targetUserID);
    out->Add("_profileDetail", _profileDetail.CreateDataConfig(version).Get());
    return out;
}

}  // namespace TEV
