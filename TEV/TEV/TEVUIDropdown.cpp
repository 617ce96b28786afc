/*
 * Shows the selected item as a preview and, when pressed and released on itself, opens a scroll
 * list over the place of a container component. Open moves the list to the root of the container's
 * tree, and closeList takes it out again. The list reports selections and empty taps back to
 * ProcessGesture, which closes the dropdown and passes the event to its own listeners.
 * UpdateUIState derives the accepted gestures, preview and background from the enabled, pressed
 * and open flags, so it is called after these change. Opening needs both a container and an
 * adapter with at least one item.
 */
#include "TEV/TEVUIDropdown.h"

#include "TEV/TEVUIScrollList.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <algorithm>

namespace TEV {

KILN_DEFINE_CLASS_NAME(UIPreOpenEvent, "UIPreOpenEvent");
KILN_DEFINE_CLASS_NAME(UIOpenEvent, "UIOpenEvent");
KILN_DEFINE_CLASS_NAME(UIDisabledTapEvent, "UIDisabledTapEvent");
KILN_DEFINE_CLASS_NAME(UIDropdown, "UIDropdown");

UIDropdown::UIDropdown(DropListVAlign align) : verticalAlignment(align)
{
    Init();
}

UIDropdown::UIDropdown(Kiln::Texture* background, DropListVAlign align)
    : UIComponent(background), verticalAlignment(align)
{
    Init();
}

UIDropdown::UIDropdown(const char* backgroundImage, DropListVAlign align)
    : UIComponent(backgroundImage), verticalAlignment(align)
{
    Init();
}

UIDropdown::UIDropdown(uint8_t r, uint8_t g, uint8_t b, uint8_t a, DropListVAlign align)
    : UIComponent(r, g, b, a), normalBgColor{r, g, b, a}, verticalAlignment(align)
{
    Init();
}

UIDropdown::~UIDropdown()
{
    // While open, the list hangs under the root and not under this widget, so it has to be
    // detached explicitly.
    if (list)
        list->RemoveFromParent();
    listContainer = nullptr;
    preview = nullptr;
    list = nullptr;
    adapter = nullptr;
}

void UIDropdown::Init()
{
    open = false;
    pressed = false;
    list = new UIScrollList(UIScrollList::LIST_PLAIN, true, false);
    list->SetValignCenter(true);
    for (const char* name :
         {UIOnSelectEvent::CLASS_NAME, UIOnNothingSelectedEvent::CLASS_NAME, UIOnScrollEvent::CLASS_NAME})
        list->RegisterListener(name, this);
    // Lets a tap beside the items arrive as a nothing-selected event, which closes the list.
    list->SetNotifyEmptyTaps(true);
    list->SetSelected(0, true);
    // Comes last because Enable runs UpdateUIState, which asks the list for its selection. There
    // is no adapter yet, so no preview is built.
    Enable();
}

void UIDropdown::SetAdapter(UIDropdownAdapter* value)
{
    adapter = value;
    // The list gets the adapter before the refresh, which combines the list's selection with the
    // adapter's items.
    list->SetAdapter(value);
    UpdateUIState();
}

void UIDropdown::SetListContainer(Component* container)
{
    listContainer = container;
}

void UIDropdown::SetSize(float width, float height)
{
    UIComponent::SetSize(width, height);
    UpdateUIState();
}

void UIDropdown::SetBgColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    normalBgColor = CIwColour{r, g, b, a};
    UpdateUIState();
}

void UIDropdown::UpdateUIState()
{
    ClearAcceptingEvent();
    if (IsEnabled()) {
        // An enabled dropdown works by drag start and drag end, which give it a pressed state; a
        // disabled one accepts taps instead, to report them as disabled taps.
        SetBlockingEvent(Kiln::TapGestureEvent::CLASS_NAME);
        SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME);
    } else {
        SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    }
    const int selected = list ? list->GetSelectedPosition() : -1;
    // The preview is left alone while the list is open. The range check covers a selection that
    // the adapter no longer has, such as position 3 after it shrank to 3 items.
    if (!open && adapter && adapter->IsValid() && selected >= 0 && selected < adapter->GetCount()) {
        // The current preview is offered to the adapter, which may return it again; the old one is
        // removed only if another comes back.
        Ptr<Component> face = adapter->GetPreviewComponent(selected, preview.Get(), this, pressed);
        if (preview && preview.Get() != face.Get())
            preview->RemoveFromParent();
        preview = face;
        if (preview && preview->GetParent() != this) {
            preview->RemoveFromParent();
            Add(preview);
        }
    }
    if (GetBgType() == BG_COLOR)
        Area::SetBgColor(!IsEnabled() ? CIwColour{100, 100, 100, 255}
                                      : (pressed ? MultipliedColour(normalBgColor, 2) : normalBgColor));
}

