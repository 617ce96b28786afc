// Profile backups: the upload archive of a profile's folder, the one outstanding upload and
// download, the list asked once per account, the acknowledgement that updates the list
// locally, the downloads that replace or merge, a damaged backup that changes nothing, and
// the failures of a lost connection.
#include "PlatformFixture.h"
#include "TEVTestGame.h"

#include "TEV/TEVAchievements.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVProfilesCloudData.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnZipper.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "NetFakesProfileBackups.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace profiles_cloud_test {

namespace fs = std::filesystem;
using Kiln::String;
using TEV::Profile;
using TEV::Profiles;
using TEV::ProfilesCloudData;

// The game's list of entries.
const std::vector<String> kGameFiles = {
    String("saves/"),          String("campaignSaves/"),         String("voidrel/"),
    String("statCheck.txt"),   String("lobbymission.yaml"),      String("lobbysession.yaml"),
    String("onlinehelp.yaml"), String("customgamesetting.save"), String("papgamesetting.save")};

// Every event a provider hands out, by class name, with the statuses.
struct Heard : Kiln::DataListener {
    // Every event leaves its class name, but a status is added for download and upload events
    // only, so the two vectors can differ in length. A status alone does not say which transfer it
    // belongs to; tests that mix both read the names as well. Each cast comes after the matching
    // class check.
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*) override
    {
        names.emplace_back(event->GetTEVClassName());
        if (event->Is(TEV::ServerProfileDownloadStatusEvent::CLASS_NAME))
            statuses.push_back(static_cast<TEV::ServerProfileDownloadStatusEvent&>(*event).status);
        if (event->Is(TEV::ServerProfileUploadStatusEvent::CLASS_NAME))
            statuses.push_back(static_cast<TEV::ServerProfileUploadStatusEvent&>(*event).status);
    }
    std::vector<std::string> names;
    std::vector<int> statuses;
};

