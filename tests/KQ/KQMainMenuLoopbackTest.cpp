// The main menu against the fake login and game servers on loopback: a login with a
// condition (the login server's 402) asks to link the profile and then opens the consent
// window, a plain login only asks; of the server's configuration messages the menu keeps
// the session and quick-match news to itself and hands the quick-match updates to its
// search, whose start and stop the server receives; the avatar's online mark follows the
// connection going up and down.
#include "KQOnlineLoopbackFixture.h"

#include "KQAvatar.h"
#include "KQGDPRWindow.h"
#include "KQMainMenuScene.h"
#include "KQQuickMatchScene.h"
#include "KQSyncDialog.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUIWindowScene.h"

#include "Kiln/KilnTextSimple.h"
#include "Kiln/Network/KilnNetMessage.h"

#include <thread>

namespace {

using netfakes::Node;

// The configuration queries that reach the listeners after the menu's.
struct LaterListener : Kiln::NetMessagesListener {
    bool ProcessNetMessage(Kiln::NetMessage const& message) override
    {
        // The class-name check has to come before the cast: the static cast trusts that the
        // message really is a configuration message and would misread any other class.
        if (message.Is(Kiln::NetMessageConfig::CLASS_NAME))
            queries.push_back(static_cast<Kiln::NetMessageConfig const&>(message).GetQuery().c_str());
        // Returning false leaves the message unclaimed, so this listener only records and does not
        // change what others receive.
        return false;
    }
    std::vector<std::string> queries;
};

class MainMenuLoopbackTest : public OnlineLoopbackFixture<> {
protected:
    void SetUpTest() override
    {
        // The test keeps its own reference to the menu beside the one the game gets, so that the
        // tests can ask the menu directly. One frame then runs before the test body starts.
        menu = new KQ::MainMenuScene;
        game->changeScene(Ptr<Kiln::BaseScene>(menu.Get()));
        game->update(16.0f);
    }
    void ClearGame() override
    {
        // The test's reference goes first; otherwise the menu would outlive the game that the base
        // is about to clear.
        menu = nullptr;
        OnlineLoopbackFixture::ClearGame();
    }

    // Goes through the scenes from the highest index down and looks inside the window scenes for
    // the dialog. The loop tests i before lowering it, so the unsigned index ends cleanly after 0
    // and an empty stack runs no round. Null means that no such dialog is open.
    KQ::SyncDialog* syncDialog()
    {
        for (unsigned i = game->GetSceneCount(); i-- > 0;)
            if (auto* scene = dynamic_cast<TEV::UIWindowScene*>(game->GetScene(i)))
                if (auto* dialog = dynamic_cast<KQ::SyncDialog*>(scene->GetWindow()))
                    return dialog;
        return nullptr;
    }
    // The consent window is no scene of its own but a child of the menu's root, so it is looked
    // for there. Both the name and the type must match.
    bool consentShown()
    {
        for (const auto& child : menu->GetRoot()->GetChildren())
            if (child->HasName(Kiln::String("gdpr_window")) && dynamic_cast<KQ::GDPRWindow*>(child.Get()))
                return true;
        return false;
    }

    Ptr<KQ::MainMenuScene> menu;
};

TEST_F(MainMenuLoopbackTest, ALoginWithAConditionAsksToLinkAndThenOpensTheConsent)
{
    // The account's data without a connection token: no game server until the consent.
    login->Script(std::vector<netfakes::LoginReply>(
        3, netfakes::LoginReply::Status(402, "{\"login\":\"ann_online\",\"userid\":42,\"server_version\":350}")));
    // Three replies are scripted, yet the request count below must be 1: a conditional answer
    // counts as an answer and is not asked for again.
    ASSERT_TRUE(game->GetNetClient()->OpenConnectionAutomatic(game->GetActiveProfile().Get()));
    ASSERT_TRUE(Pump([&] { return syncDialog() != nullptr; }));
    EXPECT_EQ(login->Requests().size(), 1u);
    Ptr<TEV::Profile> profile = game->GetActiveProfile();
    EXPECT_TRUE(profile->offlineMode) << "offline until the consent is given";
    KQ::SyncDialog* dialog = syncDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetState(), KQ::SyncDialog::FIRST_QUESTION);
    // The consent is only noted as pending while the link question stands; opening it now would
    // put two questions before the player at once.
    EXPECT_TRUE(menu->IsGDPRPending());
    EXPECT_FALSE(consentShown());

