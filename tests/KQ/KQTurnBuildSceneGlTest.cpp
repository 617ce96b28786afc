// The turn-based build scene of a three-player class II round on the GL back end: the clock
// and the status bar at the top, the other ships' miniatures with the glow of the player on
// turn, the three belts with revealed tiles, the pile beside this turn's belt, the points
// belt and the end-turn button, and the local ship along the bottom. Kept as
// turn_build_scene.png for people to look at.
#include "KQBuildShotFixture.h"
#include "KQHelpShot.h"

#include "KQAdventureCardPile.h"
#include "KQBuildPointsRules.h"
#include "KQBuildPoint.h"
#include "KQBuildPointsBelt.h"
#include "KQGame.h"
#include "KQNextPlayerScene.h"
#include "KQGameSession.h"
#include "KQHeap.h"
#include "KQHeapTurn.h"
#include "KQMessageWindowScene.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQRunningMission.h"
#include "KQShip.h"
#include "KQShipBuildSceneTurn.h"
#include "KQShipMiniature.h"
#include "KQShipPart.h"
#include "KQShipPartsBelt.h"
#include "KQTurnBasedClock.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVStatusBar.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnTextSimple.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TurnBuildSceneGlTest = BuildShotFixture<KQ::ShipBuildSceneTurn>;