// Common ground of the tests: a game with a profile list, the provider under test and one
// listener. No server answers here. A test hands replies to ProcessNetMessage itself and reads
// outgoing requests from the net client's queue, so each step has finished when the call returns
// and nothing has to be waited for.
class ProfilesCloudTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        game = new TEV::test::TestGame;
        list = new Profiles;
        game->SetProfiles(list);
        cloud = new ProfilesCloudData(kGameFiles);
        game->AddDataProvider(cloud.Get());
        // The listener is a plain member of the fixture, not a counted object, and is handed over
        // as a weak pointer. Being declared after the provider, it would be destroyed first, which
        // is one reason why TearDown drops the provider explicitly.
        cloud->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&heard));
    }
    void TearDown() override
    {
        // The provider and the list are detached from the game while the game still exists, then
        // the references are dropped. The platform goes last because these objects were created on
        // top of it.
        game->EraseDataProvider(cloud.Get());
        game->SetProfiles(nullptr);
        cloud = nullptr;
        game = nullptr;
        PlatformFixture::TearDown();
    }

    // Creates a profile, enters it in the list and returns it, so that a test can later compare
    // the object itself. A refusal by the list is reported with EXPECT, since the ASSERT macros
    // can only be used in functions that return void.
    Ptr<Profile> add(const char* name, bool active = false)
    {
        Ptr<Profile> profile = new Profile(String(name));
        EXPECT_EQ(list->AddProfile(profile.Get(), active), Profiles::OK) << name;
        return profile;
    }
    // The documents drive keeps its names in lower case.
    static fs::path host(const fs::path& relative)
    {
        // The generic form has forward slashes on every platform, so the result can be compared
        // with the literals in the tests.
        std::string lower = relative.generic_string();
        // The cast to unsigned char matters for names outside ASCII: tolower is undefined for a
        // negative char other than EOF.
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return lower;
    }
    // Writes a file as if the game had saved it. Parent folders are created first because an
    // output stream does not create them. Binary mode keeps line ends and zero bytes as given, and
    // the temporary stream is closed at the end of its statement, so the content is on disk when
    // the function returns.
    void plant(const fs::path& given, const std::string& content)
    {
        const fs::path relative = host(given);
        fs::create_directories((home / relative).parent_path());
        std::ofstream(home / relative, std::ios::binary) << content;
    }
    // Returns the whole file as bytes. A missing file gives an empty string, just like an empty
    // file, so a comparison proves that a file exists only if the expected content is not empty.
    std::string slurp(const fs::path& given) const
    {
        const fs::path relative = host(given);
        std::ifstream in(home / relative, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // Every file below the folder with its content, by path relative to it.
    // The profile's own record ("profile.v2"), which the list writes with every save, is left out.
    std::map<std::string, std::string> tree(const fs::path& given) const
    {
        const fs::path relative = host(given);
        std::map<std::string, std::string> out;
        // A missing folder gives an empty map instead of an exception from the iterator. Folders
        // without files leave no trace in the map either.
        if (!fs::is_directory(home / relative))
            return out;
        // Keys are the names found on disk, hence in lower case: a file planted as "statCheck.txt"
        // is expected as "statcheck.txt" by the tests that compare trees.
        for (const auto& item : fs::recursive_directory_iterator(home / relative))
            if (item.is_regular_file() && item.path().filename() != "profile.v2")
                out[fs::relative(item.path(), home / relative).generic_string()] =
                    slurp(fs::relative(item.path(), home));
        return out;
    }
    // The entries of the upload archive as the fake server reads them.
    std::map<std::string, std::string> archived() const
    {
        std::vector<std::pair<std::string, std::string>> entries;
        EXPECT_TRUE(netfakes::ReadZipEntries(slurpArchive(), entries));
        return std::map<std::string, std::string>(entries.begin(), entries.end());
    }
    std::string slurpArchive() const { return slurp(cloud->GetUploadZipPath().c_str()); }
    // The wire names of what went to the server so far.
    std::vector<std::string> sent() const
    {
        // The queue is not emptied between the steps of a test, so the result grows: a test
        // expects 2, then 3, then 5 messages. The cast is unchecked and relies on each queued
        // message being a NetMessageConfig.
        std::vector<std::string> names;
        for (const Ptr<Kiln::NetMessage>& message : game->GetNetClient()->GetSentMessages())
            names.emplace_back(static_cast<Kiln::NetMessageConfig&>(*message).GetMessageID().c_str());
        return names;
    }
    // Body of the newest request, or null if it has none or is not a mapping. The queue must not
    // be empty, so check sent() first. The pointer is not an owning one: the message in the queue
    // keeps the data.
    Kiln::ConfigMapping* lastSentData() const
    {
        const auto& queue = game->GetNetClient()->GetSentMessages();
        Kiln::Config* data = static_cast<Kiln::NetMessageConfig&>(*queue.back()).GetData();
        return data ? data->AsMapping() : nullptr;
    }
    // A backup as the server would send it: the archive of a folder and the record.
    TEV::DownloadProfileMsg backupOf(const char* name, const std::map<std::string, std::string>& files,
                                     Ptr<Kiln::Config> record)
    {
        // The files are first laid out in a scratch folder on the documents drive, because the
        // zipper reads from there.
        for (const auto& [path, content] : files)
            plant(fs::path("packing") / path, content);
        Kiln::Zipper zipper;
        // With the base path set, entry names start below the scratch folder: "saves/new.save",
        // not "packing/saves/new.save".
        zipper.SetBasePath(String("packing/"));
        zipper.AddDir(String(), true);
        zipper.CreateZipFile(String("packed.zip"));
        // Some tests build several backups. Without this removal the files of an earlier one would
        // end up in the next archive.
        fs::remove_all(home / "packing");
        TEV::DownloadProfileMsg message;
        message.name = String(name);
        const std::string bytes = slurp("packed.zip");
        // The length is passed explicitly because an archive contains zero bytes, at which a plain
        // C string would end.
        message.file = String(bytes.data(), int(bytes.size()));
        message.conf = record && record->IsMap() ? Ptr<Kiln::ConfigMapping>(record->AsMapping()) : nullptr;
        return message;
    }
    // Builds the record through a real profile's CreateConfig, so it has the shape the game itself
    // writes. The profile is temporary and does not enter the list.
    static Ptr<Kiln::Config> recordOf(const char* name, bool linked = false)
    {
        Ptr<Profile> p = new Profile(String(name));
        p->onlineAccount = new Kiln::OnlineAccount(7);
        p->onlineAccount->login = "ada";
        p->linked = linked;
        // Serves as a marker: add() does not set an avatar, so finding "fox" in the list later
        // shows that the record of the backup was taken over.
        p->avatar = "fox";
        return p->CreateConfig();
    }

    Ptr<TEV::test::TestGame> game;
    Ptr<Profiles> list;
    Ptr<ProfilesCloudData> cloud;
    Heard heard;
};

TEST_F(ProfilesCloudTest, TheArchiveHoldsTheListedEntriesThatExistOrTheWholeFolder)
{
    Ptr<Profile> ada = add("Ada B", true);
    const fs::path dir = ada->GetProfileDirectory().c_str();
    // The explicit length of 7 keeps the zero byte and what follows; without it the string would
    // end after "one". This shows that content is copied by length.
    plant(dir / "saves/one.save", std::string("one\0two", 7));
    plant(dir / "saves/deep/two.save", "two");
    plant(dir / "statCheck.txt", "stats");
    plant(dir / "onlinehelp.yaml", "hints: 1");
    plant(dir / "notListed.txt", "left out");
    // Writes the record file into the folder, so the first case can show that it is left out and
    // the second that it is packed.
    ada->SaveToProfileDirectory();

    // The listed spelling decides the entry name: the first case expects "statCheck.txt" as in the
    // game's list, the second "statcheck.txt" as found on disk.
    struct Case {
        std::vector<String> files;
        std::map<std::string, std::string> expected;
    } const cases[] = {
        // The game's list: only what exists of it, never the record file.
        {kGameFiles,
         {{"saves/one.save", std::string("one\0two", 7)},
          {"saves/deep/two.save", "two"},
          {"statCheck.txt", "stats"},
          {"onlinehelp.yaml", "hints: 1"}}},
        // An empty list: the whole folder, subfolders included, by the names the drive lists.
        {{},
         {{"saves/one.save", std::string("one\0two", 7)},
          {"saves/deep/two.save", "two"},
          {"statcheck.txt", "stats"},
          {"onlinehelp.yaml", "hints: 1"},
          {"notlisted.txt", "left out"},
          {"profile.v2", slurp(dir / "profile.v2")}}},
        // Missing entries only: an archive without entries.
        {{String("voidrel/"), String("papgamesetting.save"), String("")}, {}},
    };
    for (const Case& c : cases) {
        // The list of entries is fixed at construction, so each case needs its own provider. It is
        // not added to the game, as packing is called directly.
        Ptr<ProfilesCloudData> provider = new ProfilesCloudData(c.files);
        provider->ZipLocalProfile(String("Ada B"));
        std::vector<std::pair<std::string, std::string>> entries;
        // Must hold in the last case too: an archive without entries still has to be a readable
        // one.
        ASSERT_TRUE(netfakes::ReadZipEntries(slurp(provider->GetUploadZipPath().c_str()), entries));
        // The extra parentheses keep the comma between the template arguments from being taken as
        // a separator of macro arguments.
        EXPECT_EQ((std::map<std::string, std::string>(entries.begin(), entries.end())), c.expected)
            << c.files.size() << " entries listed";
    }
    // No such profile: the last archive stays.
    const std::string before = slurpArchive();
    cloud->ZipLocalProfile(String("nobody"));
    EXPECT_EQ(slurpArchive(), before);
}

TEST_F(ProfilesCloudTest, OneUploadAtATimeAndTheAcknowledgementKeepsOneEntryPerNameAtTheEnd)
{
    Ptr<Profile> ada = add("Ada", true);
    ada->onlineAccount = new Kiln::OnlineAccount(7);
    ada->onlineAccount->login = "ada";
    ada->onlineAccount->password = "digest-secret";
    ada->onlineAccount->clientToken = "token-secret";
    plant(fs::path(ada->GetProfileDirectory().c_str()) / "statCheck.txt", "stats");
    TEV::ServerProfilesListMsg reply;
    // "Ada" is listed twice on purpose, both times with time 5. The acknowledgement has to remove
    // both and append one, which turns Ada, Bea, Ada into Bea, Ada.
    for (const char* name : {"Ada", "Bea", "Ada"}) {
        TEV::ServerProfileInfo info;
        info.name = String(name);
        info.time = 5;
        reply.list->push_back(info);
    }
    EXPECT_TRUE(cloud->ProcessNetMessage(reply));

    // An unknown name must not mark an upload as outstanding, or the next call would be dropped.
    cloud->UploadLocalProfile(String("nobody"), 100);
    EXPECT_TRUE(sent().empty()) << "no profile of that name";
    cloud->UploadLocalProfile(String("Ada"), 1000);
    // Dropped, not queued: one message is in the queue, and its time below is 1000 rather than
    // 2000.
    cloud->UploadLocalProfile(String("Ada"), 2000);
    ASSERT_EQ(sent(), std::vector<std::string>{"TEV_UploadProfileMsg"}) << "a second upload waits for none";
    Kiln::ConfigMapping* body = lastSentData();
    ASSERT_TRUE(body);
    EXPECT_STREQ(body->GetValueAsString("name", "").c_str(), "Ada");
    EXPECT_EQ(body->GetValueAsLLInt("tm", 0), 1000);
    // Equal lengths show that the archive was not cut at its first zero byte.
    EXPECT_EQ(body->GetValueAsString("file", "").length(), int(slurpArchive().size()));
    ASSERT_TRUE(body->HasMap("conf"));
    const Kiln::ConfigMapping* account = (*body)["conf"]["online_account"].AsMapping();
    ASSERT_TRUE(account);
    EXPECT_STREQ(account->GetValueAsString("login", "").c_str(), "ada");
    for (const char* credential : {"password", "password2", "token_client"})
        EXPECT_FALSE(account->HasKey(credential)) << credential << " never leaves the device";

    // Another message's reply changes nothing.
    EXPECT_FALSE(cloud->ProcessNetMessage(TEV::AskProfilesList()));
    // The acknowledgement is built without a name or a time. What enters the list therefore comes
    // from the upload the provider remembered.
    EXPECT_TRUE(cloud->ProcessNetMessage(TEV::UploadProfileAck()));
    std::vector<std::string> names;
    for (const TEV::ServerProfileInfo& info : cloud->GetServerProfiles())
        names.emplace_back(info.name.c_str());
    EXPECT_EQ(names, (std::vector<std::string>{"Bea", "Ada"}));
    // 1000 belongs to the upload that was sent; 5 would be the old entry and 2000 the dropped
    // call.
    EXPECT_EQ(cloud->GetServerProfiles().back().time, 1000);
    EXPECT_EQ(heard.names.back(), "ServerProfileUploadStatusEvent");
    EXPECT_EQ(heard.statuses.back(), 0);
    EXPECT_FALSE(cloud->IsUploading());
}

TEST_F(ProfilesCloudTest, AnArchiveThatCannotBeReadBackFailsTheUploadAndSendsNothing)
{
    add("Ada", true);
    // A folder where the archive should be: nothing can be written or read there.
    fs::create_directories(home / host(cloud->GetUploadZipPath().c_str()) / "in the way");
    // The failure is reported within this call, with no reply involved, so the checks can follow
    // at once. The upload must not stay marked as outstanding, since no acknowledgement will come
    // to end it.
    cloud->UploadLocalProfile(String("Ada"), 1);
    EXPECT_TRUE(sent().empty()) << "an empty archive would replace a good backup";
    EXPECT_EQ(heard.names, std::vector<std::string>{"ServerProfileUploadStatusEvent"});
    EXPECT_EQ(heard.statuses, std::vector<int>{1});
    EXPECT_FALSE(cloud->IsUploading());
}

TEST_F(ProfilesCloudTest, TheFlagsFollowRepliesLostConnectionsAndAccountChanges)
{
    add("Ada", true);
    // The list: asked until one arrives, then only after an account change.
    cloud->AskProfilesList();
    cloud->AskProfilesList();
    EXPECT_EQ(sent().size(), 2u) << "no flag marks the request";
    TEV::ServerProfilesListMsg reply;
    // The reply holds no profiles. An empty list counts as received as well, otherwise an account
    // without backups would ask again and again.
    EXPECT_TRUE(cloud->ProcessNetMessage(reply));
    cloud->AskProfilesList();
    EXPECT_EQ(sent().size(), 2u);
    Heard late;
    cloud->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&late));
    EXPECT_EQ(late.names, std::vector<std::string>{"ServerProfiledListEvent"}) << "a late listener hears the list";
    // The new account makes the received list invalid, so the next request goes out as the third
    // message.
    cloud->ChangeOnlineAccount(new Kiln::OnlineAccount(8));
    cloud->AskProfilesList();
    EXPECT_EQ(sent().size(), 3u);

    // A lost connection fails the download first, then the upload; the next ones go out.
    cloud->AskDownloadProfile(String("Ada"), ProfilesCloudData::Merge);
    // Dropped because the merge is still outstanding. The three earlier messages, the merge and
    // the upload make five.
    cloud->AskDownloadProfile(String("Ada"), ProfilesCloudData::Replace);
    cloud->UploadLocalProfile(String("Ada"), 1);
    EXPECT_EQ(sent().size(), 5u);
    EXPECT_EQ(cloud->GetDownloadType(), ProfilesCloudData::Merge) << "the dropped request stores nothing";
    // Only the names are cleared. The statuses are still empty here, as just list events were
    // heard, so the two failures below are the first entries.
    heard.names.clear();
    cloud->OnConnectionLost();
    EXPECT_EQ(heard.names,
              (std::vector<std::string>{"ServerProfileDownloadStatusEvent", "ServerProfileUploadStatusEvent"}));
    EXPECT_EQ(heard.statuses, (std::vector<int>{1, 1}));
    EXPECT_TRUE(cloud->IsListReceived() == false) << "the account change cleared it";
    cloud->OnConnectionLost();
    EXPECT_EQ(heard.names.size(), 2u) << "nothing outstanding any more";
    // Both flags were cleared by the lost connection, so upload and download go out again and the
    // count rises from 5 to 7.
    cloud->UploadLocalProfile(String("Ada"), 2);
    cloud->AskDownloadProfile(String("Ada"), ProfilesCloudData::Replace);
    EXPECT_EQ(sent().size(), 7u);
}

