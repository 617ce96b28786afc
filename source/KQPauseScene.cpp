/*
 * Runs the menu that lies over a running game or a map. loadResources builds its parts hidden, and
 * ShowPauseMenu and HidePauseMenu then refresh, fade and pause or resume the scene below.
 * ReadSituation gathers the facts about the game, PlanButtons turns them into a list of buttons,
 * CreateButtons makes those, and OnButtonTapped leads from a button's id to its action. Switching
 * games passes through selectedSession: a tap sets it, and the answer to the question loads or
 * clears it. An online load then lasts as long as loadingLabel exists, watched by update.
 */
#include "KQPauseScene.h"

#include "KQCampaignPathStructure.h"
#include "KQCampaignScene.h"
#include "KQCampaignScript.h"
#include "KQCampaignScriptHandler.h"
#include "KQExpansionsSettings.h"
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
#include "KQRunningMultiplayerSession.h"
#include "KQSessionFlightsVisualInfoOld.h"
#include "KQSessionVisualInfoOld.h"
#include "KQShipBuildSceneBase.h"
#include "KQShipBuildSceneTurn.h"
#include "KQSingleChallengeScene.h"
#include "KQSinglePlayerSession.h"
#include "KQSoundOptionsScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVLogArea.h"
#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVMultiplayerLobbyV2.h"
#include "TEV/TEVLobbySessionComparators.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVScrollArea.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUITextArea.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnTextSimple.h"
#include "Kiln/Network/KilnNetClientStatus.h"
#include "Kiln/KilnVirtualScreen.h"
#include "Kiln/Network/KilnNetClient.h"

#include "IwDebug.h"

#include <algorithm>

namespace KQ {

// Groups what loadResources loads, so that releaseResources can drop it in one call.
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
    // Depends on nothing but the situation passed in, so the same situation gives the same menu.
    // The order in which buttons are pushed is their order on the screen from top to bottom.
    Layout layout;
    bool const turnTutorial = s.kind == KIND_TURN_BASED_BUILDING && s.turnTutorialPending;
    bool const missionInfo = s.onlineMission;
    bool const tutorialMission = s.mission && s.tutorial;
    // The rows set the block's height and need not equal the number of buttons: on the challenge
    // map outside a mission three rows are reserved for two buttons, resume and leave.
    layout.rows = (turnTutorial || missionInfo) ? 4 : tutorialMission ? 2 : 3;
    layout.blockHeight = float(layout.rows) * kRowPitch + 50.0f;

    // The info button serves two purposes. Mission info wins if both apply, and its caption is
    // plain text, while the tutorial's caption is a key for the text table; the literal flag tells
    // CreateButtons which it is.
    if (turnTutorial || missionInfo)
        layout.buttons.push_back(
            {ID_INFO, missionInfo ? "Show Mission Info" : "turnTutBtn", missionInfo, "pauseMenu/help.png"});
    layout.buttons.push_back({ID_RESUME, "resumeBtn", false, "pauseMenu/continue.png"});
    // A tutorial mission cannot be left for later; its way out is the ending button below.
    if (!tutorialMission) {
        const char* leave = "leaveGameBtn";
        // The map is tested first, so it keeps its own caption whatever the mission flags say. An
        // online game that is also a campaign mission keeps the general caption.
        if (s.kind == KIND_CAMPAIGN_MAP)
            leave = "leaveCampaignMapBtn";
        else if (s.onlineGame && !s.campaignMission)
            leave = "leaveOnlineGameBtn";
        layout.buttons.push_back({ID_LEAVE, leave, false, "pauseMenu/save_and_exit.png"});
    }
    // At most one ending button is added, and the order of the tests decides which. Online comes
    // before campaign, so an online game is dropped through ForfeitOnlineMission even if its
    // mission is a campaign one. The challenge map without a mission gets none, as there is no
    // game to end.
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
    // Read afresh on each call, because the mission, its phase and the players can change while
    // this scene lives. Without a mission handler the mission fields keep their initial values.
    Situation s;
    s.kind = kind;
    Game* game = GetZUDeze();
    MissionHandler const* handler = game ? game->missionHandler.Get() : nullptr;
    if (handler) {
        MissionDescription const& d = handler->GetMissionDescription();
        s.mission = true;
        s.tutorial = d.isTutorial;
        // Mode 1 is the test for a campaign mission here, in ForfeitMission and in GetLogCaption,
        // so the three have to stay in step.
        s.campaignMission = handler->missionMode == 1;
        s.flightPhase = handler->phase == 1;
        // Pass-and-play on one device does not count as online, even if the mission is marked so.
        // That matters for pausing: an online game runs on under the menu.
        s.onlineGame = d.isOnline && !d.isPassAndPlay;
        s.onlineMission = s.onlineGame && d.isMultiplayerMission;
        s.expansionChallenge = d.isSingleplayerChallenge;
    }
    // The first other player without a computer opponent makes it a forfeit.
    s.opponentsAllAI = true;
    // Without a session the flag stays true, and an online game then gets the cancel caption
    // rather than the forfeit one.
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
    // Offered just while the running scene is the turn-based building scene and has not shown its
    // tutorial yet. In another scene the cast gives null and the button is left out.
    if (kind == KIND_TURN_BASED_BUILDING && game) {
        Ptr<Kiln::BaseScene> const main = game->getCurrentScene();
        auto const* turn = dynamic_cast<ShipBuildSceneTurn const*>(main.Get());
        s.turnTutorialPending = turn && !turn->turnBasedTutorialShown;
    }
    return s;
}

Kiln::String PauseScene::pauseText(const char* key) const
{
    // Without the text table the key itself is shown, so callers need no check for null.
    return texts ? texts->Msg(Kiln::String(key)) : Kiln::String(key);
}

// ---- Building ---------------------------------------------------------------------------------

