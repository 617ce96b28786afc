#include "kpfxTestSupport.h"

#include "kpfx/Effect.h"
#include "kpfx/ParticleManager.h"

#include <vector>

namespace {

// Steady: 10 particles a second living 1 s, spawning for 2 s. Burst: 5 at once, lasting
// 300 ms. Looping: spawns for ever. Mover: one particle going right at 100 px/s.
const char* const kPlayXml = R"(<EFFECTS>
  <SHAPES><IMAGE URL="spark.png" WIDTH="16" HEIGHT="8" FRAMES="1" INDEX="1"/></SHAPES>
  <EFFECT NAME="Steady" EFFECT_LENGTH="2000" END_BEHAVIOUR="1">
    <PARTICLE NAME="E"><SHAPE_INDEX>1</SHAPE_INDEX>
      <AMOUNT FRAME="0" VALUE="10"/><LIFE FRAME="0" VALUE="1000"/></PARTICLE>
  </EFFECT>
  <EFFECT NAME="Burst">
    <PARTICLE NAME="E" ONE_SHOT="1"><AMOUNT FRAME="0" VALUE="5"/><LIFE FRAME="0" VALUE="300"/></PARTICLE>
  </EFFECT>
  <EFFECT NAME="Looping" EFFECT_LENGTH="500" END_BEHAVIOUR="0">
    <PARTICLE NAME="E"><AMOUNT FRAME="0" VALUE="20"/><LIFE FRAME="0" VALUE="400"/></PARTICLE>
  </EFFECT>
  <EFFECT NAME="Flood">
    <PARTICLE NAME="Rate"><AMOUNT FRAME="0" VALUE="1e30"/><LIFE FRAME="0" VALUE="1000"/></PARTICLE>
    <PARTICLE NAME="Once" ONE_SHOT="1"><AMOUNT FRAME="0" VALUE="2e9"/><LIFE FRAME="0" VALUE="1000"/></PARTICLE>
  </EFFECT>
  <FOLDER NAME="Move">
    <EFFECT NAME="Mover">
      <PARTICLE NAME="Abs" ONE_SHOT="1" HANDLE_CENTERED="1"><SHAPE_INDEX>1</SHAPE_INDEX>
        <AMOUNT FRAME="0" VALUE="1"/><LIFE FRAME="0" VALUE="5000"/>
        <BASE_SPEED FRAME="0" VALUE="100"/><EMISSION_ANGLE FRAME="0" VALUE="90"/>
        <ALPHA_OVERTIME FRAME="0" VALUE="1"/><ALPHA_OVERTIME FRAME="1" VALUE="0"/></PARTICLE>
      <PARTICLE NAME="Rel" ONE_SHOT="1" RELATIVE="1"><AMOUNT FRAME="0" VALUE="1"/><LIFE FRAME="0" VALUE="5000"/></PARTICLE>
    </EFFECT>
  </FOLDER>
</EFFECTS>)";

class ParticleManagerTest : public KpfxFixture {
protected:
    void SetUp() override
    {
        KpfxFixture::SetUp();
        ASSERT_TRUE(lib.Load(Write("play.xml", kPlayXml).c_str()));
    }

    static void Collect(void* user, const TLFX::Sprite& sprite)
    {
        static_cast<std::vector<TLFX::Sprite>*>(user)->push_back(sprite);
    }

    KpfxTestLibrary lib;
};

TEST_F(ParticleManagerTest, ParticleCountsFollowAmountLifeAndLength)
{
    TLFX::ParticleManager pm(100, 4);
    auto id = pm.AddEffect(*lib.GetEffect("Steady"), 0, 0);
    ASSERT_GE(id, 0);
    // After each 100 ms step: one more particle until they live their second, ten while
    // the effect spawns, then one fewer per step until the effect is over.
    std::vector<int> counts;
    for (int step = 1; step <= 32; ++step) {
        pm.Update(100);
        counts.push_back(pm.GetParticlesInUse());
    }
    std::vector<int> expected = {1,  2,  3,  4,  5, 6, 7, 8, 9, 10, 10, 10, 10, 10, 10, 10,
                                 10, 10, 10, 10, 9, 8, 7, 6, 5, 4,  3,  2,  1,  0,  0,  0};
    EXPECT_EQ(counts, expected);
    EXPECT_FALSE(pm.IsPlaying(id));
    EXPECT_EQ(pm.GetEffectsInUse(), 0);
}

