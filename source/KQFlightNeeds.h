// A building computer player's estimate of what the coming flight's adventure cards will
// demand: meteors and shots by side, engine power, crew, cannons and batteries asked for,
// cargo brought and taken. Every card that may come counts with the chance that it is in
// the flight (certain for the piles the player has looked at, none for cards already
// played) and, for some kinds, with an importance from the opponent's tuning. A plain sum:
// nothing of the flight is simulated.
#ifndef KQ_FLIGHT_NEEDS_H
#define KQ_FLIGHT_NEEDS_H

#include "KQAdventureCardJunkyard.h"
#include "KQShipPlan.h"

#include "Kiln/KilnRefCount.h"

#include <cstdint>
#include <map>
#include <vector>

namespace KQ {

class AdventureCard;
class AdventureCardPile;
class AISettings;

class FlightNeeds {
public:
    struct AdventureCardProbabilty {
        AdventureCard* card = nullptr;
        float probability = 0.0f;
        float importance = 0.0f;
    };
    enum EProjectileType : int32_t { Meteor = 0, Shot = 1 };
    // Hit arrays by side.
    enum Side : int32_t { Front = 0, Back = 1, Left = 2, Right = 3 };
    // Cargo by colour.
    enum Goods : int32_t { Blue = 0, Green = 1, Yellow = 2, Red = 3 };

    // The player count and the round's ship class; then the tuning's importances.
    void PrepareConstants(int32_t players, ShipPlan::Type shipClass);
    void AddCards(const std::vector<Ptr<AdventureCard>>& cards);
    void AddCards(const AdventureCardPile& pile);
    // Each card of the pile not yet known as revealed.
    void AddRevealedPile(const AdventureCardPile& pile);
    // Every output afresh.
    void CalcNeeds();

    void ResetNeeds();
    float CalcCardProbability(const AdventureCard* card) const;
    void CalcNeedsFromCard(AdventureCardProbabilty& card);
    float CalcCardImportance(const AdventureCard& card) const;

    void CalcPiratesNeeds(const AdventureCardProbabilty& card);
    void CalcSlaversNeeds(const AdventureCardProbabilty& card);
    void CalcSmugglersNeeds(const AdventureCardProbabilty& card);
    void CalcCombatZoneNeeds(AdventureCardProbabilty& card);
    void CalcBlackholeNeeds(const AdventureCardProbabilty& card);
    void CalcPlanetsNeeds(const AdventureCardProbabilty& card);
    void CalcMeteoricNeeds(const AdventureCardProbabilty& card);
    void CalcAbandonedStationNeeds(const AdventureCardProbabilty& card);
    void CalcAbandonedShipNeeds(const AdventureCardProbabilty& card);
    void CalcStardustNeeds(const AdventureCardProbabilty& card);
    void CalcEpidemicNeeds(const AdventureCardProbabilty& card);
    void CalcSabotageNeeds(const AdventureCardProbabilty& card);
    // Not part of CalcNeeds: a space-billiards card adds nothing there.
    void CalcSpaceBilliardNeeds(const AdventureCardProbabilty& card);
    void CalcJunkyardNeeds(const AdventureCardProbabilty& card);

    // Adds the weight per projectile letter to the hit arrays.
    void CalcHits(EProjectileType type, const Kiln::String& text, float weight);
    float CalcHitsImportance(const Kiln::String& text) const;
    float CalcCargoGainImportance(const Kiln::String& cargo) const;
    float CalcCargoLostImportance(int32_t amount) const;
    float CalcCrewImportance() const;
    float CalcDaysImportance() const;
    float CalcSabotageImportance() const;
    // One exchange value's worth in credits, or a list's sum.
    static float GetCreditsIncome(const AdventureCardJunkyard::ExchangeValue& value);
    static float GetCreditsIncome(const std::vector<AdventureCardJunkyard::ExchangeValue>& values);
    void CalcJunkyardRowPriceNeeds(const std::vector<AdventureCardJunkyard::ExchangeValue>& price, float weight);
    void CalcJunkyardRowRewardNeeds(const std::vector<AdventureCardJunkyard::ExchangeValue>& reward, float weight);
    // Blue, green, yellow, red counts of a cargo text (colour letter, count digit). "x", a
    // cube of any colour the player picks, goes to any when given, else counts as blue,
    // the least the player would pick.
    static void CountCargo(const Kiln::String& cargo, float counts[4], float* any = nullptr);

    const float* GetSmallMeteorHits() const { return smallMeteorHits; }
    const float* GetBigMeteorHits() const { return bigMeteorHits; }
    const float* GetSmallProjectileHits() const { return smallShotHits; }
    const float* GetBigProjectileHits() const { return bigShotHits; }

    // Inputs.
    AISettings* settings = nullptr;
    std::vector<Ptr<AdventureCard>> allCards;
    std::vector<Ptr<AdventureCard>> revealedCards;
    // The played deck's cards: they do not come again.
    std::vector<Ptr<AdventureCard>> playedCards;
    int32_t strengthKeys[2] = {4, 10};
    int32_t crewKeys[2] = {5, 10};
    int32_t playerCount = 0;
    int32_t classFactor = 1;
    std::map<int32_t, float> relativeStrength;
    std::map<int32_t, float> meetChance;
    std::map<int32_t, float> winChance;
    std::map<int32_t, float> loseChance;
    float combatLossChance = 0.0f;
    float stationChance = 0.0f;
    // By the card's planet count (2 to 4), then the planet.
    float planetShares[3][4] = {};
    float hitsImportance[4][4] = {};
    float daysLostImportance = 0.0f;
    float crewLostImportance = 0.0f;
    float goodsLostImportance = 0.0f;
    float goodsGainImportance = 0.0f;
    float sabotageImportance = 0.0f;

    // Outputs.
    float smallMeteorHits[4] = {};
    float bigMeteorHits[4] = {};
    float smallShotHits[4] = {};
    float bigShotHits[4] = {};
    float engineDemand = 0.0f;
    float openSpaceDemand = 0.0f;
    float crewCountDemand = 0.0f;
    float cannonCountDemand = 0.0f;
    std::map<int32_t, float> enemyStrengthTable;
    std::map<int32_t, float> stationCrewTable;
    float crewLossDemand = 0.0f;
    float crewSaleDemand = 0.0f;
    float expectedGoods[4] = {};
    float expectedGoodsLoss = 0.0f;
    float expectedEpidemics = 0.0f;
    float expectedStardust = 1.0f;
    float junkyardBatteryDemand = 0.0f;
    float junkyardCrewDemand = 0.0f;
    float junkyardGoodsDemand = 0.0f;
    float junkyardRedGoodsDemand = 0.0f;

private:
    // The value at the key, 0 when the table lacks it.
    static float at(const std::map<int32_t, float>& table, int32_t key);
    // Adds only to a key the table has: a strength or crew count outside it is no demand.
    static void addAt(std::map<int32_t, float>& table, int32_t key, float amount);
};

}  // namespace KQ

#endif
