// One seat of a game: a person on this device, a remote person or a computer opponent. It
// owns the seat's ship with its avatar, the hand that holds what the player is dragging, the
// ship plans it may choose, the adventure cards it has seen, the computer opponent's tuning
// and building AI, and the tiles other players revealed to it with the belts it stored.
#ifndef KQ_PLAYER_H
#define KQ_PLAYER_H

#include "KQAISettings.h"
#include "KQAdventureCard.h"
#include "KQAdventureCardPile.h"
#include "KQAvatar.h"
#include "KQBuildingAI.h"
#include "KQFlightAI.h"
#include "KQPlayerScore.h"
#include "KQShip.h"
#include "KQShipMiniature.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVPlayer.h"

#include "Kiln/KilnRandom.h"

#include <cstdint>
#include <list>
#include <set>
#include <vector>

namespace KQ {

class OrdinalToken;
class ShipPart;
class ShipPartsBelt;

// What the player holds: at most one child.
class PlayerHand : public TEV::Area {
public:
    PlayerHand() = default;
    ~PlayerHand() override;
};

class Player : public TEV::Player {
public:
    enum State : int32_t {
        Building = 0,
        // The hourglass ran out, or the player's turn ended.
        BuildingStopped = 1,
        // Took a finish-order token.
        FinishedBuilding = 2,
        Flying = 3,
    };

    Player();
    ~Player() override;

    // The name in the labels' inline colour markup.
    Kiln::String GetMsgName() const override;
    void Update(float) override {}
    // Colour, computer-opponent id, avatar file, ship plans, then the base fields.
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override;
    // A computer seat in building (its tuning) or in flight.
    bool HasAI() const override { return aiSettings != nullptr || flightAI != nullptr; }
    void RemoveAI() override;

    // Becomes the computer opponent the description file names (name, avatar, tuning);
    // a file that does not load gives the easy real-time opponent.
    void SetAI(const Kiln::String& id);
    // The building AI of the running mission's kind; nothing for a person.
    void CreateBuildingAI();
    // The generator of a computer opponent's own draws. Online a seat's opponent is played on
    // one device only (its own, or the puppet master's for a dropped seat), and a replay
    // replays what it decided from the log: there its draws must not move the generator every
    // device and replay shares. Online: a generator seeded from the game's seed, the seat and
    // the round; otherwise the game's own, as every device and replay holds the same opponents.
    const Kiln::Random& ComputerRandom(Kiln::Random& own) const;
    // The turn-based building AI's turn starts or ends.
    void NotifyAIToPlay();
    void NotifyAIToNotPlay();
    // The scene applied an event the turn-based building AI sent (a look at a pile, a tile
    // turned up), which it waits for.
    void NotifyAIEventApplied();

    // A new ship on the plan, owned by this player; nothing without a plan or a session.
    void CreateShip(Kiln::RefCountedPtr<ShipPlan> plan, float x, float y, float width, float height, bool flipSide);
    void CreateHand(float x, float y, float width, float height);
    // The ship leaves the screen with its avatar, wherever the avatar stands.
    void DeleteShip();
    // The small copy of the ship that other players see; nothing without a ship on a plan.
    // With an avatar, the player's badge stands at its top right corner. A miniature made
    // before leaves the screen.
    void CreateShipMiniature(float x, float y, float width, float height, bool withAvatar);
    // The miniature leaves the screen with its badge.
    void DeleteShipMiniature();
    // A new badge in the player's colour and picture (not kept).
    Ptr<Avatar> CreateAvatar() const;
    // Also shows the picture on the miniature's badge.
    void SetAvatar(const Kiln::String& file);
    Avatar* GetAvatar() const { return miniatureAvatar.Get(); }
    // Drops the ship, its miniature, the pile looked at and the hand at the end of a mission.
    void Clear();

    void ClearHand();
    // The hand holds one component: a new one takes the place of what was there. Another
    // device's player's component flies to that player's miniature.
    void PutToHand(TEV::Component* component);
    bool HasInHand(TEV::Component* component) const;
    // The hand's only child when it is a tile (a finish-order token), else null.
    ShipPart* GetPartInHand() const;
    OrdinalToken* GetOrdinalTokenInHand() const;

    // Colours 0 and 1 both store 1.
    void SetColor(Kiln::Color value);
    // Alpha in the top byte, then blue, green, red; all bits set outside 1 to 5.
    uint32_t GetColorIw() const { return GetColorIw(colour); }
    static uint32_t GetColorIw(Kiln::Color value);
    Kiln::String GetColorText() const;
    // "ships/glow" + colour + "-ship" + the plan's class + ".png"; empty outside colours 1 to 4.
    Kiln::String GetShipGlowFileName() const;

    // Back to building clears the flight switch.
    void SetState(State value)
    {
        state = value;
        if (value == Building)
            flightSwitch = false;
    }
    // Finished building with the finish-order token n.
    void TokenTaken(int32_t n);
    void NewPartRevealed(ShipPart* part);

    // Without duplicates, in first-seen order.
    void AddCardSeen(Ptr<AdventureCard> card);
    bool RemoveCardSeen(Ptr<AdventureCard> card);
    void ClearCardsSeen() { cardsSeen.clear(); }
    bool IsCardSeen(Ptr<AdventureCard> card) const;
    const std::vector<Ptr<AdventureCard>>& GetCardsSeen() const { return cardsSeen; }

