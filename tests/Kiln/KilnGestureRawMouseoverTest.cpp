// Raw contacts and mouse-over enter, move and leave.
#include "KilnGestureTestFixture.h"

namespace {

using namespace gesture_test;
using Kiln::MouseoverGestureEvent;
using Kiln::RawGestureEvent;

using RawTest = GestureFixture;

// The accepter is looked up once, when a contact goes down, and then stays with that contact. R
// covers x from 0 up to but not including 100, so contact 3 still reports to it at x = 500 and x =
// 600.
TEST_F(RawTest, ContactsPassThroughToTheAccepterAtTheirDown)
{
    accepter("R", {RawGestureEvent::CLASS_NAME}, 0, 0, 100, 100);
    down(3, 10, 10);
    move(3, 500, 10);   // outside: still the same accepter
    down(4, 500, 500);  // nobody here
    // Contact 4 is inside R's rectangle by now, but it found nobody at its down, so neither this
    // move nor its release is logged.
    move(4, 20, 20);
    up(3, 600, 10);
    up(4, 20, 20);
    EXPECT_EQ(takeLog(), (Log{"R RawStartGestureEvent 3 10,10", "R RawMoveGestureEvent 3 500,10",
                              "R RawEndGestureEvent 3 600,10"}));
}

TEST_F(RawTest, ARefusedMoveEndsTheContactWithoutAnEnd)
{
    Accepter& r = accepter("R", {RawGestureEvent::CLASS_NAME});
    int moves = 0;
    // The class check comes first, so the start event doesn't advance the counter: the move to x =
    // 2 counts 1 and is taken, the move to x = 3 counts 2 and is refused.
    r.answer = [&moves](const Kiln::GestureEvent* e) {
        return !(e->Is(Kiln::RawMoveGestureEvent::CLASS_NAME) && ++moves == 2);
    };
    down(0, 1, 1);
    move(0, 2, 1);
    move(0, 3, 1);
    move(0, 4, 1);
    up(0, 4, 1);
    // The refused move is in the log because the dispatcher writes its line before it asks for the
    // answer. The move to x = 4 and the release are missing.
    EXPECT_EQ(takeLog(),
              (Log{"R RawStartGestureEvent 0 1,1", "R RawMoveGestureEvent 0 2,1", "R RawMoveGestureEvent 0 3,1"}));

    // A refused start is not followed either.
    r.answer = [](const Kiln::GestureEvent*) { return false; };
    down(1, 1, 1);
    move(1, 2, 1);
    up(1, 2, 1);
    EXPECT_EQ(takeLog(), (Log{"R RawStartGestureEvent 1 1,1"}));
}

using MouseoverTest = GestureFixture;

TEST_F(MouseoverTest, ThePointerEntersMovesOverAndLeaves)
{
    engine->SetMultiTouchMode_internal(false);
    accepter("A", {MouseoverGestureEvent::CLASS_NAME}, 100, 0, 200, 100);
    accepter("B", {MouseoverGestureEvent::CLASS_NAME}, 200, 0, 300, 100);
    move(0, 50, 50);
    move(0, 150, 50);
    move(0, 160, 50);
    move(0, 250, 50);
    move(0, 500, 50);
    // An end carries the position that caused it, so A's end reports x = 250, already inside B,
    // and comes before B's start.
    EXPECT_EQ(takeLog(), (Log{"A MouseoverStartGestureEvent -1 150,50", "A MouseoverMoveGestureEvent -1 160,50",
                              "A MouseoverEndGestureEvent -1 250,50", "B MouseoverStartGestureEvent -1 250,50",
                              "B MouseoverEndGestureEvent -1 500,50"}));
}

TEST_F(MouseoverTest, WithTheButtonHeldEachMoveArrivesTwice)
{
    engine->SetMultiTouchMode_internal(false);
    accepter("A", {MouseoverGestureEvent::CLASS_NAME});
    down(0, 10, 10);
    move(0, 20, 10);
    // The press itself enters nothing. The single move is delivered first as the hovering pointer,
    // id -1, which enters A, and then as contact 0, which finds A already entered and so becomes a
    // move.
    EXPECT_EQ(takeLog(), (Log{"A MouseoverStartGestureEvent -1 20,10", "A MouseoverMoveGestureEvent 0 20,10"}));
}

TEST_F(MouseoverTest, FingersOverAccepters)
{
    accepter("A", {MouseoverGestureEvent::CLASS_NAME}, 0, 0, 100, 100);
    accepter("B", {MouseoverGestureEvent::CLASS_NAME}, 100, 0, 200, 100);
    down(5, 50, 50);
    move(5, 60, 50);
    move(5, 70, 50);
    move(5, 150, 50);
    up(5, 150, 50);
    // Lifting the finger sends no end, so B is still the current accepter when the next part
    // begins.
    EXPECT_EQ(takeLog(), (Log{"A MouseoverStartGestureEvent 5 60,50", "A MouseoverMoveGestureEvent 5 70,50",
                              "A MouseoverEndGestureEvent 5 150,50", "B MouseoverStartGestureEvent 5 150,50"}));

    // Two fingers over different accepters switch the current one at every move.
    down(1, 50, 50);
    down(2, 150, 50);
    move(1, 51, 50);
    move(2, 151, 50);
    // There is one current accepter for all fingers. Finger 1 moving over A therefore ends B,
    // which finger 5 had entered, and the end carries the id of the finger that moved.
    EXPECT_EQ(takeLog(), (Log{"B MouseoverEndGestureEvent 1 51,50", "A MouseoverStartGestureEvent 1 51,50",
                              "A MouseoverEndGestureEvent 2 151,50", "B MouseoverStartGestureEvent 2 151,50"}));
}

}  // namespace
