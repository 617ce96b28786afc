// The friends panel's list model against the fake login and game servers on loopback: the
// relation map after login fills the rows, and each later answer of the server (a new
// request, an accepted request, the confirmation of an answer, a removal, a status change)
// moves them, with the rows they had before and the unseen total reported to listeners.
#include "TEV/TEVAvatar.h"
#include "TEV/TEVFriendItemUI.h"
#include "TEV/TEVFriendList.h"
#include "TEV/TEVFriendScrollList.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVRelationMessages.h"
#include "TEV/TEVUITextButton.h"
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
namespace friends_loopback {

// The player's own account id, and the user to whom the test sends a friend request.
constexpr int kMe = 1;
constexpr int kFriend = 20;

class RelationsGame : public Kiln::BaseGame {
public:
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    // Matches the default gameId of Record(), which is what puts a friend "in this game"; ids 7
    // and 2 in the tests are other games.
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}
};

// Ties the net client to the account the fixture prepared. The login answer is dropped, so the
// account keeps the values set in SetUp().
class Pilot : public Kiln::NetClientProfile {
public:
    explicit Pilot(Ptr<Kiln::OnlineAccount> account) : account(account) {}
    String GetNetClientProfileName() const override { return String("pilot"); }
    Kiln::OnlineAccount* GetNetClientAccount() const override { return account.Get(); }
    void UpdateWithLoginResponse(const LS::LoginResult&) override {}
    Ptr<Kiln::OnlineAccount> account;
};

class EventNames : public Kiln::DataListener {
public:
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*) override
    {
        names.push_back(event->GetTEVClassName());
    }
    // Names are kept until a test clears them, so an event seen earlier still counts. Before
    // waiting for a repeated event, clear the names first.
    bool Saw(const std::string& name) const { return std::find(names.begin(), names.end(), name) != names.end(); }
    std::vector<std::string> names;
};

// One relation in the form the server sends it. The user id appears twice, as the target and in
// the account, and both must agree. In the lists below type 3 is a request to the player and type
// 1 a friend; "seen" is false, so each new request adds to the unseen total.
Node Record(int userId, int type, const char* login, const char* state = "in_game", int gameId = 1)
{
    return Node::Mapping({{"targetID", Node::Int(userId)},
                          {"type", Node::Int(type)},
                          {"seen", Node::Bool(false)},
                          {"accountInfo", Node::Mapping({{"userID", Node::Int(userId)},
                                                         {"login", Node::Text(login)},
                                                         {"online_state", Node::Text(state)},
                                                         {"gameID", Node::Int(gameId)}})}});
}

// A panel whose tabs exist, as its layout makes them, so that it reports its total.
class TabbedPanel : public TEV::FriendList {
public:
    // Only the friends tab is made, without the full layout, and it has to exist before the
    // notification circles are created.
    TabbedPanel() : FriendList(nullptr, false)
    {
        friendsTab = new TEV::UITextButton("", TEV::UITextArea::TEXTFIT_NONE, nullptr);
        CreateNotificationCircles();
    }
};

class TotalListener : public TEV::UIComponent {
public:
    using TEV::UIComponent::ProcessGesture;
    // The unchecked cast relies on the listener being registered for UINotifNumberEvent and
    // nothing else.
    bool ProcessGesture(Kiln::GestureAccepter*, const Kiln::GestureEvent* event) override
    {
        totals.push_back(static_cast<const TEV::UINotifNumberEvent*>(event)->number);
        return false;
    }
    std::vector<int> totals;
};

class FriendListLoopbackTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        // Reading the clock does not move it, so the number of polls made while pumping has no
        // effect on the fake time.
        FakeClock::advancePerReadUs = 0;
        LS::Reset();
        certs = LoopbackTestCertificates();
        // Skipping here leaves the game and both servers null, and TearDown() still runs; that is
        // why it checks them before use.
        if (certs.empty())
            GTEST_SKIP() << "the openssl command could not make the test certificates";
        game = new RelationsGame;
        // The client version, the game server's version and the server_version in the login answer
        // are the same 350; change them together.
        game->SetConfig(Kiln::Config::LoadFromYamlString(String::Wrap("version: 7\nclient_api_version: 350\n")));
        users = new TEV::UsersData;
        game->AddDataProvider(users.Get());
        relations = new TEV::UserRelations;
        game->AddDataProvider(relations.Get());
        // The listener is a member of the fixture and not owned by the provider, so TearDown()
        // takes it off again before the fixture goes.
        relations->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&events));
        login = std::make_unique<netfakes::LoginServer>(certs + "/leaf.pem", certs + "/leaf.key");
        ASSERT_TRUE(login->Ok());
        server = std::make_unique<GameServer>(350, certs + "/leaf.pem", certs + "/leaf.key");
        account = new Kiln::OnlineAccount(kMe);
        account->login = "ann";
        account->clientToken = "tok-123";
        // The account refers to its login server by index, and this index leads it to the fake
        // one.
        account->loginServerIndex = LS::AddCustomLoginServerURL(String(login->Url().c_str()), true);
        profile = new Pilot(account);
        // Carries the game server's URL, so that server has to be up before the answer is written.
        // This is how the client gets from the login to the game connection.
        const std::string answer =
            "{\"login\":\"ann\",\"server_version\":350,\"last_ack_msg\":65535,"
            "\"endpoints\":[\"" +
            server->Url() + "\"]}";
        // Two more of the same: an attempt the transport loses is sent again.
        login->Script(std::vector<netfakes::LoginReply>(3, netfakes::LoginReply::Login(answer)));
    }
    // The order matters: the listener goes while the provider still exists, the client closes its
    // connection, the server gets up to two seconds to notice, and only then are the servers, the
    // providers and the game released. The last Reset() keeps the custom login server from
    // reaching the next test.
    void TearDown() override
    {
        if (game) {
            relations->RemoveListener(Kiln::WeakPtr<Kiln::DataListener>(&events));
            game->GetNetClient()->CloseConnectionInternal();
        }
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

    // Runs the client's update step until the condition holds. The tests assert the result,
    // because the lines after it read state that exists only once the answer has come in.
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
    // Stays null when the certificates are missing, which TearDown() uses to tell whether there is
    // a connection to close.
    Ptr<RelationsGame> game;
    Ptr<TEV::UsersData> users;
    Ptr<TEV::UserRelations> relations;
    EventNames events;
    std::unique_ptr<netfakes::LoginServer> login;
    std::unique_ptr<GameServer> server;
    Ptr<Kiln::OnlineAccount> account;
    Ptr<Pilot> profile;
};

