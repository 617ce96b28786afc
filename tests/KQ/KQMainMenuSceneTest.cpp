// The main menu's header and counters: cutting long names, the first start's default profile
// and overlay, a profile without an online account, the music at volume 0, the news link a
// notification left, the unread-news counter's first update; and the menu drawn at 1080 x 1920,
// also in the notched-screen layout.
#include "KQCanvasGameGlFixture.h"
#include "KQWindowGameFixture.h"
#include "../TEV/TEVCoverCheck.h"
#include "KQSessionFixture.h"

#include "KQAvatar.h"
#include "KQGDPRWindow.h"
#include "KQGame.h"
#include "KQMainMenuScene.h"
#include "KQProfile.h"
#include "KQProfiles.h"
#include "KQSyncDialog.h"
#include "KQUpdateProfileScene.h"

#include "Kiln/KilnCamera.h"
#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/KilnMathConstants.h"
#include "Kiln/KilnFile.h"
#include "Kiln/Gestures/KilnGestureEngine.h"
#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnSingleton.h"
#include "TEV/TEVScene.h"
#include "Kiln/KilnMusicManager.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/KilnResFontFT.h"
#include "Kiln/Network/KilnLoginResult.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetClientStatus.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnOnlineAccount.h"
#include "Kiln/KilnVirtualScreen.h"
#include "s3eFile.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVGooglePlayScene.h"
#include "TEV/TEVMoreGamesData.h"
#include "TEV/TEVMoreGamesWindow.h"
#include "TEV/TEVUIScrollArea.h"
#include "TEV/TEVGameCenter.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUIWindowScene.h"
#include "TEV/TEVWebViewScene.h"
#include "TEV/UI/TEVAccordion.h"
#include "TEV/TEVPopupScene.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVHotKey.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUrlNewsScene.h"
#include "Kiln/KilnTexture.h"
#include "TEV/TEVArea.h"
#include "s3eDevice.h"
#include "s3eDeviceBackend.h"
#include "s3eOSExec.h"
#include "Kiln/KilnWebViewDrawer.h"
#include "s3eWebView.h"

#include "kgfx/kgfx_test.h"

#include "s3eConfig.h"
#include <glm/glm.hpp>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <map>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The limit counts characters, not bytes. 13 characters stay whole; 14 become the first 13 and
// three dots. The euro sign takes three bytes, so a cut after 13 bytes would keep four signs (12
// bytes) and the first byte of a fifth, which is no valid text.
TEST(MainMenuNameTest, NamesOf14CharactersOrMoreAreCutTo13AndDots)
{
    struct Case {
        const char* name;
        const char* shown;
    };
    for (const Case& c : {Case{"", ""}, Case{"Corvane", "Corvane"}, Case{"abcdefghijklm", "abcdefghijklm"},
                          Case{"abcdefghijklmn", "abcdefghijklm..."},
                          // Letters of two and three bytes count as one each.
                          Case{"ŽluťoučkýKůňX", "ŽluťoučkýKůňX"}, Case{"ŽluťoučkýKůňXY", "ŽluťoučkýKůňX..."},
                          Case{"€€€€€€€€€€€€€€", "€€€€€€€€€€€€€..."}}) {
        EXPECT_STREQ(KQ::MainMenuScene::CutName(Kiln::String(c.name)).c_str(), c.shown) << c.name;
    }
}

// Keeps the online states the menu sends instead of sending them.
class MenuGame : public KQ::Game {
public:
    // The list keeps the order and the number of calls, so a test can check that a state was sent
    // once and not with every frame.
    void SendClientOnlineState(int state, Kiln::ConfigMapping*) override { sentStates.push_back(state); }
    std::vector<int> sentStates;
};

// Pages the menu would hand the desktop's browser: kept here, never opened.
int keepOpenedPage(const char*)
{
    return 0;
}

// The base of the header, counter and view tests: a game with an empty profile list and no menu
// yet. A test first adds the profile it needs, or none for a first start, and then calls open,
// because the menu reads the profile while it loads.
class MainMenuTest : public GameSessionFixture<MenuGame> {
protected:
    void SetUp() override
    {
        GameSessionFixture<MenuGame>::SetUp();
        // The opener is a global hook, so TearDown has to put it back; otherwise later tests in
        // the same program would still use this one.
        s3eOSExecSetOpener_internal(keepOpenedPage);
        s3eFileReadConfig();
        profiles = new KQ::Profiles;
        game->SetProfiles(profiles);
        // The counter file outlives a test on disk. Deleting it makes each test begin with the
        // same counts, whatever ran before.
        Kiln::File::fileDelete(KQ::Profile::kCounterFile);
    }
    void TearDown() override
    {
        // The order matters: the menu's reference and the scenes go first, while the game still
        // has its profile list, then the list is taken from the game, and the base ends the game
        // last.
        menu = nullptr;
        game->ClearScenes();
        game->SetProfiles(nullptr);
        s3eOSExecSetOpener_internal(nullptr);
        GameSessionFixture<MenuGame>::TearDown();
    }
    // Each call builds a fresh menu and runs one frame of 16 ms, so what a test sees afterwards
    // includes the result of the first update.
    void open()
    {
        menu = new KQ::MainMenuScene;
        game->changeScene(Ptr<Kiln::BaseScene>(menu.Get()));
        game->update(16.0f);
    }
    // Adds a profile with a picture and a red favourite colour, which the tests read back from the
    // avatar. With an account it has a login name but no connection, so it stands for a player who
    // is registered and offline.
    void addProfile(const char* name, bool withAccount)
    {
        Ptr<KQ::Profile> profile = new KQ::Profile(Kiln::String(name));
        profile->avatar = "avatars/common/female/02.png";
        profile->SetFavouriteColor(Kiln::COLOR_RED);
        if (withAccount) {
            profile->onlineAccount = new Kiln::OnlineAccount;
            profile->onlineAccount->login = "ann_online";
        }
        profiles->AddProfile(profile.Get(), true);
    }
    Ptr<KQ::Profiles> profiles;
    Ptr<KQ::MainMenuScene> menu;
};

// No profile is added before the menu opens, so the menu has to make one itself. The overlay must
// then work on that very object: a name typed there would otherwise change some other profile.
TEST_F(MainMenuTest, TheFirstStartMakesTheDefaultProfileAndOpensTheProfileOverlay)
{
    open();
    ASSERT_EQ(profiles->GetProfilesCount(), 1);
    ASSERT_TRUE(game->GetActiveProfile());
    EXPECT_STREQ(game->GetActiveProfile()->name.c_str(), "Corvane");
    EXPECT_STREQ(game->GetActiveProfile()->avatar.c_str(), "avatars/common/male/01.png");
    KQ::UpdateProfileScene* overlay = menu->GetProfileScene();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->GetStyle(), KQ::UpdateProfileScene::STYLE_FIRST_START);
    EXPECT_EQ(overlay->GetProfile(), game->GetActiveProfile().Get()) << "UpdateData gave it the new profile";
    EXPECT_GE(game->GetSceneId(overlay), 0) << "on the scene stack";
    EXPECT_STREQ(menu->GetProfileNameLabel()->GetText(), "Corvane");
    EXPECT_STREQ(menu->GetAvatar()->GetAvatarFile().c_str(), "avatars/common/male/01.png");
    EXPECT_TRUE(menu->IsLoaded());
    // A second refresh keeps the overlay.
    menu->UpdateData();
    // The pointer is compared, not just the style: a second refresh that built a new overlay would
    // throw away what the player has typed so far.
    EXPECT_EQ(menu->GetProfileScene(), overlay);
}

// The foot of the menu names the application's version (the bundle's platform settings
// carry it) beside the client's protocol number.
TEST_F(MainMenuTest, TheVersionLineNamesTheApplicationsVersion)
{
    // The settings are read before the menu opens, since the version line is made from them when
    // the menu is built.
    ASSERT_EQ(s3eReadConfigFiles(), 0) << "the bundle's app.icf";
    open();
    // The line has no accessor, so it is found by its " - " separator among the root's text areas.
    // The check for exactly one match makes sure that the text compared below is the right one.
    std::vector<std::string> lines;
    for (const Ptr<TEV::Component>& child : menu->GetRoot()->GetChildren())
        if (auto* area = dynamic_cast<TEV::UITextArea*>(child.Get()))
            if (std::string(area->GetText().c_str()).find(" - ") != std::string::npos)
                lines.push_back(area->GetText().c_str());
    ASSERT_EQ(lines.size(), 1u);
    std::string const version = Kiln::Utils::getAppVersion().c_str();
    EXPECT_FALSE(version.empty());
    EXPECT_EQ(lines[0], version + " - " + std::to_string(game->GetClientApiVersion()));
}

TEST_F(MainMenuTest, AProfileWithoutAPictureShowsTheDefaultAvatar)
{
    addProfile("Ann", false);
    // The picture's name is emptied after the profile became the active one and before the menu
    // loads, which is the moment the menu picks the avatar. The resources are loaded directly,
    // without a frame.
    game->GetActiveProfile()->avatar = Kiln::String();
    menu = new KQ::MainMenuScene;
    menu->loadResources();
    ASSERT_TRUE(menu->IsLoaded());
    EXPECT_STREQ(menu->GetAvatar()->GetAvatarFile().c_str(), KQ::MainMenuScene::kDefaultAvatar);
}

// Loading and updating are separate steps here, because the badge differs between them: visible
// with a number after loading, hidden after the first update. The name is cut as well: "Annabelle
// Longname" keeps its first 13 characters, the space included, as "Annabelle Lon...".
TEST_F(MainMenuTest, AProfileWithoutAccountShowsNoOnlineMarkAndTheFirstUpdateHidesTheNewsCounter)
{
    addProfile("Annabelle Longname", false);
    menu = new KQ::MainMenuScene;
    menu->loadResources();
    ASSERT_TRUE(menu->IsLoaded());
    // Before the first frame the counter stands at its first number.
    EXPECT_TRUE(menu->GetNewsBadge()->IsVisible());
    EXPECT_STREQ(menu->GetNewsBadgeLabel()->GetText(), "11");
    menu->update(16.0f);
    EXPECT_FALSE(menu->GetNewsBadge()->IsVisible()) << "offline there is no unread news";
    EXPECT_FALSE(menu->GetAvatar()->IsOnlineMarkerVisible());
    EXPECT_STREQ(menu->GetProfileNameLabel()->GetText(), "Annabelle Lon...");
    EXPECT_EQ(menu->GetAvatar()->GetAvatarColor(), Kiln::COLOR_RED);
    ASSERT_NE(menu->GetProfileScene(), nullptr);
    // The overlay exists even when a profile is there, but in its hidden style; the menu does not
    // build it only for a first start.
    EXPECT_EQ(menu->GetProfileScene()->GetStyle(), KQ::UpdateProfileScene::STYLE_HIDDEN);
    EXPECT_EQ(profiles->GetProfilesCount(), 1) << "no default profile beside it";
    EXPECT_FALSE(menu->GetScoreLabel()->IsVisible()) << "no account, no score";
    EXPECT_TRUE(game->sentStates.empty()) << "no account, no online state";
}

TEST_F(MainMenuTest, WithAnAccountTheAvatarShowsTheOfflineMarkWithoutServer)
{
    addProfile("Ann", true);
    open();
    // A second frame after the one in open. The state list must still hold one entry, so the menu
    // reports its state once and not per frame.
    game->update(16.0f);
    EXPECT_TRUE(menu->GetAvatar()->IsOnlineMarkerVisible());
    EXPECT_EQ(menu->GetAvatar()->GetOnlineState(), TEV::Avatar::ONLINE_STATE_OFFLINE);
    EXPECT_EQ(game->sentStates, std::vector<int>{2}) << "in the game, once";
}

TEST_F(MainMenuTest, AtMusicVolume0TheMenuPlaylistIsChosenButDoesNotPlay)
{
    addProfile("Ann", false);
    game->SetOptions(Ptr<Kiln::Options>(new Kiln::Options("mainmenutest")));
    // The volume is set before the menu opens, because the menu decides about its music while it
    // opens.
    game->GetOptions()->SetMusicVolume(0.0f, true);
    // The game may run without a music manager. The playlist checks are then left out, and only
    // the switch's picture is checked.
    if (Kiln::MusicManager* music = game->GetMusicManager()) {
        Ptr<Kiln::PlayList> list = new Kiln::PlayList(Kiln::String("menu"));
        list->AddSong(Kiln::String("music/menu.ogg"));
        music->AddPlaylist(list);
    }
    open();
    Kiln::MusicManager const* music = game->GetMusicManager();
    if (music) {
        EXPECT_FALSE(music->isPlaying());
        // The playlist may already be the current one or still wait to become it. Either shows
        // that the menu chose it, so that turning the volume up later has something to play.
        bool const chosen = (music->GetCurrentPlaylist() && music->GetCurrentPlaylist()->GetName() == "menu") ||
                            music->GetPendingPlaylist() == "menu";
        EXPECT_TRUE(chosen);
    }
    ASSERT_NE(menu->GetMusicSwitch(), nullptr);
    EXPECT_EQ(menu->GetMusicSwitch()->GetTexture(), TEV::Area::FindTexture("options/radio_off.png"));
}

TEST_F(MainMenuTest, ANewsLinkWithoutOverviewOpensNothingButIsClearedWithItsFile)
{
    addProfile("Ann", false);
    {
        Kiln::File file;
        // The block ends the file object before the menu opens, so the file is no longer held when
        // the menu deletes it. The 16 bytes are the 15 characters of the line and its line feed.
        ASSERT_TRUE(file.open("urlNewsData.yaml", "w"));
        ASSERT_TRUE(file.write("url_overview: x\n", 16));
    }
    ASSERT_TRUE(Kiln::File::fileExists("urlNewsData.yaml"));
    Ptr<Kiln::ConfigMapping> link = new Kiln::ConfigMapping;
    // The overview address decides whether a news scene opens; a detail address alone is not
    // enough. The link is still used up, both in the game and on disk, or it would come back with
    // every menu.
    link->Set("url_overview", "");
    link->Set("url_detail", "https://127.0.0.1/news/1");
    game->SetUrlNewsData(link);
    open();
    EXPECT_EQ(game->GetUrlNewsData(), nullptr);
    EXPECT_FALSE(Kiln::File::fileExists("urlNewsData.yaml"));
    // The menu, its hidden profile overlay and the notices: no news scene.
    for (int i = 0; i < int(game->GetSceneCount()); ++i) {
        // The check names the scenes that may be there and fails on any other kind, so it does not
        // depend on how many notices happen to be open.
        Kiln::BaseScene* scene = game->GetScene(i);
        EXPECT_TRUE(dynamic_cast<KQ::MainMenuScene*>(scene) || dynamic_cast<KQ::UpdateProfileScene*>(scene) ||
                    dynamic_cast<TEV::PopupScene*>(scene))
            << i;
    }
}

// A news link shows its page once over the menu, drawn as the bundle's news page on this
// system (never a file the link names); only web addresses are opened.
TEST_F(MainMenuTest, ANewsLinkShowsItsPageOnceAndOnlyWebAddressesOpen)
{
    // The rows differ in the two addresses. A detail that is a web address gives a button; an
    // empty one or one of another scheme gives none. The page shown is the bundle's in all three
    // rows, even when the overview names a local file.
    struct Case {
        const char* page;
        const char* detail;
        bool button;
    };
    for (const Case& c :
         {Case{"https://127.0.0.1/news", "https://127.0.0.1/news/1", true}, Case{"https://127.0.0.1/news", "", false},
          Case{"file:///etc/passwd", "javascript:alert(1)", false}}) {
        // Each round starts the web view system and ends it again after the scenes are cleared, so
        // the news scene is gone before the system it draws with. The profiles are new per round
        // too.
        ASSERT_EQ(s3eWebViewInit(), S3E_RESULT_SUCCESS);
        game->ClearScenes();
        profiles = new KQ::Profiles;
        game->SetProfiles(profiles);
        addProfile("Ann", false);
        Ptr<Kiln::ConfigMapping> link = new Kiln::ConfigMapping;
        link->Set("url_overview", c.page);
        link->Set("url_detail", c.detail);
        game->SetUrlNewsData(link);
        open();
        EXPECT_EQ(game->GetUrlNewsData(), nullptr);
        TEV::UrlNewsScene* news = nullptr;
        for (unsigned i = 0; i < game->GetSceneCount(); ++i)
            if (auto* found = dynamic_cast<TEV::UrlNewsScene*>(game->GetScene(i)))
                news = found;
        ASSERT_NE(news, nullptr) << c.page;
        EXPECT_TRUE(news->IsShown());
        ASSERT_TRUE(news->HasWebView()) << c.page;
        const char* shown = nullptr;
        const s3eWebViewDrawPage* page = nullptr;
        // Asks the web view itself which page it shows instead of trusting what the scene reports
        // about it.
        ASSERT_TRUE(s3eWebViewGetShownPage_internal(news->GetWebView(), &shown, &page)) << c.page;
        EXPECT_STREQ(shown, TEV::UrlNewsScene::kBundlePage) << c.page;
        EXPECT_EQ(news->GetButton()->IsVisible(), c.button) << c.detail;
        EXPECT_STREQ(news->GetButtonLabel()->GetText(), "Tell me more");
        // Every gesture stays with the overlay; the close image closes it for good.
        Kiln::TapGestureEvent tap;
        // The tap on the button must be taken even in the rows where the button is hidden: the
        // overlay lets no gesture through to the menu below. Only the close image ends it, and
        // then the back key is no longer taken here.
        EXPECT_TRUE(news->ProcessGesture(news->GetButton(), &tap));
        EXPECT_TRUE(news->IsShown());
        EXPECT_TRUE(news->ProcessGesture(news->GetCloseImage(), &tap));
        EXPECT_FALSE(news->IsShown());
        EXPECT_FALSE(news->HasWebView());
        EXPECT_FALSE(news->OnBackButtonTapped()) << "closed, the back key goes on below";
        game->ClearScenes();
        s3eWebViewTerminate();
    }
}