void PauseScene::loadResources()
{
    // Built apart from the running game: a game replays with the same component ids whether
    // the menu was ever opened or not.
    TEV::RegistrationPause const unregistered;
    Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    // From here until the group is set back to RG_DEFAULT, loaded resources belong to this scene.
    // Each way out of the method has to set it back, including the early return without a root;
    // otherwise later loads elsewhere would join the group that releaseResources removes.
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
    // Asks the virtual screen for a width from canvas units and inches. Without a screen the units
    // are used as they are.
    auto bigger = [screen](float units, float inches) {
        return screen ? screen->GetBiggerWidth(units, inches) : units;
    };

    // On a canvas 1000 wide with d at 90, menuX becomes 894, which leaves 16 units to the right
    // edge.
    float const d = bigger(90.0f, 0.18f);
    // A button grown to its least size on the device still ends inside the canvas's right edge.
    float const menuX = w - d - 16.0f;
    TEV::ButtonUtils::CreateButtonHelper(root, menuButton, ID_MENU, "common/menu.png", menuX, notch + 11.0f, false,
                                         this);
    if (menuButton) {
        menuButton->SetSize(d, 0.9444444f * d);
        // Bound for as long as the scene is loaded and taken back in releaseResources, unlike the
        // sound button's hotkey, which lives with the open menu.
        if (TEV::UIManager* ui = TEV::UIManager::Get())
            ui->RegisterTapHotkey(Kiln::String("close"), menuButton.Get(), this);
    }
    TEV::ButtonUtils::CreateButtonHelper(root, closeButton, ID_RESUME, "common/close_frame.png", menuX, notch + 11.0f,
                                         false, this);
    if (closeButton) {
        closeButton->SetDrawLayer(4);
        closeButton->SetAnimLayer(4);
        closeButton->SetSize(d, d);
        closeButton->hitMargin = {40.0f, 40.0f, 40.0f, 40.0f};
        // The menu and close buttons share a corner and take turns: ShowPauseMenu shows this one
        // and hides the other, HidePauseMenu does the reverse.
        closeButton->SetVisible(false);
        // Placed again now that the size is set, from the scaled width, so that its right edge
        // ends 12 units inside the canvas.
        closeButton->SetPosition(w - closeButton->GetFinalScaledWidth() - 12.0f, notch + 11.0f);
    }

    // Holds what appears with the open menu, so that one fade covers it. The menu and close
    // buttons and the games counter hang on the root instead, because they are shown and moved on
    // their own.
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

    // Starts the list below the top row of buttons. Without a virtual screen or a notch this is 90
    // + 30 = 120.
    float const listTop = (screen ? screen->GetBiggerHeight(90.0f, 0.18f) : 90.0f) + 30.0f + notch;
    // Comes before the log panel, which is first placed by the list's height.
    createSessionsList(listTop);
    if (game && game->missionHandler)
        createLogPanel();

    // CreateButtons reads this margin, so it is set first.
    bottomMargin = 0.0f;
    CreateButtons();

    float const q = bigger(64.0f, 0.1f);
    gamesCounter = new TEV::Area("common/games_count.png", TEV::Area::BG_IMAGE);
    gamesCounter->SetSize(q, q);
    gamesCounter->SetDrawLayer(7);
    gamesCounter->SetAnimLayer(7);
    gamesCounter->SetVisible(false);
    // A first place in the upper right corner; animateCounter moves it whenever the menu opens or
    // closes.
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
    // Corrects the plain count written above by leaving out the game being played, and decides
    // whether the counter shows.
    UpdateOnlineOnTurnCounter();

    GameSession* session = GetZUDezeSession();
    // Local games show no id.
    if (session && session->multiplayer) {
        sessionIdText = new TEV::UITextArea(Kiln::String::Format("id: %d", int(session->GetSessionId())),
                                            TEV::UITextArea::TEXTFIT_NONE, nullptr);
        sessionIdText->SetSize(300.0f, 100.0f);
        sessionIdText->SetTextColor(0, 204, 255, 200);
        if (TEV::BMLabel* label = sessionIdText->GetLabel())
            label->SetFontSize2Scale(30);
        sessionIdText->SetPosition(0.0f, h - 100.0f);
        overlayRoot->Add(Ptr<TEV::Component>(sessionIdText.Get()));
    }

    float const s = bigger(85.0f, 0.18f);
    soundButton = new TEV::Area("common/sound.png", TEV::Area::BG_IMAGE);
    soundButton->SetSize(s, s);
    // Leaves room for two button widths and 30 units to the left of the menu button: with the menu
    // at 894 and s at 85 this gives 694. The fallback w - 106 is the menu's place for a button 90
    // wide.
    soundButton->SetPosition((menuButton ? menuButton->GetX() : w - 106.0f) - 2.0f * s - 30.0f, notch + 11.0f);
    soundButton->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    overlayRoot->Add(Ptr<TEV::Component>(soundButton.Get()));

    if (resources)
        resources->SetCurrentGroup(Kiln::RG_DEFAULT);
}

// May be called again: it throws the old block away and builds a new one from the present
// situation. bottomMargin has to be set before the call.
void PauseScene::CreateButtons()
{
    if (!overlayRoot)
        return;
    Layout const layout = PlanButtons(ReadSituation());
    rowPitch = kRowPitch;
    buttonBlockHeight = layout.blockHeight;
    // Cleared first, because the new plan may lack some of them. A null pointer is how the rest of
    // the scene knows that a button is not offered.
    for (Ptr<TEV::Button>* slot : {&resumeButton, &leaveButton, &cancelGameButton, &infoButton, &forfeitMissionButton,
                                   &giveUpButton, &resetCampaignButton, &onlineButton})
        *slot = nullptr;
    if (buttonBlock)
        buttonBlock->RemoveFromParent();
    buttonBlock = new TEV::Component;
    overlayRoot->Add(buttonBlock);
    buttonBlock->SetSize(overlayRoot->GetWidth(), buttonBlockHeight);
    buttonBlock->CenterX();
    // Stands the block on the overlay's lower edge. With an overlay 2000 high, a block of 500 at
    // scale 1 and no margin, y is 1500.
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
        // Counted even if the button could not be made, so the buttons after it keep their planned
        // rows.
        ++row;
        if (!button)
            continue;
        button->SetSize(pause_layout::kButtonWidth, pause_layout::kButtonHeight);
        Kiln::String const caption = plan.literal ? Kiln::String(plan.caption) : pauseText(plan.caption);
        button->SetCaption(caption, Kiln::String("#roboto"), 50);
        button->SetCaptionHAlign(Kiln::TextStyle::HALIGN_LEFT);
        button->SetCaptionOffset(200.0f, 0.0f);
        button->SetCaptionColor(78, 206, 253);
        // Disabled, a caption still reads as the menu's option it is: grey, not dark on dark.
        button->SetupGraphicsState(TEV::Button::STATE_DISABLED, TEV::Area::FindTexture("common/button_trimed.png"),
                                   CIwColour{50, 50, 50, 255}, CIwColour{200, 210, 220, 255});
        if (plan.id == ID_INFO)
            button->SetCaptionAutoresize(true);
        button->CenterX();
        button->SetDrawLayer(4);
        button->SetAnimLayer(4);
        Ptr<TEV::Area> icon = new TEV::Area(plan.icon, TEV::Area::BG_IMAGE);
        icon->SetSize(pause_layout::kIconSide, pause_layout::kIconSide);
        button->Add(Ptr<TEV::Component>(icon.Get()));
        icon->SetPosition(70.0f, 20.0f);
        // Keeps a pointer to the button by id, so that ShowPauseMenu can enable or disable it and
        // find the leave button for the counter. The tap itself arrives through the id and needs
        // no pointer.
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
    // A delegate made again from the same object and method equals the one that was added, so it
    // can be found and removed. The flag makes sure that just a listener which was added is
    // removed; one left behind would call into a destroyed scene.
    if (Game* game = GetZUDeze(); game && listenerRegistered)
        game->RemoveRunningSessionsListener(fastdelegate::MakeDelegate(this, &PauseScene::OnRunningSessionsCame));
    listenerRegistered = false;
    // Taken out and dropped here because the log area was built over the session's log.
    if (logArea) {
        logArea->RemoveFromParent();
        logArea = nullptr;
    }
    selectedSession = nullptr;
    runningSessionModels.clear();
    loadingLabel = nullptr;
    if (TEV::UIManager* ui = TEV::UIManager::Get()) {
        if (menuButton)
            ui->RemoveTapHotkey(menuButton.Get());
        // HidePauseMenu removes this hotkey too; here it covers a scene released with the menu
        // still open.
        if (soundButton)
            ui->RemoveTapHotkey(soundButton.Get());
    }
    // Comes after the scene's own cleanup and before the base class releases the rest.
    if (Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny())
        resources->RemoveGroup(RG_PAUSESCENE);
    TEV::Scene::releaseResources();
}

// ---- Opening and closing -------------------------------------------------------------------

void PauseScene::setButtonEnabled(TEV::Button* button, bool enabled)
{
    // A null button is one the plan did not offer, so callers pass the stored pointers without
    // checking.
    if (!button)
        return;
    // Faded and deaf to taps while it cannot be used.
    button->SetDisabled(!enabled);
    // For VS_DIMMED, true takes the look off and false puts it on. The fade has to be set before
    // the look is put on.
    if (enabled) {
        button->SetVisualState(TEV::Component::VS_DIMMED, true);
    } else {
        button->GetVisualStateParams().SetFade(0.7f);
        button->SetVisualState(TEV::Component::VS_DIMMED, false);
    }
}

