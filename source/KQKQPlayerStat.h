// One player's line of the game's end-of-game message: the online user, the place and the
// credits, with the rank fields the server fills in.
#ifndef KQ_KQ_PLAYER_STAT_H
#define KQ_KQ_PLAYER_STAT_H

#include "Kiln/Network/KilnPlayerStat.h"

#include <cstdint>

namespace KQ {

class KQPlayerStat : public Kiln::PlayerStat {
public:
    // The base's keys, then each of the game's keys that is present.
    void Init(Kiln::Config* config) override;
    // The base's mapping with "order", "score", "originalRank", "rankScore" and "rank".
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int protocol) const override;

    // 1 first; equal totals share a place.
    int32_t order = 0;
    float score = 0.0f;
    int32_t originalRank = 0;
    int32_t rankScore = 0;
    int32_t rank = 1;
};

}  // namespace KQ

#endif
