/*
 * Turns the set of adventure cards a flight may draw into weighted demands on a ship: engines,
 * cannons, crew, expected hits, goods gained and goods lost. PrepareConstants sets the chance
 * tables and importances from the player count and ship class, and it has to run before CalcNeeds,
 * which reads its key ranges and factors. The card lists are filled through AddCards and
 * AddRevealedPile. CalcNeeds then zeroes the totals, gives each card a probability and an
 * importance, and passes it to the method for its type, which adds probability-weighted amounts to
 * the shared member totals.
 */
#include "KQFlightNeeds.h"

#include "KQAISettings.h"
#include "KQAdventureCard.h"
#include "KQAdventureCardKinds.h"
#include "KQAdventureCardPile.h"
#include "KQGameSession.h"
#include "KQSingleFlightEvaluationDescription.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace KQ {

namespace {

// Cards are matched by address, not by content, so two separate card objects with equal data count
// as different cards.
bool holds(const std::vector<Ptr<AdventureCard>>& cards, const AdventureCard* card)
{
    return std::any_of(cards.begin(), cards.end(), [card](const Ptr<AdventureCard>& c) { return c.Get() == card; });
}

// The decks write losses ("crew", "payout", the combat penalties) as plain amounts or as
// negative numbers: either way a demand is the amount's size.
float amountOf(int32_t value)
{
    return float(std::abs(value));
}

// The case of the letter plays no part here; isBig reads it separately. Any character other than
// D, L or R lands on Front, so 'f' and an unexpected symbol are treated alike.
int sideOf(char letter)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, and plain char may be signed.
    char const upper = char(std::toupper(static_cast<unsigned char>(letter)));
    return upper == 'D'   ? FlightNeeds::Back
           : upper == 'L' ? FlightNeeds::Left
           : upper == 'R' ? FlightNeeds::Right
                          : FlightNeeds::Front;
}

// A capital letter marks a big projectile and a small letter a small one, so "Ldd" means one big
// hit from the left and two small ones from the back.
bool isBig(char letter)
{
    return std::isupper(static_cast<unsigned char>(letter)) != 0;
}

}  // namespace

// A missing key reads as 0 and is not created, so a strength outside the prepared range has a
// chance of 0 and its products vanish.
float FlightNeeds::at(const std::map<int32_t, float>& table, int32_t key)
{
    auto const found = table.find(key);
    return found == table.end() ? 0.0f : found->second;
}

// Adds only to keys that already exist. ResetNeeds creates those keys, so a card whose strength or
// crew condition lies outside the prepared range is dropped here without growing the table.
void FlightNeeds::addAt(std::map<int32_t, float>& table, int32_t key, float amount)
{
    auto const found = table.find(key);
    if (found != table.end())
        found->second += amount;
}

// Reads cargo as pairs of a colour letter and a digit: "g2r1" gives two green and one red. The
// counts are overwritten, not added to. The letter 'x' goes to any when the caller passes that
// pointer and is counted as blue otherwise.
void FlightNeeds::CountCargo(const Kiln::String& cargo, float counts[4], float* any)
{
    for (int i = 0; i < 4; ++i)
        counts[i] = 0.0f;
    if (any)
        *any = 0.0f;
    // Testing i + 1 keeps the digit read inside the string, so a last letter without a digit is
    // ignored. The step is 2 even after a bad pair, so one stray character shifts the pairing of
    // everything behind it.
    for (int i = 0; i + 1 < cargo.length(); i += 2) {
        char const digit = cargo[i + 1];
        if (digit < '1' || digit > '9')
            continue;
        if (cargo[i] == 'x' && any) {
            *any += float(digit - '0');
            continue;
        }
        // An 'x' gets this far only when any is null. An unknown letter gives -1 and its pair is
        // skipped.
        int const colour = cargo[i] == 'b' || cargo[i] == 'x' ? Blue
                           : cargo[i] == 'g'                  ? Green
                           : cargo[i] == 'y'                  ? Yellow
                           : cargo[i] == 'r'                  ? Red
                                                              : -1;
        if (colour >= 0)
            counts[colour] += float(digit - '0');
    }
}

