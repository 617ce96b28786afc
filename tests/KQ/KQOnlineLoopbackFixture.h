// A game of the class G against the fake login and game servers on loopback: trusted test
// certificates, a fresh profile list whose active profile "Ann" has an online account on
// the fake login server, and a login that reaches the fake game server. The tear-down
// closes the connection and waits for the server to see it before the servers go.
#ifndef KQ_TEST_ONLINE_LOOPBACK_FIXTURE_H
#define KQ_TEST_ONLINE_LOOPBACK_FIXTURE_H

#include "KQSessionFixture.h"

#include "KQGame.h"
#include "KQProfile.h"
#include "KQProfiles.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/Network/KilnLoginServer.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnOnlineAccount.h"
#include "s3eFile.h"
#include "s3eOSExec.h"

#include "FakeClock.h"
#include "KilnNetClientPump.h"
#include "NetFakesGameServer.h"
#include "NetFakesLoginServer.h"
#include "TestCertificates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace online_loopback {

// Pages the game would open in the browser stay closed.
inline int KeepPageClosed(const char*)
{
    return 0;
}

}  // namespace online_loopback

template <class G = KQ::Game>
class OnlineLoopbackFixture : public GameSessionFixture<G> {
protected:
    using Base = GameSessionFixture<G>;

    void SetUp() override
    {
        // Trusted before the game starts the transport.
        certs = LoopbackTestCertificates();
        Base::SetUp();
        if (certs.empty())
            GTEST_SKIP() << "the openssl command could not make the test certificates";
        s3eOSExecSetOpener_internal(online_loopback::KeepPageClosed);
        s3eFileReadConfig();
        FakeClock::advancePerReadUs = 0;
        Kiln::LoginServer::Reset();
        if (!this->game->GetConfig())
            this->game->SetConfig(Kiln::Config::LoadFromYamlString(Kiln::String::Wrap("client_api_version: 350\n")));
        profiles = new KQ::Profiles;
        this->game->SetProfiles(profiles);
        Kiln::File::fileDelete(KQ::Profile::kCounterFile);
        login = std::make_unique<netfakes::LoginServer>(certs + "/leaf.pem", certs + "/leaf.key");
        ASSERT_TRUE(login->Ok());
        server = std::make_unique<netfakes::GameServer>(350, certs + "/leaf.pem", certs + "/leaf.key");
        server->ExpectToken(netfakes::LoginReply::Token());
        server->ConfirmClients(true);
        loginServer = Kiln::LoginServer::AddCustomLoginServerURL(Kiln::String(login->Url().c_str()), true);
        AddProfiles();
        SetUpTest();
    }
    void TearDown() override
    {
        if (server) {
            server->AnswerWith(nullptr);
            this->game->GetNetClient()->CloseConnectionInternal();
            server->WaitForDisconnect(std::chrono::milliseconds(2000));
        }
        server.reset();
        login.reset();
        if (this->game) {
            ClearGame();
            this->game->SetProfiles(nullptr);
        }
        s3eOSExecSetOpener_internal(nullptr);
        Kiln::LoginServer::Reset();
        Base::TearDown();
    }

    // The device's profiles; by default the active "Ann" whose account logs in as "ann_online".
    virtual void AddProfiles() { ann = AddOnlineProfile("Ann", "ann_online"); }
    // What a test adds once the servers and the profiles stand.
    virtual void SetUpTest() {}
    // What the game shows goes before its profiles.
    virtual void ClearGame() { this->game->ClearScenes(); }

    // A profile with an online account on the fake login server; a user id below 0 is none yet.
    Ptr<KQ::Profile> AddOnlineProfile(const char* name, const char* accountLogin, int userId = -1, bool active = true)
    {
        Ptr<KQ::Profile> made = new KQ::Profile(Kiln::String(name));
        made->onlineAccount = new Kiln::OnlineAccount(userId);
        made->onlineAccount->login = accountLogin;
        made->onlineAccount->clientToken = "tok-123";
        made->onlineAccount->loginServerIndex = loginServer;
        EXPECT_EQ(profiles->AddProfile(made.Get(), active), TEV::Profiles::OK) << name;
        return made;
    }

    // The login server's answer for the account: its data, then the way to the game server.
    std::string LoginJson(const std::string& accountLogin = "ann_online", const std::string& fields = "") const
    {
        return "{\"login\":\"" + accountLogin + "\"," + fields +
               "\"server_version\":350,\"last_ack_msg\":65535,\"endpoints\":[\"" + server->Url() + "\"]}";
    }
    bool Pump(const std::function<bool()>& done)
    {
        return PumpNetClient(
            *this->game->GetNetClient(), [&] { this->game->update(16.0f); }, done);
    }
    // Opens the profile's connection (the active one's by default) and waits for the server's
    // confirmation; the login answers are scripted before.
    void OpenAndWait(TEV::Profile* profile = nullptr)
    {
        Kiln::NetClient* client = this->game->GetNetClient();
        ASSERT_TRUE(client->OpenConnectionAutomatic(profile ? profile : this->game->GetActiveProfile().Get()));
        ASSERT_TRUE(Pump([&] { return client->GetState() == Kiln::NetClient::STATE_CONNECTED; }))
            << Kiln::NetClient::ToString(client->GetState()) << " " << client->GetFailedText().c_str();
    }
    // Logs in with the given answer (spares cover attempts the transport loses) and waits.
    void Connect(const std::string& json)
    {
        login->Script(std::vector<netfakes::LoginReply>(3, netfakes::LoginReply::Login(json)));
        OpenAndWait();
    }
    void Connect() { Connect(LoginJson()); }

    std::string certs;
    std::unique_ptr<netfakes::LoginServer> login;
    std::unique_ptr<netfakes::GameServer> server;
    int loginServer = -1;
    Ptr<KQ::Profiles> profiles;
    Ptr<KQ::Profile> ann;
};

#endif
