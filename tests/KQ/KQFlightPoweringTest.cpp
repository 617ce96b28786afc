// Powering double engines, guns and defences against a projectile: the person's taps and
// rejects give one event's payload; applied on another device's copy of the ship it powers
// the same tiles, once; damaged or foreign events power nothing; a confirmed warning sends
// once; the dialogue follows the choice.
#include "KQAdventureCard.h"
#include "KQAdventureCardManager.h"
#include "KQAdventureCardsDeck.h"
#include "KQFlightAI.h"
#include "KQFlightEvents.h"
#include "KQFlightLane.h"
#include "KQFlightSceneCardStates.h"
#include "KQFlightSceneScoring.h"
#include "KQFlightScene.h"
#include "KQFlightScenePoweringStates.h"
#include "KQFlightSceneStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipPart.h"
#include "KQDialogBubble.h"
#include "KQAvatar.h"
#include "KQFlightAvatar.h"
#include "KQShipPartHelper.h"
#include "KQShipPartKinds.h"
#include "KQShipPartType.h"
#include "KQShipTokenManager.h"
#include "KQTokens.h"

#include "KQComputerFlight.h"
#include "KQFlightTestGame.h"
#include "KQSessionFixture.h"

#include "TEV/TEVAchievements.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVEventSaver.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVSpine.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVBMLabel.h"

#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnVirtualScreen.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

using KQ::FlightScene;

using FlightPoweringGame = FlightTestGame;

namespace {

// The ship's tiles after the fixture's engine: two double engines, a double cannon, a
// catapult, a tile of two batteries and a shield, in the first free cells in grid order.
char const* const kPoweringTiles[] = {"engineDouble", "engineDouble", "gunDouble", "catapult", "battery2", "shield"};
// The values index both kPoweringTiles and tiles[p], so their order has to match the name list
// above. EngineA and EngineB must also stay next to each other, because a test reaches the second
// engine as PoweringTile(EngineA + 1).
enum PoweringTile { EngineA, EngineB, Cannon, Catapult, Batteries, Shield };

}  // namespace

// Loads the config and the game data but starts no flight. The classes below need that split:
// FlightPoweringTest starts one flight in its own SetUp, while FlightOpenSpaceTest starts a fresh
// session and flight for each run.
class FlightPoweringGameTest : public GameSessionFixture<FlightPoweringGame> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        s3eFileReadConfig();
        game->LoadGameData();
        ASSERT_TRUE(game->CanStartMission());
    }
};

// Two players get the same tiles. Player 0 loses its AI and becomes this device's player, so tests
// tap for it. Player 1 keeps its AI and serves either as the remote copy of the ship or as the
// computer opponent.
class FlightPoweringTest : public FlightPoweringGameTest {
protected:
    void SetUp() override
    {
        FlightPoweringGameTest::SetUp();
        ASSERT_TRUE(PrepareComputerFlight(*game, *session, 2));
        for (int p = 0; p < 2; ++p) {
            // The tiles are placed before the flight phase starts. The tests index the returned
            // list by PoweringTile, so the size check below also keeps tiles[p][Shield] from
            // reading past the end when a tile found no free cell.
            tiles[p] =
                PutTilesInFreeCells(*session->GetKQPlayer(p)->ship,
                                    std::vector<const char*>(std::begin(kPoweringTiles), std::end(kPoweringTiles)));
            ASSERT_EQ(tiles[p].size(), std::size(kPoweringTiles));
        }
        // Player 0 is this device's person; player 1 stands for the same ship elsewhere.
        session->GetKQPlayer(0)->RemoveAI();
        session->SetThisPlayer(session->GetKQPlayer(0).Get());
        game->StartFlightPhase();
        // One frame runs before the scene is looked up. The pointer kept in scene is a plain one
        // that owns nothing, so it serves only while this flight's scene exists.
        RunFlightFrame(*game);
        scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
        ASSERT_NE(scene, nullptr);
        // The battery tile starts with two batteries. Later expectations count down from this
        // number, such as 2 - c.enginesPowered, so another starting amount would upset them all.
        ASSERT_EQ(batteries(0), 2);
    }

    KQ::Ship& ship(int p) { return *session->GetKQPlayer(p)->ship; }
    // The slot index in the ship's grid is also the key used in an event's poweredTiles and the
    // value of sourceSlot, which lets tests compare tiles with payload entries directly.
    int index(int p, PoweringTile t) { return int(tiles[p][t]->GetSlotIndex()); }
    // Counts the unused batteries of the fixture's own battery tile and no other tile's. Powering
    // a tile lowers the count at once, before any event returns: after one tap it is 1, and a
    // reject brings it back to 2.
    int batteries(int p)
    {
        return int(ship(p).GetTokenManager()->GetUnusedTokensByPart(tiles[p][Batteries], KQ::Token::Battery).size());
    }
    // The powered valid tiles, by grid index.
    std::vector<int> powered(int p)
    {
        // Looks at the two engines alone, in the order EngineA, EngineB. A powered cannon or
        // shield would not show up here, so tests that use those tiles call poweredOf instead.
        std::vector<int> result;
        for (PoweringTile t : {EngineA, EngineB})
            if (ship(p).IsPartPowered(tiles[p][t].Get()))
                result.push_back(index(p, t));
        return result;
    }
    // Makes a new engine choice the session's current state. The returned Ptr keeps the state
    // alive after it pops, which is why tests can still ask IsDone() afterwards.
    Ptr<FlightScene::PowerEnginesState> push(int p)
    {
        Ptr<FlightScene::PowerEnginesState> state =
            new FlightScene::PowerEnginesState(scene, session->GetKQPlayer(p).Get());
        session->SetSubState(state.Get(), true);
        return state;
    }

    FlightScene* scene = nullptr;
    // The first index is the player, the second a PoweringTile. Both lists are built from the same
    // names in the same order, so tiles[0][t] and tiles[1][t] are matching tiles.
    std::vector<Ptr<KQ::ShipPart>> tiles[2];
};

