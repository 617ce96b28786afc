// Expected projectile hits, open spaces and the prices of losses, priced on the real ship: the
// only state they change is the loss chance of tiles, which the rating resets when it ends.
#include "KQFlightAI.h"

#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQPlayerScore.h"
#include "KQShip.h"
#include "KQShipPart.h"
#include "KQShipPartKinds.h"
#include "KQShipPartType.h"
#include "KQShipTokenManager.h"
#include "KQTokens.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace KQ {

namespace {

using StepTable = SingleFlightEvaluationDescription::StepTable;

// Steps of one line's expected hits: more would be no projectile a card can bring.
constexpr int kMaxStepsPerLine = 64;

ShipPartType* namedType(ShipPartTypeManager::Named which)
{
    return ShipPartTypeManager::GetNamedIfAny(which);
}

int32_t valueAt(StepTable const& table, int32_t key)
{
    auto const it = table.find(key);
    return it == table.end() ? 0 : it->second;
}

// The value under the greatest key from 0 to count.
int32_t stepValue(StepTable const& table, int32_t count)
{
    if (count < 0)
        return 0;
    // upper_bound finds the first key above count, so the entry before it applies. With keys 0, 2
    // and 5 and a count of 4 it finds 5 and steps back to 2.
    auto it = table.upper_bound(count);
    if (it == table.begin())
        return 0;
    --it;
    return it->first >= 0 ? it->second : 0;
}

// Measures the step against the entry for 0, so a count of 0 scores 0 whatever the table gives
// there. With 0 worth -2 and 3 worth 6, a count of 3 yields 8.
int32_t relativeStepValue(StepTable const& table, int32_t count)
{
    int32_t const v = stepValue(table, count);
    return !table.empty() && table.begin()->first <= 0 ? v - valueAt(table, 0) : v;
}

// Cargo tokens aboard by colour, queued ones left out; index by TokenCargo colour.
std::array<int32_t, 5> cargoAboard(Ship const& ship)
{
    std::array<int32_t, 5> counts{};
    ship.GetTokenManager()->ForEachToken(nullptr, true, [&counts](Token const& token, ShipPart*) {
        int const colour = token.kind == Token::Cargo ? int(static_cast<TokenCargo const&>(token).cargoType) : 0;
        if (colour > 0 && colour < 5)
            ++counts[size_t(colour)];
    });
    return counts;
}

// The part of the expected hits one step prices: the fraction first, then whole hits.
float stepOf(float amount)
{
    // An amount of 2.3 is taken as 0.3, then 1, then 1. An amount of 0 would give 1 too, so
    // callers ask only while something is left.
    float const fraction = amount - std::floor(amount);
    return fraction > 0.0f ? fraction : 1.0f;
}

}  // namespace

// Demand and worth grow by the same chance and weight, because finishRating divides one sum by the
// other to get the average worth of a battery.
void FlightAI::UpdateScoreForProjectile(float loss, float chance, float weight, ShipRating& rating, bool battery)
{
    if (battery) {
        rating.batteriesNeeded += chance * weight;
        rating.batteryWorth += loss * chance * weight;
    } else {
        rating.credits -= loss * chance * weight;
    }
}

