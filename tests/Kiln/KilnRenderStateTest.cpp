/*
 * Checks which differences between two RenderStates call for a flush, when the state's key takes a
 * new version, and how colours, model transforms and alpha masks become stored values. Two tables
 * of lambdas drive the first two topics: a row's lambda changes one state, which is then compared
 * with an unchanged one. Key fields are changed through setters or EditKey, while colour, offset,
 * model and texture lie beside the key and leave its version alone. Textures need kgfx running, so
 * the fixture starts the recording back end before a test and shuts it down after; the blend test
 * compares bit values and does without it.
 */
#include "KilnRecordingBackEnd.h"
#include "Kiln/KilnRenderState.h"
#include "Kiln/KilnTexture.h"

#include "IwGeomFMat.h"
#include "kgfx/kgfx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>

namespace {

using Kiln::RenderState;
using Kiln::Texture;

// `a` and `b` are regions cut from the same `page`, while `other` is a separate texture. That lets
// a test tell a change of region, which needs no flush, from a change of the underlying texture,
// which does.
class RenderStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This comes first because the textures below are created through kgfx; a fatal failure
        // here also keeps the test body from running.
        ASSERT_TRUE(Kiln::test::StartRecordingBackEnd());
        page = Texture::CreateEmptyMutableTexture(64, 64, 0, Kiln::TextureFormat::R8G8B8A8);
        other = Texture::CreateEmptyMutableTexture(64, 64, 0, Kiln::TextureFormat::R8G8B8A8);
        a = Texture::CreateTextureRegion(page, 0, 0, 8, 8, false, "a");
        b = Texture::CreateTextureRegion(page, 8, 8, 8, 8, true, "b");
    }
    void TearDown() override
    {
        // The handles are dropped while kgfx is still up, so the textures are not left to be
        // released after the shutdown.
        page = other = a = b = nullptr;
        kgfx::shutdown();
    }
    Ptr<Texture> page, other, a, b;
};

// A difference counts only if it is in effect: SDF values and the clip rectangle are ignored while
// their switch is off, and two regions of one page count as the same texture.
TEST_F(RenderStateTest, OnlyWhatTheGPUSeesNeedsAFlush)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct {
        const char* what;
        std::function<void(RenderState&)> change;
        bool flush;
    } cases[] = {
        {"colour",
         [](RenderState& s) {
             s.colour = CIwColour{1, 2, 3, 4};
         },
         false},
        {"offset", [](RenderState& s) { s.SetOffset(3, 4); }, false},
        {"model", [](RenderState& s) { s.model[4] = 9; }, false},
        {"another region of the page", [this](RenderState& s) { s.SetTexture(b); }, false},
        {"SDF floats while SDF is off",
         [](RenderState& s) {
             // SDF is off in the base state, so these edits change the key yet still need no
             // flush. The same kind of edit is repeated with SDF on after the loop.
             s.EditKey([&](auto& k) { k.sdfParams[0] = 9; });
             s.EditKey([&](auto& k) { k.sdfOutlineColor[1] = 1; });
         },
         false},
        {"clip rectangle while clipping is off",
         [](RenderState& s) {
             s.SetClipRect({1, 1, 1, 1});
         },
         false},
        {"another texture", [this](RenderState& s) { s.SetTexture(other); }, true},
        {"no texture", [](RenderState& s) { s.SetTexture(nullptr); }, true},
        {"alpha texture", [this](RenderState& s) { s.SetTexture(a, other); }, true},
        {"layout", [](RenderState& s) { s.SetVertexLayout(1); }, true},
        {"primitive type", [](RenderState& s) { s.EditKey([&](auto& k) { k.bgfxState |= Kiln::PTypeToBGFXMask(2); }); },
         true},
        {"projection NaN", [nan](RenderState& s) { s.EditKey([&](auto& k) { k.projView[15] = nan; }); }, true},
        {"mask matrix", [](RenderState& s) { s.EditKey([&](auto& k) { k.maskMatrix[3] = 2; }); }, true},
        {"mask flag", [](RenderState& s) { s.EditKey([&](auto& k) { k.maskFlag = true; }); }, true},
        {"SDF on", [](RenderState& s) { s.SetSdfEnabled(true); }, true},
        {"sort key", [](RenderState& s) { s.SetSortKey(1); }, true},
        {"clipping on", [](RenderState& s) { s.SetClipEnabled(true); }, true},
        {"blend mode", [](RenderState& s) { s.SetBlendMode(Kiln::Video::Alpha); }, true},
        {"shader", [](RenderState& s) { s.SetShader(reinterpret_cast<Kiln::ShaderProgramBGFX*>(&s)); }, true},
        {"alpha threshold", [](RenderState& s) { s.SetAlphaThreshold(0.5f); }, true},
    };
    for (const auto& c : cases) {
        RenderState base;
        // The base must hold a region of `page`: the row that switches to `b` then stays on the
        // same page, and the row that sets no texture has something to take away.
        base.SetTexture(a);
        RenderState changed = base;
        c.change(changed);
        EXPECT_EQ(changed.NeedsFlush(base), c.flush) << c.what;
        // The comparison is made in both directions, since the answer must not depend on which
        // state is the newer one.
        EXPECT_EQ(base.NeedsFlush(changed), c.flush) << c.what;
    }

    // Both with SDF or with clipping: their values count then.
    RenderState sdf;
    sdf.SetSdfEnabled(true);
    // The copy is taken after the switch is turned on, so the parameter is the only difference
    // left between the two.
    RenderState sdf2 = sdf;
    sdf2.EditKey([&](auto& k) { k.sdfParams[3] = 0.1f; });
    EXPECT_TRUE(sdf.NeedsFlush(sdf2));
    RenderState clip;
    clip.SetClipEnabled(true);
    RenderState clip2 = clip;
    clip2.EditKey([&](auto& k) { k.clipRect.width = 5; });
    EXPECT_TRUE(clip.NeedsFlush(clip2));
}

