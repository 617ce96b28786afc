// The lobby data against the fake login and game servers on loopback: the game logs in and
// connects, the account reaches the lobby, which asks for its lists; the fake answers them
// and then pushes updates, which reach the lobby's listener as events in order.
#include "TEV/TEVCreateSessionDialog.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVLobbyMessages.h"
#include "TEV/TEVUsersData.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnDataListener.h"
#include "Kiln/Network/KilnLoginServer.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetClientProfile.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "FakeClock.h"
#include "NetFakesGameServer.h"
#include "NetFakesLoginServer.h"
#include "PlatformFixture.h"
#include "TEVCreateSessionDialogFixture.h"
#include "TEVUITestWidgets.h"
#include "TestCertificates.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace LS = Kiln::LoginServer;
using Kiln::NetClient;
using netfakes::Node;

namespace lobby_loopback_test {

constexpr int kPilot = 7;

class LobbyGame : public Kiln::BaseGame {
public:
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}
};

class PilotProfile : public Kiln::NetClientProfile {
public:
    explicit PilotProfile(Ptr<Kiln::OnlineAccount> account) : account(account) {}
    Kiln::String GetNetClientProfileName() const override { return Kiln::String("pilot"); }
    Kiln::OnlineAccount* GetNetClientAccount() const override { return account.Get(); }
    void UpdateWithLoginResponse(const LS::LoginResult&) override {}
    Ptr<Kiln::OnlineAccount> account;
};

class LobbyEvents : public Kiln::DataListener {
public:
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*) override
    {
        if (event->Is(TEV::LobbyEvent::CLASS_NAME))
            types.push_back(static_cast<TEV::LobbyEvent*>(event.Get())->type);
    }
    std::vector<int> types;
};

Node PilotUser(int id, const char* login)
{
    return Node::Mapping({{"userID", Node::Int(id)}, {"login", Node::Text(login)}});
}

Node OpenSession(int id, int owner)
{
    return Node::Mapping({{"sessionID", Node::Int(id)},
                          {"ownerID", Node::Int(owner)},
                          {"maxPlayers", Node::Int(4)},
                          {"users", Node::Sequence({PilotUser(owner, "host")})}});
}

Node RunningSession(int id)
{
    return Node::Mapping({{"sessionID", Node::Int(id)},
                          {"state", Node::Int(1)},
                          {"users", Node::Sequence({PilotUser(kPilot, "ann"), PilotUser(20, "bea")})}});
}

}  // namespace lobby_loopback_test

using namespace lobby_loopback_test;

class LobbyDataLoopbackTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        FakeClock::advancePerReadUs = 0;
        LS::Reset();
        LS::debugForceError = 0;
        certs = LoopbackTestCertificates();
        if (certs.empty())
            GTEST_SKIP() << "the openssl command could not make the test certificates";
        game = new LobbyGame;
        game->SetConfig(Kiln::Config::LoadFromYamlString(Kiln::String::Wrap("version: 7\nclient_api_version: 350\n")));
        login = std::make_unique<netfakes::LoginServer>(certs + "/leaf.pem", certs + "/leaf.key");
        ASSERT_TRUE(login->Ok());
        server = std::make_unique<netfakes::GameServer>(350, certs + "/leaf.pem", certs + "/leaf.key");
        account = new Kiln::OnlineAccount(kPilot);
        account->login = "ann";
        account->clientToken = "tok-123";
        account->loginServerIndex = LS::AddCustomLoginServerURL(Kiln::String(login->Url().c_str()), true);
        profile = new PilotProfile(account);
        // As in the game: the users cache first, so the lobby's users share their accounts.
        game->AddDataProvider(new TEV::UsersData);
        lobby = new TEV::LobbyData(ShowFinished(), true, nullptr);
        game->AddDataProvider(lobby.Get());
        lobby->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&events));
    }
    void TearDown() override
    {
        if (lobby)
            lobby->RemoveListener(Kiln::WeakPtr<Kiln::DataListener>(&events));
        if (game)
            game->GetNetClient()->CloseConnectionInternal();
        if (server)
            server->WaitForDisconnect(std::chrono::milliseconds(2000));
        server.reset();
        login.reset();
        lobby = nullptr;
        game = nullptr;
        LS::Reset();
        PlatformFixture::TearDown();
    }
    // Whether the running list also shows the finished games.
    virtual bool ShowFinished() const { return false; }
    NetClient* client() const { return game->GetNetClient(); }
    // Frames until the condition holds; false after about five seconds. A login attempt the
    // transport lost waits to be retried on the still platform clock: that wait is stepped.
    bool Pump(const std::function<bool()>& done)
    {
        for (int i = 0; i < 2500; ++i) {
            client()->Update(0);
            if (done())
                return true;
            const uint8_t progress = client()->GetLoginRequest().GetProgress();
            if (client()->GetState() == NetClient::STATE_LOGGING_IN && progress >= LS::PROGRESS_DELAYED_START &&
                progress <= LS::PROGRESS_RETRY_NETWORK)
                FakeClock::advanceMs(uint64_t(client()->GetLoginRequest().GetSecondsUntilNextRetry() * 1000.0f) + 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    std::string certs;
    // Logs in and connects; the lists the lobby then asks for come back empty.
    void Connect()
    {
        const std::string loginJson =
            "{\"login\":\"ann\",\"server_version\":350,\"last_ack_msg\":65535,"
            "\"endpoints\":[\"" +
            server->Url() + "\"]}";
        login->Script(std::vector<netfakes::LoginReply>(3, netfakes::LoginReply::Login(loginJson)));
        server->ConfirmClients(true);
        server->Answer("TEV_LobbyGetListRequest",
                       {netfakes::GameServer::LobbyEnvelope(
                           "TEV_LobbyGetListResponse",
                           Node::Mapping({{"timestamp", Node::Text("1")}, {"session_list", Node::Mapping()}}))});
        ASSERT_TRUE(client()->OpenConnectionAutomatic(profile.Get()));
        ASSERT_TRUE(Pump([&] { return client()->GetState() == NetClient::STATE_CONNECTED; }))
            << NetClient::ToString(client()->GetState()) << " " << client()->GetFailedText().c_str();
        account->onlineState = Kiln::KilnOnlineState::IN_LOBBY;
        game->OnLoginNotifyProviders(account.Get());
        ASSERT_TRUE(Pump([&] { return lobby->IsListLoaded(); }));
    }

    // Sends the envelopes and waits until the lobby has raised count more events.
    bool Push(const std::vector<Node>& envelopes, size_t count)
    {
        const size_t before = events.types.size();
        return server->Send(envelopes) && Pump([&] { return events.types.size() >= before + count; });
    }
    // The list reply the lobby asks for again when it is told to, with these lists.
    void AnswerListsWith(const Node& lists)
    {
        server->Answer("TEV_LobbyGetListRequest",
                       {netfakes::GameServer::LobbyEnvelope(
                           "TEV_LobbyGetListResponse",
                           Node::Mapping({{"timestamp", Node::Text("99")}, {"session_list", lists}}))});
    }

    Ptr<LobbyGame> game;
    std::unique_ptr<netfakes::LoginServer> login;
    std::unique_ptr<netfakes::GameServer> server;
    Ptr<Kiln::OnlineAccount> account;
    Ptr<PilotProfile> profile;
    Ptr<TEV::LobbyData> lobby;
    LobbyEvents events;
};

TEST_F(LobbyDataLoopbackTest, TheListsArriveAndPushedUpdatesReachTheListenerInOrder)
{
    using E = TEV::LobbyEvent;
    const std::string loginJson =
        "{\"login\":\"ann\",\"server_version\":350,\"last_ack_msg\":65535,"
        "\"endpoints\":[\"" +
        server->Url() + "\"]}";
    login->Script(std::vector<netfakes::LoginReply>(3, netfakes::LoginReply::Login(loginJson)));
    server->ConfirmClients(true);
    const Node lists = Node::Mapping(
        {{"open_sessions", Node::Sequence({OpenSession(1, 20), OpenSession(2, 21)})},
         {"running_sessions", Node::Sequence({RunningSession(10), RunningSession(11), RunningSession(12)})}});
    server->Answer(
        "TEV_LobbyGetListRequest",
        {netfakes::GameServer::LobbyEnvelope(
            "TEV_LobbyGetListResponse", Node::Mapping({{"timestamp", Node::Text("1234")}, {"session_list", lists}}))});
    ASSERT_TRUE(client()->OpenConnectionAutomatic(profile.Get()));
    ASSERT_TRUE(Pump([&] { return client()->GetState() == NetClient::STATE_CONNECTED; }))
        << NetClient::ToString(client()->GetState()) << " " << client()->GetFailedText().c_str();

    // The account reaches every provider once the connection stands; the player is online.
    account->onlineState = Kiln::KilnOnlineState::IN_LOBBY;
    game->OnLoginNotifyProviders(account.Get());
    ASSERT_TRUE(Pump([&] { return lobby->IsListLoaded(); }));
    EXPECT_EQ(events.types, (std::vector<int>{E::ListUpdate, E::ListLoading, E::ListUpdate}));
    const std::vector<netfakes::Envelope> asked = server->Received();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().MessageId(), "TEV_LobbyGetListRequest");
    ASSERT_TRUE(asked.back().Data());
    ASSERT_TRUE(asked.back().Data()->Find("finished_day_limit"));
    EXPECT_EQ(asked.back().Data()->Find("finished_day_limit")->integer, 7);
    EXPECT_EQ(lobby->GetOpenSessionsOrdered().size(), 2u);
    EXPECT_EQ(lobby->GetRunningSessionsOrdered().size(), 3u);
    EXPECT_EQ(lobby->lastListTimestamp, 1234);

    events.types.clear();
    Node mine = OpenSession(6, kPilot);
    ASSERT_TRUE(server->Send({
        netfakes::GameServer::LobbyEnvelope(
            "TEV_LobbyNewSessionUpdate",
            Node::Mapping({{"sessionID", Node::Int(6)}, {"sess_type", Node::Int(0)}, {"sess_config", mine}})),
        netfakes::GameServer::LobbyEnvelope(
            "TEV_LobbyUserJoinUpdate",
            Node::Mapping(
                {{"sessionID", Node::Int(6)}, {"userID", Node::Int(30)}, {"lobby_user", PilotUser(30, "cid")}})),
        netfakes::GameServer::LobbyEnvelope("TEV_LobbyStatusUpdate",
                                            Node::Mapping({{"sessionID", Node::Int(6)}, {"status", Node::Int(1)}})),
        netfakes::GameServer::LobbyEnvelope("TEV_LobbyStartTurnUpdate",
                                            Node::Mapping({{"sessionID", Node::Int(6)},
                                                           {"users", Node::Sequence({Node::Int(kPilot)})},
                                                           {"timeouts", Node::Sequence({Node::Text("60")})},
                                                           {"reserves", Node::Sequence({Node::Text("300")})}})),
        netfakes::GameServer::LobbyEnvelope(
            "TEV_LobbyNumbersUpdate",
            Node::Mapping({{"users_online", Node::Int(9)}, {"running_sessions", Node::Int(4)}})),
    }));
    ASSERT_TRUE(Pump([&] { return events.types.size() >= 5; })) << ::testing::PrintToString(events.types);
    EXPECT_EQ(events.types, (std::vector<int>{E::SessionCreated, E::SessionUpdateUserJoin, E::SessionUpdateStatus,
                                              E::SessionUpdateTurn, E::LobbyNumbersUpdate}));
    Ptr<TEV::MultiplayerSession> started = lobby->GetSession(6);
    ASSERT_TRUE(started);
    EXPECT_EQ(started->type, TEV::MultiplayerSession::Running);
    EXPECT_TRUE(started->HasOnlineUser(30));
    EXPECT_EQ(started->usersOnTurn.count(kPilot), 1u);
    EXPECT_EQ(lobby->GetRunningSessionsOrdered().front(), started) << "the player's turn goes first";
    EXPECT_EQ(lobby->usersOnline, 9);
    EXPECT_EQ(lobby->runningSessionsCount, 4);
}

TEST_F(LobbyDataLoopbackTest, CreateGameSendsTheSessionAndTheServersNewSessionReachesTheLobby)
{
    using E = TEV::LobbyEvent;
    Connect();
    if (HasFatalFailure())
        return;
    server->Answer("TEV_LobbyCreateSessionRequest",
                   {netfakes::GameServer::LobbyEnvelope("TEV_LobbyNewSessionUpdate",
                                                        Node::Mapping({{"sessionID", Node::Int(30)},
                                                                       {"sess_type", Node::Int(0)},
                                                                       {"sess_config", OpenSession(30, kPilot)}}))});
    Ptr<TEV::CreateSessionDialog> dialog = new TEV::CreateSessionDialog(lobby.Get(), nullptr, 4);
    dialog->InitUI();
    dialog->SetSize(1500, 1000);
    // Stands in for the lobby scene: the dialog's answer sends the create request.
    std::vector<std::string> answers;
    Ptr<TEV::test::LogListener> scene = new TEV::test::LogListener("lobby", &answers);
    scene->onCall = [&] { lobby->SendCreateSession(dialog->GetNewSession()); };
    dialog->RegisterListener(TEV::UIDialogSubmitEvent::CLASS_NAME, scene.Get());
    const TEV::test::CreateSessionDriver drive{dialog.Get()};
    drive.reserve(1, "Mira", 42);
    drive.chooseSlot(2, 3);
    events.types.clear();
    const size_t before = server->Received().size();
    drive.press(dialog.Get(), dialog->GetSubmitButton());
    EXPECT_EQ(answers, std::vector<std::string>{"lobby:UIDialogSubmitEvent"});

    ASSERT_TRUE(Pump([&] { return !events.types.empty(); }));
    EXPECT_EQ(events.types, std::vector<int>{E::SessionCreated});
    const std::vector<netfakes::Envelope> received = server->Received();
    ASSERT_EQ(received.size(), before + 1);
    const netfakes::Envelope& request = received.back();
    EXPECT_EQ(request.MessageId(), "TEV_LobbyCreateSessionRequest");
    ASSERT_TRUE(request.Data());
    EXPECT_EQ(netfakes::CreateSessionRequestFault(*request.Data()), "") << request.Data()->Describe();
    const Node* settings = request.Data()->Find("settings");
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->Find("user_2")->text, "reserved");
    EXPECT_EQ(settings->Find("maxPlayers")->integer, 3) << "seat 3 is closed";
    const Node* reservations = request.Data()->Find("reservations");
    ASSERT_TRUE(reservations);
    ASSERT_EQ(reservations->items.size(), 1u);
    EXPECT_EQ(reservations->items[0].integer, 42);
    EXPECT_EQ(request.Data()->Find("name")->text, "ann's game");

    Ptr<TEV::MultiplayerSession> made = lobby->GetSession(30);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->ownerId, kPilot);
}

