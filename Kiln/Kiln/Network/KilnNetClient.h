// The game-server client.
#ifndef KILN_NET_CLIENT_H
#define KILN_NET_CLIENT_H

#include "Kiln/KilnRefCount.h"

namespace Kiln {

class BaseGame;

class NetClient : public RefCount {
public:
    enum State { STATE_IDLE = 0, STATE_FAILED = 5 };

    explicit NetClient(BaseGame* game) : game(game) {}

    // Advances the connection each frame while the game's network update is enabled.
    virtual void Update(float) {}
    void CloseSession() {}
    int GetState() const { return state; }

protected:
    BaseGame* game;
    int state = STATE_IDLE;
};

}  // namespace Kiln

#endif
