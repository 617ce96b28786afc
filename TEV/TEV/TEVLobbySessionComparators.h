// The orders of the lobby's session lists, seen by the player of the active profile.
//
// Running sessions: those waiting for the player's move first, the most urgent first
// (spending reserve, least first; then time-out, least first; then time up), then those
// waiting for the computer, finished games still in the running list, unread chat, sessions
// without the player or without anyone on turn, sessions waiting for other people, locked
// and finished ones; within a group the latest update (or end) first.
//
// Open sessions: the player's own, then those reserving a seat for the player, those the
// player joined, those the player can join and the rest; a live session's rank is moved
// by the live bonus.
//
// Without an account both order by session id, so the lists never depend on addresses.
#ifndef TEV_LOBBY_SESSION_COMPARATORS_H
#define TEV_LOBBY_SESSION_COMPARATORS_H

#include "TEV/TEVMultiplayerLobbySession.h"

#include <cstdint>

namespace TEV {

class LobbyRunningSessionsComparator {
public:
    virtual ~LobbyRunningSessionsComparator() = default;

    // Whether a comes before b.
    virtual bool Compare(const Ptr<MultiplayerSession>& a, const Ptr<MultiplayerSession>& b);
    bool operator()(const Ptr<MultiplayerSession>& a, const Ptr<MultiplayerSession>& b) { return Compare(a, b); }
    // The session's rank for the player, lower first (0 to 9).
    int GetPriorityState(int userId, const Ptr<MultiplayerSession>& session) const;
};

class LobbyOpenedSessionsComparator {
public:
    explicit LobbyOpenedSessionsComparator(int32_t liveBonus = 0) : liveBonus(liveBonus) {}
    virtual ~LobbyOpenedSessionsComparator() = default;

    virtual bool Compare(const Ptr<MultiplayerSession>& a, const Ptr<MultiplayerSession>& b);
    // The session's rank for the player, lower first (20 to 24), without the live bonus.
    int GetPriorityState(int userId, const Ptr<MultiplayerSession>& session) const;

    // Added to the rank of every live session; negative pulls them ahead.
    int32_t liveBonus;
};

}  // namespace TEV

#endif