// Turns the expected projectile counts of a rating into credits and battery demand. Each side is
// combined with each line a roll of two dice can pick; the first tile met there decides whether a
// hit does nothing, can be stopped with a battery, or gets through.
void FlightAI::ResolveProjectileHits(Player* rated, ShipRating& r)
{
    Ship* const ship = rated ? rated->ship.Get() : nullptr;
    if (!ship)
        return;
    // Pricing a hit changes only the loss chances of tiles, which breaking does not read.
    ShipsStandStill const still(*this);
    // The order of the sides is shared with the arrays in ShipRating and with kOnwards. Capitals
    // ask about big projectiles, small letters about small ones.
    static char const kSides[ShipRating::kSides] = {'U', 'R', 'D', 'L'};
    // The way a projectile from each side travels on: down, left, up, right.
    static int const kOnwards[ShipRating::kSides] = {2, 3, 0, 1};
    for (int s = 0; s < ShipRating::kSides; ++s) {
        if (r.smallMeteors[s] <= 0.0f && r.bigMeteors[s] <= 0.0f && r.smallShots[s] <= 0.0f && r.bigShots[s] <= 0.0f)
            continue;
        char const big = kSides[s];
        char const small = char(std::tolower(static_cast<unsigned char>(big)));
        bool const shielded = !ship->FindShieldsToDeflect(small).empty();
        for (int line = 2; line <= 12; ++line) {
            // The odds of a sum of two dice: 7 gives 6/36, 2 and 12 give 1/36 each.
            float const chance = float(6 - std::abs(line - 7)) / 36.0f;
            Ptr<ShipPart> part = ship->GetFirstPartInDirection(big, line);
            if (!part)
                continue;
            float need = 0.0f;
            float loss = 0.0f;
            if (r.smallMeteors[s] > 0.0f && part->IsVulnerable(true, small))
                (shielded ? need : loss) = chance * r.smallMeteors[s];
            if (r.bigMeteors[s] > 0.0f && part->IsVulnerable(true, big)) {
                // The first gun offered decides. No gun means the hit gets through, a gun that
                // needs energy costs a battery, and one that needs none adds nothing to either
                // sum.
                std::vector<Ptr<ShipSlot>> const guns = ship->FindGunsToBlastMeteor(big, line);
                Ptr<ShipPart> const gun = guns.empty() ? nullptr : guns.front()->GetPart();
                if (guns.empty())
                    loss += chance * r.bigMeteors[s];
                else if (gun && gun->type && gun->type->IsEnergyPowered())
                    need += chance * r.bigMeteors[s];
            }
            if (r.smallShots[s] > 0.0f && part->IsVulnerable(false, small))
                (shielded ? need : loss) += chance * r.smallShots[s];
            if (r.bigShots[s] > 0.0f && part->IsVulnerable(false, big))
                loss += chance * r.bigShots[s];
            // Added before the loop below, which counts need down to nothing.
            r.batteriesNeeded += need;
            // A hit a battery can stop adds its price to the batteries' worth; later hits
            // of the line meet the tile behind.
            int steps = 0;
            // With need at 1.3 the outermost tile is priced for 0.3 of a hit and the tile behind
            // it for a full one. Part and steps carry over into the loss loop, so its hits go on
            // from the next tile and both loops share one limit.
            while (need > 0.0f && part && steps++ < kMaxStepsPerLine) {
                float const step = stepOf(need);
                Ptr<ShipSlot> const slot = ship->GetSlot(part);
                r.batteryWorth += GetPenaltyForLosingPart(*ship, slot, step);
                need -= step;
                part = ship->GetNeighbouringPart(slot, kOnwards[s]);
            }
            while (loss > 0.0f && part && steps++ < kMaxStepsPerLine) {
                float const step = stepOf(loss);
                Ptr<ShipSlot> const slot = ship->GetSlot(part);
                r.credits -= GetPenaltyForLosingPart(*ship, slot, step);
                loss -= step;
                part = ship->GetNeighbouringPart(slot, kOnwards[s]);
            }
        }
    }
}

// Counts nested guards, so an inner one does not drop the stored breakings when it ends. While the
// outermost lives, no ship may change in a way that alters how it breaks, because breakOnce
// answers from the store.
FlightAI::ShipsStandStill::ShipsStandStill(FlightAI& owner) : ai(owner)
{
    ++ai.standingStill;
}

FlightAI::ShipsStandStill::~ShipsStandStill()
{
    if (--ai.standingStill == 0)
        ai.brokenCells.clear();
}

// Hands back the stored result for the same ship, slot and cardsLeft, or breaks the ship and
// stores it. The reference points into brokenCells, so it must not be used after the outermost
// guard has emptied that.
const Ship::ShipBreakingResults& FlightAI::breakOnce(Ship& ship, const Ptr<ShipSlot>& hit)
{
    for (BrokenCell const& cell : brokenCells)
        if (cell.ship == &ship && cell.hit == hit && cell.cardsLeft == cardsLeft)
            return cell.results;
    brokenCells.push_back(BrokenCell{&ship, hit, cardsLeft, ship.BreakTheShip(hit, cardsLeft)});
    return brokenCells.back().results;
}

