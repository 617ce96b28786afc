// The framework's game object.
#include "PlatformFixture.h"

#include "TEV/TEVGame.h"
#include "TEV/TEVReconnectScene.h"

#include "Kiln/Gestures/KilnGestureEngine.h"
#include "Kiln/KilnBaseScene.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnLog.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnUtils.h"
#include "TEV/TEVImGuiConsoleWidget.h"

#include "s3eFile.h"
#include "s3eOSExec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// With these bodies empty or fixed, whatever a test sees comes from TEV::Game itself; the suites
// that need to watch callbacks derive from this class and override more.
class FrameworkTestGame : public TEV::Game {
public:
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}
};

TEST(TEVGameTest, IsTheGestureEnginesDispatcherWhileItLives)
{
    // The engine is made before the game, because the game is expected in its dispatcher list as
    // soon as it is constructed.
    Kiln::GestureEngine* engine = Kiln::Singleton<Kiln::GestureEngine>::CreateInstance();
    {
        Ptr<FrameworkTestGame> game = new FrameworkTestGame;
        ASSERT_EQ(engine->GetDispatchers().size(), 1u);
        // The cast selects the GestureDispatcher base of the game, the address the engine's list
        // holds; as a base subobject it may differ from the address of the game object.
        EXPECT_EQ(engine->GetDispatchers()[0], static_cast<Kiln::GestureDispatcher*>(game.Get()));
    }
    // The inner block has released the test's reference, so the game is gone here. An entry left
    // behind would point at a destroyed object.
    EXPECT_TRUE(engine->GetDispatchers().empty());
    Kiln::Singleton<Kiln::GestureEngine>::DestroyInstance();
}

TEST(TEVGameTest, ASceneChangeAsksForTheDefaultFrameRate)
{
    Ptr<FrameworkTestGame> game = new FrameworkTestGame;
    EXPECT_STREQ(game->GetApplicationIdentifier().c_str(), "TEV");
    Ptr<Kiln::BaseScene> scene = new Kiln::BaseScene;
    game->changeScene(scene.Get());
    EXPECT_TRUE(game->resetFrameRateRequested);
}

TEST(TEVGameTest, TheEnginesLogLinesReachTheConsoleOnceTheGameIsMade)
{
    TEV::ImGuiConsoleWidget& console = TEV::ImGuiConsoleWidget::GetInstance();
    Ptr<FrameworkTestGame> game = new FrameworkTestGame;
    // Cleared after the game is made, so lines from earlier tests or from the construction don't
    // count; the exact size of two below depends on it.
    console.ClearLog();
    Kiln::LogInfo(Kiln::String::Wrap("App"), Kiln::String::Wrap("Paused"));
    Kiln::LogError(Kiln::String::Wrap("Net"), Kiln::String::Wrap("lost"));
    ASSERT_EQ(console.GetLines().size(), 2u);
    // The search begins at the colon that ends the time stamp, so the check holds at any time of
    // day. An information line carries no level, while an error has "[error]" before its category.
    EXPECT_NE(console.GetLines()[0].find(": [App] Paused"), std::string::npos) << console.GetLines()[0];
    EXPECT_NE(console.GetLines()[1].find(": [error] [Net] lost"), std::string::npos) << console.GetLines()[1];
}

}  // namespace

namespace {

// Also the base of the store and crash marker suites below, through aliases, so a change to this
// set-up reaches all three.
class ClearDataTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }
};

// One byte is enough, since the tests ask only whether the file exists. The function must return
// void for ASSERT_NE to compile, and a failed assertion leaves this helper, not the test that
// called it.
void plantFile(const char* path)
{
    s3eFile* f = s3eFileOpen(path, "wb");
    ASSERT_NE(f, nullptr) << path;
    s3eFileWrite("x", 1, 1, f);
    s3eFileClose(f);
}

TEST_F(ClearDataTest, ThePlayersDataGoesAndTheProgramEndsAfterTheFrame)
{
    Ptr<FrameworkTestGame> game = new FrameworkTestGame;
    Kiln::Utils::CreateDirectories("profiles/Ann/");
    plantFile("ram://profiles/Ann/profile.yaml");
    // The options as the program writes them, and the older plain file it still reads.
    {
        // The block ends this object before the clearing, so afterwards 0.25 could only come back
        // from a file that survived.
        Kiln::Options options("options");
        options.SetSoundVolume(0.25f, true);
    }
    // Shows that the volume really reached a file; without this the later check that the file is
    // gone could pass with nothing to delete.
    ASSERT_TRUE(s3eFileCheckExists("ram://options.v2"));
    plantFile("ram://options.yaml");
    plantFile("ram://gssfrst.check");
    plantFile("ram://keep.txt");
    game->ClearDataRam();
    // Clearing only raises a request: the call returns, and the game object stays usable for the
    // checks and the second call below.
    EXPECT_TRUE(game->quitRequested);
    EXPECT_FALSE(s3eFileCheckExists("ram://profiles/Ann/profile.yaml"));
    EXPECT_FALSE(s3eFileCheckExists("ram://options.v2"));
    EXPECT_FALSE(s3eFileCheckExists("ram://options.yaml"));
    // A new Options object reads the stored state afresh, so this covers the written file and the
    // older plain one together.
    EXPECT_NE(Kiln::Options("options").GetSoundVolume(), 0.25f) << "the next start has the defaults";
    EXPECT_FALSE(s3eFileCheckExists("ram://gssfrst.check"));
    EXPECT_TRUE(s3eFileCheckExists("ram://keep.txt")) << "only the player's data";
    // Again, with nothing left to delete.
    game->ClearDataRam();
    // Already true from the first call, so what counts is that clearing over missing files neither
    // fails nor takes the request back.
    EXPECT_TRUE(game->quitRequested);
}

}  // namespace

