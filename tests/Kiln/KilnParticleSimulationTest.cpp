// Particle emitters at run time: cycles, births, steps, moving and drawing.
#include "KilnParticleTestFixture.h"

#include "Kiln/KilnParticleEmitter.h"
#include "Kiln/KilnRenderer.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using Kiln::ParticleEmitter;
using Scaled = ParticleEmitter::ScaledNumericValue;

// Sets low and high alike, so neither the random pick between bounds nor the timeline scaling can
// change the result. The random draws still take place, which matters where a sequence is
// replayed.
void fixed(Scaled& v, float value, bool active = true)
{
    v.active = active;
    v.lowMin = v.lowMax = value;
    v.highMin = v.highMax = value;
}

class ParticleSimulationTest : public ParticleFixture {
protected:
    // A point emitter: a 10 s cycle, 10 particles a second living 1 s each.
    void SetUp() override
    {
        // The base fixture goes first because it provides the sprite used below.
        ParticleFixture::SetUp();
        // Seeds the generator so that a run repeats exactly.
        srand(1);
        e = new ParticleEmitter;
        // Pool first, sprite second: the cases that change the count later also set the sprite
        // again afterwards.
        e->setMaxParticleCount(50);
        e->setSprite(sprite);
        e->getDuration().lowMin = e->getDuration().lowMax = 10000;
        fixed(e->emissionValue, 10);
        fixed(e->getLife(), 1000);
        fixed(e->getScale(), 16);
        fixed(e->getTransparency(), 1);
    }
    void TearDown() override
    {
        // Lets go of the emitter, and with it its hold on the sprite, before the base fixture
        // shuts down.
        e = nullptr;
        ParticleFixture::TearDown();
    }

    // Walks the slots in index order and counts down only on active ones, so nth is a position
    // among the living, not a slot number. Gives -1 when fewer are alive.
    int32_t liveSlot(int32_t nth = 0) const
    {
        for (int32_t i = 0; i < e->getMaxParticleCount(); ++i)
            if (e->activeSlots[size_t(i)] && nth-- == 0)
                return i;
        return -1;
    }
    // At least nth + 1 particles must be alive. Without an argument it is the lowest active slot,
    // which is how the cases follow the first particle while later ones are born.
    const ParticleEmitter::Particle& live(int32_t nth = 0) const { return *e->particles[size_t(liveSlot(nth))]; }

    Ptr<ParticleEmitter> e;
};

TEST_F(ParticleSimulationTest, FrameTimeIsSpentInWholeMilliseconds)
{
    e->start();
    e->update(0.0006f);
    EXPECT_EQ(e->getActiveCount(), 0);
    EXPECT_FLOAT_EQ(e->durationTimer, -1.0f) << "nothing happened";
    // 0.6 + 0.6 = 1.2 ms: one whole millisecond is spent and 0.2 is carried over. Dropping the
    // remainder would make the effect run slow at high frame rates.
    e->update(0.0006f);
    EXPECT_NEAR(e->deltaCarry, 0.2f, 1e-4);
    EXPECT_EQ(e->getActiveCount(), 1) << "the first step emits at once";
    EXPECT_FLOAT_EQ(e->durationTimer, 0.0f);
}

TEST_F(ParticleSimulationTest, EmissionOverTime)
{
    e->start();
    // At 10 a second a birth is due each 100 ms. The first particle comes at once, and after step
    // 7 the time is 7 * 16 = 112 ms: a second birth with 12 ms carried. Step 13 reaches 208 ms and
    // the third.
    const int expected[] = {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3};
    for (int step = 0; step < 13; ++step) {
        e->update(0.016f);
        EXPECT_EQ(e->getActiveCount(), expected[step]) << "after step " << step + 1;
        if (step == 6) {
            EXPECT_EQ(e->emissionCarry, 12);
        }
    }
    // A steady state: ten a second living a second, plus the first.
    for (int step = 0; step < 200; ++step)
        e->update(0.016f);
    EXPECT_GE(e->getActiveCount(), 9);
    EXPECT_LE(e->getActiveCount(), 11);
}

TEST_F(ParticleSimulationTest, LifetimesAndTheMinimum)
{
    fixed(e->emissionValue, 0);
    // The minimum is above the pool size on purpose: births must stop at the 4 slots there are.
    e->minParticleCount = 5;
    e->setMaxParticleCount(4);
    e->setSprite(sprite);
    e->start();
    e->update(0.016f);
    EXPECT_EQ(e->getActiveCount(), 4);
    EXPECT_EQ(live().lifeTotal, 1000);
    // A newborn is not aged by the step that bore it.
    EXPECT_EQ(live().lifeLeft, 1000);
    e->update(0.1f);
    EXPECT_EQ(live().lifeLeft, 900);
    e->update(2.0f);
    EXPECT_EQ(live().lifeLeft, 650) << "a long frame ages by 250 ms";
    // 650 - 3 * 250 is below zero, so the originals are gone by the end and the minimum has called
    // for new ones.
    for (int i = 0; i < 3; ++i)
        e->update(0.25f);
    EXPECT_EQ(e->getActiveCount(), 4) << "the dead are replaced up to the pool size";
}

