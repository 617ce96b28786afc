// The scroll view: ranges and alignment, the elastic overscroll and its settle, flings from
// the finger's speed, the wheel, the scroll bars and programmatic scrolls.
#include "TEVFakeClock.h"
#include "TEVTestGame.h"

#include "TEV/UI/TEVScrollView.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using TEV::ScrollView;

// A 200 x 200 view at the origin onto content 200 x 600: y scrolls over [0, 400].
class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game = new TEV::test::TestGame;
        view = new ScrollView;
        view->SetSize(200, 200);
        content = TEV::test::Box(0, 0, 200, 600);
        view->SetScrolledComponent(content.Get());
    }
    void TearDown() override
    {
        view = nullptr;
        content = nullptr;
        game = nullptr;
    }

    void touch(int kind, float x, float y, int id = 1)
    {
        if (kind == 0) {
            Kiln::TouchStartGestureEvent e;
            e.Set(id, x, y);
            EXPECT_TRUE(view->ProcessGesture(view.Get(), &e));
        } else if (kind == 1) {
            Kiln::TouchMoveGestureEvent e;
            e.Set(id, x, y);
            EXPECT_TRUE(view->ProcessGesture(view.Get(), &e));
        } else {
            Kiln::TouchEndGestureEvent e;
            e.Set(id, x, y);
            EXPECT_TRUE(view->ProcessGesture(view.Get(), &e));
        }
    }
    // A drag in steps of (dx, dy) every 10 ms, then the release.
    void drag(float x, float y, float dx, float dy, int steps)
    {
        touch(0, x, y);
        for (int i = 1; i <= steps; ++i) {
            clock.Advance(10);
            touch(1, x + dx * float(i), y + dy * float(i));
        }
        touch(2, x + dx * float(steps), y + dy * float(steps));
    }
    void frames(int n, float ms = 16.0f)
    {
        for (int i = 0; i < n; ++i)
            TEV::test::RunFrame(view.Get(), ms);
    }
    void wheel(bool up)
    {
        if (up) {
            Kiln::ScrollUpGestureEvent e;
            EXPECT_TRUE(view->ProcessGesture(view.Get(), &e));
        } else {
            Kiln::ScrollDownGestureEvent e;
            EXPECT_TRUE(view->ProcessGesture(view.Get(), &e));
        }
    }

    TEV::test::FakeClock clock;
    Ptr<TEV::test::TestGame> game;
    Ptr<ScrollView> view;
    Ptr<TEV::Component> content;
};

TEST_F(ScrollViewTest, IdentityAndRanges)
{
    EXPECT_STREQ(view->GetTEVClassName(), "ScrollView");
    for (const char* name : {ScrollView::CLASS_NAME, TEV::UIComponent::CLASS_NAME, TEV::Area::CLASS_NAME,
                             TEV::Component::CLASS_NAME, Kiln::GestureAccepter::CLASS_NAME})
        EXPECT_TRUE(view->Is(name)) << name;
    EXPECT_EQ(view->GetChildren().front().Get(), content.Get());
    EXPECT_FLOAT_EQ(view->GetMaxScroll().x, 0.0f);
    EXPECT_FLOAT_EQ(view->GetMaxScroll().y, 400.0f);
    EXPECT_TRUE(content->clipEnabled);
    EXPECT_FALSE(content->clipToBounds);
    EXPECT_FLOAT_EQ(content->clipRect.height, 200.0f);
}

TEST_F(ScrollViewTest, ContentThatFitsIsAlignedAndDoesNotMove)
{
    content->SetSize(100, 600);
    view->SetScrolledComponentAlignment(CIwFVec2(1.0f, 0.0f));
    EXPECT_FLOAT_EQ(content->GetX(), 100.0f);
    drag(50, 100, 5, 0, 10);
    EXPECT_FLOAT_EQ(content->GetX(), 100.0f);
    EXPECT_FLOAT_EQ(view->GetScroll().x, 0.0f);

    // Wider than the canvas (a 20 wide bar band is reserved) but not than the view: it does
    // not scroll and overflows the canvas, which clips it.
    content->SetSize(190, 600);
    view->EnableScrollbar(ScrollView::SCROLLBAR_VERTICAL, ScrollView::SCROLLBAR_SIDE_TRAILING, 20, "track.png",
                          "thumb.png", Kiln::Insets{});
    EXPECT_FLOAT_EQ(view->GetMaxScroll().x, 0.0f);
    EXPECT_FLOAT_EQ(view->GetCanvasRect().width, 180.0f);
    EXPECT_FLOAT_EQ(content->clipRect.width, 180.0f);
}

