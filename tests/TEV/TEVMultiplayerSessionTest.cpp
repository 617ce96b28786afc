// The lobby's session model: server descriptions into users, seats and reservations, the
// seat changes of lobby updates, who may join, and whom a replacement plays for.
#include "TEVLobbySessionFixture.h"

#include "TraceCapture.h"

#include "TEV/TEVChatGroup.h"
#include "TEV/TEVLobbyMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Kiln::String;
using TEV::LobbySlot;
using TEV::MultiplayerSession;

namespace {

// Most tests build a session from a JSON description, act on it and compare the whole seat list as
// strings. One comparison thus checks order, ids, statuses, occupants and reserved logins, and a
// lost or surplus entry fails it as well.
class MultiplayerSessionTest : public TEV::test::LobbySessionFixture {
protected:
    // Each seat as "id:status:occupant or -:reserved login".
    static std::vector<std::string> SeatsOf(const MultiplayerSession& session)
    {
        // An id of -1 appears both for seats the server gave no id and for entries of users or
        // reservations waiting without a seat. In lists built from a description, status 0 falls
        // to seats within the "required_players" count, 1 to reserved seats and waiting entries,
        // and 2 to the remaining seats.
        std::vector<std::string> out;
        for (const LobbySlot& seat : session.slots)
            out.push_back(std::to_string(seat.id) + ":" + std::to_string(seat.status) + ":" +
                          (seat.user ? std::to_string(seat.user->GetUserID()) : std::string("-")) + ":" +
                          seat.reservedLogin.c_str());
        return out;
    }
    static bool AnyTraceHas(const std::string& text)
    {
        // Matching part of a line keeps the tests independent of whatever else the traced line
        // contains.
        for (const std::string& line : TraceCapture::lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
};

using Seats = std::vector<std::string>;

TEST_F(MultiplayerSessionTest, UsersWithoutSeatDescriptionsSitInJoinOrderEqualTimesInServerOrder)
{
    // By "joined_at" the order is 2 and 4 (both 10, kept as the server listed them), then 3 (20),
    // then 1 (30). The entry without an id and the second user 2 are dropped, which leaves four
    // users. Without "required_players" four seats read 0, 0, 2, 2, and the reservation for "c"
    // turns the third into 1.
    const Ptr<MultiplayerSession> session = Session(R"({"sessionID": 9, "ownerID": 1, "maxPlayers": 4,
        "users": [{"userID": 1, "login": "a", "joined_at": 30}, {"userID": 2, "login": "b", "joined_at": 10},
                  {"userID": 3, "login": "c", "joined_at": 20}, {"userID": 4, "login": "d", "joined_at": 10},
                  {"login": "no id"}, {"userID": 2, "login": "b again"}],
        "reservations": {"3": "c"}})");
    EXPECT_EQ((Seats{"-1:0:2:", "-1:0:4:", "-1:1:3:c", "-1:2:1:"}), SeatsOf(*session))
        << "the reservation of an occupant's login marks that occupant's seat";
    ASSERT_EQ(session->users.size(), 4u);
    // What a description leaves out falls back to the name "NoName" and state 0, which counts as
    // neither finished nor locked.
    EXPECT_EQ(session->GetName(), String("NoName"));
    EXPECT_EQ(session->GetState(), 0);
    EXPECT_FALSE(session->IsInFinishedState());
    EXPECT_FALSE(session->IsInLockedState());
}

TEST_F(MultiplayerSessionTest, RequiredSeatsPassOverReservedOnesAndStopAtTheRequiredCount)
{
    // These seats have no ids, so "slotID" 1 selects the second seat by position. The %d lets both
    // cases share the same reservations and differ in the required count alone.
    const char* const reserveSeatOne = R"({"maxPlayers": 4, "settings": {"required_players": %d},
        "reservations": {"9": {"login": "zed", "slotID": 1}, "8": {"login": "far", "slotID": 7}}})";
    char text[256];
    std::snprintf(text, sizeof text, reserveSeatOne, 3);
    const Ptr<MultiplayerSession> three = Session(text);
    // With 3 required, the first three positions are within the count: the reserved one keeps
    // status 1 but still uses up a place, so two seats become 0 and the last stays 2. With 2
    // required, only the first seat becomes 0.
    EXPECT_EQ((Seats{"-1:0:-:", "-1:1:-:zed", "-1:0:-:", "-1:2:-:"}), SeatsOf(*three));
    EXPECT_EQ(three->requiredPlayers, 3);
    ASSERT_TRUE(three->GetReservation(8)) << "a seat beyond the list still leaves the reservation";
    EXPECT_EQ(three->GetReservation(8)->slotId, 7);

