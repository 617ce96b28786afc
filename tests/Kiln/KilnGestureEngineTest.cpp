// The gesture engine: touch points, the hover point, dispatchers, coordinate and distance
// conversion, the pointer callbacks, accepter sets and deferred resets.
#include "KilnGestureTestFixture.h"

#include "Kiln/Gestures/KilnBasicGesture.h"
#include "Kiln/Gestures/KilnGestureAccepter.h"
#include "Kiln/KilnBaseScene.h"

#include "s3ePointer.h"

#include <glm/mat4x3.hpp>

#include <string>
#include <utility>

namespace {

using namespace gesture_test;

// Sees every change with the number of contacts the engine holds at that moment.
class GestureRecorder : public Kiln::Gesture {
public:
    // Passes no frame update choice, so this recorder gets the base class default, which the tests
    // below show to be Yes.
    GestureRecorder(Kiln::GestureEngine* e, std::vector<std::string>* out) : Gesture(e), out(out) {}
    GestureRecorder(Kiln::GestureEngine* e, std::vector<std::string>* out, FrameUpdate frameUpdate, std::string name)
        : Gesture(e, frameUpdate), out(out), name(std::move(name))
    {
    }
    // Writes "id:state at x,y map n", with " held" added if the map has the contact during the
    // call. In the tests below state 0 is a down, 1 a move, 2 an up and 3 a wheel change.
    void processChange(const Kiln::TouchPointMap& touches, const Kiln::TouchPoint& c,
                       const Kiln::GestureDispatcherList&) override
    {
        const bool held = touches.count(c.touchId) != 0;
        out->push_back(std::to_string(c.touchId) + ":" + std::to_string((int)c.state) + " at " + std::to_string(c.x) +
                       "," + std::to_string(c.y) + " map " + std::to_string(touches.size()) + (held ? " held" : ""));
    }
    void reset() override { out->push_back("reset"); }
    void resetAccepter(Kiln::GestureAccepter*) override {}
    void resetScene(Kiln::BaseScene*) override {}
    // The name goes into update lines but not into changes or resets. It brings its own trailing
    // space, so an empty name gives plain "update 16".
    void update(float ms) override { out->push_back(name + "update " + std::to_string((int)ms)); }

