// A PSD document of 8,000 layers of one name (empty layers, so that no layer image is
// written and the time is the reading and the naming of the layer images): its first load,
// which parses it and writes the layer cache, and a later load, which reads that cache.
// Target: well under a second each.
#include "KilnBenchFiles.h"

#include "Kiln/KilnResPSD.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kEqualNames = 8000;

void putWord(std::string& out, uint16_t v)
{
    out.push_back(char(v >> 8));
    out.push_back(char(v));
}

void putInt(std::string& out, uint32_t v)
{
    putWord(out, uint16_t(v >> 16));
    putWord(out, uint16_t(v));
}

// Header, no colour-mode data or resources, then the layer records, each 0 x 0 without
// channels and named "Layer".
std::string equalNamesDocument()
{
    std::string f = "8BPS";
    putWord(f, 1);
    f.append(6, '\0');
    putWord(f, 4);
    putInt(f, 64);  // height
    putInt(f, 64);  // width
    putWord(f, 8);
    putWord(f, 3);
    putInt(f, 0);
    putInt(f, 0);
    putInt(f, 0);
    putInt(f, 0);
    putWord(f, kEqualNames);
    for (int i = 0; i < kEqualNames; ++i) {
        for (int k = 0; k < 4; ++k)
            putInt(f, 0);
        putWord(f, 0);
        f += "8BIMnorm";
        f += std::string("\xff\0\0\0", 4);
        putInt(f, 4 + 4 + 1 + 5);
        putInt(f, 0);
        putInt(f, 0);
        f.push_back(5);
        f += "Layer";
    }
    return f;
}

struct Document {
    Document()
    {
        if (!files.ok)
            return;
        std::ofstream(files.home / "equal.psd", std::ios::binary) << equalNamesDocument();
        ready = true;
    }
    void DropCache() const { std::filesystem::remove(files.home / "equal.cache"); }
    skeldon::bench::Files files;
    bool ready = false;
};

void BM_PsdEqualLayerNamesFirstLoad(benchmark::State& state)
{
    Document document;
    if (!document.ready) {
        state.SkipWithError("the platform's file system did not start");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        document.DropCache();
        state.ResumeTiming();
        Ptr<Kiln::ResPSD> psd(Kiln::ResPSD::Create("equal.psd"));
        if (psd->GetLayers().size() != size_t(kEqualNames))
            state.SkipWithError("the document did not read");
    }
    state.counters["layers"] = kEqualNames;
}
BENCHMARK(BM_PsdEqualLayerNamesFirstLoad)->Unit(benchmark::kMillisecond);

void BM_PsdEqualLayerNamesFromTheCache(benchmark::State& state)
{
    Document document;
    if (!document.ready) {
        state.SkipWithError("the platform's file system did not start");
        return;
    }
    Ptr<Kiln::ResPSD> first(Kiln::ResPSD::Create("equal.psd"));
    for (auto _ : state) {
        Ptr<Kiln::ResPSD> psd(Kiln::ResPSD::Create("equal.psd"));
        if (psd->GetLayers().size() != size_t(kEqualNames))
            state.SkipWithError("the cache did not read");
    }
    state.counters["layers"] = kEqualNames;
}
BENCHMARK(BM_PsdEqualLayerNamesFromTheCache)->Unit(benchmark::kMillisecond);

}  // namespace
