// A scrolled list view drawn on the GL back end (an offscreen window, Mesa's llvmpipe): the
// rows on screen in their colours, cut off at the view's edges, nothing of the list drawn
// outside it. The picture is kept as list_view.png for people to look at.
#include "TEVGlPictureFixture.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVScene.h"
#include "TEV/UI/TEVListView.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kListShotWidth = 400;
constexpr int kListShotHeight = 400;

// Rows of 40 in two colours by index: red for even, blue for odd.
class ColourRows : public TEV::ListView {
public:
    ColourRows() : ListView(makeConfig()) {}
    static Config makeConfig()
    {
        Config c;
        c.rowSpacing = 4;
        c.margin = 10;
        return c;
    }
    uint32_t GetItemType(int index) const override { return uint32_t(index % 2 + 1); }
    Ptr<TEV::Component> CreateItemComponent(int index, float w, float h, TEV::Component* recycled) const override
    {
        if (recycled)
            return Ptr<TEV::Component>(recycled);
        Ptr<TEV::Area> row =
            index % 2 ? TEV::Area::CreateColor(40, 60, 220, 255) : TEV::Area::CreateColor(220, 40, 40, 255);
        row->SetSize(w, h);
        return Ptr<TEV::Component>(row.Get());
    }
    void DetermineDisplayedSizes(float cross) override
    {
        for (DisplayedView& v : GetDisplayedViews())
            v.size = CIwFVec2(cross, 40.0f);
    }
};

class Rows : public TEV::DataAdapter {
public:
    int GetCount() const override { return 1000; }
    uint64_t GetItemID(int index) const override { return uint64_t(index); }
};

class ListViewGlTest : public GlPictureFixture {
protected:
    void SetUp() override { bringUpPicture(kListShotWidth, kListShotHeight); }
};

TEST_F(ListViewGlTest, RowsAreClippedToTheView)
{
    newScene();
    TEV::Component* root = scene->GetRoot();
    Ptr<TEV::Area> background = TEV::Area::CreateColor(30, 30, 30, 255);
    background->SetSize(kListShotWidth, kListShotHeight);
    root->Add(Ptr<TEV::Component>(background.Get()));

    // A 200 x 200 list at (100, 100) on a grey panel, scrolled by 62: the third row (y 88)
    // starts 26 below the view's top, the second is cut off by it.
    Ptr<ColourRows> list = new ColourRows;
    list->SetBgColor(90, 90, 90, 255);
    list->SetBgType(TEV::Area::BG_COLOR);
    list->SetSize(200, 200);
    list->SetPosition(100, 100);
    Ptr<Rows> rows = new Rows;
    list->SetAdapterInternal(rows.Get());
    root->Add(Ptr<TEV::Component>(list.Get()));
    Kiln::TouchStartGestureEvent start;
    start.Set(1, 200, 200);
    list->ProcessGesture(list.Get(), &start);
    Kiln::TouchMoveGestureEvent move;
    move.Set(1, 200, 138);
    list->ProcessGesture(list.Get(), &move);
    list->CancelGesture(1);

    scene->update(16);
    scene->update(16);
    kgfx::test::Image shot;
    ASSERT_TRUE(shoot("list_view.png", shot));

    const auto r = [](uint32_t p) { return int(p >> 24); };
    const auto b = [](uint32_t p) { return int((p >> 8) & 0xff); };
    const uint32_t outside = shot.pixel(50, 50);
    // Above and below the view: only the background, though rows lie there on the canvas.
    EXPECT_EQ(shot.pixel(200, 95), outside);
    EXPECT_EQ(shot.pixel(200, 305), outside);
    // Row 1 (blue, canvas 44..84) shows 100..122; row 2 (red, 88..128) from 126.
    EXPECT_GT(b(shot.pixel(200, 110)), 150);
    EXPECT_GT(r(shot.pixel(200, 140)), 150);
    // The gap between rows and the margin show the grey panel.
    EXPECT_EQ(r(shot.pixel(200, 124)), b(shot.pixel(200, 124)));
    EXPECT_EQ(r(shot.pixel(105, 140)), b(shot.pixel(105, 140)));
    EXPECT_LE(list->GetCanvas()->GetChildren().size(), 7u);
}

}  // namespace
