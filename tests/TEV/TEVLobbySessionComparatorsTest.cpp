// The orders of the lobby's running and open session lists for the signed-in player.
#include "TEVLobbySessionFixture.h"

#include "TEV/TEVChatGroup.h"
#include "TEV/TEVLobbySessionComparators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using TEV::LobbyOpenedSessionsComparator;
using TEV::LobbyRunningSessionsComparator;
using TEV::MultiplayerSession;

namespace {

// Builds lobby sessions from small JSON texts and checks the rank each comparator gives them, then
// the order a whole list takes. A lower rank sorts first; equal ranks in the running list fall
// back on clocks or time stamps. The ranks are seen from the signed-in player, so most tests call
// SignIn before they compare, and the last one leaves it out to reach the order by session id. The
// user lists below differ only in who is on turn.
constexpr int kPlayer = 1;
const char* const kNobodyOnTurn = R"([{"userID": 1}, {"userID": 2}])";
const char* const kPlayerOnTurn = R"([{"userID": 1, "on_turn": true}, {"userID": 2}])";
const char* const kOtherOnTurn = R"([{"userID": 1}, {"userID": 2, "on_turn": true}])";

class LobbySessionComparatorsTest : public TEV::test::LobbySessionFixture {
protected:
    // A running session of the given users (the player is 1) and further keys; the player's
    // clocks set as a turn start sets them.
    Ptr<MultiplayerSession> Running(const char* users, const char* extra = "", long long timeout = 0,
                                    long long reserve = 0)
    {
        // The extra text is pasted straight after the users array, so it must be empty or begin
        // with a comma to keep the JSON valid.
        const std::string json = std::string(R"({"users": )") + users + extra + "}";
        Ptr<MultiplayerSession> session = Session(json.c_str(), MultiplayerSession::Running);
        // Null when the player is not among the users; the clocks are then left out and the
        // session is still returned.
        if (Ptr<TEV::LobbyOnlineAccount> player = session->GetOnlineUserByID(kPlayer)) {
            // The turn is taken from the set the session built while reading its users, and is set
            // before the clocks because the reserve's countdown depends on it.
            player->onTurn = session->usersOnTurn.count(kPlayer) != 0;
            player->SetTimeoutIn(timeout);
            player->SetTimeReserve(reserve);
        }
        return session;
    }
    static std::vector<int> Ids(const std::vector<Ptr<MultiplayerSession>>& list)
    {
        std::vector<int> ids;
        for (const Ptr<MultiplayerSession>& s : list)
            ids.push_back(s->sessionId);
        return ids;
    }
};

TEST_F(LobbySessionComparatorsTest, RunningRanks)
{
    SignIn(kPlayer);
    const LobbyRunningSessionsComparator order;
    // With the player on turn, the clocks pick the rank: time-out spent but reserve left gives 0,
    // time-out still running gives 1, both spent gives 2. State 6 outweighs a turn with 30 seconds
    // left and gives 8, and a session of the Finished type gives 9 even with the player on turn.
    const struct {
        Ptr<MultiplayerSession> session;
        int rank;
    } cases[] = {
        {Running(kNobodyOnTurn, R"(, "usersOnTurn": [1])", 0, 500), 6},  // not a key: nobody is on turn
        {Running(kPlayerOnTurn, "", 0, 500), 0},
        {Running(kPlayerOnTurn, "", 30, 500), 1},
        {Running(kPlayerOnTurn, "", 0, 0), 2},
        {Running(R"([{"userID": 1}, {"userID": 2, "on_turn": true, "is_ai": true}])"), 3},
        {Running(kNobodyOnTurn, R"(, "state": 2)"), 4},
        {Running(kOtherOnTurn), 7},
        {Running(R"([{"userID": 2, "on_turn": true}])"), 6},
        {Running(kPlayerOnTurn, R"(, "state": 6)", 30), 8},
        {Session(R"({"users": [{"userID": 1, "on_turn": true}]})", MultiplayerSession::Finished), 9},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(order.GetPriorityState(kPlayer, cases[i].session), cases[i].rank) << "case " << i;

    // Unread chat comes after a finished game still in the running list, before people.
    const Ptr<MultiplayerSession> chat = Running(kOtherOnTurn);
    // The same users without a chat group rank 7 in the table above, so the chat alone lifts this
    // session to 5.
    chat->SetChatGroup(new TEV::ChatGroup(1, 2));
    EXPECT_EQ(order.GetPriorityState(kPlayer, chat), 5);
}

TEST_F(LobbySessionComparatorsTest, RunningOrderWithinAndAcrossRanks)
{
    SignIn(kPlayer);
    LobbyRunningSessionsComparator order;
    const Ptr<MultiplayerSession> timeout30 = Running(kPlayerOnTurn, R"(, "sessionID": 10)", 30, 900);
    const Ptr<MultiplayerSession> reserve500 = Running(kPlayerOnTurn, R"(, "sessionID": 11)", 0, 500);
    const Ptr<MultiplayerSession> timeout10 = Running(kPlayerOnTurn, R"(, "sessionID": 12)", 10, 900);
    const Ptr<MultiplayerSession> people100 = Running(kOtherOnTurn, R"(, "sessionID": 20, "updated_at": 100)");
    const Ptr<MultiplayerSession> people200 = Running(kOtherOnTurn, R"(, "sessionID": 21, "updated_at": 200)");
    const Ptr<MultiplayerSession> locked = Running(kNobodyOnTurn, R"(, "sessionID": 30, "state": 6)");
    const Ptr<MultiplayerSession> finishedEarly =
        Session(R"({"sessionID": 40, "finished_at": 5})", MultiplayerSession::Finished);
    const Ptr<MultiplayerSession> finishedLate =
        Session(R"({"sessionID": 41, "finished_at": 9})", MultiplayerSession::Finished);
    const Ptr<MultiplayerSession> notIn =
        Session(R"({"sessionID": 50, "updated_at": 150})", MultiplayerSession::Running);

    // Mixed on purpose, so that the sort has to move sessions both across and within ranks.
    // Session 11 leads with rank 0; 12 comes before 10 because 10 seconds are fewer than 30.
    // Session 50, without the player, has rank 6 and so precedes both rank 7 sessions, although
    // its update at 150 lies between theirs. Among those, 200 comes before 100, and of the
    // finished ones 9 comes before 5.
    std::vector<Ptr<MultiplayerSession>> list{finishedEarly, locked,    people100,  timeout30, finishedLate,
                                              notIn,         people200, reserve500, timeout10};
    std::stable_sort(list.begin(), list.end(), order);
    EXPECT_EQ((std::vector<int>{11, 12, 10, 50, 21, 20, 30, 41, 40}), Ids(list));
}

TEST_F(LobbySessionComparatorsTest, OpenRanksAndTheLiveBonus)
{
    SignIn(kPlayer);
    LobbyOpenedSessionsComparator plain;
    // The argument is added to the rank of live sessions only; among the sessions here that is
    // just the joinable one.
    LobbyOpenedSessionsComparator live(-10);
    const Ptr<MultiplayerSession> owned = Session(R"({"sessionID": 1, "ownerID": 1, "maxPlayers": 4})");
    const Ptr<MultiplayerSession> reserved = Session(R"({"sessionID": 2, "ownerID": 9, "reservations": {"1": "me"}})");
    const Ptr<MultiplayerSession> joined = Session(R"({"sessionID": 3, "ownerID": 9, "users": [{"userID": 1}]})");
    const Ptr<MultiplayerSession> joinable =
        Session(R"({"sessionID": 4, "ownerID": 9, "maxPlayers": 4, "is_live": true})");
    // Two users fill the two places and the player is neither of them, which separates this rank
    // 24 from the joinable 23.
    const Ptr<MultiplayerSession> full = Session(R"({"sessionID": 5, "ownerID": 9, "maxPlayers": 2,
        "users": [{"userID": 9}, {"userID": 8}]})");
    const int ranks[] = {plain.GetPriorityState(kPlayer, owned), plain.GetPriorityState(kPlayer, reserved),
                         plain.GetPriorityState(kPlayer, joined), plain.GetPriorityState(kPlayer, joinable),
                         plain.GetPriorityState(kPlayer, full)};
    EXPECT_EQ((std::vector<int>{20, 21, 22, 23, 24}), std::vector<int>(std::begin(ranks), std::end(ranks)));

    EXPECT_TRUE(plain.Compare(owned, joinable));
    EXPECT_TRUE(live.Compare(joinable, owned)) << "23 - 10 = 13 comes before 20";
    EXPECT_FALSE(live.Compare(owned, joinable));
}

TEST_F(LobbySessionComparatorsTest, WithoutAnAccountBothOrderBySessionId)
{
    // Nobody is signed in, so owner 1 earns session 4 no rank of its own; it comes first only
    // because 4 is the lowest id.
    std::vector<Ptr<MultiplayerSession>> list{
        Session(R"({"sessionID": 30})"), Session(R"({"sessionID": 4, "ownerID": 1})"), Session(R"({"sessionID": 17})")};
    // Copied before the first sort, so that the second comparator also starts from the unsorted
    // list.
    std::vector<Ptr<MultiplayerSession>> running = list;
    LobbyOpenedSessionsComparator open(-10);
    std::stable_sort(
        list.begin(), list.end(),
        [&open](const Ptr<MultiplayerSession>& a, const Ptr<MultiplayerSession>& b) { return open.Compare(a, b); });
    EXPECT_EQ((std::vector<int>{4, 17, 30}), Ids(list));
    std::stable_sort(running.begin(), running.end(), LobbyRunningSessionsComparator());
    EXPECT_EQ((std::vector<int>{4, 17, 30}), Ids(running));
}

}  // namespace
