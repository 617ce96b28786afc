// List adapters and the scroll list: the string adapter's positions, sorting and
// notifications; permutations; the list's item geometry, the views it keeps near the
// window while scrolling, taps that select and confirm, refused selections, and data
// changes that refill the shown views instead of building every row again.
#include "TEVFakeClock.h"
#include "TEVTestGame.h"
#include "TEVUITestWidgets.h"

#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUIStringAdapter.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using TEV::UIScrollList;
using TEV::UIStringAdapter;
using TEV::test::LogListener;
using Log = std::vector<std::string>;

// Copies the adapter's strings in their current order into standard strings, so that a whole order
// can be compared with one expected vector.
std::vector<std::string> listStrings(UIStringAdapter& adapter)
{
    std::vector<std::string> out;
    for (const Kiln::String& s : adapter.GetData())
        out.emplace_back(s.c_str());
    return out;
}

// Counts the calls it gets, one per registration, so an observer registered twice counts twice. It
// keeps a plain pointer to the adapter, which must outlive it.
class CountingObserver : public TEV::UIDataSetObserver {
public:
    explicit CountingObserver(TEV::UIListAdapter* a) : adapter(a) {}
    void NotifyDataSetChanged() override { ++changed; }
    void NotifyDataSetInvalid() override
    {
        ++invalid;
        // Read inside the callback: that is the only way to tell whether the adapter was already
        // invalid when it told its observers. The field starts as true, so a false can only come
        // from here.
        validWhenTold = adapter->IsValid();
    }
    TEV::UIListAdapter* adapter;
    int changed = 0;
    int invalid = 0;
    bool validWhenTold = true;
};

TEST(UIListAdapterTest, StringAdapterPositionsFollowTheFirstNotification)
{
    Ptr<UIStringAdapter> adapter = new UIStringAdapter({"a", "b", "c"}, "font");
    EXPECT_TRUE(adapter->IsValid());
    // A filled adapter has no earlier order until it has notified once, so every old position is
    // -1 here. The first notification makes the current order the reference, and each index then
    // maps to itself.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(adapter->GetOldPosition(i), -1) << i;
    adapter->NotifyDataSetChanged();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(adapter->GetOldPosition(i), i);
        EXPECT_EQ(adapter->GetNewPosition(i), i);
    }
    // An index beyond the three items gives -1, the same answer as for an item that has no place.
    EXPECT_EQ(adapter->GetNewPosition(7), -1);
}

TEST(UIListAdapterTest, SortedAddKeepsEveryItemsOldIndex)
{
    Ptr<UIStringAdapter> adapter = new UIStringAdapter({"plum", "fig", "melon"}, "font");
    // Observers see the moves of the change while they are told.
    struct Reader : TEV::UIDataSetObserver {
        void NotifyDataSetChanged() override
        {
            // The old positions must be collected during the call. Once the notification is over
            // they describe the new order, and the moves can no longer be read.
            for (int i = 0; i < 4; ++i)
                old.push_back(adapter->GetOldPosition(i));
        }
        void NotifyDataSetInvalid() override {}
        UIStringAdapter* adapter = nullptr;
        std::vector<int> old;
    } reader;
    reader.adapter = adapter.Get();
    adapter->RegisterDataSetObserver(&reader);
    adapter->AddString("kiwi", true);
    // The expected order goes by length, not by alphabet: fig (3), then plum and kiwi (4 each),
    // then melon (5). Plum stays before kiwi because it was there first.
    EXPECT_EQ(listStrings(*adapter), (std::vector<std::string>{"fig", "plum", "kiwi", "melon"}));
    // Read by new index: fig was at 1, plum at 0, kiwi is new and gives -1, melon was at 2.
    EXPECT_EQ(reader.old, (std::vector<int>{1, 0, -1, 2}));
    // After the notification the current order is the reference.
    EXPECT_EQ(adapter->GetOldPosition(2), 2);
}

