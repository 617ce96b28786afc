// The flight's group moves: open space moves the ships leader first, stardust last first
// with a log line each; this device's player's distance, the ships it passed and its
// stardust streak count for its achievements, but never in pass-and-play or a replay. The
// cargo bank shows and hides, lights the cargo to take while loading, and a load's worth
// follows the round's rules.
#include "KQCargoBank.h"
#include "KQFlightLane.h"
#include "KQFlightScene.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipTokenManager.h"
#include "KQTokens.h"

#include "KQComputerFlightFixture.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVAchievements.h"
#include "TEV/TEVLog.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using KQ::FlightScene;

class FlightMovementTest : public ComputerFlightFixture {
protected:
    void SetUp() override
    {
        ComputerFlightFixture::SetUp();
        achievements = new TEV::Achievements;
        game->AddDataProvider(achievements.Get());
        for (const char* name : {"n_open_space_dist", "n_overtaking", "stardust_row"}) {
            Ptr<TEV::Achievement> a = new TEV::Achievement(achievements.Get(), Kiln::String(name), 1000);
            achievements->AddLoadedAchievement(a);
            counted[name] = a;
        }
    }

    void TearDown() override
    {
        game->EraseDataProvider(achievements.Get());
        ComputerFlightFixture::TearDown();
    }

    // Three computer ships on the track; seat 0, the rear ship, is this device's.
    FlightScene* start(bool passAndPlay = false, std::vector<const char*> const& seat0Tiles = {})
    {
        EXPECT_TRUE(PrepareComputerFlight(*game, *session, 3));
        seat0Put = PutTilesInFreeCells(*session->GetKQPlayer(0)->ship, seat0Tiles);
        game->missionHandler->description.isPassAndPlay = passAndPlay;
        session->SetThisPlayer(session->GetKQPlayer(0).Get());
        game->StartFlightPhase();
        RunFlightFrame(*game);
        return dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    }

    // The track front first: each day the seat number of its ship or '.'.
    std::string track(FlightScene const& scene) const
    {
        std::string out;
        for (KQ::Player* p : scene.lane->GetLaneAsVector())
            out += p ? char('0' + p->GetID().value) : '.';
        // The empty days before the leader and behind the last ship do not matter.
        size_t const first = out.find_first_not_of('.');
        size_t const last = out.find_last_not_of('.');
        return first == std::string::npos ? std::string() : out.substr(first, last - first + 1);
    }

    void setDistances(std::vector<int> const& bySeat)
    {
        for (size_t i = 0; i < bySeat.size(); ++i)
            session->GetKQPlayer(int(i))->cardDistance = bySeat[i];
    }

    int progress(const char* name) { return counted[name]->progress; }

    Ptr<TEV::Achievements> achievements;
    std::map<std::string, Ptr<TEV::Achievement>> counted;
    std::vector<Ptr<KQ::ShipPart>> seat0Put;
};

TEST_F(FlightMovementTest, OpenSpaceMovesLeaderFirstAndCountsTheDistanceAndTheShipsPassed)
{
    FlightScene* scene = start();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(track(*scene), "2.1.0") << "the last seat holds the first token";

    // The middle ship has no engine power; the leader moves first, so the rear ship, counting
    // only free days and skipping the two taken, lands in front of both.
    setDistances({4, 0, 1});
    scene->Advance();
    EXPECT_EQ(track(*scene), "02..1");
    EXPECT_EQ(progress("n_open_space_dist"), 4);
    EXPECT_EQ(progress("n_overtaking"), 2) << "from third to first";
    EXPECT_EQ(progress("stardust_row"), 0);

    // Moving without passing anybody adds distance only.
    setDistances({1, 0, 0});
    scene->Advance();
    EXPECT_EQ(track(*scene), "0.2..1");
    EXPECT_EQ(progress("n_open_space_dist"), 5);
    EXPECT_EQ(progress("n_overtaking"), 2);
}

TEST_F(FlightMovementTest, StardustMovesTheRearFirstLogsEachShipAndKeepsOrEndsTheStreak)
{
    FlightScene* scene = start();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(track(*scene), "2.1.0");
    session->GetKQPlayer(0)->SetName(Kiln::String("Vega"));

    // Nobody moves back: one line per ship, rear first, and the streak grows.
    setDistances({0, 0, 0});
    int const before = session->log->GetEntriesCount();
    scene->AdvanceReverse();
    ASSERT_EQ(session->log->GetEntriesCount(), before + 3);
    EXPECT_EQ(std::string(session->log->GetEntryText(before).c_str()),
              "<div color='ffffff'>Vega</div> drifts 0 days back in the stardust.");
    EXPECT_EQ(progress("stardust_row"), 1);

    // The leader falls three free days back, past this device's ship, which stays and so
    // goes on with its streak and passes one ship.
    setDistances({0, 0, -3});
    scene->AdvanceReverse();
    EXPECT_EQ(track(*scene), "1.02");
    EXPECT_EQ(progress("n_overtaking"), 1) << "the leader fell behind this device's ship";
    EXPECT_EQ(progress("stardust_row"), 2);

    // Now this device's ship drifts a day, skipping the ship behind it: the streak ends.
    setDistances({-1, 0, 0});
    scene->AdvanceReverse();
    EXPECT_EQ(track(*scene), "1..20");
    EXPECT_EQ(progress("stardust_row"), 0);
    EXPECT_EQ(progress("n_overtaking"), 1);
}

