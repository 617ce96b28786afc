// The build scene of turn-based building. So far: its face-down pile with the counts, the
// build points with their belt, the other players' miniatures, the tile handler of the
// player on turn, and the growing-plan cells that a tile opens when it
// is dropped and closes again when it is lifted in the same turn.
#ifndef KQ_SHIP_BUILD_SCENE_TURN_H
#define KQ_SHIP_BUILD_SCENE_TURN_H

#include "KQShipBuildSceneBase.h"

#include <memory>
#include <set>

namespace KQ {

class EventEndTurn;
class NextPlayerScene;
class Player;
class ShipPart;
class ShipSlot;

class ShipBuildSceneTurn : public ShipBuildSceneBase {
public:
    ShipBuildSceneTurn();
    ~ShipBuildSceneTurn() override;
    KILN_CLASS_NAME(ShipBuildSceneBase)

    BuildPointsRules* GetBuildPointsRules() const override { return rules.get(); }
    // The base set-up, then the plan choice.
    void loadResources() override;

    void CreateShipMiniatures() override;
    void CreateMiniaturePortraitLayout() override;
    void CreateMiniatureLandscapeLayout() override { CreateMiniaturePortraitLayout(); }
    void CalculateSizeAndPosForShip(ShipPlan* plan, float scale, float& x, float& y, float& width,
                                    float& height) override;
    BuildPointsBelt* GetBuildPointsBelt() const override { return pointsBelt.Get(); }

    // The hidden cells the tile's connectors point into join the player's plan.
    void OnPartDropedOnShip(Player* player, ShipPart* part);
    // The cells that the tile opened this turn and nothing else holds leave the plan again.
    void OnPartPickedFromShip(Player* player, ShipSlot* slot, ShipPart* part);

    const std::set<int>& GetUnlockedSlots() const { return unlockedSlots; }

    // The end of the player's turn; the turn's drops are nested by the turn states.
    Ptr<EventEndTurn> CreateEndTurnEvent(Player* player);
    // The player whose turn runs, or null between turns.
    Player* GetCurrentPlayer() const { return currentPlayer.Get(); }
    void SetCurrentPlayer(Player* player);

    // The pass-and-play screen between two players' turns.
    Ptr<NextPlayerScene> nextPlayerScene;

private:
    Ptr<BuildPointsBelt> pointsBelt;
    Ptr<Player> currentPlayer;
    std::unique_ptr<BuildPointsRules> rules;
    // Grid indices that drops of this building phase added to a plan.
    std::set<int> unlockedSlots;
};

}  // namespace KQ

#endif
