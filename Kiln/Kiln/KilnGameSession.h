// A game session held by the game object.
#ifndef KILN_GAME_SESSION_H
#define KILN_GAME_SESSION_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/Network/KilnSessionId.h"

namespace Kiln {

class GameSession : public RefCount {
public:
    // Starts the session.
    virtual void Init() {}
    // Advances the session by the frame's scaled step.
    virtual void update(float) {}
    // Ends the session before it is replaced.
    virtual void Release() {}
    // True while the session replays the events of a saved game.
    virtual bool IsLoading() const { return false; }

    // The online session this game belongs to; -1 for a local game.
    SessionId GetSessionId() const { return sessionId; }
    void SetSessionId(SessionId id) { sessionId = id; }

protected:
    SessionId sessionId = -1;
};

}  // namespace Kiln

#endif
