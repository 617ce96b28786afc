// Powering double engines: the person's taps and rejects give one event's payload; applied on
// another device's copy of the ship it powers the same tiles, once; damaged or foreign events
// power nothing; a confirmed warning sends once.
#include "KQFlightEvents.h"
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

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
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

class FlightPoweringTest : public GameSessionFixture<FlightPoweringGame> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        s3eFileReadConfig();
        game->LoadGameData();
        ASSERT_TRUE(game->CanStartMission());
        ASSERT_TRUE(PrepareComputerFlight(*game, *session, 2));
        for (int p = 0; p < 2; ++p) {
            KQ::Ship& ship = *session->GetKQPlayer(p)->ship;
            std::vector<uint32_t> cells(ship.plan->indices.begin(), ship.plan->indices.end());
            std::sort(cells.begin(), cells.end());
            for (uint32_t index : cells) {
                Ptr<KQ::ShipSlot> slot = ship.GetSlot(int(index));
                if (!slot || slot->GetPart() || tiles[p].size() == std::size(kPoweringTiles))
                    continue;
                Ptr<KQ::ShipPart> part = KQ::ShipPartHelper::CreateShipPart(
                    KQ::ShipPartTypeManager::Get()->Get(kPoweringTiles[tiles[p].size()]), 3, 3, 3, 3, nullptr);
                slot->PutPart(part);
                tiles[p].push_back(part);
            }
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
        Ptr<FlightScene::PowerEnginesState> state = new FlightScene::PowerEnginesState(scene, session->GetKQPlayer(p).Get());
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
