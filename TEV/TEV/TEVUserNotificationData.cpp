#include "TEV/TEVUserNotificationData.h"

#include "TEV/message/TEVMessageConventions.h"

#include "Kiln/Network/KilnNetMessage.h"

#include <cstdio>

namespace TEV {

const Kiln::EnumStringConverter<UserNotification::BadgeIdEnum> UserNotification::badgeNames{
    {BADGE_NONE, "none"},
    {BADGE_ON_TURN, "on_turn"},
    {BADGE_FRIENDLY_RESERVED, "friendly_reserved"},
    {BADGE_FRIENDLY_START, "friendly_start"},
};

const Kiln::EnumStringConverter<UserNotification::PushIdEnum> UserNotification::pushNames{
    {PUSH_NONE, "none"},
    {PUSH_ON_TURN, "on_turn"},
    {PUSH_FRIENDLY_RESERVED, "friendly_reserved"},
    {PUSH_FRIENDLY_STARTED, "friendly_started"},
    {PUSH_FRIEND_REQUEST, "friend_request"},
};

const Kiln::EnumStringConverter<UserNotification::PushGroupIdEnum> UserNotification::pushGroupNames{
    {PUSH_GROUP_NONE, "none"},
};

namespace NotificationForm {

template <class E>
Kiln::String NameOf(Kiln::EnumStringConverter<E> const& names, int32_t value)
{
    Kiln::String name = names.GetString(static_cast<E>(value));
    return names.HasFailed() ? Kiln::String("none") : name;
}

Kiln::String IdText(int32_t id)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(id));
    return Kiln::String(text);
}

// A value that is no plain number reads as the given default.
int32_t IntOf(Kiln::Config* value, int32_t otherwise)
{
    return value && value->IsScalar() ? value->AsInt() : otherwise;
}

}  // namespace NotificationForm

Kiln::String UserNotification::GetBadgeIdString(Kiln::Id<Kiln::badge_id_> id)
{
    return NotificationForm::NameOf(badgeNames, id.value);
}

Kiln::String UserNotification::GetPushIdString(Kiln::Id<Kiln::push_id_> id)
{
    return NotificationForm::NameOf(pushNames, id.value);
}

Kiln::String UserNotification::GetPushGroupIdString(Kiln::Id<Kiln::push_group_id_> id)
{
    return NotificationForm::NameOf(pushGroupNames, id.value);
}

Kiln::Id<Kiln::badge_id_> UserNotification::GetBadgeId(Kiln::String const& name)
{
    return Kiln::Id<Kiln::badge_id_>(badgeNames.GetValue(name));
}

Kiln::Id<Kiln::push_id_> UserNotification::GetPushId(Kiln::String const& name)
{
    return Kiln::Id<Kiln::push_id_>(pushNames.GetValue(name));
}

Kiln::Id<Kiln::push_group_id_> UserNotification::GetPushGroupId(Kiln::String const& name)
{
    return Kiln::Id<Kiln::push_group_id_>(pushGroupNames.GetValue(name));
}

bool UserNotification::IsBadgeIdValid(Kiln::Id<Kiln::badge_id_> id)
{
    return id.value >= BADGE_ON_TURN && id.value <= BADGE_FRIENDLY_START;
}

bool UserNotification::IsPopupIdValid(Kiln::Id<Kiln::popup_id_> id)
{
    return id.value == POPUP_FIRST;
}

int UserNotification::GetBadgeIdDataType(Kiln::Id<Kiln::badge_id_> id)
{
    return IsBadgeIdValid(id) ? 2 : 0;
}

int UserNotification::GetBadgeIdDataType(Kiln::String const& name)
{
    return GetBadgeIdDataType(GetBadgeId(name));
}

Kiln::Id<Kiln::popup_id_> UserNotification::GetPopupId(PopupIdEnum popup)
{
    return Kiln::Id<Kiln::popup_id_>(popup);
}

// One game -------------------------------------------------------------------------------

int32_t UserNotificationGameData::GetIntValue(BadgeKey badge) const
{
    auto it = intBadges.find(badge);
    return it == intBadges.end() ? 0 : it->second;
}

