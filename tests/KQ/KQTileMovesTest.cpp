// Tile moves in building, played as event sequences through the session: a move on this
// device changes the tile at once, the applied events complete it or hand it to the player
// who was first; welding, growing plans and the replay of a building session.
#include "KQAdventureCard.h"
#include "KQAdventureCardPile.h"
#include "KQAvatar.h"
#include "KQBuildEvents.h"
#include "KQBuildPointsBelt.h"
#include "KQBuildPointsRules.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQHeap.h"
#include "KQMixedTile.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipBuildRules.h"
#include "KQShipBuildSceneBase.h"
#include "KQShipBuildSceneReal.h"
#include "KQShipBuildSceneTurn.h"
#include "TraceCapture.h"
#include "KQShipPartType.h"
#include "KQShipPartsBelt.h"
#include "KQSounds.h"
#include "KQTokenSlot.h"
#include "KQTestBuildScene.h"
#include "KQTokens.h"

#include "TEV/TEVAchievements.h"
#include "TEV/TEVCountDownTimer.h"
#include "TEV/TEVCountDownTimerLabel.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include "Kiln/KilnBaseEventManager.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/KilnParticleEffectManager.h"
#include "Kiln/KilnParticleManager.h"

#include "PlatformFixture.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Manager = KQ::ShipPartTypeManager;
using KQ::ShipPart;

// A build scene whose hourglass stands at a fixed time, or that has none.
class HourglassScene : public TestBuildScene {
public:
    // Hands the fixed time through the output and answers true, or answers false and leaves the
    // output untouched when running is off. Callers must look at the result before they use the
    // time.
    bool GetHourglassTime(float& milliseconds) const override
    {
        if (!running)
            return false;
        milliseconds = remaining;
        return true;
    }
    // Switched off to play a building without an hourglass, where the build time stamped on events
    // falls back to 0.
    bool running = true;
    // The time in milliseconds, handed out unscaled: 42500 here is 42500 in the event's buildTime.
    float remaining = 42500.0f;
};

// Hears the names of the sounds asked for while sound may play, and plays none.
class SoundRecorder : public KQ::Sounds {
public:
    // The name lookup is the point where sounds are overheard: the asked name is kept and the
    // caller gets one fixed path whatever it asked for. The volume is written through the pointer
    // without a test, so a caller has to pass a valid one.
    Kiln::String GetNameFromConfig(const char* name, float* volume) override
    {
        heard.emplace_back(name);
        *volume = 1.0f;
        return "sounds/_notfound_";
    }
    // What was heard since the last call.
    std::vector<std::string> Take() { return std::exchange(heard, {}); }
    // Names in the order they were asked for. The tests compare the whole list, so a sound too
    // many or two in the wrong order fails just like a missing one.
    std::vector<std::string> heard;
};

// The shared stage of the tests: SetUp builds the tile types and the game, StartSession adds the
// session, players, ships and tiles. A test then makes moves, which change the tile at once or
// wait in the session's queue, and calls Frame to have the queued events applied before it looks
// at the result.
class TileMovesTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        Manager::CreateInstance();
        Manager::Get()->SetConstants();
        // The starting cabin is made from basic1 and the heap tiles from cabin, so the start
        // carries the basic rule alone while the tiles are held to the standard and connector
        // rules. The tests' valid and invalid cells depend on this split.
        Manager::Get()->Get("basic1")->buildRules = {KQ::BasicRuleType};
        Manager::Get()->Get("cabin")->buildRules = {KQ::StandardRuleType, KQ::ConnectorRuleType};
        game = new KQ::Game;
        game->missionHandler = new KQ::MissionHandler;
        game->missionHandler->description.version = 350;
    }
    void TearDown() override
    {
        // Things are let go from the users to the used: players and tiles, then the scene, the
        // session, the game and last the type manager, since the tiles were made from its types.
        // Both calls on the game come before its own reference is dropped.
        a = b = nullptr;
        tiles.clear();
        if (game)
            game->SetMainScene(nullptr);
        buildScene = nullptr;
        if (game)
            game->changeGameSession(nullptr, true);
        session = nullptr;
        game = nullptr;
        Manager::DestroyInstance();
        PlatformFixture::TearDown();
    }

    // A new session with player a on this device and player b (remote unless local), each
    // with a 3 x 3 ship whose starting cabin is in the middle, and heap tiles.
    void StartSession(int gameType, bool bLocal = false, bool growing = false, int tileCount = 3)
    {
        // Several tests start more than one session, so what is left of the last one goes first.
        // Plain references to tiles taken before this call must not be used after it.
        a = b = nullptr;
        tiles.clear();
        game->missionHandler->description.gameType = KQ::MissionDescriptionTypes::GameType(gameType);
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        session->SetEventManager(new Kiln::SinglePlayerEventManager);
        // Building moves reach the playing state only while a build scene shows.
        if (!KQ::ShipBuildSceneBase::GetCurrent()) {
            // A build scene that already shows is kept, so in a test that loops over game types
            // just the first round makes one. The scene has to be there before the state below,
            // which is built on the current one.
            buildScene = new TestBuildScene;
            game->SetMainScene(buildScene.Get());
        }
        session->SetState(
            new KQ::ShipBuildSceneBase::PlayingState<KQ::ShipBuildSceneBase>(KQ::ShipBuildSceneBase::GetCurrent()),
            false);
        // Player a gets id 0 and b id 1. Tests that write PlayerID(0) or PlayerID(1) into an event
        // by hand rely on this, as do those that use id 7 for a player who does not exist.
        a = seat(0, true, growing);
        b = seat(1, bLocal, growing);
        // Both ships were already created in seat when this device's player gets named.
        session->SetThisPlayer(a.Get());
        for (int i = 0; i < tileCount; ++i) {
            // Every side carries connector 3, the universal one, so a tile fits the start and its
            // like in any rotation and the tests are free to turn it. The tile gets no parent
            // here, which Where reports as the heap.
            Ptr<ShipPart> t = new ShipPart(Manager::Get()->Get("cabin"), 3, 3, 3, 3);
            t->SetSize(200, 200);
            t->faceUp = true;
            tiles.push_back(t);
        }
    }
    // Seats a player with a ship, a hand and a welded start. The player joins the session before
    // the ship is made.
    Ptr<KQ::Player> seat(int id, bool local, bool growing)
    {
        Ptr<KQ::Player> p = new KQ::Player;
        p->SetID(Kiln::PlayerID(id));
        p->local = local;
        session->AddPlayer(p.Get());
        Ptr<KQ::ShipPlan> plan = new KQ::ShipPlan;
        plan->width = 3;
        plan->height = 3;
        // Cells are numbered row by row from 0, so in a 3 x 3 grid 4 is the middle, with 1 above
        // it, 3 to the left, 5 to the right and 7 below. The corners 0, 2, 6 and 8 do not touch
        // the start.
        plan->basic = 4;
        if (growing) {
            // A growing plan opens with the middle column alone: 1, 4 and 7. The limit of 9 is the
            // whole grid, so the growing tests do not run into it.
            plan->growing = true;
            plan->maxSlotsCount = 9;
            plan->indices = {1, 4, 7};
        } else {
            for (uint32_t i = 0; i < 9; ++i)
                plan->indices.insert(i);
        }
        // 600 by 600 over three columns and rows makes cells of 200, the size given to the start
        // and the tiles.
        p->CreateShip(plan, 0, 0, 600, 600, false);
        p->CreateHand(0, 0, 100, 100);
        Ptr<ShipPart> start = new ShipPart(Manager::Get()->Get("basic1"), 3, 3, 3, 3);
        start->SetSize(200, 200);
        p->ship->GetSlot(4)->PutPart(start);
        // The start is put down without a move, so it is marked as welded by hand. Otherwise it
        // would count as a tile still to be welded and could be picked up.
        start->fixed = true;
        return p;
    }
    // Runs five steps of 16 ms, 80 ms in all, and in each handles events before the update. Tests
    // queue several moves, up to four in the race scripts, and count on one call to apply them
    // all.
    void Frame()
    {
        for (int i = 0; i < 5; ++i) {
            session->ProcessEvents(16);
            session->update(16);
        }
    }
    // An event of the remote player as the server hands it over.
    void Remote(Ptr<KQ::EventBultTimeSync> e, ShipPart& t)
    {
        // Fills in the tile and the sender and queues the event under b's id. The tile's own
        // request methods are not used, so nothing about the tile changes and no pending pick is
        // counted until the session processes the event.
        e->SetComponentID(t.GetComponentID());
        e->playerId = Kiln::PlayerID(b->GetID().value);
        game->SendEvent(Ptr<Kiln::BaseEvent>(e.Get()), b->GetID());
    }
    // The event names the cell by its component id, not by its index in the grid. The rotation is
    // read when the event is made, so a turn between this call and its processing would leave the
    // two different.
    void RemoteDrop(ShipPart& t, int cell)
    {
        Ptr<KQ::EventDropPartOnShip> e = new KQ::EventDropPartOnShip;
        e->slotId = b->ship->GetSlot(cell)->GetComponentID();
        e->rotation = t.rotation;
        Remote(e.Get(), t);
    }
    // Where the tile is: "a hand", "b ship 1", "heap" ...
    std::string Where(ShipPart& t) const
    {
        // Hands are asked before ships, a before b. Both players need a ship when the tile is in
        // no hand, since the ship is used without a test.
        for (KQ::Player* p : {a.Get(), b.Get()}) {
            std::string const who = p == a.Get() ? "a" : "b";
            if (p->HasInHand(&t))
                return who + " hand";
            if (Ptr<KQ::ShipSlot> cell = p->ship->GetSlot(Ptr<ShipPart>(&t)))
                return who + " ship " + std::to_string(cell->index);
        }
        // Without a heap in the scene, a tile on the heap has no parent. A tile that hangs on some
        // other component comes out as elsewhere, and that includes one lying on a real heap
        // component.
        return t.GetParent() ? "elsewhere" : "heap";
    }

    // The recorder stands in for the game's sounds, with the sound volume up.
    void ListenToSounds()
    {
        game->SetOptions(Ptr<Kiln::Options>(new Kiln::Options("movesounds")));
        game->GetOptions()->SetSoundVolume(1.0f, false);
        // The old instance is remembered before the recorder takes its place. The static pointer
        // does not own the recorder, so a listening test has to end with StopListening.
        savedSounds = KQ::Sounds::_instance;
        recorder = std::make_unique<SoundRecorder>();
        KQ::Sounds::_instance = recorder.get();
    }
    // The old sounds go back first and the recorder is destroyed second. The other way round, the
    // static pointer would for a moment lead to a destroyed object.
    void StopListening()
    {
        KQ::Sounds::_instance = savedSounds;
        recorder.reset();
    }

    // An empty aside slot beside the player's ship.
    Ptr<KQ::AsideSlot> GiveAsideSlot(KQ::Player& p)
    {
        // The list of groups is made just when it is missing, so a second call adds another group
        // behind the first. Tests that look at groups.front() mean the slot from the first call.
        if (!p.ship->asideSlotsGroups)
            p.ship->asideSlotsGroups = new KQ::AsideSlotsGroups;
        Ptr<KQ::AsideSlotsGroup> group = new KQ::AsideSlotsGroup(nullptr);
        Ptr<KQ::AsideSlot> slot = new KQ::AsideSlot(nullptr);
        slot->SetSize(100, 100);
        group->AddSlot(slot);
        p.ship->asideSlotsGroups->groups.push_back(group);
        return slot;
    }
    // The turn-based scene as the game's main scene, with points on its belt.
    Ptr<KQ::ShipBuildSceneTurn> ShowTurnScene(int points)
    {
        Ptr<KQ::ShipBuildSceneTurn> scene = new KQ::ShipBuildSceneTurn;
        // The root area is given to the scene before it becomes the main scene.
        scene->SetRoot(new TEV::Area);
        game->SetMainScene(scene.Get());
        // The first number is what the player can spend: with 4, a drop that costs 1 leaves
        // GetAvailablePoints at 3. Tests call this again with the other numbers unchanged to set a
        // new balance.
        scene->GetBuildPointsBelt()->SetPointsCount(points, 7, 3, 10, true);
        return scene;
    }

    Ptr<KQ::Game> game;
    Ptr<KQ::GameSession> session;
    // The scene StartSession made for itself. Tests that show their own scene keep it in a local
    // variable.
    Ptr<KQ::ShipBuildSceneBase> buildScene;
    std::unique_ptr<SoundRecorder> recorder;
    // A borrowed pointer, valid between ListenToSounds and StopListening.
    KQ::Sounds* savedSounds = nullptr;
    Ptr<KQ::Player> a, b;
    // Keeps the tiles alive while they change parents or have none. The tests hold them as plain
    // references, which is sound as long as this list is not emptied.
    std::vector<Ptr<ShipPart>> tiles;
};

