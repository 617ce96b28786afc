// The profile list file as a tree (YAML here; its binary form has its own target): written to
// the store, loaded into a list of game profiles, whose settings are read from whatever
// custom data the records hold, which is saved and loaded again. The same bytes are also the
// profile counter file, from which a profile is numbered, and the list file's bytes as they
// lie on the drive: a plain file of an older build, then a store file, each loaded as a list.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "KQProfiles.h"

#include "Kiln/KilnConfigLoader.h"

#include <cstdlib>
#include <string>

namespace {

// The game's settings as a profile gives them; a record's custom data of any shape may not
// break them, and a colour is one of the table's (or none, from a record that was no
// mapping).
void readSettings(const TEV::Profile& base)
{
    auto const* profile = dynamic_cast<const KQ::Profile*>(&base);
    if (!profile)
        std::abort();
    profile->IsNewMultiplayerMissionAvailable();
    profile->HasSeenTutorial();
    profile->HasSeenTurnBasedTutorial();
    profile->HasSeenMenuSide();
    profile->IsLeftSideShipBuildingLayout();
    profile->IsFastForwardPressed();
    profile->GetFlightSpeedUpValue();
    profile->GetProfileID();
    if (profile->GetFavouriteColor() < Kiln::COLOR_NONE || profile->GetFavouriteColor() > Kiln::COLOR_YELLOW)
        std::abort();
}

// The bytes as the named file, loaded into a list: a plain older file is moved into the
// store, a store file that cannot be read is kept aside and the list made from the folders.
void loadFileAs(const std::string& name, const uint8_t* data, size_t size)
{
    skeldon::fuzz::WriteInput(name, data, size);
    Ptr<KQ::Profiles> list = new KQ::Profiles;
    list->LoadProfilesFromMemory();
    for (const Ptr<TEV::Profile>& profile : list->GetSortedProfiles())
        readSettings(*profile);
    skeldon::fuzz::Remove(name);
}

}  // namespace

SKELDON_FUZZ_TARGET(profile_list)
{
    skeldon::fuzz::Home();
    static const bool cipher = (Kiln::Config::Init2F(), true);
    (void)cipher;
    // Each input starts from a drive without profiles, so that the folders another input
    // left make no difference.
    skeldon::fuzz::Remove("profiles");
    loadFileAs(TEV::Profiles::kListPath, data, size);
    loadFileAs(std::string(TEV::Profiles::kListPath) + ".v2", data, size);
    // Whatever the counter holds, the number comes out without overflow and the file then
    // holds a number again or is left as it was.
    skeldon::fuzz::WriteInput(KQ::Profile::kCounterFile, data, size);
    KQ::Profile numbered;
    numbered.SetProfileID();
    // 0 means "unnumbered": whatever the file held, a number is never 0 or below.
    if (numbered.GetProfileID() <= 0)
        std::abort();
    const Ptr<Kiln::Config> tree = Kiln::Config::LoadFromYamlString(reinterpret_cast<const char*>(data), int(size));
    if (!tree || !Kiln::ConfigLoader::Save(tree.Get(), TEV::Profiles::kListPath, ""))
        return 0;
    Ptr<KQ::Profiles> list = new KQ::Profiles;
    list->LoadProfilesFromMemory();
    for (const Ptr<TEV::Profile>& profile : list->GetSortedProfiles()) {
        readSettings(*profile);
        profile->CreateConfig();
    }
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
