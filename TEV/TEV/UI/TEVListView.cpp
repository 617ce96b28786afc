/*
 * Shows the items of a DataAdapter inside a ScrollView, making components just for the records
 * that meet the visible region. A data change runs rebuild, layout and showPass in that order:
 * records are matched to the old ones by id, then sized and placed, then given components. Plain
 * scrolling comes in through OnScrollChanged and runs showPass alone. The pool, the owned index
 * range and the anchor are the state these paths share: the pool passes detached components on,
 * the range bounds the search for component owners, and the anchor says which place to return to
 * when the content moves.
 */
#include "TEV/UI/TEVListView.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnCamera.h"

#include "s3eKeyboard.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TEV {

KILN_DEFINE_CLASS_NAME(ListView, "ListView");

namespace {

constexpr float kKeyStep = 15.0f;
constexpr float kKeySeconds = 0.1f;
constexpr float kHomeEndSeconds = 0.4f;
// At f = 0 a stacked item is drawn at 0.9 of its size and 0.8 grey; both rise in a straight line
// to 1 at f = 1.
constexpr float kStackScaleBase = 0.9f;
constexpr float kStackGreyBase = 0.8f;
// A pinned item value above k + this is centred.
constexpr float kCentredFraction = 0.4f;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Grows the rectangle on both sides of each axis, so the size gains twice the amount: x 100, width
// 50 and left 10 give x 90, width 70.
Kiln::RectT<float> widened(Kiln::RectT<float> r, float left, float top)
{
    return {r.x - left, r.y - top, r.width + 2.0f * left, r.height + 2.0f * top};
}

// Rectangles that only touch do not meet, and neither does a record of zero width or height, so
// showPass makes no component for such a record.
bool meets(const ListView::DisplayedView& view, const Kiln::RectT<float>& r)
{
    const Kiln::RectT<float> v = view.GetVisibleRect(r);
    return v.width > 0.0f && v.height > 0.0f;
}

}  // namespace

// ---- Records and the pool ----

