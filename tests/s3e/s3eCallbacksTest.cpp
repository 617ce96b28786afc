// The callback registry, the cross-thread queue and the module errors.
#include "IwDebug.h"
#include "s3eCallbacks.h"
#include "s3eDebug.h"
#include "s3eDevice.h"
#include "s3eError.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Drives the callback registry and its event queue, then the last-error slots that modules report
// through. Registry tests register functions for a device and notification, queue events with an
// optional completion, and call s3eCallbacksDispatch to deliver them, while small probe structs
// passed as user data record what ran. Their fixture puts the shared device globals into a running
// state and restores them afterwards. Error tests route trace lines and assertions into vectors
// through hooks, so they can check what an error printed as well as what it stored.
const uint32 kKeyboard = S3E_DEVICE_ID_KEYBOARD;

// Brings the registry up with the application running, as after start-up.
class CallbacksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Remember whether the variable existed, so TearDown removes it only if this fixture
        // introduced it.
        const char* quiet = std::getenv("S3E_QUIET");
        hadQuiet_ = quiet != nullptr;
        setenv("S3E_QUIET", "1", 1);
        // Both globals outlive the test, so they are saved before the writes below and other tests
        // in the process find them unchanged.
        savedMask_ = g_s3eDeviceGlobals.initialisedMask;
        savedRunning_ = g_s3eDeviceGlobals.running;
        s3eErrorInit();
        ASSERT_EQ(S3E_RESULT_SUCCESS, s3eCallbacksInit());
        g_s3eDeviceGlobals.initialisedMask |= S3E_DEVICE_INIT_CALLBACKS;
        // Without the running flag, queuing returns an error and no callback is reached, so the
        // dispatch tests depend on this line.
        g_s3eDeviceGlobals.running = 1;
    }

    void TearDown() override
    {
        // Terminating runs the completions of events still queued. The locals of the test body are
        // gone by now, so a test must drain or terminate the queue itself before it returns if its
        // completions point at them.
        s3eCallbacksTerminate();
        g_s3eDeviceGlobals.initialisedMask = savedMask_;
        g_s3eDeviceGlobals.running = savedRunning_;
        if (!hadQuiet_)
            unsetenv("S3E_QUIET");
    }

private:
    uint32 savedMask_ = 0;
    s3eBool savedRunning_ = 0;
    bool hadQuiet_ = false;
};

struct Counter {
    int calls = 0;
    std::vector<int32> values;  // first int of the system data, per call
};

// Treats the payload as starting with an int32, so events sent here need at least four bytes of
// data or a null pointer, which is recorded as -1.
int32 countCall(void* systemData, void* userData)
{
    Counter* c = static_cast<Counter*>(userData);
    c->calls++;
    c->values.push_back(systemData ? *static_cast<int32*>(systemData) : -1);
    return 0;
}

// Behaves like countCall but has its own address, which makes it a different callback to the
// registry.
int32 otherCall(void* systemData, void* userData)
{
    return countCall(systemData, userData);
}

// Keeps the values in completion order and the thread of the latest completion, which shows
// whether it ran inside the queuing call or during dispatch.
struct Completions {
    int calls = 0;
    std::vector<int32> values;
    std::thread::id thread;
};

// The result is expected to be 0 on each path that leads here: after callbacks that return 0, for
// dropped events, and for events nobody was registered for.
void recordCompletion(uint32, int32, void* systemData, void*, int32 result, void* completeData)
{
    Completions* c = static_cast<Completions*>(completeData);
    EXPECT_EQ(0, result);
    c->calls++;
    c->values.push_back(systemData ? *static_cast<int32*>(systemData) : -1);
    c->thread = std::this_thread::get_id();
}

// The payload is the address of a by-value parameter that dies when this function returns, so the
// queue has to hold its own copy. Without a Completions object no completion function is passed
// either.
s3eResult enqueueKey(int32 value, Completions* done = nullptr)
{
    return s3eCallbacksEnqueue(kKeyboard, 0, &value, sizeof(value), nullptr, S3E_FALSE,
                               done ? recordCompletion : nullptr, done);
}

