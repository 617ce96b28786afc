// The session panel against the fake login and game servers on loopback: the lobby lists
// arrive, and the panel's actions reach the server as the lobby's requests and the game's
// queries; the server's answers come back as lobby updates, which the test hands to the
// panel as the lobby scene does. A join without a seat, a move to a seat, a kick, a drop,
// and a load of a locked session that sends nothing.
#include "TEVSessionDetailFixture.h"

#include "TEV/TEVLobbyDialogs.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUsersData.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnDataListener.h"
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
#include "TEVUITestWidgets.h"
#include "TestCertificates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace LS = Kiln::LoginServer;
using netfakes::GameServer;
using netfakes::Node;

namespace session_detail_loopback {

// The account made in SetUp, the users in the listed sessions and the expected requests share this
// id, which is how the lobby can tell that ann owns session 43 and already plays in 41 and 42.
constexpr int kAnn = 7;

// The profile handed to the net client. It shares the account with the fixture, so a field the
// fixture sets later, such as the online state, is seen through it too.
class Pilot : public Kiln::NetClientProfile {
public:
    explicit Pilot(Ptr<Kiln::OnlineAccount> account) : account(account) {}
    Kiln::String GetNetClientProfileName() const override { return Kiln::String("pilot"); }
    Kiln::OnlineAccount* GetNetClientAccount() const override { return account.Get(); }
    // The login result is dropped here, so this profile copies nothing from the server's answer
    // into the account that SetUp filled in.
    void UpdateWithLoginResponse(const LS::LoginResult&) override {}
    Ptr<Kiln::OnlineAccount> account;
};

// Stands in for the lobby scene: the shown session's events go to the panel.
class Forwarder : public Kiln::DataListener {
public:
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*) override
    {
        // Events of another kind, without a session, or for a session other than the shown one are
        // dropped. Sessions are compared by pointer, so the panel must hold the very object that
        // the lobby data reports.
        auto* update = dynamic_cast<TEV::LobbySessionEvent*>(event.Get());
        if (!update || !panel || !update->session || update->session.Get() != panel->GetSession())
            return;
        // Recorded only after the filter, so the count tells how many updates were handed to the
        // panel, and tests can wait on it.
        types.push_back(update->type);
        panel->ProcessSessionUpdate(update);
    }
    // Not owned. Open points it at the new panel; while it is null, as during Connect, no event is
    // recorded or forwarded.
    TEV::SessionDetail* panel = nullptr;
    std::vector<int> types;
};

Node User(int id, const char* login)
{
    return Node::Mapping({{"userID", Node::Int(id)}, {"login", Node::Text(login)}});
}

Node Seat(int id, const char* name, int user = -1)
{
    Node seat = Node::Mapping({{"id", Node::Int(id)}, {"name", Node::Text(name)}});
    // A free seat has no user_id key at all instead of one holding -1: Seat(1, "Second") sends
    // only id and name.
    if (user >= 0)
        seat.entries.emplace_back("user_id", Node::Int(user));
    return seat;
}

// Builds one entry of the session list. The calls in Connect pass state 0 for the open sessions, 1
// for the running one and 6 for the locked one.
Node Session(int id, int owner, int state, std::vector<Node> users, std::vector<Node> seats)
{
    Node joined = Node::Sequence({});
    joined.items = std::move(users);
    Node listed = Node::Sequence({});
    listed.items = std::move(seats);
    Node session = Node::Mapping({{"sessionID", Node::Int(id)},
                                  {"ownerID", Node::Int(owner)},
                                  {"state", Node::Int(state)},
                                  {"name", Node::Text("Night run")},
                                  {"maxPlayers", Node::Int(4)},
                                  {"users", joined}});
    // Without a list the users take the seats in join order.
    if (!listed.items.empty())
        session.entries.emplace_back("slots", listed);
    return session;
}

