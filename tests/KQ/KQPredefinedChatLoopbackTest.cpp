// Predefined chat between two clients of one online session, each on a fake game server of
// its own over a loopback websocket; the test is the session's chat service between them.
// A taps "gen_like" in the third style: its server hears the key "gen_like_3" with its custom
// data, never A's text; the service pushes the line to B, whose game shows it from B's own
// table, naming nobody A did not name.
#include "../TEV/TEVChatFeed.h"
#include "../TEV/TEVLoopbackLink.h"
#include "KQSessionFixture.h"
#include "KQTestBuildScene.h"

#include "KQFriendList.h"
#include "KQGame.h"
#include "KQPlayer.h"
#include "KQPredefinedMsgsComponent.h"
#include "KQProfile.h"
#include "KQProfiles.h"

#include "TEV/TEVChatCommunicationData.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUIEvent.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnNetMessages.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "NetFakesGameServer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace predefined_chat_loopback {

using netfakes::Node;

constexpr int32_t kProtocolVersion = 253;
constexpr int kSession = 4711;
constexpr int kGroup = 55;
// The ids are consecutive because the fixture derives player ids from them as user minus kUserA:
// user 7 becomes player 0 and user 8 becomes player 1.
constexpr int kUserA = 7;
constexpr int kUserB = 8;

// The build scene that shows a chat line: it keeps what it was given.
class ChatScene : public TestBuildScene {
public:
    // The base method is not called, so a line is recorded here instead of being displayed. The
    // characters are copied into a std::string, so the record does not depend on the caller's
    // string.
    void ShowChatMessage(int userId, const Kiln::String& text, bool predefined) override
    {
        shown.push_back({userId, text.c_str(), predefined});
    }
    struct Line {
        int user;
        std::string text;
        bool predefined;
    };
    std::vector<Line> shown;
};

// One game object plays both clients in turn. The fixture sets it up as A, and the test later
// swaps the account, this device's player and the string table to turn it into B.
class PredefinedChatLoopbackTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        profiles = new KQ::Profiles;
        game->SetProfiles(Ptr<TEV::Profiles>(profiles.Get()));
        me = new KQ::Profile(Kiln::String("Ann"));
        me->onlineAccount = new Kiln::OnlineAccount(kUserA);
        me->onlineAccount->rank = 13;
        profiles->AddProfile(me.Get(), true);
        // Both members sit in the session from the start, which is why the sent line is expected
        // to carry a players_count of 2. B's name contains markup characters, and the exact text
        // comparison at the end would fail if it got into the shown line.
        for (int user : {kUserA, kUserB}) {
            Ptr<KQ::Player> player = new KQ::Player;
            player->SetID(Kiln::PlayerID(user - kUserA));
            player->userID = uint32_t(user);
            player->SetName(Kiln::String(user == kUserA ? "Ann" : "Bo<b>"));
            player->colour = Kiln::COLOR_BLUE;
            session->AddPlayer(player.Get());
        }
        session->SetSessionId(kSession);
        chat = new TEV::ChatCommunicationData;
        game->AddDataProvider(chat.Get());
        // Ties group 55 to session 4711 in the chat data. The test later expects that group in A's
        // message and pushes B's line to the same group.
        TEV::test::FeedSessionGroup(*chat, Kiln::SessionId(kSession), kGroup);
        table = new TEV::StringManager;
        game->SetStringManager("chatStrings", table);
    }
    // The panel and the links go before the base fixture is torn down. Resetting a link the test
    // has already closed does nothing, since an empty optional stays empty.
    void TearDown() override
    {
        game->SetFriendList(nullptr);
        links[0].reset();
        links[1].reset();
        GameSessionFixture::TearDown();
    }

    Ptr<KQ::Profiles> profiles;
    Ptr<KQ::Profile> me;
    Ptr<TEV::ChatCommunicationData> chat;
    Ptr<TEV::StringManager> table;
    // Optional, because a link needs the URL of a server that exists only inside the test body;
    // emplace builds it there. Index 0 is A's connection, index 1 is B's.
    std::optional<TEV::test::LoopbackLink> links[2];
};

// Missing data and a missing key both give "(none)", so a failed comparison prints something
// readable instead of dereferencing null. Text comes back in quotes and numbers bare, hence
// "\"gen_like_3\"" but "55" in the expectations.
std::string Field(const Node* data, const char* key)
{
    const Node* value = data ? data->Find(key) : nullptr;
    return value ? value->Describe() : "(none)";
}

