// Engine timers and the timer manager: firing, repeats, tags, delayed calls, timers that
// go away while the manager runs, and the game's scaled time.
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnTimer.h"
#include "Kiln/KilnTimerManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class TimerTestGame : public Kiln::BaseGame {
public:
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}
};

// A heap timer that reports its deletion.
class CountedTimer : public Kiln::Timer {
public:
    explicit CountedTimer(int* deletions, const Kiln::String& tag = Kiln::String()) : Timer(tag), deletions(deletions)
    {
    }
    ~CountedTimer() override { ++*deletions; }
    int* deletions;
};

void start(Kiln::Timer& t, float interval, bool repeat = false)
{
    t.interval = interval;
    t.elapsed = 0;
    t.running = true;
    t.repeat = repeat;
}

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override { game = new TimerTestGame; }
    void TearDown() override { game = nullptr; }

    Kiln::TimerManager& manager() { return game->GetTimerManager(); }

    Ptr<TimerTestGame> game;
};

TEST_F(TimerTest, AOneShotTimerFiresOnTheUpdateThatReachesItsIntervalAndStops)
{
    int fired = 0;
    Kiln::Timer t;
    t.function = [&] { ++fired; };
    start(t, 500);
    ASSERT_TRUE(t.IsRegistered());

    manager().Update(200);
    manager().Update(200);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(t.elapsed, 400.0f);
    manager().Update(200);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(t.elapsed, 0.0f);
    EXPECT_FALSE(t.running);

    manager().Update(1000);
    EXPECT_EQ(fired, 1) << "a stopped timer counts nothing";
    EXPECT_EQ(t.elapsed, 0.0f);
}

TEST_F(TimerTest, ARepeatingTimerFiresAtMostOncePerUpdateAndDropsTheOvershoot)
{
    int fired = 0;
    Kiln::Timer t;
    t.function = [&] { ++fired; };
    start(t, 100, true);

    manager().Update(250);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(t.elapsed, 0.0f) << "the 150 ms beyond the interval are dropped";
    EXPECT_TRUE(t.running);
    manager().Update(99);
    EXPECT_EQ(fired, 1);
    manager().Update(1);
    EXPECT_EQ(fired, 2);

    // An interval of 0 fires on every update, even one of no time.
    t.interval = 0;
    manager().Update(0);
    manager().Update(0);
    EXPECT_EQ(fired, 4);
}

struct TimerTarget {
    void Call() { ++calls; }
    int Get() const { return calls; }
    int calls = 0;
};

TEST_F(TimerTest, TheDelegateIsPreferredOverTheStoredFunction)
{
    TimerTarget target;
    int functionCalls = 0;
    Kiln::Timer t;
    t.function = [&] { ++functionCalls; };
    t.delegate = fastdelegate::MakeDelegate(&target, &TimerTarget::Call);
    t.OnTime();
    EXPECT_EQ(target.calls, 1);
    EXPECT_EQ(functionCalls, 0);

    t.delegate.clear();
    t.OnTime();
    EXPECT_EQ(functionCalls, 1);

    // Neither: fires silently.
    t.function = nullptr;
    t.OnTime();

    // Delegates compare by object and member function.
    EXPECT_TRUE(fastdelegate::MakeDelegate(&target, &TimerTarget::Call) ==
                fastdelegate::MakeDelegate(&target, &TimerTarget::Call));
    TimerTarget other;
    EXPECT_TRUE(fastdelegate::MakeDelegate(&target, &TimerTarget::Call) !=
                fastdelegate::MakeDelegate(&other, &TimerTarget::Call));
    EXPECT_EQ(fastdelegate::MakeDelegate(&target, &TimerTarget::Get)(), 1);
}

TEST_F(TimerTest, ADelayedCallRunsOnceAndItsTimerIsDeletedInThePassInWhichItFired)
{
    auto alive = std::make_shared<int>(0);
    std::weak_ptr<int> watch = alive;
    int calls = 0;
    Kiln::CallWithDelay([&calls, alive] { ++calls; }, 0.0f, "later");
    alive.reset();
    ASSERT_FALSE(watch.expired()) << "the timer holds its copy of the function";

    manager().Update(0);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(watch.expired()) << "deleted in the same pass";
    manager().Update(100);
    EXPECT_EQ(calls, 1);

    // Seconds of delay, counted in milliseconds.
    TimerTarget target;
    Kiln::CallWithDelay(fastdelegate::MakeDelegate(&target, &TimerTarget::Call), 0.5f, "later");
    manager().Update(499);
    EXPECT_EQ(target.calls, 0);
    manager().Update(1);
    EXPECT_EQ(target.calls, 1);
    manager().Update(1000);
    EXPECT_EQ(target.calls, 1);
}

