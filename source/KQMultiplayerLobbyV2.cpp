/*
 * Runs the online lobby: its layout, its dialogs and the list of missions on offer. loadResources
 * lets the framework build its parts, then restyles them, adds the mission button and counters,
 * and asks for the missions. The reply comes through ProcessNetMessage and fills missions, from
 * which ShowCreateMissionDialog makes its dialog. The layout hangs on the running list's bottom
 * edge, so handlers that may change the lists or the session panel end in
 * UpdateRunningScrollHeight or UpdateDetailPosition. ProcessGesture offers events to the lobby's
 * own windows and button before the framework.
 */
#include "KQMultiplayerLobbyV2.h"

#include "KQGame.h"
#include "KQHelpScene.h"
#include "KQInfoWindow.h"
#include "KQIphoneXHelper.h"
#include "KQKQChatHolder.h"
#include "KQKQMultiplayerSessionDetail.h"
#include "KQMainMenuScene.h"
#include "KQOpenKQSessionAdapter.h"
#include "KQRunningKQSessionAdapter.h"
#include "KQTableTexts.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVLobbyChat.h"
#include "TEV/TEVLobbyComponents.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVOnlineMultiplayerHelp.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVSessionDetail.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIScrollList.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/KilnGameStateLogger.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnVirtualScreen.h"
#include "Kiln/Network/KilnNetMessage.h"

#include <algorithm>
#include <string>

