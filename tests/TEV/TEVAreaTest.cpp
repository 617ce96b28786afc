// Areas on the recording back end: the quads of three- and nine-patch backgrounds for a
// table of sizes, the colour product where the background colour meets the draw colour,
// image coordinates, masks, overlays, and the area's own sizing helpers.
#include "TEVRecordingDrawTest.h"
#include "TEVTestGame.h"

#include "TEV/TEVArea.h"

#include "Kiln/KilnImageData.h"
#include "Kiln/KilnResTexture.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnTexture.h"
#include "Kiln/KilnVirtualScreen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using TEV::Area;
using TEV::Component;
using TEV::test::RecordedQuad;
using RC = Kiln::RefCountedPtr<Component>;

// A texture of one uniform value, rows packed without padding. The tests look at geometry,
// coordinates and colours in the recorded draws, so the pixels themselves do not matter.
Ptr<Kiln::Texture> makeTexture(int w, int h)
{
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * 4, 200);
    Kiln::ImageData image(w, h, w * 4, Kiln::TextureFormat::R8G8B8A8, pixels.data());
    return Kiln::Texture::CreateImmutableTextureFromData(image);
}

class AreaTest : public TEV::test::RecordingDrawTest {
protected:
    // Makes the area the root's only child and returns the quads of one drawn frame. Calling it
    // again with the same area draws that area anew, which the tests use to compare before and
    // after a change.
    std::vector<RecordedQuad> drawArea(const Ptr<Area>& area)
    {
        root->RemoveAllChildren();
        root->Add(RC(area));
        return draw();
    }
};

