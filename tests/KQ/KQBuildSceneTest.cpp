// The build scene's ships, views and help script without drawing: ships from the chosen
// plans and a plan index outside the list, the local ship's area against the pile, where a
// tap goes while another ship is shown large, a pause that lets go of a dragged token, and
// the help script that waits for the hand to be empty.
#include "KQAsideSlots.h"
#include "KQBuildEvents.h"
#include "KQGame.h"
#include "KQGameEvents.h"
#include "KQHeap.h"
#include "KQMissionHandler.h"
#include "KQOrdinalToken.h"
#include "KQOrdinalTokensPile.h"
#include "KQPlayer.h"
#include "KQRunningMission.h"
#include "KQSessionFixture.h"
#include "KQShip.h"
#include "KQShipBuildSceneReal.h"
#include "KQShipMiniature.h"
#include "KQShipPart.h"
#include "KQShipPartHelper.h"
#include "KQShipPartType.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVEventSaver.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnBaseEventManager.h"

#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Runs a real build scene for three seated players without drawing and checks its layout, labels,
// gestures and events. SetUp builds the state in the order it is needed: game data, mission,
// session and players, then the scene with its parts and hands. Each test calls ChooseShips to
// give every seat a ship and start the building, then acts on the scene directly. Much of what
// follows travels as session events, so a test pumps them with Events, or with EventsSent when it
// counts them, before it looks at such a result. The scene and players are shared by all the
// helpers and are let go in TearDown before the base fixture's own.
class BuildSceneTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        game->LoadGameData();
        game->missionHandler = new KQ::MissionHandler;
        game->missionHandler->description.version = 350;
        SetRoundShipClass(*game->missionHandler, 2);
        session->SetEventManager(new Kiln::SinglePlayerEventManager);
        // A fatal failure here ends SetUp, and gtest then skips the test body, so no test runs on
        // unseated players; TearDown still runs.
        ASSERT_TRUE(SeatPlayers(*session, 3));
        for (int i = 0; i < 3; ++i) {
            players[i] = dynamic_cast<KQ::Player*>(session->GetPlayer(i).Get());
            // The colour is the seat index plus one: seat 0 gets colour 1 and seat 2 colour 3. The
            // first test relies on this when it expects cabins basic1 to basic3.
            players[i]->SetColor(Kiln::Color(i + 1));
            // One plan each, so index 0 is the only valid choice and any higher index is outside
            // the list.
            players[i]->availableShipPlans = {"II"};
        }
        // Seat 0 is the local player from here on; the tests treat seats 1 and 2 as the others.
        session->SetThisPlayer(players[0].Get());
        scene = new KQ::ShipBuildSceneReal;
        scene->SetRoot(new TEV::Area);
        // The layout checks are worked out from this size: half of 2048 is the 1024 they expect
        // for the ship's height.
        scene->GetRoot()->SetSize(1536, 2048);
        game->SetMainScene(scene.Get());
        session->SetState(new KQ::ShipBuildSceneBase::PlayingState<KQ::ShipBuildSceneBase>(scene.Get()), false);
        scene->heap->SetSize(1536, 1000);
        std::string basics;
        for (int colour = 1; colour <= 5; ++colour)
            basics += "- {type: \"basic" + std::to_string(colour) + "\", connectors: [3, 3, 3, 3]}\n";
        // The text has to be planted before the load. The planted name carries the parts/ folder,
        // while LoadBasicParts takes the bare file name.
        plant("parts/basics.yaml", basics);
        scene->LoadBasicParts("basics.yaml");
        scene->CreateHands();
    }
    void Events()
    {
        // Several rounds, so that an event sent while another is being applied can still be
        // handled within the same call.
        for (int i = 0; i < 3; ++i)
            session->ProcessEvents(16);
    }
    // Events of the type sent so far, once those waiting are applied.
    int EventsSent(int type)
    {
        Events();
        int n = 0;
        // Counts over everything the saver holds, not just what this call pumped. A test that
        // wants the events of one step subtracts an earlier count.
        for (Ptr<Kiln::BaseEvent> const& e : session->GetEventSaver().events)
            n += int(e->GetEventType()) == type;
        return n;
    }
    void TearDown() override
    {
        // Left alone, these members would hold their objects until the fixture's destructor, which
        // runs after the base TearDown.
        scene = nullptr;
        for (Ptr<KQ::Player>& p : players)
            p = nullptr;
        GameSessionFixture::TearDown();
    }
    void ChooseShips()
    {
        // The local ship has its own call, so the loop for the others starts at seat 1.
        // OnShipsChosen comes last, once all three seats have a ship.
        scene->CreateThisShip(0);
        for (int i = 1; i < 3; ++i)
            scene->CreateOtherShip(players[i].Get(), 0);
        scene->OnShipsChosen();
        // Everybody is ready at once on this device: building starts.
        Events();
    }

    Ptr<KQ::ShipBuildSceneReal> scene;
    Ptr<KQ::Player> players[3];
};