namespace {

// The opener is a plain function pointer and can't capture anything, so the addresses are kept at
// file level. They outlive a test, which is why the test clears them first.
std::vector<std::string> openedPages;
int keepOpenedPage(const char* url)
{
    openedPages.push_back(url);
    return 0;
}

// The desktop opens the store's web page of the application in the browser, as it opens any
// web address; without the setting it opens nothing.
using AppStoreTest = ClearDataTest;

TEST_F(AppStoreTest, TheDesktopOpensTheStoresWebPageOfTheApplication)
{
    openedPages.clear();
    s3eOSExecSetOpener_internal(keepOpenedPage);
    Ptr<FrameworkTestGame> game = new FrameworkTestGame;
    // Both entries are set so that the check can tell them apart: the desktop must take
    // desktopPage and leave iosApp alone.
    game->SetConfig(Kiln::Config::LoadFromYamlString(
        Kiln::String("appStore: {iosApp: 'itms-apps://x/id', desktopPage: 'https://store.example.test/app/'}\n")));
    game->OpenAppStore(Kiln::String("RU VIZO"));
    // The name is appended to desktopPage with its space percent-encoded, so "RU VIZO" ends the
    // address as "RU%20VIZO".
    EXPECT_EQ(openedPages, std::vector<std::string>{"https://store.example.test/app/RU%20VIZO"});
    game->SetConfig(Kiln::Config::LoadFromYamlString(Kiln::String("version: 1\n")));
    game->OpenAppStore(Kiln::String("RU_VIZO"));
    // Still the one page from the first call; the new configuration replaced the old one whole, so
    // no earlier desktopPage is left to fall back on.
    EXPECT_EQ(openedPages.size(), 1u) << "no store page set";
    // Takes the recorder out for later tests. The checks above are EXPECTs, so this line is
    // reached even when one of them fails.
    s3eOSExecSetOpener_internal(nullptr);
}

// Each callback adds one entry to a single log, so the test can compare the calls, their texts and
// their order at once.
class CallbackLogGame : public FrameworkTestGame {
public:
    void OnFirebaseRegistered() override { log.push_back("token"); }
    void OnReceivePushNotification(Kiln::String text) override
    {
        log.push_back("received " + std::string(text.c_str()));
    }
    void OnLaunchThroughNotification(Kiln::String text) override
    {
        log.push_back("launch " + std::string(text.c_str()));
    }
    void OnInAppReviewRequestResultCallback(bool shown) override
    {
        log.push_back(shown ? "review shown" : "review not");
    }
    std::vector<std::string> log;
};

TEST(TEVGameTest, ThePlatformsCallbacksReachTheGameGivenAsTheirUserData)
{
    Ptr<CallbackLogGame> game = new CallbackLogGame;
    char metadata[] = "{\"session\":4}";
    // The review callback gets its answer through a pointer to int: 1 arrives as shown, and a null
    // pointer as not shown.
    int flag = 1;
    EXPECT_EQ(TEV::FirebaseCallbacks::firebaseTokenChanged(nullptr, game.Get()), 0);
    TEV::FirebaseCallbacks::firebaseNotificationReceived(metadata, game.Get());
    // A null text must reach the game as an empty string, which leaves "received " with nothing
    // after it.
    TEV::FirebaseCallbacks::firebaseNotificationReceived(nullptr, game.Get());
    TEV::FirebaseCallbacks::firebaseNotificationLaunch(metadata, game.Get());
    TEV::InAppReviewCallbacks::inAppReviewRequestResult(&flag, game.Get());
    TEV::InAppReviewCallbacks::inAppReviewRequestResult(nullptr, game.Get());
    EXPECT_EQ(game->log, (std::vector<std::string>{"token", "received {\"session\":4}", "received ",
                                                   "launch {\"session\":4}", "review shown", "review not"}));
    // Without a game they do nothing.
    EXPECT_EQ(TEV::FirebaseCallbacks::firebaseNotificationLaunch(metadata, nullptr), 0);
}

// The life-cycle steps the crash report and the analytics will fill, as the game calls them.
class LifeCycleGame : public FrameworkTestGame {
public:
    // These overrides log instead of calling the base, so no marker file is touched and the test
    // can run without the platform fixture.
    void CrashCheckSetRunning() override { log.push_back("crash marker set"); }
    void CrashCheckSetExited() override { log.push_back("crash marker gone"); }
    void StartAnalyticsSession(bool resumed) override { log.push_back(resumed ? "analytics resumed" : "analytics"); }
    void EndAnalyticsSession(bool paused) override { log.push_back(paused ? "analytics paused" : "analytics ended"); }
    std::vector<std::string> log;
};

class LoggedScene : public Kiln::BaseScene {
public:
    explicit LoggedScene(std::vector<std::string>* into) : log(into) {}
    void OnAppPause() override { log->push_back("scene paused"); }
    void OnAppResume() override { log->push_back("scene resumed"); }
    // Borrowed from the game that holds the scene, so the game has to outlive the scene's last
    // callback.
    std::vector<std::string>* log;
};

TEST(TEVGameTest, PauseResumeAndExitTakeTheirStepsInOrder)
{
    Ptr<LifeCycleGame> game = new LifeCycleGame;
    // The scene writes into the game's own log. With one shared list the order between the scene's
    // steps and the game's can be compared, which two lists would not show.
    game->AddScene(new LoggedScene(&game->log));
    struct Case {
        const char* what;
        void (TEV::Game::*step)();
        std::vector<std::string> log;
    };
    // On pause and resume the scene is told first, then the crash marker changes, then the
    // analytics. On exit the scene gets neither call although it is still on the stack, and the
    // analytics end instead of pausing.
    const Case cases[] = {
        {"pause", &TEV::Game::OnPauseMethod, {"scene paused", "crash marker gone", "analytics paused"}},
        {"resume", &TEV::Game::OnResumeMethod, {"scene resumed", "crash marker set", "analytics resumed"}},
        {"exit", &TEV::Game::OnExitMethod, {"crash marker gone", "analytics ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case compares the whole log, so the steps of the case before must not remain in it.
        game->log.clear();
        (game.Get()->*c.step)();
        EXPECT_EQ(game->log, c.log);
    }
    game->ClearScenes();
}

// Over a documents folder of its own, as the data clearing.
using CrashCheckTest = ClearDataTest;

// The marker holds "running" 1 while the application is in the foreground; a pause, an exit
// and the game's end take it away.
TEST_F(CrashCheckTest, TheMarkerExistsExactlyWhileTheApplicationRuns)
{
    Ptr<FrameworkTestGame> game = new FrameworkTestGame;
    const char* const marker = TEV::Game::CRASH_CHECK_FILE;
    game->OnResumeMethod();
    ASSERT_TRUE(Kiln::File::fileExists(marker));
    // The marker is a binary configuration, and the compression named here has to match the one
    // the game writes with.
    Ptr<Kiln::Config> content = Kiln::Config::LoadFromBinaryFile(marker, Kiln::Config::COMPRESSION_LZ4);
    ASSERT_TRUE(content && content->IsMap());
    EXPECT_EQ(content->GetValueAsInt("running", 0), 1);
    // The answer stays false until the check has been run, even though the marker already exists.
    EXPECT_FALSE(game->DidCrashBefore());
    // The check takes an existing marker as the sign of a crash. Here the game's own marker, set
    // by the resume above, plays the one left by an earlier run, and DidCrashBefore then keeps the
    // result.
    EXPECT_TRUE(game->CrashCheckDidCrashed());
    EXPECT_TRUE(game->DidCrashBefore());
    game->OnPauseMethod();
    EXPECT_FALSE(Kiln::File::fileExists(marker));
    EXPECT_FALSE(game->CrashCheckDidCrashed());
    game->OnResumeMethod();
    game->OnExitMethod();
    EXPECT_FALSE(Kiln::File::fileExists(marker));
    // Sets the marker once more, so that it exists when the last reference is dropped; without
    // this the final check would pass whatever the destructor did.
    game->OnResumeMethod();
    game = nullptr;
    EXPECT_FALSE(Kiln::File::fileExists(marker));
}

TEST(TEVGameTest, QuittingTakesTheReconnectSceneAwayAtOnce)
{
    Ptr<LifeCycleGame> game = new LifeCycleGame;
    game->QuitGame();
    EXPECT_EQ(game->GetReconnectScene(), nullptr) << "nothing shown, nothing happens";
    game->ShowConnectionScene(true, false);
    // This reference keeps the scene alive past the quit, so the checks that follow show that the
    // game let go of it, not merely that it was destroyed.
    Ptr<TEV::ReconnectScene> shown = game->GetReconnectScene();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(game->GetSceneCount(), 1u);
    game->QuitGame();
    EXPECT_EQ(game->GetReconnectScene(), nullptr);
    // No update runs between the quit and this check, so the scene must leave the stack within the
    // call itself.
    EXPECT_EQ(game->GetSceneCount(), 0u);
    game->ClearScenes();
}

}  // namespace
