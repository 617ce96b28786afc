// The application object's side of the game-server connection: the framework's
// configuration queries (on a recording client, and as the fake game server on loopback
// receives them), the lobby's news turned into notices, the turn-start notice, and the
// control messages that the client only recognises.
#include "TEVTestGame.h"

#include "TEV/TEVGameCenter.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVLobbyOnlineAccount.h"
#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVProfile.h"
#include "TEV/message/TEVControlMessages.h"
#include "TEV/message/TEVNotificationMessage.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/Network/KilnLoginServer.h"
#include "Kiln/Network/KilnMessageFactory.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetClientProfile.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "FakeClock.h"
#include "KilnNetClientPump.h"
#include "NetFakesGameServer.h"
#include "NetFakesLoginServer.h"
#include "PlatformFixture.h"
#include "TestCertificates.h"
#include "s3eCallbacks.h"
#include "s3eFirebase.h"
#include "s3eIOSGameCenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Named apart from the other files of the unity batch.
namespace server_queries {

using Kiln::String;

// Returns null both when the text does not parse and when its root is not a mapping. The returned
// Ptr holds its own reference, so the mapping outlives the local tree. Callers that pass
// Json(...).Get() rely on the temporary living to the end of that statement.
Ptr<Kiln::ConfigMapping> Json(const char* text)
{
    Ptr<Kiln::Config> tree = Kiln::Config::LoadFromJsonString(text, int(strlen(text)));
    return tree && tree->IsMap() ? Ptr<Kiln::ConfigMapping>(tree->AsMapping()) : nullptr;
}

// A tree as the fake game server describes what it decoded: keys sorted, texts quoted.
std::string SortedText(const Kiln::Config& node)
{
    // Works by recursion, with std::map putting the keys in byte order. A mapping set as version
    // then appID comes out as {"appID":"TEV","version":7}, so the order of the setters cannot
    // change a comparison. Texts are copied without escaping, so a quote or backslash in a value
    // would appear raw.
    if (node.IsMap()) {
        std::map<std::string, std::string> sorted;
        for (const auto& [key, value] : node.AsMap())
            sorted[key.c_str()] = SortedText(*value);
        std::string out = "{";
        // The opening brace already makes the size 1, so a larger size means an entry has been
        // written and a comma is due. The sequence branch uses the same test.
        for (const auto& [key, value] : sorted)
            out += (out.size() > 1 ? ",\"" : "\"") + key + "\":" + value;
        return out + "}";
    }
    if (node.IsSeq()) {
        std::string out = "[";
        for (const Ptr<Kiln::Config>& item : node.AsSeq())
            out += (out.size() > 1 ? "," : "") + SortedText(*item);
        return out + "]";
    }
    // Quoting strings and nothing else keeps the text "7" apart from the number 7, so a field sent
    // with the wrong type fails the comparison.
    if (node.GetType() == Kiln::Config::TYPE_STRING)
        return "\"" + std::string(node.AsString().c_str()) + "\"";
    return node.AsString().c_str();
}

// A layer's own payload, which names another game.
Ptr<Kiln::ConfigMapping> OwnQuery()
{
    // The id 1 set here must not survive: the catalogue row that sends this payload expects gameID
    // 5 from the game, while the list x comes through unchanged as [1].
    Ptr<Kiln::ConfigMapping> payload = new Kiln::ConfigMapping;
    payload->Set("gameID", 1);
    auto* list = new Kiln::ConfigSequence;
    list->Add(new Kiln::ConfigScalar(1));
    payload->Add("x", list);
    return payload;
}

// Every query the framework sends, with the game's identity: game id 5, data version 7. The
// data as the fake game server describes it.
struct QueryCase {
    // Label for SCOPED_TRACE, so that a failure names its row.
    const char* what;
    // Makes the call under test on whichever game the test built, a recording one or a connected
    // one.
    std::function<void(TEV::Game&)> send;
    const char* query;
    // Compared as plain text, so the keys have to be written in sorted order and without spaces.
    const char* data;
    // The value that IsSendFlagSet must give for the queued message; the loopback test does not
    // look at it.
    bool keptForResend;
};

// Both the recording test and the loopback test walk this list, so a new row is checked on the
// queued message and on what arrives at the server. The loopback test compares by position, which
// makes the row order the sending order.
std::vector<QueryCase> QueryCatalogue()
{
    // Rows that pass 3 as their first argument expect it as gameID, while rows that pass a session
    // id, such as 42, expect the game's own 5. In the report rows the arguments 9 and 8 are the
    // reported user and then the reporter: userID 9, reporterID 8.
    return {
        {"a dropped user", [](TEV::Game& g) { g.SendDroppSession(42, 9); }, "user_dropped_game",
         R"({"appID":"TEV","gameID":5,"sessionID":42,"userID":9,"version":7})", true},
        {"a lobby chat line of another game", [](TEV::Game& g) { g.SendLobbyChat(3, 9, String("hi <b>")); },
         "chat_lobby_msg", R"({"appID":"TEV","gameID":3,"msg":"hi <b>","userID":9,"version":7})", false},
        {"a user in a lobby session", [](TEV::Game& g) { g.SendUserIsInLobbySession(3, 42, 9); }, "user_is_in_session",
         R"({"appID":"TEV","gameID":3,"sessionID":42,"userID":9,"version":7})", false},
        {"a reported lobby line", [](TEV::Game& g) { g.SendReportInapropriateChatLobbyMsg(3, 9, 8, String("x")); },
         "report_lobby_chat", R"({"appID":"TEV","gameID":3,"msg":"x","reporterID":8,"userID":9,"version":7})", false},
        {"a reported session line", [](TEV::Game& g) { g.SendReportInapropriateChatSessionMsg(42, 9, 8, String("x")); },
         "report_session_chat",
         R"({"appID":"TEV","gameID":5,"msg":"x","reporterID":8,"sessionID":42,"userID":9,"version":7})", false},
        {"a seat asked for", [](TEV::Game& g) { g.SendMoveToSlot(42, 9, 2); }, "move_to_slot",
         R"({"appID":"TEV","gameID":5,"sessionID":42,"slotID":2,"userID":9,"version":7})", false},
        {"the lobby's online state", [](TEV::Game& g) { g.SendClientOnlineState(0, nullptr); },
         "set_client_online_state", R"({"appID":"TEV","client_online_state":0,"gameID":5,"version":7})", false},
        {"a layer's own query, its game id overwritten",
         [](TEV::Game& g) { g.PreloadAndSendConfigEvent(OwnQuery().Get(), "own_query"); }, "own_query",
         R"({"appID":"TEV","gameID":5,"version":7,"x":[1]})", false},
    };
}

// Gives the queries fixed identity values and overrides the popup calls to record a line of text,
// so a test can compare notices without any user interface.
class QueryGame : public TEV::test::TestGame {
public:
    // The version here is the 7 expected in every catalogue row. The 350 agrees with the version
    // that the fake game server is started with and that its login answer reports.
    QueryGame() { SetConfig(Kiln::Config::LoadFromYamlString(String::Wrap("version: 7\nclient_api_version: 350\n"))); }
    int GetGameID() const override { return 5; }
    void CreateAndShowTurnStartPopup(const String& name, int id) override
    {
        notices.push_back("turn " + std::string(name.c_str()) + " " + std::to_string(id));
    }
    void CreateAndShowConnectionFailedPopup(const String& reason) override
    {
        notices.push_back("failed " + std::string(reason.c_str()));
    }
    void CreateAndShowLiveJoinPopup(const String& login, const String& name, bool) override
    {
        // The login comes before the session name, so user 7 joining gives "join u7 Orbit <1>".
        // The last parameter of the call is not recorded.
        notices.push_back("join " + std::string(login.c_str()) + " " + name.c_str());
    }
    void CreateAndShowliveFullPopup(const String& login, const String& name, bool) override
    {
        notices.push_back("full " + std::string(login.c_str()) + " " + name.c_str());
    }
    void CreateAndShowLiveStartedPopup(const String& name, int id) override
    {
        notices.push_back("started " + std::string(name.c_str()) + " " + std::to_string(id));
    }
    // Kept in the order of the calls and never cleared by the class itself; tests that loop over
    // cases clear it before each one.
    std::vector<std::string> notices;
};

// The client as it is once logged in; what it sends stays queued.
class ConnectedClient : public Kiln::NetClient {
public:
    using Kiln::NetClient::NetClient;
    // Answers true without a socket, so the game's send calls treat the client as connected and
    // their messages can be read back through GetSentMessages.
    bool IsConnected() const override { return true; }
};

class RecordingGame : public QueryGame {
public:
    // The replacement client is in place before a test can send anything. It is handed the game
    // while the game is still being constructed.
    RecordingGame() { netClient = new ConnectedClient(this); }
};

// A new game for each row starts with an empty queue, so the single message found must come from
// that row's call.
TEST(ServerQueriesTest, EveryQueryCarriesItsFieldsAndTheGamesIdentity)
{
    for (const QueryCase& c : QueryCatalogue()) {
        SCOPED_TRACE(c.what);
        Ptr<RecordingGame> game = new RecordingGame;
        c.send(*game);
        const auto& sent = game->GetNetClient()->GetSentMessages();
        // Has to stop the test on failure, since front() on an empty list is undefined.
        ASSERT_EQ(sent.size(), 1u);
        auto* query = dynamic_cast<Kiln::NetMessageConfig*>(sent.front().Get());
        ASSERT_NE(query, nullptr);
        EXPECT_STREQ(query->GetQuery().c_str(), c.query);
        // Holds for the rows about session 42 too: the session travels in the data as sessionID,
        // and the message itself carries no session id.
        EXPECT_EQ(int(query->GetSessionId()), int(Kiln::NetMessage::NO_SESSION_ID));
        EXPECT_EQ(query->IsSendFlagSet(), c.keptForResend);
        EXPECT_EQ(SortedText(*query->GetData()), c.data);
    }
}

// The active user is account 100 throughout. Tests feed the game lobby events through Tell or
// server messages through OnlineGames, then read the notices that QueryGame recorded.
class LobbyNewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The profile must be active before the account can be attached through GetActiveProfile,
        // and the game gets the profiles once both are set.
        profiles = new TEV::Profiles;
        profiles->SetActiveProfileInMemory(new TEV::Profile(String("pilot")));
        account = new Kiln::OnlineAccount(100);
        profiles->GetActiveProfile()->onlineAccount = account;
        game->SetProfiles(profiles);
        lobby = new TEV::LobbyData(false, false, nullptr);
        // The game is given a plain pointer, which is why TearDown takes it out again while the
        // fixture still holds the lobby.
        game->AddDataProvider(lobby.Get());
    }
    void TearDown() override
    {
        // The game is detached from the lobby and the profiles before it is released, and both are
        // still alive at that point.
        game->EraseDataProvider(lobby.Get());
        game->SetProfiles(nullptr);
        game = nullptr;
    }
    // A session of the lobby with its host and the users given, each by id.
    Ptr<TEV::MultiplayerSession> Session(int id, int state, bool live, int host, std::vector<int> users,
                                         int maxPlayers = 4)
    {
        // The session is created through the lobby's own handlers so that the lobby can find it by
        // id. State 0 goes in as an open session and any other value as a running one; the fields
        // are then overwritten with the case's values.
        Ptr<TEV::MultiplayerSession> session =
            state == 0 ? lobby->OnNewOpenSession(id, Json(R"({"name":"Orbit <1>"})").Get())
                       : lobby->OnNewRunningSession(id, Json(R"({"name":"Orbit <1>"})").Get());
        session->SetState(state);
        session->isLive = live;
        session->ownerId = host;
        session->maxPlayers = maxPlayers;
        // Whatever the handler put in is dropped, so the list is exactly the one given. The case
        // {7} with host 100 depends on the host really being absent.
        session->users.clear();
        for (int user : users) {
            Ptr<Kiln::OnlineAccount> who = new Kiln::OnlineAccount(user);
            // Derived from the id, so user 7 has the login "u7" that the expected notices contain.
            who->login = String(("u" + std::to_string(user)).c_str());
            session->users.push_back(new TEV::LobbyOnlineAccount(who.Get()));
        }
        return session;
    }
    void Tell(Kiln::DataEvent* event)
    {
        // Takes a reference for the duration of the call. An event passed straight from new is
        // released afterwards, while one that the caller also holds in a Ptr lives on.
        Ptr<Kiln::DataEvent> hold(event);
        game->ProcessDataEvent(hold, lobby.Get());
    }
    void OnlineGames(const char* json)
    {
        Ptr<Kiln::NetMessageConfig> message = new Kiln::NetMessageConfig(Kiln::NetMessage::NO_SESSION_ID, false);
        // The game reads the data as if the server had sent it; text that is not a mapping would
        // set null data here.
        message->SetData(Json(json).Get());
        game->ProcessUserOnlineGamesInfo(message.Get());
    }

    Ptr<QueryGame> game = new QueryGame;
    Ptr<TEV::Profiles> profiles;
    Ptr<Kiln::OnlineAccount> account;
    Ptr<TEV::LobbyData> lobby;
};