// Each seat of a session as "seat:occupant", "-" for none.
std::vector<std::string> SeatsOf(const TEV::MultiplayerSession& session)
{
    std::vector<std::string> out;
    for (const TEV::LobbySlot& seat : session.slots)
        out.push_back(std::to_string(seat.id) + ":" +
                      (seat.user ? std::to_string(seat.user->GetUserID()) : std::string("-")));
    return out;
}

TEST_F(LobbyDataLoopbackTest, ASeatThatDoesNotExistLeavesTheUserWaitingWithoutASeat)
{
    Connect();
    if (HasFatalFailure())
        return;
    TraceCapture trace;
    Node seated = OpenSession(6, 20);
    for (auto& entry : seated.entries)
        if (entry.first == "maxPlayers")
            entry.second = Node::Int(2);
    seated.entries.emplace_back("slots",
                                Node::Sequence({Node::Mapping({{"id", Node::Int(0)}, {"user_id", Node::Int(20)}}),
                                                Node::Mapping({{"id", Node::Int(1)}})}));
    ASSERT_TRUE(
        Push({netfakes::GameServer::LobbyEnvelope(
                  "TEV_LobbyNewSessionUpdate",
                  Node::Mapping({{"sessionID", Node::Int(6)}, {"sess_type", Node::Int(0)}, {"sess_config", seated}})),
              netfakes::GameServer::LobbyEnvelope("TEV_LobbyUserJoinUpdate",
                                                  Node::Mapping({{"sessionID", Node::Int(6)},
                                                                 {"userID", Node::Int(30)},
                                                                 {"slotID", Node::Int(99)},
                                                                 {"lobby_user", PilotUser(30, "cid")}}))},
             2));
    Ptr<TEV::MultiplayerSession> session = lobby->GetSession(6);
    ASSERT_TRUE(session);
    EXPECT_EQ(SeatsOf(*session), (std::vector<std::string>{"0:20", "1:-", "-1:30"}));
    ASSERT_TRUE(session->GetOnlineUserByID(30));
    EXPECT_FALSE(session->GetOnlineUserByID(30)->hasSlot);

    // The host moves to a seat the session lacks: the host waits too, and seat 0 is free.
    ASSERT_TRUE(
        Push({netfakes::GameServer::LobbyEnvelope(
                 "TEV_LobbyUserChangeSlotUpdate",
                 Node::Mapping({{"sessionID", Node::Int(6)}, {"userID", Node::Int(20)}, {"slotID", Node::Int(99)}}))},
             1));
    std::vector<std::string> seats = SeatsOf(*session);
    std::sort(seats.begin(), seats.end());
    EXPECT_EQ(seats, (std::vector<std::string>{"-1:20", "-1:30", "0:-", "1:-"}));
    EXPECT_FALSE(session->GetOnlineUserByID(20)->hasSlot);
    EXPECT_EQ(
        trace
            .matching(
                {"MultiplayerSession 6: user 30 joined at seat 99, which is not free; seated among the waiting",
                 "MultiplayerSession 6: user 20 moved to seat 99, which does not exist; seated among the waiting"})
            .size(),
        2u);
}