Kiln::RectT<float> ListView::DisplayedView::GetVisibleRect(const Kiln::RectT<float>& r) const
{
    // Without an overlap the width or height comes out zero or negative. Callers must test the
    // sign, as meets does, or clamp it, as applyEdgeEffect does.
    const float x0 = std::max(position.x, r.x);
    const float y0 = std::max(position.y, r.y);
    const float x1 = std::min(position.x + size.x, r.x + r.width);
    const float y1 = std::min(position.y + size.y, r.y + r.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

ListView::RecycleBox::~RecycleBox()
{
    Clear();
}

void ListView::RecycleBox::Clear()
{
    for (int i = 0; i < count; ++i)
        entries[i].component = nullptr;
    count = 0;
}

// The component leaves its parent even when the pool does not take it; a refused one simply loses
// this reference.
void ListView::RecycleBox::PutAndRemoveFromParent(Ptr<Component> component, uint32_t type)
{
    if (!component)
        return;
    component->RemoveFromParent();
    if (type == 0 || count >= kCapacity)
        return;
    entries[count].component = component;
    entries[count].type = type;
    ++count;
}

Ptr<Component> ListView::RecycleBox::Retrieve(uint32_t type)
{
    if (type == 0)
        return nullptr;
    for (int i = 0; i < count; ++i) {
        if (entries[i].type != type)
            continue;
        // The reference is copied out before the last entry overwrites this slot. The filled
        // entries stay contiguous from 0 to count - 1, and the emptied last slot keeps no second
        // reference to a component now in use. When the match is itself the last entry, the copy
        // onto itself does no harm.
        Ptr<Component> found = entries[i].component;
        --count;
        entries[i] = entries[count];
        entries[count].component = nullptr;
        return found;
    }
    return nullptr;
}

// Indexes only the records that own a component, since there is nothing to carry over from the
// others. first and last bracket those owners, so the sweep for leftovers in rebuild can skip both
// ends; with no owner the range stays empty at 0 and -1.
RecycleLookup::RecycleLookup(std::vector<ListView::DisplayedView>&& records) : old(std::move(records))
{
    for (int i = 0; i < int(old.size()); ++i) {
        if (!old[i].component)
            continue;
        // The first record wins when ids repeat.
        byId.emplace(old[i].id, i);
        if (last < first)
            first = i;
        last = i;
    }
}

ListView::DisplayedView RecycleLookup::RecycleOrCreateByID(uint64_t id, uint32_t type)
{
    auto it = byId.find(id);
    if (it != byId.end()) {
        const int index = it->second;
        // An id is handed out once: a second item with the same id gets a fresh record instead of
        // sharing the component.
        byId.erase(it);
        ListView::DisplayedView& was = old[size_t(index)];
        // When the type has changed, the old record keeps its component, and the sweep in rebuild
        // then moves it to the pool under its old type.
        if (index >= first && index <= last && was.component && was.type == type) {
            ListView::DisplayedView taken = was;
            // The old record gives up its reference, or the sweep in rebuild would detach a
            // component that now belongs to the new record.
            was.component = nullptr;
            return taken;
        }
    }
    ListView::DisplayedView fresh;
    fresh.id = id;
    fresh.type = type;
    return fresh;
}

// ---- The view ----

ListView::ListView(const Config& c) : config(c), anchor(-kInfinity)
{
    canvas = new Component;
    canvas->SetName(Kiln::String("TEV::ListView::Canvas"));
    if (config.flags & FLAG_ALIGN_END)
        SetScrolledComponentAlignment(CIwFVec2(1.0f, 1.0f));
    struct Key {
        const char* name;
        s3eKey key;
    };
    // The names must match those compared in ProcessHotkey, which tells the keys apart by name and
    // not by key code.
    static const Key keys[] = {{"right", s3eKeyRight},   {"left", s3eKeyLeft},        {"up", s3eKeyUp},
                               {"down", s3eKeyDown},     {"home", s3eKeyHome},        {"end", s3eKeyKbEnd},
                               {"pageUp", s3eKeyPageUp}, {"pageDown", s3eKeyPageDown}};
    for (const Key& k : keys)
        AddFocusHotkey(HotKey(Kiln::String(k.name), Kiln::String("focus"), k.key, this, true, false, false, false,
                              false, false, false));
    AcceptTap(false);
    SetScrolledComponent(canvas.Get());
}

ListView::~ListView()
{
    adapter = nullptr;
    pool.Clear();
    displayedViews.clear();
    canvas = nullptr;
}

void ListView::releaseComponent(DisplayedView& view)
{
    if (!view.component)
        return;
    pool.PutAndRemoveFromParent(view.component, view.type);
    view.component = nullptr;
}

// Grows the range just enough to include the index. It is a bound and not an exact set: after 3
// and 9 it also covers 4 to 8, so its readers still check each record for a component.
void ListView::noteOwner(int index)
{
    if (ownedLast < ownedFirst) {
        ownedFirst = ownedLast = index;
        return;
    }
    ownedFirst = std::min(ownedFirst, index);
    ownedLast = std::max(ownedLast, index);
}

// The old records are dropped before the rebuild so that ids of the new adapter cannot match ids
// of the old one. Their components go through the pool, where items of the same non-zero type can
// pick them up again.
void ListView::SetAdapterInternal(DataAdapter* value)
{
    adapter = value;
    versionSeen = 0;
    for (DisplayedView& view : displayedViews)
        releaseComponent(view);
    displayedViews.clear();
    ownedFirst = 0;
    ownedLast = -1;
    viewportUpdate(true, false);
}

bool ListView::CheckForModifications()
{
    if (adapterVersion() == versionSeen)
        return false;
    // The version is stored before the update, because viewportUpdate can call ScrollToStart or
    // ScrollToEnd, which come back here. With the old version still in place they would start the
    // update again without end.
    versionSeen = adapterVersion();
    viewportUpdate(true, true);
    return true;
}

// Polls the adapter's version before the scroll view advances, so the scrolling works on the
// current records.
bool ListView::Update(float ms)
{
    CheckForModifications();
    return ScrollView::Update(ms);
}

void ListView::EnableScrollToEndAfterChange(bool on)
{
    // viewportUpdate tests the jump to the start first, so it must be off for the jump to the end
    // to happen. Passing false therefore leaves both jumps off.
    rescrollAfterChange = false;
    scrollToEndAfterChange = on;
}

void ListView::viewportUpdate(bool structural, bool animate)
{
    rebuild(structural);
    // An emptied list still lays out, so that its canvas shrinks and nothing is left to
    // scroll over.
    layout();
    if (displayedViews.empty())
        return;
    if (!structural) {
        showPass(false, animate);
        return;
    }
    // The base versions are called by name: this class's own OnStructureChanged would run
    // viewportUpdate again.
    ScrollView::OnStructureChanged();
    ScrollView::OnScrollChanged();
    showPass(true, animate);
    OnDataChanged();
    if (rescrollAfterChange)
        ScrollToStart(0.0f, Kiln::ANIM_EASE_NONE);
    else if (scrollToEndAfterChange)
        ScrollToEnd(0.0f, Kiln::ANIM_EASE_NONE);
}

// Matches the records anew when forced or when the item count differs. The column count and item
// sizes are worked out each time there are items, because the available space can change while the
// data does not.
void ListView::rebuild(bool force)
{
    const int n = adapter ? adapter->GetCount() : 0;
    if (force || n != int(displayedViews.size())) {
        RecycleLookup lookup(std::move(displayedViews));
        displayedViews.clear();
        displayedViews.reserve(size_t(std::max(n, 0)));
        for (int i = 0; i < n; ++i)
            displayedViews.push_back(lookup.RecycleOrCreateByID(adapter->GetItemID(i), GetItemType(i)));
        std::vector<DisplayedView>& old = lookup.GetOld();
        // What is still here belongs to items that are gone or have changed type. The components
        // go to the pool, from which the following show pass can take them.
        for (int i = lookup.GetFirst(); i <= lookup.GetLast(); ++i)
            if (old[size_t(i)].component) {
                old[size_t(i)].component->RemoveFromParent();
                releaseComponent(old[size_t(i)]);
            }
        // Items may have moved to other indices, so the owned range is built again from the new
        // records.
        ownedFirst = 0;
        ownedLast = -1;
        for (int i = 0; i < n; ++i)
            if (displayedViews[size_t(i)].component)
                noteOwner(i);
        markAllPending = true;
    }
    if (n <= 0)
        return;
    const CIwFVec2 available = GetAvailableCanvasSize();
    const float usable =
        (config.orientation == ORIENTATION_VERTICAL ? available.x : available.y) - 2.0f * config.margin;
    if (config.columns != 0) {
        columnCount = config.columns;
    } else {
        const float step = config.minimalItemSize + config.itemSpacing;
        // Finds how many columns fit beside the first. With 320 usable, a minimal size of 100 and
        // a spacing of 10, the step is 110 and (320 - 100) / 110 gives 2, so there are 3 columns.
        // The line that sets the sizes then shares out (320 - 20) / 3 = 100 to each.
        const float fit = step > 0.0f ? std::trunc((usable - config.minimalItemSize) / step) : 0.0f;
        columnCount = int(std::max(fit, 0.0f)) + 1;
    }
    // A negative count from a configuration would divide the rows by nothing sensible.
    columnCount = std::max(columnCount, 1);
    DetermineDisplayedSizes((usable - float(columnCount - 1) * config.itemSpacing) / float(columnCount));
}

// Maps a place in layout order to a record index. The mapping is its own inverse: with 10 reversed
// records, place 2 is record 7 and place 7 is record 2.
int ListView::layoutIndex(int k) const
{
    return (config.flags & FLAG_REVERSE) ? int(displayedViews.size()) - 1 - k : k;
}

void ListView::layout()
{
    const bool vertical = config.orientation == ORIENTATION_VERTICAL;
    const int n = int(displayedViews.size());
    const int c = std::max(columnCount, 1);
    float mainCursor = config.leadingPadding;
    float crossCursor = config.margin;
    float rowExtent = 0.0f;
    int rowFirst = 0;
    for (int k = 0; k < n; ++k) {
        DisplayedView& view = displayedViews[size_t(layoutIndex(k))];
        // The spacing goes between rows only, not before the first or after the last.
        if (k > 0 && k % c == 0)
            mainCursor += config.rowSpacing;
        view.position = vertical ? CIwFVec2(crossCursor, mainCursor) : CIwFVec2(mainCursor, crossCursor);
        rowExtent = std::max(rowExtent, vertical ? view.size.y : view.size.x);
        // Closes a row when it is full or the items run out. The row's end is known only now,
        // after its largest item, so it is written back to all its records. Seven items 20 high in
        // 3 columns, with leading padding 10 and row spacing 4, close rows at k = 2, 5 and 6 with
        // ends 30, 54 and 78.
        if (k == n - 1 || (k + 1) % c == 0) {
            mainCursor += rowExtent;
            for (int j = rowFirst; j <= k; ++j)
                displayedViews[size_t(layoutIndex(j))].rowEnd = mainCursor;
            rowFirst = k + 1;
            rowExtent = 0.0f;
            crossCursor = config.margin;
        } else {
            crossCursor += (vertical ? view.size.x : view.size.y) + config.itemSpacing;
        }
    }
    mainCursor += config.trailingPadding;
    const CIwFVec2 available = GetAvailableCanvasSize();
    // Reflects each item within the full width, so this must wait until the total extent is known.
    // In a vertical list 300 wide, an item at x 10 with width 80 moves to 300 - 10 - 80 = 210.
    if (config.flags & FLAG_MIRROR_X) {
        const float e = vertical ? available.x : mainCursor;
        for (DisplayedView& view : displayedViews)
            view.position.x = e - view.position.x - view.size.x;
    }
    if (vertical)
        canvas->SetSize(available.x, mainCursor);
    else
        canvas->SetSize(mainCursor, available.y);
}

// Two bisections in layout order: the first place whose row ends beyond the region's start, then
// the first that begins at or past its end. In a vertical single column of items 50 high without
// spacing, the region 120 to 220 gives places 2 to 4, as place 2 ends at 150 and place 5 begins at
// 250.
void ListView::rowRange(const Kiln::RectT<float>& region, int& first, int& last) const
{
    const bool vertical = config.orientation == ORIENTATION_VERTICAL;
    const float low = vertical ? region.y : region.x;
    const float high = low + (vertical ? region.height : region.width);
    const int n = int(displayedViews.size());
    auto mainOf = [&](int k) {
        const DisplayedView& v = displayedViews[size_t(layoutIndex(k))];
        return vertical ? v.position.y : v.position.x;
    };
    // Layout order: rows start and end further along the main axis as k grows.
    int lo = 0;
    int hi = n;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (displayedViews[size_t(layoutIndex(mid))].rowEnd > low)
            hi = mid;
        else
            lo = mid + 1;
    }
    const int kFirst = lo;
    hi = n;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (mainOf(mid) >= high)
            hi = mid;
        else
            lo = mid + 1;
    }
    const int kLast = lo - 1;
    if (kLast < kFirst) {
        first = 0;
        last = -1;
        return;
    }
    // In a reversed list the places run against the indices, so the two ends are put in order:
    // places 2 to 4 of 10 become records 5 to 7.
    first = std::min(layoutIndex(kFirst), layoutIndex(kLast));
    last = std::max(layoutIndex(kFirst), layoutIndex(kLast));
}

