// The online half of an event session: the server's description of a session, the lobby's
// view of the seated users, users handing their seats on, the puppet master's computer
// opponents, turn notices and in-game chat.
#include "PlatformFixture.h"
#include "TEVEventTestSupport.h"
#include "TEVLoopbackLink.h"

#include "TEV/TEVCountDownTimer.h"
#include "TEV/TEVFriendItemData.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVLobbyOnlineAccount.h"
#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVOnlineSessionDescription.h"
#include "TEV/TEVProfile.h"
#include "TEV/message/TEVNetMessages.h"
#include "TEV/message/turn/TEVEndTurnMessage.h"
#include "TEV/message/turn/TEVStartTurnMessage.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnEngineEvents.h"
#include "Kiln/KilnMultiPlayerEventManager.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnOnlineAccount.h"
#include "NetFakesGameServer.h"
#include "NetFakesTree.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using TEV::test::ModelSession;
using TEV::test::Move;
using TEV::test::Seat;

// Gives null for text that does not parse and for a root that is no mapping, so callers can assert
// on the result. The returned Ptr keeps the root mapping alive after the local tree is gone.
Ptr<Kiln::ConfigMapping> Json(const char* text)
{
    Ptr<Kiln::Config> tree = Kiln::Config::LoadFromJsonString(text, int(strlen(text)));
    return tree && tree->IsMap() ? Ptr<Kiln::ConfigMapping>(tree->AsMapping()) : nullptr;
}

TEST(OnlineSessionDescriptionTest, KeysAreReadOnlyWhereTheServersDescriptionHasThem)
{
    // users and slots tell whether the description must hold such a node at all. The other fields
    // are the values expected after reading, defaults included.
    struct Case {
        const char* what;
        const char* json;
        int sessionId;
        int seed;
        const char* name;
        int seen;
        bool users;
        bool slots;
        bool spectating;
        bool spectatingFinished;
        bool puppetMaster;
    };
    // Reading goes in stages. Without "seed" nothing is taken, so even a given sessionID of 42
    // reads as 0. Without a "users" list it stops after the first fields, so "puppetMaster":true
    // still reads as false and "spectating":false as the default true. The finished flag is read
    // only when spectating is false.
    const Case cases[] = {
        {"a full description", R"({"seed":7,"version":3,"sessionID":42,"state":1,"sessionName":"Orbit",
            "user_events_seen":5,"users":[{"userID":1}],"slots":[1],"settings":{"speed":2},
            "server_data":{"a":1},"puppetMaster":true,"spectating":false,"spectating_finished":true})",
         42, 7, "Orbit", 5, true, true, false, true, true},
        {"no seed: every field at its default", R"({"sessionID":42,"sessionName":"Orbit","users":[]})", 0, 0,
         "Multiplayer Session", -1, false, false, true, false, false},
        {"seed without users: the first fields only",
         R"({"seed":7,"sessionID":42,"puppetMaster":true,"spectating":false})", 42, 7, "Multiplayer Session", -1, false,
         false, true, false, false},
        {"users not a list", R"({"seed":7,"users":{"1":2},"puppetMaster":true})", 0, 7, "Multiplayer Session", -1,
         false, false, true, false, false},
        {"spectating true never reads the finished flag",
         R"({"seed":7,"users":[],"spectating":true,"spectating_finished":true})", 0, 7, "Multiplayer Session", -1, true,
         false, true, false, false},
        {"slots that are no list are not taken", R"({"seed":7,"users":[],"slots":{"0":1}})", 0, 7,
         "Multiplayer Session", -1, true, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<Kiln::ConfigMapping> data = Json(c.json);
        ASSERT_TRUE(data);
        const TEV::OnlineSessionDescription description(data.Get());
        EXPECT_EQ(int(description.sessionId), c.sessionId);
        EXPECT_EQ(description.seed, c.seed);
        EXPECT_STREQ(description.sessionName.c_str(), c.name);
        EXPECT_EQ(description.userEventsSeen, c.seen);
        EXPECT_EQ(description.users != nullptr, c.users);
        EXPECT_EQ(description.slots != nullptr, c.slots);
        EXPECT_EQ(description.spectating, c.spectating);
        EXPECT_EQ(description.spectatingFinished, c.spectatingFinished);
        EXPECT_EQ(description.puppetMaster, c.puppetMaster);
        // The same object, not an equal copy.
        EXPECT_EQ(description.config.Get(), data.Get());
    }
    // The nodes are the data's own; a missing "settings" reads as the description itself.
    Ptr<Kiln::ConfigMapping> full = Json(R"({"seed":1,"users":[],"settings":{"speed":2}})");
    const TEV::OnlineSessionDescription withSettings(full.Get());
    // Addresses are compared, so a copy with the same contents would fail.
    EXPECT_EQ(withSettings.settings.Get(), &(*full)["settings"]);
    EXPECT_EQ(withSettings.users.Get(), &(*full)["users"]);
    Ptr<Kiln::ConfigMapping> bare = Json(R"({"seed":1,"users":[]})");
    EXPECT_EQ(TEV::OnlineSessionDescription(bare.Get()).settings.Get(), bare.Get());
}

