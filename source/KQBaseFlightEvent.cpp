/*
 * Passes a received flight event to the game's own session; other kinds of session ignore it.
 */
#include "KQBaseFlightEvent.h"

#include "KQGameSession.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(BaseFlightEvent, "BaseFlightEvent");

void BaseFlightEvent::Receive(Kiln::GameSession* session)
{
    if (auto* game = dynamic_cast<GameSession*>(session))
        game->ReceiveFlightEvent(this);
}

}  // namespace KQ
