// The check list: taps toggle each item's own flag and every view shows its item's flag
// (after a tap on another item, a later tap on the same one, scrolling and data changes);
// a quick second tap confirms without toggling; data changes uncheck everything.
#include "TEVFakeClock.h"
#include "TEVTestGame.h"
#include "TEVUITestWidgets.h"

#include "TEV/TEVUICheckList.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TEV::UICheckList;
using TEV::test::LogListener;
using TEV::test::Take;
using Log = std::vector<std::string>;

// Rows of 50 named by their index, with "*" while drawn checked.
class MarkAdapter : public TEV::UIListAdapter {
public:
    explicit MarkAdapter(int n) : count(n) { valid = true; }
    int GetCount() override { return count; }
    Ptr<TEV::Component> GetComponent(int index, TEV::Component* reuse, TEV::Component* container,
                                     bool selected) override
    {
        Ptr<TEV::Component> view(reuse);
        if (!view)
            view = new TEV::Area(TEV::Area::BG_COLOR);
        view->SetSize(container ? container->GetWidth() : 100.0f, 50.0f);
        view->SetName(Kiln::String((std::to_string(index) + (selected ? "*" : "")).c_str()));
        return view;
    }
    int count;
};

// A 200 x 200 list of twenty rows.
class UICheckListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game = new TEV::test::TestGame;
        list = new UICheckList(UICheckList::LIST_PLAIN);
        list->SetSize(200, 200);
        adapter = new MarkAdapter(20);
        list->SetAdapter(adapter.Get());
        listener = new LogListener("l", &log);
        for (const char* name : {TEV::UIOnSelectEvent::CLASS_NAME, TEV::UIOnSelectConfirmEvent::CLASS_NAME})
            list->RegisterListener(name, listener.Get());
    }
    void TearDown() override
    {
        list = nullptr;
        adapter = nullptr;
        game = nullptr;
    }
    // Row r covers y 50r..50r+50 while the list is not scrolled.
    void tapRow(int row)
    {
        TEV::test::RunFrame(list.Get());
        Kiln::TapGestureEvent tap;
        tap.Set(50, 50.0f * float(row) + 25.0f);
        EXPECT_TRUE(list->ProcessGesture(list->GetAccepterFace(), &tap));
        clock.Advance(2000);
    }
    // The rows checked, and the rows whose shown view says so.
    std::string checkedRows() const
    {
        std::string out;
        for (int i = 0; i < 21; ++i)
            if (list->IsSelected(i))
                out += std::to_string(i) + " ";
        return out;
    }
    std::string markedViews() const
    {
        std::string out;
        for (const auto& entry : list->GetShownViews()) {
            const std::string name = entry.second->GetName().c_str();
            EXPECT_EQ(name.substr(0, name.find('*')), std::to_string(entry.first));
            if (name.back() == '*')
                out += std::to_string(entry.first) + " ";
        }
        return out;
    }

    TEV::test::FakeClock clock;
    Ptr<TEV::test::TestGame> game;
    Ptr<UICheckList> list;
    Ptr<MarkAdapter> adapter;
    Ptr<LogListener> listener;
    Log log;
};

TEST_F(UICheckListTest, AVerticalListOfItsOwnName)
{
    EXPECT_STREQ(list->GetTEVClassName(), "UICheckList");
    EXPECT_TRUE(list->Is(TEV::UIScrollList::CLASS_NAME));
    EXPECT_TRUE(list->Is(TEV::UIScrollArea::CLASS_NAME));
    EXPECT_TRUE(list->IsVertical());
    EXPECT_FALSE(list->IsMirrored());
    Ptr<UICheckList> coloured = new UICheckList(10, 20, 30, 255, UICheckList::LIST_SQUEEZE);
    EXPECT_TRUE(coloured->IsVertical());
    EXPECT_TRUE(coloured->GetCheckedFlags().empty());
}

TEST_F(UICheckListTest, TapsToggleEachItemAndTheViewsFollow)
{
    // Straight after the adapter came, before any data change: still checkable.
    tapRow(1);
    EXPECT_EQ(checkedRows(), "1 ");
    tapRow(2);
    EXPECT_EQ(checkedRows(), "1 2 ");
    EXPECT_EQ(markedViews(), "1 2 ");
    tapRow(1);
    EXPECT_EQ(checkedRows(), "2 ");
    EXPECT_EQ(markedViews(), "2 ");
    EXPECT_EQ(Take(log), (Log{"l:UIOnSelectEvent", "l:UIOnSelectEvent", "l:UIOnSelectEvent"}));
    // A later tap on the selection toggles it again, and its view shows it.
    tapRow(1);
    EXPECT_EQ(checkedRows(), "1 2 ");
    EXPECT_EQ(markedViews(), "1 2 ");
    tapRow(1);
    EXPECT_EQ(markedViews(), "2 ");
    EXPECT_EQ(Take(log), (Log{"l:UIOnSelectEvent", "l:UIOnSelectEvent"}));
}

TEST_F(UICheckListTest, AQuickSecondTapConfirmsWithoutToggling)
{
    TEV::test::RunFrame(list.Get());
    Kiln::TapGestureEvent tap;
    tap.Set(50, 175);
    list->ProcessGesture(list->GetAccepterFace(), &tap);
    clock.Advance(300);
    list->ProcessGesture(list->GetAccepterFace(), &tap);
    EXPECT_EQ(checkedRows(), "3 ");
    EXPECT_EQ(markedViews(), "3 ");
    EXPECT_EQ(Take(log), (Log{"l:UIOnSelectEvent", "l:UIOnSelectConfirmEvent"}));
}

TEST_F(UICheckListTest, ViewsMadeWhileScrollingShowTheFlags)
{
    // Row 3 is the selection, row 0 is checked too; coming back, row 0's view is made last.
    tapRow(0);
    tapRow(3);
    list->ScrollTo(0, -800, 0, Kiln::ANIM_EASE_NONE);
    list->CheckVisibleViews();
    EXPECT_EQ(list->GetShownViews().count(0), 0u);
    list->ScrollTo(0, 0, 0, Kiln::ANIM_EASE_NONE);
    list->CheckVisibleViews();
    EXPECT_EQ(markedViews(), "0 3 ");
    // A new selection redraws the old selection's view, not another checked row's.
    tapRow(2);
    EXPECT_EQ(markedViews(), "0 2 3 ");
    EXPECT_EQ(list->GetShownViews().at(0)->GetY(), 0.0f);
}

TEST_F(UICheckListTest, DataChangesUncheckEverything)
{
    tapRow(1);
    tapRow(4);
    adapter->count = 5;
    adapter->NotifyDataSetChanged();
    EXPECT_EQ(list->GetCheckedFlags().size(), 5u);
    EXPECT_EQ(checkedRows(), "");
    EXPECT_EQ(markedViews(), "");
    EXPECT_FALSE(list->IsSelected(5));
    tapRow(2);
    EXPECT_EQ(checkedRows(), "2 ");

    adapter->NotifyDataSetInvalid();
    EXPECT_TRUE(list->GetCheckedFlags().empty());
    EXPECT_EQ(checkedRows(), "");
    EXPECT_EQ(markedViews(), "");
}

}  // namespace
