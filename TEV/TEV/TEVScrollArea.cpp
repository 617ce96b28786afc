/*
 * Keeps an ordered list of items and lays them out along one axis. ArrangeComponents does the
 * layout: callers name an anchor item and its position, and the other items are stacked around it.
 * Adding items only sizes and stores them, so a new item waits at (0, 0) for the next arrangement.
 * StartDragging picks the item under the finger, Dragging arranges the list around it, and
 * EndDragging keeps the finger's speed. Update then runs per frame and either springs an end back
 * to its limit or glides on with that speed, again by arranging around one item.
 */
#include "TEV/TEVScrollArea.h"

#include "TEV/TEVScene.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnAssert.h"
#include "Kiln/KilnCamera.h"

#include <algorithm>
#include <cmath>

namespace TEV {

KILN_DEFINE_CLASS_NAME(ScrollItem, "ScrollItem");
KILN_DEFINE_CLASS_NAME(ScrollArea, "ScrollArea");

namespace {

constexpr CIwColour kUnselectedColour{255, 255, 255, 255};

// The product is truncated, not rounded, and clamped to 0 .. 255 before the cast: a fraction of
// 0.5 gives 127.
uint8_t scrollAlphaOf(float fraction)
{
    const float a = fraction * 255.0f;
    return a <= 0.0f ? uint8_t(0) : uint8_t(std::min(a, 255.0f));
}

// Writes both the model's alpha and the animated one, so neither keeps the value of an earlier
// layout.
void setScrollAlpha(Component* c, uint8_t alpha)
{
    c->SetModelAlpha(alpha);
    c->animatedValues.colour.a = alpha;
}

// The factor left after `ms` of exponential decay: 10 ms at a half-life of 10 gives 0.5. Factors
// multiply, so two 5 ms frames decay exactly as far as one 10 ms frame and the motion does not
// depend on the frame rate.
float halve(float ms, float halfLife)
{
    return std::exp2(-ms / halfLife);
}

}  // namespace

ScrollItem::ScrollItem() : ScrollItem(200, 200) {}

ScrollItem::ScrollItem(float width, float height) : Area(BG_NONE), background(new Area(BG_NONE))
{
    SetSize(width, height);
    background->SetSize(width, height);
    Add(Ptr<Component>(background.Get()), 0, 0);
}

ScrollItem::~ScrollItem() = default;

void ScrollItem::PutComponent(Ptr<Component> value, float x, float y)
{
    content = value;
    // The content is fitted to the item's present size, so a caller must size the item before
    // putting content in.
    ScaleItemComponent();
    if (content)
        Add(content, x, y);
    // The item may have been resized since its constructor sized the background; without this the
    // selection colour would cover the old area.
    background->SetSize(GetWidth(), GetHeight());
}

// Uses one ratio for both axes to keep the proportions, and multiplies it into the content's own
// scale. Content of 300 x 100 in a 200 x 200 item gets min(0.67, 1) = 0.67 and becomes 200 x 67.
// Content that already fits is left alone, never enlarged.
void ScrollItem::ScaleItemComponent()
{
    if (!content)
        return;
    const float cw = content->GetScaledWidth();
    const float ch = content->GetScaledHeight();
    const float iw = GetScaledWidth();
    const float ih = GetScaledHeight();
    const float rx = cw > iw && cw > 0 ? iw / cw : 1.0f;
    const float ry = ch > ih && ch > 0 ? ih / ch : 1.0f;
    const float r = std::min(rx, ry);
    if (r < 1.0f)
        content->SetScaleXY(content->GetScaleX() * r, content->GetScaleY() * r);
}

void ScrollItem::DetachContent()
{
    if (content)
        RemoveChild(content);
    content = nullptr;
}

ScrollArea::ScrollArea() : Area(BG_NONE)
{
    SetBgColor(255, 255, 255, 255);
    SetSize(400, 400);
}

ScrollArea::ScrollArea(Kiln::Texture* texture) : Area(texture, BG_IMAGE) {}

ScrollArea::ScrollArea(const char* image) : Area(image, BG_IMAGE) {}

ScrollArea::~ScrollArea() = default;

// Includes the area's own scale. Any direction other than horizontal is measured by height.
float ScrollArea::visibleLength() const
{
    return direction == DIRECTION_HORIZONTAL ? GetWidth() * GetScaleX() : GetHeight() * GetScaleY();
}

// Includes the item's scale, so for an item that ArrangeComponents has squeezed this is the
// squeezed length: a 100 unit item at 0.3 counts as 30 here and as 100 in unscaledLength.
float ScrollArea::itemLength(const ScrollItem* item) const
{
    return direction == DIRECTION_HORIZONTAL ? item->GetWidth() * item->GetScaleX()
                                             : item->GetHeight() * item->GetScaleY();
}

float ScrollArea::unscaledLength(const ScrollItem* item) const
{
    return direction == DIRECTION_HORIZONTAL ? item->GetWidth() : item->GetHeight();
}

// Sizes the item across the axis first, then scales the content, then takes the item's length from
// the scaled content. In a vertical area 400 wide with no indent, unscaled content of 800 x 100 is
// scaled by 400 / 800 = 0.5 and its item becomes 400 x 50. Null content leaves the item at its
// default 200 x 200.
void ScrollArea::fillItem(ScrollItem* item, Ptr<Component> content)
{
    item->SetIndentLevel(indentLevel);
    const float indent = float(indentLevel) * indentWidth;
    if (!content)
        return;
    if (direction == DIRECTION_VERTICAL) {
        item->SetSize(GetWidth(), item->GetHeight());
        const float need = indent + content->GetWidth() * content->GetScaleX();
        if (item->GetWidth() < need && need > 0)
            content->SetScaleXY(item->GetWidth() / need, item->GetWidth() / need);
        // Must come before PutComponent: with the default length of 200 still set, taller content
        // would be shrunk to 200 by ScaleItemComponent.
        item->SetSize(item->GetWidth(), content->GetHeight() * content->GetScaleY());
        item->PutComponent(content, indent, 0);
    } else if (direction == DIRECTION_HORIZONTAL) {
        item->SetSize(item->GetWidth(), GetHeight() * GetScaleY());
        const float need = indent + content->GetHeight() * content->GetScaleY();
        const float have = item->GetHeight() * item->GetScaleY();
        if (have < need && need > 0)
            content->SetScaleXY(have / need, have / need);
        item->SetSize(content->GetWidth() * content->GetScaleX(), item->GetHeight());
        item->PutComponent(content, 0, indent);
    }
}

ScrollItem* ScrollArea::AddScrollItem(Ptr<Component> content)
{
    Ptr<ScrollItem> item(new ScrollItem);
    fillItem(item.Get(), content);
    Add(Ptr<Component>(item.Get()), 0, 0);
    items.push_back(item);
    // The list holds a reference, so the returned pointer is good while the item stays in the
    // list; a caller that keeps it longer needs its own Ptr.
    return item.Get();
}

bool ScrollArea::AddScrollItemToIndex(Ptr<Component> content, int index)
{
    // An index equal to the count is accepted and appends.
    if (index < 0 || index > int(items.size()))
        return false;
    Ptr<ScrollItem> item(new ScrollItem);
    fillItem(item.Get(), content);
    Add(Ptr<Component>(item.Get()), 0, 0);
    items.insert(items.begin() + index, item);
    return true;
}

void ScrollArea::UnIndent()
{
    if (indentLevel > 0)
        --indentLevel;
}

void ScrollArea::RemoveScrollItem(ScrollItem* item)
{
    if (!item)
        return;
    // Erasing from `items` may drop a reference the item lives on, so this one keeps it alive
    // until RemoveChild is done.
    Ptr<ScrollItem> keep(item);
    std::erase_if(items, [item](const Ptr<ScrollItem>& i) { return i.Get() == item; });
    RemoveChild(Ptr<Component>(item));
}

void ScrollArea::RemoveScrollItemWithComponent(Component* content)
{
    for (size_t i = 0; i < items.size(); ++i) {
        if (content && items[i]->GetContent() == content) {
            Ptr<ScrollItem> item = items[i];
            // Detaching first leaves the content without this parent, so the caller can put it
            // elsewhere while the item goes away. Only the first item with this content is
            // removed.
            item->DetachContent();
            RemoveChild(Ptr<Component>(item.Get()));
            items.erase(items.begin() + std::ptrdiff_t(i));
            return;
        }
    }
}

Ptr<ScrollItem> ScrollArea::RemoveScrollItem(int index)
{
    if (index < 0 || index >= int(items.size()))
        return Ptr<ScrollItem>();
    Ptr<ScrollItem> item = items[size_t(index)];
    RemoveChild(Ptr<Component>(item.Get()));
    items.erase(items.begin() + index);
    return item;
}

Ptr<ScrollItem> ScrollArea::RemoveLastScrollItem()
{
    // An empty list yields index -1, which RemoveScrollItem answers with a null Ptr.
    return RemoveScrollItem(int(items.size()) - 1);
}

void ScrollArea::RemoveScrollItemsFromIndex(int index)
{
    if (index < 0 || index >= int(items.size()))
        return;
    // The items leave the component tree before the list forgets them; otherwise they would remain
    // as children that no layout reaches. With five items, index 2 keeps items 0 and 1.
    for (size_t i = size_t(index); i < items.size(); ++i)
        RemoveChild(Ptr<Component>(items[i].Get()));
    items.resize(size_t(index));
}

void ScrollArea::ClearScrollItems()
{
    for (const auto& item : items) {
        // Empties each item as well, unlike RemoveScrollItemsFromIndex, which leaves the content
        // inside its item.
        item->RemoveAllChildren();
        RemoveChild(Ptr<Component>(item.Get()));
    }
    items.clear();
}

ScrollItem* ScrollArea::GetScrollItem(int index) const
{
    return index >= 0 && index < int(items.size()) ? items[size_t(index)].Get() : nullptr;
}

ScrollItem* ScrollArea::GetLastScrollItem() const
{
    return items.empty() ? nullptr : items.back().Get();
}

int ScrollArea::GetScrollItemIndex(const ScrollItem* item) const
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].Get() == item)
            return int(i);
    return -1;
}

