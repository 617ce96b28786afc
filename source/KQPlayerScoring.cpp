// The player's side of the flight scores: the final score of a flight with every criterion in
// its order, and the tile tables, sets and board games it books.
#include "KQPlayer.h"

#include "KQFlightEvaluationDescription.h"
#include "KQGameSession.h"
#include "KQShipPartKinds.h"
#include "KQShipPartType.h"
#include "KQShipTokenManager.h"
#include "KQTokens.h"

#include <algorithm>
#include <set>

namespace KQ {

namespace {

using StepTable = SingleFlightEvaluationDescription::StepTable;

// The credits of the greatest table count not above the count, looking no lower than
// `lowest`; 0 when there is none or the count is negative.
int32_t stepCredits(StepTable const& table, int32_t count, int32_t lowest)
{
    if (count < lowest)
        return 0;
    // upper_bound stops at the first key above the count, so the entry before it is the one that
    // applies. With a table {2: 3, 4: 7}, a count of 3 stops at key 4 and steps back to 2 for 3
    // credits, and a count of 9 reaches the end and steps back to 4 for 7. A count of 1 stops at
    // the first entry, with nothing to step back to.
    auto it = table.upper_bound(count);
    if (it == table.begin())
        return 0;
    --it;
    // The key found can still lie under the bound: with `lowest` 1 and a table {0: 5, 2: 8}, a
    // count of 1 finds key 0 and yields nothing.
    return it->first >= lowest ? it->second : 0;
}

ShipPartType* namedType(ShipPartTypeManager::Named which)
{
    return ShipPartTypeManager::GetNamedIfAny(which);
}

}  // namespace

PlayerScore const& Player::GetScore(int32_t n) const
{
    // Static, so the reference stays valid after the call when n is negative or past the end.
    static PlayerScore const none;
    return n >= 0 && size_t(n) < scores.size() ? scores[size_t(n)] : none;
}

PlayerScore const& Player::GetLastScore() const
{
    // With no scores yet this asks for index -1 and gets the empty record.
    return GetScore(int32_t(scores.size()) - 1);
}

int32_t Player::SumTotalCredits()
{
    // Recomputed from the records instead of added to the old total, so a repeated call does not
    // count a flight twice.
    int32_t sum = 0;
    for (PlayerScore const& score : scores)
        sum += score.GetTotal();
    totalCredits = sum;
    // FinalScore takes these credits as the flight's cash, so it has to run before they are
    // cleared here.
    flightCredits = 0;
    return sum;
}

void Player::SetScoreOrder(int32_t n)
{
    // Kept on the player and in the newest record; the records of earlier flights keep the order
    // they had.
    scoreOrder = n;
    if (!scores.empty())
        scores.back().scoreOrder = n;
}

int32_t Player::ScoreSpecialTiles(ShipPartType* type, StepTable const& table) const
{
    // A missing or resigned ship counts as zero tiles, which is not the same as no credits: a
    // table with an entry for 0 still applies it.
    int32_t const count = ship && !ship->resigned ? ship->getParticularPartsCount(type) : 0;
    return stepCredits(table, count, 0);
}

int32_t Player::ScoreIngotTilesWeight(StepTable const& table) const
{
    // The table's keys are weights here, not tile counts; a missing or resigned ship weighs 0.
    int32_t const weight = ship && !ship->resigned ? ship->GetIngotsWeight() : 0;
    return stepCredits(table, weight, 0);
}

int32_t Player::ScoreSpecialTilesTriplet(ShipPartType* a, ShipPartType* b, ShipPartType* c, int32_t value) const
{
    // A value below 1 switches the criterion off, so a negative one does not act as a penalty.
    // Resignation is not tested here or in the pair version; FinalScore skips both for a resigned
    // ship.
    if (value < 1 || !ship)
        return 0;
    // The scarcest type limits the number of full sets: counts of 3, 1 and 2 at a value of 4 give
    // 4.
    return value * std::min({ship->getParticularPartsCount(a), ship->getParticularPartsCount(b),
                             ship->getParticularPartsCount(c)});
}

int32_t Player::ScoreSpecialTilesPair(ShipPartType* a, ShipPartType* b, int32_t value) const
{
    if (value < 1 || !ship)
        return 0;
    return value * std::min(ship->getParticularPartsCount(a), ship->getParticularPartsCount(b));
}

int32_t Player::ScoreBoardgames(SingleFlightEvaluationDescription const& rules) const
{
    if (!ship || ship->resigned)
        return 0;
    int32_t credits = 0;
    // Equal image names collapse into one entry, so three boards of which two share an image earn
    // the unique bonus twice.
    std::set<Kiln::String> games;
    for (Ptr<ShipPart> const& part : PartsOf(*ship)) {
        if (!IsOfNamedType(part.Get(), ShipPartTypeManager::Boardgame))
            continue;
        // A part of the named type that is not this class adds no game but still earns its crew
        // credits below.
        if (auto const* board = dynamic_cast<ShipPartBoardgame const*>(part.Get()))
            games.insert(board->imageName);
        // Looked up from 1, so a board without neighbouring crew earns nothing even if the table
        // has an entry for 0. Each board is paid separately, duplicates included.
        int32_t const crew = ship->GetNeighbouringConnectedCrewMembersCnt(part.Get());
        credits += stepCredits(rules.boardgameBonusByPlayers, crew, 1);
    }
    return credits + int32_t(games.size()) * rules.uniqueBoardgameBonus;
}

PlayerScore const& Player::FinalScore(ShipPlan::Type shipClass, int32_t position, bool bestLooking,
                                      bool replaceLastScore, bool mostCannons, bool leastCannons, bool mostRadioactive,
                                      bool mostExplosive, bool mostFragile, bool ingotLeader, bool mostLostParts,
                                      bool /*leastRadioactive*/, bool /*leastExplosive*/, bool /*leastFragile*/,
                                      bool /*ingotLowest*/, bool mostSingleArtifacts, bool mostDoubleArtifacts,
                                      bool mostArtifacts, bool leastSingleArtifacts, bool leastDoubleArtifacts,
                                      bool leastArtifacts, bool mostBlue, bool mostGreen, bool mostYellow, bool mostRed)
{
    // The score is built in a local record and stored at the end, so `scores` holds just the
    // earlier flights, plus the one being replaced, while they are summed. Each criterion goes
    // through Book, which sorts it by sign into bonuses or penalties; the comparisons between
    // players arrive already decided as flags.
    GameSession const* session = GetZUDezeSession();
    PlayerScore score;
    score.flightRules = session ? session->GetCurrentFlightEvalDescription() : SingleFlightEvaluationDescription();
    score.classRules = FlightEvaluationDescription().GetByPlanType(shipClass);
    // Refers into the local score, so flightRules must be filled before this and stay unchanged
    // until the last booking.
    SingleFlightEvaluationDescription const& rules = score.flightRules;
    // A seat without a ship scores as an empty one.
    Ptr<Ship> const scored = ship ? ship : Ptr<Ship>(new Ship);
    Ship& s = *scored;
    bool const resigned = s.resigned;

    score.position = position;
    score.exposedConnectors = s.GetAmountOfExposedConnectors();

    // Clamped, so a ship with more parts than its saved count has lost none. Saved 20 and 17 now
    // give 3; two parts aside make it 5 unless the rules exempt them.
    score.lostTiles = std::max(0, s.GetSavedPartsCount() - s.getPartsCount());
    if (!rules.doNotPenalizeAsideParts)
        score.lostTiles += s.GetNumberOfPartsAside();
    score.lostByType = s.GetLostPartsCountsByType();
    score.insurance = s.GetInsurance();

    score.cash = flightCredits;
    score.gaveUp = resigned;
    // Kept apart from the cash because the VIP factor below is applied to this amount alone.
    int32_t const vipBonus = resigned ? 0 : int32_t(s.GetVIPCrewCount()) * rules.humanVIPBonus;
    score.cash += vipBonus;

    score.bestShip = bestLooking;
    score.round = session ? session->GetRound() : 0;
    // alienKinds is 0 until this call, and the delivered-aliens lookup below reads it.
    score.SetManager(s);

    // The colour counts feed the quadruplet and pyramid bonuses below, so they must be complete
    // before those are booked. Other cargo kinds are passed over.
    for (Ptr<Token> const& token : s.GetTokenManager()->GetCargoList(nullptr, true)) {
        switch (static_cast<TokenCargo const*>(token.Get())->cargoType) {
        case TokenCargo::Blue:
            ++score.blue;
            break;
        case TokenCargo::Green:
            ++score.green;
            break;
        case TokenCargo::Yellow:
            ++score.yellow;
            break;
        case TokenCargo::Red:
            ++score.red;
            break;
        default:
            break;
        }
    }

    // The record about to be replaced must not count as an earlier flight: with three records, a
    // replacement sums two and an addition all three.
    size_t const earlier = replaceLastScore && !scores.empty() ? scores.size() - 1 : scores.size();
    for (size_t i = 0; i < earlier; ++i) {
        PlayerScore const& before = scores[i];
        score.previousTotal += before.GetTotal();
        // Any other result resets the run, so the loop ends with the run directly before this
        // flight: first, first, third, first leaves 1.
        score.firstPlaceStreak = before.position == 0 && !before.gaveUp ? score.firstPlaceStreak + 1 : 0;
        score.bestShipStreak = before.bestShip ? score.bestShipStreak + 1 : 0;
    }

    // Ahead of the branch, so a resigned ship pays it too. Two lost crew at a rule of -1 book -2,
    // a penalty.
    score.Book((s.savedCrewCount - int32_t(s.GetCrewCount())) * rules.lostCrewMember);

    // Giving up costs all three alien penalties whatever is aboard, and forfeits the delivery
    // credits of the other branch.
    if (resigned) {
        score.Book(rules.purpleAlienPenalty);
        score.Book(rules.brownAlienPenalty);
        score.Book(rules.cyanAlienPenalty);
    } else {
        score.Book((s.savedVIPCrewCount - int32_t(s.GetVIPCrewCount())) * rules.penaltyForLostVIP);
        if (rules.deliveredVIPCoef > 0.0f) {
            // In single precision, so the VIP credits come out multiplied by the factor.
            float const bonus = float(vipBonus);
            // The cash already holds the plain VIP credits, so just the difference is booked: 4
            // credits at a factor of 1.5 give 6 - 4 = 2, and at 0.5 they give -2. The cast drops
            // any fraction.
            score.Book(int32_t(bonus * rules.deliveredVIPCoef - bonus));
        }
        if (score.alienKinds >= 1) {
            // One kind reads entry 0. A list shorter than the number of kinds yields 0 instead of
            // a read past its end.
            size_t const index = size_t(score.alienKinds - 1);
            score.Book(index < rules.deliveredAliensValues.size() ? rules.deliveredAliensValues[index] : 0);
        }
        score.Book((s.savedAliensCount - s.GetAliensCount()) * rules.penaltyForLostAliens);
        score.Book(std::min({score.red, score.yellow, score.green, score.blue}) * rules.cargoQuadrupletBonus);
        score.Book(int32_t(s.GetCrewCount()) * rules.deliveredCrewMember);
        // An exact lookup, unlike the step tables: a height without its own entry books nothing,
        // even if a lower height has one.
        auto const pyramid = rules.cargoPyramidBonus.find(score.GetMaxCargoPyramidHeight());
        if (pyramid != rules.cargoPyramidBonus.end())
            score.Book(pyramid->second);
        // Every alien colour books one of two amounts, so a missing token is charged even if that
        // alien was not aboard before.
        score.Book(s.GetPurpleAlienToken() ? rules.deliveredPurpleAlien : rules.purpleAlienPenalty);
        score.Book(s.GetBrownAlienToken() ? rules.deliveredBrownAlien : rules.brownAlienPenalty);
        score.Book(s.GetCyanAlienToken() ? rules.deliveredCyanAlien : rules.cyanAlienPenalty);
    }

    // Charges booked at the flight's start were taken from the pending sum by the score
    // being replaced.
    int32_t const adjustment = pendingAdjustment + (replaceLastScore && !scores.empty() ? bookedAdjustment : 0);
    score.Book(adjustment);
    // Remembered for a later replacement of this record: -3 pending now is booked once, and a
    // replacing call with nothing new pending books the same -3 again.
    bookedAdjustment = adjustment;
    pendingAdjustment = 0;

    struct Award {
        bool set;
        int32_t value;
    };
    Award const awards[] = {
        {mostCannons, rules.mostCannonsReward},
        {leastCannons, rules.leastCannonsReward},
        {mostLostParts, rules.mostLostPartsBonus},
        {mostRadioactive, rules.mostRadioactvieTilesBonus},
        {mostExplosive, rules.mostExplosiveTilesBonus},
        {mostFragile, rules.mostFragileTilesBonus},
        {ingotLeader, rules.highestWeightOfIngotsBonus},
        {mostSingleArtifacts, rules.mostSingleArtifactsBonus},
        {mostDoubleArtifacts, rules.mostDoubleArtifactsBonus},
        {mostArtifacts, rules.mostArtifactsBonus},
        {leastSingleArtifacts, rules.leastSingleArtifactsPenalty},
        {leastDoubleArtifacts, rules.leastDoubleArtifactsPenalty},
        {leastArtifacts, rules.leastArtifactsPenalty},
        {mostBlue, rules.mostBlueCargo},
        {mostGreen, rules.mostGreenCargo},
        {mostYellow, rules.mostYellowCargo},
        {mostRed, rules.mostRedCargo},
    };
    // Rewards and the "least" penalties share one path, since Book goes by the sign of the value.
    for (Award const& award : awards)
        if (award.set)
            score.Book(award.value);

    // Parts aside are in lostTiles unless the rules exempt them, so a single one forfeits this
    // reward.
    if (score.lostTiles == 0 && !resigned)
        score.Book(rules.didNotLooseAnyPartReward);

    using Named = ShipPartTypeManager;
    ShipPartType* const explosive = namedType(Named::Explosive);
    ShipPartType* const radioactive = namedType(Named::Radioactive);
    ShipPartType* const fragile = namedType(Named::Booze);
    ShipPartType* const ingot = namedType(Named::Ingot);
    score.Book(ScoreSpecialTiles(explosive, rules.explosiveCargoValues));
    score.Book(ScoreSpecialTiles(radioactive, rules.radioactiveCargoValues));
    score.Book(ScoreSpecialTiles(fragile, rules.fragileCargoValues));
    score.Book(ScoreSpecialTiles(ingot, rules.ingotCargoValues));
    // Ingots are scored twice, by tile count above and by weight here.
    score.Book(ScoreIngotTilesWeight(rules.ingotCargoWeightValues));
    score.Book(ScoreSpecialTiles(namedType(Named::ArtifactI), rules.singleArtifactValues));
    score.Book(ScoreSpecialTiles(namedType(Named::ArtifactX), rules.doubleArtifactValues));

    if (!resigned) {
        struct Set {
            ShipPartType* a;
            ShipPartType* b;
            int32_t value;
        };
        if (rules.specialTilesTripletBonus >= 1)
            score.Book(ScoreSpecialTilesTriplet(explosive, radioactive, ingot, rules.specialTilesTripletBonus));
        // Each pair is counted from the whole ship, so a tile may serve in several: one
        // radioactive, one explosive and one ingot tile make three pairs, and the triplet as well.
        Set const pairs[] = {
            {radioactive, explosive, rules.radioactiveExplosivePairBonus},
            {radioactive, ingot, rules.radioactiveIngotPairBonus},
            {radioactive, fragile, rules.radioactiveFragilePairBonus},
            {explosive, ingot, rules.explosiveIngotPairBonus},
            {explosive, fragile, rules.explosiveFragilePairBonus},
            {ingot, fragile, rules.ingotFragilePairBonus},
        };
        for (Set const& pair : pairs)
            if (pair.value >= 1)
                score.Book(ScoreSpecialTilesPair(pair.a, pair.b, pair.value));
    }

    struct LostKind {
        ShipPartType* type;
        int32_t penalty;
    };
    LostKind const lostKinds[] = {
        {explosive, rules.penaltyForLostEplosive},
        {fragile, rules.penaltyForLostFragile},
        {ingot, rules.penaltyForLostIngot},
        {radioactive, rules.penaltyForLostRadioactive},
    };
    for (LostKind const& kind : lostKinds) {
        // find leaves the map as it is, where operator[] would add zero entries to the stored
        // record.
        auto const lost = score.lostByType.find(kind.type);
        if (lost != score.lostByType.end())
            score.Book(lost->second * kind.penalty);
    }

    int32_t cells = 0;
    for (int32_t i = 0; i < int32_t(s.slots.size()); ++i)
        cells += bool(s.slots[uint32_t(i)]);
    // The saved count decides the first reward and the present count the second: with 20 filled
    // slots, 20 parts saved and 18 left, just the first is booked.
    if (s.GetSavedPartsCount() == cells)
        score.Book(rules.wholeShipPlanCoveredReward);
    if (s.getPartsCount() == cells)
        score.Book(rules.wholeShipPlanCoveredFinishBonus);

    score.Book(ScoreBoardgames(rules));
    score.Book(s.radioactiveBlackholeDrops * rules.radioactiveBlackholeDrop);

    // A request to replace with no record yet adds one. The reference returned is to the stored
    // copy, not to the local score.
    if (replaceLastScore && !scores.empty())
        scores.back() = score;
    else
        scores.push_back(score);
    return scores.back();
}

}  // namespace KQ
