// The service's notice that a user's id in the users cache changed
// ("TEV_UserCacheUpdateNotificationMsg").
#ifndef TEV_USER_CACHE_UPDATE_NOTIFICATION_MSG_H
#define TEV_USER_CACHE_UPDATE_NOTIFICATION_MSG_H

#include "TEV/message/TEVNotificationMessage.h"

#include "Kiln/KilnId.h"

namespace TEV {

class UserCacheUpdateNotificationMsg : public NotificationMsg {
public:
    KILN_CLASS_NAME(NotificationMsg)
    void Init(Kiln::Config* config) override;
    // The base's mapping with both ids set in it.
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    Kiln::UserId oldUserId;
    Kiln::UserId newUserId;
};

}  // namespace TEV

#endif
