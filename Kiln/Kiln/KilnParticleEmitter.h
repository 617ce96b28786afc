// The engine's own particle emitter: about twenty properties (flags, random ranges, ranges
// shaped over a timeline, a spawn shape, a colour gradient), a fixed pool of particles
// that are born, aged and drawn as textured quads, and the line-oriented ".p" text form
// the effects are kept in. Every random value comes from the standard library's rand.
// Main thread only.
#ifndef KILN_PARTICLE_EMITTER_H
#define KILN_PARTICLE_EMITTER_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnUtils.h"

#include "IwGeomFVec2.h"
#include "IwGeomFVec3.h"
#include "s3eFile.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kiln {

class Renderer;
class Texture;

// Shared by the effect and emitter readers of the effect text files.
namespace ParticleFile {

// A read takes at most 254 characters.
inline constexpr uint32_t kLineBuffer = 255;

inline bool atEnd(s3eFile* file)
{
    return s3eFileTell(file) >= s3eFileGetSize(file);
}

}  // namespace ParticleFile

class ParticleEmitter : public RefCount {
public:
    // A fixed underlying type: values read from damaged files stay well defined.
    enum SpawnShape : int32_t { point = 0, line = 1, square = 2, ellipse = 3 };
    enum SpawnEllipseSide : int32_t { both = 0, top = 1, bottom = 2 };

    struct ParticleValue {
        bool active = false;
        bool alwaysActive = false;

        void load(s3eFile* file);
        void save(s3eFile* file);
        void load(const ParticleValue& other) { *this = other; }
    };

    struct NumericValue : ParticleValue {
        float value = 0.0f;

        void load(s3eFile* file);
        void save(s3eFile* file);
        void load(const NumericValue& other) { *this = other; }
    };

    struct RangedNumericValue : ParticleValue {
        float lowMin = 0.0f;
        float lowMax = 0.0f;

        // lowMin + r * (lowMax - lowMin); one call of rand.
        float newLowValue() const;
        void load(s3eFile* file);
        void save(s3eFile* file);
        void load(const RangedNumericValue& other) { *this = other; }
    };

    struct ScaledNumericValue : RangedNumericValue {
        std::vector<float> scaling{1.0f};
        std::vector<float> timeline{0.0f};
        float highMin = 0.0f;
        float highMax = 0.0f;
        bool relative = false;

        float newHighValue() const;
        void setScaling(const std::vector<float>& values) { scaling = values; }
        void setTimeLine(const std::vector<float>& values) { timeline = values; }
        // The timeline multiplier at a life or cycle fraction.
        float getScale(float percent) const;
        void load(s3eFile* file);
        void save(s3eFile* file);
        void load(const ScaledNumericValue& other) { *this = other; }
    };

    struct SpawnShapeValue : ParticleValue {
        SpawnShape shape = point;
        bool edges = false;
        SpawnEllipseSide side = both;

        void load(s3eFile* file);
        void save(s3eFile* file);
        void load(const SpawnShapeValue& other) { *this = other; }
    };

    struct GradientColorValue : ParticleValue {
        GradientColorValue() { alwaysActive = true; }

        std::vector<CIwColour> colors = std::vector<CIwColour>(1, CIwColour{255, 255, 255, 255});
        std::vector<float> timeline{0.0f};

        void setColors(const std::vector<CIwColour>& values) { colors = values; }
        void setTimeline(const std::vector<float>& values) { timeline = values; }
        CIwColour getColor(float percent) const;
        void load(s3eFile* file);
        void save(s3eFile* file);
        void load(const GradientColorValue& other) { *this = other; }
    };

