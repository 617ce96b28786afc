// The library's process-wide start: its logger, the line before a fatal error's usual
// handling, the TLS defaults, and the one network thread that does the network work. Work
// reaches that thread as tasks through one queue, in order of arrival, or, handed over while
// the loop is free, starts on the caller's thread holding the loop's lock; smaller work that
// finds the loop busy runs on its holder's thread as that lets go of it. Every task can be
// aborted from any thread. Nothing here is ever torn down.
#ifndef WIREHTTP_RUNTIME_H
#define WIREHTTP_RUNTIME_H

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/execution.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/prefer.hpp>
#include <boost/asio/query.hpp>
#include <boost/asio/require.hpp>
#include <boost/asio/thread_pool.hpp>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;

namespace wirehttp {

using Millis = std::chrono::milliseconds;

// Every time and limit of the transport in one place; the defaults are the values the
// transport is specified with. Tests scale the times down.
struct Settings {
    Millis requestDeadline{30000};
    Millis connectTimeout{15000};
    Millis tlsHandshakeTimeout{15000};
    Millis pooledLifetime{75000};
    Millis pooledIdleKeepAlive{15000};
    Millis disconnectTimeout{3000};
    Millis resolverHeadStart{200};
    Millis attemptStagger{100};
    Millis dnsQueryTimeout{5000};
    int dnsAttempts = 2;
    size_t dnsCacheEntries = 32;
    size_t dnsConcurrentRequests = 2;
    // The most addresses taken from one DNS answer.
    size_t dnsMaxAddresses = 32;
    // The system's resolver configuration: our DNS client asks the name servers it names, as
    // the network the player is on means them to be asked. "" reads none (tests).
    std::string dnsResolvConf = "/etc/resolv.conf";
    // Our DNS client's name servers where the configuration names none, "address:port": a
    // public recursive service, two IPv4 and two IPv6 addresses. Tests point it at a fake
    // server on loopback.
    std::vector<std::string> dnsServers{"1.1.1.1:53", "1.0.0.1:53", "[2606:4700:4700::1111]:53",
                                        "[2606:4700:4700::1001]:53"};
    size_t connectionLimit = 100;
    std::chrono::seconds lingerTime{3};
    size_t responseBodyLimit = 134479872;
    int maxRedirects = 10;
    uint32_t http2ConnectionWindow = 2097152;
    uint32_t http2StreamWindow = 1048576;
    Millis websocketRequestTimeout{30000};
    size_t websocketMaxPayload = 16777216;
    size_t websocketWriteBufferFlush = 8192;
    Millis websocketStampWarning{5000};
    // What a peer can make one connection's undelivered events hold, in payload bytes.
    size_t websocketEventQueueBytes = 67108864;
    // The head of an HTTP response, status line and headers.
    size_t responseHeaderLimit = 65536;
    // Threads the system resolver's blocking lookups may use at once.
    size_t blockingThreads = 4;
};

// The settings in force; a test may change them before the first request.
Settings& GetSettings();

// The one-time start (logger at level Info, fatal-error line, TLS defaults). Concurrent first
// callers wait for the one that runs it.
void EnsureInitialized();
// How many times the start ran: 1 once anything has started the library.
int InitializationRuns();

// The TLS defaults every connection starts from: the allowed suites and groups, the system's
// trust store, peer verification on.
struct CryptoProvider {
    CryptoProvider() = default;
    CryptoProvider(const CryptoProvider&) = delete;
    CryptoProvider& operator=(const CryptoProvider&) = delete;
    // The provider owns its context.
    ~CryptoProvider();
    // Reads the system's trust store into the context, once, before the first handshake: it
    // holds every authority the system knows, tens of milliseconds and megabytes that a
    // program which never makes a secure connection need not spend at its start.
    void LoadSystemTrust() const;

    SSL_CTX* context = nullptr;
    std::string description;

private:
    mutable std::once_flag trustLoaded;
};
// Installs the process-wide default; false, and the installed one stays, when there is one.
bool InstallDefaultCryptoProvider(std::shared_ptr<const CryptoProvider> provider);
// The installed one; when none was installed, the first call makes and installs the default
// (MakeCryptoProvider's).
std::shared_ptr<const CryptoProvider> DefaultCryptoProvider();
// A provider with the transport's suites and groups; null when the TLS library refuses them.
std::shared_ptr<const CryptoProvider> MakeCryptoProvider();
// Tests trust their own authority besides the system's; verification itself stays on.
bool TrustAuthorityForTests(const std::string& pemFile);

// Stops a task from any thread: one not started yet never starts; a running one ends at its
// next suspension point.
class AbortHandle {
public:
    AbortHandle() = default;
    void Abort() const;
    bool IsAborted() const;
    // Whether the task has ended (run out, or aborted).
    bool IsFinished() const;

