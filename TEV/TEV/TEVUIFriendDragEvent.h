// What an entry view of the friends panel tells the panel while a friend is dragged out
// of the list, and at the drop. Built on the stack for one call, never kept.
#ifndef TEV_UI_FRIEND_DRAG_EVENT_H
#define TEV_UI_FRIEND_DRAG_EVENT_H

#include "TEV/TEVUIEvent.h"

namespace TEV {

class FriendItemUI;

class UIFriendDragEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)

    UIFriendDragEvent(bool dropped, FriendItemUI* itemView) : dropped(dropped), itemView(itemView) {}
    ~UIFriendDragEvent() override;

    // False while the entry moves, true at the drop.
    bool dropped = false;
    FriendItemUI* itemView = nullptr;
};

}  // namespace TEV

#endif