TEST_F(TileMovesTest, TwoPlayersRacingForOneTileEndAsTheOrderOfTheirEventsSays)
{
    // A: this device's player picks; a: drops on cell 1 of its ship; B: the remote pick
    // arrives; b: the remote drop on b's cell 1 arrives. Events apply in the order queued.
    struct Row {
        const char* script;
        int gameType;
        const char* where;
        ShipPart::State state;
    };
    // In AB a's pick is queued first, so b's later pick of a held tile fails. In BA a shows the
    // tile in hand at once, but b's pick is applied first and takes it away. In BAa the same holds
    // although a has already laid the tile on its ship: the local picture gives way to the order
    // of the queue.
    Row const rows[] = {
        {"A", 0, "a hand", ShipPart::InHand},     {"Aa", 0, "a ship 1", ShipPart::OnShip},
        {"AB", 0, "a hand", ShipPart::InHand},    {"BA", 0, "b hand", ShipPart::InHand},
        {"AaB", 0, "a ship 1", ShipPart::OnShip}, {"BAa", 0, "b hand", ShipPart::InHand},
        {"BbA", 0, "b ship 1", ShipPart::OnShip}, {"BbAa", 0, "b ship 1", ShipPart::OnShip},
        {"Aa", 1, "a ship 1", ShipPart::OnShip},  {"BA", 1, "b hand", ShipPart::InHand},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(std::string(row.script) + " game type " + std::to_string(row.gameType));
        StartSession(row.gameType);
        ShipPart& t = *tiles[0];
        for (const char* c = row.script; *c; ++c) {
            if (*c == 'A')
                t.PickPart(a);
            else if (*c == 'a')
                t.DropPartOnShipSlot(t.rotation, a->ship->GetSlot(1), a);
            else if (*c == 'B')
                Remote(new KQ::EventPickPart, t);
            else if (*c == 'b')
                RemoteDrop(t, 1);
        }
        // The whole script is queued before anything is applied. A Frame between the letters would
        // settle the first move and there would be no race left.
        Frame();
        EXPECT_EQ(Where(t), row.where);
        EXPECT_EQ(t.state, row.state);
        // The counter has to come down to 0 for the loser as well. A pick that is refused when
        // applied still ends the wait, or the tile would stay unconfirmed for good.
        EXPECT_EQ(t.pendingPicks, 0);
        EXPECT_FALSE(t.dropLocked);
        // The first letter of the expected place names the owner, a for "a hand" or "a ship 1".
        EXPECT_EQ(t.GetOwner(), std::string(row.where)[0] == 'a' ? static_cast<Kiln::Player*>(a.Get()) : b.Get());
    }
}

TEST_F(TileMovesTest, ARequestChangesTheTileAtOnceAndItsEventsCompleteTheMove)
{
    StartSession(0);
    ShipPart& t = *tiles[0];
    ASSERT_TRUE(t.PickPart(a));
    EXPECT_EQ(t.state, ShipPart::InHandUnconfirmed);
    EXPECT_EQ(t.pendingPicks, 1);
    EXPECT_TRUE(a->HasInHand(&t));
    ASSERT_TRUE(t.DropPartOnShipSlot(t.rotation, a->ship->GetSlot(1), a));
    // The drop is made while the pick is still on its way, so the state records both: lying on the
    // ship and pick not confirmed. Once both events are applied the tile is plainly on the ship.
    EXPECT_EQ(t.state, ShipPart::DroppedOnShipUnconfirmedPick);
    EXPECT_TRUE(t.dropLocked);
    EXPECT_TRUE(t.faceUp);
    // The ship's own records change with the request too and do not wait for the event. lastPart
    // is the tile that the next drop will weld.
    EXPECT_EQ(a->ship->lastPart.Get(), &t);
    EXPECT_TRUE(a->ship->firstPartDropped);
    Frame();
    EXPECT_EQ(Where(t), "a ship 1");

    // Two quick picks: only the second applied pick confirms the hand.
    ShipPart& u = *tiles[1];
    u.PickPart(a);
    u.PickPart(a);
    EXPECT_EQ(u.pendingPicks, 2);
    // Applies a single event, unlike Frame, so the state between two events can be seen. Of the
    // two picks one is still outstanding here, which keeps the hand unconfirmed.
    session->ProcessNextEvent();
    EXPECT_EQ(u.state, ShipPart::InHandUnconfirmed);
    session->ProcessNextEvent();
    EXPECT_EQ(u.state, ShipPart::InHand);

    // Dropped on the heap and picked again before the heap drop applies.
    ShipPart& v = *tiles[2];
    v.PickPart(a);
    Frame();
    ASSERT_EQ(v.state, ShipPart::InHand);
    ASSERT_TRUE(v.DropPartOnHeap(CIwFVec2(10, 20), a));
    EXPECT_EQ(v.state, ShipPart::DroppedOnHeapPending);
    v.PickPart(a);
    EXPECT_EQ(v.state, ShipPart::InHandHeapDropPending);
    // The queue holds the heap drop and then the new pick. The drop is applied while the tile is
    // back in the hand, so it must not carry it off to the heap; it just clears its own part of
    // the state, and the pick that follows confirms the hand.
    session->ProcessNextEvent();
    EXPECT_EQ(v.state, ShipPart::InHandUnconfirmed);
    session->ProcessNextEvent();
    EXPECT_EQ(v.state, ShipPart::InHand);
}

TEST_F(TileMovesTest, DroppingTheNextTileWeldsThePendingOneOnlyInRealTimeBuilding)
{
    // Game type 0 is real-time building and 1 is turn-based building, here and in the other tests
    // that loop over both.
    for (int gameType : {0, 1}) {
        SCOPED_TRACE(gameType);
        StartSession(gameType);
        ShipPart& first = *tiles[0];
        ShipPart& second = *tiles[1];
        first.PickPart(a);
        Frame();
        first.DropPartOnShipSlot(first.rotation, a->ship->GetSlot(1), a);
        Frame();
        EXPECT_FALSE(first.fixed);
        second.PickPart(a);
        Frame();
        // With this drop the second tile becomes the pending one. In real time the first is welded
        // on cell 1 at that moment, while in turn-based building both stay loose.
        second.DropPartOnShipSlot(second.rotation, a->ship->GetSlot(3), a);
        Frame();
        EXPECT_EQ(first.fixed, gameType == 0);
        EXPECT_EQ(a->ship->GetSlot(1)->graphicsState == KQ::ShipSlot::Welded, gameType == 0);
        EXPECT_FALSE(second.fixed);
        // A welded tile cannot be picked and sends nothing.
        if (gameType == 0) {
            // The refusal comes before anything is counted, so pendingPicks stays at 0 and no
            // event has to bring it down again.
            EXPECT_FALSE(first.PickPart(a));
            EXPECT_EQ(first.pendingPicks, 0);
        }
        // Welds whatever is still loose, in both game types: one tile in real time and two in
        // turn-based building.
        a->ship->FixAllParts();
        EXPECT_TRUE(second.fixed);
        EXPECT_TRUE(a->ship->GetNonFixedParts().empty());
    }
}

TEST_F(TileMovesTest, GrowingPlansGrowTheShipThatWeldedAndNoOther)
{
    StartSession(0, true, true, 4);
    // Tile k of player p: picked, applied, dropped on the cell, applied.
    auto place = [&](KQ::Player& p, ShipPart& t, int cell) {
        t.PickPart(&p);
        Frame();
        // A failed ASSERT inside this lambda leaves the lambda and not the test, so the checks
        // after the call still run and may fail as a result.
        ASSERT_TRUE(t.DropPartOnShipSlot(t.rotation, p.ship->GetSlot(cell), &p));
        Frame();
        ASSERT_EQ(Where(t), std::string(&p == a.Get() ? "a" : "b") + " ship " + std::to_string(cell));
    };
    place(*a, *tiles[0], 1);
    // Cell 1 lies in the top row: above it the grid ends, to the sides are the closed cells 0 and
    // 2, and below it the open cell 4. The comparison also fixes the order of the list, 2 before
    // 0.
    EXPECT_EQ(a->ship->GetConnectedHiddenSlots(tiles[0].Get()), (std::vector<int>{2, 0}));
    EXPECT_EQ(a->ship->GetConnectedNonHiddenSlots(tiles[0].Get(), a->ship->GetSlot(1).Get()), (std::vector<int>{4}));
    EXPECT_FALSE(a->ship->plan->isValidIndex(0));
    // A copy and not a reference. With a reference the later comparison would hold the plan
    // against itself and could not fail.
    std::unordered_set<uint32_t> const bCells = b->ship->plan->indices;

    // The next drop welds the first tile, whose connectors point into cells 2 and 0.
    place(*a, *tiles[1], 7);
    EXPECT_TRUE(tiles[0]->fixed);
    EXPECT_TRUE(a->ship->plan->isValidIndex(0));
    EXPECT_TRUE(a->ship->plan->isValidIndex(2));
    // An open index in the plan is not enough: the cell's own drawing state has to leave Hidden as
    // well.
    EXPECT_NE(a->ship->GetSlot(0)->graphicsState, KQ::ShipSlot::Hidden);
    EXPECT_EQ(b->ship->plan->indices, bCells);

    // Player b's welds grow b's ship only.
    std::unordered_set<uint32_t> const aCells = a->ship->plan->indices;
    // The first drop of b welds nothing, and the second one on cell 7 welds the first and so opens
    // 0 and 2. That is why two tiles are needed for each ship.
    place(*b, *tiles[2], 1);
    place(*b, *tiles[3], 7);
    EXPECT_TRUE(b->ship->plan->isValidIndex(0));
    EXPECT_TRUE(b->ship->plan->isValidIndex(2));
    EXPECT_EQ(a->ship->plan->indices, aCells);
}

TEST_F(TileMovesTest, AReplayedBuildingSessionGivesTheSameShips)
{
    // The moves are mixed on purpose: some are queued together and others applied in between, and
    // the players' turns overlap. At the end the tile on a's cell 1 is welded by the drop on cell
    // 3, and the two others are still loose.
    auto play = [&] {
        tiles[0]->PickPart(a);
        tiles[0]->DropPartOnShipSlot(tiles[0]->rotation, a->ship->GetSlot(1), a);
        tiles[1]->PickPart(a);
        Frame();
        tiles[1]->DropPartOnShipSlot(tiles[1]->rotation, a->ship->GetSlot(3), a);
        tiles[2]->PickPart(b);
        Frame();
        tiles[2]->DropPartOnShipSlot(tiles[2]->rotation, b->ship->GetSlot(7), b);
        Frame();
    };
    // One line for each tile on a ship, with player, cell, component id, welding and state. Since
    // the ids are part of the text, the replay matches just when the second session gives the same
    // ids to the same tiles.
    auto ships = [&] {
        std::string out;
        for (KQ::Player* p : {a.Get(), b.Get()})
            for (unsigned i = 0; i < p->ship->slots.size(); ++i)
                if (Ptr<ShipPart> t = p->ship->GetPart(int(i)))
                    out += std::to_string(p->GetID().value) + ":" + std::to_string(i) + " id " +
                           std::to_string(t->GetComponentID()) + (t->fixed ? " welded" : "") + " state " +
                           std::to_string(int(t->state)) + "\n";
        return out;
    };
    StartSession(0, true);
    play();
    std::string const live = ships();
    ASSERT_NE(live.find("0:1"), std::string::npos);
    ASSERT_NE(live.find("1:7"), std::string::npos);
    ASSERT_NE(live.find("welded"), std::string::npos);
    // The events are held here because the next StartSession replaces the session they were saved
    // in.
    std::vector<Ptr<Kiln::BaseEvent>> const events(session->GetEventSaver().events.begin(),
                                                   session->GetEventSaver().events.end());
    // Three picks and three drops make the least number that can have been recorded.
    ASSERT_GE(events.size(), 6u);

    StartSession(0, true);
    // Marks the events that follow as a replay. It is set after StartSession, so the ships and
    // tiles are built in the ordinary way.
    session->SetIsLoading(true);
    for (Ptr<Kiln::BaseEvent> const& e : events) {
        // Setting an id to its own value is not idle: the events were made in the last session,
        // and this makes them name the tile that bears the same id in the present one.
        if (auto* named = dynamic_cast<TEV::EventWithComponent*>(e.Get()))
            named->SetComponentID(named->GetComponentID());
        // The event is applied directly and does not pass through the queue, so the order of the
        // list is the order of the moves and no Frame is needed.
        session->ProcessEvent(e.Get());
    }
    session->SetIsLoading(false);
    EXPECT_EQ(ships(), live);
    EXPECT_EQ(session->GetEventSaver().events.size(), 0u) << "a replay records nothing new";
}

