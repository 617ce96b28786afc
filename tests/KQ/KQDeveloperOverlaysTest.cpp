// The developer overlays and the small online widgets: the script variables overlay's
// listing, flipping and closing; the chat listener that passes on only its session's
// messages; the connecting overlay's timing; the connection marker's picture; the deck
// settings combo box read from its configuration.
#include "../TEV/TEVChatFeed.h"
#include "../TEV/TEVTestGame.h"
#include "PlatformFixture.h"

#include "KQAdvCardItem.h"
#include "KQCampaignScript.h"
#include "KQChatMessagesListener.h"
#include "KQComboBoxAdvCards.h"
#include "KQConnectingScene.h"
#include "KQConnectionVisualizer.h"
#include "KQFlightScene.h"
#include "KQGame.h"
#include "KQScriptVariablesDebugScene.h"
#include "KQShipBuildSceneReal.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVChatCommunicationData.h"
#include "TEV/TEVScrollArea.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVTextScrollArea.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetClient.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using OverlayGame = TEV::test::UnitScreenGame<KQ::Game>;

// Each test gets a fresh 1536 x 2048 game on a platform brought up for it. Scenes, data providers
// and string tables are hung on that game, so nothing passes from one test to the next through it.
class DeveloperOverlaysTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        s3eFileReadConfig();
        game = new OverlayGame(1536, 2048);
    }
    void TearDown() override
    {
        // The connection marker test lets go of this game itself, so the pointer can be null here.
        if (game) {
            game->ClearScenes();
            game->SetMainScene(nullptr);
        }
        // Dropped before the platform goes down, so that the game's own clean-up doesn't run after
        // the base class has torn down what it stands on.
        game = nullptr;
        PlatformFixture::TearDown();
    }
    Ptr<OverlayGame> game;
};

// ---- Script variables overlay ---------------------------------------------------------------

std::vector<std::string> entries(TEV::TextScrollArea* list)
{
    std::vector<std::string> out;
    // A null list gives an empty vector, so a caller's comparison fails with a readable difference
    // instead of crashing.
    for (int i = 0; list && i < list->GetScrollItemsCount(); ++i)
        out.push_back(list->GetEntryText(i).c_str());
    return out;
}