TEST_F(ParticleManagerTest, OneShotsLoopsAndStops)
{
    TLFX::ParticleManager pm(100, 4);
    auto burst = pm.AddEffect(*lib.GetEffect("Burst"), 0, 0);
    pm.Update(100);
    EXPECT_EQ(pm.GetParticlesInUse(), 5);
    pm.Update(100);
    pm.Update(100);
    EXPECT_EQ(pm.GetParticlesInUse(), 5);
    pm.Update(100);  // 300 ms old
    EXPECT_EQ(pm.GetParticlesInUse(), 0);
    // A one shot without an end keeps its effect until it is stopped.
    EXPECT_TRUE(pm.IsPlaying(burst));
    pm.SoftStop(burst);
    pm.Update(100);
    EXPECT_FALSE(pm.IsPlaying(burst));

    auto loop = pm.AddEffect(*lib.GetEffect("Looping"), 0, 0);
    for (int i = 0; i < 100; ++i)
        pm.Update(50);
    // 20 a second living 0.4 s: 8 at any time, however long it loops.
    EXPECT_EQ(pm.GetParticlesInUse(), 8);
    pm.SoftStop(loop);
    for (int i = 0; i < 7; ++i)
        pm.Update(50);
    EXPECT_EQ(pm.GetParticlesInUse(), 1);
    pm.Update(50);
    EXPECT_EQ(pm.GetParticlesInUse(), 0);
    EXPECT_FALSE(pm.IsPlaying(loop));

    auto hard = pm.AddEffect(*lib.GetEffect("Looping"), 0, 0);
    pm.Update(200);
    EXPECT_GT(pm.GetParticlesInUse(), 0);
    pm.HardStop(hard);
    EXPECT_EQ(pm.GetParticlesInUse(), 0);
    EXPECT_FALSE(pm.IsPlaying(hard));
    // An id of a finished effect stays dead when its slot is reused.
    auto next = pm.AddEffect(*lib.GetEffect("Looping"), 0, 0);
    EXPECT_NE(next, hard);
    EXPECT_FALSE(pm.IsPlaying(hard));
    EXPECT_TRUE(pm.IsPlaying(next));
}

TEST_F(ParticleManagerTest, PoolsBoundWhatPlays)
{
    TLFX::ParticleManager pm(3, 2);
    EXPECT_GE(pm.AddEffect(*lib.GetEffect("Burst"), 0, 0), 0);
    EXPECT_GE(pm.AddEffect(*lib.GetEffect("Burst"), 0, 0), 0);
    EXPECT_EQ(pm.AddEffect(*lib.GetEffect("Burst"), 0, 0), -1);
    pm.Update(10);
    EXPECT_EQ(pm.GetParticlesInUse(), 3);
    pm.ClearAll();
    EXPECT_EQ(pm.GetParticlesInUse(), 0);
    EXPECT_EQ(pm.GetEffectsInUse(), 0);

    // Amounts no pool could hold fill it, step after step, and take no longer than that.
    TLFX::ParticleManager flood(50, 1);
    EXPECT_GE(flood.AddEffect(*lib.GetEffect("Flood"), 0, 0), 0);
    for (int step = 0; step < 3; ++step) {
        flood.Update(10);
        EXPECT_EQ(flood.GetParticlesInUse(), 50);
    }
}

TEST_F(ParticleManagerTest, SpritesMoveAndFollowRelativeEmitters)
{
    TLFX::ParticleManager pm(10, 2);
    std::vector<TLFX::Sprite> sprites;
    pm.SetDrawCallback(&ParticleManagerTest::Collect, &sprites);
    auto id = pm.AddEffect(*lib.GetEffect("Move/Mover"), 10, 20);
    pm.Update(100);  // spawned, at the effect's position
    for (int i = 0; i < 10; ++i)
        pm.Update(100);
    pm.SetPosition(id, 50, 60);
    pm.DrawParticles();
    ASSERT_EQ(sprites.size(), 2u);
    const TLFX::Sprite& abs = sprites[0].handleX != 0 ? sprites[0] : sprites[1];
    const TLFX::Sprite& rel = sprites[0].handleX != 0 ? sprites[1] : sprites[0];
    // 90 degrees is to the right: 1 s at 100 px/s; the absolute one stays where it went.
    EXPECT_NEAR(abs.x, 110, 0.01);
    EXPECT_NEAR(abs.y, 20, 0.01);
    EXPECT_EQ(abs.image, lib.GetImage(1));
    EXPECT_FLOAT_EQ(abs.handleX, 8);
    EXPECT_FLOAT_EQ(abs.handleY, 4);
    EXPECT_NEAR(abs.alpha, 0.8f, 0.02f);  // 1 s of 5 on a fade from 1 to 0
    EXPECT_FLOAT_EQ(rel.x, 50);
    EXPECT_FLOAT_EQ(rel.y, 60);
    EXPECT_EQ(rel.image, nullptr);
    EXPECT_FLOAT_EQ(rel.r, 255);
}

}  // namespace
