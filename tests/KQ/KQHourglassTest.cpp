// The real-time build scene's hourglass: its phase, its three moments and the build time
// that the scene's building events carry; its phases with the one flip, catching up, time's
// up and the wall clock of online games; and the scene's building status that drives it.
#include "KQAISettings.h"
#include "KQBuildEvents.h"
#include "KQBuildingAI.h"
#include "KQCountdown.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQHourglass.h"
#include "KQHourglassPhases.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQRunningMission.h"
#include "KQShipBuildSceneReal.h"
#include "KQShipPartEventsHandlerReal.h"

#include "FakeClock.h"
#include "PlatformFixture.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVEventSaver.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnBaseEventManager.h"

#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <limits>

#include <string>

namespace {

// Counts the hourglass's callbacks.
struct Moments {
    void Finished() { ++finished; }
    void LastTen() { ++lastTen; }
    void Half() { ++half; }
    int finished = 0;
    int lastTen = 0;
    int half = 0;
};

// A lone hourglass with its callbacks counted, without a scene. HourglassPhasesTest builds on this
// fixture and adds a session, players and a mission.
class HourglassTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        game = new KQ::Game;
        glass = new KQ::Hourglass;
        // The delegates keep the address of the moments member. Resetting the counters by
        // assignment leaves that address valid, so the callbacks need no new binding within a
        // test.
        glass->finishedCallback = fastdelegate::MakeDelegate(&moments, &Moments::Finished);
        glass->lastTenSecondsCallback = fastdelegate::MakeDelegate(&moments, &Moments::LastTen);
        glass->halfTimeCallback = fastdelegate::MakeDelegate(&moments, &Moments::Half);
    }
    void TearDown() override
    {
        glass = nullptr;
        // The game is still null if the set-up broke off before making it.
        if (game)
            game->SetMainScene(nullptr);
        game = nullptr;
        PlatformFixture::TearDown();
    }

    Ptr<KQ::Game> game;
    Ptr<KQ::Hourglass> glass;
    Moments moments;
};

TEST_F(HourglassTest, APhaseRunsOutOnceAndReportsItsMomentsInTheirWindows)
{
    // The second argument skips the flip, so sand falls from the first update. With false the
    // glass starts in Flipping.
    glass->Start(5000.0f, true);
    // Five steps use up exactly 5000 ms, and zero left does not yet finish the phase. The sixth
    // step goes below zero; that one reports the end and clamps the time to 0.
    for (int i = 1; i <= 5; ++i) {
        glass->Update(1000.0f);
        EXPECT_EQ(moments.finished, 0) << i;
    }
    glass->Update(1000.0f);
    EXPECT_EQ(moments.finished, 1);
    EXPECT_EQ(glass->GetTimeLeft(), 0.0f) << "clamped";
    EXPECT_EQ(glass->GetState(), KQ::Hourglass::Stopped);
    glass->Update(1000.0f);
    EXPECT_EQ(moments.finished, 1);

    // 20 s in 1 s steps: half time from 10 s on, the last ten seconds only at 10 s.
    moments = {};
    glass->Start(20000.0f, true);
    for (int i = 0; i < 12; ++i)
        glass->Update(1000.0f);
    // The half-time callback comes on each update inside its window, not once: after steps 10, 11
    // and 12 there are 10, 9 and 8 s left, which makes three calls. Whoever listens has to cope
    // with repeats.
    EXPECT_EQ(moments.half, 3);
    EXPECT_EQ(moments.lastTen, 1);

    // A negative time ends the phase at once.
    glass->SetTime(-1.0f);
    // The counters were reset before this phase, so the one call comes from the negative time.
    EXPECT_EQ(moments.finished, 1);
    EXPECT_EQ(glass->GetState(), KQ::Hourglass::Stopped);
}