TEST_F(BuildSceneTest, ShipsFromThePlansTheLocalOneBelowThePileTheOthersInTheirMiniatures)
{
    {
        // The inner block ends the capture before the valid ships are made. The refused index must
        // also leave the player usable, as ChooseShips gives the same player a ship from plan 0
        // next.
        TraceCapture trace;
        scene->CreateOtherShip(players[1].Get(), 3);
        EXPECT_FALSE(players[1]->ship) << "no plan 3 of one";
        EXPECT_TRUE(trace.contains("has no ship plan 3"));
    }
    ASSERT_EQ(scene->basicParts.size(), 5u);
    ChooseShips();
    KQ::Ship& local = *players[0]->ship;
    EXPECT_EQ(scene->thisShip.Get(), &local);
    // A class II plan is tall enough to be capped at half the screen; the pile takes the rest
    // under the band of the hourglass and the miniatures.
    EXPECT_FLOAT_EQ(local.GetHeight(), 1024.0f);
    EXPECT_FLOAT_EQ(local.GetY(), 2048.0f - 1024.0f);
    // ... and ends where the ship's aside slots, which stand higher than its box, begin.
    float bx = 0.0f, by = 0.0f, bw = 0.0f, bh = 0.0f;
    local.GetBoardBounds(bx, by, bw, bh);
    EXPECT_LT(by, 0.0f) << "this plan's aside slots stand above the box";
    // by is negative, so adding it shortens the pile by the slots' overhang: at -40 the pile would
    // get 984 less the band instead of 1024 less the band.
    EXPECT_FLOAT_EQ(scene->heap->GetHeight(), 2048.0f - scene->MiniatureBandHeight() - 1024.0f + by);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        KQ::Ship& ship = *players[i]->ship;
        Ptr<KQ::ShipPart> const cabin = ship.GetBasicSlot()->GetPart();
        ASSERT_TRUE(cabin);
        EXPECT_EQ(std::string(cabin->getType(false)->name.c_str()), "basic" + std::to_string(i + 1))
            << "the player's colour";
        EXPECT_TRUE(cabin->fixed);
        // Only the other players' ships have a miniature; the local ship is shown at full size.
        EXPECT_EQ(bool(players[i]->shipMiniature), i > 0);
    }
}

