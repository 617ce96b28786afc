// The game's own game object: its design canvas and the window-mode trial.
#include "KQGame.h"

#include "Kiln/KilnVirtualScreen.h"

#include <gtest/gtest.h>

namespace {

TEST(KQGameTest, DesignsForAPortraitCanvas)
{
    Ptr<KQ::Game> game = new KQ::Game;
    Kiln::VirtualScreen screen;
    game->InitVirtualScreen(screen);
    EXPECT_EQ(screen.requestedWidth, 1536);
    EXPECT_EQ(screen.requestedHeight, 2048);
    EXPECT_EQ(screen.canvasFit, Kiln::VirtualScreen::CANVAS_FIT_EXTEND);
    EXPECT_EQ(screen.canvasOrigin, Kiln::VirtualScreen::CANVAS_ORIGIN_CENTER);
    EXPECT_EQ(game->GetGameID(), 1);
}

TEST(KQGameTest, ASizeChangeTheUserChoseStartsATwelveSecondTrial)
{
    Ptr<KQ::Game> game = new KQ::Game;
    Kiln::VirtualScreen screen;
    game->InitVirtualScreen(screen);
    const Kiln::VirtualScreen::Insets noInsets{};
    screen.update(1170, 2532, noInsets, false);

    game->OnScreenChanged(screen);
    EXPECT_EQ(game->windowModeCountdown, 12.0f);

    // The same size again starts nothing new.
    game->windowModeCountdown = 0;
    game->OnScreenChanged(screen);
    EXPECT_EQ(game->windowModeCountdown, 0.0f);

    // A change the game asked for itself is no trial.
    game->windowModeChangeRequested = true;
    screen.update(2048, 1536, noInsets, false);
    game->OnScreenChanged(screen);
    EXPECT_EQ(game->windowModeCountdown, 0.0f);
}

}  // namespace