Ptr<Component> ListView::makeComponent(int index, DisplayedView& view, Component* candidate)
{
    // Holds a reference to the pooled component while the subclass looks at it, since Retrieve has
    // already taken it out of the pool.
    Ptr<Component> pooled;
    if (!candidate) {
        pooled = pool.Retrieve(view.type);
        candidate = pooled.Get();
    }
    Ptr<Component> made = CreateItemComponent(index, view.size.x, view.size.y, candidate);
    // The subclass chose not to reuse the candidate, so it is detached; otherwise a refreshed
    // item's former component would stay on the canvas beside the new one.
    if (candidate && candidate != made.Get())
        candidate->RemoveFromParent();
    return made;
}

void ListView::applyEdgeEffect(DisplayedView& view, Component* component, CIwFVec2& position)
{
    const bool vertical = config.orientation == ORIENTATION_VERTICAL;
    const Kiln::RectT<float>& r = shownRegion;
    const float p = vertical ? view.position.y : view.position.x;
    const float length = vertical ? view.size.y : view.size.x;
    if (config.edgeEffect == EDGE_SQUASH) {
        const Kiln::RectT<float> visible = view.GetVisibleRect(r);
        const float seen = std::max(vertical ? visible.height : visible.width, 0.0f);
        // An item at 80 with length 40 and a region starting at 100 has 20 in view, so the factor
        // is 0.5. With the pivot at its far end, 120, it then fills 100 to 120.
        const float factor = length > 0.0f ? seen / length : 1.0f;
        const float regionStart = vertical ? r.y : r.x;
        // The part that stays visible holds still.
        const float mainPivot = p >= regionStart ? 0.0f : 1.0f;
        if (vertical) {
            component->SetPivot(0.0f, mainPivot);
            component->SetScaleXY(1.0f, factor);
        } else {
            component->SetPivot(mainPivot, 0.0f);
            component->SetScaleXY(factor, 1.0f);
        }
        return;
    }
    if (config.edgeEffect != EDGE_STACK)
        return;
    // The stacking uses the region without the row-spacing widening of the visibility tests.
    const float regionStart = (vertical ? r.y : r.x) + config.rowSpacing;
    const float regionEnd = regionStart + (vertical ? r.height : r.width) - 2.0f * config.rowSpacing;
    // Holds the item inside the region; if it is longer than the region, the start edge wins. An
    // item at 80 with length 40 and a region starting at 100 is moved to 100, which makes f = 1 -
    // 20 / 40 = 0.5, the scale 0.95 and the grey 229.
    const float stacked = std::max(std::min(p, regionEnd - length), regionStart);
    if (vertical)
        position.y = stacked;
    else
        position.x = stacked;
    float f = length > 0.0f ? 1.0f - std::fabs(stacked - p) / length : 0.0f;
    // NaN is caught first because std::clamp would let it through, and converting it to uint8_t
    // below is undefined.
    f = std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f);
    component->SetPivot(0.5f, 0.5f);
    const float scale = kStackScaleBase + (1.0f - kStackScaleBase) * f;
    component->SetScaleXY(scale, scale);
    const uint8_t grey = uint8_t(std::trunc((kStackGreyBase + (1.0f - kStackGreyBase) * f) * 255.0f));
    component->SetModelColour(CIwColour{grey, grey, grey, 255});
    // A displaced item goes to the front of the child order, before the items that lie at their
    // own places.
    if (f < 1.0f)
        canvas->MoveChildToIndex(component, 0);
}

