// The turn of the listed users starts, with the time they have for it
// ("KILN_StartTurnMessage").
#ifndef TEV_START_TURN_MESSAGE_H
#define TEV_START_TURN_MESSAGE_H

#include "TEV/message/turn/TEVTurnMessage.h"

namespace TEV {

class StartTurnMessage : public TurnMessage {
public:
    StartTurnMessage() : TurnMessage(-1, 0, {}) {}
    StartTurnMessage(Kiln::SessionId sessionId, int32_t state, std::vector<uint32_t> users, int32_t seconds, bool reset)
        : TurnMessage(sessionId, state, std::move(users)), time(seconds), resetReserve(reset)
    {
    }
    KILN_CLASS_NAME(TurnMessage)

    void Init(Kiln::Config* config) override;
    // "time" travels as a 64-bit scalar.
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;

    static bool _registeredInMessageFactory;

    int32_t time = 0;
    bool resetReserve = false;
};

}  // namespace TEV

#endif
