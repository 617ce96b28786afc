#include "KQPauseScene.h"

#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQFlightScene.h"
#include "KQFlightSceneStates.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQInfoWindow.h"
#include "KQIphoneXHelper.h"
#include "KQMainMenuScene.h"
#include "KQMessageButtonInfo.h"
#include "KQMissionHandler.h"
#include "KQMultiplayerLobbyV2.h"
#include "KQPlayer.h"
#include "KQShipBuildSceneTurn.h"
#include "KQSingleChallengeScene.h"
#include "KQSoundOptionsScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUITextArea.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnVirtualScreen.h"
#include "Kiln/Network/KilnNetClient.h"

#include "IwDebug.h"

#include <algorithm>

namespace KQ {

const Kiln::ResourceGroup RG_PAUSESCENE("kq-pausescene");

KILN_DEFINE_CLASS_NAME(PauseScene, "PauseScene");

namespace pause_layout {
constexpr float kButtonWidth = 900.0f;
constexpr float kButtonHeight = 130.0f;
constexpr float kIconSide = 96.0f;
constexpr const char* kCancelIcon = "pauseMenu/cancel_game.png";
}  // namespace pause_layout

PauseScene::PauseScene(int32_t kind) : kind(kind) {}

PauseScene::~PauseScene() = default;

// ---- What the menu offers -------------------------------------------------------------------

PauseScene::Layout PauseScene::PlanButtons(const Situation& s)
{
    Layout layout;
    bool const turnTutorial = s.kind == KIND_TURN_BASED_BUILDING && s.turnTutorialPending;
    bool const missionInfo = s.onlineMission;
    bool const tutorialMission = s.mission && s.tutorial;
    layout.rows = (turnTutorial || missionInfo) ? 4 : tutorialMission ? 2 : 3;
    layout.blockHeight = float(layout.rows) * kRowPitch + 50.0f;

    if (turnTutorial || missionInfo)
        layout.buttons.push_back(
            {ID_INFO, missionInfo ? "Show Mission Info" : "turnTutBtn", missionInfo, "pauseMenu/help.png"});
    layout.buttons.push_back({ID_RESUME, "resumeBtn", false, "pauseMenu/continue.png"});
    if (!tutorialMission) {
        const char* leave = "leaveGameBtn";
        if (s.kind == KIND_CAMPAIGN_MAP)
            leave = "leaveCampaignMapBtn";
        else if (s.onlineGame && !s.campaignMission)
            leave = "leaveOnlineGameBtn";
        layout.buttons.push_back({ID_LEAVE, leave, false, "pauseMenu/save_and_exit.png"});
    }
    if (s.kind == KIND_CAMPAIGN_MAP)
        layout.buttons.push_back({ID_RESET_CAMPAIGN, "resetCampaignBtn", false, pause_layout::kCancelIcon});
    else if (s.onlineGame)
        layout.buttons.push_back({ID_ONLINE_FORFEIT, s.opponentsAllAI ? "cancelOnlineBtn" : "forfeitOnlineBtn", false,
                                  pause_layout::kCancelIcon});
    else if (s.campaignMission)
        layout.buttons.push_back(
            s.flightPhase ? ButtonPlan{ID_GIVE_UP, "giveUpBtn", false, pause_layout::kCancelIcon}
                          : ButtonPlan{ID_FORFEIT_MISSION, "forfeitMissionBtn", false, pause_layout::kCancelIcon});
    else if (s.kind != KIND_CHALLENGE_MAP)
        layout.buttons.push_back({ID_CANCEL_GAME, s.expansionChallenge ? "forfeitMissionBtn" : "cancelGameBtn", false,
                                  pause_layout::kCancelIcon});
    return layout;
}

PauseScene::Situation PauseScene::ReadSituation() const
{
    Situation s;
    s.kind = kind;
    Game* game = GetZUDeze();
    MissionHandler const* handler = game ? game->missionHandler.Get() : nullptr;
    if (handler) {
        MissionDescription const& d = handler->GetMissionDescription();
        s.mission = true;
        s.tutorial = d.isTutorial;
        s.campaignMission = handler->missionMode == 1;
        s.flightPhase = handler->phase == 1;
        s.onlineGame = d.isOnline && !d.isPassAndPlay;
        s.onlineMission = s.onlineGame && d.isMultiplayerMission;
        s.expansionChallenge = d.isSingleplayerChallenge;
    }
    // The first other player without a computer opponent makes it a forfeit.
    s.opponentsAllAI = true;
    if (GameSession* session = GetZUDezeSession()) {
        Ptr<Kiln::Player> const self = session->GetThisPlayer();
        for (int i = 0; i < session->GetPlayersCount(); ++i) {
            Ptr<Kiln::Player> const player = session->GetPlayer(i);
            if (player && player != self && !player->HasAI()) {
                s.opponentsAllAI = false;
                break;
            }
        }
    }
    if (kind == KIND_TURN_BASED_BUILDING && game) {
        Ptr<Kiln::BaseScene> const main = game->getCurrentScene();
        auto const* turn = dynamic_cast<ShipBuildSceneTurn const*>(main.Get());
        s.turnTutorialPending = turn && !turn->turnBasedTutorialShown;
    }
    return s;
}

Kiln::String PauseScene::pauseText(const char* key) const
{
    return texts ? texts->Msg(Kiln::String(key)) : Kiln::String(key);
}

// ---- Building ---------------------------------------------------------------------------------

void PauseScene::loadResources()
{
    // Built apart from the running game: a game replays with the same component ids whether
    // the menu was ever opened or not.
    TEV::RegistrationPause const unregistered;
    Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    if (resources)
        resources->SetCurrentGroup(RG_PAUSESCENE);
    TEV::Scene::loadResources();
    Game* game = GetZUDeze();
    texts = game ? game->GetStringManager(Kiln::String("pausemenuStrings")) : nullptr;
    TEV::Component* root = GetRoot();
    if (!root) {
        if (resources)
            resources->SetCurrentGroup(Kiln::RG_DEFAULT);
        return;
    }
    float const w = root->GetWidth();
    float const h = root->GetHeight();
    float const notch = IphoneXHelper::GetOffsetB();
    Kiln::VirtualScreen const* screen = game ? game->GetVirtualScreen() : nullptr;
    auto bigger = [screen](float units, float inches) {
        return screen ? screen->GetBiggerWidth(units, inches) : units;
    };

    float const d = bigger(90.0f, 0.18f);
    TEV::ButtonUtils::CreateButtonHelper(root, menuButton, ID_MENU, "common/menu.png", w - 106.0f, notch + 11.0f, false,
                                         this);
    if (menuButton) {
        menuButton->SetSize(d, 0.9444444f * d);
        if (TEV::UIManager* ui = TEV::UIManager::Get())
            ui->RegisterTapHotkey(Kiln::String("close"), menuButton.Get(), this);
    }
    TEV::ButtonUtils::CreateButtonHelper(root, closeButton, ID_RESUME, "common/close_frame.png", w - 106.0f,
                                         notch + 11.0f, false, this);
    if (closeButton) {
        closeButton->SetDrawLayer(4);
        closeButton->SetAnimLayer(4);
        closeButton->SetSize(d, d);
        closeButton->hitMargin = {40.0f, 40.0f, 40.0f, 40.0f};
        closeButton->SetVisible(false);
        closeButton->SetPosition(w - closeButton->GetFinalScaledWidth() - 12.0f, notch + 11.0f);
    }

    overlayRoot = new TEV::Component;
    overlayRoot->SetPosition(0.0f, 0.0f);
    overlayRoot->SetSize(w, h);
    overlayRoot->SetDrawLayer(3);
    overlayRoot->SetAnimLayer(3);
    overlayRoot->SetVisible(false);
    root->Add(overlayRoot);

    dimArea = new TEV::Area(TEV::Area::BG_COLOR);
    dimArea->SetPosition(0.0f, 0.0f);
    dimArea->SetSize(w, h);
    dimArea->SetDrawLayer(3);
    dimArea->SetAnimLayer(3);
    dimArea->SetBgColor(0, 0, 0, 190);
    // It catches the taps on the darkened screen, so that none reaches the game below.
    dimArea->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    overlayRoot->Add(Ptr<TEV::Component>(dimArea.Get()));

    bottomMargin = 0.0f;
    CreateButtons();

    float const q = bigger(64.0f, 0.1f);
    gamesCounter = new TEV::Area("common/games_count.png", TEV::Area::BG_IMAGE);
    gamesCounter->SetSize(q, q);
    gamesCounter->SetDrawLayer(7);
    gamesCounter->SetAnimLayer(7);
    gamesCounter->SetVisible(false);
    gamesCounter->SetPosition(root->GetRight() - 60.0f, root->GetTop() + 5.0f + notch);
    root->Add(Ptr<TEV::Component>(gamesCounter.Get()));
    gamesCounterLabel = new TEV::BMLabel("fonts/amorpheus.fnt", "0", true);
    gamesCounterLabel->SetPosition(5.0f, 5.0f);
    gamesCounterLabel->SetSize(q - 20.0f, q - 24.0f);
    gamesCounterLabel->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    gamesCounterLabel->SetTextAutoresizing(true);
    gamesCounterLabel->SetFontSize2Scale(40);
    gamesCounterLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    gamesCounterLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    gamesCounterLabel->SetDrawLayer(7);
    gamesCounterLabel->SetAnimLayer(7);
    int const onTurn = game ? game->GetNumberOfGamesActiveUserIsOnTurn() : 0;
    gamesCounterLabel->SetText(Kiln::String::Format("%d", onTurn).c_str());
    gamesCounter->Add(Ptr<TEV::Component>(gamesCounterLabel.Get()));
    UpdateOnlineOnTurnCounter();

    GameSession* session = GetZUDezeSession();
    if (session && session->multiplayer) {
        sessionIdText = new TEV::UITextArea(Kiln::String::Format("id: %d", int(session->GetSessionId())),
                                            TEV::UITextArea::TEXTFIT_NONE, nullptr);
        sessionIdText->SetSize(300.0f, 100.0f);
        sessionIdText->SetTextColor(0, 204, 255, 90);
        if (TEV::BMLabel* label = sessionIdText->GetLabel())
            label->SetFontSize2Scale(30);
        sessionIdText->SetPosition(0.0f, h - 100.0f);
        overlayRoot->Add(Ptr<TEV::Component>(sessionIdText.Get()));
    }

    float const s = bigger(85.0f, 0.18f);
    soundButton = new TEV::Area("common/sound.png", TEV::Area::BG_IMAGE);
    soundButton->SetSize(s, s);
    soundButton->SetPosition((menuButton ? menuButton->GetX() : w - 106.0f) - 2.0f * s - 30.0f, notch + 11.0f);
    soundButton->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    overlayRoot->Add(Ptr<TEV::Component>(soundButton.Get()));

    if (resources)
        resources->SetCurrentGroup(Kiln::RG_DEFAULT);
}

void PauseScene::CreateButtons()
{
    if (!overlayRoot)
        return;
    Layout const layout = PlanButtons(ReadSituation());
    rowPitch = kRowPitch;
    buttonBlockHeight = layout.blockHeight;
    for (Ptr<TEV::Button>* slot : {&resumeButton, &leaveButton, &cancelGameButton, &infoButton, &forfeitMissionButton,
                                   &giveUpButton, &resetCampaignButton, &onlineButton})
        *slot = nullptr;
    if (buttonBlock)
        buttonBlock->RemoveFromParent();
    buttonBlock = new TEV::Component;
    overlayRoot->Add(buttonBlock);
    buttonBlock->SetSize(overlayRoot->GetWidth(), buttonBlockHeight);
    buttonBlock->CenterX();
    buttonBlock->SetPosition(buttonBlock->GetX(),
                             overlayRoot->GetHeight() - buttonBlockHeight * buttonBlock->GetScaleY() - bottomMargin);
    // The first x of each button; they are centred at once anyway. Read on every call: the
    // overlay's width depends on the screen it was built for.
    float const buttonX = overlayRoot->GetWidth() / 2.0f;
    int row = 0;
    for (ButtonPlan const& plan : layout.buttons) {
        Ptr<TEV::Button> button;
        TEV::ButtonUtils::CreateButtonHelper(buttonBlock.Get(), button, plan.id, "common/button_trimed.png", buttonX,
                                             float(row) * kRowPitch, false, this);
        ++row;
        if (!button)
            continue;
        button->SetSize(pause_layout::kButtonWidth, pause_layout::kButtonHeight);
        Kiln::String const caption = plan.literal ? Kiln::String(plan.caption) : pauseText(plan.caption);
        button->SetCaption(caption, Kiln::String("#roboto"), 50);
        button->SetCaptionHAlign(Kiln::TextStyle::HALIGN_LEFT);
        button->SetCaptionOffset(200.0f, 0.0f);
        button->SetCaptionColor(78, 206, 253);
        if (plan.id == ID_INFO)
            button->SetCaptionAutoresize(true);
        button->CenterX();
        button->SetDrawLayer(4);
        button->SetAnimLayer(4);
        Ptr<TEV::Area> icon = new TEV::Area(plan.icon, TEV::Area::BG_IMAGE);
        icon->SetSize(pause_layout::kIconSide, pause_layout::kIconSide);
        button->Add(Ptr<TEV::Component>(icon.Get()));
        icon->SetPosition(70.0f, 20.0f);
        switch (plan.id) {
        case ID_INFO:
            infoButton = button;
            break;
        case ID_RESUME:
            resumeButton = button;
            break;
        case ID_LEAVE:
            leaveButton = button;
            break;
        case ID_RESET_CAMPAIGN:
            resetCampaignButton = button;
            break;
        case ID_ONLINE_FORFEIT:
            onlineButton = button;
            break;
        case ID_GIVE_UP:
            giveUpButton = button;
            break;
        case ID_FORFEIT_MISSION:
            forfeitMissionButton = button;
            break;
        case ID_CANCEL_GAME:
            cancelGameButton = button;
            break;
        default:
            break;
        }
    }
}

void PauseScene::releaseResources()
{
    if (TEV::UIManager* ui = TEV::UIManager::Get()) {
        if (menuButton)
            ui->RemoveTapHotkey(menuButton.Get());
        if (soundButton)
            ui->RemoveTapHotkey(soundButton.Get());
    }
    if (Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny())
        resources->RemoveGroup(RG_PAUSESCENE);
    TEV::Scene::releaseResources();
}

// ---- Opening and closing -------------------------------------------------------------------

void PauseScene::setButtonEnabled(TEV::Button* button, bool enabled)
{
    if (!button)
        return;
    // Faded and deaf to taps while it cannot be used.
    button->SetDisabled(!enabled);
    if (enabled) {
        button->SetVisualState(TEV::Component::VS_DIMMED, true);
    } else {
        button->GetVisualStateParams().SetFade(0.4f);
        button->SetVisualState(TEV::Component::VS_DIMMED, false);
    }
}

void PauseScene::ShowPauseMenu()
{
    Game* game = GetZUDeze();
    menuShown = true;
    if (menuButton)
        menuButton->SetVisible(false);
    if (closeButton)
        closeButton->SetVisible(true);
    Situation const s = ReadSituation();
    // Online play goes on while the menu is open: the others are not kept waiting.
    if (game && !s.onlineGame)
        if (Ptr<Kiln::BaseScene> const main = game->getCurrentScene())
            main->Pause();
    if (overlayRoot) {
        overlayRoot->clearAnimations();
        overlayRoot->SetVisible(true);
        overlayRoot->modelValues.colour.a = 0;
        overlayRoot->BeginAnimation();
        overlayRoot->modelValues.colour.a = 255;
        overlayRoot->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE);
    }
    if (giveUpButton)
        setButtonEnabled(giveUpButton.Get(), IsAbleToGiveUpFlight());
    GameSession* session = GetZUDezeSession();
    bool const sessionReady = session && !session->IsLoading();
    setButtonEnabled(forfeitMissionButton.Get(), sessionReady);
    setButtonEnabled(onlineButton.Get(), sessionReady);