// A session whose game makes replacement players and computer opponents, and shows online
// states.
class SeatsSession : public ModelSession {
public:
    // The tests below rely on the seats being filled with users 100, 101, 102 and so on, under the
    // player ids 0, 1, 2.
    explicit SeatsSession(int seats = 3) : ModelSession(seats) {}
    using Kiln::GameSession::players;
    // A blank player of this session. The user id, the name and the link to the replaced user are
    // expected to be filled in by the code that handles the handover.
    Ptr<TEV::Player> CreateReplacementPlayer(TEV::Player*) override { return new TEV::Player(this); }
    // Writes each call down as "user:state:session", with ":ai" added for a computer player, for
    // example "101:1:42". A null player is written as user 0 instead of being followed.
    void UpdateOnlinePlayerState(TEV::Player* player, Kiln::KilnOnlineState::OnlineState state,
                                 const Kiln::SessionId& session, bool isAI) override
    {
        states.push_back(std::to_string(player ? player->userID : 0) + ":" + std::to_string(int(state)) + ":" +
                         std::to_string(int(session)) + (isAI ? ":ai" : ""));
    }
    // Only counts the call and installs nothing.
    void CreateEventManager() override { ++managersMade; }
    // Writes each seat as "user/player id" and a blank, so the expected strings end in a blank.
    // The order is that of the seats, which lets a test see a moved seat as well as a changed id.
    std::string Seats() const
    {
        std::string out;
        for (const Ptr<Kiln::Player>& p : players)
            out += std::to_string(p->userID) + "/" + std::to_string(p->GetID().value) + " ";
        return out;
    }
    std::vector<std::string> states;
    int managersMade = 0;
    // Queries and info messages the client queued, by query name or class.
    static std::vector<std::string> Sent()
    {
        // Reads the whole list of the game's client, so messages from earlier steps of a test are
        // included.
        std::vector<std::string> names;
        for (const Ptr<Kiln::NetMessage>& message : Kiln::GetGame()->GetNetClient()->GetSentMessages()) {
            // Config messages share one class, so the query name is used to tell them apart. A
            // message without one is listed under its class name.
            auto* config = dynamic_cast<Kiln::NetMessageConfig*>(message.Get());
            names.push_back(config && !config->GetQuery().isEmpty() ? config->GetQuery().c_str()
                                                                    : message->GetTEVClassName());
        }
        return names;
    }
};

// Makes the event as if it had come from the server. The tests call Receive on it directly, so no
// queue or frame is needed.
Ptr<Kiln::PlayerReplacedEvent> Replaced(int replaced, int by, const char* name = "new")
{
    Ptr<Kiln::PlayerReplacedEvent> event = new Kiln::PlayerReplacedEvent;
    event->replacedUserId = replaced;
    event->replacementUserId = by;
    event->replacementName = Kiln::String(name);
    return event;
}

TEST(OnlineSeatsTest, AUserTakesAnotherUsersSeatAndIdAndTheReplacedOneStaysFindable)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> handovers;
        const char* seats;
        size_t replaced;
    };
    // The handovers of a case run in order on one session. In the last case user 101 is already
    // gone when he is replaced again: 401 is put at the end with the same player id 1, and the
    // list of replaced players does not grow. In the third case the seat disappears, but user 102
    // keeps id 2.
    const Case cases[] = {
        {"one handover keeps the seat and id", {{101, 201}}, "100/0 201/1 102/2 ", 1},
        {"a replacement replaced again", {{101, 201}, {201, 301}}, "100/0 301/1 102/2 ", 2},
        {"the new user sits already: nothing new", {{101, 102}}, "100/0 102/2 ", 1},
        {"a user who is not there", {{555, 201}}, "100/0 101/1 102/2 ", 0},
        {"a user replaced before, now seated last", {{101, 201}, {101, 401}}, "100/0 201/1 102/2 401/1 ", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<SeatsSession> session = new SeatsSession;
        for (const auto& [from, to] : c.handovers)
            Replaced(from, to)->Receive(session.Get());
        EXPECT_EQ(session->Seats(), c.seats);
        EXPECT_EQ(session->replacedPlayers.size(), c.replaced);
    }

    // The chain leads from the first user to the player now in the seat.
    Ptr<SeatsSession> session = new SeatsSession;
    // Taken before the handovers, since afterwards GetPlayer(1) gives whoever holds the seat by
    // then.
    Ptr<Kiln::Player> first = session->GetPlayer(1);
    Replaced(101, 201, "Ann")->Receive(session.Get());
    Replaced(201, 301, "Bo")->Receive(session.Get());
    // The flag is set by hand, because a player who is not marked as replaced has no replacement
    // to look for, as the check on seat 0 below shows.
    for (const Ptr<TEV::Player>& gone : session->replacedPlayers)
        gone->replaced = true;
    Ptr<Kiln::Player> now = session->GetReplacementPlayer(static_cast<TEV::Player*>(first.Get()));
    ASSERT_TRUE(now);
    EXPECT_EQ(now->userID, 301u);
    EXPECT_STREQ(now->name.c_str(), "Bo");
    // The link names the direct predecessor, not the first user of the seat. The search therefore
    // goes from 101 to 201, who is marked as the replacement for 101, and from there to 301.
    EXPECT_EQ(now->replacementFor, 201);
    // The search by user id also finds players who no longer sit at the table.
    EXPECT_EQ(session->GetPlayerByUserID(101).Get(), first.Get());
    EXPECT_EQ(session->GetReplacedPlayerIndex(session->replacedPlayers[1].Get()), 1);
    EXPECT_EQ(session->GetReplacedPlayerIndex(static_cast<TEV::Player*>(session->GetPlayer(0).Get())), -1);
    EXPECT_EQ(session->GetReplacementPlayer(static_cast<TEV::Player*>(session->GetPlayer(0).Get())), nullptr)
        << "a player not replaced";
    // A circle of replaced players ends.
    session->replacedPlayers[0]->replacementFor = 201;
    // Users 101 and 201 now stand for each other, and taking 301 out of the seat removes the only
    // way out of the circle. The search has to notice that and give null instead of running on.
    session->players.erase(session->players.begin() + 1);
    EXPECT_EQ(session->GetReplacementPlayer(session->replacedPlayers[0].Get()), nullptr);
}

