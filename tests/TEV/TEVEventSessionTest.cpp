// The event flow of a session: what is queued, what waits for the current state, what is
// applied once, and what is recorded.
#include "TEVEventTestSupport.h"

#include "TEV/TEVAchievements.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnEngineEvents.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using TEV::test::ModelSession;
using TEV::test::Move;
using TEV::test::ScriptedState;
using TEV::test::Seat;

// The fixture pairs one game with one ModelSession that seats players 0 and 1, with seat 0 as this
// device's player. The game is a member initializer, so it exists before SetUp builds the session,
// and applied moves draw from its random generator.
class EventFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = new ModelSession;
        game->changeGameSession(session, true);
    }
    void TearDown() override
    {
        // The session is taken out of the game while both objects still exist. Only then are the
        // two references dropped, the game's last.
        game->changeGameSession(nullptr, true);
        session = nullptr;
        game = nullptr;
    }
    // Counts the moves that reached main's ProcessGameEvent, not the lines of the model's log.
    // Once a test replaces the session's state this number stands still, so such a test has to
    // look at the log or at its own state.
    size_t Applied() const { return session->main->gameEvents.size(); }

    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<ModelSession> session;
};

TEST_F(EventFlowTest, InPlayOneQueuedEventIsAppliedPerFrameWhileTheStateIsReady)
{
    session->SendEvent(Move(1), Seat(0));
    session->SendEvent(Move(2), Seat(1));
    EXPECT_EQ(Applied(), 0u) << "sending only queues";
    // Both moves are in the queue, yet one call takes just the first; the second has to survive
    // two refused frames below before it is applied.
    session->ProcessEvents(16);
    EXPECT_EQ(Applied(), 1u);
    session->main->interactive = false;
    session->ProcessEvents(16);
    EXPECT_EQ(Applied(), 1u) << "a state that is not interactive holds the queue";
    session->main->interactive = true;
    // main is interactive again at this point, so the block flag alone must hold the second move
    // back.
    session->main->SetBlockEvents(true);
    session->ProcessEvents(16);
    EXPECT_EQ(Applied(), 1u) << "nor does a state that blocks events take them";
    session->main->SetBlockEvents(false);
    session->ProcessEvents(16);
    ASSERT_EQ(Applied(), 2u);
    EXPECT_EQ(static_cast<TEV::test::TestMoveEvent*>(session->main->gameEvents[1].Get())->value, 2);
    // ModelSession gives seat n the user id 100 + n, so a move sent from seat 1 carries 101.
    EXPECT_EQ(session->main->gameEvents[1]->userID, 101u) << "stamped with the sender's user id";
    EXPECT_EQ(session->GetProcessedEventCount(), 2);
}

TEST_F(EventFlowTest, ChatAndAchievementsPassABusyStateAndAMoveBehindThemWaits)
{
    // The queue is chat, move, achievement. The first frame takes the chat line (3 to 2), the
    // second stops at the move, and after main becomes interactive two more frames take the move
    // and the achievement (2 to 0). Order is kept: an event that could pass a busy state by itself
    // does not overtake a move ahead of it.
    session->main->interactive = false;
    Ptr<Kiln::EventChatMessage> chat = new Kiln::EventChatMessage(Kiln::TEVApp_1);
    Ptr<TEV::AchievementEvent> achievement = new TEV::AchievementEvent(Kiln::TEVApp_1);
    achievement->isLocallyProcessedImmediately = false;  // so its queued copy is the one applied
    session->SendEvent(chat, Seat(1));
    session->SendEvent(Move(1), Seat(1));
    session->SendEvent(achievement, Seat(1));
    session->ProcessEvents(16);
    EXPECT_EQ(session->Manager()->GetEventCount(), 2);
    session->ProcessEvents(16);
    EXPECT_EQ(session->Manager()->GetEventCount(), 2) << "the move waits, and the achievement behind it";
    session->main->interactive = true;
    session->ProcessEvents(16);
    session->ProcessEvents(16);
    EXPECT_EQ(session->Manager()->GetEventCount(), 0);
    EXPECT_EQ(session->GetEventSaver().events.size(), 3u) << "every applied event is kept";

    // Loading: a state that is not interactive holds a chat line neither.
    session->main->interactive = false;
    // main stays non-interactive here, so the queue can only empty if loading lets the chat line
    // through as well.
    session->SetIsLoading(true);
    session->SendEvent(new Kiln::EventChatMessage(Kiln::TEVApp_1), Seat(1));
    session->ProcessEvents(16);
    EXPECT_EQ(session->Manager()->GetEventCount(), 0);
}

