// The game's own game object: its design canvas, the window-mode trial, and the temporary
// files an interrupted save left, removed at start.
#include "KQGame.h"

#include "PlatformFixture.h"
#include "TraceCapture.h"

#include "Kiln/KilnVirtualScreen.h"

#include <gtest/gtest.h>

#include <filesystem>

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

class StaleFilesTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }
};

TEST_F(StaleFilesTest, TemporaryFilesAKilledSaveLeftAreRemovedAndNothingElse)
{
    struct Row {
        const char* file;
        bool stays;
    };
    Row const rows[] = {
        {"options.tmp", false},
        {"saves/autosavecustom.events.tmp", false},
        {"profiles/ann/saves/game.info.tmp", false},
        {"ships-saved/ship.bin.tmp", false},
        {"saves/autosavecustom.events", true},
        {"profiles/ann/saves/game.info", true},
        {"notes.tmpl", true},
        {".tmp", true},
    };
    for (Row const& row : rows)
        plant(row.file, "x");
    TraceCapture trace;
    KQ::RemoveStaleTemporaryFiles();
    for (Row const& row : rows)
        EXPECT_EQ(std::filesystem::exists(home / row.file), row.stays) << row.file;
    EXPECT_TRUE(trace.contains("Start-up: 4 temporary file(s) left by an interrupted save removed"));
}

}  // namespace
