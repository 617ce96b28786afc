// The framework's account services that the game itself does not use: the server clock,
// notification badges, session quotas, other users' sessions, rewards and offers.
#include "TEV/TEVLobbyMessages.h"
#include "TEV/TEVRewardsData.h"
#include "TEV/TEVSessionsRestrictionsData.h"
#include "TEV/TEVUserNotificationData.h"
#include "TEV/TEVUserOffers.h"
#include "TEV/TEVUserTimeController.h"
#include "TEV/TEVUsersSessionsData.h"
#include "TEV/message/TEVOffersMessages.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "PlatformFixture.h"

#include "s3eTimer.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace accountservices_test {

using Kiln::String;

// The tree belongs to the returned Ptr. Where a test writes Json(...).Get() inside a call, the
// tree lives just until that statement ends.
Ptr<Kiln::Config> Json(const char* text)
{
    return Kiln::Config::LoadFromJsonString(String::Wrap(text));
}

// JSON with the keys of each mapping sorted, so that a written tree compares as text.
std::string AsJson(Kiln::Config const* node)
{
    if (!node)
        return "null";
    if (node->IsMap()) {
        // The map orders keys as text, so "10" comes before "2". What counts is that the order
        // does not depend on how the tree was built.
        std::map<std::string, std::string> sorted;
        for (const auto& [key, value] : node->AsMap())
            sorted[key.c_str()] = AsJson(value.Get());
        // A length above 1 means something already follows the opening bracket, so a comma is due.
        std::string out = "{";
        for (const auto& [key, value] : sorted)
            out += (out.size() > 1 ? "," : "") + ("\"" + key + "\":") + value;
        return out + "}";
    }
    // Sequences keep their order, since there the order is part of the value.
    if (node->IsSeq()) {
        std::string out = "[";
        for (const Ptr<Kiln::Config>& value : node->AsSeq())
            out += (out.size() > 1 ? "," : "") + AsJson(value.Get());
        return out + "]";
    }
    // Strings keep their quotes, so a number written as text does not compare equal to a plain
    // number.
    if (node->GetType() == Kiln::Config::TYPE_STRING)
        return "\"" + std::string(node->AsString().c_str()) + "\"";
    if (node->GetType() == Kiln::Config::TYPE_BOOL)
        return node->AsBool() ? "true" : "false";
    // Numbers end up here and are written as they stand.
    return node->AsString().c_str();
}

// A network client whose connection state the test decides.
class SwitchedClient : public Kiln::NetClient {
public:
    // Starts offline. A test sets connected itself, without any socket or handshake.
    explicit SwitchedClient(Kiln::BaseGame* game) : NetClient(game) {}
    bool IsConnected() const override { return connected; }
    bool connected = false;
};

// A game that keeps what it was asked to send.
class RecordingGame : public Kiln::BaseGame {
public:
    // The switched client takes the place of the game's network client. The client member is the
    // same object under its own type, there so that tests can reach connected; netClient is what
    // holds it.
    RecordingGame()
    {
        client = new SwitchedClient(this);
        netClient = client;
    }
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}
    // Stands in for the network. The message is turned into its tree for version 350 and stored as
    // sorted text right away, so later changes to the object do not alter the record. It always
    // reports success.
    bool SendMessageObject(Kiln::NetMessageObject& object, unsigned short*, bool) override
    {
        Ptr<Kiln::Config> body = object.CreateDataTree(350);
        sent.emplace_back(object.GetTEVClassName(), AsJson(body.Get()));
        return true;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : sent)
            names.push_back(entry.first);
        return names;
    }
    SwitchedClient* client;
    std::vector<std::pair<std::string, std::string>> sent;
};

// Every event a provider hands out, by class name.
struct Heard : Kiln::DataListener {
    // Both lists grow together, so an index fits both until a test clears one of them. Holding the
    // events keeps them readable after the provider has finished its dispatch.
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*) override
    {
        names.push_back(event->GetTEVClassName());
        events.push_back(event);
    }
    std::vector<std::string> names;
    std::vector<Ptr<Kiln::DataEvent>> events;
};

class AccountServices : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, false}); }
};

// Server clock -----------------------------------------------------------------------------

TEST_F(AccountServices, TheClockCountsToTheUserMidnightAndRoundsTheElapsedTime)
{
    // The arguments are server time and zone offset in seconds. User time 1700003600 is 83600 s
    // into its day, which leaves 86400 - 83600 = 2800.
    TEV::UserTimeController clock(1700000000, 3600);
    EXPECT_EQ(clock.GetCurrentUserTimeInSecondsInternal(), 1700003600);
    EXPECT_EQ(clock.GetSecondsToUserMidnight(), 2800);
    EXPECT_FLOAT_EQ(clock.GetMidnightCountdownMs(), 2800000.f);

    TEV::UserTimeController midnight(86400 * 20000, 0);
    EXPECT_EQ(midnight.GetSecondsToUserMidnight(), 86400) << "exactly at midnight: a whole day";
    // User time is -3600 here. C++ keeps the sign in a remainder, so a plain 86400 - (-3600 %
    // 86400) would give 90000; the day must be taken as the one that began at -86400.
    TEV::UserTimeController west(0, -3600);
    EXPECT_EQ(west.GetSecondsToUserMidnight(), 3600) << "a user time before 1970 still counts forward";

    // Frames of a zone the device has, so that no zone change interferes.
    const int zone = int(Kiln::Utils::GetLocalTimeOffsetInMS() / 1000);
    // Elapsed milliseconds round to the nearest second with halves going up. 2500 giving 3 rules
    // out rounding halves to the even number, and 1499 giving 1 rules out rounding everything up.
    struct Case {
        float frameMs;
        long long seconds;
    } const cases[] = {{1499.f, 1}, {1500.f, 2}, {499.f, 0}, {2500.f, 3}};
    for (const Case& c : cases) {
        // A new clock for each case, because elapsed time adds up over updates.
        TEV::UserTimeController timed(1000, zone);
        timed.OnLogin();
        timed.Update(c.frameMs);
        EXPECT_EQ(timed.GetCurrentServerTimeInSeconds(), 1000 + c.seconds) << c.frameMs;
        // The user time adds the zone to the same rounded seconds, so the two clocks never drift
        // apart by one.
        EXPECT_EQ(timed.GetCurrentUserTimeInSecondsInternal(), 1000 + zone + c.seconds) << c.frameMs;
    }
}

