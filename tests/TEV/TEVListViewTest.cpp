// The list view: components only for what is on screen, recycled through the pool as the
// list scrolls and kept by id across data changes; layout of rows, grids, reversed and
// mirrored lists; pinning; taps; edge effects.
#include "TEVTestGame.h"

#include "TEV/TEVUIManager.h"
#include "TEV/UI/TEVListView.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using TEV::ListView;

class CountingAdapter : public TEV::DataAdapter {
public:
    explicit CountingAdapter(int n)
    {
        for (int i = 0; i < n; ++i)
            ids.push_back(uint64_t(i + 1));
    }
    int GetCount() const override { return int(ids.size()); }
    uint64_t GetItemID(int index) const override
    {
        ++idReads;
        return ids[size_t(index)];
    }
    void Changed() { ++version; }

    std::vector<uint64_t> ids;
    mutable int idReads = 0;
};

// Rows of 50 (or the height of their id in the table) across the column width; items of
// type 1 unless told otherwise.
class RowList : public ListView {
public:
    explicit RowList(const Config& c) : ListView(c) {}
    uint32_t GetItemType(int) const override { return itemType; }
    Ptr<TEV::Component> CreateItemComponent(int, float w, float h, TEV::Component* recycled) const override
    {
        if (recycled) {
            ++reused;
            return Ptr<TEV::Component>(recycled);
        }
        ++created;
        return TEV::test::Box(0, 0, w, h);
    }
    void DetermineDisplayedSizes(float cross) override
    {
        lastCross = cross;
        for (DisplayedView& v : GetDisplayedViews())
            v.size = CIwFVec2(cross, rowHeight);
    }
    void OnItemTapped(int index) override { tapped.push_back(index); }
    void BeginLayoutAnimationFor(int, TEV::Component*, bool isNew) override { newFlags.push_back(isNew); }

    int Attached() const
    {
        int n = 0;
        for (const DisplayedView& v : GetDisplayedViews())
            n += v.IsComponentVisible() ? 1 : 0;
        return n;
    }
    const DisplayedView& Record(int i) const { return GetDisplayedViews()[size_t(i)]; }

    uint32_t itemType = 1;
    float rowHeight = 50.0f;
    mutable int created = 0;
    mutable int reused = 0;
    float lastCross = 0.0f;
    std::vector<int> tapped;
    std::vector<bool> newFlags;
};

class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override { game = new TEV::test::TestGame; }
    void TearDown() override
    {
        list = nullptr;
        adapter = nullptr;
        game = nullptr;
    }
    // A 200 x 500 list (ten rows of 50 on screen) of n items.
    void make(int n, ListView::Config config = {}, float w = 200, float h = 500, uint32_t type = 1)
    {
        list = new RowList(config);
        list->itemType = type;
        list->SetSize(w, h);
        adapter = new CountingAdapter(n);
        list->SetAdapterInternal(adapter.Get());
    }
    // Scrolls by a finger, as the user does: a programmatic jump would be taken back by the
    // pin to the start that a list keeps until the user scrolls.
    void scrollTo(float y)
    {
        Kiln::TouchStartGestureEvent start;
        start.Set(9, 100, 0);
        list->ProcessGesture(list.Get(), &start);
        Kiln::TouchMoveGestureEvent move;
        move.Set(9, 100, list->GetScroll().y - y);
        list->ProcessGesture(list.Get(), &move);
        list->CancelGesture(9);
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            TEV::test::RunFrame(list.Get(), 16.0f);
    }

    Ptr<TEV::test::TestGame> game;
    Ptr<RowList> list;
    Ptr<CountingAdapter> adapter;
};