    std::snprintf(text, sizeof text, reserveSeatOne, 2);
    EXPECT_EQ((Seats{"-1:0:-:", "-1:1:-:zed", "-1:2:-:", "-1:2:-:"}), SeatsOf(*Session(text)));

    // Seat kinds raise the count of players needed, but seats are promoted by
    // "required_players" alone.
    const Ptr<MultiplayerSession> kinds =
        Session(R"({"maxPlayers": 4, "settings": {"user_3": "required", "user_4": "required"}})");
    // "user_4" being required lifts the count to 4, while the seats stay at 0, 0, 2, 2 as if no
    // kinds were given.
    EXPECT_EQ(kinds->requiredPlayers, 4);
    EXPECT_EQ((Seats{"-1:0:-:", "-1:0:-:", "-1:2:-:", "-1:2:-:"}), SeatsOf(*kinds));
    // Sorting again must not promote the last two seats from the raised requiredPlayers of 4.
    kinds->SortLobbySlots();
    EXPECT_EQ((Seats{"-1:0:-:", "-1:0:-:", "-1:2:-:", "-1:2:-:"}), SeatsOf(*kinds));
}

TEST_F(MultiplayerSessionTest, ReservationsComeInStringOrderOfTheirKeysAndBadKeysAreSkipped)
{
    // The capture has to exist before the session is built, because the bad key is traced while
    // the description is being read.
    TraceCapture trace;
    // Keys compare as text, not as numbers: "100" precedes "12" because '0' sorts below '2' at the
    // second character, and "7" comes last. "x1" and the empty key give no reservation, so three
    // of the five remain.
    const Ptr<MultiplayerSession> session = Session(R"({"maxPlayers": 3, "settings": {"required_players": 0},
        "reservations": {"12": "twelve", "100": "hundred", "x1": "nobody", "": "empty", "7": "seven"}})");
    // Longer keys first: "100", then "12", then "7", which finds no free seat.
    EXPECT_EQ((Seats{"-1:1:-:hundred", "-1:1:-:twelve", "-1:1:-:seven"}), SeatsOf(*session));
    EXPECT_EQ(session->reservations.size(), 3u);
    EXPECT_TRUE(AnyTraceHas("reservation key \"x1\" is not a user id"));

    // The slots list can be longer than maxPlayers: one seat and two reservations give two
    // entries. Its size is therefore not a reliable count of real seats.
    const Ptr<MultiplayerSession> full =
        Session(R"({"maxPlayers": 1, "settings": {"required_players": 0}, "reservations": {"5": "e", "6": "f"}})");
    EXPECT_EQ((Seats{"-1:1:-:e", "-1:1:-:f"}), SeatsOf(*full)) << "no free seat: a seatless entry";
}

