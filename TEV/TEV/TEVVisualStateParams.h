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
class Texture;
}

namespace TEV {

class VisualStateParams {
public:
    VisualStateParams();
    VisualStateParams(const VisualStateParams& other);
    VisualStateParams& operator=(const VisualStateParams& other);
    ~VisualStateParams();

    float GetFadeKoef() const { return fade; }
    void SetFade(float factor) { fade = factor; }
    uint8_t GetHighlightAlpha() const { return highlightAlpha; }
    void SetHighlight(uint8_t alpha) { highlightAlpha = alpha; }
    Kiln::Texture* GetGlowTexture() const { return glowTexture.Get(); }
    void SetGlowTexture(Kiln::Texture* texture);
    CIwColour GetGlowColor() const { return glowColour; }
    void SetGlowColor(CIwColour colour) { glowColour = colour; }
    void SetPulsing(float duration, Kiln::AnimEaseType ease, float high, float low);
    float GetPulsingDuration() const { return pulsingDuration; }
    Kiln::AnimEaseType GetPulsingEase() const { return pulsingEase; }
    float GetPulsingHighMultiplier() const { return pulsingHigh; }
    float GetPulsingLowMultiplier() const { return pulsingLow; }
    void SetFlashing(float duration, Kiln::AnimEaseType ease, float high, float low);
    float GetFlashingDuration() const { return flashingDuration; }
    Kiln::AnimEaseType GetFlashingEase() const { return flashingEase; }
    float GetFlashingHighAlpha() const { return flashingHigh; }
    float GetFlashingLowAlpha() const { return flashingLow; }

    // The defaults of records made from now on.
    static void SetDefaultFade(float factor) { defaultFade = factor; }
    static float GetDefaultFadeKoef() { return defaultFade; }
    static void SetDefaultHighlight(uint8_t alpha) { defaultHighlight = alpha; }
    static uint8_t GetDefaultHightlightAlpha() { return defaultHighlight; }
    static void SetDefaultPulsing(float duration, Kiln::AnimEaseType ease, float high, float low);
    static float GetDefaultPulsingDuration() { return defaultPulsingDuration; }
    static Kiln::AnimEaseType GetDefaultPulsingEase() { return defaultPulsingEase; }
    static float GetDefaultPulsingHighMultiplier() { return defaultPulsingHigh; }
    static float GetDefaultPulsingLowMultiplier() { return defaultPulsingLow; }
    static void SetDefaultFlashing(float duration, Kiln::AnimEaseType ease, float high, float low);
    static float GetDefaultFlashingDuration() { return defaultFlashingDuration; }
    static Kiln::AnimEaseType GetDefaultFlashingEase() { return defaultFlashingEase; }
    static float GetDefaultFlashingHighAlpha() { return defaultFlashingHigh; }
    static float GetDefaultFlashingLowAlpha() { return defaultFlashingLow; }

private:
    float fade;
    Ptr<Kiln::Texture> glowTexture;
    CIwColour glowColour{255, 255, 255, 255};
    uint8_t highlightAlpha;
    float pulsingDuration;
    Kiln::AnimEaseType pulsingEase;
    float pulsingHigh;
    float pulsingLow;
    float flashingDuration;
    Kiln::AnimEaseType flashingEase;
    float flashingHigh;
    float flashingLow;

    static inline float defaultFade = 0.8f;
    static inline uint8_t defaultHighlight = 64;
    static inline float defaultPulsingDuration = 1.0f;
    static inline Kiln::AnimEaseType defaultPulsingEase = Kiln::ANIM_EASE_CUB_INOUT;
    static inline float defaultPulsingHigh = 1.1f;
    static inline float defaultPulsingLow = 1.0f;
    static inline float defaultFlashingDuration = 1.0f;
    static inline Kiln::AnimEaseType defaultFlashingEase = Kiln::ANIM_EASE_CUB_INOUT;
    static inline float defaultFlashingHigh = 128.0f;
    static inline float defaultFlashingLow = 0.0f;
};

}  // namespace TEV

#endif