TEST(UIListAdapterTest, NotificationsReachEveryEntryAndInvalidComesFirst)
{
    Ptr<UIStringAdapter> adapter = new UIStringAdapter("font");
    CountingObserver once(adapter.Get());
    CountingObserver twice(adapter.Get());
    adapter->RegisterDataSetObserver(&once);
    adapter->RegisterDataSetObserver(&twice);
    adapter->RegisterDataSetObserver(&twice);
    adapter->RegisterDataSetObserver(nullptr);
    // There is nothing to clear, yet the observers are told all the same. The null entry
    // registered above is passed over without harm.
    adapter->ClearStrings();
    EXPECT_EQ(once.changed, 1);
    EXPECT_EQ(twice.changed, 2);
    adapter->NotifyDataSetInvalid();
    EXPECT_FALSE(adapter->IsValid());
    EXPECT_FALSE(once.validWhenTold);
    EXPECT_EQ(twice.invalid, 2);
    adapter->RemoveDataSetObserver(&twice);
    // One removal takes out both entries of this observer, as its count staying at 2 below
    // confirms. The two entries left are the other observer and the null one, which is counted
    // though it is never called.
    EXPECT_EQ(adapter->GetObserverCount(), 2u);
    adapter->AddStrings({"x", "y"}, false);
    EXPECT_EQ(twice.changed, 2);
    EXPECT_EQ(adapter->GetCount(), 2);
}

TEST(UIListAdapterTest, PermutationsApplyInPlace)
{
    // Entry i of a permutation names the source index for slot i: {2, 0, 1} turns 10, 11, 12 into
    // 12, 10, 11. Read the other way round it would give 11, 12, 10. Only that case tells the two
    // readings apart, since the other permutations are their own inverses.
    struct Case {
        std::vector<int> items;
        std::vector<uint64_t> permutation;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{}, {}, {}},
        {{10, 11, 12}, {0, 1, 2}, {10, 11, 12}},
        {{10, 11, 12}, {2, 0, 1}, {12, 10, 11}},
        {{10, 11, 12, 13}, {1, 0, 3, 2}, {11, 10, 13, 12}},
        {{10, 11, 12, 13, 14}, {4, 3, 2, 1, 0}, {14, 13, 12, 11, 10}},
    };
    for (const Case& c : cases) {
        std::vector<int> items = c.items;
        TEV::UIListAdapter::ApplyPermutationInPlace(items, c.permutation);
        EXPECT_EQ(items, c.expected);
    }
    const std::vector<int> values{3, 1, 2, 1};
    // The result lists source indices in sorted order: the 1s at 1 and 3, the 2 at 2, the 3 at 0.
    // Equal values keep their order, so 1 comes before 3.
    EXPECT_EQ(TEV::UIListAdapter::SortPermutation(values, [](int a, int b) { return a < b; }),
              (std::vector<uint64_t>{1, 3, 2, 0}));
}

// Rows of plain components, `length` long, counted as they are made; may refuse one item.
class RowAdapter : public TEV::UIListAdapter {
public:
    explicit RowAdapter(int n, float l = 50.0f) : count(n), length(l) { valid = true; }
    int GetCount() override { return count; }
    // Refills the view it is handed, or builds one if there is none. The two counters let a test
    // tell reuse from building.
    Ptr<TEV::Component> GetComponent(int index, TEV::Component* reuse, TEV::Component* container,
                                     bool selected) override
    {
        Ptr<TEV::Component> view(reuse);
        if (!view) {
            view = new TEV::Area(TEV::Area::BG_COLOR);
            // A view built only to be measured is left out, so the count stands for rows built to
            // be shown.
            if (!measuring)
                ++made;
        } else {
            ++refilled;
        }
        view->SetSize(container ? container->GetWidth() : 100.0f, length);
        // The name carries the row index, with a star when selected, so a test can read from a
        // view which data it was last filled with.
        view->SetName(Kiln::String((std::to_string(index) + (selected ? "*" : "")).c_str()));
        return view;
    }
    // Leaves the measuring to the base class and raises the flag around it, so that GetComponent
    // can tell such requests apart.
    void GetComponentSize(int index, float& w, float& h, TEV::Component* container, bool selected) override
    {
        measuring = true;
        UIListAdapter::GetComponentSize(index, w, h, container, selected);
        measuring = false;
    }
    // An empty table means that nothing moved. A filled one is indexed without a check, so it
    // needs an entry for every index the list may ask for.
    int GetOldPosition(int index) override { return oldOf.empty() ? index : oldOf[size_t(index)]; }
    int GetNewPosition(int old) override { return newOf.empty() ? old : newOf[size_t(old)]; }
    bool Select(int index) override { return index != refused; }
    // Only sets the flag. The list hears of it with the next notification, which the test must
    // send itself.
    void SetValid(bool on) { valid = on; }