TEST_F(MainMenuTest, TheMenuDrawsNothingFromTheRulesGenerator)
{
    addProfile("Ann", false);
    // The rules and the decoration draw from separate generators. If the menu drew from the rules'
    // one, the time spent in the menu would change what the next game deals out. The state must be
    // the same after six frames.
    uint32_t const before = game->GetRandom().state;
    open();
    for (int i = 0; i < 5; ++i)
        game->update(16.0f);
    EXPECT_EQ(game->GetRandom().state, before);
}

TEST_F(MainMenuTest, TheMenuHoldsTheModesInOrderWithTheirNamesAndHotKeys)
{
    addProfile("Ann", false);
    TEV::UIManager* manager = TEV::UIManager::Get();
    ASSERT_NE(manager, nullptr);
    // The keys must be loaded before the menu opens, as the menu attaches its entries to keys that
    // already exist.
    manager->LoadHotkeysFromConfig();
    open();
    struct Entry {
        const char* name;
        const char* text;
        const char* hotkey;
    };
    // The order of the table is the order on the screen: a header, its modes, the other header,
    // its modes. The two headers have no key of their own and are marked with null.
    static const Entry kEntries[] = {
        {"_mainSingleplayer", "Single player", nullptr},        {"_mainCampaign", "Campaign", "campaign"},
        {"_mainCustomgame", "Custom game", "custom"},           {"_mainTutorial", "Tutorial", "tutorial"},
        {"_mainChallenges", "Expansion challenges", "voidrel"}, {"_mainMultiplayer", "Multiplayer", nullptr},
        {"_mainHotseat", "Pass and play", "passplay"},          {"_mainOnline2", "Online game", "online"},
        {"_mainQuickMatch", "Quick match", "quickmatch"},
    };
    const auto& items = menu->GetMenu()->GetChildren();
    ASSERT_EQ(items.size(), std::size(kEntries));
    for (size_t i = 0; i < items.size(); ++i) {
        const Entry& e = kEntries[i];
        auto* item = dynamic_cast<TEV::BMLabel*>(items[i].Get());
        ASSERT_NE(item, nullptr) << e.name;
        EXPECT_EQ(item->GetName(), Kiln::String(e.name));
        EXPECT_STREQ(item->GetText(), e.text) << e.name;
        if (e.hotkey) {
            const TEV::HotKey* key = manager->FindHotkey(Kiln::String(e.hotkey));
            ASSERT_NE(key, nullptr) << e.hotkey;
            // The key's target has to be the very label in the list, so that pressing it does the
            // same as tapping the entry.
            EXPECT_EQ(key->action.target, item) << e.hotkey;
        }
    }
    for (const char* key : {"settings", "achievements", "languages"})
        EXPECT_NE(manager->FindHotkey(Kiln::String(key)), nullptr) << key;
    EXPECT_EQ(manager->FindHotkey(Kiln::String("settings"))->action.target, menu->GetMusicSwitch());
    // A tap on a header opens its modes; the custom game's entry opens the set-up screen.
    Kiln::TapGestureEvent tap;
    // The first tap unfolds the header's modes. Asking for null means that no header is open, so
    // the second tap has to fold the list away and not open the other header.
    EXPECT_TRUE(menu->ProcessGesture(menu->GetSingleplayerHeader(), &tap));
    EXPECT_TRUE(menu->GetMenu()->IsExpanded(menu->GetSingleplayerHeader()));
    EXPECT_TRUE(menu->ProcessGesture(menu->GetSingleplayerHeader(), &tap));
    EXPECT_TRUE(menu->GetMenu()->IsExpanded(nullptr)) << "a second tap folds them away";
    // Leaving the menu lets go of the music switch's key.
    menu->releaseResources();
    // The key itself stays in the manager, which outlives the menu; only its target is cleared. A
    // target left behind would point to a switch that may be gone by the next key press.
    EXPECT_EQ(manager->FindHotkey(Kiln::String("settings"))->action.target, nullptr);
}

TEST_F(MainMenuTest, StartingOnTheExtrasBuildsTheRightPanelOnlyAndHidesTheGamesBadge)
{
    addProfile("Ann", false);
    // The menu starts on the right view without passing the centre. This shows that a panel is
    // built by a look at it: the right one is there, and the left one's account label is still
    // null.
    menu = new KQ::MainMenuScene(KQ::MainMenuScene::SCREEN_RIGHT);
    game->changeScene(Ptr<Kiln::BaseScene>(menu.Get()));
    game->update(16.0f);
    EXPECT_EQ(menu->GetScreen(), KQ::MainMenuScene::SCREEN_RIGHT);
    EXPECT_TRUE(menu->IsRightSideLoaded());
    ASSERT_NE(menu->GetRateUsDisplay(), nullptr);
    EXPECT_EQ(menu->GetRateUsDisplay()->GetParent(), menu->GetRoot());
    EXPECT_FALSE(menu->IsLeftSideLoaded());
    EXPECT_EQ(menu->GetAccountNameLabel(), nullptr);
    EXPECT_FALSE(menu->GetGamesBadge()->IsVisible());
    EXPECT_FALSE(menu->GetMenu()->IsVisible()) << "the menu shows on the centre view only";
    auto* profile = dynamic_cast<KQ::Profile*>(game->GetActiveProfile().Get());
    ASSERT_NE(profile, nullptr);
    EXPECT_TRUE(profile->HasSeenMenuSide()) << "the first view counts as a look around";

    // The left panel comes with the first look there; offline there is no game service to
    // sign in to, so its button is made but not shown.
    menu->LookLeft(false);
    // The look is not animated, so the panel and its texts can be checked at once, without frames
    // in between.
    EXPECT_TRUE(menu->IsLeftSideLoaded());
    ASSERT_NE(menu->GetAccountNameLabel(), nullptr);
    EXPECT_STREQ(menu->GetAccountNameLabel()->GetText(), "Tap to log in online");
    ASSERT_NE(menu->GetServicesButton(), nullptr);
    // A button without a parent is made but hangs in no tree, so it is neither drawn nor tapped.
    // That is how the menu hides it while the accessor still gives a valid pointer.
    EXPECT_EQ(menu->GetServicesButton()->GetParent(), nullptr);
    EXPECT_STREQ(menu->GetHeaderNameLabel()->GetText(), "Ann");
    EXPECT_EQ(menu->GetScreen(), KQ::MainMenuScene::SCREEN_LEFT);
}

// On this system the game service is the platform's local stand-in, which keeps results but
// has no screens of its own: the left panel shows no services button that would open nothing.
TEST_F(MainMenuTest, TheServicesButtonShowsOnlyWhereTheServiceHasScreens)
{
    addProfile("Ann", false);
    game->AddPlatformServices(-1);
    // Makes sure that the service is really there. Without this the button could be absent simply
    // because no service was added, and the test would show nothing.
    ASSERT_NE(game->GetGameSocialServices().GetService(TEV::GameCenter::CLASS_NAME), nullptr);
    open();
    menu->LookLeft(false);
    ASSERT_NE(menu->GetServicesButton(), nullptr);
    EXPECT_EQ(menu->GetServicesButton()->GetParent(), nullptr);
}

TEST_F(MainMenuTest, DebugModeAddsTheBugReportAndTheMissionListSwitch)
{
    addProfile("Ann", false);
    open();
    EXPECT_EQ(menu->GetBugReportLabel(), nullptr);
    EXPECT_EQ(menu->GetMissionListSwitch(), nullptr);
    // The first menu goes before the debug flag is set. The two extra labels are made while a menu
    // is built, so the flag has to be set before open.
    game->ClearScenes();
    game->debugMode = true;
    // The label names what a tap would switch to, not the present source: with the list from the
    // server it offers the file, and the other way round.
    for (bool const fromServer : {true, false}) {
        game->missionListFromServer = fromServer;
        open();
        ASSERT_NE(menu->GetBugReportLabel(), nullptr);
        EXPECT_STREQ(menu->GetBugReportLabel()->GetText(), "BugReport");
        ASSERT_NE(menu->GetMissionListSwitch(), nullptr);
        EXPECT_STREQ(menu->GetMissionListSwitch()->GetText(),
                     fromServer ? "Switch missionlist to FILE" : "Switch missionlist to SERVER");
        game->ClearScenes();
    }
    game->debugMode = false;
}

TEST_F(MainMenuTest, WithOneLanguageTheFlagIsHidden)
{
    addProfile("Ann", false);
    open();
    ASSERT_NE(menu->GetLanguageFlag(), nullptr);
    // This is the condition the test rests on: with two or more languages the flag would have
    // something to choose from, and the last check would not apply.
    EXPECT_LE(game->GetAppLanguages().GetLanguages().size(), 1u);
    EXPECT_FALSE(menu->GetLanguageFlag()->IsVisible());
}

// ---- The views and the cockpit's life -------------------------------------------------------

class MainMenuViewsTest : public MainMenuTest {
protected:
    // The centre view's avatar: this screen is too low for the open list above it, so the
    // list passes beside it.
    static constexpr float kCentreAvatarX = 1190;
    // Frames of 16 ms for that many seconds.
    void run(float seconds)
    {
        // Rounds up to whole frames: one second is 62.5 frames of 16 ms, so 63 are run, 1008 ms.
        // Tests that check a time limit have to allow for up to one frame more than they ask for.
        for (int i = 0; i * 16.0f < seconds * 1000.0f; ++i)
            game->update(16.0f);
    }
    // Reads the animated value, what is shown in this frame, and not the value the animation is
    // heading for, which would be 1 all along.
    float shownScale() { return menu->GetAvatarHolder()->animatedValues[TEV::Component::PARAM_SCALE_X]; }
    // The biggest scale the avatar shows during one second of a view change.
    float popDuring(void (KQ::MainMenuScene::*look)(bool))
    {
        (menu.Get()->*look)(true);
        float most = 0;
        // 70 frames are 1120 ms, enough for the whole change of view. The maximum is taken frame
        // by frame, because the jump is over by the end and the last scale alone would not show
        // it.
        for (int i = 0; i < 70; ++i) {
            game->update(16.0f);
            most = std::max(most, shownScale());
        }
        return most;
    }
};

TEST_F(MainMenuViewsTest, TheAvatarJumpsOnlyWhenItComesOverFromTheOtherSide)
{
    addProfile("Ann", false);
    menu = new KQ::MainMenuScene(KQ::MainMenuScene::SCREEN_RIGHT);
    game->changeScene(Ptr<Kiln::BaseScene>(menu.Get()));
    game->update(16.0f);
    // Four moves in a row, each starting from the view the one before ended on. The avatar jumps
    // between centre and left, both ways, and glides between centre and right without a change of
    // scale.
    struct Step {
        void (KQ::MainMenuScene::*look)(bool);
        int screen;
        bool pops;
        float x;
    };
    // The centre's height is measured from the bottom of the root, so it needs the root's height,
    // while the places in the two side views are fixed.
    float const H = menu->GetRoot()->GetHeight();
    // From the right two steps to the left, back to the centre and on to the right.
    for (const Step& step : {Step{&KQ::MainMenuScene::LookCenter, 1, false, kCentreAvatarX},
                             Step{&KQ::MainMenuScene::LookLeft, 0, true, 370},
                             Step{&KQ::MainMenuScene::LookCenter, 1, true, kCentreAvatarX},
                             Step{&KQ::MainMenuScene::LookRight, 2, false, 1200}}) {
        float const most = popDuring(step.look);
        EXPECT_EQ(menu->GetScreen(), step.screen);
        if (step.pops)
            EXPECT_NEAR(most, 1.2f, 0.02f) << "to screen " << step.screen;
        else
            EXPECT_FLOAT_EQ(most, 1.0f) << "to screen " << step.screen;
        // After the jump the scale must be back at exactly 1; a remainder would add up over
        // several changes of view.
        EXPECT_FLOAT_EQ(shownScale(), 1.0f);
        TEV::Area* holder = menu->GetAvatarHolder();
        EXPECT_FLOAT_EQ(holder->animatedValues[TEV::Component::PARAM_X], step.x) << "the pan has ended";
        EXPECT_FLOAT_EQ(holder->animatedValues[TEV::Component::PARAM_Y], step.screen == 0   ? 700
                                                                         : step.screen == 2 ? 1310
                                                                                            : H - 1180);
    }
    EXPECT_TRUE(menu->IsLeftSideLoaded()) << "built on the way";
}

TEST_F(MainMenuViewsTest, AViewChangeDuringAnotherEndsOnTheLaterViewFromWhereThingsWere)
{
    addProfile("Ann", false);
    open();
    Kiln::Camera2D* camera = menu->GetCamera();
    ASSERT_NE(camera, nullptr);
    // The resting place of the centre view, kept before anything moves: the last checks compare
    // the camera with it.
    CIwFVec2 const centre = camera->curPos;
    menu->LookLeft(true);
    run(0.4f);
    // Under way: the camera is between the two views.
    EXPECT_GT(camera->curPos.x, 10.0f);
    EXPECT_LT(camera->curPos.x, centre.x - 10.0f);
    // The camera's place when the second look begins. A pan that started from the left view's end,
    // or from the centre, would make the picture leap; one frame later the camera may be at most
    // 20 units from here.
    float const midway = camera->curPos.x;
    menu->LookCenter(true);
    game->update(16.0f);
    EXPECT_NEAR(camera->curPos.x, midway, 20.0f) << "the second pan starts where the first stood";
    // 69 frames, 1104 ms, on top of the one above. The second pan has then ended, and it has its
    // full length even though it began halfway.
    run(1.1f);
    EXPECT_FLOAT_EQ(camera->curPos.x, centre.x);
    EXPECT_FLOAT_EQ(camera->curPos.y, centre.y);
    EXPECT_EQ(menu->GetScreen(), KQ::MainMenuScene::SCREEN_CENTER);
    TEV::BMLabel* name = menu->GetProfileNameLabel();
    EXPECT_TRUE(name->IsVisible());
    // The name had begun to fade out for the left view. The way back must bring its alpha to 255
    // again and not leave it where the first fade was broken off.
    EXPECT_EQ(name->animatedValues.colour.a, 255) << "faded back in";
    EXPECT_TRUE(menu->GetMenu()->IsVisible());
    EXPECT_FLOAT_EQ(menu->GetAvatarHolder()->animatedValues[TEV::Component::PARAM_X], kCentreAvatarX);
}

TEST_F(MainMenuViewsTest, TheOpeningViewMarksTheMenuSideSeen)
{
    addProfile("Ann", false);
    auto* profile = dynamic_cast<KQ::Profile*>(game->GetActiveProfile().Get());
    ASSERT_NE(profile, nullptr);
    // The mark must still be unset here, or the check after open would pass without the menu doing
    // anything.
    EXPECT_FALSE(profile->HasSeenMenuSide());
    open();
    EXPECT_TRUE(profile->HasSeenMenuSide()) << "the centre, not animated, at load time";
}

TEST(MainMenuLooksTest, ALampDrawOfExactly1ChangesNoLamp)
{
    struct Case {
        float r;
        int lamp;
        int picture;
    };
    // The draw is scaled to 14 steps: 5 pictures of lamp 0, 4 of lamp 1 and 5 of lamp 2. So 0.5
    // gives 7, which is lamp 1 (steps 5 to 8) and its picture 2. A draw of exactly 1 gives 14, one
    // past the last step, and must choose no lamp instead of reading past the pictures.
    for (const Case& c : {Case{0.0f, 0, 0}, Case{4.9f / 14, 0, 4}, Case{5.01f / 14, 1, 0}, Case{0.5f, 1, 2},
                          Case{8.9f / 14, 1, 3}, Case{9.01f / 14, 2, 0}, Case{0.999f, 2, 4}, Case{1.0f, -1, 0}}) {
        KQ::MainMenuScene::LampChange const change = KQ::MainMenuScene::PickLamp(c.r);
        EXPECT_EQ(change.lamp, c.lamp) << c.r;
        // Without a lamp the picture has no meaning, so it is compared only when a lamp was
        // chosen.
        if (c.lamp >= 0) {
            EXPECT_EQ(change.picture, c.picture) << c.r;
        }
    }
}

