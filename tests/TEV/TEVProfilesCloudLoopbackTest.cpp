// Profile backups against the fake login and game servers on loopback: the account's list,
// an upload whose archive the server opens and checks, the download of it into an empty
// profile list restoring the folder byte for byte, a damaged answer that keeps the local
// profile, and a connection closed while both requests wait.
#include "TEVTestGame.h"

#include "TEV/TEVPopupScene.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVProfilesCloudData.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnLoginRequest.h"
#include "Kiln/Network/KilnLoginServer.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "s3eTimer.h"

#include "FakeClock.h"
#include "KilnNetClientPump.h"
#include "NetFakesGameServer.h"
#include "NetFakesLoginServer.h"
#include "NetFakesProfileBackups.h"
#include "PlatformFixture.h"
#include "TestCertificates.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace LS = Kiln::LoginServer;
using Kiln::String;
using netfakes::GameServer;
using netfakes::Node;

namespace profiles_cloud_loopback {

namespace fs = std::filesystem;

// The least the net client needs to log in: a profile name and an account. The login result is
// ignored, since the tests set the account's state themselves.
class Pilot : public Kiln::NetClientProfile {
public:
    // In the initialiser the name outside the parentheses is the member and the one inside is the
    // parameter, which hides the member there.
    explicit Pilot(Ptr<Kiln::OnlineAccount> account) : account(account) {}
    String GetNetClientProfileName() const override { return String("pilot"); }
    Kiln::OnlineAccount* GetNetClientAccount() const override { return account.Get(); }
    void UpdateWithLoginResponse(const LS::LoginResult&) override {}
    Ptr<Kiln::OnlineAccount> account;
};

// Both kinds of status go into one list as text, such as "download 1", so that a single comparison
// covers kind, result and order.
struct Statuses : Kiln::DataListener {
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*) override
    {
        if (event->Is(TEV::ServerProfileDownloadStatusEvent::CLASS_NAME))
            heard.push_back("download " +
                            std::to_string(static_cast<TEV::ServerProfileDownloadStatusEvent&>(*event).status));
        if (event->Is(TEV::ServerProfileUploadStatusEvent::CLASS_NAME))
            heard.push_back("upload " +
                            std::to_string(static_cast<TEV::ServerProfileUploadStatusEvent&>(*event).status));
    }
    std::vector<std::string> heard;
};