TEST_F(AreaTest, PatchQuadsFitTheirCornersToTheAreaForATableOfSizes)
{
    // xs and ys hold the edges between patches, so column n spans xs[n] to xs[n + 1]. A corner max
    // of -1 sets no limit. Three-patch rows fill only the first two ys, having a single row.
    struct Case {
        const char* what;
        Area::BgType type;
        int texW, texH;
        float w, h;
        float cornerMax, patchScale;
        float xs[4];
        float ys[4];
    };
    // Nine-patch corners start at 32 for a 96 texture. In a width of 48 they may take only 24, and
    // the height follows with 24 to keep their shape. Three-patch caps scale with the height: 32 *
    // 64 / 32 = 64, so the right one starts at 300 - 64 = 236; at a width of 100 each stops at 50.
    // With a corner max of 20 the caps are 20 wide but still span the full height.
    const Case cases[] = {
        {"nine-patch of the texture's size", Area::BG_9PATCH, 96, 96, 96, 96, -1, 1, {0, 32, 64, 96}, {0, 32, 64, 96}},
        {"nine-patch narrower than its corners: the width limits",
         Area::BG_9PATCH,
         96,
         96,
         48,
         96,
         -1,
         1,
         {0, 24, 24, 48},
         {0, 24, 72, 96}},
        {"nine-patch much larger: corners keep their size",
         Area::BG_9PATCH,
         96,
         96,
         300,
         200,
         -1,
         1,
         {0, 32, 268, 300},
         {0, 32, 168, 200}},
        {"nine-patch with corner max 10", Area::BG_9PATCH, 96, 96, 96, 96, 10, 1, {0, 10, 86, 96}, {0, 10, 86, 96}},
        {"nine-patch measured at half scale",
         Area::BG_9PATCH,
         96,
         96,
         96,
         96,
         -1,
         0.5f,
         {0, 16, 80, 96},
         {0, 16, 80, 96}},
        {"three-patch twice the texture's height: caps grow",
         Area::BG_3PATCH,
         96,
         32,
         300,
         64,
         -1,
         1,
         {0, 64, 236, 300},
         {0, 64}},
        {"three-patch whose width limits: caps span the height",
         Area::BG_3PATCH,
         96,
         32,
         100,
         64,
         -1,
         1,
         {0, 50, 50, 100},
         {0, 64}},
        {"three-patch ignores the corner max across",
         Area::BG_3PATCH,
         96,
         32,
         300,
         64,
         20,
         1,
         {0, 20, 280, 300},
         {0, 64}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Ptr<Kiln::Texture> texture = makeTexture(k.texW, k.texH);
        const Ptr<Area> area = k.type == Area::BG_9PATCH
                                   ? Area::Create9Patch(texture.Get(), Area::kDefaultSplit0, Area::kDefaultSplit1,
                                                        Area::kDefaultSplit0, Area::kDefaultSplit1)
                                   : Area::Create3Patch(texture.Get(), Area::kDefaultSplit0, Area::kDefaultSplit1);
        // Read before SetSize, as the creating function has already given the area its texture's
        // size.
        EXPECT_FLOAT_EQ(area->GetWidth(), float(k.texW)) << "sized to its texture";
        area->SetSize(k.w, k.h);
        area->SetPatchCornerMax(k.cornerMax);
        area->SetPatchScale(k.patchScale, k.patchScale);
        const std::vector<RecordedQuad> quads = drawArea(area);
        const int rows = k.type == Area::BG_9PATCH ? 3 : 1;
        // Patches squeezed to nothing still count: the 48 wide nine-patch has a middle column from
        // 24 to 24 and yet yields nine quads.
        ASSERT_EQ(quads.size(), size_t(rows * 3));
        // Texture coordinates depend on the splits alone. Shrinking or growing a corner changes
        // its place on screen, never the part of the texture it shows.
        const float us[4] = {0, Area::kDefaultSplit0, Area::kDefaultSplit1, 1};
        const float vs[4] = {0, rows == 3 ? Area::kDefaultSplit0 : 1, Area::kDefaultSplit1, 1};
        for (int row = 0; row < rows; ++row) {
            for (int col = 0; col < 3; ++col) {
                // Quads come row by row, from left to right, so row 1 and column 2 is quad 5.
                const RecordedQuad& q = quads[size_t(row * 3 + col)];
                SCOPED_TRACE(testing::Message() << "row " << row << " column " << col);
                EXPECT_NEAR(q.left, k.xs[col], 1e-2f);
                EXPECT_NEAR(q.right, k.xs[col + 1], 1e-2f);
                EXPECT_NEAR(q.top, k.ys[row], 1e-2f);
                EXPECT_NEAR(q.bottom, k.ys[row + 1], 1e-2f);
                EXPECT_NEAR(q.u0, us[col], 1e-5f);
                EXPECT_NEAR(q.u1, us[col + 1], 1e-5f);
                // A three-patch has no split across its height, so its one row runs from 0 to 1
                // and vs is not consulted.
                EXPECT_NEAR(q.v0, rows == 3 ? vs[row] : 0, 1e-5f);
                EXPECT_NEAR(q.v1, rows == 3 ? vs[row + 1] : 1, 1e-5f);
            }
        }
    }
}

TEST_F(AreaTest, TheBackgroundColourMeetsTheDrawColourAsAProductShiftedBy8)
{
    struct Case {
        CIwColour a, b, product;
    };
    // Each channel is a * b >> 8. 255 * 255 = 65025 gives 254, so full white does not stay at 255;
    // 255 * 128 gives 127, 255 * 1 gives 0 and 16 * 16 = 256 gives 1.
    const Case cases[] = {
        {{255, 255, 255, 255}, {255, 255, 255, 255}, {254, 254, 254, 254}},
        {{255, 128, 0, 255}, {128, 255, 255, 1}, {127, 127, 0, 0}},
        {{16, 16, 16, 16}, {16, 16, 16, 16}, {1, 1, 1, 1}},
    };
    for (const Case& k : cases) {
        const CIwColour p = Area::ColourProduct(k.a, k.b);
        EXPECT_EQ(p.r, k.product.r);
        EXPECT_EQ(p.g, k.product.g);
        EXPECT_EQ(p.b, k.product.b);
        EXPECT_EQ(p.a, k.product.a);
    }

    // Opaque white on opaque white: the quad carries 254 (its colour premultiplied).
    const Ptr<Area> area = Area::CreateColor(255, 255, 255, 255);
    area->SetSize(40, 20);
    const std::vector<RecordedQuad> quads = drawArea(area);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].a, 254);
    // Premultiplying divides by 255 and does not shift: 254 * 254 / 255 is 253, where a shift by 8
    // would give 252.
    EXPECT_EQ(quads[0].r, 253);
    EXPECT_FLOAT_EQ(quads[0].right, 40);

    // A patch multiplies its background colour in as well.
    const Ptr<Kiln::Texture> texture = makeTexture(30, 30);
    const Ptr<Area> patch = Area::Create9Patch(texture.Get(), 0.25f, 0.75f, 0.25f, 0.75f);
    patch->SetBgColor(255, 255, 255, 128);
    const std::vector<RecordedQuad> patchQuads = drawArea(patch);
    ASSERT_EQ(patchQuads.size(), 9u);
    // Quad 4 is the centre patch. Its alpha is 255 * 128 >> 8 = 127.
    EXPECT_EQ(patchQuads[4].a, 127);
}