TEST_F(AccountServices, TheClockTellsOfMidnightAndTheNewTimeZoneOnlyWhileActive)
{
    Ptr<RecordingGame> game = new RecordingGame;
    const int zone = int(Kiln::Utils::GetLocalTimeOffsetInMS() / 1000);
    // Two hours short of midnight in the old zone; the device's zone is two hours ahead.
    Ptr<TEV::UserTimeController> clock = new TEV::UserTimeController(86400 * 20000 - (zone - 7200) - 7200, zone - 7200);
    Heard heard;
    clock->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&heard));
    EXPECT_TRUE(heard.names.empty()) << "a new listener gets nothing";
    // The zone cancels out: user time is 86400 x 20000 - 7200 whatever zone the device is in.
    EXPECT_EQ(clock->GetSecondsToUserMidnight(), 7200);

    // Twenty seconds are more than the ten in which a zone change is noticed, so silence here
    // comes from the clock being inactive and not from too short a wait.
    for (int i = 0; i < 20; ++i)
        clock->Update(1000.f);
    EXPECT_EQ(clock->GetElapsedMs(), 0.0) << "inactive until the login";
    EXPECT_FLOAT_EQ(clock->GetMidnightCountdownMs(), 7200000.f);
    EXPECT_TRUE(game->sent.empty());

    clock->OnLogin();
    // The same updates now count. Exactly one event is expected: the zone change carries user time
    // over a midnight, yet that raises no midnight event.
    for (int i = 0; i < 10; ++i)
        clock->Update(1000.f);
    ASSERT_EQ(heard.names, std::vector<std::string>{"OnTimezoneChangedEvent"}) << "seen within 10 s";
    EXPECT_EQ(clock->GetTimezoneOffset(), zone);
    ASSERT_EQ(game->sent.size(), 1u);
    EXPECT_EQ(game->sent[0].first, "TEV_TimezoneMessage");
    EXPECT_EQ(game->sent[0].second, "{\"offset\":" + std::to_string(zone) + "}");
    // User time was two hours short of midnight and gains two hours from the zone, so the ten
    // seconds just run are all that has passed of the new day.
    EXPECT_EQ(clock->GetSecondsToUserMidnight(), 86400 - 10) << "midnight moved two hours earlier: just past";

    // Losing the connection makes the clock inactive again. It keeps the time counted so far and
    // adds nothing to it.
    clock->OnConnectionLost();
    const double elapsed = clock->GetElapsedMs();
    clock->Update(5000.f);
    EXPECT_EQ(clock->GetElapsedMs(), elapsed);
}

TEST_F(AccountServices, AMidnightIsRaisedOnceAndTheNextFullDayCounted)
{
    Ptr<RecordingGame> game = new RecordingGame;
    const int zone = int(Kiln::Utils::GetLocalTimeOffsetInMS() / 1000);
    // Taking zone and 2 from a whole number of days puts user time two seconds before midnight.
    // Using the device's own zone keeps a zone notice out of the lists below.
    Ptr<TEV::UserTimeController> clock = new TEV::UserTimeController(86400 * 20000 - zone - 2, zone);
    Heard heard;
    clock->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&heard));
    clock->OnLogin();
    clock->Update(1000.f);
    EXPECT_TRUE(heard.names.empty());
    // The second update brings the countdown to zero. Listeners get the event and the server its
    // message, and the countdown starts again with a full day.
    clock->Update(1000.f);
    EXPECT_EQ(heard.names, std::vector<std::string>{"OnMidnightEvent"});
    EXPECT_EQ(game->Names(), std::vector<std::string>{"TEV_OnMidnightMessage"});
    EXPECT_FLOAT_EQ(clock->GetMidnightCountdownMs(), 86400000.f);
    // One more second must not raise the same midnight again.
    clock->Update(1000.f);
    EXPECT_EQ(heard.names.size(), 1u);

    // A default clock has no time: its first active frame is a midnight.
    Ptr<TEV::UserTimeController> fresh = new TEV::UserTimeController;
    Heard first;
    fresh->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&first));
    fresh->OnLogin();
    fresh->Update(16.f);
    EXPECT_EQ(first.names.back(), "OnMidnightEvent");
}

