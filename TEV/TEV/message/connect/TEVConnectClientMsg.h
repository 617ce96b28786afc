// The client's connect request ("Kiln_ConnectClientMsg"). Defined for the protocol; the
// client connects with its login token instead and never sends it.
#ifndef TEV_CONNECT_CLIENT_MSG_H
#define TEV_CONNECT_CLIENT_MSG_H

#include "Kiln/Network/KilnNetMessageObject.h"
#include "Kiln/KilnString.h"

#include <cstdint>

namespace TEV {

class ConnectClientMsg : public Kiln::NetMessageObject {
public:
    ConnectClientMsg();
    KILN_CLASS_NAME(Kiln::NetMessageObject)

    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;

    static bool _registeredInMessageFactory;

    uint64_t connectionId = 0;
    int32_t clientVersion = 0;
    int32_t mergeUserId = 0;
    Kiln::String responseRoutingKey;
};

}  // namespace TEV

#endif