void ListView::showPass(bool force, bool animate)
{
    const bool vertical = config.orientation == ORIENTATION_VERTICAL;
    Kiln::RectT<float> r = GetScrolledComponentVisibleRegion();
    if (config.edgeEffect == EDGE_STACK)
        r = widened(r, vertical ? 0.0f : config.rowSpacing, vertical ? config.rowSpacing : 0.0f);
    // An unchanged region ends the pass at once, so repeated scroll notices cost little. A
    // structural update forces the pass, because the items can change while the region stays the
    // same.
    if (!force && r == shownRegion)
        return;
    shownRegion = r;
    if (displayedViews.empty())
        return;
    const Kiln::RectT<float> keep = widened(r, config.keepMargin, config.keepMargin);

    // Only records near the region or holding a component can change: the pass costs what
    // is on screen, not the length of the list.
    int nearFirst = 0;
    int nearLast = -1;
    rowRange(keep, nearFirst, nearLast);
    if (markAllPending) {
        markAllPending = false;
        // Items that begin off screen count as already shown, so they are not reported as new to
        // the animation hooks when they are scrolled in later.
        for (int i = 0; i < int(displayedViews.size()); ++i)
            if (i < nearFirst || i > nearLast)
                displayedViews[size_t(i)].shownBefore = true;
    }
    int keptFirst = -1;
    int keptLast = -1;
    auto keepPass = [&](int i) {
        DisplayedView& view = displayedViews[size_t(i)];
        if (meets(view, keep)) {
            if (keptFirst < 0 || i < keptFirst)
                keptFirst = i;
            keptLast = std::max(keptLast, i);
            return;
        }
        releaseComponent(view);
        view.shownBefore = true;
    };
    for (int i = nearFirst; i <= nearLast; ++i)
        keepPass(i);
    // Owners can lie far from the present region. After a jump from records 0 to 9 to records 500
    // to 510, the first group is found and released here.
    for (int i = ownedFirst; i <= ownedLast && i < int(displayedViews.size()); ++i)
        if (i < nearFirst || i > nearLast)
            keepPass(i);
    // Each owner has now been either kept or released, so the range starts empty and the last loop
    // fills it from the kept records.
    ownedFirst = 0;
    ownedLast = -1;
    if (keptFirst < 0)
        return;

    for (int i = keptFirst; i <= keptLast; ++i) {
        DisplayedView& view = displayedViews[size_t(i)];
        // A record in the keep margin holds on to a component it already has, but none is made for
        // it until it meets the region itself.
        if (!meets(view, r))
            continue;
        bool created = false;
        if (!view.component || force) {
            Ptr<Component> made = makeComponent(i, view, view.component.Get());
            view.component = made;
            if (made)
                canvas->Add(made);
            // Also true when a forced pass refills the item's own component, so
            // UpdateVisualsAfterChanges can treat that case like a new one.
            created = true;
        }
        if (Component* component = view.component.Get()) {
            const bool isNew = !view.shownBefore;
            // The begin hook runs before the position and size are set and the commit hook after,
            // so a subclass can compare the old place with the new one.
            if (animate)
                BeginLayoutAnimationFor(i, component, isNew);
            CIwFVec2 position = view.position;
            applyEdgeEffect(view, component, position);
            // The pivot is read after applyEdgeEffect, which may have changed it. A component's
            // position is that of its pivot: an item at x 10 with width 40 and pivot 0.5 is set to
            // x 30.
            const CIwFVec2 pivot = component->GetPivot();
            const float x = position.x + pivot.x * view.size.x;
            const float y = position.y + pivot.y * view.size.y;
            if (component->GetX() != x || component->GetY() != y)
                component->SetPosition(x, y);
            if (component->GetWidth() != view.size.x || component->GetHeight() != view.size.y)
                component->SetSize(view.size.x, view.size.y);
            UpdateVisualsAfterChanges(i, component, created);
            if (animate)
                CommitLayoutAnimationFor(i, component, isNew);
        }
        view.shownBefore = true;
    }
    // Kept records outside the region may still hold components from earlier passes.
    for (int i = keptFirst; i <= keptLast; ++i)
        if (displayedViews[size_t(i)].component)
            noteOwner(i);
}

