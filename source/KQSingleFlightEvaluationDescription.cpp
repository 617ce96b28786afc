/*
 * Holds the scoring rules of a flight: fills them from a config mapping, moves them through a
 * serializer and answers two lookups, the worth of delivered cargo and the credits by finishing
 * position. SetFromConfig reads through RulesConfig, which lays the given keys over the values
 * already held, so an absent key changes nothing. Serialize chains the fields through
 * RulesTransfer, and the same chain both writes and reads, so its order is the stored layout. Both
 * paths end in the same fields, and the lookups read them as they stand at the time of the call.
 */
#include "KQSingleFlightEvaluationDescription.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include "IwDebug.h"

#include <initializer_list>

namespace KQ {

namespace {

// One step of the stored form: every transfer in order, stopping at the first failure.
class RulesTransfer {
public:
    explicit RulesTransfer(Kiln::Serializer& s) : s(s) {}

    // Picks the stored form at compile time: numbers and bools go straight to the formatter,
    // sorted maps to their own serializer, other containers to the element-wise one. A list of
    // lists lands in the non-template overload below, which wins over this template for that exact
    // type.
    template <class T>
    RulesTransfer& operator()(T& value)
    {
        // Once a step has failed, the rest of the chain falls through here untouched, so callers
        // can chain dozens of fields and look at the result once at the end.
        if (result)
            return *this;
        if constexpr (std::is_arithmetic_v<T>)
            result = s.formatter->Transfer(value, s.writing);
        else if constexpr (Kiln::detail::SortedMap<T>)
            result = Kiln::Serializable<T>::Serialize(value, s);
        else
            result = Kiln::SerializableSTLContainerNoReserve::Serialize(value, s);
        return *this;
    }
    // A list of lists: the count, then each list in its count-and-elements form.
    RulesTransfer& operator()(std::vector<std::vector<int32_t>>& lists)
    {
        if (result)
            return *this;
        // When writing, this is the count that gets stored; when reading, the transfer overwrites
        // it with the stored one.
        int count = int(lists.size());
        if ((result = Kiln::detail::TransferCount(count, s)))
            return *this;
        // Old lists are dropped only after the count was read, so a failed count leaves the table
        // as it was.
        if (!s.writing)
            lists.assign(size_t(0), {});
        // Reading grows the table one list at a time instead of sizing it from the count up front,
        // so the first inner list that fails to read ends the growth, whatever the count claims.
        for (int i = 0; i < count; ++i) {
            if (!s.writing)
                lists.emplace_back();
            if ((result = Kiln::SerializableSTLContainerNoReserve::Serialize(lists[size_t(i)], s)))
                return *this;
        }
        return *this;
    }

