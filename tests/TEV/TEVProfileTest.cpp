// The profile list: adding with its name rules, the order of last use, removing and
// renaming with the profiles' directories, and the list file with its records.
#include "PlatformFixture.h"
#include "TEVTestGame.h"
#include "TraceCapture.h"

#include "TEV/TEVProfile.h"
#include "TEV/message/account/TEVUserDataUpdateMsg.h"

#include "Kiln/Network/KilnMessageFactory.h"

#include "Kiln/KilnConfigLoader.h"
#include "Kiln/KilnDamagedFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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

    // Equal times keep list order, whatever order they were given their times in.
    list->ClearProfiles();
    for (const char* name : {"zed", "amy", "bo", "cyril"})
        add(name)->useTime = 4;
    list->GetProfile(Kiln::String("bo"))->useTime = 8;
    std::vector<std::string> names;
    for (const Ptr<Profile>& p : list->GetSortedProfiles())
        names.emplace_back(p->name.c_str());
    EXPECT_EQ(names, (std::vector<std::string>{"bo", "cyril", "amy", "zed"}));
}

// The list order is longer names first, then by bytes; every operation by position and by
// name answers with its result code and moves the active profile as it should.
TEST_F(ProfilesTest, TheListOperationsFollowTheListOrderAndAnswerWithTheirCodes)
{
    EXPECT_TRUE(list->Is(Profiles::CLASS_NAME));
    EXPECT_TRUE(list->Is(Kiln::DataProvider::CLASS_NAME));
    EXPECT_STREQ(list->GetTEVClassName(), "Profiles");
    EXPECT_EQ(list->GetActiveProfilePosition(), -1);
    EXPECT_EQ(list->RemoveProfile(0), Profiles::NOT_FOUND);
    Ptr<Profile> const stranger = new Profile(Kiln::String("Bea"));
    EXPECT_EQ(list->UpdateProfile(stranger.Get()), Profiles::NOT_FOUND);

    Ptr<Profile> bea = add(" Bea ", true);
    Ptr<Profile> carl = add("Carl");
    Ptr<Profile> anna = add("Anna");
    Ptr<Profile> odd = add("A b/c");
    EXPECT_TRUE(std::filesystem::is_directory(home / "profiles/a%20b%2fc"));
    const char* const order[] = {"A b/c", "Anna", "Carl", "Bea"};
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(list->GetProfileOn(i)->name.c_str(), order[i]) << i;
    EXPECT_EQ(list->GetProfileOn(-1), nullptr);
    EXPECT_EQ(list->GetProfileOn(4), nullptr);
    EXPECT_EQ(list->GetActiveProfilePosition(), 3);

    Ptr<Profile> carlAgain = new Profile(Kiln::String("Carl"));
    Ptr<Profile> const dan = new Profile(Kiln::String("Dan"));
    struct Case {
        const char* what;
        std::function<int()> call;
        int result;
        const char* active;
    };
    const Case cases[] = {
        {"by position", [&] { return list->SetActiveProfile(1); }, Profiles::OK, "Anna"},
        {"a position past the end", [&] { return list->SetActiveProfile(4); }, Profiles::NO_PROFILE, "Anna"},
        {"none given", [&] { return list->SetActiveProfile(static_cast<Profile*>(nullptr)); }, Profiles::NO_PROFILE,
         "Anna"},
        {"a profile outside the list", [&] { return list->SetActiveProfile(dan.Get()); }, Profiles::NOT_FOUND, "Anna"},
        {"a name in other letter case", [&] { return list->SetActiveProfile(Kiln::String("carl")); },
         Profiles::NOT_FOUND, "Anna"},
        {"the active one again", [&] { return list->SetActiveProfile(anna.Get()); }, Profiles::OK, "Anna"},
        {"an update of a stored name", [&] { return list->UpdateProfile(carlAgain.Get()); }, Profiles::OK, "Anna"},
        {"an update of none", [&] { return list->UpdateProfile(nullptr); }, Profiles::NO_PROFILE, "Anna"},
        {"removing past the end", [&] { return list->RemoveProfile(7); }, Profiles::NOT_FOUND, "Anna"},
        // The first left in list order follows a removed active profile.
        {"removing the active one", [&] { return list->RemoveProfile(1); }, Profiles::OK, "A b/c"},
        {"removing another by position", [&] { return list->RemoveProfile(1); }, Profiles::OK, "A b/c"},
        {"removing the active one again", [&] { return list->RemoveProfile(odd.Get()); }, Profiles::OK, "Bea"},
        {"removing the last", [&] { return list->RemoveProfile(Kiln::String("Bea")); }, Profiles::OK, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), c.result) << c.what;
        Ptr<Profile> active = list->GetActiveProfile();
        EXPECT_STREQ(active ? active->name.c_str() : "", c.active) << c.what;
    }
    EXPECT_NE(carl, carlAgain);
    EXPECT_EQ(list->GetProfilesCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(home / "profiles/anna"));
    EXPECT_FALSE(std::filesystem::exists(home / "profiles/a%20b%2fc"));
    // The file says the same: none active.
    Ptr<Profiles> reread = new Profiles;
    reread->LoadProfilesFromMemory();
    EXPECT_EQ(reread->GetProfilesCount(), 0);
    EXPECT_EQ(reread->GetActiveProfile(), nullptr);
}

