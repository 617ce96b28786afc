// The event queue and the single-player manager: order, indexed access and removal.
#include "Kiln/KilnBaseEventManager.h"
#include "Kiln/KilnEngineEvents.h"

#include <gtest/gtest.h>

namespace {

using Kiln::BaseEvent;

// Lists the queued vote numbers front first, so one comparison checks both order and content. The
// cast is unchecked, so an event of another type must not be queued in these tests.
std::vector<int> votes(const Kiln::BaseEventManager& manager)
{
    std::vector<int> out;
    for (const Ptr<BaseEvent>& e : manager.GetEvents())
        out.push_back(static_cast<Kiln::EventPlayerVote*>(e.Get())->vote);
    return out;
}

Ptr<Kiln::EventPlayerVote> vote(int n)
{
    Ptr<Kiln::EventPlayerVote> e = new Kiln::EventPlayerVote;
    e->vote = n;
    return e;
}

TEST(EventManager, SentAndLoadedEventsQueueInOrder)
{
    Ptr<Kiln::SinglePlayerEventManager> manager = new Kiln::SinglePlayerEventManager;
    EXPECT_TRUE(manager->GetEvents().empty());
    EXPECT_EQ(manager->GetEventFromStack(0), nullptr);
    EXPECT_EQ(manager->TakeEventFromStack(0), nullptr);

    manager->ProcessEvent(vote(1));
    manager->ProcessEvent(nullptr);
    manager->LoadEvent(vote(2));
    manager->LoadEvent(nullptr);
    // Goes in through the network entry point; 99 must be missing from the list below, while votes
    // sent, loaded or added do appear there.
    manager->ProcessEventFromNetwork(vote(99));
    manager->ProcessEvent(vote(3));
    EXPECT_EQ(votes(*manager), (std::vector<int>{1, 2, 3})) << "nulls and network events stay out";
    EXPECT_EQ(manager->GetEventCount(), 3);

    // Without an argument the index is 0. Peeking twice gives the same object, so a peek removes
    // nothing.
    EXPECT_EQ(manager->GetEventFromStack().Get(), manager->GetEventFromStack(0).Get());
    EXPECT_EQ(manager->GetEventFromStack(3), nullptr);
    EXPECT_EQ(manager->GetEventFromStack(-1), nullptr);
    EXPECT_EQ(manager->TakeEventFromStack(3), nullptr);
    EXPECT_EQ(manager->TakeEventFromStack(-1), nullptr);
    EXPECT_EQ(manager->GetEventCount(), 3) << "nothing removed past the end";

    // The queue is {1, 2, 3}, so index 2 is vote 3, the last valid index.
    Ptr<BaseEvent> last = manager->TakeEventFromStack(2);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(static_cast<Kiln::EventPlayerVote*>(last.Get())->vote, 3);
    // The one reference left is the one held by `last`.
    EXPECT_EQ(last->GetRefCount(), 1) << "the queue let go of it";
    Ptr<BaseEvent> front = manager->TakeEventFromStack();
    EXPECT_EQ(static_cast<Kiln::EventPlayerVote*>(front.Get())->vote, 1);
    EXPECT_EQ(votes(*manager), (std::vector<int>{2}));

    manager->AddEvent(vote(4));
    manager->AddEvent(vote(5));
    // The queue is now {2, 4, 5}: index 1 takes out 4, and its neighbours close up in order.
    Ptr<BaseEvent> middle = manager->TakeEventFromStack(1);
    EXPECT_EQ(static_cast<Kiln::EventPlayerVote*>(middle.Get())->vote, 4);
    EXPECT_EQ(votes(*manager), (std::vector<int>{2, 5}));
}

}  // namespace