TEST_F(CallbacksTest, DuplicateRegistrationFailsWithError3AndTheCallbackRunsOnce)
{
    Counter c;
    EXPECT_EQ(S3E_RESULT_SUCCESS, s3eKeyboardRegister(0, countCall, &c));
    // Same device, notification, function and user data as the line above, which is what makes it
    // a duplicate.
    EXPECT_EQ(S3E_RESULT_ERROR, s3eKeyboardRegister(0, countCall, &c));
    EXPECT_EQ(S3E_ERROR_ALREADY_REG, s3eErrorGet(kKeyboard));
    EXPECT_EQ(0, s3eErrorGet(kKeyboard)) << "s3eErrorGet clears the error";

    // Another function where uniqueness is required is refused too.
    Counter other;
    EXPECT_EQ(S3E_RESULT_ERROR, s3eCallbacksRegister(kKeyboard, 1, 0, otherCall, &other, S3E_TRUE));
    EXPECT_EQ(S3E_ERROR_ALREADY_REG, s3eErrorGet(kKeyboard));

    // A refused registration must leave nothing behind: one event gives c a count of 1, not 2, and
    // leaves other at 0.
    EXPECT_EQ(S3E_RESULT_SUCCESS, enqueueKey(7));
    s3eCallbacksDispatch();
    EXPECT_EQ(1, c.calls);
    EXPECT_EQ(0, other.calls);
}

TEST_F(CallbacksTest, BadArgumentsFailWithTheirErrors)
{
    Counter c;
    // The lambdas capture nothing, so they convert to plain function pointers and fit in the
    // table. The device field says whose error slot to read after the call.
    struct Case {
        const char* what;
        s3eResult (*call)(Counter*);
        uint32 device;
        int32 error;
    } cases[] = {
        {"keyboard notification 1 (limit 1)", [](Counter* k) { return s3eKeyboardRegister(1, countCall, k); },
         kKeyboard, S3E_ERROR_PARAM},
        {"null callback", [](Counter* k) { return s3eKeyboardRegister(0, nullptr, k); }, kKeyboard, S3E_ERROR_PARAM},
        {"unregister notification at the limit", [](Counter*) { return s3eKeyboardUnRegister(1, countCall); },
         kKeyboard, S3E_ERROR_PARAM},
        {"unregister what is not registered", [](Counter*) { return s3eKeyboardUnRegister(0, countCall); }, kKeyboard,
         S3E_ERROR_NOT_FOUND},
        {"surface notification 3 (limit 3)", [](Counter* k) { return s3eSurfaceRegister(3, countCall, k); },
         (uint32)S3E_DEVICE_ID_SURFACE, S3E_ERROR_PARAM},
    };
    // Reading the error also clears it, so a code left by one row cannot satisfy the next. The
    // rows share one registry, and the not-registered row relies on the rows before it having
    // failed to register anything.
    for (const Case& t : cases) {
        EXPECT_EQ(S3E_RESULT_ERROR, t.call(&c)) << t.what;
        EXPECT_EQ(t.error, s3eErrorGet(t.device)) << t.what;
    }
    // The first row tried to register notification 1, so this confirms that the refusal stored
    // nothing.
    EXPECT_FALSE(s3eCallbacksIsRegistered(kKeyboard, 1, nullptr));
}

// Unregisters itself on its first call.
struct SelfRemover {
    int calls = 0;
};

int32 removeSelf(void*, void* userData)
{
    static_cast<SelfRemover*>(userData)->calls++;
    // Runs while the dispatcher is still working on the event that called this function, so the
    // registry must cope with losing the entry it is currently using.
    s3eKeyboardUnRegister(0, removeSelf);
    return 0;
}

