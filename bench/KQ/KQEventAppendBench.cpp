// The autosave's cost per applied event: one record appended to the recording's event file
// (serialised, written and flushed, so that a kill loses at most that record), against
// fwrite and fflush of the same bytes on a file of the same folder.
#include "../Kiln/KilnBenchFiles.h"

#include "TEV/TEVEventSaver.h"

#include "Kiln/KilnEngineEvents.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

Ptr<Kiln::EventChatMessage> chatLine()
{
    Ptr<Kiln::EventChatMessage> event = new Kiln::EventChatMessage(Kiln::TEVApp_1);
    event->messageText = "Shields up, the meteors come from the left";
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
        Ptr<Kiln::EventChatMessage> const event = chatLine();
        // The first event writes the header; every later one appends its record.
        saver.SaveEvent(event.Get());
        for (auto _ : state)
            benchmark::DoNotOptimize(saver.SaveEvent(event.Get()));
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
    const std::string record = TEV::EventSaver::WriteEventFile(0, -1, 0, {chatLine()}).substr(12);
    FILE* file = std::fopen((files.home / "reference.events").c_str(), "ab");
    if (!file) {
        state.SkipWithError("the reference file could not be opened");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::fwrite(record.data(), 1, record.size(), file));
        std::fflush(file);
    }
    std::fclose(file);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(record.size()));
}

BENCHMARK(BM_EventFileAppend);
BENCHMARK(BM_EventFileAppendFwrite);

}  // namespace
