// The flight scene of four computer players drawn on the GL back end (an offscreen window,
// Mesa's llvmpipe without a GPU) while the first card is shown: the nebulae behind, the
// status bar, the flight deck and its count, the ships on the track in take-off order and
// the revealed card. Kept as flight.png for people to look at.
#include "../Kiln/KilnGlFixture.h"
#include "../Kiln/KilnTextTestSupport.h"
#include "../TEV/TEVCoverCheck.h"
#include "../TEV/TEVTextFitCheck.h"

#include "KQCampaignNodeStructure.h"
#include "KQCampaignStructure.h"
#include "KQCardDetailScene.h"
#include "KQHelpShot.h"
#include "KQComputerFlight.h"
#include "KQDialogBubble.h"
#include "KQFlightAvatar.h"
#include "KQFlightLane.h"
#include "KQAdventureCardKinds.h"
#include "KQAdventureCardsDeck.h"
#include "KQFlightAI.h"
#include "KQFlightSceneBlackholeStates.h"
#include "KQFlightSceneCardStates.h"
#include "KQFlightSceneCombatZoneState.h"
#include "KQFlightScene.h"
#include "KQHelpScene.h"
#include "KQParalaxPlane.h"
#include "KQFriendList.h"
#include "KQPredefinedMsgsComponent.h"
#include "KQProfile.h"
#include "KQProfiles.h"
#include "KQAdventureCard.h"
#include "KQAdventureCardsDeck.h"
#include "KQFlightScenePlanetStates.h"
#include "KQCargoBank.h"
#include "KQFlightSceneAlienStates.h"
#include "KQFlightSceneInfoPanel.h"
#include "KQFlightSceneMessageStates.h"
#include "KQFlightSceneCargoStates.h"
#include "KQFlightSceneEventCardStates.h"
#include "KQFlightSceneJunkyardStates.h"
#include "KQFlightScenePoweringStates.h"
#include "KQFlightSceneProjectileStates.h"
#include "KQFlightSceneScoring.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPauseScene.h"
#include "KQPlayer.h"
#include "KQRankUpdateData.h"
#include "KQShip.h"
#include "KQShipPartHelper.h"
#include "KQShipPartType.h"
#include "KQShipTokenManager.h"
#include "KQTokens.h"

#include "TEV/TEVAnimNumLabel.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVArea.h"
#include "TEV/TEVCard.h"
#include "TEV/TEVAchievement.h"
#include "TEV/TEVPopupScene.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVBillboard.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVSpineSkeleton.h"
#include "TEV/TEVUIDropdown.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnCamera3D.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRandom.h"
#include "Kiln/KilnTexture.h"
#include "Kiln/KilnVirtualScreen.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "kgfx/kgfx_test.h"

#include "s3eKeyboard.h"
#include "s3eTimer.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>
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

// The tiles of the ship shown close (and what rides on it) that the shown bubbles of the
// players' avatars cover, by their places on the canvas through the track's camera.
std::vector<std::string> TilesUnderBubbles(KQ::FlightLane& lane, KQ::Ship& ship,
                                           std::vector<TEV::Component*> riders = {})
{
    auto canvasBox = [](TEV::Component& c, Kiln::Camera3D* camera) {
        float box[4] = {1e9f, -1e9f, 1e9f, -1e9f};
        for (int corner = 0; corner < 4; ++corner) {
            CIwFVec2 at =
                c.GetWorldPosCenter2(CIwFVec2(corner % 2 ? c.GetWidth() : 0.0f, corner / 2 ? c.GetHeight() : 0.0f));
            if (camera)
                at = camera->WorldToScreenCoords(CIwFVec3(at.x, at.y, 0.0f), false);
            box[0] = std::min(box[0], at.x);
            box[1] = std::max(box[1], at.x);
            box[2] = std::min(box[2], at.y);
            box[3] = std::max(box[3], at.y);
        }
        return std::vector<float>(box, box + 4);
    };
    std::vector<std::string> covered;
    for (Ptr<KQ::ShipPart> const& part : KQ::PartsOf(ship))
        riders.push_back(part.Get());
    for (TEV::Component* part : riders) {
        std::vector<float> const tile = canvasBox(*part, lane.GetCamera3D());
        for (Ptr<KQ::FlightAvatar> const& avatar : lane.GetAvatars())
            for (TEV::Component* bubble : {static_cast<TEV::Component*>(avatar->GetMainBubble()),
                                           static_cast<TEV::Component*>(avatar->GetSecondBubble())}) {
                if (!bubble || !bubble->IsVisible())
                    continue;
                std::vector<float> const b = canvasBox(*bubble, nullptr);
                if (tile[0] < b[1] && b[0] < tile[1] && tile[2] < b[3] && b[2] < tile[3])
                    covered.push_back(part->GetTEVClassName());
            }
    }
    return covered;
}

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

    // A component's box on the canvas, from its four corners.
    static KQ::FlightScene::CanvasBox boxOf(TEV::Component& c)
    {
        KQ::FlightScene::CanvasBox box{1e9f, 1e9f, -1e9f, -1e9f};
        for (int corner = 0; corner < 4; ++corner) {
            CIwFVec2 const at =
                c.GetWorldPosCenter2(CIwFVec2(corner % 2 ? c.GetWidth() : 0.0f, corner / 2 ? c.GetHeight() : 0.0f));
            box = {std::min(box.left, at.x), std::min(box.top, at.y), std::max(box.right, at.x),
                   std::max(box.bottom, at.y)};
        }
        return box;
    }

    // A junkyard of four rows where this device's person, last on the track, has chosen the
    // second row.
    void personAtTheJunkyard(KQ::Player*& person, KQ::FlightScene*& scene, KQ::FlightScene::PickJunkState*& pick)
    {
        prepareFlight(3);
        ASSERT_FALSE(HasFatalFailure());
        for (int p = 0; p < 3; ++p)
            PutTilesInFreeCells(*session->GetKQPlayer(p)->ship, {"cargoSpec1", "battery2"});
        person = session->GetKQPlayer(2).Get();
        person->RemoveAI();
        session->SetThisPlayer(person);
        game->StartFlightPhase();
        RunFlightFrame(*game);
        scene = dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get());
        ASSERT_NE(scene, nullptr);
        Ptr<Kiln::Config> const record = Kiln::Config::LoadFromYamlString(
            Kiln::String("{type: junkyard, round: 1, rows: [{price: [[batteries, -9]], reward: [[cargo, rr]]}, "
                         "{price: [[crew, \"1\"]], reward: [[credits, 4]]}, {price: [[meteors, Ll]], reward: "
                         "[[cargo, y]]}, {price: [[flightdays, -1]], reward: [[cargo, gg]]}]}"));
        ASSERT_NE(record, nullptr);
        Ptr<KQ::AdventureCard> const made = KQ::AdventureCardHelper::CreateAdventureCard(*record);
        ASSERT_NE(made, nullptr);
        made->LoadFromCfg(*record);
        made->Compose();
        scene->currentCard = made;
        session->SetSubState(new KQ::FlightScene::JunkyardState(scene), true);
        pick = nullptr;
        for (int i = 0; i < 60 * 60 && !pick; ++i) {
            RunFlightFrame(*game);
            auto* state = dynamic_cast<KQ::FlightScene::PickJunkState*>(session->GetCurrentState());
            if (state && state->GetPlayer() == person)
                pick = state;
        }
        ASSERT_NE(pick, nullptr) << "the person is asked";
        pick->TapRow(1);
    }

    // The picture beside the track lies wholly on the canvas, and clear of the card in play
    // on the played pile beside the decks, which is drawn over it.
    static void expectPictureBesideTheTrackOnTheCanvas(KQ::FlightScene& scene)
    {
        TEV::Billboard::BillboardContainer const& shown = *scene.GetEyecandyBillboard()->GetContainer();
        ASSERT_FALSE(shown.GetChildren().empty());
        TEV::Component const& picture = *shown.GetChildren().front();
        float const halfWidth = picture.GetWidth() * picture.GetScaleX() * shown.GetScaleX() / 2.0f;
        float const halfHeight = picture.GetHeight() * picture.GetScaleY() * shown.GetScaleY() / 2.0f;
        EXPECT_GE(shown.GetX() - halfWidth, 0.0f);
        EXPECT_GE(shown.GetY() - halfHeight, 0.0f);
        EXPECT_LE(shown.GetX() + halfWidth, scene.GetRoot()->GetWidth());
        EXPECT_LE(shown.GetY() + halfHeight, scene.GetRoot()->GetHeight());
        ASSERT_TRUE(scene.playedDeck);
        KQ::FlightScene::CanvasBox const card = boxOf(*scene.playedDeck);
        EXPECT_TRUE(shown.GetX() + halfWidth <= card.left || shown.GetX() - halfWidth >= card.right ||
                    shown.GetY() + halfHeight <= card.top || shown.GetY() - halfHeight >= card.bottom)
            << "the picture from " << shown.GetX() - halfWidth << "," << shown.GetY() - halfHeight << " to "
            << shown.GetX() + halfWidth << "," << shown.GetY() + halfHeight << " under the played card from "
            << card.left << "," << card.top << " to " << card.right << "," << card.bottom;
    }

    // A planets card of three planets while this device's person, last on the track, chooses
    // (see APersonPicksAPlanetAfterTheComputersTookTheirs), drawn as `overview` and, his ship
    // shown close, as `close`.
    void personPicksAPlanet(std::string const& overview, std::string const& close)
    {
        prepareFlight(3);
        ASSERT_FALSE(HasFatalFailure());
        for (int p = 0; p < 3; ++p)
            PutTilesInFreeCells(*session->GetKQPlayer(p)->ship, {"cargoSpec1", "cargo2"});
        KQ::Player* person = session->GetKQPlayer(0).Get();
        person->RemoveAI();
        session->SetThisPlayer(person);
        game->StartFlightPhase();
        RunFlightFrame(*game);
        auto* scene = dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get());
        ASSERT_NE(scene, nullptr);
        // The card is played at once, without waiting for the person's reveal.
        Ptr<KQ::AdventureCardPlanets> card = new KQ::AdventureCardPlanets;
        card->planets = {"r2y1", "y1g1", "b3"};
        card->days = 3;
        card->Compose();
        scene->currentCard = card.Get();
        for (int p = 1; p < 3; ++p)
            if (Ptr<KQ::FlightAI> const& ai = session->GetKQPlayer(p)->flightAI)
                ai->RevealCard(card.Get());
        Ptr<KQ::FlightScene::PlanetsState> planets = new KQ::FlightScene::PlanetsState(scene);
        session->SetSubState(planets.Get(), true);
        KQ::FlightScene::PickPlanetState* pick = nullptr;
        for (int i = 0; i < 60 * 60 && !pick; ++i) {
            RunFlightFrame(*game);
            auto* state = dynamic_cast<KQ::FlightScene::PickPlanetState*>(session->GetCurrentState());
            if (state && state->GetChooser() == person)
                pick = state;
        }
        ASSERT_NE(pick, nullptr) << "the person is asked";
        KQ::FlightScene::ChoiceButtonsManager* buttons = pick->GetButtons();
        ASSERT_NE(buttons, nullptr);
        int free = -1;
        for (int i = 0; i < int(buttons->Count()) && free < 0; ++i)
            if (!buttons->IsSelected(i))
                free = i;
        ASSERT_GE(free, 0);
        // What the computers took they weighed against the days.
        size_t const taken = buttons->GetSelection().size();
        ASSERT_GE(taken, 1u) << "a computer holds a planet";
        Kiln::TapGestureEvent tap;
        // A tap on the free planet's disc chooses it, as its goods do: the disc takes the tap
        // at its middle.
        ASSERT_GT(planets->GetPlanetPictures().size(), size_t(free));
        // Each planet has two pixels a unit of the size it flies in at, so that it stays sharp in a
        // window twice the design size.
        for (const Ptr<TEV::Area>& picture : planets->GetPlanetPictures()) {
            Kiln::Texture* texture = picture->GetTexture();
            ASSERT_TRUE(texture && texture->isValid());
            float const shown = picture->GetWidth() * picture->animatedValues[TEV::Component::PARAM_SCALE_X];
            EXPECT_GE(float(texture->resolve().info.width), 2 * shown) << "a planet shown " << shown << " across";
        }
        TEV::Area& disc = *planets->GetPlanetPictures()[size_t(free)];
        CIwFVec2 const middle = disc.GetWorldPosCenter2(CIwFVec2(disc.GetWidth() * 0.5f, disc.GetHeight() * 0.5f));
        Kiln::GestureAccepter* under = scene->GetGestureAccepter(middle.x, middle.y, Kiln::TapGestureEvent::CLASS_NAME);
        EXPECT_EQ(under, static_cast<Kiln::GestureAccepter*>(&disc));
        EXPECT_TRUE(pick->ProcessEvent(Ptr<TEV::Component>(&disc), &tap));
        EXPECT_EQ(buttons->IsSelected(free), person) << "the disc's planet is chosen";
        EXPECT_TRUE(pick->ProcessEvent(buttons->GetButtons()[size_t(free)], &tap));
        EXPECT_EQ(buttons->IsSelected(free), person);
        EXPECT_EQ(buttons->GetSelection().size(), taken + 1);
        // The picture waits for the camera's move to the overview to end: a shot taken halfway
        // shows the ships askew.
        auto* camera = dynamic_cast<Kiln::Camera3D*>(scene->lane->GetCamera());
        ASSERT_NE(camera, nullptr);
        for (int i = 0; i < 60 || (camera->IsAnimating() && i < 60 * 10); ++i)
            RunFlightFrame(*game);
        EXPECT_FALSE(camera->IsAnimating()) << "the camera settles";
        for (int i = 0; i < 30; ++i)
            RunFlightFrame(*game);

        // In the overview too, the bubbles pass beside or below the ships, his own among them,
        // and no planet's button or the avatar on it covers a ship's tile.
        for (Ptr<KQ::Player> const& player : scene->lane->GetPlayersInOrder())
            EXPECT_TRUE(TilesUnderBubbles(*scene->lane, *player->ship).empty()) << "a bubble covers a ship";
        for (size_t b = 0; b < buttons->Count(); ++b) {
            TEV::Component& button = *buttons->GetButtons()[b];
            std::vector<KQ::FlightScene::CanvasBox> drawn{boxOf(button)};
            for (Ptr<TEV::Component> const& child : button.GetChildren())
                if (child->IsVisible())
                    drawn.push_back(boxOf(*child));
            for (Ptr<KQ::Player> const& player : scene->lane->GetPlayersInOrder())
                for (KQ::FlightScene::CanvasBox const& tile : KQ::FlightScene::TileBoxesOnCanvas(*player->ship))
                    for (KQ::FlightScene::CanvasBox const& part : drawn)
                        EXPECT_TRUE(part.right <= tile.left || part.left >= tile.right || part.bottom <= tile.top ||
                                    part.top >= tile.bottom)
                            << "planet " << b << "'s button covers " << player->name.c_str() << "'s tile at "
                            << tile.left << "," << tile.top;
        }
        // No planet's goods lie over another planet.
        std::vector<Ptr<TEV::Area>> const& discs = planets->GetPlanetPictures();
        for (size_t b = 0; b < buttons->Count(); ++b)
            for (size_t d = 0; d < discs.size(); ++d) {
                if (d == b || !discs[d]->IsVisible())
                    continue;
                KQ::FlightScene::CanvasBox const goods = boxOf(*buttons->GetButtons()[b]);
                KQ::FlightScene::CanvasBox const planet = boxOf(*discs[d]);
                EXPECT_TRUE(goods.right <= planet.left || goods.left >= planet.right || goods.bottom <= planet.top ||
                            goods.top >= planet.bottom)
                    << "planet " << b << "'s goods lie over planet " << d;
            }
        kgfx::test::Image shot;
        ASSERT_TRUE(shootScenes(*game, {scene}, overview.c_str(), shot, CIwColour{5, 7, 13, 255}));

        // His ship shown close: the buttons leave the planets for a column on the left, under
        // the cards, and what each cube sells for stands beside the played cards. Kept as
        // flight_planets_ship.png.
        scene->SetView(true, person->ship.Get(), false);
        pick->SetStateUI(false);
        for (int i = 0; i < 60; ++i)
            RunFlightFrame(*game);
        // His bubble, shown after the camera's fit, leaves the ship clear.
        EXPECT_TRUE(TilesUnderBubbles(*scene->lane, *person->ship).empty()) << "a bubble covers the ship";
        EXPECT_EQ(scene->cargoPriceList->animatedValues.colour.a, 255) << "the cargo prices";
        ASSERT_TRUE(shootScenes(*game, {scene}, close.c_str(), shot, CIwColour{5, 7, 13, 255}));
    }

    // A computer flight of the players, not yet started, its texts in the game's own font.
    void prepareFlight(int players)
    {
        game = new FlightShotGame;
        game->LoadGameData();
        game->LoadFonts();
        ASSERT_TRUE(game->CanStartMission());
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        ASSERT_TRUE(PrepareComputerFlight(*game, *session, players));
        // Every seat of a game has its colour, which the avatars' bubbles and frames show.
        Kiln::Color const colours[] = {Kiln::COLOR_RED, Kiln::COLOR_BLUE, Kiln::COLOR_GREEN, Kiln::COLOR_YELLOW};
        for (int i = 0; i < 4 && i < session->GetPlayersCount(); ++i)
            session->GetKQPlayer(i)->SetColor(colours[i]);
    }

    // The flight started and run to the alien placement of this device's person; null when
    // it did not come.
    KQ::FlightScene::SwitchingAliensState* flyToThePersonsAliens(KQ::Player& person)
    {
        game->StartFlightPhase();
        for (int i = 0; i < 240; ++i) {
            RunFlightFrame(*game);
            auto* state = dynamic_cast<KQ::FlightScene::SwitchingAliensState*>(session->GetCurrentState());
            if (state && state->GetPlayer() == &person)
                return state;
        }
        return nullptr;
    }

    // A flight of two whose first player is this device's person, the tiles named in the free
    // cells of his ship (and the others' in the second ship), flown to his aliens' placing: the
    // state, or null when it did not get there.
    KQ::FlightScene::SwitchingAliensState* personPlacingAliens(const std::vector<const char*>& own,
                                                               std::vector<Ptr<KQ::ShipPart>>& tiles,
                                                               const std::vector<const char*>& others = {})
    {
        prepareFlight(2);
        if (HasFatalFailure())
            return nullptr;
        KQ::Player& person = *session->GetKQPlayer(0);
        person.RemoveAI();
        session->SetThisPlayer(&person);
        tiles = PutTilesInFreeCells(*person.ship, own);
        if (!others.empty())
            PutTilesInFreeCells(*session->GetKQPlayer(1)->ship, others);
        return flyToThePersonsAliens(person);
    }

    std::unique_ptr<texttest::ManagerScope> managerScope;
    Ptr<FlightShotGame> game;
    Ptr<KQ::GameSession> session;
};

