// The application entry: the platform layer calls it once its services are up.
#include "KQGame.h"

#include "Kiln/KilnBaseApp.h"

#include "s3eDevice.h"

extern "C" int s3eMain(void)
{
    Ptr<Kiln::BaseApp> app = new Kiln::BaseApp;
    Ptr<KQ::Game> game = new KQ::Game;
    app->run(game.Get());
    game = nullptr;
    app = nullptr;
    return 0;
}