TEST_F(AreaTest, ImageCoordinatesSelectPartOfTheTextureAndBackgroundsWithoutTextureDrawNothing)
{
    const Ptr<Kiln::Texture> texture = makeTexture(64, 32);
    const Ptr<Area> image = Area::CreateImage(texture.Get());
    // The order is u0, u1, v0, v1, so this selects the left half at full height.
    image->SetImageUVs(0, 0.5f, 0, 1);
    std::vector<RecordedQuad> quads = drawArea(image);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].u1, 0.5f);
    // Choosing part of the texture does not resize the area: it stays 64 by 32 and the half is
    // stretched over it.
    EXPECT_FLOAT_EQ(quads[0].right, 64);
    EXPECT_FLOAT_EQ(quads[0].bottom, 32);
    image->ResetImageUVs();
    quads = drawArea(image);
    EXPECT_FLOAT_EQ(quads[0].u1, 1);

    // A patch without a texture draws nothing of its own; its children still draw.
    const Ptr<Area> bare(new Area(Area::BG_9PATCH));
    bare->SetSize(50, 50);
    bare->Add(RC(Area::CreateColor(9, 0, 0, 255)))->SetSize(10, 10);
    quads = drawArea(bare);
    // The area is 50 wide and the child 10, so the right edge at 10 below shows that the single
    // quad is the child's.
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].a, 254);
    EXPECT_FLOAT_EQ(quads[0].right, 10);

    const Ptr<Area> none = Area::CreateTransparent();
    none->SetSize(50, 50);
    EXPECT_TRUE(drawArea(none).empty());
}

TEST_F(AreaTest, AnAreaFadedOutDrawsNoQuadOfItsOwnButItsChildrenAndItsOverlayDraw)
{
    // A quad of no colour at all would change no pixel: it is left out, whether the area's
    // own alpha or its background's is 0. What it holds, and a highlight over it, still draw.
    const Ptr<Area> faded = Area::CreateColor(200, 100, 50, 255);
    faded->SetSize(300, 200);
    faded->SetModelAlpha(0);
    const Ptr<Area> clear = Area::CreateColor(200, 100, 50, 0);
    clear->SetSize(300, 200);
    for (const Ptr<Area>& area : {faded, clear}) {
        EXPECT_TRUE(drawArea(area).empty());
        // The second argument says whether the state is taken away: false puts the highlight on,
        // and true a few lines down removes it.
        area->SetVisualState(Component::VS_HIGHLIGHTED, false);
        EXPECT_EQ(drawArea(area).size(), 1u) << "the highlight overlay";
        // Needed for the part after the loop, where a highlight left on would add a second quad
        // beside the child's.
        area->SetVisualState(Component::VS_HIGHLIGHTED, true);
    }
    clear->Add(RC(Area::CreateColor(9, 0, 0, 255)))->SetSize(10, 10);
    const std::vector<RecordedQuad> quads = drawArea(clear);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].right, 10);
}

