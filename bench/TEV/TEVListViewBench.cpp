// One frame of a scrolling list view: the finger moves the list by 30 units (rows come and
// go every other frame), then the frame's update walk. Run for 100 and 10,000 rows: the
// target is the same cost for both, since only the rows on screen have components and the
// pass that shows them looks only at those rows. Counters: components made and rows
// attached per frame.
#include "TEV/UI/TEVListView.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnAnimTimeline.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

class BenchAdapter : public TEV::DataAdapter {
public:
    explicit BenchAdapter(int n) : count(n) {}
    int GetCount() const override { return count; }
    uint64_t GetItemID(int index) const override { return uint64_t(index) + 1; }
    int count;
};

class BenchList : public TEV::ListView {
public:
    BenchList() : ListView(Config{}) {}
    uint32_t GetItemType(int) const override { return 1; }
    Ptr<TEV::Component> CreateItemComponent(int, float, float, TEV::Component* recycled) const override
    {
        if (recycled)
            return Ptr<TEV::Component>(recycled);
        ++made;
        return Ptr<TEV::Component>(new TEV::Component);
    }
    void DetermineDisplayedSizes(float cross) override
    {
        for (DisplayedView& v : GetDisplayedViews())
            v.size = CIwFVec2(cross, 60.0f);
    }
    mutable int64_t made = 0;
};

void BM_ListViewScrollFrame(benchmark::State& state)
{
    Ptr<BenchList> list = new BenchList;
    list->SetSize(400, 800);
    Ptr<BenchAdapter> adapter = new BenchAdapter(int(state.range(0)));
    list->SetAdapterInternal(adapter.Get());
    Kiln::TouchStartGestureEvent start;
    start.Set(1, 200, 0);
    list->ProcessGesture(list.Get(), &start);
    Kiln::TouchMoveGestureEvent move;
    // Back and forth over 3000 units, which both lists have.
    float y = 0.0f;
    float step = -30.0f;
    const int64_t madeBefore = list->made;
    for (auto _ : state) {
        y += step;
        if (y <= -3000.0f || y >= 0.0f)
            step = -step;
        move.Set(1, 200, y);
        list->ProcessGesture(list.Get(), &move);
        Kiln::AnimTimeline::updateRunCount();
        list->UpdateComponent(16.0f);
    }
    list->CancelGesture(1);
    int attached = 0;
    for (const auto& v : list->GetDisplayedViews())
        attached += v.IsComponentVisible() ? 1 : 0;
    state.counters["made/frame"] = benchmark::Counter(double(list->made - madeBefore) / double(state.iterations()));
    state.counters["attached"] = double(attached);
}

BENCHMARK(BM_ListViewScrollFrame)->Arg(100)->Arg(10000);

}  // namespace
