// The main menu's command layer: what a tap, a swipe or the back key does on the cockpit.
#include "KQAchievementsScene.h"
#include "KQCampaignScript.h"
#include "KQCreditsScene.h"
#include "KQExitDialog.h"
#include "KQExpansionsSettings.h"
#include "KQGame.h"
#include "KQGameStartMenuScene.h"
#include "KQLoadingScene.h"
#include "KQMainMenuScene.h"
#include "KQMissionHandler.h"
#include "KQMultiplayerLobbyV2.h"
#include "KQQuickMatchScene.h"
#include "KQPickLanguageScene.h"
#include "KQScriptListScene.h"
#include "KQSingleChallengeScene.h"
#include "KQSoundOptionsScene.h"
#include "KQSounds.h"
#include "KQSyncDialog.h"
#include "KQUpdateProfileScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVEventSaver.h"
#include "TEV/TEVFriendScene.h"
#include "TEV/TEVGameCenter.h"
#include "TEV/TEVGameServiceStubs.h"
#include "TEV/TEVParticle.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVProfileSyncWindow.h"
#include "TEV/TEVUIManager.h"
#include "TEV/UI/TEVAccordion.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnVirtualScreen.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetClientStatus.h"

#include "IwDebug.h"
#include "s3eOSExec.h"

#include <cmath>

namespace KQ {

namespace MenuCommands {

// The links of the extras: settings of the engine configuration.
const char* const kMakerSiteSetting = "makerSite";
// An app link and its page setting are read as a pair: the tap hands both to one call, which takes
// the page as the fallback.
const char* const kFacebookAppSetting = "facebookAppLink";
const char* const kFacebookPageSetting = "facebookPage";
const char* const kTwitterAppSetting = "twitterAppLink";
const char* const kTwitterPageSetting = "twitterPage";
const char* const kAccountHostSetting = "accountHost";

// Gives an empty string when the game, its configuration or the key is absent, so callers can test
// the result with isEmpty() instead of checking each link of the chain.
Kiln::String configValue(const char* key)
{
    Game* game = GetZUDeze();
    Kiln::Config* config = game ? game->GetConfig() : nullptr;
    return config && config->HasKey(key) ? config->GetValueAsString(key) : Kiln::String();
}

// The configuration's "savePath" under the active profile's folder; empty without one.
Kiln::String saveFolder()
{
    Game* game = GetZUDeze();
    return game ? Kiln::String(game->GetSaveFolderPath().c_str()) : Kiln::String();
}

// Silent when no Sounds object exists, so a tap needs no sound system to work.
void playButton()
{
    if (Sounds* sounds = Sounds::GetIfAny())
        sounds->Button();
}

// The bug report rows' files, in their order.
const char* const kCrashReportFiles[] = {
    "autosavecustom.events",      "autosavecustom.info",   "autosaveonline.events",
    "autosaveonline.info",        "autosavepap.events",    "autosavepap.info",
    "autosavecampaign.decisions", "autosavecampaign.info", "autosavecampaign.events",
};

}  // namespace MenuCommands

// Sorts events in a fixed order: dialog and window answers first, then the news' close button,
// then the overlay check, then taps and swipes. The answers must come before the overlay check,
// which returns false and would swallow them. True means the event is used up; what nobody here
// claims goes to TEV::Scene.
bool MainMenuScene::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    // Comes before everything else, so a stopped menu reacts to no event, not even a dialog's
    // answer.
    if (stopped)
        return false;
    if (!event)
        return TEV::Scene::ProcessGesture(accepter, event);
    if (event->Is(TEV::FriendlistDialogEvent::CLASS_NAME)) {
        // The cast relies on the class name test just above; the same pairing of test and cast is
        // used for swipes.
        const int choice = static_cast<const TEV::FriendlistDialogEvent*>(event)->choice;
        ShowOnlineAccountWindow(choice == TEV::FriendlistDialogEvent::CHOICE_CREATE);
        return true;
    }
    // The cloud window renamed or restored a local profile: the header shows it anew.
    if (event->Is(TEV::ProfileSyncWindow::RenameEvent::CLASS_NAME)) {
        UpdateData();
        return true;
    }
    // The synchronisation dialog's OK: the consent window when it is to follow.
    if (event->Is(UIShowGDPREvent::CLASS_NAME)) {
        // The flag is cleared before the window opens, so one pending request opens it once. The
        // event still goes on to the base class.
        if (gdprPending) {
            gdprPending = false;
            ShowGDPRWindow();
        }
        return TEV::Scene::ProcessGesture(accepter, event);
    }
    if (event->Is(TEV::UIDialogSubmitEvent::CLASS_NAME)) {
        // Both dialogs send the same event class, so the accepter's face tells which one answered.
        // An answer from neither falls through to the checks below.
        if (syncDialog && accepter == syncDialog->GetAccepterFace()) {
            if (Game* game = GetZUDeze()) {
                if (syncDialog->IsConfirmed())
                    game->ShowSyncDialogYesCallback();
                else
                    game->ShowSyncDialogNoCallback();
            }
            // Forgetting the dialog after its answer keeps a later submit event from being matched
            // against it.
            syncDialog = nullptr;
            return true;
        }
        if (exitDialog && accepter == exitDialog->GetAccepterFace()) {
            // The frame loop ends after this frame.
            if (exitDialog->IsConfirmed())
                if (Game* game = GetZUDeze())
                    game->quitRequested = true;
            // OnBackButtonTapped takes a set exitDialog for an open one, so it has to be cleared
            // after either answer; otherwise the next back key would try to close a finished
            // dialog.
            exitDialog = nullptr;
            return true;
        }
    }
    // Null for an accepter that is not a component; such events skip the tap branch and reach the
    // base class unless the overlay check stops them.
    auto* component = dynamic_cast<TEV::Component*>(accepter);
    // Every gesture on the close button ends here, but only a tap closes the news.
    if (component && newsClose && component == newsClose.Get()) {
        if (event->Is(Kiln::TapGestureEvent::CLASS_NAME))
            ShowNews(false);
        return true;
    }
    // An overlay over the menu has the input.
    if ((profileScene && profileScene->GetStyle() != UpdateProfileScene::STYLE_HIDDEN) ||
        (optionsScene && optionsScene->IsActive()) || (languageScene && languageScene->IsActive()))
        return false;
    // Taps leave for good here: processTap itself calls the base class where that is still wanted.
    if (component && event->Is(Kiln::TapGestureEvent::CLASS_NAME))
        return processTap(component, accepter, event);
    // Only swipes on the root turn the screens; one that starts on another component, or that
    // processSwipe declines, goes to the base class.
    if (event->Is(Kiln::SwipeGestureEvent::CLASS_NAME) && component == GetRoot() && processSwipe(event))
        return true;
    return TEV::Scene::ProcessGesture(accepter, event);
}

