// The friends corner against the fake login and game servers on loopback: without an
// online account the button asks for one and "I have one" tells the owner to log in; once
// logged in, the button shows the online friends of the server's relation map, a friend's
// chat line pushed by the server raises the counter on the button, a tap slides the panel in
// and a tap right of it slides it out again.
#include "TEVTestGame.h"

#include "TEV/TEVChatCommunicationData.h"
#include "TEV/TEVFriendList.h"
#include "TEV/TEVFriendScene.h"
#include "TEV/TEVFriendlistDialog.h"
#include "TEV/TEVNotifCircle.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUserRelationsBase.h"
#include "TEV/TEVUsersData.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnDataListener.h"
#include "Kiln/Network/KilnLoginRequest.h"
#include "Kiln/Network/KilnLoginServer.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "FakeClock.h"
#include "KilnNetClientPump.h"
#include "NetFakesChatService.h"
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

namespace LS = Kiln::LoginServer;
using Kiln::NetClient;
using Kiln::String;
using netfakes::GameServer;
using netfakes::Node;

// Named apart from the other files of the unity batch.
namespace friend_scene_loopback {

// The ids tie the fakes together: 11 is also vex's key in the relation map, and the pair group
// holds these two users.
constexpr int kAda = 1;
constexpr int kVex = 11;
constexpr int kPairGroup = 91;

// Keeps the class name of each event it hears. The list is never cleared, so Saw() stays true once
// an event has come, which suits a condition that is polled.
class EventNames : public Kiln::DataListener {
public:
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*) override
    {
        names.push_back(event->GetTEVClassName());
    }
    bool Saw(const std::string& name) const { return std::find(names.begin(), names.end(), name) != names.end(); }
    std::vector<std::string> names;
};

// Notes the choices made in the dialog, checking the event's class before the cast because
// ProcessGesture can be handed other events, or null.
class Choices : public TEV::UIComponent {
public:
    using TEV::UIComponent::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter*, const Kiln::GestureEvent* event) override
    {
        if (event && event->Is(TEV::FriendlistDialogEvent::CLASS_NAME))
            choices.push_back(static_cast<const TEV::FriendlistDialogEvent*>(event)->choice);
        return false;
    }
    std::vector<int> choices;
};

// One entry of the server's relation map. The user id stands in it twice, as the target and inside
// the account, and the state text decides whether the friend counts as online.
Node Record(int userId, const char* login, const char* state)
{
    return Node::Mapping({{"targetID", Node::Int(userId)},
                          {"type", Node::Int(1)},
                          {"seen", Node::Bool(true)},
                          {"accountInfo", Node::Mapping({{"userID", Node::Int(userId)},
                                                         {"login", Node::Text(login)},
                                                         {"online_state", Node::Text(state)},
                                                         {"gameID", Node::Int(1)}})}});
}

class FriendSceneLoopbackTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        // With 0, reading the fake clock does not move it on.
        FakeClock::advancePerReadUs = 0;
        LS::Reset();
        certs = LoopbackTestCertificates();
        if (certs.empty())
            GTEST_SKIP() << "the openssl command could not make the test certificates";
        // Made only after the certificate check, so a skipped test reaches TearDown with no game;
        // hence the null checks there.
        game = new TEV::test::TestGame(2048, 1536);
        // The client's version, 350, is also the one given to the game server and named in the
        // login answer.
        game->SetConfig(Kiln::Config::LoadFromYamlString(String::Wrap("version: 7\nclient_api_version: 350\n")));
        profiles = new TEV::Profiles;
        player = new TEV::Profile("Ada");
        profiles->SetActiveProfileInMemory(player.Get());
        game->SetProfiles(profiles);
        users = new TEV::UsersData;
        game->AddDataProvider(users.Get());
        relations = new TEV::UserRelations;
        game->AddDataProvider(relations.Get());
        // The listener is a plain member of the fixture, registered through a weak pointer, and
        // TearDown takes it out again.
        relations->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&events));
        chat = new TEV::ChatCommunicationData;
        game->AddDataProvider(chat.Get());
        login = std::make_unique<netfakes::LoginServer>(certs + "/leaf.pem", certs + "/leaf.key");
        ASSERT_TRUE(login->Ok());
        server = std::make_unique<GameServer>(350, certs + "/leaf.pem", certs + "/leaf.key");
        // The account is prepared here but not given to the player, so the test can begin without
        // one.
        account = new Kiln::OnlineAccount(kAda);
        account->login = "ada";
        account->clientToken = "tok-123";
        // Registers the fake login server and keeps its index in the account, so that a login goes
        // there.
        account->loginServerIndex = LS::AddCustomLoginServerURL(String(login->Url().c_str()), true);
        account->onlineState = Kiln::KilnOnlineState::IN_LOBBY;
        // The login answer names the fake game server as its endpoint, which is how the client
        // gets from one server to the other.
        const std::string answer =
            "{\"login\":\"ada\",\"server_version\":350,\"last_ack_msg\":65535,"
            "\"endpoints\":[\"" +
            server->Url() + "\"]}";
        // Two more of the same: an attempt the transport loses is sent again.
        login->Script(std::vector<netfakes::LoginReply>(3, netfakes::LoginReply::Login(answer)));
    }
    void TearDown() override
    {
        if (game) {
            relations->RemoveListener(Kiln::WeakPtr<Kiln::DataListener>(&events));
            game->ClearScenes();
            // The client hangs up first, so that the wait below can see the disconnect instead of
            // running to its limit.
            game->GetNetClient()->CloseConnectionInternal();
        }
        if (server)
            server->WaitForDisconnect(std::chrono::milliseconds(2000));
        // These resets have to be explicit: members are destroyed in reverse order of declaration,
        // which would take the game server away before the chat service that still has to leave
        // it.
        chatService.reset();
        server.reset();
        login.reset();
        if (game)
            game->SetProfiles(nullptr);
        // The data providers are released before the game, and all of them before the login
        // servers and the platform are reset.
        chat = nullptr;
        relations = nullptr;
        users = nullptr;
        game = nullptr;
        LS::Reset();
        PlatformFixture::TearDown();
    }

    // Drives the client until the condition holds and returns false if it never does, so callers
    // wrap it in ASSERT_TRUE. The condition is asked repeatedly and should only read state.
    bool Pump(const std::function<bool()>& done)
    {
        return PumpNetClient(
            *game->GetNetClient(), [&] { game->GetNetClient()->Update(0); }, done);
    }
    // Delivers a button event straight to the listener with the button as its source, so no touch
    // position or layout is involved.
    static void Push(TEV::UIListener& target, TEV::UITextButton* button)
    {
        TEV::UIButtonEvent event;
        target.ProcessGesture(button->GetAccepterFace(), &event);
    }

    std::string certs;
    Ptr<TEV::test::TestGame> game;
    Ptr<TEV::Profiles> profiles;
    Ptr<TEV::Profile> player;
    Ptr<TEV::UsersData> users;
    Ptr<TEV::UserRelations> relations;
    Ptr<TEV::ChatCommunicationData> chat;
    EventNames events;
    // It leaves the game server as it goes, so it goes first.
    std::unique_ptr<netfakes::ChatService> chatService = std::make_unique<netfakes::ChatService>();
    std::unique_ptr<netfakes::LoginServer> login;
    std::unique_ptr<GameServer> server;
    Ptr<Kiln::OnlineAccount> account;
};

