/*
 * Adds a drop-down list to a text input: while the box has focus, some text and a valid adapter,
 * the adapter's strings show above or below it, and a chosen one becomes the text. UpdateList
 * makes that decision and runs again after a change of adapter, direction, data, UI state or
 * transform. The list's selection event and the box's own input events arrive in ProcessGesture.
 */
#include "TEV/TEVUIComboBox.h"

#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUIStringAdapter.h"

#include <algorithm>
#include <cmath>

namespace TEV {

KILN_DEFINE_CLASS_NAME(UIComboBox, "UIComboBox");

UIComboBox::UIComboBox(const char* hint, TextfitType fit, const char* font) : UIInputBox(hint, fit, font)
{
    Init();
}

UIComboBox::UIComboBox(const char* hint, Kiln::Texture* background, TextfitType fit, const char* font)
    : UIInputBox(hint, background, fit, font)
{
    Init();
}

UIComboBox::UIComboBox(const char* hint, const char* backgroundImage, TextfitType fit, const char* font)
    : UIInputBox(hint, backgroundImage, fit, font)
{
    Init();
}

UIComboBox::UIComboBox(const char* hint, uint8_t r, uint8_t g, uint8_t b, uint8_t a, TextfitType fit, const char* font)
    : UIInputBox(hint, r, g, b, a, fit, font)
{
    Init();
}

UIComboBox::~UIComboBox()
{
    // The adapter may outlive the box, so it must not go on notifying it.
    if (adapter)
        adapter->RemoveDataSetObserver(this);
    list = nullptr;
    adapter = nullptr;
}

void UIComboBox::Init()
{
    expandDirection = EXPAND_DOWN;
    list = new UIScrollList(UIScrollList::LIST_PLAIN, true, false);
    list->RegisterListener(UIOnSelectEvent::CLASS_NAME, this);
    Component::Add(Ptr<Component>(list.Get()));
    RegisterListener(UIInputChangeEvent::CLASS_NAME, this);
    RegisterListener(UIInputSubmitEvent::CLASS_NAME, this);
    UpdateList();
}

void UIComboBox::SetAdapter(UIStringAdapter* value)
{
    // Unregistering first also covers setting the same adapter again: the box does not end up
    // registered twice.
    if (adapter)
        adapter->RemoveDataSetObserver(this);
    adapter = value;
    list->SetAdapter(value);
    if (adapter)
        adapter->RegisterDataSetObserver(this);
    UpdateList();
}

void UIComboBox::SetExpandDirection(ExpandDirection direction)
{
    if (direction == expandDirection)
        return;
    expandDirection = direction;
    UpdateList();
}

void UIComboBox::UpdateList()
{
    if (!list)
        return;
    if (adapter && IsFocused() && adapter->IsValid() && !GetText().isEmpty())
        ShowList();
    else
        HideList();
}

void UIComboBox::HideList()
{
    list->SetVisible(false);
    hitMargin.top = 0.0f;
    hitMargin.bottom = 0.0f;
}

void UIComboBox::ShowList()
{
    list->SetVisible(true);
    const float a = list->GetAverageItemLength();
    const float y = GetWorldPos2(CIwFVec2(0.0f, 0.0f)).y;
    const float limit = std::min(y - 10.0f, 10.0f * a);
    float height = list->GetContentSize();
    // The limit is 10 average rows or the box's world y less 10, whichever is smaller. With rows
    // of 30, y at 400 and content of 600, it is 300, and the height becomes 30 x 9.5 = 285, which
    // cuts the last row in half. A list that is cut keeps at least 1.5 rows even under a smaller
    // limit; an average of 1 or less gives 0 instead of dividing by it.
    if (height > limit)
        height = a > 1.0f ? a * (std::floor(std::max(limit / a, 2.0f)) - 0.5f) : 0.0f;
    // Sizing the list again makes its rows again: only a new size does, or the rows made after
    // this frame's layout would never be laid out and drawn.
    if (list->GetWidth() != GetWidth() || list->GetHeight() != height)
        list->SetSize(GetWidth(), height);
    if (expandDirection == EXPAND_UP) {
        list->SetPosition(list->GetX(), -height);
        hitMargin.top = height;
        hitMargin.bottom = 0.0f;
    } else {
        list->SetPosition(list->GetX(), GetHeight());
        hitMargin.top = 0.0f;
        hitMargin.bottom = height;
    }
}

void UIComboBox::SetSize(float width, float height)
{
    UIInputBox::SetSize(width, height);
    if (list) {
        // Only a provisional spot below the box: the next UpdateList that shows the list sets its
        // place and height by direction and content.
        list->SetPosition(0.0f, height);
        list->SetSize(width, list->GetHeight());
    }
}

void UIComboBox::RebuildTransform(bool animated, unsigned short version)
{
    UIInputBox::RebuildTransform(animated, version);
    // Comes after the base call, because ShowList measures from the box's world position.
    UpdateList();
}

void UIComboBox::UpdateUIState()
{
    UIInputBox::UpdateUIState();
    UpdateList();
}

void UIComboBox::NotifyDataSetChanged()
{
    UpdateList();
}

void UIComboBox::NotifyDataSetInvalid()
{
    UpdateUIState();
}

bool UIComboBox::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    if (!event)
        return false;
    const char* cls = event->GetTEVClassName();
    if (cls == UIInputChangeEvent::CLASS_NAME) {
        if (!adapter)
            return true;
        if (GetText().isEmpty()) {
            // The strings are removed from the adapter itself, so another view on it loses them
            // too.
            HideList();
            adapter->GetData().clear();
            adapter->NotifyDataSetChanged();
        } else if (adapter->GetCount() > 0) {
            list->ScrollToPos(0);
        }
        return true;
    }
    if (cls == UIInputSubmitEvent::CLASS_NAME)
        return true;
    if (cls == UIOnSelectEvent::CLASS_NAME && source == list->GetAccepterFace()) {
        const int position = list->GetSelectedPosition();
        // A position outside the data leaves the text as it was; the focus still goes and the
        // listeners are still told.
        if (adapter && position >= 0 && position < adapter->GetCount())
            SetText(adapter->GetData()[size_t(position)].c_str());
        SetFocus(false);
        HideList();
        InvokeListeners(UIOnSelectEvent::CLASS_NAME, event);
        return true;
    }
    return UIInputBox::ProcessGesture(source, event);
}

}  // namespace TEV
