// The junkyard adventure card. For now only its prices and rewards: what a ship is asked
// to pay is answered by the ship.
#ifndef KQ_ADVENTURE_CARD_JUNKYARD_H
#define KQ_ADVENTURE_CARD_JUNKYARD_H

#include "Kiln/KilnString.h"

#include <cstdint>

namespace Kiln {
class Config;
}

namespace KQ {

class AdventureCardJunkyard {
public:
    // One price or reward of the card.
    struct ExchangeValue {
        enum Kind : int32_t {
            Batteries = 0,
            Crew = 1,
            Credits = 2,
            Cargo = 3,
            Meteors = 4,
            Missiles = 5,
            FlightDays = 6,
        };

        ExchangeValue() = default;
        // A two-element sequence: the kind's word ("batteries", "crew", "credits", "cargo",
        // "meteors", "missiles", "flightdays"), then the amount, the crew text or the cargo
        // text (one letter a unit: r, y, g, b, x for any colour). Another word gives credits 0.
        explicit ExchangeValue(Kiln::Config const& record);

        Kind kind = Credits;
        int32_t amount = 0;
        Kiln::String crew;
        int32_t red = 0;
        int32_t yellow = 0;
        int32_t green = 0;
        int32_t blue = 0;
        int32_t anyColour = 0;
    };
};

}  // namespace KQ

#endif
