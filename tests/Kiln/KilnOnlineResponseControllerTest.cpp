// The online response controller: which sent requests wait for which answers (only the
// oldest waiting request is matched), the events awaiting their echo, the waiting time on
// the platform clock, and the components blocked meanwhile.
#include "Kiln/KilnOnlineResponseController.h"

#include "Kiln/Gestures/KilnGestureAccepter.h"
#include "Kiln/KilnBaseEvent.h"

#include "FakeClock.h"
#include "PlatformFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Kiln::OnlineResponseController;

// Message names are keys by address: the constants a sender passes.
const char kAskRanks[] = "ask_ranks";
const char kAskFriends[] = "ask_friends";

class ControllerEvent : public Kiln::BaseEvent {
public:
    explicit ControllerEvent(Kiln::EventType type) : BaseEvent(Kiln::TEVApp_All, type) {}
};

class ResponseControllerTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, false});
        // Time moves only as the test steps it.
        FakeClock::advancePerReadUs = 0;
    }
    void SendEvents(int count)
    {
        for (int i = 0; i < count; ++i) {
            Ptr<ControllerEvent> event(new ControllerEvent(100 + i));
            controller.OnEventSent(event.Get());
            FakeClock::advanceMs(1000);
        }
    }
    OnlineResponseController controller;
};

TEST_F(ResponseControllerTest, OnlyNamesOfTheMapAreWaitedForAndOnlyTheOldestIsAnswered)
{
    controller.AddMessageAndResponses(kAskRanks, {"ranks", "ranks_error"});
    controller.AddMessageAndResponses(kAskFriends, {"friends"});
    // Not a key: nothing waits, whatever its text.
    controller.OnMessageSent("ask_news");
    const std::string sameText = kAskRanks;
    controller.OnMessageSent(sameText.c_str());
    EXPECT_FALSE(controller.IsWaitingForResponse());
    EXPECT_FALSE(controller.IsResponseToActiveMsg("ranks")) << "nothing waits";

    // A then B; B's answer first removes nothing, A's then removes A, B's then B.
    controller.OnMessageSent(kAskRanks);
    controller.OnMessageSent(kAskFriends);
    ASSERT_EQ(controller.GetWaitingMessagesCount(), 2u);
    controller.OnMessageReceived("friends");
    EXPECT_EQ(controller.GetWaitingMessagesCount(), 2u);
    EXPECT_TRUE(controller.IsResponseToActiveMsg("ranks_error"));
    controller.OnMessageReceived("ranks_error");
    EXPECT_EQ(controller.GetWaitingMessagesCount(), 1u);
    EXPECT_FALSE(controller.IsResponseToActiveMsg("ranks"));
    controller.OnMessageReceived("friends");
    EXPECT_FALSE(controller.IsWaitingForResponse());

    // A server dialog answers whatever waits; a later list replaces the earlier one.
    controller.OnMessageSent(kAskFriends);
    controller.OnMessageReceived("KILN_CustomClientDialogMsg");
    EXPECT_FALSE(controller.IsWaitingForResponse());
    controller.AddMessageAndResponses(kAskRanks, {"ranks_v2"});
    controller.OnMessageSent(kAskRanks);
    controller.OnMessageReceived("ranks");
    EXPECT_EQ(controller.GetWaitingMessagesCount(), 1u);
    controller.OnMessageReceived("ranks_v2");
    EXPECT_FALSE(controller.IsWaitingForResponse());
    // A key without answers waits until a dialog or a new connection ends it.
    controller.AddMessageAndResponses(kAskFriends, {});
    controller.OnMessageSent(kAskFriends);
    controller.OnMessageReceived("friends");
    EXPECT_TRUE(controller.IsWaitingForResponse());
    controller.OnMessageReceived(nullptr);
    EXPECT_TRUE(controller.IsWaitingForResponse());
}

