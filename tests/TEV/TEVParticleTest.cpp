// The particle component: starting effects by name, the frame-time cap, when it counts as
// dead, and the quads its particles become (texture, colour, blend, corners).
#include "../Kiln/KilnResTestFixture.h"

#include "TEV/TEVParticle.h"

#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnResParticleLib.h"

#include <gtest/gtest.h>

namespace {

// One burst of particles that live 1500 ms; the effect ends with its last particle.
const char* const kBurstXml = R"(<EFFECTS>
  <SHAPES>
    <IMAGE URL="particles/dot.png" WIDTH="8" HEIGHT="4" FRAMES="1" INDEX="0"/>
  </SHAPES>
  <EFFECT NAME="Burst" TYPE="0" EFFECT_LENGTH="100" END_BEHAVIOUR="1">
    <PARTICLE NAME="Dot" ONE_SHOT="1" HANDLE_CENTERED="1" BLENDMODE="4">
      <SHAPE_INDEX>0</SHAPE_INDEX>
      <AMOUNT FRAME="0" VALUE="3"/>
      <LIFE FRAME="0" VALUE="1500"/>
      <BASE_SPEED FRAME="0" VALUE="0"/>
      <ALPHA_OVERTIME FRAME="0" VALUE="1"/>
    </PARTICLE>
  </EFFECT>
</EFFECTS>)";

// Each test gets its own fixture object, so the library and component are fresh and no effect
// carries over between tests.
class ParticleTest : public ResFixture {
protected:
    void SetUp() override
    {
        // The base goes first because the lines below use its file helpers and rm. Both files must
        // be written before GetParticleLib is asked for the library.
        ResFixture::SetUp();
        writePng("particles/dot.png", 8, 4);
        writeFile("particles/burst.xml", kBurstXml);
        library = rm->GetParticleLib("particles/burst.xml");
        // A fatal failure here makes gtest skip the test body, so the tests can use library
        // without checking it again.
        ASSERT_NE(library, nullptr);
        ASSERT_NE(library->GetEffect("Burst"), nullptr);
    }
    void TearDown() override
    {
        // Both references are dropped while the base fixture is still set up. Left to the member
        // destructors, they would go only after ResFixture::TearDown had run.
        particle = nullptr;
        library = nullptr;
        ResFixture::TearDown();
    }

    Ptr<Kiln::ResParticleLib> library;
    Ptr<TEV::Particle> particle = new TEV::Particle;
};

TEST_F(ParticleTest, UnknownNamesAddNothingAndAnEmptyComponentIsDead)
{
    EXPECT_TRUE(particle->IsDead());
    // The library does hold "Burst", so this checks that a name with a folder in front is not cut
    // down to its last part.
    particle->AddEffect(library.Get(), "Folder/Burst", 10, 10, 0, 0);
    particle->AddEffect(library.Get(), nullptr, 10, 10, 0, 0);
    particle->AddEffect(nullptr, "Burst", 10, 10, 0, 0);
    EXPECT_TRUE(particle->IsDead());
    EXPECT_EQ(particle->GetManager()->GetEffectsInUse(), 0);

    // The same library and component now accept the plain name, which shows that the calls above
    // were refused for their arguments alone. A negative last argument does not stop the effect
    // from starting.
    particle->AddEffect(library.Get(), "Burst", 10, 10, 0, -5);
    EXPECT_FALSE(particle->IsDead());
    EXPECT_EQ(particle->GetManager()->GetEffectsInUse(), 1);
}