// Fills the chance tables for one player count and ship class. Call it again when either changes,
// since the card methods read only the stored results.
void FlightNeeds::PrepareConstants(int32_t players, ShipPlan::Type shipClass)
{
    playerCount = players;
    switch (shipClass) {
    case ShipPlan::TypeI:
        classFactor = 1;
        break;
    case ShipPlan::TypeII:
        classFactor = 2;
        break;
    case ShipPlan::TypeIII:
    case ShipPlan::TypeIIIA:
        classFactor = 3;
        break;
    // Any other ship class leaves classFactor at the value it had before.
    default:
        break;
    }
    strengthKeys[0] = 4;
    strengthKeys[1] = 10;
    crewKeys[0] = 5;
    crewKeys[1] = 10;
    float const p = float(players);
    // Both ends are included, giving strengths 4 to 10. With class factor 1, four players and
    // strength 6: a = 6 / 6 = 1, the meet chance is 6 / 9 = 0.67, the win chance 0.67 * 2 / 3 =
    // 0.44 and the lose chance 0.67 * 1 / 2 = 0.33. A higher strength raises a, which lowers the
    // win share of a meeting and raises the lose share.
    for (int32_t s = strengthKeys[0]; s <= strengthKeys[1]; ++s) {
        float const a = float(s) / float(2 * classFactor + 4);
        float const b = (5.0f * a + 1.0f) / (5.0f * a + p);
        relativeStrength[s] = a;
        meetChance[s] = b;
        winChance[s] = b * 2.0f / (2.0f + a * a);
        loseChance[s] = b * a * a / (a * a + 1.0f);
    }
    // These four rising limits are capped at 1 because small player counts would push them above
    // it. With four players they are 0.5, 0.67, 0.83 and 1.
    float const g = std::min(3.0f / (p + 2.0f), 1.0f);
    float const l = std::min(4.0f / (p + 2.0f), 1.0f);
    float const m0 = std::min(5.0f / (p + 2.0f), 1.0f);
    float const m1 = std::min(6.0f / (p + 2.0f), 1.0f);
    combatLossChance = 3.0f / (p + 2.0f);
    stationChance = 5.0f / (p + 4.0f);
    // Row n is for a card with n + 2 planets, and the column is the planet's place in the card's
    // list. The small offsets cancel within a row, so the rows add up to l, m0 and m1. For four
    // players and three planets the shares are 0.425, 0.167 and 0.242, together 0.83.
    float const shares[3][4] = {
        {g - 0.1f, l - g + 0.1f, 0.0f, 0.0f},
        {g - 0.075f, l - g, m0 - l + 0.075f, 0.0f},
        {g - 0.05f, l - g - 0.025f, m0 - l + 0.025f, m1 - m0 + 0.05f},
    };
    // Copies the table as one flat run, so the 12 has to stay equal to 3 rows of 4. The 16 for the
    // hit importances below depends on its 4 by 4 shape in the same way.
    std::copy(&shares[0][0], &shares[0][0] + 12, &planetShares[0][0]);
    // Without settings the importances keep the values they already hold.
    if (settings) {
        std::copy(&settings->hitsImportance[0][0], &settings->hitsImportance[0][0] + 16, &hitsImportance[0][0]);
        daysLostImportance = settings->daysLostImportance;
        crewLostImportance = settings->crewLostImportance;
        goodsLostImportance = settings->goodsLostImportance;
        goodsGainImportance = settings->goodsGainImportance;
        sabotageImportance = settings->sabotageImportance;
    }
}

// Appends without looking for duplicates. A card added twice is visited twice by CalcNeeds and
// also counts twice in the total that CalcCardProbability works from.
void FlightNeeds::AddCards(const std::vector<Ptr<AdventureCard>>& cards)
{
    allCards.insert(allCards.end(), cards.begin(), cards.end());
}

void FlightNeeds::AddCards(const AdventureCardPile& pile)
{
    AddCards(pile.GetCards());
}