TEST_F(AccountServices, TheLeastAllowedTimeFloorsOnlyTheReportedUserTime)
{
    // The third argument is the floor. User time is 1000 + 100 = 1100, below 5000, so the reported
    // value is lifted while the internal and the server time stay true.
    Ptr<TEV::UserTimeController> clock = new TEV::UserTimeController(1000, 100, 5000);
    EXPECT_EQ(clock->GetCurrentUserTimeInSeconds(), 5000);
    EXPECT_EQ(clock->GetCurrentUserTimeInSecondsInternal(), 1100);
    EXPECT_EQ(clock->GetCurrentServerTimeInSeconds(), 1000);
    Heard heard;
    clock->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&heard));
    clock->OnLeastAllowedUserTimeChanged(5000);
    EXPECT_TRUE(heard.names.empty()) << "an equal value changes nothing";
    // With the floor at 900, the real user time of 1100 is above it and shows through.
    clock->OnLeastAllowedUserTimeChanged(900);
    EXPECT_EQ(heard.names, std::vector<std::string>{"OnLeastAllowedUserTimeChangedEvent"});
    EXPECT_EQ(clock->GetCurrentUserTimeInSeconds(), 1100);
    // New server data replaces the time and the zone: 2000 + 0, again above the floor of 900.
    clock->OnNewServerTimeDataUpdate(2000, 0);
    EXPECT_EQ(clock->GetCurrentUserTimeInSeconds(), 2000);
}

// Notification badges ------------------------------------------------------------------------

TEST(AccountServicesBadges, NamesAreExactAndOutsideValuesAreNone)
{
    using N = TEV::UserNotification;
    // Badges and pushes have separate name tables. Id 3 differs by two letters between them, and
    // id 4 exists only for pushes, so looking an id up in the wrong table gives a wrong name or
    // "none".
    EXPECT_STREQ(N::GetBadgeIdString(Kiln::Id<Kiln::badge_id_>(3)).c_str(), "friendly_start");
    EXPECT_STREQ(N::GetPushIdString(Kiln::Id<Kiln::push_id_>(3)).c_str(), "friendly_started");
    EXPECT_STREQ(N::GetPushIdString(Kiln::Id<Kiln::push_id_>(4)).c_str(), "friend_request");
    EXPECT_STREQ(N::GetBadgeIdString(Kiln::Id<Kiln::badge_id_>(4)).c_str(), "none");
    EXPECT_STREQ(N::GetBadgeIdString(Kiln::Id<Kiln::badge_id_>(-1)).c_str(), "none");
    EXPECT_STREQ(N::GetPushGroupIdString(Kiln::Id<Kiln::push_group_id_>(1)).c_str(), "none");
    // The reverse lookup is exact about case, and a name it does not know gives 0, the id of no
    // badge.
    EXPECT_EQ(N::GetBadgeId(String("on_turn")).value, 1);
    EXPECT_EQ(N::GetBadgeId(String("On_turn")).value, 0);
    EXPECT_EQ(N::GetPushId(String("friendly_started")).value, 3);
    EXPECT_EQ(N::GetBadgeIdDataType(String("friendly_reserved")), 2);
    EXPECT_EQ(N::GetBadgeIdDataType(Kiln::Id<Kiln::badge_id_>(0)), 0);
    EXPECT_TRUE(N::IsPopupIdValid(N::GetPopupId(N::POPUP_FIRST)));
    EXPECT_FALSE(N::IsPopupIdValid(Kiln::Id<Kiln::popup_id_>(2)));
}

TEST(AccountServicesBadges, TotalsSkipSeenNumbersAndSetsWithTheNoSessionId)
{
    using Badge = Kiln::Id<Kiln::badge_id_>;
    // A number badge counts with its value, a session badge with the size of its set: 5 + 2 = 7.
    Ptr<TEV::UserNotificationGameData> game = new TEV::UserNotificationGameData;
    game->SetIntValue(Badge(1), 5);
    game->SetSeenFlag(Badge(1), 0);
    game->SetSessionsValue(Badge(2), {10, 11});
    EXPECT_EQ(game->GetBadgesTotal(), 7);
    // A set seen flag takes the number out of the total and leaves the session set in.
    game->SetSeenFlag(Badge(1), 1);
    EXPECT_EQ(game->GetBadgesTotal(), 2);
    game->SetSeenFlag(Badge(1), 0);
    // With -1 in it the whole set stops counting, not just that entry, or the total would be 7.
    game->SetSessionsValue(Badge(2), {-1, 10, 11});
    EXPECT_EQ(game->GetBadgesTotal(), 5);

    game->SetIntValue(Badge(3), -3);
    // Writing also tidies the record. The -3 goes out as 0, and -1 is dropped from the set in the
    // record itself, so the two sessions count again from here on.
    Ptr<Kiln::ConfigMapping> written = game->ToConfig();
    EXPECT_EQ(AsJson(written.Get()),
              R"({"badges_seen":{"1":0},"game_id":-1,"int_badges":{"1":5,"3":0},"sessions_badges":{"2":[10,11]}})");
    EXPECT_EQ(game->GetSessionsValue(Badge(2)), (std::set<Kiln::SessionId>{10, 11})) << "the record loses -1 too";

    TEV::UserNotificationData data;
    // The tag is what AddGameData matches on, so it has to be set before the call.
    game->gameTag = Kiln::Id<Kiln::game_tag_>(1);
    data.AddGameData(game);
    Ptr<TEV::UserNotificationGameData> other = new TEV::UserNotificationGameData;
    other->gameTag = Kiln::Id<Kiln::game_tag_>(2);
    other->SetIntValue(Badge(1), 4);
    data.AddGameData(other);
    // 7 from the first game and 4 from the other. The 7 depends on the ToConfig call above: with
    // -1 still in the set the first game would give 5.
    EXPECT_EQ(data.GetBadgeNotificationsTotal(), 11);
    EXPECT_EQ(data.GetBadgeNotificationsTotalExcept(Kiln::Id<Kiln::game_tag_>(2)), 7);
    Ptr<TEV::UserNotificationGameData> replacement = new TEV::UserNotificationGameData;
    replacement->gameTag = Kiln::Id<Kiln::game_tag_>(1);
    data.AddGameData(replacement);
    ASSERT_EQ(data.games.size(), 2u);
    EXPECT_EQ(data.games[0].Get(), replacement.Get()) << "replaced in its place";
    // Keeps the one game that is named and removes the others.
    data.RemoveGameDataExcept(Kiln::Id<Kiln::game_tag_>(2));
    ASSERT_EQ(data.games.size(), 1u);
    EXPECT_TRUE(data.HasGameData(Kiln::Id<Kiln::game_tag_>(2)));
}

