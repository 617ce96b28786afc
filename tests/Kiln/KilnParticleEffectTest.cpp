// Particle effects, the effect cache and the per-component effect lists.
#include "KilnParticleTestFixture.h"

#include "Kiln/KilnParticleEffect.h"
#include "Kiln/KilnParticleEffectManager.h"
#include "Kiln/KilnParticleManager.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kiln::ParticleEffect;
using Kiln::ParticleEffectManager;
using Kiln::ParticleEmitter;
using Kiln::ParticleManager;

// Tests may create the two singletons and leave them standing; TearDown removes them so that no
// cached effect or image reaches the next test. Effects go first, because they can hold images
// registered with the resource manager, and the base fixture's own teardown comes last.
class ParticleEffectTest : public ParticleFixture {
protected:
    void TearDown() override
    {
        Kiln::Singleton<ParticleEffectManager>::DestroyInstance();
        Kiln::Singleton<Kiln::ResourceManager>::DestroyInstance();
        ParticleFixture::TearDown();
    }

    // An emitter that lives `lifeMs` per particle over a cycle of `cycleMs`.
    Ptr<ParticleEmitter> emitter(const char* name, float cycleMs, bool continuous = false)
    {
        Ptr<ParticleEmitter> e(new ParticleEmitter);
        e->setName(name);
        e->setMaxParticleCount(8);
        e->setSprite(sprite);
        // Equal minimum and maximum leave nothing to chance, so the tests can count in exact
        // milliseconds. Particle life is fixed at 50 ms in the same way, whatever the cycle.
        e->getDuration().lowMin = e->getDuration().lowMax = cycleMs;
        auto& life = e->getLife();
        life.lowMin = life.lowMax = life.highMin = life.highMax = 50;
        e->setContinuous(continuous);
        return e;
    }

    // Takes the list by value and moves it in. The emitters themselves are shared with the caller,
    // not copied.
    Ptr<ParticleEffect> effect(std::vector<Ptr<ParticleEmitter>> emitters)
    {
        Ptr<ParticleEffect> fx(new ParticleEffect);
        fx->emitters = std::move(emitters);
        return fx;
    }
};

TEST_F(ParticleEffectTest, CacheLoadsOnceAndFindsImagesInTheFolder)
{
    ParticleEffect source;
    Ptr<ParticleEmitter> a = emitter("sparks", 100);
    // Only the part after the last '/' is kept and joined to the folder given on loading, so this
    // becomes particles/spark.png. The two images differ in width, 4 and 8, which shows which one
    // each emitter received.
    a->setTexturePath("sparks/spark.png");
    Ptr<ParticleEmitter> b = emitter("cooling", 100);
    b->setTexturePath("smoke.png");
    source.emitters = {a, b};
    ASSERT_TRUE(source.save("fx.p"));
    writePng("particles/spark.png", 4, 2);
    writePng("particles/smoke.png", 8, 8);

    // The cache has to exist before the static Get is called, and the checks below show that Get
    // filled this very instance.
    ParticleEffectManager* cache = Kiln::Singleton<ParticleEffectManager>::CreateInstance();
    Ptr<ParticleEffect> first = ParticleManager::Get("fx.p", "particles");
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->emitters.size(), 2u);
    ASSERT_NE(first->emitters[0]->getSprite(), nullptr);
    EXPECT_EQ(first->emitters[0]->getSprite()->getVirtualWidth(), 4);
    kgfx::test::TextureRecord record;
    ASSERT_TRUE(kgfx::test::texture(first->emitters[0]->getSprite()->resolve().handle, record));
    EXPECT_NE(record.name.find("particles/spark.png"), std::string::npos) << record.name;
    EXPECT_EQ(first->emitters[1]->getSprite()->getVirtualWidth(), 8) << "a path without '/' is used whole";

    // The file is now empty, so reading it again would show as an effect without emitters. Getting
    // the first effect back proves that the file was not opened, and also that the folder is not
    // part of the cache key.
    plant("fx.p", "");
    EXPECT_EQ(cache->Get("fx.p", "elsewhere").Get(), first.Get()) << "read once";
    EXPECT_EQ(cache->Get("FX.P", "particles").Get(), first.Get()) << "names fold case";
    EXPECT_EQ(cache->cache.size(), 1u);
    // Clear drops the cache's entry only; first still holds its effect through its own Ptr. The
    // next Get has to read the emptied file.
    cache->Clear();
    EXPECT_TRUE(cache->Get("fx.p", "particles")->emitters.empty()) << "loaded anew";
}