TEST_F(ParticleSimulationTest, LongFramesMoveByTheWholeTime)
{
    fixed(e->getVelocity(), 100);
    fixed(e->getAngle(), 0);
    e->start();
    e->update(0.016f);
    const float x0 = live().x;
    e->update(2.0f);
    // Movement uses the full 2 s, 100 * 2 = 200, although ageing is capped at 250 ms and takes
    // life from 1000 to 750.
    EXPECT_NEAR(live().x - x0, 200.0f, 1e-3);
    EXPECT_EQ(live().lifeLeft, 750);
    e->update(0.01f);
    EXPECT_NEAR(live().x - x0, 201.0f, 1e-3);
}

TEST_F(ParticleSimulationTest, DelayHoldsBirths)
{
    e->getDelay().active = true;
    e->getDelay().lowMin = e->getDelay().lowMax = 500;
    e->start();
    // Fifty steps of 10 ms add up to exactly the 500 ms delay, and even the last of them must bear
    // nothing.
    for (int i = 0; i < 50; ++i) {
        e->update(0.01f);
        ASSERT_EQ(e->getActiveCount(), 0) << "step " << i;
        if (i == 10) {
            EXPECT_FLOAT_EQ(e->getPercentComplete(), 0.0f);
        }
    }
    e->update(0.1f);
    EXPECT_EQ(e->getActiveCount(), 2) << "the first particle, and 100 ms of emission";
}

TEST_F(ParticleSimulationTest, CompletionStopsBirthsEvenBelowTheMinimum)
{
    e->minParticleCount = 3;
    e->start();
    e->update(0.016f);
    ASSERT_EQ(e->getActiveCount(), 3);
    e->setAllowCompletion();
    EXPECT_FLOAT_EQ(e->getPercentComplete(), 1.0f);
    // Ageing is capped at 250 ms, so 750 ms of life remain and the particles are all still there;
    // completion waits for them.
    e->update(0.5f);
    EXPECT_EQ(e->getActiveCount(), 3);
    EXPECT_FALSE(e->isComplete());
    for (int i = 0; i < 4; ++i)
        e->update(0.25f);
    EXPECT_EQ(e->getActiveCount(), 0);
    EXPECT_TRUE(e->isComplete());
}

TEST_F(ParticleSimulationTest, ContinuousCyclesRestart)
{
    e->getDuration().lowMin = e->getDuration().lowMax = 100;
    e->start();
    // 110 ms passes the end of the 100 ms cycle, but its particles live for 1 s, so the effect is
    // not complete yet.
    for (int i = 0; i < 11; ++i)
        e->update(0.01f);
    EXPECT_FALSE(e->isComplete());
    // Checked further down, so that the final zero means particles died and not that none were
    // born.
    const int before = e->getActiveCount();
    for (int i = 0; i < 100; ++i)
        e->update(0.01f);
    EXPECT_EQ(e->getActiveCount(), 0) << "one cycle only";
    EXPECT_TRUE(e->isComplete());
    EXPECT_GE(before, 1);

    e->setContinuous(true);
    e->reset();
    // Three seconds cover about thirty cycles of 100 ms, far longer than one particle lives, so
    // those still alive come from restarted cycles.
    for (int i = 0; i < 300; ++i)
        e->update(0.01f);
    EXPECT_GT(e->getActiveCount(), 5);
    EXPECT_FALSE(e->isComplete());
}

TEST_F(ParticleSimulationTest, SpawnPositionFollowsTheDrawOrder)
{
    e->getSpawnShape().shape = ParticleEmitter::square;
    fixed(e->getSpawnWidth(), 40);
    fixed(e->getSpawnHeight(), 20);
    e->setPosition(100, 50);
    // Seeded after the set-up and before start, because the values of the cycle are drawn from
    // there on.
    srand(42);
    e->start();
    e->update(0.016f);
    ASSERT_EQ(e->getActiveCount(), 1);
    // Replay: the cycle draws 12 values (duration, emission 2, life 2, life offset 1,
    // offsets 1 + 1, spawn sizes 2 + 2); the birth 6 (angle 2, scale 2, transparency 2).
    srand(42);
    // 12 + 6 = 18 values come before the position. Adding, removing or reordering a draw in the
    // emitter shifts the sequence and changes seeded effects.
    for (int i = 0; i < 18; ++i)
        rand();
    // Separate statements fix the order, x before y. With r1 from 0 up to 1, x lies between 80 and
    // 120, centred on the emitter.
    const float r1 = float(rand() / 2147483648.0);
    const float r2 = float(rand() / 2147483648.0);
    EXPECT_FLOAT_EQ(live().x, 100 + r1 * 40 - 20);
    EXPECT_FLOAT_EQ(live().y, 50 + r2 * 20 - 10);
}