TEST_F(ProfilesCloudTest, ReplacingTheActiveProfileTakesTheBackupsRecordAndFiles)
{
    Ptr<Profile> ada = add("Ada", true);
    // An uninvolved second profile: the count must still be 2 afterwards, so the replacement
    // neither adds an entry nor loses another one.
    add("Bea");
    plant(fs::path(ada->GetProfileDirectory().c_str()) / "saves/old.save", "old");
    TEV::DownloadProfileMsg backup = backupOf(
        "Ada", {{"saves/new.save", std::string("new\0bytes", 9)}, {"statCheck.txt", "stats"}}, recordOf("Ada", false));
    cloud->AskDownloadProfile(String("Ada"), ProfilesCloudData::Replace);
    EXPECT_TRUE(cloud->ProcessNetMessage(backup));
    EXPECT_FALSE(cloud->IsDownloading());
    EXPECT_EQ(heard.statuses, std::vector<int>{0});
    Ptr<Profile> now = list->GetProfile(String("Ada"));
    ASSERT_TRUE(now);
    // The test still holds the old object, so its address cannot be reused and different pointers
    // really mean different objects.
    EXPECT_NE(now, ada) << "the downloaded record took its place";
    EXPECT_EQ(list->GetActiveProfile(), now);
    EXPECT_STREQ(now->avatar.c_str(), "fox");
    EXPECT_EQ(list->GetProfilesCount(), 2);
    // The path comes from the old object, but the name is unchanged and so the folder is the same.
    EXPECT_EQ(tree(ada->GetProfileDirectory().c_str()),
              (std::map<std::string, std::string>{{"saves/new.save", std::string("new\0bytes", 9)},
                                                  {"statcheck.txt", "stats"}}))
        << "a fresh folder: the old save is gone";
    EXPECT_FALSE(fs::exists(home / host(ProfilesCloudData::GetStagingDirectory(String("Ada")).c_str())));
}

