#include "KQFriendList.h"

#include "KQPredefinedMsgsComponent.h"

#include "Kiln/KilnResourceManager.h"

namespace KQ {

FriendList::FriendList(bool friendsFeature) : friendsFeature(friendsFeature)
{
    GeneratePredefinedChatWindow();
}

FriendList::~FriendList() = default;

void FriendList::GeneratePredefinedChatWindow()
{
    // The window outlives every scene, so its pictures must outlive their groups too.
    Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    Kiln::ResourceGroup const previous = resources ? resources->GetCurrentGroup() : Kiln::RG_DEFAULT;
    if (resources)
        resources->SetCurrentGroup(Kiln::RG_PERMANENT);
    Ptr<PredefinedMsgsComponent> window = new PredefinedMsgsComponent;
    if (resources)
        resources->SetCurrentGroup(previous);
    window->SetBackdrop(255, 255, 255, 0, true);
    window->SetUnmovableAndCentered();
    window->SetSize(600.0f, 1000.0f);
    predefinedChatWindow = Ptr<TEV::PredefinedMsgsWindow>(window.Get());
}

}  // namespace KQ
