/*
 * Maps setting keys, kinds and flags to picture paths, and applies pictures, transparency,
 * positions and scales to icons that the strips own. It keeps no state: the tables are constant
 * and every method works on its arguments, or on the running game for the screen and the ship-plan
 * catalogue. Lookups answer null for what they do not know and Show skips null, so the two can be
 * chained without a check between them. Flight icons have to be laid out before plan icons are
 * placed, since a plan's position comes from its flight icon's current size.
 */
#include "KQSessionVisualPictures.h"

#include "KQGame.h"
#include "KQShipPlan.h"

#include "Kiln/KilnVirtualScreen.h"

#include <cstring>

namespace KQ {

namespace session_pictures {

struct Keyed {
    const char* key;
    const char* picture;
};

// In deck-kind order (kinds 1 to 6).
constexpr Keyed kDecks[] = {
    {"originalDeck", "multiplayerMenu/deck_original.png"},
    {"digitalDeck", "multiplayerMenu/deck_digital.png"},
    {"roughDeck", "multiplayerMenu/deck_rough.png"},
    {"customDeck", "multiplayerMenu/deck_custom.png"},
    {"vrDeck", "multiplayerMenu/deck_vr.png"},
    {"vrRoughDeck", "multiplayerMenu/deck_vrRough.png"},
};
// In flight-option order (0 to 2).
constexpr Keyed kFlightOptions[] = {
    {"noGivingUp", "multiplayerMenu/option_no_giving_up.png"},
    {"fullControl", "multiplayerMenu/option_full_control.png"},
    {"autopilot", "multiplayerMenu/option_autopilot.png"},
};
// The first index is 0 for the base pictures and 1 for the void relics ones, the second is the
// flight.
constexpr const char* kFlightPictures[2][SessionVisualPictures::kFlights] = {
    {"multiplayerMenu/flightphase_I.png", "multiplayerMenu/flightphase_II.png", "multiplayerMenu/flightphase_III.png"},
    {"multiplayerMenu/flightphase_I_void_rel.png", "multiplayerMenu/flightphase_II_void_rel.png",
     "multiplayerMenu/flightphase_III_void_rel.png"},
};
// Left edges of 60-unit icons with no gap between them: the last ends at 200 + 60 = 260, which is
// kSettingsStripWidth. Change them together.
constexpr float kSettingsX[4] = {20.0f, 80.0f, 140.0f, 200.0f};
// Apart, so that each flight's numeral and its plan's icon read on their own.
constexpr float kFlightsX[SessionVisualPictures::kFlights] = {0.0f, 62.0f, 124.0f};
// 5.5 mm in inches.
constexpr float kStripUnits = 110.0f;
// 5.5 / 25.4 = 0.2165.
constexpr float kStripInches = 0.21653543f;

// Compares the whole key, case included, and returns its row or -1. The row number carries
// meaning: a flight option's row is its option value, and a deck's row is its kind minus one, so
// the rows must not be reordered.
template <size_t N>
int find(const Keyed (&table)[N], const Kiln::String& key)
{
    for (size_t i = 0; i < N; ++i)
        if (std::strcmp(table[i].key, key.c_str()) == 0)
            return int(i);
    return -1;
}

}  // namespace session_pictures

namespace sp = session_pictures;

const char* SessionVisualPictures::DeckPicture(const Kiln::String& key)
{
    const int i = sp::find(sp::kDecks, key);
    return i < 0 ? nullptr : sp::kDecks[i].picture;
}

const char* SessionVisualPictures::DeckPictureOfKind(int32_t kind, int32_t highestKind)
{
    // Two upper limits apply: the caller's highest kind and the table's own length, so a
    // highestKind above 6 still cannot read past the table.
    if (kind < 1 || kind > highestKind || kind > int32_t(std::size(sp::kDecks)))
        return nullptr;
    // Kinds start at 1 and rows at 0: kind 3 reads row 2, the rough deck.
    return sp::kDecks[kind - 1].picture;
}

const char* SessionVisualPictures::FlightOptionPicture(const Kiln::String& key)
{
    // An unknown key becomes -1 here, which the range check in FlightOptionPictureOf turns into
    // null.
    return FlightOptionPictureOf(FlightOptionOfKey(key));
}

const char* SessionVisualPictures::FlightOptionPictureOf(int32_t option)
{
    if (option < 0 || option >= int32_t(std::size(sp::kFlightOptions)))
        return nullptr;
    return sp::kFlightOptions[option].picture;
}

int32_t SessionVisualPictures::FlightOptionOfKey(const Kiln::String& key)
{
    return sp::find(sp::kFlightOptions, key);
}

const char* SessionVisualPictures::GameTypePicture(bool realTime, bool quickDuel)
{
    if (!realTime)
        return "multiplayerMenu/turnbased.png";
    return quickDuel ? "multiplayerMenu/quickduel.png" : "multiplayerMenu/realtime.png";
}

Kiln::String SessionVisualPictures::SpeedPicture(int32_t speed)
{
    // The number goes into the name unchecked: 2 gives "speed_2.png" and -1 gives "speed_-1.png".
    // Unlike the table lookups, this never reports an unknown value.
    return Kiln::String::Format("multiplayerMenu/speed_%d.png", int(speed));
}

const char* SessionVisualPictures::FlightPicture(int flight, bool voidRelics)
{
    if (flight < 0 || flight >= kFlights)
        return nullptr;
    return sp::kFlightPictures[voidRelics ? 1 : 0][flight];
}

Ptr<TEV::Area> SessionVisualPictures::Picture(const char* path)
{
    return Ptr<TEV::Area>(new TEV::Area(path, TEV::Area::BG_IMAGE));
}

float SessionVisualPictures::BiggerHeight(float units, float inches)
{
    Kiln::BaseGame* game = Kiln::GetGame();
    const Kiln::VirtualScreen* screen = game ? game->GetVirtualScreen() : nullptr;
    // Without a game or a screen the result is the units alone, so StripHeight gives 110.
    return screen ? screen->GetBiggerHeight(units, inches) : units;
}

float SessionVisualPictures::StripHeight()
{
    return BiggerHeight(sp::kStripUnits, sp::kStripInches);
}

void SessionVisualPictures::Show(TEV::Area* icon, const char* picture)
{
    if (icon && picture)
        icon->SetTexture(picture);
}

void SessionVisualPictures::ShowFlights(const Ptr<TEV::Area> (&flights)[kFlights],
                                        const Ptr<TEV::Area> (&plans)[kFlights], bool first, bool second, bool third)
{
    const bool played[kFlights] = {first, second, third};
    for (int i = 0; i < kFlights; ++i) {
        if (flights[i])
            flights[i]->SetModelAlpha(played[i] ? kPlayedAlpha : kNotPlayedAlpha);
        // Only hides. The plan icon of a played flight keeps its visibility, so a flight that was
        // unplayed and is now played shows its plan again only after ShowShipPlan.
        if (plans[i] && !played[i])
            plans[i]->SetVisible(false);
    }
}

void SessionVisualPictures::ShowVoidRelics(const Ptr<TEV::Area> (&flights)[kFlights])
{
    for (int i = 0; i < kFlights; ++i)
        Show(flights[i].Get(), FlightPicture(i, true));
}

void SessionVisualPictures::ShowShipPlan(TEV::Area* plan, const Kiln::String& planName)
{
    Game* game = GetZUDeze();
    if (!plan || !game)
        return;
    const Kiln::String picture = game->GetShipPlanHelper().GetModelImgPath(planName);
    // An empty path leaves the old picture in place, yet the icon is still made visible below.
    if (!picture.isEmpty())
        plan->SetTexture(picture.c_str());
    plan->SetVisible(true);
}

Ptr<TEV::Area> SessionVisualPictures::AddShipPlanIcon(TEV::Area& flight, int index)
{
    // Adding the index relies on the three plan types following one another from TypeI: index 2
    // gives the type two after it.
    const Kiln::String path =
        ShipPlanHelper::GetModelImgPath(ShipPlan::Type(ShipPlan::TypeI + index), ShipPlanModel::Classic);
    Ptr<TEV::Area> plan = Picture(path.c_str());
    // Placed from the flight icon's size at this moment. A strip that later resizes its flight
    // icons has to place the plans again, and the scaling is left to the caller too.
    PlaceShipPlanIcon(*plan, flight);
    plan->SetVisible(false);
    flight.Add(Ptr<TEV::Component>(plan.Get()));
    return plan;
}

void SessionVisualPictures::PlaceShipPlanIcon(TEV::Area& plan, const TEV::Area& flight)
{
    // Centres with the target width of 40 and not the icon's own width, so the result is the same
    // before and after scaling. Coordinates are relative to the flight icon, its parent.
    plan.SetPosition((flight.GetWidth() - kShipPlanWidth) * 0.5f, flight.GetHeight() + 3.0f);
}

void SessionVisualPictures::ScaleShipPlanIcon(TEV::Area& plan)
{
    // Guards the division. A picture 80 wide gets the scale 40 / 80 = 0.5, applied to both axes to
    // keep its proportions.
    if (plan.GetWidth() > 0.0f) {
        const float scale = kShipPlanWidth / plan.GetWidth();
        plan.SetScaleXY(scale, scale);
    }
}

void SessionVisualPictures::LayOutSettings(TEV::Area* const (&icons)[4])
{
    for (int i = 0; i < 4; ++i)
        if (icons[i]) {
            icons[i]->SetPosition(sp::kSettingsX[i], 0.0f);
            icons[i]->SetSize(kIconSide, kIconSide);
        }
}

void SessionVisualPictures::LayOutFlights(const Ptr<TEV::Area> (&flights)[kFlights])
{
    for (int i = 0; i < kFlights; ++i)
        if (flights[i]) {
            // The last icon ends at 124 + 60 = 184, which is kFlightsStripWidth; the steps of 62
            // leave gaps of 2 units.
            flights[i]->SetPosition(sp::kFlightsX[i], 0.0f);
            flights[i]->SetSize(kIconSide, kIconSide);
        }
}

}  // namespace KQ