// The query names and lobby message ids the server received, in order.
std::vector<std::string> Names(const std::vector<netfakes::Envelope>& received)
{
    std::vector<std::string> out;
    for (const netfakes::Envelope& envelope : received) {
        // A game query is told by the text under "query" in its body, giving for example
        // move_to_slot; an envelope without such a text is listed by its message id.
        const Node* query = envelope.body.Find("query");
        out.push_back(query && query->kind == Node::TEXT ? query->text : envelope.MessageId());
    }
    return out;
}

}  // namespace session_detail_loopback

using namespace session_detail_loopback;

// Runs the panel against two servers in the test's own process. A test calls Connect first, then
// Open for a session, then Press and Answer to act on the panel, and Pump until the server or the
// forwarder shows the effect. Open needs the lists that Connect loads, and Press needs the panel
// that Open makes.
class SessionDetailLoopbackTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        FakeClock::advancePerReadUs = 0;
        LS::Reset();
        certs = LoopbackTestCertificates();
        // A skip leaves SetUp here, with the game, lobby and servers still null. GoogleTest runs
        // TearDown all the same, which is why it checks them before use.
        if (certs.empty())
            GTEST_SKIP() << "the openssl command could not make the test certificates";
        game = new TEV::test::ProfileRecordingGame;
        // The version 7 comes back in the move query that the first test checks, and 350 is the
        // number that the game server and the login answer also use.
        game->SetConfig(Kiln::Config::LoadFromYamlString(Kiln::String::Wrap("version: 7\nclient_api_version: 350\n")));
        game->AddDataProvider(new TEV::UsersData);
        lobby = new TEV::LobbyData(false, true, nullptr);
        game->AddDataProvider(lobby.Get());
        // The forwarder is a plain member of the fixture and the lobby gets only a weak pointer to
        // it, so TearDown has to take it off the list again.
        lobby->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&forwarder));
        scene = new TEV::test::LobbySceneSpy;
        game->AddScene(scene.Get());
        login = std::make_unique<netfakes::LoginServer>(certs + "/leaf.pem", certs + "/leaf.key");
        ASSERT_TRUE(login->Ok());
        server = std::make_unique<GameServer>(350, certs + "/leaf.pem", certs + "/leaf.key");
        account = new Kiln::OnlineAccount(kAnn);
        account->login = "ann";
        account->clientToken = "tok-123";
        // The address is known only once the login server runs, so the account is filled in after
        // it; the account then refers to that server by the returned index.
        account->loginServerIndex = LS::AddCustomLoginServerURL(Kiln::String(login->Url().c_str()), true);
        pilot = new Pilot(account);
    }
    void TearDown() override
    {
        // Order matters from here on: the panel closes while the lobby data and the scene it was
        // built with still exist.
        if (panel)
            panel->SafelyClose();
        panel = nullptr;
        if (lobby)
            lobby->RemoveListener(Kiln::WeakPtr<Kiln::DataListener>(&forwarder));
        // The client hangs up first and the server gets up to two seconds to notice, so the
        // connection is not cut by destroying the server under it.
        if (game)
            game->GetNetClient()->CloseConnectionInternal();
        if (server)
            server->WaitForDisconnect(std::chrono::milliseconds(2000));
        server.reset();
        login.reset();
        // The game lets go of its scenes before the fixture drops its own references to the scene,
        // the lobby and at last the game.
        if (game)
            game->ClearScenes();
        scene = nullptr;
        lobby = nullptr;
        game = nullptr;
        LS::Reset();
        PlatformFixture::TearDown();
    }
    // Nothing else drives the client in these tests, so an answer from a server takes effect only
    // while this runs. Callers assert the result, since a false means that the awaited condition
    // did not come about.
    bool Pump(const std::function<bool()>& done)
    {
        return PumpNetClient(
            *game->GetNetClient(), [&] { game->GetNetClient()->Update(0); }, done);
    }
    // Logs in and connects; the lists hold bea's open session 40, ann's open session 43
    // with cid in it, and ann's running session 42 and locked session 41.
    void Connect()
    {
        // The login answer names the game server's own address as the endpoint, which leads the
        // client from one loopback server to the other.
        const std::string answer =
            "{\"login\":\"ann\",\"server_version\":350,\"last_ack_msg\":65535,"
            "\"endpoints\":[\"" +
            server->Url() + "\"]}";
        // Three equal replies are scripted, so a repeated login request gets the same answer.
        login->Script(std::vector<netfakes::LoginReply>(3, netfakes::LoginReply::Login(answer)));
        server->ConfirmClients(true);
        const std::vector<Node> fourSeats{Seat(0, "Captain", 20), Seat(1, "Second"), Seat(2, "Third"),
                                          Seat(3, "Fourth")};
        const Node lists = Node::Mapping(
            {{"open_sessions",
              Node::Sequence({Session(40, 20, 0, {User(20, "bea")}, fourSeats),
                              Session(43, kAnn, 0, {User(kAnn, "ann"), User(30, "cid")},
                                      {Seat(0, "Captain", kAnn), Seat(1, "Second", 30), Seat(2, "Third")})})},
             {"running_sessions", Node::Sequence({Session(41, 20, 6, {User(20, "bea"), User(kAnn, "ann")}, {}),
                                                  Session(42, 20, 1, {User(20, "bea"), User(kAnn, "ann")}, {})})}});
        // Scripted before the connection opens, so the answer is ready whenever the lobby data
        // asks for its lists.
        server->Answer(
            "TEV_LobbyGetListRequest",
            {GameServer::LobbyEnvelope("TEV_LobbyGetListResponse",
                                       Node::Mapping({{"timestamp", Node::Text("1")}, {"session_list", lists}}))});
        ASSERT_TRUE(game->GetNetClient()->OpenConnectionAutomatic(pilot.Get()));
        ASSERT_TRUE(Pump([&] { return game->GetNetClient()->IsConnected(); }))
            << Kiln::NetClient::ToString(game->GetNetClient()->GetState());
        // The test sets the state by hand and then tells the providers of the login; only after
        // that does it wait for the lobby lists.
        account->onlineState = Kiln::KilnOnlineState::IN_LOBBY;
        game->OnLoginNotifyProviders(account.Get());
        ASSERT_TRUE(Pump([&] { return lobby->IsListLoaded(); }));
        // A failed assertion returns from this helper only, so each test checks HasFatalFailure
        // after calling it.
        ASSERT_EQ(lobby->GetOpenSessions().size(), 2u);
        ASSERT_EQ(lobby->GetRunningSessions().size(), 2u);
    }
    // Replaces the shown panel, so one test can go through several sessions. An unknown id fails
    // the test and returns null, leaving no panel open.
    TEV::SessionDetail* Open(int sessionId)
    {
        // The scene's tree holds a reference of its own, so clearing the member alone would leave
        // the old panel in the tree.
        if (panel) {
            panel->RemoveFromParent();
            panel = nullptr;
        }
        Ptr<TEV::MultiplayerSession> session = lobby->GetSession(sessionId);
        EXPECT_TRUE(session);
        if (!session)
            return nullptr;
        panel = new TEV::SessionDetail(scene.Get(), lobby.Get(), session.Get());
        panel->InitUI();
        panel->RegisterListener(TEV::OnJoinEvent::CLASS_NAME, log.Get());
        scene->GetRoot()->Add(Ptr<TEV::Component>(panel.Get()));
        // Redirecting the forwarder and emptying its record together make the recorded types
        // belong to this panel alone, so a test can count from zero.
        forwarder.panel = panel.Get();
        forwarder.types.clear();
        return panel.Get();
    }
    // Hands the panel a push on the button's accepter face directly, without screen coordinates,
    // and returns whether the panel took it.
    bool Press(TEV::UITextButton* button)
    {
        TEV::UIButtonEvent push;
        return panel->ProcessGesture(button->GetAccepterFace(), &push);
    }
    // Answers a yes or no question. If the panel opened no dialog, the cast of the null pointer
    // gives null and the assertion reports it.
    void Answer(TEV::UIWindow* dialog, bool yes)
    {
        auto* confirm = dynamic_cast<TEV::UIConfirmDialog*>(dialog);
        ASSERT_TRUE(confirm);
        confirm->CloseAndInvoke(yes);
    }
    const netfakes::Envelope* Last(const std::vector<netfakes::Envelope>& received) const
    {
        return received.empty() ? nullptr : &received.back();
    }

    std::string certs;
    Ptr<TEV::test::ProfileRecordingGame> game;
    Ptr<TEV::LobbyData> lobby;
    Ptr<TEV::test::LobbySceneSpy> scene;
    std::unique_ptr<netfakes::LoginServer> login;
    std::unique_ptr<GameServer> server;
    Ptr<Kiln::OnlineAccount> account;
    Ptr<Pilot> pilot;
    Ptr<TEV::SessionDetail> panel;
    Forwarder forwarder;
    std::vector<std::string> events;
    // Writes into the vector above, which is declared first and therefore destroyed after this
    // reference is released.
    Ptr<TEV::test::LogListener> log = new TEV::test::LogListener("lobby", &events);
};