// The prepared flight of four, its players named and coloured, run to its first revealed
// card; null when it did not get there.
KQ::FlightScene* flyToFirstCard(KQ::Game& game, KQ::GameSession& session)
{
    Kiln::Color const colours[] = {Kiln::COLOR_RED, Kiln::COLOR_BLUE, Kiln::COLOR_GREEN, Kiln::COLOR_YELLOW};
    char const* const names[] = {"Vega", "Rigel", "Altair", "Deneb"};
    for (int i = 0; i < 4 && i < session.GetPlayersCount(); ++i) {
        session.GetKQPlayer(i)->SetColor(colours[i]);
        session.GetKQPlayer(i)->SetName(Kiln::String(names[i]));
    }
    game.StartFlightPhase();
    auto* scene = dynamic_cast<KQ::FlightScene*>(game.getCurrentScene().Get());
    for (int i = 0; i < 180 && !(scene && scene->currentCard); ++i) {
        RunFlightFrame(game);
        scene = dynamic_cast<KQ::FlightScene*>(game.getCurrentScene().Get());
    }
    return scene && scene->currentCard ? scene : nullptr;
}

// The information panel of the close view, expanded, below the ship it describes: a red ship
// with a side cannon at half strength, credits and a lost tile. Kept as flight_info_panel.png.
TEST_F(FlightSceneGlTest, TheInformationPanelOfARedShip)
{
    prepareFlight(4);
    ASSERT_FALSE(HasFatalFailure());
    KQ::FlightScene* scene = flyToFirstCard(*game, *session);
    ASSERT_NE(scene, nullptr);
    Ptr<KQ::Player> const player = session->GetKQPlayer(0);
    KQ::Ship& ship = *player->ship;
    // Something to tell: a side cannon at half strength, batteries, credits, lost tiles.
    std::vector<Ptr<KQ::ShipPart>> const tiles = PutTilesInFreeCells(ship, {"gun", "gun", "battery2", "cabin"});
    ASSERT_FALSE(tiles.empty());
    tiles[0]->rotation = 1;
    ship.SavePartsCount();
    ship.GetSlot(tiles.back())->RemoveCard();
    player->flightCredits = 12;
    // Every player's bubble tells something, as a card's bubbles do (the reveal cleared the
    // ones before it).
    for (Ptr<KQ::FlightAvatar> const& avatar : scene->lane->GetAvatars()) {
        avatar->Clear();
        avatar->AppendText(" 4", true);
        avatar->Show();
    }
    scene->SetView(true, &ship, false);
    KQ::FlightScene::InfoPanel& panel = *scene->infoPanel;
    panel.SetDisplayMode(KQ::FlightScene::InfoPanel::Expanded, false);
    panel.Refresh();
    for (int i = 0; i < 5; ++i)
        RunFlightFrame(*game);
    EXPECT_EQ(panel.GetPlayer(), player.Get());
    EXPECT_NE(std::string(panel.infoTextLabel->GetText()).find("Firepower:"), std::string::npos);
    // The ship it describes stands above it.
    std::vector<KQ::FlightScene::CanvasBox> const shown = KQ::FlightScene::TileBoxesOnCanvas(ship);
    ASSERT_FALSE(shown.empty());
    for (KQ::FlightScene::CanvasBox const& tile : shown)
        EXPECT_LE(tile.bottom, panel.GetY()) << "the panel covers a tile";
    // Nor an avatar's bubble beside it.
    int besidePanel = 0;
    for (Ptr<KQ::FlightAvatar> const& avatar : scene->lane->GetAvatars()) {
        KQ::DialogBubble* bubble = avatar->GetMainBubble();
        if (!bubble || !bubble->IsVisible())
            continue;
        CIwFVec2 const corner = bubble->GetWorldPos2(CIwFVec2(0.0f, 0.0f));
        CIwFVec2 const far = bubble->GetWorldPos2(CIwFVec2(bubble->GetWidth(), bubble->GetHeight()));
        if (std::max(corner.y, far.y) <= panel.GetY())
            continue;
        ++besidePanel;
        EXPECT_LE(panel.GetX() + panel.GetWidth(), std::min(corner.x, far.x)) << "the panel covers a bubble";
    }
    EXPECT_GE(besidePanel, 1) << "the lowest bubble reaches down beside the panel";

    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene}, "flight_info_panel.png", shot, CIwColour{5, 7, 13, 255}));
}

// The help of the card in play over the dimmed flight: the card large at the left, the texts
// beside it with their guide lines. Kept as flight_card_help.png.
// The fast-forward and zoom-out buttons stay sharp in a window twice the design size: each is
// drawn from twice the pixels of the size the flight gives it (the avatars' side and two thirds
// of it) and says that size, the pressed look too.
TEST_F(FlightSceneGlTest, TheFastForwardAndZoomButtonsHaveTwiceThePixelsOfTheirShownSize)
{
    prepareFlight(2);
    ASSERT_FALSE(HasFatalFailure());
    KQ::FlightScene* scene = flyToFirstCard(*game, *session);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->fastForwardButton, nullptr);
    ASSERT_NE(scene->zoomOutButton, nullptr);
    struct Shown {
        const char* file;
        TEV::Area* area;
    };
    Shown const shown[] = {
        {"flightScene/fastForward.png", scene->fastForwardButton.Get()},
        {"flightScene/fastForward_pressed.png", scene->fastForwardButton.Get()},
        {"flightScene/zoomOut.png", scene->zoomOutButton.Get()},
    };
    for (Shown const& s : shown) {
        SCOPED_TRACE(s.file);
        Kiln::Texture* texture = TEV::Area::FindTexture(s.file);
        ASSERT_TRUE(texture && texture->isValid());
        float const side = s.area->GetWidth();
        EXPECT_EQ(float(texture->getVirtualWidth()), side) << "the size its picture says it shows at";
        EXPECT_GE(float(texture->resolve().info.width), 2 * side) << "pixels across";
        EXPECT_GE(float(texture->resolve().info.height), 2 * side) << "pixels down";
    }
}

TEST_F(FlightSceneGlTest, TheHelpOfTheCardInPlay)
{
    prepareFlight(4);
    ASSERT_FALSE(HasFatalFailure());
    KQ::FlightScene* scene = flyToFirstCard(*game, *session);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->cardDetailScene, nullptr);
    Ptr<KQ::AdventureCard> const card = scene->currentCard;
    scene->cardDetailScene->viewCard(card.Get());
    EXPECT_TRUE(scene->cardDetailScene->IsShown());
    EXPECT_FALSE(scene->cardDetailScene->GetHelpTexts().empty()) << "kind " << int(card->type);
    for (int i = 0; i < 40; ++i)
        RunFlightFrame(*game);

    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene, scene->cardDetailScene.Get()}, "flight_card_help.png", shot,
                            CIwColour{5, 7, 13, 255}));
    scene->cardDetailScene->CloseDetailView();
    EXPECT_EQ(card->GetParent(), scene->previewHolder.Get()) << "the card goes back where it was shown";
}

// The pause menu of a campaign mission opened over its flight at the first card: the flight
// darkened behind it, resume, leave and the give-up, faded while the flight does not ask.
// Kept as pause_campaign.png.
TEST_F(FlightSceneGlTest, ThePauseMenuOfACampaignMissionOverItsFlight)
{
    prepareFlight(4);
    ASSERT_FALSE(HasFatalFailure());
    game->ChangeLanguage("EN");
    game->missionHandler->missionMode = 1;
    game->missionHandler->phase = 1;
    KQ::FlightScene* scene = flyToFirstCard(*game, *session);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->pauseScene);
    KQ::PauseScene& pause = *scene->pauseScene;
    pause.ShowPauseMenu();
    EXPECT_TRUE(scene->paused);
    for (int i = 0; i < 40; ++i)
        RunFlightFrame(*game);
    ASSERT_TRUE(pause.giveUpButton);
    EXPECT_STREQ(pause.giveUpButton->GetCaption()->GetText(), "Give up the flight");

    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene, &pause}, "pause_campaign.png", shot, CIwColour{5, 7, 13, 255}));
}

