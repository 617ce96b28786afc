// A session user's turn clocks on the platform's UTC clock, and the user mapping it reads.
#include "TEVLobbySessionFixture.h"

#include "TEV/TEVLobbyOnlineAccount.h"

#include <gtest/gtest.h>

namespace {

using TEV::LobbyOnlineAccount;

// Drives one session user's two clocks through time moved by hand and checks what is left, then
// builds users from JSON mappings. Both clocks count against the fixture's virtual clock, so a
// test sets the turn and the clocks first, advances, then reads. The time-out is used up first,
// and the reserve pays only for time beyond it while the user is on turn. The mapping tests also
// rely on the users cache that the fixture adds to the game.
class LobbyOnlineAccountTest : public TEV::test::LobbySessionFixture {};

TEST_F(LobbyOnlineAccountTest, TimeOutRunsFirstThenTheReserveOfTheUserOnTurn)
{
    // At 120 on turn, 60 seconds lie beyond the time-out, so 300 - 60 = 240 remain; at 360 both
    // are spent, and at 1000 they stay at 0 instead of going negative. Off turn the time-out still
    // runs down but the reserve keeps its 300.
    const struct {
        bool onTurn;
        int64_t at;
        long long timeout, reserve;
    } cases[] = {
        {true, 0, 60, 300},  {true, 60, 0, 300},  {true, 120, 0, 240},  {true, 360, 0, 0},    {true, 1000, 0, 0},
        {false, 0, 60, 300}, {false, 60, 0, 300}, {false, 120, 0, 300}, {false, 360, 0, 300},
    };
    for (const auto& c : cases) {
        SetNow(kNowSeconds);
        Ptr<LobbyOnlineAccount> user = new LobbyOnlineAccount;
        user->onTurn = c.onTurn;
        user->SetTimeoutIn(60);
        user->SetTimeReserve(300);
        Advance(c.at);
        EXPECT_EQ(user->GetTimeoutIn(), c.timeout) << "on turn " << c.onTurn << " at T+" << c.at;
        EXPECT_EQ(user->GetTimeReserve(), c.reserve) << "on turn " << c.onTurn << " at T+" << c.at;
    }
}

TEST_F(LobbyOnlineAccountTest, FrozenClocksKeepWhatIsLeftAndAZeroTimeOutLetsTheReserveRunAtOnce)
{
    Ptr<LobbyOnlineAccount> user = new LobbyOnlineAccount;
    user->onTurn = true;
    user->SetTimeoutIn(60);
    user->SetTimeReserve(300);
    Advance(30);
    // Frozen 30 seconds into 60, the time-out keeps 30 however long the wait; a stamp of -1 marks
    // a stopped clock.
    user->FrezeTimer();
    Advance(5000);
    EXPECT_EQ(user->GetTimeoutIn(), 30);
    EXPECT_EQ(user->GetTimeReserve(), 300);
    EXPECT_EQ(user->timeoutStamp, -1);
    EXPECT_EQ(user->reserveStamp, -1);

    Ptr<LobbyOnlineAccount> hurried = new LobbyOnlineAccount;
    hurried->onTurn = true;
    hurried->SetTimeoutIn(0);
    hurried->SetTimeReserve(300);
    Advance(100);
    EXPECT_EQ(hurried->GetTimeoutIn(), 0);
    EXPECT_EQ(hurried->GetTimeReserve(), 200);
}

TEST_F(LobbyOnlineAccountTest, AUserMappingTakesTheCachedAccountAndTheSessionKeys)
{
    // This lookup puts account 4 in the cache; the later mapping has no login, yet must reach the
    // same object and update its rank.
    const Ptr<Kiln::OnlineAccount> cached = users->GetOnlineUser(Mapping(R"({"userID": 4, "login": "dan"})").Get());
    Ptr<LobbyOnlineAccount> user = new LobbyOnlineAccount(Mapping(R"({"userID": 4, "rank": 6, "on_turn": true,
        "timeout_in_seconds": 10, "time_reserve": 50, "is_ai": true, "left_game": true, "replacementFor": 2,
        "slot": null, "joined_at": 77})")
                                                              .Get());
    EXPECT_EQ(user->account, cached);
    EXPECT_EQ(cached->rank, 6);
    EXPECT_TRUE(user->onTurn);
    EXPECT_TRUE(user->isAi);
    EXPECT_TRUE(user->leftGame);
    EXPECT_EQ(user->replacementFor, 2);
    EXPECT_TRUE(user->hasSlot) << "a seat given as null still seats the user";
    EXPECT_EQ(user->joinedAt, 77);
    // On turn when the reserve was read: it waits for the time-out.
    Advance(20);
    EXPECT_EQ(user->GetTimeoutIn(), 0);
    EXPECT_EQ(user->GetTimeReserve(), 40);

    Ptr<LobbyOnlineAccount> nobody = new LobbyOnlineAccount(Mapping(R"({"login": "x", "is_ai": true})").Get());
    EXPECT_FALSE(nobody->account);
    EXPECT_FALSE(nobody->isAi) << "without an account nothing else is read";
}

TEST_F(LobbyOnlineAccountTest, ServerExtremesSaturateInsteadOfOverflowing)
{
    Ptr<LobbyOnlineAccount> user = new LobbyOnlineAccount(Mapping(R"({"userID": 1, "on_turn": true,
        "timeout_in_seconds": 9223372036854775807, "time_reserve": -9223372036854775808})")
                                                              .Get());
    Advance(10);
    EXPECT_EQ(user->GetTimeoutIn(), INT64_MAX - 10);
    EXPECT_EQ(user->GetTimeReserve(), -9223372036854775807LL - 1) << "the reserve has not started";
    // The lowest possible time-out reads back as 0, not as a negative or wrapped value.
    user->SetTimeoutIn(INT64_MIN);
    EXPECT_EQ(user->GetTimeoutIn(), 0);
}

}  // namespace
