// Each kind of connection failure, and the server's own message and error, as the player
// meets them against the fake login and game servers on loopback: one popup each, with the
// game's text for the kind and the server's words escaped.
#include "KQOnlineLoopbackFixture.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVComponent.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/Network/KilnNetMessage.h"

#include <string>
#include <vector>

namespace net_errors_loopback {

using netfakes::Node;

struct Shown {
    std::string text;
    int time = 0;
};

// Records each popup's text and time instead of showing it.
class PopupGame : public KQ::Game {
public:
    void ShowPopup(Ptr<TEV::Component> panel, int time, const Kiln::String&, Kiln::Config*) override
    {
        shown.push_back({textOf(panel.Get()), time});
    }
    static std::string textOf(TEV::Component* component)
    {
        if (!component)
            return "";
        if (auto* label = dynamic_cast<TEV::BMLabel*>(component))
            return label->GetText();
        for (const auto& child : component->GetChildren())
            if (std::string const text = textOf(child.Get()); !text.empty())
                return text;
        return "";
    }
    std::vector<Shown> shown;
};

class NetErrorsLoopbackTest : public OnlineLoopbackFixture<PopupGame> {
protected:
    void SetUpTest() override { game->LoadGameData(); }

    std::string Key(const char* key, const std::string& arg = "")
    {
        Ptr<TEV::StringManager> strings = game->GetCommonTexts();
        return (arg.empty() ? strings->Msg(Kiln::String(key))
                            : strings->Msg(Kiln::String(key), Kiln::String(arg.c_str())))
            .c_str();
    }
    // A few frames more, in which nothing more may be shown.
    void Settle()
    {
        int frames = 0;
        Pump([&] { return ++frames >= 20; });
    }
    static Node Query(const char* name, Node data)
    {
        return Node::Mapping({{"query", Node::Text(name)},
                              {"messageID", Node::Text(Kiln::NetMessageConfig::CLASS_NAME)},
                              {"data", data}});
    }
};

TEST_F(NetErrorsLoopbackTest, EachRefusedLoginShowsItsTextOnce)
{
    struct Case {
        int status;
        std::string text;
    };
    const Case cases[] = {
        {300, Key("err_connection_old_version")},
        {401, Key("err_connection_wrong_password")},
        {408, Key("err_connection_server_off_msg", "Banned")},
    };
    Kiln::NetClient* client = game->GetNetClient();
    for (const Case& c : cases) {
        game->shown.clear();
        // Spares for the attempts the transport loses.
        login->Script(std::vector<netfakes::LoginReply>(3, netfakes::LoginReply::Status(c.status)));
        ASSERT_TRUE(client->OpenConnectionAutomatic(game->GetActiveProfile().Get())) << c.status;
        ASSERT_TRUE(Pump([&] { return client->GetState() == Kiln::NetClient::STATE_FAILED; })) << c.status;
        Settle();
        ASSERT_EQ(game->shown.size(), 1u) << c.status;
        EXPECT_EQ(game->shown[0].text, c.text) << c.status;
        EXPECT_EQ(game->shown[0].time, 3000) << c.status;
        client->CloseConnectionInternal();
    }
    // A server error or a server without room is retried, and reported as connecting meanwhile.
}

TEST_F(NetErrorsLoopbackTest, EachFailureTheGameServerAnnouncesShowsItsTextOnce)
{
    struct Case {
        Node notice;
        std::string text;
        int time;
    };
    const Case cases[] = {
        {netfakes::GameServer::Notice("KILN_DisconnectByOtherClientMsg"), Key("disconnect_by_oher_client"), 5000},
        // The server's reason enters the markup as it came.
        {netfakes::GameServer::Notice("Kiln_ConnectionFailedMsg",
                                      Node::Mapping({{"reasonDesc", Node::Text("<b>Full</b> & closed")}})),
         Key("err_connection_server_off_msg", "&lt;b&gt;Full&lt;/b&gt; &amp; closed"), 3000},
        {netfakes::GameServer::Notice("Kiln_DisconnectClientMsg", Node::Mapping({{"reason", Node::Int(3)}})),
         Key("err_connection_wrong_password"), 3000},
    };
    Kiln::NetClient* client = game->GetNetClient();
    for (const Case& c : cases) {
        // Another device's taking over forgets the account's token.
        ann->onlineAccount->clientToken = "tok-123";
        ASSERT_NO_FATAL_FAILURE(Connect());
        game->shown.clear();
        ASSERT_TRUE(server->Send({c.notice}));
        ASSERT_TRUE(Pump([&] { return client->GetState() == Kiln::NetClient::STATE_FAILED; })) << c.text;
        Settle();
        ASSERT_EQ(game->shown.size(), 1u) << c.text;
        EXPECT_EQ(game->shown[0].text, c.text);
        EXPECT_EQ(game->shown[0].time, c.time) << c.text;
        client->CloseConnectionInternal();
        server->WaitForDisconnect(std::chrono::milliseconds(2000));
    }
}

TEST_F(NetErrorsLoopbackTest, TheServersOwnMessageAndErrorShowAsWrittenOnce)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    game->shown.clear();
    ASSERT_TRUE(server->Send(
        {Query("server_defined_message", Node::Mapping({{"message", Node::Text("<i>Maintenance</i> at 5")}})),
         Query("server_defined_error", Node::Mapping({{"error", Node::Text("Slow & <u>busy</u>")}})),
         // Without the text nothing is shown.
         Query("server_defined_message", Node::Mapping({{"text", Node::Text("lost")}}))}));
    ASSERT_TRUE(Pump([&] { return game->shown.size() >= 2; }));
    Settle();
    ASSERT_EQ(game->shown.size(), 2u);
    EXPECT_EQ(game->shown[0].text, "&lt;i&gt;Maintenance&lt;/i&gt; at 5");
    EXPECT_EQ(game->shown[1].text, "Slow &amp; &lt;u&gt;busy&lt;/u&gt;");
    EXPECT_EQ(game->shown[0].time, 3000);
    EXPECT_EQ(game->shown[1].time, 3000);
    EXPECT_TRUE(game->GetNetClient()->IsConnected()) << "a message is no failure";
}

}  // namespace net_errors_loopback
