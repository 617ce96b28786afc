// The quick-match search: its start request only after the full wait and once, the stop on
// every cancel, the server's updates on the machine (rank range, error texts, bad input),
// the back key only while the request waits, the buttons, no search without an account,
// the seed left alone while a session runs, and the main menu passing the updates on.
#include "KQGameFilesFixture.h"
#include "../TEV/TEVTestGame.h"

#include "KQGameSession.h"
#include "KQMainMenuScene.h"
#include "KQMultiplayerLobbyV2.h"
#include "KQProfile.h"
#include "KQProfiles.h"
#include "KQQuickMatchScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnTextSimple.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kiln::String;

// Builds the message that the tests hand over as a server update. An empty string leaves it with
// no data set, which is a different input from "{}": that gives a config without keys, and the
// scene then falls back to rank 1 for both ends.
Ptr<Kiln::NetMessageConfig> Update(const std::string& yaml)
{
    Ptr<Kiln::NetMessageConfig> message(
        new Kiln::NetMessageConfig("quick_match_update", Kiln::NetMessage::NO_SESSION_ID, true));
    if (!yaml.empty())
        message->SetData(Kiln::Config::LoadFromYamlString(yaml.data(), int(yaml.size())).Get());
    return message;
}

// A game on a screen of its own that shows which scene it was asked to change to.
class QuickGame : public TEV::test::UnitScreenGame<KQ::Game> {
public:
    QuickGame() : UnitScreenGame(1536, 2048) {}
    // The pointer is borrowed from the game's own reference, so use it while the game is alive; it
    // is null until a scene change has been requested.
    Kiln::BaseScene* RequestedScene() const { return requestedMainScene.Get(); }
};

// A main menu that builds nothing of its own.
class BareMenu : public KQ::MainMenuScene {
public:
    // With the empty body a test can make the menu and call its message and quick-match methods
    // without loading the menu's resources.
    void loadResources() override {}
};

class QuickMatchSceneTest : public KQGameFilesTest {
protected:
    void SetUp() override
    {
        KQGameFilesTest::SetUp();
        // The handle lets go of the fixture's game before the next line constructs the
        // replacement. Afterwards game and quick name the same object.
        game = nullptr;
        quick = new QuickGame;
        game = quick.Get();
        game->SetOptions(new Kiln::Options("options"));
        // The gameID of 4 comes back in the start and stop messages that the tests check.
        const std::string config = "version: 350\ngameID: 4\n";
        game->SetConfig(Kiln::Config::LoadFromYamlString(config.data(), int(config.size())));
        list = new KQ::Profiles;
        game->SetProfiles(Ptr<TEV::Profiles>(list.Get()));
        ann = new KQ::Profile(String("Ann"));
        ann->onlineAccount = new Kiln::OnlineAccount(7);
        ann->onlineAccount->login = "ann";
        // The rank of 5 is what the start request's range is derived from: one below to one above,
        // so 4 to 6.
        ann->onlineAccount->rank = 5;
        list->AddProfile(ann.Get(), true);
        scene = new KQ::QuickMatchScene;
        // The scene is not added to the game here, so the tests load it themselves and move its
        // time on by calling update with milliseconds.
        scene->loadResources();
    }
    // The order matters: the scene goes first, then quick, while the fixture's game handle still
    // serves the two calls that clear the main scene and the session. The seed test leaves a
    // session running, so it has to be cleared before the base class tears down.
    void TearDown() override
    {
        scene = nullptr;
        quick = nullptr;
        game->SetMainScene(nullptr);
        game->changeGameSession(nullptr, true);
        KQGameFilesTest::TearDown();
    }
    // Picks the config messages out of what the net client has recorded, in sending order. The
    // class check is what makes the static_cast valid. The returned pointers are borrowed from the
    // client's messages and do not keep them alive.
    std::vector<const Kiln::NetMessageConfig*> Sent() const
    {
        std::vector<const Kiln::NetMessageConfig*> sent;
        for (const auto& message : game->GetNetClient()->GetSentMessages())
            if (message && message->Is(Kiln::NetMessageConfig::CLASS_NAME))
                sent.push_back(static_cast<const Kiln::NetMessageConfig*>(message.Get()));
        return sent;
    }
    // Copies the names so that a test can compare the whole list at once; an extra message or a
    // wrong order then fails as well as a missing one.
    std::vector<std::string> SentQueries() const
    {
        std::vector<std::string> names;
        for (const Kiln::NetMessageConfig* message : Sent())
            names.push_back(message->GetQuery().c_str());
        return names;
    }
    std::string SearchText() const { return scene->GetSearchText()->GetText(); }
    CIwColour SearchColour() const { return scene->GetSearchText()->GetTextObject()->GetColor(); }

