// The real-time build scene of a four-player class II round on the GL back end: the local
// ship along the bottom with its starting cabin and a few tiles, the face-down pile above
// it, the hourglass, the finish-order tokens and the other three ships in miniatures along
// the top. Kept as build_scene.png for people to look at; the same scene with one of the
// other ships shown large is build_scene_enemy.png.
#include "KQAdventureCardPile.h"
#include "KQChatMessagesContainer.h"
#include "KQDialogBubble.h"
#include "KQHelpShot.h"
#include "KQBuildShotFixture.h"

#include "KQGame.h"
#include "KQGameSession.h"
#include "KQHeap.h"
#include "KQHourglassPhases.h"
#include "KQMissionHandler.h"
#include "KQOrdinalTokenSlot.h"
#include "KQOrdinalTokensPile.h"
#include "KQPlayer.h"
#include "KQRunningMission.h"
#include "KQShip.h"
#include "KQShipBuildRules.h"
#include "KQShipPartType.h"
#include "KQShipPartHelper.h"
#include "KQShipBuildSceneReal.h"
#include "KQShipMiniature.h"
#include "KQShipPart.h"
#include "KQTutorialStates.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using BuildSceneGlTest = BuildShotFixture<KQ::ShipBuildSceneReal>;

TEST_F(BuildSceneGlTest, FourShipsTheLocalOneLargeThePileBetweenAndTheOthersAlongTheTop)
{
    ASSERT_TRUE(game->CanStartMission());
    // This device's player and three opponents.
    game->missionHandler = ClassIIMission(3);

    scene = new KQ::ShipBuildSceneReal;
    game->SetMainScene(scene.Get());
    game->AddScene(scene.Get());
    ASSERT_EQ(session->GetPlayersCount(), 4);
    ASSERT_TRUE(scene->ordinalTokensPile);
    EXPECT_EQ(scene->ordinalTokensPile->GetChildren().size(), 4u);
    EXPECT_GT(scene->heap->GetParts().size(), 60u) << "a class II pile for four";

    const char* const plans[] = {"II", "II-growing", "II-amoeba_with_random_holes", "II"};
    // Each player's own picture, as a profile gives it.
    const char* const pictures[] = {"avatars/common/male/01.png", "avatars/common/female/02.png",
                                    "avatars/common/male/03.png", "avatars/common/female/04.png"};
    Ptr<KQ::Player> const local = session->GetKQThisPlayer();
    ASSERT_TRUE(local);
    for (int i = 0; i < 4; ++i) {
        auto* player = dynamic_cast<KQ::Player*>(session->GetPlayer(i).Get());
        ASSERT_TRUE(player);
        player->SetColor(Kiln::Color(i + 1));
        player->availableShipPlans = {plans[i]};
        player->SetAvatar(Kiln::String(pictures[i]));
        // The loading scene's plan choice settled the players on the mission's plans; this
        // picture chooses again from the plans above.
        player->DeleteShip();
        player->DeleteShipMiniature();
    }
    // A plan index outside the player's list makes no ship.
    scene->CreateThisShip(1);
    EXPECT_FALSE(local->ship);
    scene->CreateThisShip(0);
    for (Kiln::Player* p : {session->GetPlayer(1).Get(), session->GetPlayer(2).Get(), session->GetPlayer(3).Get()})
        scene->CreateOtherShip(dynamic_cast<KQ::Player*>(p), 0);
    scene->OnShipsChosen();
    ASSERT_TRUE(scene->thisShip);
    EXPECT_EQ(scene->thisShip, local->ship);
    Ptr<KQ::ShipSlot> const basic = scene->thisShip->GetBasicSlot();
    ASSERT_TRUE(basic && basic->GetPart()) << "the starting cabin of the player's colour";

    // A few tiles from the pile on the local ship, beside the cabin.
    KQ::Ship& ship = *scene->thisShip;
    int placed = 0;
    for (Ptr<KQ::ShipPart> const& part : scene->heap->GetParts()) {
        if (placed == 3)
            break;
        int const cells[] = {int(basic->index) - 1, int(basic->index) + 1, int(basic->index) - int(ship.plan->width)};
        Ptr<KQ::ShipSlot> const cell = ship.GetSlot(cells[placed]);
        if (!cell || cell->GetPart())
            continue;
        part->faceUp = true;
        part->updateSide();
        part->SetFacing(TEV::Card::FaceUp);
        cell->PutPart(part);
        ++placed;
    }
    for (int i = 1; i < 4; ++i) {
        auto* other = dynamic_cast<KQ::Player*>(session->GetPlayer(i).Get());
        ASSERT_TRUE(other->ship && other->shipMiniature);
        EXPECT_TRUE(other->ship->IsVisible()) << "shown fitted into its miniature";
        EXPECT_LE(other->shipMiniature->GetY() + other->shipMiniature->GetHeight(), scene->heap->GetY() + 1.0f)
            << "the miniatures stand above the pile";
    }
    EXPECT_LE(scene->heap->GetY() + scene->heap->GetHeight(), ship.GetY() + 1.0f) << "the pile ends above the ship";
    // Side by side, each with the lane of a held pile at its right, clear of the pause
    // button; each board fills its box, centred, and never leaves it.
    float right = std::max(160.0f, scene->AdventurePilesRight());
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto* other = dynamic_cast<KQ::Player*>(session->GetPlayer(i).Get());
        KQ::ShipMiniature const& box = *other->shipMiniature;
        EXPECT_GE(box.GetX(), right);
        right = box.GetX() + box.GetWidth() + KQ::AdventureCardPile::kHeldLaneWidth;
        float bx = 0.0f, by = 0.0f, bw = 0.0f, bh = 0.0f;
        other->ship->GetBoardBounds(bx, by, bw, bh);
        float const k = other->ship->GetScaleX();
        float const left = other->ship->GetX() + bx * k, top = other->ship->GetY() + by * k;
        EXPECT_GE(left, box.GetX() - 0.5f);
        EXPECT_LE(left + bw * k, box.GetX() + box.GetWidth() + 0.5f);
        EXPECT_GE(top, box.GetY() - 0.5f);
        EXPECT_LE(top + bh * k, box.GetY() + box.GetHeight() + 0.5f);
        EXPECT_GT(std::max(bw * k / box.GetWidth(), bh * k / box.GetHeight()), 0.9f) << "it fills the box";
    }
    EXPECT_LE(right, scene->GetRoot()->GetWidth() - 120.0f) << "the pause button stands there";
    // The finish token's slot beside the grid's bottom row, left of every cell.
    KQ::OrdinalTokenSlot const& finish = *ship.finishOrderSlot;
    EXPECT_LE(finish.GetX() + finish.GetWidth(), ship.gridLeft);
    EXPECT_NEAR(finish.GetY() + finish.GetHeight(), ship.gridTop + ship.cellSize * float(ship.plan->height), 0.5f);
    // The end of building's button stands between the band and the ship.
    EXPECT_GE(scene->ContinueCentreY() - 150.0f, scene->MiniatureBandHeight());
    EXPECT_LE(scene->ContinueCentreY() + 150.0f, ship.GetY());
    // And below the instruction panel, whose line (the tutorial's last) it would cover.
    scene->ShipBuildSceneBase::ShowInstructionLabel(Kiln::String("Building is finished. Get ready to fly!"));
    ASSERT_TRUE(scene->instructionPanel);
    TEV::Area const& panel = *scene->instructionPanel;
    EXPECT_GE(scene->ContinueCentreY() - 150.0f, panel.GetY() + panel.GetHeight() * (1.0f - panel.GetPivot().y));
    EXPECT_LE(scene->ContinueCentreY() + 150.0f, ship.GetY());
    scene->HideInstructionLabel();
    Settle();
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "build_scene.png", shot, CIwColour{16, 20, 32, 255}));
    // The overlay help over it: every arrow at its control, the hourglass's text as it runs.
    ASSERT_TRUE(scene->helpScene);
    ShowHelpSettled(*scene->helpScene);
    ASSERT_TRUE(shootScenes(*game, {scene.Get(), scene->helpScene.Get()}, "help_build_scene.png", shot,
                            CIwColour{16, 20, 32, 255}));
    // Shown again, the same file keeps its items, and the hourglass's text follows its sand.
    {
        KQ::HelpScene& help = *scene->helpScene;
        Ptr<TEV::BMLabel> const time = help.GetLabel("b_remaining_time");
        ASSERT_TRUE(time);
        EXPECT_STREQ(time->GetText(), "The sand has run out: tap the hourglass to turn it over for more time.");
        help.HideHelp();
        scene->hourglassPhases->SetRemainingTime(30000.0f);
        help.ShowHelp();
        EXPECT_EQ(help.GetLabel("b_remaining_time"), time.Get()) << "not read again";
        EXPECT_STREQ(time->GetText(), "The hourglass is running. When it runs out, tap it to turn it over.");
        // The finish-order arrow right of the token pile, pointing at it at its middle
        // height, the label right of the arrow on the same line.
        KQ::OrdinalTokensPile& tokens = *scene->ordinalTokensPile;
        CIwFVec2 const pile = tokens.GetWorldPos2(CIwFVec2(0.0f, 0.0f));
        CIwFVec2 const pileEnd = tokens.GetWorldPos2(CIwFVec2(tokens.GetWidth(), tokens.GetHeight()));
        float const middle = (pile.y + pileEnd.y) / 2.0f;
        TEV::BMLabel const* order = help.GetLabel("b_drag_order_number");
        TEV::Area const* arrow = help.GetImage("arrow_tokens");
        ASSERT_TRUE(order);
        ASSERT_TRUE(arrow);
        EXPECT_GE(arrow->GetX(), pileEnd.x);
        EXPECT_GE(order->GetX(), arrow->GetX() + arrow->GetWidth());
        EXPECT_NEAR(arrow->GetY() + arrow->GetHeight() / 2.0f, middle, 1.0f);
        EXPECT_NEAR(order->GetY() + order->GetHeight() / 2.0f, middle, 1.0f);
    }
    scene->helpScene->HideHelp();

    // Another ship large: the pile dims and that ship covers the middle of the screen.
    auto* shown = dynamic_cast<KQ::Player*>(session->GetPlayer(2).Get());
    scene->ShowEnemyShip(shown->shipMiniature);
    EXPECT_TRUE(scene->IsEnemyShipShown());
    EXPECT_TRUE(scene->heap->IsHidden());
    Settle();
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "build_scene_enemy.png", shot, CIwColour{16, 20, 32, 255}));
    scene->HideEnemyShip();
    EXPECT_FALSE(scene->IsEnemyShipShown());
    EXPECT_FALSE(scene->heap->IsHidden());

    // An engine let go on a free cell with a tile below it says why it went back, above the
    // ship. Kept as build_refused_engine.png.
    Ptr<KQ::ShipPart> engine = KQ::ShipPartHelper::CreateShipPart(
        KQ::ShipPartTypeManager::Get()->Get(Kiln::String("engine")), 3, 3, 3, 3, nullptr);
    engine->faceUp = true;
    KQ::ShipPlan const& plan = *ship.plan;
    // Its connectors fit there, only the tile behind it is in the way.
    Ptr<KQ::ShipSlot> above;
    for (uint32_t index : plan.indices) {
        char const* why = KQ::ShipBuildRuleHelper::RefusalKey(ship, index, engine.Get());
        if (!above && why && std::string(why) == "refused_engine")
            above = ship.GetSlot(int(index));
    }
    ASSERT_TRUE(above);
    scene->SayWhyRefused(*engine, above->GetWorldPosOfCenter2());
    ASSERT_TRUE(scene->refusalPanel && scene->refusalPanel->IsVisible());
    EXPECT_STREQ(scene->refusalText->GetText(), "An engine must point backwards, with nothing in the cell behind it.");
    Settle();
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "build_refused_engine.png", shot, CIwColour{16, 20, 32, 255}));
}

