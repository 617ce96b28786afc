// Counts every allocation of the test program, to show that playing an effect in steady
// state allocates nothing.
#include "kpfxTestSupport.h"

#include "kpfx/ParticleManager.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Constant-initialised, so allocations made while other globals are being constructed are counted
// too. Atomic because operator new may be called from any thread.
std::atomic<long> kpfxAllocations{0};
}

// Replaces the global operator for the whole program. The default array forms end up here as well.
void* operator new(std::size_t size)
{
    kpfxAllocations++;
    // malloc(0) may return null, which would look like a failure, so a size of zero asks for one
    // byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// The library's own nothrow form would pair another allocator's memory with the delete below.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    kpfxAllocations++;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

const char* const kFountainXml = R"(<EFFECTS>
  <SHAPES><IMAGE URL="spark.png" WIDTH="16" HEIGHT="16" FRAMES="8" INDEX="1"/></SHAPES>
  <EFFECT NAME="Fountain" EFFECT_LENGTH="1000" EMISSION_TYPE="1">
    <AREA_WIDTH FRAME="0" VALUE="40"/>
    <PARTICLE NAME="Jet" ANIMATE="1" RANDOM_START_FRAME="1"><SHAPE_INDEX>1</SHAPE_INDEX>
      <AMOUNT FRAME="0" VALUE="200"/><AMOUNT FRAME="1000" VALUE="400"/>
      <LIFE FRAME="0" VALUE="800"/><LIFE_VARIATION FRAME="0" VALUE="200"/>
      <BASE_SPEED FRAME="0" VALUE="300"/><BASE_WEIGHT FRAME="0" VALUE="50"/>
      <EMISSION_RANGE FRAME="0" VALUE="45"/><BASE_SPIN FRAME="0" VALUE="90"/>
      <ALPHA_OVERTIME FRAME="0" VALUE="1"/><ALPHA_OVERTIME FRAME="1" VALUE="0"/>
      <RED_OVERTIME FRAME="0" VALUE="255"/><RED_OVERTIME FRAME="1" VALUE="0"/>
    </PARTICLE>
  </EFFECT>
</EFFECTS>)";

class AllocationTest : public KpfxFixture {};

// The user pointer is the int handed to SetDrawCallback.
void CountSprite(void* user, const TLFX::Sprite&)
{
    ++*static_cast<int*>(user);
}

TEST_F(AllocationTest, SteadyStateAllocatesNothing)
{
    KpfxTestLibrary lib;
    ASSERT_TRUE(lib.Load(Write("fountain.xml", kFountainXml).c_str()));
    TLFX::ParticleManager pm(2000, 8);
    int drawn = 0;
    pm.SetDrawCallback(&CountSprite, &drawn);
    for (int i = 0; i < 4; ++i)
        pm.AddEffect(*lib.GetEffect("Fountain"), 100.0f * static_cast<float>(i), 0);
    // Two seconds of warm-up, twice the effect's length of 1000, so buffers have grown before the
    // counting starts.
    for (int i = 0; i < 120; ++i)
        pm.Update(1000.0f / 60);
    // Guards the result: zero allocations would mean nothing if hardly any particle were alive.
    ASSERT_GT(pm.GetParticlesInUse(), 500);

    long before = kpfxAllocations.load();
    for (int i = 0; i < 600; ++i) {
        pm.Update(1000.0f / 60);
        pm.DrawParticles();
    }
    EXPECT_EQ(kpfxAllocations.load() - before, 0);
    // Shows that the counted frames really drew, at more than 500 sprites a frame on average.
    EXPECT_GT(drawn, 600 * 500);
}

}  // namespace
