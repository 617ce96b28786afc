// The states after the scores: a challenge's objectives and domination, the campaign's
// landing with its rules, and the flight tutorial's prompts.
#include "KQComputerFlight.h"
#include "KQSessionFixture.h"

#include "KQAdventureCard.h"
#include "KQCampaignScript.h"
#include "KQExpansionObjectives.h"
#include "KQExpansionObjectivesState.h"
#include "KQFlightLane.h"
#include "KQFlightScene.h"
#include "KQFlightSceneScoring.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVStatusBar.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnFile.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using KQ::FlightScene;
using EndCondition = KQ::MissionDescriptionTypes::WinCondition;

// FinishMission only raises a flag here, so the landing test can see that the flight asked for the
// mission's end without that end running and tearing down what the test still checks.
class EndStatesGame : public KQ::Game {
public:
    EndStatesGame() { virtualScreen = TabletCanvas(); }
    void FinishMission() override { finished = true; }
    bool finished = false;
};

// The tests drive the end states by hand: start() gives a live flight scene with no session state
// left, and each test then builds the state it wants and calls its steps itself.
class FlightEndStatesTest : public GameSessionFixture<EndStatesGame> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        s3eFileReadConfig();
        game->LoadGameData();
        // The tests write the landing rule and variables straight through campaignScript with no
        // null check, so one is made if loading the data left none.
        if (!game->campaignScript)
            game->campaignScript = std::make_unique<KQ::CampaignScript>();
    }
    void TearDown() override
    {
        // Only the objectives test sets up profiles, hence the null check. The active one is
        // dropped so that the test which needs no profile does not inherit it.
        if (game->GetProfiles())
            game->GetProfiles()->SetNoActiveProfile();
        EndComputerFlight(*game);
        GameSessionFixture::TearDown();
    }
    // Prepares a computer flight, makes seat 0 this device's player, starts the phase and runs one
    // frame, then clears the session's states so that nothing but the test's own state advances.
    // The result is null if the current scene is not a flight scene, so callers assert on it
    // before use.
    FlightScene* start(int players)
    {
        // This has to be an EXPECT: the fatal ASSERT macros return without a value, which a
        // function returning a pointer cannot do.
        EXPECT_TRUE(PrepareComputerFlight(*game, *session, players));
        session->SetThisPlayer(session->GetKQPlayer(0).Get());
        game->StartFlightPhase();
        RunFlightFrame(*game);
        session->ClearStates();
        return dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    }
    // Makes a fresh profile active, held in memory. The help marker is a file, so it would outlive
    // the profile and carry over from one case to the next; it is deleted here.
    void profile(const char* name)
    {
        game->SetProfiles(new TEV::Profiles);
        game->GetProfiles()->SetActiveProfileInMemory(new TEV::Profile(Kiln::String(name)));
        Kiln::String const marker = FlightScene::ExpansionObjectivesState::MarkerPath();
        if (Kiln::File::fileExists(marker.c_str()))
            Kiln::File::fileDelete(marker.c_str());
    }
    // Runs the state's steps, as the session would once each delay is over, until it
    // reaches the step or hands over to the after-scoring state.
    void runTo(FlightScene::ExpansionObjectivesState& state, int32_t last)
    {
        // The limit of ten steps keeps a state that never reaches the target from hanging the
        // test. A state already at or past the target is not stepped at all.
        for (int i = 0; i < 10 && state.GetStep() < last; ++i)
            state.OneStep(0);
    }
};

// ---- The challenge's objectives ------------------------------------------------------------

