#include "KQMultiplayerLobbyV2.h"

#include "KQGame.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(MultiplayerLobbyV2, "MultiplayerLobbyV2");

MultiplayerLobbyV2::MultiplayerLobbyV2() : ModeScene(kNoMode, "mode_online") {}

}  // namespace KQ