// Null cards and cards already known are skipped, so showing the same pile again is harmless. The
// size of revealedCards enters the probability formula, and a repeated entry would distort it.
void FlightNeeds::AddRevealedPile(const AdventureCardPile& pile)
{
    for (Ptr<AdventureCard> const& card : pile.GetCards())
        if (card && !holds(revealedCards, card.Get()))
            revealedCards.push_back(card);
}

// Clears the totals so that CalcNeeds can be run again without adding to its last result. It also
// creates the table keys that addAt relies on, which is why it depends on the ranges set by
// PrepareConstants.
void FlightNeeds::ResetNeeds()
{
    for (float* hits : {smallMeteorHits, bigMeteorHits, smallShotHits, bigShotHits, expectedGoods})
        std::fill(hits, hits + 4, 0.0f);
    engineDemand = openSpaceDemand = crewCountDemand = cannonCountDemand = 0.0f;
    // Zeroes entries already in the table first, including any outside the current key range; the
    // later loops then make sure that every key in the range exists.
    for (auto& entry : enemyStrengthTable)
        entry.second = 0.0f;
    for (auto& entry : stationCrewTable)
        entry.second = 0.0f;
    for (int32_t s = strengthKeys[0]; s <= strengthKeys[1]; ++s)
        enemyStrengthTable[s] = 0.0f;
    for (int32_t c = crewKeys[0]; c <= crewKeys[1]; ++c)
        stationCrewTable[c] = 0.0f;
    crewLossDemand = crewSaleDemand = expectedGoodsLoss = expectedEpidemics = 0.0f;
    // Starts at 1 rather than 0, so two stardust cards with probability 0.5 each bring it to 2.
    expectedStardust = 1.0f;
    junkyardBatteryDemand = junkyardCrewDemand = junkyardGoodsDemand = junkyardRedGoodsDemand = 0.0f;
}

// Played is tested before revealed, so a card in both lists counts as 0. For an unknown card with
// class factor 1, 20 cards in all, 3 revealed and 1 played, 16 are unseen and 8 - 3 = 5 places are
// open, giving 5 / 16 = 0.31.
float FlightNeeds::CalcCardProbability(const AdventureCard* card) const
{
    if (holds(playedCards, card))
        return 0.0f;
    if (holds(revealedCards, card))
        return 1.0f;
    // The flight deck holds 8 cards per class step, the revealed ones known; the rest come
    // from the cards nobody has seen. With none unseen left, an unknown card cannot come.
    float const unseen = float(allCards.size()) - float(revealedCards.size()) - float(playedCards.size());
    if (unseen <= 0.0f)
        return 0.0f;
    float const p = (8.0f * float(classFactor) - float(revealedCards.size())) / unseen;
    // The clamp covers both ends: more revealed cards than the deck size gives a negative value,
    // and fewer unseen cards than open places gives one above 1.
    return std::clamp(p, 0.0f, 1.0f);
}

void FlightNeeds::CalcNeeds()
{
    ResetNeeds();
    for (Ptr<AdventureCard> const& card : allCards) {
        if (!card)
            continue;
        // The record lives for one card only. What lasts is the amounts its handler adds to the
        // member totals.
        AdventureCardProbabilty record;
        record.card = card.Get();
        record.probability = CalcCardProbability(card.Get());
        CalcNeedsFromCard(record);
    }
}

// Says how much one card matters, apart from how likely it is. Types that return 0 either have
// handlers that ignore the importance or, like the combat zone, work it out line by line.
float FlightNeeds::CalcCardImportance(const AdventureCard& card) const
{
    switch (card.type) {
    case AdventureCard::Sabotage:
        return CalcSabotageImportance();
    case AdventureCard::AbandonedStation:
        if (auto const* station = dynamic_cast<const AdventureCardAbandonedStation*>(&card))
            return CalcCargoGainImportance(station->cargo);
        return 0.0f;
    case AdventureCard::AbandonedShip:
    case AdventureCard::Slavers:
        return CalcCrewImportance();
    case AdventureCard::Smugglers:
        if (auto const* smugglers = dynamic_cast<const AdventureCardSmugglers*>(&card))
            return CalcCargoLostImportance(smugglers->payout);
        return 0.0f;
    case AdventureCard::Pirates:
        if (auto const* pirates = dynamic_cast<const AdventureCardPirates*>(&card))
            return CalcHitsImportance(pirates->fire);
        return 0.0f;
    default:
        return 0.0f;
    }
}

