// The three flights of a game as icons I, II and III: a flight the game has is drawn full,
// a missing one faint; the expansion's games show the expansion's icons.
#ifndef KQ_SESSION_FLIGHTS_VISUAL_INFO_OLD_H
#define KQ_SESSION_FLIGHTS_VISUAL_INFO_OLD_H

#include "TEV/TEVComponent.h"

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

    void SetFlights(bool first, bool second, bool third);
    void SetVoidRelics();

    Ptr<TEV::Area> flightIcons[kFlights];
};

}  // namespace KQ

#endif