TEST_F(AreaTest, HighlightAndFlashingAddAnOverlayQuadAfterEachPatch)
{
    const Ptr<Kiln::Texture> texture = makeTexture(30, 30);
    const Ptr<Area> patch = Area::Create9Patch(texture.Get(), 0.25f, 0.75f, 0.25f, 0.75f);
    patch->SetVisualState(Component::VS_HIGHLIGHTED, false);
    std::vector<RecordedQuad> quads = drawArea(patch);
    // Nine patches with one overlay each. The overlay directly follows its patch, so quads 0 and 1
    // cover the same place and quads 2 and 3 the next one.
    ASSERT_EQ(quads.size(), 18u);
    EXPECT_EQ(quads[1].a, 64) << "the default highlight alpha";
    EXPECT_NE(quads[1].state, quads[0].state) << "drawn additively";
    EXPECT_FLOAT_EQ(quads[1].left, quads[0].left);

    // The highlight is removed first, so that the overlays counted below come from the flashing
    // alone.
    patch->SetVisualState(Component::VS_HIGHLIGHTED, true);
    patch->SetVisualState(Component::VS_FLASHING, false);
    // Flashing changes with time, so frames are run with 0 and then 500, where the overlay's alpha
    // stands at its peak of 128.
    TEV::test::RunFrame(patch.Get(), 0);
    TEV::test::RunFrame(patch.Get(), 500);
    quads = drawArea(patch);
    ASSERT_EQ(quads.size(), 18u);
    EXPECT_EQ(quads[1].a, 128) << "the flashing peak";
}

TEST_F(AreaTest, AMaskIsHiddenAndClipsOnlyOnceMaskingIsOn)
{
    const Ptr<Kiln::Texture> texture = makeTexture(20, 20);
    const Ptr<Area> mask = Area::CreateImage(texture.Get());
    const Ptr<Area> area = Area::CreateColor(255, 0, 0, 255);
    area->SetSize(20, 20);
    // Setting a mask also hides it, so that it does not appear as a component of its own. It takes
    // no effect on drawing until masking is enabled.
    area->SetMask(mask.Get());
    EXPECT_FALSE(mask->IsVisible());
    EXPECT_EQ(area->GetMask(), mask.Get());
    EXPECT_EQ(drawArea(area).size(), 1u) << "masking is still off";

    // A mask without a texture cannot be applied: nothing is drawn.
    const Ptr<Area> blank(new Area(Area::BG_IMAGE));
    blank->SetSize(20, 20);
    area->SetMask(blank.Get());
    // With masking on, a mask that cannot be applied suppresses the drawing; the area does not
    // fall back to drawing unmasked.
    area->SetMaskingEnabled(true);
    EXPECT_TRUE(drawArea(area).empty());
    // Masking stays enabled across the exchange of masks, so a usable one brings the quad back
    // without another call.
    area->SetMask(mask.Get());
    EXPECT_EQ(drawArea(area).size(), 1u);
}