TEST(AccountServicesBadges, ReadingAppendsGamesAndKeepsThePlayersPushGroups)
{
    const char* body = R"({"user_id": 7, "game_id": 1,
        "games": [{"game_id": 1, "int_badges": {"1": 3}, "sessions_badges": {"2": [5, 4]}, "badges_seen": {"1": 1}}],
        "popup_data": {"popup_id": 1, "custom_data": {"k": "v"}},
        "group_settings_data": {"push_groups": {"5": 0, "6": {"x": 1}}}})";
    Ptr<TEV::UserNotificationData> data = new TEV::UserNotificationData;
    // Set before reading. The text gives 0 for the same group, so a value of 1 afterwards shows
    // that reading did not overwrite it.
    data->groupSettings->settings[Kiln::Id<Kiln::push_group_id_>(5)] = 1;
    data->FromConfig(Json(body).Get());
    // Reading twice is deliberate. The games double, while user id, popup and groups end up as
    // after one reading.
    data->FromConfig(Json(body).Get());
    EXPECT_EQ(data->userId, 7);
    ASSERT_EQ(data->games.size(), 2u) << "games are appended";
    EXPECT_EQ(data->games[1]->GetIntValue(Kiln::Id<Kiln::badge_id_>(1)), 3);
    EXPECT_EQ(data->games[1]->GetSessionsValue(Kiln::Id<Kiln::badge_id_>(2)), (std::set<Kiln::SessionId>{4, 5}));
    EXPECT_EQ(data->popup->popupId, 1);
    ASSERT_TRUE(data->popup->customData);
    EXPECT_EQ(data->groupSettings->settings.at(Kiln::Id<Kiln::push_group_id_>(5)), 1) << "present groups stay";
    EXPECT_EQ(data->groupSettings->settings.at(Kiln::Id<Kiln::push_group_id_>(6)), 1) << "no plain value: 1";

    // A round trip. The two records are compared through their written form, where sorted keys
    // make equal contents equal text.
    Ptr<TEV::UserNotificationData> back = new TEV::UserNotificationData;
    back->FromConfig(data->ToConfig().Get());
    EXPECT_EQ(AsJson(back->ToConfig().Get()), AsJson(data->ToConfig().Get()));
    EXPECT_EQ(AsJson(TEV::UserNotificationGroupSettingsData().ToConfig().Get()), "{}");

    // Odd shapes change nothing and do not crash.
    const char* odd[] = {"[]", "5", R"({"games": 3, "popup_data": [], "group_settings_data": "x"})",
                         R"({"games": [1, [], {"int_badges": [], "sessions_badges": {"1": 5}}]})",
                         R"({"user_id": {}, "games": [{"sessions_badges": {"x": [{}, "7"]}}]})"};
    // Each text gets a new record, since games would otherwise pile up. ToConfig is run as well,
    // because whatever was accepted from an odd shape must also be writable.
    for (const char* text : odd) {
        Ptr<TEV::UserNotificationData> record = new TEV::UserNotificationData;
        record->FromConfig(Json(text).Get());
        record->ToConfig();
        EXPECT_GE(record->GetBadgeNotificationsTotal(), 0) << text;
    }
}

// Session quotas ---------------------------------------------------------------------------

TEST(AccountServicesQuotas, RefillsStopAtTheCeilingAndUseStartsTheTimerFromFull)
{
    TEV::SessionRestriction quota;
    quota.unlocked_count = 2;
    quota.max_unlocked = 3;
    quota.amount_to_unlock = 2;
    // 2 + 2 would be 4, but the ceiling is 3. The refill still counts as done, so it returns true
    // and stamps the time.
    EXPECT_TRUE(quota.Unlock(1000));
    EXPECT_EQ(quota.unlocked_count, 3);
    EXPECT_EQ(quota.last_unlock, 1000);
    // At the ceiling there is nothing to add. The time stays, too, because a refill that did not
    // happen must not restart the wait.
    EXPECT_FALSE(quota.Unlock(2000));
    EXPECT_EQ(quota.last_unlock, 1000);

    // At the ceiling no wait was running, so the first use starts one. The next use finds the
    // count below the ceiling and leaves the stamp alone; otherwise steady use would put the
    // refill off for ever.
    quota.UseAndSetTimestamp(5000);
    EXPECT_EQ(quota.unlocked_count, 2);
    EXPECT_EQ(quota.last_unlock, 5000) << "from full the wait starts now";
    quota.UseAndSetTimestamp(6000);
    EXPECT_EQ(quota.last_unlock, 5000) << "a running timer keeps going";
    // Using an empty quota leaves it at 0 instead of going negative, and Use reports false.
    quota.unlocked_count = 0;
    quota.UseAndSetTimestamp(7000);
    EXPECT_EQ(quota.unlocked_count, 0);
    EXPECT_FALSE(quota.Use());
}