    struct Particle {
        float x = 0.0f, y = 0.0f;
        float originX = 0.0f, originY = 0.0f;
        float width = 0.0f, height = 0.0f;
        float scaleX = 1.0f, scaleY = 1.0f;
        float rotationRadians = 0.0f;
        CIwColour colour{255, 255, 255, 255};
        int32_t lifeTotal = 0, lifeLeft = 0;
        float scaleBase = 0.0f, scaleRange = 0.0f;
        float rotationBase = 0.0f, rotationRange = 0.0f;
        float velocityBase = 0.0f, velocityRange = 0.0f;
        float angleBase = 0.0f, angleRange = 0.0f;
        float angleCos = 0.0f, angleSin = 0.0f;
        float transparencyBase = 0.0f, transparencyRange = 0.0f;
        float windBase = 0.0f, windRange = 0.0f;
        float gravityBase = 0.0f, gravityRange = 0.0f;
        CIwColour tint{255, 255, 255, 255};
        bool dirty = true;
        // Three axis columns and the translation column.
        float transform[12] = {};

        void updateFromSprite(const Texture* sprite);
        void rebuildTransform();
        void draw(Renderer* renderer, const CIwFVec3 corners[4], const CIwFVec2 uvs[4]);
    };

    // updateFlags bits: what a particle step re-evaluates.
    enum UpdateFlag : uint32_t {
        UPDATE_SCALE = 1,
        UPDATE_ANGLE = 2,
        UPDATE_ROTATION = 4,
        UPDATE_VELOCITY = 8,
        UPDATE_WIND = 16,
        UPDATE_GRAVITY = 32,
        UPDATE_TINT = 64,
    };

    // A pool larger than this is cut down: a damaged count must not exhaust memory.
    static constexpr int32_t kMaxPoolSize = 65536;

    ParticleEmitter();
    // Reads one emitter block (not its image path) from an open file.
    explicit ParticleEmitter(s3eFile* file);
    ParticleEmitter(const ParticleEmitter& other);
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;
    ~ParticleEmitter() override;

    void initialize();
    void load(s3eFile* file);
    void save(s3eFile* file);

    // ---- Line reading: the text after the last ':' of one line, trimmed ----
    // A new string (delete[]); `name` documents the key and is not compared.
    static char* readString(s3eFile* file, const char* name);
    static int32_t readInt(s3eFile* file, const char* name);
    static float readFloat(s3eFile* file, const char* name);
    static bool readBoolean(s3eFile* file, const char* name);
    // Cuts trailing whitespace (space, LF, CR, 0x07) and returns the first other character.
    static char* strtrim(char* text);

    // ---- Run time ----
    void setMaxParticleCount(int32_t count);
    void setSprite(Texture* texture);
    void start();
    void reset();
    void restart();
    void update(float seconds);
    void draw(Renderer* renderer);
    void draw(Renderer* renderer, float seconds);
    void drawBegin(Renderer* renderer, CIwFVec3 corners[4], CIwFVec2 uvs[4]);
    void setPosition(float px, float py);
    void setAllowCompletion();
    bool isComplete() const;
    float getPercentComplete() const;
    void setFlip(bool fx, bool fy)
    {
        flipX = fx;
        flipY = fy;
    }
    bool addParticle();
    void addParticles(int32_t count);
    void activateParticle(int32_t slot);
    bool updateParticle(Particle* particle, float seconds, int32_t ms);
    Particle* newParticle(const Texture* texture) const;

    // ---- Accessors ----
    RangedNumericValue& getDelay() { return delayValue; }
    RangedNumericValue& getDuration() { return durationValue; }
    ScaledNumericValue& getLifeOffset() { return lifeOffsetValue; }
    ScaledNumericValue& getLife() { return lifeValue; }
    ScaledNumericValue& getScale() { return scaleValue; }
    ScaledNumericValue& getRotation() { return rotationValue; }
    ScaledNumericValue& getVelocity() { return velocityValue; }
    ScaledNumericValue& getAngle() { return angleValue; }
    ScaledNumericValue& getWind() { return windValue; }
    ScaledNumericValue& getGravity() { return gravityValue; }
    ScaledNumericValue& getTransparency() { return transparencyValue; }
    GradientColorValue& getTint() { return tintValue; }
    ScaledNumericValue& getXOffset() { return xOffsetValue; }
    ScaledNumericValue& getYOffset() { return yOffsetValue; }
    ScaledNumericValue& getSpawnWidth() { return spawnWidthValue; }
    ScaledNumericValue& getSpawnHeight() { return spawnHeightValue; }
    SpawnShapeValue& getSpawnShape() { return spawnShapeValue; }

