// The flight track: start positions by finish token and round, moves by free days, commits
// and their window, the order queries and the log line; and the avatars' bubble markup,
// buttons, chat timing and looks.
#include "KQAvatar.h"
#include "KQDialogBubble.h"
#include "KQFlightAvatar.h"
#include "KQFlightLane.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQFlightAI.h"
#include "KQPlayer.h"
#include "KQShip.h"

#include "KQComputerFlight.h"
#include "KQSessionFixture.h"
#include "TraceCapture.h"

#include "s3eFile.h"

#include "TEV/TEVArea.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using KQ::FlightAvatar;
using KQ::FlightLane;

// The table fixes exact days, then the loops check two rules over many small inputs. In the table
// a holder's day is its number times the gap, and the gap is round + 1: token 3 in round 2 gives 3
// * 3 = 9. Players without a token go on behind the last holder by the same gap, so {1, -1, 2, -1}
// in round 1 has holders on 2 and 4 and the others on 6 and 8.
TEST(FlightLaneStartTest, TokenHoldersLeadByTokenAndPlayersWithoutOneFollowOnDaysOfTheirOwn)
{
    // Tokens and expected days share the player's index, so a row is read by position and not by
    // rank; -1 means no token. For {-1, 1} in round 2 the second player stands on day 3 and the
    // first behind it on day 6.
    struct Case {
        std::vector<int32_t> tokens;
        int32_t round;
        std::vector<int32_t> expected;
    } const cases[] = {
        {{1}, 0, {1}},
        {{1, 2}, 1, {2, 4}},
        {{1, 2, 3}, 2, {3, 6, 9}},
        {{4, 3, 2, 1}, 3, {16, 12, 8, 4}},
        // Without a token: behind every holder, one gap apart, in session order.
        {{1, -1, 2, -1}, 1, {2, 6, 4, 8}},
        {{-1, -1}, 0, {1, 2}},
        {{-1, -1, -1, -1}, 3, {4, 8, 12, 16}},
        {{-1, 1}, 2, {6, 3}},
        // A previous flight's places start at 0 for its leader.
        {{0, 1, -1}, 1, {0, 2, 4}},
        // Two holders of one number still get a day each.
        {{1, 1}, 1, {2, 3}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(::testing::Message() << "round " << c.round << ", " << c.tokens.size() << " players");
        std::vector<int32_t> const p = FlightLane::StartPositions(c.tokens, c.round);
        EXPECT_EQ(p, c.expected);
        // A set drops duplicates, so its size matches the vector's only when no two days are
        // equal. With {1, 1} in round 1 both tokens point at day 2, and the second holder has to
        // move on to 3.
        EXPECT_EQ(std::set<int32_t>(p.begin(), p.end()).size(), p.size()) << "no shared day";
    }
    // Every round and number of players, with and without tokens: never a shared day, and
    // nobody without a token ahead of a holder.
    for (int32_t round = 0; round <= 3; ++round)
        for (size_t n = 1; n <= 4; ++n)
            for (unsigned mask = 0; mask < (1u << n); ++mask) {
                // Bit i of the mask takes the token away from player i: n = 3 with mask 2 gives
                // {1, -1, 3}. One to four players make 2 + 4 + 8 + 16 = 30 masks, and four rounds
                // make 120 inputs.
                std::vector<int32_t> tokens;
                for (size_t i = 0; i < n; ++i)
                    tokens.push_back(mask & (1u << i) ? -1 : int32_t(i) + 1);
                std::vector<int32_t> const p = FlightLane::StartPositions(tokens, round);
                EXPECT_EQ(std::set<int32_t>(p.begin(), p.end()).size(), n);
                for (size_t i = 0; i < n; ++i)
                    for (size_t j = 0; j < n; ++j)
                        if (tokens[i] >= 0 && tokens[j] < 0) {
                            // The smaller day is nearer the front, so a holder must stand strictly
                            // below each player without a token; equal days would fail here too.
                            EXPECT_LT(p[i], p[j]) << "round " << round << " mask " << mask;
                        }
            }
}

// A track drawn as text, front first: '.' an empty day, a letter the ship of that player.
class FlightLaneTest : public GameSessionFixture<KQ::Game> {
protected:
    // The base SetUp has to be called by hand, because this override replaces it. Tests that make
    // another lane in mid-test repeat the SetSize call, since it applies to the one object only.
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        lane = new FlightLane;
        lane->SetSize(1536, 2048);
    }

    // Looking up an unknown name inserts an empty pointer, which is then filled: the player and
    // ship are made on first use and the same player is returned from then on. The ship is added
    // to the lane that is current at that moment, so a test that replaces the lane must clear the
    // players as well, or the old ships would stay with the old lane. The player gets no day here;
    // draw() does that.
    KQ::Player* player(char name)
    {
        Ptr<KQ::Player>& p = players[name];
        if (!p) {
            p = new KQ::Player;
            p->SetName(Kiln::String(std::string(1, name).c_str()));
            p->ship = new KQ::Ship;
            p->ship->SetOwner(p.Get());
            lane->Add(Ptr<TEV::Component>(p->ship.Get()));
        }
        return p.Get();
    }
    // The search compares addresses, not names, so it still works after a test renames a player. A
    // player that did not come from player() shows as '?', which makes the text comparison fail
    // visibly.
    char nameOf(const KQ::Player* p) const
    {
        for (auto const& [name, known] : players)
            if (known.Get() == p)
                return name;
        return '?';
    }

    // Days are added at the rear one by one, and the day just added is the one at GetDaysCount() -
    // 1. Nothing is cleared first: a second call on the same lane would lengthen its track.
    void draw(const std::string& track)
    {
        for (char c : track) {
            lane->AddEmptyDay(false);
            if (c != '.')
                lane->GetDay(lane->GetDaysCount() - 1)->SetPlayer(player(c));
        }
    }

    // The inverse of draw(): an empty day is a null entry, so ".A.B" drawn and read back gives the
    // same text as long as nothing moved.
    std::string drawn() const
    {
        std::string out;
        for (KQ::Player* p : lane->GetLaneAsVector())
            out += p ? nameOf(p) : '.';
        return out;
    }
    // The players as the days' fading visits them, front first.
    std::string visited() const
    {
        std::string out;
        lane->ForEachPlayerInOrder([&](KQ::Player const& p) { out += nameOf(&p); });
        return out;
    }
    static std::string shipsOf(std::string track)
    {
        // std::remove only shifts the kept letters forward, and erase cuts off the rest. The track
        // comes in by value, so the caller's text keeps its dots: "B.A" gives "BA".
        track.erase(std::remove(track.begin(), track.end(), '.'), track.end());
        return track;
    }

    Ptr<FlightLane> lane;
    std::map<char, Ptr<KQ::Player>> players;
};