TEST_F(ProfilesCloudTest, ABackupThatCannotBeAppliedLeavesEverythingAsItWas)
{
    Ptr<Profile> ada = add("Ada", true);
    add("bea");
    plant(fs::path(ada->GetProfileDirectory().c_str()) / "saves/old.save", "old");
    // Covers the folders of both profiles, so a leftover folder or a changed neighbour shows up
    // too, not just damage to Ada's own files.
    const std::map<std::string, std::string> before = tree("profiles");

    TEV::DownloadProfileMsg good = backupOf("Ada", {{"saves/new.save", "new"}}, recordOf("Ada"));
    // The bad messages are copies of a good one with a single part spoiled, so each failure has
    // one cause.
    TEV::DownloadProfileMsg noArchive = good;
    noArchive.file = String("these bytes are no archive");
    TEV::DownloadProfileMsg truncated = good;
    // A zip file keeps its directory of entries at the end, so the first half has lost it although
    // its opening bytes are intact.
    truncated.file = good.file.getSubString(0, good.file.length() / 2);
    TEV::DownloadProfileMsg noRecord = good;
    noRecord.conf = nullptr;
    // "Bea" differs from the remaining "bea" in letter case only: the list would refuse it.
    TEV::DownloadProfileMsg caseClash = backupOf("Bea", {{"saves/new.save", "new"}}, recordOf("Bea"));
    struct Case {
        const char* what;
        const TEV::DownloadProfileMsg* message;
    } const cases[] = {{"no archive", &noArchive},
                       {"half an archive", &truncated},
                       {"no record", &noRecord},
                       {"a name the list refuses", &caseClash}};
    for (const Case& c : cases) {
        // Cleared per case, so that exactly one failure is expected from each message.
        heard.statuses.clear();
        // True means that the message was recognised, not that the backup was applied; the outcome
        // is told by the status event.
        EXPECT_TRUE(cloud->ProcessNetMessage(*c.message)) << c.what;
        EXPECT_EQ(heard.statuses, std::vector<int>{1}) << c.what;
        EXPECT_EQ(list->GetActiveProfile(), ada) << c.what;
        EXPECT_EQ(list->GetProfilesCount(), 2) << c.what;
        EXPECT_EQ(tree("profiles"), before) << c.what;
    }
}

