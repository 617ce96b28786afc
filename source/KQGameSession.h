// The game's session: the players of one game and the ship plans their ships are built on.
#ifndef KQ_GAME_SESSION_H
#define KQ_GAME_SESSION_H

#include "KQAdventureCardManager.h"
#include "KQMissionHandler.h"
#include "KQShipPlan.h"
#include "KQSingleFlightEvaluationDescription.h"

#include "TEV/TEVEventSession.h"

#include <map>

namespace TEV {
class BaseGameEvent;
}

namespace KQ {

class BaseFlightEvent;

class GameSession : public TEV::EventSession {
public:
    GameSession();
    ~GameSession() override;

    KILN_CLASS_NAME(TEV::EventSession)

    // A plan of the name for one ship: each call gives a plan of its own, so growing one
    // ship's plan never changes another's. All plans of a name share their shape: the
    // session reads the file once and cuts an amoeba plan's holes and makes a random plan's
    // shape on the first request, with the game's seeded generator. Null when the plan
    // catalogue has no file for the name.
    Ptr<ShipPlan> GetShipPlan(Kiln::String const& planName);
    // The round of a ship class: I 1, II 2, III and IIIA 3; 0 for any other.
    static int32_t GetRound(int32_t shipType);
    // The round of the running mission's ship class.
    int32_t GetRound() const;
    // Whether the last flight counts as won: the game's mission-completed flag.
    bool IsLastMissionWon() const;

    // What a mission's start sets up: the players of a local or an online game, the
    // players' round state, the phase change's clear and the online action speed. The
    // players come with the session's own issue; a new mission starts from none.
    void StartGameSinglePlayer() {}
    void StartGameMultiPlayer(const Kiln::NetPlayersInfo&) {}
    void ClearPlayers() {}
    // shallow: the registry forgets its components, which live on where they are held.
    void PhaseSwitchingClear(bool shallow);
    // Kept within 0 to 6.
    void SetOnlineGameSpeed(int speed);
    int GetOnlineGameSpeed() const { return onlineGameSpeed; }
    // The scoring rules of the running round's ship class from the mission's description;
    // the bare defaults without a mission.
    SingleFlightEvaluationDescription GetCurrentFlightEvalDescription() const;
    // Flight totals may go below 0: in campaign missions only.
    bool IsNegativeScoreEnabled() const;
    // The mission's adventure cards: the card manager cleared, then the deck file the
    // mission names loaded with its two card settings. False when a named deck file gave no
    // card: such a mission must not start.
    bool CreateAdventureCards();
    // What a list of saved games shows of this one: the round, the players and the moves.
    void SaveSessionInfoToFile(const Kiln::String& name) override;

    // Where the game's events apply themselves: a building event reaches the current state
    // only while a build scene is the current scene, a flight event only while the flight
    // scene is; elsewhere, and for null, nothing happens.
    void ReceiveBuildingEvent(Ptr<TEV::BaseGameEvent> event);
    void ReceiveFlightEvent(Ptr<BaseFlightEvent> event);

    // The mission being played; the game's handler once the mission starts.
    Ptr<MissionHandler> missionHandler;
    AdventureCardManager adventureCardManager;
    // The game builds in real time (false: turn-based).
    bool isRealTime = true;

private:
    int onlineGameSpeed = 4;
    std::map<Kiln::String, Ptr<ShipPlan>> plans;
};

// The current game session, or null when no game runs.
GameSession* GetZUDezeSession();

}  // namespace KQ

#endif
