/*
 * Looks up an effect by its path's hash and, on a miss, loads it and keeps it, even when loading
 * yields no emitters.
 */
#include "Kiln/KilnParticleEffectManager.h"

#include "Kiln/KilnString.h"

namespace Kiln {

Ptr<ParticleEffect> ParticleEffectManager::Get(const char* path, const char* imageFolder)
{
    const uint32_t key = uint32_t(String::calculateHash(path ? path : "", 5381));
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    Ptr<ParticleEffect> effect(new ParticleEffect());
    effect->load(path, imageFolder);
    cache.emplace(key, effect);
    return effect;
}

}  // namespace Kiln