// Opens the menu and brings its changing parts up to date: the list of games, the buttons that may
// be used and the counter. The buttons themselves are those made by the last CreateButtons. The
// steps that need overlayRoot, sessionsList or a button each check for it, so a scene built
// without a root can still be opened.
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
    // Emptied on each opening, since saves and online games may have changed. Local games are
    // added again at once; the online ones follow when their report reaches OnRunningSessionsCame.
    if (sessionsList) {
        sessionsList->ClearScrollItems();
        runningSessionModels.clear();
    }
    AddSingleMissionsIntoSessionScroll();
    // Comes after the local games, so these stand first in the list and the online ones are added
    // behind them.
    LoginCheck();
    if (overlayRoot) {
        // An unfinished closing fade is dropped first, since it would end by hiding the overlay.
        // The alpha set before BeginAnimation is the start and the one set after it the end.
        overlayRoot->clearAnimations();
        overlayRoot->SetVisible(true);
        overlayRoot->SetModelAlpha(0);
        overlayRoot->BeginAnimation();
        overlayRoot->SetModelAlpha(255);
        overlayRoot->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE);
    }
    // Worked out on each opening, because giving up is possible in just one state of the flight.
    if (giveUpButton)
        setButtonEnabled(giveUpButton.Get(), IsAbleToGiveUpFlight());
    GameSession* session = GetZUDezeSession();
    // While the session is loading there is nothing yet that could be forfeited.
    bool const sessionReady = session && !session->IsLoading();
    setButtonEnabled(forfeitMissionButton.Get(), sessionReady);
    setButtonEnabled(onlineButton.Get(), sessionReady);

    UpdateOnlineOnTurnCounter();
    if (sessionsList) {
        // LoadSession takes the list's events away, so they are given back here before the list is
        // used again.
        sessionsList->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
        sessionsList->SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME);
    }
    if (gamesCounter) {
        // In an online game the counter sits on the leave button, as that way leads to the other
        // online games; otherwise it sits on the close button.
        if (s.onlineGame && leaveButton) {
            // The button lies inside the button block while the counter hangs on the root, so its
            // place is taken in world coordinates.
            CIwFVec2 const world = leaveButton->GetWorldPos2(CIwFVec2(0.0f, 0.0f));
            animateCounter(world.x + leaveButton->GetFinalScaledWidth() - gamesCounter->GetWidth() + 10.0f, world.y);
        } else if (closeButton) {
            animateCounter(closeButton->GetRight() - gamesCounter->GetWidth() / 1.5f, closeButton->GetTop());
        }
    }
    if (game) {
        // The sound options, if they were ever opened, go in front of this menu, so they are
        // raised after it.
        game->BringSceneToFront(this);
        if (soundOverlay)
            game->BringSceneToFront(soundOverlay.Get());
    }
    // Bound just while the menu is open, so the key does nothing for a hidden button.
    if (TEV::UIManager* ui = TEV::UIManager::Get())
        if (soundButton)
            ui->RegisterTapHotkey(Kiln::String("psettings"), soundButton.Get(), this);
}

// The counterpart of ShowPauseMenu, and also the first step of several actions. Those have to
// count on the scene below running again afterwards.
void PauseScene::HidePauseMenu()
{
    menuShown = false;
    if (TEV::UIManager* ui = TEV::UIManager::Get())
        if (soundButton)
            ui->RemoveTapHotkey(soundButton.Get());
    if (overlayRoot) {
        overlayRoot->clearAnimations();
        // The fade starts from visible at alpha 150 and not at 255, which makes closing look
        // quicker. The invisible state is set inside the animation, so the overlay does not vanish
        // before the fade.
        overlayRoot->SetVisible(true);
        overlayRoot->SetModelAlpha(150);
        overlayRoot->BeginAnimation();
        overlayRoot->SetVisible(false);
        overlayRoot->SetModelAlpha(0);
        overlayRoot->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE);
    }
    Game* game = GetZUDeze();
    // The same condition as for pausing in ShowPauseMenu: an online game was not paused and must
    // not be resumed.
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

// Moves the counter by letting it vanish at its old place and appear at the new one. The caller
// has to check gamesCounter for null.
void PauseScene::animateCounter(float x, float y)
{
    TEV::Area& c = *gamesCounter;
    c.clearAnimations();
    c.BeginAnimation();
    c.SetModelAlpha(0);
    c.SetScaleXY(0.0f, 0.0f);
    c.AddAnimColorKeyframe(0.1f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    // The position keyframe at 0.1 s still holds the old place, so the counter does not start
    // sliding before it has faded. Setting x and y before this line would lose that.
    c.AddAnimPosKeyframe(0.1f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    c.SetPosition(x, y);
    c.AddAnimColorKeyframe(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    c.SetModelAlpha(255);
    c.SetScaleXY(1.0f, 1.0f);
    c.AddAnimationKeyframe(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
}

void PauseScene::UpdateOnlineOnTurnCounter()
{
    if (!gamesCounter || !gamesCounterLabel)
        return;
    // Counts the online games that wait for this player and hides the counter if there are none.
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

// Makes the sound and close buttons follow a menu button whose size, place or scale was changed
// from outside. With the menu button at x 900, 90 wide, and a gap of 20, the sound button goes to
// 680, leaving room for one more button between them.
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
    // Returning false leaves the back button to others while the menu is closed.
    if (!menuShown)
        return false;
    HidePauseMenu();
    return true;
}

bool PauseScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    // The mission window lies over the log panel, so it gets the gesture before anything below it.
    if (rulesWindow && rulesWindow->ProcessGesture(accepter, event))
        return true;
    if (soundButton && accepter == soundButton.Get() && event && event->Is(Kiln::TapGestureEvent::CLASS_NAME)) {
        Game* game = GetZUDeze();
        // Made on the first tap and kept; later taps just make it active again.
        if (!soundOverlay && game) {
            soundOverlay = new SoundOptionsScene;
            game->AddScene(soundOverlay.Get());
        }
        if (soundOverlay)
            soundOverlay->SetSoundOptionsSceneActive(true);
        return true;
    }
    // A gesture that the list does not take falls through to the base scene, which also handles
    // the buttons. The same holds for the log below.
    if (sessionsList && accepter == sessionsList.Get() && processSessionsListGesture(event))
        return true;
    if (logArea && accepter == logArea.Get() && processScrollGesture(*logArea, event))
        return true;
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
        // Read before CleanAll, since the answer comes from the mission that is cleaned away
        // there.
        bool const online = ReadSituation().onlineGame;
        S3E_TRACE("GAME", "Pause menu: the game is left");
        // The autosave stays for a later return; the session stops with the game left.
        game->CleanAll();
        Kiln::NetClient const* client = game->GetNetClient();
        // An online player still connected returns to the lobby. With the connection gone the
        // lobby would have nothing to show, so the main menu opens instead.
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
        // Closed before the question appears, which also resumes the scene below. Without the text
        // table no question is shown, and so nothing is forfeited.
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
        // The two branches follow the choice made in PlanButtons. Mission info opens over the
        // menu, while the tutorial needs the menu out of the way.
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
        // Asks for no confirmation here, because the flight's own dialog does that.
        GiveUpFlight();
        break;
    default:
        break;
    }
}

// Asks a yes-or-no question with a shared title and shared answers; just the text and the action
// differ. The action has to be a member without parameters, as it is bound to this scene.
void PauseScene::showConfirmation(const char* text, void (PauseScene::*confirmed)())
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    std::vector<MessageButtonInfo> buttons;
    buttons.push_back({pauseText("forfeitOnlineMessageYes"), fastdelegate::MakeDelegate(this, confirmed),
                       MessageButtonInfo::NORMAL, Kiln::String()});
    // An empty delegate: answering no does nothing beyond closing the window.
    buttons.push_back({pauseText("forfeitOnlineMessageNo"), fastdelegate::FastDelegate0<void>(),
                       MessageButtonInfo::NORMAL, Kiln::String()});
    game->ShowMessageWindow(pauseText("forfeitOnlineMessageTitle"), pauseText(text), buttons);
}

// ---- The actions ----------------------------------------------------------------------------

bool PauseScene::IsAbleToGiveUpFlight() const
{
    Game* game = GetZUDeze();
    GameSession* session = GetZUDezeSession();
    // The state below may be read just from a session that has finished loading.
    if (!game || !session || session->IsLoading())
        return false;
    Ptr<Kiln::BaseScene> const main = game->getCurrentScene();
    if (!main || !main->Is(FlightScene::CLASS_NAME))
        return false;
    // The cast succeeds in one state of the flight, the one in which players choose between the
    // next card and giving up. In another state it gives null and the answer is no.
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
    // Checked again although the button may be enabled: an online game runs on under the menu, so
    // the vote can be over by the time of the tap. Passing it also means that the session exists,
    // which the next line relies on.
    if (!IsAbleToGiveUpFlight())
        return;
    if (auto* vote = dynamic_cast<FlightScene::RevealCardOrGiveUpState*>(GetZUDezeSession()->GetCurrentState()))
        vote->ShowGiveUpDialog();
    HidePauseMenu();
}

// Ends a campaign mission as lost. Its saves are removed, the session is marked failed, the
// campaign script handles the quitting, and QuitMission comes last because the steps before it
// still use the mission and its session.
void PauseScene::ForfeitMission()
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    S3E_TRACE("GAME", "Pause menu: the campaign mission is forfeited");
    GameSession* session = GetZUDezeSession();
    Ptr<Kiln::Player> const self = session ? session->GetThisPlayer() : nullptr;
    // Reported first, while the handler and the player still describe the mission as it was
    // played.
    game->GetAnalytics().CampMissionForfeit(game->missionHandler.Get(), dynamic_cast<Player*>(self.Get()));
    if (game->missionHandler) {
        game->missionHandler->RemoveAutoSaveFile();
        // A campaign mission's autosave is the campaign's to remove: a forfeited mission must
        // not come back when the map loads.
        if (game->missionHandler->missionMode == 1 && game->campaignScriptHandler)
            game->campaignScriptHandler->RemoveCampaignAutoSaveFile(true);
    }
    // Marked before the script and QuitMission run, so that both find the mission already failed.
    if (session)
        session->SetMissionAsFailed();
    if (game->campaignScript) {
        // The script is told of the quitting before Clean empties it.
        game->campaignScript->ProcessQuitMission();
        game->campaignScript->Clean();
    }
    game->QuitMission();
}

