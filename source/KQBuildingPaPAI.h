// The computer opponent of turn-based building: it plays only while its turn runs.
#ifndef KQ_BUILDING_PAP_AI_H
#define KQ_BUILDING_PAP_AI_H

#include "KQBuildingAI.h"

#include <cstdint>

namespace KQ {

class BuildingPaPAI : public BuildingAI {
public:
    BuildingPaPAI(Kiln::RefCountedPtr<Player> player, Ptr<AISettings> settings, unsigned seed);
    ~BuildingPaPAI() override;

    void StartTurn();
    void EndTurn() { turnRunning = false; }
    bool IsTurnRunning() const { return turnRunning; }
    int32_t GetTurnMoves() const { return turnMoves; }

private:
    bool turnRunning = false;
    // Counted afresh each turn.
    int32_t turnMoves = 0;
};

}  // namespace KQ

#endif
