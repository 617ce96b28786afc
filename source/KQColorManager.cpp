/*
 * Checks candidates in order against one shared set, so list order decides: with blue held, a
 * preference for blue, then red, gives red.
 */
#include "KQColorManager.h"

namespace KQ {

Kiln::Color ColorManager::AddColor(const std::vector<Kiln::Color>& preferred)
{
    for (Kiln::Color color : preferred)
        if (IsColorAvailable(color)) {
            used.insert(color);
            return color;
        }
    return Kiln::COLOR_NONE;
}

Kiln::Color ColorManager::GetAvailableColor() const
{
    for (Kiln::Color color : {Kiln::COLOR_BLUE, Kiln::COLOR_RED, Kiln::COLOR_YELLOW, Kiln::COLOR_GREEN})
        if (IsColorAvailable(color))
            return color;
    return Kiln::COLOR_NONE;
}

Kiln::Color ColorManager::TakeColor(const std::vector<Kiln::Color>& preferred)
{
    Kiln::Color colour = AddColor(preferred);
    if (colour == Kiln::COLOR_NONE) {
        // The search marks nothing, so the colour is marked here; COLOR_NONE is kept out of the
        // set.
        colour = GetAvailableColor();
        if (colour != Kiln::COLOR_NONE)
            used.insert(colour);
    }
    return colour;
}

}  // namespace KQ