TEST_F(ScrollViewTest, OverscrollIsElasticAndSettlesBack)
{
    touch(0, 100, 100);
    clock.Advance(10);
    touch(1, 100, 150);
    EXPECT_FLOAT_EQ(view->GetScroll().y, -50.0f);
    EXPECT_NEAR(content->GetY(), 100.0f * std::log(151.0f / 100.0f), 1e-3f);
    EXPECT_NEAR(content->GetY(), 41.2f, 0.05f);
    clock.Advance(10);
    touch(2, 100, 150);
    EXPECT_EQ(view->GetState(), ScrollView::STATE_SETTLING);

    float before = view->GetScroll().y;
    frames(1, 50.0f);
    EXPECT_NEAR(view->GetScroll().y, before * std::exp(-20.0f * 0.05f), 1e-3f);
    int n = 0;
    while (view->GetState() != ScrollView::STATE_IDLE && n++ < 100) {
        before = view->GetScroll().y;
        frames(1);
    }
    EXPECT_EQ(view->GetState(), ScrollView::STATE_IDLE);
    EXPECT_FLOAT_EQ(view->GetScroll().y, 0.0f);
    // The last step started within a unit or so of the end.
    EXPECT_GT(before, -1.5f);
}

// Releases of different speeds and places: whether the content glides, and where to.
TEST_F(ScrollViewTest, FlingsByReleaseSpeed)
{
    struct Case {
        const char* what;
        float startScroll;
        float stepY;  // finger move per 10 ms
        int steps;
        ScrollView::State after;
        float targetLow;
        float targetHigh;
    };
    const Case cases[] = {
        {"slow release stops at once", 100, -1.5f, 10, ScrollView::STATE_IDLE, 115, 115},
        {"fast fling glides on", 50, -10, 10, ScrollView::STATE_ANIMATING, 160, 400},
        {"fast fling near the end overshoots at most 50", 300, -30, 3, ScrollView::STATE_ANIMATING, 400.1f, 450},
        {"fast fling upwards near the start", 100, 30, 3, ScrollView::STATE_ANIMATING, -50, -0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->ScrollTo(0, c.startScroll, 0, Kiln::ANIM_EASE_NONE);
        drag(100, 100, 0, c.stepY, c.steps);
        EXPECT_EQ(view->GetState(), c.after);
        const float end = c.after == ScrollView::STATE_IDLE ? view->GetScroll().y : view->GetTarget().y;
        EXPECT_GE(end, c.targetLow);
        EXPECT_LE(end, c.targetHigh);
        // Whatever the overshoot, the view comes to rest inside its range.
        frames(300);
        EXPECT_EQ(view->GetState(), ScrollView::STATE_IDLE);
        EXPECT_GE(view->GetScroll().y, 0.0f);
        EXPECT_LE(view->GetScroll().y, 400.0f);
    }
}

TEST_F(ScrollViewTest, FlingWithoutSpeedSamplesStops)
{
    // A touch and release without moves: the speed calculator has nothing, so no fling.
    view->ScrollTo(0, 100, 0, Kiln::ANIM_EASE_NONE);
    touch(0, 100, 100);
    touch(2, 100, 100);
    EXPECT_EQ(view->GetState(), ScrollView::STATE_IDLE);
    EXPECT_FLOAT_EQ(view->GetScroll().y, 100.0f);
}

TEST_F(ScrollViewTest, SecondFingerIsIgnoredUntilTheFirstLifts)
{
    touch(0, 100, 100, 1);
    touch(0, 100, 100, 2);
    touch(1, 100, 50, 2);
    EXPECT_FLOAT_EQ(view->GetScroll().y, 0.0f);
    touch(1, 100, 60, 1);
    EXPECT_FLOAT_EQ(view->GetScroll().y, 40.0f);
    view->CancelGesture(1);
    EXPECT_EQ(view->GetState(), ScrollView::STATE_IDLE);
    touch(0, 100, 100, 2);
    EXPECT_EQ(view->GetState(), ScrollView::STATE_DRAGGING);
}

TEST_F(ScrollViewTest, WheelIsSwallowedWhileDraggingAndAccumulatesWhileAnimating)
{
    touch(0, 100, 100);
    wheel(false);
    EXPECT_EQ(view->GetState(), ScrollView::STATE_DRAGGING);
    EXPECT_FLOAT_EQ(view->GetScroll().y, 0.0f);
    touch(2, 100, 100);

    wheel(false);
    EXPECT_EQ(view->GetState(), ScrollView::STATE_ANIMATING);
    EXPECT_FLOAT_EQ(view->GetTarget().y, 100.0f);
    EXPECT_FLOAT_EQ(view->GetAnimationDuration(), 100.0f);
    wheel(false);
    EXPECT_FLOAT_EQ(view->GetTarget().y, 200.0f);
    frames(30);
    EXPECT_FLOAT_EQ(view->GetScroll().y, 200.0f);
    wheel(true);
    EXPECT_FLOAT_EQ(view->GetTarget().y, 100.0f);
}

TEST_F(ScrollViewTest, ThumbLengthLimits)
{
    view->EnableScrollbar(ScrollView::SCROLLBAR_VERTICAL, ScrollView::SCROLLBAR_SIDE_TRAILING, 10, "track.png",
                          "thumb.png", Kiln::Insets{});
    TEV::Area* thumb = view->GetVerticalBar().thumb.Get();
    ASSERT_NE(thumb, nullptr);
    // ratio 200 / 600 of a 200 long track.
    EXPECT_NEAR(thumb->GetHeight(), 200.0f / 3.0f, 1e-3f);
    // A very long content: never shorter than 2.5 x thickness before overscroll.
    content->SetSize(200, 100000);
    frames(1);
    EXPECT_FLOAT_EQ(thumb->GetHeight(), 25.0f);
    // Overscrolled it shrinks further, but not below 1.5 x thickness.
    touch(0, 100, 100);
    touch(1, 100, 2000);
    EXPECT_FLOAT_EQ(thumb->GetHeight(), 15.0f);
    EXPECT_FLOAT_EQ(thumb->GetY(), 0.0f);
    touch(2, 100, 2000);
}

TEST_F(ScrollViewTest, TrackTapJumpsAndThumbDragScrolls)
{
    view->EnableScrollbar(ScrollView::SCROLLBAR_VERTICAL, ScrollView::SCROLLBAR_SIDE_TRAILING, 10, "track.png",
                          "thumb.png", Kiln::Insets{});
    const ScrollView::Scroll& bar = view->GetVerticalBar();
    EXPECT_FLOAT_EQ(bar.track->GetX(), 190.0f);
    // A tap at the track's bottom brings the thumb there: the largest scroll.
    touch(0, 195, 199);
    EXPECT_TRUE(bar.thumbHeld);
    EXPECT_FLOAT_EQ(view->GetScroll().y, 400.0f);
    // Dragging the thumb up by half its span scrolls back half the range, clamped.
    const float span = bar.track->GetHeight() - bar.thumb->GetHeight();
    touch(1, 195, 199 - span / 2.0f);
    EXPECT_NEAR(view->GetScroll().y, 200.0f, 1e-2f);
    touch(1, 195, -500);
    EXPECT_FLOAT_EQ(view->GetScroll().y, 0.0f);
    touch(2, 195, -500);
    EXPECT_FALSE(bar.thumbHeld);
    EXPECT_EQ(view->GetState(), ScrollView::STATE_IDLE);
}

TEST_F(ScrollViewTest, ProgrammaticScrolls)
{
    EXPECT_FALSE(view->ScrollToShow({0, 50, 200, 100}, false, 0, Kiln::ANIM_EASE_NONE));
    EXPECT_FALSE(view->ScrollToShow({0, 0, 200, 50}, true, 0, Kiln::ANIM_EASE_NONE));
    EXPECT_FLOAT_EQ(view->GetScroll().y, 0.0f);
    // The bottom edge of a rectangle below the view comes in.
    EXPECT_TRUE(view->ScrollToShow({0, 300, 200, 50}, false, 0, Kiln::ANIM_EASE_NONE));
    EXPECT_FLOAT_EQ(view->GetScroll().y, 150.0f);
    EXPECT_FLOAT_EQ(content->GetY(), -150.0f);
    // A rectangle taller than the canvas shows its far end.
    EXPECT_TRUE(view->ScrollToShow({0, 0, 200, 500}, false, 0, Kiln::ANIM_EASE_NONE));
    EXPECT_FLOAT_EQ(view->GetScroll().y, 300.0f);
    // Animated, clamped to the range.
    EXPECT_TRUE(view->ScrollBy(0, 1000, 0.5f, Kiln::ANIM_EASE_NONE));
    EXPECT_EQ(view->GetState(), ScrollView::STATE_ANIMATING);
    frames(1, 250.0f);
    EXPECT_FLOAT_EQ(view->GetScroll().y, 350.0f);
    frames(1, 250.0f);
    EXPECT_FLOAT_EQ(view->GetScroll().y, 400.0f);
    EXPECT_EQ(view->GetState(), ScrollView::STATE_IDLE);
}

TEST_F(ScrollViewTest, ContentSizeChangeReclampsAtTheNextUpdate)
{
    view->ScrollTo(0, 400, 0, Kiln::ANIM_EASE_NONE);
    content->SetSize(200, 300);
    EXPECT_FLOAT_EQ(view->GetScroll().y, 400.0f);
    frames(1);
    EXPECT_FLOAT_EQ(view->GetMaxScroll().y, 100.0f);
    EXPECT_FLOAT_EQ(view->GetScroll().y, 100.0f);
    EXPECT_FLOAT_EQ(content->GetY(), -100.0f);

    // Content shorter than the view leaves nothing to scroll: the clamp meets the top edge.
    content->SetSize(200, 150);
    frames(1);
    EXPECT_FLOAT_EQ(view->GetMaxScroll().y, 0.0f);
    EXPECT_FLOAT_EQ(view->GetScroll().y, 0.0f);
    EXPECT_FLOAT_EQ(content->GetY(), 0.0f);
    // Grown again, the scroll stays where the clamp left it.
    content->SetSize(200, 600);
    frames(1);
    EXPECT_FLOAT_EQ(view->GetMaxScroll().y, 400.0f);
    EXPECT_FLOAT_EQ(view->GetScroll().y, 0.0f);
}

TEST_F(ScrollViewTest, WithoutContentNothingMovesAndTracksGo)
{
    view->EnableScrollbar(ScrollView::SCROLLBAR_HORIZONTAL, ScrollView::SCROLLBAR_SIDE_LEADING, 10, "track.png",
                          "thumb.png", Kiln::Insets{2, 2, 2, 2});
    Ptr<TEV::Area> track = view->GetHorizontalBar().track;
    ASSERT_TRUE(track);
    EXPECT_EQ(track->GetParent(), view.Get());
    // A leading horizontal band moves the canvas down by the band.
    EXPECT_FLOAT_EQ(view->GetCanvasRect().y, 14.0f);
    view->SetScrolledComponent(nullptr);
    EXPECT_EQ(track->GetParent(), nullptr);
    EXPECT_FALSE(view->ScrollTo(0, 100, 0, Kiln::ANIM_EASE_NONE));
    frames(2);
    // Disabling the bar with zero thickness drops its images and insets.
    view->EnableScrollbar(ScrollView::SCROLLBAR_HORIZONTAL, ScrollView::SCROLLBAR_SIDE_LEADING, 0, "", "",
                          Kiln::Insets{2, 2, 2, 2});
    EXPECT_FALSE(view->GetHorizontalBar().track);
    EXPECT_FLOAT_EQ(view->GetHorizontalBar().insets.top, 0.0f);
}

}  // namespace
