/*
 * Times an empty loop, so the figure is loop overhead alone.
 */
#include <benchmark/benchmark.h>
static void BM_Nothing(benchmark::State& s){for(auto _:s){}}
BENCHMARK(BM_Nothing);
