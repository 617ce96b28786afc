// The particle-effect manager: the process-wide owner of running particle effects.
#ifndef KILN_PARTICLE_EFFECT_MANAGER_H
#define KILN_PARTICLE_EFFECT_MANAGER_H

namespace Kiln {

class ParticleEffectManager {
public:
    ParticleEffectManager() = default;
    ~ParticleEffectManager() = default;
};

}  // namespace Kiln

#endif
