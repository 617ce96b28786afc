// The game's end of an online game ("KQ_KQFinalizeGameSessionMessage"): the framework's
// message with the game's statistics lines and the code of the ship classes flown.
#ifndef KQ_KQ_FINALIZE_GAME_SESSION_MESSAGE_H
#define KQ_KQ_FINALIZE_GAME_SESSION_MESSAGE_H

#include "TEV/message/session/TEVFinalizeGameSessionMessage.h"

#include <cstdint>

namespace KQ {

class KQFinalizeGameSessionMessage : public TEV::FinalizeGameSessionMessage {
public:
    KQFinalizeGameSessionMessage();
    KQFinalizeGameSessionMessage(KQFinalizeGameSessionMessage const& other);
    KQFinalizeGameSessionMessage& operator=(KQFinalizeGameSessionMessage const& other) = default;
    KILN_CLASS_NAME(TEV::FinalizeGameSessionMessage)

    void Init(Kiln::Config* config) override;
    // The framework's body with "shipConfig".
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    Ptr<Kiln::PlayerStat> CreatePlayerStat() override;

    static bool _registeredInMessageFactory;

    int32_t shipConfig = 0;
};

}  // namespace KQ

#endif
