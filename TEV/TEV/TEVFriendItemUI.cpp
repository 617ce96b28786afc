#include "TEV/TEVFriendItemUI.h"

#include "TEV/TEVFriendAdapter.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(FriendItemUI, "FriendItemUI");

FriendItemUI::FriendItemUI(FriendList* friendList, float width) : friendList(friendList)
{
    SetSize(width, GetHeight());
}

FriendItemUI::~FriendItemUI() = default;

void FriendItemUI::Refresh(FriendItemData* newEntry, int newSelectedRow, bool full, int newUnread)
{
    entry = newEntry;
    selectedRow = newSelectedRow;
    fullRefresh = full;
    unread = newUnread;
    if (!entry)
        SetSize(GetWidth(), FriendAdapter::SEPARATOR_HEIGHT);
}

}  // namespace TEV