TEST_F(MultiplayerSessionTest, SeatCountsAndSeatListsFromTheServerAreCapped)
{
    TraceCapture trace;
    EXPECT_EQ(Session(R"({"sessionID": 3, "maxPlayers": 1000000000})")->slots.size(), 8u);
    EXPECT_TRUE(AnyTraceHas("MultiplayerSession 3: 1000000000 seats taken as 8"));
    // A negative count is raised to 1, but a top-level 0 counts as not given and passes the choice
    // to the settings, so 0 with 3 in the settings yields 3. Settings without a count yield 4, and
    // 99 is cut to 8.
    EXPECT_EQ(Session(R"({"maxPlayers": -5})")->maxPlayers, 1);
    EXPECT_EQ(Session(R"({"settings": {"maxPlayers": 99}})")->maxPlayers, 8);
    EXPECT_EQ(Session(R"({"settings": {}})")->maxPlayers, 4);
    EXPECT_EQ(Session(R"({"maxPlayers": 0, "settings": {"maxPlayers": 3}})")->maxPlayers, 3);
    EXPECT_EQ(Session(R"({})")->slots.size(), 0u) << "no size at all: no seats";

    // Twenty seats are described although maxPlayers is 2, which shows that a described list is
    // limited by the cap of 8 and not by maxPlayers.
    std::string many = R"({"sessionID": 4, "maxPlayers": 2, "slots": [)";
    for (int i = 0; i < 20; ++i)
        many += (i ? ",{\"id\":" : "{\"id\":") + std::to_string(i) + "}";
    many += "]}";
    const Ptr<MultiplayerSession> listed = Session(many.c_str());
    EXPECT_EQ(listed->slots.size(), 8u);
    EXPECT_TRUE(listed->hasSlots);
    EXPECT_TRUE(AnyTraceHas("MultiplayerSession 4: 20 seats described, the first 8 taken"));
}

TEST_F(MultiplayerSessionTest, SeatMappingsReadTheirOccupantAndSettings)
{
    // Seat settings arrive in three forms: JSON inside a string, a string that does not parse, and
    // a plain mapping. The last seat names user 77, who is not among the users.
    const Ptr<MultiplayerSession> session = Session(R"({"maxPlayers": 3, "settings": {"required_players": 2},
        "users": [{"userID": 5, "login": "eve"}],
        "slots": [{"id": 0, "name": "Red", "lock": true, "settings": "{\"colour\": 2}", "user_id": 5},
                  {"id": 1, "settings": "colour = 2 {"},
                  {"id": 2, "settings": {"colour": 3}, "user_id": 77}]})");
    // ASSERT ends the test here on a wrong size, so the indexing below cannot run past the list.
    ASSERT_EQ(session->slots.size(), 3u);
    const LobbySlot& red = session->slots[0];
    EXPECT_EQ(red.name, String("Red"));
    EXPECT_TRUE(red.lock);
    ASSERT_TRUE(red.settings && red.settings->IsMap());
    EXPECT_EQ((*red.settings)["colour"].AsInt(), 2);
    // Seat and user list share one account object, so hasSlot reads the same whichever way the
    // account is reached.
    EXPECT_EQ(red.user, session->GetOnlineUserByID(5));
    EXPECT_TRUE(red.user->hasSlot);
    EXPECT_FALSE(session->slots[1].settings) << "settings text that is not JSON";
    // An unknown occupant's id is kept in userId while user stays null, so code must test user
    // before following it.
    EXPECT_EQ(session->slots[2].userId, 77);
    EXPECT_FALSE(session->slots[2].user);
    ASSERT_TRUE(session->slots[2].settings);
    EXPECT_EQ((*session->slots[2].settings)["colour"].AsInt(), 3);

    // Writing goes by the occupant, not by userId: seat 0 writes 5, whereas seat 2 still holds 77
    // and writes no "user_id".
    const Ptr<Kiln::ConfigMapping> written = red.CreateDataConfig();
    EXPECT_EQ((*written)["user_id"].AsInt(), 5);
    EXPECT_EQ((*written)["name"].AsString(), String("Red"));
    EXPECT_FALSE(session->slots[2].CreateDataConfig()->HasKey("user_id")) << "only an occupied seat names a user";
    EXPECT_TRUE(session->HasSlot(5));
    EXPECT_EQ(session->GetSlotIdForUser(5), 0);
    EXPECT_EQ(session->GetSlot(2).userId, 77);
    EXPECT_EQ(session->GetSlot(9).userId, -1) << "the invalid slot";
}

