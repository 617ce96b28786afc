#include "KQCampaignScene.h"

#include "KQGame.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(CampaignScene, "CampaignScene");

CampaignScene::CampaignScene() : ModeScene(Game::MODE_CAMPAIGN, "mode_campaign") {}

}  // namespace KQ