TEST_F(LobbyDataLoopbackTest, ASettingThatIsNotJsonIsRefusedAndNeitherStoredNorSent)
{
    Connect();
    if (HasFatalFailure())
        return;
    Node open = OpenSession(6, kPilot);
    open.entries.emplace_back("settings", Node::Mapping({{"turns", Node::Int(2)}}));
    ASSERT_TRUE(
        Push({netfakes::GameServer::LobbyEnvelope(
                 "TEV_LobbyNewSessionUpdate",
                 Node::Mapping({{"sessionID", Node::Int(6)}, {"sess_type", Node::Int(0)}, {"sess_config", open}}))},
             1));
    Ptr<TEV::MultiplayerSession> session = lobby->GetSession(6);
    ASSERT_TRUE(session && session->GetSettings());
    TraceCapture trace;
    const size_t before = server->Received().size();
    for (const char* text : {"3,,", "abc", "{\"a\":1}}", "turns: 4", ""}) {
        SCOPED_TRACE(text);
        lobby->UpdateSessionSettings(6, Kiln::String("turns"), Kiln::String(text));
        EXPECT_EQ(session->GetSettings()->GetValueAsInt("turns", -1), 2);
    }
    size_t refusals = 0;
    for (const std::string& line : TraceCapture::lines())
        refusals += line.find("LobbyData::UpdateSessionSettings:") != std::string::npos;
    EXPECT_EQ(refusals, 5u);

    // JSON goes through, and the server hears of that one change only.
    lobby->UpdateSessionSettings(6, Kiln::String("turns"), Kiln::String("4"));
    EXPECT_EQ(session->GetSettings()->GetValueAsInt("turns", -1), 4);
    ASSERT_TRUE(Pump([&] { return server->Received().size() >= before + 1; }));
    const std::vector<netfakes::Envelope> received = server->Received();
    ASSERT_EQ(received.size(), before + 1);
    EXPECT_EQ(received.back().MessageId(), "TEV_LobbyUpdateSessionSettingRequest");
    ASSERT_TRUE(received.back().Data());
    const Node* inner = received.back().Data()->Find("data");
    const Node* value = (inner ? inner : received.back().Data())->Find("newValue");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->text, "4");
}