    int count;
    float length;
    int made = 0;
    int refilled = 0;
    bool measuring = false;
    int refused = -1;
    // This table has one entry per current row, the next one per earlier row, with -1 for a row
    // that has no counterpart. After a change in the row count their lengths therefore differ.
    std::vector<int> oldOf;
    std::vector<int> newOf;
};

// A 200 x 200 vertical list of twenty rows of 50.
class UIScrollListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game = new TEV::test::TestGame;
        list = new UIScrollList(UIScrollList::LIST_PLAIN, true, false);
        list->SetSize(200, 200);
        adapter = new RowAdapter(20);
        list->SetAdapter(adapter.Get());
        listener = new LogListener("l", &log);
        // Registered after the adapter is set, so the log holds nothing from the set-up. One
        // listener takes all three events, which keeps their order in a single log.
        for (const char* name : {TEV::UIOnSelectEvent::CLASS_NAME, TEV::UIOnSelectConfirmEvent::CLASS_NAME,
                                 TEV::UIOnNothingSelectedEvent::CLASS_NAME})
            list->RegisterListener(name, listener.Get());
    }
    void TearDown() override
    {
        list = nullptr;
        adapter = nullptr;
        game = nullptr;
    }
    std::set<int> shown() const
    {
        std::set<int> out;
        for (const auto& entry : list->GetShownViews())
            out.insert(entry.first);
        return out;
    }
    // Both ends are included: range(0, 9) is ten rows.
    static std::set<int> range(int from, int to)
    {
        std::set<int> out;
        for (int i = from; i <= to; ++i)
            out.insert(i);
        return out;
    }
    // Runs a frame, then hands the tap straight to the list, so even a point outside its bounds
    // reaches it. Returns whether the list consumed the tap.
    bool tapAt(float x, float y)
    {
        TEV::test::RunFrame(list.Get());
        Kiln::TapGestureEvent tap;
        tap.Set(x, y);
        return list->ProcessGesture(list->GetAccepterFace(), &tap);
    }
    // Reads the position from the list's own event object, which still holds what was last sent,
    // and not from the current selection.
    int selectedPositionHeard() const { return list->GetSelectEvent()->position; }

    // Declared first, so it is made before the list and the game and destroyed after them.
    TEV::test::FakeClock clock;
    Ptr<TEV::test::TestGame> game;
    Ptr<UIScrollList> list;
    Ptr<RowAdapter> adapter;
    Ptr<LogListener> listener;
    Log log;
};

TEST_F(UIScrollListTest, GeometryAndTheViewsNearTheWindow)
{
    ASSERT_EQ(list->GetItemStarts().size(), 20u);
    EXPECT_EQ(list->GetItemStarts()[1], 50.0f);
    EXPECT_EQ(list->GetItemStarts()[19], 950.0f);
    EXPECT_EQ(list->GetContentSize(), 1000.0f);
    EXPECT_EQ(list->GetAverageItemLength(), 50.0f);
    // Up to 0 + 300 + 200.
    EXPECT_EQ(shown(), range(0, 9));
    EXPECT_EQ(list->GetShownViews().at(3)->GetY(), 150.0f);
    EXPECT_EQ(list->GetCanvas()->GetChildren().size(), 10u);

    list->ScrollTo(0, -250, 0, Kiln::ANIM_EASE_NONE);
    list->CheckVisibleViews();
    EXPECT_EQ(shown(), range(0, 14));
    // Far down, the first rows go.
    list->ScrollTo(0, -800, 0, Kiln::ANIM_EASE_NONE);
    list->CheckVisibleViews();
    // The window starts at 800, and 300 above it is 500. Row 9 ends exactly there and is still
    // kept, while row 8 ends at 450 and goes.
    EXPECT_EQ(shown(), range(9, 19));
    EXPECT_EQ(list->GetFirstDisplayedPos(), 9);
}