TEST_F(MultiplayerSessionTest, AddingUsersFillsSeatsTakesUpReservationsAndSorts)
{
    // Without seats a seatless user gets no entry; the sort fills the session's seats.
    const Ptr<MultiplayerSession> bare = new MultiplayerSession(1, "bare");
    bare->slots.clear();
    bare->AddOnlineUser(Ptr<Kiln::OnlineAccount>(new Kiln::OnlineAccount(5)), -1);
    EXPECT_TRUE(bare->HasOnlineUser(5));
    EXPECT_EQ((Seats{"-1:0:-:", "-1:0:-:", "-1:2:-:", "-1:2:-:"}), SeatsOf(*bare));

    // Seat 1 is reserved for gil, whom it takes; a seatless user gets an entry of its own.
    const Ptr<MultiplayerSession> session = Session(R"({"maxPlayers": 2, "settings": {"required_players": 2},
        "slots": [{"id": 1}, {"id": 0}], "reservations": {"7": "gil"}})");
    Ptr<Kiln::OnlineAccount> gil = new Kiln::OnlineAccount(7);
    gil->login = "gil";
    // The seats were described as 1, 0 and come out as 0, 1, since adding a user also sorts. The
    // seat keeps its reserved login and status 1 after gil sits down.
    session->AddOnlineUser(gil, 1);
    EXPECT_EQ((Seats{"0:0:-:", "1:1:7:gil"}), SeatsOf(*session));
    Ptr<Kiln::OnlineAccount> hal = new Kiln::OnlineAccount(8);
    hal->login = "hal";
    session->AddOnlineUser(hal, -1);
    EXPECT_EQ((Seats{"0:0:-:", "1:1:7:gil", "-1:1:8:"}), SeatsOf(*session));
    // Asking for the free seat 0 does not move gil either: the next seat list still has him in
    // seat 1 and seat 0 empty.
    session->AddOnlineUser(gil, 0);
    EXPECT_EQ(session->users.size(), 2u) << "a user joins once";
    // A seat the session lacks, or one reserved for another: the user waits without a seat.
    Ptr<Kiln::OnlineAccount> ida = new Kiln::OnlineAccount(9);
    ida->login = "ida";
    session->AddOnlineUser(ida, 99);
    EXPECT_EQ((Seats{"0:0:-:", "1:1:7:gil", "-1:1:8:", "-1:1:9:"}), SeatsOf(*session));
    EXPECT_FALSE(session->GetOnlineUserByID(9)->hasSlot);

    // The only seat has a name, so ivy's reservation waits seatless until ivy sits down.
    const Ptr<MultiplayerSession> named = Session(R"({"maxPlayers": 1, "settings": {"required_players": 0},
        "slots": [{"id": 0, "name": "Red"}], "reservations": {"9": "ivy"}})");
    EXPECT_EQ((Seats{"0:2:-:", "-1:1:-:ivy"}), SeatsOf(*named));
    Ptr<Kiln::OnlineAccount> ivy = new Kiln::OnlineAccount(9);
    ivy->login = "ivy";
    // Ivy's reservation was an entry of its own, so it disappears when she sits, and the seat
    // keeps status 2 with no reserved login. Gil's reservation was on the seat itself and
    // therefore stayed.
    named->AddOnlineUser(ivy, 0);
    EXPECT_EQ((Seats{"0:2:9:"}), SeatsOf(*named)) << "the reservation was taken up";
}

TEST_F(MultiplayerSessionTest, RemovingAUserWithASeatlessReservationLeavesItsEntry)
{
    const Ptr<MultiplayerSession> session = Session(R"({"maxPlayers": 2, "settings": {"required_players": 0},
        "users": [{"userID": 5, "login": "eve"}, {"userID": 6, "login": "fay"}],
        "slots": [{"id": 0, "user_id": 6}, {"id": 1, "user_id": 5}]})");
    // The -1 ties the reservation to no seat, although eve still occupies seat 1. When she leaves,
    // the seat becomes empty and a waiting entry keeps her login.
    session->AddReservation(5, String("eve"), -1);
    session->RemoveOnlineUser(5);
    EXPECT_FALSE(session->HasOnlineUser(5));
    EXPECT_EQ((Seats{"0:2:6:", "1:2:-:", "-1:1:-:eve"}), SeatsOf(*session));

    // A seat reserved by login takes the user's leaving itself: no second entry.
    session->slots[0].reservedLogin = "fay";
    session->AddReservation(6, String("fay"), -1);
    session->RemoveOnlineUser(Ptr<TEV::LobbyOnlineAccount>(session->GetOnlineUserByID(6)));
    EXPECT_EQ((Seats{"0:2:-:fay", "1:2:-:", "-1:1:-:eve"}), SeatsOf(*session));
}