TEST_F(ParticleTest, ALongFrameAdvancesOneSecondAndEndedEffectsLeaveItDead)
{
    particle->AddEffect(library.Get(), "Burst", 10, 10, 0, 0);
    EXPECT_TRUE(particle->Update(1));
    // Without live particles here, the checks after the long frame would prove nothing.
    ASSERT_GT(particle->GetManager()->GetParticlesInUse(), 0);
    // 5000 ms would end particles of 1500 ms; capped at 1000 they live on.
    EXPECT_TRUE(particle->Update(5000));
    EXPECT_GT(particle->GetManager()->GetParticlesInUse(), 0);
    EXPECT_FALSE(particle->IsDead());
    // The capped steps add up to 1 + 1000 + 1000 = 2001 ms, which is past the 1500 ms life.
    particle->Update(5000);
    // The counts are read after one more short frame, so the test does not demand that particles
    // vanish in the very update that ends them.
    particle->Update(16);
    EXPECT_EQ(particle->GetManager()->GetParticlesInUse(), 0);
    EXPECT_TRUE(particle->IsDead());
}

TEST_F(ParticleTest, ParticlesDrawAsAdditiveQuadsAndTheStateComesBack)
{
    Ptr<Kiln::Renderer> renderer = new Kiln::Renderer;
    renderer->Initialize();
    particle->SetSize(320, 200);
    particle->AddEffect(library.Get(), "Burst", 100, 50, 0, 0);
    particle->Update(1);
    ASSERT_GT(particle->GetManager()->GetParticlesInUse(), 0);

    // Without a renderer the manager draws nothing and does not fail.
    particle->GetManager()->DrawParticles();

    renderer->Begin(nullptr);
    // This is a copy taken after Begin, so it holds the state that DrawContent starts from and
    // must restore.
    const Kiln::RenderState before = renderer->currentState;
    TEV::Component::DrawParams params;
    params.renderer = renderer.Get();
    particle->DrawContent(params);
    EXPECT_EQ(particle->GetManager()->GetCurrentRenderer(), renderer.Get());
    EXPECT_EQ(renderer->currentState.Key().blendMode, before.Key().blendMode);
    EXPECT_EQ(renderer->currentState.colour.a, before.colour.a);
    EXPECT_EQ(renderer->currentState.texture.handle, before.texture.handle);
    // The recorded draws are read only after the batch is ended and the frame submitted;
    // frames().back() is then the frame just drawn.
    renderer->End();
    kgfx::frame();

    const auto& frames = kgfx::test::frames();
    ASSERT_FALSE(frames.empty());
    ASSERT_FALSE(frames.back().views.empty());
    uint32_t vertices = 0;
    for (const kgfx::test::RecordedDraw& d : frames.back().views.front().draws) {
        // Masking with the Add bits ignores any other state flags on the draw.
        EXPECT_EQ(d.state & Kiln::GetBgfxBlendMode(Kiln::Video::Add), Kiln::GetBgfxBlendMode(Kiln::Video::Add));
        // Vertices are read four at a time, and v and v + 2 are opposite corners, so their
        // midpoint is the quad's centre. Corners at (96, 48) and (104, 52) give (100, 50); an
        // image hung from its top left corner would give x = 104 and fail.
        for (uint32_t v = 0; v + 3 < d.numVertices; v += 4) {
            // A centred 8 x 4 image around the particle, unrotated at spin 0.
            const float x0 = d.attribute(v, kgfx::Attrib::Position, 0), y0 = d.attribute(v, kgfx::Attrib::Position, 1);
            const float x2 = d.attribute(v + 2, kgfx::Attrib::Position, 0);
            const float y2 = d.attribute(v + 2, kgfx::Attrib::Position, 1);
            EXPECT_NEAR((x0 + x2) / 2, 100, 2.0f);
            EXPECT_NEAR((y0 + y2) / 2, 50, 2.0f);
            EXPECT_NEAR(d.attribute(v + 2, kgfx::Attrib::TexCoord0, 0), 1.0f, 1e-4);
            EXPECT_NEAR(d.attribute(v + 2, kgfx::Attrib::TexCoord0, 1), 1.0f, 1e-4);
        }
        vertices += d.numVertices;
    }
    // Four vertices per live particle, so 3 particles need 12. This also fails if nothing was
    // drawn, a case in which the loops above would pass without checking anything.
    EXPECT_EQ(vertices, uint32_t(particle->GetManager()->GetParticlesInUse()) * 4);
}

}  // namespace
