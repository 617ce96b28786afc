// The server refused the connection ("Kiln_ConnectionFailedMsg"); the client shows
// "reasonDesc" to the player.
#ifndef TEV_CONNECTION_FAILED_MSG_H
#define TEV_CONNECTION_FAILED_MSG_H

#include "Kiln/Network/KilnNetMessageObject.h"
#include "Kiln/KilnString.h"

#include <cstdint>

namespace TEV {

class ConnectionFailedMsg : public Kiln::NetMessageObject {
public:
    ConnectionFailedMsg();
    KILN_CLASS_NAME(Kiln::NetMessageObject)

    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;

    static bool _registeredInMessageFactory;

    Kiln::String reasonDesc;
    int32_t reason = 0;
    // Shared with the received body; null when it was missing or not a mapping.
    Ptr<Kiln::ConfigMapping> customData;
};

}  // namespace TEV

#endif
