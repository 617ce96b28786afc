// The scene base and the game's frame: the root fitted to the screen, input paused while a
// session replays, dragged pieces and their grip point, scene changes, the order of the
// frame's steps, and gestures through a popup over a scene as scenes come and go.
#include "TEVTestGame.h"

#include "TEV/TEVPopupScene.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVState.h"

#include "Kiln/Gestures/KilnGestureEngine.h"
#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnDataListener.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnTimer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TEV::test::TestGame;

TEST(SceneBase, TheRootFillsTheVirtualScreenInWholeUnits)
{
    // Both calls come before the game has added the scene. They must cope with a missing root and
    // must not create one.
    Ptr<TestGame> game = new TestGame(1000, 1000);
    Ptr<TEV::Scene> scene = new TEV::Scene;
    // Nothing to fit yet: no root.
    scene->OnScreenSizeChanged(*game->GetVirtualScreen());
    scene->ResetUIState();
    EXPECT_EQ(scene->GetRoot(), nullptr);

    Kiln::VirtualScreen* screen = game->GetVirtualScreen();
    // Set before AddScene, which builds and fits the root. The fractions tell cutting from
    // rounding: 1023.7 x 767.9 must give 1023 x 767, where rounding would give 1024 x 768.
    screen->virtualWidth = 1023.7f;
    screen->virtualHeight = 767.9f;
    game->AddScene(scene);
    TEV::Component* root = scene->GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->GetX(), 0);
    EXPECT_FLOAT_EQ(root->GetY(), 0);
    EXPECT_FLOAT_EQ(root->GetWidth(), 1023);
    EXPECT_FLOAT_EQ(root->GetHeight(), 767);
    root->SetSize(1024, 768);
    EXPECT_FLOAT_EQ(scene->GetScaleFactor(), 1.2f);

    // A later load starts from a fresh, empty root.
    root->Add(TEV::test::Box(0, 0, 10, 10));
    scene->loadResources();
    EXPECT_NE(scene->GetRoot(), root);
    // The box put into the old root makes this check count: children must not be carried over into
    // the new root.
    EXPECT_TRUE(scene->GetRoot()->GetChildren().empty());
    game->ClearScenes();
}

TEST(SceneBase, InputPausesWhileTheSessionReplaysItsEvents)
{
    Ptr<TestGame> game = new TestGame;
    Ptr<TEV::Scene> scene = new TEV::Scene;
    game->AddScene(scene);
    EXPECT_FALSE(scene->IsInputPaused());
    TEV::EventSession* session = game->StartEventSession();
    // The pause follows the session's loading flag at once, in both directions, with no game
    // update in between.
    session->SetIsLoading(true);
    EXPECT_TRUE(scene->IsInputPaused());
    session->SetIsLoading(false);
    EXPECT_FALSE(scene->IsInputPaused());
    // The scene's own pause needs no replay: the loading flag is already off here, so either cause
    // alone is enough.
    scene->PauseInput();
    EXPECT_TRUE(scene->IsInputPaused());
    game->ClearScenes();
}

// A piece whose preferred grip point is (80, 60) from its corner.
class SceneGripPiece : public TEV::Component {
public:
    // The tests switch this per piece through the field below. When false, the preferred point is
    // ignored and the finger keeps the spot it grabbed.
    bool IsDraggingCorrelated() const override { return correlated; }
    CIwFVec2 GetDraggingCorelationOffset() override { return CIwFVec2(80, 60); }
    bool correlated = true;
};

// Correlation has two sides, this flag on the scene and the piece's own answer. The tests here
// leave the flag on and vary only the piece.
class SceneWithGrip : public TEV::Scene {
public:
    SceneWithGrip() { dragCorrelation = true; }
};

struct SceneDragFixture {
    SceneDragFixture()
    {
        // The scene has no root until it is added to the game, so this must come before GetRoot()
        // is used below.
        game->AddScene(scene);
        piece->SetPosition(100, 100);
        piece->SetSize(100, 100);
        scene->GetRoot()->Add(piece);
        TEV::test::RunFrame(scene->GetRoot(), 0);
    }
    // The body runs before the members are destroyed, so the game drops the scene while game,
    // scene and piece all still exist.
    ~SceneDragFixture() { game->ClearScenes(); }
    // In the coordinates of the current parent, so the numbers change when a drag ends under
    // another component, even if the piece stays put on the screen.
    CIwFVec2 at() const { return CIwFVec2(piece->GetX(), piece->GetY()); }

    Ptr<TestGame> game = new TestGame;
    Ptr<SceneWithGrip> scene = new SceneWithGrip;
    Ptr<SceneGripPiece> piece = new SceneGripPiece;
};

