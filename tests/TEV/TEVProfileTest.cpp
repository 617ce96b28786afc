// The profile list: adding with its name rules, the order of last use, removing and
// renaming with the profiles' directories, and the list file with its records.
#include "PlatformFixture.h"

#include "TEV/TEVProfile.h"

#include "Kiln/KilnConfigLoader.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using TEV::Profile;
using TEV::Profiles;

class ProfilesTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }

    Ptr<Profile> add(const char* name, bool active = false)
    {
        Ptr<Profile> profile = new Profile(Kiln::String(name));
        EXPECT_EQ(list->AddProfile(profile.Get(), active), Profiles::OK) << name;
        return profile;
    }

    Ptr<Profiles> list = new Profiles;
};

TEST_F(ProfilesTest, AddingTrimsTheNameAndRefusesEmptyAndTakenNames)
{
    Ptr<Profile> ann = add("  Ann \t", true);
    EXPECT_STREQ(ann->name.c_str(), "Ann");
    EXPECT_EQ(list->GetActiveProfile(), ann);
    EXPECT_TRUE(std::filesystem::is_directory(home / "profiles/ann"));

    struct Case {
        const char* name;
        int result;
    } const cases[] = {{"ANN", Profiles::NAME_TAKEN}, {" ann ", Profiles::NAME_TAKEN}, {"   ", Profiles::EMPTY_NAME}};
    for (const Case& c : cases) {
        Ptr<Profile> other = new Profile(Kiln::String(c.name));
        EXPECT_EQ(list->AddProfile(other.Get(), true), c.result) << c.name;
    }
    EXPECT_EQ(list->AddProfile(nullptr, false), Profiles::NO_PROFILE);
    EXPECT_EQ(list->GetProfilesCount(), 1);
    EXPECT_EQ(list->GetActiveProfile(), ann);
    EXPECT_EQ(list->GetProfile(Kiln::String("ann")), nullptr) << "look-ups are exact";
}

TEST_F(ProfilesTest, TheSortedListPutsTheMostRecentlyUsedFirst)
{
    add("a")->useTime = 5;
    add("b")->useTime = 9;
    add("c")->useTime = 7;
    const std::vector<Ptr<Profile>> sorted = list->GetSortedProfiles();
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_STREQ(sorted[0]->name.c_str(), "b");
    EXPECT_STREQ(sorted[1]->name.c_str(), "c");
    EXPECT_STREQ(sorted[2]->name.c_str(), "a");
}

TEST_F(ProfilesTest, RemovingAndRenamingTakeTheDirectoriesAlong)
{
    Ptr<Profile> ann = add("Ann", true);
    Ptr<Profile> bob = add("Bob");
    plant("profiles/ann/game.events", "saved");
    plant("profiles/bob/game.events", "kept");

    list->RenameProfile(Kiln::String("Ann"), Kiln::String("Ann B."));
    EXPECT_STREQ(ann->name.c_str(), "Ann B.");
    EXPECT_EQ(list->GetProfile(Kiln::String("Ann B.")), ann);
    EXPECT_EQ(list->GetProfile(Kiln::String("Ann")), nullptr);
    // The documents folder's names are in lower case.
    EXPECT_EQ(slurp("profiles/ann%20b%2e/game.events"), "saved");
    EXPECT_FALSE(std::filesystem::exists(home / "profiles/ann"));

    // Taken and empty names change nothing: an empty one would name the profiles folder,
    // another's in other letter case its folder.
    list->RenameProfile(Kiln::String("Ann B."), Kiln::String("Bob"));
    list->RenameProfile(Kiln::String("Ann B."), Kiln::String("BOB"));
    list->RenameProfile(Kiln::String("Ann B."), Kiln::String(""));
    list->RenameProfile(Kiln::String("Nobody"), Kiln::String("Carl"));
    EXPECT_STREQ(ann->name.c_str(), "Ann B.");
    EXPECT_EQ(list->GetProfilesCount(), 2);
    EXPECT_EQ(slurp("profiles/bob/game.events"), "kept");
    list->RenameProfile(Kiln::String("Ann B."), Kiln::String("ANN B."));
    EXPECT_STREQ(ann->name.c_str(), "ANN B.") << "its own name in other letter case";
    EXPECT_EQ(slurp("profiles/ann%20b%2e/game.events"), "saved") << "the folder stays";
    list->RenameProfile(Kiln::String("ANN B."), Kiln::String("Ann B."));

    EXPECT_EQ(list->RemoveProfile(Kiln::String("Nobody")), Profiles::NOT_FOUND);
    EXPECT_EQ(list->RemoveProfile(ann.Get()), Profiles::OK);
    EXPECT_FALSE(std::filesystem::exists(home / "profiles/ann%20b%2e"));
    EXPECT_EQ(slurp("profiles/bob/game.events"), "kept");
    EXPECT_EQ(list->GetActiveProfile(), bob) << "the first profile left follows the removed active one";
    EXPECT_EQ(list->RemoveProfile(bob.Get()), Profiles::OK);
    EXPECT_EQ(list->GetActiveProfile(), nullptr);
}

