// The server's logins for a friend search ("KILN_AutocompleteLoginResponseMessage"), by
// user id.
#ifndef TEV_AUTOCOMPLETE_LOGIN_RESPONSE_MESSAGE_H
#define TEV_AUTOCOMPLETE_LOGIN_RESPONSE_MESSAGE_H

#include "Kiln/KilnString.h"
#include "Kiln/Network/KilnNetMessageObject.h"

#include <cstdint>
#include <map>

namespace TEV {

class AutocompleteLoginResponseMessage : public Kiln::NetMessageObject {
public:
    using Logins = std::map<int32_t, Kiln::String>;

    AutocompleteLoginResponseMessage() : NetMessageObject(NO_SESSION_ID, false) {}
    KILN_CLASS_NAME(Kiln::NetMessageObject)

    // A mapping body replaces the logins with those of "_logins" (none when it is absent);
    // a key that is no number reads as user 0.
    void Init(Kiln::Config* config) override;
    // "_logins" always, in ascending user id, an empty mapping when there are none.
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;

    void SetLogins(Logins const& logins) { this->logins = logins; }
    Logins const& GetLogins() const { return logins; }

    static bool _registeredInMessageFactory;

private:
    Logins logins;
};

}  // namespace TEV

#endif
