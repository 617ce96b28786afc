/*
 * Goes over the views now on screen to set highlights and clear drag marks; rows without a view
 * are left alone.
 */
#include "TEV/TEVFriendScrollList.h"

#include "TEV/TEVFriendItemData.h"
#include "TEV/TEVFriendItemUI.h"

namespace TEV {

FriendScrollList::~FriendScrollList() = default;

void FriendScrollList::ProcessSelection(int row)
{
    for (const auto& [position, view] : GetShownViews()) {
        auto* item = static_cast<FriendItemUI*>(view.Get());
        // A view may carry no entry and an entry no relation; neither is touched.
        const FriendItemData* entry = item ? item->GetEntry() : nullptr;
        if (entry && entry->relation && entry->relation->seen)
            item->SetHighlight(position == row);
    }
}

void FriendScrollList::ResetDraggedOutItems()
{
    for (const auto& [position, view] : GetShownViews())
        if (auto* item = static_cast<FriendItemUI*>(view.Get()))
            item->SetDragReturned();
}

}  // namespace TEV