TEST_F(TileMovesTest, APickFromAnotherPlayersHandIsRefusedLiveAndTheReplayMatches)
{
    // One entry for each tile with its place and the number of its state, so two runs can be
    // compared as text.
    auto where = [&] {
        std::string out;
        for (Ptr<ShipPart> const& t : tiles)
            out += Where(*t) + " " + std::to_string(int(t->state)) + "; ";
        return out;
    };
    StartSession(0, true);
    ShipPart& t = *tiles[0];
    // Player b is local in this test, so its picks go through the same request method as a's. The
    // refusals therefore come from the tile's owner and not from b being remote.
    ASSERT_TRUE(t.PickPart(a));
    // Unconfirmed, confirmed, and dropped on a's ship: b cannot take it in any of them.
    EXPECT_FALSE(t.PickPart(b));
    Frame();
    ASSERT_EQ(Where(t), "a hand");
    EXPECT_FALSE(t.PickPart(b));
    ASSERT_TRUE(t.DropPartOnShipSlot(t.rotation, a->ship->GetSlot(1), a));
    Frame();
    EXPECT_FALSE(t.PickPart(b));
    Frame();
    EXPECT_EQ(Where(t), "a ship 1");
    // The three refused picks of b were turned down at the request, before an event was made.
    EXPECT_EQ(session->GetEventSaver().events.size(), 2u) << "a's pick and drop only";
    // The heap is anyone's.
    ASSERT_TRUE(tiles[1]->PickPart(b));
    Frame();
    EXPECT_EQ(Where(*tiles[1]), "b hand");

    // A pick of a's tile by b that reached the log anyway is refused live and in the replay.
    ASSERT_TRUE(tiles[2]->PickPart(a));
    Frame();
    // The event is built by hand to get round the refusal in PickPart and test the second check,
    // the one made when an event is applied.
    Ptr<KQ::EventPickPart> foreign = new KQ::EventPickPart;
    foreign->SetComponentID(tiles[2]->GetComponentID());
    foreign->playerId = Kiln::PlayerID(b->GetID().value);
    game->SendEvent(Ptr<Kiln::BaseEvent>(foreign.Get()), b->GetID());
    Frame();
    std::string const live = where();
    // The number is the tile's state written as an integer. Adding a value to the State list ahead
    // of it would change this text without any change in the moves.
    EXPECT_NE(live.find("a hand 15"), std::string::npos) << live;
    // The foreign pick is part of the list although it was refused, and it is the last entry since
    // nothing was sent after it.
    std::vector<Ptr<Kiln::BaseEvent>> const events(session->GetEventSaver().events.begin(),
                                                   session->GetEventSaver().events.end());

    StartSession(0, true);
    session->SetIsLoading(true);
    TraceCapture trace;
    for (Ptr<Kiln::BaseEvent> const& e : events) {
        // The tiles of this session under the same ids.
        if (auto* named = dynamic_cast<TEV::EventWithComponent*>(e.Get()))
            named->SetComponentID(named->GetComponentID());
        // The event is put into the saver before it is processed, because a refusal names its
        // record by the last place in that list. In the other replay test nothing is added, as no
        // record number is looked at there.
        session->GetEventSaver().events.push_back(e);
        session->ProcessEvent(e.Get());
    }
    session->SetIsLoading(false);
    EXPECT_EQ(where(), live);
    // The refused pick was recorded last, so its record is the number of events less one.
    EXPECT_TRUE(trace.contains("Replay: record " + std::to_string(events.size() - 1) +
                               " (event 400008 of player 1) refused: the tile cannot be picked where it is"));
}

TEST_F(TileMovesTest, EventsRefusedWhileReplayingNameTheirRecord)
{
    StartSession(0);
    ShipPart& t = *tiles[0];
    t.PickPart(a);
    Frame();
    // Makes a drop of the held tile by a, with the rotation and the cell left open, so a row can
    // spoil one of the two and leave the rest valid.
    auto drop = [&](int rotation, TEV::ComponentID cell) {
        Ptr<KQ::EventDropPartOnShip> e = new KQ::EventDropPartOnShip;
        e->SetComponentID(t.GetComponentID());
        e->slotId = cell;
        e->rotation = rotation;
        e->playerId = Kiln::PlayerID(0);
        return Ptr<Kiln::BaseEvent>(e.Get());
    };
    Ptr<KQ::EventPickPart> nobody = new KQ::EventPickPart;
    nobody->SetComponentID(t.GetComponentID());
    nobody->playerId = Kiln::PlayerID(7);
    Ptr<KQ::EventPickPart> noTile = new KQ::EventPickPart;
    // An id that belongs to no component of the session. The number 99999 serves the same end as a
    // cell further down.
    noTile->SetComponentID(99999);
    noTile->playerId = Kiln::PlayerID(0);
    Ptr<KQ::EventAddSlotToPlan> outside = new KQ::EventAddSlotToPlan;
    outside->playerId = Kiln::PlayerID(0);
    // The grid has cells 0 to 8, so 9 is the first one outside it.
    outside->slotIndex = 9;
    struct Row {
        Ptr<Kiln::BaseEvent> event;
        const char* why;
    };
    // Each row has a single fault and names the reason expected for it. The messages carry the
    // kind of event by number: 400008 is a pick.
    Row const rows[] = {
        {Ptr<Kiln::BaseEvent>(nobody.Get()), "(event 400008 of player 7) refused: it names no such player"},
        {Ptr<Kiln::BaseEvent>(noTile.Get()), "(event 400008 of player 0) refused: it names no such tile or pile"},
        {drop(4, a->ship->GetSlot(1)->GetComponentID()), "refused: its rotation 4 is outside 0 to 3"},
        {drop(-1, a->ship->GetSlot(1)->GetComponentID()), "refused: its rotation -1 is outside 0 to 3"},
        {drop(0, 99999), "refused: it names no cell of a ship"},
        {Ptr<Kiln::BaseEvent>(outside.Get()), "refused: its cell is outside the grid"},
    };
    // Refusals are reported with their record while loading, and with the word Event and no record
    // in live play.
    session->SetIsLoading(true);
    std::string const before = Where(t) + " " + std::to_string(int(t.state));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].why);
        TraceCapture trace;
        // Recorded before it is processed, as the record in the message is the last place in the
        // list. The list already holds a's pick from above, so the number cannot be taken from the
        // loop counter.
        session->GetEventSaver().events.push_back(rows[i].event);
        session->ProcessEvent(rows[i].event.Get());
        size_t const record = session->GetEventSaver().events.size() - 1;
        // The blank after the number matters: without it record 1 would also be found in a message
        // about record 10.
        EXPECT_TRUE(trace.contains("Replay: record " + std::to_string(record) + " ")) << record;
        EXPECT_TRUE(trace.contains(rows[i].why));
        EXPECT_EQ(Where(t) + " " + std::to_string(int(t.state)), before);
    }
    session->SetIsLoading(false);
    EXPECT_FALSE(a->ship->plan->isValidIndex(9));
}

TEST_F(TileMovesTest, BadMovesChangeNothingAndDoNotCrash)
{
    StartSession(0);
    ShipPart& t = *tiles[0];
    // No player, no cell, a cell of another player's ship, a player without a ship.
    EXPECT_FALSE(t.PickPart(nullptr));
    EXPECT_FALSE(t.DropPartOnShipSlot(0, nullptr, a));
    t.PickPart(a);
    Frame();
    EXPECT_FALSE(t.DropPartOnShipSlot(t.rotation, b->ship->GetSlot(1), a));
    // The Do method is the step that applies a move. It is tried as well as the request, so a bad
    // cell is turned away on both paths.
    EXPECT_FALSE(t.DoDropPartOnShipSlot(t.rotation, b->ship->GetSlot(1), a));
    EXPECT_FALSE(t.DropPartOnShipSlot(t.rotation, a->ship->GetSlot(4), a)) << "the cell holds the start";
    EXPECT_FALSE(t.DropPartOnShipSlot(t.rotation + 1, a->ship->GetSlot(1), a)) << "another rotation";
    EXPECT_FALSE(t.DropPartOnAsideSlot(nullptr, a));
    // From here b is a player without a ship. The checks below look at the tile's state and a's
    // hand instead of asking Where, which needs both ships for a tile in no hand.
    b->DeleteShip();
    EXPECT_FALSE(t.DropPartOnShipSlot(t.rotation, a->ship->GetSlot(1), b));
    EXPECT_FALSE(t.DoDropPartOnShipSlot(t.rotation, a->ship->GetSlot(1), b));
    EXPECT_EQ(t.state, ShipPart::InHand);
    EXPECT_TRUE(a->HasInHand(&t));

    // Events naming a tile, cell or player that does not exist, or arriving out of order.
    Ptr<KQ::EventDropPartOnShip> drop = new KQ::EventDropPartOnShip;
    // The cell is left unset here too, but the unknown tile is the reason that gets reported, as
    // the messages below show.
    drop->SetComponentID(99999);
    drop->playerId = Kiln::PlayerID(0);
    game->SendEvent(Ptr<Kiln::BaseEvent>(drop.Get()), a->GetID());
    Ptr<KQ::EventDropPartOnShip> noCell = new KQ::EventDropPartOnShip;
    noCell->SetComponentID(t.GetComponentID());
    noCell->slotId = 99999;
    noCell->playerId = Kiln::PlayerID(0);
    game->SendEvent(Ptr<Kiln::BaseEvent>(noCell.Get()), a->GetID());
    Ptr<KQ::EventPickPart> nobody = new KQ::EventPickPart;
    nobody->SetComponentID(t.GetComponentID());
    nobody->playerId = Kiln::PlayerID(7);
    game->SendEvent(Ptr<Kiln::BaseEvent>(nobody.Get()), a->GetID());
    Ptr<KQ::EventAddSlotToPlan> shipless = new KQ::EventAddSlotToPlan;
    shipless->playerId = Kiln::PlayerID(1);
    game->SendEvent(Ptr<Kiln::BaseEvent>(shipless.Get()), b->GetID());
    // A heap drop for a tile nobody has picked up. The tile lies on the heap already and has to
    // stay there with its state unchanged.
    Ptr<KQ::EventDropPartOnHeap> heapFirst = new KQ::EventDropPartOnHeap;
    heapFirst->SetComponentID(tiles[1]->GetComponentID());
    heapFirst->playerId = Kiln::PlayerID(0);
    game->SendEvent(Ptr<Kiln::BaseEvent>(heapFirst.Get()), a->GetID());
    // A rotation no tile can lie in, onto a cell the tile could take.
    TraceCapture trace;
    // 1 << 30 appears as 1073741824 in the message. The capture begins after the first events were
    // queued but before one of them is processed, so their refusals are heard as well.
    for (int32_t rotation : {4, -1, 1 << 30}) {
        Ptr<KQ::EventDropPartOnShip> turned = new KQ::EventDropPartOnShip;
        turned->SetComponentID(t.GetComponentID());
        turned->slotId = a->ship->GetSlot(1)->GetComponentID();
        turned->playerId = Kiln::PlayerID(0);
        turned->rotation = rotation;
        game->SendEvent(Ptr<Kiln::BaseEvent>(turned.Get()), a->GetID());
    }
    // Eight events are waiting by now, more than the five steps of one Frame, so two are run.
    Frame();
    Frame();
    EXPECT_EQ(t.state, ShipPart::InHand);
    EXPECT_TRUE(a->HasInHand(&t));
    EXPECT_EQ(tiles[1]->state, ShipPart::OnHeap);
    // The count is exact: a refusal that is missing or reported twice makes it differ from 3.
    EXPECT_EQ(trace
                  .matching({"Event 400010 of player 0 refused: its rotation 4 is outside 0 to 3",
                             "Event 400010 of player 0 refused: its rotation -1 is outside 0 to 3",
                             "Event 400010 of player 0 refused: its rotation 1073741824 is outside 0 to 3"})
                  .size(),
              3u);
    // Here 400008 is the pick by the unknown player 7, 400032 the new cell for b, whose ship is
    // gone, and 400010 the drop of the unknown tile.
    EXPECT_EQ(trace
                  .matching({"Event 400008 of player 7 refused: it names no such player",
                             "Event 400032 of player 1 refused: it names no player with a ship",
                             "Event 400010 of player 0 refused: it names no such tile or pile"})
                  .size(),
              3u);
}

