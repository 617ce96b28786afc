#include "KQPicker.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <algorithm>

namespace KQ {

KILN_DEFINE_CLASS_NAME(Picker, "Picker");

namespace {

constexpr float kPadding = 40.0f;
constexpr float kGap = 16.0f;
// One turn of the wheel.
constexpr float kWheelStep = 120.0f;

}  // namespace

Picker::Picker() : TEV::Area(BG_COLOR)
{
    SetBgColor(CIwColour{14, 20, 34, 245});
    list = new TEV::Component;
    Add(list);
    SetSize(PickerItem::kWidth + 2 * kPadding, 2 * kPadding);
}

Picker::~Picker() = default;

void Picker::ClearItems()
{
    for (const Ptr<PickerItem>& item : items) {
        item->SetSelected(false);
        item->RemoveFromParent();
    }
    items.clear();
}

void Picker::AddItem(Ptr<PickerItem> item)
{
    if (!item || std::find(items.begin(), items.end(), item) != items.end())
        return;
    items.push_back(item);
}

void Picker::UpdatePicker()
{
    list->RemoveAllChildren();
    float y = 0.0f;
    for (const Ptr<PickerItem>& item : items) {
        item->RemoveFromParent();
        list->Add(Ptr<TEV::Component>(item.Get()), 0.0f, y);
        y += PickerItem::kHeight + kGap;
    }
    listHeight = items.empty() ? 0.0f : y - kGap;
    SetSize(PickerItem::kWidth + 2 * kPadding, std::min(kMaxHeight, listHeight + 2 * kPadding));
    list->SetSize(PickerItem::kWidth, listHeight);
    scroll = 0.0f;
    scrollBy(0.0f);
}

void Picker::SelectItem(Ptr<PickerItem> item)
{
    for (const Ptr<PickerItem>& each : items)
        each->SetSelected(each == item);
}

void Picker::Show()
{
    shown = true;
    SetVisible(true);
    SetScaleXY(1.0f, 1.0f);
    SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
}

void Picker::ShowItems(bool show, const std::vector<Ptr<PickerItem>>& offered, PickerItem* selected)
{
    if (!show) {
        Hide();
        return;
    }
    ClearItems();
    for (const Ptr<PickerItem>& item : offered) {
        AddItem(item);
        item->SetAcceptingGestures(true);
    }
    UpdatePicker();
    SelectItem(Ptr<PickerItem>(selected));
    Show();
}

void Picker::Hide()
{
    shown = false;
    SetScaleXY(0.0f, 0.0f);
    SetVisible(false);
    SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, true);
}

void Picker::scrollBy(float dy)
{
    float const room = std::max(0.0f, listHeight + 2 * kPadding - GetHeight());
    scroll = std::clamp(scroll - dy, 0.0f, room);
    list->SetPosition(kPadding, kPadding - scroll);
}

bool Picker::ProcessGesture(Kiln::GestureAccepter*, const Kiln::GestureEvent* event)
{
    if (!shown || !event)
        return false;
    if (const auto* move = dynamic_cast<const Kiln::DragMoveGestureEvent*>(event)) {
        scrollBy(move->dy);
        return true;
    }
    if (event->Is(Kiln::ScrollUpGestureEvent::CLASS_NAME)) {
        scrollBy(kWheelStep);
        return true;
    }
    if (event->Is(Kiln::ScrollDownGestureEvent::CLASS_NAME)) {
        scrollBy(-kWheelStep);
        return true;
    }
    return event->Is(Kiln::DragGestureEvent::CLASS_NAME);
}

}  // namespace KQ