// Gives the price of a hit on one slot as a cost to subtract, scaled by weight, the expected share
// of a hit. It also raises the loss chance of the tiles that would go.
float FlightAI::GetPenaltyForLosingPart(Ship& ship, Ptr<ShipSlot> hit, float weight)
{
    // Taken before breakOnce, since results refers into the store: without an outer guard the
    // store is emptied when this one ends, at the return.
    ShipsStandStill const still(*this);
    Ship::ShipBreakingResults const& results = breakOnce(ship, hit);
    if (results.keptPiece < 0 || size_t(results.keptPiece) >= results.pieces.size())
        return 0.0f;
    Ship::ShipPiece const& kept = results.pieces[size_t(results.keptPiece)];
    // Without crew on the kept piece the price is that of leaving the flight. That is held as a
    // change in credits, hence the minus, and no tile is marked on this path.
    if (!kept.hasCrew) {
        std::pair<float, float> const leaving = GetPriceOfLosing(ship.GetKQOwner());
        return -weight * leaving.first;
    }
    float price = 0.0f;
    auto const lose = [&](Ptr<ShipSlot> const& cell, bool raise) {
        Ptr<ShipPart> const part = cell ? cell->GetPart() : nullptr;
        if (!part)
            return;
        price += float(GetPriceOfShipPart(ship, part.Get()));
        if (raise)
            part->loosingProbability = std::min(part->loosingProbability + weight, 1.0f);
    };
    for (Ptr<ShipSlot> const& cell : results.destroyedSlots)
        lose(cell, true);
    for (size_t i = 0; i < results.pieces.size(); ++i)
        if (i != size_t(results.keptPiece))
            for (Ptr<ShipSlot> const& cell : results.pieces[i].cells)
                lose(cell, true);
    // Fragile tiles add to the price, but their loss chance stays as it was.
    for (Ptr<ShipSlot> const& cell : results.fragileSlots)
        lose(cell, false);
    // The price grows with the root of the cards to come: with 3 left the factor is 2 * 0.6 = 1.2,
    // with none left 0.6.
    return std::sqrt(float(cardsLeft) + 1.0f) * price * 0.6f * weight;
}

int32_t FlightAI::GetPriceOfShipPart(Ship& ship, ShipPart* part)
{
    if (!part)
        return 0;
    SingleFlightEvaluationDescription const& scoring = rules();
    ShipPartType const* const type = part->getType(false);
    struct Special {
        ShipPartTypeManager::Named kind;
        StepTable const* table;
    };
    Special const counted[] = {
        {ShipPartTypeManager::Radioactive, &scoring.radioactiveCargoValues},
        {ShipPartTypeManager::Booze, &scoring.fragileCargoValues},
        {ShipPartTypeManager::Explosive, &scoring.explosiveCargoValues},
    };
    for (Special const& special : counted) {
        // The null test matters: a kind that is not there would otherwise match a tile without a
        // type.
        ShipPartType const* const kind = namedType(special.kind);
        if (!kind || type != kind)
            continue;
        // The tile is still counted aboard here. If two are worth 5 and one is worth 2, losing
        // either costs 3.
        int32_t const n = ship.getParticularPartsCount(kind);
        return valueAt(*special.table, n) - valueAt(*special.table, n - 1);
    }
    ShipPartType const* const ingot = namedType(ShipPartTypeManager::Ingot);
    if (ingot && type == ingot) {
        auto const* bar = dynamic_cast<ShipPartIngot const*>(part);
        // Ingots go by total weight: with 7 aboard, losing a bar of 3 costs the value at 7 less
        // the value at 4. If the cast fails, the price is 0.
        int32_t const total = ship.GetIngotsWeight();
        return valueAt(scoring.ingotCargoWeightValues, total) -
               valueAt(scoring.ingotCargoWeightValues, total - (bar ? bar->weight : 0));
    }
    return 0;
}

// What leaving the flight changes, in credits: first the total, second the bonuses contained in
// it. The total takes off cargo, place on the track, cards to come and bonuses.
std::pair<float, float> FlightAI::GetPriceOfLosing(Player* rated)
{
    Ship* const ship = rated ? rated->ship.Get() : nullptr;
    if (!ship)
        return {0.0f, 0.0f};
    std::array<int32_t, 5> const cargo = cargoAboard(*ship);
    float const aboard = -(0.5f * float(cargo[TokenCargo::Blue]) + 1.0f * float(cargo[TokenCargo::Green]) +
                           1.5f * float(cargo[TokenCargo::Yellow]) + 2.0f * float(cargo[TokenCargo::Red]));
    int32_t const ahead = lane->GetPlayerOrder(rated);
    GameSession const* session = GetZUDezeSession();
    float const position = ahead >= 0 && session ? float(session->GetRound() * (4 - ahead)) : 0.0f;
    float const bonuses = float(GetMpmBonuses(rated));
    return {aboard - position - float(cardsLeft) - bonuses, bonuses};
}