void PauseScene::DropMission()
{
    Game* game = GetZUDeze();
    GameSession* session = GetZUDezeSession();
    // The game is tested here as well, because this line runs before the check for null.
    Ptr<Kiln::OnlineAccount> const account = game ? game->GetActiveProfileOnlineAccount() : nullptr;
    if (!game || !session)
        return;
    // Tells the server which session and which user drop out; -1 goes in place of the user id if
    // the profile has no online account.
    game->SendDroppSession(session->GetSessionId(), account ? account->GetUserID() : -1);
}

void PauseScene::ForfeitOnlineMission()
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    S3E_TRACE("GAME", "Pause menu: the online game is left for good");
    // Comes before the cleanup, because it needs the session's id.
    DropMission();
    game->MissionQuitCleanUp();
    // The campaign may still exist beside this game; it is told that no mission is running, so it
    // does not act as if one were.
    if (game->campaignScriptHandler)
        game->campaignScriptHandler->SetMissionStarted(false);
    if (game->campaignScript)
        game->campaignScript->Clean();
    game->GoToLastUsedScene();
}

// Ends a local game for good: a custom game, a single-player challenge or a tutorial. The three
// differ in what is reported and where the player lands, and share the cleanup at the end.
void PauseScene::CancelCustomGame()
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    S3E_TRACE("GAME", "Pause menu: the game is cancelled");
    MissionHandler* handler = game->missionHandler.Get();
    // Without a handler a default description stands in, so the tests below need no further check
    // for null.
    MissionDescription const description = handler ? handler->GetMissionDescription() : MissionDescription();
    if (description.isSingleplayerChallenge) {
        GameSession* session = GetZUDezeSession();
        Ptr<Kiln::Player> const self = session ? session->GetThisPlayer() : nullptr;
        auto const* player = dynamic_cast<Player const*>(self.Get());
        // Reports whether the player's ship had already resigned. A missing player or ship counts
        // as not resigned.
        if (handler)
            game->GetAnalytics().VoidRelicMissionForfeit(*handler, player && player->ship && player->ship->resigned);
        Ptr<SingleChallengeScene> map = new SingleChallengeScene;
        map->SetDetailedMissinIndex(description.challengeMission.missionIndex, 0, 0);
        // Makes the challenge map, opened at this mission, the scene to return to. It has to be
        // set before GoToLastUsedScene.
        game->returnScene = map.Get();
    }
    if (handler) {
        // The autosave goes with the game; left in place, it would be offered again in the list of
        // games to switch to.
        handler->RemoveAutoSaveFile();
        if (description.isTutorial)
            game->GetAnalytics().TutorialEnd(Analytics::TUTORIAL_LEFT, -1, -1);
    }
    // The same closing steps as in ForfeitOnlineMission, but with no message to the server.
    game->MissionQuitCleanUp();
    if (game->campaignScriptHandler)
        game->campaignScriptHandler->SetMissionStarted(false);
    if (game->campaignScript)
        game->campaignScript->Clean();
    game->GoToLastUsedScene();
}

// Does not use showConfirmation, because title and answers have their own texts. Unlike the other
// questions it is also asked when the text table is missing, with the bare keys shown.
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
    // The menu and a campaign dialog still open are closed first, so neither is left standing over
    // the campaign that starts anew.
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

// ---- The games to switch to ------------------------------------------------------------------

namespace pause_sessions {
constexpr float kListWidth = 1400.0f;
constexpr float kListHeight = 400.0f;

bool autosaveExists(const Kiln::String& base)
{
    // A game counts as saved if its events file is there: the base "save" looks for "save.events".
    // An empty base means no save and is not looked up.
    return !base.isEmpty() && Kiln::File::fileExists((base + Kiln::String(".events")).c_str());
}

// The running mission's description, or null outside a mission.
MissionDescription const* runningMission()
{
    // Points into the mission handler, so it must not be kept beyond a call that may replace or
    // clean the mission.
    Game* game = GetZUDeze();
    return game && game->missionHandler ? &game->missionHandler->GetMissionDescription() : nullptr;
}
}  // namespace pause_sessions

// Builds the scrolling list and its caption, and signs up for reports of online games. The height
// set here is provisional; SetSessionsHeight fits it to the entries.
void PauseScene::createSessionsList(float listTop)
{
    sessionsList = new TEV::ScrollArea;
    sessionsList->SetPosition(60.0f, listTop);
    sessionsList->SetSize(pause_sessions::kListWidth, pause_sessions::kListHeight);
    sessionsList->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    sessionsList->SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME);
    sessionsList->SetAcceptingEvent(Kiln::ScrollGestureEvent::CLASS_NAME);
    overlayRoot->Add(Ptr<TEV::Component>(sessionsList.Get()));

    if (Game* game = GetZUDeze()) {
        game->AddRunningSessionsListener(fastdelegate::MakeDelegate(this, &PauseScene::OnRunningSessionsCame));
        // Remembered so that releaseResources knows there is a listener to take back.
        listenerRegistered = true;
    }

    sessionsCaption =
        new TEV::BMLabel("#roboto", 0.0f, 0.0f, 1000.0f, 50.0f, pauseText("fastswitch_caption").c_str(), false);
    sessionsCaption->SetColor(0, 197, 246, 255);
    sessionsCaption->SetFontSize2Scale(50);
    sessionsCaption->SetTextAutoresizing(true);
    sessionsCaption->SetVAlign(Kiln::TextStyle::VerticalAlign(4));
    sessionsCaption->SetPosition(sessionsList->GetX() + 2.0f, sessionsList->GetY() - 60.0f);
    overlayRoot->Add(Ptr<TEV::Component>(sessionsCaption.Get()));
    // Appears once the list has an entry, so that no heading stands over an empty space.
    sessionsCaption->SetVisible(false);
}

void PauseScene::addSessionEntry(Ptr<TEV::Component> entry)
{
    if (sessionsList && entry)
        sessionsList->AddScrollItem(entry);
}

