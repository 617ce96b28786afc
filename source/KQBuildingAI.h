// The building phase's computer opponent: the player it builds for, its tuning, its own
// random numbers and its estimate of the coming cards; what one tile type brings on one cell
// of the ship and how well a type suits an empty cell; and the cells it keeps for the
// artifacts a mission wants. The kinds differ by building mode and add their moves.
#ifndef KQ_BUILDING_AI_H
#define KQ_BUILDING_AI_H

#include "KQAISettings.h"
#include "KQFlightNeeds.h"

#include "KQShip.h"
#include "KQShipPlan.h"

#include "Kiln/KilnRandom.h"
#include "Kiln/KilnRefCount.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace KQ {

class AdventureCardPile;
class Player;
class Ship;
class ShipPart;
class ShipPartType;
class ShipSlot;
class SingleFlightEvaluationDescription;

// [0] on an exposed edge with no connector open outward, [1] not on an exposed edge, [2] on
// an exposed edge with a connector open outward.
struct IngotValues {
    float values[3] = {0.0f, 0.0f, 0.0f};
    float& operator[](int i) { return values[i]; }
    float operator[](int i) const { return values[i]; }
};

// What the tiles of an evaluation pass bring, each with its weight; zeroed by the caller.
struct ShipValues {
    float gunStrength = 0.0f;
    float engineStrength = 0.0f;
    float crewPlaces = 0.0f;
    float cargoPlaces = 0.0f;
    float specialCargoPlaces = 0.0f;
    float batteryPlaces = 0.0f;
    float doubleCannons = 0.0f;
    float shields = 0.0f;
    float doubleEngines = 0.0f;
    float purpleAlienPlaces = 0.0f;
    float brownAlienPlaces = 0.0f;
    float cyanAlienPlaces = 0.0f;
    float explosives = 0.0f;
    IngotValues ingotCounts;
    IngotValues ingotAmounts;
    float fragile = 0.0f;
};

class BuildingAI : public Kiln::RefCount {
public:
    // What the strength term weighs: the cover against big meteors from the front and from
    // the back, and the strength against the enemies.
    struct StrengthWeights {
        float front;
        float back;
        float enemies;
    };
    // How well each line of the ship is protected on each side: top and bottom per column,
    // left and right per row.
    struct Cover {
        Cover() = default;
        void Resize(uint32_t width, uint32_t height);
        void Clear();
        std::vector<float> top, bottom, left, right;
        uint32_t width = 0;
        uint32_t height = 0;
    };

    BuildingAI(Kiln::RefCountedPtr<Player> player, Ptr<AISettings> settings, unsigned seed);
    ~BuildingAI() override;

