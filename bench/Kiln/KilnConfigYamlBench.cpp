// Loading and saving a large configuration tree (10,000 entries) as YAML, beside libyaml's
// bare event parse of the same text: the load's own cost is what it adds to the parse.
#include "Kiln/KilnConfig.h"

#include <benchmark/benchmark.h>
#include <yaml.h>

#include <cstdio>

namespace {

using Kiln::Config;
using Kiln::ConfigMapping;
using Kiln::ConfigScalar;
using Kiln::ConfigSequence;
using Kiln::String;

// 1,000 records of ten entries each, shaped like the game's catalogues: names, numbers, flags,
// a short list and a nested mapping.
Ptr<Config> makeYamlTree()
{
    Ptr<ConfigMapping> root = new ConfigMapping();
    for (int i = 0; i < 1000; ++i) {
        Ptr<ConfigMapping> record = new ConfigMapping();
        record->Add("name", new ConfigScalar(String::Format("tile_%04d", i)));
        record->Add("title", new ConfigScalar(String::Format("A longer descriptive title for tile %d", i)));
        record->Add("cost", new ConfigScalar(i * 7));
        record->Add("weight", new ConfigScalar(i * 0.25f));
        record->Add("rare", new ConfigScalar(i % 5 == 0));
        record->Add("kind", new ConfigScalar("structure"));
        record->Add("level", new ConfigScalar(i % 12));
        Ptr<ConfigSequence> connectors = new ConfigSequence();
        // The values run round 0, 1, 2 from the record's own number: record 1 gets 1, 2, 0, 1.
        for (int c = 0; c < 4; ++c)
            connectors->Add(new ConfigScalar((i + c) % 3));
        record->Add("connectors", connectors);
        Ptr<ConfigMapping> size = new ConfigMapping();
        size->Add("w", new ConfigScalar(1 + i % 2));
        size->Add("h", new ConfigScalar(1 + i % 3));
        record->Add("size", size);
        record->Add("sprite", new ConfigScalar(String::Format("rom://parts/tile_%04d.png", i)));
        root->Add(String::Format("tile_%04d", i).c_str(), record);
    }
    return root;
}

String const& treeText()
{
    // Built on the first call and kept for the program's life, so the benchmarks share one text.
    // Callers fetch it outside their timed loops, which keeps building the tree out of the
    // results.
    static String const text = [] {
        String out;
        makeYamlTree()->SaveAsYamlString(out);
        return out;
    }();
    return text;
}

void BM_YamlRawEventParse(benchmark::State& state)
{
    String const& text = treeText();
    for (auto _ : state) {
        yaml_parser_t parser;
        // A libyaml parser takes its input once, so each pass needs a new one. It reads the text
        // in place, which works because the static string outlives it.
        yaml_parser_initialize(&parser);
        yaml_parser_set_input_string(&parser, reinterpret_cast<unsigned char const*>(text.c_str()),
                                     static_cast<size_t>(text.length()));
        int events = 0;
        for (bool done = false; !done;) {
            yaml_event_t event;
            // A failed parse would never reach the stream's end event, so the loop has to be left
            // here; there is no event to delete then.
            if (!yaml_parser_parse(&parser, &event))
                break;
            // The type is read before yaml_event_delete, which clears the event along with freeing
            // the buffers it owns.
            done = event.type == YAML_STREAM_END_EVENT;
            yaml_event_delete(&event);
            ++events;
        }
        yaml_parser_delete(&parser);
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.length());
}
BENCHMARK(BM_YamlRawEventParse)->Unit(benchmark::kMillisecond);

void BM_YamlLoad(benchmark::State& state)
{
    String const& text = treeText();
    for (auto _ : state) {
        // The tree is released at the end of each pass with the timer running, so the result
        // covers freeing it as well as loading it.
        Ptr<Config> tree = Config::LoadFromYamlString(text);
        benchmark::DoNotOptimize(tree.Get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.length());
}
BENCHMARK(BM_YamlLoad)->Unit(benchmark::kMillisecond);

void BM_YamlSave(benchmark::State& state)
{
    Ptr<Config> tree = makeYamlTree();
    for (auto _ : state) {
        // A new string each pass, so growing the output from empty is part of the measured cost.
        String out;
        tree->SaveAsYamlString(out);
        benchmark::DoNotOptimize(out.c_str());
    }
    // treeText() saves a tree from the same maker, so its length stands for the bytes written per
    // pass. If this call is the first, the text is built after the timed loop has ended.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * treeText().length());
}
BENCHMARK(BM_YamlSave)->Unit(benchmark::kMillisecond);

// The loaded tree (string scalars only) saved again: what a load-edit-save cycle writes.
void BM_YamlSaveLoadedTree(benchmark::State& state)
{
    // Loaded once ahead of the loop, so only the save is timed.
    Ptr<Config> tree = Config::LoadFromYamlString(treeText());
    for (auto _ : state) {
        String out;
        tree->SaveAsYamlString(out);
        benchmark::DoNotOptimize(out.c_str());
    }
}
BENCHMARK(BM_YamlSaveLoadedTree)->Unit(benchmark::kMillisecond);

}  // namespace