Component* ScrollArea::GetSelectedScrollItemContent() const
{
    // A non-negative index also proves that `selected` is not null, so the dereference needs no
    // check of its own.
    return GetSelectedScrollItemIndex() < 0 ? nullptr : selected->GetContent();
}

// Looks the item up on each call because removing an item does not reset `selected`.
int ScrollArea::GetSelectedScrollItemIndex() const
{
    return selected ? GetScrollItemIndex(selected.Get()) : -1;
}

// Scaled heights are summed, so an item squeezed by the last layout adds only its squeezed height.
float ScrollArea::CountHeightOfAllScrollItems() const
{
    float sum = 0;
    for (const auto& item : items)
        sum += item->GetHeight() * item->GetScaleY();
    return sum;
}

float ScrollArea::CountWidthOfAllScrollItems() const
{
    float sum = 0;
    for (const auto& item : items)
        sum += item->GetWidth();
    return sum;
}

void ScrollArea::ScaleScrollItemToFit(Component* content) const
{
    if (!content)
        return;
    const float view = GetHeight() * GetScaleY();
    const float w = content->GetWidth();
    const float h = content->GetHeight() * content->GetScaleY();
    const float rx = w > GetWidth() ? GetWidth() / w : 1.0f;
    const float ry = h > view ? view / h : 1.0f;
    if (rx < 1.0f || ry < 1.0f) {
        const float r = std::max(rx, ry);
        content->SetScaleXY(r, r);
    }
}

