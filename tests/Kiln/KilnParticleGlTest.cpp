// A running particle effect drawn through the renderer on the GL back end with the
// bundle's uber shaders, read back, and kept as a PNG for people to look at (the path is
// printed): ./Kiln_tests --gtest_filter='ParticleGlTest.*'
#include "KilnGlFixture.h"

#include "Kiln/KilnImageData.h"
#include "Kiln/KilnParticleEffect.h"
#include "Kiln/KilnParticleEmitter.h"
#include "Kiln/KilnTexture.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_png.h"
#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int kSize = 192;
constexpr float kCentre = kSize / 2.0f;
// The sparks fly at most 60 px/s for at most 1 s and are at most 12 px across: nothing
// they draw lies further than 60 + 12 / sqrt(2) < 69 px from the emitter. The check
// allows a few pixels more.
constexpr float kReach = 76.0f;

using Kiln::ParticleEmitter;

void ranged(ParticleEmitter::ScaledNumericValue& v, float low, float high)
{
    v.active = true;
    v.lowMin = v.highMin = low;
    v.lowMax = v.highMax = high;
}

class ParticleGlTest : public GlFixture {
protected:
    void SetUp() override { bringUpGl(kSize, kSize); }
    void TearDown() override
    {
        texture = nullptr;
        GlFixture::TearDown();
    }

    // A soft white dot: opaque in the middle, fading to nothing at its rim.
    static Ptr<Kiln::Texture> makeDot(int side)
    {
        std::vector<uint8_t> pixels;
        const float r = side / 2.0f;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
                const uint8_t a = uint8_t(std::clamp(1.0f - d, 0.0f, 1.0f) * 255.0f);
                pixels.insert(pixels.end(), {255, 255, 255, a});
            }
        }
        Kiln::ImageData image(side, side, side * 4, Kiln::TextureFormat::R8G8B8A8, pixels.data());
        return Kiln::Texture::CreateImmutableTextureFromData(image);
    }

    // A continuous emitter of `perSecond` particles a second.
    static Ptr<ParticleEmitter> makeEmitter(const char* name, Kiln::Texture* dot, int32_t pool, float perSecond)
    {
        Ptr<ParticleEmitter> e = new ParticleEmitter;
        e->setName(name);
        e->setMaxParticleCount(pool);
        e->setSprite(dot);
        e->getDuration().lowMin = e->getDuration().lowMax = 1000;
        e->setContinuous(true);
        ranged(e->emissionValue, perSecond, perSecond);
        return e;
    }

    // Sparks bursting out in every direction, yellow turning red and fading, over a
    // steady glow at the emitter.
    static Ptr<Kiln::ParticleEffect> makeEffect(Kiln::Texture* dot)
    {
        Ptr<Kiln::ParticleEffect> effect = new Kiln::ParticleEffect;
        Ptr<ParticleEmitter> glow = makeEmitter("glow", dot, 8, 8);
        ranged(glow->getLife(), 500, 800);
        ranged(glow->getScale(), 24, 32);
        ranged(glow->getTransparency(), 0.5f, 0.5f);
        glow->getTint().setColors({CIwColour{255, 160, 40, 255}});

        Ptr<ParticleEmitter> sparks = makeEmitter("sparks", dot, 200, 150);
        ranged(sparks->getLife(), 600, 1000);
        ranged(sparks->getScale(), 6, 12);
        ranged(sparks->getVelocity(), 30, 60);
        ranged(sparks->getAngle(), 0, 360);
        ranged(sparks->getRotation(), 0, 90);
        ranged(sparks->getTransparency(), 1, 1);
        sparks->getTransparency().setScaling({1.0f, 0.0f});
        sparks->getTransparency().setTimeLine({0.0f, 1.0f});
        sparks->getTint().setColors({CIwColour{255, 240, 80, 255}, CIwColour{255, 40, 0, 255}});
        sparks->getTint().setTimeline({0.0f, 1.0f});

        effect->getEmitters().push_back(glow);
        effect->getEmitters().push_back(sparks);
        return effect;
    }

    Ptr<Kiln::Texture> texture;
};

TEST_F(ParticleGlTest, ARunningEffectLeavesInkAroundItsEmitterAndNoneBeyondItsReach)
{
    texture = makeDot(16);
    ASSERT_TRUE(texture->isValid());
    srand(7);
    Ptr<Kiln::ParticleEffect> effect = makeEffect(texture);
    effect->setPosition(kCentre, kCentre);
    effect->start();

    // A second of frames, each stepping and drawing the effect.
    for (int frame = 0; frame < 60; ++frame) {
        renderer->Begin(nullptr, CIwColour{0, 0, 0, 255});
        setScreenProjection();
        effect->draw(renderer, 1.0f / 60.0f);
        renderer->End();
        kgfx::frame();
    }
    EXPECT_GT(effect->findEmitter("sparks")->getActiveCount(), 40);
    EXPECT_GT(renderer->GetLastDrawCalls(), 0u);

    kgfx::test::Image shot;
    ASSERT_TRUE(kgfx::test::backBuffer(shot));
    ASSERT_EQ(shot.width, uint32_t(kSize));
    ASSERT_EQ(shot.height, uint32_t(kSize));

    // Ink: any channel clearly above the black clear colour.
    const auto inked = [&](uint32_t x, uint32_t y) {
        const uint32_t p = shot.pixel(x, y);
        return (p >> 24 & 0xff) > 8 || (p >> 16 & 0xff) > 8 || (p >> 8 & 0xff) > 8;
    };
    int near = 0, nearInked = 0, far = 0, farInked = 0;
    for (uint32_t y = 0; y < shot.height; ++y) {
        for (uint32_t x = 0; x < shot.width; ++x) {
            const float d = std::hypot(x + 0.5f - kCentre, y + 0.5f - kCentre);
            if (d < 8.0f) {
                ++near;
                nearInked += inked(x, y);
            } else if (d > kReach) {
                ++far;
                farInked += inked(x, y);
            }
        }
    }
    EXPECT_GT(nearInked, near / 2) << "of " << near << " pixels within 8 px of the emitter";
    ASSERT_GT(far, 0);
    EXPECT_EQ(farInked, 0) << "of " << far << " pixels beyond the sparks' reach";
    // The sparks are warm: red leads wherever there is ink.
    const uint32_t middle = shot.pixel(uint32_t(kCentre), uint32_t(kCentre));
    EXPECT_GE(middle >> 24 & 0xff, middle >> 8 & 0xff) << std::hex << middle;

    const std::string path = (outputFolder() / "particle-effect.png").string();
    ASSERT_TRUE(kgfx::test::writePng(path, shot)) << path;
    std::printf("particle effect picture: %s\n", path.c_str());
}

}  // namespace
