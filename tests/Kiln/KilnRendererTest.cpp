// The renderer over kgfx's recording back end: what ends up in which draw call.
#include "KilnRecordingBackEnd.h"
#include "Kiln/KilnRender2d.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_test.h"
#include "s3eSurface.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace {

using kgfx::test::RecordedDraw;
using kgfx::test::RecordedView;
using Kiln::Renderer;
using Kiln::RenderState;
using Kiln::Texture;

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override { start(kgfx::Limits{}); }
    void TearDown() override
    {
        renderer = nullptr;
        page = pageB = regionA = regionB = nullptr;
        kgfx::shutdown();
        g_s3eSurfaceGlobals.width = savedWidth;
        g_s3eSurfaceGlobals.height = savedHeight;
    }

    void start(const kgfx::Limits& limits)
    {
        ASSERT_TRUE(Kiln::test::StartRecordingBackEnd(320, 200, limits));
        savedWidth = g_s3eSurfaceGlobals.width;
        savedHeight = g_s3eSurfaceGlobals.height;
        g_s3eSurfaceGlobals.width = 320;
        g_s3eSurfaceGlobals.height = 200;
        renderer = new Renderer;
        renderer->Initialize();
        page = Texture::CreateEmptyMutableTexture(256, 256, 0, Kiln::TextureFormat::R8G8B8A8);
        pageB = Texture::CreateEmptyMutableTexture(64, 64, 0, Kiln::TextureFormat::R8G8B8A8);
        ASSERT_TRUE(page->isValid());
        regionA = Texture::CreateTextureRegion(page, 0, 0, 128, 64, false, "a");
        regionB = Texture::CreateTextureRegion(page, 128, 0, 64, 64, false, "b");
    }

    // The sprite paths' frame: 100 quads of one colour under every change that can end a
    // batch or keep it, drawn with a copy of rectUVs (the general path), as quads with rectUVs
    // or none, or as rectangles mixed with quads that are no rectangle at z 0 and rectangles
    // with other coordinates; with otherDraws, a triangle of the same state comes after every
    // sixteenth quad. The frame ends after the hundredth quad.
    enum SpriteMode { General, Quads, Rects };
    struct SpriteFrame {
        std::vector<RecordedDraw> draws;
        float lastU = -1;
    };
    SpriteFrame drawSpriteFrame(SpriteMode mode, bool otherDraws)
    {
        const Ptr<Texture> rotated = Texture::CreateTextureRegion(page, 0, 64, 32, 16, true, "r");
        const CIwFVec2 copy[4] = {Renderer::rectUVs[0], Renderer::rectUVs[1], Renderer::rectUVs[2],
                                  Renderer::rectUVs[3]};
        const float turned[12] = {0.8f, -0.6f, 0, 0.6f, 0.8f, 0, 0, 0, 1, 11.5f, -3.25f, 2.0f};
        const float moved[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 3.5f, -0.0f, 0};
        Ptr<Texture> doomed = Texture::CreateTextureRegion(pageB, 0, 0, 32, 32, false, "d");
        RenderState saved;
        renderer->Begin(nullptr);
        RenderState& s = renderer->currentState;
        for (int i = 0; i < 130; ++i) {
            switch (i) {
            case 0:
                s.SetTexture(regionA);
                break;
            case 10:
                s.SetColor(CIwColour{200, 100, 50, 128}, true);
                break;
            case 20:
                s.SetModelTransform(turned);
                break;
            case 30:
                s.SetModelTransform(moved);
                break;
            case 40:
                s.SetTexture(regionB);
                break;
            case 45:
                s.SetTexture(rotated);
                break;
            case 50:
                s.SetSortKey(2);
                break;
            case 55:
                s.SetSortKey(0);
                break;
            case 60:
                saved = s;
                s.SetBlendMode(Kiln::Video::Add);
                break;
            case 65:
                s = saved;
                break;
            case 70:
                s.SetVertexLayout(1);
                break;
            case 72:
                s.SetVertexLayout(0);
                break;
            case 80:
                s.SetTexture(doomed);
                break;
            case 85:
                doomed = nullptr;
                break;
            case 100:
                s.SetTexture(pageB, regionA);
                break;
            case 110:
                s.SetOffset(0.5f, -0.0f);
                break;
            case 120:
                s.SetTexture(nullptr);
                break;
            default:
                break;
            }
            const float x = float(i % 13) * 7.25f, y = float(i / 13) * 5.5f;
            const CIwFVec3 p[4] = {{x, y, 0}, {x + 4, y, 0}, {x + 4, y + 4, i % 9 ? 0 : -0.0f}, {x, y + 4, 0}};
            const CIwFVec2* uvs = mode == General ? copy : (i % 2 ? Renderer::rectUVs : nullptr);
            if (mode == Rects && i % 9 != 0)
                renderer->DrawRect(x, y, x + 4, y + 4, i % 7 == 3 ? copy : uvs);
            else
                renderer->DrawQuad(p, uvs, nullptr, false);
            if (otherDraws && i % 16 == 5) {
                // Another kind of draw of the same state between two sprites.
                const CIwFVec3 tri[3] = {{x, y, 0}, {x + 2, y, 0}, {x, y + 2, 0}};
                renderer->DrawTriangles(3, tri, copy, nullptr, false);
            }
            if (i == 90) {
                EXPECT_FALSE(s.texture.isValid());
            }
            if (i == 99) {
                SpriteFrame f;
                f.draws = endFrame().draws;
                // The latest draw of sort key 0 holds the quads after the texture was given up.
                const RecordedDraw* latest = nullptr;
                for (const RecordedDraw& d : f.draws) {
                    if (d.depth >> 24 == 0 && (!latest || d.depth > latest->depth))
                        latest = &d;
                }
                if (latest)
                    f.lastU = latest->attribute(latest->numVertices - 1, kgfx::Attrib::TexCoord0, 0);
                renderer->Begin(nullptr);
                return f;
            }
        }
        return SpriteFrame{};
    }

    // The frame of each mode records the general path's draws.
    void expectSpriteFramesMatch(std::initializer_list<SpriteMode> modes, bool otherDraws)
    {
        const SpriteFrame general = drawSpriteFrame(General, otherDraws);
        renderer->End();
        EXPECT_GE(general.draws.size(), 7u);
        for (SpriteMode mode : modes) {
            SCOPED_TRACE(mode == Quads ? "quads" : "rectangles");
            const SpriteFrame sprites = drawSpriteFrame(mode, otherDraws);
            renderer->End();
            ASSERT_EQ(general.draws.size(), sprites.draws.size());
            for (size_t d = 0; d < general.draws.size(); ++d) {
                SCOPED_TRACE("draw " + std::to_string(d));
                EXPECT_EQ(general.draws[d].vertices, sprites.draws[d].vertices);
                EXPECT_EQ(general.draws[d].indices, sprites.draws[d].indices);
                EXPECT_EQ(general.draws[d].state, sprites.draws[d].state);
                EXPECT_EQ(general.draws[d].depth, sprites.draws[d].depth);
            }
            EXPECT_EQ(sprites.lastU, 0.0f) << "the texture given up draws as none";
        }
    }

    // Starts kgfx over with arenas of that many vertices of the renderer's layout 0 and
    // 16-bit indices.
    void restart(uint32_t vertices, uint32_t indices)
    {
        renderer = nullptr;
        page = pageB = regionA = regionB = nullptr;
        kgfx::shutdown();
        kgfx::Limits limits;
        limits.transientVbSize = vertices * uint32_t(sizeof(Kiln::VertexPCT));
        limits.transientIbSize = indices * 2;
        start(limits);
    }

    // A unit quad at (x, y).
    void quad(float x = 0, float y = 0, const CIwColour* colours = nullptr)
    {
        const CIwFVec3 p[4] = {{x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0}};
        renderer->DrawQuad(p, nullptr, colours, false);
    }

    // Ends the frame and returns view 0 as it ran.
    RecordedView endFrame()
    {
        renderer->End();
        kgfx::frame();
        const auto& frames = kgfx::test::frames();
        if (frames.empty() || frames.back().views.empty())
            return RecordedView{};
        return frames.back().views.front();
    }

    static std::vector<uint32_t> sortKeys(const RecordedView& v)
    {
        std::vector<uint32_t> keys;
        for (const RecordedDraw& d : v.draws)
            keys.push_back(d.depth >> 24);
        return keys;
    }
    static std::vector<size_t> indexCounts(const RecordedView& v)
    {
        std::vector<size_t> counts;
        for (const RecordedDraw& d : v.draws)
            counts.push_back(d.indices.size());
        return counts;
    }

    Ptr<Renderer> renderer;
    Ptr<Texture> page, pageB, regionA, regionB;
    int32 savedWidth = 0, savedHeight = 0;
};