TEST_F(PredefinedChatLoopbackTest, ALineSentByAShowsOnBFromBsOwnTable)
{
    netfakes::GameServer serverA(kProtocolVersion);
    netfakes::GameServer serverB(kProtocolVersion);
    links[0].emplace(serverA.Url(), kProtocolVersion);
    links[1].emplace(serverB.Url(), kProtocolVersion);
    ASSERT_TRUE(links[0]->WaitOpen());
    ASSERT_TRUE(links[1]->WaitOpen());
    ASSERT_TRUE(serverA.WaitForClient());
    ASSERT_TRUE(serverB.WaitForClient());
    // Empties the client's queue before the window is used, so that earlier messages are not sent
    // along with the chat line.
    links[0]->SendQueued(*game->GetNetClient());
    const size_t before = serverA.Received().size();

    // A: the friends panel's window over its own table, the third style picked.
    session->SetThisPlayer(session->GetKQPlayer(0).Get());
    table->SetText("gen_like_3", "<img src='chatIcons/Competetive_ilovethegame.png'/>What a ship, mate!");
    Ptr<KQ::FriendList> friends = new KQ::FriendList(false);
    game->SetFriendList(Ptr<TEV::FriendList>(friends.Get()));
    auto* window = dynamic_cast<KQ::PredefinedMsgsComponent*>(friends->GetPredefinedChatWindow());
    ASSERT_NE(window, nullptr);
    friends->SetPredefinedChatMessages(KQ::PredefinedMsgsComponent::GetFlightMessages(*session));
    window->OpenWindow(false);
    TEV::UIButtonEvent push;
    // Button 3 selects the style that ends up as the suffix "_3" of the sent key. The window's own
    // message still reads plain "gen_like" afterwards, so the suffix is added on the way out.
    ASSERT_TRUE(window->ProcessGesture(window->GetCategoryButtons()[3]->GetAccepterFace(), &push));
    ASSERT_EQ(window->GetMessages().size(), 5u);
    ASSERT_EQ(std::string(window->GetMessages()[2].text.c_str()), "gen_like");
    ASSERT_TRUE(window->ProcessGesture(window->GetMessageButtons()[2]->GetAccepterFace(), &push));
    links[0]->SendQueued(*game->GetNetClient());
    ASSERT_TRUE(serverA.WaitForEnvelopes(before + 1));

    const netfakes::Envelope* sent = nullptr;
    // The list is kept in a local because sent points into it and is read until the push to B. The
    // envelope is found by its message id, not its position, so others may surround it.
    std::vector<netfakes::Envelope> const received = serverA.Received();
    for (const netfakes::Envelope& envelope : received)
        if (envelope.MessageId() == "KILN_SendChatMessageMsg")
            sent = &envelope;
    ASSERT_NE(sent, nullptr);
    const Node* data = sent->Data();
    EXPECT_EQ(Field(data, "_text"), "\"gen_like_3\"") << "the key, never A's words";
    EXPECT_EQ(Field(data, "_groupID"), std::to_string(kGroup));
    EXPECT_EQ(Field(data, "sessionID"), std::to_string(kSession));
    const Node* custom = data ? data->Find("_customData") : nullptr;
    // Stops here if the custom data is absent, since the pushed record below dereferences it.
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(Field(custom, "predefined"), "true");
    EXPECT_EQ(Field(custom, "players_count"), "2");
    EXPECT_EQ(custom->Find("users"), nullptr) << "a like names nobody";

    // The service pushes the line to the session's other member as it was posted.
    Node record = Node::Mapping({{"messageID", Node::Int(1)},
                                 {"authorID", Node::Int(kUserA)},
                                 {"text", *data->Find("_text")},
                                 {"timestamp", Node::LongLong(1767225600)},
                                 {"login", Node::Text("ann")},
                                 {"customData", *custom}});
    ASSERT_TRUE(serverB.Send({netfakes::GameServer::LobbyEnvelope(
        "KILN_ChatMessageReceiveMsg", Node::Mapping({{"_groupID", Node::Int(kGroup)}, {"_chatMessage", record}}))}));

    // B: another device, its own words for the key, a build scene of the session on screen.
    window = nullptr;
    game->SetFriendList(nullptr);
    session->SetThisPlayer(session->GetKQPlayer(1).Get());
    // From here the profile's account is user 8, so the incoming line, written by user 7, comes
    // from somebody else.
    me->onlineAccount = new Kiln::OnlineAccount(kUserB);
    Ptr<TEV::StringManager> own = new TEV::StringManager;
    // Same key and same picture as in A's table but different words, so the shown text tells which
    // table it was read from.
    own->SetText("gen_like_3", "<img src='chatIcons/Competetive_ilovethegame.png'/>Fine ship!");
    game->SetStringManager("chatStrings", own);
    Ptr<ChatScene> scene = new ChatScene;
    scene->SetRoot(new TEV::Area);
    game->SetMainScene(scene.Get());
    // Creates the scene's chat listener, which happens even with no friends panel set, so it has
    // to come before the line is received.
    scene->CreateChatInputScene();
    EXPECT_EQ(links[1]->Receive(*game->GetNetClient(), 1), 1);
    ASSERT_EQ(scene->shown.size(), 1u);
    EXPECT_EQ(scene->shown[0].user, kUserA);
    EXPECT_EQ(scene->shown[0].text, "<img src='chatIcons/Competetive_ilovethegame.png'/>Fine ship!");
    EXPECT_TRUE(scene->shown[0].predefined);

    game->SetMainScene(nullptr);
    // The links close while both servers, locals of this test, still exist, so each can report
    // that its client has gone.
    links[0].reset();
    links[1].reset();
    EXPECT_TRUE(serverA.WaitForDisconnect());
    EXPECT_TRUE(serverB.WaitForDisconnect());
}

}  // namespace predefined_chat_loopback
