// A real-time building phase from the plan choice to the flight: every seat settled, every
// player ready, the finish-order tokens laid one after another, the finished overlay and the
// continue button, which hands the round to the flight once however often building is ended.
#include "KQBuildEvents.h"
#include "KQBuildingRealAI.h"
#include "KQShipBuildRules.h"
#include "KQShipPart.h"
#include "KQFlightScene.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQHeap.h"
#include "KQMissionHandler.h"
#include "KQOrdinalToken.h"
#include "KQOrdinalTokenSlot.h"
#include "KQOrdinalTokensPile.h"
#include "KQPauseScene.h"
#include "KQPlayer.h"
#include "KQRecordingAnalytics.h"
#include "KQRunningMission.h"
#include "KQSessionFixture.h"
#include "KQShip.h"
#include "KQShipValidity.h"
#include "KQShipBuildSceneReal.h"
#include "KQSingleFlightEvaluationDescription.h"

#include "FakeClock.h"

#include "TEV/TEVEventSaver.h"
#include "TEV/TEVLog.h"

#include "s3eFile.h"
#include "s3eTimer.h"

#include <gtest/gtest.h>

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnRandom.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Counts the flights it starts.
class FlightCountingGame : public KQ::Game {
public:
    void StartFlightPhase() override
    {
        ++flights;
        KQ::Game::StartFlightPhase();
    }
    int flights = 0;
};

class BuildPhaseFlowTest : public GameSessionFixture<FlightCountingGame> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        // As start-up does once the settings are read: file names keep their letter case.
        s3eFileReadConfig();
        game->LoadGameData();
        game->ChangeLanguage("EN");
    }
    void TearDown() override
    {
        game->GetAnalytics().SetSink(nullptr);
        scene = nullptr;
        game->ClearScenes();
        GameSessionFixture::TearDown();
    }
    // A one-round real-time class II mission of this device's player and two opponents,
    // with its build scene loaded.
    void Load(bool computerOpponents = false)
    {
        ASSERT_TRUE(game->CanStartMission());
        game->missionHandler = ClassIIMission(2);
        if (computerOpponents)
            for (KQ::PlayerStartInfo& seat : game->missionHandler->description.players)
                seat.aiId = "aiConfigs/default/easyBasic.ai";
        scene = new KQ::ShipBuildSceneReal;
        game->SetMainScene(scene.Get());
        game->AddScene(scene.Get());
        session = KQ::GetZUDezeSession();
    }
    void Frames(int n, bool withScene = false)
    {
        for (int i = 0; i < n; ++i) {
            // The platform clock and the animations' frame count run with the frames, as the
            // game's update makes them.
            FakeClock::advanceMs(16);
            Kiln::AnimTimeline::updateRunCount();
            session->ProcessEvents(16);
            session->update(16);
            if (withScene && scene)
                scene->update(16);
        }
    }
    std::vector<KQ::Player*> Players() const { return KQ::ShipBuildSceneBase::SessionPlayers(); }
    // Every player lays a finish-order token, from the last seat to the first.
    void LayTokensFromTheLastSeat()
    {
        std::vector<KQ::Player*> const order = Players();
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            Ptr<KQ::OrdinalToken> token = scene->ordinalTokensPile->GetLowestToken();
            ASSERT_TRUE(token);
            ASSERT_TRUE(token->PickToken(Ptr<KQ::Player>(*it)));
            Frames(3);
            ASSERT_TRUE(token->DropOrdinalTokenOnSlotUnconfirmed(Ptr<KQ::Player>(*it)));
            Frames(3);
        }
    }
    // The same mission in a fresh session that holds the log waiting for replay, as a saved
    // game comes back: the mission keeps its seed, and the log is applied in order.
    // With allComputers, every seat is the computer's again, as in the game that was logged.
    void ReplayInAFreshSession(const std::vector<Ptr<Kiln::BaseEvent>>& log, uint32_t seed, bool allComputers = false)
    {
        game->ClearScenes();
        game->SetMainScene(nullptr);
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        for (Ptr<Kiln::BaseEvent> const& event : log) {
            event->ClearPointers();
            session->GetEventSaver().events.push_back(event);
        }
        session->GetEventSaver().LoadAllEvents();
        game->GetRandom() = Kiln::Random(seed);
        session->SetIsLoading(true);
        Load(allComputers);
        if (allComputers)
            AllSeatsToTheComputer();
        ASSERT_EQ(session->GetEventSaver().events.size(), log.size());
        for (size_t i = 0; i < log.size() && session->GetNotSentEventsNum() > 0; ++i) {
            session->GetEventSaver().SendEvent();
            session->ProcessEvents(16);
        }
    }
    // Every seat goes to the computer and this device keeps none, as in a game run without
    // a screen: seat 0 gets the same opponent as the others.
    void AllSeatsToTheComputer()
    {
        std::vector<KQ::Player*> const seats = Players();
        ASSERT_FALSE(seats.empty());
        KQ::Player* first = seats.front();
        first->SetAI("aiConfigs/default/easyBasic.ai");
        first->local = false;
        first->CreateBuildingAI();
        session->SetThisPlayer(nullptr);
    }
    // Up to `frames` frames with the scene until every computer player has finished.
    void BuildUntilTheOpponentsFinish(int frames)
    {
        std::vector<KQ::Player*> const seats = Players();
        auto finished = [&seats] {
            for (KQ::Player const* p : seats)
                if (p->HasAI() && p->state != KQ::Player::FinishedBuilding)
                    return false;
            return true;
        };
        for (int i = 0; i < frames && !finished(); ++i)
            Frames(1, true);
    }
    // The logged events as type numbers and players, in order.
    std::vector<std::string> LoggedMoves() const
    {
        std::vector<std::string> out;
        for (Ptr<Kiln::BaseEvent> const& event : session->GetEventSaver().events)
            out.push_back(std::to_string(event->GetEventType()) + ":" +
                          std::to_string(event->GetSendingPlayerID().value));
        return out;
    }

    // Each seat's plan, tiles aboard and finish number.
    std::vector<std::string> Outcome() const
    {
        std::vector<std::string> out;
        for (KQ::Player const* p : Players())
            out.push_back(std::string(p->ship ? p->ship->plan->name.c_str() : "no ship") + " " +
                          std::to_string(p->ship ? p->ship->getPartsCount() : 0) + " " + std::to_string(p->orderToken));
        return out;
    }

    Ptr<KQ::ShipBuildSceneReal> scene;
};