    Player* GetPlayer() const { return player; }
    AISettings* GetSettings() const { return settings.Get(); }
    unsigned GetSeed() const { return seed; }
    // The ship it builds, once its player has one: the covers take the plan's size, and the
    // artifact cells are chosen.
    virtual void SetShip(Kiln::RefCountedPtr<Ship> value);
    Ship* GetShip() const { return ship; }
    // One frame of building, while the build scene runs; the kinds make their moves here.
    virtual void Process(float dtMs) { (void)dtMs; }
    // The player has looked at the pile: its cards join the estimate as revealed, and the
    // AI remembers the pile by its number, once.
    void AdvPileSeen(AdventureCardPile* pile);
    const std::set<int>& GetSeenPiles() const { return seenPiles; }
    // The ship has no engine power while an open space may come: without one it leaves at
    // the first open space with nothing, whatever else it carries.
    bool WantsFirstEngine();
    // Whether the tile may give the ship engine power: an engine, and a double engine only
    // with a battery tile aboard (a solar panel one too; where it gives power is
    // GivesEnginePowerAt's question).
    bool GivesEnginePower(const ShipPart* part) const;
    // Whether the ship keeps engine power with the tile aboard while an open space may come:
    // an ingot weighs down the engines the artifacts aboard leave on. The speed value rates no
    // power above a power of 1, so the ship's value alone does not refuse an ingot that
    // outweighs the engines.
    bool KeepsEnginePower(ShipPart* part);
    // The most engine power the ship's built tiles take off with, an artifact tried in the cell
    // with the turn counted in (none: as the ship stands): the artifacts aboard switch off
    // every tile on their lines when the flight begins.
    int32_t FlightEnginePower(ShipPart* part = nullptr, ShipSlot* taken = nullptr, int32_t rotation = 0);
    // KeepsEnginePower for one placement: an artifact that would switch off the last engines
    // is refused as an ingot that outweighs them is. GivesEnginePowerAt: the engine gives
    // power there: off the artifacts' lines, and a double engine with a battery tile aboard
    // or joined to a solar panel.
    bool KeepsEnginePowerAt(ShipPart* part, ShipSlot* taken, int32_t rotation);
    bool GivesEnginePowerAt(ShipPart* part, ShipSlot* taken, int32_t rotation) const;
    // The grid indices on the lines of the artifacts aboard and of the tile tried in the cell
    // with the turn, when it is one.
    std::vector<int32_t> ArtifactLineCells(ShipPart* part, ShipSlot* taken, int32_t rotation) const;
    // The empty cells an engine could still take once the tile is on the cell in that
    // rotation (none: as the ship stands): cells the ship can still grow to, with nothing
    // behind them. A tile that turns its last open connectors away seals the ship: the cells
    // beyond are empty, yet no tile reaches them. The cells' marks are left as they were.
    int32_t EngineCellsLeftWith(ShipPart* part, ShipSlot* taken, int32_t rotation);
    // Whether a tile other than an engine on the cell leaves the ship as many cells an engine
    // could take as are kept for one (fewer only where it had fewer before).
    bool LeavesEngineCells(ShipPart* part, ShipSlot* taken, int32_t rotation, int32_t kept)
    {
        return EngineCellsLeftWith(part, taken, rotation) >= std::min(kept, EngineCellsLeftWith(nullptr, nullptr, 0));
    }
    FlightNeeds& GetFlightNeeds() { return needs; }
    const FlightNeeds& GetFlightNeeds() const { return needs; }
    // Picks one of the plans the round's class offers this device's player, with the game's
    // random numbers (the only draw an AI makes from them), and sends the choice in its
    // player's name. With no plan offered it draws and sends nothing. Answers 0: the choice
    // arrives as that event.
    virtual int ChoosePlanIndex();

    // The estimate of the coming cards for the session's players and the round's class: the
    // deck, the played cards and every pile.
    void PrepareFlightNeeds();
    // The rules of missions that change how the opponent values ships.
    void ApplyMissionRules();

    // ---- Evaluation ----
    // The tile types the evaluation tells apart, by name; every other name is Other.
    enum class TypeKind : uint8_t {
        Other,
        Gun,
        GunDouble,
        GunBidirect,
        GunEngine,
        Engine,
        EngineDouble,
        PlatingL,
        ArtifactI,
        ArtifactX,
        Battery2,
        Battery3,
        Cabin,
        CabinVIP,
        AlienEngine,
        AlienGun,
        AlienSpec,
        AlienSpecEngine,
        AlienSpecGun,
        Cargo2,
        Cargo3,
        CargoSpec1,
        CargoSpec2,
        Cargo2Battery2,
        CargoSpec1Battery2,
        Shield,
        Nothing,
        Explosive,
        Ingot,
        Radioactive,
        Booze,
        Catapult,
    };
    // What the evaluation makes of a type name: its kind, and what the catalogue's type of
    // that name is (a starting cabin; radioactive or fragile), read once instead of for
    // every cell it is rated on.
    struct TypeTraits {
        TypeKind kind = TypeKind::Other;
        bool startingCabin = false;
        bool radioactiveOrFragile = false;
    };
    // The traits of the name with the catalogue as it stands.
    static TypeTraits TraitsOf(const Kiln::String& type);