class LobbyDataWithFinishedLoopbackTest : public LobbyDataLoopbackTest {
protected:
    bool ShowFinished() const override { return true; }
};

TEST_F(LobbyDataWithFinishedLoopbackTest, ASessionIsInOneListAtATimeTheNewestStateDeciding)
{
    Connect();
    if (HasFatalFailure())
        return;
    TraceCapture trace;
    // Session 5 is open and running in one reply, 8 running and finished: each goes where
    // its later state puts it, once.
    AnswerListsWith(
        Node::Mapping({{"open_sessions", Node::Sequence({OpenSession(5, 20), OpenSession(2, 21)})},
                       {"running_sessions", Node::Sequence({RunningSession(5), RunningSession(8), RunningSession(10)})},
                       {"finished_sessions", Node::Sequence({RunningSession(8)})}}));
    lobby->SendAskForSessionLists(true);
    ASSERT_TRUE(Pump([&] { return lobby->lastListTimestamp == 99; }));
    const auto ids = [](const TEV::LobbyData::SessionList& list) {
        std::vector<int> out;
        for (const Ptr<TEV::MultiplayerSession>& session : list)
            out.push_back(session->GetSessionId());
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(ids(lobby->GetOpenSessionsOrdered()), (std::vector<int>{2}));
    EXPECT_EQ(ids(lobby->GetRunningSessionsOrdered()), (std::vector<int>{5, 8, 10})) << "finished 8 shown once";
    EXPECT_EQ(lobby->GetOpenSessions().count(5), 0u);
    EXPECT_EQ(lobby->GetRunningSessions().count(8), 0u);
    ASSERT_TRUE(lobby->GetSession(8));
    EXPECT_EQ(lobby->GetSession(8)->type, TEV::MultiplayerSession::Finished);
    EXPECT_FALSE(trace
                     .matching({"LobbyData: session 5 is in two lists; the running one is kept",
                                "LobbyData: session 8 is in two lists; the finished one is kept"})
                     .empty());

    // Removal leaves nothing behind.
    ASSERT_TRUE(Push({netfakes::GameServer::LobbyEnvelope("TEV_LobbyRemoveSessionUpdate",
                                                          Node::Mapping({{"sessionID", Node::Int(5)}})),
                      netfakes::GameServer::LobbyEnvelope("TEV_LobbyRemoveSessionUpdate",
                                                          Node::Mapping({{"sessionID", Node::Int(8)}}))},
                     2));
    EXPECT_FALSE(lobby->GetSession(5));
    EXPECT_FALSE(lobby->GetSession(8));
    EXPECT_EQ(ids(lobby->GetRunningSessionsOrdered()), (std::vector<int>{10}));

    // A later reply that lists only the open games takes 10 into the open list from the running one.
    AnswerListsWith(Node::Mapping({{"open_sessions", Node::Sequence({OpenSession(10, 20)})}}));
    lobby->SendAskForSessionLists(true);
    ASSERT_TRUE(Pump([&] { return lobby->GetOpenSessions().count(10) == 1; }));
    EXPECT_TRUE(lobby->GetRunningSessionsOrdered().empty());
    EXPECT_EQ(lobby->GetRunningSessions().count(10), 0u);
}

TEST(CreateSessionRequestFault, TheFakeRefusesMalformedCreateRequests)
{
    const auto request = [](Node settings, Node reservations = Node()) {
        Node data = Node::Mapping({{"settings", std::move(settings)}});
        if (reservations.kind != Node::NONE)
            data.entries.emplace_back("reservations", std::move(reservations));
        return data;
    };
    const auto seats = [](std::initializer_list<std::pair<std::string, Node>> extra) {
        Node settings = Node::Mapping({{"user_1", Node::Text("required")},
                                       {"user_2", Node::Text("optional")},
                                       {"required_players", Node::Int(2)},
                                       {"maxPlayers", Node::Int(2)}});
        for (const auto& entry : extra)
            for (auto& kept : settings.entries)
                if (kept.first == entry.first)
                    kept.second = entry.second;
        return settings;
    };
    EXPECT_EQ(netfakes::CreateSessionRequestFault(request(seats({}), Node::Sequence({Node::Int(4)}))), "");
    EXPECT_NE(netfakes::CreateSessionRequestFault(Node::Mapping()), "");
    EXPECT_NE(netfakes::CreateSessionRequestFault(request(seats({{"maxPlayers", Node::Int(3)}}))), "");
    EXPECT_NE(netfakes::CreateSessionRequestFault(request(seats({{"user_2", Node::Text("closed")}}))), "");
    EXPECT_NE(netfakes::CreateSessionRequestFault(request(seats({{"required_players", Node::Int(1)}}))), "");
    EXPECT_NE(netfakes::CreateSessionRequestFault(request(
                  seats({}), Node::Sequence({Node::Mapping({{"userID", Node::Int(4)}, {"slotID", Node::Int(1)}})}))),
              "");
}