TEST_F(CallbacksTest, UnregisteringDuringDispatchDropsQueuedEventsAndRunsTheirCompletions)
{
    SelfRemover r;
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eKeyboardRegister(0, removeSelf, &r));
    Completions done;
    // Three events are queued before any dispatch, so two are still waiting when the first one
    // makes the callback unregister itself.
    for (int32 i = 1; i <= 3; ++i)
        ASSERT_EQ(S3E_RESULT_SUCCESS, enqueueKey(i, &done));

    // Event 1 reaches removeSelf, which leaves no registration to take 2 and 3. They are completed
    // without a callback, so r.calls stays at 1 while done receives three values.
    s3eCallbacksDispatch();
    EXPECT_EQ(1, r.calls);
    // The dropped events finish inside the unregistering call, the event being
    // dispatched after its callbacks.
    EXPECT_EQ((std::vector<int32>{2, 3, 1}), done.values);
    EXPECT_FALSE(s3eCallbacksIsRegistered(kKeyboard, 0, nullptr));
}

TEST_F(CallbacksTest, UnregisteringKeepsQueuedEventsThatAnotherRegistrationTakes)
{
    SelfRemover r;
    Counter stays;
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eKeyboardRegister(0, removeSelf, &r));
    // This second registration for the same notification is the only difference from the previous
    // test, and it is what keeps events 2 and 3 deliverable.
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eKeyboardRegister(0, countCall, &stays));
    for (int32 i = 1; i <= 3; ++i)
        ASSERT_EQ(S3E_RESULT_SUCCESS, enqueueKey(i));

    // Event 1 goes to both functions; removeSelf then drops out and countCall alone receives 2 and
    // 3.
    s3eCallbacksDispatch();
    EXPECT_EQ(1, r.calls);
    EXPECT_EQ((std::vector<int32>{1, 2, 3}), stays.values);
}

// Unregisters the registration that follows it for the same event, and frees its data.
int32 removeNext(void*, void* userData)
{
    // User data is the address of the test's pointer rather than the Counter itself, so the
    // pointer can be cleared here and the test can see that this callback ran.
    Counter** next = static_cast<Counter**>(userData);
    // Must come before the delete: until the entry is gone, the registry still holds the address
    // of the Counter and could pass it to countCall.
    s3eKeyboardUnRegister(0, countCall);
    delete *next;
    *next = nullptr;
    return 0;
}

TEST_F(CallbacksTest, ARegistrationRemovedByAnEarlierCallbackIsNotCalled)
{
    Counter* later = new Counter;
    // Registered first so that it runs first; the test depends on callbacks for one event running
    // in registration order.
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eKeyboardRegister(0, removeNext, &later));
    // The registry gets the pointer's value here, so clearing later in removeNext does not change
    // what this entry would pass on.
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eKeyboardRegister(0, countCall, later));
    ASSERT_EQ(S3E_RESULT_SUCCESS, enqueueKey(1));
    s3eCallbacksDispatch();  // a call of countCall would touch freed memory
    EXPECT_EQ(nullptr, later);
}

TEST_F(CallbacksTest, CompletionWithoutRegistrationRunsAtOnceOnTheQueuingThread)
{
    Completions done;
    std::thread::id producer;
    std::thread t([&] {
        // Stored before queuing, because the completion is expected to run inside the enqueueKey
        // call and record the same id.
        producer = std::this_thread::get_id();
        EXPECT_EQ(S3E_RESULT_SUCCESS, enqueueKey(5, &done));
    });
    // Joining orders the thread's writes to producer and done before the reads below, so neither
    // needs a lock.
    t.join();
    EXPECT_EQ(1, done.calls);
    EXPECT_EQ(producer, done.thread);
    EXPECT_EQ((std::vector<int32>{5}), done.values);
    // An event that had been queued as well as completed would raise the count to 2 here.
    s3eCallbacksDispatch();
    EXPECT_EQ(1, done.calls) << "nothing was queued";
}

