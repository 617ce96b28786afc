// The reconnect scene against the fake login and game servers on loopback: a game event the
// server does not acknowledge brings the turning image after 1.5 s of frames, a closed
// connection the panel, a reconnection the server never lets through the panel again after
// 30 s of frames, and the next press of "Reconnect" a new connection whose answer to the
// session's reload ends the wait.
#include "TEVEventTestSupport.h"
#include "TEVTestGame.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVReconnectScene.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnMultiPlayerEventManager.h"
#include "Kiln/Network/KilnLoginServer.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnOnlineAccount.h"
#include "Kiln/Serialization/KilnBitStream.h"
#include "Kiln/Serialization/KilnBitStreamFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include "FakeClock.h"
#include "KilnNetClientPump.h"
#include "NetFakesGameServer.h"
#include "NetFakesLoginServer.h"
#include "PlatformFixture.h"
#include "TestCertificates.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace reconnect_loopback {

namespace LS = Kiln::LoginServer;
using netfakes::GameServer;

// The bytes of a test move's own fields, which the fake server cannot tell from the packet.
size_t MoveBodySize(int32_t version)
{
    Kiln::BitStream stream;
    Kiln::BitStreamFormatter formatter(&stream);
    Kiln::Serializer s(&formatter);
    s.writing = true;
    s.version = version;
    Ptr<TEV::test::TestMoveEvent> move = TEV::test::Move(1);
    EXPECT_EQ(move->Serialize(s), Kiln::SERIALIZATION_OK);
    return stream.GetNumberOfBytesUsed();
}

class ReconnectLoopbackTest : public PlatformFixture {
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
        game->SetConfig(Kiln::Config::LoadFromYamlString(Kiln::String::Wrap("version: 7\nclient_api_version: 350\n")));
        game->GetNetClient()->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(game.Get()));
        login = std::make_unique<netfakes::LoginServer>(certs + "/leaf.pem", certs + "/leaf.key");
        ASSERT_TRUE(login->Ok());
        server = std::make_unique<GameServer>(350, certs + "/leaf.pem", certs + "/leaf.key");
        server->ConfirmClients(true);
        // Every reload of the session is newer than the one before.
        server->AnswerWith([this](const netfakes::Envelope& envelope) -> std::vector<netfakes::Node> {
            if (envelope.MessageId() != "KILN_LoadSessionMsg")
                return {};
            using netfakes::Node;
            return {Node::Mapping({{"query", Node::Text("session_loaded")},
                                   {"data", Node::Mapping({{"sessionID", Node::Int(42)},
                                                           {"loadTimeStamp", Node::Int(++loads * 100)}})}})};
        });
        profiles = new TEV::Profiles;
        player = new TEV::Profile("Ada");
        player->onlineAccount = new Kiln::OnlineAccount(1);
        player->onlineAccount->login = "ada";
        player->onlineAccount->clientToken = "tok-123";
        player->onlineAccount->loginServerIndex = LS::AddCustomLoginServerURL(Kiln::String(login->Url().c_str()), true);
        profiles->SetActiveProfileInMemory(player.Get());
        game->SetProfiles(profiles);
        const std::string answer =
            "{\"login\":\"ada\",\"token_client\":\"tok-123\",\"server_version\":350,"
            "\"last_ack_msg\":65535,"
            "\"endpoints\":[\"" +
            server->Url() + "\"]}";
        login->Script(std::vector<netfakes::LoginReply>(8, netfakes::LoginReply::Login(answer)));
        game->GetReconnectSetting().connectingDelay = 1500;
    }
    void TearDown() override
    {
        if (server)
            server->AnswerWith(nullptr);
        if (game) {
            game->ClearScenes();
            game->GetNetClient()->CloseConnectionInternal();
        }
        if (server)
            server->WaitForDisconnect(std::chrono::milliseconds(2000));
        server.reset();
        login.reset();
        if (game)
            game->SetProfiles(nullptr);
        game = nullptr;
        LS::Reset();
        PlatformFixture::TearDown();
    }
    Kiln::NetClient& client() { return *game->GetNetClient(); }
    // Frames of no time: the network moves, the scene's clocks do not.
    bool Pump(const std::function<bool()>& done)
    {
        return PumpNetClient(
            client(), [&] { game->update(0); }, done);
    }
    // Frames of 16 ms up to the given time.
    void frames(float ms)
    {
        for (; ms > 16; ms -= 16)
            game->update(16);
        game->update(ms);
    }

    std::string certs;
    Ptr<TEV::test::TestGame> game;
    Ptr<TEV::Profiles> profiles;
    Ptr<TEV::Profile> player;
    std::unique_ptr<netfakes::LoginServer> login;
    std::unique_ptr<GameServer> server;
    // Load requests answered, counted on the server's thread.
    std::atomic<int> loads{0};
};