// The old highlight is cleared before the new one is set; in this order, selecting the already
// selected item again leaves it highlighted, and in the current selection colour.
ScrollItem* ScrollArea::SelectScrollItem(ScrollItem* item)
{
    if (selected) {
        selected->GetBackground()->SetBgType(BG_NONE);
        selected->GetBackground()->SetBgColor(kUnselectedColour);
    }
    selected = item;
    if (selected) {
        selected->GetBackground()->SetBgType(BG_COLOR);
        selected->GetBackground()->SetBgColor(selectionColour);
    }
    return selected.Get();
}

ScrollItem* ScrollArea::SelectScrollItemByWorldPosition(CIwFVec2 point)
{
    for (const auto& item : items)
        if (item->IsOn(point.x, point.y))
            return SelectScrollItem(item.Get());
    // A miss returns before SelectScrollItem, so the existing selection stays; the lookup by name
    // behaves the same way.
    return nullptr;
}

ScrollItem* ScrollArea::SelectScrollItemByComponentName(const Kiln::String& name)
{
    for (const auto& item : items)
        if (item->GetContent() && item->GetContent()->HasName(name))
            return SelectScrollItem(item.Get());
    return nullptr;
}

void ScrollArea::SelectScrollItemByIndex(int index)
{
    KILN_ASSERT(index >= 0 && index < int(items.size()), "scroll item %d of %d", index, int(items.size()));
    if (ScrollItem* item = GetScrollItem(index))
        SelectScrollItem(item);
}

