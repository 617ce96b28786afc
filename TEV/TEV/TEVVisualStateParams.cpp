/*
 * The constructor takes fade, highlight, pulsing and flashing from the process-wide statics, while
 * the glow starts without a texture and in the colour of its in-class initialiser.
 */
#include "TEV/TEVVisualStateParams.h"

#include "Kiln/KilnTexture.h"

namespace TEV {

VisualStateParams::VisualStateParams()
    : fade(defaultFade), highlightAlpha(defaultHighlight), pulsing(defaultPulsing), flashing(defaultFlashing)
{
}

VisualStateParams::VisualStateParams(const VisualStateParams&) = default;

VisualStateParams& VisualStateParams::operator=(const VisualStateParams&) = default;

VisualStateParams::~VisualStateParams() = default;

void VisualStateParams::SetGlowTexture(Kiln::Texture* texture)
{
    glowTexture = texture;
}

}  // namespace TEV
