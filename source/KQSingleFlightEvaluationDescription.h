// The scoring rules of one ship class: what positions, cargo and awards pay, what losses cost.
// Fields carry the names of their configuration keys; two (cargoCoef, lostPartPenalty) have
// no key and keep their defaults.
#ifndef KQ_SINGLE_FLIGHT_EVALUATION_DESCRIPTION_H
#define KQ_SINGLE_FLIGHT_EVALUATION_DESCRIPTION_H

#include "Kiln/Serialization/KilnSerializationResult.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Kiln {
class Config;
class Serializer;
}

namespace KQ {

class SingleFlightEvaluationDescription {
public:
    // Credits by a count: the value of the greatest key not above the count.
    using StepTable = std::map<int32_t, int32_t>;

    // Red, yellow, green, blue: 0 unless cargoValues holds the four colour values.
    int32_t GetCargoValue(int32_t red, int32_t yellow, int32_t green, int32_t blue) const;
    // The position rewards for that many players (2 to 4); empty for another count.
    std::vector<int32_t> const& GetFinalPositionRewardValue(int32_t playerCount) const;
    // (a, b), (a, b, c), (a, b, c, d) for two, three and four players.
    void SetFinalPositionReward(int32_t a, int32_t b, int32_t c, int32_t d);
    // The lists for two, three and four players.
    void SetFinalPositionReward(std::vector<int32_t> const& two, std::vector<int32_t> const& three,
                                std::vector<int32_t> const& four);
    // Overlays the keys the mapping holds; absent keys keep their fields. Lists of a size the
    // scoring does not expect are kept (their readers fall back safely) with a trace line.
    void SetFromConfig(Kiln::Config const& config);
    // The fields from radioactiveBlackholeDrop on come with version 200, those from
    // deliveredVIPCoef on with 351; an older stream keeps their values on reading.
    Kiln::SerializationResult Serialize(Kiln::Serializer& s);

    int32_t bestLookingShipReward = 2;
    // Blue, green, yellow, red.
    std::vector<int32_t> cargoValues = {1, 2, 3, 4};
    double cargoCoef = 1.0;
    int32_t humanVIPBonus = 1;
    int32_t lostPartPenalty = 1;
    int32_t lostCrewMember = 0;
    int32_t deliveredCrewMember = 0;
    // List n - 2 serves n players; its entry k the ship at track position k.
    std::vector<std::vector<int32_t>> finalPositionReward = {{4, 3}, {4, 3, 2}, {4, 3, 2, 1}};
    double finalPositionCoef = 1.0;
    // By the number of directly preceding first places, best-looking awards.
    std::vector<double> positionFocusCoef = {1.0, 1.0, 1.0};
    std::vector<double> bestLookingFocusCoef = {1.0, 1.0, 1.0};
    int32_t leastCannonsReward = 0;
    int32_t mostCannonsReward = 0;
    int32_t didNotLooseAnyPartReward = 0;
    int32_t wholeShipPlanCoveredReward = 0;
    int32_t wholeShipPlanCoveredFinishBonus = 0;
    StepTable explosiveCargoValues;
    StepTable radioactiveCargoValues;
    StepTable fragileCargoValues;
    StepTable ingotCargoValues;
    StepTable ingotCargoWeightValues;
    bool giveupIfNoIngots = false;
    bool giveupIfNoRadioactive = false;
    bool giveupIfNoExplosives = false;
    bool giveupIfNoFragile = false;
    int32_t specialTilesTripletBonus = 0;
    int32_t mostRadioactvieTilesBonus = 0;
    int32_t mostFragileTilesBonus = 0;
    int32_t mostExplosiveTilesBonus = 0;
    int32_t highestWeightOfIngotsBonus = 0;
    int32_t leastRadioactvieTilesPenalty = 0;
    int32_t leastFragileTilesPenalty = 0;
    int32_t leastExplosiveTilesPenalty = 0;
    int32_t lowestWeightOfIngotsPenalty = 0;
    int32_t penaltyForLostIngot = 0;
    int32_t penaltyForLostRadioactive = 0;
    int32_t penaltyForLostFragile = 0;
    int32_t penaltyForLostEplosive = 0;
    int32_t radioactiveExplosivePairBonus = 0;
    int32_t radioactiveIngotPairBonus = 0;
    int32_t radioactiveFragilePairBonus = 0;
    int32_t explosiveIngotPairBonus = 0;
    int32_t explosiveFragilePairBonus = 0;
    int32_t ingotFragilePairBonus = 0;
    bool afterCardDistanceToZero = false;
    bool afterOpenSpaceDistanceToZero = false;
    bool doNotPenalizeAsideParts = false;
    int32_t lostPartBonus = 0;
    int32_t mostLostPartsBonus = 0;
    bool giveupIfNoArtifact = false;
    bool giveupIfNoSingleArtifact = false;
    bool giveupIfNoDoubleArtifact = false;
    StepTable singleArtifactValues;
    StepTable doubleArtifactValues;
    int32_t mostSingleArtifactsBonus = 0;
    int32_t mostDoubleArtifactsBonus = 0;
    int32_t mostArtifactsBonus = 0;
    int32_t leastSingleArtifactsPenalty = 0;
    int32_t leastDoubleArtifactsPenalty = 0;
    int32_t leastArtifactsPenalty = 0;
    int32_t mostBlueCargo = 0;
    int32_t mostGreenCargo = 0;
    int32_t mostYellowCargo = 0;
    int32_t mostRedCargo = 0;
    // By the crew in the connected neighbouring cabins, once per board-game tile.
    StepTable boardgameBonusByPlayers;
    int32_t uniqueBoardgameBonus = 0;
    int32_t radioactiveBlackholeDrop = 0;
    float deliveredVIPCoef = 0.0f;
    int32_t penaltyForLostVIP = 0;
    // By the number of alien kinds aboard, 1 to 3.
    std::vector<int32_t> deliveredAliensValues = {0, 0, 0};
    int32_t penaltyForLostAliens = 0;
    int32_t deliveredPurpleAlien = 0;
    int32_t deliveredBrownAlien = 0;
    int32_t deliveredCyanAlien = 0;
    int32_t purpleAlienPenalty = 0;
    int32_t brownAlienPenalty = 0;
    int32_t cyanAlienPenalty = 0;
    int32_t cargoQuadrupletBonus = 0;
    // By the exact height of the cargo pyramid, 1 to 5.
    StepTable cargoPyramidBonus;
};

}  // namespace KQ

#endif
