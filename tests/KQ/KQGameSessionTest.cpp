// The game's session: the time limits of online actions, the final ranking, the routing of
// building and flight moves to the scene that is shown, the computer opponents of an
// autopilot flight, and the campaign mission's load marker.
#include "PlatformFixture.h"

#include "KQBuildEvents.h"
#include "KQFlightScene.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQFlightEvents.h"
#include "KQHourglass.h"
#include "KQHourglassPhases.h"
#include "KQKQPlayerStat.h"
#include "KQPlayer.h"
#include "KQPlayerScore.h"
#include "KQShipBuildSceneReal.h"

#include "TEV/TEVState.h"

#include "Kiln/KilnBaseEventManager.h"
#include "Kiln/KilnFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using KQ::GameSession;
using Period = TEV::EventSession::TimePeriodType;
// Shorthand for the session's own no-limit marker, so that a table cell holding it expects that
// marker and not a number of seconds.
constexpr int kNone = GameSession::kNoTimeLimit;

// Asks the static overload, which takes the mode and the speed as arguments and needs no session.
// For example, real time at speed 4 gives 480 s for the reserve and 90 s for an hourglass phase.
TEST(GameSessionTimeTest, EachSpeedAndPeriodGivesTheTablesTime)
{
    struct Row {
        bool realTime;
        int speed;
        // Periods 0, 1, 2, 3, 4, 7 and 8.
        int seconds[7];
    };
    const Row rows[] = {
        // Real time: the speeds 3 to 6 have their own times; every other speed is 60 s for all.
        {true, -3, {60, 60, 60, 60, 60, 60, 60}},
        {true, 0, {60, 60, 60, 60, 60, 60, 60}},
        {true, 2, {60, 60, 60, 60, 60, 60, 60}},
        {true, 3, {120, 120, 120, 960, 120, 150, kNone}},
        {true, 4, {60, 60, 60, 480, 60, 90, kNone}},
        {true, 5, {45, 45, 45, 240, 45, 60, kNone}},
        {true, 6, {30, 30, 30, 120, 30, 40, kNone}},
        {true, 7, {60, 60, 60, 60, 60, 60, 60}},
        {true, 9, {60, 60, 60, 60, 60, 60, 60}},
        // Turn-based: the reserve, a turn, and any other action; 3600 s outside 0 to 5.
        {false, -3, {3600, 3600, 3600, 3600, 3600, 3600, 3600}},
        {false, 0, {kNone, kNone, kNone, kNone, kNone, kNone, kNone}},
        {false, 1, {86400, 86400, 86400, 86400, 86400, 86400, 86400}},
        {false, 2, {10800, 10800, 10800, 28800, 10800, 10800, 10800}},
        {false, 3, {900, 900, 900, 1200, 900, 900, 900}},
        {false, 4, {120, 120, 180, 300, 120, 120, 120}},
        {false, 5, {45, 45, 90, 120, 45, 45, 45}},
        {false, 6, {3600, 3600, 3600, 3600, 3600, 3600, 3600}},
        {false, 9, {3600, 3600, 3600, 3600, 3600, 3600, 3600}},
    };
    // The column order of the table: index p picks both the period here and seconds[p] in every
    // row. A period added or moved here needs the same change in each row, and a new count in both
    // arrays and the loop.
    const Period periods[7] = {
        GameSession::TIME_CHOOSE_SHIP_PLAN, GameSession::TIME_DECISION, GameSession::TIME_TURN,
        GameSession::TIME_RESERVE,          GameSession::TIME_POLL,     GameSession::TIME_HOURGLASS_PHASE,
        GameSession::TIME_WHOLE_BUILDING};
    for (const Row& row : rows)
        for (int p = 0; p < 7; ++p)
            EXPECT_EQ(GameSession::GetTimeForAction(row.realTime, row.speed, periods[p]), row.seconds[p])
                << (row.realTime ? "real time" : "turn-based") << ", speed " << row.speed << ", period "
                << int(periods[p]);
}