TEST_F(TimerTest, AStoppedDeleteWhenDoneTimerThatCountedNothingIsDeletedByTheNextUpdate)
{
    int deletions = 0;
    Kiln::Timer* idle = new CountedTimer(&deletions);
    idle->deleteWhenDone = true;
    manager().Update(10);
    EXPECT_EQ(deletions, 1);

    // Paused part-way: kept until its count is cleared.
    Kiln::Timer* paused = new CountedTimer(&deletions);
    paused->deleteWhenDone = true;
    start(*paused, 100);
    manager().Update(50);
    paused->running = false;
    manager().Update(10);
    EXPECT_EQ(deletions, 1);
    paused->elapsed = 0;
    manager().Update(10);
    EXPECT_EQ(deletions, 2);
}

TEST_F(TimerTest, TagsPauseResumeFireAndReleaseTheirGroup)
{
    int fired = 0, deletions = 0;
    Kiln::Timer a("popup"), b("popup"), other("menu");
    for (Kiln::Timer* t : {&a, &b, &other}) {
        t->function = [&] { ++fired; };
        start(*t, 100);
    }
    manager().Update(60);

    manager().PauseByTag("popup");
    manager().Update(60);
    EXPECT_EQ(fired, 1) << "only the timer outside the paused group went on";
    EXPECT_EQ(a.elapsed, 60.0f);
    manager().ResumeByTag("popup");
    manager().Update(40);
    EXPECT_EQ(fired, 3) << "resumed timers continue where they stopped";

    // Firing a stopped timer calls it without starting it or touching its time.
    ASSERT_FALSE(a.running);
    a.elapsed = 30;
    manager().FireByTag("popup");
    EXPECT_EQ(fired, 5);
    EXPECT_FALSE(a.running);
    EXPECT_EQ(a.elapsed, 30.0f);

    Kiln::Timer* h1 = new CountedTimer(&deletions, "heap");
    Kiln::Timer* h2 = new CountedTimer(&deletions, "heap");
    manager().ReleaseByTag("heap");
    EXPECT_EQ(deletions, 2);
    EXPECT_TRUE(a.IsRegistered());
    (void)h1;
    (void)h2;
}

TEST_F(TimerTest, ATimerReleasedDuringThePassIsNotVisitedAfterwards)
{
    // Two timers due together, each releasing the other: whichever runs first, the other
    // must not fire.
    int fired = 0;
    Kiln::Timer a, b;
    a.function = [&] {
        ++fired;
        manager().ReleaseTimer(&b);
    };
    b.function = [&] {
        ++fired;
        manager().ReleaseTimer(&a);
    };
    start(a, 10);
    start(b, 10);
    manager().Update(10);
    EXPECT_EQ(fired, 1);
    EXPECT_NE(a.IsRegistered(), b.IsRegistered());
}

TEST_F(TimerTest, CallbacksMayDeleteTimersIncludingTheirOwnAndFinishedOnes)
{
    // The owner of a timer goes away from within the timer's own callback.
    struct Popup {
        Kiln::Timer close;
    };
    Popup* popup = new Popup;
    popup->close.function = [&popup] {
        // The closure goes with the popup: touch nothing after the delete.
        Popup* gone = popup;
        popup = nullptr;
        delete gone;
    };
    start(popup->close, 10);

    // A delayed call that has fired is deleted by the whole group's release from another
    // timer's callback, before the pass ends: deleted once only.
    int deletions = 0;
    Kiln::Timer* done = new CountedTimer(&deletions, "group");
    done->deleteWhenDone = true;
    start(*done, 10);
    Kiln::Timer cleaner;
    cleaner.function = [&] { manager().ReleaseByTag("group"); };
    start(cleaner, 10);

    manager().Update(10);
    EXPECT_EQ(popup, nullptr);
    EXPECT_EQ(deletions, 1);
    manager().Update(10);
    EXPECT_EQ(deletions, 1);
}