TEST_F(EventFlowTest, AnImmediateEventIsAppliedOnceBySenderAndOnTakingForARemoteOne)
{
    // An immediate event takes two paths: SendEvent applies it at once and also queues it. When
    // the queue reaches that copy, it must be dropped without a second application but still raise
    // the processed count, or the count would fall behind the events taken.
    session->SendEvent(Move(1, true), Seat(0));
    EXPECT_EQ(Applied(), 1u) << "applied when sent";
    EXPECT_EQ(session->Manager()->GetEventCount(), 1) << "and queued as well";
    session->ProcessEvents(16);
    EXPECT_EQ(Applied(), 1u) << "the queued copy is skipped";
    EXPECT_EQ(session->GetProcessedEventCount(), 1) << "but counted";

    // The same event from a player of another device arrives through the queue only.
    session->GetPlayer(1)->local = false;
    // AddEvent bypasses SendEvent, so nothing has applied this move yet and its sending player has
    // to be set by hand. With seat 1 no longer local, the immediate flag must not cause the queued
    // move to be skipped.
    Ptr<TEV::test::TestMoveEvent> remote = Move(2, true);
    remote->SetSendingPlayerID(Seat(1));
    session->Manager()->AddEvent(remote.Get());
    session->ProcessEvents(16);
    EXPECT_EQ(Applied(), 2u);
    // Two moves give two records: the immediate one is not saved a second time when its queued
    // copy is taken.
    EXPECT_EQ(session->GetEventSaver().events.size(), 2u);
}

TEST_F(EventFlowTest, WithoutAStateEverythingQueuedIsAppliedAtOnceAndPausingStopsOnlyStates)
{
    // With no current state there is nothing to wait for, so a single ProcessEvents call drains
    // all five moves instead of one.
    session->SetState(nullptr, false);
    for (int i = 1; i <= 5; ++i)
        session->SendEvent(Move(i), Seat(0));
    session->ProcessEvents(16);
    EXPECT_EQ(session->Manager()->GetEventCount(), 0);
    // The log is counted because main no longer receives moves. It has exactly one line per move:
    // none of 1 to 5 is a multiple of 7, which would add a component line, and move 5 opens no
    // sub-state because main is not current.
    EXPECT_EQ(session->log.size(), 5u);

    Ptr<ScriptedState> state = new ScriptedState(session.Get(), true);
    session->SetState(state, false);
    // Frame calls ProcessEvents and then update. Pausing must affect only the second half, so the
    // move arrives while the state's update list stays empty.
    session->SetPaused(true);
    session->SendEvent(Move(1), Seat(0));
    session->Frame();
    EXPECT_EQ(state->gameEvents.size(), 1u) << "events still flow while paused";
    EXPECT_TRUE(state->updates.empty()) << "but no state is stepped";
    session->SetPaused(false);
    session->Frame();
    EXPECT_EQ(state->updates.size(), 1u);
}

TEST_F(EventFlowTest, TheStateLoopRunsUntilAStateWaitsAndReleasesThePreviousOne)
{
    // Three steps in one frame: two that move on and one that waits for input.
    Ptr<ScriptedState> waiting = new ScriptedState(session.Get(), true);
    Ptr<ScriptedState> second = new ScriptedState(session.Get(), false);
    Ptr<ScriptedState> first = new ScriptedState(session.Get(), false);
    // The lambdas refer to the local pointers instead of owning the states, so the states do not
    // keep each other alive. They may only run while this test body does.
    first->onStep = [&] { session->ChangeState(second, false); };
    second->onStep = [&] { session->ChangeState(waiting, false); };
    session->SetState(first, false);
    session->Frame();
    EXPECT_EQ(session->GetCurrentState(), waiting.Get());
    EXPECT_EQ(first->steps, 1);
    EXPECT_EQ(second->steps, 1);
    EXPECT_TRUE(waiting->updates.empty()) << "the loop stops once an interactive state is current";
    // Only the latest predecessor is held: first has already been let go in favour of second.
    // Since the loop ended on waiting, no later pass has released second yet.
    EXPECT_EQ(session->GetPreviousState(), second.Get()) << "kept until the next pass lets go of it";

    // A delayed state stops the loop too.
    Ptr<ScriptedState> slow = new ScriptedState(session.Get(), false);
    // ScriptedState records an update before it calls the base class, so passes that do not step
    // are counted too. That is how a state with one step can show two updates.
    slow->onStep = [&] { slow->Delay(100); };
    session->SetState(slow, false);
    session->Frame();
    EXPECT_EQ(slow->steps, 1);
    EXPECT_EQ(slow->updates.size(), 2u) << "one pass serves the players, the next steps and delays";

    // One that neither waits nor moves on gives the frame back instead of hanging it.
    Ptr<ScriptedState> stuck = new ScriptedState(session.Get(), false);
    session->SetState(stuck, false);
    session->Frame();
    EXPECT_GT(stuck->steps, 1);
}