// Runs the provider with a real net client against two local servers. Unlike a test that hands in
// replies directly, these tests call a request, pump the client until a condition holds and then
// look at the result. Messages and the loss of the connection reach the provider through the
// client.
class ProfilesCloudLoopbackTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        // Reading the clock no longer moves it. The test of the download's time limit depends on
        // this, as it stops one millisecond short of the limit.
        FakeClock::advancePerReadUs = 0;
        LS::Reset();
        certs = LoopbackTestCertificates();
        // A skip leaves SetUp at once, but googletest still calls TearDown. That is why TearDown
        // checks game and server before using them.
        if (certs.empty())
            GTEST_SKIP() << "the openssl command could not make the test certificates";
        game = new TEV::test::TestGame;
        // The version 350 also appears in the game server's constructor and in the login answer
        // below. The three belong together and should be changed together.
        game->SetConfig(Kiln::Config::LoadFromYamlString(String::Wrap("version: 7\nclient_api_version: 350\n")));
        list = new TEV::Profiles;
        game->SetProfiles(list);
        cloud = new TEV::ProfilesCloudData({String("saves/"), String("statCheck.txt"), String("onlinehelp.yaml")});
        game->AddDataProvider(cloud.Get());
        cloud->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&statuses));
        // Lets the game hear the net client's events; the tests themselves pass no message or lost
        // connection to the provider.
        game->GetNetClient()->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(game.Get()));
        login = std::make_unique<netfakes::LoginServer>(certs + "/leaf.pem", certs + "/leaf.key");
        ASSERT_TRUE(login->Ok());
        // Must exist before the login answer is composed, because the answer carries this server's
        // address as the endpoint to connect to.
        server = std::make_unique<GameServer>(350, certs + "/leaf.pem", certs + "/leaf.key");
        account = new Kiln::OnlineAccount(1);
        account->login = "ada";
        account->clientToken = "tok-123";
        // The account refers to its login server by index, so the local server is registered first
        // and the index it gets is stored.
        account->loginServerIndex = LS::AddCustomLoginServerURL(String(login->Url().c_str()), true);
        account->onlineState = Kiln::KilnOnlineState::IN_LOBBY;
        pilot = new Pilot(account);
        const std::string answer =
            "{\"login\":\"ada\",\"server_version\":350,\"last_ack_msg\":65535,"
            "\"endpoints\":[\"" +
            server->Url() + "\"]}";
        login->Script(std::vector<netfakes::LoginReply>(4, netfakes::LoginReply::Login(answer)));
        backups.SetAccount("ada");
        // The answer function uses the fixture's backups and its silent flag. With the flag set it
        // returns no nodes: the request is still recorded as received, but the client gets no
        // answer and stays waiting.
        server->AnswerWith([this](const netfakes::Envelope& envelope) -> std::vector<Node> {
            if (silent)
                return {};
            return backups.Respond(envelope);
        });
        server->ConfirmClients(true);
    }
    void TearDown() override
    {
        // The client closes first and the server gets up to two seconds to notice, so the
        // connection has ended before the server is destroyed.
        if (game)
            game->GetNetClient()->CloseConnectionInternal();
        if (server)
            server->WaitForDisconnect(std::chrono::milliseconds(2000));
        // Reset by hand because of the declaration order: backups and the silent flag are declared
        // after the server and would be destroyed before it, while its answer function still
        // refers to them.
        server.reset();
        login.reset();
        if (game) {
            game->EraseDataProvider(cloud.Get());
            game->SetProfiles(nullptr);
        }
        cloud = nullptr;
        game = nullptr;
        LS::Reset();
        PlatformFixture::TearDown();
    }

    // Updates the net client until the condition holds and returns false if it does not come to
    // that, hence the ASSERT_TRUE around the calls. The provider's own Update is not called here,
    // so a test of its time limit has to call it.
    bool Pump(const std::function<bool()>& done)
    {
        return PumpNetClient(
            *game->GetNetClient(), [&] { game->GetNetClient()->Update(0); }, done);
    }
    // The documents drive keeps its names in lower case.
    static fs::path host(const fs::path& relative)
    {
        std::string lower = relative.generic_string();
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return lower;
    }
    // Creates the parent folders, which the stream would not do, and writes in binary mode so that
    // every byte value survives.
    void plant(const fs::path& given, const std::string& content)
    {
        const fs::path relative = host(given);
        fs::create_directories((home / relative).parent_path());
        std::ofstream(home / relative, std::ios::binary) << content;
    }
    // The profile's own record ("profile.v2"), which the list writes with every save, is left out.
    std::map<std::string, std::string> tree(const fs::path& given) const
    {
        const fs::path relative = host(given);
        std::map<std::string, std::string> out;
        // A folder that does not exist compares like one without files, so a check for a restored
        // folder needs an expectation that is not empty.
        if (!fs::is_directory(home / relative))
            return out;
        for (const auto& item : fs::recursive_directory_iterator(home / relative))
            if (item.is_regular_file() && item.path().filename() != "profile.v2") {
                std::ifstream in(item.path(), std::ios::binary);
                std::stringstream all;
                all << in.rdbuf();
                out[fs::relative(item.path(), home / relative).generic_string()] = all.str();
            }
        return out;
    }
    // Counts the recorded requests with this id; each comparison adds 1 or 0. Waiting for a count
    // is how a test knows that a request has arrived when no answer will follow.
    size_t received(const char* id) const
    {
        size_t n = 0;
        for (const netfakes::Envelope& envelope : server->Received())
            n += envelope.MessageId() == id;
        return n;
    }

    std::string certs;
    Ptr<TEV::test::TestGame> game;
    Ptr<TEV::Profiles> list;
    Ptr<TEV::ProfilesCloudData> cloud;
    Statuses statuses;
    std::unique_ptr<netfakes::LoginServer> login;
    std::unique_ptr<GameServer> server;
    netfakes::ProfileBackups backups;
    // Atomic because the test changes it while the server's answer function may be running on
    // another thread.
    std::atomic<bool> silent{false};
    Ptr<Kiln::OnlineAccount> account;
    Ptr<Pilot> pilot;
};

