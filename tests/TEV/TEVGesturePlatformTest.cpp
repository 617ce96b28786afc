// Mouse events from the window system through the frame pump, the pointer module and the
// gesture engine to a component of a scene on the game object's stack.
#include "PlatformFixture.h"

#include "TEVTestGame.h"

#include "TEV/TEVComponent.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVScene.h"

#include "Kiln/Gestures/KilnGestureEngine.h"
#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnSingleton.h"

#include "s3ePointer.h"
#include "s3eSurface.h"
#include "s3eWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Components find the point through the game's default camera.
using PlatformTestGame = TEV::test::TestGame;

// Stands at the end of the chain: it takes every gesture offered by returning true, and keeps the
// class names in order so a test can compare the full sequence.
class GestureRecordingScene : public TEV::Scene {
public:
    bool ProcessGesture(Kiln::GestureAccepter*, const Kiln::GestureEvent* event) override
    {
        got.push_back(event->GetTEVClassName());
        // Of the gestures recorded here only a tap has its position kept; for other events the
        // cast gives null and tapAt stays as it was.
        if (const auto* tap = dynamic_cast<const Kiln::TapGestureEvent*>(event))
            tapAt = {tap->x, tap->y};
        return true;
    }
    std::vector<std::string> got;
    // Outside the window, so a tap that never came can't be mistaken for one at the origin.
    std::pair<float, float> tapAt{-1, -1};
};

class GesturePlatformTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUpWindow(320, 240);
        // A fatal failure inside bringUpWindow returns only from that helper, so SetUp has to stop
        // by itself before it uses the surface.
        if (HasFatalFailure())
            return;
        ratio = s3eSurfaceToWindowRatio();

        // Has to exist before the game, which enters itself as the engine's dispatcher when it is
        // made.
        engine = Kiln::Singleton<Kiln::GestureEngine>::CreateInstance();
        engine->init();
        // As the application object does once the game has started.
        engine->SetDpi(150);
        game = new PlatformTestGame;
        scene = new GestureRecordingScene;
        game->AddScene(scene);
        Ptr<TEV::Component> tile = new TEV::Component;
        // Tile and root are far larger than the 320 by 240 window, so the points used in the tests
        // land on the tile without any layout arithmetic.
        tile->SetSize(100000, 100000);
        // The argument is not an on/off switch: with false given here and for the drag, the tests
        // below still receive both gestures.
        tile->AcceptTap(false);
        tile->AcceptDrag(false);
        tile->SetAcceptingEvent(Kiln::ScrollGestureEvent::CLASS_NAME);
        scene->GetRoot()->SetSize(100000, 100000);
        scene->GetRoot()->Add(tile);
        scene->update(0);
    }
    void TearDown() override
    {
        // The scenes leave while the game is alive, and the game goes before the engine it is
        // registered with; the platform comes down last.
        game->ClearScenes();
        scene = nullptr;
        game = nullptr;
        Kiln::Singleton<Kiln::GestureEngine>::DestroyInstance();
        PlatformFixture::TearDown();
    }

    // One frame: the fake clock moves 20 ms and the yield delivers the queued SDL events. Pumping
    // after each mouse event puts press, move and release in separate frames with known times.
    static void pump()
    {
        FakeClock::advanceMs(20);
        s3eDeviceYield(0);
    }
    static void mouseButton(bool down, int x, int y)
    {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    static void mouseMove(int x, int y)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }
    // SDL events use window coordinates while gestures arrive in surface pixels. With a ratio of
    // 2, an x of 40 becomes 80; fractions are rounded to the nearest whole pixel.
    float mx(int x) const { return (float)std::lround(x * ratio); }

    float ratio = 1.0f;
    Kiln::GestureEngine* engine = nullptr;
    Ptr<PlatformTestGame> game;
    Ptr<GestureRecordingScene> scene;
};

TEST_F(GesturePlatformTest, AClickIsATapAtItsPosition)
{
    ASSERT_FALSE(engine->IsMultiTouchMode());  // no touch device here
    EXPECT_TRUE(engine->IsPointerAvailable());
    mouseButton(true, 40, 30);
    pump();
    mouseButton(false, 40, 30);
    pump();
    // Compares the whole list, so a stray drag event beside the tap would fail too.
    EXPECT_EQ(scene->got, (std::vector<std::string>{"TapGestureEvent"}));
    EXPECT_EQ(scene->tapAt.first, mx(40));
    EXPECT_EQ(scene->tapAt.second, mx(30));
}

TEST_F(GesturePlatformTest, AMouseDragIsADragAndTheWheelScrolls)
{
    mouseButton(true, 20, 20);
    pump();
    mouseMove(200, 20);
    pump();
    mouseButton(false, 200, 20);
    pump();
    // Press, one motion of 180 window units and release give exactly these three events; the
    // release must not add a tap.
    EXPECT_EQ(scene->got,
              (std::vector<std::string>{"DragStartGestureEvent", "DragMoveGestureEvent", "DragEndGestureEvent"}));
    scene->got.clear();

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -1;
    SDL_PushEvent(&wheel);
    pump();
    // One notch towards the user, y = -1, reaches the scene as two events, so an event must not be
    // counted as a notch.
    EXPECT_EQ(scene->got, (std::vector<std::string>{"ScrollDownGestureEvent", "ScrollDownGestureEvent"}));
}

}  // namespace
