/*
 * Gives effects and emitters their curves, each with the value it has while it holds no points,
 * and compiles them down the tree. The constructors fill the curve arrays from the two tables, and
 * the CompileAll methods call each other from effect to emitter to sub-effect.
 */
#include "kpfx/Effect.h"

namespace TLFX {

// Entries are matched to EffectAttribute by position, so both must change together. Curves used as
// factors default to 1 and those added as angles or used as extents to 0, which leaves the
// emitter's own values unchanged.
const AttributeInfo kEffectAttributeInfo[kEffectAttributeCount] = {
    {"AMOUNT", 1},     {"LIFE", 1},        {"SIZEX", 1}, {"SIZEY", 1},         {"VELOCITY", 1},
    {"WEIGHT", 1},     {"SPIN", 1},        {"ALPHA", 1}, {"EMISSIONANGLE", 0}, {"EMISSIONRANGE", 0},
    {"AREA_WIDTH", 0}, {"AREA_HEIGHT", 0}, {"ANGLE", 0}, {"STRETCH", 1},       {"GLOBAL_ZOOM", 1},
};

// The order is that of EmitterAttribute. Without points an emitter has an amount of 0 and full
// colour.
const AttributeInfo kEmitterAttributeInfo[kEmitterAttributeCount] = {
    {"LIFE", 1000},
    {"AMOUNT", 0},
    {"BASE_SPEED", 0},
    {"BASE_WEIGHT", 0},
    {"BASE_SIZE_X", 1},
    {"BASE_SIZE_Y", 1},
    {"BASE_SPIN", 0},
    {"SPLATTER", 0},
    {"LIFE_VARIATION", 0},
    {"AMOUNT_VARIATION", 0},
    {"VELOCITY_VARIATION", 0},
    {"WEIGHT_VARIATION", 0},
    {"SIZE_X_VARIATION", 0},
    {"SIZE_Y_VARIATION", 0},
    {"SPIN_VARIATION", 0},
    {"DIRECTION_VARIATION", 0},
    {"GLOBAL_VELOCITY", 1},
    {"EMISSION_ANGLE", 0},
    {"EMISSION_RANGE", 0},
    {"ALPHA_OVERTIME", 1},
    {"VELOCITY_OVERTIME", 1},
    {"WEIGHT_OVERTIME", 1},
    {"SCALE_X_OVERTIME", 1},
    {"SCALE_Y_OVERTIME", 1},
    {"SPIN_OVERTIME", 1},
    {"DIRECTION", 0},
    {"DIRECTION_VARIATIONOT", 1},
    {"FRAMERATE_OVERTIME", 1},
    {"STRETCH_OVERTIME", 1},
    {"RED_OVERTIME", 255},
    {"GREEN_OVERTIME", 255},
    {"BLUE_OVERTIME", 255},
};

namespace {

template <size_t N>
std::array<EmitterArray, N> MakeAttributes(const AttributeInfo (&info)[N])
{
    std::array<EmitterArray, N> out;
    for (size_t i = 0; i < N; ++i)
        out[i] = EmitterArray(info[i].defaultValue);
    return out;
}

}  // namespace

Effect::Effect() : attributes(MakeAttributes(kEffectAttributeInfo)) {}
// Defined here because Emitter is still incomplete where the header declares the class, and the
// owning pointers need it whole.
Effect::~Effect() = default;

// Looks through the effect's own emitters only, not those of sub-effects, and returns the first
// match. The name must not be null.
const Emitter* Effect::FindEmitter(const char* emitterName) const
{
    for (const auto& e : emitters)
        if (e->name == emitterName)
            return e.get();
    return nullptr;
}

// Grouped effects are not visited, as they belong to the library.
void Effect::CompileAll()
{
    for (auto& a : attributes)
        a.Compile();
    for (auto& e : emitters)
        e->CompileAll();
}

Emitter::Emitter() : attributes(MakeAttributes(kEmitterAttributeInfo)) {}
Emitter::~Emitter() = default;

void Emitter::CompileAll()
{
    for (auto& a : attributes)
        a.Compile();
    for (auto& e : effects)
        e->CompileAll();
}

}  // namespace TLFX