// Joining and starting are told to opposite sides: the host hears that a guest came, and a guest
// hears that the session started. The remaining rows each break one condition and expect silence.
TEST_F(LobbyNewsTest, LiveSessionNewsBecomesTheHostsAndTheGuestsNotices)
{
    struct Case {
        const char* what;
        int state;
        int host;
        std::vector<int> users;
        int maxPlayers;
        const char* notice;
    };
    // User 100 is this game's player and 7 the one joining. Two users of four seats give "join";
    // the same two with maxPlayers 2 fill the session and give "full".
    const Case joins[] = {
        {"a guest joins the host's open session", 0, 100, {100, 7}, 4, "join u7 Orbit <1>"},
        {"the last seat taken", 0, 100, {100, 7}, 2, "full u7 Orbit <1>"},
        {"someone else's session", 0, 8, {8, 7}, 4, nullptr},
        {"a running session", 1, 100, {100, 7}, 4, nullptr},
        {"the host not among the users", 0, 100, {7}, 4, nullptr},
    };
    for (const Case& c : joins) {
        SCOPED_TRACE(c.what);
        game->notices.clear();
        Ptr<TEV::MultiplayerSession> session = Session(10, c.state, true, c.host, c.users, c.maxPlayers);
        // The joining user is looked up in the session's own list, so each row's users must
        // contain 7.
        Tell(new TEV::LobbyLiveSessionJoinEvent(session, session->GetOnlineUserByID(7)));
        EXPECT_EQ(game->notices, c.notice ? std::vector<std::string>{c.notice} : std::vector<std::string>{});
        // Takes the session out so that the next row can create id 10 again from nothing.
        lobby->RemoveSession(10);
    }

    // Here 100 has to be a guest: the row that expects a notice has host 8 and users 8 and 100 in
    // state 1.
    const Case starts[] = {
        {"a live session this user plays in as a guest", 1, 8, {8, 100}, 4, "started Orbit <1> 11"},
        {"this user hosts it", 1, 100, {100, 8}, 4, nullptr},
        {"not among its users", 1, 8, {8, 9}, 4, nullptr},
        {"still open", 0, 8, {8, 100}, 4, nullptr},
    };
    for (const Case& c : starts) {
        SCOPED_TRACE(c.what);
        game->notices.clear();
        Ptr<TEV::MultiplayerSession> session = Session(11, c.state, true, c.host, c.users);
        // The same status is told twice on purpose. The expected list has one entry at most, so a
        // second notice for an already scheduled start would fail.
        Tell(new TEV::LobbySessionEvent(TEV::LobbyEvent::SessionUpdateStatus, session));
        Tell(new TEV::LobbySessionEvent(TEV::LobbyEvent::SessionUpdateStatus, session));
        EXPECT_EQ(game->notices, c.notice ? std::vector<std::string>{c.notice} : std::vector<std::string>{})
            << "once while the start is scheduled";
        lobby->RemoveSession(11);
    }

    // The lobby's word on this user's own status reaches the account.
    Ptr<TEV::LobbyUserEvent> status = new TEV::LobbyUserEvent(TEV::LobbyEvent::UserUpdateStatus, 100);
    // The event names user 100, the id of the active account, so state and session 77 must be
    // copied to it.
    status->onlineState = Kiln::KilnOnlineState::IN_SESSION;
    status->onlineSessionId = 77;
    Tell(status.Get());
    EXPECT_EQ(account->onlineState, Kiln::KilnOnlineState::IN_SESSION);
    EXPECT_EQ(int(account->sessionId), 77);
    // User 5 is not the active account; if the id were ignored, OFFLINE would replace the
    // IN_SESSION set just before.
    Ptr<TEV::LobbyUserEvent> other = new TEV::LobbyUserEvent(TEV::LobbyEvent::UserUpdateStatus, 5);
    other->onlineState = Kiln::KilnOnlineState::OFFLINE;
    Tell(other.Get());
    EXPECT_EQ(account->onlineState, Kiln::KilnOnlineState::IN_SESSION) << "another user's";
}

