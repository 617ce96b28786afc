#include "KQCampaignSaveScene.h"

#include "KQGame.h"

#include "IwDebug.h"

#include <cstring>

namespace KQ {

CampaignSaveScene::CampaignSaveScene(const char* panelPicture, const char* savePicture, const char* closePicture,
                                     const char* fontName)
    : TEV::SaveScene(panelPicture, savePicture, closePicture, fontName)
{
}

CampaignSaveScene::~CampaignSaveScene() = default;

bool CampaignSaveScene::IsSaveName(const Kiln::String& name)
{
    return !name.isEmpty() && std::strpbrk(name.c_str(), "/\\:") == nullptr && name != "." && name != "..";
}

bool CampaignSaveScene::OnSave(const Kiln::String& name)
{
    // The typed name joins the save folder's path: one that climbs out of it or names
    // another drive would write the campaign elsewhere.
    if (!IsSaveName(name)) {
        S3E_TRACE("CAMPAIGN", "Campaign save \"%s\" is not a plain file name; nothing saved", name.c_str());
        return false;
    }
    Game* game = GetZUDeze();
    if (!game)
        return false;
    game->SaveCampaign(name);
    return true;
}

}  // namespace KQ
