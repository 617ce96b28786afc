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
};

}  // namespace TEV

#endif