TEST_F(ParticleEffectTest, WithAResourceManagerImagesAreSharedAndCanBeAtlasRegions)
{
    ParticleEffect source;
    Ptr<ParticleEmitter> a = emitter("glow", 100);
    a->setTexturePath("art/glow.png");
    Ptr<ParticleEmitter> b = emitter("star", 100);
    b->setTexturePath("star.png");
    source.emitters = {a, b};
    ASSERT_TRUE(source.save("fx.p"));
    writePng("particles/glow.png", 4, 2);
    // "particles/star.png" is no file of its own: a 6 x 3 region of an atlas page.
    writePng("atlas1.png", 16, 16);
    // The last two numbers are the region's size, 6 by 3, which the sprite must report instead of
    // the page's 16 by 16.
    plant("atlas1.pack", "particles/star.png 2 4 6 3\n");

    Kiln::ResourceManager* manager = Kiln::Singleton<Kiln::ResourceManager>::CreateInstance();
    // The atlas is loaded before the effects, because an effect looks up its images while it
    // loads.
    manager->LoadAtlas("atlas", true, "");
    ParticleEffect one, two;
    one.load("fx.p", "particles");
    two.load("fx.p", "particles");
    ASSERT_EQ(one.emitters.size(), 2u);
    ASSERT_EQ(two.emitters.size(), 2u);
    EXPECT_EQ(one.emitters[0]->getSprite(), two.emitters[0]->getSprite()) << "one registered image";
    // The image is registered under the joined path, folder included, so other code asking for
    // that path gets the same object.
    EXPECT_EQ(one.emitters[0]->getSprite(), manager->GetTexture("particles/glow.png", true));
    ASSERT_NE(one.emitters[1]->getSprite(), nullptr);
    EXPECT_EQ(one.emitters[1]->getSprite()->getVirtualWidth(), 6) << "the atlas region";
    EXPECT_EQ(one.emitters[1]->getSprite()->getVirtualHeight(), 3);
}

TEST_F(ParticleEffectTest, CopiesHaveTheirOwnEmittersAndShareImages)
{
    Ptr<ParticleEffect> fx = effect({emitter("a", 100), emitter("b", 100)});
    // Set before copying, so that a copy built with default settings would be noticed.
    fx->emitters[0]->getVelocity().relative = true;
    ParticleEffect copy(*fx);
    ASSERT_EQ(copy.emitters.size(), 2u);
    EXPECT_NE(copy.emitters[0].Get(), fx->emitters[0].Get());
    EXPECT_EQ(copy.emitters[0]->getSprite(), fx->emitters[0]->getSprite());
    EXPECT_TRUE(copy.emitters[0]->getVelocity().relative);
    // Moving the copy must not move the original, which it would if the two shared emitters.
    copy.setPosition(5, 5);
    EXPECT_FLOAT_EQ(fx->emitters[0]->getX(), 0.0f);
}

TEST_F(ParticleEffectTest, FindEmitterTakesTheFirstOfAName)
{
    Ptr<ParticleEffect> fx = effect({emitter("x", 100), emitter("cooling", 100), emitter("cooling", 100)});
    EXPECT_EQ(fx->findEmitter("cooling").Get(), fx->emitters[1].Get());
    // Unlike effect names in the cache, emitter names do not fold case.
    EXPECT_EQ(fx->findEmitter("Cooling"), nullptr) << "byte for byte";
    EXPECT_EQ(fx->findEmitter("none"), nullptr);
}

TEST_F(ParticleEffectTest, CompletionOfEffects)
{
    // An effect without emitters has nothing to wait for.
    EXPECT_TRUE(ParticleEffect().isComplete());
    Ptr<ParticleEffect> fx = effect({emitter("a", 100), emitter("b", 30)});
    fx->start();
    fx->update(0.016f);
    EXPECT_FALSE(fx->isComplete());
    // With the first step this makes 21 steps of 16 ms, 336 ms in all, well past the longest cycle
    // of 100 ms plus 50 ms of particle life.
    for (int i = 0; i < 20; ++i)
        fx->update(0.016f);
    EXPECT_TRUE(fx->isComplete());

    Ptr<ParticleEffect> looping = effect({emitter("a", 100, true)});
    looping->start();
    // allowCompletion does not override the continuous setting. To bring a looping effect to an
    // end, use setDuration, as the next test does.
    looping->allowCompletion();
    for (int i = 0; i < 20; ++i)
        looping->update(0.016f);
    EXPECT_FALSE(looping->isComplete()) << "a continuous emitter never completes";
}

TEST_F(ParticleEffectTest, SetDurationEndsRepetition)
{
    Ptr<ParticleEffect> fx = effect({emitter("a", 100, true), emitter("b", 300)});
    fx->start();
    fx->update(0.05f);
    // Called 50 ms into the cycle, so the check on durationTimer shows that the new duration
    // counts from this call and not from the start.
    fx->setDuration(2000);
    for (const auto& e : fx->emitters) {
        EXPECT_FALSE(e->isContinuous());
        EXPECT_FLOAT_EQ(e->duration, 2000.0f);
        EXPECT_FLOAT_EQ(e->durationTimer, 0.0f);
    }
    // Seven steps reach 1750 ms, short of 2000. The two below reach 2250 ms, past the duration and
    // the last particle's 50 ms.
    for (int i = 0; i < 7; ++i)
        fx->update(0.25f);
    EXPECT_FALSE(fx->isComplete());
    for (int i = 0; i < 2; ++i)
        fx->update(0.25f);
    EXPECT_TRUE(fx->isComplete());
    fx->start();
    EXPECT_FLOAT_EQ(fx->emitters[0]->duration, 100.0f) << "start draws from the file's values";
}

