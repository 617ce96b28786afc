// The base of the flight phase's moves: the player who acts. The session hands every flight
// event to the flight scene's current state.
#ifndef KQ_BASE_FLIGHT_EVENT_H
#define KQ_BASE_FLIGHT_EVENT_H

#include "TEV/TEVFrameworkEvents.h"

namespace KQ {

class BaseFlightEvent : public TEV::BaseGameEvent {
public:
    BaseFlightEvent(Kiln::TEVApp app, Kiln::EventType type) : TEV::BaseGameEvent(app, type) {}
    KILN_CLASS_NAME(TEV::BaseGameEvent)

    void Receive(Kiln::GameSession* session) override;

    Kiln::PlayerID playerId;
};

}  // namespace KQ

#endif