void ScrollArea::SetColorOfSelected(int r, int g, int b, int a)
{
    // The components must lie in 0 .. 255: the cast wraps, so 256 would become 0.
    selectionColour = CIwColour{uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)};
}

void ScrollArea::ClearSelectedItem()
{
    SelectScrollItem(nullptr);
}

// Translates axis positions into x and y. An item that is already a child is only moved; adding is
// for one that has lost this parent.
void ScrollArea::placeItem(ScrollItem* item, float main, float cross)
{
    const float x = direction == DIRECTION_HORIZONTAL ? main : cross;
    const float y = direction == DIRECTION_HORIZONTAL ? cross : main;
    if (item->GetParent() == this)
        item->SetPosition(x, y);
    else
        Add(Ptr<Component>(item), x, y);
}

// Measures which whole items fit after and before the anchor, finds the one cut at each edge, then
// places everything from the start on. With a view of 400, items of 100 and item 2 anchored at
// 150: items 2 and 3 fit in the 250 after it, item 4 has 50 left, item 1 fits before it and item 0
// has 50 left. Item 0 is placed at 0 with scale 0.5, items 1 to 3 at 50, 150 and 250, item 4 at
// 350 with scale 0.5.
void ScrollArea::ArrangeComponents(ScrollItem* anchor, CIwFVec2 position)
{
    if (direction != DIRECTION_VERTICAL && direction != DIRECTION_HORIZONTAL)
        return;
    const bool horizontal = direction == DIRECTION_HORIZONTAL;
    const float p = horizontal ? position.x : position.y;
    const float view = visibleLength();
    // A position outside the view is ignored before anything is touched, so the previous layout
    // stays on screen.
    if (p < 0 || p > view)
        return;
    const int t = anchor ? GetScrollItemIndex(anchor) : -1;
    // Undoes the last layout before measuring: a squeeze left in place would make itemLength too
    // short. Everything starts hidden, and only items placed below are shown again. Hidden items
    // keep their old coordinates, which is why other methods check visibility before they use a
    // position.
    for (const auto& item : items) {
        item->SetPivot(0, 0);
        item->SetAngle(0);
        item->SetScaleXY(1, 1);
        setScrollAlpha(item.Get(), 0);
        item->SetVisible(false);
    }
    const int count = int(items.size());
    auto squeeze = [&](ScrollItem* item, float f) {
        if (horizontal)
            item->SetScaleXY(f, 1);
        else
            item->SetScaleXY(1, f);
    };

    if (anchor) {
        if (t < 0)
            return;
        // The room from the anchor to the view's end. If the anchor itself does not fit, it
        // becomes the trailing item and the run of whole items ends before it.
        const float space = view - p;
        float sum = 0;
        int last = t;  // one past the run's end
        ScrollItem* trailing = nullptr;
        float trailingPart = 0;
        for (; last < count; ++last) {
            const float length = itemLength(items[size_t(last)].Get());
            if (sum + length <= space) {
                sum += length;
                continue;
            }
            if (space - sum > 0) {
                trailing = items[size_t(last)].Get();
                trailingPart = space - sum;
            }
            break;
        }
        // All the room behind the anchor counts as used even when the items there do not fill it.
        // Items before the anchor thus get exactly `position` units, and the anchor is not pushed
        // off its place.
        float j = std::max(space, sum);
        int first = t;
        ScrollItem* leading = nullptr;
        float leadingPart = 0;
        for (int i = t - 1; i >= 0; --i) {
            const float length = itemLength(items[size_t(i)].Get());
            if (j + length <= view) {
                j += length;
                first = i;
                continue;
            }
            if (view - j > 0) {
                leading = items[size_t(i)].Get();
                leadingPart = view - j;
            }
            break;
        }
        float run = 0;
        if (leading) {
            const float length = itemLength(leading);
            // The floor of 0.1 keeps the sliver from collapsing to a zero scale; its alpha is then
            // 25. A zero length counts as fully shown, which avoids the division.
            const float f = std::clamp(length > 0 ? leadingPart / length : 1.0f, 0.1f, 1.0f);
            squeeze(leading, f);
            setScrollAlpha(leading, scrollAlphaOf(f));
            leading->SetVisible(true);
            placeItem(leading, 0, 0);
            // The run starts where the visible part ends, not after the floored length:
            // the anchor lands where it was asked to, so a slow drag or glide never stalls
            // on a sliver; the sliver slips under the next item instead.
            run = leadingPart;
        } else {
            // No item is cut at the start, so what is left is an empty gap: with the first item
            // anchored at 30, the run starts at 30. Update's spring later closes such a gap.
            run = j < view ? view - j : 0;
        }
        for (int i = first; i < last; ++i) {
            ScrollItem* item = items[size_t(i)].Get();
            placeItem(item, run, 0);
            setScrollAlpha(item, 255);
            item->SetVisible(true);
            run += itemLength(item);
        }
        if (trailing) {
            placeItem(trailing, run, 0);
            const float length = itemLength(trailing);
            const float f = std::clamp(length > 0 ? trailingPart / length : 1.0f, 0.1f, 1.0f);
            squeeze(trailing, f);
            setScrollAlpha(trailing, scrollAlphaOf(f));
            trailing->SetVisible(true);
            trailing->WarpAnimation();
        }
        return;
    }

    // Without an anchor the items are gathered from the last one backwards. With a view of 400 and
    // four items of 150, items 2 and 3 fit, and item 1 is squeezed into the remaining 100. They
    // land at 100 and 250, item 1 at 0. Two such items leave no partial one, so the run starts at
    // 0 and the list sits at the top.
    float sum = 0;
    int first = count;
    ScrollItem* partial = nullptr;
    for (int i = count - 1; i >= 0; --i) {
        const float length = itemLength(items[size_t(i)].Get());
        if (sum + length <= view) {
            sum += length;
            first = i;
            continue;
        }
        if (view - sum > 0)
            partial = items[size_t(i)].Get();
        break;
    }
    float run = 0;
    if (partial) {
        const float length = itemLength(partial);
        const float f = length > 0 ? (view - sum) / length : 1.0f;
        squeeze(partial, f);
        // A fixed alpha here, whatever part of the item shows; the anchored layout fades by the
        // visible fraction instead.
        setScrollAlpha(partial, 51);
        partial->SetVisible(true);
        placeItem(partial, 0, 0);
        run = length * f;
    }
    for (int i = first; i < count; ++i) {
        ScrollItem* item = items[size_t(i)].Get();
        placeItem(item, run, 0);
        setScrollAlpha(item, 255);
        item->SetVisible(true);
        run += itemLength(item);
    }
}

