// Gestures through the framework: the game object asks its scenes for accepters, scenes
// ask their component trees, uncaught gestures reach the scenes, and events travel back
// to the scene in which their accepter was found.
#include "TEVTestGame.h"

#include "TEV/TEVComponent.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVScene.h"

#include "Kiln/Gestures/KilnGestureEngine.h"
#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnSingleton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kiln::DragGestureEvent;
using Kiln::TapGestureEvent;

// Components find the point through the game's default camera.
using StackTestGame = TEV::test::TestGame;

// Writes each delivery, and each miss of the watched class, as a line of text. Both scenes of the
// fixture write into one vector, so the lines also show which scene was asked first. The vector is
// borrowed and must outlive the scene.
class LoggingScene : public TEV::Scene {
public:
    LoggingScene(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
    void loadResources() override
    {
        // The base call comes first because the root is used right after it.
        TEV::Scene::loadResources();
        root->SetSize(1000, 1000);
    }
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override
    {
        // The accepter is compared with the component added last, so "elsewhere" means the event
        // came with some other accepter, or with none.
        log->push_back(name + " got " + event->GetTEVClassName() + (accepter == expected ? " on it" : " elsewhere"));
        return true;
    }
    // Every lookup that finds nothing comes here, one per event family; the log keeps one.
    void ProcessUncaughtGesture(float x, float y, const char* cls) override
    {
        // This compares pointers, not text, so watch has to be set from the event's own
        // CLASS_NAME. A null watch silences the hook.
        if (cls == watch)
            log->push_back(name + " uncaught " + cls + " at " + std::to_string((int)x) + "," + std::to_string((int)y));
    }
    // A component over the left half that accepts the classes.
    TEV::Component* add(std::initializer_list<const char*> classes)
    {
        Ptr<TEV::Component> c = new TEV::Component;
        // The root is 1000 wide and this covers x 0 to 500: a touch at x 10 hits the component,
        // one at x 700 hits the scene but misses it.
        c->SetSize(500, 1000);
        for (const char* cls : classes)
            c->SetAcceptingEvent(cls);
        root->Add(c);
        // Shown from the next frame; the tests look at once.
        root->UpdateComponent(0);
        // Each call replaces the component that deliveries are checked against. The raw pointer is
        // only borrowed; the tree keeps the component alive.
        expected = c.Get();
        return c.Get();
    }

    std::string name;
    std::vector<std::string>* log;
    Kiln::GestureAccepter* expected = nullptr;
    const char* watch = TapGestureEvent::CLASS_NAME;
};

class SceneGestureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine = Kiln::Singleton<Kiln::GestureEngine>::CreateInstance();
        engine->init();
        engine->SetMultiTouchMode_internal(true);
        game = new StackTestGame;
        bottom = new LoggingScene("bottom", &log);
        top = new LoggingScene("top", &log);
        // The scene added later lies on top, so bottom has stack position 0 and top has 1.
        game->AddScene(bottom);
        game->AddScene(top);
    }
    void TearDown() override
    {
        // The scenes leave the stack and the game goes while the engine still exists, because
        // leaving the stack resets the gestures of a scene.
        game->ClearScenes();
        top = bottom = nullptr;
        game = nullptr;
        Kiln::Singleton<Kiln::GestureEngine>::DestroyInstance();
    }
    // Down and up fall on the same point with no move between them, so the touch ends as a tap and
    // not as a drag.
    void tap(int x, int y)
    {
        engine->processTouchPoint(0, x, y, Kiln::TouchPoint::TOUCH_DOWN);
        engine->processTouchPoint(0, x, y, Kiln::TouchPoint::TOUCH_UP);
    }
    // Returns the log and leaves it empty, so each check sees only what happened since the one
    // before.
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    Kiln::GestureEngine* engine = nullptr;
    Ptr<StackTestGame> game;
    Ptr<LoggingScene> bottom;
    Ptr<LoggingScene> top;
    std::vector<std::string> log;
};

TEST_F(SceneGestureTest, TheTopSceneWithAnAccepterTakesTheGesture)
{
    TEV::Component* lower = bottom->add({TapGestureEvent::CLASS_NAME});
    TEV::Component* upper = top->add({TapGestureEvent::CLASS_NAME});
    // A lookup that finds an accepter logs nothing, so the log after the tap below holds the
    // delivery alone.
    EXPECT_EQ(game->GetGestureAccepter(10, 10, TapGestureEvent::CLASS_NAME), upper);
    EXPECT_EQ(upper->sceneLink.Get(), top.Get());
    tap(10, 10);
    EXPECT_EQ(take(), (std::vector<std::string>{"top got TapGestureEvent on it"}));

    // Input paused or stopped: the scene below answers.
    top->PauseInput();
    EXPECT_EQ(game->GetGestureAccepter(10, 10, TapGestureEvent::CLASS_NAME), lower);
    // Input is resumed before the stop, so that the stop alone is what sends the next tap to the
    // scene below.
    top->ResumeInput();
    top->Stop();
    tap(10, 10);
    EXPECT_EQ(take(), (std::vector<std::string>{"bottom got TapGestureEvent on it"}));
}

