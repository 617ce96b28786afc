#include "TEV/TEVGame.h"

#include "Kiln/KilnBaseScene.h"
#include "Kiln/KilnSingleton.h"

namespace TEV {

Game::Game()
{
    if (Kiln::GestureEngine* engine = Kiln::Singleton<Kiln::GestureEngine>::_instance)
        engine->addDispatcher(this);
}

Game::~Game()
{
    if (Kiln::GestureEngine* engine = Kiln::Singleton<Kiln::GestureEngine>::_instance)
        engine->removeDispatcher(this);
}

void Game::changeScene(const Kiln::RefCountedPtr<Kiln::BaseScene>& scene)
{
    resetFrameRateRequested = true;
    Kiln::BaseGame::changeScene(scene);
}

}  // namespace TEV
