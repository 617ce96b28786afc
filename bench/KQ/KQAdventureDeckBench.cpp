// The bundle's largest adventure deck read from its YAML text and made into composed cards,
// as a mission's start does; and a round-3 preparation with range and position rules, as a
// deck script's flight does, followed by dealing the four piles from it.
#include "KQAdventureCardManager.h"
#include "KQAdventureCardPile.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQScriptDeckBuilder.h"

#include "Kiln/KilnConfig.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

Ptr<Kiln::Config> largestDeck()
{
    std::ifstream in(SKELDON_BUNDLE_DIR "/advCards/vr__rough_deck.yaml", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return Kiln::Config::LoadFromYamlString(Kiln::String(text.str().c_str()));
}

// The text is read and parsed once before the loop, so an iteration times building the deck from
// parsed records, and also releasing it, since the Ptr ends inside the loop body.
void BM_LoadAndComposeLargestDeck(benchmark::State& state)
{
    Ptr<Kiln::Config> const records = largestDeck();
    if (!records || !records->IsSeq()) {
        state.SkipWithError("the bundle's vr__rough_deck.yaml is missing");
        // SkipWithError only marks the run; without the return the loop setup would go on to
        // dereference a null or non-sequence config.
        return;
    }
    for (auto _ : state) {
        Ptr<KQ::AdventureCardsDeck> const deck = new KQ::AdventureCardsDeck;
        deck->LoadFromCfg(*records, "vr__rough_deck.yaml");
        benchmark::DoNotOptimize(deck->GetDeckSize());
    }
    // Items are source records, not composed cards: 10 iterations over 50 records count as 500.
    state.SetItemsProcessed(int64_t(state.iterations()) * records->GetSize());
}
BENCHMARK(BM_LoadAndComposeLargestDeck)->Unit(benchmark::kMillisecond);

void BM_PrepareRoundThreeWithRules(benchmark::State& state)
{
    Ptr<Kiln::Config> const records = largestDeck();
    if (!records || !records->IsSeq()) {
        state.SkipWithError("the bundle's vr__rough_deck.yaml is missing");
        return;
    }
    Ptr<KQ::Game> const game = new KQ::Game;
    game->changeGameSession(new KQ::GameSession, true);
    game->missionHandler = new KQ::MissionHandler;
    game->missionHandler->description.version = 350;
    using Kind = KQ::ScriptDeckBuilder::EAdvCardType;
    for (auto _ : state) {
        state.PauseTiming();
        // Reseeded in every iteration, so draws from the game's generator start from the same
        // state instead of running on from the last preparation.
        game->GetRandom().state = 42;
        KQ::AdventureCardManager manager;
        manager.Clear();
        manager.deck->LoadFromCfg(*records, "vr__rough_deck.yaml");
        manager.deck->AddTypeRangeRule(3, Kind::Enemies, {3, 4});
        manager.deck->AddTypeRangeRule(3, Kind::Meteoric, {1, 2});
        manager.deck->AddTypeRangeRule(3, Kind::Yellow, {0, 1});
        manager.deck->AddPositionRule(3, Kind::Pirates, {1, 3});
        manager.deck->AddPositionRule(3, Kind::Planets, {10, 16});
        manager.superCardsCnt = {0, 0, 2};
        state.ResumeTiming();
        // Of the work on the manager, this preparation is what the clock is meant to see; building
        // the deck and adding its rules stay in the paused part.
        manager.InitPiles(4, KQ::ShipPlan::TypeIII);
        benchmark::DoNotOptimize(manager.piles.size());
        state.PauseTiming();
        // Replaces the filled manager while the clock is stopped; left to the end of the scope,
        // its contents would be released after timing resumes and be counted.
        manager = KQ::AdventureCardManager();
        // The clock has to be running when the body ends, because the next iteration opens with
        // PauseTiming.
        state.ResumeTiming();
    }
    game->changeGameSession(nullptr, true);
}
BENCHMARK(BM_PrepareRoundThreeWithRules)->Unit(benchmark::kMicrosecond);

}  // namespace
