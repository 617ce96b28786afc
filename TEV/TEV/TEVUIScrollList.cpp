/*
 * Shows an adapter's items on a scrolling canvas while holding views just for those in or near the
 * window. RefreshPositions asks the adapter for item sizes and lays out start and end offsets; the
 * view code relies on these, so it must run before views are built. UpdateList builds the views
 * from nothing, UpdateViewport carries existing ones over a data change or resize, and
 * CheckVisibleViews drops and adds views as the canvas moves. All three keep shownViews, a map
 * from item position to view, in step with the canvas's children. Taps and SetSelected change the
 * selection and have the adapter refill the two views concerned.
 */
#include "TEV/TEVUIScrollList.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include "s3eTimer.h"

#include <algorithm>
#include <cmath>

namespace TEV {

KILN_DEFINE_CLASS_NAME(UIOnSelectEvent, "UIOnSelectEvent");
KILN_DEFINE_CLASS_NAME(UIOnSelectConfirmEvent, "UIOnSelectConfirmEvent");
KILN_DEFINE_CLASS_NAME(UIOnNothingSelectedEvent, "UIOnNothingSelectedEvent");
KILN_DEFINE_CLASS_NAME(UIScrollList, "UIScrollList");

namespace {

// A second tap this soon after the selection changed confirms it.
constexpr int64_t kConfirmMs = 999;
constexpr float kKeyStepSeconds = 0.1f;
// For home, end and the page keys, which travel further than an arrow key.
constexpr float kKeyJumpSeconds = 0.4f;
// Used here for the arrow keys; the wheel itself goes through the scroll area's own step.
constexpr float kListWheelStep = 15.0f;

// Tells PositionView whether a view's position means its centre. Exact comparison works because
// 0.5 has an exact float form.
bool listPivotCentred(const Component* view)
{
    const CIwFVec2 pivot = view->GetPivot();
    return pivot.x == 0.5f && pivot.y == 0.5f;
}

// low is view length minus canvas length. For a view of 300 and a canvas of 1000 it is -700, so
// -900 becomes -700. For a canvas of 200 it is +100, above high; the inner min turns it into 0, so
// a short canvas stays at 0.
float clampListOffset(float value, float low, float high)
{
    return std::max(std::min(value, high), std::min(low, high));
}

}  // namespace

// The constructors differ in the background handed to the base. The three members must be set
// before initList, which reads them.
UIScrollList::UIScrollList(ListType type, bool isVertical, bool isMirrored)
    : listType(type), vertical(isVertical), mirrored(isMirrored)
{
    initList();
}

UIScrollList::UIScrollList(Kiln::Texture* texture, ListType type, bool isVertical, bool isMirrored)
    : UIScrollArea(texture), listType(type), vertical(isVertical), mirrored(isMirrored)
{
    initList();
}

UIScrollList::UIScrollList(const char* image, ListType type, bool isVertical, bool isMirrored)
    : UIScrollArea(image), listType(type), vertical(isVertical), mirrored(isMirrored)
{
    initList();
}

UIScrollList::UIScrollList(uint8_t r, uint8_t g, uint8_t b, uint8_t a, ListType type, bool isVertical, bool isMirrored)
    : UIScrollArea(r, g, b, a), listType(type), vertical(isVertical), mirrored(isMirrored)
{
    initList();
}

UIScrollList::~UIScrollList()
{
    // The adapter may live on elsewhere; still registered, it would notify a destroyed list.
    if (adapter)
        adapter->RemoveDataSetObserver(this);
    shownViews.clear();
    selectedView = nullptr;
    adapter = nullptr;
}

// Runs once, from the constructors. The listener registered here is the list itself: its own
// scroll-move events come back to ProcessGesture, which is how scrolling reaches
// CheckVisibleViews.
void UIScrollList::initList()
{
    SetHorizontalScroll(!vertical);
    SetVerticalScroll(vertical);
    RegisterListener(UIOnScrollMoveEvent::CLASS_NAME, this);
    // Mirrored: the canvas is rehung under an area scaled by -1 along the scrolling axis, so the
    // items run the other way. PositionView gives the views a negative scale too, which turns
    // their content upright again.
    if (mirrored) {
        mirrorArea = new Area(BG_NONE);
        mirrorArea->SetScaleXY(vertical ? 1.0f : -1.0f, vertical ? -1.0f : 1.0f);
        Ptr<Component> canvasRef(GetCanvas());
        canvasRef->RemoveFromParent();
        mirrorArea->Component::Add(canvasRef);
        // Calls the base version on purpose: the scroll area's Add puts children onto the canvas,
        // which would hang the mirror area below its own child.
        Component::Add(Ptr<Component>(mirrorArea.Get()));
    }
    struct Binding {
        const char* name;
        s3eKey key;
    };
    // ProcessHotkey compares against these names, so both places must change together.
    for (const Binding& binding : {Binding{"right", s3eKeyRight}, Binding{"left", s3eKeyLeft}, Binding{"up", s3eKeyUp},
                                   Binding{"down", s3eKeyDown}, Binding{"home", s3eKeyHome}, Binding{"end", s3eKeyEnd},
                                   Binding{"pageUp", s3eKeyPageUp}, Binding{"pageDown", s3eKeyPageDown}})
        AddFocusHotkey(
            HotKey(binding.name, "focus", binding.key, this, true, false, false, false, false, false, false));
}

// A null adapter is allowed and leaves the list empty. The selection is reset before
// RefreshPositions, since the adapter is told which item is selected when it gives sizes.
void UIScrollList::SetAdapter(UIListAdapter* newAdapter)
{
    if (adapter)
        adapter->RemoveDataSetObserver(this);
    adapter = newAdapter;
    if (adapter)
        adapter->RegisterDataSetObserver(this);
    selectedPosition = defaultSelection;
    dropAllViews();
    selectedView = nullptr;
    RefreshPositions();
    UpdateList();
}

// Keeps the views that survive the change, unlike NotifyDataSetInvalid, which rebuilds them all.
// This one also returns the selection to the default; the other leaves it alone.
void UIScrollList::NotifyDataSetChanged()
{
    selectedPosition = defaultSelection;
    selectedView = nullptr;
    RefreshPositions();
    UpdateViewport();
}

void UIScrollList::NotifyDataSetInvalid()
{
    RefreshPositions();
    UpdateList();
}

// Lays the items end to end with the gap between neighbours. Lengths 50 and 30 with a gap of 10
// give starts 0 and 60, ends 50 and 90, a canvas length of 90 and an average of 45, gaps included.
// No adapter or no items gives empty arrays and length 0.
void UIScrollList::RefreshPositions()
{
    itemStarts.clear();
    itemEnds.clear();
    const int n = adapter ? adapter->GetCount() : 0;
    float pos = 0.0f;
    for (int i = 0; i < n; ++i) {
        float w = 0.0f;
        float h = 0.0f;
        adapter->GetComponentSize(i, w, h, this, IsSelected(i));
        if (i > 0)
            pos += itemGap;
        itemStarts.push_back(pos);
        pos += vertical ? h : w;
        itemEnds.push_back(pos);
    }
    averageItemLength = n >= 1 ? pos / float(n) : 0.0f;
    // Across the scrolling axis the canvas is exactly as wide as the view, so that axis does not
    // scroll. The size must be set before the jump below, because ScrollTo clamps against it.
    if (vertical)
        SetCanvasSize(GetWidth(), pos);
    else
        SetCanvasSize(pos, GetHeight());
    if (n >= 1) {
        if (rescrollAfterChange)
            scrollToItem(0);
        else if (scrollToEndAfterChange)
            scrollToItem(n - 1);
    }
}

// The position must be a valid index; callers check. ScrollTo clamps the target, so in a canvas of
// 1000 and a view of 300 an item starting at 960 leads to -700 and not to -960.
void UIScrollList::scrollToItem(int position)
{
    const float start = itemStarts[size_t(position)];
    if (vertical)
        ScrollTo(0.0f, -start, 0.0f, Kiln::ANIM_EASE_NONE);
    else
        ScrollTo(-start, 0.0f, 0.0f, Kiln::ANIM_EASE_NONE);
}

// Guesses the index from the average length, then steps back until the item starts at or before
// the offset. It does not step forward, so the answer can be too early: lengths 10, 10, 100, 100
// average 55, offset 100 gives item 1, though item 2 covers it. Callers must cope with an early
// start.
int UIScrollList::firstItemAt(float offset) const
{
    if (itemStarts.empty())
        return 0;
    int k = averageItemLength > 0.0f ? int(offset / averageItemLength) : 0;
    k = std::clamp(k, 0, int(itemStarts.size()) - 1);
    while (k > 0 && itemStarts[size_t(k)] > offset)
        --k;
    return k;
}

// 0 at the start, negative once scrolled on, positive while the canvas is pulled past its start.
// Callers that take fabs of it lose that last distinction.
float UIScrollList::canvasPosAlongAxis() const
{
    float x = 0.0f;
    float y = 0.0f;
    GetCurrentCanvasPos(x, y);
    return vertical ? y : x;
}

float UIScrollList::farEdge(int position, Component* view) const
{
    // A flipped view's own edges run the other way: the geometry knows where it ends.
    if (mirrored)
        return itemEnds[size_t(position)];
    return vertical ? view->GetBottom() : view->GetRight();
}

void UIScrollList::dropAllViews()
{
    for (auto& entry : shownViews)
        if (entry.second)
            entry.second->RemoveFromParent();
    shownViews.clear();
}

// Does not touch shownViews. Callers pass a reference to the map's own entry, so they must erase
// it after this call, not before.
void UIScrollList::dropView(const Ptr<Component>& view)
{
    if (view.Get() == selectedView.Get())
        selectedView = nullptr;
    if (view)
        view->RemoveFromParent();
}

void UIScrollList::UpdateList()
{
    ClearCanvas();
    shownViews.clear();
    if (!adapter || GetWidth() == 0.0f || GetHeight() == 0.0f || !adapter->IsValid())
        return;
    const int n = adapter->GetCount();
    // Fewer offsets than items means the adapter has grown since the last RefreshPositions;
    // indexing the arrays would run past their end.
    if (n < 1 || int(itemStarts.size()) < n)
        return;
    const float o = std::fabs(canvasPosAlongAxis());
    firstShown = firstItemAt(o);
    // Where building may stop, in canvas coordinates: scrolled by 200 with a window of 300 and a
    // preload of 50, views are made until one reaches 550.
    const float limit = o + preloadDistance + windowLength();
    for (int i = firstShown; i < n; ++i) {
        Ptr<Component> view = adapter->GetComponent(i, nullptr, this, IsSelected(i));
        if (!view)
            continue;
        PositionView(i, view.Get(), true, false);
        lastShown = i;
        shownViews[i] = view;
        if (i == selectedPosition)
            selectedView = view;
        Add(view);
        if (farEdge(i, view.Get()) >= limit)
            break;
    }
}

// Replaces a view already held for the position. If the adapter returns null, an existing view
// stays as it was.
void UIScrollList::makeView(int position)
{
    Ptr<Component> view = adapter->GetComponent(position, nullptr, this, IsSelected(position));
    if (!view)
        return;
    PositionView(position, view.Get(), false, false);
    auto found = shownViews.find(position);
    if (found != shownViews.end() && found->second)
        found->second->RemoveFromParent();
    shownViews[position] = view;
    Add(view);
    if (position == selectedPosition)
        selectedView = view;
}

// Works in four steps: drop views outside the range, restart if none is left, fill holes between
// the first and last, then extend at both ends. Geometry is taken as current; nothing is measured
// here.
void UIScrollList::CheckVisibleViews()
{
    if (!adapter || !adapter->IsValid())
        return;
    const int n = adapter->GetCount();
    if (n == 0 || int(itemStarts.size()) < n)
        return;
    const float p = canvasPosAlongAxis();
    // With the canvas at -200, a window of 300 and a preload of 50 the range is 150 to 550. Pulled
    // past the start to +80, fabs would give 30 and drop items still in sight, hence the reset to
    // 0.
    float lo = std::fabs(p) - preloadDistance;
    if (p > 0.0f || lo < 0.0f)
        lo = 0.0f;
    const float canvasLength = vertical ? GetCanvasSize().y : GetCanvasSize().x;
    const float hi = std::min(canvasLength, windowLength() - p + preloadDistance);
    // Starting values for the min and max below, chosen so that the first surviving view replaces
    // both.
    firstShown = n;
    lastShown = 0;
    for (auto it = shownViews.begin(); it != shownViews.end();) {
        const int position = it->first;
        PositionView(position, it->second.Get(), false, false);
        // The test against n comes first: a position beyond the shrunken data must not index the
        // arrays.
        if (position >= n || itemStarts[size_t(position)] > hi || itemEnds[size_t(position)] < lo) {
            dropView(it->second);
            it = shownViews.erase(it);
            continue;
        }
        firstShown = std::min(firstShown, position);
        lastShown = std::max(lastShown, position);
        ++it;
    }
    if (shownViews.empty()) {
        // Nothing left: start again from the first item in the window.
        firstShown = firstItemAt(std::max(lo, 0.0f));
        // Makes up for firstItemAt, which can answer with an item that ends before the range.
        while (firstShown < n && itemEnds[size_t(firstShown)] < lo)
            ++firstShown;
        if (firstShown >= n)
            return;
        makeView(firstShown);
        lastShown = firstShown;
    }
    // Holes arise where the adapter returned no view earlier; it is asked again on each pass.
    for (int i = firstShown; i <= lastShown; ++i)
        if (shownViews.find(i) == shownViews.end())
            makeView(i);
    const auto squeezed = [this](int position) {
        auto found = shownViews.find(position);
        if (found == shownViews.end() || !found->second)
            return;
        const float scale = vertical ? found->second->GetScaleY() : found->second->GetScaleX();
        // fabs because a mirrored view at full size has scale -1.
        if (std::fabs(scale) != 1.0f)
            PositionView(position, found->second.Get(), false, false);
    };
    // The tests for adding are strict, and so are those for dropping: an item ending exactly at lo
    // is neither made nor removed, so it does not flip between the two.
    while (firstShown > 0 && itemEnds[size_t(firstShown - 1)] > lo) {
        squeezed(firstShown);
        makeView(--firstShown);
    }
    while (lastShown + 1 < n && itemStarts[size_t(lastShown + 1)] < hi) {
        squeezed(lastShown);
        makeView(++lastShown);
    }
}

// Offers each held view back to the adapter for reuse at its new position, then makes the views
// still needed to reach the limit. Unlike CheckVisibleViews it starts from the canvas's own
// position, not the animated one.
void UIScrollList::UpdateViewport()
{
    if (!adapter || GetWidth() == 0.0f || GetHeight() == 0.0f)
        return;
    const int n = adapter->GetCount();
    if (n < 1 || !adapter->IsValid() || int(itemStarts.size()) < n) {
        dropAllViews();
        return;
    }
    const float o = std::fabs(vertical ? GetCanvas()->GetY() : GetCanvas()->GetX());
    firstShown = firstItemAt(o);
    const float limit = o + preloadDistance + windowLength();
    float far = 0.0f;
    std::map<int32_t, Ptr<Component>> former;
    // Emptied into a second map because the keys change. If an item is inserted at 0, view 3 moves
    // to 4 while view 4 moves to 5; renumbering in place would overwrite one with the other.
    former.swap(shownViews);
    for (auto& entry : former) {
        const int q = adapter->GetNewPosition(entry.first);
        if (q < 0 || q >= n || q < firstShown || far >= limit) {
            dropView(entry.second);
            continue;
        }
        Ptr<Component> view = adapter->GetComponent(q, entry.second.Get(), this, IsSelected(q));
        // The adapter may hand back a different view than the one offered; the old one then has to
        // leave the canvas.
        if (view.Get() != entry.second.Get())
            dropView(entry.second);
        if (!view)
            continue;
        PositionView(q, view.Get(), false, true);
        shownViews[q] = view;
        if (!view->GetParent())
            Add(view);
        if (q == selectedPosition)
            selectedView = view;
        const float edge = farEdge(q, view.Get());
        if (edge > far) {
            far = edge;
            lastShown = q;
        }
    }
    if (far >= limit)
        return;
    for (int i = firstShown; i < n; ++i) {
        if (shownViews.find(i) != shownViews.end())
            continue;
        Ptr<Component> view = adapter->GetComponent(i, nullptr, this, IsSelected(i));
        if (!view)
            continue;
        const bool isNew = adapter->GetOldPosition(i) < 0;
        PositionView(i, view.Get(), isNew, isNew);
        const float edge = farEdge(i, view.Get());
        if (edge > far) {
            far = edge;
            lastShown = i;
        }
        if (i == selectedPosition)
            selectedView = view;
        shownViews[i] = view;
        Add(view);
        if (far >= limit)
            break;
    }
}

// Sets a view's scale and position from the item's offsets. The two flags are unnamed and have no
// effect. The scale must be set before the position, which reads it back for mirrored views.
void UIScrollList::PositionView(int position, Component* view, bool, bool)
{
    if (!view || position < 0 || position >= int(itemStarts.size()))
        return;
    const float p = canvasPosAlongAxis();
    const float a = std::fabs(p);
    const float s0 = itemStarts[size_t(position)];
    const float s1 = itemEnds[size_t(position)];
    float place = s0;
    float scale = 1.0f;
    // Squeezed items shrink at the window's edges instead of sliding out. At -120 in a window of
    // 300, item 100 to 200 is placed at 120 with scale 0.8, and item 400 to 500 gets (420 - 400) /
    // 100 = 0.2. An item wholly outside comes out negative and is set to 0. The length test avoids
    // dividing by zero.
    if (listType == LIST_SQUEEZE && s1 > s0) {
        const float e = windowLength() - p;
        if (p < 0.0f && s0 < a) {
            scale = (s1 - a) / (s1 - s0);
            place = a;
            if (s1 > e)
                scale = (e - place) / (s1 - place);
        } else if (s1 > e) {
            scale = (e - s0) / (s1 - s0);
        }
        if (scale <= 0.0f)
            scale = 0.0f;
    }
    const float axisScale = mirrored ? -scale : scale;
    if (vertical)
        view->SetScaleXY(1.0f, axisScale);
    else
        view->SetScaleXY(axisScale, 1.0f);
    // A start of 100 and a length of 40 put a centred pivot at 120. A mirrored view without one
    // extends backwards from its position, so subtracting its negative length gives 140, and it
    // covers 100 to 140.
    const bool centred = listPivotCentred(view);
    const float length = vertical ? view->GetHeight() : view->GetWidth();
    float along = place;
    if (centred)
        along = place + length * scale / 2.0f;
    else if (mirrored)
        along = place - (vertical ? view->GetHeight() * view->GetScaleY() : view->GetWidth() * view->GetScaleX());
    const bool crossScrolls = vertical ? IsHorizontalScroll() : IsVerticalScroll();
    float across = 0.0f;
    // Centres the view across the list: 120 wide in 200, it goes to 40, or to 100 if its pivot is
    // the centre. When that axis scrolls, it stays at 0.
    if (!crossScrolls) {
        const float crossSize = vertical ? GetWidth() : GetHeight();
        const float viewCross = vertical ? view->GetWidth() : view->GetHeight();
        across = centred ? crossSize / 2.0f : crossSize / 2.0f - viewCross / 2.0f;
    }
    if (vertical)
        view->SetPosition(across, along);
    else
        view->SetPosition(along, across);
}

bool UIScrollList::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    if (!event)
        return false;
    // Compared by address, so these two cases match the exact class; the Is tests below go by
    // kind.
    const char* cls = event->GetTEVClassName();
    if (cls == Kiln::TapGestureEvent::CLASS_NAME)
        return tap(static_cast<const Kiln::TapGestureEvent*>(event));
    if (cls == UIOnScrollMoveEvent::CLASS_NAME) {
        CheckVisibleViews();
        return true;
    }
    if (mirrored && event->Is(Kiln::ScrollGestureEvent::CLASS_NAME))
        return wheelMirrored(source, event->Is(Kiln::ScrollUpGestureEvent::CLASS_NAME));
    // The flipped canvas follows the finger.
    if (mirrored && event->Is(Kiln::TouchMoveGestureEvent::CLASS_NAME)) {
        const auto* touch = static_cast<const Kiln::TouchMoveGestureEvent*>(event);
        // Must precede the base call, which measures the move from the last touch. Last 100 and
        // new 110 make the last point 120, so the move counts as -10 instead of +10.
        MirrorLastTouch(touch->touchId, touch->x, touch->y);
    }
    return UIScrollArea::ProcessGesture(source, event);
}