TEST(MainMenuLooksTest, FlightsOfDrawsOf0HalfAnd1StayOnTheirPaths)
{
    // The picture's size and the lower border of the flying area. B comes to 2068, and the
    // expected paths below are given relative to these three numbers.
    float const w = 200, h = 100, B = 2048 + 275 - 255;
    struct Case {
        float r;
        CIwFVec2 start, middle, end;
        float angle, scale, seconds, endAngle, endScale;
    };
    float const pi2 = 2 * Kiln::kPi;
    // The height of a sideways flight for a draw of 0.5: half of 2668 is 1334, less 300 gives
    // 1034. The draw is cut to a whole number before the 300 is taken off, so the same cut is made
    // here.
    float const y = float(int(0.5f * (B + 600)) - 300);
    for (const Case& c : {
             // From the top down at the far left, the shortest flight, turning backwards.
             Case{0.0f, {-300, -h / 2}, {-800, B / 2 - 500}, {-300, B + h / 2}, 0, 0.5f, 10, -pi2, 0.3f},
             // From left to right.
             Case{0.5f, {-w / 2, y}, {1777, y}, {3554 + w / 2, y}, pi2 / 2, 0.75f, 60, pi2 / 2, 0.65f},
             // 1 is the last path, right to left, along the lowest line.
             Case{1.0f,
                  {3554 + w / 2, B + 300},
                  {1777 + 500, B + 800},
                  {-w / 2, B + 300},
                  pi2,
                  1.0f,
                  110,
                  2 * pi2,
                  1.0f},
         }) {
        // The generator is replaced by one that gives the same number for every draw, so each row
        // fixes a whole flight. The rows fit simple lines: the time is 10 s plus 100 times the
        // draw (10, 60, 110), the first scale 0.5 plus half the draw, and the last scale 0.3 plus
        // 0.7 times the draw.
        KQ::MainMenuScene::Flight const f = KQ::MainMenuScene::PlanFlight([&] { return c.r; }, w, h, B);
        EXPECT_FLOAT_EQ(f.start.x, c.start.x) << c.r;
        EXPECT_FLOAT_EQ(f.start.y, c.start.y) << c.r;
        EXPECT_FLOAT_EQ(f.middle.x, c.middle.x) << c.r;
        EXPECT_FLOAT_EQ(f.middle.y, c.middle.y) << c.r;
        EXPECT_FLOAT_EQ(f.end.x, c.end.x) << c.r;
        EXPECT_FLOAT_EQ(f.end.y, c.end.y) << c.r;
        EXPECT_FLOAT_EQ(f.angle, c.angle) << c.r;
        EXPECT_FLOAT_EQ(f.scale, c.scale) << c.r;
        EXPECT_FLOAT_EQ(f.seconds, c.seconds) << c.r;
        EXPECT_FLOAT_EQ(f.endAngle, c.endAngle) << c.r;
        EXPECT_FLOAT_EQ(f.endScale, c.endScale) << c.r;
    }
}

TEST_F(MainMenuViewsTest, DebrisFliesFromTheFirstFrameAndLampsLightAfterTwoSecondsFromTheLooksGenerator)
{
    addProfile("Ann", false);
    // Both generators are noted before the menu opens. At the end the rules' one must be unchanged
    // and the looks' one must have moved on, which shows where the debris and the lamps take their
    // draws from.
    uint32_t const rules = game->GetRandom().state;
    uint32_t const looks = game->GetLooksRandom().state;
    open();
    // Debris has no accessor, so it is counted by its name among the root's children. The
    // comparison adds 1 or 0.
    auto debris = [&] {
        int n = 0;
        for (const auto& child : menu->GetRoot()->GetChildren())
            n += child->HasName(Kiln::String("ifo"));
        return n;
    };
    EXPECT_EQ(debris(), 1);
    auto lit = [&] {
        int n = 0;
        for (int i = 0; i < 3; ++i)
            n += menu->GetLamp(i)->IsVisible();
        return n;
    };
    // 119 frames, 1904 ms, and the one from open: 1920 ms, still below the two seconds after which
    // the first lamp may light.
    run(1.9f);
    EXPECT_EQ(lit(), 0);
    // Lamps change every 0.5 to 2.5 s: in a minute most have been lit, some switched off.
    bool anyLit = false;
    // Looks once a second and remembers whether a lamp was lit at one of these moments. A single
    // look at the end could fall on a moment when the lamps are all off.
    for (int second = 0; second < 60; ++second) {
        run(1.0f);
        anyLit = anyLit || lit() > 0;
    }
    EXPECT_TRUE(anyLit);
    EXPECT_GE(debris(), 1) << "one every 5 to 10 s, each flying 10 to 109 s";
    EXPECT_EQ(game->GetRandom().state, rules);
    EXPECT_NE(game->GetLooksRandom().state, looks);
}

// The rate requests as the frame loop serves them: the rate in force after the frame.
int servedRate(Kiln::BaseGame& game, int rate)
{
    // Each request is a flag that is cleared when served, so it counts for one frame, and without
    // a request the rate stays as it is. The reset comes first and also overwrites the requested
    // rate: when both flags are set in one frame, the result is 60 and not the lower rate asked
    // for.
    if (game.resetFrameRateRequested) {
        game.resetFrameRateRequested = false;
        game.requestedFrameRate = 60;
        rate = 60;
    }
    if (game.temporaryFrameRateRequested) {
        game.temporaryFrameRateRequested = false;
        rate = game.requestedFrameRate;
    }
    return rate;
}