TEST_F(SessionDetailLoopbackTest, AJoinThenAMoveToASeatReachTheServerAndItsUpdatesReachThePanel)
{
    using E = TEV::LobbyEvent;
    Connect();
    if (HasFatalFailure())
        return;
    // The join is answered with a fixed update: slot -1 puts ann among the waiting players, not in
    // a seat.
    server->Answer(
        "TEV_LobbyJoinSessionRequest",
        {GameServer::LobbyEnvelope("TEV_LobbyUserJoinUpdate", Node::Mapping({{"sessionID", Node::Int(40)},
                                                                             {"userID", Node::Int(kAnn)},
                                                                             {"slotID", Node::Int(-1)},
                                                                             {"lobby_user", User(kAnn, "ann")}}))});
    // The move is answered from the query's own values, so the seat that ann ends up in is the one
    // the panel asked for. Other messages get an empty list, that is, no answer from here.
    server->AnswerWith([](const netfakes::Envelope& envelope) -> std::vector<Node> {
        const Node* query = envelope.body.Find("query");
        const Node* data = envelope.Data();
        if (!query || query->text != "move_to_slot" || !data || !data->Find("slotID"))
            return {};
        return {GameServer::LobbyEnvelope("TEV_LobbyUserChangeSlotUpdate",
                                          Node::Mapping({{"sessionID", *data->Find("sessionID")},
                                                         {"userID", *data->Find("userID")},
                                                         {"slotID", *data->Find("slotID")}}))};
    });

    Open(40);
    ASSERT_EQ(TEV::test::VisibleActions(*panel), "Join") << "the join button heads the waiting column";
    // Counted after the lists have arrived, so the later checks for one and two more messages
    // cover only the join and the move.
    const size_t before = server->Received().size();
    EXPECT_TRUE(Press(panel->GetJoinButton()));
    // Checked before any pumping: the listeners hear of the join at the press, without waiting for
    // the server.
    EXPECT_EQ(events, std::vector<std::string>{"lobby:OnJoinEvent"});
    ASSERT_TRUE(Pump([&] { return !forwarder.types.empty(); }));
    EXPECT_EQ(forwarder.types, std::vector<int>{E::SessionUpdateUserJoin});
    std::vector<netfakes::Envelope> received = server->Received();
    ASSERT_EQ(received.size(), before + 1);
    EXPECT_EQ(received.back().MessageId(), "TEV_LobbyJoinSessionRequest");
    EXPECT_EQ(received.back().Data()->Find("session_id")->integer, 40);
    EXPECT_EQ(received.back().Data()->Find("slot_id")->integer, -1);
    EXPECT_TRUE(panel->HasUser());
    EXPECT_EQ(TEV::test::VisibleActions(*panel), "Leave Game");

    // Seated in the waiting column, ann takes the third seat.
    EXPECT_TRUE(Press(panel->GetSlotJoinButtons()[2].Get()));
    // The move stays pending from the press until the server's update reaches the panel, which
    // sets it back to -1.
    EXPECT_EQ(panel->GetPendingMoveUserId(), kAnn);
    ASSERT_TRUE(Pump([&] { return forwarder.types.size() >= 2; }));
    EXPECT_EQ(forwarder.types.back(), E::SessionUpdateUserSlotChange);
    EXPECT_EQ(panel->GetPendingMoveUserId(), -1);
    EXPECT_EQ(lobby->GetSession(40)->GetSlotIdForUser(kAnn), 2);
    // The earlier list is a copy taken before the move, so it has to be fetched again.
    received = server->Received();
    ASSERT_EQ(received.size(), before + 2);
    const Node* move = received.back().Data();
    ASSERT_TRUE(move);
    EXPECT_EQ(Names({received.back()}), std::vector<std::string>{"move_to_slot"});
    // The query's three keys and the game's identity, nothing else (the wire orders them).
    EXPECT_EQ(move->Keys(), (std::vector<std::string>{"appID", "gameID", "sessionID", "slotID", "userID", "version"}));
    EXPECT_EQ(move->Find("sessionID")->integer, 40);
    EXPECT_EQ(move->Find("userID")->integer, kAnn);
    EXPECT_EQ(move->Find("slotID")->integer, 2);
    EXPECT_EQ(move->Find("gameID")->integer, 1);
    // This is the version from the config in SetUp, which merely happens to equal ann's user id.
    EXPECT_EQ(move->Find("version")->integer, 7);
}