// The overload without mode and speed takes both from the session. Unlike the static one, which
// answers for any speed, the session never stores a speed outside 0 to 6.
TEST(GameSessionTimeTest, TheSessionsSpeedIsKeptWithinTheTableAndChoosesItsRow)
{
    Ptr<GameSession> session = new GameSession;
    EXPECT_EQ(session->GetOnlineGameSpeed(), 4);
    // 90 s is the real-time row for speed 4, so a new session starts in real time; the turn-based
    // row would give 120 s.
    EXPECT_EQ(session->GetTimeForAction(GameSession::TIME_HOURGLASS_PHASE), 90);
    // The speed asked for, then the speed kept: -3 is raised to 0 and 9 lowered to 6, while values
    // inside the range stay as they are.
    const int speeds[][2] = {{-3, 0}, {0, 0}, {6, 6}, {9, 6}, {3, 3}};
    for (const auto& s : speeds) {
        session->SetOnlineGameSpeed(s[0]);
        EXPECT_EQ(session->GetOnlineGameSpeed(), s[1]) << s[0];
    }
    // The mode is read when the time is asked for. At the same speed 4 a turn now takes 180 s,
    // where real time would give 60 s.
    session->isRealTime = false;
    session->SetOnlineGameSpeed(4);
    EXPECT_EQ(session->GetTimeForAction(GameSession::TIME_TURN), 180);
}

TEST(GameSessionRoundTest, TheRoundFollowsTheShipClass)
{
    // Ship class, then round. Classes 3 and 4 share round 3, and a class outside 1 to 4 falls back
    // to round 0.
    const int rounds[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {5, 0}, {-1, 0}};
    for (const auto& r : rounds)
        EXPECT_EQ(GameSession::GetRound(r[0]), r[1]) << "class " << r[0];
}

// A game with a session of players whose credits are given.
class GameSessionGameTest : public PlatformFixture {
protected:
    // The mission handler and the session are given to the game before any test body runs, since
    // the tests set the mission's description through the game and expect the session to act on
    // it.
    void SetUp() override
    {
        bringUp(Options{false, true});
        game = new KQ::Game;
        game->missionHandler = new KQ::MissionHandler;
        session = new GameSession;
        game->changeGameSession(session, true);
        session->SetEventManager(new Kiln::SinglePlayerEventManager);
    }
    void TearDown() override
    {
        // A test may already have released the game itself, as the last one does, so the game is
        // checked first. Otherwise the scene and the session are detached while the game still
        // exists, and the platform goes down only after the fixture's references are dropped.
        if (game) {
            game->SetMainScene(nullptr);
            game->changeGameSession(nullptr, true);
        }
        session = nullptr;
        game = nullptr;
        PlatformFixture::TearDown();
    }
    // Adds a player whose total is exactly the given credits. The order of the calls matters to
    // the ranking tests, because it decides between equal totals.
    Ptr<KQ::Player> seat(int id, int credits, uint32_t userId = 0)
    {
        Ptr<KQ::Player> p = new KQ::Player;
        p->SetID(Kiln::PlayerID(id));
        p->userID = userId;
        // A ship that gave up earns nothing for its place: the total is what is booked.
        KQ::PlayerScore score;
        score.gaveUp = true;
        score.Book(credits);
        p->scores.push_back(score);
        session->AddPlayer(p.Get());
        return p;
    }

    Ptr<KQ::Game> game;
    Ptr<GameSession> session;
};

