/*
 * Plays effects from fixed pools of slots and particles. AddEffect claims a slot, Update moves
 * particles, spawns new ones and releases finished slots, and DrawParticles turns each live
 * particle into a sprite for the callback. Particles name their effect by slot number, and Spawn
 * and Free keep the free list, the slot's count and the total in step. Effects and emitters are
 * pointed to, not copied, so they must stay alive and in place while they play.
 */
#include "kpfx/ParticleManager.h"

#include "kpfx/AnimImage.h"
#include "kpfx/Effect.h"

#include <cmath>

namespace TLFX {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// Emitters per playing effect that fit without growing the slot.
constexpr size_t kReservedEmitters = 16;

}  // namespace

// Spawn sets the starting values. Update then adds to position, gravity, rotation and frame, while
// speed, weight, spin and size stay fixed and are scaled by the over-time curves at each use.
struct ParticleManager::Particle {
    bool alive = false;
    int slot = -1;
    const Emitter* emitter = nullptr;
    float x = 0, y = 0;       // relative to the effect when the emitter is relative
    float age = 0, life = 1;  // ms; a single particle has life 0 and lives while its effect does
    // Weight is an acceleration; gravity is the downward speed it has built up so far.
    float speed = 0, direction = 0, weight = 0, gravity = 0;
    float sizeX = 1, sizeY = 1;
    float spin = 0, rotation = 0;
    float frame = 0;
    float directionVariation = 0;
};

ParticleManager::ParticleManager(int maxParticles, int maxEffects)
{
    particles.resize(static_cast<size_t>(maxParticles > 0 ? maxParticles : 1));
    freeList.reserve(particles.size());
    // Filled from the top down, so the indices are handed out from 0 upwards.
    for (int i = static_cast<int>(particles.size()) - 1; i >= 0; --i)
        freeList.push_back(i);
    // The limit is 256 because an id keeps its slot in the low 8 bits.
    playing.resize(static_cast<size_t>(maxEffects < 1 ? 1 : maxEffects > 256 ? 256 : maxEffects));
    for (auto& p : playing)
        p.emitters.reserve(kReservedEmitters);
}

ParticleManager::~ParticleManager() = default;

float ParticleManager::Random01()
{
    // xorshift32: quick, and the same sequence for the same seed.
    random ^= random << 13;
    random ^= random >> 17;
    random ^= random << 5;
    // The top 24 bits fit a float exactly, so the result runs from 0 up to but never reaching 1.
    // The state must not be 0, or it would stay 0 for good; SetSeed replaces 0 by 1.
    return static_cast<float>(random >> 8) / static_cast<float>(1u << 24);
}

float ParticleManager::RandomRange(float range)
{
    return (Random01() - 0.5f) * range;
}

ParticleManager::EffectId ParticleManager::AddEffect(const Effect& effect, float x, float y)
{
    for (size_t i = 0; i < playing.size(); ++i) {
        Playing& p = playing[i];
        // A null effect marks a free slot.
        if (p.effect)
            continue;
        p.effect = &effect;
        p.x = x;
        p.y = y;
        p.age = 0;
        p.spawning = true;
        p.particles = 0;
        // Ids are generation and slot; the generation wraps before the id turns negative.
        p.generation = nextGeneration++ & 0x7fffff;
        // Clearing keeps the reserved capacity, so an effect of up to 16 emitters starts without
        // allocating.
        p.emitters.clear();
        for (const auto& e : effect.GetEmitters())
            p.emitters.push_back(EmitterState{e.get(), 0, false});
        // Generation 3 in slot 2 gives id 770, that is 3 * 256 + 2.
        return static_cast<EffectId>((p.generation << 8) | i);
    }
    return -1;
}

ParticleManager::Playing* ParticleManager::Find(EffectId id)
{
    return const_cast<Playing*>(static_cast<const ParticleManager*>(this)->Find(id));
}