TEST_F(ProfilesCloudLoopbackTest, AProfileGoesUpAndComesBackWhole)
{
    // Both backups belong to the account that logs in, so the list is expected to hold exactly
    // these two, in the order they were stored.
    for (const char* name : {"Old tablet run", "Bea"}) {
        netfakes::ProfileBackups::Backup stored;
        stored.name = name;
        stored.time = 1767000000;
        stored.device = "tablet";
        backups.Store("ada", stored);
    }
    // A backup of a different account. It must not appear in the list, and the later upload must
    // not touch it.
    backups.Store("someone else", netfakes::ProfileBackups::Backup{"Hidden", 1, "phone", "", Node::Mapping()});
    ASSERT_TRUE(game->GetNetClient()->OpenConnectionAutomatic(pilot.Get()));
    ASSERT_TRUE(Pump([&] { return game->GetNetClient()->IsConnected(); }));
    cloud->AskProfilesList();
    ASSERT_TRUE(Pump([&] { return cloud->IsListReceived(); }));
    ASSERT_EQ(cloud->GetServerProfiles().size(), 2u);
    EXPECT_STREQ(cloud->GetServerProfiles()[0].name.c_str(), "Old tablet run");
    EXPECT_EQ(cloud->GetServerProfiles()[1].time, 1767000000);

    Ptr<TEV::Profile> ada = new TEV::Profile(String("Ada"));
    ada->avatar = "fox";
    ASSERT_EQ(list->AddProfile(ada.Get(), true), TEV::Profiles::OK);
    const fs::path dir = ada->GetProfileDirectory().c_str();
    // 70000 bytes are more than a 16-bit length can express. The pattern runs through all values
    // from 0 to 250 before it repeats, as 251 is prime: it starts 0, 131, 11. Zero bytes, line
    // ends and values above 127 are thus all included.
    std::string binary(70000, '\0');
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 131) % 251);
    plant(dir / "saves/game1.save", binary);
    plant(dir / "saves/auto/last.save", "last");
    plant(dir / "statCheck.txt", "stats");
    const std::map<std::string, std::string> original = tree(dir);
    cloud->UploadLocalProfile(String("Ada"), 1767300000);
    // The flag also drops when an upload fails, so the status has to be checked as well.
    ASSERT_TRUE(Pump([&] { return !cloud->IsUploading(); }));
    EXPECT_EQ(statuses.heard, std::vector<std::string>{"upload 0"});
    // Listed entries carry the drive's lower-case names, a named file the name it was given.
    std::map<std::string, std::string> entries;
    // The archive may hold "statCheck.txt" while the tree of the folder has "statcheck.txt";
    // lowering the entry names makes the two comparable.
    for (const auto& [name, content] : backups.LastUploadEntries())
        entries[host(name).generic_string()] = content;
    EXPECT_EQ(entries, original) << "the server opened the archive and found every file";
    // The two stored at the start and the new one. The other account still has its single backup.
    ASSERT_EQ(backups.Backups("ada").size(), 3u);
    EXPECT_EQ(backups.Backups("someone else").size(), 1u);
    EXPECT_EQ(cloud->GetServerProfiles().back().time, 1767300000);

    // Into an empty list: the folder comes back byte for byte, the record with it.
    list->RemoveProfile(String("Ada"));
    // With the folder gone, whatever is found there after the download can only have come from the
    // server.
    ASSERT_FALSE(fs::exists(home / host(dir)));
    cloud->AskDownloadProfile(String("Ada"), TEV::ProfilesCloudData::Replace);
    ASSERT_TRUE(Pump([&] { return !cloud->IsDownloading(); }));
    EXPECT_EQ(statuses.heard.back(), "download 0");
    Ptr<TEV::Profile> back = list->GetProfile(String("Ada"));
    // Stops here if the profile is missing, because the next checks use the pointer.
    ASSERT_TRUE(back);
    EXPECT_EQ(list->GetActiveProfile(), back);
    EXPECT_STREQ(back->avatar.c_str(), "fox");
    EXPECT_EQ(tree(dir), original);

    // Bytes that are no archive, and half an archive: the local profile stays as it is.
    for (auto damage : {netfakes::ProfileBackups::NOT_AN_ARCHIVE, netfakes::ProfileBackups::TRUNCATED}) {
        // Affects what the server sends, not what it stores. Each round asks again, which also
        // shows that a failed download does not block the next one.
        backups.DamageDownloads(damage);
        cloud->AskDownloadProfile(String("Ada"), TEV::ProfilesCloudData::Replace);
        ASSERT_TRUE(Pump([&] { return !cloud->IsDownloading(); }));
        EXPECT_EQ(statuses.heard.back(), "download 1") << damage;
        // Comparing the objects shows that the profile was not even replaced by an equal one.
        EXPECT_EQ(list->GetProfile(String("Ada")), back) << damage;
        EXPECT_EQ(tree(dir), original) << damage;
    }
}