// A step counts only when it lands on a free day; occupied days are passed over without being
// counted. In "B.A" with A moving 2, day 1 is the first step, B is jumped, and the second step
// needs a new day in front, giving "AB..". That new day shifts every index by one, so the pending
// move reads from 3, not 2.
TEST_F(FlightLaneTest, AdvanceCountsFreeDaysJumpsShipsAndGrowsTheTrackAtEitherEnd)
{
    struct Move {
        char who;
        int n;
    };
    // Positive counts move towards the front, which is index 0, and negative ones towards the
    // rear. Both ends of a pending move are indexes into the track after all the moves: A starts
    // at 4 in "....A", moves 6 with two days added in front, and is listed as 6 to 0.
    struct Case {
        const char* what;
        std::string before;
        std::vector<Move> moves;
        std::string after;
        // The pending moves, in track order: who, from, to.
        std::vector<std::tuple<char, int32_t, int32_t>> pending;
    } const cases[] = {
        {"forward into free days", "....A", {{'A', 3}}, ".A...", {{'A', 4, 1}}},
        {"forward past the front", "....A", {{'A', 6}}, "A......", {{'A', 6, 0}}},
        {"jumps the ship in front", "B.A", {{'A', 2}}, "AB..", {{'A', 3, 0}}},
        {"a full track", "ABC", {{'C', 1}}, "CAB.", {{'C', 3, 0}}},
        {"back over three ships", "AXYZ.", {{'A', -1}}, ".XYZA", {{'A', 0, 4}}},
        {"back off the end", "AXY", {{'A', -1}}, ".XYA", {{'A', 0, 3}}},
        {"back two past a ship", "A.X", {{'A', -2}}, "..XA", {{'A', 0, 3}}},
        // The second mover sees where the first one went.
        {"two movers leader first", "..A.B", {{'A', 1}, {'B', 3}}, "BA...", {{'B', 4, 0}, {'A', 2, 1}}},
        // Moved twice before a commit: one entry, from the day between.
        {"one ship twice", "...A", {{'A', 1}, {'A', 1}}, ".A..", {{'A', 2, 1}}},
        {"no move", ".A", {{'A', 0}}, ".A", {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Lane and players are replaced together, because player() adds a ship to the lane only
        // when it creates the ship. Moves left pending by the row before go away with the old
        // lane.
        lane = new FlightLane;
        lane->SetSize(1536, 2048);
        players.clear();
        draw(c.before);
        // Asked before the moves too: the days visited follow every move.
        EXPECT_EQ(visited(), shipsOf(c.before));
        // Moves run one after another on the changed track. In "..A.B" A goes to 1 first; B then
        // steps on 3 and 2, jumps A and ends on 0.
        for (Move const& m : c.moves)
            lane->AdvancePlayer(player(m.who), m.n);
        EXPECT_EQ(drawn(), c.after);
        EXPECT_EQ(visited(), shipsOf(c.after));
        // Pending moves, sorted as a commit shows them.
        std::vector<std::tuple<char, int32_t, int32_t>> got;
        for (FlightLane::PendingMove const& m : lane->GetPendingMoves())
            got.emplace_back(nameOf(m.player.Get()), m.from, m.to);
        // A day holds one ship, so no two entries share a target day and sorting by it gives one
        // definite order to compare.
        std::sort(got.begin(), got.end(), [](auto const& a, auto const& b) { return std::get<2>(a) < std::get<2>(b); });
        EXPECT_EQ(got, c.pending);
    }
}

// Both calls must leave the track and the pending list alone. Only the move of a real player who
// is on no day is checked for a trace line.
TEST_F(FlightLaneTest, AMoveOfAPlayerOffTheTrackOrOfNobodyChangesNothing)
{
    draw(".A.B");
    // This creates C and adds its ship to the lane, but no day is given to it, so C is known and
    // still off the track.
    KQ::Player* gone = player('C');
    // The capture has to exist before the moves, as the trace line it looks for is written during
    // the call.
    TraceCapture trace;
    lane->AdvancePlayer(gone, 2);
    lane->AdvancePlayer(nullptr, 1);
    EXPECT_EQ(drawn(), ".A.B");
    EXPECT_TRUE(lane->GetPendingMoves().empty());
    EXPECT_TRUE(trace.contains("is not on the track; the move of 2 days is ignored"));
}

TEST_F(FlightLaneTest, CommitsFitTheWindowBehindTheRearmostShipAndKeepItOnAnEmptyTrack)
{
    // Nobody on the track: the window stays and no day is added, however often.
    draw("....................");
    // The first commit settles the window, and its result is the baseline for the five that
    // follow. Comparing with fixed numbers instead would tie the test to the window's starting
    // place.
    lane->CommitShipMovement(false, true);
    size_t const days = lane->GetDaysCount();
    int32_t const first = lane->GetFirstVisibleDay();
    int32_t const last = lane->GetLastVisibleDay();
    for (int i = 0; i < 5; ++i)
        lane->CommitShipMovement(false, true);
    EXPECT_EQ(lane->GetDaysCount(), days);
    EXPECT_EQ(lane->GetFirstVisibleDay(), first);
    EXPECT_EQ(lane->GetLastVisibleDay(), last);

    // The rearmost ship on the last day: two more days, the window ends two behind it.
    lane = new FlightLane;
    lane->SetSize(1536, 2048);
    players.clear();
    // B stands on index 17 of 18 days. Two free days behind it need indexes 18 and 19, so the
    // commit has to grow the track to 20 days and end the window on 19.
    draw("...............A.B");
    lane->CommitShipMovement(false, true);
    EXPECT_EQ(lane->GetDaysCount(), 20u);
    EXPECT_EQ(lane->GetLastVisibleDay(), 19);
    // Both ends of the window are inclusive, hence the + 1 when its width is taken.
    EXPECT_EQ(lane->GetLastVisibleDay() - lane->GetFirstVisibleDay() + 1, lane->GetMinVisibleDays());
    EXPECT_EQ(drawn(), "...............A.B..");
}

// A commit told not to animate must leave its moves readable, and the caller clears them once it
// has used them. The track itself is already changed by AdvancePlayer, before any commit.
TEST_F(FlightLaneTest, ACommitWithoutMoveAnimationsLeavesTheMovesInTrackOrderForTheCaller)
{
    draw("..............A.B");
    KQ::Player* a = player('A');
    KQ::Player* b = player('B');
    // Made behind first, shown leader first.
    lane->AdvancePlayer(b, 3);
    // B went from 16 over 15, past A on 14, to 13 and 12. A now steps back one free day, from 14
    // to 15, which leaves B leading by three days.
    lane->AdvancePlayer(a, -1);
    EXPECT_EQ(drawn(), "............B..A.");
    lane->CommitShipMovement(false, false);
    // The size is asserted, not just expected, because the next two lines index the list and would
    // read past its end.
    ASSERT_EQ(lane->GetPendingMoves().size(), 2u);
    EXPECT_EQ(lane->GetPendingMoves()[0].ship.Get(), b->ship.Get());
    EXPECT_EQ(lane->GetPendingMoves()[1].ship.Get(), a->ship.Get());
    // Clearing drops the entries and not the moves, so the ships stay where they are and the
    // animated commit below finds nothing to do.
    lane->ClearPendingMoves();
    std::string const before = drawn();
    lane->CommitShipMovement(false, true);
    EXPECT_EQ(drawn(), before) << "a later commit moves nothing";
    EXPECT_TRUE(lane->GetPendingMoves().empty());
}

// Order numbers count from 1 at the front, and -1 means the player is not on the track. The ship
// queries return null past either end, so a caller has to check before using the result.
TEST_F(FlightLaneTest, OrderQueriesTheLogLineAndRemovingAPlayer)
{
    draw(".A..B.");
    KQ::Player* a = player('A');
    KQ::Player* b = player('B');
    EXPECT_EQ(lane->GetPlayerOrder(a), 1);
    EXPECT_EQ(lane->GetPlayerOrder(b), 2);
    EXPECT_EQ(lane->GetShipBehind(a->ship.Get()), b->ship.Get());
    EXPECT_EQ(lane->GetShipBefore(b->ship.Get()), a->ship.Get());
    EXPECT_EQ(lane->GetShipBefore(a->ship.Get()), nullptr);
    EXPECT_EQ(lane->GetShipBehind(b->ship.Get()), nullptr);

    std::string const dot = "<div color='000000'>.</div>";
    std::string const day = " <img src='flightScene/flightDayLog.png' height='f' /> ";
    // Each name stands between two black dots, and the two free days between the ships are two
    // pictures. The track has four empty days, but the one ahead of the leader and the one behind
    // the last ship get no picture.
    EXPECT_EQ(std::string(lane->GetLaneLog().c_str()),
              dot + a->GetMsgName().c_str() + dot + day + day + dot + b->GetMsgName().c_str() + dot);

    EXPECT_EQ(visited(), "AB");
    lane->RemovePlayer(a);
    // The repeated call checks that removal does not count twice; B alone remains and moves up
    // from second to first.
    lane->RemovePlayer(a);
    EXPECT_EQ(visited(), "B");
    EXPECT_EQ(lane->GetRemovedPlayers().size(), 1u) << "a second removal is no removal";
    EXPECT_EQ(lane->GetPlayerOrder(a), -1);
    EXPECT_EQ(lane->GetPlayerOrder(b), 1);
    ASSERT_EQ(lane->GetPlayersInOrder().size(), 1u);
    EXPECT_EQ(lane->GetShipBefore(b->ship.Get()), nullptr);
}

TEST_F(FlightLaneTest, NamesInTheLogAreEscapedMarkup)
{
    draw("A");
    // The name is changed after the ship was drawn, so the log line has to take the name as it is
    // when GetLaneLog runs.
    player('A')->SetName(Kiln::String("<b>Ann</b>"));
    std::string const line = lane->GetLaneLog().c_str();
    // The line holds markup of its own, such as the div tags, so the check looks for the name's
    // tag and not for any '<'.
    EXPECT_EQ(line.find("<b>"), std::string::npos);
    EXPECT_NE(line.find("&lt;b&gt;Ann"), std::string::npos);
}

// A session's players placed by the track itself: the tokens of building, the round of the
// ship class, and the day index of each.
class FlightLanePlacementTest : public GameSessionFixture<KQ::Game> {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can count on three
    // prepared players. TearDown still runs, and ends the flight before the base class takes its
    // own part down.
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        s3eFileReadConfig();
        game->LoadGameData();
        ASSERT_TRUE(PrepareComputerFlight(*game, *session, 3));
    }
    void TearDown() override
    {
        EndComputerFlight(*game);
        GameSessionFixture::TearDown();
    }
};

// With a gap of 2, token 1 puts C on day 2, token 2 puts A on day 4, and B without a token follows
// on 6. The resulting order is C, A, B, unlike the session's order.
TEST_F(FlightLanePlacementTest, ClassIStartersStandTwoDaysApartAndAPlayerWithoutATokenLast)
{
    // Session order A, B, C; B took no token.
    session->GetKQPlayer(0)->orderToken = 2;
    session->GetKQPlayer(1)->orderToken = -1;
    session->GetKQPlayer(2)->orderToken = 1;
    Ptr<TEV::Area> parent = new TEV::Area;
    Ptr<FlightLane> lane = new FlightLane;
    lane->SetSize(1536, 2048);
    parent->Add(Ptr<TEV::Component>(lane.Get()));
    lane->InitLaneByPlayers(0.5f);
    EXPECT_EQ(lane->GetInitialGaps(), 2);
    std::vector<Ptr<KQ::Player>> const order = lane->GetPlayersInOrder();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], session->GetKQPlayer(2));
    EXPECT_EQ(order[1], session->GetKQPlayer(0));
    EXPECT_EQ(order[2], session->GetKQPlayer(1));
    // Collects the indexes of the occupied days, front first. The test compares their differences,
    // because free days in front may shift all three by the same amount.
    std::vector<int> at;
    std::vector<KQ::Player*> const days = lane->GetLaneAsVector();
    for (size_t i = 0; i < days.size(); ++i)
        if (days[i])
            at.push_back(int(i));
    EXPECT_EQ(at[1] - at[0], 2);
    EXPECT_EQ(at[2] - at[1], 2);
    // Free days in front of the leader and behind the last ship.
    EXPECT_GE(at[0], 1);
    // The last index is size - 1, so taking the rearmost ship's index from it leaves the number of
    // free days behind that ship.
    EXPECT_EQ(int(days.size()) - 1 - at[2], 2);
    EXPECT_EQ(lane->GetAvatars().size(), 3u);
    for (Ptr<KQ::Player> const& p : order)
        EXPECT_NE(lane->GetAvatarByPlayer(p.Get()), nullptr);
    // Each computer player's flight AI holds the track as it stands.
    for (Ptr<KQ::Player> const& p : order)
        if (p->flightAI) {
            // The whole vector is compared, null entries for free days included, so an AI holding
            // the right ships on the wrong days fails.
            EXPECT_EQ(p->flightAI->GetTrack(), days);
        }
}

