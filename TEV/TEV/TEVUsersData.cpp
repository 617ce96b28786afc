/*
 * Fills a map of shared account objects from the lobby's session lists and from single user
 * records, and turns an account's state into localised text. A list message runs through
 * ProcessNetMessage and ProcessSessionList to AddusersFromSessionsConfig, which takes one sequence
 * of sessions at a time; a record handed in directly goes through the non-const GetOnlineUser.
 * Both paths write the same map, so whichever comes first creates the account and the other finds
 * it. GetUserOnlineStatus reads through the const lookup and leaves past moments to TimeAgo, which
 * keeps no state.
 */
#include "TEV/TEVUsersData.h"

#include "TEV/TEVLobbyMessages.h"
#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnBaseGame.h"

#include "IwDebug.h"
#include "s3eTimer.h"

#include <ctime>

namespace TEV {

KILN_DEFINE_CLASS_NAME(UsersData, "UsersData");

namespace {

// Indexed by tm_mon, which counts from 0, so the order must stay January to December: tm_mon 2
// gives "march_short".
const char* const kMonthKeys[] = {"january_short",   "february_short", "march_short",    "april_short",
                                  "may_short",       "june_short",     "july_short",     "august_short",
                                  "september_short", "october_short",  "november_short", "december_short"};

// The name keys of the framework's games, by game id.
const char* gameNameKey(int gameId)
{
    // An unknown id gives null, which lets the caller leave the name out instead of looking up a
    // wrong key.
    switch (gameId) {
    case 1:
        return "skeldon_app_name";
    case 2:
        return "amber_vale_app_name";
    case 3:
        return "harborlight_app_name";
    default:
        return nullptr;
    }
}

}  // namespace

UsersData* GetUsersData()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    if (!game)
        return nullptr;
    // The game's list keeps the provider alive; the handle only looks.
    Ptr<Kiln::DataProvider> provider = game->GetDataProvider(UsersData::CLASS_NAME);
    // The cast is unchecked: it holds only while the provider found under this class name is a
    // UsersData. A missing provider comes out as null.
    return static_cast<UsersData*>(provider.Get());
}

UsersData::UsersData() = default;

UsersData::~UsersData() = default;

void UsersData::RegisterMessages(Kiln::NetMessages& messages)
{
    messages.RegisterListener(Kiln::String(LobbyGetListResponse::CLASS_NAME), this,
                              Kiln::NetMessages::PRIORITY_HIGHEST);
}

bool UsersData::ProcessNetMessage(const Kiln::NetMessage& message)
{
    // The class name test is what makes the static_cast below valid.
    if (message.Is(LobbyGetListResponse::CLASS_NAME))
        ProcessSessionList(static_cast<const LobbyGetListResponse&>(message));
    return false;
}

void UsersData::ProcessSessionList(const LobbyGetListResponse& response)
{
    // The order decides which record wins: an account that has an avatar after the open sessions
    // is not touched by the running or finished ones.
    AddusersFromSessionsConfig(response.openSessions.Get());
    AddusersFromSessionsConfig(response.runningSessions.Get());
    AddusersFromSessionsConfig(response.finishedSessions.Get());
}

void UsersData::AddusersFromSessionsConfig(Kiln::ConfigSequence* sessions)
{
    if (!sessions)
        return;
    for (const Ptr<Kiln::Config>& session : sessions->GetNodes()) {
        if (!session || !session->IsMap())
            continue;
        // Full records go in before the reservations of the same session, so a user listed in both
        // gets the account made from the record and the reservation is passed over.
        for (const Ptr<Kiln::Config>& user : session->GetValueAsSeq("users")) {
            // A record without an id names nobody: caching it under 0 would give a later
            // user 0 an account that says it is nobody's.
            if (!user || !user->IsMap() || !user->HasKey("userID"))
                continue;
            const int32_t id = (*user)["userID"].AsInt();
            // operator[] makes a null slot for a new id. It is filled right below, which matters
            // because HasOnlineUser tests only for the key.
            Ptr<Kiln::OnlineAccount>& entry = users[id];
            if (!entry)
                entry = new Kiln::OnlineAccount(user->AsMapping());
            else if (entry->avatar.isEmpty())
                // Filled in where it is, so every holder of the login-only account sees it.
                entry->UpdateWith(user->AsMapping());
        }
        for (const auto& [key, value] : session->GetValueAsMap("reservations")) {
            int32_t id = 0;
            if (!MultiplayerSession::ParseReservationKey(key, id)) {
                S3E_TRACE("TEV", "UsersData: reservation key \"%s\" is not a user id and is skipped", key.c_str());
                continue;
            }
            // Tested with count rather than operator[], so a skipped reservation leaves no null
            // slot behind.
            if (!value || users.count(id))
                continue;
            // Stays empty when the value is neither a map nor a scalar; the account is cached all
            // the same, with the id alone.
            Kiln::String login;
            if (value->IsMap())
                login = value->GetValueAsString("login");
            else if (value->IsScalar())
                login = value->AsString();
            Ptr<Kiln::OnlineAccount> account = new Kiln::OnlineAccount(id);
            account->SetLogin(login);
            users[id] = account;
        }
    }
}

