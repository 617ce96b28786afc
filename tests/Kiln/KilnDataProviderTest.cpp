/*
 * Checks how a data provider hands events to its listeners when the list, the listeners or the
 * provider itself change in the middle of a dispatch. The fixture registers three recording
 * listeners that append their names to one shared log, so the order of calls is compared as a list
 * of strings. A listener can carry an action, through which a test removes, deletes, registers or
 * dispatches from inside a handler. Death counters passed by pointer into events and providers
 * show when the last reference went, and reference counts show how many owners the provider has.
 */
#include "Kiln/KilnDataEvent.h"
#include "Kiln/KilnDataListener.h"
#include "Kiln/KilnDataProvider.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Kiln::DataEvent;
using Kiln::DataListener;
using Kiln::DataProvider;
using Kiln::WeakPtr;

// Adds one to the caller's counter when it is destroyed, or dies silently with a null counter. The
// counter must outlive the event.
struct TestEvent : DataEvent {
    explicit TestEvent(int* deaths = nullptr, int value = 0) : deaths(deaths), value(value) {}
    ~TestEvent() override
    {
        if (deaths)
            ++*deaths;
    }
    // The argument names the base class: the class name test expects an event to answer to
    // DataEvent's name as well as its own.
    KILN_CLASS_NAME(DataEvent)
    int* deaths;
    int value;
};
KILN_DEFINE_CLASS_NAME(TestEvent, "TestEvent");

struct TestProvider : DataProvider {
    explicit TestProvider(int* deaths = nullptr) : deaths(deaths) {}
    ~TestProvider() override
    {
        if (deaths)
            ++*deaths;
    }
    // Keeps bare pointers that own nothing, so they may outlast their listeners and are only good
    // for comparing.
    void OnListenerRegistered(WeakPtr<DataListener> listener) override { registered.push_back(listener.Get()); }
    // Gives an empty handle until a test sets makeEvents, so both outcomes of a null event can be
    // tried. The events it makes count their deaths in createdDeaths.
    Ptr<DataEvent> CreateEvent() override
    {
        if (!makeEvents)
            return Ptr<DataEvent>();
        return Ptr<DataEvent>(new TestEvent(&createdDeaths, 99));
    }

    int* deaths;
    std::vector<DataListener*> registered;
    bool makeEvents = false;
    int createdDeaths = 0;
};

// Records every call it receives into a shared log, and runs an optional action after.
struct TestListener : DataListener {
    TestListener(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
    void ProcessDataEvent(const Ptr<DataEvent>& event, DataProvider* provider) override
    {
        // Logged before the action runs, so the names from a nested dispatch come after the name
        // of the handler that started it.
        log->push_back(name);
        // A bare pointer without a reference: the event may be gone after the dispatch, so tests
        // compare it and never read through it.
        lastEvent = event.Get();
        lastProvider = provider;
        if (action)
            action();
        // Has to stay the last step, since no member may be touched afterwards. It also needs a
        // listener made with new, and a test that no longer uses its own pointer to it.
        if (deleteSelf)
            delete this;
    }
    std::string name;
    std::vector<std::string>* log;
    std::function<void()> action;
    DataEvent* lastEvent = nullptr;
    DataProvider* lastProvider = nullptr;
    // Destroys itself at the end of its handler.
    bool deleteSelf = false;
};

// A provider owned by a handle (as the game object holds it) with listeners A, B, C.
class DataProviderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        provider = new TestProvider(&providerDeaths);
        a = new TestListener("A", &log);
        b = new TestListener("B", &log);
        c = new TestListener("C", &log);
        provider->RegisterListener(a);
        provider->RegisterListener(b);
        provider->RegisterListener(c);
    }
    void TearDown() override
    {
        // Listeners go first so that each drops its reference; clearing the handle then releases
        // the last one and the provider dies exactly once. Deleting null does nothing, which is
        // why a test that lets a listener die early must null its pointer.
        delete a;
        delete b;
        delete c;
        delete d;
        provider = nullptr;
        EXPECT_EQ(providerDeaths, 1);
    }

    void dispatch() { provider->InvokeListeners(new TestEvent); }

    // Resolves the weak entries in list order. A listener that has died but still has an entry
    // shows up as null.
    std::vector<DataListener*> entries() const
    {
        std::vector<DataListener*> out;
        for (WeakPtr<DataListener> const& entry : provider->GetListeners())
            out.push_back(entry.Get());
        return out;
    }

    int providerDeaths = 0;
    Ptr<TestProvider> provider;
    std::vector<std::string> log;
    TestListener* a = nullptr;
    TestListener* b = nullptr;
    TestListener* c = nullptr;
    TestListener* d = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(DataProviderTest, NotifiesInRegistrationOrderAndIgnoresSecondRegistration)
{
    int deaths = 0;
    Ptr<DataEvent> event(new TestEvent(&deaths));
    // The repeat must add no entry, no hook call and no second reference on the provider.
    provider->RegisterListener(b);
    EXPECT_EQ(provider->registered, (std::vector<DataListener*>{a, b, c}));
    EXPECT_EQ(entries(), (std::vector<DataListener*>{a, b, c}));
    ASSERT_EQ(b->GetProviders().size(), 1u);
    // The handle here and one per listener.
    EXPECT_EQ(provider->GetRefCount(), 4);

    provider->InvokeListeners(event);
    EXPECT_EQ(log, (Names{"A", "B", "C"}));
    EXPECT_EQ(c->lastEvent, event.Get());
    EXPECT_EQ(c->lastProvider, provider.Get());
    EXPECT_FALSE(provider->IsDispatching());
    // The local handle still owns the event, so the dispatch must not have freed it.
    EXPECT_EQ(deaths, 0);
}

