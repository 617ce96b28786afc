// Loading every ship plan of the bundle as a game does (the plan catalogue, then each plan
// and variant it lists, with its layout file), against reading and parsing each of those
// files once.
#include "KQBenchShips.h"

#include "KQShipPlan.h"

#include "Kiln/KilnConfig.h"

#include "s3eFile.h"

#include <benchmark/benchmark.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The catalogue is built inside the timed loop, so listing the plans is measured along with
// creating them, and no catalogue object carries over to the next pass.
void BM_ShipPlansLoad(benchmark::State& state)
{
    skeldon::bench::Files files;
    if (!skeldon::bench::usable(state, files.ok, "no bundle beside the program's folder: build the bundle"))
        return;
    size_t plans = 0;
    for (auto _ : state) {
        KQ::ShipPlanHelper catalogue;
        catalogue.LoadShipPlansInfo();
        // Reset on each pass, so the counter reports the plans of one pass and not a sum over the
        // iterations.
        plans = 0;
        for (KQ::ShipPlanInfo const& info : catalogue.infos) {
            Ptr<KQ::ShipPlan> plan = catalogue.CreatePlan(info.name);
            // A null plan or one without cells counts as 0.
            plans += plan && !plan->indices.empty() ? 1 : 0;
        }
        benchmark::DoNotOptimize(plans);
    }
    if (plans == 0)
        state.SkipWithError("no ship plans in the bundle");
    state.counters["plans"] = double(plans);
}

// The paths are gathered before the timed loop, so only reading and parsing are measured.
void BM_ShipPlansReadParse(benchmark::State& state)
{
    skeldon::bench::Files files;
    if (!skeldon::bench::usable(state, files.ok, "no bundle beside the program's folder: build the bundle"))
        return;
    // The plan files and the layout files they name, each once.
    std::vector<std::string> paths;
    if (s3eFileList* listing = s3eFileListDirectory("ships/")) {
        char entry[64];
        // The size test drops a bare ".yaml", which is 5 characters long and has no name before
        // the suffix.
        while (s3eFileListNext(listing, entry, sizeof entry) == S3E_RESULT_SUCCESS)
            if (std::string(entry).size() > 5 && std::string(entry).ends_with(".yaml"))
                paths.push_back(std::string("ships/") + entry);
        s3eFileListClose(listing);
    }
    // A set, so a layout named by several plans is parsed once per pass.
    std::set<std::string> layouts;
    for (const std::string& path : paths)
        if (Ptr<Kiln::Config> root = Kiln::Config::LoadFromYaml(path.c_str()))
            if (root->IsSeq() && root->GetSize() > 0 && (*root)[0].HasKey("config"))
                layouts.insert((*root)[0]["config"].AsString().c_str());
    // Appended only now, because growing paths inside the loop above would invalidate its
    // iterators.
    paths.insert(paths.end(), layouts.begin(), layouts.end());
    size_t parsed = 0;
    for (auto _ : state) {
        parsed = 0;
        for (const std::string& path : paths)
            parsed += Kiln::Config::LoadFromYaml(path.c_str()) ? 1 : 0;
        benchmark::DoNotOptimize(parsed);
    }
    // Also reached when the directory could not be listed, since paths is then empty.
    if (parsed == 0)
        state.SkipWithError("no ship plans in the bundle");
    state.counters["files"] = double(parsed);
}

BENCHMARK(BM_ShipPlansLoad);
BENCHMARK(BM_ShipPlansReadParse);

}  // namespace