// Rates a number of open spaces that may be fractional. It lists the outcome for each number of
// batteries spent, then assumes the ship spends up to where the outcome stops changing;
// finishRating charges for those it lacks.
FlightAI::ShipRating FlightAI::ResolveOpenSpaces(Player* rated, float openSpaces, float overtakingWorth)
{
    ShipRating result;
    Ship* const ship = rated ? rated->ship.Get() : nullptr;
    if (!ship || openSpaces <= 0.0f)
        return result;
    auto const [lo, hi] = ship->GetMultipleEnginesMinMax(openSpaces);
    // No engine power even with batteries: the ship leaves at the first open space, so half an
    // expected space is a leave chance of 0.5.
    if (hi <= 0.0f) {
        result.leaveChance = std::min(openSpaces, 1.0f);
        return result;
    }
    struct Other {
        float position;
        float lo;
        float hi;
        bool ahead;
    };
    std::vector<Other> others;
    float const position = float(lane->GetPositionAsNumber(rated));
    bool passed = false;
    for (Player* p : lane->GetPlayersInOrder()) {
        if (p == rated) {
            passed = true;
            continue;
        }
        if (!p->ship)
            continue;
        auto const [otherLo, otherHi] = enginesOver(*p->ship, openSpaces);
        others.push_back({float(lane->GetPositionAsNumber(p)), otherLo, otherHi, !passed});
    }

    // The outcome by the number of batteries spent.
    std::vector<float> outcomes;
    float t = lo;
    int const spaces = int(std::ceil(openSpaces));
    if (t <= 0.0f) {
        float const leaving = GetPriceOfLosing(rated).first;
        // The brown alien's bonus joins in once, with the first battery, and only where no tile of
        // the Engine kind is aboard.
        bool const brown = ship->HasAlien(TokenCrew::BrownAlien, TokenCrew::NoBlueAlien, true) &&
                           ship->getParticularPartsCount(namedType(ShipPartTypeManager::Engine)) == 0;
        bool const manager = ship->HasAlien(TokenCrew::CyanAlien, TokenCrew::Manager, true);
        bool raised = false;
        // Each round raises t by at least 2: it ends after a round or two.
        while (t <= 0.0f) {
            // With 2 spaces, a leaving price of -20 and 4 cards left, no battery gives -20 - 4 =
            // -24 and one battery gives -20 - 2 = -22. With 1.5 spaces the second entry takes half
            // the leaving price.
            for (int k = 0; k < spaces; ++k) {
                // The ship gives up at the (k + 1)-th open space.
                outcomes.push_back(leaving * std::min(openSpaces - float(k), 1.0f) -
                                   (1.0f - float(k) / openSpaces) * float(cardsLeft));
                t += 2.0f;
                if (!raised) {
                    raised = true;
                    if (brown)
                        t += manager ? 3.0f : 2.0f;
                }
            }
        }
    }
    for (; t <= hi; t += 2.0f) {
        float value = 0.0f;
        for (Other const& other : others) {
            // The rival is taken to end anywhere between a and b with equal chance, and ends is
            // the chance that it ends behind. From position 10 with t at 4 against 12 to 16 that
            // is 0.5: half the worth is gained on a rival ahead, half lost to one behind.
            float const a = other.lo + other.position;
            float const b = other.hi + other.position;
            float ends;
            // A rival with one possible end would divide by 0; reaching the same position does not
            // count as passing it.
            if (a == b)
                ends = t + position > a ? 1.0f : 0.0f;
            else
                ends = std::clamp((t + position - a) / (b - a), 0.0f, 1.0f);
            value += other.ahead ? ends * overtakingWorth : (ends - 1.0f) * overtakingWorth;
        }
        outcomes.push_back(value);
    }
    if (outcomes.empty())
        return result;
    // Just the batteries after which more change nothing.
    size_t chosen = 0;
    // Walks back over equal outcomes: -24, -22, 3, 5, 5 stops at index 3, so three batteries. If
    // all are equal, chosen stays 0.
    for (size_t i = outcomes.size() - 1; i >= 1; --i)
        if (outcomes[i] != outcomes[i - 1]) {
            chosen = i;
            break;
        }
    // Credits assume that the chosen batteries are all there. The worth sums what each smaller
    // number falls short, 29 + 27 + 2 = 58 in that example, about 19 for each of the three.
    result.credits = outcomes[chosen];
    result.batteriesNeeded = float(chosen);
    for (size_t k = 0; k < chosen; ++k)
        result.batteryWorth += outcomes[chosen] - outcomes[k];
    return result;
}

