#include "KQLoadingScene.h"

#include "TEV/TEVArea.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(LoadingScene, "LoadingScene");

LoadingScene::LoadingScene() = default;

LoadingScene::~LoadingScene() = default;

void LoadingScene::loadResources()
{
    TEV::Scene::loadResources();
    TEV::Component* root = GetRoot();
    Ptr<TEV::Area> background = TEV::Area::CreateImage("backgrounds/bg_static.jpg");
    background->SetSize(root->GetWidth(), root->GetHeight());
    root->Add(background);
}

}  // namespace KQ