void FlightNeeds::CalcNeedsFromCard(AdventureCardProbabilty& card)
{
    if (!card.card)
        return;
    // Has to come before the switch, because several handlers multiply by card.importance.
    card.importance = CalcCardImportance(*card.card);
    switch (card.card->type) {
    case AdventureCard::OpenSpace:
    case AdventureCard::Blackhole:
        CalcBlackholeNeeds(card);
        break;
    case AdventureCard::Stardust:
        CalcStardustNeeds(card);
        break;
    case AdventureCard::Epidemic:
        CalcEpidemicNeeds(card);
        break;
    case AdventureCard::Sabotage:
    case AdventureCard::SpaceBilliards:
        // A space-billiards card has importance 0 and so adds nothing.
        CalcSabotageNeeds(card);
        break;
    case AdventureCard::AbandonedStation:
        CalcAbandonedStationNeeds(card);
        break;
    case AdventureCard::AbandonedShip:
        CalcAbandonedShipNeeds(card);
        break;
    case AdventureCard::Planets:
        CalcPlanetsNeeds(card);
        break;
    case AdventureCard::Smugglers:
        CalcSmugglersNeeds(card);
        break;
    case AdventureCard::Slavers:
        CalcSlaversNeeds(card);
        break;
    case AdventureCard::Pirates:
        CalcPiratesNeeds(card);
        break;
    case AdventureCard::Meteoric:
        CalcMeteoricNeeds(card);
        break;
    case AdventureCard::CombatZone:
        CalcCombatZoneNeeds(card);
        break;
    case AdventureCard::Junkyard:
        CalcJunkyardNeeds(card);
        break;
    default:
        break;
    }
}

// Shared by open space and black holes: each adds its bare probability, with no importance factor,
// so engineDemand mixes these with the importance-weighted amounts from combat zones.
void FlightNeeds::CalcBlackholeNeeds(const AdventureCardProbabilty& card)
{
    engineDemand += card.probability;
    openSpaceDemand += card.probability;
}

void FlightNeeds::CalcStardustNeeds(const AdventureCardProbabilty& card)
{
    expectedStardust += card.probability;
}

void FlightNeeds::CalcEpidemicNeeds(const AdventureCardProbabilty& card)
{
    expectedEpidemics += card.probability;
}

void FlightNeeds::CalcSabotageNeeds(const AdventureCardProbabilty& card)
{
    crewCountDemand += card.importance * card.probability;
}

void FlightNeeds::CalcAbandonedStationNeeds(const AdventureCardProbabilty& card)
{
    auto const* station = dynamic_cast<const AdventureCardAbandonedStation*>(card.card);
    if (!station)
        return;
    // A crew condition outside 5 to 10 has no key and adds nothing here, but the station's goods
    // below are still counted.
    addAt(stationCrewTable, station->condition, stationChance * card.probability * card.importance);
    float counts[4];
    CountCargo(station->cargo, counts);
    // With four players stationChance is 5 / 8 = 0.625, so a certain station with two green cubes
    // adds 2 * 0.625 * 0.5 = 0.625 green.
    for (int i = 0; i < 4; ++i)
        expectedGoods[i] += counts[i] * stationChance * card.probability * 0.5f;
}

void FlightNeeds::CalcAbandonedShipNeeds(const AdventureCardProbabilty& card)
{
    if (auto const* ship = dynamic_cast<const AdventureCardAbandonedShip*>(card.card))
        crewSaleDemand += stationChance * amountOf(ship->crew) * card.importance * card.probability * 0.3f;
}

