// The bundle's effect files and PSD image, read back as the game reads them: every effect
// the game plays is there, every image its effects draw is in the bundle, and the PSD's
// layers decode.
#include "PlatformFixture.h"

#include "Kiln/KilnResPSD.h"

#include "kpfx/AnimImage.h"
#include "kpfx/Effect.h"
#include "kpfx/EffectsLibrary.h"
#include "kpfx/ParticleManager.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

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

TEST_F(FxGenTest, ThePanelPsdHasItsLayers)
{
    Ptr<Kiln::ResPSD> psd(Kiln::ResPSD::Create("campaign/panel.psd"));
    EXPECT_EQ(psd->GetWidth(), 400);
    EXPECT_EQ(psd->GetHeight(), 300);
    ASSERT_EQ(psd->GetLayers().size(), 3u);
    const char* names[] = {"Panel", "Title", "Close"};
    for (int i = 0; i < 3; ++i) {
        const auto& layer = *psd->GetLayers()[static_cast<size_t>(i)];
        EXPECT_STREQ(layer.name.c_str(), names[i]);
        ASSERT_NE(layer.pixels, nullptr);
    }
    const auto& title = *psd->GetLayers()[1];
    EXPECT_EQ(title.left, 40);
    EXPECT_EQ(title.width, 320);
    EXPECT_EQ(title.pixels[3], 255);  // no transparency channel: opaque
    // Close is hidden and half transparent; its corner lies outside its circle.
    const auto& close = *psd->GetLayers()[2];
    EXPECT_FALSE(close.visible);
    EXPECT_EQ(close.opacity, 200);
    EXPECT_EQ(close.pixels[3], 0);
    EXPECT_EQ(close.pixels[(20 * 40 + 20) * 4 + 3], 255);
    // The first load left the cache in the documents folder.
    EXPECT_TRUE(std::filesystem::exists(home / "campaign/panel.cache"));
}

}  // namespace
