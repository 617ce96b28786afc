// The 2D and perspective cameras: projections against the virtual screen, conversions
// both ways, and animated moves.
#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnCamera3D.h"
#include "Kiln/KilnVirtualScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>

using Kiln::Camera2D;
using Kiln::Camera3D;

namespace {

// A game whose virtual screen is set by hand: W x H virtual units with the canvas at the
// offset.
class CameraTestGame : public Kiln::BaseGame {
public:
    // A negative w or h means the canvas is as large as the screen in that direction; 0 is taken
    // as a real size. The cameras are passed no game or screen, so each test creates this object
    // first and keeps it while its camera is in use.
    CameraTestGame(int W, int H, float ox = 0, float oy = 0, float w = -1, float h = -1)
    {
        virtualScreen = new Kiln::VirtualScreen;
        virtualScreen->virtualScreenWidth = W;
        virtualScreen->virtualScreenHeight = H;
        virtualScreen->canvasOffsetX = ox;
        virtualScreen->canvasOffsetY = oy;
        virtualScreen->virtualWidth = w < 0 ? (float)W : w;
        virtualScreen->virtualHeight = h < 0 ? (float)H : h;
    }
    // Does nothing, so the sizes set in the constructor stay as the test gave them.
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}
};

// Runs the camera for ms of game time in frames of 10 ms.
template <class Camera>
void run(Camera& camera, float ms)
{
    // Runs whole frames: 250 ms makes 25 updates, and a length that is no multiple of 10 is
    // rounded up. The timelines' shared run count advances once per frame, before the camera
    // updates.
    for (float t = 0; t < ms; t += 10) {
        Kiln::AnimTimeline::updateRunCount();
        camera.Update(10);
    }
}

constexpr float kTolerance = 1e-2f;

}  // namespace

TEST(Camera2D, ProjectsTheCanvasOneToOneAndZoomsAboutTheOrigin)
{
    Ptr<CameraTestGame> game = new CameraTestGame(1024, 768);
    Ptr<Camera2D> camera = new Camera2D;
    EXPECT_TRUE(camera->Is(Camera2D::CLASS_NAME));
    EXPECT_TRUE(camera->Is(Kiln::Camera::CLASS_NAME));

    // Scaling comes before the position is subtracted: with zoom 2 and x position 50, world x 100
    // lands at 2 * 100 - 50 = 150, not at 2 * (100 - 50) = 100.
    struct Case {
        float zoom, px, py;
        float screenX, screenY;
    } cases[] = {
        {1, 0, 0, 100, 50},
        {2, 0, 0, 200, 100},
        {2, 50, 0, 150, 100},
    };
    for (const Case& c : cases) {
        // No animation runs here, so the target and the shown values are both set by hand. The
        // true passed to the conversions below selects the shown set, and dirty makes them work
        // from the new values.
        camera->scale = camera->curScale = c.zoom;
        camera->pos = camera->curPos = CIwFVec2(c.px, c.py);
        camera->dirty = true;
        const CIwFVec2 screen = camera->WorldToScreenCoords(CIwFVec3(100, 50, 0), true);
        EXPECT_NEAR(screen.x, c.screenX, kTolerance) << c.zoom << " " << c.px;
        EXPECT_NEAR(screen.y, c.screenY, kTolerance) << c.zoom << " " << c.px;
        const CIwFVec3 back = camera->ScreenToWorldCoords3D(screen.x, screen.y, true);
        EXPECT_NEAR(back.x, 100, kTolerance);
        EXPECT_NEAR(back.y, 50, kTolerance);
    }
    EXPECT_TRUE(camera->dirty) << "a conversion leaves the flag as it found it";
    camera->RecalcIfDirty();
    EXPECT_FALSE(camera->dirty);
}

TEST(Camera2D, ACanvasInsideALargerSurfaceKeepsItsOrigin)
{
    Ptr<CameraTestGame> game = new CameraTestGame(1200, 768, 88, 0, 1024, 768);
    Ptr<Camera2D> camera = new Camera2D;
    // Results are relative to the canvas: its corner is 0, not 88, although it lies 88 units into
    // the screen.
    const CIwFVec2 screen = camera->WorldToScreenCoords(CIwFVec3(0, 0, 0), false);
    EXPECT_NEAR(screen.x, 0, kTolerance);
    EXPECT_NEAR(screen.y, 0, kTolerance);
    const CIwFVec3 left = camera->ScreenToWorldCoords(-88, 10, false);
    EXPECT_NEAR(left.x, -88, kTolerance) << "the margin lies at negative canvas x";
    EXPECT_NEAR(left.y, 10, kTolerance);
}

