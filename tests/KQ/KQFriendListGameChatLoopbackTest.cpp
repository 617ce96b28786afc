// Two players of one online game, each device on a fake game server of its own over a loopback
// websocket, the servers sharing one chat service. Bea's device runs the game with the friends
// panel: the mission's start turns the panel's game chat on; what Ann types into her game
// chat reaches Bea as the session's chat push (counted on the game-chat tab while Bea is on
// the friends tab) and as the game's chat event; flipping to the game chat clears the count
// and tells the server; a friend request typed into the find-user field reaches the server,
// whose confirmation moves the user among the friends; a screen change hides the open chat and
// the mission's end turns the game chat off again. While the game replays, its chat events
// fill the game chat without telling the server anything.
#include "../TEV/TEVChatFeed.h"
#include "../TEV/TEVLoopbackLink.h"
#include "../TEV/TEVTestGame.h"
#include "KQLoopbackRelay.h"
#include "KQSessionFixture.h"

#include "KQFriendList.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionDescription.h"
#include "KQMissionHandler.h"
#include "KQProfile.h"
#include "KQProfiles.h"
#include "KQShipPlan.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVChatCommunicationData.h"
#include "TEV/TEVChatCommunicationMessages.h"
#include "TEV/TEVChatWindow.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVFriendChatAdapter.h"
#include "TEV/TEVFriendList.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVLobbyOnlineAccount.h"
#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVNotifCircle.h"
#include "TEV/TEVPopupScene.h"
#include "TEV/TEVUIEvent.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUserFindAutocomplete.h"
#include "TEV/TEVUserRelationsBase.h"
#include "TEV/TEVUsersData.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnEngineEvents.h"
#include "Kiln/KilnVirtualScreen.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnNetPlayersInfo.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "NetFakesChatService.h"
#include "NetFakesGameServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace friend_game_chat_loopback {

using netfakes::GameServer;
using netfakes::Node;

// Both fake servers and both links are built with this one value, so the two ends of each
// websocket name the same protocol version.
constexpr int32_t kProtocolVersion = loopback_relay::kVersion;
// These ids tie the pieces together: accounts, mission seats, chat members and line authors all
// use them. The canned login suggestion spells 42 as text, so changing this value means changing
// that key too.
constexpr int kAnn = 42;
constexpr int kBea = 43;
constexpr int kSession = 5150;
// The chat group has an id of its own. Lines and seen marks are looked up in the service by 90,
// while game events and accounts carry the session id 5150.
constexpr int kSessionGroup = 90;

// Gives null when the text does not parse or its root is not a map, for example a bare list.
Ptr<Kiln::ConfigMapping> Json(const char* text)
{
    Ptr<Kiln::Config> tree = Kiln::Config::LoadFromJsonString(text, int(strlen(text)));
    // The map gets a Ptr of its own before the local tree is released on return.
    return tree && tree->IsMap() ? Ptr<Kiln::ConfigMapping>(tree->AsMapping()) : nullptr;
}

// The online state and session id are filled in before the lobby account is built around the plain
// account, so the wrapper starts from a user already in session 5150.
Ptr<TEV::LobbyOnlineAccount> InSession(int userId, const char* login)
{
    Ptr<Kiln::OnlineAccount> account = new Kiln::OnlineAccount(userId);
    account->login = login;
    account->onlineState = Kiln::KilnOnlineState::IN_SESSION;
    account->sessionId = kSession;
    return new TEV::LobbyOnlineAccount(account.Get());
}

// Builds one entry of a relation list as the server would send it. The same user id goes in twice,
// as the target and inside the account info. The friend confirmation uses it with type 2, after
// which the panel must report the user as a friend.
Node Record(int userId, int type, const char* login)
{
    return Node::Mapping({{"targetID", Node::Int(userId)},
                          {"type", Node::Int(type)},
                          {"seen", Node::Bool(true)},
                          {"accountInfo", Node::Mapping({{"userID", Node::Int(userId)},
                                                         {"login", Node::Text(login)},
                                                         {"online_state", Node::Text("in_session")},
                                                         {"gameID", Node::Int(1)}})}});
}

