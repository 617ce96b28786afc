// The first-generation scroll area: its anchored and end-aligned layouts, the item list and
// selection, and the feel of a drag: following the finger, the glide after release and the
// spring at either end, driven through synthesised points on a hand-moved clock.
#include "TEVFakeClock.h"
#include "TEVTestGame.h"

#include "TEV/TEVScrollArea.h"
#include "TEV/TEVScene.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using TEV::ScrollArea;
using TEV::ScrollItem;

// A 200 x 200 vertical area at the origin; ten items of 100 x 50, so the list is 500 long.
class ScrollAreaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game = new TEV::test::TestGame;
        area = new ScrollArea;
        area->SetSize(200, 200);
    }
    void TearDown() override
    {
        area = nullptr;
        game = nullptr;
    }
    void fill(int n, float length = 50)
    {
        for (int i = 0; i < n; ++i)
            area->AddScrollItem(TEV::test::Box(0, 0, 100, length));
    }
    ScrollItem* item(int i) const { return area->GetScrollItem(i); }
    float y(int i) const { return item(i)->GetY(); }
    uint8_t alpha(int i) const { return item(i)->modelValues.colour.a; }
    // The shown items as "index@y " from the top.
    std::string shown() const
    {
        std::string all;
        for (int i = 0; i < area->GetScrollItemsCount(); ++i)
            if (item(i)->IsVisible())
                all += std::to_string(i) + "@" + std::to_string(int(std::lround(y(i)))) + " ";
        return all;
    }
    void frames(int n, float ms = 16.0f)
    {
        for (int i = 0; i < n; ++i)
            TEV::test::RunFrame(area.Get(), ms);
    }
    // Grabs at (x, y0), moves in steps of dy every 10 ms and lets go.
    void drag(float x, float y0, float dy, int steps, uint32_t restMs = 0)
    {
        ASSERT_TRUE(area->StartDragging(x, y0));
        ScrollItem* grabbed = area->GetDraggedItem();
        for (int i = 1; i <= steps; ++i) {
            clock.Advance(10);
            area->Dragging(grabbed, x, y0 + dy * float(i));
            TEV::test::RunFrame(area.Get(), 10);
        }
        clock.Advance(restMs);
        area->EndDragging();
    }

    TEV::test::FakeClock clock;
    Ptr<TEV::test::TestGame> game;
    Ptr<ScrollArea> area;
};

TEST_F(ScrollAreaTest, AnchoredLayoutStacksAroundTheAnchorAndSqueezesTheCutItems)
{
    fill(10);
    area->ArrangeComponents(item(3), CIwFVec2(0, 70));
    // 70 units above the anchor: item 2 whole, item 1 squeezed to the 20 left; 130 below:
    // items 3 and 4 whole, item 5 cut at 30 of its 50.
    EXPECT_EQ(shown(), "1@0 2@20 3@70 4@120 5@170 ");
    EXPECT_FLOAT_EQ(item(1)->GetScaleY(), 0.4f);
    EXPECT_EQ(alpha(1), 102);
    EXPECT_FLOAT_EQ(item(5)->GetScaleY(), 0.6f);
    EXPECT_EQ(alpha(5), 153);
    EXPECT_EQ(alpha(3), 255);
    EXPECT_FLOAT_EQ(item(3)->GetScaleX(), 1.0f);

    // A sliver is never squeezed below a tenth of its length, at either end; the anchor
    // still lands where it was asked to (a slow glide would stall there otherwise).
    area->ArrangeComponents(item(0), CIwFVec2(0, 198));
    EXPECT_FLOAT_EQ(item(0)->GetScaleY(), 0.1f);
    area->ArrangeComponents(item(3), CIwFVec2(0, 103));
    EXPECT_EQ(shown(), "0@0 1@3 2@53 3@103 4@153 ");
    EXPECT_FLOAT_EQ(item(0)->GetScaleY(), 0.1f);
    EXPECT_EQ(alpha(0), 25);

    // Out of range positions change nothing; an anchor outside the list hides everything;
    // an anchor exactly at the end of the view has no room at all.
    area->ArrangeComponents(item(3), CIwFVec2(0, 70));
    const std::string before = shown();
    area->ArrangeComponents(item(0), CIwFVec2(0, -1));
    area->ArrangeComponents(item(0), CIwFVec2(0, 201));
    EXPECT_EQ(shown(), before);
    Ptr<ScrollItem> stranger(new ScrollItem);
    area->ArrangeComponents(stranger.Get(), CIwFVec2(0, 0));
    EXPECT_EQ(shown(), "");
    area->ArrangeComponents(item(9), CIwFVec2(0, 200));
    EXPECT_FALSE(item(9)->IsVisible());
}

