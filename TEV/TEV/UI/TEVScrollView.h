// A widget that shows one content component through a rectangular canvas and moves it on
// each axis on which the content is larger than the view: by dragging (with an elastic
// overscroll beyond the ends), by a fling after the finger lifts, by the mouse wheel, by two
// optional scroll bars and by animated programmatic scrolls. The content is clipped to the
// canvas. The scroll position is in content units from the content's leading edge: 0 shows
// its top-left corner, larger values move it up or left. The base of the list view.
#ifndef TEV_UI_SCROLL_VIEW_H
#define TEV_UI_SCROLL_VIEW_H

#include "TEV/TEVFingerSpeedCalculator.h"
#include "TEV/TEVUIComponent.h"

#include "Kiln/KilnEasing.h"
#include "Kiln/KilnInsets.h"
#include "Kiln/KilnRect.h"
#include "Kiln/KilnString.h"

#include "IwGeomFVec2.h"

namespace TEV {

class ScrollView : public UIComponent {
public:
    enum ScrollbarDirection : int {
        SCROLLBAR_VERTICAL = 0,
        SCROLLBAR_HORIZONTAL = 1,
    };
    // Left or top edge, right or bottom edge.
    enum ScrollbarSide : int {
        SCROLLBAR_SIDE_LEADING = 0,
        SCROLLBAR_SIDE_TRAILING = 1,
    };
    enum State : int {
        STATE_IDLE = 0,
        STATE_DRAGGING = 1,
        STATE_SETTLING = 2,
        STATE_ANIMATING = 3,
    };

    // One axis's bar and the axis's scroll range.
    struct Scroll {
        // 0: no bar.
        float thickness = 0.0f;
        Kiln::Insets insets;
        ScrollbarSide side = SCROLLBAR_SIDE_LEADING;
        Ptr<Area> track;
        Ptr<Area> thumb;
        // The content's position on this axis at scroll 0 and at the largest scroll.
        float rangeStart = 0.0f;
        float rangeEnd = 0.0f;
        // View extent over content extent while the content scrolls on the axis, else 1.
        float ratio = 0.0f;
        bool thumbHeld = false;
    };

    ScrollView();
    ~ScrollView() override;
    KILN_CLASS_NAME(UIComponent)

    void SetSize(float width, float height) override;
    // Follows content size changes, runs the animation and the settle (milliseconds).
    bool Update(float ms) override;
    using UIComponent::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    // The canvas, the ranges and the bars' tracks.
    virtual void OnStructureChanged();
    // Places the content and the thumbs for the scroll position, and clips the content.
    virtual void OnScrollChanged();

    void SetScrolledComponent(Component* component);
    Component* GetScrolledComponent() const { return content.Get(); }
    void EnableScrollbar(ScrollbarDirection direction, ScrollbarSide side, float thickness,
                         const Kiln::String& trackImage, const Kiln::String& thumbImage, Kiln::Insets insets);
    // Where content that needs no scrolling sits: 0 leading edge, 1 trailing, 0.5 centred.
    void SetScrolledComponentAlignment(CIwFVec2 alignment);
    void SetCanvasScissoring(bool on);
    void SetScissorPadding(Kiln::Insets padding);

    // Each answers whether the target differs from the current position. Seconds.
    bool ScrollTo(float x, float y, float duration, Kiln::AnimEaseType ease);
    bool ScrollBy(float dx, float dy, float duration, Kiln::AnimEaseType ease);
    // A rectangle of the content's coordinates; without centring the nearest edge comes in.
    bool ScrollToShow(Kiln::RectT<float> rect, bool centre, float duration, Kiln::AnimEaseType ease);

    CIwFVec2 GetMaxScroll() const;
    CIwFVec2 ClampScroll(CIwFVec2 v) const;
    static CIwFVec2 ClampScroll(CIwFVec2 v, CIwFVec2 max);
    CIwFVec2 GetAvailableCanvasSize() const;
    // What the clip rectangle shows, in the content's own coordinates.
    Kiln::RectT<float> GetScrolledComponentVisibleRegion() const;
    void CancelGesture(int touchId);

    CIwFVec2 GetScroll() const { return scroll; }
    CIwFVec2 GetTarget() const { return target; }
    State GetState() const { return state; }
    Kiln::RectT<float> GetCanvasRect() const { return {canvasOrigin.x, canvasOrigin.y, canvasSize.x, canvasSize.y}; }
    const Scroll& GetVerticalBar() const { return verticalBar; }
    const Scroll& GetHorizontalBar() const { return horizontalBar; }
    // Milliseconds.
    float GetAnimationDuration() const { return duration; }

    // The elastic display of a scroll position s on an axis whose largest scroll is m.
    static float DisplayedOffset(float s, float m);

protected:
    // The common tail of the programmatic scrolls: aim at a point over seconds.
    bool startScroll(CIwFVec2 aim, float seconds, Kiln::AnimEaseType ease);

private:
    CIwFVec2 toLocal(float x, float y);
    bool touchStart(int touchId, CIwFVec2 local);
    void touchMove(CIwFVec2 local);
    void touchEnd();
    void fling();
    void placeThumb(Scroll& bar, bool vertical, float s, float m, float c);
    // Whether the touch went down on the bar; may jump the scroll under the finger.
    void pressBar(Scroll& bar, bool vertical, CIwFVec2 local);

    Ptr<Component> content;
    CIwFVec2 contentSizeSeen{0.0f, 0.0f};
    CIwFVec2 canvasOrigin{0.0f, 0.0f};
    CIwFVec2 canvasSize{0.0f, 0.0f};
    CIwFVec2 alignment{0.0f, 0.0f};
    CIwFVec2 scroll{0.0f, 0.0f};
    CIwFVec2 start{0.0f, 0.0f};
    CIwFVec2 target{0.0f, 0.0f};
    float duration = 0.0f;
    float elapsed = 0.0f;
    Kiln::AnimEaseFunction ease;
    State state = STATE_IDLE;
    int touchId = -1;
    CIwFVec2 lastTouch{0.0f, 0.0f};
    FingerSpeedCalculator fingerSpeed;
    bool canvasScissoring = true;
    Kiln::Insets scissorPadding;
    Scroll verticalBar;
    Scroll horizontalBar;
};

}  // namespace TEV

#endif