TEST_F(TileMovesTest, WeldingSparksStandWhereConnectorsMeetInADrawnOrder)
{
    StartSession(0);
    ShipPart& t = *tiles[0];
    // Index 1 is the top side of the unturned tile. The three others are set to 0 in the loop, so
    // seams can arise on this side alone.
    t.connectors[1] = 3;  // own top universal
    struct Row {
        int top, right, bottom, left, rotation;
        size_t points;
        bool doubled;
    };
    // The four sides are what the neighbours show, seen from the ship. Against the universal top,
    // a single gives 1 seam, a double 2 and a universal 3. In the fifth row the tile is turned
    // once, so its top faces right and meets the single there. Rotation 7 is out of range and
    // gives no seams.
    Row const rows[] = {
        {0, 0, 0, 0, 0, 0, false}, {1, 0, 0, 0, 0, 1, false}, {3, 0, 0, 0, 0, 3, false},
        {2, 0, 0, 0, 0, 2, true},  {0, 1, 0, 0, 1, 1, false}, {1, 1, 1, 1, 7, 0, false},
    };
    for (Row const& row : rows) {
        t.connectors[0] = t.connectors[2] = t.connectors[3] = 0;
        t.rotation = row.rotation;
        std::vector<ShipPart::WeldingSeam> const seams = t.WeldingSeams(row.top, row.right, row.bottom, row.left);
        ASSERT_EQ(seams.size(), row.points) << row.top << row.right << row.rotation;
        for (size_t i = 0; i < seams.size(); ++i) {
            // The sparks follow one another in steps of 150: three seams start at 0, 150 and 300.
            // The position is in the tile's own frame, so even for the turned tile the seam lies
            // flat on its top edge at y 0.
            EXPECT_FLOAT_EQ(seams[i].delay, 150.0f * float(i));
            EXPECT_TRUE(seams[i].horizontal);
            EXPECT_FLOAT_EQ(seams[i].y, 0.0f);
            EXPECT_EQ(seams[i].doubled, row.doubled);
        }
    }
    // The order comes from the looks-only generator: the rules' generator is untouched.
    uint32_t const rules = game->GetRandom().state;
    uint32_t const looks = game->GetLooksRandom().state;
    t.rotation = 0;
    t.WeldingSeams(3, 0, 0, 0);
    // Sparks are just for show, so drawing their order must not shift the numbers the rules will
    // draw next. The second check makes sure that an order was really drawn.
    EXPECT_EQ(game->GetRandom().state, rules);
    EXPECT_NE(game->GetLooksRandom().state, looks);
}

TEST_F(TileMovesTest, AWeldedTurnedTileSparksWhereItsTurnedSidesMeetTurnedNeighbours)
{
    StartSession(0);
    // The effect manager may already exist. The test destroys it at the end only if it made it
    // here, so it does not take it from someone else.
    bool const ownsEffects = !Kiln::Singleton<Kiln::ParticleEffectManager>::GetIfAny();
    if (ownsEffects)
        Kiln::Singleton<Kiln::ParticleEffectManager>::CreateInstance();
    Ptr<KQ::ShipPlan> plan = new KQ::ShipPlan;
    plan->width = plan->height = 3;
    for (uint32_t i = 0; i < 9; ++i)
        plan->indices.insert(i);
    // A ship of its own that belongs to no player, with all nine cells open. Tiles are put
    // straight into its cells, so no rules and no events are involved.
    Ptr<KQ::Ship> const ship = new KQ::Ship;
    ship->SetSize(600, 600);
    ship->SetPlan(plan);
    // The welded tile in the middle is turned once: clockwise from the top it shows none,
    // single, double, universal. Around it, turned mixed tiles show it universal from above
    // (turned 0), double from the right (2), double from below (3), single from the left (1).
    struct Placed {
        int cell, rotation;
    };
    // Cell and rotation of each tile: the middle one first, then above, right, below and left.
    Placed const placed[] = {{4, 1}, {1, 0}, {5, 2}, {7, 3}, {3, 1}};
    for (Placed const& p : placed)
        ship->GetSlot(p.cell)->PutPart(MixedTile::Make(Manager::Get()->Get("cabin"), p.rotation));
    Ptr<ShipPart> const welded = ship->GetPart(4);
    welded->SetOwner(a.Get());
    ship->PlayWeldingParticles(welded.Get());
    ASSERT_TRUE(welded->GetParticleManager());

    // Each spark by the ship's side it stands on: the tile's own side (read from where the
    // spark stands on the unturned tile) turned with the tile.
    float const half = welded->GetWidth() / 2;
    int onSide[4] = {0, 0, 0, 0};
    for (Ptr<Kiln::ParticleEffect> const& effect : welded->GetParticleManager()->effects) {
        ASSERT_FALSE(effect->emitters.empty());
        float const x = effect->emitters[0]->x, y = effect->emitters[0]->y;
        // The side is read from the edge the spark stands on, with positions measured from the
        // tile's middle: y at minus half is the top, x at half the right and y at half the bottom.
        // A spark on none of these counts as left.
        int const own = std::abs(y + half) < 1 ? 0 : std::abs(x - half) < 1 ? 1 : std::abs(y - half) < 1 ? 2 : 3;
        // Turning moves a side clockwise by the rotation. With rotation 1 a spark on the tile's
        // own left, side 3, gives (3 + 1) % 4 = 0, the ship's top.
        ++onSide[(own + welded->rotation) % 4];
    }
    // Nothing meets the smooth top; single meets double on the right, double meets double
    // below (two seams), universal meets single on the left.
    EXPECT_EQ(onSide[0], 0);
    EXPECT_EQ(onSide[1], 1);
    EXPECT_EQ(onSide[2], 2);
    EXPECT_EQ(onSide[3], 1);
    if (ownsEffects)
        Kiln::Singleton<Kiln::ParticleEffectManager>::DestroyInstance();
}

TEST_F(TileMovesTest, BuildEventsCarryTheHourglassTimeWhereTheBuildSceneHasOne)
{
    StartSession(0);
    // Sends a pick and reads the time from the event at once. No Frame is needed, so the stamp is
    // made when the event is sent and not when it is applied.
    auto sent = [&]() {
        Ptr<KQ::EventPickPart> e = new KQ::EventPickPart;
        e->SetComponentID(tiles[0]->GetComponentID());
        e->playerId = Kiln::PlayerID(0);
        game->SendEvent(Ptr<Kiln::BaseEvent>(e.Get()), a->GetID());
        return e->buildTime;
    };
    EXPECT_EQ(sent(), 0.0f) << "a build scene without an hourglass";
    // Takes the place of the scene StartSession made. The next event asks the scene that is
    // current when it is sent.
    Ptr<HourglassScene> scene = new HourglassScene;
    game->SetMainScene(scene.Get());
    EXPECT_EQ(KQ::ShipBuildSceneBase::GetCurrent(), scene.Get());
    EXPECT_EQ(sent(), 42500.0f);
    scene->remaining = 100.0f;
    EXPECT_EQ(sent(), 100.0f);
    scene->running = false;
    EXPECT_EQ(sent(), 0.0f) << "building without an hourglass";
}

TEST_F(TileMovesTest, BeltsPutTheirTilesInTheirStatesAndTellThemWhenTheyLeave)
{
    StartSession(1);
    struct Row {
        const char* belt;
        ShipPart::State state;
    };
    Row const rows[] = {
        {"ordinal", ShipPart::OnBelt1},
        {"new", ShipPart::OnBelt2},
        {"players", ShipPart::OnBelt3},
        // Any other belt leaves both states.
        {"spare", ShipPart::OnHeap},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.belt);
        Ptr<KQ::ShipPartsBelt> belt = new KQ::ShipPartsBelt(Kiln::String(row.belt));
        ShipPart& t = *tiles[0];
        // The same tile goes through all rows, so both states are put back first. For the spare
        // belt this is also the value expected at the end, which shows that the belt wrote
        // nothing.
        t.state = ShipPart::OnHeap;
        t.beltState = ShipPart::OnHeap;
        belt->AddShipPart(&t, 0.0f, true, false, true);
        belt->AddShipPart(&t, 0.0f, true, false, true);
        belt->AddShipPart(tiles[1].Get(), 0.0f, true, false, true);
        EXPECT_EQ(t.state, row.state);
        EXPECT_EQ(t.beltState, row.state);
        // Three tiles were added but the first one twice. Its place at the front also shows that
        // the second try did not move it to the end.
        ASSERT_EQ(belt->GetParts().size(), 2u) << "a tile already on the belt is ignored";
        EXPECT_EQ(belt->GetParts()[0].Get(), &t);
        belt->Clear();
        EXPECT_TRUE(belt->GetParts().empty());
        EXPECT_EQ(t.GetParent(), nullptr);
    }
    // Taken into a hand, a tile leaves the belt.
    Ptr<KQ::ShipPartsBelt> belt = new KQ::ShipPartsBelt(Kiln::String("new"));
    belt->AddShipPart(tiles[0].Get(), 0.0f, true, false, true);
    belt->AddShipPart(tiles[1].Get(), 0.0f, true, false, true);
    // The belt is not told by the test: the pick itself takes the tile off its belt, and the tile
    // left over moves up to the front.
    ASSERT_TRUE(tiles[0]->PickPart(a));
    EXPECT_TRUE(a->HasInHand(tiles[0].Get()));
    ASSERT_EQ(belt->GetParts().size(), 1u);
    EXPECT_EQ(belt->GetParts()[0].Get(), tiles[1].Get());
    // Only a tile taken this turn may go back.
    EXPECT_TRUE(tiles[1]->IsAbleToDropOnBelt(belt.Get()));
    tiles[1]->refundable = false;
    EXPECT_FALSE(tiles[1]->IsAbleToDropOnBelt(belt.Get()));
}

TEST_F(TileMovesTest, ABeltTileInHandMarksTheCellsItMayTakeAndAnArrivalClearsThem)
{
    StartSession(1);
    ShipPart& t = *tiles[0];
    Ptr<KQ::ShipPartsBelt> belt = new KQ::ShipPartsBelt(Kiln::String("new"));
    belt->AddShipPart(&t, 0.0f, true, false, true);
    // Takes the tile for this device's player, though no player is passed. The marks are set on
    // that player's ship within the call.
    t.PickFromBelt(belt.Get(), CIwFVec2(10, 10));
    EXPECT_FALSE(a->ship->validSlotIndices.empty());
    EXPECT_EQ(a->ship->GetSlot(1)->graphicsState, KQ::ShipSlot::Available);
    EXPECT_TRUE(b->ship->validSlotIndices.empty()) << "only this device's player's ship";
    // A tile arriving on the belt wipes the marks although the first tile is still in the hand,
    // and the cell goes back to its normal look.
    belt->AddShipPart(tiles[1].Get(), 0.0f, true, false, true);
    EXPECT_TRUE(a->ship->validSlotIndices.empty());
    EXPECT_EQ(a->ship->GetSlot(1)->graphicsState, KQ::ShipSlot::Normal);
}

TEST_F(TileMovesTest, ATileRevealedInTurnBasedBuildingGlowsInTheRevealingPlayersColour)
{
    for (int gameType : {0, 1}) {
        SCOPED_TRACE(gameType);
        StartSession(gameType);
        b->SetColor(Kiln::Color(3));
        ShipPart& t = *tiles[0];
        // A tile keeps its face twice, as a flag for the rules and as the side that is drawn. Both
        // are turned down so that the flip has something to reveal.
        t.faceUp = false;
        t.SetFacing(TEV::Card::FaceDown);
        // Applies the flip directly with b as the player who reveals. No event is sent, so the
        // glow can be checked at once.
        ASSERT_TRUE(t.DoFlipPart(b));
        EXPECT_EQ(t.HasVisualState(TEV::Component::VS_GLOWING), gameType == 1);
        if (gameType == 0) {
            // Belts show who revealed their tiles in any mode.
            Ptr<KQ::ShipPartsBelt> belt = new KQ::ShipPartsBelt(Kiln::String("players"));
            // In real-time building the flip left the tile without a glow, but b was remembered as
            // the one who revealed it. Laying it on a belt brings the glow out.
            belt->AddShipPart(&t, 0.0f, true, false, true);
        }
        EXPECT_TRUE(t.HasVisualState(TEV::Component::VS_GLOWING));
        // The same colour is expected in both game types, so it must come from b's colour 3 and
        // not from the way the glow was switched on.
        CIwColour const glow = t.GetVisualStateParams().GetGlowColor();
        EXPECT_EQ(glow.r, 80);
        EXPECT_EQ(glow.g, 180);
        EXPECT_EQ(glow.b, 50);
        EXPECT_EQ(glow.a, 255);
        t.SetRevealingPlayerVisualState(false);
        EXPECT_FALSE(t.HasVisualState(TEV::Component::VS_GLOWING));
        // A tile nobody revealed stays as it is.
        tiles[1]->SetRevealingPlayerVisualState(true);
        EXPECT_FALSE(tiles[1]->HasVisualState(TEV::Component::VS_GLOWING));
    }
}

