// The three flights of a game as icons I, II and III: a flight the game has is drawn full,
// a missing one faint; the expansion's games show the expansion's icons. Below each played
// flight's icon, in the widget's height left under the icons, the model picture of the ship
// plan it flies, once one is given.
#ifndef KQ_SESSION_FLIGHTS_VISUAL_INFO_OLD_H
#define KQ_SESSION_FLIGHTS_VISUAL_INFO_OLD_H

#include "TEV/TEVComponent.h"

#include "Kiln/KilnString.h"

#include <cstdint>

namespace TEV {
class Area;
}  // namespace TEV

namespace KQ {

class SessionFlightsVisualInfoOld : public TEV::Component {
public:
    static constexpr float kIconSide = 56.0f;
    static constexpr float kIconPitch = 62.0f;
    static constexpr int kFlights = 3;
    static constexpr uint8_t kPlayedAlpha = 255;
    static constexpr uint8_t kMissingAlpha = 63;

    SessionFlightsVisualInfoOld();
    ~SessionFlightsVisualInfoOld() override;
    KILN_CLASS_NAME(TEV::Component)

    // A missing flight's plan picture is hidden.
    void SetFlights(bool first, bool second, bool third);
    void SetVoidRelics();
    // The plan's model picture under flight I, II or III (a plan the catalogue does not know
    // shows the custom model's).
    void SetFlight1ShipPlan(const Kiln::String& plan) { setShipPlan(0, plan); }
    void SetFlight2ShipPlan(const Kiln::String& plan) { setShipPlan(1, plan); }
    void SetFlight3ShipPlan(const Kiln::String& plan) { setShipPlan(2, plan); }

    Ptr<TEV::Area> flightIcons[kFlights];
    Ptr<TEV::Area> planPictures[kFlights];
    bool flightPlayed[kFlights] = {true, true, true};

private:
    void setShipPlan(int flight, const Kiln::String& plan);
};

}  // namespace KQ

#endif