// A record without a name has the profiles folder itself as its directory: removing it
// must not take the others' folders along.
TEST_F(ProfilesTest, RemovingANamelessProfileKeepsEveryOtherFolder)
{
    add("Ann", true);
    plant("profiles/ann/game.events", "saved");
    Ptr<Kiln::Config> tree = Kiln::Config::LoadFromYamlString(
        Kiln::String("activeProfile: Ann\nprofiles:\n  - {name: Ann}\n  - {avatar: a.png}\n"));
    ASSERT_TRUE(Kiln::ConfigLoader::Save(tree.Get(), Profiles::kListPath, ""));
    Ptr<Profiles> loaded = new Profiles;
    loaded->LoadProfilesFromMemory();
    ASSERT_TRUE(loaded->GetProfile(Kiln::String("")));
    EXPECT_EQ(loaded->RemoveProfile(Kiln::String("")), Profiles::OK);
    EXPECT_EQ(slurp("profiles/ann/game.events"), "saved");
    EXPECT_EQ(loaded->GetProfilesCount(), 1);
    EXPECT_STREQ(loaded->GetActiveProfile()->name.c_str(), "Ann");

    // Nor may a rename give a profile a blank name.
    loaded->RenameProfile(Kiln::String("Ann"), Kiln::String("  "));
    EXPECT_TRUE(loaded->GetProfile(Kiln::String("Ann")));
}

class RankListener : public Kiln::DataListener {
public:
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*) override
    {
        heard += event->Is(TEV::ActiveProfileUpdateEvent::CLASS_NAME) ? 1 : 100;
    }
    int heard = 0;
};

// A new listener hears nothing; a rank reaches the active profile's account and is told.
TEST_F(ProfilesTest, TheRankGoesToTheActiveAccountAndIsTold)
{
    RankListener listener;
    list->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&listener));
    EXPECT_EQ(listener.heard, 0);
    list->UpdateRank(3, 10, 20, 30);
    Ptr<Profile> ann = add("Ann", true);
    list->UpdateRank(3, 10, 20, 30);
    EXPECT_EQ(listener.heard, 0) << "no account: nothing";
    ann->onlineAccount = new Kiln::OnlineAccount(7);
    list->UpdateRank(3, 10, 20, 30);
    EXPECT_EQ(listener.heard, 1);
    EXPECT_EQ(ann->onlineAccount->rank, 3);
    EXPECT_EQ(ann->onlineAccount->rankScore, 10);
    EXPECT_EQ(ann->onlineAccount->scoreToNextRank, 20);
    EXPECT_EQ(ann->onlineAccount->scoreToPrevRank, 30);
    list->RemoveListener(Kiln::WeakPtr<Kiln::DataListener>(&listener));
}

