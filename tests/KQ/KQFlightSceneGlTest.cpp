// The flight scene of four computer players drawn on the GL back end (an offscreen window,
// Mesa's llvmpipe without a GPU) while the first card is shown: the nebulae behind, the
// status bar, the flight deck and its count, the ships on the track in take-off order and
// the revealed card. Kept as flight.png for people to look at.
#include "../Kiln/KilnGlFixture.h"
#include "../Kiln/KilnTextTestSupport.h"

#include "KQComputerFlight.h"
#include "KQFlightAvatar.h"
#include "KQFlightLane.h"
#include "KQFlightScene.h"
#include "KQFlightSceneScoring.h"
#include "KQFlightSceneStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPartHelper.h"
#include "KQShipPartType.h"

#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnVirtualScreen.h"

#include "kgfx/kgfx_test.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kFlightShotWidth = 768;
constexpr int kFlightShotHeight = 1024;

// The game's own design canvas over the picture, as its start-up makes it.
class FlightShotGame : public KQ::Game {
public:
    FlightShotGame()
    {
        virtualScreen = new Kiln::VirtualScreen;
        InitVirtualScreen(*virtualScreen);
        virtualScreen->update();
        camera = new Kiln::Camera2D;
    }
};

class FlightSceneGlTest : public GlFixture {
protected:
    void SetUp() override
    {
        bringUpGl(kFlightShotWidth, kFlightShotHeight);
        if (IsSkipped() || HasFatalFailure())
            return;
        managerScope = std::make_unique<texttest::ManagerScope>();
    }
    void TearDown() override
    {
        if (game)
            EndComputerFlight(*game);
        session = nullptr;
        game = nullptr;
        managerScope = nullptr;
        GlFixture::TearDown();
    }

    // Four computer players, each seat in a colour of its own as a game gives them (and the
    // names, when given), the texts laid out in the game's own fonts; the flight's scene after
    // its first frame, or null.
    KQ::FlightScene* startFourColouredSeats(char const* const* names = nullptr)
    {
        game = new FlightShotGame;
        game->LoadGameData();
        game->LoadFonts();
        if (!game->CanStartMission())
            return nullptr;
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        if (!PrepareComputerFlight(*game, *session, 4))
            return nullptr;
        Kiln::Color const colours[] = {Kiln::COLOR_RED, Kiln::COLOR_BLUE, Kiln::COLOR_GREEN, Kiln::COLOR_YELLOW};
        for (int i = 0; i < 4; ++i) {
            session->GetKQPlayer(i)->SetColor(colours[i]);
            if (names)
                session->GetKQPlayer(i)->SetName(Kiln::String(names[i]));
        }
        game->StartFlightPhase();
        RunFlightFrame(*game);
        return dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get());
    }

    std::unique_ptr<texttest::ManagerScope> managerScope;
    Ptr<FlightShotGame> game;
    Ptr<KQ::GameSession> session;
};

TEST_F(FlightSceneGlTest, TheFirstCardOfAFourShipFlight)
{
    game = new FlightShotGame;
    game->LoadGameData();
    ASSERT_TRUE(game->CanStartMission());
    session = new KQ::GameSession;
    game->changeGameSession(session, true);
    ASSERT_TRUE(PrepareComputerFlight(*game, *session, 4));
    game->StartFlightPhase();
    // The aliens are placed and the first card is revealed within a second.
    for (int i = 0; i < 60; ++i)
        RunFlightFrame(*game);
    auto* scene = dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->currentCard, nullptr);
    EXPECT_EQ(scene->currentCard->GetParent(), scene->previewHolder.Get()) << "the revealed card is shown";
    EXPECT_EQ(scene->nebulae.size(), 3u);
    EXPECT_EQ(scene->lane->GetPlayersInOrder().size(), 4u);

    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene}, "flight.png", shot, CIwColour{5, 7, 13, 255}));
}

