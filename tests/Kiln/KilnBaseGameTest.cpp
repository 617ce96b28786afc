// The game object's scene stack: update and draw order, scene changes, key routing.
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnBaseScene.h"
#include "Kiln/KilnGameSession.h"
#include "Kiln/KilnTimer.h"
#include "Kiln/KilnTimerManager.h"
#include "Kiln/KilnImGuiBackend.h"
#include "Kiln/KilnRenderer.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// One log shared by all scenes, so a test can check the order of calls between scenes and not just
// within one. Adding a scene already logs an update, so tests clear the log once their stack is
// built.
std::vector<std::string> g_log;

// A scene that records each call it gets and answers with values the test sets. The public fields
// at the end are either records (updates, drawPositions, keys, the counters) or switches
// (onUpdate, keyResult, takesBack, opaque, forceDraw).
class TestScene : public Kiln::BaseScene {
public:
    explicit TestScene(std::string name) : name(std::move(name)) { ++alive; }
    ~TestScene() override { --alive; }

    // The base update has to run because it counts down a timed removal. Its result is dropped:
    // onUpdate decides the answer, and with no onUpdate set the scene returns true, which lets the
    // scenes above it update too.
    bool update(float ms) override
    {
        updates.push_back(ms);
        g_log.push_back("update " + name);
        Kiln::BaseScene::update(ms);
        return onUpdate ? onUpdate(ms) : true;
    }
    void draw(DrawParams p) override
    {
        drawPositions.push_back(p.position);
        g_log.push_back("draw " + name);
    }
    void loadResources() override
    {
        ++loads;
        Kiln::BaseScene::loadResources();
    }
    void releaseResources() override
    {
        ++releases;
        g_log.push_back("release " + name);
    }
    int ProcessKeyboardEvent(s3eKeyboardEvent* e) override
    {
        // The sign tells press from release: key 30 is stored as 30 when pressed and as -30 when
        // let go.
        keys.push_back(e->m_Key * (e->m_Pressed ? 1 : -1));
        return keyResult;
    }
    bool OnBackButtonTapped() override
    {
        g_log.push_back("back " + name);
        return takesBack;
    }
    bool IsFullscreenOpaque() const override { return opaque; }
    bool ForceAlwaysDraw() const override { return forceDraw; }
    void OnPause() override { ++onPauses; }
    void OnResume() override { ++onResumes; }

    std::string name;
    std::vector<float> updates;
    std::vector<unsigned> drawPositions;
    std::vector<int> keys;
    std::function<bool(float)> onUpdate;
    int loads = 0, releases = 0, onPauses = 0, onResumes = 0;
    // Answer given to each key event: 0 leaves the key to others, 1 takes it, and 2 asks for
    // repeats while the key is held.
    int keyResult = 0;
    bool takesBack = false, opaque = false, forceDraw = false;
    // Number of test scenes now in existence, raised in the constructor and lowered in the
    // destructor. Tests compare it with an earlier reading to see when a scene is really freed.
    static inline int alive = 0;
};

class StackTestGame : public Kiln::BaseGame {
public:
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}
    // Returning 0 means the game claims no key for itself, so events go on to the scenes.
    int ProcessKeyEvent(s3eKeyboardEvent*) override { return 0; }

    // Lists the stack from bottom to top, index 0 first. The cast is unchecked, so every scene in
    // the stack has to be a TestScene.
    std::vector<std::string> stackNames() const
    {
        std::vector<std::string> out;
        for (unsigned i = 0; i < GetSceneCount(); ++i)
            out.push_back(static_cast<TestScene*>(GetScene(i))->name);
        return out;
    }
};

class BaseGameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log is global and would otherwise still hold the calls of the previous test.
        g_log.clear();
        game = new StackTestGame;
        game->SetRenderer(new Kiln::Renderer);
    }
    void TearDown() override { game = nullptr; }

    // The returned pointer is a second owner beside the game. A scene therefore stays readable
    // after its removal, and a test about freeing has to let this pointer go first.
    Ptr<TestScene> add(const char* name)
    {
        Ptr<TestScene> s = new TestScene(name);
        game->AddScene(s.Get());
        return s;
    }
    // Sends the event through the static handler with the game as its user data, so key tests
    // cover the whole route from callback to scene.
    void key(int32 code, bool pressed)
    {
        s3eKeyboardEvent e{code, pressed ? 1 : 0};
        Kiln::BaseGame::KeyboardHandler(&e, game.Get());
    }

    Ptr<StackTestGame> game;
};