    // The same button is pushed twice with different meaning: the first push answers the question
    // and stores linked and linkAttempt, the second confirms the answer's text and lets the
    // pending consent open, which clears the pending flag.
    TEV::UIButtonEvent push;
    EXPECT_TRUE(dialog->ProcessGesture(dialog->GetSubmitButton()->GetAccepterFace(), &push));
    EXPECT_TRUE(profile->linked);
    EXPECT_TRUE(profile->linkAttempt);
    EXPECT_TRUE(dialog->ProcessGesture(dialog->GetSubmitButton()->GetAccepterFace(), &push));
    EXPECT_TRUE(consentShown());
    EXPECT_FALSE(menu->IsGDPRPending());
}

TEST_F(MainMenuLoopbackTest, APlainLoginOnlyAsksToLink)
{
    // A fatal assertion inside Connect would only leave Connect, so the macro around it is what
    // ends this test when no connection comes up.
    ASSERT_NO_FATAL_FAILURE(Connect());
    EXPECT_FALSE(game->GetActiveProfile()->offlineMode);
    KQ::SyncDialog* dialog = syncDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(menu->IsGDPRPending());
    TEV::UIButtonEvent push;
    EXPECT_TRUE(dialog->ProcessGesture(dialog->GetNoButton()->GetAccepterFace(), &push));
    EXPECT_FALSE(game->GetActiveProfile()->linked);
    // A refusal counts as asked too: linkAttempt becomes true while linked stays false.
    EXPECT_TRUE(game->GetActiveProfile()->linkAttempt);
    EXPECT_TRUE(dialog->ProcessGesture(dialog->GetNoButton()->GetAccepterFace(), &push));
    EXPECT_FALSE(consentShown()) << "nothing was to follow";
}

TEST_F(MainMenuLoopbackTest, TheMenuKeepsSessionAndQuickMatchNewsToItself)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    LaterListener later;
    // The listener is a local object registered by its address, so it must be taken out again
    // before the test returns, as the last line does.
    game->RegisterNetMsgListener(Kiln::NetMessageConfig::CLASS_NAME, &later, Kiln::NetMessages::PRIORITY_NORMAL);
    auto query = [](const char* name) {
        return Node::Mapping({{"query", Node::Text(name)},
                              {"messageID", Node::Text(Kiln::NetMessageConfig::CLASS_NAME)},
                              {"data", Node::Mapping()}});
    };
    // The unrelated query is sent last on purpose. Once it has reached the later listener, the two
    // before it have already passed the menu, so a list holding just "weather_report" shows that
    // the menu kept them.
    ASSERT_TRUE(server->Send({query("quick_match_update"), query("session_started"), query("weather_report")}));
    ASSERT_TRUE(Pump([&] { return !later.queries.empty(); }));
    EXPECT_EQ(later.queries, std::vector<std::string>{"weather_report"});
    game->GetNetClient()->RemoveNetMsgListener(&later);
}

// The queries the fake server has received, in order.
std::vector<const Node*> ReceivedQueries(const netfakes::GameServer& server, std::vector<netfakes::Envelope>& store)
{
    // The returned pointers point into the caller's store, and each call replaces its contents.
    // Nodes from an earlier call must therefore not be read after a later one, nor after a Pump
    // whose condition calls this function.
    store = server.Received();
    std::vector<const Node*> found;
    // A search from position 0 that must match at 0 is a prefix test, so quick_match_start and
    // quick_match_stop both count, while envelopes without a query are skipped.
    for (const netfakes::Envelope& envelope : store)
        if (const Node* query = envelope.body.Find("query"); query && query->text.rfind("quick_match", 0) == 0)
            found.push_back(&envelope.body);
    return found;
}