// ---- Avatars -----------------------------------------------------------------------------------

class FlightAvatarTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        owner = new KQ::Player;
        owner->SetColor(Kiln::COLOR_RED);
        // The size of 200 by 200 matters later: the bubble test works out its expected edge from
        // it.
        avatar = new FlightAvatar(200, 200);
        avatar->InitByPlayer(owner.Get());
    }
    Ptr<KQ::Player> owner;
    Ptr<FlightAvatar> avatar;
};

// The first icon of a call stands unshifted and each later one is pulled back by half over its
// neighbour. The four flags pick human, orange, purple and cyan in that order, the fifth argument
// picks main or second text, and the number chooses the cyan picture.
TEST_F(FlightAvatarTest, IconsAreWrittenInTheirTwoFormsAndCrewIconsStackFromTheSecond)
{
    EXPECT_EQ(std::string(FlightAvatar::AppendedIconTag("a.png", false).c_str()), "<img src=\"a.png\" h='f'  />");
    EXPECT_EQ(std::string(FlightAvatar::AppendedIconTag("a.png", true).c_str()),
              "<img src=\"a.png\" h='f' pl='-50%' />");
    EXPECT_EQ(std::string(FlightAvatar::IconTag("a.png").c_str()), "<img src=\"a.png\" h='f' />");
    // A null path is accepted and gives an empty src, not a crash.
    EXPECT_EQ(std::string(FlightAvatar::IconTag(nullptr).c_str()), "<img src=\"\" h='f' />");

    auto tag = [](const char* path, bool shift) {
        return std::string(FlightAvatar::AppendedIconTag(path, shift).c_str());
    };
    avatar->AppendCrewIcons(false, false, true, true, true, 1);
    EXPECT_EQ(std::string(avatar->GetMainText().c_str()),
              tag("flightScene/dialog_alienpurple.png", false) + tag("flightScene/dialog_aliencyan_techie.png", true));
    // The cyan flag is off here, so the 5 has no effect on the text.
    avatar->AppendCrewIcons(true, true, true, false, false, 5);
    EXPECT_EQ(std::string(avatar->GetSecondText().c_str()), tag("flightScene/dialog_human.png", false) +
                                                                tag("flightScene/dialog_alienorange.png", true) +
                                                                tag("flightScene/dialog_alienpurple.png", true));
    EXPECT_EQ(FlightAvatar::CyanAlienIcon(5), Kiln::String("flightScene/dialog_aliencyan.png"));
    EXPECT_EQ(FlightAvatar::CyanAlienIcon(4), Kiln::String("flightScene/dialog_aliencyan_lawyer.png"));
    EXPECT_EQ(FlightAvatar::CyanAlienIcon(9), Kiln::String("flightScene/dialog_aliencyan_none.png"));
}

