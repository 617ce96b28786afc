#include "KQSessionFlightsVisualInfoOld.h"

#include "TEV/TEVArea.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(SessionFlightsVisualInfoOld, "SessionFlightsVisualInfoOld");

namespace session_flights {
constexpr const char* kClassic[SessionFlightsVisualInfoOld::kFlights] = {
    "multiplayerMenu/flightphase_I.png", "multiplayerMenu/flightphase_II.png", "multiplayerMenu/flightphase_III.png"};
constexpr const char* kVoidRelics[SessionFlightsVisualInfoOld::kFlights] = {"multiplayerMenu/flightphase_I_vr.png",
                                                                            "multiplayerMenu/flightphase_II_vr.png",
                                                                            "multiplayerMenu/flightphase_III_vr.png"};
}  // namespace session_flights

SessionFlightsVisualInfoOld::SessionFlightsVisualInfoOld()
{
    for (int i = 0; i < kFlights; ++i) {
        flightIcons[i] = new TEV::Area(session_flights::kClassic[i], TEV::Area::BG_IMAGE);
        flightIcons[i]->SetSize(kIconSide, kIconSide);
        flightIcons[i]->SetPosition(float(i) * kIconPitch, 0.0f);
        Add(Ptr<TEV::Component>(flightIcons[i].Get()));
    }
    SetSize(float(kFlights - 1) * kIconPitch + kIconSide, kIconSide);
}

SessionFlightsVisualInfoOld::~SessionFlightsVisualInfoOld() = default;

void SessionFlightsVisualInfoOld::SetFlights(bool first, bool second, bool third)
{
    bool const played[kFlights] = {first, second, third};
    for (int i = 0; i < kFlights; ++i)
        flightIcons[i]->modelValues.colour.a = played[i] ? kPlayedAlpha : kMissingAlpha;
}

void SessionFlightsVisualInfoOld::SetVoidRelics()
{
    for (int i = 0; i < kFlights; ++i)
        flightIcons[i]->SetTexture(session_flights::kVoidRelics[i]);
}

}  // namespace KQ