TEST(SceneDrag, TheGripSlidesToThePreferredPointOverTheFirstHundredPoints)
{
    SceneDragFixture f;
    // Grabbed 10 right and 20 below its corner.
    f.scene->StartDrag(f.piece.Get(), 110, 120);
    EXPECT_TRUE(f.scene->IsDragging());
    EXPECT_EQ(f.scene->GetDragOrigin(), f.scene->GetRoot());
    // 30 right and 20 down: half way, the grip at (45, 40).
    f.scene->Drag(140, 140);
    // Sideways and downward travel are added: 30 + 20 of 100 gives 0.5, where the straight-line
    // distance of about 36 would not.
    EXPECT_FLOAT_EQ(f.scene->GetCorrelationProgress(), 0.5f);
    // The grip went half way from (10, 20) to (80, 60), which is (45, 40). The corner is the
    // finger minus the grip: 140 - 45 = 95 and 140 - 40 = 100.
    EXPECT_FLOAT_EQ(f.at().x, 95);
    EXPECT_FLOAT_EQ(f.at().y, 100);
    // Far beyond: the preferred point, and it stays there.
    f.scene->Drag(300, 300);
    EXPECT_FLOAT_EQ(f.scene->GetCorrelationProgress(), 1.0f);
    // With the full grip of (80, 60): 300 - 80 = 220 and 300 - 60 = 240. From here on the piece
    // moves one to one with the finger.
    EXPECT_FLOAT_EQ(f.at().x, 220);
    EXPECT_FLOAT_EQ(f.at().y, 240);
    f.scene->Drag(310, 290);
    EXPECT_FLOAT_EQ(f.at().x, 230);
    EXPECT_FLOAT_EQ(f.at().y, 230);
    // A second start keeps the drag that runs.
    f.scene->StartDrag(nullptr, 0, 0);
    // Had the second start been accepted, the dragged component would now be null.
    EXPECT_EQ(f.scene->GetDraggedComponent(), f.piece.Get());
}

TEST(SceneDrag, WithoutCorrelationTheFingerKeepsItsGrabPoint)
{
    SceneDragFixture f;
    f.piece->correlated = false;
    f.scene->StartDrag(f.piece.Get(), 110, 120);
    f.scene->Drag(140, 140);
    // The grip stays at (10, 20), so the corner is at 140 - 10 = 130 and 140 - 20 = 120, and the
    // progress stays 0 although the finger travelled 50.
    EXPECT_FLOAT_EQ(f.at().x, 130);
    EXPECT_FLOAT_EQ(f.at().y, 120);
    EXPECT_FLOAT_EQ(f.scene->GetCorrelationProgress(), 0.0f);
}

TEST(SceneDrag, EndingPutsThePieceUnderTheTargetWhereItIsSeen)
{
    SceneDragFixture f;
    Ptr<TEV::Component> target = TEV::test::Box(500, 400, 300, 300);
    f.scene->GetRoot()->Add(target);
    TEV::test::RunFrame(f.scene->GetRoot(), 0);
    f.scene->StartDrag(f.piece.Get(), 110, 120);
    f.scene->EndDrag(target.Get());
    EXPECT_FALSE(f.scene->IsDragging());
    EXPECT_EQ(f.scene->GetDraggedComponent(), nullptr);
    EXPECT_EQ(f.piece->GetParent(), target.Get());
    // The piece was seen at (100, 100) and the target's corner is at (500, 400), so its place
    // inside the target is 100 - 500 = -400 and 100 - 400 = -300.
    EXPECT_FLOAT_EQ(f.at().x, -400);
    EXPECT_FLOAT_EQ(f.at().y, -300);

    // No target: it stays where it is; without a drag nothing happens.
    f.scene->StartDrag(f.piece.Get(), 0, 0);
    f.scene->EndDrag(nullptr);
    EXPECT_EQ(f.piece->GetParent(), target.Get());
    EXPECT_FLOAT_EQ(f.at().x, -400);
    f.scene->Drag(10, 10);
    // If this call took effect without a running drag, the piece would move to the root.
    f.scene->EndDrag(f.scene->GetRoot());
    EXPECT_EQ(f.piece->GetParent(), target.Get());
}

TEST(GameFrame, CallbacksAndWidgetsRunOnTheFramesTimeAndTheEngineAtTheStatesSpeed)
{
    Ptr<TestGame> game = new TestGame;
    TEV::EventSession* session = game->StartEventSession();
    Ptr<TEV::State> state = new TEV::State;
    state->SetTimeFactor(2.0f);
    session->SetState(state, false);
    std::vector<float> seen;
    game->AddUpdateCallback(&seen, [&](float ms) { seen.push_back(ms); });
    bool fired = false;
    Kiln::Timer timer;
    timer.function = [&] { fired = true; };
    // At factor 2 a frame of 50 ms counts as 100 for the engine and just reaches the interval. At
    // normal speed the timer would not fire in this single update.
    timer.interval = 100;
    timer.running = true;
    game->update(50);
    EXPECT_EQ(seen, (std::vector<float>{50}));
    EXPECT_TRUE(fired) << "the engine's timers count 100 ms";
    // The address of the vector is the key the callback was added under. It is removed while the
    // vector, which the lambda holds by reference, still exists.
    game->RemoveUpdateCallback(&seen);
}

