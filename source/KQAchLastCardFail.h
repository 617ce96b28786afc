// "exp_last_card_fail": a flight lost on its very last card. The flight scene keeps the deck's
// size here as it loads; the count itself comes from the server and from campaign scripts.
#ifndef KQ_ACH_LAST_CARD_FAIL_H
#define KQ_ACH_LAST_CARD_FAIL_H

#include "KQAchievement.h"

#include <cstdint>

namespace KQ {

class AchLastCardFail : public AchievementBase {
public:
    static constexpr const char* kName = "exp_last_card_fail";
    using AchievementBase::AchievementBase;
    // Counts one when the card is the deck's last one (its number equals the deck's size).
    void AchieveLastCardFail(int32_t card)
    {
        if (card == deckSize)
            AchieveObjective();
    }
    int32_t deckSize = 0;
};

}  // namespace KQ

#endif