TEST_F(ParticleEffectTest, DelayAfterStartLengthensTheWait)
{
    Ptr<ParticleEffect> fx = effect({emitter("a", 100)});
    // A delay set before start is lost, because start draws it afresh from the emitter's values.
    // Callers have to start first and set the delay afterwards.
    fx->setDelay(1000);
    fx->start();
    EXPECT_FLOAT_EQ(fx->emitters[0]->delay, 0.0f) << "overwritten by start";
    fx->setDelay(200);
    fx->update(0.1f);
    EXPECT_EQ(fx->emitters[0]->getActiveCount(), 0);
    // The wait now stands at 250 ms of 200, but the step that finishes the delay does not emit
    // yet. The first particle comes with the following step.
    fx->update(0.15f);
    EXPECT_EQ(fx->emitters[0]->getActiveCount(), 0);
    fx->update(0.016f);
    EXPECT_EQ(fx->emitters[0]->getActiveCount(), 1);
}

TEST_F(ParticleEffectTest, ManagerDropsCompleteEffectsAfterStepping)
{
    ParticleManager manager;
    EXPECT_FALSE(manager.IsActive());
    // A and C finish within the step; B runs on.
    // A and C have no image, so they emit nothing and are done when their cycle is.
    Ptr<ParticleEffect> a = effect({emitter("a", 0)});
    // The effect that stays sits between two that go, so removal is tried both before and after a
    // survivor. An index slip while erasing would skip an effect or step one twice.
    Ptr<ParticleEffect> b = effect({emitter("b", 10000)});
    Ptr<ParticleEffect> c = effect({emitter("c", 0)});
    a->emitters[0]->setSprite(nullptr);
    c->emitters[0]->setSprite(nullptr);
    for (auto* fx : {&a, &b, &c}) {
        (*fx)->start();
        // None is complete before its first step, so completion has to come about inside Update.
        // The local Ptrs keep a and c alive after the manager drops them, which allows their
        // emitters to be read below.
        EXPECT_FALSE((*fx)->isComplete());
    }
    manager.effects = {a, b, c};
    manager.Update(0.016f);
    ASSERT_EQ(manager.effects.size(), 1u);
    EXPECT_EQ(manager.effects[0].Get(), b.Get());
    for (auto* fx : {&a, &b, &c})
        EXPECT_FLOAT_EQ((*fx)->emitters[0]->deltaCarry, 0.0f) << "each stepped once";
    EXPECT_GE(a->emitters[0]->delayTimer, 0.0f);
    EXPECT_FLOAT_EQ(b->emitters[0]->durationTimer, 15.0f);
    EXPECT_TRUE(manager.IsActive());

    ParticleManager looping;
    looping.effects = {effect({emitter("l", 10, true)})};
    looping.effects[0]->start();
    // 50 steps cover 0.8 s against a cycle of 10 ms, and the manager still keeps the effect.
    for (int i = 0; i < 50; ++i)
        looping.Update(0.016f);
    EXPECT_TRUE(looping.IsActive());
    EXPECT_EQ(looping.effects.size(), 1u);
}

TEST_F(ParticleEffectTest, ManagerDrawsEveryEffectInOrder)
{
    Ptr<Kiln::Renderer> renderer(new Kiln::Renderer);
    renderer->Initialize();
    ParticleManager manager;
    Ptr<ParticleEffect> fx = effect({emitter("a", 1000), emitter("b", 1000)});
    // Emitters with the same image and blend mode could share one draw call; changing one of them
    // separates the two, so their order becomes visible.
    fx->emitters[1]->setAdditive(false);
    fx->start();
    manager.effects = {fx};
    // Particles are emitted during a step, so there would be nothing to draw without one.
    manager.Update(0.016f);
    renderer->Begin(nullptr);
    manager.Draw(renderer);
    renderer->End();
    // The draws are looked up in the recorded frames, so the frame has to be finished after End
    // and before they are read.
    kgfx::frame();
    const auto& view = kgfx::test::frames().back().views.front();
    ASSERT_EQ(view.draws.size(), 2u) << "the blend modes differ";
    // The mask compares only the blend bits and ignores the rest of the state. The additive
    // emitter is first in the list and must be drawn first.
    EXPECT_EQ(view.draws[0].state & Kiln::GetBgfxBlendMode(Kiln::Video::Add), Kiln::GetBgfxBlendMode(Kiln::Video::Add));
}

TEST_F(ParticleEffectTest, SaveToAPathThatCannotBeOpened)
{
    ParticleEffect fx;
    // save does not create missing folders; it reports failure by returning false, and a null path
    // gets the same answer.
    EXPECT_FALSE(fx.save("no-such-folder/x/y.p"));
    EXPECT_FALSE(fx.save(static_cast<const char*>(nullptr)));
}

}  // namespace
