// The tutorial flight passed with a mouse: the window system's presses, moves and releases
// reach the tutorial's walk through the real flight scene, as a player's do.
#include "KQFlightAvatar.h"
#include "KQFlightLane.h"
#include "KQFlightPointerFixture.h"
#include "KQFlightScene.h"
#include "KQFlightSceneScoring.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShip.h"

#include "Kiln/KilnVirtualScreen.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <gtest/gtest.h>

#include <string>

using KQ::FlightScene;

namespace {

class FlightTutorialGesturesTest : public FlightPointerFixture {
protected:
    // The tutorial flight of the person and the instructor, its walk at the given step.
    FlightScene* start(int32_t step)
    {
        if (!scene) {
            if (!PrepareComputerFlight(*game, *session, 2))
                return nullptr;
            game->missionHandler->GetMissionDescription().isTutorial = true;
            person = session->GetKQPlayer(0).Get();
            person->RemoveAI();
            person->local = true;
            session->SetThisPlayer(person);
            game->StartFlightPhase();
            RunFlightFrame(*game);
            scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
            if (!scene)
                return nullptr;
        }
        walk = new FlightScene::TutorialBasicsState(scene, step);
        session->SetState(walk.Get(), true);
        // The track and the avatars settle first.
        for (int i = 0; i < 200; ++i)
            RunFlightFrame(*game);
        return scene;
    }
    // Where the player's avatar picture takes a tap.
    CIwFVec2 onPicture(KQ::Player* player)
    {
        KQ::FlightAvatar* avatar = scene->AvatarOf(player);
        CIwFVec2 at(-1.0f, -1.0f);
        EXPECT_NE(avatar, nullptr);
        if (avatar && avatar->GetPicture()) {
            EXPECT_TRUE(findPoint(
                [&](float x, float y) {
                    return scene->GetGestureAccepter(x, y, Kiln::DragGestureEvent::CLASS_NAME) ==
                           static_cast<Kiln::GestureAccepter*>(avatar->GetPicture());
                },
                at));
        }
        return at;
    }

    FlightScene* scene = nullptr;
    KQ::Player* person = nullptr;
    Ptr<FlightScene::TutorialBasicsState> walk;
};

TEST_F(FlightTutorialGesturesTest, TapsOnThePicturesMoveTheWalkOn)
{
    ASSERT_NE(start(1), nullptr);
    ASSERT_EQ(walk->GetTutorialStep(), 1);
    click(pixel(onPicture(person)));
    EXPECT_EQ(walk->GetTutorialStep(), 2) << "a tap on the person's own picture shows his ship";
    for (int i = 0; i < 80; ++i)
        RunFlightFrame(*game);
    KQ::Player* instructor = walk->GetInstructor();
    ASSERT_NE(instructor, nullptr);
    click(pixel(onPicture(instructor)));
    EXPECT_EQ(walk->GetTutorialStep(), 3) << "a tap on the instructor's picture shows the instructor's ship";
    EXPECT_EQ(scene->shownShip.Get(), instructor->ship.Get());
}

// Upward strokes of the mouse, quick and slow, from the top, the middle and the bottom of
// the screen: each shows the instructor's ship.
TEST_F(FlightTutorialGesturesTest, AnUpwardStrokeQuickOrSlowMovesTheWalkOn)
{
    // Places as shares of the screen's width and height.
    struct Stroke {
        const char* name;
        float x, fromY, toY;
        int steps;
    } const strokes[] = {
        {"quick from the bottom", 0.5f, 0.9f, 0.6f, 4}, {"slow from the bottom", 0.5f, 0.9f, 0.6f, 40},
        {"quick from the middle", 0.3f, 0.6f, 0.3f, 4}, {"slow from the middle", 0.3f, 0.6f, 0.3f, 40},
        {"quick from the top", 0.7f, 0.35f, 0.1f, 4},   {"slow from the top", 0.7f, 0.35f, 0.1f, 40},
    };
    float const w = game->GetVirtualScreen()->GetVirtualWidth(), h = game->GetVirtualScreen()->GetVirtualHeight();
    for (Stroke const& s : strokes) {
        SCOPED_TRACE(s.name);
        ASSERT_NE(start(2), nullptr);
        ASSERT_EQ(walk->GetTutorialStep(), 2);
        drag(pixel(CIwFVec2(s.x * w, s.fromY * h)), pixel(CIwFVec2(s.x * w, s.toY * h)), s.steps);
        EXPECT_EQ(walk->GetTutorialStep(), 3);
    }
    // A downward stroke does not count.
    ASSERT_NE(start(2), nullptr);
    drag(pixel(CIwFVec2(0.5f * w, 0.3f * h)), pixel(CIwFVec2(0.5f * w, 0.7f * h)), 4);
    EXPECT_EQ(walk->GetTutorialStep(), 2);
}

}  // namespace