// Every record field comes back from the list file; the active profile is the file's.
TEST_F(ProfilesTest, TheListFileKeepsEveryRecordAndTheActiveProfile)
{
    Ptr<Profile> ann = add("Ann");
    ann->avatar = Kiln::String("avatars/a3.png");
    ann->gender = Kiln::GENDER_FEMALE;
    ann->SetFavouriteColor(Kiln::COLOR_YELLOW);
    ann->isRightHanded = false;
    ann->chatEnabled = false;
    ann->onlineAccount = new Kiln::OnlineAccount(42);
    ann->onlineAccount->login = Kiln::String("annie");
    ann->onlineAccount->password = Kiln::String("digest-never-stored");
    ann->linked = true;
    ann->SetRated();
    Ptr<Profile> bob = add("Bob", true);
    list->SetActiveProfile(Kiln::String("Ann"));
    ASSERT_TRUE(list->SaveProfilesToMemory());
    EXPECT_EQ(slurp("profiles/profiles_config.v2").find("digest-never-stored"), std::string::npos);

    Ptr<Profiles> reread = new Profiles;
    reread->LoadProfilesFromMemory();
    ASSERT_EQ(reread->GetProfilesCount(), 2);
    Ptr<Profile> back = reread->GetActiveProfile();
    ASSERT_TRUE(back);
    EXPECT_STREQ(back->name.c_str(), "Ann");
    EXPECT_STREQ(back->avatar.c_str(), "avatars/a3.png");
    EXPECT_EQ(back->gender, Kiln::GENDER_FEMALE);
    EXPECT_EQ(back->GetFavouriteColor(), Kiln::COLOR_YELLOW);
    EXPECT_FALSE(back->isRightHanded);
    EXPECT_FALSE(back->chatEnabled);
    EXPECT_TRUE(back->linked);
    ASSERT_TRUE(back->onlineAccount);
    EXPECT_EQ(back->onlineAccount->GetUserID(), 42);
    EXPECT_STREQ(back->onlineAccount->login.c_str(), "annie");
    EXPECT_TRUE(back->onlineAccount->password.isEmpty());
    Ptr<Kiln::Config> rated = back->GetCustomDataItem(Kiln::String("has_rated"));
    ASSERT_TRUE(rated);
    EXPECT_TRUE(rated->AsBool());
    EXPECT_TRUE(back->RatedAlready());
    EXPECT_FALSE(back->GetCustomBool(Kiln::String("want_rate_later")));
    EXPECT_TRUE(reread->GetProfile(Kiln::String("Bob"))->isRightHanded);
}

// A damaged list is kept beside itself and made again from the records in the profiles'
// folders: every profile comes back with its fields, the most recently used one active, and
// the new list is written. A record in another profile's folder, or a folder without one,
// brings nothing back.
TEST_F(ProfilesTest, ADamagedListIsMadeAgainFromTheProfilesFolders)
{
    Ptr<Profile> ann = add("Ann");
    ann->avatar = Kiln::String("avatars/a3.png");
    ann->SetFavouriteColor(Kiln::COLOR_YELLOW);
    add("Bob", true);
    list->SetActiveProfile(Kiln::String("Ann"));
    ASSERT_TRUE(std::filesystem::exists(home / "profiles/ann/profile.v2"));
    std::filesystem::create_directories(home / "profiles/stray");
    std::filesystem::copy_file(home / "profiles/bob/profile.v2", home / "profiles/stray/profile.v2");
    std::filesystem::create_directories(home / "profiles/empty");

    const std::string damaged = "not a list at all";
    plantFile(home / "profiles/profiles_config.v2", damaged);
    Ptr<Profiles> rebuilt = new Profiles;
    rebuilt->LoadProfilesFromMemory();
    EXPECT_EQ(rebuilt->GetProfilesCount(), 2);
    Ptr<Profile> active = rebuilt->GetActiveProfile();
    ASSERT_TRUE(active);
    EXPECT_STREQ(active->name.c_str(), "Ann");
    EXPECT_STREQ(active->avatar.c_str(), "avatars/a3.png");
    EXPECT_EQ(active->GetFavouriteColor(), Kiln::COLOR_YELLOW);
    EXPECT_TRUE(rebuilt->GetProfile(Kiln::String("Bob")));
    EXPECT_EQ(slurp("profiles/profiles_config.v2.bak"), damaged);

    // The new list was written: it reads as it is.
    Ptr<Profiles> again = new Profiles;
    again->LoadProfilesFromMemory();
    EXPECT_EQ(again->GetProfilesCount(), 2);

    // No folder with a record: nothing to make, and the damaged list stays as it was.
    std::filesystem::remove_all(home / "profiles");
    std::filesystem::create_directories(home / "profiles");
    plantFile(home / "profiles/profiles_config.v2", damaged);
    Ptr<Profiles> none = new Profiles;
    none->LoadProfilesFromMemory();
    EXPECT_EQ(none->GetProfilesCount(), 0);
    EXPECT_EQ(slurp("profiles/profiles_config.v2"), damaged);
    EXPECT_EQ(slurp("profiles/profiles_config.v2.bak"), damaged);
}