TEST_F(BuildPhaseFlowTest, FromThePlanChoiceThroughTheLastTokenToTheFlightOnce)
{
    Load();
    ASSERT_EQ(Players().size(), 3u);
    Frames(10);
    for (KQ::Player* p : Players())
        ASSERT_TRUE(p->ship) << "every plan is settled";
    EXPECT_EQ(scene->readyPlayers.size(), 3u) << "every player is ready";
    ASSERT_TRUE(dynamic_cast<KQ::ShipBuildSceneReal::PlayingState*>(session->GetCurrentState()));
    ASSERT_TRUE(scene->ordinalTokensPile);

    // The tokens in the order of the seats from the last: the finish numbers follow it.
    LayTokensFromTheLastSeat();
    std::vector<int32_t> numbers;
    for (KQ::Player const* p : Players())
        numbers.push_back(p->orderToken);
    EXPECT_EQ(numbers, (std::vector<int32_t>{3, 2, 1}));
    EXPECT_EQ(scene->GetBuildingStatus(), KQ::ShipBuildSceneBase::StatusFinished);
    EXPECT_TRUE(scene->finishedOverlay);
    // The build log: the start, each finish indented under it, and the end.
    TEV::Log const& log = *session->log;
    ASSERT_GE(log.GetEntriesCount(), 6);
    int const start = log.GetEntriesCount() - 6;
    EXPECT_EQ(std::string(log.GetEntryText(start).c_str()), "Building starts.");
    EXPECT_NE(std::string(log.GetEntryText(start + 1).c_str()).find("took token 1"), std::string::npos);
    EXPECT_EQ(std::string(log.GetEntryText(start + 5).c_str()), "Building is over.");

    // Continue, then every other way of ending building: the flight starts once.
    scene->OnButtonTapped(0);
    EXPECT_EQ(game->flights, 1);
    EXPECT_STREQ(game->currentSceneClassName, KQ::FlightScene::CLASS_NAME);
    scene->OnButtonTapped(0);
    scene->BuildingFinished();
    scene->GoToNextPhase();
    Ptr<KQ::EventSwitchToFlight> toFlight = new KQ::EventSwitchToFlight;
    toFlight->playerId = Players().front()->GetID();
    session->SetIsLoading(true);
    session->ProcessEvent(toFlight.Get());
    session->SetIsLoading(false);
    EXPECT_EQ(game->flights, 1) << "the flight starts once";
    for (KQ::Player* p : Players()) {
        EXPECT_EQ(p->state, KQ::Player::Flying);
        EXPECT_TRUE(p->flightSwitch);
    }
}

