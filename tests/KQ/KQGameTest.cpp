// The game's own game object: its design canvas and the window-mode trial, the language it
// starts in, its string tables across language changes, the rule book, the campaign
// script's frame step, the scenes it returns to, the game-state log, profiles, the
// web-page overlay, downloaded scripts, and the temporary files an interrupted save left,
// removed at start.
#include "KQGameFilesFixture.h"
#include "TraceCapture.h"

#include "KQCampaignScene.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQGame.h"
#include "KQGameStartMenuScene.h"
#include "KQIntroScene.h"
#include "KQMainMenuScene.h"
#include "KQProfile.h"
#include "KQProfiles.h"
#include "KQSingleChallengeScene.h"

#include "TEV/TEVGame.h"
#include "TEV/TEVGameStateLogger.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVWebViewScene.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/KilnVirtualScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(KQGameTest, DesignsForAPortraitCanvas)
{
    // InitVirtualScreen writes its wishes into the screen it is handed, so a bare VirtualScreen is
    // enough to read them back.
    Ptr<KQ::Game> game = new KQ::Game;
    Kiln::VirtualScreen screen;
    game->InitVirtualScreen(screen);
    // 1536 by 2048 is 3:4, taller than wide. Layouts are drawn against these numbers, so a change
    // here moves the whole interface.
    EXPECT_EQ(screen.requestedWidth, 1536);
    EXPECT_EQ(screen.requestedHeight, 2048);
    EXPECT_EQ(screen.canvasFit, Kiln::VirtualScreen::CANVAS_FIT_EXTEND);
    EXPECT_EQ(screen.canvasOrigin, Kiln::VirtualScreen::CANVAS_ORIGIN_CENTER);
    EXPECT_EQ(game->GetGameID(), 1);
    EXPECT_EQ(game->GetApplicationIdentifier(), "RU_VIZO");
    EXPECT_EQ(game->GetUIScaling(), 1.0f);
    // The framework names no store of its own.
    EXPECT_EQ(game->CreateBugReportData(), "Store: unknown\n");
}

// The game object is found as the current game whichever was made last, and not at all
// while it is being destroyed or when the current game is not this program's.
TEST(KQGameTest, TheGameObjectIsTheCurrentGameWhileItIsOneOfOurs)
{
    // Constructing a game already makes it the current one: no SetCurrentGame call comes before
    // the first check.
    Ptr<KQ::Game> first = new KQ::Game;
    EXPECT_EQ(KQ::GetZUDeze(), first.Get());
    Ptr<KQ::Game> second = new KQ::Game;
    EXPECT_EQ(KQ::GetZUDeze(), second.Get());
    Kiln::SetCurrentGame(first.Get());
    EXPECT_EQ(KQ::GetZUDeze(), first.Get()) << "not only the one made last";
    // The second game has to be current again before its last reference goes, or the next step
    // would destroy a game that nobody was looking at.
    Kiln::SetCurrentGame(second.Get());
    second = nullptr;
    // Destroying the current game leaves no current game. There is no falling back to the first
    // one, although it is still alive, so the next step has to name it again.
    EXPECT_EQ(KQ::GetZUDeze(), nullptr) << "the current one is gone";
    Kiln::SetCurrentGame(first.Get());
    EXPECT_EQ(KQ::GetZUDeze(), first.Get()) << "one made earlier outlives a later one";
    {
        // A minimal game of the framework's own type. It becomes current by being made, and the
        // lookup must then check the type and answer null, not hand back a pointer of the wrong
        // class.
        struct OtherGame : TEV::Game {
            void InitVirtualScreen(Kiln::VirtualScreen&) override {}
            int GetGameID() const override { return 2; }
        };
        Ptr<TEV::Game> other = new OtherGame;
        EXPECT_EQ(KQ::GetZUDeze(), nullptr) << "a game that is not ours";
    }
    // The other game was current when it went out of scope, so the first has to be put back before
    // the flag can be tested by itself.
    Kiln::SetCurrentGame(first.Get());
    // The flag is set by hand, on a game that is otherwise whole and current. The null answer
    // therefore comes from the flag alone, and clearing it brings the same object back.
    first->beingDestroyed = true;
    EXPECT_EQ(KQ::GetZUDeze(), nullptr) << "while it is being destroyed";
    first->beingDestroyed = false;
    EXPECT_EQ(KQ::GetZUDeze(), first.Get());
}