    // The scoring rules of the ship plan's class in the running mission (defaults without).
    SingleFlightEvaluationDescription GetCurrentEvaluationDescription() const;
    // What the type brings on the cell (the tile in it, or hoped for with the cell empty),
    // weighted by w; cannons and catapults write the first cover, plating and ingots all three.
    float CalcPart(const Kiln::String& type, ShipSlot* slot, float w, ShipValues& values, Cover& cover1, Cover& cover2,
                   Cover& cover3, float shieldDirections[4]);
    float CalcPart(const TypeTraits& type, ShipSlot* slot, float w, ShipValues& values, Cover& cover1, Cover& cover2,
                   Cover& cover3, float shieldDirections[4]);
    // What one valuation's ratings add to: the values, the three covers and the shields'.
    struct Rating {
        ShipValues& values;
        Cover& cover1;
        Cover& cover2;
        Cover& cover3;
        float* shieldDirections;
    };
    // The same with the cell's tile known (null when empty) and the cell not kept for an
    // artifact; called for every type on every empty cell, so it takes few arguments.
    float CalcPartOn(TypeTraits traits, ShipSlot* slot, ShipPart* part, float w, Rating& rating);
    // CalcPart for the cell's tile, already known.
    float CalcBuiltPart(TypeTraits traits, ShipSlot* slot, ShipPart* part, float w, Rating& rating);
    // What the ratings of the types hoped for on an empty cell ask of it, read once for all
    // of them: whether nothing is above it, its column and row, and the plain cabins beside
    // it (counted when first asked, -1 till then).
    struct EmptyCell {
        ShipSlot* slot = nullptr;
        bool open = false;
        int32_t column = 0;
        int32_t row = 0;
        int cabins = -1;
    };
    EmptyCell ReadEmptyCell(ShipSlot* slot) const;
    // CalcPartOn for an empty cell not kept for an artifact, from what was read of it: the
    // same sums in the same order, without looking the cell up for every type.
    float CalcPartOnEmpty(TypeTraits traits, EmptyCell& cell, float w, Rating& rating);
    // The sum of CalcPartOnEmpty over the listed types (indices into the type list) that fit
    // the empty cell, each weighed by the hope times its weight and taken whole one by one.
    int32_t RateEmptyCell(ShipSlot* slot, const float* fit, const float* weights, float hope,
                          const std::vector<size_t>& types, Rating& rating);
    // How well the type suits the empty cell.
    float HowFits(const Kiln::String& type, ShipSlot* slot);
    float HowFits(const TypeTraits& type, ShipSlot* slot);
    float CalcPartCanonStrength(TypeKind type, ShipSlot* slot, float& doubleCannons, float w) const;
    void CalcCanonMeteorProtect(TypeKind type, ShipSlot* slot, Cover& cover, float w) const;
    void CalcPlatingProtect(ShipSlot* slot, Cover& cover1, Cover& cover2, Cover& cover3, float w) const;
    void CalcPartShield(ShipSlot* slot, float shieldDirections[4], float& shields, float w) const;
    float CalcPartInside(ShipSlot* slot, float w) const;
    void CalcPartIngot(ShipSlot* slot, IngotValues& counts, IngotValues& amounts, float w) const;
    void CalcCatapult(ShipSlot* slot, Cover& cover, float& gunStrength, float w) const;
    float CalcAlien(TypeKind type, ShipSlot* slot, float& purple, float& brown, float& cyan, float w) const;
    static float CalcPartSpeed(TypeKind type, float& doubleEngines, float w);
    static float CalcPartCabin(float w) { return 2.0f * w; }
    bool IsOnLeftEdge(ShipSlot* slot) const;
    bool IsOnTopEdge(ShipSlot* slot) const;
    bool IsOnRightEdge(ShipSlot* slot) const;
    bool IsOnBottomEdge(ShipSlot* slot) const;
    bool IsOnEdge(ShipSlot* slot) const;

    // Whether the tile, not yet on the ship, fits the empty cell turned r quarter turns; the
    // tile keeps its own rotation and look.
    bool CanBePlaced(ShipPart* part, ShipSlot* slot, int32_t r) const;
    // CanBePlaced for the turns 0 to rotations - 1 at once: what does not depend on the turn
    // (the cell, its neighbours, the rules that do not read the turn) is looked at once.
    void CanBePlacedTurns(ShipPart* part, ShipSlot* slot, int32_t rotations, bool fits[4]) const;

    // ---- Ship value terms: what the sums of an evaluation pass are worth against the
    // coming cards, the tuning and the round's rules ----
    float CalcCrewMembersValue(float crewPlaces, float strengthValue, float speedValue) const;
    float CalcCargoValue(float cargoPlaces, float specialCargoPlaces) const;
    float CalcSpeedValue(float engineStrength) const;
    // Batteries short of the powered tiles take half a point of strength per missing one.
    float CalcBatteriesValue(float batteryPlaces, float doubleCannons, float doubleEngines, float shields,
                             float& gunStrength, float& engineStrength) const;
    float CalcExplosivesValue(float count) const;
    float CalcFragileValue(float count) const;
    float CalcIngotsValue(const IngotValues& counts, const IngotValues& amounts, float engineStrength) const;
    static float CalcCyanAlienValue() { return 333.0f; }
    // The cost of the cells that cannot be built and of the connectors left open to space,
    // over the whole grid and its border.
    int32_t CountOpenConnectorsValue() const;

