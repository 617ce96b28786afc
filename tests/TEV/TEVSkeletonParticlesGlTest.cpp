// A scene with the bundle's sample skeleton (its atlas page drawn through the body's region
// and the arm's mesh, posed in the middle of its idle animation) beside a burst of the
// bundle's explosion particles, drawn on the GL back end (an offscreen window, Mesa's
// llvmpipe without a GPU). The picture is kept as skeleton-particles.png for people to look
// at.
#include "../Kiln/KilnGlFixture.h"
#include "../Kiln/KilnTextTestSupport.h"
#include "TEVTestGame.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVParticle.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVSpine.h"

#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnResParticleLib.h"
#include "Kiln/KilnResourceManager.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_png.h"
#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr int kSkelShotWidth = 640;
constexpr int kSkelShotHeight = 480;

class SkeletonParticlesGlTest : public GlFixture {
protected:
    void SetUp() override
    {
        bringUpGl(kSkelShotWidth, kSkelShotHeight);
        if (IsSkipped() || HasFatalFailure())
            return;
        managerScope = std::make_unique<texttest::ManagerScope>();
    }
    void TearDown() override
    {
        scene = nullptr;
        game = nullptr;
        library = nullptr;
        managerScope = nullptr;
        GlFixture::TearDown();
    }
    static int inkIn(const kgfx::test::Image& shot, int x0, int y0, int x1, int y1, uint32_t background)
    {
        int ink = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                ink += shot.pixel(uint32_t(x), uint32_t(y)) != background;
        return ink;
    }

    std::unique_ptr<texttest::ManagerScope> managerScope;
    Ptr<TEV::test::TestGame> game;
    Ptr<TEV::Scene> scene;
    Ptr<Kiln::ResParticleLib> library;
};

TEST_F(SkeletonParticlesGlTest, ASkeletonAndAParticleEffectInOneScene)
{
    game = new TEV::test::TestGame(kSkelShotWidth, kSkelShotHeight);
    scene = new TEV::Scene;
    game->AddScene(scene);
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

    Kiln::Camera2D* camera = game->GetCamera();
    camera->RecalcIfDirty();
    const glm::mat4 projView = camera->projCur * camera->viewCur;
    renderer->Begin(nullptr, CIwColour{0, 0, 0, 255});
    renderer->currentState.SetProjViewTransform(&projView[0][0]);
    scene->draw(Kiln::BaseScene::DrawParams{renderer.Get(), unsigned(game->GetSceneId(scene.Get()))});
    renderer->End();
    kgfx::frame();

    kgfx::test::Image shot;
    ASSERT_TRUE(kgfx::test::backBuffer(shot));
    const std::string path = (outputFolder() / "skeleton-particles.png").string();
    EXPECT_TRUE(kgfx::test::writePng(path, shot)) << path;

    const uint32_t backdropPixel = shot.pixel(20, 20);
    EXPECT_EQ(shot.pixel(620, 460), backdropPixel) << "a corner nothing covers";
    EXPECT_GT(inkIn(shot, 100, 220, 260, 420, backdropPixel), 4000) << "the skeleton's body";
    EXPECT_GT(inkIn(shot, 380, 140, 540, 300, backdropPixel), 200) << "the particles";
    EXPECT_EQ(inkIn(shot, 0, 430, 640, 480, backdropPixel), 0) << "nothing below the skeleton's feet";
}

}  // namespace