TEST_F(AreaTest, WhatAnAreaHoldsDrawsInTheStateTheAreaWasGivenWhateverItsBackgroundSet)
{
    // Notes the render state its content is drawn in.
    struct Probe : Component {
        // Takes a copy, because the renderer's current state goes on changing after this call.
        void DrawContent(DrawParams params) override { seen = params.renderer->currentState; }
        Kiln::RenderState seen;
    };
    const Ptr<Kiln::Texture> texture = makeTexture(30, 30);
    // Textures of their own, different from the one the areas use, so that a background's texture
    // left behind in the state would be noticed.
    const Ptr<Kiln::Texture> given = makeTexture(4, 4);
    const Ptr<Kiln::Texture> givenSecond = makeTexture(4, 4);
    const Ptr<Area> mask = Area::CreateImage(texture.Get());
    // Sets both overlay states and hands the same area back, which lets the table below build its
    // entries in one expression. The masked helper works the same way.
    const auto highlighted = [](Ptr<Area> a) {
        a->SetVisualState(Component::VS_HIGHLIGHTED, false);
        a->SetVisualState(Component::VS_FLASHING, false);
        return a;
    };
    const auto masked = [&](Ptr<Area> a) {
        a->SetMask(mask.Get());
        a->SetMaskingEnabled(true);
        return a;
    };
    const struct {
        const char* what;
        Ptr<Area> area;
    } cases[] = {
        {"none", Area::CreateTransparent()},
        {"colour", Area::CreateColor(200, 100, 50, 255)},
        {"image", Area::CreateImage(texture.Get())},
        {"three-patch", Area::Create3Patch(texture.Get(), 0.25f, 0.75f)},
        {"nine-patch with overlays", highlighted(Area::Create9Patch(texture.Get(), 0.25f, 0.75f, 0.25f, 0.75f))},
        {"image with overlays", highlighted(Area::CreateImage(texture.Get()))},
        {"masked colour", masked(Area::CreateColor(200, 100, 50, 255))},
    };
    // Four different values, so that a channel left over from a background or swapped with another
    // shows up.
    const CIwColour colour{10, 20, 30, 40};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        k.area->SetSize(50, 50);
        const Ptr<Probe> probe = new Probe;
        probe->SetSize(10, 10);
        k.area->Add(RC(probe));
        root->RemoveAllChildren();
        root->Add(RC(k.area));
        // The frame is put together by hand because the state must be set between Begin and
        // DrawStatic, which drawArea leaves no room for.
        TEV::test::RunFrame(root.Get(), 0);
        renderer->Begin(nullptr);
        Kiln::RenderState& state = renderer->currentState;
        state.SetTexture(given.Get(), givenSecond.Get());
        state.SetColor(colour, false);
        state.SetBlendMode(Kiln::Video::Alpha);
        Component::DrawParams params;
        params.renderer = renderer.Get();
        root->DrawStatic(params);
        // Copied before End, as state is a reference to the renderer's live state.
        const Kiln::RenderState after = state;
        renderer->End();
        kgfx::frame();
        // The same checks run on what the child saw and on what was left after the whole tree. A
        // background therefore has to put the state back before its children draw, and an overlay
        // or mask may not leak out afterwards. The as_const gives both pointers one type, which
        // the braced list needs.
        for (const Kiln::RenderState* s : {&std::as_const(probe->seen), &after}) {
            EXPECT_EQ(s->texture, given->getRef());
            EXPECT_EQ(s->alphaTexture, givenSecond->getRef());
            EXPECT_FALSE(s->maskTexture.isValid());
            EXPECT_FALSE(s->Key().maskFlag);
            EXPECT_EQ(s->Key().blendMode, uint32_t(Kiln::Video::Alpha));
            EXPECT_EQ(s->colour.r, colour.r);
            EXPECT_EQ(s->colour.g, colour.g);
            EXPECT_EQ(s->colour.b, colour.b);
            EXPECT_EQ(s->colour.a, colour.a);
        }
    }
}