TEST_F(SessionDetailLoopbackTest, AConfirmedKickAndDropAreSentAndALockedSessionIsNotLoaded)
{
    Connect();
    if (HasFatalFailure())
        return;
    // Each step below waits for the count to grow, demands exactly one new message and then moves
    // the count on, so a request sent twice in that time fails the test.
    size_t count = server->Received().size();

    // ann kicks cid out of her open session.
    Open(43);
    // Index 1 is the seat "Second", where Connect put cid with id 30. Pressing it brings up the
    // kick button, and the request must then name 30.
    EXPECT_TRUE(Press(panel->GetSlotButtons()[1].Get()));
    ASSERT_TRUE(panel->GetKickButton()->IsVisible());
    EXPECT_TRUE(Press(panel->GetKickButton()));
    Answer(panel->GetKickDialog(), true);
    ASSERT_TRUE(Pump([&] { return server->Received().size() > count; }));
    std::vector<netfakes::Envelope> received = server->Received();
    ASSERT_EQ(received.size(), count + 1);
    EXPECT_EQ(received.back().MessageId(), "TEV_LobbyKickUserRequest");
    EXPECT_EQ(received.back().Data()->Find("session_id")->integer, 43);
    EXPECT_EQ(received.back().Data()->Find("kicked_user")->integer, 30);
    count = received.size();

    // ann drops out of the running session 42.
    Open(42);
    // Session 42 was listed without seats, yet ann counts as its player through the user list and
    // so may drop or load it.
    ASSERT_EQ(TEV::test::VisibleActions(*panel), "Drop Game, Load Game");
    EXPECT_TRUE(Press(panel->GetDropButton()));
    Answer(panel->GetDropDialog(), true);
    ASSERT_TRUE(Pump([&] { return server->Received().size() > count; }));
    received = server->Received();
    ASSERT_EQ(received.size(), count + 1);
    EXPECT_EQ(Names({received.back()}), std::vector<std::string>{"user_dropped_game"});
    EXPECT_EQ(received.back().Data()->Find("sessionID")->integer, 42);
    EXPECT_EQ(received.back().Data()->Find("userID")->integer, kAnn);
    count = received.size();

    // The locked session 41: nothing goes out, the lobby shows its notice.
    Open(41);
    // The panel takes the press even though the session is locked; what differs is the outcome,
    // one notice in the scene.
    EXPECT_TRUE(Press(panel->GetLoadButton()));
    EXPECT_EQ(scene->lockedNotices, 1);
    // A message wrongly queued by the press would leave only when the client is updated, so
    // without these rounds the check for silence would prove little.
    for (int i = 0; i < 50; ++i)
        game->GetNetClient()->Update(0);
    // Waits up to 200 ms for one message more than before and expects that wait to fail; the count
    // is then compared once more.
    EXPECT_FALSE(server->WaitForEnvelopes(count + 1, std::chrono::milliseconds(200)));
    EXPECT_EQ(server->Received().size(), count);
}
