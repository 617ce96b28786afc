// The client asks the server for a session ("KILN_LoadSessionMsg"); the server answers with
// "session_loaded". The session asked for is the message's own session id.
#ifndef TEV_LOAD_SESSION_MSG_H
#define TEV_LOAD_SESSION_MSG_H

#include "Kiln/Network/KilnNetMessageObject.h"

#include <cstdint>

namespace TEV {

class LoadSessionMsg : public Kiln::NetMessageObject {
public:
    LoadSessionMsg();
    KILN_CLASS_NAME(Kiln::NetMessageObject)

    void Init(Kiln::Config* config) override;
    // "sessionToLoad" and "lastSessionEvent" always; the two flags only when set.
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;

    static bool _registeredInMessageFactory;

    // The last event of the session the client holds when it reloads its active session;
    // -1 otherwise.
    int32_t lastSessionEvent = -1;
    bool spectateEnabledForce = false;
    bool doNotEnter = false;
};

}  // namespace TEV

#endif
