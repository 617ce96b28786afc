/*
 * Gives both notice classes their wire names and registration flags, and registers the base notice
 * with the message factory during static initialisation.
 */
#include "TEV/message/TEVNotificationMessage.h"

#include "TEV/message/TEVMessageConventions.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(NotificationMsg, "TEV_NotificationMsg");
KILN_DEFINE_CLASS_NAME(CacheUpdateNotificationMessage, "TEV_CacheUpdateNotificationMessage");

bool NotificationMsg::_registeredInMessageFactory = false;
// Nothing in this file's initialiser sets this one; it stays false until other code registers the
// class.
bool CacheUpdateNotificationMessage::_registeredInMessageFactory = false;

namespace {

const bool kNotificationRegistered = [] {
    NotificationMsg::_registeredInMessageFactory = Msg::Register<NotificationMsg>();
    return true;
}();

}  // namespace

NotificationMsg::NotificationMsg() : NetMessageObject(NO_SESSION_ID, false)
{
    SetRouting(0, Kiln::String());
}

}  // namespace TEV
