// The game's end of an online game ("KQ_KQFinalizeGameSessionMessage"): the framework's
// message with the game's statistics lines and the code of the ship classes flown.
#ifndef KQ_KQ_FINALIZE_GAME_SESSION_MESSAGE_H
#define KQ_KQ_FINALIZE_GAME_SESSION_MESSAGE_H

#include "TEV/message/session/TEVFinalizeGameSessionMessage.h"

#include <cstdint>
#include <vector>

namespace KQ {

class GameSession;
class MissionDescription;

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

    // The code of the ship classes (1 to 3) flown, in round order: one round its class; two
    // rounds 4 for I and II, 5 for I and III and for II and III (the server reads 5 for both);
    // three rounds 7; anything else 0.
    static int32_t ShipConfigOf(const std::vector<int32_t>& classes);
    static int32_t ShipConfigOf(const MissionDescription* mission);
    // The session's id, the mission's ship classes and the final standing, from the final
    // scores alone.
    void FillFrom(const GameSession* session, const MissionDescription* mission);

    static bool _registeredInMessageFactory;

    int32_t shipConfig = 0;
};

}  // namespace KQ

#endif
