// The framework's game object: the one dispatcher of the gesture engine.
#ifndef TEV_GAME_H
#define TEV_GAME_H

#include "Kiln/Gestures/KilnGestureEngine.h"
#include "Kiln/KilnBaseGame.h"

namespace TEV {

class Game : public Kiln::BaseGame, public Kiln::GestureDispatcher {
public:
    Game();
    ~Game() override;

    // Every scene change returns the frame rate to the default.
    void changeScene(const Kiln::RefCountedPtr<Kiln::BaseScene>& scene) override;
};

}  // namespace TEV

#endif
