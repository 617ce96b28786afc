// Turn-based building against three computers drawn in a landscape window, started at its
// size and resized to it from a portrait one while the person's turn is played: the board
// fills the window. Kept as turn_build_window_*.png for people to look at.
#include "KQCanvasGameGlFixture.h"
#include "KQHelpShot.h"
#include "KQTurnTable.h"

#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQHeap.h"
#include "KQHelpScene.h"
#include "KQOrdinalTokensPile.h"
#include "KQShipBuildSceneTurn.h"
#include "KQShipPart.h"
#include "KQShipPartsBelt.h"
#include "KQTurnBasedClock.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVStatusBar.h"

#include "kgfx/kgfx_test.h"
#include "s3eSurface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TurnBuildWindowGlTest : public CanvasGameGlFixture, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        bringUpCanvasGame(1000, 500);
        if (IsSkipped() || HasFatalFailure())
            return;
        game->ChangeLanguage("EN");
    }
    void TearDown() override
    {
        table.scene = nullptr;
        table.session = nullptr;
        CanvasGameGlFixture::TearDown();
    }
    // The surface at the given size, as the platform reports a window's new size, and a frame
    // for the game to see it.
    void surface(int width, int height)
    {
        g_s3eSurfaceGlobals.width = width;
        g_s3eSurfaceGlobals.height = height;
        game->update(16);
    }
    // The build against three computers, played until it is the person's turn.
    void playToPersonsTurn()
    {
        TurnTable::Setup how;
        how.computers = 3;
        how.allComputers = false;
        table.Load(*game, how);
        for (int i = 0; i < 6000 && !personsTurn(); ++i) {
            table.Frames(1);
            KQ::Player* me = table.session->GetKQThisPlayer().Get();
            if (auto* choose = dynamic_cast<KQ::ShipBuildSceneBase::ChoosePlanState*>(table.session->GetCurrentState()))
                if (me && !me->ship)
                    choose->Confirm();
        }
    }
    // What a start gives the top row, the pile and the finish tokens: the turn clock's place
    // and size and its number's box, the status bar's place and size beside it, the pile's
    // tile size, its top tile's drawn side and place, and the tokens' pile's place and drawn
    // size.
    std::vector<float> sizedAtTheStart() const
    {
        KQ::ShipBuildSceneTurn const& scene = *table.scene;
        std::vector<float> out;
        if (KQ::TurnBasedClock const* clock = scene.clock.Get()) {
            out.insert(out.end(), {clock->GetX(), clock->GetY(), clock->GetWidth(), clock->GetHeight()});
            if (TEV::BMLabel const* number = clock->label.Get())
                out.insert(out.end(), {number->GetX(), number->GetY(), number->GetWidth(), number->GetHeight()});
        }
        if (TEV::StatusBar const* bar = scene.statusBar.Get())
            out.insert(out.end(), {bar->GetX(), bar->GetY(), bar->GetWidth(), bar->GetHeight()});
        std::vector<Ptr<KQ::ShipPart>> const pile = scene.heap->GetParts();
        out.push_back(float(scene.heap->GetTileSize()));
        if (!pile.empty())
            out.insert(out.end(),
                       {pile.back()->GetWidth() * pile.back()->GetScaleX(), pile.back()->GetX(), pile.back()->GetY()});
        if (KQ::OrdinalTokensPile const* tokens = scene.ordinalTokensPile.Get()) {
            out.insert(out.end(), {tokens->GetX(), tokens->GetY(), tokens->GetWidth(), tokens->GetHeight()});
            for (Ptr<TEV::Component> const& token : tokens->GetChildren())
                out.insert(out.end(),
                           {token->GetWidth() * token->GetScaleX(), token->GetHeight() * token->GetScaleY()});
        }
        return out;
    }
    bool personsTurn() const
    {
        KQ::ShipBuildSceneTurn const& scene = *table.scene;
        return dynamic_cast<KQ::ShipBuildSceneTurn::TurnPlayingState*>(table.session->GetCurrentState()) &&
               scene.GetCurrentPlayer() && scene.GetCurrentPlayer() == table.session->GetThisPlayer().Get();
    }
    TurnTable table;
};