TEST(Area, SettingsRatiosAndTheFullScreenCover)
{
    // A game of its own with a 400 by 300 canvas, since the expected edges below are worked out
    // from that size. No drawing is recorded here.
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame(400, 300);
    Kiln::VirtualScreen* screen = game->GetVirtualScreen();
    // The margins differ on all four sides, so taking the wrong one changes a result.
    screen->marginLeft = 10;
    screen->marginRight = 30;
    screen->marginTop = 0;
    screen->marginBottom = 20;

    const Ptr<Area> area(new Area(Area::BG_NONE));
    EXPECT_TRUE(area->Is(Area::CLASS_NAME));
    EXPECT_TRUE(area->Is(Component::CLASS_NAME));
    EXPECT_STREQ(area->GetTEVClassName(), "Area");
    EXPECT_FLOAT_EQ(area->GetImageRatio(), 1);

    // Only some members are set. The others keep their defaults, which is why u1 reads back as
    // kDefaultSplit1 further down.
    Area::BgSetting setting;
    setting.type = Area::BG_9PATCH;
    setting.colour = CIwColour{1, 2, 3, 4};
    setting.u0 = 0.1f;
    setting.v1 = 0.9f;
    area->SetBg(setting);
    EXPECT_EQ(area->GetBgType(), Area::BG_9PATCH);
    EXPECT_EQ(area->GetBgColor().b, 3);
    EXPECT_FLOAT_EQ(area->GetPatchU0(), 0.1f);
    EXPECT_FLOAT_EQ(area->GetPatchU1(), Area::kDefaultSplit1);
    EXPECT_FLOAT_EQ(area->GetPatchV1(), 0.9f);
    EXPECT_EQ(area->GetTexture(), nullptr) << "an empty path keeps the texture (none)";

    // Centred: 400 + 2 * 30 wide and 300 + 2 * 20 high, the canvas' middle in the middle of
    // what is visible.
    area->SetPivot(0.5f, 0.5f);
    // The larger margin of each pair is used on both sides, 30 of 10 and 30, and 20 of 0 and 20.
    // With the pivot in the middle the left edge is 200 - 230 = -30 and the top 150 - 170 = -20.
    area->SetPosAndSizeFullscreenCentered(false, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(area->GetWidth(), 460);
    EXPECT_FLOAT_EQ(area->GetHeight(), 340);
    EXPECT_FLOAT_EQ(area->GetPivot().x, 0.5f);
    EXPECT_FLOAT_EQ(area->GetLeft(), -30);
    EXPECT_FLOAT_EQ(area->GetTop(), -20);
    // Alignment 0 across starts at the left margin's outer edge, 0 - 10 = -10; alignment 1 down
    // ends at 300 + 20 = 320. Being 460 wide, the area then reaches 450, past the visible right
    // edge at 430.
    area->SetPosAndSizeFullscreenCentered(false, 0, 1);
    EXPECT_FLOAT_EQ(area->GetLeft(), -10) << "aligned with the visible left edge";
    EXPECT_FLOAT_EQ(area->GetBottom(), 320) << "aligned with the visible bottom edge";
}

// The last frame's draws as the back end got them: geometry, state and textures.
struct DrawnBytes {
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    uint64_t state;
    std::vector<uint16_t> textures;
    // Compares all four members, so a difference in geometry, state or texture alone makes two
    // draws unequal. EXPECT_NE relies on it as well.
    bool operator==(const DrawnBytes&) const = default;
};

// Reads the first view of the newest recorded frame, so a frame must have been drawn before. The
// result is a copy and can be kept while further frames are drawn.
std::vector<DrawnBytes> lastFrameDraws()
{
    std::vector<DrawnBytes> draws;
    for (const kgfx::test::RecordedDraw& d : kgfx::test::frames().back().views.at(0).draws) {
        DrawnBytes b{{d.vertices.begin(), d.vertices.end()}, d.indices, d.state, {}};
        for (const kgfx::test::RecordedTexture& t : d.textures)
            b.textures.push_back(t.texture);
        draws.push_back(b);
    }
    return draws;
}

// However an image area is given its texture after it drew, its next frame draws what a new
// area holding that texture from the start draws.
TEST_F(AreaTest, AnImageDrawsTheTextureItWasLastGivenAsANewAreaWithItDoes)
{
    // Remembers whether a resource manager was there already; only one created here is destroyed
    // at the end.
    const bool ownManager = !Kiln::Singleton<Kiln::ResourceManager>::_instance;
    Kiln::Singleton<Kiln::ResourceManager>::CreateInstance();
    {
        // The inner block ends before the manager is destroyed, so the regions, the page and the
        // table made in it are released first.
        Kiln::ResourceManager& resources = *Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
        std::vector<uint8_t> pixels(8 * 4 * 4, 90);
        const Kiln::ImageData image(8, 4, 8 * 4, Kiln::TextureFormat::R8G8B8A8, pixels.data());
        resources.Add(Kiln::ResTexture::CreateFromImageData(image, "area_test_named"));
        // Regions of one page: the recording binds no texture without shaders, but each
        // draws with texture coordinates of its own.
        const Ptr<Kiln::Texture> page = makeTexture(64, 32);
        // The two regions are the left and right halves of the 64 wide page, so their draws differ
        // in their coordinates across, 0 to 0.5 against 0.5 to 1.
        const Ptr<Kiln::Texture> first = Kiln::Texture::CreateTextureRegion(page, 0, 0, 32, 32, false, "first");
        const Ptr<Kiln::Texture> second = Kiln::Texture::CreateTextureRegion(page, 32, 0, 32, 32, false, "second");
        Kiln::Texture* const named = Area::FindTexture("area_test_named");
        ASSERT_NE(named, nullptr);
        Area::BgSetting setting;
        setting.type = Area::BG_IMAGE;
        setting.image = "area_test_named";
        // Each row pairs a way of giving the texture with the one that must then be drawn. The
        // cast on nullptr picks the overload that takes a texture and not the one that takes a
        // name. An unknown name has the same result as no texture.
        const struct {
            const char* what;
            std::function<void(Area&)> change;
            Kiln::Texture* now;
        } cases[] = {
            {"another texture", [&](Area& a) { a.SetTexture(second.Get()); }, second.Get()},
            {"a texture by its name", [](Area& a) { a.SetTexture("area_test_named"); }, named},
            {"a background setting with an image", [&](Area& a) { a.SetBg(setting); }, named},
            {"no texture", [](Area& a) { a.SetTexture(static_cast<Kiln::Texture*>(nullptr)); }, nullptr},
            {"a name that names no texture", [](Area& a) { a.SetTexture("area_test_none"); }, nullptr},
        };
        for (const auto& c : cases) {
            const Ptr<Area> area = Area::CreateImage(first.Get());
            area->SetSize(40, 20);
            // This first draw matters: anything the area keeps from drawing now exists, so a
            // setter that fails to renew it would show in the second draw.
            drawArea(area);
            const std::vector<DrawnBytes> before = lastFrameDraws();
            c.change(*area);
            drawArea(area);
            const std::vector<DrawnBytes> changed = lastFrameDraws();
            const Ptr<Area> fresh = Area::CreateImage(c.now);
            fresh->SetSize(40, 20);
            drawArea(fresh);
            EXPECT_EQ(changed, lastFrameDraws()) << c.what;
            // Guards the comparison above: if the change had no visible effect, equality with the
            // new area would prove nothing.
            EXPECT_NE(changed, before) << c.what << ": the area looks other than it did";
        }
    }
    if (ownManager)
        Kiln::Singleton<Kiln::ResourceManager>::DestroyInstance();
}

TEST_F(AreaTest, ABackgroundTypeChangedThroughEachSetterShowsInTheNextDraw)
{
    // Each area is drawn once as it was made, then changed, then drawn again: it must draw
    // what a new area made with the new type draws, masked or not.
    const Ptr<Kiln::Texture> texture = makeTexture(30, 30);
    const Ptr<Area> mask = Area::CreateImage(texture.Get());
    // Every masked area, changed or new, shares the one mask, so the mask cannot be the cause of a
    // difference.
    const auto withMask = [&](Ptr<Area> a) {
        a->SetMask(mask.Get());
        a->SetMaskingEnabled(true);
        return a;
    };
    // Carries a colour together with the type, unlike SetBgType, which leaves the area's colour as
    // it was.
    const auto setting = [](Area::BgType type) {
        Area::BgSetting s;
        s.type = type;
        s.colour = CIwColour{200, 100, 50, 255};
        return s;
    };
    // The expected area depends on the setter. After SetBgType a transparent area shows the colour
    // a plain new Area(BG_COLOR) has, while after SetBg it shows the setting's 200, 100, 50. The
    // image turned nine-patch keeps its texture and takes the default splits.
    const struct {
        const char* what;
        std::function<Ptr<Area>()> make;
        std::function<void(Area&)> change;
        std::function<Ptr<Area>()> expected;
        size_t quads;
    } cases[] = {
        {"none to colour by its type", [] { return Area::CreateTransparent(); },
         [](Area& a) { a.SetBgType(Area::BG_COLOR); }, [] { return Ptr<Area>(new Area(Area::BG_COLOR)); }, 1},
        {"colour to none by its type", [] { return Area::CreateColor(200, 100, 50, 255); },
         [](Area& a) { a.SetBgType(Area::BG_NONE); }, [] { return Area::CreateTransparent(); }, 0},
        {"image to nine-patch by its type", [&] { return Area::CreateImage(texture.Get()); },
         [](Area& a) { a.SetBgType(Area::BG_9PATCH); },
         [&] {
             return Area::Create9Patch(texture.Get(), Area::kDefaultSplit0, Area::kDefaultSplit1, Area::kDefaultSplit0,
                                       Area::kDefaultSplit1);
         },
         9},
        {"none to colour by a setting", [] { return Area::CreateTransparent(); },
         [&](Area& a) { a.SetBg(setting(Area::BG_COLOR)); }, [] { return Area::CreateColor(200, 100, 50, 255); }, 1},
        {"colour to none by a setting", [] { return Area::CreateColor(200, 100, 50, 255); },
         [&](Area& a) { a.SetBg(setting(Area::BG_NONE)); }, [] { return Area::CreateTransparent(); }, 0},
        {"masked none to colour", [&] { return withMask(Area::CreateTransparent()); },
         [](Area& a) { a.SetBgType(Area::BG_COLOR); }, [&] { return withMask(Ptr<Area>(new Area(Area::BG_COLOR))); },
         1},
        {"masked colour to none", [&] { return withMask(Area::CreateColor(200, 100, 50, 255)); },
         [](Area& a) { a.SetBgType(Area::BG_NONE); }, [&] { return withMask(Area::CreateTransparent()); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Ptr<Area> area = c.make();
        area->SetSize(40, 20);
        drawArea(area);
        const std::vector<DrawnBytes> before = lastFrameDraws();
        c.change(*area);
        // The count is checked besides the bytes: one quad for a colour, masked or not, nine for
        // the patch and none once the background is gone.
        EXPECT_EQ(drawArea(area).size(), c.quads);
        const std::vector<DrawnBytes> changed = lastFrameDraws();
        const Ptr<Area> fresh = c.expected();
        // The new area needs the same size as the changed one, or the geometry would differ for
        // that reason alone.
        fresh->SetSize(40, 20);
        drawArea(fresh);
        EXPECT_EQ(changed, lastFrameDraws());
        EXPECT_NE(changed, before) << "the area looks other than it did";
    }
}

TEST_F(AreaTest, AnImageAreaTakesItsTexturesRatio)
{
    const Ptr<Kiln::Texture> texture = makeTexture(64, 32);
    const Ptr<Area> image = Area::CreateImage(texture.Get());
    // Width over height of the texture, 64 / 32 = 2.
    EXPECT_FLOAT_EQ(image->GetImageRatio(), 2);
    image->SetSize(100, 100);
    image->SetSizeByImageRatio(false);
    // Only the proportion is checked, not which side of the 100 by 100 area gave way.
    EXPECT_FLOAT_EQ(image->GetWidth() / image->GetHeight(), 2);
    const Ptr<Area> patch = Area::Create3Patch(texture.Get(), 0.3f, 0.7f);
    EXPECT_FLOAT_EQ(patch->GetImageRatio(), 1) << "only image areas have a ratio";
}

}  // namespace
