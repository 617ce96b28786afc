// Turn-based building: the tile belts' layout and order, the turn order drawn from the
// game's generator, the turn clock as the rules count the rounds, the ship miniatures that
// follow their ships, the time-left notices, the turn-based scene's turn keeping, the end of a
// turn (button, event, belts, growth) and the tile gestures of the player on turn.
#include "KQAISettings.h"
#include "KQAdventureCardPile.h"
#include "KQAsideSlots.h"
#include "KQBuildPoint.h"
#include "KQBuildEvents.h"
#include "KQBuildPointsBelt.h"
#include "KQBuildPointsRules.h"
#include "KQCountdown.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQHeap.h"
#include "KQMissionHandler.h"
#include "KQNextPlayerScene.h"
#include "KQOnlineMultiplayerHelp.h"
#include "KQOrdinalToken.h"
#include "KQOrdinalTokenSlot.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipBuildSceneTurn.h"
#include "KQShipMiniature.h"
#include "KQShipPart.h"
#include "KQShipPartEventsHandler.h"
#include "KQShipPartType.h"
#include "KQShipPartsBelt.h"
#include "KQTimeLeftNotification.h"
#include "KQTurnBasedClock.h"

#include "TEV/TEVStringManager.h"
#include "TEV/TEVAchievement.h"
#include "TEV/TEVAchievements.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVEventSaver.h"
#include "TEV/TEVProfile.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnBaseEventManager.h"
#include "Kiln/KilnRandom.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "PlatformFixture.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using Manager = KQ::ShipPartTypeManager;
using KQ::ShipPart;
using KQ::ShipPartsBelt;

// Shared fixture of the turn-based tests: one game, one session and the seated players. Several
// tests run a table of cases and call TearDown() and SetUp() themselves between cases, so the pair
// must be repeatable within one test, and a test has to seat its players again after each such
// reset.
class TurnBuildingTest : public PlatformFixture {
protected:
    // The type manager comes first because tiles and ships look their types up in it. The
    // mission's version and game type are set before the session is attached, so that whatever
    // reads them from then on sees a turn-based game of version 350.
    void SetUp() override
    {
        // The platform must be up before any game object is made; the matching
        // PlatformFixture::TearDown() runs last.
        bringUp(Options{false, true});
        Manager::CreateInstance();
        Manager::Get()->SetConstants();
        game = new KQ::Game;
        game->missionHandler = new KQ::MissionHandler;
        game->missionHandler->description.version = 350;
        game->missionHandler->description.gameType = KQ::MissionDescriptionTypes::TurnBased;
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        // Without an event manager there would be nothing to deliver events. With this one, a test
        // calls session->ProcessEvents(16) to have the events sent so far applied and logged, and
        // reads them back from the session's event saver.
        session->SetEventManager(new Kiln::SinglePlayerEventManager);
    }
    // Takes things down in the reverse of their building: players, scene, session, game, then the
    // tile types and the platform. It also leaves the members empty, so a following SetUp() and
    // Seat() start from nothing.
    void TearDown() override
    {
        // Seat() appends to this vector and then takes players[0] as this device's player. Left
        // uncleared, a reset in mid-test would keep the old session's players in front of the new
        // ones.
        players.clear();
        // The scene is detached before the session, while the game that holds both still exists.
        if (game) {
            game->SetMainScene(nullptr);
            game->changeGameSession(nullptr, true);
        }
        session = nullptr;
        game = nullptr;
        // The tile types go after the game and its session have been let go, since tiles are built
        // from types that the manager hands out.
        Manager::DestroyInstance();
        PlatformFixture::TearDown();
    }
    // Seats with the ids 0 to count - 1, the first on this device, each with a ship of a
    // width x height plan of every cell.
    void Seat(int count, uint32_t width = 3, uint32_t height = 3)
    {
        // The seat's number serves as its player id as well, so players[i] and PlayerID(i) name
        // the same player throughout. Only seat 0 is local, which is what makes the others
        // "another device's player" in the tests below.
        for (int i = 0; i < count; ++i) {
            Ptr<KQ::Player> p = new KQ::Player;
            p->SetID(Kiln::PlayerID(i));
            p->local = i == 0;
            session->AddPlayer(p.Get());
            Ptr<KQ::ShipPlan> plan = new KQ::ShipPlan;
            plan->width = width;
            plan->height = height;
            plan->type = KQ::ShipPlan::TypeII;
            // The plan takes the indices 0 to width * height - 1. For the usual 3 x 3 ship these
            // are 0 to 8, and cell 4, used often below, is the middle one with a neighbour on each
            // side.
            for (uint32_t c = 0; c < width * height; ++c)
                plan->indices.insert(c);
            p->CreateShip(plan, 0, 0, 600, 600, false);
            players.push_back(p);
        }
        // Needs at least one seat. Pass-and-play tests move this role to another seat afterwards.
        session->SetThisPlayer(players[0].Get());
    }
    // A face-up tile with the same connector value on its four sides, so any two of them can stand
    // side by side whatever their rotation. Tests that need a tile from the pile turn it face down
    // first.
    Ptr<ShipPart> Tile(const char* type)
    {
        Ptr<ShipPart> t = new ShipPart(Manager::Get()->Get(type), 3, 3, 3, 3);
        // A belt 200 high shows its tiles 150 large, so a tile of 200 ends up at scale 0.75 there.
        t->SetSize(200, 200);
        t->faceUp = true;
        return t;
    }

    // Owning pointers: a test may create scenes and belts that refer to the game, the session or
    // the players, and these stay alive until TearDown() clears them.
    Ptr<KQ::Game> game;
    Ptr<KQ::GameSession> session;
    std::vector<Ptr<KQ::Player>> players;
};

// ---- Belts ----------------------------------------------------------------------------------

// A belt 1000 long: tiles 150 (0.75 of the 200 height), pitch 160, start margin 110, end 890;
// the row starts at 160 from the start, or at the middle (500) when centred.
Ptr<ShipPartsBelt> MakeBelt(ShipPartsBelt::EAlign align, std::unique_ptr<KQ::BeltPartComparator> order = nullptr)
{
    // The belt's name is what its drop event carries. Without a comparator the belt is a manual
    // one, where the drop point decides the place; with one, the tiles sort themselves. The lay
    // direction and the belt height are set before any tile joins, as the tile size and the pitch
    // follow from them.
    Ptr<ShipPartsBelt> belt = new ShipPartsBelt(Kiln::String("new"), std::move(order), nullptr, align);
    belt->SetSize(1000.0f, 100.0f);
    belt->ChangeBeltHeight(200.0f);
    belt->SetVerticalLayout(false);
    return belt;
}

// Where the tiles stand along the belt, from its start.
std::vector<float> Row(const ShipPartsBelt& belt)
{
    // The belt's list begins with the tile at the far end and ends with the tile at the start, so
    // it is walked backwards to give positions that rise along the belt.
    std::vector<float> out;
    for (auto it = belt.GetList().rbegin(); it != belt.GetList().rend(); ++it)
        out.push_back((*it)->GetX());
    return out;
}

