// One entry of a chat or friend list: the user's relation with the local user, the colour
// and player of a seat, and whether a person or a computer opponent sits there.
#ifndef TEV_FRIEND_ITEM_DATA_H
#define TEV_FRIEND_ITEM_DATA_H

#include "Kiln/KilnUtils.h"
#include "Kiln/KilnRefCount.h"
#include "TEV/TEVPlayer.h"
#include "TEV/TEVRelation.h"

namespace TEV {

class FriendItemData : public Kiln::RefCount {
public:
    enum Kind : int32_t { KIND_HUMAN = 1, KIND_AI_REPLACEMENT = 2 };

    Ptr<Relation> relation;
    Kiln::Color color = Kiln::COLOR_NONE;
    int32_t kind = KIND_HUMAN;
    Ptr<Player> player;
};

}  // namespace TEV

#endif