// The push-token record and each profile's upload flag live in the list file, which may
// sit in another folder.
TEST_F(ProfilesTest, ThePushTokenRecordIsWrittenWithTheList)
{
    list->SetProfilesFolder(Kiln::String("elsewhere"));
    EXPECT_STREQ(list->GetListPath().c_str(), "elsewhere/profiles_config");
    add("Ann", true)->pushTokenUploaded = true;
    list->pushToken = Kiln::String("tok-1");
    list->pushTokenTimestamp = 1234567890123LL;
    list->pushTokenLanguage = Kiln::String("fr");
    ASSERT_TRUE(list->SaveProfilesToMemory());
    EXPECT_TRUE(std::filesystem::exists(home / "elsewhere/profiles_config.v2"));

    Ptr<Profiles> reread = new Profiles;
    reread->SetProfilesFolder(Kiln::String("elsewhere"));
    reread->LoadProfilesFromMemory();
    EXPECT_STREQ(reread->pushToken.c_str(), "tok-1");
    EXPECT_EQ(reread->pushTokenTimestamp, 1234567890123LL);
    EXPECT_STREQ(reread->pushTokenLanguage.c_str(), "fr");
    ASSERT_TRUE(reread->GetActiveProfile());
    EXPECT_TRUE(reread->GetActiveProfile()->pushTokenUploaded);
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
    ann->onlineAccount->password = Kiln::String("digest-not-in-the-list");
    ann->linked = true;
    ann->SetRated();
    Ptr<Profile> bob = add("Bob", true);
    list->SetActiveProfile(Kiln::String("Ann"));
    ASSERT_TRUE(list->SaveProfilesToMemory());
    EXPECT_EQ(slurp("profiles/profiles_config.v2").find("digest-not-in-the-list"), std::string::npos);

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
    // Kept in the protected store instead.
    EXPECT_STREQ(back->onlineAccount->password.c_str(), "digest-not-in-the-list");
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
    Kiln::DamagedFiles::TakeNotice(Kiln::DamagedFiles::PROFILES);
    Ptr<Profiles> rebuilt = new Profiles;
    rebuilt->LoadProfilesFromMemory();
    EXPECT_EQ(rebuilt->GetProfilesCount(), 2);
    EXPECT_TRUE(Kiln::DamagedFiles::TakeNotice(Kiln::DamagedFiles::PROFILES)) << "the player is told";
    Ptr<Profile> active = rebuilt->GetActiveProfile();
    ASSERT_TRUE(active);
    EXPECT_STREQ(active->name.c_str(), "Ann");
    EXPECT_STREQ(active->avatar.c_str(), "avatars/a3.png");
    EXPECT_EQ(active->GetFavouriteColor(), Kiln::COLOR_YELLOW);
    EXPECT_TRUE(rebuilt->GetProfile(Kiln::String("Bob")));
    EXPECT_EQ(slurp("profiles/profiles_config.v2.bak"), damaged);

    // The new list was written: it reads as it is, with nothing to tell.
    Ptr<Profiles> again = new Profiles;
    again->LoadProfilesFromMemory();
    EXPECT_EQ(again->GetProfilesCount(), 2);
    EXPECT_FALSE(Kiln::DamagedFiles::TakeNotice(Kiln::DamagedFiles::PROFILES));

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

    // A plain file of an older build beside the store's list is older than it: the store's
    // list is read and the plain file left as it is.
    ASSERT_TRUE(std::filesystem::exists(home / "profiles/profiles_config.v2"));
    Ptr<Kiln::Config> legacy = Kiln::Config::LoadFromYamlString(Kiln::String("profiles:\n  - {name: Old}\n"));
    legacy->SaveAsBinaryFile(Profiles::kListPath, Kiln::Config::COMPRESSION_NONE);
    const std::string legacyBytes = slurp("profiles/profiles_config");
    Ptr<Profiles> converted = new Profiles;
    converted->LoadProfilesFromMemory();
    EXPECT_FALSE(converted->GetProfile(Kiln::String("Old")));
    EXPECT_TRUE(converted->GetProfile(Kiln::String("Ann"))) << "the store's list stays";
    EXPECT_EQ(converted->GetProfilesCount(), 1);
    EXPECT_EQ(slurp("profiles/profiles_config"), legacyBytes);
}