TEST_F(EventFlowTest, ARecordingStopsWhileLoadingAndAnUnknownSenderKeepsTheUserId)
{
    session->SetIsLoading(true);
    // ProcessEvent is called directly, without the queue, so the empty record depends on the
    // loading flag alone.
    session->ProcessEvent(Move(1).Get());
    EXPECT_TRUE(session->GetEventSaver().events.empty());
    session->SetIsLoading(false);

    Ptr<TEV::test::TestMoveEvent> move = Move(2);
    // No player sits at seat 9, so there is no user id to stamp and the preset 77 must survive,
    // while the sending player is still written.
    move->userID = 77;
    session->SendEvent(move, Seat(9));
    EXPECT_EQ(move->userID, 77u);
    EXPECT_EQ(move->sendingPlayerID.value, 9);
    // Null events must be ignored by all three entry points; returning without a crash is the
    // whole check.
    session->SendEvent(nullptr, Seat(0));
    session->ProcessEvent(nullptr);
    session->SendControlEvent(nullptr, Seat(0));
}

TEST_F(EventFlowTest, ControlEventsGoStraightToTheStateWhenTheLocalPlayerSendsThem)
{
    Ptr<TEV::BaseGameEvent> control = new TEV::BaseGameEvent(Kiln::TEVApp_1);
    session->SendControlEvent(control, Seat(1));
    EXPECT_TRUE(session->main->controlEvents.empty()) << "not this device's player";
    // The event is marked as a control event even though it was not delivered, so the marking
    // comes before the check of who sent it.
    EXPECT_TRUE(control->IsControlEvent());
    session->SendControlEvent(control, Seat(0));
    EXPECT_EQ(session->main->controlEvents.size(), 1u);
    EXPECT_EQ(session->Manager()->GetEventCount(), 0) << "never queued";
    EXPECT_TRUE(session->GetEventSaver().events.empty()) << "nor recorded";
    // The state can refuse a control event through IsControlEventValid; the count staying at 1
    // shows that it is asked before delivery.
    session->main->acceptsControl = false;
    session->SendControlEvent(control, Seat(0));
    EXPECT_EQ(session->main->controlEvents.size(), 1u);
    session->main->acceptsControl = true;
    session->multiplayer = true;
    session->SendControlEvent(control, Seat(1));
    EXPECT_EQ(session->main->controlEvents.size(), 2u) << "online every seat sends its own";
}

TEST_F(EventFlowTest, ReplayedAchievementsOfTheLocalPlayerAreCountedAndOtherEventsResetTheCount)
{
    Ptr<TEV::Achievements> achievements = new TEV::Achievements;
    game->AddDataProvider(achievements.Get());
    Ptr<TEV::AchievementEvent> mine = new TEV::AchievementEvent(Kiln::TEVApp_1);
    mine->playerId = Seat(0);
    Ptr<TEV::AchievementEvent> theirs = new TEV::AchievementEvent(Kiln::TEVApp_1);
    theirs->playerId = Seat(1);
    session->ProcessEvent(mine.Get());
    EXPECT_EQ(achievements->GetLoadedAchievementCalls(), 0) << "outside a replay nothing is counted";
    session->SetIsLoading(true);
    // Two of mine with one of theirs between them give 2, so another player's achievement neither
    // counts nor resets. The move afterwards is what brings the count back to 0.
    session->ProcessEvent(mine.Get());
    session->ProcessEvent(theirs.Get());
    session->ProcessEvent(mine.Get());
    EXPECT_EQ(achievements->GetLoadedAchievementCalls(), 2);
    session->ProcessEvent(Move(1).Get());
    EXPECT_EQ(achievements->GetLoadedAchievementCalls(), 0);
    game->EraseDataProvider(achievements.Get());
}