TEST_F(FlightEndStatesTest, TheObjectivesLeadToTheDominationHelpAndRecordOnlyWhenTheyApply)
{
    // best and current go to the state's constructor, while helpShown and record are expectations.
    // A record needs a current value strictly above the best: 13 against 12 is one, 12 against 12
    // and 0 against 0 are not.
    struct Case {
        const char* name;
        bool failed;
        bool markerBefore;
        int32_t best;
        int32_t current;
        bool helpShown;
        bool record;
    } const cases[] = {
        {"a failed objective", true, false, 12, 13, false, false},
        {"first domination display", false, false, 12, 12, true, false},
        {"13 against 12", false, true, 12, 13, false, true},
        {"12 against 12", false, true, 12, 12, false, false},
        {"0 against 0", false, true, 0, 0, false, false},
    };
    FlightScene* scene = start(2);
    ASSERT_NE(scene, nullptr);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        profile("pilot");
        if (c.markerBefore)
            FlightScene::ExpansionObjectivesState::SetDominationHelpAsSeen();
        KQ::MissionHandler& handler = *game->missionHandler;
        // One scene and one handler serve all the cases, so the conditions are rebuilt each time.
        // Without the reset the second case would hold four conditions instead of the two expected
        // below.
        handler.description.winConditions = KQ::MissionDescriptionTypes::WinConditions();
        handler.description.winConditions.AddWinCondition(EndCondition::DidntGiveUp);
        handler.description.winConditions.AddWinCondition(EndCondition::ScoreWinner);
        // A failed condition left from the first case would make the later ones fail too.
        handler.failedConditions.clear();
        if (c.failed)
            handler.failedConditions.insert(
                handler.description.winConditions.GetWinCondition(EndCondition::ScoreWinner));
        Ptr<FlightScene::ExpansionObjectivesState> state =
            new FlightScene::ExpansionObjectivesState(scene, c.best, c.current);
        // The state is never handed to the session, so the test has to call Init itself.
        state->Init();
        ASSERT_NE(state->GetObjectives(), nullptr);
        EXPECT_EQ(state->GetObjectives()->GetObjectives().size(), 2u);
        runTo(*state, 2);
        // A failed objective jumps over the domination steps: asked to run to 2, the state lands
        // on 5. When all are met it stops at 2.
        EXPECT_EQ(state->GetStep(), c.failed ? 5 : 2);
        // For the failed case this runs no step, as 5 is already reached; the others walk through
        // the domination display.
        runTo(*state, 5);
        EXPECT_EQ(state->GetActualLabel() != nullptr, !c.failed) << "the domination shows only when all were met";
        EXPECT_EQ(state->GetRecordLabel() != nullptr, c.record);
        // The marker exists after a first display, and stays as it was after a failed one.
        EXPECT_EQ(FlightScene::ExpansionObjectivesState::WasDominationHelpShownBefore(), c.markerBefore || c.helpShown);
        if (!c.failed) {
            // The best label exists whenever the domination is shown, but is visible only for a
            // best value above 0, so the row with 0 against 0 hides it.
            EXPECT_EQ(state->GetBestLabel()->IsVisible(), c.best > 0);
            // The bottom edge of the objectives panel, with its vertical scale applied. With Y 40,
            // height 200 and scale 0.5 it is 140, and the actual label belongs at 290 when a best
            // value is shown above it, or at 240 when none is.
            float const below = state->GetObjectives()->GetY() +
                                state->GetObjectives()->GetHeight() * state->GetObjectives()->GetScaleY();
            EXPECT_FLOAT_EQ(state->GetActualLabel()->GetY(), below + (c.best > 0 ? 150.0f : 100.0f));
        }
        // The test's own reference is released before the states are cleared, so the next case
        // starts with neither.
        state = nullptr;
        session->ClearStates();
    }
}

