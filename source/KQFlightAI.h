// A computer player's decisions in flight. The flight scene makes one for each computer
// seat (and, under the autopilot, for each person); the session makes one for a seat that a
// computer opponent takes over during the flight. Every decision is a flight event for the
// AI's player: sent through the game, so that it is logged and replayed, or, while the
// autopilot plays, handed to the current flight state to apply.
//
// The AI decides by trial: a choice is staged on its own ship and on its copy of the track,
// the position is rated with RatePlayer (the credits the player can expect at the end of the
// flight over the cards still to come), and the choice is undone. A rating leaves no trace on
// the real game.
#ifndef KQ_FLIGHT_AI_H
#define KQ_FLIGHT_AI_H

#include "KQAdventureCardJunkyard.h"
#include "KQShip.h"
#include "KQSingleFlightEvaluationDescription.h"

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace KQ {

class AdventureCard;
class AdventureCardJunkyard;
class BaseFlightEvent;
class EventFlightCargo;
class EventFlightLoadingTokens;
class EventFlightTilesPowered;
class Token;
class TokenSlot;
class TokenType;
class Player;
class Ship;
class ShipPart;
class ShipPartType;
class ShipSlot;

class FlightAI : public Kiln::RefCount {
public:
    // Expectations of what the coming cards bring, counts weighted by their chances.
    struct ShipRating {
        // Sides everywhere: 0 up, 1 right, 2 down, 3 left.
        static constexpr int kSides = 4;
        static constexpr int kPlayers = 4;

        float credits = 0.0f;
        float batteriesNeeded = 0.0f;
        // Total worth in credits of the battery uses; RatePlayer makes it a worth per battery.
        float batteryWorth = 0.0f;
        float openSpaces = 0.0f;
        float epidemics = 0.0f;
        float leaveChance = 0.0f;
        // By player id; negative moves back.
        float daysByPlayer[kPlayers] = {};
        float cargoRed = 0.0f;
        float cargoYellow = 0.0f;
        float cargoGreen = 0.0f;
        float cargoBlue = 0.0f;
        // The card day values the cargo rewards cost (negative).
        float cargoDays = 0.0f;
        float cargoGain = 0.0f;
        float cargoLost = 0.0f;
        // The techie's energy, in batteries.
        float spareEnergy = 0.0f;
        float crewLost = 0.0f;
        float crewSpent = 0.0f;
        float crewSpentCredits = 0.0f;
        // The largest crew a coming card asks the ship to keep.
        float crewRequired = 2.0f;
        float bigMeteors[kSides] = {};
        float smallMeteors[kSides] = {};
        float bigShots[kSides] = {};
        float smallShots[kSides] = {};

        // Adds other × weight: sums, except the leave chance (either of two independent
        // events) and the crew required (the larger; a tie keeps this one).
        void Add(const ShipRating& other, float weight);
        // One letter per projectile (U, R, D, L; upper case big, lower case small); any other
        // character ends the text.
        void ParseProjectiles(const Kiln::String& text, bool meteors, float weight);
        // Pairs of a colour letter (r, y, g, b) and a digit; other letters add nothing.
        void ParseCargo(const Kiln::String& text, float weight);
        bool operator==(const ShipRating& other) const;
    };

    // The AI's copy of the track, front first, one entry per day; null for a free day.
    class VirtualFlightLane : public Kiln::RefCount {
    public:
        ~VirtualFlightLane() override;

        std::vector<Player*> GetPlayersInOrder() const;
        // Each unit of movement is one free day; occupied days are passed for free. The
        // track grows at the front or the back when it runs out of free days.
        void AdvancePlayer(Player* player, int32_t count);
        // The player's day becomes free; the day stays.
        void RemovePlayer(Player* player);
        int32_t FindPlayer(Player* player) const;
        // Players ahead; -1 when absent.
        int32_t GetPlayerOrder(Player* player) const;
        // Days from the player's to the back, its own included; -1 when absent.
        int32_t GetPositionAsNumber(Player* player) const;
        // Each player as its id, each free day as "-".
        Kiln::String Trace() const;

        std::vector<Player*> order;
        std::vector<Player*> savedOrder;
    };

    // The player owns its AI: the link back is not counted.
    explicit FlightAI(Player* owner = nullptr);
    ~FlightAI() override;

    // Stamps the event with the AI's player, then sends it (or queues it, autopilot).
    void SendEvent(Ptr<BaseFlightEvent> event);
    // The card just put into play: it no longer may come.
    void RevealCard(Ptr<AdventureCard> card);
    // Before a card: the AI goes on, whatever its ship.
    void RevealCardOrQuit();
    // The track, front first, one entry per day (null for an empty day): both the AI's
    // working copy and the one it goes back to.
    void UpdatePlayerPositions(const std::vector<Player*>& lane);
    // ---- Decisions: each sends exactly one event and leaves the ship, the lane and the
    // credits as it found them; none is made while a replay runs or on a device that does
    // not run this player ----

    // The aliens the ship takes on at the start, from the cyan kinds still free: purple,
    // brown, both, then a cyan kind, each tried in the cabin that suits fewest kinds.
    void PlaceAliens(const std::set<int32_t>& freeCyanKinds);
    // The same decision one trial at a time: up to seven ratings of the ship, one diplomat's
    // among them, are too many for one frame. Step rates one position and, after the last,
    // sends the event; the ship and its rivals must stand as they are until then.
    class AlienPlacement {
    public:
        AlienPlacement(FlightAI& ai, std::set<int32_t> freeCyanKinds);
        // True once the placement went out (or there was nothing this device decides).
        bool Step();

    private:
        using Placement = std::vector<std::pair<Ptr<ShipPart>, TokenCrew::CrewType>>;
        float rateWith(const Placement& placed, TokenCrew::BlueAlienType cyan, bool diplomat);
        void begin();
        void keepChosen();
        void send();

        FlightAI& ai;
        std::set<int32_t> freeKinds;
        std::set<int32_t>::const_iterator nextKind;
        int stage = 0;
        float best = 0.0f;
        std::vector<Ptr<ShipPart>> purples;
        std::vector<Ptr<ShipPart>> browns;
        std::vector<Ptr<ShipPart>> cyans;
        Ptr<ShipPart> purple;
        Ptr<ShipPart> brown;
        Placement cyanTrial;
        int32_t cyanKind = TokenCrew::NoBlueAlien;
    };
    // The rating with the diplomat kept for the coming card where it helps most.
    float GetBestDiplomatRating();
    // Whether the rating from start, as the ship stands or with the diplomat kept for one of
    // the known cards, rates above bar.
    bool DiplomatKeptRatesAbove(const ShipRating& start, float bar);
    // The unused batteries, the first to spend first: the techie's energy, then the
    // batteries of the tiles most likely lost.
    std::vector<Ptr<Token>> GetPriorityOrderedBatteryList(Player* owner);
    // What can load the catapult from its joined neighbours: cargo (red first, then by
    // colour) and crew (by kind); both empty for anything but a catapult.
    std::pair<std::vector<Ptr<Token>>, std::vector<Ptr<Token>>> GetCatapultNeighbouringTokens(ShipPart* catapult,
                                                                                              Ship& ship) const;
    // The tiles the card in play is worth powering, of those listed in the state's order.
    void ChargeParts(std::vector<Ptr<ShipPart>> parts);
    // Takes the hit, or powers the one shield or gun that rates no worse.
    void ChargePartsProjectileDefense(std::vector<Ptr<ShipPart>> parts, Ptr<ShipSlot> hitSlot,
                                      const Kiln::String& remainingProjectiles, bool isMeteor);
    // One defence option: the token spent (null for none), the tile powered, the rating.
    struct DefenseOption {
        Ptr<Token> token;
        Ptr<ShipPart> part;
        float rating = -9999.0f;
    };
    DefenseOption TryDefenseByCatapult(Player* owner, ShipPart* catapult, ShipRating rating);
    DefenseOption TryDefenseByEnergyPowered(Player* owner, ShipRating rating);
    // A broken ship keeps the piece the ship model recommends.
    void PickShipPiece(const Ship::ShipBreakingResults& results);
    // The free planet (ascending) that rates strictly above passing, with the players behind
    // who would land counted in; the earlier planet on a tie.
    void PickPlanet(const std::vector<int>& freePlanets, const std::vector<Player*>& chosen);
    // The free row and rival (track order, leader first) where a row of meteors harms most.
    void PickSpaceBilliardRow(const std::vector<int>& freeRows, const std::vector<Player*>& receivers);
    // Black hole: powers double engines, then throws in the tiles that cost least.
    void Blackhole(int32_t requiredPower);
    // Junkyard: the open row that rates strictly above passing, or a pass.
    void PickJunk(const std::vector<int>& rows);
    int PickJunk(Player* player, const std::vector<int>& rows, AdventureCardJunkyard* card);
    void SaveStateForJunkyard(Player* owner);
    void ResetStateForJunkyard(Player* owner);
    ShipRating ProcessJunkyardPrice(Player* owner, const AdventureCardJunkyard::ExchangeValues& price);
    void ProcessJunkyardReward(Player* owner, const AdventureCardJunkyard::ExchangeValues& reward);
    void ResetPartsLoosingProbability(Player* owner);

    // ---- Rating (KQFlightAIRating.cpp) ----
    // The credits the player can expect at the end of the flight from the position as it
    // is, with what the choice being tried brings in rating.
    float RatePlayer(Player* rated, ShipRating rating);
    float RateMyself(ShipRating rating);
    ShipRating RatePlayerOnCard(Player* rated, AdventureCard* card, float weight);

    // ---- Hits, open spaces and prices of losses (KQFlightAIPrices.cpp) ----
    void ResolveProjectileHits(Player* rated, ShipRating& rating);
    ShipRating ResolveOpenSpaces(Player* rated, float openSpaces, float overtakingWorth);
    // Raises the loss chance of the tiles the hit would take by weight, to at most 1.
    float GetPenaltyForLosingPart(Ship& ship, Ptr<ShipSlot> hit, float weight);
    int32_t GetPriceOfShipPart(Ship& ship, ShipPart* part);
    // The cost of leaving the flight now (negative) and the special-tile bonuses.
    std::pair<float, float> GetPriceOfLosing(Player* rated);
    int32_t ScoreCurrentCargo(Player* rated);
    int32_t ScoreCurrentMerchantExtraCredits(Player* rated);
    int32_t ScoreLostTiles(Player* rated);
    int32_t GetMpmBonuses(Player* rated);
    // Relative to having none of the type when the table prices none.
    static int32_t ScoreSpecialTiles(const Ship& ship, const ShipPartType* type,
                                     const SingleFlightEvaluationDescription::StepTable& table);
    static int32_t ScoreIngotTilesWeight(const Ship& ship, const SingleFlightEvaluationDescription::StepTable& table);
    static void UpdateScoreForProjectile(float loss, float chance, float weight, ShipRating& rating, bool battery);

    // ---- Offers (accept or reject) ----
    void AcceptOrReject();
    void AcceptOrRejectDiplomatLeaving();

    // ---- Tokens (KQFlightAITokens.cpp) ----
    // Stows an offer by the loading plan and sends the arrangement.
    void LoadCargo(const std::vector<TokenType>& offer);
    // A trial: the text's cargo goes aboard by the loading plan; nothing is undone.
    void LoadCargo(Player* owner, const Kiln::String& cargo);
    // The loading plan: crew and batteries into the least durable tile with room, cargo
    // re-stowed with the most valuable in the most durable holds.
    void LoadTokens(Player* owner, const std::vector<TokenType>& types);
    Ptr<EventFlightCargo> CreateCargoEvent(Player* owner);
    // Puts the snapshot's cubes back in the places they came from.
    void RestoreCargoFromEvent(const EventFlightCargo& snapshot);
    Ptr<EventFlightLoadingTokens> CreateTokensEvent(Player* owner);
    // Losing tokens of one kind: compulsory ones by the priority lists; an optional loss of
    // crew is weighed against the card's reward, any other optional loss declined.
    void LoseTokens(int32_t kind, int32_t count, bool mandatory);
    // One token per listed type; without send the chosen tokens stay queued for a rating.
    void LoseTokens(Player* owner, const std::vector<TokenType>& types, bool send);
    void LoseTokens(const std::vector<TokenType>& types);
    std::vector<Ptr<Token>> GetPriorityOrderedCrewList(Player* owner);
    std::vector<Ptr<Token>> GetPriorityOrderedCargoList(Player* owner);
    std::vector<Ptr<Token>> GetPriorityOrderedTokensToLoose(Player* owner, int32_t kind, int32_t count);
    void PayForSmugglers(int32_t count);
    void PayForSlavers(int32_t count);
    bool WillPlayerLoad(Player* other, const Kiln::String& cargo, int32_t days) const;

    Player* GetPlayer() const { return player.Get(); }
    const std::vector<Player*>& GetTrack() const { return lane->order; }

    Ptr<AdventureCard> currentCard;
    // The diplomat handles diplomatCard in the ratings while this is set.
    bool diplomatInUse = false;
    AdventureCard* diplomatCard = nullptr;
    bool hasTechie = false;
    bool loading = false;
    // Cards that may still come and that the player has not seen; the seen ones still to come.
    std::vector<Ptr<AdventureCard>> possibleCards;
    std::vector<Ptr<AdventureCard>> knownCards;
    int32_t cardsLeft = 0;
    int32_t savedCredits = 0;
    bool skipComingCards = false;
    Ptr<VirtualFlightLane> lane;

    // A decision may be made here and now: the player is run on this device and no replay
    // is running.
    bool MayDecide() const;

private:
    // The character's flight weights (its tuning's), for ratings of its own player; a player
    // without tuning weighs every figure as credits.
    struct CharacterWeights {
        float cargo = 1.0f;
        float lostTiles = 1.0f;
        float fightWon = 0.0f;
        bool defendsEveryHit = false;
        bool firesEveryCannon = false;
        bool takesEveryCargo = false;
    };
    CharacterWeights characterWeights(const Player* rated) const;
    // ChargeParts' trial: the parts powered so far, with their tokens.
    struct PoweringTrial;
    bool powerNext(PoweringTrial& trial);
    void unpowerAll(PoweringTrial& trial);
    // Unpowers the trial and puts its first count powerings into the event.
    void powerChosen(PoweringTrial& trial, size_t count, EventFlightTilesPowered& event);
    void chargeForOpenSpace(PoweringTrial& trial, EventFlightTilesPowered& event);
    void chargeForCombatZone(PoweringTrial& trial, EventFlightTilesPowered& event);
    void chargeForEnemies(PoweringTrial& trial, EventFlightTilesPowered& event);
    Ship* ownShip() const;
    // The running round's scoring rules: read once per rating.
    const SingleFlightEvaluationDescription& rules();
    // RatePlayer in its three steps: the rating opens, the coming cards' expectations are
    // added (each card's taken from ratings when given, in the order the step adds them), and
    // the rating is finished on the ship and closed.
    void beginRating(Ship& ship);
    void addComingCards(Player* rated, Ship& ship, ShipRating& rating, const std::vector<ShipRating>* ratings);
    float finishRating(Player* rated, Ship& ship, ShipRating& rating);
    // How many cards the coming cards' step rates: the known ones, then the possible ones.
    size_t comingCardsRated(Ship& ship) const;
    float comingCardWeight() const;
    // The ratings from start with the diplomat kept for each of coming[from, to) in turn, the
    // cards in the order the coming cards' step rates them, each handed to enough until it
    // says so; right after a full rating of the same position, on the own ship.
    void rateKeepingDiplomat(const ShipRating& start, const std::vector<Ptr<AdventureCard>>& coming, size_t from,
                             size_t to, const std::function<bool(float)>& enough);
    // What the coming cards read of the ships and the track, while a rating reads it.
    struct CardFigures;
    CardFigures* figures = nullptr;
    // While a decision stages choices on its own ship only, what the cards read of the other
    // ships is read once for all its ratings.
    struct RivalFigures;
    class RivalsStandStill {
    public:
        explicit RivalsStandStill(FlightAI& owner);
        ~RivalsStandStill();
        RivalsStandStill(const RivalsStandStill&) = delete;
        RivalsStandStill& operator=(const RivalsStandStill&) = delete;

    private:
        FlightAI& ai;
        RivalFigures* outer;
        std::unique_ptr<RivalFigures> figures;
    };
    RivalFigures* rivals = nullptr;
    // The ship's engine range over a number of open spaces, a rival's read once while it
    // stands still.
    std::pair<float, float> enginesOver(Ship& ship, float openSpaces);
    // While a stretch of ratings leaves the ships' tiles and tokens as they are, each hit cell
    // is broken once: the ratings price the same hits again and again.
    class ShipsStandStill {
    public:
        explicit ShipsStandStill(FlightAI& owner);
        ~ShipsStandStill();
        ShipsStandStill(const ShipsStandStill&) = delete;
        ShipsStandStill& operator=(const ShipsStandStill&) = delete;

    private:
        FlightAI& ai;
    };
    struct BrokenCell {
        Ship* ship = nullptr;
        Ptr<ShipSlot> hit;
        int32_t cardsLeft = 0;
        Ship::ShipBreakingResults results;
    };
    // Within a still stretch (GetPenaltyForLosingPart opens one of its own).
    const Ship::ShipBreakingResults& breakOnce(Ship& ship, const Ptr<ShipSlot>& hit);
    int standingStill = 0;
    std::deque<BrokenCell> brokenCells;

    Kiln::WeakPtr<Player> player;
    // The last cargo snapshot and every place of its holds with the cube it held, so that
    // restoring it puts the very cubes back where they lay.
    Ptr<EventFlightCargo> cargoSnapshot;
    std::vector<std::pair<Ptr<TokenSlot>, Ptr<Token>>> cargoSnapshotPlaces;
    SingleFlightEvaluationDescription ratingRules;
    int ratingDepth = 0;
};

// One card of the deck, whichever copy of the card manager it was read from: cards match by
// their number.
bool IsSameAdventureCard(const AdventureCard* a, const AdventureCard* b);

}  // namespace KQ

#endif