TEST_F(FlightMovementTest, NoAchievementCountsInPassAndPlayOrInAReplay)
{
    FlightScene* scene = start(true);
    ASSERT_NE(scene, nullptr);
    setDistances({4, 0, 0});
    scene->Advance();
    setDistances({0, 0, 0});
    scene->AdvanceReverse();
    EXPECT_EQ(track(*scene), "0.2.1") << "the ships move all the same";
    game->missionHandler->description.isPassAndPlay = false;
    session->SetIsLoading(true);
    setDistances({-3, 0, 0});
    scene->AdvanceReverse();
    scene->Advance();
    session->SetIsLoading(false);
    for (auto const& [name, achievement] : counted)
        EXPECT_EQ(achievement->progress, 0) << name;
}

TEST_F(FlightMovementTest, TheCargoBankShowsAfterItsDelayAndALoadIsWorthWhatTheRulesPay)
{
    FlightScene* scene = start(false, {"cargo2"});
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->cargoBank, nullptr);
    EXPECT_FALSE(scene->cargoBank->IsVisible());

    scene->ShowCargoBank(true, false, 1.5f);
    EXPECT_TRUE(scene->cargoBank->IsTimelinePlaying()) << "it waits the delay";
    for (int i = 0; i < 60 * 2; ++i)
        RunFlightFrame(*game);
    EXPECT_TRUE(scene->cargoBank->IsVisible());
    EXPECT_EQ(scene->cargoBank->modelValues.colour.a, 255);

    scene->ShowCargoBank(false, false, 0);
    EXPECT_FALSE(scene->cargoBank->IsVisible()) << "at once, without animation";
    EXPECT_FALSE(scene->cargoBank->IsTimelinePlaying());

    // Loading: with no token dragged the bank's goods and this device's ship's cargo glow and
    // take drags; while one is dragged the glow goes and the bank's background darkens.
    ASSERT_EQ(seat0Put.size(), 1u);
    Ptr<KQ::ShipPart> hold = seat0Put.front();
    Ptr<KQ::ShipTokenManager> tokens = session->GetKQPlayer(0)->ship->GetTokenManager();
    tokens->AddCargo(hold, KQ::TokenCargo::Green, 1);
    ASSERT_EQ(tokens->GetCargoList(nullptr, true).size(), 1u);
    Ptr<KQ::Token> aboard = tokens->GetCargoList(nullptr, true).front();
    scene->cargoBank->PutToken(KQ::TokenType::OfCargo(KQ::TokenCargo::Red).CreateToken().Get());
    TEV::Token* offered = scene->cargoBank->GetToken(0);
    ASSERT_NE(offered, nullptr);
    scene->SetLoadingCargoUI(nullptr);
    for (TEV::Component* cargo : {static_cast<TEV::Component*>(aboard.Get()), static_cast<TEV::Component*>(offered)}) {
        EXPECT_TRUE(cargo->HasVisualState(TEV::Component::VS_HIGHLIGHTED));
        EXPECT_TRUE(cargo->IsAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME, 0, 0));
    }
    EXPECT_EQ(scene->cargoBank->GetBgColor().a, KQ::CargoBank::kIdleTint.a);
    scene->SetLoadingCargoUI(aboard.Get());
    EXPECT_FALSE(aboard->HasVisualState(TEV::Component::VS_HIGHLIGHTED));
    EXPECT_FALSE(offered->HasVisualState(TEV::Component::VS_HIGHLIGHTED));
    EXPECT_TRUE(aboard->IsAcceptingEvent(Kiln::SwipeGestureEvent::CLASS_NAME, 0, 0));
    EXPECT_EQ(scene->cargoBank->GetBgColor().a, 255);

    // The class's values: blue 1, green 2, yellow 3, red 4.
    EXPECT_EQ(scene->GetCargoValue(1, 0, 0, 0), 4);
    EXPECT_EQ(scene->GetCargoValue(1, 2, 3, 4), 4 + 6 + 6 + 4);
    EXPECT_EQ(scene->GetCargoValue(0, 0, 0, 0), 0);
}

}  // namespace