TEST_F(FlightAvatarTest, AcceptAndRejectBubblesTakeTapsAndStandInTheirOrderBesideThePicture)
{
    avatar->SetText(Kiln::String("Load? "), true);
    avatar->SetText(Kiln::String("Skip "), false);
    avatar->ShowAccept(false);
    EXPECT_NE(std::string(avatar->GetText().c_str()).find("dialog_ok_disabled.png"), std::string::npos);
    EXPECT_FALSE(avatar->GetMainBubble()->IsTappable());
    EXPECT_FALSE(avatar->GetSecondBubble()->IsVisible());
    avatar->ShowAccept(true);
    EXPECT_NE(std::string(avatar->GetText().c_str()).find("dialog_ok.png"), std::string::npos);
    EXPECT_TRUE(avatar->GetMainBubble()->IsTappable());

    // The inner bubble ends a little left of the picture grown as when selected (1.2 times
    // its 200 wide), so that its ring shows whole.
    auto rightEdge = [](KQ::DialogBubble* b) { return b->GetX() + b->GetWidth() / 2.0f; };
    // Positions are centres, so half the width leads to an edge. The grown picture reaches 1.2 *
    // 100 = 120 to the left, and 0.04 * 200 = 8 more is the margin: the bubble ends 128 left of
    // the picture's centre.
    float const edge = avatar->GetPicture()->GetX() - 1.2f * 100.0f - 0.04f * 200.0f;
    avatar->ShowRejectAccept(true);
    EXPECT_FLOAT_EQ(rightEdge(avatar->GetMainBubble()), edge) << "accept next to the picture";
    EXPECT_TRUE(avatar->GetSecondBubble()->IsTappable());
    // The same two bubbles change places: reject now takes the inner edge and accept moves further
    // left.
    avatar->ShowAcceptReject(true);
    EXPECT_FLOAT_EQ(rightEdge(avatar->GetSecondBubble()), edge) << "reject next to the picture";
    EXPECT_LT(avatar->GetMainBubble()->GetX(), avatar->GetSecondBubble()->GetX());
    avatar->Hide();
    EXPECT_TRUE(avatar->GetText().isEmpty());
    EXPECT_FALSE(avatar->ShowDialogueFromScript()) << "no script line waits";
}