    // The same object as game, kept under its own type because RequestedScene is declared on
    // QuickGame.
    Ptr<QuickGame> quick;
    Ptr<KQ::Profiles> list;
    // Kept so that a test can change the account after the profile has gone into the list.
    Ptr<KQ::Profile> ann;
    Ptr<KQ::QuickMatchScene> scene;
};

using Queries = std::vector<std::string>;

// Looks at what the component is registered for and sends no gesture, so it can show that a button
// is deaf while the machine is away.
bool Accepts(const TEV::Component* component, const char* gesture)
{
    return component->acceptedEvents.count(gesture) != 0;
}

TEST_F(QuickMatchSceneTest, TheMachineWaitsAboveTheScreenUntilASearchStarts)
{
    ASSERT_TRUE(scene->Is(KQ::QuickMatchScene::CLASS_NAME));
    EXPECT_STREQ(scene->GetTEVClassName(), "QuickMatchScene");
    EXPECT_TRUE(scene->Is(TEV::Scene::CLASS_NAME));
    EXPECT_TRUE(scene->Is(Kiln::BaseScene::CLASS_NAME));
    // The wait is 3000 ms, and it is already full before a first search.
    EXPECT_FLOAT_EQ(scene->GetCountdown(), 3000.0f);
    EXPECT_FLOAT_EQ(scene->GetMachine()->GetX(), 50.0f);
    EXPECT_FLOAT_EQ(scene->GetMachine()->GetY(), -2000.0f);
    EXPECT_FLOAT_EQ(scene->GetMachine()->GetAngle(), 1.3f);
    EXPECT_FALSE(scene->GetDimLayer()->IsVisible());
    EXPECT_EQ(scene->GetDimLayer()->modelValues.colour.a, 0);
    EXPECT_EQ(SearchText(), "Looking for an opponent...");

    scene->SearchForQuickMatch(true);
    EXPECT_TRUE(scene->IsStartPending());
    // No update has run since the search started, so these are the values the scene sets at once,
    // before the swing has been given any time.
    EXPECT_FLOAT_EQ(scene->GetMachine()->GetY(), 0.0f);
    EXPECT_FLOAT_EQ(scene->GetMachine()->GetAngle(), 0.0f);
    EXPECT_TRUE(scene->GetDimLayer()->IsVisible());
    EXPECT_EQ(scene->GetDimLayer()->modelValues.colour.a, 255);
    EXPECT_TRUE(scene->GetSearchText()->HasVisualState(TEV::Component::VS_PULSING));
    EXPECT_TRUE(scene->GetBlinkLights()->HasVisualState(TEV::Component::VS_FLASHING));

    scene->SearchForQuickMatch(false);
    EXPECT_FLOAT_EQ(scene->GetMachine()->GetY(), -2000.0f);
    EXPECT_FALSE(scene->GetDimLayer()->IsVisible());
    EXPECT_FALSE(scene->GetSearchText()->HasVisualState(TEV::Component::VS_PULSING));
}