TEST_F(MainMenuViewsTest, LeftAloneTheMenuRunsAtTheIdleRateUntilTouchedOrSomethingAboveItMoves)
{
    addProfile("Ann", false);
    // The pointer's moves reach the game through the gesture engine, made for this test.
    ASSERT_EQ(Kiln::Singleton<Kiln::GestureEngine>::GetIfAny(), nullptr);
    // The engine is a singleton and would stay for the following tests. A guard object destroys it
    // on every way out, also when an ASSERT returns from the middle of the test.
    struct EngineGuard {
        ~EngineGuard() { Kiln::Singleton<Kiln::GestureEngine>::DestroyInstance(); }
    } const engineGuard;
    Kiln::GestureEngine* const pointer = Kiln::Singleton<Kiln::GestureEngine>::CreateInstance();
    open();
    int rate = servedRate(*game, 60);
    // Frames of 16 ms, the rate served after each; false when it changed on the way.
    auto keeps = [&](float seconds, int expected) {
        // Keeps running after a mismatch, so that the whole time passes in either case and the
        // steps that follow start from a known moment. The served rate is written to the outer
        // variable, which carries it from one call to the next.
        bool kept = true;
        for (int i = 0; i * 16.0f < seconds * 1000.0f; ++i) {
            game->update(16.0f);
            rate = servedRate(*game, rate);
            kept = kept && rate == expected;
        }
        return kept;
    };
    // The welcome notice keeps the default rate while it shows and folds away.
    TEV::PopupScene* const popups = game->GetPopupScene();
    ASSERT_NE(popups, nullptr);
    EXPECT_TRUE(popups->GetCurrentPopup() || popups->GetQueuedCount() > 0);
    // At most 1000 frames, 16 s. A notice that did not fold would end the loop here and fail at
    // the check below instead of hanging the test.
    for (int i = 0; i < 1000 && (popups->GetCurrentPopup() || popups->GetQueuedCount() > 0); ++i) {
        game->update(16.0f);
        rate = servedRate(*game, rate);
        ASSERT_EQ(rate, 60) << "while the notice shows";
    }
    ASSERT_FALSE(popups->GetCurrentPopup());
    // The planets turn, the lamps blink and the debris drifts all along: the menu itself
    // is never still, yet slows down untouched.
    pointer->processTouchPoint(-1, 5, 5, Kiln::TouchPoint::TOUCH_MOVED);
    // Stops 0.1 s short of the limit, and the rate must have been 60 throughout. The 0.2 s that
    // follow cross the limit, so the two checks enclose the moment of the change.
    EXPECT_TRUE(keeps(KQ::MainMenuScene::kIdleAfterMs / 1000.0f - 0.1f, 60));
    // These frames do not serve requests. The menu's request therefore stays set until the next
    // line serves it, even if it was made several frames earlier.
    run(0.2f);
    rate = servedRate(*game, rate);
    EXPECT_TRUE(menu->IsAtIdleFrameRate());
    EXPECT_EQ(rate, KQ::MainMenuScene::kIdleFrameRate);
    EXPECT_TRUE(keeps(5.0f, KQ::MainMenuScene::kIdleFrameRate)) << "asked for once, kept";

    // A pointer's move (a hover too) brings the default back in the same frame; left alone
    // again, the menu slows down again.
    pointer->processTouchPoint(-1, 5, 5, Kiln::TouchPoint::TOUCH_MOVED);
    // One single frame between the pointer's move and the check: the default rate must be back
    // with it and not one frame later.
    game->update(16.0f);
    rate = servedRate(*game, rate);
    EXPECT_FALSE(menu->IsAtIdleFrameRate());
    EXPECT_EQ(rate, 60);
    run(KQ::MainMenuScene::kIdleAfterMs / 1000.0f + 0.1f);
    EXPECT_EQ(servedRate(*game, rate), KQ::MainMenuScene::kIdleFrameRate);
    // The served value above was compared but not stored, so the variable is set by hand before
    // the next part goes on from it.
    rate = KQ::MainMenuScene::kIdleFrameRate;

    // A scene above the menu with something moving on it keeps the default rate while it
    // moves, however long nobody touches anything; still again, it lets the menu slow down.
    Ptr<TEV::Scene> overlay = new TEV::Scene;
    game->AddScene(overlay.Get());
    // The overlay gets its root when the game first runs it, so a frame has to pass before
    // something can be added to it.
    game->update(16.0f);
    ASSERT_NE(overlay->GetRoot(), nullptr);
    Ptr<TEV::Component> moving = new TEV::Component;
    moving->SetSize(10.0f, 10.0f);
    overlay->GetRoot()->Add(moving);
    // Between the begin and the keyframe the new position is recorded as the goal, so the
    // component glides there within the 6 s of the keyframe, without a change of speed at either
    // end.
    moving->BeginAnimation();
    moving->SetPosition(500.0f, 0.0f);
    moving->AddAnimationKeyframe(6.0f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    game->update(16.0f);
    rate = servedRate(*game, rate);
    EXPECT_EQ(rate, 60);
    // One frame and 5.5 s lie within the 6 s of the movement. This is meant to be longer than the
    // idle time, so that only the movement can be what keeps the rate up.
    EXPECT_TRUE(keeps(5.5f, 60));
    // The first 0.6 s take the movement past its end. The idle time starts counting only then, and
    // the last 0.1 s are there to be surely beyond it.
    run(0.6f + KQ::MainMenuScene::kIdleAfterMs / 1000.0f + 0.1f);
    EXPECT_EQ(servedRate(*game, rate), KQ::MainMenuScene::kIdleFrameRate);
    game->RemoveScene(overlay.Get());
}

TEST_F(MainMenuViewsTest, TheHintListsFillOnceEvenWithoutDidYouKnowKeys)
{
    addProfile("Ann", false);
    // A table with two tips, one of them empty, and no text of the other kind. This covers a list
    // with an unusable entry and a list with no entry at all.
    Ptr<TEV::StringManager> table = new TEV::StringManager(Kiln::String("EN"));
    table->Init();
    table->SetText("tip_one", "The only tip.");
    table->SetText("tip_empty", "");
    game->SetStringManager(Kiln::String("hintStrings"), table);
    open();
    run(2.1f);
    EXPECT_TRUE(menu->GetDykHints().empty());
    // The empty tip is counted here, as the list holds what was read. It is passed over only when
    // a tip is chosen for the line.
    ASSERT_EQ(menu->GetGeneralHints().size(), 2u);
    EXPECT_EQ(menu->GetCockpitHints().size(), 3u);
    // Ten rounds: the lists stay as read; the empty text is passed over when drawn, and a
    // round that chose the empty list keeps the shown text.
    for (int i = 0; i < 10; ++i) {
        // Ten seconds a round leave time for new choices. If the lists were filled again because
        // one of them is empty, the count of two would grow from round to round.
        run(10.0f);
        EXPECT_EQ(menu->GetGeneralHints().size(), 2u);
        EXPECT_STREQ(menu->GetHintLabel()->GetText(), "The only tip.") << i;
    }
}

TEST_F(MainMenuViewsTest, TheGamesBadgeCountsWaitingGamesAndHidesOnTheRightPanel)
{
    addProfile("Ann", false);
    open();
    auto* profile = dynamic_cast<KQ::Profile*>(game->GetActiveProfile().Get());
    ASSERT_NE(profile, nullptr);
    // The rows are the number that waits, the view and whether the badge shows. The new mission is
    // the same in the last three rows, so there only the view decides.
    struct Case {
        bool newMission;
        int screen;
        bool shown;
    };
    for (const Case& c :
         {Case{false, KQ::MainMenuScene::SCREEN_CENTER, false}, Case{true, KQ::MainMenuScene::SCREEN_CENTER, true},
          Case{true, KQ::MainMenuScene::SCREEN_RIGHT, false}, Case{true, KQ::MainMenuScene::SCREEN_LEFT, false}}) {
        profile->SetNewMultiplayerMissionAvailable(c.newMission);
        if (c.screen == KQ::MainMenuScene::SCREEN_CENTER)
            menu->LookCenter(true);
        else if (c.screen == KQ::MainMenuScene::SCREEN_RIGHT)
            menu->LookRight(true);
        else
            menu->LookLeft(true);
        // Long enough for the animated change of view to end; the alpha value checked next would
        // otherwise still be on its way.
        run(1.2f);
        TEV::Area* badge = menu->GetGamesBadge();
        // A badge can be gone in two ways, hidden or faded to alpha 0. It counts as shown only
        // when neither holds.
        EXPECT_EQ(badge->IsVisible() && badge->animatedValues.colour.a > 0, c.shown) << c.newMission << c.screen;
        if (c.shown) {
            auto* number = dynamic_cast<TEV::BMLabel*>(badge->GetChildren().at(0).Get());
            ASSERT_NE(number, nullptr);
            EXPECT_STREQ(number->GetText(), "1") << "the new mission";
            EXPECT_FLOAT_EQ(badge->animatedValues[TEV::Component::PARAM_SCALE_X], 1.0f) << "popped in";
        }
    }
}

TEST_F(MainMenuViewsTest, TheLeaderboardShowsTheScoreRoundedHalfUpAndAtLeast1)
{
    addProfile("Ann", false);
    open();
    struct Case {
        float score;
        const char* rank;  // null: hidden
    };
    // Zero and negative scores hide the label. Above zero, halves are rounded up and the result is
    // at least 1: 0.4 would round to 0 but shows 1, and 12.5 shows 13, where rounding to the even
    // neighbour would give 12.
    for (const Case& c :
         {Case{0, nullptr}, Case{-3, nullptr}, Case{0.4f, "1"}, Case{1.49f, "1"}, Case{1.5f, "2"}, Case{12.5f, "13"}}) {
        menu->SetLeaderboardScore(c.score);
        TEV::BMLabel* label = menu->GetScoreLabel();
        EXPECT_EQ(label->IsVisible(), c.rank != nullptr) << c.score;
        if (!c.rank)
            continue;
        // The text is compared whole, with its line break markup and the sign after the number, so
        // a change to the format shows up here too.
        std::string const expected = std::string("Rank<br />") + c.rank + "\xc3\xb0";
        EXPECT_EQ(std::string(label->GetText()), expected) << c.score;
    }
}

// ---- Notices and online pages -----------------------------------------------------------------

class MainMenuNoticesTest : public MainMenuViewsTest {
protected:
    // The notices remember on disk that they were seen. Their files are deleted before each test,
    // or a notice dismissed in one test would stay away in the next.
    void SetUp() override
    {
        MainMenuViewsTest::SetUp();
        for (const char* file : {KQ::MainMenuScene::kOnlineHintSeenFile, KQ::MainMenuScene::kCloudHintSeenFile,
                                 KQ::MainMenuScene::kNewsTimeFile})
            Kiln::File::fileDelete(file);
    }
    void addRanked(int rank)
    {
        addProfile("Ann", true);
        Ptr<TEV::Profile> profile = game->GetActiveProfile();
        profile->onlineAccount->rank = rank;
        // This mark lies in the profile's own directory, so it can be deleted only once the
        // profile exists, unlike the shared files that SetUp removes.
        Kiln::String seen = profile->GetProfileDirectory();
        seen.Append(Kiln::String(KQ::MainMenuScene::kStatisticsSeenFile));
        Kiln::File::fileDelete(seen.c_str());
    }
    // The mark is one component that is hung on whatever it points at, so its parent tells which
    // notice is showing. Null means that there is no mark.
    TEV::Component* markedOn() { return menu->GetNoticeMark() ? menu->GetNoticeMark()->GetParent() : nullptr; }
};

TEST_F(MainMenuNoticesTest, StatisticsThenTheCloudHintOnlyAtTheNextInitiation)
{
    addRanked(2);
    open();
    EXPECT_EQ(markedOn(), menu->GetProfileNameLabel()) << "unseen statistics come first";
    // With the left panel built, the mark has a better place than the name and moves there: still
    // the same notice, nearer to what it is about.
    menu->LookLeft(false);
    EXPECT_NE(markedOn(), menu->GetProfileNameLabel()) << "it moves to the leaderboard";
    menu->SetStatisticsAsSeen();
    // Taking a notice away and choosing the next are separate steps. A second mark must not appear
    // in the moment the player deals with the first.
    EXPECT_EQ(menu->GetNoticeMark(), nullptr) << "marking seen only takes the mark away";
    menu->InitiateUnseenStatistics();
    EXPECT_EQ(markedOn(), menu->GetAccountNameLabel()) << "the cloud-save hint now";
    menu->SetCloudInfoNotifAsSeen();
    EXPECT_EQ(menu->GetNoticeMark(), nullptr);
    EXPECT_TRUE(Kiln::File::fileExists(KQ::MainMenuScene::kCloudHintSeenFile));
    // Both notices are now seen, so the choice must come out empty. What counts is the marks on
    // disk, not what this menu object remembers.
    menu->InitiateUnseenStatistics();
    EXPECT_EQ(menu->GetNoticeMark(), nullptr) << "a seen notice never returns";
}

TEST_F(MainMenuNoticesTest, Rank1ShowsNoStatisticsAndWithoutTheLeftPanelNoCloudHint)
{
    addRanked(1);
    open();
    EXPECT_FALSE(menu->ShouldShowUnseenStatisticsMark());
    // The hint is due, yet no mark shows: it belongs on the account label of the left panel, which
    // has not been built in this test. So being due and being shown are checked apart.
    EXPECT_TRUE(menu->ShouldShowCloudInfoNotif());
    EXPECT_FALSE(menu->ShouldShowOnlineInfoNotif());
    EXPECT_EQ(menu->GetNoticeMark(), nullptr) << "the cloud hint waits for the account's name";
}

TEST_F(MainMenuNoticesTest, WithoutAccountTheOnlineHintShowsUntilSeen)
{
    addProfile("Ann", false);
    open();
    EXPECT_FALSE(menu->ShouldShowUnseenStatisticsMark());
    EXPECT_FALSE(menu->ShouldShowCloudInfoNotif());
    EXPECT_EQ(markedOn(), menu->GetProfileNameLabel());
    // Marking the hint as seen writes its file and removes the mark. The refresh that follows asks
    // again, and the file must keep it from coming back.
    menu->SetOnlineInfoNotifAsSeen();
    EXPECT_TRUE(Kiln::File::fileExists(KQ::MainMenuScene::kOnlineHintSeenFile));
    EXPECT_EQ(menu->GetNoticeMark(), nullptr);
    menu->UpdateData();
    EXPECT_EQ(menu->GetNoticeMark(), nullptr);
}

TEST_F(MainMenuNoticesTest, TheAddressesCarryCheckedEncodedValues)
{
    // The query after the host: the page's values in their fixed order.
    auto query = [](const Kiln::String& address) {
        std::string const text(address.c_str());
        EXPECT_EQ(text.rfind("https://", 0), 0u) << text;
        size_t const page = text.find('/', 8);
        return page == std::string::npos ? text : text.substr(page);
    };
    addProfile("Ann", false);
    open();
    Kiln::String const language = game->GetOptions() ? game->GetOptions()->GetLanguage() : Kiln::String("EN");
    // The part that follows the time in the address: language and device. It is built once, since
    // it is the same for every stored time below.
    std::string const screenValues = std::string("&") + language.c_str() + "&iPad&";
    // The first start: the first time stands in, as for damaged files and bad values.
    for (const char* stored : {"", "garbage", "1409010101", "14090101010a", "1409010101011"}) {
        std::string const news = query(menu->GetNewsURL(KQ::MainMenuScene::ReadLastSeenNewsTime()));
        EXPECT_EQ(news.rfind(std::string("/index.php?140901010101") + screenValues, 0), 0u) << stored << ": " << news;
        // Only 12 digits make a valid time. The rows break this in different ways: 10 digits are
        // too short, one has a letter as its twelfth character, one has 13 digits. All of them,
        // and the empty one, are replaced by the first time.
        EXPECT_EQ(query(menu->GetNewsURL(Kiln::String(stored))).rfind("/index.php?140901010101&", 0), 0u) << stored;
        Kiln::File::fileDelete(KQ::MainMenuScene::kNewsTimeFile);
        if (*stored) {
            Ptr<Kiln::ConfigMapping> damaged = new Kiln::ConfigMapping;
            damaged->Set("timestamp", stored);
            damaged->SaveAsBinaryFile(KQ::MainMenuScene::kNewsTimeFile, Kiln::Config::COMPRESSION_NONE);
        }
    }
    // A file that is not a configuration at all.
    Kiln::File::fileDelete(KQ::MainMenuScene::kNewsTimeFile);
    if (s3eFile* f = s3eFileOpen(KQ::MainMenuScene::kNewsTimeFile, "wb")) {
        // Writes 15 bytes, two control characters and 13 letters and spaces, that form no
        // configuration. Reading must then fall back to the first time instead of failing.
        s3eFileWrite("\x01\x02not a mapping", 1, 15, f);
        s3eFileClose(f);
    }
    EXPECT_STREQ(KQ::MainMenuScene::ReadLastSeenNewsTime().c_str(), "140901010101");
    // Writing takes no argument: it stores the present time. The result must therefore have the
    // same 12 places but differ from the first time.
    KQ::MainMenuScene::WriteLastSeenNewsTime();
    Kiln::String const written = KQ::MainMenuScene::ReadLastSeenNewsTime();
    EXPECT_EQ(written.length(), 12);
    EXPECT_STRNE(written.c_str(), "140901010101") << "the opening's own time";
    // A value of the page is encoded, never spliced in.
    EXPECT_EQ(query(menu->GetNewsURL(Kiln::String("14&09=01#101"))).rfind("/index.php?140901010101&", 0), 0u);

    // The statistics page without an account: the game's first id and no in-app flag.
    std::string const plain = query(menu->GetLeaderboardURL());
    // The start of the page's address is compared up to the width. The values after that depend on
    // the screen and are not fixed here.
    EXPECT_EQ(plain.rfind("/stat.php?gameID=1&width=", 0), 0u) << plain;
    EXPECT_EQ(plain.find("inapp"), std::string::npos);
    EXPECT_NE(plain.find(std::string("&lang=") + language.c_str()), std::string::npos);
    // With an account: its user id, colour and the in-app flag; a test login server uses
    // the other host.
    Ptr<TEV::Profile> profile = game->GetActiveProfile();
    // The account is replaced by one with a known id, and the same menu must use it at the next
    // call. The address is built anew each time and not kept.
    profile->onlineAccount = new Kiln::OnlineAccount(4711);
    std::string const own = query(menu->GetLeaderboardURL());
    EXPECT_EQ(own.rfind("/stat.php?gameID=1&userID=4711&color=", 0), 0u) << own;
    // The flag has to be the last value; "&inapp=1" is 8 characters long.
    EXPECT_EQ(own.substr(own.size() - 8), "&inapp=1");
    Kiln::String const production = menu->GetLeaderboardURL();
    // Only the server index changes, so the host may change and everything after it must not. The
    // hosts are compared only if the configuration names one, since otherwise there is nothing to
    // tell them apart.
    profile->onlineAccount->loginServerIndex = 1;
    Kiln::String const test = menu->GetLeaderboardURL();
    if (game->GetConfig() && game->GetConfig()->HasKey("accountHost")) {
        EXPECT_STRNE(production.c_str(), test.c_str()) << "another host";
    }
    EXPECT_EQ(query(test), own);
}

TEST_F(MainMenuNoticesTest, OnlyQuickMatchAndSessionStartConfigurationsAreConsumed)
{
    addProfile("Ann", false);
    open();
    struct Case {
        const char* query;
        bool consumed;
    };
    // True means that the message ends with the menu. The rows with false are as important: an
    // unknown or empty query must be left for the listeners after it.
    for (const Case& c : {Case{"quick_match_update", true}, Case{"session_started", true},
                          Case{"set_client_online_state", false}, Case{"", false}}) {
        Kiln::NetMessageConfig const message(c.query, Kiln::SessionId(), false);
        EXPECT_EQ(menu->ProcessNetMessage(message), c.consumed) << c.query;
    }
}

TEST_F(MainMenuNoticesTest, TheNewsWindowGrowsToTheScreenAndShrinksBack)
{
    addProfile("Ann", false);
    open();
    // A request before the right panel exists must do nothing, as the window's parts belong to
    // that panel. After the look to the right the same call works.
    menu->ShowNews(true);
    EXPECT_FALSE(menu->IsNewsShown()) << "the right panel is not built yet";
    menu->LookRight(false);
    menu->ShowNews(true);
    EXPECT_TRUE(menu->IsNewsShown());
    run(0.5f);
    float const H = game->GetVirtualScreen() ? float(game->GetVirtualScreen()->virtualScreenHeight) : 2048.0f;
    // The window is made of stacked pieces, and the second child is the one that stretches. It has
    // no accessor, so it is taken by its place in the surface.
    TEV::Component* middle = nullptr;
    for (const auto& child : menu->GetRoot()->GetChildren())
        if (child->HasName(Kiln::String("_newsSurface")))
            middle = child->GetChildren().at(1).Get();
    ASSERT_NE(middle, nullptr);
    // With a height of 2048: less 200 leaves 1848 for the window, less 282 and 156 for the other
    // pieces leaves 1410, and 90 more give 1500.
    EXPECT_FLOAT_EQ(middle->GetHeight(), H - 200 - 282 - 156 + 90);
    EXPECT_TRUE(middle->IsVisible());
    EXPECT_EQ(KQ::MainMenuScene::ReadLastSeenNewsTime().length(), 12);
    EXPECT_STRNE(KQ::MainMenuScene::ReadLastSeenNewsTime().c_str(), "140901010101") << "the page was opened";
    menu->ShowNews(false);
    run(0.5f);
    EXPECT_FALSE(menu->IsNewsShown());
    // The same sum for the closed window: 440 less 282 and 156 leaves 2, and 90 more give 92. The
    // piece is hidden at that height, since so little of it is left.
    EXPECT_FLOAT_EQ(middle->GetHeight(), 2 + 90) << "440 leaves the middle its least height";
    EXPECT_FALSE(middle->IsVisible());
}

TEST_F(MainMenuNoticesTest, TheAccountWindowsOpenByTheAccountAndTheLoginMarksTheHintSeen)
{
    struct Case {
        bool account;
        bool create;
        int style;
        bool hintSeen;
    };
    // Without an account the login opens, with one its status. Asking to create an account opens
    // that window instead. Only the login answers the online hint, so only that row leaves the
    // file behind.
    for (const Case& c : {Case{false, false, KQ::UpdateProfileScene::ONLINE_LOGIN, true},
                          Case{true, false, KQ::UpdateProfileScene::ONLINE_ACCOUNT_STATUS, false},
                          Case{false, true, KQ::UpdateProfileScene::CREATE_ONLINE_ACCOUNT, false}}) {
        // The first row writes this file. Deleting it at the start of each round keeps that result
        // from being taken for the next row's.
        Kiln::File::fileDelete(KQ::MainMenuScene::kOnlineHintSeenFile);
        profiles = new KQ::Profiles;
        game->SetProfiles(profiles);
        addProfile("Ann", c.account);
        open();
        menu->ShowOnlineAccountWindow(c.create);
        ASSERT_NE(menu->GetProfileScene(), nullptr);
        EXPECT_EQ(menu->GetProfileScene()->GetStyle(), c.style) << c.account << c.create;
        EXPECT_EQ(Kiln::File::fileExists(KQ::MainMenuScene::kOnlineHintSeenFile), c.hintSeen) << c.account << c.create;
        game->ClearScenes();
    }
}

TEST_F(MainMenuNoticesTest, TheGameServicesWindowCarriesItsButtonsAndTheLeaderboard)
{
    addProfile("Ann", false);
    open();
    menu->ShowGooglePlayScene();
    TEV::GooglePlayScene* window = nullptr;
    for (unsigned i = 0; i < game->GetSceneCount(); ++i)
        if (auto* found = dynamic_cast<TEV::GooglePlayScene*>(game->GetScene(i)))
            window = found;
    ASSERT_NE(window, nullptr);
    // The window gets its texts through its settings, so they are read there. The leaderboard must
    // be the one the game names, and is compared with it and not with a fixed string.
    EXPECT_STREQ(window->setting.title.text.c_str(), "Game Services");
    EXPECT_STREQ(window->setting.signInButton.text.c_str(), "Sign in");
    EXPECT_STREQ(window->setting.signOutButton.text.c_str(), "Sign out");
    EXPECT_STREQ(window->setting.leaderboardName.c_str(), game->GetLeaderboardName().c_str());
}

// ---- Login reactions ------------------------------------------------------------------------

class MainMenuLoginTest : public MainMenuNoticesTest {
protected:
    // The window over the menu of that kind, the newest first.
    template <class Window>
    Window* windowOnStack()
    {
        // From the newest scene down, so that with two windows of one kind the upper one is found,
        // which is the one a player could reach.
        for (unsigned i = game->GetSceneCount(); i-- > 0;)
            if (auto* scene = dynamic_cast<TEV::UIWindowScene*>(game->GetScene(i)))
                if (auto* window = dynamic_cast<Window*>(scene->GetWindow()))
                    return window;
        return nullptr;
    }
    KQ::GDPRWindow* consentWindow()
    {
        for (const auto& child : menu->GetRoot()->GetChildren())
            if (child->HasName(Kiln::String("gdpr_window")))
                return dynamic_cast<KQ::GDPRWindow*>(child.Get());
        return nullptr;
    }
    // Plays the end of a login without a server: the result is put into an event and handed to the
    // menu directly. Only the status is set, as this is what the menu's choice depends on here.
    void login(Kiln::LoginServer::ResponseStatus status)
    {
        Kiln::LoginServer::LoginResult result;
        result.status = status;
        Ptr<Kiln::DataEvent> event = new Kiln::SuccessfulLoginEvent(game->GetActiveProfile().Get(), &result);
        menu->ProcessDataEvent(event, game->GetNetClient());
    }
    void push(KQ::SyncDialog* dialog, bool yes)
    {
        TEV::UIButtonEvent pushed;
        TEV::UITextButton* button = yes ? dialog->GetSubmitButton() : dialog->GetNoButton();
        // The OK after an answer is the same button as the answer itself, so a test pushes the
        // same way twice. The check makes sure that the button is still on show, since a hidden
        // one could not be pushed by a player.
        ASSERT_TRUE(button->IsVisible()) << (yes ? "yes" : "no");
        EXPECT_TRUE(dialog->ProcessGesture(button->GetAccepterFace(), &pushed));
    }
    std::string text(const char* key, const char* a = nullptr, const char* b = nullptr)
    {
        Ptr<TEV::StringManager> strings = game->GetCommonTexts();
        // The number of values decides which form of the message is asked for: two, one or none.
        // The expected text thus goes through the same table as the shown one and holds in
        // whatever language is loaded.
        if (b)
            return strings->Msg(Kiln::String(key), Kiln::String(a), Kiln::String(b)).c_str();
        return (a ? strings->Msg(Kiln::String(key), Kiln::String(a)) : strings->Msg(Kiln::String(key))).c_str();
    }
};

TEST_F(MainMenuLoginTest, ALoginOpensTheLinkQuestionOrTheConsentByItsStatusAndTheProfile)
{
    namespace LS = Kiln::LoginServer;
    struct Case {
        LS::ResponseStatus status;
        bool asked;  // the profile's "linkAttempt"
        bool question;
        bool pending;
        bool consent;
        bool offline;
    };
    // A conditional login puts the profile in offline mode and needs the consent; a plain one
    // needs neither. If the link was not yet asked, the question comes first and the consent
    // waits. If it was, the consent opens at once, or nothing at all after a plain login.
    for (const Case& c : {Case{LS::STATUS_OK_CONDITIONAL, false, true, true, false, true},
                          Case{LS::STATUS_OK_CONDITIONAL, true, false, false, true, true},
                          Case{LS::STATUS_OK, false, true, false, false, false},
                          Case{LS::STATUS_OK, true, false, false, false, false}}) {
        profiles = new KQ::Profiles;
        game->SetProfiles(profiles);
        addProfile("Ann", true);
        game->GetActiveProfile()->linkAttempt = c.asked;
        open();
        // The login window is put on show first, so that the hidden style below is the result of
        // the login and not simply how the menu started.
        menu->ShowProfileScene(KQ::UpdateProfileScene::ONLINE_LOGIN);
        login(c.status);
        std::string const name = std::to_string(int(c.status)) + (c.asked ? " asked" : " new");
        EXPECT_EQ(menu->GetProfileScene()->GetStyle(), KQ::UpdateProfileScene::STYLE_HIDDEN) << name;
        EXPECT_EQ(windowOnStack<KQ::SyncDialog>() != nullptr, c.question) << name;
        EXPECT_EQ(menu->GetSyncDialog() != nullptr, c.question) << name;
        EXPECT_EQ(menu->IsGDPRPending(), c.pending) << name;
        EXPECT_EQ(consentWindow() != nullptr, c.consent) << name;
        EXPECT_EQ(game->GetActiveProfile()->offlineMode, c.offline) << name;
        game->ClearScenes();
    }
}

TEST_F(MainMenuLoginTest, OtherEventsAndAProfileWithoutAccountOpenNoQuestion)
{
    addProfile("Ann", false);
    open();
    // An event of another kind and an empty pointer must both pass without effect; the second also
    // shows that the menu checks the event before looking into it.
    menu->ProcessDataEvent(Ptr<Kiln::DataEvent>(new Kiln::ConnectionEstablishedEvent(nullptr)), nullptr);
    menu->ProcessDataEvent(Ptr<Kiln::DataEvent>(), nullptr);
    EXPECT_EQ(windowOnStack<KQ::SyncDialog>(), nullptr);
    // Its texts need the account.
    login(Kiln::LoginServer::STATUS_OK);
    EXPECT_EQ(windowOnStack<KQ::SyncDialog>(), nullptr);
    EXPECT_EQ(menu->GetSyncDialog(), nullptr);
}

TEST_F(MainMenuLoginTest, TheAnswerIsStoredAndTheOkOpensTheConsentOnlyWhenItIsToFollow)
{
    struct Case {
        bool conditional;  // the login was conditional: the consent follows
        bool yes;
        const char* shown;
        bool linked;
    };
    // All four pairs of a conditional or plain login with yes or no. The answer decides the text
    // and whether the profile is linked; the kind of login alone decides whether the consent
    // follows.
    for (const Case& c : {Case{true, true, "prof_link_accept", true}, Case{true, false, "prof_link_refuse", false},
                          Case{false, true, "prof_link_accept", true}, Case{false, false, "prof_link_refuse", false}}) {
        profiles = new KQ::Profiles;
        game->SetProfiles(profiles);
        addProfile("Ann", true);
        open();
        login(c.conditional ? Kiln::LoginServer::STATUS_OK_CONDITIONAL : Kiln::LoginServer::STATUS_OK);
        KQ::SyncDialog* dialog = windowOnStack<KQ::SyncDialog>();
        ASSERT_NE(dialog, nullptr);
        std::string const name = std::string(c.conditional ? "conditional " : "") + (c.yes ? "yes" : "no");
        EXPECT_EQ(dialog->GetState(), KQ::SyncDialog::FIRST_QUESTION);
        EXPECT_EQ(dialog->GetTextArea()->GetText().c_str(), text("prof_link_account_first", "Ann", "ann_online"));
        push(dialog, c.yes);
        // The menu lets go of the dialog as soon as it is answered, though the window still stands
        // for the OK. That is why the test goes on with its own pointer from here.
        EXPECT_EQ(menu->GetSyncDialog(), nullptr) << name << ": the answer was taken";
        EXPECT_EQ(dialog->GetState(), c.yes ? KQ::SyncDialog::ACCEPTED : KQ::SyncDialog::REFUSED);
        EXPECT_EQ(dialog->GetTextArea()->GetText().c_str(), c.yes ? text(c.shown, "ann_online") : text(c.shown))
            << name;
        EXPECT_TRUE(game->GetActiveProfile()->linkAttempt) << name;
        EXPECT_EQ(game->GetActiveProfile()->linked, c.linked) << name;
        // One OK, centred; the other answer is gone.
        TEV::UITextButton* ok = c.yes ? dialog->GetSubmitButton() : dialog->GetNoButton();
        TEV::UITextButton* gone = c.yes ? dialog->GetNoButton() : dialog->GetSubmitButton();
        EXPECT_FALSE(gone->IsVisible()) << name;
        // The remaining button is centred by its middle at 450, whichever of the two it is and
        // whatever its width.
        EXPECT_FLOAT_EQ(ok->GetX() + ok->GetWidth() / 2, 450.0f) << name;
        EXPECT_EQ(consentWindow(), nullptr) << name << ": not before the OK";
        push(dialog, c.yes);
        EXPECT_EQ(consentWindow() != nullptr, c.conditional) << name;
        EXPECT_FALSE(menu->IsGDPRPending()) << name;
        // The window's scene takes some frames to close after the OK; the stack is read only after
        // that.
        run(0.5f);
        EXPECT_EQ(windowOnStack<KQ::SyncDialog>(), nullptr) << name << ": closed with its scene";
        game->ClearScenes();
    }
    // Asked before, the question says so.
    open();
    // The profile is the one of the last round, where the answer set linkAttempt. The same
    // question therefore comes in its repeated form, even though the answer was no.
    menu->ShowSyncDialog();
    ASSERT_NE(windowOnStack<KQ::SyncDialog>(), nullptr);
    EXPECT_EQ(windowOnStack<KQ::SyncDialog>()->GetState(), KQ::SyncDialog::REPEATED_QUESTION);
    EXPECT_EQ(windowOnStack<KQ::SyncDialog>()->GetTextArea()->GetText().c_str(),
              text("prof_link_account", "Ann", "ann_online"));
}

TEST_F(MainMenuLoginTest, TheConsentWindowStandsOverTheView)
{
    addProfile("Ann", true);
    open();
    float const H = game->GetVirtualScreen() ? float(game->GetVirtualScreen()->virtualScreenHeight) : 2048.0f;
    struct Case {
        void (KQ::MainMenuScene::*look)(bool);
        float x, y;
    };
    // The menu's views lie side by side on one wide root and the window is a child of that root,
    // so its place has to follow the view. The side views also put it 275 units lower than the
    // centre does.
    for (const Case& c :
         {Case{&KQ::MainMenuScene::LookLeft, 768, H / 2 + 275}, Case{&KQ::MainMenuScene::LookCenter, 1792, H / 2},
          Case{&KQ::MainMenuScene::LookRight, 2786, H / 2 + 275}}) {
        (menu.Get()->*c.look)(false);
        menu->ShowGDPRWindow();
        KQ::GDPRWindow* window = consentWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_FLOAT_EQ(window->GetContent()->GetX(), c.x);
        EXPECT_FLOAT_EQ(window->GetContent()->GetY(), c.y);
        EXPECT_FLOAT_EQ(window->GetContent()->GetWidth(), 1250);
        EXPECT_FLOAT_EQ(window->GetContent()->GetHeight(), 1700);
        EXPECT_EQ(window->GetDrawLayer(), 7);
        EXPECT_STREQ(window->GetMainText()->GetText().c_str(), text("gdpr_win_text").c_str());
        window->CloseWindow(false);
        // The window is looked for again after a frame. It must be gone from the root by then, or
        // the next round would find the old window instead of its own.
        game->update(16.0f);
        EXPECT_EQ(consentWindow(), nullptr) << "removed when closed";
    }
}

TEST_F(MainMenuLoginTest, AWrongLoginOrAFailedMergeOffersTheLoginAgain)
{
    using S = Kiln::NetClientStatus;
    addProfile("Ann", true);
    open();
    struct Case {
        S::State state;
        int style;
    };
    // A refused connection is no matter of name and password, so it leaves the overlay hidden. The
    // other two failures can be cured by another login and bring it up.
    for (const Case& c : {Case{S::FAILED_CONNECTION_REFUSED, KQ::UpdateProfileScene::STYLE_HIDDEN},
                          Case{S::FAILED_WRONG_CREDENTIALS, KQ::UpdateProfileScene::ONLINE_RELOGIN},
                          Case{S::FAILED_MERGE_FAILURE, KQ::UpdateProfileScene::ONLINE_RELOGIN}}) {
        // Hides the overlay before each row, or the style left by one failure could make the next
        // row pass.
        menu->ShowProfileScene(KQ::UpdateProfileScene::STYLE_HIDDEN);
        S status;
        status.state = c.state;
        // The error is given to the game and not to the menu, so the way from the game's handler
        // to the menu is tested with it.
        game->HandleGenericError(status);
        EXPECT_EQ(menu->GetProfileScene()->GetStyle(), c.style) << S::ToString(c.state);
    }
}

TEST_F(MainMenuLoginTest, TheMoreGamesWindowCarriesItsLookAndWithoutACachedListTheBundlesOne)
{
    addProfile("Ann", false);
    open();
    menu->ShowMoreGames();
    TEV::MoreGamesWindow* window = windowOnStack<TEV::MoreGamesWindow>();
    ASSERT_NE(window, nullptr);
    const TEV::MoreGamesSetting& s = window->GetSetting();
    // Reading with at makes a section without an entry fail here, where the plain index would add
    // it silently as disabled.
    EXPECT_TRUE(s.sectionEnabled.at(TEV::MORE_GAMES_UNTITLED));
    EXPECT_TRUE(s.sectionEnabled.at(TEV::MORE_GAMES_APPS));
    EXPECT_TRUE(s.sectionEnabled.at(TEV::MORE_GAMES_BOARDGAMES));
    EXPECT_FALSE(s.sectionEnabled.at(TEV::MORE_GAMES_EXPANSIONS));
    EXPECT_EQ(s.sectionTexts.count(TEV::MORE_GAMES_UNTITLED), 0u);
    EXPECT_STREQ(s.sectionTexts.at(TEV::MORE_GAMES_APPS).c_str(), text("moregames_apps").c_str());
    // A text equal to its own key would mean that the table has no such text, so the check asks
    // for a difference and leaves the wording open.
    EXPECT_STRNE(s.sectionTexts.at(TEV::MORE_GAMES_BOARDGAMES).c_str(), "moregames_boardgames");
    EXPECT_STREQ(s.windowBg.image.c_str(), "multiplayerMenu/detail.png");
    EXPECT_STREQ(s.titleBg.image.c_str(), "mainMenu/extras_title_bg.png");
    EXPECT_EQ(s.titleColor, TEV::PackColour(239, 206, 53, 255));
    EXPECT_EQ(s.titleFontSize, 70);
    EXPECT_EQ(s.captionFontSize, 30);
    EXPECT_TRUE(window->closeOnTap);
    Kiln::VirtualScreen const* vs = game->GetVirtualScreen();
    float const W = vs ? float(vs->virtualScreenWidth) : 1536.0f;
    float const H = vs ? float(vs->virtualScreenHeight) : 2048.0f;
    EXPECT_FLOAT_EQ(window->GetContent()->GetWidth(), W - 200);
    // Nothing cached: the bundle's short list, in a window its size.
    ASSERT_NE(window->GetScroll(), nullptr);
    EXPECT_GT(window->GetScroll()->GetCanvasSize().y, 0.0f);
    EXPECT_LT(window->GetContent()->GetHeight(), H - 300);
    // The close button in the top right corner, over the rest.
    TEV::UITextButton* close = window->GetCloseButton();
    ASSERT_NE(close, nullptr);
    // With a width of 1536 this is 1236, inside a content 1336 wide, and 40 units below its upper
    // edge.
    EXPECT_FLOAT_EQ(close->GetX(), W - 200 - 60 - 40);
    EXPECT_FLOAT_EQ(close->GetY(), 40);
    // Children are drawn in their order, so the last one lies on top.
    EXPECT_EQ(window->GetContent()->GetChildren().back().Get(), close) << "drawn over the rest";
}

TEST_F(MainMenuLoginTest, TheLeaderboardPageHasItsOwnCloseButtonAndBackground)
{
    addProfile("Ann", false);
    open();
    menu->ShowLeaderboard();
    TEV::WebViewScene* page = game->GetWebViewScene();
    ASSERT_NE(page, nullptr);
    float const W = game->GetVirtualScreen() ? float(game->GetVirtualScreen()->virtualScreenWidth) : 1536.0f;
    TEV::Area* close = page->GetCloseButton();
    ASSERT_NE(close, nullptr);
    // With a width of 1536 this is 1344 plus 20, so 1364. The button's picture is small, 52 units,
    // and the margin of 70 lets a finger hit it beside the picture.
    EXPECT_FLOAT_EQ(close->GetX(), W * 7 / 8 + 20);
    EXPECT_FLOAT_EQ(close->GetY(), 159 + 20);
    EXPECT_FLOAT_EQ(close->GetWidth(), 52);
    EXPECT_FLOAT_EQ(close->GetHeight(), 52);
    EXPECT_FLOAT_EQ(close->hitMargin.left, 70);
    EXPECT_FLOAT_EQ(close->hitMargin.bottom, 70);
    TEV::Area* background = page->GetBackground();
    ASSERT_NE(background, nullptr);
    EXPECT_TRUE(background->IsVisible());
    EXPECT_FLOAT_EQ(background->GetX(), 80);
    EXPECT_FLOAT_EQ(background->GetY(), 155);
    EXPECT_FLOAT_EQ(background->GetWidth(), 1376);
    // The background is 80 units from the left, and its width of 1376 ends it at 1456, 80 short of
    // 1536. Its height follows the root, so it grows with a taller screen.
    EXPECT_FLOAT_EQ(background->GetHeight(), page->GetRoot()->GetHeight() - 550);
    // Opened again over the open page: one background, the new one.
    Ptr<TEV::Area> first = background;
    // The first background is held by the test's own reference, so it can still be asked for its
    // parent after the page has dropped it. The page scene stays the same one; only its background
    // is replaced.
    menu->ShowLeaderboard();
    ASSERT_EQ(game->GetWebViewScene(), page);
    EXPECT_NE(page->GetBackground(), first.Get());
    EXPECT_EQ(first->GetParent(), nullptr) << "the first background left the page";
    EXPECT_EQ(page->GetBackground()->GetParent(), page->GetRoot());
}

// ---- The menu drawn ------------------------------------------------------------------------

// The share of a picture's rectangle whose pixels differ from the rectangle's commonest
// colour: a page or window with nothing drawn in it has next to none.
double inkShare(const kgfx::test::Image& shot, Kiln::RectT<int> rect)
{
    // Counts the colours with the four low bits of every channel set, so shades that differ only
    // slightly fall together and a soft gradient does not pass for content. With 60 of 100 pixels
    // in the commonest colour the result is 0.4.
    std::map<uint32_t, int> counts;
    int all = 0;
    // The rectangle is cut to the picture first, as a component may stand partly outside the
    // window; reading there would go past the pixels.
    for (int y = std::max(rect.y, 0); y < std::min(rect.y + rect.height, int(shot.height)); ++y)
        for (int x = std::max(rect.x, 0); x < std::min(rect.x + rect.width, int(shot.width)); ++x, ++all)
            ++counts[shot.pixel(uint32_t(x), uint32_t(y)) | 0x0F0F0F0Fu];
    int common = 0;
    for (const auto& [colour, n] : counts)
        common = std::max(common, n);
    // A rectangle wholly outside the picture has no pixels and gives 0, which also avoids a
    // division by zero.
    return all ? double(all - common) / all : 0.0;
}

// Opens no browser: a web link stays in the view.
int openNothing(const char*)
{
    return 0;
}

class MainMenuGlTest : public CanvasGameGlFixture {
protected:
    void SetUp() override
    {
        // The size comes from two members which the derived fixtures change in their constructors.
        // These run before SetUp, so the canvas already has the right shape here.
        bringUpCanvasGame(canvasWidth, canvasHeight);
        // The base may skip the test or fail while it brings up the canvas. There is then no game
        // to give a profile to.
        if (IsSkipped() || HasFatalFailure())
            return;
        profiles = new KQ::Profiles;
        game->SetProfiles(profiles);
        // A long name with letters of two bytes: it has to be cut in the header, and its drawn
        // width tests the label as well.
        Ptr<KQ::Profile> profile = new KQ::Profile(Kiln::String("Hvězdoslav Kormidelník"));
        profile->avatar = "avatars/common/female/02.png";
        profile->SetFavouriteColor(Kiln::COLOR_BLUE);
        profiles->AddProfile(profile.Get(), true);
    }
    void TearDown() override
    {
        // The device overrides are global and are cleared even for tests that set none, so a
        // notched test cannot change the layout of the next one.
        s3eDeviceClearQueryOverrides_internal();
        menu = nullptr;
        // This also runs after a skipped or failed set-up, when there may be no game.
        if (game)
            game->SetProfiles(nullptr);
        profiles = nullptr;
        CanvasGameGlFixture::TearDown();
    }
    void open(bool multiplayer = false)
    {
        menu = new KQ::MainMenuScene;
        game->changeScene(Ptr<Kiln::BaseScene>(menu.Get()));
        // The header's modes unfold and the counters settle.
        game->update(16);
        // The tap opens the chosen list. The 90 frames after it, 1440 ms, let it unfold to its
        // full length, which is the state the layout checks need.
        menu->ProcessGesture(multiplayer ? menu->GetMultiplayerHeader() : menu->GetSingleplayerHeader(), &tapEvent);
        for (int i = 0; i < 90; ++i)
            game->update(16);
    }
    void shoot(const char* name, bool multiplayer = false)
    {
        // A failed assertion in here only leaves this helper. The tests that call it therefore ask
        // HasFatalFailure before they go on with a menu that may not be there.
        open(multiplayer);
        kgfx::test::Image shot;
        ASSERT_TRUE(shootScenes(*game, {menu.Get()}, name, shot, CIwColour{0, 0, 0, 255}));
    }
    // The open list between the top frame and the hint line, its lines clear of the avatar,
    // the name and the game box beside it; every header's words on its plate.
    void expectListClear()
    {
        TEV::Accordion* entries = menu->GetMenu();
        // The list's current size counts, not that of its closed state: the longer of the two
        // lists is the one that could reach the hint line.
        CIwFVec2 const size = entries->GetCurrentSize();
        TEV::BMLabel* hint = menu->GetHintLabel();
        // The hint's position is its middle, so half its height is taken off to get its upper
        // edge.
        EXPECT_LE(entries->GetY() + size.y, hint->GetY() - hint->GetHeight() / 2) << "the hint line below";
        TEV::Component* holder = menu->GetAvatar()->GetParent();
        TEV::BMLabel* name = menu->GetProfileNameLabel();
        TEV::Component* box = menu->GetGameBox();
        for (const auto& child : entries->GetChildren()) {
            if (!child->IsVisible())
                continue;
            SCOPED_TRACE(child->GetName().c_str());
            // The children are placed relative to the list, so the list's own position is added
            // before they are compared with parts that lie directly on the root.
            float const left = entries->GetX() + child->GetX(), right = left + child->GetWidth();
            float const top = entries->GetY() + child->GetY(), bottom = top + child->GetHeight();
            // Two rectangles are apart when one ends before the other begins in at least one
            // direction. Edges that just touch count as apart.
            auto apart = [&](float l, float t, float r, float b) {
                return right <= l || left >= r || bottom <= t || top >= b;
            };
            // The avatar's holder is placed by its middle, so half its size goes to each side. The
            // name, the game box and the extras' label are placed by their upper left corner.
            float const half = holder->GetWidth() / 2;
            EXPECT_TRUE(apart(holder->GetX() - half, holder->GetY() - holder->GetHeight() / 2, holder->GetX() + half,
                              holder->GetY() + holder->GetHeight() / 2))
                << "the avatar";
            EXPECT_TRUE(
                apart(name->GetX(), name->GetY(), name->GetX() + name->GetWidth(), name->GetY() + name->GetHeight()))
                << "the name";
            EXPECT_TRUE(apart(box->GetX(), box->GetY(), box->GetX() + box->GetWidth(), box->GetY() + box->GetHeight()))
                << "the game box";
            TEV::BMLabel* extras = menu->GetExtraLabel();
            EXPECT_TRUE(apart(extras->GetX(), extras->GetY(), extras->GetX() + extras->GetWidth(),
                              extras->GetY() + extras->GetHeight()))
                << "the extras' label";
            if (auto* line = dynamic_cast<TEV::BMLabel*>(child.Get())) {
                // Words that wrap to one line more than planned would be taller than the plate
                // behind them; the text's measured height shows this.
                EXPECT_LE(line->GetTextObject()->GetTextHeight(), line->GetHeight()) << "its words on its plate";
            }
        }
    }
    int canvasWidth = 1080;
    int canvasHeight = 1920;
    Kiln::TapGestureEvent tapEvent;
    Ptr<KQ::Profiles> profiles;
    Ptr<KQ::MainMenuScene> menu;
};

// The same menu in a landscape window.
class MainMenuLandscapeGlTest : public MainMenuGlTest {
protected:
    MainMenuLandscapeGlTest()
    {
        // The size has to be set in the constructor: SetUp of the base reads it, and by then a
        // change would come too late.
        canvasWidth = 1000;
        canvasHeight = 500;
    }
};

// The menu in the whole program's window: the desktop's 1024 x 768.
class MainMenuDesktopGlTest : public MainMenuGlTest {
protected:
    MainMenuDesktopGlTest()
    {
        canvasWidth = 1024;
        canvasHeight = 768;
    }
};

// The menu above the avatar, the name under it, the hint line below the name; each text
// inside its box.
void expectApart(KQ::MainMenuScene& menu)
{
    TEV::BMLabel* name = menu.GetProfileNameLabel();
    ASSERT_NE(name->GetTextObject(), nullptr);
    // Compares the laid-out text with its box. A name cut to its 13 letters can still be too wide
    // for it in a wide font.
    EXPECT_LE(name->GetTextObject()->GetTextWidth(), name->GetWidth());
    TEV::Component* holder = menu.GetAvatar()->GetParent();
    EXPECT_LE(holder->GetY() + 150.0f, name->GetY()) << "the name under the avatar";
    TEV::Accordion* entries = menu.GetMenu();
    // The holder's position is its middle, and the checks keep 150 units clear on either side of
    // it, for the menu above and for the name below.
    EXPECT_LT(entries->GetY() + entries->GetHeight(), holder->GetY() - 150.0f) << "the menu above the avatar";
    TEV::BMLabel* hint = menu.GetHintLabel();
    EXPECT_LT(name->GetY() + name->GetHeight(), hint->GetY() - hint->GetHeight() / 2) << "the hint line below";
    EXPECT_TRUE(menu.GetEntry(KQ::MainMenuScene::CustomGameId)->IsVisible()) << "the single-player modes open";
}

TEST_F(MainMenuGlTest, TheCentreViewPortrait)
{
    // The expected name is the 22-letter one after the cut: ten letters, the space and two more,
    // then the dots.
    shoot("main_menu_center.png");
    if (HasFatalFailure())
        return;
    EXPECT_STREQ(menu->GetProfileNameLabel()->GetText(), "Hvězdoslav Ko...");
    expectApart(*menu);
}

TEST_F(MainMenuGlTest, TheCentreViewWithTheMultiplayerModesOpen)
{
    shoot("main_menu_multiplayer.png", true);
    if (HasFatalFailure())
        return;
    TEV::BMLabel* quick = menu->GetEntry(KQ::MainMenuScene::QuickMatchId);
    // Checked with the multiplayer list open, since an entry of a folded list is hidden and its
    // text says nothing about the space it needs.
    ASSERT_TRUE(quick && quick->IsVisible());
    ASSERT_NE(quick->GetTextObject(), nullptr);
    EXPECT_LE(quick->GetTextObject()->GetTextWidth(), quick->GetWidth());
    TEV::Accordion* entries = menu->GetMenu();
    EXPECT_LT(entries->GetY() + entries->GetHeight(), menu->GetAvatar()->GetParent()->GetY() - 150.0f)
        << "the menu above the avatar";
}

TEST_F(MainMenuGlTest, TheCentreViewInTheNotchedLayout)
{
    // The overrides stand before the menu is made, because the layout is chosen while it is built.
    // The list then starts at 250 plus 482 plus 20, which is 752. TearDown takes the overrides
    // back.
    s3eDeviceOverrideQuery_internal(S3E_DEVICE_OS, 14, nullptr);
    s3eDeviceOverrideQuery_internal(2, -1, "iPhone10,3");
    shoot("main_menu_center_notched.png");
    if (HasFatalFailure())
        return;
    // The menu moves down by the menu-buttons offset, under the top frame.
    EXPECT_FLOAT_EQ(menu->GetMenu()->GetY(), 250.0f + 482.0f + 20.0f);
    expectApart(*menu);
}

// The welcome notice the menu opens with, unfolded, on the picture and clear of every entry
// the player may tap, the single-player modes open under their header.
void expectWelcomeClearOfEntries(KQ::Game& game, KQ::MainMenuScene& menu)
{
    TEV::PopupScene* popups = game.GetPopupScene();
    // The popup scene may not exist at all, so it is checked before it is asked for its notice.
    TEV::Component* notice = popups ? popups->GetCurrentPopup() : nullptr;
    ASSERT_NE(notice, nullptr) << "the welcome notice";
    covercheck::OnPicture const n = covercheck::onPicture(*notice);
    // Positions on the picture run from -1 to 1 in both directions. The small allowance is for
    // rounding at a notice that lies right at the edge.
    EXPECT_GE(n.x0, -1.001f);
    EXPECT_LE(n.x1, 1.001f);
    EXPECT_GE(n.y0, -1.001f);
    EXPECT_LE(n.y1, 1.001f);
    // The list of parts to keep clear comes from the menu itself. Asking for more than ten makes
    // sure that it is filled, since against an empty list no notice could cover anything.
    std::vector<TEV::Component*> entries;
    menu.GetNoticeKeepOut(entries);
    EXPECT_GT(entries.size(), 10u);
    for (std::string const& cover : covercheck::noticeCovers(game))
        ADD_FAILURE() << cover;
}

TEST_F(MainMenuGlTest, TheWelcomeNoticeLeavesTheEntriesUncovered)
{
    // No picture is taken here; after the 90 frames of open the notice is unfolded and the list is
    // open, the state in which the two could meet.
    open();
    if (HasFatalFailure())
        return;
    expectWelcomeClearOfEntries(*game, *menu);
}

// The welcome greets once a start: a menu made again (after a game, a language change)
// brings no second one.
TEST_F(MainMenuGlTest, TheWelcomeComesOnceAStartNotWithEveryMenu)
{
    open();
    if (HasFatalFailure())
        return;
    TEV::PopupScene* popups = game->GetPopupScene();
    ASSERT_NE(popups, nullptr);
    // Kept only to compare with later: a notice that is still up after a new menu must be this
    // very one.
    TEV::Component* const first = popups->GetCurrentPopup();
    ASSERT_NE(first, nullptr) << "the welcome";
    // Two more menus within the same start. The first welcome may have folded meanwhile or may
    // still be up; both are right, as long as no new one is shown or waits.
    for (int again = 0; again < 2; ++again) {
        open();
        EXPECT_EQ(popups->GetQueuedCount(), 0) << "no welcome waits behind the first";
        TEV::Component* const now = popups->GetCurrentPopup();
        EXPECT_TRUE(!now || now == first) << "no second welcome";
    }
}

TEST_F(MainMenuLandscapeGlTest, TheWelcomeNoticeLeavesTheEntriesUncovered)
{
    open();
    if (HasFatalFailure())
        return;
    expectWelcomeClearOfEntries(*game, *menu);
}

// At the first start the window that names the new pilot opens over the menu at once. The
// welcome waits for it to close; a notice that comes meanwhile leaves the window's title and
// controls uncovered. Once the pilot is named, the welcome comes, clear of the menu's entries.
void expectWelcomeAfterTheFirstProfileWindow(CanvasGame& game, Ptr<KQ::Profiles>& profiles,
                                             Ptr<KQ::MainMenuScene>& menu)
{
    // Takes the place of the fixture's list, which already has a profile. Both pointers come in by
    // reference, so the fixture holds the new objects and lets go of them in its own TearDown.
    profiles = new KQ::Profiles;
    game.SetProfiles(profiles);
    menu = new KQ::MainMenuScene;
    game.changeScene(Ptr<Kiln::BaseScene>(menu.Get()));
    game.update(16);
    KQ::UpdateProfileScene* overlay = menu->GetProfileScene();
    ASSERT_NE(overlay, nullptr);
    ASSERT_EQ(overlay->GetStyle(), KQ::UpdateProfileScene::CREATE_FIRST_PROFILE);
    // There may be no popup scene yet, because nothing has been shown so far. Both that and an
    // empty one mean that the welcome is waiting.
    TEV::PopupScene* popups = game.GetPopupScene();
    EXPECT_TRUE(!popups || !popups->GetCurrentPopup()) << "the welcome waits";

    // Another notice comes while the window is open. It is not held back like the welcome, so it
    // has to find a place beside the window's parts. It stays for 3000 ms.
    game.CreateAndShowPopup("A friend is online.", "common/info_bg.png", Kiln::String(), 3000, Kiln::String(), false,
                            Kiln::String(), 72, nullptr);
    popups = game.GetPopupScene();
    ASSERT_NE(popups, nullptr);
    // 60 frames, 960 ms: time for the notice to unfold, so that its full size is what gets
    // compared.
    for (int i = 0; i < 60; ++i)
        game.update(16);
    ASSERT_TRUE(covercheck::shown(*overlay->createTitle));
    TEV::Component* notice = popups->GetCurrentPopup();
    ASSERT_NE(notice, nullptr);
    covercheck::OnPicture const n = covercheck::onPicture(*notice);
    EXPECT_TRUE(n.Inside(0.001f)) << covercheck::said(n);
    size_t shownParts = 0;
    for (const auto& part : overlay->createWindow->GetChildren()) {
        // The window holds parts for other uses too; those not shown at the moment cannot be
        // covered and do not count.
        if (!covercheck::shown(*part))
            continue;
        ++shownParts;
        covercheck::OnPicture const e = covercheck::onPicture(*part);
        EXPECT_FALSE(n.Meets(e)) << "the notice (" << covercheck::said(n) << ") covers a " << part->GetTEVClassName()
                                 << " (" << covercheck::said(e) << ")";
    }
    // Guards the loop above: if hardly anything had been visible, it would have passed without
    // comparing much.
    EXPECT_GT(shownParts, 8u) << "the title and the controls";
    // 200 more frames make 4160 ms in all since the notice came, beyond its 3000 ms. The screen
    // has to be free again, so that the next notice can only be the welcome.
    for (int i = 0; i < 200; ++i)
        game.update(16);
    ASSERT_EQ(popups->GetCurrentPopup(), nullptr) << "that notice has gone";

    // Puts the name straight into the box, without a keyboard, and then taps the button like a
    // player. The window must close itself after that, which is what the welcome has been waiting
    // for.
    overlay->createNameBox->SetTextInternal("Vega", 0, 0, 0, 0, true, false, false);
    Kiln::TapGestureEvent tap;
    ASSERT_TRUE(overlay->ProcessGesture(overlay->createButton.Get(), &tap));
    ASSERT_EQ(overlay->GetStyle(), KQ::UpdateProfileScene::HIDDEN);
    for (int i = 0; i < 60; ++i)
        game.update(16);
    ASSERT_NE(popups->GetCurrentPopup(), nullptr) << "the welcome";
    EXPECT_TRUE(covercheck::onPicture(*popups->GetCurrentPopup()).Inside(0.001f));
    // By now the menu lies open, so the welcome is measured against the menu's entries and no
    // longer against the window.
    for (std::string const& cover : covercheck::noticeCovers(game))
        ADD_FAILURE() << cover;
}

TEST_F(MainMenuGlTest, TheWelcomeWaitsForTheFirstProfileWindow)
{
    expectWelcomeAfterTheFirstProfileWindow(*game, profiles, menu);
}

TEST_F(MainMenuLandscapeGlTest, TheWelcomeWaitsForTheFirstProfileWindow)
{
    expectWelcomeAfterTheFirstProfileWindow(*game, profiles, menu);
}

TEST_F(MainMenuDesktopGlTest, TheWelcomeWaitsForTheFirstProfileWindow)
{
    expectWelcomeAfterTheFirstProfileWindow(*game, profiles, menu);
}

// The notice mark on the profile's name (a long one, cut) stands beside its letters, not
// over the first of them, in a tall and in a wide window.
void expectTheNoticeMarkBesideTheName(KQ::MainMenuScene& menu)
{
    TEV::BMLabel* name = menu.GetProfileNameLabel();
    TEV::Area* mark = menu.GetNoticeMark();
    ASSERT_TRUE(name && mark);
    // The mark must be a child of the name, since its position is then in the name's own units and
    // can be compared with the letters below.
    ASSERT_EQ(mark->GetParent(), name);
    // The name's laid-out letters in its own units, as drawing lays them out in its box.
    Kiln::TextSimple* letters = name->GetTextObject();
    ASSERT_TRUE(letters);
    // The text gets the label's size at position 0, so its first letter comes out relative to the
    // label, as the mark's place does.
    letters->SetPosition(0.0f, 0.0f);
    letters->SetSize(name->GetWidth(), name->GetHeight());
    float const inkLeft = letters->GetTextX();
    // The mark is placed by its pivot, so what lies to the right of that point is the width times
    // the scale times the rest of the pivot. At x 0 with a width of 40, a scale of 0.5 and a pivot
    // of 0.5 the right edge is at 10.
    float const markRight = mark->GetX() + mark->GetWidth() * mark->GetScaleX() * (1.0f - mark->GetPivot().x);
    EXPECT_LE(markRight, inkLeft) << "the mark covers the start of \"" << name->GetText() << "\"";
}

TEST_F(MainMenuGlTest, TheNoticeMarkStandsBesideTheProfilesName)
{
    shoot("main_menu_center.png");
    if (HasFatalFailure())
        return;
    expectTheNoticeMarkBesideTheName(*menu);
}

TEST_F(MainMenuLandscapeGlTest, TheNoticeMarkStandsBesideTheProfilesName)
{
    // A wide window shows the name in another place and gives it another width than a tall one, so
    // the mark is checked in both.
    shoot("main_menu_landscape.png");
    if (HasFatalFailure())
        return;
    expectTheNoticeMarkBesideTheName(*menu);
}

// A window wider than the centre sees the side panels beside it from the start: their labels
// stand on the panels' frames, not on the bare space behind them.
TEST_F(MainMenuLandscapeGlTest, TheSidePanelsSeenBesideTheCentreHaveTheirFrames)
{
    shoot("main_menu_landscape.png", false);
    if (HasFatalFailure())
        return;
    // The frame and the panel's contents are separate things: the contents wait for the first
    // visit, while the frame has to be there as soon as the window is wide enough to see it.
    EXPECT_FALSE(menu->IsLeftSideLoaded()) << "not visited yet";
    ASSERT_TRUE(menu->GetSideFrameTop(false)) << "the left panel's frame";
    ASSERT_TRUE(menu->GetSideFrameTop(true)) << "the right panel's frame";
    for (bool const right : {false, true}) {
        TEV::Area const& frame = *menu->GetSideFrameTop(right);
        EXPECT_TRUE(frame.IsVisible());
        // Reads the value the frame is set to and not the animated one, so a fade that is still
        // running does not matter.
        EXPECT_GT(frame.modelValues.colour.a, 0);
    }
}

// In the right view the avatar waits at the centre's foot: a window that shows the whole
// cockpit sees it there, and the name under it would lie over it.
TEST_F(MainMenuLandscapeGlTest, TheRightViewLeavesTheAvatarUncovered)
{
    shoot("main_menu_landscape.png");
    if (HasFatalFailure())
        return;
    // The view changes without animation; the 30 frames let the remaining movements and fades come
    // to rest before places are compared.
    menu->LookRight(false);
    for (int i = 0; i < 30; ++i)
        game->update(16);
    TEV::BMLabel* name = menu->GetProfileNameLabel();
    TEV::Component* holder = menu->GetAvatarHolder();
    float const half = holder->GetWidth() / 2;
    bool const apart = name->GetX() + name->GetWidth() <= holder->GetX() - half ||
                       name->GetX() >= holder->GetX() + half ||
                       name->GetY() + name->GetHeight() <= holder->GetY() - holder->GetHeight() / 2 ||
                       name->GetY() >= holder->GetY() + holder->GetHeight() / 2;
    // The name may either stand clear of the avatar or be out of sight, whether hidden or faded to
    // alpha 0. What is ruled out is a visible name over the avatar.
    EXPECT_TRUE(apart || name->animatedValues.colour.a == 0 || !name->IsVisible()) << "the name over the avatar";
}

TEST_F(MainMenuLandscapeGlTest, TheCentreViewWithEitherListOpen)
{
    for (bool const multiplayer : {false, true}) {
        SCOPED_TRACE(multiplayer);
        // Each round opens a new menu, so the second list is opened in a fresh one and not after
        // the first has been folded away.
        shoot(multiplayer ? "main_menu_landscape_multiplayer.png" : "main_menu_landscape.png", multiplayer);
        if (HasFatalFailure())
            return;
        expectListClear();
    }
}

// Windows of the desktop, each list open, the menu made at the window's size or made at
// another and the window then resized to it: the same rules as above, and the resized menu
// lays out as one made at that size.
struct MenuWindow {
    int width, height;
    // The size the menu was made at before the window took its own; 0: made at its size.
    int fromWidth, fromHeight;
};

class MainMenuWindowGlTest : public MainMenuGlTest, public ::testing::WithParamInterface<MenuWindow> {
protected:
    MainMenuWindowGlTest()
    {
        // The parameter is already set when the fixture is constructed, so the size can be taken
        // from it here, before SetUp makes the canvas.
        canvasWidth = GetParam().width;
        canvasHeight = GetParam().height;
    }
    // The surface at the given size, as the platform reports a window's new size, and a frame
    // for the game to see it.
    void surface(int width, int height)
    {
        // The game is not told of the change; it has to notice the new numbers by itself during
        // the frame that follows.
        g_s3eSurfaceGlobals.width = width;
        g_s3eSurfaceGlobals.height = height;
        game->update(16);
    }
};

// Where the menu's parts lie, in the root's units, to compare two menus.
std::vector<std::string> menuLayout(KQ::Game& game, KQ::MainMenuScene& menu)
{
    std::vector<std::string> at;
    // One line for each part: its place in the list, its class and its rectangle. Rounding to
    // whole units keeps tiny differences of floating point from counting, and the leading number
    // tells which part differs.
    auto add = [&](TEV::Component* c) {
        char line[160];
        std::snprintf(line, sizeof line, "%zu %s %.0f %.0f %.0f %.0f", at.size(), c->GetTEVClassName(), c->GetX(),
                      c->GetY(), c->GetWidth(), c->GetHeight());
        at.push_back(line);
    };
    add(menu.GetMenu());
    for (const auto& child : menu.GetMenu()->GetChildren())
        if (child->IsVisible())
            add(child.Get());
    for (TEV::Component* c :
         {static_cast<TEV::Component*>(menu.GetAvatarHolder()),
          static_cast<TEV::Component*>(menu.GetProfileNameLabel()), static_cast<TEV::Component*>(menu.GetGameBox()),
          static_cast<TEV::Component*>(menu.GetExtraLabel()), static_cast<TEV::Component*>(menu.GetHintLabel())})
        add(c);
    // And every picture and label of the cockpit the centre view shows, but the debris
    // drifting past.
    float const seen = float(game.GetVirtualScreen()->virtualScreenWidth);
    // The left edge of what the centre view shows. The view's middle stays at 1792: a screen 1536
    // wide begins at 1024, and one 2048 wide begins at 768.
    float const left = 1024 + (1536 - seen) / 2;
    for (const auto& child : menu.GetRoot()->GetChildren())
        if (child->GetName() != Kiln::String("ifo") && child->GetX() + child->GetWidth() > left &&
            child->GetX() < left + seen)
            add(child.Get());
    return at;
}

TEST_P(MainMenuWindowGlTest, TheCentreViewWithEitherListOpen)
{
    MenuWindow const w = GetParam();
    for (bool const multiplayer : {false, true}) {
        SCOPED_TRACE(multiplayer);
        std::string name = "main_menu_" + std::to_string(w.width) + "x" + std::to_string(w.height);
        if (w.fromWidth)
            name += "_resized";
        name += multiplayer ? "_multiplayer.png" : "_singleplayer.png";
        // The menu is built at the first size with its list already open, and then the window
        // changes. That is the harder case, as places worked out while building have to be worked
        // out again.
        if (w.fromWidth) {
            surface(w.fromWidth, w.fromHeight);
            open(multiplayer);
            surface(w.width, w.height);
            for (int i = 0; i < 30; ++i)
                game->update(16);
            // The picture is taken here and not through shoot, because shoot would open a new menu
            // at the new size and so lose the resized one.
            kgfx::test::Image shot;
            ASSERT_TRUE(shootScenes(*game, {menu.Get()}, name.c_str(), shot, CIwColour{0, 0, 0, 255}));
        } else {
            shoot(name.c_str(), multiplayer);
        }
        if (HasFatalFailure())
            return;
        expectListClear();
        expectTheNoticeMarkBesideTheName(*menu);
        if (w.fromWidth) {
            // The layout is noted before open replaces the menu. The second one is built with the
            // window at its final size, so both lists describe the same size reached in two ways.
            std::vector<std::string> const resized = menuLayout(*game, *menu);
            open(multiplayer);
            std::vector<std::string> const started = menuLayout(*game, *menu);
            auto joined = [](const std::vector<std::string>& lines) {
                std::string all;
                for (const std::string& line : lines)
                    all += line + "\n";
                return all;
            };
            // The count has to agree first, since the loop reads both lists by one index. On a
            // difference both are printed in full.
            ASSERT_EQ(resized.size(), started.size()) << joined(resized) << "----\n" << joined(started);
            for (size_t i = 0; i < resized.size(); ++i)
                EXPECT_EQ(resized[i], started[i]) << "a resize lays out as a start at the size";
        }
    }
}

// Every view of the menu at the window's size, started there or resized to it, through the
// picture checks: the centre with the welcome notice over it, the left and the right view;
// none of the side views' labels runs out of the window.
TEST_P(MainMenuWindowGlTest, EachViewAndTheWelcome)
{
    MenuWindow const w = GetParam();
    std::string const stem =
        "main_menu_" + std::to_string(w.width) + "x" + std::to_string(w.height) + (w.fromWidth ? "_resized" : "");
    if (w.fromWidth)
        surface(w.fromWidth, w.fromHeight);
    menu = new KQ::MainMenuScene;
    game->changeScene(Ptr<Kiln::BaseScene>(menu.Get()));
    game->update(16);
    // The resize comes right after the first frame, when the welcome is already on its way, so the
    // notice too has to find its place again.
    if (w.fromWidth)
        surface(w.width, w.height);
    for (int i = 0; i < 60; ++i)
        game->update(16);
    TEV::PopupScene* popups = game->GetPopupScene();
    ASSERT_TRUE(popups && popups->GetCurrentPopup()) << "the welcome";
    // Shown before a resize, it is still on the picture after it.
    covercheck::OnPicture const welcome = covercheck::onPicture(*popups->GetCurrentPopup());
    EXPECT_TRUE(welcome.Inside(0.001f)) << covercheck::said(welcome);
    kgfx::test::Image shot;
    ASSERT_TRUE(
        shootScenes(*game, {menu.Get(), popups}, (stem + "_welcome.png").c_str(), shot, CIwColour{0, 0, 0, 255}));
    // The hint line under the welcome stands down while it is up and comes back after it.
    ASSERT_NE(menu->GetHintLabel(), nullptr);
    // The hint line and the welcome would share the same space. The line is therefore checked
    // twice: hidden while the notice is up, visible again once it has folded.
    EXPECT_FALSE(menu->GetHintLabel()->IsVisible());
    // At most 500 frames, 8 s, so a notice that stays fails at the next check and does not hang
    // the test.
    for (int i = 0; i < 500 && popups->GetCurrentPopup(); ++i)
        game->update(16);
    EXPECT_EQ(popups->GetCurrentPopup(), nullptr) << "the welcome folds";
    for (int i = 0; i < 30; ++i)
        game->update(16);
    EXPECT_TRUE(menu->GetHintLabel()->IsVisible());
    for (bool const right : {false, true}) {
        SCOPED_TRACE(right ? "right" : "left");
        if (right)
            menu->LookRight(false);
        else
            menu->LookLeft(false);
        for (int i = 0; i < 30; ++i)
            game->update(16);
        std::string const name = stem + (right ? "_right.png" : "_left.png");
        ASSERT_TRUE(shootScenes(*game, {menu.Get()}, name.c_str(), shot, CIwColour{0, 0, 0, 255}));
        // The labels stand at the outer edges of the side views, so they are the first to run out
        // of a narrow window. Their accessors are asked only after the look that builds their
        // panel.
        for (TEV::BMLabel* label : right
                                       ? std::vector<TEV::BMLabel*>{menu->GetMoreGamesLabel(), menu->GetCreditsLabel()}
                                       : std::vector<TEV::BMLabel*>{menu->GetAchievementsLabel()}) {
            ASSERT_NE(label, nullptr);
            EXPECT_TRUE(covercheck::onPicture(*label).Inside(0.001f))
                << name << ": \"" << label->GetText() << "\" runs out of the window";
        }
    }
}

// Three sizes started directly, two tall ones and a wide one, and the same three reached by a
// resize from the other shape, so that both changes are covered, wide to tall and tall to wide.
INSTANTIATE_TEST_SUITE_P(Sizes, MainMenuWindowGlTest,
                         ::testing::Values(MenuWindow{600, 800, 0, 0}, MenuWindow{540, 720, 0, 0},
                                           MenuWindow{1000, 500, 0, 0}, MenuWindow{600, 800, 1000, 500},
                                           MenuWindow{540, 720, 1000, 500}, MenuWindow{1000, 500, 600, 800}));

// The profile panel and the extras, each built on its first visit.
TEST_F(MainMenuGlTest, TheSidePanels)
{
    shoot("main_menu_center.png");
    if (HasFatalFailure())
        return;
    kgfx::test::Image shot;
    // From here on the view goes from the centre to the left and then straight to the right, so
    // the right panel is also shown to be built without passing the centre.
    menu->LookLeft(false);
    for (int i = 0; i < 30; ++i)
        game->update(16);
    ASSERT_TRUE(shootScenes(*game, {menu.Get()}, "main_menu_left.png", shot, CIwColour{0, 0, 0, 255}));
    EXPECT_TRUE(menu->IsLeftSideLoaded());
    EXPECT_TRUE(menu->GetHeaderNameLabel()->IsVisible());
    menu->LookRight(false);
    for (int i = 0; i < 30; ++i)
        game->update(16);
    ASSERT_TRUE(shootScenes(*game, {menu.Get()}, "main_menu_right.png", shot, CIwColour{0, 0, 0, 255}));
    EXPECT_TRUE(menu->IsRightSideLoaded());
}

// A picture drawn with twice the pixels of its listed size passes the check of every drawn
// scene where it is shown at that size, and fails it shown larger (it would be soft in a window
// twice the design size); one drawn with four, up to twice its listed size.
TEST_F(MainMenuGlTest, APictureDrawnAtTwiceItsSizeFailsTheCheckWhenShownLarger)
{
    open();
    Ptr<TEV::Area> planted = new TEV::Area("flightScene/human.png", TEV::Area::BG_IMAGE);
    ASSERT_NE(planted->GetTexture(), nullptr);
    // These two facts about the picture carry the test: 96 units wide with 2 pixels a unit make
    // 192 pixels. If the picture were replaced by another, the sizes below would have to change
    // with it.
    ASSERT_EQ(planted->GetTexture()->resolve().pixelScale, 2);
    ASSERT_EQ(planted->GetTexture()->getVirtualWidth(), 96);
    // In the top frame of the centre view, over no text or control.
    planted->SetPosition(1400, 280);
    planted->SetDrawLayer(7);
    menu->GetRoot()->Add(Ptr<TEV::Component>(planted.Get()));
    kgfx::test::Image shot;
    auto const shownAt = [&](float side) {
        planted->SetSize(side, side);
        game->update(16);
        return shootScenes(*game, {menu.Get()}, nullptr, shot);
    };
    // In a window of twice the design size, 96 units take 192 pixels, just what the picture has.
    // Shown at 192 units it would need 384 and be stretched. The macro in the next line passes
    // only if the check reports that failure, with the given text.
    EXPECT_TRUE(shownAt(96));
    EXPECT_NONFATAL_FAILURE(shownAt(192), "its picture listed at 96 x 96");
    // Drawn with four pixels a unit, for a place that shows it twice as large: it passes at
    // twice its listed size and fails past that.
    planted->SetTexture("final/cash.png");
    ASSERT_EQ(planted->GetTexture()->resolve().pixelScale, 4);
    ASSERT_EQ(planted->GetTexture()->getVirtualWidth(), 96);
    EXPECT_TRUE(shownAt(192));
    // With 4 pixels a unit the picture has 384 pixels. At 192 units it needs just those in a
    // doubled window, while at 240 it would need 480.
    EXPECT_NONFATAL_FAILURE(shownAt(240), "(4 pixels a unit)");
    planted->RemoveFromParent();
}

// The cockpit alive after three seconds (lamps lit, the hint changed), halfway through the
// pan to the left, and the news window opened on the right.
TEST_F(MainMenuGlTest, ThePanTheLampsAndTheNewsWindow)
{
    shoot("main_menu_center.png");
    if (HasFatalFailure())
        return;
    kgfx::test::Image shot;
    // A fixed start for the looks' generator makes the lamps, the debris and the hint the same in
    // every run, so the picture can be compared from run to run.
    game->GetLooksRandom() = Kiln::Random(7);
    for (int i = 0; i < 200; ++i)
        game->update(16);
    ASSERT_TRUE(shootScenes(*game, {menu.Get()}, "main_menu_alive.png", shot, CIwColour{0, 0, 0, 255}));
    menu->LookLeft(true);
    // 30 frames are 480 ms, about half of the pan.
    for (int i = 0; i < 30; ++i)
        game->update(16);
    // Halfway, the centre's texts slide out past the window's edge as they fade: the check
    // of cut texts holds for the views, not between them.
    auto const check = drawnSceneCheck;
    // The check is switched off for this one picture and put back right after it, so the news
    // picture below is checked again.
    drawnSceneCheck = nullptr;
    ASSERT_TRUE(shootScenes(*game, {menu.Get()}, "main_menu_pan_left.png", shot, CIwColour{0, 0, 0, 255}));
    drawnSceneCheck = check;
    menu->LookRight(true);
    // 80 frames, 1280 ms: the pan to the right has ended, and with it the right panel exists,
    // without which the news window would not open.
    for (int i = 0; i < 80; ++i)
        game->update(16);
    // No news server here (the configured host is a reserved name): the window shows the
    // bundle's news page, drawn over the scenes as the game draws its web views.
    s3eOSExecSetOpener_internal(openNothing);
    // Web views are drawn by this separate drawer, which is started and stopped with the test as
    // its owner. The page is closed before the drawer stops.
    Kiln::WebViewDrawer::Start(this);
    menu->ShowNews(true);
    for (int i = 0; i < 40; ++i)
        game->update(16);
    EXPECT_TRUE(menu->IsNewsShown());
    Kiln::BaseScene* page = game->GetWebViewScene();
    ASSERT_NE(page, nullptr) << "the page opened";
    ASSERT_TRUE(shootScenes(*game, {menu.Get(), page}, "main_menu_news.png", shot, CIwColour{0, 0, 0, 255}));
    TEV::Component* middle = nullptr;
    for (const auto& child : menu->GetRoot()->GetChildren())
        if (child->HasName(Kiln::String("_newsSurface")))
            middle = child->GetChildren().at(1).Get();
    ASSERT_NE(middle, nullptr);
    // The rectangle is drawn in by 60 on each side, so that the window's own frame does not count
    // as content. More than 1 % of the rest must differ from the background.
    EXPECT_GT(inkShare(shot, middle->GetRectInSurfacePixels(60, 60, 60, 60, true)), 0.01)
        << "the window's page has something to read";
    game->CloseWebView();
    game->update(16);
    Kiln::WebViewDrawer::Stop(this);
    s3eOSExecSetOpener_internal(nullptr);
}

// After a login over the centre view: the link question, its answer, then the consent
// window; and the more-games window without a list.
TEST_F(MainMenuGlTest, TheLinkQuestionTheConsentAndTheMoreGamesWindow)
{
    Ptr<TEV::Profile> profile = game->GetActiveProfile();
    // The account is set before the menu opens, because the question's text names the account's
    // login.
    profile->onlineAccount = new Kiln::OnlineAccount;
    profile->onlineAccount->login = "kormidelnik_77";
    shoot("main_menu_center.png");
    if (HasFatalFailure())
        return;
    // Gives the topmost window scene, or null when none is open. It is called again at each use,
    // since the dialog's scene comes and goes during the test.
    auto window = [&]() -> Kiln::BaseScene* {
        for (unsigned i = game->GetSceneCount(); i-- > 0;)
            if (dynamic_cast<TEV::UIWindowScene*>(game->GetScene(i)))
                return game->GetScene(i);
        return nullptr;
    };
    kgfx::test::Image shot;
    menu->ShowSyncDialog();
    for (int i = 0; i < 30; ++i)
        game->update(16);
    ASSERT_NE(window(), nullptr);
    ASSERT_TRUE(
        shootScenes(*game, {menu.Get(), window()}, "main_menu_link_question.png", shot, CIwColour{0, 0, 0, 255}));
    // Taken before the first push, because the menu forgets its dialog as soon as it is answered;
    // the same pointer is needed once more for the OK.
    KQ::SyncDialog* dialog = menu->GetSyncDialog();
    ASSERT_NE(dialog, nullptr);
    TEV::UIButtonEvent push;
    dialog->ProcessGesture(dialog->GetSubmitButton()->GetAccepterFace(), &push);
    for (int i = 0; i < 10; ++i)
        game->update(16);
    ASSERT_TRUE(
        shootScenes(*game, {menu.Get(), window()}, "main_menu_link_accepted.png", shot, CIwColour{0, 0, 0, 255}));
    dialog->ProcessGesture(dialog->GetSubmitButton()->GetAccepterFace(), &push);
    for (int i = 0; i < 30; ++i)
        game->update(16);
    EXPECT_EQ(window(), nullptr);
    menu->ShowGDPRWindow();
    for (int i = 0; i < 150; ++i)
        game->update(16);
    ASSERT_TRUE(shootScenes(*game, {menu.Get()}, "main_menu_consent.png", shot, CIwColour{0, 0, 0, 255}));
    // The consent window lies on the menu's root and not on the scene stack, so the helper above
    // does not find it and it is closed through the root's children.
    for (const auto& child : menu->GetRoot()->GetChildren())
        if (auto* consent = dynamic_cast<KQ::GDPRWindow*>(child.Get()))
            consent->CloseWindow(false);
    game->update(16);
    // Nothing cached from a server: the bundle's list of the maker's games.
    menu->ShowMoreGames();
    for (int i = 0; i < 30; ++i)
        game->update(16);
    ASSERT_NE(window(), nullptr);
    ASSERT_TRUE(shootScenes(*game, {menu.Get(), window()}, "main_menu_more_games.png", shot, CIwColour{0, 0, 0, 255}));
    auto* scene = dynamic_cast<TEV::UIWindowScene*>(window());
    ASSERT_NE(scene, nullptr);
    // The cast is used only if the scene has a window, so a scene without one gives a null list
    // and fails at the next check.
    TEV::UIScrollArea* list =
        scene->GetWindow() ? dynamic_cast<TEV::MoreGamesWindow*>(scene->GetWindow())->GetScroll() : nullptr;
    ASSERT_NE(list, nullptr);
    // An empty frame leaves some 5 % for its rim and corners; three games' pictures near 40 %.
    EXPECT_GT(inkShare(shot, list->GetRectInSurfacePixels(0, 0, 0, 0, true)), 0.15) << "the window lists games";
}

TEST_F(MainMenuGlTest, TheMoreGamesWindowDrawsTheCachedSections)
{
    // The cached list: an untitled section under a divider and the board games; an item whose
    // picture is not here and the disabled expansions stay out.
    Ptr<Kiln::Config> cached = Kiln::Config::LoadFromYamlString(Kiln::String(
        "ts: 1700000000\n"
        "uptodate: false\n"
        "sections:\n"
        "- section_id: -1\n"
        "  games:\n"
        "  - {image: Friendlist/app_icon_2.png, width: 300, height: 300, titleHeight: 60, title: Amber Vale,"
        " url: 'https://games.example.test/amber'}\n"
        "  - {image: Friendlist/app_icon_3.png, width: 300, height: 300, titleHeight: 60, title: Harborlight,"
        " url: 'https://games.example.test/harbor'}\n"
        "- divider: {path: common/window_panel.png, width: 900, height: 12, offset: 30, yModifier: 20}\n"
        "  section_id: 2\n"
        "  games:\n"
        "  - {image: Friendlist/app_icon_1.png, width: 300, height: 300, titleHeight: 60, title: Skeldon board game}\n"
        "  - {image: moreGames/not_yet.png, width: 300, height: 300, titleHeight: 60, title: Missing}\n"
        "- section_id: 0\n"
        "  games:\n"
        "  - {image: Friendlist/app_icon_1.png, width: 300, height: 300, titleHeight: 60, title: Hidden}\n"));
    // The folder may not exist on a fresh system, and the file could then not be saved. The list
    // is stored before the menu is made, so it is in place when the window asks for it.
    Kiln::Utils::CreateDirectories(TEV::MoreGamesData::GetConfigFolderPath());
    ASSERT_TRUE(cached->SaveAsFile(TEV::MoreGamesData::GetConfigPath().c_str(), Kiln::Config::COMPRESSION_NONE));
    menu = new KQ::MainMenuScene;
    game->changeScene(Ptr<Kiln::BaseScene>(menu.Get()));
    game->update(16);
    menu->ShowMoreGames();
    for (int i = 0; i < 30; ++i)
        game->update(16);
    TEV::UIWindowScene* scene = nullptr;
    for (unsigned i = game->GetSceneCount(); i-- > 0 && !scene;)
        scene = dynamic_cast<TEV::UIWindowScene*>(game->GetScene(i));
    ASSERT_NE(scene, nullptr);
    auto* window = dynamic_cast<TEV::MoreGamesWindow*>(scene->GetWindow());
    ASSERT_NE(window, nullptr);
    const auto& placed = window->GetScroll()->GetCanvas()->GetChildren();
    // The count by the list above: the first section has two games, the second has one with a
    // picture and one without, and the third is disabled. That gives 2 rows and 2 plus 1 items.
    // The divider is no row and is not counted.
    int rows = 0, items = 0;
    for (const auto& child : placed)
        if (auto* row = dynamic_cast<TEV::MoreGamesWindow::Row*>(child.Get())) {
            ++rows;
            items += int(row->GetChildren().size());
        }
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(items, 3);
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {menu.Get(), scene}, "more_games.png", shot, CIwColour{0, 0, 0, 255}));
}

}  // namespace