TEST_F(UIScrollListTest, TapsSelectConfirmAndRepeat)
{
    // Row 3 covers y 150..200 of the list.
    EXPECT_TRUE(tapAt(50, 175));
    EXPECT_EQ(list->GetSelectedPosition(), 3);
    EXPECT_EQ(selectedPositionHeard(), 3);
    EXPECT_EQ(list->GetSelectedView()->GetName(), Kiln::String("3*"));
    // The second tap on the same row comes 500 later and confirms; the third, another 1000 later,
    // counts as a plain selection again. None of them builds a view.
    clock.Advance(500);
    EXPECT_TRUE(tapAt(50, 175));
    clock.Advance(1000);
    const int made = adapter->made;
    EXPECT_TRUE(tapAt(50, 175));
    EXPECT_EQ(log, (Log{"l:UIOnSelectEvent", "l:UIOnSelectConfirmEvent", "l:UIOnSelectEvent"}));
    EXPECT_EQ(adapter->made, made);

    // A new selection refills the old row and the new one.
    log.clear();
    EXPECT_TRUE(tapAt(50, 25));
    EXPECT_EQ(list->GetShownViews().at(3)->GetName(), Kiln::String("3"));
    EXPECT_EQ(list->GetShownViews().at(0)->GetName(), Kiln::String("0*"));
    EXPECT_EQ(log, (Log{"l:UIOnSelectEvent"}));
}

TEST_F(UIScrollListTest, EmptyTapsAndRefusedSelections)
{
    // Outside the list, nothing selected: reported with or without the flag.
    for (bool notify : {false, true}) {
        list->SetNotifyEmptyTaps(notify);
        log.clear();
        EXPECT_TRUE(tapAt(50, 500));
        EXPECT_EQ(log, (Log{"l:UIOnNothingSelectedEvent"})) << notify;
    }
    adapter->refused = 2;
    log.clear();
    // Row 2 covers y 100 to 150. When the adapter refuses it, the tap is not consumed, nothing is
    // selected and no event is sent.
    EXPECT_FALSE(tapAt(50, 125));
    EXPECT_EQ(list->GetSelectedPosition(), -1);
    EXPECT_TRUE(log.empty());

    tapAt(50, 25);
    log.clear();
    // With the flag an empty tap reports the selection again; without it, nothing.
    list->SetNotifyEmptyTaps(true);
    tapAt(50, 500);
    list->SetNotifyEmptyTaps(false);
    tapAt(50, 500);
    EXPECT_EQ(log, (Log{"l:UIOnSelectEvent"}));
    // The taps outside did not clear the selection: the repeated event still carries row 0.
    EXPECT_EQ(selectedPositionHeard(), 0);

    // No adapter: consumed, nothing said.
    list->SetAdapter(nullptr);
    log.clear();
    EXPECT_TRUE(tapAt(50, 25));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(list->GetShownViews().empty());
}