TEST_F(CallbacksTest, BeforeTheApplicationRunsCompletionsRunAtOnceAndNoCallback)
{
    Counter c;
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eKeyboardRegister(0, countCall, &c));
    g_s3eDeviceGlobals.running = 0;
    Completions done;
    // The call reports failure yet still runs the completion, so a caller can release its data
    // there whatever the result is.
    EXPECT_EQ(S3E_RESULT_ERROR, enqueueKey(3, &done));
    EXPECT_EQ(1, done.calls);
    // Running again before the dispatch shows that the event was discarded, not held back until
    // start-up finished.
    g_s3eDeviceGlobals.running = 1;
    s3eCallbacksDispatch();
    EXPECT_EQ(0, c.calls);
}

struct InstanceCalls {
    std::vector<void*> instances;
};

// Takes the instance ahead of the usual two arguments. Events for it must be queued with S3E_TRUE
// as the sixth argument; the two-argument callbacks in these tests go with S3E_FALSE.
int32 onInstance(void* instance, void*, void* userData)
{
    static_cast<InstanceCalls*>(userData)->instances.push_back(instance);
    return 0;
}

TEST_F(CallbacksTest, InstanceCallbacksHearOnlyTheirInstance)
{
    // Only the addresses matter: they serve as instance identities and the values are not read.
    int a = 0, b = 0;
    InstanceCalls onA, onAny;
    const uint32 webView = S3E_DEVICE_ID_WEBVIEW;
    // The detour through void (*)(void) is the usual way to convert between unrelated function
    // types without a compiler warning. The function may only be called through its real
    // three-argument type.
    s3eCallback fn = reinterpret_cast<s3eCallback>(reinterpret_cast<void (*)(void)>(onInstance));
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eCallbacksRegisterSpecific(webView, 7, 4, fn, &onA, S3E_FALSE, &a));
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eCallbacksRegister(webView, 7, 4, fn, &onAny, S3E_FALSE))
        << "the same function without an instance is a different registration";

    EXPECT_TRUE(s3eCallbacksIsRegistered(webView, 4, &a));
    // Instance b has no registration of its own; the one made without an instance answers for it.
    EXPECT_TRUE(s3eCallbacksIsRegistered(webView, 4, &b));

    // Queuing b before a makes filtering and order visible together: onA hears only a, while onAny
    // hears b and then a.
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eCallbacksEnqueue(webView, 4, nullptr, 0, &b, S3E_TRUE, nullptr, nullptr));
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eCallbacksEnqueue(webView, 4, nullptr, 0, &a, S3E_TRUE, nullptr, nullptr));
    s3eCallbacksDispatch();
    EXPECT_EQ((std::vector<void*>{&a}), onA.instances);
    EXPECT_EQ((std::vector<void*>{&b, &a}), onAny.instances);

    // Removing instance a's registrations leaves the one for any instance.
    EXPECT_EQ(S3E_RESULT_SUCCESS, s3eCallbacksUnRegisterDevice(webView, &a));
    EXPECT_TRUE(s3eCallbacksIsRegistered(webView, 4, &b));
    // With notification -1 and no function given, the call removes the remaining registration
    // without naming it.
    EXPECT_EQ(S3E_RESULT_SUCCESS, s3eCallbacksUnRegister(webView, 7, -1, nullptr, nullptr));
    EXPECT_FALSE(s3eCallbacksIsRegistered(webView, 4, &b));
}

// Marks the queued system data as handled; the completion reads the mark.
int32 markHandled(void* systemData, void*)
{
    // Writes into the queue's copy of the payload, which the completion later receives, so a
    // callback can hand an answer back this way.
    static_cast<uint8*>(systemData)[1] = 1;
    return 0;
}

void readHandled(uint32, int32, void* systemData, void*, int32, void* completeData)
{
    *static_cast<int*>(completeData) = static_cast<uint8*>(systemData)[1];
}

TEST_F(CallbacksTest, QueuedDataIsACopyThatTheCompletionSeesAfterTheCallbacks)
{
    const uint32 device = S3E_DEVICE_ID_DEVICE;
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eCallbacksRegister(device, 34, 17, markHandled, nullptr, S3E_FALSE));
    uint8 data[2] = {1, 0};
    // Neither 0 nor 1, so a completion that has not run can be told from one that ran and found no
    // mark.
    int handled = -1;
    ASSERT_EQ(S3E_RESULT_SUCCESS,
              s3eCallbacksEnqueue(device, 17, data, sizeof(data), nullptr, S3E_FALSE, readHandled, &handled));
    EXPECT_EQ(-1, handled) << "queued, not run yet";
    s3eCallbacksDispatch();
    EXPECT_EQ(1, handled);
    EXPECT_EQ(0, data[1]) << "the caller's data is not touched";
}

