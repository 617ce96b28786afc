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
    screen.SetVirtualSize(1536, 2048);
}

void Game::OnScreenChanged(const Kiln::VirtualScreen& screen)
{
    const float w = screen.GetVirtualWidth();
    const float h = screen.GetVirtualHeight();
    if ((w != lastVirtualWidth || h != lastVirtualHeight) && !windowModeChangeRequested)
        windowModeCountdown = kWindowModeTrialSeconds;
    lastVirtualWidth = w;
    lastVirtualHeight = h;
    TEV::Game::OnScreenChanged(screen);
}

}  // namespace KQ