int32_t FlightAI::ScoreCurrentCargo(Player* rated)
{
    Ship* const ship = rated ? rated->ship.Get() : nullptr;
    if (!ship)
        return 0;
    std::array<int32_t, 5> const c = cargoAboard(*ship);
    int32_t const value =
        rules().GetCargoValue(c[TokenCargo::Red], c[TokenCargo::Yellow], c[TokenCargo::Green], c[TokenCargo::Blue]);
    if (ship->HasAlien(TokenCrew::CyanAlien, TokenCrew::Merchant, true))
        return value + c[TokenCargo::Yellow] + c[TokenCargo::Red];
    return value;
}

// Does not look for the merchant itself; the caller must have found one aboard.
int32_t FlightAI::ScoreCurrentMerchantExtraCredits(Player* rated)
{
    Ship* const ship = rated ? rated->ship.Get() : nullptr;
    if (!ship)
        return 0;
    std::array<int32_t, 5> const c = cargoAboard(*ship);
    return c[TokenCargo::Yellow] + c[TokenCargo::Red];
}

int32_t FlightAI::ScoreLostTiles(Player* rated)
{
    Ship* const ship = rated ? rated->ship.Get() : nullptr;
    if (!ship)
        return 0;
    // The count is cut to whole tiles here, while finishRating weighs it uncut for a character
    // that fears damage.
    return PlayerScore::CalcLostTiles(rules(), ship->resigned, ship->GetInsurance(),
                                      int32_t(ship->GetLostPartsCountAI()),
                                      ship->HasAlien(TokenCrew::CyanAlien, TokenCrew::Lawyer, true));
}

// Adds up the tables for single kinds, then the triplet and pairs on top, so one tile can score in
// several sums. Ingots count both by number and by weight.
int32_t FlightAI::GetMpmBonuses(Player* rated)
{
    Ship* const ship = rated ? rated->ship.Get() : nullptr;
    if (!ship)
        return 0;
    SingleFlightEvaluationDescription const& scoring = rules();
    ShipPartType* const explosive = namedType(ShipPartTypeManager::Explosive);
    ShipPartType* const radioactive = namedType(ShipPartTypeManager::Radioactive);
    ShipPartType* const fragile = namedType(ShipPartTypeManager::Booze);
    ShipPartType* const ingot = namedType(ShipPartTypeManager::Ingot);
    int32_t bonus = ScoreSpecialTiles(*ship, explosive, scoring.explosiveCargoValues) +
                    ScoreSpecialTiles(*ship, radioactive, scoring.radioactiveCargoValues) +
                    ScoreSpecialTiles(*ship, fragile, scoring.fragileCargoValues) +
                    ScoreSpecialTiles(*ship, ingot, scoring.ingotCargoValues) +
                    ScoreIngotTilesWeight(*ship, scoring.ingotCargoWeightValues);
    bonus += rated->ScoreSpecialTilesTriplet(explosive, radioactive, ingot, scoring.specialTilesTripletBonus);
    bonus += rated->ScoreSpecialTilesPair(radioactive, explosive, scoring.radioactiveExplosivePairBonus);
    bonus += rated->ScoreSpecialTilesPair(radioactive, ingot, scoring.radioactiveIngotPairBonus);
    bonus += rated->ScoreSpecialTilesPair(radioactive, fragile, scoring.radioactiveFragilePairBonus);
    bonus += rated->ScoreSpecialTilesPair(explosive, ingot, scoring.explosiveIngotPairBonus);
    bonus += rated->ScoreSpecialTilesPair(explosive, fragile, scoring.explosiveFragilePairBonus);
    bonus += rated->ScoreSpecialTilesPair(ingot, fragile, scoring.ingotFragilePairBonus);
    return bonus;
}

int32_t FlightAI::ScoreSpecialTiles(const Ship& ship, const ShipPartType* type, const StepTable& table)
{
    return relativeStepValue(table, type ? ship.getParticularPartsCount(type) : 0);
}

int32_t FlightAI::ScoreIngotTilesWeight(const Ship& ship, const StepTable& table)
{
    return relativeStepValue(table, ship.GetIngotsWeight());
}

}  // namespace KQ