bool UsersData::HasOnlineUser(int userId) const
{
    return users.count(userId) != 0;
}

Ptr<Kiln::OnlineAccount> UsersData::GetOnlineUser(int userId) const
{
    // find keeps the lookup free of side effects: asking for an unknown user adds nothing to the
    // map.
    const auto it = users.find(userId);
    return it == users.end() ? nullptr : it->second;
}

Ptr<Kiln::OnlineAccount> UsersData::GetOnlineUser(Kiln::ConfigMapping* record)
{
    if (!record || !record->HasKey("userID"))
        return nullptr;
    // Unlike the session lists, a record given here updates a cached account even when it already
    // has an avatar.
    Ptr<Kiln::OnlineAccount>& entry = users[(*record)["userID"].AsInt()];
    if (entry)
        entry->UpdateWith(record);
    else
        entry = new Kiln::OnlineAccount(record);
    return entry;
}

Kiln::String UsersData::GetUserOnlineStatus(int userId, StringManager* strings)
{
    const Ptr<Kiln::OnlineAccount> account = GetOnlineUser(userId);
    if (!account || !strings)
        return Kiln::String();
    Kiln::String text;
    // Tested before the game id, so an offline user gets the last login whichever game the account
    // names.
    if (account->onlineState == Kiln::KilnOnlineState::OFFLINE) {
        text = strings->Msg(Kiln::String("status_last_online"));
        text.Append(TimeAgo(account->lastLoginTime, strings));
        return text;
    }
    const Kiln::BaseGame* game = Kiln::GetGame();
    // With no running game this fails, and an online user falls through to the "now playing" line.
    if (game && account->onlineGameId == game->GetGameID()) {
        switch (account->onlineState) {
        case Kiln::KilnOnlineState::IN_GAME:
            return strings->Msg(Kiln::String("status_menu"));
        case Kiln::KilnOnlineState::IN_SESSION:
            return strings->Msg(Kiln::String("status_in_session"));
        case Kiln::KilnOnlineState::IN_LOBBY:
            return strings->Msg(Kiln::String("status_lobby"));
        default:
            return Kiln::String();
        }
    }
    text = strings->Msg(Kiln::String("status_now_playing"));
    // For a game id without a key the line ends after the "now playing" text.
    if (const char* name = gameNameKey(account->onlineGameId))
        text.Append(strings->Msg(Kiln::String(name)));
    return text;
}

Kiln::String UsersData::TimeAgo(long long milliseconds, StringManager* strings)
{
    if (!strings)
        return Kiln::String();
    // Both ends in UTC seconds: the zone only decides how a date is written.
    const std::time_t moment = std::time_t(milliseconds / 1000);
    // Negative for the past: a login 90 seconds ago gives -90, which the minutes branch turns into
    // 90 / 60 = 1.
    const long long d = (long long)moment - (long long)(s3eTimerGetUTC() / 1000);
    if (d >= 1)
        return strings->Msg(Kiln::String("at_unknown_time"));
    if (d >= -59)
        return strings->Msg(Kiln::String("less_than_minute"));
    if (d >= -3599)
        return strings->Msg(Kiln::String("minutes_ago"), int(-d / 60));
    if (d >= -86399)
        return strings->Msg(Kiln::String("hours_ago"), int(-d / 3600));
    // The limits are tried from recent to old, so each branch needs only its lower bound. This one
    // ends within the thirtieth day, so the largest count is 29.
    if (d >= -2551391)
        return strings->Msg(Kiln::String("days_ago"), int(-d / 86400));
    // Exactly 365 days, -31536000, already counts as more than a year; what remains below is
    // written as a date.
    if (d < -31535999)
        return strings->Msg(Kiln::String("more_than_year"));
    std::tm then{};
    std::tm today{};
    const std::time_t now = std::time_t(s3eTimerGetUTC() / 1000);
    // localtime_r returns null for a time it cannot convert, and the month check keeps the index
    // inside kMonthKeys.
    if (!localtime_r(&moment, &then) || !localtime_r(&now, &today) || then.tm_mon < 0 || then.tm_mon > 11)
        return strings->Msg(Kiln::String("at_unknown_time"));
    // The month's name is appended, not formatted: a translated text may hold a "%".
    Kiln::String text = Kiln::String::Format(" %d. ", then.tm_mday);
    text.Append(strings->Msg(Kiln::String(kMonthKeys[then.tm_mon])));
    // The year is written only when it differs from today's, as for a December login read in
    // January. tm_year counts from 1900, so 124 is written as 2024.
    if (then.tm_year != today.tm_year)
        text.AppendFormat(" %d", then.tm_year + 1900);
    return text;
}

}  // namespace TEV
