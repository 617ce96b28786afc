// The friends panel's scrolling list: it highlights the view of the selected entry and can
// put every dragged-out entry it shows back in place.
#ifndef TEV_FRIEND_SCROLL_LIST_H
#define TEV_FRIEND_SCROLL_LIST_H

#include "TEV/TEVUIScrollList.h"

namespace TEV {

class FriendScrollList : public UIScrollList {
public:
    using UIScrollList::UIScrollList;
    ~FriendScrollList() override;

    // Fades the highlight in on the selected row's view and out on the others; entries not
    // seen yet keep their blink.
    void ProcessSelection(int row) override;
    // Every shown view drops its dragged-out mark; the model's other entries keep theirs.
    void ResetDraggedOutItems();
};

}  // namespace TEV

#endif