TEST_F(RendererTest, ChangesBakedIntoVerticesKeepOneBatchWhileWhatTheGPUSeesEndsIt)
{
    struct {
        const char* what;
        std::function<void(RenderState&)> change;
        size_t draws;
    } cases[] = {
        {"nothing", [](RenderState&) {}, 1},
        {"another region of the page", [this](RenderState& s) { s.SetTexture(regionB); }, 1},
        {"colour",
         [](RenderState& s) {
             s.SetColor(CIwColour{10, 20, 30, 40}, true);
         },
         1},
        {"offset", [](RenderState& s) { s.SetOffset(5, 7); }, 1},
        {"model", [](RenderState& s) { s.model[9] = 100; }, 1},
        {"another texture", [this](RenderState& s) { s.SetTexture(pageB); }, 2},
        {"blend mode", [](RenderState& s) { s.SetBlendMode(Kiln::Video::Add); }, 2},
        {"clip",
         [](RenderState& s) {
             s.SetClipEnabled(true);
             s.SetClipRect({1, 2, 30, 40});
         },
         2},
        {"projection", [](RenderState& s) { s.EditKey([&](auto& k) { k.projView[0] = 2; }); }, 2},
        {"sort key", [](RenderState& s) { s.SetSortKey(3); }, 2},
    };
    for (const auto& c : cases) {
        renderer->Begin(nullptr);
        renderer->currentState.SetTexture(regionA);
        quad();
        c.change(renderer->currentState);
        quad(2);
        const RecordedView v = endFrame();
        EXPECT_EQ(v.draws.size(), c.draws) << c.what;
        if (c.draws == 1 && !v.draws.empty()) {
            EXPECT_EQ(v.draws[0].indices.size(), 12u) << c.what;
        }
    }
}

