// The event saver and its file: the recording, explicit saves, loading (also of cut and
// damaged files), replay into a fresh session, the hold-back merge, and the end of a
// recording.
#include "TEVEventTestSupport.h"

#include "PlatformFixture.h"
#include "TraceCapture.h"

#include "TEV/TEVEventSaver.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVSavedGameSet.h"

#include "Kiln/KilnEngineEvents.h"
#include "Kiln/Serialization/KilnBinaryStringFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include "s3eDebug.h"
#include "s3eFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

using TEV::EventSaver;
using TEV::test::ModelSession;
using TEV::test::Move;
using TEV::test::Seat;

// Turns raw bytes into upper-case pairs with one space between them, so a failed header check
// prints readable text. The number 350 stored in four bytes becomes "5E 01 00 00", and empty input
// gives an empty string.
std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // The loop variable is unsigned so that a byte such as 0xFF shifts down to 15. As a negative
    // char it would index in front of the digit table.
    for (unsigned char c : bytes) {
        if (!out.empty())
            out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Gives each test a game with a fixed random seed and a current session that records to a known
// file, so the bytes on disk can be compared exactly.
class EventSaverTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        game = new TEV::test::TestGame;
        TEV::test::ConfigureSaves(*game);
        // Seeded before the session starts, because the tests expect this value in the file header
        // and expect a load to put it back.
        game->GetRandom() = Kiln::Random(12345);
        StartSession();
    }
    void TearDown() override
    {
        // Reset here as well as in the tests, since a fatal assertion leaves a test early and the
        // channel would stay switched on for the next one.
        s3eDebugTraceChannelOverrideReset("EVENTS");
        if (game)
            game->changeGameSession(nullptr, true);
        // The session goes first, then the game, and both go before the base class takes down the
        // platform they were built on.
        session = nullptr;
        game = nullptr;
        PlatformFixture::TearDown();
    }

    // A new session made current, recording under "autosavecustom".
    void StartSession()
    {
        // Replaces the pointer held by the fixture, so a reference to the previous session's saver
        // must not be used after a second call. Tests that restart the session ask for the saver
        // again.
        session = new ModelSession;
        game->changeGameSession(session, true);
        session->GetEventSaver().recording = true;
        session->GetEventSaver().name = "autosavecustom";
    }

    // A game of many moves of both players, some applied at once, some chat, frame by frame.
    void PlayScriptedGame(int moves)
    {
        // Counting from 1 makes the seats alternate starting with seat 1. Every 13th move is
        // immediate and every 11th step sends a chat message before its move, so 200 steps send
        // 200 moves and 18 chats.
        for (int i = 1; i <= moves; ++i) {
            if (i % 11 == 0)
                session->SendEvent(new Kiln::EventChatMessage(Kiln::TEVApp_1), Seat(i % 2));
            session->SendEvent(Move(i, i % 13 == 0), Seat(i % 2));
            session->Frame();
        }
        // Drains what is still queued, for at most 50 frames, so an event that never leaves the
        // queue ends in a failure and not in a hang.
        for (int i = 0; i < 50 && session->Manager()->GetEventCount() > 0; ++i)
            session->Frame();
        // A fatal assertion in a helper returns only from the helper. The calling test carries on,
        // so callers check again what they depend on.
        ASSERT_EQ(session->Manager()->GetEventCount(), 0);
    }

    // Frames until the load has ended and nothing is queued.
    void ReplayUntilLoaded()
    {
        // All three conditions are needed: the load may be over while events still wait in the
        // saver or in the manager's queue. The limit of 1000 frames keeps a stuck load from
        // hanging, and callers assert the end state themselves.
        for (int i = 0; i < 1000 && (session->IsLoading() || session->GetNotSentEventsNum() > 0 ||
                                     session->Manager()->GetEventCount() > 0);
             ++i)
            session->Frame();
    }

    Ptr<TEV::test::TestGame> game;
    Ptr<ModelSession> session;
};

