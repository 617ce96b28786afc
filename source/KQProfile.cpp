#include "KQProfile.h"

#include "TEV/TEVGame.h"

#include "Kiln/KilnFile.h"

#include <sstream>

namespace KQ {

Ptr<Profile> Profile::AddFirstProfile(TEV::Profiles& list)
{
    if (list.GetProfilesCount() > 0)
        return nullptr;
    Ptr<Profile> first = new Profile(Kiln::String("Corvane"));
    first->avatar = "avatars/common/male/01.png";
    first->gender = Kiln::GENDER_MALE;
    first->isRightHanded = true;
    first->SetFavouriteColor(Kiln::COLOR_GREEN);
    first->SetProfileID();
    if (list.AddProfile(first.Get(), true) != TEV::Profiles::OK)
        return nullptr;
    return first;
}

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

void Profile::SetProfileID()
{
    int32_t counter = 0;
    if (Kiln::File::fileExists(kCounterFile)) {
        std::stringstream stored = Kiln::Utils::LoadStreamFromFile(Kiln::String(kCounterFile), "rb");
        // Text that is no number counts as none.
        if (!(stored >> counter))
            counter = 0;
    }
    ++counter;
    std::stringstream next;
    next << counter;
    Kiln::Utils::SaveStreamToFile(next, Kiln::String(kCounterFile), "wb");
    SetCustomDataItem(Kiln::String("profileID"), counter);
}

}  // namespace KQ
