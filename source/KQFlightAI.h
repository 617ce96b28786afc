// A computer player's decisions in flight. The flight phase makes one for each computer
// seat; what it decides comes with the flight.
#ifndef KQ_FLIGHT_AI_H
#define KQ_FLIGHT_AI_H

#include "Kiln/KilnRefCount.h"

namespace KQ {

class FlightAI : public Kiln::RefCount {
public:
    FlightAI() = default;
    ~FlightAI() override = default;
};

}  // namespace KQ

#endif