    UpdateOnlineOnTurnCounter();
    if (gamesCounter) {
        if (s.onlineGame && leaveButton) {
            CIwFVec2 const world = leaveButton->GetWorldPos2(CIwFVec2(0.0f, 0.0f));
            animateCounter(world.x + leaveButton->GetFinalScaledWidth() - gamesCounter->GetWidth() + 10.0f, world.y);
        } else if (closeButton) {
            animateCounter(closeButton->GetRight() - gamesCounter->GetWidth() / 1.5f, closeButton->GetTop());
        }
    }
    if (game) {
        game->BringSceneToFront(this);
        if (soundOverlay)
            game->BringSceneToFront(soundOverlay.Get());
    }
    if (TEV::UIManager* ui = TEV::UIManager::Get())
        if (soundButton)
            ui->RegisterTapHotkey(Kiln::String("psettings"), soundButton.Get(), this);
}

void PauseScene::HidePauseMenu()
{
    menuShown = false;
    if (TEV::UIManager* ui = TEV::UIManager::Get())
        if (soundButton)
            ui->RemoveTapHotkey(soundButton.Get());
    if (overlayRoot) {
        overlayRoot->clearAnimations();
        overlayRoot->SetVisible(true);
        overlayRoot->modelValues.colour.a = 150;
        overlayRoot->BeginAnimation();
        overlayRoot->SetVisible(false);
        overlayRoot->modelValues.colour.a = 0;
        overlayRoot->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE);
    }
    Game* game = GetZUDeze();
    if (game && !ReadSituation().onlineGame)
        if (Ptr<Kiln::BaseScene> const main = game->getCurrentScene())
            main->Resume();
    if (menuButton)
        menuButton->SetVisible(true);
    if (closeButton)
        closeButton->SetVisible(false);
    UpdateOnlineOnTurnCounter();
    if (gamesCounter && menuButton)
        animateCounter(menuButton->GetRight() - gamesCounter->GetWidth() / 1.5f, menuButton->GetTop());
}

