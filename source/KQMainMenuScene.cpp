#include "KQMainMenuScene.h"

#include "KQGame.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVUIManager.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(MainMenuScene, "MainMenuScene");

namespace {
// How long the welcome notice stays, in milliseconds.
const int kWelcomeTime = 6000;
}  // namespace

MainMenuScene::MainMenuScene(int screen) : screen(screen) {}

MainMenuScene::~MainMenuScene() = default;

void MainMenuScene::loadResources()
{
    TEV::Scene::loadResources();
    Game* game = GetZUDeze();
    if (game)
        game->lastUsedMode = Game::MODE_MAIN_MENU;
    background = TEV::Area::CreateImage("backgrounds/bg_static.jpg");
    GetRoot()->Add(background);
    layOut();

    if (game) {
        const TEV::UIManager* manager = TEV::UIManager::Get();
        const char* font = manager && manager->GetDefaultFont() ? manager->GetDefaultFont() : "";
        game->CreateAndShowPopup(game->CommonText("mainmenu_welcome"), "common/info_bg.png", Kiln::String(),
                                 kWelcomeTime, Kiln::String(), false, font, 72, nullptr);
    }
}

void MainMenuScene::OnScreenSizeChanged(const Kiln::VirtualScreen& screen)
{
    TEV::Scene::OnScreenSizeChanged(screen);
    layOut();
}

void MainMenuScene::layOut()
{
    TEV::Component* root = GetRoot();
    if (!root || !background)
        return;
    background->SetSize(root->GetWidth(), root->GetHeight());
    // The bar's parts are sized when it is made, so a new bar replaces the old one.
    if (bar)
        bar->RemoveFromParent();
    bar = new TEV::StatusBar(false);
    bar->Init();
    bar->SetPosition(0, root->GetHeight() - TEV::StatusBar::kDefaultHeight);
    Game* game = GetZUDeze();
    const bool ready = game && game->CanStartMission();
    bar->SetLabel(game ? game->CommonText(ready ? "mainmenu_ready" : "mainmenu_no_tiles") : Kiln::String(), nullptr);
    root->Add(bar);
}

}  // namespace KQ
