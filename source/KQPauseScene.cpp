#include "KQPauseScene.h"

#include "KQFlightScene.h"
#include "KQFlightSceneStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMessageButtonInfo.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipBuildSceneBase.h"

#include "TEV/TEVButton.h"
#include "TEV/TEVStringManager.h"

#include "IwDebug.h"

#include <vector>

namespace KQ {

namespace pauseAnalytics {

// Leaving a campaign or challenge mission unfinished forfeits it.
void reportForfeit(Game& game)
{
    MissionHandler const& mission = *game.missionHandler;
    GameSession* session = GetZUDezeSession();
    Ptr<Player> const me = session ? session->GetKQThisPlayer() : nullptr;
    if (mission.missionMode == 1)
        game.GetAnalytics().CampMissionForfeit(&mission, me.Get());
    else if (mission.missionMode == 2)
        game.GetAnalytics().VoidRelicMissionForfeit(mission, me && me->ship && me->ship->resigned);
}

}  // namespace pauseAnalytics

KILN_DEFINE_CLASS_NAME(PauseScene, "PauseScene");

PauseScene::PauseScene(int32_t kind) : kind(kind) {}

PauseScene::~PauseScene() = default;

void PauseScene::loadResources()
{
    TEV::Scene::loadResources();
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    // Only the button takes touches: the full-screen root takes none, or it would swallow every
    // tap meant for the game going on below.
    TEV::ButtonUtils::CreateButtonHelper(root, pauseButton, kPauseButtonId, "common/pause.png",
                                         root->GetWidth() - 70.0f, 70.0f, true, this);
    if (pauseButton)
        pauseButton->SetSize(100.0f, 100.0f);
}

void PauseScene::releaseResources()
{
    pauseButton = nullptr;
    TEV::Scene::releaseResources();
}

void PauseScene::OnButtonTapped(int id)
{
    if (id == kPauseButtonId)
        ShowPauseMenu();
}

Kiln::String PauseScene::text(const char* key) const
{
    Game* game = GetZUDeze();
    Ptr<TEV::StringManager> const strings = game ? game->GetStringManager("gameStrings") : nullptr;
    // Without the table the keys stand in for the texts.
    return strings ? strings->Msg(key) : Kiln::String(key);
}

void PauseScene::ShowPauseMenu()
{
    Game* game = GetZUDeze();
    if (!game || menuShown)
        return;
    menuShown = true;
    std::vector<MessageButtonInfo> buttons;
    buttons.push_back(
        {text("pause_resume"), fastdelegate::MakeDelegate(this, &PauseScene::onResume), MessageButtonInfo::NORMAL, {}});
    if (kind == KIND_CAMPAIGN_MAP) {
        // The map keeps its autosave: leaving it loses nothing.
        buttons.push_back({text("pause_leave_campaign_map"),
                           fastdelegate::MakeDelegate(this, &PauseScene::onLeaveMap),
                           MessageButtonInfo::NORMAL,
                           {}});
        buttons.push_back({text("pause_reset_campaign"),
                           fastdelegate::MakeDelegate(this, &PauseScene::onAskReset),
                           MessageButtonInfo::NORMAL,
                           {}});
        game->ShowMessageWindow(text("pause_title"), text("pause_campaign_text"), buttons);
        return;
    }
    if (kind != KIND_FLIGHT)
        buttons.push_back({text("pause_finish_building"),
                           fastdelegate::MakeDelegate(this, &PauseScene::onFinish),
                           MessageButtonInfo::NORMAL,
                           {}});
    if (IsAbleToGiveUpFlight())
        buttons.push_back({text("pause_give_up_flight"),
                           fastdelegate::MakeDelegate(this, &PauseScene::onGiveUp),
                           MessageButtonInfo::NORMAL,
                           {}});
    buttons.push_back(
        {text("pause_quit"), fastdelegate::MakeDelegate(this, &PauseScene::onQuit), MessageButtonInfo::NORMAL, {}});
    game->ShowMessageWindow(text("pause_title"), text("pause_text"), buttons);
}

void PauseScene::onQuit()
{
    menuShown = false;
    leaveToAsk = true;
}

void PauseScene::onAskReset()
{
    menuShown = false;
    resetToAsk = true;
}

bool PauseScene::update(float ms)
{
    Game* game = GetZUDeze();
    if (resetToAsk && game && !game->GetMessageWindow().shown) {
        resetToAsk = false;
        menuShown = true;
        std::vector<MessageButtonInfo> buttons;
        buttons.push_back({text("pause_reset_confirm"),
                           fastdelegate::MakeDelegate(this, &PauseScene::onResetConfirmed),
                           MessageButtonInfo::NORMAL,
                           {}});
        buttons.push_back({text("pause_quit_cancel"),
                           fastdelegate::MakeDelegate(this, &PauseScene::onLeaveCancelled),
                           MessageButtonInfo::NORMAL,
                           {}});
        game->ShowMessageWindow(text("pause_reset_title"), text("pause_reset_question"), buttons);
    }
    // The menu's window closes after its button's call: the question follows it.
    if (leaveToAsk && game && !game->GetMessageWindow().shown) {
        leaveToAsk = false;
        menuShown = true;
        std::vector<MessageButtonInfo> buttons;
        buttons.push_back({text("pause_quit_confirm"),
                           fastdelegate::MakeDelegate(this, &PauseScene::onLeaveConfirmed),
                           MessageButtonInfo::NORMAL,
                           {}});
        buttons.push_back({text("pause_quit_cancel"),
                           fastdelegate::MakeDelegate(this, &PauseScene::onLeaveCancelled),
                           MessageButtonInfo::NORMAL,
                           {}});
        game->ShowMessageWindow(text("pause_quit"), text("pause_quit_question"), buttons);
    }
    return TEV::Scene::update(ms);
}

void PauseScene::Choose(int32_t choice)
{
    menuShown = false;
    Game* game = GetZUDeze();
    if (!game)
        return;
    switch (choice) {
    case CHOICE_FINISH_BUILDING:
        if (ShipBuildSceneBase* scene = ShipBuildSceneBase::GetCurrent())
            scene->BuildingFinished();
        break;
    case CHOICE_GIVE_UP:
        GiveUpFlight();
        break;
    case CHOICE_LEAVE_MAP:
        S3E_TRACE("GAME", "Pause menu: the campaign map is left");
        game->GoToMenu();
        break;
    case CHOICE_RESET_CAMPAIGN:
        S3E_TRACE("GAME", "Pause menu: the campaign starts again");
        game->GetAnalytics().CampReset();
        game->ResetCampaign();
        break;
    case CHOICE_QUIT:
        S3E_TRACE("GAME", "Pause menu: the mission is left");
        if (game->missionHandler && game->missionHandler->GetMissionDescription().isTutorial)
            game->GetAnalytics().TutorialEnd(Analytics::TUTORIAL_LEFT, -1, -1);
        else if (game->missionHandler)
            pauseAnalytics::reportForfeit(*game);
        if (game->missionHandler)
            game->missionHandler->RemoveAutoSaveFile();
        game->CleanMission();
        game->GoToLastUsedScene();
        break;
    default:
        break;
    }
}

bool PauseScene::IsAbleToGiveUpFlight() const
{
    GameSession* session = GetZUDezeSession();
    auto* vote = session ? dynamic_cast<FlightScene::RevealCardOrGiveUpState*>(session->GetCurrentState()) : nullptr;
    return kind == KIND_FLIGHT && vote && !vote->IsLocalDecisionDone();
}

void PauseScene::GiveUpFlight()
{
    if (!IsAbleToGiveUpFlight())
        return;
    GameSession* session = GetZUDezeSession();
    if (auto* vote = dynamic_cast<FlightScene::RevealCardOrGiveUpState*>(session->GetCurrentState()))
        vote->ShowGiveUpDialog();
}

}  // namespace KQ
