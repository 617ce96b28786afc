// The account services against the fake login and game servers on loopback: once the game
// hands the providers the account of the new connection, the quotas and the rewards are
// asked for and arrive; another user's sessions are asked for by user id and come back
// under it; the user clock's midnight and time-zone notices reach the server.
#include "TEV/TEVRewardsData.h"
#include "TEV/TEVSessionsRestrictionsData.h"
#include "TEV/TEVUserTimeController.h"
#include "TEV/TEVUsersSessionsData.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnDataListener.h"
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

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Named apart from the other files of the unity batch.
namespace account_services_loopback {

namespace LS = Kiln::LoginServer;
using Kiln::NetClient;
using Kiln::String;
using netfakes::GameServer;
using netfakes::Node;

// Two different ids, so that an answer stored under the account's own id instead of the requested
// one would be noticed.
constexpr int kMe = 1;
constexpr int kOther = 42;

// The least a concrete game needs. The game id of 1 is what the reward request later carries as
// game_id.
class AccountGame : public Kiln::BaseGame {
public:
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}
};

// Hands the net client the account to log in with and keeps it alive meanwhile. The login result
// is ignored, since the test passes the account to the providers itself.
class Pilot : public Kiln::NetClientProfile {
public:
    explicit Pilot(Ptr<Kiln::OnlineAccount> account) : account(account) {}
    String GetNetClientProfileName() const override { return String("pilot"); }
    Kiln::OnlineAccount* GetNetClientAccount() const override { return account.Get(); }
    void UpdateWithLoginResponse(const LS::LoginResult&) override {}
    Ptr<Kiln::OnlineAccount> account;
};

// Keeps each event as well as its name, under the same index, so that a test can read the contents
// after the dispatch is over. Nothing is ever cleared: Saw also finds events from earlier steps.
class EventNames : public Kiln::DataListener {
public:
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*) override
    {
        names.push_back(event->GetTEVClassName());
        events.push_back(event);
    }
    bool Saw(const std::string& name) const { return std::find(names.begin(), names.end(), name) != names.end(); }
    std::vector<std::string> names;
    std::vector<Ptr<Kiln::DataEvent>> events;
};

// The id is the only field the test gives a session; all the others are left out of the mapping.
Node Session(int id)
{
    return Node::Mapping({{"sessionID", Node::Int(id)}});
}

class AccountServicesLoopbackTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        FakeClock::advancePerReadUs = 0;
        // The login server list is shared by the whole process and gets an entry below, so it is
        // reset here and again in TearDown.
        LS::Reset();
        certs = LoopbackTestCertificates();
        // A skip leaves SetUp at this point with no game and no servers. TearDown still runs,
        // which is why it tests both for null.
        if (certs.empty())
            GTEST_SKIP() << "the openssl command could not make the test certificates";
        game = new AccountGame;
        game->SetConfig(Kiln::Config::LoadFromYamlString(String::Wrap("version: 7\nclient_api_version: 350\n")));
        quotas = new TEV::SessionsRestrictionsData;
        rewards = new TEV::RewardsData;
        sessions = new TEV::UsersSessionsData;
        // Being registered with the game is what lets OnLoginNotifyProviders and the incoming
        // messages reach the providers.
        game->AddDataProvider(quotas.Get());
        game->AddDataProvider(rewards.Get());
        game->AddDataProvider(sessions.Get());
        // The casts give the braced list a single element type. The listener is a member of the
        // fixture, so TearDown takes it off the providers again.
        for (Kiln::DataProvider* provider : {(Kiln::DataProvider*)quotas.Get(), (Kiln::DataProvider*)rewards.Get(),
                                             (Kiln::DataProvider*)sessions.Get()})
            provider->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&events));
        login = std::make_unique<netfakes::LoginServer>(certs + "/leaf.pem", certs + "/leaf.key");
        // A failure here leaves SetUp while server is still null, a case TearDown also has to cope
        // with.
        ASSERT_TRUE(login->Ok());
        server = std::make_unique<GameServer>(350, certs + "/leaf.pem", certs + "/leaf.key");
        account = new Kiln::OnlineAccount(kMe);
        account->login = "ann";
        account->clientToken = "tok-123";
        // The account refers to its login server by index, so the fake server's address is
        // registered first and the index stored.
        account->loginServerIndex = LS::AddCustomLoginServerURL(String(login->Url().c_str()), true);
        profile = new Pilot(account);
        // The login answer names the game server as its endpoint, which is how the client finds
        // the second fake. Its version of 350 agrees with the GameServer above and with the
        // client_api_version in the config.
        const std::string answer =
            "{\"login\":\"ann\",\"server_version\":350,\"last_ack_msg\":65535,"
            "\"endpoints\":[\"" +
            server->Url() + "\"]}";
        // Two more of the same: an attempt the transport loses is sent again.
        login->Script(std::vector<netfakes::LoginReply>(3, netfakes::LoginReply::Login(answer)));
    }
    // Order matters: first the listeners go, then the connection is closed, then the game server
    // gets up to two seconds to notice, and only then are the servers destroyed. The game outlives
    // all of this because the client belongs to it.
    void TearDown() override
    {
        if (game) {
            for (Kiln::DataProvider* provider : {(Kiln::DataProvider*)quotas.Get(), (Kiln::DataProvider*)rewards.Get(),
                                                 (Kiln::DataProvider*)sessions.Get()})
                provider->RemoveListener(Kiln::WeakPtr<Kiln::DataListener>(&events));
            game->GetNetClient()->CloseConnectionInternal();
        }
        if (server)
            server->WaitForDisconnect(std::chrono::milliseconds(2000));
        server.reset();
        login.reset();
        quotas = nullptr;
        rewards = nullptr;
        sessions = nullptr;
        game = nullptr;
        LS::Reset();
        PlatformFixture::TearDown();
    }

    // Nothing arrives on its own: the client works only when Update is called. This keeps calling
    // it until done holds, and gives false if the pump ends without that.
    bool Pump(const std::function<bool()>& done)
    {
        return PumpNetClient(
            *game->GetNetClient(), [&] { game->GetNetClient()->Update(0); }, done);
    }
    // Events are remembered from the start of the test, so a name that was already heard ends the
    // wait at once. It suits the first event of a kind only.
    bool PumpToEvent(const std::string& name)
    {
        return Pump([&] { return events.Saw(name); });
    }

    std::string certs;
    Ptr<AccountGame> game;
    Ptr<TEV::SessionsRestrictionsData> quotas;
    Ptr<TEV::RewardsData> rewards;
    Ptr<TEV::UsersSessionsData> sessions;
    EventNames events;
    std::unique_ptr<netfakes::LoginServer> login;
    std::unique_ptr<GameServer> server;
    Ptr<Kiln::OnlineAccount> account;
    Ptr<Pilot> profile;
};