namespace KQ {

namespace game_lobby {

const CIwColour kWhite{255, 255, 255, 255};
const CIwColour kMissionTextColour{252, 205, 3, 255};
const CIwColour kOverlayTextColour{255, 220, 0, 255};
constexpr uint8_t kDialogBackdropAlpha = 120;
constexpr uint8_t kVersionAlpha = 120;
constexpr float kButtonWidth = 460.0f;
constexpr float kButtonHeight = 160.0f;
// Counted from the screen's right edge to the button's left: with a width of 460 a margin of 5
// remains.
constexpr float kButtonRightInset = 465.0f;
constexpr float kButtonFontScale = 40.0f;
// The new-mission button stands this far under the new-game button: their pictures fill
// their boxes, so buttons that overlapped read as one.
constexpr float kButtonGap = 16.0f;
constexpr float kDialogWidth = 1500.0f;
constexpr float kDialogHeight = 1850.0f;
constexpr float kChoiceItemWidth = 1200.0f;
constexpr float kChoiceItemHeight = 230.0f;
constexpr float kRunningListWidth = 1520.0f;
constexpr float kBottomAreaWidth = 1040.0f;
constexpr float kBottomAreaHeight = 950.0f;
// 4.5 mm and 5.5 mm at the least, in inches.
constexpr float kCloseInches = 0.17716536f;
constexpr float kRowInches = 0.21653543f;
constexpr float kCloseUnits = 85.0f;
constexpr float kRowUnits = 110.0f;
constexpr float kHintMissionListClosedDelay = 200.0f;
constexpr float kHintDialogDelay = 500.0f;
constexpr float kTooltipWidth = 1200.0f;
constexpr float kTooltipHeight = 230.0f;

// Without a game or a virtual screen the units come back unchanged, and the minimum in inches does
// not apply.
float biggerHeight(float units, float inches)
{
    Kiln::BaseGame* game = Kiln::GetGame();
    const Kiln::VirtualScreen* screen = game ? game->GetVirtualScreen() : nullptr;
    return screen ? screen->GetBiggerHeight(units, inches) : units;
}

float biggerWidth(float units, float inches)
{
    Kiln::BaseGame* game = Kiln::GetGame();
    const Kiln::VirtualScreen* screen = game ? game->GetVirtualScreen() : nullptr;
    return screen ? screen->GetBiggerWidth(units, inches) : units;
}

// One running row: 110 units, at least 5.5 mm.
float runningRowHeight()
{
    return biggerHeight(kRowUnits, kRowInches);
}

// Gives the new-game and new-mission buttons their common look. Size and font scale are not set
// here; loadResources does that later, when it arranges the screen.
void styleTextureButton(TEV::UITextButton* button, const Kiln::String& text)
{
    button->SetNormalTexture(Kiln::String("common/button.png"));
    button->SetBgType(TEV::Area::BG_IMAGE);
    button->SetPadding(20, 30, 30, 30);
    button->SetFont("#roboto");
    button->SetText(text.c_str());
}

void setFontScale(TEV::UITextButton* button)
{
    if (button->GetLabel())
        button->GetLabel()->SetFontSize2Scale(int(kButtonFontScale));
}

}  // namespace game_lobby

namespace gl = game_lobby;

// ---- Notice and dialog ---------------------------------------------------------------------

KQTextNotif::KQTextNotif(const char* text) : TEV::TextNotif(text)
{
    SetBgColor(gl::kWhite);
    SetBgType(TEV::Area::BG_IMAGE);
    SetTexture("common/MessageWindow.png");
    if (textArea)
        textArea->SetTextColor(gl::kWhite);
}

KQTextNotif::~KQTextNotif() = default;

KILN_DEFINE_CLASS_NAME(OnMissionSelectEvent, "OnMissionSelectEvent");
KILN_DEFINE_CLASS_NAME(OnMissionsShownEvent, "OnMissionsShownEvent");

// ---- Scene ---------------------------------------------------------------------------------

KILN_DEFINE_CLASS_NAME(MultiplayerLobbyV2, "MultiplayerLobbyV2");

MultiplayerLobbyV2::MultiplayerLobbyV2() = default;

// releaseResources clears helpScene once it has removed it, so the removal here is for a lobby
// destroyed without that call.
MultiplayerLobbyV2::~MultiplayerLobbyV2()
{
    newMissionButton = nullptr;
    newMissionMark = nullptr;
    usersOnlineText = nullptr;
    runningCountText = nullptr;
    versionText = nullptr;
    background = nullptr;
    // The help draws over this lobby: it may not outlive it on the game's stack.
    if (helpScene)
        if (Game* game = GetZUDeze())
            game->RemoveScene(helpScene.Get(), true);
}

// The order matters: the framework's load comes before its lists, buttons and holders are styled,
// and sizes are set before the positions that are computed from them. The framework's parts are
// tested for null before use, so a lobby without one of them still loads.
void MultiplayerLobbyV2::loadResources()
{
    Game* game = GetZUDeze();
    // The lobby shows no ship or cards; the parts atlas serves the session summaries.
    if (Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny()) {
        resources->RemoveGroup(RG_SHIP);
        resources->RemoveGroup(RG_ADVCARDS);
        resources->SetCurrentGroup(RG_SHIP);
        resources->LoadAtlas("atlases/parts/device/parts", true, "");
        // Back to the default group, so that what loads next does not join RG_SHIP and leave with
        // it.
        resources->SetCurrentGroup(Kiln::RG_DEFAULT);
    }
    TEV::MultiplayerLobbyV2::loadResources();
    if (Kiln::GameStateLogger* log = Kiln::GameStateLogger::GetIfAny()) {
        log->LogWithoutTimeStamp("ActualScene", "MultiplayerLobbyV2");
        log->LogCurrTime();
    }
    if (game) {
        if (helpScene)
            game->RemoveScene(helpScene.Get(), true);
        // A help scene from an earlier load has just been removed, so the game holds one for this
        // lobby and not two.
        helpScene = new HelpScene(Ptr<TEV::Scene>(this));
        game->AddScene(helpScene.Get());
    }
    // Without a root nothing below is created. That is why other methods test newMissionButton,
    // newMissionMark and the counters before using them.
    if (!root)
        return;
    auto* rootArea = static_cast<TEV::Area*>(root.Get());
    const float W = root->GetWidth();
    const float H = root->GetHeight();
    const float offsetB = IphoneXHelper::GetOffsetB();
    const float uiScale = game ? game->GetUIScaling() : 1.0f;

    background = new TEV::Area("multiplayerMenu/bg.jpg", TEV::Area::BG_IMAGE);
    background->SetPosition(rootArea->GetX(), rootArea->GetY());
    background->SetSize(W, H);
    // Added as the first child so that it lies behind what the framework has already put on the
    // root.
    root->AddAsFirst(Ptr<TEV::Component>(background.Get()));

    if (openList) {
        openList->SetBgColor(255, 255, 255, 0);
        openList->SetName("_openSessionsScroll");
        openList->SetBgType(TEV::Area::BG_NONE);
    }
    if (runningList) {
        runningList->SetBgColor(gl::kWhite);
        runningList->SetName("_runningSessionsScroll");
        runningList->SetBgType(TEV::Area::BG_NONE);
    }

    if (closeButton) {
        closeButton->SetBgColor(gl::kWhite);
        closeButton->SetNormalBgColor(gl::kWhite);
        closeButton->SetNormalTexture(Kiln::String("common/close_frame.png"));
        closeButton->SetText("");
        closeButton->SetBgType(TEV::Area::BG_IMAGE);
        closeButton->SetSize(gl::biggerHeight(gl::kCloseUnits, gl::kCloseInches),
                             gl::biggerWidth(gl::kCloseUnits, gl::kCloseInches));
        closeButton->SetScaleXY(uiScale, uiScale);
        closeButton->UpdateUIState();
        // GetWidth does not include the scale, so it is multiplied in here: a width of 85 at a
        // scale of 1.5 takes 127.5, which puts the button at W - 139.5.
        closeButton->SetPosition(W - closeButton->GetWidth() * uiScale - 12.0f, offsetB + 11.0f);
    }

    const TableTexts lobbyTexts("lobbyStrings");
    const TableTexts missionTexts("multiplayermissionStrings");
    if (newGameButton) {
        gl::styleTextureButton(newGameButton.Get(), lobbyTexts.Msg("lobby_new_session"));
        newGameButton->SetName("_newGameButt");
        newGameButton->SetTextfit(TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);
        newGameButton->SetTextColor(gl::kWhite);
        newGameButton->SetModelColour(gl::kWhite);
        newGameButton->SetBgColor(gl::kWhite);
        newGameButton->SetNormalBgColor(gl::kWhite);
        newGameButton->SetPushHotkey("game");
        newGameButton->UpdateUIState();
    }

    // The text "New" is a placeholder until styleTextureButton sets the one from the missions'
    // table.
    newMissionButton = new TEV::UITextButton("New", TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, nullptr);
    newMissionButton->SetName("_newMissionButt");
    // The press arrives in ProcessGesture, which knows the button by its accepter face.
    newMissionButton->RegisterListener(TEV::UIButtonEvent::CLASS_NAME, this);
    root->Add(Ptr<TEV::Component>(newMissionButton.Get()));
    gl::styleTextureButton(newMissionButton.Get(), missionTexts.Msg("new_mission_button"));
    newMissionButton->SetTextColor(gl::kMissionTextColour);
    newMissionButton->SetPushHotkey("mission");

    newMissionMark = new TEV::Area("multiplayerMenu/exclamation_mark.png", TEV::Area::BG_IMAGE);
    newMissionButton->Add(Ptr<TEV::Component>(newMissionMark.Get()));
    // Shown while the game reports a new mission; OnMissionsShownEvent hides it once the player
    // has seen the list.
    newMissionMark->SetVisible(game && game->IsNewMultiplayerMissionAvailable());
    newMissionMark->SetVisualState(TEV::Component::VS_PULSING, false);

    usersOnlineText =
        new TEV::UITextArea(lobbyTexts.Msg("num_users_online").c_str(), TEV::UITextArea::TEXTFIT_SHRINK_TEXT, nullptr);
    runningCountText = new TEV::UITextArea(lobbyTexts.Msg("num_running_sessions").c_str(),
                                           TEV::UITextArea::TEXTFIT_SHRINK_TEXT, nullptr);
    for (TEV::UITextArea* counter : {usersOnlineText.Get(), runningCountText.Get()}) {
        counter->SetTextColor(gl::kWhite);
        root->Add(Ptr<TEV::Component>(counter));
    }
    // Puts the current numbers into the two counters, whose first texts were taken without any.
    // Both must exist by now.
    OnLobbyNumbersUpdate(nullptr);

    // The portrait arrangement; the running list then sets the heights below it.
    if (newGameButton) {
        gl::setFontScale(newGameButton.Get());
        newGameButton->SetPosition(W - gl::kButtonRightInset, newGameButton->GetY());
        newGameButton->SetSize(gl::kButtonWidth, gl::kButtonHeight);
    }
    newMissionButton->SetSize(gl::kButtonWidth, gl::kButtonHeight);
    gl::setFontScale(newMissionButton.Get());
    newMissionMark->SetSize(40.0f, 100.0f);
    // The place is within the button, whose size must therefore be set already: 460 - 40 - 10
    // gives 410.
    newMissionMark->SetPosition(newMissionButton->GetWidth() - newMissionMark->GetWidth() - 10.0f, 33.0f);
    if (runningList) {
        // Room for the full number of shown rows; UpdateRunningScrollHeight at the end cuts it to
        // the rows there are.
        runningList->SetSize(gl::kRunningListWidth, gl::runningRowHeight() * kRunningRowsShown);
        runningList->SetPosition(runningList->GetX(),
                                 gl::biggerHeight(gl::kCloseUnits, gl::kCloseInches) + 12.0f + 10.0f + offsetB);
    }
    // The arrangement below is counted from this edge. With the edge at 400, the new-game button
    // spans 410 to 570 and the mission button 586 to 746.
    const float runningBottom = runningList ? runningList->GetBottom() : 0.0f;
    if (newGameButton) {
        newGameButton->SetPosition(newGameButton->GetX(), runningBottom + 10.0f);
        newMissionButton->SetPosition(W - gl::kButtonRightInset, newGameButton->GetBottom() + gl::kButtonGap);
    }
    if (openList) {
        // The position is set before the size because the width and height are what remains from
        // that corner to the screen's edges.
        openList->SetPosition(openList->GetX() + 20.0f, newMissionButton->GetBottom());
        // Kept on the screen: the framework's list is as wide as the screen's last third.
        openList->SetSize(W - openList->GetX(), H - openList->GetY());
    }
    if (chatHolder) {
        // Clear of the two buttons at its right.
        const float chatRight = newGameButton ? newGameButton->GetX() - 10.0f : W;
        // The holder starts at -10, so a width of chatRight + 10 ends exactly at chatRight. With W
        // at 1600 the button starts at 1135, chatRight is 1125 and the width is at most 1135.
        chatHolder->SetSize(std::min(chatHolder->GetWidth() + 80.0f, chatRight + 10.0f),
                            contentHeight - runningBottom + 40.0f);
        chatHolder->SetPosition(-10.0f, runningBottom + 20.0f);
    }
    if (detailHolder) {
        detailHolder->SetSize(gl::kBottomAreaWidth, gl::kBottomAreaHeight);
        detailHolder->SetPosition(21.0f, runningBottom + 20.0f);
    }
    usersOnlineText->SetSize(W / 3.0f, 40.0f);
    usersOnlineText->SetPosition(50.0f, offsetB + 20.0f);
    runningCountText->SetSize(W / 3.0f, 40.0f);
    // Reads the first counter's right edge, so that one must be sized and placed before: with W at
    // 1500 they span 50 to 550 and 550 to 1050.
    runningCountText->SetPosition(usersOnlineText->GetRight(), offsetB + 20.0f);

    const Kiln::Config* config = game ? game->GetConfig() : nullptr;
    // The version is 0 when there is no game, no configuration map or no such key in it.
    const int version = config && config->IsMap() ? config->GetValueAsInt("version", 0) : 0;
    versionText = new TEV::UITextArea(("Version: " + std::to_string(version)).c_str(),
                                      TEV::UITextArea::TEXTFIT_SHRINK_TEXT, nullptr);
    versionText->SetPivot(0.5f, 0.5f);
    versionText->SetPosition(W * 0.5f, H - 30.0f);
    versionText->SetSize(400.0f, 30.0f);
    versionText->SetTextColor(gl::kWhite);
    versionText->SetModelAlpha(gl::kVersionAlpha);
    root->Add(Ptr<TEV::Component>(versionText.Get()));

    if (headerArea)
        headerArea->SetVisible(false);
    if (game) {
        // The reply comes later as a network message. Until then missions holds what it held
        // before, and with an empty list the mission button shows the "not downloaded" window.
        game->SendAskMultiplayerMissionsList();
    }
    // Comes after the first arrangement because it changes heights and vertical places but keeps
    // the widths and horizontal places set above.
    UpdateRunningScrollHeight();
    // The friends panel is laid out for the game's base size; it grows with the UI.
    if (game)
        if (TEV::Scene* friends = game->AddFriendsScene(false))
            if (TEV::Component* friendsRoot = friends->GetRoot())
                friendsRoot->SetScaleXY(uiScale, uiScale);
}

// The help scene goes before the framework releases the lobby's parts. Clearing the reference
// keeps the destructor from removing the scene a second time.
void MultiplayerLobbyV2::releaseResources()
{
    if (helpScene) {
        if (Game* game = GetZUDeze())
            game->RemoveScene(helpScene.Get(), true);
        helpScene = nullptr;
    }
    TEV::MultiplayerLobbyV2::releaseResources();
}

// Configuration messages are tried here first. One that is handled does not reach the framework;
// the others go on to it.
bool MultiplayerLobbyV2::ProcessNetMessage(const Kiln::NetMessage& message)
{
    if (message.Is(Kiln::NetMessageConfig::CLASS_NAME)) {
        // The registry hands messages out as const; the handlers only read them.
        auto* config = const_cast<Kiln::NetMessageConfig*>(static_cast<const Kiln::NetMessageConfig*>(&message));
        if (ProcessConfigMessage(config))
            return true;
    }
    return TEV::MultiplayerLobbyV2::ProcessNetMessage(message);
}

bool MultiplayerLobbyV2::ProcessConfigMessage(Kiln::NetMessageConfig* message)
{
    if (!message)
        return false;
    const Kiln::String query = message->GetQuery();
    if (query == "multiplayermissions_lists") {
        ProcessMultiplayerMissionsLists(message);
        return true;
    }
    // Newly received files may complete missions that were held back, so the list is asked for
    // again and its reply takes the branch above.
    if (query == "receive_files") {
        if (Game* game = GetZUDeze())
            game->SendAskMultiplayerMissionsList();
        return true;
    }
    return false;
}

void MultiplayerLobbyV2::ProcessMultiplayerMissionsLists(Kiln::NetMessageConfig* message)
{
    if (!message)
        return;
    // The game object checked the files first: a partial list would offer missions whose
    // rules have not arrived.
    Game* game = GetZUDeze();
    // Without a game object there is no one to ask about the files, and the list is taken as
    // received.
    if (!game || game->AreMultiplayerMissionsAvailable()) {
        CreateMissionInfos(message->GetData());
        return;
    }
    // With files missing no mission may be offered. createDialog can be the new-game dialog or the
    // mission dialog, and whichever is open is closed.
    missions.clear();
    if (createDialog && createDialog->IsVisible())
        createDialog->CloseWindow(true);
}

// The old list is cleared before the data is checked, so a malformed reply leaves no missions
// rather than outdated ones. Entries that are null or not maps are skipped and the rest are kept.
void MultiplayerLobbyV2::CreateMissionInfos(Kiln::Config* data)
{
    missions.clear();
    if (!data || !data->IsMap() || !data->HasSeq("missions"))
        return;
    for (const Ptr<Kiln::Config>& entry : (*data)["missions"].AsSeq()) {
        if (!entry || !entry->IsMap())
            continue;
        MultiplayerMissionInfo mission;
        mission.Load(entry.Get());
        mission.LoadConfig();
        missions.push_back(mission);
    }
}

// More than a query: on refusal it also shows the player a message, so call it just when a dialog
// is about to open. Without lobby data nothing is refused.
bool MultiplayerLobbyV2::refuseForOpenSessions() const
{
    if (!lobbyData || lobbyData->GetMyOpenSessionsCount() < kMaxOwnOpenSessions)
        return false;
    if (Game* game = GetZUDeze())
        game->ShowMessageWindow(Kiln::String(), TableTexts("lobbyStrings").Msg("session_create_restriction"));
    return true;
}

// Returns null when the player has reached the limit of open sessions, so a caller must be ready
// to get no dialog.
Ptr<TEV::CreateSessionDialog> MultiplayerLobbyV2::CreateCreateDialog()
{
    if (refuseForOpenSessions())
        return nullptr;
    Ptr<CreateKQSessionDialog> dialog = new CreateKQSessionDialog(lobbyData.Get(), this, false);
    dialog->SetBackdrop(0, 0, 0, gl::kDialogBackdropAlpha, true);
    dialog->SetDrawLayer(1);
    dialog->SetAnimLayer(1);
    dialog->SetChoiceItemSize(gl::kChoiceItemWidth, gl::kChoiceItemHeight);
    dialog->SetSize(gl::kDialogWidth, gl::kDialogHeight);
    dialog->RegisterListener(TEV::UIDialogSubmitEvent::CLASS_NAME, this);
    dialog->RegisterListener(OnMissionSelectEvent::CLASS_NAME, this);
    return Ptr<TEV::CreateSessionDialog>(dialog.Get());
}

// Does not check the limit of open sessions; ShowCreateMissionDialog does so before calling. The
// listeners are registered before the pickers are made, so an event sent while they are being made
// is heard as well.
Ptr<CreateKQSessionDialog> MultiplayerLobbyV2::CreateCreateMissionDialog()
{
    Ptr<CreateKQSessionDialog> dialog = new CreateKQSessionDialog(lobbyData.Get(), this, true);
    dialog->SetBackdrop(0, 0, 0, gl::kDialogBackdropAlpha, true);
    dialog->SetChoiceItemSize(gl::kChoiceItemWidth, gl::kChoiceItemHeight);
    dialog->SetSize(gl::kDialogWidth, gl::kDialogHeight);
    dialog->RegisterListener(TEV::UIDialogSubmitEvent::CLASS_NAME, this);
    dialog->RegisterListener(OnMissionSelectEvent::CLASS_NAME, this);
    dialog->RegisterListener(OnMissionsShownEvent::CLASS_NAME, this);
    dialog->CreateMissionPickers(missions);
    return dialog;
}

void MultiplayerLobbyV2::ShowCreateMissionDialog()
{
    if (refuseForOpenSessions())
        return;
    // Nameless entries are left out of the check, since there is no mission to look up for them.
    std::vector<Kiln::String> names;
    for (const MultiplayerMissionInfo& mission : missions)
        if (!mission.name.isEmpty())
            names.push_back(mission.name);
    Game* game = GetZUDeze();
    // The files are checked again at the press, because they may have changed since the list
    // arrived. Without a game just an empty list stops the dialog.
    if (missions.empty() || (game && !game->CheckMultiplayerMissionsAvailability(names))) {
        if (game) {
            const TableTexts texts("multiplayermissionStrings");
            game->ShowMessageWindow(texts.Msg("missionlist_not_downloaded_title"),
                                    texts.Msg("missionlist_not_downloaded"));
        }
        return;
    }
    // The former dialog must leave the root before the reference is replaced; otherwise it would
    // stay on the screen's tree with no member pointing to it.
    if (createDialog) {
        createDialog->CloseWindow(true);
        createDialog->RemoveFromParent();
    }
    Ptr<CreateKQSessionDialog> dialog = CreateCreateMissionDialog();
    createDialog = Ptr<TEV::CreateSessionDialog>(dialog.Get());
    // Opened as the framework opens its dialog.
    createDialog->CloseWindow(false);
    createDialog->InitUI();
    createDialog->OpenWindow(true);
    if (root)
        root->Add(Ptr<TEV::Component>(createDialog.Get()));
    // Last, because it reads createDialog to choose between the two hints.
    OnCreateSessionShown();
}

void MultiplayerLobbyV2::OnCreateSessionShown()
{
    if (!onlineHints || !createDialog)
        return;
    // The type is tested before the static_cast, since createDialog may hold the framework's plain
    // dialog type.
    const bool mission = createDialog->Is(CreateKQSessionDialog::CLASS_NAME) &&
                         static_cast<CreateKQSessionDialog*>(createDialog.Get())->IsMissionMode();
    onlineHints->ShowHint(Kiln::String(mission ? "new_mission" : "new_game"), gl::kHintDialogDelay);
}

// The active profile's gender goes with the hint; without a profile a default one is used.
void MultiplayerLobbyV2::OnMissionSelected()
{
    if (!onlineHints)
        return;
    TEV::Game* framework = TEV::GetTEVGame();
    Ptr<TEV::Profile> profile = framework ? framework->GetActiveProfile() : nullptr;
    onlineHints->ShowHint(Kiln::String("mission_list_closed"), gl::kHintMissionListClosedDelay,
                          profile ? profile->gender : Kiln::Gender());
}

// Returning true ends the event's way. The lobby's own two events come first, then the rules
// window of the create dialog, the mission button, the rules window of the session panel, and last
// the framework.
bool MultiplayerLobbyV2::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    if (!event)
        return false;
    if (event->Is(OnMissionSelectEvent::CLASS_NAME)) {
        OnMissionSelected();
        return true;
    }
    // Both sides are updated: the game remembers that the missions were seen, and the mark goes at
    // once instead of at the next load.
    if (event->Is(OnMissionsShownEvent::CLASS_NAME)) {
        if (Game* game = GetZUDeze())
            game->SetMultiplayerMissionsSeen();
        if (newMissionMark)
            newMissionMark->SetVisible(false);
        return true;
    }
    if (createDialog && createDialog->Is(CreateKQSessionDialog::CLASS_NAME))
        if (InfoWindowComponent* rules =
                static_cast<CreateKQSessionDialog*>(createDialog.Get())->GetMissionRulesWindow())
            if (rules->ProcessGesture(accepter, event))
                return true;
    // The press is not consumed: after the dialog has been opened the event still goes on to the
    // checks below and the framework.
    if (newMissionButton && event->Is(TEV::UIButtonEvent::CLASS_NAME) &&
        accepter == newMissionButton->GetAccepterFace())
        ShowCreateMissionDialog();
    // detailShowsMission is true just when gameDetail gives a panel, so its result needs no
    // further null test here.
    if (sessionDetail && sessionDetail->IsVisible() && detailShowsMission())
        if (InfoWindowComponent* rules = gameDetail()->GetRulesWindow())
            if (rules->ProcessGesture(accepter, event))
                return true;
    return TEV::MultiplayerLobbyV2::ProcessGesture(accepter, event);
}