void FlightNeeds::CalcPlanetsNeeds(const AdventureCardProbabilty& card)
{
    auto const* planets = dynamic_cast<const AdventureCardPlanets*>(card.card);
    // Shares exist for cards of 2 to 4 planets only.
    if (!planets || planets->planets.size() < 2 || planets->planets.size() > 4)
        return;
    float const* shares = planetShares[planets->planets.size() - 2];
    for (size_t i = 0; i < planets->planets.size(); ++i) {
        float counts[4];
        CountCargo(planets->planets[i], counts);
        for (int c = 0; c < 4; ++c)
            expectedGoods[c] += counts[c] * shares[i] * card.probability;
    }
}

// One strength value drives three results: the meet chance weights the demand for strength, the
// win chance the reward goods, and the lose chance the goods lost. With a lose chance of 0.33, a
// probability of 0.5 and a payout of 2, the expected loss is 0.33.
void FlightNeeds::CalcSmugglersNeeds(const AdventureCardProbabilty& card)
{
    auto const* smugglers = dynamic_cast<const AdventureCardSmugglers*>(card.card);
    if (!smugglers)
        return;
    int32_t const s = smugglers->condition;
    addAt(enemyStrengthTable, s, at(meetChance, s) * card.probability * card.importance);
    float counts[4];
    CountCargo(smugglers->rewardCargo, counts);
    for (int c = 0; c < 4; ++c)
        expectedGoods[c] += counts[c] * at(winChance, s) * card.probability;
    expectedGoodsLoss += card.probability * at(loseChance, s) * amountOf(smugglers->payout);
}

// Works like the smugglers' method, but a defeat costs crew, and the reward is not counted in any
// total.
void FlightNeeds::CalcSlaversNeeds(const AdventureCardProbabilty& card)
{
    auto const* slavers = dynamic_cast<const AdventureCardSlavers*>(card.card);
    if (!slavers)
        return;
    int32_t const s = slavers->condition;
    addAt(enemyStrengthTable, s, at(meetChance, s) * card.probability * card.importance);
    crewLossDemand += at(loseChance, s) * amountOf(slavers->payout) * card.probability;
}

void FlightNeeds::CalcPiratesNeeds(const AdventureCardProbabilty& card)
{
    auto const* pirates = dynamic_cast<const AdventureCardPirates*>(card.card);
    if (!pirates)
        return;
    int32_t const s = pirates->condition;
    addAt(enemyStrengthTable, s, at(meetChance, s) * card.probability * card.importance);
    // The shots count only for a lost fight, so the lose chance is part of the weight given to
    // every hit.
    CalcHits(Shot, pirates->fire, at(loseChance, s) * card.probability);
}

void FlightNeeds::CalcMeteoricNeeds(const AdventureCardProbabilty& card)
{
    if (auto const* swarm = dynamic_cast<const AdventureCardMeteoric*>(card.card))
        CalcHits(Meteor, swarm->meteors, card.probability);
}

// Each line pairs a penalty with a criterion. The penalty sets how much the line matters, and the
// criterion picks which demand receives that weight, so the penalty switch has to run first.
void FlightNeeds::CalcCombatZoneNeeds(AdventureCardProbabilty& card)
{
    auto const* zone = dynamic_cast<const AdventureCardCombatZone*>(card.card);
    if (!zone)
        return;
    float const p = card.probability;
    // The importance carries over from one line to the next unless a penalty sets it.
    float q = card.importance;
    for (AdventureCardCombatZone::Competition const& line : zone->competitions) {
        switch (line.penalty) {
        case AdventureCardCombatZone::PenaltyCrew:
            crewLossDemand += combatLossChance * amountOf(zone->penaltyCrew) * p;
            q = CalcCrewImportance();
            break;
        // Lost days have no running total of their own; they show only through the importance
        // given to the criterion.
        case AdventureCardCombatZone::PenaltyDays:
            q = CalcDaysImportance();
            break;
        case AdventureCardCombatZone::PenaltyFire:
            // Adds to q where the other penalties replace it. A fire line after a days line
            // therefore weighs the days importance plus the importance of the hits.
            q += CalcHitsImportance(zone->penaltyFire);
            CalcHits(Shot, zone->penaltyFire, combatLossChance * p);
            break;
        case AdventureCardCombatZone::PenaltyCargo:
            expectedGoodsLoss += combatLossChance * amountOf(zone->penaltyCargo) * p;
            q = CalcCargoLostImportance(zone->penaltyCargo);
            break;
        default:
            break;
        }
        switch (line.criterion) {
        case AdventureCardCombatZone::LeastCrew:
            crewCountDemand += q * p;
            break;
        case AdventureCardCombatZone::LeastEngines:
            engineDemand += q * p;
            break;
        case AdventureCardCombatZone::LeastCannons:
            cannonCountDemand += q * p;
            break;
        default:
            break;
        }
    }
    // Leaves the last line's importance in the record, which is why this method takes it by
    // non-const reference.
    card.importance = q;
}

