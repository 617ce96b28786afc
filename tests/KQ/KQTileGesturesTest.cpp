// Tile gestures of real-time building, from touches through the gesture engine, the scene
// and the playing state to the tile handler: a face-down tile dragged from the pile turns
// face up over the ship and lands on the cell under the finger; while that drop waits for
// its event no second tile can be taken, until the event is applied, the connection comes
// back or the wait times out; a tap turns a tile; a tile let go nowhere goes back to its
// cell unturned, and a way back that is shut puts it on the pile instead of in the hand.
#include "KQBuildEvents.h"
#include "KQGame.h"
#include "KQHeap.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQRunningMission.h"
#include "KQSessionFixture.h"
#include "KQShip.h"
#include "KQShipBuildRules.h"
#include "KQShipPart.h"
#include "KQShipPartEventsHandlerReal.h"
#include "KQShipPartType.h"
#include "KQShipBuildSceneReal.h"
#include "../TEV/TEVTestGame.h"
#include "TraceCapture.h"

#include "Kiln/Gestures/KilnGestureEngine.h"
#include "Kiln/KilnBaseEventManager.h"
#include "Kiln/KilnSingleton.h"

#include <gtest/gtest.h>

namespace {

using KQ::ShipPart;

// One virtual unit a pixel, with the default camera, so touches land where the tiles are.
class GestureGame : public TEV::test::UnitScreenGame<KQ::Game> {
public:
    GestureGame() : UnitScreenGame(1000, 1000) {}
};

// Set up by the test itself, not from a mission.
class GestureBuildScene : public KQ::ShipBuildSceneReal {
public:
    void loadResources() override {}
};

// The pile across the top (0..1000 x 0..300), this device's 3 x 3 ship of 200-unit cells
// below it at (0, 400) with its starting cabin in the middle and one aside slot at (700, 500).
class TileGesturesTest : public GameSessionFixture<GestureGame> {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        engine = Kiln::Singleton<Kiln::GestureEngine>::CreateInstance();
        engine->init();
        engine->SetDpi(254);
        // The game puts itself behind the engine as it is made.
        game = new GestureGame;
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        // The events come back only when the test lets the session process them.
        session->SetEventManager(new Kiln::SinglePlayerEventManager);
        KQ::ShipPartTypeManager::CreateInstance();
        KQ::ShipPartTypeManager::Get()->SetConstants();
        game->missionHandler = new KQ::MissionHandler;
        game->missionHandler->description.version = 350;
        SetRoundShipClass(*game->missionHandler, 1);
        scene = new GestureBuildScene;
        scene->SetRoot(new TEV::Area);
        scene->GetRoot()->SetSize(1000, 1000);
        scene->SetPartEventsHandler(std::make_unique<KQ::ShipPartEventsHandlerReal>());
        game->AddScene(scene.Get());
        game->SetMainScene(scene.Get());
        session->SetRegisteringComponents(true);
        ASSERT_TRUE(SeatPlayers(*session, 2));
        me = dynamic_cast<KQ::Player*>(session->GetPlayer(0).Get());
        me->CreateShip(ThreeByThreePlan(), 0, 400, 600, 600, false);
        me->ship->asideSlotsGroups = new KQ::AsideSlotsGroups;
        Ptr<KQ::AsideSlotsGroup> group = new KQ::AsideSlotsGroup(nullptr);
        aside = new KQ::AsideSlot(nullptr);
        aside->SetPosition(700, 500);
        aside->SetSize(200, 200);
        group->AddSlot(aside);
        me->ship->asideSlotsGroups->groups.push_back(group);
        scene->GetRoot()->Add(Ptr<TEV::Component>(group.Get()));
        me->CreateHand(0, 0, 100, 100);
        Ptr<ShipPart> start = new ShipPart(KQ::ShipPartTypeManager::Get()->Get("basic1"), 3, 3, 3, 3);
        me->ship->GetSlot(4)->PutPart(start);
        start->fixed = true;
        scene->GetRoot()->Add(Ptr<TEV::Component>(me->ship.Get()));
        scene->thisShip = me->ship;
        scene->heap->SetSize(1000, 300);
        scene->GetRoot()->Add(Ptr<TEV::Component>(scene->heap.Get()));
        for (int i = 0; i < 3; ++i) {
            tiles[i] = new ShipPart(KQ::ShipPartTypeManager::Get()->Get("cabin"), 3, 3, 3, 3);
            tiles[i]->SetSize(100, 100);
            tiles[i]->SetPosition(100 + 350 * i, 100);
            scene->heap->Add(Ptr<TEV::Component>(tiles[i].Get()));
        }
        session->SetThisPlayer(me.Get());
        // Its UI lets the pile's tiles take building gestures.
        session->SetState(new KQ::ShipBuildSceneReal::PlayingState(scene.Get()), false);
        session->SetUI(true);
        scene->SetBuildingStatus(KQ::ShipBuildSceneBase::StatusRunning);
        handler = static_cast<KQ::ShipPartEventsHandlerReal*>(scene->GetPartEventsHandler());
        wait(20);
    }
    void TearDown() override
    {
        handler = nullptr;
        aside = nullptr;
        game->ClearScenes();
        for (Ptr<ShipPart>& t : tiles)
            t = nullptr;
        me = nullptr;
        scene = nullptr;
        GameSessionFixture::TearDown();
        KQ::ShipPartTypeManager::DestroyInstance();
        Kiln::Singleton<Kiln::GestureEngine>::DestroyInstance();
    }