    // Keeps the first failure: later steps return before they could overwrite it.
    Kiln::SerializationResult result = Kiln::SERIALIZATION_OK;

private:
    Kiln::Serializer& s;
};

}  // namespace

// The stored values run blue, green, yellow, red, the reverse of the parameter order. With values
// {1, 2, 3, 4} and a coefficient of 1, a call with red 2, yellow 1, green 0, blue 3 gives 3*1 +
// 0*2 + 1*3 + 2*4 = 14.
int32_t SingleFlightEvaluationDescription::GetCargoValue(int32_t red, int32_t yellow, int32_t green, int32_t blue) const
{
    // A table that does not hold exactly four values makes all cargo worth 0, which also keeps the
    // indexing below in range.
    if (cargoValues.size() != 4)
        return 0;
    // Widened to 64 bits before multiplying, so large counts and values do not overflow in the
    // products.
    int64_t const sum = int64_t(blue) * cargoValues[0] + int64_t(green) * cargoValues[1] +
                        int64_t(yellow) * cargoValues[2] + int64_t(red) * cargoValues[3];
    // The cast drops the fraction: a sum of 15 with a coefficient of 0.5 gives 7.
    return int32_t(cargoCoef * double(sum));
}

// Returns a reference into the rules, so setting or loading the position rewards again invalidates
// what a caller still holds.
std::vector<int32_t> const& SingleFlightEvaluationDescription::GetFinalPositionRewardValue(int32_t playerCount) const
{
    // Static so that the reference returned for an unsupported player count stays valid after the
    // call.
    static std::vector<int32_t> const none;
    // Two players use entry 0. A count below 2 wraps to a huge index here, and the playerCount
    // test on the next line rejects it; with three lists stored, five players give index 3 and get
    // the empty list.
    size_t const index = size_t(playerCount - 2);
    return playerCount >= 2 && index < finalPositionReward.size() ? finalPositionReward[index] : none;
}

// Smaller games take the leading values of the same scale: 8, 6, 4, 2 becomes {8, 6} for two
// players, {8, 6, 4} for three and {8, 6, 4, 2} for four.
void SingleFlightEvaluationDescription::SetFinalPositionReward(int32_t a, int32_t b, int32_t c, int32_t d)
{
    finalPositionReward = {{a, b}, {a, b, c}, {a, b, c, d}};
}

void SingleFlightEvaluationDescription::SetFinalPositionReward(std::vector<int32_t> const& two,
                                                               std::vector<int32_t> const& three,
                                                               std::vector<int32_t> const& four)
{
    finalPositionReward = {two, three, four};
}

namespace {

// Reads of one mapping into fields that keep their value when the key is absent.
class RulesConfig {
public:
    // Keeps only a reference, so the config must outlive this reader.
    explicit RulesConfig(Kiln::Config const& c) : c(c) {}

