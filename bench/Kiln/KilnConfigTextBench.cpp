// Loading a large configuration tree from JSON and from XML, beside the parser alone making
// its own document of the same bytes: RapidJSON's DOM for JSON (the tree's JSON is read by
// the YAML reader, JSON being YAML) and pugixml's document for XML (read from the same file
// of the run's own folder on both sides).
#include "KilnBenchFiles.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnString.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <rapidjson/document.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using Kiln::Config;
using Kiln::ConfigMapping;
using Kiln::ConfigScalar;
using Kiln::ConfigSequence;
using Kiln::String;

constexpr int kRecords = 1000;

// 1,000 records shaped like the game's catalogues, as the YAML bench's.
Ptr<Config> makeCatalogue()
{
    Ptr<ConfigMapping> root = new ConfigMapping();
    for (int i = 0; i < kRecords; ++i) {
        Ptr<ConfigMapping> record = new ConfigMapping();
        record->Add("name", new ConfigScalar(String::Format("tile_%04d", i)));
        record->Add("title", new ConfigScalar(String::Format("A longer descriptive title for tile %d", i)));
        record->Add("cost", new ConfigScalar(i * 7));
        record->Add("weight", new ConfigScalar(i * 0.25f));
        record->Add("rare", new ConfigScalar(i % 5 == 0));
        record->Add("kind", new ConfigScalar("structure"));
        Ptr<ConfigSequence> connectors = new ConfigSequence();
        for (int c = 0; c < 4; ++c)
            connectors->Add(new ConfigScalar((i + c) % 3));
        record->Add("connectors", connectors);
        Ptr<ConfigMapping> size = new ConfigMapping();
        size->Add("w", new ConfigScalar(1 + i % 2));
        size->Add("h", new ConfigScalar(1 + i % 3));
        record->Add("size", size);
        root->Add(String::Format("tile_%04d", i).c_str(), record);
    }
    return root;
}

String const& jsonText()
{
    static String const text = [] {
        String out;
        makeCatalogue()->SaveAsJsonString(out, false);
        return out;
    }();
    return text;
}

void BM_JsonRapidJsonDom(benchmark::State& state)
{
    String const& text = jsonText();
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(text.c_str(), static_cast<size_t>(text.length()));
        if (document.HasParseError() || !document.IsObject())
            state.SkipWithError("RapidJSON did not parse the tree's JSON");
        benchmark::DoNotOptimize(document.MemberCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.length());
}
BENCHMARK(BM_JsonRapidJsonDom)->Unit(benchmark::kMillisecond);

void BM_JsonLoad(benchmark::State& state)
{
    String const& text = jsonText();
    for (auto _ : state) {
        Ptr<Config> tree = Config::LoadFromJsonString(text);
        if (!tree || tree->GetSize() != kRecords)
            state.SkipWithError("the tree's JSON did not load");
        benchmark::DoNotOptimize(tree.Get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.length());
}
BENCHMARK(BM_JsonLoad)->Unit(benchmark::kMillisecond);

// The same catalogue as XML elements: the scalars as attributes, the size as a child element
// and the connectors as repeated child elements.
std::string xmlText()
{
    std::string out = "<catalogue>\n";
    char line[256];
    for (int i = 0; i < kRecords; ++i) {
        std::snprintf(line, sizeof line,
                      "  <tile name=\"tile_%04d\" title=\"A longer descriptive title for tile %d\" cost=\"%d\" "
                      "weight=\"%g\" rare=\"%s\" kind=\"structure\">\n",
                      i, i, i * 7, i * 0.25, i % 5 == 0 ? "true" : "false");
        out += line;
        for (int c = 0; c < 4; ++c) {
            std::snprintf(line, sizeof line, "    <connector value=\"%d\"/>\n", (i + c) % 3);
            out += line;
        }
        std::snprintf(line, sizeof line, "    <size w=\"%d\" h=\"%d\"/>\n  </tile>\n", 1 + i % 2, 1 + i % 3);
        out += line;
    }
    out += "</catalogue>\n";
    return out;
}

// The XML file in the run's documents folder, written once per benchmark.
struct XmlFile {
    XmlFile()
    {
        if (!files.ok)
            return;
        text = xmlText();
        hostPath = (files.home / "catalogue.xml").string();
        std::ofstream(hostPath, std::ios::binary) << text;
    }
    skeldon::bench::Files files;
    std::string text;
    std::string hostPath;
};

// The C library's heap adapts to the program's history: freeing a block that had a mapping of
// its own raises the size from which blocks get one (and the free room the heap keeps at its
// top), so that the same load pays page faults for every buffer and tree in one run and none
// in another, depending on what ran before. Both sides start from the same settled state, the
// one a game that has run a while is in: one large block taken and given back.
void settleHeap()
{
    void* const block = std::malloc(std::size_t(16) << 20);
    benchmark::DoNotOptimize(block);
    std::free(block);
}

void BM_XmlPugixmlDocument(benchmark::State& state)
{
    settleHeap();
    XmlFile file;
    if (file.hostPath.empty()) {
        state.SkipWithError("the platform's file system did not start");
        return;
    }
    for (auto _ : state) {
        pugi::xml_document document;
        if (!document.load_file(file.hostPath.c_str()))
            state.SkipWithError("pugixml did not read the file");
        benchmark::DoNotOptimize(document.first_child());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.text.size()));
}
BENCHMARK(BM_XmlPugixmlDocument)->Unit(benchmark::kMillisecond);

void BM_XmlLoad(benchmark::State& state)
{
    settleHeap();
    XmlFile file;
    if (file.hostPath.empty()) {
        state.SkipWithError("the platform's file system did not start");
        return;
    }
    for (auto _ : state) {
        Ptr<Config> tree = Config::LoadFromXML("catalogue.xml");
        if (!tree || tree->GetSize() != 1)
            state.SkipWithError("the XML file did not load");
        benchmark::DoNotOptimize(tree.Get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.text.size()));
}
BENCHMARK(BM_XmlLoad)->Unit(benchmark::kMillisecond);

}  // namespace