TEST_F(DeveloperOverlaysTest, TheVariablesListInByteOrderAndFlipBetweenZeroAndOne)
{
    game->campaignScript = std::make_unique<KQ::CampaignScript>();
    KQ::CampaignScript& script = *game->campaignScript;
    // Added out of order, so a listing in insertion order would fail the check below. "aa" is only
    // declared, never given a value, and still has to be listed, as 0.
    script.SetVariable("b", 5);
    script.DeclareVariable("aa");
    script.SetVariable("c", 1);
    Ptr<TEV::Scene> below = new TEV::Scene;
    game->SetMainScene(below.Get());
    Ptr<KQ::ScriptVariablesDebugScene> overlay = new KQ::ScriptVariablesDebugScene;
    game->AddScene(overlay.Get());
    overlay->loadResources();
    ASSERT_TRUE(overlay->GetRoot());
    EXPECT_FALSE(overlay->GetRoot()->IsVisible()) << "built hidden";

    overlay->Show();
    EXPECT_TRUE(overlay->GetRoot()->IsVisible());
    EXPECT_TRUE(below->IsUpdatePaused()) << "the scene underneath is stopped";
    // In byte order "aa" comes before "b" because its first byte is smaller; the longer name
    // doesn't matter.
    EXPECT_EQ(entries(overlay->GetList()), (std::vector<std::string>{"aa: 0", "b: 5", "c: 1"}));

    // Load with nothing picked does nothing.
    Kiln::TapGestureEvent tap;
    tap.Set(600, 1400);
    // The tap counts as handled even with no line picked, and "b" keeps its 5.
    EXPECT_TRUE(overlay->ProcessGesture(overlay->GetLoadButton(), &tap));
    EXPECT_EQ(script.GetVariable("b"), 5);

    // Zero becomes 1 and anything else becomes 0, so 5 goes to 0 and not to 1. The cases run in
    // order on one script: the third entry, "aa: 1", exists only because the second flipped it.
    struct Case {
        const char* entry;
        const char* name;
        int value;
    } const cases[] = {{"b: 5", "b", 0}, {"aa: 0", "aa", 1}, {"aa: 1", "aa", 0}};
    for (Case const& c : cases) {
        overlay->OnLoad(c.entry);
        EXPECT_EQ(script.GetVariable(c.name), c.value) << c.entry;
        // This tells most for "aa", which was declared without a value: only the flip can have
        // marked it as set.
        EXPECT_TRUE(script.GetVariables().at(c.name).set) << "flipped counts as set";
    }
    // The list follows the flips without another Show. "b" went from 5 to 0, "aa" went to 1 and
    // back, and "c" was never touched.
    EXPECT_EQ(entries(overlay->GetList()), (std::vector<std::string>{"aa: 0", "b: 0", "c: 1"}));
    // Picked by a tap on its line, then flipped by the load button.
    TEV::test::RunFrame(overlay->GetRoot());
    Kiln::TapGestureEvent onFirst;
    // The point is (550, 235). The selected entry checked below shows that it falls on the first
    // line, so a change to the overlay's layout may mean changing these sums.
    onFirst.Set(400 + 50 + 100, 100 + 100 + 35);
    overlay->ProcessGesture(overlay->GetList(), &onFirst);
    EXPECT_EQ(overlay->GetSelectedEntry(), "aa: 0");
    // The same tap that did nothing earlier now flips "aa" from 0 to 1, because a line is picked.
    overlay->ProcessGesture(overlay->GetLoadButton(), &tap);
    EXPECT_EQ(script.GetVariable("aa"), 1);
    // A name no variable has changes nothing.
    overlay->OnLoad("zz: 3");
    EXPECT_FALSE(script.HasVariable("zz"));
    EXPECT_EQ(entries(overlay->GetList()).size(), 3u);

    // Closing lets the scene below run and leaves no overlay on the stack.
    overlay->OnButtonTapped(KQ::ScriptVariablesDebugScene::BUTTON_CLOSE);
    EXPECT_FALSE(below->IsUpdatePaused());
    // A negative id means the scene is not on the game's stack.
    EXPECT_LT(game->GetSceneId(overlay.Get()), 0);
    // Opened again: still one overlay at most.
    Ptr<KQ::ScriptVariablesDebugScene> again = new KQ::ScriptVariablesDebugScene;
    game->AddScene(again.Get());
    again->loadResources();
    again->Show();
    again->OnButtonTapped(KQ::ScriptVariablesDebugScene::BUTTON_CLOSE);
    // Looked up by class and not by object, so a leftover of either the first or the second
    // overlay would be found.
    EXPECT_EQ(game->GetSceneByHash(KQ::ScriptVariablesDebugScene::CLASS_NAME), nullptr);
}

// ---- Chat listener --------------------------------------------------------------------------

struct ChatLine {
    int user;
    std::string text;
    bool predefined;
};

// Derives from the real build scene, so the listener meets a main scene of the kind it delivers
// to; only the last step, showing the message, is replaced by recording it.
class RecordingBuildScene : public KQ::ShipBuildSceneReal {
public:
    void ShowChatMessage(int userId, const Kiln::String& text, bool predefined) override
    {
        lines.push_back({userId, text.c_str(), predefined});
    }
    std::vector<ChatLine> lines;
};

class RecordingFlightScene : public KQ::FlightScene {
public:
    void ShowChatMessage(int userId, const Kiln::String& text, bool predefined) override
    {
        lines.push_back({userId, text.c_str(), predefined});
    }
    std::vector<ChatLine> lines;
};

TEV::NetChatMessage chatMessage(int id, int author, const char* text)
{
    TEV::NetChatMessage message;
    message.messageID = id;
    message.authorID = author;
    message.text = text;
    return message;
}