TEST_F(BuildPhaseFlowTest, ThePhaseReplayedFromItsLogGivesTheSameShipsAndFinishOrder)
{
    RecordingAnalytics analytics;
    game->GetAnalytics().SetSink(&analytics);
    Load();
    ASSERT_EQ(analytics.named("StartMission").size(), 1u) << "the game begins";
    EXPECT_EQ(analytics.named("StartMission")[0].at("Type"), "custom");
    // The mission's starting seed, which a saved game keeps beside its events.
    uint32_t const seed = game->GetRandom().seed;
    Frames(10);
    LayTokensFromTheLastSeat();
    scene->OnButtonTapped(0);
    ASSERT_EQ(game->flights, 1);
    std::vector<std::string> const played = Outcome();
    std::vector<Ptr<Kiln::BaseEvent>> const log = session->GetEventSaver().events;
    ASSERT_GE(log.size(), 3u) << "the three finishes at least";

    ReplayInAFreshSession(log, seed);
    EXPECT_EQ(Outcome(), played);
    EXPECT_EQ(analytics.named("StartMission").size(), 1u) << "a loaded game began earlier";
    // The log ends with the last token: the game that was saved had gone on, and the loaded
    // one goes on to the flight too, without a continue button to wait at.
    EXPECT_EQ(scene->GetBuildingStatus(), KQ::ShipBuildSceneBase::StatusFinished);
    EXPECT_TRUE(dynamic_cast<KQ::ShipBuildSceneBase::FinishState<KQ::ShipBuildSceneBase>*>(session->GetCurrentState()));
    EXPECT_EQ(game->flights, 1);
    Frames(3);
    EXPECT_EQ(game->flights, 2);
}

// Frames of 16 ms in which the opponents of a class II round have built and finished.
constexpr int kOpponentsFrames = 40000;

// The computer opponents build their ships and lay their finish-order tokens on their own,
// every move through the game's events; the replay of the phase gives the same ships and
// order.
TEST_F(BuildPhaseFlowTest, OpponentsLayTheirOwnTokensAndThePhaseReplaysEqual)
{
    Load(true);
    uint32_t const seed = game->GetRandom().seed;
    Frames(10);
    std::vector<KQ::Player*> const seats = Players();
    ASSERT_EQ(seats.size(), 3u);
    // The start countdown, then the opponents' delay.
    for (int i = 0; i < 1000 && scene->GetBuildingStatus() != KQ::ShipBuildSceneBase::StatusRunning; ++i)
        Frames(1, true);
    ASSERT_EQ(scene->GetBuildingStatus(), KQ::ShipBuildSceneBase::StatusRunning);
    // They build whole ships first: a few minutes of the game's time.
    BuildUntilTheOpponentsFinish(kOpponentsFrames);
    int opponentsDone = 0;
    for (KQ::Player const* p : seats)
        if (p->HasAI()) {
            EXPECT_EQ(p->state, KQ::Player::FinishedBuilding);
            EXPECT_GT(p->orderToken, 0);
            ASSERT_TRUE(p->ship);
            EXPECT_GT(p->ship->getPartsCount(), 8) << "an opponent builds a ship before it finishes";
            ++opponentsDone;
        }
    ASSERT_EQ(opponentsDone, 2);
    EXPECT_EQ(game->flights, 0) << "this device's player still builds";

    // This device's player lays the last token.
    KQ::Player* local = nullptr;
    for (KQ::Player* p : seats)
        if (!p->HasAI())
            local = p;
    ASSERT_TRUE(local);
    Ptr<KQ::OrdinalToken> token = scene->ordinalTokensPile->GetLowestToken();
    ASSERT_TRUE(token);
    ASSERT_TRUE(token->PickToken(Ptr<KQ::Player>(local)));
    Frames(3);
    ASSERT_TRUE(token->DropOrdinalTokenOnSlotUnconfirmed(Ptr<KQ::Player>(local)));
    Frames(3);
    EXPECT_EQ(local->orderToken, 3);
    EXPECT_EQ(scene->GetBuildingStatus(), KQ::ShipBuildSceneBase::StatusFinished);
    scene->OnButtonTapped(0);
    ASSERT_EQ(game->flights, 1);
    std::vector<std::string> const played = Outcome();
    std::vector<Ptr<Kiln::BaseEvent>> const log = session->GetEventSaver().events;

    ReplayInAFreshSession(log, seed);
    EXPECT_EQ(Outcome(), played);
}