TEST(OnlineSeatsTest, UsersWhoLeaveResignOrAreKeptAsReplaced)
{
    Ptr<SeatsSession> session = new SeatsSession;
    Ptr<Kiln::EventPlayerLeftSession> left = new Kiln::EventPlayerLeftSession;
    left->userID = 102;
    left->Receive(session.Get());
    // Leaving only marks the player. The seat stays, as the list of seats after the resignation
    // below still shows user 102.
    EXPECT_TRUE(session->GetPlayer(2)->leftSession);
    left->userID = 999;
    left->Receive(session.Get());  // nobody: a trace line only

    // Held by a Ptr of its own, because resigning takes the player out of the seats and the test
    // goes on using him.
    Ptr<TEV::Player> resigning = static_cast<TEV::Player*>(session->GetPlayer(1).Get());
    session->ResignPlayer(resigning.Get());
    EXPECT_EQ(session->Seats(), "100/0 102/2 ");
    EXPECT_TRUE(resigning->IsResigned());
    // The second call finds him no longer seated and must not enter him twice.
    session->ResignPlayer(resigning.Get());
    EXPECT_EQ(session->resignedPlayers.size(), 1u) << "not seated any more";
    EXPECT_EQ(session->GetPlayerByUserID(101).Get(), resigning.Get());

    // A player who never sat in this session can be added as replaced, and adding him sets his
    // flag.
    Ptr<TEV::Player> stranger = new TEV::Player;
    stranger->userID = 700;
    EXPECT_TRUE(session->AddReplacedPlayer(stranger.Get()));
    EXPECT_TRUE(stranger->replaced);
    EXPECT_FALSE(session->AddReplacedPlayer(stranger.Get())) << "known already";
    // A different object with the user id of a seated player. It is refused, so the user id
    // decides who is known, not the object.
    Ptr<TEV::Player> twin = new TEV::Player;
    twin->userID = 100;
    EXPECT_FALSE(session->AddReplacedPlayer(twin.Get()));

    // User 100 is this device's own player, 101 has resigned and 700 never had a seat. That leaves
    // 102, who is still counted although he has left.
    const std::vector<Ptr<Kiln::Player>> others = session->GetOtherPlayers();
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0]->userID, 102u);
}

// The lobby's account of a user: turn time and reserve standing still.
Ptr<TEV::LobbyOnlineAccount> LobbyUser(int userId, int64_t timeout, int64_t reserve, bool ai = false)
{
    Ptr<TEV::LobbyOnlineAccount> user = new TEV::LobbyOnlineAccount(new Kiln::OnlineAccount(userId));
    // The state and session are those the logged strings show later: "101:1:42" is user 101, this
    // state, session 42.
    user->account->onlineState = Kiln::KilnOnlineState::IN_SESSION;
    user->account->sessionId = 42;
    user->timeoutIn = timeout;
    user->timeoutStamp = -1;
    user->timeReserve = reserve;
    user->reserveStamp = -1;
    user->isAi = ai;
    return user;
}

TEST(OnlineSeatsTest, ATimerShowsTheReserveAndCountsOnlyOnTurn)
{
    struct Case {
        const char* what;
        int64_t timeout;
        bool ai;
        bool onTurn;
        int64_t seconds;
        bool running;
        bool undefined;
        bool inReserve;
    };
    // All four cases have a reserve of 600. On turn with 90 seconds the timer shows 90; with 0 it
    // falls back to the 600 of the reserve. A computer player's 90 is not shown: the timer runs
    // but counts as undefined. Off turn it stands at a fixed idle value, whatever time is left.
    const Case cases[] = {
        {"on turn: the turn's time", 90, false, true, 90, true, false, false},
        {"on turn, turn time gone: the reserve", 0, false, true, 600, true, false, true},
        {"a computer player on turn shows no time", 90, true, true, 0, true, true, false},
        {"not on turn: stands still", 90, false, false, TEV::EventSession::kIdleTimerSeconds, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<SeatsSession> session = new SeatsSession;
        auto* player = static_cast<TEV::Player*>(session->GetPlayer(1).Get());
        session->UpdatePlayerTimer(player, LobbyUser(101, c.timeout, 600, c.ai).Get(), c.onTurn);
        // The timer belongs to the player and is there after the update, so the test reads it from
        // the player.
        TEV::CountDownTimer* timer = player->GetOnlineTimer();
        ASSERT_NE(timer, nullptr);
        EXPECT_TRUE(timer->IsVisible());
        EXPECT_EQ(timer->reserveSeconds, 600);
        EXPECT_EQ(timer->seconds, c.seconds);
        EXPECT_EQ(timer->running, c.running);
        EXPECT_EQ(timer->undefined, c.undefined);
        EXPECT_EQ(timer->IsInReserve(), c.inReserve);
    }
    Ptr<SeatsSession> session = new SeatsSession;
    session->UpdatePlayerTimer(nullptr, LobbyUser(101, 1, 1).Get(), true);  // nothing to do
}

// The client as it is once logged in; what it sends stays queued.
class ConnectedClient : public Kiln::NetClient {
public:
    using Kiln::NetClient::NetClient;
    // Lets code that asks for a connection go on to send, with no server behind it.
    bool IsConnected() const override { return true; }
};

// A game whose lobby already knows one running session, with id 42. Its users overlap only partly
// with the table of SeatsSession: 100 and 101 are in both, 555 is only in the lobby, and 102 only
// sits at the table. The tests use each of these combinations.
class OnlineSessionGame : public TEV::test::TestGame {
public:
    OnlineSessionGame()
    {
        // Replaces the client, so that messages can be read back from its queue.
        netClient = new ConnectedClient(this);
        lobby = new TEV::LobbyData(false, false, nullptr);
        // The session takes news only from the lobby, so the lobby has to be known to the game as
        // a provider.
        AddDataProvider(lobby.Get());
        running = lobby->OnNewRunningSession(42, Json(R"({"name":"Orbit"})").Get());
        running->users = {LobbyUser(100, 0, 300), LobbyUser(101, 50, 300), LobbyUser(555, 0, 300)};
        // User 101 is the one whose timer must run; user 100 has to stand still.
        running->usersOnTurn = {101};
    }
    Ptr<TEV::LobbyData> lobby;
    Ptr<TEV::MultiplayerSession> running;
};

// The news that one user's status has changed. It carries only the user id, so the receiver has to
// look the state up in the lobby.
Ptr<Kiln::DataEvent> Status(int user)
{
    Ptr<TEV::LobbyUserEvent> event = new TEV::LobbyUserEvent(TEV::LobbyEvent::UserUpdateStatus, user);
    return Ptr<Kiln::DataEvent>(event.Get());
}

class OnlineSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = new SeatsSession;
        // The session has to be the game's current one, since the tests reach the client and the
        // lobby through the game.
        game->changeGameSession(session, true);
    }
    void TearDown() override
    {
        // The game lets go of the session first, then the fixture drops its own references, the
        // game last.
        game->changeGameSession(nullptr, true);
        session = nullptr;
        game = nullptr;
    }
    // Takes the described online session and the lobby's news with it.
    void Describe(const char* json)
    {
        // The mapping and the description are temporaries that end with this statement.
        session->InitializeOnlineSession(TEV::OnlineSessionDescription(Json(json).Get()));
    }
    Ptr<OnlineSessionGame> game = new OnlineSessionGame;
    Ptr<SeatsSession> session;
};

