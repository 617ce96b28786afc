// The autosave's cost per applied event: one record of the game's most frequent event, a tile
// dropped on a ship, appended to the recording's event file (serialised, written and flushed,
// so that a kill loses at most that record), against fwrite and fflush of the same bytes on a
// file of the same folder. Both files start again every 10,000 records, outside the timing,
// so that they stay the size of a long game's log rather than grow without end.
#include "../Kiln/KilnBenchFiles.h"

#include "KQBuildEvents.h"

#include "TEV/TEVEventSaver.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

const int64_t kRecordsPerGame = 10000;

Ptr<KQ::EventDropPartOnShip> tileDrop()
{
    Ptr<KQ::EventDropPartOnShip> event = new KQ::EventDropPartOnShip;
    event->SetComponentID(1042);
    event->slotId = 2077;
    event->rotation = 3;
    event->buildTime = 41.5f;
    event->playerId = Kiln::PlayerID(2);
    event->SetTimeStamp(1700000000000);
    return event;
}

void BM_EventFileAppend(benchmark::State& state)
{
    skeldon::bench::Files files;
    if (!files.ok) {
        state.SkipWithError("no file system over the run's folder");
        return;
    }
    {
        TEV::EventSaver saver;
        saver.recording = true;
        Ptr<KQ::EventDropPartOnShip> const event = tileDrop();
        // The first event writes the header; every later one appends its record.
        saver.SaveEvent(event.Get());
        int64_t records = 0;
        for (auto _ : state) {
            if (++records % kRecordsPerGame == 0) {
                state.PauseTiming();
                saver.Clear();
                saver.SaveEvent(event.Get());
                state.ResumeTiming();
            }
            benchmark::DoNotOptimize(saver.SaveEvent(event.Get()));
        }
        state.SetBytesProcessed(int64_t(state.iterations()) *
                                int64_t(TEV::EventSaver::WriteEventFile(0, -1, 0, {event}).size() - 12));
    }
}

void BM_EventFileAppendFwrite(benchmark::State& state)
{
    skeldon::bench::Files files;
    if (!files.ok) {
        state.SkipWithError("no file system over the run's folder");
        return;
    }
    const std::string record = TEV::EventSaver::WriteEventFile(0, -1, 0, {tileDrop()}).substr(12);
    const std::string path = (files.home / "reference.events").string();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        state.SkipWithError("the reference file could not be opened");
        return;
    }
    int64_t records = 0;
    for (auto _ : state) {
        if (++records % kRecordsPerGame == 0) {
            state.PauseTiming();
            std::fclose(file);
            file = std::fopen(path.c_str(), "wb");
            state.ResumeTiming();
            if (!file)
                break;
        }
        benchmark::DoNotOptimize(std::fwrite(record.data(), 1, record.size(), file));
        std::fflush(file);
    }
    if (file)
        std::fclose(file);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(record.size()));
}

BENCHMARK(BM_EventFileAppend);
BENCHMARK(BM_EventFileAppendFwrite);

}  // namespace
