// The flight's information panel and the card help drawn on the GL back end (an offscreen
// window, Mesa's llvmpipe without a GPU) over a four-ship computer flight. Kept as
// flight_info_panel.png and flight_card_help.png for people to look at.
#include "../Kiln/KilnGlFixture.h"
#include "../Kiln/KilnTextTestSupport.h"

#include "KQCardDetailScene.h"
#include "KQComputerFlight.h"
#include "KQFlightScene.h"
#include "KQFlightSceneInfoPanel.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPartHelper.h"
#include "KQShipPartType.h"

#include "TEV/TEVBMLabel.h"

#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnVirtualScreen.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Passed to bringUpGl in SetUp, so these set the surface both pictures are drawn on: upright,
// three units wide to four high.
constexpr int kPanelShotWidth = 768;
constexpr int kPanelShotHeight = 1024;

// The game's own design canvas over the picture, as its start-up makes it.
class PanelShotGame : public KQ::Game {
public:
    PanelShotGame()
    {
        virtualScreen = new Kiln::VirtualScreen;
        InitVirtualScreen(*virtualScreen);
        virtualScreen->update();
        camera = new Kiln::Camera2D;
    }
};

class FlightPanelsGlTest : public GlFixture {
protected:
    // Returning from a helper doesn't stop its caller, so a skip or fatal failure inside bringUpGl
    // has to be looked up here. After the early return managerScope, game and session all stay
    // null.
    void SetUp() override
    {
        bringUpGl(kPanelShotWidth, kPanelShotHeight);
        if (IsSkipped() || HasFatalFailure())
            return;
        managerScope = std::make_unique<texttest::ManagerScope>();
    }
    // Also runs when SetUp gave up early, hence the null check on game. The flight is ended while
    // its game is still held, then session, game and manager scope are let go in that order, and
    // the GL fixture goes down last.
    void TearDown() override
    {
        if (game)
            EndComputerFlight(*game);
        session = nullptr;
        game = nullptr;
        managerScope = nullptr;
        GlFixture::TearDown();
    }

    // A four-ship computer flight in the game's own fonts, run to its first revealed card.
    KQ::FlightScene* flyToFirstCard()
    {
        // Stored in the member at once, so TearDown can end the flight even if a later step fails.
        game = new PanelShotGame;
        game->LoadGameData();
        game->LoadFonts();
        EXPECT_TRUE(game->CanStartMission());
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        EXPECT_TRUE(PrepareComputerFlight(*game, *session, 4));
        Kiln::Color const colours[] = {Kiln::COLOR_RED, Kiln::COLOR_BLUE, Kiln::COLOR_GREEN, Kiln::COLOR_YELLOW};
        char const* const names[] = {"Vega", "Rigel", "Altair", "Deneb"};
        for (int i = 0; i < 4; ++i) {
            session->GetKQPlayer(i)->SetColor(colours[i]);
            session->GetKQPlayer(i)->SetName(Kiln::String(names[i]));
        }
        game->StartFlightPhase();
        auto* scene = dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get());
        // Waits at most 180 frames for a card. The scene is looked up again after each frame
        // because a frame may change the current one; the cast gives null for any other kind of
        // scene. On a timeout the method returns null, which both tests assert against.
        for (int i = 0; i < 180 && !(scene && scene->currentCard); ++i) {
            RunFlightFrame(*game);
            scene = dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get());
        }
        return scene && scene->currentCard ? scene : nullptr;
    }

    std::unique_ptr<texttest::ManagerScope> managerScope;
    Ptr<PanelShotGame> game;
    Ptr<KQ::GameSession> session;
};

TEST_F(FlightPanelsGlTest, TheInformationPanelOfARedShip)
{
    KQ::FlightScene* scene = flyToFirstCard();
    ASSERT_NE(scene, nullptr);
    Ptr<KQ::Player> const player = session->GetKQPlayer(0);
    KQ::Ship& ship = *player->ship;
    // Something to tell: a side cannon at half strength, batteries, credits, lost tiles.
    std::vector<Ptr<KQ::ShipPart>> const tiles = PutTilesInFreeCells(ship, {"gun", "gun", "battery2", "cabin"});
    ASSERT_FALSE(tiles.empty());
    tiles[0]->rotation = 1;
    // Counted with every tile in place; the next line then takes one off, which leaves the ship a
    // tile short of the saved count.
    ship.SavePartsCount();
    ship.GetSlot(tiles.back())->RemoveCard();
    player->flightCredits = 12;
    scene->SetView(true, &ship, false);
    KQ::FlightScene::InfoPanel& panel = *scene->infoPanel;
    panel.SetDisplayMode(KQ::FlightScene::InfoPanel::Expanded, false);
    panel.Refresh();
    for (int i = 0; i < 5; ++i)
        RunFlightFrame(*game);
    // Player 0 got colours[0] and names[0], so the panel shows the red ship, Vega.
    EXPECT_EQ(panel.GetPlayer(), player.Get());
    EXPECT_NE(std::string(panel.infoTextLabel->GetText()).find("Firepower:"), std::string::npos);

    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene}, "flight_info_panel.png", shot, CIwColour{5, 7, 13, 255}));
}

TEST_F(FlightPanelsGlTest, TheHelpOfTheCardInPlay)
{
    KQ::FlightScene* scene = flyToFirstCard();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->cardDetailScene, nullptr);
    // An owning pointer, since the card is still needed after the detail view closes.
    Ptr<KQ::AdventureCard> const card = scene->currentCard;
    scene->cardDetailScene->viewCard(card.Get());
    EXPECT_TRUE(scene->cardDetailScene->IsShown());
    EXPECT_FALSE(scene->cardDetailScene->GetHelpTexts().empty()) << "kind " << int(card->type);
    // Forty frames pass before the shot, so the picture shows the view after it has been stepped,
    // not as it stood on the call.
    for (int i = 0; i < 40; ++i)
        RunFlightFrame(*game);

    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene, scene->cardDetailScene.Get()}, "flight_card_help.png", shot,
                            CIwColour{5, 7, 13, 255}));
    // Closed only after the picture is taken, because closing hands the card back to
    // previewHolder.
    scene->cardDetailScene->CloseDetailView();
    EXPECT_EQ(card->GetParent(), scene->previewHolder.Get()) << "the card goes back where it was shown";
}

}  // namespace
