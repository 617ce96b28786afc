#include "TEV/TEVGame.h"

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

}  // namespace TEV