TEST_F(HourglassTest, APauseDuringTheFlipAbandonsItAndResumingCountsOn)
{
    glass->Start(3000.0f, false);
    EXPECT_EQ(glass->GetState(), KQ::Hourglass::Flipping);
    glass->Update(100.0f);
    EXPECT_EQ(glass->GetTimeLeft(), 3000.0f) << "no sand falls while it turns";
    // Pausing in mid-turn sets the glass upright and drops the rest of the flip. Resume then goes
    // straight to running, so 100 ms later 2900 are left. startRound() uses the same effect.
    glass->Pause();
    EXPECT_EQ(glass->GetState(), KQ::Hourglass::Paused);
    EXPECT_EQ(glass->GetAngle(), 0.0f);
    glass->Update(100.0f);
    EXPECT_EQ(glass->GetTimeLeft(), 3000.0f);
    glass->Resume();
    glass->Update(100.0f);
    EXPECT_EQ(glass->GetTimeLeft(), 2900.0f);
    // Stop also empties the glass, but unlike a run-out it does not call the finished callback, so
    // nothing moves on to another phase because of it.
    glass->Stop();
    EXPECT_EQ(glass->GetTimeLeft(), 0.0f);
    EXPECT_EQ(moments.finished, 0) << "a stop reports nothing";
}

TEST_F(HourglassTest, TheRealTimeSceneStampsItsEventsWithTheHourglassTime)
{
    Ptr<KQ::ShipBuildSceneReal> scene = new KQ::ShipBuildSceneReal;
    game->SetMainScene(scene.Get());
    EXPECT_NE(dynamic_cast<KQ::ShipPartEventsHandlerReal*>(scene->GetPartEventsHandler()), nullptr);
    EXPECT_EQ(scene->GetBuildPointsRules(), nullptr) << "real-time building has no build points";
    scene->hourglassPhases->hourglass->Start(60000.0f, true);
    scene->hourglassPhases->hourglass->Update(2500.0f);
    KQ::EventPickPart pick;
    // The stamp is the time left, not the time passed: 60000 - 2500 = 57500.
    scene->StampBuildTime(pick);
    EXPECT_EQ(pick.buildTime, 57500.0f);
    // Without the phases the scene has no time to give and says so by returning false.
    scene->hourglassPhases = nullptr;
    float ms = 1.0f;
    EXPECT_FALSE(scene->GetHourglassTime(ms));
}

// A round of real-time building with this device's player and a computer opponent's.
class HourglassPhasesTest : public HourglassTest {
protected:
    void SetUp() override
    {
        HourglassTest::SetUp();
        // Online hourglasses read the wall clock, so the tests replace it with one that moves only
        // when they advance it.
        FakeClock::install();
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        // Events that the hourglass code sends travel through this manager to the session, where
        // timeLeftEvents() finds them.
        session->SetEventManager(new Kiln::SinglePlayerEventManager);
        for (int i = 0; i < 2; ++i) {
            players[i] = new KQ::Player;
            players[i]->SetID(Kiln::PlayerID(i + 1));
            session->AddPlayer(players[i].Get());
        }
        // The first player is the one on this device, the second stands for an opponent. The tests
        // rely on the difference: a run-out looks at the local player's state.
        session->SetThisPlayer(players[0].Get());
        game->missionHandler = new KQ::MissionHandler;
        game->missionHandler->description.version = 350;
        // Set before any scene is made, because the first phase's length follows from the ship
        // class.
        SetRoundShipClass(*game->missionHandler, 1);
    }
    void TearDown() override
    {
        scene = nullptr;
        game->SetMainScene(nullptr);
        game->changeGameSession(nullptr, true);
        session = nullptr;
        players[0] = players[1] = nullptr;
        HourglassTest::TearDown();
    }
    // The scene of the round's class, with building running and the first phase's sand
    // falling (the flip is cut short as a pause does).
    KQ::HourglassPhases& startRound()
    {
        // Each call replaces the scene, so a reference returned by an earlier call must not be
        // used after it.
        scene = new KQ::ShipBuildSceneReal;
        game->SetMainScene(scene.Get());
        // Start() leaves a scene that is merely made alone, so the status is moved to waiting
        // first.
        scene->SetBuildingStatus(KQ::ShipBuildSceneBase::StatusWaiting);
        scene->Start();
        KQ::HourglassPhases& phases = *scene->hourglassPhases;
        phases.Pause();
        phases.Resume();
        return phases;
    }
    std::string label(KQ::HourglassPhases& phases)
    {
        // An update of zero milliseconds refreshes the text without letting any sand fall.
        phases.Update(0.0f);
        return phases.timeLabel->GetText();
    }
    size_t timeLeftEvents()
    {
        // Several rounds give queued events the chance to reach the saver. The count covers the
        // whole session, so a later call includes what an earlier one found.
        for (int i = 0; i < 3; ++i)
            session->ProcessEvents(16);
        size_t n = 0;
        for (Ptr<Kiln::BaseEvent> const& event : session->GetEventSaver().events)
            n += dynamic_cast<KQ::EventTimeLeftNotification*>(event.Get()) != nullptr;
        return n;
    }