// Tiles enough to make a bare plan something to look at.
void furnish(KQ::Ship& ship)
{
    static char const* const kTiles[] = {"cabin", "engine", "gun", "battery2", "cargo2", "shield"};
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

TEST_F(FlightSceneGlTest, TheFirstCardOfAFourShipFlight)
{
    game = new FlightShotGame;
    game->LoadGameData();
    ASSERT_TRUE(game->CanStartMission());
    session = new KQ::GameSession;
    game->changeGameSession(session, true);
    ASSERT_TRUE(PrepareComputerFlight(*game, *session, 4));
    game->StartFlightPhase();
    // The crew bubbles show a quarter second apart, the aliens are placed and the first card
    // is revealed within three seconds.
    auto* scene = dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get());
    for (int i = 0; i < 180 && !(scene && scene->currentCard); ++i) {
        RunFlightFrame(*game);
        scene = dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get());
    }
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->currentCard, nullptr);
    EXPECT_EQ(scene->currentCard->GetParent(), scene->previewHolder.Get()) << "the revealed card is shown";
    EXPECT_EQ(scene->nebulae.size(), 3u);
    EXPECT_EQ(scene->lane->GetPlayersInOrder().size(), 4u);

    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene}, "flight.png", shot, CIwColour{5, 7, 13, 255}));
    // The number beside the deck says what it counts, just below it.
    ASSERT_TRUE(scene->cardsLeftLabel);
    auto* caption = dynamic_cast<TEV::BMLabel*>(scene->cardsLeftLabel->GetChildrenByName(Kiln::String("caption")));
    ASSERT_TRUE(caption) << "under " << scene->cardsLeftLabel->GetText();
    EXPECT_TRUE(caption->IsVisible());
    EXPECT_EQ(std::string(caption->GetText()), "left");
    // The overlay help over the track: the deck, the card in play, the captains.
    ASSERT_TRUE(scene->helpScene);
    ShowHelpSettled(*scene->helpScene);
    ASSERT_TRUE(shootScenes(*game, {scene, scene->helpScene.Get()}, "help_flight.png", shot, CIwColour{5, 7, 13, 255}));
    scene->helpScene->HideHelp();
}

// The nebulae behind the flight, drawn at half their size in this window, are loaded
// box-filtered to that size; the flight drawn with them looks as with the whole pictures
// (bilinear minification of those), the two kept as flight_nebula_whole.png and
// flight_nebula_shrunk.png.
TEST_F(FlightSceneGlTest, TheNebulaeDrawnAtHalfSizeAreLoadedAtThatSizeAndLookTheSame)
{
    prepareFlight(4);
    KQ::FlightScene* scene = flyToFirstCard(*game, *session);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->nebulae.size(), 3u);
    Kiln::VirtualScreen const* screen = game->GetVirtualScreen();
    ASSERT_NE(screen, nullptr);
    for (Ptr<TEV::Area> const& nebula : scene->nebulae) {
        ASSERT_NE(nebula->GetTexture(), nullptr);
        Kiln::TextureData const& entry = nebula->GetTexture()->resolve();
        float const drawnWidth = nebula->GetWidth() * screen->scaleX;
        float const drawnHeight = nebula->GetHeight() * screen->scaleY;
        EXPECT_GE(float(entry.info.width), std::floor(drawnWidth));
        EXPECT_GE(float(entry.info.height), std::floor(drawnHeight));
        EXPECT_LE(float(entry.info.width), 1.01f * drawnWidth + 1.0f) << "no larger than it is drawn";
    }
    // The same pictures on every nebula, whole and then shrunk as the scene shrinks them.
    Kiln::String const path = KQ::FlightScene::NebulaFileName(0);
    Kiln::TextureData const& drawn = scene->nebulae[0]->GetTexture()->resolve();
    Ptr<Kiln::Texture> const whole = Kiln::Texture::CreateImmutableTextureFromFile(path.c_str(), true);
    Ptr<Kiln::Texture> const shrunk = Kiln::Texture::CreateImmutableTextureFromFile(
        path.c_str(), true, int(drawn.info.width), int(drawn.info.height));
    ASSERT_TRUE(whole->isValid());
    ASSERT_TRUE(shrunk->isValid());
    ASSERT_LT(shrunk->resolve().info.width, whole->resolve().info.width);
    std::vector<Ptr<Kiln::Texture>> kept;
    for (Ptr<TEV::Area> const& nebula : scene->nebulae)
        kept.push_back(nebula->GetTexture());
    kgfx::test::Image before, after;
    for (Ptr<TEV::Area> const& nebula : scene->nebulae)
        nebula->SetTexture(whole.Get());
    ASSERT_TRUE(shootScenes(*game, {scene}, "flight_nebula_whole.png", before, CIwColour{5, 7, 13, 255}));
    for (Ptr<TEV::Area> const& nebula : scene->nebulae)
        nebula->SetTexture(shrunk.Get());
    ASSERT_TRUE(shootScenes(*game, {scene}, "flight_nebula_shrunk.png", after, CIwColour{5, 7, 13, 255}));
    for (size_t i = 0; i < kept.size(); ++i)
        scene->nebulae[i]->SetTexture(kept[i].Get());
    ASSERT_EQ(before.rgba.size(), after.rgba.size());
    ASSERT_FALSE(before.rgba.empty());
    int largest = 0;
    double total = 0;
    for (size_t i = 0; i < before.rgba.size(); ++i) {
        int const d = std::abs(int(before.rgba[i]) - int(after.rgba[i]));
        largest = std::max(largest, d);
        total += d;
    }
    EXPECT_LE(total / double(before.rgba.size()), 0.5) << "the mean difference per channel";
    EXPECT_LE(largest, 8);
}

// Where the back plane's two nebulae meet (the widest gap between them, across the middle of
// the screen) the flight shows no dark band: the pictures' edges and what lies between them
// are one colour, not much darker than the clouds. Kept as flight_nebula_seam.png.
TEST_F(FlightSceneGlTest, TwoNebulaeMeetWithoutADarkBand)
{
    prepareFlight(4);
    KQ::FlightScene* scene = flyToFirstCard(*game, *session);
    ASSERT_NE(scene, nullptr);
    ASSERT_FALSE(scene->paralaxPlanes.empty());
    KQ::ParalaxPlane& far = *scene->paralaxPlanes.front();
    ASSERT_EQ(far.activeNebulas.size(), 2u);
    TEV::Area& lower = *far.activeNebulas[0];
    TEV::Area& upper = *far.activeNebulas[1];
    float const middle = far.GetHeight() / 2;
    lower.SetPosition(lower.GetX(), middle + 100.0f);
    upper.SetPosition(upper.GetX(), middle - 100.0f - upper.GetHeight());
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene}, "flight_nebula_seam.png", shot, CIwColour{0, 0, 0, 255}));
    // Each row's median brightness is its background's: stars, cards and ships are few.
    std::vector<double> rows;
    for (uint32_t y = shot.height / 10; y < shot.height * 9 / 10; ++y) {
        std::vector<double> row;
        for (uint32_t x = 0; x < shot.width; ++x) {
            uint8_t const* p = &shot.rgba[(size_t(y) * shot.width + x) * 4];
            row.push_back(0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]);
        }
        std::nth_element(row.begin(), row.begin() + std::ptrdiff_t(row.size() / 2), row.end());
        rows.push_back(row[row.size() / 2]);
    }
    ASSERT_FALSE(rows.empty());
    double const darkest = *std::min_element(rows.begin(), rows.end());
    std::vector<double> sorted = rows;
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
    double const typical = sorted[sorted.size() / 2];
    EXPECT_GE(darkest, 0.45 * typical) << "a dark band: " << darkest << " against " << typical;
}

// The track alone, as a player reads who leads: days along the curve, the four ships on
// their days, the leader at the top, and beside them the avatar column in the players'
// colours, each avatar next to its ship in track order, the leader's with a speech bubble.
// Kept as flight_track.png.
TEST_F(FlightSceneGlTest, TheTrackWithFourAvatars)
{
    // The bubbles' texts are laid out in the game's own font.
    prepareFlight(4);
    ASSERT_FALSE(HasFatalFailure());
    // Each seat in a colour of its own, as a game gives them.
    Kiln::Color const colours[] = {Kiln::COLOR_RED, Kiln::COLOR_BLUE, Kiln::COLOR_GREEN, Kiln::COLOR_YELLOW};
    for (int i = 0; i < 4; ++i)
        session->GetKQPlayer(i)->SetColor(colours[i]);
    game->StartFlightPhase();
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    KQ::FlightLane& lane = *scene->lane;
    std::vector<Ptr<KQ::Player>> const order = lane.GetPlayersInOrder();
    // The fixture's ships are bare plans: a few tiles make them something to see.
    for (Ptr<KQ::Player> const& player : order)
        furnish(*player->ship);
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
    // Every ship stands below the status bar, the leader's bow too.
    for (Ptr<KQ::Player> const& player : after)
        for (KQ::FlightScene::CanvasBox const& tile : KQ::FlightScene::TileBoxesOnCanvas(*player->ship))
            EXPECT_GE(tile.top, scene->StatusBarBottom()) << "the status bar covers a tile";
    // The card and the decks stay out of this picture.
    for (TEV::Component* c :
         {static_cast<TEV::Component*>(scene->previewHolder.Get()),
          static_cast<TEV::Component*>(scene->flightDeck.Get()), static_cast<TEV::Component*>(scene->playedDeck.Get())})
        if (c)
            c->SetVisible(false);

    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene}, "flight_track.png", shot, CIwColour{5, 7, 13, 255}));
}

// Three players have left the flight: their avatars fill the foot of the column, and the ship
// left alone on the track is drawn large. Its avatar's bubble, which cannot pass below the
// tiles there, passes above them.
TEST_F(FlightSceneGlTest, TheLastShipsBubblePassesAboveItWhenTheColumnBelowIsTaken)
{
    prepareFlight(4);
    ASSERT_FALSE(HasFatalFailure());
    game->StartFlightPhase();
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    KQ::FlightLane& lane = *scene->lane;
    std::vector<Ptr<KQ::Player>> const order = lane.GetPlayersInOrder();
    ASSERT_EQ(order.size(), 4u);
    for (Ptr<KQ::Player> const& player : order)
        furnish(*player->ship);
    for (size_t i = 0; i + 1 < order.size(); ++i) {
        lane.RemovePlayer(order[i].Get());
        order[i]->ship->SetVisible(false);
    }
    KQ::Player& last = *order.back();
    lane.SetUIShips(false);
    KQ::FlightAvatar* avatar = lane.GetAvatarByPlayer(&last);
    ASSERT_NE(avatar, nullptr);
    avatar->SetText(Kiln::String("-1 Lost"), true);
    avatar->Show();
    lane.AdjustAvatars(false, false);
    for (int i = 0; i < 10; ++i)
        RunFlightFrame(*game);
    EXPECT_TRUE(TilesUnderBubbles(lane, *last.ship).empty()) << "the bubble covers the ship";
    // The avatars of those who left stay below it.
    for (size_t i = 0; i + 1 < order.size(); ++i)
        EXPECT_GT(lane.GetAvatarByPlayer(order[i].Get())->GetY(), avatar->GetY());
}

// The part of the picture under the component (grown by the margin, a share of its size on
// each side), each pixel drawn as a square of zoom.
kgfx::test::Image zoomedOn(const kgfx::test::Image& shot, TEV::Component& c, float virtualWidth, uint32_t zoom,
                           float margin = 0.0f)
{
    float const toPixels = virtualWidth > 0 ? float(shot.width) / virtualWidth : 1.0f;
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    float const mx = margin * c.GetWidth(), my = margin * c.GetHeight();
    for (CIwFVec2 const corner : {CIwFVec2(-mx, -my), CIwFVec2(c.GetWidth() + mx, -my),
                                  CIwFVec2(-mx, c.GetHeight() + my), CIwFVec2(c.GetWidth() + mx, c.GetHeight() + my)}) {
        CIwFVec2 at = c.GetWorldPosCenter2(corner);
        // The track draws through a camera of its own.
        if (Kiln::Camera* camera = c.GetCamera()) {
            camera->RecalcIfDirty();
            at = camera->WorldToScreenCoords(CIwFVec3(at.x, at.y, 0.0f), true);
        }
        left = std::min(left, at.x * toPixels);
        right = std::max(right, at.x * toPixels);
        top = std::min(top, at.y * toPixels);
        bottom = std::max(bottom, at.y * toPixels);
    }
    uint32_t const x0 = uint32_t(std::clamp(left, 0.0f, float(shot.width)));
    uint32_t const y0 = uint32_t(std::clamp(top, 0.0f, float(shot.height)));
    uint32_t const x1 = uint32_t(std::clamp(right, 0.0f, float(shot.width)));
    uint32_t const y1 = uint32_t(std::clamp(bottom, 0.0f, float(shot.height)));
    kgfx::test::Image out;
    out.width = (x1 - x0) * zoom;
    out.height = (y1 - y0) * zoom;
    out.rgba.resize(size_t(out.width) * out.height * 4);
    for (uint32_t y = 0; y < out.height; ++y)
        for (uint32_t x = 0; x < out.width; ++x)
            for (int k = 0; k < 4; ++k)
                out.rgba[(size_t(y) * out.width + x) * 4 + k] =
                    shot.rgba[(size_t(y0 + y / zoom) * shot.width + x0 + x / zoom) * 4 + k];
    return out;
}

// This device's player powers his double engines with two taps on his batteries: his ship
// on the track with the engines lit and the two battery pictures on their way from the
// battery tile to the engines, half faded in, the avatar's bubble with the range and the
// power. Kept as flight_powering.png, and the ship enlarged as flight_powering_ship.png.
TEST_F(FlightSceneGlTest, TwoBatteriesFlyToTheDoubleEngines)
{
    prepareFlight(2);
    ASSERT_FALSE(HasFatalFailure());
    KQ::Ship& ship = *session->GetKQPlayer(0)->ship;
    std::vector<Ptr<KQ::ShipPart>> const tiles =
        PutTilesInFreeCells(ship, {"engineDouble", "battery2", "engineDouble", "cabin", "gun", "shield"});
    ASSERT_EQ(tiles.size(), 6u);
    session->GetKQPlayer(0)->RemoveAI();
    session->SetThisPlayer(session->GetKQPlayer(0).Get());
    game->StartFlightPhase();
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    Ptr<KQ::FlightScene::PowerEnginesState> state =
        new KQ::FlightScene::PowerEnginesState(scene, session->GetKQPlayer(0).Get());
    session->SetSubState(state.Get(), true);
    for (int i = 0; i < 60; ++i)
        RunFlightFrame(*game);
    ASSERT_EQ(scene->shownShip.Get(), &ship) << "the player's own ship, close up";
    ASSERT_EQ(session->GetCurrentState(), state.Get());

    size_t const children = ship.GetChildren().size();
    ASSERT_TRUE(state->TapTokenTile(tiles[1].Get()));
    ASSERT_TRUE(state->TapTokenTile(tiles[1].Get()));
    EXPECT_TRUE(ship.IsPartPowered(tiles[0].Get()));
    EXPECT_TRUE(ship.IsPartPowered(tiles[2].Get()));
    EXPECT_EQ(ship.GetChildren().size(), children + 2) << "one flying picture per battery";
    for (int i = 0; i < 12; ++i)
        RunFlightFrame(*game);

    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene}, "flight_powering.png", shot, CIwColour{5, 7, 13, 255}));
    kgfx::test::Image const close = zoomedOn(shot, ship, game->GetVirtualScreen()->GetVirtualWidth(), 4);
    EXPECT_TRUE(kgfx::test::writePng((outputFolder() / "flight_powering_ship.png").string(), close));

    for (int i = 0; i < 60; ++i)
        RunFlightFrame(*game);
    EXPECT_EQ(ship.GetChildren().size(), children) << "the pictures go once they arrived";
}