void FlightNeeds::CalcSpaceBilliardNeeds(const AdventureCardProbabilty& card)
{
    auto const* billiards = dynamic_cast<const AdventureCardSpaceBilliard*>(card.card);
    if (!billiards || billiards->meteorRows.empty())
        return;
    float const weight = card.probability * 0.75f / float(billiards->meteorRows.size());
    for (Kiln::String const& row : billiards->meteorRows)
        CalcHits(Meteor, row, weight);
}

// Splits the card's probability over its rows by the income of each reward; the price does not
// affect the split. With incomes 2 and 6 and a probability of 0.5, the rows weigh 0.125 and 0.375.
void FlightNeeds::CalcJunkyardNeeds(const AdventureCardProbabilty& card)
{
    auto const* junkyard = dynamic_cast<const AdventureCardJunkyard*>(card.card);
    if (!junkyard)
        return;
    std::vector<float> incomes;
    float sum = 0.0f;
    for (size_t row = 0; row < junkyard->rows.size(); ++row) {
        incomes.push_back(GetCreditsIncome(junkyard->GetReward(row)));
        sum += incomes.back();
    }
    // A ship takes a row in proportion to what it pays; rows that pay nothing give no
    // weights at all, and the card is left out.
    if (!(sum > 0.0f))
        return;
    for (size_t row = 0; row < junkyard->rows.size(); ++row) {
        float const weight = incomes[row] / sum * card.probability;
        CalcJunkyardRowPriceNeeds(junkyard->GetPrice(row), weight);
        CalcJunkyardRowRewardNeeds(junkyard->GetReward(row), weight);
    }
}

void FlightNeeds::CalcJunkyardRowPriceNeeds(const std::vector<AdventureCardJunkyard::ExchangeValue>& price,
                                            float weight)
{
    using Value = AdventureCardJunkyard::ExchangeValue;
    for (Value const& value : price) {
        switch (value.type) {
        case Value::Batteries:
            junkyardBatteryDemand += amountOf(value.value) * weight;
            break;
        case Value::Crew:
            // Crew is counted by the tokens GetValues returns, not by value.value. Prices pass
            // true, while GetCreditsIncome passes false for rewards.
            junkyardCrewDemand += float(AdventureCardJunkyard::GetValues({value}, true).tokens.size()) * weight;
            break;
        case Value::Cargo:
            // Red goods are kept in a total of their own; a cube of any colour is counted with the
            // other three colours.
            junkyardGoodsDemand +=
                float(value.yellowCount + value.greenCount + value.blueCount + value.anyCount) * weight;
            junkyardRedGoodsDemand += float(value.redCount) * weight;
            break;
        case Value::Meteors:
            CalcHits(Meteor, value.projectiles, weight);
            break;
        case Value::Missiles:
            CalcHits(Shot, value.projectiles, weight);
            break;
        default:
            break;
        }
    }
}

void FlightNeeds::CalcJunkyardRowRewardNeeds(const std::vector<AdventureCardJunkyard::ExchangeValue>& reward,
                                             float weight)
{
    for (AdventureCardJunkyard::ExchangeValue const& value : reward) {
        if (value.type != AdventureCardJunkyard::ExchangeValue::Cargo)
            continue;
        // Cubes of any colour are booked as blue, the same choice CountCargo makes when it gets no
        // any pointer.
        expectedGoods[Blue] += weight * float(value.blueCount + value.anyCount);
        expectedGoods[Green] += weight * float(value.greenCount);
        expectedGoods[Yellow] += weight * float(value.yellowCount);
        expectedGoods[Red] += weight * float(value.redCount);
    }
}

