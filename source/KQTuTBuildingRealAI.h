// The scripted instructor of the building tutorial, in the computer opponent's seat. Its
// first moves follow a fixed script over the instructor's tiles the tutorial laid on the
// pile, so that the player watches a ship grow; then it builds as an ordinary real-time
// opponent, slowly and later at the normal pace, but never finishes before the player has
// taken a finish-order token. It keeps the real-time opponent's evaluation and steps: the
// script only decides what happens when the opponent is about to look for a tile, look at
// the tile in hand or look at the adventure piles.
#ifndef KQ_TUT_BUILDING_REAL_AI_H
#define KQ_TUT_BUILDING_REAL_AI_H

#include "KQBuildingRealAI.h"

#include "Kiln/KilnFastDelegate.h"

#include <cstdint>

namespace KQ {

class ShipPart;

class TuTBuildingRealAI : public BuildingRealAI {
public:
    // Script steps beyond the scripted moves.
    enum ScriptStep : int32_t {
        ScriptFinished = 12,
        FreeBuildingSlow = 13,
        FreeBuildingFast = 14,
        LastScriptStep = 20,
    };
    // While the player holds no token, an attempt to finish is tried again this much later.
    static constexpr float kFinishRetryMs = 500.0f;

    // Paused until a lesson starts it.
    TuTBuildingRealAI(Kiln::RefCountedPtr<Player> player, Ptr<AISettings> settings, unsigned seed);
    ~TuTBuildingRealAI() override;

    // Nothing at all while paused, not even the countdown; otherwise the base's frame.
    void Process(float dtMs) override;
    // The scripted move of the current step at intentions 1, 3 and 5; the base's step at any
    // other intention and in free building, where finishing waits for the player's token.
    void SwitchIntention() override;

    // The lesson that introduces the instructor: the script runs from its first step, and
    // `onFinished` is called when its last move is done.
    void StartScript(fastdelegate::FastDelegate0<void> onFinished);
    // Free building, slowly: engines and a few strong cannons weigh more, the easy pauses.
    void BuildSlowly();
    // Free building at the normal pauses; the weights stay as they are.
    void BuildFast();

    // ---- The scripted moves, one per row of the script ----
    void ProcessRevealBattery();
    void ProcessPlaceBattery();
    void ProcessTryDoubleCannon();
    void ProcessPutBackDoubleCannon();
    void ProcessRevealShield();
    void ProcessPlaceShield();
    void ProcessRevealCannon();
    void ProcessPlaceCannon();
    void ProcessTryDoubleEngine();
    void ProcessPutBackDoubleEngine();
    void ProcessRevealEngine();
    void ProcessPlaceEngine();
    void ProcessRevealCabin();
    void ProcessPlaceCabin();
    void ProcessTryBattery();
    void ProcessPutBackBattery();
    void ProcessRevealCargo();
    void ProcessPlaceCargo();
    // The script's end: paused again, the lesson told.
    void ProcessScriptFinished();

    bool IsPaused() const { return paused; }
    int32_t GetScriptStep() const { return scriptStep; }

    // Set by the lesson that starts the instructor and emptied again when it ends.
    fastdelegate::FastDelegate0<void> finishedCallback;

private:
    // The instructor's tile of that type from the tutorial's record, or null outside the
    // tutorial's build scene.
    ShipPart* tutorialTile(const char* type) const;
    // The three kinds of scripted move; each goes on to the next step and adds its pause.
    void pickUp(const char* type, int32_t next, int32_t ms);
    void putBack(const char* type, int32_t next, int32_t ms);
    void place(const char* type, int32_t cell, int32_t rotation, int32_t next, int32_t ms);
    void advance(int32_t nextIntention, int32_t next, int32_t ms);

    bool paused = true;
    int32_t scriptStep = 0;
};

}  // namespace KQ

#endif