TEST_F(SceneGestureTest, AnUncaughtGestureReachesEveryEligibleSceneFromTheTop)
{
    bottom->add({TapGestureEvent::CLASS_NAME});
    top->add({TapGestureEvent::CLASS_NAME});
    tap(700, 10);
    EXPECT_EQ(take(), (std::vector<std::string>{"top uncaught TapGestureEvent at 700,10",
                                                "bottom uncaught TapGestureEvent at 700,10"}));

    // Now the game is asked directly, without a touch. The hook runs as part of the lookup itself,
    // so a null result still leaves a line from each eligible scene.
    top->watch = bottom->watch = DragGestureEvent::CLASS_NAME;
    EXPECT_EQ(game->GetGestureAccepter(700, 10, DragGestureEvent::CLASS_NAME), nullptr);
    EXPECT_EQ(take(), (std::vector<std::string>{"top uncaught DragGestureEvent at 700,10",
                                                "bottom uncaught DragGestureEvent at 700,10"}));
    // A paused scene is left out of the search and doesn't hear of the miss either.
    bottom->Pause();
    EXPECT_EQ(game->GetGestureAccepter(700, 10, DragGestureEvent::CLASS_NAME), nullptr);
    EXPECT_EQ(take(), (std::vector<std::string>{"top uncaught DragGestureEvent at 700,10"}));
}

TEST_F(SceneGestureTest, ABlockerInTheTopSceneStopsTheSearch)
{
    bottom->add({TapGestureEvent::CLASS_NAME});
    // The cover accepts nothing itself. Without the block the search would go on down, and the
    // bottom scene's component, which lies under the same point, would get the tap.
    TEV::Component* cover = top->add({});
    cover->SetBlockingEvent(TapGestureEvent::CLASS_NAME);
    tap(10, 10);
    // Neither a delivery nor the uncaught hook: the blocker decided.
    EXPECT_EQ(take(), std::vector<std::string>{});
}

TEST_F(SceneGestureTest, EventsGoNowhereOnceTheirSceneStopsOrLeaves)
{
    TEV::Component* upper = top->add({DragGestureEvent::CLASS_NAME});
    // The touch below also looks for accepters of other families, such as taps, which the
    // component doesn't take. Those misses would mix with the drag's line in the log.
    top->watch = bottom->watch = nullptr;
    engine->processTouchPoint(0, 10, 10, Kiln::TouchPoint::TOUCH_DOWN);
    EXPECT_EQ(take(), (std::vector<std::string>{"top got DragStartGestureEvent on it"}));
    Kiln::DragMoveGestureEvent move;
    // The accepter stays the same throughout; only the state of its scene decides whether the
    // event is delivered, and playing again restores delivery.
    top->Stop();
    EXPECT_FALSE(game->ProcessGesture(upper, &move));
    top->Play();
    EXPECT_TRUE(game->ProcessGesture(upper, &move));
    // Drops the line of the move just delivered, so that the check after the removal starts from
    // an empty log.
    take();

    // Leaving the stack resets the gestures of the scene: the drag hears no more.
    game->RemoveScene(top);
    // A move from x 10 to 200 would be logged if the drag were still tied to the scene.
    engine->processTouchPoint(0, 200, 10, Kiln::TouchPoint::TOUCH_MOVED);
    engine->processTouchPoint(0, 200, 10, Kiln::TouchPoint::TOUCH_UP);
    EXPECT_EQ(take(), std::vector<std::string>{});
    EXPECT_FALSE(game->ProcessGesture(nullptr, &move));
}

TEST_F(SceneGestureTest, DrawingPassesTheStackPositionToTheTree)
{
    // Notes the scene index each time the tree draws its content, so the vector shows both the
    // value passed down and the number of draws.
    struct Probe : TEV::Component {
        void DrawContent(DrawParams p) override { seen.push_back(p.sceneIndex); }
        std::vector<int> seen;
    };
    Ptr<Probe> probe = new Probe;
    top->GetRoot()->Add(probe);
    probe->SetSize(10, 10);
    // An update with no time passing is enough: a component added to the tree is shown only from
    // the next frame.
    top->update(0);
    // The renderer's state is all the tree touches here; nothing is submitted.
    Ptr<Kiln::Renderer> renderer = new Kiln::Renderer;
    top->draw(Kiln::BaseScene::DrawParams{renderer.Get(), 1});
    // The second draw has a hidden root and must not reach the probe; otherwise the list would be
    // 1, 1.
    top->GetRoot()->SetVisible(false);
    top->draw(Kiln::BaseScene::DrawParams{renderer.Get(), 1});
    EXPECT_EQ(probe->seen, std::vector<int>{1});
}

TEST(SceneTest, WithoutARootThereIsNoAccepter)
{
    // This scene joins no game and its resources are never loaded, so there is no tree to search
    // and the lookup has to return null.
    Ptr<TEV::Scene> scene = new TEV::Scene;
    EXPECT_EQ(scene->GetGestureAccepter(1, 1, TapGestureEvent::CLASS_NAME), nullptr);
    EXPECT_TRUE(scene->Is(TEV::Scene::CLASS_NAME));
    EXPECT_TRUE(scene->Is(Kiln::BaseScene::CLASS_NAME));
}

}  // namespace