// Rejects ids whose effect has ended, even when the slot is in use again: if slot 2 now holds
// generation 4, its id is 1026 and the old 770 no longer matches. The public methods taking an id
// do nothing, or answer false, in that case.
const ParticleManager::Playing* ParticleManager::Find(EffectId id) const
{
    if (id < 0)
        return nullptr;
    size_t slot = static_cast<size_t>(id) & 0xff;
    if (slot >= playing.size())
        return nullptr;
    const Playing& p = playing[slot];
    if (!p.effect || ((p.generation << 8) | slot) != static_cast<uint32_t>(id))
        return nullptr;
    return &p;
}

bool ParticleManager::IsPlaying(EffectId id) const
{
    return Find(id) != nullptr;
}

// Only particles of relative emitters follow the move; the others got their absolute place when
// they spawned.
void ParticleManager::SetPosition(EffectId id, float x, float y)
{
    if (Playing* p = Find(id)) {
        p->x = x;
        p->y = y;
    }
}

// Nothing sets spawning again for this copy, so a looping effect ends too. Single particles go at
// the next Update, the others when their life is over.
void ParticleManager::SoftStop(EffectId id)
{
    if (Playing* p = Find(id))
        p->spawning = false;
}

void ParticleManager::HardStop(EffectId id)
{
    Playing* p = Find(id);
    if (!p)
        return;
    int slot = static_cast<int>(p - playing.data());
    // The particles must go before the effect pointer is cleared, since drawing a live one reads
    // its effect through the slot.
    for (size_t i = 0; i < particles.size(); ++i)
        if (particles[i].alive && particles[i].slot == slot)
            Free(static_cast<int>(i));
    p->effect = nullptr;
}

void ParticleManager::ClearAll()
{
    for (size_t i = 0; i < particles.size(); ++i)
        if (particles[i].alive)
            Free(static_cast<int>(i));
    for (auto& p : playing)
        p.effect = nullptr;
}

int ParticleManager::GetParticleCapacity() const
{
    return static_cast<int>(particles.size());
}

int ParticleManager::GetEffectsInUse() const
{
    int n = 0;
    for (const auto& p : playing)
        n += p.effect != nullptr;
    return n;
}

// Must be called once per live particle: a second call would put the index on the free list twice
// and let two particles share it. The callers check alive first.
void ParticleManager::Free(int index)
{
    Particle& q = particles[static_cast<size_t>(index)];
    q.alive = false;
    playing[static_cast<size_t>(q.slot)].particles--;
    particlesInUse--;
    freeList.push_back(index);
}