TEST(KQGameTest, NoSizeChangeStartsATrial)
{
    // The player's own size (a dragged edge) is his choice made already; a size the game
    // applies itself runs its trial through RequestWindowMode.
    Ptr<KQ::Game> game = new KQ::Game;
    Kiln::VirtualScreen screen;
    game->InitVirtualScreen(screen);
    const Kiln::VirtualScreen::Insets noInsets{};
    // Both states of the request flag are tried, since a pending request must not turn an ordinary
    // size change into a trial either.
    for (bool requested : {false, true}) {
        SCOPED_TRACE(requested);
        game->windowModeChangeRequested = requested;
        // The two sizes differ in shape as well: 1170 by 2532 is upright, 2048 by 1536 lies on its
        // side. Neither shape may start the countdown.
        screen.update(requested ? 2048 : 1170, requested ? 1536 : 2532, noInsets, false);
        game->OnScreenChanged(screen);
        // A countdown of 0 means that no trial is running. Any other value would later have to be
        // confirmed or would run out.
        EXPECT_EQ(game->windowModeCountdown, 0.0f);
    }
}

TEST_F(KQGameFilesTest, StartsInTheDevicesLanguageOnlyWhenTheBundleOffersIt)
{
    // One start of the game: the device's locale, the languages the bundle offers, whether the
    // intro was seen, the language in the options (null leaves them as they are) and the language
    // expected.
    struct Case {
        const char* locale;
        std::vector<std::string> offered;
        bool introSeen;
        const char* stored;
        const char* expected;
    };
    // Slovak shows both rules at once: with CS offered it starts in Czech, and with EN alone it
    // starts in English. The last row shows that a stored language must be offered too: PL is
    // stored but missing from the bundle, so EN is the answer.
    const Case cases[] = {
        {"sk_SK.UTF-8", {"EN", "CS"}, false, nullptr, "CS"},
        {"cs_CZ", {"EN", "CS"}, false, nullptr, "CS"},
        {"sk_SK.UTF-8", {"EN"}, false, nullptr, "EN"},
        {"de_DE", {"EN", "DE"}, false, nullptr, "DE"},
        {"ja_JP", {"EN", "CS"}, false, nullptr, "EN"},
        {"C", {"EN"}, false, nullptr, "EN"},
        // Once the intro was seen the stored language holds, whatever the device says.
        {"sk_SK", {"EN", "CS", "DE"}, true, "DE", "DE"},
        {"sk_SK", {"EN", "CS"}, true, "PL", "EN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // LC_ALL overrides the other locale variables, so the row decides the language whatever
        // the machine running the test is set to. It is set before the game is made, so nothing in
        // the game can have read the previous row's locale.
        setenv("LC_ALL", c.locale, 1);
        makeGame(c.offered);
        // The marker file is the record that the intro was seen. It is deleted in the other case
        // because a file left from before would make the stored language win.
        if (c.introSeen)
            Kiln::File::fileCreateEmpty(KQ::IntroScene::kFirstRunMarker);
        else
            Kiln::File::fileDelete(KQ::IntroScene::kFirstRunMarker);
        if (c.stored)
            game->GetOptions()->SetLanguage(Kiln::String(c.stored), false);
        EXPECT_EQ(game->ChooseStartLanguage(), c.expected);
    }
}

TEST_F(KQGameFilesTest, TablesLoadOnceAndAgainInTheNewLanguageWithEnglishStandingIn)
{
    game->ChangeLanguage("EN");
    EXPECT_FALSE(game->HasStringManagers()) << "nothing is read before it is asked for";
    // The reference is held until the end of the test. While the English table lives, the German
    // one cannot be given the same address, which makes the later comparison of pointers
    // meaningful.
    Ptr<TEV::StringManager> first = game->GetStringManager("gameStrings");
    ASSERT_TRUE(first);
    EXPECT_EQ(game->GetStringManager("gameStrings").Get(), first.Get()) << "read once";
    EXPECT_EQ(first->Msg(Kiln::String("mainmenu_ready")), "Skeldon: the shipyard is ready");
    // The build table by its file name: no raw keys.
    EXPECT_EQ(game->GetStringManager("buildStrings")->Msg(Kiln::String("slots_left")), "Slots left:");
    // An unknown name gives null, so a caller with a name that may be wrong has to check before
    // asking for a message.
    EXPECT_FALSE(game->GetStringManager("noSuchStrings")) << "an unknown table";

    // A language with a table of its own (in the documents folder) reads it.
    plant("localization_strings/game_strings_DE.yaml", "mainmenu_ready: \"Die Werft ist bereit\"\n");
    // The German file was planted before the change, and the tables are read on demand afterwards,
    // so the first request already finds it.
    game->ChangeLanguage("DE");
    EXPECT_FALSE(game->HasStringManagers()) << "the change drops the tables";
    Ptr<TEV::StringManager> german = game->GetStringManager("gameStrings");
    ASSERT_TRUE(german);
    EXPECT_NE(german.Get(), first.Get());
    EXPECT_EQ(german->Msg(Kiln::String("mainmenu_ready")), "Die Werft ist bereit");

    // A language without one reads the English file; the expansion's table has no stand-in.
    game->ChangeLanguage("PL");
    // PL has no file planted, so the text is the English one. The German table from the step
    // before must not show through.
    EXPECT_EQ(game->GetStringManager("gameStrings")->Msg(Kiln::String("mainmenu_ready")),
              "Skeldon: the shipyard is ready");
    Ptr<TEV::StringManager> relics = game->GetStringManager("voidrelicsStrings");
    // The table object exists but holds no keys, unlike the null for an unknown name: a known
    // table without a file is empty, not absent.
    ASSERT_TRUE(relics);
    EXPECT_TRUE(relics->GetKeysList().empty());
}

TEST_F(KQGameFilesTest, TheSameLanguageKeepsTheScriptsOnlyOnceTablesAreLoaded)
{
    game->ChangeLanguage("EN");
    const KQ::CampaignScript* before = game->campaignScript.get();
    ASSERT_NE(before, nullptr);
    // The same language alone does not make the call a no-op. With no table loaded yet, the
    // scripts are built anew and the campaign script is a different object.
    game->ChangeLanguage("EN");
    EXPECT_NE(game->campaignScript.get(), before) << "no table yet: the change runs in full";
    // Asking for the common texts loads a table, and that is what lets the next call with the same
    // language return early.
    game->GetCommonTexts();
    const KQ::CampaignScript* loaded = game->campaignScript.get();
    game->ChangeLanguage("EN");
    // Keeping the same script object matters to code that holds a pointer to it: a repeated
    // language choice must not pull it away in mid-game.
    EXPECT_EQ(game->campaignScript.get(), loaded);
    EXPECT_TRUE(game->HasStringManagers());
}

TEST_F(KQGameFilesTest, TheRuleBookIsTheDocumentsOneTheBundlesOrTheEnglishOne)
{
    // The language is set in the options alone, without ChangeLanguage, because the path is worked
    // out from the options at each call.
    game->GetOptions()->SetLanguage("EN", false);
    EXPECT_EQ(game->GetRuleBookPath(), "rom://Manual/manual_en/index.html");
    game->GetOptions()->SetLanguage("DE", false);
    EXPECT_EQ(game->GetRuleBookPath(), "rom://Manual/manual_en/index.html") << "English stands in";
    plant("Manual/manual_de/index.html", "<html></html>");
    EXPECT_EQ(game->GetRuleBookPath(), "ram://Manual/manual_de/index.html");
}

// A script that never waits, counting its steps, or one that waits at once.
class EndlessScript : public KQ::CampaignScript {
public:
    using KQ::CampaignScript::CampaignScript;
    // True means that the script can go on at once, false that it waits for something. With
    // endless left true, only the caller's own limit can end the loop.
    bool ProcessScript() override
    {
        ++steps;
        return endless;
    }
    // The node's name with _init added is what gets asked for: moving to "known" leads to
    // "known_init", the single name accepted here.
    bool IsScriptNameValid(const Kiln::String& name) const override { return name == "known_init"; }
    void RunItem(const Kiln::String& name) override { ran.push_back(name.c_str()); }
    int steps = 0;
    bool endless = true;
    std::vector<std::string> ran;
};

TEST_F(KQGameFilesTest, AScriptThatNeverWaitsGivesTheFrameBackAndANodesEntryScriptRunsOnceItWaits)
{
    // The handler comes first because the script is built with a pointer to it.
    game->campaignScriptHandler = new KQ::CampaignScriptHandler;
    auto* script = new EndlessScript(game->campaignScriptHandler.Get());
    // The game owns the script from here on. The raw pointer stays good for reading the counters
    // for as long as the game keeps that script.
    game->campaignScript.reset(script);
    game->campaignScriptHandler->SetScriptAbleToProcess(true);
    // Moving to a node does not run its entry script; it leaves the name pending until a frame in
    // which the campaign script has come to a wait.
    game->campaignScriptHandler->MovePlayerToNode("known");

    TraceCapture trace;
    game->update(16.0f);
    // The limit is met exactly, neither one step short nor one over, and the trace line spells it
    // out as 10000. Without it, update would never return with this script.
    EXPECT_EQ(script->steps, KQ::Game::kScriptStepsPerFrame);
    EXPECT_TRUE(trace.contains("Campaign script: 10000 steps without a wait; the rest runs next frame"));
    EXPECT_TRUE(script->ran.empty()) << "the script is busy";

    // With endless false, the next step reports a wait, so the same frame goes on to run the
    // pending item and clear it.
    script->endless = false;
    game->update(16.0f);
    EXPECT_EQ(script->ran, std::vector<std::string>{"known_init"});
    EXPECT_FALSE(game->campaignScriptHandler->IsNodeScriptPending());
    EXPECT_TRUE(game->campaignScriptHandler->GetNodeScript().isEmpty());

    // An unknown name is dropped all the same; a script not allowed to run
    // is not asked at all.
    game->campaignScriptHandler->MovePlayerToNode("unknown");
    game->update(16.0f);
    // The count is still 1 because "unknown_init" is not a valid name and RunItem is not called.
    // Clearing the pending name anyway keeps it from being tried again in each later frame.
    EXPECT_EQ(script->ran.size(), 1u);
    EXPECT_FALSE(game->campaignScriptHandler->IsNodeScriptPending());
    EXPECT_TRUE(game->campaignScriptHandler->GetNodeScript().isEmpty());
    // The permission is checked before the first step, so the counter must stand still for the
    // whole frame.
    game->campaignScriptHandler->SetScriptAbleToProcess(false);
    const int steps = script->steps;
    game->update(16.0f);
    EXPECT_EQ(script->steps, steps);
}

// A scene of the sound options' class name.
class SoundOptionsScene : public TEV::Scene {
public:
    KILN_CLASS_NAME(TEV::Scene)
};
// The game tells this scene by its class name, so the text has to match the real scene's name
// exactly for the last check of the next test to mean anything.
const char* const SoundOptionsScene::CLASS_NAME = "SoundOptionsScene";

TEST_F(KQGameFilesTest, TheGameReturnsToTheReturnSceneOrToTheLastModesScene)
{
    Ptr<TEV::Scene> back = new TEV::Scene;
    game->returnScene = back;
    // The intro mode by itself would lead to the main menu. Setting it shows that a return scene
    // comes before the mode.
    game->lastUsedMode = KQ::Game::MODE_INTRO;
    game->GoToLastUsedScene();
    EXPECT_EQ(game->currentSceneClassName, TEV::Scene::CLASS_NAME);
    EXPECT_FALSE(game->returnScene) << "used once";

    // The mode to return to, the scene it must open, and the mode recorded once that scene has
    // loaded.
    struct Case {
        int mode;
        const char* scene;
        int recorded;
    };
    // Each mode's scene records its mode again as it loads (the online lobby leaves that to
    // the online session; without the server the main menu stands in).
    const Case cases[] = {
        {KQ::Game::MODE_INTRO, KQ::MainMenuScene::CLASS_NAME, KQ::Game::MODE_MAIN_MENU},
        {KQ::Game::MODE_MAIN_MENU, KQ::MainMenuScene::CLASS_NAME, KQ::Game::MODE_MAIN_MENU},
        {KQ::Game::MODE_CAMPAIGN, KQ::CampaignScene::CLASS_NAME, KQ::Game::MODE_CAMPAIGN},
        {KQ::Game::MODE_ONLINE, KQ::MainMenuScene::CLASS_NAME, KQ::Game::MODE_MAIN_MENU},
        {KQ::Game::MODE_CUSTOM, KQ::GameStartMenuScene::CLASS_NAME, KQ::Game::MODE_CUSTOM},
        {KQ::Game::MODE_PASS_AND_PLAY, KQ::GameStartMenuScene::CLASS_NAME, KQ::Game::MODE_PASS_AND_PLAY},
        {KQ::Game::MODE_CHALLENGES, KQ::SingleChallengeScene::CLASS_NAME, KQ::Game::MODE_CHALLENGES},
        {42, KQ::MainMenuScene::CLASS_NAME, KQ::Game::MODE_MAIN_MENU},
    };
    // The last row's 42 is no known mode and ends in the main menu, so a damaged or outdated value
    // still leads somewhere.
    for (const Case& c : cases) {
        game->lastUsedMode = c.mode;
        game->GoToLastUsedScene();
        EXPECT_EQ(game->currentSceneClassName, c.scene) << "mode " << c.mode;
        // The class name changes with the call itself, but the scene records its mode while
        // loading, so one frame has to pass before the mode is checked.
        game->update(16.0f);
        EXPECT_EQ(game->lastUsedMode, c.recorded) << "mode " << c.mode;
        // Custom and pass-and-play games share one setup scene, so the class name cannot tell them
        // apart; the scene's own flag has to. For other scenes the cast gives null and the check
        // is skipped.
        auto* setup = dynamic_cast<KQ::GameStartMenuScene*>(game->getCurrentScene().Get());
        if (setup) {
            EXPECT_EQ(setup->IsPassAndPlay(), c.mode == KQ::Game::MODE_PASS_AND_PLAY);
        }
    }
    // After the settings: the intro replays itself, every other mode goes to the menu.
    game->lastUsedMode = KQ::Game::MODE_CAMPAIGN;
    game->GoBackToSettingsChangeScene();
    EXPECT_EQ(game->lastUsedMode, KQ::Game::MODE_MAIN_MENU);
    game->lastUsedMode = KQ::Game::MODE_INTRO;
    game->GoBackToSettingsChangeScene();
    EXPECT_EQ(game->currentSceneClassName, KQ::IntroScene::CLASS_NAME);

    // The sound options' overlay leaves the name as it was.
    game->changeScene(Kiln::RefCountedPtr<Kiln::BaseScene>(new SoundOptionsScene));
    EXPECT_EQ(game->currentSceneClassName, KQ::IntroScene::CLASS_NAME);
}

TEST_F(KQGameFilesTest, TheGameStateLogKeepsTheLatestValueOfEachKey)
{
    Kiln::GameStateLogger* log = TEV::GameStateLogger::GetInstance();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(TEV::GameStateLogger::GetInstance(), log) << "one logger";
    // Three entries under two keys: the second "ActualProfileName" replaces "Ann" with "Bob",
    // which leaves a map of size 2.
    log->LogWithoutTimeStamp("ActualProfileName", Kiln::String("Ann"));
    log->LogWithoutTimeStamp("OnlineAccUserID", 7);
    log->LogWithoutTimeStamp("ActualProfileName", Kiln::String("Bob"));
    // The log is read back from the disk and parsed, so the test covers what a later reader of the
    // file would find, not what the logger holds in memory.
    Ptr<Kiln::Config> file = Kiln::Config::LoadFromYamlString(Kiln::String(slurp("gamelog.yaml").c_str()));
    ASSERT_TRUE(file);
    EXPECT_EQ((*file)["ActualProfileName"].AsString(), "Bob");
    EXPECT_EQ((*file)["OnlineAccUserID"].AsInt(), 7);
    EXPECT_EQ(file->AsMap().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(home / "gamelog.yaml.tmp"));
    // The logger is a single shared object. Destroying it keeps these entries out of the tests
    // that run after this one.
    Kiln::GameStateLogger::DestroyInstance();
}

TEST_F(KQGameFilesTest, OneWebPageOverlayIsReusedAndGoesAtTheNextFrameOnceClosed)
{
    // Counts are compared with this starting value, so the test does not depend on how many scenes
    // the fixture has already put up.
    const unsigned scenes = game->GetSceneCount();
    game->ShowWebView("https://example.invalid/a", TEV::WebViewInset{});
    TEV::WebViewScene* overlay = game->GetWebViewScene();
    ASSERT_NE(overlay, nullptr);
    game->ShowWebViewAtRect("https://example.invalid/b", Kiln::RectT<int>{0, 0, 100, 100});
    EXPECT_EQ(game->GetWebViewScene(), overlay) << "the open overlay shows the new page";
    // Two requests add one scene, since the second went to the overlay that was already open.
    EXPECT_EQ(game->GetSceneCount(), scenes + 1);

    // Closing from the page itself (its callback) waits for the next frame: the overlay is
    // still running the callback.
    game->CloseWebView();
    EXPECT_EQ(game->GetWebViewScene(), overlay);
    game->update(16.0f);
    EXPECT_EQ(game->GetWebViewScene(), nullptr);
    EXPECT_EQ(game->GetSceneCount(), scenes);

    // Destroying it directly removes it at once, and twice is harmless.
    game->ShowWebView("https://example.invalid/c", TEV::WebViewInset{});
    game->DestroyWebView();
    EXPECT_EQ(game->GetWebViewScene(), nullptr);
    EXPECT_EQ(game->GetSceneCount(), scenes);
    game->DestroyWebView();
}

TEST_F(KQGameFilesTest, TheLeaderboardIsNamedOnlyByTheConfigurationsOwnKey)
{
    EXPECT_EQ(game->GetLeaderboardName(), "KQOnlineRank");
    // The key the game reads is "leaderboar", without a final d. The usual spelling is ignored and
    // the built-in name stays, so renaming the key in the code would silently drop the setting of
    // configurations that use it.
    const std::string spelled = "leaderboard: Other\n";
    game->SetConfig(Kiln::Config::LoadFromYamlString(spelled.data(), int(spelled.size())));
    EXPECT_EQ(game->GetLeaderboardName(), "KQOnlineRank");
    const std::string own = "leaderboar: Weekly\n";
    game->SetConfig(Kiln::Config::LoadFromYamlString(own.data(), int(own.size())));
    EXPECT_EQ(game->GetLeaderboardName(), "Weekly");
    const std::string privacy = game->GetPrivacyLink().c_str();
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix.
    EXPECT_EQ(privacy.rfind("https://", 0), 0u) << privacy;
    EXPECT_EQ(privacy.substr(privacy.size() - 9), "/kq_pp_en") << privacy;
    EXPECT_FALSE(game->GetFlurryAPPID().isEmpty());
}

TEST_F(KQGameFilesTest, SettingsChangedInGameAreStored)
{
    game->SetAndSaveSoundVolume(0.25f);
    game->SetAndSaveMusicVolume(0.5f);
    game->SetActiveProfileRightHand(false);
    // A second Options object reads the stored file afresh, which proves that the values were
    // saved and not just set in memory. 0.25 and 0.5 are exact in binary, so plain equality works.
    Kiln::Options reread("options");
    EXPECT_EQ(reread.GetSoundVolume(), 0.25f);
    EXPECT_EQ(reread.GetMusicVolume(), 0.5f);
    EXPECT_FALSE(reread.IsRightHanded());
    // Without an active profile the tutorial counts as seen, so it is not offered when there is no
    // one to record it for.
    EXPECT_TRUE(game->IsTutorialSeen()) << "no active profile";
}

TEST_F(KQGameFilesTest, ProfilesAreNumberedFromADeviceCounterThatOnlyGrows)
{
    struct Case {
        const char* stored;  // null: no counter file yet
        int32_t number;
    };
    // A counter below 0 (damage or an edit) would number profiles 0 or below, and 0 means
    // "unnumbered": it counts as 0, with a trace line.
    for (const Case& c :
         {Case{nullptr, 1}, Case{"41", 42}, Case{"", 1}, Case{"x7", 1}, Case{"abc", 1}, Case{"-3", 1}, Case{"-1", 1},
          Case{"-2147483648", 1}, Case{"-99999999999", 1}, Case{"0", 1}, Case{"2147483646", 2147483647}}) {
        // Each row starts without a counter file, which is also the whole set-up of the null row.
        Kiln::File::fileDelete(KQ::Profile::kCounterFile);
        if (c.stored) {
            std::stringstream text;
            text << c.stored;
            Kiln::Utils::SaveStreamToFile(text, Kiln::String(KQ::Profile::kCounterFile), "wb");
        }
        KQ::Profile profile(Kiln::String("Ann"));
        EXPECT_EQ(profile.GetProfileID(), 0);
        // The capture is made anew for each row, so a line traced for one counter cannot count for
        // the next.
        TraceCapture trace;
        profile.SetProfileID();
        // Stored "41" gives 42. Text that is not a number, such as "x7" or "abc", counts as 0 and
        // gives 1, as does an empty file.
        EXPECT_EQ(profile.GetProfileID(), c.number) << (c.stored ? c.stored : "(none)");
        // Only the rows that begin with a minus expect the line; unreadable text restarts at 1
        // without it. The null test comes first because the row without a file has no character to
        // look at.
        EXPECT_EQ(trace.contains("is below 0; counting from 0"), c.stored && c.stored[0] == '-') << c.stored;
        // The number handed out is also what the file then holds, so the next profile continues
        // from it.
        EXPECT_EQ(Kiln::Utils::LoadStreamFromFile(Kiln::String(KQ::Profile::kCounterFile), "rb").str(),
                  std::to_string(c.number));
    }
}

TEST_F(KQGameFilesTest, ACounterAtItsEndOrThatCannotBeWrittenKeepsTheFileAndTheNumberRepeats)
{
    const auto store = [](const char* text) {
        std::stringstream s;
        s << text;
        Kiln::Utils::SaveStreamToFile(s, Kiln::String(KQ::Profile::kCounterFile), "wb");
    };
    const auto stored = [] {
        return std::string(Kiln::Utils::LoadStreamFromFile(Kiln::String(KQ::Profile::kCounterFile), "rb").str());
    };
    // The end of the range, and past it: the number cannot grow, so it stays.
    for (const char* end : {"2147483647", "99999999999"}) {
        store(end);
        KQ::Profile last(Kiln::String("Last"));
        last.SetProfileID();
        EXPECT_EQ(last.GetProfileID(), 2147483647) << end;
        // The file keeps its text to the letter: even "99999999999" is not rewritten as the number
        // it was read as.
        EXPECT_EQ(stored(), end);
    }
    // A write the platform refuses (the temporary file's name is taken by a folder).
    store("41");
    ASSERT_EQ(s3eFileMakeDirectory("profilesCnt.txt.tmp"), S3E_RESULT_SUCCESS);
    // The profile still gets its number, 42, but the file stays at 41, so the second round hands
    // out 42 again. A number is therefore no proof of a unique profile.
    for (int twice = 0; twice < 2; ++twice) {
        KQ::Profile next(Kiln::String("Next"));
        next.SetProfileID();
        EXPECT_EQ(next.GetProfileID(), 42);
        EXPECT_EQ(stored(), "41");
    }
    // With the folder gone the write succeeds. It continues from the stored 41, not from the
    // numbers already handed out, so 42 comes a third time and is now recorded.
    s3eFileDeleteDirectory("profilesCnt.txt.tmp");
    KQ::Profile after(Kiln::String("After"));
    after.SetProfileID();
    EXPECT_EQ(after.GetProfileID(), 42);
    EXPECT_EQ(stored(), "42");
}

TEST_F(KQGameFilesTest, ProfilesChangeByNameAndTheLogNamesTheActiveOneAndItsAccount)
{
    Ptr<KQ::Profiles> list = new KQ::Profiles;
    game->SetProfiles(Ptr<TEV::Profiles>(list.Get()));
    Ptr<KQ::Profile> ann = new KQ::Profile(Kiln::String("Ann"));
    Ptr<KQ::Profile> bob = new KQ::Profile(Kiln::String("Bob"));
    ASSERT_EQ(list->AddProfile(ann.Get(), true), TEV::Profiles::OK);
    ASSERT_EQ(list->AddProfile(bob.Get(), false), TEV::Profiles::OK);

    // A stand-in carrying the name picks the list's own profile; an unknown name changes
    // nothing.
    KQ::Profile named(Kiln::String("Bob"));
    game->DebugChangeProfile(named);
    // Comparing addresses shows that the list's own Bob became active and not the local object of
    // the same name, which would leave the game with a dangling pointer at the end of the test.
    EXPECT_EQ(game->GetActiveProfile().Get(), bob.Get());
    KQ::Profile stranger(Kiln::String("Cid"));
    game->DebugChangeProfile(stranger);
    EXPECT_EQ(game->GetActiveProfile().Get(), bob.Get());

    // The choice goes to two places, the active profile and the options file. Ann, who is not
    // active, keeps hers.
    game->SetActiveProfileRightHand(false);
    EXPECT_FALSE(bob->IsRightHanded());
    EXPECT_TRUE(ann->IsRightHanded());
    EXPECT_FALSE(Kiln::Options("options").IsRightHanded());
    // With a profile active the answer comes from that profile's own flag, unlike the "seen" given
    // when there is none.
    EXPECT_FALSE(game->IsTutorialSeen());
    bob->SetHasSeenTutorial(true);
    EXPECT_TRUE(game->IsTutorialSeen());

    Kiln::GameStateLogger* log = TEV::GameStateLogger::GetInstance();
    // The handler is called directly with Ann, so the log follows the profile passed in, whichever
    // one is active.
    game->OnProfileChanged(Ptr<TEV::Profile>(ann.Get()));
    const Kiln::ConfigMapping* entries = log->GetEntries();
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ((*entries)["ActualProfileName"].AsString(), "Ann");
    EXPECT_TRUE(entries->HasKey("Time"));
    EXPECT_FALSE(entries->HasKey("OnlineAccLogin")) << "no account";

    // The account goes on after the check without one, so the same log first shows the account
    // keys missing and then filled.
    bob->onlineAccount = new Kiln::OnlineAccount(42);
    bob->onlineAccount->SetLogin(Kiln::String("bobby"));
    game->OnProfileChanged(Ptr<TEV::Profile>(bob.Get()));
    entries = log->GetEntries();
    EXPECT_EQ((*entries)["ActualProfileName"].AsString(), "Bob");
    EXPECT_EQ((*entries)["OnlineAccLogin"].AsString(), "bobby");
    EXPECT_EQ((*entries)["OnlineAccUserID"].AsInt(), 42);
    Kiln::GameStateLogger::DestroyInstance();
}

// A script that records what it is told to load.
class RecordingScript : public KQ::CampaignScript {
public:
    using KQ::CampaignScript::CampaignScript;
    // The three overrides write down their call and do nothing else, so no script file has to
    // exist and the order of the calls can be compared.
    void LoadFromFile(const Kiln::String& path) override { calls.push_back("load " + std::string(path.c_str())); }
    void AssignVariables() override { calls.push_back("assign"); }
    void Reset() override { calls.push_back("reset"); }
    std::vector<std::string> calls;
};

// Reaches the download notice the network layer gives.
class DownloadingGame : public KQ::Game {
public:
    using KQ::Game::FileReceived;
};

TEST_F(KQGameFilesTest, ADownloadedCustomScriptReplacesTheCampaignScriptsItems)
{
    Ptr<DownloadingGame> downloading = new DownloadingGame;
    downloading->campaignScriptHandler = new KQ::CampaignScriptHandler;
    // The game takes ownership of the script in the next line, while the raw pointer is kept to
    // read the recorded calls.
    auto* script = new RecordingScript(downloading->campaignScriptHandler.Get());
    downloading->campaignScript.reset(script);

    struct Case {
        const char* path;
        bool loads;
    };
    // Only what the download layer writes into its own folder loads.
    const Case cases[] = {{"ram://customScripts/tutorial.txt", true},
                          {"customScripts/EN/tutorial.txt", true},
                          {"ram://CUSTOMSCRIPTS/tutorial.txt", false},
                          {"ram://customScripts.txt", false},
                          {"ram://levels/customScripts/tutorial.txt", false},
                          {"rom://customScripts/tutorial.txt", false},
                          {"customScripts/../profiles/p.txt", false},
                          {"customScripts/a\\b.txt", false},
                          {"customScripts/", false},
                          {"ram://profiles/tutorial.txt", false}};
    for (const Case& c : cases) {
        // Cleared for each path, so an empty list afterwards means that this path called nothing
        // at all.
        script->calls.clear();
        downloading->FileReceived(Kiln::String(c.path));
        // The order is part of the check: the items are loaded, then the variables assigned, then
        // the script reset. A refused path must not do even one of these, or a running script
        // would lose its place.
        const std::vector<std::string> expected =
            c.loads ? std::vector<std::string>{"load " + std::string(c.path), "assign", "reset"}
                    : std::vector<std::string>{};
        EXPECT_EQ(script->calls, expected) << c.path;
    }
    // Without a script the notice is ignored.
    downloading->campaignScript.reset();
    downloading->FileReceived(Kiln::String("ram://customScripts/tutorial.txt"));
}

class StaleFilesTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }
};

