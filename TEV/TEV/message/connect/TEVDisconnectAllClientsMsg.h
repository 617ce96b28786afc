// Every client must go ("Kiln_DisconnectAllClientsMsg"): the client logs in again later.
// No fields.
#ifndef TEV_DISCONNECT_ALL_CLIENTS_MSG_H
#define TEV_DISCONNECT_ALL_CLIENTS_MSG_H

#include "Kiln/Network/KilnNetMessageObject.h"
#include "Kiln/KilnString.h"

#include <cstdint>

namespace TEV {

class DisconnectAllClientsMsg : public Kiln::NetMessageObject {
public:
    DisconnectAllClientsMsg();
    KILN_CLASS_NAME(Kiln::NetMessageObject)

    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;

    static bool _registeredInMessageFactory;
};

}  // namespace TEV

#endif
