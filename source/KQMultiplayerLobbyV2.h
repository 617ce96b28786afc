// The online lobby: where an online game returns to while the game server is connected.
// The online mode is recorded by the online session, not here.
#ifndef KQ_MULTIPLAYER_LOBBY_V2_H
#define KQ_MULTIPLAYER_LOBBY_V2_H

#include "KQModeScene.h"

namespace KQ {

class MultiplayerLobbyV2 : public ModeScene {
public:
    MultiplayerLobbyV2();
    KILN_CLASS_NAME(TEV::Scene)
};

}  // namespace KQ

#endif