TEST_F(ListViewTest, IdentityAndCanvas)
{
    make(3);
    EXPECT_STREQ(list->GetTEVClassName(), "ListView");
    for (const char* name : {ListView::CLASS_NAME, TEV::ScrollView::CLASS_NAME, TEV::UIComponent::CLASS_NAME,
                             TEV::Area::CLASS_NAME, TEV::Component::CLASS_NAME, Kiln::GestureAccepter::CLASS_NAME})
        EXPECT_TRUE(list->Is(name)) << name;
    EXPECT_TRUE(list->IsFocusable());
    EXPECT_TRUE(list->GetCanvas()->HasName(Kiln::String("TEV::ListView::Canvas")));
    EXPECT_EQ(list->GetScrolledComponent(), list->GetCanvas());
    EXPECT_EQ(list->GetItemComponent(3, true), nullptr);
    EXPECT_EQ(list->GetItemComponent(-1, true), nullptr);
}

// Scrolling through 10,000 rows makes only the rows on screen plus a few, and reuses them.
TEST_F(ListViewTest, RecyclesRowsWhileScrolling)
{
    make(10000);
    EXPECT_FLOAT_EQ(list->GetContentSize(), 500000.0f);
    EXPECT_EQ(list->Attached(), 10);
    EXPECT_EQ(list->created, 10);
    Kiln::TouchStartGestureEvent start;
    start.Set(1, 100, 0);
    list->ProcessGesture(list.Get(), &start);
    Kiln::TouchMoveGestureEvent move;
    for (int step = 1; step <= 1998; ++step) {
        move.Set(1, 100, -250.0f * float(step));
        list->ProcessGesture(list.Get(), &move);
        ASSERT_LE(list->Attached(), 11) << step;
    }
    list->CancelGesture(1);
    EXPECT_FLOAT_EQ(list->GetScroll().y, 499500.0f);
    EXPECT_EQ(list->GetFirstDisplayedPos(), 9990);
    EXPECT_LE(list->created, 16);
    EXPECT_EQ(list->created + list->reused, 10000);
    EXPECT_LE(int(list->GetCanvas()->GetChildren().size()), 11);
    // The list's ids were read once, at the first rebuild.
    EXPECT_EQ(adapter->idReads, 10000);
}

TEST_F(ListViewTest, ItemsWithinTheKeepMarginKeepTheirComponents)
{
    ListView::Config config;
    config.keepMargin = 100;
    make(100, config);
    TEV::Component* first = list->Record(0).component.Get();
    ASSERT_NE(first, nullptr);
    // 80 down: row 0 is off screen but within the margin: it keeps its component, detached
    // from nothing and simply not in the region.
    scrollTo(80);
    EXPECT_EQ(list->Record(0).component.Get(), first);
    scrollTo(0);
    EXPECT_EQ(list->Record(0).component.Get(), first);
    // Far away it goes into the pool, from which another row takes it.
    scrollTo(1000);
    EXPECT_FALSE(list->Record(0).component);
    bool servesAnother = false;
    for (const auto& v : list->GetDisplayedViews())
        servesAnother |= v.component.Get() == first;
    EXPECT_TRUE(servesAnother);
}

TEST_F(ListViewTest, PoolKeepsOnlyTypedComponentsAndAtMost32)
{
    // Scrolling hands pooled components straight on; a shrinking list leaves them pooled.
    make(100);
    scrollTo(4000);
    EXPECT_EQ(list->GetPool().GetCount(), 0);
    adapter->ids.resize(3);
    adapter->Changed();
    frames(1);
    EXPECT_EQ(list->GetPool().GetCount(), 7);
    EXPECT_EQ(list->Attached(), 3);

    ListView::RecycleBox box;
    for (int i = 0; i < 40; ++i)
        box.PutAndRemoveFromParent(TEV::test::Box(0, 0, 1, 1), uint32_t(i % 2 + 1));
    EXPECT_EQ(box.GetCount(), 32);
    box.PutAndRemoveFromParent(TEV::test::Box(0, 0, 1, 1), 0);
    EXPECT_EQ(box.GetCount(), 32);
    EXPECT_FALSE(box.Retrieve(0));
    EXPECT_FALSE(box.Retrieve(3));
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(box.Retrieve(2)) << i;
    EXPECT_FALSE(box.Retrieve(2));
    EXPECT_EQ(box.GetCount(), 16);

    // Type 0 items never pool: each new row is made afresh.
    make(100, {}, 200, 500, 0);
    const int before = list->created;
    scrollTo(2000);
    EXPECT_EQ(list->GetPool().GetCount(), 0);
    EXPECT_GE(list->created - before, 10);
}

