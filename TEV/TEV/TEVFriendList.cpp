#include "TEV/TEVFriendList.h"

#include "TEV/TEVArea.h"

namespace TEV {

FriendList::~FriendList() = default;

Ptr<Component> FriendList::CreateAppIcon(Kiln::TEVApp app)
{
    if (app < Kiln::TEVApp_1 || app > Kiln::TEVApp_3)
        return nullptr;
    Ptr<Area> icon = new Area(Kiln::String::Format("Friendlist/app_icon_%d.png", int(app)).c_str(), Area::BG_IMAGE);
    icon->SetSize(150, 150);
    return Ptr<Component>(icon.Get());
}

void FriendList::SetPredefinedChatMessages(const std::vector<NetChatMessage>& messages)
{
    if (predefinedChatWindow)
        predefinedChatWindow->SetMessages(messages);
}

}  // namespace TEV
