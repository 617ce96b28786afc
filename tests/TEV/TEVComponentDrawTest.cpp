// Drawing the component tree through the renderer onto the recording back end: the order
// draws run in (tree order within a layer, layers and scenes by the sort byte), colour
// products, clipping, the overlays of the visual states, and what the render state is
// left as.
#include "TEVRecordingDrawTest.h"
#include "TEVTestGame.h"

#include "TEV/TEVComponent.h"
#include "TEV/TEVEventSession.h"

#include "Kiln/KilnParticleEffect.h"
#include "Kiln/KilnParticleManager.h"
#include "Kiln/KilnRenderer.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_test.h"
#include "s3eSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

using TEV::Component;
using RC = Kiln::RefCountedPtr<Component>;

// Fills its rectangle with the tint it is given, and notes what it saw.
class Swatch : public Component {
public:
    void DrawContent(DrawParams params) override
    {
        seenColour = params.colour;
        seenLayer = params.layer;
        seenSortKey = params.renderer->currentState.Key().sortKey;
        DrawComponentTexture(params.renderer, nullptr, params.colour, params.highlightAlpha);
    }
    CIwColour seenColour{0, 0, 0, 0};
    int seenLayer = -100;
    int seenSortKey = -1;
};

Ptr<Swatch> swatch(float x, float y, float w, float h, CIwColour colour, int layer = Component::kInheritLayer)
{
    Ptr<Swatch> s = new Swatch;
    s->SetPosition(x, y);
    s->SetSize(w, h);
    s->SetModelColour(colour);
    s->SetDrawLayer(layer);
    return s;
}

using Quad = TEV::test::RecordedQuad;

class ComponentDrawTest : public TEV::test::RecordingDrawTest {};

TEST_F(ComponentDrawTest, ALayerOrdersDrawsAnywhereInTheTreeAndTreeOrderDecidesWithinOne)
{
    // Reds tell the swatches apart: 10 and 20 inherit layer 3 from their parent, 30 is on
    // layer 5 though drawn first, 40 follows in tree order on the default layer.
    Ptr<Swatch> high = swatch(0, 0, 50, 50, {30, 0, 0, 255}, 5);
    Ptr<Component> parent = new Component;
    parent->SetSize(100, 100);
    parent->SetDrawLayer(3);
    Ptr<Swatch> first = swatch(0, 0, 10, 10, {10, 0, 0, 255});
    Ptr<Swatch> second = swatch(20, 0, 10, 10, {20, 0, 0, 255});
    Ptr<Swatch> plain = swatch(0, 0, 10, 10, {40, 0, 0, 255});
    root->Add(RC(high));
    root->Add(RC(parent));
    parent->Add(RC(first));
    parent->Add(RC(second));
    root->Add(RC(plain));

    const std::vector<Quad> quads = draw();
    EXPECT_EQ(reds(quads), (std::vector<uint8_t>{40, 10, 20, 30}));
    EXPECT_EQ(first->seenLayer, 3);
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[0].sortByte, 0x01u);  // layer 0 in scene 0
    EXPECT_EQ(quads[1].sortByte, 0x04u);  // layer 3
    EXPECT_EQ(quads[3].sortByte, 0x06u);  // layer 5
    // Children are placed through their parents.
    EXPECT_FLOAT_EQ(quads[2].left, 20);
}

TEST_F(ComponentDrawTest, TheSortBytePacksSceneAndLayerAndClampsBoth)
{
    struct Case {
        int scene, layer;
        int sortByte;
    };
    const Case cases[] = {
        {1, 7, 0x18}, {20, 0, 0xF1}, {-3, -1, 0x00}, {0, 7, 0x08}, {2, -1, 0x20},
    };
    Ptr<Swatch> s = swatch(0, 0, 10, 10, {255, 255, 255, 255});
    root->Add(RC(s));
    for (const Case& k : cases) {
        s->SetDrawLayer(k.layer);
        const std::vector<Quad> quads = draw(k.scene);
        EXPECT_EQ(s->seenSortKey, k.sortByte) << k.scene << " " << k.layer;
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(int(quads[0].sortByte), k.sortByte);
    }
}