TEST_F(QuickMatchSceneTest, TheStartGoesOnceAfterTheFullWaitAndEveryCancelSendsTheStop)
{
    // Cancelled after a second: the server only hears the stop.
    scene->SearchForQuickMatch(true);
    scene->update(1000.0f);
    scene->SearchForQuickMatch(false);
    // The stop goes out although no start was ever sent: a cancel does not depend on how far the
    // wait had come.
    EXPECT_EQ(SentQueries(), Queries{"quick_match_stop"});

    // A new search waits the full time again, even after an earlier one ran down part of it.
    scene->SearchForQuickMatch(true);
    scene->update(2000.0f);
    EXPECT_EQ(SentQueries().size(), 1u);
    scene->SearchForQuickMatch(false);
    scene->SearchForQuickMatch(true);
    // If the first 2000 ms had been carried over, this step would make 4000 and send the start.
    // With a fresh wait 1000 ms remain, and the next step leaves 1 ms.
    scene->update(2000.0f);
    scene->update(999.0f);
    EXPECT_EQ(SentQueries(), (Queries{"quick_match_stop", "quick_match_stop"}));
    // This makes exactly 3000 ms, so the start is due when the wait reaches zero, not some time
    // after it.
    scene->update(1.0f);
    EXPECT_EQ(SentQueries(), (Queries{"quick_match_stop", "quick_match_stop", "quick_match_start"}));
    EXPECT_TRUE(scene->IsStartSent());
    EXPECT_FALSE(scene->IsStartPending());
    scene->update(5000.0f);
    EXPECT_EQ(SentQueries().size(), 3u) << "the start goes once";

    // Sent returns a temporary vector, but the data belongs to the message that the client still
    // holds, so the pointer stays usable after this line.
    const Kiln::Config* start = Sent().back()->GetData();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->GetValueAsInt("userID"), 7);
    EXPECT_STREQ(start->GetValueAsString("login").c_str(), "ann");
    EXPECT_EQ(start->GetValueAsInt("gameID"), 4);
    EXPECT_EQ(start->GetValueAsInt("rank_low"), 4);
    EXPECT_EQ(start->GetValueAsInt("rank_high"), 6);
    EXPECT_EQ(start->GetValueAsInt("user_rank"), 5);
    EXPECT_TRUE(start->GetValueAsBool("is_quick_match"));
    EXPECT_TRUE(start->GetValueAsBool("is_live"));
    EXPECT_EQ(Sent().back()->GetSessionId(), 0);

    // Here the start has already gone, and the cancel still sends one stop, carrying the same user
    // and game ids.
    scene->SearchForQuickMatch(false);
    ASSERT_EQ(SentQueries().back(), "quick_match_stop");
    const Kiln::Config* stop = Sent().back()->GetData();
    EXPECT_EQ(stop->GetValueAsInt("userID"), 7);
    EXPECT_EQ(stop->GetValueAsInt("gameID"), 4);
}

// The return value tells whether the key was used up. It is true while the wait runs, where the
// key acts as a cancel, and false both before a search and once the request has been sent.
TEST_F(QuickMatchSceneTest, TheBackKeyCancelsOnlyWhileTheStartWaits)
{
    EXPECT_FALSE(scene->OnBackButtonTapped()) << "idle";
    scene->SearchForQuickMatch(true);
    EXPECT_TRUE(scene->OnBackButtonTapped());
    EXPECT_FALSE(scene->IsStartPending());
    EXPECT_EQ(SentQueries(), Queries{"quick_match_stop"});

    scene->SearchForQuickMatch(true);
    scene->update(3000.0f);
    EXPECT_FALSE(scene->OnBackButtonTapped()) << "searching: the key goes to the scenes below";
    // The list ends with the start: the unused key press sent no second stop.
    EXPECT_EQ(SentQueries(), (Queries{"quick_match_stop", "quick_match_start"}));
}