TEST_F(FlightAvatarTest, AChatLineStaysByItsLengthFadesItsLast700MsAndHidesEarly)
{
    avatar->SayChatMessage(Kiln::String("twenty bytes exactly"), false);
    // The time is 3000 plus 100 for each byte and 100 more: 20 bytes give 3000 + 2100 = 5100. The
    // predefined line below has the five bytes of "hello", so 3000 + 600.
    EXPECT_FLOAT_EQ(avatar->GetChatTime(), 5100.0f);
    // This leaves exactly 700 ms, the start of the fade, so the bubble is still fully opaque.
    // After 350 more, half of the fade is left: 255 * 350 / 700 = 127.5, cut to 127.
    avatar->Update(4400);
    EXPECT_EQ(avatar->GetChatBubble()->modelValues.colour.a, 255);
    avatar->Update(350);
    EXPECT_EQ(avatar->GetChatBubble()->modelValues.colour.a, 127);
    avatar->Update(400);
    EXPECT_FALSE(avatar->GetChatBubble()->IsVisible());

    // A predefined message counts only the text after its first ">".
    avatar->SayChatMessage(Kiln::String("chat/hi.png>hello"), true);
    EXPECT_FLOAT_EQ(avatar->GetChatTime(), 3000.0f + 100.0f * 6.0f);
    avatar->SayChatMessage(Kiln::String("twenty bytes exactly"), false);
    avatar->Update(1000);
    // Of 5100 ms, 4100 are left here. Hiding cuts them to the 700 of the fade, so the line fades
    // out instead of vanishing, and it stops taking taps at once.
    avatar->HideChat();
    EXPECT_FLOAT_EQ(avatar->GetChatTime(), 700.0f);
    EXPECT_FALSE(avatar->GetChatBubble()->IsTappable());
    avatar->Update(700);
    EXPECT_FALSE(avatar->GetChatBubble()->IsVisible());
}