// The version stands for the contents of the key: writing a value the field already holds keeps
// it, a real change replaces it, and copying or restoring a state carries it along with the
// fields.
TEST_F(RenderStateTest, EveryKeySetterThatChangesAFieldTakesANewVersionAndCopiesKeepTheirs)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float four[4] = {0.25f, 0.5f, 0.75f, 1};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float rect[4] = {0, 0, 10, 10};
    struct {
        const char* what;
        std::function<void(RenderState&)> set;
        bool changes;
    } cases[] = {
        {"layout", [](RenderState& s) { s.SetVertexLayout(1); }, true},
        {"the same layout", [](RenderState& s) { s.SetVertexLayout(0); }, false},
        {"state word", [](RenderState& s) { s.SetBgfxState(s.Key().bgfxState | Kiln::PTypeToBGFXMask(2)); }, true},
        {"sort key", [](RenderState& s) { s.SetSortKey(2); }, true},
        {"blend mode", [](RenderState& s) { s.SetBlendMode(Kiln::Video::Add); }, true},
        {"the same blend mode", [](RenderState& s) { s.SetBlendMode(Kiln::Video::PremultipliedAlpha); }, false},
        {"shader", [](RenderState& s) { s.SetShader(reinterpret_cast<Kiln::ShaderProgramBGFX*>(&s)); }, true},
        {"alpha threshold", [](RenderState& s) { s.SetAlphaThreshold(0.5f); }, true},
        {"a NaN alpha threshold, twice",
         [nan](RenderState& s) {
             // NaN compares unequal even to itself, so a setter that skips equal values can't skip
             // this one, and the second identical call takes a new version too.
             s.SetAlphaThreshold(nan);
             const uint64_t first = s.KeyVersion();
             s.SetAlphaThreshold(nan);
             EXPECT_NE(s.KeyVersion(), first) << "a NaN never equals the field";
         },
         true},
        {"clip on", [](RenderState& s) { s.SetClipEnabled(true); }, true},
        {"clip rectangle",
         [](RenderState& s) {
             s.SetClipRect({1, 2, 3, 4});
         },
         true},
        {"the clip setter",
         [](RenderState& s) {
             s.SetCurrentClipRect({0, 0, 8, 8}, {0, 0, 8, 8}, false);
         },
         true},
        {"SDF on", [](RenderState& s) { s.SetSdfEnabled(true); }, true},
        {"SDF parameters", [four](RenderState& s) { s.SetSdfParams(four); }, true},
        {"SDF outline", [four](RenderState& s) { s.SetSdfOutlineColor(four); }, true},
        {"projection", [identity](RenderState& s) { s.SetProjViewTransform(identity); }, true},
        {"mask",
         [this, identity, rect, four](RenderState& s) {
             EXPECT_TRUE(s.SetAlphaMask(page, identity, rect, four, false));
         },
         true},
        {"no mask", [](RenderState& s) { s.RemoveAlphaMask(); }, true},
        {"an element edited in place", [](RenderState& s) { s.EditKey([&](auto& k) { k.projView[5] = 2; }); }, true},
        {"colour, offset, model and texture lie outside the key",
         [this](RenderState& s) {
             s.SetColor(CIwColour{1, 2, 3, 4}, true);
             s.SetOffset(3, 4);
             s.model[9] = 5;
             s.SetTexture(page, a);
         },
         false},
    };
    for (const auto& c : cases) {
        RenderState s;
        EXPECT_EQ(s.KeyVersion(), 0u) << "the defaults";
        // This moves the version away from the default 0, so putting the copy back has to bring
        // back a particular version and not just a reset. The value 7 also differs from the 2 in
        // the sort key row, which therefore remains a real change.
        s.SetSortKey(7);
        const RenderState copy = s;
        c.set(s);
        EXPECT_EQ(s.KeyVersion() != copy.KeyVersion(), c.changes) << c.what;
        // Copying alone must not take a new version.
        EXPECT_EQ(copy.KeyVersion(), RenderState(copy).KeyVersion()) << c.what;
        // A copy made before the change holds the old fields and the old version; putting it
        // back restores both.
        s = copy;
        EXPECT_EQ(s.KeyVersion(), copy.KeyVersion()) << c.what;
        EXPECT_FALSE(s.NeedsFlush(copy)) << c.what;
        // Restore puts back as much, whether the key changed or only the fields beside it.
        RenderState restored = copy;
        // The setter runs a second time on a fresh copy, so Restore is tested apart from the plain
        // assignment above.
        c.set(restored);
        restored.Restore(copy);
        EXPECT_EQ(restored.KeyVersion(), copy.KeyVersion()) << c.what;
        EXPECT_FALSE(restored.NeedsFlush(copy)) << c.what;
        // These fields are checked one by one because the key version says nothing about them. In
        // the last row the version is equal before and after the change, so Restore can't take an
        // equal version to mean there is nothing to put back.
        EXPECT_TRUE(restored.colour.r == copy.colour.r && restored.colour.g == copy.colour.g &&
                    restored.colour.b == copy.colour.b && restored.colour.a == copy.colour.a)
            << c.what;
        EXPECT_EQ(restored.offsetX, copy.offsetX) << c.what;
        EXPECT_EQ(restored.offsetY, copy.offsetY) << c.what;
        EXPECT_TRUE(std::equal(std::begin(restored.model), std::end(restored.model), copy.model)) << c.what;
        EXPECT_EQ(restored.texture, copy.texture) << c.what;
        EXPECT_EQ(restored.alphaTexture, copy.alphaTexture) << c.what;
        EXPECT_EQ(restored.maskTexture, copy.maskTexture) << c.what;
    }
}