// ---- Layout --------------------------------------------------------------------------------

void MultiplayerLobbyV2::UpdateRunningScrollHeight()
{
    // Called after list changes and at the end of loadResources; it does nothing until the three
    // parts that set the column exist.
    if (!newGameButton || !runningList || !newMissionButton)
        return;
    const int rows = runningAdapter ? runningAdapter->GetCount() : 0;
    // Two rows of 110 units give 220 if at least two may be shown; further rows scroll. No rows,
    // or no adapter, give 0, and what lies below moves up.
    const float height = rows <= 0 ? 0.0f : std::min(kRunningRowsShown, float(rows)) * gl::runningRowHeight();
    runningList->SetSize(runningList->GetWidth(), height);
    // From here the steps go downwards, since each place is read from the bottom of the part just
    // moved: list, new-game button, mission button, open list.
    newGameButton->SetPosition(newGameButton->GetX(), runningList->GetBottom() + 10.0f);
    newMissionButton->SetPosition(newMissionButton->GetX(), newGameButton->GetBottom() + gl::kButtonGap);
    if (openList && root) {
        openList->SetPosition(openList->GetX(), newMissionButton->GetBottom());
        openList->SetSize(openList->GetWidth(), root->GetHeight() - openList->GetY() - IphoneXHelper::GetOffsetB());
    }
    UpdateDetailPosition();
}