TEST_F(StaleFilesTest, TemporaryFilesAKilledSaveLeftAreRemovedAndNothingElse)
{
    struct Row {
        const char* file;
        bool stays;
    };
    // A name must end in .tmp and have something before it. "notes.tmpl" goes on after the ending
    // and ".tmp" is nothing but the ending, so both stay, as do the real saves lying beside their
    // temporary files.
    Row const rows[] = {
        {"options.tmp", false},
        {"saves/autosavecustom.events.tmp", false},
        {"profiles/ann/saves/game.info.tmp", false},
        {"ships-saved/ship.bin.tmp", false},
        {"saves/autosavecustom.events", true},
        {"profiles/ann/saves/game.info", true},
        {"notes.tmpl", true},
        {".tmp", true},
    };
    // All files are in place before the one clean-up call, which has to reach into subfolders
    // several levels deep.
    for (Row const& row : rows)
        plant(row.file, "x");
    TraceCapture trace;
    KQ::RemoveStaleTemporaryFiles();
    for (Row const& row : rows)
        EXPECT_EQ(std::filesystem::exists(home / row.file), row.stays) << row.file;
    // The count of 4 matches the rows marked as not staying; a new row of that kind changes the
    // expected text too.
    EXPECT_TRUE(trace.contains("Start-up: 4 temporary file(s) left by an interrupted save removed"));
}

}  // namespace