// Fills the list with the local games that can be continued. Each kind has its own autosave and is
// offered if that file exists and the running mission does not rule it out; then the list and the
// log panel share out the height.
void PauseScene::AddSingleMissionsIntoSessionScroll()
{
    MissionDescription const* mission = pause_sessions::runningMission();
    // A tutorial shows no list: the log panel takes the space.
    if (mission && mission->isTutorial) {
        SetLogHeight(false);
        return;
    }
    Game* game = GetZUDeze();
    if (!game || !sessionsList)
        return;
    // The entries are made in the middle of a game and, like the menu itself, must not use up its
    // component ids.
    TEV::RegistrationPause const unregistered;

    // Offered outside a mission, or in one that is online, pass-and-play or part of the campaign.
    // A running local game that is none of these does not get it.
    if ((!mission || mission->isOnline || mission->isPassAndPlay || mission->isCampaignMission) &&
        pause_sessions::autosaveExists(game->GetCustomAutosavePath()))
        addSessionEntry(new SinglePlayerSession(SinglePlayerSession::CUSTOM_GAME));

    Ptr<TEV::Profile> const profile = game->GetActiveProfile();
    Ptr<Kiln::BaseScene> const main = game->getCurrentScene();
    // Needs a profile, since the saves lie in its campaign folder. On the campaign map or in a
    // campaign mission the campaign is already open and is not offered.
    if (profile && !(main && main->Is(CampaignScene::CLASS_NAME)) && (!mission || !mission->isCampaignMission)) {
        Kiln::String campaign = game->GetCampaignSaveFolder();
        campaign.Append(Kiln::String("autosavecampaign.ccamp"));
        // The campaign's own file decides whether there is an entry at all; the mission's autosave
        // then decides where it leads. With both files it leads into the mission, with the first
        // alone to the map.
        if (Kiln::File::fileExists(campaign.c_str()))
            addSessionEntry(new SinglePlayerSession(pause_sessions::autosaveExists(game->GetCampaignAutosavePath())
                                                        ? SinglePlayerSession::CAMPAIGN_MISSION
                                                        : SinglePlayerSession::CAMPAIGN_MAP));
    }

    AddVRMissionToScroll();

    if ((!mission || !mission->isPassAndPlay) && pause_sessions::autosaveExists(game->GetPaPAutosavePath()))
        addSessionEntry(new SinglePlayerSession(SinglePlayerSession::PASS_AND_PLAY));

    if (sessionsList->GetScrollItemsCount() > 0 && sessionsCaption)
        sessionsCaption->SetVisible(true);
    // Before SetLogHeight, which places the panel below the list by its final height.
    SetSessionsHeight();
    SetLogHeight(true);
}

void PauseScene::AddVRMissionToScroll()
{
    Game* game = GetZUDeze();
    MissionDescription const* mission = pause_sessions::runningMission();
    // A challenge is not offered from within a challenge, since the running one would be the same
    // save.
    if (game && (!mission || !mission->isSingleplayerChallenge) &&
        pause_sessions::autosaveExists(game->GetVoidRelicsAutosavePath()))
        addSessionEntry(new SinglePlayerSession(SinglePlayerSession::CHALLENGES));
}

// Shrinks the list to its entries but lets it grow no higher than kSessionsListMaxHeight; beyond
// that it scrolls.
void PauseScene::SetSessionsHeight()
{
    if (sessionsList)
        sessionsList->SetSize(sessionsList->GetWidth(),
                              std::min(sessionsList->CountHeightOfAllScrollItems(), kSessionsListMaxHeight));
}

// Asks for the player's online games if there is a connection. Without one it notes that the
// question is still open, and update asks as soon as the connection is there.
void PauseScene::LoginCheck()
{
    Game* game = GetZUDeze();
    Kiln::NetClient const* client = game ? game->GetNetClient() : nullptr;
    if (client && client->IsConnected()) {
        runningSessionsRequestState = REQUEST_SENT;
        game->SendAskRunningGameSessions();
    } else {
        runningSessionsRequestState = REQUEST_WAITING_FOR_CONNECTION;
    }
}

void PauseScene::AskForGameSessions()
{
    if (Game* game = GetZUDeze())
        game->SendAskRunningGameSessions();
}

bool PauseScene::update(float ms)
{
    Game* game = GetZUDeze();
    Kiln::NetClient const* client = game ? game->GetNetClient() : nullptr;
    bool const connected = client && client->IsConnected();
    // The state changes before sending, so the question is asked once and not in each frame. That
    // connected is true also means that the game is not null.
    if (runningSessionsRequestState == REQUEST_WAITING_FOR_CONNECTION && menuShown && connected) {
        runningSessionsRequestState = REQUEST_SENT;
        game->SendAskRunningGameSessions();
    }
    // The label doubles as the sign that an online game is awaited, so the clock runs just while
    // it exists. A lost connection is tested first and ends the wait without the time having to
    // run out. FailSessionLoading clears the label, so neither branch can fire twice.
    if (loadingLabel) {
        sessionLoadElapsedMs += ms;
        if (!connected) {
            S3E_TRACE("GAME", "Pause menu: the connection went while an online game was asked for");
            FailSessionLoading();
        } else if (sessionLoadElapsedMs >= sessionLoadTimeoutMs) {
            S3E_TRACE("GAME", "Pause menu: the online game asked for did not come in %d ms", int(sessionLoadTimeoutMs));
            FailSessionLoading();
        }
    }
    return TEV::Scene::update(ms);
}

void PauseScene::OnConnectionLost()
{
    // Ends the wait at once instead of leaving it to the next update, which then finds no label
    // and does nothing more.
    if (loadingLabel)
        FailSessionLoading();
    TEV::Scene::OnConnectionLost();
}

void PauseScene::removeRunningEntries()
{
    if (!sessionsList)
        return;
    // Goes backwards, because removing an entry shifts those after it. Of five entries, removing
    // number 3 leaves 0 to 2 where they were.
    for (int i = sessionsList->GetScrollItemsCount() - 1; i >= 0; --i) {
        TEV::Component* entry = sessionsList->GetScrollItemContent(i);
        if (entry && entry->Is(TEV::RunningMultiplayerSession::CLASS_NAME)) {
            // A removed entry must not stay chosen. If the question about it is still open, a yes
            // then finds nothing selected and LoadSession returns.
            if (selectedSession.Get() == entry)
                selectedSession = nullptr;
            sessionsList->RemoveScrollItem(i);
        }
    }
}

// Receives the server's report of the player's online games and lists them behind the local ones.
// It can arrive late or more than once, so it replaces the earlier online entries and leaves the
// local ones alone.
void PauseScene::OnRunningSessionsCame(Kiln::ConfigSequence* sessions)
{
    MissionDescription const* mission = pause_sessions::runningMission();
    // A tutorial shows no list, so a report arriving during one just sets the log panel's height.
    if (mission && mission->isTutorial) {
        SetLogHeight(false);
        return;
    }
    Game* game = GetZUDeze();
    if (!game || !sessionsList)
        return;
    TEV::RegistrationPause const unregistered;
    runningSessionModels.clear();
    // A second report replaces the games of the first: none is listed twice.
    removeRunningEntries();
    // Stays -1 outside a mission, so no listed game is taken for the current one.
    int32_t current = -1;
    if (GameSession* session = GetZUDezeSession(); session && mission)
        current = int32_t(session->GetSessionId());
    // Without an online account the report is not read, but caption and heights are still brought
    // up to date.
    if (game->GetActiveProfileOnlineAccount()) {
        TEV::MultiplayerLobbyV2::LoadSessionsFromConfig2Vector(sessions, runningSessionModels,
                                                               TEV::MultiplayerSession::Running);
        TEV::LobbyRunningSessionsComparator order;
        // Descending: the lobby's order read from the end.
        std::stable_sort(runningSessionModels.rbegin(), runningSessionModels.rend(),
                         [&](const Ptr<TEV::MultiplayerSession>& a, const Ptr<TEV::MultiplayerSession>& b) {
                             return order.Compare(a, b);
                         });
        for (const Ptr<TEV::MultiplayerSession>& model : runningSessionModels) {
            // The game being played is left out, as there is no point in switching to it.
            if (!model || int32_t(model->GetSessionId()) == current)
                continue;
            Ptr<RunningMultiplayerSession> entry = new RunningMultiplayerSession;
            // LoadSession sends this id to the server when the entry is chosen.
            entry->sessionId = model->GetSessionId();
            entry->LoadFromMultiplayerSession(model);
            addSessionEntry(Ptr<TEV::Component>(entry.Get()));
        }
    }
    if (sessionsList->GetScrollItemsCount() > 0 && sessionsCaption)
        sessionsCaption->SetVisible(true);
    SetSessionsHeight();
    SetLogHeight(true);
}

