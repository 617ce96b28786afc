#include "KQGame.h"

#include "KQBuildEvents.h"
#include "KQGameEvents.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQShipBuildSceneBase.h"
#include "KQShipBuildSceneReal.h"
#include "KQShipBuildSceneTurn.h"
#include "KQSounds.h"
#include "KQShipPartType.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/KilnAppLanguage.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/KilnVirtualScreen.h"

#include "IwDebug.h"
#include "s3eFile.h"

#include <string>

namespace KQ {

const Kiln::ResourceGroup RG_SHIP("ship");
const Kiln::ResourceGroup RG_ADVCARDS("kq-advcards");

namespace {
// Seconds the player has to confirm a window mode before it is reverted.
const float kWindowModeTrialSeconds = 12.0f;
// The text of widgets that name no font of their own.
const char* const kDefaultFont = "fonts/roboto_shadow.fnt";
// How long the welcome notice stays, in milliseconds.
const int kWelcomeTime = 6000;
}  // namespace

Game::Game() : shipPlanHelper(new ShipPlanHelper)
{
    // Before anything can read a log or a packet: the types of every game event.
    if (KQGEvent::RegisterAllEvents())
        S3E_TRACE("GAME", "Game events: %d types registered", KQGEvent::kEventTypeCount);
    else
        S3E_TRACE("GAME", "Game events: a type was registered by another class first");
    if (!ShipPartTypeManager::GetIfAny()) {
        ShipPartTypeManager::CreateInstance();
        ownsTypeManager = true;
    }
    if (!Sounds::GetIfAny()) {
        Sounds::CreateInstance();
        ownsSounds = true;
    }
}

Game::~Game()
{
    if (ownsTypeManager)
        ShipPartTypeManager::DestroyInstance();
    if (ownsSounds)
        Sounds::DestroyInstance();
}

void Game::LoadGameData()
{
    ShipPartTypeManager::Get()->LoadAllFromFile("parts/types.yaml");
    shipPlanHelper->LoadShipPlansInfo();
    if (shipPlanHelper->infos.empty())
        S3E_TRACE("GAME", "Ship plans: none found in \"ships/\"");
}

bool Game::CanStartMission() const
{
    ShipPartTypeManager const* types = ShipPartTypeManager::GetIfAny();
    return types && types->IsComplete();
}

Ptr<TEV::EventSession> Game::CreateSessionFromFile(const Kiln::String&)
{
    return Ptr<TEV::EventSession>(new GameSession);
}

void Game::SendEvent(Kiln::RefCountedPtr<Kiln::BaseEvent> event, Kiln::PlayerID player)
{
    if (!event)
        return;
    if (auto* timed = dynamic_cast<EventBultTimeSync*>(event.Get()))
        if (ShipBuildSceneBase const* scene = ShipBuildSceneBase::GetCurrent())
            scene->StampBuildTime(*timed);
    if (auto* session = dynamic_cast<TEV::EventSession*>(getGameSession().Get()))
        session->SendEvent(event, player);
}

Game* GetZUDeze()
{
    return dynamic_cast<Game*>(Kiln::GetGame());
}

namespace {

int32_t runningGameType()
{
    Game const* game = GetZUDeze();
    return game && game->missionHandler ? game->missionHandler->description.gameType : -1;
}

}  // namespace

bool IsTurnBasedMission()
{
    return runningGameType() == 1;
}

bool IsRealTimeMission()
{
    return runningGameType() == 0;
}

const MissionDescription* GetRunningMissionDescription()
{
    Game const* game = GetZUDeze();
    return game && game->missionHandler ? &game->missionHandler->GetMissionDescription() : nullptr;
}

void Game::RunMission(const MissionDescription& description)
{
    missionHandler = new MissionHandler(description);
    Ptr<MissionHandler> running = missionHandler;
    running->RunMission(false);
}

void Game::StartBuildPhase(MissionDescriptionTypes::GameType type)
{
    if (type == MissionDescriptionTypes::TurnBased)
        changeScene(Ptr<Kiln::BaseScene>(new ShipBuildSceneTurn));
    else
        changeScene(Ptr<Kiln::BaseScene>(new ShipBuildSceneReal));
}

void Game::StartFlightPhase()
{
    S3E_TRACE("GAME", "Flight phase: no flight scene in this release");
}

void Game::FinishMission()
{
    missionHandler = nullptr;
    if (GameSession* session = GetZUDezeSession())
        session->missionHandler = nullptr;
}

void RemoveStaleTemporaryFiles()
{
    // Every file of the documents folder, one drive-less path a line.
    std::string const files = Kiln::Utils::GetDirectoryFilesString("ram://").c_str();
    int removed = 0;
    for (size_t at = 0; at < files.size();) {
        size_t end = files.find('\n', at);
        if (end == std::string::npos)
            end = files.size();
        std::string const path = files.substr(at, end - at);
        at = end + 1;
        size_t const slash = path.rfind('/');
        std::string const name = slash == std::string::npos ? path : path.substr(slash + 1);
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0 &&
            s3eFileDelete(("ram://" + path).c_str()) == S3E_RESULT_SUCCESS)
            ++removed;
    }
    if (removed > 0)
        S3E_TRACE("GAME", "Start-up: %d temporary file(s) left by an interrupted save removed", removed);
}

