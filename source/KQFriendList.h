// The game's friends panel data as far as the running game needs it: it builds the game's
// window of predefined chat messages as it is made, where its chat pane would ask for it.
#ifndef KQ_FRIEND_LIST_H
#define KQ_FRIEND_LIST_H

#include "TEV/TEVFriendList.h"

namespace KQ {

class FriendList : public TEV::FriendList {
public:
    explicit FriendList(bool friendsFeature);
    ~FriendList() override;

    // A transparent full-screen backdrop, unmovable and centred, 600 x 1000.
    void GeneratePredefinedChatWindow() override;
    bool HasFriendsFeature() const { return friendsFeature; }

private:
    bool friendsFeature;
};

}  // namespace KQ

#endif
