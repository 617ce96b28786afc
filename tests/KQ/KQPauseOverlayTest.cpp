// The pause overlay stays over a game scene for the whole game: while its menu is closed its
// corner button takes the taps on it, and every other tap goes through to the game below;
// the open menu's darkened screen takes them.
#include "../TEV/TEVTestGame.h"

#include "KQPauseScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVScene.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <gtest/gtest.h>

namespace {

TEST(PauseOverlay, TakesTapsOnItsButtonOnlyAndLetsTheRestThroughToTheGame)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame(2000, 1500);
    Ptr<TEV::Scene> below = new TEV::Scene;
    game->AddScene(below.Get());
    // A button in the middle of the game's screen, as building's "continue" is.
    Ptr<TEV::Button> middle = new TEV::Button(0);
    middle->SetSize(400, 120);
    middle->SetPivot(0.5f, 0.5f);
    below->GetRoot()->Add(Ptr<TEV::Component>(middle.Get()), 1000, 750);
    TEV::test::RunFrame(below->GetRoot(), 0);
    for (int32_t kind : {KQ::PauseScene::KIND_FLIGHT, KQ::PauseScene::KIND_REALTIME_BUILDING}) {
        Ptr<KQ::PauseScene> overlay = new KQ::PauseScene(kind);
        game->AddScene(overlay.Get());
        ASSERT_TRUE(overlay->menuButton);
        TEV::test::RunFrame(overlay->GetRoot(), 0);
        TEV::Button const& corner = *overlay->menuButton;

        struct Case {
            const char* where;
            float x, y;
            Kiln::GestureAccepter* taker;
        };
        const Case cases[] = {
            {"the game's button", 1000, 750, middle.Get()},
            {"the game's button off its centre", 850, 720, middle.Get()},
            {"bare screen", 300, 1200, nullptr},
            {"the menu button", corner.GetX() + corner.GetWidth() / 2, corner.GetY() + corner.GetHeight() / 2,
             overlay->menuButton.Get()},
            {"beside the menu button", corner.GetX() - 200, corner.GetY() + corner.GetHeight() / 2, nullptr},
        };
        for (const Case& c : cases)
            EXPECT_EQ(game->GetGestureAccepter(c.x, c.y, Kiln::TapGestureEvent::CLASS_NAME), c.taker)
                << c.where << ", overlay kind " << kind;
        // The open menu's darkened screen takes the taps the game's button would have had.
        overlay->ShowPauseMenu();
        for (int i = 0; i < 10; ++i)
            TEV::test::RunFrame(overlay->GetRoot(), 50);
        EXPECT_EQ(game->GetGestureAccepter(850, 720, Kiln::TapGestureEvent::CLASS_NAME), overlay->dimArea.Get())
            << "overlay kind " << kind;
        game->RemoveScene(overlay.Get(), true);
    }
}

}  // namespace
