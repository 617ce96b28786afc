// The player's relations against the fake login and game servers on loopback: once the game
// hands the providers the account of the new connection, the relations list is asked for and
// arrives; a request, an ignore and a removal go out with the other user's id and the
// server's confirmations move that user through the table; a request from another user
// arrives unasked; the relations are marked seen.
#include "TEV/TEVRelationMessages.h"
#include "TEV/TEVUserRelationsBase.h"
#include "TEV/TEVUsersData.h"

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
#include <thread>
#include <vector>

namespace LS = Kiln::LoginServer;
using Kiln::NetClient;
using Kiln::String;
using netfakes::GameServer;
using netfakes::Node;

// Named apart from the other files of the unity batch.
namespace relations_loopback {

constexpr int kMe = 1;
constexpr int kFriend = 20;

// The overrides do nothing beyond giving an id. Sending is left as the base game does it, so the
// messages of this test travel over the real loopback connection.
class RelationsGame : public Kiln::BaseGame {
public:
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}
};

// Gives the net client the account to log in with. GetNetClientAccount returns a bare pointer, and
// the Ptr member is what keeps that account alive, so the profile has to stay alive while the
// connection uses it.
class Pilot : public Kiln::NetClientProfile {
public:
    explicit Pilot(Ptr<Kiln::OnlineAccount> account) : account(account) {}
    String GetNetClientProfileName() const override { return String("pilot"); }
    Kiln::OnlineAccount* GetNetClientAccount() const override { return account.Get(); }
    void UpdateWithLoginResponse(const LS::LoginResult&) override {}
    Ptr<Kiln::OnlineAccount> account;
};

// Names are kept in order of arrival and are not cleared during the test. Saw is therefore also
// true for an event that came long ago, so waiting for a name works once: a second wait for the
// same name would return without waiting for a new event.
class EventNames : public Kiln::DataListener {
public:
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*) override
    {
        names.push_back(event->GetTEVClassName());
    }
    bool Saw(const std::string& name) const { return std::find(names.begin(), names.end(), name) != names.end(); }
    std::vector<std::string> names;
};

// The user id is written twice, as the record's target and inside the account, so that the
// relation and the cached account speak of the same user.
Node Record(int userId, int type, const char* login)
{
    return Node::Mapping(
        {{"targetID", Node::Int(userId)},
         {"type", Node::Int(type)},
         {"seen", Node::Bool(false)},
         {"accountInfo", Node::Mapping({{"userID", Node::Int(userId)}, {"login", Node::Text(login)}})}});
}

class UserRelationsLoopbackTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        FakeClock::advancePerReadUs = 0;
        // The custom login server added below goes into a list that is not part of this fixture.
        // It is emptied here and again in TearDown, so that no test finds another test's server in
        // it.
        LS::Reset();
        certs = LoopbackTestCertificates();
        // A skip returns from SetUp with `game`, `server` and `login` still null. TearDown runs
        // all the same, which is why it tests the pointers it calls through.
        if (certs.empty())
            GTEST_SKIP() << "the openssl command could not make the test certificates";
        game = new RelationsGame;
        game->SetConfig(Kiln::Config::LoadFromYamlString(String::Wrap("version: 7\nclient_api_version: 350\n")));
        users = new TEV::UsersData;
        game->AddDataProvider(users.Get());
        relations = new TEV::UserRelations;
        game->AddDataProvider(relations.Get());
        // The listener joins while the table is still empty and so gets no event for joining. The
        // test relies on this when it expects exactly one RelationsMapDE after the login.
        relations->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&events));
        login = std::make_unique<netfakes::LoginServer>(certs + "/leaf.pem", certs + "/leaf.key");
        ASSERT_TRUE(login->Ok());
        // The 350 here is the same number as client_api_version in the configuration above and
        // server_version in the login answer below. Change the three together.
        server = std::make_unique<GameServer>(350, certs + "/leaf.pem", certs + "/leaf.key");
        account = new Kiln::OnlineAccount(kMe);
        account->login = "ann";
        account->clientToken = "tok-123";
        // The fake's address is read at run time, and the index returned for it is stored in the
        // account so that the login goes to the fake.
        account->loginServerIndex = LS::AddCustomLoginServerURL(String(login->Url().c_str()), true);
        profile = new Pilot(account);
        // The endpoint in this answer leads the client from the login server to the fake game
        // server, so the game server must exist before the text is built.
        const std::string answer =
            "{\"login\":\"ann\",\"server_version\":350,\"last_ack_msg\":65535,"
            "\"endpoints\":[\"" +
            server->Url() + "\"]}";
        // Two more of the same: an attempt the transport loses is sent again.
        login->Script(std::vector<netfakes::LoginReply>(3, netfakes::LoginReply::Login(answer)));
    }
    void TearDown() override
    {
        if (game) {
            // The listener leaves before the connection is closed, so nothing the closing causes
            // can reach it. Testing `game` is enough for `relations` too, as SetUp creates both
            // with no early return between them.
            relations->RemoveListener(Kiln::WeakPtr<Kiln::DataListener>(&events));
            game->GetNetClient()->CloseConnectionInternal();
        }
        // The server is null when SetUp stopped at the login server check. Otherwise the client
        // has just closed its side, and the server gets up to two seconds to notice before it is
        // destroyed.
        if (server)
            server->WaitForDisconnect(std::chrono::milliseconds(2000));
        server.reset();
        login.reset();
        relations = nullptr;
        users = nullptr;
        game = nullptr;
        LS::Reset();
        PlatformFixture::TearDown();
    }

    // Drives the client with Update(0) until `done` holds. Callers assert the result, so a
    // condition that is not reached ends the test there.
    bool Pump(const std::function<bool()>& done)
    {
        return PumpNetClient(
            *game->GetNetClient(), [&] { game->GetNetClient()->Update(0); }, done);
    }
    bool PumpToEvent(const std::string& name)
    {
        return Pump([&] { return events.Saw(name); });
    }

    std::string certs;
    Ptr<RelationsGame> game;
    Ptr<TEV::UsersData> users;
    Ptr<TEV::UserRelations> relations;
    EventNames events;
    std::unique_ptr<netfakes::LoginServer> login;
    std::unique_ptr<GameServer> server;
    Ptr<Kiln::OnlineAccount> account;
    Ptr<Pilot> profile;
};

