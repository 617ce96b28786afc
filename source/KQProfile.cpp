#include "KQProfile.h"

#include "TEV/TEVGame.h"

namespace KQ {

bool Profile::HasSeenTutorial() const
{
    Ptr<Kiln::Config> item = GetCustomDataItem(Kiln::String("has_seen_tutorial"));
    return item && item->AsBool();
}

void Profile::SetHasSeenTutorial(bool on)
{
    SetCustomDataItem(Kiln::String("has_seen_tutorial"), on);
    TEV::Game* game = TEV::GetTEVGame();
    if (Ptr<TEV::Profiles> list = game ? game->GetProfiles() : nullptr)
        list->SaveProfilesToMemory();
}

int32_t Profile::GetProfileID() const
{
    Ptr<Kiln::Config> item = GetCustomDataItem(Kiln::String("profileID"));
    return item ? item->AsInt() : 0;
}

}  // namespace KQ