TEST_F(DataProviderTest, AnswersItsClassNameByIdentityOnly)
{
    // Same characters at another address: a comparison of text would accept it, the comparison of
    // pointers does not.
    char const copy[] = "DataProvider";
    EXPECT_TRUE(provider->Is(DataProvider::CLASS_NAME));
    EXPECT_FALSE(provider->Is(copy));
    EXPECT_STREQ(provider->GetTEVClassName(), "DataProvider");
    TestEvent event;
    EXPECT_TRUE(event.Is(TestEvent::CLASS_NAME));
    EXPECT_TRUE(event.Is(DataEvent::CLASS_NAME));
    EXPECT_FALSE(event.Is(DataProvider::CLASS_NAME));
}

TEST_F(DataProviderTest, ListenerRemovedByEarlierHandlerIsNotCalled)
{
    b->action = [this] { provider->RemoveListener(c); };
    dispatch();
    EXPECT_EQ(log, (Names{"A", "B"}));
    EXPECT_EQ(entries(), (std::vector<DataListener*>{a, b}));
    // C still owns its reference on the provider.
    EXPECT_EQ(c->GetProviders().size(), 1u);

    // Removing again, or removing a stranger, changes nothing.
    TestListener stranger("S", &log);
    provider->RemoveListener(c);
    provider->RemoveListener(&stranger);
    EXPECT_EQ(entries(), (std::vector<DataListener*>{a, b}));
}

TEST_F(DataProviderTest, ListenerDestroyedInsideItsHandlerLeavesANullEntryForTheNextDispatch)
{
    b->deleteSelf = true;
    // Cleared before the dispatch because the handler frees the object and TearDown would
    // otherwise delete it again.
    b = nullptr;
    dispatch();
    EXPECT_EQ(log, (Names{"A", "B", "C"}));
    EXPECT_EQ(entries(), (std::vector<DataListener*>{a, nullptr, c}));
    // The handle, A and C remain; B gave up its reference when it died, although its entry is
    // still in the list.
    EXPECT_EQ(provider->GetRefCount(), 3);

    log.clear();
    dispatch();
    EXPECT_EQ(log, (Names{"A", "C"}));
    EXPECT_EQ(entries(), (std::vector<DataListener*>{a, c}));
}

TEST_F(DataProviderTest, ListenerDestroyedByAnEarlierHandlerIsNotCalled)
{
    // C dies before its turn. Its entry is gone once this dispatch ends, unlike the null left by a
    // listener that dies inside its own handler.
    a->action = [this] {
        delete c;
        c = nullptr;
    };
    dispatch();
    EXPECT_EQ(log, (Names{"A", "B"}));
    EXPECT_EQ(entries(), (std::vector<DataListener*>{a, b}));
}

TEST_F(DataProviderTest, ListenerRegisteredDuringDispatchIsCalledLastInTheSameDispatch)
{
    d = new TestListener("D", &log);
    b->action = [this] { provider->RegisterListener(d); };
    dispatch();
    EXPECT_EQ(log, (Names{"A", "B", "C", "D"}));
    EXPECT_EQ(provider->registered.back(), d);
}