// Calls the base class directly; going through this class's ProcessGesture would reverse the event
// again without end.
bool UIScrollList::wheelMirrored(Kiln::GestureAccepter*, bool up)
{
    // The canvas is flipped: the wheel turns the other way round.
    if (up) {
        Kiln::ScrollDownGestureEvent reversed;
        return UIScrollArea::ProcessGesture(GetAccepterFace(), &reversed);
    }
    Kiln::ScrollUpGestureEvent reversed;
    return UIScrollArea::ProcessGesture(GetAccepterFace(), &reversed);
}

bool UIScrollList::tap(const Kiln::TapGestureEvent* event)
{
    SetFocus(true);
    if (!adapter)
        return true;
    const CIwFVec2 local = GetAnimModelPosCenter2(CIwFVec2(event->x, event->y));
    Ptr<Component> tapped;
    int q = -1;
    // Held views can lie outside the window because of preloading, so a tap beyond the window must
    // not reach them.
    if (local.x >= 0.0f && local.x < GetWidth() && local.y >= 0.0f && local.y < GetHeight()) {
        for (auto& entry : shownViews) {
            Component* view = entry.second.Get();
            // Equal top and bottom means a view squeezed to nothing, which cannot be tapped.
            if (view && view->IsVisible() && view->GetTop() != view->GetBottom() && view->IsOn(event->x, event->y)) {
                tapped = entry.second;
                q = entry.first;
                break;
            }
        }
    }
    if (q < 0) {
        if (notifyEmptyTaps && selectedPosition >= 0) {
            selectEvent.position = selectedPosition;
            InvokeListeners(UIOnSelectEvent::CLASS_NAME, &selectEvent);
        } else if (selectedPosition < 0) {
            InvokeListeners(UIOnNothingSelectedEvent::CLASS_NAME, &nothingSelectedEvent);
        }
        return true;
    }
    // The adapter can refuse the item; the selection then stays and the tap counts as unhandled.
    if (!adapter->Select(q))
        return false;
    const int64_t now = int64_t(s3eTimerGetMs());
    if (q != selectedPosition) {
        lastSelectionTime = now;
        const int previous = selectedPosition;
        // Set before ChangeSelectedViewTo, which compares it with the previous position and has
        // both views refilled according to it. Listeners are told last, once the views are up to
        // date.
        selectedPosition = q;
        selectEvent.position = q;
        ProcessSelection(q);
        ChangeSelectedViewTo(tapped.Get(), q, previous);
        InvokeListeners(UIOnSelectEvent::CLASS_NAME, &selectEvent);
    } else if (now - lastSelectionTime <= kConfirmMs) {
        selectConfirmEvent.position = q;
        InvokeListeners(UIOnSelectConfirmEvent::CLASS_NAME, &selectConfirmEvent);
    } else if (notifyRepeatedSelection) {
        selectEvent.position = q;
        ProcessSelection(q);
        InvokeListeners(UIOnSelectEvent::CLASS_NAME, &selectEvent);
    }
    return true;
}