// Ann's device: the framework's client with its own chat and its panel's chat pane on the
// session's chat.
struct AnnsDevice {
    // Leaves Ann's game as the current one. Bea's side has to make her own game current again
    // before it does anything, which her PumpUntil does on entry.
    explicit AnnsDevice(GameServer& server)
    {
        game = new TEV::test::TestGame;
        // The current game is global to the process, so it is switched before the data and the
        // panel are built; whatever they look up while being built is then Ann's and not Bea's.
        Kiln::SetCurrentGame(game.Get());
        users = new TEV::UsersData;
        game->AddDataProvider(users.Get());
        chat = new TEV::ChatCommunicationData;
        game->AddDataProvider(chat.Get());
        account = new Kiln::OnlineAccount(kAnn);
        account->login = "ann";
        panel = new TEV::FriendList(nullptr, false);
        panel->InitComponents();
        panel->SetSize(1400, 1500);
        session = new TEV::EventSession;
        session->SetSessionId(kSession);
        // Creating the link does not wait for the connection; the test calls WaitOpen before it
        // pumps.
        link = std::make_unique<TEV::test::LoopbackLink>(server.Url(), kProtocolVersion);
    }
    // Bea's pumping may have left her game current, so Ann's is restored for the teardown. The
    // panel and session are let go before the link and the data, and the game last. Her game is
    // still the current one afterwards, so the caller must set another.
    ~AnnsDevice()
    {
        Kiln::SetCurrentGame(game.Get());
        panel = nullptr;
        session = nullptr;
        link.reset();
        chat = nullptr;
        users = nullptr;
        game = nullptr;
    }
    // Sends what is queued, then receives and sends for at most 20 rounds, so a condition that
    // never comes true ends in false and not in a hang. A condition that already holds takes no
    // packet. It is evaluated again for the result, so it must have no side effects.
    bool PumpUntil(const std::function<bool()>& done)
    {
        Kiln::SetCurrentGame(game.Get());
        link->SendQueued(*game->GetNetClient());
        for (int i = 0; i < 20 && !done(); ++i) {
            link->ReceivePacket(*game->GetNetClient());
            // Replies queued while the packet was handled go out in the same round, so the next
            // receive can already bring their answers.
            link->SendQueued(*game->GetNetClient());
        }
        return done();
    }
    // Types the text into the game chat's input and sends it.
    void Type(const char* text)
    {
        Kiln::SetCurrentGame(game.Get());
        TEV::ChatWindow* pane = panel->GetChatWindow();
        // Ann's device runs no mission that would turn the game chat on, so the pane is tied to
        // the session and put online by hand before anything is typed.
        pane->SetSession(session.Get());
        pane->SetOnline();
        pane->GetInputBox()->SetText(text);
        TEV::UIButtonEvent push;
        // The push is addressed to the send button's face, the way a tap would arrive. The line
        // reaches the server once PumpUntil sends the queue.
        pane->ProcessGesture(pane->GetSendButton()->GetAccepterFace(), &push);
    }

    Ptr<TEV::test::TestGame> game;
    Ptr<TEV::UsersData> users;
    Ptr<TEV::ChatCommunicationData> chat;
    Ptr<Kiln::OnlineAccount> account;
    Ptr<TEV::FriendList> panel;
    Ptr<TEV::EventSession> session;
    std::unique_ptr<TEV::test::LoopbackLink> link;
};

