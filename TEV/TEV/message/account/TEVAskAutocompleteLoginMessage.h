// The friend search asks the server for logins that begin with what was typed
// ("KILN_AskAutocompleteLoginMessage").
#ifndef TEV_ASK_AUTOCOMPLETE_LOGIN_MESSAGE_H
#define TEV_ASK_AUTOCOMPLETE_LOGIN_MESSAGE_H

#include "Kiln/KilnString.h"
#include "Kiln/Network/KilnNetMessageObject.h"

namespace TEV {

class AskAutocompleteLoginMessage : public Kiln::NetMessageObject {
public:
    AskAutocompleteLoginMessage();
    explicit AskAutocompleteLoginMessage(Kiln::String const& typed) : AskAutocompleteLoginMessage() { login = typed; }
    KILN_CLASS_NAME(Kiln::NetMessageObject)

    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;

    static bool _registeredInMessageFactory;

    Kiln::String login;
};

}  // namespace TEV

#endif