TEST_F(DeveloperOverlaysTest, OnlyTheListenersSessionReachesTheFlightOrBuildScene)
{
    Ptr<TEV::ChatCommunicationData> chat = new TEV::ChatCommunicationData;
    // The provider has to be in the game before the listener is made, because the listener links
    // to it while being constructed, as the provider count below checks.
    game->AddDataProvider(chat.Get());
    Ptr<TEV::StringManager> strings = new TEV::StringManager;
    strings->SetText("user_joined_session", "A player joined");
    game->SetStringManager("chatStrings", strings);

    auto listener = std::make_unique<KQ::ChatMessagesListener>(7);
    ASSERT_EQ(listener->GetProviders().size(), 1u) << "linked to the chat provider";

    // Messages are pushed by group, while the listener knows only its session, 7. This feed ties
    // group 70 to session 7 and group 80 to session 8, so only pushes to 70 may get through.
    TEV::test::FeedGroups(*chat, {TEV::test::SessionGroupInfo(7, 70), TEV::test::SessionGroupInfo(8, 80)});
    Ptr<RecordingBuildScene> build = new RecordingBuildScene;
    game->SetMainScene(build.Get());
    TEV::test::FeedPush(*chat, 70, chatMessage(1, 3, "<b>hi</b>"));
    TEV::test::FeedPush(*chat, 80, chatMessage(2, 4, "not ours"));
    // The text is a key of the "chatStrings" table, so the scene receives the table's line instead
    // of the key.
    TEV::test::FeedPush(*chat, 70, chatMessage(3, 3, "user_joined_session"));
    ASSERT_EQ(build->lines.size(), 2u);
    EXPECT_EQ(build->lines[0].user, 3);
    EXPECT_EQ(build->lines[0].text, "&lt;b&gt;hi&lt;/b&gt;") << "escaped once, as the session escapes its events";
    EXPECT_FALSE(build->lines[0].predefined);
    // The second line is the third message pushed: the one for group 80 left no gap and no empty
    // entry.
    EXPECT_EQ(build->lines[1].text, "A player joined");

    Ptr<RecordingFlightScene> flight = new RecordingFlightScene;
    // The listener isn't told of the change of scene; it has to find the main scene anew for each
    // message.
    game->SetMainScene(flight.Get());
    TEV::test::FeedPush(*chat, 70, chatMessage(4, 5, "go"));
    ASSERT_EQ(flight->lines.size(), 1u);
    EXPECT_EQ(flight->lines[0].user, 5);

    // Any other scene: dropped.
    Ptr<TEV::Scene> menu = new TEV::Scene;
    game->SetMainScene(menu.Get());
    TEV::test::FeedPush(*chat, 70, chatMessage(5, 5, "lost"));
    EXPECT_EQ(flight->lines.size(), 1u);
    EXPECT_EQ(build->lines.size(), 2u);

    // Gone: nothing reaches anyone, nothing breaks.
    game->SetMainScene(flight.Get());
    // The flight scene is the main scene again at this point, so a listener still linked to the
    // provider would add a second line there.
    listener.reset();
    TEV::test::FeedPush(*chat, 70, chatMessage(6, 5, "after"));
    EXPECT_EQ(flight->lines.size(), 1u);
    game->SetMainScene(nullptr);
}

// ---- Connecting overlay and connection marker -----------------------------------------------

