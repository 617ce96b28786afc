// Two clients in the lobby of the fake game servers (one each, sharing one chat service):
// each asks for its groups and gets the session group and its private pair; A's line in the
// session chat comes back to A (seen at once) and reaches B, whose unseen count drops to 0
// when B opens the session tab; a failed page is reported and asked for again; and a push
// into a group the client does not know makes it ask for that group's newest 100.
#include "PlatformFixture.h"
#include "TEVLoopbackLink.h"
#include "TEVTestGame.h"

#include "TEV/TEVChatCommunicationData.h"
#include "TEV/TEVLobbyChat.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUsersData.h"

#include "Kiln/KilnDataListener.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnOnlineAccount.h"
#include "NetFakesChatService.h"
#include "NetFakesGameServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace chat_two_clients_test {

constexpr int32_t kProtocolVersion = 253;
constexpr int kAnn = 42;
constexpr int kBea = 43;
constexpr int kSession = 41;
constexpr int kSessionGroup = 90;
constexpr int kPairGroup = 91;

class Names : public Kiln::DataListener {
public:
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*) override
    {
        names.push_back(event->GetTEVClassName());
    }
    int Count(const std::string& name) const { return int(std::count(names.begin(), names.end(), name)); }
    std::vector<std::string> names;
};

// One client: its game, providers, chat box and link to its own fake server.
struct Client {
    Client(netfakes::GameServer& server, int userId, const char* login) : user(userId)
    {
        game = new TEV::test::TestGame;
        users = new TEV::UsersData;
        game->AddDataProvider(users.Get());
        chat = new TEV::ChatCommunicationData;
        game->AddDataProvider(chat.Get());
        lobby = new TEV::LobbyData(true, true, nullptr);
        lobby->autoLoadLists = false;
        game->AddDataProvider(lobby.Get());
        account = new Kiln::OnlineAccount(userId);
        account->login = login;
        lobby->ChangeOnlineAccount(account);
        chat->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&events));
        holder = new TEV::ChatHolder(nullptr, lobby.Get());
        holder->InitUI();
        holder->SetSize(1000, 800);
        link = std::make_unique<TEV::test::LoopbackLink>(server.Url(), kProtocolVersion);
    }
    ~Client()
    {
        Kiln::SetCurrentGame(game.Get());
        holder = nullptr;
        link.reset();
        lobby = nullptr;
        chat = nullptr;
        users = nullptr;
        game = nullptr;
    }
    void Current() { Kiln::SetCurrentGame(game.Get()); }
    void Flush() { link->SendQueued(*game->GetNetClient()); }
    // Sends what is queued and takes packets until the condition holds (bounded).
    bool PumpUntil(const std::function<bool()>& done)
    {
        Current();
        Flush();
        for (int i = 0; i < 20; ++i) {
            if (done())
                return true;
            link->ReceivePacket(*game->GetNetClient());
            Flush();
        }
        return done();
    }

    int user;
    Ptr<TEV::test::TestGame> game;
    Ptr<TEV::UsersData> users;
    Ptr<TEV::ChatCommunicationData> chat;
    Ptr<TEV::LobbyData> lobby;
    Ptr<Kiln::OnlineAccount> account;
    Ptr<TEV::ChatHolder> holder;
    std::unique_ptr<TEV::test::LoopbackLink> link;
    Names events;
};

class ChatTwoClientsLoopbackTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }
};