void MultiplayerLobbyV2::UpdateDetailPosition()
{
    if (!chatHolder)
        return;
    const float runningBottom = runningList ? runningList->GetBottom() : 0.0f;
    // A panel without a session does not count as shown, and the chat then takes its place.
    if (sessionDetail && sessionDetail->GetSession() && detailHolder) {
        detailHolder->SetPosition(detailHolder->GetX(), runningBottom + 20.0f);
        const float bottom = detailHolder->GetBottom();
        // The chat starts 10 above the panel's bottom, so this height ends it at contentHeight -
        // 35 less the chat offset, the same line as in the other branch.
        chatHolder->SetSize(chatHolder->GetWidth(),
                            contentHeight - bottom + 60.0f - 85.0f - IphoneXHelper::GetLobbyChatOffset());
        chatHolder->SetPosition(chatHolder->GetX(), bottom - 10.0f);
    } else {
        // Without a session's panel the chat takes the room down to where it ends beside
        // one, so that a tall screen shows no empty band below it.
        const float top = runningBottom + 20.0f;
        const float bottom = contentHeight - 35.0f - IphoneXHelper::GetLobbyChatOffset();
        // With a content height of 2000, a running bottom of 400 and no offset, the chat spans 420
        // to 1965 and is 1545 high. On a short screen the minimum of 1000 wins, and the chat may
        // then reach past that lower line.
        chatHolder->SetSize(chatHolder->GetWidth(), std::max(1000.0f, bottom - top));
        chatHolder->SetPosition(chatHolder->GetX(), top);
    }
}