    Ptr<KQ::GameSession> session;
    Ptr<KQ::Player> players[2];
    Ptr<KQ::ShipBuildSceneReal> scene;
};

TEST_F(HourglassPhasesTest, FirstPhasesByShipClassAndTheFinalPhaseAfterTheFlip)
{
    // The times are multiples of 59940 ms: two for class 2 and three for class 3. The label counts
    // a started second as whole, so 59940 reads 60 and 119880 reads 120. Class 4 shares the time
    // of class 3, and class 0 that of class 1.
    struct Case {
        int32_t shipClass;
        float first;
        const char* shown;
    } const cases[] = {
        {1, 59940.0f, "60"}, {2, 119880.0f, "120"}, {3, 179820.0f, "180"}, {4, 179820.0f, "180"}, {0, 59940.0f, "60"}};
    for (Case const& c : cases) {
        SetRoundShipClass(*game->missionHandler, c.shipClass);
        KQ::HourglassPhases& phases = startRound();
        EXPECT_FLOAT_EQ(phases.hourglass->GetTotalTime(), c.first) << c.shipClass;
        EXPECT_EQ(label(phases), c.shown) << c.shipClass;
    }
    KQ::HourglassPhases& phases = *scene->hourglassPhases;
    // Without a player the call needs neither a token nor an empty glass: it turns to the final
    // phase while sand is still running.
    phases.NextPhase(nullptr);
    EXPECT_FLOAT_EQ(phases.hourglass->GetTotalTime(), KQ::HourglassPhases::LAST_PHASE_DURATION_MS);
    EXPECT_EQ(label(phases), "90");
    // The label never reads 0 here: an empty glass shows 1.
    phases.SetRemainingTime(0.0f);
    EXPECT_EQ(label(phases), "1") << "at zero time left";
}

TEST_F(HourglassPhasesTest, OnlyAPlayerWithAFinishOrderTokenTurnsTheRunOutGlass)
{
    KQ::HourglassPhases& phases = startRound();
    EXPECT_TRUE(phases.onTap(0, 0)) << "a tap on running sand only shows the seconds";
    // One phase left means that the first is on; zero means the final one.
    EXPECT_EQ(phases.GetPhasesLeft(), 1);
    EXPECT_TRUE(phases.timeLabel->IsVisible());

    // 60000 is a little more than the 59940 of the first phase, so this single step runs it out.
    phases.hourglass->Update(60000.0f);
    EXPECT_EQ(phases.hourglass->GetState(), KQ::Hourglass::Stopped) << "nobody has a token: it waits";
    EXPECT_EQ(timeLeftEvents(), 1u);
    EXPECT_FALSE(phases.IsNextPhaseAvailable(players[0].Get()));
    // Same tap, still no token: the empty glass stays as it is.
    phases.onTap(0, 0);
    EXPECT_EQ(phases.GetPhasesLeft(), 1);

    // The player's state is what counts as having a token; from here on the same tap turns the
    // glass.
    players[0]->SetState(KQ::Player::FinishedBuilding);
    EXPECT_TRUE(phases.IsNextPhaseAvailable(players[0].Get()));
    phases.onTap(0, 0);
    EXPECT_EQ(phases.GetPhasesLeft(), 0);
    EXPECT_EQ(phases.hourglass->GetState(), KQ::Hourglass::Flipping);
    // The red background replaces the normal one for the final phase.
    EXPECT_FALSE(phases.background->IsVisible());
    EXPECT_TRUE(phases.redBackground->IsVisible());

    // While building is not running, taps are ignored.
    scene->Stop();
    EXPECT_FALSE(phases.onTap(0, 0));
}