void PauseScene::animateCounter(float x, float y)
{
    TEV::Area& c = *gamesCounter;
    c.clearAnimations();
    c.BeginAnimation();
    c.modelValues.colour.a = 0;
    c.SetScaleXY(0.0f, 0.0f);
    c.AddAnimColorKeyframe(0.1f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    c.AddAnimPosKeyframe(0.1f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    c.SetPosition(x, y);
    c.AddAnimColorKeyframe(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    c.modelValues.colour.a = 255;
    c.SetScaleXY(1.0f, 1.0f);
    c.AddAnimationKeyframe(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
}

void PauseScene::UpdateOnlineOnTurnCounter()
{
    if (!gamesCounter || !gamesCounterLabel)
        return;
    Game* game = GetZUDeze();
    int n = game ? game->GetNumberOfGamesActiveUserIsOnTurn() : 0;
    std::vector<int> const ids = game ? game->GetSessionIDsOfGamesActiveUserIsOnTurn() : std::vector<int>();
    GameSession* session = GetZUDezeSession();
    // The game being played waits for nobody but this player: it is not counted.
    if (session && n == int(ids.size()) && std::find(ids.begin(), ids.end(), int(session->GetSessionId())) != ids.end())
        --n;
    if (n < 1) {
        gamesCounter->SetVisible(false);
        gamesCounterLabel->SetText("0");
    } else {
        gamesCounter->SetVisible(true);
        gamesCounterLabel->SetText(Kiln::String::Format("%d", n).c_str());
    }
}

void PauseScene::AdjustButtonsSizeAndPosition(float gap)
{
    if (!menuButton)
        return;
    float const mw = menuButton->GetWidth();
    float const mh = menuButton->GetHeight();
    float const sx = menuButton->GetScaleX();
    if (soundButton) {
        soundButton->SetSize(mw, mh);
        soundButton->SetPosition(menuButton->GetX() - 2.0f * (mw + gap), menuButton->GetY());
        soundButton->SetScaleXY(sx, sx);
    }
    if (closeButton) {
        closeButton->SetSize(mw, mh);
        closeButton->SetPosition(menuButton->GetX(), menuButton->GetY());
        closeButton->SetScaleXY(sx, sx);
    }
}

// ---- Input ----------------------------------------------------------------------------------

bool PauseScene::OnBackButtonTapped()
{
    if (!menuShown)
        return false;
    HidePauseMenu();
    return true;
}

bool PauseScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    if (rulesWindow && rulesWindow->ProcessGesture(accepter, event))
        return true;
    if (soundButton && accepter == soundButton.Get() && event && event->Is(Kiln::TapGestureEvent::CLASS_NAME)) {
        Game* game = GetZUDeze();
        if (!soundOverlay && game) {
            soundOverlay = new SoundOptionsScene;
            game->AddScene(soundOverlay.Get());
        }
        if (soundOverlay)
            soundOverlay->SetSoundOptionsSceneActive(true);
        return true;
    }
    return TEV::Scene::ProcessGesture(accepter, event);
}

void PauseScene::OnButtonTapped(int id)
{
    Game* game = GetZUDeze();
    switch (id) {
    case ID_MENU:
        ShowPauseMenu();
        break;
    case ID_RESUME:
        HidePauseMenu();
        break;
    case ID_LEAVE: {
        if (!game)
            break;
        bool const online = ReadSituation().onlineGame;
        S3E_TRACE("GAME", "Pause menu: the game is left");
        game->CleanAll();
        // The autosave stays for a later return; the session stops with the game left.
        if (GetZUDezeSession())
            game->MissionQuitCleanUp();
        Kiln::NetClient const* client = game->GetNetClient();
        if (online && client && client->IsConnected())
            game->changeScene(Ptr<Kiln::BaseScene>(new MultiplayerLobbyV2));
        else
            game->changeScene(Ptr<Kiln::BaseScene>(new MainMenuScene));
        break;
    }
    case ID_RESET_CAMPAIGN:
        AskResetCampaign();
        break;
    case ID_FORFEIT_MISSION:
        HidePauseMenu();
        if (texts)
            showConfirmation("forfeitCampaignMessageText", &PauseScene::ForfeitMission);
        break;
    case ID_ONLINE_FORFEIT:
        // The menu stays open behind the question.
        if (texts)
            showConfirmation("forfeitOnlineMessageText", &PauseScene::ForfeitOnlineMission);
        break;
    case ID_INFO:
        if (ReadSituation().onlineMission) {
            if (rulesWindow)
                rulesWindow->Show();
        } else {
            Ptr<Kiln::BaseScene> const main = game ? game->getCurrentScene() : nullptr;
            if (auto* turn = dynamic_cast<ShipBuildSceneTurn*>(main.Get()))
                turn->ShowTurnBasedTutorial();
            HidePauseMenu();
        }
        break;
    case ID_CANCEL_GAME:
        HidePauseMenu();
        if (texts)
            showConfirmation("forfeitCustomMessageText", &PauseScene::CancelCustomGame);
        break;
    case ID_GIVE_UP:
        GiveUpFlight();
        break;
    default:
        break;
    }
}

void PauseScene::showConfirmation(const char* text, void (PauseScene::*confirmed)())
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    std::vector<MessageButtonInfo> buttons;
    buttons.push_back({pauseText("forfeitOnlineMessageYes"), fastdelegate::MakeDelegate(this, confirmed),
                       MessageButtonInfo::NORMAL, Kiln::String()});
    buttons.push_back({pauseText("forfeitOnlineMessageNo"), fastdelegate::FastDelegate0<void>(),
                       MessageButtonInfo::NORMAL, Kiln::String()});
    game->ShowMessageWindow(pauseText("forfeitOnlineMessageTitle"), pauseText(text), buttons);
}

// ---- The actions ----------------------------------------------------------------------------

bool PauseScene::IsAbleToGiveUpFlight() const
{
    Game* game = GetZUDeze();
    GameSession* session = GetZUDezeSession();
    if (!game || !session || session->IsLoading())
        return false;
    Ptr<Kiln::BaseScene> const main = game->getCurrentScene();
    if (!main || !main->Is(FlightScene::CLASS_NAME))
        return false;
    auto const* vote = dynamic_cast<FlightScene::RevealCardOrGiveUpState const*>(session->GetCurrentState());
    // Once this device's persons have answered, their ships cannot give up any more.
    return vote && !vote->IsLocalDecisionDone();
}

bool PauseScene::IsAbleToGiveUpGeneraly() const
{
    GameSession* session = GetZUDezeSession();
    return session && !session->IsLoading();
}

void PauseScene::GiveUpFlight()
{
    if (!IsAbleToGiveUpFlight())
        return;
    if (auto* vote = dynamic_cast<FlightScene::RevealCardOrGiveUpState*>(GetZUDezeSession()->GetCurrentState()))
        vote->ShowGiveUpDialog();
    HidePauseMenu();
}

void PauseScene::ForfeitMission()
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    S3E_TRACE("GAME", "Pause menu: the campaign mission is forfeited");
    GameSession* session = GetZUDezeSession();
    Ptr<Kiln::Player> const self = session ? session->GetThisPlayer() : nullptr;
    game->GetAnalytics().CampMissionForfeit(game->missionHandler.Get(), dynamic_cast<Player*>(self.Get()));
    if (game->missionHandler) {
        game->missionHandler->RemoveAutoSaveFile();
        // A campaign mission's autosave is the campaign's to remove: a forfeited mission must
        // not come back when the map loads.
        if (game->missionHandler->missionMode == 1 && game->campaignScriptHandler)
            game->campaignScriptHandler->RemoveCampaignAutoSaveFile(true);
    }
    if (session)
        session->SetMissionAsFailed();
    if (game->campaignScript) {
        game->campaignScript->ProcessQuitMission();
        game->campaignScript->Clean();
    }
    game->QuitMission();
}

void PauseScene::DropMission()
{
    Game* game = GetZUDeze();
    GameSession* session = GetZUDezeSession();
    Ptr<Kiln::OnlineAccount> const account = game ? game->GetActiveProfileOnlineAccount() : nullptr;
    if (!game || !session)
        return;
    game->SendDroppSession(session->GetSessionId(), account ? account->GetUserID() : -1);
}

void PauseScene::ForfeitOnlineMission()
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    S3E_TRACE("GAME", "Pause menu: the online game is left for good");
    DropMission();
    game->MissionQuitCleanUp();
    if (game->campaignScriptHandler)
        game->campaignScriptHandler->SetMissionStarted(false);
    if (game->campaignScript)
        game->campaignScript->Clean();
    game->GoToLastUsedScene();
}