TEST_F(ComponentDrawTest, ColoursMultiplyDownTheTreeAndDimmingFadesTheColourOnly)
{
    Ptr<Swatch> parent = swatch(0, 0, 100, 100, {255, 255, 255, 128});
    Ptr<Swatch> child = swatch(0, 0, 10, 10, {255, 0, 0, 255});
    Ptr<Swatch> dimmed = swatch(20, 0, 10, 10, {255, 0, 0, 255});
    dimmed->SetVisualState(Component::VS_DIMMED, false);
    root->Add(RC(parent));
    parent->Add(RC(child));
    parent->Add(RC(dimmed));
    draw();
    EXPECT_EQ(child->seenColour.r, 255);
    EXPECT_EQ(child->seenColour.g, 0);
    EXPECT_EQ(child->seenColour.a, 128);
    EXPECT_EQ(dimmed->seenColour.r, 204);
    EXPECT_EQ(dimmed->seenColour.a, 128);
    EXPECT_EQ(child->ApplyComponentColor(CIwColour{100, 100, 100, 100}).r, 100);
    EXPECT_EQ(child->ApplyComponentColor(CIwColour{100, 100, 100, 100}).g, 0);
}

TEST_F(ComponentDrawTest, HiddenAndEmptyComponentsDrawNothingNotEvenTheirChildren)
{
    Ptr<Component> empty = new Component;  // size 0
    Ptr<Swatch> underEmpty = swatch(0, 0, 10, 10, {1, 0, 0, 255});
    Ptr<Swatch> hidden = swatch(0, 0, 10, 10, {2, 0, 0, 255});
    Ptr<Swatch> underHidden = swatch(0, 0, 10, 10, {3, 0, 0, 255});
    Ptr<Swatch> shown = swatch(0, 0, 10, 10, {4, 0, 0, 255});
    root->Add(RC(empty));
    empty->Add(RC(underEmpty));
    root->Add(RC(hidden));
    hidden->Add(RC(underHidden));
    root->Add(RC(shown));
    hidden->SetVisible(false);
    EXPECT_EQ(reds(draw()), std::vector<uint8_t>{4});
}

TEST_F(ComponentDrawTest, ClippingToBoundsCutsChildrenAtTheParentsEdge)
{
    Ptr<Component> panel = new Component;
    panel->SetPosition(100, 50);
    panel->SetSize(100, 100);
    panel->clipEnabled = true;
    panel->clipToBounds = true;
    Ptr<Swatch> inside = swatch(10, 10, 20, 20, {1, 0, 0, 255});
    Ptr<Swatch> partly = swatch(90, 0, 20, 20, {2, 0, 0, 255});
    Ptr<Swatch> outside = swatch(150, 0, 20, 20, {3, 0, 0, 255});
    root->Add(RC(panel));
    panel->Add(RC(inside));
    panel->Add(RC(partly));
    panel->Add(RC(outside));
    // A child that clips lies outside its clipping parent: it and its subtree are skipped.
    outside->clipEnabled = true;
    outside->clipToBounds = true;
    Ptr<Swatch> underOutside = swatch(0, 0, 5, 5, {4, 0, 0, 255});
    outside->Add(RC(underOutside));

    EXPECT_EQ(reds(draw()), (std::vector<uint8_t>{1, 2}));
    const auto& draws = kgfx::test::frames().back().views.front().draws;
    ASSERT_FALSE(draws.empty());
    EXPECT_TRUE(draws.front().scissored);
    EXPECT_EQ(draws.front().scissorX, 100);
    EXPECT_EQ(draws.front().scissorY, 50);
    EXPECT_EQ(draws.front().scissorWidth, 100);
    EXPECT_EQ(draws.front().scissorHeight, 100);
    EXPECT_EQ(panel->GetRectInSurfacePixels(0, 0, 0, 0, true), (Kiln::RectT<int>{100, 50, 100, 100}));
    EXPECT_EQ(panel->GetRectInSurfacePixels(-300, 0, 0, 0, true), (Kiln::RectT<int>{0, 50, 200, 100}))
        << "clamped to the surface";
}