TEST_F(ResponseControllerTest, WaitingEventsAnswerInOrderAndTheWaitRestartsOnAConnection)
{
    controller.OnEventSent(nullptr);
    EXPECT_FALSE(controller.IsWaitingForResponse());
    EXPECT_EQ(controller.WaitingTime(), 0.0f);

    SendEvents(3);  // sent at 0, 1 and 2 s; now 3 s
    EXPECT_FLOAT_EQ(controller.WaitingTime(), 3.0f);
    controller.OnEventRecieved();
    EXPECT_FLOAT_EQ(controller.WaitingTime(), 2.0f);
    // A message answering events removes the oldest event when it is one of theirs.
    controller.AddPossibleEventResponse("move_refused");
    controller.OnMessageReceived("other");
    EXPECT_EQ(controller.GetWaitingEventsCount(), 2u);
    controller.OnMessageReceived("move_refused");
    EXPECT_EQ(controller.GetWaitingEventsCount(), 1u);

    // The older of the two queues decides.
    controller.AddMessageAndResponses(kAskRanks, {"ranks"});
    FakeClock::advanceMs(4000);
    controller.OnMessageSent(kAskRanks);
    EXPECT_FLOAT_EQ(controller.WaitingTime(), 5.0f);
    // A new connection: the requests are gone, the events wait again from now.
    controller.OnConnected();
    EXPECT_EQ(controller.GetWaitingMessagesCount(), 0u);
    EXPECT_EQ(controller.GetWaitingEventsCount(), 1u);
    EXPECT_EQ(controller.WaitingTime(), 0.0f);
    FakeClock::advanceMs(1500);
    EXPECT_FLOAT_EQ(controller.WaitingTime(), 1.5f);
    controller.ClearWaitingEvents();
    controller.OnEventRecieved();
    EXPECT_FALSE(controller.IsWaitingForResponse());
}

TEST_F(ResponseControllerTest, ClearingExcessEventsKeepsTheNewest)
{
    struct Case {
        int keep;
        size_t left;
        float waited;  // seconds since the oldest kept one; five sent at 0..4 s, now 5 s
    };
    for (const Case c : {Case{2, 2, 2.0f}, Case{0, 0, 0.0f}, Case{-3, 0, 0.0f}, Case{7, 5, 5.0f}}) {
        controller.ClearWaitingEvents();
        SendEvents(5);
        controller.ClearExcessWaitingEvents(c.keep);
        EXPECT_EQ(controller.GetWaitingEventsCount(), c.left) << c.keep;
        EXPECT_FLOAT_EQ(controller.WaitingTime(), c.waited) << c.keep;
    }
}

TEST_F(ResponseControllerTest, BlockedComponentsWhileWaitingAndADestroyedOneIsForgotten)
{
    auto button = std::make_unique<Kiln::GestureAccepter>();
    auto doomed = std::make_unique<Kiln::GestureAccepter>();
    Kiln::GestureAccepter other;
    controller.AddComponentToBlock(button.get());
    controller.AddComponentToBlock(doomed.get());
    controller.AddComponentToBlock(nullptr);
    EXPECT_FALSE(controller.IsComponentBlocked(button.get())) << "nothing waits";

    controller.AddMessageAndResponses(kAskRanks, {"ranks"});
    controller.OnMessageSent(kAskRanks);
    EXPECT_TRUE(controller.IsComponentBlocked(button.get()));
    EXPECT_TRUE(controller.IsComponentBlocked(doomed.get()));
    EXPECT_FALSE(controller.IsComponentBlocked(&other));
    EXPECT_FALSE(controller.IsComponentBlocked(nullptr));
    EXPECT_EQ(controller.GetBlockedComponentsCount(), 2u);
    doomed.reset();
    EXPECT_TRUE(controller.IsComponentBlocked(button.get()));
    EXPECT_EQ(controller.GetBlockedComponentsCount(), 1u);
    controller.OnMessageReceived("ranks");
    EXPECT_FALSE(controller.IsComponentBlocked(button.get()));
}

}  // namespace
