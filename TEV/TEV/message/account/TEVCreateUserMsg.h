// A request to create an account on the game service ("KILN_CreateUserMessage"). Accounts
// are made through the login server, so nothing sends it; the service's form is kept here.
#ifndef TEV_CREATE_USER_MSG_H
#define TEV_CREATE_USER_MSG_H

#include "Kiln/KilnString.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnNetMessageObject.h"

#include <cstdint>

namespace TEV {

class CreateUserMessage : public Kiln::NetMessageObject {
public:
    CreateUserMessage() : NetMessageObject(NO_SESSION_ID, false) {}
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    // Each key only when present; "sex" and "color" as text in any case.
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    int32_t version = 0;
    int32_t gameID = 0;
    Kiln::String login;
    Kiln::String email;
    Kiln::String password;
    Kiln::Gender sex = Kiln::GENDER_MALE;
    Kiln::Color color = Kiln::COLOR_RED;
    Kiln::String avatar;
};

}  // namespace TEV

#endif
