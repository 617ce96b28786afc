// A recorded four-player building phase replayed through the playing state: about 400
// events (tiles picked, turned, put back, welded on 5 x 5 ships, and the finish-order
// tokens) applied as a replay applies them, by type and class, with every name looked up.
// Beside it the same moves made straight on the tiles and tokens, which the replay should
// stay close to: the dispatch and the look-ups are small next to the moves themselves.
#include "KQBenchShips.h"
#include "../../tests/KQ/KQTestBuildScene.h"

#include "KQBuildEvents.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQOrdinalToken.h"
#include "KQOrdinalTokensPile.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipBuildSceneBase.h"
#include "KQShipPart.h"

#include "TEV/TEVArea.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kReplayPlayers = 4;
constexpr int kReplaySide = 5;
// The cells of a 5 x 5 plan in an order in which each touches one filled before it, from
// the starting cabin in the middle outwards.
constexpr int kReplayCells[] = {7, 11, 13, 17, 6, 8, 16, 18, 2, 10, 14, 22, 1, 3, 5, 9, 15, 19, 21, 23, 0, 4, 20, 24};

// The shared base alone, as the tests use it.
using ReplayScene = TestBuildScene;

// A tile with universal connectors on every side, so that every cell next to a tile takes it.
Ptr<KQ::ShipPart> universalTile(const char* type)
{
    Ptr<KQ::ShipPart> part =
        KQ::ShipPartHelper::CreateShipPart(KQ::ShipPartTypeManager::Get()->Get(type), 3, 3, 3, 3, nullptr);
    part->SetSize(200, 200);
    return part;
}

// The game, a session of four seats with 5 x 5 ships, their tiles and the token pile, made
// the same way every time, so that the component ids the log names are the same.
struct ReplayWorld {
    ReplayWorld()
    {
        game = new KQ::Game;
        game->missionHandler = new KQ::MissionHandler;
        game->missionHandler->description.version = 350;
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        scene = new ReplayScene;
        scene->SetRoot(new TEV::Area);
        game->SetMainScene(scene.Get());
        session->SetRegisteringComponents(true);
        for (int i = 0; i < kReplayPlayers; ++i) {
            Ptr<KQ::Player> player = new KQ::Player;
            player->SetID(Kiln::PlayerID(i));
            player->local = i == 0;
            session->AddPlayer(player.Get());
            Ptr<KQ::ShipPlan> plan = new KQ::ShipPlan;
            plan->width = plan->height = kReplaySide;
            plan->basic = 12;
            for (uint32_t c = 0; c < uint32_t(kReplaySide * kReplaySide); ++c)
                plan->indices.insert(c);
            player->CreateShip(plan, 0, 0, 1000, 1000, false);
            player->CreateHand(0, 0, 100, 100);
            Ptr<KQ::ShipPart> start = universalTile("basic1");
            player->ship->GetSlot(12)->PutPart(start);
            start->fixed = true;
            players.push_back(player);
        }
        session->SetThisPlayer(players[0].Get());
        for (size_t t = 0; t < std::size(kReplayCells) * kReplayPlayers; ++t) {
            Ptr<KQ::ShipPart> tile = universalTile("cabin");
            tile->faceUp = false;
            scene->GetRoot()->Add(Ptr<TEV::Component>(tile.Get()));
            tiles.push_back(tile);
        }
        scene->ordinalTokensPile = new KQ::OrdinalTokensPile(kReplayPlayers);
        scene->ordinalTokensPile->createPile();
        scene->GetRoot()->Add(scene->ordinalTokensPile);
        state = new KQ::ShipBuildSceneBase::PlayingState<KQ::ShipBuildSceneBase>(scene.Get());
        session->SetState(Ptr<TEV::State>(state.Get()), false);
    }
    ~ReplayWorld()
    {
        state = nullptr;
        scene->ordinalTokensPile = nullptr;
        game->SetMainScene(nullptr);
        game->changeGameSession(nullptr, true);
    }
    ReplayWorld(const ReplayWorld&) = delete;
    ReplayWorld& operator=(const ReplayWorld&) = delete;

    Ptr<KQ::Game> game;
    Ptr<KQ::GameSession> session;
    Ptr<ReplayScene> scene;
    Ptr<KQ::ShipBuildSceneBase::PlayingState<KQ::ShipBuildSceneBase>> state;
    std::vector<Ptr<KQ::Player>> players;
    std::vector<Ptr<KQ::ShipPart>> tiles;
};

// A move of the player on the component, as the log keeps it.

template <class E>
Ptr<E> replayMove(TEV::Component& component, KQ::Player& player)
{
    Ptr<E> e = new E;
    e->SetComponentID(component.GetComponentID());
    e->playerId = player.GetID();
    return e;
}