// The track alone, as a player reads who leads: days along the curve, the four ships on
// their days, the leader at the top, and beside them the avatar column in the players'
// colours, each avatar next to its ship in track order, the leader's with a speech bubble.
// Kept as flight_track.png.
TEST_F(FlightSceneGlTest, TheTrackWithFourAvatars)
{
    KQ::FlightScene* scene = startFourColouredSeats();
    ASSERT_NE(scene, nullptr);
    KQ::FlightLane& lane = *scene->lane;
    std::vector<Ptr<KQ::Player>> const order = lane.GetPlayersInOrder();
    // The fixture's ships are bare plans: a few tiles make them something to see.
    static char const* const kTiles[] = {"cabin", "engine", "gun", "battery2", "cargo2", "shield"};
    for (Ptr<KQ::Player> const& player : order) {
        KQ::Ship& ship = *player->ship;
        size_t k = 0;
        for (uint32_t index : ship.plan->indices) {
            Ptr<KQ::ShipSlot> slot = ship.GetSlot(int(index % ship.plan->width), int(index / ship.plan->width));
            if (!slot || slot->GetPart())
                continue;
            Ptr<KQ::ShipPart> part = KQ::ShipPartHelper::CreateShipPart(
                KQ::ShipPartTypeManager::Get()->Get(kTiles[k++ % 6]), 3, 3, 3, 3, nullptr);
            slot->PutPart(part);
            slot->SetUIFlight(true);
        }
    }
    ASSERT_EQ(order.size(), 4u);
    ASSERT_EQ(lane.GetAvatars().size(), 4u);
    // The second moves up past the leader; the new leader says so.
    lane.AdvancePlayer(order[1].Get(), 2);
    lane.CommitShipMovement(false, true);
    std::vector<Ptr<KQ::Player>> const after = lane.GetPlayersInOrder();
    EXPECT_EQ(after[0], order[1]);
    EXPECT_EQ(after[1], order[0]);
    KQ::FlightAvatar* leader = lane.GetAvatarByPlayer(after[0].Get());
    ASSERT_NE(leader, nullptr);
    leader->SetText(Kiln::String("Leading "), true);
    leader->AppendCrewIcons(true, true, false, false, true, 5);
    leader->Show();
    for (int i = 0; i < 10; ++i)
        RunFlightFrame(*game);
    EXPECT_EQ(leader->GetText(), leader->GetMainText());
    // Each avatar stands below the one before it, in track order, beside its ship.
    float previous = -1e9f;
    for (Ptr<KQ::Player> const& player : after) {
        KQ::FlightAvatar* avatar = lane.GetAvatarByPlayer(player.Get());
        ASSERT_NE(avatar, nullptr);
        EXPECT_GT(avatar->GetY(), previous);
        previous = avatar->GetY();
    }
    // The card and the decks stay out of this picture.
    for (TEV::Component* c :
         {static_cast<TEV::Component*>(scene->previewHolder.Get()),
          static_cast<TEV::Component*>(scene->flightDeck.Get()), static_cast<TEV::Component*>(scene->playedDeck.Get())})
        if (c)
            c->SetVisible(false);

    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene}, "flight_track.png", shot, CIwColour{5, 7, 13, 255}));
}

// The table of the flight's scores as the players read it once every column has counted up:
// a row per player starting at the avatar, the category pictures above the columns, each
// value under its picture, the name under the strip and the total at its right end; the
// third seat gave up (cancel mark on its order, half-price cargo), the second earned a
// mission bonus and delivered cargo. The buttons after the scores at the bottom. Kept as
// flight_scores.png.
TEST_F(FlightSceneGlTest, TheScoresTableOfFourPlayers)
{
    char const* const names[] = {"Ann", "Bob", "Cid", "Dee"};
    KQ::FlightScene* scene = startFourColouredSeats(names);
    ASSERT_NE(scene, nullptr);
    scene->RemovePlayer(session->GetKQPlayer(2).Get(), "players_give_up_flight", false);
    scene->EndFlight();
    ASSERT_TRUE(scene->scoreRecorded);
    session->GetKQPlayer(1)->scores.back().bonuses = 4;
    session->GetKQPlayer(0)->scores.back().cash = 7;
    // Cargo delivered: a cube per token, red first; the seat that gave up sells at half price.
    KQ::PlayerScore& bob = session->GetKQPlayer(1)->scores.back();
    bob.red = 1;
    bob.yellow = 1;
    bob.green = 2;
    bob.blue = 1;
    session->GetKQPlayer(2)->scores.back().green = 2;
    Kiln::TapGestureEvent tap;
    ASSERT_NE(session->GetCurrentState(), nullptr);
    session->GetCurrentState()->ProcessEvent(Ptr<TEV::Component>(scene->endFlightButton.Get()), &tap);
    for (int i = 0; i < 60 * 60 && !dynamic_cast<KQ::FlightScene::AfterScoringState*>(session->GetCurrentState()); ++i)
        RunFlightFrame(*game);
    ASSERT_NE(dynamic_cast<KQ::FlightScene::AfterScoringState*>(session->GetCurrentState()), nullptr);
    // The rows move into their order and the buttons slide in.
    for (int i = 0; i < 90; ++i)
        RunFlightFrame(*game);

    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene}, "flight_scores.png", shot, CIwColour{5, 7, 13, 255}));
}

}  // namespace