// A place is one more than the number of players with a strictly higher total, so a tie leaves a
// gap behind it: 10, 7, 7, 3 gives 1, 2, 2, 4. Among equals the player added last is listed first,
// though the place is shared.
TEST_F(GameSessionGameTest, EqualTotalsSharePlacesAndTheLaterPlayerGoesFirst)
{
    // Totals below 0 stay so in campaign missions.
    game->missionHandler->description.isCampaignMission = true;
    struct Case {
        // Indexed by seat, which is also the player's id.
        std::vector<int> credits;
        // Player ids in the ranking, and the places.
        std::vector<int> order;
        // Runs parallel to the ranking, not to the credits: places[0] belongs to the player
        // order[0].
        std::vector<int> places;
    };
    const Case cases[] = {
        {{10, 10, 5}, {1, 0, 2}, {1, 1, 3}},
        {{5, 10, 10}, {2, 1, 0}, {1, 1, 3}},
        {{3, 7, 7, 7}, {3, 2, 1, 0}, {1, 1, 1, 4}},
        {{-4, -2}, {1, 0}, {1, 2}},
        {{0, 0}, {1, 0}, {1, 1}},
        // Ties at the top and in the middle; a lone player below zero still comes first.
        {{10, 10, 5, 3}, {1, 0, 2, 3}, {1, 1, 3, 4}},
        {{10, 7, 7, 3}, {0, 2, 1, 3}, {1, 2, 2, 4}},
        {{-2}, {0}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.credits));
        // The session is shared by all the cases, so the players of the previous one have to go
        // first.
        session->RemoveAllPlayers();
        for (size_t i = 0; i < c.credits.size(); ++i)
            seat(int(i), c.credits[i], uint32_t(100 + i));
        std::vector<int> order;
        for (const Ptr<KQ::Player>& p : session->GetPlayersSortedMostTotalCreditsToLeast())
            order.push_back(p->GetID().value);
        EXPECT_EQ(order, c.order);
        std::vector<int> places;
        // The statistics must come in the same order as the sorted players, which the user ids
        // prove. With credits 5, 10, 10 the ranking starts with player 2, so the first entry has
        // user id 102 and score 10.
        std::vector<Ptr<KQ::KQPlayerStat>> stats = session->GetFinalPlayerStatVector();
        for (size_t i = 0; i < stats.size(); ++i) {
            places.push_back(stats[i]->order);
            EXPECT_EQ(stats[i]->userID, 100 + c.order[i]);
            EXPECT_EQ(stats[i]->score, float(c.credits[size_t(c.order[i])]));
        }
        EXPECT_EQ(places, c.places);
    }
}

// A state that notes the events it was given.
class NotingState : public TEV::State {
public:
    explicit NotingState(TEV::EventSession* session) : TEV::State(session) {}
    bool IsInteractive() override { return true; }
    // Only the event's type is noted and nothing is carried out, so any change to the hourglass in
    // the test comes from the session and not from the state.
    void ProcessGameEvent(Ptr<TEV::BaseGameEvent> event) override { seen.push_back(event->GetEventType()); }
    std::vector<int> seen;
};

