/*
 * Adds an old and a new user id to what NotificationMsg reads and writes. The ids share the base's
 * mapping, at its top level, so their keys must not clash with the base's.
 */
#include "TEV/message/account/TEVUserCacheUpdateNotificationMsg.h"

#include "TEV/message/TEVMessageConventions.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(UserCacheUpdateNotificationMsg, "TEV_UserCacheUpdateNotificationMsg");

bool UserCacheUpdateNotificationMsg::_registeredInMessageFactory = false;

namespace {

const bool kUserCacheUpdateRegistered = [] {
    UserCacheUpdateNotificationMsg::_registeredInMessageFactory = Msg::Register<UserCacheUpdateNotificationMsg>();
    return true;
}();

}  // namespace

void UserCacheUpdateNotificationMsg::Init(Kiln::Config* config)
{
    NotificationMsg::Init(config);
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    // Reads straight into the number inside the id; an absent key leaves that id as it was.
    Msg::ReadIfPresent(body, "oldUserId", oldUserId.value);
    Msg::ReadIfPresent(body, "newUserId", newUserId.value);
}

Ptr<Kiln::ConfigMapping> UserCacheUpdateNotificationMsg::CreateDataConfig(int version)
{
    Ptr<Kiln::ConfigMapping> out = NotificationMsg::CreateDataConfig(version);
    // Both ids are written even if nobody set them, each converted to int.
    out->Set("oldUserId", int(oldUserId.value));
    out->Set("newUserId", int(newUserId.value));
    return out;
}

}  // namespace TEV