TEST_F(OnlineSessionTest, ADescribedSessionIsTakenAndHearsTheLobbyAboutItsUsers)
{
    Describe(R"({"seed":9,"version":4,"sessionID":42,"sessionName":"Orbit","user_events_seen":3,"users":[]})");
    EXPECT_TRUE(session->multiplayer);
    EXPECT_EQ(int(session->GetSessionId()), 42);
    EXPECT_EQ(session->seed, 9);
    EXPECT_EQ(session->version, 4);
    EXPECT_STREQ(session->sessionName.c_str(), "Orbit");
    EXPECT_EQ(session->userEventsSeen, 3);
    // The count shows that taking an online session asks for a new event manager, and asks just
    // once.
    EXPECT_EQ(session->managersMade, 1) << "the game installs the online manager";

    struct Case {
        const char* what;
        Ptr<Kiln::DataEvent> event;
        std::vector<std::string> states;
        bool timers;
    };
    auto status = [](int user) { return Status(user); };
    // A status changes only that user's state, and only if he both sits at the table and is in the
    // lobby's session: 555 fails the first test, 102 the second. News about the turn or the lists
    // refreshes the timers and leaves the states alone.
    const Case cases[] = {
        {"a seated user's status", status(101), {"101:1:42"}, false},
        {"a user the lobby knows but nobody seated", status(555), {}, false},
        {"a seated user the lobby does not know", status(102), {}, false},
        {"the turn changed", new TEV::LobbySessionEvent(TEV::LobbyEvent::SessionUpdateTurn, game->running), {}, true},
        {"the lists were updated", new TEV::LobbyEvent(TEV::LobbyEvent::ListUpdate), {}, true},
        {"another kind of news", new TEV::LobbyEvent(TEV::LobbyEvent::SessionUpdateStatus), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log and the timers are cleared before each case, so whatever is found afterwards was
        // caused by this event.
        session->states.clear();
        for (int i = 0; i < session->GetPlayersCount(); ++i)
            static_cast<TEV::Player*>(session->GetPlayer(i).Get())->onlineTimer = nullptr;
        // The event goes out through the lobby, so this also proves that the session has
        // registered itself as a listener.
        game->lobby->InvokeListeners(c.event.Get());
        EXPECT_EQ(session->states, c.states);
        auto* seat1 = static_cast<TEV::Player*>(session->GetPlayer(1).Get());
        auto* seat2 = static_cast<TEV::Player*>(session->GetPlayer(2).Get());
        EXPECT_EQ(seat1->GetOnlineTimer() != nullptr, c.timers);
        EXPECT_EQ(seat2->GetOnlineTimer(), nullptr) << "not in the lobby's session";
    }

    // The whole table at once: the lobby's set of users on turn decides who counts down.
    session->states.clear();
    session->SetPlayersOnlineState();
    // In seat order, and without user 102, whom the lobby's session does not have.
    EXPECT_EQ(session->states, (std::vector<std::string>{"100:1:42", "101:1:42"}));
    // The last case left no timers behind, so both were made by this call. User 101 is in
    // usersOnTurn and counts down, user 100 is not.
    EXPECT_TRUE(static_cast<TEV::Player*>(session->GetPlayer(1).Get())->GetOnlineTimer()->running);
    EXPECT_FALSE(static_cast<TEV::Player*>(session->GetPlayer(0).Get())->GetOnlineTimer()->running);
}

TEST_F(OnlineSessionTest, NewsOfAnotherSessionOrOfflinePlayChangesNothing)
{
    // Takes a session id the lobby has no entry for, although user 101 sits here and is known to
    // the lobby.
    Describe(R"({"seed":9,"sessionID":43,"users":[]})");
    game->lobby->InvokeListeners(Status(101).Get());
    EXPECT_TRUE(session->states.empty()) << "the lobby does not know session 43";
    session->SetPlayersOnlineState();
    EXPECT_TRUE(session->states.empty());

    // Now the id fits the lobby's session again, so offline play is the one thing that can stop
    // the news.
    session->SetSessionId(42);
    session->multiplayer = false;
    game->lobby->InvokeListeners(Status(101).Get());
    EXPECT_TRUE(session->states.empty()) << "offline";
    session->multiplayer = true;
    // Everything fits but the provider, which is null here. The session has to compare it with the
    // lobby before it acts.
    session->ProcessDataEvent(Status(101), nullptr);
    EXPECT_TRUE(session->states.empty()) << "not from the lobby";
}

TEST_F(OnlineSessionTest, TurnNoticesAndTimeLimitsGoOutOnlyWhereTheServerNeedsThem)
{
    Kiln::NetClient* client = game->GetNetClient();
    // The client and the session are given the same id, the one the queries below must carry.
    client->SetSessionId(42);
    session->SetSessionId(42);
    session->multiplayer = true;
    session->SendGameTimeParametersConfigEvent();
    session->SendGameTimeParametersConfigEvent();
    ASSERT_EQ(SeatsSession::Sent(), (std::vector<std::string>{"session_time_parameters", "session_time_parameters"}));
    int number = 1;
    for (const Ptr<Kiln::NetMessage>& sent : client->GetSentMessages()) {
        auto* query = static_cast<Kiln::NetMessageConfig*>(sent.Get());
        // The numbers rise by one with each query, 1 and then 2, so two queries with equal
        // contents can be told apart. The macro evaluates its arguments once, so number++ steps
        // once per message.
        EXPECT_EQ(query->GetAttachedNetMessageObjects()->GetValueAsInt("message_number"), number++);
        EXPECT_EQ(query->GetData()->GetValueAsInt("time_reserve"), 300);
        EXPECT_EQ(query->GetData()->GetValueAsInt("time_for_poll"), 300);
        EXPECT_EQ(query->GetData()->GetValueAsInt("sessionID"), 42);
    }

    // A replay: with five saved events still to replay nothing goes; with four, and the
    // queue empty, it does; a queued event goes first unless it is the load's last.
    for (int i = 1; i <= 6; ++i)
        session->GetEventSaver().AddEvent(Move(i).Get());
    // Puts the six recorded moves up for replay. Nothing reaches the queue until SendWaitingEvent
    // passes them on one at a time.
    session->GetEventSaver().LoadAllEvents();
    session->SetIsLoading(true);
    session->SendWaitingEvent();
    // One of the six has gone to the queue and is thrown away here. With the queue empty, the five
    // still waiting are the only thing that can hold the notice back.
    session->Manager()->events.clear();
    ASSERT_EQ(session->GetNotSentEventsNum(), 5);
    const size_t before = client->GetSentMessages().size();
    session->SendStartTurnConfigEvent(3, {101}, TEV::EventSession::TIME_TURN, nullptr, true);
    EXPECT_EQ(client->GetSentMessages().size(), before);
    session->SendWaitingEvent();
    // The limit is now met with four left, but the move just passed on is still in the queue. The
    // next call therefore tests the queue alone.
    ASSERT_EQ(session->GetNotSentEventsNum(), 4);
    session->SendStartTurnConfigEvent(3, {101}, TEV::EventSession::TIME_TURN, nullptr, true);
    EXPECT_EQ(client->GetSentMessages().size(), before) << "a replayed move waits in the queue";
    // Marks the waiting move as the last of the load. It no longer holds the notice back, although
    // it is still in the queue.
    session->Manager()->events.front()->lastLoaded = true;
    session->SendStartTurnConfigEvent(3, {101}, TEV::EventSession::TIME_TURN, nullptr, true);
    ASSERT_EQ(client->GetSentMessages().size(), before + 1);
    auto* start = dynamic_cast<Kiln::NetMessageConfig*>(client->GetSentMessages().back().Get());
    ASSERT_NE(start, nullptr);
    // The query carries the class name of the turn message as its id, which is how start and end
    // notices differ.
    EXPECT_STREQ(start->GetMessageID().c_str(), TEV::StartTurnMessage::CLASS_NAME);
    Kiln::Config* fields = start->GetData();
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(fields->GetValueAsInt("in_game_state"), 3);
    // TIME_TURN stands for 1200 here, while TIME_DECISION gives 600 in the record further down.
    EXPECT_EQ(fields->GetValueAsLLInt("time"), 1200);
    EXPECT_TRUE(fields->GetValueAsBool("reset_reserve"));
    // With the queue empty and loading switched off, none of the replay's conditions apply to the
    // end notice.
    session->Manager()->events.clear();
    session->SetIsLoading(false);
    session->SendEndTurnConfigEvent(3, {101}, nullptr);
    EXPECT_STREQ(static_cast<Kiln::NetMessageConfig*>(client->GetSentMessages().back().Get())->GetMessageID().c_str(),
                 TEV::EndTurnMessage::CLASS_NAME);

    // The game's own record of a turn.
    Ptr<Kiln::ConfigMapping> record =
        session->GetConfigDataForStartTurnMessage(2, {7, 8}, TEV::EventSession::TIME_DECISION);
    EXPECT_EQ(record->GetValueAsInt("sessionID"), 42);
    EXPECT_EQ(record->GetValueAsInt("in_game_state"), 2);
    EXPECT_EQ(record->GetValueAsInt("time"), 600);
    // The users are written as a list in the order given, so the second entry is user 8.
    ASSERT_EQ(record->GetValueAsSeq("users").size(), 2u);
    EXPECT_EQ((*record)["users"][1].AsInt(), 8);
    Ptr<Kiln::ConfigMapping> end = session->GetConfigDataForEndTurnMessage(2, {7});
    EXPECT_EQ(end->GetSize(), 3) << "no time at the end";
    EXPECT_EQ((*end)["users"][0].AsInt(), 7);
}

// A session that shows the chat lines it applies.
class ChatSession : public SeatsSession {
public:
    // Joins the fields of a line with bars: kind, key, text, command, sender's name, user id,
    // session id and player id. A field left empty shows as two bars side by side, so a value in
    // the wrong field is noticed.
    void ProcessChatMessage(Kiln::EventChatMessage* event) override
    {
        lines.push_back(std::to_string(event->chatKind) + "|" + event->predefinedKey.c_str() + "|" +
                        event->messageText.c_str() + "|" + event->commandText.c_str() + "|" +
                        event->senderName.c_str() + "|" + std::to_string(event->senderUserId) + "|" +
                        std::to_string(event->gameSessionId) + "|" + std::to_string(event->sendingPlayerID.value));
    }
    std::vector<std::string> lines;
};

TEST_F(OnlineSessionTest, ChatLinesAreEventsShownAtOnceAndQueuedForTheOthers)
{
    game->SetConnectionSceneEnabled(false);
    Ptr<ChatSession> chat = new ChatSession;
    chat->SetSessionId(42);
    chat->multiplayer = true;
    // Chat needs the session to be the game's current one, so it takes the place of the fixture's
    // session until the end of the test.
    game->changeGameSession(chat, true);
    Ptr<TEV::Player> me = static_cast<TEV::Player*>(chat->GetPlayer(0).Get());
    me->name = Kiln::String("Ann");
    chat->SendPredefinedChatMsg(Kiln::String("gg"), me);
    chat->SendFreeChatMsg(Kiln::String("hi <b>"), me);
    chat->SendChatCommand(Kiln::String("mute"), me);
    // An empty text and, in the next call, a missing player: both must produce neither a line nor
    // an event.
    chat->SendFreeChatMsg(Kiln::String(), me);
    chat->SendPredefinedChatMsg(Kiln::String("gg"), nullptr);
    // Three lines from five calls, shown before a single frame has run. Each kind fills just its
    // own field, the markup in the free text is left as it is, and the command carries no sender
    // name.
    EXPECT_EQ(chat->lines,
              (std::vector<std::string>{"0|gg|||Ann|100|42|0", "1||hi <b>||Ann|100|42|0", "2|||mute||100|42|0"}));
    EXPECT_EQ(chat->Manager()->GetEventCount(), 3) << "on their way to the others";
    // Three events are queued, so three frames are run to give each its turn.
    chat->Frame();
    chat->Frame();
    chat->Frame();
    EXPECT_EQ(chat->lines.size(), 3u) << "the sender's own copies are not shown again";

    // A line from another device comes through the queue, whatever the state does.
    Ptr<Kiln::EventChatMessage> theirs = new Kiln::EventChatMessage(Kiln::TEVApp_1);
    theirs->chatKind = Kiln::EventChatMessage::CHAT_FREE_TEXT;
    theirs->messageText = Kiln::String("hello");
    theirs->senderUserId = 101;
    theirs->gameSessionId = 42;
    // Set as it would be on the sender's device. On this device it must not stop the line from
    // being shown, because the sending seat is not local here.
    theirs->isLocallyProcessedImmediately = true;
    theirs->SetSendingPlayerID(Seat(1));
    // Without this, seat 1 would count as a player of this device and the line as one already
    // shown.
    chat->GetPlayer(1)->local = false;
    // The state takes no moves now, and the chat line still has to come through.
    chat->main->interactive = false;
    chat->Manager()->ProcessEvent(theirs.Get());
    chat->Frame();
    ASSERT_EQ(chat->lines.size(), 4u);
    EXPECT_EQ(chat->lines.back(), "1||hello|||101|42|1");
    // Puts the fixture's session back, so the game no longer refers to the local chat session.
    game->changeGameSession(session, true);
}

// A player the game hands to a computer opponent.
class ComputerPlayer : public TEV::Player {
public:
    // Marks the player as played by the computer. Whether he is also a replacement is a separate
    // matter, set by his other fields.
    bool HasAI() const override { return true; }
};

TEST_F(OnlineSessionTest, TheChatMembersAreTheLobbysUsersAtTheTable)
{
    // The id alone links the table to the lobby's session; this test does not go through a
    // description.
    session->SetSessionId(42);
    // Stands in for user 101: his own id 900 is unknown to the lobby, so he can be listed only
    // through replacementFor.
    Ptr<ComputerPlayer> computer = new ComputerPlayer;
    computer->userID = 900;
    computer->replaced = true;
    computer->replacementFor = 101;
    computer->SetPlayerColor(Kiln::COLOR_BLUE);
    // Takes the seat directly, without an event, so that the test controls each field itself.
    session->players[1] = computer.Get();
    // Has the id of a user the lobby knows but replaces nobody. If only ids were compared, he
    // would be listed as a member.
    Ptr<ComputerPlayer> plainComputer = new ComputerPlayer;
    plainComputer->userID = 100;
    session->AddPlayer(plainComputer.Get());
    const std::vector<TEV::FriendItemData> members = session->GetIngameChatMembers();
    // Four players sit here: user 100, the replacement for 101, user 102 and the plain computer
    // player. The first two are members.
    ASSERT_EQ(members.size(), 2u) << "user 102 is not in the lobby's session; an unreplaced computer is no member";
    EXPECT_EQ(members[0].memberKind, TEV::FriendItemData::MEMBER_PLAYER);
    EXPECT_EQ(members[0].player, session->GetPlayer(0).Get());
    // The entry shows the computer player's colour, but its relation leads to the person who was
    // replaced.
    EXPECT_EQ(members[1].memberKind, TEV::FriendItemData::MEMBER_AI_REPLACEMENT);
    EXPECT_EQ(members[1].playerColor, int(Kiln::COLOR_BLUE));
    ASSERT_TRUE(members[1].relation);
    EXPECT_EQ(members[1].relation->type, TEV::Relation::Removed);
    EXPECT_EQ(members[1].relation->targetId, 101) << "the replaced user, not the computer opponent";
    EXPECT_TRUE(members[1].relation->seen) << "a user who is no friend leaves nothing unseen";
    EXPECT_GT(members[1].relation->lastUpdate, 0);
    // The account is the lobby's own object for user 101, not a new one.
    EXPECT_EQ(members[1].relation->onlineAccount.Get(), game->running->GetOnlineUserByID(101)->account.Get());

    session->SetSessionId(43);
    EXPECT_TRUE(session->GetIngameChatMembers().empty()) << "a session the lobby does not know";
}

// Two devices of one online session. Each move goes to the server, which hands every
// event in its order to both devices.
class RelayManager : public Kiln::SinglePlayerEventManager {
public:
    // The outbox is shared by the devices and not owned, so it has to outlive them. The tests
    // declare it first for that reason.
    explicit RelayManager(std::vector<Ptr<Kiln::BaseEvent>>* outbox) : outbox(outbox) {}
    // A device's own move goes to the outbox and is not applied. It takes effect only when it
    // comes back through ProcessEventFromNetwork, so both devices apply moves in the server's
    // order. Loaded events skip the outbox and go straight to the queue.
    void ProcessEvent(Kiln::BaseEvent* event) override { outbox->push_back(Ptr<Kiln::BaseEvent>(event)); }
    void ProcessEventFromNetwork(Kiln::BaseEvent* event) override { SinglePlayerEventManager::ProcessEvent(event); }
    void LoadEvent(Kiln::BaseEvent* event) override { SinglePlayerEventManager::ProcessEvent(event); }
    std::vector<Ptr<Kiln::BaseEvent>>* outbox;
};

// A device: its seat is its own, the other is its user's playmate. The game's computer
// opponent moves at once in the seat it takes.
class Device : public ModelSession {
public:
    // The seat must be 0 or 1, since 1 - seat is taken to be the other one.
    Device(int seat, std::vector<Ptr<Kiln::BaseEvent>>* outbox)
    {
        SetSessionId(42);
        multiplayer = true;
        SetThisPlayer(GetPlayer(seat).Get());
        GetPlayer(1 - seat)->local = false;
        // Replaces whatever manager the base set up, so that from here on nothing the device sends
        // is applied directly.
        SetEventManager(new RelayManager(outbox));
    }
    // Stands in for the game's computer opponent. It clears the waiting flag, notes the user and
    // sends move 3 under the id of the seat it takes over. The move goes through the outbox like
    // any other.
    void ReplacePlayerWithAI(int userId, int) override
    {
        Ptr<Kiln::Player> seat = GetPlayerByUserID(uint32_t(userId));
        seat->awaitingAIReplacement = false;
        opponents.push_back(userId);
        SendEvent(Ptr<Kiln::BaseEvent>(Move(3).Get()), seat->GetID());
    }
    std::vector<int> opponents;
};

// A copy as the wire would make it.
Ptr<Kiln::BaseEvent> Copy(Kiln::BaseEvent* event)
{
    // Written to the file format and read back, so each device gets an object of its own. State
    // that one device leaves on an event can't reach the other, and a field that is not written is
    // lost, as it would be on the way.
    const std::string bytes = TEV::EventSaver::WriteEventFile(350, -1, 0, {Ptr<Kiln::BaseEvent>(event)});
    TEV::EventSaver::FileContents read = TEV::EventSaver::ReadEventFile(bytes.data(), bytes.size(), 1);
    return read.events.empty() ? nullptr : read.events[0];
}

// The device's log replayed into a new session of the same seats.
std::vector<int> Replay(Device& device, int seat)
{
    // The replay's own outbox. It has to stay empty: a replay that sent its moves again would send
    // them twice.
    std::vector<Ptr<Kiln::BaseEvent>> nowhere;
    Ptr<Device> replay = new Device(seat, &nowhere);
    // The log also goes through the file format, so the replay starts from what a saved game would
    // hold.
    const std::string file = TEV::EventSaver::WriteEventFile(350, -1, 0, device.GetEventSaver().events);
    TEV::EventSaver::FileContents read = TEV::EventSaver::ReadEventFile(file.data(), file.size(), 1);
    for (const Ptr<Kiln::BaseEvent>& event : read.events)
        replay->GetEventSaver().AddEvent(event.Get());
    replay->GetEventSaver().LoadAllEvents();
    replay->SetIsLoading(true);
    // Ten frames at most, so a replay that gets stuck ends in the failed check below and not in an
    // endless loop.
    for (int i = 0; i < 10 && replay->IsLoading(); ++i)
        replay->Frame();
    EXPECT_FALSE(replay->IsLoading());
    EXPECT_TRUE(nowhere.empty()) << "a replay sends nothing";
    // If the opponent were started again, it would add a second move 3 to the one from the log.
    EXPECT_TRUE(replay->opponents.empty()) << "the replay's opponent moves are in the log";
    return replay->Moves();
}

TEST_F(OnlineSessionTest, APuppetMastersComputerOpponentTakesADroppedSeatAndBothLogsReplayAlike)
{
    game->SetConnectionSceneEnabled(false);
    // Plays the server: the order in this list is the order in which both devices apply the
    // events.
    std::vector<Ptr<Kiln::BaseEvent>> outbox;
    Ptr<Device> host = new Device(0, &outbox);
    Ptr<Device> guest = new Device(1, &outbox);
    auto deliver = [&] {
        std::vector<Ptr<Kiln::BaseEvent>> sent;
        // Takes the list away before going through it. Anything sent while the events are handled
        // lands in the empty outbox and waits for the next delivery, and the loop's iterators stay
        // valid.
        sent.swap(outbox);
        for (const Ptr<Kiln::BaseEvent>& event : sent)
            for (Device* device : {host.Get(), guest.Get()})
                device->Manager()->ProcessEventFromNetwork(Copy(event.Get()).Get());
        // Several frames for each device, so that the queued events are worked off before the
        // checks.
        for (int i = 0; i < 4; ++i)
            for (Device* device : {host.Get(), guest.Get()})
                device->Frame();
    };
    host->SendEvent(Ptr<Kiln::BaseEvent>(Move(1).Get()), Seat(0));
    guest->SendEvent(Ptr<Kiln::BaseEvent>(Move(2).Get()), Seat(1));
    deliver();

    // The guest's user drops; the server gives the seat to a computer opponent.
    Ptr<Kiln::EventPlayerReplacedByAI> dropped = new Kiln::EventPlayerReplacedByAI;
    dropped->userID = 101;
    dropped->gameSessionId = 42;
    dropped->replacementArgument = 2;
    // Put in by hand, because neither device sends this event: it comes from the server.
    outbox.push_back(Ptr<Kiln::BaseEvent>(dropped.Get()));
    deliver();
    EXPECT_EQ(guest->GetThisPlayer(), nullptr) << "the guest's seat is no longer played there";
    EXPECT_TRUE(host->GetPlayer(1)->awaitingAIReplacement) << "no puppet master yet";
    EXPECT_TRUE(host->opponents.empty());

    // A choice for another session changes nothing; then the server names the host.
    TEV::PuppetMasterMsg elsewhere;
    elsewhere.SetSessionId(43);
    // The message names session 43 and the device is in 42, so it must be ignored.
    host->ProcessPuppetMasterMsg(elsewhere);
    EXPECT_FALSE(host->GetThisPlayer()->puppetMaster);
    TEV::PuppetMasterMsg named;
    named.SetSessionId(42);
    // The drop came before the choice, so naming the host has to deal with seats already waiting.
    // The opponent starts within this call and its move 3 goes to the outbox.
    host->ProcessPuppetMasterMsg(named);
    EXPECT_TRUE(host->GetThisPlayer()->puppetMaster);
    EXPECT_EQ(host->opponents, std::vector<int>{101});
    deliver();
    host->SendEvent(Ptr<Kiln::BaseEvent>(Move(4).Get()), Seat(0));
    deliver();

    EXPECT_TRUE(guest->opponents.empty()) << "only the puppet master runs computer opponents";
    // Move 1 from the host, 2 from the guest before the drop, 3 from the computer opponent in the
    // guest's seat and 4 from the host again. The guest applies the same four, though nobody plays
    // on that device any more.
    EXPECT_EQ(host->Moves(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(guest->Moves(), host->Moves());
    // Each device's log is replayed from its own seat. Both must give the order of the live game,
    // move 3 included, without any puppet master.
    EXPECT_EQ(Replay(*host, 0), host->Moves());
    EXPECT_EQ(Replay(*guest, 1), guest->Moves());
}

}  // namespace

// ---- A session against the fake game server: its load answer and its puppet-master choice ----

namespace online_session_loopback {

using netfakes::GameServer;
using netfakes::Node;

// This device's seat is the first; the game seats the described users in order, and its
// computer opponent moves at once through the server.
class LoopDevice : public ModelSession {
public:
    // Installs the real multiplayer manager, so the moves go out through the game's client instead
    // of a shared list.
    void CreateEventManager() override { SetEventManager(new Kiln::MultiPlayerEventManager); }
    void ReplacePlayerWithAI(int userId, int) override
    {
        Ptr<Kiln::Player> seat = GetPlayerByUserID(uint32_t(userId));
        seat->awaitingAIReplacement = false;
        opponents.push_back(userId);
        SendEvent(Ptr<Kiln::BaseEvent>(Move(3).Get()), seat->GetID());
    }
    std::vector<int> opponents;
};

class LoopGame : public TEV::test::TestGame {
public:
    LoopGame()
    {
        // Makes the game a listener for the puppet master message, so that one arriving over the
        // connection reaches the session through the game.
        RegisterNetMsgListener(TEV::PuppetMasterMsg::CLASS_NAME, this, Kiln::NetMessages::PRIORITY_NORMAL);
        SetConnectionSceneEnabled(false);
    }
    // Gives the seats the user ids of the description. The seat moves on only for an entry that is
    // used, so an entry that is no mapping leaves no empty seat, and users beyond the number of
    // seats are dropped. Without a users list the seats keep the ids they had.
    Ptr<TEV::EventSession> CreateOnlineSession(const TEV::OnlineSessionDescription& description) override
    {
        Ptr<LoopDevice> session = new LoopDevice;
        int seat = 0;
        if (description.users)
            for (const Ptr<Kiln::Config>& user : description.users->AsSeq())
                if (user && user->IsMap() && seat < session->GetPlayersCount())
                    session->GetPlayer(seat++)->userID = user->GetValueAsUInt("userID");
        // The second seat belongs to another device whatever the description says.
        session->GetPlayer(1)->local = false;
        return Ptr<TEV::EventSession>(session.Get());
    }
};

class OnlineSessionLoopbackTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }
};

TEST_F(OnlineSessionLoopbackTest, ADescribedSessionHandsADroppedSeatToThePuppetMastersOpponent)
{
    GameServer server(350);
    // The answer to the load request. It has both a seed and a users list, because the description
    // stops reading early without them. It carries no saved events.
    server.AnswerLoadRequests(
        Node::Mapping({{"seed", Node::Int(7)},
                       {"sessionName", Node::Text("Orbit")},
                       {"user_events_seen", Node::Int(-1)},
                       {"users", Node::Sequence({Node::Mapping({{"userID", Node::Int(100)}}),
                                                 Node::Mapping({{"userID", Node::Int(201)}})})}}));
    Ptr<LoopGame> game = new LoopGame;
    Kiln::NetClient& client = *game->GetNetClient();
    // Optional, so that the test can end the connection itself before the server is asked whether
    // it noticed.
    std::optional<TEV::test::LoopbackLink> link;
    link.emplace(server.Url(), 350);
    ASSERT_TRUE(link->WaitOpen());
    ASSERT_TRUE(server.WaitForClient());

    // Described and bound.
    ASSERT_TRUE(client.SendLoadSessionRequest(42, true, false));
    // The client has only queued the request; the link carries the queue over to the server.
    link->SendQueued(client);
    ASSERT_TRUE(server.WaitForEnvelopes(1));
    // Hands the server's answer to the client. The two calls that follow make the session from it
    // and then make that session the current one.
    ASSERT_TRUE(link->ReceivePacket(client));
    game->ProcessSavedSessionLoadingData();
    game->ActiveNewSession();
    auto* session = dynamic_cast<LoopDevice*>(TEV::GetEventSession());
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(int(session->GetSessionId()), 42);
    EXPECT_EQ(session->seed, 7);
    EXPECT_STREQ(session->sessionName.c_str(), "Orbit");
    EXPECT_TRUE(session->multiplayer);
    // The second user of the answer, which shows that CreateOnlineSession was used and filled the
    // seats in order.
    EXPECT_EQ(session->GetPlayer(1)->userID, 201u);
    ASSERT_NE(dynamic_cast<Kiln::MultiPlayerEventManager*>(session->GetEventManager()), nullptr);
    // There is nothing to replay, so loading is ended by hand and the events that follow count as
    // live ones.
    session->SetIsLoading(false);

    // The other user drops; the server names this device the puppet master.
    Ptr<Kiln::EventPlayerReplacedByAI> dropped = new Kiln::EventPlayerReplacedByAI;
    dropped->userID = 201;
    dropped->gameSessionId = 42;
    // Given to the game directly, as an event that has already arrived. It is applied in the next
    // frame, and the seat then waits because no puppet master is named yet.
    game->ProcessEventFromNetwork(Ptr<Kiln::BaseEvent>(dropped.Get()));
    session->Frame();
    EXPECT_TRUE(session->GetPlayer(1)->awaitingAIReplacement);
    // This message does go over the connection, so the path from the packet through the listener
    // to the session is tested as well.
    ASSERT_TRUE(server.Send(
        {GameServer::LobbyEnvelope("TEV_PuppetMasterMsg", Node::Mapping({{"session_id", Node::Int(42)}}))}));
    ASSERT_TRUE(link->ReceivePacket(client));
    EXPECT_TRUE(session->GetThisPlayer()->puppetMaster);
    EXPECT_EQ(session->opponents, std::vector<int>{201});

    // The opponent's move is on its way to the server, for the others to apply.
    EXPECT_EQ(client.GetOutgoingMessages().size() + size_t(client.GetEventMessagesToResendCount()), 1u);
    // The device's own queue stays empty, so the move is not applied ahead of the server's order.
    EXPECT_EQ(session->GetEventManager()->GetEventCount(), 0) << "applied when the server sends it back";

    // The connection goes: the opponents stop and the server names the next puppet master.
    game->OnConnectionLost();
    // The role must not outlast the connection, or this device would go on moving for the dropped
    // user beside the next puppet master.
    EXPECT_FALSE(session->GetThisPlayer()->puppetMaster);
    game->changeGameSession(nullptr, true);
    // Closes the connection. The server can report the disconnect only after this, so the order
    // matters.
    link.reset();
    EXPECT_TRUE(server.WaitForDisconnect());
}

}  // namespace online_session_loopback