// Three computer players build without a screen from a fixed seed: each builds a whole
// ship that obeys the connector rule and lays its token; the same seed gives the same log
// again, and the replay of the log the same ships and finish order.
TEST_F(BuildPhaseFlowTest, ThreeOpponentsBuildValidShipsTheSameTwiceAndTheReplayIsEqual)
{
    uint32_t seed = 0;
    auto play = [this, &seed](std::vector<std::string>& moves, std::vector<std::string>& outcome,
                              std::vector<Ptr<Kiln::BaseEvent>>& log) {
        Load(true);
        seed = game->GetRandom().seed;
        AllSeatsToTheComputer();
        Frames(10);
        for (int i = 0; i < 1000 && scene->GetBuildingStatus() != KQ::ShipBuildSceneBase::StatusRunning; ++i)
            Frames(1, true);
        ASSERT_EQ(scene->GetBuildingStatus(), KQ::ShipBuildSceneBase::StatusRunning);
        BuildUntilTheOpponentsFinish(kOpponentsFrames);
        std::vector<int32_t> numbers;
        for (KQ::Player const* p : Players()) {
            ASSERT_TRUE(p->ship);
            EXPECT_EQ(p->state, KQ::Player::FinishedBuilding);
            EXPECT_GT(p->ship->getPartsCount(), 8);
            EXPECT_TRUE(ShipObeysConnectorRule(*p->ship)) << p->ship->plan->name.c_str();
            numbers.push_back(p->orderToken);
        }
        std::sort(numbers.begin(), numbers.end());
        EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2, 3}));
        EXPECT_EQ(scene->GetBuildingStatus(), KQ::ShipBuildSceneBase::StatusFinished);
        moves = LoggedMoves();
        outcome = Outcome();
        log = session->GetEventSaver().events;
    };
    std::vector<std::string> moves, outcome, movesAgain, outcomeAgain;
    std::vector<Ptr<Kiln::BaseEvent>> log, logAgain;
    // The clock runs with the frames only, from a whole second, as a game without a screen
    // runs it; the game seeds itself from it.
    FakeClock::advancePerReadUs = 0;
    uint64_t const epochUs = (FakeClock::nowUs / 1000000 + 1) * 1000000;
    FakeClock::nowUs = epochUs;
    play(moves, outcome, log);
    uint32_t const firstSeed = seed;
    ASSERT_GT(moves.size(), 60u) << "picks, flips and drops of three ships";

    // A fresh session from the same seed plays the same game.
    game->ClearScenes();
    game->SetMainScene(nullptr);
    session = new KQ::GameSession;
    game->changeGameSession(session, true);
    // The seed is the low 32 bits of the UTC milliseconds: 2^32 ms on, the clock gives the
    // same seed and the same times again (in steps the platform clock follows).
    for (uint64_t quarter = 1; quarter <= 4; ++quarter) {
        FakeClock::nowUs = epochUs + quarter * (uint64_t(1) << 30) * 1000;
        (void)s3eTimerGetUTC();
    }
    play(movesAgain, outcomeAgain, logAgain);
    EXPECT_EQ(seed, firstSeed);
    EXPECT_EQ(movesAgain, moves);
    EXPECT_EQ(outcomeAgain, outcome);

    ReplayInAFreshSession(log, firstSeed, true);
    EXPECT_EQ(Outcome(), outcome);
}

