// The server's per-user notification state: per game the badge counters (numbers, or sets
// of sessions), which badges the user has seen, the popup to show and the push-group
// settings. The records travel in their configuration form.
#ifndef TEV_USER_NOTIFICATION_DATA_H
#define TEV_USER_NOTIFICATION_DATA_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnEnumStringConverter.h"
#include "Kiln/KilnId.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/Network/KilnSessionId.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace TEV {

// The id enumerations and their wire names.
class UserNotification {
public:
    using BadgeId = int32_t;
    using PushGroupId = int32_t;

    enum BadgeIdEnum : int32_t {
        BADGE_NONE = 0,
        BADGE_ON_TURN = 1,
        BADGE_FRIENDLY_RESERVED = 2,
        BADGE_FRIENDLY_START = 3
    };
    enum PushIdEnum : int32_t {
        PUSH_NONE = 0,
        PUSH_ON_TURN = 1,
        PUSH_FRIENDLY_RESERVED = 2,
        PUSH_FRIENDLY_STARTED = 3,
        PUSH_FRIEND_REQUEST = 4,
    };
    enum PushGroupIdEnum : int32_t { PUSH_GROUP_NONE = 0 };
    enum PopupIdEnum : int32_t { POPUP_FIRST = 1 };

    // "none" for a value outside the table.
    static Kiln::String GetBadgeIdString(Kiln::Id<Kiln::badge_id_> id);
    static Kiln::String GetPushIdString(Kiln::Id<Kiln::push_id_> id);
    static Kiln::String GetPushGroupIdString(Kiln::Id<Kiln::push_group_id_> id);
    // The value whose name equals the text exactly; 0 when none does.
    static Kiln::Id<Kiln::badge_id_> GetBadgeId(Kiln::String const& name);
    static Kiln::Id<Kiln::push_id_> GetPushId(Kiln::String const& name);
    static Kiln::Id<Kiln::push_group_id_> GetPushGroupId(Kiln::String const& name);
    static bool IsBadgeIdValid(Kiln::Id<Kiln::badge_id_> id);
    static bool IsPopupIdValid(Kiln::Id<Kiln::popup_id_> id);
    // 2 for a valid badge, 0 otherwise.
    static int GetBadgeIdDataType(Kiln::Id<Kiln::badge_id_> id);
    static int GetBadgeIdDataType(Kiln::String const& name);
    static Kiln::Id<Kiln::popup_id_> GetPopupId(PopupIdEnum popup);

    static const Kiln::EnumStringConverter<BadgeIdEnum> badgeNames;
    static const Kiln::EnumStringConverter<PushIdEnum> pushNames;
    static const Kiln::EnumStringConverter<PushGroupIdEnum> pushGroupNames;
};

// One game's badges.
class UserNotificationGameData : public Kiln::RefCount {
public:
    using BadgeKey = Kiln::Id<Kiln::badge_id_>;
    using SessionSet = std::set<Kiln::SessionId>;

    int32_t GetIntValue(BadgeKey badge) const;
    int32_t GetSeenFlag(BadgeKey badge) const;
    SessionSet GetSessionsValue(BadgeKey badge) const;
    void SetIntValue(BadgeKey badge, int32_t value) { intBadges[badge] = value; }
    void SetSeenFlag(BadgeKey badge, int32_t value) { seenFlags[badge] = value; }
    void SetSessionsValue(BadgeKey badge, SessionSet const& sessions) { sessionBadges[badge] = sessions; }
    // Replaces the named badges' values, keeping the others.
    void SetIntValues(std::map<BadgeKey, int32_t> const& values);
    void SetSessionsValues(std::map<BadgeKey, SessionSet> const& values);

    // Unseen positive numbers plus the sessions of each set without the no-session id.
    int GetBadgesTotal() const;
    // The no-session id is dropped from the stored sets as they are written.
    Ptr<Kiln::ConfigMapping> ToConfig();
    void FromConfig(Kiln::Config* config);

    Kiln::Id<Kiln::game_tag_> gameTag{-1};
    std::map<BadgeKey, int32_t> intBadges;
    std::map<BadgeKey, SessionSet> sessionBadges;
    std::map<BadgeKey, int32_t> seenFlags;
};

class UserNotificationPopupData : public Kiln::RefCount {
public:
    Ptr<Kiln::ConfigMapping> ToConfig() const;
    void FromConfig(Kiln::Config* config);

    int32_t popupId = -1;
    Ptr<Kiln::ConfigMapping> customData;
};

class UserNotificationGroupSettingsData : public Kiln::RefCount {
public:
    Ptr<Kiln::ConfigMapping> ToConfig() const;
    // Adds only groups not held yet: the player's own settings win over the server's.
    void FromConfig(Kiln::Config* config);

    std::map<Kiln::Id<Kiln::push_group_id_>, int32_t> settings;
};

class UserNotificationData : public Kiln::RefCount {
public:
    using GameTag = Kiln::Id<Kiln::game_tag_>;

    UserNotificationData();

    Ptr<UserNotificationGameData> GetGameData(GameTag tag) const;
    bool HasGameData(GameTag tag) const { return GetGameData(tag); }
    // Replaces the record of the same tag in its place, or appends.
    void AddGameData(Ptr<UserNotificationGameData> const& data);
    void RemoveGameDataExcept(GameTag tag);
    int GetBadgeNotificationsTotal() const;
    int GetBadgeNotificationsTotalExcept(GameTag tag) const;

    // Not const in effect: writing drops the no-session id from the games' sets.
    Ptr<Kiln::ConfigMapping> ToConfig() const;
    // A mapping only; games read are appended to those held.
    void FromConfig(Kiln::Config* config);

    int32_t userId = 0;
    int32_t gameId = 0;
    std::vector<Ptr<UserNotificationGameData>> games;
    Ptr<UserNotificationPopupData> popup;
    Ptr<UserNotificationGroupSettingsData> groupSettings;
};

}  // namespace TEV

#endif