void PauseScene::CancelCustomGame()
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    S3E_TRACE("GAME", "Pause menu: the game is cancelled");
    MissionHandler* handler = game->missionHandler.Get();
    MissionDescription const description = handler ? handler->GetMissionDescription() : MissionDescription();
    if (description.isSingleplayerChallenge) {
        GameSession* session = GetZUDezeSession();
        Ptr<Kiln::Player> const self = session ? session->GetThisPlayer() : nullptr;
        auto const* player = dynamic_cast<Player const*>(self.Get());
        if (handler)
            game->GetAnalytics().VoidRelicMissionForfeit(*handler, player && player->ship && player->ship->resigned);
        Ptr<SingleChallengeScene> map = new SingleChallengeScene;
        map->SetDetailedMissinIndex(description.challengeMission.missionIndex, 0, 0);
        game->returnScene = map.Get();
    }
    if (handler) {
        handler->RemoveAutoSaveFile();
        if (description.isTutorial)
            game->GetAnalytics().TutorialEnd(Analytics::TUTORIAL_LEFT, -1, -1);
    }
    game->MissionQuitCleanUp();
    if (game->campaignScriptHandler)
        game->campaignScriptHandler->SetMissionStarted(false);
    if (game->campaignScript)
        game->campaignScript->Clean();
    game->GoToLastUsedScene();
}

void PauseScene::AskResetCampaign()
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    std::vector<MessageButtonInfo> buttons;
    buttons.push_back({pauseText("infoResetBtn"), fastdelegate::MakeDelegate(this, &PauseScene::ResetCampaign),
                       MessageButtonInfo::NORMAL, Kiln::String()});
    buttons.push_back(
        {pauseText("infoCancelBtn"), fastdelegate::FastDelegate0<void>(), MessageButtonInfo::NORMAL, Kiln::String()});
    game->ShowMessageWindow(pauseText("Caution"), pauseText("reset_info"), buttons);
}

void PauseScene::ResetCampaign()
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    S3E_TRACE("GAME", "Pause menu: the campaign starts again");
    game->GetAnalytics().CampReset();
    HidePauseMenu();
    if (game->campaignScriptHandler)
        game->campaignScriptHandler->HideDialog(true);
    game->ResetCampaign();
}

void PauseScene::CleanMission()
{
    if (Game* game = GetZUDeze())
        game->CleanMission();
}

}  // namespace KQ
