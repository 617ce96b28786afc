// The framework's game object.
#include "TEV/TEVGame.h"

#include "Kiln/Gestures/KilnGestureEngine.h"
#include "Kiln/KilnBaseScene.h"
#include "Kiln/KilnSingleton.h"

#include <gtest/gtest.h>

namespace {

class Game : public TEV::Game {
public:
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}
};

TEST(TEVGameTest, IsTheGestureEnginesDispatcherWhileItLives)
{
    Kiln::GestureEngine* engine = Kiln::Singleton<Kiln::GestureEngine>::CreateInstance();
    {
        Ptr<Game> game = new Game;
        ASSERT_EQ(engine->GetDispatchers().size(), 1u);
        EXPECT_EQ(engine->GetDispatchers()[0], static_cast<Kiln::GestureDispatcher*>(game.Get()));
    }
    EXPECT_TRUE(engine->GetDispatchers().empty());
    Kiln::Singleton<Kiln::GestureEngine>::DestroyInstance();
}

TEST(TEVGameTest, ASceneChangeAsksForTheDefaultFrameRate)
{
    Ptr<Game> game = new Game;
    Ptr<Kiln::BaseScene> scene = new Kiln::BaseScene;
    game->changeScene(scene.Get());
    EXPECT_TRUE(game->resetFrameRateRequested);
}

}  // namespace
