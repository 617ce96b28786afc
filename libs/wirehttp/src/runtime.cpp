#include "runtime.h"

#include "logging.h"

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/system/system_error.hpp>

#include <openssl/ssl.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <pthread.h>

namespace wirehttp {

namespace {

constexpr const char* kTarget = "wirehttp::runtime";
// Six suites for TLS 1.2 and three for TLS 1.3, and the three key-exchange groups.
constexpr const char* kTls12Suites =
    "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-ECDSA-CHACHA20-POLY1305:"
    "ECDHE-RSA-AES256-GCM-SHA384:ECDHE-RSA-AES128-GCM-SHA256:ECDHE-RSA-CHACHA20-POLY1305";
constexpr const char* kTls13Suites = "TLS_AES_256_GCM_SHA384:TLS_AES_128_GCM_SHA256:TLS_CHACHA20_POLY1305_SHA256";
constexpr const char* kGroups = "X25519:P-256:P-384";

std::terminate_handler previousTerminate = nullptr;
std::atomic<int> initializationRuns{0};
thread_local bool onNetworkThread = false;

std::string threadName()
{
    if (onNetworkThread)
        return "the network thread";
    return "thread " + std::to_string(std::hash<std::thread::id>()(std::this_thread::get_id()));
}

// What an uncaught failure was, in one line.
std::string describeFailure()
{
    std::exception_ptr const failure = std::current_exception();
    if (!failure)
        return "terminate called on " + threadName();
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return "uncaught exception on " + threadName() + ": " + e.what();
    } catch (...) {
        return "uncaught exception of an unknown type on " + threadName();
    }
}

[[noreturn]] void panicHandler()
{
    std::string const description = describeFailure();
    WIREHTTP_LOG(log::Level::Error, kTarget, "PANIC DETECTED: ", description);
    // The process's usual failure handling runs after the line.
    if (previousTerminate)
        previousTerminate();
    std::abort();
}

std::mutex& providerMutex()
{
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

std::shared_ptr<const CryptoProvider>& installedProvider()
{
    static auto* provider = new std::shared_ptr<const CryptoProvider>;
    return *provider;
}

bool initialize()
{
    ++initializationRuns;
    // A logger installed by someone else stays, with its level.
    if (log::SetLogger(&MyLoggerInstance()))
        log::SetMaxLevel(log::Level::Info);
    previousTerminate = std::set_terminate(panicHandler);
    // The TLS defaults are made when a secure connection first asks for them: the library's
    // start is a tenth of the game's and megabytes of its memory, spent by every first
    // request (the game's start makes one) even when no connection is ever opened.
    return true;
}

}  // namespace

Settings& GetSettings()
{
    static Settings* settings = new Settings;
    return *settings;
}

void EnsureInitialized()
{
    // A function-local static is the once-guard: concurrent first callers wait for it.
    static bool const done = initialize();
    (void)done;
}

int InitializationRuns()
{
    return initializationRuns.load();
}

CryptoProvider::~CryptoProvider()
{
    if (context)
        SSL_CTX_free(context);
}

void CryptoProvider::LoadSystemTrust() const
{
    std::call_once(trustLoaded, [this] {
        if (context)
            SSL_CTX_set_default_verify_paths(context);
    });
}

std::shared_ptr<const CryptoProvider> MakeCryptoProvider()
{
    // The TLS library starts here, on the network thread, which the program does not wait for
    // when it ends: the library's own clean-up at exit freed its locks under a start still
    // running there, and the ending program crashed. Without it the system takes the memory
    // back at exit as it does the rest.
    OPENSSL_init_ssl(OPENSSL_INIT_NO_ATEXIT | OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS,
                     nullptr);
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    if (!context)
        return nullptr;
    bool const ok = SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) == 1 &&
                    SSL_CTX_set_cipher_list(context, kTls12Suites) == 1 &&
                    SSL_CTX_set_ciphersuites(context, kTls13Suites) == 1 &&
                    SSL_CTX_set1_groups_list(context, kGroups) == 1;
    if (!ok) {
        SSL_CTX_free(context);
        return nullptr;
    }
    // Peers are always verified; the system's trust store is read at the first handshake.
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    auto provider = std::make_shared<CryptoProvider>();
    provider->context = context;
    // Appended one by one: a chain of operator+ on temporaries makes g++ 12 warn falsely.
    std::string& description = provider->description;
    description = "TLS 1.2 and 1.3, suites ";
    description.append(kTls12Suites).append(":").append(kTls13Suites).append(", groups ").append(kGroups);
    return provider;
}

