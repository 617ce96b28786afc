// The client asks the server to start a session ("KILN_StartSessionMsg").
#ifndef TEV_START_SESSION_MSG_H
#define TEV_START_SESSION_MSG_H

#include "Kiln/Network/KilnNetMessageObject.h"

#include <cstdint>

namespace TEV {

class StartSessionMsg : public Kiln::NetMessageObject {
public:
    StartSessionMsg();
    KILN_CLASS_NAME(Kiln::NetMessageObject)

    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;

    static bool _registeredInMessageFactory;

    int32_t sessionToStart = -1;
};

}  // namespace TEV

#endif
