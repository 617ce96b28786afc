#include "KQSingleChallengeScene.h"

#include "KQCampaignScriptHandler.h"
#include "KQGame.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(SingleChallengeScene, "SingleChallengeScene");

SingleChallengeScene::SingleChallengeScene() : ModeScene(Game::MODE_CHALLENGES, "mode_challenges") {}

namespace {

void offerDialogSkip(bool on)
{
    Game* game = GetZUDeze();
    if (game && game->campaignScriptHandler)
        game->campaignScriptHandler->SetSkipDialogOption(on);
}

}  // namespace

void SingleChallengeScene::loadResources()
{
    ModeScene::loadResources();
    offerDialogSkip(true);
}

void SingleChallengeScene::releaseResources()
{
    offerDialogSkip(false);
    ModeScene::releaseResources();
}

void SingleChallengeScene::SetDetailedMissinIndex(uint64_t index, int32_t stars, int32_t newStars)
{
    detailedMission = true;
    detailedMissionIndex = index;
    detailedStars = stars;
    detailedNewStars = newStars;
}

}  // namespace KQ
