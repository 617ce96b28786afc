/*
 * Carries the typed login text to the game service under the single key "_login": CreateDataConfig
 * writes it and Init reads it back. The type enters the message factory during static
 * initialization, before any code here is called.
 */
#include "TEV/message/account/TEVAskAutocompleteLoginMessage.h"

#include "TEV/message/TEVMessageConventions.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(AskAutocompleteLoginMessage, "KILN_AskAutocompleteLoginMessage");

bool AskAutocompleteLoginMessage::_registeredInMessageFactory = false;

namespace {

// The constant is true whatever Register returns; the result itself is kept in the static member.
const bool kAskAutocompleteLoginMessageRegistered = [] {
    AskAutocompleteLoginMessage::_registeredInMessageFactory = Msg::Register<AskAutocompleteLoginMessage>();
    return true;
}();

}  // namespace

AskAutocompleteLoginMessage::AskAutocompleteLoginMessage() : NetMessageObject(NO_SESSION_ID, false)
{
    Msg::AddressToGameService(*this);
}

void AskAutocompleteLoginMessage::Init(Kiln::Config* config)
{
    // A body without "_login" leaves the current text in place.
    Msg::ReadIfPresent(Msg::Mapping(config), "_login", login);
}

Ptr<Kiln::ConfigMapping> AskAutocompleteLoginMessage::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> body(new Kiln::ConfigMapping);
    Msg::Write(*body, "_login", login);
    return body;
}

}  // namespace TEV