void ScrollArea::ArrangeComponentsToFirst()
{
    if (!items.empty())
        ArrangeComponents(items.front().Get(), CIwFVec2(0, 0));
}

void ScrollArea::ArrangeComponentsToLast()
{
    if (!items.empty())
        ArrangeComponents(items.back().Get(), CIwFVec2(0, 0));
}

CIwFVec2 ScrollArea::toLocal(float x, float y)
{
    Kiln::Camera* cam = GetCamera();
    // Without a camera the screen point is taken as local unchanged.
    if (!cam)
        return CIwFVec2(x, y);
    const CIwFVec3 world = cam->ScreenToWorldCoords(x, y, true);
    return GetModelPosCenter2(CIwFVec2(world.x, world.y));
}

bool ScrollArea::StartDragging(float x, float y)
{
    dragged = nullptr;
    for (const auto& item : items) {
        // A hidden item still has the place of an earlier layout and must not be grabbed there.
        if (item->IsVisible() && item->IsOn(x, y)) {
            dragged = item;
            break;
        }
    }
    if (!dragged)
        return false;
    const CIwFVec2 local = toLocal(x, y);
    // Where on the item the finger holds it. Grabbed at local y 170 with the item at 150, the
    // offset is 20; a finger at 200 then asks for 180, so the item does not jump to the finger.
    dragOffset = CIwFVec2(local.x - dragged->GetX(), local.y - dragged->GetY());
    fingerSpeed.OnDragStart(CIwFVec2(x, y));
    return true;
}

