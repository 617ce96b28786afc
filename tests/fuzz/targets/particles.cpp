// Particle effect files (".p", emitters one after the other): loaded with the images they
// name from a folder holding one picture, then run for a few frames and drawn.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "Kiln/KilnParticleEffect.h"
#include "Kiln/KilnRenderer.h"

SKELDON_FUZZ_TARGET(particles)
{
    static const bool image = (skeldon::fuzz::WritePng("particles/spark.png", 8, 8), true);
    (void)image;
    skeldon::fuzz::ManagerScope rm;
    const std::string file = skeldon::fuzz::WriteInput("particles/fuzz.p", data, size);
    Ptr<Kiln::ParticleEffect> effect(new Kiln::ParticleEffect());
    effect->load(file.c_str(), "particles");
    effect->setPosition(100, 100);
    effect->start();
    static Ptr<Kiln::Renderer> renderer = [] {
        Ptr<Kiln::Renderer> made(new Kiln::Renderer);
        made->Initialize();
        return made;
    }();
    for (int frame = 0; frame < 8; ++frame) {
        effect->update(0.05f);
        renderer->Begin(nullptr);
        effect->draw(renderer);
        renderer->End();
        kgfx::frame();
    }
    kgfx::test::clearFrames();
    effect->allowCompletion();
    effect->update(10.0f);
    return 0;
}