TEST(Camera2D, ACommittedMoveAnimatesTheShownPositionToTheTarget)
{
    Ptr<CameraTestGame> game = new CameraTestGame(1024, 768);
    Ptr<Camera2D> camera = new Camera2D;
    camera->BeginAnimation();
    // Changed between begin and commit, pos takes the target at once, while curPos, the shown
    // position, moves there over the committed time.
    camera->pos = CIwFVec2(300, 0);
    camera->CommitAnimation(0.5f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    EXPECT_TRUE(camera->IsAnimating());

    // The commit takes seconds and run takes milliseconds, so this is halfway. A steady move would
    // stand at 150, and the bounds leave room around that.
    run(*camera, 250);
    EXPECT_GT(camera->curPos.x, 100);
    EXPECT_LT(camera->curPos.x, 200);
    EXPECT_EQ(camera->pos.x, 300) << "the target is already there";
    EXPECT_TRUE(camera->dirty);

    run(*camera, 300);
    EXPECT_NEAR(camera->curPos.x, 300, kTolerance);
    EXPECT_FALSE(camera->IsAnimating());
}

TEST(Camera2D, KeyframesNeedTheOutermostCommitAndAChange)
{
    Ptr<CameraTestGame> game = new CameraTestGame(1024, 768);
    Ptr<Camera2D> camera = new Camera2D;
    camera->BeginAnimation();
    camera->BeginAnimation();
    camera->scale = 2;
    // Closes the inner of two begins, so no animation is created yet; the commit after the check
    // closes the outer one and creates the one for scale.
    camera->CommitAnimation(0.2f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    EXPECT_EQ(camera->GetTimeline()->getAnimationCount(), 0) << "still nested";
    camera->CommitAnimation(0.2f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    EXPECT_EQ(camera->GetTimeline()->getAnimationCount(), 1);

    // Runs past the 200 ms so that the scale animation is finished and gone, and the counts below
    // start from zero.
    run(*camera, 300);
    camera->BeginAnimation();
    camera->CommitAnimation(0.2f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    EXPECT_EQ(camera->GetTimeline()->getAnimationCount(), 0) << "nothing changed";
    camera->AddAnimationDelay(0.2f);
    EXPECT_EQ(camera->GetTimeline()->getAnimationCount(), 2) << "a delay holds both values";
}

TEST(Camera2D, ChainedKeyframesExtendTheRunningAnimation)
{
    Ptr<CameraTestGame> game = new CameraTestGame(1024, 768);
    Ptr<Camera2D> camera = new Camera2D;
    camera->pos = CIwFVec2(100, 0);
    // Moves x from 0 to 100 in the first 0.1 s. The second keyframe returns the same instance,
    // because it is added behind the position animation already there and starts from the first
    // keyframe's target, not from the shown position.
    Kiln::AnimInstance* first =
        camera->AddAnimationKeyframe(Camera2D::ANIM_POS, 0.1f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE, false);
    camera->pos = CIwFVec2(100, 200);
    Kiln::AnimInstance* second =
        camera->AddAnimationKeyframe(Camera2D::ANIM_POS, 0.1f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE, false);
    EXPECT_EQ(first, second);
    EXPECT_EQ(camera->GetTimeline()->getAnimationCount(), 1);
    // At 100 ms the first leg has just ended and the second has yet to move y, so the point is
    // near (100, 0). The tolerance of 1 allows for the boundary between the legs.
    run(*camera, 100);
    EXPECT_NEAR(camera->curPos.x, 100, 1);
    EXPECT_NEAR(camera->curPos.y, 0, 1);
    run(*camera, 110);
    EXPECT_NEAR(camera->curPos.y, 200, kTolerance);
}

TEST(Camera3D, TheDefaultsDrawThePlaneAsThe2DCameraDoes)
{
    Ptr<CameraTestGame> game = new CameraTestGame(1024, 768);
    Ptr<Camera3D> camera = new Camera3D;
    // With a 60 degree vertical view, half the screen height over tan(30 degrees) is 384 / 0.57735
    // = 665.1. At that distance one world unit on the plane z = 0 covers one screen unit.
    EXPECT_NEAR(camera->GetProjDist(false), 665.1f, 0.1f);
    const CIwFVec3 eye = camera->GetCameraPosition(false);
    EXPECT_NEAR(eye.x, 512, kTolerance);
    EXPECT_NEAR(eye.y, 384, kTolerance);
    EXPECT_NEAR(eye.z, -665.1f, 0.1f);

    const CIwFVec2 screen = camera->WorldToScreenCoords(CIwFVec3(100, 50, 0), false);
    EXPECT_NEAR(screen.x, 100, kTolerance);
    EXPECT_NEAR(screen.y, 50, kTolerance);
    const CIwFVec3 back = camera->ScreenToWorldCoords(100, 50, false);
    EXPECT_NEAR(back.x, 100, kTolerance);
    EXPECT_NEAR(back.y, 50, kTolerance);

    EXPECT_NEAR(camera->GetScale(camera->center, false), 1, 1e-4f);
    // With dist 2 the eye stands twice as far from the centre, which halves the scale there.
    camera->dist = 2;
    EXPECT_NEAR(camera->GetScale(camera->center, false), 0.5f, 1e-4f);
    const CIwFVec2 fov = camera->GetFOV(false);
    EXPECT_NEAR(fov.y, 60, 1e-4f);
    // The horizontal angle is about 1.312, in radians, while the vertical one is checked as 60, in
    // degrees.
    EXPECT_NEAR(fov.x, 2 * std::atan(512 / 665.108f), 1e-4f);
}

TEST(Camera3D, TiltingMovesTheEyeDownTheScreenAndKeepsTheCentreOnTheAxis)
{
    Ptr<CameraTestGame> game = new CameraTestGame(1024, 768);
    Ptr<Camera3D> camera = new Camera3D;
    const float P = camera->GetProjDist(false);
    camera->theta = 30;
    camera->dirty = true;
    const CIwFVec3 eye = camera->GetCameraPosition(false);
    // The eye swings about the view centre at distance P, so 30 degrees moves it by P * sin(30) =
    // P / 2, about 332.6 units, towards larger y.
    EXPECT_NEAR(eye.y - 384, P / 2, 0.01f);
    EXPECT_NEAR(eye.x, 512, kTolerance);

    const CIwFVec3 centre = camera->ScreenToWorldCoords(512, 384, false);
    EXPECT_NEAR(centre.x, 512, 0.05f);
    EXPECT_NEAR(centre.y, 384, 0.05f);

    // Round trip through a tilted view.
    const CIwFVec2 screen = camera->WorldToScreenCoords(CIwFVec3(300, 600, 0), false);
    // A screen point alone fixes no depth. The way back gives a point on the plane z = 0, which is
    // why the round trip starts from a point with z = 0.
    const CIwFVec3 back = camera->ScreenToWorldCoords(screen.x, screen.y, false);
    EXPECT_NEAR(back.x, 300, 0.05f);
    EXPECT_NEAR(back.y, 600, 0.05f);
}

TEST(Camera3D, AnimationsStopWhereTheyStandAndRemovingOneKeepsTheOthers)
{
    Ptr<CameraTestGame> game = new CameraTestGame(1024, 768);
    Ptr<Camera3D> camera = new Camera3D;
    camera->BeginAnimation(false);
    camera->fov = 90;
    camera->theta = 40;
    camera->CommitAnimation(1.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    EXPECT_EQ(camera->GetTimeline()->getAnimationCount(), 2);
    run(*camera, 500);
    // Saved before the removal, to check that stopping neither jumps ahead to the old target 90
    // nor falls back to 60.
    const float shownFov = camera->cur.fov;
    EXPECT_GT(shownFov, 60);
    EXPECT_LT(shownFov, 90);

    camera->RemoveAnimation(Camera3D::ANIM_FOV);
    EXPECT_EQ(camera->GetTimeline()->getAnimationCount(), 1);
    EXPECT_EQ(camera->fov, shownFov) << "the target holds what is shown";

    // With true, begin first stops what still runs and sets the targets to the shown values, so
    // the next move starts from the half-finished tilt instead of from 40.
    camera->BeginAnimation(true);
    EXPECT_EQ(camera->GetTimeline()->getAnimationCount(), 0);
    EXPECT_EQ(camera->theta, camera->cur.theta);
    camera->theta = 0;
    camera->CommitAnimation(0.5f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    run(*camera, 600);
    EXPECT_NEAR(camera->cur.theta, 0, kTolerance);
}

TEST(Camera3D, AssignmentTakesTheTargetButNotTheAnimations)
{
    Ptr<CameraTestGame> game = new CameraTestGame(1024, 768);
    Ptr<Camera3D> a = new Camera3D;
    Ptr<Camera3D> b = new Camera3D;
    a->phi = 15;
    b->BeginAnimation(false);
    b->dist = 3;
    b->CommitAnimation(1.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    *b = *a;
    EXPECT_EQ(b->phi, 15);
    // On a just the target phi was set, not cur.phi, so the assigned target also becomes what b
    // shows.
    EXPECT_EQ(b->cur.phi, 15);
    EXPECT_EQ(b->dist, 1);
    EXPECT_FALSE(b->IsAnimating());
    EXPECT_TRUE(b->dirty);
}

// Many points at once answer exactly what each point alone answers, on both cameras, for the
// shown and the target set, with the canvas offset and a tilted, moved view.
TEST(Camera3D, BatchesAnswerWhatEachPointAnswers)
{
    Ptr<CameraTestGame> game = new CameraTestGame(768, 1024, 12.5f, -3.0f, 700.0f, 1000.0f);
    Ptr<Camera3D> tilted = new Camera3D;
    tilted->theta = 35;
    tilted->phi = 10;
    tilted->center = CIwFVec3(300, 900, 0);
    tilted->dist = 1.7f;
    tilted->dirty = true;
    run(*tilted, 10);
    Ptr<Camera2D> flat = new Camera2D;
    const CIwFVec3 points[] = {{0, 0, 0}, {300.25f, 611.5f, 0}, {-1200, 4000, 0}, {17, -33, 2.5f}, {768, 1024, 0}};
    constexpr size_t n = std::size(points);
    for (Kiln::Camera* camera : {static_cast<Kiln::Camera*>(tilted.Get()), static_cast<Kiln::Camera*>(flat.Get())})
        for (bool current : {true, false}) {
            CIwFVec2 screens[n];
            float scales[n];
            camera->WorldToScreenCoordsBatch(points, screens, n, current);
            camera->GetScaleBatch(points, scales, n, current);
            for (size_t i = 0; i < n; ++i) {
                const CIwFVec2 one = camera->WorldToScreenCoords(points[i], current);
                // Compared without a tolerance: the batch has to give the very same floats as the
                // single call, so even a reordered sum in one of them can fail here.
                EXPECT_EQ(screens[i].x, one.x) << i;
                EXPECT_EQ(screens[i].y, one.y) << i;
                EXPECT_EQ(scales[i], camera->GetScale(points[i], current)) << i;
            }
        }
}

// A conversion key stays equal, and so does every point converted, while nothing the
// conversion reads changes (a dirty camera recomputed to the same place included); a moved
// camera, another canvas offset or screen size gives another key (the screen's even while
// the matrices are not made again).
TEST(Camera3D, TheConversionKeyChangesWithWhatAConversionReadsAndOnlyThen)
{
    Ptr<CameraTestGame> game = new CameraTestGame(768, 1024, 12.5f, -3.0f, 700.0f, 1000.0f);
    Ptr<Camera3D> camera = new Camera3D;
    camera->theta = 35;
    camera->center = CIwFVec3(300, 900, 0);
    camera->dirty = true;
    const CIwFVec3 point(211.5f, 640.25f, 0);
    const Kiln::Camera::ConversionKey placed = camera->GetConversionKey(false);
    const CIwFVec2 at = camera->WorldToScreenCoords(point, false);
    // Forces a recomputation from unchanged values. The key has to compare equal afterwards, so it
    // may depend on the values but not on how often they are computed.
    camera->dirty = true;
    EXPECT_TRUE(camera->GetConversionKey(false) == placed);
    EXPECT_EQ(camera->WorldToScreenCoords(point, false).x, at.x);
    Kiln::VirtualScreen& screen = *game->GetVirtualScreen();
    // make and undo must cancel exactly, since the key is compared with the one taken before. The
    // steps used are exact in binary floating point, for example 12.5 + 1 - 1 and 1 * 1.25 / 1.25.
    // dirties says whether the camera is marked for recomputation.
    struct Change {
        const char* what;
        std::function<void()> make, undo;
        bool dirties;
    };
    const Change changes[] = {
        {"the centre", [&] { camera->center.x += 0.5f; }, [&] { camera->center.x -= 0.5f; }, true},
        {"the pitch", [&] { camera->theta += 1; }, [&] { camera->theta -= 1; }, true},
        {"the distance", [&] { camera->dist *= 1.25f; }, [&] { camera->dist /= 1.25f; }, true},
        {"the canvas offset", [&] { screen.canvasOffsetY += 1; }, [&] { screen.canvasOffsetY -= 1; }, true},
        {"the screen's width", [&] { screen.virtualScreenWidth += 2; }, [&] { screen.virtualScreenWidth -= 2; }, true},
        {"the canvas offset alone", [&] { screen.canvasOffsetX += 1; }, [&] { screen.canvasOffsetX -= 1; }, false},
        {"the screen's height alone", [&] { screen.virtualScreenHeight += 2; },
         [&] { screen.virtualScreenHeight -= 2; }, false},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        // Where this is false the matrices stay as they are, and the key must still differ,
        // because it also takes in the current canvas offset and screen size.
        camera->dirty = change.dirties;
        const Kiln::Camera::ConversionKey moved = camera->GetConversionKey(false);
        EXPECT_FALSE(moved == placed);
        EXPECT_TRUE(camera->GetConversionKey(false) == moved);
        change.undo();
        // The undo needs the same flag as the change, or matrices made for the changed values
        // would stay in use.
        camera->dirty = change.dirties;
        EXPECT_TRUE(camera->GetConversionKey(false) == placed);
    }
}
