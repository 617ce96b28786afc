// The users cache: one shared account per user id, filled from session lists and records,
// and the status line words of a user's state and last login.
#include "TEVLobbySessionFixture.h"

#include "TimeZoneScope.h"

#include "TEV/TEVLobbyMessages.h"
#include "TEV/TEVStringManager.h"

#include <gtest/gtest.h>

#include <string>

using Kiln::String;

namespace {

// Checks how cached accounts are created, shared and updated, and how a status line is put
// together from string keys. Records go in through CacheUser or as session lists and are read back
// by id from the fixture's users, with ages counted from kNowSeconds. SetUp gives each key a text
// that names the key and ends in a bar, so an expected status spells out which strings were joined
// and in what order. A test that needs a key outside that set must add it before asking for text.
class UsersDataTest : public TEV::test::LobbySessionFixture {
protected:
    void SetUp() override
    {
        LobbySessionFixture::SetUp();
        strings = new TEV::StringManager;
        for (const char* key :
             {"status_last_online", "status_menu", "status_in_session", "status_lobby", "status_now_playing",
              "skeldon_app_name", "amber_vale_app_name", "harborlight_app_name", "at_unknown_time", "less_than_minute",
              "more_than_year", "january_short", "may_short", "december_short"})
            strings->SetText(String(key), String(key) + String("|"));
        // The count takes the place of [n]: 90 seconds ago comes out as "minutes_ago=1|".
        for (const char* key : {"minutes_ago", "hours_ago", "days_ago"})
            strings->SetText(String(key), String(key) + String("=[n]|"));
    }

    // A failed ASSERT leaves this helper but not the test that called it, so the later lines of
    // that test still run.
    void CacheUser(const char* json) { ASSERT_TRUE(users->GetOnlineUser(Mapping(json).Get())); }
    std::string Status(int userId) { return users->GetUserOnlineStatus(userId, strings.Get()).c_str(); }
    std::string AgoSeconds(int64_t seconds)
    {
        // TimeAgo takes a moment in milliseconds, hence the factor; a negative argument gives a
        // moment in the future.
        return TEV::UsersData::TimeAgo((kNowSeconds - seconds) * 1000, strings.Get()).c_str();
    }

    Ptr<TEV::StringManager> strings;
};

TEST_F(UsersDataTest, SessionListsAddUsersUpgradeLoginOnlyEntriesAndNeverRefreshAnAvatar)
{
    CacheUser(R"({"userID": 5, "login": "ann", "avatar": "ann.png", "rank": 3})");
    // Held across the lists below, so that an account kept in place can be told from one replaced.
    const Ptr<Kiln::OnlineAccount> ann = users->GetOnlineUser(5);

    // A reservation makes a login-only entry; a record in a later list fills it in place.
    users->AddusersFromSessionsConfig(Sequence(R"([{"reservations": {"7": "bob", "8": {"slotID": 1},
        "9": {"login": "cy"}, "5": "someone", "x7": "nobody"}}])")
                                          .Get());
    const Ptr<Kiln::OnlineAccount> bob = users->GetOnlineUser(7);
    ASSERT_TRUE(bob);
    EXPECT_EQ(bob->GetUserID(), 7);
    EXPECT_EQ(String("bob"), bob->login);
    EXPECT_TRUE(bob->avatar.isEmpty());
    ASSERT_TRUE(users->GetOnlineUser(8));
    EXPECT_TRUE(users->GetOnlineUser(8)->login.isEmpty());
    EXPECT_EQ(String("cy"), users->GetOnlineUser(9)->login);
    EXPECT_EQ(String("ann"), ann->login) << "a reservation leaves a cached user alone";

    TEV::LobbyGetListResponse list;
    // User 5 has a full record, so the new avatar and the rank 9 are dropped and ann keeps rank 3.
    // User 7 has just a login, so bob takes the avatar and rank 4.
    list.AddOpenSession(Mapping(R"({"users": [{"userID": 5, "avatar": "new.png", "rank": 9}]})"));
    list.AddRunningSession(Mapping(R"({"users": [{"userID": 7, "login": "bob", "avatar": "bob.png", "rank": 4}]})"));
    list.AddFinishedSession(Mapping(R"({"users": [{"userID": 11, "login": "dee"}, {"login": "no id"}]})"));
    EXPECT_FALSE(users->ProcessNetMessage(list)) << "the lobby's own listeners still get the list";

    EXPECT_EQ(ann, users->GetOnlineUser(5));
    EXPECT_EQ(String("ann.png"), ann->avatar);
    EXPECT_EQ(ann->rank, 3);
    EXPECT_EQ(bob, users->GetOnlineUser(7)) << "every holder of the login-only account sees the record";
    EXPECT_EQ(String("bob.png"), bob->avatar);
    EXPECT_EQ(bob->rank, 4);
    ASSERT_TRUE(users->GetOnlineUser(11));
    EXPECT_EQ(String("dee"), users->GetOnlineUser(11)->login);
    EXPECT_FALSE(users->HasOnlineUser(0)) << "a record without an id is nobody";
}