TEST_F(QuickMatchSceneTest, TheServersUpdatesShowTheRankRangeOrTheErrorInRed)
{
    const CIwColour yellow{222, 222, 0, 255};
    const CIwColour red{255, 0, 0, 255};
    // The cases run in order on one scene, so each starts from the text and colour the previous
    // one left. That is how the yellow case after the red one shows that the colour is set back.
    struct Case {
        const char* what;
        std::string payload;
        std::string text;
        CIwColour colour;
    } const cases[] = {
        {"ranks only", "{rank_low: 3, rank_high: 7}", "Searching ranks 3 to 7...", yellow},
        {"an empty error is none", "{rank_low: 2, rank_high: 4, errorMessage: ''}", "Searching ranks 2 to 4...",
         yellow},
        {"a known error key", "{rank_low: 3, rank_high: 7, errorMessage: qm_error_no_opponents}",
         "No opponent found yet", red},
        {"the searching text after an error is yellow again", "{rank_low: 1, rank_high: 2}",
         "Searching ranks 1 to 2...", yellow},
        {"an unknown key shows no raw key", "{rank_low: 3, rank_high: 7, errorMessage: no_such_key}",
         "Searching ranks 3 to 7...", yellow},
        {"missing ranks are 1", "{}", "Searching ranks 1 to 1...", yellow},
        {"ranks that are no integers are 1", "{rank_low: lots, rank_high: [5]}", "Searching ranks 1 to 1...", yellow},
        {"ranks written as numbers count", "{rank_low: '6', rank_high: 9}", "Searching ranks 6 to 9...", yellow},
    };
    scene->SearchForQuickMatch(true);
    scene->update(3000.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene->ProcessQuickMatchUpdate(Update(c.payload).Get());
        EXPECT_EQ(SearchText(), c.text);
        // Red and green are enough to tell the two colours apart: 222 and 222 for yellow, 255 and
        // 0 for red. Blue is 0 in both.
        EXPECT_EQ(SearchColour().r, c.colour.r);
        EXPECT_EQ(SearchColour().g, c.colour.g);
    }
    // An update without data changes nothing.
    scene->ProcessQuickMatchUpdate(Update("{rank_low: 3, rank_high: 7, errorMessage: qm_error_server_busy}").Get());
    // The error shown just before must survive both a message without data and a null message;
    // either one falling back to default ranks would replace the text with "Searching ranks 1 to
    // 1...".
    scene->ProcessQuickMatchUpdate(Update("").Get());
    scene->ProcessQuickMatchUpdate(nullptr);
    EXPECT_EQ(SearchText(), "The server is busy, please wait");
    EXPECT_EQ(SearchColour().g, 0);
    EXPECT_TRUE(scene->IsStartSent()) << "an error does not stop the search";

    // A cancel brings the first text back.
    scene->SearchForQuickMatch(false);
    EXPECT_EQ(SearchText(), "Looking for an opponent...");
    EXPECT_EQ(SearchColour().g, 222);
}

TEST_F(QuickMatchSceneTest, TheCloseAndLobbyButtonsCancelAndTheRestIsTaken)
{
    Kiln::TapGestureEvent tap;
    EXPECT_FALSE(Accepts(scene->GetCloseButton(), Kiln::TapGestureEvent::CLASS_NAME));
    scene->SearchForQuickMatch(true);
    EXPECT_TRUE(Accepts(scene->GetCloseButton(), Kiln::TapGestureEvent::CLASS_NAME));
    EXPECT_TRUE(Accepts(scene->GetLobbyButton(), Kiln::TapGestureEvent::CLASS_NAME));
    EXPECT_TRUE(Accepts(scene->GetDimLayer(), Kiln::SwipeGestureEvent::CLASS_NAME));
    // The tap counts as handled although it changes nothing, so the dimmed layer takes it for
    // itself.
    EXPECT_TRUE(scene->ProcessGesture(scene->GetDimLayer(), &tap));
    EXPECT_TRUE(scene->IsStartPending()) << "a tap beside the machine does nothing";

    EXPECT_TRUE(scene->ProcessGesture(scene->GetCloseButton(), &tap));
    EXPECT_FALSE(scene->IsStartPending());
    EXPECT_EQ(SentQueries(), Queries{"quick_match_stop"});
    // After the cancel the close button and the layer stop accepting taps, so the idle scene does
    // not hold on to input.
    EXPECT_FALSE(Accepts(scene->GetCloseButton(), Kiln::TapGestureEvent::CLASS_NAME));
    EXPECT_FALSE(Accepts(scene->GetDimLayer(), Kiln::TapGestureEvent::CLASS_NAME));

    scene->SearchForQuickMatch(true);
    scene->update(3000.0f);
    // The lobby button does two things: it cancels the search, which adds the last stop, and it
    // asks the game to change to the lobby scene.
    EXPECT_TRUE(scene->ProcessGesture(scene->GetLobbyButton(), &tap));
    EXPECT_EQ(SentQueries(), (Queries{"quick_match_stop", "quick_match_start", "quick_match_stop"}));
    Kiln::BaseScene* next = quick->RequestedScene();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->Is(KQ::MultiplayerLobbyV2::CLASS_NAME));
}