TEST_F(LobbyNewsTest, ATurnStartIsNoticedForAnotherSessionOfThisGame)
{
    // Session 20 is live and still open, 21 is running and not live. Session 99 in the table is
    // deliberately never created.
    Session(20, 0, true, 8, {8, 100});
    Session(21, 1, false, 8, {8, 100});
    struct Case {
        const char* what;
        const char* json;
        bool noticed;
    };
    // An unknown session is still noticed, so the lobby's knowledge can only suppress a notice, as
    // it does for the open live session 20. A different gameID or a session id of 0 also gives
    // none.
    const Case cases[] = {
        {"a running session", R"({"userID":100,"gameID":5,"on_turn_sessionID":21,"on_turn_session_name":"Orbit"})",
         true},
        {"one the lobby does not know", R"({"userID":100,"gameID":5,"on_turn_sessionID":99})", true},
        {"another game's", R"({"userID":100,"gameID":6,"on_turn_sessionID":21})", false},
        {"a live session still open", R"({"userID":100,"gameID":5,"on_turn_sessionID":20})", false},
        {"no session on turn", R"({"userID":100,"gameID":5,"on_turn_sessionID":0,"on_turn_count":2})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->notices.clear();
        OnlineGames(c.json);
        EXPECT_EQ(game->notices.size(), c.noticed ? 1u : 0u);
    }
    // The 2 is the on_turn_count of the table's last row, so that row has to stay last.
    EXPECT_EQ(game->GetNumberOfGamesActiveUserIsOnTurn(), 2);
    ASSERT_NE(game->GetActiveUserOnlineGamesInfoData(), nullptr);
    // Information about user 5 is not merely ignored: it clears what was held for user 100, and
    // the count falls back to 0.
    OnlineGames(R"({"userID":5,"on_turn_count":2})");
    EXPECT_EQ(game->GetActiveUserOnlineGamesInfoData(), nullptr) << "another user's information";
    EXPECT_EQ(game->GetNumberOfGamesActiveUserIsOnTurn(), 0);

    // The session being played gives no notice.
    Ptr<TEV::EventSession> playing = new TEV::EventSession;
    // Session 21 gave a notice in the first row of the table. Making it the current session is the
    // one thing that now keeps the same message quiet.
    playing->SetSessionId(21);
    game->changeGameSession(playing, true);
    game->notices.clear();
    OnlineGames(R"({"userID":100,"gameID":5,"on_turn_sessionID":21})");
    EXPECT_TRUE(game->notices.empty());
    // Leaves the game without a current session before the fixture takes it apart.
    game->changeGameSession(nullptr, true);
}

TEST_F(LobbyNewsTest, GoingOfflineKeepsTheProfileOfflineAndClosesTheConnection)
{
    game->GoOffline();
    EXPECT_TRUE(profiles->GetActiveProfile()->offlineMode);
    // Passes when there is no client at all as well as when the client is closed; the first
    // operand also guards the call on a null client.
    EXPECT_FALSE(game->GetNetClient() && game->GetNetClient()->IsConnected());
}

TEST(ControlMessagesTest, TheServersControlMessagesAreRecognisedReadAndWritten)
{
    for (const char* name :
         {"TEV_ControlMsg", "TEV_ControlCommandMsg", "TEV_ControlResponseMsg", "TEV_CacheUpdateNotificationMessage"}) {
        SCOPED_TRACE(name);
        // Created by name alone, as for an incoming message. A name the factory did not know would
        // be caught by the assertion that follows.
        Ptr<Kiln::NetMessage> made(Kiln::MessageFactory::GetInstance()->CreateMessage(String(name)));
        ASSERT_TRUE(made);
        EXPECT_STREQ(made->GetTEVClassName(), name);
        EXPECT_TRUE(made->Is(Kiln::NetMessageObject::CLASS_NAME));
    }
    EXPECT_TRUE(TEV::ControlCommandMsg::_registeredInMessageFactory);
    EXPECT_TRUE(TEV::CacheUpdateNotificationMessage::_registeredInMessageFactory);
    TEV::ControlCommandMsg command;
    // Is() must accept the name of a parent class as well as the object's own, which is also what
    // the loop above checks for NetMessageObject.
    EXPECT_TRUE(command.Is(TEV::ControlMsg::CLASS_NAME));
    TEV::CacheUpdateNotificationMessage notice;
    EXPECT_TRUE(notice.Is(TEV::NotificationMsg::CLASS_NAME));

    // A new command writes an empty custom mapping; one read without it writes none.
    EXPECT_TRUE(command.CreateDataConfig(350)->HasMap("customData"));
    // Reading data without customData sets the field to null, which in turn leaves the key out of
    // the written mapping. The empty mapping of a new command does not survive Init.
    command.Init(Json(R"({"command":"stats","subCommand":"users","outputFormat":1})").Get());
    EXPECT_EQ(command.customData, nullptr);
    Ptr<Kiln::ConfigMapping> written = command.CreateDataConfig(350);
    EXPECT_FALSE(written->HasKey("customData"));
    EXPECT_STREQ(written->GetValueAsString("command").c_str(), "stats");
    EXPECT_STREQ(written->GetValueAsString("subCommand").c_str(), "users");
    EXPECT_EQ(written->GetValueAsInt("outputFormat"), 1);
    // A second Init on the same object shows two different rules: customData follows each message,
    // whereas command keeps "stats" because the key is missing here.
    command.Init(Json(R"({"customData":{"a":2}})").Get());
    ASSERT_NE(command.customData, nullptr);
    EXPECT_EQ(command.customData->GetValueAsInt("a"), 2);
    EXPECT_STREQ(command.command.c_str(), "stats") << "a missing key keeps the field";

    // Letter case does not matter but the whole word must match: a trailing space, a shortened
    // "ful" and an empty text all give false.
    for (const char* text : {"full", "FULL", "Full"})
        EXPECT_TRUE(TEV::ControlCommandMsg::ConvertOutputFormat(String(text))) << text;
    for (const char* text : {"full ", "ful", "", "brief"})
        EXPECT_FALSE(TEV::ControlCommandMsg::ConvertOutputFormat(String(text))) << text;

    TEV::ControlResponseMsg response;
    response.Init(Json(R"({"command":"stats","responseData":{"users":3}})").Get());
    // Holding a reference keeps the first mapping alive, so equal pointers below really mean the
    // same object and not a new one at a reused address.
    Ptr<Kiln::ConfigMapping> kept = response.responseData;
    response.Init(Json(R"({"responseData":[1,2]})").Get());
    EXPECT_EQ(response.responseData.Get(), kept.Get()) << "no mapping: the data held stays";
    // The one entry is "users" from the first Init; the list [1,2] has left no trace.
    EXPECT_EQ(response.CreateDataConfig(350)->GetValueAsMap("responseData").size(), 1u);
}

class UrlNewsTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }
};

