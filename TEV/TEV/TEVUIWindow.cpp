/*
 * Runs a window as two nested components, where hasBackdrop decides which of them a position or a
 * size applies to. Without a backdrop the window and its content frame share one size; with one
 * the window takes the backdrop's size and only the frame is placed and resized. Opening and
 * closing tell the listeners first, then change visibility and alpha, and end by renewing the
 * accepted gestures. Taps and the close button's push both arrive in ProcessGesture and lead to
 * CloseWindow.
 */
#include "TEV/TEVUIWindow.h"

#include "TEV/TEVUITextButton.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnEasing.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(UIWindowOpenEvent, "UIWindowOpenEvent");
KILN_DEFINE_CLASS_NAME(UIWindowCloseEvent, "UIWindowCloseEvent");
KILN_DEFINE_CLASS_NAME(UIWindow, "UIWindow");

// The content frame is made in the initialiser list because Init uses it at once.
UIWindow::UIWindow() : content(new Area(BG_NONE))
{
    Init();
}

UIWindow::UIWindow(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : content(new Area(r, g, b, a))
{
    Init();
}

UIWindow::UIWindow(const char* image, Area::BgType type) : content(new Area(image, type))
{
    Init();
}

UIWindow::~UIWindow()
{
    content = nullptr;
    closeButton = nullptr;
}

// Shared by the constructors; content must exist before the call.
void UIWindow::Init()
{
    fadeTime = 0.25f;
    closeOnTap = false;
    closeOnInsideGesture = false;
    centered = false;
    hasBackdrop = false;
    floating = true;
    content->SetPivot(0.5f, 0.5f);
    // The qualified call puts the frame under the window itself. The window's own Add would try to
    // put the frame into itself.
    Component::Add(Ptr<Component>(content.Get()));
    closeButton = new UITextButton("Close", UITextArea::TEXTFIT_NONE, nullptr);
    // The push comes back as a UIButtonEvent through ProcessGesture. The button itself goes
    // through the window's Add and so becomes a child of the content frame.
    closeButton->RegisterListener(UIButtonEvent::CLASS_NAME, this);
    Add(Ptr<Component>(closeButton.Get()));
    Enable();
}

Kiln::RefCountedPtr<Component> UIWindow::Add(Kiln::RefCountedPtr<Component> child)
{
    return content->Add(child);
}

void UIWindow::SetPosition(float x, float y)
{
    if (hasBackdrop)
        content->SetPosition(x, y);
    else
        UIComponent::SetPosition(x, y);
}

void UIWindow::SetSize(float width, float height)
{
    content->SetSize(width, height);
    // With a backdrop the window keeps the backdrop's size: SetSize(400, 300) on a window of 1024
    // by 768 changes only the frame.
    if (!hasBackdrop)
        UIComponent::SetSize(width, height);
    // A centred position depends on the size, so it is worked out again. A floating window that is
    // not centred keeps its place.
    if (centered) {
        Center();
    } else if (!floating) {
        content->CenterX();
        content->CenterY();
    }
}

void UIWindow::Center()
{
    content->CenterX();
    content->CenterY();
    if (!hasBackdrop) {
        UIComponent::CenterX();
        UIComponent::CenterY();
    }
}

// Centring ends for either value. After SetFloating(false) the window is neither floating nor
// centred, and SetSize then centres only the frame inside it.
void UIWindow::SetFloating(bool on)
{
    centered = false;
    floating = on;
}

void UIWindow::SetUnmovableAndCentered()
{
    floating = false;
    centered = true;
    // Without a parent there is nothing to centre in; OnParentChange does it later because the
    // flag is already set.
    if (GetParent())
        Center();
}

void UIWindow::OnParentChange()
{
    UIComponent::OnParentChange();
    if (!GetParent())
        return;
    if (hasBackdrop) {
        SetBackdropSizeInternal();
    } else {
        content->CenterX();
        content->CenterY();
    }
    // Comes after the backdrop has its size, since the frame is centred within the window's
    // current size.
    if (centered)
        Center();
}

void UIWindow::SetBackdrop(const char* image, bool centre)
{
    hasBackdrop = true;
    SetBgType(BG_IMAGE);
    SetTexture(image);
    backdropTaken(centre);
}

void UIWindow::SetBackdrop(uint8_t r, uint8_t g, uint8_t b, uint8_t a, bool centre)
{
    hasBackdrop = true;
    SetBgType(BG_COLOR);
    // A colour background with a texture would draw the texture.
    SetTexture(static_cast<Kiln::Texture*>(nullptr));
    SetBgColor(r, g, b, a);
    backdropTaken(centre);
}

// Expects hasBackdrop to be set already, because SetPosition and Center choose their target by it.
void UIWindow::backdropTaken(bool centre)
{
    rebuildBackdropExtent();
    // With the backdrop set this places the content frame.
    SetPosition(0, 0);
    SetBackdropSizeInternal();
    if (centre) {
        floating = false;
        centered = true;
        if (GetParent())
            Center();
    }
}

void UIWindow::SetBackdropSize(float width, float height)
{
    // Kept even without a backdrop, so the size can be given before the backdrop itself.
    backdropSize = CIwFVec2(width, height);
    if (hasBackdrop && (GetWidth() != width || GetHeight() != height))
        SetBackdropSizeInternal();
}

void UIWindow::SetBackdropSizeInternal()
{
    // Both axes must be positive for the stored size to count: (500, 0) gives the parent's width
    // and height. With no parent either, the size stays until OnParentChange calls again.
    if (backdropSize.x > 0 && backdropSize.y > 0)
        UIComponent::SetSize(backdropSize.x, backdropSize.y);
    else if (const Component* p = GetParent())
        UIComponent::SetSize(p->GetWidth(), p->GetHeight());
}

void UIWindow::RemoveBackdrop()
{
    // Cleared before SetSize below, which then shrinks or grows the window to the frame's size;
    // with the flag still set the window would keep the backdrop's size.
    hasBackdrop = false;
    SetBgType(BG_NONE);
    rebuildBackdropExtent();
    SetSize(content->GetWidth(), content->GetHeight());
    content->CenterX();
    content->CenterY();
}

void UIWindow::CloseOnInsideGesture(bool on)
{
    // UpdateUIState reads this flag, so a later open or close does not give the gestures back to
    // the frame.
    closeOnInsideGesture = on;
    if (on)
        content->ClearAcceptingEvent();
    else
        acceptWindowGestures(content.Get());
}

void UIWindow::rebuildBackdropExtent()
{
    // The reach of a colour backdrop comes with the next transform rebuild, even when the
    // window's size stays as it was.
    countModelChange();
    ++animatedValues.counter;
}

void UIWindow::RebuildTransform(bool animated, unsigned short version)
{
    // The base builds the plain quad first and the reach is added to it. A quad from (0, 0) to
    // (1024, 768) gets its corner 0 at (-10000, -10000) and its corner 2 at (11024, 10768).
    UIComponent::RebuildTransform(animated, version);
    const bool reach = GetBgType() == BG_COLOR;
    if (reach) {
        CIwFVec3* quad = GetMutableLocalQuad();
        const float d = kColorBackdropReach;
        quad[0].x -= d;
        quad[0].y -= d;
        quad[1].x += d;
        quad[1].y -= d;
        quad[2].x += d;
        quad[2].y += d;
        quad[3].x -= d;
        quad[3].y += d;
    }
    // The hit test reads the margins: they carry the same reach.
    if (reach != backdropReach) {
        // The margins last from one rebuild to the next, so they change only when the reach
        // appears or goes; otherwise each rebuild would add another 10000. Adding and later
        // subtracting the same amount keeps whatever margins were set besides.
        const float d = reach ? kColorBackdropReach : -kColorBackdropReach;
        hitMargin.left += d;
        hitMargin.top += d;
        hitMargin.right += d;
        hitMargin.bottom += d;
        backdropReach = reach;
    }
}

bool UIWindow::IsShown() const
{
    return GetParent() && IsVisible();
}

void UIWindow::OpenWindow(bool animate)
{
    // Listeners run while the window still has its earlier visibility and alpha.
    InvokeListeners(UIWindowOpenEvent::CLASS_NAME, &openEvent);
    if (animate) {
        BeginAnimation();
        SetVisible(true);
        SetModelAlpha(255);
        CommitAnimation(fadeTime, Kiln::ANIM_EASE_NONE);
    } else {
        // A close fade still running would hide the window again when it ends.
        clearAnimations();
        SetVisible(true);
        SetModelAlpha(255);
    }
    UpdateUIState();
}

void UIWindow::CloseWindow(bool animate)
{
    InvokeListeners(UIWindowCloseEvent::CLASS_NAME, &closeEvent);
    // Reset as soon as the listeners have run, so a later close by the button does not report a
    // tap. A listener must therefore read the flag during the call.
    closeEvent.closedByTap = false;
    if (animate) {
        // Drops an opening fade that is still running before the closing one begins.
        clearAnimations();
        BeginAnimation();
        SetVisible(false);
        SetModelAlpha(0);
        CommitAnimation(fadeTime, Kiln::ANIM_EASE_NONE);
        if (removeOnClose)
            SetAnimationAutoRemoveCallback();
    } else {
        SetVisible(false);
        SetModelAlpha(0);
        if (removeOnClose)
            SafeRemoveFromParent();
    }
    UpdateUIState();
}

// A missing button or event gives false. The source is compared as well, because several buttons
// may report to the same listener.
bool UIWindow::IsPushOf(UITextButton* button, Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    return button && event && event->Is(UIButtonEvent::CLASS_NAME) && source == button->GetAccepterFace();
}

bool UIWindow::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    if (!event)
        return false;
    if (event->Is(Kiln::TapGestureEvent::CLASS_NAME)) {
        if (closeOnTap) {
            // Set before CloseWindow, which hands this event to the listeners at its very start.
            closeEvent.closedByTap = true;
            CloseWindow(true);
        }
        // The tap is consumed even when closeOnTap is off.
        return true;
    }
    // The window does not move: touches and drags are only consumed.
    if (event->Is(Kiln::TouchGestureEvent::CLASS_NAME) || event->Is(Kiln::DragGestureEvent::CLASS_NAME))
        return true;
    if (IsPushOf(closeButton.Get(), source, event)) {
        CloseWindow(true);
        return true;
    }
    return false;
}

void UIWindow::acceptWindowGestures(Component* target)
{
    for (const char* cls : {Kiln::TapGestureEvent::CLASS_NAME, Kiln::DragGestureEvent::CLASS_NAME,
                            Kiln::SwipeGestureEvent::CLASS_NAME, Kiln::TouchGestureEvent::CLASS_NAME})
        target->SetAcceptingEvent(cls);
}

// The window accepts its gestures in every state, while the frame gets them only if inside taps
// are not meant to pass through to the window.
void UIWindow::UpdateUIState()
{
    acceptWindowGestures(this);
    if (!closeOnInsideGesture)
        acceptWindowGestures(content.Get());
}

}  // namespace TEV
