// A game's event log of 5,000 moves recorded as a game records it, one record appended and
// flushed per move, and read back whole; beside it the same bytes written by fwrite with a
// flush per record. What the events' bodies and the recording add should stay small next
// to getting each record out of the process.
#include "../Kiln/KilnBenchFiles.h"

#include "KQBuildEvents.h"
#include "KQFlightEvents.h"
#include "KQGameEvents.h"

#include "TEV/TEVEventSaver.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kLogEvents = 5000;
constexpr int32_t kLogVersion = 350;

// A building phase and a flight in the proportions of a real game: mostly tile moves,
// then flight decisions, a few turns with nested placements.
TEV::EventSaver::EventList makeGameLog()
{
    TEV::EventSaver::EventList events;
    for (int i = 0; events.size() < size_t(kLogEvents); ++i) {
        Kiln::PlayerID const player(i % 4);
        switch (i % 8) {
        case 0:
        case 1: {
            Ptr<KQ::EventPickPart> e = new KQ::EventPickPart;
            e->SetComponentID(100 + i % 140);
            e->buildTime = float(i) * 12.5f;
            e->playerId = player;
            events.emplace_back(e.Get());
            break;
        }
        case 2: {
            Ptr<KQ::EventDropPartOnShip> e = new KQ::EventDropPartOnShip;
            e->SetComponentID(100 + i % 140);
            e->slotId = 400 + i % 50;
            e->rotation = i % 4;
            e->playerId = player;
            events.emplace_back(e.Get());
            break;
        }
        case 3: {
            Ptr<KQ::EventDropPartOnHeap> e = new KQ::EventDropPartOnHeap;
            e->SetComponentID(100 + i % 140);
            e->x = float(i % 300);
            e->y = float(i % 170);
            e->playerId = player;
            events.emplace_back(e.Get());
            break;
        }
        case 4: {
            Ptr<KQ::EventFlightTilesPowered> e = new KQ::EventFlightTilesPowered;
            e->actingPlayer = player;
            e->PowerPart(i % 50, (i + 7) % 50, KQ::Token::Battery);
            e->PowerPart((i + 3) % 50, (i + 9) % 50, KQ::Token::Battery);
            events.emplace_back(e.Get());
            break;
        }
        case 5: {
            Ptr<KQ::EventFlightCargo> e = new KQ::EventFlightCargo;
            e->actingPlayer = player;
            e->cargo[i % 50] = "142";
            e->cargo[(i + 11) % 50] = "3";
            events.emplace_back(e.Get());
            break;
        }
        case 6: {
            Ptr<KQ::EventEndTurn> e = new KQ::EventEndTurn;
            e->playerId = player;
            for (int n = 0; n < 2; ++n) {
                Ptr<KQ::EventDropPartAside> aside = new KQ::EventDropPartAside;
                aside->SetComponentID(100 + (i + n) % 140);
                aside->slotId = 600 + n;
                aside->playerId = player;
                e->events.emplace_back(aside.Get());
            }
            events.emplace_back(e.Get());
            break;
        }
        default: {
            Ptr<KQ::EventFlightAccept> e = new KQ::EventFlightAccept;
            e->actingPlayer = player;
            events.emplace_back(e.Get());
            break;
        }
        }
    }
    return events;
}

// Each event's record as the recording appends it.
std::vector<std::string> recordsOf(TEV::EventSaver::EventList const& events)
{
    // A file of one event, less its twelve header bytes.
    std::vector<std::string> records;
    for (Ptr<Kiln::BaseEvent> const& event : events)
        records.push_back(TEV::EventSaver::WriteEventFile(kLogVersion, 1, 0, {event}).substr(12));
    return records;
}

void BM_EventLog_WriteAndRead_Ours(benchmark::State& state)
{
    skeldon::bench::Files files;
    KQ::KQGEvent::RegisterAllEvents();
    TEV::EventSaver::EventList const events = makeGameLog();
    for (auto _ : state) {
        TEV::EventSaver saver;
        saver.minimumNewFileVersion = kLogVersion;
        saver.recording = true;
        saver.name = "bench";
        for (Ptr<Kiln::BaseEvent> const& event : events)
            saver.SaveEvent(event.Get());
        TEV::EventSaver reader;
        if (!reader.LoadEvents("bench") || reader.events.size() != events.size()) {
            state.SkipWithError("the log did not read back whole");
            break;
        }
        benchmark::DoNotOptimize(reader.events.data());
    }
    state.SetItemsProcessed(state.iterations() * kLogEvents);
}

void BM_EventLog_WriteAndRead_Fwrite(benchmark::State& state)
{
    skeldon::bench::Files files;
    KQ::KQGEvent::RegisterAllEvents();
    std::vector<std::string> const records = recordsOf(makeGameLog());
    std::string const path = (files.home / "reference.events").string();
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) {
            state.SkipWithError("no file");
            break;
        }
        for (std::string const& record : records) {
            std::fwrite(record.data(), 1, record.size(), file);
            std::fflush(file);
        }
        std::fclose(file);
    }
    state.SetItemsProcessed(state.iterations() * kLogEvents);
}

// The events' share alone: the whole log made and read back in memory.
void BM_EventLog_WriteAndRead_InMemory(benchmark::State& state)
{
    KQ::KQGEvent::RegisterAllEvents();
    TEV::EventSaver::EventList const events = makeGameLog();
    for (auto _ : state) {
        std::string const image = TEV::EventSaver::WriteEventFile(kLogVersion, -1, 0, events);
        TEV::EventSaver::FileContents const read = TEV::EventSaver::ReadEventFile(image.data(), image.size(), 1);
        if (read.events.size() != events.size()) {
            state.SkipWithError("the log did not read back whole");
            break;
        }
        benchmark::DoNotOptimize(read.events.data());
    }
    state.SetItemsProcessed(state.iterations() * kLogEvents);
}

}  // namespace

BENCHMARK(BM_EventLog_WriteAndRead_InMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventLog_WriteAndRead_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventLog_WriteAndRead_Fwrite)->Unit(benchmark::kMillisecond);