TEST_F(EventFlowTest, ALoadResponseGivesTheEventsFromTheFirstOneWantedAndSkipsUnreadableOnes)
{
    // Ten moves with the session event ids 10 to 19; the third cannot be read.
    Ptr<Kiln::ConfigMapping> response = new Kiln::ConfigMapping;
    response->Add("firstEventId", new Kiln::ConfigScalar(10));
    auto* events = new Kiln::ConfigSequence;
    for (int i = 0; i < 10; ++i) {
        // The explicit length 4 is needed because the literal contains zero bytes, at which a
        // plain C string would end. The next line appends the written event file without its first
        // 12 bytes, so these five bytes stand in front of the event data instead.
        std::string bytes = std::string(1, '\x01') + std::string("\x5E\x01\x00\x00", 4);
        bytes += TEV::EventSaver::WriteEventFile(350, -1, 0, {Move(i)}).substr(12);
        // Cutting two bytes off the end leaves move 2 incomplete, which is why 2 is absent from
        // the second list below while 3 and later are still read.
        if (i == 2)
            bytes.resize(bytes.size() - 2);
        events->Add(new Kiln::ConfigScalar(Kiln::String(bytes.data(), 0, (int)bytes.size())));
    }
    response->Add("events", events);
    auto valuesFrom = [&](int firstWanted) {
        std::vector<Ptr<Kiln::BaseEvent>> out;
        session->LoadBinarySessionEvents(response.Get(), firstWanted, out);
        std::vector<int> values;
        for (const Ptr<Kiln::BaseEvent>& e : out)
            values.push_back(static_cast<TEV::test::TestMoveEvent*>(e.Get())->value);
        return values;
    };
    // The start element is the wanted id minus firstEventId: 15 - 10 = 5. For 6 the difference is
    // negative and reading starts at 0, and for 20 it lies past the last element, so nothing is
    // returned.
    EXPECT_EQ(valuesFrom(15), (std::vector<int>{5, 6, 7, 8, 9})) << "last id 14: from element 5";
    EXPECT_EQ(valuesFrom(6), (std::vector<int>{0, 1, 3, 4, 5, 6, 7, 8, 9})) << "last id 5: from element 0";
    EXPECT_TRUE(valuesFrom(20).empty());
    Ptr<Kiln::ConfigMapping> none = new Kiln::ConfigMapping;
    std::vector<Ptr<Kiln::BaseEvent>> out;
    session->LoadBinarySessionEvents(none.Get(), 0, out);
    EXPECT_TRUE(out.empty());
}

TEST_F(EventFlowTest, ALongFastReplayIsSpreadOverFramesInOrderAndNoStateStepsBetweenItsPieces)
{
    // Moves of 2 ms each: twelve of them are more than one frame's share of a replay.
    session->onApply = [] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
        while (std::chrono::steady_clock::now() < until) {
        }
    };
    session->SetIsLoading(true);
    for (int i = 1; i <= 12; ++i)
        session->SendEvent(Move(i), Seat(i % 2));
    session->Frame();
    EXPECT_GT(Applied(), 0u);
    EXPECT_LT(Applied(), 12u) << "a frame gives the rest of the replay to the next ones";
    EXPECT_TRUE(session->IsHoldingFrames());
    EXPECT_TRUE(session->main->updates.empty()) << "no state steps between the replay's pieces";
    int frames = 1;
    // The limit of 100 frames ends the loop even if the queue never empties; the comparison of the
    // moves below then fails instead of the test hanging.
    while (session->Manager()->GetEventCount() > 0 && frames < 100) {
        session->Frame();
        ++frames;
    }
    EXPECT_GT(frames, 1);
    EXPECT_FALSE(session->IsHoldingFrames());
    // Moves keeps only log lines with a colon, so the component line that move 7 adds and any line
    // from a resolved sub-state do not disturb the comparison.
    EXPECT_EQ(session->Moves(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    session->Frame();
    EXPECT_FALSE(session->main->updates.empty()) << "the state loop runs again once the replay is through";
}

}  // namespace