// ---- Framework handlers --------------------------------------------------------------------

void MultiplayerLobbyV2::OnListLoading()
{
    TEV::MultiplayerLobbyV2::OnListLoading();
    UpdateRunningScrollHeight();
}

void MultiplayerLobbyV2::OnListUpdate()
{
    // The framework goes first, so that the rows are counted after any change it makes; the
    // handlers around this one keep the same order.
    TEV::MultiplayerLobbyV2::OnListUpdate();
    UpdateRunningScrollHeight();
}

void MultiplayerLobbyV2::OnSessionCanceled(TEV::LobbySessionEvent* event)
{
    TEV::MultiplayerLobbyV2::OnSessionCanceled(event);
    UpdateRunningScrollHeight();
}

void MultiplayerLobbyV2::OnSessionUpdateStatus(TEV::LobbySessionEvent* event)
{
    TEV::MultiplayerLobbyV2::OnSessionUpdateStatus(event);
    UpdateRunningScrollHeight();
}

// The numbers come from lobbyData, not from the event, which is just handed on. That lets
// loadResources call this with null to fill the counters.
void MultiplayerLobbyV2::OnLobbyNumbersUpdate(TEV::LobbyEvent* event)
{
    TEV::MultiplayerLobbyV2::OnLobbyNumbersUpdate(event);
    const int users = lobbyData ? lobbyData->usersOnline : 0;
    const int running = lobbyData ? lobbyData->runningSessionsCount : 0;
    const TableTexts texts("lobbyStrings");
    // Without the table the counters show the bare key and no number.
    auto format = [&texts](const char* key, int number) {
        return texts.table ? texts.table->Msg(Kiln::String(key), number, 0) : Kiln::String(key);
    };
    if (usersOnlineText)
        usersOnlineText->SetText(format("num_users_online", users).c_str());
    if (runningCountText)
        runningCountText->SetText(format("num_running_sessions", running).c_str());
}