bool PauseScene::processSessionsListGesture(const Kiln::GestureEvent* event)
{
    if (event && event->Is(Kiln::TapGestureEvent::CLASS_NAME)) {
        auto const* tap = static_cast<const Kiln::TapGestureEvent*>(event);
        TEV::ScrollItem* item = sessionsList->SelectScrollItemByWorldPosition(CIwFVec2(tap->x, tap->y));
        // Selecting is used here just to find the entry under the tap, so the selection is taken
        // off again at once.
        sessionsList->ClearSelectedItem();
        OnSessionEntryTapped(item ? item->GetContent() : nullptr);
        // The tap counts as handled even between entries, so it does not reach what lies below.
        return true;
    }
    return processScrollGesture(*sessionsList, event);
}

// Shared by the list of games and the log. It returns true for a gesture it has dealt with; the
// specific drag events are tested before the general one at the end, which would otherwise swallow
// them.
bool PauseScene::processScrollGesture(TEV::ScrollArea& area, const Kiln::GestureEvent* event)
{
    if (!event)
        return false;
    if (event->Is(Kiln::ScrollGestureEvent::CLASS_NAME)) {
        area.MouseScrolling(static_cast<const Kiln::ScrollGestureEvent*>(event), this);
        return true;
    }
    if (event->Is(Kiln::DragStartGestureEvent::CLASS_NAME)) {
        auto const* drag = static_cast<const Kiln::DragStartGestureEvent*>(event);
        area.StartDragging(drag->x, drag->y);
        // Hands the item to the scene's dragging, which is where the move and end events below
        // find it again. If nothing was under the finger, no drag begins.
        if (TEV::ScrollItem* dragged = area.GetDraggedItem())
            StartDrag(dragged, drag->x, drag->y);
        return true;
    }
    auto* dragged = dynamic_cast<TEV::ScrollItem*>(GetDraggedComponent());
    if (event->Is(Kiln::DragMoveGestureEvent::CLASS_NAME)) {
        auto const* drag = static_cast<const Kiln::DragMoveGestureEvent*>(event);
        if (dragged)
            area.Dragging(dragged, drag->x, drag->y);
        return true;
    }
    if (event->Is(Kiln::DragEndGestureEvent::CLASS_NAME)) {
        auto const* drag = static_cast<const Kiln::DragEndGestureEvent*>(event);
        // An end without a drag under way is taken but changes nothing.
        if (GetDraggedComponent()) {
            area.EndDragging(dragged, drag->x, drag->y);
            EndDrag(nullptr);
        }
        return true;
    }
    // The list's other drag gestures are its own; taps on the log go on to the buttons.
    return event->Is(Kiln::DragGestureEvent::CLASS_NAME);
}

void PauseScene::OnSessionEntryTapped(TEV::Component* entry)
{
    if (!entry)
        return;
    // A game on a mission not on the device yet cannot be opened.
    if (entry->Is(TEV::RunningMultiplayerSession::CLASS_NAME) &&
        !static_cast<TEV::RunningMultiplayerSession*>(entry)->isPlayable)
        return;
    OnSessionTapped(entry);
}

void PauseScene::OnSessionTapped(TEV::Component* entry)
{
    Game* game = GetZUDeze();
    if (!entry || !game)
        return;
    // Remembered until the question is answered: LoadSession and DoNotLoadSession take no
    // parameters and find the entry here.
    selectedSession = entry;
    const char* text = "loadwindow_text_online";
    if (auto const* local = dynamic_cast<SinglePlayerSession const*>(entry)) {
        static const char* const kTexts[] = {"loadwindow_text_campaignmap", "loadwindow_text_campaignmissoin",
                                             "loadwindow_text_pap", "loadwindow_text_customgame", "loadwindow_text_vr"};
        // The table is indexed by kind, so its order has to match the values of
        // SinglePlayerSession's kinds: 3, for example, asks about the custom game. A kind outside
        // 0 to 4 gives an empty key.
        text = local->kind >= 0 && local->kind < 5 ? kTexts[local->kind] : "";
    }
    std::vector<MessageButtonInfo> buttons;
    buttons.push_back({pauseText("loadwindow_no"), fastdelegate::MakeDelegate(this, &PauseScene::DoNotLoadSession),
                       MessageButtonInfo::NORMAL, Kiln::String()});
    buttons.push_back({pauseText("loadwindow_yes"), fastdelegate::MakeDelegate(this, &PauseScene::LoadSession),
                       MessageButtonInfo::NORMAL, Kiln::String()});
    game->ShowMessageWindow(pauseText("loadwindow_title"), pauseText(text), buttons);
}

void PauseScene::DoNotLoadSession()
{
    selectedSession = nullptr;
}

// Runs after a yes and switches to the chosen game. A local game is loaded at once; an online one
// is requested, and the present scene waits, paused, until the session arrives or the wait fails.
void PauseScene::LoadSession()
{
    Game* game = GetZUDeze();
    // A reference of its own keeps the entry alive while the menu is closed and selectedSession is
    // cleared.
    Ptr<TEV::Component> const entry = selectedSession;
    if (!game || !entry)
        return;
    // The list goes deaf so that no second game can be chosen during the loading; ShowPauseMenu
    // makes it listen again.
    if (sessionsList)
        sessionsList->ClearAcceptingEvent();
    // This resumes the scene below, so the pausing for an online load has to come after it.
    HidePauseMenu();
    if (entry->Is(TEV::RunningMultiplayerSession::CLASS_NAME)) {
        auto const* running = static_cast<TEV::RunningMultiplayerSession const*>(entry.Get());
        S3E_TRACE("GAME", "Pause menu: online game %d asked for", int(running->sessionId));
        // Without a client nothing is sent; update then finds no connection and ends the wait with
        // an error.
        if (Kiln::NetClient* client = game->GetNetClient())
            client->SendLoadSessionRequest(Kiln::SessionId(running->sessionId), true, false);
        // Both building and flight let go of their computer players, since this device is leaving
        // the game they play in.
        Ptr<Kiln::BaseScene> const main = game->getCurrentScene();
        if (auto* build = dynamic_cast<ShipBuildSceneBase*>(main.Get()))
            build->ReleaseAllAI();
        else if (main && main->Is(FlightScene::CLASS_NAME))
            static_cast<FlightScene*>(main.Get())->ReleaseAllAI();
        // An earlier label is removed first, or it would stay on the root with nothing pointing to
        // it.
        if (loadingLabel)
            loadingLabel->RemoveFromParent();
        loadingLabel = CreateLoadinlabel();
        // Each request gets the full waiting time.
        sessionLoadElapsedMs = 0.0f;
        if (loadingLabel)
            loadingLabel->SetVisible(true);
        if (main) {
            // Both the scene and its input are stopped, and StopSessionLoading has to undo both.
            main->Pause();
            main->PauseInput();
            // The question's window would resume it as it closes.
            game->KeepPausedAfterMessageWindow(main.Get());
        }
    } else if (auto const* local = dynamic_cast<SinglePlayerSession const*>(entry.Get())) {
        S3E_TRACE("GAME", "Pause menu: local game of kind %d chosen", int(local->kind));
        // The running mission is cleaned away before another is started in its place.
        game->CleanMission();
        // Each kind sets lastUsedMode to the place it belongs to before it loads, so that leaving
        // the loaded game does not lead back to the mode of the one before. Both campaign kinds
        // set the main menu.
        switch (local->kind) {
        case SinglePlayerSession::CAMPAIGN_MAP:
            game->lastUsedMode = Game::MODE_MAIN_MENU;
            game->StartCampaign();
            break;
        case SinglePlayerSession::CAMPAIGN_MISSION:
            game->lastUsedMode = Game::MODE_MAIN_MENU;
            game->LoadGameFromFile(Kiln::String("autosavecampaign"));
            break;
        case SinglePlayerSession::PASS_AND_PLAY:
            game->lastUsedMode = Game::MODE_PASS_AND_PLAY;
            game->LoadGameFromFile(Kiln::String("autosavepap"));
            break;
        case SinglePlayerSession::CUSTOM_GAME:
            game->lastUsedMode = Game::MODE_CUSTOM;
            game->LoadGameFromFile(Kiln::String("autosavecustom"));
            break;
        case SinglePlayerSession::CHALLENGES:
            game->lastUsedMode = Game::MODE_CHALLENGES;
            game->LoadGameFromFile(
                ExpansionsSettings::CreateInstance()->GetExpansionAutosaveName(ExpansionsSettings::VoidRelics));
            break;
        default:
            break;
        }
    }
    selectedSession = nullptr;
}