// The black hole: the disc open behind the track while the ships are judged, kept as
// flight_blackhole.png; then the tiles of a ship too slow to escape tumbling into it, kept as
// flight_blackhole_fall.png.
TEST_F(FlightSceneGlTest, TheBlackHoleOpensBehindTheTrackAndASlowShipFallsIn)
{
    prepareFlight(2);
    ASSERT_FALSE(HasFatalFailure());
    // Player 0 a ship of six joined tiles, too slow for the hole; player 1 leads, fast enough.
    PutTilesInFreeCells(*session->GetKQPlayer(0)->ship, {"cargo2", "battery2", "gun", "cabin"});
    session->GetKQPlayer(0)->SetColor(Kiln::COLOR_RED);
    session->GetKQPlayer(1)->SetColor(Kiln::COLOR_BLUE);
    game->StartFlightPhase();
    session->SetPaused(true);
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    Ptr<KQ::AdventureCardsDeck> deck = session->adventureCardManager.GetFlightDeck();
    deck->ClearDeck();
    Ptr<KQ::AdventureCardBlackhole> card = new KQ::AdventureCardBlackhole;
    // Its background and caption as a deck file's card has them, then its face.
    Ptr<Kiln::Config> const record = Kiln::Config::LoadFromYamlString(Kiln::String("{type: blackhole, round: 1}"));
    ASSERT_NE(record, nullptr);
    card->KQ::AdventureCard::LoadFromCfg(*record);
    card->conditions = {1, 9, 9, 9};
    card->Compose();
    deck->AddCardToDeck(card.Get(), true);
    scene->cardsLeft = scene->flightDeck->GetDeckSize();
    session->SetPaused(false);

    KQ::FlightScene::BlackholeState* hole = nullptr;
    for (int i = 0; i < 60 * 30 && !(hole && hole->GetStep() >= 2); ++i) {
        RunFlightFrame(*game);
        hole = dynamic_cast<KQ::FlightScene::BlackholeState*>(session->GetCurrentState());
    }
    ASSERT_NE(hole, nullptr);
    ASSERT_NE(hole->GetBlackHoleDisc(), nullptr);
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene}, "flight_blackhole.png", shot, CIwColour{5, 7, 13, 255}));

    for (int i = 0; i < 60 * 30 && hole->GetStep() != 5; ++i)
        RunFlightFrame(*game);
    ASSERT_EQ(hole->GetStep(), 5);
    EXPECT_TRUE(hole->IsSwallowed());
    // Past the shake, on their way in.
    for (int i = 0; i < 140; ++i)
        RunFlightFrame(*game);
    ASSERT_TRUE(shootScenes(*game, {scene}, "flight_blackhole_fall.png", shot, CIwColour{5, 7, 13, 255}));
}

// A small meteor comes at this device's player's ship from above, in column 6, where a cargo
// hold shows an open connector: first its blinking marker above the column while he decides,
// then, with a battery on the shield, the meteor on its way down toward the shield's glow.
// Kept as flight_projectile_warning.png and flight_projectile_impact.png, and each ship
// enlarged (_ship.png).
TEST_F(FlightSceneGlTest, AMeteorsMarkerThenItsFlightAgainstTheShield)
{
    prepareFlight(2);
    ASSERT_FALSE(HasFatalFailure());
    KQ::Ship& ship = *session->GetKQPlayer(0)->ship;
    // Board column 6, row 6, the shield right of it and the battery below.
    for (auto const& [index, type] :
         std::vector<std::pair<int, const char*>>{{6, "cargo2"}, {7, "shield"}, {11, "battery2"}})
        ship.GetSlot(index)->PutPart(KQ::ShipPartHelper::CreateShipPart(
            KQ::ShipPartTypeManager::Get()->Get(Kiln::String(type)), 3, 3, 3, 3, nullptr));
    session->GetKQPlayer(0)->RemoveAI();
    session->SetThisPlayer(session->GetKQPlayer(0).Get());
    game->StartFlightPhase();
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    // Dice that add up to 6.
    uint32_t seed = 1;
    for (;; ++seed) {
        Kiln::Random r(seed);
        int const a = KQ::FlightScene::DieFace(r.GetRand());
        if (a + KQ::FlightScene::DieFace(r.GetRand()) == 6)
            break;
    }
    game->GetRandom() = Kiln::Random(seed);
    Ptr<KQ::FlightScene::ProjectileImpactState> state =
        new KQ::FlightScene::ProjectileImpactState(scene, "u", true, {session->GetKQPlayer(0).Get()}, false);
    session->SetSubState(state.Get(), true);
    KQ::FlightScene::ProjectileDefensePoweringState* powering = nullptr;
    for (int i = 0; i < 600 && !powering; ++i) {
        RunFlightFrame(*game);
        powering = dynamic_cast<KQ::FlightScene::ProjectileDefensePoweringState*>(session->GetCurrentState());
    }
    ASSERT_NE(powering, nullptr) << "the player is asked to power the shield";
    ASSERT_NE(state->GetWarningMarker(), nullptr);
    EXPECT_EQ(scene->shownShip.Get(), &ship);
    for (int i = 0; i < 120; ++i)
        RunFlightFrame(*game);
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene}, "flight_projectile_warning.png", shot, CIwColour{5, 7, 13, 255}));
    float const width = game->GetVirtualScreen()->GetVirtualWidth();
    EXPECT_TRUE(kgfx::test::writePng((outputFolder() / "flight_projectile_warning_ship.png").string(),
                                     zoomedOn(shot, ship, width, 4, 0.3f)));
    {
        // The ring that marks this device's player is of a hue no player's colour has (a
        // yellow opponent's ring would read as his).
        KQ::FlightAvatar* mine = scene->lane->GetAvatarByPlayer(session->GetKQPlayer(0).Get());
        ASSERT_TRUE(mine && mine->GetPicture() && mine->GetPicture()->GetFrame());
        TEV::Area& frame = *mine->GetPicture()->GetFrame();
        CIwFVec2 const top =
            frame.GetAnimWorldPosCenter2(CIwFVec2(frame.GetWidth() * 0.5f, frame.GetHeight() * 0.045f));
        float const toPixels = float(shot.width) / width;
        uint32_t const ring = shot.pixel(uint32_t(top.x * toPixels), uint32_t(top.y * toPixels));
        auto const hue = [](int r, int g, int b) {
            int const hi = std::max({r, g, b}), lo = std::min({r, g, b});
            if (hi == lo)
                return -1.0f;
            float const d = float(hi - lo);
            float const h = hi == r ? std::fmod((g - b) / d, 6.0f) : hi == g ? (b - r) / d + 2.0f : (r - g) / d + 4.0f;
            return std::fmod(h * 60.0f + 360.0f, 360.0f);
        };
        float const marked = hue(int(ring >> 24 & 0xFF), int(ring >> 16 & 0xFF), int(ring >> 8 & 0xFF));
        // The players' discs: red, blue, green, yellow.
        for (auto const& [r, g, b] : std::vector<std::tuple<int, int, int>>{
                 {0xc8, 0x40, 0x40}, {0x3a, 0x70, 0xc0}, {0x40, 0xb0, 0x50}, {0xe0, 0xc0, 0x40}}) {
            float const d = std::fabs(marked - hue(r, g, b));
            EXPECT_GE(std::min(d, 360.0f - d), 30.0f)
                << std::hex << "ring #" << (ring >> 8) << " against #" << r << g << b;
        }
    }

    ASSERT_TRUE(powering->TapTokenTile(ship.GetPart(11).Get()));
    powering->DialogConfirmed();
    for (int i = 0; i < 600 && !(state->IsShowingResults() && state->GetStep() == 11); ++i)
        RunFlightFrame(*game);
    ASSERT_TRUE(state->IsShowingResults());
    for (int i = 0; i < 50; ++i)
        RunFlightFrame(*game);
    ASSERT_TRUE(shootScenes(*game, {scene}, "flight_projectile_impact.png", shot, CIwColour{5, 7, 13, 255}));
    // While the meteor flies, the status bar says what is happening.
    ASSERT_TRUE(scene->statusBar && scene->statusBar->GetLabel());
    EXPECT_EQ(std::string(scene->statusBar->GetLabel()->GetText()), "Meteor 1 strikes.");
    EXPECT_TRUE(kgfx::test::writePng((outputFolder() / "flight_projectile_impact_ship.png").string(),
                                     zoomedOn(shot, ship, width, 4, 0.3f)));
    // The shield's glow reaches round the board but stops short of its numbers.
    float const glow = KQ::FlightScene::ShieldGlowRadius(ship);
    EXPECT_GT(glow, 2.0f * ship.cellSize);
    ASSERT_FALSE(ship.axisLabels.empty());
    for (Ptr<TEV::BMLabel> const& label : ship.axisLabels)
        EXPECT_GT(std::hypot(label->GetX() - 0.5f * ship.GetWidth(), label->GetY() - 0.5f * ship.GetHeight()),
                  glow + 0.25f * ship.cellSize)
            << label->GetText();
    for (int i = 0; i < 2000 && state->GetStep() != 14; ++i)
        RunFlightFrame(*game);
    EXPECT_EQ(ship.GetPart(6) != nullptr, true) << "the shield kept the hold";
}

// This device's person places aliens: his ship close up, a purple alien in one cabin and a
// cyan one in the other, the list's button above the ship showing the chosen kind, the
// bubble with the crew and the accept button; then the list open, the kind the computer
// took shaded with its avatar. Kept as flight_aliens.png and flight_aliens_list.png.
TEST_F(FlightSceneGlTest, APersonPlacesAPurpleAndACyanAlien)
{
    std::vector<Ptr<KQ::ShipPart>> tiles;
    KQ::FlightScene::SwitchingAliensState* state =
        personPlacingAliens({"alienGun", "cabin", "alienEngine", "cabin", "battery2", "battery2", "alienSpec"}, tiles,
                            {"cabin", "alienSpec"});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(tiles.size(), 7u);
    ASSERT_NE(state, nullptr);
    KQ::Player& person = *session->GetKQPlayer(0);
    auto* scene = dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    // The first cabin takes the purple alien; the second, whose purple support is taken,
    // the cyan one.
    state->TapCabin(tiles[1].Get());
    state->TapCabin(tiles[3].Get());
    for (int i = 0; i < 60; ++i)
        RunFlightFrame(*game);
    ASSERT_EQ(scene->shownShip.Get(), person.ship.Get());
    ASSERT_NE(state->GetDropdown(), nullptr);
    EXPECT_TRUE(state->GetDropdown()->IsVisible());

    // The chooser over the bow stands clear of his bubble's count.
    EXPECT_TRUE(TilesUnderBubbles(*scene->lane, *person.ship, {state->GetDropdown()}).empty())
        << "a bubble covers the ship or the chooser";
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene}, "flight_aliens.png", shot, CIwColour{5, 7, 13, 255}));
    state->GetDropdown()->Open();
    for (int i = 0; i < 30; ++i)
        RunFlightFrame(*game);
    ASSERT_TRUE(shootScenes(*game, {scene}, "flight_aliens_list.png", shot, CIwColour{5, 7, 13, 255}));
}

// The same flight in the small windows a player has, portrait and landscape.
class FlightSceneSizesGlTest : public FlightSceneGlTest, public testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override
    {
        bringUpGl(GetParam().first, GetParam().second);
        if (IsSkipped() || HasFatalFailure())
            return;
        managerScope = std::make_unique<texttest::ManagerScope>();
    }
    std::string picture(const char* stem) const { return sizedPicture(stem, GetParam()); }
};

// The prompt of the alien placement is read whole in every window, however narrow or low:
// kept as flight_aliens_480x800.png, flight_aliens_1000x500.png and the others.
TEST_P(FlightSceneSizesGlTest, TheAlienPromptIsWhole)
{
    std::vector<Ptr<KQ::ShipPart>> tiles;
    KQ::FlightScene::SwitchingAliensState* state =
        personPlacingAliens({"alienGun", "cabin", "alienEngine", "cabin", "battery2"}, tiles);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(tiles.size(), 5u);
    ASSERT_NE(state, nullptr);
    auto* scene = dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    state->TapCabin(tiles[1].Get());
    for (int i = 0; i < 60; ++i)
        RunFlightFrame(*game);
    ASSERT_TRUE(scene->statusBar && scene->statusBar->GetLabel());
    EXPECT_NE(std::string(scene->statusBar->GetLabel()->GetText()).find("bubble"), std::string::npos);
    // The bar ends before the help's ? button, which keeps its least size on the device.
    ASSERT_TRUE(scene->helpScene && scene->helpScene->GetHelpButton());
    EXPECT_LE(scene->statusBar->GetX() + scene->statusBar->GetWidth(), scene->helpScene->GetHelpButton()->GetX())
        << "the status bar runs under the ? button";
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene, scene->helpScene.Get()}, picture("flight_aliens").c_str(), shot,
                            CIwColour{5, 7, 13, 255}));
    // An achievement's banner comes in below the line, however tall the line is.
    Ptr<TEV::Achievement> done = new TEV::Achievement(nullptr, Kiln::String("exp_aliens"), 1);
    done->postDesc = Kiln::String("exp_aliens_post");
    done->postImage = Kiln::String("exp_aliens.png");
    game->ShowAchievementPopup(done.Get());
    ASSERT_TRUE(game->GetPopupScene() && game->GetPopupScene()->GetCurrentPopup());
    for (int i = 0; i < 30; ++i)
        RunFlightFrame(*game);
    TEV::Component& banner = *game->GetPopupScene()->GetCurrentPopup();
    covercheck::OnPicture const drawn = covercheck::onPicture(banner);
    covercheck::OnPicture const line = covercheck::onPicture(*scene->statusBar);
    EXPECT_FALSE(drawn.Meets(line)) << covercheck::said(drawn) << " and " << covercheck::said(line) << ": "
                                    << "the banner covers the line";
}