TEST_F(RendererTest, AlternatingSortKeysFillTwoBatchesAndAThirdKeyTakesTheOlderOne)
{
    renderer->Begin(nullptr);
    for (int i = 0; i < 4; ++i) {
        renderer->currentState.SetSortKey(uint8_t(1 + i % 2));
        quad(float(i));
    }
    renderer->currentState.SetSortKey(3);
    quad(9);
    const RecordedView v = endFrame();
    EXPECT_EQ(sortKeys(v), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(indexCounts(v), (std::vector<size_t>{12, 12, 6}));
    // Key 1's batch ended first, key 3's (the primary one) next, key 2's at the end.
    ASSERT_EQ(v.draws.size(), 3u);
    EXPECT_EQ(v.draws[0].depth & 0xFFFFFF, 0u);
    EXPECT_EQ(v.draws[1].depth & 0xFFFFFF, 2u);
    EXPECT_EQ(v.draws[2].depth & 0xFFFFFF, 1u);
}

TEST_F(RendererTest, TwoStatesOfOneSortKeyEndTheirBatchAtEverySwitch)
{
    renderer->Begin(nullptr);
    for (int i = 0; i < 4; ++i) {
        renderer->currentState.SetTexture(i % 2 ? pageB : page);
        quad(float(i));
    }
    const RecordedView v = endFrame();
    ASSERT_EQ(v.draws.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(v.draws[i].depth, i) << "submission order within one key";
}

TEST_F(RendererTest, DrawsRunBySortKeyFirstAndSubmissionOrderSecond)
{
    renderer->Begin(nullptr);
    const uint8_t keys[] = {5, 1, 5, 0, 1};
    for (uint8_t k : keys) {
        renderer->currentState.SetSortKey(k);
        renderer->currentState.SetTexture(page);
        quad();
        renderer->DrawBatch();
    }
    const RecordedView v = endFrame();
    EXPECT_EQ(sortKeys(v), (std::vector<uint32_t>{0, 1, 1, 5, 5}));
    ASSERT_EQ(v.draws.size(), 5u);
    EXPECT_LT(v.draws[1].depth, v.draws[2].depth);
    EXPECT_EQ(v.mode, kgfx::ViewMode::DepthAscending);
    EXPECT_EQ(v.name, "Kiln::Renderer");
}

TEST_F(RendererTest, TheSubmissionCounterWrapsInTheDepthsLow24Bits)
{
    renderer->Begin(nullptr);
    renderer->InjectExternalDrawCalls(0xFFFFFF);
    renderer->currentState.SetSortKey(1);
    quad();
    renderer->DrawBatch();
    quad();
    const RecordedView v = endFrame();
    ASSERT_EQ(v.draws.size(), 2u);
    // The later draw wrapped to 0 and so runs first.
    EXPECT_EQ(v.draws[0].depth, 0x01000000u);
    EXPECT_EQ(v.draws[1].depth, 0x01FFFFFFu);
    EXPECT_EQ(renderer->GetLastDrawCalls(), 0x1000001u);
}

TEST_F(RendererTest, AFullDeferredBatchEndsAndA1536IndexDrawGoesToThePrimaryBatch)
{
    std::vector<CIwFVec3> pos(1024);
    std::vector<uint16_t> idx(1536);
    for (size_t i = 0; i < idx.size(); ++i)
        idx[i] = uint16_t(i % 1024);

    renderer->Begin(nullptr);
    renderer->currentState.SetSortKey(1);
    quad();  // primary
    renderer->currentState.SetSortKey(2);
    quad();  // deferred
    renderer->DrawTriangles(1024, pos.data(), nullptr, nullptr, false, 1536, idx.data());
    RecordedView v = endFrame();
    EXPECT_EQ(indexCounts(v), (std::vector<size_t>{6, 6, 1536}));

    // 1535 indices still fit a fresh deferred batch: the old one ends, the draw stays. The
    // deferred batch's copy came between the two key-1 quads, so those cannot share
    // transient memory and make two draw calls.
    renderer->Begin(nullptr);
    renderer->currentState.SetSortKey(1);
    quad();
    renderer->currentState.SetSortKey(2);
    quad();
    renderer->DrawTriangles(1024, pos.data(), nullptr, nullptr, false, 1535, idx.data());
    renderer->currentState.SetSortKey(1);
    quad();
    v = endFrame();
    EXPECT_EQ(indexCounts(v), (std::vector<size_t>{6, 6, 6, 1535}));
    EXPECT_EQ(sortKeys(v), (std::vector<uint32_t>{1, 1, 2, 2}));
}

TEST_F(RendererTest, PrimaryBatchesGrowInPlaceUntilTheTransientArenaRunsOut)
{
    restart(100, 1 << 15);

    renderer->Begin(nullptr);
    for (int i = 0; i < 30; ++i)
        quad(float(i));
    const RecordedView v = endFrame();
    ASSERT_EQ(v.draws.size(), 1u) << "one batch, extended in place";
    EXPECT_EQ(v.draws[0].numVertices, 100u);
    EXPECT_EQ(v.draws[0].indices.size(), 150u);
    EXPECT_EQ(v.draws[0].indices[149], 99u);
    EXPECT_FLOAT_EQ(v.draws[0].attribute(96, kgfx::Attrib::Position, 0), 24.0f) << "the 25th quad";
    EXPECT_EQ(renderer->GetLastVertices(), 100u) << "the dropped draws are not counted";
    EXPECT_EQ(renderer->GetLastIndices(), 150u);

    // The next frame has the whole arena again.
    renderer->Begin(nullptr);
    quad();
    EXPECT_EQ(endFrame().draws.size(), 1u);
}

TEST_F(RendererTest, BatchesTakeFromTheArenasOnlyWhatTheyHold)
{
    // Arenas of exactly eight quads: every batch, and the deferred batch's copy, must start
    // right after the data before it for all eight to be drawn; a ninth finds no room.
    restart(8 * 4, 8 * 6);
    struct {
        const char* what;
        std::function<void(RenderState&, int)> set;
        int quads;
        std::vector<uint32_t> sortKeys;
    } cases[] = {
        {"two textures, one after the other",
         [this](RenderState& s, int i) { s.SetTexture(i < 4 ? page : pageB); },
         9,
         {0, 0}},
        {"two sort keys in turn, the second in the deferred batch",
         [](RenderState& s, int i) { s.SetSortKey(uint8_t(1 + i % 2)); },
         8,
         {1, 2}},
    };
    for (const auto& c : cases) {
        renderer->Begin(nullptr);
        for (int i = 0; i < c.quads; ++i) {
            c.set(renderer->currentState, i);
            quad(float(i));
        }
        const RecordedView v = endFrame();
        EXPECT_EQ(sortKeys(v), c.sortKeys) << c.what;
        EXPECT_EQ(indexCounts(v), (std::vector<size_t>{24, 24})) << c.what;
        EXPECT_EQ(renderer->GetLastVertices(), 32u) << c.what;
        // Both ways the eighth quad is the second batch's last.
        if (v.draws.size() == 2) {
            EXPECT_FLOAT_EQ(v.draws[1].attribute(12, kgfx::Attrib::Position, 0), 7.0f) << c.what;
        }
    }
}

TEST_F(RendererTest, EmptyDrawsDrawNothing)
{
    renderer->Begin(nullptr);
    const CIwFVec3 p[3] = {};
    const uint16_t idx[3] = {0, 1, 2};
    const float xs[3] = {};
    renderer->DrawTriangles(3, p, nullptr, nullptr, false, 0, idx);
    renderer->DrawTriangles(0, p, nullptr, nullptr, false);
    renderer->DrawPrimitiveAdvanced(Renderer::Triangles, xs, 1, xs, 1, xs, 1, 3, nullptr, nullptr, false, nullptr, 3);
    renderer->DrawPrimitiveAdvanced(Renderer::Triangles, xs, 1, xs, 1, xs, 1, 3, nullptr, nullptr, false, idx, 0);
    EXPECT_TRUE(endFrame().draws.empty());
    EXPECT_EQ(renderer->GetLastVertices(), 0u);
    EXPECT_EQ(renderer->GetLastIndices(), 0u);
}

TEST_F(RendererTest, VerticesAreTransformedColouredAndMappedOnTheCPU)
{
    renderer->Begin(nullptr);
    RenderState& s = renderer->currentState;
    s.SetTexture(regionB);  // (128, 0) 64 x 64 of a 256 page
    s.SetColor(CIwColour{255, 255, 255, 128}, false);
    s.SetOffset(10, 20);
    s.model[0] = 2;   // x scaled by 2
    s.model[10] = 5;  // moved down 5
    const CIwColour colours[4] = {{255, 0, 0, 255}, {255, 255, 255, 0}, {200, 100, 50, 128}, {0, 0, 0, 0}};
    quad(1, 1, colours);
    RecordedView v = endFrame();
    ASSERT_EQ(v.draws.size(), 1u);
    const RecordedDraw& d = v.draws[0];
    using A = kgfx::Attrib;
    EXPECT_FLOAT_EQ(d.attribute(0, A::Position, 0), 2 * 1 + 10);
    EXPECT_FLOAT_EQ(d.attribute(0, A::Position, 1), 1 + 5 + 20);
    EXPECT_FLOAT_EQ(d.attribute(2, A::Position, 0), 2 * 2 + 10);
    // Vertex 2: (200, 100, 50) premultiplied by 128 -> (100, 50, 25), then times the state.
    EXPECT_NEAR(d.attribute(2, A::Color0, 0), 100 / 255.0f, 1e-4);
    EXPECT_NEAR(d.attribute(2, A::Color0, 1), 50 / 255.0f, 1e-4);
    EXPECT_NEAR(d.attribute(2, A::Color0, 3), (128 * 128 / 255) / 255.0f, 1e-4);
    EXPECT_NEAR(d.attribute(0, A::Color0, 3), 128 / 255.0f, 1e-4);
    EXPECT_NEAR(d.attribute(1, A::Color0, 0), 0.0f, 1e-4) << "alpha 0 premultiplies to black";
    // rectUVs through the region's corners, a tenth of a texel inside.
    const float du = 1.0f / 256;
    EXPECT_FLOAT_EQ(d.attribute(0, A::TexCoord0, 0), 128 * du + du / 10);
    EXPECT_FLOAT_EQ(d.attribute(0, A::TexCoord0, 1), du / 10);
    EXPECT_FLOAT_EQ(d.attribute(2, A::TexCoord0, 0), 192 * du - du / 10);
    EXPECT_FLOAT_EQ(d.attribute(2, A::TexCoord0, 1), 64 * du - du / 10);

    // One colour for all, not multiplied by the state; additive premultiplied drops alpha.
    renderer->Begin(nullptr);
    s.SetTexture(nullptr);
    s.SetColor(CIwColour{0, 0, 0, 0}, false);
    s.SetBlendMode(Kiln::Video::PremultipliedAdd);
    const CIwColour one[1] = {{255, 255, 255, 102}};
    const CIwFVec3 p[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const CIwFVec2 uv[4] = {{0.5f, 0.5f}, {1, 0}, {1, 1}, {0, 1}};
    renderer->DrawQuad(p, uv, one, true);
    v = endFrame();
    ASSERT_EQ(v.draws.size(), 1u);
    EXPECT_NEAR(v.draws[0].attribute(3, A::Color0, 0), 102 / 255.0f, 1e-4);
    EXPECT_NEAR(v.draws[0].attribute(3, A::Color0, 3), 0.0f, 1e-4);
    EXPECT_FLOAT_EQ(v.draws[0].attribute(0, A::TexCoord0, 0), 0.0f) << "no texture: UV 0";
    EXPECT_EQ(v.draws[0].state & kgfx::State::BlendMask,
              kgfx::State::blendFunction(kgfx::State::BlendOne, kgfx::State::BlendOne));
}

TEST_F(RendererTest, EveryVertexFollowsTheModelOffsetAndCornerMappingInBothLayouts)
{
    // A full model (rotation, shear, z terms and translation), an offset and points inside
    // the region, so that no term of the mapping drops out.
    const Ptr<Texture> turned = Texture::CreateTextureRegion(page, 16, 32, 64, 32, true, "turned");
    // A model that only moves takes a way of its own; five vertices leave one after the pairs.
    const float fullModel[12] = {0.8f, -0.6f, 0.25f, 0.6f, 0.8f, -0.5f, 0.3f, 0.7f, 1.5f, 11.5f, -3.25f, 2.0f};
    const float movedModel[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 11.5f, -3.25f, 2.0f};
    const CIwFVec3 p[5] = {{1.5f, 2.25f, 0.5f}, {7, -3, 1}, {-2.5f, 4, -1}, {0.125f, 9, 3}, {5, 5, 0}};
    const CIwFVec2 st[5] = {{0.3f, 0.6f}, {0.9f, 0.1f}, {0.45f, 0.85f}, {0, 1}, {0.7f, 0.2f}};
    const uint16_t idx[3] = {0, 1, 4};
    struct {
        const char* what;
        uint32_t layout;
        Texture* texture;
        const float* model;
    } cases[] = {
        {"layout 0, region", 0, regionB, fullModel},         {"layout 0, rotated region", 0, turned, fullModel},
        {"layout 1, region", 1, regionB, fullModel},         {"layout 1, rotated region", 1, turned, fullModel},
        {"layout 0, region, moved", 0, regionB, movedModel}, {"layout 1, rotated region, moved", 1, turned, movedModel},
    };
    using A = kgfx::Attrib;
    for (const auto& c : cases) {
        const float* model = c.model;
        renderer->Begin(nullptr);
        RenderState& s = renderer->currentState;
        s.SetVertexLayout(c.layout);
        s.SetTexture(c.texture);
        s.SetModelTransform(model);
        s.SetOffset(4.75f, -1.5f);
        renderer->DrawTriangles(5, p, st, nullptr, false, 3, idx);
        const RecordedView v = endFrame();
        ASSERT_EQ(v.draws.size(), 1u) << c.what;
        const RecordedDraw& d = v.draws[0];
        const CIwFVec2* k = c.texture->resolve().uvs;
        const bool rotated = c.texture == turned.Get();
        for (uint32_t i = 0; i < 5; ++i) {
            const float x = p[i].x, y = p[i].y, z = c.layout == 0 ? p[i].z : 0.0f;
            const float a = st[i].x, b = st[i].y;
            const float u = rotated ? k[0].x + (k[3].x - k[0].x) * b * (1 - a) + (k[2].x - k[1].x) * a * b
                                    : k[0].x + (k[1].x - k[0].x) * a * (1 - b) + (k[2].x - k[3].x) * a * b;
            const float w = rotated ? k[0].y + (k[1].y - k[0].y) * a * (1 - b) + (k[2].y - k[3].y) * a * b
                                    : k[0].y + (k[3].y - k[0].y) * b * (1 - a) + (k[2].y - k[1].y) * a * b;
            EXPECT_FLOAT_EQ(d.attribute(i, A::Position, 0),
                            model[0] * x + model[3] * y + model[6] * z + model[9] + 4.75f)
                << c.what << ", vertex " << i;
            EXPECT_FLOAT_EQ(d.attribute(i, A::Position, 1),
                            model[1] * x + model[4] * y + model[7] * z + model[10] - 1.5f)
                << c.what << ", vertex " << i;
            if (c.layout == 0) {
                EXPECT_FLOAT_EQ(d.attribute(i, A::Position, 2), model[2] * x + model[5] * y + model[8] * z + model[11])
                    << c.what << ", vertex " << i;
            }
            EXPECT_FLOAT_EQ(d.attribute(i, A::TexCoord0, 0), u) << c.what << ", vertex " << i;
            EXPECT_FLOAT_EQ(d.attribute(i, A::TexCoord0, 1), w) << c.what << ", vertex " << i;
            EXPECT_NEAR(d.attribute(i, A::Color0, 3), 1.0f, 1e-6) << c.what << ", vertex " << i;
        }
    }

    // A textured draw of more than four vertices without UVs goes round rectUVs' corners.
    renderer->Begin(nullptr);
    renderer->currentState.SetTexture(page);
    const CIwFVec3 six[6] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {3, 0, 0}};
    renderer->DrawTriangles(6, six, nullptr, nullptr, false);
    const RecordedView v = endFrame();
    ASSERT_EQ(v.draws.size(), 1u);
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(v.draws[0].attribute(i, A::TexCoord0, 0), Renderer::rectUVs[i % 4].x) << "vertex " << i;
        EXPECT_FLOAT_EQ(v.draws[0].attribute(i, A::TexCoord0, 1), Renderer::rectUVs[i % 4].y) << "vertex " << i;
    }
}

// A run of rectangles draws the bytes and indices of the DrawPrimitive of their corners and
// coordinates, in both layouts, through regions, a rotated region, no texture and a stale one,
// under a full model and one that only moves.
TEST_F(RendererTest, RectanglesDrawAsThePrimitiveOfTheirCorners)
{
    const Ptr<Texture> turned = Texture::CreateTextureRegion(page, 16, 32, 64, 32, true, "turned");
    const Kiln::TextureRef staleRef = Texture::CreateTextureRegion(pageB, 0, 0, 32, 32, false, "stale")->getRef();
    const float fullModel[12] = {0.8f, -0.6f, 0.25f, 0.6f, 0.8f, -0.5f, 0.3f, 0.7f, 1.5f, 11.5f, -3.25f, 2.0f};
    const float movedModel[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 11.5f, -3.25f, 2.0f};
    // The last one at -0, and a model that moves the rectangles back by the offset.
    const Renderer::TexturedRect rects[6] = {{1.5f, 2.25f, 9, 7.5f, 0.1f, 0.2f, 0.35f, 0.6f},
                                             {-3, 4, 0.5f, 12, 0.6f, 0.05f, 0.9f, 0.4f},
                                             {10, 10, 10.25f, 30, 0, 0, 1, 1},
                                             {1.5f, 2.25f, 9, 7.5f, 0.1f, 0.2f, 0.35f, 0.6f},
                                             {-7, -7, 70, 7, 0.3f, 0.7f, 0.2f, 0.95f},
                                             {-0.0f, -0.0f, 6.75f, 1.5f, -0.0f, 0.5f, 0.125f, -0.0f}};
    const float backModel[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, -4.75f, 1.5f, -0.0f};
    std::vector<CIwFVec3> corners;
    std::vector<CIwFVec2> uvs;
    std::vector<uint16_t> indices;
    for (uint16_t q = 0; q < 6; ++q) {
        const auto& r = rects[q];
        corners.insert(corners.end(), {{r.x0, r.y0, 0}, {r.x1, r.y0, 0}, {r.x1, r.y1, 0}, {r.x0, r.y1, 0}});
        uvs.insert(uvs.end(), {{r.u0, r.v0}, {r.u1, r.v0}, {r.u1, r.v1}, {r.u0, r.v1}});
        for (uint16_t k : {0, 1, 2, 0, 2, 3})
            indices.push_back(uint16_t(q * 4 + k));
    }
    struct {
        const char* what;
        uint32_t layout;
        Texture* texture;
        const float* model;
        uint32_t count;
        bool stale = false;
    } cases[] = {
        {"layout 0, region", 0, regionB, fullModel, 5},
        {"layout 0, rotated region", 0, turned, fullModel, 5},
        {"layout 0, moved", 0, regionA, movedModel, 6},
        {"layout 0, rotated region, moved", 0, turned, movedModel, 6},
        {"layout 0, moved back to -0", 0, regionB, backModel, 6},
        {"layout 0, no texture, moved", 0, nullptr, movedModel, 6},
        {"layout 0, stale texture, moved", 0, nullptr, backModel, 6, true},
        {"layout 0, one rectangle", 0, regionA, movedModel, 1},
        {"layout 0, no texture", 0, nullptr, fullModel, 5},
        {"layout 0, stale texture", 0, nullptr, fullModel, 5, true},
        {"layout 1, region", 1, regionB, fullModel, 5},
        {"layout 1, rotated region, moved", 1, turned, movedModel, 5},
    };
    for (const auto& c : cases) {
        std::vector<RecordedDraw> drawn[2];
        for (int way = 0; way < 2; ++way) {
            renderer->Begin(nullptr);
            RenderState& s = renderer->currentState;
            s.SetVertexLayout(c.layout);
            if (c.stale)
                s.texture = staleRef;
            else
                s.SetTexture(c.texture);
            s.SetModelTransform(c.model);
            s.SetOffset(4.75f, -1.5f);
            s.SetColor(CIwColour{200, 100, 50, 180}, true);
            // A quad before, so that the run's indices start after other vertices.
            quad(3, 4);
            if (way == 0)
                renderer->DrawRects(rects, c.count);
            else
                renderer->DrawTriangles(int32_t(c.count * 4), corners.data(), uvs.data(), nullptr, false,
                                        int32_t(c.count * 6), indices.data());
            drawn[way] = endFrame().draws;
        }
        ASSERT_EQ(drawn[0].size(), 1u) << c.what;
        ASSERT_EQ(drawn[1].size(), 1u) << c.what;
        EXPECT_EQ(drawn[0][0].numVertices, 4 + c.count * 4) << c.what;
        EXPECT_TRUE(drawn[0][0].vertices == drawn[1][0].vertices) << c.what;
        EXPECT_EQ(drawn[0][0].indices, drawn[1][0].indices) << c.what;
    }
    // Nothing to draw, or more than sixteen-bit indices reach: no draw.
    renderer->Begin(nullptr);
    renderer->DrawRects(rects, 0);
    renderer->DrawRects(nullptr, 3);
    std::vector<Renderer::TexturedRect> tooMany(16385, rects[0]);
    renderer->DrawRects(tooMany.data(), uint32_t(tooMany.size()));
    EXPECT_TRUE(endFrame().draws.empty());
}

TEST_F(RendererTest, TheTwoComponentLayoutAndStridedPositions)
{
    renderer->Begin(nullptr);
    renderer->currentState.SetVertexLayout(1);
    renderer->currentState.SetTexture(page);
    const CIwFVec2 p[4] = {{1, 2}, {3, 2}, {3, 4}, {1, 4}};
    renderer->DrawQuad(p, Renderer::GetRectUVs(Kiln::Rot90), nullptr, false);
    const RecordedView v = endFrame();
    ASSERT_EQ(v.draws.size(), 1u);
    const RecordedDraw& d = v.draws[0];
    EXPECT_EQ(d.layout.getStride(), 20u);
    EXPECT_FLOAT_EQ(d.attribute(2, kgfx::Attrib::Position, 0), 3);
    EXPECT_FLOAT_EQ(d.attribute(2, kgfx::Attrib::Position, 1), 4);
    EXPECT_FLOAT_EQ(d.attribute(0, kgfx::Attrib::TexCoord0, 1), 1) << "Rot90's first corner is (0, 1)";
    EXPECT_EQ(d.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
}

TEST_F(RendererTest, ViewsClearOnlyWhenGivenAColourAndBeginClearsToTransparentBlack)
{
    Kiln::Framebuffer target(64, 32, 0, kgfx::TextureFormat::RGBA8);
    ASSERT_EQ(target.width, 64);
    renderer->Begin(&target);
    EXPECT_EQ(renderer->GetViewRect(), (Kiln::RectT<int>{0, 0, 64, 32}));
    EXPECT_TRUE(renderer->IsRenderToTexture());
    const uint16_t plain = renderer->AddView(nullptr);
    EXPECT_EQ(renderer->GetViewRect(), (Kiln::RectT<int>{0, 0, 320, 200}));
    quad();
    const CIwColour red{255, 0, 0, 128};
    const uint16_t cleared = renderer->AddView(nullptr, &red);
    EXPECT_EQ(renderer->AllocView(), 3);
    renderer->End();
    kgfx::frame();
    const auto& views = kgfx::test::frames().back().views;
    ASSERT_EQ(views.size(), 2u) << "view 0 is touched, view 1 has a draw, view 2 neither";
    EXPECT_EQ(views[0].id, 0);
    EXPECT_EQ(views[0].clearFlags, kgfx::Clear::Color);
    EXPECT_EQ(views[0].clearRgba, 0u);
    EXPECT_EQ(views[0].frameBuffer, target.frameBuffer.idx);
    EXPECT_EQ(views[1].id, plain);
    EXPECT_EQ(views[1].clearFlags, kgfx::Clear::None);
    EXPECT_EQ(views[1].draws.size(), 1u);
    (void)cleared;

    // The cleared view's colour, red in the top byte.
    renderer->Begin(nullptr, red);
    renderer->End();
    kgfx::frame();
    EXPECT_EQ(kgfx::test::frames().back().views.at(0).clearRgba, 0xFF000080u);
}

TEST_F(RendererTest, ClipRectanglesBecomeScissorsAndEndResetsTheState)
{
    renderer->Begin(nullptr);
    RenderState& s = renderer->currentState;
    s.SetCurrentClipRect(renderer->GetViewRect(), {10, 20, 30, 40}, false);
    quad();
    s.SetClipEnabled(false);
    quad();
    const RecordedView v = endFrame();
    ASSERT_EQ(v.draws.size(), 2u);
    EXPECT_TRUE(v.draws[0].scissored);
    EXPECT_EQ(v.draws[0].scissorX, 10);
    EXPECT_EQ(v.draws[0].scissorHeight, 40);
    EXPECT_FALSE(v.draws[1].scissored);

    // After End the defaults hold: premultiplied blending, white, identity transforms.
    EXPECT_FALSE(s.Key().clipEnabled);
    EXPECT_EQ(s.Key().blendMode, uint32_t(Kiln::Video::PremultipliedAlpha));
    EXPECT_EQ(s.colour.r, 255);
    EXPECT_EQ(s.colour.a, 255);
    EXPECT_EQ(s.Key().bgfxState, RenderState::kDefaultBgfxState);
    EXPECT_FLOAT_EQ(s.model[0], 1);
    EXPECT_FALSE(s.texture.isValid());
}

TEST_F(RendererTest, AStaleTextureDrawsUntextured)
{
    Ptr<Texture> temp = Texture::CreateEmptyMutableTexture(8, 8, 0, Kiln::TextureFormat::R8G8B8A8);
    renderer->Begin(nullptr);
    renderer->currentState.SetTexture(temp);
    temp = nullptr;
    quad();
    const RecordedView v = endFrame();
    ASSERT_EQ(v.draws.size(), 1u);
    EXPECT_TRUE(v.draws[0].textures.empty());
    EXPECT_FLOAT_EQ(v.draws[0].attribute(2, kgfx::Attrib::TexCoord0, 0), 0.0f);
}

}  // namespace

namespace {

// Rotated regions map (s, t) through their corners the other way round; draws that are not
// quads and strided positions without a z array take the general vertex loop.
TEST_F(RendererTest, RotatedRegionsLongDrawsAndMissingStridedArrays)
{
    const Ptr<Texture> turned = Texture::CreateTextureRegion(page, 16, 32, 64, 32, true, "turned");
    ASSERT_TRUE(turned->isValid());
    ASSERT_TRUE(turned->resolve().flags & Kiln::TEXTURE_ROTATED);
    const CIwFVec2* c = turned->resolve().uvs;
    renderer->Begin(nullptr);
    RenderState& s = renderer->currentState;
    s.SetTexture(turned);
    const CIwFVec3 p[6] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 2, 0}, {3, 2, 0}};
    const CIwFVec2 st[6] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.25f, 0.75f}, {0.5f, 0.5f}};
    const CIwColour colours[6] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255},
                                  {255, 255, 255, 255}, {255, 0, 0, 255},     {0, 255, 0, 51}};
    renderer->DrawTriangles(6, p, st, colours, false);
    RecordedView v = endFrame();
    ASSERT_EQ(v.draws.size(), 1u);
    using A = kgfx::Attrib;
    for (int i = 0; i < 6; ++i) {
        const float a = st[i].x, b = st[i].y;
        const float u = c[0].x + (c[3].x - c[0].x) * b * (1 - a) + (c[2].x - c[1].x) * a * b;
        const float w = c[0].y + (c[1].y - c[0].y) * a * (1 - b) + (c[2].y - c[3].y) * a * b;
        EXPECT_FLOAT_EQ(v.draws[0].attribute(uint32_t(i), A::TexCoord0, 0), u) << "vertex " << i;
        EXPECT_FLOAT_EQ(v.draws[0].attribute(uint32_t(i), A::TexCoord0, 1), w) << "vertex " << i;
    }
    EXPECT_FLOAT_EQ(v.draws[0].attribute(5, A::Position, 0), 3);
    EXPECT_NEAR(v.draws[0].attribute(5, A::Color0, 1), (255 * 51 / 255) / 255.0f, 1e-4);
    EXPECT_NEAR(v.draws[0].attribute(5, A::Color0, 3), 51 / 255.0f, 1e-4);
    EXPECT_EQ(v.draws[0].indices, (std::vector<uint16_t>{0, 1, 2, 3, 4, 5}));

    // Strided positions with y from every second float and no z array at all.
    renderer->Begin(nullptr);
    s.model[2] = 7;  // z takes 7 times x: a missing z array must read 0, not garbage
    const float xs[5] = {1, 2, 3, 4, 5}, ys[10] = {10, 0, 20, 0, 30, 0, 40, 0, 50, 0};
    const uint16_t idx[3] = {0, 2, 4};
    renderer->DrawPrimitiveAdvanced(Renderer::Triangles, xs, 1, ys, 2, nullptr, 1, 5, nullptr, nullptr, false, idx, 3);
    v = endFrame();
    ASSERT_EQ(v.draws.size(), 1u);
    EXPECT_FLOAT_EQ(v.draws[0].attribute(4, A::Position, 0), 5);
    EXPECT_FLOAT_EQ(v.draws[0].attribute(4, A::Position, 1), 50);
    EXPECT_FLOAT_EQ(v.draws[0].attribute(4, A::Position, 2), 35);
}

}  // namespace