// A long chat line from the opponent whose miniature stands furthest right along the top
// wraps into the room left of it rather than sliding over it and the miniatures beside it;
// the same line of this device's player stays on the screen. Kept as
// build_chat_long_lines.png.
TEST_F(BuildSceneGlTest, ALongChatLineWrapsLeftOfItsSender)
{
    game->missionHandler = ClassIIMission(3);
    scene = new KQ::ShipBuildSceneReal;
    game->SetMainScene(scene.Get());
    game->AddScene(scene.Get());
    ASSERT_EQ(session->GetPlayersCount(), 4);
    for (int i = 0; i < 4; ++i) {
        auto* player = dynamic_cast<KQ::Player*>(session->GetPlayer(i).Get());
        ASSERT_TRUE(player);
        player->SetColor(Kiln::Color(i + 1));
        player->userID = uint32_t(500 + i);
    }
    scene->OnShipsChosen();
    scene->HideInstructionLabel();
    Ptr<KQ::Player> const local = session->GetKQThisPlayer();
    ASSERT_TRUE(local && local->ship && local->ship->avatar);
    // The opponent whose miniature stands furthest right along the top.
    KQ::Player* sender = nullptr;
    for (int i = 0; i < 4; ++i) {
        auto* player = dynamic_cast<KQ::Player*>(session->GetPlayer(i).Get());
        if (player != local.Get() && player->shipMiniature &&
            (!sender || player->shipMiniature->GetX() > sender->shipMiniature->GetX()))
            sender = player;
    }
    ASSERT_NE(sender, nullptr);
    const char* const line =
        "Hold on, I still need two more batteries and a cabin before I can even think of "
        "taking off with this ship of mine";
    scene->ShowChatMessage(sender->userID, line, false);
    scene->ShowChatMessage(local->userID, line, false);
    ASSERT_TRUE(scene->chatStrip && scene->chatStrip->slots[0].bubble && scene->chatStrip->ownMessage);
    Settle();
    TEV::Component const& root = *scene->GetRoot();
    struct Said {
        const char* who;
        KQ::DialogBubble* bubble;
        float senderLeft;  // where the bubble must end
    };
    // An opponent's bubble points 20 into his miniature. The own one stands above the ship,
    // its avatar on the left: there is no room left of it to keep, only the screen's.
    for (Said const& said :
         {Said{"the opponent", scene->chatStrip->slots[0].bubble.Get(), sender->shipMiniature->GetX() + 20.0f},
          Said{"this device's player", scene->chatStrip->ownMessage->bubble.Get(), root.GetWidth()}}) {
        SCOPED_TRACE(said.who);
        EXPECT_GE(said.bubble->GetLeft(), 0.0f);
        EXPECT_LE(said.bubble->GetRight(), root.GetWidth());
        EXPECT_LE(said.bubble->GetRight(), said.senderLeft + 0.5f) << "the bubble lies over its sender";
    }
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "build_chat_long_lines.png", shot, CIwColour{16, 20, 32, 255}));
}