// ---- The menu under the window system's mouse -----------------------------------------------

// The menu in a small portrait window (the 600 x 800 shape), pressed and released by the
// mouse: the platform's events, the gesture engine and the scene, 20 ms a frame.
class MainMenuMouseTest : public WindowGameFixture {
protected:
    void SetUp() override
    {
        s3eOSExecSetOpener_internal(keepOpenedPage);
        bringUpWindowGame(540, 720);
        if (HasFatalFailure())
            return;
        session = new KQ::GameSession;
        // The session comes before the profiles and the menu, the same order in which the other
        // fixtures prepare a game. TearDown goes the other way and takes the scenes first.
        game->changeGameSession(session, true);
        profiles = new KQ::Profiles;
        Ptr<KQ::Profile> profile = new KQ::Profile(Kiln::String("Ada"));
        profiles->AddProfile(profile.Get(), true);
        game->SetProfiles(profiles);
        menu = new KQ::MainMenuScene;
        game->changeScene(Ptr<Kiln::BaseScene>(menu.Get()));
        for (int i = 0; i < 30; ++i)
            frame();
    }
    void TearDown() override
    {
        menu = nullptr;
        // The window may have failed to come up, in which case there is no game to clean. The
        // opener is given back after the base has ended the game.
        if (game) {
            game->ClearScenes();
            game->SetProfiles(nullptr);
            game->changeGameSession(nullptr, true);
        }
        session = nullptr;
        profiles = nullptr;
        WindowGameFixture::TearDown();
        s3eOSExecSetOpener_internal(nullptr);
    }
    // A click with the small wobble of a hand on a mouse, then the menu's second to answer
    // and the accordion's glide.
    void click(TEV::Component& c)
    {
        // The place is worked out once, before the press. The pointer then moves one pixel while
        // the button is down: such a small movement must still count as a tap and not as the start
        // of a drag.
        std::pair<int, int> const at = WindowPixelOf(c);
        mouse(SDL_MOUSEBUTTONDOWN, at);
        mouse(SDL_MOUSEMOTION, {at.first + 1, at.second});
        mouse(SDL_MOUSEBUTTONUP, {at.first + 1, at.second});
        // 60 frames of 20 ms, 1.2 s. The next click works out its place anew, so the list must
        // have come to rest by then.
        for (int i = 0; i < 60; ++i)
            frame();
    }

