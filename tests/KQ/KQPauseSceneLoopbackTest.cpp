// Forfeiting an online game from the pause menu, against the fake game server on loopback:
// the server hears that the user drops the session (the session's id and the user's id),
// and the game leaves for the online lobby.
#include "KQSessionFixture.h"

#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPauseScene.h"
#include "KQProfile.h"
#include "KQProfiles.h"
#include "KQRunningMission.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"

#include "Kiln/KilnConfig.h"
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

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

namespace LS = Kiln::LoginServer;
using netfakes::Node;

// The token the fake login server hands out.
std::string ConnectionToken()
{
    std::string token(256, '\0');
    for (size_t i = 0; i < token.size(); ++i)
        token[i] = char('A' + i % 26);
    return token;
}

// Every "user_dropped_game" the server was sent: its session and user ids.
struct DropLog {
    std::mutex lock;
    std::vector<std::pair<int64_t, int64_t>> drops;

    std::vector<Node> Respond(const netfakes::Envelope& envelope)
    {
        const Node* query = envelope.body.Find("query");
        if (!query || query->kind != Node::TEXT || query->text != "user_dropped_game")
            return {};
        const Node* data = envelope.Data();
        const Node* session = data ? data->Find("sessionID") : nullptr;
        const Node* user = data ? data->Find("userID") : nullptr;
        std::lock_guard<std::mutex> hold(lock);
        drops.emplace_back(session ? session->integer : -1, user ? user->integer : -1);
        return {};
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> hold(lock);
        return drops.size();
    }
};

class PauseSceneLoopbackTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        certs = LoopbackTestCertificates();
        GameSessionFixture<KQ::Game>::SetUp();
        if (certs.empty())
            GTEST_SKIP() << "the openssl command could not make the test certificates";
        s3eFileReadConfig();
        FakeClock::advancePerReadUs = 0;
        LS::Reset();
        if (!game->GetConfig())
            game->SetConfig(Kiln::Config::LoadFromYamlString(Kiln::String::Wrap("client_api_version: 350\n")));
        game->LoadGameData();
        game->ChangeLanguage("EN");
        profiles = new KQ::Profiles;
        game->SetProfiles(profiles);
        login = std::make_unique<netfakes::LoginServer>(certs + "/leaf.pem", certs + "/leaf.key");
        ASSERT_TRUE(login->Ok());
        server = std::make_unique<netfakes::GameServer>(350, certs + "/leaf.pem", certs + "/leaf.key");
        server->ExpectToken(ConnectionToken());
        server->ConfirmClients(true);
        server->AnswerWith([this](const netfakes::Envelope& envelope) { return drops.Respond(envelope); });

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
        pause = nullptr;
        if (game) {
            game->CloseMessageWindow();
            game->ClearScenes();
            game->SetProfiles(nullptr);
        }
        LS::Reset();
        GameSessionFixture<KQ::Game>::TearDown();
    }
    bool Pump(const std::function<bool()>& done)
    {
        return PumpNetClient(
            *game->GetNetClient(), [&] { game->update(16.0f); }, done);
    }

    std::string certs;
    DropLog drops;
    std::unique_ptr<netfakes::LoginServer> login;
    std::unique_ptr<netfakes::GameServer> server;
    Ptr<KQ::Profiles> profiles;
    Ptr<KQ::PauseScene> pause;
};

TEST_F(PauseSceneLoopbackTest, ForfeitingAnOnlineGameTellsTheServerWhoDropsWhichSessionAndOpensTheLobby)
{
    const std::string json =
        "{\"login\":\"ann_online\",\"userid\":77,\"server_version\":350,"
        "\"last_ack_msg\":65535,\"endpoints\":[\"" +
        server->Url() + "\"]}";
    login->Script(std::vector<netfakes::LoginReply>(3, netfakes::LoginReply::Login(json)));
    Kiln::NetClient* client = game->GetNetClient();
    ASSERT_TRUE(client->OpenConnectionAutomatic(game->GetActiveProfile().Get()));
    ASSERT_TRUE(Pump([&] { return client->GetState() == Kiln::NetClient::STATE_CONNECTED; }))
        << Kiln::NetClient::ToString(client->GetState()) << " " << client->GetFailedText().c_str();
    ASSERT_EQ(game->GetActiveProfileOnlineAccount()->GetUserID(), 77);

    // An online game of this device's player and a human opponent.
    game->missionHandler = ClassIIMission(1);
    game->missionHandler->description.isOnline = true;
    game->lastUsedMode = KQ::Game::MODE_ONLINE;
    session->multiplayer = true;
    session->SetSessionId(321);
    ASSERT_TRUE(SeatPlayers(*session, 2));
    session->SetThisPlayer(session->GetPlayer(0));
    pause = new KQ::PauseScene(KQ::PauseScene::KIND_FLIGHT);
    game->AddScene(pause.Get());
    ASSERT_TRUE(pause->sessionIdText) << "an online game shows its session id";
    pause->ShowPauseMenu();
    ASSERT_TRUE(pause->onlineButton);
    EXPECT_STREQ(pause->onlineButton->GetCaption()->GetText(), "Forfeit the game");

    pause->OnButtonTapped(KQ::PauseScene::ID_ONLINE_FORFEIT);
    EXPECT_TRUE(pause->IsMenuShown()) << "the menu stays behind the question";
    ASSERT_TRUE(game->GetMessageWindow().shown);
    ASSERT_TRUE(game->AnswerMessageWindow(0));
    EXPECT_FALSE(game->missionHandler);

    ASSERT_TRUE(Pump([&] { return drops.Count() > 0; }));
    std::lock_guard<std::mutex> hold(drops.lock);
    ASSERT_EQ(drops.drops.size(), 1u);
    EXPECT_EQ(drops.drops[0].first, 321);
    EXPECT_EQ(drops.drops[0].second, 77);
    EXPECT_STREQ(game->getCurrentScene()->GetTEVClassName(), "MultiplayerLobbyV2");
}

}  // namespace