// Layout of rows and grids.
TEST_F(ListViewTest, LayoutCases)
{
    struct Case {
        const char* what;
        int columns;
        float width;
        float minimal;
        float spacing;
        int expectColumns;
        float expectCross;
    };
    const Case cases[] = {
        {"automatic columns", 0, 310, 100, 5, 3, 100},
        {"automatic, too narrow for two", 0, 150, 100, 5, 1, 150},
        {"one fixed column", 1, 200, 0, 0, 1, 200},
        {"four fixed columns", 4, 215, 0, 5, 4, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListView::Config config;
        config.columns = c.columns;
        config.minimalItemSize = c.minimal;
        config.itemSpacing = c.spacing;
        config.rowSpacing = 10;
        config.leadingPadding = 7;
        config.trailingPadding = 3;
        make(7, config, c.width, 500);
        EXPECT_EQ(list->GetColumnCount(), c.expectColumns);
        EXPECT_FLOAT_EQ(list->lastCross, c.expectCross);
        const int rows = (7 + c.expectColumns - 1) / c.expectColumns;
        EXPECT_FLOAT_EQ(list->GetContentSize(), 7 + 50.0f * float(rows) + 10.0f * float(rows - 1) + 3);
        // The last item sits in the last row, after its row mates.
        const int last = 6;
        EXPECT_FLOAT_EQ(list->Record(last).position.y, 7 + 60.0f * float(last / c.expectColumns));
        EXPECT_FLOAT_EQ(list->Record(last).position.x, float(last % c.expectColumns) * (c.expectCross + c.spacing));
    }
}

TEST_F(ListViewTest, ReversedListShowsTheLastItemFirst)
{
    ListView::Config config;
    config.flags = ListView::FLAG_REVERSE;
    make(50, config);
    EXPECT_FLOAT_EQ(list->Record(49).position.y, 0.0f);
    EXPECT_FLOAT_EQ(list->Record(0).position.y, 49 * 50.0f);
    EXPECT_TRUE(list->Record(49).IsComponentVisible());
    EXPECT_FALSE(list->Record(0).IsComponentVisible());
    scrollTo(800);
    list->ScrollToStart(0, Kiln::ANIM_EASE_NONE);
    EXPECT_FLOAT_EQ(list->GetScroll().y, 0.0f);
    list->ScrollToEnd(0, Kiln::ANIM_EASE_NONE);
    EXPECT_TRUE(list->Record(0).IsComponentVisible());
}

TEST_F(ListViewTest, MirroredHorizontalListStartsAtTheRight)
{
    ListView::Config config;
    config.orientation = ListView::ORIENTATION_HORIZONTAL;
    config.flags = ListView::FLAG_MIRROR_X;
    make(10, config, 300, 100);
    // Horizontal: the cross size is the row height, here the whole view.
    EXPECT_FLOAT_EQ(list->lastCross, 100.0f);
    // Each item is 100 (cross) x 50 along x; the content is 500 long.
    EXPECT_FLOAT_EQ(list->GetContentSize(), 10 * 100.0f);
    const auto& first = list->Record(0);
    EXPECT_FLOAT_EQ(first.position.x, list->GetContentSize() - 0.0f - first.size.x);
}

TEST_F(ListViewTest, DataChangesKeepComponentsByIdAndRescroll)
{
    make(100);
    scrollTo(1000);
    TEV::Component* row25 = list->Record(25).component.Get();
    ASSERT_NE(row25, nullptr);
    // The user scrolled: the list is no longer pinned to its start.
    EXPECT_TRUE(std::isnan(list->GetAnchor()));

    // With the rescroll off the position stays. Two items inserted at the front: row 25 is
    // now index 27 and keeps its component.
    list->DisableRescrollAfterChange(false);
    adapter->ids.insert(adapter->ids.begin(), {1001, 1002});
    adapter->Changed();
    frames(1);
    EXPECT_FLOAT_EQ(list->GetScroll().y, 1000.0f);
    EXPECT_EQ(list->Record(27).component.Get(), row25);
    // Shrunk below the position: the scroll view clamps it.
    adapter->ids.resize(30);
    adapter->Changed();
    frames(1);
    EXPECT_FLOAT_EQ(list->GetScroll().y, 30 * 50.0f - 500.0f);

    // Scroll to end after a change.
    list->EnableScrollToEndAfterChange(true);
    scrollTo(0);
    adapter->ids.push_back(5000);
    adapter->Changed();
    frames(1);
    EXPECT_FLOAT_EQ(list->GetScroll().y, 31 * 50.0f - 500.0f);
    EXPECT_TRUE(list->Record(30).IsComponentVisible());
}

TEST_F(ListViewTest, DataChangeWithRescrollJumpsToTheStart)
{
    make(100);
    scrollTo(1000);
    adapter->ids.insert(adapter->ids.begin(), 1001);
    adapter->Changed();
    frames(1);
    EXPECT_FLOAT_EQ(list->GetScroll().y, 0.0f);
    EXPECT_FLOAT_EQ(list->GetAnchor(), -INFINITY);
    EXPECT_TRUE(list->Record(0).IsComponentVisible());
    EXPECT_EQ(list->Attached(), 10);
}

TEST_F(ListViewTest, UnchangedVersionIsNotReread)
{
    make(20);
    const int reads = adapter->idReads;
    frames(5);
    list->CheckForModifications();
    EXPECT_EQ(adapter->idReads, reads);
    adapter->Changed();
    EXPECT_TRUE(list->CheckForModifications());
    EXPECT_EQ(adapter->idReads, reads + 20);
}

TEST_F(ListViewTest, EmptiedListLeavesNothingToScroll)
{
    make(100);
    scrollTo(2000);
    adapter->ids.clear();
    adapter->Changed();
    frames(2);
    EXPECT_EQ(list->Attached(), 0);
    EXPECT_FLOAT_EQ(list->GetMaxScroll().y, 0.0f);
    EXPECT_FLOAT_EQ(list->GetScroll().y, 0.0f);
    EXPECT_FALSE(list->ScrollToStart(0, Kiln::ANIM_EASE_NONE));
}

TEST_F(ListViewTest, PinnedItemHoldsWhileSizesChange)
{
    make(100);
    EXPECT_TRUE(list->ScrollToPos(40, false, 0, Kiln::ANIM_EASE_NONE));
    EXPECT_FLOAT_EQ(list->GetAnchor(), 40.0f);
    EXPECT_FLOAT_EQ(list->GetScroll().y, 40 * 50.0f + 50.0f - 500.0f);
    // Taller rows: the pinned item stays in view after the structure changes.
    list->rowHeight = 100;
    list->SetSize(200, 500);
    frames(2);
    const auto& row = list->Record(40);
    EXPECT_GE(row.position.y, list->GetScroll().y);
    EXPECT_LE(row.position.y + row.size.y, list->GetScroll().y + 500.0f + 0.01f);
    // Out of range: clamped to the last item.
    list->ScrollToPos(1000, true, 0, Kiln::ANIM_EASE_NONE);
    EXPECT_FLOAT_EQ(list->GetAnchor(), 99.5f);
    EXPECT_FLOAT_EQ(list->GetScroll().y, list->GetMaxScroll().y);
}

TEST_F(ListViewTest, TapsReportTheItemOrMinusOneAndFocus)
{
    ListView::Config config;
    config.rowSpacing = 10;
    make(20, config);
    auto tap = [&](float x, float y) {
        Kiln::TapGestureEvent e;
        e.Set(x, y);
        EXPECT_TRUE(list->ProcessGesture(list.Get(), &e));
    };
    tap(100, 75);
    tap(100, 55);  // in the gap between rows 0 and 1
    scrollTo(120);
    tap(100, 10);  // canvas y 130: row 2
    ASSERT_EQ(list->tapped.size(), 3u);
    EXPECT_EQ(list->tapped[0], 1);
    EXPECT_EQ(list->tapped[1], -1);
    EXPECT_EQ(list->tapped[2], 2);
    EXPECT_TRUE(list->IsFocused());
}

TEST_F(ListViewTest, EdgeEffects)
{
    ListView::Config config;
    config.edgeEffect = ListView::EDGE_SQUASH;
    make(40, config);
    scrollTo(20);
    // Row 0 shows 30 of its 50: squashed to 0.6 about its bottom edge.
    TEV::Component* row0 = list->Record(0).component.Get();
    ASSERT_NE(row0, nullptr);
    EXPECT_FLOAT_EQ(row0->GetScaleY(), 0.6f);
    EXPECT_FLOAT_EQ(row0->GetPivot().y, 1.0f);
    EXPECT_FLOAT_EQ(row0->GetY(), 50.0f);
    EXPECT_FLOAT_EQ(list->Record(1).component->GetScaleY(), 1.0f);

    config.edgeEffect = ListView::EDGE_STACK;
    make(40, config);
    scrollTo(25);
    row0 = list->Record(0).component.Get();
    ASSERT_NE(row0, nullptr);
    // Half of it left the view: held at the edge, scaled 0.95 and darker, behind the rest.
    EXPECT_FLOAT_EQ(row0->GetScaleX(), 0.95f);
    EXPECT_FLOAT_EQ(row0->GetY(), 25.0f + 25.0f);
    EXPECT_EQ(row0->modelValues.colour.r, uint8_t(0.9f * 255.0f));
    EXPECT_LT(list->GetCanvas()->GetChildIndex(row0),
              list->GetCanvas()->GetChildIndex(list->Record(1).component.Get()));
    EXPECT_FLOAT_EQ(list->Record(1).component->GetScaleX(), 1.0f);
    EXPECT_EQ(list->Record(1).component->modelValues.colour.r, 255);
}

TEST_F(ListViewTest, LayoutHooksTellNewItems)
{
    make(30);
    list->newFlags.clear();
    adapter->Changed();
    frames(1);
    // Same ids: every visible row was shown before.
    ASSERT_FALSE(list->newFlags.empty());
    for (bool isNew : list->newFlags)
        EXPECT_FALSE(isNew);
    adapter->ids[0] = 777;
    adapter->Changed();
    list->newFlags.clear();
    frames(1);
    ASSERT_FALSE(list->newFlags.empty());
    EXPECT_TRUE(list->newFlags.front());
}

TEST_F(ListViewTest, KeysScroll)
{
    make(100);
    TEV::HotKey down(Kiln::String("down"), Kiln::String("focus"), s3eKeyDown, list.Get(), true, false, false, false,
                     false, false, false);
    list->ProcessHotkey(down);
    frames(10);
    EXPECT_FLOAT_EQ(list->GetScroll().y, 15.0f);
    TEV::HotKey end(Kiln::String("end"), Kiln::String("focus"), s3eKeyKbEnd, list.Get(), true, false, false, false,
                    false, false, false);
    list->ProcessHotkey(end);
    frames(40);
    EXPECT_FLOAT_EQ(list->GetScroll().y, list->GetMaxScroll().y);
}

}  // namespace