int32_t UserNotificationGameData::GetSeenFlag(BadgeKey badge) const
{
    auto it = seenFlags.find(badge);
    return it == seenFlags.end() ? 0 : it->second;
}

UserNotificationGameData::SessionSet UserNotificationGameData::GetSessionsValue(BadgeKey badge) const
{
    auto it = sessionBadges.find(badge);
    return it == sessionBadges.end() ? SessionSet() : it->second;
}

void UserNotificationGameData::SetIntValues(std::map<BadgeKey, int32_t> const& values)
{
    for (const auto& [badge, value] : values)
        intBadges[badge] = value;
}

void UserNotificationGameData::SetSessionsValues(std::map<BadgeKey, SessionSet> const& values)
{
    for (const auto& [badge, sessions] : values)
        sessionBadges[badge] = sessions;
}

int UserNotificationGameData::GetBadgesTotal() const
{
    long long total = 0;
    for (const auto& [badge, value] : intBadges)
        if (value > 0 && GetSeenFlag(badge) == 0)
            total += value;
    for (const auto& [badge, sessions] : sessionBadges)
        if (!sessions.empty() && !sessions.count(Kiln::NetMessage::NO_SESSION_ID))
            total += static_cast<long long>(sessions.size());
    // Server numbers may be anything: the sum stays within an int.
    return total > INT32_MAX ? INT32_MAX : static_cast<int>(total);
}

Ptr<Kiln::ConfigMapping> UserNotificationGameData::ToConfig()
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    Msg::Write(*out, "game_id", gameTag.value);
    Ptr<Kiln::ConfigMapping> numbers(new Kiln::ConfigMapping);
    for (const auto& [badge, value] : intBadges)
        numbers->Set(NotificationForm::IdText(badge.value).c_str(), int(value < 0 ? 0 : value));
    out->Add("int_badges", numbers.Get());
    Ptr<Kiln::ConfigMapping> sessions(new Kiln::ConfigMapping);
    for (auto& [badge, set] : sessionBadges) {
        set.erase(Kiln::NetMessage::NO_SESSION_ID);
        sessions->Add(NotificationForm::IdText(badge.value).c_str(), Msg::IntSetConfig(set).Get());
    }
    out->Add("sessions_badges", sessions.Get());
    Ptr<Kiln::ConfigMapping> seen(new Kiln::ConfigMapping);
    for (const auto& [badge, value] : seenFlags)
        seen->Set(NotificationForm::IdText(badge.value).c_str(), int(value));
    out->Add("badges_seen", seen.Get());
    return out;
}

void UserNotificationGameData::FromConfig(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    if (!body)
        return;
    if (body->HasKey("game_id"))
        gameTag = Kiln::Id<Kiln::game_tag_>(body->GetValueAsInt("game_id", 0));
    if (body->HasMap("int_badges"))
        for (const auto& [key, value] : (*body)["int_badges"].AsMap())
            intBadges[BadgeKey(key.getAsInt())] = NotificationForm::IntOf(value.Get(), 0);
    if (body->HasMap("badges_seen"))
        for (const auto& [key, value] : (*body)["badges_seen"].AsMap())
            seenFlags[BadgeKey(key.getAsInt())] = NotificationForm::IntOf(value.Get(), 0);
    if (body->HasMap("sessions_badges"))
        for (const auto& [key, value] : (*body)["sessions_badges"].AsMap()) {
            SessionSet& set = sessionBadges[BadgeKey(key.getAsInt())];
            set.clear();
            if (value && value->IsSeq())
                for (Ptr<Kiln::Config> const& session : value->AsSeq())
                    if (session && session->IsScalar())
                        set.insert(session->AsInt());
        }
}

// Popup and push groups ----------------------------------------------------------------------

Ptr<Kiln::ConfigMapping> UserNotificationPopupData::ToConfig() const
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    Msg::Write(*out, "popup_id", popupId);
    if (customData)
        out->Add("custom_data", customData.Get());
    return out;
}

void UserNotificationPopupData::FromConfig(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    if (!body)
        return;
    Msg::ReadIfPresent(body, "popup_id", popupId);
    if (Ptr<Kiln::ConfigMapping> custom = Msg::ReadMapping(body, "custom_data"))
        customData = custom;
}

