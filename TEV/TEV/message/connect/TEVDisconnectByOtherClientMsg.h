// Another client of the same user took the connection over
// ("KILN_DisconnectByOtherClientMsg"). No fields.
#ifndef TEV_DISCONNECT_BY_OTHER_CLIENT_MSG_H
#define TEV_DISCONNECT_BY_OTHER_CLIENT_MSG_H

#include "Kiln/Network/KilnNetMessageObject.h"
#include "Kiln/KilnString.h"

#include <cstdint>

namespace TEV {

class DisconnectByOtherClientMsg : public Kiln::NetMessageObject {
public:
    DisconnectByOtherClientMsg();
    KILN_CLASS_NAME(Kiln::NetMessageObject)

    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;

    static bool _registeredInMessageFactory;
};

}  // namespace TEV

#endif