// A list of an older build with credentials in its accounts: they move to the protected
// store on the first load, and the list written then holds none of them.
TEST_F(ProfilesTest, CredentialsOfAnOlderListMoveToTheProtectedStoreOnce)
{
    Ptr<Kiln::Config> old = Kiln::Config::LoadFromYamlString(
        Kiln::String("profiles:\n  - {name: Ann, online_account: {userID: 42, login: annie, avatar: fox,"
                     " loginServerIndex: 0, token_client: legacy-token}}\n"
                     "  - {name: Bo, online_account: {login: bo, password: d1, password2: d2}}\n"));
    ASSERT_TRUE(Kiln::ConfigLoader::Save(old.Get(), Profiles::kListPath, ""));
    Ptr<Profiles> loaded = new Profiles;
    loaded->LoadProfilesFromMemory();
    Ptr<Profile> ann = loaded->GetProfile(Kiln::String("Ann"));
    ASSERT_TRUE(ann && ann->onlineAccount);
    EXPECT_EQ(ann->onlineAccount->GetUserID(), 42);
    EXPECT_STREQ(ann->onlineAccount->clientToken.c_str(), "legacy-token");
    EXPECT_STREQ(loaded->GetProfile(Kiln::String("Bo"))->onlineAccount->password.c_str(), "d1");

    // The list and the profile's own record.
    const auto written = [] {
        std::string all;
        for (const char* path : {Profiles::kListPath, "profiles/ann/profile"}) {
            Ptr<Kiln::Config> file = Kiln::ConfigLoader::Load(path, "", Kiln::Config::COMPRESSION_ZLIB_2F);
            EXPECT_TRUE(file) << path;
            Kiln::String text;
            if (file)
                file->SaveAsJsonString(text, false);
            all += text.c_str();
        }
        return all;
    };
    EXPECT_NE(written().find("annie"), std::string::npos);
    for (const char* secret : {"legacy-token", "d1", "d2", "token_client", "password"})
        EXPECT_EQ(written().find(secret), std::string::npos) << secret;
    Ptr<Profiles> again = new Profiles;
    again->LoadProfilesFromMemory();
    EXPECT_STREQ(again->GetProfile(Kiln::String("Ann"))->onlineAccount->clientToken.c_str(), "legacy-token");
    EXPECT_STREQ(again->GetProfile(Kiln::String("Bo"))->onlineAccount->password.c_str(), "d1");
}

// A successful login fills the profile's account, made when it has none, and the profile
// takes its avatar, gender and colour; a refused one changes nothing.
TEST_F(ProfilesTest, ALoginResultFillsTheProfileAndItsAccount)
{
    Kiln::LoginServer::LoginResult result;
    result.status = Kiln::LoginServer::STATUS_WRONG_PASSWORD;
    result.avatar = Kiln::String("owl");
    Ptr<Profile> ann = add("Ann", true);
    ann->offlineMode = true;
    ann->UpdateWithLoginResponse(result);
    EXPECT_FALSE(ann->onlineAccount);

    result.status = Kiln::LoginServer::STATUS_OK;
    result.userId = 42;
    result.login = Kiln::String("annie");
    result.sex = Kiln::String("Female");
    result.color = Kiln::COLOR_ORANGE;
    result.clientToken = Kiln::String("tok");
    result.loginServerIndex = 0;
    ann->UpdateWithLoginResponse(result);
    ASSERT_TRUE(ann->onlineAccount);
    EXPECT_EQ(ann->onlineAccount->GetUserID(), 42);
    EXPECT_STREQ(ann->avatar.c_str(), "owl");
    EXPECT_EQ(ann->gender, Kiln::GENDER_FEMALE);
    EXPECT_EQ(ann->GetFavouriteColor(), Kiln::COLOR_ORANGE);
    EXPECT_TRUE(ann->offlineMode) << "not linked";
    ann->linked = true;
    ann->UpdateWithLoginResponse(result);
    EXPECT_FALSE(ann->offlineMode);
}