// Puts every kind of reward on one scale, in credits, so that rows can be compared. Four credits
// and two batteries make 4 + 2 * 0.5 = 5.
float FlightNeeds::GetCreditsIncome(const AdventureCardJunkyard::ExchangeValue& value)
{
    using Value = AdventureCardJunkyard::ExchangeValue;
    switch (value.type) {
    case Value::Batteries:
        return 0.5f * float(value.value);
    case Value::Crew:
        return 0.5f * float(AdventureCardJunkyard::GetValues({value}, false).tokens.size());
    case Value::Credits:
        return float(value.value);
    case Value::Cargo: {
        GameSession const* session = GetZUDezeSession();
        // Cargo is priced by the current flight of the session, so without a session it is worth
        // 0, and a row that pays only cargo then gets no weight.
        if (!session)
            return 0.0f;
        // GetCargoValue is given the counts from red down to blue, so keep this order when
        // changing the call.
        return 0.8f * float(session->GetCurrentFlightEvalDescription().GetCargoValue(
                          value.redCount, value.yellowCount, value.greenCount, value.blueCount));
    }
    case Value::FlightDays:
        return 0.3f * float(value.value);
    default:
        return 0.0f;
    }
}

float FlightNeeds::GetCreditsIncome(const std::vector<AdventureCardJunkyard::ExchangeValue>& values)
{
    float sum = 0.0f;
    for (AdventureCardJunkyard::ExchangeValue const& value : values)
        sum += GetCreditsIncome(value);
    return sum;
}

// Each character is one projectile and adds the full weight, so "Ll" with weight 0.5 adds 0.5 to
// the big and 0.5 to the small hits on the left. A separator in the text would count as a small
// hit from the front.
void FlightNeeds::CalcHits(EProjectileType type, const Kiln::String& text, float weight)
{
    for (int i = 0; i < text.length(); ++i) {
        bool const big = isBig(text[i]);
        float* hits = type == Meteor ? (big ? bigMeteorHits : smallMeteorHits) : (big ? bigShotHits : smallShotHits);
        hits[sideOf(text[i])] += weight;
    }
}

float FlightNeeds::CalcHitsImportance(const Kiln::String& text) const
{
    float sum = 0.0f;
    // Small hits read row 2 and big hits row 3 of hitsImportance. Callers pass only enemy fire, so
    // meteors are not weighed here.
    for (int i = 0; i < text.length(); ++i)
        sum += hitsImportance[isBig(text[i]) ? 3 : 2][sideOf(text[i])];
    return sum;
}

float FlightNeeds::CalcCargoGainImportance(const Kiln::String& cargo) const
{
    // By colour as CountCargo orders them; a cube of any colour counts 1.
    static constexpr float kWorth[4] = {0.7f, 0.9f, 1.1f, 1.2f};
    float counts[4];
    float any = 0.0f;
    // Passing the any pointer keeps 'x' cubes out of the blue count; they would otherwise be
    // valued at the blue rate instead of 1.
    CountCargo(cargo, counts, &any);
    float sum = any * goodsGainImportance;
    for (int c = 0; c < 4; ++c)
        sum += counts[c] * goodsGainImportance * kWorth[c];
    return sum;
}

// Grows in a straight line with the amount whatever its sign: 3 and -3 both give three times
// goodsLostImportance.
float FlightNeeds::CalcCargoLostImportance(int32_t amount) const
{
    return goodsLostImportance * amountOf(amount);
}

// A flat value that does not grow with the number of crew lost; the handlers for slavers,
// abandoned ships and combat zones bring in the crew count separately.
float FlightNeeds::CalcCrewImportance() const
{
    return crewLostImportance;
}

float FlightNeeds::CalcDaysImportance() const
{
    return daysLostImportance;
}

float FlightNeeds::CalcSabotageImportance() const
{
    return sabotageImportance;
}

}  // namespace KQ