TEST_F(QuickMatchSceneTest, WithoutAnAccountNoSearchStartsAndNothingIsSent)
{
    // The list holds this same profile, so the scene finds no account when the search is asked
    // for. The search is then refused outright: no wait, no dimming, and no stop either, since
    // nothing began.
    ann->onlineAccount = nullptr;
    scene->SearchForQuickMatch(true);
    EXPECT_FALSE(scene->IsStartPending());
    EXPECT_FALSE(scene->GetDimLayer()->IsVisible());
    scene->update(5000.0f);
    EXPECT_FALSE(scene->OnBackButtonTapped());
    EXPECT_TRUE(SentQueries().empty());
}

TEST_F(QuickMatchSceneTest, TheSeedReseedsTheGamesGeneratorOnlyWhileNoSessionRuns)
{
    // A known seed makes the reseeding visible: after the start it must differ from 12345 and
    // match the one in the message.
    game->GetRandom() = Kiln::Random(12345u);
    scene->SearchForQuickMatch(true);
    scene->update(3000.0f);
    const Kiln::Config* data = Sent().back()->GetData();
    ASSERT_TRUE(data->HasScalar("seed"));
    // The config hands the seed back as an int, so a value above 2147483647 would read as
    // negative; the cast restores the unsigned value for the comparison.
    EXPECT_EQ(uint32_t(data->GetValueAsInt("seed")), game->GetRandom().seed);
    EXPECT_NE(game->GetRandom().seed, 12345u);
    scene->SearchForQuickMatch(false);

    // A running game draws from the same generator: its sequence stays where it was.
    Ptr<KQ::GameSession> session = new KQ::GameSession;
    game->changeGameSession(session, true);
    game->GetRandom() = Kiln::Random(12345u);
    // One draw puts the generator in the middle of its sequence. Comparing the state as well as
    // the seed then catches an extra draw, which would leave the seed as it was.
    game->GetRandom().GetRand();
    const uint32_t state = game->GetRandom().state;
    scene->SearchForQuickMatch(true);
    scene->update(3000.0f);
    ASSERT_EQ(SentQueries().back(), "quick_match_start");
    // The message still carries a seed while a session runs; the game's own generator is just not
    // set to it.
    EXPECT_TRUE(Sent().back()->GetData()->HasScalar("seed"));
    EXPECT_EQ(game->GetRandom().seed, 12345u);
    EXPECT_EQ(game->GetRandom().state, state);
}

TEST_F(QuickMatchSceneTest, TheMainMenuMakesTheSearchOnceAndPassesTheUpdatesOn)
{
    Ptr<BareMenu> menu = new BareMenu;
    // The menu reports the update as handled even before it has made a search scene, so it must
    // cope with having none.
    EXPECT_TRUE(menu->ProcessNetMessage(*Update("{rank_low: 3, rank_high: 7}"))) << "consumed with no search open";
    menu->ShowQuickMatchScene();
    KQ::QuickMatchScene* made = menu->GetQuickMatchScene();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsStartPending());
    EXPECT_TRUE(menu->ProcessNetMessage(*Update("{rank_low: 3, rank_high: 7}")));
    // The update reaches the text while the start is still pending, so the scene does not wait for
    // its own request before showing ranks.
    EXPECT_STREQ(made->GetSearchText()->GetText(), "Searching ranks 3 to 7...");

    // The next search reuses the scene on the stack.
    made->SearchForQuickMatch(false);
    // Counted after the cancel, which leaves the scene in place. The same pointer and an unchanged
    // count then show that the second call neither made nor added another scene.
    const unsigned scenes = game->GetSceneCount();
    menu->ShowQuickMatchScene();
    EXPECT_EQ(menu->GetQuickMatchScene(), made);
    EXPECT_EQ(game->GetSceneCount(), scenes);
    EXPECT_TRUE(made->IsStartPending());
}

}  // namespace