void MultiplayerLobbyV2::CloseLobbyPressed()
{
    if (Game* game = GetZUDeze())
        game->changeScene(Ptr<Kiln::BaseScene>(new MainMenuScene()));
}

void MultiplayerLobbyV2::PutSessionOffDetail(const Kiln::SessionId& id)
{
    // The framework changes the panel first, because UpdateDetailPosition looks at the panel's
    // session to decide where the chat goes.
    TEV::MultiplayerLobbyV2::PutSessionOffDetail(id);
    UpdateDetailPosition();
}

void MultiplayerLobbyV2::PutSessionOnDetail(const Kiln::SessionId& id)
{
    TEV::MultiplayerLobbyV2::PutSessionOnDetail(id);
    UpdateDetailPosition();
}

// ---- Factory hooks -------------------------------------------------------------------------
// The game's session lists and detail come with their own work; until then the framework's
// serve.

Ptr<TEV::ChatHolder> MultiplayerLobbyV2::CreateChatHolder()
{
    return Ptr<TEV::ChatHolder>(new KQChatHolder(this, GetLobbyData()));
}

Ptr<TEV::SessionAdapter> MultiplayerLobbyV2::CreateOpenSessionAdapter()
{
    Ptr<OpenKQSessionAdapter> adapter = new OpenKQSessionAdapter;
    adapter->SetOnlineUserID(-1);
    return Ptr<TEV::SessionAdapter>(adapter.Get());
}

