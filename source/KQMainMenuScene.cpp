#include "KQMainMenuScene.h"

#include "KQGame.h"

#include "IwDebug.h"
#include "KQGameStartMenuScene.h"
#include "KQProfile.h"
#include "KQTableTexts.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVPopupScene.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVUIManager.h"

#include <algorithm>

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
    // The first start: the player begins as the default profile.
    if (Ptr<TEV::Profiles> profiles = game ? game->GetProfiles() : nullptr)
        Profile::AddFirstProfile(*profiles);
    background = TEV::Area::CreateImage("backgrounds/bg_static.jpg");
    GetRoot()->Add(background);
    TableTexts const texts("gameselectStrings");
    CIwColour const caption{0, 174, 239, 255};
    TEV::ButtonUtils::CreateButtonHelper(GetRoot(), customGame, CustomGameId, "common/button.png",
                                         Kiln::String("#roboto"), texts.Msg("custom_game"), 60, caption, 0, 0, true,
                                         this);
    TEV::ButtonUtils::CreateButtonHelper(GetRoot(), passAndPlay, PassAndPlayId, "common/button.png",
                                         Kiln::String("#roboto"), texts.Msg("pass_and_play"), 60, caption, 0, 0, true,
                                         this);
    layOut();

    if (game) {
        const TEV::UIManager* manager = TEV::UIManager::Get();
        const char* font = manager && manager->GetDefaultFont() ? manager->GetDefaultFont() : "";
        game->CreateAndShowPopup(game->CommonText("mainmenu_welcome"), "common/info_bg.png", Kiln::String(),
                                 kWelcomeTime, Kiln::String(), false, font, 72, nullptr);
        // Shown at once (nothing queued before it): the menu may fold it away when left.
        if (TEV::PopupScene* popups = game->GetPopupScene(); popups && popups->GetQueuedCount() == 0)
            welcome = popups->GetCurrentPopup();
        // Once a run: nothing the player does will be kept.
        if (game->documentsNotWritable) {
            game->documentsNotWritable = false;
            S3E_TRACE("GAME", "Documents: the player is told that progress will not be kept");
            game->ShowMessageWindow(game->CommonText("documents_not_writable_title"),
                                    game->CommonText("documents_not_writable_text"));
        }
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
    float y = root->GetHeight() * 0.45f;
    for (TEV::Button* entry : {customGame.Get(), passAndPlay.Get()}) {
        if (!entry)
            continue;
        entry->SetCaptionAutoresize(true);
        entry->SetSize(std::min(700.0f, root->GetWidth() * 0.8f), 140);
        entry->SetPosition(root->GetWidth() / 2, y);
        y += 200.0f;
    }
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

namespace KQ {

void MainMenuScene::OnButtonTapped(int id)
{
    Game* game = GetZUDeze();
    if (!game || (id != CustomGameId && id != PassAndPlayId))
        return;
    // The notice greets the menu: over the set-up screen it would cover its title and its
    // settings button until it fades.
    // Hidden, it takes no tap meant for that button either.
    if (welcome && welcome->GetParent()) {
        welcome->clearAnimations();
        welcome->SetVisible(false);
    }
    welcome = nullptr;
    game->changeScene(Ptr<Kiln::BaseScene>(new GameStartMenuScene(id == PassAndPlayId)));
}

void MainMenuScene::UpdateData()
{
    layOut();
}

TEV::Button* MainMenuScene::GetEntry(ButtonId id) const
{
    return (id == CustomGameId ? customGame : passAndPlay).Get();
}

}  // namespace KQ
