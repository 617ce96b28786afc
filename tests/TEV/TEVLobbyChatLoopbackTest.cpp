// The lobby's chat box against the fake game server over a loopback websocket: a line typed
// into the lobby chat and sent arrives as the lobby-chat query with the game id and the
// user's id, a line typed into a session's chat as the chat post with that session's id and
// group; the line the server pushes back into the session's group shows in the session chat.
//
// The test hands the groups answer and the pushed line to the provider's message handler.
#include "TEVChatFeed.h"
#include "PlatformFixture.h"

#include "TEV/TEVChatCommunicationData.h"
#include "TEV/TEVLobbyChat.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUsersData.h"
#include "TEVLoopbackLink.h"
#include "TEVTestGame.h"

#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnOnlineAccount.h"
#include "NetFakesGameServer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using netfakes::Node;

namespace lobby_chat_loopback_test {

constexpr int32_t kProtocolVersion = 253;
constexpr int kMe = 42;
constexpr int kSession = 4711;
constexpr int kGroup = 90;

class LobbyChatLoopbackTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }
};

std::string field(const netfakes::Envelope& envelope, const char* key)
{
    const Node* data = envelope.Data();
    const Node* value = data ? data->Find(key) : nullptr;
    return value ? value->Describe() : "(none)";
}

std::string query(const netfakes::Envelope& envelope)
{
    const Node* name = envelope.body.Find("query");
    return name ? name->text : "";
}

TEST_F(LobbyChatLoopbackTest, LobbyAndSessionLinesReachTheServerAndThePushedLineShows)
{
    netfakes::GameServer server(kProtocolVersion);
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    ASSERT_TRUE(game->GetNetClient());
    Ptr<TEV::UsersData> users = new TEV::UsersData;
    game->AddDataProvider(users.Get());
    Ptr<TEV::ChatCommunicationData> chat = new TEV::ChatCommunicationData;
    game->AddDataProvider(chat.Get());
    Ptr<TEV::LobbyData> lobby = new TEV::LobbyData(true, true, nullptr);
    game->AddDataProvider(lobby.Get());
    lobby->ChangeOnlineAccount(Ptr<Kiln::OnlineAccount>(new Kiln::OnlineAccount(kMe)));
    TEV::test::FeedSessionGroup(*chat, kSession, kGroup);

    Ptr<TEV::ChatHolder> holder = new TEV::ChatHolder(nullptr, lobby.Get());
    holder->InitUI();
    holder->SetSize(1000, 800);

    std::optional<TEV::test::LoopbackLink> link;
    link.emplace(server.Url(), kProtocolVersion);
    ASSERT_TRUE(link->WaitOpen());
    ASSERT_TRUE(server.WaitForClient());
    link->SendQueued(*game->GetNetClient());
    const size_t before = server.Received().size();

    // Typed and sent with the button, then typed into the session chat and submitted.
    TEV::UIButtonEvent push;
    holder->GetInputBox()->SetText("anyone for a flight?");
    ASSERT_TRUE(holder->ProcessGesture(holder->GetSendButton()->GetAccepterFace(), &push));
    holder->ShowSessionChat(kSession, "Evening run");
    holder->GetInputBox()->SetText("ready when you are");
    TEV::UIInputSubmitEvent submit;
    ASSERT_TRUE(holder->ProcessGesture(holder->GetInputBox()->GetAccepterFace(), &submit));
    link->SendQueued(*game->GetNetClient());
    // The lobby line, the session's page asked for, its chat marked read, the session line.
    ASSERT_TRUE(server.WaitForEnvelopes(before + 4));

    std::vector<netfakes::Envelope> lines;
    for (const netfakes::Envelope& envelope : server.Received())
        if (query(envelope) == "chat_lobby_msg" || envelope.MessageId() == "KILN_SendChatMessageMsg")
            lines.push_back(envelope);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(query(lines[0]), "chat_lobby_msg");
    EXPECT_EQ(field(lines[0], "gameID"), "1");
    EXPECT_EQ(field(lines[0], "userID"), std::to_string(kMe));
    EXPECT_EQ(field(lines[0], "msg"), "\"anyone for a flight?\"");
    EXPECT_EQ(lines[1].MessageId(), "KILN_SendChatMessageMsg");
    EXPECT_EQ(field(lines[1], "sessionID"), std::to_string(kSession));
    EXPECT_EQ(field(lines[1], "_groupID"), std::to_string(kGroup));
    EXPECT_EQ(field(lines[1], "_text"), "\"ready when you are\"");
    // Nothing is shown before the server has the line.
    TEV::ChatWidget* sessionChat = holder->GetWidget(TEV::ChatAdapter::CHAT_SESSION);
    EXPECT_EQ(sessionChat->GetAdapter()->GetCount(), 0);

    TEV::NetChatMessage pushed;
    pushed.messageID = 1;
    pushed.authorID = kMe;
    pushed.login = "me";
    pushed.text = "ready when you are";
    TEV::test::FeedPush(*chat, kGroup, pushed);
    ASSERT_EQ(sessionChat->GetAdapter()->GetCount(), 1);
    EXPECT_EQ(std::string(sessionChat->GetAdapter()->messages[0].text.c_str()), "ready when you are");

    holder = nullptr;
    link.reset();
    EXPECT_TRUE(server.WaitForDisconnect());
}

}  // namespace lobby_chat_loopback_test
