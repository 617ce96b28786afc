// What the build and flight scenes show of the players of an online game: the server's
// session-and-users report on their portraits and turn timers, the notice that a person was
// replaced by a computer opponent, and the release of every computer opponent before another
// saved game loads.
#ifndef KQ_ONLINE_PLAYERS_VIEW_H
#define KQ_ONLINE_PLAYERS_VIEW_H

#include "Kiln/KilnString.h"

#include <cstdint>
#include <vector>

namespace Kiln {
class Config;
}

namespace TEV {
class Component;
class CountDownTimer;
}  // namespace TEV

namespace KQ {

class Avatar;
class Player;

class OnlinePlayersView {
public:
    // One user's entry of the report ("sess_and_users_data"), its absent keys at their defaults.
    struct UserEntry {
        uint32_t userId = 0;
        // Without it the entry is not applied.
        bool hasOnlineState = false;
        Kiln::String onlineState;
        int64_t timeoutSeconds = 0;
        int64_t reserveSeconds = 0;
        bool computer = false;
        bool onTurn = false;
        int32_t onlineInSession = 0;
    };

    // The report's entries in order; none when it is about another session than sessionId or
    // names no users.
    static std::vector<UserEntry> ReadSessionUsers(const Kiln::Config* data, int32_t sessionId);
    // The portrait's online mark: hidden for a computer user, else offline, here or elsewhere.
    static void ShowOnlineState(const UserEntry& user, int32_t sessionId, Avatar& portrait);
    // The user's turn timer: the reserve always; the running count only for the user on turn,
    // with no time shown while a computer plays the turn.
    static void ApplyTurnTimer(const UserEntry& user, TEV::CountDownTimer& timer);
    // "user_replaced_by_ai" for the player flashed over the root for 3 s; nothing without the
    // "gameStrings" table.
    static void FlashReplacedByAI(TEV::Component& root, Player* player);
    // The running mission forgets the users who still played for themselves and whether this
    // device ran the computer opponents; every computer opponent of the session is removed
    // and its seat no longer played here.
    static void ReleaseAllAI();
};

}  // namespace KQ

#endif