TEST_F(EventSaverTest, AnIncrementalFileOfVersion350AndSeed12345BeginsWithItsTwelveHeaderBytes)
{
    // Three little-endian 32-bit numbers: version 350 is 0x15E, so 5E 01 00 00; the count -1 is FF
    // FF FF FF; seed 12345 is 0x3039, so 39 30 00 00.
    EXPECT_EQ(hex(EventSaver::WriteEventFile(350, -1, 12345, {})), "5E 01 00 00 FF FF FF FF 39 30 00 00");

    // SaveEvent returns true when it begins a new file and false when it adds to the current one,
    // so the result tells the two cases apart here and in later tests.
    EXPECT_TRUE(session->GetEventSaver().SaveEvent(Move(1).Get()));
    const std::string file = slurp("saves/autosavecustom.events");
    EXPECT_EQ(hex(file.substr(0, 12)), "5E 01 00 00 FF FF FF FF 39 30 00 00");
    EXPECT_EQ(file, EventSaver::WriteEventFile(350, -1, 12345, session->GetEventSaver().events));
    EXPECT_FALSE(session->GetEventSaver().SaveEvent(Move(2).Get())) << "the second event only appends";
    EXPECT_EQ(slurp("saves/autosavecustom.events"),
              EventSaver::WriteEventFile(350, -1, 12345, session->GetEventSaver().events));
    // Appending does not go back to the header, so the count stays at -1 and a reader takes
    // records until the bytes run out.
    EXPECT_EQ(EventSaver::GetEventsNumFromFile("saves/autosavecustom.events"), -1);

    // After a clear the next event starts a new file of its own.
    session->ClearEventSaver();
    EXPECT_TRUE(session->GetEventSaver().SaveEvent(Move(3).Get()));
    EventSaver reader;
    reader.LoadEvents("autosavecustom");
    // Exactly one event shows that the new file replaced the two earlier records and was not added
    // behind them.
    ASSERT_EQ(reader.events.size(), 1u);
    EXPECT_TRUE(reader.events[0]->IsEqual(Move(3).Get()));
}

TEST_F(EventSaverTest, WithoutTheRecordingSwitchEventsAreKeptForAnExplicitSaveOfCountN)
{
    EventSaver& saver = session->GetEventSaver();
    saver.recording = false;
    // With recording off the result is false even for the first event, as no file is begun. The
    // event still goes into the list.
    EXPECT_FALSE(saver.SaveEvent(Move(1).Get()));
    EXPECT_FALSE(saver.SaveEvent(Move(2).Get()));
    EXPECT_TRUE(slurp("saves/autosavecustom.events").empty());
    ASSERT_EQ(saver.events.size(), 2u);

    EXPECT_TRUE(session->SaveSessionToFile("mine"));
    EXPECT_EQ(EventSaver::GetEventsNumFromFile("saves/mine.events"), 2);
    // Bytes after the promised records are not read.
    std::string file = slurp("saves/mine.events");
    // Dropping the 12 header bytes of a one-event file leaves a bare, valid record. It could be
    // read as a third event, so only the count of 2 in the header keeps it out.
    const std::string extra = EventSaver::WriteEventFile(350, -1, 0, {Move(9)}).substr(12);
    plant("saves/mine.events", file + extra);
    EventSaver reader;
    EXPECT_TRUE(reader.LoadEvents("mine"));
    EXPECT_EQ(reader.events.size(), 2u);
}

