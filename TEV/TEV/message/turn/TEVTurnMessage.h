// An info message about a turn of the session: its in-game state and the users whose turn
// it is.
#ifndef TEV_TURN_MESSAGE_H
#define TEV_TURN_MESSAGE_H

#include "TEV/message/turn/TEVInfoMessage.h"

#include "Kiln/KilnConfig.h"

#include <cstdint>
#include <vector>

namespace TEV {

class TurnMessage : public InfoMessage {
public:
    TurnMessage(Kiln::SessionId sessionId, int32_t inGameState, std::vector<uint32_t> users);
    KILN_CLASS_NAME(InfoMessage)

    // "users", when it is a list, replaces the users; "info_custom_data" is not read back.
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    void Swap(TurnMessage& other) noexcept;

    int32_t inGameState = 0;
    Ptr<Kiln::Config> customData;
    std::vector<uint32_t> users;
};

}  // namespace TEV

#endif