    Ptr<KQ::GameSession> session;
    Ptr<KQ::Profiles> profiles;
    Ptr<KQ::MainMenuScene> menu;
};

// With the single-player modes open, the longer list, one click on the other header opens
// its modes and closes the first, and one click back does the same the other way.
TEST_F(MainMenuMouseTest, OneClickOnAHeaderOpensItsModesAndClosesTheOthers)
{
    TEV::Accordion* entries = menu->GetMenu();
    TEV::BMLabel* single = menu->GetSingleplayerHeader();
    TEV::BMLabel* multi = menu->GetMultiplayerHeader();
    ASSERT_TRUE(entries && single && multi);
    // The first click brings the list into a known state with the longer one open. The other
    // header then lies further down and moves up while the first list folds, which is the case
    // where a click could miss.
    click(*single);
    ASSERT_TRUE(entries->IsExpanded(single));
    click(*multi);
    EXPECT_TRUE(entries->IsExpanded(multi)) << "one click opens the multiplayer modes";
    // An entry of each list is asked as well, so that the header's state and what the player sees
    // agree.
    EXPECT_TRUE(menu->GetEntry(KQ::MainMenuScene::PassAndPlayId)->IsVisible());
    EXPECT_FALSE(menu->GetEntry(KQ::MainMenuScene::CampaignId)->IsVisible());
    click(*single);
    EXPECT_TRUE(entries->IsExpanded(single)) << "one click opens the single-player modes again";
}