// A state does not keep its texture alive. Once the last owner lets go, the state's leftover
// handle counts as no texture, so it matches a state that never had one.
TEST_F(RenderStateTest, AStaleTextureComparesLikeNoTexture)
{
    Ptr<Texture> temp = Texture::CreateEmptyMutableTexture(8, 8, 0, Kiln::TextureFormat::R8G8B8A8);
    RenderState stale, none;
    stale.SetTexture(temp);
    EXPECT_TRUE(stale.NeedsFlush(none));
    temp = nullptr;
    EXPECT_FALSE(stale.NeedsFlush(none));
}

TEST_F(RenderStateTest, ColoursPremultiplyAndBlend)
{
    RenderState s;
    // With true the channels are scaled by alpha before they are stored: 200 * 128 / 255 is 100.4,
    // kept as 100.
    s.SetColor(CIwColour{200, 100, 50, 128}, true);
    EXPECT_EQ(s.colour.r, 100);
    EXPECT_EQ(s.colour.g, 50);
    EXPECT_EQ(s.colour.b, 25);
    EXPECT_EQ(s.colour.a, 128);
    // Dividing the alpha out again can't recover what rounding lost: 100 * 255 / 128 is about 199,
    // hence the tolerance of 2.
    const CIwColour back = s.GetColor(true);
    EXPECT_NEAR(back.r, 200, 2);
    EXPECT_NEAR(back.g, 100, 2);
    EXPECT_NEAR(back.b, 50, 2);
    EXPECT_EQ(s.GetColor(false).r, 100);

    // With zero alpha there is nothing to divide by, so reading the colour back gives zero in all
    // channels, whatever was stored.
    s.SetColor(CIwColour{90, 80, 70, 0}, false);
    const CIwColour clear = s.GetColor(true);
    EXPECT_EQ(clear.r + clear.g + clear.b + clear.a, 0);

    s.SetColor(CIwColour{255, 128, 255, 255}, false);
    // The incoming colour is premultiplied first, to (128, 128, 0, 128), and then multiplied
    // channel by channel into the stored one.
    s.SetColorBlend(CIwColour{255, 255, 0, 128}, true);
    EXPECT_EQ(s.colour.r, 128);  // 255 * 128 / 255
    EXPECT_EQ(s.colour.g, 64);   // 128 * 128 / 255
    EXPECT_EQ(s.colour.b, 0);
    EXPECT_EQ(s.colour.a, 128);
}

TEST_F(RenderStateTest, TheModelTransformTakesTheSameFloatsFromAMatrix)
{
    CIwFMat m;
    float expected[12];
    // The nine matrix elements go in row by row, so i = 5 fills m.m[1][2] with 6; the translation
    // takes the last three floats.
    for (int i = 0; i < 9; ++i)
        m.m[i / 3][i % 3] = expected[i] = float(i + 1);
    m.t = CIwFVec3(10, 11, 12);
    expected[9] = 10;
    expected[10] = 11;
    expected[11] = 12;
    RenderState s, t;
    s.SetModelTransform(m);
    t.SetModelTransform(expected);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(s.model[i], t.model[i]) << i;
}

