/*
 * Turns one flight's record into credits and carries the record through the serializer. The crew
 * flags come from SetManager and single amounts from Book; both have to be in place before a total
 * is asked for, because the getters compute afresh from the fields and the rules. GetTotal adds
 * the parts under the record's own flightRules and then applies the floor. Rule lists are read
 * through creditsAt and factorAt, which tolerate short lists.
 */
#include "KQPlayerScore.h"

#include "KQGameSession.h"
#include "KQShip.h"
#include "KQShipPartType.h"
#include "KQTokens.h"

#include "Kiln/Serialization/KilnSerializer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace KQ {

namespace {

// Lists that are too short: a missing credit is 0, a missing streak factor the last one
// given, so a longer streak than the mission foresaw keeps paying as the longest did.
int32_t creditsAt(std::vector<int32_t> const& list, int32_t index)
{
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : 0;
}

double factorAt(std::vector<double> const& list, int32_t index)
{
    // An empty list gives a neutral factor and has to be caught first, because back() needs an
    // element. With factors 1, 1.5 and 2, an index of 5 gives 2.
    if (list.empty())
        return 1.0;
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : list.back();
}

int32_t truncated(double factor, int32_t value)
{
    // The cast drops the fraction: 1.5 times 5 is 7.5 and pays 7.
    return int32_t(factor * double(value));
}

}  // namespace

int32_t PlayerScore::GetManager(Rules const&) const
{
    if (!manager)
        return 0;
    // Indexed by alienKinds, so 2 pays 3; a count outside 0 to 3 pays 6 instead of reading outside
    // the table.
    static constexpr int32_t kByKinds[] = {0, 1, 3, 6};
    return alienKinds >= 0 && alienKinds <= 3 ? kByKinds[alienKinds] : 6;
}

int32_t PlayerScore::GetCash(Rules const& rules) const
{
    return cash + GetManager(rules);
}

// Not const, because a merchant that earns something sets merchantPaid. The merchant's credit for
// each red and yellow is added after the coefficient and the halving, so giving up does not reduce
// it.
int32_t PlayerScore::GetCargo(Rules const& rules)
{
    auto const value = [&](int index) { return int64_t(creditsAt(rules.cargoValues, index)); };
    double cargo = double(red * value(3) + yellow * value(2) + green * value(1) + blue * value(0)) * rules.cargoCoef;
    int32_t const merchantCredits = merchant ? red + yellow : 0;
    if (merchantCredits > 0)
        merchantPaid = true;
    // Half is rounded up for a player who gave up: cargo worth 7 pays 4.
    cargo = gaveUp ? std::ceil(cargo * 0.5) : std::round(cargo);
    return merchantCredits + int32_t(cargo);
}

int32_t PlayerScore::GetBestShip(Rules const& rules) const
{
    return bestShip ? truncated(factorAt(rules.bestLookingFocusCoef, bestShipStreak), rules.bestLookingShipReward) : 0;
}

int32_t PlayerScore::GetOrder(Rules const& rules) const
{
    if (gaveUp)
        return 0;
    GameSession const* session = GetZUDezeSession();
    int32_t const players = session ? session->GetPlayersCount() : 0;
    // Each step truncates on its own: a reward of 5 at 1.5 gives 7, and a first-place factor of
    // 1.5 then gives 10, where multiplying in one go would give 11.
    int32_t v = truncated(rules.finalPositionCoef, creditsAt(rules.GetFinalPositionRewardValue(players), position));
    if (position == 0)
        v = truncated(factorAt(rules.positionFocusCoef, firstPlaceStreak), v);
    return v;
}

int32_t PlayerScore::GetLostTiles(Rules const& rules) const
{
    return CalcLostTiles(rules, gaveUp, insurance, lostTiles, lawyer);
}

int32_t PlayerScore::CalcLostTiles(Rules const& rules, bool gaveUp, int32_t insurance, int32_t lostTiles, bool lawyer)
{
    // A bonus per lost tile outranks the lawyer and has no cap; giving up forfeits both.
    if (!gaveUp && rules.lostPartBonus != 0)
        return lostTiles * rules.lostPartBonus;
    if (!gaveUp && lawyer)
        return 0;
    // The insurance caps the loss: 6 tiles at a penalty of 1 with insurance 4 give -4.
    return -std::min(lostTiles * rules.lostPartPenalty, insurance);
}

int32_t PlayerScore::GetTotal() const
{
    // Marks of the display (merchantPaid) are not the total's business.
    PlayerScore record = *this;
    int32_t total = record.GetCash(flightRules);
    if (bestShip)
        total += record.GetBestShip(flightRules);
    total += record.GetLostTiles(flightRules);
    total += record.GetOrder(flightRules) + record.GetCargo(flightRules) + bonuses + penalties;
    GameSession const* session = GetZUDezeSession();
    if (session && session->IsNegativeScoreEnabled())
        return total;
    // The flight takes away no more than previousTotal: with 10 there, -15 becomes -10. The floor
    // also applies when there is no session.
    return std::max(total, -previousTotal);
}