TEST_F(ParticleSimulationTest, PositionsAfterSteps)
{
    fixed(e->getVelocity(), 50);
    fixed(e->getAngle(), 90);
    fixed(e->getWind(), 10);
    fixed(e->getGravity(), -20);
    e->start();
    e->update(0.016f);
    const float y0 = live().y;
    for (int i = 0; i < 10; ++i)
        e->update(0.02f);
    // Ten steps of 20 ms are 0.2 s. Wind moves x by 10 * 0.2 = 2, and gravity works against the
    // speed on y: (50 - 20) * 0.2 = 6.
    EXPECT_NEAR(live().x, 10 * 0.2f, 1e-3) << "wind only: the direction is straight down the y axis";
    EXPECT_NEAR(live().y - y0, (50 - 20) * 0.2f, 1e-3);
}

TEST_F(ParticleSimulationTest, EllipseEdgesAndInteriorStayOnTheShape)
{
    e->getSpawnShape().shape = ParticleEmitter::ellipse;
    fixed(e->getSpawnWidth(), 40);
    fixed(e->getSpawnHeight(), 20);
    fixed(e->emissionValue, 1000);
    e->start();
    e->update(0.04f);
    ASSERT_GT(e->getActiveCount(), 20);
    for (int i = 0; i < e->getActiveCount(); ++i) {
        const auto& p = live(i);
        // The sizes are full widths, so the half axes are 20 and 10 and their squares 400 and 100.
        // The small excess allows for rounding.
        EXPECT_LE((p.x * p.x) / 400 + (p.y * p.y) / 100, 1.0001f);
    }
    e->getSpawnShape().edges = true;
    e->getSpawnShape().side = ParticleEmitter::bottom;
    // No interior particle from the first half may remain, as it would fail the edge check. Bottom
    // means y of zero or more, since y grows downwards.
    e->setMaxParticleCount(50);
    e->setSprite(sprite);
    e->start();
    e->update(0.04f);
    for (int i = 0; i < e->getActiveCount(); ++i) {
        const auto& p = live(i);
        EXPECT_NEAR((p.x * p.x) / 400 + (p.y * p.y) / 100, 1.0f, 1e-3);
        EXPECT_GE(p.y, -1e-3f) << "the bottom half";
    }
}

TEST_F(ParticleSimulationTest, AttachedParticlesFollowTheEmitter)
{
    e->start();
    e->update(0.016f);
    e->setPosition(10, 0);
    EXPECT_FLOAT_EQ(live().x, 0.0f);
    // Attaching does not pull the particle along for the earlier move: only the step from (10, 0)
    // to (20, 5) is added.
    e->setAttached(true);
    e->setPosition(20, 5);
    EXPECT_FLOAT_EQ(live().x, 10.0f);
    EXPECT_FLOAT_EQ(live().y, 5.0f);
}

TEST_F(ParticleSimulationTest, AlignedFixedDirectionDoesNotSpin)
{
    fixed(e->getVelocity(), 10);
    fixed(e->getAngle(), 30);
    fixed(e->getRotation(), 15);
    e->setAligned(true);
    e->start();
    e->update(0.016f);
    // An aligned particle turns with its direction, and its own rotation is added: 30 + 15 = 45
    // degrees, in radians.
    const float expected = 45.0f * 3.14159265f / 180.0f;
    EXPECT_NEAR(live().rotationRadians, expected, 1e-5);
    for (int i = 0; i < 5; ++i) {
        e->update(0.016f);
        EXPECT_NEAR(live().rotationRadians, expected, 1e-5);
    }
}

TEST_F(ParticleSimulationTest, LifeOffsetLongerThanLifeLeavesOneMillisecond)
{
    fixed(e->getLifeOffset(), 5000);
    e->start();
    e->update(0.016f);
    ASSERT_EQ(e->getActiveCount(), 1);
    // 1000 - 5000 would be negative; the particle is held at one millisecond so that it is still
    // born alive.
    EXPECT_EQ(live().lifeLeft, 1);
}

TEST_F(ParticleSimulationTest, TransparencyFadesByTruncation)
{
    Scaled& t = e->getTransparency();
    t.lowMin = t.lowMax = 1;
    t.highMin = t.highMax = 0;
    t.setScaling({0, 1});
    t.setTimeLine({0, 1});
    e->start();
    e->update(0.016f);
    // Two steps, because one of half a second would age the particle by just 250 ms. At half its
    // life the alpha is 1 + 0.5 * (0 - 1) = 0.5, and 127.5 is cut to 127.
    e->update(0.25f);
    e->update(0.25f);
    EXPECT_EQ(live().colour.a, 127);
}

