// The engine's base of a running game: the players in seat order, the player of this
// device, and the hooks through which session-level events reach it. A session changes
// only by applying game events.
#ifndef KILN_GAME_SESSION_H
#define KILN_GAME_SESSION_H

#include "Kiln/KilnClassName.h"
#include "Kiln/KilnPlayerID.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnSoftLink.h"
#include "Kiln/Network/KilnSessionId.h"

#include <vector>

namespace Kiln {

class BaseEvent;
class BaseGame;
class EventChatMessage;
class EventPlayerLeftSession;
class EventPlayerReplacedByAI;
class Player;
class PlayerReplacedEvent;

// Players' links to their session turn null when it dies.
class GameSession : public RefCount, public RemoveSoftLinks {
public:
    GameSession();
    ~GameSession() override;

    KILN_CLASS_NAME_ROOT()

    // Advances the session by the frame's scaled step.
    virtual bool update(float) { return true; }
    virtual void ProcessEvent(BaseEvent*) {}
    // Starts the session.
    virtual void Init() {}
    // Ends the session before it is replaced.
    virtual void Release() {}

    // False for null and for a second player with an id already seated.
    virtual bool AddPlayer(Player* player);
    virtual void RemovePlayer(const Ptr<Player>& player);
    virtual void RemovePlayer(PlayerID id);
    virtual void RemoveAllPlayers();
    // The first player with that id value, or null.
    virtual Ptr<Player> GetPlayerByID(PlayerID id) const;
    virtual int GetPlayersCount() const { return (int)players.size(); }
    // Null for an index outside the list.
    virtual Ptr<Player> GetPlayer(int index) const;

    // Where the engine's session events land; the framework and the game fill them.
    virtual void ProcessUserReplacedWithAI(EventPlayerReplacedByAI*) {}
    virtual void ProcessUserLeftSession(EventPlayerLeftSession*) {}
    virtual void ProcessPlayerReplaced(PlayerReplacedEvent*) {}
    virtual void ProcessChatMessage(EventChatMessage*) {}

    // Null for a spectator, or a device whose user was replaced.
    virtual void SetThisPlayer(Player* player);
    virtual Ptr<Player> GetThisPlayer() const;
    // True while the session replays the events of a saved game.
    virtual bool IsLoading() const { return false; }
    // True while a replay spread over frames has moves left for the next one: until it goes
    // on, the game's timers and scenes wait (the loading picture runs), so that nothing but
    // the replay moves the game between its pieces.
    virtual bool IsHoldingFrames() const { return false; }

    // -1 when the player is not seated here; compared by identity.
    int GetPlayerIndex(Player* player) const;
    // The next seat, wrapping (and for a stale id) to 0; the result has no owner.
    PlayerID GetNextPlayerID(PlayerID id) const;

    // 0 for a local game; the online session's id otherwise. Below 2: a single-device game.
    SessionId GetSessionId() const { return sessionId; }
    void SetSessionId(SessionId id) { sessionId = id; }

    BaseGame* GetGame() const { return game; }
    void SetGame(BaseGame* owner) { game = owner; }

protected:
    std::vector<Ptr<Player>> players;
    Ptr<Player> thisPlayer;
    BaseGame* game = nullptr;
    SessionId sessionId = 0;
};

// The running game's current session, or null.
Ptr<GameSession> GetGameSession();

}  // namespace Kiln

#endif