int32_t PlayerScore::CargoPyramidHeight(int32_t red, int32_t yellow, int32_t green, int32_t blue)
{
    // Red, yellow, green, blue at least: the rows of the pyramid from height 1 up.
    static constexpr int32_t kRows[5][4] = {
        {0, 0, 0, 1}, {0, 0, 1, 2}, {0, 1, 2, 3}, {1, 2, 3, 4}, {3, 3, 4, 5},
    };
    if (red < 0 || yellow < 0 || green < 0 || blue < 0)
        return 0;
    // Tallest first, so the first row that fits is the answer. Colours do not replace each other:
    // 1 red, 2 yellow, 3 green and 4 blue give 4, but five red alone give 0.
    for (int32_t h = 5; h >= 1; --h) {
        int32_t const* row = kRows[h - 1];
        if (red >= row[0] && yellow >= row[1] && green >= row[2] && blue >= row[3])
            return h;
    }
    return 0;
}

int32_t PlayerScore::GetMaxCargoPyramidHeight() const
{
    return CargoPyramidHeight(red, yellow, green, blue);
}

void PlayerScore::SetManager(Ship& ship)
{
    // A resigned ship's aliens do nothing for it.
    bool const aboard = !ship.resigned;
    lawyer = aboard && ship.HasAlien(TokenCrew::CyanAlien, TokenCrew::Lawyer, false);
    merchant = aboard && ship.HasAlien(TokenCrew::CyanAlien, TokenCrew::Merchant, false);
    manager = aboard && ship.HasAlien(TokenCrew::CyanAlien, TokenCrew::Manager, false);
    alienKinds = aboard ? ship.GetAliensCount() : 0;
}

// Amounts keep their sign in both sums, so -3 takes penalties down by 3 and GetTotal can simply
// add the two.
void PlayerScore::Book(int32_t amount)
{
    (amount >= 1 ? bonuses : penalties) += amount;
}

Kiln::SerializationResult PlayerScore::Serialize(Kiln::Serializer& s)
{
    if (s.writing)
        return transfer(s);
    // Reading fills a fresh record first, so a failure halfway leaves this one as it was.
    PlayerScore read;
    if (Kiln::SerializationResult r = read.transfer(s))
        return r;
    *this = read;
    return Kiln::SERIALIZATION_OK;
}

// One routine serves both directions, so the order of its steps is the stored format: moving a
// field makes records written before unreadable or wrong.
Kiln::SerializationResult PlayerScore::transfer(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = flightRules.Serialize(s))
        return r;
    if (Kiln::SerializationResult r = classRules.Serialize(s))
        return r;
    for (int32_t* field : {&cash, &red, &yellow, &green, &blue, &exposedConnectors})
        if (Kiln::SerializationResult r = s.formatter->Transfer(*field, s.writing))
            return r;
    for (bool* flag : {&bestShip, &gaveUp})
        if (Kiln::SerializationResult r = s.formatter->Transfer(*flag, s.writing))
            return r;
    if (Kiln::SerializationResult r = s.formatter->Transfer(lostTiles, s.writing))
        return r;
    // Tile types travel by name: the catalogue's objects differ between runs.
    std::map<Kiln::String, int32_t> byName;
    if (s.writing)
        for (auto const& [type, count] : lostByType)
            if (type)
                byName[type->name] = count;
    if (Kiln::SerializationResult r = Kiln::Serializable<std::map<Kiln::String, int32_t>>::Serialize(byName, s))
        return r;
    if (!s.writing) {
        ShipPartTypeManager const* catalogue = ShipPartTypeManager::GetIfAny();
        lostByType.clear();
        for (auto const& [name, count] : byName) {
            // A name the catalogue lacks is damage, not a new tile type.
            Ptr<ShipPartType> type = catalogue ? catalogue->Find(name) : nullptr;
            // Without a catalogue, a single stored name is enough to fail the read.
            if (!type)
                return Kiln::SERIALIZATION_OUT_OF_RANGE;
            lostByType[type.Get()] = count;
        }
    }
    for (int32_t* field :
         {&insurance, &previousTotal, &position, &round, &scoreOrder, &firstPlaceStreak, &bestShipStreak})
        if (Kiln::SerializationResult r = s.formatter->Transfer(*field, s.writing))
            return r;
    for (bool* flag : {&lawyer, &merchant, &manager, &merchantPaid})
        if (Kiln::SerializationResult r = s.formatter->Transfer(*flag, s.writing))
            return r;
    for (int32_t* field : {&alienKinds, &bonuses, &penalties})
        if (Kiln::SerializationResult r = s.formatter->Transfer(*field, s.writing))
            return r;
    return Kiln::SERIALIZATION_OK;
}

}  // namespace KQ