namespace {

// A state that has let several draws join its batch is compared again after every change
// that the GPU sees, however the caller made it.
TEST_F(RendererTest, AStateChangedAfterSeveralDrawsOfOneBatchStillEndsIt)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Kiln::ShaderProgramBGFX program("vs_test", "fs_test");
    struct {
        const char* what;
        std::function<void(RenderState&)> change;
        size_t draws;
    } cases[] = {
        // A NaN never compares equal, not even to itself: each draw ends the batch.
        {"a NaN projection", [nan](RenderState& s) { s.EditKey([&](auto& k) { k.projView[5] = nan; }); }, 3},
        {"nothing", [](RenderState&) {}, 1},
        {"another region of the page", [this](RenderState& s) { s.SetTexture(regionB); }, 1},
        {"model, offset and colour",
         [](RenderState& s) {
             s.model[0] = 3;
             s.SetOffset(1, 2);
             s.colour.g = 7;
         },
         1},
        {"the SDF floats while SDF is off", [](RenderState& s) { s.EditKey([&](auto& k) { k.sdfParams[1] = 0.25f; }); },
         1},
        {"the clip rectangle while clipping is off",
         [](RenderState& s) { s.EditKey([&](auto& k) { k.clipRect.width = 9; }); }, 1},
        {"another texture", [this](RenderState& s) { s.SetTexture(pageB); }, 2},
        {"a projection float", [](RenderState& s) { s.EditKey([&](auto& k) { k.projView[13] = 0.5f; }); }, 2},
        {"the layout", [](RenderState& s) { s.SetVertexLayout(1); }, 2},
        {"the state word", [](RenderState& s) { s.EditKey([&](auto& k) { k.bgfxState &= ~uint64_t(1); }); }, 2},
        {"the alpha texture", [this](RenderState& s) { s.alphaTexture = pageB->getRef(); }, 2},
        {"the mask matrix", [](RenderState& s) { s.EditKey([&](auto& k) { k.maskMatrix[7] = 2; }); }, 2},
        {"the mask flag", [](RenderState& s) { s.EditKey([&](auto& k) { k.maskFlag = true; }); }, 2},
        {"the mask coordinates", [](RenderState& s) { s.EditKey([&](auto& k) { k.clipMask[3] = 1; }); }, 2},
        {"the clip", [](RenderState& s) { s.SetClipEnabled(true); }, 2},
        {"the blend mode", [](RenderState& s) { s.SetBlendMode(Kiln::Video::Screen); }, 2},
        {"the shader", [&program](RenderState& s) { s.SetShader(&program); }, 2},
        {"the alpha threshold", [](RenderState& s) { s.SetAlphaThreshold(0.5f); }, 2},
        {"SDF on", [](RenderState& s) { s.SetSdfEnabled(true); }, 2},
        {"the sort key", [](RenderState& s) { s.SetSortKey(4); }, 2},
    };
    for (const auto& c : cases) {
        renderer->Begin(nullptr);
        renderer->currentState.SetTexture(regionA);
        for (int i = 0; i < 3; ++i)
            quad(float(i));
        c.change(renderer->currentState);
        quad(3);
        quad(4);
        const RecordedView v = endFrame();
        EXPECT_EQ(v.draws.size(), c.draws) << c.what;
        EXPECT_EQ(renderer->GetLastIndices(), 30u) << c.what;
        const std::vector<size_t> counts[] = {{30}, {18, 12}, {18, 6, 6}};
        EXPECT_EQ(indexCounts(v), counts[c.draws - 1]) << c.what;
    }