TEST_F(HourglassPhasesTest, AFinishedLocalPlayerTurnsItAtOnceAndTheFinalPhaseEndsBuilding)
{
    KQ::HourglassPhases& phases = startRound();
    // The state is set before the sand runs out, so the run-out itself turns the glass and no tap
    // is needed.
    players[0]->SetState(KQ::Player::FinishedBuilding);
    // The loading flag stands for a replay. It is on only during the run-out, which therefore
    // neither animates the flip nor sends an event.
    session->SetIsLoading(true);
    phases.hourglass->Update(60000.0f);
    session->SetIsLoading(false);
    EXPECT_EQ(phases.GetPhasesLeft(), 0) << "turned in the same frame";
    EXPECT_EQ(phases.hourglass->GetState(), KQ::Hourglass::Running) << "no flip animation during a replay";
    EXPECT_EQ(timeLeftEvents(), 0u) << "none while the session loads";

    // The last ten seconds start the scene's countdown once.
    phases.hourglass->Update(80000.0f);
    EXPECT_TRUE(scene->IsLastTenSecCountdownStarted());
    // The scene drops the callback after its first use, so further updates inside the window
    // cannot start the countdown again.
    EXPECT_FALSE(phases.hourglass->lastTenSecondsCallback);

    phases.hourglass->Update(10000.0f);
    EXPECT_TRUE(phases.IsTimedOut());
    // The end of the final phase stops only those still building. The finished player keeps that
    // state.
    EXPECT_EQ(players[0]->state, KQ::Player::FinishedBuilding);
    EXPECT_EQ(players[1]->state, KQ::Player::BuildingStopped);
    // After time is up there is no phase to turn to, not even for the player with a token.
    EXPECT_FALSE(phases.IsNextPhaseAvailable(nullptr));
    EXPECT_FALSE(phases.IsNextPhaseAvailable(players[0].Get()));
    // This one comes from the final phase. The first run-out happened during the replay and left
    // none.
    EXPECT_EQ(timeLeftEvents(), 1u);
    EXPECT_FALSE(phases.hourglass->finishedCallback) << "no further time-left events";
}

TEST_F(HourglassPhasesTest, CatchingUpWithAFlipMadeElsewhere)
{
    // Asked while the sand runs: the flip comes when it runs out.
    KQ::HourglassPhases& phases = startRound();
    // The argument is the number of phases left to get to. With sand still running the request is
    // remembered and carried out at the run-out, though no player here has a token.
    phases.NextPhaseASAP(0);
    EXPECT_EQ(phases.GetPhasesLeft(), 1);
    phases.hourglass->Update(60000.0f);
    EXPECT_EQ(phases.GetPhasesLeft(), 0);

    // Asked after it ran out: at once.
    KQ::HourglassPhases& again = startRound();
    again.hourglass->Update(60000.0f);
    again.NextPhaseASAP(0);
    EXPECT_EQ(again.GetPhasesLeft(), 0);

    // Asked for the phase it is in: a replay ends the phase now, a live game does nothing.
    KQ::HourglassPhases& same = startRound();
    // One phase is left already, so live there is nothing to catch up with. In a replay the same
    // request stops the sand at once, but the phase count stays at 1 because the flip itself has
    // not been asked for.
    same.NextPhaseASAP(1);
    EXPECT_EQ(same.hourglass->GetState(), KQ::Hourglass::Running);
    session->SetIsLoading(true);
    same.NextPhaseASAP(1);
    session->SetIsLoading(false);
    EXPECT_EQ(same.hourglass->GetState(), KQ::Hourglass::Stopped);
    EXPECT_EQ(same.GetPhasesLeft(), 1);
}

