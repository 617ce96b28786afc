/*
 * Carries the id of the user whose profile is wanted, in a request without a session that is
 * addressed to the game service; the class registers itself during static initialisation.
 */
#include "TEV/message/userProfile/TEVAskUserProfileDetailsMsg.h"

#include "TEV/message/TEVMessageConventions.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(AskUserProfileDetails, "KILN_AskUserProfileDetails");

bool AskUserProfileDetails::_registeredInMessageFactory = false;

namespace {

const bool kAskUserProfileDetailsRegistered = [] {
    AskUserProfileDetails::_registeredInMessageFactory = Msg::Register<AskUserProfileDetails>();
    return true;
}();

}  // namespace

AskUserProfileDetails::AskUserProfileDetails() : NetMessageObject(NO_SESSION_ID, false)
{
    Msg::AddressToGameService(*this);
}

void AskUserProfileDetails::Init(Kiln::Config* config)
{
    // Without the key the id keeps its value, 0 in a new message.
    Msg::ReadIfPresent(Msg::Mapping(config), "_targetUserID", _targetUserID);
}

Ptr<Kiln::ConfigMapping> AskUserProfileDetails::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    Msg::Write(*out, "_targetUserID", _targetUserID);
    return out;
}

}  // namespace TEV