// With unchanged data only sizes and positions are worked out again. The version is stored first
// so that nested checks do not repeat the update.
void ListView::OnStructureChanged()
{
    const bool changed = adapterVersion() != versionSeen;
    versionSeen = adapterVersion();
    viewportUpdate(changed, false);
    ScrollView::OnStructureChanged();
}

// The index must be valid, so callers rule out an empty list and bring the index into range first.
bool ListView::pinTo(int index, bool centre, float seconds, Kiln::AnimEaseType ease)
{
    const DisplayedView& view = displayedViews[size_t(index)];
    return ScrollToShow({view.position.x, view.position.y, view.size.x, view.size.y}, centre, seconds, ease);
}

bool ListView::ScrollToStart(float seconds, Kiln::AnimEaseType ease)
{
    // NaN fails each anchor comparison in OnScrollChanged, so while it stands, scroll notices
    // caused by this move do not start another pin. The lasting mark is set once the move has been
    // requested.
    anchor = std::numeric_limits<float>::quiet_NaN();
    CheckForModifications();
    if (displayedViews.empty()) {
        anchor = -kInfinity;
        return false;
    }
    // The start is the first place in layout order, which in a reversed list is the last record.
    const bool moved = pinTo(layoutIndex(0), true, seconds, ease);
    anchor = -kInfinity;
    return moved;
}