// The account's custom data: nothing without an account; an item replaces the one of its
// key and leaves the others; the message carries only the key and the value.
TEST_F(ProfilesTest, TheAccountsCustomDataTakesOneItemAtATime)
{
    Ptr<Profile> ann = new Profile(Kiln::String("Ann"));
    Ptr<Kiln::Config> one = Kiln::Config::LoadFromYamlString(Kiln::String("1"));
    ann->UpdateOnlineAccountCustomData(Kiln::String("skin"), one.Get());
    EXPECT_TRUE(ann->GetOnlineAccountCustomData()->GetNodes().empty());
    EXPECT_FALSE(ann->GetOnlineAccountCustomData(Kiln::String("skin")));

    ann->onlineAccount = new Kiln::OnlineAccount(7);
    ann->onlineAccount->SetCustomData(Kiln::Config::LoadFromYamlString(Kiln::String("[not, a, mapping]")).Get());
    ann->UpdateOnlineAccountCustomData(Kiln::String("skin"), one.Get());
    ann->UpdateOnlineAccountCustomData(Kiln::String("hat"), one.Get());
    Ptr<Kiln::Config> two = Kiln::Config::LoadFromYamlString(Kiln::String("{level: 2}"));
    ann->UpdateOnlineAccountCustomData(Kiln::String("skin"), two.Get());
    Ptr<Kiln::ConfigMapping> data = ann->GetOnlineAccountCustomData();
    EXPECT_EQ(data->GetNodes().size(), 2u);
    ASSERT_TRUE(ann->GetOnlineAccountCustomData(Kiln::String("skin")));
    EXPECT_EQ((*ann->GetOnlineAccountCustomData(Kiln::String("skin")))["level"].AsInt(), 2);
    EXPECT_EQ(ann->GetOnlineAccountCustomData(Kiln::String("hat"))->AsInt(), 1);
    ann->SendOnlineAccountCustomData(Kiln::String("skin"), two.Get());  // no server: nothing

    TEV::UserDataUpdateMsg message;
    message.key = Kiln::String("skin");
    message.custom = two;
    Ptr<Kiln::ConfigMapping> body = message.CreateDataConfig(0);
    EXPECT_FALSE(body->HasKey("avatar"));
    EXPECT_FALSE(body->HasKey("sex"));
    EXPECT_FALSE(body->HasKey("color"));
    EXPECT_STREQ((*body)["key"].AsString().c_str(), "skin");
    EXPECT_EQ((*body)["custom"]["level"].AsInt(), 2);
    Ptr<Kiln::NetMessageObject> back =
        Kiln::MessageFactory::GetInstance()->CreateAndInitMessage(Kiln::String("KILN_UserDataUpdateMsg"), body.Get());
    ASSERT_TRUE(back);
    auto* read = static_cast<TEV::UserDataUpdateMsg*>(back.Get());
    EXPECT_STREQ(read->key.c_str(), "skin");
    EXPECT_FALSE(read->colorSet);
    ASSERT_TRUE(read->custom);

    ann->onlineAccount->onlineState = Kiln::KilnOnlineState::IN_LOBBY;
    ann->SetOfflineMode(false);
    EXPECT_EQ(ann->onlineAccount->onlineState, Kiln::KilnOnlineState::IN_LOBBY);
    ann->SetOfflineMode(true);
    EXPECT_TRUE(ann->offlineMode);
    EXPECT_EQ(ann->onlineAccount->onlineState, Kiln::KilnOnlineState::OFFLINE);
}

