// A message of a running session numbered by the game event it belongs to ("info_msg_id"),
// so that the client can skip what the server has already confirmed.
#ifndef TEV_INFO_MESSAGE_H
#define TEV_INFO_MESSAGE_H

#include "Kiln/Network/KilnInfoMsgID.h"
#include "Kiln/Network/KilnNetMessageObject.h"

namespace TEV {

class InfoMessage : public Kiln::NetMessageObject {
public:
    // For the running game session (-1 without one), to the game service.
    explicit InfoMessage(bool send);
    KILN_CLASS_NAME(Kiln::NetMessageObject)

    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;

    Kiln::InfoMsgID infoMsgId;
};

}  // namespace TEV

#endif
