// The server's per-user notification state: badges per game, the popup to show and the
// push-group settings. The client keeps each part in the form the server gives it.
#ifndef TEV_USER_NOTIFICATION_DATA_H
#define TEV_USER_NOTIFICATION_DATA_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRefCount.h"

#include <cstdint>
#include <vector>

namespace TEV {

// The keys of the seen-value and push-group maps; their values belong to the server.
struct UserNotification {
    using BadgeId = int32_t;
    using PushGroupId = int32_t;
};

class UserNotificationData : public Kiln::RefCount {
public:
    // "user_id" and "game_id" when present; "games" when a list (its mappings, shared);
    // "popup_data" and "group_settings_data" when mappings (shared).
    void FromConfig(Kiln::ConfigMapping* config);
    // A new mapping with all five keys; a part not held is an empty mapping.
    Ptr<Kiln::ConfigMapping> ToConfig() const;

    int32_t userId = 0;
    int32_t gameId = 0;
    std::vector<Ptr<Kiln::ConfigMapping>> games;
    Ptr<Kiln::ConfigMapping> popup;
    Ptr<Kiln::ConfigMapping> groupSettings;
};

}  // namespace TEV

#endif
