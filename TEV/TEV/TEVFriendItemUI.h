// The view of one row of the friends panel's list. So far it keeps what the list model gave
// it at the last refresh; its look is built on top of this.
#ifndef TEV_FRIEND_ITEM_UI_H
#define TEV_FRIEND_ITEM_UI_H

#include "TEV/TEVArea.h"

namespace TEV {

class FriendItemData;
class FriendList;

class FriendItemUI : public Area {
public:
    KILN_CLASS_NAME(Area)

    FriendItemUI(FriendList* friendList, float width);
    ~FriendItemUI() override;

    // The entry of the row (null for the separator), the list's selected row, whether the
    // whole view is rebuilt, and the entry's unread messages.
    virtual void Refresh(FriendItemData* entry, int selectedRow, bool fullRefresh, int unread);

    FriendItemData* GetEntry() const { return entry; }
    int GetSelectedRow() const { return selectedRow; }
    bool WasFullRefresh() const { return fullRefresh; }
    int GetUnread() const { return unread; }

protected:
    FriendList* friendList;
    FriendItemData* entry = nullptr;
    int selectedRow = -1;
    bool fullRefresh = false;
    int unread = 0;
};

}  // namespace TEV

#endif