TEST_F(ComponentDrawTest, ACoverHidesWhatLiesUnderItsOpaquePartWhileItShowsWhole)
{
    // A backdrop over the surface with a child under the cover's opaque part, a leaf there
    // too, and the cover, drawn last, opaque in all but a 10-unit rim.
    Ptr<Swatch> back = swatch(0, 0, 320, 200, {255, 0, 0, 255});
    Ptr<Swatch> underChild = swatch(130, 80, 20, 20, {2, 0, 0, 255});
    Ptr<Swatch> underLeaf = swatch(120, 70, 40, 40, {3, 0, 0, 255});
    Ptr<Swatch> cover = swatch(100, 50, 100, 100, {9, 0, 0, 255});
    root->Add(RC(back));
    back->Add(RC(underChild));
    root->Add(RC(underLeaf));
    root->Add(RC(cover));
    for (Component* behind : {static_cast<Component*>(back.Get()), static_cast<Component*>(underLeaf.Get())})
        behind->AddCover(cover.Get(), Kiln::RectT<float>{10, 10, 80, 80});
    // Headless, with nothing rasterised, the covers are not worth their pieces.
    EXPECT_EQ(reds(draw()), (std::vector<uint8_t>{255, 2, 3, 9}));
    Component::coversWithoutRasteriser = true;
    struct Restore {
        ~Restore() { Component::coversWithoutRasteriser = false; }
    } restore;

    // The backdrop in the four pieces around the opaque part, nothing under it, the cover whole.
    EXPECT_EQ(reds(draw()), (std::vector<uint8_t>{255, 255, 255, 255, 9}));
    std::vector<Kiln::RectT<int>> scissors;
    for (const kgfx::test::RecordedDraw& d : kgfx::test::frames().back().views.front().draws)
        if (d.scissored)
            scissors.push_back(Kiln::RectT<int>{d.scissorX, d.scissorY, d.scissorWidth, d.scissorHeight});
    EXPECT_EQ(scissors, (std::vector<Kiln::RectT<int>>{
                            {0, 0, 320, 60}, {0, 140, 320, 60}, {0, 60, 110, 80}, {190, 60, 130, 80}}));

    // A cover that lets anything through, or is not there, hides nothing.
    cover->SetModelAlpha(254);
    EXPECT_EQ(reds(draw()), (std::vector<uint8_t>{255, 2, 3, 8})) << "premultiplied";
    cover->SetModelAlpha(255);
    cover->SetAngle(0.1f);
    EXPECT_EQ(reds(draw()), (std::vector<uint8_t>{255, 2, 3, 9})) << "turned, its opaque part is no rectangle";
    cover->SetAngle(0.0f);
    Ptr<Component> clipping = new Component;
    clipping->SetSize(320, 200);
    clipping->clipEnabled = true;
    clipping->clipRect = Kiln::RectT<float>{0, 0, 320, 200};
    cover->RemoveFromParent();
    clipping->Add(RC(cover));
    root->Add(RC(clipping));
    EXPECT_EQ(reds(draw()), (std::vector<uint8_t>{255, 2, 3, 9})) << "a clipping parent may cut it";
    clipping->RemoveFromParent();
    cover->RemoveFromParent();
    root->Add(RC(cover));
    cover->SetVisible(false);
    EXPECT_EQ(reds(draw()), (std::vector<uint8_t>{255, 2, 3}));
    cover->SetVisible(true);
    EXPECT_EQ(reds(draw()), (std::vector<uint8_t>{255, 255, 255, 255, 9}));
    cover->RemoveFromParent();
    cover = nullptr;
    EXPECT_EQ(reds(draw()), (std::vector<uint8_t>{255, 2, 3})) << "a cover destroyed counts no more";
}

