// The rank update scene against the fake game server on loopback: after an online game the
// end-of-game message reaches the server with its ship classes and statistics, the server
// answers with a rank update over three ranks, and the account ends with its new rank and
// score.
#include "KQSessionFixture.h"

#include "KQGame.h"
#include "KQProfile.h"
#include "KQProfiles.h"
#include "KQRankUpdateScene.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnLoginServer.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnOnlineAccount.h"
#include "s3eFile.h"

#include "FakeClock.h"
#include "KilnNetClientPump.h"
#include "NetFakesGameServer.h"
#include "NetFakesLoginServer.h"
#include "TestCertificates.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace {

namespace LS = Kiln::LoginServer;
using netfakes::Node;

std::string RankLoginToken()
{
    std::string token(256, '\0');
    for (size_t i = 0; i < token.size(); ++i)
        token[i] = char('A' + i % 26);
    return token;
}

class RankUpdateLoopbackTest : public GameSessionFixture<KQ::Game> {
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
        profiles = new KQ::Profiles;
        game->SetProfiles(profiles);
        login = std::make_unique<netfakes::LoginServer>(certs + "/leaf.pem", certs + "/leaf.key");
        ASSERT_TRUE(login->Ok());
        server = std::make_unique<netfakes::GameServer>(350, certs + "/leaf.pem", certs + "/leaf.key");
        server->ExpectToken(RankLoginToken());
        server->ConfirmClients(true);
        server->AnswerWith([this](const netfakes::Envelope& envelope) { return respond(envelope); });

        ann = new KQ::Profile(Kiln::String("Ann"));
        ann->onlineAccount = Kiln::OnlineAccount::CreateEmpty();
        ann->onlineAccount->login = "ann_online";
        ann->onlineAccount->clientToken = "tok-123";
        ann->onlineAccount->loginServerIndex = LS::AddCustomLoginServerURL(Kiln::String(login->Url().c_str()), true);
        profiles->AddProfile(ann.Get(), true);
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
        scene = nullptr;
        if (game) {
            game->ClearScenes();
            game->SetProfiles(nullptr);
        }
        LS::Reset();
        GameSessionFixture<KQ::Game>::TearDown();
    }

    // The end-of-game message is answered with the rank update for the account's user.
    std::vector<Node> respond(const netfakes::Envelope& envelope)
    {
        if (envelope.MessageId() != "KQ_KQFinalizeGameSessionMessage")
            return {};
        std::lock_guard<std::mutex> hold(lock);
        const Node* data = envelope.Data();
        sawShipConfig = data && data->Find("shipConfig");
        sawStats = data && data->Find("stats");
        ++finalized;
        Node ranks = Node::Mapping({{"rank_3", Node::Int(100)},
                                    {"rank_4", Node::Int(200)},
                                    {"rank_5", Node::Int(350)},
                                    {"rank_6", Node::Int(500)}});
        Node update = Node::Mapping(
            {{"playerInfoOld",
              Node::Mapping({{"rank", Node::Int(3)}, {"rankScore", Node::Int(120)}, {"userID", Node::Int(userId)}})},
             {"playerInfoNew", Node::Mapping({{"newRank", Node::Int(5)}, {"newRankScore", Node::Int(420)}})},
             {"ranks", ranks},
             {"criterions",
              Node::Sequence({Node::Mapping(
                  {{"name", Node::Text("win_lose")}, {"text", Node::Text("Victory")}, {"score", Node::Int(300)}})})}});
        return {
            netfakes::GameServer::LobbyEnvelope("KILN_ServerUpdateUserRankResponseMessage",
                                                Node::Mapping({{"main", Node::Mapping({{"updateConfig", update}})}}))};
    }
    bool Pump(const std::function<bool()>& done)
    {
        return PumpNetClient(
            *game->GetNetClient(), [&] { game->update(16.0f); }, done);
    }

    std::string certs;
    std::unique_ptr<netfakes::LoginServer> login;
    std::unique_ptr<netfakes::GameServer> server;
    Ptr<KQ::Profiles> profiles;
    Ptr<KQ::Profile> ann;
    Ptr<KQ::RankUpdateScene> scene;
    std::mutex lock;
    std::atomic<int32_t> userId{-1};
    int finalized = 0;
    bool sawShipConfig = false;
    bool sawStats = false;
};

TEST_F(RankUpdateLoopbackTest, TheServersAnswerToTheEndOfGameMessageRaisesTheAccountByTwoRanks)
{
    const std::string json =
        "{\"login\":\"ann_online\",\"userID\":42,\"server_version\":350,\"last_ack_msg\":65535,"
        "\"endpoints\":[\"" +
        server->Url() + "\"]}";
    login->Script(std::vector<netfakes::LoginReply>(3, netfakes::LoginReply::Login(json)));
    Kiln::NetClient* client = game->GetNetClient();
    ASSERT_TRUE(client->OpenConnectionAutomatic(game->GetActiveProfile().Get()));
    ASSERT_TRUE(Pump([&] { return client->GetState() == Kiln::NetClient::STATE_CONNECTED; }))
        << Kiln::NetClient::ToString(client->GetState()) << " " << client->GetFailedText().c_str();
    userId = ann->onlineAccount->GetUserID();

    scene = new KQ::RankUpdateScene;
    game->changeScene(Ptr<Kiln::BaseScene>(scene.Get()));
    ASSERT_TRUE(Pump([&] { return scene->IsDataLoaded(); })) << "the rank update came";
    {
        std::lock_guard<std::mutex> hold(lock);
        EXPECT_EQ(finalized, 1);
        EXPECT_TRUE(sawShipConfig);
        EXPECT_TRUE(sawStats);
    }
    // The scene's own pace: a few seconds per criterion and per rank.
    int frames = 0;
    EXPECT_TRUE(Pump([&] {
        return dynamic_cast<KQ::RankUpdateScene::RankUpdateFinishedState*>(session->GetCurrentState()) ||
               ++frames > 3000;
    }));
    EXPECT_NE(dynamic_cast<KQ::RankUpdateScene::RankUpdateFinishedState*>(session->GetCurrentState()), nullptr);
    EXPECT_EQ(ann->onlineAccount->rank, 5);
    EXPECT_EQ(ann->onlineAccount->rankScore, 420);
}

}  // namespace