TEST_F(EventSaverTest, ACutFileLoadsEveryCompleteRecordAndTheGameGoesOnFromThere)
{
    PlayScriptedGame(300);
    EventSaver& saver = session->GetEventSaver();
    const size_t count = saver.events.size();
    ASSERT_GT(count, 300u);
    const std::string whole = slurp("saves/autosavecustom.events");
    ASSERT_EQ(whole, EventSaver::WriteEventFile(350, -1, 12345, saver.events));
    // Writing the same events without the last one gives a file that is a prefix of the whole, so
    // its size is the offset at which the last record begins. Despite its name, lastRecord is that
    // offset and not a length.
    const EventSaver::EventList allButLast(saver.events.begin(), saver.events.end() - 1);
    const size_t lastRecord = EventSaver::WriteEventFile(350, -1, 12345, allButLast).size();
    ASSERT_LT(lastRecord, whole.size());

    s3eDebugTraceChannelOverride("EVENTS", S3E_TRUE);
    // Tries every cut from the start of the last record up to one byte short of its end. Each one
    // must lose that record and nothing else.
    for (size_t cut = lastRecord; cut < whole.size(); ++cut) {
        plant("saves/cut.events", whole.substr(0, cut));
        // Captured afresh for each cut, so a message from one cut does not answer for the next.
        TraceCapture trace;
        EventSaver reader;
        const bool complete = reader.LoadEvents("cut");
        ASSERT_EQ(reader.events.size(), count - 1) << "cut at byte " << cut;
        // A cut exactly between two records cannot be told from a shorter recording, because the
        // header holds no count. It loads as complete and without a message; a cut inside a record
        // returns false.
        EXPECT_EQ(complete, cut == lastRecord) << "cut at byte " << cut;
        EXPECT_EQ(trace.contains("cannot be read"), cut != lastRecord) << "cut at byte " << cut;
        EXPECT_TRUE(reader.events[count / 2]->IsEqual(saver.events[count / 2].Get()));
    }

    // Loaded into a new session, the game goes on: the next move is written behind them.
    plant("saves/autosavecustom.events", whole.substr(0, whole.size() - 3));
    StartSession();
    // False only reports the incomplete last record. The events before it are loaded all the same,
    // and the replay below runs on them.
    EXPECT_FALSE(session->GetEventSaver().LoadEvents("autosavecustom"));
    ReplayUntilLoaded();
    EXPECT_FALSE(session->IsLoading());
    session->SendEvent(Move(1000), Seat(0));
    session->Frame();
    EventSaver reader;
    // True here means that the leftover bytes of the cut record are gone. Had the new move been
    // written behind them, the reader would have stopped there.
    EXPECT_TRUE(reader.LoadEvents("autosavecustom"));
    // One event was lost to the cut and one was added, so the count is the same as before. The
    // value 1000 below tells the new last event from the old one.
    EXPECT_EQ(reader.events.size(), count);
    ASSERT_FALSE(reader.events.empty());
    ASSERT_EQ(reader.events.back()->GetEventType(), TEV::test::kTestMoveType);
    EXPECT_EQ(static_cast<TEV::test::TestMoveEvent*>(reader.events.back().Get())->value, 1000);

    // Damage in the middle: the records before it are kept.
    std::string damaged = whole;
    damaged[lastRecord + 16] = 0x7F;  // the record's type: no event has it
    plant("saves/damaged.events", damaged);
    EventSaver damagedReader;
    EXPECT_FALSE(damagedReader.LoadEvents("damaged"));
    // The damaged byte lies within the last record, so all but one event survive.
    EXPECT_EQ(damagedReader.events.size(), count - 1);

    // Nothing to read: no events, no header.
    for (const char* bytes : {"", "\x5E\x01"}) {
        plant("saves/short.events", std::string(bytes));
        EventSaver shortReader;
        EXPECT_FALSE(shortReader.LoadEvents("short"));
        EXPECT_TRUE(shortReader.events.empty());
        EXPECT_EQ(shortReader.GetNotSentEventsNum(), 0);
    }
    EventSaver missing;
    EXPECT_FALSE(missing.LoadEvents("never-saved"));
    EXPECT_EQ(missing.GetNotSentEventsNum(), 0);
}