TEST_F(MainMenuLoopbackTest, AQuickMatchSearchReachesTheServerAndShowsItsUpdates)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    game->GetActiveProfileOnlineAccount()->rank = 5;
    // The menu's entry opens the search.
    Kiln::TapGestureEvent tap;
    menu->ProcessGesture(menu->GetEntry(KQ::MainMenuScene::QuickMatchId), &tap);
    KQ::QuickMatchScene* search = menu->GetQuickMatchScene();
    ASSERT_NE(search, nullptr);
    // One step of 3000 ms takes the search past its waiting time, so the start goes out. The
    // cancelling test below steps 1000 ms and sees no start.
    search->update(3000.0f);
    std::vector<netfakes::Envelope> store;
    ASSERT_TRUE(Pump([&] { return !ReceivedQueries(*server, store).empty(); }));
    const Node* start = ReceivedQueries(*server, store).front();
    EXPECT_EQ(start->Find("query")->text, "quick_match_start");
    const Node* data = start->Find("data");
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->Find("login"), nullptr);
    EXPECT_EQ(data->Find("login")->text, "ann_online");
    ASSERT_NE(data->Find("userID"), nullptr);
    // The search begins one rank to either side of the player's own: rank 5 gives 4 to 6.
    EXPECT_EQ(data->Find("rank_low")->integer, 4);
    EXPECT_EQ(data->Find("rank_high")->integer, 6);
    EXPECT_EQ(data->Find("user_rank")->integer, 5);
    EXPECT_NE(data->Find("seed"), nullptr);
    const Node* settings = data->Find("settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->Find("maxPlayers")->integer, 2);
    EXPECT_EQ(settings->Find("deck")->text, "digitalDeck");
    EXPECT_EQ(settings->Find("user_3")->text, "closed");
    EXPECT_EQ(settings->Find("flight_option")->text, "noGivingUp");

    auto update = [](Node payload) {
        return Node::Mapping({{"query", Node::Text("quick_match_update")},
                              {"messageID", Node::Text(Kiln::NetMessageConfig::CLASS_NAME)},
                              {"data", payload}});
    };
    auto shown = [&] { return std::string(search->GetSearchText()->GetText()); };
    ASSERT_TRUE(server->Send({update(Node::Mapping({{"rank_low", Node::Int(3)}, {"rank_high", Node::Int(7)}}))}));
    ASSERT_TRUE(Pump([&] { return shown() == "Searching ranks 3 to 7..."; })) << shown();
    // The update carries the same ranks as before plus an error, and the error's text must win
    // over the range text.
    ASSERT_TRUE(server->Send({update(Node::Mapping({{"rank_low", Node::Int(3)},
                                                    {"rank_high", Node::Int(7)},
                                                    {"errorMessage", Node::Text("qm_error_no_opponents")}}))}));
    ASSERT_TRUE(Pump([&] { return shown() == "No opponent found yet"; })) << shown();
    EXPECT_EQ(search->GetSearchText()->GetTextObject()->GetColor().g, 0) << "red";

    // Stopping adds a second query behind the start, so the wait is for exactly two and the last
    // one is read. The stop carries its two keys and none of the search's settings.
    search->SearchForQuickMatch(false);
    ASSERT_TRUE(Pump([&] { return ReceivedQueries(*server, store).size() == 2; }));
    const Node* stop = ReceivedQueries(*server, store).back();
    EXPECT_EQ(stop->Find("query")->text, "quick_match_stop");
    EXPECT_EQ(stop->Find("data")->Keys(), (std::vector<std::string>{"gameID", "userID"}));
}

TEST_F(MainMenuLoopbackTest, AQuickMatchCancelledWithinTheWaitOnlyStops)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    menu->ShowQuickMatchScene();
    KQ::QuickMatchScene* search = menu->GetQuickMatchScene();
    ASSERT_NE(search, nullptr);
    search->update(1000.0f);
    EXPECT_TRUE(search->OnBackButtonTapped());
    std::vector<netfakes::Envelope> store;
    ASSERT_TRUE(Pump([&] { return !ReceivedQueries(*server, store).empty(); }));
    // After the cancel another 5000 ms pass, more than the 3000 ms that set off a start in the
    // test above. A search still counting would send its start here and make the number of queries
    // 2.
    search->update(5000.0f);
    game->update(16.0f);
    const std::vector<const Node*> queries = ReceivedQueries(*server, store);
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0]->Find("query")->text, "quick_match_stop");
}

TEST_F(MainMenuLoopbackTest, TheAvatarsOnlineMarkFollowsTheConnection)
{
    KQ::Avatar* avatar = menu->GetAvatar();
    ASSERT_NE(avatar, nullptr);
    game->update(16.0f);
    // The mark is visible before any connection as well: it is its state that changes with the
    // connection, not its visibility.
    EXPECT_TRUE(avatar->IsOnlineMarkerVisible());
    EXPECT_EQ(avatar->GetOnlineState(), TEV::Avatar::ONLINE_STATE_OFFLINE);
    ASSERT_NO_FATAL_FAILURE(Connect());
    EXPECT_EQ(avatar->GetOnlineState(), TEV::Avatar::ONLINE_STATE_SAME_SESSION) << "up";
    ASSERT_TRUE(server->CloseClient());
    // The client learns of the closed connection only while the game is being run, hence the wait,
    // and one more frame before the mark is read again.
    ASSERT_TRUE(Pump([&] { return !game->GetNetClient()->IsConnected(); }));
    game->update(16.0f);
    EXPECT_EQ(avatar->GetOnlineState(), TEV::Avatar::ONLINE_STATE_OFFLINE) << "down";
    EXPECT_TRUE(avatar->IsOnlineMarkerVisible());
}

}  // namespace