TEST_F(UsersDataTest, ARecordUpdatesTheSharedAccountAndOneWithoutAnIdIsRefused)
{
    EXPECT_FALSE(users->GetOnlineUser(Mapping(R"({"login": "ghost"})").Get()));
    // The cast names the overload that takes a record; another takes an id.
    EXPECT_FALSE(users->GetOnlineUser(static_cast<Kiln::ConfigMapping*>(nullptr)));
    EXPECT_FALSE(users->HasOnlineUser(0));
    EXPECT_FALSE(users->HasOnlineUser(-1));

    const Ptr<Kiln::OnlineAccount> first = users->GetOnlineUser(Mapping(R"({"userID": 3, "login": "eve"})").Get());
    // This record has no login, so "eve" must survive while the rank becomes 12.
    const Ptr<Kiln::OnlineAccount> again = users->GetOnlineUser(Mapping(R"({"userID": 3, "rank": 12})").Get());
    EXPECT_EQ(first, again);
    EXPECT_EQ(String("eve"), again->login) << "only the keys present change";
    EXPECT_EQ(again->rank, 12);
}

TEST_F(UsersDataTest, StatusLineSaysWhereAUserIsOrWhenLastSeen)
{
    TimeZoneScope zone("UTC0");
    const int64_t ninetySecondsAgoMs = (kNowSeconds - 90) * 1000;
    CacheUser((std::string(R"({"userID": 1, "online_state": "offline", "lastLoginTime": )") +
               std::to_string(ninetySecondsAgoMs) + "}")
                  .c_str());
    // For gameID 1 the state number picks the word: 0 lobby, 1 in session, 2 menu. For games 2 and
    // 7 the game takes over from the state, so user 7 in state 2 reads as playing, not as in the
    // menu.
    CacheUser(R"({"userID": 2, "onlineStatus": 0, "gameID": 1})");
    CacheUser(R"({"userID": 3, "onlineStatus": 1, "gameID": 1})");
    CacheUser(R"({"userID": 4, "onlineStatus": 2, "gameID": 1})");
    CacheUser(R"({"userID": 5, "onlineStatus": 7, "gameID": 1})");
    CacheUser(R"({"userID": 6, "onlineStatus": 0, "gameID": 2})");
    CacheUser(R"({"userID": 7, "onlineStatus": 2, "gameID": 7})");

    EXPECT_EQ("status_last_online|minutes_ago=1|", Status(1));
    EXPECT_EQ("status_lobby|", Status(2));
    EXPECT_EQ("status_in_session|", Status(3));
    EXPECT_EQ("status_menu|", Status(4));
    EXPECT_EQ("", Status(5)) << "a state this build does not know";
    EXPECT_EQ("status_now_playing|amber_vale_app_name|", Status(6));
    EXPECT_EQ("status_now_playing|", Status(7));
    EXPECT_EQ("", Status(99)) << "not cached";
}

TEST_F(UsersDataTest, TimeAgoBoundaries)
{
    TimeZoneScope zone("UTC0");
    // Counts round down, so 3599 seconds is 59 minutes. Days stop at 29: from 2551392 seconds,
    // still short of 30 full days (2592000), a date is written. The year is added when it differs
    // from the current one, and at 31536000, 365 full days, more_than_year replaces the date.
    const struct {
        int64_t secondsAgo;
        const char* text;
    } cases[] = {
        {-1, "at_unknown_time|"},
        {0, "less_than_minute|"},
        {59, "less_than_minute|"},
        {60, "minutes_ago=1|"},
        {3599, "minutes_ago=59|"},
        {3600, "hours_ago=1|"},
        {86399, "hours_ago=23|"},
        {86400, "days_ago=1|"},
        {2551391, "days_ago=29|"},
        // 2026-05-16 23:16:48.
        {2551392, " 16. may_short|"},
        // 40 days back: 2026-05-06, the current year, so no year.
        {40 * 86400, " 6. may_short|"},
        {31535999, " 15. june_short| 2025"},
        {31536000, "more_than_year|"},
    };
    strings->SetText(String("june_short"), String("june_short|"));
    for (const auto& c : cases)
        EXPECT_EQ(c.text, AgoSeconds(c.secondsAgo)) << c.secondsAgo << " s ago";

    // Forty days back from 20 January is in the year before.
    SetNow(1768910400);  // 2026-01-20 12:00:00 UTC
    // AgoSeconds counts from kNowSeconds, so it can't serve once the clock has moved. The
    // std::string makes EXPECT_EQ compare text; two char pointers would be compared by address.
    EXPECT_EQ(" 11. december_short| 2025",
              std::string(TEV::UsersData::TimeAgo((1768910400LL - 40 * 86400) * 1000, strings.Get()).c_str()));
}

TEST_F(UsersDataTest, TimeAgoCountsInUtcAndWritesTheDateInTheLocalZone)
{
    // Five hours east of UTC: the local clock would put a naive count five hours off.
    TimeZoneScope zone("XYZ-5");
    EXPECT_EQ("minutes_ago=1|", AgoSeconds(90));
    EXPECT_EQ("hours_ago=2|", AgoSeconds(2 * 3600 + 5));
    // 2026-05-06 22:00 UTC is 7 May, 03:00 local.
    EXPECT_EQ(" 7. may_short|", std::string(TEV::UsersData::TimeAgo(1778104800LL * 1000, strings.Get()).c_str()));
}

}  // namespace
