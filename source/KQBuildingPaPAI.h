// The computer opponent of turn-based building. Each of its turns is a step machine of
// intentions paced by a countdown: it works out how many tiles its build points pay for,
// may look at an adventure pile, searches the face-up tiles of the three belts for the best
// sequence of placements (breadth first over ship states, one step a frame), turns a
// face-down tile up when the face-up ones are not good enough, places the sequence and ends
// its turn. It moves only through the operations a person's taps use: its turned-up tiles,
// looks at piles, finish-order token and end of turn are game events, and the tiles it
// places travel in the end-of-turn event.
#ifndef KQ_BUILDING_PAP_AI_H
#define KQ_BUILDING_PAP_AI_H

#include "KQBuildingAI.h"

#include <cstdint>
#include <vector>

namespace KQ {

class BuildPointsBelt;
class BuildPointsRules;
class ShipBuildSceneTurn;

class BuildingPaPAI : public BuildingAI {
public:
    // One placement of a sequence: the tile, where and how it is turned, what the sequence
    // up to it is worth and the ship value measured with it.
    class TestedPart : public Kiln::RefCount {
    public:
        TestedPart() = default;
        ~TestedPart() override;

        Ptr<TestedPart> parent;
        Ptr<ShipPart> part;
        Ptr<ShipSlot> slot;
        int32_t rotation = 0;
        int32_t value = 0;
        int32_t shipValue = 0;
    };
    using Level = std::vector<Ptr<TestedPart>>;

    enum Intention : int32_t {
        StartPlacingCycle = 0,
        CheckPoints = 1,
        CheckRevealedParts = 2,
        RevealPart = 3,
        PlaceThePart = 4,
        CheckAdvCards = 5,
        RevealAdvCards = 6,
        DropAdvCards = 7,
        CheckNextLevel = 8,
        CheckAllPartsInsideLevel = 9,
        EndOfTurn = 10,
        Finished = 11,
    };
    // A frame runs at most this many steps, so that steps without delay never hold it.
    static constexpr int kMaxStepsPerFrame = 32;
    // The search's steps take no game time: a frame runs them until it has rated this many
    // placements, so that a turn lasts as long as its work and no frame grows long.
    static constexpr int32_t kRatingsPerFrame = 400;
    static constexpr size_t kMaxPartsToCheck = 40;
    // How often a turn finds the face-down pile empty with nothing found before the AI places
    // the first tile that fits, and the hopes below which it does so. The hopes of a choosy
    // opponent reach the last resort in about that many rounds by themselves.
    static constexpr int32_t kEmptyPileSearches = 40;
    static constexpr int32_t kLastResortBelow = -500;

    BuildingPaPAI(Kiln::RefCountedPtr<Player> player, Ptr<AISettings> settings, unsigned seed);
    // A search in progress is undone: no tile stays linked into the ship.
    ~BuildingPaPAI() override;

    // The estimate of the coming cards, the counters and the tile-type list.
    virtual void Init();
    void SetShip(Kiln::RefCountedPtr<Ship> value) override;
    // The player's turn begins: the first step runs in this frame; events of an earlier
    // turn are no longer waited for.
    void StartTurn();
    bool IsTurnRunning() const { return myTurn; }
    // The turn is taken away: a search in progress is undone, the AI stops where it is.
    void EndTurn();
    void Process(float dtMs) override;
    // The ship is finished: from now on the AI only idles.
    virtual void SetFinished();
    // Runs the step of the current intention.
    virtual void SwitchIntention();
    // The scene applied one of the events the AI sent.
    void EventApplied();

    // ---- The steps ----
    void ProcessStartPlacingCycle();
    void ProcessCheckPoints();
    void ProcessCheckRevealedParts();
    void ProcessRevealPart();
    void ProcessPlaceThePart();
    void ProcessCheckAdvCards();
    void ProcessRevealAdvCards();
    void ProcessDropAdvCards();
    void ProcessCheckNextLevel();
    void ProcessCheckAllPartsInsideLevel();
    void ProcessEndTurn();
    // Lays the lowest finish-order token, which ends the turn, and idles from then on.
    virtual void FinishBuilding();
    void BuildFirstPossible();
    void PlacePart(const Ptr<TestedPart>& tested);
    // Tries every placement of the tile on the ship as it stands with the chain applied;
    // the placements good enough go to the output level.
    void TestPart(int32_t baseValue, const Ptr<ShipPart>& part, const Level& chain, Level& output);
    void SetPartsToCheck();
    // The cells whose build distance is above 0.
    int32_t GetAvailableSlotsCnt() const;
    // How many tiles the points pay for: in the last turn every point, else those beyond
    // the store. A drop that costs nothing pays for every reachable cell.
    int32_t GetAffordablePartsCnt() const;
    // expected improvement -= |x| / 5.
    void DropExpectations(int32_t x);
    // The chain's tiles leave their cells and take back their rotations.
    void UndoChain();

