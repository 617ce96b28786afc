// Online missions against the fake game server on loopback, from an empty documents folder:
// the online lobby asks for the list, the game asks once per mission for what it lacks, the
// server's files arrive, the list comes again and the lobby offers every mission. A file the
// server never sends stops the asking; names that would climb out of the documents folder
// are neither asked for nor written. In the lobby, the server's counts, open and running
// lists reach the counters and the lists.
#include "KQSessionFixture.h"

#include "KQGame.h"
#include "KQMultiplayerLobbyV2.h"
#include "KQProfile.h"
#include "KQProfiles.h"

#include "TEV/TEVLobbyComponents.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUsersData.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnVirtualScreen.h"
#include "Kiln/Network/KilnLoginServer.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnOnlineAccount.h"
#include "s3eFile.h"

#include "FakeClock.h"
#include "KilnNetClientPump.h"
#include "NetFakesGameServer.h"
#include "NetFakesLoginServer.h"
#include "TestCertificates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace LS = Kiln::LoginServer;
using netfakes::Node;

// The token the fake login server hands out.
std::string LoginToken()
{
    std::string token(256, '\0');
    for (size_t i = 0; i < token.size(); ++i)
        token[i] = char('A' + i % 26);
    return token;
}

std::string ReadAuthored(const std::string& name)
{
    std::ifstream in(std::string(SKELDON_KQ_TEST_DATA) + "/online_missions/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The server's side: three missions, their files by path, and every query it was sent.
struct MissionServer {
    std::map<std::string, std::string> files;
    std::set<std::string> withheld;
    std::vector<std::string> planted;  // sent with every delivery, never asked for
    std::mutex lock;
    std::vector<std::string> queries;
    std::vector<std::vector<std::string>> askedFiles;

    MissionServer()
    {
        for (const char* mission : {"ion_storm", "comet_chase", "dust_belt"}) {
            files[std::string("multiplayermissions/") + mission + ".yaml"] =
                ReadAuthored(std::string(mission) + ".yaml");
            files[std::string("localization_strings/") + mission + "_EN.yaml"] =
                ReadAuthored(std::string(mission) + "_EN.yaml");
            // A picture is bytes to the client: a PNG signature and a few of them.
            files[std::string("multiplayermissionsImg/") + mission + ".png"] =
                std::string("\x89PNG\r\n\x1a\n", 8) + mission;
        }
    }

    static Node Answer(const char* query, Node data)
    {
        return Node::Mapping({{"query", Node::Text(query)},
                              {"messageID", Node::Text(Kiln::NetMessageConfig::CLASS_NAME)},
                              {"data", std::move(data)}});
    }

    std::vector<Node> Respond(const netfakes::Envelope& envelope)
    {
        const Node* query = envelope.body.Find("query");
        if (!query || query->kind != Node::TEXT)
            return {};
        std::lock_guard<std::mutex> hold(lock);
        queries.push_back(query->text);
        if (query->text == "ask_multiplayermissions_list") {
            Node missions = Node::Sequence();
            for (const char* name : {"ion_storm", "comet_chase", "dust_belt"})
                missions.items.push_back(
                    Node::Mapping({{"name", Node::Text(name)}, {"secondsToExpire", Node::Int(86400)}}));
            return {Answer("multiplayermissions_lists", Node::Mapping({{"missions", missions}}))};
        }
        if (query->text != "ask_files")
            return {};
        const Node* data = envelope.Data();
        const Node* names = data ? data->Find("fileNames") : nullptr;
        askedFiles.emplace_back();
        Node delivered = Node::Sequence();
        auto deliver = [&](const std::string& name, const std::string& bytes) {
            delivered.items.push_back(Node::Mapping({{"fileName", Node::Text(name)}, {"fileData", Node::Text(bytes)}}));
        };
        if (names)
            for (const Node& name : names->items) {
                askedFiles.back().push_back(name.text);
                const auto file = files.find(name.text);
                if (file != files.end() && !withheld.count(name.text))
                    deliver(file->first, file->second);
            }
        for (const std::string& name : planted)
            deliver(name, "x: 1\n");
        return {Answer("receive_files", delivered)};
    }
    size_t AskFilesCount()
    {
        std::lock_guard<std::mutex> hold(lock);
        return askedFiles.size();
    }
    size_t ListCount()
    {
        std::lock_guard<std::mutex> hold(lock);
        size_t count = 0;
        for (const std::string& query : queries)
            count += query == "ask_multiplayermissions_list";
        return count;
    }
};

Node SessionEntry(int id, int state, const char* name, const char* owner)
{
    return Node::Mapping(
        {{"sessionID", Node::Int(id)},
         {"ownerID", Node::Int(id + 1000)},
         {"state", Node::Int(state)},
         {"name", Node::Text(name)},
         {"maxPlayers", Node::Int(4)},
         {"users", Node::Sequence({Node::Mapping({{"userID", Node::Int(id + 1000)}, {"login", Node::Text(owner)}})})}});
}

// The lobby service's list: three open sessions and two running ones.
Node SessionListAnswer()
{
    const Node lists = Node::Mapping({{"open_sessions", Node::Sequence({SessionEntry(40, 0, "Night run", "bea"),
                                                                        SessionEntry(41, 0, "Dust devils", "cal"),
                                                                        SessionEntry(43, 0, "Quick hop", "dee")})},
                                      {"running_sessions", Node::Sequence({SessionEntry(50, 1, "Long haul", "eve"),
                                                                           SessionEntry(51, 1, "Far shore", "fay")})}});
    return netfakes::GameServer::LobbyEnvelope(
        "TEV_LobbyGetListResponse", Node::Mapping({{"timestamp", Node::Text("1")}, {"session_list", lists}}));
}

// The game on a portrait tablet's canvas, so that the lobby's lists have room to show rows.
class TabletGame : public KQ::Game {
public:
    TabletGame()
    {
        virtualScreen = new Kiln::VirtualScreen;
        InitVirtualScreen(*virtualScreen);
        virtualScreen->updateFromSurface(768, 1024, Kiln::VirtualScreen::Insets{});
    }
};

class OnlineMissionsLoopbackTest : public GameSessionFixture<TabletGame> {
protected:
    void SetUp() override
    {
        certs = LoopbackTestCertificates();
        GameSessionFixture<TabletGame>::SetUp();
        if (certs.empty())
            GTEST_SKIP() << "the openssl command could not make the test certificates";
        s3eFileReadConfig();
        FakeClock::advancePerReadUs = 0;
        LS::Reset();
        if (!game->GetConfig())
            game->SetConfig(Kiln::Config::LoadFromYamlString(Kiln::String::Wrap("client_api_version: 350\n")));
        game->missionListFromServer = true;
        profiles = new KQ::Profiles;
        game->SetProfiles(profiles);
        login = std::make_unique<netfakes::LoginServer>(certs + "/leaf.pem", certs + "/leaf.key");
        ASSERT_TRUE(login->Ok());
        server = std::make_unique<netfakes::GameServer>(350, certs + "/leaf.pem", certs + "/leaf.key");
        server->ExpectToken(LoginToken());
        server->ConfirmClients(true);
        server->AnswerWith([this](const netfakes::Envelope& envelope) { return missions.Respond(envelope); });

        Ptr<KQ::Profile> profile = new KQ::Profile(Kiln::String("Ann"));
        profile->onlineAccount = Kiln::OnlineAccount::CreateEmpty();
        profile->onlineAccount->login = "ann_online";
        profile->onlineAccount->clientToken = "tok-123";
        profile->onlineAccount->loginServerIndex =
            LS::AddCustomLoginServerURL(Kiln::String(login->Url().c_str()), true);
        profiles->AddProfile(profile.Get(), true);
    }
    void TearDown() override
    {
        if (server) {
            server->AnswerWith(nullptr);
            game->GetNetClient()->CloseConnectionInternal();
            server->WaitForDisconnect(std::chrono::milliseconds(2000));
        }
        server.reset();
        login.reset();
        lobby = nullptr;
        if (game) {
            game->ClearScenes();
            game->SetProfiles(nullptr);
        }
        LS::Reset();
        GameSessionFixture<TabletGame>::TearDown();
    }

    bool Pump(const std::function<bool()>& done)
    {
        return PumpNetClient(
            *game->GetNetClient(), [&] { game->update(16.0f); }, done);
    }
    // A few hundred frames more, for anything still under way to arrive.
    void Settle()
    {
        int frames = 0;
        Pump([&] { return ++frames >= 150; });
    }
    void ConnectAndOpenLobby()
    {
        const std::string json =
            "{\"login\":\"ann_online\",\"server_version\":350,\"last_ack_msg\":65535,"
            "\"endpoints\":[\"" +
            server->Url() + "\"]}";
        login->Script(std::vector<netfakes::LoginReply>(3, netfakes::LoginReply::Login(json)));
        Kiln::NetClient* client = game->GetNetClient();
        ASSERT_TRUE(client->OpenConnectionAutomatic(game->GetActiveProfile().Get()));
        ASSERT_TRUE(Pump([&] { return client->GetState() == Kiln::NetClient::STATE_CONNECTED; }))
            << Kiln::NetClient::ToString(client->GetState()) << " " << client->GetFailedText().c_str();
        lobby = new KQ::MultiplayerLobbyV2;
        game->changeScene(Ptr<Kiln::BaseScene>(lobby.Get()));
    }
    bool Present(const std::string& path) const { return std::filesystem::exists(home / path); }

    std::string certs;
    MissionServer missions;
    std::unique_ptr<netfakes::LoginServer> login;
    std::unique_ptr<netfakes::GameServer> server;
    Ptr<KQ::Profiles> profiles;
    Ptr<KQ::MultiplayerLobbyV2> lobby;
};

TEST_F(OnlineMissionsLoopbackTest, FromAnEmptyFolderEveryMissionArrivesAndTheLobbyOffersThemAll)
{
    ASSERT_FALSE(Present("multiplayermissions/ion_storm.yaml"));
    ConnectAndOpenLobby();
    ASSERT_TRUE(Pump([&] { return lobby->GetMissions().size() == 3; }));
    Settle();
    for (const auto& [path, bytes] : missions.files) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(Present(path));
        std::ifstream in(home / path, std::ios::binary);
        std::stringstream written;
        written << in.rdbuf();
        EXPECT_EQ(written.str(), bytes);
    }
    // Each mission first lacks its definition and texts, then the picture the definition names.
    std::lock_guard<std::mutex> hold(missions.lock);
    std::multiset<std::string> asked;
    for (const auto& request : missions.askedFiles)
        asked.insert(request.begin(), request.end());
    EXPECT_EQ(missions.askedFiles.size(), 6u);
    EXPECT_EQ(asked.size(), missions.files.size()) << "no file was asked for twice";
    EXPECT_EQ(std::set<std::string>(asked.begin(), asked.end()).size(), missions.files.size());
    // The lobby reports the client in the lobby before it asks for the list.
    const auto firstAsked = std::find_if(missions.queries.begin(), missions.queries.end(),
                                         [](const std::string& q) { return q != "set_client_online_state"; });
    ASSERT_NE(firstAsked, missions.queries.end());
    EXPECT_EQ(*firstAsked, "ask_multiplayermissions_list");
    EXPECT_EQ(missions.queries.back(), "ask_multiplayermissions_list") << "the last list found everything";

    EXPECT_TRUE(game->AreMultiplayerMissionsAvailable());
    const KQ::MultiplayerMissionInfo& ion = lobby->GetMissions()[0];
    EXPECT_STREQ(ion.name.c_str(), "ion_storm");
    EXPECT_TRUE(ion.IsStrictlyRealtime());
    EXPECT_EQ(lobby->GetMissions()[1].GetMaxPlayers(), 3);
    EXPECT_TRUE(lobby->GetMissions()[2].IsVoidRelic());
    Ptr<TEV::StringManager> texts = game->GetStringManager(Kiln::String("multiplayermissionStrings"));
    ASSERT_TRUE(texts);
    EXPECT_STREQ(texts->GetText(Kiln::String("multiplayer_mission_comet_chase_title")).c_str(), "Comet Chase");
    // All three were new to the profile, announced once.
    EXPECT_EQ(game->GetNewMultiplayerMissions().size(), 3u);
}

TEST_F(OnlineMissionsLoopbackTest, AFileTheServerNeverSendsStopsTheAsking)
{
    missions.withheld.insert("multiplayermissionsImg/comet_chase.png");
    ConnectAndOpenLobby();
    ASSERT_TRUE(Pump([&] { return Present("multiplayermissionsImg/dust_belt.png"); }));
    Settle();
    const size_t asks = missions.AskFilesCount();
    EXPECT_EQ(asks, 6u);
    // The lobby asks again now and then; the missing picture is not asked for every time.
    for (int round = 0; round < 2 * KQ::Game::kMissionAskRounds; ++round) {
        const size_t lists = missions.ListCount();
        game->SendAskMultiplayerMissionsList();
        ASSERT_TRUE(Pump([&] { return missions.ListCount() > lists; }));
    }
    Settle();
    EXPECT_EQ(missions.AskFilesCount(), asks);
    EXPECT_FALSE(Present("multiplayermissionsImg/comet_chase.png"));
    EXPECT_FALSE(game->AreMultiplayerMissionsAvailable());
    EXPECT_TRUE(lobby->GetMissions().empty()) << "no partial list is offered";
}

TEST_F(OnlineMissionsLoopbackTest, UnsafeFileNamesAreNeitherAskedForNorWritten)
{
    // A definition that names a file outside the folder, and deliveries that carry one.
    std::string& dust = missions.files["multiplayermissions/dust_belt.yaml"];
    dust += "  - ../outside.png\n  - /tmp/abs.png\n";
    missions.planted = {"../planted.yaml", "multiplayermissions/planted.yaml"};
    ConnectAndOpenLobby();
    ASSERT_TRUE(Pump([&] { return lobby->GetMissions().size() == 3; }));
    Settle();
    std::lock_guard<std::mutex> hold(missions.lock);
    for (const auto& request : missions.askedFiles)
        for (const std::string& name : request) {
            EXPECT_TRUE(missions.files.count(name)) << name;
        }
    EXPECT_FALSE(std::filesystem::exists(home.parent_path() / "outside.png"));
    EXPECT_FALSE(std::filesystem::exists(home.parent_path() / "planted.yaml"));
    EXPECT_FALSE(Present("multiplayermissions/planted.yaml"));
}

TEST_F(OnlineMissionsLoopbackTest, TheLobbyCountsTheServersNumbersAndOpensTheMissionDialogOnceEveryFileIsHere)
{
    // As the game's start-up adds them: the users cache, then the lobby data.
    game->AddDataProvider(new TEV::UsersData);
    game->AddDataProvider(new TEV::LobbyData(false, true, nullptr));
    server->Answer("TEV_LobbyGetListRequest", {SessionListAnswer()});
    // The lobby data asks for the lists when the game tells it of the login, as the game does
    // once its client is connected; an account that was in the lobby is not offline.
    game->GetActiveProfileOnlineAccount()->onlineState = Kiln::KilnOnlineState::IN_LOBBY;
    ConnectAndOpenLobby();
    game->OnLoginNotifyProviders(game->GetActiveProfileOnlineAccount().Get());
    ASSERT_TRUE(Pump([&] { return lobby->GetMissions().size() == 3; }));
    Settle();
    ASSERT_NE(lobby->GetLobbyData(), nullptr);
    ASSERT_TRUE(
        Pump([&] { return lobby->GetOpenAdapter()->GetCount() == 3 && lobby->GetRunningAdapter()->GetCount() == 2; }));
    // The lists draw their entries, and the running list takes two rows with the buttons under it.
    ASSERT_TRUE(Pump([&] {
        return lobby->GetOpenList()->GetShownViews().size() == 3 &&
               lobby->GetRunningList()->GetShownViews().size() == 2;
    }));
    const float row = game->GetVirtualScreen()->GetBiggerHeight(110.0f, 0.21653543f);
    EXPECT_NEAR(lobby->GetRunningList()->GetHeight(), 2.0f * row, 0.01f);
    EXPECT_FLOAT_EQ(lobby->GetNewGameButton()->GetY(), lobby->GetRunningList()->GetBottom() + 10.0f);
    EXPECT_FLOAT_EQ(lobby->GetOpenList()->GetY(), lobby->GetNewMissionButton()->GetBottom());
    ASSERT_TRUE(server->Send({netfakes::GameServer::LobbyEnvelope(
        "TEV_LobbyNumbersUpdate",
        Node::Mapping({{"users_online", Node::Int(12)}, {"running_sessions", Node::Int(3)}}))}));
    ASSERT_TRUE(Pump([&] { return lobby->GetLobbyData()->usersOnline == 12; }));
    EXPECT_STREQ(lobby->GetUsersOnlineText()->GetText().c_str(), "Users online: 12");
    EXPECT_STREQ(lobby->GetRunningCountText()->GetText().c_str(), "Running games: 3");

    lobby->ShowCreateMissionDialog();
    ASSERT_TRUE(lobby->IsCreateSessionMissionWindowOpen());
    const auto* dialog = static_cast<const KQ::CreateKQSessionDialog*>(lobby->GetCreateDialog());
    EXPECT_EQ(dialog->GetMissions().size(), 3u) << "the dialog works on a copy of the list";
}

}  // namespace