TEST_F(EventSaverTest, TheRecordingKeepsItsFileOpenAndEveryCutOfItLoadsTheCompleteRecords)
{
    EventSaver& saver = session->GetEventSaver();
    const char* const path = "saves/autosavecustom.events";
    // File calls are traced so that the number of opens can be counted from the text of the trace.
    s3eDebugTraceChannelOverride("FILE", S3E_TRUE);
    std::vector<size_t> recordEnds;
    std::string whole;
    {
        TraceCapture trace;
        for (int i = 1; i <= 30; ++i) {
            Ptr<Kiln::BaseEvent> event = Move(i, i % 4 == 0);
            if (i % 7 == 0)
                event = new Kiln::EventChatMessage(Kiln::TEVApp_1);
            saver.SaveEvent(event.Get());
            // Every record is in the file as soon as it is recorded, the file still open.
            whole = slurp(path);
            // Checked after every event and not just at the end, since a record held in a buffer
            // would be lost if the program were killed.
            ASSERT_EQ(whole, EventSaver::WriteEventFile(350, -1, 12345, saver.events)) << "event " << i;
            // The file size after each event is the end offset of that record, which the cuts
            // below use to work out how many records must load.
            recordEnds.push_back(whole.size());
        }
        size_t appendOpens = 0;
        for (const std::string& line : TraceCapture::lines())
            appendOpens += line.find("s3eFileOpen(") != std::string::npos && line.find("'ab'") != std::string::npos;
        EXPECT_EQ(appendOpens, 1u) << "one open for all the appended records";
    }
    s3eDebugTraceChannelOverrideReset("FILE");
    // Nobody else writes the file while the recording holds it.
    EXPECT_EQ(s3eFileOpen(path, "ab"), nullptr);

    // A kill cuts the file anywhere: every complete record loads, the cut one does not.
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        plant("saves/cut.events", whole.substr(0, cut));
        EventSaver reader;
        reader.LoadEvents("cut");
        // A record counts as complete when its end is at or before the cut. With ends at 40 and
        // 70, a cut at 69 would give one record and a cut at 70 two.
        const size_t complete =
            (size_t)std::count_if(recordEnds.begin(), recordEnds.end(), [cut](size_t end) { return end <= cut; });
        ASSERT_EQ(reader.events.size(), cut < 12 ? 0u : complete) << "cut at byte " << cut;
    }

    // A reader of the recording's own file is served; the next record opens it again.
    EventSaver reader;
    // The recording holds this file, and a plain open for appending was refused above, so the load
    // depends on the saver giving up its handle for a reader.
    EXPECT_TRUE(reader.LoadEvents("autosavecustom"));
    EXPECT_EQ(reader.events.size(), saver.events.size());
    saver.SaveEvent(Move(31).Get());
    // Comparing the whole file shows that the record after the reopening was added at the end,
    // with nothing lost or written twice.
    EXPECT_EQ(slurp(path), EventSaver::WriteEventFile(350, -1, 12345, saver.events));

    // The end of the recording closes the file.
    session->ClearEventSaver();
    // The same open that failed during the recording now succeeds, which shows that the handle was
    // released.
    s3eFile* other = s3eFileOpen(path, "ab");
    EXPECT_NE(other, nullptr);
    if (other)
        s3eFileClose(other);
}

TEST_F(EventSaverTest, AReplayRebuildsTheSameGameWithTheSameSeedEventsAndComponentIds)
{
    PlayScriptedGame(200);
    const std::string played = session->Dump();
    // Makes sure the dump really holds component ids and resolved events. Otherwise two dumps
    // lacking them could match below and prove nothing.
    ASSERT_NE(played.find("component 3"), std::string::npos);
    ASSERT_NE(played.find("resolved 5 in step 1"), std::string::npos);
    const size_t recorded = session->GetEventSaver().events.size();

    // A different seed makes the next check meaningful: 12345 can only come back from the file
    // header.
    game->GetRandom() = Kiln::Random(99);  // whatever ran since
    StartSession();
    ASSERT_TRUE(session->GetEventSaver().LoadEvents("autosavecustom"));
    EXPECT_EQ(game->GetRandom().seed, 12345u);
    session->Frame();  // queues the saved events
    session->Frame();  // and applies them
    EXPECT_FALSE(session->IsLoading()) << "the whole replay runs in the first frames";
    EXPECT_EQ(session->Dump(), played);
    EXPECT_EQ(session->loadsFinished, 1);
    // Replayed events pass through the session like new ones. If they were saved again, the list
    // would double and the file would grow with each load.
    EXPECT_EQ(session->GetEventSaver().events.size(), recorded) << "replayed events are not recorded again";
    EXPECT_FALSE(session->GetEventSaver().events.back()->lastLoaded) << "the marker is cleared at the end";
    EXPECT_EQ(EventSaver::WriteEventFile(350, -1, 12345, session->GetEventSaver().events),
              slurp("saves/autosavecustom.events"))
        << "loading rewrote nothing";
}

