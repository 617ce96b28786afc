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
#include "KQOrdinalTokensPile.h"
#include "KQPauseScene.h"
#include "KQPlayer.h"
#include "KQRunningMission.h"
#include "KQSessionFixture.h"
#include "KQShip.h"
#include "KQShipBuildSceneReal.h"

#include "FakeClock.h"

#include "TEV/TEVEventSaver.h"
#include "TEV/TEVLog.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include "Kiln/KilnRandom.h"

#include <algorithm>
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
            // The platform clock runs with the frames, as the autoplay driver's does.
            FakeClock::advanceMs(16);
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
    // Every tile of the ship joins its neighbours by the connector rule.
    static bool ValidShip(const KQ::Ship& ship)
    {
        for (uint32_t i = 0; i < ship.slots.size(); ++i) {
            KQ::ShipSlot const* slot = ship.slots[i].Get();
            KQ::ShipPart* part = slot ? slot->HeldPart() : nullptr;
            if (!part)
                continue;
            KQ::ShipPart* around[4];
            KQ::ShipBuildRule::fillNeighbours(part, ship, i, around);
            if (!KQ::ConnectorRule::validateRotation(part, around))
                return false;
        }
        return true;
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
    Load();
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
    // The log ends with the last token: the replayed game, too, waits at the continue button.
    EXPECT_EQ(scene->GetBuildingStatus(), KQ::ShipBuildSceneBase::StatusFinished);
    EXPECT_TRUE(dynamic_cast<KQ::ShipBuildSceneBase::FinishState<KQ::ShipBuildSceneBase>*>(session->GetCurrentState()));
    EXPECT_EQ(game->flights, 1);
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
    auto opponentsFinished = [&seats] {
        for (KQ::Player const* p : seats)
            if (p->HasAI() && p->state != KQ::Player::FinishedBuilding)
                return false;
        return true;
    };
    // They build whole ships first: a few minutes of the game's time.
    for (int i = 0; i < kOpponentsFrames && !opponentsFinished(); ++i)
        Frames(1, true);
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
            EXPECT_TRUE(ValidShip(*p->ship)) << p->ship->plan->name.c_str();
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

// The back key opens the pause menu over the building; its buttons go on, end building for
// the table (the flight then starts once) or leave the mission, and the overlay goes with the
// scene.
TEST_F(BuildPhaseFlowTest, TheBackKeyOpensThePauseMenuWhoseButtonsGoOnFinishOrLeave)
{
    Load();
    Frames(10);
    ASSERT_TRUE(scene->pauseScene);
    EXPECT_EQ(scene->pauseScene->kind, KQ::PauseScene::KIND_REALTIME_BUILDING);

    EXPECT_TRUE(scene->OnBackButtonTapped());
    KQ::Game::MessageWindow const menu = game->GetMessageWindow();
    ASSERT_TRUE(menu.shown);
    ASSERT_EQ(menu.buttons.size(), 3u);
    EXPECT_EQ(std::string(menu.buttons[0].label.c_str()), "Resume");
    EXPECT_EQ(std::string(menu.buttons[1].label.c_str()), "Finish building");
    EXPECT_EQ(std::string(menu.buttons[2].label.c_str()), "Leave the mission");
    // A second back key leaves the open menu as it is.
    EXPECT_TRUE(scene->OnBackButtonTapped());
    EXPECT_TRUE(scene->pauseScene->IsMenuShown());

    ASSERT_TRUE(game->AnswerMessageWindow(0));
    EXPECT_FALSE(scene->pauseScene->IsMenuShown());
    EXPECT_EQ(game->flights, 0) << "resume changes nothing";

    EXPECT_TRUE(scene->OnBackButtonTapped());
    ASSERT_TRUE(game->AnswerMessageWindow(1));
    scene->OnButtonTapped(0);
    EXPECT_EQ(game->flights, 1) << "finishing from the menu ends building for the table";

    Ptr<KQ::PauseScene> const overlay = scene->pauseScene;
    scene->releaseResources();
    EXPECT_FALSE(scene->pauseScene);
    for (unsigned i = 0; i < game->GetSceneCount(); ++i)
        EXPECT_NE(game->GetScene(i), static_cast<Kiln::BaseScene*>(overlay.Get())) << "the overlay goes with the scene";
}

TEST_F(BuildPhaseFlowTest, LeavingFromThePauseMenuEndsTheMission)
{
    Load();
    Frames(10);
    ASSERT_TRUE(scene->pauseScene);
    scene->pauseScene->ShowPauseMenu();
    ASSERT_TRUE(game->AnswerMessageWindow(2));
    EXPECT_FALSE(game->missionHandler) << "the mission is cleaned up";
    EXPECT_EQ(game->flights, 0);
}

}  // namespace