// ---- The real-time opponent's steps, one at a time ----

class OpponentStepsTest : public BuildPhaseFlowTest {
protected:
    // A running class II phase; seat 1 gets a fresh opponent of the tuning, whose steps the
    // test runs itself.
    void Start()
    {
        Load(true);
        Frames(10);
        for (int i = 0; i < 1000 && scene->GetBuildingStatus() != KQ::ShipBuildSceneBase::StatusRunning; ++i)
            Frames(1, true);
        ASSERT_EQ(scene->GetBuildingStatus(), KQ::ShipBuildSceneBase::StatusRunning);
        seat = Players().at(1);
        tuning = new KQ::AISettings;
        tuning->startDelay = 2000;
        tuning->dropedPartProtectedTime = 2000;
        tuning->expectedImprovementInit = 8;
        tuning->trustInRevealedInit = 30;
        ai = new KQ::BuildingRealAI(Ptr<KQ::Player>(seat), tuning, 5);
        ai->SetShip(seat->ship);
        ai->currentScene = scene.Get();
        seat->buildingAI = ai;
    }
    // Only the given tiles stay on the pile.
    void KeepOnThePile(std::vector<Ptr<KQ::ShipPart>> const& keep)
    {
        for (Ptr<KQ::ShipPart> const& part : scene->heap->GetParts())
            if (std::find(keep.begin(), keep.end(), part) == keep.end())
                part->RemoveFromParent();
    }
    // The first tile on the pile lying face up (revealed) or face down.
    Ptr<KQ::ShipPart> Tile(bool revealed, int skip = 0)
    {
        for (Ptr<KQ::ShipPart> const& part : scene->heap->GetParts())
            if (part->revealed == revealed && skip-- == 0)
                return part;
        return nullptr;
    }
    // No open space is to come: the opponent does not look for its first engine, and its
    // draws follow its trust in the face-up tiles alone.
    void NoOpenSpaceToCome() { ai->GetFlightNeeds().openSpaceDemand = 0.0f; }
    void Tested(Ptr<KQ::ShipPart> const& part)
    {
        Ptr<KQ::BuildingRealAI::TestedPart> test = new KQ::BuildingRealAI::TestedPart(part);
        test->fits = false;
        ai->testedParts.insert(test);
    }

    KQ::Player* seat = nullptr;
    Ptr<KQ::AISettings> tuning;
    Ptr<KQ::BuildingRealAI> ai;
};

TEST_F(OpponentStepsTest, TheCountdownRunsAQuarterFastAndAFrameRunsItsStepsUpToACap)
{
    Start();
    // A start delay of 2000 with its spread of 300 either way.
    float low = 1e9f, high = -1e9f;
    for (unsigned seed = 0; seed < 1000; ++seed) {
        Ptr<KQ::BuildingRealAI> fresh = new KQ::BuildingRealAI(Ptr<KQ::Player>(seat), tuning, seed);
        low = std::min(low, fresh->stepCountdown);
        high = std::max(high, fresh->stepCountdown);
    }
    EXPECT_GE(low, 1700.0f);
    EXPECT_LE(high, 2299.0f);
    EXPECT_LT(low, 1710.0f);
    EXPECT_GT(high, 2290.0f);

    ai->stepCountdown = 1000.0f;
    ai->Process(40.0f);
    EXPECT_FLOAT_EQ(ai->stepCountdown, 950.0f) << "40 ms of frame time are 50 of the opponent's";

    // A countdown of 30 and steps without delays: several steps in one frame, up to a tile
    // taken from the pile.
    ai->stepCountdown = 30.0f;
    ai->intention = KQ::BuildingRealAI::CheckAdvCards;
    ai->Process(40.0f);
    EXPECT_TRUE(seat->GetPartInHand()) << "checking the piles, then drawing a tile, in one frame";
    EXPECT_GT(ai->stepCountdown, 0.0f);

    // A step that never adds a delay cannot hold the frame (the pick applied first, so
    // that the hand does not hold the opponent either).
    Frames(2);
    ai->intention = 10;
    ai->stepCountdown = -1.0f;
    ai->Process(16.0f);
    EXPECT_LE(ai->stepCountdown, 0.0f) << "the frame ended with the countdown still due";
}

