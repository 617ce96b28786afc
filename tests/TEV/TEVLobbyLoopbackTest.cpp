// The lobby's messages against the fake game server over a loopback websocket: a request
// sent through the game's SendMessageObject arrives as an envelope with its data mapping,
// and an update the fake writes with its own encoder reaches a listener typed.
//
// The client has no game-server connection of its own yet (it comes with the login to the
// game server): SendMessageObject queues the envelope in the network client's sent list and
// nothing takes received packets to the registry. The link below stands in for that
// connection with the engine's own parts: the packet writer and reader and the websocket
// owner; everything else is the game's path.
#include "PlatformFixture.h"

#include "TEV/TEVLobbyMessages.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnPacketIncommingMessages.h"
#include "Kiln/Network/KilnPacketOutgoingMessages.h"
#include "Kiln/Network/KilnWebSocket.h"
#include "NetFakesGameServer.h"
#include "TEVLoopbackLink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using netfakes::Node;

namespace {

constexpr int32_t kProtocolVersion = 253;

class LoopbackGame : public Kiln::BaseGame {
public:
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}
};

using LoopbackLink = TEV::test::LoopbackLink;

struct TurnListener : Kiln::NetMessagesListener {
    bool ProcessNetMessage(Kiln::NetMessage const& message) override
    {
        ++calls;
        if (message.Is(TEV::LobbyStartTurnUpdate::CLASS_NAME)) {
            auto const& update = static_cast<TEV::LobbyStartTurnUpdate const&>(message);
            session = update.GetSessionId();
            timestamp = update.timestamp;
            users = update.users;
            timeouts = update.timeouts;
            reserves = update.reserves;
        }
        return false;
    }
    int calls = 0;
    Kiln::SessionId session = -1;
    int64_t timestamp = 0;
    std::vector<int32_t> users;
    std::vector<int64_t> timeouts;
    std::vector<int64_t> reserves;
};

}  // namespace

class LobbyLoopbackTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }
};

TEST_F(LobbyLoopbackTest, AJoinRequestArrivesAsItsEnvelopeAndATurnStartComesBackTyped)
{
    netfakes::GameServer server(kProtocolVersion);
    Ptr<LoopbackGame> game = new LoopbackGame;
    ASSERT_TRUE(game->GetNetClient());
    std::optional<LoopbackLink> link;
    link.emplace(server.Url(), kProtocolVersion);
    ASSERT_TRUE(link->WaitOpen());
    ASSERT_TRUE(server.WaitForClient());

    TEV::LobbyJoinSessionRequest join;
    join.SetSessionId(17);
    join.slotId = 2;
    ASSERT_TRUE(game->SendMessageObject(join, nullptr, false));
    link->SendQueued(*game->GetNetClient());
    ASSERT_TRUE(server.WaitForEnvelopes(1));
    std::vector<netfakes::Envelope> const received = server.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(server.UnreadFrames(), 0);
    EXPECT_EQ(received[0].MessageId(), "TEV_LobbyJoinSessionRequest");
    Node const* data = received[0].Data();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->Keys(), (std::vector<std::string>{"session_id", "slot_id", "timestamp"}));
    EXPECT_EQ(data->Find("session_id")->Describe(), "17");
    EXPECT_EQ(data->Find("slot_id")->Describe(), "2");
    EXPECT_EQ(data->Find("timestamp")->Describe(), "\"" + std::to_string(join.timestamp) + "\"");

    TurnListener listener;
    game->RegisterNetMsgListener(TEV::LobbyStartTurnUpdate::CLASS_NAME, &listener, Kiln::NetMessages::PRIORITY_NORMAL);
    // Written by the fake's own encoder from a literal tree, the times as decimal texts.
    ASSERT_TRUE(server.Send({netfakes::GameServer::LobbyEnvelope(
        "TEV_LobbyStartTurnUpdate",
        Node::Mapping({{"timestamp", Node::Text("1700000000123")},
                       {"sessionID", Node::Int(9)},
                       {"users", Node::Sequence({Node::Int(12), Node::Int(40)})},
                       {"timeouts", Node::Sequence({Node::Text("86400"), Node::Text("3600")})},
                       {"reserves", Node::Sequence({Node::Text("0"), Node::Text("600")})}}))}));
    ASSERT_EQ(link->Receive(*game->GetNetClient(), 1), 1);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(listener.session, 9);
    EXPECT_EQ(listener.timestamp, 1700000000123LL);
    EXPECT_EQ(listener.users, (std::vector<int32_t>{12, 40}));
    EXPECT_EQ(listener.timeouts, (std::vector<int64_t>{86400, 3600}));
    EXPECT_EQ(listener.reserves, (std::vector<int64_t>{0, 600}));
    game->GetNetClient()->RemoveNetMsgListener(&listener);

    // The client closes and the server sees it gone, so that no close is still under way on
    // the transport's thread when the process exits.
    link.reset();
    EXPECT_TRUE(server.WaitForDisconnect());
}
