// Delegates of zero to two arguments and the multicast events built on them.
#include "Kiln/KilnFastDelegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Ping and Add write through the log pointer without a check, so it must be set before either is
// called.
struct Listener {
    std::vector<std::string>* log = nullptr;
    std::string name;
    int total = 0;

    void Ping() { log->push_back(name); }
    void Add(unsigned int n)
    {
        total += int(n);
        log->push_back(name + ":" + std::to_string(n));
    }
    // Adds the running total, so the answer depends on earlier calls to Add and shows which object
    // was reached. Being const, it also covers binding a const method.
    int Sum(int a, int b) const { return a + b + total; }
    std::string Join(const std::string& a, const std::string& b) { return a + name + b; }
};

// A listener that takes itself and another out of the event it hears.
struct Leaver {
    fastdelegate::Event1<unsigned int>* event = nullptr;
    fastdelegate::FastDelegate1<unsigned int> other;
    int heard = 0;
    void Hear(unsigned int)
    {
        // Counted before leaving, so a second call in a later firing would show.
        ++heard;
        // A newly made delegate is enough to leave, because delegates are equal when the object
        // and the method are the same.
        event->Remove(fastdelegate::MakeDelegate(this, &Leaver::Hear));
        event->Remove(other);
    }
};

TEST(FastDelegateTest, CallsBoundMembersWithTheirArgumentsAndComparesByBinding)
{
    std::vector<std::string> log;
    Listener a{&log, "a", 10}, b{&log, "b", 0};

    fastdelegate::FastDelegate1<unsigned int> add(&a, &Listener::Add);
    add(5);
    EXPECT_EQ(a.total, 15);
    fastdelegate::FastDelegate2<int, int, int> sum(&a, &Listener::Sum);
    // 1 + 2 plus the total of 15, which is the initial 10 and the 5 just added.
    EXPECT_EQ(sum(1, 2), 18);
    auto join = fastdelegate::MakeDelegate(&b, &Listener::Join);
    EXPECT_EQ(join("<", ">"), "<b>");

    EXPECT_EQ(add, fastdelegate::MakeDelegate(&a, &Listener::Add));
    EXPECT_NE(add, fastdelegate::MakeDelegate(&b, &Listener::Add));
    EXPECT_NE(fastdelegate::MakeDelegate(&a, &Listener::Ping), fastdelegate::FastDelegate0<>());

    // An empty delegate does nothing and answers a value-initialised result.
    fastdelegate::FastDelegate2<int, int, int> none;
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none(1, 2), 0);
    sum.clear();
    EXPECT_FALSE(sum);
    EXPECT_EQ(sum, none);
}

TEST(FastDelegateTest, EventsCallEachListenerOnceInSubscriptionOrder)
{
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"};
    fastdelegate::Event1<unsigned int> added;
    EXPECT_TRUE(added.Add(fastdelegate::MakeDelegate(&b, &Listener::Add)));
    added += fastdelegate::MakeDelegate(&a, &Listener::Add);
    EXPECT_FALSE(added.Add(fastdelegate::MakeDelegate(&b, &Listener::Add)));
    // An empty delegate is refused like the duplicate before it, so the count stays at 2.
    EXPECT_FALSE(added.Add(fastdelegate::FastDelegate1<unsigned int>()));
    EXPECT_EQ(added.Count(), 2);
    added(3);
    EXPECT_EQ(log, (std::vector<std::string>{"b:3", "a:3"}));

    log.clear();
    added -= fastdelegate::MakeDelegate(&b, &Listener::Add);
    // The listener has already left, so a second removal finds nothing and reports false.
    EXPECT_FALSE(added.Remove(fastdelegate::MakeDelegate(&b, &Listener::Add)));
    added(4);
    EXPECT_EQ(log, (std::vector<std::string>{"a:4"}));

    fastdelegate::Event0 ping;
    ping += fastdelegate::MakeDelegate(&a, &Listener::Ping);
    ping += fastdelegate::MakeDelegate(&b, &Listener::Ping);
    log.clear();
    ping();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    ping.Clear();
    ping();
    // The two entries come from the firing before Clear; the one after it reaches nobody.
    EXPECT_EQ(log.size(), 2u);
}

TEST(FastDelegateTest, AListenerMayLeaveWhileTheEventFires)
{
    std::vector<std::string> log;
    Listener a{&log, "a"};
    fastdelegate::Event1<unsigned int> event;
    Leaver leaver{&event, fastdelegate::MakeDelegate(&a, &Listener::Add)};
    event += fastdelegate::MakeDelegate(&leaver, &Leaver::Hear);
    // Subscribed second, so it is removed by the first listener before its own turn comes.
    event += leaver.other;
    // Both ran in this firing (the snapshot), both are gone for the next.
    event(1);
    EXPECT_EQ(leaver.heard, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1"}));
    EXPECT_TRUE(event.empty());
    // Nobody is subscribed any more, so this firing leaves the count at 1.
    event(2);
    EXPECT_EQ(leaver.heard, 1);
}

}  // namespace