    // ---- Cell marks and the ship value, shared by the building kinds ----
    // Starting build distances: 0 under a tile, -2 where nothing may be built (in front of
    // a barrel, behind an engine, past a grown plan's limit), else -1; access counts cleared.
    void MarkShipSlotsAvailability();
    // Then every reachable cell's distance from the built tiles and the links reaching it.
    void EvaluateShipSlotsAccessibility();
    // Every reachable cell's build probability from the optimism ratio; sets the optimism.
    void SetSlotsBuildProbability(float base);
    // The build probabilities and the optimism, by the kind's own estimate.
    virtual void DetermineShipSlotsBuildProbability() {}
    // The tiles built and the value hoped for on the cells still open, by the kind's weights.
    virtual int32_t CountPartsValue() { return 0; }
    // How well neighbouring cells join: built pairs, open pairs and pairs still to build.
    int32_t CountConnectionValue() const;
    float CalcShieldsValue(const float* shieldCover) const;
    // The value with the cell marks as they stand.
    int32_t CountShipValue();
    int32_t EvaluateShip();
    // The value as if the tile stood in the cell with the turn; nothing stays changed.
    int32_t EvaluateShipWithPart(Ptr<ShipPart> part, Ptr<ShipSlot> slot, int32_t rotation);
    // Every cell's build distance and access count, in grid order.
    using SlotMarks = std::vector<std::pair<int32_t, int32_t>>;
    SlotMarks SaveSlotMarks() const;
    // The same, with the marks of the ship as it stands (taken after its accessibility pass)
    // put back afterwards instead of walked again: a search tries many moves on one ship.
    int32_t EvaluateShipWithPart(Ptr<ShipPart> part, Ptr<ShipSlot> slot, int32_t rotation, const SlotMarks& standing);
    // Whether the hand is free for the next step: a tile of another player is let go, a pick
    // not yet applied holds the AI.
    bool ConfirmPart();

    // ---- Artifact cells ----
    void SetArtifactDesire();
    void FindSlotsForArtifacts();
    void SetArtifactedSlots();
    void ArtifactSlots(ShipSlot* slot, bool column, bool row);
    bool IsArtifacted(const ShipSlot* slot) const
    {
        // Most ships keep no cell: asked for every type on every cell, the answer is quick then.
        return slot && !reservedSlots.empty() && reservedSlots.count(slot->index) > 0;
    }
    int32_t GetArtifactRowValue(int32_t row) const;
    int32_t GetArtifactColumnVale(int32_t column) const;
    void CheckPlaceArifact(ShipPart* part, ShipSlot* slot, bool keep);
    void CheckRemoveArifact(ShipPart* part, ShipSlot* slot);
    // Every cell's irradiated flag, from the radioactive tiles around it (diagonals too).
    void SetRadiation();
    // The fit caches of the cell and its four neighbours are stale.
    void ClearSlotsHowFitsBuffer(ShipSlot* slot);
    // Those the tile's build rules look at: behind an engine, before a barrel.
    void ClearSlotsHowFitsBufferByRules(ShipSlot* slot, ShipPart* part);

    bool singleWanted = false;
    bool doubleWanted = false;
    // Grid indices, -1 for none; an orientation is true when the cell's row is the shorter line.
    int64_t singleChoice = -1;
    bool singleOrientation = false;
    int64_t singleAlternative = -1;
    bool singleAlternativeOrientation = false;
    int64_t doubleChoice = -1;
    int64_t doubleAlternative = -1;
    int64_t placedSingle = -1;
    int64_t placedDouble = -1;
    // Kept for the artifacts, by grid index.
    std::set<int64_t> reservedSlots;
    bool enginesWanted = true;
    Cover covers[3];

