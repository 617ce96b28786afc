// The profile list: adding with its name rules, the order of last use, removing and
// renaming with the profiles' directories.
#include "PlatformFixture.h"

#include "TEV/TEVProfile.h"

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

}  // namespace
