// The accordion's states and its three-stage animation, and the column layout's grids.
#include "TEVTestGame.h"

#include "TEV/UI/TEVAccordion.h"
#include "TEV/UI/TEVLayoutUtils.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using TEV::Accordion;
using TEV::Component;

// Main items a (30 high), b (40), c (50); b has two sub items of 20, c one of 10.
class AccordionTest : public ::testing::Test {
protected:
    // No draw happens here, so each test decides what to change before the first arrangement. The
    // Ptr from Box ends with its statement, so the items live through the accordion's own
    // reference, and the raw pointers a to c1 are good only while acc is.
    void SetUp() override
    {
        game = new TEV::test::TestGame;
        acc = new Accordion;
        acc->SetSize(300, 400);
        a = acc->AddMainItem(TEV::test::Box(0, 0, 100, 30).Get());
        b = acc->AddMainItem(TEV::test::Box(0, 0, 120, 40).Get());
        c = acc->AddMainItem(TEV::test::Box(0, 0, 80, 50).Get());
        b1 = acc->AddSubItem(TEV::test::Box(0, 0, 90, 20).Get(), b);
        b2 = acc->AddSubItem(TEV::test::Box(0, 0, 200, 20).Get(), b);
        c1 = acc->AddSubItem(TEV::test::Box(0, 0, 60, 10).Get(), c);
    }
    void TearDown() override
    {
        // Released in the reverse order of SetUp: the accordion goes while its game still exists.
        acc = nullptr;
        game = nullptr;
    }
    // Drawing is what carries out a pending assembly, so positions set up by AddMainItem,
    // AddSubItem or the aligns can be read after it.
    void draw() { acc->DrawContent(Component::DrawParams{}); }
    // Feeds frames of 20 ms while t counts in seconds, so run(0.2f) is about ten frames. The float
    // sum may round to one frame more, so checks in mid-animation compare with ranges, not exact
    // places.
    void run(float seconds)
    {
        for (float t = 0; t < seconds; t += 0.02f)
            TEV::test::RunFrame(acc.Get(), 20.0f);
    }
    // The place on screen at this moment. GetY gives the target, which changes at once, so the two
    // differ while an item is moving.
    float shownY(Component* item) const { return item->animatedValues[Component::PARAM_Y]; }

    Ptr<TEV::test::TestGame> game;
    Ptr<Accordion> acc;
    Component* a = nullptr;
    Component* b = nullptr;
    Component* c = nullptr;
    Component* b1 = nullptr;
    Component* b2 = nullptr;
    Component* c1 = nullptr;
};

TEST_F(AccordionTest, ItemsAddedBeforeTheFirstDrawAreArrangedWithoutAnimation)
{
    EXPECT_STREQ(acc->GetTEVClassName(), "Accordion");
    EXPECT_TRUE(acc->Is(Component::CLASS_NAME));
    EXPECT_TRUE(acc->IsAssembleRequired());
    EXPECT_TRUE(b1->IsAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, 0, 0));
    draw();
    EXPECT_FALSE(acc->IsAssembleRequired());
    // Main items stack by height: 0, then 30, then 30 + 40 = 70. The closed sub items take no
    // room.
    EXPECT_FLOAT_EQ(a->GetY(), 0.0f);
    EXPECT_FLOAT_EQ(b->GetY(), 30.0f);
    EXPECT_FLOAT_EQ(c->GetY(), 70.0f);
    for (Component* sub : {b1, b2, c1}) {
        EXPECT_FALSE(sub->IsVisible());
        // Alpha starts at 0 so that the first expansion has something to fade in from.
        EXPECT_EQ(sub->modelValues.colour.a, 0);
    }
    EXPECT_FALSE(acc->IsTimelinePlaying());
    EXPECT_FALSE(c->IsTimelinePlaying());
    // A null item stands for the state in which nothing is open.
    EXPECT_TRUE(acc->IsExpanded(nullptr));
    // The width is that of b, the widest main item; b2 is 200 wide but hidden, so it does not
    // count. The height is 30 + 40 + 50.
    EXPECT_FLOAT_EQ(acc->GetCurrentSize().x, 120.0f);
    EXPECT_FLOAT_EQ(acc->GetCurrentSize().y, 120.0f);
}