// Moves one screen per swipe along left, centre, right. A finger moving right brings in the screen
// on the left, so going from the right screen to the left one takes two swipes.
bool MainMenuScene::processSwipe(const Kiln::GestureEvent* event)
{
    auto const* swipe = static_cast<const Kiln::SwipeGestureEvent*>(event);
    float const dx = swipe->endX - swipe->startX;
    float const dy = swipe->endY - swipe->startY;
    // The movement must be more horizontal than vertical and longer than kSwipeDistance. With dx =
    // 120 and dy = -150 it is declined whatever the distance limit, because 120 <= 150.
    if (std::fabs(dx) <= std::fabs(dy) || std::fabs(dx) <= kSwipeDistance)
        return false;
    if (dx > 0) {
        if (screen == SCREEN_RIGHT)
            LookCenter(true);
        else if (screen == SCREEN_CENTER)
            LookLeft(true);
    } else {
        if (screen == SCREEN_LEFT)
            LookCenter(true);
        else if (screen == SCREEN_CENTER)
            LookRight(true);
    }
    // A swipe past the outermost screen changes nothing but still counts as handled.
    return true;
}

// Counts taps in a row on the same component and blows it up at kIfoTapsToExplode. Were the limit
// 3, the first tap would set the count to 1, the second raise it to 2 and return, and the third
// reach 3 and explode.
void MainMenuScene::tapIfo(TEV::Component* ifo)
{
    // A tap on another one starts again at 1. Without the effect library each tap takes this path
    // too, so the count never grows and AddEffect is never given a null library.
    if (ifo != tappedIfo.Get() || !explosionLib) {
        tappedIfo = ifo;
        ifoTapCount = 1;
        return;
    }
    if (++ifoTapCount < kIfoTapsToExplode)
        return;
    // The count is reset before the removal, so no later tap can continue it.
    tappedIfo = nullptr;
    ifoTapCount = 0;
    // At most one explosion hangs in the scene: the previous one is taken out before its pointer
    // is overwritten.
    if (explosion)
        explosion->RemoveFromParent();
    explosion = new TEV::Particle;
    explosion->SetPivot(0.5f, 0.5f);
    // The position is read from the component while it is still in the scene; its removal is the
    // last step.
    explosion->SetPosition(ifo->GetX(), ifo->GetY());
    explosion->SetSize(500, 500);
    explosion->AddEffect(explosionLib, "Explosion/Stylised 3", 0, 0, -1, -1);
    GetRoot()->AddAfter(Ptr<TEV::Component>(explosion.Get()), planetTwin.Get());
    ifo->SafeRemoveFromParent();
}