TEST(GameFrame, ASceneChangeWaitsForTheNextUpdateUnlessASilentReplayRuns)
{
    Ptr<TestGame> game = new TestGame;
    Ptr<TEV::Scene> first = new TEV::Scene;
    Ptr<TEV::Scene> second = new TEV::Scene;
    game->changeScene(first.Get());
    EXPECT_EQ(game->GetMainScene(), nullptr);
    game->update(16);
    EXPECT_EQ(game->GetMainScene(), first);
    EXPECT_EQ(game->GetSceneId(first.Get()), 0);

    TEV::EventSession* session = game->StartEventSession();
    session->SetIsLoading(true);
    game->changeScene(second.Get());
    EXPECT_EQ(game->GetMainScene(), second);
    // The new scene replaces the old one instead of being stacked on it: the first has no id any
    // more and the second takes 0.
    EXPECT_EQ(game->GetSceneId(first.Get()), -1);
    EXPECT_EQ(game->GetSceneId(second.Get()), 0);
    // The next update sees nothing more to change.
    game->update(16);
    EXPECT_EQ(game->GetMainScene(), second);
    EXPECT_EQ(game->GetSceneId(second.Get()), 0);
    session->SetIsLoading(false);
    game->ClearScenes();
}

// Logs what the state hears.
class FrameLogState : public TEV::State {
public:
    explicit FrameLogState(std::vector<std::string>* log) : log(log) {}
    bool ProcessEvent(Ptr<TEV::Component> c, const Kiln::GestureEvent* event) override
    {
        log->push_back(std::string(event->GetTEVClassName()) + " on " + c->GetName().c_str());
        return true;
    }
    // Borrowed, not owned: the vector must outlive every event this state hears.
    std::vector<std::string>* log;
};

class PopupTapCounter : public Kiln::DataListener {
public:
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider*) override
    {
        if (event->Is(TEV::PopupTapedEvent::CLASS_NAME))
            ++taps;
    }
    int taps = 0;
};

TEST(GameFrame, TapsFindThePopupOverTheSceneAndTheSceneOnceThePopupWent)
{
    Kiln::GestureEngine* engine = Kiln::Singleton<Kiln::GestureEngine>::CreateInstance();
    engine->init();
    {
        Ptr<TestGame> game = new TestGame;
        std::vector<std::string> log;
        game->StartEventSession()->SetState(new FrameLogState(&log), false);
        Ptr<TEV::Scene> scene = new TEV::Scene;
        game->AddScene(scene);
        Ptr<TEV::Component> board = TEV::test::Box(0, 0, 1000, 1000);
        board->SetName("board");
        // The false does not switch taps off: the board is expected in the log below.
        board->AcceptTap(false);
        scene->GetRoot()->Add(board);

        // Covers only the top 200 of the board, so (500, 100) lies over both and (500, 600) over
        // the board alone.
        Ptr<TEV::Component> panel = TEV::test::Box(0, 0, 1000, 200);
        panel->SetName("popup");
        game->ShowPopup(panel, 5000, "", nullptr);
        PopupTapCounter taps;
        // The counter is a local variable, so it is handed over by weak pointer; an owning one
        // would try to delete an object on the stack.
        game->GetPopupScene()->GetProvider()->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(&taps));
        // Unfolded.
        for (int i = 0; i < 30; ++i)
            game->update(16);
        // Down and up at one point without movement. No update follows, so the gesture must reach
        // the state during these calls.
        const auto tap = [&](int x, int y) {
            engine->processTouchPoint(0, x, y, Kiln::TouchPoint::TOUCH_DOWN);
            engine->processTouchPoint(0, x, y, Kiln::TouchPoint::TOUCH_UP);
        };
        tap(500, 100);
        tap(500, 600);
        // One entry per tap: the popup takes the first and the board beneath it hears nothing of
        // it.
        EXPECT_EQ(log, (std::vector<std::string>{"TapGestureEvent on popup", "TapGestureEvent on board"}));
        EXPECT_EQ(taps.taps, 1);

        // The popup scene leaves the stack: the board is under the finger.
        log.clear();
        game->RemoveScene(game->GetPopupScene());
        tap(500, 100);
        EXPECT_EQ(log, (std::vector<std::string>{"TapGestureEvent on board"}));
        // The counter is not reset with the log, so 1 means that the last tap raised no popup
        // event.
        EXPECT_EQ(taps.taps, 1);
        game->ClearScenes();
    }
    // The engine is destroyed only after the inner block has released the game, the scene and the
    // components.
    Kiln::Singleton<Kiln::GestureEngine>::DestroyInstance();
}

}  // namespace
