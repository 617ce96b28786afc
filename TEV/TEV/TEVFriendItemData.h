// One entry of the friends panel's lists: the other user's relation with the local user,
// what the list animates and shows of it, and, for the members of a running online game,
// the player and the seat's colour. A plain value: a copy shares the relation.
#ifndef TEV_FRIEND_ITEM_DATA_H
#define TEV_FRIEND_ITEM_DATA_H

#include "Kiln/KilnRefCount.h"
#include "TEV/TEVFriendChatAdapter.h"
#include "TEV/TEVRelation.h"

#include <cstdint>

namespace TEV {

class Player;

class FriendItemData {
public:
    enum MemberKind : uint8_t { MEMBER_NONE = 0, MEMBER_PLAYER = 1, MEMBER_AI_REPLACEMENT = 2 };
    // The groups of the default friends order, first to last.
    enum Category : int { UNREAD_ONLINE = 1, UNREAD_OFFLINE = 2, IN_THIS_GAME = 3, IN_OTHER_GAME = 4, LAST = 99 };

    // Friends with unread messages first, then those playing this game, then other online
    // friends; offline friends and entries without an account last.
    int GetSortingCategory() const;
    // The other user's id; 0 without a relation.
    int32_t GetUserId() const { return relation ? relation->targetId : 0; }
    bool HasAccount() const { return relation && relation->onlineAccount; }

    Ptr<Relation> relation;
    // The row the entry had before the current change; -1 for an entry the change added.
    int oldPosition = -1;
    // The next view build is a full refresh.
    bool changed = true;
    int chatGroupId = -1;
    // As the chat group reports it; -1 when it knows no count.
    int unreadCount = 0;
    // The conversation with this user, made on first use.
    Ptr<FriendChatAdapter> chatAdapter;
    int playerColor = 0;
    uint8_t memberKind = MEMBER_NONE;
    Player* player = nullptr;
    bool draggedOut = false;
};

}  // namespace TEV

#endif