TEST_F(BaseGameTest, AddingASceneLoadsItAndUpdatesItOnceWithZero)
{
    Ptr<TestScene> a = add("a");
    EXPECT_EQ(a->game, game.Get());
    EXPECT_EQ(a->loads, 1);
    // Adding a scene gives it one update of zero length, so later tests must clear the records or
    // allow for this first entry.
    ASSERT_EQ(a->updates.size(), 1u);
    EXPECT_EQ(a->updates[0], 0.0f);
    EXPECT_TRUE(game->networkUpdateEnabled);
}

TEST_F(BaseGameTest, UpdatesGoBottomToTopAndStopAtAFalseResult)
{
    Ptr<TestScene> a = add("a");
    Ptr<TestScene> b = add("b");
    Ptr<TestScene> c = add("c");
    Ptr<TestScene> expiring = add("x");
    // A delay of 0 makes the scene due for removal at once, so the next game update takes it out
    // without updating it.
    expiring->SafeRemove(0);
    b->onUpdate = [](float) { return false; };
    g_log.clear();

    // The false from b stops c from updating and becomes the game's own result, but it does not
    // stop the removal of expired scenes: x is released all the same.
    EXPECT_FALSE(game->update(16));
    const std::vector<std::string> expected = {"update a", "update b", "release x"};
    EXPECT_EQ(g_log, expected);
    EXPECT_EQ(game->stackNames(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(expiring->removeCountdown, -1.0f) << "an expired scene could be added again";
}

TEST_F(BaseGameTest, DrawGoesTopDownAndStopsBelowAFullscreenOpaqueScene)
{
    Ptr<TestScene> a = add("a");
    Ptr<TestScene> b = add("b");
    Ptr<TestScene> c = add("c");
    Ptr<TestScene> d = add("d");
    // With c covering the screen, b below it is skipped. Scene a lies below it as well but is
    // still drawn, because it forces drawing.
    c->opaque = true;
    a->forceDraw = true;
    g_log.clear();

    game->draw(false);
    EXPECT_EQ(g_log, (std::vector<std::string>{"draw d", "draw c", "draw a"}));
    // The position passed to draw is the index in the stack counted from the bottom, so a gets 0
    // and d gets 3 although d is drawn first.
    EXPECT_EQ(a->drawPositions, std::vector<unsigned>{0});
    EXPECT_EQ(d->drawPositions, std::vector<unsigned>{3});
    EXPECT_TRUE(b->drawPositions.empty());
}

TEST_F(BaseGameTest, APermanentTopSceneStaysAboveNewScenes)
{
    Ptr<TestScene> loading = new TestScene("loading");
    game->SetLoadingScene(loading.Get());
    add("a");
    // Once shown, the loading scene holds the top place, and b, added later, goes in beneath it.
    game->ShowLoadingScene();
    add("b");
    EXPECT_EQ(game->stackNames(), (std::vector<std::string>{"a", "b", "loading"}));

    Ptr<TestScene> base = new TestScene("base");
    game->AddPermanentScene(base.Get());
    // The layer is set after the scene has joined the stack, and the order is checked once c has
    // been added. With layer 2, base then sits at the bottom while the loading scene keeps the
    // top.
    base->permanentLayer = 2;
    add("c");
    EXPECT_EQ(game->stackNames(), (std::vector<std::string>{"base", "a", "b", "c", "loading"}));

    // Clearing keeps the permanent scenes.
    game->ClearScenes();
    EXPECT_EQ(game->stackNames(), (std::vector<std::string>{"base", "loading"}));
}

TEST_F(BaseGameTest, AMainSceneChangeShowsTheLoadingSceneForOneFrame)
{
    Ptr<TestScene> loading = new TestScene("loading");
    game->SetLoadingScene(loading.Get());
    Ptr<TestScene> old = new TestScene("old");
    game->changeScene(old.Get());
    game->update(16);
    EXPECT_EQ(game->stackNames(), std::vector<std::string>{"old"});

    Ptr<TestScene> next = new TestScene("next");
    // The request changes nothing on the stack yet; the swap happens inside the next update. That
    // is why the log can be cleared after this call and still catch the release of the old scene.
    game->changeScene(next.Get());
    g_log.clear();
    game->update(16);
    // The loading scene is drawn over the old stack before the old scenes go.
    const auto drawLoading = std::find(g_log.begin(), g_log.end(), "draw loading");
    const auto releaseOld = std::find(g_log.begin(), g_log.end(), "release old");
    // Both entries must exist before their positions are compared, since a missing one would give
    // the end iterator and the order check would mean nothing.
    ASSERT_NE(drawLoading, g_log.end());
    ASSERT_NE(releaseOld, g_log.end());
    EXPECT_LT(drawLoading, releaseOld);
    EXPECT_EQ(game->stackNames(), std::vector<std::string>{"next"});
    EXPECT_EQ(game->GetMainScene().Get(), next.Get());
}

// A scene that asks for its own removal during its update is still executing at that moment, so
// the game takes it off the stack and releases its resources but holds the object for one more
// update.
TEST_F(BaseGameTest, SafeRemovalOfTheUpdatingSceneFreesItAtTheNextUpdate)
{
    TestScene* raw = nullptr;
    {
        Ptr<TestScene> a = add("a");
        raw = a.Get();
        // The lambda captures the raw pointer. Capturing the counted one would make the scene own
        // itself through onUpdate, and it would never be freed.
        a->onUpdate = [this, raw](float) {
            game->RemoveSceneSafely(raw);
            return true;
        };
    }
    const int aliveBefore = TestScene::alive;
    game->update(16);
    EXPECT_EQ(game->GetSceneCount(), 0u);
    // Reading through raw is valid here because the object lives until the next update; after that
    // update it must not be touched.
    EXPECT_EQ(raw->releases, 1);
    EXPECT_EQ(TestScene::alive, aliveBefore) << "still alive until the next update";
    game->update(16);
    EXPECT_EQ(TestScene::alive, aliveBefore - 1);
}

TEST_F(BaseGameTest, TimedRemovalRunsOnScaledTime)
{
    Ptr<TestScene> a = add("a");
    // The delay is given in seconds and counted in milliseconds: 0.5 becomes 500. Three frames of
    // 150 take off 450 and leave 50, and the fourth passes zero and removes the scene.
    a->SafeRemove(0.5f);
    game->timeScale = 0.5f;
    for (int i = 0; i < 3; ++i)
        game->update(300);  // 150 ms of scaled time each
    EXPECT_EQ(game->GetSceneCount(), 1u);
    EXPECT_NEAR(a->removeCountdown, 50.0f, 0.01f);
    EXPECT_EQ(a->updates.back(), 150.0f);
    game->update(300);
    EXPECT_EQ(game->GetSceneCount(), 0u);
    EXPECT_EQ(a->releases, 1);
}

TEST_F(BaseGameTest, HeldKeysRepeatAfterTheDelayThenAtTheInterval)
{
    Ptr<TestScene> a = add("a");
    a->keyResult = 2;
    key(30, true);
    // The first repeat is due 700 after the press and later ones every 70, so at 600 just the
    // press itself has arrived.
    game->update(600);
    EXPECT_EQ(a->keys, std::vector<int>{30});
    // 600 + 200 crosses both 700 and 770.
    game->update(200);
    EXPECT_EQ(a->keys, (std::vector<int>{30, 30, 30}));
    game->update(50);  // 850: the next repeat is due at 840
    EXPECT_EQ(a->keys.size(), 4u);

    // The release ends the repeat before it is routed.
    a->keyResult = 1;
    key(30, false);
    // A second of further time adds nothing after the -30, so the repeat is really gone and not
    // merely waiting.
    game->update(1000);
    EXPECT_EQ(a->keys, (std::vector<int>{30, 30, 30, 30, -30}));
}

TEST_F(BaseGameTest, ARepeatEndsWhenTheHandlerStopsAskingOrTheSceneLeaves)
{
    Ptr<TestScene> a = add("a");
    a->keyResult = 2;
    key(30, true);
    a->keyResult = 0;
    // At 800 both 700 and 770 have passed, but the repeat at 700 is answered with 0, which cancels
    // the rest. The count is therefore 2, not 3.
    game->update(800);
    EXPECT_EQ(a->keys.size(), 2u);
    game->update(800);
    EXPECT_EQ(a->keys.size(), 2u);

    a->keyResult = 2;
    key(31, true);
    // The local pointer keeps the scene alive after this, so the test can show that the press of
    // 31 was its last event and no repeat followed.
    game->RemoveScene(a.Get());
    game->update(800);
    EXPECT_EQ(a->keys.size(), 3u);
}

TEST_F(BaseGameTest, KeysGoToTheScenesFromTheTopSkippingPausedOnes)
{
    Ptr<TestScene> a = add("a");
    Ptr<TestScene> b = add("b");
    Ptr<TestScene> c = add("c");
    // A paused scene has its input paused too, so the topmost c is passed over. Then b answers 1
    // and ends the routing before a.
    c->Pause();
    b->keyResult = 1;
    key(40, true);
    EXPECT_TRUE(c->keys.empty());
    EXPECT_EQ(b->keys, std::vector<int>{40});
    EXPECT_TRUE(a->keys.empty());
}

TEST_F(BaseGameTest, KeysTheDebugUITakesDoNotReachTheScenes)
{
    Ptr<TestScene> s = add("s");
    s->keyResult = 1;
    // GetIO needs an ImGui context, so the flag can be set between this call and the shutdown and
    // not outside them.
    ImGui_TEV_Init(false);
    ImGui::GetIO().WantCaptureKeyboard = true;
    key(23, true);
    EXPECT_TRUE(s->keys.empty());
    ImGui::GetIO().WantCaptureKeyboard = false;
    // Once the debug UI gives up the keyboard, the release is routed even though the scenes never
    // saw its press.
    key(23, false);
    EXPECT_EQ(s->keys, (std::vector<int>{-23}));
    ImGui_TEV_Shutdown();
    key(24, true);
    EXPECT_EQ(s->keys, (std::vector<int>{-23, 24})) << "no context takes nothing";
}

TEST_F(BaseGameTest, BackAndEscapeReachTheBackHandlersOnRelease)
{
    Ptr<TestScene> a = add("a");
    Ptr<TestScene> b = add("b");
    Ptr<TestScene> c = add("c");
    b->takesBack = true;

    key(s3eKeyEsc, false);  // a release without a press calls nothing
    // The log was not cleared after the scenes were added, so it holds update entries; the check
    // looks for the back call alone.
    EXPECT_TRUE(g_log.empty() || std::find(g_log.begin(), g_log.end(), "back c") == g_log.end());

    g_log.clear();
    key(s3eKeyEsc, true);
    EXPECT_TRUE(g_log.empty());
    key(s3eKeyEsc, false);
    // Back handlers are asked from the top. c declines, b accepts, and a is not asked.
    EXPECT_EQ(g_log, (std::vector<std::string>{"back c", "back b"}));

    // A scene that takes the key keeps it from the back handlers.
    g_log.clear();
    c->keyResult = 1;
    key(s3eKeyBack, true);
    key(s3eKeyBack, false);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(BaseGameTest, StackMoves)
{
    Ptr<TestScene> a = add("a");
    Ptr<TestScene> b = add("b");
    Ptr<TestScene> c = add("c");
    Ptr<TestScene> d = add("d");
    // The front is the top of the stack, which is the end of the list, and the back is index 0.
    game->BringSceneToFront(a.Get());
    EXPECT_EQ(game->stackNames(), (std::vector<std::string>{"b", "c", "d", "a"}));
    game->SendSceneToBack(d.Get());
    EXPECT_EQ(game->stackNames(), (std::vector<std::string>{"d", "b", "c", "a"}));
    // Moving the top scene up or the bottom scene down changes nothing, as the unchanged list
    // shows.
    game->MoveSceneUp(a.Get());
    game->MoveSceneDown(d.Get());
    EXPECT_EQ(game->stackNames(), (std::vector<std::string>{"d", "b", "c", "a"}));
    game->MoveSceneDown(c.Get());
    EXPECT_EQ(game->stackNames(), (std::vector<std::string>{"d", "c", "b", "a"}));
    // A scene's id is its index from the bottom, so it changes whenever the stack is reordered; a
    // null scene gives -1.
    EXPECT_EQ(game->GetSceneId(b.Get()), 2);
    EXPECT_EQ(game->GetSceneId(nullptr), -1);
    // All four scenes share the base class name, and the match returned is d, the one at the
    // bottom.
    EXPECT_EQ(game->GetSceneByHash(Kiln::BaseScene::CLASS_NAME), d.Get());

    Ptr<TestScene> stranger = new TestScene("stranger");
    // Removing a scene that is not in the stack leaves the stack as it was.
    game->RemoveScene(stranger.Get());
    EXPECT_EQ(game->GetSceneCount(), 4u);
}

TEST(BaseSceneTest, TimedRemovalCountsDownToZeroNotBelow)
{
    Ptr<TestScene> s = new TestScene("s");
    EXPECT_TRUE(s->IsValid());
    // 1.5 seconds becomes 1500. After 1000 the countdown is at 500, and a further 600 stops at 0
    // instead of going to -100. Zero is what makes the scene invalid.
    s->SafeRemove(1.5f);
    s->update(1000);
    EXPECT_EQ(s->removeCountdown, 500.0f);
    EXPECT_TRUE(s->IsValid());
    s->update(600);
    EXPECT_EQ(s->removeCountdown, 0.0f);
    EXPECT_FALSE(s->IsValid());
}

// Pause holds both updates and input, Stop holds updates alone, and PauseInput holds input. Play
// lifts the update pause without calling OnResume.
TEST(BaseSceneTest, PauseStopAndInputFlags)
{
    Ptr<TestScene> s = new TestScene("s");
    s->Pause();
    EXPECT_TRUE(s->IsInputPaused());
    EXPECT_TRUE(s->IsUpdatePaused());
    s->Play();
    EXPECT_EQ(s->onPauses, 1);
    EXPECT_EQ(s->onResumes, 0);
    EXPECT_FALSE(s->IsUpdatePaused());
    s->Stop();
    EXPECT_TRUE(s->IsUpdatePaused());
    EXPECT_FALSE(s->IsInputPaused());
    s->PauseInput();
    EXPECT_TRUE(s->IsInputPaused());
}

TEST(BaseSceneTest, IsComparesTheNameByAddress)
{
    Ptr<TestScene> s = new TestScene("s");
    char copy[] = "BaseScene";
    EXPECT_TRUE(s->Is(Kiln::BaseScene::CLASS_NAME));
    EXPECT_FALSE(s->Is(copy));
    EXPECT_STREQ(s->GetTEVClassName(), "BaseScene");
}

// A scene that takes the messages it registered for through the game.
class ListeningScene : public TestScene {
public:
    ListeningScene() : TestScene("listening") {}
    // Returning true tells the registry that the message was taken, which becomes the result of
    // InvokeListeners.
    bool ProcessNetMessage(const Kiln::NetMessage&) override
    {
        ++received;
        return true;
    }
    int received = 0;
};

TEST_F(BaseGameTest, ScenesHearTheNetworkMessagesTheyRegisterFor)
{
    Ptr<TestScene> plain = add("plain");
    Kiln::NetMessageConfig message;
    message.SetMessageID(Kiln::String("scene_news"));
    Kiln::NetMessages& registry = game->GetNetClient()->GetNetMessages();

    game->RegisterNetMsgListener("scene_news", plain.Get(), Kiln::NetMessages::PRIORITY_NORMAL);
    EXPECT_FALSE(registry.InvokeListeners(message)) << "the base scene takes no message";

    Ptr<ListeningScene> listening = new ListeningScene;
    // This scene is registered but not added to the stack, so hearing messages depends on the
    // registration alone.
    game->RegisterNetMsgListener("scene_news", listening.Get(), Kiln::NetMessages::PRIORITY_HIGH);
    EXPECT_TRUE(registry.InvokeListeners(message));
    EXPECT_EQ(listening->received, 1);
    // A scene that goes leaves the registry.
    listening = nullptr;
    EXPECT_FALSE(registry.InvokeListeners(message));
}

// A session whose replay is spread over frames holds them while it has moves left.
class HoldingSession : public Kiln::GameSession {
public:
    bool IsHoldingFrames() const override { return holding; }
    bool update(float) override
    {
        ++updates;
        return true;
    }
    bool holding = false;
    int updates = 0;
};

TEST_F(BaseGameTest, WhileTheSessionHoldsTheFramesOnlyTheLoadingPictureMovesAndTheTimersWait)
{
    Ptr<TestScene> play = add("play");
    Ptr<TestScene> loading = add("loading");
    // The scene is in the stack and is also named as the loading scene, which is what exempts it
    // from the hold.
    game->SetLoadingScene(loading.Get());
    Ptr<HoldingSession> session = new HoldingSession;
    game->changeGameSession(session, true);
    Kiln::Timer timer;
    game->GetTimerManager().AddTimer(&timer);
    int fired = 0;
    timer.function = [&fired] { ++fired; };
    // A single frame of 16 is longer than this interval, so the timer would fire in the first
    // frame if the hold did not stop it.
    timer.interval = 10;
    timer.running = true;
    // Drops the zero-length updates that came from adding the scenes, so the counts below start
    // from nothing.
    play->updates.clear();
    loading->updates.clear();

    session->holding = true;
    game->update(16);
    game->update(16);
    EXPECT_TRUE(play->updates.empty()) << "the game's scenes wait for the replay";
    EXPECT_EQ(loading->updates.size(), 2u) << "the loading picture keeps moving";
    EXPECT_EQ(fired, 0) << "no timer runs between the replay's pieces";
    EXPECT_EQ(session->updates, 2) << "the session itself goes on";

    session->holding = false;
    game->update(16);
    EXPECT_EQ(play->updates.size(), 1u);
    EXPECT_EQ(fired, 1);
    // The timer lives on this function's stack and was added by address, so the manager must let
    // go of it before the function returns.
    game->GetTimerManager().ReleaseTimer(&timer);
    game->changeGameSession(nullptr, true);
}

}  // namespace