TEST_F(MultiplayerSessionTest, ChangingSeatsAndASeatlessUserStayingSeatless)
{
    // The seats are listed as 2, 0, 1 on purpose, so that any sort shows up in the result. No seat
    // names eve, so the test adds her waiting entry by hand.
    const Ptr<MultiplayerSession> session = Session(R"({"maxPlayers": 3, "settings": {"required_players": 0},
        "users": [{"userID": 5, "login": "eve", "joined_at": 9}],
        "slots": [{"id": 2}, {"id": 0}, {"id": 1}]})");
    LobbySlot seatless;
    seatless.user = session->GetOnlineUserByID(5);
    seatless.status = 1;
    session->slots.push_back(seatless);
    session->ChangeSlot(5, -1);
    EXPECT_EQ((Seats{"2:2:-:", "0:2:-:", "1:2:-:", "-1:1:5:"}), SeatsOf(*session)) << "nothing moved, not sorted";

    // Taking a real seat removes the waiting entry and sorts the list. Giving the seat up again
    // empties it and creates a new entry with status 1.
    session->ChangeSlot(5, 1);
    EXPECT_EQ((Seats{"0:2:-:", "1:2:5:", "2:2:-:"}), SeatsOf(*session));
    session->ChangeSlot(5, -1);
    EXPECT_EQ((Seats{"0:2:-:", "1:2:-:", "2:2:-:", "-1:1:5:"}), SeatsOf(*session));
    session->ChangeSlot(5, 9);
    EXPECT_EQ((Seats{"0:2:-:", "1:2:-:", "2:2:-:", "-1:1:5:"}), SeatsOf(*session))
        << "no such seat: the user waits without one";
    EXPECT_FALSE(session->GetOnlineUserByID(5)->hasSlot);
}

TEST_F(MultiplayerSessionTest, SortOrdersSeatsThenSeatlessEntriesAndKeepsEqualOnesInPlace)
{
    const Ptr<MultiplayerSession> session = Session(R"({"maxPlayers": 0, "settings": {"required_players": 0},
        "users": [{"userID": 1, "joined_at": 50}, {"userID": 2, "joined_at": 20}, {"userID": 3, "joined_at": 20}]})");
    // A user of 0 means no occupant; other ids are looked up in the session, so the sort can read
    // each account's join time.
    auto seat = [&](int id, int status, int user, const char* login) {
        LobbySlot s;
        s.id = id;
        s.status = status;
        s.user = user ? session->GetOnlineUserByID(user) : nullptr;
        s.reservedLogin = login;
        return s;
    };
    // Users 3 and 2 both joined at 20 and stand in the list in that order, so 3 stays ahead of 2
    // even though the server named 2 first. User 1, at 50, follows, then the reservations y and z
    // in their given order. The entry x comes last because its status is 2, despite standing
    // second here.
    session->slots = {seat(1, 2, 0, ""),  seat(-1, 2, 0, "x"), seat(-1, 1, 1, ""), seat(0, 0, 0, ""),
                      seat(-1, 1, 3, ""), seat(-1, 1, 0, "y"), seat(-1, 1, 2, ""), seat(-1, 1, 0, "z")};
    session->SortLobbySlots();
    EXPECT_EQ((Seats{"0:0:-:", "1:2:-:", "-1:1:3:", "-1:1:2:", "-1:1:1:", "-1:1:-:y", "-1:1:-:z", "-1:2:-:x"}),
              SeatsOf(*session));
}

