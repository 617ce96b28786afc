// An account on the login server, as the game knows it once logged in: what badges and
// lists show of a player (login, avatar picture, online state, the session it is in).
#ifndef KILN_ONLINE_ACCOUNT_H
#define KILN_ONLINE_ACCOUNT_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnSessionId.h"

namespace Kiln {

class OnlineAccount : public RefCount {
public:
    explicit OnlineAccount(int userId = -1) : userId(userId) {}
    // An account with no data yet, to be filled before a login.
    static Ptr<OnlineAccount> CreateEmpty() { return Ptr<OnlineAccount>(new OnlineAccount); }
    int GetUserID() const { return userId; }
    void SetLogin(const String& name) { login = name; }

    String login;
    // The name of the player's avatar picture.
    String avatar;
    KilnOnlineState::OnlineState onlineState = KilnOnlineState::OFFLINE;
    // Meaningful while the state is in_session or in_game.
    SessionId sessionId = 0;
    // The login server the account belongs to (an index of the login-server table).
    int loginServerIndex = 0;
    // The digest the login server checks, never the typed password.
    String password;
    // The player's rank (1 for a newcomer), the score it is made of and how far the next
    // and the previous rank are.
    int rank = 1;
    int rankScore = 0;
    int scoreToNextRank = 0;
    int scoreToPrevRank = 0;
    void SetRankScore(int score) { rankScore = score; }
    void SetScoreToNextRank(int score) { scoreToNextRank = score; }
    void SetScoreToPrevRank(int score) { scoreToPrevRank = score; }
    // The account's data changed; nothing of the engine's own listens yet.
    void OnDataUpdate() {}
    // The account's own named values kept on the server; normally a mapping, may be null.
    Ptr<Config> GetCustomData() const { return customData; }
    void SetCustomData(Config* data) { customData = data; }
    // The phone platform's id of the same player, once that platform signed in.
    String gameCenterPlayerId;

private:
    int userId;
    Ptr<Config> customData;
};

}  // namespace Kiln

#endif