    const char* getName() const { return name.get(); }
    void setName(const char* text);
    const char* getTexturePath() const { return texturePath.get(); }
    void setTexturePath(const char* text);
    Texture* getSprite() const { return sprite.Get(); }

    bool isAttached() const { return attached; }
    void setAttached(bool on) { attached = on; }
    bool isContinuous() const { return continuous; }
    void setContinuous(bool on) { continuous = on; }
    bool isAligned() const { return aligned; }
    void setAligned(bool on) { aligned = on; }
    bool isAdditive() const { return additive; }
    void setAdditive(bool on) { additive = on; }
    bool isBehind() const { return behind; }
    void setBehind(bool on) { behind = on; }

    int32_t getMaxParticleCount() const { return maxParticleCount; }
    float getX() const { return x; }
    float getY() const { return y; }
    int32_t getActiveCount() const { return activeCount; }

    RangedNumericValue delayValue;
    ScaledNumericValue lifeOffsetValue;
    RangedNumericValue durationValue;
    ScaledNumericValue lifeValue;
    ScaledNumericValue emissionValue;
    ScaledNumericValue scaleValue;
    ScaledNumericValue rotationValue;
    ScaledNumericValue velocityValue;
    ScaledNumericValue angleValue;
    ScaledNumericValue windValue;
    ScaledNumericValue gravityValue;
    ScaledNumericValue transparencyValue;
    GradientColorValue tintValue;
    ScaledNumericValue xOffsetValue;
    ScaledNumericValue yOffsetValue;
    ScaledNumericValue spawnWidthValue;
    ScaledNumericValue spawnHeightValue;
    SpawnShapeValue spawnShapeValue;

    float deltaCarry = 0.0f;
    Ptr<Texture> sprite;
    std::vector<std::unique_ptr<Particle>> particles;
    int32_t minParticleCount = 0;
    int32_t maxParticleCount = 4;
    float x = 0.0f, y = 0.0f;
    std::unique_ptr<char[]> name;
    std::unique_ptr<char[]> texturePath;
    int32_t activeCount = 0;
    std::vector<bool> activeSlots;
    bool firstUpdate = false;
    bool flipX = false, flipY = false;
    uint32_t updateFlags = 0;
    bool allowCompletion = false;
    int32_t emissionBase = 0, emissionRange = 0;
    int32_t emissionCarry = 0;
    int32_t lifeOffsetBase = 0, lifeOffsetRange = 0;
    int32_t lifeBase = 0, lifeRange = 0;
    int32_t xOffsetBase = 0, xOffsetRange = 0, yOffsetBase = 0, yOffsetRange = 0;
    float spawnWidthBase = 0.0f, spawnWidthRange = 0.0f, spawnHeightBase = 0.0f, spawnHeightRange = 0.0f;
    float duration = 1.0f;
    float durationTimer = 0.0f;
    float delay = 0.0f;
    float delayTimer = 0.0f;
    bool attached = false;
    bool continuous = false;
    bool aligned = false;
    bool behind = false;
    bool additive = true;

private:
    void setAlwaysActive();
    void freeParticles();
    // Whole milliseconds to spend this step, or 0 when the carry stays below 1.
    int32_t takeStep(float seconds);
    void stepParticles(float seconds, int32_t ms, Renderer* drawTo, const CIwFVec3* corners, const CIwFVec2* uvs);
    void finishStep(int32_t ms);
    bool hasDrawableSprite() const;
};

}  // namespace Kiln

#endif
