// The profile list file as a tree (YAML here; its binary form has its own target): written to
// the store, loaded into a list of game profiles, which is saved and loaded again.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "KQProfiles.h"

#include "Kiln/KilnConfigLoader.h"

SKELDON_FUZZ_TARGET(profile_list)
{
    skeldon::fuzz::Home();
    static const bool cipher = (Kiln::Config::Init2F(), true);
    (void)cipher;
    const Ptr<Kiln::Config> tree = Kiln::Config::LoadFromYamlString(reinterpret_cast<const char*>(data), int(size));
    if (!tree || !Kiln::ConfigLoader::Save(tree.Get(), TEV::Profiles::kListPath, ""))
        return 0;
    Ptr<KQ::Profiles> list = new KQ::Profiles;
    list->LoadProfilesFromMemory();
    for (const Ptr<TEV::Profile>& profile : list->GetSortedProfiles())
        profile->CreateConfig();
    // What the profile scenes do with whatever the file gave: choose by position, remove the
    // last one in list order.
    list->SetActiveProfile(list->GetProfilesCount() - 1);
    list->GetActiveProfilePosition();
    list->RemoveProfile(list->GetProfilesCount() - 1);
    list->SaveProfilesToMemory();
    Ptr<KQ::Profiles> again = new KQ::Profiles;
    again->LoadProfilesFromMemory();
    return 0;
}