// A sideways drag of the mouse turns the cockpit to the next view, quick or slow, from the
// open space, from the menu's entries or from its header; a short or a mostly upright one
// does not.
// Left alone, the idle menu's planets, lamps and debris move in steps: only the frames of a
// step are drawn, the others leave the window's picture as it is. The first frame after the
// mouse moves is drawn.
TEST_F(MainMenuMouseTest, TheIdleMenuDrawsOnlyTheFramesOfItsStepsUntilTheMouseMoves)
{
    using S = KQ::MainMenuScene;
    // At most 1500 frames of 20 ms, 30 s, for the welcome to fold and the idle time to pass; the
    // check after it tells whether the idle rate was reached.
    for (int i = 0; i < 1500 && !menu->IsAtIdleFrameRate(); ++i)
        frame();
    ASSERT_TRUE(menu->IsAtIdleFrameRate());
    // A second of frames of 20 ms.
    constexpr int kFrames = 50;
    // The counter runs on for the whole program, so differences between two readings are used and
    // not its value.
    uint32_t const heldBefore = kgfx::test::framesRepeated();
    for (int i = 0; i < kFrames; ++i)
        frame();
    int const drawn = kFrames - int(kgfx::test::framesRepeated() - heldBefore);
    // The number of idle steps in one second. One more or one fewer is allowed, because the second
    // may begin at any point between two steps.
    int const steps = int(1000.0f / S::kIdleStepMs);
    EXPECT_GE(drawn, steps - 1) << "the menu goes on moving";
    EXPECT_LE(drawn, steps + 1) << "the frames between its steps are not drawn";

    // Just after a step, a scene that comes with nothing moving on it is drawn at once.
    auto drawsNext = [] {
        // Notes the counter now and gives back a question to be asked after the next frame: if the
        // counter has not moved, that frame was drawn and not repeated.
        uint32_t const held = kgfx::test::framesRepeated();
        return [held] { return kgfx::test::framesRepeated() == held; };
    };
    // Runs until a step has just been drawn. The next frame would then normally be a repeated one,
    // so if it is drawn, the new scene must be the reason.
    for (int i = 0; i < 20; ++i) {
        auto const drew = drawsNext();
        frame();
        if (drew())
            break;
    }
    Ptr<TEV::Scene> const still = new TEV::Scene;
    game->AddScene(still.Get());
    auto drew = drawsNext();
    frame();
    EXPECT_TRUE(drew()) << "the frame of a scene that came";
    ASSERT_TRUE(menu->IsAtIdleFrameRate()) << "a still scene keeps the idle rate";
    game->RemoveScene(still.Get());

    // The mouse's move is handled by a frame of its own, so the counter can be compared right
    // after it. It must not have grown: the answer to the pointer has to be drawn without waiting
    // for the next step.
    uint32_t const heldThen = kgfx::test::framesRepeated();
    mouse(SDL_MOUSEMOTION, WindowPixelOf(*menu->GetSingleplayerHeader()));
    EXPECT_FALSE(menu->IsAtIdleFrameRate());
    EXPECT_EQ(kgfx::test::framesRepeated(), heldThen) << "the frame of the mouse's move is drawn";
}

