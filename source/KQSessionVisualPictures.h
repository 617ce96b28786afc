// The pictures that sum up an online game's settings in the lobby's entries, the pause menu
// and the challenge map: by the settings' keys (the same keys the session settings carry) or
// by the mission description's kinds. All live under "multiplayerMenu/".
#ifndef KQ_SESSION_VISUAL_PICTURES_H
#define KQ_SESSION_VISUAL_PICTURES_H

#include "TEV/TEVArea.h"

#include "Kiln/KilnString.h"

#include <cstdint>

namespace KQ {

class SessionVisualPictures {
public:
    static constexpr int kFlights = 3;
    static constexpr uint8_t kPlayedAlpha = 255;
    static constexpr uint8_t kNotPlayedAlpha = 63;
    // The side of a strip's icons and the strip's own widths.
    static constexpr float kIconSide = 60.0f;
    static constexpr float kSettingsStripWidth = 260.0f;
    static constexpr float kFlightsStripWidth = 184.0f;
    // The ship-plan icons show this wide, under their flight's icon.
    static constexpr float kShipPlanWidth = 40.0f;

    // Null for a key the table does not know.
    static const char* DeckPicture(const Kiln::String& key);
    // Deck kinds 1 to highestKind in the order original, digital, rough, custom, vr,
    // vrRough; null for any other kind.
    static const char* DeckPictureOfKind(int32_t kind, int32_t highestKind);
    static const char* FlightOptionPicture(const Kiln::String& key);
    // 0 no giving up, 1 full control, 2 autopilot; null otherwise.
    static const char* FlightOptionPictureOf(int32_t option);
    // The flight option of a key, -1 for an unknown key.
    static int32_t FlightOptionOfKey(const Kiln::String& key);
    // Quick duel only counts for a real-time game.
    static const char* GameTypePicture(bool realTime, bool quickDuel);
    static Kiln::String SpeedPicture(int32_t speed);
    // Flight 0 to 2.
    static const char* FlightPicture(int flight, bool voidRelics);

    // An image area sized to its picture.
    static Ptr<TEV::Area> Picture(const char* path);
    // The strip's height: 110 units, or 5.5 mm when that is more.
    static float StripHeight();
    // The screen's GetBiggerHeight, the units alone without a game.
    static float BiggerHeight(float units, float inches);

    // Played flights opaque, the others faint with their ship-plan icons hidden; no icon is
    // shown here.
    static void ShowFlights(const Ptr<TEV::Area> (&flights)[kFlights], const Ptr<TEV::Area> (&plans)[kFlights],
                            bool first, bool second, bool third);
    static void ShowVoidRelics(const Ptr<TEV::Area> (&flights)[kFlights]);
    // The plan's model picture from the game's catalogue, shown; nothing without a game.
    static void ShowShipPlan(TEV::Area* plan, const Kiln::String& planName);
    // The classic plan of flight 0 to 2, hidden, added to its flight icon, centred under it
    // (from the flight icon's size now).
    static Ptr<TEV::Area> AddShipPlanIcon(TEV::Area& flight, int index);
    // Centred under its flight's icon of the size that icon has now.
    static void PlaceShipPlanIcon(TEV::Area& plan, const TEV::Area& flight);
    // Uniformly to kShipPlanWidth wide; an icon without a width keeps its scale.
    static void ScaleShipPlanIcon(TEV::Area& plan);
    // Four settings icons (game type, speed, deck, flight control) in a row.
    static void LayOutSettings(TEV::Area* const (&icons)[4]);
    static void LayOutFlights(const Ptr<TEV::Area> (&flights)[kFlights]);
    // A picture the table named; null changes nothing.
    static void Show(TEV::Area* icon, const char* picture);
};

}  // namespace KQ

#endif