// The special tiles are worth what the round's rules make of them.
TEST_F(OpponentStepsTest, SpecialTilesAreWorthWhatTheRoundsRulesSay)
{
    Start();
    KQ::SingleFlightEvaluationDescription& rules =
        game->missionHandler->description.scoringRules.GetByPlanType(seat->ship->plan->type);
    rules = KQ::SingleFlightEvaluationDescription();
    rules.giveupIfNoExplosives = true;
    EXPECT_FLOAT_EQ(ai->CalcExplosivesValue(1.0f), 0.0f) << "one explosive tile does not answer the give-up rule";
    EXPECT_FLOAT_EQ(ai->CalcExplosivesValue(2.0f), 500.0f);
    rules.mostFragileTilesBonus = 2;
    rules.explosiveFragilePairBonus = 1;
    EXPECT_FLOAT_EQ(ai->CalcFragileValue(3.0f), 20.0f * 3.0f * 2.0f + 25.0f * 3.0f);
    EXPECT_FLOAT_EQ(ai->CalcExplosivesValue(2.0f), 500.0f + 25.0f * 2.0f);
    // Ingots count only where the rules care about them, and only with engines.
    KQ::IngotValues counts, amounts;
    amounts[0] = 2.0f;
    amounts[1] = 3.0f;
    EXPECT_FLOAT_EQ(ai->CalcIngotsValue(counts, amounts, 1.0f), 0.0f);
    rules.giveupIfNoIngots = true;
    EXPECT_NEAR(ai->CalcIngotsValue(counts, amounts, 0.5f), 0.5f * (100.0f * std::pow(2.0f, 2.1f) + 60.0f * 9.0f),
                1e-3f);
    EXPECT_FLOAT_EQ(ai->CalcIngotsValue(counts, amounts, 0.0f), 0.0f);
}

TEST_F(OpponentStepsTest, DrawsOfTestedTilesSwitchTheirKindAndProtectedTilesAreLeftAlone)
{
    Start();
    NoOpenSpaceToCome();
    Ptr<KQ::ShipPart> up = Tile(true);
    if (!up) {
        // Nobody turned a tile up yet: one of the pile's is.
        up = Tile(false, 1);
        up->revealed = true;
    }
    Ptr<KQ::ShipPart> down = Tile(false);
    ASSERT_TRUE(up && down);
    KeepOnThePile({up, down});
    ai->intention = KQ::BuildingRealAI::CheckANewPart;
    ai->trustInRevealed = 10;
    ai->expectedImprovement = 5;

    // The face-up tile was put back 100 ms ago: the opponent waits 50 ms and takes nothing.
    up->heapDropTime = int64_t(s3eTimerGetUTC()) - 100;
    ai->stepCountdown = 0.0f;
    ai->ProcessCheckANewPart();
    EXPECT_FALSE(seat->GetPartInHand());
    EXPECT_FLOAT_EQ(ai->stepCountdown, 50.0f);
    EXPECT_EQ(ai->intention, KQ::BuildingRealAI::CheckANewPart);

    // Tested already: eleven draws of it, then the other kind.
    up->heapDropTime = 0;
    Tested(up);
    ai->stepCountdown = 0.0f;
    ai->ProcessCheckANewPart();
    EXPECT_EQ(seat->GetPartInHand(), down.Get());
    EXPECT_EQ(ai->intention, KQ::BuildingRealAI::RevealThisPart);
    Frames(2);
    seat->ClearHand();
    KeepOnThePile({up});
    scene->heap->Add(Ptr<TEV::Component>(down.Get()));
    down->setState(KQ::ShipPart::OnHeap);

    // Every tile tested and none fits: the opponent goes to finish.
    Tested(down);
    ai->intention = KQ::BuildingRealAI::CheckANewPart;
    ai->ProcessCheckANewPart();
    EXPECT_EQ(ai->intention, KQ::BuildingRealAI::Finish);

    // Dropped expectations: a fifth of the amount, a twentieth of trust, never below -100.
    ai->expectedImprovement = 8;
    ai->trustInRevealed = 30;
    ai->DropExpectations(-16);
    EXPECT_EQ(ai->expectedImprovement, 5);
    EXPECT_EQ(ai->trustInRevealed, 30);
    ai->DropExpectations(2000);
    EXPECT_EQ(ai->trustInRevealed, -70);
    ai->DropExpectations(4000);
    EXPECT_EQ(ai->trustInRevealed, -100);
}

