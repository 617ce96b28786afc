/*
 * Orders two sessions as the active player should see them. Each Compare fetches the player's
 * account, turns both sessions into a number through GetPriorityState and puts the lower number
 * first. Running sessions with equal ranks go on to clocks or dates, while open ones with equal
 * ranks count as equivalent.
 */
#include "TEV/TEVLobbySessionComparators.h"

#include "TEV/TEVGame.h"

namespace TEV {

namespace {

// The player's account of the active profile, or null.
Ptr<Kiln::OnlineAccount> playerAccount()
{
    Game* game = GetTEVGame();
    return game ? game->GetActiveProfileOnlineAccount() : nullptr;
}

}  // namespace

int LobbyRunningSessionsComparator::GetPriorityState(int userId, const Ptr<MultiplayerSession>& session) const
{
    // The first matching test wins, so a finished or locked session keeps its low place even when
    // the player is on turn in it.
    if (session->type == MultiplayerSession::Finished)
        return 9;
    if (session->IsInLockedState())
        return 8;
    const Ptr<LobbyOnlineAccount> player = session->GetOnlineUserByID(userId);
    if (!player)
        return 6;
    if (session->usersOnTurn.count(userId)) {
        // The reserve matters only once the time-out is at 0: 20 seconds of time-out give 1, none
        // with 50 of reserve give 0, neither gives 2.
        if (player->GetTimeoutIn() > 0)
            return 1;
        if (player->GetTimeReserve() > 0)
            return 0;
        return 2;
    }
    if (session->type == MultiplayerSession::Running && session->IsInFinishedState())
        return 4;
    if (session->GetUnseenChatCount() > 0)
        return 5;
    for (const Ptr<LobbyOnlineAccount>& user : session->users)
        if (session->usersOnTurn.count(user->GetUserID()))
            return session->aiUsers.count(user->GetUserID()) ? 3 : 7;
    return 6;
}

bool LobbyRunningSessionsComparator::Compare(const Ptr<MultiplayerSession>& a, const Ptr<MultiplayerSession>& b)
{
    const Ptr<Kiln::OnlineAccount> account = playerAccount();
    if (!account)
        return a->sessionId < b->sessionId;
    const int userId = account->GetUserID();
    const int rankA = GetPriorityState(userId, a);
    const int rankB = GetPriorityState(userId, b);
    if (rankA != rankB)
        return rankA < rankB;
    if (rankA == 1 || rankA == 0) {
        // Both lookups find the player, since ranks 0 and 1 are given only after GetPriorityState
        // found that user in the session.
        const Ptr<LobbyOnlineAccount> playerA = a->GetOnlineUserByID(userId);
        const Ptr<LobbyOnlineAccount> playerB = b->GetOnlineUserByID(userId);
        if (rankA == 1)
            return playerA->GetTimeoutIn() < playerB->GetTimeoutIn();
        return playerA->GetTimeReserve() < playerB->GetTimeReserve();
    }
    // Testing a alone is enough: the ranks are equal here, and only finished sessions get 9.
    if (a->type == MultiplayerSession::Finished)
        return a->finishedAt > b->finishedAt;
    return a->updatedAt > b->updatedAt;
}

int LobbyOpenedSessionsComparator::GetPriorityState(int userId, const Ptr<MultiplayerSession>& session) const
{
    if (session->ownerId == userId)
        return 20;
    if (session->reservations.count(userId))
        return 21;
    if (session->HasOnlineUser(userId))
        return 22;
    if (session->CanJoinSession(userId))
        return 23;
    return 24;
}

bool LobbyOpenedSessionsComparator::Compare(const Ptr<MultiplayerSession>& a, const Ptr<MultiplayerSession>& b)
{
    const Ptr<Kiln::OnlineAccount> account = playerAccount();
    if (!account)
        return a->sessionId < b->sessionId;
    const int userId = account->GetUserID();
    // Widened so that a large bonus cannot overflow. With a bonus of -10, a live session the
    // player can join ranks 13 and comes before the player's own session that is not live, at 20.
    const long long rankA = (long long)GetPriorityState(userId, a) + (a->isLive ? liveBonus : 0);
    const long long rankB = (long long)GetPriorityState(userId, b) + (b->isLive ? liveBonus : 0);
    return rankA < rankB;
}

}  // namespace TEV