// A backup far larger than any tree the server sends (a player with many saves, whose archive
// barely shrinks) comes back as it went up; a download the server never answers ends after
// its time with the failure the player is shown.
TEST_F(ProfilesCloudLoopbackTest, ABackupOfAnySizeComesBackAndOneThatNeverComesEnds)
{
    Ptr<TEV::Profile> ada = new TEV::Profile(String("Ada"));
    ASSERT_EQ(list->AddProfile(ada.Get(), true), TEV::Profiles::OK);
    const fs::path dir = ada->GetProfileDirectory().c_str();
    // Three megabytes the archive cannot shrink.
    uint32_t seed = 2463534242u;
    // The shifts by 13, 17 and 5 form a xorshift generator. Its fixed seed gives the same bytes in
    // every run, and the seed must not be zero, since zero would stay zero. It runs on from file
    // to file, so the three differ.
    for (int file = 0; file < 3; ++file) {
        std::string bytes(1u << 20, '\0');
        for (char& c : bytes) {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            c = char(seed);
        }
        plant(dir / ("saves/game" + std::to_string(file) + ".save"), bytes);
    }
    const std::map<std::string, std::string> original = tree(dir);
    ASSERT_TRUE(game->GetNetClient()->OpenConnectionAutomatic(pilot.Get()));
    ASSERT_TRUE(Pump([&] { return game->GetNetClient()->IsConnected(); }));
    cloud->UploadLocalProfile(String("Ada"), 1767300000);
    ASSERT_TRUE(Pump([&] { return !cloud->IsUploading(); }));
    ASSERT_EQ(statuses.heard, std::vector<std::string>{"upload 0"});
    // Removes the local copy, so the comparison below cannot succeed with files that were there
    // all along.
    list->RemoveProfile(String("Ada"));
    cloud->AskDownloadProfile(String("Ada"), TEV::ProfilesCloudData::Replace);
    ASSERT_TRUE(Pump([&] { return !cloud->IsDownloading(); }));
    EXPECT_EQ(statuses.heard.back(), "download 0");
    ASSERT_TRUE(list->GetProfile(String("Ada")));
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of binary data, as
    // EXPECT_EQ would try to do.
    EXPECT_TRUE(tree(dir) == original) << "the folder came back byte for byte";

    silent = true;
    cloud->AskDownloadProfile(String("Ada"), TEV::ProfilesCloudData::Replace);
    // The first request was the successful download above, so the count of 2 means that this one
    // has reached the server and is waiting.
    ASSERT_TRUE(Pump([&] { return received("TEV_AskDownloadProfileMsg") == 2; }));
    // One millisecond before the limit the download must still be waiting; the single millisecond
    // added afterwards ends it. This fixes the limit exactly, and Update is called by hand because
    // that is where the elapsed time is noticed.
    FakeClock::advanceMs(uint64_t(TEV::ProfilesCloudData::kDownloadTimeoutMs - 1));
    cloud->Update(0);
    EXPECT_TRUE(cloud->IsDownloading());
    FakeClock::advanceMs(1);
    cloud->Update(0);
    EXPECT_FALSE(cloud->IsDownloading());
    EXPECT_EQ(statuses.heard.back(), "download 1");
    EXPECT_TRUE(game->GetNetClient()->IsConnected()) << "only the download ends";
}

TEST_F(ProfilesCloudLoopbackTest, AClosedConnectionFailsTheDownloadThenTheUpload)
{
    Ptr<TEV::Profile> ada = new TEV::Profile(String("Ada"));
    ASSERT_EQ(list->AddProfile(ada.Get(), true), TEV::Profiles::OK);
    ASSERT_TRUE(game->GetNetClient()->OpenConnectionAutomatic(pilot.Get()));
    ASSERT_TRUE(Pump([&] { return game->GetNetClient()->IsConnected(); }));
    // Set after the connection stands, so that just the two requests below remain unanswered.
    silent = true;
    // The upload is asked first, yet the download's failure is expected first: the order of the
    // events does not follow the order of the requests.
    cloud->UploadLocalProfile(String("Ada"), 5);
    cloud->AskDownloadProfile(String("Ada"), TEV::ProfilesCloudData::Replace);
    // Waits until both requests are at the server. Closing earlier could test a request that had
    // not left the device.
    ASSERT_TRUE(
        Pump([&] { return received("TEV_UploadProfileMsg") == 1 && received("TEV_AskDownloadProfileMsg") == 1; }));
    // Without an answer neither request may have finished, so the two events below are caused by
    // the closing alone.
    EXPECT_TRUE(statuses.heard.empty());
    ASSERT_TRUE(server->CloseClient());
    ASSERT_TRUE(Pump([&] { return !game->GetNetClient()->IsConnected(); }));
    EXPECT_EQ(statuses.heard, (std::vector<std::string>{"download 1", "upload 1"}));
    EXPECT_FALSE(cloud->IsUploading());
    EXPECT_FALSE(cloud->IsDownloading());
}

