// What the flight scene shows of the player's new rank after a ranked online game, read from
// the server's rank report.
#ifndef KQ_RANK_UPDATE_DATA_H
#define KQ_RANK_UPDATE_DATA_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnString.h"

#include <cstdint>
#include <map>
#include <vector>

namespace KQ {

struct RankUpdateData {
    struct Criterion {
        Kiln::String name;
        Kiln::String image;
        // Markup: the server's text, escaped.
        Kiln::String text;
        float multiplier = 0.0f;
        int32_t score = 0;
    };

    // "playerInfoOld", "playerInfoNew", "ranks" and "criterions" of the report's update; a
    // criterion's text in the given language, else in English, else empty.
    static RankUpdateData FromConfig(Kiln::Config* update, const Kiln::String& language);

    int32_t oldRank = 0;
    int32_t oldRankScore = 0;
    int32_t newRank = 0;
    int32_t newRankScore = 0;
    // The score each rank starts at, from the old rank to the one after the new.
    std::map<int32_t, int32_t> rankScores;
    std::vector<Criterion> criteria;
    // A report asks for at most this many ranks and criteria; a larger one is cut.
    static constexpr int kMaxEntries = 100;
};

}  // namespace KQ

#endif