Ptr<Kiln::ConfigMapping> UserNotificationGroupSettingsData::ToConfig() const
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    if (settings.empty())
        return out;
    Ptr<Kiln::ConfigMapping> groups(new Kiln::ConfigMapping);
    for (const auto& [group, value] : settings)
        groups->Set(NotificationForm::IdText(group.value).c_str(), int(value));
    out->Add("push_groups", groups.Get());
    return out;
}

void UserNotificationGroupSettingsData::FromConfig(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    if (!body || !body->HasMap("push_groups"))
        return;
    for (const auto& [key, value] : (*body)["push_groups"].AsMap())
        settings.emplace(Kiln::Id<Kiln::push_group_id_>(key.getAsInt()), NotificationForm::IntOf(value.Get(), 1));
}

// The whole record ---------------------------------------------------------------------------

UserNotificationData::UserNotificationData()
    : popup(new UserNotificationPopupData), groupSettings(new UserNotificationGroupSettingsData)
{
}

Ptr<UserNotificationGameData> UserNotificationData::GetGameData(GameTag tag) const
{
    for (Ptr<UserNotificationGameData> const& game : games)
        if (game && game->gameTag == tag)
            return game;
    return nullptr;
}

void UserNotificationData::AddGameData(Ptr<UserNotificationGameData> const& data)
{
    if (!data)
        return;
    for (Ptr<UserNotificationGameData>& game : games)
        if (game && game->gameTag == data->gameTag) {
            game = data;
            return;
        }
    games.push_back(data);
}

void UserNotificationData::RemoveGameDataExcept(GameTag tag)
{
    std::erase_if(games, [&](Ptr<UserNotificationGameData> const& game) { return !game || game->gameTag != tag; });
}

int UserNotificationData::GetBadgeNotificationsTotal() const
{
    long long total = 0;
    for (Ptr<UserNotificationGameData> const& game : games)
        if (game)
            total += game->GetBadgesTotal();
    return total > INT32_MAX ? INT32_MAX : static_cast<int>(total);
}

int UserNotificationData::GetBadgeNotificationsTotalExcept(GameTag tag) const
{
    long long total = 0;
    for (Ptr<UserNotificationGameData> const& game : games)
        if (game && game->gameTag != tag)
            total += game->GetBadgesTotal();
    return total > INT32_MAX ? INT32_MAX : static_cast<int>(total);
}

Ptr<Kiln::ConfigMapping> UserNotificationData::ToConfig() const
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    Msg::Write(*out, "user_id", userId);
    Msg::Write(*out, "game_id", gameId);
    Ptr<Kiln::ConfigSequence> list(new Kiln::ConfigSequence);
    for (Ptr<UserNotificationGameData> const& game : games)
        if (game)
            list->Add(game->ToConfig().Get());
    out->Add("games", list.Get());
    out->Add("popup_data", popup ? popup->ToConfig().Get() : new Kiln::ConfigMapping);
    out->Add("group_settings_data", groupSettings ? groupSettings->ToConfig().Get() : new Kiln::ConfigMapping);
    return out;
}

void UserNotificationData::FromConfig(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    if (!body)
        return;
    if (body->HasKey("user_id"))
        userId = body->GetValueAsInt("user_id", 0);
    if (body->HasKey("game_id"))
        gameId = body->GetValueAsInt("game_id", 0);
    if (body->HasSeq("games"))
        for (Ptr<Kiln::Config> const& element : (*body)["games"].AsSeq()) {
            Ptr<UserNotificationGameData> game(new UserNotificationGameData);
            game->FromConfig(element.Get());
            games.push_back(game);
        }
    if (body->HasKey("popup_data")) {
        if (!popup)
            popup = new UserNotificationPopupData;
        popup->FromConfig(body->GetValue("popup_data").Get());
    }
    if (body->HasKey("group_settings_data")) {
        if (!groupSettings)
            groupSettings = new UserNotificationGroupSettingsData;
        groupSettings->FromConfig(body->GetValue("group_settings_data").Get());
    }
}

}  // namespace TEV
