// Layout rules and layout boxes: lengths as layout definitions write them, the words of the
// rules, and horizontal and vertical boxes arranging children with margins, paddings,
// offsets, stretch factors and hidden children.
#include "TEVTestGame.h"

#include "TEV/TEVComponent.h"
#include "TEV/TEVComponentLayout.h"
#include "TEV/TEVLayoutHBox.h"
#include "TEV/TEVLayoutVBox.h"

#include "Kiln/KilnConfig.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using TEV::Component;
using TEV::ComponentLayout;
using TEV::LayoutSize;
using RC = Kiln::RefCountedPtr<Component>;

// Each text is parsed, checked and written back through GetAsStr, and that output is parsed again,
// so a change to either direction shows up here. A trailing percent sign makes the value a
// fraction of one: "12.5%" is held as 0.125 and written as 12.5 with six decimals. Empty text
// reads as an absolute 0, while a lone "%" is still relative.
TEST(LayoutRules, LengthsReadWriteAndResolveAgainstAReference)
{
    struct Case {
        const char* text;
        float value;
        bool relative;
        const char* written;
    };
    const Case cases[] = {
        {"12.5%", 0.125f, true, "12.500000%"}, {"12.5", 12.5f, false, "12.500000"}, {"", 0, false, "0.000000"},
        {"%", 0, true, "0.000000%"},           {"-4", -4, false, "-4.000000"},      {"50%", 0.5f, true, "50.000000%"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        const LayoutSize size{Kiln::String(k.text)};
        EXPECT_FLOAT_EQ(size.value, k.value);
        EXPECT_EQ(size.IsRelative(), k.relative);
        EXPECT_STREQ(size.GetAsStr().c_str(), k.written);
        const LayoutSize again{size.GetAsStr()};
        EXPECT_FLOAT_EQ(again.value, size.value) << "reads back the same";
        EXPECT_EQ(again.relative, size.relative);
    }
    // A relative length multiplies its reference, 0.25 x 200 = 50, while an absolute one ignores
    // it. A zero reference does not give zero.
    EXPECT_FLOAT_EQ(LayoutSize(0.25f, true).GetValue(200), 50);
    EXPECT_FLOAT_EQ(LayoutSize(0.25f, true).GetValue(0), 0.25f) << "no reference: the fraction";
    EXPECT_FLOAT_EQ(LayoutSize(30, false).GetValue(200), 30);
}

// All three readers get the same word, so each also meets words that belong to the others. A word
// the reader does not know gives 2 for both alignments and 0 for the policy. That makes "right"
// and "bottom" indistinguishable from the fallback: "sideways" reads as 2, 2, 0 as well.
TEST(LayoutRules, WordsOfAlignmentsAndPoliciesAndTheirReadBack)
{
    struct Case {
        const char* word;
        int h, v, policy;
    };
    const Case cases[] = {
        {"left", 0, 2, 0},   {"center", 1, 2, 0},    {"right", 2, 2, 0}, {"top", 2, 0, 0},      {"middle", 2, 1, 0},
        {"bottom", 2, 2, 0}, {"expanding", 2, 2, 1}, {"fixed", 2, 2, 0}, {"sideways", 2, 2, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.word);
        const Ptr<Kiln::Config> node(new Kiln::ConfigScalar(k.word));
        EXPECT_EQ(ComponentLayout::GetHAlign(node.Get()), k.h);
        EXPECT_EQ(ComponentLayout::GetVAlign(node.Get()), k.v);
        EXPECT_EQ(ComponentLayout::GetSizePolicy(node.Get()), k.policy);
    }
    // A missing node is accepted and counts as fixed, the same result as an unknown word.
    EXPECT_EQ(ComponentLayout::GetSizePolicy(nullptr), ComponentLayout::FIXED);
    EXPECT_STREQ(ComponentLayout::CreateHAlignConfig(1)->AsString().c_str(), "center");
    EXPECT_STREQ(ComponentLayout::CreateVAlignConfig(2)->AsString().c_str(), "bottom");
    EXPECT_STREQ(ComponentLayout::CreateSizePolicyConfig(1)->AsString().c_str(), "expanding");
    // The writers have no fallback word: an index outside their range, above or below, becomes
    // empty text.
    EXPECT_STREQ(ComponentLayout::CreateSizePolicyConfig(2)->AsString().c_str(), "");
    EXPECT_STREQ(ComponentLayout::CreateHAlignConfig(-1)->AsString().c_str(), "");
}

// A child of w x h; `expanding` along the main axis of the box it goes into.
Ptr<Component> child(float w, float h, bool hExpanding = false, bool vExpanding = false)
{
    // Both policies are set explicitly, so a child stays fixed on each axis unless the caller asks
    // otherwise. Alignment and paddings keep the defaults of a fresh layout.
    Ptr<Component> c = TEV::test::Box(0, 0, w, h);
    c->GetLayout()->hSizePolicy = hExpanding ? ComponentLayout::EXPANDING : ComponentLayout::FIXED;
    c->GetLayout()->vSizePolicy = vExpanding ? ComponentLayout::EXPANDING : ComponentLayout::FIXED;
    return c;
}

// Without expanding children, the free space F = 300 - widths - offsets is split into n + 1 equal
// gaps. With offset 10, F = 300 - 150 - 20 = 130 and the gap is 32.5, so the second child starts
// at 32.5 + 50 + 32.5 = 115. The offsets reduce F but are not added between the children. Once a
// child expands there are no gaps: it takes the free space and the offset does separate
// neighbours, so 100 and 10 leave 190 from x = 110.
TEST(LayoutBox, AnHBoxSpreadsOrStretchesItsChildren)
{
    struct Case {
        const char* what;
        std::vector<float> widths;  // negative: expanding
        float offset;
        // Shares of the free space by child; 1 and 3 split 300 into 75 and 225. Left empty, the
        // expanding children get equal parts, (300 - 60) / 2 = 120 each.
        std::vector<float> factors;
        std::vector<float> xs;
        std::vector<float> sizes;
    };
    const Case cases[] = {
        {"three fixed, no offset: gaps of 37.5", {50, 50, 50}, 0, {}, {37.5f, 125, 212.5f}, {50, 50, 50}},
        {"offset 10: the offsets stay at the end", {50, 50, 50}, 10, {}, {32.5f, 115, 197.5f}, {50, 50, 50}},
        {"fixed and expanding", {100, -1}, 10, {}, {0, 110}, {100, 190}},
        {"stretch factors 1 and 3", {-1, -1}, 0, {1, 3}, {0, 75}, {75, 225}},
        {"expanding children share equally", {-1, 60, -1}, 0, {}, {0, 120, 180}, {120, 60, 120}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new box for each case, so no children or factors carry over from the one before.
        Ptr<TEV::LayoutHBox> box = new TEV::LayoutHBox;
        box->SetSize(300, 80);
        box->minimalOffset = k.offset;
        box->stretchFactors = k.factors;
        for (float w : k.widths)
            box->Add(RC(child(w < 0 ? 10 : w, 20, w < 0)));
        // Comes after the size, offset, factors and children are set, because the positions are
        // worked out from them. An expanding child goes in with width 10, which this call
        // replaces.
        box->DoLayout();
        // Has to stop the test on a mismatch, as the loop below indexes the children by the length
        // of the expected list.
        ASSERT_EQ(box->GetChildren().size(), k.xs.size());
        for (size_t i = 0; i < k.xs.size(); ++i) {
            EXPECT_FLOAT_EQ(box->GetChildren()[i]->GetX(), k.xs[i]) << i;
            EXPECT_FLOAT_EQ(box->GetChildren()[i]->GetWidth(), k.sizes[i]) << i;
            EXPECT_FLOAT_EQ(box->GetChildren()[i]->GetY(), 0) << "top aligned by default";
        }
    }
    EXPECT_TRUE(TEV::LayoutHBox().Is(TEV::LayoutBox::CLASS_NAME));
    EXPECT_STREQ(TEV::LayoutVBox().GetTEVClassName(), "LayoutBox");
}

TEST(LayoutBox, HiddenChildrenAreSkippedButCountUnlessAlwaysInLayout)
{
    Ptr<TEV::LayoutHBox> box = new TEV::LayoutHBox;
    box->SetSize(300, 80);
    box->minimalOffset = 10;
    Ptr<Component> a = child(50, 20), hidden = child(50, 20), b = child(50, 20);
    hidden->SetVisible(false);
    // A marker position that the layout would not produce, so an untouched child can be told from
    // one that was placed.
    hidden->SetX(-99);
    box->Add(RC(a));
    box->Add(RC(hidden));
    box->Add(RC(b));
    box->DoLayout();
    // F = 300 - 100 - 20: n counts the hidden one; gap 180 / 4.
    EXPECT_FLOAT_EQ(a->GetX(), 45);
    EXPECT_FLOAT_EQ(hidden->GetX(), -99) << "not placed";
    EXPECT_FLOAT_EQ(b->GetX(), 45 + 45 + 50);

    // Once it takes part while still invisible, the hidden child's width counts too: F drops from
    // 180 to 130 and the gap from 45 to 32.5, the same positions as three visible children with
    // offset 10.
    hidden->SetAlwaysInLayout(true);
    box->DoLayout();
    EXPECT_FLOAT_EQ(a->GetX(), 32.5f);
    EXPECT_FLOAT_EQ(hidden->GetX(), 115);
    EXPECT_FLOAT_EQ(b->GetX(), 197.5f);
}

// The margins leave a cross room of 200 - 10 - 20 = 170 and a main room of 400 - 20 - 20 = 360.
// Because one child expands along the height, the others are stacked from the top margin with just
// paddings and offsets between them.
TEST(LayoutBox, AVBoxWithMarginsPaddingsAndCrossAlignment)
{
    Ptr<TEV::LayoutVBox> box = new TEV::LayoutVBox;
    box->SetSize(200, 400);
    box->marginLeft = LayoutSize(10, false);
    box->marginRight = LayoutSize(0.1f, true);  // 20 of the width
    box->marginTop = LayoutSize(20, false);
    box->marginBottom = LayoutSize(0.05f, true);  // 20 of the height
    box->minimalOffset = 5;
    // Left aligned with a padding; centred (paddings ignored); right aligned; expanding both ways.
    Ptr<Component> left = child(40, 30), centre = child(40, 30), right = child(40, 30),
                   fill = child(10, 10, true, true);
    left->GetLayout()->paddingLeft = LayoutSize(6, false);
    left->GetLayout()->paddingTop = LayoutSize(4, false);
    centre->GetLayout()->hAlign = ComponentLayout::HALIGN_CENTER;
    centre->GetLayout()->paddingLeft = LayoutSize(50, false);
    right->GetLayout()->hAlign = ComponentLayout::HALIGN_RIGHT;
    right->GetLayout()->paddingRight = LayoutSize(0.1f, true);  // of the cross room, 170
    fill->GetLayout()->SetPadding(LayoutSize(5, false));
    for (const Ptr<Component>& c : {left, centre, right, fill})
        box->Add(RC(c));
    box->DoLayout();

    EXPECT_FLOAT_EQ(left->GetX(), 16);
    EXPECT_FLOAT_EQ(left->GetY(), 24);
    // Half of the unused cross room, (170 - 40) / 2 = 65, on top of the left margin gives 75; the
    // left padding of 50 does not shift it.
    EXPECT_FLOAT_EQ(centre->GetX(), 10 + (200 - 40 - 20 - 10) / 2.0f);
    EXPECT_FLOAT_EQ(centre->GetY(), 20 + 4 + 30 + 5);
    EXPECT_FLOAT_EQ(right->GetX(), 200 - 40 - 20 - 17);
    EXPECT_FLOAT_EQ(right->GetY(), 59 + 30 + 5);
    // Across: the cross room 170 less its paddings. Along: what is left of the main room
    // 360 after 3 x 30, the left child's 4 and three offsets, less its own paddings.
    EXPECT_FLOAT_EQ(fill->GetWidth(), 160);
    EXPECT_FLOAT_EQ(fill->GetHeight(), 360 - 94 - 15 - 10);
    // With the height of 241 the child ends at 134 + 241 = 375, and its bottom padding of 5
    // reaches the margin edge at 380.
    EXPECT_FLOAT_EQ(fill->GetY(), 94 + 30 + 5 + 5);
    EXPECT_FLOAT_EQ(fill->GetX(), 15);
}

// The checks use the edges instead of GetX, so that both children are measured alike whatever
// their pivot. The free 200 makes three gaps of 200 / 3, which puts the second child's left edge
// two gaps and one width of 50 in.
TEST(LayoutBox, ACentredPivotCoversTheSameRectangle)
{
    Ptr<TEV::LayoutHBox> box = new TEV::LayoutHBox;
    box->SetSize(300, 80);
    Ptr<Component> corner = child(50, 20), middle = child(50, 20);
    middle->SetPivot(0.5f, 0.5f);
    middle->GetLayout()->vAlign = ComponentLayout::VALIGN_BOTTOM;
    box->Add(RC(corner));
    box->Add(RC(middle));
    box->DoLayout();
    EXPECT_FLOAT_EQ(corner->GetLeft(), 200 / 3.0f);
    EXPECT_FLOAT_EQ(middle->GetLeft(), 2 * 200 / 3.0f + 50);
    EXPECT_FLOAT_EQ(middle->GetBottom(), 80);
}

}  // namespace
