// The challenge map's planets in the game's own canvas of a portrait (576 x 768) and a
// landscape (1000 x 500) window: one planet in each look its progress gives (locked, unlocked
// with its dialogue pending, current, newly unlocked before its reveal) with their name plates
// and stars, and the details panel's star buttons below them. Kept as challenge_planets.png and
// challenge_planets_landscape.png.
#include "KQCanvasGameGlFixture.h"

#include "KQDetailButtonCheckBox.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQSingleMissionComponent.h"

#include "TEV/TEVScene.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnStringManager.h"
#include "Kiln/KilnVirtualScreen.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// One run of the test: the window's size in pixels, how many planets stand side by side, and the
// file name its picture is kept under.
struct PlanetShape {
    int width, height;
    int columns;
    const char* picture;
};

class SingleMissionComponentGlTest : public CanvasGameGlFixture, public ::testing::WithParamInterface<PlanetShape> {
protected:
    void SetUp() override { bringUpCanvasGame(GetParam().width, GetParam().height); }
    void TearDown() override
    {
        // The scene is let go before the base class takes down the game it was added to.
        scene = nullptr;
        CanvasGameGlFixture::TearDown();
    }

    // All but the flags and the star count follows from the id: "ion_storm" gives
    // planet_ion_storm.png, avatars/voidrelics/ion_storm.png and the name vr_ion_storm. That name
    // is a key, not the text on the plate: vr_rough_neighbours is shown as "Rough Neighbours".
    static KQ::SingleMissionDescription mission(const char* id, bool unlocked, bool isNew, bool current, bool dialogue,
                                                int stars)
    {
        KQ::SingleMissionDescription d;
        d.planetImage = Kiln::String("planet_") + Kiln::String(id) + Kiln::String(".png");
        d.avatarImage = Kiln::String("avatars/voidrelics/") + Kiln::String(id) + Kiln::String(".png");
        d.name = Kiln::String("vr_") + Kiln::String(id);
        d.unlocked = unlocked;
        d.isNew = isNew;
        d.current = current;
        d.dialoguePending = dialogue;
        d.stars = stars;
        return d;
    }

    Ptr<TEV::Scene> scene;
};

TEST_P(SingleMissionComponentGlTest, EachLookOfAPlanetStandsWholeWithItsPlateAndStars)
{
    scene = new TEV::Scene;
    game->AddScene(scene.Get());
    TEV::Component* root = scene->GetRoot();
    ASSERT_NE(root, nullptr);

    struct Look {
        const char* id;
        bool unlocked, isNew, current, dialogue;
        int stars;
        bool playUnlock;
    };
    Look const looks[] = {
        {"black_gate", false, false, false, false, 0, false},
        {"velvet_escort", true, false, false, true, 2, false},
        {"rough_neighbours", true, false, true, false, 3, false},
        {"ion_storm", true, true, false, true, 0, true},
    };
    int const columns = GetParam().columns;
    // Rounded up, so that a row only partly filled still counts: one column gives (4 + 0) / 1 = 4
    // rows, two give (4 + 1) / 2 = 2.
    int const rows = (4 + columns - 1) / columns;
    float const cellW = 1224.0f, cellH = 600.0f, buttonsH = 240.0f;
    Ptr<TEV::Component> board = new TEV::Component;
    // In the board's own units, scaled to the window further down: 1224 x 2640 with one column,
    // 2448 x 1440 with two. The lowest 240 units are the strip for the star buttons.
    board->SetSize(cellW * float(columns), cellH * float(rows) + buttonsH);
    std::vector<Ptr<KQ::SingleMissionComponent>> planets;
    for (size_t i = 0; i < 4; ++i) {
        Look const& l = looks[i];
        Ptr<KQ::SingleMissionComponent> planet = new KQ::SingleMissionComponent(
            mission(l.id, l.unlocked, l.isNew, l.current, l.dialogue, l.stars), l.playUnlock);
        // Filled row by row: with two columns the fourth planet (i = 3) stands in column 1 of row
        // 1, at (1224, 600).
        board->Add(planet.Get(), cellW * float(int(i) % columns), cellH * float(int(i) / columns));
        planets.push_back(planet);
    }
    // The details panel's stars: easy won and selected, medium open, hard not yet.
    const char* const colours[] = {"green", "yellow", "red"};
    for (int k = 0; k < 3; ++k) {
        Ptr<KQ::DetailButtonCheckBox> star = new KQ::DetailButtonCheckBox(Kiln::String(colours[k]));
        star->SetSize(200.0f, 200.0f);
        // Centres 260 apart around the board's middle, less half a star's width. On a board 1224
        // wide the left edges come to 252, 512 and 772.
        board->Add(star.Get(), board->GetWidth() * 0.5f + 260.0f * float(k - 1) - 100.0f, cellH * float(rows) + 20.0f);
        star->achieved = k == 0;
        star->SetChecked(k == 0);
        if (k == 2)
            star->Disable();
        // Comes after the flags, because assigning the plain field achieved cannot refresh the
        // look by itself.
        star->UpdateUIState();
    }
    // The smaller of the two ratios, so that the board fits both ways; the room left over in the
    // other direction is split evenly when the board is added.
    float const scale = std::min(root->GetWidth() / board->GetWidth(), root->GetHeight() / board->GetHeight());
    board->SetScaleXY(scale, scale);
    root->Add(board.Get(), (root->GetWidth() - board->GetWidth() * scale) * 0.5f,
              (root->GetHeight() - board->GetHeight() * scale) * 0.5f);
    // Half a second of animation, ten steps of 50 ms, goes by before the picture is taken, so the
    // newly unlocked planet is caught at that point of its unlocking.
    for (int i = 0; i < 10; ++i) {
        Kiln::AnimTimeline::updateRunCount();
        root->UpdateComponent(50.0f);
    }
    kgfx::test::Image shot;
    // The drawn scene's check fails the test where a name is cut.
    ASSERT_TRUE(shootScenes(*game, {scene.Get()}, GetParam().picture, shot, CIwColour{8, 12, 28, 255}));
    EXPECT_EQ(std::string(planets[2]->nameLabel->GetText()), "Rough Neighbours");
    EXPECT_FALSE(planets[0]->namePlate) << "a locked planet has no plate";
}

INSTANTIATE_TEST_SUITE_P(Shapes, SingleMissionComponentGlTest,
                         ::testing::Values(PlanetShape{576, 768, 1, "challenge_planets.png"},
                                           PlanetShape{1000, 500, 2, "challenge_planets_landscape.png"}));

}  // namespace