TEST_F(ScrollAreaTest, EndAlignedLayoutShowsTheLastItemsOrTheWholeShortList)
{
    fill(3);
    area->ArrangeComponents();
    EXPECT_EQ(shown(), "0@0 1@50 2@100 ");
    EXPECT_EQ(alpha(0), 255);

    area->ClearScrollItems();
    fill(5, 60);
    area->ArrangeComponents();
    // Items 2 to 4 fill 180 of 200; item 1 takes the 20 left, faded.
    EXPECT_EQ(shown(), "1@0 2@20 3@80 4@140 ");
    EXPECT_NEAR(item(1)->GetScaleY(), 20.0f / 60.0f, 1e-5);
    EXPECT_EQ(alpha(1), 51);
    EXPECT_FLOAT_EQ(item(4)->GetY() + item(4)->GetHeight(), 200.0f);
}

TEST_F(ScrollAreaTest, ItemListIndentAndSelection)
{
    // Items take the area's width; content too wide for its indent is scaled down.
    area->SetIndentLevel(-3);
    EXPECT_EQ(area->GetIndentLevel(), 0);
    area->UnIndent();
    EXPECT_EQ(area->GetIndentLevel(), 0);
    area->Indent();
    Ptr<TEV::Component> wide = TEV::test::Box(0, 0, 380, 40);
    ScrollItem* first = area->AddScrollItem(wide);
    EXPECT_EQ(first->GetWidth(), 200.0f);
    EXPECT_FLOAT_EQ(wide->GetScaleX(), 0.5f);
    EXPECT_EQ(first->GetHeight(), 20.0f);
    EXPECT_EQ(wide->GetX(), 20.0f);
    EXPECT_EQ(first->GetIndentLevel(), 1);

    Ptr<TEV::Component> a = TEV::test::Box(0, 0, 10, 10);
    Ptr<TEV::Component> b = TEV::test::Box(0, 0, 10, 10);
    EXPECT_TRUE(area->AddScrollItemToIndex(a, 1));
    EXPECT_TRUE(area->AddScrollItemToIndex(b, 0));
    EXPECT_FALSE(area->AddScrollItemToIndex(b, 4));
    EXPECT_FALSE(area->AddScrollItemToIndex(b, -1));
    EXPECT_EQ(area->GetScrollItemsCount(), 3);
    EXPECT_EQ(area->GetScrollItemContent(0), b.Get());
    EXPECT_EQ(area->GetLastScrollItemContent(), a.Get());
    EXPECT_EQ(area->GetScrollItemContent(7), nullptr);

    // The highlight stays on a removed item until another selection.
    b->SetName("b");
    ScrollItem* chosen = area->SelectScrollItemByComponentName("b");
    ASSERT_EQ(chosen, item(0));
    EXPECT_EQ(chosen->GetBackground()->GetBgType(), TEV::Area::BG_COLOR);
    EXPECT_EQ(chosen->GetBackground()->GetBgColor().g, 168);
    EXPECT_EQ(area->GetSelectedScrollItemIndex(), 0);
    Ptr<ScrollItem> removed = area->RemoveScrollItem(0);
    EXPECT_EQ(area->GetSelectedScrollItemIndex(), -1);
    EXPECT_EQ(area->GetSelectedScrollItemContent(), nullptr);
    EXPECT_EQ(removed->GetBackground()->GetBgType(), TEV::Area::BG_COLOR);
    area->SelectScrollItemByIndex(1);
    EXPECT_EQ(removed->GetBackground()->GetBgType(), TEV::Area::BG_NONE);
    area->ClearSelectedItem();
    EXPECT_EQ(area->GetSelectedScrollItemIndex(), -1);

    area->RemoveScrollItemWithComponent(a.Get());
    EXPECT_EQ(area->GetScrollItemsCount(), 1);
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(area->RemoveScrollItem(5), nullptr);
}

TEST_F(ScrollAreaTest, TheGrabbedItemFollowsTheFinger)
{
    fill(10);
    area->ArrangeComponentsToFirst();
    frames(1, 0);
    // Nothing to grab beyond the items.
    EXPECT_FALSE(area->StartDragging(250, 60));
    EXPECT_EQ(area->GetDraggedItem(), nullptr);
    EXPECT_EQ(area->GetRecountedComponentPositionWhileDragging(50, 10).y, 0.0f);

    ASSERT_TRUE(area->StartDragging(50, 160));
    EXPECT_EQ(area->GetDraggedItem(), item(3));
    area->Dragging(item(3), 50, 60);
    // Item 3 went up 100 with the finger, 10 below the grab point as before.
    EXPECT_EQ(shown(), "2@0 3@50 4@100 5@150 ");
    frames(1, 16);
    EXPECT_EQ(area->GetMomentumItem(), item(3));
}

