// A request for another user's profile details ("KILN_AskUserProfileDetails"). Details
// travel over HTTP in this game, so nothing sends it.
#ifndef TEV_ASK_USER_PROFILE_DETAILS_MSG_H
#define TEV_ASK_USER_PROFILE_DETAILS_MSG_H

#include "Kiln/Network/KilnNetMessageObject.h"

#include <cstdint>

namespace TEV {

class AskUserProfileDetails : public Kiln::NetMessageObject {
public:
    AskUserProfileDetails();
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    int32_t _targetUserID = 0;
};

}  // namespace TEV

#endif
