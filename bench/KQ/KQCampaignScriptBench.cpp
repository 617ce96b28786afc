// The campaign's scripts: loading the bundle's whole campaign folder into a fresh
// interpreter, as a campaign's start does, and 100,000 steps of a script's command loop
// (a variable command and a jump back), as long runs of effect commands take in one frame.
#include "../Kiln/KilnBenchFiles.h"

#include "KQCampaignFile.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"

#include <benchmark/benchmark.h>

namespace {

void BM_CampaignFolderLoad(benchmark::State& state)
{
    skeldon::bench::Files files;
    if (!files.ok) {
        state.SkipWithError("no bundle beside the program's folder: build the bundle");
        return;
    }
    // The platform's file settings: the bundle's folder names keep their case.
    s3eFileReadConfig();
    Ptr<KQ::CampaignScriptHandler> const handler = new KQ::CampaignScriptHandler;
    size_t items = 0;
    for (auto _ : state) {
        KQ::CampaignScript script(handler.Get());
        script.LoadFromDirectory(Kiln::String("campaign/campaignScriptsEN/"));
        script.AssignVariables();
        script.Reset();
        items = script.GetItemCount();
        benchmark::DoNotOptimize(items);
    }
    if (items == 0)
        state.SkipWithError("the bundle's campaign folder gave no script item");
    state.counters["items"] = double(items);
}
BENCHMARK(BM_CampaignFolderLoad)->Unit(benchmark::kMillisecond);

void BM_CampaignScriptCommandLoop(benchmark::State& state)
{
    constexpr int kSteps = 100000;
    Ptr<KQ::CampaignScriptHandler> const handler = new KQ::CampaignScriptHandler;
    KQ::CampaignScript script(handler.Get());
    KQ::CampaignFile file;
    file.OpenForReadFromMemory("SCRIPTS SCRIPT loop LABEL top ADD n 1 GO top END_OF_SCRIPT END_OF_SCRIPTS", "loop.txt");
    script.LoadFromFile(file);
    script.RunItem(Kiln::String("loop"));
    for (auto _ : state) {
        for (int i = 0; i < kSteps; ++i)
            script.ProcessScript();
    }
    benchmark::DoNotOptimize(script.GetVariable(Kiln::String("n")));
    if (!script.IsRunning())
        state.SkipWithError("the loop ended");
    state.SetItemsProcessed(int64_t(state.iterations()) * kSteps);
}
BENCHMARK(BM_CampaignScriptCommandLoop)->Unit(benchmark::kMillisecond);

}  // namespace
