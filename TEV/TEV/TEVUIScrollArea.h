// A window onto a canvas larger than itself. Children given to Add go onto the canvas; the
// player moves the canvas by dragging (it may be pulled past its edges and slides back on
// release), by flinging (it glides on and slows down), with the mouse wheel or by dragging
// the thumb of a scrollbar; programs move it with ScrollTo (animated) or MoveCanvasTo (at
// once). Listeners hear "UIOnScrollEvent" whenever ScrollTo sets the canvas moving and
// "UIOnScrollMoveEvent" whenever the canvas moves.
//
// Parts: the scissor area (a child that clips its subtree to its own rectangle, inset by the
// scissor padding), the canvas inside it, whose position is the scroll offset (y runs from 0,
// top edge shown, to view height - canvas height, bottom edge shown), and up to two bars, each
// a track that is a child of the scroll area itself (it neither scrolls nor is clipped) with
// its thumb.
#ifndef TEV_UI_SCROLL_AREA_H
#define TEV_UI_SCROLL_AREA_H

#include "TEV/TEVUIComponent.h"

#include "Kiln/KilnEasing.h"
#include "Kiln/KilnRect.h"
#include "Kiln/KilnString.h"

#include "IwGeomFVec2.h"
#include "IwGeomFVec4.h"

#include <cstdint>
#include <deque>

namespace TEV {

// ScrollTo set the canvas moving.
class UIOnScrollEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)
};

// The canvas moved.
class UIOnScrollMoveEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)
    // True when a running canvas animation (a fling, an animated scroll) moved it; false for
    // a finger or a thumb.
    bool animated = false;
};

class UIScrollArea : public UIComponent {
public:
    // One recorded move of the active drag.
    struct DistanceStamp {
        float dx = 0.0f;
        float dy = 0.0f;
        // Since the previous stamp or the touch start.
        int32_t ms = 0;
    };