TEST_F(TileMovesTest, PresetTokensShowOnlyOnTheFaceSide)
{
    StartSession(0);
    ShipPart& t = *tiles[0];
    Ptr<KQ::TokenSlot> slot = new KQ::TokenSlot;
    slot->AddToken(Ptr<KQ::Token>(new KQ::TokenCargo(KQ::TokenCargo::Red)));
    t.buildTokenSlots.push_back(slot);
    t.buildTokenSlots.push_back(new KQ::TokenSlot);  // an empty slot is passed over
    // Changes the side that is drawn during a turn. The token's visibility has to follow it at
    // once, or a face-down tile would give away what lies on it.
    t.SetAnimFacing(TEV::Card::FaceDown);
    EXPECT_EQ(t.GetAnimFacing(), TEV::Card::FaceDown);
    EXPECT_FALSE(slot->token->IsVisible());
    t.SetAnimFacing(TEV::Card::FaceUp);
    EXPECT_TRUE(slot->token->IsVisible());
}

TEST_F(TileMovesTest, CellsAsideSlotsAndTheirTilesTakeTheBuildGestures)
{
    StartSession(0);
    KQ::Ship& ship = *a->ship;
    ship.asideSlotsGroups = new KQ::AsideSlotsGroups;
    Ptr<KQ::AsideSlotsGroup> group = new KQ::AsideSlotsGroup(nullptr);
    Ptr<KQ::AsideSlot> full = new KQ::AsideSlot(nullptr), empty = new KQ::AsideSlot(nullptr);
    group->AddSlot(full);
    group->AddSlot(empty);
    ship.asideSlotsGroups->groups.push_back(group);
    full->PutPart(tiles[0]);
    // Called after the slots and the tile are in place, because it reaches what is on the ship at
    // that moment. tiles[1] lies outside and therefore takes no tap.
    ship.SetBuildAcceptEvents();
    const char* const tap = Kiln::TapGestureEvent::CLASS_NAME;
    for (unsigned i = 0; i < ship.slots.size(); ++i) {
        // The list of cells can have gaps, which are passed over.
        if (!ship.slots[i])
            continue;
        EXPECT_TRUE(ship.slots[i]->IsAcceptingEvent(tap, 0, 0)) << i;
    }
    EXPECT_TRUE(full->IsAcceptingEvent(tap, 0, 0));
    EXPECT_TRUE(empty->IsAcceptingEvent(tap, 0, 0));
    for (const char* gesture : {tap, Kiln::DragGestureEvent::CLASS_NAME, Kiln::DragTapRotateGestureEvent::CLASS_NAME})
        EXPECT_TRUE(tiles[0]->IsAcceptingEvent(gesture, 0, 0)) << gesture;
    EXPECT_FALSE(tiles[1]->IsAcceptingEvent(tap, 0, 0));
}

TEST_F(TileMovesTest, ADragGoesOnOnlyWhileThisDevicesPlayerOwnsTheTile)
{
    StartSession(0);
    Ptr<HourglassScene> scene = new HourglassScene;
    scene->SetRoot(new TEV::Area);
    game->SetMainScene(scene.Get());
    ShipPart& t = *tiles[0];
    EXPECT_FALSE(t.CheckDraggingValid()) << "nothing dragged";
    // The other player's pick is on its way first.
    Remote(new KQ::EventPickPart, t);
    // The pick succeeds although b's is queued ahead of it: on this device the tile still looks
    // free. The drag can start and is found to be invalid only later.
    ASSERT_TRUE(t.PickPart(a));
    scene->StartDrag(&t, 0, 0);
    ASSERT_TRUE(scene->IsDragging());
    // Asking a tile that is not the one being dragged gives false but must not end the drag of the
    // other, as the check after the next call shows.
    EXPECT_FALSE(tiles[1]->CheckDraggingValid()) << "another tile is dragged";
    EXPECT_TRUE(t.CheckDraggingValid());
    EXPECT_TRUE(scene->IsDragging());
    Frame();
    EXPECT_TRUE(b->HasInHand(&t));
    // The check does more than answer: when the tile no longer belongs to this device's player it
    // ends the drag itself.
    EXPECT_FALSE(t.CheckDraggingValid());
    EXPECT_FALSE(scene->IsDragging());
}

TEST_F(TileMovesTest, TheTurnBasedCountdownHangsUnderTheAvatarOnce)
{
    for (int gameType : {0, 1}) {
        SCOPED_TRACE(gameType);
        StartSession(gameType);
        // A ship of a's without the countdown its creation made.
        Ptr<KQ::Ship> own = new KQ::Ship;
        // The owner decides whose clock the label will show, so it is set before PrepareTimer.
        own->SetOwner(a.Get());
        KQ::Ship& ship = *own;
        Ptr<KQ::Avatar> avatar = new KQ::Avatar;
        avatar->SetPosition(30, 40);
        avatar->SetSize(120, 140);
        ship.SetAvatar(avatar);
        ship.PrepareTimer();
        if (gameType == 0) {
            EXPECT_EQ(ship.timerPanel, nullptr) << "real-time building has its hourglass";
            continue;
        }
        ASSERT_NE(ship.timerPanel, nullptr);
        ASSERT_NE(ship.timerLabel, nullptr);
        EXPECT_EQ(ship.timerPanel->GetParent(), avatar.Get());
        EXPECT_FALSE(ship.timerPanel->IsVisible());
        EXPECT_FLOAT_EQ(ship.timerPanel->GetWidth(), 120.0f);
        EXPECT_FLOAT_EQ(ship.timerPanel->GetHeight(), 90.0f);
        EXPECT_FLOAT_EQ(ship.timerPanel->GetX(), 60.0f);
        // Positions are those of the middle. Under an avatar 140 high comes a gap of 20 and half
        // the panel's height of 90, so 140 + 45 + 20 = 205. Across, 60 is half the avatar's width
        // of 120.
        EXPECT_FLOAT_EQ(ship.timerPanel->GetY(), 140.0f + 45.0f + 20.0f);
        EXPECT_EQ(ship.timerLabel->GetParent(), ship.timerPanel.Get());
        EXPECT_EQ(ship.timerLabel->companion.Get(), ship.timerPanel.Get());
        EXPECT_TRUE(ship.timerLabel->IsShowingOnlyReserve());
        ASSERT_NE(a->onlineTimer, nullptr);
        EXPECT_EQ(ship.timerLabel->GetTimer(), a->onlineTimer.Get());
        Ptr<TEV::Area> const panel = ship.timerPanel;
        size_t const children = avatar->GetChildren().size();
        // A second call finds the panel made by the first and gives it its other layout, 220 by
        // 100 at 150, 40. Neither a new panel nor a new child of the avatar may appear.
        ship.PrepareTimer();
        EXPECT_EQ(ship.timerPanel, panel) << "laid out again, not made twice";
        EXPECT_FLOAT_EQ(panel->GetWidth(), 220.0f);
        EXPECT_FLOAT_EQ(panel->GetHeight(), 100.0f);
        EXPECT_FLOAT_EQ(panel->GetX(), 150.0f);
        EXPECT_FLOAT_EQ(panel->GetY(), 40.0f);
        EXPECT_EQ(avatar->GetChildren().size(), children);
    }
}

TEST_F(TileMovesTest, TheBuildingOnlyViewsLeaveTheShipForFlight)
{
    StartSession(0);
    KQ::Ship& ship = *a->ship;
    Ptr<TEV::Area> border = new TEV::Area, count = new TEV::Area, loose = new TEV::Area;
    ship.Add(Ptr<TEV::Component>(border.Get()));
    ship.Add(Ptr<TEV::Component>(count.Get()));
    // The third area was not added to the ship. Clearing has to cope with an entry that has no
    // parent, and the ship loses two children and not three.
    ship.buildingComponents = {border.Get(), count.Get(), loose.Get()};
    size_t const children = ship.GetChildren().size();
    ship.ClearBuildingComponents();
    EXPECT_TRUE(ship.buildingComponents.empty());
    EXPECT_EQ(border->GetParent(), nullptr);
    EXPECT_EQ(count->GetParent(), nullptr);
    EXPECT_EQ(ship.GetChildren().size(), children - 2);
    // A second call finds an empty list and has nothing to do.
    ship.ClearBuildingComponents();
}

TEST_F(TileMovesTest, ATapOnAValidCellMovesThePendingTileThereAndOtherTapsLeaveIt)
{
    StartSession(0);
    Ptr<HourglassScene> scene = new HourglassScene;
    scene->SetRoot(new TEV::Area);
    game->SetMainScene(scene.Get());
    KQ::Ship& ship = *a->ship;
    // onTap answers whether the tap was taken, not whether something moved. With nothing to do it
    // is still taken.
    EXPECT_TRUE(ship.GetSlot(1)->onTap(0, 0)) << "no pending tile: nothing to do";

    ShipPart& t = *tiles[0];
    ASSERT_TRUE(t.PickPart(a));
    ASSERT_TRUE(t.DropPartOnShipSlot(t.rotation, ship.GetSlot(1), a));
    Frame();
    ASSERT_EQ(ship.lastPart.Get(), &t);
    ship.FillValidSlotIndicesForPart(&t, true);
    ASSERT_TRUE(ship.validSlotIndices.count(3));
    // The corner 0 touches cells 1 and 3. On cell 1 lies the pending tile itself, which cannot
    // hold on to its own old place, so the corner is not valid for it. Cell 3 touches the start
    // and is.
    ASSERT_FALSE(ship.validSlotIndices.count(0));

    // A corner cell touches no tile: the tap is taken and changes nothing.
    EXPECT_TRUE(ship.GetSlot(0)->onTap(0, 0));
    Frame();
    EXPECT_EQ(Where(t), "a ship 1");

    // While something is dragged the tap is not considered.
    scene->StartDrag(tiles[1].Get(), 0, 0);
    // The answer is false here, unlike for the invalid cell above: during a drag the tap is left
    // to others.
    EXPECT_FALSE(ship.GetSlot(3)->onTap(0, 0));
    scene->EndDrag(nullptr);

    EXPECT_TRUE(ship.GetSlot(3)->onTap(0, 0));
    Frame();
    EXPECT_EQ(Where(t), "a ship 3");
    EXPECT_EQ(ship.lastPart.Get(), &t);

    // A tap on the pending tile's own cell turns it a quarter where it lies.
    int32_t const before = t.rotation;
    EXPECT_TRUE(ship.GetSlot(3)->onTap(0, 0));
    Frame();
    EXPECT_EQ(Where(t), "a ship 3");
    // The remainder brings a rotation of 3 back to 0, so it stays within 0 to 3.
    EXPECT_EQ(t.rotation, (before + 1) % 4);
    EXPECT_EQ(ship.lastPart.Get(), &t);

    // Without a session nothing is considered.
    game->changeGameSession(nullptr, true);
    // The ship outlives the session because the fixture still holds player a, so its cells can be
    // tapped without one.
    EXPECT_FALSE(ship.GetSlot(5)->onTap(0, 0));
}

TEST_F(TileMovesTest, ATurnBasedTapTakesATileOffItsAsideSlotOnlyWhenThePointsCoverIt)
{
    StartSession(1);
    Ptr<KQ::ShipBuildSceneTurn> scene = ShowTurnScene(10);
    Ptr<KQ::AsideSlot> aside = GiveAsideSlot(*a);
    KQ::Ship& ship = *a->ship;
    ShipPart& base = *tiles[1];
    ASSERT_TRUE(base.PickPart(a));
    ASSERT_TRUE(base.DropPartOnShipSlot(base.rotation, ship.GetSlot(1), a));
    ShipPart& t = *tiles[0];
    ASSERT_TRUE(t.PickPart(a));
    ASSERT_TRUE(t.DropPartOnAsideSlot(aside, a));
    Frame();
    // With the flag set, the point paid for the aside slot would count towards the ship and the
    // move would cost 1. Without it the full 2 are due, which is what the two balances below tell
    // apart.
    t.refundable = false;  // set aside in an earlier turn: the whole ship cost
    // The tile is made the pending one by hand, as a tap on a cell moves the ship's lastPart.
    ship.lastPart = &t;
    ship.FillValidSlotIndicesForPart(&t, true);
    ASSERT_TRUE(ship.validSlotIndices.count(3));

    scene->GetBuildPointsBelt()->SetPointsCount(1, 7, 3, 10, true);
    // The tap is taken even though the move cannot be paid for, so the answer alone does not tell
    // whether the tile moved.
    EXPECT_TRUE(ship.GetSlot(3)->onTap(0, 0));
    Frame();
    EXPECT_EQ(aside->GetCard(), &t) << "one point does not pay for the move";

    scene->GetBuildPointsBelt()->SetPointsCount(2, 7, 3, 10, true);
    EXPECT_TRUE(ship.GetSlot(3)->onTap(0, 0));
    Frame();
    // The balance goes from 2 to 0, so the tap paid the same price as a drop by hand.
    EXPECT_EQ(Where(t), "a ship 3");
    EXPECT_EQ(scene->GetBuildPointsBelt()->GetAvailablePoints(), 0);
}