// Finds the tapped part by comparing pointers down one long chain; the first match wins. Branches
// that run to the end return true and keep the tap from the base class, while those with "return
// base()" act first and then pass the same event on.
bool MainMenuScene::processTap(TEV::Component* tapped, Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    using namespace MenuCommands;
    Game* game = GetZUDeze();
    // Matched by name, not by a member pointer, and before the sound and the game check, so these
    // taps make no button sound and work without a game.
    if (tapped->HasName(Kiln::String("ifo"))) {
        tapIfo(tapped);
        return true;
    }
    auto base = [&] { return TEV::Scene::ProcessGesture(accepter, event); };
    // A part that was not created is null and never matches, so the branches need no null checks
    // of their own parts.
    auto is = [tapped](const auto& part) { return part && tapped == part.Get(); };
    // The sound comes before the branch is chosen, so the branches do not play it themselves; the
    // challenges entry is the one part left out.
    if (!is(challengesEntry))
        playButton();
    // All branches below use the game unchecked and depend on this return.
    if (!game)
        return base();
    if (is(languageFlag)) {
        // Created at the first tap, then kept and only activated again. While it is active,
        // ProcessGesture turns the menu's own taps away. The sound options below follow the same
        // pattern.
        if (!languageScene) {
            languageScene = new PickLanguageScene;
            game->AddScene(languageScene.Get());
        }
        languageScene->SetSceneActive(true);
    } else if (is(newsButton)) {
        ShowNews(true);
    } else if (is(musicSwitch)) {
        if (!optionsScene) {
            optionsScene = new SoundOptionsScene;
            game->AddScene(optionsScene.Get());
        }
        optionsScene->SetSoundOptionsSceneActive(true);
    } else if (is(profilesLabel)) {
        ShowProfileScene(UpdateProfileScene::PROFILE_LIST);
    } else if (is(creditsLabel)) {
        hideWelcome();
        game->changeScene(Ptr<Kiln::BaseScene>(new CreditsScene(false)));
        return base();
    } else if (is(rateUsDisplay) || is(rateUsLabel)) {
        game->RateUsExecLink();
    } else if (is(singleplayerHeader) || is(multiplayerHeader)) {
        // Both headers that lead here are labels, which is what the cast relies on; a part of
        // another type must not be added to this condition.
        auto* header = static_cast<TEV::BMLabel*>(tapped);
        if (menu->IsExpanded(header))
            menu->Collapse(header);
        else
            menu->Expand(header);
        UpdateNumberOfGamesActiveUserIsOnTurn();
    } else if (is(avatar)) {
        // On the left screen the avatar opens the profile for editing; from elsewhere it first
        // slides there. The name label below slides back to the centre instead.
        if (screen == SCREEN_LEFT)
            ShowProfileScene(UpdateProfileScene::UPDATE_PROFILE);
        else
            LookLeft(true);
    } else if (is(profileNameLabel) || is(leftBackLabel)) {
        if (screen == SCREEN_LEFT) {
            LookCenter(true);
        } else {
            LookLeft(true);
            // The state is sent only on the way to the left screen, and only for a profile with an
            // online account.
            if (game->GetActiveProfileOnlineAccount())
                game->SendClientOnlineState(2, nullptr);
        }
    } else if (is(accountBox)) {
        ShowOnlineAccountWindow(false);
    } else if (is(extraLabel) || is(rightBackLabel)) {
        if (screen == SCREEN_RIGHT)
            LookCenter(true);
        else
            LookRight(true);
    } else if (is(boxPile)) {
        ShowMoreGames();
    } else if (is(gameBox)) {
        // Takes two taps from another screen: the first slides to the right one, the second opens
        // the games.
        if (screen == SCREEN_RIGHT)
            ShowMoreGames();
        else
            LookRight(true);
    } else if (is(tutorialEntry)) {
        OnTutorialTap();
    } else if (is(campaignEntry)) {
        OnCampaignTap();
    } else if (is(customGameEntry)) {
        OnCustomGameTap();
    } else if (is(achievementsLabel)) {
        if (!achievementsScene) {
            // Landscape screens get three columns and wide tabs.
            Kiln::VirtualScreen const* screen = game->GetVirtualScreen();
            // The height is tested first to keep the division from running on zero. A ratio of
            // 1.33 stays narrow, 1.78 gets the wide layout. Inside this block "screen" is the
            // virtual screen and hides the member that holds the menu's position.
            bool const wideLayout = screen && screen->GetVirtualHeight() > 0 &&
                                    screen->GetVirtualWidth() / screen->GetVirtualHeight() > 1.4f;
            achievementsScene = new AchievementsScene(wideLayout);
            game->AddScene(achievementsScene.Get());
        }
        achievementsScene->Show();
        Stop();
    } else if (is(rulesLabel) || is(rulesTapArea)) {
        // The manual is given a new menu as its way back, set to open on the right screen. The
        // local pointer holds that menu until both calls below have received it.
        Ptr<MainMenuScene> back = new MainMenuScene(SCREEN_RIGHT);
        game->returnScene = back.Get();
        Kiln::String const book = game->GetRuleBookPath();
        game->ShowManualWebView(book.c_str(), back.Get());
        return base();
    } else if (is(leaderboardLabel)) {
        // Without an online account the tap leads to the account window, and the statistics are
        // not marked as seen.
        if (game->GetActiveProfileOnlineAccount()) {
            ShowLeaderboard();
            SetStatisticsAsSeen();
        } else {
            ShowOnlineAccountWindow(false);
        }
    } else if (is(servicesButton)) {
        TEV::GameSocialServices& services = game->GetGameSocialServices();
        // The presence of the Google Play service decides between the game's own scene and the
        // achievements view of the service layer; only the latter is reported to the analytics
        // here.
        if (services.GetService(TEV::GooglePlayServices::CLASS_NAME)) {
            ShowGooglePlayScene();
        } else {
            services.ShowAchievementsGui();
            game->GetAnalytics().GameCenter();
        }
    } else if (is(accountButton)) {
        // The production service's page, whichever login server is in use.
        Kiln::String const host = configValue(MenuCommands::kAccountHostSetting);
        // With no host configured the tap does nothing, rather than opening an address without a
        // host. S3E_FALSE asks the system not to quit the game for the browser.
        if (!host.isEmpty())
            s3eOSExecExecute(Kiln::String::Format("https://%s/profile/", host.c_str()).c_str(), S3E_FALSE);
    } else if (is(onlineEntry)) {
        OnOnlineTap();
    } else if (is(quickMatchEntry)) {
        OnQuickMatchTap();
    } else if (is(challengesEntry)) {
        OnVoidRelChallengesTap();
    } else if (is(passAndPlayEntry)) {
        OnPaPTap();
    } else if (game->debugMode && is(bugReportLabel)) {
        // The debug flag is part of the condition, so with it off a tap on this row falls through
        // to the final else, as on any unknown part.
        game->ShowCrashReportScene(GetCrashReportFiles());
        return base();
    } else if (game->debugMode && is(scriptListLabel)) {
        hideWelcome();
        game->changeScene(Ptr<Kiln::BaseScene>(new ScriptListScene));
        return base();
    } else if (game->debugMode && is(missionListSwitch)) {
        game->missionListFromServer = !game->missionListFromServer;
        bool const server = game->missionListFromServer;
        // The label names the next choice, the popup the current one: after switching to the
        // server the label offers FILE while the popup says SERVER.
        missionListSwitch->SetText(server ? "Switch missionlist to FILE" : "Switch missionlist to SERVER");
        TEV::UIManager const* manager = TEV::UIManager::Get();
        // An empty name stands in when there is no manager or no default font, so no string is
        // built from a null pointer.
        Kiln::String const font = manager && manager->GetDefaultFont() ? manager->GetDefaultFont() : "";
        game->CreateAndShowPopup(
            Kiln::String("MissionList will be loaded from: ") + Kiln::String(server ? "SERVER" : "FILE"),
            Kiln::String("common/info_bg.png"), Kiln::String(), 5000, Kiln::String(), false, font, 72, nullptr);
        return base();
    } else if (is(companyLogo)) {
        game->PlayIntro(true);
        return base();
    } else if (is(facebookButton) || is(twitterButton)) {
        bool const facebook = is(facebookButton);
        if (facebook)
            game->GetAnalytics().Facebook();
        else
            game->GetAnalytics().Twitter();
        Kiln::String const app = configValue(facebook ? kFacebookAppSetting : kTwitterAppSetting);
        Kiln::String const page = configValue(facebook ? kFacebookPageSetting : kTwitterPageSetting);
        s3eOSExecExecuteWithFallbackURL(app.c_str(), page.c_str(), S3E_FALSE);
        return base();
    } else if (is(makerButton)) {
        game->GetAnalytics().TEVWeb();
        Kiln::String const site = configValue(kMakerSiteSetting);
        if (!site.isEmpty())
            s3eOSExecExecute(site.c_str(), S3E_FALSE);
        return base();
    } else {
        return base();
    }
    return true;
}

