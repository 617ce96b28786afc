// The lobby screen's main road against the fake login and game servers on loopback: the list
// arrives and the screen reports the player in the lobby; a tap on an open session tells the
// server the player looks at it and a second tap closes the panel; "New Game" and "Create
// Game" send the create request, and the server's new session, owned by the player, opens
// on the panel by itself; then the server drops the connection, the overlay stays up every
// frame until the client is back and a new list has come, and the lobby is reported again.
#include "TEVMultiplayerLobbyV2Fixture.h"

#include "TEV/TEVLobbyNotices.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUsersData.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/Network/KilnLoginRequest.h"
#include "Kiln/Network/KilnLoginServer.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetClientProfile.h"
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
using netfakes::GameServer;
using netfakes::Node;

namespace lobby_screen_loopback {

constexpr int kAnn = 7;
constexpr int kBea = 20;

class Pilot : public Kiln::NetClientProfile {
public:
    explicit Pilot(Ptr<Kiln::OnlineAccount> account) : account(account) {}
    Kiln::String GetNetClientProfileName() const override { return Kiln::String("pilot"); }
    Kiln::OnlineAccount* GetNetClientAccount() const override { return account.Get(); }
    void UpdateWithLoginResponse(const LS::LoginResult&) override {}
    Ptr<Kiln::OnlineAccount> account;
};

Node User(int id, const char* login)
{
    return Node::Mapping({{"userID", Node::Int(id)}, {"login", Node::Text(login)}});
}

Node Session(int id, int owner, int state, const char* name, std::vector<Node> users)
{
    Node joined = Node::Sequence({});
    joined.items = std::move(users);
    return Node::Mapping({{"sessionID", Node::Int(id)},
                          {"ownerID", Node::Int(owner)},
                          {"state", Node::Int(state)},
                          {"name", Node::Text(name)},
                          {"maxPlayers", Node::Int(4)},
                          {"users", joined}});
}

Node ListAnswer(const char* stamp)
{
    const Node lists =
        Node::Mapping({{"open_sessions", Node::Sequence({Session(40, kBea, 0, "Night run", {User(kBea, "bea")})})},
                       {"running_sessions",
                        Node::Sequence({Session(42, kBea, 1, "Long haul", {User(kBea, "bea"), User(kAnn, "ann")})})}});
    return GameServer::LobbyEnvelope("TEV_LobbyGetListResponse",
                                     Node::Mapping({{"timestamp", Node::Text(stamp)}, {"session_list", lists}}));
}

// The received envelopes that carry that query or lobby message id.
std::vector<netfakes::Envelope> Named(const std::vector<netfakes::Envelope>& received, const std::string& name)
{
    std::vector<netfakes::Envelope> out;
    for (const netfakes::Envelope& envelope : received) {
        const Node* query = envelope.body.Find("query");
        if ((query && query->kind == Node::TEXT ? query->text : envelope.MessageId()) == name)
            out.push_back(envelope);
    }
    return out;
}

}  // namespace lobby_screen_loopback

using namespace lobby_screen_loopback;

class LobbyScreenLoopbackTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        FakeClock::advancePerReadUs = 0;
        LS::Reset();
        certs = LoopbackTestCertificates();
        if (certs.empty())
            GTEST_SKIP() << "the openssl command could not make the test certificates";
        game = new TEV::test::TestGame(1920, 1080);
        game->SetConfig(Kiln::Config::LoadFromYamlString(Kiln::String::Wrap("version: 7\nclient_api_version: 350\n")));
        game->AddDataProvider(new TEV::UsersData);
        lobby = new TEV::LobbyData(false, true, nullptr);
        game->AddDataProvider(lobby.Get());
        login = std::make_unique<netfakes::LoginServer>(certs + "/leaf.pem", certs + "/leaf.key");
        ASSERT_TRUE(login->Ok());
        server = std::make_unique<GameServer>(350, certs + "/leaf.pem", certs + "/leaf.key");
        account = new Kiln::OnlineAccount(kAnn);
        account->login = "ann";
        account->clientToken = "tok-123";
        account->loginServerIndex = LS::AddCustomLoginServerURL(Kiln::String(login->Url().c_str()), true);
        pilot = new Pilot(account);
        // The game hears its client's connection events, as after its start-up.
        game->GetNetClient()->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(game.Get()));
    }
    void TearDown() override
    {
        if (game)
            game->GetNetClient()->CloseConnectionInternal();
        if (server)
            server->WaitForDisconnect(std::chrono::milliseconds(2000));
        server.reset();
        login.reset();
        if (game)
            game->ClearScenes();
        scene = nullptr;
        lobby = nullptr;
        game = nullptr;
        LS::Reset();
        PlatformFixture::TearDown();
    }
    bool Pump(const std::function<bool()>& done)
    {
        return PumpNetClient(
            *game->GetNetClient(), [&] { game->GetNetClient()->Update(0); }, done);
    }
    // Frames of the screen, as the game's loop gives them, until done (bounded).
    bool Frames(const std::function<bool()>& done)
    {
        return Pump([&] {
            Kiln::AnimTimeline::updateRunCount();
            scene->update(16);
            return done();
        });
    }
    size_t Count(const std::string& name) const { return Named(server->Received(), name).size(); }
    // The tap a player gives the middle of the list's item at position.
    void TapItem(TEV::LobbyList* list, int position)
    {
        const auto& views = list->GetShownViews();
        const auto found = views.find(position);
        ASSERT_NE(found, views.end()) << "item " << position << " is not shown";
        TEV::Component* view = found->second.Get();
        const CIwFVec2 middle = view->GetWorldPos2(CIwFVec2(view->GetWidth() / 2.0f, view->GetHeight() / 2.0f));
        Kiln::GestureAccepter* accepter =
            scene->GetGestureAccepter(middle.x, middle.y, Kiln::TapGestureEvent::CLASS_NAME);
        ASSERT_EQ(accepter, static_cast<Kiln::GestureAccepter*>(list));
        Kiln::TapGestureEvent tap;
        tap.Set(middle.x, middle.y);
        scene->ProcessGesture(accepter, &tap);
        // Two taps a second apart are two selections, not a double tap.
        FakeClock::advanceMs(1500);
    }

    std::string certs;
    Ptr<TEV::test::TestGame> game;
    Ptr<TEV::LobbyData> lobby;
    Ptr<TEV::test::LoggingLobby> scene;
    std::unique_ptr<netfakes::LoginServer> login;
    std::unique_ptr<GameServer> server;
    Ptr<Kiln::OnlineAccount> account;
    Ptr<Pilot> pilot;
};