TEST_F(ComponentDrawTest, ARoundedWindowsThreeRectanglesLeaveWhatIsBehindInPiecesThatTileTheRest)
{
    // A window's rounded body held whole by three rectangles: across, down and one that takes
    // in most of the corners. What lies behind is drawn in pieces that cover every pixel
    // outside them once and none twice.
    Ptr<Swatch> back = swatch(0, 0, 320, 200, {255, 0, 0, 255});
    Ptr<Swatch> underChild = swatch(130, 80, 20, 20, {2, 0, 0, 255});
    Ptr<Swatch> cover = swatch(100, 50, 100, 100, {9, 0, 0, 255});
    root->Add(RC(back));
    back->Add(RC(underChild));
    root->Add(RC(cover));
    const Kiln::RectT<float> opaque[] = {{0, 30, 100, 40}, {30, 0, 40, 100}, {10, 10, 80, 80}};
    for (const Kiln::RectT<float>& r : opaque)
        back->AddCover(cover.Get(), r);
    Component::coversWithoutRasteriser = true;
    struct Restore {
        ~Restore() { Component::coversWithoutRasteriser = false; }
    } restore;

    const std::vector<uint8_t> drawn = reds(draw());
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 2), 0) << "nothing under the window";
    EXPECT_GT(std::count(drawn.begin(), drawn.end(), 255), 4) << "the backdrop in pieces";
    std::vector<Kiln::RectT<int>> pieces;
    for (const kgfx::test::RecordedDraw& d : kgfx::test::frames().back().views.front().draws)
        if (d.scissored)
            pieces.push_back(Kiln::RectT<int>{d.scissorX, d.scissorY, d.scissorWidth, d.scissorHeight});
    const auto within = [](const Kiln::RectT<int>& r, int x, int y) {
        return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
    };
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            bool hidden = false;
            for (const Kiln::RectT<float>& r : opaque)
                hidden = hidden ||
                         within(Kiln::RectT<int>{100 + int(r.x), 50 + int(r.y), int(r.width), int(r.height)}, x, y);
            const long times =
                std::count_if(pieces.begin(), pieces.end(), [&](const Kiln::RectT<int>& p) { return within(p, x, y); });
            // Inwards of the rectangles' edges a pixel may still be drawn, never twice.
            wrong += times > 1 || (!hidden && times != 1);
        }
    EXPECT_EQ(wrong, 0) << pieces.size() << " pieces";
}

TEST_F(ComponentDrawTest, HighlightAddsAQuadForTheComponentAndItsChildren)
{
    Ptr<Swatch> lit = swatch(0, 0, 10, 10, {255, 255, 255, 255});
    Ptr<Swatch> child = swatch(0, 0, 5, 5, {255, 255, 255, 255});
    lit->Add(RC(child));
    root->Add(RC(lit));
    lit->SetVisualState(Component::VS_HIGHLIGHTED, false);
    // The component and its child each draw their quad and an overlay with the default
    // highlight alpha, which the child inherits.
    std::vector<uint8_t> alphas;
    for (const Quad& q : draw())
        alphas.push_back(q.a);
    std::sort(alphas.begin(), alphas.end());
    EXPECT_EQ(alphas, (std::vector<uint8_t>{64, 64, 255, 255}));
    const auto& draws = kgfx::test::frames().back().views.front().draws;
    ASSERT_GE(draws.size(), 2u);
    EXPECT_NE(draws.front().state, draws.back().state) << "the overlay blends additively";
}

