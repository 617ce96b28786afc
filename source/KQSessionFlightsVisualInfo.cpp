/*
 * Builds the three flight pictures with one ship-plan icon inside each, and leaves every later
 * change to the shared SessionVisualPictures helpers. The flight icons must exist first, because
 * each plan icon is added to its flight icon and placed from that icon's size. A call that shows a
 * plan makes its icon visible whatever SetFlights said before, so the flights go first and the
 * plans after.
 */
#include "KQSessionFlightsVisualInfo.h"

namespace KQ {

using Pictures = SessionVisualPictures;

SessionFlightsVisualInfo::SessionFlightsVisualInfo()
{
    for (int i = 0; i < kFlights; ++i) {
        flightIcons[i] = Pictures::Picture(Pictures::FlightPicture(i, false));
        Add(Ptr<TEV::Component>(flightIcons[i].Get()));
    }
    for (int i = 0; i < kFlights; ++i)
        shipPlanIcons[i] = Pictures::AddShipPlanIcon(*flightIcons[i], i);
}

SessionFlightsVisualInfo::~SessionFlightsVisualInfo() = default;

void SessionFlightsVisualInfo::SetSize(float width, float height)
{
    Pictures::LayOutFlights(flightIcons);
    // LayOutFlights has just made each flight icon 60 units square, so the plans are placed anew:
    // x = (60 - 40) / 2 = 10, y = 60 + 3 = 63.
    for (int i = 0; i < kFlights; ++i) {
        Pictures::PlaceShipPlanIcon(*shipPlanIcons[i], *flightIcons[i]);
        Pictures::ScaleShipPlanIcon(*shipPlanIcons[i]);
    }
    TEV::Area::SetSize(width, height);
}

void SessionFlightsVisualInfo::SetFlights(bool first, bool second, bool third)
{
    Pictures::ShowFlights(flightIcons, shipPlanIcons, first, second, third);
}

void SessionFlightsVisualInfo::SetFlight1ShipPlan(const Kiln::String& plan)
{
    Pictures::ShowShipPlan(shipPlanIcons[0].Get(), plan);
}

void SessionFlightsVisualInfo::SetFlight2ShipPlan(const Kiln::String& plan)
{
    Pictures::ShowShipPlan(shipPlanIcons[1].Get(), plan);
}

void SessionFlightsVisualInfo::SetFlight3ShipPlan(const Kiln::String& plan)
{
    Pictures::ShowShipPlan(shipPlanIcons[2].Get(), plan);
}

void SessionFlightsVisualInfo::SetVoidRelics()
{
    Pictures::ShowVoidRelics(flightIcons);
}

}  // namespace KQ