// Has the adapter refill the old view as unselected, then the new one as selected. Expects
// selectedPosition to be updated and the adapter to be set. A null view means the new item is not
// shown; it is filled when it scrolls in.
void UIScrollList::ChangeSelectedViewTo(Component* view, int newPosition, int oldPosition)
{
    // Holds the view alive while it is off the canvas and its map entry may be replaced.
    Ptr<Component> keepNew(view);
    Ptr<Component> taken;
    if (selectedPosition != oldPosition && selectedView) {
        taken = selectedView;
        selectedView = nullptr;
        taken->RemoveFromParent();
        Ptr<Component> refilled = adapter->GetComponent(oldPosition, taken.Get(), this, IsSelected(oldPosition));
        if (refilled) {
            PositionView(oldPosition, refilled.Get(), false, false);
            if (refilled.Get() != taken.Get())
                shownViews[oldPosition] = refilled;
            Add(refilled);
        }
    }
    selectedView = keepNew;
    if (!selectedView)
        return;
    selectedView->RemoveFromParent();
    Ptr<Component> refilled = adapter->GetComponent(newPosition, selectedView.Get(), this, IsSelected(newPosition));
    selectedView = refilled;
    if (!selectedView)
        return;
    PositionView(newPosition, selectedView.Get(), false, false);
    if (selectedView.Get() != taken.Get())
        shownViews[newPosition] = selectedView;
    Add(selectedView);
}

