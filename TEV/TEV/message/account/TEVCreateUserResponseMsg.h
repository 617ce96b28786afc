// The service's answer to an account request ("KILN_CreateUserResponseMessage"): the
// request's fields and what the service made of them.
#ifndef TEV_CREATE_USER_RESPONSE_MSG_H
#define TEV_CREATE_USER_RESPONSE_MSG_H

#include "TEV/message/account/TEVCreateUserMsg.h"

#include <cstdint>

namespace TEV {

class CreateUserResponse : public CreateUserMessage {
public:
    KILN_CLASS_NAME(CreateUserMessage)
    // "responseType" keeps the low 8 bits, signed; "server_version" only from a scalar.
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    Kiln::String usedLoginName;
    int32_t rank = 0;
    int32_t rankScore = 0;
    int32_t scoreToNextRank = 0;
    int32_t scoreToPrevRank = 0;
    int32_t userID = 0;
    bool success = true;
    int8_t responseType = 6;
    int32_t server_version = 0;
};

}  // namespace TEV

#endif