TEST_F(LobbyScreenLoopbackTest, TheLobbysMainRoadFromTheListThroughACreatedSessionToAReconnection)
{
    // The login is answered for the first connection and the reconnection.
    const std::string answer =
        "{\"login\":\"ann\",\"server_version\":350,\"last_ack_msg\":65535,"
        "\"endpoints\":[\"" +
        server->Url() + "\"]}";
    login->Script(std::vector<netfakes::LoginReply>(6, netfakes::LoginReply::Login(answer)));
    server->ConfirmClients(true);
    server->Answer("TEV_LobbyGetListRequest", {ListAnswer("1")});
    server->Answer("TEV_LobbyCreateSessionRequest",
                   {GameServer::LobbyEnvelope(
                       "TEV_LobbyNewSessionUpdate",
                       Node::Mapping({{"sessionID", Node::Int(60)},
                                      {"sess_type", Node::Int(0)},
                                      {"sess_config", Session(60, kAnn, 0, "Ann's run", {User(kAnn, "ann")})}}))});
    account->onlineState = Kiln::KilnOnlineState::IN_LOBBY;
    ASSERT_TRUE(game->GetNetClient()->OpenConnectionAutomatic(pilot.Get()));
    ASSERT_TRUE(Pump([&] { return game->GetNetClient()->IsConnected(); }))
        << Kiln::NetClient::ToString(game->GetNetClient()->GetState());
    ASSERT_TRUE(Pump([&] { return lobby->IsListLoaded(); }));

    scene = new TEV::test::LoggingLobby;
    game->AddScene(scene.Get());
    game->SetMainScene(scene.Get());
    ASSERT_TRUE(Frames([&] { return Count("set_client_online_state") >= 1; }));
    const netfakes::Envelope online = Named(server->Received(), "set_client_online_state").back();
    ASSERT_TRUE(online.Data());
    EXPECT_EQ(online.Data()->Find("client_online_state")->integer, 0);
    EXPECT_FALSE(scene->GetConnectionOverlay()->IsVisible());
    ASSERT_EQ(scene->GetOpenAdapter()->GetCount(), 1);
    ASSERT_EQ(scene->GetRunningAdapter()->GetCount(), 1);

    // A tap on bea's open session puts it on the panel and tells the server.
    ASSERT_TRUE(Frames([&] { return !scene->GetOpenList()->GetShownViews().empty(); }));
    TapItem(scene->GetOpenList(), 0);
    ASSERT_EQ(scene->GetSessionDetailID(), 40);
    ASSERT_TRUE(Frames([&] { return Count("user_is_in_session") >= 1; }));
    const netfakes::Envelope looking = Named(server->Received(), "user_is_in_session").back();
    EXPECT_EQ(looking.Data()->Find("sessionID")->integer, 40);
    EXPECT_EQ(looking.Data()->Find("userID")->integer, kAnn);
    EXPECT_EQ(looking.Data()->Find("gameID")->integer, 1);
    // The same tap again closes it.
    TapItem(scene->GetOpenList(), 0);
    EXPECT_EQ(scene->GetSessionDetailID(), -1);
    EXPECT_EQ(scene->GetOpenList()->GetSelectedPosition(), -1);

    // "New Game", a name, "Create Game": the request goes, and the new session, the
    // player's own, opens on the panel without a tap.
    TEV::UIButtonEvent push;
    scene->ProcessGesture(scene->GetNewGameButton()->GetAccepterFace(), &push);
    TEV::CreateSessionDialog* dialog = scene->GetCreateDialog();
    ASSERT_TRUE(dialog);
    dialog->GetNameBox()->SetText("Ann's run");
    dialog->ProcessGesture(dialog->GetSubmitButton()->GetAccepterFace(), &push);
    ASSERT_TRUE(Frames([&] { return scene->GetSessionDetailID() == 60; }));
    const std::vector<netfakes::Envelope> created = Named(server->Received(), "TEV_LobbyCreateSessionRequest");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].Data()->Find("name")->text, "Ann's run");
    EXPECT_EQ(netfakes::CreateSessionRequestFault(*created[0].Data()), "") << created[0].Data()->Describe();
    EXPECT_EQ(scene->GetChatHolder()->GetSessionChatId(), 60);

    // The server drops the connection: the overlay shows on every frame while it is down.
    const size_t lists = Count("TEV_LobbyGetListRequest");
    const size_t states = Count("set_client_online_state");
    ASSERT_TRUE(server->CloseClient());
    ASSERT_TRUE(Frames([&] { return !game->GetNetClient()->IsConnected(); }));
    server->SetLastReceivedId(0xFFFF);
    for (int frame = 0; frame < 3; ++frame) {
        scene->GetConnectionOverlay()->SetVisible(false);
        scene->update(16);
        if (!game->GetNetClient()->IsConnected()) {
            EXPECT_TRUE(scene->GetConnectionOverlay()->IsVisible()) << "frame " << frame;
        }
    }

    // Back again, the lobby is reported once more and a new list hides the overlay.
    server->Answer("TEV_LobbyGetListRequest", {ListAnswer("2")});
    ASSERT_TRUE(Frames([&] { return game->GetNetClient()->IsConnected(); }))
        << Kiln::NetClient::ToString(game->GetNetClient()->GetState());
    ASSERT_TRUE(Frames([&] { return Count("TEV_LobbyGetListRequest") > lists && lobby->IsListLoaded(); }));
    ASSERT_TRUE(Frames([&] { return !scene->GetConnectionOverlay()->IsVisible(); }));
    EXPECT_GE(Count("set_client_online_state"), states + 1) << "the lobby is reported again";
    EXPECT_EQ(lobby->lastListTimestamp, 2);
    EXPECT_EQ(scene->GetOpenAdapter()->GetCount(), 1);
}
