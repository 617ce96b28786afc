// The process-wide cache of loaded particle effects, keyed by the hash of their file
// name. What it hands out are templates: copy one before starting or moving it. The
// application object creates and destroys the single instance. Main thread only.
#ifndef KILN_PARTICLE_EFFECT_MANAGER_H
#define KILN_PARTICLE_EFFECT_MANAGER_H

#include "Kiln/KilnParticleEffect.h"
#include "Kiln/KilnRefCount.h"

#include <cstdint>
#include <map>

namespace Kiln {

class ParticleEffectManager {
public:
    ParticleEffectManager() = default;
    ~ParticleEffectManager() { Clear(); }
    ParticleEffectManager(const ParticleEffectManager&) = delete;
    ParticleEffectManager& operator=(const ParticleEffectManager&) = delete;

    // The template of that file, loaded (with its images from `imageFolder`) on the first
    // request; the folder is no part of the key.
    Ptr<ParticleEffect> Get(const char* path, const char* imageFolder);
    void Clear() { cache.clear(); }

    std::map<uint32_t, Ptr<ParticleEffect>> cache;
};

}  // namespace Kiln

#endif