// Builds full paths without looking whether the files exist, so the receiver must expect absent
// ones. The list is empty without an active profile.
std::vector<Kiln::String> MainMenuScene::GetCrashReportFiles() const
{
    std::vector<Kiln::String> files;
    Game* game = GetZUDeze();
    Ptr<TEV::Profile> profile = game ? game->GetActiveProfile() : nullptr;
    if (!profile)
        return files;
    // No separator is inserted before "saves/", so the profile directory has to end with one.
    Kiln::String const folder = profile->GetProfileDirectory() + Kiln::String("saves/");
    for (const char* name : MenuCommands::kCrashReportFiles)
        files.push_back(folder + Kiln::String(name));
    return files;
}

// Undoes the topmost thing first: the exit dialog, then the news on the right screen, then the
// move away from the centre. Only at the centre with no dialog open does it ask about leaving. It
// reports the key as handled in every case.
bool MainMenuScene::OnBackButtonTapped()
{
    if (exitDialog) {
        // Closing with false gives the answer "no", so a second press of the back key cancels the
        // question instead of confirming it.
        exitDialog->CloseAndInvoke(false);
    } else if (screen == SCREEN_CENTER) {
        ShowExitDialog();
    } else if (newsShown && screen == SCREEN_RIGHT) {
        ShowNews(false);
    } else {
        LookCenter(true);
    }
    return true;
}