TEST_F(HourglassPhasesTest, ATokenLaidInTheFinalPhaseEndsNobodysTimeLiveOrReplayed)
{
    for (bool replayed : {false, true}) {
        SCOPED_TRACE(replayed ? "replayed" : "live");
        KQ::HourglassPhases& phases = startRound();
        // Set after the round has begun, so both rounds start in the same way and differ only in
        // how the tokens arrive.
        session->SetIsLoading(replayed);
        // The first token: the glass turns once the first phase has run out.
        phases.FinishOrderTokenLaid();
        // The token is laid while sand falls, so the turn waits for the run-out.
        EXPECT_EQ(phases.GetPhasesLeft(), 1);
        phases.hourglass->Update(60000.0f);
        EXPECT_EQ(phases.GetPhasesLeft(), 0);
        // Another token in the final phase: the sand runs on for everybody.
        phases.FinishOrderTokenLaid();
        // In the final phase a further token must not act as another request to end the phase, or
        // the opponent would lose the time left.
        EXPECT_FALSE(phases.IsTimedOut());
        EXPECT_NE(players[1]->state, KQ::Player::BuildingStopped);
        session->SetIsLoading(false);
    }
}

TEST_F(HourglassPhasesTest, AReplayedMoveWithABuildTimeNoPhaseShowsIsRefused)
{
    KQ::HourglassPhases& phases = startRound();
    session->SetIsLoading(true);
    struct Case {
        float buildTime;
        bool taken;
    } const cases[] = {{30000.0f, true},
                       {0.0f, true},
                       {-5.0f, false},
                       {1.0e9f, false},
                       {std::numeric_limits<float>::quiet_NaN(), false},
                       {std::numeric_limits<float>::infinity(), false}};
    // Zero is taken, as the end of a phase. Refused are a negative time, one longer than any
    // phase, infinity and NaN. NaN needs care: it compares false with everything, so a test for
    // being too small or too large does not catch it.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.buildTime);
        // A known time before each move: a refused move has to leave exactly 12345 behind, while a
        // taken one sets its own.
        phases.SetRemainingTime(12345.0f);
        Ptr<KQ::TimedPlayerMove> move = new KQ::TimedPlayerMove(KQ::EVENT_FLIP_PART);
        move->playerId = players[0]->GetID();
        move->buildTime = c.buildTime;
        TraceCapture trace;
        session->ReceiveBuildingEvent(Ptr<TEV::BaseGameEvent>(move.Get()));
        EXPECT_FLOAT_EQ(phases.hourglass->GetTimeLeft(), c.taken ? c.buildTime : 12345.0f);
        // A refusal leaves a message with these words in the trace; an accepted move leaves none.
        EXPECT_EQ(trace.contains("build time"), !c.taken);
    }
    session->SetIsLoading(false);
}

TEST_F(HourglassPhasesTest, AGameOfComputerOpponentsOnlyRunsOutWithoutAPlayerHere)
{
    // Without a local player every step that asks for that player's state or sends an event in
    // their name meets null.
    session->SetThisPlayer(nullptr);
    KQ::HourglassPhases& phases = startRound();
    phases.hourglass->Update(60000.0f);
    phases.NextPhase(nullptr);
    // Cuts the flip short, so the negative time below meets running sand in the final phase.
    phases.Pause();
    phases.Resume();
    phases.hourglass->SetTime(-1.0f);
    EXPECT_TRUE(phases.IsTimedOut());
    EXPECT_EQ(timeLeftEvents(), 0u);
    // The first player is now just one of the opponents and is stopped like them.
    EXPECT_EQ(players[0]->state, KQ::Player::BuildingStopped);
}