TEST_F(AccordionTest, ExpandingMovesThenFadesIn)
{
    // The first arrangement has to be over before Expand, since that one is made without animation
    // and there would be no movement to watch.
    draw();
    run(0.1f);
    acc->Expand(b);
    EXPECT_TRUE(acc->IsExpanded(b));
    // Targets at once: c below b's two sub items, which come in under b.
    EXPECT_FLOAT_EQ(c->GetY(), 110.0f);
    // b ends at 30 + 40 = 70, b2 follows 20 lower, and c comes after both at 110.
    EXPECT_FLOAT_EQ(b1->GetY(), 70.0f);
    EXPECT_FLOAT_EQ(b2->GetY(), 90.0f);
    EXPECT_TRUE(b1->IsVisible());
    // Now that b2 is open, its 200 outgrows the 120 of b.
    EXPECT_FLOAT_EQ(acc->GetCurrentSize().x, 200.0f);
    // Nothing was open: c starts moving at once; the sub items wait for the move.
    run(0.2f);
    EXPECT_GT(shownY(c), 70.0f);
    EXPECT_LT(shownY(c), 110.0f);
    EXPECT_EQ(b1->animatedValues.colour.a, 0);
    run(1.0f);
    EXPECT_FLOAT_EQ(shownY(c), 110.0f);
    EXPECT_EQ(b1->animatedValues.colour.a, 255);
    EXPECT_FALSE(c1->IsVisible());

    // Switching to c: b's subs fade out first, then the mains move, then c1 fades in.
    acc->Expand(c);
    // The 40 taken by b's sub items is free again, so c returns to 70 and c1 goes below it at 70 +
    // 50.
    EXPECT_FLOAT_EQ(c->GetY(), 70.0f);
    EXPECT_FLOAT_EQ(c1->GetY(), 120.0f);
    run(0.2f);
    // c has its new target already but stays where it was until b's sub items have had their time
    // to fade.
    EXPECT_FLOAT_EQ(shownY(c), 110.0f);
    EXPECT_LT(b1->animatedValues.colour.a, 255);
    run(0.4f);
    // About 0.6 s after the switch the move is under way, and c1 is still fully transparent
    // because its fade comes last.
    EXPECT_LT(shownY(c), 110.0f);
    EXPECT_EQ(c1->animatedValues.colour.a, 0);
    run(1.0f);
    EXPECT_FLOAT_EQ(shownY(c), 70.0f);
    EXPECT_EQ(c1->animatedValues.colour.a, 255);
    EXPECT_EQ(b1->animatedValues.colour.a, 0);
}

TEST_F(AccordionTest, ExpandAgainAndDoExpand)
{
    draw();
    acc->Expand(b);
    run(2.0f);
    acc->Expand(b);
    // Expanding the open item is no change, so no timeline may start.
    EXPECT_FALSE(c->IsTimelinePlaying());
    EXPECT_FALSE(b1->IsTimelinePlaying());
    // DoExpand runs the assembly again, with the collapse delay and no expand delay.
    acc->DoExpand(b);
    EXPECT_TRUE(c->IsTimelinePlaying());
    run(2.0f);
    EXPECT_FLOAT_EQ(shownY(c), 110.0f);
    EXPECT_EQ(b1->animatedValues.colour.a, 255);
}

TEST_F(AccordionTest, CollapseStates)
{
    draw();
    acc->Expand(b);
    run(2.0f);
    // Another item than the open one changes nothing.
    acc->Collapse(c);
    EXPECT_TRUE(acc->IsExpanded(b));
    acc->Collapse(nullptr);
    EXPECT_TRUE(acc->IsExpanded(nullptr));
    // The visible flag drops at once, before any frame has run; the movement of c takes the
    // following two seconds.
    EXPECT_FALSE(b1->IsVisible());
    EXPECT_FLOAT_EQ(c->GetY(), 70.0f);
    run(2.0f);
    EXPECT_FLOAT_EQ(shownY(c), 70.0f);
    // Collapsing the open item by name works as well.
    acc->Expand(c);
    acc->Collapse(c);
    EXPECT_TRUE(acc->IsExpanded(nullptr));
}

TEST_F(AccordionTest, SubItemAddedToTheOpenItemShowsAtTheNextDraw)
{
    draw();
    acc->Expand(c);
    run(2.0f);
    Component* c2 = acc->AddSubItem(TEV::test::Box(0, 0, 60, 15).Get(), c);
    Component* b3 = acc->AddSubItem(TEV::test::Box(0, 0, 60, 15).Get(), b);
    draw();
    EXPECT_TRUE(c2->IsVisible());
    // c2 goes after c1: 70 for c, 50 for its height and 10 for c1 make 130. b3 belongs to a closed
    // item and stays hidden.
    EXPECT_FLOAT_EQ(c2->GetY(), 130.0f);
    EXPECT_FALSE(b3->IsVisible());
}