TEST_F(EventSaverTest, AGameLoadedIntoARecordingSaverIsWrittenAloneWithTheNextMove)
{
    EventSaver& saver = session->GetEventSaver();
    saver.SaveEvent(Move(1).Get());
    saver.SaveEvent(Move(2).Get());
    saver.name = "other";
    saver.SaveEvent(Move(3).Get());
    EXPECT_TRUE(saver.Save("loaded"));
    // Back to the name of the first recording, so its old file is in the way. Appending to it
    // would leave Move 1 and Move 2 in front of the loaded game.
    saver.name = "autosavecustom";
    ASSERT_TRUE(saver.LoadEvents("loaded"));
    ASSERT_EQ(saver.events.size(), 3u);
    // The event at the given index stays and those behind it go, so index 0 leaves only Move 1 of
    // the three.
    saver.EraseEventsFromIndex(0);
    saver.LoadAllEvents();
    session->Frame();
    ReplayUntilLoaded();
    EXPECT_TRUE(saver.SaveEvent(Move(4).Get())) << "a new file";
    EventSaver reader;
    ASSERT_TRUE(reader.LoadEvents("autosavecustom"));
    ASSERT_EQ(reader.events.size(), 2u) << "the loaded game and the new move, nothing of the old recording";
    EXPECT_TRUE(reader.events[0]->IsEqual(Move(1).Get()));
    EXPECT_TRUE(reader.events[1]->IsEqual(Move(4).Get()));
}

TEST_F(EventSaverTest, ImmediateEventsHeldBackForAReloadAreMergedBehindTheLoadedOnes)
{
    EventSaver& saver = session->GetEventSaver();
    saver.recording = false;
    // AddEvent fills the list directly, which stands for a game already loaded.
    for (int i = 1; i <= 3; ++i)
        saver.AddEvent(Move(i).Get());
    saver.LoadAllEvents();
    saver.holdBack = true;
    // While holdBack is set, an immediate event goes to a list of its own and an ordinary one
    // joins the main list: 3 + 1 = 4 events there, and 5 not yet sent with the one held back.
    saver.SaveEvent(Move(10, true).Get());
    saver.SaveEvent(Move(11).Get());
    EXPECT_EQ(saver.GetHeldBackEvents().size(), 1u) << "an immediate event waits";
    EXPECT_EQ(saver.events.size(), 4u);
    EXPECT_EQ(saver.GetNotSentEventsNum(), 5) << "the held-back events count";
    // Ends the hold-back and puts the waiting event behind the others. Move 10 was saved before
    // Move 11 but is now applied after it, as the order 1, 2, 3, 11, 10 shows.
    saver.LoadNewEvents();
    EXPECT_FALSE(saver.holdBack);
    ASSERT_EQ(saver.events.size(), 5u);
    EXPECT_TRUE(saver.events.back()->IsEqual(Move(10, true).Get()));
    EXPECT_TRUE(saver.GetHeldBackEvents().empty());

    session->Frame();
    ReplayUntilLoaded();
    EXPECT_EQ(session->Moves(), (std::vector<int>{1, 2, 3, 11, 10})) << "each applied once, in order";
    EXPECT_EQ(saver.GetNotSentEventsNum(), 0);
}