// A building move reaches the state only while the building scene is shown, a flight move only
// while the flight scene is, whether loading or not. The hourglass changes in a single
// combination: a move that carries a time, replayed while loading, with the building scene shown.
TEST_F(GameSessionGameTest, MovesReachTheStateOfTheirOwnSceneOnlyAndAReplayResetsTheHourglass)
{
    enum Kind { TIMED_BUILD, UNTIMED_BUILD, FLIGHT };
    enum Shown { BUILD, FLIGHT_SCENE, OTHER };
    struct Case {
        Kind kind;
        Shown shown;
        bool loading;
        bool reached;
        float hourglass;
    };
    // The two times differ so that an untouched hourglass can be told from one set by the event.
    const float kStanding = 5000.0f;
    const float kCarried = 1234.0f;
    const Case cases[] = {
        {TIMED_BUILD, BUILD, false, true, kStanding},
        {TIMED_BUILD, BUILD, true, true, kCarried},
        {TIMED_BUILD, FLIGHT_SCENE, false, false, kStanding},
        {TIMED_BUILD, FLIGHT_SCENE, true, false, kStanding},
        {TIMED_BUILD, OTHER, true, false, kStanding},
        {UNTIMED_BUILD, BUILD, false, true, kStanding},
        {UNTIMED_BUILD, BUILD, true, true, kStanding},
        {UNTIMED_BUILD, FLIGHT_SCENE, false, false, kStanding},
        {FLIGHT, FLIGHT_SCENE, false, true, kStanding},
        {FLIGHT, FLIGHT_SCENE, true, true, kStanding},
        {FLIGHT, BUILD, false, false, kStanding},
        {FLIGHT, OTHER, false, false, kStanding},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << ", scene " << c.shown << ", loading " << c.loading);
        // Made for every case, even when another scene is shown, so that its hourglass can also be
        // checked to have stayed at the standing time.
        Ptr<KQ::ShipBuildSceneReal> build = new KQ::ShipBuildSceneReal;
        build->hourglassPhases = new KQ::HourglassPhases;
        build->hourglassPhases->SetRemainingTime(kStanding);
        // Each branch is wrapped in the base pointer type because a conditional expression needs
        // one common type for the three different scenes.
        Ptr<Kiln::BaseScene> shown = c.shown == BUILD          ? Ptr<Kiln::BaseScene>(build.Get())
                                     : c.shown == FLIGHT_SCENE ? Ptr<Kiln::BaseScene>(new KQ::FlightScene)
                                                               : Ptr<Kiln::BaseScene>(new TEV::Scene);
        game->SetMainScene(shown.Get());
        // A new state for each case starts with an empty list, so the count afterwards is 1 or 0
        // for this event alone.
        Ptr<NotingState> state = new NotingState(session.Get());
        session->SetState(state, false);
        session->SetIsLoading(c.loading);

        Ptr<TEV::BaseGameEvent> event;
        if (c.kind == TIMED_BUILD) {
            // The time is set through the concrete type before the pointer is stored as the base
            // event, which the session is then given.
            Ptr<KQ::EventPickPart> pick = new KQ::EventPickPart;
            pick->buildTime = kCarried;
            event = pick;
        } else if (c.kind == UNTIMED_BUILD) {
            event = new KQ::EventAddSlotToPlan;
        } else {
            event = new KQ::EventFlightAccept;
        }
        session->ProcessEvent(event.Get());
        EXPECT_EQ(state->seen.size(), c.reached ? 1u : 0u);
        EXPECT_EQ(build->hourglassPhases->hourglass->GetTimeLeft(), c.hourglass);
        // Loading and the shown scene outlast the loop body's own objects, so both are reset
        // before the next case.
        session->SetIsLoading(false);
        game->SetMainScene(nullptr);
    }
}

TEST_F(GameSessionGameTest, AnAutopilotFlightKeepsItsComputerOpponents)
{
    struct Case {
        int flightOption;
        int phase;
        bool kept;
    };
    // Both conditions are needed: flight option 2 and phase 1. The second row changes only the
    // phase and the third only the option, and either is enough to release the opponent.
    const Case cases[] = {{2, 1, true}, {2, 0, false}, {1, 1, false}, {0, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "flight option " << c.flightOption << ", phase " << c.phase);
        session->RemoveAllPlayers();
        Ptr<KQ::Player> ai = seat(0, 0);
        ai->aiSettings = new KQ::AISettings;
        game->missionHandler->description.flightOption = KQ::MissionDescriptionTypes::FlightOption(c.flightOption);
        game->missionHandler->phase = c.phase;
        session->ReleaseAllAI();
        EXPECT_EQ(ai->HasAI(), c.kept);
        // Releasing the computer's control also leaves the player no longer local, while a kept
        // opponent stays local.
        EXPECT_EQ(ai->local, c.kept);
    }
}

TEST_F(GameSessionGameTest, OnlyRealTimeOnlineBuildingLoadsNoAnimations)
{
    struct Case {
        bool online;
        bool passAndPlay;
        int gameType;
        bool inBuildScene;
        bool allowed;
    };
    // The first row meets all four conditions for the ban: online, not pass-and-play, game type 0
    // and the building scene shown. Each later row breaks exactly one of them, and loading is
    // allowed again.
    const Case cases[] = {
        {true, false, 0, true, false}, {true, false, 0, false, true}, {true, false, 1, true, true},
        {true, true, 0, true, true},   {false, false, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.online << c.passAndPlay << c.gameType << c.inBuildScene);
        game->missionHandler->description.isOnline = c.online;
        game->missionHandler->description.isPassAndPlay = c.passAndPlay;
        game->missionHandler->description.gameType = KQ::MissionDescriptionTypes::GameType(c.gameType);
        Ptr<Kiln::BaseScene> shown = c.inBuildScene ? Ptr<Kiln::BaseScene>(new KQ::ShipBuildSceneReal)
                                                    : Ptr<Kiln::BaseScene>(new KQ::FlightScene);
        game->SetMainScene(shown.Get());
        EXPECT_EQ(session->IsAnimLoadingAllowed(), c.allowed);
        game->SetMainScene(nullptr);
    }
}