// Each list file as an older build or a damaged disk may leave it.
TEST_F(ProfilesTest, TheListFileLoadsWhatItCanAndMovesALegacyFileIntoTheStore)
{
    const auto write = [](const char* yaml) {
        Ptr<Kiln::Config> tree = Kiln::Config::LoadFromYamlString(Kiln::String(yaml));
        ASSERT_TRUE(Kiln::ConfigLoader::Save(tree.Get(), Profiles::kListPath, ""));
    };
    struct Case {
        const char* what;
        const char* yaml;
        const char* active;
        int count;
    } const cases[] = {
        {"the active profile is missing", "activeProfile: Zed\nprofiles:\n  - {name: Ann}\n", "", 1},
        {"no active profile named: the first in list order", "profiles:\n  - {name: Bo}\n  - {name: Ann}\n", "Ann", 2},
        // The records the cases above saved in the profiles' folders make the list again.
        {"not a mapping", "- Ann\n", "Ann", 2},
        {"a record without a name or online account",
         "profiles:\n  - {linked: true, custom_data: none, is_right_handed: 'false'}\n", "", 1},
    };
    for (const Case& c : cases) {
        write(c.yaml);
        Ptr<Profiles> loaded = new Profiles;
        loaded->LoadProfilesFromMemory();
        EXPECT_EQ(loaded->GetProfilesCount(), c.count) << c.what;
        Ptr<Profile> active = loaded->GetActiveProfile();
        EXPECT_STREQ(active ? active->name.c_str() : "", c.active) << c.what;
    }
    Ptr<Profiles> nameless = new Profiles;
    nameless->LoadProfilesFromMemory();
    Ptr<Profile> record = nameless->GetProfile(Kiln::String(""));
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->linked) << "read only with an online account";
    EXPECT_FALSE(record->customData);
    EXPECT_FALSE(record->isRightHanded);
    record->SetCustomDataItem(Kiln::String("has_rated"), true);
    EXPECT_TRUE(record->GetCustomDataItem(Kiln::String("has_rated")));

    // Numbers no gender or colour has read as unknown and none, and are written back so.
    write("profiles:\n  - {name: Ann, gender: 5, favourite_color: 99}\n  - {name: Bo, gender: -1}\n");
    Ptr<Profiles> odd = new Profiles;
    odd->LoadProfilesFromMemory();
    for (const char* name : {"Ann", "Bo"}) {
        Ptr<Profile> p = odd->GetProfile(Kiln::String(name));
        ASSERT_TRUE(p) << name;
        EXPECT_EQ(p->gender, Kiln::GENDER_UNKNOWN) << name;
        EXPECT_EQ(p->GetFavouriteColor(), Kiln::COLOR_NONE) << name;
    }
    ASSERT_TRUE(odd->SaveProfilesToMemory());
    Ptr<Kiln::Config> rewritten = Kiln::ConfigLoader::Load(Profiles::kListPath, "", Kiln::Config::COMPRESSION_NONE);
    ASSERT_TRUE(rewritten);
    EXPECT_EQ((*rewritten)["profiles"][0]["gender"].AsInt(), int(Kiln::GENDER_UNKNOWN));

    // The first active choice is written back at once, with its use time.
    write("profiles:\n  - {name: Ann}\n");
    Ptr<Profiles> first = new Profiles;
    first->LoadProfilesFromMemory();
    Ptr<Kiln::Config> file = Kiln::ConfigLoader::Load(Profiles::kListPath, "", Kiln::Config::COMPRESSION_NONE);
    ASSERT_TRUE(file);
    EXPECT_STREQ((*file)["activeProfile"].AsString().c_str(), "Ann");
    EXPECT_GT((*file)["profiles"][0]["useTime"].AsLLInt(), 0);

    // A plain file of an older build wins over the store and is kept aside.
    Ptr<Kiln::Config> legacy = Kiln::Config::LoadFromYamlString(Kiln::String("profiles:\n  - {name: Old}\n"));
    legacy->SaveAsBinaryFile(Profiles::kListPath, Kiln::Config::COMPRESSION_NONE);
    Ptr<Profiles> converted = new Profiles;
    converted->LoadProfilesFromMemory();
    EXPECT_TRUE(converted->GetProfile(Kiln::String("Old")));
    EXPECT_FALSE(std::filesystem::exists(home / "profiles/profiles_config"));
    EXPECT_TRUE(std::filesystem::exists(home / "profiles/profiles_config_2"));
    Ptr<Profiles> again = new Profiles;
    again->LoadProfilesFromMemory();
    EXPECT_TRUE(again->GetProfile(Kiln::String("Old"))) << "the store holds it now";
}

}  // namespace
