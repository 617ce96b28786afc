/*
 * Carries a table of user ids and logins as a nested mapping under "_logins". CreateDataConfig
 * turns each numeric id into a text key and Init turns the keys back into numbers.
 */
#include "TEV/message/account/TEVAutocompleteLoginResponseMessage.h"

#include "TEV/message/TEVMessageConventions.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(AutocompleteLoginResponseMessage, "KILN_AutocompleteLoginResponseMessage");

bool AutocompleteLoginResponseMessage::_registeredInMessageFactory = false;

namespace {

const bool kAutocompleteLoginResponseMessageRegistered = [] {
    AutocompleteLoginResponseMessage::_registeredInMessageFactory = Msg::Register<AutocompleteLoginResponseMessage>();
    return true;
}();

}  // namespace

void AutocompleteLoginResponseMessage::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    if (!body)
        return;
    // Cleared only after the body check, so a config that is no mapping leaves the earlier logins.
    logins.clear();
    if (!body->HasMap("_logins"))
        return;
    // Keys that convert to the same number share one entry and the last one visited wins; a null
    // node gives an empty login.
    for (auto const& [key, node] : (*body)["_logins"].AsMap())
        logins[key.getAsInt()] = node ? node->AsString() : Kiln::String();
}

Ptr<Kiln::ConfigMapping> AutocompleteLoginResponseMessage::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> body(new Kiln::ConfigMapping);
    Ptr<Kiln::ConfigMapping> list(new Kiln::ConfigMapping);
    // Id 42 goes out under the key "42", which Init reads back as 42.
    for (auto const& [id, login] : logins)
        list->Set(Kiln::String::Format("%d", id).c_str(), login);
    body->Add("_logins", list.Get());
    return body;
}

}  // namespace TEV
