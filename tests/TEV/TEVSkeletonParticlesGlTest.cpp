// A scene with the bundle's sample skeleton (its atlas page drawn through the body's region
// and the arm's mesh, posed in the middle of its idle animation) beside a burst of the
// bundle's explosion particles, drawn on the GL back end (an offscreen window, Mesa's
// llvmpipe without a GPU). The picture is kept as skeleton-particles.png for people to look
// at.
#include "TEVGlPictureFixture.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVParticle.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVSpine.h"

#include "Kiln/KilnResParticleLib.h"
#include "Kiln/KilnResourceManager.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr int kSkelShotWidth = 640;
constexpr int kSkelShotHeight = 480;

class SkeletonParticlesGlTest : public GlPictureFixture {
protected:
    void SetUp() override { bringUpPicture(kSkelShotWidth, kSkelShotHeight); }
    void TearDown() override
    {
        scene = nullptr;
        library = nullptr;
        GlPictureFixture::TearDown();
    }

    Ptr<Kiln::ResParticleLib> library;
};

TEST_F(SkeletonParticlesGlTest, ASkeletonAndAParticleEffectInOneScene)
{
    newScene(false);
    TEV::Component* root = scene->GetRoot();
    Ptr<TEV::Area> backdrop = TEV::Area::CreateColor(24, 32, 48, 255);
    backdrop->SetSize(kSkelShotWidth, kSkelShotHeight);
    root->Add(backdrop);

    // The skeleton stands on (180, 420), twice its size: its body region reaches about 140
    // units up from there and its arm to the right.
    Ptr<TEV::Spine> skeleton = TEV::Spine::CreateWithFile("skeletons/sample.json", "skeletons/sample.atlas", 1.0f);
    ASSERT_TRUE(skeleton->IsSpineValid());
    skeleton->SetPosition(180, 420);
    skeleton->SetSize(1, 1);
    skeleton->SetScaleXY(2, 2);
    root->Add(skeleton);
    ASSERT_NE(skeleton->SetAnimation("idle", true), nullptr);

    library = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny()->GetParticleLib("particles/explosions.xml");
    ASSERT_NE(library, nullptr);
    Ptr<TEV::Particle> sparks = new TEV::Particle;
    sparks->SetSize(kSkelShotWidth, kSkelShotHeight);
    root->Add(sparks);
    sparks->AddEffect(library.Get(), "Explosion/Stylised 3", 460, 220, 0, 0);
    ASSERT_FALSE(sparks->IsDead());

    // 0.5 s: the skeleton half way through its idle loop, the burst spread out.
    for (int i = 0; i < 30; ++i)
        TEV::test::RunFrame(root, 1000.0f / 60.0f);

    kgfx::test::Image shot;
    ASSERT_TRUE(shoot("skeleton-particles.png", shot));

    const uint32_t backdropPixel = shot.pixel(20, 20);
    EXPECT_EQ(shot.pixel(620, 460), backdropPixel) << "a corner nothing covers";
    EXPECT_GT(inkIn(shot, 100, 220, 260, 420, backdropPixel), 4000) << "the skeleton's body";
    EXPECT_GT(inkIn(shot, 380, 140, 540, 300, backdropPixel), 200) << "the particles";
    EXPECT_EQ(inkIn(shot, 0, 430, 640, 480, backdropPixel), 0) << "nothing below the skeleton's feet";
}

}  // namespace