TEST_F(AccordionTest, Alignment)
{
    acc->SetHorizontalAlign(Accordion::HALIGN_CENTER);
    acc->SetVerticalAlign(Accordion::VALIGN_BOTTOM);
    draw();
    // a is 100 wide in a box of 300, which leaves 100 on either side.
    EXPECT_FLOAT_EQ(a->GetX(), 100.0f);
    EXPECT_FLOAT_EQ(a->GetY(), 400.0f - 120.0f);
    // A new alignment after the first draw is taken up by the next one. c, 80 wide, ends at 300 -
    // 80, and the stack of 120 begins at (400 - 120) / 2.
    acc->SetHorizontalAlign(Accordion::HALIGN_RIGHT);
    acc->SetVerticalAlign(Accordion::VALIGN_CENTER);
    draw();
    EXPECT_FLOAT_EQ(c->GetX(), 220.0f);
    EXPECT_FLOAT_EQ(a->GetY(), 140.0f);
}

// owned keeps the boxes alive, while list is what the layout is given. They are apart so that a
// test can put nulls into list and still find its boxes by index in owned.
struct Grid {
    std::vector<Ptr<Component>> owned;
    std::vector<Component*> list;
    explicit Grid(int n, float w = 10, float h = 10)
    {
        for (int i = 0; i < n; ++i) {
            owned.push_back(TEV::test::Box(0, 0, w, h));
            list.push_back(owned.back().Get());
        }
    }
    // Counts the different x values in the row of the first item. Exact comparison of y works
    // because boxes of equal size in one row get the same y. Nulls are skipped, but the first
    // entry must not be null.
    int Columns() const
    {
        std::set<float> xs;
        for (Component* c : list)
            if (c && c->GetY() == list.front()->GetY())
                xs.insert(c->GetX());
        return int(xs.size());
    }
};

TEST(ColumnLayoutTest, ColumnCounts)
{
    struct Case {
        const char* what;
        int n;
        float boxW;
        float boxH;
        int requested;
        int expect;
    };
    // Items are 10 x 10 with gaps of 2. A hundred columns need 100 x 10 + 99 x 2 = 1198 and would
    // fit into 1200, so the expected 64 is an upper limit on columns and not a matter of width.
    const Case cases[] = {
        {"one column", 4, 100, 100, 1, 1},
        {"three columns that fit", 9, 100, 100, 3, 3},
        {"a hundred columns that fit", 100, 1200, 10, 100, 64},
        {"too few columns for the height: the mean of 6 and 12", 10, 100, 20, 1, 9},
        {"a box with no height", 5, 100, 0, 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Grid grid(c.n);
        TEV::ColumnLayout(grid.list, 0, 0, c.boxW, c.boxH, 2, 2, c.requested);
        EXPECT_EQ(grid.Columns(), c.expect);
    }
}

TEST(ColumnLayoutTest, LastRowIsCentredOnItsOwn)
{
    Grid grid(5, 20, 10);
    // The null sits in the middle of the first row and must take no cell, or the third box would
    // move on to 100.
    grid.list.insert(grid.list.begin() + 2, nullptr);
    // The second row has two boxes, 2 x 20 + 5 = 45 wide, so it starts at 10 + (100 - 45) / 2 =
    // 37.5. Its y is 5 + 10 + 4 = 19.
    TEV::ColumnLayout(grid.list, 10, 5, 100, 100, 5, 4, 3);
    // First row: 3 x 20 + 2 x 5 = 70 wide, from 10 + 15.
    const float expect[5][2] = {{25, 5}, {50, 5}, {75, 5}, {37.5f, 19}, {62.5f, 19}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(grid.owned[size_t(i)]->GetX(), expect[i][0]) << i;
        EXPECT_FLOAT_EQ(grid.owned[size_t(i)]->GetY(), expect[i][1]) << i;
    }
    // Smaller items sit in the middle of their row; empty lists change nothing.
    grid.owned[4]->SetSize(20, 4);
    // The row stays 10 high because of its other box, so the one of height 4 sits at 19 + (10 - 4)
    // / 2 = 22.
    TEV::ColumnLayout(grid.list, 10, 5, 100, 100, 5, 4, 3);
    EXPECT_FLOAT_EQ(grid.owned[4]->GetY(), 22.0f);
    TEV::ColumnLayout({nullptr, nullptr}, 0, 0, 10, 10, 0, 0, 2);
}

}  // namespace