    // ---- Cell and ship values ----
    void DetermineShipSlotsBuildProbability() override;
    int32_t CountPartsValue() override;
    float CalcStrengthValue(float strength, Cover& cover) const;
    // The fewest available cells among the players; half the AI's own once somebody has
    // finished or has no cell left.
    int32_t CalcLessAvailableSlots() const;

    // ---- Points and rules of the scene ----
    int32_t DropCost() const;
    int32_t RevealCost() const;
    int32_t PointsToStore() const;
    bool FinalPhase() const;
    // The final phase has begun and no final turn is left: the AI's last turn.
    bool LastTurn() const;

    int32_t intention = StartPlacingCycle;
    Ptr<TestedPart> bestTestedPart;
    int32_t expectedImprovement = 0;
    // Refreshed every frame; the scene owns the players, and they their AIs.
    ShipBuildSceneTurn* scene = nullptr;
    BuildPointsRules* rules = nullptr;
    BuildPointsBelt* pointsBelt = nullptr;
    int32_t pendingEvents = 0;
    bool myTurn = false;
    bool slotsLimited = false;
    bool finishingAtEndOfTurn = false;
    int32_t points = 0;
    int32_t currentLevel = 0;
    int32_t searchDepth = 0;
    std::vector<Level> levels;
    std::vector<Ptr<ShipPart>> beltParts;
    std::vector<Ptr<ShipPart>> partsToCheck;
    int32_t testedPerLevelLimit = 30;
    int32_t candidateIndex = 0;
    int32_t parentIndex = 0;
    // The ship value before the search's first placement.
    int32_t baseValue = 0;
    // Newest first; the rotations the tiles had before the chain turned them.
    Level appliedChain;
    std::vector<int32_t> savedRotations;
    // The ship the chain is linked into, held until it is unlinked.
    Ptr<Ship> chainShip;
    // Game time spent waiting for its own events, and looks at belt tiles not yet face up.
    float pendingWaitMs = 0.0f;
    int32_t faceUpWaits = 0;
    // Rounds that found the face-down pile empty, since the turn began or the last search
    // placed its tiles.
    int32_t emptyPileSearches = 0;
    // Placements rated so far (the search's work, which paces its frames).
    int64_t ratings = 0;
    // Whether any tile fits any cell at the level being searched, good enough or not.
    bool levelFits = false;
    // The search began on a ship without engine power while an open space may come.
    bool firstEngineWanted = false;

protected:
    float Draw() { return random.GetRand(); }
    // The scene, its points belt and rules, as they are this frame.
    void RefreshScene();
    // The step loop of a frame; waits for the AI's own events unless told not to.
    void RunSteps(bool waitForEvents);
    // The points this turn: the belt's when the AI plays this device's seat, else the scene's.
    int32_t TurnPoints() const;
    // A copy of the tile, taking no component id, flies from it to the player's ship
    // miniature, shrinking, and goes; null where the player has no hand or miniature.
    static Ptr<ShipPart> FlyToMiniature(ShipPart* tile, Player* player);

private:
    void applyChain(const Ptr<TestedPart>& last);
    Ptr<TestedPart> bestSequence(const Level& level) const;
    // The best sequence of the deepest level that brings the first engine, while the ship
    // wants one; null where no level found one.
    Ptr<TestedPart> engineSequence() const;
    // Whether the sequence ending in the placement gives the ship engine power.
    bool bringsEngine(const Ptr<TestedPart>& last) const;
    bool storeBuysEngine();
    // What the face-down pile and the belts still hold of each listed type, and of all.
    void countPresent();
    // Whether a move of the tile is rated the same in every turn that shows the same
    // connectors: its turn is read nowhere else.
    bool turnSeenOnlyByConnectors(ShipPart* part) const;

    // The trials of one tile move only that tile: the players' free cells and what the pile
    // and the belts hold stay as they were for every valuation of them, read once.
    bool trialShared = false;
    int32_t sharedFewestSlots = 0;
    int32_t sharedOwnSlots = 0;
    std::vector<float> present;
    float presentTotal = 0.0f;
    // Of one valuation: each present type's share of the tiles left, and the types present.
    std::vector<float> share;
    std::vector<size_t> activeTypes;
    // Per cell, by grid index: the sum of its fits weighed by the shares of the tiles left,
    // and each type's, kept while neither its fit cache nor the count of the tiles changes.
    struct CellHopes {
        const ShipSlot* cell = nullptr;
        uint32_t stamp = 0;
        float sum = 0.0f;
        std::vector<float> weighted;
    };
    std::vector<CellHopes> cellHopes;
    // Counted again for every count of the tiles left.
    uint32_t presentStamp = 1;
};

}  // namespace KQ

#endif
