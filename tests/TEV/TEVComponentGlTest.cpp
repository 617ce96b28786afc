// A small nested component tree drawn by its scene through the game's default camera on
// the GL back end (an offscreen window, Mesa's llvmpipe without a GPU): positions through
// parents, a rotation about a pivot, a scale, and a layer that lifts a component drawn
// early over one drawn later. The picture is kept as components.png for people to look at.
#include "TEVGlPictureFixture.h"

#include "TEV/TEVComponent.h"
#include "TEV/TEVScene.h"

#include "Kiln/KilnRenderer.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TEV::Component;
using RC = Kiln::RefCountedPtr<Component>;

constexpr int kWidth = 160;
constexpr int kHeight = 120;

class Fill : public Component {
public:
    explicit Fill(CIwColour colour) { SetModelColour(colour); }
    void DrawContent(DrawParams params) override
    {
        DrawComponentTexture(params.renderer, nullptr, params.colour, params.highlightAlpha);
    }
};

Ptr<Component> fill(float x, float y, float w, float h, CIwColour colour)
{
    Ptr<Component> c = new Fill(colour);
    c->SetPosition(x, y);
    c->SetSize(w, h);
    return c;
}

class ComponentGlTest : public GlPictureFixture {
protected:
    void SetUp() override { bringUpPicture(kWidth, kHeight); }
};

TEST_F(ComponentGlTest, ANestedTreeIsDrawnWhereItsTransformsAndLayersPutIt)
{
    newScene();
    Component* root = scene->GetRoot();
    ASSERT_NE(root, nullptr);

    root->Add(RC(fill(0, 0, kWidth, kHeight, {64, 64, 64, 255})));
    // Drawn before the panel, but on a higher layer: it lies over the card.
    Ptr<Component> cover = fill(85, 45, 20, 20, {255, 255, 0, 255});
    cover->SetDrawLayer(2);
    root->Add(RC(cover));
    // The panel's tint would multiply into its children: it stays white and shows a blue
    // background child.
    Ptr<Component> panel = fill(20, 20, 100, 80, {255, 255, 255, 255});
    root->Add(RC(panel));
    panel->Add(RC(fill(0, 0, 100, 80, {0, 0, 255, 255})));
    // 30 x 20 about its centre at (80, 60), turned a quarter: 20 wide and 30 tall.
    Ptr<Component> card = fill(60, 40, 30, 20, {255, 0, 0, 255});
    card->SetPivot(0.5f, 0.5f);
    card->SetAngle(1.5707963f);
    panel->Add(RC(card));
    // 20 x 20 at half scale: (25, 25) to (35, 35).
    Ptr<Component> badge = fill(5, 5, 20, 20, {0, 255, 0, 255});
    badge->SetScaleXY(0.5f, 0.5f);
    panel->Add(RC(badge));

    scene->update(16);
    kgfx::test::Image shot;
    ASSERT_TRUE(shoot("components.png", shot));

    expectColour(shot.pixel(10, 10), 0x404040FF, "the background");
    expectColour(shot.pixel(50, 90), 0x0000FFFF, "the panel");
    expectColour(shot.pixel(75, 72), 0xFF0000FF, "the turned card, below where it lay unturned");
    expectColour(shot.pixel(67, 55), 0x0000FFFF, "beside the turned card, where it lay unturned");
    expectColour(shot.pixel(30, 30), 0x00FF00FF, "the scaled badge");
    expectColour(shot.pixel(37, 37), 0x0000FFFF, "outside the scaled badge");
    expectColour(shot.pixel(87, 55), 0xFFFF00FF, "the cover on its higher layer");
    expectColour(shot.pixel(103, 50), 0xFFFF00FF, "the cover over the panel");
}

}  // namespace
