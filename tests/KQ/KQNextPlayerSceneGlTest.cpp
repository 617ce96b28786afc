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

INSTANTIATE_TEST_SUITE_P(Shapes, NextPlayerSceneGlTest,
                         ::testing::Values(Shape{600, 800, "next_player_portrait.png"},
                                           Shape{1000, 500, "next_player_landscape.png"}));

}  // namespace
