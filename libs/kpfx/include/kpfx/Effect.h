// Effects and their emitters as a library holds them: settings and curves, shared by every
// playing copy (the particle manager keeps the state of what plays).
#ifndef KPFX_EFFECT_H
#define KPFX_EFFECT_H

#include "kpfx/Attribute.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace TLFX {

class AnimImage;
class Emitter;

// An effect's curves, over the effect's time in milliseconds; most scale what its emitters do.
enum EffectAttribute {
    kEffectAmount,
    kEffectLife,
    kEffectSizeX,
    kEffectSizeY,
    kEffectVelocity,
    kEffectWeight,
    kEffectSpin,
    kEffectAlpha,
    kEffectEmissionAngle,
    kEffectEmissionRange,
    kEffectAreaWidth,
    kEffectAreaHeight,
    kEffectAngle,
    kEffectStretch,
    kEffectGlobalZoom,
    kEffectAttributeCount
};

// An emitter's curves. Base values and variations run over the effect's time; the
// "over time" ones (from kEmitterAlphaOvertime on) over a particle's life, 0 to 1.
enum EmitterAttribute {
    kEmitterLife,
    kEmitterAmount,
    kEmitterBaseSpeed,
    kEmitterBaseWeight,
    kEmitterBaseSizeX,
    kEmitterBaseSizeY,
    kEmitterBaseSpin,
    kEmitterSplatter,
    kEmitterLifeVariation,
    kEmitterAmountVariation,
    kEmitterVelocityVariation,
    kEmitterWeightVariation,
    kEmitterSizeXVariation,
    kEmitterSizeYVariation,
    kEmitterSpinVariation,
    kEmitterDirectionVariation,
    kEmitterGlobalVelocity,
    kEmitterEmissionAngle,
    kEmitterEmissionRange,
    kEmitterAlphaOvertime,
    kEmitterVelocityOvertime,
    kEmitterWeightOvertime,
    kEmitterScaleXOvertime,
    kEmitterScaleYOvertime,
    kEmitterSpinOvertime,
    kEmitterDirection,
    kEmitterDirectionVariationOvertime,
    kEmitterFramerateOvertime,
    kEmitterStretchOvertime,
    kEmitterRedOvertime,
    kEmitterGreenOvertime,
    kEmitterBlueOvertime,
    kEmitterAttributeCount
};

// Element names of the curves in the effect files, and each curve's value without points.
struct AttributeInfo {
    const char* element;
    float defaultValue;
};
extern const AttributeInfo kEffectAttributeInfo[kEffectAttributeCount];
extern const AttributeInfo kEmitterAttributeInfo[kEmitterAttributeCount];

// Codes of the settings the manager interprets.
enum EmissionType { kEmissionPoint = 0, kEmissionArea = 1, kEmissionLine = 2, kEmissionEllipse = 3 };
enum EndBehaviour { kEndLoop = 0, kEndKill = 1, kEndLetFree = 2 };

class Effect {
public:
    Effect();
    ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    const std::string& GetName() const { return name; }
    const std::string& GetPath() const { return path; }
    const std::vector<std::unique_ptr<Emitter>>& GetEmitters() const { return emitters; }
    const Emitter* FindEmitter(const char* emitterName) const;
    EmitterArray& Attribute(EffectAttribute a) { return attributes[a]; }
    const EmitterArray& Attribute(EffectAttribute a) const { return attributes[a]; }
    // The effects a super effect groups (owned by the library).
    const std::vector<Effect*>& GetGroupedEffects() const { return grouped; }
    bool IsSuperEffect() const { return superEffect; }

    // Compiles every curve of the effect, its emitters and their sub-effects.
    void CompileAll();

    // Settings as read.
    int type = 0;
    std::string name;
    std::string path;
    bool emitAtPoints = false;
    bool handleCenter = false;
    int maxGX = 0, maxGY = 0;
    int handleX = 0, handleY = 0;
    int emissionType = 0;
    bool traverseEdge = false;
    float ellipseArc = 0;
    int endBehaviour = 0;
    int effectLength = 0;
    bool distanceSetByLife = false;
    bool uniform = false;
    bool reverseSpawnDirection = false;
    struct Animation {
        int frames = 0, width = 0, height = 0, x = 0, y = 0, seed = 0;
        bool looped = false;
        float zoom = 0;
    } animation;

    std::array<EmitterArray, kEffectAttributeCount> attributes;
    std::vector<std::unique_ptr<Emitter>> emitters;
    std::vector<Effect*> grouped;
    bool superEffect = false;
};

class Emitter {
public:
    Emitter();
    ~Emitter();
    Emitter(const Emitter&) = delete;
    Emitter& operator=(const Emitter&) = delete;

    const std::string& GetName() const { return name; }
    const std::string& GetPath() const { return path; }
    const AnimImage* GetImage() const { return image; }
    EmitterArray& Attribute(EmitterAttribute a) { return attributes[a]; }
    const EmitterArray& Attribute(EmitterAttribute a) const { return attributes[a]; }
    const std::vector<std::unique_ptr<Effect>>& GetEffects() const { return effects; }
    void CompileAll();

    std::string name;
    std::string path;
    int handleX = 0, handleY = 0;
    int blendMode = 0;
    bool relative = false;
    bool randomColor = false;
    int layer = 0;
    bool singleParticle = false;
    bool animate = false;
    bool animateOnce = false;
    float frame = 0;
    bool randomStartFrame = false;
    int animationDirection = 1;
    bool uniform = false;
    int angleType = 0;
    int angleOffset = 0;
    bool lockAngle = false;
    bool angleRelative = false;
    bool useEffectEmission = false;
    int colorRepeat = 0;
    int alphaRepeat = 0;
    bool oneShot = false;
    bool handleCentered = false;
    bool groupParticles = false;
    int shapeIndex = -1;
    AnimImage* image = nullptr;

    std::array<EmitterArray, kEmitterAttributeCount> attributes;
    std::vector<std::unique_ptr<Effect>> effects;
};

}  // namespace TLFX

#endif
