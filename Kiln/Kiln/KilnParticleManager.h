// The running particle effects of one UI component: stepped from the component's update,
// drawn after its children, and dropped once complete. Main thread only.
#ifndef KILN_PARTICLE_MANAGER_H
#define KILN_PARTICLE_MANAGER_H

#include "Kiln/KilnParticleEffect.h"
#include "Kiln/KilnRefCount.h"

#include <cstdint>
#include <vector>

namespace Kiln {

class Renderer;

class ParticleManager : public RefCount {
public:
    ParticleManager() = default;
    ~ParticleManager() override;

    // Steps every effect once and removes those complete after their step.
    void Update(float seconds);
    void Draw(Renderer* renderer);
    bool IsActive() const;
    // The cached template of an effect file (see ParticleEffectManager::Get).
    static Ptr<ParticleEffect> Get(const char* path, const char* imageFolder);

    std::vector<Ptr<ParticleEffect>> effects;
    // The draw layer the owning component applies.
    int32_t layer = 0;
};

}  // namespace Kiln

#endif
