// One player's line of the end-of-game message: the online user, the place and the score.
#ifndef KQ_KQ_PLAYER_STAT_H
#define KQ_KQ_PLAYER_STAT_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <cstdint>

namespace KQ {

class KQPlayerStat : public Kiln::RefCount {
public:
    int32_t userID = 0;
    // 1 first; equal totals share a place.
    int32_t order = 0;
    float score = 0.0f;
    Kiln::String login;
    Kiln::String avatar;
    int32_t originalRank = 0;
    float rankScore = 0.0f;
};

}  // namespace KQ

#endif