TEST_F(TileMovesTest, TheOwnersNameAndTheGrowingOutlineTakeNoIdsWhileTheCellsDo)
{
    StartSession(0, false, true);
    KQ::Ship& ship = *a->ship;
    ASSERT_TRUE(ship.playerNameLabel && ship.avatar);
    EXPECT_EQ(ship.playerNameLabel->GetParent(), ship.avatar.Get());
    // -1 means that the component has no id. Events name cells and tiles by id, so parts that are
    // just for show are kept out of the numbering.
    EXPECT_EQ(ship.playerNameLabel->GetComponentID(), -1);
    EXPECT_EQ(std::string(ship.playerNameLabel->GetText()), std::string(a->name.c_str()))
        << "the name itself, no markup shown as letters";
    ASSERT_TRUE(ship.growingPlanBorders);
    ASSERT_FALSE(ship.growingPlanBorders->GetChildren().empty());
    for (auto const& piece : ship.growingPlanBorders->GetChildren())
        EXPECT_EQ(piece->GetComponentID(), -1);
    EXPECT_GE(ship.GetSlot(4)->GetComponentID(), 0);
    EXPECT_TRUE(session->IsRegisteringComponents()) << "registration is back as it was";

    // The slots-left box shows on this device's ship only.
    for (KQ::Player* p : {a.Get(), b.Get()}) {
        Ptr<KQ::ShipPlan> plan = new KQ::ShipPlan;
        plan->width = 3;
        plan->height = 3;
        plan->growing = true;
        plan->maxSlotsCount = 9;
        plan->indices = {4};
        // The ships are made anew because at the first time this device's player was not yet
        // named. Now it is known whose ship shows the box.
        p->CreateShip(plan, 0, 0, 600, 600, false);
        ASSERT_TRUE(p->ship->slotsLeftBox);
        EXPECT_EQ(p->ship->slotsLeftBox->IsVisible(), p == a.Get());
    }
}

TEST_F(TileMovesTest, TurnBasedDropsOfThisDevicesPlayerPayInBuildPoints)
{
    StartSession(1);
    Ptr<KQ::ShipBuildSceneTurn> scene = ShowTurnScene(4);
    KQ::BuildPointsBelt& points = *scene->GetBuildPointsBelt();
    ASSERT_EQ(KQ::ShipBuildSceneBase::GetCurrent()->GetBuildPointsRules(), scene->GetBuildPointsRules());
    Ptr<KQ::AsideSlot> aside = GiveAsideSlot(*a);
    Ptr<KQ::ShipPartsBelt> belt = new KQ::ShipPartsBelt(Kiln::String("new"));
    ShipPart& t = *tiles[0];
    belt->AddShipPart(&t, 0.0f, true, false, true);

    // The belt hands the tile to the handler, which drags it without sending its moves.
    t.PickFromBelt(belt.Get(), CIwFVec2(10, 10));
    EXPECT_TRUE(a->HasInHand(&t));
    EXPECT_TRUE(scene->IsDragging());
    EXPECT_EQ(scene->GetDraggedComponent(), &t);
    // The drag remembers where the tile came from, here the second belt, since the cost of a drop
    // depends on that.
    EXPECT_EQ(scene->dragOriginState, int(ShipPart::OnBelt2));
    // With sending off the pick stays on this device: no event goes out and none has to come back,
    // so pendingPicks is 0 although the tile is in the hand.
    EXPECT_FALSE(t.sendEvents);
    EXPECT_EQ(t.pendingPicks, 0);
    scene->EndDrag(nullptr);

    // Belt to aside slot: 1; aside (this turn) to ship: 2 - 1; ship cell to ship cell: free.
    ASSERT_TRUE(t.DropPartOnAsideSlot(aside, a));
    // The balance through the test is 4, then 3 in the aside slot, 2 on the ship, 2 after the move
    // on the ship, 3 back in the aside slot, 4 on the belt, 3 aside again and 1 after paying the
    // full ship cost. No Frame is run, so the points move with the drop itself.
    EXPECT_EQ(points.GetAvailablePoints(), 3);
    EXPECT_EQ(aside->GetCard(), &t);
    ASSERT_TRUE(t.PickPart(a));
    ASSERT_TRUE(t.DropPartOnShipSlot(t.rotation, a->ship->GetSlot(1), a));
    EXPECT_EQ(aside->GetCard(), nullptr) << "the tile left the aside slot";
    EXPECT_EQ(points.GetAvailablePoints(), 2);
    ASSERT_TRUE(t.PickPart(a));
    ASSERT_TRUE(t.DropPartOnShipSlot(t.rotation, a->ship->GetSlot(3), a));
    EXPECT_EQ(points.GetAvailablePoints(), 2);
    // Ship back to the aside slot gives 1 back, and from there to the belt 1 more.
    ASSERT_TRUE(t.PickPart(a));
    ASSERT_TRUE(t.DropPartOnAsideSlot(aside, a));
    EXPECT_EQ(points.GetAvailablePoints(), 3);
    ASSERT_TRUE(t.PickPart(a));
    // Laying the tile on the belt is what pays back the last point. The belt's method therefore
    // does more than place a tile that comes from the hand.
    belt->AddShipPart(&t, 0.0f, true, false, true);
    EXPECT_EQ(points.GetAvailablePoints(), 4);
    // A tile set aside in an earlier turn pays the whole ship cost.
    ASSERT_TRUE(t.PickPart(a));
    ASSERT_TRUE(t.DropPartOnAsideSlot(aside, a));
    t.refundable = false;
    ASSERT_TRUE(t.PickPart(a));
    ASSERT_TRUE(t.DropPartOnShipSlot(t.rotation, a->ship->GetSlot(1), a));
    EXPECT_EQ(points.GetAvailablePoints(), 1);

    // Another player's drops do not touch this device's belt.
    ShipPart& u = *tiles[1];
    ASSERT_TRUE(u.PickPart(b));
    ASSERT_TRUE(u.DropPartOnShipSlot(u.rotation, b->ship->GetSlot(1), b));
    EXPECT_EQ(points.GetAvailablePoints(), 1);
    // Nor does an aside drop that finds the slot taken.
    Ptr<KQ::AsideSlot> taken = GiveAsideSlot(*a);
    // Put in directly, which costs nothing, so that the slot is full without a change to the
    // balance.
    taken->PutPart(tiles[2]);
    // A tile from the heap: the one on b's ship is b's and cannot be picked by a.
    EXPECT_FALSE(u.PickPart(a));
    Ptr<ShipPart> fromHeap = new ShipPart(Manager::Get()->Get("cabin"), 3, 3, 3, 3);
    fromHeap->SetSize(200, 200);
    ShipPart& v = *fromHeap;
    ASSERT_TRUE(v.PickPart(a));
    // The full slot is noticed before the points are taken, so a failed drop needs no refund.
    EXPECT_FALSE(v.DoDropPartOnAsideSlot(taken, a));
    EXPECT_EQ(points.GetAvailablePoints(), 1);
}

TEST_F(TileMovesTest, TurnBasedCellsShowWhetherThePointsCoverADrop)
{
    StartSession(1);
    Ptr<KQ::ShipBuildSceneTurn> scene = ShowTurnScene(1);
    Ptr<KQ::AsideSlot> aside = GiveAsideSlot(*a);
    ShipPart& t = *tiles[0];
    // The cost is worked out from where the tile lay before it was picked, so setting this field
    // is enough and no move is made. From a belt the ship costs 2 and the aside slot 1: one point
    // covers the second but not the first.
    t.stateBeforePick = ShipPart::OnBelt1;
    a->ship->FillValidSlotIndicesForPart(&t, true);
    EXPECT_EQ(a->ship->GetSlot(1)->graphicsState, KQ::ShipSlot::AvailableNoPoints);
    EXPECT_EQ(a->ship->asideSlotsGroups->groups.front()->graphicsState, 1) << "the aside cost is covered";
    scene->GetBuildPointsBelt()->SetPointsCount(2, 7, 3, 10, true);
    a->ship->FillValidSlotIndicesForPart(&t, true);
    EXPECT_EQ(a->ship->GetSlot(1)->graphicsState, KQ::ShipSlot::Available);
    // Moving a tile on its own ship is free.
    scene->GetBuildPointsBelt()->SetPointsCount(0, 7, 3, 10, true);
    t.stateBeforePick = ShipPart::OnShip;
    a->ship->FillValidSlotIndicesForPart(&t, true);
    // With no points at all the cells are still offered, since a move from ship to ship costs 0.
    EXPECT_EQ(a->ship->GetSlot(1)->graphicsState, KQ::ShipSlot::Available);
    EXPECT_EQ(a->ship->asideSlotsGroups->groups.front()->graphicsState, 1);
    t.stateBeforePick = ShipPart::OnBelt1;
    a->ship->FillValidSlotIndicesForPart(&t, true);
    // On an aside group 1 stands for a cost that is covered and 2 for one that is not.
    EXPECT_EQ(a->ship->asideSlotsGroups->groups.front()->graphicsState, 2);
}

TEST_F(TileMovesTest, ATurnBasedDropOpensHiddenCellsThatLiftingTheTileClosesAgain)
{
    StartSession(1, false, true, 3);
    Ptr<KQ::ShipBuildSceneTurn> scene = ShowTurnScene(10);
    // Cells open only while a turn is played; each turn keeps its own.
    session->SetState(new KQ::ShipBuildSceneTurn::PaPTurnPlayingState(scene.Get()), true);
    KQ::Ship& ship = *a->ship;
    ShipPart& t = *tiles[0];
    ASSERT_TRUE(t.PickPart(a));
    ASSERT_TRUE(t.DropPartOnShipSlot(t.rotation, ship.GetSlot(1), a));
    // No Frame and no second tile are needed: in turn-based building the drop itself opens the
    // cells, while in real time that waits for the welding.
    EXPECT_TRUE(ship.plan->isValidIndex(0));
    EXPECT_TRUE(ship.plan->isValidIndex(2));
    EXPECT_FALSE(b->ship->plan->isValidIndex(0)) << "only the dropping player's plan";
    EXPECT_EQ(scene->organicCounter, 2) << "this device's player's plan grew by two cells";
    ASSERT_TRUE(t.PickPart(a));
    // The two cells are taken off the count again, so it follows what is open at the moment and
    // not how often cells were opened.
    EXPECT_EQ(scene->organicCounter, 0);
    EXPECT_FALSE(ship.plan->isValidIndex(0));
    EXPECT_FALSE(ship.plan->isValidIndex(2));
    EXPECT_TRUE(ship.plan->isValidIndex(4)) << "a starting cell stays";

    // A cell that another tile's connector points into stays open.
    ASSERT_TRUE(t.DropPartOnShipSlot(t.rotation, ship.GetSlot(1), a));
    ShipPart& u = *tiles[1];
    ASSERT_TRUE(u.PickPart(a));
    // Tile u is laid on cell 2, which exists just because t opened it. Lifting t must not close
    // the cell under u, while the empty cell 0 is reached by no other tile and closes.
    ASSERT_TRUE(u.DropPartOnShipSlot(u.rotation, ship.GetSlot(2), a));
    ASSERT_TRUE(t.PickPart(a));
    EXPECT_TRUE(ship.plan->isValidIndex(2)) << "a tile lies on it";
    EXPECT_FALSE(ship.plan->isValidIndex(0));

    // A cell opened in an earlier turn stays when the tile that opened it is lifted.
    ASSERT_TRUE(t.DropPartOnShipSlot(t.rotation, ship.GetSlot(1), a));
    ASSERT_TRUE(ship.plan->isValidIndex(0));
    // A new playing state starts a new turn with an empty record of opened cells. Cell 0 is then
    // no longer counted as opened by this turn, so the pick leaves it alone.
    session->SetState(new KQ::ShipBuildSceneTurn::PaPTurnPlayingState(scene.Get()), true);
    ASSERT_TRUE(t.PickPart(a));
    EXPECT_TRUE(ship.plan->isValidIndex(0));
}

