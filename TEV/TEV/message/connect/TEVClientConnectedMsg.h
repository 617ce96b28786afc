// The server accepted the connection ("Kiln_ClientConnectedMsg"). It counts by its arrival;
// the fields are the server's and nothing reads them.
#ifndef TEV_CLIENT_CONNECTED_MSG_H
#define TEV_CLIENT_CONNECTED_MSG_H

#include "Kiln/Network/KilnNetMessageObject.h"
#include "Kiln/KilnString.h"

#include <cstdint>

namespace TEV {

class ClientConnectedMsg : public Kiln::NetMessageObject {
public:
    ClientConnectedMsg();
    KILN_CLASS_NAME(Kiln::NetMessageObject)

    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;

    static bool _registeredInMessageFactory;

    int32_t serverApiVersion = 0;
    int64_t serverUtcTime = 0;
    int32_t userUtcOffset = 0;
};

}  // namespace TEV

#endif
