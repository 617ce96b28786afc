// Plays effects: steps their emitters, moves the particles and hands each live particle to
// a drawing callback. Particles and playing effects live in pools sized at construction,
// so stepping and drawing allocate nothing.
#ifndef KPFX_PARTICLE_MANAGER_H
#define KPFX_PARTICLE_MANAGER_H

#include <cstdint>
#include <vector>

namespace TLFX {

class AnimImage;
class Effect;
class Emitter;

// What the drawing callback gets for one particle.
struct Sprite {
    const AnimImage* image = nullptr;
    float x = 0, y = 0;
    float frame = 0;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;  // degrees
    float r = 255, g = 255, b = 255;
    float alpha = 1;  // 0 to 1
    int blendMode = 0;
    float handleX = 0, handleY = 0;
};

class ParticleManager {
public:
    using DrawCallback = void (*)(void* user, const Sprite& sprite);
    using EffectId = int32_t;  // -1: none

    // At most 256 effects play at once.
    explicit ParticleManager(int maxParticles = 2000, int maxEffects = 64);
    ~ParticleManager();
    ParticleManager(const ParticleManager&) = delete;
    ParticleManager& operator=(const ParticleManager&) = delete;

    void SetDrawCallback(DrawCallback callback, void* user)
    {
        draw = callback;
        drawUser = user;
    }
    void SetSeed(uint32_t seed) { random = seed ? seed : 1; }

    // Starts a copy of the effect at the position; -1 when every effect slot is taken.
    // The effect must outlive what plays of it.
    EffectId AddEffect(const Effect& effect, float x, float y);
    void SetPosition(EffectId id, float x, float y);
    // Stops spawning; the effect ends when its last particle dies.
    void SoftStop(EffectId id);
    // Removes the effect and its particles now.
    void HardStop(EffectId id);
    void ClearAll();
    bool IsPlaying(EffectId id) const;

    // Moves everything on by that many milliseconds.
    void Update(float ms);
    // Calls the callback for every live particle, oldest effect first.
    void DrawParticles() const;

    int GetParticlesInUse() const { return particlesInUse; }
    int GetParticleCapacity() const;
    int GetEffectsInUse() const;

private:
    struct Particle;
    struct EmitterState {
        const Emitter* emitter = nullptr;
        double pending = 0;  // particles owed to the spawn rate
        bool spawnedOnce = false;
    };
    struct Playing {
        const Effect* effect = nullptr;
        float x = 0, y = 0;
        float age = 0;
        bool spawning = false;
        int particles = 0;
        uint32_t generation = 0;
        std::vector<EmitterState> emitters;
    };

    void Spawn(int slot, EmitterState& state, float effectTime);
    void Free(int index);
    float Random01();
    float RandomRange(float range);  // -range/2 .. range/2
    Playing* Find(EffectId id);
    const Playing* Find(EffectId id) const;

    std::vector<Particle> particles;
    std::vector<int> freeList;
    std::vector<Playing> playing;
    int particlesInUse = 0;
    uint32_t nextGeneration = 1;
    uint32_t random = 0x9e3779b9u;
    DrawCallback draw = nullptr;
    void* drawUser = nullptr;
};

}  // namespace TLFX

#endif
