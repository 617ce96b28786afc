// Powering double engines: the person's taps and rejects give one event's payload; applied on
// another device's copy of the ship it powers the same tiles, once; damaged or foreign events
// power nothing; a confirmed warning sends once.
#include "KQAdventureCard.h"
#include "KQAdventureCardManager.h"
#include "KQAdventureCardsDeck.h"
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
#include "KQShipPartHelper.h"
#include "KQShipPartType.h"
#include "KQShipTokenManager.h"
#include "KQTokens.h"

#include "KQComputerFlight.h"
#include "KQSessionFixture.h"

#include "TEV/TEVEventSaver.h"
#include "TEV/TEVLog.h"
#include "TEV/TEVStringManager.h"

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

class FlightPoweringGame : public KQ::Game {
public:
    void FinishMission() override {}
};

namespace {

// The ship's tiles after the fixture's engine: two double engines, a double cannon, a
// catapult and a tile of two batteries, in the first free cells in grid order.
char const* const kPoweringTiles[] = {"engineDouble", "engineDouble", "gunDouble", "catapult", "battery2"};
enum PoweringTile { EngineA, EngineB, Cannon, Catapult, Batteries };

}  // namespace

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

class FlightPoweringTest : public FlightPoweringGameTest {
protected:
    void SetUp() override
    {
        FlightPoweringGameTest::SetUp();
        ASSERT_TRUE(PrepareComputerFlight(*game, *session, 2));
        for (int p = 0; p < 2; ++p) {
            tiles[p] =
                PutTilesInFreeCells(*session->GetKQPlayer(p)->ship,
                                    std::vector<const char*>(std::begin(kPoweringTiles), std::end(kPoweringTiles)));
            ASSERT_EQ(tiles[p].size(), std::size(kPoweringTiles));
        }
        // Player 0 is this device's person; player 1 stands for the same ship elsewhere.
        session->GetKQPlayer(0)->RemoveAI();
        session->SetThisPlayer(session->GetKQPlayer(0).Get());
        game->StartFlightPhase();
        RunFlightFrame(*game);
        scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(batteries(0), 2);
    }

    KQ::Ship& ship(int p) { return *session->GetKQPlayer(p)->ship; }
    int index(int p, PoweringTile t) { return int(tiles[p][t]->GetSlotIndex()); }
    int batteries(int p)
    {
        return int(ship(p).GetTokenManager()->GetUnusedTokensByPart(tiles[p][Batteries], KQ::Token::Battery).size());
    }
    // The powered valid tiles, by grid index.
    std::vector<int> powered(int p)
    {
        std::vector<int> result;
        for (PoweringTile t : {EngineA, EngineB})
            if (ship(p).IsPartPowered(tiles[p][t].Get()))
                result.push_back(index(p, t));
        return result;
    }
    Ptr<FlightScene::PowerEnginesState> push(int p)
    {
        Ptr<FlightScene::PowerEnginesState> state =
            new FlightScene::PowerEnginesState(scene, session->GetKQPlayer(p).Get());
        session->SetSubState(state.Get(), true);
        return state;
    }

    FlightScene* scene = nullptr;
    std::vector<Ptr<KQ::ShipPart>> tiles[2];
};

TEST_F(FlightPoweringTest, TheChoiceGivesOnePayloadThatPowersTheSameTilesOnAnotherCopyOnce)
{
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
        EXPECT_EQ(state->GetValidParts()[0], tiles[0][EngineA]) << "equal engines in grid order";
        ASSERT_NE(state->GetEvent(), nullptr);
        c.choose(*state);
        KQ::EventFlightTilesPowered const choice = *state->GetEvent();
        ASSERT_EQ(int(choice.poweredTiles.size()), c.enginesPowered);
        std::vector<int> expected;
        for (int e = 0; e < c.enginesPowered; ++e) {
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
        remote->actingPlayer.value = 1;
        copy->ProcessGameEvent(remote.Get());
        EXPECT_EQ(powered(1), expected) << "the same powered map";
        EXPECT_EQ(batteries(1), 2 - c.enginesPowered);
        EXPECT_TRUE(FlightScene::PoweringState::CheckedPowering(ship(1), *remote, copy->GetValidParts()).empty())
            << "a second application finds nothing to do";

        for (int p = 0; p < 2; ++p) {
            ship(p).UnpowerAllParts(false);
            ship(p).ClearTokensToRemove();
        }
    }
}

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
    state->Accept();
    state->DialogConfirmed();
    session->ProcessEvents(kFlightFrameMs);
    int sent = 0;
    for (Ptr<Kiln::BaseEvent> const& event : session->GetEventSaver().events)
        if (auto const* tiles = dynamic_cast<KQ::EventFlightTilesPowered const*>(event.Get())) {
            ++sent;
            EXPECT_TRUE(tiles->poweredTiles.empty());
            EXPECT_EQ(int(tiles->actingPlayer.value), 0);
        }
    EXPECT_EQ(sent, 1);
    EXPECT_TRUE(powered(0).empty()) << "the empty event powers nothing";
}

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
        event->poweredTiles[c.tile] = KQ::EventFlightTilesPowered::PowerInfo{c.sourceSlot, c.kind, 0};
        state->ProcessGameEvent(event.Get());
        EXPECT_TRUE(powered(1).empty());
        EXPECT_EQ(batteries(1), 2);
        EXPECT_EQ(session->GetCurrentState() != state.Get(), c.popped);
        if (!c.popped)
            session->SwitchBackState(true);
    }
}

