#include "KQFriendList.h"

#include "KQPredefinedMsgsComponent.h"

#include "Kiln/KilnResourceManager.h"

namespace KQ {

FriendList::FriendList(bool friendsFeature)
    : TEV::FriendList(TEV::FriendList::CreateDefaultSettings().Get(), false), friendsFeature(friendsFeature)
{
    GeneratePredefinedChatWindow();
}

FriendList::~FriendList() = default;

void FriendList::GeneratePredefinedChatWindow()
{
    Ptr<PredefinedMsgsComponent> window;
    {
        // The window outlives every scene, so its pictures must outlive their groups too.
        Kiln::ResourceGroupScope permanent(Kiln::RG_PERMANENT);
        window = new PredefinedMsgsComponent;
    }
    window->SetBackdrop(255, 255, 255, 0, true);
    window->SetUnmovableAndCentered();
    window->SetSize(600.0f, 1000.0f);
    predefinedChatWindow = Ptr<TEV::PredefinedMsgsWindow>(window.Get());
}

}  // namespace KQ