TEST_F(FriendSceneLoopbackTest, WithoutAnAccountItAsksAndOnceLoggedInItCountsAndSlidesThePanel)
{
    // Null settings are allowed here; the panel still has settings to read, as the tap at the end
    // relies on.
    Ptr<TEV::FriendList> panel = new TEV::FriendList(nullptr, false);
    // As the game's start-up does: the panel hears its client's connection.
    game->GetNetClient()->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(panel.Get()));
    Ptr<TEV::FriendScene> scene =
        new TEV::FriendScene(String("Friendlist/friendlist_icon.png"), panel.Get(), TEV::CORNER_BOTTOM_LEFT, false);
    scene->GetOpenButton()->SetSize(149, 86);
    game->AddScene(scene.Get());
    Ptr<Choices> owner = new Choices;
    // Stands in for the dialog's owner, who is told of the choice and has to start the login.
    scene->GetNoAccountDialog()->RegisterListener(TEV::FriendlistDialogEvent::CLASS_NAME, owner.Get());

    // The player has no online account yet, so the button brings up the question and the scene
    // stays closed.
    Push(*scene, scene->GetOpenButton());
    ASSERT_TRUE(scene->GetNoAccountDialog()->IsShown()) << "no account: the question";
    EXPECT_FALSE(scene->IsShown());
    Push(*scene->GetNoAccountDialog(), scene->GetNoAccountDialog()->GetHaveOneButton());
    EXPECT_EQ(owner->choices, (std::vector<int>{TEV::FriendlistDialogEvent::CHOICE_LOG_IN}));
    EXPECT_FALSE(scene->GetNoAccountDialog()->IsShown());

    // The user logs in; the server knows four friends, three of them online.
    player->onlineAccount = account;
    // Each key repeats the user id of its record. 11, 12 and 13 are in a game, a lobby and a
    // session, and 14 is offline.
    const Node list = Node::Mapping({{"1", Node::Mapping({{"11", Record(11, "vex", "in_game")},
                                                          {"12", Record(12, "bo", "in_lobby")},
                                                          {"13", Record(13, "mara", "in_session")},
                                                          {"14", Record(14, "pip", "offline")}})}});
    // The answer is set before the connection opens, so it is ready whenever the client asks for
    // the relations.
    server->Answer("TEV_AskRelationListMsg", {GameServer::LobbyEnvelope("TEV_RelationsListMsg", list)});
    // The pair has to exist on the server before the client asks for its groups, or vex's entry
    // would get no group.
    chatService->AddGroup({kPairGroup, "pair", 0, {kAda, kVex}, true, {}});
    chatService->Attach(*server, kAda, "ada");
    server->ConfirmClients(true);
    // Takes the player's account through the login server to the game server; it is not finished
    // on return, so the wait follows.
    ASSERT_TRUE(game->GetNetClient()->OpenConnectionAutomatic(player.Get()));
    ASSERT_TRUE(Pump([&] { return game->GetNetClient()->IsConnected(); }))
        << NetClient::ToString(game->GetNetClient()->GetState());
    // Tells the game's data providers about the login. The relation map is waited for only after
    // this.
    game->OnLoginNotifyProviders(account.Get());
    ASSERT_TRUE(Pump([&] { return events.Saw("RelationsMapDE"); }));
    // 11, 12 and 13 make the 3; the offline friend is left out.
    EXPECT_EQ(scene->GetOpenButton()->GetText(), String("3"));
    ASSERT_TRUE(panel->IsAbleToShow()) << "the panel took the account with the connection";

    // Vex writes: the server pushes the line into their pair, and the counter on the button
    // comes up with it.
    ASSERT_TRUE(Pump([&] {
        return panel->GetFriendItemData(kVex) && panel->GetFriendItemData(kVex)->chatGroupId == kPairGroup;
    })) << "the groups answer links vex's entry to their pair";
    // Accepts both a counter that does not exist yet and one without a positive number.
    EXPECT_FALSE(scene->GetUnseenCounter() && scene->GetUnseenCounter()->GetNumber() > 0) << "nothing unseen yet";
    netfakes::ChatService::Line line;
    line.id = 1;
    line.author = kVex;
    line.login = "vex";
    line.text = "fancy a flight?";
    line.timestamp = 1767225600;
    // Pushed to Ada only, with vex as the author, so it is an incoming line for the logged-in
    // user.
    ASSERT_TRUE(chatService->Push(kPairGroup, {kAda}, line));
    ASSERT_TRUE(Pump([&] { return scene->GetUnseenCounter() && scene->GetUnseenCounter()->GetNumber() == 1; }));
    // The one line shows in two places, in vex's entry and in the total on the button.
    EXPECT_EQ(panel->GetFriendItemData(kVex)->unreadCount, 1);
    EXPECT_EQ(scene->GetUnseenCounter()->GetParent(), scene->GetOpenButton()) << "on the button";

    // The same press that asked for an account at the start now opens the panel.
    Push(*scene, scene->GetOpenButton());
    EXPECT_TRUE(scene->IsShown());
    EXPECT_TRUE(panel->IsVisible());
    Kiln::TapGestureEvent tap;
    // 100 to the right of the panel's edge: with a width of 640 the tap lands at x = 740, well
    // inside the 2048 wide screen.
    tap.Set(panel->GetSettings()->panelWidth + 100, 700);
    // Sent through the scene's back area, and the scene must claim the tap as well as close.
    EXPECT_TRUE(scene->ProcessGesture(static_cast<Kiln::GestureAccepter*>(scene->GetBackArea()), &tap));
    EXPECT_FALSE(scene->IsShown()) << "a tap right of the panel";
}

}  // namespace friend_scene_loopback