// Takes a particle from the pool and rolls its starting values from the curves at effect time t.
// Most are a base plus or minus a variation, times the effect's factor. With an empty pool it does
// nothing.
void ParticleManager::Spawn(int slot, EmitterState& state, float t)
{
    if (freeList.empty())
        return;
    const Playing& p = playing[static_cast<size_t>(slot)];
    const Effect& fx = *p.effect;
    const Emitter& em = *state.emitter;
    int index = freeList.back();
    freeList.pop_back();
    Particle& q = particles[static_cast<size_t>(index)];
    // Wipes what the last user of this place left, such as age and gravity.
    q = Particle{};
    q.alive = true;
    q.slot = slot;
    q.emitter = &em;
    particlesInUse++;
    playing[static_cast<size_t>(slot)].particles++;

    // Where in the effect's emission area.
    float areaW = fx.Attribute(kEffectAreaWidth).Get(t);
    float areaH = fx.Attribute(kEffectAreaHeight).Get(t);
    float ox = 0, oy = 0;
    switch (fx.emissionType) {
    case kEmissionArea:
        // The area is centred on the effect: a width of 100 gives offsets from -50 to 50.
        ox = RandomRange(areaW);
        oy = RandomRange(areaH);
        break;
    case kEmissionLine:
        ox = RandomRange(areaW);
        break;
    case kEmissionEllipse: {
        // Places the particle on the outline of the ellipse, not inside it.
        float a = Random01() * 360.0f * kDegToRad;
        ox = std::cos(a) * areaW * 0.5f;
        oy = std::sin(a) * areaH * 0.5f;
        break;
    }
    default:
        break;
    }
    float splatter = em.Attribute(kEmitterSplatter).Get(t);
    // The range is doubled because RandomRange spans half of it to each side: a splatter of 5
    // shifts by -5 to 5.
    ox += RandomRange(splatter * 2);
    oy += RandomRange(splatter * 2);
    // A relative particle stores only its offset; DrawParticles adds the effect's current
    // position.
    q.x = em.relative ? ox : p.x + ox;
    q.y = em.relative ? oy : p.y + oy;

    // A life of 1000 with variation 200 gives 800 to 1200 ms; an effect factor of 0.5 makes that
    // 400 to 600.
    q.life = em.singleParticle
                 ? 0
                 : (em.Attribute(kEmitterLife).Get(t) + RandomRange(em.Attribute(kEmitterLifeVariation).Get(t) * 2)) *
                       fx.Attribute(kEffectLife).Get(t);
    // Life 0 is reserved for single particles, so a timed one gets at least 1 ms; at 0 it would
    // not age out.
    if (!em.singleParticle && q.life < 1)
        q.life = 1;
    q.speed =
        (em.Attribute(kEmitterBaseSpeed).Get(t) + RandomRange(em.Attribute(kEmitterVelocityVariation).Get(t) * 2)) *
        fx.Attribute(kEffectVelocity).Get(t);
    q.weight =
        (em.Attribute(kEmitterBaseWeight).Get(t) + RandomRange(em.Attribute(kEmitterWeightVariation).Get(t) * 2)) *
        fx.Attribute(kEffectWeight).Get(t);
    // Size variation only adds: base 1 with variation 0.5 gives 1 to 1.5.
    float sizeX = em.Attribute(kEmitterBaseSizeX).Get(t) + Random01() * em.Attribute(kEmitterSizeXVariation).Get(t);
    float sizeY =
        em.uniform ? sizeX
                   : em.Attribute(kEmitterBaseSizeY).Get(t) + Random01() * em.Attribute(kEmitterSizeYVariation).Get(t);
    q.sizeX = sizeX * fx.Attribute(kEffectSizeX).Get(t);
    // A uniform emitter uses the X size and X factor for both sides, which keeps the proportions;
    // DrawParticles does the same with the scale curve.
    q.sizeY = sizeY * (em.uniform ? fx.Attribute(kEffectSizeX).Get(t) : fx.Attribute(kEffectSizeY).Get(t));
    q.spin = (em.Attribute(kEmitterBaseSpin).Get(t) + RandomRange(em.Attribute(kEmitterSpinVariation).Get(t) * 2)) *
             fx.Attribute(kEffectSpin).Get(t);

    // The emission angle comes from the effect or the emitter, spread over its range.
    float angle =
        em.useEffectEmission ? fx.Attribute(kEffectEmissionAngle).Get(t) : em.Attribute(kEmitterEmissionAngle).Get(t);
    float range =
        em.useEffectEmission ? fx.Attribute(kEffectEmissionRange).Get(t) : em.Attribute(kEmitterEmissionRange).Get(t);
    // A range of 90 spreads the direction 45 degrees to either side.
    q.direction = angle + fx.Attribute(kEffectAngle).Get(t) + RandomRange(range);
    q.directionVariation = RandomRange(em.Attribute(kEmitterDirectionVariation).Get(t) * 2);
    // Type 1 turns the picture to its direction of travel, type 2 at random; any other keeps just
    // the offset.
    q.rotation = static_cast<float>(em.angleOffset);
    if (em.angleType == 1)
        q.rotation += q.direction;
    else if (em.angleType == 2)
        q.rotation += Random01() * 360.0f;
    int frames = em.image ? em.image->GetFramesCount() : 1;
    // With 4 frames the random start is a whole frame from 0 to 3.
    q.frame = em.randomStartFrame && frames > 1 ? std::floor(Random01() * static_cast<float>(frames)) : em.frame;
}

