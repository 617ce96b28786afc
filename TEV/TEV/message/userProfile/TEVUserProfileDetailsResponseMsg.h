// The game server's answer with a user's profile details ("KILN_UserProfileDetailsResponse").
#ifndef TEV_USER_PROFILE_DETAILS_RESPONSE_MSG_H
#define TEV_USER_PROFILE_DETAILS_RESPONSE_MSG_H

#include "TEV/message/userProfile/TEVOnlineProfileDetail.h"

#include "Kiln/Network/KilnNetMessageObject.h"

#include <cstdint>

namespace TEV {

class UserProfileDetailsResponse : public Kiln::NetMessageObject {
public:
    UserProfileDetailsResponse() : NetMessageObject(NO_SESSION_ID, false) {}
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    // Keeps its value when the body has no such key, so on a fresh message 0 may also mean that no
    // ID came.
    int32_t _targetUserID = 0;
    // Init adds to the profile's lists, so reading a second body into the same message keeps the
    // first one's entries.
    OnlineProfileDetail _profileDetail;
};

}  // namespace TEV

#endif