    // Not owned. Several recorders may write to one vector, which then shows the order in which
    // the engine called them.
    std::vector<std::string>* out;
    std::string name;
};

class GestureEngineTest : public GestureFixture {
protected:
    void SetUp() override
    {
        GestureFixture::SetUp();
        // Added after the engine has made its own recognisers, so the recorder comes last and
        // their indexes do not shift.
        engine->AddGesture_internal(new GestureRecorder(engine, &changes));
    }
    std::vector<std::string> changes;
};

TEST_F(GestureEngineTest, CreatesTheEightRecognisersInTheirOrder)
{
    EXPECT_EQ(engine->GetGestureCount(), 9u);  // with the test's recorder at the end
    // Positions matter beyond this test: the multi-touch tests fetch recognisers by index and cast
    // them without a check.
    EXPECT_NE(dynamic_cast<Kiln::BasicGesture*>(engine->GetGesture(1)), nullptr);
    ASSERT_NE(engine->GetHoverPoint(), nullptr);
    EXPECT_EQ(engine->GetHoverPoint()->touchId, -1);
}

TEST_F(GestureEngineTest, ATouchsChangesReachTheRecognisersWhileTheMapHoldsIt)
{
    // Steps of one pixel get through, so the engine applies no threshold of its own. The up still
    // finds the contact in the map, which loses it after the recognisers have been called.
    down(2, 10, 20);
    move(2, 11, 20);
    move(2, 12, 20);
    move(2, 13, 21);
    up(2, 13, 21);
    EXPECT_EQ(changes,
              (std::vector<std::string>{"2:0 at 10,20 map 1 held", "2:1 at 11,20 map 1 held", "2:1 at 12,20 map 1 held",
                                        "2:1 at 13,21 map 1 held", "2:2 at 13,21 map 1 held"}));
    EXPECT_TRUE(engine->GetTouchPoints().empty());
}

TEST_F(GestureEngineTest, MovesAndUpsOfUnknownContactsReachNobody)
{
    // Contact 4 had no down, so the map does not know it, and a move does not add it.
    move(4, 1, 1);
    up(4, 1, 1);
    EXPECT_TRUE(changes.empty());

    // In mouse mode the move still reaches them as the hover point.
    engine->SetMultiTouchMode_internal(false);
    // The contact id is replaced by the hover point's -1. The up has no such second route and is
    // dropped in this mode too.
    move(4, 5, 6);
    up(4, 5, 6);
    EXPECT_EQ(changes, (std::vector<std::string>{"-1:1 at 5,6 map 0"}));
    EXPECT_TRUE(engine->GetTouchPoints().empty());
}

TEST_F(GestureEngineTest, MouseModeMovesWithTheButtonHeldArriveTwice)
{
    engine->SetMultiTouchMode_internal(false);
    down(0, 10, 10);
    // The hover change comes first, then the contact's own. The hover line says "map 1" without
    // "held": the button's contact is in the map, but -1 is not a key there.
    move(0, 20, 10);
    EXPECT_EQ(changes,
              (std::vector<std::string>{"0:0 at 10,10 map 1 held", "-1:1 at 20,10 map 1", "0:1 at 20,10 map 1 held"}));
    EXPECT_EQ(engine->GetHoverPoint()->x, 20);
}

TEST_F(GestureEngineTest, AWheelNotchIsTwoHoverChangesAndNoTouchPoint)
{
    engine->SetMultiTouchMode_internal(false);
    s3ePointerEvent press{S3E_POINTER_BUTTON_MOUSEWHEELUP, 1, 30, 40, 0};
    s3ePointerEvent release{S3E_POINTER_BUTTON_MOUSEWHEELUP, 0, 30, 40, 0};
    // The callbacks are static and get a null second argument, yet the changes arrive at this
    // test's engine. Press and release of the wheel both become state 3, so a recogniser that
    // counts changes counts one notch twice.
    Kiln::GestureEngine::singleTouchButtonCB(&press, nullptr);
    Kiln::GestureEngine::singleTouchButtonCB(&release, nullptr);
    EXPECT_EQ(changes, (std::vector<std::string>{"-1:3 at 30,40 map 0", "-1:3 at 30,40 map 0"}));
    EXPECT_TRUE(engine->GetTouchPoints().empty());
}

TEST_F(GestureEngineTest, PointerCallbacksConvertTheirRecords)
{
    struct Case {
        int32 button;
        int32 pressed;
        const char* expected;
    };
    // The rows build on each other. Four presses fill the map with contacts 0 to 3. The release of
    // 1 still reports four entries, as the contact leaves after the calls; the next release then
    // reports three.
    const Case cases[] = {
        {S3E_POINTER_BUTTON_LEFTMOUSE, 1, "0:0 at 1,2 map 1 held"},
        {S3E_POINTER_BUTTON_RIGHTMOUSE, 1, "1:0 at 1,2 map 2 held"},
        {S3E_POINTER_BUTTON_MIDDLEMOUSE, 1, "2:0 at 1,2 map 3 held"},
        {S3E_POINTER_BUTTON_SIXTH, 1, "3:0 at 1,2 map 4 held"},
        {S3E_POINTER_BUTTON_RIGHTMOUSE, 0, "1:2 at 1,2 map 4 held"},
        {9, 0, "0:2 at 1,2 map 3 held"},  // an unknown button counts as the left one
    };
    for (const Case& c : cases) {
        changes.clear();
        s3ePointerEvent e{c.button, c.pressed, 1, 2, 0};
        Kiln::GestureEngine::singleTouchButtonCB(&e, nullptr);
        // Stops here if nothing arrived, since the next line reads the first entry.
        ASSERT_EQ(changes.size(), 1u) << c.button;
        EXPECT_EQ(changes[0], c.expected);
    }

    changes.clear();
    // Contacts 2 and 3 are still down from the rows above, so contact 7 makes three.
    s3ePointerTouchEvent t{7, 1, 50, 60, 0};
    Kiln::GestureEngine::multiTouchButtonCB(&t, nullptr);
    s3ePointerTouchMotionEvent m{7, 55, 61, 0};
    Kiln::GestureEngine::multiTouchMotionCB(&m, nullptr);
    // The record keeps its old position, and the up reports that 50,60 instead of the last
    // motion's 55,61: an up carries its own coordinates.
    t.m_Pressed = 0;
    Kiln::GestureEngine::multiTouchButtonCB(&t, nullptr);
    EXPECT_EQ(changes, (std::vector<std::string>{"7:0 at 50,60 map 3 held", "7:1 at 55,61 map 3 held",
                                                 "7:2 at 50,60 map 3 held"}));
}

TEST_F(GestureEngineTest, UpdateAndResetReachEveryRecogniser)
{
    engine->update(16.0f);
    engine->reset();
    EXPECT_EQ(changes, (std::vector<std::string>{"update 16", "reset"}));
}

// The frame update leaves out the recognisers made without one (by default one has it), in
// the order they were added; the others still get every change and reset.
TEST_F(GestureEngineTest, TheFrameUpdateLeavesOutTheRecognisersMadeWithoutOne)
{
    using FrameUpdate = Kiln::Gesture::FrameUpdate;
    engine->AddGesture_internal(new GestureRecorder(engine, &changes, FrameUpdate::No, "without "));
    engine->AddGesture_internal(new GestureRecorder(engine, &changes, FrameUpdate::Yes, "second "));
    engine->update(16.0f);
    engine->reset();
    // Two updates but three resets: the recorder made with No is skipped in the first pass and
    // reached in the second.
    EXPECT_EQ(changes, (std::vector<std::string>{"update 16", "second update 16", "reset", "reset", "reset"}))
        << "the test's first recorder has the frame update by default";

    // The engine's own: only the one that times a hold.
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(engine->GetGesture(i)->frameUpdate == FrameUpdate::Yes,
                  dynamic_cast<Kiln::BasicGesture*>(engine->GetGesture(i)) != nullptr)
            << i;
}

TEST_F(GestureEngineTest, TheFirstDispatcherThatNamesAnAccepterWins)
{
    // Registered after the fixture's dispatcher, so it is asked second. Both accepters cover 10,10
    // and A gets it; 70,70 lies outside A and falls through to B.
    Dispatcher second;
    Accepter inSecond("B", 0, 0, 100, 100);
    inSecond.SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    second.accepters.push_back(&inSecond);
    Accepter& inFirst = accepter("A", {Kiln::TapGestureEvent::CLASS_NAME}, 0, 0, 50, 50);
    engine->addDispatcher(&second);

    EXPECT_EQ(engine->FindAndAssignGestureAccepter(10, 10, Kiln::TapGestureEvent::CLASS_NAME), &inFirst);
    // The lookup also writes to the accepter it finds: the link names the dispatcher that supplied
    // it.
    EXPECT_EQ(inFirst.dispatcherLink.Get(), &dispatcher);
    EXPECT_EQ(engine->FindAndAssignGestureAccepter(70, 70, Kiln::TapGestureEvent::CLASS_NAME), &inSecond);
    EXPECT_EQ(inSecond.dispatcherLink.Get(), &second);

    engine->removeDispatcher(&second);
    engine->removeDispatcher(&second);  // not registered any more: nothing
    EXPECT_EQ(engine->FindAndAssignGestureAccepter(70, 70, Kiln::TapGestureEvent::CLASS_NAME), nullptr);
    EXPECT_EQ(engine->GetDispatchers().size(), 1u);
}

TEST_F(GestureEngineTest, ScreenToVirtualAndPhysicalDistanceFollowTheMatrixAndDpi)
{
    glm::mat4x3 m(1.0f);
    // glm indexes by column first, so m[3] is the shift. The point 100,60 becomes 100 * 0.5 - 10 =
    // 40 and 60 * 0.5 + 4 = 34.
    m[0][0] = 0.5f;
    m[1][1] = 0.5f;
    m[3][0] = -10.0f;
    m[3][1] = 4.0f;
    engine->SetScreenToVirtualMatrix(m);
    float x = 100, y = 60;
    engine->ScreenToVirtual(x, y);
    EXPECT_FLOAT_EQ(x, 40.0f);
    EXPECT_FLOAT_EQ(y, 34.0f);

    // 10 virtual units are 20 pixels; at 326 DPI that is 20 * 25.4 / 326 mm.
    engine->SetDpi(326);
    EXPECT_NEAR(engine->PhysicalDistance(0, 0, 10, 0), 1.558f, 0.001f);
    // Sides of 6 and 8 give length 10, hence the same 20 pixels. The shift plays no part, as it
    // moves both points alike.
    EXPECT_NEAR(engine->PhysicalDistance(0, 0, 6, 8), 20 * 25.4f / 326, 0.001f);
}

TEST(GestureEngineStartTest, TheMatrixBeforeSetDpiUsesTheStartingDensity)
{
    Kiln::GestureEngine engine;
    EXPECT_EQ(engine.GetDpi(), 150);
    // The scale is worked out when a matrix is set, not at construction. With the identity matrix
    // and 150 DPI it becomes 25.4 / 150 = 0.1693 mm.
    EXPECT_EQ(engine.GetMilliMetersPerPixel(), 0.0f);
    engine.SetScreenToVirtualMatrix(glm::mat4x3(1.0f));
    EXPECT_NEAR(engine.GetMilliMetersPerPixel(), 0.1693f, 0.0001f);
}

TEST(GestureAccepterTest, SetsCompareClassNamesByAddress)
{
    Kiln::GestureAccepter a;
    // A local array has its own address for certain, whereas a compiler may merge equal string
    // literals. Callers must pass the CLASS_NAME constants, not equal text.
    char sameText[] = "TapGestureEvent";
    a.SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    EXPECT_TRUE(a.IsAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, 0, 0));
    EXPECT_FALSE(a.IsAcceptingEvent(sameText, 0, 0));
    // With true as the second argument the call takes the name out of the set.
    a.SetAcceptingEvent(sameText, true);  // another address: the real one stays
    EXPECT_TRUE(a.IsAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, 0, 0));
    a.SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, true);
    EXPECT_FALSE(a.IsAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, 0, 0));

    a.SetBlockingEvent(Kiln::DragGestureEvent::CLASS_NAME);
    EXPECT_TRUE(a.IsBlockingEvent(Kiln::DragGestureEvent::CLASS_NAME));
    EXPECT_FALSE(a.IsBlockingEvent(sameText));
    // Answers yes for names that were not put in the set.
    a.SetBlockAllEvents(true);
    EXPECT_TRUE(a.IsBlockingEvent(sameText));
    // Clears both the flag and the set: the first check below would catch a flag left on, the
    // second a name left in the set.
    a.ClearBlockingEvent();
    EXPECT_FALSE(a.IsBlockingEvent(sameText));
    EXPECT_FALSE(a.IsBlockingEvent(Kiln::DragGestureEvent::CLASS_NAME));
}