// Makes the spinning-wait picture with its text and adds it to the root. It does not go into
// overlayRoot, because the menu is already closing at that moment and would hide it.
Ptr<TEV::Area> PauseScene::CreateLoadinlabel() const
{
    TEV::Component* root = GetRoot();
    Game* game = GetZUDeze();
    if (!root)
        return nullptr;
    Ptr<TEV::Area> area = new TEV::Area("common/connecting.png", TEV::Area::BG_IMAGE);
    area->SetSize(203.0f, 203.0f);
    area->SetPivot(0.5f, 0.5f);
    Kiln::VirtualScreen const* screen = game ? game->GetVirtualScreen() : nullptr;
    // Centred on the virtual screen, or on the root if there is none.
    float const w = screen ? screen->GetVirtualWidth() : root->GetWidth();
    float const h = screen ? screen->GetVirtualHeight() : root->GetHeight();
    area->SetPosition(w / 2.0f, h / 2.0f);
    root->Add(Ptr<TEV::Component>(area.Get()));
    area->SetVisible(true);
    Ptr<TEV::StringManager> texts = game ? game->GetCommonTexts() : nullptr;
    // The fixed word stands in if the common texts are not loaded.
    Kiln::String const text = texts ? texts->GetText(Kiln::String("reconnect_loading")) : Kiln::String("Loading");
    Ptr<TEV::BMLabel> label = new TEV::BMLabel("fonts/amorpheus.fnt", 0.0f, 0.0f, 600.0f, 100.0f, text.c_str(), false);
    label->SetFontSize2Scale(80);
    label->SetPivot(0.5f, 0.5f);
    label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    label->SetColor(228, 198, 29, 255);
    label->SetTextAutoresizing(true);
    // Centred below the picture: for a side of 203 the middle of the label is at 101.5 and 273.
    label->SetPosition(area->GetWidth() / 2.0f, area->GetHeight() + 70.0f);
    area->Add(Ptr<TEV::Component>(label.Get()));
    return area;
}

// Undoes what LoadSession did to the scene and takes the label away. It does not care whether a
// load is running, so it can be called without a check.
void PauseScene::StopSessionLoading()
{
    Game* game = GetZUDeze();
    if (game)
        if (Ptr<Kiln::BaseScene> const main = game->getCurrentScene()) {
            // Resume is called just for a paused scene, as something else may have resumed it
            // already; the input is given back in either case.
            if (main->paused)
                main->Resume();
            main->ResumeInput();
        }
    if (loadingLabel) {
        loadingLabel->RemoveFromParent();
        loadingLabel = nullptr;
    }
    sessionLoadElapsedMs = 0.0f;
}

// Ends a wait that came to nothing. The scene is set running first, then the game stops waiting
// for the session, and the error is shown last, over a scene that works again.
void PauseScene::FailSessionLoading()
{
    StopSessionLoading();
    Game* game = GetZUDeze();
    if (!game)
        return;
    game->CancelWaitingForSessionLoad();
    Kiln::NetClientStatus failed;
    // A timeout and a lost connection are both reported as a server error.
    failed.state = Kiln::NetClientStatus::FAILED_SERVER_ERROR;
    game->HandleGenericError(failed);
}

// ---- The log panel ----------------------------------------------------------------------------

Kiln::String PauseScene::GetLogCaption() const
{
    // Names the game in the log panel. Several flags of a mission can be set at once, so the order
    // of the tests decides: pass-and-play before online, online before the tutorial, the tutorial
    // before the campaign.
    Game* game = GetZUDeze();
    MissionHandler const* handler = game ? game->missionHandler.Get() : nullptr;
    if (!handler)
        return Kiln::String();
    MissionDescription const& d = handler->GetMissionDescription();
    // The game cannot be null inside this helper, because a handler was found through it above.
    auto tableText = [game](const char* table, const char* key, const char* fallback) {
        Ptr<TEV::StringManager> texts = game->GetStringManager(Kiln::String(table));
        return texts ? texts->GetText(Kiln::String(key)) : Kiln::String(fallback);
    };
    if (d.isPassAndPlay)
        return tableText("gameselectStrings", "pass_and_play", "P&P");
    if (d.isOnline)
        return d.isMultiplayerMission
                   ? game->GetMultiplayerMissionName(d.multiplayerMissionName, d.missionIdSerialNumber, d.ownerLogin)
                   : d.name;
    // The tutorial runs as a campaign mission but is no mission of the campaign.
    if (d.isTutorial)
        return game->CommonText("tutorial");
    if (handler->missionMode == 1)
        return CampaignPathStructure::GetMissionName(d.campaignPathName);
    if (d.isSingleplayerChallenge) {
        Ptr<TEV::StringManager> texts = game->GetStringManager(Kiln::String("voidrelicsStrings"));
        // The name in the description is a key in this table.
        return texts ? texts->GetText(d.name) : Kiln::String("VR Mission");
    }
    if (d.isCampaignMission)
        return Kiln::String("Very strange game");
    return tableText("gameselectStrings", "custom_game", "Custom game");
}

