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
    TEV::Component* root = GetRoot();
    Ptr<TEV::Area> background = TEV::Area::CreateImage("backgrounds/bg_static.jpg");
    background->SetSize(root->GetWidth(), root->GetHeight());
    root->Add(background);

    Ptr<TEV::StatusBar> bar = new TEV::StatusBar(false);
    bar->Init();
    bar->SetPosition(0, root->GetHeight() - TEV::StatusBar::kDefaultHeight);
    const bool ready = game && game->CanStartMission();
    bar->SetLabel(game ? game->CommonText(ready ? "mainmenu_ready" : "mainmenu_no_tiles") : Kiln::String(), nullptr);
    root->Add(bar);

    if (game) {
        const TEV::UIManager* manager = TEV::UIManager::Get();
        const char* font = manager && manager->GetDefaultFont() ? manager->GetDefaultFont() : "";
        game->CreateAndShowPopup(game->CommonText("mainmenu_welcome"), "common/info_bg.png", Kiln::String(),
                                 kWelcomeTime, Kiln::String(), false, font, 72, nullptr);
    }
}

}  // namespace KQ