TEST_F(FlightEndStatesTest, WithoutAProfileTheHelpCountsAsSeenAndOnlyExistingVariablesAreWritten)
{
    FlightScene* scene = start(2);
    ASSERT_NE(scene, nullptr);
    // profile() is not called in this test, so no profile is active, and the help is reported as
    // seen rather than shown.
    EXPECT_TRUE(FlightScene::ExpansionObjectivesState::WasDominationHelpShownBefore());
    FlightScene::ExpansionObjectivesState::SetDominationHelpAsSeen();  // nowhere to write: nothing
    // Only the best value's variable is created beforehand. Init overwrites its 1 with the 7 given
    // to the state, while the 9 finds no variable to go into and must not create one.
    game->campaignScript->SetVariable(Kiln::String("bestDominationValue"), 1);
    Ptr<FlightScene::ExpansionObjectivesState> state = new FlightScene::ExpansionObjectivesState(scene, 7, 9);
    state->Init();
    EXPECT_EQ(game->campaignScript->GetVariable(Kiln::String("bestDominationValue")), 7);
    EXPECT_FALSE(game->campaignScript->HasVariable(Kiln::String("currentDominationValue")));
    session->ClearStates();
}

// ---- The campaign landing --------------------------------------------------------------------

TEST_F(FlightEndStatesTest, TheLandingHeadingIsDefinedEverywhere)
{
    float const pi = 3.14159265f;
    // dx and dy are the offset to the station in screen coordinates, where a negative dy points
    // up; expected is the turn in radians.
    struct Case {
        float dx, dy, expected;
    } const cases[] = {
        {0.0f, -100.0f, 0.0f},               // straight ahead (up the screen)
        {100.0f, -100.0f, -pi / 4.0f},       // atan(dx / dy)
        {0.0f, 100.0f, -pi},                 // behind: a half turn
        {100.0f, 100.0f, pi / 4.0f - pi},    // atan(dx / dy) - pi
        {-100.0f, 100.0f, -pi / 4.0f - pi},  //
        {100.0f, 0.0f, -pi / 2.0f},          // dy = 0: no division, the turn of its neighbours
        {-100.0f, 0.0f, -1.5f * pi},         //
        {0.0f, 0.0f, 0.7f},                  // already there: no turn
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dx << ", " << c.dy);
        // The last argument is the heading the ship already has. It comes back only for a zero
        // offset; in the other rows 0.7 leaves no trace in the result.
        float const angle = FlightScene::CampaignLandingAnimState::LandingAngle(c.dx, c.dy, 0.7f);
        EXPECT_TRUE(std::isfinite(angle));
        // For (100, 100) the angle is atan(1) - pi, about -2.356. For (100, 0) it is -pi/2, the
        // value that atan(dx / dy) approaches from above and that the turned form approaches from
        // below, so the heading does not jump there.
        EXPECT_NEAR(angle, c.expected, 1e-5f);
        // Where dy is not 0 it is the heading atan(dx / dy), a half turn on when dy > 0.
        if (c.dy != 0.0f) {
            // The same angle is worked out again from the formula. Rows with dy = 0 stay out
            // because the quotient is undefined or infinite there.
            EXPECT_NEAR(angle, std::atan(c.dx / c.dy) - (c.dy >= 0.0f ? pi : 0.0f), 1e-5f);
        }
    }
}