// Builds the panel with the caption, the mission's objectives and settings, its rules and the log
// itself. The session list has to exist before. Place and height are provisional here:
// SetLogHeight sets them whenever the list is filled.
void PauseScene::createLogPanel()
{
    Game* game = GetZUDeze();
    MissionHandler const* handler = game ? game->missionHandler.Get() : nullptr;
    if (!handler || !overlayRoot)
        return;
    MissionDescription const& d = handler->GetMissionDescription();
    logPanel = new TEV::Area("common/logBg.png", TEV::Area::BG_IMAGE);
    logPanel->SetPivot(0.0f, 0.0f);
    logPanel->SetSize(overlayRoot->GetWidth() - 80.0f, 700.0f);
    overlayRoot->Add(Ptr<TEV::Component>(logPanel.Get()));
    logPanel->SetPosition(40.0f, (sessionsList ? sessionsList->GetHeight() : 0.0f) + 30.0f);

    // Escaped, so that signs such as < in a mission's name appear as text and are not read as
    // markup.
    logCaption = new TEV::BMLabel("#roboto", 0.0f, 0.0f, logPanel->GetWidth() - 600.0f, 70.0f,
                                  Kiln::String::escapeHTML(GetLogCaption().c_str()).c_str(), true);
    logCaption->SetFontSize2Scale(70);
    logCaption->SetColor(251, 197, 3, 255);
    logCaption->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    logCaption->SetTextAutoresizing(true);
    logPanel->Add(Ptr<TEV::Component>(logCaption.Get()));
    logCaption->SetPosition(280.0f, 20.0f);

    // Has to come before the log area, whose top depends on the header made here.
    CreateExpansionMissionObjectives();

    Ptr<SessionVisualInfoOld> summary = new SessionVisualInfoOld;
    summary->SetDeck(d.deckType);
    summary->SetFlightOption(d.flightOption);
    summary->SetGameType(d.gameType == MissionDescriptionTypes::RealTime, d.isQuickMatch);
    summary->SetGameSpeed(d.onlineGameSpeed);
    logPanel->Add(Ptr<TEV::Component>(summary.Get()));
    summary->SetPosition(0.0f, 30.0f);

    Ptr<SessionFlightsVisualInfoOld> flights = new SessionFlightsVisualInfoOld;
    flights->SetFlights(d.HasRound(ShipPlan::TypeI), d.HasRound(ShipPlan::TypeII), d.HasRound(ShipPlan::TypeIII));
    logPanel->Add(Ptr<TEV::Component>(flights.Get()));
    flights->SetPosition(logPanel->GetWidth() - flights->GetWidth() - 20.0f, 30.0f);
    if (d.voidRelicsEnabled)
        flights->SetVoidRelics();

    // Just a mission with its own info screens gets this window. Its small page takes the panel's
    // upper right corner, so the flights shown there move 125 units to the left.
    if (d.infoWindowConfig) {
        rulesWindow = new InfoWindowComponent(false);
        rulesWindow->AddMissionScreens(&d);
        logPanel->Add(Ptr<TEV::Component>(rulesWindow.Get()));
        rulesWindow->SetPosition(logPanel->GetWidth() - 150.0f, 0.0f);
        // The minimised page is small: taps near it still find it.
        logPanel->hitMargin = {500.0f, 1000.0f, 500.0f, 500.0f};
        flights->SetPosition(flights->GetX() - 125.0f, flights->GetY());
        rulesWindow->ShowHiddenFirst(false);
        rulesWindow->SetDrawLayer(6);
        rulesWindow->SetAnimLayer(6);
        // In turn-based building the tutorial's screens join the same window.
        if (Ptr<Kiln::BaseScene> const main = game->getCurrentScene(); main && main->Is(ShipBuildSceneTurn::CLASS_NAME))
            rulesWindow->AddTurnTutScreens();
    }

    // Finds where the log begins. Without objectives and with a caption 70 high, y ends at 20 + 70
    // + 20 = 110, which leaves 700 - 110 - 20 = 570 for the log.
    float y = objectivesHeader ? objectivesHeader->GetHeight() + 40.0f : 20.0f;
    y += logCaption->GetHeight();
    GameSession* session = GetZUDezeSession();
    // Without a session the area is made with no log behind it.
    logArea = new TEV::LogArea(session ? session->log.Get() : nullptr);
    // Inside the panel's rim, its first line clear of the caption.
    y += 20.0f;
    logArea->SetSize(logPanel->GetWidth() - 80.0f, logPanel->GetHeight() - y - 20.0f);
    logArea->SetFont("#roboto");
    // The panel's own colour: the players' names in their colours stay readable on it.
    logArea->SetGround(CIwColour{28, 44, 68, 255});
    logArea->SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME);
    logArea->SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    logArea->SetAcceptingEvent(Kiln::ScrollGestureEvent::CLASS_NAME);
    logPanel->Add(Ptr<TEV::Component>(logArea.Get()));
    logArea->SetPosition(40.0f, y);
    ArrangeLogArea();
}

// Adds the objectives and rules of a single-player challenge to the panel. In other missions
// objectivesHeader is not made, and the height calculations test for that.
void PauseScene::CreateExpansionMissionObjectives()
{
    Game* game = GetZUDeze();
    MissionHandler const* handler = game ? game->missionHandler.Get() : nullptr;
    if (!handler || !logPanel || !handler->GetMissionDescription().isSingleplayerChallenge)
        return;
    MissionDescription const& d = handler->GetMissionDescription();
    Ptr<TEV::StringManager> texts = game->GetStringManager(Kiln::String("voidrelicsStrings"));
    // Without the table the key itself is shown.
    auto text = [&texts](const Kiln::String& key) { return texts ? texts->GetText(key) : key; };

    objectivesHeader = TEV::Area::Create9Patch("common/window_mission_header03.png", 0.01f, 0.99f, 0.4f, 0.93f);
    // The height of 400 is a first value; it is replaced at the end, when the length of the rules
    // is known.
    objectivesHeader->SetSize(logPanel->GetWidth() - 70.0f, 400.0f);
    logPanel->Add(Ptr<TEV::Component>(objectivesHeader.Get()));
    objectivesHeader->SetPosition(35.0f, 100.0f);
    logPanel->CenterX();

    float const w = objectivesHeader->GetWidth();
    auto addLabel = [this](const Kiln::String& value, float x, float y, float width, float height) {
        Ptr<TEV::BMLabel> label = new TEV::BMLabel("#roboto", x, y, width, height, value.c_str(), false);
        label->SetFontSize2Scale(30);
        label->SetTextAutoresizing(true);
        objectivesHeader->Add(Ptr<TEV::Component>(label.Get()));
        label->SetPosition(x, y);
        return label;
    };
    addLabel(text(Kiln::String("objectives_caption")), 30.0f, 30.0f, 400.0f, 50.0f)->SetColor(0, 186, 227, 255);
    std::vector<MissionDescriptionTypes::WinCondition*> const conditions = d.winConditions.GetConditions();
    // Conditions stand 50 units apart: the third one is at y 190.
    for (size_t i = 0; i < conditions.size(); ++i)
        addLabel(conditions[i]->GetLocalizedText(), 30.0f, 90.0f + 50.0f * float(i), w - 60.0f, 30.0f);
    // Follows the last condition: with three of them the rules' caption is at 270 and the rules
    // themselves at 305.
    float const rulesTop = 120.0f + 50.0f * float(conditions.size());
    addLabel(text(Kiln::String("rules_caption")), 30.0f, rulesTop, 400.0f, 50.0f)->SetColor(0, 186, 227, 255);
    Ptr<TEV::BMLabel> rules = addLabel(text(d.rules), 30.0f, rulesTop + 35.0f, w - 60.0f, 100.0f);
    // The text's real height is known just after this call, so label and header are fitted
    // afterwards. With rules at 305 and a text 90 high, the label becomes 100 and the header 425.
    rules->CheckMinimalRealHeight();
    float const rulesHeight = rules->GetTextObject() ? rules->GetTextObject()->GetTextHeight() : 0.0f;
    rules->SetSize(rules->GetWidth(), rulesHeight + 10.0f);
    objectivesHeader->SetSize(w, rules->GetY() + rules->GetHeight() + 20.0f);
}

void PauseScene::ArrangeLogArea()
{
    if (!logArea)
        return;
    // Rebuilds the lines from the log instead of adding to them, so repeated calls show no line
    // twice. It is called again after each change of size, since the lines have to be laid out for
    // the new one, and it ends with the newest in view.
    logArea->ClearScrollItems();
    logArea->InflateByLogEntriesWithoutErase();
    logArea->ArrangeComponentsToLast();
}

// Gives the log panel the space between the list of games and the buttons. With withList false the
// list's height is left out and the panel starts where the list would.
void PauseScene::SetLogHeight(bool withList)
{
    TEV::Component* root = GetRoot();
    // Outside a mission there is no log panel, so the call does nothing there.
    if (!logArea || !logPanel || !sessionsList || !buttonBlock || !root)
        return;
    float const y = sessionsList->GetY() + (withList ? sessionsList->GetHeight() : 0.0f);
    // Set before the size, which is worked out from the panel's y.
    logPanel->SetPosition(logPanel->GetX(), y + 30.0f);
    // With a root 2000 high, the panel at 400, a button block of 500 at scale 1 and no margin, the
    // panel becomes 1070 high.
    logPanel->SetSize(logPanel->GetWidth(), root->GetHeight() - logPanel->GetY() -
                                                buttonBlockHeight * buttonBlock->GetScaleY() - bottomMargin - 30.0f);
    // The caption and the rims come off the panel's height: 1070 with a caption of 70 leaves 930
    // for the log, and an objectives header of 300 brings that down to 610.
    float height = logPanel->GetHeight() - 40.0f - (logCaption ? logCaption->GetHeight() : 0.0f) - 30.0f;
    if (objectivesHeader)
        height -= objectivesHeader->GetHeight() + 20.0f;
    logArea->SetSize(logArea->GetWidth(), height);
    ArrangeLogArea();
}

}  // namespace KQ