TEST_F(TimerTest, TimersAddedDuringThePassAreKeptAndRunLater)
{
    int fired = 0;
    std::vector<std::unique_ptr<Kiln::Timer>> spawned;
    Kiln::Timer parent;
    parent.function = [&] {
        auto t = std::make_unique<Kiln::Timer>();
        t->function = [&] { ++fired; };
        start(*t, 50);
        spawned.push_back(std::move(t));
    };
    start(parent, 10);
    manager().Update(10);
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_TRUE(spawned[0]->IsRegistered());
    EXPECT_EQ(spawned[0]->elapsed, 0.0f) << "it did not live through the pass that made it";
    manager().Update(50);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, TimersRunInTheOrderTheyJoinedNotByAddress)
{
    // Due together and joined in the reverse of their addresses' order, then one joins again:
    // the callbacks run as the timers joined, which a replay on any machine repeats.
    std::vector<int> order;
    Kiln::Timer timers[3];
    for (int i = 0; i < 3; ++i) {
        timers[i].function = [&order, i] { order.push_back(i); };
        start(timers[i], 10);
        manager().ReleaseTimer(&timers[i]);
    }
    for (int i = 2; i >= 0; --i)
        manager().AddTimer(&timers[i]);
    manager().ReleaseTimer(&timers[2]);
    manager().AddTimer(&timers[2]);
    manager().Update(10);
    EXPECT_EQ(order, (std::vector<int>{1, 0, 2}));

    order.clear();
    for (Kiln::Timer& t : timers) {
        start(t, 10);
        t.tag = "row";
    }
    manager().FireByTag("row");
    EXPECT_EQ(order, (std::vector<int>{1, 0, 2}));
}

TEST_F(TimerTest, TimersCountTheGamesScaledTimeNotRealTime)
{
    int fired = 0;
    Kiln::Timer t;
    t.function = [&] { ++fired; };
    start(t, 100, true);

    game->timeScale = 0.5f;
    game->update(150);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(t.elapsed, 75.0f);
    game->update(50);
    EXPECT_EQ(fired, 1);

    game->skipNextTimeStep = true;
    game->update(1000);
    EXPECT_EQ(t.elapsed, 0.0f) << "the first frame after a reset counts no time";
    EXPECT_EQ(fired, 1);

    game->timeScale = 0.0f;
    game->update(1000);
    EXPECT_EQ(fired, 1) << "timers stand still while the game's time does";
}

TEST_F(TimerTest, TimersLiveSafelyAcrossTheirGamesLifetime)
{
    // Created with no game: never registered, never advanced; a delayed call is dropped.
    game = nullptr;
    ASSERT_EQ(Kiln::GetGame(), nullptr);
    {
        Kiln::Timer orphan;
        EXPECT_FALSE(orphan.IsRegistered());
        auto alive = std::make_shared<int>(0);
        std::weak_ptr<int> watch = alive;
        Kiln::CallWithDelay([alive] {}, 1.0f);
        alive.reset();
        EXPECT_TRUE(watch.expired()) << "nothing would ever run or delete it";
    }

    // The game goes first: its member timers and others outliving it must not touch the
    // manager, and pending delayed calls go with it.
    game = new TimerTestGame;
    auto late = std::make_unique<Kiln::Timer>();
    ASSERT_TRUE(late->IsRegistered());
    auto alive = std::make_shared<int>(0);
    std::weak_ptr<int> watch = alive;
    Kiln::CallWithDelay([alive] {}, 10.0f);
    alive.reset();
    game = nullptr;
    EXPECT_FALSE(late->IsRegistered());
    EXPECT_TRUE(watch.expired());
    late.reset();
}

TEST_F(TimerTest, ATimerLeavesTheManagerItJoinedEvenWhenAnotherGameIsCurrent)
{
    auto t = std::make_unique<Kiln::Timer>();
    start(*t, 10);
    Ptr<TimerTestGame> second = new TimerTestGame;
    ASSERT_EQ(Kiln::GetGame(), second.Get());
    t.reset();
    manager().Update(10);  // would reach the deleted timer if it were still listed
    second = nullptr;
}

}  // namespace
