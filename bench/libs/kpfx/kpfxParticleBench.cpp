// One frame of a busy screen of effects: stepping and drawing about two thousand particles.
// The manager's pools are sized up front, so a frame in steady state allocates nothing.
#include "kpfx/Effect.h"
#include "kpfx/ParticleManager.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<TLFX::Effect> MakeFountain()
{
    auto fx = std::make_unique<TLFX::Effect>();
    fx->name = fx->path = "Fountain";
    fx->effectLength = 1000;
    fx->emissionType = TLFX::kEmissionArea;
    fx->Attribute(TLFX::kEffectAreaWidth).Add(0, 40);
    auto em = std::make_unique<TLFX::Emitter>();
    em->name = "Jet";
    em->Attribute(TLFX::kEmitterAmount).Add(0, 500);
    em->Attribute(TLFX::kEmitterLife).Add(0, 1000);
    em->Attribute(TLFX::kEmitterLifeVariation).Add(0, 200);
    em->Attribute(TLFX::kEmitterBaseSpeed).Add(0, 300);
    em->Attribute(TLFX::kEmitterBaseWeight).Add(0, 50);
    em->Attribute(TLFX::kEmitterEmissionRange).Add(0, 45);
    em->Attribute(TLFX::kEmitterAlphaOvertime).Add(0, 1);
    em->Attribute(TLFX::kEmitterAlphaOvertime).Add(1, 0);
    em->Attribute(TLFX::kEmitterScaleXOvertime).Add(0, 1);
    em->Attribute(TLFX::kEmitterScaleXOvertime).Add(1, 2);
    fx->emitters.push_back(std::move(em));
    // Called last, with the emitter and its keys already in place.
    fx->CompileAll();
    return fx;
}

// The draw callback: `user` must point to a float, which gathers each sprite's x and alpha so that
// the drawing has a result to keep.
void SumSprite(void* user, const TLFX::Sprite& s)
{
    *static_cast<float*>(user) += s.x + s.alpha;
}

void BM_ParticleFrame(benchmark::State& state)
{
    // Declared before the manager, so destroyed after it: all four effects are added from this one
    // by reference.
    auto fx = MakeFountain();
    TLFX::ParticleManager pm(4000, 8);
    float sink = 0;
    pm.SetDrawCallback(&SumSprite, &sink);
    for (int i = 0; i < 4; ++i)
        pm.AddEffect(*fx, 100.0f * static_cast<float>(i), 300);
    // Warm-up outside the timing: 120 steps of 1000/60 advance 2000, twice the emitter's base life
    // of 1000, so the timed frames start with particles already on screen.
    for (int i = 0; i < 120; ++i)
        pm.Update(1000.0f / 60);
    for (auto _ : state) {
        pm.Update(1000.0f / 60);
        pm.DrawParticles();
    }
    benchmark::DoNotOptimize(sink);
    // The count after the last frame, not an average over the run.
    state.counters["particles"] = pm.GetParticlesInUse();
}
BENCHMARK(BM_ParticleFrame);

}  // namespace
