// The computer opponent of turn-based building: it plays only while its turn runs. So far it
// builds nothing: after a moment's thought it ends its turn, and once the protected turns
// are over (or its time is) it first lays the lowest finish-order token. Both go out as
// events, so a replay repeats them.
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
    void Process(float dtMs) override;
    void EndTurn() { turnRunning = false; }
    // How long it thinks before it ends a turn.
    static constexpr float kThinkingMs = 600.0f;
    bool IsTurnRunning() const { return turnRunning; }
    int32_t GetTurnMoves() const { return turnMoves; }

private:
    bool turnRunning = false;
    // Counted afresh each turn.
    int32_t turnMoves = 0;
    float thinkingMs = 0.0f;
};

}  // namespace KQ

#endif
