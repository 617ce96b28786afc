// One of the online game's one-time hints: its text, when the caller gave one, and whether
// it was shown (or must no longer be offered).
#ifndef KQ_ONLINE_MULTIPLAYER_HINT_H
#define KQ_ONLINE_MULTIPLAYER_HINT_H

#include "Kiln/KilnString.h"

namespace KQ {

struct OnlineMultiplayerHint {
    Kiln::String text;
    bool shown = false;
};

}  // namespace KQ

#endif
