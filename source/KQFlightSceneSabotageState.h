// The sabotage card: the ship with the weakest crew takes up to three throws of four dice,
// two for the column and two for the row; the first throw that finds a tile breaks it off.
#ifndef KQ_FLIGHT_SCENE_SABOTAGE_STATE_H
#define KQ_FLIGHT_SCENE_SABOTAGE_STATE_H

#include "KQFlightSceneStates.h"
#include "KQShip.h"

#include "Kiln/KilnString.h"

#include <array>
#include <cstdint>

namespace KQ {

class FlightScene::SabotageState : public FlightScene::VisualState {
public:
    enum Step : int32_t { Compare = 0, Throw = 1, Destroy = 2, SumUp = 3, NextCard = 4, Done = 5 };
    static constexpr float kPlayerPauseMs = 250.0f;
    static constexpr int32_t kThrows = 3;

    explicit SabotageState(FlightScene* scene);
    ~SabotageState() override;
    void Init() override;
    void OneStep(float) override;

    // The inline picture of a die face for the texts.
    static Kiln::String GetDiceHTML(int face);
    // Four faces from the game's shared generator, one draw each.
    static std::array<int, 4> DrawThrow();

    int32_t GetStep() const { return step; }
    int32_t GetTriesLeft() const { return triesLeft; }
    Player* GetTarget() const { return target.Get(); }
    ShipSlot* GetHitSlot() const { return hitSlot.Get(); }
    // The tiles the hit broke off; 0 after three misses.
    int32_t GetLostParts() const { return lostParts; }

private:
    void stepCompare();
    void stepThrow();
    void stepDestroy();
    void stepSumUp();
    void addHitPictures();

    int32_t step = Compare;
    Ptr<ShipSlot> hitSlot;
    Kiln::WeakPtr<Player> target;
    int32_t lowestCrew = 999;
    int32_t triesLeft = kThrows;
    int32_t lostParts = 0;
    Ptr<ShipBreakingState> breakingState;
};

}  // namespace KQ

#endif