TEST_F(FriendListLoopbackTest, TheRowsFollowTheServersAnswersWithTheirOldRowsAndTheUnseenTotal)
{
    Ptr<TabbedPanel> panel = new TabbedPanel;
    Ptr<TotalListener> listener = new TotalListener;
    panel->RegisterListener(TEV::UINotifNumberEvent::CLASS_NAME, listener.Get());
    TEV::FriendAdapter* model = panel->GetFriendsAdapter();
    // The rows as user ids from top to bottom, with "|" for the row without an entry, the
    // separator between requests and friends.
    auto rows = [&] {
        std::string out;
        for (int row = 0; row < model->GetCount(); ++row) {
            const TEV::FriendItemData* entry = model->GetItemDataWithRequest(row);
            out += (out.empty() ? "" : " ") + (entry ? std::to_string(entry->GetUserId()) : std::string("|"));
        }
        return out;
    };
    // For each present row, the row it had before the last change. The separator gives -1, and so
    // does a row that has just appeared.
    auto oldRows = [&] {
        std::string out;
        for (int row = 0; row < model->GetCount(); ++row)
            out += (out.empty() ? "" : " ") + std::to_string(model->GetOldPosition(row));
        return out;
    };

    // Requests: ox, kit, sal. Friends: vex and bo in this game, mara in another, pip and
    // lu offline.
    const Node list = Node::Mapping(
        {{"3",
          Node::Mapping({{"41", Record(41, 3, "ox")}, {"42", Record(42, 3, "kit")}, {"43", Record(43, 3, "sal")}})},
         {"1", Node::Mapping({{"11", Record(11, 1, "vex")},
                              {"12", Record(12, 1, "bo")},
                              {"13", Record(13, 1, "mara", "in_lobby", 7)},
                              {"14", Record(14, 1, "pip", "offline")},
                              {"15", Record(15, 1, "lu", "offline")}})}});
    // The answers are set up before the client connects, so none of the requests it sends later
    // can arrive without a reply being ready.
    server->Answer("TEV_AskRelationListMsg", {GameServer::LobbyEnvelope("TEV_RelationsListMsg", list)});
    // The player is the sender here: user 20 has accepted his request. The record still has type
    // 2, yet the row must appear among the friends.
    Node accepted = Node::Mapping({{"_senderUserID", Node::Int(kMe)},
                                   {"_targetUserID", Node::Int(kFriend)},
                                   {"_accept", Node::Bool(true)},
                                   {"_relation", Record(kFriend, 2, "rook")}});
    server->Answer("TEV_FriendRequestMsg",
                   {GameServer::LobbyEnvelope("TEV_FriendRequestResponseConfirmMsg", accepted)});
    // The same message in the other direction: 42 had asked and the player accepts. Sender and
    // target are what tell the two cases apart, and they lead to different events,
    // MyRequestAcceptedDE and RequestAnswerACKDE.
    Node myAnswer = Node::Mapping({{"_senderUserID", Node::Int(42)},
                                   {"_targetUserID", Node::Int(kMe)},
                                   {"_accept", Node::Bool(true)},
                                   {"_relation", Record(42, 1, "kit")}});
    server->Answer("TEV_FriendRequestResponseMsg",
                   {GameServer::LobbyEnvelope("TEV_FriendRequestResponseConfirmMsg", myAnswer)});
    server->Answer(
        "TEV_FriendRemoveMsg",
        {GameServer::LobbyEnvelope("TEV_FriendRemoveResponse", Node::Mapping({{"_removedUserID", Node::Int(12)}}))});

    server->ConfirmClients(true);
    ASSERT_TRUE(game->GetNetClient()->OpenConnectionAutomatic(profile.Get()));
    ASSERT_TRUE(Pump([&] { return game->GetNetClient()->IsConnected(); }))
        << NetClient::ToString(game->GetNetClient()->GetState());
    // The providers are told of the login by hand once the client is connected; the relation list,
    // and with it the first rows, comes after this.
    game->OnLoginNotifyProviders(account.Get());
    ASSERT_TRUE(PumpToEvent("RelationsMapDE"));
    // The two parts sort in opposite ways. Requests go from short to long names, with equal
    // lengths descending (ox, sal, kit); friends in the same game go from long to short, with
    // equal lengths ascending.
    EXPECT_EQ(rows(), "41 43 42 | 11 12 13 14 15") << "ox, then sal above kit; vex, bo, mara, then the offline";
    EXPECT_EQ(oldRows(), "0 1 2 -1 4 5 6 7 8");
    EXPECT_EQ(listener->totals, (std::vector<int>{3}));
    model->Select(5);  // bo

    ASSERT_TRUE(server->Send({GameServer::LobbyEnvelope("TEV_IncomingFriendRequestMsg", Record(55, 3, "mo"))}));
    ASSERT_TRUE(PumpToEvent("NewRequestForMeDE"));
    EXPECT_EQ(rows(), "41 55 43 42 | 11 12 13 14 15") << "mo after ox: equal lengths descend";
    // Mo is new in row 1 and has no old row. Those below moved down by one, so bo, now in row 6,
    // shows his old row 5, and the selection must follow him there.
    EXPECT_EQ(oldRows(), "0 -1 1 2 -1 4 5 6 7 8");
    EXPECT_EQ(model->GetSelectedRow(), 6) << "the selection moved down with bo";
    EXPECT_EQ(listener->totals.back(), 4);

    relations->SendFriendRequest(kFriend);
    ASSERT_TRUE(PumpToEvent("MyRequestAcceptedDE"));
    EXPECT_EQ(rows(), "41 55 43 42 | 20 11 12 13 14 15") << "rook: the longest name in this game";
    // The first -1 is the separator and the second is rook, new in row 5.
    EXPECT_EQ(oldRows(), "0 1 2 3 -1 -1 5 6 7 8 9");

    relations->AcceptRequest(42);
    ASSERT_TRUE(PumpToEvent("RequestAnswerACKDE"));
    EXPECT_EQ(rows(), "41 55 43 | 20 42 11 12 13 14 15") << "kit joins the friends, before vex";
    // Kit is not new: he shows 3, his old row among the requests. Bo stays in row 7, as one row
    // above him left and one was added, so his selection does not move either.
    EXPECT_EQ(oldRows(), "0 1 2 -1 5 3 6 7 8 9 10");
    EXPECT_EQ(model->GetSelectedRow(), 7);

    relations->RemoveFriend(12);
    ASSERT_TRUE(PumpToEvent("FriendshipRemovedDE"));
    EXPECT_EQ(rows(), "41 55 43 | 20 42 11 13 14 15");
    // The selection is cleared and does not pass to mara, who takes over row 7.
    EXPECT_EQ(model->GetSelectedRow(), -1) << "bo is gone";
    EXPECT_FALSE(model->IsFriend(12));

    // Mara goes offline: behind every online friend.
    events.names.clear();
    ASSERT_TRUE(server->Send({GameServer::LobbyEnvelope(
        "TEV_LobbyUserStatusUpdate", Node::Mapping({{"userID", Node::Int(13)}, {"state", Node::Int(3)}}))}));
    ASSERT_TRUE(PumpToEvent("RelationStatusChangeDE"));
    EXPECT_EQ(rows(), "41 55 43 | 20 42 11 13 14 15") << "mara, pip and lu were never seen: they keep their order";
    // Mara already stood last among the online friends, so the rows look the same before and
    // after; the sorting category is what proves that she has moved to the offline group.
    EXPECT_EQ(model->GetFriendItemData(13).GetSortingCategory(), TEV::FriendItemData::LAST);

    // Four requests were unseen, kit's left when it was accepted, and one of the remaining three
    // is now seen: 2. The reported total has to match the model's own count.
    model->SetOneReqSeen();
    EXPECT_EQ(listener->totals.back(), model->GetNumOfUnseenFRequests());
    EXPECT_EQ(listener->totals.back(), 2);
}