TEST(AccountServicesQuotas, SecondsToUnlockTruncateAndStayExactFarAhead)
{
    TEV::SessionRestriction quota;
    // The interval is in seconds and last_unlock in milliseconds, so 100 becomes 100000 in due.
    quota.time_interval = 100;
    quota.last_unlock = 1767225600000;
    const long long due = quota.last_unlock + 100000;
    // Truncation is toward zero on both sides of the due time: 90.5 s left gives 90, half a second
    // late gives 0, and 1.5 s late gives -1 where rounding down would give -2.
    struct Case {
        long long now;
        long long seconds;
    } const cases[] = {{due - 90500, 90}, {due + 500, 0}, {due + 1500, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(quota.GetSecondsToUnlock(c.now), c.seconds) << c.now - due;
    // Thirty days are 2592000000 ms, more than the 2147483647 a signed 32-bit integer holds, so
    // the sum has to be made in 64 bits.
    quota.time_interval = 30 * 86400;
    EXPECT_EQ(quota.GetSecondsToUnlock(quota.last_unlock), 30LL * 86400) << "beyond 24.8 days";
    EXPECT_EQ(quota.GetSecondsToUnlock(quota.last_unlock + 60LL * 86400 * 1000), -30LL * 86400);

    // 2^41 + 3 needs more than 32 bits, and its last digits would be lost in a float. It is
    // written as a string and must come back exact.
    quota.last_unlock = (int64_t(1) << 41) + 3;
    TEV::SessionRestriction back;
    back.Init(quota.CreateDataConfig(350).Get());
    EXPECT_EQ(back.last_unlock, quota.last_unlock);
    EXPECT_TRUE(quota.CreateDataConfig(350)->GetValue("last_unlock")->GetType() == Kiln::Config::TYPE_STRING);
}

TEST_F(AccountServices, TheQuotaProviderRefillsOnceAChecksAndTellsLateListenersAgain)
{
    FakeClock::install();
    // The provider is never given the game, yet its request lands in game->sent, so a game has to
    // exist before the account changes.
    Ptr<RecordingGame> game = new RecordingGame;
    Ptr<TEV::SessionsRestrictionsData> quotas = new TEV::SessionsRestrictionsData;
    EXPECT_TRUE(quotas->Is(TEV::SessionsRestrictionsData::CLASS_NAME));
    // A new account makes the provider ask for its quotas at once, with the id of that account.
    quotas->ChangeOnlineAccount(new Kiln::OnlineAccount(31));
    EXPECT_EQ(
        game->sent,
        (std::vector<std::pair<std::string, std::string>>{{"TEV_AskSessionsRestrictionsMsg", R"({"user_id":31})"}}));
    Heard early;
    quotas->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&early));
    EXPECT_TRUE(early.names.empty()) << "no list yet";

    // The last refill of type 1 is put ten hours back with an interval of one hour, so ten steps
    // would be due. Type 2 has a count only.
    const long long now = s3eTimerGetUTC();
    const std::string body = R"({"user_id": 31, "restrictions": [{"session_type": 1, "unlocked_count": 0,
        "max_unlocked": 3, "amount_to_unlock": 1, "time_interval": 3600, "last_unlock": ")" +
                             std::to_string(now - 10LL * 3600 * 1000) +
                             R"("}, {"session_type": 2, "unlocked_count": 1}]})";
    TEV::SessionsRestrictionsListMsg list;
    list.Init(Json(body.c_str()).Get());
    // The list is taken in although the result is false, so the result does not tell whether the
    // message was used.
    EXPECT_FALSE(quotas->ProcessNetMessage(list));
    EXPECT_EQ(early.names, std::vector<std::string>{"SessionsRestrictionsListEvent"});

    Heard late;
    // With a list present, registering a listener repeats the event to everyone. A listener must
    // therefore put up with hearing the same list more than once.
    quotas->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&late));
    EXPECT_EQ(early.names.size(), 2u) << "every listener hears the list again";
    EXPECT_EQ(late.names.size(), 1u);

    quotas->Update(500.f);
    EXPECT_EQ(quotas->GetUnlockedSessionsCnt(1), 0) << "a check once a second";
    // Updates are in milliseconds and add up: 500 + 600 passes one second, and only then are the
    // quotas looked at.
    quotas->Update(600.f);
    EXPECT_EQ(quotas->GetUnlockedSessionsCnt(1), 1) << "ten hours late: one step";
    ASSERT_EQ(early.names.back(), "SessionsUnlockedEvent");
    EXPECT_EQ(static_cast<TEV::SessionsUnlockedEvent&>(*early.events.back()).restriction.unlocked_count, 1);
    // The stamp is the time of the check and not the old stamp plus one hour. With the latter the
    // quota would still be nine hours behind, and the next check would give another step.
    const long long refilledAt = quotas->GetRestrictions().at(1).last_unlock;
    EXPECT_GE(refilledAt, now);
    quotas->Update(1100.f);
    EXPECT_EQ(quotas->GetUnlockedSessionsCnt(1), 1) << "the next interval counts from the check";

    EXPECT_TRUE(quotas->IsSessionAvailable(2));
    // Type 2 had a single session, so one use makes it unavailable.
    quotas->SessionUsed(2);
    EXPECT_FALSE(quotas->IsSessionAvailable(2));
    const size_t heardBefore = early.names.size();
    // Type 9 is not in the list. Its use changes no count and leaves it unavailable, but listeners
    // are told as after any other use.
    quotas->SessionUsed(9);
    EXPECT_EQ(early.names.size(), heardBefore + 1) << "an unknown type still tells the listeners";
    EXPECT_EQ(quotas->GetUnlockedSessionsCnt(9), 0);
    EXPECT_FALSE(quotas->IsSessionAvailable(9));

    // The quotas belong to an account, so the change empties them at once, before any answer for
    // the new one.
    quotas->ChangeOnlineAccount(new Kiln::OnlineAccount(32));
    EXPECT_TRUE(quotas->GetRestrictions().empty());
    EXPECT_FALSE(quotas->HasList());
}

