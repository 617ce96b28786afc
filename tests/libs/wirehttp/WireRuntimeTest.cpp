// The transport's start: once however many threads race for it, the fatal-error line before
// the usual handling, the TLS defaults, and the network thread's tasks in order of arrival
// and their aborts from other threads.
#include "runtime.h"
#include "wirehttp/log.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <gtest/gtest.h>

#include <openssl/ssl.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Waits, for a bounded time, until the condition holds.
template <class F>
bool waitFor(F condition, std::chrono::milliseconds limit = 5000ms)
{
    auto const end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(WireRuntime, TheStartRunsOnceForAllThreadsThatRaceForIt)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([] { wirehttp::EnsureInitialized(); });
    for (std::thread& t : threads)
        t.join();
    wirehttp::EnsureInitialized();
    EXPECT_EQ(wirehttp::InitializationRuns(), 1);
    EXPECT_EQ(wirehttp::log::MaxLevel(), wirehttp::log::Level::Info);
    EXPECT_FALSE(wirehttp::log::LevelEnabled(wirehttp::log::Level::Debug));
    // The same thread for every caller.
    EXPECT_EQ(&wirehttp::GetNetworkThread(), &wirehttp::GetNetworkThread());
}

TEST(WireRuntime, TheTlsDefaultsHoldTheTransportsSuitesAndVerifyPeers)
{
    wirehttp::EnsureInitialized();
    std::shared_ptr<const wirehttp::CryptoProvider> const provider = wirehttp::DefaultCryptoProvider();
    ASSERT_TRUE(provider && provider->context);
    EXPECT_EQ(SSL_CTX_get_verify_mode(provider->context), SSL_VERIFY_PEER);
    EXPECT_EQ(SSL_CTX_get_min_proto_version(provider->context), TLS1_2_VERSION);
    STACK_OF(SSL_CIPHER)* suites = SSL_CTX_get_ciphers(provider->context);
    EXPECT_EQ(sk_SSL_CIPHER_num(suites), 9);
    // A second default is refused; the first stays.
    EXPECT_FALSE(wirehttp::InstallDefaultCryptoProvider(wirehttp::MakeCryptoProvider()));
    EXPECT_EQ(wirehttp::DefaultCryptoProvider(), provider);
}

TEST(WireRuntimeDeathTest, AFatalErrorIsLoggedBeforeTheUsualHandlingRuns)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            wirehttp::EnsureInitialized();
            std::terminate();
        },
        "PANIC DETECTED: terminate called on thread");
}

TEST(WireRuntime, TasksFromManyThreadsRunInTheOrderEachThreadQueuedThem)
{
    wirehttp::NetworkThread& network = wirehttp::GetNetworkThread();
    std::mutex mutex;
    std::vector<std::pair<int, int>> ran;
    constexpr int kThreads = 4;
    constexpr int kTasks = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kTasks; ++i)
                ASSERT_TRUE(network.Spawn([&, t, i]() -> boost::asio::awaitable<void> {
                    EXPECT_TRUE(wirehttp::GetNetworkThread().IsCurrent());
                    std::lock_guard<std::mutex> guard(mutex);
                    ran.push_back({t, i});
                    co_return;
                }));
        });
    for (std::thread& t : threads)
        t.join();
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard<std::mutex> guard(mutex);
        return ran.size() == size_t(kThreads * kTasks);
    }));
    std::vector<int> next(kThreads, 0);
    for (auto const& [t, i] : ran)
        EXPECT_EQ(i, next[t]++) << "thread " << t;
    EXPECT_FALSE(network.IsCurrent());
}