    // With SDF on, its floats count.
    renderer->Begin(nullptr);
    renderer->currentState.SetSdfEnabled(true);
    for (int i = 0; i < 3; ++i)
        quad(float(i));
    renderer->currentState.EditKey([&](auto& k) { k.sdfOutlineColor[2] = 1; });
    quad(3);
    EXPECT_EQ(endFrame().draws.size(), 2u);

    // A texture of the batch that goes stale compares like no texture.
    Ptr<Texture> temp = Texture::CreateEmptyMutableTexture(8, 8, 0, Kiln::TextureFormat::R8G8B8A8);
    renderer->Begin(nullptr);
    renderer->currentState.SetTexture(temp);
    for (int i = 0; i < 3; ++i)
        quad(float(i));
    const Ptr<Texture> other = Texture::CreateEmptyMutableTexture(8, 8, 0, Kiln::TextureFormat::R8G8B8A8);
    renderer->currentState.SetTexture(other);
    quad(3);
    renderer->currentState.SetTexture(temp);
    temp = nullptr;
    quad(4);
    renderer->currentState.SetTexture(nullptr);
    quad(5);
    EXPECT_EQ(indexCounts(endFrame()), (std::vector<size_t>{18, 6, 12}));
}

// A quad of one colour with rectUVs (or none) that continues the batch of the quad before,
// with no change of the state's batch key since, takes a path of its own. The same frames
// drawn with a copy of rectUVs, which takes the general path, must record the same draws,
// whatever changes in between: regions of one page, a rotated model, the sort key (the
// deferred batch), a saved state put back, the layout, a texture given up while the state
// still names it.
TEST_F(RendererTest, RunsOfSpritesRecordWhatTheGeneralPathRecords)
{
    expectSpriteFramesMatch({Quads}, false);
}