// The completion copies the callback count at the moment it runs. A completion that came between
// the two callbacks would leave completionsAfter at 1 instead of 2.
struct GroupProbe {
    int callbacks = 0;
    int completionsAfter = -1;  // callbacks seen when the completion ran
    int completions = 0;
};

int32 groupCallback(void*, void* userData)
{
    static_cast<GroupProbe*>(userData)->callbacks++;
    return 0;
}

// A second address for the same work, since registering groupCallback twice with the same data
// would be refused as a duplicate.
int32 groupCallback2(void* s, void* u)
{
    return groupCallback(s, u);
}

void groupComplete(uint32, int32, void*, void*, int32, void* completeData)
{
    GroupProbe* p = static_cast<GroupProbe*>(completeData);
    p->completions++;
    p->completionsAfter = p->callbacks;
}

TEST_F(CallbacksTest, CompletionRunsOnceAfterAllCallbacks)
{
    GroupProbe p;
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eAudioRegister(2, groupCallback, &p));
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eAudioRegister(2, groupCallback2, &p));
    int32 channel = 1;
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eCallbacksEnqueue(S3E_DEVICE_ID_AUDIO, 2, &channel, sizeof(channel), nullptr,
                                                      S3E_FALSE, groupComplete, &p));
    s3eCallbacksDispatch();
    EXPECT_EQ(2, p.callbacks);
    EXPECT_EQ(1, p.completions);
    EXPECT_EQ(2, p.completionsAfter);
}

// Queues one more key event from inside a callback, once.
int32 requeueOnce(void* systemData, void* userData)
{
    Counter* c = static_cast<Counter*>(userData);
    // Counting comes before the test of calls: it is 1 after the first event and 2 after the
    // requeued one, so the chain stops after one extra event.
    countCall(systemData, userData);
    if (c->calls == 1)
        enqueueKey(2);
    return 0;
}

TEST_F(CallbacksTest, EventsQueuedByACallbackRunInTheSameDrain)
{
    Counter c;
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eKeyboardRegister(0, requeueOnce, &c));
    ASSERT_EQ(S3E_RESULT_SUCCESS, enqueueKey(1));
    // A single dispatch has to deliver both values, so the drain must notice events added after it
    // started.
    s3eCallbacksDispatch();
    EXPECT_EQ((std::vector<int32>{1, 2}), c.values);
}

TEST_F(CallbacksTest, TerminateRunsTheCompletionsOfQueuedEvents)
{
    Counter c;
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eKeyboardRegister(0, countCall, &c));
    Completions done;
    ASSERT_EQ(S3E_RESULT_SUCCESS, enqueueKey(1, &done));
    ASSERT_EQ(S3E_RESULT_SUCCESS, enqueueKey(2, &done));
    // The registration kept both events in the queue instead of completing them at once.
    // Terminating finishes them through their completions and skips countCall, hence 2 and 0.
    s3eCallbacksTerminate();
    EXPECT_EQ(2, done.calls);
    EXPECT_EQ(0, c.calls);
    // The fixture terminates again; the module must be up for that.
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eCallbacksInit());
}