CIwFVec2 ScrollArea::GetRecountedComponentPositionWhileDragging(float x, float y)
{
    if (!dragged)
        return CIwFVec2(0, 0);
    const CIwFVec2 local = toLocal(x, y);
    return CIwFVec2(local.x - dragOffset.x, local.y - dragOffset.y);
}

bool ScrollArea::Dragging(ScrollItem* item, float x, float y)
{
    ArrangeComponents(item, GetRecountedComponentPositionWhileDragging(x, y));
    fingerSpeed.OnDrag(CIwFVec2(x, y));
    return true;
}

// The speed alone moves nothing: the glide also needs `momentumItem`, which Update records while
// the drag is on.
bool ScrollArea::EndDragging(ScrollItem*, float, float)
{
    dragged = nullptr;
    dragOffset = CIwFVec2(0, 0);
    velocity = fingerSpeed.GetSpeed();
    return true;
}

bool ScrollArea::MouseScrolling(const Kiln::ScrollGestureEvent* event, Scene* scene)
{
    if (!event)
        return true;
    float x = 0;
    float y = 0;
    // An event that is not a scroll up takes the downward step.
    float step = -kWheelStep;
    if (event->Is(Kiln::ScrollUpGestureEvent::CLASS_NAME)) {
        const auto* up = static_cast<const Kiln::ScrollUpGestureEvent*>(event);
        x = up->x;
        y = up->y;
        step = kWheelStep;
    } else if (event->Is(Kiln::ScrollDownGestureEvent::CLASS_NAME)) {
        const auto* down = static_cast<const Kiln::ScrollDownGestureEvent*>(event);
        x = down->x;
        y = down->y;
    }
    if (!StartDragging(x, y))
        return true;
    // Holds the item for the rest of the step, since `dragged` is cleared before the scene's drag
    // ends.
    Ptr<ScrollItem> item = dragged;
    if (scene)
        scene->StartDrag(item.Get(), x, y);
    // The step is added in screen units and then converted, so the distance the list moves follows
    // the camera.
    const CIwFVec2 local = toLocal(x, y + step);
    ArrangeComponents(item.Get(), CIwFVec2(local.x - dragOffset.x, local.y - dragOffset.y));
    fingerSpeed.OnDrag(CIwFVec2(x, y + step));
    dragged = nullptr;
    dragOffset = CIwFVec2(0, 0);
    velocity = fingerSpeed.GetSpeed();
    if (scene)
        scene->EndDrag(nullptr);
    return true;
}

bool ScrollArea::Update(float ms)
{
    if (items.empty())
        return true;
    if (dragged) {
        // While a finger holds the list neither spring nor glide runs, as they would pull against
        // it. The item is remembered so that the glide can start from it after release.
        momentumItem = dragged;
        return true;
    }
    if (direction == DIRECTION_VERTICAL)
        UpdateScrollDisplay<1>(ms);
    else if (direction == DIRECTION_HORIZONTAL)
        UpdateScrollDisplay<0>(ms);
    return true;
}

