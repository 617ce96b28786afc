// The game's game object.
#ifndef KQ_GAME_H
#define KQ_GAME_H

#include "TEV/TEVGame.h"

namespace KQ {

class Game : public TEV::Game {
public:
    Game();
    ~Game() override;

    // The design canvas: 1536 x 2048 units, portrait, its longer side extended to fill the screen.
    // Reports what it read of the engine configuration, then starts as the engine does.
    void init() override;
    void InitVirtualScreen(Kiln::VirtualScreen& screen) override;
    void OnScreenChanged(const Kiln::VirtualScreen& screen) override;
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}

private:
    // The screen's pixel size seen by the last OnScreenChanged.
    int lastScreenWidth = 0;
    int lastScreenHeight = 0;
};

}  // namespace KQ

#endif
