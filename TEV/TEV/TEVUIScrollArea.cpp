/*
 * Shows a movable canvas through a clipped window and lets touches, the wheel or the scrollbars'
 * thumbs shift it. Added children go into the canvas, which sits inside the scissor component,
 * while the bars hang on the area itself and so neither scroll nor get clipped. On an axis that
 * scrolls, the canvas position runs from 0 at the start edge down to view length minus canvas
 * length at the end, and a drag may leave that range for a while. A touch goes through touchStart,
 * touchMove and touchEnd, which leave stamps of recent movement; Swipe turns these into a fling,
 * or else ScrollTo brings an overscrolled canvas back. SetCanvasSize decides which axes scroll, so
 * it has to run before the bars are measured.
 */
#include "TEV/TEVUIScrollArea.h"

#include "TEV/TEVScrollBarSplits.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include "s3eTimer.h"

#include <algorithm>
#include <cmath>

namespace TEV {

// The two event names are also the keys under which InvokeListeners reports scrolling.
KILN_DEFINE_CLASS_NAME(UIOnScrollEvent, "UIOnScrollEvent");
KILN_DEFINE_CLASS_NAME(UIOnScrollMoveEvent, "UIOnScrollMoveEvent");
KILN_DEFINE_CLASS_NAME(UIScrollArea, "UIScrollArea");

namespace {

constexpr float kWheelSeconds = 0.1f;
constexpr float kSlideBackSeconds = 0.4f;
// Overscrolls shorter than this slide back in half the time.
constexpr float kShortSlideBack = 100.0f;
// The grey of a coloured bar's track.
constexpr uint8_t kTrackGrey = 100;

// Only differences between two readings are used, so the narrowing to 32 bits leaves the short
// gaps between touches intact.
int32_t nowMs()
{
    return int32_t(s3eTimerGetMs());
}

// When the range is inverted (low above high), low wins, because the max is applied last.
float clampInto(float value, float low, float high)
{
    return std::max(low, std::min(value, high));
}

// Colour parts arrive as plain ints; clamping before the cast keeps 300 at 255 instead of letting
// it wrap to 44.
uint8_t channel(int value)
{
    return uint8_t(std::clamp(value, 0, 255));
}

}  // namespace

UIScrollArea::UIScrollArea()
{
    initScrollArea();
}

UIScrollArea::UIScrollArea(Kiln::Texture* texture) : UIComponent(texture)
{
    initScrollArea();
}

UIScrollArea::UIScrollArea(const char* image) : UIComponent(image)
{
    initScrollArea();
}

UIScrollArea::UIScrollArea(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : UIComponent(r, g, b, a)
{
    initScrollArea();
}

UIScrollArea::~UIScrollArea()
{
    distanceStamps.clear();
}

// Shared by all constructors. Builds the fixed nesting of area, scissor and canvas that the other
// methods rely on without checking the canvas in most places.
void UIScrollArea::initScrollArea()
{
    swipeEnabled = true;
    wheelStep = 15.0f;
    Enable();

    scissorArea = new Component;
    scissorArea->SetSize(GetWidth(), GetHeight());
    scissorArea->SetPosition(0.0f, 0.0f);
    // The base class's Add is named on purpose: this class's own Add forwards to the canvas, which
    // does not exist yet at this point.
    Component::Add(scissorArea);
    scissorArea->clipEnabled = true;
    scissorArea->clipToBounds = true;

    canvas = new Area(Area::BG_NONE);
    canvas->SetSize(GetWidth(), GetHeight());
    canvas->SetPosition(0.0f, 0.0f);
    scissorArea->Add(canvas);
}

// ---- Canvas and scissor ----

Kiln::RefCountedPtr<Component> UIScrollArea::Add(Kiln::RefCountedPtr<Component> child)
{
    // Content lands in the canvas, so it moves with it. The canvas does not grow to fit; the
    // caller sets its size with SetCanvasSize.
    return canvas->Add(std::move(child));
}

void UIScrollArea::SetSize(float width, float height)
{
    // The area's own size must be set first, since the scissor and both bars are derived from
    // GetWidth and GetHeight. The canvas keeps its size and position here.
    Component::SetSize(width, height);
    SetScissorAreaSizeAndPos();
    SetVerticalBarSize();
    SetHorizontalBarSize();
}

CIwFVec2 UIScrollArea::GetCanvasSize() const
{
    return CIwFVec2(canvas->GetWidth(), canvas->GetHeight());
}

void UIScrollArea::SetCanvasSize(CIwFVec2 size)
{
    SetCanvasSize(size.x, size.y);
}

// An axis scrolls only when the canvas is strictly longer than the view. A canvas that fits is put
// at 0 or centred: a height of 200 in a view of 300 gives y = 50. On a scrolling axis the position
// is left as it was.
void UIScrollArea::SetCanvasSize(float width, float height)
{
    canvas->SetSize(width, height);
    const float w = GetWidth();
    const float h = GetHeight();
    if (h < height) {
        verticalScroll = true;
    } else {
        verticalScroll = false;
        canvas->SetY(valignCenter ? (h - height) / 2.0f : 0.0f);
    }
    if (w < width) {
        horizontalScroll = true;
    } else {
        horizontalScroll = false;
        canvas->SetX(halignCenter ? (w - width) / 2.0f : 0.0f);
    }
    // Must follow the flags above, which decide the thumb's length and whether an auto-hiding bar
    // shows.
    SetVerticalBarSize();
    SetHorizontalBarSize();
}

void UIScrollArea::ClearCanvas()
{
    // The canvas object and its size survive. Running SetCanvasSize with the unchanged size puts
    // an axis that fits back to its resting position after the animations are dropped.
    canvas->RemoveAllChildren();
    canvas->clearAnimations();
    SetCanvasSize(canvas->GetWidth(), canvas->GetHeight());
}

void UIScrollArea::SetScissorPadding(const CIwFVec4& padding)
{
    scissorPadding = padding;
    SetScissorAreaSizeAndPos();
}

void UIScrollArea::SetScissorAreaSizeAndPos()
{
    if (!scissorArea)
        return;
    // The padding's x, y, z and w are left, top, right and bottom. In an area 400 wide, x = 10 and
    // z = 20 put the scissor at 10 with a width of 370.
    scissorArea->SetPosition(scissorPadding.x, scissorPadding.y);
    scissorArea->SetSize(GetWidth() - scissorPadding.x - scissorPadding.z,
                         GetHeight() - scissorPadding.y - scissorPadding.w);
}

void UIScrollArea::SetScissoringEnabled(bool on)
{
    scissorArea->clipEnabled = on;
}

void UIScrollArea::SetValignCenter(bool on)
{
    valignCenter = on;
    // Setting the same size again applies the new alignment at once; an axis that scrolls is not
    // moved by it.
    SetCanvasSize(canvas->GetWidth(), canvas->GetHeight());
}

void UIScrollArea::SetHalignCenter(bool on)
{
    halignCenter = on;
    SetCanvasSize(canvas->GetWidth(), canvas->GetHeight());
}

bool UIScrollArea::scrollsVertically() const
{
    // The flag dates from the last SetCanvasSize, while the lengths are compared as they are now,
    // so a view that has since grown past its canvas no longer scrolls.
    return verticalScroll && canvas->GetHeight() > GetHeight();
}

bool UIScrollArea::scrollsHorizontally() const
{
    return horizontalScroll && canvas->GetWidth() > GetWidth();
}

// ---- Scrollbars ----

void UIScrollArea::takeDownVerticalBar()
{
    if (verticalThumb)
        verticalThumb->RemoveFromParent();
    if (verticalTrack)
        verticalTrack->RemoveFromParent();
    // The sizing and placing methods test these pointers and do nothing while they are null.
    verticalThumb = nullptr;
    verticalTrack = nullptr;
}

void UIScrollArea::takeDownHorizontalBar()
{
    if (horizontalThumb)
        horizontalThumb->RemoveFromParent();
    if (horizontalTrack)
        horizontalTrack->RemoveFromParent();
    horizontalThumb = nullptr;
    horizontalTrack = nullptr;
}

void UIScrollArea::putUpVerticalBar(Ptr<Area> track, Ptr<Area> thumb, float width, bool autoHide)
{
    // Removes the former bar first, so that setting a scrollbar twice replaces it instead of
    // stacking two.
    takeDownVerticalBar();
    verticalBar = true;
    verticalBarWidth = width;
    verticalBarAutoHide = autoHide;
    verticalTrack = track;
    verticalThumb = thumb;
    // The track bypasses the canvas to stay put while the content moves. The thumb is the track's
    // child, so its position is measured from the track's top and not from the area's.
    Component::Add(verticalTrack);
    verticalTrack->Add(verticalThumb);
    SetVerticalBarSize();
}

void UIScrollArea::putUpHorizontalBar(Ptr<Area> track, Ptr<Area> thumb, float height, bool autoHide)
{
    takeDownHorizontalBar();
    horizontalBar = true;
    // The height has to be stored before the sizing call at the end, which uses it for both the
    // track and the thumb.
    horizontalBarHeight = height;
    horizontalBarAutoHide = autoHide;
    horizontalTrack = track;
    horizontalThumb = thumb;
    Component::Add(horizontalTrack);
    horizontalTrack->Add(horizontalThumb);
    SetHorizontalBarSize();
}

void UIScrollArea::SetVerticalScrollbar(int r, int g, int b, int a, float width, bool autoHide, bool)
{
    putUpVerticalBar(Area::CreateColor(kTrackGrey, kTrackGrey, kTrackGrey, 255),
                     Area::CreateColor(channel(r), channel(g), channel(b), channel(a)), width, autoHide);
}

void UIScrollArea::SetVerticalScrollbar(const Kiln::String& thumbImage, const Kiln::String& trackImage, float width,
                                        bool autoHide, bool)
{
    putUpVerticalBar(Area::Create9Patch(trackImage.c_str(), kBarSplitU0, kBarSplitU1, kBarSplitV0, kBarSplitV1),
                     Area::Create9Patch(thumbImage.c_str(), kBarSplitU0, kBarSplitU1, kBarSplitV0, kBarSplitV1), width,
                     autoHide);
}

void UIScrollArea::SetHorizontalScrollbar(int r, int g, int b, int a, float height, bool autoHide, bool)
{
    putUpHorizontalBar(Area::CreateColor(kTrackGrey, kTrackGrey, kTrackGrey, 255),
                       Area::CreateColor(channel(r), channel(g), channel(b), channel(a)), height, autoHide);
}

void UIScrollArea::SetHorizontalScrollbar(const Kiln::String& thumbImage, const Kiln::String& trackImage, float height,
                                          bool autoHide, bool)
{
    putUpHorizontalBar(Area::Create9Patch(trackImage.c_str(), kBarSplitU0, kBarSplitU1, kBarSplitV0, kBarSplitV1),
                       Area::Create9Patch(thumbImage.c_str(), kBarSplitU0, kBarSplitU1, kBarSplitV0, kBarSplitV1),
                       height, autoHide);
}

void UIScrollArea::DisableVerticalScrollbar()
{
    takeDownVerticalBar();
    // Besides stopping the sizing, the cleared flag keeps touchStart from looking for a thumb to
    // drag.
    verticalBar = false;
}

void UIScrollArea::DisableHorizontalScrollbar()
{
    takeDownHorizontalBar();
    horizontalBar = false;
}

void UIScrollArea::SetVerticalScrollbarMargin(float top, float bottom)
{
    // The margins shorten the track at its two ends, and the thumb's length and travel shrink in
    // proportion.
    verticalBarMarginTop = top;
    verticalBarMarginBottom = bottom;
    SetVerticalBarSize();
}

void UIScrollArea::OffsetVerticalScrollbar(float offset)
{
    verticalBarOffset = offset;
    SetVerticalBarSize();
}

void UIScrollArea::SetHorizontalScrollbarMargin(float left, float right)
{
    horizontalBarMarginLeft = left;
    horizontalBarMarginRight = right;
    SetHorizontalBarSize();
}

namespace {

// How far along its travel the canvas is on one axis: 0 at the start edge, 1 at the end.
float travelFraction(float canvasPos, float canvasLength, float viewLength)
{
    // Canvas positions are negative when scrolled, hence the minus. A canvas of 1000 in a view of
    // 400 has a travel of 600, so position -150 gives 0.25. A canvas that fits gives 0 and avoids
    // a division by zero; an overscrolled one gives a value outside 0 to 1.
    const float travel = canvasLength - viewLength;
    return travel > 0.0f ? -canvasPos / travel : 0.0f;
}

}  // namespace

// Lays out track and thumb from scratch, and does nothing until the area, the canvas and the bar
// all exist with positive sizes. The setters can therefore be called in any order before the first
// layout.
void UIScrollArea::SetVerticalBarSize()
{
    const float w = GetWidth();
    const float h = GetHeight();
    const float ch = canvas ? canvas->GetHeight() : 0.0f;
    if (!verticalBar || !verticalTrack || !verticalThumb || w <= 0 || h <= 0 || !canvas || canvas->GetWidth() <= 0 ||
        ch <= 0)
        return;
    const float length = h - verticalBarMarginTop - verticalBarMarginBottom;
    verticalTrack->SetPosition(w - verticalBarWidth + verticalBarOffset, verticalBarMarginTop);
    verticalTrack->SetSize(verticalBarWidth, length);
    float thumb = length;
    float fraction = 0.0f;
    if (verticalScroll) {
        // The thumb covers the same share of the track as the view does of the canvas. With a
        // track and view of 400 and a canvas of 1000 it is 160 long; at a fraction of 0.25 it sits
        // at 0.25 * (400 - 160) = 60. Without scrolling it fills the track.
        thumb = length * h / ch;
        fraction = travelFraction(canvas->GetTop(), ch, h);
        verticalTrack->SetVisible(true);
        verticalThumb->SetVisible(true);
        // A bar hanging outside the area can still be touched.
        if (verticalBarOffset > 0.0f)
            hitMargin.right = verticalBarOffset;
    } else if (verticalBarAutoHide) {
        verticalTrack->SetVisible(false);
        verticalThumb->SetVisible(false);
        hitMargin.right = 0.0f;
    }
    verticalThumb->SetPosition(0.0f, fraction * (length - thumb));
    verticalThumb->SetSize(verticalBarWidth, thumb);
}

void UIScrollArea::SetHorizontalBarSize()
{
    const float w = GetWidth();
    const float h = GetHeight();
    const float cw = canvas ? canvas->GetWidth() : 0.0f;
    // While the thumb is being dragged, the finger decides its place, so the layout leaves it
    // alone.
    if (!horizontalBar || !horizontalTrack || !horizontalThumb || draggingHorizontalThumb || w <= 0 || h <= 0 ||
        !canvas || cw <= 0 || canvas->GetHeight() <= 0)
        return;
    const float length = w - horizontalBarMarginLeft - horizontalBarMarginRight;
    horizontalTrack->SetPosition(horizontalBarMarginLeft, h - horizontalBarHeight);
    horizontalTrack->SetSize(length, horizontalBarHeight);
    float thumb = length;
    float fraction = 0.0f;
    if (horizontalScroll) {
        thumb = length * w / cw;
        fraction = travelFraction(canvas->GetLeft(), cw, w);
        horizontalTrack->SetVisible(true);
        horizontalThumb->SetVisible(true);
    } else if (horizontalBarAutoHide) {
        horizontalTrack->SetVisible(false);
        horizontalThumb->SetVisible(false);
    }
    horizontalThumb->SetPosition(fraction * (length - thumb), 0.0f);
    horizontalThumb->SetSize(thumb, horizontalBarHeight);
}

// Moves the thumb without resizing it, so it relies on lengths set earlier by SetVerticalBarSize.
// During a drag of this thumb it does nothing, because touchMove has already placed it.
void UIScrollArea::placeVerticalThumb()
{
    const float w = GetWidth();
    const float h = GetHeight();
    if (!verticalBar || !verticalTrack || !verticalThumb || draggingVerticalThumb || w <= 0 || h <= 0 ||
        canvas->GetWidth() <= 0 || canvas->GetHeight() <= 0)
        return;
    const float travel = verticalTrack->GetHeight() - verticalThumb->GetHeight();
    const float offset = travelFraction(canvas->GetY(), canvas->GetHeight(), h) * travel;
    // The clamp holds the thumb inside its track while the canvas is pulled past an edge. The
    // inner max keeps the range valid if the thumb is longer than the track.
    verticalThumb->SetY(clampInto(offset, 0.0f, std::max(travel, 0.0f)));
}

void UIScrollArea::placeHorizontalThumb()
{
    const float w = GetWidth();
    const float h = GetHeight();
    if (!horizontalBar || !horizontalTrack || !horizontalThumb || draggingHorizontalThumb || w <= 0 || h <= 0 ||
        canvas->GetWidth() <= 0 || canvas->GetHeight() <= 0)
        return;
    const float travel = horizontalTrack->GetWidth() - horizontalThumb->GetWidth();
    const float offset = travelFraction(canvas->GetX(), canvas->GetWidth(), w) * travel;
    horizontalThumb->SetX(clampInto(offset, 0.0f, std::max(travel, 0.0f)));
}

void UIScrollArea::UpdateVerticalBarPos(float, Kiln::AnimEaseType)
{
    // The thumb is placed in one step from the canvas's position; the duration and easing play no
    // part.
    placeVerticalThumb();
}

void UIScrollArea::UpdateHorizontalBarPos(float, Kiln::AnimEaseType)
{
    placeHorizontalThumb();
}

// ---- Moving the canvas ----

void UIScrollArea::MoveCanvasTo(float x, float y)
{
    // Places the canvas without clamping or animation and without telling listeners, so callers
    // must do their own limiting and reporting.
    canvas->SetPosition(x, y);
    placeVerticalThumb();
    placeHorizontalThumb();
}

void UIScrollArea::GetCurrentCanvasPos(float& x, float& y) const
{
    // While an animation runs, the position on screen is in the animated values and can differ
    // from GetX and GetY. Code that continues from what the user sees must come through here.
    if (canvas->IsTimelinePlaying()) {
        x = canvas->animatedValues[PARAM_X];
        y = canvas->animatedValues[PARAM_Y];
        return;
    }
    x = canvas->GetX();
    y = canvas->GetY();
}

Kiln::RectT<float> UIScrollArea::GetViewedRect() const
{
    float x = 0.0f;
    float y = 0.0f;
    GetCurrentCanvasPos(x, y);
    // Turns the canvas position into an offset within the content: a canvas at y = -150 is viewed
    // from 150 on.
    return Kiln::RectT<float>{std::fabs(x), std::fabs(y), GetWidth(), GetHeight()};
}

// Limits the target on each scrolling axis and ignores the request on an axis that does not
// scroll. touchEnd also uses it for the slide back, by asking for the canvas's present position
// and letting the clamp supply the edge.
void UIScrollArea::ScrollTo(float x, float y, float duration, Kiln::AnimEaseType ease)
{
    const float cx = canvas->GetX();
    const float cy = canvas->GetY();
    float tx = cx;
    float ty = cy;
    if (scrollsHorizontally())
        tx = clampInto(x, GetWidth() - canvas->GetWidth(), 0.0f);
    if (scrollsVertically())
        ty = clampInto(y, GetHeight() - canvas->GetHeight(), 0.0f);
    const bool clamped = (scrollsHorizontally() && tx != x) || (scrollsVertically() && ty != y);
    if (clamped) {
        // A fling that hits an edge stops there in the share of its time it kept; a slide
        // back over a short distance takes half the time.
        const float requested = std::hypot(x - cx, y - cy);
        // Take a view of 400 and a canvas of 1000. A fling from -500 towards -800 stops at -600,
        // so it keeps 100 of 300 and a third of the time. A canvas let go at 40 has a requested
        // distance of 0 and 40 to go back, so 0.4 seconds become 0.2.
        const float kept = std::hypot(tx - cx, ty - cy);
        if (!distanceStamps.empty() && requested > 0.0f)
            duration *= kept / requested;
        else if (kept < kShortSlideBack && requested == 0.0f)
            duration *= 0.5f;
    }
    // With nothing to move, no animation starts and no scroll event is sent.
    if (tx == cx && ty == cy)
        return;
    if (duration > 0.0f) {
        canvas->BeginAnimation();
        canvas->SetPosition(tx, ty);
        canvas->CommitAnimation(duration, ease);
    } else {
        canvas->SetPosition(tx, ty);
    }
    UpdateVerticalBarPos(duration, ease);
    UpdateHorizontalBarPos(duration, ease);
    // Sent once per scroll, right after the move is started and not when an animation ends.
    // Progress along the way is reported by Update.
    InvokeListeners(UIOnScrollEvent::CLASS_NAME, &scrollEvent);
}

float UIScrollArea::GetSwipeDeceleration(float speed) const
{
    // The result is a logarithm that the two methods below feed to exp. Speed 0 gives minus
    // infinity, which they turn into a distance and duration of 0 as long as flingExponentBase is
    // above 1.
    return std::log(flingInflexion * std::fabs(speed) / (flingFriction * flingPhysicalCoefficient));
}

float UIScrollArea::GetSwipeFlingDuration(float speed) const
{
    // The result is in seconds, as ScrollTo expects.
    return std::exp(GetSwipeDeceleration(speed) / (flingExponentBase - 1.0f));
}

float UIScrollArea::GetSwipeFlingDistance(float speed) const
{
    const float d = flingExponentBase;
    // Distance grows faster than duration: with a flingExponentBase of 2, doubling the speed would
    // double the duration and make the distance four times as long. The result has no sign, so
    // Swipe adds the direction.
    return flingFriction * flingPhysicalCoefficient * std::exp(d / (d - 1.0f) * GetSwipeDeceleration(speed));
}

// Takes the milliseconds since the last recorded movement. Returns false when no fling starts,
// which tells touchEnd to slide back instead. A finger that rested longer than maximumStampGap
// before lifting does not fling.
bool UIScrollArea::Swipe(int gap)
{
    if (!swipeEnabled || distanceStamps.empty() || gap > maximumStampGap)
        return false;
    const float cx = canvas->GetX();
    const float cy = canvas->GetY();
    // An overscrolled canvas slides back instead.
    if (scrollsHorizontally() && (cx > 0.0f || cx < GetWidth() - canvas->GetWidth()))
        return false;
    if (scrollsVertically() && (cy > 0.0f || cy < GetHeight() - canvas->GetHeight()))
        return false;
    float sumX = 0.0f;
    float sumY = 0.0f;
    // The rest before lifting counts as time without movement and lowers the speed. Three stamps
    // of dy = -20 over 16 ms each and a gap of 12 ms give -60 in 60 ms, or -1000 units per second.
    int32_t ms = gap;
    for (const DistanceStamp& stamp : distanceStamps) {
        sumX += stamp.dx;
        sumY += stamp.dy;
        ms += stamp.ms;
    }
    // Moves within one clock tick have no speed to measure.
    if (ms <= 0)
        return false;
    const float seconds = float(ms) / 1000.0f;
    const float vx = sumX / seconds;
    const float vy = sumY / seconds;
    const float speed = std::hypot(vx, vy);
    // Each axis gets a distance from its own speed, while the duration comes from the combined
    // speed so that both axes finish together. The target may lie beyond an edge; ScrollTo cuts it
    // back.
    const float targetX = cx + (vx >= 0.0f ? 1.0f : -1.0f) * GetSwipeFlingDistance(vx);
    const float targetY = cy + (vy >= 0.0f ? 1.0f : -1.0f) * GetSwipeFlingDistance(vy);
    // Marks the scroll as a fling for ScrollTo.
    distanceStamps.push_back(DistanceStamp{-1.0f, 1.0f, gap});
    ScrollTo(targetX, targetY, GetSwipeFlingDuration(speed), Kiln::ANIM_EASE_QUAD_OUT);
    return true;
}

// ---- Frame and gestures ----

bool UIScrollArea::Update(float ms)
{
    // Listeners hear of the movement on each update while the canvas is animated. The flag tells
    // this apart from a move made by a finger, which touchMove reports with false.
    if (canvas->IsTimelinePlaying()) {
        scrollMoveEvent.animated = true;
        InvokeListeners(UIOnScrollMoveEvent::CLASS_NAME, &scrollMoveEvent);
    }
    return UIComponent::Update(ms);
}

bool UIScrollArea::OwnUpdateIdle() const
{
    // A running animation makes the area busy, because its Update has move events to send.
    return !canvas->IsTimelinePlaying();
}

void UIScrollArea::UpdateUIState()
{
    // A disabled area gives up all its gestures, and enabling it registers them again.
    if (!IsEnabled()) {
        ClearAcceptingEvent();
        return;
    }
    SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME);
    SetAcceptingEvent(Kiln::SwipeGestureEvent::CLASS_NAME);
    SetAcceptingEvent(Kiln::TouchGestureEvent::CLASS_NAME);
    SetAcceptingEvent(Kiln::ScrollGestureEvent::CLASS_NAME);
}

bool UIScrollArea::ProcessGesture(Kiln::GestureAccepter*, const Kiln::GestureEvent* event)
{
    if (!event)
        return false;
    // Taps go on to the canvas's children.
    if (event->Is(Kiln::TapGestureEvent::CLASS_NAME))
        return false;
    // The canvas follows the touches; drags are only taken so nothing else gets them.
    if (event->Is(Kiln::DragGestureEvent::CLASS_NAME))
        return true;
    // The general scroll event is tested first and its direction second; whatever is not an upward
    // scroll counts as downward.
    if (event->Is(Kiln::ScrollGestureEvent::CLASS_NAME))
        return wheel(event->Is(Kiln::ScrollUpGestureEvent::CLASS_NAME));
    if (event->Is(Kiln::TouchStartGestureEvent::CLASS_NAME)) {
        const auto* touch = static_cast<const Kiln::TouchStartGestureEvent*>(event);
        return touchStart(touch->touchId, touch->x, touch->y);
    }
    if (event->Is(Kiln::TouchMoveGestureEvent::CLASS_NAME)) {
        const auto* touch = static_cast<const Kiln::TouchMoveGestureEvent*>(event);
        return touchMove(touch->touchId, touch->x, touch->y);
    }
    if (event->Is(Kiln::TouchEndGestureEvent::CLASS_NAME))
        return touchEnd(static_cast<const Kiln::TouchEndGestureEvent*>(event)->touchId);
    // A swipe is taken but starts nothing, since touchEnd works out the fling from the recorded
    // stamps. Other events are refused.
    return event->Is(Kiln::SwipeGestureEvent::CLASS_NAME);
}

bool UIScrollArea::wheel(bool up)
{
    // A finger on the area has priority: the wheel event is taken but has no effect.
    if (activeTouchId != -1)
        return true;
    // Scrolling up adds to the position, which brings the canvas nearer its start edge. An area
    // that scrolls both ways moves on both axes.
    const float step = up ? wheelStep : -wheelStep;
    float x = canvas->GetX();
    float y = canvas->GetY();
    if (scrollsHorizontally()) {
        x += step;
        if (horizontalScrollBlock)
            x = clampInto(x, GetWidth() - canvas->GetWidth(), 0.0f);
    }
    if (scrollsVertically()) {
        y += step;
        if (verticalScrollBlock)
            y = clampInto(y, GetHeight() - canvas->GetHeight(), 0.0f);
    }
    ScrollTo(x, y, kWheelSeconds, Kiln::ANIM_EASE_NONE);
    return true;
}

bool UIScrollArea::touchStart(int32_t id, float x, float y)
{
    // The first finger owns the gesture until it lifts, with -1 meaning none. Touches by further
    // fingers are swallowed.
    if (activeTouchId != -1)
        return true;
    activeTouchId = id;
    lastTouchX = x;
    lastTouchY = y;
    lastStampTime = nowMs();
    // A running fling or slide-back stops where it is.
    if (canvas->IsTimelinePlaying()) {
        float cx = 0.0f;
        float cy = 0.0f;
        // The position must be read before the animations are cleared, as the animated values are
        // only consulted while the timeline plays. Storing it back then freezes the canvas where
        // the user caught it.
        GetCurrentCanvasPos(cx, cy);
        canvas->clearAnimations();
        MoveCanvasTo(cx, cy);
    } else {
        canvas->clearAnimations();
    }
    draggingVerticalThumb = false;
    draggingHorizontalThumb = false;
    // At most one thumb is dragged, and the vertical one wins where both are hit.
    if (verticalBar && verticalThumb && verticalThumb->IsOn(x, y))
        draggingVerticalThumb = true;
    else if (horizontalBar && horizontalThumb && horizontalThumb->IsOn(x, y))
        draggingHorizontalThumb = true;
    // Stamps left from the previous gesture would otherwise count towards the speed of this one.
    distanceStamps.clear();
    return true;
}

void UIScrollArea::MirrorLastTouch(int32_t id, float x, float y)
{
    if (id != activeTouchId)
        return;
    // Reflects the stored touch about the given point: 100 with x = 110 becomes 120. A following
    // touchMove to 110 then sees -10 instead of +10, so the canvas moves the opposite way.
    lastTouchX += 2.0f * (x - lastTouchX);
    lastTouchY += 2.0f * (y - lastTouchY);
}

bool UIScrollArea::touchMove(int32_t id, float x, float y)
{
    // A move reported at exactly (0, 0) is also swallowed without effect, so it cannot make the
    // canvas jump.
    if (id != activeTouchId || (x == 0.0f && y == 0.0f))
        return true;
    float baseX = 0.0f;
    float baseY = 0.0f;
    GetCurrentCanvasPos(baseX, baseY);
    const float dy = y - lastTouchY;
    const float dx = x - lastTouchX;
    // Updated before the branches, so that a move which returns early still counts as the start of
    // the next difference.
    lastTouchX = x;
    lastTouchY = y;
    if (draggingVerticalThumb) {
        const float travel = verticalTrack->GetHeight() - verticalThumb->GetHeight();
        const float offset = clampInto(verticalThumb->GetY() + dy, 0.0f, std::max(travel, 0.0f));
        if (travel <= 0.0f || offset == verticalThumb->GetY())
            return true;
        verticalThumb->SetY(offset);
        // The inverse of travelFraction. With 600 of canvas travel and 240 of thumb travel, an
        // offset of 60 puts the canvas at -150. The other axis keeps its current position.
        MoveCanvasTo(baseX, -(canvas->GetHeight() - GetHeight()) * offset / travel);
    } else if (draggingHorizontalThumb) {
        const float travel = horizontalTrack->GetWidth() - horizontalThumb->GetWidth();
        const float offset = clampInto(horizontalThumb->GetX() + dx, 0.0f, std::max(travel, 0.0f));
        if (travel <= 0.0f || offset == horizontalThumb->GetX())
            return true;
        horizontalThumb->SetX(offset);
        MoveCanvasTo(-(canvas->GetWidth() - GetWidth()) * offset / travel, baseY);
    } else {
        float nx = baseX;
        float ny = baseY;
        if (scrollsHorizontally()) {
            nx += dx;
            if (horizontalScrollBlock)
                nx = clampInto(nx, GetWidth() - canvas->GetWidth(), 0.0f);
        }
        if (scrollsVertically()) {
            // Without the block flag the canvas follows the finger past its edge, and touchEnd
            // later brings it back.
            ny += dy;
            if (verticalScrollBlock)
                ny = clampInto(ny, GetHeight() - canvas->GetHeight(), 0.0f);
        }
        MoveCanvasTo(nx, ny);
        // A report without movement leaves no stamp and does not reset the clock, so the time
        // spent resting goes into the next stamp or into the gap given to Swipe.
        if (dx != 0.0f || dy != 0.0f) {
            const int32_t now = nowMs();
            distanceStamps.push_back(DistanceStamp{dx, dy, now - lastStampTime});
            // Dropping the oldest stamp makes the fling follow the latest movement and not the
            // whole drag.
            if (int32_t(distanceStamps.size()) > maximumStamps)
                distanceStamps.pop_front();
            lastStampTime = now;
        }
    }
    scrollMoveEvent.animated = false;
    InvokeListeners(UIOnScrollMoveEvent::CLASS_NAME, &scrollMoveEvent);
    return true;
}

bool UIScrollArea::touchEnd(int32_t id)
{
    if (id != activeTouchId)
        return true;
    activeTouchId = -1;
    // Dragging a thumb ends without a fling or slide back; its clamped offset has kept the canvas
    // within its edges on that axis.
    if (draggingVerticalThumb || draggingHorizontalThumb) {
        draggingVerticalThumb = false;
        draggingHorizontalThumb = false;
        return true;
    }
    const float cx = canvas->GetX();
    const float cy = canvas->GetY();
    if (!Swipe(nowMs() - lastStampTime)) {
        // Emptied first because ScrollTo takes remaining stamps as the sign of a fling. Asking for
        // the current position then moves only an overscrolled canvas, and one within its edges
        // stays put.
        distanceStamps.clear();
        ScrollTo(cx, cy, kSlideBackSeconds, Kiln::ANIM_EASE_QUAD_OUT);
    }
    return true;
}

}  // namespace TEV
