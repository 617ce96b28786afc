// A client connection as the game server numbers it: user id in bits 0-31, game id in bits
// 32-45 (14 bits), the connection part in bits 52-63, which a real connection never has zero.
#ifndef KILN_CONNECTION_ID_H
#define KILN_CONNECTION_ID_H

#include "Kiln/KilnId.h"

#include <cstdint>

namespace Kiln {

struct ConnectionId {
    static constexpr uint64_t kGameIdMask = (uint64_t(1) << 14) - 1;
    static constexpr uint64_t kConnectionPartMask = uint64_t(0xFFF) << 52;

    constexpr ConnectionId() = default;
    constexpr explicit ConnectionId(uint64_t v) : value(v) {}
    ConnectionId(UserId user, GameId game)
    {
        SetUserId(user);
        SetGameId(game);
    }

    UserId GetUserId() const { return UserId(static_cast<int32_t>(static_cast<uint32_t>(value))); }
    void SetUserId(UserId user) { value = (value & ~uint64_t(0xFFFFFFFFu)) | static_cast<uint32_t>(user.value); }
    GameId GetGameId() const { return GameId(static_cast<int32_t>(value >> 32 & kGameIdMask)); }
    void SetGameId(GameId game)
    {
        value = (value & ~(kGameIdMask << 32)) |
                (static_cast<uint64_t>(static_cast<uint32_t>(game.value)) & kGameIdMask) << 32;
    }
    bool HasConnectionPart() const { return (value & kConnectionPartMask) != 0; }

    uint64_t value = 0;
};

}  // namespace Kiln

#endif
