// The computer opponent of real-time building, the race against the hourglass. A step
// machine of intentions paced by a countdown: it looks at adventure piles, draws tiles from
// the pile, turns them up, tests them on its ship, places them or puts them back, and in
// the end lays a finish-order token and turns the hourglass. Every move goes through the
// operations a person's gestures use, so its moves are game events like anybody's.
//
// Which tile to take and where is decided by the ship value: the tiles built, the value
// expected of the cells that can still be reached before the time runs out, less the cost
// of open connectors, plus how well neighbours join.
#ifndef KQ_BUILDING_REAL_AI_H
#define KQ_BUILDING_REAL_AI_H

#include "KQBuildingAI.h"

#include <cstdint>
#include <set>

namespace KQ {

class Heap;
class ShipBuildSceneBase;

class BuildingRealAI : public BuildingAI {
public:
    // One tested tile: the best cell and turn found for it and what it raises the ship value by.
    class TestedPart : public Kiln::RefCount {
    public:
        explicit TestedPart(Ptr<ShipPart> tile);
        ~TestedPart() override;

        Ptr<ShipPart> part;
        Ptr<ShipSlot> slot;
        int32_t rotation = 0;
        int32_t value = -9999;
        bool fits = true;
    };
    // Highest value first; equal values by the tile's component id, the same on every device.
    struct TestedPartOrder {
        bool operator()(const Ptr<TestedPart>& a, const Ptr<TestedPart>& b) const;
    };
    using TestedParts = std::set<Ptr<TestedPart>, TestedPartOrder>;

    enum Intention : int32_t {
        StartPlacingCycle = 0,
        CheckANewPart = 1,
        RevealThisPart = 2,
        CheckThisPart = 3,
        PlaceThePart = 4,
        CheckAdvCards = 5,
        RevealAdvCards = 6,
        DropAdvCards = 7,
        Finish = 8,
        TokenTaken = 9,
        HourglassTwisting = 11,
    };
    // A frame runs at most this many steps: steps that add no delay follow each other in one
    // frame, and a loop of them must not hold the frame.
    static constexpr int kMaxStepsPerFrame = 32;
    // The cells an engine could take that a ship without one keeps free for it.
    static constexpr int32_t kEngineCellsKept = 2;

    BuildingRealAI(Kiln::RefCountedPtr<Player> player, Ptr<AISettings> settings, unsigned seed);
    ~BuildingRealAI() override;

    // Prepares a new building phase: the estimate of the coming cards, the start delay, the
    // tile-type list.
    virtual void Init();
    // One frame of dtMs milliseconds.
    void Process(float dtMs) override;
    // Runs the step of the current intention.
    virtual void SwitchIntention();
    // The finish-order token lies on the ship: from now on the AI turns the hourglass.
    virtual void SetFinished();

    void DropExpectations(int32_t x);
    bool IsTimeElapsed() const;
    bool CanBuildMoreParts();
    int32_t GetNumberOfPartsBuilt() const;

    // ---- The steps ----
    void ProcessStartPlacingCycle();
    void ProcessCheckANewPart();
    void ProcessRevealThisPart();
    void ProcessCheckThisPart();
    void ProcessPlaceThePart();
    void ProcessCheckAdvCards();
    void ProcessRevealAdvCards();
    void ProcessDropAdvCards();
    void FinishBuilding();
    void TokenTakenFinishBuilding();
    void ProcessHourglassTwisting();

    // ---- Ship value and tile testing ----
    // The optimism from the time left over the time the empty cells need, times the hope.
    void DetermineShipSlotsBuildProbability() override;
    // The time the player needs to fill its empty cells at its pace, in milliseconds.
    float CalcTimeLeft(Player* player);
    // The time left in the race, from the slowest pace and the hourglass.
    float CalcTimeLeft();
    int32_t CountPartsValue() override;
    float CalcStrengthValue(float strength, Cover& cover) const;
    // Whether the tile fits anywhere; the result stays in the current test.
    bool TestPart(Ptr<ShipPart> part);
    // Whether a tested tile is taken: it fits and improves the ship as much as is hoped, or
    // it is the first engine of a ship that has none while an open space may come.
    bool Accepts(const TestedPart& test);
    // Whether the tested tile leaves the ship a way to fly: no ingot outweighs its engines,
    // and a ship without an engine keeps the cells kept for one.
    bool KeepsWayToFly(const TestedPart& test);
    // A second estimate of the build chances, by time; no step calls it.
    void DetermineShipSlotsBuildTime();

    int32_t intention = StartPlacingCycle;
    Ptr<TestedPart> bestTestedPart;
    Ptr<TestedPart> currentTest;
    TestedParts testedParts;
    int32_t expectedImprovement = 0;
    int32_t trustInRevealed = 0;
    // Refreshed at every frame; the scene owns the AIs.
    ShipBuildSceneBase* currentScene = nullptr;

protected:
    // The race weighs the cover of the front and the back almost alike, and the strength
    // against enemies more than turns do.
    static constexpr StrengthWeights kRealTimeStrength{1.6f, 1.5f, 15.5f};
    // stepCountdown += delay + int(r * 2 * spread) - spread, with a fresh draw r.
    void AddDelay(int32_t delay, int32_t spread);
    float Draw() { return random.GetRand(); }

private:
    bool isTested(const ShipPart* part) const;
    // A face-up engine on the pile to test next, while the ship wants its first one.
    Ptr<ShipPart> faceUpEngineToTry(Heap& heap, AISettings const* tuning);
    // CountPartsValue's room, kept between its calls: it runs for every trial placement.
    std::vector<float> typeWeights, typeHeapShares;
    // The types with at least one tile left on the heap, in list order.
    std::vector<size_t> typesLeft;
};

}  // namespace KQ

#endif