// Handles one case per frame, in this order: a gap before the first item, a last item short of its
// limit, then the glide. The springs come first and drop `momentumItem`, so a glide that runs into
// an end does not resume after the spring. The list must not be empty; Update checks that.
template <int Axis>
void ScrollArea::UpdateScrollDisplay(float ms)
{
    auto mainOf = [](const Component* c) { return Axis == 1 ? c->GetY() : c->GetX(); };
    auto at = [](const Component* c, float main) {
        return Axis == 1 ? CIwFVec2(c->GetX(), main) : CIwFVec2(main, c->GetY());
    };
    const float spring = halve(ms, kSpringHalfLifeMs);
    ScrollItem* first = items.front().Get();
    if (first->IsVisible() && mainOf(first) > 0) {
        // The gap halves every 10 ms: 40 becomes 20, then 10. Exponential decay never reaches 0 by
        // itself, so below one unit it snaps.
        float y = mainOf(first) * spring;
        if (std::fabs(y) < kSnapDistance)
            y = 0;
        ArrangeComponents(first, at(first, y));
        momentumItem = nullptr;
        return;
    }
    // Unscaled: a squeezed partial item must not shorten the list, or a short list would
    // come to rest short of its natural place.
    float total = 0;
    for (const auto& item : items)
        total += unscaledLength(item.Get());
    ScrollItem* last = items.back().Get();
    // Where the last item starts when the list rests at its end. With a view of 400 and a last
    // item of 100, a list of 1000 gives 300, flush with the view's end; a list of 250 gives 150,
    // its natural place below the others.
    const float limit = std::min(visibleLength(), total) - unscaledLength(last);
    if (last->IsVisible() && mainOf(last) < limit) {
        float y = (mainOf(last) - limit) * spring + limit;
        if (std::fabs(y - limit) < kSnapDistance)
            y = limit;
        ArrangeComponents(last, at(last, y));
        momentumItem = nullptr;
        return;
    }
    if (!momentumItem)
        return;
    const float speed = Axis == 1 ? velocity.y : velocity.x;
    if (std::fabs(speed) < kStopSpeed) {
        momentumItem = nullptr;
        velocity = CIwFVec2(0, 0);
        return;
    }
    const float d = speed * ms;
    int t = GetScrollItemIndex(momentumItem.Get());
    // The item may have been removed during the glide; there is then nothing to arrange around.
    if (t < 0) {
        momentumItem = nullptr;
        return;
    }
    float u = mainOf(momentumItem.Get()) + d;
    const int count = int(items.size());
    if (d > 0) {
        // An anchor moving past the limit hands over to the item before it, which starts its own
        // length earlier. With a limit of 300, an anchor carried to 320 passes to a previous item
        // of 100 at 220. The list's place is unchanged, but the position is one ArrangeComponents
        // can use.
        while (u > limit && t >= 1) {
            --t;
            momentumItem = items[size_t(t)];
            u -= unscaledLength(momentumItem.Get());
        }
    } else {
        while (u < 0 && t + 1 < count) {
            ++t;
            momentumItem = items[size_t(t)];
            u += unscaledLength(momentumItem.Get());
        }
    }
    // The limit is negative when the last item is longer than the view; the inner max keeps the
    // clamp's bounds in order, which std::clamp requires.
    ArrangeComponents(momentumItem.Get(), at(momentumItem.Get(), std::clamp(u, 0.0f, std::max(limit, 0.0f))));
    // Speed halves every 400 ms, so a glide from 1 unit per ms falls below the stop speed of 0.001
    // after about ten halvings, or four seconds.
    const float glide = halve(ms, kGlideHalfLifeMs);
    velocity = CIwFVec2(velocity.x * glide, velocity.y * glide);
    if (std::fabs(velocity.x) < kStopSpeed)
        velocity.x = 0;
    if (std::fabs(velocity.y) < kStopSpeed)
        velocity.y = 0;
}

// The template's body is visible only in this source file, so both axes are instantiated here for
// any other file that uses them.
template void ScrollArea::UpdateScrollDisplay<0>(float);
template void ScrollArea::UpdateScrollDisplay<1>(float);

}  // namespace TEV