// Users' sessions ----------------------------------------------------------------------------

Ptr<TEV::LobbyGetListResponse> UserList(int userId, int64_t timestamp, std::vector<int> running,
                                        std::vector<int> finished)
{
    // Both sequences are made up front, so a user without sessions gets empty lists and not null
    // ones. The sessions carry an id and nothing else, which leaves the sorting only the id and
    // the kind to go by.
    Ptr<TEV::LobbyGetListResponse> response = new TEV::LobbyGetListResponse;
    response->userId = userId;
    response->timestamp = timestamp;
    response->runningSessions = new Kiln::ConfigSequence;
    response->finishedSessions = new Kiln::ConfigSequence;
    for (int id : running)
        response->AddRunningSession(Json(("{\"sessionID\": " + std::to_string(id) + "}").c_str())->AsMapping());
    for (int id : finished)
        response->AddFinishedSession(Json(("{\"sessionID\": " + std::to_string(id) + "}").c_str())->AsMapping());
    return response;
}

TEST_F(AccountServices, UsersSessionsAskOncePerUserAndAnswerErrorsAtOnceWhenOffline)
{
    FakeClock::install();
    Ptr<RecordingGame> game = new RecordingGame;
    Ptr<TEV::UsersSessionsData> sessions = new TEV::UsersSessionsData;
    Heard heard;
    sessions->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&heard));

    // Without an account there is no request to wait for, so the error event comes from inside the
    // call.
    sessions->AskUsersSessions(42);
    ASSERT_EQ(heard.names, std::vector<std::string>{"UserSessionsEvent"}) << "no account: an error at once";
    auto* error = static_cast<TEV::UserSessionsEvent*>(heard.events[0].Get());
    EXPECT_TRUE(error->error);
    // An error still points at a list, the shared empty one, so a listener can read sessions
    // without a null check.
    EXPECT_EQ(error->sessions, &TEV::UsersSessionsData::EmptySessionList);
    sessions->ChangeOnlineAccount(new Kiln::OnlineAccount(5));
    sessions->AskUsersSessions(42);
    EXPECT_EQ(heard.names.size(), 2u) << "not connected: an error at once";
    EXPECT_TRUE(game->sent.empty());

    game->client->connected = true;
    // The second request for 42 is swallowed while the first is outstanding; 7 is another user and
    // gets its own. No event comes until an answer does.
    sessions->AskUsersSessions(42);
    sessions->AskUsersSessions(42);
    sessions->AskUsersSessions(7);
    EXPECT_EQ(heard.names.size(), 2u);
    ASSERT_EQ(game->sent.size(), 2u) << "one request per user";
    const int64_t nowSeconds = s3eTimerGetUTC() / 1000;
    // sent[0] is the request for 42. It is parsed again so that fields are compared by value.
    Ptr<Kiln::Config> request = Json(game->sent[0].second.c_str());
    EXPECT_EQ(request->AsMapping()->GetValueAsInt("_forUserID", 0), 42);
    EXPECT_EQ(request->AsMapping()->GetValueAsInt("finished_day_limit", 0), 14);
    EXPECT_EQ(request->AsMapping()->GetValueAsInt("finished_limit", 0), -1);
    EXPECT_EQ(request->AsMapping()->GetValueAsLLInt("timestamp", 0), nowSeconds) << "seconds";

    // The lobby's own list is not about a user.
    for (int own : {-1, 0})
        EXPECT_FALSE(sessions->ProcessNetMessage(*UserList(own, nowSeconds, {1}, {})));
    // Lists under -1 and 0 were let through without being stored or told to the listeners.
    EXPECT_TRUE(sessions->GetUsersSessions().empty());

    // Sessions the comparator ranks equal keep running before finished.
    EXPECT_FALSE(sessions->ProcessNetMessage(*UserList(42, nowSeconds, {4, 3}, {3, 5, 4})));
    ASSERT_EQ(heard.names.size(), 3u);
    auto* answer = static_cast<TEV::UserSessionsEvent*>(heard.events[2].Get());
    EXPECT_FALSE(answer->error);
    EXPECT_EQ(answer->userId, 42);
    ASSERT_EQ(answer->sessions->size(), 5u);
    // Pairs of session id and kind, 1 for running and 2 for finished. The input was 4, 3 and 3, 5,
    // 4: the result is sorted by id, and 3 and 4 stay in twice because each occurs in both lists.
    std::vector<std::pair<int, int>> order;
    for (const Ptr<TEV::MultiplayerSession>& s : *answer->sessions)
        order.emplace_back(s->GetSessionId(), int(s->type));
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{3, 1}, {3, 2}, {4, 1}, {4, 2}, {5, 2}}));

    // Fresh for 59 s: answered from the store, nothing sent.
    FakeClock::advanceMs(59000);
    // An answer from the store also comes as an event, so the caller need not know which way it
    // was served.
    sessions->AskUsersSessions(42);
    EXPECT_EQ(game->sent.size(), 2u);
    EXPECT_EQ(heard.names.size(), 4u);
    // 61 s after the answer the stored list is too old, and a request goes out although the list
    // is still there.
    FakeClock::advanceMs(2000);
    sessions->AskUsersSessions(42);
    EXPECT_EQ(game->sent.size(), 3u) << "older than 59 s: asked anew";

    // Three users are now waiting: 7, which was never answered, 42, asked anew just above, and 3.
    sessions->AskUsersSessions(3);
    // Leaves only what the lost connection raises. names is not cleared, so from here on it no
    // longer matches events by index.
    heard.events.clear();
    // Each waiting user gets an error, so no listener waits for an answer that cannot come. The
    // waiting list is emptied with it, and a later question can be sent again.
    sessions->OnConnectionLost();
    std::vector<int> failed;
    for (const Ptr<Kiln::DataEvent>& event : heard.events) {
        auto* e = static_cast<TEV::UserSessionsEvent*>(event.Get());
        EXPECT_TRUE(e->error);
        failed.push_back(e->userId);
    }
    EXPECT_EQ(failed, (std::vector<int>{3, 7, 42})) << "ascending ids";
    EXPECT_TRUE(sessions->GetOutstanding().empty());
    EXPECT_EQ(sessions->GetUsersSessions().at(42).sessions.size(), 5u) << "stored lists stay";
}