TEST_F(TurnBuildSceneGlTest, BeltsBetweenTheMiniaturesAndTheShipWithTheClockAndTheEndTurnButton)
{
    ASSERT_TRUE(game->CanStartMission());
    game->missionHandler = ClassIIMission(2);
    game->missionHandler->description.gameType = KQ::MissionDescriptionTypes::TurnBased;

    scene = new KQ::ShipBuildSceneTurn;
    game->SetMainScene(scene.Get());
    game->AddScene(scene.Get());
    ASSERT_EQ(session->GetPlayersCount(), 3);
    ASSERT_TRUE(scene->clock && scene->endTurnButton && scene->statusBar);

    Ptr<KQ::Player> const local = session->GetKQThisPlayer();
    ASSERT_TRUE(local);
    for (int i = 0; i < 3; ++i) {
        auto* player = dynamic_cast<KQ::Player*>(session->GetPlayer(i).Get());
        ASSERT_TRUE(player);
        player->SetColor(Kiln::Color(i + 1));
        player->SetName(Kiln::String(i == 0 ? "Ada" : i == 1 ? "Bo" : "Cy"));
        player->availableShipPlans = {"II"};
        // The load's plan choice made ships and miniatures already; they leave the screen.
        player->DeleteShip();
        player->DeleteShipMiniature();
    }
    scene->CreateThisShip(0);
    for (int i = 1; i < 3; ++i)
        scene->CreateOtherShip(dynamic_cast<KQ::Player*>(session->GetPlayer(i).Get()), 0);
    scene->OnShipsChosen();
    ASSERT_TRUE(scene->thisShip);
    // What the online init state does before the first turn (the seats come from the
    // mission here, not from a server).
    scene->online = true;
    scene->ResizeAndReposition();
    scene->FillTurnOrder(false);
    scene->GetBuildPointsRules()->SetFromFile(scene->GetTurnRulesFile(), 2);
    scene->SetNextPlayer();
    auto* onTurn = scene->GetCurrentPlayer();
    ASSERT_TRUE(onTurn && onTurn->shipMiniature);
    EXPECT_EQ(onTurn->shipMiniature->GetGlow()->modelValues.colour.a, 230) << "online, the glow marks the turn";
    EXPECT_FALSE(local->shipMiniature && local->shipMiniature->IsVisible()) << "no miniature of the own ship";
    for (int i = 0; i < 3; ++i) {
        auto* seat = dynamic_cast<KQ::Player*>(session->GetPlayer(i).Get());
        if (seat != onTurn && seat->shipMiniature) {
            EXPECT_EQ(seat->shipMiniature->GetGlow()->modelValues.colour.a, 0) << "only the player on turn glows";
        }
    }
    EXPECT_STREQ(scene->clock->label->GetText(), "6") << "the online protected turns of class II";
    // The turn begins as the game begins it: the status bar names the player on turn.
    session->SetState(new KQ::ShipBuildSceneTurn::OnlineNewTurnState(scene.Get(), false), true);
    ASSERT_NE(dynamic_cast<KQ::ShipBuildSceneTurn::OnlineNewTurnState*>(session->GetCurrentState()), nullptr);
    EXPECT_NE(std::string(scene->statusBar->GetLabel()->GetText()).find(onTurn->name.c_str()), std::string::npos)
        << scene->statusBar->GetLabel()->GetText();

    // Revealed tiles on the three belts.
    int placed = 0;
    for (Ptr<KQ::ShipPart> const& part : scene->heap->GetParts()) {
        if (placed == 14)
            break;
        part->faceUp = true;
        part->updateSide();
        part->SetFacing(TEV::Card::FaceUp);
        KQ::ShipPartsBelt* belt = placed < 8    ? scene->ordinalBelt.Get()
                                  : placed < 11 ? scene->playersBelt.Get()
                                                : scene->newBelt.Get();
        belt->AddShipPart(part.Get(), 100000.0f, false, false, false);
        ++placed;
    }
    EXPECT_EQ(scene->ordinalBelt->GetParts().size(), 8u);
    // The belts fit between the miniatures and the ship.
    float const miniatureBottom = onTurn->shipMiniature->GetY() + onTurn->shipMiniature->GetHeight();
    EXPECT_GE(scene->ordinalBelt->GetY(), miniatureBottom);
    EXPECT_LE(scene->endTurnButton->GetY() + scene->endTurnButton->GetHeight(), scene->thisShip->GetY() + 1.0f);
    // Nine points: two carried over in the stored group, two of them previewed for a drop.
    KQ::BuildPointsBelt& points = *scene->GetBuildPointsBelt();
    points.SetPointsCount(9, 7, 3, 10, true);
    points.UsePoints(2);
    Settle();
    // The pile's count stands on its plate at the stack's corner, clear of the rocket in the
    // middle of the face-down picture.
    auto* pile = dynamic_cast<KQ::HeapTurn*>(scene->heap.Get());
    ASSERT_TRUE(pile && pile->countLabel && pile->countBadge);
    {
        TEV::BMLabel& count = *pile->countLabel;
        TEV::Area const& plate = *pile->countBadge;
        EXPECT_EQ(plate.GetParent(), count.GetParent());
        float const t = float(pile->GetTileSize());
        float const middleX = pile->GetX() + pile->GetWidth() / 2.0f, middleY = pile->GetY() + 10.0f + t / 2.0f;
        float const plateLeft = plate.GetX() - plate.GetWidth() / 2.0f,
                    plateTop = plate.GetY() - plate.GetHeight() / 2.0f;
        // The count's laid-out digits, as drawing lays them out in the label's box.
        Kiln::TextSimple* digits = count.GetTextObject();
        ASSERT_TRUE(digits);
        digits->SetPosition(0.0f, 0.0f);
        digits->SetSize(count.GetWidth(), count.GetHeight());
        float const inkLeft = count.GetX() - count.GetWidth() / 2.0f + digits->GetTextX();
        float const inkTop = count.GetY() - count.GetHeight() / 2.0f + digits->GetTextY();
        EXPECT_GE(inkLeft, plateLeft) << count.GetText();
        EXPECT_LE(inkLeft + digits->GetTextWidth(), plateLeft + plate.GetWidth()) << count.GetText();
        EXPECT_GE(inkTop + digits->GetTextHeight() / 2.0f, plateTop) << count.GetText();
        EXPECT_LE(inkTop + digits->GetTextHeight() / 2.0f, plateTop + plate.GetHeight()) << count.GetText();
        EXPECT_TRUE(plateLeft >= middleX + 0.26f * t || plateTop >= middleY + 0.26f * t)
            << "the plate covers the rocket's disc";
    }
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "turn_build_scene.png", shot, CIwColour{16, 20, 32, 255}));
    // The overlay help over it: the frames around the kept and the new points, the belts' names.
    ASSERT_TRUE(scene->helpScene);
    ShowHelpSettled(*scene->helpScene);
    ASSERT_TRUE(shootScenes(*game, {scene.Get(), scene->helpScene.Get()}, "help_turn_build_scene.png", shot,
                            CIwColour{16, 20, 32, 255}));
    // The frames: the first k markers (the points that may carry over) and the last k, with 5
    // units to spare left and right, their bottom edges 5 below the markers'.
    {
        KQ::HelpScene const& help = *scene->helpScene;
        auto const& m = points.GetMarkers();
        size_t const n = m.size(), k = size_t(points.GetPointsToStore());
        ASSERT_EQ(k, 3u);
        ASSERT_GE(n, 2 * k);
        auto left = [&](size_t i) { return points.GetX() + m[i]->GetX(); };
        auto right = [&](size_t i) { return points.GetX() + m[i]->GetX() + m[i]->GetWidth(); };
        float const bottom = points.GetY() + m[0]->GetY() + m[0]->GetHeight() + 5.0f;
        TEV::Area const* prev = help.GetImage("ap_prev");
        TEV::Area const* next = help.GetImage("ap_next");
        ASSERT_TRUE(prev && next);
        EXPECT_FLOAT_EQ(prev->GetX(), left(0) - 5.0f);
        EXPECT_FLOAT_EQ(prev->GetX() + prev->GetWidth(), right(k - 1) + 5.0f);
        EXPECT_FLOAT_EQ(next->GetX(), left(n - k) - 5.0f);
        EXPECT_FLOAT_EQ(next->GetX() + next->GetWidth(), right(n - 1) + 5.0f);
        EXPECT_FLOAT_EQ(prev->GetY() + prev->GetHeight(), bottom);
        EXPECT_FLOAT_EQ(next->GetY() + next->GetHeight(), bottom);
        EXPECT_FLOAT_EQ(help.GetLabel("tb_ap_prev_turn")->GetY(), bottom);
        EXPECT_STREQ(help.GetLabel("tb_look_at_cards")->GetText(), "Looking at an adventure pile costs 5 points.");
    }
    scene->helpScene->HideHelp();

    // The help's ? button keeps clear of the status bar, so that a long name on turn does not
    // run into it. Kept as turn_build_status_help.png.
    {
        TEV::Area const& button = *scene->helpScene->GetHelpButton();
        TEV::StatusBar const& bar = *scene->statusBar;
        EXPECT_LE(bar.GetX() + bar.GetWidth(), button.GetX()) << "the status bar runs under the ? button";
        onTurn->SetName(Kiln::String("Penny Hoard"));
        scene->ShowTurnPoints(onTurn, 7);
        Settle();
        kgfx::test::Image status;
        ASSERT_TRUE(shootScenes(*game, {scene.Get(), scene->helpScene.Get()}, "turn_build_status_help.png", status,
                                CIwColour{16, 20, 32, 255}));
    }

    // A tile taken back off the ship shows the points it would give back, and a tap on a
    // pile not seen yet asks whether to pay for the look, over the board.
    points.SetPointsCount(5, 7, 3, 10, true);
    scene->GetBuildPointsRules()->DragFromShip();
    EXPECT_EQ(points.GetPreviewedPoints(), -2);
    Settle();
    kgfx::test::Image returned;
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "turn_points_returned.png", returned, CIwColour{16, 20, 32, 255}));
    session->SetState(new KQ::ShipBuildSceneTurn::OnlineMyTurnPlayingState(scene.Get()), false);
    ASSERT_FALSE(session->adventureCardManager.piles.empty());
    Kiln::TapGestureEvent tap;
    ASSERT_TRUE(session->GetCurrentState()->ProcessEvent(
        Ptr<TEV::Component>(session->adventureCardManager.piles.front().Get()), &tap));
    ASSERT_TRUE(game->messageWindow);
    EXPECT_EQ(game->GetMessageWindow().buttons.size(), 2u);
    for (int i = 0; i < 30; ++i) {
        Kiln::AnimTimeline::updateRunCount();
        game->messageWindow->update(50.0f);
    }
    Settle();
    kgfx::test::Image asked;
    ASSERT_TRUE(shootScenes(*game, {scene.Get(), game->messageWindow.Get()}, "turn_pile_question.png", asked,
                            CIwColour{16, 20, 32, 255}));
    ASSERT_TRUE(game->AnswerMessageWindow(1));
    points.AbortUsing();

    // Points spent count down in the status bar at once; an end of turn with more points
    // than may be kept names how many may be.
    points.SetPointsCount(6, 7, 3, 10, true);
    points.SetPointsUnavailable(1, true);
    EXPECT_NE(std::string(scene->statusBar->GetLabel()->GetText()).find("5 points to spend"), std::string::npos)
        << scene->statusBar->GetLabel()->GetText();
    points.SetPointsUnavailable(4, true);
    EXPECT_NE(std::string(scene->statusBar->GetLabel()->GetText()).find("1 point to spend"), std::string::npos)
        << scene->statusBar->GetLabel()->GetText();
    points.SetPointsAvailable(4);
    session->SetThisPlayer(onTurn);
    onTurn->RemoveAI();
    scene->waitingFlag = 0;
    scene->EndTurn();
    ASSERT_TRUE(game->GetMessageWindow().shown);
    std::string const limit = "at most " + std::to_string(scene->GetBuildPointsRules()->pointsToStore) + " points";
    EXPECT_NE(std::string(game->GetMessageWindow().text.c_str()).find(limit), std::string::npos)
        << game->GetMessageWindow().text.c_str();
    game->CloseMessageWindow();
    session->SetThisPlayer(local.Get());

    // A computer's turn: a robot in the colour of the player on turn, thinking, over the board,
    // with its caption; kept as turn_ai_thinking.png for people to look at.
    {
        Ptr<TEV::Area> const thinking =
            scene->MakeAIThinkingImage(KQ::ShipBuildSceneTurn::AIThinkingPicture(onTurn), true);
        ASSERT_TRUE(thinking);
        Settle();
        kgfx::test::Image thinkingShot;
        ASSERT_TRUE(
            shootScenes(*game, {scene.Get()}, "turn_ai_thinking.png", thinkingShot, CIwColour{16, 20, 32, 255}));
        thinking->RemoveFromParent();
    }

    // Pass and play: the next person's screen over the board.
    ASSERT_TRUE(scene->nextPlayerScene);
    local->name = "Ada";
    local->avatarFile = "avatars/common/female/02.png";
    scene->nextPlayerScene->ShowNextPlayerScene(local.Get());
    EXPECT_NE(std::string(scene->nextPlayerScene->label->GetText()).find("Ada"), std::string::npos);
    ASSERT_TRUE(scene->nextPlayerScene->IsShown());
    for (int i = 0; i < 30; ++i) {
        Kiln::AnimTimeline::updateRunCount();
        scene->nextPlayerScene->GetRoot()->UpdateComponent(50.0f);
    }
    kgfx::test::Image overlay;
    ASSERT_TRUE(shootScenes(*game, {scene.Get(), scene->nextPlayerScene.Get()}, "turn_next_player.png", overlay,
                            CIwColour{16, 20, 32, 255}));
}

}  // namespace