// Two games stand for two runs of the program. The second receives no server message, so whatever
// it returns must come from the file written by the first.
TEST_F(UrlNewsTest, TheServersNewsLinkIsKeptInItsFileUntilTheMenuTakesIt)
{
    {
        Ptr<QueryGame> game = new QueryGame;
        EXPECT_EQ(game->GetUrlNewsData(), nullptr);
        Ptr<Kiln::NetMessageConfig> notList = new Kiln::NetMessageConfig(Kiln::NetMessage::NO_SESSION_ID, false);
        Ptr<Kiln::ConfigSequence> list = new Kiln::ConfigSequence;
        notList->SetData(list.Get());
        // A sequence as data must be refused without becoming the stored news.
        game->ProcessUrlNewsData(notList.Get());
        EXPECT_EQ(game->GetUrlNewsData(), nullptr) << "only a mapping is news";
        Ptr<Kiln::NetMessageConfig> news = new Kiln::NetMessageConfig(Kiln::NetMessage::NO_SESSION_ID, false);
        news->SetData(
            Json(R"({"url_overview":"https://127.0.0.1/news","url_detail":"https://127.0.0.1/news/1"})").Get());
        game->ProcessUrlNewsData(news.Get());
        EXPECT_TRUE(Kiln::File::fileExists(TEV::Game::URL_NEWS_FILE));
    }
    // The next run of the program still has it.
    Ptr<QueryGame> restarted = new QueryGame;
    Ptr<Kiln::ConfigMapping> kept = restarted->GetUrlNewsData();
    ASSERT_NE(kept, nullptr);
    EXPECT_STREQ(kept->GetValueAsString("url_detail").c_str(), "https://127.0.0.1/news/1");
    // Both steps are needed to forget the link, the copy in memory and the file, since a game with
    // nothing in memory has just been shown to read the file.
    restarted->SetUrlNewsData(nullptr);
    Kiln::File::fileDelete(TEV::Game::URL_NEWS_FILE);
    EXPECT_EQ(restarted->GetUrlNewsData(), nullptr);
}

class GameCenterLinkTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{true, true});
        s3eIOSGameCenterReset_internal();
    }
    void TearDown() override
    {
        // The game goes before the platform is torn down. The base TearDown must be called by name
        // because this override replaces it.
        game = nullptr;
        s3eIOSGameCenterReset_internal();
        PlatformFixture::TearDown();
    }
    Ptr<RecordingGame> game = new RecordingGame;
};

