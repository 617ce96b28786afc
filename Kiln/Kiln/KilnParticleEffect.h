// A particle effect: the emitters of one ".p" effect file, in file order, with their
// images, driven as one unit. Main thread only.
#ifndef KILN_PARTICLE_EFFECT_H
#define KILN_PARTICLE_EFFECT_H

#include "Kiln/KilnParticleEmitter.h"
#include "Kiln/KilnRefCount.h"

#include "s3eFile.h"

#include <cstdint>
#include <vector>

namespace Kiln {

class Renderer;

class ParticleEffect : public RefCount {
public:
    ParticleEffect() = default;
    // Every emitter copied (own pools, shared images).
    ParticleEffect(const ParticleEffect& other);
    ParticleEffect& operator=(const ParticleEffect&) = delete;
    ~ParticleEffect() override;

    std::vector<Ptr<ParticleEmitter>>& getEmitters() { return emitters; }
    void clearEmitters() { emitters.clear(); }

    void start();
    void update(float seconds);
    // Later emitters are drawn over earlier ones.
    void draw(Renderer* renderer);
    void draw(Renderer* renderer, float seconds);
    void allowCompletion();
    bool isComplete() const;
    // A fixed cycle of that many milliseconds for every emitter, ending their repetition.
    void setDuration(int32_t milliseconds);
    // Lengthens the wait of the current cycle; `start` draws a fresh delay.
    void setDelay(float milliseconds);
    void setPosition(float x, float y);
    void setFlip(bool flipX, bool flipY);
    // The first emitter of exactly that name, or null.
    Ptr<ParticleEmitter> findEmitter(const char* name) const;

    void load(const char* path, const char* imageFolder);
    // A file that cannot be opened leaves the effect without emitters.
    void loadEmitters(const char* path);
    void loadEmitterTextures(const char* imageFolder);
    // False when the file cannot be opened.
    bool save(const char* path);
    void save(s3eFile* file);

    static char* strtrim(char* text) { return ParticleEmitter::strtrim(text); }

    std::vector<Ptr<ParticleEmitter>> emitters;
};

}  // namespace Kiln

#endif
