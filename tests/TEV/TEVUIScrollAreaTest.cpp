// The scroll area, driven by mouse events from the window system through the platform, the
// gesture engine and the scene: dragging within and past the edges, the slide back, flings,
// the wheel, the scrollbar thumb, and taps that belong to the canvas's children.
#include "TEVPointerFixture.h"
#include "TEVUITestWidgets.h"

#include "TEV/TEVScene.h"
#include "TEV/TEVState.h"
#include "TEV/TEVUIScrollArea.h"

#include "Kiln/Gestures/KilnGestureEngine.h"
#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnSingleton.h"

#include "s3ePointer.h"
#include "s3eSurface.h"
#include "s3eWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using TEV::test::LogListener;
using TEV::test::Take;
using Log = std::vector<std::string>;

class TapState : public TEV::State {
public:
    explicit TapState(Log* l) : log(l) {}
    bool ProcessEvent(Ptr<TEV::Component> component, const Kiln::GestureEvent* event) override
    {
        log->push_back(std::string("state:") + event->GetTEVClassName() + " on " + component->GetName().c_str());
        return true;
    }
    Log* log;
};

// A 200 x 200 view at (20, 20) onto a canvas 300 high: it scrolls vertically over [-100, 0].
class UIScrollAreaTest : public PointerFixture {
protected:
    void SetUp() override
    {
        PointerFixture::SetUp();
        if (HasFatalFailure())
            return;
        game->StartEventSession()->SetState(new TapState(&log), false);
        area = new TEV::UIScrollArea;
        area->SetSize(200, 200);
        area->SetPosition(20, 20);
        area->SetCanvasSize(200, 300);
        scene->GetRoot()->Add(area);
        listener = new LogListener("l", &log);
        area->RegisterListener(TEV::UIOnScrollEvent::CLASS_NAME, listener.Get());
        area->RegisterListener(TEV::UIOnScrollMoveEvent::CLASS_NAME, listener.Get());
        frame(0);
    }
    void TearDown() override
    {
        area = nullptr;
        listener = nullptr;
        PointerFixture::TearDown();
    }

    // Presses at (x, y0), moves to each y in turn, waits the pumps and releases.
    static void drag(int x, int y0, std::initializer_list<int> ys, int waitPumps)
    {
        button(true, x, y0);
        int last = y0;
        for (int y : ys) {
            move(x, y);
            last = y;
        }
        for (int i = 0; i < waitPumps; ++i)
            pump();
        button(false, x, last);
    }
    float shownY() const { return area->GetCanvas()->animatedValues[TEV::Component::PARAM_Y]; }
    float modelY() const { return area->GetCanvas()->GetY(); }
    int count(const char* what)
    {
        int n = 0;
        for (const std::string& line : log)
            n += line == std::string("l:") + what;
        return n;
    }

    Ptr<TEV::UIScrollArea> area;
    Ptr<LogListener> listener;
    Log log;
};

// A canvas that stands still tells nothing, frame after frame; each glide started on it, also
// after the area has stood still for long, tells once in every frame it moves and stops
// telling when it ends.
TEST_F(UIScrollAreaTest, EachFrameOfAGlideTellsTheListenersOnceAndAStillCanvasNothing)
{
    for (int i = 0; i < 5; ++i)
        frame(16);
    EXPECT_EQ(count("UIOnScrollMoveEvent"), 0);
    for (float target : {-100.0f, -20.0f}) {
        SCOPED_TRACE(target);
        area->ScrollTo(0, target, 0.1f, Kiln::ANIM_EASE_NONE);
        ASSERT_TRUE(area->GetCanvas()->IsTimelinePlaying());
        Take(log);
        int moving = 0;
        for (int i = 0; i < 20 && area->GetCanvas()->IsTimelinePlaying(); ++i) {
            frame(16);
            ++moving;
        }
        EXPECT_FLOAT_EQ(shownY(), target);
        EXPECT_GE(moving, 6);
        EXPECT_EQ(count("UIOnScrollMoveEvent"), moving);
        Take(log);
        for (int i = 0; i < 5; ++i)
            frame(16);
        EXPECT_EQ(count("UIOnScrollMoveEvent"), 0);
    }
}