// A rectangle under a model that only moves it takes a path of its own too; triangles of the
// same state between the sprites take room that the sprites counted on. Both sprite paths must
// still record what the general path records.
TEST_F(RendererTest, RectanglesAndOtherDrawsBetweenSpritesRecordWhatTheGeneralPathRecords)
{
    expectSpriteFramesMatch({Quads, Rects}, true);
}

// A sprite counts on the room its batch's chunk had when the sprite before joined; a draw of
// another kind in between takes from that room. Left with less than a quad's, the next
// sprite must make room as any draw does, and record what the general path records.
TEST_F(RendererTest, ASpriteAfterADrawThatTookTheChunksRoomMakesRoomAgain)
{
    const CIwFVec2 copy[4] = {Renderer::rectUVs[0], Renderer::rectUVs[1], Renderer::rectUVs[2], Renderer::rectUVs[3]};
    std::vector<CIwFVec3> fill;
    const auto drawFrame = [&](bool general) {
        renderer->Begin(nullptr);
        renderer->currentState.SetTexture(regionA);
        const CIwFVec2* uvs = general ? copy : nullptr;
        renderer->DrawRect(0, 0, 4, 4, uvs);
        renderer->DrawRect(4, 0, 8, 4, uvs);
        // The first draw reserved its four vertices and a chunk beyond; three are left after this.
        fill.assign(4089, CIwFVec3(1, 2, 0));
        renderer->DrawTriangles(int32_t(fill.size()), fill.data(), nullptr, nullptr, false);
        renderer->DrawRect(8, 0, 12, 4, uvs);
        renderer->DrawRect(12, 0, 16, 4, uvs);
        return endFrame().draws;
    };
    const std::vector<RecordedDraw> general = drawFrame(true);
    const std::vector<RecordedDraw> sprites = drawFrame(false);
    ASSERT_EQ(general.size(), sprites.size());
    ASSERT_EQ(renderer->GetLastVertices(), 4105u);
    for (size_t d = 0; d < general.size(); ++d) {
        EXPECT_EQ(general[d].numVertices, sprites[d].numVertices) << "draw " << d;
        EXPECT_EQ(general[d].vertices, sprites[d].vertices) << "draw " << d;
        EXPECT_EQ(general[d].indices, sprites[d].indices) << "draw " << d;
    }
}

