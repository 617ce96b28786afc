// The achievements provider against the fake login and game servers on loopback: a progress
// message and a synchronisation go out with their briefs, the server's packets acknowledge
// them, and only the acknowledgement of the synchronisation's own id confirms it and saves
// its time with the progress; the server's list arrives and is applied.
#include "TEVTestGame.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVAchievements.h"
#include "TEV/TEVProfile.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnLoginRequest.h"
#include "Kiln/Network/KilnLoginServer.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "FakeClock.h"
#include "KilnNetClientPump.h"
#include "NetFakesGameServer.h"
#include "NetFakesLoginServer.h"
#include "PlatformFixture.h"
#include "TestCertificates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace LS = Kiln::LoginServer;
using Kiln::String;
using netfakes::GameServer;
using netfakes::Node;

// Named apart from the other files of the unity batch.
namespace achievements_loopback {

class Pilot : public Kiln::NetClientProfile {
public:
    explicit Pilot(Ptr<Kiln::OnlineAccount> account) : account(account) {}
    String GetNetClientProfileName() const override { return String("pilot"); }
    Kiln::OnlineAccount* GetNetClientAccount() const override { return account.Get(); }
    void UpdateWithLoginResponse(const LS::LoginResult&) override {}
    Ptr<Kiln::OnlineAccount> account;
};

class AchievementsLoopbackTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        FakeClock::advancePerReadUs = 0;
        LS::Reset();
        certs = LoopbackTestCertificates();
        if (certs.empty())
            GTEST_SKIP() << "the openssl command could not make the test certificates";
        game = new TEV::test::TestGame;
        game->SetConfig(Kiln::Config::LoadFromYamlString(String::Wrap("version: 7\nclient_api_version: 350\n")));
        profiles = new TEV::Profiles;
        player = new TEV::Profile("Ada");
        profiles->SetActiveProfileInMemory(player.Get());
        game->SetProfiles(profiles);
        achievements = new TEV::Achievements;
        game->AddDataProvider(achievements.Get());
        ace = new TEV::Achievement(achievements.Get(), "ace", 10);
        achievements->AddLoadedAchievement(ace);
        login = std::make_unique<netfakes::LoginServer>(certs + "/leaf.pem", certs + "/leaf.key");
        ASSERT_TRUE(login->Ok());
        server = std::make_unique<GameServer>(350, certs + "/leaf.pem", certs + "/leaf.key");
        account = new Kiln::OnlineAccount(1);
        account->login = "ada";
        account->clientToken = "tok-123";
        account->loginServerIndex = LS::AddCustomLoginServerURL(String(login->Url().c_str()), true);
        pilot = new Pilot(account);
        const std::string answer =
            "{\"login\":\"ada\",\"server_version\":350,\"last_ack_msg\":65535,"
            "\"endpoints\":[\"" +
            server->Url() + "\"]}";
        // Two more of the same: an attempt the transport loses is sent again.
        login->Script(std::vector<netfakes::LoginReply>(3, netfakes::LoginReply::Login(answer)));
    }
    void TearDown() override
    {
        if (game)
            game->GetNetClient()->CloseConnectionInternal();
        if (server)
            server->WaitForDisconnect(std::chrono::milliseconds(2000));
        server.reset();
        login.reset();
        if (game) {
            game->EraseDataProvider(achievements.Get());
            game->SetProfiles(nullptr);
        }
        ace = nullptr;
        achievements = nullptr;
        game = nullptr;
        LS::Reset();
        PlatformFixture::TearDown();
    }

    bool Pump(const std::function<bool()>& done)
    {
        return PumpNetClient(
            *game->GetNetClient(), [&] { game->GetNetClient()->Update(0); }, done);
    }
    // The time of the last confirmed synchronisation as the progress file keeps it.
    int64_t SavedSynchronization()
    {
        Ptr<TEV::Achievements> restarted = new TEV::Achievements;
        restarted->UpdateProgressFromFile(player->GetProfileDirectory());
        return restarted->GetLastSynchronization();
    }

    std::string certs;
    Ptr<TEV::test::TestGame> game;
    Ptr<TEV::Profiles> profiles;
    Ptr<TEV::Profile> player;
    Ptr<TEV::Achievements> achievements;
    Ptr<TEV::Achievement> ace;
    std::unique_ptr<netfakes::LoginServer> login;
    std::unique_ptr<GameServer> server;
    Ptr<Kiln::OnlineAccount> account;
    Ptr<Pilot> pilot;
};

TEST_F(AchievementsLoopbackTest, OnlyTheSynchronisationsOwnAcknowledgementConfirmsAndSavesIt)
{
    const Node serverBrief = Node::Mapping({{"name", Node::Text("ace")},
                                            {"progress", Node::Int(6)},
                                            {"bestProgress", Node::Int(6)},
                                            {"params", Node::Sequence({})}});
    server->Answer("TEV_AchievementProgressMsg",
                   {GameServer::LobbyEnvelope("TEV_AchievementProgressMsg", serverBrief)});
    server->Answer("TEV_SynchronizeAchievementsMsg",
                   {GameServer::LobbyEnvelope(
                       "TEV_SynchronizeAchievementsMsg",
                       Node::Mapping({{"list", Node::Sequence({serverBrief})}, {"overwrite", Node::Bool(false)}}))});
    server->ConfirmClients(true);
    ASSERT_TRUE(game->GetNetClient()->OpenConnectionAutomatic(pilot.Get()));
    ASSERT_TRUE(Pump([&] { return game->GetNetClient()->IsConnected(); }))
        << Kiln::NetClient::ToString(game->GetNetClient()->GetState());

    // A progress message is acknowledged under its own id: no synchronisation is confirmed.
    ace->SetProgress(4);
    achievements->SendAchievProgress(ace.Get());
    ASSERT_GE(ace->progressMessageId, 0);
    ASSERT_TRUE(Pump([&] { return ace->progress == 6; })) << "the server's answer applies";
    EXPECT_EQ(server->LastReceivedId(), uint16_t(ace->progressMessageId));
    EXPECT_EQ(achievements->GetLastSynchronization(), 0);
    EXPECT_EQ(SavedSynchronization(), 0);

    ace->SetProgress(7);
    achievements->SynchronizeAchievements();
    ASSERT_TRUE(Pump([&] { return achievements->GetLastSynchronization() != 0; }));
    EXPECT_EQ(SavedSynchronization(), achievements->GetLastSynchronization());
    EXPECT_EQ(ace->progress, 7) << "a list merges upward";

    std::vector<std::string> sent;
    for (const netfakes::Envelope& envelope : server->Received()) {
        std::string line = envelope.MessageId();
        if (const Node* data = envelope.Data())
            for (const char* key : {"name", "progress", "list", "overwrite"})
                if (const Node* value = data->Find(key))
                    line += std::string(" ") + key + "=" + value->Describe();
        sent.push_back(line);
    }
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], "TEV_AchievementProgressMsg name=\"ace\" progress=4");
    EXPECT_EQ(sent[1].rfind("TEV_SynchronizeAchievementsMsg list=", 0), 0u) << sent[1];
    EXPECT_NE(sent[1].find("\"ace\""), std::string::npos) << sent[1];
    EXPECT_NE(sent[1].find("overwrite=false"), std::string::npos) << sent[1];
}

}  // namespace achievements_loopback