TEST_F(UserRelationsLoopbackTest, TheListArrivesAfterLoginAndConfirmationsMoveAFriendThroughTheTable)
{
    // The outer key is the relation type and the inner key the user id, both as text. User 12 is
    // thus filed as a friend (1), user 30 as ignored (-1) and user 41 as a request for me (3).
    const Node list = Node::Mapping({{"1", Node::Mapping({{"12", Record(12, 1, "vex")}})},
                                     {"-1", Node::Mapping({{"30", Record(30, -1, "grim")}})},
                                     {"3", Node::Mapping({{"41", Record(41, 3, "tal")}})}});
    // The answers are set up before the connection opens, because the list is requested as soon as
    // the providers hear of the login.
    server->Answer("TEV_AskRelationListMsg", {GameServer::LobbyEnvelope("TEV_RelationsListMsg", list)});
    // The sender is my own id, which makes this the answer to a request of mine. The record inside
    // still says type 2, yet the user ends up as a friend: `_accept` decides the type.
    Node accepted = Node::Mapping({{"_senderUserID", Node::Int(kMe)},
                                   {"_targetUserID", Node::Int(kFriend)},
                                   {"_accept", Node::Bool(true)},
                                   {"_relation", Record(kFriend, 2, "rook")}});
    server->Answer("TEV_FriendRequestMsg",
                   {GameServer::LobbyEnvelope("TEV_FriendRequestResponseConfirmMsg", accepted)});
    server->Answer("TEV_IgnoreUserMsg", {GameServer::LobbyEnvelope("TEV_IgnoreUserResponseMsg",
                                                                   Node::Mapping({{"ignoredUserId", Node::Int(kFriend)},
                                                                                  {"relation", Node::Int(1)}}))});
    server->Answer("TEV_FriendRemoveMsg",
                   {GameServer::LobbyEnvelope("TEV_FriendRemoveResponse",
                                              Node::Mapping({{"_removedUserID", Node::Int(kFriend)}}))});

    server->ConfirmClients(true);
    ASSERT_TRUE(game->GetNetClient()->OpenConnectionAutomatic(profile.Get()));
    ASSERT_TRUE(Pump([&] { return game->GetNetClient()->IsConnected(); }))
        << NetClient::ToString(game->GetNetClient()->GetState());
    // What the framework game does for every provider once the connection is up.
    game->OnLoginNotifyProviders(account.Get());
    ASSERT_TRUE(PumpToEvent("RelationsMapDE"));
    // The whole list is compared, so an extra event from the login or from registering would show
    // here.
    EXPECT_EQ(events.names, (std::vector<std::string>{"RelationsMapDE"}));
    EXPECT_TRUE(relations->IsFriend(12));
    EXPECT_TRUE(relations->IsIgnored(30));
    EXPECT_TRUE(relations->IsRequestForMe(41));
    ASSERT_TRUE(relations->GetRelation(12)->onlineAccount);
    // Compares the two pointers: the relation refers to the cache's own account object, so a later
    // change to that account shows through both.
    EXPECT_EQ(relations->GetRelation(12)->onlineAccount, users->GetOnlineUser(12));
    EXPECT_EQ(String("vex"), users->GetOnlineUser(12)->login);

    ASSERT_TRUE(server->Send({GameServer::LobbyEnvelope("TEV_IncomingFriendRequestMsg", Record(55, 3, "moth"))}));
    ASSERT_TRUE(PumpToEvent("NewRequestForMeDE"));
    EXPECT_TRUE(relations->IsRequestForMe(55));

    relations->SendFriendRequest(kFriend);
    // Nothing has been pumped since the call, so the entry of type 2 comes from the command itself
    // and not from the server. It sends no event either, as the list of names further down shows.
    EXPECT_TRUE(relations->IsRequested(kFriend)) << "recorded at once";
    ASSERT_TRUE(PumpToEvent("MyRequestAcceptedDE"));
    EXPECT_TRUE(relations->IsFriend(kFriend));
    EXPECT_EQ(relations->GetRelation(kFriend)->onlineAccount, users->GetOnlineUser(kFriend));

    relations->IgnoreUser(kFriend);
    // An ignore sends RelationStatusChangeDE first and UserIgnoredDE second, so waiting for the
    // second covers both.
    ASSERT_TRUE(PumpToEvent("UserIgnoredDE"));
    EXPECT_TRUE(relations->IsIgnored(kFriend));
    relations->RemoveFriend(kFriend);
    ASSERT_TRUE(PumpToEvent("FriendshipRemovedDE"));
    EXPECT_TRUE(relations->IsIgnored(kFriend)) << "an ignored user stays ignored";
    EXPECT_EQ(events.names,
              (std::vector<std::string>{"RelationsMapDE", "NewRequestForMeDE", "MyRequestAcceptedDE",
                                        "RelationStatusChangeDE", "UserIgnoredDE", "FriendshipRemovedDE"}));

    // Marking the relations seen goes out now that the connection is up.
    relations->SetRelationsSeen();
    // No event tells that this message went out, so the wait is for the server's count: list,
    // request, ignore, removal and seen make five. With >= a surplus message ends the wait too and
    // then fails the comparison below.
    ASSERT_TRUE(Pump([&] { return server->Received().size() >= 5; }));

    std::vector<std::string> sent;
    // Turns an envelope into one line, the message id followed by its fields, for example
    // "TEV_IgnoreUserMsg _toIgnoreUserID=20". A message with no data or no keys stays a bare id.
    for (const netfakes::Envelope& envelope : server->Received()) {
        std::string line = envelope.MessageId();
        if (const Node* data = envelope.Data())
            for (const std::string& key : data->Keys())
                line += " " + key + "=" + data->Find(key)->Describe();
        sent.push_back(line);
    }
    EXPECT_EQ(sent, (std::vector<std::string>{"TEV_AskRelationListMsg", "TEV_FriendRequestMsg _targetUserID=20",
                                              "TEV_IgnoreUserMsg _toIgnoreUserID=20",
                                              "TEV_FriendRemoveMsg _toRemoveUserID=20", "TEV_SetRelationsSeenMsg"}));
}

}  // namespace relations_loopback
