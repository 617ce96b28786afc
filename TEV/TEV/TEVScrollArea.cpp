#include "TEV/TEVScrollArea.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(ScrollArea, "ScrollArea");

ScrollArea::ScrollItem::ScrollItem(Ptr<Component> value, int indentLevel) : content(value), indent(indentLevel)
{
    if (content) {
        Add(content);
        SetSize(content->GetWidth() + kIndentWidth * float(indent), content->GetHeight());
        content->SetPosition(kIndentWidth * float(indent), 0);
    }
}

ScrollArea::ScrollItem::~ScrollItem() = default;

ScrollArea::ScrollArea() : Area(BG_NONE) {}

ScrollArea::~ScrollArea() = default;

void ScrollArea::SetSize(float width, float height)
{
    Component::SetSize(width, height);
    ArrangeComponents();
}

void ScrollArea::AddScrollItem(Ptr<Component> content)
{
    Ptr<ScrollItem> item(new ScrollItem(content, indentLevel));
    items.push_back(item);
    Add(Ptr<Component>(item.Get()));
}

void ScrollArea::ClearScrollItems()
{
    RemoveScrollItemsFromIndex(0);
}

void ScrollArea::RemoveScrollItemsFromIndex(int index)
{
    if (index < 0)
        return;
    while (int(items.size()) > index) {
        items.back()->RemoveFromParent();
        items.pop_back();
    }
    if (selected >= int(items.size()))
        selected = -1;
    ArrangeComponents();
}

void ScrollArea::RemoveScrollItem(int index)
{
    if (index < 0 || index >= int(items.size()))
        return;
    items[size_t(index)]->RemoveFromParent();
    items.erase(items.begin() + index);
    if (selected == index)
        selected = -1;
    else if (selected > index)
        --selected;
    ArrangeComponents();
}

void ScrollArea::ArrangeComponents()
{
    float y = 0.0f;
    for (const auto& item : items) {
        item->SetPosition(0, y);
        y += item->GetHeight();
    }
}

void ScrollArea::UnIndent()
{
    if (indentLevel > 0)
        --indentLevel;
}

void ScrollArea::SelectScrollItemByIndex(int index)
{
    if (index >= 0 && index < int(items.size()))
        selected = index;
}

ScrollArea::ScrollItem* ScrollArea::GetScrollItem(int index) const
{
    return index >= 0 && index < int(items.size()) ? items[size_t(index)].Get() : nullptr;
}

Component* ScrollArea::GetScrollItemContent(int index) const
{
    const ScrollItem* item = GetScrollItem(index);
    return item ? item->GetContent() : nullptr;
}

ScrollArea::ScrollItem* ScrollArea::SelectScrollItemByWorldPosition(float x, float y)
{
    for (size_t i = 0; i < items.size(); ++i) {
        Component* content = items[i]->GetContent();
        if (content && content->IsOn(x, y)) {
            selected = int(i);
            return items[i].Get();
        }
    }
    return nullptr;
}

}  // namespace TEV