    // Frames of 10 ms for the gestures and the scene; the session applies no event here, as
    // if the answers were still on their way.
    void wait(int ms)
    {
        for (; ms > 0; ms -= 10) {
            FakeClock::advanceMs(10);
            engine->update(10.0f);
            scene->update(10.0f);
        }
    }
    void touch(int x, int y, Kiln::TouchPoint::TouchState s)
    {
        engine->processTouchPoint(0, x, y, s);
        wait(20);
    }
    // A finger down at `from`, along the path in steps and up at its end.
    void drag(CIwFVec2 from, CIwFVec2 to)
    {
        touch(int(from.x), int(from.y), Kiln::TouchPoint::TOUCH_DOWN);
        for (int i = 1; i <= 10; ++i)
            touch(int(from.x + (to.x - from.x) * float(i) / 10.0f), int(from.y + (to.y - from.y) * float(i) / 10.0f),
                  Kiln::TouchPoint::TOUCH_MOVED);
        touch(int(to.x), int(to.y), Kiln::TouchPoint::TOUCH_UP);
    }
    static CIwFVec2 centre(TEV::Component& c) { return c.GetWorldPosOfCenter2(); }

    Kiln::GestureEngine* engine = nullptr;
    Ptr<GestureBuildScene> scene;
    Ptr<KQ::Player> me;
    Ptr<ShipPart> tiles[3];
    Ptr<KQ::AsideSlot> aside;
    KQ::ShipPartEventsHandlerReal* handler = nullptr;
};

TEST_F(TileGesturesTest, ATileDraggedOntoTheShipTurnsFaceUpAndLandsWhileItsLostAnswerLocksTheHandForAWhile)
{
    ShipPart& t = *tiles[0];
    ASSERT_FALSE(t.faceUp);
    drag(centre(t), centre(*me->ship->GetSlot(1)));
    EXPECT_TRUE(t.faceUp) << "turned over as it came over the ship";
    // Placed on this device at once, waiting for its pick and drop events.
    EXPECT_EQ(t.state, ShipPart::DroppedOnShipUnconfirmedPick);
    EXPECT_EQ(t.droppedOnShip.Get(), me->ship->GetSlot(1).Get());
    EXPECT_TRUE(handler->IsDropPending());
    EXPECT_FALSE(scene->IsDragging());

    // The drop's event never comes back: the next tile stays on the pile.
    ShipPart& next = *tiles[1];
    drag(centre(next), centre(*me->ship->GetSlot(3)));
    EXPECT_EQ(next.state, ShipPart::OnHeap);
    EXPECT_EQ(next.GetParent(), scene->heap.Get());

    TraceCapture trace;
    wait(int(KQ::ShipPartEventsHandlerReal::DROP_PENDING_TIMEOUT_MS));
    EXPECT_FALSE(handler->IsDropPending());
    EXPECT_TRUE(trace.contains("No answer to the last tile drop"));
    drag(centre(next), centre(*me->ship->GetSlot(3)));
    EXPECT_EQ(next.droppedOnShip.Get(), me->ship->GetSlot(3).Get());
}