// The phase: the seats take turns tile by tile; every tile is turned face up, every third
// goes back onto the pile once and is picked again, then it is welded on the next cell;
// at the end every seat lays its finish-order token.
std::vector<Ptr<TEV::BaseGameEvent>> recordPhase(ReplayWorld& world)
{
    std::vector<Ptr<TEV::BaseGameEvent>> log;
    size_t next = 0;
    for (size_t c = 0; c < std::size(kReplayCells); ++c)
        for (int p = 0; p < kReplayPlayers; ++p) {
            KQ::Player& player = *world.players[size_t(p)];
            KQ::ShipPart& tile = *world.tiles[next++];
            log.push_back(replayMove<KQ::EventPickPart>(tile, player));
            log.push_back(replayMove<KQ::EventFlipPart>(tile, player));
            if (next % 3 == 0) {
                log.push_back(replayMove<KQ::EventDropPartOnHeap>(tile, player));
                log.push_back(replayMove<KQ::EventPickPart>(tile, player));
            }
            Ptr<KQ::EventDropPartOnShip> weld = replayMove<KQ::EventDropPartOnShip>(tile, player);
            weld->SetSlot(player.ship->GetSlot(kReplayCells[c]).Get());
            log.push_back(weld);
        }
    std::vector<Ptr<TEV::Component>> const tokens = world.scene->ordinalTokensPile->GetChildren();
    for (int p = 0; p < kReplayPlayers; ++p) {
        log.push_back(replayMove<KQ::EventPickOrdinalToken>(*tokens[size_t(p)], *world.players[size_t(p)]));
        log.push_back(replayMove<KQ::EventDropOrdinalTokenOnSlot>(*tokens[size_t(p)], *world.players[size_t(p)]));
    }
    return log;
}

// Every seat's ship full and every seat finished: the replay did what was recorded.
bool phaseComplete(const ReplayWorld& world)
{
    for (Ptr<KQ::Player> const& player : world.players)
        if (player->ship->getPartsCount() != int(std::size(kReplayCells)) + 1 ||
            player->state != KQ::Player::FinishedBuilding)
            return false;
    return true;
}

void BM_BuildReplay_FourPlayers_Ours(benchmark::State& state)
{
    skeldon::bench::ShipWorld types;
    if (!skeldon::bench::usable(state, types.ok, skeldon::bench::kNoCatalogue))
        return;
    std::vector<Ptr<TEV::BaseGameEvent>> log;
    {
        ReplayWorld first;
        log = recordPhase(first);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<ReplayWorld>();
        for (Ptr<TEV::BaseGameEvent> const& event : log)
            event->ClearPointers();
        world->session->SetIsLoading(true);
        state.ResumeTiming();
        for (Ptr<TEV::BaseGameEvent> const& event : log)
            world->state->ProcessGameEvent(event);
        state.PauseTiming();
        world->session->SetIsLoading(false);
        if (!phaseComplete(*world)) {
            state.SkipWithError("the replay did not rebuild the recorded ships");
            break;
        }
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(log.size()));
    state.counters["events"] = double(log.size());
}

void BM_BuildReplay_FourPlayers_DirectMoves(benchmark::State& state)
{
    skeldon::bench::ShipWorld types;
    if (!skeldon::bench::usable(state, types.ok, skeldon::bench::kNoCatalogue))
        return;
    size_t moves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<ReplayWorld>();
        world->session->SetIsLoading(true);
        std::vector<Ptr<TEV::Component>> const tokens = world->scene->ordinalTokensPile->GetChildren();
        state.ResumeTiming();
        moves = 0;
        size_t next = 0;
        for (size_t c = 0; c < std::size(kReplayCells); ++c)
            for (int p = 0; p < kReplayPlayers; ++p) {
                Ptr<KQ::Player> const& player = world->players[size_t(p)];
                KQ::ShipPart& tile = *world->tiles[next++];
                tile.DoPickPart(player);
                tile.DoFlipPart(player);
                moves += 3;
                if (next % 3 == 0) {
                    tile.DoDropPartOnHeap(tile.pickPosition, player, false);
                    tile.DoPickPart(player);
                    moves += 2;
                }
                Ptr<KQ::ShipSlot> const cell = player->ship->GetSlot(kReplayCells[c]);
                if (tile.DropPartOnShipSlotCheck(0, cell, player, true))
                    tile.DoDropPartOnShipSlot(0, cell, player);
            }
        for (int p = 0; p < kReplayPlayers; ++p) {
            auto* token = static_cast<KQ::OrdinalToken*>(tokens[size_t(p)].Get());
            token->DoPickToken(world->players[size_t(p)]);
            token->DoDropOrdinalTokenOnSlot(world->players[size_t(p)]);
            moves += 2;
        }
        state.PauseTiming();
        world->session->SetIsLoading(false);
        if (!phaseComplete(*world)) {
            state.SkipWithError("the moves did not build the ships");
            break;
        }
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(moves));
}

}  // namespace

BENCHMARK(BM_BuildReplay_FourPlayers_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildReplay_FourPlayers_DirectMoves)->Unit(benchmark::kMicrosecond);