    // ---- What the building kinds keep between their steps ----
    // Milliseconds until the next step.
    float stepCountdown = 0.0f;
    // The improvement of the tile taken last, and why: 0 a face-up tile met the
    // expectations, 1 a tile turned up and then placed, 2 the best tile tested earlier.
    int32_t lastPickValue = 0;
    int32_t lastPickReason = -1;
    // The adventure pile being looked at, or null.
    Ptr<AdventureCardPile> currentPile;
    float optimism = 1.0f;
    float timePerTile = 0.0f;
    float timeLeft = 0.0f;
    float timeNeeded = 0.0f;
    // The tile types an empty cell is evaluated over (a type the catalogue lacks is null),
    // in the order of the cells' fit caches.
    std::vector<Kiln::String> partTypeNames;
    std::vector<ShipPartType*> partTypes;
    std::vector<TypeTraits> partTypeTraits;
    // Set, the connection value is left out of every ship value.
    bool noConnectionValue = false;

protected:
    // While set, nothing of the ship moves between its valuations but the tile tried in it:
    // each valuation reads again only the cells tried in it and in the one before.
    void TilesStandStill(bool still)
    {
        tilesStandStill = still;
        standingTilesRead = false;
        triedCell = nullptr;
    }
    float StrengthValue(float strength, Cover& cover, const StrengthWeights& weights) const;
    // The aliens where their strength is, the ingots' weight, then the value terms of the
    // record in their order (the fragile goods' only when asked for).
    float TermsValue(ShipValues& values, const float* shieldCover, const StrengthWeights& weights, bool fragile);
    // Every cell of the ship's grid in grid order, null where the plan has none.
    template <class F>
    void forEachSlot(F&& f) const
    {
        if (!ship)
            return;
        for (uint32_t i = 0; i < ship->slots.size(); ++i)
            if (ShipSlot* const slot = ship->slots[i].Get())
                f(*slot);
    }

    // The tile the cell holds, or the tile tried in it while the ship rates a move.
    ShipPart* partOn(const ShipSlot* slot) const
    {
        if (!slot)
            return nullptr;
        if (CellRead const* const read = cellRead(slot))
            return read->tile;
        return readTile(slot);
    }
    // Fills the tile-type list in its fixed order, with the traits of each: the first count
    // types of the real-time player's list (the turn-based player hopes for no special cargo).
    static constexpr size_t kRealTimePartTypes = 21;
    static constexpr size_t kTurnBasedPartTypes = 16;
    void FillPartTypes(size_t count = kRealTimePartTypes);
    // The traits of a built tile's type (null: the empty name), kept from the first time
    // the type is met until the list is filled again.
    TypeTraits traitsOf(const ShipPartType* type);
    // The scoring rules GetCurrentEvaluationDescription copies.
    const SingleFlightEvaluationDescription& currentRules() const;

    Kiln::Random random;

    // The neighbour in the direction (0 up, 1 right, 2 down, 3 left), or null; the cell at
    // the column and row, or null outside the grid or the plan. Inline: a valuation asks for
    // every cell's neighbours many times, and answers from the cells it read.
    ShipSlot* neighbour(const ShipSlot* slot, int direction) const
    {
        if (CellRead const* const read = cellRead(slot); read && unsigned(direction) < 4)
            return read->next[direction];
        return gridNeighbour(slot, direction);
    }
    ShipSlot* slotAt(int32_t column, int32_t row) const
    {
        if (!ship || !plan || column < 0 || row < 0 || column >= int32_t(plan->width) || row >= int32_t(plan->height))
            return nullptr;
        uint32_t const index = uint32_t(row) * plan->width + uint32_t(column);
        return index < ship->slots.size() ? ship->slots[index].Get() : nullptr;
    }

private:
    // CalcPartOn's cases: the cabins', and apart those that call out more than once.
    float CabinValue(TypeKind type, ShipSlot* slot, ShipPart* part, float w, ShipValues& values);
    [[gnu::noinline]] float GunValue(TypeTraits traits, ShipSlot* slot, ShipPart* part, float w, Rating& rating);
    [[gnu::noinline]] float PlatingValue(ShipSlot* slot, Rating& rating);
    [[gnu::noinline]] float ShieldValue(ShipSlot* slot, float w, Rating& rating);
    [[gnu::noinline]] float IngotValue(ShipSlot* slot, float w, Rating& rating);
    [[gnu::noinline]] float RadioactiveValue(float w) const;
    [[gnu::noinline]] float CatapultValue(ShipSlot* slot, float w, Rating& rating);
    int plainCabinsBeside(const ShipSlot* slot) const;
    int32_t columnOf(const ShipSlot* slot) const
    {
        CellRead const* const read = cellRead(slot);
        return read ? read->column : gridColumn(slot);
    }
    int32_t rowOf(const ShipSlot* slot) const
    {
        CellRead const* const read = cellRead(slot);
        return read ? read->row : gridRow(slot);
    }
    // The same from the grid's width, without the cells read.
    int32_t gridColumn(const ShipSlot* slot) const;
    int32_t gridRow(const ShipSlot* slot) const;
    ShipSlot* gridNeighbour(const ShipSlot* slot, int direction) const;
    // A cell counts as part of the ship while its build distance is 0 or more.
    bool counts(int32_t column, int32_t row) const;
    // The plan's cells, in grid order (the plan keeps them unordered).
    std::vector<uint32_t> sortedIndices() const;
    // The grid of that size row by row, each place with its cell (slotAt's) and the cell's
    // tile (null for none), read once for the passes that pair every cell with its neighbours.
    struct GridCell {
        ShipSlot* slot = nullptr;
        ShipPart* tile = nullptr;
    };
    void readGrid(uint32_t width, uint32_t height) const;
    mutable std::vector<GridCell> gridCells;
    mutable uint32_t gridWidth = 0;
    mutable uint32_t gridHeight = 0;
    // Set by a reading. Only inside the ship value may the connection pass take the grid
    // the open-connector pass has just read: nothing moves between them.
    mutable bool gridJustRead = false;
    bool gridShared = false;