TEST_F(BuildSceneTest, WhileTheGlassRunsTheTimeAndALineAboveTheShipSayWhatToDo)
{
    ChooseShips();
    // Each status change is followed by an update before the labels are read; the test never
    // counts on the setter alone to refresh them.
    scene->SetBuildingStatus(KQ::ShipBuildSceneBase::StatusWaiting);
    scene->update(16);
    ASSERT_TRUE(scene->GetTimeLeftLabel() && scene->GetPromptLabel());
    EXPECT_FALSE(scene->GetTimeLeftLabel()->IsVisible()) << "the start's countdown says what comes";

    scene->SetBuildingStatus(KQ::ShipBuildSceneBase::StatusRunning);
    scene->update(16);
    float left = 0.0f;
    ASSERT_TRUE(scene->GetHourglassTime(left));
    // Milliseconds are rounded up to whole seconds, so 61200 gives 62 and the text 1:02, and the
    // last fraction of a second still reads 0:01. No update runs between the label's refresh and
    // this reading, so both see the same time.
    int const seconds = int(std::ceil(left / 1000.0f));
    char expected[16];
    std::snprintf(expected, sizeof expected, "%d:%02d", seconds / 60, seconds % 60);
    EXPECT_TRUE(scene->GetTimeLeftLabel()->IsVisible());
    EXPECT_STREQ(scene->GetTimeLeftLabel()->GetText(), expected);

    // In the ship's margin: above the grid, left of the aside slots.
    TEV::BMLabel& prompt = *scene->GetPromptLabel();
    KQ::Ship const& ship = *scene->thisShip;
    EXPECT_TRUE(prompt.IsVisible());
    // The fixture loads no string tables: the line reads as its table would give it.
    auto const line = [this](const char* key) {
        // Without a table the key itself is the expected text, so the checks compare keys here and
        // would compare real lines if the table were loaded.
        Ptr<TEV::StringManager> const table = game->GetStringManager("buildStrings");
        return std::string(table ? table->Msg(Kiln::String(key)).c_str() : key);
    };
    EXPECT_EQ(prompt.GetText(), line("build_prompt"));
    EXPECT_GE(prompt.GetY(), ship.GetY());
    EXPECT_LE(prompt.GetY() + prompt.GetHeight(), ship.GetY() + ship.gridTop);
    for (Ptr<KQ::AsideSlotsGroup> const& group : ship.asideSlotsGroups->groups)
        EXPECT_LE(prompt.GetX() + prompt.GetWidth(), ship.GetX() + group->GetX());
    // A growing plan's slots-left number stands in that margin too: the line keeps left of it.
    KQ::Ship& growing = *scene->thisShip;
    // The flag is set on the plan of a ship that already exists, so the number is created by hand.
    // The update after it lets the prompt make room.
    growing.plan->growing = true;
    growing.CreateSlotsLeftNum();
    scene->update(16);
    ASSERT_TRUE(growing.slotsLeftBox && growing.slotsLeftBox->IsVisible());
    EXPECT_TRUE(prompt.IsVisible());
    EXPECT_LE(prompt.GetX() + prompt.GetWidth(),
              growing.GetX() + growing.slotsLeftBox->GetLeft() * growing.GetScaleX());
    // The box itself keeps clear of the aside slots beside it.
    TEV::Area const& box = *growing.slotsLeftBox;
    // Two boxes are apart when one lies wholly left, right, above or below the other, so one true
    // side is enough. Touching edges count as clear.
    for (Ptr<KQ::AsideSlotsGroup> const& group : growing.asideSlotsGroups->groups)
        EXPECT_TRUE(box.GetRight() <= group->GetX() || box.GetLeft() >= group->GetX() + group->GetWidth() ||
                    box.GetBottom() <= group->GetY() || box.GetTop() >= group->GetY() + group->GetHeight())
            << "box " << box.GetLeft() << ".." << box.GetRight() << ", slots from " << group->GetX();

    players[0]->SetState(KQ::Player::FinishedBuilding);
    scene->update(16);
    EXPECT_EQ(prompt.GetText(), line("build_prompt_done"));
    // Another ship shown large covers the margin; building over, the continue button stands there.
    scene->ShowEnemyShip(players[1]->shipMiniature);
    scene->update(16);
    EXPECT_FALSE(prompt.IsVisible());
    // The large ship is hidden again first, so that the next check sees the finished status hide
    // the prompt and not the ship covering it.
    scene->HideEnemyShip();
    scene->SetBuildingStatus(KQ::ShipBuildSceneBase::StatusFinished);
    scene->update(16);
    EXPECT_FALSE(prompt.IsVisible());
    EXPECT_FALSE(scene->GetTimeLeftLabel()->IsVisible());
}

TEST_F(BuildSceneTest, WhileAnotherShipIsLargeATapOnlyHidesItAndAHeldPileSwallowsTaps)
{
    ChooseShips();
    scene->ordinalTokensPile = new KQ::OrdinalTokensPile(3);
    scene->ordinalTokensPile->createPile();
    scene->ShowEnemyShip(players[1]->shipMiniature);
    ASSERT_TRUE(scene->IsEnemyShipShown());
    EXPECT_TRUE(scene->heap->IsHidden());
    // The tap is handed to the scene with the tokens pile named as its target, so finding what
    // lies under the point plays no part.
    Kiln::TapGestureEvent tap;
    tap.Set(20, 300);
    EXPECT_TRUE(scene->ProcessGesture(scene->ordinalTokensPile.Get(), &tap));
    EXPECT_FALSE(scene->IsEnemyShipShown());
    EXPECT_FALSE(scene->ordinalTokensPile->IsOpen()) << "the tap only hid the ship";
    EXPECT_FALSE(scene->heap->IsHidden());
    // The same tap again: with no ship shown large it now reaches the pile, so the large ship
    // alone had held it back.
    EXPECT_TRUE(scene->ProcessGesture(scene->ordinalTokensPile.Get(), &tap));
    EXPECT_TRUE(scene->ordinalTokensPile->IsOpen());

    // Looking at an adventure pile: any tap puts it back, and nothing takes the tap.
    session->SetRegisteringComponents(true);
    Ptr<KQ::AdventureCardPile> pile = new KQ::AdventureCardPile(0);
    scene->GetRoot()->Add(pile);
    players[0]->TakeAdventurePile(pile);
    Events();
    ASSERT_TRUE(scene->IsAdventurePileShown());
    // The query itself acts: asking who accepts a tap is what puts the adventure pile back. Both
    // queries return null, so only the pile's state tells them apart, and events are pumped before
    // each look so that a wrongly sent put-back would show.
    EXPECT_EQ(scene->GetGestureAccepter(5, 5, Kiln::DragGestureEvent::CLASS_NAME), nullptr);
    Events();
    EXPECT_TRUE(scene->IsAdventurePileShown()) << "only a tap puts it back";
    EXPECT_EQ(scene->GetGestureAccepter(5, 5, Kiln::TapGestureEvent::CLASS_NAME), nullptr);
    Events();
    EXPECT_FALSE(scene->IsAdventurePileShown());
}