TEST_F(GameCenterLinkTest, ASignedInPlatformPlayerIsLinkedWithTheAccountAfterAConnection)
{
    Ptr<TEV::Profiles> profiles = new TEV::Profiles;
    profiles->SetActiveProfileInMemory(new TEV::Profile(String("pilot")));
    Ptr<Kiln::OnlineAccount> account = new Kiln::OnlineAccount(9);
    profiles->GetActiveProfile()->onlineAccount = account;
    game->SetProfiles(profiles);
    auto* gameCenter = new TEV::GameCenter;
    game->GetGameSocialServices().AddService(gameCenter);
    // An id alone is not a sign-in: RecordGameCenterOnline copies it to the account but must not
    // queue a query.
    gameCenter->playerId = String("G:1");
    game->RecordGameCenterOnline();
    EXPECT_STREQ(account->gameCenterPlayerId.c_str(), "G:1");
    EXPECT_TRUE(game->GetNetClient()->GetSentMessages().empty()) << "not signed in: nothing to link";

    gameCenter->SignIn();
    // Sign-in completes through platform callbacks, which run when dispatched. The loop makes a
    // fixed 16 rounds, and the assertion after it decides whether that was enough.
    for (int i = 0; i < 16; ++i)
        s3eCallbacksDispatch();
    ASSERT_TRUE(gameCenter->authenticated);
    game->RecordGameCenterOnline();
    const auto& sent = game->GetNetClient()->GetSentMessages();
    ASSERT_EQ(sent.size(), 1u);
    auto* query = static_cast<Kiln::NetMessageConfig*>(sent.front().Get());
    EXPECT_STREQ(query->GetQuery().c_str(), "connect_gamecenter");
    // Built from the adapter's current id and alias, because signing in may have replaced the
    // "G:1" set by hand.
    const std::string expected = R"({"account":")" + std::string(gameCenter->playerId.c_str()) +
                                 R"(","appID":"TEV","display":")" + gameCenter->alias.c_str() +
                                 R"(","gameID":5,"service":"game_center","userID":9,"version":7})";
    EXPECT_EQ(SortedText(*query->GetData()), expected);
    // The game is a fixture member and outlives the local profiles, so it lets go of them here.
    game->SetProfiles(nullptr);
}