TEST_F(RenderStateTest, AlphaMaskMapsTheRectangleOntoTheMaskCoordinates)
{
    // Scaled by 2 and moved by (10, 20).
    const float t[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 10, 20, 0, 1};
    // Under this transform the rectangle covers x from 10 to 110 and y from 20 to 70 on the
    // screen.
    const float rect[4] = {0, 0, 50, 25};
    const float uvs[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    RenderState s;
    ASSERT_TRUE(s.SetAlphaMask(page, t, rect, uvs, true));
    EXPECT_EQ(s.maskTexture, page->getRef());
    EXPECT_TRUE(s.Key().maskFlag);
    EXPECT_FLOAT_EQ(s.Key().clipMask[2], 0.75f);
    // The screen point at the rectangle's far corner: (10 + 100, 20 + 50).
    const auto along = [&s](int row, float x, float y) {
        // A row of the mask matrix is read as a constant, an x factor and a y factor. Rows 0 and 1
        // take a screen point to 0..1 across the rectangle, so x = 110 gives (110 - 10) / 100 = 1.
        // Rows 2 and 3 take that result on to the mask's coordinates, so halfway across gives u =
        // 0.25 + 0.5 * 0.5 = 0.5.
        return s.Key().maskMatrix[row * 4] + s.Key().maskMatrix[row * 4 + 1] * x + s.Key().maskMatrix[row * 4 + 2] * y;
    };
    EXPECT_NEAR(along(0, 10, 20), 0, 1e-5);
    EXPECT_NEAR(along(0, 110, 70), 1, 1e-5);
    EXPECT_NEAR(along(1, 110, 70), 1, 1e-5);
    EXPECT_NEAR(along(1, 60, 20), 0, 1e-5);
    EXPECT_NEAR(along(2, 0.5f, 0), 0.5f, 1e-6);  // u halfway
    EXPECT_NEAR(along(3, 0, 1), 1.0f, 1e-6);     // v at the far edge

    // A transform that flattens the rectangle keeps the previous mask.
    const float flat[16] = {1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The flat matrix sends (x, y) to (x + y, x + y). Its determinant is 1 * 1 - 1 * 1 = 0, so
    // there is no way back from screen to rectangle; the call must return false before it has
    // changed the texture or the key.
    RenderState before = s;
    EXPECT_FALSE(s.SetAlphaMask(other, flat, rect, uvs, false));
    EXPECT_EQ(s.maskTexture, before.maskTexture);
    EXPECT_FALSE(s.NeedsFlush(before));

    s.RemoveAlphaMask();
    EXPECT_FALSE(s.maskTexture.isValid());
    // The flag still reads true after removal, so it does not tell whether a mask texture is set;
    // the texture handle does.
    EXPECT_TRUE(s.Key().maskFlag);
    EXPECT_FLOAT_EQ(s.Key().maskMatrix[0], 1);
    EXPECT_FLOAT_EQ(s.Key().clipMask[2], 0);
}

TEST(RenderBlendTest, BlendModesAndPrimitiveBits)
{
    using namespace kgfx::State;
    // Several modes share the same bits, such as 4 with 8 and 5 with 9, so a mode can't be
    // recovered from the state word. Modes 0, 1 and 10 add no blend bits.
    struct {
        uint32_t mode;
        uint64_t bits;
    } cases[] = {
        {0, 0},
        {1, 0},
        {2, blendFunction(BlendOne, BlendInvSrcAlpha)},
        {3, blendFunction(BlendOne, BlendOne)},
        {4, blendFunction(BlendDstColor, BlendInvSrcAlpha)},
        {5, blendFunction(BlendOne, BlendInvSrcColor)},
        {6, blendFunction(BlendSrcAlpha, BlendInvSrcAlpha)},
        {7, blendFunction(BlendSrcAlpha, BlendOne)},
        {8, blendFunction(BlendDstColor, BlendInvSrcAlpha)},
        {9, blendFunction(BlendOne, BlendInvSrcColor)},
        {10, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Kiln::GetBgfxBlendMode(c.mode), c.bits) << c.mode;
    EXPECT_EQ(Kiln::PTypeToBGFXMask(4), PtPoints);
    // The default state's other bits are mixed in to show that only the primitive bits decide the
    // result.
    EXPECT_EQ(Kiln::PTypeFromBGFXMask(RenderState::kDefaultBgfxState | PtLineStrip), 3u);
    EXPECT_EQ(RenderState::kDefaultBgfxState, kgfx::State::Default);
}

}  // namespace