// Neither scrolls nor tells listeners. The default is stored even if the adapter refuses, and it
// is what SetAdapter and NotifyDataSetChanged return to; a selection made before SetAdapter
// without it is lost.
void UIScrollList::SetSelected(int position, bool alsoDefault)
{
    if (alsoDefault)
        defaultSelection = position;
    if (!adapter) {
        selectedPosition = position;
        return;
    }
    if (!adapter->Select(position))
        return;
    const int previous = selectedPosition;
    selectedPosition = position;
    Component* view = nullptr;
    if (position >= 0) {
        auto found = shownViews.find(position);
        if (found != shownViews.end())
            view = found->second.Get();
    }
    ChangeSelectedViewTo(view, position, previous);
}

// Points at a member that later taps overwrite, so copy the position if it must be kept.
UIOnSelectEvent* UIScrollList::GetSelectEvent()
{
    selectEvent.position = selectedPosition;
    return &selectEvent;
}

// The map is ordered, so its first key is the lowest position. 0 also stands for no views.
int UIScrollList::GetFirstDisplayedPos() const
{
    return shownViews.empty() ? 0 : shownViews.begin()->first;
}

float UIScrollList::GetContentSize() const
{
    return itemEnds.empty() ? 0.0f : itemEnds.back();
}

// Jumps at once and ignores positions out of range. Views left behind are dropped first, then the
// remaining ones are refilled.
void UIScrollList::ScrollToPos(int position)
{
    if (!adapter || !adapter->IsValid() || position < 0 || position >= adapter->GetCount() ||
        position >= int(itemStarts.size()))
        return;
    scrollToItem(position);
    CheckVisibleViews();
    UpdateViewport();
}