TEST_F(UIScrollListTest, DataChangesRefillTheShownViews)
{
    // Five rows; row 0 goes: old 1..4 are now 0..3.
    adapter = new RowAdapter(5);
    list->SetAdapter(adapter.Get());
    // Held, so that a view the list lets go of can still be asked for its parent.
    std::vector<Ptr<TEV::Component>> before;
    // The checks on before[0] and before[1] rely on this walk going in row order. Five rows of 50
    // end at 250, so all of them are shown.
    for (const auto& entry : list->GetShownViews())
        before.push_back(entry.second);
    ASSERT_EQ(before.size(), 5u);
    const int made = adapter->made;
    // The count and both tables must be in place before the notification, because the list asks
    // for them while it handles it.
    adapter->count = 4;
    adapter->newOf = {-1, 0, 1, 2, 3};
    adapter->oldOf = {1, 2, 3, 4};
    adapter->NotifyDataSetChanged();
    EXPECT_EQ(shown(), range(0, 3));
    // The very object that showed row 1 now shows row 0 and has moved from y 50 to 0. The view of
    // the removed row is detached, and nothing new is built.
    EXPECT_EQ(list->GetShownViews().at(0).Get(), before[1].Get());
    EXPECT_EQ(list->GetShownViews().at(0)->GetY(), 0.0f);
    EXPECT_EQ(before[0]->GetParent(), nullptr);
    EXPECT_EQ(adapter->made, made);
    EXPECT_EQ(list->GetCanvas()->GetChildren().size(), 4u);

    // A new row at the end gets a view of its own; the others are kept.
    adapter->count = 5;
    adapter->newOf = {0, 1, 2, 3};
    adapter->oldOf = {0, 1, 2, 3, -1};
    adapter->NotifyDataSetChanged();
    EXPECT_EQ(shown(), range(0, 4));
    EXPECT_EQ(adapter->made, made + 1);

    // Invalid data shows nothing.
    adapter->SetValid(false);
    // The count is still 5, but validity decides: the list drops every view.
    adapter->NotifyDataSetChanged();
    EXPECT_TRUE(list->GetShownViews().empty());
}

TEST_F(UIScrollListTest, RescrollAfterChangeAndTheSelectionDefault)
{
    list->ScrollTo(0, -300, 0, Kiln::ANIM_EASE_NONE);
    adapter->NotifyDataSetChanged();
    // By default a data change takes the list back to its start.
    EXPECT_EQ(list->GetCanvas()->GetY(), 0.0f);
    // From this call on, with false passed, a data change leaves the canvas where it is.
    list->DisableRescrollAfterChange(false);
    list->ScrollTo(0, -300, 0, Kiln::ANIM_EASE_NONE);
    adapter->NotifyDataSetChanged();
    EXPECT_EQ(list->GetCanvas()->GetY(), -300.0f);
    list->EnableScrollToEndAfterChange(true);
    adapter->NotifyDataSetChanged();
    // The end is the window less the content: 200 - 1000 = -800. This setting wins over keeping
    // the position.
    EXPECT_EQ(list->GetCanvas()->GetY(), -800.0f);

    list->SetSelected(4, true);
    EXPECT_EQ(list->GetSelectedPosition(), 4);
    // The canvas stands at -800, so this tap falls at content y 825, on row 16. Whatever it
    // selects, the data change brings the selection back to 4. The log check accepts either
    // outcome of the tap.
    tapAt(50, 25);
    adapter->NotifyDataSetChanged();
    EXPECT_EQ(list->GetSelectedPosition(), 4);
    EXPECT_TRUE(log == Log{"l:UIOnSelectEvent"} || log.empty());
}

