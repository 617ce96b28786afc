// The toolkit's window: a content frame that holds the window's children, a close button,
// optional closing by a tap and an optional backdrop behind the content (a dimming colour or
// an image) that covers the whole parent. Opening and closing fade the window in and out
// and tell listeners with "UIWindowOpenEvent" and "UIWindowCloseEvent"; the close event
// comes before the fade.
//
// Two components: the window itself, whose own background is only the backdrop, and the
// content frame, an area child centred on its pivot that carries the background given to
// the constructor. Everything added to the window goes into the content frame.
#ifndef TEV_UI_WINDOW_H
#define TEV_UI_WINDOW_H

#include "TEV/TEVUIComponent.h"

#include "IwGeomFVec2.h"

namespace TEV {

class UITextButton;

class UIWindowOpenEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)
};

class UIWindowCloseEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)
    // The window closed because of a tap on it.
    bool closedByTap = false;
};

class UIWindow : public UIComponent {
public:
    // A colour backdrop reaches this far beyond the window on every side.
    static constexpr float kColorBackdropReach = 10000.0f;

    UIWindow();
    UIWindow(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    UIWindow(const char* image, Area::BgType type);
    ~UIWindow() override;
    KILN_CLASS_NAME(UIComponent)

    using Component::Add;
    // Into the content frame.
    Kiln::RefCountedPtr<Component> Add(Kiln::RefCountedPtr<Component> child) override;
    const Component* GetAddedChildrenHolder() const override { return content.Get(); }
    // With a backdrop the content frame moves, otherwise the window.
    void SetPosition(float x, float y) override;
    // The content frame's size; without a backdrop the window's too.
    void SetSize(float width, float height) override;
    // A colour backdrop covers the whole screen, for drawing and for hits.
    void RebuildTransform(bool animated, unsigned short version) override;
    void OnParentChange() override;
    using UIComponent::ProcessGesture;
    // Gestures on the window and the close button's push.
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    // The gesture classes of the window and of the content frame.
    void UpdateUIState() override;

    // ---- The window's own virtual operations ----
    virtual bool IsShown() const;
    virtual void OpenWindow(bool animate);
    virtual void CloseWindow(bool animate);
    // The content frame centred in the window; without a backdrop the window in its parent.
    virtual void Center();

    void SetFloating(bool on);
    void SetUnmovableAndCentered();
    void SetBackdrop(const char* image, bool centre);
    void SetBackdrop(uint8_t r, uint8_t g, uint8_t b, uint8_t a, bool centre);
    // 0 or less on either axis: the parent's size.
    void SetBackdropSize(float width, float height);
    void SetBackdropSizeInternal();
    void RemoveBackdrop();
    // The content frame takes no gestures, so taps inside it reach the window.
    void CloseOnInsideGesture(bool on);

    UITextButton* GetCloseButton() const { return closeButton.Get(); }
    Area* GetContent() const { return content.Get(); }
    bool HasBackdrop() const { return hasBackdrop; }
    bool IsFloating() const { return floating; }
    bool IsCentered() const { return centered; }
    bool IsClosingOnInsideGesture() const { return closeOnInsideGesture; }
    const CIwFVec2& GetBackdropSize() const { return backdropSize; }

    // Closing also removes the window from its parent (after the fade when animated).
    bool removeOnClose = false;
    // A tap that reaches the window closes it.
    bool closeOnTap = false;
    // Seconds of the open and close fades.
    float fadeTime = 0.25f;

    // Whether the event is that button's push (the windows', dialogs' and scenes' buttons).
    static bool IsPushOf(UITextButton* button, Kiln::GestureAccepter* source, const Kiln::GestureEvent* event);

protected:
    void Init();

    Ptr<UITextButton> closeButton;
    Ptr<Area> content;
    bool closeOnInsideGesture = false;
    bool floating = true;
    bool centered = false;
    bool hasBackdrop = false;
    UIWindowOpenEvent openEvent;
    UIWindowCloseEvent closeEvent;
    CIwFVec2 backdropSize{0.0f, 0.0f};

private:
    void backdropTaken(bool centre);
    void rebuildBackdropExtent();
    static void acceptWindowGestures(Component* target);
    // Whether this window put the reach of a colour backdrop into the hit margins.
    bool backdropReach = false;
};

}  // namespace TEV

#endif
