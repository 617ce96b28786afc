// Forfeiting an online game from the pause menu, against the fake game server on loopback:
// the server hears that the user drops the session (the session's id and the user's id),
// and the game leaves for the online lobby. Opening the menu asks for the user's running
// games; the other ones are listed, and a load the server never answers times out.
#include "KQOnlineLoopbackFixture.h"

#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPauseScene.h"
#include "KQRunningMission.h"
#include "KQRunningMultiplayerSession.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVScrollArea.h"

#include "Kiln/Network/KilnNetMessage.h"

#include <mutex>

namespace {

using netfakes::Node;

// Every "user_dropped_game" the server was sent: its session and user ids.
struct DropLog {
    // Respond and Count each take this lock around their use of drops; a test that reads the
    // entries directly has to take it too.
    std::mutex lock;
    std::vector<std::pair<int64_t, int64_t>> drops;

    std::vector<Node> Respond(const netfakes::Envelope& envelope)
    {
        // Find gives null when the message has no "query". The kind is tested before the text, so
        // a query of another type is passed over like any other message.
        const Node* query = envelope.body.Find("query");
        if (!query || query->kind != Node::TEXT || query->text != "user_dropped_game")
            return {};
        const Node* data = envelope.Data();
        const Node* session = data ? data->Find("sessionID") : nullptr;
        const Node* user = data ? data->Find("userID") : nullptr;
        std::lock_guard<std::mutex> hold(lock);
        // A missing data block or id is logged as -1, so an incomplete message still counts as a
        // drop and then fails the test's id comparison instead of going unnoticed.
        drops.emplace_back(session ? session->integer : -1, user ? user->integer : -1);
        return {};
    }
    // Takes the lock itself, so it must not be called by code that already holds it: a std::mutex
    // cannot be locked twice by one thread.
    size_t Count()
    {
        std::lock_guard<std::mutex> hold(lock);
        return drops.size();
    }
};

class PauseSceneLoopbackTest : public OnlineLoopbackFixture<> {
protected:
    void SetUpTest() override
    {
        game->LoadGameData();
        game->ChangeLanguage("EN");
        // The handler writes into this fixture's drops, so the log starts empty for each test.
        server->AnswerWith([this](const netfakes::Envelope& envelope) { return drops.Respond(envelope); });
    }
    void ClearGame() override
    {
        // The overlay's reference and an open question go first, before the base class clears the
        // game they belong to.
        pause = nullptr;
        game->CloseMessageWindow();
        OnlineLoopbackFixture::ClearGame();
    }
    // The login as user 77.
    std::string UserLoginJson() const { return LoginJson("ann_online", "\"userid\":77,"); }

    DropLog drops;
    Ptr<KQ::PauseScene> pause;
};

TEST_F(PauseSceneLoopbackTest, ForfeitingAnOnlineGameTellsTheServerWhoDropsWhichSessionAndOpensTheLobby)
{
    // A fatal assertion inside Connect only leaves Connect; the wrapper makes it end this test as
    // well.
    ASSERT_NO_FATAL_FAILURE(Connect(UserLoginJson()));
    ASSERT_EQ(game->GetActiveProfileOnlineAccount()->GetUserID(), 77);

    // An online game of this device's player and a human opponent.
    game->missionHandler = ClassIIMission(1);
    game->missionHandler->description.isOnline = true;
    game->lastUsedMode = KQ::Game::MODE_ONLINE;
    session->multiplayer = true;
    session->SetSessionId(321);
    // Two seats are filled and seat 0 becomes this device's player. The other seat is a person,
    // which is why the button below reads "Forfeit the game" and not the cancel caption used
    // against computer opponents only.
    ASSERT_TRUE(SeatPlayers(*session, 2));
    session->SetThisPlayer(session->GetPlayer(0));
    // Mission, session id and players are set before the overlay is built: the session id text
    // already exists once the scene is added, before the menu is opened.
    pause = new KQ::PauseScene(KQ::PauseScene::KIND_FLIGHT);
    game->AddScene(pause.Get());
    ASSERT_TRUE(pause->sessionIdText) << "an online game shows its session id";
    pause->ShowPauseMenu();
    ASSERT_TRUE(pause->onlineButton);
    EXPECT_STREQ(pause->onlineButton->GetCaption()->GetText(), "Forfeit the game");

    pause->OnButtonTapped(KQ::PauseScene::ID_ONLINE_FORFEIT);
    EXPECT_TRUE(pause->IsMenuShown()) << "the menu stays behind the question";
    ASSERT_TRUE(game->GetMessageWindow().shown);
    // Button 0 confirms. The mission is gone as soon as the answer returns, while the message to
    // the server still needs pumping to arrive.
    ASSERT_TRUE(game->AnswerMessageWindow(0));
    EXPECT_FALSE(game->missionHandler);

    ASSERT_TRUE(Pump([&] { return drops.Count() > 0; }));
    // Taken only after the pumping ends, because Count locks the same mutex inside the condition.
    // It is then held to the end of the test, while the entries are read.
    std::lock_guard<std::mutex> hold(drops.lock);
    ASSERT_EQ(drops.drops.size(), 1u);
    EXPECT_EQ(drops.drops[0].first, 321);
    EXPECT_EQ(drops.drops[0].second, 77);
    EXPECT_STREQ(game->getCurrentScene()->GetTEVClassName(), "MultiplayerLobbyV2");
}

// Answers "ask_running_sessions" with the user's running games: the one being played (321),
// one on a mission this device does not have (400) and another (401). Records every session
// the client asks to load.
struct RunningGamesServer {
    std::mutex lock;
    std::vector<int64_t> loadRequests;
    int asked = 0;