// Rewards ----------------------------------------------------------------------------------

struct RewardStates : Kiln::DataListener {
    // Notes how many rewards there are while the event is being handled, which shows whether the
    // data was changed before or after telling. The casts hold only for a listener registered with
    // RewardsData alone.
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider* provider) override
    {
        states.push_back(static_cast<TEV::RewardsEvent&>(*event).state);
        sizes.push_back(static_cast<TEV::RewardsData*>(provider)->GetRewards().size());
    }
    std::vector<int> states;
    std::vector<size_t> sizes;
};

TEST_F(AccountServices, RewardsAddLocallyKeepTheLaterDuplicateAndClearBeforeAsking)
{
    FakeClock::install();
    Ptr<RecordingGame> game = new RecordingGame;
    Ptr<TEV::RewardsData> rewards = new TEV::RewardsData;
    RewardStates heard;
    // Unlike the clock, this provider tells a new listener its state straight away: 1 before
    // anything has been added.
    rewards->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&heard));
    EXPECT_EQ(heard.states, std::vector<int>{1});

    EXPECT_EQ(rewards->GetAmount(String("gold")), 0);
    // Taken before the first add to compare with last_change: the second add, five seconds later,
    // raises the amount but leaves that time as it was.
    const int64_t firstAdd = s3eTimerGetUTC();
    rewards->AddRewardLocal(String("gold"), 5);
    FakeClock::advanceMs(5000);
    rewards->AddRewardLocal(String("gold"), 5);
    EXPECT_EQ(rewards->GetAmount(String("gold")), 10);
    EXPECT_EQ(rewards->GetRewards().at(String("gold")).last_change, firstAdd);
    // Amounts are not held at zero: 5 + 5 - 12 gives -2.
    rewards->AddRewardLocal(String("gold"), -12);
    EXPECT_EQ(rewards->GetAmount(String("gold")), -2);
    EXPECT_EQ(heard.states, (std::vector<int>{1, 2, 2, 2}));

    TEV::RewardGetListResponse list;
    // Two entries share one id. The later one counts, so the amount is 7 and not the sum of 10.
    list.Init(
        Json(R"({"reward_list": [{"id": "gems", "amount": 3}, {"id": "gems", "amount": 7, "last_change": 9}]})").Get());
    EXPECT_FALSE(rewards->ProcessNetMessage(list));
    EXPECT_EQ(rewards->GetAmount(String("gems")), 7);
    EXPECT_EQ(rewards->GetAmount(String("gold")), 0) << "the answer replaces local values";

    // The old account's rewards go first, and the event is raised when the list is already empty,
    // so nobody is shown another user's amounts while the answer is on its way.
    rewards->ChangeOnlineAccount(new Kiln::OnlineAccount(31));
    EXPECT_EQ(heard.sizes.back(), 0u) << "cleared and told before the request";
    EXPECT_EQ(
        game->sent,
        (std::vector<std::pair<std::string, std::string>>{{"TEV_RewardGetListMsg", R"({"game_id":1,"user_id":31})"}}));
    rewards->ClearData();
    EXPECT_EQ(heard.states.back(), 2);
}