// Four players with names a player gives, some long and some alike: the track, the scores
// and the ships side by side after them show each name whole and apart from the others.
// Kept as flight_names_*.png.
TEST_P(FlightSceneSizesGlTest, PlayersNamesStandWholeAndApart)
{
    prepareFlight(4);
    ASSERT_FALSE(HasFatalFailure());
    char const* const names[] = {"Rookie Rex", "Ada", "Rex", "Penny Hoard"};
    for (int i = 0; i < 4; ++i)
        session->GetKQPlayer(i)->SetName(Kiln::String(names[i]));
    game->StartFlightPhase();
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    for (int i = 0; i < 60; ++i)
        RunFlightFrame(*game);
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene}, picture("flight_names_track").c_str(), shot, CIwColour{5, 7, 13, 255}));
    scene->EndFlight();
    ASSERT_TRUE(scene->scoreRecorded);
    Kiln::TapGestureEvent tap;
    ASSERT_NE(session->GetCurrentState(), nullptr);
    session->GetCurrentState()->ProcessEvent(Ptr<TEV::Component>(scene->endFlightButton.Get()), &tap);
    for (int i = 0; i < 60 * 60 && !dynamic_cast<KQ::FlightScene::AfterScoringState*>(session->GetCurrentState()); ++i)
        RunFlightFrame(*game);
    auto* after = dynamic_cast<KQ::FlightScene::AfterScoringState*>(session->GetCurrentState());
    ASSERT_NE(after, nullptr);
    for (int i = 0; i < 90; ++i)
        RunFlightFrame(*game);
    ASSERT_TRUE(shootScenes(*game, {scene}, picture("flight_names_scores").c_str(), shot, CIwColour{5, 7, 13, 255}));
    ASSERT_TRUE(after->GetViewShipsButton());
    after->ProcessEvent(Ptr<TEV::Component>(after->GetViewShipsButton()), &tap);
    for (int i = 0; i < 90; ++i)
        RunFlightFrame(*game);
    ASSERT_TRUE(shootScenes(*game, {scene}, picture("flight_names_ships").c_str(), shot, CIwColour{5, 7, 13, 255}));
}

// The deck and its count are read at a glance in every window: the pile tall enough to read
// as cards (with its level on its back), the count no smaller than the status line's text,
// and both clear of the status line, the ships on the track and the avatars. Kept as
// flight_deck_*.png.
TEST_P(FlightSceneSizesGlTest, TheDeckAndItsCountReadAtAGlance)
{
    prepareFlight(4);
    ASSERT_FALSE(HasFatalFailure());
    game->StartFlightPhase();
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    for (int i = 0; i < 60; ++i)
        RunFlightFrame(*game);
    ASSERT_TRUE(scene->flightDeck && scene->cardsLeftLabel && scene->statusBar && scene->statusBar->GetLabel());
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene}, picture("flight_deck").c_str(), shot, CIwColour{5, 7, 13, 255}));
    float const shorter = float(std::min(GetParam().first, GetParam().second));
    auto pixelsHigh = [&](const covercheck::OnPicture& b) { return (b.y1 - b.y0) / 2.0f * float(GetParam().second); };
    // The pile as drawn: its cards, which the deck's box holds with room to spare.
    std::vector<TEV::Component*> cards;
    scene->flightDeck->GetChildrenByType(TEV::Card::CLASS_NAME, cards, true);
    covercheck::OnPicture deck{1e9f, 1e9f, -1e9f, -1e9f};
    for (TEV::Component* card : cards)
        if (covercheck::shown(*card)) {
            covercheck::OnPicture const one = covercheck::onPicture(*card);
            deck = {std::min(deck.x0, one.x0), std::min(deck.y0, one.y0), std::max(deck.x1, one.x1),
                    std::max(deck.y1, one.y1)};
        }
    ASSERT_LT(deck.y0, deck.y1) << "no card of the deck shows";
    // The level on the back is an eighth of the card: readable from about seven pixels up.
    EXPECT_GE(pixelsHigh(deck), 0.17f * shorter) << "the deck is " << pixelsHigh(deck) << " pixels high";
    // The status line says something while the count is read beside it.
    scene->statusBar->GetLabel()->SetText("Level I: 8 left");
    std::vector<textfit::Shown> const shown = textfit::shownLabels(*game, {scene}, shot);
    auto lineOf = [&](const TEV::Component* label) {
        for (const textfit::Shown& s : shown)
            if (s.label == label)
                return s;
        return textfit::Shown{};
    };
    textfit::Shown const count = lineOf(scene->cardsLeftLabel.Get());
    textfit::Shown const status = lineOf(scene->statusBar->GetLabel());
    TEV::Component* caption = scene->cardsLeftLabel->GetChildrenByName(Kiln::String("caption"));
    ASSERT_NE(caption, nullptr);
    textfit::Shown const left = lineOf(caption);
    ASSERT_GT(status.linePixels, 0.0f);
    EXPECT_GE(count.linePixels, status.linePixels) << "the count's line is " << count.linePixels << " pixels";
    EXPECT_GE(left.linePixels, 0.65f * status.linePixels) << "\"left\" is " << left.linePixels << " pixels";
    covercheck::OnPicture const line = covercheck::onPicture(*scene->statusBar);
    std::vector<std::pair<std::string, covercheck::OnPicture>> others = {{"the status line", line}};
    for (const Ptr<KQ::FlightAvatar>& avatar : scene->lane->GetAvatars()) {
        if (avatar->GetPicture() && covercheck::shown(*avatar->GetPicture()))
            others.push_back({"an avatar", covercheck::onPicture(*avatar->GetPicture())});
        if (avatar->GetMainBubble() && covercheck::shown(*avatar->GetMainBubble()))
            others.push_back({"an avatar's bubble", covercheck::onPicture(*avatar->GetMainBubble())});
    }
    for (int i = 0; i < session->GetPlayersCount(); ++i)
        others.push_back({"a ship on the track", covercheck::onPicture(*session->GetKQPlayer(i)->ship)});
    for (auto const& [what, box] : others)
        for (auto const& [name, mine] :
             {std::pair{"the deck", deck}, std::pair{"the count", covercheck::onPicture(*scene->cardsLeftLabel)}})
            EXPECT_FALSE(mine.Meets(box))
                << name << " (" << covercheck::said(mine) << ") meets " << what << " (" << covercheck::said(box) << ")";
}

INSTANTIATE_TEST_SUITE_P(Windows, FlightSceneSizesGlTest,
                         testing::Values(std::pair<int, int>{480, 800}, std::pair<int, int>{540, 720},
                                         std::pair<int, int>{360, 800}, std::pair<int, int>{1000, 500},
                                         std::pair<int, int>{800, 360}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// The things the flight meets, in a small portrait and a landscape window: each kind of enemy
// beside the track (a class of its own each), the abandoned station and a card's planets, the
// card in play showing the same picture. Kept as flight_things_*.png.
class FlightThingsGlTest : public FlightSceneSizesGlTest {};

TEST_P(FlightThingsGlTest, EnemiesTheStationAndThePlanetsBesideTheTrack)
{
    struct Thing {
        char const* name;
        char const* record;
        int enemy;  // the enemies' kind, or -1 for an event card
    };
    Thing const things[] = {
        {"smugglers", "{type: smugglers, round: 1, condition: 4, payout: 2, cargo: g1y1, days: 1}",
         KQ::FlightScene::EnemiesState::Smugglers},
        {"slavers", "{type: slavers, round: 2, condition: 5, payout: 2, credits: 5, days: 1}",
         KQ::FlightScene::EnemiesState::Slavers},
        {"pirates", "{type: pirates, round: 3, condition: 4, fire: lR, credits: 4, days: 1}",
         KQ::FlightScene::EnemiesState::Pirates},
        {"station", "{type: abandonedstation, round: 1, condition: 5, cargo: r1y1, days: 1}", -1},
        {"planets", "{type: planets, round: 1, planets: [{cargo: r1g1}, {cargo: b1y1}, {cargo: b2}], days: 2}", -1},
    };
    for (Thing const& thing : things) {
        SCOPED_TRACE(thing.name);
        prepareFlight(3);
        ASSERT_FALSE(HasFatalFailure());
        game->StartFlightPhase();
        RunFlightFrame(*game);
        auto* scene = dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get());
        ASSERT_NE(scene, nullptr);
        Ptr<Kiln::Config> record = Kiln::Config::LoadFromYamlString(Kiln::String(thing.record));
        ASSERT_NE(record, nullptr);
        Ptr<KQ::AdventureCard> card = KQ::AdventureCardHelper::CreateAdventureCard(*record);
        ASSERT_NE(card, nullptr);
        card->LoadFromCfg(*record);
        card->Compose();
        scene->currentCard = card.Get();
        Ptr<TEV::State> state;
        if (thing.enemy >= 0)
            state = new KQ::FlightScene::EnemiesState(scene, KQ::FlightScene::EnemiesState::EnemyType(thing.enemy),
                                                      nullptr);
        else if (std::string(thing.name) == "station")
            state = new KQ::FlightScene::AbandonedStationState(scene);
        else
            state = new KQ::FlightScene::PlanetsState(scene);
        session->SetSubState(state.Get(), true);
        // Long enough for the picture to come in beside the track (and not yet to leave it).
        for (int i = 0; i < 120; ++i)
            RunFlightFrame(*game);
        if (thing.enemy >= 0 || std::string(thing.name) == "station") {
            ASSERT_NE(scene->GetEyecandyBillboard(), nullptr) << "no picture beside the track";
            expectPictureBesideTheTrackOnTheCanvas(*scene);
        }
        kgfx::test::Image shot;
        ASSERT_TRUE(shootScenes(*game, {scene}, picture((std::string("flight_things_") + thing.name).c_str()).c_str(),
                                shot, CIwColour{5, 7, 13, 255}));
        EndComputerFlight(*game);
        session = nullptr;
        game = nullptr;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, FlightThingsGlTest,
                         testing::Values(std::pair<int, int>{600, 800}, std::pair<int, int>{540, 720},
                                         std::pair<int, int>{1000, 500}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// The table of the flight's scores as the players read it once every column has counted up:
// a row per player starting at the avatar, the category pictures above the columns, each
// value under its picture, the name under the strip and the total at its right end; the
// third seat gave up (cancel mark on its order, half-price cargo), the second earned a
// mission bonus and delivered cargo, the fourth a dozen cubes. The buttons after the scores at the bottom. Kept as
// flight_scores.png; with an achievement's banner clear of the buttons as
// flight_scores_banner.png.
TEST_F(FlightSceneGlTest, TheScoresTableOfFourPlayers)
{
    prepareFlight(4);
    ASSERT_FALSE(HasFatalFailure());
    Kiln::Color const colours[] = {Kiln::COLOR_RED, Kiln::COLOR_BLUE, Kiln::COLOR_GREEN, Kiln::COLOR_YELLOW};
    char const* const names[] = {"Ann", "Bob", "Cid", "Dee"};
    for (int i = 0; i < 4; ++i) {
        session->GetKQPlayer(i)->SetColor(colours[i]);
        session->GetKQPlayer(i)->SetName(Kiln::String(names[i]));
    }
    game->StartFlightPhase();
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get());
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
    // A hold of a dozen cubes takes lines of its own, each cube and its badge whole.
    session->GetKQPlayer(3)->scores.back().blue = 12;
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

    // An achievement earned now shows its banner clear of the buttons (the Scores toggle
    // under the status bar among them).
    auto* after = dynamic_cast<KQ::FlightScene::AfterScoringState*>(session->GetCurrentState());
    ASSERT_TRUE(after && after->GetViewScoreButton());
    std::vector<TEV::Component*> keepOut;
    scene->GetNoticeKeepOut(keepOut);
    EXPECT_NE(std::find(keepOut.begin(), keepOut.end(), after->GetViewScoreButton()), keepOut.end());
    Ptr<TEV::Achievement> done = new TEV::Achievement(nullptr, Kiln::String("exp_aliens"), 1);
    done->postDesc = Kiln::String("exp_aliens_post");
    done->postImage = Kiln::String("exp_aliens.png");
    game->ShowAchievementPopup(done.Get());
    ASSERT_TRUE(game->GetPopupScene() && game->GetPopupScene()->GetCurrentPopup());
    for (int i = 0; i < 30; ++i)
        RunFlightFrame(*game);
    for (std::string const& cover : covercheck::noticeCovers(*game))
        ADD_FAILURE() << cover;
    ASSERT_TRUE(
        shootScenes(*game, {scene, game->GetPopupScene()}, "flight_scores_banner.png", shot, CIwColour{5, 7, 13, 255}));
}

// The experience page after an online game: the gained experience over three criteria (a
// won game, a defeated player with his avatar, the game's length as a factor), every line
// slid in and counted. Kept as online_experience.png.
TEST_F(FlightSceneGlTest, TheExperiencePageOfAnOnlineGameWithThreeCriteria)
{
    prepareFlight(4);
    ASSERT_FALSE(HasFatalFailure());
    char const* const names[] = {"Ann", "Bob", "Cid", "Dee"};
    for (int i = 0; i < 4; ++i) {
        session->GetKQPlayer(i)->SetName(Kiln::String(names[i]));
        session->GetKQPlayer(i)->userID = uint32_t(40 + i);
    }
    session->SetThisPlayer(session->GetKQPlayer(0).Get());
    game->missionHandler->description.isOnline = true;
    game->StartFlightPhase();
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    session->ClearStates();
    Ptr<KQ::FlightScene::MultiplayerScoringState> scoring = new KQ::FlightScene::MultiplayerScoringState(scene);
    session->SetState(scoring.Get(), true);
    scene->SetRankedData(new KQ::FlightScene::RankedData(
        Kiln::Config::LoadFromYamlString(
            Kiln::String("{criterions: [{name: defeat_player, score: 40, rank: 6, userID: 42},"
                         " {name: multiplier, multiplier: 1.5, image: final/finest.png},"
                         " {name: win, score: 30, image: final/mission_m.png}]}"))
            .Get(),
        Kiln::String("EN"), session.Get()));
    for (int i = 0; i < 60 * 12 && scoring->GetStep() < 4; ++i)
        RunFlightFrame(*game);
    EXPECT_EQ(scoring->GetLinesShown(), 3);
    // The choices of the page come back with its way on.
    auto* after = dynamic_cast<KQ::FlightScene::AfterScoringState*>(session->GetCurrentState());
    ASSERT_NE(after, nullptr);
    ASSERT_NE(after->GetPageTwoActionButton(), nullptr);
    EXPECT_TRUE(after->GetPageTwoActionButton()->IsVisible());
    EXPECT_FALSE(after->GetActionButton()->IsVisible()) << "the first page's buttons stay on their page";
    for (int i = 0; i < 120; ++i)
        RunFlightFrame(*game);
    EXPECT_EQ(scoring->GetExperience()->GetTarget(), 105);

    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene}, "online_experience.png", shot, CIwColour{5, 7, 13, 255}));
}