    std::vector<Node> Respond(const netfakes::Envelope& envelope)
    {
        const Node* query = envelope.body.Find("query");
        // One lock covers both the load requests and the counter, since either may be changed
        // below.
        std::lock_guard<std::mutex> hold(lock);
        // A load request is told by its message id, so it is handled before the query test, which
        // would return early for it. As in the drop log, a missing id is recorded as -1.
        if (envelope.MessageId() == "KILN_LoadSessionMsg") {
            const Node* data = envelope.Data();
            const Node* id = data ? data->Find("sessionToLoad") : nullptr;
            loadRequests.push_back(id ? id->integer : -1);
            return {};  // silent: the load never comes
        }
        if (!query || query->kind != Node::TEXT || query->text != "ask_running_sessions")
            return {};
        ++asked;
        Node sessions = Node::Sequence(
            {Node::Mapping({{"sessionID", Node::Int(321)}, {"name", Node::Text("this one")}}),
             Node::Mapping({{"sessionID", Node::Int(400)},
                            {"name", Node::Text("far away")},
                            {"settings", Node::Mapping({{"multiplayermission", Node::Text("not_on_device")}})}}),
             Node::Mapping({{"sessionID", Node::Int(401)}, {"name", Node::Text("the other")}})});
        // A configuration message, as the server's other reports come.
        return {Node::Mapping({{"query", Node::Text("user_online_games_info")},
                               {"messageID", Node::Text(Kiln::NetMessageConfig::CLASS_NAME)},
                               {"data", Node::Mapping({{"userID", Node::Int(77)},
                                                       {"on_turn_count", Node::Int(0)},
                                                       {"runningSessions", sessions}})}})};
    }
    int Asked()
    {
        std::lock_guard<std::mutex> hold(lock);
        return asked;
    }
    // Hands back a copy made under the lock, so callers can compare it without holding anything.
    std::vector<int64_t> Loads()
    {
        std::lock_guard<std::mutex> hold(lock);
        return loadRequests;
    }
};

TEST_F(PauseSceneLoopbackTest, TheMenuListsTheOtherRunningGamesAndASilentLoadGivesTheScreenBack)
{
    RunningGamesServer games;
    // Set before Connect, so the handler is in place when the client's first message arrives. It
    // refers to the local games, which lives as long as the test body.
    server->AnswerWith([&games](const netfakes::Envelope& envelope) { return games.Respond(envelope); });
    ASSERT_NO_FATAL_FAILURE(Connect(UserLoginJson()));

    game->missionHandler = ClassIIMission(1);
    game->missionHandler->description.isOnline = true;
    session->multiplayer = true;
    session->SetSessionId(321);
    ASSERT_TRUE(SeatPlayers(*session, 2));
    session->SetThisPlayer(session->GetPlayer(0));
    Ptr<TEV::Scene> below = new TEV::Scene;
    // The scene change is followed by one frame before it is checked. The test needs this scene as
    // the current one, because its pause and input state show whether the screen was given back.
    game->changeScene(Ptr<Kiln::BaseScene>(below.Get()));
    game->update(16.0f);
    ASSERT_EQ(game->getCurrentScene().Get(), static_cast<Kiln::BaseScene*>(below.Get()));
    pause = new KQ::PauseScene(KQ::PauseScene::KIND_FLIGHT);
    game->AddScene(pause.Get());
    // Shortened before any load starts, so that waiting for the time-out takes about 300 ms of
    // pumping.
    pause->sessionLoadTimeoutMs = 300.0f;
    pause->ShowPauseMenu();
    EXPECT_EQ(pause->runningSessionsRequestState, KQ::PauseScene::REQUEST_SENT);
    ASSERT_TRUE(Pump([&] { return pause->sessionsList->GetScrollItemsCount() == 2; })) << "asked " << games.Asked();
    EXPECT_EQ(games.Asked(), 1) << "once per opening";
    // Gives null for an entry of another type, which the assertion below catches before the fields
    // are read.
    auto entry = [&](int i) {
        return dynamic_cast<KQ::RunningMultiplayerSession*>(pause->sessionsList->GetScrollItemContent(i));
    };
    ASSERT_TRUE(entry(0) && entry(1));
    EXPECT_EQ(entry(0)->sessionId, 400);
    EXPECT_FALSE(entry(0)->isPlayable);
    EXPECT_EQ(entry(1)->sessionId, 401);
    EXPECT_TRUE(entry(1)->isPlayable);

    auto tap = [&](int i) { pause->OnSessionEntryTapped(pause->sessionsList->GetScrollItemContent(i)); };
    tap(0);
    EXPECT_FALSE(game->GetMessageWindow().shown) << "not on the device: taps do nothing";
    tap(1);
    ASSERT_TRUE(game->GetMessageWindow().shown);
    // Button 1 switches games; button 0 would stay in this one.
    ASSERT_TRUE(game->AnswerMessageWindow(1));
    EXPECT_TRUE(pause->IsLoadingSession());
    EXPECT_TRUE(below->IsInputPaused());
    ASSERT_TRUE(Pump([&] { return !games.Loads().empty(); }));
    // The whole list is compared, so a second request, or one for the tapped but unavailable 400,
    // would fail here.
    EXPECT_EQ(games.Loads(), std::vector<int64_t>{401});

    // The server stays silent: the time-out gives the screen back.
    ASSERT_TRUE(Pump([&] { return !pause->IsLoadingSession(); }));
    EXPECT_FALSE(below->paused);
    EXPECT_FALSE(below->IsInputPaused());
    EXPECT_FALSE(game->IsWaitingForSessionLoad());
    EXPECT_EQ(session->GetSessionId(), 321) << "still the game it was";
}

}  // namespace
