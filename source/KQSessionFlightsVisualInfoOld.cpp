#include "KQSessionFlightsVisualInfoOld.h"

#include "KQGame.h"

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
    for (int i = 0; i < kFlights; ++i) {
        flightPlayed[i] = played[i];
        flightIcons[i]->modelValues.colour.a = played[i] ? kPlayedAlpha : kMissingAlpha;
        if (planPictures[i] && !played[i])
            planPictures[i]->SetVisible(false);
    }
}

void SessionFlightsVisualInfoOld::setShipPlan(int flight, const Kiln::String& plan)
{
    Game* game = GetZUDeze();
    if (!game || flight < 0 || flight >= kFlights)
        return;
    Kiln::String const picture = game->GetShipPlanHelper().GetModelImgPath(plan);
    if (!planPictures[flight]) {
        planPictures[flight] = new TEV::Area(picture.c_str(), TEV::Area::BG_IMAGE);
        Add(Ptr<TEV::Component>(planPictures[flight].Get()));
    } else {
        planPictures[flight]->SetTexture(picture.c_str());
    }
    // The picture takes the height the widget has below its icons, square.
    float const side = GetHeight() > kIconSide ? GetHeight() - kIconSide : kIconSide;
    planPictures[flight]->SetSize(side, side);
    planPictures[flight]->SetPosition(flightIcons[flight]->GetX() + (kIconSide - side) * 0.5f, kIconSide);
    planPictures[flight]->SetVisible(flightPlayed[flight]);
}

void SessionFlightsVisualInfoOld::SetVoidRelics()
{
    for (int i = 0; i < kFlights; ++i)
        flightIcons[i]->SetTexture(session_flights::kVoidRelics[i]);
}

}  // namespace KQ
