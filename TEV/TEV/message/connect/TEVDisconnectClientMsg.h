// The server closed the connection ("Kiln_DisconnectClientMsg"); the reason decides whether
// the client logs in again or fails.
#ifndef TEV_DISCONNECT_CLIENT_MSG_H
#define TEV_DISCONNECT_CLIENT_MSG_H

#include "Kiln/Network/KilnNetMessageObject.h"
#include "Kiln/KilnString.h"

#include <cstdint>

namespace TEV {

class DisconnectClientMsg : public Kiln::NetMessageObject {
public:
    DisconnectClientMsg();
    KILN_CLASS_NAME(Kiln::NetMessageObject)

    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;

    static bool _registeredInMessageFactory;

    enum DisconnectReason : int32_t { UNKNOWN = 0, SERVER_SHUTDOWN = 1, SHUTDOWN = 2, MERGE_FAILED = 3 };

    DisconnectReason GetReason() const { return reason; }
    void SetReason(DisconnectReason value) { reason = value; }

    uint64_t connectionId = 0;
    bool duplicated = false;

private:
    // Any value the server sends, in or outside the named ones.
    DisconnectReason reason = UNKNOWN;
};

}  // namespace TEV

#endif