namespace LS = Kiln::LoginServer;
using netfakes::GameServer;
using netfakes::Node;

// Supplies the client with a name and an account and ignores the login response, so the account
// stays as the fixture filled it.
class Pilot : public Kiln::NetClientProfile {
public:
    explicit Pilot(Ptr<Kiln::OnlineAccount> account) : account(account) {}
    String GetNetClientProfileName() const override { return String("pilot"); }
    Kiln::OnlineAccount* GetNetClientAccount() const override { return account.Get(); }
    void UpdateWithLoginResponse(const LS::LoginResult&) override {}
    Ptr<Kiln::OnlineAccount> account;
};

// Runs the real client against a fake login server and a fake game server on loopback. The account
// points at the login server, whose answer in turn names the game server's address.
class QueriesLoopbackTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        // Reading the clock no longer moves it, so a test can advance time by an exact amount.
        FakeClock::advancePerReadUs = 0;
        LS::Reset();
        certs = LoopbackTestCertificates();
        // TearDown still runs after a skip, with game and server never created, which is why it
        // checks them for null.
        if (certs.empty())
            GTEST_SKIP() << "the openssl command could not make the test certificates";
        game = new QueryGame;
        login = std::make_unique<netfakes::LoginServer>(certs + "/leaf.pem", certs + "/leaf.key");
        ASSERT_TRUE(login->Ok());
        server = std::make_unique<GameServer>(350, certs + "/leaf.pem", certs + "/leaf.key");
        account = new Kiln::OnlineAccount(1);
        account->login = "ada";
        account->clientToken = "tok-123";
        // The login server must already be running, as its URL is registered here. LS::Reset above
        // and in TearDown keeps such entries from carrying over between tests.
        account->loginServerIndex = LS::AddCustomLoginServerURL(String(login->Url().c_str()), true);
        pilot = new Pilot(account);
        // Needs the game server to exist, since its URL becomes the sole endpoint the client is
        // told of.
        const std::string answer =
            "{\"login\":\"ada\",\"server_version\":350,\"last_ack_msg\":65535,"
            "\"endpoints\":[\"" +
            server->Url() + "\"]}";
        // Two more of the same: an attempt the transport loses is sent again.
        login->Script(std::vector<netfakes::LoginReply>(3, netfakes::LoginReply::Login(answer)));
    }
    void TearDown() override
    {
        // The client closes first, then the server gets up to two seconds to notice, and after
        // that the servers are destroyed.
        if (game)
            game->GetNetClient()->CloseConnectionInternal();
        if (server)
            server->WaitForDisconnect(std::chrono::milliseconds(2000));
        server.reset();
        login.reset();
        game = nullptr;
        LS::Reset();
        PlatformFixture::TearDown();
    }
    bool Pump(const std::function<bool()>& done)
    {
        // Drives the client alone, without the game's update, and returns whether the condition
        // was met. Tests that need the game to react to news run game->update themselves.
        return PumpNetClient(
            *game->GetNetClient(), [&] { game->GetNetClient()->Update(0); }, done);
    }
    // The queries the server received, as "name data" with the data's keys sorted.
    std::vector<std::string> Queries() const
    {
        std::vector<std::string> out;
        // Envelopes without a "query" field are passed over, so other messages of the connection
        // do not shift the positions that the tests compare.
        for (const netfakes::Envelope& envelope : server->Received())
            if (const Node* query = envelope.body.Find("query"))
                out.push_back(query->text + " " + (envelope.Data() ? envelope.Data()->Describe() : "-"));
        return out;
    }

    std::string certs;
    Ptr<QueryGame> game;
    std::unique_ptr<netfakes::LoginServer> login;
    std::unique_ptr<GameServer> server;
    Ptr<Kiln::OnlineAccount> account;
    Ptr<Pilot> pilot;
};

