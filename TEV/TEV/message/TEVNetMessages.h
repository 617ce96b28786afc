// The framework's general wire messages. The file's one static initialiser registers its
// classes with the message factory, in the order they are declared here.
#ifndef TEV_NET_MESSAGES_H
#define TEV_NET_MESSAGES_H

#include "Kiln/Network/KilnNetMessageObject.h"

namespace TEV {

// The game server's choice of this client as the one that runs the computer opponents of
// a session ("TEV_PuppetMasterMsg").
class PuppetMasterMsg : public Kiln::NetMessageObject {
public:
    explicit PuppetMasterMsg(Kiln::SessionId sessionId = NO_SESSION_ID) : NetMessageObject(sessionId) {}
    KILN_CLASS_NAME(Kiln::NetMessageObject)

    // "sessionID": the session it designates this client for; none (-1) when missing.
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;

    // The registration with the message factory, made before the application starts.
    static bool _registeredInMessageFactory;
};

}  // namespace TEV

#endif
