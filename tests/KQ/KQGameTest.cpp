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
    EXPECT_EQ(screen.GetVirtualWidth(), 1536.0f);
    EXPECT_EQ(screen.GetVirtualHeight(), 2048.0f);
    EXPECT_EQ(game->GetGameID(), 1);
}

TEST(KQGameTest, ASizeChangeTheUserChoseStartsATwelveSecondTrial)
{
    Ptr<KQ::Game> game = new KQ::Game;
    Kiln::VirtualScreen screen;
    screen.SetVirtualSize(1536, 2048);

    game->OnScreenChanged(screen);
    EXPECT_EQ(game->windowModeCountdown, 12.0f);

    // The same size again starts nothing new.
    game->windowModeCountdown = 0;
    game->OnScreenChanged(screen);
    EXPECT_EQ(game->windowModeCountdown, 0.0f);

    // A change the game asked for itself is no trial.
    game->windowModeChangeRequested = true;
    screen.SetVirtualSize(2048, 1536);
    game->OnScreenChanged(screen);
    EXPECT_EQ(game->windowModeCountdown, 0.0f);
}

}  // namespace