void MainMenuScene::OnButtonTapped(int id)
{
    // Id 0 is the one button that leaves the menu running.
    if (id != 0)
        Stop();
}

// Only puts the question; the answer arrives later in ProcessGesture, which sets quitRequested
// when it is confirmed.
void MainMenuScene::ShowExitDialog()
{
    // The notice lies in a scene above the menu and would stand over the dialog's dimming.
    hideWelcome();
    exitDialog = new ExitDialog;
    exitDialog->SetDrawLayer(8);
    exitDialog->SetAnimLayer(8);
    exitDialog->SetBackdrop(0, 0, 0, kWindowBackdropAlpha, true);
    exitDialog->SetButtonSize(200, 95);
    exitDialog->SetSize(800, 550);
    exitDialog->SetUnmovableAndCentered();
    exitDialog->removeOnClose = true;
    // Without this registration the answer would not be delivered to this scene, and exitDialog
    // would stay set.
    exitDialog->RegisterListener(TEV::UIDialogSubmitEvent::CLASS_NAME, this);
    exitDialog->SetConfirmHotkey(Kiln::String("confirm"));
    GetRoot()->Add(Ptr<TEV::Component>(exitDialog.Get()));
}

// Shared by the custom, pass and play and challenge entries. With no save it calls anew at once;
// with a usable one it asks, "no" leading to anew and "yes" to resume. eventsFile is the full path
// for the existence test, saveName the bare name the game's loader works with; both must mean the
// same save.
void MainMenuScene::offerContinue(const Kiln::String& eventsFile, const Kiln::String& saveName,
                                  void (MainMenuScene::*anew)(), void (MainMenuScene::*resume)())
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    if (eventsFile.isEmpty() || !Kiln::File::fileExists(eventsFile.c_str())) {
        (this->*anew)();
        return;
    }
    // The question is what the player reads now: the greeting goes, not over it.
    hideWelcome();
    // Continue is offered only for what the loader takes; the rest is kept for a later look.
    Kiln::String why;
    if (!game->CanContinueSavedGame(saveName, why)) {
        S3E_TRACE("GAME", "Main menu: the saved game %s cannot be continued (%s); its files are kept as .damaged",
                  saveName.c_str(), why.c_str());
        // Done before the window opens, because its second button starts a new game, whose
        // autosave goes by the same name.
        game->KeepSavedGameFiles(saveName);
        std::vector<MessageButtonInfo> buttons;
        // The empty delegate makes this a way out that starts nothing.
        buttons.push_back({game->CommonText("back"), {}, MessageButtonInfo::NORMAL, {}});
        buttons.push_back({game->CommonText("continue_game_popup_no"),
                           fastdelegate::MakeDelegate(this, anew),
                           MessageButtonInfo::NORMAL,
                           {}});
        game->ShowMessageWindow(game->CommonText("continue_game_popup_info"),
                                game->CommonText("continue_game_broken_text"), buttons);
        return;
    }
    // The delegates hold a plain pointer to this scene, so it has to be alive when a button is
    // pressed.
    std::vector<MessageButtonInfo> buttons;
    buttons.push_back({game->CommonText("continue_game_popup_no"),
                       fastdelegate::MakeDelegate(this, anew),
                       MessageButtonInfo::NORMAL,
                       {}});
    buttons.push_back({game->CommonText("continue_game_popup_yes"),
                       fastdelegate::MakeDelegate(this, resume),
                       MessageButtonInfo::NORMAL,
                       {}});
    game->ShowMessageWindow(game->CommonText("continue_game_popup_info"), game->CommonText("continue_game_popup_text"),
                            buttons);
}