TEST_F(QueriesLoopbackTest, TheFakeGameServerReceivesEveryQueryWithItsFields)
{
    server->ConfirmClients(true);
    ASSERT_TRUE(game->GetNetClient()->OpenConnectionAutomatic(pilot.Get()));
    ASSERT_TRUE(Pump([&] { return game->GetNetClient()->IsConnected(); }))
        << Kiln::NetClient::ToString(game->GetNetClient()->GetState());
    const std::vector<QueryCase> catalogue = QueryCatalogue();
    for (const QueryCase& c : catalogue)
        c.send(*game);
    // Waits for at least the expected number; the equality check that follows then rejects extra
    // queries, and indexing is safe after it.
    ASSERT_TRUE(Pump([&] { return Queries().size() >= catalogue.size(); }));
    const std::vector<std::string> received = Queries();
    ASSERT_EQ(received.size(), catalogue.size());
    for (size_t i = 0; i < catalogue.size(); ++i) {
        SCOPED_TRACE(catalogue[i].what);
        std::string expected = catalogue[i].query;
        expected += std::string(" ") + catalogue[i].data;
        EXPECT_EQ(received[i], expected);
    }
}

// Without a game server the connection's login is retried without end: the first failed
// attempt brings the connection-failure popup with its reason, the retries go on quietly.
TEST_F(QueriesLoopbackTest, WithoutAServerTheFirstFailedAttemptIsToldOnce)
{
    // Forty refusals are well beyond the four retries waited for, so the script does not run out
    // during the loop.
    login->Script(std::vector<netfakes::LoginReply>(40, netfakes::LoginReply::Status(407)));
    ASSERT_TRUE(game->GetNetClient()->OpenConnectionAutomatic(pilot.Get()));
    Kiln::NetClient& client = *game->GetNetClient();
    int retries = 0;
    // The bound ends a stuck run: 2500 rounds with a sleep of 2 ms take at least five seconds of
    // real time.
    for (int i = 0; i < 2500 && retries < 4; ++i) {
        game->update(16.0f);
        ASSERT_EQ(client.GetState(), Kiln::NetClient::STATE_LOGGING_IN) << "still trying";
        if (client.GetLoginRequest().GetProgress() == LS::PROGRESS_RETRY_NO_SERVER) {
            ++retries;
            // Skips the wait instead of sitting through it: 1.5 seconds left moves the clock by
            // 1501 ms. The extra millisecond makes up for the fraction cut off by the conversion,
            // so the next update finds the wait over.
            FakeClock::advanceMs(uint64_t(client.GetLoginRequest().GetSecondsUntilNextRetry() * 1000.0f) + 1);
        }
        // This sleep is real time, which the fake clock does not provide, and gives the loopback
        // exchange a chance to proceed.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_GE(retries, 4);
    // Comparing the whole list proves both the reason and that the later failures added nothing.
    EXPECT_EQ(game->notices, std::vector<std::string>{"failed No game server is available"});
}

TEST_F(QueriesLoopbackTest, AfterTheConnectionThePushTokenIsRegisteredAndThePlatformPlayerLinked)
{
    s3eFirebaseReset_internal();
    s3eFirebaseInit();
    // The token is delivered before the connection opens, so it is already available when the game
    // hears that it is connected.
    s3eFirebaseDidReceiveRegistrationToken_internal("tok-push");
    s3eIOSGameCenterReset_internal();
    Ptr<TEV::Profiles> profiles = new TEV::Profiles;
    Ptr<TEV::Profile> profile = new TEV::Profile(String("pilot"));
    // The profile shares the account that the pilot logs in with, so the ids in the upload and in
    // the link query are both 1.
    profile->onlineAccount = account;
    ASSERT_EQ(profiles->AddProfile(profile.Get(), true), TEV::Profiles::OK);
    game->SetProfiles(profiles);
    // The platform's player as a signed-in adapter reports it.
    auto* gameCenter = new TEV::GameCenter;
    game->GetGameSocialServices().AddService(gameCenter);
    // Set directly, without SignIn and its callbacks; the flag is what lets the link query go out.
    gameCenter->authenticated = true;
    gameCenter->playerId = String("G:7");
    gameCenter->alias = String("Ada");
    // Scripted before connecting, so the server can confirm the upload at once. The answer lists
    // user 1, the account's id, and the test then waits for the profile's pushTokenUploaded.
    server->Answer("TEV_UpdateFirebaseCloudMessagingTokenMessage",
                   {GameServer::LobbyEnvelope("TEV_UpdateFirebaseCloudMessagingTokenResponseMessage",
                                              Node::Mapping({{"token", Node::Text("tok-push")},
                                                             {"users", Node::Sequence({Node::Int(1)})},
                                                             {"language", Node::Text("EN")}}))});
    server->ConfirmClients(true);
    // As the game's start-up does: the game hears of the client's connection.
    game->GetNetClient()->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(game.Get()));
    ASSERT_TRUE(game->GetNetClient()->OpenConnectionAutomatic(pilot.Get()));
    // The game's own frames: they hear of the connection and of the server's answers.
    const bool registered = PumpNetClient(
        *game->GetNetClient(), [&] { game->update(16.0f); }, [&] { return profile->pushTokenUploaded; });
    // Collects the ids of the messages received, so a timeout shows how far the exchange got.
    std::string seen;
    for (const netfakes::Envelope& envelope : server->Received())
        seen += envelope.MessageId() + " ";
    ASSERT_TRUE(registered) << Kiln::NetClient::ToString(game->GetNetClient()->GetState()) << ": " << seen;
    EXPECT_STREQ(profiles->pushToken.c_str(), "tok-push");
    EXPECT_STREQ(profiles->pushTokenLanguage.c_str(), "EN");
    // Stays empty if no upload arrived, and the check on Data() then fails. With several uploads
    // the last one is examined.
    netfakes::Envelope upload;
    for (const netfakes::Envelope& envelope : server->Received())
        if (envelope.MessageId() == "TEV_UpdateFirebaseCloudMessagingTokenMessage")
            upload = envelope;
    ASSERT_TRUE(upload.Data());
    // This is a first upload: uploadedToken is empty and user 1 is listed among those with no
    // token.
    EXPECT_EQ(upload.Data()->Describe(),
              R"({"currentToken":"tok-push","language":"EN","uploadedToken":"","usersWithNoToken":[1],)"
              R"("usersWithUploadedToken":[]})");
    // Searched and not compared by position, because the connection may bring other queries before
    // or after the link.
    const std::vector<std::string> queries = Queries();
    EXPECT_NE(std::find(queries.begin(), queries.end(),
                        R"(connect_gamecenter {"account":"G:7","appID":"TEV","display":"Ada","gameID":5,)"
                        R"("service":"game_center","userID":1,"version":7})"),
              queries.end())
        << "the signed-in platform player is linked with the account";
    EXPECT_STREQ(account->gameCenterPlayerId.c_str(), "G:7");
    game->SetProfiles(nullptr);
    s3eIOSGameCenterReset_internal();
    s3eFirebaseReset_internal();
}

}  // namespace server_queries