TEST_F(EventSaverTest, AFastReplayGivesTheFrameBackWhilePausedOrWhileACountdownRuns)
{
    s3eDebugTraceChannelOverride("EVENTS", S3E_TRUE);
    Ptr<TEV::test::ScriptedState> busy = new TEV::test::ScriptedState(session.Get(), false);
    // The state becomes interactive on its first step, so the queued moves cannot be applied until
    // the session has stepped it.
    busy->onStep = [&] { busy->interactive = true; };
    session->SetState(busy, false);
    EventSaver& saver = session->GetEventSaver();
    saver.recording = false;
    saver.AddEvent(Move(1).Get());
    saver.AddEvent(Move(2).Get());
    saver.LoadAllEvents();
    session->SetPaused(true);
    {
        TraceCapture trace;
        session->Frame();  // queues the saved events
        session->Frame();  // would step the state, but the session is paused
        EXPECT_TRUE(trace.contains("session is paused"));
    }
    EXPECT_TRUE(session->IsLoading());
    // Both events are still queued, so the pause delayed the replay without losing or applying
    // anything.
    EXPECT_EQ(session->Manager()->GetEventCount(), 2);
    session->SetPaused(false);
    session->Frame();
    EXPECT_FALSE(session->IsLoading());
    EXPECT_EQ(session->log.size(), 2u);

    // A state that serves players while loading waits on their countdown.
    Ptr<TEV::test::ScriptedState> waiting = new TEV::test::ScriptedState(session.Get(), false);
    waiting->servesWhileLoading = true;
    // A result above zero stands for time left on a countdown. The replay must then return and let
    // frames pass, since looping on within one frame would not move the clock.
    waiting->serveResult = 500;
    waiting->onStep = [&] { waiting->interactive = true; };
    session->SetState(waiting, false);
    // Empties the list first, or the two moves already applied would be loaded and replayed again.
    saver.Clear();
    saver.AddEvent(Move(3).Get());
    saver.LoadAllEvents();
    {
        TraceCapture trace;
        session->Frame();
        session->Frame();
        EXPECT_TRUE(trace.contains("running countdown"));
    }
    EXPECT_EQ(session->Moves().size(), 2u);
    waiting->serveResult = 0;
    // 600 is more than the 500 that was left, so this frame ends the wait, and the next one can
    // apply the move.
    session->Frame(600);  // the state loop runs the countdown out
    session->Frame();
    EXPECT_EQ(session->Moves(), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(session->IsLoading());
}

TEST_F(EventSaverTest, AnimatedReplayStartsAfterTheEventsTheUserHasSeen)
{
    session->multiplayer = true;
    // The user has seen three of the five events. Those are replayed fast, and the fourth is the
    // first to be animated.
    session->userEventsSeen = 3;
    EventSaver& saver = session->GetEventSaver();
    saver.recording = false;
    for (int i : {1, 2, 3, 4, 6}) {
        Ptr<TEV::test::TestMoveEvent> move = Move(i);
        move->animationDelay = 100;
        saver.AddEvent(move.Get());
    }
    saver.LoadAllEvents();
    session->Frame();  // queues them
    session->Frame();  // fast: the three seen ones, then the fourth switches
    EXPECT_EQ(session->Moves().size(), 4u);
    EXPECT_EQ(session->GetLoadingMode(), TEV::EventSession::LOADING_ANIMATED);
    // 50 is less than the delay of 100 left by the fourth move, so the fifth waits. The next frame
    // brings the total to 110 and lets it through.
    session->Frame(50);
    EXPECT_EQ(session->Moves().size(), 4u) << "each waits the animation delay of the one before";
    session->Frame(60);
    EXPECT_EQ(session->Moves().size(), 5u);
    EXPECT_FALSE(session->IsLoading());
    EXPECT_EQ(session->main->loadingFinished, 1);
    EXPECT_EQ(session->animLoadsFinished, 1) << "an animated load ends through its own hook";
    EXPECT_EQ(session->loadsFinished, 1);
}

TEST_F(EventSaverTest, ListEditingUndoAndTheFinishedRecording)
{
    EventSaver& saver = session->GetEventSaver();
    for (int i = 0; i < 5; ++i)
        saver.SaveEvent(Move(i).Get());
    EXPECT_EQ(saver.GetEvent(-1), nullptr);
    EXPECT_EQ(saver.GetEvent(5), nullptr);
    EXPECT_NE(saver.GetEvent(4), nullptr);
    // This call takes the event at the index too: index 3 of five events returns two and leaves
    // three. EraseEventsFromIndex below keeps the event at its index, so index 2 of five also
    // leaves three.
    EventSaver::EventList tail = saver.RemoveEventsFromIndexToEnd(3);
    EXPECT_EQ(tail.size(), 2u);
    EXPECT_EQ(saver.events.size(), 3u);
    saver.events.insert(saver.events.end(), tail.begin(), tail.end());
    saver.EraseEventsFromIndex(2);
    EXPECT_EQ(saver.events.size(), 3u);

    // Moves the generator away from its seed, so the comparison after the undo shows that the
    // state was really set back.
    game->GetRandom().GetRand();
    // Undo drops the last event, three becoming two, and replays the rest from the start. The
    // generator must return to its seed, or the replayed events would draw other numbers.
    saver.Undo(1);
    EXPECT_TRUE(session->IsLoading());
    EXPECT_EQ(saver.events.size(), 2u);
    EXPECT_EQ(game->GetRandom().state, game->GetRandom().seed);
    EXPECT_EQ(saver.GetNotSentEventsNum(), 2);
    session->Frame();
    ReplayUntilLoaded();
    EXPECT_EQ(session->Moves(), (std::vector<int>{0, 1}));

    plant("saves/autosavecustom.info", std::string("info"));
    // An older finished file is already there, so the renaming has to replace it.
    plant("saves/autosavecustom_finished.events", std::string("old"));
    saver.MarkAutosaveFilesFinished();
    EXPECT_TRUE(slurp("saves/autosavecustom.events").empty());
    EXPECT_EQ(slurp("saves/autosavecustom_finished.info"), "info");
    EXPECT_EQ(EventSaver::GetEventsNumFromFile("saves/autosavecustom_finished.events"), -1);

    // Under an active profile the save folder is the profile's.
    Ptr<TEV::Profiles> profiles = new TEV::Profiles;
    profiles->SetActiveProfileInMemory(new TEV::Profile("Ann B."));
    game->SetProfiles(profiles);
    // The profile name is escaped for use as a folder: a space becomes %20 and a dot %2e.
    EXPECT_EQ(std::string(EventSaver::GetEventsFilePath("x").c_str()), "profiles/Ann%20B%2e/saves/x.events");
    // The clear ends the current recording, so the next event begins a new file, now under the
    // profile's folder.
    saver.Clear();
    EXPECT_TRUE(saver.SaveEvent(Move(1).Get()));
    // The platform keeps file names in lower case.
    EXPECT_FALSE(slurp("profiles/ann%20b%2e/saves/autosavecustom.events").empty());
}

TEST_F(EventSaverTest, TheUserIdIsWrittenFromVersion256AndTheControlFlagFrom350)
{
    Ptr<TEV::EventFlipCard> flip = new TEV::EventFlipCard(Kiln::TEVApp_1);
    flip->SetComponentID(7);
    flip->userID = 42;
    // The same single event is written at two neighbouring versions, so the difference in size is
    // exactly the field that the later version adds.
    auto sizeAt = [&](int version) { return EventSaver::WriteEventFile(version, -1, 0, {flip}).size(); };
    EXPECT_EQ(sizeAt(256) - sizeAt(255), 4u) << "userID";
    EXPECT_EQ(sizeAt(350) - sizeAt(349), 1u) << "the control flag";
    for (int version : {255, 256, 349, 350}) {
        const std::string bytes = EventSaver::WriteEventFile(version, -1, 0, {flip});
        EventSaver::FileContents read = EventSaver::ReadEventFile(bytes.data(), bytes.size(), 2);
        ASSERT_EQ(read.events.size(), 1u) << version;
        EXPECT_TRUE(read.events[0]->Is(TEV::BaseGameEvent::CLASS_NAME));
        EXPECT_EQ(read.events[0]->GetAppId(), Kiln::TEVApp_2);
        // Equal although the app id differs from that of the event written, so IsEqual does not
        // compare app ids.
        EXPECT_TRUE(read.events[0]->IsEqual(flip.Get())) << version;
        // Before version 256 the file has no place for the id, and the reader gives 0xFFFFFFFF in
        // place of the 42 that was set.
        EXPECT_EQ(read.events[0]->userID, version >= 256 ? 42u : 0xFFFFFFFFu) << version;
    }
}

TEST_F(EventSaverTest, ANewFileStartsAtTheMinimumVersionAndALoadedGameGoesOnAtItsOwn)
{
    EventSaver& saver = session->GetEventSaver();
    saver.minimumNewFileVersion = 400;
    EXPECT_TRUE(saver.SaveEvent(Move(1).Get()));
    // 400 is 0x190, stored as 90 01 00 00.
    EXPECT_EQ(hex(slurp("saves/autosavecustom.events").substr(0, 4)), "90 01 00 00") << "400, above the configured 350";
    EXPECT_TRUE(saver.Save("explicit"));
    EXPECT_EQ(hex(slurp("saves/explicit.events").substr(0, 4)), "90 01 00 00");

    // A game recorded at 300 is continued, and saved, at 300.
    plant("saves/old.events", EventSaver::WriteEventFile(300, 1, 12345, {Move(2)}));
    ASSERT_TRUE(saver.LoadEvents("old"));
    ReplayUntilLoaded();
    EXPECT_TRUE(saver.SaveEvent(Move(3).Get()));
    // The version follows the loaded file although the minimum is 400, because old and new records
    // share one file and must have one layout. The count turns from 1 into -1, as this is a
    // recording again.
    EXPECT_EQ(slurp("saves/autosavecustom.events"), EventSaver::WriteEventFile(300, -1, 12345, saver.events));
    EXPECT_TRUE(saver.Save("again"));
    // 300 is 0x12C, stored as 2C 01 00 00.
    EXPECT_EQ(hex(slurp("saves/again.events").substr(0, 4)), "2C 01 00 00");

    // A new game after the clear starts at the minimum again.
    saver.Clear();
    EXPECT_TRUE(saver.SaveEvent(Move(4).Get()));
    EXPECT_EQ(hex(slurp("saves/autosavecustom.events").substr(0, 4)), "90 01 00 00");
}

// A saved game is written as one set: a save that ends leaves no note and the copies of the
// set before; a note a save cut short left puts back the copies it names, but only those
// whose digests it holds, only within the profile's folder, and only from a whole note.
TEST_F(EventSaverTest, ASaveCutShortLeavesTheWholeSetBeforeAndOnlyThatIsPutBack)
{
    EventSaver& saver = session->GetEventSaver();
    saver.recording = false;
    saver.SaveEvent(Move(1).Get());
    ASSERT_TRUE(session->SaveSessionToFile("mine"));
    EXPECT_FALSE(std::filesystem::exists(home / "saves/mine.saving")) << "a first save has no set before";
    saver.SaveEvent(Move(2).Get());
    ASSERT_TRUE(session->SaveSessionToFile("mine"));
    EXPECT_FALSE(std::filesystem::exists(home / "saves/mine.saving"));
    std::string const before = slurp("saves/mine.events.before");
    std::string const after = slurp("saves/mine.events");
    // The copy holds the one event of the first save and the file itself both events, so the copy
    // is taken before the new content is written.
    EXPECT_EQ(EventSaver::GetEventsNumFromFile("saves/mine.events.before"), 1);
    EXPECT_EQ(EventSaver::GetEventsNumFromFile("saves/mine.events"), 2);

    // Cut short after the note: the moves in place are the next save's.
    ASSERT_TRUE(TEV::SavedGameSet::Begin("mine", {"saves/mine.events", "saves/mine.extra"}));
    std::string const note = slurp("saves/mine.saving");
    // Each case pairs a note with the content planted as the copy, and gives the expected result
    // and a piece of the trace line.
    struct Case {
        const char* what;
        std::string note;
        std::string copy;
        bool putBack;
        const char* line;
    } const cases[] = {
        {"as the save left it", note, after, true, "the whole save before it is put back"},
        {"its copy changed since", note, before, false, "is not the copy its note names"},
        {"the note cut", note.substr(0, note.size() - 4), after, false, "is not whole"},
        {"a file outside the profile's folder", "saved game set 1\n- ../outside\nend\n", after, false, "is not whole"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All files are planted anew for each case, because a successful case removes the note and
        // changes the files.
        plant("saves/mine.events", "half of the next save");
        plant("saves/mine.extra", "the next save's own file");
        plant("saves/mine.events.before", c.copy);
        plant("saves/mine.saving", c.note);
        plant("outside", "not the save's");
        TraceCapture trace;
        EXPECT_EQ(TEV::SavedGameSet::PutBack("mine"), c.putBack);
        EXPECT_TRUE(trace.contains(c.line));
        EXPECT_EQ(slurp("outside"), "not the save's");
        if (c.putBack) {
            EXPECT_EQ(slurp("saves/mine.events"), after);
            EXPECT_FALSE(std::filesystem::exists(home / "saves/mine.extra")) << "the set before had none";
            EXPECT_FALSE(std::filesystem::exists(home / "saves/mine.saving"));
        } else {
            // A refused note must change nothing at all, as a set restored in part would mix files
            // of two saves.
            EXPECT_EQ(slurp("saves/mine.events"), "half of the next save") << "the files stay as they are";
            EXPECT_EQ(slurp("saves/mine.extra"), "the next save's own file");
        }
    }

    // The next save after one cut short keeps the copies of the last whole set until it ends.
    plant("saves/mine.events.before", after);
    plant("saves/mine.saving", note);
    saver.SaveEvent(Move(3).Get());
    TraceCapture trace;
    ASSERT_TRUE(session->SaveSessionToFile("mine"));
    EXPECT_TRUE(trace.contains("the whole set before it stays kept"));
    // Still the set with two events, even though the save that has just ended wrote three.
    EXPECT_EQ(slurp("saves/mine.events.before"), after);
    EXPECT_EQ(EventSaver::GetEventsNumFromFile("saves/mine.events"), 3);
    EXPECT_FALSE(TEV::SavedGameSet::PutBack("mine")) << "no note: the save ended";
}

}  // namespace
