/*
 * Turns touches, wheel steps and programmatic requests into one scroll position, and derives the
 * content's place, its clip and the bar thumbs from it. Geometry comes first: OnStructureChanged
 * computes the canvas and each axis's range, and OnScrollChanged then clamps and draws with those
 * ranges, so a change of size or layout calls them in that order. Touches go through touchStart,
 * touchMove and touchEnd, which ends in rest, a settle or a fling; the other scrolls go through
 * startScroll. Update advances the animation or the settle each frame, and the state field decides
 * who may change the position and whether it may lie past an end.
 */
#include "TEV/UI/TEVScrollView.h"

#include "TEV/TEVScrollBarSplits.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnCamera.h"

#include <algorithm>
#include <cmath>

namespace TEV {

KILN_DEFINE_CLASS_NAME(ScrollView, "ScrollView");

namespace {

// The elastic overscroll: the content follows the finger logarithmically past the ends.
constexpr float kElasticScale = 100.0f;
constexpr float kWheelStep = 100.0f;
// Units per second of a wheel step's animation.
constexpr float kWheelSpeed = 1000.0f;
// The settle takes back this share of the distance per second, as e^(-20 t).
constexpr float kSettleRate = 20.0f;
// Slower releases stop at once: 200 units per second, squared.
constexpr float kFlingMinSpeedSquared = 40000.0f;
constexpr float kFlingInflexion = 0.35f;
constexpr float kFlingPhysical = 617.7405f;
// Equals 1 + 1 / kFlingTimeExponent, so on a single axis a fling covers kFlingInflexion * speed *
// seconds. Changing one exponent alone breaks that relation between distance and time.
constexpr float kFlingDistanceExponent = 1.7362685f;
constexpr float kFlingTimeExponent = 1.3582001f;
// A fling may run this far past an end; the settle takes it back.
constexpr float kFlingOvershoot = 50.0f;

// The width a bar takes from the view, its insets across the bar included: thickness 10 with left
// 2 and right 3 gives 15 for a vertical bar. A disabled bar gives 0, because EnableScrollbar also
// clears the insets.
float bandOf(const ScrollView::Scroll& bar, bool vertical)
{
    return bar.thickness + (vertical ? bar.insets.left + bar.insets.right : bar.insets.top + bar.insets.bottom);
}

// The lower bound is applied last, so a negative max yields 0 and not a negative position.
float clampAxis(float v, float max)
{
    return std::max(0.0f, std::min(v, max));
}

// The far edges are exclusive, so a point on the border of two adjoining rectangles hits just one
// of them.
bool inside(CIwFVec2 p, float x, float y, float w, float h)
{
    return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h;
}

}  // namespace

ScrollView::ScrollView() : ease(Kiln::GetAnimEaseTypeFunction(Kiln::ANIM_EASE_NONE))
{
    SetAcceptingEvent(Kiln::TouchGestureEvent::CLASS_NAME);
    SetAcceptingEvent(Kiln::ScrollGestureEvent::CLASS_NAME);
    Enable();
}

ScrollView::~ScrollView()
{
    verticalBar.thumb = nullptr;
    verticalBar.track = nullptr;
    horizontalBar.thumb = nullptr;
    horizontalBar.track = nullptr;
    content = nullptr;
}

// The old content leaves the tree before the new one is held. Recording the new size at once keeps
// the next Update from taking it for a resize. Passing the component already held skips the swap
// but still recomputes the layout; passing null collapses the ranges, so an idle view goes back to
// 0.
void ScrollView::SetScrolledComponent(Component* component)
{
    if (component != content.Get()) {
        if (content)
            content->RemoveFromParent();
        content = component;
        if (content) {
            AddAsFirst(content);
            contentSizeSeen = CIwFVec2(content->GetWidth(), content->GetHeight());
        }
    }
    OnStructureChanged();
    OnScrollChanged();
}

// Rebuilds the bar from nothing on each call, dropping a thumb drag in progress. A thickness of 0
// or less removes the bar and its insets, so the canvas regains the whole band. The thumb is a
// child of its track, so its position is relative to the track; the track itself joins the view in
// OnStructureChanged, once there is content.
void ScrollView::EnableScrollbar(ScrollbarDirection direction, ScrollbarSide side, float thickness,
                                 const Kiln::String& trackImage, const Kiln::String& thumbImage, Kiln::Insets insets)
{
    Scroll& bar = direction == SCROLLBAR_VERTICAL ? verticalBar : horizontalBar;
    bar.side = side;
    bar.thickness = std::max(thickness, 0.0f);
    bar.insets = thickness > 0.0f ? insets : Kiln::Insets{};
    if (bar.thumb)
        bar.thumb->RemoveFromParent();
    if (bar.track)
        bar.track->RemoveFromParent();
    bar.thumb = nullptr;
    bar.track = nullptr;
    bar.thumbHeld = false;
    if (thickness > 0.0f) {
        bar.thumb = Area::Create9Patch(thumbImage.c_str(), kBarSplitU0, kBarSplitU1, kBarSplitV0, kBarSplitV1);
        bar.track = Area::Create9Patch(trackImage.c_str(), kBarSplitU0, kBarSplitU1, kBarSplitV0, kBarSplitV1);
        bar.track->Add(bar.thumb);
    }
    OnStructureChanged();
    OnScrollChanged();
}

void ScrollView::SetScrolledComponentAlignment(CIwFVec2 value)
{
    alignment = value;
    OnStructureChanged();
    OnScrollChanged();
}

// Clipping does not affect the ranges, so the structure need not be recomputed here.
void ScrollView::SetCanvasScissoring(bool on)
{
    canvasScissoring = on;
    OnScrollChanged();
}

void ScrollView::SetScissorPadding(Kiln::Insets padding)
{
    scissorPadding = padding;
    OnStructureChanged();
    OnScrollChanged();
}

void ScrollView::SetSize(float width, float height)
{
    // The base must take the new size first, since OnStructureChanged reads it back through
    // GetWidth and GetHeight.
    UIComponent::SetSize(width, height);
    OnStructureChanged();
    OnScrollChanged();
}

CIwFVec2 ScrollView::GetMaxScroll() const
{
    // Ranges hold content positions, which fall as the scroll grows, hence start minus end: 0 and
    // -620 give a largest scroll of 620. An axis that does not scroll has equal ends and gives 0.
    return CIwFVec2(horizontalBar.rangeStart - horizontalBar.rangeEnd, verticalBar.rangeStart - verticalBar.rangeEnd);
}

CIwFVec2 ScrollView::ClampScroll(CIwFVec2 v, CIwFVec2 max)
{
    return CIwFVec2(clampAxis(v.x, max.x), clampAxis(v.y, max.y));
}

CIwFVec2 ScrollView::ClampScroll(CIwFVec2 v) const
{
    return ClampScroll(v, GetMaxScroll());
}

CIwFVec2 ScrollView::GetAvailableCanvasSize() const
{
    const float w = GetWidth();
    const float h = GetHeight();
    // However thick the bars are, a fifth of the view is left on each axis: a band of 90 in a view
    // 100 wide counts as 80.
    return CIwFVec2(w - std::min(bandOf(verticalBar, true), 0.8f * w),
                    h - std::min(bandOf(horizontalBar, false), 0.8f * h));
}

// Subtracting the content's position converts the padded canvas to content coordinates: with the
// canvas origin at 0, top padding 10 and the content at y -200, the region starts at y 210. The
// content must therefore be placed before this is used as its clip.
Kiln::RectT<float> ScrollView::GetScrolledComponentVisibleRegion() const
{
    const float cx = content ? content->GetX() : 0.0f;
    const float cy = content ? content->GetY() : 0.0f;
    return {canvasOrigin.x + scissorPadding.left - cx, canvasOrigin.y + scissorPadding.top - cy,
            canvasSize.x - scissorPadding.left - scissorPadding.right,
            canvasSize.y - scissorPadding.top - scissorPadding.bottom};
}

// Lets go of the finger without the settle or fling that touchEnd would start. Ids other than the
// held one are ignored, so a stray cancel cannot end someone else's drag.
void ScrollView::CancelGesture(int id)
{
    if (id != touchId)
        return;
    state = STATE_IDLE;
    touchId = -1;
    verticalBar.thumbHeld = false;
    horizontalBar.thumbHeld = false;
}

// Affects only what is drawn; the scroll itself stays linear, so a finger moving back retraces the
// same path. A position 99 units past an end gives 100 * ln(2), about 69 units on screen, and each
// further unit adds less.
float ScrollView::DisplayedOffset(float s, float m)
{
    if (s < 0.0f)
        return -kElasticScale * std::log((101.0f - s) / 100.0f);
    if (s > m)
        return m + kElasticScale * std::log((s - m + 101.0f) / 100.0f);
    return s;
}

void ScrollView::OnStructureChanged()
{
    if (!content) {
        // Nothing is left to scroll over: ranges of a removed content would let the
        // position wander.
        for (Scroll* bar : {&verticalBar, &horizontalBar}) {
            bar->rangeStart = bar->rangeEnd = 0.0f;
            bar->ratio = 1.0f;
        }
        if (verticalBar.track)
            verticalBar.track->RemoveFromParent();
        if (horizontalBar.track)
            horizontalBar.track->RemoveFromParent();
        return;
    }
    // Tracks are detached while there is no content, so they are put back here; the parent check
    // avoids adding one twice.
    for (Scroll* bar : {&verticalBar, &horizontalBar})
        if (bar->track && !bar->track->GetParent())
            Add(bar->track);
    const float w = GetWidth();
    const float h = GetHeight();
    // Each band is capped at half the view, so the canvas keeps at least the other half even in a
    // very small view.
    const float vb = std::min(bandOf(verticalBar, true), 0.5f * w);
    const float hb = std::min(bandOf(horizontalBar, false), 0.5f * h);
    canvasOrigin.x = vb > 0.0f && verticalBar.side == SCROLLBAR_SIDE_LEADING ? vb : 0.0f;
    canvasOrigin.y = hb > 0.0f && horizontalBar.side == SCROLLBAR_SIDE_LEADING ? hb : 0.0f;
    canvasSize.x = w - std::max(vb, 0.0f);
    canvasSize.y = h - std::max(hb, 0.0f);

    // An axis scrolls when the content exceeds the view itself; content between the canvas
    // and the view overflows the canvas and is clipped.
    auto range = [](Scroll& bar, float extent, float view, float origin, float canvas, float align) {
        // Content 1000 long in a view of 400 with a canvas of 380 from 0 gets ratio 0.4 and a
        // range from 0 to -620; at the far end the content's last unit meets the canvas's end.
        if (extent > view) {
            bar.ratio = view / extent;
            bar.rangeStart = origin;
            bar.rangeEnd = origin + canvas - extent;
        } else {
            bar.ratio = 1.0f;
            // Equal ends switch scrolling off for the axis; the drag, wheel and fling code test
            // for this. Content of 100 in a canvas of 380 with alignment 0.5 rests at 140.
            bar.rangeStart = bar.rangeEnd = origin + align * (canvas - extent);
        }
    };
    range(horizontalBar, content->GetWidth(), w, canvasOrigin.x, canvasSize.x, alignment.x);
    range(verticalBar, content->GetHeight(), h, canvasOrigin.y, canvasSize.y, alignment.y);

    // Each track stops short of the other bar's band, so the two never meet in the corner: with a
    // height of 400, a horizontal band of 20 and insets of 2 above and below, the vertical track
    // is 376 long.
    if (Area* track = verticalBar.track.Get()) {
        const Kiln::Insets& in = verticalBar.insets;
        track->SetPosition(in.left + (verticalBar.side == SCROLLBAR_SIDE_LEADING ? 0.0f : w - vb),
                           in.top + (horizontalBar.side == SCROLLBAR_SIDE_LEADING ? hb : 0.0f));
        track->SetSize(verticalBar.thickness, h - hb - in.top - in.bottom);
    }
    if (Area* track = horizontalBar.track.Get()) {
        const Kiln::Insets& in = horizontalBar.insets;
        track->SetPosition(in.left + (verticalBar.side == SCROLLBAR_SIDE_LEADING ? vb : 0.0f),
                           in.top + (horizontalBar.side == SCROLLBAR_SIDE_LEADING ? 0.0f : h - hb));
        track->SetSize(w - vb - in.left - in.right, horizontalBar.thickness);
    }
}

// Takes both the raw position s, for the overscroll, and the clamped one c, for the place along
// the track, so the thumb never leaves its track while it shrinks past an end. With a track of
// 400, ratio 0.4 and thickness 10 the thumb is 160 long, and 128 at 250 units of overscroll. The
// lower limits, 2.5 and then 1.5 times the thickness, keep it large enough to grab for very long
// content.
void ScrollView::placeThumb(Scroll& bar, bool vertical, float s, float m, float c)
{
    if (!bar.track || !bar.thumb)
        return;
    const float o = s < 0.0f ? -s : (s > m ? s - m : 0.0f);
    const float trackLength = vertical ? bar.track->GetHeight() : bar.track->GetWidth();
    const float length = std::max(std::max(2.5f * bar.thickness, bar.ratio * trackLength) * 1000.0f / (o + 1000.0f),
                                  1.5f * bar.thickness);
    // The thumb's travel is the track minus its own length: at 310 of 620 a thumb of 160 on a
    // track of 400 starts at 120.
    const float f = m > 0.0f ? c / m : 0.0f;
    const float along = f * (trackLength - length);
    if (vertical) {
        bar.thumb->SetPosition(0.0f, along);
        bar.thumb->SetSize(bar.track->GetWidth(), length);
    } else {
        bar.thumb->SetPosition(along, 0.0f);
        bar.thumb->SetSize(length, bar.track->GetHeight());
    }
}

void ScrollView::OnScrollChanged()
{
    const CIwFVec2 m = GetMaxScroll();
    const CIwFVec2 c = ClampScroll(scroll, m);
    // The state decides what the clamp touches. A drag or settle keeps its overscrolled position
    // and only learns where to return; at rest the position itself is pulled into range. An
    // animation is left alone, because clamping its target here would cut off a fling's overshoot.
    if (state == STATE_DRAGGING || state == STATE_SETTLING)
        target = c;
    else if (state == STATE_IDLE)
        scroll = c;
    if (!content)
        return;
    const float dx = DisplayedOffset(scroll.x, m.x);
    const float dy = DisplayedOffset(scroll.y, m.y);
    content->SetPosition(horizontalBar.rangeStart - dx, verticalBar.rangeStart - dy);
    placeThumb(verticalBar, true, scroll.y, m.y, c.y);
    placeThumb(horizontalBar, false, scroll.x, m.x, c.x);
    if (canvasScissoring) {
        content->clipEnabled = true;
        content->clipToBounds = false;
        // Computed after SetPosition, since the region depends on where the content now stands. It
        // has to be refreshed on each scroll so that the clip stays fixed to the canvas while the
        // content moves beneath it.
        content->clipRect = GetScrolledComponentVisibleRegion();
    } else {
        content->clipEnabled = false;
    }
}

// A change of content size takes the whole frame: the ranges are rebuilt and the motion resumes on
// the next call, so no step runs on outdated ranges.
bool ScrollView::Update(float ms)
{
    if (content) {
        const CIwFVec2 size(content->GetWidth(), content->GetHeight());
        if (size.x != contentSizeSeen.x || size.y != contentSizeSeen.y) {
            contentSizeSeen = size;
            OnStructureChanged();
            OnScrollChanged();
        } else if (state == STATE_ANIMATING) {
            elapsed += ms;
            // A duration of 0 counts as finished, which also avoids dividing by it.
            const float t = duration > 0.0f ? elapsed / duration : 1.0f;
            if (t >= 1.0f) {
                duration = 0.0f;
                elapsed = 0.0f;
                scroll = target;
                // The target may be out of range here, after a fling that overshoots or when the
                // content shrank during the animation. The settle then carries the position back
                // to the nearest end.
                const CIwFVec2 clamped = ClampScroll(target);
                if (clamped.x != target.x || clamped.y != target.y) {
                    target = clamped;
                    state = STATE_SETTLING;
                } else {
                    state = STATE_IDLE;
                }
            } else {
                const float e = ease(t);
                scroll = CIwFVec2(start.x + (target.x - start.x) * e, start.y + (target.y - start.y) * e);
            }
            OnScrollChanged();
        } else if (state == STATE_SETTLING) {
            // The exponential makes the settle independent of the frame rate: a frame of 50 ms
            // leaves e^-1, about 37%, of the distance, and two frames of 25 ms leave the same.
            const float k = std::exp(-kSettleRate * ms / 1000.0f);
            scroll = CIwFVec2(target.x + (scroll.x - target.x) * k, target.y + (scroll.y - target.y) * k);
            const float ddx = scroll.x - target.x;
            const float ddy = scroll.y - target.y;
            // An exponential approach never quite arrives, so the last unit is closed in one jump.
            if (ddx * ddx + ddy * ddy < 1.0f) {
                scroll = target;
                state = STATE_IDLE;
            }
            OnScrollChanged();
        }
    }
    return UIComponent::Update(ms);
}

// Clamps the aim before comparing, so a request beyond an end while already at that end returns
// false and stops any running motion. A zero duration or a distance of at most one unit jumps
// straight to the target. Otherwise nothing moves until the next Update.
bool ScrollView::startScroll(CIwFVec2 aim, float seconds, Kiln::AnimEaseType easeType)
{
    start = scroll;
    target = ClampScroll(aim);
    elapsed = 0.0f;
    duration = seconds * 1000.0f;
    if (target.x == scroll.x && target.y == scroll.y) {
        state = STATE_IDLE;
        return false;
    }
    const float ddx = target.x - scroll.x;
    const float ddy = target.y - scroll.y;
    if (duration > 0.0f && ddx * ddx + ddy * ddy > 1.0f) {
        state = STATE_ANIMATING;
        ease = Kiln::GetAnimEaseTypeFunction(easeType);
    } else {
        scroll = target;
        state = STATE_IDLE;
        OnScrollChanged();
    }
    return true;
}

bool ScrollView::ScrollTo(float x, float y, float seconds, Kiln::AnimEaseType easeType)
{
    return startScroll(CIwFVec2(x, y), seconds, easeType);
}

bool ScrollView::ScrollBy(float dx, float dy, float seconds, Kiln::AnimEaseType easeType)
{
    return startScroll(CIwFVec2(scroll.x + dx, scroll.y + dy), seconds, easeType);
}

bool ScrollView::ScrollToShow(Kiln::RectT<float> rect, bool centre, float seconds, Kiln::AnimEaseType easeType)
{
    const CIwFVec2 available = GetAvailableCanvasSize();
    CIwFVec2 aim;
    // Centring aligns the two midpoints; near an end startScroll's clamp wins, and the rectangle
    // ends up off centre.
    if (centre) {
        aim.x = rect.x + rect.width / 2.0f - available.x / 2.0f;
        aim.y = rect.y + rect.height / 2.0f - available.y / 2.0f;
    } else {
        // A rectangle larger than the canvas shows its far end.
        aim.x = std::max(std::min(rect.x, scroll.x), rect.x + rect.width - available.x);
        aim.y = std::max(std::min(rect.y, scroll.y), rect.y + rect.height - available.y);
    }
    return startScroll(aim, seconds, easeType);
}

// Touches must end up in the view's own coordinates, because they are compared with the tracks'
// positions and subtracted from each other. Without a camera the screen point is taken as a world
// point.
CIwFVec2 ScrollView::toLocal(float x, float y)
{
    CIwFVec2 world(x, y);
    if (Kiln::Camera* cam = GetCamera()) {
        const CIwFVec3 w = cam->ScreenToWorldCoords(x, y, true);
        world = CIwFVec2(w.x, w.y);
    }
    return GetAnimModelPosCenter2(world);
}

void ScrollView::pressBar(Scroll& bar, bool vertical, CIwFVec2 local)
{
    if (!bar.track || !bar.thumb)
        return;
    Area* track = bar.track.Get();
    const Kiln::Insets& in = bar.insets;
    // The insets belong to the touch area, so a finger just beside a thin track still takes hold
    // of the bar.
    if (!inside(local, track->GetX() - in.left, track->GetY() - in.top, track->GetWidth() + in.left + in.right,
                track->GetHeight() + in.top + in.bottom)) {
        bar.thumbHeld = false;
        return;
    }
    bar.thumbHeld = true;
    Area* thumb = bar.thumb.Get();
    // A press on the thumb itself must not move the scroll; the drag then continues from wherever
    // the thumb was gripped.
    if (inside(local, track->GetX() + thumb->GetX(), track->GetY() + thumb->GetY(), thumb->GetWidth(),
               thumb->GetHeight()))
        return;
    // A tap on the track brings the thumb's centre under the finger.
    const float touch = vertical ? local.y : local.x;
    const float trackStart = vertical ? track->GetY() : track->GetX();
    const float trackLength = vertical ? track->GetHeight() : track->GetWidth();
    const float thumbLength = vertical ? thumb->GetHeight() : thumb->GetWidth();
    const float span = trackLength - thumbLength;
    // Inverts placeThumb: a touch at 200 on a track of 400 with a thumb of 160 gives (200 - 80) /
    // 240 = 0.5, half the largest scroll. A thumb that fills the track has no travel and gives 0.
    const float f = span > 0.0f ? std::clamp((touch - trackStart - thumbLength / 2.0f) / span, 0.0f, 1.0f) : 0.0f;
    const CIwFVec2 m = GetMaxScroll();
    if (vertical)
        scroll.y = f * m.y;
    else
        scroll.x = f * m.x;
    OnScrollChanged();
}

bool ScrollView::touchStart(int id, CIwFVec2 local)
{
    // One finger owns the view until it lifts or is cancelled; further touches are consumed but
    // change nothing.
    if (touchId != -1)
        return true;
    touchId = id;
    // Entering the drag state halts a running fling or settle where it stands. It must precede
    // pressBar, whose OnScrollChanged acts according to the state.
    state = STATE_DRAGGING;
    lastTouch = local;
    fingerSpeed.OnDragStart(local);
    pressBar(verticalBar, true, local);
    pressBar(horizontalBar, false, local);
    return true;
}

void ScrollView::touchMove(CIwFVec2 local)
{
    const float dx = local.x - lastTouch.x;
    const float dy = local.y - lastTouch.y;
    lastTouch = local;
    const CIwFVec2 m = GetMaxScroll();
    if (verticalBar.thumbHeld && verticalBar.track && verticalBar.thumb) {
        const float span = verticalBar.track->GetHeight() - verticalBar.thumb->GetHeight();
        if (span > 0.0f)
            scroll.y += m.y * dy / span;
        scroll = ClampScroll(scroll, m);
    } else if (horizontalBar.thumbHeld && horizontalBar.track && horizontalBar.thumb) {
        const float span = horizontalBar.track->GetWidth() - horizontalBar.thumb->GetWidth();
        if (span > 0.0f)
            scroll.x += m.x * dx / span;
        scroll = ClampScroll(scroll, m);
    } else {
        // Content follows the finger, so the scroll moves against it. No clamp here: the excess
        // becomes the elastic overscroll, and touchEnd sends it back. Speed samples are taken only
        // on this path, because a bar drag never flings.
        if (horizontalBar.rangeStart != horizontalBar.rangeEnd)
            scroll.x -= dx;
        if (verticalBar.rangeStart != verticalBar.rangeEnd)
            scroll.y -= dy;
        fingerSpeed.OnDrag(local);
    }
    OnScrollChanged();
}

void ScrollView::touchEnd()
{
    touchId = -1;
    if (verticalBar.thumbHeld || horizontalBar.thumbHeld) {
        verticalBar.thumbHeld = false;
        horizontalBar.thumbHeld = false;
        state = STATE_IDLE;
        return;
    }
    const CIwFVec2 c = ClampScroll(scroll);
    // A release past an end settles and never flings, whatever the finger's speed.
    if (c.x != scroll.x || c.y != scroll.y) {
        target = c;
        state = STATE_SETTLING;
        return;
    }
    fling();
}

void ScrollView::fling()
{
    const CIwFVec2 speed = fingerSpeed.GetSpeed();
    // The sign flips because the content follows the finger while the scroll runs the other way;
    // the factor 1000 goes from per millisecond to per second.
    const CIwFVec2 v(speed.x * -1000.0f, speed.y * -1000.0f);
    const float speedSquared = v.x * v.x + v.y * v.y;
    if (speedSquared <= kFlingMinSpeedSquared) {
        state = STATE_IDLE;
        return;
    }
    auto distanceOf = [](float axisSpeed) {
        const float d =
            kFlingPhysical * std::pow(kFlingInflexion * std::fabs(axisSpeed) / kFlingPhysical, kFlingDistanceExponent);
        return axisSpeed < 0.0f ? -d : d;
    };
    // Distance is worked out per axis but time from the combined speed, so both axes finish
    // together. A speed of 1000 units per second on one axis gives about 230 units in 0.66
    // seconds.
    const CIwFVec2 distance(distanceOf(v.x), distanceOf(v.y));
    const float seconds =
        std::pow(kFlingInflexion * std::sqrt(speedSquared) / kFlingPhysical, 1.0f / kFlingTimeExponent);
    const CIwFVec2 aim(scroll.x + distance.x, scroll.y + distance.y);
    // Must come before the lines below: it sets start, duration and easing but clamps the target,
    // which is then widened again on the axes that scroll.
    ScrollTo(aim.x, aim.y, seconds, Kiln::ANIM_EASE_QUAD_OUT);
    // The fling may run a little past the ends; the settle takes the overshoot back.
    if (horizontalBar.rangeStart != horizontalBar.rangeEnd)
        target.x =
            std::clamp(aim.x, -kFlingOvershoot - horizontalBar.rangeStart, kFlingOvershoot - horizontalBar.rangeEnd);
    if (verticalBar.rangeStart != verticalBar.rangeEnd)
        target.y = std::clamp(aim.y, -kFlingOvershoot - verticalBar.rangeStart, kFlingOvershoot - verticalBar.rangeEnd);
    // Shortens the time in proportion to the distance left after clamping, so a fling cut short by
    // an end keeps its pace: 250 of 500 units take half the time.
    const float full = std::sqrt(distance.x * distance.x + distance.y * distance.y);
    const float ddx = target.x - start.x;
    const float ddy = target.y - start.y;
    if (full > 0.0f)
        duration *= std::sqrt(ddx * ddx + ddy * ddy) / full;
}

// Wheel events are tested first, then touches by phase; each cast relies on the class test before
// it. Moves and lifts of a finger other than the held one are consumed without effect. Events of
// other kinds are passed to the base class, and the answer is false whatever it returns.
bool ScrollView::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    if (!event)
        return false;
    if (event->Is(Kiln::ScrollGestureEvent::CLASS_NAME)) {
        if (state == STATE_DRAGGING)
            return true;
        const float step = event->Is(Kiln::ScrollUpGestureEvent::CLASS_NAME) ? kWheelStep : -kWheelStep;
        // Steps made during an animation add to its target, so quick turns accumulate: at 240 on
        // the way to 300, one step down aims at 400 and takes 0.16 seconds.
        const CIwFVec2 base = state == STATE_ANIMATING ? target : scroll;
        // The wheel moves the vertical axis when it can scroll, and the horizontal one otherwise.
        const CIwFVec2 aim = verticalBar.rangeStart != verticalBar.rangeEnd ? CIwFVec2(base.x, base.y - step)
                                                                            : CIwFVec2(base.x - step, base.y);
        const CIwFVec2 clamped = ClampScroll(aim);
        const float ddx = clamped.x - scroll.x;
        const float ddy = clamped.y - scroll.y;
        startScroll(aim, std::sqrt(ddx * ddx + ddy * ddy) / kWheelSpeed, Kiln::ANIM_EASE_NONE);
        return true;
    }
    if (event->Is(Kiln::TouchStartGestureEvent::CLASS_NAME)) {
        const auto* touch = static_cast<const Kiln::TouchStartGestureEvent*>(event);
        return touchStart(touch->touchId, toLocal(touch->x, touch->y));
    }
    if (event->Is(Kiln::TouchMoveGestureEvent::CLASS_NAME)) {
        const auto* touch = static_cast<const Kiln::TouchMoveGestureEvent*>(event);
        if (touch->touchId == touchId)
            touchMove(toLocal(touch->x, touch->y));
        return true;
    }
    if (event->Is(Kiln::TouchEndGestureEvent::CLASS_NAME)) {
        if (static_cast<const Kiln::TouchEndGestureEvent*>(event)->touchId == touchId)
            touchEnd();
        return true;
    }
    UIComponent::ProcessGesture(source, event);
    return false;
}

}  // namespace TEV