    // For work run in plain handlers instead of as a task, started holding the loop's lock: a
    // handle whose abort is emitted on Slot (holding the lock) until the work calls Finished.
    static AbortHandle ForHandlers();
    boost::asio::cancellation_slot Slot() const;
    void Finished() const;

private:
    friend class NetworkThread;
    struct State;
    std::shared_ptr<State> state;
};

// A task: a coroutine made on the network thread when the task arrives there. An abort
// cancels the wait it stands in; a wait through the throwing completion token then ends it.
using Task = std::function<boost::asio::awaitable<void>()>;

// The loop's lock. Every handler of the transport runs holding it: on the network thread, or
// on a caller's thread that found the loop free and runs its own work at once instead of
// waking the network thread for it (NetworkThread::RunHere). So the transport's state is
// only ever touched by one thread at a time, whichever it is.
namespace loop {

// Whether this thread holds the lock.
bool Held();

// Runs the work on this thread just after it lets go of the lock, which it holds: for what
// makes another thread go on to take the lock (a request's final state, which its caller
// answers with the next request), so that it finds the loop free rather than busy with the
// holder's last steps.
void AfterRelease(std::function<void()> work);

// Holds the lock for as long as it lives; waits for it unless this thread holds it already.
class Hold {
public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    bool took = false;
};

// Holds the lock when it was free (or this thread held it already); never waits.
class TryHold {
public:
    TryHold();
    ~TryHold();
    TryHold(const TryHold&) = delete;
    TryHold& operator=(const TryHold&) = delete;
    explicit operator bool() const { return held; }

private:
    bool held = false;
    bool took = false;
};

// Hands the work to whoever holds the lock, to run it, still holding the lock, as it lets go
// of it: a thread that finds the loop busy then queues nothing on the network thread, which
// would take it only after another look at its sockets. Runs the work on this thread when
// the lock has come free meanwhile. For a thread that does not hold the lock.
void HandOver(std::function<void()> work);

// The network thread's executor with the lock around every function it runs: a function
// that may run at once does so when this thread holds the lock, as inside a handler; any
// other goes to the inner executor and takes the lock where it runs.
template <class Inner>
class Executor {
public:
    explicit Executor(const Inner& inner) noexcept : inner(inner) {}

    template <class Property>
    auto query(const Property& property) const noexcept
        -> decltype(boost::asio::query(std::declval<const Inner&>(), property))
    {
        return boost::asio::query(inner, property);
    }

    template <class Property>
    auto require(const Property& property) const
        -> Executor<std::decay_t<decltype(boost::asio::require(std::declval<const Inner&>(), property))>>
    {
        return Executor<std::decay_t<decltype(boost::asio::require(inner, property))>>(
            boost::asio::require(inner, property));
    }

    template <class Property>
    auto prefer(const Property& property) const
        -> Executor<std::decay_t<decltype(boost::asio::prefer(std::declval<const Inner&>(), property))>>
    {
        return Executor<std::decay_t<decltype(boost::asio::prefer(inner, property))>>(
            boost::asio::prefer(inner, property));
    }

    template <class Function>
    void execute(Function&& function) const
    {
        if (boost::asio::query(inner, boost::asio::execution::blocking) != boost::asio::execution::blocking.never &&
            Held()) {
            std::decay_t<Function> local(std::forward<Function>(function));
            local();
            return;
        }
        inner.execute([local = std::decay_t<Function>(std::forward<Function>(function))]() mutable {
            Hold hold;
            local();
        });
    }

    friend bool operator==(const Executor& a, const Executor& b) noexcept { return a.inner == b.inner; }
    friend bool operator!=(const Executor& a, const Executor& b) noexcept { return !(a == b); }

private:
    Inner inner;
};

}  // namespace loop

class NetworkThread {
public:
    // Queues the task for the network thread; false only when the thread is gone.
    bool Spawn(Task task, AbortHandle* abort = nullptr);
    // Starts the task on this thread, up to its first wait, when the loop is free and worth
    // (asked holding the loop's lock) says so; queues it for the network thread when not. For
    // the calls that hand a request over: the network thread is woken by the answer only, not
    // also by the request.
    bool SpawnHere(Task task, AbortHandle* abort, const std::function<bool()>& worth);
    // Starts the task at once, holding the loop's lock, as what follows the work whose handle
    // this is (AbortHandle::ForHandlers): the handle's abort stops it, and it marks the
    // handle's end. False only when the thread is gone.
    bool SpawnFor(const AbortHandle& handle, Task task);
    // Runs the work at once on this thread holding the loop's lock, when nothing else holds
    // it; false, and nothing runs, when the loop is busy. Work handed over to a busy network
    // thread costs it no wake-up: it takes the work after the handler it runs.
    template <class Work>
    bool RunHere(Work&& work)
    {
        loop::TryHold hold;
        if (!hold)
            return false;
        // A failure of the work stays in the transport, as on the network thread.
        try {
            std::forward<Work>(work)();
        } catch (const std::exception& failure) {
            ReportLostHandler(failure.what());
        } catch (...) {
            ReportLostHandler(nullptr);
        }
        return true;
    }
    // Runs the work at once on this thread when the loop is free, as RunHere; when it is busy,
    // its holder runs the work as it lets go of the loop (loop::HandOver).
    template <class Work>
    void RunSoon(Work&& work)
    {
        if (RunHere(work))
            return;
        loop::HandOver([local = std::decay_t<Work>(std::forward<Work>(work))]() mutable {
            try {
                local();
            } catch (const std::exception& failure) {
                ReportLostHandler(failure.what());
            } catch (...) {
                ReportLostHandler(nullptr);
            }
        });
    }
    boost::asio::io_context& Context() { return context; }
    // What the transport's work runs on: the loop with its lock.
    boost::asio::any_io_executor Executor() { return executor; }
    // True on the network thread itself.
    bool IsCurrent() const;

private:
    friend NetworkThread& GetNetworkThread();
    NetworkThread() = default;
    void Run();
    // The error line for a failure that escaped a handler (what it said, or null).
    static void ReportLostHandler(const char* what);
    bool spawn(Task task, AbortHandle* abort, const std::function<bool()>* worth);
    void start(const std::shared_ptr<AbortHandle::State>& state, Task task);

    boost::asio::io_context context{1};
    boost::asio::any_io_executor executor{
        loop::Executor<boost::asio::io_context::executor_type>(context.get_executor())};
    std::atomic<bool> running{false};
};

// Starts the thread on first use (after EnsureInitialized); the same thread ever after.
NetworkThread& GetNetworkThread();

// Worker threads for the operating system's blocking name lookups.
boost::asio::thread_pool& BlockingPool();

}  // namespace wirehttp

#endif
