#include "KQGame.h"

#include "Kiln/KilnVirtualScreen.h"

namespace KQ {

namespace {
// Seconds the player has to confirm a window mode before it is reverted.
const float kWindowModeTrialSeconds = 12.0f;
}  // namespace

Game::Game() = default;

Game::~Game() = default;

void Game::InitVirtualScreen(Kiln::VirtualScreen& screen)
{
    screen.setVirtualTransform(1536, 2048, Kiln::VirtualScreen::CANVAS_FIT_EXTEND,
                               Kiln::VirtualScreen::CANVAS_ORIGIN_CENTER);
}

void Game::OnScreenChanged(const Kiln::VirtualScreen& screen)
{
    if (screen.screenWidth != lastScreenWidth || screen.screenHeight != lastScreenHeight) {
        lastScreenWidth = screen.screenWidth;
        lastScreenHeight = screen.screenHeight;
        if (!windowModeChangeRequested)
            windowModeCountdown = kWindowModeTrialSeconds;
    }
    TEV::Game::OnScreenChanged(screen);
}

}  // namespace KQ
