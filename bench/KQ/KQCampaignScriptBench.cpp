// The campaign's scripts: loading the bundle's whole campaign folder into a fresh
// interpreter, as a campaign's start does, and 100,000 steps of a script's command loop
// (a variable command and a jump back), as long runs of effect commands take in one frame.
#include "../Kiln/KilnBenchFiles.h"

#include "KQCampaignFile.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// The floor of the folder's load: its files read whole and cut into their words (every
// command and argument of the script language is a word), kept as views into the text.
void BM_CampaignFolderReadWords(benchmark::State& state)
{
    skeldon::bench::Files files;
    const char* rom = files.ok ? s3eFileGetDrivePrefix(S3E_FILE_DRIVE_ROM) : nullptr;
    if (!rom) {
        state.SkipWithError("no bundle beside the program's folder: build the bundle");
        return;
    }
    std::filesystem::path const folder = std::filesystem::path(rom) / "campaign/campaignScriptsEN";
    std::vector<std::filesystem::path> paths;
    std::error_code failed;
    for (auto const& entry : std::filesystem::directory_iterator(folder, failed))
        if (entry.is_regular_file())
            paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    size_t words = 0;
    std::vector<std::string> texts;
    std::vector<std::string_view> tokens;
    for (auto _ : state) {
        texts.clear();
        tokens.clear();
        for (std::filesystem::path const& path : paths) {
            std::ifstream in(path, std::ios::binary);
            texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        for (std::string const& text : texts) {
            size_t at = 0;
            while (at < text.size()) {
                while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
                    ++at;
                size_t const start = at;
                while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at])))
                    ++at;
                if (at > start)
                    tokens.emplace_back(text.data() + start, at - start);
            }
        }
        words = tokens.size();
        benchmark::DoNotOptimize(words);
    }
    if (words == 0)
        state.SkipWithError("the bundle's campaign folder has no words");
    state.counters["words"] = double(words);
}
BENCHMARK(BM_CampaignFolderReadWords)->Unit(benchmark::kMillisecond);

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

// The floor of the same loop: the two commands as a plain switch interpreter, the counter
// found by its name in a hash map at every step, as a script names its variables.
void BM_PlainSwitchCommandLoop(benchmark::State& state)
{
    constexpr int kSteps = 100000;
    enum class Op { Add, Go };
    struct Command {
        Op op;
        std::string variable;
        int value;
    };
    std::vector<Command> const program = {{Op::Add, "n", 1}, {Op::Go, "", 0}};
    std::unordered_map<std::string, int> variables;
    size_t at = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSteps; ++i) {
            Command const& command = program[at];
            switch (command.op) {
            case Op::Add:
                variables[command.variable] += command.value;
                ++at;
                break;
            case Op::Go:
                at = size_t(command.value);
                break;
            }
            benchmark::ClobberMemory();
        }
    }
    benchmark::DoNotOptimize(variables["n"]);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSteps);
}
BENCHMARK(BM_PlainSwitchCommandLoop)->Unit(benchmark::kMillisecond);

}  // namespace
