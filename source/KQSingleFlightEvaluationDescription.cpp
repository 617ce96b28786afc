#include "KQSingleFlightEvaluationDescription.h"

#include "Kiln/Serialization/KilnSerializer.h"

#include <initializer_list>

namespace KQ {

namespace {

// One step of the stored form: every transfer in order, stopping at the first failure.
class RulesTransfer {
public:
    explicit RulesTransfer(Kiln::Serializer& s) : s(s) {}

    template <class T>
    RulesTransfer& operator()(T& value)
    {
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
        int count = int(lists.size());
        if ((result = Kiln::detail::TransferCount(count, s)))
            return *this;
        if (!s.writing)
            lists.assign(size_t(0), {});
        for (int i = 0; i < count; ++i) {
            if (!s.writing)
                lists.emplace_back();
            if ((result = Kiln::SerializableSTLContainerNoReserve::Serialize(lists[size_t(i)], s)))
                return *this;
        }
        return *this;
    }

    Kiln::SerializationResult result = Kiln::SERIALIZATION_OK;

private:
    Kiln::Serializer& s;
};

}  // namespace

int32_t SingleFlightEvaluationDescription::GetCargoValue(int32_t red, int32_t yellow, int32_t green, int32_t blue) const
{
    if (cargoValues.size() != 4)
        return 0;
    int64_t const sum = int64_t(blue) * cargoValues[0] + int64_t(green) * cargoValues[1] +
                        int64_t(yellow) * cargoValues[2] + int64_t(red) * cargoValues[3];
    return int32_t(cargoCoef * double(sum));
}

std::vector<int32_t> const& SingleFlightEvaluationDescription::GetFinalPositionRewardValue(int32_t playerCount) const
{
    static std::vector<int32_t> const none;
    size_t const index = size_t(playerCount - 2);
    return playerCount >= 2 && index < finalPositionReward.size() ? finalPositionReward[index] : none;
}

void SingleFlightEvaluationDescription::SetFinalPositionReward(int32_t a, int32_t b, int32_t c, int32_t d)
{
    finalPositionReward = {{a, b}, {a, b, c}, {a, b, c, d}};
}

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
    if (s.version >= 200)
        t(mostBlueCargo)(mostGreenCargo)(
            mostYellowCargo)(mostRedCargo)(boardgameBonusByPlayers)(uniqueBoardgameBonus)(radioactiveBlackholeDrop);
    return t.result;
}

}  // namespace KQ
