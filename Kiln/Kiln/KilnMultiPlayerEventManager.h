// The event manager of online sessions. A move the player makes is never applied here: it
// goes to the game server, which sends it back to every client of the session, this one
// included, and only what comes back is queued. So every client applies the same events in
// the server's order, its own among them. Saved and replayed events are queued the same way.
#ifndef KILN_MULTI_PLAYER_EVENT_MANAGER_H
#define KILN_MULTI_PLAYER_EVENT_MANAGER_H

#include "Kiln/KilnBaseEventManager.h"

namespace Kiln {

class MultiPlayerEventManager : public BaseEventManager {
public:
    // A copy goes to the server through the current game's client; nothing is queued. A
    // move the client refuses (no session, events blocked) is lost with a trace line.
    void ProcessEvent(BaseEvent* event) override;
    void ProcessEventFromNetwork(BaseEvent* event) override;
    void LoadEvent(BaseEvent* event) override { ProcessEventFromNetwork(event); }
    void Update(float) override {}
};

}  // namespace Kiln

#endif