TEST_F(ProfilesCloudTest, MergingUnpacksBesideTheProfileAndALinkedReplaceSynchronisesAchievements)
{
    Ptr<TEV::Achievements> achievements = new TEV::Achievements;
    game->AddDataProvider(achievements.Get());
    Ptr<Profile> ada = add("Ada", true);
    const fs::path dir = ada->GetProfileDirectory().c_str();
    plant(dir / "saves/old.save", "old");
    // Left over from an imagined earlier merge. It must be gone after the next one, or old files
    // would mix with the new backup.
    plant(dir / "tmp_merge/stale.txt", "stale");
    cloud->AskDownloadProfile(String("Ada"), ProfilesCloudData::Merge);
    EXPECT_TRUE(cloud->ProcessNetMessage(backupOf("Ada", {{"saves/new.save", "new"}}, recordOf("Ada", true))));
    EXPECT_EQ(heard.statuses, std::vector<int>{0});
    EXPECT_EQ(list->GetProfile(String("Ada")), ada) << "the local profile stays";
    EXPECT_EQ(tree(dir),
              (std::map<std::string, std::string>{{"saves/old.save", "old"}, {"tmp_merge/saves/new.save", "new"}}));

    // A bad archive keeps the last merge folder as it was.
    TEV::DownloadProfileMsg damaged = backupOf("Ada", {{"x", "y"}}, recordOf("Ada"));
    // Spoiled after building, so name and record are valid and the archive alone causes the
    // failure.
    damaged.file = String("no zip");
    cloud->AskDownloadProfile(String("Ada"), ProfilesCloudData::Merge);
    EXPECT_TRUE(cloud->ProcessNetMessage(damaged));
    EXPECT_EQ(heard.statuses.back(), 1);
    EXPECT_EQ(slurp(dir / "tmp_merge/saves/new.save"), "new");

    // Achievements restart their synchronisation (saving their progress into the new folder
    // first) after a replace by a linked profile only.
    ASSERT_EQ(TEV::GetAchievements(), achievements.Get());
    const fs::path progress = dir / "achSave";
    EXPECT_FALSE(fs::exists(home / host(progress))) << "a merge does not synchronise";
    // The replacement that is not linked comes before the linked one: the latter creates the
    // progress file, after which its absence could no longer be checked.
    cloud->AskDownloadProfile(String("Ada"), ProfilesCloudData::Replace);
    EXPECT_TRUE(cloud->ProcessNetMessage(backupOf("Ada", {{"saves/new.save", "new"}}, recordOf("Ada", false))));
    EXPECT_FALSE(fs::exists(home / host(progress))) << "not linked";
    cloud->AskDownloadProfile(String("Ada"), ProfilesCloudData::Replace);
    EXPECT_TRUE(cloud->ProcessNetMessage(backupOf("Ada", {{"saves/new.save", "new"}}, recordOf("Ada", true))));
    EXPECT_TRUE(list->GetProfile(String("Ada"))->linked);
    EXPECT_TRUE(fs::exists(home / host(progress)));
    // Added by this test alone, so the fixture's TearDown does not know about it.
    game->EraseDataProvider(achievements.Get());
}

}  // namespace profiles_cloud_test