TEST_F(FlightEndStatesTest, TheLandingRuleDecidesWhoLandsAndWhetherTheMissionFails)
{
    // landing is the number of players still in the lane afterwards. The mission fails when the
    // rule leaves this device's player out: with OnlyWinner and ownPlace 1 the order is seat 1,
    // seat 0, seat 2, so seat 1 lands alone and the mission is lost. An unknown rule, or an empty
    // scoring order, lets all three land.
    struct Case {
        const char* rule;
        int ownPlace;  // 0 first in the scoring order, 1 second; -1: nobody scored
        size_t landing;
        bool failed;
    } const cases[] = {
        {"Noone", 0, 0, true},     {"OnlyWinner", 1, 1, true}, {"OnlyWinner", 0, 1, false},
        {"OnlyLoser", 0, 1, true}, {"anything", 0, 3, false},  {"OnlyWinner", -1, 3, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rule << " " << c.ownPlace);
        // Each case needs its own flight because the landing takes players out of the lane. Three
        // players keep the winner, the loser and the one between them apart.
        FlightScene* scene = start(3);
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->lane, nullptr);
        Ptr<KQ::Player> const me = session->GetKQPlayer(0);
        // The order starts with the two opponents only; seat 0 is then inserted at its place, or
        // the whole order is emptied when nobody scored.
        std::vector<Ptr<KQ::Player>> order = {session->GetKQPlayer(1), session->GetKQPlayer(2)};
        if (c.ownPlace >= 0)
            order.insert(order.begin() + c.ownPlace, me);
        else
            order.clear();
        scene->lane->SetScoringOrder(order);
        game->campaignScript->landingRule = Kiln::String(c.rule);
        Ptr<TEV::Area> station = new TEV::Area(0, 0, 0, 0);
        // The scene must know its station, or the state passes over the landing, as the next test
        // shows.
        scene->campaignStation = station.Get();
        scene->lane->Add(Ptr<TEV::Component>(station.Get()));
        station->SetPosition(500.0f, -2000.0f);
        // Set to won so that a failing rule shows up as a change.
        game->missionWon = true;
        Ptr<FlightScene::CampaignLandingAnimState> landing = new FlightScene::CampaignLandingAnimState(scene);
        // After two steps the rule has been applied, the players it excludes are gone and the
        // ships left are on their way. The third step brings the blackout and the fourth ends the
        // mission.
        landing->OneStep(0);
        landing->OneStep(0);
        EXPECT_EQ(landing->GetStep(), 2);
        EXPECT_EQ(!game->missionWon, c.failed);
        std::vector<Ptr<KQ::Player>> const left = scene->lane->GetPlayersInOrder();
        EXPECT_EQ(left.size(), c.landing);
        for (Ptr<KQ::Player> const& player : left)
            EXPECT_TRUE(player->ship->IsTimelinePlaying()) << "every remaining ship flies in";
        landing->OneStep(0);
        ASSERT_NE(landing->GetBlackout(), nullptr);
        EXPECT_EQ(landing->GetStep(), 3);
        landing->OneStep(0);
        EXPECT_EQ(landing->GetStep(), 4);
        EXPECT_TRUE(game->finished) << "the flight ends after the landing";
        landing = nullptr;
        game->finished = false;
        EndComputerFlight(*game);
        // The game outlives the case, so the flag is lowered and the old flight ended first; then
        // the fixture and the game both get the new session that the next start() works on.
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
    }
}

TEST_F(FlightEndStatesTest, WithoutAStationNothingLandsAndNothingFails)
{
    FlightScene* scene = start(2);
    ASSERT_NE(scene, nullptr);
    // With a station this rule would empty the lane and fail the mission. Without one, two steps
    // already lead to step 3, both players stay and the mission remains won.
    game->campaignScript->landingRule = Kiln::String("Noone");
    game->missionWon = true;
    Ptr<FlightScene::CampaignLandingAnimState> landing = new FlightScene::CampaignLandingAnimState(scene);
    landing->OneStep(0);
    landing->OneStep(0);
    EXPECT_EQ(landing->GetStep(), 3);
    EXPECT_TRUE(game->missionWon);
    EXPECT_EQ(scene->lane->GetPlayersInOrder().size(), 2u);
}

// ---- The flight tutorial ---------------------------------------------------------------------

