// The flight scene's ranked result after an online game, read from the server's rank update:
// the rank and rank score before and after, the thresholds of the ranks between, and the
// criteria that explain the experience gained, in the order they are shown.
#ifndef KQ_RANK_UPDATE_DATA_H
#define KQ_RANK_UPDATE_DATA_H

#include "KQFlightScene.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <cstdint>
#include <map>
#include <vector>

namespace KQ {

class GameSession;
class Player;

// One line of the ranked result.
class FlightScene::ScoreCriterion : public Kiln::RefCount {
public:
    enum Type : int32_t {
        // A defeated player, or any other named line with a score.
        TYPE_PLAYER = 0,
        TYPE_WIN = 1,
        TYPE_LOSE = 2,
        TYPE_MULTIPLIER = 3,
        TYPE_SPECIAL_MULTIPLIER = 4,
        TYPE_SPECIAL_SCORE = 5,
    };

    Kiln::String name;
    Kiln::String image;
    // "special" lines only: the server's text in the player's language, escaped for markup.
    Kiln::String text;
    // "defeat_player" lines: the session's player of that user id, when there is one.
    Kiln::WeakPtr<Player> player;
    int32_t rank = 0;
    int32_t score = 0;
    float multiplier = 1.0f;
    int32_t type = TYPE_PLAYER;
};

class FlightScene::RankedData : public Kiln::RefCount {
public:
    // A report asks for at most this many ranks and criteria; a larger one is cut.
    static constexpr int kMaxEntries = 100;
    // The server's numbers are kept where sums of a hundred of them cannot overflow.
    static constexpr int32_t kMaxScore = 10000000;
    static constexpr float kMaxMultiplier = 100.0f;

    // Parses the answer; when it is about the active profile's account, the account takes the
    // new rank and rank score and the profiles are saved.
    explicit RankedData(Ptr<Kiln::Config> answer);
    // Parsing alone: texts in the language (else English, else empty), defeated players
    // looked up in the session (none without one).
    RankedData(Kiln::Config* answer, const Kiln::String& language, GameSession* session);

    // The rank score at which the rank begins; a rank without one is added with 0.
    int32_t Threshold(int32_t rank);

    int32_t oldRankScore = 0;
    int32_t gainedTotal = 0;
    int32_t oldRank = 0;
    int32_t newRank = 0;
    int32_t newRankScore = 0;
    int32_t userID = 0;
    std::vector<Ptr<ScoreCriterion>> criteria;
    std::map<int32_t, int32_t> thresholds;

private:
    void parse(Kiln::Config* answer, const Kiln::String& language, GameSession* session);
    void updateActiveAccount() const;
};

}  // namespace KQ

#endif