// The renderer decides twice whether a draw joins the open batch: a fast comparison of the
// bytes its batch key keeps, taken once a draw has joined, and NeedsFlush. Every field of the
// state is changed in turn before the third draw of a batch (the first draw that takes the
// fast path), with clipping and the distance field off and on: the draw must start a new
// batch exactly when NeedsFlush says so. A field added to the state needs a row here.
TEST_F(RendererTest, TheBatchKeyAndNeedsFlushAgreeOnEveryField)
{
    static_assert(sizeof(RenderState) == 320, "a field was added to the render state: give it a row below");
    Kiln::ShaderProgramBGFX program("vs_test", "fs_test");
    struct Row {
        std::string what;
        std::function<void(RenderState&)> change;
    };
    std::vector<Row> rows = {
        {"offset x", [](RenderState& s) { s.offsetX = 3; }},
        {"offset y", [](RenderState& s) { s.offsetY = 3; }},
        {"colour", [](RenderState& s) { s.colour.b = 9; }},
        {"vertex layout", [](RenderState& s) { s.SetVertexLayout(1); }},
        {"state word", [](RenderState& s) { s.EditKey([&](auto& k) { k.bgfxState &= ~uint64_t(2); }); }},
        {"sort key", [](RenderState& s) { s.SetSortKey(5); }},
        {"texture, same page", [this](RenderState& s) { s.texture = regionB->getRef(); }},
        {"texture, other page", [this](RenderState& s) { s.texture = pageB->getRef(); }},
        {"alpha texture", [this](RenderState& s) { s.alphaTexture = pageB->getRef(); }},
        {"mask texture", [this](RenderState& s) { s.maskTexture = pageB->getRef(); }},
        {"mask flag", [](RenderState& s) { s.EditKey([&](auto& k) { k.maskFlag = !k.maskFlag; }); }},
        {"clip on or off", [](RenderState& s) { s.SetClipEnabled(!s.Key().clipEnabled); }},
        {"clip x", [](RenderState& s) { s.EditKey([&](auto& k) { k.clipRect.x += 1; }); }},
        {"clip y", [](RenderState& s) { s.EditKey([&](auto& k) { k.clipRect.y += 1; }); }},
        {"clip width", [](RenderState& s) { s.EditKey([&](auto& k) { k.clipRect.width += 1; }); }},
        {"clip height", [](RenderState& s) { s.EditKey([&](auto& k) { k.clipRect.height += 1; }); }},
        {"blend mode", [](RenderState& s) { s.SetBlendMode(Kiln::Video::Multiply); }},
        {"shader", [&program](RenderState& s) { s.SetShader(&program); }},
        {"alpha threshold", [](RenderState& s) { s.SetAlphaThreshold(0.25f); }},
        {"distance field on or off", [](RenderState& s) { s.SetSdfEnabled(!s.Key().sdfEnabled); }},
    };
    for (int i = 0; i < 16; ++i) {
        rows.push_back({"projection " + std::to_string(i),
                        [i](RenderState& s) { s.EditKey([&](auto& k) { k.projView[i] += 0.5f; }); }});
        rows.push_back({"mask matrix " + std::to_string(i),
                        [i](RenderState& s) { s.EditKey([&](auto& k) { k.maskMatrix[i] += 0.5f; }); }});
    }
    for (int i = 0; i < 12; ++i)
        rows.push_back({"model " + std::to_string(i), [i](RenderState& s) { s.model[i] += 0.5f; }});
    for (int i = 0; i < 4; ++i) {
        rows.push_back({"mask coordinate " + std::to_string(i),
                        [i](RenderState& s) { s.EditKey([&](auto& k) { k.clipMask[i] += 0.5f; }); }});
        rows.push_back({"outline colour " + std::to_string(i),
                        [i](RenderState& s) { s.EditKey([&](auto& k) { k.sdfOutlineColor[i] += 0.5f; }); }});
        rows.push_back({"distance field " + std::to_string(i),
                        [i](RenderState& s) { s.EditKey([&](auto& k) { k.sdfParams[i] += 0.125f; }); }});
    }

    int flushes = 0;
    for (bool on : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what + (on ? ", clip and distance field on" : ", clip and distance field off"));
            renderer->Begin(nullptr);
            RenderState& s = renderer->currentState;
            s.SetTexture(regionA);
            s.SetClipEnabled(on);
            s.SetClipRect({1, 2, 30, 40});
            s.SetSdfEnabled(on);
            quad(0);
            quad(1);
            const RenderState batch = s;
            row.change(s);
            const bool flush = s.NeedsFlush(batch);
            flushes += flush;
            quad(2);
            EXPECT_EQ(indexCounts(endFrame()), flush ? (std::vector<size_t>{12, 6}) : (std::vector<size_t>{18}));
        }
    }
    EXPECT_GT(flushes, 40) << "most fields reach the GPU";
}

// Only the clip rectangle changes at the third draw, with clipping on: two batches.
TEST_F(RendererTest, AClipRectangleChangedAtTheThirdDrawEndsTheBatch)
{
    renderer->Begin(nullptr);
    RenderState& s = renderer->currentState;
    s.SetTexture(regionA);
    s.SetClipEnabled(true);
    s.SetClipRect({10, 20, 30, 40});
    quad(0);
    quad(1);
    s.SetClipRect({10, 20, 31, 40});
    quad(2);
    const RecordedView v = endFrame();
    EXPECT_EQ(indexCounts(v), (std::vector<size_t>{12, 6}));
}

