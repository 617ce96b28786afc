/*
 * Ties the framework's load dialog to the campaign by giving it the game's campaign save folder
 * and the ".ccamp" extension, and hands a picked save to the game.
 */
#include "KQCampaignLoadScene.h"

#include "KQCampaignSaveScene.h"
#include "KQGame.h"

namespace KQ {

namespace {

Kiln::String campaignSaveFolder()
{
    Game* game = GetZUDeze();
    return game ? game->GetCampaignSaveFolder() : Kiln::String();
}

}  // namespace

CampaignLoadScene::CampaignLoadScene(const char* panelPicture, const char* namePicture, const char* closePicture,
                                     const char* fontName)
    : TEV::LoadScene(campaignSaveFolder().c_str(), ".ccamp", panelPicture, namePicture, closePicture, fontName)
{
}

CampaignLoadScene::~CampaignLoadScene() = default;

// A name that IsSaveName refuses is ignored, as is a pick without a game.
void CampaignLoadScene::OnLoad(const Kiln::String& name)
{
    Game* game = GetZUDeze();
    if (game && CampaignSaveScene::IsSaveName(name))
        game->LoadCampaign(name);
}

}  // namespace KQ
