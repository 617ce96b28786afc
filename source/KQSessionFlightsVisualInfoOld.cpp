/*
 * Runs the strip's whole layout once in the constructor, on icons the base constructor has already
 * made, and overrides SetSize so that later sizes no longer touch them.
 */
#include "KQSessionFlightsVisualInfoOld.h"

namespace KQ {

using Pictures = SessionVisualPictures;

SessionFlightsVisualInfoOld::SessionFlightsVisualInfoOld()
{
    Pictures::LayOutFlights(flightIcons);
    // From the laid-out flight icons, scaled once.
    for (int i = 0; i < kFlights; ++i) {
        Pictures::PlaceShipPlanIcon(*shipPlanIcons[i], *flightIcons[i]);
        Pictures::ScaleShipPlanIcon(*shipPlanIcons[i]);
    }
    TEV::Area::SetSize(Pictures::kFlightsStripWidth, Pictures::StripHeight());
}

SessionFlightsVisualInfoOld::~SessionFlightsVisualInfoOld() = default;

void SessionFlightsVisualInfoOld::SetSize(float width, float height)
{
    // Skips the parent's SetSize on purpose: that one would lay the icons out again.
    TEV::Area::SetSize(width, height);
}

}  // namespace KQ
