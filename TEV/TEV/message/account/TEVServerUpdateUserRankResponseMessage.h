// The user's new rank after a ranked online game ("KILN_ServerUpdateUserRankResponseMessage"):
// the rank before and after, the ranks' thresholds and the scoring criteria, as the flight
// scene shows them.
#ifndef TEV_SERVER_UPDATE_USER_RANK_RESPONSE_MESSAGE_H
#define TEV_SERVER_UPDATE_USER_RANK_RESPONSE_MESSAGE_H

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetMessageObject.h"

namespace TEV {

class ServerUpdateUserRankResponseMessage : public Kiln::NetMessageObject {
public:
    ServerUpdateUserRankResponseMessage() : NetMessageObject(NO_SESSION_ID, true) {}
    KILN_CLASS_NAME(Kiln::NetMessageObject)

    // "updateConfig" from "main", or from the body itself when it has no "main" mapping.
    void Init(Kiln::Config* config) override;
    // The base's mapping with "updateConfig" under "main".
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;

    static bool _registeredInMessageFactory;

    Ptr<Kiln::Config> updateConfig;
};

}  // namespace TEV

#endif