// Each row of the table gets a belt of its own. The free place of tile i is 160 + 160 * i less the
// scroll offset, or 500 + 160 * i less the offset for a centred row; tiles that would pass an end
// are piled there 4 apart.
TEST_F(TurnBuildingTest, BeltLayoutForShortAndLongRowsGapsAndScrollingToEitherEnd)
{
    struct Case {
        const char* what;
        ShipPartsBelt::EAlign align;
        int tiles;
        // Index of the slot that stays open, counted from the belt's start; -1 for none. With gap
        // 0 the three tiles shift one pitch, from 160, 320, 480 to 320, 480, 640, while gap 3 lies
        // behind the last tile and moves nothing.
        int gap;
        // The offset asked for, which may lie far out of range; the layout brings it back within
        // the row's bounds.
        float scroll;
        // Expected centres from the belt's start. For the far pile, the sixth of ten tiles would
        // stand at 960, beyond the end at 890, so the last five are set back from 890 in steps of
        // 4: 874, 878, 882, 886, 890.
        std::vector<float> row;
        // The offset that must remain after the layout. Three centred tiles give 165: 500 - 165 =
        // 335 for the first. Ten tiles scrolled to the end give 785: the last stands at 160 + 1440
        // - 785 = 815, half a tile before 890, and the fifth, which would stand at 15, joins the
        // start pile at 126.
        float offset;
    };
    Case const cases[] = {
        {"a short row does not scroll", ShipPartsBelt::AlignStart, 3, -1, 500.0f, {160, 320, 480}, 0.0f},
        {"a short centred row is centred", ShipPartsBelt::AlignCentre, 3, -1, -300.0f, {335, 495, 655}, 165.0f},
        {"a gap at the start", ShipPartsBelt::AlignStart, 3, 0, 0.0f, {320, 480, 640}, 0.0f},
        {"a gap at the far end", ShipPartsBelt::AlignStart, 3, 3, 0.0f, {160, 320, 480}, 0.0f},
        {"a long row piles at the far end",
         ShipPartsBelt::AlignStart,
         10,
         -1,
         0.0f,
         {160, 320, 480, 640, 800, 874, 878, 882, 886, 890},
         0.0f},
        {"scrolled past the start, the row comes back",
         ShipPartsBelt::AlignStart,
         10,
         -1,
         -400.0f,
         {160, 320, 480, 640, 800, 874, 878, 882, 886, 890},
         0.0f},
        {"scrolled past the end, the last tile stops at the end and the first pile at the start",
         ShipPartsBelt::AlignStart,
         10,
         -1,
         10000.0f,
         {110, 114, 118, 122, 126, 175, 335, 495, 655, 815},
         785.0f},
        // 800 of content fills more than the room (780) but less than the belt less a tile
        // (850): the bounds 350 and 300 come the wrong way round and are used in order.
        {"a centred row just too long scrolls only between its bounds",
         ShipPartsBelt::AlignCentre,
         5,
         -1,
         0.0f,
         {200, 360, 520, 680, 840},
         300.0f},
        {"and stops at the other bound", ShipPartsBelt::AlignCentre, 5, -1, 5000.0f, {150, 310, 470, 630, 790}, 350.0f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<ShipPartsBelt> belt = MakeBelt(c.align);
        // Keeps the tiles at hand in the order they were added, independent of the order of the
        // belt's own list.
        std::vector<Ptr<ShipPart>> tiles;
        for (int i = 0; i < c.tiles; ++i) {
            tiles.push_back(Tile("cabin"));
            // Far beyond the end: each tile joins the far end of the row.
            belt->AddShipPart(tiles.back().Get(), 100000.0f, false, false, false);
        }
        EXPECT_EQ(tiles.front().Get(), belt->GetList().back().Get()) << "the first tile stands at the start";
        // Set after the tiles have joined, so that the layout below starts from exactly these two
        // values and not from what adding the tiles may have left.
        belt->gapIndex = c.gap;
        belt->scrollOffset = c.scroll;
        // Laid out without the slide, so GetX() gives the final places at once and no time has to
        // pass.
        belt->MoveComponentsToProperPositions(false, nullptr, false, 0.0f);
        EXPECT_EQ(Row(*belt), c.row);
        // The layout writes the bounded offset back into the belt. If it only drew with it, an
        // overshoot such as 10000 would have to be scrolled back before the row moved again.
        EXPECT_FLOAT_EQ(belt->scrollOffset, c.offset);
        for (Ptr<ShipPart> const& t : tiles)
            EXPECT_FLOAT_EQ(t->GetY(), 100.0f) << "centred across the belt";
    }
}

// The sorted belt ignores the drop point and places a tile by its type's order number. Tiles of
// equal order keep the order of their arrival in the list, which matters because each device sorts
// for itself and must reach the same row.
TEST_F(TurnBuildingTest, TheOrdinalBeltKeepsTypeOrderAndTilesOfOneTypeInTheOrderTheyCame)
{
    Ptr<ShipPartsBelt> belt = MakeBelt(ShipPartsBelt::AlignCentre, std::make_unique<KQ::BeltPartTypeComparator>());
    Ptr<ShipPart> const engine1 = Tile("engine"), cabin1 = Tile("cabin"), gun = Tile("gun"), engine2 = Tile("engine"),
                        cabin2 = Tile("cabin"), solar = Tile("solar"), artifact = Tile("artifactX");
    // The count per type is looked up by the type object, so the pointer is fetched once and used
    // before, during and after the engines' stay.
    KQ::ShipPartType* const engineType = Manager::Get()->Get("engine").Get();
    EXPECT_EQ(belt->GetTypesCnt(engineType), 0) << "a type never seen";
    // The tiles arrive mixed on purpose: an engine before a cabin, and the second engine and cabin
    // after others have come between, so neither the arrival order nor the drop point alone could
    // give the expected row.
    for (ShipPart* t :
         {engine1.Get(), cabin1.Get(), gun.Get(), solar.Get(), engine2.Get(), artifact.Get(), cabin2.Get()})
        // Wherever it is dropped, a tile takes its sorted place.
        belt->AddShipPart(t, 0.0f, false, false, false);
    // Read from the list's back, as that is the tile at the belt's start.
    std::vector<ShipPart*> fromStart;
    for (auto it = belt->GetList().rbegin(); it != belt->GetList().rend(); ++it)
        fromStart.push_back(dynamic_cast<ShipPart*>(it->Get()));
    // The list keeps tiles of one type in the order they came, so the later one stands
    // nearer the belt's start, on every device alike.
    EXPECT_EQ(fromStart, (std::vector<ShipPart*>{cabin2.Get(), cabin1.Get(), gun.Get(), engine2.Get(), engine1.Get(),
                                                 artifact.Get(), solar.Get()}));
    EXPECT_EQ(belt->GetTypesCnt(engineType), 2);
    // Removing a tile has to undo what adding it did: the count of its type drops, the list
    // shrinks and the tile becomes movable again.
    belt->RemoveChild(Ptr<TEV::Component>(engine1.Get()));
    belt->RemoveChild(Ptr<TEV::Component>(engine2.Get()));
    EXPECT_EQ(belt->GetTypesCnt(engineType), 0) << "back to none when they left";
    EXPECT_EQ(belt->GetList().size(), 5u);
    EXPECT_EQ(engine1->movable, 1) << "off the belt, the tile moves again";

    struct Order {
        const char* type;
        int order;
    };
    // Samples across the order: cabins come first with 0, a combined type has its own place (25
    // for cargoSpec1+battery2), and types without a place get 100, which puts them behind
    // artifactX at 33.
    for (Order const& o : {Order{"cabin", 0}, Order{"gun+engine", 7}, Order{"cargoSpec1+battery2", 25},
                           Order{"artifactX", 33}, Order{"solar", 100}, Order{"booze-broken", 100}}) {
        SCOPED_TRACE(o.type);
        EXPECT_EQ(KQ::BeltPartTypeComparator::GetTypeOrder(Manager::Get()->Get(o.type).Get()), o.order);
    }
    // A missing type counts as one without a place and gets 100 too, so the comparison needs no
    // special case for it.
    EXPECT_EQ(KQ::BeltPartTypeComparator::GetTypeOrder(nullptr), 100);
}

// Here the drop point picks the slot. The index counts from the belt's start, and a point before
// the first or beyond the last tile is brought to the nearest valid slot.
TEST_F(TurnBuildingTest, AManualBeltInsertsADroppedTileAtTheSlotUnderTheDropPoint)
{
    Ptr<ShipPartsBelt> belt = MakeBelt(ShipPartsBelt::AlignStart);
    Ptr<ShipPart> const a = Tile("cabin"), b = Tile("gun"), c = Tile("engine");
    belt->AddShipPart(a.Get(), 100000.0f, false, false, false);
    belt->AddShipPart(b.Get(), 100000.0f, false, false, false);
    // Slot 1 reaches from 245 to 405 along the belt.
    EXPECT_EQ(belt->GetPartIndex(c.Get(), 300.0f), 1);
    // A point before the belt's start gives slot 0 and not a negative index.
    EXPECT_EQ(belt->GetPartIndex(c.Get(), -50.0f), 0);
    // With two tiles the highest slot is 2, which means behind both; 5000 is held to it.
    EXPECT_EQ(belt->GetPartIndex(c.Get(), 5000.0f), 2);
    belt->AddShipPart(c.Get(), 300.0f, false, false, false);
    // The row closes up evenly again after the insertion: a at 160, the new tile at 320, and b
    // moved on to 480.
    EXPECT_EQ(Row(*belt), (std::vector<float>{160, 320, 480}));
    EXPECT_EQ(c->GetX(), 320.0f);
    // A tile on a belt is moved by the belt's layout, so its own dragging is switched off as long
    // as it lies there.
    EXPECT_EQ(c->movable, 0);
    EXPECT_FLOAT_EQ(c->GetScaleX(), 0.75f) << "scaled to the belt's tile size";
    // The drawing order runs from both ends inwards: the tile nearest the middle is on top.
    EXPECT_EQ(belt->GetChildren().back().Get(), b.Get());
    EXPECT_EQ(belt->GetChildren().front().Get(), a.Get());
    // From one belt to another: it leaves the first and lies on the second.
    Ptr<ShipPartsBelt> other = MakeBelt(ShipPartsBelt::AlignStart);
    // The tile is handed over without being taken off the first belt by the caller. Leaving a belt
    // makes a tile movable again, so the second belt has to switch that off after the tile has
    // left the first; the check below would catch the wrong order.
    other->AddShipPart(a.Get(), 0.0f, false, false, false);
    EXPECT_EQ(a->movable, 0);
    EXPECT_EQ(belt->GetList().size(), 2u);
    other->RemoveChild(Ptr<TEV::Component>(a.Get()));
}

// A finger on a belt can mean two things, and the belt tells them apart by the distance moved
// along and across it since the drag began. The three outcomes are checked on a fresh belt each,
// because the scrolling and picking flags stay set within one drag.
TEST_F(TurnBuildingTest, AFingerOnABeltTileScrollsPullsOrDoesNeitherAndALockedBeltKeepsItsTiles)
{
    struct Case {
        const char* what;
        // Movement from the drag's start, in the belt's direction and at right angles to it. The
        // belt lies horizontally here, so these are x and y.
        float along, across;
        // Locked belts are those of a player who is not on turn: he may still scroll through them.
        bool locked;
        // The state expected after the single move; both stay false while the finger has not gone
        // far enough to decide.
        bool scrolling, picking;
    };
    Case const cases[] = {
        {"a small move does neither", 7.0f, 7.0f, false, false, false},
        {"along the belt it scrolls", 9.0f, 0.0f, false, true, false},
        {"across it pulls the tile", 0.0f, 9.0f, false, false, true},
        {"and the other way from 10 on", 0.0f, -11.0f, false, false, true},
        {"a locked belt scrolls", 9.0f, 0.0f, true, true, false},
        {"but gives up no tile", 0.0f, 9.0f, true, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<ShipPartsBelt> belt = MakeBelt(ShipPartsBelt::AlignStart);
        belt->locked = c.locked;
        Ptr<ShipPart> const tile = Tile("cabin");
        belt->AddShipPart(tile.Get(), 0.0f, false, false, false);
        // The belt has already placed the tile, so the finger starts exactly on it.
        float const x = tile->GetX(), y = tile->GetY();
        // A precondition: a finger that does not start over the belt would not test the choice
        // between scrolling and pulling.
        ASSERT_TRUE(belt->IsComponentAboveBelt(tile.Get()));
        belt->onDragStart(x, y);
        // onDrag takes the finger's position now and the step since the last call. With one move
        // from the start the two say the same; the later calls in this test differ.
        bool const kept = belt->onDrag(x + c.along, y + c.across, c.along, c.across, tile.Get());
        EXPECT_EQ(belt->scrolling, c.scrolling);
        EXPECT_EQ(belt->picking, c.picking);
        // A pulled tile goes on to the tile handler; everything else stays with the belt.
        EXPECT_EQ(kept, !c.picking);
    }
    // Once scrolling, a pull of more than 100 across still takes the tile.
    Ptr<ShipPartsBelt> belt = MakeBelt(ShipPartsBelt::AlignStart);
    Ptr<ShipPart> const tile = Tile("cabin");
    belt->AddShipPart(tile.Get(), 0.0f, false, false, false);
    float const x = tile->GetX(), y = tile->GetY();
    belt->onDragStart(x, y);
    // 20 along the belt decides for scrolling, and the belt keeps to that while the finger stays
    // within 100 across.
    belt->onDrag(x + 20.0f, y, 20.0f, 0.0f, tile.Get());
    ASSERT_TRUE(belt->scrolling);
    // The step and the position grow together: 60 across in total so far, too little to take the
    // tile out of a scroll.
    belt->onDrag(x + 20.0f, y + 60.0f, 0.0f, 60.0f, tile.Get());
    EXPECT_TRUE(belt->scrolling) << "within 100";
    // The tile goes back to its first place, so that the next position, 101 across, is that far
    // from the tile and from the drag's start alike.
    tile->SetPosition(x, y);
    // 60 + 41 = 101, just over the limit of 100. The belt then switches from scrolling to picking,
    // and the two flags must not both be set.
    belt->onDrag(x + 20.0f, y + 101.0f, 0.0f, 41.0f, tile.Get());
    EXPECT_TRUE(belt->picking);
    EXPECT_FALSE(belt->scrolling);
}

// A tile that hovers over a manual belt opens a slot after a short wait, and a drop there puts it
// into that slot and sends one event. The belt used is one of the test's own and not the scene's,
// but the drag itself is kept by the main scene, which is why a scene must be in place.
TEST_F(TurnBuildingTest, ATileHeldOverAManualBeltOpensAGapAndDroppedThereJoinsItWithItsEvent)
{
    Seat(2);
    Ptr<KQ::ShipBuildSceneTurn> scene = new KQ::ShipBuildSceneTurn;
    game->SetMainScene(scene.Get());
    // The scene needs a root to put a dragged tile on.
    scene->SetRoot(new TEV::Area);
    Ptr<ShipPartsBelt> belt = MakeBelt(ShipPartsBelt::AlignStart);
    // Three tiles stand at 160, 320 and 480 before the gap opens.
    for (int i = 0; i < 3; ++i)
        belt->AddShipPart(Tile("gun").Get(), 100000.0f, false, false, false);
    // A tile taken from the ship, held over the second slot.
    Ptr<ShipPart> const held = Tile("cabin");
    held->SetPosition(400.0f, 100.0f);
    scene->StartDrag(held.Get(), 300.0f, 100.0f);
    ASSERT_TRUE(scene->IsDragging());
    // The first call starts the wait. False means the belt does not take the finger over: the tile
    // goes on following it.
    EXPECT_FALSE(belt->onDrag(300.0f, 100.0f, 0.0f, 0.0f, held.Get()));
    // The wait is counted in Update(), not in onDrag(): after 200 ms the gap is still closed,
    // after 200 + 150 = 350 ms the next onDrag() opens it.
    belt->Update(200.0f);
    EXPECT_FALSE(belt->onDrag(300.0f, 100.0f, 0.0f, 0.0f, held.Get()));
    EXPECT_EQ(belt->gapIndex, -1) << "not before 300 ms";
    belt->Update(150.0f);
    EXPECT_FALSE(belt->onDrag(300.0f, 100.0f, 0.0f, 0.0f, held.Get()));
    // Position 300 lies in slot 1, which reaches from 245 to 405.
    EXPECT_EQ(belt->gapIndex, 1);
    // Where the tiles slide to (the slide itself is animated).
    belt->MoveComponentsToProperPositions(false, nullptr, false, 0.0f);
    // The first tile stays at 160; the other two move on one pitch, from 320 and 480 to 480 and
    // 640.
    EXPECT_EQ(Row(*belt), (std::vector<float>{160, 480, 640}));

    // Not refundable any more: the belt does not take it.
    held->refundable = false;
    EXPECT_FALSE(belt->onDragEnd(held.Get(), 300.0f, 100.0f));
    EXPECT_EQ(belt->GetList().size(), 3u);
    EXPECT_EQ(belt->gapIndex, -1);

    held->refundable = true;
    // The drag is started again, so the second drop does not depend on what the refused one left
    // of the first drag.
    scene->StartDrag(held.Get(), 300.0f, 100.0f);
    EXPECT_TRUE(belt->onDragEnd(held.Get(), 300.0f, 100.0f));
    ASSERT_EQ(belt->GetList().size(), 4u);
    // The tile belongs to the belt as soon as the drop returns, before its event has been
    // processed.
    EXPECT_EQ(held->GetParent(), belt.Get());
    EXPECT_FLOAT_EQ(held->GetX(), 320.0f) << "in the slot under the drop point";
    EXPECT_FALSE(scene->IsDragging());
    // The log is read after processing. One event in total proves at the same time that the
    // refused drop sent none.
    session->ProcessEvents(16);
    int drops = 0;
    for (Ptr<Kiln::BaseEvent> const& e : session->GetEventSaver().events)
        if (auto* drop = dynamic_cast<KQ::EventDropPartOnBelt*>(e.Get())) {
            ++drops;
            EXPECT_EQ(std::string(drop->beltName.c_str()), "new");
        }
    EXPECT_EQ(drops, 1);
}

// ---- Turn order -----------------------------------------------------------------------------

TEST_F(TurnBuildingTest, TheTurnOrderIsDrawnFromTheGamesGeneratorAndADrawOfOneStaysInRange)
{
    // 230538014 is the state before the generator's largest value: its first draw is 1.0.
    struct Case {
        // Number of seats, the seed and the order of player ids that must come out. The expected
        // orders are fixed results: a change in how many numbers are drawn, or when, alters them
        // and would put devices or replays out of step.
        int players;
        uint32_t seed;
        std::vector<int> order;
    };
    Case const cases[] = {
        {4, 1, {2, 3, 0, 1}},         {4, 42, {0, 3, 1, 2}},  {4, 2026, {3, 2, 0, 1}},
        {4, 230538014, {3, 2, 1, 0}}, {2, 230538014, {0, 1}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.players << " players, seed " << c.seed);
        // A fresh game for each seed; without it the earlier case's seats would remain in the
        // session and be drawn as well.
        TearDown();
        SetUp();
        Seat(c.players);
        Ptr<KQ::ShipBuildSceneTurn> scene = new KQ::ShipBuildSceneTurn;
        // Seeded as the last thing before the draw, so that nothing done while seating the players
        // or making the scene can use up a number.
        game->GetRandom() = Kiln::Random(c.seed);
        if (c.seed == 230538014u) {
            // A second generator with the same seed confirms the edge case without taking a number
            // from the game's own. A largest draw of exactly 1.0 is where a scaled index could
            // land one past the last seat.
            Kiln::Random probe(c.seed);
            ASSERT_EQ(probe.GetRand(), 1.0f);
        }
        scene->FillTurnOrder(true);
        std::vector<int> order;
        for (Kiln::PlayerID id : scene->turnOrder)
            order.push_back(int(id.value));
        EXPECT_EQ(order, c.order);
        // Filling the order also puts its first entry on turn.
        EXPECT_EQ(scene->GetCurrentPlayerID(), Kiln::PlayerID(c.order[0]));
        // Online, every device keeps the session's order.
        scene->FillTurnOrder(false);
        // A second fill replaces the order and does not append to it, so seat 0 is in front again.
        EXPECT_EQ(scene->turnOrder.front(), Kiln::PlayerID(0));
    }
}

// Covers the order from empty to wrapped. An empty order is a normal state between making the
// scene and filling it, so asking for the player on turn gives null and id -1.
TEST_F(TurnBuildingTest, TheNextPlayerWrapsAndAnEmptyOrderHasNobodyOnTurn)
{
    Seat(3);
    Ptr<KQ::ShipBuildSceneTurn> scene = new KQ::ShipBuildSceneTurn;
    EXPECT_EQ(scene->GetCurrentPlayer(), nullptr);
    EXPECT_EQ(scene->GetCurrentPlayerID(), Kiln::PlayerID(-1));
    // A step with no seats has nothing to wrap around, and it must be harmless: the order filled
    // next still begins with seat 0.
    scene->SetNextPlayer();
    scene->FillTurnOrder(false);
    std::vector<int> seen;
    // Four reads with a step after each: 0, 1, 2 and, wrapped, 0 again. The fourth step then
    // leaves seat 1 on turn, which the check after the loop confirms.
    for (int i = 0; i < 4; ++i) {
        seen.push_back(int(scene->GetCurrentPlayerID().value));
        scene->SetNextPlayer();
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(scene->GetCurrentPlayer(), players[1].Get());

    // The belts by name and by tile state.
    EXPECT_EQ(scene->GetPartsBelt(Kiln::String("ordinal")), scene->ordinalBelt.Get());
    EXPECT_EQ(scene->GetPartsBelt(Kiln::String("new")), scene->newBelt.Get());
    EXPECT_EQ(scene->GetPartsBelt(Kiln::String("players")), scene->playersBelt.Get());
    EXPECT_EQ(scene->GetPartsBelt(Kiln::String("spare")), nullptr);
    EXPECT_EQ(scene->GetPartsBelt(int32_t(ShipPart::OnBelt1)), scene->ordinalBelt.Get());
    EXPECT_EQ(scene->GetPartsBelt(int32_t(ShipPart::OnBelt2)), scene->newBelt.Get());
    EXPECT_EQ(scene->GetPartsBelt(int32_t(ShipPart::OnBelt3)), scene->playersBelt.Get());
    // States of tiles that are not on a belt have no belt, so callers have to expect null.
    for (int32_t state : {0, 1, 2, 6, 7})
        EXPECT_EQ(scene->GetPartsBelt(state), nullptr) << state;
}

// The timer does not end the turn by itself: it sends an event, and only on the device whose
// player is on turn. That keeps the end of a turn a single logged fact that replays can follow.
TEST_F(TurnBuildingTest, ATurnThatTimesOutEndsThroughALoggedEventAndAReplayWaitsForIt)
{
    Seat(2);
    Ptr<KQ::ShipBuildSceneTurn> scene = new KQ::ShipBuildSceneTurn;
    scene->FillTurnOrder(false);
    EXPECT_EQ(scene->GetTurnTimeLimit(), 0.0f) << "no limit offline";
    // Processes what is waiting, then counts the end-of-turn events in the whole log. The number
    // is a running total, so "still 1" later means that nothing was added.
    auto endTurns = [&] {
        session->ProcessEvents(16);
        int n = 0;
        for (Ptr<Kiln::BaseEvent> const& e : session->GetEventSaver().events)
            n += dynamic_cast<KQ::EventEndTurn*>(e.Get()) != nullptr;
        return n;
    };
    // A replay applies the logged end instead of timing the turn again.
    session->SetIsLoading(true);
    scene->StartTurnTimer(100.0f);
    scene->update(200.0f);
    EXPECT_EQ(endTurns(), 0);
    session->SetIsLoading(false);
    // 60 of 100 ms have passed, so nothing is sent; the next 60 make 120 and the turn ends.
    scene->update(60.0f);
    EXPECT_EQ(endTurns(), 0);
    scene->update(60.0f);
    ASSERT_EQ(endTurns(), 1) << "the player on turn, on his own device";
    // Held at zero although 20 ms too many have passed, so a display never has to deal with a
    // negative rest.
    EXPECT_EQ(scene->GetTurnTimeLeft(), 0.0f);
    scene->update(1000.0f);
    EXPECT_EQ(endTurns(), 1) << "once";
    // Another device's player on turn: that device ends the turn.
    scene->SetNextPlayer();
    scene->StartTurnTimer(10.0f);
    scene->update(20.0f);
    EXPECT_EQ(endTurns(), 1);
}

// ---- The clock ------------------------------------------------------------------------------

TEST_F(TurnBuildingTest, TheClockFollowsTheProtectedAndTheFinalTurns)
{
    // The number of seated players decides the starting points in the last part of this test,
    // where two players are expected.
    Seat(2);
    Ptr<KQ::BuildPointsBelt> points = new KQ::BuildPointsBelt;
    KQ::BuildPointsBelt& belt = *points;
    Ptr<KQ::TurnBasedClock> clock = new KQ::TurnBasedClock;
    // Makes the label; before this call the clock has nothing to write its number on.
    clock->InitTurnsLeftLabel(20.0f);
    ASSERT_TRUE(clock->label);
    EXPECT_STREQ(clock->label->GetText(), "5") << "before the rules are read";
    // The label's "5" is merely a placeholder: -1 says that no rules have set a number yet.
    EXPECT_EQ(clock->turnsLeft, -1);
    KQ::BuildPointsRules rules(belt, clock.Get());
    std::vector<int> started;
    // Collects the calls of the final countdown's listener, so that the test can see both the
    // number passed and how often it was called.
    struct Listener {
        std::vector<int>* out;
        void On(int turns) { out->push_back(turns); }
    } listener{&started};
    rules.finalCountdownListener = fastdelegate::MakeDelegate(&listener, &Listener::On);
    // The array is indexed by ship class, and the class passed to SetFromFile() below picks the
    // entry: 2 protected turns for class II.
    rules.protectedTurns[2] = 2;
    rules.finalTurns = 3;
    // A file that does not load keeps the values.
    rules.SetFromFile(Kiln::String("levels/no_such_rules.yaml"), 2);

    // Read takes no action and checks the state right after the rules were read.
    enum Step { Read, Round, Token };
    struct Row {
        Step step;
        const char* label;
        // Whether the label can be seen, whether the clock is in its final countdown, then the
        // message key and the number that goes into the text, with -1 where the text has none.
        bool shown;
        bool red;
        const char* key;
        int number;
    };
    // The course with 2 protected and 3 final turns: the rounds bring 2 and 1, then the protected
    // turns are used up and, because a token was taken before, the countdown begins. The clock
    // then counts the turns after the current one, so it shows 2 while the message still names 3.
    Row const rows[] = {
        {Read, "2", true, false, "tbclock_protected_turns", 2},
        {Round, "1", true, false, "tbclock_protected_turns", 1},
        // A token while turns are protected: the clock still names the protected turns.
        {Token, "1", true, false, "tbclock_protected_turns", 1},
        {Round, "2", true, true, "tbclock_final_cnt_down_started", 3},
        {Round, "1", true, true, "tbclock_nearly_done", -1},
        {Round, "0", true, true, "tbclock_last_turn", -1},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(testing::Message() << row.label << " " << row.key);
        if (row.step == Round)
            rules.NewRound();
        else if (row.step == Token)
            rules.OrdinalTokenTaken();
        EXPECT_STREQ(clock->label->GetText(), row.label);
        EXPECT_EQ(clock->label->IsVisible(), row.shown);
        EXPECT_EQ(clock->IsFinalCountdown(), row.red);
        // Preset to 0, so that an expected -1 must have been written by InfoKey().
        int number = 0;
        EXPECT_EQ(std::string(KQ::TurnBasedClock::InfoKey(rules, number).c_str()), row.key);
        EXPECT_EQ(number, row.number);
    }
    EXPECT_EQ(started, (std::vector<int>{3})) << "the countdown starts once, with its turns";
    // With 0 shown the last round is being played, and no further one follows.
    EXPECT_FALSE(rules.IsNextRoundAvailaleWithoutPoints()) << "no round after the last";

    // Without a token the clock goes blank after the protected turns; the first token then
    // starts the countdown at once.
    Ptr<KQ::TurnBasedClock> second = new KQ::TurnBasedClock;
    second->InitTurnsLeftLabel(20.0f);
    KQ::BuildPointsRules quiet(belt, second.Get());
    quiet.protectedTurns[1] = 1;
    quiet.SetFromFile(Kiln::String("levels/no_such_rules.yaml"), 1);
    // The only protected turn is used up and no finish-order token has been taken: building goes
    // on without a limit, so there is no number to show.
    quiet.NewRound();
    EXPECT_FALSE(second->label->IsVisible());
    int number = 0;
    EXPECT_EQ(std::string(KQ::TurnBasedClock::InfoKey(quiet, number).c_str()), "tbclock_final_cnt_ready");
    EXPECT_TRUE(quiet.IsNextRoundAvailaleWithoutPoints());
    // No more protected turns to wait for, so the countdown starts inside this call and not with
    // the next round. The built-in 4 final turns show as 3, one less than their number, as above.
    quiet.OrdinalTokenTaken();
    EXPECT_TRUE(second->label->IsVisible());
    EXPECT_TRUE(second->IsFinalCountdown());
    EXPECT_STREQ(second->label->GetText(), "3");

    // The bundle's rules for a game on one device, for two players of class II.
    KQ::BuildPointsRules read(belt, nullptr);
    read.SetFromFile(Kiln::String("levels/turn_build.yaml"), 2);
    EXPECT_EQ(read.protectedTurnsLeft, 7);
    EXPECT_EQ(read.finalTurns, 4);
    // The file's row for two players; the two entries go to the first two turns, in this order.
    EXPECT_EQ(read.startingPoints, (std::deque<int32_t>{7, 8}));
    EXPECT_EQ(read.GetAdvCardsRevealCost(2), 5);
}

// First the reading of whole and defective files, then what the values do to the points a player
// is given.
TEST_F(TurnBuildingTest, TheRulesFileGivesTheStartingQueueAndBadListsGiveTheBuiltInValues)
{
    // The starting points are looked up by the number of players in the session, so three seats
    // select the third row.
    Seat(3);
    Ptr<KQ::BuildPointsBelt> belt = new KQ::BuildPointsBelt;
    struct Row {
        const char* what;
        const char* yaml;
        // The values are looked up for class II, the second entry of a list of four: [1, 2, 3, 4]
        // gives 2 for both. Where the list is too short or absent, the built-in 7 protected turns
        // and a look cost of 5 hold.
        int protectedII;
        int lookCostII;
        std::deque<int32_t> starting;
        // Part of the message that must be traced, or null where neither message may appear.
        const char* trace;
    };
    // Each defect is limited to its own list. Short lists for the turns and looks do not affect
    // the starting points, and a missing row for three players leaves an empty queue while the
    // protected turns are still read.
    Row const rows[] = {
        {"a full file",
         "PROTECTED_TURNS: [1, 2, 3, 4]\nPTS_TO_STORE: 3\nPTS_PER_FINAL_TURN: 6\nPTS_PER_TURN: 7\n"
         "FINAL_TURNS: 4\nSTARTING_PTS: [[7], [7, 8], [5, 6, 7]]\nADV_CARDS_PTS: [1, 2, 3, 4]\n",
         2,
         2,
         {5, 6, 7},
         nullptr},
        {"short lists",
         "PROTECTED_TURNS: [1, 2]\nPTS_TO_STORE: 3\nPTS_PER_FINAL_TURN: 6\nPTS_PER_TURN: 7\n"
         "FINAL_TURNS: 4\nSTARTING_PTS: [[7], [7, 8], [5, 6, 7]]\nADV_CARDS_PTS: [9]\n",
         7,
         5,
         {5, 6, 7},
         "is not a list of four: the built-in values hold"},
        {"no row for three",
         "PROTECTED_TURNS: [1, 2, 3, 4]\nPTS_TO_STORE: 3\nPTS_PER_FINAL_TURN: 6\n"
         "PTS_PER_TURN: 7\nFINAL_TURNS: 4\nSTARTING_PTS: [[7], [7, 8]]\n",
         2,
         5,
         {},
         "have no starting points for 3 players"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        plant("rules.yaml", row.yaml);
        // Started before the rules are read, since the message is written during SetFromFile().
        TraceCapture trace;
        KQ::BuildPointsRules rules(*belt);
        rules.SetFromFile(Kiln::String("ram://rules.yaml"), 2);
        EXPECT_EQ(rules.protectedTurnsLeft, row.protectedII);
        EXPECT_EQ(rules.GetAdvCardsRevealCost(2), row.lookCostII);
        EXPECT_EQ(rules.startingPoints, row.starting);
        if (row.trace)
            EXPECT_TRUE(trace.contains(row.trace));
        else
            EXPECT_FALSE(trace.contains("built-in") || trace.contains("no starting points"));
    }

    // The starting queue gives the first turns whatever was saved; then the turn's points
    // and what was saved, at most the points to store.
    plant("rules.yaml",
          "PROTECTED_TURNS: [0, 0, 0, 0]\nPTS_TO_STORE: 3\nPTS_PER_FINAL_TURN: 6\nPTS_PER_TURN: 7\n"
          "FINAL_TURNS: 4\nSTARTING_PTS: [[7], [7, 8], [5, 6, 7]]\n");
    KQ::BuildPointsRules rules(*belt);
    rules.SetFromFile(Kiln::String("ram://rules.yaml"), 2);
    EXPECT_EQ(belt->GetAvailablePoints(), 0) << "nothing until the first turn starts";
    // The belt is made wide enough for the most a turn can bring: 7 points of the turn and 3
    // stored ones.
    EXPECT_EQ(belt->GetTotalPoints(), 10);
    std::vector<int> granted;
    // The 3 saved points are offered before each turn, yet the turns bring 5, 6 and 7: the queue's
    // entry is neither raised by them nor replaced by the usual 7.
    for (int turn = 0; turn < 3; ++turn) {
        rules.SavePoints(players[size_t(turn)].Get(), 3);
        rules.SetNewRoundPoints(players[size_t(turn)].Get());
        granted.push_back(belt->GetAvailablePoints());
    }
    EXPECT_EQ(granted, (std::vector<int>{5, 6, 7}));
    // 5 points are left over but just 3 may be stored, so 3 are saved; the second player's 2 are
    // below the limit and saved whole.
    belt->SetPointsCount(5, 7, 3, 10, true);
    rules.SavePoints(players[0].Get());
    belt->SetPointsCount(2, 7, 3, 10, true);
    rules.SavePoints(players[1].Get());
    // Saved points belong to the seat, not to the object that stood for it.
    Ptr<KQ::Player> sameSeat = new KQ::Player;
    sameSeat->SetID(Kiln::PlayerID(0));
    EXPECT_EQ(rules.GetSavedPoints(sameSeat.Get()), 3);
    rules.SetNewRoundPoints(sameSeat.Get());
    // The queue is empty by now, so the turn's 7 and the saved 3 make 10; the second player gets 7
    // + 2 = 9.
    EXPECT_EQ(belt->GetAvailablePoints(), 10);
    rules.SetNewRoundPoints(players[1].Get());
    EXPECT_EQ(belt->GetAvailablePoints(), 9);
}

// On a shared device this screen hides the board between two people's turns. A computer player
// needs no such pause, so there the call has to do the opposite and let the board run.
TEST_F(TurnBuildingTest, TheNextPlayerScreenShowsForAPersonOnlyAndItsTapConfirmsOnce)
{
    Seat(2);
    Ptr<KQ::ShipBuildSceneTurn> scene = new KQ::ShipBuildSceneTurn;
    // The screen resumes the main scene, so the scene must be set before the screen is used.
    game->SetMainScene(scene.Get());
    Ptr<KQ::NextPlayerScene> screen = new KQ::NextPlayerScene;
    players[0]->name = "Ada";
    // Without the game's string table the text is put together here.
    EXPECT_EQ(std::string(KQ::NextPlayerScene::GetText(players[0].Get()).c_str()),
              "It's " + std::string(players[0]->GetMsgName().c_str()) + "'s turn");
    // A computer player's turn: nothing shows and the board runs on.
    players[1]->SetAI("aiConfigs/default/easyPaPBasic.ai");
    // Paused first, so that the unpaused board afterwards must be the doing of
    // ShowNextPlayerScene().
    scene->Pause();
    screen->ShowNextPlayerScene(players[1].Get());
    EXPECT_FALSE(screen->IsShown());
    EXPECT_FALSE(scene->IsUpdatePaused());
    // A person's: it covers the board until tapped; the tap confirms for the person on turn.
    scene->Pause();
    screen->ShowNextPlayerScene(players[0].Get());
    ASSERT_TRUE(screen->IsShown());
    EXPECT_TRUE(screen->window->IsVisible());
    // Counts the confirmations in the whole log after processing; it is a running total.
    auto confirmations = [&] {
        session->ProcessEvents(16);
        int n = 0;
        for (Ptr<Kiln::BaseEvent> const& e : session->GetEventSaver().events)
            n += dynamic_cast<KQ::EventPaPConfirmMyTurn*>(e.Get()) != nullptr;
        return n;
    };
    Kiln::TapGestureEvent tap;
    // The tap does three things together: it hides the screen, lets the board run and sends the
    // confirmation.
    EXPECT_TRUE(screen->ProcessGesture(screen->window.Get(), &tap));
    EXPECT_FALSE(screen->IsShown());
    EXPECT_FALSE(scene->IsUpdatePaused());
    EXPECT_EQ(confirmations(), 1);
    // A late second tap finds the screen hidden and must not send again, or one turn would be
    // confirmed twice.
    screen->OnTapped();
    EXPECT_EQ(confirmations(), 1) << "a hidden screen confirms nothing";
    game->SetMainScene(nullptr);
}

// The belt's number of markers changes with the points, and just some devices show them. If the
// markers took ids, components made later would get different ids on different devices and events
// would reach the wrong ones.
TEST_F(TurnBuildingTest, TheBeltsMarkersTakeNoComponentIds)
{
    // Only the device whose player is on turn lays the belt out; ids that events carry
    // must stay the same on every device.
    session->SetRegisteringComponents(true);
    size_t const before = session->GetComponentManager().GetCount();
    Ptr<KQ::BuildPointsBelt> belt = new KQ::BuildPointsBelt;
    size_t const withBelt = session->GetComponentManager().GetCount();
    // The belt itself may take one id; its markers may not add to that.
    EXPECT_LE(withBelt, before + 1);
    belt->SetPointsCount(7, 7, 3, 10, true);
    // Raising the total from 10 to 15 makes the belt lay out more markers, so the check covers
    // markers made later as well as the first ones.
    belt->SetPointsCount(9, 12, 3, 15, true);
    EXPECT_EQ(session->GetComponentManager().GetCount(), withBelt);
    // Registration must be on again after the markers are made, or components that need an id
    // would come out without one.
    EXPECT_TRUE(session->IsRegisteringComponents());
}

// Looking at a card pile costs points once per player and pile. Whether a look is possible and
// paying for it are separate calls, and the check must come first because the second one takes the
// points.
TEST_F(TurnBuildingTest, ALookAtAPileIsChargedOnceAndAFinishedPlayerMayNotLookAtANewOne)
{
    Seat(2);
    Ptr<KQ::BuildPointsBelt> belt = new KQ::BuildPointsBelt;
    KQ::BuildPointsRules rules(*belt);
    Ptr<KQ::AdventureCardPile> first = new KQ::AdventureCardPile(0), second = new KQ::AdventureCardPile(1);
    KQ::Player* me = players[0].Get();
    KQ::Player* other = players[1].Get();
    // 7 points available, enough for one look at 5 but not for two.
    belt->SetPointsCount(7, 7, 3, 10, true);
    ASSERT_TRUE(rules.IsPossibleToTakeAdventurePile(me, first.Get(), true));
    // 7 - 5 = 2 remain, and the pile now counts as seen by this player, which makes the second
    // look free.
    rules.TakeAdventurePile(me, first.Get());
    EXPECT_EQ(belt->GetAvailablePoints(), 2) << "class II: a look costs 5";
    rules.TakeAdventurePile(me, first.Get());
    EXPECT_EQ(belt->GetAvailablePoints(), 2) << "looking again is free";
    EXPECT_TRUE(rules.IsPossibleToTakeAdventurePile(me, first.Get(), true));
    EXPECT_FALSE(rules.IsPossibleToTakeAdventurePile(me, second.Get(), true)) << "2 points do not cover a look";
    // The refusal for lack of points alerts the player once; the successful checks before it did
    // not.
    EXPECT_EQ(belt->GetAlertCount(), 1);
    // Another player's look is remembered for him and charged to nobody here.
    rules.TakeAdventurePile(other, second.Get());
    EXPECT_FALSE(rules.IsAdventurePileSeenAlready(other, second.Get()));
    rules.SetAdventurePileTaken(other, second.Get());
    EXPECT_TRUE(rules.IsAdventurePileSeenAlready(other, second.Get()));
    EXPECT_EQ(belt->GetAvailablePoints(), 2);
    EXPECT_TRUE(rules.IsPossibleToTakeAdventurePile(other, first.Get(), true))
        << "only this device's player is checked";
    // A finished player keeps the piles he saw but gets no new one, and no flash.
    belt->SetPointsCount(9, 7, 3, 10, true);
    me->SetState(KQ::Player::FinishedBuilding);
    EXPECT_FALSE(rules.IsPossibleToTakeAdventurePile(me, second.Get(), true));
    EXPECT_TRUE(rules.IsPossibleToTakeAdventurePile(me, first.Get(), true));
    EXPECT_EQ(belt->GetAlertCount(), 1);
}

// Plays whole games of three seats turn by turn and records what the clock shows. Two things must
// agree: the numbers shown and the number of turns the others still get after the first finisher's
// token.
TEST_F(TurnBuildingTest, TheFinalCountdownGivesTheOthersTheRestOfTheRoundThenTheFinalRounds)
{
    Seat(3);
    Ptr<KQ::BuildPointsBelt> belt = new KQ::BuildPointsBelt;
    Ptr<KQ::TurnBasedClock> clock = new KQ::TurnBasedClock;
    clock->InitTurnsLeftLabel(20.0f);
    struct Row {
        int protectedTurns;
        int tokenInRound;  // the first seat finishes in its turn of this round, from 1
        std::vector<int> clock;
        // Turns with points that the two others play after the token. With no protected turns: 2
        // to finish the round and 3 rounds of 2, so 8. With seven and a token in round 3: 2, then
        // rounds 4 to 7 with 8 turns, then four final rounds with 8, so 18.
        int turnsAfterToken;
    };
    Row const rows[] = {
        // No protected rounds: the two others finish the round, then three more rounds.
        {0, 1, {3, 2, 1, 0, -1}, 2 + 3 * 2},
        // Class II: seven protected rounds; a token in round 3 arms the countdown, which
        // starts with the round in which the protected turns reach 0 (round 8).
        {7, 3, {7, 6, 5, 4, 3, 2, 1, 3, 2, 1, 0, -1}, 2 + 4 * 2 + 4 * 2},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.protectedTurns);
        // The players are shared by the rows and seat 0 ended the first one finished, so everyone
        // starts building again.
        for (Ptr<KQ::Player> const& p : players)
            p->SetState(KQ::Player::Building);
        // The belt is shared too, and the first row ends with it hidden; the second row relies on
        // it being shown again.
        KQ::BuildPointsRules rules(*belt, clock.Get());
        std::vector<int> heard;
        struct Listener {
            std::vector<int>* out;
            void On(int turns) { out->push_back(turns); }
        } listener{&heard};
        rules.finalCountdownListener = fastdelegate::MakeDelegate(&listener, &Listener::On);
        // Written over the built-in value before SetFromFile() takes it, since the file named
        // there does not exist.
        rules.protectedTurns[2] = row.protectedTurns;
        rules.SetFromFile(Kiln::String("levels/no_such_rules.yaml"), 2);
        std::vector<int> shown;
        // Notes the clock's number when it differs from the last one noted, so that a number shown
        // for a whole round appears once.
        auto note = [&] {
            if (shown.empty() || shown.back() != clock->turnsLeft)
                shown.push_back(clock->turnsLeft);
        };
        // With protected turns the clock has a number from the beginning; without them there is
        // nothing to note until the token.
        if (row.protectedTurns > 0)
            note();
        int turnsAfterToken = -1;
        // The bound of 100 ends the loop if the belt should stay visible for ever; the longest
        // game expected here stays well below it.
        for (int turn = 0; turn < 100; ++turn) {
            // Seats take turns by the remainder of 3. A finished seat still uses up its number but
            // gets no points and no count.
            KQ::Player* p = players[size_t(turn % 3)].Get();
            if (p->state == KQ::Player::FinishedBuilding)
                continue;
            rules.SetNewRoundPoints(p);
            if (turnsAfterToken >= 0 || row.protectedTurns > 0)
                note();
            // The belt disappears when there are no more turns. Leaving before the count goes up
            // keeps this turn without points out of the total.
            if (!belt->IsVisible())
                break;
            if (turnsAfterToken >= 0)
                ++turnsAfterToken;
            // The first seat's turn in the chosen round: round 1 is turn 0, round 3 is turn (3 -
            // 1) * 3 = 6, both seat 0.
            if (turn == (row.tokenInRound - 1) * 3) {
                // The token is reported while the player still counts as building, and his state
                // changes afterwards.
                rules.OrdinalTokenTaken();
                p->SetState(KQ::Player::FinishedBuilding);
                turnsAfterToken = 0;
                note();
            }
        }
        EXPECT_EQ(heard, (std::vector<int>{4})) << "the countdown starts once, with its four rounds";
        EXPECT_EQ(shown, row.clock);
        EXPECT_EQ(turnsAfterToken, row.turnsAfterToken) << "turns with points after the token";
    }
}

// After the protected rounds the first finish-order token restarts the round for those still
// building; a game made before version 149 restarts it at every token. The saved game's
// version decides, not the program's, so an old game replays as it was played.
TEST_F(TurnBuildingTest, AGameBeforeVersion149RestartsTheRoundAtEveryToken)
{
    // Four seats, so that two finishers still leave others and the two behaviours give different
    // numbers.
    Seat(4);
    struct Row {
        int version;
        // Players still to have their turn in the round after the second token: a restart gives 4
        // - 2 = 2, otherwise it remains 0.
        int leftAfterSecondToken;
    };
    // The versions on both sides of the change, and the one the other tests use.
    Row const rows[] = {{148, 2}, {149, 0}, {350, 0}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.version);
        // Set before the rules are made, so it does not matter whether they read the version once
        // or each time.
        game->missionHandler->description.version = row.version;
        Ptr<KQ::BuildPointsBelt> belt = new KQ::BuildPointsBelt;
        KQ::BuildPointsRules rules(*belt);
        // No protected turns, so the first token starts the countdown at once.
        rules.protectedTurns[2] = 0;
        rules.SetFromFile(Kiln::String("levels/no_such_rules.yaml"), 2);
        rules.SetNewRoundPoints(players[0].Get());
        rules.OrdinalTokenTaken();
        EXPECT_EQ(rules.playersLeftInRound, 3) << "the first token: the three still building";
        // The rest of that round is played.
        for (int seat = 1; seat < 4; ++seat)
            rules.SetNewRoundPoints(players[size_t(seat)].Get());
        ASSERT_EQ(rules.playersLeftInRound, 0);
        // No player's state is changed in this test; the rules count the finishers by the tokens,
        // which is why finishedPlayers is 2 whatever the version.
        rules.OrdinalTokenTaken();
        EXPECT_EQ(rules.playersLeftInRound, row.leftAfterSecondToken);
        EXPECT_EQ(rules.finishedPlayers, 2);
    }
}

// ---- Miniatures -----------------------------------------------------------------------------

TEST_F(TurnBuildingTest, AMiniatureCentresItsGridInItsFrame)
{
    // The longer side of the plan fills the frame but for a margin of 8: (128 - 16) / 5 = 22.4 per
    // cell. A side of three cells takes 67.2 and is centred, with (128 - 67.2) / 2 = 30.4 before
    // it.
    struct Case {
        uint32_t width, height;
        float cell, x, y;
    };
    for (Case const& c :
         {Case{5, 5, 22.4f, 8.0f, 8.0f}, Case{5, 3, 22.4f, 8.0f, 30.4f}, Case{3, 5, 22.4f, 30.4f, 8.0f}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        TearDown();
        SetUp();
        Seat(2, c.width, c.height);
        // A frame of 128 x 128 at the origin, so the offsets are those within the frame.
        players[1]->CreateShipMiniature(0, 0, 128, 128, true);
        KQ::ShipMiniature& m = *players[1]->shipMiniature;
        EXPECT_FLOAT_EQ(m.GetCellSize(), c.cell);
        EXPECT_FLOAT_EQ(m.GetOffsetX(), c.x);
        EXPECT_FLOAT_EQ(m.GetOffsetY(), c.y);
        ASSERT_EQ(m.GetCells().size(), size_t(c.width * c.height));
        // The last cell's near edge, which also checks the order of the cells: for 5 x 3 it is 4 *
        // 22.4 + 8 = 97.6 across and 2 * 22.4 + 30.4 = 75.2 down.
        EXPECT_FLOAT_EQ(m.GetCells().back()->GetX(), float(c.width - 1) * c.cell + c.x);
        EXPECT_FLOAT_EQ(m.GetCells().back()->GetY(), float(c.height - 1) * c.cell + c.y);
    }
}

// The miniature is not told about changes: it compares itself with its ship in Update(). Each step
// therefore changes the ship, calls Update() once and looks at the cells.
TEST_F(TurnBuildingTest, AMiniatureFollowsADropARemovalAPlansGrowthAndShowsTheTokenOnce)
{
    Seat(2);
    KQ::Ship& ship = *players[1]->ship;
    players[1]->CreateShipMiniature(0, 0, 128, 128, true);
    KQ::ShipMiniature& m = *players[1]->shipMiniature;
    ASSERT_TRUE(m.GetGlow());
    EXPECT_EQ(m.GetGlow()->modelValues.colour.a, 0) << "the glow waits unseen";
    // Fetches the cell anew at each call, as the cells may have been made again since the last
    // one.
    auto colour = [&](int cell) {
        CIwColour const c = m.GetCells()[size_t(cell)]->modelValues.colour;
        return std::vector<int>{c.r, c.g, c.b, c.a};
    };
    std::vector<int> const grey{64, 64, 64, 160};
    EXPECT_EQ(colour(4), grey) << "an empty cell";

    Ptr<ShipPart> tile = Tile("gun");
    // The colour is set on the tile's type, because that is where the miniature takes it from. A
    // striking value makes sure it cannot be mistaken for the grey of an empty cell.
    tile->getType(true)->color = CIwColour{200, 40, 40, 255};
    ship.GetSlot(4)->PutPart(tile);
    m.Update(16.0f);
    EXPECT_EQ(colour(4), (std::vector<int>{200, 40, 40, 255})) << "the tile's type colour";
    // Emptying the cell must bring the grey back and not leave the last tile's colour.
    ship.GetSlot(4)->RemoveCard();
    m.Update(16.0f);
    EXPECT_EQ(colour(4), grey) << "the tile is gone again";

    // A growing plan's cell that is not there yet is clear; when it comes it turns grey and
    // no other cell is made again.
    ship.GetSlot(2)->SetState(KQ::ShipSlot::Hidden);
    m.Update(16.0f);
    EXPECT_EQ(colour(2), (std::vector<int>{0, 0, 0, 0}));
    // The address of another cell serves as a mark: if it is the same afterwards, the cells were
    // recoloured and not rebuilt.
    KQ::ShipMiniatureSlot const* other = m.GetCells()[0].Get();
    ship.GetSlot(2)->SetState(KQ::ShipSlot::Normal);
    m.Update(16.0f);
    EXPECT_EQ(colour(2), grey);
    EXPECT_EQ(m.GetCells()[0].Get(), other);

    // The finish-order token shows once, though the miniature keeps in step every frame.
    Ptr<KQ::OrdinalToken> token = new KQ::OrdinalToken(2);
    // The slot for the finish-order token may not exist yet, so it is made on demand.
    if (!ship.finishOrderSlot)
        ship.CreateOrdinalTokenSlot();
    ASSERT_TRUE(ship.finishOrderSlot);
    ship.finishOrderSlot->PutCard(Ptr<TEV::Card>(token.Get()));
    // Several frames, because a token added in each of them would not show after a single one.
    for (int i = 0; i < 3; ++i)
        m.Update(16.0f);
    auto tokensShown = [&] {
        int n = 0;
        for (Ptr<TEV::Component> const& c : m.GetChildren())
            n += dynamic_cast<KQ::OrdinalToken*>(c.Get()) != nullptr;
        return n;
    };
    EXPECT_TRUE(m.IsTokenShown());
    EXPECT_EQ(tokensShown(), 1);
    // The ship's cells change in number: the cells are made again, and so is the token's
    // picture, which must not stay marked as shown while it is gone.
    ship.slots.push_back(nullptr);
    m.Update(16.0f);
    EXPECT_EQ(m.GetCells().size(), 10u);
    // The rebuild removes the token's picture together with the cells. Were it still marked as
    // shown, it would not be drawn again and the count here would be 0.
    EXPECT_EQ(tokensShown(), 1);
    EXPECT_TRUE(m.GetGlow()->GetParent() == &m) << "the glow stays";

    // Hidden, the miniature does not follow its ship.
    m.SetVisible(false);
    tile = Tile("gun");
    ship.GetSlot(0)->PutPart(tile);
    m.Update(16.0f);
    EXPECT_EQ(colour(0), grey);
}

// A tap opens the view of that player's ship, which makes sense only while building runs. Before
// that it has to be refused, and the same tap must work as soon as the status changes.
TEST_F(TurnBuildingTest, TappingAMiniatureBeforeBuildingRunsDoesNothing)
{
    Seat(2);
    Ptr<KQ::ShipBuildSceneTurn> scene = new KQ::ShipBuildSceneTurn;
    game->SetMainScene(scene.Get());
    players[1]->CreateShipMiniature(0, 0, 128, 128, true);
    KQ::ShipMiniature& m = *players[1]->shipMiniature;
    scene->SetBuildingStatus(KQ::ShipBuildSceneBase::StatusWaiting);
    EXPECT_FALSE(m.onTap(10, 10));
    EXPECT_FALSE(scene->IsEnemyShipShown());
    scene->SetBuildingStatus(KQ::ShipBuildSceneBase::StatusRunning);
    EXPECT_TRUE(m.onTap(10, 10));
}

// The miniatures stand from right to left in the order in which the players had their turns before
// the current one. For seat 2 these are 1, then 0 and, wrapped around, 3.
TEST_F(TurnBuildingTest, OnAPlayersTurnHisOwnMiniatureHidesAndThePlayerBeforeHimStandsRightmost)
{
    Seat(4);
    Ptr<KQ::ShipBuildSceneTurn> scene = new KQ::ShipBuildSceneTurn;
    Ptr<TEV::Area> root = new TEV::Area(TEV::Area::BG_NONE);
    // The width is what the places are counted from: the first one, 1286, is 250 short of the
    // right edge at 1536.
    root->SetSize(1536.0f, 2048.0f);
    scene->SetRoot(root.Get());
    for (Ptr<KQ::Player> const& p : players)
        p->CreateShipMiniature(0, 0, 128, 128, true);
    scene->FillTurnOrder(false);
    // Pass and play: the device goes to the third seat for its turn.
    session->SetThisPlayer(players[2].Get());
    scene->RepositionMiniatures(players[2].Get());
    EXPECT_FALSE(players[2]->shipMiniature->IsVisible());
    struct Place {
        // Expected places with steps of 240: 1286, 1046, 806. The hidden miniature leaves no empty
        // place in the row.
        int seat;
        float x;
    };
    // 240 apart: a miniature and the lane of the adventure pile its player may hold.
    for (Place const& place : {Place{1, 1286.0f}, Place{0, 1046.0f}, Place{3, 806.0f}}) {
        SCOPED_TRACE(place.seat);
        EXPECT_TRUE(players[size_t(place.seat)]->shipMiniature->IsVisible());
        EXPECT_FLOAT_EQ(players[size_t(place.seat)]->shipMiniature->GetX(), place.x);
    }
    scene->SetRoot(nullptr);
}

// The clock has an action of its own, but while another player's ship covers the board a tap must
// first close that view.
TEST_F(TurnBuildingTest, ATapOnTheClockWhileAnotherShipIsShownOnlyHidesThatShip)
{
    Seat(2);
    Ptr<KQ::ShipBuildSceneTurn> scene = new KQ::ShipBuildSceneTurn;
    game->SetMainScene(scene.Get());
    // Put in place directly, so that the test does not depend on the way a ship is opened by
    // tapping its miniature.
    scene->shownEnemy = players[1];
    Kiln::TapGestureEvent tap;
    // True means the tap was used up, so nothing below the clock receives it as well.
    EXPECT_TRUE(scene->ProcessGesture(scene->clock.Get(), &tap));
    EXPECT_FALSE(scene->IsEnemyShipShown());
}

// ---- Time-left notices ----------------------------------------------------------------------

TEST_F(TurnBuildingTest, TheTimeLeftNoticesReplaceEachOtherAndFillTheNotification)
{
    // Holds at most one countdown at a time. The argument of play() is the number of phases still
    // to come, and 0 stands for the last phase.
    Ptr<KQ::TimeLeftNotification> notice = new KQ::TimeLeftNotification;
    // Sizes with fractions: the countdown gets whole numbers, cut off and not rounded, so 1536.7
    // becomes 1536 and not 1537.
    notice->SetSize(1536.7f, 2048.2f);
    notice->play(2);
    EXPECT_EQ(notice->GetCountdown(), nullptr) << "nothing to show while phases remain";

    notice->StartLastTenSecCountdown();
    // The owning pointer keeps the first countdown alive after it is replaced, so that its missing
    // parent can be checked.
    Ptr<KQ::Countdown> ten = notice->GetCountdown();
    ASSERT_TRUE(ten);
    EXPECT_FLOAT_EQ(ten->GetWidth(), 1536.0f);
    EXPECT_FLOAT_EQ(ten->GetHeight(), 2048.0f);
    EXPECT_STREQ(ten->label->GetText(), "10");
    // The texts step on the labels' animation clock, 10 ms frames.
    auto const animate = [](KQ::Countdown* countdown, float ms) {
        // The run count has to go up before each update, as the animations move on by it. One
        // large step would not do, because the texts change frame by frame.
        for (float t = 0.0f; t < ms; t += 10.0f) {
            Kiln::AnimTimeline::updateRunCount();
            countdown->UpdateComponent(10.0f);
        }
    };
    // 3100 ms are a little more than three seconds, so three steps have been made: 10, 9, 8, 7.
    animate(ten.Get(), 3100.0f);
    EXPECT_STREQ(ten->label->GetText(), "7");
    // Again: it starts over at "10".
    notice->StartLastTenSecCountdown();
    // The old countdown must leave the notification, or two sets of numbers would be drawn on top
    // of each other.
    EXPECT_EQ(ten->GetParent(), nullptr);
    EXPECT_STREQ(notice->GetCountdown()->label->GetText(), "10");

    // The final phase's notice replaces the numbers, and a later flip clears it.
    notice->play(0);
    Ptr<KQ::Countdown> final = notice->GetCountdown();
    ASSERT_TRUE(final);
    EXPECT_EQ(notice->GetChildren().size(), 1u);
    EXPECT_STREQ(final->label->GetText(), "final_countdown") << "the key without the string table";
    // 2900 ms is just inside the three seconds; with 200 more it is 3100 and the notice has ended.
    animate(final.Get(), 2900.0f);
    EXPECT_TRUE(final->IsPlaying()) << "three seconds";
    animate(final.Get(), 200.0f);
    EXPECT_FALSE(final->IsPlaying());
    // One phase to come shows nothing, but it still has to remove what was there.
    notice->play(1);
    EXPECT_TRUE(notice->GetChildren().empty());
}

}  // namespace

namespace {

// ---- The end of a turn ----------------------------------------------------------------------

class TurnEndTest : public TurnBuildingTest {
protected:
    // The scene on screen with building running and the first seat's turn being played.
    Ptr<KQ::ShipBuildSceneTurn> PlayTurn(int seats)
    {
        // The order of these steps matters: players before the scene, the scene on screen before
        // its root, and the turn order and the running status before the playing state, which
        // starts a turn for the player then on turn.
        Seat(seats);
        Ptr<KQ::ShipBuildSceneTurn> scene = new KQ::ShipBuildSceneTurn;
        game->SetMainScene(scene.Get());
        scene->SetRoot(new TEV::Area);
        scene->FillTurnOrder(false);
        scene->SetBuildingStatus(KQ::ShipBuildSceneBase::StatusRunning);
        // The pass-and-play state for a turn being played; the tests of the online game replace it
        // with the online states.
        session->SetState(new KQ::ShipBuildSceneTurn::PaPTurnPlayingState(scene.Get()), true);
        return scene;
    }
    // Processes waiting events and returns the number of end-of-turn events in the whole log, a
    // running total.
    int EndTurnsSent()
    {
        session->ProcessEvents(16);
        int n = 0;
        for (Ptr<Kiln::BaseEvent> const& e : session->GetEventSaver().events)
            n += dynamic_cast<KQ::EventEndTurn*>(e.Get()) != nullptr;
        return n;
    }
};

// Ending a turn passes through several checks: whose turn it is, whether the points left can be
// stored, whether the ship still has room. Each row stops at a different one, and the columns list
// what must be left behind.
TEST_F(TurnEndTest, TheEndTurnButtonEndsAsksRefusesOrDoesNothingAndNoLeavesTheTilesFree)
{
    // The ways to end a turn, with the answer given if the question comes up; in the last case the
    // button is pressed while another seat is on turn.
    enum Act { Tap, TapYes, TapNo, TimeOut, OtherOnTurn };
    struct Case {
        const char* what;
        Act act;
        int points;     // on the points belt; more than 3 may not be saved
        bool shipFull;  // no open cell: the player is asked first
        int ends;       // end-of-turn events sent
        bool asked;     // the question window opened
        bool refused;   // the explanation window opened
        bool ending;    // the turn-ending flag afterwards
        bool tappable;  // the button still takes taps
        bool finishes;  // the end of turn lays a finish-order token: building is over
    };
    Case const cases[] = {
        {"room left: at once", Tap, 2, false, 1, false, false, true, false, false},
        {"no room: yes finishes building", TapYes, 2, true, 1, true, false, true, false, true},
        {"no room: no", TapNo, 2, true, 0, true, false, false, true, false},
        {"too many points kept", Tap, 5, false, 0, false, true, false, true, false},
        {"time out, whatever the points and the room", TimeOut, 5, true, 1, false, false, true, false, false},
        {"another device's player on turn", OtherOnTurn, 2, false, 0, false, false, false, true, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // The turn-ending flag and the event log last for the whole game, so each case needs a new
        // one.
        TearDown();
        SetUp();
        Seat(2);
        Ptr<KQ::ShipBuildSceneTurn> scene = new KQ::ShipBuildSceneTurn;
        game->SetMainScene(scene.Get());
        scene->SetRoot(new TEV::Area);
        // A turn that finishes the building lays one of these tokens on the ship, so they must
        // exist.
        scene->CreateOrdinalTokens();
        scene->FillTurnOrder(false);
        // Makes the button ready for the turn; afterwards the case decides whether it stays that
        // way.
        scene->SetEndTurnButton(false, true);
        // The third number is the limit of points that can be stored. 2 may be kept, while 5 is
        // over the limit of 3 and leads to the refusal.
        scene->GetBuildPointsBelt()->SetPointsCount(c.points, 7, 3, 10, true);
        // A starting tile in the middle whose connectors reach every side.
        players[0]->ship->GetSlot(4)->PutPart(Tile("cabin"));
        // Fills each cell that is still empty, so that no open place is left and the question has
        // to be asked.
        if (c.shipFull)
            for (Ptr<KQ::ShipSlot> const& slot : players[0]->ship->slots)
                if (slot && !slot->GetPart())
                    slot->PutPart(Tile("gun"));
        if (c.act == OtherOnTurn)
            scene->SetNextPlayer();
        // Time running out goes another way: it neither asks nor refuses, since there is nobody to
        // wait for. That is why the case with 5 points and a full ship ends its turn at once and
        // lays no token.
        if (c.act == TimeOut)
            scene->EndTurnOutOfTime();
        else
            scene->EndTurn();
        KQ::Game::MessageWindow const window = game->GetMessageWindow();
        // The two windows are told apart by their buttons: the question has two, the explanation
        // none.
        EXPECT_EQ(window.shown && window.buttons.size() == 2, c.asked);
        EXPECT_EQ(window.shown && window.buttons.empty(), c.refused);
        if (c.asked) {
            EXPECT_EQ(window.title, Kiln::String("end_building_message_tittle"));
            // Button 0 is yes and button 1 is no. The assertion also makes sure that a window was
            // open to take the answer.
            ASSERT_TRUE(game->AnswerMessageWindow(c.act == TapYes ? 0 : 1));
        }
        if (c.refused) {
            EXPECT_EQ(window.text, Kiln::String("disabled_end_button_info"));
        }
        EXPECT_EQ(EndTurnsSent(), c.ends);
        bool laid = false;
        // The token's drop is looked for inside the end-of-turn event, as the moves of a turn
        // travel there and not as events of their own.
        for (Ptr<Kiln::BaseEvent> const& e : session->GetEventSaver().events)
            if (auto* end = dynamic_cast<KQ::EventEndTurn*>(e.Get()))
                for (Ptr<Kiln::BaseEvent> const& nested : end->events)
                    laid = laid || dynamic_cast<KQ::EventDropOrdinalTokenOnSlot*>(nested.Get()) != nullptr;
        EXPECT_EQ(laid, c.finishes);
        EXPECT_EQ(scene->IsTurnEnded(), c.ending);
        EXPECT_EQ(scene->IsEndTurnButtonTappable(), c.tappable);
        // Once a turn: a second tap sends nothing more.
        game->CloseMessageWindow();
        scene->EndTurn();
        // Checked where the turn has ended. After a no or a refusal the turn goes on, so another
        // tap may well open a window again.
        if (c.ends == 1) {
            EXPECT_EQ(EndTurnsSent(), 1);
        }
    }
}

// Looking for the next player skips those who have finished. With everyone finished no such player
// exists, so the search needs a limit or it would not return.
TEST_F(TurnEndTest, WhenEveryoneHasFinishedTheNextPlayerSearchStopsAfterOneRound)
{
    Seat(3);
    Ptr<KQ::ShipBuildSceneTurn> scene = new KQ::ShipBuildSceneTurn;
    scene->FillTurnOrder(false);
    for (Ptr<KQ::Player> const& p : players)
        p->SetState(KQ::Player::FinishedBuilding);
    // From seat 0 the first step leads to 1; one full round of three more steps, 2, 0, 1, finds
    // nobody and stops there.
    scene->AdvanceToNextBuildingPlayer();
    EXPECT_EQ(scene->GetCurrentPlayerID(), Kiln::PlayerID(1)) << "one round of steps after the first";
    players[2]->SetState(KQ::Player::Building);
    // From seat 1 the next step already reaches seat 2, who is building.
    scene->AdvanceToNextBuildingPlayer();
    EXPECT_EQ(scene->GetCurrentPlayerID(), Kiln::PlayerID(2)) << "the one still building";
    // The search passes 0 and 1 and comes back to seat 2 within its one round, so a single
    // remaining player keeps getting the turn.
    scene->AdvanceToNextBuildingPlayer();
    EXPECT_EQ(scene->GetCurrentPlayerID(), Kiln::PlayerID(2)) << "he is also the next";
}

}  // namespace

namespace {

// Turning a tile from the pile is an event for everyone. Whoever caused it, its arrival turns the
// tile, notes who revealed it, moves it to the new belt and counts the reveal.
TEST_F(TurnEndTest, ATurnsFlipAppliesLiveAndARemoteOrReplayedOneBringsTheTileFromThePileToTheNewBelt)
{
    Ptr<KQ::ShipBuildSceneTurn> scene = PlayTurn(2);
    // Makes a face-down tile on the pile and confirms its state, as the move to the belt depends
    // on the tile coming from there.
    auto onPile = [&] {
        Ptr<ShipPart> t = Tile("gun");
        t->faceUp = false;
        scene->heap->PlacePartRandomly(t);
        EXPECT_EQ(t->state, ShipPart::OnHeap);
        return t;
    };
    // This device's person turns a tile on the pile: the move is only sent, and applies when
    // its event comes back.
    Ptr<ShipPart> const mine = onPile();
    ASSERT_TRUE(mine->FlipPart(players[0]));
    // The changes are checked after this call because the flip is applied by its event.
    session->ProcessEvents(16);
    EXPECT_TRUE(mine->faceUp);
    EXPECT_EQ(mine->revealingPlayer, players[0].Get());
    EXPECT_EQ(mine->GetParent(), scene->newBelt.Get());
    EXPECT_EQ(scene->revealedCount, 1);

    // Another player's flip while he is on turn: his points shown go down by the price.
    session->SetState(new KQ::ShipBuildSceneTurn::OnlineWaitForTurnPlayingState(scene.Get()), true);
    scene->trackedPoints = 5;
    Ptr<ShipPart> const his = onPile();
    ASSERT_TRUE(his->FlipPart(players[1]));
    session->ProcessEvents(16);
    EXPECT_TRUE(his->faceUp);
    EXPECT_EQ(his->GetParent(), scene->newBelt.Get());
    // A reveal costs one point: 5 becomes 4.
    EXPECT_EQ(scene->trackedPoints, 4);
    // A tile turned again is no new reveal.
    ASSERT_TRUE(his->FlipPart(players[1]));
    session->ProcessEvents(16);
    EXPECT_EQ(scene->trackedPoints, 4);
}

// Sorts the tiles on the belts when a turn ends. Marked tiles are held back for the player who
// revealed them, and become common property when his turn comes and he did not use them before.
// The same table holds for pass and play and for the online game, which use different methods.
TEST_F(TurnEndTest, AtTheEndOfATurnMarkedTilesWaitOnThePlayersBeltUntilTheirRevealersTurn)
{
    Seat(3);
    Ptr<KQ::ShipBuildSceneTurn> scene = new KQ::ShipBuildSceneTurn;
    game->SetMainScene(scene.Get());
    scene->SetRoot(new TEV::Area);
    scene->FillTurnOrder(false);
    // The values serve as indices into the belts array below, so both must keep the same order:
    // new, players, ordinal.
    enum Where { New, Players, Ordinal };
    struct Tile_ {
        const char* type;
        // The seat that turned the tile over. It decides where the tile goes, together with who
        // ends the turn and who is next.
        int revealer;  // -1 unmarked
        Where from;
    };
    Tile_ const tiles[] = {
        {"gun", 0, New},         // the ending player's
        {"engine", 1, Players},  // the next player's
        {"shield", -1, New},     // nobody's
        {"cargo2", 2, Players},  // a third player's
        {"cabin", -1, Ordinal},
    };
    struct Case {
        const char* what;
        bool online;
        // Seats that end the turn and have the next one. They are equal when the others have
        // finished; then even the tile of seat 1 stays marked, because seat 1 is not the next
        // player.
        int ending, next;
        // Expected belt for each tile, in the order of the tiles above: with seat 1 next, the
        // engine it revealed moves to the common belt and loses its mark, while those of seats 0
        // and 2 wait on the players' belt.
        std::vector<Where> to;
        std::vector<bool> marked;
    };
    Case const cases[] = {
        {"pass and play",
         false,
         0,
         1,
         {Players, Ordinal, Ordinal, Players, Ordinal},
         {true, false, false, true, false}},
        {"pass and play, the others finished",
         false,
         0,
         0,
         {Players, Players, Ordinal, Players, Ordinal},
         {true, true, false, true, false}},
        {"online", true, 0, 1, {Players, Ordinal, Ordinal, Players, Ordinal}, {true, false, false, true, false}},
        {"online, the others finished",
         true,
         0,
         0,
         {Players, Players, Ordinal, Players, Ordinal},
         {true, true, false, true, false}},
    };
    // Indexed with Where, both to put the tiles down and to check where they went.
    ShipPartsBelt* belts[] = {scene->newBelt.Get(), scene->playersBelt.Get(), scene->ordinalBelt.Get()};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Ptr<ShipPart>> made;
        for (Tile_ const& t : tiles) {
            Ptr<ShipPart> part = Tile(t.type);
            part->revealed = t.revealer >= 0;
            // The mark and the revealer go together: an unmarked tile has no revealer.
            part->revealingPlayer = t.revealer >= 0 ? players[size_t(t.revealer)].Get() : nullptr;
            belts[t.from]->AddShipPart(part.Get(), 0.0f, false, false, false);
            // A marked tile glows in its revealer's colour.
            part->SetRevealingPlayerVisualState(true);
            made.push_back(part);
        }
        // Set first, because the online method is told only who ended the turn and has to get the
        // next player from the scene.
        scene->SetCurrentPlayer(players[size_t(c.next)].Get());
        if (c.online)
            scene->OnlineEndTurnMovePartsToProperBelts(players[size_t(c.ending)]->GetID());
        else
            scene->MovePartsToProperBelts(players[size_t(c.ending)].Get(), players[size_t(c.next)].Get());
        for (size_t i = 0; i < made.size(); ++i) {
            SCOPED_TRACE(tiles[i].type);
            EXPECT_EQ(made[i]->GetParent(), belts[c.to[i]]);
            EXPECT_EQ(made[i]->revealed, c.marked[i]);
            // The glow must go when the mark goes; otherwise a tile anyone may take would still
            // look reserved.
            EXPECT_EQ(made[i]->HasVisualState(TEV::Component::VS_GLOWING), c.marked[i])
                << "a tile that joins the common belt loses its revealer's glow";
        }
        EXPECT_TRUE(scene->GetBuildPointsBelt()->changesEnabled) << "marking points is on again";
        // The scene and its belts serve for all cases, so the tiles are removed before the next
        // one.
        for (ShipPartsBelt* belt : belts)
            belt->Clear();
    }
}

}  // namespace

namespace {

// ---- Tile gestures of the player on turn ----------------------------------------------------

TEST_F(TurnEndTest, TappingAPileTileRevealsItForItsPriceOntoTheNewBeltAndAnEndedTurnRefusesGestures)
{
    // Seat 0 is on turn with building running, the state in which the handler accepts gestures.
    Ptr<KQ::ShipBuildSceneTurn> scene = PlayTurn(2);
    // The handler is called directly with the tile, so the tests do not depend on where things are
    // on the screen.
    KQ::ShipPartEventsHandler& handler = *scene->GetPartEventsHandler();
    KQ::BuildPointsBelt& points = *scene->GetBuildPointsBelt();
    auto onPile = [&] {
        Ptr<ShipPart> t = Tile("gun");
        t->faceUp = false;
        scene->heap->PlacePartRandomly(t);
        return t;
    };

    // Too few points: the alert, and the tile stays face down on the pile.
    points.SetPointsCount(0, 7, 3, 10, true);
    Ptr<ShipPart> const tile = onPile();
    EXPECT_FALSE(handler.onTap(tile.Get(), 0.0f, 0.0f, Kiln::MouseButton(0)));
    EXPECT_TRUE(points.IsAlertOn());
    EXPECT_FALSE(tile->faceUp);
    EXPECT_EQ(tile->state, ShipPart::OnHeap);

    points.SetPointsCount(3, 7, 3, 10, true);
    // Switches the alert off by hand, so that the paid tap starts from a calm belt.
    points.NotEnoughtPointsAlert(false);
    EXPECT_TRUE(handler.onTap(tile.Get(), 0.0f, 0.0f, Kiln::MouseButton(0)));
    // 3 - 1 = 2. The price is taken at the tap, while the tile is turned only when its event has
    // come back.
    EXPECT_EQ(points.GetAvailablePoints(), 2) << "the reveal price";
    EXPECT_EQ(tile->GetParent(), scene->newBelt.Get());
    EXPECT_FALSE(tile->sendEvents) << "a turn's moves travel in its end";
    session->ProcessEvents(16);
    EXPECT_TRUE(tile->faceUp) << "the flip applies when its event comes back";
    EXPECT_EQ(scene->revealedCount, 1);
    int belts = 0;
    // The flip's own event already brings the tile to the new belt on the other devices, so a drop
    // event would move it a second time.
    for (Ptr<Kiln::BaseEvent> const& e : session->GetEventSaver().events)
        belts += dynamic_cast<KQ::EventDropPartOnBelt*>(e.Get()) != nullptr;
    EXPECT_EQ(belts, 0) << "no belt drop of its own";

    // Tapping a belt tile turns it.
    int32_t const rotation = tile->rotation;
    EXPECT_TRUE(handler.onTap(tile.Get(), 0.0f, 0.0f, Kiln::MouseButton(0)));
    EXPECT_NE(tile->rotation, rotation);

    // Once the turn is ending nothing is taken, turned or picked.
    scene->turnEnding = true;
    Ptr<ShipPart> const other = onPile();
    EXPECT_FALSE(handler.onTap(other.Get(), 0.0f, 0.0f, Kiln::MouseButton(0)));
    EXPECT_FALSE(handler.onDragStart(other.Get(), 0, 0.0f, 0.0f));
    EXPECT_FALSE(handler.PickPart(tile.Get(), 0.0f, 0.0f));
    // A refused reveal must not be charged either: the 2 points from before are still there.
    EXPECT_EQ(points.GetAvailablePoints(), 2);
    EXPECT_FALSE(scene->IsDragging());
}

}  // namespace

namespace {

// While another player is on turn, nothing this device's player does to a tile builds,
// reveals, pays or sends anything: the pile's tiles and his ship's stay put, the belts keep
// theirs (a belt tile may only be turned to look at it).
// A tile placed this turn and taken off the ship again: held away from the ship, the belt
// shows the points its removal would give back; released there, the preview ends and
// nothing is refunded.
TEST_F(TurnEndTest, ATilePulledOffTheShipShowsThePointsItWouldGiveBack)
{
    Ptr<KQ::ShipBuildSceneTurn> scene = PlayTurn(2);
    // The handler works on the scene's ship of this device's player, so this has to be the one the
    // tile sits on.
    scene->thisShip = players[0]->ship;
    KQ::ShipPartEventsHandler& handler = *scene->GetPartEventsHandler();
    KQ::BuildPointsBelt& points = *scene->GetBuildPointsBelt();
    // 3 points available out of room for 10, which puts the available markers at 7, 8 and 9.
    points.SetPointsCount(3, 7, 3, 10, true);
    players[0]->CreateHand(0.0f, 0.0f, 100.0f, 100.0f);
    Ptr<ShipPart> const tile = Tile("cabin");
    Ptr<KQ::ShipSlot> const cell = players[0]->ship->GetSlot(4);
    cell->PutPart(tile);
    // Only a tile placed in this turn gives its price back; the flag says so.
    tile->refundable = true;
    ASSERT_TRUE(handler.onDragStart(tile.Get(), 0, 10.0f, 10.0f));
    EXPECT_EQ(points.GetPreviewedPoints(), 0);
    // 5000, 5000 is far away from the ship, so the tile counts as taken off.
    EXPECT_TRUE(handler.onDrag(tile.Get(), 0, 5000.0f, 5000.0f, 10.0f, 10.0f));
    // A preview below zero means points coming back. The ship cost is 2.
    EXPECT_EQ(points.GetPreviewedPoints(), -2) << "the ship cost would come back";
    std::vector<Ptr<KQ::BuildPoint>> const& markers = points.GetMarkers();
    // With 2 points more the available ones would begin at marker 5 instead of 7, so 5 and 6 are
    // the ones shown as changing.
    EXPECT_EQ(markers[5]->GetState(), KQ::BuildPoint::Using);
    EXPECT_EQ(markers[6]->GetState(), KQ::BuildPoint::Using);
    EXPECT_EQ(markers[7]->GetState(), KQ::BuildPoint::Available);
    EXPECT_TRUE(handler.onDragEnd(tile.Get(), 0, 5000.0f, 5000.0f));
    // The preview belongs to the drag and ends with it; the points themselves were not touched and
    // stay at 3.
    EXPECT_EQ(points.GetPreviewedPoints(), 0);
    EXPECT_EQ(points.GetAvailablePoints(), 3);
}

// Online, each turn's start queues its one-time hint a second later and retires the other
// one of the pair; offline nothing is queued.
TEST_F(TurnEndTest, OnlineATurnsStartQueuesItsHintOnce)
{
    // The same start of a turn twice, with the online flag as the difference, so the offline run
    // shows that the flag is what queues the hint.
    for (bool const online : {false, true}) {
        SCOPED_TRACE(online ? "online" : "offline");
        TearDown();
        SetUp();
        Seat(2);
        // Hints are for a newcomer's profile.
        Ptr<TEV::Profiles> profiles = new TEV::Profiles;
        Ptr<TEV::Profile> newcomer = new TEV::Profile(Kiln::String("newcomer"));
        newcomer->onlineAccount = Kiln::OnlineAccount::CreateEmpty();
        // Kept in memory, so the test does not depend on stored profiles.
        profiles->SetActiveProfileInMemory(newcomer.Get());
        game->SetProfiles(profiles);
        // The hint window's texts: without them no hint is shown, and none is marked seen.
        Ptr<TEV::StringManager> hintTexts = new TEV::StringManager;
        hintTexts->SetText("hint_title", "Hint");
        hintTexts->SetText("dont_show", "Don't show again");
        game->SetStringManager("onlinehelpStrings", hintTexts);
        Ptr<KQ::ShipBuildSceneTurn> scene = new KQ::ShipBuildSceneTurn;
        game->SetMainScene(scene.Get());
        scene->SetRoot(new TEV::Area);
        scene->FillTurnOrder(false);
        // Set before the state is entered, because entering it is what queues the hint.
        scene->online = online;
        session->SetState(new KQ::ShipBuildSceneTurn::OnlineMyTurnPlayingState(scene.Get()), true);
        KQ::OnlineMultiplayerHelp& help = *game->GetOnlineMultiplayerHelp();
        if (!online) {
            // Offline there must be no waiting hint and no record of one either, so a later online
            // game can still show it.
            EXPECT_TRUE(help.GetPendingHint().isEmpty());
            EXPECT_TRUE(help.hints.empty());
            continue;
        }
        EXPECT_EQ(help.GetPendingHint(), Kiln::String("tb_started_on_turn"));
        // The hint for a player who is not on turn is marked as shown without having appeared: the
        // two explain the same start, and one of them is enough.
        EXPECT_TRUE(help.hints[Kiln::String("tb_started_not_on_turn")].shown);
        // 999 ms is one short of the second, so the hint still waits; 2 more make 1001 and it
        // appears.
        game->GetTimerManager().Update(999.0f);
        EXPECT_FALSE(help.hints[Kiln::String("tb_started_on_turn")].shown) << "a second later";
        game->GetTimerManager().Update(2.0f);
        EXPECT_TRUE(help.GetPendingHint().isEmpty());
        EXPECT_TRUE(help.hints[Kiln::String("tb_started_on_turn")].shown);
        // Shown once: the next turn of this device's player queues nothing; the waiting
        // state's hint was retired.
        session->SetState(new KQ::ShipBuildSceneTurn::OnlineMyTurnPlayingState(scene.Get()), true);
        session->SetState(new KQ::ShipBuildSceneTurn::OnlineWaitForTurnPlayingState(scene.Get()), true);
        EXPECT_TRUE(help.GetPendingHint().isEmpty());
    }
}

// Three tiles, on the pile, on the ship and on a belt, get a tap and a whole drag each while seat
// 1 is on turn. Afterwards places, points and the event log must be as before; the one permitted
// change is the rotation of the belt tile.
TEST_F(TurnEndTest, WhileAnotherPlayerIsOnTurnATouchedTileDoesNothing)
{
    Seat(2);
    Ptr<KQ::ShipBuildSceneTurn> scene = new KQ::ShipBuildSceneTurn;
    game->SetMainScene(scene.Get());
    scene->SetRoot(new TEV::Area);
    scene->FillTurnOrder(false);
    // The order starts with seat 0, so one step puts the other seat on turn.
    scene->SetNextPlayer();
    ASSERT_EQ(scene->GetCurrentPlayer(), players[1].Get());
    scene->SetBuildingStatus(KQ::ShipBuildSceneBase::StatusRunning);
    scene->thisShip = players[0]->ship;
    // Entering the waiting state is what locks the belts, which is checked next.
    session->SetState(new KQ::ShipBuildSceneTurn::OnlineWaitForTurnPlayingState(scene.Get()), true);
    for (ShipPartsBelt const* belt : {scene->ordinalBelt.Get(), scene->newBelt.Get(), scene->playersBelt.Get()})
        EXPECT_TRUE(belt->locked) << "no tile is pulled off a belt";
    KQ::BuildPointsBelt& points = *scene->GetBuildPointsBelt();
    // Enough points for a reveal, so that a refusal cannot come from a lack of them.
    points.SetPointsCount(5, 7, 3, 10, true);

    Ptr<ShipPart> const onPile = Tile("gun");
    onPile->faceUp = false;
    scene->heap->PlacePartRandomly(onPile);
    Ptr<ShipPart> const onShip = Tile("cabin");
    players[0]->ship->GetSlot(4)->PutPart(onShip);
    Ptr<ShipPart> const onBelt = Tile("engine");
    scene->newBelt->AddShipPart(onBelt.Get(), 0.0f, false, false, false);
    // Checks the starting states, since the tests for "nothing has moved" would mean little if the
    // tiles had not been where they should be.
    ASSERT_EQ(onShip->state, ShipPart::OnShip);
    ASSERT_EQ(onBelt->state, ShipPart::OnBelt2);
    // Events from setting up are processed first. The size of the log taken then is the mark
    // against which "nothing is sent" is measured.
    session->ProcessEvents(16);
    size_t const logged = session->GetEventSaver().events.size();

    TEV::State& state = *session->GetCurrentState();
    // Sends the gestures through the session's current state, as the game does, and returns
    // whether the tap was used. The move and the end are sent although the start was refused,
    // because a finger goes on moving all the same.
    auto touch = [&](ShipPart* tile) {
        Kiln::TapGestureEvent tap;
        Kiln::DragStartGestureEvent start;
        start.x = start.y = 10.0f;
        Kiln::DragMoveGestureEvent move;
        move.x = move.y = 300.0f;
        Kiln::DragEndGestureEvent end;
        end.x = end.y = 300.0f;
        bool const tapped = state.ProcessEvent(Ptr<TEV::Component>(tile), &tap);
        EXPECT_FALSE(state.ProcessEvent(Ptr<TEV::Component>(tile), &start)) << "no drag starts";
        state.ProcessEvent(Ptr<TEV::Component>(tile), &move);
        state.ProcessEvent(Ptr<TEV::Component>(tile), &end);
        return tapped;
    };
    int32_t const shipRotation = onShip->rotation;
    // True means the tap was taken and goes no further, even though it has no effect.
    EXPECT_TRUE(touch(onPile.Get())) << "taken, to no effect";
    EXPECT_TRUE(touch(onShip.Get()));
    // Read just before the belt tile is touched, as this is the one tile that may turn.
    int32_t const beltRotation = onBelt->rotation;
    EXPECT_TRUE(touch(onBelt.Get()));
    session->ProcessEvents(16);

    // Still face down and on the pile: the tap neither revealed the tile nor did the drag take it
    // along.
    EXPECT_FALSE(onPile->faceUp);
    EXPECT_EQ(onPile->state, ShipPart::OnHeap);
    EXPECT_EQ(onShip->state, ShipPart::OnShip);
    EXPECT_EQ(onShip->rotation, shipRotation);
    EXPECT_EQ(players[0]->ship->GetSlot(4)->GetPart(), onShip);
    EXPECT_EQ(onBelt->GetParent(), scene->newBelt.Get());
    EXPECT_NE(onBelt->rotation, beltRotation) << "a belt tile turns, for a look";
    EXPECT_FALSE(scene->IsDragging());
    EXPECT_EQ(points.GetAvailablePoints(), 5);
    EXPECT_EQ(points.GetPreviewedPoints(), 0);
    EXPECT_EQ(session->GetEventSaver().events.size(), logged) << "nothing is sent";
    // The tiles' events may be held back while a touch is handled. Were they left off, the tiles'
    // next proper moves would be lost to the other devices.
    for (ShipPart const* tile : {onPile.Get(), onShip.Get(), onBelt.Get()})
        EXPECT_TRUE(tile->sendEvents) << "the tiles' own events are on again";
}

TEST_F(TurnEndTest, APileTileDraggedAndReleasedNowhereIsPaidForAndLandsFaceUpOnTheNewBelt)
{
    Ptr<KQ::ShipBuildSceneTurn> scene = PlayTurn(2);
    KQ::ShipPartEventsHandler& handler = *scene->GetPartEventsHandler();
    KQ::BuildPointsBelt& points = *scene->GetBuildPointsBelt();
    // 3 points, of which the drag may take the price of one reveal.
    points.SetPointsCount(3, 7, 3, 10, true);
    players[0]->CreateHand(0.0f, 0.0f, 100.0f, 100.0f);
    Ptr<ShipPart> const tile = Tile("gun");
    tile->faceUp = false;
    scene->heap->PlacePartRandomly(tile);
    // Taking a tile from the pile reveals it, so the price is due at the start of the drag and is
    // not given back if the tile is dropped nowhere.
    ASSERT_TRUE(handler.onDragStart(tile.Get(), 0, 10.0f, 10.0f));
    EXPECT_TRUE(scene->IsDragging());
    EXPECT_EQ(points.GetAvailablePoints(), 2) << "taken from the pile: the reveal is paid";
    EXPECT_EQ(tile->GetOwner(), players[0].Get());
    // Far from all places where a tile could be put, so no further cost is previewed.
    EXPECT_TRUE(handler.onDrag(tile.Get(), 0, 5000.0f, 5000.0f, 10.0f, 10.0f));
    EXPECT_EQ(points.GetPreviewedPoints(), 0) << "away from the ship and the aside slots a drop costs nothing";
    EXPECT_TRUE(handler.onDragEnd(tile.Get(), 0, 5000.0f, 5000.0f));
    EXPECT_FALSE(scene->IsDragging());
    // With no valid place under it the tile goes to the new belt, not back to the pile, as it has
    // been paid for.
    EXPECT_EQ(tile->GetParent(), scene->newBelt.Get());
    // The tile is turned by its event, so it is face up only after this call.
    session->ProcessEvents(16);
    EXPECT_TRUE(tile->faceUp);
    EXPECT_EQ(scene->revealedCount, 1);
    int picks = 0;
    for (Ptr<Kiln::BaseEvent> const& e : session->GetEventSaver().events)
        picks += dynamic_cast<KQ::EventPickPart*>(e.Get()) != nullptr;
    EXPECT_EQ(picks, 0) << "a turn's pick sends nothing of its own";
}

}  // namespace

namespace {

// The turn's moves are not sent one by one but gathered from the ship when the turn ends. The
// event must list each new tile once, leave out what was there before and keep a fixed order.
TEST_F(TurnEndTest, TheEndOfTurnEventNestsTheTurnsDropsEachCellOnceAndAnEmptyTurnNestsNothing)
{
    Seat(2);
    Ptr<KQ::ShipBuildSceneTurn> scene = new KQ::ShipBuildSceneTurn;
    KQ::Ship& ship = *players[0]->ship;
    // A ship without tiles still gives a valid event with its player's id, because the end of the
    // turn must reach the others in any case.
    Ptr<KQ::EventEndTurn> empty = scene->CreateEndTurnEvent(players[0].Get());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->playerId, Kiln::PlayerID(0));
    EXPECT_TRUE(empty->events.empty()) << "nothing placed this turn";

    Ptr<ShipPart> welded = Tile("cabin");
    // A fixed tile was there before this turn and so must not appear in the event.
    welded->fixed = true;
    ship.GetSlot(4)->PutPart(welded);
    Ptr<ShipPart> fromAside = Tile("gun");  // set aside in an earlier turn
    // Not refundable but not fixed either: such a tile came from the aside slots, and it is listed
    // ahead of the others. The rotation of 2 is there to see that the event carries it.
    fromAside->refundable = false;
    fromAside->rotation = 2;
    ship.GetSlot(1)->PutPart(fromAside);
    Ptr<ShipPart> fromBelt = Tile("engine");
    ship.GetSlot(7)->PutPart(fromBelt);
    // Built by hand if the ship has none, so that there is an aside slot to put a tile into.
    if (!ship.asideSlotsGroups)
        ship.asideSlotsGroups = new KQ::AsideSlotsGroups;
    Ptr<KQ::AsideSlotsGroup> group = new KQ::AsideSlotsGroup(nullptr);
    Ptr<KQ::AsideSlot> aside = new KQ::AsideSlot(nullptr);
    group->AddSlot(aside);
    ship.asideSlotsGroups->groups.push_back(group);
    Ptr<ShipPart> setAside = Tile("shield");
    aside->PutCard(Ptr<TEV::Card>(setAside.Get()));

    Ptr<KQ::EventEndTurn> event = scene->CreateEndTurnEvent(players[0].Get());
    // The order is: the tile that came from aside, the tile newly set aside, then the tile from
    // the belt. The welded one in cell 4 is missing, and cell 1 does not appear a second time
    // among the ship's cells.
    ASSERT_EQ(event->events.size(), 3u) << "the cell of the tile from aside is listed once";
    auto* first = dynamic_cast<KQ::EventDropPartOnShip*>(event->events[0].Get());
    auto* second = dynamic_cast<KQ::EventDropPartAside*>(event->events[1].Get());
    auto* third = dynamic_cast<KQ::EventDropPartOnShip*>(event->events[2].Get());
    ASSERT_TRUE(first && second && third);
    // The event finds its slot through the session, so this checks that it would lead to the same
    // cell when applied.
    EXPECT_EQ(first->GetSlot(session.Get()), ship.GetSlot(1).Get());
    EXPECT_EQ(first->rotation, 2);
    EXPECT_EQ(second->GetAsideSlot(session.Get()), aside.Get());
    EXPECT_EQ(third->GetSlot(session.Get()), ship.GetSlot(7).Get());
    // The nested events carry the player as well, since they are applied for him and not for
    // whoever receives them.
    for (Ptr<Kiln::BaseEvent> const& nested : event->events)
        EXPECT_EQ(dynamic_cast<KQ::EventBultTimeSync*>(nested.Get())->playerId, Kiln::PlayerID(0));
}

}  // namespace

namespace {

// The achievement counts cells gained in the turns of this device's own player. The four rows run
// one after the other on the same achievement, so its progress shows whether a later row added
// anything.
TEST_F(TurnEndTest, ThePlansGrowthCountsForThisDevicesPlayerOnlyAndNotAgainInAReplay)
{
    Ptr<TEV::Achievements> achievements = new TEV::Achievements;
    game->AddDataProvider(achievements.Get());
    // A goal of 100 is far above the 3 counted here, so the achievement is not completed during
    // the test.
    Ptr<TEV::Achievement> organic = new TEV::Achievement(achievements.Get(), "organic_ship_building", 100);
    achievements->AddLoadedAchievement(organic);
    Seat(2);
    Ptr<KQ::ShipBuildSceneTurn> scene = new KQ::ShipBuildSceneTurn;
    scene->FillTurnOrder(false);
    struct Case {
        const char* what;
        int onTurn;
        bool replaying;
        bool computer;  // pass and play: the session's this player is the computer on turn
        // A running total: the first row brings it to 3, and the others must leave it there, be it
        // for a replay, another player or a computer.
        int progress;
    };
    Case const cases[] = {
        {"this device's player", 0, false, false, 3},
        {"in a replay", 0, true, false, 3},
        {"another player", 1, false, false, 3},
        {"a computer player's turn in pass and play", 0, false, true, 3},
    };
    // Player on turn, loading flag and AI are set anew for each row, so no row depends on what the
    // one before left.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        scene->SetCurrentPlayer(players[size_t(c.onTurn)].Get());
        session->SetIsLoading(c.replaying);
        players[0]->aiSettings = c.computer ? new KQ::AISettings : nullptr;
        // Three cells gained in this turn. The counter must be back at 0 even if nothing was
        // credited, or the growth would be added to a later player's turn.
        scene->organicCounter = 3;
        scene->EndTurnAchievementsProcess();
        EXPECT_EQ(organic->progress, c.progress);
        EXPECT_EQ(scene->organicCounter, 0) << "cleared in any case";
    }
    // Takes the AI and the loading flag back, so that the fixture is cleared in its normal state.
    players[0]->aiSettings = nullptr;
    session->SetIsLoading(false);
}

}  // namespace
