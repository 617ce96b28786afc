// How a component's visual states look: the dim factor, the highlight alpha, the glow and
// the pulsing and flashing cycles. Each record starts from the process-wide defaults as
// they are when it is made.
#ifndef TEV_VISUAL_STATE_PARAMS_H
#define TEV_VISUAL_STATE_PARAMS_H

#include "Kiln/KilnEasing.h"
#include "Kiln/KilnRefCount.h"

#include "IwColour.h"

#include <cstdint>

namespace Kiln {
// Declared only: the members that copy, assign or release the glow texture are defined in the
// .cpp, which includes the full type.
class Texture;
}

namespace TEV {

// A value type: a copy gets its own numbers and cycles but refers to the same glow texture.
class VisualStateParams {
public:
    // One endless cycle of a pulsing or flashing state: from low to high and back.
    struct Cycle {
        // The setters and the defaults fill a Cycle by position, so the field order must stay
        // duration, ease, high, low.
        float duration;
        Kiln::AnimEaseType ease;
        // The unit depends on the use: a scale factor for pulsing, an alpha for flashing.
        float high;
        float low;
    };

    VisualStateParams();
    VisualStateParams(const VisualStateParams& other);
    VisualStateParams& operator=(const VisualStateParams& other);
    ~VisualStateParams();

    float GetFadeKoef() const { return fade; }
    // Stored as given, without clamping; the same goes for the cycle setters.
    void SetFade(float factor) { fade = factor; }
    uint8_t GetHighlightAlpha() const { return highlightAlpha; }
    void SetHighlight(uint8_t alpha) { highlightAlpha = alpha; }
    // Borrowed: the record keeps its own reference, and the result is null while no texture is
    // set.
    Kiln::Texture* GetGlowTexture() const { return glowTexture.Get(); }
    void SetGlowTexture(Kiln::Texture* texture);
    CIwColour GetGlowColor() const { return glowColour; }
    void SetGlowColor(CIwColour colour) { glowColour = colour; }
    // The multipliers of the scale.
    void SetPulsing(float duration, Kiln::AnimEaseType ease, float high, float low)
    {
        pulsing = Cycle{duration, ease, high, low};
    }
    // Refers to the record's own cycle, so a later SetPulsing shows through it and it must not
    // outlive the record.
    const Cycle& GetPulsing() const { return pulsing; }
    float GetPulsingDuration() const { return pulsing.duration; }
    Kiln::AnimEaseType GetPulsingEase() const { return pulsing.ease; }
    float GetPulsingHighMultiplier() const { return pulsing.high; }
    float GetPulsingLowMultiplier() const { return pulsing.low; }
    // The alphas of the additive overlay, 0 to 255.
    void SetFlashing(float duration, Kiln::AnimEaseType ease, float high, float low)
    {
        flashing = Cycle{duration, ease, high, low};
    }
    const Cycle& GetFlashing() const { return flashing; }
    float GetFlashingDuration() const { return flashing.duration; }
    Kiln::AnimEaseType GetFlashingEase() const { return flashing.ease; }
    float GetFlashingHighAlpha() const { return flashing.high; }
    float GetFlashingLowAlpha() const { return flashing.low; }

    // The defaults of records made from now on.
    static void SetDefaultFade(float factor) { defaultFade = factor; }
    static float GetDefaultFadeKoef() { return defaultFade; }
    static void SetDefaultHighlight(uint8_t alpha) { defaultHighlight = alpha; }
    static uint8_t GetDefaultHightlightAlpha() { return defaultHighlight; }
    static void SetDefaultPulsing(float duration, Kiln::AnimEaseType ease, float high, float low)
    {
        defaultPulsing = Cycle{duration, ease, high, low};
    }
    static float GetDefaultPulsingDuration() { return defaultPulsing.duration; }
    static Kiln::AnimEaseType GetDefaultPulsingEase() { return defaultPulsing.ease; }
    static float GetDefaultPulsingHighMultiplier() { return defaultPulsing.high; }
    static float GetDefaultPulsingLowMultiplier() { return defaultPulsing.low; }
    static void SetDefaultFlashing(float duration, Kiln::AnimEaseType ease, float high, float low)
    {
        defaultFlashing = Cycle{duration, ease, high, low};
    }
    static float GetDefaultFlashingDuration() { return defaultFlashing.duration; }
    static Kiln::AnimEaseType GetDefaultFlashingEase() { return defaultFlashing.ease; }
    static float GetDefaultFlashingHighAlpha() { return defaultFlashing.high; }
    static float GetDefaultFlashingLowAlpha() { return defaultFlashing.low; }

private:
    // This field, highlightAlpha, pulsing and flashing have no initialiser here, so any further
    // constructor has to set them, as the present one does from the defaults.
    float fade;
    Ptr<Kiln::Texture> glowTexture;
    // Opaque white until set; unlike the fade, highlight and cycles, it has no process-wide
    // default to change.
    CIwColour glowColour{255, 255, 255, 255};
    uint8_t highlightAlpha;
    Cycle pulsing;
    Cycle flashing;

    // Inline statics give one set of defaults shared by every source file that includes this
    // header.
    static inline float defaultFade = 0.8f;
    // 64 of 255, about a quarter.
    static inline uint8_t defaultHighlight = 64;
    // Between full size and a tenth larger: a component 100 wide swells to 110 and returns.
    static inline Cycle defaultPulsing{1.0f, Kiln::ANIM_EASE_CUB_INOUT, 1.1f, 1.0f};
    // From 0, where the overlay adds nothing, up to 128 of 255, about half.
    static inline Cycle defaultFlashing{1.0f, Kiln::ANIM_EASE_CUB_INOUT, 128.0f, 0.0f};
};

}  // namespace TEV

#endif