// Bea's device, built on the fixture's own game. SetUp makes no link: a test that talks to a
// server creates one, and a test without one leaves its messages in the client's queue, where they
// can be counted.
class FriendListGameChatLoopbackTest : public GameSessionFixture<KQ::Game> {
protected:
    // The order matters: the base makes the game ready first, the account is complete before its
    // profile is added, and the data providers are registered before the panel that works on them
    // is built.
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        game->SetConnectionSceneEnabled(false);
        profiles = new KQ::Profiles;
        game->SetProfiles(Ptr<TEV::Profiles>(profiles.Get()));
        bea = new KQ::Profile(Kiln::String("Bea"));
        bea->onlineAccount = new Kiln::OnlineAccount(kBea);
        bea->onlineAccount->login = "bea";
        profiles->AddProfile(bea.Get(), true);
        users = new TEV::UsersData;
        game->AddDataProvider(users.Get());
        relations = new TEV::UserRelations;
        game->AddDataProvider(relations.Get());
        chat = new TEV::ChatCommunicationData;
        game->AddDataProvider(chat.Get());
        lobby = new TEV::LobbyData(false, false, nullptr);
        lobby->autoLoadLists = false;
        game->AddDataProvider(lobby.Get());
        panel = new KQ::FriendList(false);
        panel->InitComponents();
        panel->SetSize(1400, 1500);
        // The panel is handed over only once its components exist, since the game drives it from
        // here on, as at mission start and screen changes.
        game->SetFriendList(Ptr<TEV::FriendList>(panel.Get()));
    }
    // Also has to cope with a test stopped halfway by a failed assertion: Ann's destructor may
    // have left her game current, and the link may still be open. The panel is taken out of the
    // game and the link closed before the base tears the game down; the data is released after
    // that.
    void TearDown() override
    {
        Kiln::SetCurrentGame(game.Get());
        game->SetFriendList(nullptr);
        panel = nullptr;
        link.reset();
        GameSessionFixture::TearDown();
        lobby = nullptr;
        chat = nullptr;
        relations = nullptr;
        users = nullptr;
    }

    // Bea's device: sends what is queued, takes packets and runs the game's events until the
    // condition holds (bounded).
    bool PumpUntil(const std::function<bool()>& done)
    {
        Kiln::SetCurrentGame(game.Get());
        link->SendQueued(*game->GetNetClient());
        for (int i = 0; i < 20 && !done(); ++i) {
            link->ReceivePacket(*game->GetNetClient());
            // Asked for afresh each round, because there is no session during login and it appears
            // only with the mission. Events the packet brought are run here, before the replies go
            // out.
            if (KQ::GameSession* running = KQ::GetZUDezeSession())
                running->ProcessEvents(16);
            link->SendQueued(*game->GetNetClient());
        }
        return done();
    }

    // The online mission of both users, Bea's seat this device's, as the lobby starts it.
    void StartTheGame()
    {
        // The session is put into the lobby's list by hand under the same id the mission names
        // below, with both users in it, before the mission starts.
        Ptr<TEV::MultiplayerSession> listed =
            lobby->OnNewRunningSession(kSession, Json(R"({"name":"Night run"})").Get());
        listed->users = {InSession(kAnn, "ann"), InSession(kBea, "bea")};
        KQ::MissionDescription mission;
        mission.version = 350;
        mission.isOnline = true;
        mission.onlineSessionId = kSession;
        mission.availableShipPlans = {Kiln::String("I")};
        KQ::MissionRound round;
        round.shipPlanType = KQ::ShipPlan::TypeI;
        mission.rounds = {round};
        Kiln::NetPlayersInfo& seats = mission.GetNetPlayersInfo();
        // Only the first pair spells out its type; the second takes it from there. The seats name
        // the same two users as the lobby's session, so both lists agree on who plays.
        for (const auto& [user, login] : {std::pair<int, const char*>{kAnn, "ann"}, {kBea, "bea"}}) {
            Kiln::NetPlayersInfo::PlayerInfo seat;
            seat.userId = uint32_t(user);
            seat.login = login;
            seats.players.insert(seat);
        }
        // The handler is stored in the game before it runs, so code reached from the mission's
        // start finds this handler. Afterwards the running session can be fetched.
        game->missionHandler = new KQ::MissionHandler(mission);
        game->missionHandler->HandleMissionInit();
    }

    Ptr<KQ::Profiles> profiles;
    Ptr<KQ::Profile> bea;
    Ptr<TEV::UsersData> users;
    Ptr<TEV::UserRelations> relations;
    Ptr<TEV::ChatCommunicationData> chat;
    Ptr<TEV::LobbyData> lobby;
    Ptr<KQ::FriendList> panel;
    // Null until a test creates it. PumpUntil uses it unchecked, so it must exist before the first
    // pump.
    std::unique_ptr<TEV::test::LoopbackLink> link;
};

// Both the author and the exact text must match. The text is compared as the adapter holds it, so
// a typed "<b>" is found only as "&lt;b&gt;". A null adapter counts as having no lines.
bool HasLine(TEV::FriendChatAdapter* adapter, int author, const std::string& text)
{
    for (int i = 0; adapter && i < adapter->GetCount(); ++i) {
        const TEV::FriendChatAdapter::Item* item = adapter->GetItem(i);
        if (item && item->senderID == author && std::string(item->text.c_str()) == text)
            return true;
    }
    return false;
}

