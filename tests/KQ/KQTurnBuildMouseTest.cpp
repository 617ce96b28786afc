// Turn-based building under the window system's mouse, in small portrait and landscape windows: a
// tile on a belt is pulled off it towards the ship by a press and a move, with or without
// holding still first, through the platform, the gesture engine and the scene.
#include "KQTurnTable.h"
#include "KQWindowGameFixture.h"

#include "KQHeap.h"
#include "KQNextPlayerScene.h"
#include "KQShipPartsBelt.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class TurnBuildMouseTest : public WindowGameFixture {
protected:
    void SetUp() override
    {
        bringUpWindowGame(windowWidth, windowHeight);
        if (HasFatalFailure())
            return;
        game->ChangeLanguage("EN");
    }
    void TearDown() override
    {
        table.scene = nullptr;
        table.session = nullptr;
        WindowGameFixture::TearDown();
    }
    // The building session runs with the game's frame, as in the program.
    void afterUpdate() override
    {
        if (table.session) {
            table.session->ProcessEvents(20);
            table.session->update(20);
        }
    }
    // Two persons passing the device, the first one's turn begun.
    void firstTurn()
    {
        TurnTable::Setup how;
        how.computers = 0;
        how.persons = 1;
        how.passAndPlay = true;
        how.allComputers = false;
        table.Load(*game, how);
        scene = table.scene.Get();
        // The game's frame keeps the scene as its main one, as a started mission's.
        game->changeScene(Ptr<Kiln::BaseScene>(scene));
        for (int i = 0; i < 300 && !playing(); ++i) {
            frame();
            if (scene->nextPlayerScene && scene->nextPlayerScene->IsShown())
                scene->nextPlayerScene->OnTapped();
        }
    }
    void dragOffTheBelts();
    bool playing() const
    {
        return dynamic_cast<KQ::ShipBuildSceneTurn::TurnPlayingState*>(table.session->GetCurrentState()) &&
               !(scene->nextPlayerScene && scene->nextPlayerScene->IsShown()) && scene->GetCurrentPlayer() &&
               scene->GetCurrentPlayer() == table.session->GetThisPlayer().Get();
    }
    // A face-up tile of the pile laid on the belt.
    Ptr<KQ::ShipPart> tileOnTheBelt(KQ::ShipPartsBelt& belt)
    {
        for (Ptr<KQ::ShipPart> const& part : scene->heap->GetParts()) {
            part->faceUp = true;
            part->updateSide();
            part->SetFacing(TEV::Card::FaceUp);
            belt.AddShipPart(part.Get(), 100000.0f, false, false, false);
            for (int i = 0; i < 30; ++i)
                frame();
            return part;
        }
        return nullptr;
    }

    int windowWidth = 540;
    int windowHeight = 720;
    TurnTable table;
    KQ::ShipBuildSceneTurn* scene = nullptr;
};

// The same in a landscape window, where the belts stand upright beside the ship.
class TurnBuildMouseLandscapeTest : public TurnBuildMouseTest {
protected:
    TurnBuildMouseLandscapeTest()
    {
        windowWidth = 720;
        windowHeight = 540;
    }
};

// A press on a belt tile and a move away from the belt take the tile along, whether the
// hand held still first or moved at once, quickly or slowly, towards the ship or aslant; the
// tile follows the pointer.
TEST_F(TurnBuildMouseTest, ABeltTileIsDraggedOffByAPressAndAMoveWithoutHolding)
{
    dragOffTheBelts();
}

TEST_F(TurnBuildMouseLandscapeTest, ABeltTileIsDraggedOffByAPressAndAMoveWithoutHolding)
{
    dragOffTheBelts();
}

void TurnBuildMouseTest::dragOffTheBelts()
{
    struct Case {
        const char* what;
        int belt;  // 0 the shared belt, 1 the new one, 2 the players'
        int heldMs;
        int steps;
        float aslant;  // of the way along the belt, beside the way to the ship
    };
    Case const cases[] = {
        {"moved at once", 0, 0, 10, 0.0f},          {"held first", 0, 300, 10, 0.0f},
        {"moved slowly", 0, 0, 60, 0.0f},           {"aslant", 0, 0, 10, 0.8f},
        {"slowly aslant", 0, 0, 60, 0.8f},          {"from the new belt", 1, 0, 10, 0.0f},
        {"from the players' belt", 2, 0, 10, 0.0f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        firstTurn();
        ASSERT_TRUE(playing());
        KQ::ShipPartsBelt* belt = c.belt == 0   ? scene->ordinalBelt.Get()
                                  : c.belt == 1 ? scene->newBelt.Get()
                                                : scene->playersBelt.Get();
        Ptr<KQ::ShipPart> const tile = tileOnTheBelt(*belt);
        ASSERT_TRUE(tile);
        ASSERT_TRUE(scene->thisShip);
        std::pair<int, int> const from = WindowPixelOf(*tile);
        // To the ship's middle, or as far again along the belt beside it.
        std::pair<int, int> to = WindowPixelOf(*scene->thisShip);
        if (belt->IsVertical())
            to.second += int(c.aslant * float(std::abs(to.first - from.first)));
        else
            to.first += int(c.aslant * float(std::abs(to.second - from.second)));
        mouse(SDL_MOUSEBUTTONDOWN, from);
        for (int ms = 0; ms < c.heldMs; ms += 20)
            frame();
        for (int k = 1; k <= c.steps; ++k)
            mouse(SDL_MOUSEMOTION, {from.first + (to.first - from.first) * k / c.steps,
                                    from.second + (to.second - from.second) * k / c.steps});
        EXPECT_TRUE(scene->IsDragging()) << "the tile left the belt";
        EXPECT_EQ(scene->GetDraggedComponent(), tile.Get());
        std::pair<int, int> const now = WindowPixelOf(*tile);
        auto far = [](std::pair<int, int> a, std::pair<int, int> b) {
            return std::hypot(a.first - b.first, a.second - b.second);
        };
        EXPECT_LT(far(now, to), far(from, to) / 2)
            << "the tile follows the pointer: from " << from.first << "," << from.second << " to " << to.first << ","
            << to.second << ", at " << now.first << "," << now.second;
        mouse(SDL_MOUSEBUTTONUP, to);
        for (int i = 0; i < 30; ++i)
            frame();
    }
}

}  // namespace