// Each case runs one choice through three stages: the preview on ship 0, the same event coming
// back to that state, and the payload applied to ship 1. With two taps, both ships end with
// EngineA and EngineB powered and no battery left.
TEST_F(FlightPoweringTest, TheChoiceGivesOnePayloadThatPowersTheSameTilesOnAnotherCopyOnce)
{
    // enginesPowered is also the number of batteries spent, since each engine takes one. The
    // checks below derive the powered tiles, the payload size and the remaining batteries from
    // this single number.
    struct Case {
        const char* name;
        std::function<void(FlightScene::PowerEnginesState&)> choose;
        int enginesPowered;
    };
    std::vector<Case> const cases = {
        {"a tap on the batteries powers one engine, the first by grid index among equals",
         [&](auto& s) { EXPECT_TRUE(s.TapTokenTile(tiles[0][Batteries].Get())); }, 1},
        {"two taps power both",
         [&](auto& s) {
             s.TapTokenTile(tiles[0][Batteries].Get());
             s.TapTokenTile(tiles[0][Batteries].Get());
         },
         2},
        {"a third tap finds no engine left",
         [&](auto& s) {
             s.TapTokenTile(tiles[0][Batteries].Get());
             s.TapTokenTile(tiles[0][Batteries].Get());
             EXPECT_FALSE(s.TapTokenTile(tiles[0][Batteries].Get()));
         },
         2},
        {"a tap on a powered engine gives its battery back",
         [&](auto& s) {
             s.TapTokenTile(tiles[0][Batteries].Get());
             EXPECT_TRUE(s.TapPoweredTile(tiles[0][EngineA].Get()));
         },
         0},
        {"a tap on a tile without tokens does nothing",
         [&](auto& s) { EXPECT_FALSE(s.TapTokenTile(tiles[0][Cannon].Get())); }, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<FlightScene::PowerEnginesState> state = push(0);
        ASSERT_EQ(state->GetValidParts().size(), 2u);
        // The one-tap case rests on this order: the tap names only the battery tile, and the state
        // picks the first engine that is still unpowered.
        EXPECT_EQ(state->GetValidParts()[0], tiles[0][EngineA]) << "equal engines in grid order";
        ASSERT_NE(state->GetEvent(), nullptr);
        c.choose(*state);
        // Copied by value, so the steps below work from the choice as it stood here, whatever the
        // state does to its own event when it processes the returning one and pops.
        KQ::EventFlightTilesPowered const choice = *state->GetEvent();
        ASSERT_EQ(int(choice.poweredTiles.size()), c.enginesPowered);
        std::vector<int> expected;
        for (int e = 0; e < c.enginesPowered; ++e) {
            // Engines fill up in grid order, so a count of 1 means EngineA alone and a count of 2
            // means both. The same loop therefore builds the expected list for every case.
            int const engine = index(0, PoweringTile(EngineA + e));
            expected.push_back(engine);
            ASSERT_EQ(choice.poweredTiles.count(engine), 1u);
            EXPECT_EQ(choice.poweredTiles.at(engine).sourceSlot, index(0, Batteries));
            EXPECT_EQ(choice.poweredTiles.at(engine).tokenKind, int32_t(KQ::Token::Battery));
        }
        EXPECT_EQ(powered(0), expected) << "lit at once on this device";
        EXPECT_EQ(batteries(0), 2 - c.enginesPowered);

        // The event comes back to this device: nothing changes twice.
        Ptr<KQ::EventFlightTilesPowered> back = new KQ::EventFlightTilesPowered(choice);
        state->ProcessGameEvent(back.Get());
        EXPECT_TRUE(state->IsDone());
        EXPECT_NE(session->GetCurrentState(), state.Get()) << "applied, the state pops";
        EXPECT_EQ(powered(0), expected);
        EXPECT_EQ(batteries(0), 2 - c.enginesPowered);

        // The same payload on the copy of the ship (the other device's view of it).
        Ptr<FlightScene::PowerEnginesState> copy = push(1);
        Ptr<KQ::EventFlightTilesPowered> remote = new KQ::EventFlightTilesPowered(choice);
        // Only the acting player changes. The tile and source indices from ship 0 are used as they
        // are, which works because both ships hold the same tiles in the same cells.
        remote->actingPlayer.value = 1;
        copy->ProcessGameEvent(remote.Get());
        EXPECT_EQ(powered(1), expected) << "the same powered map";
        EXPECT_EQ(batteries(1), 2 - c.enginesPowered);
        // CheckedPowering yields the part of a payload that can still be applied to a ship. The
        // tiles are already powered by now, so a repeated delivery would neither light a tile nor
        // spend a battery.
        EXPECT_TRUE(FlightScene::PoweringState::CheckedPowering(ship(1), *remote, copy->GetValidParts()).empty())
            << "a second application finds nothing to do";

        for (int p = 0; p < 2; ++p) {
            // Both ships go back to dark tiles and two free batteries. Without this the next case
            // would begin with fewer batteries and its expected 2 - c.enginesPowered would be
            // wrong.
            ship(p).UnpowerAllParts(false);
            ship(p).ClearTokensToRemove();
        }
    }
}

// Two separate hints are checked. The picture pulses when the player looks at the track while
// tiles can still be powered; the accept bubble starts to pulse only when the second of the two
// engines is powered.
TEST_F(FlightPoweringTest, TheOwnPicturePulsesWhileTilesRemainAndTheAcceptOnceAllArePowered)
{
    Ptr<FlightScene::PowerEnginesState> state = push(0);
    // Back on the track, away from the own ship.
    scene->SetView(false, nullptr, false);
    // The view has changed since the state was pushed, so the state's UI is set again before the
    // pulses and the hint are read.
    state->SetStateUI(true);
    KQ::FlightAvatar* mine = scene->lane->GetAvatarByPlayer(session->GetKQPlayer(0).Get());
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(mine->GetPicture(), nullptr);
    ASSERT_NE(mine->GetMainBubble(), nullptr);
    using TEV::Component;
    EXPECT_TRUE(mine->GetPicture()->HasVisualState(Component::VS_PULSING)) << "tap here to see your ship";
    // Copied into a string because the taps below may change the label's text. The search is for
    // English words, so the check depends on the language of the loaded strings.
    std::string const hint = scene->statusBar->GetLabel()->GetText();
    EXPECT_NE(hint.find("tap your picture"), std::string::npos) << hint;
    EXPECT_FALSE(mine->GetMainBubble()->HasVisualState(Component::VS_PULSING));
    state->TapTokenTile(tiles[0][Batteries].Get());
    EXPECT_FALSE(mine->GetMainBubble()->HasVisualState(Component::VS_PULSING)) << "one engine still unpowered";
    state->TapTokenTile(tiles[0][Batteries].Get());
    ASSERT_EQ(powered(0).size(), 2u);
    EXPECT_TRUE(mine->GetMainBubble()->HasVisualState(Component::VS_PULSING)) << "all there is to do is accept";
    state->Reject();
}

// A reject has to undo the preview on the ship and still send an event, with an empty map, so that
// the other devices learn that the choice is over.
TEST_F(FlightPoweringTest, RejectGivesEveryBatteryBackAndSendsAnEmptyChoiceOnce)
{
    Ptr<FlightScene::PowerEnginesState> state = push(0);
    state->TapTokenTile(tiles[0][Batteries].Get());
    state->TapTokenTile(tiles[0][Batteries].Get());
    ASSERT_EQ(powered(0).size(), 2u);
    state->Reject();
    EXPECT_TRUE(state->IsDone());
    EXPECT_TRUE(powered(0).empty());
    EXPECT_EQ(batteries(0), 2);
    // Nothing more is chosen or sent once the choice is closed.
    EXPECT_FALSE(state->TapTokenTile(tiles[0][Batteries].Get()));
    // Both calls come after the reject and must have no effect. If either were still heeded, the
    // count of sent events below would be more than 1.
    state->Accept();
    state->DialogConfirmed();
    session->ProcessEvents(kFlightFrameMs);
    int sent = 0;
    // The saver's list holds other kinds of events too, so the cast picks out the powering ones.
    // The list is read after ProcessEvents, once the session has handled what the state sent.
    for (Ptr<Kiln::BaseEvent> const& event : session->GetEventSaver().events)
        if (auto const* tiles = dynamic_cast<KQ::EventFlightTilesPowered const*>(event.Get())) {
            ++sent;
            EXPECT_TRUE(tiles->poweredTiles.empty());
            EXPECT_EQ(int(tiles->actingPlayer.value), 0);
        }
    EXPECT_EQ(sent, 1);
    EXPECT_TRUE(powered(0).empty()) << "the empty event powers nothing";
}

// One of two engines is powered, the situation in which accepting can bring up a warning. The test
// calls DialogConfirmed directly, as the dialog's yes would, so no dialog has to be shown.
TEST_F(FlightPoweringTest, AConfirmedWarningSendsTheChoiceOnceAndClosesIt)
{
    Ptr<FlightScene::PowerEnginesState> state = push(0);
    state->TapTokenTile(tiles[0][Batteries].Get());
    state->DialogConfirmed();
    EXPECT_TRUE(state->IsDone());
    // A second tap on the dialog's yes.
    state->DialogConfirmed();
    session->ProcessEvents(kFlightFrameMs);
    int sent = 0;
    for (Ptr<Kiln::BaseEvent> const& event : session->GetEventSaver().events)
        sent += dynamic_cast<KQ::EventFlightTilesPowered const*>(event.Get()) != nullptr;
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(powered(0), std::vector<int>{index(0, EngineA)});
}

// Each payload holds one entry with a single thing wrong, so a failure points at the check
// concerned. Player 1's state must refuse the entry and leave both engines dark and both batteries
// free.
TEST_F(FlightPoweringTest, DamagedOrForeignPoweringEventsPowerNothing)
{
    int const engine = index(1, EngineA);
    int const source = index(1, Batteries);
    struct Case {
        const char* name;
        int tile;
        int sourceSlot;
        int kind;
        int actor;
        // Whether the event ends the state. One from the acting player closes the choice even when
        // its content is refused, so the flight can go on; one from another player is ignored and
        // the choice stays open.
        bool popped;
    };
    std::vector<Case> const cases = {
        {"a tile index of -1", -1, source, KQ::Token::Battery, 1, true},
        {"a tile index of 999", 999, source, KQ::Token::Battery, 1, true},
        {"a tile that may not be powered here", index(1, Cannon), source, KQ::Token::Battery, 1, true},
        {"a source without batteries", engine, index(1, Catapult), KQ::Token::Battery, 1, true},
        {"a source index of 999", engine, 999, KQ::Token::Battery, 1, true},
        {"the wrong kind of token", engine, source, KQ::Token::Crew, 1, true},
        {"a kind that is no token", engine, source, 7, 1, true},
        {"another player's event", engine, source, KQ::Token::Battery, 0, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<FlightScene::PowerEnginesState> state = push(1);
        Ptr<KQ::EventFlightTilesPowered> event = new KQ::EventFlightTilesPowered;
        event->actingPlayer.value = Kiln::PlayerID(c.actor).value;
        // Indexing the map inserts the entry under any key, including -1 and 999. The bounds are
        // therefore tested where the event is applied, not where it is built.
        event->poweredTiles[c.tile] = KQ::EventFlightTilesPowered::PowerInfo{c.sourceSlot, c.kind, 0};
        state->ProcessGameEvent(event.Get());
        EXPECT_TRUE(powered(1).empty());
        EXPECT_EQ(batteries(1), 2);
        EXPECT_EQ(session->GetCurrentState() != state.Get(), c.popped);
        // The ignored event left the state in place, so it is taken off by hand. Otherwise it
        // would stay beneath whatever is pushed next.
        if (!c.popped)
            session->SwitchBackState(true);
    }
}

// Nothing here fixes how many engines the AI should power, only that its choice is orderly: the
// powered engines are the first ones in the state's order, at one battery each.
TEST_F(FlightPoweringTest, TheComputerPlayerSendsOneEventThatPowersWhatItCan)
{
    Ptr<FlightScene::PowerEnginesState> state = push(1);
    KQ::FlightAI* ai = session->GetKQPlayer(1)->flightAI.Get();
    ASSERT_NE(ai, nullptr);
    // Open space, with the rival on the track to fly past.
    ai->currentCard = KQ::AdventureCardHelper::CreateAdventureCard(KQ::AdventureCard::OpenSpace);
    // The card is handed to the AI directly and not dealt from the deck. It is set before
    // ChargeParts, which has to judge the engines for open space.
    ai->currentCard->type = KQ::AdventureCard::OpenSpace;
    ai->ChargeParts(state->GetValidParts());
    // The AI's event takes effect through the flight's frames. The loop ends as soon as the state
    // has popped, and the limit of five frames keeps a choice that never closes from hanging the
    // test.
    for (int i = 0; i < 5 && session->GetCurrentState() == state.Get(); ++i)
        RunFlightFrame(*game);
    EXPECT_TRUE(state->IsDone());
    // However many it found worth powering, the first parts in the state's order, a battery
    // each.
    std::vector<int> const valid = {index(1, EngineA), index(1, EngineB)};
    std::vector<int> const on = powered(1);
    // Fatal on purpose: the next check takes the first on.size() elements of valid and would run
    // past its end if more were powered. With one engine on, the expected list is EngineA alone
    // and one battery is left.
    ASSERT_LE(on.size(), valid.size());
    EXPECT_EQ(on, std::vector<int>(valid.begin(), valid.begin() + ptrdiff_t(on.size())));
    EXPECT_EQ(batteries(1), 2 - int(on.size()));
}

namespace {

// Two computer ships; the leader's extra tiles and whether it keeps the fixture's engine.
struct OpenSpaceCase {
    const char* name;
    std::vector<const char*> leaderTiles;
    bool leaderEngine;
    // The engine power without any battery and with as many as can be used. The normal engine
    // gives 1 and a powered double engine adds 2, so a ship with both and a battery tile ranges
    // from 1 to 3.
    int min;
    int max;
    int distance;
    // Chooses which message the test builds and then looks for in the flight's log. It is compared
    // as text and not as a pointer.
    const char* logKey;
    bool leaderLeaves;
};

// What one run leaves behind, copied out so that a live flight can be compared with its replay
// after the session has been replaced. The distance of -1 marks a run that returned early, since 0
// is a real result.
struct OpenSpaceResult {
    std::vector<int> track;
    std::vector<std::string> log;
    int distance = -1;
    std::pair<int32_t, int32_t> range;
    TEV::EventSaver::EventList events;
};

}  // namespace

class FlightOpenSpaceTest : public FlightPoweringGameTest {
protected:
    // Flies one open space card in a new session and collects the result. With a null log the
    // computer players decide for themselves; with the events of an earlier run the same flight is
    // replayed from them.
    OpenSpaceResult fly(OpenSpaceCase const& c, const TEV::EventSaver::EventList* log)
    {
        OpenSpaceResult result;
        Ptr<KQ::GameSession> s = new KQ::GameSession;
        game->changeGameSession(s, true);
        // The fixture's member follows the new session, so the test body reads the players of the
        // flight just flown.
        session = s;
        EXPECT_TRUE(PrepareComputerFlight(*game, *s, 2));
        KQ::Ship& leader = *s->GetKQPlayer(0)->ship;
        // Walks the whole grid, since a cell may have no slot and a slot no tile. Only the plain
        // engine is removed, before the leader's extra tiles go in and before the flight starts.
        if (!c.leaderEngine)
            for (int index = 0; index < int(leader.plan->width * leader.plan->height); ++index)
                if (Ptr<KQ::ShipSlot> slot = leader.GetSlot(index);
                    slot && slot->GetPart() && slot->GetPart()->getType(true)->name == Kiln::String("engine"))
                    slot->RemoveCard();
        // The checks in this method are EXPECT and not ASSERT because googletest's fatal
        // assertions can only be used in functions that return void. That is also why a missing
        // scene is handled below by an explicit return.
        EXPECT_EQ(PutTilesInFreeCells(leader, c.leaderTiles).size(), c.leaderTiles.size());
        game->StartFlightPhase();
        RunFlightFrame(*game);
        auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
        EXPECT_NE(scene, nullptr);
        if (!scene)
            return result;
        Ptr<KQ::AdventureCardsDeck> deck = s->adventureCardManager.GetFlightDeck();
        // The deck is emptied so that the open space card is the only one. The scene was created
        // with the old deck, so cardsLeft has to be set again after the change.
        deck->ClearDeck();
        Ptr<KQ::AdventureCard> card = KQ::AdventureCardHelper::CreateAdventureCard(KQ::AdventureCard::OpenSpace);
        if (!card)
            card = new KQ::AdventureCard;
        // Set for both ways of getting a card, because the plain AdventureCard made when the
        // helper returns null has not been told its type.
        card->type = KQ::AdventureCard::OpenSpace;
        deck->AddCardToDeck(card.Get(), true);
        scene->cardsLeft = deck->GetDeckSize();
        // A replay starts once the card is dealt: the flight's own first decisions (the
        // aliens) are left out of the log it replays.
        if (log) {
            for (Ptr<Kiln::BaseEvent> const& event : *log)
                if (!dynamic_cast<KQ::EventFlightAliensPlaced const*>(event.Get()))
                    s->GetEventSaver().AddEvent(event.Get());
            s->GetEventSaver().LoadAllEvents();
        }
        // Remembers how long the log is before the card is played, so the result holds only what
        // the card and the states after it write. A session without a log gives 0 here and an
        // empty list at the end.
        int const logStart = s->log ? s->log->GetEntriesCount() : 0;
        Ptr<KQ::Player> first = s->GetKQPlayer(0);
        bool seen = false;
        // Until the score (a replay goes straight on to the scoring).
        for (int i = 0; i < 60 * 60 && !dynamic_cast<FlightScene::EndFlightState*>(s->GetCurrentState()) &&
                        !dynamic_cast<FlightScene::AfterScoringState*>(s->GetCurrentState());
             ++i) {
            // The state is visible only between frames, so it is looked for before each one. The
            // range is taken once, the first time the step has reached 1, and later changes to the
            // ship do not overwrite it.
            if (auto* open = dynamic_cast<FlightScene::OpenSpaceState*>(s->GetCurrentState()); open && !seen) {
                if (open->GetStep() >= 1) {
                    result.range = open->GetEnginesRange(first.Get());
                    seen = true;
                }
            }
            RunFlightFrame(*game);
        }
        result.distance = first->cardDistance;
        // The track is recorded as the order of the players' ids on the lane, and the distance
        // covered is kept separately. A replay has to match in both.
        for (Ptr<KQ::Player> const& p : scene->lane->GetPlayersInOrder())
            result.track.push_back(int(p->GetID().value));
        for (int i = logStart; s->log && i < s->log->GetEntriesCount(); ++i)
            result.log.push_back(s->log->GetEntryText(i).c_str());
        result.events = s->GetEventSaver().events;
        return result;
    }
};

// Every case is flown twice. The live run is checked against the numbers in the table and its log
// message; its events then drive a second run that must give the same order, distance and log.
TEST_F(FlightOpenSpaceTest, EachShipMovesByItsEnginePowerAfterPoweringAndTheReplayRepeatsTheTrack)
{
    // Range and distance differ where a battery is not worth spending: engine, double engine and
    // batteries range from 1 to 3, yet the leader moves 1. Without the plain engine the range is 0
    // to 2, and one battery buys a move of 2.
    std::vector<OpenSpaceCase> const cases = {
        {"one engine, nothing to power", {}, true, 1, 1, 1, "move", false},
        {"a double engine and batteries, leading on the last card: nothing is worth a battery",
         {"engineDouble", "battery2"},
         true,
         1,
         3,
         1,
         "move",
         false},
        {"a double engine without batteries", {"engineDouble"}, true, 1, 1, 1, "move", false},
        {"no engine at all leaves the flight", {}, false, 0, 0, 0, "not_move", true},
        {"only a double engine with batteries: powered, it flies",
         {"engineDouble", "battery2"},
         false,
         0,
         2,
         2,
         "energy_move",
         false},
    };
    for (OpenSpaceCase const& c : cases) {
        SCOPED_TRACE(c.name);
        OpenSpaceResult const live = fly(c, nullptr);
        EXPECT_EQ(live.range, (std::pair<int32_t, int32_t>{c.min, c.max}));
        EXPECT_EQ(live.distance, c.distance);
        // The scene is fetched after fly, which started a new flight. It and the leader belong to
        // the live run, so both are used up before the replay below replaces the session.
        auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
        ASSERT_NE(scene, nullptr);
        Ptr<KQ::Player> leader = session->GetKQPlayer(0);
        // The expected line comes from the game's own string table, so the test does not depend on
        // the wording. In the last form the 1 is the number of batteries spent, followed by the
        // distance.
        std::string const expected = c.logKey == std::string("move")
                                         ? scene->strings->Msg("move", leader.Get(), c.distance).c_str()
                                     : c.logKey == std::string("not_move")
                                         ? scene->strings->Msg("not_move", leader.Get()).c_str()
                                         : scene->strings->Msg("energy_move", leader.Get(), 1, c.distance).c_str();
        EXPECT_NE(std::find(live.log.begin(), live.log.end(), expected), live.log.end()) << expected;
        EXPECT_EQ(leader->ship->resigned, c.leaderLeaves);
        if (c.leaderLeaves) {
            std::string const removal =
                FlightScene::PlayersMsg(scene->strings.Get(), "no_engines", {Kiln::WeakPtr<KQ::Player>(leader.Get())})
                    .c_str();
            EXPECT_NE(std::find(live.log.begin(), live.log.end(), removal), live.log.end()) << removal;
        }
        // The same case is passed again because the replay needs the same ships as the live run:
        // the recorded events name tiles by their grid index.
        OpenSpaceResult const replay = fly(c, &live.events);
        EXPECT_EQ(replay.track, live.track);
        EXPECT_EQ(replay.distance, live.distance);
        // The replay goes on through the scoring, which the live flight waits to begin.
        ASSERT_GE(replay.log.size(), live.log.size());
        EXPECT_EQ(std::vector<std::string>(replay.log.begin(), replay.log.begin() + ptrdiff_t(live.log.size())),
                  live.log);
    }
}

// Halves are written with the sign ½, which is the two bytes C2 BD in UTF-8. A half below one
// drops the leading zero, so 0.5 gives the sign alone while 12.5 gives 12 followed by it.
TEST(FlightFormatFloatTest, WholeValuesAndHalves)
{
    struct Case {
        float value;
        const char* text;
    };
    for (Case const& c : {Case{0.0f, "0"}, Case{3.0f, "3"}, Case{2.5f, "2\xC2\xBD"}, Case{0.5f, "\xC2\xBD"},
                          Case{12.5f, "12\xC2\xBD"}}) {
        SCOPED_TRACE(c.value);
        EXPECT_STREQ(FlightScene::FormatFloat(c.value).c_str(), c.text);
    }
}

// Adds helpers for the states that power other tiles than engines: reading the status bar and the
// bubbles, pushing any powering state, and sending a finished choice to the second ship.
class FlightPoweringVariantsTest : public FlightPoweringTest {
protected:
    // Gives an empty string when the bar, its label or the text is missing, so a check on the
    // status fails with a message and does not crash.
    std::string status() const
    {
        auto* label = scene->statusBar ? scene->statusBar->GetLabel() : nullptr;
        return label && label->GetText() ? label->GetText() : "";
    }
    std::string text(const char* key) const { return scene->flightString(key).c_str(); }
    // Returns a reference without checking for null, so it may be called only for a player who has
    // an avatar on the lane.
    KQ::FlightAvatar& avatar(int p) { return *scene->lane->GetAvatarByPlayer(session->GetKQPlayer(p).Get()); }
    // The tiles powered among the given ones.
    std::vector<int> poweredOf(int p, std::vector<PoweringTile> const& among)
    {
        // The result follows the order of the tiles asked for, not grid order. Two results can be
        // compared only when both were asked for with the same list.
        std::vector<int> result;
        for (PoweringTile t : among)
            if (ship(p).IsPartPowered(tiles[p][t].Get()))
                result.push_back(index(p, t));
        return result;
    }
    // The choice's payload comes back to this device and reaches the other device's copy
    // of the ship: both end with the tiles the choice lit, and nothing applies twice.
    void expectSameOnCopy(FlightScene::PoweringState& live, Ptr<FlightScene::PoweringState> copy,
                          std::vector<PoweringTile> const& among)
    {
        // The live state must still be the current one, with its choice made and not yet applied.
        // The caller builds the copy state beforehand, but it is pushed only after the live one
        // has popped.
        ASSERT_EQ(session->GetCurrentState(), &live);
        KQ::EventFlightTilesPowered const choice = *live.GetEvent();
        std::vector<int> const lit = poweredOf(0, among);
        live.ProcessGameEvent(new KQ::EventFlightTilesPowered(choice));
        EXPECT_EQ(poweredOf(0, among), lit);
        EXPECT_NE(session->GetCurrentState(), &live);
        session->SetSubState(copy.Get(), true);
        Ptr<KQ::EventFlightTilesPowered> remote = new KQ::EventFlightTilesPowered(choice);
        remote->actingPlayer.value = 1;
        copy->ProcessGameEvent(remote.Get());
        EXPECT_NE(session->GetCurrentState(), copy.Get());
        EXPECT_EQ(poweredOf(1, among), lit) << "the same powered map on the copy";
        // This holds only if both ships had the same free batteries before the choice, so cases
        // that share a flight call reset between them.
        EXPECT_EQ(batteries(1), batteries(0));
        EXPECT_TRUE(FlightScene::PoweringState::CheckedPowering(ship(1), *remote, copy->GetValidParts()).empty());
    }
    void reset()
    {
        for (int p = 0; p < 2; ++p) {
            ship(p).UnpowerAllParts(false);
            ship(p).ClearTokensToRemove();
        }
    }
    // Builds any powering state for player p and makes it current. The scene and the player come
    // first in each constructor; the remaining arguments, such as an enemy's strength, are passed
    // on unchanged.
    template <class State, class... Args>
    Ptr<State> pushState(int p, Args&&... args)
    {
        Ptr<State> state = new State(scene, session->GetKQPlayer(p).Get(), std::forward<Args>(args)...);
        session->SetSubState(state.Get(), true);
        return state;
    }
    std::vector<Ptr<KQ::ShipPart>> parts(int p, std::vector<PoweringTile> const& which)
    {
        std::vector<Ptr<KQ::ShipPart>> result;
        for (PoweringTile t : which)
            result.push_back(tiles[p][t]);
        return result;
    }
};

// The catapult is among the valid tiles of a cannon choice although a battery cannot power it. The
// test follows that difference through the taps, then checks that the second ship ends up the
// same.
TEST_F(FlightPoweringVariantsTest, CannonsTakeBatteriesByTapTheCatapultNotAndTheCopyAgrees)
{
    // Another player's chooser shows "?" until his event is applied.
    pushState<FlightScene::PowerCannonsState>(1);
    EXPECT_NE(std::string(avatar(1).GetMainText().c_str()).find(" ?"), std::string::npos);
    EXPECT_NE(status().find(scene->strings->Msg("stat_p_powering_cannons", session->GetKQPlayer(1).Get()).c_str()),
              std::string::npos)
        << status();
    // Takes player 1's state off again before player 0 gets a chooser, so that the checks below
    // read the texts set for this device's player.
    session->SwitchBackState(true);

    Ptr<FlightScene::PowerCannonsState> state = pushState<FlightScene::PowerCannonsState>(0);
    std::vector<Ptr<KQ::ShipPart>> const& valid = state->GetValidParts();
    EXPECT_NE(std::find(valid.begin(), valid.end(), tiles[0][Cannon]), valid.end());
    EXPECT_NE(std::find(valid.begin(), valid.end(), tiles[0][Catapult]), valid.end());
    EXPECT_EQ(std::find(valid.begin(), valid.end(), tiles[0][EngineA]), valid.end());
    auto const range = state->GetCannonsRange();
    ASSERT_LT(range.first, range.second);
    std::string const rangeText = std::string("<div c='AAAAAA'>(") + FlightScene::FormatFloat(range.first).c_str() +
                                  "-" + FlightScene::FormatFloat(range.second).c_str() + ")</div>";
    // A result of 0 means that the text begins with the range, not merely that it contains it. The
    // ASSERT_LT above makes sure there is a real range to show.
    EXPECT_EQ(std::string(avatar(0).GetMainText().c_str()).find(rangeText), 0u) << avatar(0).GetMainText().c_str();
    EXPECT_NE(status().find(text("stat_drag_battery_to_gun_or_ok")), std::string::npos) << status();

    float const before = ship(0).GetCannonsPower();
    EXPECT_TRUE(state->TapTokenTile(tiles[0][Batteries].Get())) << "a battery powers the double cannon";
    EXPECT_EQ(poweredOf(0, {Cannon, Catapult}), std::vector<int>{index(0, Cannon)});
    // One of the two batteries is still free here, so the tap is refused because of the tile that
    // is left and not for want of a battery.
    EXPECT_FALSE(state->TapTokenTile(tiles[0][Batteries].Get())) << "no battery powers a catapult";
    float const after = ship(0).GetCannonsPower();
    EXPECT_GT(after, before);
    EXPECT_NE(std::string(avatar(0).GetMainText().c_str()).find(FlightScene::FormatFloat(after).c_str()),
              std::string::npos);

    expectSameOnCopy(*state, new FlightScene::PowerCannonsState(scene, session->GetKQPlayer(1).Get()),
                     {Cannon, Catapult});
    std::string const shown = avatar(1).GetMainText().c_str();
    EXPECT_EQ(shown.find("AAAAAA"), std::string::npos) << "once applied the range goes and the value shows";
    EXPECT_NE(shown.find(FlightScene::FormatFloat(after).c_str()), std::string::npos) << shown;
}

// The enemy strengths are worked out from the ship's measured firepower and not fixed in advance,
// so the cases stay below, level with and above the enemy even if the tiles' values change.
TEST_F(FlightPoweringVariantsTest, AgainstAnEnemyAcceptNeedsATieAndTheIconsCompare)
{
    float const unpowered = ship(0).GetCannonsPower();
    {
        Ptr<FlightScene::PowerCannonsState> probe = pushState<FlightScene::PowerCannonsState>(0);
        // Measures the firepower with one battery in use. The state is popped without a reject, so
        // the cannon is still powered when the value is read below; reset then undoes it.
        probe->TapTokenTile(tiles[0][Batteries].Get());
        session->SwitchBackState(true);
    }
    float const powered = ship(0).GetCannonsPower();
    reset();
    ASSERT_GT(powered, unpowered);
    struct Case {
        const char* name;
        float strength;
        bool tap;
        const char* icon;  // null: no fight icon in the main bubble
        bool acceptActive;
        const char* statusKey;
        // The accept bubble pulses once the enemy is beaten (or nothing is left to power).
        bool pulses;
    };
    // If the powered strength were 2.5, the first enemy would have ceil(2.5) + 1 = 4, the tie
    // would be skipped as not whole, and the third would have floor(2.5) - 1 = 1.
    std::vector<Case> const cases = {
        {"below the enemy", std::ceil(powered) + 1, true, nullptr, false,
         "stat_drag_battery_to_gun_for_strength_or_cancel", false},
        {"a tie", powered, true, "dialog_fight_tie", true, nullptr, false},
        {"above the enemy", std::floor(powered) - 1, true, "dialog_fight_win", true, "stat_confirm_or_cancel", true},
        {"nothing powered, below", std::ceil(powered), false, nullptr, false,
         "stat_drag_battery_to_gun_for_strength_or_cancel", false},
        {"nothing powered, already above", std::floor(unpowered) - 1, false, "dialog_fight_win", true,
         "stat_confirm_or_cancel", true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.strength != std::floor(c.strength))
            continue;  // a half firepower cannot tie a whole strength
        Ptr<FlightScene::EnemyCombatPowerCannonsState> state =
            pushState<FlightScene::EnemyCombatPowerCannonsState>(0, int32_t(c.strength));
        if (c.tap) {
            ASSERT_TRUE(state->TapTokenTile(tiles[0][Batteries].Get()));
        }
        std::string const main = avatar(0).GetMainText().c_str();
        for (const char* icon : {"dialog_fight_tie", "dialog_fight_win"})
            EXPECT_EQ(main.find(icon) != std::string::npos, c.icon && std::string(icon) == c.icon) << icon;
        EXPECT_NE(std::string(avatar(0).GetSecondText().c_str()).find("dialog_fight_loss"), std::string::npos);
        EXPECT_EQ(avatar(0).GetMainBubble()->IsTappable(), c.acceptActive);
        EXPECT_TRUE(avatar(0).GetSecondBubble()->IsTappable()) << "reject is always there";
        EXPECT_EQ(avatar(0).GetMainBubble()->HasVisualState(TEV::Component::VS_PULSING), c.pulses);
        if (c.statusKey) {
            // The confirm text takes no argument, while the other one contains the strength the
            // player needs, so it has to be built with the same number as the state was given.
            std::string const expected = c.statusKey == std::string("stat_confirm_or_cancel")
                                             ? text(c.statusKey)
                                             : scene->strings->Msg(c.statusKey, int(c.strength)).c_str();
            EXPECT_NE(status().find(expected), std::string::npos) << status();
        }
        // Reject fights with nothing powered.
        state->Reject();
        EXPECT_TRUE(poweredOf(0, {Cannon, Catapult}).empty());
        // The reject sends its event, and the state leaves only once the session has processed it.
        // Without this step the state would still be current at the check below and during the
        // next case.
        session->ProcessEvents(kFlightFrameMs);
        EXPECT_NE(session->GetCurrentState(), state.Get());
        reset();
    }
}

// Icons and hints depend on which tiles can help, on whether one is powered, and on whether a
// meteor or a shot is coming. The cases vary these together with an empty or filled list of
// remaining projectiles.
TEST_F(FlightPoweringVariantsTest, TheDefenceTextsFollowTheTilesForEveryProjectileTheLastToo)
{
    struct Case {
        const char* name;
        std::vector<PoweringTile> valid;
        bool shield;
        bool meteor;
        // Empty when this is the last projectile, otherwise one letter for each that is still to
        // come. The texts for the current projectile must come out right in both situations.
        const char* remaining;
        bool tap;
        const char* mainIcon;  // null: none
        const char* statusKey;
    };
    std::vector<Case> const cases = {
        {"gun and catapult, the last projectile",
         {Cannon, Catapult},
         false,
         true,
         "",
         false,
         "dialog_blast_meteor_double",
         "stat_power_gun_or_catapult_or_get_hit"},
        {"only a catapult, the last projectile",
         {Catapult},
         false,
         true,
         "",
         false,
         "dialog_blast_meteor_catapult",
         "stat_power_catapult_or_get_hit"},
        {"only a gun, more to come",
         {Cannon},
         false,
         false,
         "rU",
         false,
         "dialog_blast_meteor_double",
         "stat_drag_battery_to_gun_or_get_hit"},
        {"a shield", {Shield}, true, true, "", false, "dialog_deflect", "stat_drag_battery_to_shield_or_get_hit"},
        {"a shield powered against a meteor",
         {Shield},
         true,
         true,
         "l",
         true,
         "dialog_deflect",
         "stat_meteor_succ_deflected"},
        {"a shield powered against a shot",
         {Shield},
         true,
         false,
         "",
         true,
         "dialog_deflect",
         "stat_shot_succ_deflected"},
        {"a gun powered against a meteor",
         {Cannon},
         false,
         true,
         "",
         true,
         "dialog_blast_meteor_double",
         "stat_meteor_succ_destroyed"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Kiln::String const remaining(c.remaining);
        auto state = pushState<FlightScene::ProjectileDefensePoweringState>(
            0, parts(0, c.valid), c.shield, c.meteor, ship(0).GetSlot(index(0, EngineA)), remaining, 'L');
        // The two flags are compared with the list of valid tiles, because the choice of icon and
        // hint depends on them. With both a gun and a catapult the double gun's icon is shown,
        // though the hint names both.
        EXPECT_EQ(state->HasCatapult(), std::count(c.valid.begin(), c.valid.end(), Catapult) == 1);
        EXPECT_EQ(state->HasDoubleGun(), std::count(c.valid.begin(), c.valid.end(), Cannon) == 1);
        if (c.tap) {
            ASSERT_TRUE(state->TapTokenTile(tiles[0][Batteries].Get()));
        }
        std::string const main = avatar(0).GetMainText().c_str();
        for (const char* icon : {"dialog_deflect", "dialog_blast_meteor_double", "dialog_blast_meteor_catapult"})
            EXPECT_EQ(main.find(icon) != std::string::npos, std::string(icon) == c.mainIcon) << icon;
        std::string const second = avatar(0).GetSecondText().c_str();
        EXPECT_NE(second.find(c.meteor ? "dialog_hit_part.png" : "dialog_hit_part_shot.png"), std::string::npos);
        EXPECT_NE(status().find(text(c.statusKey)), std::string::npos) << status();
        EXPECT_EQ(avatar(0).GetMainBubble()->IsTappable(), c.tap) << "accept needs a powered tile";
        EXPECT_EQ(avatar(0).GetMainBubble()->HasVisualState(TEV::Component::VS_PULSING), c.tap)
            << "a powered tile holds it off: the bubble pulses";

        // Cases without a tap send an empty choice, and both ships then stay dark. The copy is
        // given no target slot, unlike the live state, and still has to power the same tiles.
        expectSameOnCopy(
            *state,
            new FlightScene::ProjectileDefensePoweringState(scene, session->GetKQPlayer(1).Get(), parts(1, c.valid),
                                                            c.shield, c.meteor, nullptr, remaining, 'L'),
            c.valid);
        reset();
    }
}

// An empty list of remaining projectiles marks the last one. The catapult has to turn to its side
// in that case as well.
TEST_F(FlightPoweringVariantsTest, TheLastProjectileTurnsTheCatapultToo)
{
    auto* catapult = dynamic_cast<KQ::ShipPartCatapult*>(tiles[0][Catapult].Get());
    ASSERT_NE(catapult, nullptr);
    catapult->SetUIFlight(true);
    ASSERT_NE(catapult->animation, nullptr);
    for (char side : {'L', 'd'}) {
        SCOPED_TRACE(side);
        auto state = pushState<FlightScene::ProjectileDefensePoweringState>(0, parts(0, {Catapult}), false, true,
                                                                            nullptr, Kiln::String(), side);
        // The turn is animated, so sixty frames are run before the angle is read. Reading it
        // straight after the push could catch the catapult on its way.
        for (int i = 0; i < 60; ++i)
            RunFlightFrame(*game);
        // The angles are a quarter and a half turn in radians. The check adds the animation's
        // angle to the tile's own, so what counts is the direction on the ship and not how the
        // tile was mounted.
        float const expected = side == 'L' ? 1.5707964f : 3.1415927f;
        EXPECT_NEAR(catapult->animation->GetAngle() + catapult->GetAngle(), expected, 1e-3f);
        state->Reject();
        session->ProcessEvents(kFlightFrameMs);
    }
}

TEST_F(FlightPoweringVariantsTest, TheComputerDefendsWithOneTileAndTheTutorialFromTheLastBatteryTile)
{
    auto state = pushState<FlightScene::ProjectileDefensePoweringState>(1, parts(1, {Shield, Cannon}), true, true,
                                                                        nullptr, Kiln::String("u"), 'U');
    ASSERT_NE(session->GetKQPlayer(1)->flightAI, nullptr);
    // The AI is given the same remaining projectiles as the state it chooses for. Both a shield
    // and a cannon are on offer, and the test accepts either one as long as a single battery is
    // spent.
    session->GetKQPlayer(1)->flightAI->ChargePartsProjectileDefense(state->GetValidParts(), nullptr, Kiln::String("u"),
                                                                    true);
    for (int i = 0; i < 5 && session->GetCurrentState() == state.Get(); ++i)
        RunFlightFrame(*game);
    EXPECT_TRUE(state->IsDone());
    EXPECT_EQ(poweredOf(1, {Shield, Cannon}).size(), 1u) << "one tile is enough against one projectile";
    EXPECT_EQ(batteries(1), 1);
    reset();

    std::vector<Ptr<KQ::ShipPart>> const more = PutTilesInFreeCells(ship(1), {"battery2"});
    ASSERT_EQ(more.size(), 1u);
    // The new battery tile was added after the flight had started, so its token places have to be
    // created first and then filled. The check below confirms that it really holds a battery.
    ship(1).CreateTokenSlots();
    ship(1).GetTokenManager()->FillDefault();
    ASSERT_FALSE(ship(1).GetTokenManager()->GetUnusedTokensByPart(more[0], KQ::Token::Battery).empty());
    auto tutorial = new FlightScene::ProjectileDefensePoweringState(
        scene, session->GetKQPlayer(1).Get(), parts(1, {Cannon}), false, true, nullptr, Kiln::String(), 'U');
    // The Ptr keeps the state alive, since it is not handed to the session. TutorialChoice is
    // called on it directly, and only the event it returns is examined.
    Ptr<FlightScene::ProjectileDefensePoweringState> keep = tutorial;
    Ptr<KQ::EventFlightTilesPowered> choice = tutorial->TutorialChoice();
    ASSERT_EQ(choice->poweredTiles.size(), 1u);
    EXPECT_EQ(choice->poweredTiles.begin()->first, index(1, Cannon));
    // Both battery tiles can supply the cannon at this point, so the check really tells the last
    // tile from the first.
    EXPECT_EQ(choice->poweredTiles.begin()->second.sourceSlot, int(more[0]->GetSlotIndex()))
        << "the last battery tile in grid order";
    EXPECT_EQ(int(choice->actingPlayer.value), 1);
}

TEST_F(FlightPoweringVariantsTest, ThisDevicesPlayerRecordsItsBestBatteriesAtOnce)
{
    Ptr<TEV::Achievements> achievements = new TEV::Achievements;
    game->AddDataProvider(achievements.Get());
    Ptr<TEV::Achievement> used = new TEV::Achievement(achievements.Get(), "exp_5_batteries", 5);
    achievements->AddLoadedAchievement(used);
    // The larger attempt comes first: two batteries raise the best to 2, and the single one after
    // it must leave that value alone. In the opposite order the second half of the rule would go
    // untested.
    for (int taps : {2, 1}) {
        SCOPED_TRACE(taps);
        Ptr<FlightScene::PowerEnginesState> state = push(0);
        for (int t = 0; t < taps; ++t)
            state->TapTokenTile(tiles[0][Batteries].Get());
        state->Accept();
        for (int i = 0; i < 5 && session->GetCurrentState() == state.Get(); ++i)
            RunFlightFrame(*game);
        EXPECT_TRUE(state->IsDone());
        EXPECT_EQ(used->bestProgress, 2) << "a smaller attempt keeps the best";
        reset();
    }
    // Another player's batteries are not this device's.
    Ptr<FlightScene::PowerEnginesState> other = push(1);
    // Player 1 chooses through the AI, and whatever it spends must not reach the achievement. The
    // target is 5, so a best of 2 leaves the progress at 0.
    session->GetKQPlayer(1)->flightAI->ChargeParts(other->GetValidParts());
    for (int i = 0; i < 5 && session->GetCurrentState() == other.Get(); ++i)
        RunFlightFrame(*game);
    EXPECT_EQ(used->bestProgress, 2);
    EXPECT_EQ(used->progress, 0) << "an attempt short of the target only raises the best";
}

// The gestures are passed straight to the state, without the gesture engine. Each case checks that
// a token is taken when the drag starts and then either spent on the tile it is dropped on or
// given back.
TEST_F(FlightPoweringVariantsTest, ADraggedTokenPowersTheTileItIsDroppedOnOrGoesBack)
{
    // Gestures come in screen points.
    Kiln::Camera* camera = game->GetCamera();
    ASSERT_NE(camera, nullptr);
    camera->RecalcIfDirty();
    // The track draws through a camera of its own.
    auto onScreen = [](TEV::Component& c) {
        // The middle of the component goes from its own coordinates to the world and then to the
        // screen. It uses the component's own camera, brought up to date first, since an outdated
        // one would give a wrong drop point.
        CIwFVec2 const world = c.GetWorldPosCenter2(CIwFVec2(c.GetWidth() * 0.5f, c.GetHeight() * 0.5f));
        Kiln::Camera* own = c.GetCamera();
        own->RecalcIfDirty();
        return own->WorldToScreenCoords(CIwFVec3(world.x, world.y, 0.0f), true);
    };
    auto battery = [&]() -> Ptr<KQ::Token> {
        KQ::ShipTokenManager::Tokens const free =
            ship(0).GetTokenManager()->GetUnusedTokensByPart(tiles[0][Batteries], KQ::Token::Battery);
        return free.empty() ? nullptr : free.front();
    };
    // A drag from the token to the point: start, one move, end, through the state.
    auto drag = [&](FlightScene::PoweringState& state, KQ::Token* token, CIwFVec2 to, bool pause) {
        CIwFVec2 const from = onScreen(*token);
        Kiln::DragStartGestureEvent start;
        start.Set(1, from.x, from.y);
        // A refused drag returns here, so none of the checks below run for it. The caller compares
        // the result with c.taken, which makes a refusal an expected outcome and not a failure.
        bool const taken = state.ProcessEvent(token, &start);
        if (!taken)
            return false;
        EXPECT_TRUE(state.IsDragging());
        EXPECT_NE(scene->draggedToken, nullptr) << "a copy follows the finger";
        EXPECT_TRUE(ship(0).IsTokenToRemove(token)) << "the token is taken while it is dragged";
        EXPECT_TRUE(state.HighlightCondition(tiles[0][EngineA])) << "lit: where the token may go";
        EXPECT_FALSE(state.HighlightCondition(tiles[0][Cannon]));
        EXPECT_FALSE(state.HighlightCondition(tiles[0][Batteries]));
        Kiln::DragMoveGestureEvent move;
        move.Set(1, to.x, to.y, to.x - from.x, to.y - from.y);
        EXPECT_TRUE(state.ProcessEvent(token, &move));
        // Outside a drag, a tap on the battery tile would power an engine. Here it is reported as
        // handled, yet the powered count stays at 0, so one battery cannot be spent while another
        // is in the air.
        Kiln::TapGestureEvent tap;
        EXPECT_TRUE(state.ProcessEvent(tiles[0][Batteries].Get(), &tap)) << "a tap during a drag is swallowed";
        EXPECT_EQ(int(state.GetPoweredCount()), 0);
        if (pause) {
            // A pause ends the drag without a drop. The last move was already over a double
            // engine, so the engine staying dark shows that the position alone powers nothing.
            state.OnPause();
        } else {
            Kiln::DragEndGestureEvent end;
            end.Set(1, to.x, to.y);
            EXPECT_TRUE(state.ProcessEvent(token, &end));
        }
        EXPECT_FALSE(state.IsDragging());
        EXPECT_EQ(scene->draggedToken, nullptr);
        return true;
    };
    Ptr<KQ::Token> crew;
    // Takes the first crew token found on the ship, in the order of the plan's indices. The
    // condition on crew makes the rest of the loop pass over the other tiles once one is found.
    for (uint32_t index : ship(0).plan->indices)
        if (Ptr<KQ::ShipPart> part = ship(0).GetPart(int(index)); part && !crew) {
            KQ::ShipTokenManager::Tokens const people =
                ship(0).GetTokenManager()->GetTokensByPart(part, KQ::Token::Crew);
            if (!people.empty())
                crew = people.front();
        }
    ASSERT_NE(crew, nullptr);

    struct Case {
        const char* name;
        bool crewToken;
        PoweringTile onto;  // Batteries: dropped off the ship
        bool pause;
        bool taken;
        bool powers;
    };
    std::vector<Case> const cases = {
        {"a battery onto a double engine", false, EngineB, false, true, true},
        {"a battery onto the cannon, which is not powered here", false, Cannon, false, true, false},
        {"a battery dropped beside the ship", false, Batteries, false, true, false},
        {"a pause during the drag gives the battery back", false, EngineA, true, true, false},
        {"crew, which no double engine takes", true, EngineA, false, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<FlightScene::PowerEnginesState> state = push(0);
        Ptr<KQ::Token> const token = c.crewToken ? crew : battery();
        ASSERT_NE(token, nullptr);
        // The far negative point lies outside every tile. Batteries serves as the marker for it
        // because dropping a battery on its own tile is not one of the cases.
        CIwFVec2 const to = c.onto == Batteries ? CIwFVec2(-5000.0f, -5000.0f) : onScreen(*tiles[0][c.onto]);
        EXPECT_EQ(drag(*state, token.Get(), to, c.pause), c.taken);
        // A token that was spent stays marked for removal, while one that was dropped elsewhere or
        // interrupted by a pause loses the mark and can be used again.
        EXPECT_EQ(ship(0).IsTokenToRemove(token), c.powers) << "a token not used goes back";
        std::vector<int> const expected = c.powers ? std::vector<int>{index(0, c.onto)} : std::vector<int>{};
        EXPECT_EQ(poweredOf(0, {EngineA, EngineB, Cannon}), expected);
        ASSERT_EQ(int(state->GetEvent()->poweredTiles.size()), c.powers ? 1 : 0);
        if (c.powers) {
            auto const& entry = state->GetEvent()->poweredTiles.at(index(0, c.onto));
            EXPECT_EQ(entry.sourceSlot, index(0, Batteries));
            EXPECT_EQ(entry.tokenKind, int32_t(KQ::Token::Battery));
            // The spent battery cannot be dragged again.
            EXPECT_FALSE(drag(*state, token.Get(), onScreen(*tiles[0][EngineA]), false));
        }
        expectSameOnCopy(*state, new FlightScene::PowerEnginesState(scene, session->GetKQPlayer(1).Get()),
                         {EngineA, EngineB, Cannon});
        reset();
    }
}
