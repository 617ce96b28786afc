// The players of an online session as the server lists them.
#ifndef KILN_NET_PLAYERS_INFO_H
#define KILN_NET_PLAYERS_INFO_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <cstdint>
#include <set>
#include <tuple>

namespace Kiln {

class NetPlayersInfo : public RefCount {
public:
    struct PlayerInfo {
        uint32_t userId = 0;
        uint32_t playerType = 0;
        String login;
        String avatar;
        String email;
        bool isMale = true;
        // The seat the server gave the player ("id"); null from servers that give none.
        Ptr<ConfigMapping> slot;

        // By user id, then the rest, so that the set's order never depends on where the
        // entries live.
        bool operator<(const PlayerInfo& other) const
        {
            return std::tie(userId, playerType, login, avatar, email, isMale) <
                   std::tie(other.userId, other.playerType, other.login, other.avatar, other.email, other.isMale);
        }
        bool operator==(const PlayerInfo& other) const { return !(*this < other) && !(other < *this); }
    };

    std::set<PlayerInfo> players;
};

}  // namespace Kiln

#endif