bool ListView::ScrollToEnd(float seconds, Kiln::AnimEaseType ease)
{
    anchor = std::numeric_limits<float>::quiet_NaN();
    CheckForModifications();
    if (displayedViews.empty()) {
        anchor = kInfinity;
        return false;
    }
    const bool moved = pinTo(layoutIndex(int(displayedViews.size()) - 1), true, seconds, ease);
    anchor = kInfinity;
    return moved;
}

bool ListView::ScrollToPos(int index, bool centre, float seconds, Kiln::AnimEaseType ease)
{
    anchor = std::numeric_limits<float>::quiet_NaN();
    CheckForModifications();
    bool moved = false;
    if (!displayedViews.empty()) {
        index = std::clamp(index, 0, int(displayedViews.size()) - 1);
        moved = pinTo(index, centre, seconds, ease);
    }
    anchor = float(index) + (centre ? 0.5f : 0.0f);
    return moved;
}

void ListView::OnScrollChanged()
{
    // Pinning scrolls the view and can call back into this method. The inner call returns at once,
    // and the outer one does the base work and the show pass a single time, at the final offset.
    if (inScrollChange)
        return;
    inScrollChange = true;
    if (GetState() != STATE_IDLE) {
        // A scroll in motion gives up the pin, or the view would be pulled back to the anchor.
        anchor = std::numeric_limits<float>::quiet_NaN();
    } else if (anchor == -kInfinity) {
        ScrollToStart(0.0f, Kiln::ANIM_EASE_NONE);
    } else if (anchor == kInfinity) {
        ScrollToEnd(0.0f, Kiln::ANIM_EASE_NONE);
    } else if (anchor >= 0.0f) {
        // Takes the anchor apart again: 7.5 gives item 7 and a rest of 0.5, which is above 0.4 and
        // so means centred, while 7.0 gives item 7 not centred.
        int k = int(std::trunc(anchor));
        const bool centred = anchor - float(k) > kCentredFraction;
        anchor = std::numeric_limits<float>::quiet_NaN();
        CheckForModifications();
        if (!displayedViews.empty()) {
            // The list may have become shorter since the pin was set, so the pin moves to the last
            // item.
            k = std::min(k, int(displayedViews.size()) - 1);
            pinTo(k, centred, 0.0f, Kiln::ANIM_EASE_NONE);
        }
        anchor = float(k) + (centred ? 0.5f : 0.0f);
    }
    inScrollChange = false;
    ScrollView::OnScrollChanged();
    showPass(false, false);
}