TEST_P(TurnBuildWindowGlTest, TheBoardFillsTheWindow)
{
    bool const resized = GetParam();
    if (resized)
        surface(540, 720);
    playToPersonsTurn();
    ASSERT_TRUE(personsTurn());
    if (resized)
        surface(1000, 500);
    std::vector<float> const after = sizedAtTheStart();
    // Tiles face up on each belt, as turns leave them.
    KQ::ShipBuildSceneTurn& scene = *table.scene;
    std::vector<Ptr<KQ::ShipPart>> const pile = scene.heap->GetParts();
    KQ::ShipPartsBelt* const belts[] = {scene.ordinalBelt.Get(), scene.playersBelt.Get(), scene.newBelt.Get()};
    for (size_t i = 0; i < 9 && i < pile.size(); ++i) {
        pile[i]->faceUp = true;
        pile[i]->updateSide();
        pile[i]->SetFacing(TEV::Card::FaceUp);
        belts[i % 3]->AddShipPart(pile[i].Get(), 100000.0f, false, false, false);
    }
    table.Frames(30);
    settle();
    // The board is the game's still, and every tile has come to rest where its belt lays it.
    bool kept = false;
    for (unsigned n = 0; n < game->GetSceneCount(); ++n)
        kept = kept || game->GetScene(n) == table.scene.Get();
    EXPECT_TRUE(kept) << "the board left the game";
    for (KQ::ShipPartsBelt* belt : belts)
        for (Ptr<KQ::ShipPart> const& part : belt->GetParts()) {
            CIwFVec2 const shown = part->GetAnimWorldPos2(CIwFVec2(0.0f, 0.0f));
            CIwFVec2 const laid = part->GetWorldPos2(CIwFVec2(0.0f, 0.0f));
            EXPECT_NEAR(shown.x, laid.x, 1.0f) << belt->GetName().c_str() << ": a tile drawn off its slot";
            EXPECT_NEAR(shown.y, laid.y, 1.0f) << belt->GetName().c_str() << ": a tile drawn off its slot";
        }
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {table.scene.Get()},
                            resized ? "turn_build_window_1000x500_resized.png" : "turn_build_window_1000x500.png", shot,
                            CIwColour{255, 0, 255, 255}));
    // Nowhere is the window left bare.
    uint32_t bare = 0;
    for (uint32_t y = 0; y < shot.height; ++y)
        for (uint32_t x = 0; x < shot.width; ++x)
            bare += shot.pixel(x, y) == 0xff00ffffu ? 1 : 0;
    EXPECT_EQ(bare, 0u) << "pixels the board leaves bare";
    // The overlay help over it: each note by what it names, none cut or over another.
    if (!scene.helpScene)
        return;
    ShowHelpSettled(*scene.helpScene);
    ASSERT_TRUE(
        shootScenes(*game, {&scene, scene.helpScene.Get()},
                    resized ? "help_turn_build_window_1000x500_resized.png" : "help_turn_build_window_1000x500.png",
                    shot, CIwColour{16, 20, 32, 255}));
    // The clock, the status bar, the pile's tiles and the finish tokens as large, and where, a
    // start at this size puts them.
    if (!resized)
        return;
    playToPersonsTurn();
    ASSERT_TRUE(personsTurn());
    std::vector<float> const started = sizedAtTheStart();
    ASSERT_EQ(after.size(), started.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_NEAR(after[i], started[i], 1.0f)
            << "entry " << i
            << " (the clock, its number, the status bar, the pile's tile size, its top tile, "
               "then the tokens)";
}

INSTANTIATE_TEST_SUITE_P(Starts, TurnBuildWindowGlTest, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "Resized" : "Started");
});

}  // namespace
