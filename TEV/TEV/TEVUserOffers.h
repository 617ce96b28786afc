// The offers the server holds for the player, one record per offer.
#ifndef TEV_USER_OFFERS_H
#define TEV_USER_OFFERS_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRefCount.h"

#include <cstdint>
#include <vector>

namespace TEV {

class UserOffer : public Kiln::RefCount {
public:
    // "offerId", "gameId", "rank" (0 when absent), "active" (false) and "configData" (any
    // node, shared; none when absent).
    void Import(Kiln::ConfigMapping* config);
    Ptr<Kiln::ConfigMapping> Export() const;

    int32_t offerId = 0;
    int32_t gameId = 0;
    int32_t rank = 0;
    bool active = false;
    Ptr<Kiln::Config> configData;
};

class UserOffers {
public:
    // Appends one offer per element of a list; anything else adds nothing.
    void Import(Kiln::Config* node);
    // A new list with one mapping per offer.
    Ptr<Kiln::ConfigSequence> Export() const;

    std::vector<Ptr<UserOffer>> offers;
};

}  // namespace TEV

#endif