TEST_F(CallbacksTest, EveryEventFromSeveralProducersIsDeliveredOnceInProducerOrder)
{
    struct Delivery {
        // The initialiser runs where the struct is created, which is the thread that later
        // dispatches.
        std::thread::id mainThread = std::this_thread::get_id();
        std::vector<std::vector<int32>> seen;
        bool offMain = false;
    };
    static const int kProducers = 4;
    static const int kPerProducer = 500;
    Delivery d;
    // One list per producer, sized before any event exists, because collect indexes it directly.
    // Only the dispatching thread appends, so the lists need no lock.
    d.seen.resize(kProducers);
    s3eCallback collect = [](void* systemData, void* userData) -> int32 {
        Delivery* dd = static_cast<Delivery*>(userData);
        const int32* msg = static_cast<const int32*>(systemData);
        if (std::this_thread::get_id() != dd->mainThread)
            dd->offMain = true;
        // The message carries the producer's index followed by its sequence number, so each
        // producer's order can be checked apart from the others.
        dd->seen[msg[0]].push_back(msg[1]);
        return 0;
    };
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eKeyboardRegister(0, collect, &d));

    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([p] {
            for (int32 i = 0; i < kPerProducer; ++i) {
                int32 msg[2] = {p, i};
                s3eCallbacksEnqueue(kKeyboard, 0, msg, sizeof(msg), nullptr, S3E_FALSE, nullptr, nullptr);
            }
        });
    // Drain while they produce, so queuing and unlinking race.
    for (int round = 0; round < 200; ++round)
        s3eCallbacksDispatch();
    for (std::thread& t : producers)
        t.join();
    // With the producers joined nothing new can arrive, so this drain collects whatever the racing
    // rounds left behind.
    s3eCallbacksDispatch();

    EXPECT_FALSE(d.offMain);
    std::vector<int32> expected(kPerProducer);
    for (int32 i = 0; i < kPerProducer; ++i)
        expected[i] = i;
    // Comparing with the full run 0 to 499 catches a lost, repeated or reordered event. The order
    // between different producers is not checked.
    for (int p = 0; p < kProducers; ++p)
        EXPECT_EQ(expected, d.seen[p]) << "producer " << p;
}

// ---- Module errors ----

std::vector<std::string>* g_traceLines = nullptr;

// The hook receives no user data, so its destination has to be a global. Lines that arrive while
// that is null are dropped.
void captureTrace(const char* line)
{
    if (g_traceLines)
        g_traceLines->push_back(line);
}

std::vector<std::string>* g_assertTexts = nullptr;

// Answering with continue lets the code that asserted carry on, so the tests can also check what
// it does afterwards.
int captureAssert(const char*, const char*, const char*, int, const char* text)
{
    if (g_assertTexts)
        g_assertTexts->push_back(text);
    return S3E_ERROR_SHOW_CONTINUE;
}

class ErrorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        s3eErrorInit();
        // The destinations are set before the hooks go in, and TearDown removes the hooks before
        // clearing them, so a hook does not write to a destroyed fixture.
        g_traceLines = &lines;
        g_assertTexts = &asserts;
        s3eDebugSetTraceHook_internal(captureTrace);
        previousAssert_ = IwAssertRegisterCallback(captureAssert);
    }
    void TearDown() override
    {
        s3eDebugSetTraceHook_internal(nullptr);
        IwAssertRegisterCallback(previousAssert_);
        g_traceLines = nullptr;
        g_assertTexts = nullptr;
    }
    // Searches for a fragment in each captured line, so the tests do not depend on whatever
    // surrounds it.
    bool traced(const std::string& text) const
    {
        for (const std::string& l : lines)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }
    // GoogleTest builds a new fixture object for each test, so both lists start empty.
    std::vector<std::string> lines;
    std::vector<std::string> asserts;

private:
    IwAssertCallback previousAssert_ = nullptr;
};

TEST_F(ErrorTest, LastErrorIsReadOnceAndPeekKeepsIt)
{
    s3eErrorSet_internal(S3E_DEVICE_ID_TIMER, 4, S3E_ERROR_PRI_NORMAL);
    // Replaces the 4 set just before: a slot holds one code, the latest. The peek returns 2 and
    // leaves it, the first read returns 2 and clears it, and the next read finds 0.
    s3eErrorSet_internal(S3E_DEVICE_ID_TIMER, 2, S3E_ERROR_PRI_NORMAL);
    const char* text = nullptr;
    EXPECT_EQ(2, s3eErrorPeek(S3E_DEVICE_ID_TIMER, &text));
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("", text);
    EXPECT_EQ(2, s3eErrorGet(S3E_DEVICE_ID_TIMER));
    EXPECT_EQ(0, s3eErrorGet(S3E_DEVICE_ID_TIMER));
    EXPECT_EQ(0, s3eErrorGet(S3E_DEVICE_ID_FILE)) << "slots are per device";
}