void Game::init()
{
    RemoveStaleTemporaryFiles();
    // One line says whether the bundle's configuration was found: an empty one leaves every
    // serializer on its oldest format and the saves without folders.
    if (const Kiln::Config* c = GetConfig()) {
        S3E_TRACE("GAME",
                  "Engine configuration: version %d, gameID %s, savePath \"%s\", campaignSavePath \"%s\", "
                  "crash reports %s, %d language(s)",
                  GetConfigVersion(), c->GetValueAsString("gameID").c_str(), c->GetValueAsString("savePath").c_str(),
                  c->GetValueAsString("campaignSavePath").c_str(), c->HasMap("crashReport") ? "on" : "off",
                  static_cast<int>(GetAppLanguages().GetLanguages().size()));
    } else {
        S3E_TRACE("GAME", "Engine configuration: none loaded");
    }
    LoadGameData();
    if (TEV::UIManager* manager = TEV::UIManager::Get(); manager && !manager->defaultFont)
        manager->defaultFont = kDefaultFont;
    TEV::Game::init();
    StartFirstScene();
}

void Game::StartFirstScene()
{
    Ptr<TEV::Scene> scene = new TEV::Scene;
    // On the stack at once, so that its root exists to be filled; as the requested main scene
    // too, so that the next update sees no change to make.
    ClearScenes();
    AddScene(scene.Get());
    SetMainScene(scene.Get());
    requestedMainScene = scene;
    titleScene = scene;
    titleBackground = TEV::Area::CreateImage("backgrounds/bg_static.jpg");
    scene->GetRoot()->Add(titleBackground);
    titleBar = nullptr;
    LayOutFirstScene();

    const char* font = TEV::UIManager::Get() ? TEV::UIManager::Get()->defaultFont : kDefaultFont;
    CreateAndShowPopup("Welcome aboard! Building and flying come in the next releases.", "common/info_bg.png",
                       Kiln::String(), kWelcomeTime, Kiln::String(), false, font ? font : kDefaultFont, 72, nullptr);
}

Ptr<TEV::StringManager> Game::TryToLoadStringsForStringManager(const Kiln::String& table)
{
    const Kiln::String prefix = Kiln::StringManager::GetTablePathPrefix(table);
    if (prefix.isEmpty())
        return nullptr;
    Ptr<TEV::StringManager> strings = new TEV::StringManager(Kiln::String("EN"));
    strings->Init();
    if (!strings->LoadFromYaml((prefix + Kiln::String("EN.yaml")).c_str()))
        return nullptr;
    SetStringManager(table, strings);
    return strings;
}

void Game::InitVirtualScreen(Kiln::VirtualScreen& screen)
{
    screen.setVirtualTransform(1536, 2048, Kiln::VirtualScreen::CANVAS_FIT_EXTEND,
                               Kiln::VirtualScreen::CANVAS_ORIGIN_CENTER);
}

void Game::OnScreenChanged(const Kiln::VirtualScreen& screen)
{
    if (screen.screenWidth != lastScreenWidth || screen.screenHeight != lastScreenHeight) {
        lastScreenWidth = screen.screenWidth;
        lastScreenHeight = screen.screenHeight;
        if (!windowModeChangeRequested)
            windowModeCountdown = kWindowModeTrialSeconds;
    }
    TEV::Game::OnScreenChanged(screen);
    if (titleScene && GetMainScene().Get() != titleScene.Get()) {
        titleScene = nullptr;
        titleBackground = nullptr;
        titleBar = nullptr;
    }
    LayOutFirstScene();
}

void Game::LayOutFirstScene()
{
    TEV::Component* root = titleScene ? titleScene->GetRoot() : nullptr;
    if (!root || !titleBackground)
        return;
    titleBackground->SetSize(root->GetWidth(), root->GetHeight());
    // The bar's parts are sized when it is made, so a new bar replaces the old one.
    if (titleBar)
        titleBar->RemoveFromParent();
    titleBar = new TEV::StatusBar(false);
    titleBar->Init();
    titleBar->SetPosition(0, root->GetHeight() - TEV::StatusBar::kDefaultHeight);
    titleBar->SetLabel(CanStartMission() ? "Skeldon: the shipyard is ready" : "Skeldon: the tile catalogue is missing",
                       nullptr);
    root->Add(titleBar);
}

}  // namespace KQ