// Existing particles move before new ones spawn, so a new particle is first drawn where it was
// placed. A step of zero or less changes nothing.
void ParticleManager::Update(float ms)
{
    if (ms <= 0)
        return;
    float seconds = ms / 1000.0f;
    // Moving, ageing and retiring the particles there were.
    for (size_t i = 0; i < particles.size(); ++i) {
        Particle& q = particles[i];
        if (!q.alive)
            continue;
        Playing& p = playing[static_cast<size_t>(q.slot)];
        const Emitter& em = *q.emitter;
        q.age += ms;
        if (q.life > 0 && q.age >= q.life) {
            Free(static_cast<int>(i));
            continue;
        }
        // A single particle has no age limit and goes once its effect has stopped spawning.
        if (q.life == 0 && !p.spawning) {
            Free(static_cast<int>(i));
            continue;
        }
        // The share of life passed, 250 of 1000 ms being 0.25. A single particle has no end to
        // measure against, so it runs through its curves once a second: at 2300 ms f is 0.3.
        float f = q.life > 0 ? q.age / q.life : std::fmod(q.age / 1000.0f, 1.0f);
        float velocity =
            q.speed * em.Attribute(kEmitterVelocityOvertime).Get(f) * em.Attribute(kEmitterGlobalVelocity).Get(p.age);
        float dir = (q.direction + em.Attribute(kEmitterDirection).Get(f) +
                     q.directionVariation * em.Attribute(kEmitterDirectionVariationOvertime).Get(f)) *
                    kDegToRad;
        // Direction 0 points to smaller y and 90 to larger x.
        q.x += std::sin(dir) * velocity * seconds;
        q.y -= std::cos(dir) * velocity * seconds;
        // Gravity grows before it is applied, so this step's gain already counts: weight 100 adds
        // a speed of 50 over half a second.
        q.gravity += q.weight * em.Attribute(kEmitterWeightOvertime).Get(f) * seconds;
        q.y += q.gravity * seconds;
        q.rotation += q.spin * em.Attribute(kEmitterSpinOvertime).Get(f) * seconds;
        if (em.animate && em.image && em.image->GetFramesCount() > 1) {
            float frames = static_cast<float>(em.image->GetFramesCount());
            // A rate of 1 plays 30 frames a second, so 0.1 s moves on 3 frames, or back 3 when the
            // direction is -1.
            q.frame += static_cast<float>(em.animationDirection) * em.Attribute(kEmitterFramerateOvertime).Get(f) *
                       30.0f * seconds;
            // Playing once stops at the first or last frame. Otherwise the frame wraps; fmod keeps
            // the sign, hence the second one: -1 of 4 frames becomes 3.
            if (em.animateOnce)
                q.frame = std::fmax(0.0f, std::fmin(q.frame, frames - 1));
            else
                q.frame = std::fmod(std::fmod(q.frame, frames) + frames, frames);
        }
    }

    // Then spawning (new particles start at age 0), and the end of effects whose length has run out.
    for (size_t s = 0; s < playing.size(); ++s) {
        Playing& p = playing[s];
        if (!p.effect)
            continue;
        const Effect& fx = *p.effect;
        if (p.spawning) {
            // Read before the age moves on, so the first step spawns with the curves at time 0.
            float t = p.age;
            for (EmitterState& state : p.emitters) {
                const Emitter& em = *state.emitter;
                if (em.singleParticle || em.oneShot) {
                    if (!state.spawnedOnce) {
                        // No more than the pool holds, however many the file asks for.
                        const double amount = em.singleParticle ? 1 : std::round(em.Attribute(kEmitterAmount).Get(0));
                        // Limiting the amount while it is still a double keeps the conversion to
                        // size_t in range.
                        const size_t n =
                            amount > 0 ? static_cast<size_t>(std::fmin(amount, static_cast<double>(freeList.size())))
                                       : 0;
                        for (size_t i = 0; i < n; ++i)
                            Spawn(static_cast<int>(s), state, 0);
                        state.spawnedOnce = true;
                    }
                    continue;
                }
                double rate =
                    (em.Attribute(kEmitterAmount).Get(t) + Random01() * em.Attribute(kEmitterAmountVariation).Get(t)) *
                    fx.Attribute(kEffectAmount).Get(t);
                // Fractions carry over between steps: at 50 a second and 16 ms a step, 0.8 is owed
                // after the first and 1.6 after the second, which spawns one and leaves 0.6.
                state.pending += rate * seconds;
                // A little slack so that rates adding up to whole particles per step give them.
                while (state.pending >= 1 - 1e-6) {
                    // Because the pool is finite, this also ends the loop for an endless rate.
                    if (freeList.empty()) {
                        // The pool is full: what it cannot take is dropped, not owed.
                        state.pending = 0;
                        break;
                    }
                    Spawn(static_cast<int>(s), state, t);
                    state.pending -= 1;
                }
            }
        }
        p.age += ms;
        if (fx.effectLength > 0 && p.age >= static_cast<float>(fx.effectLength)) {
            if (fx.endBehaviour == kEndLoop) {
                // The overshoot is kept, so a length of 1000 reached at 1010 goes on from 10.
                // Resetting spawnedOnce lets one-shot emitters fire again in the new round.
                p.age = std::fmod(p.age, static_cast<float>(fx.effectLength));
                for (EmitterState& state : p.emitters)
                    state.spawnedOnce = false;
            } else {
                p.spawning = false;
            }
        }
    }

    // Effects that stopped spawning and have no particles left are over.
    for (auto& p : playing)
        if (p.effect && !p.spawning && p.particles == 0)
            p.effect = nullptr;
}