void MainMenuScene::OnCustomGameTap()
{
    Game* game = GetZUDeze();
    Kiln::String const path = game ? game->GetCustomAutosavePath() : Kiln::String();
    // An empty path stays empty; with ".events" added it would look like a real file name and pass
    // offerContinue's isEmpty() test.
    offerContinue(path.isEmpty() ? path : path + Kiln::String(".events"), Kiln::String("autosavecustom"),
                  &MainMenuScene::ShowCustomGameScene, &MainMenuScene::LoadCustomGame);
}

void MainMenuScene::OnVoidRelChallengesTap()
{
    Game* game = GetZUDeze();
    Kiln::String const path = game ? game->GetVoidRelicsAutosavePath() : Kiln::String();
    // The save name comes from the expansion settings, as it does in LoadVoidRelChallengeGame, so
    // the save that is checked is the one that gets loaded.
    offerContinue(path.isEmpty() ? path : path + Kiln::String(".events"),
                  ExpansionsSettings::CreateInstance()->GetExpansionAutosaveName(ExpansionsSettings::VoidRelics),
                  &MainMenuScene::ShowVoidRelChallengeScene, &MainMenuScene::LoadVoidRelChallengeGame);
}

void MainMenuScene::OnPaPTap()
{
    Kiln::String const folder = MenuCommands::saveFolder();
    // The folder is joined without a separator and must bring its own.
    offerContinue(folder.isEmpty() ? folder : folder + Kiln::String("autosavepap.events"), Kiln::String("autosavepap"),
                  &MainMenuScene::ShowPaPScene, &MainMenuScene::LoadPaP);
}