TEST_F(MainMenuMouseTest, ASidewaysDragMovesBetweenTheViews)
{
    using S = KQ::MainMenuScene;
    // The fixture's window.
    float const w = 540.0f, h = 720.0f;
    // Both places are taken while the centre view is showing and used for several strokes, so they
    // are fixed pixels of the window from here on.
    std::pair<int, int> const entries = WindowPixelOf(*menu->GetMenu());
    std::pair<int, int> const header = WindowPixelOf(*menu->GetSingleplayerHeader());
    // A stroke has a start, a way, the number of movements it is split into and the view it must
    // end on. Each one begins on the view the one before left: from the centre to the right and
    // back, then twice to the left and back, then two that must change nothing.
    struct Stroke {
        const char* name;
        std::pair<int, int> from;
        int dx, dy;
        int steps;
        int expected;
    } const strokes[] = {
        {"quick to the left", {int(0.8f * w), int(0.8f * h)}, -300, 0, 4, S::SCREEN_RIGHT},
        {"slow to the right", {int(0.2f * w), int(0.8f * h)}, 300, 10, 40, S::SCREEN_CENTER},
        {"slow to the right on the entries", entries, 200, 0, 40, S::SCREEN_LEFT},
        {"quick to the left on the entries", entries, -200, 0, 4, S::SCREEN_CENTER},
        {"quick to the right on the header", header, 200, 0, 4, S::SCREEN_LEFT},
        {"slow to the left on the header", header, -200, 0, 40, S::SCREEN_CENTER},
        {"too short", entries, -12, 0, 4, S::SCREEN_CENTER},
        {"mostly upright", {int(0.5f * w), int(0.3f * h)}, -60, 250, 8, S::SCREEN_CENTER},
    };
    ASSERT_EQ(menu->GetScreen(), S::SCREEN_CENTER);
    for (Stroke const& s : strokes) {
        SCOPED_TRACE(s.name);
        std::pair<int, int> const to{s.from.first + s.dx, s.from.second + s.dy};
        mouse(SDL_MOUSEBUTTONDOWN, s.from);
        // Splits the way evenly. Four movements for 300 pixels make 75 each, a quick stroke; forty
        // make 7 or 8 each, a slow one. The product is taken before the division, so the last
        // movement lands exactly on the end.
        for (int k = 1; k <= s.steps; ++k)
            mouse(SDL_MOUSEMOTION, {s.from.first + s.dx * k / s.steps, s.from.second + s.dy * k / s.steps});
        mouse(SDL_MOUSEBUTTONUP, to);
        // 1.2 s for the change of view to finish, since the next stroke has to start from a view
        // at rest.
        for (int i = 0; i < 60; ++i)
            frame();
        EXPECT_EQ(menu->GetScreen(), s.expected);
    }
}