    // These four getters pass the field's current value as the fallback, which is how an absent
    // key leaves it unchanged.
    void Int(char const* key, int32_t& field) const { field = c.GetValueAsInt(key, field); }
    void Bool(char const* key, bool& field) const { field = c.GetValueAsBool(key, field); }
    void Double(char const* key, double& field) const { field = c.GetValueAsDouble(key, field); }
    void Float(char const* key, float& field) const { field = c.GetValueAsFloat(key, field); }
    // A key whose value is no sequence gives an empty list.
    bool Has(char const* key) const { return c.HasKey(key); }
    Kiln::Config::Seq const& Seq(char const* key) const { return c.GetValueAsSeq(key); }
    template <class T>
    void List(char const* key, std::vector<T>& field, size_t expected) const
    {
        if (!Has(key))
            return;
        // Cleared only once the key is known to exist: a present list replaces the old one whole,
        // even when it is empty.
        field.clear();
        for (Ptr<Kiln::Config> const& item : Seq(key))
            if constexpr (std::is_floating_point_v<T>)
                field.push_back(T(item->AsDouble()));
            else
                field.push_back(T(item->AsInt()));
        // An expected size of 0 accepts any length. A mismatch is only traced and the values stay,
        // so code using the list must check its size, as GetCargoValue does.
        if (expected && field.size() != expected)
            S3E_TRACE("GAME", "Scoring rules: \"%s\" holds %d values where %d are expected", key, int(field.size()),
                      int(expected));
    }
    // [key, value] pairs; a repeated key keeps its last value.
    void Pairs(char const* key, SingleFlightEvaluationDescription::StepTable& field) const
    {
        if (!Has(key))
            return;
        field.clear();
        for (Ptr<Kiln::Config> const& pair : Seq(key)) {
            // A malformed entry is skipped alone; the pairs around it still count.
            if (!pair->IsSeq() || pair->GetSize() != 2) {
                S3E_TRACE("GAME", "Scoring rules: an entry of \"%s\" is no [count, credits] pair", key);
                continue;
            }
            // From [[1, 2], [3, 5], [1, 4]] the table ends as 1 to 4 and 3 to 5.
            field[(*pair)[0].AsInt()] = (*pair)[1].AsInt();
        }
    }

private:
    Kiln::Config const& c;
};

}  // namespace

// Can be applied on top of rules already set: a mapping holding only "lostPartBonus" changes that
// one field.
void SingleFlightEvaluationDescription::SetFromConfig(Kiln::Config const& config)
{
    RulesConfig const r(config);
    r.Int("lostCrewMember", lostCrewMember);
    r.Int("deliveredCrewMember", deliveredCrewMember);
    r.Int("humanVIPBonus", humanVIPBonus);
    r.List("cargoValues", cargoValues, 4);
    r.Int("bestLookingShipReward", bestLookingShipReward);
    // The single scale takes precedence over the lists per player count. When it is present with a
    // wrong number of values, the second key is not tried and the previous rewards stay.
    if (r.Has("finalPositionReward")) {
        Kiln::Config::Seq const& four = r.Seq("finalPositionReward");
        if (four.size() == 4)
            SetFinalPositionReward(four[0]->AsInt(), four[1]->AsInt(), four[2]->AsInt(), four[3]->AsInt());
        else
            S3E_TRACE("GAME", "Scoring rules: \"finalPositionReward\" holds %d values where 4 are expected",
                      int(four.size()));
    } else if (r.Has("finalPositionRewardByPlayerCounts")) {
        Kiln::Config::Seq const& lists = r.Seq("finalPositionRewardByPlayerCounts");
        // Lists past the third are ignored; with fewer than three nothing is changed, so the table
        // is never half replaced.
        if (lists.size() >= 3) {
            std::vector<int32_t> byCount[3];
            for (size_t i = 0; i < 3; ++i) {
                // An entry that is not a sequence counts as an empty list and is reported by the
                // size check below.
                for (Ptr<Kiln::Config> const& v : lists[i]->IsSeq() ? lists[i]->AsSeq() : Kiln::Config::Seq())
                    byCount[i].push_back(v->AsInt());
                // A short list pays 0 at the positions it lacks.
                if (byCount[i].size() != i + 2)
                    S3E_TRACE("GAME", "Scoring rules: the position rewards for %d players hold %d values", int(i + 2),
                              int(byCount[i].size()));
            }
            SetFinalPositionReward(byCount[0], byCount[1], byCount[2]);
        } else {
            S3E_TRACE("GAME",
                      "Scoring rules: \"finalPositionRewardByPlayerCounts\" holds %d lists where 3 are "
                      "expected",
                      int(lists.size()));
        }
    }
    r.Double("finalPositionCoef", finalPositionCoef);
    r.List("positionFocusCoef", positionFocusCoef, 0);
    r.List("bestLookingFocusCoef", bestLookingFocusCoef, 0);
    r.Int("leastCannonsReward", leastCannonsReward);
    r.Int("mostCannonsReward", mostCannonsReward);
    r.Int("didNotLooseAnyPartReward", didNotLooseAnyPartReward);
    r.Int("wholeShipPlanCoveredReward", wholeShipPlanCoveredReward);
    r.Int("wholeShipPlanCoveredFinishBonus", wholeShipPlanCoveredFinishBonus);
    // Step tables are replaced, not merged: a config that names one must give all its steps.
    r.Pairs("ingotCargoValues", ingotCargoValues);
    r.Pairs("ingotCargoWeightValues", ingotCargoWeightValues);
    r.Pairs("explosiveCargoValues", explosiveCargoValues);
    r.Pairs("radioactiveCargoValues", radioactiveCargoValues);
    r.Pairs("fragileCargoValues", fragileCargoValues);
    r.Bool("giveupIfNoIngots", giveupIfNoIngots);
    r.Bool("giveupIfNoRadioactive", giveupIfNoRadioactive);
    r.Bool("giveupIfNoExplosives", giveupIfNoExplosives);
    r.Bool("giveupIfNoFragile", giveupIfNoFragile);
    r.Int("specialTilesTripletBonus", specialTilesTripletBonus);
    // Keys are matched exactly as spelled here, and an unmatched key is silently ignored, so
    // respelling one would drop the value from configs that use it.
    r.Int("mostRadioactvieTilesBonus", mostRadioactvieTilesBonus);
    r.Int("mostFragileTilesBonus", mostFragileTilesBonus);
    r.Int("mostExplosiveTilesBonus", mostExplosiveTilesBonus);
    r.Int("highestWeightOfIngotsBonus", highestWeightOfIngotsBonus);
    r.Int("leastRadioactvieTilesPenalty", leastRadioactvieTilesPenalty);
    r.Int("leastFragileTilesPenalty", leastFragileTilesPenalty);
    r.Int("leastExplosiveTilesPenalty", leastExplosiveTilesPenalty);
    r.Int("lowestWeightOfIngotsPenalty", lowestWeightOfIngotsPenalty);
    r.Bool("afterCardDistanceToZero", afterCardDistanceToZero);
    r.Bool("afterOpenSpaceDistanceToZero", afterOpenSpaceDistanceToZero);
    r.Int("penaltyForLostIngot", penaltyForLostIngot);
    r.Int("penaltyForLostRadioactive", penaltyForLostRadioactive);
    r.Int("penaltyForLostFragile", penaltyForLostFragile);
    r.Int("penaltyForLostEplosive", penaltyForLostEplosive);
    r.Int("radioactiveExplosivePairBonus", radioactiveExplosivePairBonus);
    r.Int("radioactiveIngotPairBonus", radioactiveIngotPairBonus);
    r.Int("radioactiveFragilePairBonus", radioactiveFragilePairBonus);
    r.Int("explosiveIngotPairBonus", explosiveIngotPairBonus);
    r.Int("explosiveFragilePairBonus", explosiveFragilePairBonus);
    r.Int("ingotFragilePairBonus", ingotFragilePairBonus);
    r.Bool("doNotPenalizeAsideParts", doNotPenalizeAsideParts);
    r.Int("lostPartBonus", lostPartBonus);
    r.Int("mostLostPartsBonus", mostLostPartsBonus);
    r.Bool("giveupIfNoArtifact", giveupIfNoArtifact);
    r.Bool("giveupIfNoSingleArtifact", giveupIfNoSingleArtifact);
    r.Bool("giveupIfNoDoubleArtifact", giveupIfNoDoubleArtifact);
    r.Pairs("singleArtifactValues", singleArtifactValues);
    r.Pairs("doubleArtifactValues", doubleArtifactValues);
    r.Int("mostSingleArtifactsBonus", mostSingleArtifactsBonus);
    r.Int("mostDoubleArtifactsBonus", mostDoubleArtifactsBonus);
    r.Int("mostArtifactsBonus", mostArtifactsBonus);
    r.Int("leastSingleArtifactsPenalty", leastSingleArtifactsPenalty);
    r.Int("leastDoubleArtifactsPenalty", leastDoubleArtifactsPenalty);
    r.Int("leastArtifactsPenalty", leastArtifactsPenalty);
    r.Int("mostBlueCargo", mostBlueCargo);
    r.Int("mostGreenCargo", mostGreenCargo);
    r.Int("mostYellowCargo", mostYellowCargo);
    r.Int("mostRedCargo", mostRedCargo);
    r.Int("uniqueBoardgameBonus", uniqueBoardgameBonus);
    r.Pairs("boardgameBonusByPlayers", boardgameBonusByPlayers);
    r.Int("radioactiveBlackholeDrop", radioactiveBlackholeDrop);
    r.Float("deliveredVIPCoef", deliveredVIPCoef);
    r.Int("penaltyForLostVIP", penaltyForLostVIP);
    r.List("deliveredAliensValues", deliveredAliensValues, 3);
    r.Int("penaltyForLostAliens", penaltyForLostAliens);
    r.Int("cargoQuadrupletBonus", cargoQuadrupletBonus);
    for (int32_t height = 1; height <= 5; ++height) {
        char key[] = "cargoPyramidBonus0";
        // The array size counts the terminating zero, so size minus 2 is the last visible
        // character; height 3 turns the key into "cargoPyramidBonus3". This works for single-digit
        // heights only.
        key[sizeof key - 2] = char('0' + height);
        // Tested first so that a height without a key keeps what it had instead of being set to 0.
        if (config.HasKey(key))
            cargoPyramidBonus[height] = config.GetValueAsInt(key, 0);
    }
    r.Int("deliveredPurpleAlien", deliveredPurpleAlien);
    r.Int("deliveredCyanAlien", deliveredCyanAlien);
    r.Int("deliveredBrownAlien", deliveredBrownAlien);
    r.Int("purpleAlienPenalty", purpleAlienPenalty);
    r.Int("brownAlienPenalty", brownAlienPenalty);
    r.Int("cyanAlienPenalty", cyanAlienPenalty);
}

// Values are stored by position, without names, so moving, inserting or removing a field in the
// chain shifts everything read after it. New fields belong at the end behind a version check. If
// reading fails midway, the fields before that point already hold the loaded values and the later
// ones their old values.
Kiln::SerializationResult SingleFlightEvaluationDescription::Serialize(Kiln::Serializer& s)
{
    RulesTransfer t(s);
    t(bestLookingShipReward)(cargoValues)(
        cargoCoef)(humanVIPBonus)(lostPartPenalty)(lostCrewMember)(deliveredCrewMember)(finalPositionReward)(finalPositionCoef)(positionFocusCoef)(bestLookingFocusCoef);
    t(leastCannonsReward)(mostCannonsReward)(
        didNotLooseAnyPartReward)(wholeShipPlanCoveredReward)(wholeShipPlanCoveredFinishBonus);
    t(explosiveCargoValues)(radioactiveCargoValues)(fragileCargoValues)(ingotCargoValues)(ingotCargoWeightValues);
    t(giveupIfNoIngots)(giveupIfNoRadioactive)(giveupIfNoExplosives)(giveupIfNoFragile);
    t(specialTilesTripletBonus)(mostRadioactvieTilesBonus)(mostFragileTilesBonus)(mostExplosiveTilesBonus)(highestWeightOfIngotsBonus)(leastRadioactvieTilesPenalty)(leastFragileTilesPenalty)(leastExplosiveTilesPenalty)(lowestWeightOfIngotsPenalty)(penaltyForLostIngot)(penaltyForLostRadioactive)(penaltyForLostFragile)(penaltyForLostEplosive)(radioactiveExplosivePairBonus)(radioactiveIngotPairBonus)(radioactiveFragilePairBonus)(explosiveIngotPairBonus)(explosiveFragilePairBonus)(ingotFragilePairBonus);
    t(afterCardDistanceToZero)(afterOpenSpaceDistanceToZero)(
        doNotPenalizeAsideParts)(lostPartBonus)(mostLostPartsBonus)(giveupIfNoArtifact)(giveupIfNoSingleArtifact)(giveupIfNoDoubleArtifact);
    t(singleArtifactValues)(doubleArtifactValues)(
        mostSingleArtifactsBonus)(mostDoubleArtifactsBonus)(mostArtifactsBonus)(leastSingleArtifactsPenalty)(leastDoubleArtifactsPenalty)(leastArtifactsPenalty);
    // Data of version 350 takes this group but not the next, and version 199 takes neither; fields
    // that are skipped on reading keep their current values.
    if (s.version >= 200)
        t(mostBlueCargo)(mostGreenCargo)(
            mostYellowCargo)(mostRedCargo)(boardgameBonusByPlayers)(uniqueBoardgameBonus)(radioactiveBlackholeDrop);
    // Before 351 a reloaded game lost these and scored unlike the live one.
    if (s.version >= 351)
        t(deliveredVIPCoef)(penaltyForLostVIP)(
            deliveredAliensValues)(penaltyForLostAliens)(deliveredPurpleAlien)(deliveredBrownAlien)(deliveredCyanAlien)(purpleAlienPenalty)(brownAlienPenalty)(cyanAlienPenalty)(cargoQuadrupletBonus)(cargoPyramidBonus);
    return t.result;
}

}  // namespace KQ