// Offers -----------------------------------------------------------------------------------

TEST(AccountServicesOffers, ListsShareTheirOffersAndSubtreesAndRemoveByIdentity)
{
    TEV::UserOffers offers;
    // Two offers share the id 1 and differ by game. The last two elements are not mappings but
    // still take a place as offers with default values, hence the size of 4.
    offers.Import(Json(R"([{"offerId": 1, "gameId": 2, "active": true, "rank": 3, "configData": {"price": 5}},
                           {"offerId": 1, "gameId": 4}, "odd", 7])")
                      .Get());
    ASSERT_EQ(offers.GetSize(), 4);
    // An offer is found by offer id and game id together. A missing rank reads as 0, and an
    // unknown pair gives null.
    EXPECT_EQ(offers.GetUserOffer(1, 2)->rank, 3);
    EXPECT_EQ(offers.GetUserOffer(1, 4)->rank, 0);
    EXPECT_EQ(offers.GetUserOffer(1, 5), nullptr);

    // Export and Import make new offer objects, but configData is the same tree in both, so a
    // change inside it would show in both lists.
    TEV::UserOffers back;
    back.Import(offers.Export().Get());
    EXPECT_EQ(back.offers[0]->configData.Get(), offers.offers[0]->configData.Get()) << "shared, not copied";
    EXPECT_TRUE(back.offers[0]->active);

    Ptr<TEV::UserOffer> lookalike = new TEV::UserOffer;
    // All fields match the second offer. Removal goes by address, so this one finds nothing to
    // remove.
    lookalike->Import(offers.offers[1]->Export().Get());
    offers.RemoveUserOffer(lookalike.Get());
    EXPECT_EQ(offers.GetSize(), 4) << "equal fields are not the same offer";
    offers.RemoveUserOffer(offers.offers[1].Get());
    EXPECT_EQ(offers.GetSize(), 3);
    EXPECT_EQ(offers.GetUserOffer(1, 4), nullptr);
    EXPECT_EQ(offers.offers[1]->offerId, 0) << "the element read from \"odd\" is now second";

    // Importing into an existing offer starts over and does not merge: fields the new mapping
    // lacks lose their old values.
    offers.offers[0]->Import(Json(R"({"offerId": 1})")->AsMapping());
    EXPECT_FALSE(offers.offers[0]->configData) << "no \"configData\": the old subtree goes";

    // Copying the list copies pointers. Both lists hold the same offers, unlike the Export and
    // Import route above.
    TEV::UserOffers copy(back);
    EXPECT_EQ(copy.offers[0].Get(), back.offers[0].Get());
    // The source is read after the move on purpose: it must be left empty, while the new list has
    // all four.
    TEV::UserOffers moved(std::move(copy));
    EXPECT_EQ(copy.GetSize(), 0);
    EXPECT_EQ(moved.GetSize(), 4);

    std::vector<Ptr<TEV::UserOffersMsg>> messages;
    // Messages with 2, 0 and 1 offers and a null at the end. The empty one and the null give no
    // list, so the second result is the one with a single offer.
    for (int n : {2, 0, 1}) {
        Ptr<TEV::UserOffersMsg> message = new TEV::UserOffersMsg;
        for (int i = 0; i < n; ++i)
            message->offers.AddUserOffer(new TEV::UserOffer);
        messages.push_back(message);
    }
    messages.push_back(nullptr);
    std::vector<TEV::UserOffers> lists = Kiln::GetUserOffers(messages);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[1].GetSize(), 1);
}

TEST(AccountServicesOffers, KeysAreFoundByNameAndApplicationTheLastMatchWinning)
{
    EXPECT_EQ(TEV::OfferKey::GetKeyForName(String("starter"), Kiln::TEVApp_1), nullptr);
    {
        // A key enters the registry when it is constructed and leaves it when destroyed. The inner
        // block ends those lives before the last check.
        TEV::OfferKey one(String("starter"), Kiln::Id<Kiln::offer_tag_>(1), Kiln::TEVApp_1,
                          TEV::OfferKey::OfferType(0));
        TEV::OfferKey two(String("starter"), Kiln::Id<Kiln::offer_tag_>(2), Kiln::TEVApp_2,
                          TEV::OfferKey::OfferType(0));
        // The name is the same for both keys, so the application decides. The result points at the
        // key object itself and is good only as long as that key exists.
        EXPECT_EQ(TEV::OfferKey::GetKeyForName(String("starter"), Kiln::TEVApp_2), &two);
        EXPECT_EQ(TEV::OfferKey::GetKeyForName(String("starter"), Kiln::TEVApp_1), &one);
        EXPECT_EQ(TEV::OfferKey::GetAllOfferKeys().size(), 2u);
        // Equal to one in spite of another name and another type: the tag and the application are
        // what match. It is made after the size check, which counts two keys.
        TEV::OfferKey same(String("other"), Kiln::Id<Kiln::offer_tag_>(1), Kiln::TEVApp_1, TEV::OfferKey::OfferType(5));
        EXPECT_TRUE(same == one);
        EXPECT_TRUE(one != two);
    }
    EXPECT_TRUE(TEV::OfferKey::GetAllOfferKeys().empty()) << "keys leave the registry with their lives";
}

}  // namespace accountservices_test