Component* ListView::GetItemComponent(int index, bool create)
{
    CheckForModifications();
    if (index < 0 || index >= int(displayedViews.size()))
        return nullptr;
    DisplayedView& view = displayedViews[size_t(index)];
    if (view.component || !create)
        return view.component.Get();
    view.component = makeComponent(index, view, nullptr);
    if (Component* component = view.component.Get()) {
        const CIwFVec2 pivot = component->GetPivot();
        component->SetPosition(view.position.x + pivot.x * view.size.x, view.position.y + pivot.y * view.size.y);
        component->SetSize(view.size.x, view.size.y);
        // The component is not on the canvas yet, but the record must be in the owned range, or a
        // later keep pass could miss it and leave it unreleased.
        noteOwner(index);
    }
    return view.component.Get();
}

float ListView::GetContentSize() const
{
    return config.orientation == ORIENTATION_VERTICAL ? canvas->GetHeight() : canvas->GetWidth();
}

CIwFVec2 ListView::InputToLocalCoords(float x, float y)
{
    CIwFVec2 world(x, y);
    if (Kiln::Camera* cam = GetCamera()) {
        const CIwFVec3 w = cam->ScreenToWorldCoords(x, y, true);
        world = CIwFVec2(w.x, w.y);
    }
    return canvas->GetAnimModelPosCenter2(world);
}

