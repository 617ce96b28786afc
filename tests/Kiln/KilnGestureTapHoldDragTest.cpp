// Taps, double taps, holds and drags of one finger, the second finger, the keyboard check
// and resets requested from inside a delivery.
#include "KilnGestureTestFixture.h"

#include "Kiln/Gestures/KilnBasicGesture.h"

namespace {

using namespace gesture_test;
using Kiln::DoubleTapGestureEvent;
using Kiln::DragGestureEvent;
using Kiln::HoldGestureEvent;
using Kiln::TapGestureEvent;
using Kiln::TouchGestureEvent;

class TapHoldDragTest : public GestureFixture {
protected:
    // The cast is unchecked, so index 1 has to remain the basic gesture's place in the engine's
    // list of recognisers.
    Kiln::BasicGesture* basic() { return static_cast<Kiln::BasicGesture*>(engine->GetGesture(1)); }
};

// One finger, down at (100, 100); one pixel is 0.1 mm, so 5 mm is 50 pixels.
struct Stroke {
    const char* name;
    std::vector<const char*> classes;  // what the accepter takes
    int holdMs;                        // before the (only) move
    // Zero sends no move event at all, rather than a move of no distance.
    int moveX;                         // pixels right of the down position
    int afterMoveMs;                   // before the release
    int waitAfterMs;                   // frames after the release
    Log expected;
};

TEST_F(TapHoldDragTest, OneFingerStrokes)
{
    // What the accepter takes decides when an event can be sent. A tap is sent at the release
    // unless double taps are taken too; then it waits 300 ms for a second touch and reports the
    // down position, 100 instead of 103. A drag starts at once if nothing else is taken; with taps
    // as well it needs more than 5 mm of movement or 500 ms of holding, and then start and move
    // arrive together, the move carrying the whole step so far.
    const Stroke strokes[] = {
        {"quick tap on a tap accepter is a tap at the release, at once",
         {TapGestureEvent::CLASS_NAME},
         10,
         3,
         20,
         0,
         {"A TapGestureEvent 103,100"}},
        {"a tap held 510 ms is no tap", {TapGestureEvent::CLASS_NAME}, 510, 0, 0, 400, {}},
        {"a tap moved 6 mm is no tap", {TapGestureEvent::CLASS_NAME}, 10, 60, 10, 400, {}},
        {"a tap moved exactly 5 mm is still a tap: only a move beyond the threshold ends it",
         {TapGestureEvent::CLASS_NAME},
         10,
         50,
         10,
         0,
         {"A TapGestureEvent 150,100"}},
        {"a tap moved one pixel beyond 5 mm is no tap", {TapGestureEvent::CLASS_NAME}, 10, 51, 10, 400, {}},
        {"tap and double-tap accepter: the tap comes with the first frame 300 ms after the release, at the down "
         "position",
         {TapGestureEvent::CLASS_NAME, DoubleTapGestureEvent::CLASS_NAME},
         10,
         3,
         20,
         310,
         {"A TapGestureEvent 100,100"}},
        {"drag-only accepter: drag start at the down, drag end at the release, without moving",
         {DragGestureEvent::CLASS_NAME},
         10,
         0,
         10,
         0,
         {"A DragStartGestureEvent 0 100,100", "A DragEndGestureEvent 0 100,100"}},
        {"drag-only accepter: each move is a drag move with its step",
         {DragGestureEvent::CLASS_NAME},
         10,
         20,
         10,
         0,
         {"A DragStartGestureEvent 0 100,100", "A DragMoveGestureEvent 0 120,100 20,0",
          "A DragEndGestureEvent 0 120,100"}},
        {"tile moved 6 mm within 100 ms: drag start at the down and a move from the same change",
         {TapGestureEvent::CLASS_NAME, DragGestureEvent::CLASS_NAME},
         50,
         60,
         10,
         0,
         {"A DragStartGestureEvent 0 100,100", "A DragMoveGestureEvent 0 160,100 60,0",
          "A DragEndGestureEvent 0 160,100"}},
        {"tile moved 4 mm: still a tap when released in time",
         {TapGestureEvent::CLASS_NAME, DragGestureEvent::CLASS_NAME},
         50,
         40,
         10,
         0,
         {"A TapGestureEvent 140,100"}},
        {"tile moved 4 mm and held 600 ms: the frame after 500 ms starts the drag, no tap",
         {TapGestureEvent::CLASS_NAME, DragGestureEvent::CLASS_NAME},
         50,
         40,
         550,
         0,
         {"A DragStartGestureEvent 0 100,100", "A DragMoveGestureEvent 0 140,100 40,0",
          "A DragEndGestureEvent 0 140,100"}},
        {"hold accepter: 1000 ms within 5 mm is a hold at the down position",
         {HoldGestureEvent::CLASS_NAME, TapGestureEvent::CLASS_NAME},
         1000,
         10,
         10,
         0,
         {"A HoldGestureEvent 100,100"}},
        {"hold accepter: released after 990 ms is nothing", {HoldGestureEvent::CLASS_NAME}, 980, 0, 0, 100, {}},
        {"touch accepter: start, move and end",
         {TouchGestureEvent::CLASS_NAME},
         10,
         5,
         10,
         0,
         {"A TouchStartGestureEvent 0 100,100", "A TouchMoveGestureEvent 0 105,100",
          "A TouchEndGestureEvent 0 105,100"}},
    };
    for (const Stroke& s : strokes) {
        SCOPED_TRACE(s.name);
        // The dispatcher holds plain pointers into `owned`, so its list is emptied before the
        // accepters are destroyed. The reset then drops what the recognisers kept from the
        // previous stroke.
        dispatcher.accepters.clear();
        owned.clear();
        engine->reset();
        Accepter& a = accepter("A", {});
        for (const char* c : s.classes)
            a.SetAcceptingEvent(c);
        down(0, 100, 100);
        wait(s.holdMs);
        if (s.moveX)
            move(0, 100 + s.moveX, 100);
        wait(s.afterMoveMs);
        up(0, 100 + s.moveX, 100);
        wait(s.waitAfterMs);
        EXPECT_EQ(takeLog(), s.expected);
        // Another second of frames would bring out a late tap or hold, and by then the stroke must
        // have given back its slot.
        wait(1000);
        EXPECT_EQ(takeLog(), Log{});
        EXPECT_EQ(basic()->GetSlotCount(), 0);
    }
}

// The first tap is held back after its release, and the second touch, 250 ms later and 60 pixels
// away, replaces it. The only event is the double tap, at the place of the second release.
TEST_F(TapHoldDragTest, SecondTouchNearTheFirstIsADoubleTap)
{
    accepter("A", {TapGestureEvent::CLASS_NAME, DoubleTapGestureEvent::CLASS_NAME});
    down(0, 100, 100);
    wait(30);
    up(0, 100, 100);
    wait(250);
    EXPECT_EQ(takeLog(), Log{});
    down(0, 160, 100);  // 6 mm from the first down
    wait(100);
    up(0, 162, 100);
    EXPECT_EQ(takeLog(), (Log{"A DoubleTapGestureEvent 162,100"}));
    wait(500);
    EXPECT_EQ(takeLog(), Log{});
    EXPECT_EQ(basic()->GetSlotCount(), 0);
}

TEST_F(TapHoldDragTest, SecondTouchExactlyEightMillimetresAwayIsStillADoubleTap)
{
    accepter("A", {TapGestureEvent::CLASS_NAME, DoubleTapGestureEvent::CLASS_NAME});
    down(0, 100, 100);
    wait(30);
    up(0, 100, 100);
    wait(250);
    down(0, 180, 100);  // 8 mm: the radius itself still counts
    // One slot means that the second touch went into the waiting slot instead of taking a new one.
    EXPECT_EQ(basic()->GetSlotCount(), 1);
    wait(100);
    up(0, 180, 100);
    EXPECT_EQ(takeLog(), (Log{"A DoubleTapGestureEvent 180,100"}));
    wait(500);
    EXPECT_EQ(takeLog(), Log{});
}

TEST_F(TapHoldDragTest, SecondTouchFartherThanEightMillimetresIsANewFirstTouch)
{
    accepter("A", {TapGestureEvent::CLASS_NAME, DoubleTapGestureEvent::CLASS_NAME});
    down(0, 100, 100);
    wait(30);
    up(0, 100, 100);
    wait(250);
    down(0, 190, 100);  // 9 mm away
    // The first touch still waits in its own slot while the second, 90 pixels away and so beyond
    // the 80 allowed, opens another.
    EXPECT_EQ(basic()->GetSlotCount(), 2);
    // 250 + 60 = 310 ms have passed since the first release, so the first tap is sent while the
    // second finger is still down.
    wait(60);  // past 300 ms since the first release
    EXPECT_EQ(takeLog(), (Log{"A TapGestureEvent 100,100"}));
    up(0, 190, 100);
    wait(310);
    EXPECT_EQ(takeLog(), (Log{"A TapGestureEvent 190,100"}));
}

// The refusal of the second move drops the drag, so neither the move to 130 nor the release is
// delivered. The refused move is logged all the same, and each step is measured from the previous
// move: 10, not 20.
TEST_F(TapHoldDragTest, ARefusedDragMoveEndsTheDragWithoutAnEnd)
{
    Accepter& a = accepter("A", {DragGestureEvent::CLASS_NAME});
    int moves = 0;
    a.answer = [&moves](const Kiln::GestureEvent* e) {
        return !(e->Is(Kiln::DragMoveGestureEvent::CLASS_NAME) && ++moves == 2);
    };
    down(0, 100, 100);
    move(0, 110, 100);
    move(0, 120, 100);
    move(0, 130, 100);
    up(0, 130, 100);
    EXPECT_EQ(takeLog(), (Log{"A DragStartGestureEvent 0 100,100", "A DragMoveGestureEvent 0 110,100 10,0",
                              "A DragMoveGestureEvent 0 120,100 10,0"}));
}

TEST_F(TapHoldDragTest, ASecondFingerCancelsTapsAndHoldsButNotARunningDrag)
{
    accepter("T", {TapGestureEvent::CLASS_NAME, HoldGestureEvent::CLASS_NAME, TouchGestureEvent::CLASS_NAME}, 0, 0, 500,
             10000);
    accepter("D", {DragGestureEvent::CLASS_NAME}, 500, 0, 10000, 10000);

    down(0, 100, 100);
    down(1, 120, 100);  // no events of its own, not even touch events
    // This is longer than the 1000 ms a hold needs, so the missing hold event shows that the
    // second finger cancelled it. Finger 0's touch start and end still arrive.
    wait(1100);
    up(1, 120, 100);
    up(0, 100, 100);
    EXPECT_EQ(takeLog(), (Log{"T TouchStartGestureEvent 0 100,100", "T TouchEndGestureEvent 0 100,100"}));

    // D takes only drags, so the drag is already running when the second finger lands, and it goes
    // on to its normal end.
    down(0, 600, 100);
    down(1, 120, 100);
    move(0, 700, 100);
    up(0, 700, 100);
    up(1, 120, 100);
    EXPECT_EQ(takeLog(), (Log{"D DragStartGestureEvent 0 600,100", "D DragMoveGestureEvent 0 700,100 100,0",
                              "D DragEndGestureEvent 0 700,100"}));
}

// The touch first offers the keyboard event to what lies under it. If nobody takes it and a
// keyboard was open to be closed, the whole touch is used up by that, so A gets no tap.
TEST_F(TapHoldDragTest, AnOpenKeyboardClosesAndTheTouchDoesNothingElse)
{
    Accepter& keeper = accepter("K", {TapGestureEvent::CLASS_NAME}, 500, 0, 10000, 10000);
    accepter("A", {TapGestureEvent::CLASS_NAME}, 0, 0, 500, 10000);
    dispatcher.keyboardOpen = true;
    down(0, 100, 100);
    up(0, 100, 100);
    EXPECT_EQ(takeLog(), Log{});
    EXPECT_FALSE(dispatcher.keyboardOpen);
    EXPECT_EQ(dispatcher.keyboardCloseCalls, 1);

    // An accepter that takes the keyboard event keeps the keyboard open.
    keeper.SetAcceptingEvent(Kiln::PreventKeyboardCloseEvent::CLASS_NAME);
    dispatcher.keyboardOpen = true;
    down(0, 600, 100);
    up(0, 600, 100);
    EXPECT_TRUE(dispatcher.keyboardOpen);
    // The keyboard event comes first, at the down, and the same touch then goes on to be an
    // ordinary tap.
    EXPECT_EQ(takeLog(), (Log{"K PreventKeyboardCloseEvent", "K TapGestureEvent 600,100"}));
}

TEST_F(TapHoldDragTest, AFourthTouchFarFromThreeWaitingSlotsIsIgnored)
{
    accepter("A", {TapGestureEvent::CLASS_NAME, DoubleTapGestureEvent::CLASS_NAME});
    // The touches are 200 pixels apart, beyond the 80 of a double tap, so each takes a slot of its
    // own and keeps it while waiting. The clock stands still, so all three run out in the same
    // frame.
    for (int i = 0; i < 3; ++i) {
        down(0, 100 + 200 * i, 100);
        up(0, 100 + 200 * i, 100);
    }
    EXPECT_EQ(basic()->GetSlotCount(), 3);
    down(0, 100, 500);
    up(0, 100, 500);
    // The slots hold 100, 300 and 500. Once 100 is sent, 500 moves to the front and is sent next,
    // then 300. The ignored touch at (100, 500) leaves no tap.
    wait(310);
    // Freeing a slot moves the last one into its place, so the third tap comes second.
    EXPECT_EQ(takeLog(), (Log{"A TapGestureEvent 100,100", "A TapGestureEvent 500,100", "A TapGestureEvent 300,100"}));
}

TEST_F(TapHoldDragTest, AResetFromInsideATapWaitsForTheDeliveryToEnd)
{
    Accepter& a = accepter("A", {TapGestureEvent::CLASS_NAME, DragGestureEvent::CLASS_NAME});
    Accepter& d = accepter("D", {DragGestureEvent::CLASS_NAME}, 500, 0, 10000, 10000);
    (void)d;
    // A tap whose handler changes the scene.
    a.answer = [this](const Kiln::GestureEvent* e) {
        if (e->Is(TapGestureEvent::CLASS_NAME)) {
            // A reset asked for during a delivery must not free the slot that the recogniser is
            // still working on, so it is put off until the delivery returns. The counts after the
            // release show that it was then carried out.
            engine->reset();
            // Still in the delivery: the slot is intact.
            EXPECT_EQ(basic()->GetSlotCount(), 1);
        }
        return true;
    };
    down(0, 100, 100);
    up(0, 100, 100);
    EXPECT_EQ(takeLog(), (Log{"A TapGestureEvent 100,100"}));
    EXPECT_EQ(basic()->GetSlotCount(), 0);
    EXPECT_EQ(basic()->GetFingersDown(), 0);

    // A drag cut by a reset ends without a drag end.
    down(0, 600, 100);
    // Outside a delivery the reset works at once. The finger is still down, but its slot is gone,
    // so the move and release that follow belong to no drag.
    engine->reset();
    move(0, 700, 100);
    up(0, 700, 100);
    EXPECT_EQ(takeLog(), (Log{"D DragStartGestureEvent 0 600,100"}));
}

// While suspended, a reset is only remembered. The drag keeps its slot until the suspension is
// lifted, and lifting it performs the reset without another call.
TEST_F(TapHoldDragTest, SuspendedResetsRunWhenTheSuspensionEnds)
{
    accepter("A", {DragGestureEvent::CLASS_NAME});
    down(0, 100, 100);
    basic()->SuspendReset(true);
    engine->reset();
    EXPECT_EQ(basic()->GetSlotCount(), 1);
    basic()->SuspendReset(false);
    EXPECT_EQ(basic()->GetSlotCount(), 0);
}

}  // namespace
