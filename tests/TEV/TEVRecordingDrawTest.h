// A fixture that draws a component tree through the renderer onto kgfx's recording back end
// and hands back every quad in the order it ran, with its sort byte, colour, corners and
// texture coordinates.
#ifndef SKELDON_TESTS_TEV_RECORDING_DRAW_TEST_H
#define SKELDON_TESTS_TEV_RECORDING_DRAW_TEST_H

#include "../Kiln/KilnRecordingBackEnd.h"
#include "TEVTestGame.h"

#include "TEV/TEVComponent.h"

#include "Kiln/KilnRenderer.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_test.h"
#include "s3eSurface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace TEV::test {

struct RecordedQuad {
    uint32_t sortByte;
    uint8_t r, g, b, a;
    float left, top;
    // The third corner, and the texture coordinates of the first and the third.
    float right, bottom;
    float u0, v0, u1, v1;
    // The draw's state word (blend bits among it).
    uint64_t state;
};

class RecordingDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiln::test::StartRecordingBackEnd(320, 200));
        savedWidth = g_s3eSurfaceGlobals.width;
        savedHeight = g_s3eSurfaceGlobals.height;
        g_s3eSurfaceGlobals.width = 320;
        g_s3eSurfaceGlobals.height = 200;
        renderer = new Kiln::Renderer;
        renderer->Initialize();
        root = new Component;
        root->SetSize(320, 200);
    }
    void TearDown() override
    {
        root = nullptr;
        renderer = nullptr;
        game = nullptr;
        kgfx::shutdown();
        g_s3eSurfaceGlobals.width = savedWidth;
        g_s3eSurfaceGlobals.height = savedHeight;
    }

    // One frame of the tree drawn as scene `sceneIndex`: every quad in the order it ran.
    std::vector<RecordedQuad> draw(int sceneIndex = 0)
    {
        RunFrame(root.Get(), 0);
        renderer->Begin(nullptr);
        Component::DrawParams params;
        params.renderer = renderer.Get();
        params.sceneIndex = sceneIndex;
        root->DrawStatic(params);
        renderer->End();
        kgfx::frame();
        std::vector<RecordedQuad> quads;
        const auto& frames = kgfx::test::frames();
        if (frames.empty() || frames.back().views.empty())
            return quads;
        for (const kgfx::test::RecordedDraw& d : frames.back().views.front().draws) {
            for (uint32_t v = 0; v + 3 < d.numVertices; v += 4) {
                const auto channel = [&](uint8_t c) {
                    return uint8_t(d.attribute(v, kgfx::Attrib::Color0, c) * 255.0f + 0.5f);
                };
                const auto at = [&](uint32_t vertex, kgfx::Attrib a, uint8_t c) { return d.attribute(vertex, a, c); };
                quads.push_back(RecordedQuad{d.depth >> 24, channel(0), channel(1), channel(2), channel(3),
                                             at(v, kgfx::Attrib::Position, 0), at(v, kgfx::Attrib::Position, 1),
                                             at(v + 2, kgfx::Attrib::Position, 0), at(v + 2, kgfx::Attrib::Position, 1),
                                             at(v, kgfx::Attrib::TexCoord0, 0), at(v, kgfx::Attrib::TexCoord0, 1),
                                             at(v + 2, kgfx::Attrib::TexCoord0, 0),
                                             at(v + 2, kgfx::Attrib::TexCoord0, 1), d.state});
            }
        }
        return quads;
    }
    static std::vector<uint8_t> reds(const std::vector<RecordedQuad>& quads)
    {
        std::vector<uint8_t> out;
        for (const RecordedQuad& q : quads)
            out.push_back(q.r);
        return out;
    }

    Ptr<TestGame> game = new TestGame(320, 200);
    Ptr<Kiln::Renderer> renderer;
    Ptr<Component> root;
    int32_t savedWidth = 0, savedHeight = 0;
};

}  // namespace TEV::test

#endif