// Work handed over while another thread holds the loop runs as that thread lets go, holding
// the loop; from many threads at once, each piece once, each thread's in the order it gave
// them, whoever held the loop meanwhile (the network thread in its handlers, a caller here).
TEST(WireRuntime, WorkHandedToABusyLoopRunsOnceAsItsHolderLetsGo)
{
    wirehttp::NetworkThread& network = wirehttp::GetNetworkThread();
    {
        std::atomic<bool> ran{false};
        std::thread::id ranOn;
        {
            wirehttp::loop::Hold const hold;
            std::thread([&] {
                network.RunSoon([&] {
                    EXPECT_TRUE(wirehttp::loop::Held());
                    ranOn = std::this_thread::get_id();
                    ran = true;
                });
            }).join();
            EXPECT_FALSE(ran.load());
        }
        EXPECT_TRUE(ran.load());
        EXPECT_EQ(ranOn, std::this_thread::get_id());
    }

    constexpr int kThreads = 4;
    constexpr int kPieces = 2000;
    std::vector<std::vector<int>> ran(kThreads);
    std::atomic<bool> outOfLoop{false};
    std::atomic<bool> stop{false};
    // The network thread and this one take the loop meanwhile.
    std::thread busy([&] {
        while (!stop.load()) {
            ASSERT_TRUE(network.Spawn([]() -> boost::asio::awaitable<void> { co_return; }));
            wirehttp::loop::Hold const hold;
        }
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPieces; ++i)
                network.RunSoon([&, t, i] {
                    if (!wirehttp::loop::Held())
                        outOfLoop = true;
                    ran[size_t(t)].push_back(i);
                });
        });
    for (std::thread& t : threads)
        t.join();
    stop = true;
    busy.join();
    // Whatever was handed over last ran at the latest when its holder let go.
    ASSERT_TRUE(waitFor([&] {
        wirehttp::loop::Hold const hold;
        size_t done = 0;
        for (auto const& pieces : ran)
            done += pieces.size();
        return done == size_t(kThreads * kPieces);
    }));
    EXPECT_FALSE(outOfLoop.load());
    for (int t = 0; t < kThreads; ++t) {
        std::vector<int> expected(kPieces);
        for (int i = 0; i < kPieces; ++i)
            expected[size_t(i)] = i;
        EXPECT_EQ(ran[size_t(t)], expected) << "thread " << t;
    }
}

TEST(WireRuntime, AnAbortFromAnotherThreadDropsAWaitingTaskAndEndsARunningOne)
{
    wirehttp::NetworkThread& network = wirehttp::GetNetworkThread();
    // The network thread is held, so the next task waits in the queue.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> holding{false};
    ASSERT_TRUE(network.Spawn([&, released]() -> boost::asio::awaitable<void> {
        holding = true;
        released.wait_for(5s);
        co_return;
    }));
    ASSERT_TRUE(waitFor([&] { return holding.load(); }));
    std::atomic<bool> waitingRan{false};
    wirehttp::AbortHandle waiting;
    ASSERT_TRUE(network.Spawn(
        [&]() -> boost::asio::awaitable<void> {
            waitingRan = true;
            co_return;
        },
        &waiting));
    std::thread([&] { waiting.Abort(); }).join();
    release.set_value();
    ASSERT_TRUE(waitFor([&] { return waiting.IsFinished(); }));
    EXPECT_FALSE(waitingRan.load());
    EXPECT_TRUE(waiting.IsAborted());

    // A running task ends at the wait it stands in.
    std::atomic<bool> started{false}, passed{false};
    wirehttp::AbortHandle running;
    ASSERT_TRUE(network.Spawn(
        [&]() -> boost::asio::awaitable<void> {
            started = true;
            boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, 30s);
            co_await timer.async_wait(boost::asio::use_awaitable);
            passed = true;
        },
        &running));
    ASSERT_TRUE(waitFor([&] { return started.load(); }));
    std::thread([&] { running.Abort(); }).join();
    ASSERT_TRUE(waitFor([&] { return running.IsFinished(); }, 2000ms));
    EXPECT_FALSE(passed.load()) << "the task went on past its wait";
}

// A forked child has the queue but not the thread: it refuses tasks at once instead of
// leaving its callers to wait out their deadlines, and the parent's thread goes on.
TEST(WireRuntime, AForkedChildRefusesTasksAndTheParentKeepsItsThread)
{
    wirehttp::NetworkThread& network = wirehttp::GetNetworkThread();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool refused = !wirehttp::GetNetworkThread().Spawn([]() -> boost::asio::awaitable<void> { co_return; });
        _exit(refused ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child took a task no thread runs";

    std::atomic<bool> ran{false};
    ASSERT_TRUE(network.Spawn([&]() -> boost::asio::awaitable<void> {
        ran = true;
        co_return;
    }));
    EXPECT_TRUE(waitFor([&] { return ran.load(); }));
}

TEST(WireRuntime, TheSettingsStartWithTheTransportsValues)
{
    wirehttp::Settings const defaults;
    EXPECT_EQ(defaults.requestDeadline, 30000ms);
    EXPECT_EQ(defaults.connectTimeout, 15000ms);
    EXPECT_EQ(defaults.resolverHeadStart, 200ms);
    EXPECT_EQ(defaults.attemptStagger, 100ms);
    EXPECT_EQ(defaults.dnsCacheEntries, 32u);
    EXPECT_EQ(defaults.websocketMaxPayload, 16777216u);
    EXPECT_EQ(defaults.responseBodyLimit, 134479872u);
}

}  // namespace