// A backup the server sends without being asked replaces the profile as before, but the local
// folder stays beside it under a dated name, with a trace line and a notice; one the player
// asked for replaces the folder as it always did.
TEST_F(ProfilesCloudLoopbackTest, AnUnaskedBackupKeepsTheLocalFolderBesideTheProfile)
{
    Ptr<TEV::Profile> ada = new TEV::Profile(String("Ada"));
    ASSERT_EQ(list->AddProfile(ada.Get(), true), TEV::Profiles::OK);
    const fs::path dir = ada->GetProfileDirectory().c_str();
    plant(dir / "saves/game1.save", "from the cloud");
    ASSERT_TRUE(game->GetNetClient()->OpenConnectionAutomatic(pilot.Get()));
    ASSERT_TRUE(Pump([&] { return game->GetNetClient()->IsConnected(); }));
    cloud->UploadLocalProfile(String("Ada"), 1767300000);
    ASSERT_TRUE(Pump([&] { return !cloud->IsUploading(); }));
    ASSERT_EQ(backups.Backups("ada").size(), 1u);
    // What the server now holds, kept to compare with the folder after the server's copy has been
    // applied.
    const std::map<std::string, std::string> uploaded = tree(dir);

    // Played on since: the local folder holds more than the server's copy.
    plant(dir / "saves/game1.save", "played on");
    // One file is changed and one is new, so the two snapshots differ in content as well as in
    // names.
    plant(dir / "saves/game2.save", "a new game");
    const std::map<std::string, std::string> local = tree(dir);
    TraceCapture trace;
    const netfakes::ProfileBackups::Backup stored = backups.Backups("ada")[0];
    // Milliseconds turned into whole seconds. The name of the kept folder depends on this time, so
    // it is read just before the message is sent; the path computed below matches only if the
    // provider works with the same second.
    const int64_t now = int64_t(s3eTimerGetUTC() / 1000);
    // Sent on the server's own initiative: the client has made no download request, and that is
    // what distinguishes this case from the last part of the test.
    ASSERT_TRUE(server->Send({GameServer::LobbyEnvelope(
        "TEV_DownloadProfileMsg",
        Node::Mapping(
            {{"file", Node::Text(stored.file)}, {"name", Node::Text(stored.name)}, {"conf", stored.conf}}))}));
    // IsDownloading is no use here, as no request is outstanding. The list already ends with
    // "upload 0", so the wait is for a new last entry; the test for an empty list guards the call
    // of back().
    ASSERT_TRUE(Pump([&] { return !statuses.heard.empty() && statuses.heard.back() == "download 0"; }));
    // The file "game2.save" was not in the upload, so it must be gone from the profile's folder;
    // it is found in the kept one instead.
    EXPECT_EQ(tree(dir), uploaded) << "the server's copy is applied";
    const fs::path kept = TEV::ProfilesCloudData::GetKeptLocalDirectory(String("Ada"), now).c_str();
    EXPECT_EQ(tree(kept), local) << "the local files stay beside it";
    bool traced = false;
    // Other lines may be traced too, so any line with this text will do.
    for (const std::string& line : TraceCapture::lines())
        traced = traced || line.find("an unasked backup replaces \"Ada\"") != std::string::npos;
    EXPECT_TRUE(traced);
    ASSERT_TRUE(game->GetPopupScene() && game->GetPopupScene()->GetCurrentPopup()) << "the player is told";

    // Asked for: the folder is replaced, nothing more is kept.
    plant(dir / "saves/game3.save", "third");
    // The folder kept by the first part is removed, so that the count at the end shows what the
    // second part leaves behind.
    fs::remove_all(home / host(kept));
    cloud->AskDownloadProfile(String("Ada"), TEV::ProfilesCloudData::Replace);
    ASSERT_TRUE(Pump([&] { return !cloud->IsDownloading(); }));
    EXPECT_EQ(statuses.heard.back(), "download 0");
    EXPECT_EQ(tree(dir), uploaded);
    size_t folders = 0;
    // If the directory's path ends in a slash, the first parent_path removes just the slash and
    // the second the folder's name, which leads to the folder that holds all profiles. The one
    // folder expected there is Ada's own.
    for (const auto& item : fs::directory_iterator(home / host(dir).parent_path().parent_path()))
        folders += item.is_directory();
    EXPECT_EQ(folders, 1u) << "no kept folder for a backup the player asked for";
}

}  // namespace profiles_cloud_loopback