// A game that counts what the list tells it, and a list that counts its own choices: every
// way of choosing goes through the list's SetActiveProfile(Profile*), which a derived list
// may replace.
class ProfileGame : public TEV::test::TestGame {
public:
    void OnProfileChanged(const Ptr<Profile>& profile) override
    {
        told.emplace_back(profile ? profile->name.c_str() : "");
    }
    std::vector<std::string> told;
};

class CountingProfiles : public Profiles {
public:
    int SetActiveProfile(Profile* profile) override
    {
        ++choices;
        return Profiles::SetActiveProfile(profile);
    }
    using Profiles::SetActiveProfile;
    int choices = 0;
};

TEST_F(ProfilesTest, EveryChoiceOfTheActiveProfileGoesThroughTheListAndTellsTheGame)
{
    Ptr<ProfileGame> game = new ProfileGame;
    Ptr<CountingProfiles> counted = new CountingProfiles;
    game->SetProfiles(counted.Get());
    const auto addTo = [&](const char* name, bool active) {
        Ptr<Profile> profile = new Profile(Kiln::String(name));
        EXPECT_EQ(counted->AddProfile(profile.Get(), active), Profiles::OK) << name;
        return profile;
    };
    Ptr<Profile> anna = addTo(" Anna ", true);
    Ptr<Profile> bea = addTo("Bea", false);
    plant("profiles/anna/game.events", "saved");
    EXPECT_EQ(counted->SetActiveProfile(Kiln::String("Bea")), Profiles::OK);
    EXPECT_EQ(counted->SetActiveProfile(0), Profiles::OK);
    EXPECT_EQ(counted->GetActiveProfile(), anna);
    EXPECT_EQ(counted->choices, 3);

    // Renaming the active profile keeps it active and tells nothing new.
    counted->RenameProfile(Kiln::String("Anna"), Kiln::String("Cleo"));
    EXPECT_EQ(counted->GetActiveProfile(), anna);
    EXPECT_EQ(counted->GetActiveProfilePosition(), 0);
    EXPECT_EQ(slurp("profiles/cleo/game.events"), "saved");
    EXPECT_EQ(counted->choices, 4);
    EXPECT_EQ(game->told, (std::vector<std::string>{"Anna", "Bea", "Anna"}));

    // Removing the active one chooses the first left; a list read from the file chooses too.
    EXPECT_EQ(counted->RemoveProfile(Kiln::String("Cleo")), Profiles::OK);
    EXPECT_EQ(counted->GetActiveProfile(), bea);
    EXPECT_EQ(counted->choices, 5);
    Ptr<CountingProfiles> reread = new CountingProfiles;
    reread->LoadProfilesFromMemory();
    EXPECT_EQ(reread->choices, 1);
    EXPECT_EQ(game->told, (std::vector<std::string>{"Anna", "Bea", "Anna", "Bea", "Bea"}));
    game->SetProfiles(nullptr);
}

// Each answer to the rating question is kept at once in the application's list; only
// "rated" and "never" count as answered.
TEST_F(ProfilesTest, RatingAnswersAreSavedAndOnlyRatedOrNeverCount)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    game->SetProfiles(list);
    struct Case {
        const char* name;
        void (Profile::*answer)();
        const char* item;
        bool rated;
    } const cases[] = {
        {"Later", &Profile::SetRateLater, "want_rate_later", false},
        {"Rated", &Profile::SetRated, "has_rated", true},
        {"Never", &Profile::SetDoNotWantRate, "do_not_want_rate", true},
    };
    for (const Case& c : cases) {
        Ptr<Profile> profile = add(c.name);
        EXPECT_FALSE(profile->RatedAlready()) << c.name;
        (profile.Get()->*c.answer)();
        EXPECT_EQ(profile->RatedAlready(), c.rated) << c.name;
        Ptr<Profiles> reread = new Profiles;
        reread->LoadProfilesFromMemory();
        Ptr<Profile> back = reread->GetProfile(Kiln::String(c.name));
        ASSERT_TRUE(back) << c.name;
        EXPECT_TRUE(back->GetCustomBool(Kiln::String(c.item))) << c.name << ": saved with the list";
        EXPECT_EQ(back->RatedAlready(), c.rated) << c.name;
    }
    game->SetProfiles(nullptr);
}