Ptr<TEV::SessionAdapter> MultiplayerLobbyV2::CreateRunningSessionAdapter()
{
    Ptr<RunningKQSessionAdapter> adapter = new RunningKQSessionAdapter;
    adapter->SetOnlineUserID(-1);
    return Ptr<TEV::SessionAdapter>(adapter.Get());
}

// gameDetail relies on this type: another kind of panel would make its cast give null and would
// not count as a mission.
Ptr<TEV::SessionDetail> MultiplayerLobbyV2::CreateSessionDetail(TEV::MultiplayerSession* session)
{
    Ptr<KQMultiplayerSessionDetail> detail = new KQMultiplayerSessionDetail(this, lobbyData.Get(), session);
    detail->SetTooltipSize(gl::kTooltipWidth, gl::kTooltipHeight);
    return Ptr<TEV::SessionDetail>(detail.Get());
}

Ptr<TEV::LobbyConnectionOverlay> MultiplayerLobbyV2::CreateConnectionOverlay()
{
    const TableTexts texts("gameStrings");
    Ptr<TEV::LobbyConnectionOverlay> overlay = new TEV::LobbyConnectionOverlay(texts.Msg("connecting_label").c_str());
    if (overlay->GetTextArea())
        overlay->GetTextArea()->SetTextColor(gl::kOverlayTextColour);
    return overlay;
}