    UIScrollArea();
    explicit UIScrollArea(Kiln::Texture* texture);
    explicit UIScrollArea(const char* image);
    UIScrollArea(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    ~UIScrollArea() override;
    KILN_CLASS_NAME(UIComponent)

    using Component::Add;
    // Onto the canvas.
    Kiln::RefCountedPtr<Component> Add(Kiln::RefCountedPtr<Component> child) override;
    const Component* GetAddedChildrenHolder() const override { return GetCanvas(); }
    // The scissor area and the bars follow; the scroll flags do not change.
    void SetSize(float width, float height) override;
    // Tells listeners of the animated moves, once per frame, then the component's update.
    bool Update(float ms) final;
    // Nothing to tell while the canvas stands still; the canvas is below this component, so
    // an animation started on it brings the walk back here.
    bool OwnUpdateIdle() const override;
    using UIComponent::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    // Enabled: taps, drags, swipes, touches and the wheel; disabled: nothing.
    void UpdateUIState() override;
    // Recomputes both scroll flags: an axis scrolls when the canvas is longer than the view.
    virtual void SetCanvasSize(float width, float height);
    virtual void SetCanvasSize(CIwFVec2 size);

    // ---- Canvas and scissor ----
    Area* GetCanvas() const { return canvas.Get(); }
    Component* GetScissorArea() const { return scissorArea.Get(); }
    CIwFVec2 GetCanvasSize() const;
    // Removes the canvas's children and stops it.
    void ClearCanvas();
    // Left, top, right, bottom.
    void SetScissorPadding(const CIwFVec4& padding);
    const CIwFVec4& GetScissorPadding() const { return scissorPadding; }
    void SetScissorAreaSizeAndPos();
    void SetScissoringEnabled(bool on);

    // ---- Behaviour switches ----
    void SetVerticalScroll(bool on) { verticalScroll = on; }
    void SetHorizontalScroll(bool on) { horizontalScroll = on; }
    bool IsVerticalScroll() const { return verticalScroll; }
    bool IsHorizontalScroll() const { return horizontalScroll; }
    // Blocked: drags and wheel steps stop at the edges instead of overscrolling.
    void SetVerticalScrollBlock(bool on) { verticalScrollBlock = on; }
    void SetHorizontalScrollBlock(bool on) { horizontalScrollBlock = on; }
    // A canvas not longer than the view is centred on that axis instead of placed at 0.
    void SetValignCenter(bool on);
    void SetHalignCenter(bool on);
    bool IsValignCenter() const { return valignCenter; }
    bool IsHalignCenter() const { return halignCenter; }
    void DisableSwipe(bool off) { swipeEnabled = !off; }
    bool IsSwipeEnabled() const { return swipeEnabled; }
    void SetWheelStep(float step) { wheelStep = step; }

    // ---- Scrollbars ----
    // A grey track and a thumb of the colour; the last flag has no effect.
    void SetVerticalScrollbar(int r, int g, int b, int a, float width, bool autoHide, bool unused);
    // Nine-patch thumb and track images.
    void SetVerticalScrollbar(const Kiln::String& thumbImage, const Kiln::String& trackImage, float width,
                              bool autoHide, bool unused);
    void DisableVerticalScrollbar();
    void SetVerticalScrollbarMargin(float top, float bottom);
    // Added to the track's x: positive values hang it beyond the right edge.
    void OffsetVerticalScrollbar(float offset);
    void SetHorizontalScrollbar(int r, int g, int b, int a, float height, bool autoHide, bool unused);
    void SetHorizontalScrollbar(const Kiln::String& thumbImage, const Kiln::String& trackImage, float height,
                                bool autoHide, bool unused);
    void DisableHorizontalScrollbar();
    void SetHorizontalScrollbarMargin(float left, float right);
    Area* GetVerticalThumb() const { return verticalThumb.Get(); }
    Area* GetVerticalTrack() const { return verticalTrack.Get(); }
    Area* GetHorizontalThumb() const { return horizontalThumb.Get(); }
    Area* GetHorizontalTrack() const { return horizontalTrack.Get(); }
    float GetVerticalScrollbarMarginTop() const { return verticalBarMarginTop; }
    float GetVerticalScrollbarMarginBottom() const { return verticalBarMarginBottom; }
    void SetVerticalBarSize();
    void SetHorizontalBarSize();
    // The thumb takes its final place at once, even when the canvas is animated.
    void UpdateVerticalBarPos(float duration, Kiln::AnimEaseType ease);
    void UpdateHorizontalBarPos(float duration, Kiln::AnimEaseType ease);

    // ---- Moving the canvas ----
    // Clamped into range on the axes that scroll; animated when the duration is above 0.
    void ScrollTo(float x, float y, float duration, Kiln::AnimEaseType ease);
    // At once, unclamped, without an event.
    void MoveCanvasTo(float x, float y);
    // What is shown: the animated position while the canvas animates.
    void GetCurrentCanvasPos(float& x, float& y) const;
    // The visible part in canvas coordinates.
    Kiln::RectT<float> GetViewedRect() const;
    // A fling from the recorded moves; gap: milliseconds since the last one.
    bool Swipe(int gap);
    float GetSwipeDeceleration(float speed) const;
    float GetSwipeFlingDuration(float speed) const;
    float GetSwipeFlingDistance(float speed) const;
    const std::deque<DistanceStamp>& GetDistanceStamps() const { return distanceStamps; }
    int32_t GetActiveTouchId() const { return activeTouchId; }

protected:
    // A canvas shown flipped: the next move of the active touch is measured from the last
    // point reflected through the new one, so that the canvas moves the other way round.
    void MirrorLastTouch(int32_t id, float x, float y);

private:
    void initScrollArea();
    // The canvas scrolls on that axis: its flag is set and it is longer than the view.
    bool scrollsVertically() const;
    bool scrollsHorizontally() const;
    // Both thumbs from the canvas's position.
    void placeVerticalThumb();
    void placeHorizontalThumb();
    void takeDownVerticalBar();
    void takeDownHorizontalBar();
    void putUpVerticalBar(Ptr<Area> track, Ptr<Area> thumb, float width, bool autoHide);
    void putUpHorizontalBar(Ptr<Area> track, Ptr<Area> thumb, float height, bool autoHide);
    bool touchStart(int32_t id, float x, float y);
    bool touchMove(int32_t id, float x, float y);
    bool touchEnd(int32_t id);
    bool wheel(bool up);

    Ptr<Area> canvas;
    Ptr<Component> scissorArea;
    CIwFVec4 scissorPadding;
    bool verticalScroll = true;
    bool horizontalScroll = true;
    bool verticalScrollBlock = false;
    bool horizontalScrollBlock = false;
    float lastTouchX = 0.0f;
    float lastTouchY = 0.0f;
    float wheelStep = 15.0f;
    int32_t lastStampTime = 0;
    bool valignCenter = false;
    bool halignCenter = false;
    float flingExponentBase = 2.3582017f;
    float flingInflexion = 0.35f;
    float flingPhysicalCoefficient = 617.74048f;
    float flingFriction = 1.0f;
    int32_t activeTouchId = -1;
    bool swipeEnabled = true;
    bool verticalBar = false;
    bool verticalBarAutoHide = false;
    float verticalBarWidth = 0.0f;
    float verticalBarMarginTop = 0.0f;
    float verticalBarMarginBottom = 0.0f;
    bool draggingVerticalThumb = false;
    float verticalBarOffset = 0.0f;
    bool horizontalBar = false;
    bool horizontalBarAutoHide = false;
    float horizontalBarHeight = 0.0f;
    float horizontalBarMarginLeft = 0.0f;
    float horizontalBarMarginRight = 0.0f;
    bool draggingHorizontalThumb = false;
    Ptr<Area> verticalThumb;
    Ptr<Area> verticalTrack;
    Ptr<Area> horizontalThumb;
    Ptr<Area> horizontalTrack;
    UIOnScrollEvent scrollEvent;
    UIOnScrollMoveEvent scrollMoveEvent;
    int32_t maximumStampGap = 100;
    std::deque<DistanceStamp> distanceStamps;
    int32_t maximumStamps = 10;
};

}  // namespace TEV

#endif