// The rank update after the experience page: the player's avatar over the bar towards the
// next rank, the total experience and the next rank's threshold, once the gain carried the
// player from rank 7 through rank 8 (which unlocks a chat set). Kept as online_rank_update.png.
TEST_F(FlightSceneGlTest, TheRankUpdateAfterTwoRanksGained)
{
    prepareFlight(2);
    ASSERT_FALSE(HasFatalFailure());
    session->SetThisPlayer(session->GetKQPlayer(0).Get());
    game->missionHandler->description.isOnline = true;
    game->StartFlightPhase();
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    session->ClearStates();
    scene->SetRankedData(new KQ::FlightScene::RankedData(
        Kiln::Config::LoadFromYamlString(
            Kiln::String("{playerInfoOld: {rank: 7, rankScore: 150}, playerInfoNew: {newRank: 9},"
                         " ranks: {rank_7: 100, rank_8: 250, rank_9: 400, rank_10: 900},"
                         " criterions: [{name: win, score: 300}]}"))
            .Get(),
        Kiln::String("EN"), session.Get()));
    Ptr<KQ::FlightScene::RankUpdateState> rank = new KQ::FlightScene::RankUpdateState(scene);
    session->SetState(rank.Get(), true);
    for (int i = 0; i < 60 * 20 && rank->GetStep() < 3; ++i)
        RunFlightFrame(*game);
    EXPECT_EQ(rank->GetShownRank(), 9);
    EXPECT_TRUE(rank->GetChatSetLabel()->IsVisible());
    for (int i = 0; i < 30; ++i)
        RunFlightFrame(*game);

    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene}, "online_rank_update.png", shot, CIwColour{5, 7, 13, 255}));
}

// The views a player switches between: the close view of the leader's ship, stepped to the
// ship behind with the Right key (the ship fills the width beside the avatar column, its
// avatar selected, the zoom-out button under the column, the decks out of the way), kept as
// flight_ship_view.png; then the overview with a card's picture flown in beside the track
// and a figure carrying a box, kept as flight_track_eyecandy.png.
TEST_F(FlightSceneGlTest, TheCloseViewOfAShipAndTheTrackWithACardPicture)
{
    prepareFlight(3);
    ASSERT_FALSE(HasFatalFailure());
    Kiln::Color const colours[] = {Kiln::COLOR_RED, Kiln::COLOR_BLUE, Kiln::COLOR_GREEN};
    for (int i = 0; i < 3; ++i) {
        session->GetKQPlayer(i)->SetColor(colours[i]);
        furnish(*session->GetKQPlayer(i)->ship);
    }
    game->StartFlightPhase();
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    std::vector<Ptr<KQ::Player>> const order = scene->lane->GetPlayersLaneOrder();
    ASSERT_EQ(order.size(), 3u);
    // The flight holds still while the camera moves (a reveal would go back to the overview).
    session->SetPaused(true);
    scene->SetView(true, order[0]->ship.Get(), false);
    s3eKeyboardEvent right{s3eKeyRight, 1};
    EXPECT_EQ(scene->ProcessKeyboardEvent(&right), 1);
    EXPECT_EQ(scene->shownShip.Get(), order[1]->ship.Get());
    for (int i = 0; i < 150; ++i)
        RunFlightFrame(*game);
    if (scene->previewHolder)
        scene->previewHolder->SetVisible(false);
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene}, "flight_ship_view.png", shot, CIwColour{5, 7, 13, 255}));

    scene->SetView(false, nullptr, true);
    Ptr<TEV::Area> picture = new TEV::Area("flightScene/eyecandy/pirates1.png", TEV::Area::BG_IMAGE);
    picture->SetSize(216, 216);
    scene->EyecandyBillboardIn(picture, 0);
    Ptr<TEV::Area> figure = KQ::FlightScene::GetEyecandyAstronaut(KQ::TokenCrew::Human, false);
    KQ::FlightScene::PlaceCargoOnAstronaut(figure.Get(), KQ::TokenCrew::Human,
                                           KQ::TokenType::OfCargo(KQ::TokenCargo::Red));
    KQ::Ship& leader = *order[0]->ship;
    figure->SetPosition(leader.GetX() - 0.6f * leader.GetWidth(), leader.GetY());
    scene->lane->Add(Ptr<TEV::Component>(figure.Get()));
    for (int i = 0; i < 150; ++i)
        RunFlightFrame(*game);
    EXPECT_FLOAT_EQ(scene->GetBackgroundSpeed(), KQ::FlightScene::kMinBackgroundSpeed);
    ASSERT_TRUE(shootScenes(*game, {scene}, "flight_track_eyecandy.png", shot, CIwColour{5, 7, 13, 255}));
}

// This device's person loads an offer of four cubes: his ship close up, the red cube in the
// special hold and a yellow one in the ordinary hold, the rest still in the bank beside the
// ship and clear of its tiles, on a panel of the game's look, the accept bubble. Kept as flight_loading.png, the ship
// as flight_loading_ship.png.
TEST_F(FlightSceneGlTest, APersonLoadsCargoFromTheBank)
{
    prepareFlight(2);
    ASSERT_FALSE(HasFatalFailure());
    KQ::Ship& ship = *session->GetKQPlayer(0)->ship;
    std::vector<Ptr<KQ::ShipPart>> const tiles =
        PutTilesInFreeCells(ship, {"cargo2", "cargoSpec1", "cabin", "battery2"});
    ASSERT_EQ(tiles.size(), 4u);
    session->GetKQPlayer(0)->RemoveAI();
    session->SetThisPlayer(session->GetKQPlayer(0).Get());
    game->StartFlightPhase();
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    Ptr<KQ::FlightScene::LoadingCargoState> state =
        new KQ::FlightScene::LoadingCargoState(scene, session->GetKQPlayer(0).Get(), "r1y2b1");
    session->SetSubState(state.Get(), true);
    for (int i = 0; i < 60; ++i)
        RunFlightFrame(*game);
    ASSERT_EQ(scene->shownShip.Get(), &ship);
    ASSERT_EQ(scene->cargoBank->GetTokenCount(), 4);
    ASSERT_TRUE(state->PlaceTokenFromTokenBank(dynamic_cast<KQ::Token*>(scene->cargoBank->GetToken(0))));
    ASSERT_TRUE(state->PlaceTokenFromTokenBank(dynamic_cast<KQ::Token*>(scene->cargoBank->GetToken(0))));
    for (int i = 0; i < 60; ++i)
        RunFlightFrame(*game);
    EXPECT_TRUE(scene->cargoBank->IsVisible());
    // The bank stands beside the ship: it covers none of its tiles.
    KQ::FlightScene::CanvasBox const bank{scene->cargoBank->GetX(), scene->cargoBank->GetY(),
                                          scene->cargoBank->GetX() + scene->cargoBank->GetWidth(),
                                          scene->cargoBank->GetY() + scene->cargoBank->GetHeight()};
    for (KQ::FlightScene::CanvasBox const& tile : KQ::FlightScene::TileBoxesOnCanvas(ship))
        EXPECT_TRUE(bank.right <= tile.left || bank.left >= tile.right || bank.bottom <= tile.top ||
                    bank.top >= tile.bottom)
            << "the bank covers the tile from " << tile.left << "," << tile.top << " to " << tile.right << ","
            << tile.bottom;

    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene}, "flight_loading.png", shot, CIwColour{5, 7, 13, 255}));
    kgfx::test::Image const close = zoomedOn(shot, ship, game->GetVirtualScreen()->GetVirtualWidth(), 4);
    EXPECT_TRUE(kgfx::test::writePng((outputFolder() / "flight_loading_ship.png").string(), close));
    // The bank's free corner is the game's dark panel, not a pale box.
    float const toPixels = float(shot.width) / game->GetVirtualScreen()->GetVirtualWidth();
    uint32_t const free = shot.pixel(uint32_t((bank.right - 0.2f * (bank.right - bank.left)) * toPixels),
                                     uint32_t((bank.bottom - 0.3f * (bank.bottom - bank.top)) * toPixels));
    int const r = int(free >> 24), g = int((free >> 16) & 0xFF), b = int((free >> 8) & 0xFF);
    EXPECT_LT(r + g + b, 3 * 100) << "the bank's background " << std::hex << free;
}

// An abandoned ship drifts beside the track: its picture beside the track and wholly on the
// canvas, every avatar's bubble with the crew icon and the ship's crew count, the leader's
// refusal, the status bar naming the player asked.
// Kept as flight_abandoned_ship.png.
TEST_F(FlightSceneGlTest, AnAbandonedShipBesideTheTrack)
{
    prepareFlight(3);
    game->StartFlightPhase();
    session->SetPaused(true);
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    // A derelict as the deck file writes one, its face composed.
    Ptr<Kiln::Config> record =
        Kiln::Config::LoadFromYamlString(Kiln::String("{type: abandonedship, round: 1, crew: 2, credits: 3, days: 1}"));
    ASSERT_NE(record, nullptr);
    Ptr<KQ::AdventureCard> card = KQ::AdventureCardHelper::CreateAdventureCard(*record);
    ASSERT_NE(card, nullptr);
    card->LoadFromCfg(*record);
    card->Compose();
    KQ::AdventureCardsDeck& deck = *scene->flightDeck;
    deck.AddCardToDeck(card.Get(), true);
    scene->cardsLeft = deck.GetDeckSize();
    session->SetPaused(false);
    auto offered = [this] {
        auto* state = dynamic_cast<KQ::FlightScene::AbandonedShipState*>(session->GetCurrentState());
        return state && state->GetStep() >= 2;
    };
    for (int i = 0; i < 60 * 20 && !offered(); ++i)
        RunFlightFrame(*game);
    ASSERT_TRUE(offered());
    ASSERT_NE(scene->GetEyecandyBillboard(), nullptr) << "the derelict's picture waits beside the track";
    // Wholly on the canvas, though the day it stands by lies near the left edge.
    expectPictureBesideTheTrackOnTheCanvas(*scene);
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene}, "flight_abandoned_ship.png", shot, CIwColour{5, 7, 13, 255}));
}

// A planets card of three planets while this device's person, last on the track, chooses:
// the planets stand down the left, each with its button of goods; the computer players in
// front hold what they took, their avatars on the buttons; the person's pick is green with his
// avatar, and his bubble shows the planet with the tick and the cross. Kept as
// flight_planets.png.
TEST_F(FlightSceneGlTest, APersonPicksAPlanetAfterTheComputersTookTheirs)
{
    personPicksAPlanet("flight_planets.png", "flight_planets_ship.png");
}

// The same in small portrait and in landscape windows, where the goods' buttons grow to their
// least size on the device and may have to leave their planets' sides: kept as
// flight_planets_WxH.png and flight_planets_ship_WxH.png.
class FlightPlanetsGlTest : public FlightSceneSizesGlTest {};

TEST_P(FlightPlanetsGlTest, APersonPicksAPlanetAfterTheComputersTookTheirs)
{
    personPicksAPlanet(picture("flight_planets"), picture("flight_planets_ship"));
}

INSTANTIATE_TEST_SUITE_P(Windows, FlightPlanetsGlTest,
                         testing::Values(std::pair<int, int>{480, 800}, std::pair<int, int>{540, 720},
                                         std::pair<int, int>{1000, 500}, std::pair<int, int>{800, 360}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// The junkyard as a person meets it: the junk master beside the track, the four rows at the
// left, the first one beyond his ship and closed, and the second one his choice, with the
// tick and cross on his avatar. Kept as flight_junkyard.png.
TEST_F(FlightSceneGlTest, APersonChoosesAJunkyardRow)
{
    KQ::Player* person = nullptr;
    KQ::FlightScene* scene = nullptr;
    KQ::FlightScene::PickJunkState* pick = nullptr;
    personAtTheJunkyard(person, scene, pick);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(pick->GetButtons(), nullptr);
    EXPECT_EQ(pick->GetButtons()->IsSelected(1), person);
    for (int i = 0; i < 90; ++i)
        RunFlightFrame(*game);

    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene}, "flight_junkyard.png", shot, CIwColour{5, 7, 13, 255}));

    // The first row's battery keeps its picture's proportions (tall and narrow, as on the
    // card) in its place: stretched to the place it read as a green block.
    std::function<TEV::Area*(TEV::Component&)> battery = [&](TEV::Component& parent) -> TEV::Area* {
        for (auto const& child : parent.GetChildren()) {
            auto* area = dynamic_cast<TEV::Area*>(child.Get());
            if (area && area->GetName() == Kiln::String("advCards/icons/battery.png"))
                return area;
            if (TEV::Area* found = battery(*child))
                return found;
        }
        return nullptr;
    };
    TEV::Area* const shown = battery(*scene->GetRoot());
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->GetTexture(), nullptr);
    float const listed = float(shown->GetTexture()->getVirtualWidth()) / float(shown->GetTexture()->getVirtualHeight());
    EXPECT_NEAR(shown->GetWidth() / shown->GetHeight(), listed, 0.01f);
}