TEST_F(UIScrollAreaTest, ASlowDragMovesTheCanvasAndStaysWithinItsRange)
{
    EXPECT_TRUE(area->IsVerticalScroll());
    EXPECT_FALSE(area->IsHorizontalScroll());
    // Sideways moves do nothing on an axis that does not scroll.
    drag(100, 150, {120, 100}, 6);
    EXPECT_EQ(modelY(), -50.0f);
    EXPECT_EQ(area->GetCanvas()->GetX(), 0.0f);
    EXPECT_EQ(count("UIOnScrollMoveEvent"), 2);
    // In range: the release starts nothing.
    EXPECT_EQ(count("UIOnScrollEvent"), 0);
    EXPECT_EQ(area->GetActiveTouchId(), -1);
    const Kiln::RectT<float> viewed = area->GetViewedRect();
    EXPECT_EQ(viewed, (Kiln::RectT<float>{0, 50, 200, 200}));
}

TEST_F(UIScrollAreaTest, PulledPastAnEdgeItSlidesBackFasterWhenCloser)
{
    const struct {
        int pull;
        float seconds;
    } cases[] = {{50, 0.2f}, {150, 0.4f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pull);
        area->MoveCanvasTo(0, 0);
        frame(0);
        Take(log);
        drag(100, 40, {40 + c.pull}, 6);
        ASSERT_EQ(count("UIOnScrollEvent"), 1);
        // Shown where the finger left it, heading for the edge.
        EXPECT_EQ(modelY(), 0.0f);
        frame(0);
        EXPECT_FLOAT_EQ(shownY(), float(c.pull));
        frame(c.seconds * 1000 - 20);
        EXPECT_GT(shownY(), 0.0f);
        frame(20);
        EXPECT_FLOAT_EQ(shownY(), 0.0f);
    }

    // Blocked, a drag stops at the edge.
    area->SetVerticalScrollBlock(true);
    drag(100, 40, {190}, 6);
    EXPECT_EQ(modelY(), 0.0f);
    drag(100, 190, {20}, 6);
    EXPECT_EQ(modelY(), -100.0f);
}

TEST_F(UIScrollAreaTest, AQuickReleaseFlingsAndStopsAtTheEdge)
{
    // Too late: more than 100 ms after the last move.
    drag(100, 200, {190, 180}, 6);
    EXPECT_EQ(modelY(), -20.0f);
    EXPECT_EQ(count("UIOnScrollEvent"), 0);

    drag(100, 200, {180, 160, 140}, 0);
    ASSERT_EQ(count("UIOnScrollEvent"), 1);
    // The computed glide lies far past the bottom edge: it ends exactly there, sooner than
    // the glide would have lasted.
    EXPECT_EQ(modelY(), -100.0f);
    ASSERT_TRUE(area->GetCanvas()->IsTimelinePlaying());
    Take(log);
    float previous = shownY();
    float elapsed = 0;
    while (area->GetCanvas()->IsTimelinePlaying() && elapsed < 2000) {
        frame(16);
        elapsed += 16;
        EXPECT_LE(shownY(), previous);
        EXPECT_GE(shownY(), -100.0f);
        previous = shownY();
    }
    EXPECT_FLOAT_EQ(shownY(), -100.0f);
    EXPECT_LT(elapsed, 1000 * area->GetSwipeFlingDuration(500));
    // Each animated frame told the listener.
    EXPECT_GE(count("UIOnScrollMoveEvent"), 2);

    // The formulas: 1000 units a second glide about 230 units in about 0.66 s.
    EXPECT_NEAR(area->GetSwipeFlingDistance(1000), 230.0f, 1.0f);
    EXPECT_NEAR(area->GetSwipeFlingDuration(1000), 0.658f, 0.002f);
    // Swiping off, nothing glides.
    area->DisableSwipe(true);
    Take(log);
    drag(100, 100, {120, 140, 160}, 0);
    EXPECT_EQ(count("UIOnScrollEvent"), 0);
}

TEST_F(UIScrollAreaTest, TheStampListKeepsTheLastTenMoves)
{
    button(true, 100, 200);
    int y = 200;
    for (int i = 1; i <= 11; ++i) {
        y -= i;
        move(100, y);
    }
    const auto& stamps = area->GetDistanceStamps();
    ASSERT_EQ(stamps.size(), 10u);
    EXPECT_EQ(stamps.front().dy, -2.0f);
    EXPECT_EQ(stamps.back().dy, -11.0f);
    EXPECT_GE(stamps.back().ms, 20);
    button(false, 100, y);
}