TEST_F(TileMovesTest, ATileDroppedOnTheHeapLiesOnTheScenesHeap)
{
    StartSession(0);
    Ptr<HourglassScene> scene = new HourglassScene;
    scene->SetRoot(new TEV::Area);
    scene->heap = new KQ::Heap;
    game->SetMainScene(scene.Get());
    ShipPart& t = *tiles[0];
    ASSERT_TRUE(t.PickPart(a));
    Frame();
    ASSERT_TRUE(t.DropPartOnHeap(CIwFVec2(30, 40), a));
    // The tile hangs on the heap component before the event is applied, at the place that was
    // passed in. Where would call this elsewhere, so the parent is checked directly.
    EXPECT_EQ(t.GetParent(), scene->heap.Get());
    EXPECT_EQ(t.GetX(), 30.0f);
    EXPECT_EQ(t.GetY(), 40.0f);
    EXPECT_EQ(t.GetOwner(), nullptr);
    Frame();
    EXPECT_EQ(t.state, ShipPart::OnHeap);
    // While this device's player looks at cards the heap goes dark, then light again.
    scene->heap->Hide();
    EXPECT_TRUE(scene->heap->IsHidden());
    // The tile is darkened through its own colour, 50 instead of 255, so a tile lying on the heap
    // follows it without being touched by the test.
    EXPECT_EQ(t.modelValues.colour.r, 50);
    scene->heap->Unhide();
    EXPECT_FALSE(scene->heap->IsHidden());
    EXPECT_EQ(t.modelValues.colour.r, 255);
}

TEST_F(TileMovesTest, MovesSoundForThisDevicesPlayerAndForOthersApart)
{
    using Heard = std::vector<std::string>;
    StartSession(0);
    ListenToSounds();
    ShipPart& t = *tiles[0];
    ShipPart& u = *tiles[1];
    ShipPart& w = *tiles[2];
    // Laid face down so that the flip further on has something to turn and makes its sound.
    t.faceUp = false;
    ASSERT_TRUE(t.PickPart(a));
    EXPECT_EQ(recorder->Take(), Heard{"BuildTakePart"});
    Frame();
    EXPECT_EQ(recorder->Take(), Heard{}) << "the applied pick marks cells without a second sound";
    ASSERT_TRUE(t.FlipPart(a));
    EXPECT_EQ(recorder->Take(), Heard{"BuildFlipPart"});
    Frame();
    // The remainder keeps the rotation within 0 to 3. The refusal is then about the difference
    // from the tile's own rotation and not about a value out of range.
    EXPECT_FALSE(t.DropPartOnShipSlot((t.rotation + 1) % 4, a->ship->GetSlot(1), a));
    EXPECT_EQ(recorder->Take(), Heard{"BuildWrongPlace"}) << "another rotation than the tile's";
    EXPECT_FALSE(t.DropPartOnShipSlot(t.rotation, a->ship->GetSlot(0), a));
    EXPECT_EQ(recorder->Take(), Heard{"BuildWrongPlace"}) << "no cell to snap to";
    ASSERT_TRUE(t.DropPartOnShipSlot(t.rotation, a->ship->GetSlot(1), a));
    Frame();
    // Taken after the Frame, so the list covers the request and its event together: the drop
    // sounds once and not twice.
    EXPECT_EQ(recorder->Take(), Heard{"BuildDropPartOnShip"});

    // The next drop welds the first tile.
    Ptr<KQ::AsideSlot> aside = GiveAsideSlot(*a);
    u.PickPart(a);
    Frame();
    // Throws away the sound of the pick, so that the next list begins with the drop.
    recorder->Take();
    ASSERT_TRUE(u.DropPartOnAsideSlot(aside, a));
    // Setting a tile aside also welds the one waiting on the ship. The order is fixed: first the
    // drop, then the welding.
    EXPECT_EQ(recorder->Take(), (Heard{"BuildDropPartOnAsideSlot", "BuildWelding"}));

    // The other player's moves, as their events arrive.
    Remote(new KQ::EventPickPart, w);
    Frame();
    EXPECT_EQ(recorder->Take(), Heard{"BuildOpponentTakePart"});
    w.faceUp = false;
    Remote(new KQ::EventFlipPart, w);
    RemoteDrop(w, 1);
    Frame();
    // Both events are applied in one Frame and sound in the order they were queued, under the
    // names kept for the opponent's moves.
    EXPECT_EQ(recorder->Take(), (Heard{"BuildOpponentFlipPart", "BuildOpponentDropPartOnShip"}));
    EXPECT_FALSE(b->ship->GetSlot(1)->GetPart() == nullptr);

    // A saved game replaying behind the loading screen is silent.
    session->SetIsLoading(true);
    // Makes sure the session really is in the silent mode. Otherwise an empty list could just mean
    // that the pick was refused.
    ASSERT_TRUE(session->IsSilentLoading());
    Remote(new KQ::EventPickPart, w);
    Frame();
    EXPECT_EQ(recorder->Take(), Heard{});
    session->SetIsLoading(false);
    StopListening();
}

TEST_F(TileMovesTest, ANewCellChimesAtMostOnceEveryHalfSecond)
{
    using Heard = std::vector<std::string>;
    StartSession(0, false, true);
    ListenToSounds();
    a->ship->CreateSlot(0);
    EXPECT_EQ(recorder->Take(), Heard{"build/slotcreate.ogg"});
    game->GetTimerManager().Update(100.0f);
    // 100 ms after the first chime this cell stays silent. After 500 more, 600 in all, the next
    // one sounds again.
    a->ship->CreateSlot(2);
    EXPECT_EQ(recorder->Take(), Heard{});
    game->GetTimerManager().Update(500.0f);
    // The same index as before, so it is the time that has passed, not a new cell number, that
    // lets the chime through.
    a->ship->CreateSlot(2);
    EXPECT_EQ(recorder->Take(), Heard{"build/slotcreate.ogg"});
    recorder->BuildNomoreSlots();
    // Comes without any time having passed since the last chime, so the half second does not hold
    // back this sound.
    EXPECT_EQ(recorder->Take(), Heard{"build/outofslots.ogg"});
    StopListening();
}

TEST_F(TileMovesTest, OnlyThisDevicesPlayersWeldedTilesCountTowardsTheTilesAchievement)
{
    Ptr<TEV::Achievements> achievements = new TEV::Achievements;
    game->AddDataProvider(achievements.Get());
    Ptr<TEV::Achievement> count = new TEV::Achievement(achievements.Get(), "n_tiles", 100);
    achievements->AddLoadedAchievement(count);
    StartSession(0, true, false, 3);
    // Its own starting cabin never counts.
    a->ship->GetSlot(4)->GetPart()->fixed = false;
    a->ship->FixPartToSlot(a->ship->GetSlot(4)->GetPart());
    EXPECT_EQ(count->progress, 0);
    auto place = [&](KQ::Player& p, ShipPart& t, int cell) {
        t.PickPart(&p);
        Frame();
        ASSERT_TRUE(t.DropPartOnShipSlot(t.rotation, p.ship->GetSlot(cell), &p));
        Frame();
    };
    place(*a, *tiles[0], 1);
    EXPECT_EQ(count->progress, 0) << "not welded yet";
    // This drop welds the tile on cell 1 and leaves its own loose, so the count goes up by one and
    // not by two.
    place(*a, *tiles[1], 3);
    EXPECT_TRUE(tiles[0]->fixed);
    EXPECT_EQ(count->progress, 1);
    // The other player's welds, on this device too, do not count.
    place(*b, *tiles[2], 1);
    // b has no second tile to drop, so its tile is welded this way. b is local here, which shows
    // that being on this device is not enough to count.
    b->ship->FixAllParts();
    EXPECT_TRUE(tiles[2]->fixed);
    EXPECT_EQ(count->progress, 1);
    game->EraseDataProvider(achievements.Get());
}

TEST_F(TileMovesTest, TheAdventurePilesComeIntoViewWithTheFirstTileOnTheShip)
{
    for (int gameType : {0, 1}) {
        SCOPED_TRACE(gameType);
        StartSession(gameType);
        std::vector<Ptr<KQ::AdventureCardPile>>& piles = session->adventureCardManager.piles;
        for (int i = 0; i < 3; ++i) {
            Ptr<KQ::AdventureCardPile> pile = new KQ::AdventureCardPile(i);
            // The last pile is empty and is left where it is.
            if (i < 2)
                for (int c = 0; c < 3; ++c)
                    pile->Add(new KQ::AdventureCard, 0, 0, 0);
            // A place the layout does not use, so a pile that was left alone can be told from one
            // that was moved.
            pile->SetPosition(-1, -1);
            piles.push_back(pile);
        }
        ShipPart& t = *tiles[0];
        t.PickPart(a);
        Frame();
        ASSERT_TRUE(t.DropPartOnShipSlot(t.rotation, a->ship->GetSlot(1), a));
        Frame();
        if (gameType == 0) {
            EXPECT_FLOAT_EQ(piles[0]->GetX(), 192.0f);
            // The second pile stands one step to the right of the first: 192 + 136.72726 =
            // 328.72726, both at the same height.
            EXPECT_FLOAT_EQ(piles[1]->GetX(), 192.0f + 136.72726f);
            EXPECT_FLOAT_EQ(piles[1]->GetY(), 16.0f);
            EXPECT_FLOAT_EQ(piles[1]->GetWidth(), 109.09091f);
            EXPECT_EQ(piles[0]->GetCards().back()->GetFacing(), TEV::Card::FaceDown);
        } else {
            EXPECT_EQ(piles[0]->GetX(), -1.0f) << "turn-based building shows them otherwise";
        }
        EXPECT_EQ(piles[2]->GetX(), -1.0f);
        // Taken back up, the tile takes the piles out of view again.
        ASSERT_TRUE(t.PickPart(a));
        EXPECT_FALSE(a->ship->firstPartDropped);
        // A negative height puts the pile above the screen. In turn-based building it still has
        // the mark from the start, as nothing has moved it.
        EXPECT_EQ(piles[0]->GetY(), gameType == 0 ? -336.0f : -1.0f);
        // Another player's first tile moves nothing on this device.
        piles[0]->SetPosition(-1, -1);
        ShipPart& u = *tiles[1];
        ASSERT_TRUE(u.PickPart(b));
        u.DropPartOnShipSlot(u.rotation, b->ship->GetSlot(1), b);
        Frame();
        // The pile was put back on its mark just before, so a move caused by b's tile would show
        // here.
        EXPECT_EQ(piles[0]->GetX(), -1.0f);
    }
}

TEST_F(TileMovesTest, ALookedAtPileSpreadsItsCardsFaceUpOverTheScreen)
{
    StartSession(0);
    Ptr<TEV::Area> screen = new TEV::Area;
    screen->SetSize(1536, 3000);
    Ptr<KQ::AdventureCardPile> pile = new KQ::AdventureCardPile(0);
    screen->Add(pile, 0, 0, 0);
    // Called once without cards to show that the pile is then left as it is and the spreading
    // copes with an empty list.
    pile->SetupModeLarge(false);
    EXPECT_EQ(pile->GetX(), 0.0f) << "a pile without cards stays";
    for (int c = 0; c < 3; ++c) {
        Ptr<KQ::AdventureCard> card = new KQ::AdventureCard;
        card->SetSize(300, 462);
        card->SetFacing(TEV::Card::FaceDown);
        pile->Add(card, 0, 0, 0);
    }
    pile->SetPosition(100, 100);
    pile->SetupModeLarge(false);
    EXPECT_EQ(pile->GetWidth(), 1536.0f);
    // Half the screen's height of 3000, while the width is the screen's own.
    EXPECT_EQ(pile->GetHeight(), 1500.0f);
    // Three cards of (1536 - 100 - 128) / 3 wide, centred on one line with gaps of 64.
    std::vector<Ptr<KQ::AdventureCard>> const cards = pile->GetCards();
    // 1536 less a margin of 100 and two gaps of 64 leaves 1308, so a card is 436 wide. The line is
    // 3 * 436 + 128 = 1436 long and starts at 50, which puts the middles of the cards at 268, 768
    // and 1268.
    float const w = (1536.0f - 100.0f - 128.0f) / 3.0f;
    float const left = (1536.0f - (3.0f * w + 128.0f)) / 2.0f;
    for (size_t i = 0; i < cards.size(); ++i) {
        EXPECT_FLOAT_EQ(cards[i]->GetX(), left + w / 2.0f + float(i) * (w + 64.0f)) << i;
        EXPECT_FLOAT_EQ(cards[i]->GetY(), 750.0f);
        EXPECT_EQ(cards[i]->GetFacing(), TEV::Card::FaceUp);
    }
}