TEST_F(BuildSceneTest, APauseLetsGoOfADraggedTokenOnlineRealTimeBuildingGoesOn)
{
    ChooseShips();
    scene->ordinalTokensPile = new KQ::OrdinalTokensPile(3);
    scene->ordinalTokensPile->createPile();
    scene->GetRoot()->Add(scene->ordinalTokensPile);
    game->missionHandler->description.isOnline = true;
    scene->SetBuildingStatus(KQ::ShipBuildSceneBase::StatusRunning);
    Ptr<KQ::OrdinalToken> const token = scene->ordinalTokensPile->GetLowestToken();
    // Asserted, because without a drag under way the pause would have nothing to let go of and the
    // checks below would pass for no reason.
    ASSERT_TRUE(token->onDragStart(0, 20, 300));
    scene->Pause();
    EXPECT_FALSE(scene->IsDragging());
    EXPECT_EQ(token->state, KQ::OrdinalToken::OnPile) << "let go away from the ship";
    EXPECT_EQ(scene->GetBuildingStatus(), KQ::ShipBuildSceneBase::StatusRunning);
}

TEST_F(BuildSceneTest, ATileAReplayLeftInTheLocalHandGoesBackToThePileOnce)
{
    ChooseShips();
    auto heapDrops = [&] { return EventsSent(KQ::EVENT_DROP_PART_ON_HEAP); };
    for (bool const replayed : {false, true}) {
        SCOPED_TRACE(replayed ? "after a replay" : "in live play");
        Ptr<KQ::ShipPart> tile =
            KQ::ShipPartHelper::CreateShipPart(KQ::ShipPartTypeManager::Get()->Get("cabin"), 1, 1, 1, 1, nullptr);
        tile->SetBuildingAcceptEvents();
        scene->heap->PlacePart(tile.Get(), 100.0f, 100.0f);
        tile->PutToPlayerHand(players[0].Get(), false);
        ASSERT_EQ(players[0]->GetPartInHand(), tile.Get());
        // The saver keeps events from the earlier pass, so only the difference counts. Taking the
        // count also applies whatever the setup left waiting.
        int const before = heapDrops();
        // The loading flag covers just the first update. Two more follow with it cleared, so a
        // drop repeated on every update would be counted twice.
        session->SetIsLoading(replayed);
        scene->update(16.0f);
        session->SetIsLoading(false);
        scene->update(16.0f);
        scene->update(16.0f);
        // Checked before heapDrops pumps events again, so the updates alone must have emptied the
        // hand.
        EXPECT_EQ(players[0]->GetPartInHand() == nullptr, replayed);
        EXPECT_EQ(heapDrops() - before, replayed ? 1 : 0) << "one drop-on-pile event, sent once";
        if (replayed) {
            EXPECT_EQ(tile->GetParent(), scene->heap.Get());
        }
        // In live play the tile is still held here and would otherwise be carried into the replay
        // pass.
        players[0]->ClearHand();
    }
}

TEST_F(BuildSceneTest, TheHelpScriptWaitsForItsDelayAndAnEmptyHandAndRunsOnce)
{
    // Set before the ships are chosen; the full 100 afterwards shows that starting the building
    // uses up none of the delay.
    scene->SetHelpScript(100, "help_first_tile");
    ChooseShips();
    EXPECT_EQ(scene->helpScriptCountdown, 100);
    auto helpEvents = [&] { return EventsSent(KQ::EVENT_HELP_SCRIPT); };
    scene->processHelpScript(60.0f);
    EXPECT_EQ(scene->helpScriptCountdown, 40);
    // A tile in hand: 10 ms more, then again.
    Ptr<KQ::ShipPart> tile =
        KQ::ShipPartHelper::CreateShipPart(KQ::ShipPartTypeManager::Get()->Get("cabin"), 1, 1, 1, 1, nullptr);
    players[0]->PutToHand(tile.Get());
    // 50 is more than the 40 left, so the delay runs out, but the held tile sets the countdown to
    // 10 instead of starting the script.
    scene->processHelpScript(50.0f);
    EXPECT_EQ(scene->helpScriptCountdown, 10);
    EXPECT_FALSE(scene->helpScriptStarted);
    players[0]->ClearHand();
    // 16 exceeds the remaining 10 and the hand is now empty, so both conditions are met in this
    // step.
    scene->processHelpScript(16.0f);
    EXPECT_TRUE(scene->helpScriptStarted);
    EXPECT_EQ(helpEvents(), 1);
    scene->processHelpScript(16.0f);
    EXPECT_EQ(helpEvents(), 1) << "once";
}

}  // namespace