int ListView::GetVisibleElementIndexAtLocalCoords(CIwFVec2 point) const
{
    const Kiln::RectT<float> r = GetScrolledComponentVisibleRegion();
    // Items in the keep margin can still be attached to the canvas, so a point outside the visible
    // region is turned away before the records are searched.
    if (point.x < r.x || point.x > r.x + r.width || point.y < r.y || point.y > r.y + r.height)
        return -1;
    // Only records in the owned range can have attached components.
    for (int i = ownedFirst; i <= ownedLast && i < int(displayedViews.size()); ++i) {
        // Edges count as inside, so on an edge shared by two items the lower index wins.
        const DisplayedView& view = displayedViews[size_t(i)];
        if (point.x >= view.position.x && point.x <= view.position.x + view.size.x && point.y >= view.position.y &&
            point.y <= view.position.y + view.size.y && view.IsComponentVisible())
            return i;
    }
    return -1;
}

// Gives the lowest index with an attached component, which can lie in the keep margin. The result
// 0 also stands for nothing displayed.
int ListView::GetFirstDisplayedPos() const
{
    for (int i = ownedFirst; i <= ownedLast && i < int(displayedViews.size()); ++i)
        if (displayedViews[size_t(i)].IsComponentVisible())
            return i;
    return 0;
}

bool ListView::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    if (event && event->Is(Kiln::TapGestureEvent::CLASS_NAME)) {
        SetFocus(true);
        // The class name test above is what makes this cast valid. Taps end here, with -1 passed
        // on when no item was hit; other gestures go to the scroll view.
        const auto* tap = static_cast<const Kiln::TapGestureEvent*>(event);
        OnItemTapped(GetVisibleElementIndexAtLocalCoords(InputToLocalCoords(tap->x, tap->y)));
        return true;
    }
    return ScrollView::ProcessGesture(source, event);
}

void ListView::ProcessHotkey(const HotKey& key)
{
    const Kiln::AnimEaseType ease = Kiln::ANIM_EASE_CUB_INOUT;
    const Kiln::String& name = key.name;
    // The page keys scroll vertically by this height whatever the list's orientation.
    const float page = GetCanvasRect().height;
    if (name == "right")
        ScrollBy(kKeyStep, 0.0f, kKeySeconds, ease);
    else if (name == "left")
        ScrollBy(-kKeyStep, 0.0f, kKeySeconds, ease);
    else if (name == "up")
        ScrollBy(0.0f, -kKeyStep, kKeySeconds, ease);
    else if (name == "down")
        ScrollBy(0.0f, kKeyStep, kKeySeconds, ease);
    else if (name == "pageUp")
        ScrollBy(0.0f, -page, kKeySeconds, ease);
    else if (name == "pageDown")
        ScrollBy(0.0f, page, kKeySeconds, ease);
    else if (name == "home")
        ScrollTo(0.0f, 0.0f, kHomeEndSeconds, ease);
    else if (name == "end")
        ScrollTo(canvas->GetWidth(), canvas->GetHeight(), kHomeEndSeconds, ease);
}

}  // namespace TEV