// The junkyard while this device's person looks at his own ship close, in a portrait and a
// landscape window: where the rows' own places lie over the ship they leave them for a column
// on the left, one row under another from under the cards down, the ship fitted beside them;
// they cover none of his tiles, the cargo prices or the panel.
// Kept as flight_junkyard_ship_*.png.
class FlightChoiceStackGlTest : public FlightSceneSizesGlTest {};

TEST_P(FlightChoiceStackGlTest, TheRowsStandInAColumnUnderTheCardsBesideTheShip)
{
    KQ::Player* person = nullptr;
    KQ::FlightScene* scene = nullptr;
    KQ::FlightScene::PickJunkState* pick = nullptr;
    personAtTheJunkyard(person, scene, pick);
    ASSERT_FALSE(HasFatalFailure());
    KQ::FlightScene::ChoiceButtonsManager* buttons = pick->GetButtons();
    ASSERT_NE(buttons, nullptr);
    scene->SetView(true, person->ship.Get(), false);
    pick->SetStateUI(false);
    // The picture waits for the camera to settle on the ship.
    auto* camera = dynamic_cast<Kiln::Camera3D*>(scene->lane->GetCamera());
    ASSERT_NE(camera, nullptr);
    for (int i = 0; i < 90 || (camera->IsAnimating() && i < 60 * 10); ++i)
        RunFlightFrame(*game);
    ASSERT_EQ(scene->shownShip.Get(), person->ship.Get());

    auto meets = [](KQ::FlightScene::CanvasBox const& a, KQ::FlightScene::CanvasBox const& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    float const h = buttons->GetButtonHeight();
    float const cardsFoot = scene->StatusBarBottom() + scene->cardHeight;
    std::vector<std::pair<std::string, KQ::FlightScene::CanvasBox>> seen;
    for (auto const& [name, part] :
         {std::pair<const char*, TEV::Component*>{"the cargo prices", scene->cargoPriceList.Get()},
          std::pair<const char*, TEV::Component*>{"the info panel", scene->infoPanel.Get()}})
        if (part && part->IsVisible() && part->animatedValues.colour.a > 0)
            seen.emplace_back(name, boxOf(*part));
    for (KQ::FlightScene::CanvasBox const& tile : KQ::FlightScene::TileBoxesOnCanvas(*person->ship))
        seen.emplace_back("a tile", tile);
    TEV::Component const& root = *scene->GetRoot();
    for (size_t b = 0; b < buttons->Count(); ++b) {
        SCOPED_TRACE("row " + std::to_string(b));
        TEV::Component& button = *buttons->GetButtons()[b];
        // In the tall window the ship, centred, lies under the rows' own places: they stand
        // under the cards, a row under the row before. The wide one has room beside it.
        if (GetParam().first < GetParam().second) {
            EXPECT_FLOAT_EQ(button.GetX(), 10.0f);
            EXPECT_FLOAT_EQ(button.GetY(), cardsFoot + h / 2.0f + float(b) * h);
        }
        std::vector<KQ::FlightScene::CanvasBox> drawn{boxOf(button)};
        for (Ptr<TEV::Component> const& child : button.GetChildren())
            if (child->IsVisible())
                drawn.push_back(boxOf(*child));
        for (KQ::FlightScene::CanvasBox const& part : drawn) {
            EXPECT_GE(part.left, 0.0f);
            EXPECT_LE(part.right, root.GetWidth());
            EXPECT_LE(part.bottom, root.GetHeight());
            for (auto const& [what, box] : seen)
                EXPECT_FALSE(meets(part, box))
                    << "the row (" << part.left << "," << part.top << " - " << part.right << "," << part.bottom
                    << ") covers " << what << " at " << box.left << "," << box.top;
        }
    }
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene}, picture("flight_junkyard_ship").c_str(), shot, CIwColour{5, 7, 13, 255}));
}

INSTANTIATE_TEST_SUITE_P(Windows, FlightChoiceStackGlTest,
                         testing::Values(std::pair<int, int>{600, 800}, std::pair<int, int>{1000, 500}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// Smugglers beat the leader: the enemy picture beside his ship and the grabbing hands around
// it, the first ones carrying his cargo away, his avatar with the loss. Kept as
// flight_enemies.png, the ship enlarged as flight_enemies_ship.png.
TEST_F(FlightSceneGlTest, SmugglersHandsCarryTheLeadersCargoAway)
{
    prepareFlight(2);
    ASSERT_FALSE(HasFatalFailure());
    for (int p = 0; p < 2; ++p)
        PutTilesInFreeCells(*session->GetKQPlayer(p)->ship, {"cargo3", "battery2"});
    game->StartFlightPhase();
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    KQ::Player* leader = scene->lane->GetPlayersInOrder().front().Get();
    KQ::Ship& ship = *leader->ship;
    std::vector<Ptr<KQ::ShipPart>> holds;
    for (int i = 0; i < int(ship.plan->width * ship.plan->height); ++i)
        if (Ptr<KQ::ShipPart> part = ship.GetPart(i); part && part->getType(true)->name == Kiln::String("cargo3"))
            holds.push_back(part);
    ASSERT_EQ(holds.size(), 1u);
    ship.GetTokenManager()->AddCargo(holds[0], KQ::TokenCargo::Yellow, 1);
    ship.GetTokenManager()->AddCargo(holds[0], KQ::TokenCargo::Green, 1);
    Ptr<KQ::AdventureCardSmugglers> card = new KQ::AdventureCardSmugglers;
    card->condition = 3;
    card->payout = 3;
    card->rewardCargo = "r1y1";
    card->days = -1;
    card->round = 2;
    scene->currentCard = card.Get();
    Ptr<KQ::FlightScene::EnemiesState> state =
        new KQ::FlightScene::EnemiesState(scene, KQ::FlightScene::EnemiesState::Smugglers, nullptr);
    session->SetSubState(state.Get(), true);
    // The theft has begun once the state waits for it to end.
    for (int i = 0; i < 60 * 30 && state->GetStep() != 12; ++i)
        RunFlightFrame(*game);
    ASSERT_EQ(state->GetStep(), 12);
    ASSERT_EQ(state->GetHands().size(), 3u);
    // The hands reach the ship and take hold.
    for (int i = 0; i < 100; ++i)
        RunFlightFrame(*game);

    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene}, "flight_enemies.png", shot, CIwColour{5, 7, 13, 255}));
    kgfx::test::Image const close = zoomedOn(shot, ship, game->GetVirtualScreen()->GetVirtualWidth(), 3);
    EXPECT_TRUE(kgfx::test::writePng((outputFolder() / "flight_enemies_ship.png").string(), close));
}

// The flight started with a combat zone alone in its deck: the crew line moves its loser two
// days back, the cannons line fires a light shot from the right at its loser. Null without
// the flight's scene.
KQ::FlightScene* flyWithACombatZone(KQ::Game& game, KQ::GameSession& session)
{
    game.StartFlightPhase();
    session.SetPaused(true);
    RunFlightFrame(game);
    auto* scene = dynamic_cast<KQ::FlightScene*>(game.getCurrentScene().Get());
    Ptr<Kiln::Config> const record = Kiln::Config::LoadFromYamlString(Kiln::String("{type: combatzone, round: 1}"));
    if (!scene || !record)
        return nullptr;
    Ptr<KQ::AdventureCardsDeck> deck = session.adventureCardManager.GetFlightDeck();
    deck->ClearDeck();
    Ptr<KQ::AdventureCardCombatZone> card = new KQ::AdventureCardCombatZone;
    card->KQ::AdventureCard::LoadFromCfg(*record);
    card->competitions = {{KQ::AdventureCardCombatZone::LeastCrew, KQ::AdventureCardCombatZone::PenaltyDays},
                          {KQ::AdventureCardCombatZone::LeastCannons, KQ::AdventureCardCombatZone::PenaltyFire}};
    card->penaltyDays = 2;
    card->penaltyFire = "lR";
    card->round = 1;
    card->Compose();
    deck->AddCardToDeck(card.Get(), true);
    scene->cardsLeft = deck->GetDeckSize();
    session.SetPaused(false);
    return scene;
}

// A combat zone in play: its picture beside the track, each ship's value of the cannons
// line in its bubble and the line marked on the card, kept as flight_combat_zone.png; then
// the message that names the loser and his penalty, kept as flight_combat_zone_message.png.
TEST_F(FlightSceneGlTest, TheCombatZoneMeasuresTheShipsAndNamesTheLoser)
{
    prepareFlight(3);
    ASSERT_FALSE(HasFatalFailure());
    Kiln::Color const colours[] = {Kiln::COLOR_RED, Kiln::COLOR_BLUE, Kiln::COLOR_GREEN};
    char const* const names[] = {"Vega", "Rigel", "Altair"};
    for (int i = 0; i < 3; ++i) {
        session->GetKQPlayer(i)->SetColor(colours[i]);
        session->GetKQPlayer(i)->SetName(Kiln::String(names[i]));
        furnish(*session->GetKQPlayer(i)->ship);
    }
    PutTilesInFreeCells(*session->GetKQPlayer(1)->ship, {"gunDouble", "battery2"});
    KQ::FlightScene* scene = flyWithACombatZone(*game, *session);
    ASSERT_NE(scene, nullptr);
    KQ::FlightScene::CombatZoneState* zone = nullptr;
    for (int i = 0; i < 60 * 60 && !(zone && zone->GetLineIndex() == 1 &&
                                     zone->GetStep() >= KQ::FlightScene::CombatZoneState::Powering);
         ++i) {
        RunFlightFrame(*game);
        if (!zone)
            zone = dynamic_cast<KQ::FlightScene::CombatZoneState*>(session->GetCurrentState());
    }
    ASSERT_NE(zone, nullptr);
    ASSERT_EQ(zone->GetLineIndex(), 1);
    session->SetPaused(true);
    for (int i = 0; i < 120; ++i)
        RunFlightFrame(*game);
    if (scene->previewHolder)
        scene->previewHolder->SetVisible(false);
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene}, "flight_combat_zone.png", shot, CIwColour{5, 7, 13, 255}));
    // What the zone's skeleton shows lies wholly on the canvas (its box leaves out its pivot).
    {
        TEV::Billboard::BillboardContainer const& holder = *scene->GetEyecandyBillboard()->GetContainer();
        ASSERT_FALSE(holder.GetChildren().empty());
        auto* skeleton = dynamic_cast<TEV::SpineSkeleton*>(holder.GetChildren().front().Get());
        ASSERT_NE(skeleton, nullptr);
        Kiln::RectT<float> const drawn = skeleton->GetBoundingBox();
        float const m = holder.GetScaleX();
        float const left =
            holder.GetX() + (drawn.x - skeleton->GetPivot().x * skeleton->GetWidth() * skeleton->GetScaleX() -
                             holder.GetWidth() / 2.0f) *
                                m;
        float const top =
            holder.GetY() + (drawn.y - skeleton->GetPivot().y * skeleton->GetHeight() * skeleton->GetScaleY() -
                             holder.GetHeight() / 2.0f) *
                                m;
        EXPECT_GE(left, 0.0f);
        EXPECT_GE(top, 0.0f);
        EXPECT_LE(left + drawn.width * m, scene->GetRoot()->GetWidth());
        EXPECT_LE(top + drawn.height * m, scene->GetRoot()->GetHeight());
    }

    session->SetPaused(false);
    for (int i = 0; i < 60 * 60 && !dynamic_cast<KQ::FlightScene::ConfirmMessageState*>(session->GetCurrentState());
         ++i)
        RunFlightFrame(*game);
    ASSERT_NE(dynamic_cast<KQ::FlightScene::ConfirmMessageState*>(session->GetCurrentState()), nullptr);
    for (int i = 0; i < 60; ++i)
        RunFlightFrame(*game);
    ASSERT_TRUE(shootScenes(*game, {scene}, "flight_combat_zone_message.png", shot, CIwColour{5, 7, 13, 255}));
}

// Whom the close view shows: the ship nearest the track point under the canvas's middle.
KQ::Player* playerInView(KQ::FlightScene& scene, KQ::GameSession& session)
{
    auto* root = scene.GetRoot();
    if (!root)
        return nullptr;
    CIwFVec2 const middle = scene.ScreenToTrack(root->GetWidth() / 2.0f, root->GetHeight() / 2.0f);
    KQ::Player* nearest = nullptr;
    float best = 0.0f;
    for (int i = 0; i < session.GetPlayersCount(); ++i) {
        KQ::Player* flier = session.GetKQPlayer(i).Get();
        if (!flier || !flier->ship)
            continue;
        float const dx = flier->ship->GetX() - middle.x;
        float const dy = flier->ship->GetY() - middle.y;
        if (!nearest || dx * dx + dy * dy < best) {
            nearest = flier;
            best = dx * dx + dy * dy;
        }
    }
    return nearest;
}

