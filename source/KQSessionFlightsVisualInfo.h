// The flights strip of an online game as the lobby's running-game entries show it: flights I,
// II and III as three pictures side by side, a played flight opaque and one not played faint,
// each with the picture of its ship plan under it once a plan is given.
// The pictures are laid out whenever the strip is given a size. Every setter only swaps a
// picture, a transparency or a visibility; nothing is reset between loads.
#ifndef KQ_SESSION_FLIGHTS_VISUAL_INFO_H
#define KQ_SESSION_FLIGHTS_VISUAL_INFO_H

#include "KQSessionVisualPictures.h"

#include "TEV/TEVArea.h"

#include "Kiln/KilnString.h"

namespace KQ {

class SessionFlightsVisualInfo : public TEV::Area {
public:
    static constexpr int kFlights = SessionVisualPictures::kFlights;

    SessionFlightsVisualInfo();
    ~SessionFlightsVisualInfo() override;

    // Lays the flight icons out and scales the ship-plan icons, then takes the size.
    void SetSize(float width, float height) override;

    // The ship-plan icon of a flight not played is hidden; none is shown here.
    void SetFlights(bool first, bool second, bool third);
    // The plan's model picture on flight I, II or III, shown (a plan the catalogue does not
    // know shows the custom model's).
    void SetFlight1ShipPlan(const Kiln::String& plan);
    void SetFlight2ShipPlan(const Kiln::String& plan);
    void SetFlight3ShipPlan(const Kiln::String& plan);
    // The expansion's flight pictures.
    void SetVoidRelics();

    Ptr<TEV::Area> flightIcons[kFlights];
    // Each a child of its flight icon, hidden until a plan is given.
    Ptr<TEV::Area> shipPlanIcons[kFlights];
};

}  // namespace KQ

#endif