// Quads take a way of their own through the vertex fill; their vertices must come out as
// those of any other draw with the same corners.
TEST_F(RendererTest, QuadsAreFilledAsAnyOtherDraw)
{
    const Ptr<Texture> turned = Texture::CreateTextureRegion(page, 16, 32, 64, 32, true, "turned");
    const float moved[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 11.5f, -3.25f, 2.0f};
    const float full[12] = {0.8f, -0.6f, 0.25f, 0.6f, 0.8f, -0.5f, 0.3f, 0.7f, 1.5f, 11.5f, -3.25f, 2.0f};
    const CIwFVec3 p[4] = {{1.5f, 2.25f, 0.5f}, {7, -3, 1}, {-2.5f, 4, -1}, {0.125f, 9, 3}};
    const CIwFVec2 st[4] = {{0.3f, 0.6f}, {0.9f, 0.1f}, {0.45f, 0.85f}, {0, 1}};
    const CIwColour colours[4] = {{255, 0, 0, 255}, {10, 200, 30, 128}, {0, 0, 255, 0}, {90, 90, 90, 90}};
    const float xs[4] = {p[0].x, p[1].x, p[2].x, p[3].x}, ys[4] = {p[0].y, p[1].y, p[2].y, p[3].y},
                zs[4] = {p[0].z, p[1].z, p[2].z, p[3].z};
    const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    Texture* const textures[] = {nullptr, regionB.Get(), turned.Get()};
    const float* const models[] = {moved, full};
    const CIwFVec2* const uvSets[] = {nullptr, st};
    const CIwColour* const colourSets[] = {nullptr, colours};
    using A = kgfx::Attrib;
    const A attribs[] = {A::Position, A::Color0, A::TexCoord0};
    for (uint32_t layout = 0; layout < 2; ++layout)
        for (Texture* texture : textures)
            for (const float* model : models)
                for (const CIwFVec2* uvs : uvSets)
                    for (const CIwColour* cs : colourSets) {
                        renderer->Begin(nullptr);
                        RenderState& s = renderer->currentState;
                        s.SetVertexLayout(layout);
                        s.SetTexture(texture);
                        s.SetModelTransform(model);
                        s.SetOffset(4.75f, -1.5f);
                        s.SetColor(CIwColour{200, 150, 100, 220}, true);
                        // Twice, so that the second quad is one of a batch already open.
                        renderer->DrawQuad(p, uvs, cs, false);
                        renderer->DrawQuad(p, uvs, cs, false);
                        // rectUVs are DrawPrimitive's default, not DrawPrimitiveAdvanced's.
                        renderer->DrawPrimitiveAdvanced(Renderer::Triangles, xs, 1, ys, 1, zs, 1, 4,
                                                        uvs ? uvs : Renderer::rectUVs, cs, false, idx, 6);
                        const RecordedView v = endFrame();
                        const std::string what = "layout " + std::to_string(layout) + (texture ? ", textured" : "") +
                                                 (model == full ? ", full model" : ", moved") +
                                                 (uvs ? ", own UVs" : "") + (cs ? ", colours" : "");
                        ASSERT_EQ(v.draws.size(), 1u) << what;
                        const RecordedDraw& d = v.draws[0];
                        ASSERT_EQ(d.numVertices, 12u) << what;
                        for (uint32_t i = 0; i < 4; ++i)
                            for (A a : attribs)
                                for (uint8_t c = 0; c < (a == A::Color0                ? 4
                                                         : a == A::TexCoord0 || layout ? 2
                                                                                       : 3);
                                     ++c) {
                                    EXPECT_FLOAT_EQ(d.attribute(i, a, c), d.attribute(8 + i, a, c))
                                        << what << ", vertex " << i << ", attribute " << int(a) << "." << int(c);
                                    EXPECT_FLOAT_EQ(d.attribute(4 + i, a, c), d.attribute(8 + i, a, c))
                                        << what << ", second quad, vertex " << i;
                                }
                        EXPECT_EQ(d.indices,
                                  (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11}))
                            << what;
                    }

    // An entry whose corners or rotation change between two quads maps the second one anew.
    Kiln::TextureData& entry = regionB->resolve();
    const Kiln::TextureData saved = entry;
    const std::function<void()> changes[] = {
        [&entry] { entry.uvs[2].x = 0.5f; },
        [&entry] { entry.flags ^= Kiln::TEXTURE_ROTATED; },
    };
    for (const auto& change : changes) {
        renderer->Begin(nullptr);
        renderer->currentState.SetTexture(regionB);
        renderer->DrawQuad(p, st, nullptr, false);
        change();
        renderer->DrawQuad(p, st, nullptr, false);
        renderer->DrawPrimitiveAdvanced(Renderer::Triangles, xs, 1, ys, 1, zs, 1, 4, st, nullptr, false, idx, 6);
        entry = saved;
        const RecordedView v = endFrame();
        ASSERT_EQ(v.draws.size(), 1u);
        for (uint32_t i = 0; i < 4; ++i)
            for (uint8_t c = 0; c < 2; ++c)
                EXPECT_FLOAT_EQ(v.draws[0].attribute(4 + i, A::TexCoord0, c),
                                v.draws[0].attribute(8 + i, A::TexCoord0, c))
                    << "vertex " << i;
        EXPECT_NE(v.draws[0].attribute(2, A::TexCoord0, 0), v.draws[0].attribute(6, A::TexCoord0, 0));
    }
}

TEST_F(RendererTest, IndicesOfAnyCountAreOffsetByTheVerticesBeforeThemInTheBatch)
{
    // Counts around the eight indices written at a time, given and not, after a quad of the
    // same batch.
    const std::vector<CIwFVec3> points(23, CIwFVec3{1, 2, 0});
    for (int count : {1, 5, 7, 8, 9, 16, 23}) {
        // Every point once, out of order.
        std::vector<uint16_t> given(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            given[size_t(i)] = uint16_t((i * 7) % count);
        for (bool withIndices : {true, false}) {
            renderer->Begin(nullptr);
            quad();
            renderer->DrawTriangles(count, points.data(), nullptr, nullptr, false, withIndices ? count : 0,
                                    withIndices ? given.data() : nullptr);
            const RecordedView v = endFrame();
            ASSERT_EQ(v.draws.size(), 1u) << count;
            std::vector<uint16_t> expected = {0, 1, 2, 0, 2, 3};
            for (int i = 0; i < count; ++i)
                expected.push_back(uint16_t(4 + (withIndices ? given[size_t(i)] : i)));
            EXPECT_EQ(v.draws[0].indices, expected) << count << (withIndices ? " given" : " in order");
        }
    }
}

TEST_F(RendererTest, AVertexKeepsItsColourWhateverItsPosition)
{
    // The colour shares a store with x, y and z: a turned model's products of an infinite,
    // NaN or negative coordinate with the axes' zeros must not reach its bytes.
    const float turned[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 2, 3, 0};
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const CIwFVec3 p[5] = {{inf, -1, 0}, {-2, nan, -inf}, {-0.0f, -3, -4}, {-inf, -inf, -inf}, {-5, inf, nan}};
    using A = kgfx::Attrib;
    // Four points take the quad's fill, five the general one; both with either model.
    for (int count : {4, 5}) {
        for (const float* model : {static_cast<const float*>(turned), static_cast<const float*>(nullptr)}) {
            renderer->Begin(nullptr);
            RenderState& s = renderer->currentState;
            if (model)
                s.SetModelTransform(model);
            s.SetColor(CIwColour{10, 20, 30, 40}, false);
            renderer->DrawTriangles(count, p, nullptr, nullptr, false);
            const RecordedView v = endFrame();
            ASSERT_EQ(v.draws.size(), 1u);
            for (int i = 0; i < count; ++i) {
                const std::string what =
                    std::to_string(count) + (model ? " turned" : " moved") + ", vertex " + std::to_string(i);
                EXPECT_FLOAT_EQ(v.draws[0].attribute(i, A::Color0, 0) * 255, 10) << what;
                EXPECT_FLOAT_EQ(v.draws[0].attribute(i, A::Color0, 3) * 255, 40) << what;
            }
        }
    }
}

}  // namespace
