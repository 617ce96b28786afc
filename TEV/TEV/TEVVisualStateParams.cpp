#include "TEV/TEVVisualStateParams.h"

#include "Kiln/KilnTexture.h"

namespace TEV {

VisualStateParams::VisualStateParams()
    : fade(defaultFade),
      highlightAlpha(defaultHighlight),
      pulsingDuration(defaultPulsingDuration),
      pulsingEase(defaultPulsingEase),
      pulsingHigh(defaultPulsingHigh),
      pulsingLow(defaultPulsingLow),
      flashingDuration(defaultFlashingDuration),
      flashingEase(defaultFlashingEase),
      flashingHigh(defaultFlashingHigh),
      flashingLow(defaultFlashingLow)
{
}

VisualStateParams::VisualStateParams(const VisualStateParams&) = default;

VisualStateParams& VisualStateParams::operator=(const VisualStateParams&) = default;

VisualStateParams::~VisualStateParams() = default;

void VisualStateParams::SetGlowTexture(Kiln::Texture* texture)
{
    glowTexture = texture;
}

void VisualStateParams::SetPulsing(float duration, Kiln::AnimEaseType ease, float high, float low)
{
    pulsingDuration = duration;
    pulsingEase = ease;
    pulsingHigh = high;
    pulsingLow = low;
}

void VisualStateParams::SetFlashing(float duration, Kiln::AnimEaseType ease, float high, float low)
{
    flashingDuration = duration;
    flashingEase = ease;
    flashingHigh = high;
    flashingLow = low;
}

void VisualStateParams::SetDefaultPulsing(float duration, Kiln::AnimEaseType ease, float high, float low)
{
    defaultPulsingDuration = duration;
    defaultPulsingEase = ease;
    defaultPulsingHigh = high;
    defaultPulsingLow = low;
}

void VisualStateParams::SetDefaultFlashing(float duration, Kiln::AnimEaseType ease, float high, float low)
{
    defaultFlashingDuration = duration;
    defaultFlashingEase = ease;
    defaultFlashingHigh = high;
    defaultFlashingLow = low;
}

}  // namespace TEV