// Without an engine, while an open space may come, and with no engine face up, the face-up
// tiles cannot give the ship its engine: the opponent turns up a face-down tile, however much
// it trusts the face-up ones.
TEST_F(OpponentStepsTest, AShipWithoutAnEngineTurnsUpAFaceDownTileWhileNoEngineLiesFaceUp)
{
    Start();
    ASSERT_TRUE(ai->WantsFirstEngine());
    auto const notEngine = [](Ptr<KQ::ShipPart> const& part) { return !part->getType(false)->IsEngineType(); };
    Ptr<KQ::ShipPart> up, down;
    for (Ptr<KQ::ShipPart> const& part : scene->heap->GetParts()) {
        if (!up && notEngine(part))
            up = part;
        else if (!down && !part->revealed)
            down = part;
    }
    ASSERT_TRUE(up && down);
    up->revealed = true;
    KeepOnThePile({up, down});
    ai->intention = KQ::BuildingRealAI::CheckANewPart;
    ai->trustInRevealed = 30;
    ai->expectedImprovement = -1000;
    ai->ProcessCheckANewPart();
    EXPECT_EQ(seat->GetPartInHand(), down.Get());
    EXPECT_EQ(ai->intention, KQ::BuildingRealAI::RevealThisPart);
}

// Eleven draws of the tested face-up tile switch to the face-down ones; a twelfth tested
// draw lowers the expectations and waits 100 ms. The face-down tile not tested yet was put
// back just now, so whichever face-down tile the twelfth draw meets, nothing is picked.
TEST_F(OpponentStepsTest, ATwelfthDrawOfATestedTileLowersTheExpectations)
{
    Start();
    Ptr<KQ::ShipPart> up = Tile(true);
    if (!up) {
        up = Tile(false, 2);
        up->revealed = true;
    }
    Ptr<KQ::ShipPart> tested = Tile(false);
    Ptr<KQ::ShipPart> protectedTile = Tile(false, 1);
    ASSERT_TRUE(up && tested && protectedTile);
    KeepOnThePile({up, tested, protectedTile});
    protectedTile->heapDropTime = int64_t(s3eTimerGetUTC());
    int lowered = 0, waited = 0;
    for (unsigned seed = 0; seed < 30; ++seed) {
        Ptr<KQ::BuildingRealAI> fresh = new KQ::BuildingRealAI(Ptr<KQ::Player>(seat), tuning, seed);
        fresh->SetShip(seat->ship);
        fresh->currentScene = scene.Get();
        ai = fresh;
        NoOpenSpaceToCome();
        Tested(up);
        Tested(tested);
        ai->intention = KQ::BuildingRealAI::CheckANewPart;
        ai->trustInRevealed = 10;
        ai->expectedImprovement = 20;
        ai->stepCountdown = 0.0f;
        ai->ProcessCheckANewPart();
        ASSERT_FALSE(seat->GetPartInHand());
        EXPECT_EQ(ai->intention, KQ::BuildingRealAI::CheckANewPart);
        if (ai->stepCountdown == 100.0f) {
            // The tuning's expectedImprovementInit of 8: a fifth off the expectations.
            EXPECT_EQ(ai->expectedImprovement, 19);
            ++lowered;
        } else {
            EXPECT_FLOAT_EQ(ai->stepCountdown, 50.0f);
            EXPECT_EQ(ai->expectedImprovement, 20);
            ++waited;
        }
    }
    EXPECT_GT(lowered, 0);
    EXPECT_GT(waited, 0);
}