TEST_F(GameSessionGameTest, TheCampaignLoadMarkerGoesWithTheFirstLiveMoveOnly)
{
    game->missionHandler->missionMode = 1;
    game->SetCampaignMissionLoadCheck();
    const Kiln::String marker = game->GetCampaignMissionLoadCheckFilePath();
    // Asserted, not merely expected: without the file at the start, its absence after the live
    // move would prove nothing.
    ASSERT_TRUE(Kiln::File::fileExists(marker.c_str()));

    // Replayed moves are the load itself: the marker stays.
    session->SetIsLoading(true);
    Ptr<KQ::EventAddSlotToPlan> replayed = new KQ::EventAddSlotToPlan;
    session->ProcessEvent(replayed.Get());
    session->SetIsLoading(false);
    EXPECT_TRUE(Kiln::File::fileExists(marker.c_str()));

    // The same kind of event as the replayed one, so only the loading flag can explain why the
    // marker goes this time.
    Ptr<KQ::EventAddSlotToPlan> live = new KQ::EventAddSlotToPlan;
    session->ProcessEvent(live.Get());
    EXPECT_FALSE(Kiln::File::fileExists(marker.c_str()));

    // A marker that appears later without a new campaign load is none of this session's
    // business: later moves do not look for it.
    Kiln::File::fileCreateEmpty(marker.c_str());
    Ptr<KQ::EventAddSlotToPlan> next = new KQ::EventAddSlotToPlan;
    session->ProcessEvent(next.Get());
    EXPECT_TRUE(Kiln::File::fileExists(marker.c_str()));
}

TEST_F(GameSessionGameTest, NoMissionRegistersNoComponent)
{
    Ptr<TEV::Scene> scene = new TEV::Scene;
    Ptr<TEV::Component> part = new TEV::Component;
    EXPECT_TRUE(session->RegisterComponent(part.Get()));
    game->missionHandler = nullptr;
    // A second, new component, so that the refusal comes from the absent mission handler and not
    // from registering the same one twice.
    Ptr<TEV::Component> other = new TEV::Component;
    EXPECT_FALSE(session->RegisterComponent(other.Get()));
}

TEST_F(GameSessionGameTest, TheGameIsGoneForEverythingReleasedWhileItIsDestroyed)
{
    // The mission the game holds goes with the game's own fields.
    struct Probe : KQ::MissionHandler {
        // The answer is written through a pointer to the test's variable because the probe itself
        // is gone by the time it can be checked. The pointer must therefore be set before the
        // probe is released.
        ~Probe() override { *sawGame = KQ::GetZUDeze() != nullptr; }
        bool* sawGame = nullptr;
    };
    // Starts as true, so the test also fails if the probe's destructor never runs.
    bool sawGame = true;
    Ptr<Probe> probe = new Probe;
    probe->sawGame = &sawGame;
    game->missionHandler = probe;
    // Leaves the game as the probe's holder, so that it is destroyed together with the game and
    // not at the end of the test.
    probe = nullptr;
    EXPECT_EQ(KQ::GetZUDeze(), game.Get());
    // The session is detached and the fixture's reference to it dropped first, so that clearing
    // the last pointer below destroys the game at that point.
    game->changeGameSession(nullptr, true);
    session = nullptr;
    game = nullptr;
    EXPECT_FALSE(sawGame);
}

}  // namespace