TEST_F(UIScrollAreaTest, TheWheelStepsFifteenUnitsInATenthOfASecond)
{
    area->MoveCanvasTo(0, -40);
    frame(0);
    engine->processTouchPoint(-1, 100, 100, Kiln::TouchPoint::TOUCH_WHEEL_UP);
    EXPECT_EQ(modelY(), -25.0f);
    frame(50);
    EXPECT_NEAR(shownY(), -32.5f, 0.01f);
    frame(50);
    EXPECT_EQ(shownY(), -25.0f);

    // Clamped at the edge, block or not.
    area->MoveCanvasTo(0, -10);
    engine->processTouchPoint(-1, 100, 100, Kiln::TouchPoint::TOUCH_WHEEL_UP);
    EXPECT_EQ(modelY(), 0.0f);
    frame(100);
    engine->processTouchPoint(-1, 100, 100, Kiln::TouchPoint::TOUCH_WHEEL_DOWN);
    EXPECT_EQ(modelY(), -15.0f);
    frame(100);

    // A notch of the window system's wheel, over the area, comes as a press and a release
    // of the wheel button: two steps.
    SDL_Event hover{};
    hover.type = SDL_MOUSEMOTION;
    hover.motion.x = 100;
    hover.motion.y = 100;
    push(hover);
    SDL_Event notch{};
    notch.type = SDL_MOUSEWHEEL;
    notch.wheel.y = -1;
    push(notch);
    EXPECT_EQ(modelY(), -45.0f);
    frame(100);

    // Ignored while a finger drives the canvas.
    button(true, 100, 100);
    engine->processTouchPoint(-1, 100, 100, Kiln::TouchPoint::TOUCH_WHEEL_DOWN);
    EXPECT_EQ(modelY(), -45.0f);
    button(false, 100, 100);
}

TEST_F(UIScrollAreaTest, TheThumbShowsAndDrivesTheCanvas)
{
    area->SetVerticalScrollbar(255, 255, 255, 255, 10, true, false);
    TEV::Area* track = area->GetVerticalTrack();
    TEV::Area* thumb = area->GetVerticalThumb();
    ASSERT_TRUE(track && thumb);
    EXPECT_EQ(track->GetParent(), area.Get());
    EXPECT_EQ(track->GetX(), 190.0f);
    EXPECT_EQ(track->GetHeight(), 200.0f);
    EXPECT_FLOAT_EQ(thumb->GetHeight(), 200.0f * 200.0f / 300.0f);
    area->MoveCanvasTo(0, -100);
    EXPECT_FLOAT_EQ(thumb->GetY(), 200.0f - 200.0f * 200.0f / 300.0f);
    frame(0);

    // Pulling the thumb up by a quarter of the track moves the canvas by half its travel.
    Take(log);
    drag(215, 150, {100}, 0);
    EXPECT_FLOAT_EQ(thumb->GetY(), 200.0f / 3.0f - 50.0f);
    EXPECT_NEAR(modelY(), -25.0f, 0.001f);
    EXPECT_TRUE(area->GetDistanceStamps().empty());
    EXPECT_EQ(count("UIOnScrollEvent"), 0);

    // A canvas no taller than the view, centred, stops scrolling and hides the bar.
    area->SetValignCenter(true);
    area->SetCanvasSize(200, 100);
    EXPECT_FALSE(area->IsVerticalScroll());
    EXPECT_EQ(modelY(), 50.0f);
    EXPECT_FALSE(track->IsVisible());
    EXPECT_FALSE(thumb->IsVisible());
    area->DisableVerticalScrollbar();
    EXPECT_EQ(area->GetVerticalTrack(), nullptr);
    EXPECT_EQ(track->GetParent(), nullptr);
}

TEST_F(UIScrollAreaTest, TapsBelongToTheCanvasChildrenAndADisabledAreaTakesNothing)
{
    Ptr<TEV::Component> tile = TEV::test::Box(10, 10, 50, 50);
    tile->SetName("tile");
    tile->AcceptTap(false);
    area->Add(tile);
    EXPECT_EQ(tile->GetParent(), area->GetCanvas());
    frame(0);
    button(true, 40, 40);
    button(false, 40, 40);
    EXPECT_EQ(Take(log), (Log{"state:TapGestureEvent on tile"}));

    area->Disable();
    EXPECT_TRUE(area->acceptedEvents.empty());
    drag(100, 150, {100}, 6);
    EXPECT_EQ(modelY(), 0.0f);
    area->Enable();
    drag(100, 150, {100}, 6);
    EXPECT_EQ(modelY(), -50.0f);
}

}  // namespace