// Changes no state, so drawing twice between updates gives the same sprites.
void ParticleManager::DrawParticles() const
{
    if (!draw)
        return;
    for (const Particle& q : particles) {
        if (!q.alive)
            continue;
        const Playing& p = playing[static_cast<size_t>(q.slot)];
        // A slot keeps its effect while it has live particles, so this pointer is not null here.
        const Effect& fx = *p.effect;
        const Emitter& em = *q.emitter;
        float f = q.life > 0 ? q.age / q.life : std::fmod(q.age / 1000.0f, 1.0f);
        // A repeat of 3 runs the colours three times in a life: f 0.5 becomes 1.5 and then 0.5.
        // Alpha has its own count.
        float colourF = em.colorRepeat > 1 ? std::fmod(f * static_cast<float>(em.colorRepeat), 1.0f) : f;
        float alphaF = em.alphaRepeat > 1 ? std::fmod(f * static_cast<float>(em.alphaRepeat), 1.0f) : f;
        // Zoom scales the sprites only, not their distance from the effect.
        float zoom = fx.Attribute(kEffectGlobalZoom).Get(p.age);
        Sprite sprite;
        sprite.image = em.image;
        sprite.x = em.relative ? p.x + q.x : q.x;
        sprite.y = em.relative ? p.y + q.y : q.y;
        sprite.frame = q.frame;
        sprite.scaleX = q.sizeX * em.Attribute(kEmitterScaleXOvertime).Get(f) * zoom;
        sprite.scaleY =
            q.sizeY *
            (em.uniform ? em.Attribute(kEmitterScaleXOvertime).Get(f) : em.Attribute(kEmitterScaleYOvertime).Get(f)) *
            zoom;
        sprite.rotation = q.rotation;
        sprite.r = em.Attribute(kEmitterRedOvertime).Get(colourF);
        sprite.g = em.Attribute(kEmitterGreenOvertime).Get(colourF);
        sprite.b = em.Attribute(kEmitterBlueOvertime).Get(colourF);
        // The effect's factor can lift the product above 1: 0.8 times 1.5 is 1.2 and is cut to 1.
        sprite.alpha = std::fmax(0.0f, std::fmin(1.0f, em.Attribute(kEmitterAlphaOvertime).Get(alphaF) *
                                                           fx.Attribute(kEffectAlpha).Get(p.age)));
        sprite.blendMode = em.blendMode;
        // The centre needs the image's size, so without an image the emitter's own handle is used.
        if (em.handleCentered && em.image) {
            sprite.handleX = em.image->GetWidth() * 0.5f;
            sprite.handleY = em.image->GetHeight() * 0.5f;
        } else {
            sprite.handleX = static_cast<float>(em.handleX);
            sprite.handleY = static_cast<float>(em.handleY);
        }
        draw(drawUser, sprite);
    }
}

}  // namespace TLFX
