// The turn of the listed users ends ("KILN_EndTurnMessage").
#ifndef TEV_END_TURN_MESSAGE_H
#define TEV_END_TURN_MESSAGE_H

#include "TEV/message/turn/TEVTurnMessage.h"

namespace TEV {

class EndTurnMessage : public TurnMessage {
public:
    EndTurnMessage() : TurnMessage(-1, 0, {}) {}
    EndTurnMessage(Kiln::SessionId sessionId, int32_t state, std::vector<uint32_t> users)
        : TurnMessage(sessionId, state, std::move(users))
    {
    }
    KILN_CLASS_NAME(TurnMessage)

    static bool _registeredInMessageFactory;
};

}  // namespace TEV

#endif