TEST_F(ChatTwoClientsLoopbackTest, ASessionLineReachesBothAndTheUnseenCountFollowsTheTab)
{
    netfakes::GameServer serverA(kProtocolVersion);
    netfakes::GameServer serverB(kProtocolVersion);
    netfakes::ChatService service;
    service.AddGroup({kSessionGroup, "#_!#$41#_!#$", kSession, {kAnn, kBea}, false, {}});
    service.AddGroup({kPairGroup, "pair", 0, {kAnn, kBea}, true, {}});
    service.Attach(serverA, kAnn, "ann");
    service.Attach(serverB, kBea, "bea");

    auto a = std::make_unique<Client>(serverA, kAnn, "ann");
    auto b = std::make_unique<Client>(serverB, kBea, "bea");
    for (Client* c : {a.get(), b.get()}) {
        ASSERT_TRUE(c->link->WaitOpen());
        c->Current();
        c->chat->ChangeOnlineAccount(c->account);
    }
    ASSERT_TRUE(serverA.WaitForClient() && serverB.WaitForClient());
    for (Client* c : {a.get(), b.get()}) {
        ASSERT_TRUE(c->PumpUntil([c] { return c->chat->IsGroupsInfoReceived(); }));
        EXPECT_EQ(c->chat->GetSessionGroup(kSession)->id, kSessionGroup);
        EXPECT_TRUE(c->chat->IsDirectChatGroupAvailable(c->user == kAnn ? kBea : kAnn));
    }

    // A opens the session's chat (one failed page first, asked for again) and writes into it.
    service.FailNextPage(kSessionGroup);
    a->Current();
    a->holder->ShowSessionChat(kSession, "Night run");
    ASSERT_TRUE(a->PumpUntil([&] { return a->events.Count("ChatMessagesDownloadFail") == 1; }));
    a->chat->AskSessionMessages(kSession, 100, -1);
    ASSERT_TRUE(a->PumpUntil([&] { return a->chat->GetSessionGroup(kSession)->messagesLoaded; }));
    a->holder->SendMsg("ready when you are");
    ASSERT_TRUE(a->PumpUntil([&] { return a->events.Count("ChatMessageReceived") == 1; }));
    TEV::ChatWidget* sessionA = a->holder->GetWidget(TEV::ChatAdapter::CHAT_SESSION);
    ASSERT_EQ(sessionA->GetAdapter()->GetCount(), 1);
    EXPECT_EQ(std::string(sessionA->GetAdapter()->messages[0].text.c_str()), "ready when you are");
    EXPECT_EQ(a->chat->GetSessionGroup(kSession)->GetUnseenMsgsCnt(), 0) << "the writer's own line is seen";
    const std::vector<netfakes::ChatService::Line> lines = service.Lines(kSessionGroup);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].id, 1);
    EXPECT_GT(lines[0].timestamp, 1700000000);

    // B hears of it with its session tab closed: one unseen, until B opens the tab.
    ASSERT_TRUE(b->PumpUntil([&] { return b->events.Count("ChatMessageReceived") == 1; }));
    EXPECT_EQ(b->chat->GetSessionGroup(kSession)->GetUnseenMsgsCnt(), 1);
    b->Current();
    b->holder->ShowSessionChat(kSession, "Night run");
    ASSERT_TRUE(b->PumpUntil([&] { return b->chat->GetSessionGroup(kSession)->messagesLoaded; }));
    EXPECT_EQ(b->chat->GetSessionGroup(kSession)->GetUnseenMsgsCnt(), 0);
    TEV::ChatWidget* sessionB = b->holder->GetWidget(TEV::ChatAdapter::CHAT_SESSION);
    ASSERT_EQ(sessionB->GetAdapter()->GetCount(), 1);
    EXPECT_EQ(sessionB->GetAdapter()->messages[0].authorID, kAnn);
    // The seen mark has no answer: the service is watched instead.
    b->Flush();
    for (int i = 0; i < 500 && service.LastSeen(kBea, kSessionGroup) != 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(service.LastSeen(kBea, kSessionGroup), 1);

    // A push into a group B does not know: B asks for its newest 100, and the page makes it.
    service.AddGroup({95, "crew", 0, {kAnn, kBea}, false, {}});
    netfakes::ChatService::Line line;
    line.id = 7;
    line.author = kAnn;
    line.login = "ann";
    line.text = "new crew chat";
    ASSERT_TRUE(service.Push(95, {kBea}, line));
    ASSERT_TRUE(b->PumpUntil([&] { return b->chat->GetGroups().count(95) == 1; }));
    bool asked = false;
    for (const netfakes::Envelope& envelope : serverB.Received()) {
        const netfakes::Node* data = envelope.Data();
        const netfakes::Node* group = data ? data->Find("_groupID") : nullptr;
        const netfakes::Node* count = data ? data->Find("_count") : nullptr;
        asked = asked || (envelope.MessageId() == "KILN_AskChatMessagesMsg" && group && group->integer == 95 && count &&
                          count->integer == 100);
    }
    EXPECT_TRUE(asked);

    b.reset();
    a.reset();
    EXPECT_TRUE(serverA.WaitForDisconnect() && serverB.WaitForDisconnect());
}

}  // namespace chat_two_clients_test
