// The renderer drawing a textured quad on the GL back end with the generated uber shaders,
// on an offscreen window (Mesa's llvmpipe without a GPU); skipped where no GL context can
// be made. The shaders are read from the build's bundle folder as rom://.
#include "KilnGlFixture.h"

#include "Kiln/KilnBaseApp.h"
#include "Kiln/KilnImageData.h"
#include "Kiln/KilnRender2d.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_test.h"
#include "s3eSurface.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kTargetWidth = 64;
constexpr int kTargetHeight = 48;

class RendererGlTest : public GlFixture {
protected:
    void SetUp() override { bringUpGl(kTargetWidth, kTargetHeight); }

    void TearDown() override
    {
        texture = nullptr;
        GlFixture::TearDown();
    }

    Ptr<Kiln::Texture> texture;
};

TEST_F(RendererGlTest, ATexturedQuadDrawsTheTexturesPixelsWhereItCoversTheScreen)
{
    // 8 x 8 texels in four 4 x 4 blocks: red, green / blue, white (blocks, so that filtering
    // only mixes equal texels where the pixels are read); drawn over the left half of the
    // screen, 32 x 48 pixels, each block covering 16 x 24 of them.
    const uint8_t blocks[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pixels.insert(pixels.end(), blocks[(y / 4) * 2 + x / 4], blocks[(y / 4) * 2 + x / 4] + 4);
    Kiln::ImageData image(8, 8, 32, Kiln::TextureFormat::R8G8B8A8, pixels.data());
    texture = Kiln::Texture::CreateImmutableTextureFromData(image);
    ASSERT_TRUE(texture->isValid());

    Kiln::RenderState& state = renderer->currentState;
    renderer->Begin(nullptr, CIwColour{0, 0, 0, 255});
    setScreenProjection();
    state.SetTexture(texture);
    const CIwFVec3 corners[4] = {{0, 0, 0}, {32, 0, 0}, {32, 48, 0}, {0, 48, 0}};
    renderer->DrawQuad(corners, nullptr, nullptr, false);
    renderer->End();
    ASSERT_EQ(renderer->GetLastDrawCalls(), 1u);

    kgfx::frame();
    kgfx::test::Image shot;
    ASSERT_TRUE(kgfx::test::backBuffer(shot));
    ASSERT_EQ(shot.width, uint32_t(kTargetWidth));
    ASSERT_EQ(shot.height, uint32_t(kTargetHeight));
    expectColour(shot.pixel(8, 12), 0xFF0000FF, "top-left texel");
    expectColour(shot.pixel(24, 12), 0x00FF00FF, "top-right texel");
    expectColour(shot.pixel(8, 36), 0x0000FFFF, "bottom-left texel");
    expectColour(shot.pixel(24, 36), 0xFFFFFFFF, "bottom-right texel");
    expectColour(shot.pixel(48, 24), 0x000000FF, "outside the quad, the clear colour");
}

}  // namespace