TEST_F(HourglassPhasesTest, OnlineGamesCountByTheClockExceptWhileReplaying)
{
    // Set before the scene is made, since its hourglass takes up the online mode then.
    game->missionHandler->description.isOnline = true;
    KQ::HourglassPhases& phases = startRound();
    ASSERT_TRUE(phases.hourglass->IsOnlineMode());
    FakeClock::advanceMs(5000);
    phases.hourglass->Update(16.0f);
    // The clock decides: 59940 - 5000 = 54940. The 16 ms handed to the update do not count.
    EXPECT_FLOAT_EQ(phases.hourglass->GetTimeLeft(), 54940.0f);
    session->SetIsLoading(true);
    FakeClock::advanceMs(3000);
    phases.hourglass->Update(16.0f);
    EXPECT_FLOAT_EQ(phases.hourglass->GetTimeLeft(), 54940.0f) << "a replay keeps the recorded time";
    session->SetIsLoading(false);
    phases.hourglass->Update(16.0f);
    // The 3000 ms that passed during the replay are made up for on the first live update: 54940 -
    // 3000 = 51940.
    EXPECT_FLOAT_EQ(phases.hourglass->GetTimeLeft(), 51940.0f);
    // A time set from a move becomes the clock's reference.
    phases.SetRemainingTime(30000.0f);
    // The new time counts from the phase's start on the clock, 8000 ms ago by now: 30000 - 8000 =
    // 22000.
    EXPECT_FLOAT_EQ(phases.hourglass->GetTimeLeft(), 22000.0f);
}

TEST_F(HourglassPhasesTest, BuildingStatusStartsPausesAndResumesTheHourglass)
{
    scene = new KQ::ShipBuildSceneReal;
    game->SetMainScene(scene.Get());
    KQ::Hourglass& glass = *scene->hourglassPhases->hourglass;
    scene->Start();
    EXPECT_EQ(scene->GetBuildingStatus(), KQ::ShipBuildSceneBase::StatusMade) << "not before the set-up";
    EXPECT_EQ(glass.GetState(), KQ::Hourglass::Stopped);

    scene->SetBuildingStatus(KQ::ShipBuildSceneBase::StatusWaiting);
    scene->Start();
    EXPECT_EQ(scene->GetBuildingStatus(), KQ::ShipBuildSceneBase::StatusRunning);
    EXPECT_EQ(glass.GetState(), KQ::Hourglass::Flipping);
    scene->Pause();
    EXPECT_EQ(scene->GetBuildingStatus(), KQ::ShipBuildSceneBase::StatusStopped);
    // Paused in mid-flip, so the glass is running after Resume and does not turn again.
    EXPECT_EQ(glass.GetState(), KQ::Hourglass::Paused);
    EXPECT_TRUE(scene->paused);
    scene->Resume();
    EXPECT_EQ(scene->GetBuildingStatus(), KQ::ShipBuildSceneBase::StatusRunning);
    EXPECT_EQ(glass.GetState(), KQ::Hourglass::Running);
    scene->Stop();
    EXPECT_TRUE(scene->stopped);
    // Play picks building up again after a Stop and clears the stopped flag.
    scene->Play();
    EXPECT_EQ(scene->GetBuildingStatus(), KQ::ShipBuildSceneBase::StatusRunning);
    EXPECT_FALSE(scene->stopped);

    // An online real-time game runs on through one device's pause.
    game->missionHandler->description.isOnline = true;
    // The others build on meanwhile, so the pause changes neither the status nor the hourglass.
    scene->Pause();
    EXPECT_EQ(scene->GetBuildingStatus(), KQ::ShipBuildSceneBase::StatusRunning);
    EXPECT_EQ(glass.GetState(), KQ::Hourglass::Running);

    // A tutorial starts from the made scene, without the hourglass.
    game->missionHandler->description.isOnline = false;
    game->missionHandler->description.isTutorial = true;
    scene = new KQ::ShipBuildSceneReal;
    game->SetMainScene(scene.Get());
    // No waiting status is needed here, unlike the start of a normal game above.
    scene->Start();
    EXPECT_EQ(scene->GetBuildingStatus(), KQ::ShipBuildSceneBase::StatusRunning);
    // Read through the new scene, because the glass reference belongs to the one it replaced.
    EXPECT_EQ(scene->hourglassPhases->hourglass->GetState(), KQ::Hourglass::Stopped);
}

// Counts the frames it is given.
class CountingAI : public KQ::BuildingAI {
public:
    CountingAI(KQ::Player* player) : KQ::BuildingAI(player, new KQ::AISettings, 1) {}
    // Does not call the base class, so the opponent builds nothing and the number tells just how
    // often the scene gave it a frame.
    void Process(float) override { ++frames; }
    int frames = 0;
};

