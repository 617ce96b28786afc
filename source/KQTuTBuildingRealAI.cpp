/*
 * Runs a fixed sequence of tile moves on top of BuildingRealAI, then hands the same player over to
 * the base's own building. Process drives the base's frame, and SwitchIntention either passes a
 * step to the base or runs the move that scriptStep selects. Each move ends in advance, which sets
 * the intention the base carries out next, the following script step and a pause. The moves find
 * their tiles by type word in the build scene's record, so a tile's reveal and its placement or
 * return must use the same word.
 */
#include "KQTuTBuildingRealAI.h"

#include "KQAISettings.h"
#include "KQGameSession.h"
#include "KQHeap.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipBuildSceneReal.h"
#include "KQShipPart.h"

#include "IwDebug.h"

#include <cstring>
#include <utility>

namespace KQ {

namespace tutorialInstructor {

// The pauses of the two kinds of free building.
constexpr const char* kSlowDelays = "aiConfigs/settingBaseEasy.aispeed";
constexpr const char* kNormalDelays = "aiConfigs/settingBase.aispeed";

}  // namespace tutorialInstructor

TuTBuildingRealAI::TuTBuildingRealAI(Kiln::RefCountedPtr<Player> player, Ptr<AISettings> settings, unsigned seed)
    : BuildingRealAI(std::move(player), std::move(settings), seed)
{
}

TuTBuildingRealAI::~TuTBuildingRealAI() = default;

void TuTBuildingRealAI::Process(float dtMs)
{
    // The countdown keeps its remaining time through a pause, so building resumes where it
    // stopped.
    if (paused)
        return;
    BuildingRealAI::Process(dtMs);
}

// Intention and countdown stay as they are: if the base is in the middle of another step, it
// completes that first and step 0 waits for the next look.
void TuTBuildingRealAI::StartScript(fastdelegate::FastDelegate0<void> onFinished)
{
    paused = false;
    scriptStep = 0;
    finishedCallback = onFinished;
}

void TuTBuildingRealAI::SwitchIntention()
{
    // The frame's loop may still be stepping when the script ends: nothing more happens.
    if (paused)
        return;
    // Tested before the script's filter, so that in free building the three looks go to the base
    // as well.
    if (scriptStep == FreeBuildingSlow || scriptStep == FreeBuildingFast) {
        if (intention != Finish) {
            BuildingRealAI::SwitchIntention();
            return;
        }
        // The instructor never finishes first: the player's token comes before its own.
        GameSession* session = GetZUDezeSession();
        // Without a session or a local player the finish counts as not yet allowed and is tried
        // again.
        Ptr<Player> const local = session ? session->GetKQThisPlayer() : nullptr;
        if (local && local->state == Player::FinishedBuilding)
            BuildingRealAI::SwitchIntention();
        else
            stepCountdown += kFinishRetryMs;
        // Intention is still Finish here, so the next switch, 500 ms later, repeats this test.
        return;
    }
    // Revealing and placing are the base's work. scriptStep stands still meanwhile, so the next
    // scripted move waits until the base comes back to a look.
    if (intention != CheckANewPart && intention != CheckThisPart && intention != CheckAdvCards) {
        BuildingRealAI::SwitchIntention();
        return;
    }
    // The numbers are labels, not the running order. Following each move's next step gives 0 to 5,
    // 10, 11, 6, 7, 15 to 18, 8, 9, 19, 20 and then 12; 13 and 14 were handled above.
    switch (scriptStep) {
    case 0:
        ProcessRevealBattery();
        break;
    case 1:
        ProcessPlaceBattery();
        break;
    case 2:
        ProcessTryDoubleCannon();
        break;
    case 3:
        ProcessPutBackDoubleCannon();
        break;
    case 4:
        ProcessRevealShield();
        break;
    case 5:
        ProcessPlaceShield();
        break;
    case 6:
        ProcessTryDoubleEngine();
        break;
    case 7:
        ProcessPutBackDoubleEngine();
        break;
    case 8:
        ProcessTryBattery();
        break;
    case 9:
        ProcessPutBackBattery();
        break;
    case 10:
        ProcessRevealCannon();
        break;
    case 11:
        ProcessPlaceCannon();
        break;
    case ScriptFinished:
        ProcessScriptFinished();
        break;
    case 15:
        ProcessRevealEngine();
        break;
    case 16:
        ProcessPlaceEngine();
        break;
    case 17:
        ProcessRevealCabin();
        break;
    case 18:
        ProcessPlaceCabin();
        break;
    case 19:
        ProcessRevealCargo();
        break;
    case LastScriptStep:
        ProcessPlaceCargo();
        break;
    default:
        // Past the script: nothing to do until free building.
        break;
    }
}

// ---- The script, in the order it runs ------------------------------------------------------

void TuTBuildingRealAI::ProcessRevealBattery()
{
    pickUp("battery2", 1, 10);
}
void TuTBuildingRealAI::ProcessPlaceBattery()
{
    place("battery2", 7, 0, 2, 30);
}
// Tiles that will go back to the pile stay longer after the pick-up, 100 ms against 10 or 30 for
// those that are kept, and the return adds 400 ms.
void TuTBuildingRealAI::ProcessTryDoubleCannon()
{
    pickUp("gunDouble", 3, 100);
}
void TuTBuildingRealAI::ProcessPutBackDoubleCannon()
{
    putBack("gunDouble", 4, 400);
}
void TuTBuildingRealAI::ProcessRevealShield()
{
    pickUp("shield", 5, 30);
}
void TuTBuildingRealAI::ProcessPlaceShield()
{
    // Cell 11, rotation 3, then step 10 with a 30 ms pause: the script jumps to the cannon and
    // returns to step 6 after it.
    place("shield", 11, 3, 10, 30);
}
void TuTBuildingRealAI::ProcessRevealCannon()
{
    pickUp("gun", 11, 10);
}
void TuTBuildingRealAI::ProcessPlaceCannon()
{
    place("gun", 2, 0, 6, 30);
}
void TuTBuildingRealAI::ProcessTryDoubleEngine()
{
    pickUp("engineDouble", 7, 100);
}
void TuTBuildingRealAI::ProcessPutBackDoubleEngine()
{
    putBack("engineDouble", 15, 400);
}
void TuTBuildingRealAI::ProcessRevealEngine()
{
    pickUp("engine", 16, 30);
}
void TuTBuildingRealAI::ProcessPlaceEngine()
{
    place("engine", 17, 0, 17, 30);
}
void TuTBuildingRealAI::ProcessRevealCabin()
{
    pickUp("cabin", 18, 30);
}
void TuTBuildingRealAI::ProcessPlaceCabin()
{
    place("cabin", 13, 0, 8, 30);
}
void TuTBuildingRealAI::ProcessTryBattery()
{
    pickUp("battery3", 9, 100);
}
void TuTBuildingRealAI::ProcessPutBackBattery()
{
    putBack("battery3", 19, 400);
}
void TuTBuildingRealAI::ProcessRevealCargo()
{
    pickUp("cargo2", 20, 30);
}
void TuTBuildingRealAI::ProcessPlaceCargo()
{
    place("cargo2", 8, 0, ScriptFinished, 30);
}

// Reached only at a look, after the base has dealt with the last placement. Pausing comes before
// the callback because the callback may start free building, which clears the flag; in the other
// order the instructor would stay paused.
void TuTBuildingRealAI::ProcessScriptFinished()
{
    paused = true;
    stepCountdown += 10.0f;
    if (finishedCallback)
        finishedCallback();
}

// ---- Free building -------------------------------------------------------------------------

void TuTBuildingRealAI::BuildSlowly()
{
    // A reference, so the new weights outlast this call and still hold after BuildFast.
    FlightNeeds& weights = GetFlightNeeds();
    weights.engineDemand = 2.0f;
    weights.openSpaceDemand = 2.0f;
    weights.enemyStrengthTable = {{3, 1.0f}, {5, 2.0f}, {6, 1.0f}};
    // Without settings the pauses stay unchanged, but the mode still switches.
    if (AISettings* tuning = GetSettings())
        tuning->LoadDelays(Kiln::String(tutorialInstructor::kSlowDelays));
    paused = false;
    scriptStep = FreeBuildingSlow;
}

void TuTBuildingRealAI::BuildFast()
{
    paused = false;
    if (AISettings* tuning = GetSettings())
        tuning->LoadDelays(Kiln::String(tutorialInstructor::kNormalDelays));
    scriptStep = FreeBuildingFast;
}

// ---- The kinds of scripted move ------------------------------------------------------------

ShipPart* TuTBuildingRealAI::tutorialTile(const char* type) const
{
    // The cast gives null for a missing scene as well as for one of another type.
    auto const* scene = dynamic_cast<ShipBuildSceneReal const*>(currentScene);
    return scene ? scene->tutorialAIParts.Find(type) : nullptr;
}

void TuTBuildingRealAI::advance(int32_t nextIntention, int32_t next, int32_t ms)
{
    intention = nextIntention;
    scriptStep = next;
    // Added, not assigned, so time already overrun is kept: at -4, a pause of 30 leaves 26.
    stepCountdown += float(ms);
}

void TuTBuildingRealAI::pickUp(const char* type, int32_t next, int32_t ms)
{
    ShipPart* const tile = tutorialTile(type);
    Player* const own = GetPlayer();
    if (!tile || !own || !tile->PickPart(Ptr<Player>(own)))
        // The reveal that follows finds an empty hand and the script goes on without it.
        S3E_TRACE("GAME", "Tutorial instructor: the tile \"%s\" could not be picked up", type);
    advance(RevealThisPart, next, ms);
}

// Unlike the other two moves, this one finishes the whole action itself. It therefore leaves the
// intention at a look, and the next switch goes straight to the following script step.
void TuTBuildingRealAI::putBack(const char* type, int32_t next, int32_t ms)
{
    ShipPart* const tile = tutorialTile(type);
    Player* const own = GetPlayer();
    Heap* const heap = currentScene ? currentScene->heap.Get() : nullptr;
    // Guards against an earlier pick-up that failed: a tile that isn't in this player's hand is
    // left where it is, and the script still advances.
    if (tile && own && heap && own->GetPartInHand() == tile) {
        // The drop happens between begin and commit so that the tile glides to its place on the
        // pile.
        tile->BeginAnimation();
        std::pair<float, float> const at = heap->GetPartPosition(tile, false);
        tile->DropPartOnHeap(CIwFVec2(at.first, at.second), Ptr<Player>(own));
        tile->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0));
    } else {
        S3E_TRACE("GAME", "Tutorial instructor: the tile \"%s\" is not in hand to put back", type);
    }
    advance(CheckANewPart, next, ms);
}

void TuTBuildingRealAI::place(const char* type, int32_t cell, int32_t rotation, int32_t next, int32_t ms)
{
    Ship* const ship = GetShip();
    Ptr<TestedPart> test = new TestedPart(Ptr<ShipPart>(tutorialTile(type)));
    test->slot = ship ? ship->GetSlot(cell) : nullptr;
    test->rotation = rotation;
    // The base welds the best test's tile; the scripted one is both.
    currentTest = test;
    bestTestedPart = test;
    advance(PlaceThePart, next, ms);
}

}  // namespace KQ
