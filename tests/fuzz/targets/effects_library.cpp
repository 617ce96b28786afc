// Particle-kit effect files (XML): loaded as a particle-library resource whose images come
// from a folder holding one picture, then every effect read from it (and the effects of its
// emitters) played for a few frames by a particle manager and its particles handed to a
// drawing callback.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "Kiln/KilnResParticleLib.h"

#include "kpfx/Effect.h"
#include "kpfx/ParticleManager.h"
#include "kpfx/PugiXMLLoader.h"

#include <memory>
#include <vector>

namespace {

void EffectsFuzzDraw(void* user, const TLFX::Sprite& sprite)
{
    *static_cast<float*>(user) += sprite.x + sprite.alpha;
}

// The effect and the effects its emitters hold, depth first, at most `room` of them.
void EffectsFuzzCollect(const TLFX::Effect& effect, std::vector<const TLFX::Effect*>& out, size_t room)
{
    if (out.size() >= room)
        return;
    out.push_back(&effect);
    for (const auto& emitter : effect.GetEmitters())
        for (const auto& sub : emitter->GetEffects())
            EffectsFuzzCollect(*sub, out, room);
}

}  // namespace

SKELDON_FUZZ_TARGET(effects_library)
{
    static const bool image = (skeldon::fuzz::WritePng("fx/spark.png", 8, 8), true);
    (void)image;
    skeldon::fuzz::ManagerScope rm;
    const std::string file = skeldon::fuzz::WriteInput("fx/fuzz.xml", data, size);
    Kiln::ResParticleLib* resource = rm->GetParticleLib(file.c_str());
    if (!resource || !resource->GetLibrary())
        return 0;

    // The same document read again, so that every effect it holds can be played.
    TLFX::PugiXMLLoader reader;
    if (!reader.OpenBuffer(data, size))
        return 0;
    std::vector<std::unique_ptr<TLFX::Effect>> effects = reader.ReadEffects(*resource->GetLibrary());
    std::vector<const TLFX::Effect*> played;
    for (auto& effect : effects) {
        effect->CompileAll();
        resource->GetEffect(effect->GetPath().c_str());
        EffectsFuzzCollect(*effect, played, 16);
    }
    float sum = 0;
    TLFX::ParticleManager manager(500, 16);
    manager.SetDrawCallback(EffectsFuzzDraw, &sum);
    std::vector<TLFX::ParticleManager::EffectId> ids;
    for (const TLFX::Effect* effect : played)
        ids.push_back(manager.AddEffect(*effect, 100, 100));
    for (int frame = 0; frame < 30; ++frame) {
        manager.Update(frame < 20 ? 33.0f : 500.0f);
        manager.DrawParticles();
        if (frame == 10)
            for (TLFX::ParticleManager::EffectId id : ids)
                manager.SoftStop(id);
    }
    manager.ClearAll();
    return 0;
}