// A plain file of an older build with no store file beside it becomes the store's list.
TEST_F(ProfilesTest, ALegacyFileAloneIsMovedIntoTheStore)
{
    Ptr<Kiln::Config> legacy = Kiln::Config::LoadFromYamlString(
        Kiln::String("activeProfile: Bo\nprofiles:\n  - {name: Ann}\n  - {name: Bo, avatar: fox}\n"));
    std::filesystem::create_directories(home / "profiles");
    legacy->SaveAsBinaryFile(Profiles::kListPath, Kiln::Config::COMPRESSION_NONE);
    ASSERT_TRUE(std::filesystem::exists(home / "profiles/profiles_config"));
    ASSERT_FALSE(std::filesystem::exists(home / "profiles/profiles_config.v2"));
    const std::string legacyBytes = slurp("profiles/profiles_config");
    list->LoadProfilesFromMemory();
    EXPECT_EQ(list->GetProfilesCount(), 2);
    ASSERT_TRUE(list->GetActiveProfile());
    EXPECT_STREQ(list->GetActiveProfile()->avatar.c_str(), "fox");
    EXPECT_EQ(slurp("profiles/profiles_config_2"), legacyBytes);
    EXPECT_FALSE(std::filesystem::exists(home / "profiles/profiles_config"));
    Ptr<Profiles> again = new Profiles;
    again->LoadProfilesFromMemory();
    EXPECT_EQ(again->GetProfilesCount(), 2);
    EXPECT_STREQ(again->GetActiveProfile()->name.c_str(), "Bo");
}

// A mangled list of an older build may hold records without a name: none becomes a profile,
// when the list moves into the store nor after it is written again and read back.
TEST_F(ProfilesTest, ARecordWithoutANameIsNotTakenFromAnOlderBuildsList)
{
    std::filesystem::create_directories(home / "profiles");
    Ptr<Kiln::Config> mangled = Kiln::Config::LoadFromYamlString(
        Kiln::String("activeProfile: Bo\nprofiles:\n  - {name: Ann, favourite_color: 2}\n  - {avatar: fox}\n"
                     "  - {name: \"\"}\n  - {name: \"  \"}\n  - {name: Bo, favourite_color: 3}\n"));
    ASSERT_TRUE(mangled);
    mangled->SaveAsBinaryFile(Profiles::kListPath, Kiln::Config::COMPRESSION_NONE);
    TraceCapture trace;
    Ptr<Profiles> loaded = new Profiles;
    loaded->LoadProfilesFromMemory();
    EXPECT_EQ(loaded->GetProfilesCount(), 2);
    EXPECT_FALSE(loaded->GetProfile(Kiln::String("")));
    EXPECT_TRUE(trace.contains("3 record(s) without a name"));
    ASSERT_TRUE(loaded->SaveProfilesToMemory());
    Ptr<Profiles> again = new Profiles;
    again->LoadProfilesFromMemory();
    EXPECT_EQ(again->GetProfilesCount(), 2);
    for (const char* name : {"Ann", "Bo"})
        EXPECT_TRUE(again->GetProfile(Kiln::String(name))) << name;
    ASSERT_TRUE(again->GetActiveProfile());
    EXPECT_STREQ(again->GetActiveProfile()->name.c_str(), "Bo");
    EXPECT_NE(again->GetProfile(Kiln::String("Ann"))->GetFavouriteColor(),
              again->GetProfile(Kiln::String("Bo"))->GetFavouriteColor());
}