TEST_F(DeveloperOverlaysTest, TheConnectingOverlayShowsForItsTimeThenFadesOut)
{
    Ptr<KQ::ConnectingScene> scene = new KQ::ConnectingScene("connecting", 0.0f);
    game->AddScene(scene.Get());
    scene->loadResources();
    ASSERT_TRUE(scene->GetRoot());
    EXPECT_FALSE(scene->IsShown());
    EXPECT_FALSE(scene->GetRoot()->IsVisible());
    ASSERT_TRUE(scene->GetMessageLabel());

    // Time 0: in, and out again at the next update.
    scene->Show(true, 0.0f);
    EXPECT_TRUE(scene->GetRoot()->IsVisible());
    scene->update(16.0f);
    // IsShown turns false as soon as the time is up, before the fade has run, so it can't be used
    // to tell whether the root is still drawn.
    EXPECT_FALSE(scene->IsShown());
    // Gone once its 0.2 s fade is over.
    for (int i = 0; i < 15; ++i) {
        // Fifteen steps of 16 ms make 240 ms, enough to pass the 200 ms fade.
        Kiln::AnimTimeline::updateRunCount();
        scene->update(16.0f);
    }
    EXPECT_FALSE(scene->GetRoot()->IsVisible());
    EXPECT_EQ(scene->GetRoot()->animatedValues.colour.a, 0);

    scene->Show(true, 3000.0f);
    float shown = 0.0f;
    // The 10000 ms bound ends the loop if the overlay never hides, and the check on the shown time
    // then fails instead of the test hanging.
    for (; scene->IsShown() && shown < 10000.0f; shown += 16.0f) {
        Kiln::AnimTimeline::updateRunCount();
        scene->update(16.0f);
        // Exact comparison works because 320 is 20 steps of 16, all whole numbers a float holds
        // exactly. By then 21 updates, or 336 ms, have run.
        if (shown == 320.0f) {
            EXPECT_EQ(scene->GetRoot()->animatedValues.colour.a, 255) << "faded in";
        }
    }
    // The overlay can only end on a whole step: 187 steps are 2992 ms, still short, and 188 are
    // 3008 ms. The tolerance has to be wider than one step.
    EXPECT_NEAR(shown, 3000.0f, 20.0f);
    // The last step overshoots by 8 ms, yet the time left stops at zero and doesn't go negative.
    EXPECT_EQ(scene->GetTimeLeft(), 0.0f);
    EXPECT_TRUE(scene->Is(KQ::ConnectingScene::CLASS_NAME));
    EXPECT_TRUE(scene->Is(TEV::Scene::CLASS_NAME));
}

// A client whose connection the test switches.
class SwitchedClient : public Kiln::NetClient {
public:
    using Kiln::NetClient::NetClient;
    bool IsConnected() const override { return up; }
    bool up = false;
};

class SwitchedGame : public OverlayGame {
public:
    SwitchedGame() : OverlayGame(1536, 2048)
    {
        client = new SwitchedClient(this);
        netClient = client;
    }
    // The same object as netClient, kept under its own type so that a test can reach the switch.
    SwitchedClient* client;
};

TEST_F(DeveloperOverlaysTest, TheConnectionMarkerFollowsTheConnectionAtEveryDraw)
{
    Ptr<KQ::ConnectionVisualizer> marker = new KQ::ConnectionVisualizer;
    EXPECT_FLOAT_EQ(marker->GetWidth(), 100.0f);
    EXPECT_STREQ(KQ::ConnectionVisualizer::CurrentPicture(), KQ::ConnectionVisualizer::kOfflinePicture)
        << "a game without a client is offline";

    // The fixture's game is let go before the next one is made, because CurrentPicture takes no
    // game and reads the state of the current one.
    game = nullptr;
    Ptr<SwitchedGame> switched = new SwitchedGame;
    marker->DrawContent(TEV::Component::DrawParams{});
    EXPECT_STREQ(KQ::ConnectionVisualizer::CurrentPicture(), KQ::ConnectionVisualizer::kOfflinePicture);
    // The picture's name is worked out on request, but the marker's texture changes only in a
    // draw, so both are checked after each switch.
    EXPECT_EQ(marker->GetTexture(), TEV::Area::FindTexture(KQ::ConnectionVisualizer::kOfflinePicture));
    // No event of its own: the next draw shows the new state.
    switched->client->up = true;
    marker->DrawContent(TEV::Component::DrawParams{});
    EXPECT_STREQ(KQ::ConnectionVisualizer::CurrentPicture(), KQ::ConnectionVisualizer::kOnlinePicture);
    EXPECT_EQ(marker->GetTexture(), TEV::Area::FindTexture(KQ::ConnectionVisualizer::kOnlinePicture));
    switched->client->up = false;
    marker->DrawContent(TEV::Component::DrawParams{});
    EXPECT_STREQ(KQ::ConnectionVisualizer::CurrentPicture(), KQ::ConnectionVisualizer::kOfflinePicture);
}

