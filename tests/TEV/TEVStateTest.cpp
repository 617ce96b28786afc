// States and the state stack: what each stack operation keeps, drops and calls; a state's
// delay, its players' countdowns and its block timer.
#include "TEVEventTestSupport.h"

#include <gtest/gtest.h>

namespace {

using TEV::test::ModelSession;
using TEV::test::Move;
using TEV::test::ScriptedState;
using TEV::test::Seat;

// Runs scripted states against a real game and session, then checks the counters those states
// keep: inits, resumes, UI calls, steps, served players and the times passed to updates. The
// fixture makes its session the game's current one before each test, and Make binds new states to
// it. Stack tests go through the session's own calls, while countdown, delay and block tests
// mostly call Update on a state that was never made current, so the session only supplies players,
// waiting events and flags. The online test stands outside the fixture and sets up its own game.
class StateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = new ModelSession;
        game->changeGameSession(session, true);
    }
    // The order matters: the game lets go of the session while both still exist, then the fixture
    // drops its own reference, and the game goes last.
    void TearDown() override
    {
        game->changeGameSession(nullptr, true);
        session = nullptr;
        game = nullptr;
    }
    // Tests that count served players or steps pass false; the stack and time factor tests use
    // interactive states.
    Ptr<ScriptedState> Make(bool interactive = true) { return new ScriptedState(session.Get(), interactive); }

    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<ModelSession> session;
};

TEST_F(StateTest, SubStatesResumeWithoutInitAndSetStateDropsTheSuspended)
{
    Ptr<ScriptedState> first = Make(), second = Make(), third = Make();
    session->SetState(first, true);
    EXPECT_EQ(first->inits, 1);
    EXPECT_EQ(first->uiCalls, 1);
    // A fresh session already has main as its current state, so the first SetState turns it into
    // the previous one.
    EXPECT_EQ(session->GetPreviousState(), session->main.Get());

    session->SetSubState(second, false);
    session->SetSubState(third, true);
    EXPECT_EQ(session->GetSuspendedStatesCount(), 2u);
    EXPECT_EQ(session->GetPreviousState(), session->main.Get()) << "a sub-state leaves the previous state";
    // The stack holds first and second under third. This return takes second off the top, and the
    // next one reaches first.
    session->SwitchBackState(true);
    EXPECT_EQ(session->GetCurrentState(), second.Get());
    EXPECT_EQ(session->GetPreviousState(), third.Get());
    session->SwitchBackState(false);
    EXPECT_EQ(session->GetCurrentState(), first.Get());
    EXPECT_EQ(first->inits, 1);
    EXPECT_EQ(second->inits, 1);
    EXPECT_EQ(first->resumes, 1);
    EXPECT_EQ(second->resumes, 1);
    // One call came from SetState and one from the return to first, even though that return passed
    // false.
    EXPECT_EQ(first->uiCalls, 2);

    // An empty stack: nothing changes, nothing is called.
    session->SwitchBackState(true);
    EXPECT_EQ(session->GetCurrentState(), first.Get());
    EXPECT_EQ(first->resumes, 1);
    EXPECT_EQ(first->uiCalls, 2);

    session->SetSubState(second, false);
    session->SetSubState(third, false);
    Ptr<ScriptedState> phase = Make();
    session->SetState(phase, false);
    // First and second were suspended when phase came in. Both are dropped, so the switch back
    // below finds nothing to resume and phase stays current.
    EXPECT_EQ(session->GetSuspendedStatesCount(), 0u);
    session->SwitchBackState(false);
    EXPECT_EQ(session->GetCurrentState(), phase.Get());

    session->ChangeState(first, false);
    EXPECT_EQ(session->GetPreviousState(), phase.Get());
    // Entering through ChangeState initialises a state again even if it ran before, unlike a
    // return from a sub-state, which only resumes it.
    EXPECT_EQ(first->inits, 2);

    // No state: no SetUI, nothing current.
    const int calls = first->uiCalls;
    session->SetState(nullptr, true);
    EXPECT_EQ(session->GetCurrentState(), nullptr);
    EXPECT_EQ(first->uiCalls, calls);
    session->SetSubState(second, false);
    session->ClearStates();
    EXPECT_EQ(session->GetCurrentState(), nullptr);
    // Clearing still records the state that was current, here a sub-state entered while no state
    // was set.
    EXPECT_EQ(session->GetPreviousState(), second.Get());
    EXPECT_EQ(session->GetSuspendedStatesCount(), 0u);
}

