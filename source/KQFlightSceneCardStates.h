// The states that resolve the adventure cards, one per card kind. Until a kind's rules come,
// its state plays the card as the generic state does: the card ends at once and the loop
// goes on to the next one.
#ifndef KQ_FLIGHT_SCENE_CARD_STATES_H
#define KQ_FLIGHT_SCENE_CARD_STATES_H

#include "KQFlightScenePlanetStates.h"
#include "KQFlightSceneCombatZoneState.h"
#include "KQFlightSceneEnemiesState.h"
#include "KQFlightSceneSabotageState.h"
#include "KQFlightSceneStates.h"

#include <map>
#include <utility>
#include <vector>

namespace KQ {

// A card of no kind (or of one the game does not know): nothing happens.
class FlightScene::GenericCardState : public FlightScene::VisualState {
public:
    explicit GenericCardState(FlightScene* scene) : VisualState(scene) {}
    // Step 0 pushes the wait for the next card; once back, step 1 sets the next card.
    void OneStep(float) override { FinishCardStep(scene, step); }
    // A reveal decision while the card runs is ignored with a trace line.
    void ProcessGameEvent(Ptr<TEV::BaseGameEvent> event) override;

protected:
    int32_t step = 0;
};

// Every ship moves forward by its engine power; a player whose batteries can raise it
// powers double engines first, leader first. Ships without engine power leave the flight.
class FlightScene::OpenSpaceState : public FlightScene::GenericCardState {
public:
    // The pause between two players, and the wait before the ships move.
    static constexpr float kPlayerPauseMs = 250.0f;
    static constexpr float kBeforeMoveMs = 1500.0f;

    explicit OpenSpaceState(FlightScene* scene);
    ~OpenSpaceState() override;
    void Init() override;
    void OneStep(float) override;
    int32_t GetStep() const { return step; }
    std::pair<int32_t, int32_t> GetEnginesRange(Player* player) const;
    const std::vector<Kiln::WeakPtr<Player>>& GetNoEnginePlayers() const { return noEnginePlayers; }

    // Every ship on the track shows its engines that need no battery lit (on), or every
    // engine unlit.
    static void SwitchEngines(FlightScene* scene, bool on);
    // The player's engine power without and with every battery spent, shown in his bubble.
    static std::pair<int32_t, int32_t> ShowEnginesRange(FlightScene* scene, Player* player);

private:
    // "move" with the power, or "not_move" below 1.
    void logPlayer(Player* player, int power);

    // By player id: the engine power without and with every battery spent.
    std::map<int32_t, std::pair<int32_t, int32_t>> enginesRange;
    std::vector<Kiln::WeakPtr<Player>> noEnginePlayers;
};

}  // namespace KQ

#endif
