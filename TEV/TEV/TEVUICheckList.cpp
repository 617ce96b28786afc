#include "TEV/TEVUICheckList.h"

#include <algorithm>

namespace TEV {

KILN_DEFINE_CLASS_NAME(UICheckList, "UICheckList");

UICheckList::UICheckList(ListType type) : UIScrollList(type, true, false) {}

UICheckList::UICheckList(Kiln::Texture* texture, ListType type) : UIScrollList(texture, type, true, false) {}

UICheckList::UICheckList(const char* image, ListType type) : UIScrollList(image, type, true, false) {}

UICheckList::UICheckList(uint8_t r, uint8_t g, uint8_t b, uint8_t a, ListType type)
    : UIScrollList(r, g, b, a, type, true, false)
{
}

UICheckList::~UICheckList()
{
    checked.clear();
}

bool UICheckList::IsSelected(int position) const
{
    return position >= 0 && position < int(checked.size()) && checked[size_t(position)];
}

void UICheckList::ProcessSelection(int position)
{
    if (position < 0)
        return;
    // An adapter set without a data change yet has no flags: its items start unchecked.
    if (position >= int(checked.size()))
        checked.resize(size_t(position) + 1, false);
    checked[size_t(position)] = !checked[size_t(position)];
    // A repeated tap on the selection is not redrawn by the list: show the new state here.
    // (A tap on another item is redrawn with the old selection right after this.)
    const auto& views = GetShownViews();
    const auto shown = views.find(position);
    if (shown != views.end() && shown->second && shown->second.Get() == GetSelectedView())
        ChangeSelectedViewTo(shown->second.Get(), position, position);
}

void UICheckList::NotifyDataSetChanged()
{
    UIListAdapter* data = GetAdapter();
    checked.assign(size_t(data ? std::max(data->GetCount(), 0) : 0), false);
    UIScrollList::NotifyDataSetChanged();
}

void UICheckList::NotifyDataSetInvalid()
{
    checked.clear();
    RefreshPositions();
    UpdateList();
}

}  // namespace TEV