TEST_F(FlightPoweringTest, TheComputerPlayerSendsOneEventThatPowersWhatItCan)
{
    Ptr<FlightScene::PowerEnginesState> state = push(1);
    ASSERT_NE(session->GetKQPlayer(1)->flightAI, nullptr);
    session->GetKQPlayer(1)->flightAI->ChargeParts(state->GetValidParts());
    for (int i = 0; i < 5 && session->GetCurrentState() == state.Get(); ++i)
        RunFlightFrame(*game);
    EXPECT_TRUE(state->IsDone());
    EXPECT_EQ(powered(1), (std::vector<int>{index(1, EngineA), index(1, EngineB)}));
    EXPECT_EQ(batteries(1), 0);
}

namespace {

// Two computer ships; the leader's extra tiles and whether it keeps the fixture's engine.
struct OpenSpaceCase {
    const char* name;
    std::vector<const char*> leaderTiles;
    bool leaderEngine;
    int min;
    int max;
    int distance;
    const char* logKey;
    bool leaderLeaves;
};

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
    OpenSpaceResult fly(OpenSpaceCase const& c, const TEV::EventSaver::EventList* log)
    {
        OpenSpaceResult result;
        Ptr<KQ::GameSession> s = new KQ::GameSession;
        game->changeGameSession(s, true);
        session = s;
        EXPECT_TRUE(PrepareComputerFlight(*game, *s, 2));
        KQ::Ship& leader = *s->GetKQPlayer(0)->ship;
        if (!c.leaderEngine)
            for (int index = 0; index < int(leader.plan->width * leader.plan->height); ++index)
                if (Ptr<KQ::ShipSlot> slot = leader.GetSlot(index);
                    slot && slot->GetPart() && slot->GetPart()->getType(true)->name == Kiln::String("engine"))
                    slot->RemoveCard();
        EXPECT_EQ(PutTilesInFreeCells(leader, c.leaderTiles).size(), c.leaderTiles.size());
        game->StartFlightPhase();
        RunFlightFrame(*game);
        auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
        EXPECT_NE(scene, nullptr);
        if (!scene)
            return result;
        Ptr<KQ::AdventureCardsDeck> deck = s->adventureCardManager.GetFlightDeck();
        deck->ClearDeck();
        Ptr<KQ::AdventureCard> card = KQ::AdventureCardHelper::CreateAdventureCard(KQ::AdventureCard::OpenSpace);
        if (!card)
            card = new KQ::AdventureCard;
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
        int const logStart = s->log ? s->log->GetEntriesCount() : 0;
        Ptr<KQ::Player> first = s->GetKQPlayer(0);
        bool seen = false;
        // Until the score (a replay goes straight on to the scoring).
        for (int i = 0; i < 60 * 60 && !dynamic_cast<FlightScene::EndFlightState*>(s->GetCurrentState()) &&
                        !dynamic_cast<FlightScene::AfterScoringState*>(s->GetCurrentState());
             ++i) {
            if (auto* open = dynamic_cast<FlightScene::OpenSpaceState*>(s->GetCurrentState()); open && !seen) {
                if (open->GetStep() >= 1) {
                    result.range = open->GetEnginesRange(first.Get());
                    seen = true;
                }
            }
            RunFlightFrame(*game);
        }
        result.distance = first->cardDistance;
        for (Ptr<KQ::Player> const& p : scene->lane->GetPlayersInOrder())
            result.track.push_back(int(p->GetID().value));
        for (int i = logStart; s->log && i < s->log->GetEntriesCount(); ++i)
            result.log.push_back(s->log->GetEntryText(i).c_str());
        result.events = s->GetEventSaver().events;
        return result;
    }
};

TEST_F(FlightOpenSpaceTest, EachShipMovesByItsEnginePowerAfterPoweringAndTheReplayRepeatsTheTrack)
{
    std::vector<OpenSpaceCase> const cases = {
        {"one engine, nothing to power", {}, true, 1, 1, 1, "move", false},
        {"a double engine and batteries: the computer powers it",
         {"engineDouble", "battery2"},
         true,
         1,
         3,
         3,
         "energy_move",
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
        auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
        ASSERT_NE(scene, nullptr);
        Ptr<KQ::Player> leader = session->GetKQPlayer(0);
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
        OpenSpaceResult const replay = fly(c, &live.events);
        EXPECT_EQ(replay.track, live.track);
        EXPECT_EQ(replay.distance, live.distance);
        // The replay goes on through the scoring, which the live flight waits to begin.
        ASSERT_GE(replay.log.size(), live.log.size());
        EXPECT_EQ(std::vector<std::string>(replay.log.begin(), replay.log.begin() + ptrdiff_t(live.log.size())),
                  live.log);
    }
}
