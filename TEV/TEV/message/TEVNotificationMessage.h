// The base of the server's cache-update notices ("TEV_NotificationMsg"): attached objects
// only. Each notice has its own wire name and answers Is for this one as well.
#ifndef TEV_NOTIFICATION_MESSAGE_H
#define TEV_NOTIFICATION_MESSAGE_H

#include "Kiln/Network/KilnNetMessageObject.h"

namespace TEV {

class NotificationMsg : public Kiln::NetMessageObject {
public:
    NotificationMsg();
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    static bool _registeredInMessageFactory;
};

// The server's notice that a cache the client keeps has changed.
class CacheUpdateNotificationMessage : public NotificationMsg {
public:
    KILN_CLASS_NAME(NotificationMsg)
    // Registered with the control messages.
    static bool _registeredInMessageFactory;
};

}  // namespace TEV

#endif
