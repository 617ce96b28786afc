// Two clients that are friends, each with the friends panel's chat pane, over the fake game
// servers (one each, sharing one chat service): A opens B's chat before it knows their group
// (the pane shows its downloading state and the newest 100 are asked for by the pair), the
// page fills the pane, and what A types in the pane reaches both as a push with the next id
// and shows last in both panes; B's line with markup shows as typed on both sides.
#include "PlatformFixture.h"
#include "TEVChatPaneSupport.h"
#include "TEVLoopbackLink.h"
#include "TEVTestGame.h"

#include "TEV/TEVChatCommunicationData.h"
#include "TEV/TEVChatWindow.h"
#include "TEV/TEVFriendChatAdapter.h"
#include "TEV/TEVFriendList.h"
#include "TEV/TEVIngameChatLine.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUsersData.h"

#include "Kiln/KilnDataListener.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnOnlineAccount.h"
#include "NetFakesChatService.h"
#include "NetFakesGameServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace chat_window_loopback_test {

constexpr int32_t kProtocolVersion = 253;
constexpr int kAnn = 42;
constexpr int kBea = 43;
constexpr int kPairGroup = 91;

using Item = TEV::FriendChatAdapter::Item;

// What the panel does with the chat data for the pane it shows: a page fills the
// conversation, a push adds its line. Both only for the pane's own group.
class PaneFeed : public Kiln::DataListener {
public:
    PaneFeed(TEV::ChatWindow* pane, TEV::FriendChatAdapter* lines) : window(pane), adapter(lines) {}
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*) override
    {
        if (event->Is(TEV::ChatMessagesDownloaded::CLASS_NAME)) {
            const auto* page = static_cast<TEV::ChatMessagesDownloaded*>(event.Get());
            if (!page->group || !page->group->IsPrivate())
                return;
            window->SetChatGroupID(page->group->id);
            adapter->Clear();
            adapter->AddChatMessages(page->group->messages, Item::FRIEND_CHAT);
            window->SetDownloadFinished();
            ++pages;
        } else if (event->Is(TEV::ChatMessageReceived::CLASS_NAME)) {
            const auto* push = static_cast<TEV::ChatMessageReceived*>(event.Get());
            if (!push->group || push->group->id != window->GetChatGroupID() || !push->message)
                return;
            adapter->AddChatMsg(*push->message, Item::FRIEND_CHAT);
            adapter->NotifyDataSetChanged();
            ++pushes;
        }
    }
    TEV::ChatWindow* window;
    TEV::FriendChatAdapter* adapter;
    int pages = 0;
    int pushes = 0;
};

struct Client {
    Client(netfakes::GameServer& server, int userId, const char* login, int friendId, const char* friendLogin)
    {
        game = new TEV::test::TestGame;
        users = new TEV::UsersData;
        game->AddDataProvider(users.Get());
        chat = new TEV::ChatCommunicationData;
        game->AddDataProvider(chat.Get());
        account = new Kiln::OnlineAccount(userId);
        account->login = login;
        account->onlineGameId = 1;
        panel = new TEV::FriendList(nullptr, false);
        buddy = TEV::test::FriendIn(friendId, friendLogin, 1);
        TEV::RelationsTable table;
        table[TEV::Relation::Friend][friendId] = buddy;
        panel->GetFriendsAdapter()->ProcessRelationsMap(table);
        adapter = new TEV::FriendChatAdapter(panel.Get());
        window = new TEV::ChatWindow(panel.Get(), panel->GetSettings());
        window->SetAdapter(adapter.Get());
        window->SetSize(640, 1000);
        window->SetOffline();
        window->InitComponents();
        feed = std::make_unique<PaneFeed>(window.Get(), adapter.Get());
        chat->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(feed.get()));
        link = std::make_unique<TEV::test::LoopbackLink>(server.Url(), kProtocolVersion);
    }
    ~Client()
    {
        Kiln::SetCurrentGame(game.Get());
        window->SetAdapter(nullptr);
        window = nullptr;
        adapter = nullptr;
        panel = nullptr;
        link.reset();
        chat = nullptr;
        users = nullptr;
        game = nullptr;
    }
    void Current() { Kiln::SetCurrentGame(game.Get()); }
    void Flush() { link->SendQueued(*game->GetNetClient()); }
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
    // As the panel opens a friend's chat it has no group for yet.
    void OpenFriendChat()
    {
        Current();
        window->SetOnline();
        window->SetChatGroupID(-1);
        window->SetHeader(buddy.Get());
        window->SetDownloading();
        chat->AskMessages(buddy->targetId, 100, -1);
    }
    void Type(const char* text)
    {
        Current();
        window->GetInputBox()->SetText(text);
        TEV::UIButtonEvent push;
        window->ProcessGesture(window->GetSendButton()->GetAccepterFace(), &push);
    }
    std::string LastShown()
    {
        const int last = adapter->GetCount() - 1;
        Ptr<TEV::Component> view = adapter->GetComponent(last, nullptr, nullptr, false);
        auto* line = dynamic_cast<TEV::IngameChatLine*>(view.Get());
        return line && line->GetTextLabel() ? line->GetTextLabel()->GetText().c_str() : "";
    }

    Ptr<TEV::test::TestGame> game;
    Ptr<TEV::UsersData> users;
    Ptr<TEV::ChatCommunicationData> chat;
    Ptr<Kiln::OnlineAccount> account;
    Ptr<TEV::FriendList> panel;
    Ptr<TEV::Relation> buddy;
    Ptr<TEV::FriendChatAdapter> adapter;
    Ptr<TEV::ChatWindow> window;
    std::unique_ptr<PaneFeed> feed;
    std::unique_ptr<TEV::test::LoopbackLink> link;
};

class ChatWindowLoopbackTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }
};

TEST_F(ChatWindowLoopbackTest, AFriendsChatOpensDownloadsAndCarriesBothSidesLines)
{
    netfakes::GameServer serverA(kProtocolVersion);
    netfakes::GameServer serverB(kProtocolVersion);
    netfakes::ChatService service;
    netfakes::ChatService::Line earlier;
    earlier.id = 1;
    earlier.author = kBea;
    earlier.login = "bea";
    earlier.text = "are you around?";
    earlier.timestamp = 1700000000;
    service.AddGroup({kPairGroup, "pair", 0, {kAnn, kBea}, true, {earlier}});
    service.Attach(serverA, kAnn, "ann");
    service.Attach(serverB, kBea, "bea");

    auto a = std::make_unique<Client>(serverA, kAnn, "ann", kBea, "bea");
    auto b = std::make_unique<Client>(serverB, kBea, "bea", kAnn, "ann");
    for (Client* c : {a.get(), b.get()}) {
        ASSERT_TRUE(c->link->WaitOpen());
        c->Current();
        c->chat->ChangeOnlineAccount(c->account);
    }
    ASSERT_TRUE(serverA.WaitForClient() && serverB.WaitForClient());

    // A opens B's chat: no group known yet, so the pane downloads and the pair's newest 100
    // are asked for.
    a->OpenFriendChat();
    ASSERT_TRUE(a->window->GetStatusLabel());
    EXPECT_EQ(std::string(a->window->GetStatusLabel()->GetText().c_str()), "Downloading...");
    EXPECT_TRUE(a->window->GetStatusLabel()->IsVisible());
    ASSERT_TRUE(a->PumpUntil([&] { return a->feed->pages == 1; }));
    bool asked = false;
    for (const netfakes::Envelope& envelope : serverA.Received()) {
        const netfakes::Node* data = envelope.Data();
        const netfakes::Node* count = data ? data->Find("_count") : nullptr;
        const netfakes::Node* users = data ? data->Find("_privateUsersList") : nullptr;
        asked = asked || (envelope.MessageId() == "KILN_AskChatMessagesMsg" && count && count->integer == 100 && users);
    }
    EXPECT_TRUE(asked);
    EXPECT_FALSE(a->window->GetStatusLabel()->IsVisible());
    EXPECT_EQ(a->window->GetChatGroupID(), kPairGroup);
    ASSERT_EQ(a->adapter->GetCount(), 1);
    EXPECT_EQ(a->LastShown(), "are you around?");

    b->OpenFriendChat();
    ASSERT_TRUE(b->PumpUntil([&] { return b->feed->pages == 1; }));

    // A types in the pane: the service posts it with the next id and pushes it to both.
    a->Type("ready when you are");
    EXPECT_TRUE(a->window->GetInputBox()->GetText().isEmpty());
    ASSERT_TRUE(a->PumpUntil([&] { return a->feed->pushes == 1; }));
    ASSERT_TRUE(b->PumpUntil([&] { return b->feed->pushes == 1; }));
    for (Client* c : {a.get(), b.get()}) {
        ASSERT_EQ(c->adapter->GetCount(), 2);
        const Ptr<Item>& last = *c->adapter->GetItems().rbegin();
        EXPECT_EQ(last->messageID, 2);
        EXPECT_EQ(last->senderID, kAnn);
        EXPECT_EQ(c->LastShown(), "ready when you are");
    }

    // B's line with markup shows as typed on both sides.
    b->Type("<b>go</b>");
    ASSERT_TRUE(b->PumpUntil([&] { return b->feed->pushes == 2; }));
    ASSERT_TRUE(a->PumpUntil([&] { return a->feed->pushes == 2; }));
    for (Client* c : {a.get(), b.get()}) {
        ASSERT_EQ(c->adapter->GetCount(), 3);
        EXPECT_EQ((*c->adapter->GetItems().rbegin())->messageID, 3);
        EXPECT_EQ(c->LastShown(), "&lt;b&gt;go&lt;/b&gt;");
    }
    const std::vector<netfakes::ChatService::Line> lines = service.Lines(kPairGroup);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].text, "<b>go</b>") << "the service keeps what was typed";

    b.reset();
    a.reset();
    EXPECT_TRUE(serverA.WaitForDisconnect() && serverB.WaitForDisconnect());
}

}  // namespace chat_window_loopback_test