TEST_F(TileGesturesTest, TheAppliedDropAnotherPlayerFirstOrAReconnectUnlocksTheHand)
{
    auto applyEvents = [this] {
        for (int i = 0; i < 5; ++i) {
            session->ProcessEvents(16);
            session->update(16);
        }
    };
    drag(centre(*tiles[0]), centre(*me->ship->GetSlot(1)));
    ASSERT_TRUE(handler->IsDropPending());
    applyEvents();
    EXPECT_FALSE(handler->IsDropPending());
    EXPECT_EQ(tiles[0]->state, ShipPart::OnShip);
    EXPECT_EQ(me->ship->GetSlot(tiles[0]).Get(), me->ship->GetSlot(1).Get());

    {
        SCOPED_TRACE("the other player picked the tile first");
        auto* other = dynamic_cast<KQ::Player*>(session->GetPlayer(1).Get());
        other->local = false;
        other->CreateHand(0, 0, 100, 100);
        Ptr<KQ::EventPickPart> first = new KQ::EventPickPart;
        first->SetComponentID(tiles[1]->GetComponentID());
        first->playerId = other->GetID();
        game->SendEvent(Ptr<Kiln::BaseEvent>(first.Get()), other->GetID());
        drag(centre(*tiles[1]), centre(*me->ship->GetSlot(3)));
        ASSERT_TRUE(handler->IsDropPending());
        applyEvents();
        EXPECT_FALSE(handler->IsDropPending());
        EXPECT_TRUE(other->HasInHand(tiles[1].Get()));
        other->local = true;
    }

    drag(centre(*tiles[2]), centre(*me->ship->GetSlot(3)));
    ASSERT_TRUE(handler->IsDropPending());
    Kiln::ConfigMapping nothing;
    session->ProcessReloadSession(&nothing, true);
    EXPECT_FALSE(handler->IsDropPending());
}

TEST_F(TileGesturesTest, ATapTurnsAFaceUpTileOnlyWhenNothingIsDraggedAndTheTileIsNotAnotherPlayers)
{
    ShipPart& t = *tiles[0];
    t.faceUp = true;
    t.updateSide();
    int32_t const before = t.rotation;
    CIwFVec2 const c = centre(t);
    touch(int(c.x), int(c.y), Kiln::TouchPoint::TOUCH_DOWN);
    touch(int(c.x), int(c.y), Kiln::TouchPoint::TOUCH_UP);
    wait(400);
    EXPECT_EQ(t.rotation, (before + 1) % 4);

    t.SetOwner(session->GetPlayer(1).Get());
    EXPECT_FALSE(handler->onTap(&t, c.x, c.y, Kiln::MouseButton(0)));
    t.SetOwner(nullptr);
    EXPECT_FALSE(handler->onDragTapRotate(&t, Kiln::DragTapRotateGestureEvent::Rotation(1), 0, 0, 0, 0))
        << "nothing is dragged";
    EXPECT_EQ(t.rotation, (before + 1) % 4);
}

TEST_F(TileGesturesTest, ATileWhoseAsideSlotWasTakenDuringTheDragGoesOnThePile)
{
    ShipPart& t = *tiles[0];
    t.faceUp = true;
    t.updateSide();
    ASSERT_TRUE(t.PickPart(me));
    ASSERT_TRUE(t.DropPartOnAsideSlot(aside, me));
    // Its aside event applied.
    t.state = ShipPart::OnAsideSlot;
    t.dropLocked = false;
    handler->StopWaitingForDrop();
    CIwFVec2 const from = centre(t);
    ASSERT_TRUE(handler->onDragStart(&t, 0, from.x, from.y));
    // A scripted tile takes the slot while the finger holds this one.
    Ptr<ShipPart> other = new ShipPart(KQ::ShipPartTypeManager::Get()->Get("cabin"), 3, 3, 3, 3);
    aside->PutCard(other.Get());
    TraceCapture trace;
    // Released far from everything: the fall-back tries the aside slot it came from.
    ASSERT_TRUE(handler->onDrag(&t, 0, 950, 950, 0, 0));
    handler->onDragEnd(&t, 0, 950, 950);
    EXPECT_FALSE(scene->IsDragging());
    EXPECT_NE(t.GetParent(), me->hand.Get()) << "not stuck in the hand";
    EXPECT_EQ(t.GetParent(), scene->heap.Get());
    EXPECT_TRUE(trace.contains("could not go back"));
}