TEST_F(MultiplayerSessionTest, WhoMayJoin)
{
    // The %s takes further users, so the three cases differ only in how many have joined.
    const char* const base = R"({"ownerID": 1, "maxPlayers": 4, "reservations": {"9": "res"},
        "users": [{"userID": 1, "login": "owner"}, {"userID": 2, "login": "two"}%s]})";
    char text[512];
    std::snprintf(text, sizeof text, base, "");
    const Ptr<MultiplayerSession> open = Session(text);
    EXPECT_TRUE(open->CanJoinSession(50)) << "1 reservation + 1 joined + 1 < 4";
    EXPECT_FALSE(open->CanJoinSession(2)) << "already in";
    EXPECT_TRUE(open->CanJoinSession(9));

    std::snprintf(text, sizeof text, base, R"(, {"userID": 3, "login": "three"})");
    const Ptr<MultiplayerSession> tight = Session(text);
    EXPECT_FALSE(tight->CanJoinSession(50)) << "1 + 2 + 1 is not below 4";
    EXPECT_TRUE(tight->CanJoinSession(9)) << "a reservation lets its holder in";
    // Four users now fill all four places, and with no place left even the holder of a reservation
    // is refused.
    std::snprintf(text, sizeof text, base, R"(, {"userID": 3}, {"userID": 4})");
    EXPECT_FALSE(Session(text)->CanJoinSession(9)) << "full";

    // Users 1 and 2 have no reservation, yet only one is counted, because the owner is left out.
    // The join sums above use this same count.
    EXPECT_EQ(open->GetOnlineUsersWithoutReservation().size(), 1u);
    // Holders of reservations come first, then the users who joined, here including the owner.
    EXPECT_EQ((std::vector<int32_t>{9, 1, 2}), open->GetUsersWithReservationOrJoined());
    EXPECT_EQ(open->GetNotFilledReservations(), std::set<String>{String("res")});
}

TEST_F(MultiplayerSessionTest, ReplacementsAreFollowedAndACircleEnds)
{
    // User 2 took over from 1 and then left, and 3 took over from 2, so asking for 1 goes through
    // 2 and ends at 3. An id that nobody replaces, including 0 and the unknown 42, comes back
    // unchanged.
    const Ptr<MultiplayerSession> chain = Session(R"({"users": [
        {"userID": 1, "left_game": true}, {"userID": 2, "left_game": true, "replacementFor": 1},
        {"userID": 3, "replacementFor": 2}, {"userID": 4}]})");
    EXPECT_EQ(chain->GetIdOfReplacement(1), 3);
    EXPECT_EQ(chain->GetIdOfReplacement(2), 3);
    EXPECT_EQ(chain->GetIdOfReplacement(4), 4);
    EXPECT_EQ(chain->GetIdOfReplacement(0), 0);
    EXPECT_EQ(chain->GetIdOfReplacement(42), 42);
    EXPECT_TRUE(chain->IsUserReplaced(1));
    EXPECT_FALSE(chain->IsUserReplaced(4));
    EXPECT_EQ(chain->leftUsers, (std::set<int32_t>{1, 2}));

    // Each user replaces the other, so following the chain without a stop would never finish. The
    // search ends before it returns to its starting user and gives the last one reached: 2 for 1,
    // and 1 for 2.
    const Ptr<MultiplayerSession> circle = Session(R"({"users": [
        {"userID": 1, "left_game": true, "replacementFor": 2}, {"userID": 2, "left_game": true, "replacementFor": 1}]})");
    EXPECT_EQ(circle->GetIdOfReplacement(1), 2);
    EXPECT_EQ(circle->GetIdOfReplacement(2), 1);
}