TEST_F(DataProviderTest, NestedDispatchKeepsTheOuterWalkInPlace)
{
    // B starts a second dispatch on the same provider, then removes A (behind the outer
    // walk's position). C must still get the outer event.
    bool nested = false;
    // The flag stops B from starting a further dispatch each time it is called, which would never
    // end.
    b->action = [this, &nested] {
        if (nested)
            return;
        nested = true;
        provider->InvokeListeners(new TestEvent);
        provider->RemoveListener(a);
    };
    dispatch();
    // The outer walk calls A and B, the nested one calls A, B and C, and after A is removed the
    // outer walk goes on to C.
    EXPECT_EQ(log, (Names{"A", "B", "A", "B", "C", "C"}));
    EXPECT_FALSE(provider->IsDispatching());

    log.clear();
    dispatch();
    EXPECT_EQ(log, (Names{"B", "C"}));
    EXPECT_EQ(entries(), (std::vector<DataListener*>{b, c}));
}

TEST_F(DataProviderTest, NullEventIsReplacedByTheProvidersOwnAndFreedAfterTheLastListener)
{
    // Without an event of its own, nothing happens.
    provider->InvokeListeners(nullptr);
    EXPECT_TRUE(log.empty());

    provider->makeEvents = true;
    // Stays at -1 if the handler never runs, so that case can't be mistaken for a dead event (0)
    // or a living one (1).
    int aliveInLastHandler = -1;
    c->action = [this, &aliveInLastHandler] { aliveInLastHandler = provider->createdDeaths == 0; };
    provider->InvokeListeners(nullptr);
    EXPECT_EQ(log, (Names{"A", "B", "C"}));
    EXPECT_EQ(aliveInLastHandler, 1);
    EXPECT_EQ(provider->createdDeaths, 1);
    // Every listener got the same event.
    EXPECT_EQ(a->lastEvent, c->lastEvent);
}

TEST_F(DataProviderTest, InvokeListenerSendsToOneListenerOnly)
{
    int deaths = 0;
    provider->InvokeListener(b, new TestEvent(&deaths));
    EXPECT_EQ(log, (Names{"B"}));
    EXPECT_EQ(deaths, 1);

    // With no listener nobody is called, yet the event passed in is still released, which makes
    // the second death.
    provider->InvokeListener(nullptr, new TestEvent(&deaths));
    provider->InvokeListener(b, nullptr);
    EXPECT_EQ(log, (Names{"B"}));
    EXPECT_EQ(deaths, 2);
}

TEST(DataListener, DestructionLeavesEveryProviderAndDropsItsReferences)
{
    int deaths = 0;
    std::vector<std::string> log;
    Ptr<TestProvider> first(new TestProvider(&deaths));
    Ptr<TestProvider> second(new TestProvider(&deaths));
    TestListener* other = new TestListener("O", &log);
    first->RegisterListener(other);
    {
        TestListener both("L", &log);
        first->RegisterListener(&both);
        second->RegisterListener(&both);
        // The handle, the other listener and this one. Leaving the block destroys this one and
        // takes one reference from each provider.
        EXPECT_EQ(first->GetRefCount(), 3);
        EXPECT_EQ(second->GetRefCount(), 2);
    }
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_EQ(second->GetRefCount(), 1);
    ASSERT_EQ(first->GetListeners().size(), 1u);
    EXPECT_EQ(first->GetListeners()[0].Get(), other);
    EXPECT_TRUE(second->GetListeners().empty());

    // The listener's reference keeps the provider alive after the game lets it go.
    first = nullptr;
    EXPECT_EQ(deaths, 0);
    delete other;
    EXPECT_EQ(deaths, 1);
}

TEST(DataListener, ProviderOwnedOnlyByListenersThatDieInTheDispatchOutlivesIt)
{
    int deaths = 0;
    std::vector<std::string> log;
    // A bare pointer on purpose: a handle here would keep the provider alive and the test would
    // prove nothing.
    TestProvider* provider = new TestProvider(&deaths);
    TestListener* first = new TestListener("F", &log);
    TestListener* second = new TestListener("S", &log);
    provider->RegisterListener(first);
    provider->RegisterListener(second);
    // The two listeners hold the only references; both die during the dispatch.
    first->action = [second] { delete second; };
    // The first listener deletes the second and then itself, so the last listener reference goes
    // while InvokeListeners is still running. The provider must survive until that call is done
    // with it, and then die once.
    first->deleteSelf = true;
    provider->InvokeListeners(new TestEvent);
    EXPECT_EQ(log, (Names{"F"}));
    EXPECT_EQ(deaths, 1);
}

}  // namespace