void UIScrollList::ScrollToStart()
{
    if (!adapter || itemStarts.empty())
        return;
    scrollToItem(0);
    CheckVisibleViews();
    UpdateViewport();
}

void UIScrollList::ScrollToEnd()
{
    if (!adapter || itemStarts.empty())
        return;
    // Aims at the last item's start; the clamp in ScrollTo stops at the canvas's end if that item
    // is shorter than the window.
    scrollToItem(int(itemStarts.size()) - 1);
    CheckVisibleViews();
    UpdateViewport();
}

void UIScrollList::SetSize(float width, float height)
{
    UIScrollArea::SetSize(width, height);
    if (mirrorArea) {
        mirrorArea->SetPosition(0.0f, height);
        mirrorArea->SetSize(width, height / 2.0f);
    }
    const CIwFVec2 canvasSize = GetCanvasSize();
    if (vertical)
        SetCanvasSize(width, canvasSize.y);
    else
        SetCanvasSize(canvasSize.x, height);
    // Measured again because the adapter is given the list and may size items by its width. If a
    // rescroll flag is set, a resize therefore also jumps to the first or last item.
    RefreshPositions();
    UpdateViewport();
}

void UIScrollList::ProcessHotkey(const HotKey& key)
{
    Area* canvasArea = GetCanvas();
    const float x = canvasArea->GetX();
    const float y = canvasArea->GetY();
    const CIwFVec2 canvasSize = GetCanvasSize();
    const float step = kListWheelStep;
    // For a view of 300 and a canvas of 1000, a step from -690 to -705 ends at -700. An axis that
    // does not scroll keeps its value.
    const auto clampedX = [&](float v) {
        return IsHorizontalScroll() ? clampListOffset(v, GetWidth() - canvasSize.x, 0.0f) : v;
    };
    const auto clampedY = [&](float v) {
        return IsVerticalScroll() ? clampListOffset(v, GetHeight() - canvasSize.y, 0.0f) : v;
    };
    const Kiln::String& name = key.name;
    // Moving on through the content means a smaller canvas position, so right and down subtract
    // while left and up add.
    if (name == "right" && IsHorizontalScroll())
        ScrollTo(clampedX(x - step), y, kKeyStepSeconds, Kiln::ANIM_EASE_NONE);
    else if (name == "left" && IsHorizontalScroll())
        ScrollTo(clampedX(x + step), y, kKeyStepSeconds, Kiln::ANIM_EASE_NONE);
    else if (name == "up" && IsVerticalScroll())
        ScrollTo(x, clampedY(y + step), kKeyStepSeconds, Kiln::ANIM_EASE_NONE);
    else if (name == "down" && IsVerticalScroll())
        ScrollTo(x, clampedY(y - step), kKeyStepSeconds, Kiln::ANIM_EASE_NONE);
    else if (name == "home")
        ScrollTo(0.0f, 0.0f, kKeyJumpSeconds, Kiln::ANIM_EASE_NONE);
    else if (name == "end")
        ScrollTo(IsHorizontalScroll() ? -(canvasSize.x - GetWidth()) : 0.0f,
                 IsVerticalScroll() ? -(canvasSize.y - GetHeight()) : 0.0f, kKeyJumpSeconds, Kiln::ANIM_EASE_NONE);
    else if ((name == "pageUp" || name == "pageDown") && IsVerticalScroll() && canvasSize.y > GetHeight())
        ScrollTo(x, clampedY(name == "pageUp" ? y + GetHeight() : y - GetHeight()), kKeyJumpSeconds,
                 Kiln::ANIM_EASE_NONE);
    UpdateUIState();
}

}  // namespace TEV
