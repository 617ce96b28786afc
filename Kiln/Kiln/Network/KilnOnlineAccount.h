// An account on the login server, as the game knows it once logged in: what badges and
// lists show of a player (login, avatar picture, online state, the session it is in).
#ifndef KILN_ONLINE_ACCOUNT_H
#define KILN_ONLINE_ACCOUNT_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnSessionId.h"

namespace Kiln {

class OnlineAccount : public RefCount {
public:
    explicit OnlineAccount(int userId = -1) : userId(userId) {}
    int GetUserID() const { return userId; }

    String login;
    // The name of the player's avatar picture.
    String avatar;
    KilnOnlineState::OnlineState onlineState = KilnOnlineState::OFFLINE;
    // Meaningful while the state is in_session or in_game.
    SessionId sessionId = 0;

private:
    int userId;
};

}  // namespace Kiln

#endif
