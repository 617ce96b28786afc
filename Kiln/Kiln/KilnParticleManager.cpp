/*
 * Steps, draws and prunes a list of running particle effects, and hands out effect templates from
 * the shared cache. Update drops finished effects, while Draw and IsActive leave the list as it
 * is.
 */
#include "Kiln/KilnParticleManager.h"

#include "Kiln/KilnParticleEffectManager.h"
#include "Kiln/KilnSingleton.h"

namespace Kiln {

ParticleManager::~ParticleManager() = default;

void ParticleManager::Update(float seconds)
{
    // The index moves on only when nothing is erased, because erase shifts the next effect into
    // slot i.
    for (size_t i = 0; i < effects.size();) {
        // Hold it: the step must not be the one to drop the last reference mid-call.
        Ptr<ParticleEffect> effect = effects[i];
        effect->update(seconds);
        if (effect->isComplete())
            effects.erase(effects.begin() + ptrdiff_t(i));
        else
            ++i;
    }
}

void ParticleManager::Draw(Renderer* renderer)
{
    for (const Ptr<ParticleEffect>& effect : effects)
        effect->draw(renderer);
}

bool ParticleManager::IsActive() const
{
    for (const Ptr<ParticleEffect>& effect : effects) {
        if (!effect->isComplete())
            return true;
    }
    return false;
}

Ptr<ParticleEffect> ParticleManager::Get(const char* path, const char* imageFolder)
{
    // With no cache in existence the answer is a null handle.
    ParticleEffectManager* cache = Singleton<ParticleEffectManager>::GetIfAny();
    return cache ? cache->Get(path, imageFolder) : nullptr;
}

}  // namespace Kiln
