// The bundle's effect files and PSD image, read back as the game reads them: every effect
// the game plays is there, every image its effects draw is in the bundle, and the PSD's
// layers decode.
#include "PlatformFixture.h"

#include "Kiln/KilnParticleEffect.h"
#include "Kiln/KilnParticleEmitter.h"
#include "Kiln/KilnResPSD.h"

#include "kpfx/AnimImage.h"
#include "kpfx/Effect.h"
#include "kpfx/EffectsLibrary.h"
#include "kpfx/ParticleManager.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

// Images "load" when the bundle has their file.
class BundleImage : public TLFX::AnimImage {
public:
    bool Load(const char* filename) override { return s3eFileCheckExists(filename) != 0; }
};

class BundleLibrary : public TLFX::EffectsLibrary {
public:
    TLFX::AnimImage* CreateImage() const override { return new BundleImage(); }
};

class FxGenTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{.display = false, .files = true});
        s3eFileSetDrivePrefix("rom://", nullptr);
        ASSERT_EQ(s3eFileSetDrivePrefix("rom://", SKELDON_BUNDLE_DIR), S3E_RESULT_SUCCESS);
    }
};

TEST_F(FxGenTest, TheGamesEffectsAreInTheBundleAndPlay)
{
    struct Case {
        const char* file;
        const char* effect;
        size_t images;
    } cases[] = {
        {"particles/levelup/levelUp.xml", "FlashBurst", 1},
        {"particles/explosions.xml", "Explosion/Stylised 3", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        BundleLibrary lib;
        ASSERT_TRUE(lib.Load(c.file));
        EXPECT_EQ(lib.GetImages().size(), c.images);
        const TLFX::Effect* fx = lib.GetEffect(c.effect);
        ASSERT_NE(fx, nullptr);
        for (const auto& e : fx->GetEmitters())
            EXPECT_NE(e->GetImage(), nullptr) << e->GetPath();
        TLFX::ParticleManager pm(2000, 4);
        pm.AddEffect(*fx, 0, 0);
        int most = 0;
        for (int i = 0; i < 60; ++i) {
            pm.Update(1000.0f / 30);
            most = std::max(most, pm.GetParticlesInUse());
        }
        EXPECT_GT(most, 10);
    }
}

TEST_F(FxGenTest, TheEnginesEffectFilesLoadWithTheirImagesBesideThem)
{
    struct Case {
        const char* file;
        std::vector<std::string> emitters;
        bool continuous;
    } cases[] = {
        {"particles/welding_cooling_horizontal.p", {"sparks", "cooling"}, false},
        {"particles/welding_cooling_vertical.p", {"sparks", "cooling"}, false},
        {"particles/battery.p", {"glow"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Ptr<Kiln::ParticleEffect> fx(new Kiln::ParticleEffect);
        fx->loadEmitters(c.file);
        ASSERT_EQ(fx->emitters.size(), c.emitters.size());
        for (size_t i = 0; i < c.emitters.size(); ++i) {
            Kiln::ParticleEmitter& e = *fx->emitters[i];
            EXPECT_STREQ(e.getName(), c.emitters[i].c_str());
            ASSERT_NE(e.getTexturePath(), nullptr);
            EXPECT_TRUE(s3eFileCheckExists(("particles/" + std::string(e.getTexturePath())).c_str()))
                << e.getTexturePath();
            EXPECT_GT(e.getMaxParticleCount(), 0);
            EXPECT_GT(e.getDuration().lowMin, 0.0f);
            EXPECT_GT(e.getLife().highMin, 0.0f);
            EXPECT_GT(e.emissionValue.highMin, 0.0f) << "emits nothing";
            EXPECT_EQ(e.isContinuous(), c.continuous) << "a weld's sparks end; a battery glows on";
        }
    }
}

// The game widens a weld's bead for a double connector through the bead's offset and spawn
// span along the seam: both must be in use there and centred on the seam point.
TEST_F(FxGenTest, AWeldsBeadSpansItsSeamAroundThePoint)
{
    for (bool horizontal : {true, false}) {
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        Ptr<Kiln::ParticleEffect> fx(new Kiln::ParticleEffect);
        fx->loadEmitters(horizontal ? "particles/welding_cooling_horizontal.p"
                                    : "particles/welding_cooling_vertical.p");
        Ptr<Kiln::ParticleEmitter> const bead = fx->findEmitter("cooling");
        ASSERT_NE(bead, nullptr);
        auto& along = horizontal ? bead->getXOffset() : bead->getYOffset();
        auto& across = horizontal ? bead->getYOffset() : bead->getXOffset();
        auto& span = horizontal ? bead->getSpawnWidth() : bead->getSpawnHeight();
        auto& thickness = horizontal ? bead->getSpawnHeight() : bead->getSpawnWidth();
        EXPECT_EQ(bead->getSpawnShape().shape, Kiln::ParticleEmitter::line);
        ASSERT_TRUE(along.active);
        EXPECT_FALSE(across.active);
        EXPECT_FLOAT_EQ(along.lowMin, -span.highMin / 2);
        EXPECT_FLOAT_EQ(span.highMin, span.highMax);
        EXPECT_GT(span.highMin, 0.0f);
        EXPECT_FLOAT_EQ(thickness.highMax, 0.0f);
        // The offset stays at its low end over the cycle, whatever the game sets it to.
        EXPECT_TRUE(along.relative);
        EXPECT_FLOAT_EQ(along.highMin, 0.0f);
        EXPECT_FLOAT_EQ(along.highMax, 0.0f);
    }
}

TEST_F(FxGenTest, ThePanelPsdHasItsLayers)
{
    // The dialogue's portrait panel: a background and a frame with the portrait's window open.
    Ptr<Kiln::ResPSD> psd(Kiln::ResPSD::Create("campaign/panel.psd"));
    EXPECT_EQ(psd->GetWidth(), 516);
    EXPECT_EQ(psd->GetHeight(), 552);
    ASSERT_EQ(psd->GetLayers().size(), 2u);
    const char* names[] = {"background", "frame"};
    for (int i = 0; i < 2; ++i) {
        const auto& layer = *psd->GetLayers()[static_cast<size_t>(i)];
        EXPECT_STREQ(layer.name.c_str(), names[i]);
        ASSERT_NE(layer.pixels, nullptr);
        EXPECT_TRUE(layer.visible);
        EXPECT_EQ(layer.width, 516);
    }
    const auto& background = *psd->GetLayers()[0];
    EXPECT_EQ(background.pixels[3], 255);  // no transparency channel: opaque
    const auto& frame = *psd->GetLayers()[1];
    EXPECT_EQ(frame.pixels[3], 255) << "the outer rim";
    EXPECT_EQ(frame.pixels[(283 * 516 + 258) * 4 + 3], 0) << "the portrait's window is open";
    // The first load left the cache in the documents folder.
    EXPECT_TRUE(std::filesystem::exists(home / "campaign/panel.cache"));
}

}  // namespace