    // Turn-based building keeps each player's view of the three belts between turns.
    void StoreShipPartsFromBelts(ShipPartsBelt* first, ShipPartsBelt* second, ShipPartsBelt* third);
    void CopyShipPartsBeltIntoShipPartsList(ShipPartsBelt* belt, std::list<ShipPart*>& list);
    // Tiles that have since gone to a ship or an aside slot are left out.
    void LoadShipPartsIntoBelts(ShipPartsBelt* first, ShipPartsBelt* second, ShipPartsBelt* third);
    void LoadShipPartsListIntoShipPartsBelt(ShipPartsBelt* belt, const std::list<ShipPart*>& list);
    // The tile lies somewhere other than on a belt.
    static bool NewShipPartsControllPred(const ShipPart* part);

    // Looking at an adventure pile while building, and putting it back. Null piles and
    // piles held by others are ignored.
    void TakeAdventurePile(Ptr<AdventureCardPile> pile);
    void DropAdventurePile(Ptr<AdventureCardPile> pile);
    void OnAdventurePileTaken(Ptr<AdventureCardPile> pile, bool animate);
    void OnAdventurePileDropped(Ptr<AdventureCardPile> pile, bool animate);

    void AddAvailableShipPlan(Kiln::String const& name) { availableShipPlans.insert(name); }
    std::vector<Kiln::String> GetAvailableShipPlans() const;
    // Those whose class in the game's plan catalogue is the one asked for.
    std::vector<Kiln::String> GetAvailableShipPlans(ShipPlan::Type type) const;

    Kiln::String aiId;
    State state = Building;
    bool replacedByAI = false;
    // A driver (a test's, a tool's) lets this device's own seat be played by its computer
    // opponent, whose moves go out as the person's would; off, the opponent of the own seat
    // only rates the ship.
    bool drivenByComputer = false;
    // A computer opponent took the seat over from its person during the game (a leaver's, a
    // driver's). Live it plays at once; its replay has the person's seat up to the logged
    // notice, so it decides only what the person's would.
    bool takenOver = false;
    // The player goes on to the flight: set by the end of building and the switch event.
    bool flightSwitch = false;
    // A campaign-script command made the player give up or fail the mission.
    bool scriptGaveUp = false;
    int32_t orderToken = -1;
    int32_t scoreOrder = -1;
    // Tied with the leader of the last final scoring, with more than 0.
    bool winner = false;
    std::set<Kiln::String> availableShipPlans;
    Ptr<Ship> ship;
    Ptr<PlayerHand> hand;
    // The adventure pile this player is looking at, or null.
    Ptr<AdventureCardPile> takenPile;
    Ptr<ShipMiniature> shipMiniature;
    Ptr<Avatar> miniatureAvatar;
    Kiln::String avatarFile;
    // Non-owning: the belts, the heap and the ships hold the tiles.
    std::list<ShipPart*> revealedParts;
    std::list<ShipPart*> secondBeltParts;
    std::list<ShipPart*> thirdBeltParts;
    std::vector<Ptr<AdventureCard>> cardsSeen;
    int32_t flightCredits = 0;
    int32_t totalCredits = 0;
    int32_t pendingAdjustment = 0;
    // What the last score booked of it: scoring that flight again books it again.
    int32_t bookedAdjustment = 0;
    Ptr<AISettings> aiSettings;
    Ptr<BuildingAI> buildingAI;
    // Made by the flight phase for a computer seat.
    Ptr<FlightAI> flightAI;
    int32_t trackSteps = 0;
    // The days the ship moves for the card being played.
    int32_t cardDistance = 0;

    // ---- Scores (KQPlayerScoring.cpp) ----
    // Scores the flight that just ended and keeps the record: appended, or in place of the
    // last one when the flight is scored again. The flags say where the player stood among
    // the players; the fewest-tiles and lowest-ingot flags book nothing.
    PlayerScore const& FinalScore(ShipPlan::Type shipClass, int32_t position, bool bestLooking, bool replaceLastScore,
                                  bool mostCannons, bool leastCannons, bool mostRadioactive, bool mostExplosive,
                                  bool mostFragile, bool ingotLeader, bool mostLostParts, bool leastRadioactive,
                                  bool leastExplosive, bool leastFragile, bool ingotLowest, bool mostSingleArtifacts,
                                  bool mostDoubleArtifacts, bool mostArtifacts, bool leastSingleArtifacts,
                                  bool leastDoubleArtifacts, bool leastArtifacts, bool mostBlue, bool mostGreen,
                                  bool mostYellow, bool mostRed);
    // Record n, 0 for the first flight; an empty record for a flight not scored.
    PlayerScore const& GetScore(int32_t n) const;
    PlayerScore const& GetLastScore() const;
    int32_t GetNumberOfScoredFlights() const { return int32_t(scores.size()); }
    // The total over every record becomes the player's; the flight's credits start again.
    int32_t SumTotalCredits();
    void SetScoreOrder(int32_t n);
    // The credits of the table for the tiles of the type aboard (none for a resigned ship).
    int32_t ScoreSpecialTiles(ShipPartType* type, SingleFlightEvaluationDescription::StepTable const& table) const;
    int32_t ScoreIngotTilesWeight(SingleFlightEvaluationDescription::StepTable const& table) const;
    // The value per complete set of one tile of each type; nothing for a value below 1.
    int32_t ScoreSpecialTilesTriplet(ShipPartType* a, ShipPartType* b, ShipPartType* c, int32_t value) const;
    int32_t ScoreSpecialTilesPair(ShipPartType* a, ShipPartType* b, int32_t value) const;
    int32_t ScoreBoardgames(SingleFlightEvaluationDescription const& rules) const;

    std::vector<PlayerScore> scores;
};

}  // namespace KQ

#endif