void UIDropdown::Open()
{
    if (!listContainer || !adapter || adapter->GetCount() < 1)
        return;
    // Sent before the container is measured, so a listener may still move or resize it.
    InvokeListeners(UIPreOpenEvent::CLASS_NAME, &preOpenEvent);
    Component* root = listContainer.Get();
    while (root->GetParent())
        root = root->GetParent();
    list->RemoveFromParent();
    root->Add(Ptr<Component>(list.Get()));
    // The list becomes a child of the root, outside the container's scaling, so the size is
    // converted to world units: a width of 200 at scale 1.5 becomes 300.
    const float width = listContainer->GetWidth() * listContainer->GetWorldScaleX();
    const float height = listContainer->GetHeight() * listContainer->GetWorldScaleY();
    list->SetSize(width, height);
    const CIwFVec2 at = listContainer->GetWorldPos2(CIwFVec2(0.0f, 0.0f));
    list->SetPosition(at.x, at.y);
    // The list's reach covers the whole root: a touch beside the items is an empty tap.
    list->hitMargin.left = at.x;
    list->hitMargin.top = at.y;
    // What remains to the right of the list: with a root 1000 wide, a list at 100 and a width of
    // 300, it is 600.
    list->hitMargin.right = root->GetWidth() - at.x - width;
    list->hitMargin.bottom = root->GetHeight() - at.y - height;
    const int layer = listContainer->GetDrawLayer();
    list->SetDrawLayer(layer);
    list->SetAnimLayer(layer);
    list->SetValignCenter(verticalAlignment == DROPLIST_VALIGN_CENTER);
    listContainer->SetVisible(true);
    // Set before the event, so that a refresh caused by a listener already treats the list as
    // open.
    open = true;
    InvokeListeners(UIOpenEvent::CLASS_NAME, &openEvent);
}

void UIDropdown::closeList()
{
    // Must be cleared before UpdateUIState, which rebuilds the preview for the new selection only
    // while closed. The container is used unchecked here; Close makes sure there is one.
    open = false;
    list->RemoveFromParent();
    list->hitMargin = Margin{};
    listContainer->SetVisible(false);
    UpdateUIState();
}

void UIDropdown::Close()
{
    if (listContainer)
        closeList();
}

bool UIDropdown::ProcessGesture(Kiln::GestureAccepter*, const Kiln::GestureEvent* event)
{
    if (!event)
        return false;
    const char* cls = event->GetTEVClassName();
    if (cls == Kiln::TapGestureEvent::CLASS_NAME)
        return !IsEnabled() && InvokeListeners(UIDisabledTapEvent::CLASS_NAME, &disabledTapEvent);
    if (cls == UIOnSelectEvent::CLASS_NAME || cls == UIOnNothingSelectedEvent::CLASS_NAME) {
        // Closing first means the listeners find the preview already refreshed. The list's event
        // is passed on under its own class name, so they register for that name on the dropdown.
        Close();
        return InvokeListeners(cls, event);
    }
    if (cls == UIOnScrollEvent::CLASS_NAME || cls == Kiln::DragMoveGestureEvent::CLASS_NAME)
        return true;
    if (cls == Kiln::DragStartGestureEvent::CLASS_NAME) {
        const auto* start = static_cast<const Kiln::DragStartGestureEvent*>(event);
        StartSceneDrag(start->x, start->y);
        pressed = true;
        UpdateUIState();
        return true;
    }
    if (cls == Kiln::DragEndGestureEvent::CLASS_NAME) {
        const auto* end = static_cast<const Kiln::DragEndGestureEvent*>(event);
        EndSceneDrag();
        // A finger that slides off before lifting cancels the press without opening.
        if (IsOn(end->x, end->y))
            Open();
        // If Open succeeded, this refresh restores the background and leaves the preview until the
        // list closes; otherwise both return to normal now.
        pressed = false;
        UpdateUIState();
        return true;
    }
    return false;
}

}  // namespace TEV
