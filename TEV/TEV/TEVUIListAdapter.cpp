/*
 * Supplies the default behaviour of a list's data source: sizes found by building views, no record
 * of moved items, and notifications passed on to the registered observers.
 */
#include "TEV/TEVUIListAdapter.h"

#include "TEV/TEVComponent.h"

namespace TEV {

UIListAdapter::UIListAdapter() = default;

UIListAdapter::~UIListAdapter() = default;

void UIListAdapter::GetComponentSize(int index, float& width, float& height, Component* container, bool selected)
{
    // No view is offered for reuse, so a whole one is built just to be measured; an adapter that
    // knows its sizes can override this.
    Ptr<Component> view = GetComponent(index, nullptr, container, selected);
    width = view ? view->GetWidth() : 0.0f;
    height = view ? view->GetHeight() : 0.0f;
}

int UIListAdapter::GetOldPosition(int)
{
    return -1;
}

int UIListAdapter::GetNewPosition(int)
{
    return -1;
}

void UIListAdapter::NotifyDataSetChanged()
{
    // On a copy: an observer may leave or join while it is told.
    const std::vector<UIDataSetObserver*> current = observers;
    for (UIDataSetObserver* observer : current)
        if (observer)
            observer->NotifyDataSetChanged();
    RefreshPositions();
}

void UIListAdapter::NotifyDataSetInvalid()
{
    // Cleared before the loop, so an observer that asks IsValid during the call already gets
    // false.
    valid = false;
    const std::vector<UIDataSetObserver*> current = observers;
    for (UIDataSetObserver* observer : current)
        if (observer)
            observer->NotifyDataSetInvalid();
}

void UIListAdapter::RegisterDataSetObserver(UIDataSetObserver* observer)
{
    observers.push_back(observer);
}

void UIListAdapter::RemoveDataSetObserver(UIDataSetObserver* observer)
{
    // Takes out repeated registrations too: A, B, A becomes B.
    observers.erase(std::remove(observers.begin(), observers.end(), observer), observers.end());
}

}  // namespace TEV
