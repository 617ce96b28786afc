// Swipes sampled over their last 160 ms, and the mouse wheel's scroll events.
#include "KilnGestureTestFixture.h"

#include "Kiln/Gestures/KilnSwipeAndScrollGestures.h"

#include "s3ePointer.h"

#include <cmath>

namespace {

using namespace gesture_test;
using Kiln::ScrollGestureEvent;
using Kiln::SwipeGestureEvent;

// S covers the whole test area and keeps a copy of each swipe, so a test can check its fields
// after the delivery is over.
class SwipeTest : public GestureFixture {
protected:
    void SetUp() override
    {
        GestureFixture::SetUp();
        Accepter& a = accepter("S", {SwipeGestureEvent::CLASS_NAME});
        a.answer = [this](const Kiln::GestureEvent* e) {
            if (const auto* s = as<SwipeGestureEvent>(e))
                swipes.push_back(*s);
            return true;
        };
    }

    // From (x0, y0) to (x1, y1) in `steps` moves `stepMs` apart, released at the end.
    void stroke(int x0, int y0, int x1, int y1, int steps, int stepMs)
    {
        down(0, x0, y0);
        for (int i = 1; i <= steps; ++i) {
            // Only the platform clock moves here, without a frame update, so the time of a sample
            // comes from the clock when the contact event arrives.
            FakeClock::advanceMs((uint64_t)stepMs);
            // Multiplying before dividing keeps the integer steps from drifting: 81 units in 5
            // moves gives 16, 32, 48, 64 and exactly 81.
            move(0, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
        }
        // The release shares the last move's time, so a whole stroke lasts steps * stepMs, here 8
        // * 15 = 120 ms for the first test.
        up(0, x1, y1);
    }

    std::vector<SwipeGestureEvent> swipes;
};

TEST_F(SwipeTest, AQuickStrokeUpwardIsOneSwipe)
{
    stroke(100, 500, 100, 300, 8, 15);  // 120 ms
    ASSERT_EQ(swipes.size(), 1u);
    const SwipeGestureEvent& s = swipes[0];
    EXPECT_EQ(s.startX, 100.0f);
    EXPECT_EQ(s.startY, 500.0f);
    EXPECT_EQ(s.endY, 300.0f);
    EXPECT_EQ(s.duration, 120u);
    // Angles run as atan2(dx, dy) would give them: 0 is down the screen, a quarter turn is right,
    // and straight up is pi.
    EXPECT_NEAR(s.getDirection(), (float)M_PI, 1e-5f);
    // Velocity is in units per millisecond with y growing downward: (300 - 500) / 120 = -1.667.
    EXPECT_NEAR(s.getVelocityY(), -1.667f, 0.001f);
    EXPECT_NEAR(s.getVelocity(), 1.667f, 0.001f);
    EXPECT_EQ(s.getVelocityX(), 0.0f);
}

TEST_F(SwipeTest, DirectionsAndLengths)
{
    struct Case {
        const char* name;
        int dx, dy;
        bool swipe;
        float direction;
    };
    // A swipe has to be longer than 80 units, so 80 fails and 81 passes. The direction of a case
    // without a swipe is not checked.
    const Case cases[] = {
        {"down", 0, 200, true, 0.0f},
        {"right", 200, 0, true, (float)M_PI_2},
        {"left", -200, 0, true, -(float)M_PI_2},
        {"up and right", 100, -100, true, 3.0f * (float)M_PI_4},
        {"70 units is too short", 70, 0, false, 0},
        {"exactly 80 units is too short", 0, 80, false, 0},
        {"81 units", 81, 0, true, (float)M_PI_2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        swipes.clear();
        FakeClock::advanceMs(1000);  // the previous stroke's samples have aged out
        // Five moves of 16 ms take 80 ms, which is inside the sampling window, so the full length
        // of each case counts.
        stroke(500, 500, 500 + c.dx, 500 + c.dy, 5, 16);
        ASSERT_EQ(swipes.size(), c.swipe ? 1u : 0u);
        if (c.swipe) {
            EXPECT_NEAR(swipes[0].getDirection(), c.direction, 1e-5f);
        }
    }
}

TEST_F(SwipeTest, OnlyTheLastHundredAndSixtyMillisecondsCount)
{
    // One second, a move every 16 ms, 10 units each.
    stroke(0, 0, 620, 0, 62, 16);
    ASSERT_EQ(swipes.size(), 1u);
    EXPECT_LE(swipes[0].duration, 160u);
    // Samples lie 16 ms apart, so the oldest one within 160 ms is 9 or 10 steps back, at 144 or
    // 160 ms.
    EXPECT_GE(swipes[0].duration, 144u);
    // The start must be the position at the oldest kept sample: 620 - 100 = 520 for 160 ms, or 620
    // - 90 = 530 for 144 ms.
    EXPECT_NEAR(swipes[0].startX, 620.0f - 10.0f * (float)swipes[0].duration / 16.0f, 0.5f);
    // The queue keeps the window, not the whole stroke.
    EXPECT_LE(static_cast<Kiln::SwipeGesture*>(engine->GetGesture(4))->GetSampleCount(), 12u);
}

// Old samples are dropped at the release, but the newest one stays however old it is. The swipe is
// then measured from x = 300, not from the down at 0, and its duration of 400 ms may exceed the
// window.
TEST_F(SwipeTest, AFingerThatRestedKeepsOnlyItsLastSample)
{
    down(0, 0, 0);
    FakeClock::advanceMs(16);
    move(0, 300, 0);
    FakeClock::advanceMs(400);
    up(0, 350, 0);  // 50 units from the kept sample
    EXPECT_TRUE(swipes.empty());

    FakeClock::advanceMs(1000);
    down(0, 0, 0);
    FakeClock::advanceMs(16);
    move(0, 300, 0);
    FakeClock::advanceMs(400);
    up(0, 390, 0);  // 90 units
    ASSERT_EQ(swipes.size(), 1u);
    EXPECT_EQ(swipes[0].startX, 300.0f);
    EXPECT_EQ(swipes[0].duration, 400u);
}

// The swipe joins two fingers: its start is finger 0's first sample and its end is finger 1's
// release. That release also finishes the gesture, so lifting finger 0 afterwards adds no second
// swipe.
TEST_F(SwipeTest, ASecondFingerStopsTheSamplingAndTheFirstReleaseReports)
{
    down(0, 0, 0);
    FakeClock::advanceMs(16);
    move(0, 50, 0);
    down(1, 600, 600);
    FakeClock::advanceMs(16);
    move(0, 400, 0);  // no sample
    up(1, 600, 700);  // from the oldest sample (0, 0) to this release
    FakeClock::advanceMs(16);
    up(0, 400, 0);
    ASSERT_EQ(swipes.size(), 1u);
    EXPECT_EQ(swipes[0].startX, 0.0f);
    EXPECT_EQ(swipes[0].endX, 600.0f);
    EXPECT_EQ(swipes[0].endY, 700.0f);
}

TEST_F(SwipeTest, NoAccepterAtTheTouchDownNoSwipe)
{
    // This takes S out of the lookup while the fixture still owns it. The stroke ends over S2, but
    // it began at x = 100, left of S2's edge at 1000.
    dispatcher.accepters.clear();
    accepter("S2", {SwipeGestureEvent::CLASS_NAME}, 1000, 0, 2000, 2000);
    stroke(100, 100, 1500, 100, 5, 16);
    EXPECT_EQ(takeLog(), Log{});
}

class ScrollTest : public GestureFixture {};

// The press and the release of a wheel button each cause one scroll event, so a full notch
// downward gives two. The upward part sends only a press and gives one.
TEST_F(ScrollTest, AWheelNotchInMouseModeScrollsTwice)
{
    engine->SetMultiTouchMode_internal(false);
    accepter("A", {ScrollGestureEvent::CLASS_NAME}, 0, 0, 100, 100);
    s3ePointerEvent press{S3E_POINTER_BUTTON_MOUSEWHEELDOWN, 1, 20, 30, 0};
    s3ePointerEvent release{S3E_POINTER_BUTTON_MOUSEWHEELDOWN, 0, 20, 30, 0};
    Kiln::GestureEngine::singleTouchButtonCB(&press, nullptr);
    Kiln::GestureEngine::singleTouchButtonCB(&release, nullptr);
    press.m_Button = release.m_Button = S3E_POINTER_BUTTON_MOUSEWHEELUP;
    Kiln::GestureEngine::singleTouchButtonCB(&press, nullptr);
    EXPECT_EQ(takeLog(), (Log{"A ScrollDownGestureEvent 20,30", "A ScrollDownGestureEvent 20,30",
                              "A ScrollUpGestureEvent 20,30"}));

    // Nothing under the pointer: nothing.
    press.m_x = 500;
    Kiln::GestureEngine::singleTouchButtonCB(&press, nullptr);
    EXPECT_EQ(takeLog(), Log{});
}

// The accepter covers the point and takes scroll events, so the empty log is due to the mode
// alone, which the fixture's SetUp turns on.
TEST_F(ScrollTest, MultiTouchModeNeverScrolls)
{
    accepter("A", {ScrollGestureEvent::CLASS_NAME});
    engine->processTouchPoint(-1, 20, 30, Kiln::TouchPoint::TOUCH_WHEEL_DOWN);
    EXPECT_EQ(takeLog(), Log{});
}

}  // namespace