// Copies the matching envelopes in the order they were received, so the size tells how often the
// client sent that message; none gives an empty list.
std::vector<netfakes::Envelope> Named(const GameServer& server, const std::string& id)
{
    std::vector<netfakes::Envelope> out;
    for (const netfakes::Envelope& envelope : server.Received())
        if (envelope.MessageId() == id)
            out.push_back(envelope);
    return out;
}

// One continuous story in which later steps rest on earlier ones: the unseen count of 1 raised by
// Ann's first line must survive two game events and fall to 0 only when Bea flips to the game
// chat.
TEST_F(FriendListGameChatLoopbackTest, AnnsGameChatLineReachesBeasPanelAndHerFriendRequestIsConfirmed)
{
    GameServer serverA(kProtocolVersion);
    GameServer serverB(kProtocolVersion);
    netfakes::ChatService service;
    // The group carries the name the client's own message class derives from the session id, so
    // the request for the session's lines finds it. It starts without lines.
    service.AddGroup({kSessionGroup,
                      TEV::AskChatMessagesMsg::GetSessionChatGroupName(kSession).c_str(),
                      kSession,
                      {kAnn, kBea},
                      false,
                      {}});
    // Each server speaks for one user, but both are attached to the same service, which is how a
    // line typed on one reaches the other.
    service.Attach(serverA, kAnn, "ann");
    service.Attach(serverB, kBea, "bea");
    // Bea's relations: nobody yet. Typing "ann" suggests Ann; her request is confirmed at once.
    serverB.Answer("TEV_AskRelationListMsg",
                   {GameServer::LobbyEnvelope("TEV_RelationsListMsg", Node::Mapping({{"1", Node::Mapping()}}))});
    // The suggestion maps a user id, written as text, to a login: "42" with "ann" is what later
    // makes the field select kAnn.
    serverB.Answer(
        "KILN_AskAutocompleteLoginMessage",
        {GameServer::LobbyEnvelope("KILN_AutocompleteLoginResponseMessage",
                                   Node::Mapping({{"_logins", Node::Mapping({{"42", Node::Text("ann")}})}}))});
    // Bea is the sender and Ann the target, while the relation record describes Ann, because it is
    // the entry for Bea's list.
    serverB.Answer("TEV_FriendRequestMsg",
                   {GameServer::LobbyEnvelope("TEV_FriendRequestResponseConfirmMsg",
                                              Node::Mapping({{"_senderUserID", Node::Int(kBea)},
                                                             {"_targetUserID", Node::Int(kAnn)},
                                                             {"_accept", Node::Bool(true)},
                                                             {"_relation", Record(kAnn, 2, "ann")}}))});

    // Bea logs in: her chat groups and relations arrive.
    link = std::make_unique<TEV::test::LoopbackLink>(serverB.Url(), kProtocolVersion);
    // Both ends are waited for: the client's side being open does not yet mean the server has
    // registered its client.
    ASSERT_TRUE(link->WaitOpen());
    ASSERT_TRUE(serverB.WaitForClient());
    // The account changes come after the link is open, and the pump below carries their requests.
    // The groups must be in before the mission starts, so the session's chat is known when the
    // game chat turns on.
    chat->ChangeOnlineAccount(bea->onlineAccount);
    relations->ChangeOnlineAccount(bea->onlineAccount);
    ASSERT_TRUE(PumpUntil([&] { return chat->IsGroupsInfoReceived(); }));
    ASSERT_EQ(panel->GetOwnAccount(), bea->onlineAccount.Get());

    // The online game starts: its game chat is on, and its newest lines are asked for.
    StartTheGame();
    KQ::GameSession* running = KQ::GetZUDezeSession();
    ASSERT_NE(running, nullptr);
    ASSERT_EQ(int(running->GetSessionId()), kSession);
    ASSERT_TRUE(panel->IsInGameChatEnabled()) << "the mission's start turns the game chat on";
    EXPECT_EQ(panel->GetInGameSession(), running);
    EXPECT_EQ(panel->GetInGameAdapter()->GetFriends().size(), 2u) << "both players are members";
    ASSERT_TRUE(panel->GetGameChatTab());
    EXPECT_TRUE(panel->GetGameChatTab()->IsVisible());
    // Downloaded means the answer has come, even with no lines in it. Waiting here keeps Ann's
    // line out of this first page, so it has to arrive as a push.
    ASSERT_TRUE(PumpUntil([&] { return panel->IsGameChatDownloaded(); }));
    EXPECT_FALSE(panel->IsInGameTabShown()) << "Bea stays on the friends tab";

    // Ann types into her game chat.
    auto ann = std::make_unique<AnnsDevice>(serverA);
    ASSERT_TRUE(ann->link->WaitOpen());
    ASSERT_TRUE(serverA.WaitForClient());
    ann->chat->ChangeOnlineAccount(ann->account);
    ASSERT_TRUE(ann->PumpUntil([&] { return ann->chat->IsGroupsInfoReceived(); }));
    ann->Type("shields up, Bea");
    // Waits on the service and not on a panel, which proves the line was really posted before
    // Bea's side is examined.
    ASSERT_TRUE(ann->PumpUntil([&] { return service.Lines(kSessionGroup).size() == 1; }));
    // Kept as a copy, because its id is compared later with what Bea is recorded as having seen.
    const netfakes::ChatService::Line posted = service.Lines(kSessionGroup)[0];
    EXPECT_EQ(posted.author, kAnn);
    EXPECT_EQ(posted.text, "shields up, Bea");

    // Bea hears of it as the session's chat push: one unseen on the game-chat tab.
    ASSERT_TRUE(PumpUntil([&] { return panel->GetUnseenGameChat() == 1; }));
    EXPECT_TRUE(HasLine(panel->GetGameChatAdapter(), kAnn, "shields up, Bea"));
    ASSERT_TRUE(panel->GetGameChatTabCircle());
    EXPECT_EQ(panel->GetGameChatTabCircle()->GetNumber(), 1);
    EXPECT_TRUE(panel->GetGameChatTabCircle()->IsVisible());

    // Ann's line as the game's chat event, which the server hands on into the session's events.
    const auto annSays = [&](const char* text, int32_t eventId) {
        Ptr<Kiln::EventChatMessage> said = new Kiln::EventChatMessage(Kiln::TEVApp(game->GetAppID()));
        said->chatKind = Kiln::EventChatMessage::CHAT_FREE_TEXT;
        said->messageText = text;
        said->senderUserId = kAnn;
        said->gameSessionId = kSession;
        // The event id is set on the encoded form, not on the chat event; the two events sent
        // below use 1 and 2.
        netfakes::GameEventSeen event = loopback_relay::Encode(said.Get(), kSession);
        event.eventId = eventId;
        return event;
    };
    // The same line comes again as the game's chat event: it is one line, not two.
    const netfakes::GameEventSeen echo = annSays("shields up, Bea", 1);
    // The wait is on the session's history growing by one. Waiting on the panel's count would
    // prove nothing, since it is meant to stay the same and would also do so if the event had not
    // arrived yet.
    const size_t heard = running->GetChatHistory().size();
    const int lines = panel->GetGameChatAdapter()->GetCount();
    ASSERT_TRUE(serverB.SendEvents({echo}));
    ASSERT_TRUE(PumpUntil([&] { return running->GetChatHistory().size() == heard + 1; }));
    EXPECT_EQ(panel->GetGameChatAdapter()->GetCount(), lines) << "one line, however it came";

    // A line that came only as the game's chat event.
    const netfakes::GameEventSeen event = annSays("<b>mind the asteroids</b>", 2);
    // This text was never posted to the service, so no push comes with it. The panel gains a line
    // while the unseen count stays at 1.
    const int before = panel->GetGameChatAdapter()->GetCount();
    ASSERT_TRUE(serverB.SendEvents({event}));
    ASSERT_TRUE(PumpUntil([&] { return panel->GetGameChatAdapter()->GetCount() == before + 1; }));
    EXPECT_TRUE(HasLine(panel->GetGameChatAdapter(), kAnn, "&lt;b&gt;mind the asteroids&lt;/b&gt;"))
        << "a typed line shows as typed";
    EXPECT_EQ(panel->GetUnseenGameChat(), 1) << "the event counts nothing of its own while on the friends tab";
    EXPECT_EQ(panel->GetGameChatTabCircle()->GetNumber(), 1);

    // Bea flips to the game chat: nothing unseen, and the server hears she has seen the line.
    panel->FlipToGroupChat();
    EXPECT_TRUE(panel->IsInGameTabShown());
    EXPECT_TRUE(panel->IsChatWindowShown());
    EXPECT_EQ(panel->GetUnseenGameChat(), 0);
    // The circle may be hidden or show zero; only a visible circle with a number above zero fails.
    EXPECT_FALSE(panel->GetGameChatTabCircle()->IsVisible() && panel->GetGameChatTabCircle()->GetNumber() > 0);
    // Flipping only queues the seen mark. Sending once is enough, as no reply is needed.
    link->SendQueued(*game->GetNetClient());
    // The service takes the mark in while this thread sleeps, so it is polled every 10 ms, up to
    // 500 times or about five seconds. The check after the loop turns a timeout into a failure.
    // Ann's first line is still the service's newest, since the second came only as a game event.
    for (int i = 0; i < 500 && service.LastSeen(kBea, kSessionGroup) != posted.id; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(service.LastSeen(kBea, kSessionGroup), posted.id);

    // A screen change hides the open chat.
    Kiln::VirtualScreen screen;
    screen.screenWidth = 2048;
    screen.screenHeight = 1536;
    // Goes through the game and not the panel, so it also covers the game passing the change on to
    // its friend list.
    game->OnScreenChanged(screen);
    EXPECT_FALSE(panel->IsChatWindowShown());

    // Bea asks Ann to be her friend from the find-user field.
    panel->FlipToMyFriends();
    TEV::UserFindAutocomplete* field = panel->GetFindUserField();
    field->SetText("ann");
    TEV::UIInputChangeEvent change;
    // Setting the text alone stands for no typing, so the change event follows. The field gets it
    // first and the panel second, which lets the panel judge the add button by the field's new
    // state: still disabled, because no user is selected yet.
    field->ProcessGesture(field->GetAccepterFace(), &change);
    panel->ProcessGesture(field->GetAccepterFace(), &change);
    EXPECT_FALSE(panel->GetAddFriendButton()->IsEnabled());
    // The selection needs a round trip: the login request goes out and the suggestion for "ann"
    // comes back.
    ASSERT_TRUE(PumpUntil([&] { return field->GetSelectedUserId() == kAnn; })) << "the whole login typed chooses Ann";
    EXPECT_TRUE(panel->GetAddFriendButton()->IsEnabled());
    TEV::UIButtonEvent push;
    // The push clears the field and disables the button at once, before any answer, so the same
    // request cannot simply be pushed again.
    EXPECT_TRUE(panel->ProcessGesture(panel->GetAddFriendButton()->GetAccepterFace(), &push));
    EXPECT_EQ(std::string(field->GetText().c_str()), "");
    EXPECT_FALSE(panel->GetAddFriendButton()->IsEnabled());
    TEV::PopupScene* popups = game->GetPopupScene();
    ASSERT_TRUE(popups && popups->GetCurrentPopup());
    std::string notice;
    // The class check makes the cast valid. Only direct children are searched, and with several
    // labels the last one's text is kept.
    for (const auto& child : popups->GetCurrentPopup()->GetChildren())
        if (child->Is(TEV::BMLabel::CLASS_NAME))
            notice = static_cast<TEV::BMLabel*>(child.Get())->GetText();
    EXPECT_NE(notice.find("ann"), std::string::npos) << notice;
    ASSERT_TRUE(PumpUntil([&] { return panel->IsFriend(kAnn); })) << "the server's confirmation makes Ann a friend";
    // Exactly one request must have gone out, even though pumping continued after the push.
    const std::vector<netfakes::Envelope> asked = Named(serverB, "TEV_FriendRequestMsg");
    ASSERT_EQ(asked.size(), 1u);
    // Missing data and a missing field both give null, and the assertion stops the test before the
    // pointer is used.
    const Node* target = asked[0].Data() ? asked[0].Data()->Find("_targetUserID") : nullptr;
    ASSERT_TRUE(target);
    EXPECT_EQ(target->integer, kAnn);

    // The game ends: its game chat goes with it.
    game->MissionQuitCleanUp();
    EXPECT_FALSE(panel->IsInGameChatEnabled());
    EXPECT_EQ(panel->GetInGameSession(), nullptr);
    EXPECT_FALSE(panel->GetGameChatTab()->IsVisible());

    // Ann's destructor leaves her own game current and then releases it, so Bea's is made current
    // before her link closes. Both links must be gone before the servers are asked to confirm the
    // disconnects.
    ann.reset();
    Kiln::SetCurrentGame(game.Get());
    link.reset();
    EXPECT_TRUE(serverA.WaitForDisconnect() && serverB.WaitForDisconnect());
}

// The seen marks the client has queued for the server.
int SeenMarks(const Kiln::NetClient& client)
{
    int n = 0;
    // Counts in the client's own queue, which grows without being emptied as long as no link sends
    // it. The class is checked before the cast, and the message id then picks the seen marks out
    // of the other configurable messages.
    for (const Ptr<Kiln::NetMessage>& message : client.GetSentMessages())
        if (message->Is(Kiln::NetMessageConfig::CLASS_NAME))
            n += static_cast<Kiln::NetMessageConfig*>(message.Get())->GetMessageID() ==
                         Kiln::String(TEV::SetChatGroupSeenMsg::CLASS_NAME)
                     ? 1
                     : 0;
    return n;
}

// Runs without server or link: the chat data is fed directly and the events are handed to the
// session, so seen marks pile up in the queue and can be compared. PumpUntil cannot be used here.
TEST_F(FriendListGameChatLoopbackTest, WhileTheGameReplaysItsChatEventsFillTheGameChatButMarkNothingSeen)
{
    chat->ChangeOnlineAccount(bea->onlineAccount);
    StartTheGame();
    KQ::GameSession* running = KQ::GetZUDezeSession();
    ASSERT_NE(running, nullptr);
    ASSERT_TRUE(panel->IsInGameChatEnabled());
    // The group comes first, tying the session to group 90; the empty page then completes the
    // download, and every line counted later comes from an event.
    TEV::test::FeedSessionGroup(*chat, Kiln::SessionId(kSession), kSessionGroup);
    TEV::test::FeedSessionPage(*chat, Kiln::SessionId(kSession), kSessionGroup, {});
    ASSERT_TRUE(panel->IsGameChatDownloaded());
    panel->FlipToGroupChat();
    ASSERT_TRUE(panel->IsInGameTabShown());
    Kiln::NetClient& client = *game->GetNetClient();
    // Taken after the flip, so the mark sent by opening the chat belongs to the baseline. It must
    // be above zero, or the later comparison could pass with marks never being queued at all.
    const int marks = SeenMarks(client);
    ASSERT_GT(marks, 0) << "opening the game chat marks it seen";

    auto line = [&](const char* text) {
        Ptr<Kiln::EventChatMessage> said = new Kiln::EventChatMessage(Kiln::TEVApp(game->GetAppID()));
        said->messageText = text;
        said->senderUserId = kAnn;
        said->gameSessionId = kSession;
        // Received directly by the session, bypassing the network and the event queue, so the
        // effects can be checked right after the call.
        said->Receive(running);
    };
    const int events = running->GetEventsNum();
    // The loading flag is what makes the session count as replaying. Both lines arrive with the
    // game chat open, where a live line would be marked seen, so an unchanged count shows that the
    // flag holds the marks back.
    running->SetIsLoading(true);
    line("first");
    line("second");
    EXPECT_EQ(panel->GetGameChatAdapter()->GetCount(), 2) << "the replayed lines fill the game chat";
    EXPECT_EQ(SeenMarks(client), marks) << "a replay tells the server nothing";
    EXPECT_EQ(running->GetEventsNum(), events) << "the chat adds nothing to the game's log";

    running->SetIsLoading(false);
    line("live");
    EXPECT_EQ(panel->GetGameChatAdapter()->GetCount(), 3);
    // Exactly one more: the live line is marked, and the two replayed ones are not made up for
    // once loading ends.
    EXPECT_EQ(SeenMarks(client), marks + 1) << "a line of the running game on the open tab is seen at once";
    game->MissionQuitCleanUp();
}

}  // namespace friend_game_chat_loopback
