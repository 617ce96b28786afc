// The players of an online session as the server lists them: who sits at the table now
// (a player whose seat another took over is replaced, and the last of a chain of
// replacements holds the first one's seat), and who was replaced.
#ifndef KILN_NET_PLAYERS_INFO_H
#define KILN_NET_PLAYERS_INFO_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnUtils.h"

#include <cstdint>
#include <set>

namespace Kiln {

class NetPlayersInfo : public RefCount {
public:
    struct PlayerInfo {
        uint32_t userId = 0;
        uint32_t playerType = 0;
        String login;
        String avatar;
        Color color = COLOR_GREEN;
        String email;
        // "result_config": JSON text, parsed; null when absent or not JSON.
        Ptr<Config> resultConfig;
        bool isMale = true;
        bool isAI = false;
        bool leftGame = false;
        // The user whose seat this player took over; 0 for none.
        int32_t replacementFor = 0;
        int64_t timeout = 0;
        // The seat the server gave the player; null for a player without one.
        Ptr<ConfigMapping> slot;

        // A replacement sorts under the player it replaces, right after them.
        int64_t SortKey() const { return replacementFor >= 1 ? replacementFor : int64_t(userId); }
        // Two entries of one key are one entry unless exactly one of them replaces somebody.
        bool operator<(const PlayerInfo& other) const
        {
            if (SortKey() != other.SortKey())
                return SortKey() < other.SortKey();
            return replacementFor == 0 && other.replacementFor != 0;
        }
        bool operator==(const PlayerInfo& other) const { return !(*this < other) && !(other < *this); }

        // Each key present sets its field.
        void Read(ConfigMapping& mapping);
    };

    // A new record from a sequence of player mappings (other elements are skipped), with
    // the replacement chains resolved.
    static Ptr<NetPlayersInfo> LoadFromConfig(Config* config);
    // Adds to the players; an entry already held is kept as it was.
    void InsertPlayer(PlayerInfo const& entry) { players.insert(entry); }
    // One mapping per player in order: "userID", "type", "login", "avatar", "email",
    // "isMale" and the shared "slot".
    Ptr<ConfigSequence> GetAsConfig() const;

    // Who holds the seats now, and who was replaced.
    std::set<PlayerInfo> players;
    std::set<PlayerInfo> replaced;
};

}  // namespace Kiln

#endif
