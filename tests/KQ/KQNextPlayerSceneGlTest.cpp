// The pass-and-play hand-over screen in the game's own canvas of a 600 x 800 and a
// 1000 x 500 window: the badge and, beside it inside the window, the next person's line with
// a long name, whole. Kept as next_player_portrait.png and next_player_landscape.png.
#include "KQCanvasGameGlFixture.h"

#include "KQGame.h"
#include "KQGameSession.h"
#include "KQNextPlayerScene.h"
#include "KQPlayer.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnVirtualScreen.h"

#include "kgfx/kgfx_test.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct Shape {
    int width, height;
    const char* picture;
};

class NextPlayerSceneGlTest : public CanvasGameGlFixture, public ::testing::WithParamInterface<Shape> {
protected:
    void SetUp() override { bringUpCanvasGame(GetParam().width, GetParam().height); }
    void TearDown() override
    {
        scene = nullptr;
        CanvasGameGlFixture::TearDown();
    }

    Ptr<KQ::NextPlayerScene> scene;
};

TEST_P(NextPlayerSceneGlTest, TheNextPersonsLineStandsWholeInsideTheWindow)
{
    scene = new KQ::NextPlayerScene;
    game->AddScene(scene.Get());
    scene->loadResources();
    Ptr<KQ::Player> next = new KQ::Player;
    next->name = "Bartholomew Vanderbilt-Quincy";
    next->SetColor(Kiln::COLOR_GREEN);
    next->avatarFile = "avatars/common/female/02.png";
    scene->ShowNextPlayerScene(next.Get());
    ASSERT_TRUE(scene->IsShown());
    for (int i = 0; i < 30; ++i) {
        Kiln::AnimTimeline::updateRunCount();
        scene->GetRoot()->UpdateComponent(50.0f);
    }
    kgfx::test::Image shot;
    // The drawn scene's check fails the test where the line is cut.
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, GetParam().picture, shot, CIwColour{16, 20, 32, 255}));
    EXPECT_NE(std::string(scene->label->GetText()).find("Bartholomew"), std::string::npos);
    // The line's box lies inside the window's picture.
    EXPECT_LE(scene->label->GetX() + scene->label->GetWidth(), scene->window->GetWidth());
}

// The person's tap fades the window out over the board, which takes taps again at once; the
// overlay leaves the scenes when the fade ends.
TEST_P(NextPlayerSceneGlTest, ATapFadesTheWindowOutAndThenTheOverlayGoes)
{
    scene = new KQ::NextPlayerScene;
    game->AddScene(scene.Get());
    scene->loadResources();
    Ptr<KQ::Player> next = new KQ::Player;
    next->name = "Ada";
    next->SetColor(Kiln::COLOR_GREEN);
    scene->ShowNextPlayerScene(next.Get());
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            Kiln::AnimTimeline::updateRunCount();
            scene->update(50.0f);
        }
    };
    run(30);
    ASSERT_TRUE(scene->IsShown());
    Kiln::TapGestureEvent tap;
    EXPECT_TRUE(scene->ProcessGesture(nullptr, &tap));
    EXPECT_FALSE(scene->IsShown());
    EXPECT_GE(game->GetSceneId(scene.Get()), 0) << "still drawn while it fades";
    run(2);
    TEV::Area const& window = *scene->window;
    EXPECT_TRUE(window.IsVisible());
    EXPECT_GT(window.animatedValues.colour.a, 0);
    EXPECT_LT(window.animatedValues.colour.a, 255) << "halfway through its fade";
    EXPECT_FALSE(scene->ProcessGesture(nullptr, &tap)) << "the fading window covers nothing";
    run(20);
    EXPECT_LT(game->GetSceneId(scene.Get()), 0) << "gone once faded";
}

INSTANTIATE_TEST_SUITE_P(Shapes, NextPlayerSceneGlTest,
                         ::testing::Values(Shape{600, 800, "next_player_portrait.png"},
                                           Shape{1000, 500, "next_player_landscape.png"}));

}  // namespace
