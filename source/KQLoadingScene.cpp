/*
 * Puts a dimmed layer, a picture and a text into one container on the root and shows them through
 * a camera of its own. loadResources switches to the permanent resource group first and back to
 * the default one at its end, so that what loads later does not land beside the overlay's
 * pictures. releaseResources drops the parts and the root itself instead of calling the base.
 */
#include "KQLoadingScene.h"

#include "KQGame.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnResourceManager.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(LoadingScene, "LoadingScene");

namespace LoadingLayout {
constexpr float kPictureWidth = 720.0f;
constexpr float kPictureHeight = 127.0f;
constexpr int kLayer = 7;
}  // namespace LoadingLayout

LoadingScene::LoadingScene() = default;

LoadingScene::~LoadingScene() = default;

bool LoadingScene::update(float ms)
{
    return TEV::Scene::update(ms);
}

void LoadingScene::draw(DrawParams params)
{
    TEV::Scene::draw(params);
}

void LoadingScene::loadResources()
{
    Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    if (resources)
        resources->SetCurrentGroup(Kiln::RG_PERMANENT);
    // A root of the virtual screen's size in whole units, without background.
    TEV::Scene::loadResources();
    Game* game = GetZUDeze();
    TEV::Component* root = GetRoot();
    float const W = root->GetWidth();
    float const H = root->GetHeight();
    camera = new Kiln::Camera2D;
    root->SetCamera(camera.Get());

    Ptr<TEV::Area> dimming = TEV::Area::CreateColor(0, 0, 0, 200);
    dimming->SetSize(W, H);
    Ptr<TEV::Area> picture = TEV::Area::CreateImage("pauseMenu/working.png");
    picture->SetPivot(0.5f, 0.5f);
    picture->SetSize(LoadingLayout::kPictureWidth, LoadingLayout::kPictureHeight);

    container = TEV::Area::CreateTransparent();
    container->Add(dimming);
    container->Add(picture);
    container->SetPivot(0.5f, 0.5f);
    root->Add(Ptr<TEV::Component>(container.Get()));
    container->SetSize(W, H);
    container->CenterX();
    container->CenterY();
    container->SetVisible(true);
    container->SetDrawLayer(LoadingLayout::kLayer);
    container->SetAnimLayer(LoadingLayout::kLayer);
    // Centred after the container has its size: CenterX and CenterY measure against the parent,
    // which was still unsized when the picture was added.
    picture->CenterX();
    picture->CenterY();

    // Without a game the key itself serves as the text.
    Kiln::String const text = game ? game->CommonText("loading_scene_text") : Kiln::String("loading_scene_text");
    loadingLabel = new TEV::BMLabel("fonts/amorpheus.fnt", 50, 50, W - 200, 150, text.c_str(), false);
    // With autoresizing off the text keeps the size 72 set below, whatever the length of the
    // translation.
    loadingLabel->SetTextAutoresizing(false);
    loadingLabel->SetFontSize2Scale(72);
    loadingLabel->SetPivot(0.5f, 0.5f);
    loadingLabel->SetColor(0, 204, 255, 255);
    loadingLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    loadingLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    container->Add(Ptr<TEV::Component>(loadingLabel.Get()));
    loadingLabel->CenterX();
    // This Y is replaced below; with both pivots in the middle the label ends up 127 - 20 = 107
    // units above the picture's middle.
    loadingLabel->CenterY();
    // Above the picture.
    loadingLabel->SetPosition(loadingLabel->GetX(), picture->GetY() - picture->GetHeight() + 20);

    if (resources)
        resources->SetCurrentGroup(Kiln::RG_DEFAULT);
}

void LoadingScene::releaseResources()
{
    container = nullptr;
    loadingLabel = nullptr;
    // The root goes before the camera it was given.
    SetRoot(nullptr);
    camera = nullptr;
    // Not the scene's own release: that empties the default resource group, which holds the
    // pictures of the scene that loaded under the overlay (its own are in the permanent one).
    if (TEV::UIManager* ui = TEV::UIManager::Get())
        ui->ResetUIState(this);
}

}  // namespace KQ