TEST_F(MultiplayerSessionTest, TheStartSeatsTheUsers)
{
    const Ptr<MultiplayerSession> session = Session(R"({"maxPlayers": 2,
        "users": [{"userID": 1, "joined_at": 5}, {"userID": 2, "joined_at": 1}]})");
    // Seats at the start take their ids from their position in the sequence, here 0 and 1. User 1
    // is not described and gets no entry, while the unknown 99 leaves its seat empty with only
    // userId set.
    session->UpdateSlotsAfterStart(
        Sequence(R"([{"user_id": 2, "name": "Red", "settings": {"a": 1}}, {"user_id": 99}])"));
    EXPECT_EQ((Seats{"0:0:2:", "1:0:-:"}), SeatsOf(*session));
    EXPECT_EQ(session->slots[0].name, String("Red"));
    EXPECT_TRUE(session->slots[0].settings);
    EXPECT_EQ(session->slots[1].userId, 99);
    EXPECT_TRUE(session->GetOnlineUserByID(2)->hasSlot);
    EXPECT_TRUE(session->hasSlots);

    const Ptr<MultiplayerSession> plain = Session(R"({"maxPlayers": 2, "slots": [{"id": 0}, {"id": 1}],
        "users": [{"userID": 1, "joined_at": 5}, {"userID": 2, "joined_at": 1}]})");
    // Without a description the users fill the existing seats by join time: user 2 (joined at 1)
    // takes seat 0 and user 1 (joined at 5) takes seat 1.
    plain->UpdateSlotsAfterStart(nullptr);
    EXPECT_EQ(plain->slots[0].user, plain->GetOnlineUserByID(2));
    EXPECT_EQ(plain->slots[1].user, plain->GetOnlineUserByID(1));
}

TEST_F(MultiplayerSessionTest, StateNameSettingsChatAndMessages)
{
    // Both name keys are present to show that "sessionName" wins over "name".
    const Ptr<MultiplayerSession> session = Session(R"({"sessionID": 12, "sessionName": "Race", "name": "other",
        "state": 2, "time_for_decision": 30, "settings": {"required_players": 2}, "is_live": true,
        "invites": [{"user_id": 4, "login": "dee"}], "rank_low": 2, "rank_high": 9, "rep_low": 1, "rep_high": 5})");
    EXPECT_EQ(session->GetSessionId(), 12);
    EXPECT_EQ(session->GetName(), String("Race"));
    EXPECT_TRUE(session->IsInFinishedState());
    EXPECT_TRUE(session->hasDecisionTime);
    EXPECT_TRUE(session->isLive);
    EXPECT_TRUE(session->HasInviteFor(4));
    // The sum is 2 + 9 + 1 + 5, one term for each limit in the description.
    EXPECT_EQ(session->GetMinRank() + session->GetMaxRank() + session->GetMinRep() + session->GetMaxRep(), 17);
    // The decision time belongs to the state it arrived with, so a change of state clears the
    // flag.
    session->SetState(5);
    EXPECT_FALSE(session->hasDecisionTime);
    session->SetAutoStart(true);
    EXPECT_TRUE(session->GetSettings()->GetValueAsBool("autostart"));
    session->SetSettings(nullptr);
    EXPECT_FALSE(session->GetSettings());

    EXPECT_EQ(session->GetUnseenChatCount(), 0);
    session->SetChatGroup(new TEV::ChatGroup(12, -3));
    EXPECT_EQ(session->GetUnseenChatCount(), 0) << "a negative count reads as none";
    session->chatGroup->SetUnseenMsgsCnt(4);
    EXPECT_EQ(session->GetUnseenChatCount(), 4);

    TEV::LobbyUserLeftUpdate left;
    left.SetSessionId(12);
    session->AddReceivedMsg(left);
    ASSERT_EQ(session->GetLobbyMsgs().size(), 1u);
    // The session must keep a copy: the message is a local of this test, and a stored address
    // would dangle once it goes out of scope. The cast compares both pointers as the same base
    // type, and the session id shows that the content was copied.
    EXPECT_NE(session->GetLobbyMsgs()[0].Get(), static_cast<Kiln::NetMessage*>(&left));
    EXPECT_EQ(session->GetLobbyMsgs()[0]->GetSessionId(), 12);
}

}  // namespace