TEST_F(FlightAvatarTest, SelectionAndDisablingScaleThePictureAndDisablingClearsTheTexts)
{
    avatar->SetSelected(true, true);
    EXPECT_FLOAT_EQ(avatar->GetPicture()->GetScaleX(), 1.2f);
    // A scale that selection would not set serves as a marker: if the repeated call applied its
    // scale again, the 2 would turn back into 1.2.
    avatar->GetPicture()->SetScaleXY(2, 2);
    avatar->SetSelected(true, true);
    EXPECT_FLOAT_EQ(avatar->GetPicture()->GetScaleX(), 2.0f) << "the current value changes nothing";
    avatar->SetText(Kiln::String("kept?"), true);
    avatar->Show();
    avatar->SetEnabled(false, false);
    EXPECT_FLOAT_EQ(avatar->GetPicture()->GetScaleX(), 0.9f);
    // Asserted because the following lines dereference the overlay; a null one should end the
    // test, not crash it.
    ASSERT_NE(avatar->GetCancelOverlay(), nullptr);
    EXPECT_EQ(avatar->GetCancelOverlay()->modelValues.colour.a, 255);
    EXPECT_TRUE(avatar->GetMainText().isEmpty());
    EXPECT_FALSE(avatar->GetMainBubble()->IsVisible());
    avatar->SetEnabled(true, false);
    EXPECT_EQ(avatar->GetCancelOverlay()->modelValues.colour.a, 0);
    EXPECT_TRUE(avatar->GetMainText().isEmpty()) << "enabling brings no text back";
}

TEST_F(FlightAvatarTest, BubblesTakeThePictureOfTheirColourAndStyle)
{
    EXPECT_EQ(KQ::DialogBubble::PictureName("left", Kiln::String("red"), false),
              Kiln::String("avatars/bubbleleft-red.png"));
    EXPECT_EQ(KQ::DialogBubble::PictureName("rightdown", Kiln::String("blue"), true),
              Kiln::String("avatars/bubblerightdown-blue-chat.png"));
    // Red and blue have pictures of their own, while purple falls back to the "nocolor" one. The
    // chat flag adds "-chat" behind the colour.
    EXPECT_EQ(KQ::DialogBubble::PictureName("center", Kiln::String("purple"), false),
              Kiln::String("avatars/bubblecenter-nocolor.png"));
    EXPECT_EQ(std::string(FlightAvatar::MarkupText(Kiln::String("<img src='x'/>")).c_str()).find('<'),
              std::string::npos);
}

}  // namespace