TEST_F(ComponentDrawTest, AFlashingComponentAddsAnOverlayThatFollowsTheFlashingCycle)
{
    Ptr<Swatch> s = swatch(0, 0, 10, 10, {255, 255, 255, 255});
    root->Add(RC(s));
    s->SetVisualState(Component::VS_HIGHLIGHTED | Component::VS_FLASHING, false);
    s->SetVisualState(Component::VS_FLASHING, true);
    s->SetVisualState(Component::VS_FLASHING, false);
    TEV::test::RunFrame(root.Get(), 500);  // the peak of the default cycle
    std::vector<uint8_t> alphas;
    for (const Quad& q : draw())
        alphas.push_back(q.a);
    std::sort(alphas.begin(), alphas.end());
    EXPECT_EQ(alphas, (std::vector<uint8_t>{64, 128, 255}));
}

// The draw walk checks each component's transform against its parent's only: a change
// above, made between frames, must still reach every component below it.
TEST_F(ComponentDrawTest, AChangeAboveAComponentBetweenFramesMovesItsDrawInTheNextFrame)
{
    struct Tree {
        Ptr<Component> top, grand, parent, other;
        Ptr<Swatch> leaf;
    };
    const auto build = [this](Tree& t) {
        t.top = root;
        // White above the leaf, whose own red then tells its quad apart.
        t.grand = swatch(20, 10, 200, 150, {255, 255, 255, 255});
        t.parent = swatch(30, 20, 100, 100, {255, 255, 255, 255});
        t.other = swatch(150, 60, 50, 50, {255, 255, 255, 255});
        t.leaf = swatch(5, 8, 10, 10, {4, 0, 0, 255});
        root->Add(RC(t.grand));
        t.grand->Add(RC(t.parent));
        t.grand->Add(RC(t.other));
        t.parent->Add(RC(t.leaf));
    };
    const auto leafQuad = [](const std::vector<Quad>& quads) {
        for (const Quad& q : quads)
            if (q.r == 4)
                return q;
        ADD_FAILURE() << "the leaf drew nothing";
        return Quad{};
    };
    struct Case {
        const char* what;
        void (*change)(Tree&);
    };
    const Case cases[] = {
        {"the grandparent moved", [](Tree& t) { t.grand->SetPosition(60, 40); }},
        {"the grandparent scaled", [](Tree& t) { t.grand->SetScaleXY(0.5f, 2.0f); }},
        {"the parent moved", [](Tree& t) { t.parent->SetPosition(70, 5); }},
        {"the leaf moved to another parent", [](Tree& t) { t.other->Add(RC(t.leaf)); }},
        {"the parent moved to the root", [](Tree& t) { t.parent->AddTo(t.top, 90, 30); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drawn once as it was, then changed and drawn again; against the same tree built
        // already changed and drawn for the first time.
        Tree drawn;
        build(drawn);
        const Quad before = leafQuad(draw());
        c.change(drawn);
        const Quad after = leafQuad(draw());
        root->RemoveAllChildren();
        Tree fresh;
        build(fresh);
        c.change(fresh);
        const Quad expected = leafQuad(draw());
        root->RemoveAllChildren();
        EXPECT_TRUE(expected.left != before.left || expected.top != before.top || expected.right != before.right);
        EXPECT_FLOAT_EQ(after.left, expected.left);
        EXPECT_FLOAT_EQ(after.top, expected.top);
        EXPECT_FLOAT_EQ(after.right, expected.right);
        EXPECT_FLOAT_EQ(after.bottom, expected.bottom);
    }
}

TEST_F(ComponentDrawTest, TheRenderStateIsRestoredForSiblingsAndAfterTheTree)
{
    const Kiln::RenderState before = renderer->currentState;
    Ptr<Swatch> s = swatch(30, 40, 10, 10, {1, 2, 3, 255}, 6);
    root->Add(RC(s));
    draw();
    EXPECT_EQ(renderer->currentState.Key().sortKey, before.Key().sortKey);
    EXPECT_EQ(renderer->currentState.model[9], before.model[9]);
    EXPECT_FALSE(renderer->currentState.Key().clipEnabled);
}

// Changes the render state in its content, as a widget may, and draws nothing itself.
class StateChanger : public Component {
public:
    void DrawContent(DrawParams params) override
    {
        if (change)
            change(params.renderer->currentState);
    }
    std::function<void(Kiln::RenderState&)> change;
};

TEST_F(ComponentDrawTest, WhatAContentChangesInTheRenderStateIsPutBackForItsSiblings)
{
    const Kiln::RenderState before = renderer->currentState;
    const auto drawAfterChanger = [&](const std::function<void(Kiln::RenderState&)>& change) {
        Ptr<StateChanger> changer = new StateChanger;
        changer->SetSize(50, 50);
        changer->change = change;
        root->Add(RC(changer));
        root->Add(RC(swatch(30, 40, 10, 10, {1, 2, 3, 255})));
        const std::vector<Quad> quads = draw();
        root->RemoveAllChildren();
        return quads;
    };
    const std::vector<Quad> plain = drawAfterChanger(nullptr);
    ASSERT_EQ(plain.size(), 1u);
    const float projView[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const struct {
        const char* what;
        std::function<void(Kiln::RenderState&)> change;
    } cases[] = {
        // The batch key's fields, and then those beside it.
        {"blend mode", [](Kiln::RenderState& s) { s.SetBlendMode(Kiln::Video::Add); }},
        {"sort key", [](Kiln::RenderState& s) { s.SetSortKey(0x7f); }},
        {"clip",
         [](Kiln::RenderState& s) {
             s.SetCurrentClipRect({0, 0, 320, 200}, {0, 0, 5, 5}, true);
         }},
        {"projection", [&projView](Kiln::RenderState& s) { s.SetProjViewTransform(projView); }},
        {"offset and colour",
         [](Kiln::RenderState& s) {
             s.SetOffset(7, 8);
             s.SetColor(CIwColour{9, 9, 9, 9}, false);
         }},
        {"model", [](Kiln::RenderState& s) { s.model[9] = 99; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Quad> quads = drawAfterChanger(c.change);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].sortByte, plain[0].sortByte);
        EXPECT_EQ(quads[0].state, plain[0].state);
        EXPECT_TRUE(quads[0].r == plain[0].r && quads[0].g == plain[0].g && quads[0].b == plain[0].b &&
                    quads[0].a == plain[0].a);
        EXPECT_FLOAT_EQ(quads[0].left, plain[0].left);
        EXPECT_FLOAT_EQ(quads[0].top, plain[0].top);
        EXPECT_FLOAT_EQ(quads[0].right, plain[0].right);
        EXPECT_FLOAT_EQ(quads[0].bottom, plain[0].bottom);
        // And after the tree, the state is the one it was drawn from.
        const Kiln::RenderState& after = renderer->currentState;
        EXPECT_FALSE(after.NeedsFlush(before));
        EXPECT_EQ(after.offsetX, before.offsetX);
        EXPECT_EQ(after.offsetY, before.offsetY);
        EXPECT_EQ(after.model[9], before.model[9]);
        EXPECT_EQ(after.colour.a, before.colour.a);
    }
}

TEST_F(ComponentDrawTest, EffectsAddedDuringASilentReplayAreDropped)
{
    TEV::EventSession* session = game->StartEventSession();
    Ptr<Component> c = new Component;
    session->SetIsLoading(true);
    c->AddEffect(new Kiln::ParticleEffect);
    EXPECT_FALSE(c->HasParticleManager());
    session->SetAnimLoading(true);
    c->AddEffect(new Kiln::ParticleEffect);
    ASSERT_TRUE(c->HasParticleManager());
    EXPECT_EQ(c->GetParticleManager()->effects.size(), 1u);
    Ptr<Component> child = new Component;
    c->Add(RC(child));
    child->GetParticleManager();
    c->ClearAllDescendantsParticleManagers();
    EXPECT_FALSE(c->HasParticleManager());
    EXPECT_FALSE(child->HasParticleManager());
}

}  // namespace