// The panel as the friend scene lays it out, drawing its list.
class ShownPanel : public TEV::FriendList {
public:
    // The height leaves room for the nine rows of the test. Pictures() reads just the views that
    // are shown, so a lower panel could lose rows from the result.
    ShownPanel() : FriendList(nullptr, false)
    {
        InitComponents();
        SetSize(1000, 2000);
    }
    // Row by row: the user id and the picture ("a" avatar, "i" the icon of another game,
    // "-" none; "|" the separator).
    std::string Pictures() const
    {
        std::string out;
        const auto& views = GetFriendScrollList()->GetShownViews();
        for (const auto& [row, component] : views) {
            auto* view = static_cast<TEV::FriendItemUI*>(component.Get());
            out += out.empty() ? "" : " ";
            // The separator has a view but no entry, so it must be handled before the user id is
            // read.
            if (!view->GetEntry()) {
                out += "|";
                continue;
            }
            out += std::to_string(view->GetEntry()->GetUserId());
            // The avatar is asked for first, so a view that had both pictures would count as "a".
            out += view->GetAvatar() ? "a" : view->GetAppIcon() ? "i" : "-";
        }
        return out;
    }
};

TEST_F(FriendListLoopbackTest, ThePanelDrawsTheRowsWithTheirPicturesAndAFriendGoneToAnotherGameShowsItsIcon)
{
    // Added before the login, so that this provider is present when the providers are notified of
    // it.
    Ptr<TEV::LobbyData> lobby = new TEV::LobbyData(false, true, nullptr);
    game->AddDataProvider(lobby.Get());
    Ptr<ShownPanel> panel = new ShownPanel;
    const Node list = Node::Mapping(
        {{"3",
          Node::Mapping({{"41", Record(41, 3, "ox")}, {"42", Record(42, 3, "kit")}, {"43", Record(43, 3, "sal")}})},
         {"1", Node::Mapping({{"11", Record(11, 1, "vex")},
                              {"12", Record(12, 1, "bo")},
                              {"13", Record(13, 1, "mara", "in_lobby", 7)},
                              {"14", Record(14, 1, "pip", "offline")},
                              {"15", Record(15, 1, "lu", "offline")}})}});
    server->Answer("TEV_AskRelationListMsg", {GameServer::LobbyEnvelope("TEV_RelationsListMsg", list)});
    server->ConfirmClients(true);
    ASSERT_TRUE(game->GetNetClient()->OpenConnectionAutomatic(profile.Get()));
    ASSERT_TRUE(Pump([&] { return game->GetNetClient()->IsConnected(); }))
        << NetClient::ToString(game->GetNetClient()->GetState());
    game->OnLoginNotifyProviders(account.Get());
    ASSERT_TRUE(PumpToEvent("RelationsMapDE"));
    // Requests and friends here with their avatars, mara's game's icon, the offline without.
    EXPECT_EQ(panel->Pictures(), "41a 43a 42a | 11a 12a 13i 14- 15-");

    // Bo starts another of the maker's games.
    const TEV::FriendItemUI* before = nullptr;
    // Remembers bo's view by its address, to find out later whether the same object is still in
    // the list.
    for (const auto& [row, view] : panel->GetFriendScrollList()->GetShownViews())
        if (auto* item = static_cast<TEV::FriendItemUI*>(view.Get());
            item->GetEntry() && item->GetEntry()->GetUserId() == 12)
            before = item;
    ASSERT_TRUE(before);
    ASSERT_TRUE(server->Send({GameServer::LobbyEnvelope(
        "TEV_LobbyUserStatusUpdate",
        Node::Mapping({{"userID", Node::Int(12)}, {"state", Node::Int(2)}, {"gameID", Node::Int(2)}}))}));
    // Waits for the changed game id in the panel's own data instead of an event name. The views
    // are then checked against a relation that is known to be updated.
    ASSERT_TRUE(Pump([&] { return panel->GetFriendItemData(12)->relation->onlineAccount->onlineGameId == 2; }));
    // Bo leaves his place after vex and comes after mara, whose name is longer, and his avatar
    // gives way to the icon of the other game.
    EXPECT_EQ(panel->Pictures(), "41a 43a 42a | 11a 13i 12i 14- 15-") << "bo joins mara among the other games";
    bool sameView = false;
    // The old pointer is only compared and never followed, so the check would hold even if the
    // view had been destroyed.
    for (const auto& [row, view] : panel->GetFriendScrollList()->GetShownViews())
        sameView = sameView || view.Get() == before;
    EXPECT_TRUE(sameView) << "his view is refreshed, not replaced";
}

}  // namespace friends_loopback