TEST_F(OpponentStepsTest, ALowerTokenHeldElsewhereIsWaitedForThreeSecondsAndNoTokenDoesNotHang)
{
    Start();
    KQ::Player* other = Players().at(0);
    Ptr<KQ::OrdinalToken> first = scene->ordinalTokensPile->GetLowestToken();
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->PickToken(Ptr<KQ::Player>(other)));
    ai->intention = KQ::BuildingRealAI::Finish;

    FakeClock::advanceMs(2999);
    ai->stepCountdown = 0.0f;
    ai->FinishBuilding();
    EXPECT_EQ(ai->intention, KQ::BuildingRealAI::Finish);
    EXPECT_FLOAT_EQ(ai->stepCountdown, 100.0f);
    EXPECT_EQ(other->GetOrdinalTokenInHand(), first.Get());

    FakeClock::advanceMs(1);
    ai->FinishBuilding();
    EXPECT_EQ(ai->intention, KQ::BuildingRealAI::TokenTaken);
    EXPECT_EQ(seat->ship->finishOrderSlot->GetToken(), static_cast<TEV::Card*>(first.Get()))
        << "held for 3000 ms, the lower token is taken all the same";
    Frames(3);
    ai->TokenTakenFinishBuilding();
    EXPECT_EQ(ai->intention, KQ::BuildingRealAI::HourglassTwisting);

    // A seat with no token left anywhere looks again every 100 ms, frame after frame.
    KQ::Player* third = Players().at(2);
    third->buildingAI = nullptr;
    Ptr<KQ::BuildingRealAI> late = new KQ::BuildingRealAI(Ptr<KQ::Player>(third), tuning, 9);
    late->SetShip(third->ship);
    third->buildingAI = late;
    std::vector<Ptr<TEV::Component>> const tokens = scene->ordinalTokensPile->GetChildren();
    for (Ptr<TEV::Component> const& token : tokens)
        token->RemoveFromParent();
    ASSERT_FALSE(scene->ordinalTokensPile->GetLowestToken());
    late->intention = KQ::BuildingRealAI::Finish;
    late->stepCountdown = -1.0f;
    late->Process(16.0f);
    EXPECT_EQ(late->intention, KQ::BuildingRealAI::Finish);
    EXPECT_FLOAT_EQ(late->stepCountdown, -1.0f - 20.0f + 100.0f);
}

// The back key opens the pause menu over the building and pauses it; the overlay's own back
// key closes it again, and the overlay goes with the scene.
TEST_F(BuildPhaseFlowTest, TheBackKeyOpensThePauseMenuWhichPausesTheBuildingUntilItCloses)
{
    Load();
    Frames(10);
    ASSERT_TRUE(scene->pauseScene);
    EXPECT_EQ(scene->pauseScene->kind, KQ::PauseScene::KIND_REALTIME_BUILDING);

    EXPECT_TRUE(scene->OnBackButtonTapped());
    EXPECT_TRUE(scene->pauseScene->IsMenuShown());
    EXPECT_TRUE(scene->paused) << "a local game waits";
    EXPECT_TRUE(scene->pauseScene->OnBackButtonTapped());
    EXPECT_FALSE(scene->pauseScene->IsMenuShown());
    EXPECT_FALSE(scene->paused);

    Ptr<KQ::PauseScene> const overlay = scene->pauseScene;
    scene->releaseResources();
    EXPECT_FALSE(scene->pauseScene);
    for (unsigned i = 0; i < game->GetSceneCount(); ++i)
        EXPECT_NE(game->GetScene(i), static_cast<Kiln::BaseScene*>(overlay.Get())) << "the overlay goes with the scene";
}

// A phase in which the menu was opened and closed replays from its log to the same ships and
// finish order, in a session where nobody opens it.
TEST_F(BuildPhaseFlowTest, APhasePlayedWithThePauseMenuOpenedReplaysEqual)
{
    Load();
    uint32_t const seed = game->GetRandom().seed;
    Frames(10);
    ASSERT_TRUE(scene->pauseScene);
    scene->pauseScene->ShowPauseMenu();
    Frames(5);
    scene->pauseScene->HidePauseMenu();
    LayTokensFromTheLastSeat();
    scene->OnButtonTapped(0);
    ASSERT_EQ(game->flights, 1);
    std::vector<std::string> const played = Outcome();
    std::vector<std::string> const moves = LoggedMoves();
    std::vector<Ptr<Kiln::BaseEvent>> const log = session->GetEventSaver().events;

    ReplayInAFreshSession(log, seed);
    EXPECT_EQ(Outcome(), played);
    EXPECT_EQ(LoggedMoves(), moves);
}

}  // namespace