bool TrustAuthorityForTests(const std::string& pemFile)
{
    EnsureInitialized();
    std::shared_ptr<const CryptoProvider> const provider = DefaultCryptoProvider();
    return provider && provider->context &&
           SSL_CTX_load_verify_locations(provider->context, pemFile.c_str(), nullptr) == 1;
}

bool InstallDefaultCryptoProvider(std::shared_ptr<const CryptoProvider> provider)
{
    std::lock_guard<std::mutex> guard(providerMutex());
    if (installedProvider() || !provider)
        return false;
    installedProvider() = std::move(provider);
    return true;
}

std::shared_ptr<const CryptoProvider> DefaultCryptoProvider()
{
    std::lock_guard<std::mutex> guard(providerMutex());
    // Tried once: a library that refuses the suites refuses them the next time too.
    static bool tried = false;
    if (!installedProvider() && !tried) {
        tried = true;
        installedProvider() = MakeCryptoProvider();
    }
    return installedProvider();
}

namespace loop {

namespace {

std::mutex& lock()
{
    static std::mutex* const made = new std::mutex;
    return *made;
}

thread_local bool held = false;

// Work handed over to the lock's holder, in the order it came.
std::mutex& handedMutex()
{
    static std::mutex* const made = new std::mutex;
    return *made;
}

std::vector<std::function<void()>>& handed()
{
    static auto* const made = new std::vector<std::function<void()>>;
    return *made;
}

// Set after a hand-over's push, cleared by the holder that takes the work.
std::atomic<bool> handedPending{false};

// Holding the lock: runs what was handed over, and what comes while it runs.
void runHanded()
{
    thread_local std::vector<std::function<void()>> batch;
    // Looked at before it is cleared: every handler's taking of the lock comes here, and a
    // write of the flag each time would move its cache line between the threads.
    while (handedPending.load() && handedPending.exchange(false)) {
        {
            std::lock_guard<std::mutex> guard(handedMutex());
            batch.swap(handed());
        }
        for (auto& work : batch)
            work();
        batch.clear();
    }
}

// What this thread runs once it has let go of the lock (AfterRelease).
thread_local std::vector<std::function<void()>> afterRelease;

void runAfterRelease()
{
    thread_local std::vector<std::function<void()>> batch;
    while (!afterRelease.empty()) {
        batch.swap(afterRelease);
        for (auto& work : batch)
            work();
        batch.clear();
    }
}

// Lets go of the lock. Work handed over between the holder's last look and its letting go is
// taken up by this thread, unless another one holds the lock by then and takes it up itself.
// The fences pair with the hand-over's: either its pusher finds the lock free, or this thread
// finds the work.
void release()
{
    runHanded();
    held = false;
    lock().unlock();
    std::atomic_thread_fence(std::memory_order_seq_cst);
    while (handedPending.load() && lock().try_lock()) {
        held = true;
        runHanded();
        held = false;
        lock().unlock();
        std::atomic_thread_fence(std::memory_order_seq_cst);
    }
    runAfterRelease();
}

}  // namespace

bool Held()
{
    return held;
}

void AfterRelease(std::function<void()> work)
{
    afterRelease.push_back(std::move(work));
}

void HandOver(std::function<void()> work)
{
    {
        std::lock_guard<std::mutex> guard(handedMutex());
        handed().push_back(std::move(work));
    }
    handedPending.store(true);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // The holder may have let go before the push: then the work is run here.
    if (lock().try_lock()) {
        held = true;
        release();
    }
}

// What a thread that takes the lock runs first: work handed over before it came, which goes
// before the taker's own (a thread's work handed over first runs first).
Hold::Hold()
{
    if (held)
        return;
    lock().lock();
    held = true;
    took = true;
    runHanded();
}

Hold::~Hold()
{
    if (!took)
        return;
    release();
}

TryHold::TryHold()
{
    if (held) {
        this->held = true;
        return;
    }
    if (!lock().try_lock())
        return;
    loop::held = true;
    this->held = true;
    took = true;
    runHanded();
}

TryHold::~TryHold()
{
    if (!took)
        return;
    release();
}

}  // namespace loop

struct AbortHandle::State {
    boost::asio::any_io_executor executor;
    std::atomic<bool> aborted{false};
    std::atomic<bool> finished{false};
    // Touched holding the loop's lock only.
    bool started = false;
    boost::asio::cancellation_signal signal;
};

void AbortHandle::Abort() const
{
    if (!state || state->aborted.exchange(true))
        return;
    // A task that has ended has nothing to stop: no wake-up of the network thread for it (every
    // request's delete comes here).
    if (state->finished.load())
        return;
    std::shared_ptr<State> const s = state;
    auto const emit = [s] {
        if (s->started && !s->finished.load())
            s->signal.emit(boost::asio::cancellation_type::terminal);
    };
    // At once when the loop is free, without waking the network thread for it.
    if (!GetNetworkThread().RunHere(emit))
        boost::asio::post(s->executor, emit);
}

