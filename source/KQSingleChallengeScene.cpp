#include "KQSingleChallengeScene.h"

#include "KQGame.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(SingleChallengeScene, "SingleChallengeScene");

SingleChallengeScene::SingleChallengeScene() : ModeScene(Game::MODE_CHALLENGES, "mode_challenges") {}

}  // namespace KQ
