// One of the online game's one-time hints: the game keeps its records as the framework does.
#ifndef KQ_ONLINE_MULTIPLAYER_HINT_H
#define KQ_ONLINE_MULTIPLAYER_HINT_H

#include "TEV/TEVOnlineMultiplayerHint.h"

namespace KQ {

using OnlineMultiplayerHint = TEV::OnlineMultiplayerHint;

}  // namespace KQ

#endif