// A combat zone whose crew line moves the loser back before its cannons line, with this
// device's Ada third on the track. The close view, wherever it settles, stands on the ship
// its panel names: while the zone asks Ada in person to power her cannons it is her own
// (kept as flight_combat_zone_own_view.png); with Ada left to her computer the card runs
// to its end, the shots at the loser included.
class CombatZoneViewTest : public FlightSceneGlTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CombatZoneViewTest, TheCloseViewShowsTheShipItsPanelNames)
{
    bool const person = GetParam();
    {
        prepareFlight(3);
        ASSERT_FALSE(HasFatalFailure());
        char const* const names[] = {"Vey", "Rex", "Ada"};
        for (int i = 0; i < 3; ++i)
            session->GetKQPlayer(i)->SetName(Kiln::String(names[i]));
        KQ::Player& ada = *session->GetKQPlayer(2);
        session->SetThisPlayer(&ada);
        // Her double cannon can take her out of the line's last place.
        PutTilesInFreeCells(*ada.ship, {"gunDouble", "battery2"});
        PutTilesInFreeCells(*session->GetKQPlayer(0)->ship, {"gun"});
        PutTilesInFreeCells(*session->GetKQPlayer(1)->ship, {"gun"});
        KQ::FlightScene* scene = flyWithACombatZone(*game, *session);
        ASSERT_NE(scene, nullptr);
        KQ::FlightScene::PowerCannonsState* asked = nullptr;
        bool zoneSeen = false;
        int settled = 0;
        int closeViewsChecked = 0;
        KQ::Ship* lastShown = nullptr;
        for (int i = 0; i < 60 * 90 && !asked; ++i) {
            RunFlightFrame(*game);
            auto* zone = dynamic_cast<KQ::FlightScene::CombatZoneState*>(session->GetCurrentState());
            zoneSeen = zoneSeen || zone;
            // Her aliens, the card's reveal and the crew line go by themselves; the cannons
            // line asks her in person.
            if (person && ada.HasAI() && zone && zone->GetLineIndex() == 1)
                ada.RemoveAI();
            auto* powering = dynamic_cast<KQ::FlightScene::PowerCannonsState*>(session->GetCurrentState());
            if (person && powering && powering->GetPlayer() == &ada)
                asked = powering;
            if (!person && zoneSeen &&
                dynamic_cast<KQ::FlightScene::WaitingForNextCardState*>(session->GetCurrentState()))
                break;
            // A close view that has stood on one ship for two seconds has come to rest.
            KQ::Ship* shown = scene->closeView ? scene->shownShip.Get() : nullptr;
            settled = shown && shown == lastShown ? settled + 1 : 0;
            lastShown = shown;
            if (settled == 120) {
                ++closeViewsChecked;
                KQ::Player* named = scene->infoPanel ? scene->infoPanel->GetPlayer() : nullptr;
                ASSERT_NE(named, nullptr);
                EXPECT_EQ(named->ship.Get(), shown) << "the panel names " << named->name.c_str();
                KQ::Player* seen = playerInView(*scene, *session);
                ASSERT_NE(seen, nullptr);
                EXPECT_EQ(seen, named) << "under " << named->name.c_str() << "'s panel stands " << seen->name.c_str()
                                       << "'s ship";
            }
        }
        ASSERT_TRUE(zoneSeen);
        if (!person) {
            EXPECT_GE(closeViewsChecked, 1) << "the shots at the loser come in a close view";
            return;
        }
        ASSERT_NE(asked, nullptr) << "the zone never asked Ada to power her cannons";
        // The camera comes to rest.
        for (int i = 0; i < 180; ++i)
            RunFlightFrame(*game);
        ASSERT_EQ(session->GetCurrentState(), asked);
        EXPECT_TRUE(scene->closeView);
        EXPECT_EQ(scene->shownShip.Get(), ada.ship.Get());
        ASSERT_NE(scene->infoPanel, nullptr);
        EXPECT_EQ(scene->infoPanel->GetPlayer(), &ada) << "the panel names the ship's own player";
        KQ::Player* seen = playerInView(*scene, *session);
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(seen, &ada) << "the close view stands on " << seen->name.c_str() << "'s ship";
        kgfx::test::Image shot;
        ASSERT_TRUE(shootScenes(*game, {scene}, "flight_combat_zone_own_view.png", shot, CIwColour{5, 7, 13, 255}));
    }
}

INSTANTIATE_TEST_SUITE_P(AdaInPersonOrHerComputer, CombatZoneViewTest, ::testing::Bool());

}  // namespace

namespace {

// The campaign's landing half way: three ships turned towards the station beside the track,
// shrinking as they fly into it, their avatars faded, the station wholly on the canvas. The
// station is a stand-in picture.
// Kept as flight_landing.png.
TEST_F(FlightSceneGlTest, ThreeShipsLandInTheStation)
{
    prepareFlight(3);
    ASSERT_FALSE(HasFatalFailure());
    game->StartFlightPhase();
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    session->ClearStates();
    for (Ptr<KQ::Player> const& player : scene->lane->GetPlayersInOrder())
        furnish(*player->ship);
    for (TEV::Component* c :
         {static_cast<TEV::Component*>(scene->previewHolder.Get()),
          static_cast<TEV::Component*>(scene->flightDeck.Get()), static_cast<TEV::Component*>(scene->playedDeck.Get())})
        if (c)
            c->SetVisible(false);
    Ptr<TEV::Area> station = new TEV::Area("common/highscore_icon.png", TEV::Area::BG_IMAGE);
    station->SetSize(600.0f, 600.0f);
    station->SetPivot(0.5f, 0.5f);
    scene->campaignStation = station.Get();
    scene->lane->Add(Ptr<TEV::Component>(station.Get()));
    // On the track's plane, it takes the perspective's whole scale.
    float const shorter = std::min(scene->GetRoot()->GetWidth(), scene->GetRoot()->GetHeight());
    CIwFVec2 const at = scene->KeepPictureOnCanvas(scene->lane->GetEyecandyObjPos(), *station, shorter / 2.0f);
    station->SetPosition(at.x, at.y);
    Ptr<KQ::FlightScene::CampaignLandingAnimState> landing = new KQ::FlightScene::CampaignLandingAnimState(scene);
    landing->OneStep(0);
    for (int i = 0; i < 60 * 2; ++i)
        RunFlightFrame(*game);
    landing->OneStep(0);
    for (int i = 0; i < 60 * 3; ++i)
        RunFlightFrame(*game);
    EXPECT_EQ(landing->GetStep(), 2);
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene}, "flight_landing.png", shot, CIwColour{5, 7, 13, 255}));
}

// The end of a campaign flight: the button names the station the ship lands at, its long
// name on two lines, whole on the button. Kept as flight_end_station.png.
TEST_F(FlightSceneGlTest, TheEndButtonOfACampaignFlightNamesTheStation)
{
    prepareFlight(2);
    ASSERT_FALSE(HasFatalFailure());
    game->ChangeLanguage("EN");
    game->missionHandler->SetCampaignMission("brownHome", "mine2", "oreHaul");
    game->campaignStructure = new KQ::CampaignStructure;
    game->campaignStructure->AddNode(Kiln::String("mine2"));
    game->campaignStructure->GetNode(Kiln::String("mine2"))->caption = "Ferrous Deep, Lower Shaft";
    session->SetThisPlayer(session->GetKQPlayer(0).Get());
    game->StartFlightPhase();
    RunFlightFrame(*game);
    auto* scene = dynamic_cast<KQ::FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    session->ClearStates();
    scene->EndFlight();
    auto* end = dynamic_cast<KQ::FlightScene::EndFlightState*>(session->GetCurrentState());
    ASSERT_TRUE(end && end->GetCaption());
    EXPECT_STREQ(end->GetCaption()->GetText(), "Land at Ferrous Deep,<br/>Lower Shaft");
    end->SetView(false, nullptr);
    for (int i = 0; i < 60; ++i)
        RunFlightFrame(*game);
    kgfx::test::Image shot;
    EXPECT_TRUE(shootScenes(*game, {scene}, "flight_end_station.png", shot, CIwColour{5, 7, 13, 255}));
    game->campaignStructure = nullptr;
}

// The predefined chat window over an online flight of a rank 13 player in June: four style
// categories in the grid's first row and a half, the flight's five messages below. Kept as
// predefined_chat.png.
TEST_F(FlightSceneGlTest, ThePredefinedChatWindowOverAFlight)
{
    s3eTimerSetUTC_internal(1781524800000);  // 2026-06-15 12:00 UTC
    prepareFlight(4);
    ASSERT_FALSE(HasFatalFailure());
    game->ChangeLanguage("EN");
    Ptr<KQ::Profiles> profiles = new KQ::Profiles;
    game->SetProfiles(Ptr<TEV::Profiles>(profiles.Get()));
    Ptr<KQ::Profile> me = new KQ::Profile(Kiln::String("Vega"));
    me->onlineAccount = new Kiln::OnlineAccount(100);
    me->onlineAccount->rank = 13;
    profiles->AddProfile(me.Get(), true);
    KQ::FlightScene* scene = flyToFirstCard(*game, *session);
    ASSERT_NE(scene, nullptr);
    session->SetThisPlayer(session->GetKQPlayer(0).Get());

    KQ::FriendList friends(false);
    friends.GeneratePredefinedChatWindow();
    auto* window = dynamic_cast<KQ::PredefinedMsgsComponent*>(friends.GetPredefinedChatWindow());
    ASSERT_NE(window, nullptr);
    Ptr<TEV::Scene> chat = new TEV::Scene;
    game->AddScene(chat.Get());
    chat->loadResources();
    chat->GetRoot()->Add(Ptr<TEV::Component>(window));
    friends.SetPredefinedChatMessages(KQ::PredefinedMsgsComponent::GetFlightMessages(*session));
    window->OpenWindow(false);
    int shownCategories = 0;
    for (const Ptr<TEV::UITextButton>& button : window->GetCategoryButtons())
        shownCategories += button->IsVisible() ? 1 : 0;
    EXPECT_EQ(shownCategories, 4);
    ASSERT_EQ(window->GetMessageButtons().size(), 5u);
    for (int i = 0; i < 12; ++i) {
        Kiln::AnimTimeline::updateRunCount();
        chat->GetRoot()->UpdateComponent(50.0f);
    }

    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene, chat.Get()}, "predefined_chat.png", shot, CIwColour{5, 7, 13, 255}));
    game->RemoveScene(chat.Get());
    s3eTimerSetTickSource_internal(nullptr);
}

// A yes/no question asked over the flight, once faded in: its title and its message are
// drawn, not only the window and its buttons. Kept as flight_dialog_yes_no.png.
TEST_F(FlightSceneGlTest, AYesNoDialogShowsItsTitleAndMessageOnceFadedIn)
{
    prepareFlight(2);
    ASSERT_FALSE(HasFatalFailure());
    game->ChangeLanguage("EN");
    KQ::FlightScene* scene = flyToFirstCard(*game, *session);
    ASSERT_NE(scene, nullptr);
    Ptr<KQ::FlightScene::DialogMessageState> dialog = new KQ::FlightScene::DialogMessageState(
        scene, nullptr, Kiln::String("Give up?"), Kiln::String("Your ship leaves the flight and keeps its credits."),
        KQ::FlightScene::DialogMessageState::YesNo);
    session->SetSubState(dialog.Get(), true);
    for (int i = 0; i < 90; ++i)
        RunFlightFrame(*game);
    ASSERT_EQ(dialog->GetStep(), 1) << "the dialog waits for an answer";
    ASSERT_NE(dialog->GetYesButton(), nullptr);
    TEV::Component* window = dialog->GetYesButton()->GetParent();
    ASSERT_NE(window, nullptr);
    std::vector<std::string> shown;
    for (TEV::Component* child : window->GetChildren())
        if (auto* label = dynamic_cast<TEV::BMLabel*>(child)) {
            EXPECT_EQ(label->modelValues.colour.a, 255) << label->GetText();
            shown.push_back(label->GetText());
        }
    EXPECT_EQ(shown, (std::vector<std::string>{"Give up?", "Your ship leaves the flight and keeps its credits."}));

    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene}, "flight_dialog_yes_no.png", shot, CIwColour{5, 7, 13, 255}));
    // The title's own yellow, in the window's upper part above the message.
    int yellow = 0;
    for (uint32_t y = shot.height * 35 / 100; y < shot.height / 2; ++y)
        for (uint32_t x = shot.width / 5; x < shot.width * 4 / 5; ++x) {
            uint32_t const p = shot.pixel(x, y);
            int const r = int(p >> 24), g = int(p >> 16 & 255), b = int(p >> 8 & 255);
            yellow += r > 220 && g > 160 && g < 230 && b < 60;
        }
    EXPECT_GT(yellow, 100) << "the title is drawn";
    session->ClearStates();
}

// The days behind the rearmost ship lie where the track runs towards the camera: drawn there
// one was a large blank pill cut by the window's edge, which read as nothing. The scene drawn
// with those days hidden is the same picture.
TEST_F(FlightSceneGlTest, NoDayIsDrawnBehindTheRearmostShip)
{
    for (int players : {2, 4}) {
        SCOPED_TRACE(players);
        prepareFlight(players);
        KQ::FlightScene* scene = flyToFirstCard(*game, *session);
        ASSERT_TRUE(scene);
        KQ::FlightLane& lane = *scene->lane;
        std::vector<KQ::FlightDay*> behind;
        for (size_t i = lane.GetDaysCount(); i-- > 0 && !lane.GetDay(i)->GetPlayer();)
            if (int32_t(i) <= lane.GetLastVisibleDay())
                behind.push_back(lane.GetDay(i));
        ASSERT_FALSE(behind.empty()) << "the window ends behind the rearmost ship";
        kgfx::test::Image shot;
        ASSERT_TRUE(shootScenes(*game, {scene}, players == 4 ? "flight_track_rear.png" : "flight_track_rear_two.png",
                                shot, CIwColour{5, 7, 13, 255}));
        for (KQ::FlightDay* day : behind)
            day->SetVisible(false);
        kgfx::test::Image without;
        ASSERT_TRUE(shootScenes(*game, {scene}, "flight_track_rear_hidden.png", without, CIwColour{5, 7, 13, 255}));
        size_t differing = 0;
        for (size_t k = 0; k < shot.rgba.size(); k += 4)
            for (size_t c = 0; c < 3; ++c)
                if (std::abs(int(shot.rgba[k + c]) - int(without.rgba[k + c])) > 8) {
                    ++differing;
                    break;
                }
        EXPECT_EQ(differing, 0u) << "pixels a day behind the rearmost ship drew";
        EndComputerFlight(*game);
        session = nullptr;
        game = nullptr;
    }
}

}  // namespace