Ptr<TEV::TextNotif> MultiplayerLobbyV2::CreateTimeoutNotif()
{
    const TableTexts texts("lobbyStrings");
    Ptr<TEV::TextNotif> notice = new KQTextNotif(texts.Msg("timeout_notification").c_str());
    notice->SetSize(1100.0f, 500.0f);
    notice->SetDrawLayer(6);
    notice->SetAnimLayer(6);
    return notice;
}

TEV::OnlineMultiplayerHelp* MultiplayerLobbyV2::CreateOnlineMultiplayerHelp()
{
    TEV::Game* framework = TEV::GetTEVGame();
    Ptr<TEV::StringManager> strings = framework ? framework->GetStringManager("onlinehelpStrings") : nullptr;
    return new TEV::OnlineMultiplayerHelp(strings.Get());
}

// ---- Help queries --------------------------------------------------------------------------

KQMultiplayerSessionDetail* MultiplayerLobbyV2::gameDetail() const
{
    // Null both without a panel and for a panel of another type, so callers must test the result.
    return dynamic_cast<KQMultiplayerSessionDetail*>(sessionDetail.Get());
}

bool MultiplayerLobbyV2::detailShowsMission() const
{
    const KQMultiplayerSessionDetail* detail = gameDetail();
    return detail && detail->IsMission();
}

bool MultiplayerLobbyV2::IsCreateSessionMissionWindowOpen() const
{
    return createDialog && createDialog->IsVisible() && createDialog->Is(CreateKQSessionDialog::CLASS_NAME) &&
           static_cast<CreateKQSessionDialog*>(createDialog.Get())->IsMissionMode();
}

// For a visible panel exactly one of this and IsMissionDetailed is true; for a hidden or absent
// one both are false.
bool MultiplayerLobbyV2::IsSessionDetailed() const
{
    return sessionDetail && sessionDetail->IsVisible() && !detailShowsMission();
}

bool MultiplayerLobbyV2::IsMissionDetailed() const
{
    return sessionDetail && sessionDetail->IsVisible() && detailShowsMission();
}

// The two fallbacks differ: 300 without a dialog, 0 for a dialog that has no name box.
float MultiplayerLobbyV2::CreateSessionNameY() const
{
    if (!createDialog)
        return 300.0f;
    TEV::UIInputBox* name = createDialog->GetNameBox();
    return name ? name->GetWorldPos2(CIwFVec2(0.0f, 0.0f)).y : 0.0f;
}

void MultiplayerLobbyV2::AddInfoLines(const std::vector<Kiln::String>& lines)
{
    // New lines go to the end, so the trimming below drops the oldest: with three lines over
    // kMaxInfoLines, the first three go.
    infoLines.insert(infoLines.end(), lines.begin(), lines.end());
    if (infoLines.size() > kMaxInfoLines)
        infoLines.erase(infoLines.begin(), infoLines.end() - long(kMaxInfoLines));
}

}  // namespace KQ
