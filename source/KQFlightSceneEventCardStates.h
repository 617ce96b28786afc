// The cards that need no choice (stardust, epidemic, the missions' custom cards), the two
// derelicts a player may take (the abandoned station and the abandoned ship) and the
// meteoric swarm. None of them sends an event of its own: the players' answers travel in
// the offer, token-loss, looting and projectile sub-states they push, so every device
// runs the same steps.
#ifndef KQ_FLIGHT_SCENE_EVENT_CARD_STATES_H
#define KQ_FLIGHT_SCENE_EVENT_CARD_STATES_H

#include "KQFlightSceneCardStates.h"
#include "KQFlightSceneOfferStates.h"

#include "TEV/TEVArea.h"

#include "Kiln/KilnString.h"

#include <cstdint>
#include <vector>

namespace KQ {

// Every ship moves back one day per exposed connector, the rearmost first.
class FlightScene::StarDustState : public FlightScene::GenericCardState {
public:
    static constexpr float kPlayerPauseMs = 250.0f;

    explicit StarDustState(FlightScene* scene) : GenericCardState(scene) {}
    void Init() override;
    void OneStep(float) override;
    int32_t GetStep() const { return step; }

private:
    // This device's person lost at least one day.
    bool lostDaysShown = false;
};

// A crew member dies in every manned cabin joined to another manned cabin; the dead leave
// the ships only at the card's end.
class FlightScene::EpidemicState : public FlightScene::GenericCardState {
public:
    static constexpr float kPlayerPauseMs = 250.0f;

    explicit EpidemicState(FlightScene* scene) : GenericCardState(scene) {}
    void Init() override;
    void OneStep(float) override;
    int32_t GetStep() const { return step; }
};

// A mission's own card: "booze", "purpleAlien" or "bet". Only this device's person is paid
// or judged; any other subtype changes nothing.
class FlightScene::CustomState : public FlightScene::GenericCardState {
public:
    static constexpr float kPlayerPauseMs = 100.0f;
    static constexpr float kEndPauseMs = 4000.0f;

    explicit CustomState(FlightScene* scene) : GenericCardState(scene) {}
    void Init() override;
    void OneStep(float) override;
    int32_t GetStep() const { return step; }
    // What "booze" pays for the tiles aboard against the tiles the card asks for.
    static int32_t BoozeChange(int32_t tiles, int32_t wanted);

private:
    // "bet": somebody other than this device's person came first.
    bool otherPlayerFirst = false;
};

// The first player with crew enough who accepts loots the station and loses days.
class FlightScene::AbandonedStationState : public FlightScene::GenericCardState {
public:
    static constexpr float kPlayerPauseMs = 250.0f;

    explicit AbandonedStationState(FlightScene* scene) : GenericCardState(scene) {}
    void Init() override;
    void OneStep(float) override;
    int32_t GetStep() const { return step; }
    // The player who looted; null when nobody did (yet).
    Player* GetTaker() const { return taker.Get(); }

private:
    Ptr<AcceptState> acceptState;
    Kiln::WeakPtr<Player> taker;
};

// The first player with crew enough who gives it up sells it: he loses days and is paid.
class FlightScene::AbandonedShipState : public FlightScene::GenericCardState {
public:
    static constexpr float kPlayerPauseMs = 250.0f;

    explicit AbandonedShipState(FlightScene* scene) : GenericCardState(scene) {}
    ~AbandonedShipState() override;
    void Init() override;
    void OneStep(float) override;
    int32_t GetStep() const { return step; }
    Player* GetTaker() const { return taker.Get(); }
    const std::vector<Ptr<TEV::Component>>& GetAstronauts() const { return astronauts; }

private:
    Ptr<LosingTokensState> losingState;
    Kiln::WeakPtr<Player> taker;
    std::vector<Ptr<TEV::Component>> astronauts;
    // The derelict's picture inside the card's billboard.
    Ptr<TEV::Area> shipPicture;
};

// The swarm is one meteor series at every player, leader first for each meteor.
class FlightScene::MeteoricSwarmState : public FlightScene::GenericCardState {
public:
    explicit MeteoricSwarmState(FlightScene* scene);
    ~MeteoricSwarmState() override;
    void Init() override;
    void OneStep(float) override;
    int32_t GetStep() const { return step; }
};

}  // namespace KQ

#endif