TEST_F(UIScrollListTest, KeysScrollAndSqueezedItems)
{
    // Hands the key straight to the list and then runs one frame, so each position below is read
    // after that frame.
    const auto press = [&](const char* name) {
        TEV::HotKey key(name, "focus", s3eKeyAbsGameA, list.Get(), true, false, false, false, false, false, false);
        list->ProcessHotkey(key);
        TEV::test::RunFrame(list.Get(), 1000.0f);
    };
    press("pageDown");
    // A page is the window's height, 200; a single step, as the next presses show, is 15.
    EXPECT_EQ(list->GetCanvas()->GetY(), -200.0f);
    // Each press one step on from where the list stands.
    press("down");
    EXPECT_EQ(list->GetCanvas()->GetY(), -215.0f);
    press("down");
    EXPECT_EQ(list->GetCanvas()->GetY(), -230.0f);
    press("up");
    EXPECT_EQ(list->GetCanvas()->GetY(), -215.0f);
    // Steps stop at either end.
    press("end");
    EXPECT_EQ(list->GetCanvas()->GetY(), -800.0f);
    press("pageDown");
    EXPECT_EQ(list->GetCanvas()->GetY(), -800.0f);
    press("down");
    EXPECT_EQ(list->GetCanvas()->GetY(), -800.0f);
    press("home");
    EXPECT_EQ(list->GetCanvas()->GetY(), 0.0f);
    press("up");
    EXPECT_EQ(list->GetCanvas()->GetY(), 0.0f);
    press("pageUp");
    EXPECT_EQ(list->GetCanvas()->GetY(), 0.0f);
    press("left");
    // A vertical list does not move sideways.
    EXPECT_EQ(list->GetCanvas()->GetX(), 0.0f);

    // An item half above the window's top is squeezed to half at the top edge.
    Ptr<UIScrollList> squeeze = new UIScrollList(UIScrollList::LIST_SQUEEZE, true, false);
    squeeze->SetSize(200, 200);
    Ptr<RowAdapter> rows = new RowAdapter(20);
    squeeze->SetAdapter(rows.Get());
    squeeze->ScrollTo(0, -75, 0, Kiln::ANIM_EASE_NONE);
    squeeze->CheckVisibleViews();
    TEV::Component* half = squeeze->GetShownViews().at(1).Get();
    // Row 1 covers 50 to 100 and the window starts at 75, so 25 of its 50 remain: a scale of 0.5,
    // placed at 75 instead of 50.
    EXPECT_FLOAT_EQ(half->GetScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(half->GetY(), 75.0f);
}

TEST_F(UIScrollListTest, AMirroredListsContentFollowsTheFinger)
{
    for (bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored" : "plain");
        Ptr<UIScrollList> rows = new UIScrollList(UIScrollList::LIST_PLAIN, true, mirrored);
        rows->SetSize(200, 200);
        Ptr<RowAdapter> data = new RowAdapter(20);
        rows->SetAdapter(data.Get());
        // Starting at -400 leaves room to scroll both ways, so neither end can cut the drag short.
        // Row 10, at 500 to 550, stays near the window throughout.
        rows->ScrollTo(0, -400, 0, Kiln::ANIM_EASE_NONE);
        rows->CheckVisibleViews();
        TEV::test::RunFrame(rows.Get());
        TEV::Component* row = rows->GetShownViews().at(10).Get();
        const float before = row->GetWorldPos2(CIwFVec2(0, 0)).y;
        // The finger goes down by 40 in two moves.
        Kiln::TouchStartGestureEvent start;
        start.Set(3, 100, 100);
        rows->ProcessGesture(rows->GetAccepterFace(), &start);
        for (float y : {120.0f, 140.0f}) {
            Kiln::TouchMoveGestureEvent move;
            move.Set(3, 100, y);
            rows->ProcessGesture(rows->GetAccepterFace(), &move);
        }
        TEV::test::RunFrame(rows.Get());
        // The row is measured in world coordinates because the canvas moves in opposite directions
        // in the two lists: -400 becomes -360 in the plain one and -440 in the mirrored one, while
        // on screen both follow the finger by 40.
        EXPECT_FLOAT_EQ(row->GetWorldPos2(CIwFVec2(0, 0)).y - before, 40.0f);
        EXPECT_FLOAT_EQ(rows->GetCanvas()->GetY(), mirrored ? -440.0f : -360.0f);
        // Another finger's move changes nothing.
        Kiln::TouchMoveGestureEvent other;
        other.Set(4, 100, 10);
        rows->ProcessGesture(rows->GetAccepterFace(), &other);
        Kiln::TouchMoveGestureEvent still;
        // The first finger repeats its last place. Had the other finger's move to 10 been taken as
        // the reference, this one would shift the canvas by 130.
        still.Set(3, 100, 140);
        rows->ProcessGesture(rows->GetAccepterFace(), &still);
        EXPECT_FLOAT_EQ(rows->GetCanvas()->GetY(), mirrored ? -440.0f : -360.0f);
    }
}

}  // namespace