TEST_F(AccountServicesLoopbackTest, QuotasRewardsAndAnotherUsersSessionsArriveAndTheClockReportsToTheServer)
{
    // last_unlock is sent as text. 2199023255555 is 2^41 + 3, too large for 32 bits and too fine
    // for a float, so a lossy read would show in the check below.
    server->Answer(
        "TEV_AskSessionsRestrictionsMsg",
        {GameServer::LobbyEnvelope(
            "TEV_SessionsRestrictionsListMsg",
            Node::Mapping(
                {{"user_id", Node::Int(kMe)},
                 {"restrictions", Node::Sequence({Node::Mapping({{"session_type", Node::Int(1)},
                                                                 {"unlocked_count", Node::Int(2)},
                                                                 {"max_unlocked", Node::Int(3)},
                                                                 {"last_unlock", Node::Text("2199023255555")}})})}}))});
    server->Answer(
        "TEV_RewardGetListMsg",
        {GameServer::LobbyEnvelope(
            "TEV_RewardGetListResponse",
            Node::Mapping({{"reward_list", Node::Sequence({Node::Mapping(
                                               {{"id", Node::Text("gold")}, {"amount", Node::Int(12)}})})}}))});
    // Only a request for that user is answered with that user's lists.
    server->AnswerWith([](const netfakes::Envelope& envelope) -> std::vector<Node> {
        // Requests from the providers come through here too, so both the data and the key may be
        // absent and are checked before the integer is read. The empty list means that this
        // handler adds no reply.
        const Node* data = envelope.Data();
        const Node* forUser = data ? data->Find("_forUserID") : nullptr;
        if (envelope.MessageId() != "TEV_LobbyGetListRequest" || !forUser || forUser->integer != kOther)
            return {};
        // The answer repeats the user as _userID. That field, not the order of requests, ties the
        // lists to a user. One session is running and one finished, so the result must hold two.
        return {GameServer::LobbyEnvelope(
            "TEV_LobbyGetListResponse",
            Node::Mapping({{"timestamp", Node::Text("1767225600")},
                           {"_userID", Node::Int(kOther)},
                           {"session_list", Node::Mapping({{"running_sessions", Node::Sequence({Session(3)})},
                                                           {"finished_sessions", Node::Sequence({Session(7)})}})}}))};
    });

    server->ConfirmClients(true);
    // This only starts the connection; login and handshake go on inside the pump that follows.
    ASSERT_TRUE(game->GetNetClient()->OpenConnectionAutomatic(profile.Get()));
    ASSERT_TRUE(Pump([&] { return game->GetNetClient()->IsConnected(); }))
        << NetClient::ToString(game->GetNetClient()->GetState());
    // What the framework game does for every provider once the connection is up.
    game->OnLoginNotifyProviders(account.Get());
    // The two answers may come in either order, so the wait covers both. A non-zero gold amount is
    // the sign for the rewards.
    ASSERT_TRUE(
        Pump([&] { return events.Saw("SessionsRestrictionsListEvent") && rewards->GetAmount(String("gold")); }));
    EXPECT_EQ(quotas->GetUnlockedSessionsCnt(1), 2);
    EXPECT_EQ(quotas->GetRestrictions().at(1).last_unlock, 2199023255555LL);
    EXPECT_EQ(rewards->GetAmount(String("gold")), 12);

    sessions->AskUsersSessions(kOther);
    ASSERT_TRUE(PumpToEvent("UserSessionsEvent"));
    // The cast is unchecked and takes the newest event, so it depends on no other event coming in
    // after the one just waited for.
    auto* answer = static_cast<TEV::UserSessionsEvent*>(events.events.back().Get());
    EXPECT_FALSE(answer->error);
    EXPECT_EQ(answer->userId, kOther);
    ASSERT_EQ(answer->sessions->size(), 2u);
    // Running sessions come before finished ones here, so the first entry is the one with id 3.
    EXPECT_EQ((*answer->sessions)[0]->type, TEV::MultiplayerSession::Running);

    // The clock is fed by its owner; its notices go out through the game.
    Ptr<TEV::UserTimeController> clock = new TEV::UserTimeController;
    // Until OnLogin the clock ignores Update, and neither notice would be raised.
    clock->OnLogin();
    clock->Update(16.f);  // no time yet: a midnight at once
    clock->OnTimezoneChanged(3600);
    // The time-zone message is sent last, so once the server has it, all the earlier messages have
    // arrived as well and the list can be compared as a whole.
    ASSERT_TRUE(Pump([&] {
        const std::vector<netfakes::Envelope> received = server->Received();
        return std::any_of(received.begin(), received.end(),
                           [](const netfakes::Envelope& e) { return e.MessageId() == "TEV_TimezoneMessage"; });
    }));

    // Each message becomes a line of its name and fields. The timestamp is left out because it
    // differs from run to run.
    std::vector<std::string> sent;
    for (const netfakes::Envelope& envelope : server->Received()) {
        std::string line = envelope.MessageId();
        if (const Node* data = envelope.Data())
            for (const std::string& key : data->Keys())
                if (key != "timestamp")
                    line += " " + key + "=" + data->Find(key)->Describe();
        sent.push_back(line);
    }
    // Comparing the full list also catches a request that is sent twice, is missing or comes in
    // another order.
    EXPECT_EQ(sent, (std::vector<std::string>{"TEV_AskSessionsRestrictionsMsg user_id=1",
                                              "TEV_RewardGetListMsg game_id=1 user_id=1",
                                              "TEV_LobbyGetListRequest _forUserID=42 finished_day_limit=14 "
                                              "finished_limit=-1",
                                              "TEV_OnMidnightMessage", "TEV_TimezoneMessage offset=3600"}));
}

}  // namespace account_services_loopback