TEST_F(StateTest, PlayersAreServedAgainOnceTheirCountdownRanOut)
{
    Ptr<ScriptedState> state = Make(false);
    ASSERT_EQ(state->GetPlayersToProceedCount(), 2u) << "every seated player, in seat order";
    // A nonzero result is the player's countdown in milliseconds: both players are served now and
    // stay in the list for another 500.
    state->serveResult = 500;
    state->Update(16);
    ASSERT_EQ(state->servedPlayers.size(), 2u);
    EXPECT_EQ(state->steps, 0) << "pending players hold the step back";
    // Zero means the player is finished and leaves the list at its next serving. The countdowns of
    // 500 already running are not shortened.
    state->serveResult = 0;
    // The calls add up to 3600 ms, far more than 500, so this also proves that fractions are not
    // carried over from one update to the next.
    for (int i = 0; i < 4000; ++i)
        state->Update(0.9f);  // below one millisecond: countdowns never move
    EXPECT_EQ(state->servedPlayers.size(), 2u);
    // 500 - 499 leaves 1 ms, so nobody is served until the next update takes it to 0.
    state->Update(499);
    EXPECT_EQ(state->servedPlayers.size(), 2u);
    state->Update(1);
    EXPECT_EQ(state->servedPlayers.size(), 4u);
    EXPECT_EQ(state->GetPlayersToProceedCount(), 0u);
    EXPECT_EQ(state->steps, 0) << "the pass that served them still counts as pending";
    state->Update(1);
    EXPECT_EQ(state->steps, 1);

    auto* seat1 = static_cast<TEV::Player*>(session->GetPlayer(1).Get());
    state->AddPlayerToProceed(seat1);
    // Adding a player who is already waiting has no effect, so a single PlayerProceeded empties
    // the list.
    state->AddPlayerToProceed(seat1);
    EXPECT_EQ(state->GetPlayersToProceedCount(), 1u);
    state->PlayerProceeded(seat1);
    EXPECT_EQ(state->GetPlayersToProceedCount(), 0u);
}

// A step that ends the game's hold on the session (a mission that ends in a state's step):
// the session lasts until its update returns, and no state of it runs after the step.
TEST_F(StateTest, AStepThatLetsTheGameDropTheSessionEndsTheSessionsFrame)
{
    struct WatchedSession : ModelSession {
        explicit WatchedSession(bool& goneFlag) : gone(goneFlag) {}
        ~WatchedSession() override { gone = true; }
        // Refers to a flag in the test's own scope, which must outlive the session because the
        // destructor writes to it.
        bool& gone;
    };
    bool gone = false;
    Ptr<WatchedSession> watched = new WatchedSession(gone);
    game->changeGameSession(watched, true);
    session = nullptr;
    // A plain pointer, so that neither the test nor the step's lambda keeps the session alive.
    WatchedSession* raw = watched.Get();
    Ptr<ScriptedState> ending = new ScriptedState(raw, false);
    Ptr<ScriptedState> next = new ScriptedState(raw, false);
    raw->SetState(ending, true);
    bool goneInStep = false;
    ending->onStep = [this, raw, next, &gone, &goneInStep] {
        raw->SetState(next, true);
        game->changeGameSession(nullptr, true);
        // Read inside the step, just after the game let go, to tell a release during the step from
        // one at the end of the update.
        goneInStep = gone;
    };
    // Drops the test's last owning reference; otherwise the session could not go away when the
    // game releases it.
    watched = nullptr;
    ASSERT_FALSE(gone) << "the game holds it";

    // The session is gone when this returns, so raw must not be used afterwards; the checks read
    // only the states and the flags.
    raw->update(16);
    EXPECT_EQ(ending->steps, 1);
    EXPECT_FALSE(goneInStep) << "the session went while its own state stepped";
    EXPECT_EQ(next->steps, 0) << "a state of a session the game let go ran on";
    EXPECT_TRUE(next->updates.empty());
    EXPECT_TRUE(gone) << "released once its frame was done";
}

