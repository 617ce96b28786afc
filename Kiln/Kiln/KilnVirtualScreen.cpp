#include "Kiln/KilnVirtualScreen.h"

#include <SDL.h>

namespace Kiln {

float VirtualScreen::GetScreenDPI()
{
    float ddpi = 0, hdpi = 0, vdpi = 0;
    if (SDL_GetDisplayDPI(0, &ddpi, &hdpi, &vdpi) != 0)
        return 240.0f;
    auto plausible = [](float v) { return v > 50.0f && v < 5000.0f; };
    if (plausible(hdpi) && plausible(vdpi))
        return (hdpi + vdpi) / 2.0f;
    if (plausible(ddpi))
        return 0.7f * ddpi;
    return 240.0f;
}

bool VirtualScreen::update()
{
    const bool changed = seenWidth != virtualWidth || seenHeight != virtualHeight;
    seenWidth = virtualWidth;
    seenHeight = virtualHeight;
    return changed;
}

}  // namespace Kiln
