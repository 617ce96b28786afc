#include "TEV/TEVFriendList.h"

namespace TEV {

FriendList::~FriendList() = default;

void FriendList::SetPredefinedChatMessages(const std::vector<NetChatMessage>& messages)
{
    if (predefinedChatWindow)
        predefinedChatWindow->SetMessages(messages);
}

}  // namespace TEV