// The building tutorial's first lesson: the tutorial's plan, the pile dimmed but for the
// tile to take, the hand carrying its demonstration tile down to the ship, the instruction
// panel; no hourglass and no finish-order tokens. Then the third lesson's hand beside the
// cell it points at, the ghost cabin of the fifth lesson,
// the ghost gun of the eighth, the ghost engine of the ninth and free building.
TEST_F(BuildSceneGlTest, TheTutorialsFirstLessonsShowTheirHandAndTheGhostCabin)
{
    ASSERT_TRUE(game->CanStartMission());
    game->missionHandler = ClassIIMission(1);
    KQ::MissionDescription& mission = game->missionHandler->description;
    mission.isTutorial = true;
    mission.rounds[0].shipPlanType = KQ::ShipPlan::TypeI;
    for (KQ::PlayerStartInfo& seat : mission.players)
        seat.aiId = "aiConfigs/default/easyBasic.ai";
    scene = new KQ::ShipBuildSceneReal;
    game->SetMainScene(scene.Get());
    game->AddScene(scene.Get());
    for (int i = 0; i < 300 && !dynamic_cast<KQ::BTPlace1PartState*>(session->GetCurrentState()); ++i) {
        session->ProcessEvents(16);
        session->update(16);
        scene->update(16);
    }
    auto* lesson = dynamic_cast<KQ::BTPlace1PartState*>(session->GetCurrentState());
    ASSERT_NE(lesson, nullptr);
    ASSERT_TRUE(scene->thisShip);
    EXPECT_STREQ(scene->thisShip->plan->name.c_str(), "tutI");
    // Half-way down its first leg: the tile still face down under the hand.
    for (int i = 0; i < 15; ++i) {
        Kiln::AnimTimeline::updateRunCount();
        scene->GetRoot()->UpdateComponent(50.0f);
    }
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "tutorial_lesson1.png", shot, CIwColour{16, 20, 32, 255}));

    // The third lesson's hand points at its target cell from above it, the cell in sight.
    // The first lesson's views go with it.
    lesson->SetStateUI(false);
    Ptr<KQ::BTFMove1PartState> moveLesson = new KQ::BTFMove1PartState(scene.Get(), nullptr);
    session->SetState(moveLesson, true);
    ASSERT_TRUE(moveLesson->hand);
    for (int i = 0; i < 10; ++i) {
        Kiln::AnimTimeline::updateRunCount();
        scene->GetRoot()->UpdateComponent(50.0f);
    }
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "tutorial_lesson3.png", shot, CIwColour{16, 20, 32, 255}));
    moveLesson->SetStateUI(false);

    // The fifth lesson's hint once the cabin is turned up: its ghost flashing on cell 7.
    Ptr<KQ::BTPlace2PartState> cabinLesson = new KQ::BTPlace2PartState(scene.Get(), scene->tutorialParts[1]);
    cabinLesson->warehousePageShown = true;
    session->SetState(cabinLesson, true);
    cabinLesson->ShowHint();
    ASSERT_TRUE(cabinLesson->ghostPart);
    EXPECT_EQ(cabinLesson->ghostPart->GetParent(), scene->thisShip.Get());
    for (int i = 0; i < 10; ++i) {
        Kiln::AnimTimeline::updateRunCount();
        scene->GetRoot()->UpdateComponent(50.0f);
    }
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "tutorial_lesson5.png", shot, CIwColour{16, 20, 32, 255}));

    // The eighth lesson after the cabin page: the pile dimmed but for the gun, whose ghost
    // flashes on cell 10 turned a quarter back.
    // The cabin's ghost goes as its lesson's welding step takes it away.
    cabinLesson->ghostPart->RemoveFromParent();
    Ptr<KQ::BTPlace4PartState> gunLesson = new KQ::BTPlace4PartState(scene.Get());
    gunLesson->cabinPageShown = true;
    session->SetState(gunLesson, true);
    ASSERT_TRUE(gunLesson->ghostPart);
    EXPECT_EQ(gunLesson->ghostPart->GetParent(), scene->thisShip.Get());
    for (int i = 0; i < 10; ++i) {
        Kiln::AnimTimeline::updateRunCount();
        scene->GetRoot()->UpdateComponent(50.0f);
    }
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "tutorial_lesson8.png", shot, CIwColour{16, 20, 32, 255}));

    // The ninth lesson once the engine is turned up: its ghost on cell 13, facing forward.
    gunLesson->ghostPart->RemoveFromParent();
    Ptr<KQ::BTPlace5PartState> engineLesson = new KQ::BTPlace5PartState(scene.Get());
    session->SetState(engineLesson, true);
    engineLesson->SuggestPosition();
    ASSERT_TRUE(engineLesson->ghostPart);
    for (int i = 0; i < 10; ++i) {
        Kiln::AnimTimeline::updateRunCount();
        scene->GetRoot()->UpdateComponent(50.0f);
    }
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "tutorial_lesson9.png", shot, CIwColour{16, 20, 32, 255}));
    // The instruction panel covers no tile of the pile it talks of.
    ASSERT_TRUE(scene->instructionPanel);
    ASSERT_TRUE(scene->instructionPanel->IsVisible());
    float const panelBottom = scene->instructionPanel->GetY() + scene->instructionPanel->GetHeight() * 0.5f;
    ASSERT_TRUE(scene->heap);
    ASSERT_FALSE(scene->heap->GetParts().empty());
    for (Ptr<KQ::ShipPart> const& part : scene->heap->GetParts()) {
        float const top = scene->heap->GetY() + part->GetY() - 0.71f * part->GetWidth();
        EXPECT_GE(top, panelBottom) << "a tile under the panel";
    }

    // Free building after its page: the hourglass out and running, the pile bright.
    engineLesson->ghostPart->RemoveFromParent();
    Ptr<KQ::BTContinueBuildingState> free = new KQ::BTContinueBuildingState(scene.Get());
    free->started = true;
    session->SetState(free, true);
    EXPECT_TRUE(scene->hourglassPhases->IsVisible());
    Settle();
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "tutorial_free_building.png", shot, CIwColour{16, 20, 32, 255}));
    // The longest instruction, of three lines, on the panel's face: the check of cut texts
    // holds it to the panel's rim.
    scene->ShipBuildSceneBase::ShowInstructionLabel(
        Kiln::String("A double cannon needs energy: weld the batteries Vey put back beside your engine, turned once."));
    Settle();
    ASSERT_TRUE(scene->instructionText);
    EXPECT_EQ(scene->instructionText->GetTextObject()->GetLinesCount(), 3);
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, "tutorial_three_lines.png", shot, CIwColour{16, 20, 32, 255}));
}

}  // namespace
