// The settings strip of an online game as the lobby's running-game entries show it: its game
// type, speed, adventure deck and flight control as four pictures in a row, laid out whenever
// the strip is given a size. Every setter only swaps a picture; nothing is reset between
// loads.
#ifndef KQ_SESSION_VISUAL_INFO_H
#define KQ_SESSION_VISUAL_INFO_H

#include "KQMissionDescriptionTypes.h"

#include "TEV/TEVArea.h"

#include "Kiln/KilnString.h"

#include <cstdint>

namespace KQ {

class SessionVisualInfo : public TEV::Area {
public:
    SessionVisualInfo();
    ~SessionVisualInfo() override;

    // Lays the four icons out, then takes the size.
    void SetSize(float width, float height) override;

    // Turn-based when realTime is false, whatever quickDuel says.
    void SetGameType(bool realTime, bool quickDuel);
    // Any number, its sign included, names the picture.
    void SetGameSpeed(int32_t speed);
    // An unknown key keeps the picture.
    void SetDeck(const Kiln::String& key);
    // Only the deck kinds 1 to 3 (original, digital, rough); any other value is ignored.
    void SetDeck(int32_t kind);
    // A flight-control key of the session settings; an unknown one keeps the picture.
    void SetFlightOption(const Kiln::String& key);
    // Any other value than the three options is ignored.
    void SetFlightOption(MissionDescriptionTypes::FlightOption option);

    Ptr<TEV::Area> gameTypeIcon;
    Ptr<TEV::Area> speedIcon;
    Ptr<TEV::Area> deckIcon;
    Ptr<TEV::Area> flightControlIcon;
};

}  // namespace KQ

#endif