TEST_F(StateTest, WhileEventsWaitPlayersWaitButTheStepRunsWhenTheDelayIsOut)
{
    Ptr<ScriptedState> state = Make(false);
    session->SendEvent(Move(1), Seat(0));
    ASSERT_EQ(session->Manager()->GetEventCount(), 1);
    // 30 - 20 leaves 10, which holds the step back. The second update uses that up, and the delay
    // ends at exactly 0, not at -10.
    state->Delay(30);
    state->Update(20);
    EXPECT_EQ(state->steps, 0);
    state->Update(20);
    EXPECT_EQ(state->steps, 1);
    EXPECT_TRUE(state->servedPlayers.empty());
    EXPECT_EQ(state->GetDelay(), 0);

    // The event is still queued, so this switch alone lets the players be served.
    state->servesWhileLoading = true;
    state->Update(16);
    EXPECT_EQ(state->servedPlayers.size(), 2u);
}

// Online, the players this device serves (a puppet master's computer players) wait while a
// move it sent is unacknowledged by the server; the step still runs when its delay is out. A
// local game's players never wait for the server.
TEST(StateOnlineTest, PlayersWaitForTheServersAcknowledgementOfTheLastMove)
{
    Ptr<TEV::test::UnackedClientGame> game = new TEV::test::UnackedClientGame;
    Ptr<ModelSession> session = new ModelSession;
    game->changeGameSession(session, true);
    session->multiplayer = true;
    Ptr<ScriptedState> state = new ScriptedState(session.Get(), false);
    game->client->SendUnacknowledged(Move(1).Get());
    ASSERT_EQ(game->client->GetUnackedEventsCount(), 1);
    state->Update(16);
    EXPECT_TRUE(state->servedPlayers.empty()) << "the move is not acknowledged";
    // Both players are still unserved here, yet they do not hold the step back as players with
    // running countdowns do.
    EXPECT_EQ(state->steps, 1);
    game->client->AcknowledgeAll();
    state->Update(16);
    EXPECT_EQ(state->servedPlayers.size(), 2u);

    // A new state is needed because the first has already served its players. The second move
    // stays unacknowledged, so only the multiplayer flag differs.
    Ptr<ScriptedState> local = new ScriptedState(session.Get(), false);
    session->multiplayer = false;
    game->client->SendUnacknowledged(Move(2).Get());
    local->Update(16);
    EXPECT_EQ(local->servedPlayers.size(), 2u) << "a local game sends nothing to wait for";
    // No fixture tears this test down, so it must detach the session itself.
    game->changeGameSession(nullptr, true);
}

TEST_F(StateTest, DelaysAreIgnoredInAFastReplayAndTheBlockTimerClearsTheBlock)
{
    Ptr<ScriptedState> state = Make(false);
    session->SetIsLoading(true);
    state->Delay(100);
    // Both ways of setting a delay must be ignored while loading, not only the adding one.
    state->ResetDelay(50);
    EXPECT_FALSE(state->IsDelayed());
    session->SetIsLoading(false);
    state->Delay(100);
    // Delays add up: 100 + 20 = 120.
    state->Delay(20);
    EXPECT_FLOAT_EQ(state->GetDelay(), 120);
    Ptr<ScriptedState> alone = new ScriptedState;
    alone->Delay(5);
    EXPECT_TRUE(alone->IsDelayed()) << "a state without a session always takes the value";

    state->SetBlockEvents(true);
    state->Update(1000);
    EXPECT_TRUE(state->IsBlockingEvents()) << "the default timer never clears it";
    state->SetBlockTimer(300);
    // 300 - 200 leaves 100, so the block holds; the next 100 brings the timer to 0 and lifts it.
    state->Update(200);
    EXPECT_TRUE(state->IsBlockingEvents());
    state->Update(100);
    EXPECT_FALSE(state->IsBlockingEvents());

    session->SetPaused(true);
    const int steps = state->steps;
    state->Update(16);
    EXPECT_EQ(state->steps, steps) << "nothing runs while the session is paused";
}

TEST_F(StateTest, TheFramesTimeRunsAtTheCurrentStatesFactor)
{
    Ptr<ScriptedState> slow = Make(true);
    slow->SetTimeFactor(0.5f);
    session->SetState(slow, false);
    // Goes through the game rather than the state's own Update, since the factor is applied on the
    // way down: 16 * 0.5 = 8.
    game->update(16);
    ASSERT_FALSE(slow->updates.empty());
    EXPECT_FLOAT_EQ(slow->updates.back(), 8);
    session->SetState(nullptr, false);
    Ptr<ScriptedState> normal = Make(true);
    session->SetState(normal, false);
    game->update(16);
    // The factor belongs to the state, so the slow one leaves nothing behind and the full 16
    // arrives.
    EXPECT_FLOAT_EQ(normal->updates.back(), 16);
}

}  // namespace
