// The offers the server holds for the player ("TEV_UserOffersMsg"); the body is the list
// itself, not a mapping.
#ifndef TEV_OFFERS_MESSAGES_H
#define TEV_OFFERS_MESSAGES_H

#include "TEV/TEVUserOffers.h"

#include "Kiln/Network/KilnNetMessageObject.h"

#include <vector>

namespace TEV {

class UserOffersMsg : public Kiln::NetMessageObject {
public:
    UserOffersMsg() : NetMessageObject(NO_SESSION_ID, false) {}
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    // Appends the offers of a list body.
    void Init(Kiln::Config* config) override;
    // The list: the body this message travels with.
    Ptr<Kiln::Config> CreateDataTree(int version) override;
    // The body is no mapping: none.
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    UserOffers offers;
};

}  // namespace TEV

namespace Kiln {

// The offer lists of the messages that hold at least one offer, in message order; the
// copies share the offers.
std::vector<TEV::UserOffers> GetUserOffers(std::vector<Ptr<TEV::UserOffersMsg>> const& messages);

}  // namespace Kiln

#endif
