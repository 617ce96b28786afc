#include "KQSingleChallengeScene.h"

#include "KQCampaignScriptHandler.h"
#include "KQGame.h"
#include "KQPauseScene.h"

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
    Game* game = GetZUDeze();
    if (!game)
        return;
    if (pauseScene)
        game->RemoveScene(pauseScene.Get(), true);
    pauseScene = new PauseScene(PauseScene::KIND_CHALLENGE_MAP);
    game->AddScene(pauseScene.Get());
}

void SingleChallengeScene::releaseResources()
{
    offerDialogSkip(false);
    if (pauseScene) {
        if (Game* game = GetZUDeze())
            game->RemoveScene(pauseScene.Get(), true);
        pauseScene = nullptr;
    }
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
