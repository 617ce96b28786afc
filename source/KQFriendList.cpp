#include "KQFriendList.h"

#include "KQPredefinedMsgsComponent.h"

namespace KQ {

FriendList::~FriendList() = default;

void FriendList::GeneratePredefinedChatWindow()
{
    Ptr<PredefinedMsgsComponent> window = new PredefinedMsgsComponent;
    window->SetBackdrop(255, 255, 255, 0, true);
    window->SetUnmovableAndCentered();
    window->SetSize(600.0f, 1000.0f);
    predefinedChatWindow = Ptr<TEV::PredefinedMsgsWindow>(window.Get());
}

}  // namespace KQ