TEST_F(HourglassPhasesTest, BuildingStartsOnGoAndOpponentsBuildOnlyWhileItRuns)
{
    scene = new KQ::ShipBuildSceneReal;
    game->SetMainScene(scene.Get());
    players[1]->aiSettings = new KQ::AISettings;
    // The test's own pointer keeps the counter readable whatever the player does with its copy.
    Ptr<CountingAI> ai = new CountingAI(players[1].Get());
    players[1]->buildingAI = ai.Get();

    scene->SetBuildingStatus(KQ::ShipBuildSceneBase::StatusWaiting);
    scene->CreateCountdown();
    ASSERT_TRUE(scene->startCountdown);
    // Starts the countdown, not the building: the status stays at waiting until the last text.
    scene->startBuilding();
    EXPECT_EQ(scene->startCountdown->current, 1) << "\"ready\" shows";
    scene->update(16.0f);
    EXPECT_EQ(ai->frames, 0) << "not while waiting for the start";
    // Each text takes 1.5 s of the labels' animation clock.
    Ptr<KQ::Countdown> const countdown = scene->startCountdown;
    auto const animate = [&](float ms) {
        // Small steps bring the animation to 1520 ms, just past the 1.5 s of one text, so each
        // call moves on by one text. The run count has to advance along with each update, as in
        // ShowHelpSettled().
        for (float t = 0.0f; t < ms; t += 10.0f) {
            Kiln::AnimTimeline::updateRunCount();
            countdown->UpdateComponent(10.0f);
        }
    };
    // Text 2 leaves building waiting; reaching text 3 starts it.
    for (int step : {2, 3}) {
        animate(1520.0f);
        EXPECT_EQ(scene->startCountdown->current, step);
    }
    EXPECT_EQ(scene->GetBuildingStatus(), KQ::ShipBuildSceneBase::StatusRunning) << "on \"go\"";
    EXPECT_EQ(scene->hourglassPhases->hourglass->GetState(), KQ::Hourglass::Flipping);
    // The same update that gave the opponent nothing before now gives it one frame.
    scene->update(16.0f);
    EXPECT_EQ(ai->frames, 1);
    session->SetIsLoading(true);
    scene->update(16.0f);
    session->SetIsLoading(false);
    EXPECT_EQ(ai->frames, 1) << "not while a saved game loads";
    // Finished building shuts the opponents out just as waiting does, so the count stays at 1.
    scene->SetBuildingStatus(KQ::ShipBuildSceneBase::StatusFinished);
    scene->update(16.0f);
    EXPECT_EQ(ai->frames, 1);
    // The building time follows the clock. The animation above did not move it, so only these 2500
    // ms count.
    FakeClock::advanceMs(2500);
    EXPECT_EQ(scene->GetBuildingTime(), 2500u);
    // Detached so that the scenes made below do not drive it.
    players[1]->buildingAI = nullptr;

    // A saved game that loads starts at once; a tutorial has no countdown.
    scene = new KQ::ShipBuildSceneReal;
    game->SetMainScene(scene.Get());
    scene->SetBuildingStatus(KQ::ShipBuildSceneBase::StatusWaiting);
    scene->CreateCountdown();
    // The flag is on only around the call: startBuilding() then passes over the existing countdown
    // and starts at once.
    session->SetIsLoading(true);
    scene->startBuilding();
    session->SetIsLoading(false);
    EXPECT_FALSE(scene->startCountdown->IsPlaying());
    EXPECT_EQ(scene->GetBuildingStatus(), KQ::ShipBuildSceneBase::StatusRunning);

    game->missionHandler->description.isTutorial = true;
    scene = new KQ::ShipBuildSceneReal;
    game->SetMainScene(scene.Get());
    // In a tutorial this call makes no countdown and starts building itself; startBuilding() is
    // not needed.
    scene->CreateCountdown();
    EXPECT_FALSE(scene->startCountdown);
    EXPECT_EQ(scene->GetBuildingStatus(), KQ::ShipBuildSceneBase::StatusRunning);
}

}  // namespace