TEST_F(ScrollAreaTest, AFlingGlidesOnSlowingDownAndStopsBelowTheStopSpeed)
{
    fill(10);
    area->ArrangeComponentsToFirst();
    frames(1, 0);
    // Where item 0 would be: the list's offset, whichever item anchors it.
    auto offset = [this]() {
        const int anchor = area->GetScrollItemIndex(area->GetMomentumItem());
        return y(anchor) - 50.0f * float(anchor);
    };
    // Up at 0.2 units per millisecond, 10 units by hand.
    drag(50, 180, -2, 5);
    EXPECT_NEAR(area->GetVelocity().y, -0.2f, 1e-5);
    EXPECT_EQ(area->GetVelocity().x, 0.0f);
    EXPECT_NEAR(offset(), -10.0f, 1e-4);
    frames(1, 10);
    // 2 units in the frame, then the speed loses 2^(-10/400).
    EXPECT_NEAR(offset(), -12.0f, 1e-4);
    EXPECT_NEAR(area->GetVelocity().y, -0.2f * std::exp2(-10.0f / 400.0f), 1e-5);

    float last = offset();
    int frame = 0;
    while (area->GetMomentumItem() && frame < 1000) {
        last = offset();
        frames(1, 16);
        ++frame;
        if (area->GetVelocity().y != 0.0f) {
            EXPECT_GE(std::fabs(area->GetVelocity().y), ScrollArea::kStopSpeed);
        }
    }
    // About 191 frames until the speed falls below the stop speed; the frame after it
    // drops the momentum item and moves nothing.
    EXPECT_NEAR(frame, 192, 2);
    EXPECT_EQ(area->GetVelocity().y, 0.0f);
    // Near 0.2 * 16 / (1 - 2^(-16/400)) beyond the first two steps.
    EXPECT_NEAR(last, -12.0f - 0.2f * std::exp2(-10.0f / 400.0f) * 16.0f / (1.0f - std::exp2(-16.0f / 400.0f)), 1.5f);
    const std::string rest = shown();
    frames(10);
    EXPECT_EQ(shown(), rest);

    // A hard fling runs into the end, where the spring takes over and brings the last
    // item to the bottom of the view.
    drag(50, 180, -20, 5);
    EXPECT_NEAR(area->GetVelocity().y, -2.0f, 1e-4);
    frames(300);
    EXPECT_EQ(area->GetMomentumItem(), nullptr);
    EXPECT_EQ(shown(), "6@0 7@50 8@100 9@150 ");
}

TEST_F(ScrollAreaTest, EndsPulledPastTheirLimitSpringBack)
{
    fill(10);
    area->ArrangeComponentsToFirst();
    frames(1, 0);
    // Pulled down 80 at the top and held still for 150 ms: no glide, only the spring.
    drag(50, 20, 20, 4, 150);
    EXPECT_EQ(area->GetVelocity().y, 0.0f);
    EXPECT_FLOAT_EQ(y(0), 80.0f);
    frames(1, 10);
    EXPECT_FLOAT_EQ(y(0), 40.0f);
    frames(10, 10);
    EXPECT_EQ(y(0), 0.0f);
    EXPECT_EQ(area->GetMomentumItem(), nullptr);

    // The last item, put at the top, is carried to the end of the view.
    area->ArrangeComponentsToLast();
    EXPECT_EQ(shown(), "9@0 ");
    frames(1, 10);
    EXPECT_FLOAT_EQ(y(9), 75.0f);
    frames(20);
    EXPECT_EQ(shown(), "6@0 7@50 8@100 9@150 ");

    // A list shorter than the view comes to rest top-aligned.
    area->ClearScrollItems();
    fill(2);
    area->ArrangeComponentsToLast();
    frames(20);
    EXPECT_EQ(shown(), "0@0 1@50 ");
}

TEST_F(ScrollAreaTest, TheWheelMovesVerticalListsOnly)
{
    fill(10);
    area->ArrangeComponentsToFirst();
    frames(1, 0);
    Ptr<TEV::Scene> scene(new TEV::Scene);
    Kiln::ScrollDownGestureEvent down;
    down.x = 50;
    down.y = 160;
    EXPECT_TRUE(area->MouseScrolling(&down, scene.Get()));
    EXPECT_FLOAT_EQ(y(3), 125.0f);
    EXPECT_EQ(area->GetDraggedItem(), nullptr);
    EXPECT_FALSE(scene->IsDragging());

    Ptr<ScrollArea> row(new ScrollArea);
    row->direction = ScrollArea::DIRECTION_HORIZONTAL;
    row->SetSize(200, 100);
    for (int i = 0; i < 6; ++i)
        row->AddScrollItem(TEV::test::Box(0, 0, 50, 100));
    row->ArrangeComponentsToFirst();
    TEV::test::RunFrame(row.Get(), 0);
    EXPECT_EQ(row->GetScrollItem(1)->GetX(), 50.0f);
    Kiln::ScrollUpGestureEvent up;
    up.x = 75;
    up.y = 50;
    EXPECT_TRUE(row->MouseScrolling(&up, scene.Get()));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(row->GetScrollItem(i)->GetX(), i < 4 ? 50.0f * float(i) : 0.0f) << i;

    // Any other direction leaves the area inert.
    area->direction = 7;
    area->ArrangeComponents(item(3), CIwFVec2(0, 10));
    frames(5);
    EXPECT_FLOAT_EQ(y(3), 125.0f);
}

}  // namespace
