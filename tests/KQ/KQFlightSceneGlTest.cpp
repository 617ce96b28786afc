// The flight scene of four computer players drawn on the GL back end (an offscreen window,
// Mesa's llvmpipe without a GPU) while the first card is shown: the nebulae behind, the
// status bar, the flight deck and its count, the ships on the track in take-off order and
// the revealed card. Kept as flight.png for people to look at.
#include "../Kiln/KilnGlFixture.h"
#include "../Kiln/KilnTextTestSupport.h"

#include "KQComputerFlight.h"
#include "KQFlightLane.h"
#include "KQFlightScene.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"

#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnVirtualScreen.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <memory>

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

}  // namespace