TEST_F(FlightEndStatesTest, TheTutorialPromptsMoveOnlyOnTheirGesture)
{
    FlightScene* scene = start(2);
    ASSERT_NE(scene, nullptr);
    Ptr<FlightScene::TutorialBasicsState> tutorial = new FlightScene::TutorialBasicsState(scene, 1);
    Ptr<KQ::Player> const me = session->GetKQPlayer(0);
    Ptr<KQ::Player> const instructor = session->GetKQPlayer(1);
    // GetInstructor: the first on the track who is not this device's person.
    me->aiSettings = nullptr;
    // With both its AI members cleared seat 0 counts as a person; seat 1 keeps its own and is
    // found as the instructor.
    me->flightAI = nullptr;
    ASSERT_EQ(tutorial->GetInstructor(), instructor.Get());

    Kiln::TapGestureEvent tap;
    // The event is reported as handled although the step stays at 1; only a tap on the player's
    // own ship moves on.
    EXPECT_TRUE(tutorial->ProcessEvent(Ptr<TEV::Component>(instructor->ship.Get()), &tap));
    EXPECT_EQ(tutorial->GetTutorialStep(), 1) << "a tap elsewhere only flashes the status bar";
    EXPECT_TRUE(tutorial->ProcessEvent(Ptr<TEV::Component>(me->ship.Get()), &tap));
    EXPECT_EQ(tutorial->GetTutorialStep(), 2);

    // The rows bracket the rule: straight up by 50 is not enough, up by 200 with a drift of 20 is,
    // and up by 100 with 300 sideways is not.
    struct Swipe {
        float dx, dy;
        bool counts;
    } const swipes[] = {{0.0f, 200.0f, false}, {300.0f, -100.0f, false}, {0.0f, -50.0f, false}, {20.0f, -200.0f, true}};
    for (Swipe const& s : swipes) {
        SCOPED_TRACE(::testing::Message() << s.dx << ", " << s.dy);
        Kiln::SwipeGestureEvent swipe;
        swipe.startX = 400.0f;
        swipe.startY = 800.0f;
        swipe.endX = 400.0f + s.dx;
        swipe.endY = 800.0f + s.dy;
        EXPECT_EQ(FlightScene::TutorialBasicsState::IsUpwardSwipe(&swipe), s.counts);
    }
    Kiln::SwipeGestureEvent down;
    // Only the end is set, so this is a downward swipe as long as the event's default startY is
    // below 200.
    down.endY = 200.0f;
    tutorial->ProcessEvent(scene->GetRoot(), &down);
    EXPECT_EQ(tutorial->GetTutorialStep(), 2) << "a downward swipe does not count";
    Kiln::SwipeGestureEvent up;
    // From 800 to 500 is 300 up, which takes the tutorial to the zoom prompt.
    up.startY = 800.0f;
    up.endY = 500.0f;
    tutorial->ProcessEvent(scene->GetRoot(), &up);
    EXPECT_EQ(tutorial->GetTutorialStep(), 3);
    ASSERT_NE(scene->zoomOutButton, nullptr);
    tutorial->ProcessEvent(scene->zoomOutButton, &tap);
    EXPECT_EQ(tutorial->GetTutorialStep(), 4);
    // The tap on the zoom button must not also count as a press of fast forward.
    EXPECT_FALSE(scene->fastForwardPressed);
    session->ClearStates();
}

TEST_F(FlightEndStatesTest, AReplaySkipsTheTutorialsTeaching)
{
    FlightScene* scene = start(2);
    ASSERT_NE(scene, nullptr);
    // The loading flag marks a replay. It has to be set before the state is built, since the step
    // is already 2 straight after construction, with no step run.
    session->SetIsLoading(true);
    Ptr<FlightScene::TutorialCardInfoState> info = new FlightScene::TutorialCardInfoState(scene, true);
    EXPECT_EQ(info->GetStep(), 2) << "it hands back at its first step";
    session->SetIsLoading(false);
    Ptr<FlightScene::TutorialCardInfoState> live = new FlightScene::TutorialCardInfoState(scene, false);
    EXPECT_EQ(live->GetStep(), 0);
    // The basics of a replayed tutorial flight start at the wait for the next card.
    Ptr<FlightScene::TutorialBasicsState> basics =
        new FlightScene::TutorialBasicsState(scene, FlightScene::TutorialBasicsState::kFirstPlayingStep);
    // The basics state is made the session's current state because its step hands over through the
    // session, and the check below reads the successor from there.
    session->SetState(basics, true);
    basics->OneStep(0);
    EXPECT_EQ(basics->GetTutorialStep(), 6);
    EXPECT_NE(dynamic_cast<FlightScene::WaitingForNextCardState*>(session->GetCurrentState()), nullptr);
    session->ClearStates();
}

}  // namespace