// An older build's plain list cut at any length (or beside the store's list) never replaces
// the profiles: beside a store list that one is read; alone, the list is rebuilt from the
// profiles' folders. Every profile stays, the one in use too.
TEST_F(ProfilesTest, ACutLegacyListNeverReplacesTheProfiles)
{
    add("Ann");
    add("Bo", true);
    add("Cyd");
    const std::string store = slurp("profiles/profiles_config.v2");
    Ptr<Kiln::Config> old = Kiln::ConfigLoader::Load(Profiles::kListPath, "", Kiln::Config::COMPRESSION_ZLIB_2F);
    ASSERT_TRUE(old);
    old->SaveAsBinaryFile(Profiles::kListPath, Kiln::Config::COMPRESSION_NONE);
    const std::string plain = slurp("profiles/profiles_config");
    ASSERT_GT(plain.size(), 60u);
    for (bool besideStore : {true, false}) {
        for (size_t k = 0; k < 50; ++k) {
            const std::string cut = plain.substr(0, 1 + (plain.size() - 2) * k / 49);
            SCOPED_TRACE(std::string(besideStore ? "beside the store, " : "alone, ") + "cut to " +
                         std::to_string(cut.size()));
            std::filesystem::remove(home / "profiles/profiles_config.v2");
            if (besideStore)
                plant("profiles/profiles_config.v2", store);
            plant("profiles/profiles_config", cut);
            Ptr<Profiles> loaded = new Profiles;
            loaded->LoadProfilesFromMemory();
            EXPECT_EQ(loaded->GetProfilesCount(), 3);
            for (const char* name : {"Ann", "Bo", "Cyd"})
                EXPECT_TRUE(loaded->GetProfile(Kiln::String(name))) << name;
            ASSERT_TRUE(loaded->GetActiveProfile());
            if (besideStore) {
                EXPECT_STREQ(loaded->GetActiveProfile()->name.c_str(), "Bo");
            }
            EXPECT_EQ(slurp("profiles/profiles_config"), cut) << "the older file stays as it was";
        }
    }
}

// A list that cannot be written leaves the file as it was; a plain older file that cannot
// be moved into the store is read as it is and kept for the next start.
TEST_F(ProfilesTest, AFailedWriteKeepsWhatTheDriveHeld)
{
    add("Ann", true);
    const std::string before = slurp("profiles/profiles_config.v2");
    // The temporary file cannot be made beside the list.
    std::filesystem::create_directories(home / "profiles/profiles_config.v2.tmp");
    add("Bo");
    EXPECT_FALSE(list->SaveProfilesToMemory());
    EXPECT_EQ(slurp("profiles/profiles_config.v2"), before);

    // An older build's plain list alone (no store list beside it).
    std::filesystem::remove(home / "profiles/profiles_config.v2");
    Ptr<Kiln::Config> legacy = Kiln::Config::LoadFromYamlString(Kiln::String("profiles:\n  - {name: Old}\n"));
    legacy->SaveAsBinaryFile(Profiles::kListPath, Kiln::Config::COMPRESSION_NONE);
    Ptr<Profiles> stuck = new Profiles;
    stuck->LoadProfilesFromMemory();
    EXPECT_TRUE(stuck->GetProfile(Kiln::String("Old")));
    EXPECT_EQ(stuck->GetProfilesCount(), 1);
    EXPECT_TRUE(std::filesystem::exists(home / "profiles/profiles_config")) << "kept for the next start";
    EXPECT_FALSE(std::filesystem::exists(home / "profiles/profiles_config.v2"));

    std::filesystem::remove(home / "profiles/profiles_config.v2.tmp");
    Ptr<Profiles> moved = new Profiles;
    moved->LoadProfilesFromMemory();
    EXPECT_TRUE(moved->GetProfile(Kiln::String("Old")));
    EXPECT_FALSE(std::filesystem::exists(home / "profiles/profiles_config"));
}

}  // namespace