TEST_F(TileGesturesTest, ATileTakenFromItsCellAndLetGoNowhereGoesBackWithItsTurnUndone)
{
    ShipPart& t = *tiles[0];
    t.faceUp = true;
    t.updateSide();
    t.RemoveFromParent();
    me->ship->GetSlot(1)->PutPart(Ptr<ShipPart>(&t));
    t.state = ShipPart::OnShip;
    t.setPartRotation(2);
    t.SetOwner(me.Get());
    wait(20);
    CIwFVec2 const from = centre(t);
    ASSERT_TRUE(handler->onDragStart(&t, 0, from.x, from.y));
    EXPECT_TRUE(handler->onDragTapRotate(&t, Kiln::DragTapRotateGestureEvent::Rotation(1), 0, 0, 0, 0));
    EXPECT_EQ(t.rotation, 3) << "a second finger turns the dragged tile";
    ASSERT_TRUE(handler->onDrag(&t, 0, 950, 950, 0, 0));
    handler->onDragEnd(&t, 0, 950, 950);
    EXPECT_FALSE(scene->IsDragging());
    for (int i = 0; i < 5; ++i) {
        session->ProcessEvents(16);
        session->update(16);
    }
    EXPECT_EQ(t.state, ShipPart::OnShip);
    EXPECT_EQ(me->ship->GetSlot(Ptr<ShipPart>(&t)).Get(), me->ship->GetSlot(1).Get());
    EXPECT_EQ(t.rotation, 2);
}

// A tile let go over a cell the rules refuse says why above the ship; one that lands says
// nothing. The texts are the table's keys here.
TEST_F(TileGesturesTest, ATileLetGoOnARefusedCellSaysWhichRuleRefusedIt)
{
    struct Case {
        const char* what;
        const char* type;
        int cell;
        std::vector<int> filled;  // cells holding a cabin beside the starting one
        const char* said;         // null: nothing is said
    } const cases[] = {
        {"a cabin beside the starting cabin", "cabin", 3, {}, nullptr},
        {"an engine with the starting cabin behind it", "engine", 1, {0, 2, 5, 6, 7, 8}, "refused_engine"},
        {"a cabin on a full ship's starting cell", "cabin", 4, {1}, "refused_taken"},
    };
    // The catalogue's rules of the two kinds.
    KQ::ShipPartTypeManager::Get()->Get("cabin")->buildRules = {KQ::StandardRuleType, KQ::ConnectorRuleType};
    KQ::ShipPartTypeManager::Get()->Get("engine")->buildRules = {KQ::StandardRuleType, KQ::ConnectorRuleType,
                                                                 KQ::EngineRuleType};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Nothing else within reach takes the tile.
        for (int cell : c.filled)
            me->ship->GetSlot(cell)->PutPart(new ShipPart(KQ::ShipPartTypeManager::Get()->Get("cabin"), 3, 3, 3, 3));
        Ptr<ShipPart> tile = new ShipPart(KQ::ShipPartTypeManager::Get()->Get(c.type), 3, 3, 3, 3);
        tile->SetSize(100, 100);
        tile->SetPosition(500, 200);
        scene->heap->Add(Ptr<TEV::Component>(tile.Get()));
        session->SetUI(true);
        wait(20);
        if (scene->refusalPanel)
            scene->refusalPanel->SetVisible(false);
        drag(centre(*tile), centre(*me->ship->GetSlot(c.cell)));
        bool const said = scene->refusalPanel && scene->refusalPanel->IsVisible();
        EXPECT_EQ(said, c.said != nullptr);
        if (c.said && said) {
            EXPECT_STREQ(scene->refusalText->GetText(), c.said);
            EXPECT_LT(scene->refusalPanel->GetY(), me->ship->GetY()) << "above the ship";
        }
        for (int i = 0; i < 5; ++i) {
            session->ProcessEvents(16);
            session->update(16);
        }
        EXPECT_EQ(tile->state == ShipPart::OnHeap, c.said != nullptr) << "a refused tile goes back to the pile";
        wait(int(KQ::ShipPartEventsHandlerReal::DROP_PENDING_TIMEOUT_MS));
    }
}

}  // namespace
