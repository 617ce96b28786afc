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

#include "KQShip.h"
#include "KQSingleFlightEvaluationDescription.h"

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace KQ {

class AdventureCard;
class AdventureCardJunkyard;
class BaseFlightEvent;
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
    // The aliens the AI's ship takes on, from the cyan kinds still free: one of each kind the
    // ship can hold, each in its own cabin.
    void PlaceAliens(const std::set<int32_t>& freeCyanKinds);
    // Powers what it can of the valid tiles (in the order given, strongest first), each from
    // the first unused battery in grid order that can power it; always sends the event, empty
    // when nothing can be powered.
    void ChargeParts(const std::vector<Ptr<ShipPart>>& validParts);
    // Against one projectile a single powered tile is enough: the first valid tile (in the
    // order given) that an unused battery can power; always sends the event, empty when none
    // can.
    void ChargePartsProjectileDefense(const std::vector<Ptr<ShipPart>>& validParts, Ptr<ShipSlot> hitSlot,
                                      const Kiln::String& remainingProjectiles, bool isMeteor);
    // A broken ship keeps the piece the ship itself rates best.
    void PickShipPiece(const Ship::ShipBreakingResults& results);
    // A planet of the card in play: the free planet (ascending) whose goods raise the ship's
    // cargo worth most, the lowest on a tie; a pass when none raises it. Always sends the
    // event. The players who chose already are not weighed yet.
    void PickPlanet(const std::vector<int>& freePlanets, const std::vector<Player*>& chosen);
    // A space-billiards row: the first free row to the first receiver, in the order given
    // (track order, leader first). Always sends the event, -1 where a list is empty.
    void PickSpaceBilliardRow(const std::vector<int>& freeRows, const std::vector<Player*>& receivers);
    // A junkyard row from the candidates (rows the ship can pay and nobody else holds):
    // sends the choice, or a reject, which an empty list always is.
    void PickJunk(const std::vector<int>& rows);
    // The row the player takes of the candidates, or -1 for a pass.
    int PickJunk(Player* player, const std::vector<int>& rows, AdventureCardJunkyard* card);
    // A black hole that needs the speed: double engines powered from the batteries in grid
    // order while the ship is too slow; no tile is thrown away. Always sends the event.
    void Blackhole(int32_t requiredPower);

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

    // An offer is taken, the cyan diplomat's leave included.
    void AcceptOrReject();
    void AcceptOrRejectDiplomatLeaving();
    // A loss the AI may refuse is refused; otherwise count tokens of the kind go: humans
    // before aliens, the most valuable cargo first, batteries in grid order.
    void LoseTokens(int32_t kind, int32_t count, bool mandatory);
    // One token per listed type, the first free one in grid order.
    void LoseTokens(const std::vector<TokenType>& types);
    // The offer goes into the first best-fitting empty slots, crew and batteries first, then
    // cargo by value; the ship's tokens are back as they were once the event is sent.
    void LoadCargo(const std::vector<TokenType>& offer);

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

private:
    // Powers up to limit of the valid tiles, each from the first unused battery in grid
    // order that can power it, and sends the event.
    void chargeWithBatteries(const std::vector<Ptr<ShipPart>>& validParts, size_t limit);
    // The running round's scoring rules: read once per rating.
    const SingleFlightEvaluationDescription& rules();

    Kiln::WeakPtr<Player> player;
    SingleFlightEvaluationDescription ratingRules;
    int ratingDepth = 0;
};

// One card of the deck, whichever copy of the card manager it was read from: cards match by
// their number.
bool IsSameAdventureCard(const AdventureCard* a, const AdventureCard* b);

}  // namespace KQ

#endif