TEST_F(ErrorTest, ErrorsInsideInternalCallsAreNotRecorded)
{
    s3eInternalCallBegin();
    s3eInternalCallBegin();
    s3eErrorSet_internal(S3E_DEVICE_ID_DEVICE, 1, S3E_ERROR_PRI_MAJOR);
    // The calls nest, so this end leaves one level open and the error set after it is still
    // discarded. Recording resumes after the second end.
    s3eInternalCallEnd();
    s3eErrorSet_internal(S3E_DEVICE_ID_DEVICE, 1, S3E_ERROR_PRI_MAJOR);
    s3eInternalCallEnd();
    EXPECT_EQ(0, s3eErrorGet(S3E_DEVICE_ID_DEVICE));
    s3eErrorSet_internal(S3E_DEVICE_ID_DEVICE, 1, S3E_ERROR_PRI_MAJOR);
    EXPECT_EQ(1, s3eErrorGet(S3E_DEVICE_ID_DEVICE));
    EXPECT_TRUE(asserts.empty());
}

TEST_F(ErrorTest, NormalAndMajorErrorsAreTracedByDefault)
{
    s3eErrorSet_internal(S3E_DEVICE_ID_KEYBOARD, 3, S3E_ERROR_PRI_MINOR);
    s3eErrorSet_internal(S3E_DEVICE_ID_KEYBOARD, 4, S3E_ERROR_PRI_NORMAL);
    s3eErrorSet_internal(S3E_DEVICE_ID_KEYBOARD, 1, S3E_ERROR_PRI_MAJOR);
    // Device 13 is the keyboard. With default settings the minor code is kept out of the trace,
    // while the other two appear with different prefixes.
    EXPECT_FALSE(traced("3 in device 13"));
    EXPECT_TRUE(traced("ERROR: 4 in device 13"));
    EXPECT_TRUE(traced("ERROR *(MAJOR)*: 1 in device 13"));
    EXPECT_EQ(1, s3eErrorGet(S3E_DEVICE_ID_KEYBOARD)) << "minor errors are recorded all the same";
}

TEST_F(ErrorTest, UnknownDeviceIdAssertsAndRecordsNothing)
{
    s3eErrorSet_internal(33, 1, S3E_ERROR_PRI_NORMAL);
    EXPECT_EQ(0, s3eErrorGet(33));
    // Setting and then reading the unknown id have raised two assertions between them. The read
    // further down comes after this count, so it cannot disturb it.
    ASSERT_EQ(2u, asserts.size());
    EXPECT_NE(std::string::npos, asserts[0].find("attempt to access error info for unknown deviceid: 33"));
    EXPECT_EQ(0, s3eErrorGet(S3E_ERROR_MAX_DEVICE_ID));
}

TEST_F(ErrorTest, EnableWithoutDisableAsserts)
{
    s3eErrorEnable();
    // A single unmatched enable breaks both limits on the counter, and the call gets as far as the
    // second check because the hook answers continue.
    ASSERT_EQ(2u, asserts.size());
    EXPECT_NE(std::string::npos, asserts[0].find("g->g_EnableErrors <= 0"));
    EXPECT_NE(std::string::npos, asserts[1].find("g->g_EnableErrors <= 1"));
    // Takes back the extra enable; the error recorded next shows that reporting works normally
    // again.
    s3eErrorDisable();
    s3eErrorSet_internal(S3E_DEVICE_ID_DEVICE, 1, S3E_ERROR_PRI_NORMAL);
    EXPECT_EQ(1, s3eErrorGet(S3E_DEVICE_ID_DEVICE));
}

}  // namespace