TEST_F(ReconnectLoopbackTest, AnUnansweredMoveWaitsALostConnectionOffersReconnectAndTheAnswerEndsTheWait)
{
    // An online game of session 42 runs; connected, the game asks for it again.
    Ptr<TEV::test::ModelSession> session = new TEV::test::ModelSession;
    session->SetEventManager(new Kiln::MultiPlayerEventManager);
    session->SetSessionId(42);
    session->multiplayer = true;
    game->changeGameSession(session, true);
    ASSERT_TRUE(client().OpenConnectionAutomatic(player.Get()));
    ASSERT_TRUE(Pump([&] {
        return client().GetState() == Kiln::NetClient::STATE_CONNECTED && client().GetSessionId() == 42 &&
               !client().IsWaitingForSession() && !game->IsWaitingForSessionLoad();
    })) << Kiln::NetClient::ToString(client().GetState())
        << " " << client().GetFailedText().c_str();
    ASSERT_EQ(game->GetReconnectScene(), nullptr) << "the reload is through";

    // The move goes out; the server keeps it without a word.
    const size_t body = MoveBodySize(350);
    server->ReadEvents(body);
    server->HoldAcknowledgements(true);
    session->SendEvent(Ptr<Kiln::BaseEvent>(TEV::test::Move(5).Get()), TEV::test::Seat(0));
    Ptr<TEV::ReconnectScene> scene = game->GetReconnectScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->IsWaitingForEvent());
    ASSERT_TRUE(Pump([&] { return server->ReceivedEvents().size() == 1; }));
    frames(1499);
    EXPECT_FALSE(scene->GetConnectingImage()->IsVisible()) << "not before 1.5 s";
    frames(2);
    EXPECT_TRUE(scene->GetConnectingImage()->IsVisible());
    EXPECT_EQ(game->GetReconnectScene(), scene.Get()) << "no acknowledgement came";

    // The connection goes: the panel.
    ASSERT_TRUE(server->CloseClient());
    ASSERT_TRUE(Pump([&] { return scene->IsPanelShown(); }));
    EXPECT_FALSE(scene->GetConnectingImage()->IsVisible());
    EXPECT_TRUE(scene->IsBlocking());
    EXPECT_TRUE(scene->OnBackButtonTapped());
    EXPECT_TRUE(scene->IsPanelShown()) << "the back key does nothing";

    // Reconnecting, the server refuses every handshake: with no answer for 30 s of frames
    // the panel comes back, and the second press opens the connection again.
    Kiln::TapGestureEvent tap;
    server->ExpectToken("another client's token");
    EXPECT_TRUE(scene->ProcessGesture(scene->GetReconnectButton(), &tap));
    EXPECT_FALSE(scene->IsPanelShown());
    EXPECT_TRUE(scene->GetConnectingImage()->IsVisible());
    ASSERT_TRUE(Pump([&] { return server->RefusedHandshakes() >= 1; }));
    frames(29000);
    EXPECT_FALSE(scene->IsPanelShown());
    frames(1000);
    ASSERT_TRUE(scene->IsPanelShown());

    const int before = server->Connections();
    server->ExpectToken("");
    server->HoldAcknowledgements(false);
    EXPECT_TRUE(scene->ProcessGesture(scene->GetReconnectButton(), &tap));
    ASSERT_TRUE(Pump([&] { return server->Connections() > before; }))
        << Kiln::NetClient::ToString(client().GetState()) << " " << client().GetFailedText().c_str();
    ASSERT_TRUE(Pump([&] { return game->GetReconnectScene() == nullptr; }))
        << server->ReceivedEvents().size() << " events seen";
    EXPECT_LT(game->GetSceneId(scene.Get()), 0);
    EXPECT_EQ(TEV::GetEventSession(), session.Get()) << "each reload kept the game";
    game->changeGameSession(nullptr, true);
}

}  // namespace reconnect_loopback
