#include "KQSingleChallengeScene.h"

#include "KQGame.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(SingleChallengeScene, "SingleChallengeScene");

SingleChallengeScene::SingleChallengeScene() : ModeScene(Game::MODE_CHALLENGES, "mode_challenges") {}

void SingleChallengeScene::SetDetailedMissinIndex(uint64_t index, int32_t stars, int32_t newStars)
{
    detailedMission = true;
    detailedMissionIndex = index;
    detailedStars = stars;
    detailedNewStars = newStars;
}

}  // namespace KQ
