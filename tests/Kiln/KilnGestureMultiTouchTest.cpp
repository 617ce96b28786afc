// Multi-point drags, the tap of a second finger while the first holds, and pinches.
#include "KilnGestureTestFixture.h"

#include "Kiln/Gestures/KilnMultiTouchGestures.h"

#include <glm/mat4x3.hpp>

namespace {

using namespace gesture_test;
using Kiln::DragTapRotateGestureEvent;
using Kiln::MultiPointDragGestureEvent;
using Kiln::PinchGestureEvent;

using MultiTouchTest = GestureFixture;

TEST_F(MultiTouchTest, OneFingerMultiPointDragReportsTheCentroidAndItsSteps)
{
    accepter("M", {MultiPointDragGestureEvent::CLASS_NAME});
    down(0, 100, 200);
    // The move event carries the centroid before the step, 100,200, and the step 10,0. The end
    // reports no contacts left and again 100,200, not the 110 where the finger lifted.
    move(0, 110, 200);
    up(0, 110, 200);
    EXPECT_EQ(takeLog(),
              (Log{"M MultiPointDragStartGestureEvent 1 100,200", "M MultiPointDragMoveGestureEvent 1 100,200 10,0",
                   "M MultiPointDragEndGestureEvent 0 100,200"}));
}

TEST_F(MultiTouchTest, EveryNewFingerStartsAgainAndAnyLiftEndsTheSequence)
{
    accepter("M", {MultiPointDragGestureEvent::CLASS_NAME});
    down(0, 0, 0);
    // A second start comes without an end in between, so a receiver must take a start as a
    // restart. The centroid is (0 + 100) / 2 = 50.
    down(1, 100, 0);
    EXPECT_EQ(takeLog(), (Log{"M MultiPointDragStartGestureEvent 1 0,0", "M MultiPointDragStartGestureEvent 2 50,0"}));

    // The end counts the fingers that remain and gives their centroid, here finger 0 at 0,0.
    up(1, 100, 0);
    EXPECT_EQ(takeLog(), (Log{"M MultiPointDragEndGestureEvent 1 0,0"}));
    move(0, 30, 0);
    move(0, 60, 0);
    EXPECT_EQ(takeLog(), Log{});

    // The next finger looks for an accepter again.
    down(2, 60, 40);
    EXPECT_EQ(takeLog(), (Log{"M MultiPointDragStartGestureEvent 2 60,20"}));
}

TEST_F(MultiTouchTest, MultiPointDragsStayInSurfacePixels)
{
    glm::mat4x3 half(1.0f);
    half[0][0] = half[1][1] = 0.5f;
    engine->SetScreenToVirtualMatrix(half);
    accepter("M", {MultiPointDragGestureEvent::CLASS_NAME}, 150, 0, 300, 10000);
    down(0, 200, 10);  // virtual 100: outside the accepter, but the lookup uses pixels
    EXPECT_EQ(takeLog(), (Log{"M MultiPointDragStartGestureEvent 1 200,10"}));
}

TEST_F(MultiTouchTest, ARepeatedDownOfOneContactKeepsTheCentroidTrue)
{
    auto* drag = static_cast<Kiln::MultiPointDragGesture*>(engine->GetGesture(2));
    down(0, 100, 0);
    down(1, 300, 0);
    down(1, 500, 0);  // the platform repeats a down for a contact it already has
    // The centroid alone would not show a double entry, since (100 + 300 + 500) / 3 is 300 as
    // well. The count does, and so does the centroid after the lift, which must be finger 0's 100.
    EXPECT_EQ(drag->GetContactCount(), 2u);
    EXPECT_FLOAT_EQ(drag->GetCentroidX(), 300.0f);
    up(1, 500, 0);
    EXPECT_FLOAT_EQ(drag->GetCentroidX(), 100.0f);
}

// One tap of the second finger. The lift offsets are measured from where that finger went down.
struct RotateCase {
    const char* name;
    int secondX;
    int liftDx, liftDy;
    int tapMs;
    int expectedRotation;  // -1: no event
};

TEST_F(MultiTouchTest, DragTapRotate)
{
    // A still tap gives 1 on the right of the first finger and 0 on the left. A vertical stroke
    // overrides this and mirrors by side: up gives 0 on the right but 1 on the left. Offsets of 20
    // count as still, 40 as a stroke. The time limit is strict, as 1000 ms is already too long.
    const RotateCase cases[] = {
        {"tap on the right", 500, 0, 0, 200, 1},
        {"tap on the left", 100, 0, 0, 200, 0},
        {"tap lasting 1200 ms", 500, 0, 0, 1200, -1},
        {"tap lasting exactly 1000 ms", 500, 0, 0, 1000, -1},
        {"stroke up on the right", 500, 0, -40, 200, 0},
        {"stroke down on the right", 500, 0, 40, 200, 1},
        {"stroke up on the left", 100, 0, -40, 200, 1},
        {"stroke sideways on the right", 500, 40, 0, 200, 0},
        {"small wobble on the right counts as none", 500, 20, -20, 200, 1},
    };
    accepter("R", {DragTapRotateGestureEvent::CLASS_NAME});
    for (const RotateCase& c : cases) {
        SCOPED_TRACE(c.name);
        down(0, 300, 400);
        // The event reports this moved position, 310, for the first finger, but the down position
        // for the second, whatever its lift offset.
        move(0, 310, 400);
        down(1, c.secondX, 400);
        // The clock is fake, so this step is the whole length of the tap.
        FakeClock::advanceMs((uint64_t)c.tapMs);
        up(1, c.secondX + c.liftDx, 400 + c.liftDy);
        up(0, 310, 400);
        Log expected;
        if (c.expectedRotation >= 0)
            expected.push_back("R DragTapRotateGestureEvent " + std::to_string(c.expectedRotation) + " 310,400 " +
                               std::to_string(c.secondX) + ",400");
        EXPECT_EQ(takeLog(), expected);
        auto* rotate = static_cast<Kiln::DragTapRotateGesture*>(engine->GetGesture(3));
        // All rows share one engine, so a state left over here would spoil the next row.
        EXPECT_EQ(rotate->GetState(), Kiln::DragTapRotateGesture::IDLE);
    }
}

TEST_F(MultiTouchTest, DragTapRotateNeedsTheFirstFingerOnAnAccepter)
{
    // The second finger at 100 is inside, the first at 300 is not, and the first decides.
    accepter("R", {DragTapRotateGestureEvent::CLASS_NAME}, 0, 0, 200, 10000);
    down(0, 300, 400);
    down(1, 100, 400);
    up(1, 100, 400);
    up(0, 300, 400);
    EXPECT_EQ(takeLog(), Log{});
}

TEST_F(MultiTouchTest, PinchReportsCentreAndDistanceChange)
{
    accepter("P", {PinchGestureEvent::CLASS_NAME});
    down(0, 0, 0);
    down(1, 100, 0);
    // The centre moves to (0 + 150) / 2 = 75 and the distance grows from 100 to 150, a change of
    // 50. The end repeats both values.
    move(1, 150, 0);
    up(0, 0, 0);
    EXPECT_EQ(takeLog(), (Log{"P PinchStartGestureEvent 50,0", "P PinchMoveGestureEvent 75,0 50",
                              "P PinchEndGestureEvent 75,0 50"}));

    // The finger left down is the first one now; a new second finger pinches again.
    down(2, 150, 100);
    EXPECT_EQ(takeLog(), (Log{"P PinchStartGestureEvent 150,50"}));
    up(2, 150, 100);
    up(1, 150, 0);
    // Throws away the end of the second pinch; the checks below are about the state.
    takeLog();
    auto* pinch = static_cast<Kiln::PinchGesture*>(engine->GetGesture(5));
    EXPECT_EQ(pinch->GetState(), Kiln::PinchGesture::IDLE);
    EXPECT_EQ(pinch->GetFingersDown(), 0);
}

TEST_F(MultiTouchTest, AThirdFingerEndsThePinchUntilAllFingersLift)
{
    accepter("P", {PinchGestureEvent::CLASS_NAME});
    down(0, 0, 0);
    down(1, 100, 0);
    // The pinch ends at once, on the down, with the change still 0.
    down(2, 50, 50);
    move(1, 200, 0);
    up(2, 50, 50);
    up(1, 200, 0);
    down(3, 300, 0);  // one finger still down: no new pinch
    move(3, 400, 0);
    EXPECT_EQ(takeLog(), (Log{"P PinchStartGestureEvent 50,0", "P PinchEndGestureEvent 50,0 0"}));
    up(3, 400, 0);
    up(0, 0, 0);
    auto* pinch = static_cast<Kiln::PinchGesture*>(engine->GetGesture(5));
    EXPECT_EQ(pinch->GetState(), Kiln::PinchGesture::IDLE);

    down(0, 0, 0);
    // Ten pixels apart is enough to start: there is no minimum distance here.
    down(1, 10, 0);
    EXPECT_EQ(takeLog(), (Log{"P PinchStartGestureEvent 5,0"}));
}

TEST_F(MultiTouchTest, ARefusedPinchMoveEndsThePinchWithoutAnEnd)
{
    Accepter& p = accepter("P", {PinchGestureEvent::CLASS_NAME});
    // Refuses moves and accepts the rest. The refused event is still logged, as it was delivered
    // before the answer. No end follows, so an accepter that refuses has to finish its own work at
    // that point.
    p.answer = [](const Kiln::GestureEvent* e) { return !e->Is(Kiln::PinchMoveGestureEvent::CLASS_NAME); };
    down(0, 0, 0);
    down(1, 100, 0);
    move(1, 150, 0);
    move(1, 160, 0);
    up(1, 160, 0);
    EXPECT_EQ(takeLog(), (Log{"P PinchStartGestureEvent 50,0", "P PinchMoveGestureEvent 75,0 50"}));
}

}  // namespace