TEST(GestureEventTest, IsAnswersForTheClassItsFamilyAndGestureEvent)
{
    Kiln::DragMoveGestureEvent move;
    EXPECT_TRUE(move.Is(Kiln::DragMoveGestureEvent::CLASS_NAME));
    EXPECT_TRUE(move.Is(Kiln::DragGestureEvent::CLASS_NAME));
    EXPECT_TRUE(move.Is(Kiln::GestureEvent::CLASS_NAME));
    // A sibling, not a parent: Is looks up the line from move to drag to gesture event and not
    // sideways.
    EXPECT_FALSE(move.Is(Kiln::DragStartGestureEvent::CLASS_NAME));
    char copy[] = "DragMoveGestureEvent";
    EXPECT_FALSE(move.Is(copy));
    EXPECT_STREQ(move.GetTEVClassName(), "DragMoveGestureEvent");

    Kiln::GestureDispatcher d;
    // A dispatcher is itself an accepter and answers to both names.
    EXPECT_TRUE(d.Is(Kiln::GestureDispatcher::CLASS_NAME));
    EXPECT_TRUE(d.Is(Kiln::GestureAccepter::CLASS_NAME));
}

TEST_F(GestureEngineTest, ADestroyedAccepterStopsReceivingMidGesture)
{
    // Made by hand so that the test can delete it in the middle of the drag.
    auto* doomed = new Accepter("D", 0, 0, 1000, 1000);
    doomed->SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME);
    dispatcher.accepters.push_back(doomed);
    down(0, 10, 10);
    // The list holds plain pointers and must let go before the delete. What remains is the
    // recogniser's own link from the drag start, which has to come up empty on the move.
    dispatcher.accepters.clear();
    delete doomed;
    move(0, 200, 10);
    up(0, 200, 10);
    EXPECT_EQ(takeLog(), (Log{"D DragStartGestureEvent 0 10,10"}));
}

TEST_F(GestureEngineTest, ResettingAnAccepterOrItsSceneDropsItsLinks)
{
    Ptr<Kiln::BaseScene> scene = new Kiln::BaseScene;
    Accepter& a = accepter("A", {Kiln::DragGestureEvent::CLASS_NAME});
    // The reset by scene finds accepters through this link.
    a.sceneLink.AssignPtr(scene.Get());
    down(0, 10, 10);
    // The drag is dropped silently: A gets neither a move nor an end afterwards, so an accepter
    // cannot count on an end for each start.
    engine->reset(scene.Get());
    move(0, 200, 10);
    up(0, 200, 10);

    Accepter& b = accepter("B", {Kiln::DragGestureEvent::CLASS_NAME});
    down(1, 10, 10);
    // The same for a single accepter, without a scene. Contact 1 stays down, but its move and up
    // find no receiver.
    engine->ResetGestures(&b);
    move(1, 300, 10);
    up(1, 300, 10);
    EXPECT_EQ(takeLog(), (Log{"A DragStartGestureEvent 0 10,10", "B DragStartGestureEvent 1 10,10"}));
}

}  // namespace