TEST_F(ParticleSimulationTest, WithoutASpriteNothingIsBorn)
{
    e->setSprite(nullptr);
    e->start();
    for (int i = 0; i < 10; ++i)
        e->update(0.1f);
    EXPECT_EQ(e->getActiveCount(), 0);
    // A sprite alone is not enough: this emitter reports a maximum of 4 but has no particles until
    // the count is set.
    ParticleEmitter bare;
    bare.setSprite(sprite);
    bare.start();
    bare.update(0.1f);
    EXPECT_EQ(bare.getActiveCount(), 0) << "no pool";
}

class ParticleDrawTest : public ParticleSimulationTest {
protected:
    void SetUp() override
    {
        ParticleSimulationTest::SetUp();
        renderer = new Kiln::Renderer;
        renderer->Initialize();
    }
    void TearDown() override
    {
        // The renderer is released while the base fixture is still up, the reverse of the order in
        // SetUp.
        renderer = nullptr;
        ParticleSimulationTest::TearDown();
    }
    // Ends the batch begun by the caller, submits the frame and gives the first view of the newest
    // recorded one. Begin must have been called before.
    const kgfx::test::RecordedView& frame()
    {
        renderer->End();
        kgfx::frame();
        return kgfx::test::frames().back().views.front();
    }
    Ptr<Kiln::Renderer> renderer;
};

TEST_F(ParticleDrawTest, QuadsThroughTheRendererAndTheStateComesBack)
{
    e->setPosition(100, 50);
    e->minParticleCount = 3;
    e->start();
    e->update(0.016f);
    ASSERT_EQ(e->getActiveCount(), 3);
    renderer->Begin(nullptr);
    // Blend mode and colour are set to values the emitter does not draw with, so a forgotten
    // restore would show.
    renderer->currentState.SetBlendMode(Kiln::Video::PremultipliedAlpha);
    const CIwColour before{1, 2, 3, 4};
    renderer->currentState.colour = before;
    e->draw(renderer);
    EXPECT_EQ(renderer->currentState.Key().blendMode, uint32_t(Kiln::Video::PremultipliedAlpha));
    EXPECT_EQ(renderer->currentState.colour.r, 1);
    EXPECT_EQ(renderer->currentState.texture, Kiln::TextureRef());
    const auto& view = frame();
    ASSERT_EQ(view.draws.size(), 1u) << "one batch";
    const auto& d = view.draws[0];
    // Three particles of four vertices each. They share texture and blend mode, which lets them go
    // out in a single draw.
    EXPECT_EQ(d.numVertices, 12u);
    EXPECT_EQ(d.state & Kiln::GetBgfxBlendMode(Kiln::Video::Add), Kiln::GetBgfxBlendMode(Kiln::Video::Add));
    // A 16 x 8 sprite at scale 1 centred on the emitter.
    EXPECT_FLOAT_EQ(d.attribute(0, kgfx::Attrib::Position, 0), 92.0f);
    EXPECT_FLOAT_EQ(d.attribute(0, kgfx::Attrib::Position, 1), 46.0f);
    // Vertex 2 is the corner opposite vertex 0: 100 + 8 and 50 + 4. The scale value 16 is a width
    // in pixels, so on this 16 pixel sprite it means a factor of 1.
    EXPECT_FLOAT_EQ(d.attribute(2, kgfx::Attrib::Position, 0), 108.0f);
    EXPECT_FLOAT_EQ(d.attribute(2, kgfx::Attrib::Position, 1), 54.0f);
}

TEST_F(ParticleDrawTest, SteppingDrawMatchesUpdateThenDraw)
{
    fixed(e->getVelocity(), 100);
    fixed(e->getAngle(), 0);
    e->setAdditive(false);
    e->start();
    e->update(0.016f);
    renderer->Begin(nullptr);
    // Steps by 100 ms and then draws. The total of 116 ms passes the 100 ms mark, so a second
    // particle is born in this very call.
    e->draw(renderer, 0.1f);
    EXPECT_EQ(e->getActiveCount(), 2);
    const auto& view = frame();
    ASSERT_EQ(view.draws.size(), 1u);
    const auto& d = view.draws[0];
    EXPECT_EQ(d.numVertices, 4u) << "the newborn is drawn from the next frame";
    EXPECT_EQ(d.state & Kiln::GetBgfxBlendMode(Kiln::Video::Alpha), Kiln::GetBgfxBlendMode(Kiln::Video::Alpha));
    // The first particle has moved 100 * 0.1 = 10 and its left edge is half the sprite's width, 8,
    // further left.
    EXPECT_NEAR(d.attribute(0, kgfx::Attrib::Position, 0), 10.0f - 8.0f, 1e-3);
}

}  // namespace
