// Three computer players fly a whole seeded deck without a screen, deciding every card by
// their ratings: the same seed flies the same flight, event for event and line for line, and
// the replay of its log ends with the same scores.
#include "KQComputerFlightFixture.h"

#include "KQFlightScene.h"
#include "KQFlightSceneStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"

#include "TEV/TEVEventSaver.h"
#include "TEV/TEVLog.h"

#include "Kiln/KilnRandom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using KQ::FlightScene;

// What one flight leaves behind for comparison. Entry i of cash and positions belongs to player i,
// and ended stays false when the frame limit cut the flight short.
struct SeededFlight {
    std::string eventFile;
    std::vector<std::string> log;
    std::vector<int32_t> cash;
    std::vector<int32_t> positions;
    TEV::EventSaver::EventList events;
    bool ended = false;
};

class ComputerFlightReplayTest : public ComputerFlightFixture {
protected:
    // Flies one flight in a fresh session, after dropping the scenes and session of the call
    // before. With a null log the computer players decide; with a log its events are loaded before
    // the flight phase starts.
    SeededFlight fly(uint32_t seed, const TEV::EventSaver::EventList* log)
    {
        SeededFlight result;
        EndComputerFlight(*game);
        Ptr<KQ::GameSession> s = new KQ::GameSession;
        game->changeGameSession(s, true);
        session = s;
        EXPECT_TRUE(PrepareComputerFlight(*game, *s, 3, seed));
        // These tiles follow the starting cabin and engine put in by PrepareComputerFlight. Cells
        // fill in sorted order, so every call builds the same ships.
        for (int p = 0; p < 3; ++p)
            PutTilesInFreeCells(*s->GetKQPlayer(p)->ship, {"cabin", "gun", "cargo2", "battery2", "engineDouble"});
        if (log) {
            for (Ptr<Kiln::BaseEvent> const& event : *log)
                s->GetEventSaver().AddEvent(event.Get());
            s->GetEventSaver().LoadAllEvents();
        }
        game->StartFlightPhase();
        // The limit is 36000 frames of 1/60 s, ten minutes of game time. A flight that gets stuck
        // leaves the loop there and is reported through ended instead of hanging the test.
        for (int i = 0; i < 60 * 600 && !dynamic_cast<FlightScene::EndFlightState*>(s->GetCurrentState()); ++i)
            RunFlightFrame(*game);
        result.ended = dynamic_cast<FlightScene::EndFlightState*>(s->GetCurrentState()) != nullptr;
        for (int p = 0; p < s->GetPlayersCount(); ++p) {
            result.cash.push_back(s->GetKQPlayer(p)->GetLastScore().cash);
            result.positions.push_back(s->GetKQPlayer(p)->GetLastScore().position);
        }
        for (int i = 0; s->log && i < s->log->GetEntriesCount(); ++i)
            result.log.push_back(s->log->GetEntryText(i).c_str());
        // The copied list holds pointers, so clearing the time stamps below changes the session's
        // own events too. The replay is later fed these events with stamp 0.
        result.events = s->GetEventSaver().events;
        // The file as written, but for the moment each event was logged at.
        for (Ptr<Kiln::BaseEvent> const& event : result.events)
            event->SetTimeStamp(0);
        result.eventFile =
            TEV::EventSaver::WriteEventFile(350, int32_t(result.events.size()), int32_t(seed), result.events);
        return result;
    }
};

TEST_F(ComputerFlightReplayTest, TheSameSeedFliesTheSameFlightAndItsReplayScoresAlike)
{
    for (uint32_t seed : {kComputerFlightSeed, 7u}) {
        SCOPED_TRACE(seed);
        SeededFlight const first = fly(seed, nullptr);
        // A flight cut short has no final scores worth comparing, so the test stops here.
        ASSERT_TRUE(first.ended);
        EXPECT_GT(first.events.size(), 6u) << "more than the aliens and the first reveals";
        SeededFlight const second = fly(seed, nullptr);
        ASSERT_TRUE(second.ended);
        EXPECT_TRUE(second.eventFile == first.eventFile) << "the same decisions, byte for byte";
        EXPECT_EQ(second.log, first.log);
        EXPECT_EQ(second.cash, first.cash);

        SeededFlight const replay = fly(seed, &first.events);
        ASSERT_TRUE(replay.ended);
        EXPECT_EQ(replay.cash, first.cash);
        EXPECT_EQ(replay.positions, first.positions);
        // Decisions taken anew would be logged beside the loaded events and make the count larger
        // than the first flight's.
        EXPECT_EQ(replay.events.size(), first.events.size()) << "the replay decides nothing again";
    }
}

}  // namespace