    // The player owns its AI: a counted link back would keep both alive.
    Player* player;
    // The player owns the ship as well.
    Ship* ship = nullptr;
    ShipPlan* plan = nullptr;
    Ptr<AISettings> settings;
    unsigned seed;
    FlightNeeds needs;
    // By pile number: the same on every device, whatever the piles' addresses.
    std::set<int> seenPiles;
    // The built tiles' types met so far, with the name each had then: a type made again at
    // a freed address is known by its name.
    struct KnownType {
        const ShipPartType* type;
        Kiln::String name;
        TypeTraits traits;
    };
    std::vector<KnownType> knownTypes;
    // By a type's catalogue index (below kKnownIndices), where its entry was last found.
    static constexpr size_t kKnownIndices = 256;
    std::vector<size_t> knownByIndex;
    // The levels of the accessibility walk.
    std::vector<ShipSlot*> walkLevel;
    std::vector<ShipSlot*> walkNext;
    // MarkShipSlotsAvailability's; false without a plan, when nothing is marked. The cells
    // with a tile and their tiles, in grid order, go to the list (or to markedTiles).
    bool markAvailability(std::vector<std::pair<ShipSlot*, ShipPart*>>* built);
    std::vector<std::pair<ShipSlot*, ShipPart*>> markedTiles;

    // Nothing moves while the ship is valued, yet the value asks for every cell's tile and
    // neighbours many times over (a held tile is known by its class name, a neighbour by a
    // division): the cells are read once, by grid index, for the valuation.
    ShipPart* readTile(const ShipSlot* slot) const
    {
        if (ship && ship->testedSlot && ship->testedSlot.Get() == slot)
            return ship->testedPart.Get();
        ShipPart* const held = slot->HeldPart();
        return held || !ship || ship->linkedParts.empty() ? held : ship->LinkedPart(slot);
    }
    // A cell of the ship as the valuation read it: the cell, its tile, whether that is a
    // plain cabin, its column and row and its neighbours in direction order.
    struct CellRead {
        const ShipSlot* cell = nullptr;
        // The cell's index when its place and neighbours were read.
        int32_t index = 0;
        ShipPart* tile = nullptr;
        bool plainCabin = false;
        int32_t column = 0;
        int32_t row = 0;
        ShipSlot* next[4] = {nullptr, nullptr, nullptr, nullptr};
    };
    class CellsRead;
    // The cell as read, or null outside a valuation or for a cell of another grid.
    const CellRead* cellRead(const ShipSlot* slot) const
    {
        if (!cellsReadValid || !slot)
            return nullptr;
        size_t const i = size_t(slot->index);
        return i < cellsRead.size() && cellsRead[i].cell == slot ? &cellsRead[i] : nullptr;
    }
    std::vector<CellRead> cellsRead;
    bool cellsReadValid = false;
    bool tilesStandStill = false;
    // The cells read while the tiles stand still, and the cell whose tile was the tried one then.
    bool standingTilesRead = false;
    const ShipSlot* triedCell = nullptr;
    // The plan's size the cells' places were read with.
    struct GridShape {
        bool planned = false;
        uint32_t width = 0;
        uint32_t height = 0;
        bool operator==(const GridShape&) const = default;
    };
    GridShape cellsReadShape;
    // Whether the cell's tile is a plain cabin.
    bool plainCabinOn(const ShipSlot* slot) const
    {
        CellRead const* const read = cellRead(slot);
        return read ? read->plainCabin : readPlainCabin(slot);
    }
    bool readPlainCabin(const ShipSlot* slot) const;
    // The cell's tile read again into the cells read, if it is one of them.
    void rereadTile(const ShipSlot* slot);
};

}  // namespace KQ

#endif