// Has three outcomes: no save starts the campaign, a usable save resumes its mission, and a
// refused one is set aside before the campaign starts without it.
void MainMenuScene::OnCampaignTap()
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    game->AddScene(new LoadingScene);
    game->GetAnalytics().SetDialogType(Analytics::DIALOG_CAMPAIGN);
    hideWelcome();
    Kiln::String const folder = MenuCommands::saveFolder();
    // The campaign asks nothing: its mission goes on where it was left. A mission the loader
    // would refuse is kept and said so over the campaign's map, which goes on without it.
    Kiln::String const mission("autosavecampaign");
    if (folder.isEmpty() || !Kiln::File::fileExists((folder + mission + Kiln::String(".events")).c_str())) {
        game->StartCampaign();
        return;
    }
    Kiln::String why;
    if (game->CanContinueSavedGame(mission, why)) {
        LoadCampaignMission();
        return;
    }
    S3E_TRACE("GAME", "Main menu: the campaign mission %s cannot be continued (%s); its files are kept as .damaged",
              mission.c_str(), why.c_str());
    game->KeepSavedGameFiles(mission);
    // The campaign is started before the message is shown, so that the message stands over the
    // map.
    game->StartCampaign();
    game->ShowMessageWindow(game->CommonText("continue_game_popup_info"),
                            game->CommonText("continue_mission_broken_text"),
                            {{game->CommonText("back"), {}, MessageButtonInfo::NORMAL, {}}});
}

void MainMenuScene::OnTutorialTap()
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    // Held in a local pointer so that exactly this overlay can be removed again if no mission
    // starts.
    Ptr<LoadingScene> loading = new LoadingScene;
    game->AddScene(loading.Get());
    // The scripts must be loaded before campaignScript is asked for the mission.
    game->LoadTutorialScripts();
    hideWelcome();
    if (game->campaignScript && game->campaignScript->IsMissionAvailable(Kiln::String("Tutorial"))) {
        game->campaignScript->RunMission(Kiln::String("Tutorial"));
    } else {
        // No scene change would ever take the overlay away.
        S3E_TRACE("GAME", "Main menu: the scripts hold no mission \"Tutorial\"; the menu stays");
        game->RemoveScene(loading.Get());
    }
    game->GetAnalytics().SetDialogType(Analytics::DIALOG_TUTORIAL);
}

// Tells whether an online scene may open, and on most refusals shows why. The order goes from the
// most specific cause to the general one: no account leads to the login, then an outdated version,
// then a missing connection. True also guarantees that the game exists.
bool MainMenuScene::CanGoOnline()
{
    Game* game = GetZUDeze();
    if (!game)
        return false;
    Ptr<TEV::Profile> profile = game->GetProfiles() ? game->GetActiveProfile() : nullptr;
    if (!profile || !profile->onlineAccount) {
        ShowProfileScene(UpdateProfileScene::ONLINE_LOGIN);
        return false;
    }
    Kiln::NetClient* client = game->GetNetClient();
    // Tested before the connection, otherwise the player would see the general offline text and a
    // reconnect would be tried that needs an update first.
    if (client && client->AnalyzeState().state == Kiln::NetClientStatus::FAILED_UPDATE_REQUIRED) {
        game->ShowMessageWindow(game->CommonText("lobby_offline_msg_title"),
                                game->CommonText("err_connection_old_version"));
        return false;
    }
    if (client && client->IsConnected())
        return true;
    game->ShowMessageWindow(game->CommonText("lobby_offline_msg_title"), game->CommonText("lobby_offline_msg"));
    // The attempt is started but not waited for: this tap still fails, and a later one may find
    // the connection open.
    if (client)
        client->OpenConnectionAutomatic(profile.Get());
    return false;
}