bool AbortHandle::IsAborted() const
{
    return state && state->aborted.load();
}

bool AbortHandle::IsFinished() const
{
    return state && state->finished.load();
}

AbortHandle AbortHandle::ForHandlers()
{
    AbortHandle handle;
    handle.state = std::make_shared<State>();
    handle.state->executor = GetNetworkThread().Executor();
    handle.state->started = true;
    return handle;
}

boost::asio::cancellation_slot AbortHandle::Slot() const
{
    return state->signal.slot();
}

void AbortHandle::Finished() const
{
    state->finished = true;
}

bool NetworkThread::Spawn(Task task, AbortHandle* abort)
{
    return spawn(std::move(task), abort, nullptr);
}

bool NetworkThread::SpawnHere(Task task, AbortHandle* abort, const std::function<bool()>& worth)
{
    return spawn(std::move(task), abort, &worth);
}

bool NetworkThread::spawn(Task task, AbortHandle* abort, const std::function<bool()>* worth)
{
    if (!running.load() || !task)
        return false;
    auto state = std::make_shared<AbortHandle::State>();
    state->executor = executor;
    if (abort)
        abort->state = state;
    auto begin = [this, state, task = std::move(task)]() mutable { start(state, std::move(task)); };
    bool started = false;
    if (worth)
        RunHere([&] {
            if (*worth && !(*worth)())
                return;
            started = true;
            begin();
        });
    // Queued behind what the network thread has queued already, even when the loop is busy
    // (no hand-over to its holder): requests start in the order they came.
    if (!started)
        boost::asio::post(executor, std::move(begin));
    return true;
}

bool NetworkThread::SpawnFor(const AbortHandle& handle, Task task)
{
    if (!running.load() || !task)
        return false;
    start(handle.state, std::move(task));
    return true;
}

void NetworkThread::start(const std::shared_ptr<AbortHandle::State>& state, Task task)
{
    if (state->aborted.load()) {
        state->finished = true;
        return;
    }
    state->started = true;
    boost::asio::co_spawn(executor, std::move(task),
                          boost::asio::bind_cancellation_slot(state->signal.slot(), [state](std::exception_ptr e) {
                              state->finished = true;
                              if (!e || state->aborted.load())
                                  return;
                              // A task's failure ends that task only.
                              try {
                                  std::rethrow_exception(e);
                              } catch (const std::exception& failure) {
                                  WIREHTTP_LOG(log::Level::Error, kTarget, "A network task failed: ", failure.what());
                              } catch (...) {
                                  WIREHTTP_LOG(log::Level::Error, kTarget, "A network task failed");
                              }
                          }));
}

bool NetworkThread::IsCurrent() const
{
    return onNetworkThread;
}

void NetworkThread::Run()
{
    onNetworkThread = true;
    auto work = boost::asio::make_work_guard(context);
    // The loop never runs out of work; should a handler's failure escape it, it goes on.
    for (;;) {
        try {
            context.run();
        } catch (const std::exception& failure) {
            ReportLostHandler(failure.what());
        } catch (...) {
            ReportLostHandler(nullptr);
        }
        context.restart();
    }
}

void NetworkThread::ReportLostHandler(const char* what)
{
    if (what)
        WIREHTTP_LOG(log::Level::Error, kTarget, "The network loop lost a handler: ", what);
    else
        WIREHTTP_LOG(log::Level::Error, kTarget, "The network loop lost a handler");
}

namespace {

std::atomic<NetworkThread*> startedThread{nullptr};

}  // namespace

NetworkThread& GetNetworkThread()
{
    static NetworkThread* const thread = [] {
        EnsureInitialized();
        auto* made = new NetworkThread;
        startedThread = made;
        // A child forked from this process has no network thread, only its queue: its tasks
        // would wait for a loop that never turns, so it takes none and callers fail at once.
        pthread_atfork(nullptr, nullptr, [] {
            if (NetworkThread* const started = startedThread.load())
                started->running = false;
        });
        // Nothing of this frame goes to the thread, which may not have started when the caller
        // goes on (a start signalled through the frame could come after the caller had left it,
        // into its stack): tasks queued before the loop turns wait in the context's queue.
        std::thread([made] { made->Run(); }).detach();
        made->running = true;
        return made;
    }();
    return *thread;
}

boost::asio::thread_pool& BlockingPool()
{
    static auto* pool = new boost::asio::thread_pool(GetSettings().blockingThreads);
    return *pool;
}

}  // namespace wirehttp
