#include "KQUpdateProfileScene.h"

#include "TEV/TEVProfile.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(UpdateProfileScene, "UpdateProfileScene");

UpdateProfileScene::UpdateProfileScene(MainMenuScene* menu, int style) : menu(menu), style(style) {}

UpdateProfileScene::~UpdateProfileScene() = default;

void UpdateProfileScene::loadResources()
{
    TEV::Scene::loadResources();
    GetRoot()->SetVisible(false);
}

void UpdateProfileScene::SetProfile(Ptr<TEV::Profile> value)
{
    profile = value;
}

}  // namespace KQ