void MainMenuScene::OnOnlineTap()
{
    if (!CanGoOnline())
        return;
    hideWelcome();
    // The game needs no check here, since CanGoOnline returns false without one.
    GetZUDeze()->changeScene(Ptr<Kiln::BaseScene>(new MultiplayerLobbyV2));
}

void MainMenuScene::OnQuickMatchTap()
{
    if (CanGoOnline())
        ShowQuickMatchScene();
}

void MainMenuScene::ShowCustomGameScene()
{
    if (Game* game = GetZUDeze()) {
        hideWelcome();
        game->changeScene(Ptr<Kiln::BaseScene>(new GameStartMenuScene(false)));
    }
}

void MainMenuScene::ShowPaPScene()
{
    if (Game* game = GetZUDeze()) {
        hideWelcome();
        game->changeScene(Ptr<Kiln::BaseScene>(new GameStartMenuScene(true)));
    }
}

// Reached both when there is no save and when the player declines to continue. A save still
// present at this point means the second case, so it is deleted and counted as a forfeited
// mission.
void MainMenuScene::ShowVoidRelChallengeScene()
{
    Game* game = GetZUDeze();
    if (!game)
        return;
    game->GetAnalytics().SetDialogType(Analytics::DIALOG_VOID_RELICS);
    Kiln::String const path = game->GetVoidRelicsAutosavePath();
    if (!path.isEmpty() && Kiln::File::fileExists((path + Kiln::String(".events")).c_str())) {
        MissionHandler::RemoveVRAutoSaveFile();
        game->GetAnalytics().VoidRelicMissionForfeit();
    }
    hideWelcome();
    game->changeScene(Ptr<Kiln::BaseScene>(new SingleChallengeScene));
}

void MainMenuScene::LoadCustomGame()
{
    if (Game* game = GetZUDeze()) {
        // The mode is recorded before loading begins, as in the other loaders that set it.
        game->lastUsedMode = Game::MODE_CUSTOM;
        game->LoadGameFromFile(Kiln::String("autosavecustom"));
    }
}

void MainMenuScene::LoadPaP()
{
    if (Game* game = GetZUDeze()) {
        game->lastUsedMode = Game::MODE_PASS_AND_PLAY;
        game->LoadGameFromFile(Kiln::String("autosavepap"));
    }
}

void MainMenuScene::LoadVoidRelChallengeGame()
{
    if (Game* game = GetZUDeze()) {
        game->GetAnalytics().SetDialogType(Analytics::DIALOG_VOID_RELICS);
        game->lastUsedMode = Game::MODE_CHALLENGES;
        game->LoadGameFromFile(
            ExpansionsSettings::CreateInstance()->GetExpansionAutosaveName(ExpansionsSettings::VoidRelics));
    }
}

void MainMenuScene::LoadCampaignMission()
{
    if (Game* game = GetZUDeze()) {
        // Has to precede the load it applies to.
        game->SetCampaignMissionLoadCheck();
        game->LoadGameFromFile(Kiln::String("autosavecampaign"));
    }
}

// Called before scene changes and dialogs. May be called repeatedly: after the first call the
// pointer is null and nothing more happens.
void MainMenuScene::hideWelcome()
{
    // Hidden, it takes no tap meant for the next screen's buttons either.
    if (welcome && welcome->GetParent()) {
        // Animations are stopped first, so none goes on working on the notice once it is hidden.
        welcome->clearAnimations();
        welcome->SetVisible(false);
    }
    welcome = nullptr;
}

void MainMenuScene::ShowQuickMatchScene()
{
    Game* game = GetZUDeze();
    // The account is checked again here, so a call that does not come through CanGoOnline is also
    // refused, though without a message.
    if (!game || !game->GetActiveProfileOnlineAccount())
        return;
    // The scene is made once and reused; each call starts a new search in it.
    if (!quickMatchScene) {
        quickMatchScene = new QuickMatchScene;
        game->AddScene(quickMatchScene.Get());
    }
    quickMatchScene->SearchForQuickMatch(true);
}

}  // namespace KQ