// ---- Deck settings combo box ----------------------------------------------------------------

TEST_F(DeveloperOverlaysTest, TheDeckComboBoxReadsItsEntriesFromTheConfiguration)
{
    Ptr<TEV::StringManager> lobby = new TEV::StringManager;
    lobby->SetText("deck_classic", "Classic deck");
    lobby->SetText("deck_classic_desc", "The cards of the rule book.");
    // The second entry also names "deck_script_desc", which gets no text here; the box must still
    // build both entries.
    lobby->SetText("deck_script", "Built by script");
    game->SetStringManager("lobbyStrings", lobby);
    Ptr<Kiln::Config> config = Kiln::Config::LoadFromYamlString(Kiln::String(R"(advCards:
  - type: deck
    ident: classic
    nameText: deck_classic
    descText: deck_classic_desc
    icon: common/star_gold.png
  - type: script
    ident: random_mix
    nameText: deck_script
    descText: deck_script_desc
    icon: common/star_empty.png
)"));
    ASSERT_TRUE(config);
    Ptr<TEV::Scene> scene = new TEV::Scene;
    Ptr<KQ::ComboBoxAdvCards> box = new KQ::ComboBoxAdvCards(*config, scene.Get(), "unused");
    ASSERT_EQ(box->items.size(), 2u);
    auto const* first = dynamic_cast<KQ::AdvCardItem*>(box->items[0].Get());
    auto const* second = dynamic_cast<KQ::AdvCardItem*>(box->items[1].Get());
    // Stops the test before either pointer is used if an item isn't an AdvCardItem.
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->setting.type, KQ::AdvCardsSetting::DECK);
    EXPECT_EQ(first->setting.deckIdent, "classic");
    // The entry's type decides which field its ident goes to: a deck fills deckIdent and leaves
    // scriptIdent empty.
    EXPECT_TRUE(first->setting.scriptIdent.isEmpty());
    EXPECT_STREQ(first->nameLabel->GetText(), "Classic deck");
    EXPECT_STREQ(first->descLabel->GetText(), "The cards of the rule book.");
    EXPECT_EQ(second->setting.type, KQ::AdvCardsSetting::SCRIPT);
    EXPECT_EQ(second->setting.scriptIdent, "random_mix");
    EXPECT_FLOAT_EQ(first->GetWidth(), 750.0f);

    // The closed box shows the first entry until another is chosen.
    ASSERT_TRUE(box->GetHead());
    // The head has its own width, 500, narrower than the 750 of the entries in the list.
    EXPECT_FLOAT_EQ(box->GetHead()->GetWidth(), 500.0f);
    // Nothing has been chosen yet, so the setting is that of entry 0.
    EXPECT_EQ(box->GetSelectedSetting().deckIdent, "classic");
    box->OnItemSelect(1, box->items[1]);
    EXPECT_EQ(box->GetSelectedSetting().scriptIdent, "random_mix");

    // Without the list, or without the table: no entries and no head.
    Ptr<Kiln::Config> empty = Kiln::Config::LoadFromYamlString(Kiln::String("other: 1\n"));
    // This configuration is valid but has no advCards key, and the box has to come out empty
    // instead of failing.
    Ptr<KQ::ComboBoxAdvCards> bare = new KQ::ComboBoxAdvCards(*empty, scene.Get(), "");
    EXPECT_TRUE(bare->items.empty());
    EXPECT_FALSE(bare->GetHead());
}

}  // namespace