TEST_F(TileMovesTest, APlayerLooksAtAnAdventurePileAndPutsItBack)
{
    using Heard = std::vector<std::string>;
    StartSession(0);
    ListenToSounds();
    Ptr<HourglassScene> scene = new HourglassScene;
    scene->SetRoot(new TEV::Area);
    scene->heap = new KQ::Heap;
    game->SetMainScene(scene.Get());
    Ptr<TEV::Area> screen = new TEV::Area;
    screen->SetSize(1536, 3000);
    Ptr<KQ::AdventureCardPile> pile = new KQ::AdventureCardPile(0);
    screen->Add(pile, 0, 0, 0);
    for (int c = 0; c < 2; ++c)
        pile->Add(new KQ::AdventureCard, 0, 0, 0);
    session->adventureCardManager.piles.push_back(pile);

    // Looking welds the tile just placed.
    ShipPart& t = *tiles[0];
    t.PickPart(a);
    Frame();
    ASSERT_TRUE(t.DropPartOnShipSlot(t.rotation, a->ship->GetSlot(1), a));
    Frame();
    recorder->Take();
    // The take welds the pending tile at once, but the pile gets its owner when the event is
    // applied. In real time two players may reach for the same pile, and the order of their events
    // decides.
    a->TakeAdventurePile(pile);
    EXPECT_TRUE(t.fixed);
    EXPECT_EQ(pile->GetOwner(), nullptr) << "a real-time take waits for its event";
    Frame();
    EXPECT_EQ(pile->GetOwner(), a.Get());
    EXPECT_EQ(a->takenPile, pile);
    EXPECT_TRUE(pile->held);
    EXPECT_TRUE(scene->heap->IsHidden());
    EXPECT_EQ(pile->GetWidth(), 1536.0f) << "spread over the screen";
    EXPECT_EQ(a->GetCardsSeen().size(), 2u);
    // The list spans the request and its event, so one sound for the showing and one for the
    // welding also means that neither is repeated when the event arrives.
    EXPECT_EQ(recorder->Take(), (Heard{"BuildShowAdventureCards", "BuildWelding"}));

    // Another player cannot take a pile that is held.
    b->TakeAdventurePile(pile);
    // The Frame gives a request by b the chance to be applied. Without it the check would pass
    // simply because nothing had been processed yet.
    Frame();
    EXPECT_EQ(pile->GetOwner(), a.Get());
    EXPECT_EQ(b->takenPile, nullptr);
    recorder->Take();

    // Put back at once; the echoed event changes nothing.
    a->DropAdventurePile(pile);
    // Unlike the take, putting back does not wait: owner, hold and heap change within the call.
    EXPECT_EQ(pile->GetOwner(), nullptr);
    EXPECT_EQ(a->takenPile, nullptr);
    EXPECT_FALSE(pile->held);
    EXPECT_FALSE(scene->heap->IsHidden());
    EXPECT_FLOAT_EQ(pile->GetX(), 192.0f);
    EXPECT_FLOAT_EQ(pile->GetY(), 16.0f) << "a tile lies on the ship: in reach";
    Frame();
    EXPECT_EQ(pile->GetOwner(), nullptr);
    // One sound for the call and its event together, so the echo was recognised as already done.
    EXPECT_EQ(recorder->Take(), Heard{"BuildHideAdventureCards"});

    // The other player's look, as its event arrives: the pile shows small, this device's
    // heap stays.
    Ptr<KQ::EventTakeAdventureCardPile> take = new KQ::EventTakeAdventureCardPile;
    take->SetComponentID(pile->GetComponentID());
    take->playerId = b->GetID();
    game->SendEvent(Ptr<Kiln::BaseEvent>(take.Get()), b->GetID());
    Frame();
    EXPECT_EQ(pile->GetOwner(), b.Get());
    EXPECT_FALSE(scene->heap->IsHidden());
    // The pile keeps the small size it has beside the ship. It is spread over the screen for this
    // device's player, not for others.
    EXPECT_FLOAT_EQ(pile->GetWidth(), 109.09091f);
    a->DropAdventurePile(pile);
    EXPECT_EQ(pile->GetOwner(), b.Get()) << "only the holder puts it back";
    b->DropAdventurePile(pile);
    EXPECT_EQ(pile->GetOwner(), nullptr);
    // Nothing for no pile.
    a->TakeAdventurePile(nullptr);
    a->DropAdventurePile(nullptr);
    StopListening();
}

TEST_F(TileMovesTest, TurnBasedBuildingOpensOnlyAPileThePlayerHasPaidToSee)
{
    StartSession(1);
    Ptr<KQ::ShipBuildSceneTurn> scene = ShowTurnScene(10);
    Ptr<TEV::Area> screen = new TEV::Area;
    screen->SetSize(1536, 3000);
    Ptr<KQ::AdventureCardPile> pile = new KQ::AdventureCardPile(0);
    screen->Add(pile, 0, 0, 0);
    pile->Add(new KQ::AdventureCard, 0, 0, 0);
    a->TakeAdventurePile(pile);
    Frame();
    EXPECT_EQ(pile->GetOwner(), nullptr) << "not seen yet: the scene asks for the points first";
    scene->GetBuildPointsRules()->SetAdventurePileTaken(a.Get(), pile.Get());
    // The rules remember piles for each player apart, so a's payment does not open the pile for b.
    EXPECT_TRUE(scene->GetBuildPointsRules()->IsAdventurePileSeenAlready(a.Get(), pile.Get()));
    EXPECT_FALSE(scene->GetBuildPointsRules()->IsAdventurePileSeenAlready(b.Get(), pile.Get()));
    a->TakeAdventurePile(pile);
    // Checked before a Frame. Nobody else can act during a's turn, so the pile need not wait for
    // its event.
    EXPECT_EQ(pile->GetOwner(), a.Get()) << "opened at once, without an event";
    a->DropAdventurePile(pile);
    EXPECT_EQ(pile->GetOwner(), nullptr);
    EXPECT_FLOAT_EQ(pile->GetY(), -336.0f) << "no welded tile yet: out of reach";
    Frame();
    EXPECT_EQ(pile->GetOwner(), nullptr);
}

TEST_F(TileMovesTest, ATapOnAnAsideSlotTurnsOrMovesTheLastTileOrLeavesItWhereItIs)
{
    // The last tile: none, in the tapped slot, on cell 1 (with a welded tile on cell 0 that
    // hangs on it or not), or lying nowhere; the tapped slot may hold another tile.
    enum Last { None, InTapped, OnCell, OnCellHolding, Nowhere };
    struct Row {
        const char* what;
        bool withShip;
        Last last;
        bool tappedHoldsAnother;
        bool taken;
        const char* where;
        int rotation;
    };
    // The column taken is the answer of onTap. It is true in rows where nothing moves as well, and
    // false where there is no ship on this device or the last tile has no place to be moved from.
    // The rotation goes to 1 in the one row that turns the tile.
    Row const rows[] = {
        {"no local ship", false, OnCell, false, false, "a ship 1", 0},
        {"no last tile", true, None, false, true, "heap", 0},
        {"last tile in the tapped slot turns", true, InTapped, false, true, "tapped", 1},
        {"another tile in the tapped slot", true, OnCell, true, true, "a ship 1", 0},
        {"last tile moves from the ship", true, OnCell, false, true, "tapped", 0},
        {"a tile would lose its connection", true, OnCellHolding, false, true, "a ship 1", 0},
        {"last tile lies nowhere", true, Nowhere, false, false, "elsewhere", 0},
    };
    Ptr<TEV::Area> const holder = new TEV::Area;
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        StartSession(0);
        Ptr<KQ::AsideSlot> const tapped = GiveAsideSlot(*a);
        ShipPart& t = *tiles[0];
        if (row.last == OnCellHolding) {
            // Welded on cell 0: its only way to the start is through cell 1.
            a->ship->GetSlot(0)->PutPart(tiles[1]);
            // Cell 0 touches cells 1 and 3, and 3 is empty. Taking the tile off cell 1 would leave
            // this one without a way to the start, and being welded it could not be moved after
            // it.
            tiles[1]->fixed = true;
        }
        if (row.last == OnCell || row.last == OnCellHolding) {
            ASSERT_TRUE(t.PickPart(a));
            ASSERT_TRUE(t.DropPartOnShipSlot(t.rotation, a->ship->GetSlot(1), a));
            Frame();
            ASSERT_EQ(a->ship->lastPart.Get(), &t);
        } else if (row.last == InTapped) {
            ASSERT_TRUE(t.PickPart(a));
            ASSERT_TRUE(t.DropPartOnAsideSlot(tapped, a));
            Frame();
            ASSERT_EQ(a->ship->lastPart.Get(), &t);
        } else if (row.last == Nowhere) {
            // The holder gives the tile a parent that is neither ship nor aside slot, so the ship
            // has a last tile it cannot find anywhere.
            holder->Add(tiles[0]);
            a->ship->lastPart = &t;
        }
        if (row.tappedHoldsAnother)
            tapped->PutPart(tiles[2]);
        if (!row.withShip) {
            // A third player without a ship becomes this device's player. The tapped slot still
            // belongs to a's ship, but there is no local ship to move a tile on.
            Ptr<KQ::Player> c = new KQ::Player;
            c->SetID(Kiln::PlayerID(2));
            session->AddPlayer(c.Get());
            session->SetThisPlayer(c.Get());
        }
        EXPECT_EQ(tapped->onTap(0, 0), row.taken);
        Frame();
        // Where does not know aside slots, so the tapped one is asked first.
        std::string const where = a->ship->GetAsideSlot(&t) == tapped ? "tapped" : Where(t);
        EXPECT_EQ(where, row.where);
        EXPECT_EQ(t.rotation, row.rotation);
        if (row.tappedHoldsAnother) {
            EXPECT_EQ(tapped->GetCard(), tiles[2].Get()) << "the other tile stays";
        }
    }
}

// A tap on a pile takes it for this device's player where the scene leaves taps to the
// pile: in the scripted building tutorial (through the take's event) and in turn-based
// building (at once, when already paid for). Free real-time building's taps are the playing
// state's.
TEST_F(TileMovesTest, ATapTakesAPileForThisDevicesPlayerInTheTutorialAndTurnBasedBuilding)
{
    // Both are returned because the caller has to hold the screen as well: it is the pile's parent
    // and gives the size the pile is spread to.
    auto pileOnScreen = [this]() {
        Ptr<TEV::Area> screen = new TEV::Area;
        screen->SetSize(1536, 3000);
        Ptr<KQ::AdventureCardPile> pile = new KQ::AdventureCardPile(0);
        screen->Add(pile, 0, 0, 0);
        pile->Add(new KQ::AdventureCard, 0, 0, 0);
        session->adventureCardManager.piles.push_back(pile);
        return std::make_pair(screen, pile);
    };

    StartSession(0);
    Ptr<KQ::ShipBuildSceneReal> real = new KQ::ShipBuildSceneReal;
    real->SetRoot(new TEV::Area);
    game->SetMainScene(real.Get());
    auto [screen, pile] = pileOnScreen();
    EXPECT_FALSE(pile->onTap(10, 10)) << "free building";
    Frame();
    EXPECT_EQ(pile->GetOwner(), nullptr);

    real->buildMode = KQ::ShipBuildSceneReal::BuildTutorial;
    EXPECT_TRUE(pile->onTap(10, 10));
    EXPECT_EQ(pile->GetOwner(), nullptr) << "the take waits for its event";
    // One waiting event shows that the take went out by the queue. The missing owner alone could
    // also mean that the tap did nothing.
    EXPECT_EQ(session->GetEventManager()->GetEventCount(), 1);
    Frame();
    EXPECT_EQ(pile->GetOwner(), a.Get());
    EXPECT_EQ(a->takenPile, pile);
    a->DropAdventurePile(pile);
    Frame();

    // Without a player on this device the tap is the pile's, and nothing is taken.
    session->SetThisPlayer(nullptr);
    // The answer stays true with nobody to take the pile for, so it says whose tap it was and not
    // whether the pile was taken.
    EXPECT_TRUE(pile->onTap(10, 10));
    Frame();
    EXPECT_EQ(pile->GetOwner(), nullptr);

    StartSession(1);
    Ptr<KQ::ShipBuildSceneTurn> turn = ShowTurnScene(10);
    auto [turnScreen, turnPile] = pileOnScreen();
    // The tap is the pile's although it does not open. The same tap after the payment is noted
    // opens it without a Frame.
    EXPECT_TRUE(turnPile->onTap(10, 10));
    EXPECT_EQ(turnPile->GetOwner(), nullptr) << "not paid for yet";
    turn->GetBuildPointsRules()->SetAdventurePileTaken(a.Get(), turnPile.Get());
    EXPECT_TRUE(turnPile->onTap(10, 10));
    EXPECT_EQ(turnPile->GetOwner(), a.Get()) << "opened at once";

    game->SetMainScene(nullptr);
    // With no scene showing the tap is refused, even for a pile that is paid for and already held.
    EXPECT_FALSE(turnPile->onTap(10, 10)) << "no scene";
}

}  // namespace
