// The main menu's header and counters: cutting long names, the first start's default profile
// and overlay, a profile without an online account, the music at volume 0, the news link a
// notification left, the unread-news counter's first update; and the menu drawn at 1080 x 1920,
// also in the notched-screen layout.
#include "KQCanvasGameGlFixture.h"
#include "KQSessionFixture.h"

#include "KQAvatar.h"
#include "KQGame.h"
#include "KQMainMenuScene.h"
#include "KQProfiles.h"
#include "KQUpdateProfileScene.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnMusicManager.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/KilnResFontFT.h"
#include "Kiln/Network/KilnOnlineAccount.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/UI/TEVAccordion.h"
#include "TEV/TEVPopupScene.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVHotKey.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVArea.h"
#include "s3eDevice.h"
#include "s3eDeviceBackend.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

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
    void SendClientOnlineState(int state, Kiln::ConfigMapping*) override { sentStates.push_back(state); }
    std::vector<int> sentStates;
};

class MainMenuTest : public GameSessionFixture<MenuGame> {
protected:
    void SetUp() override
    {
        GameSessionFixture<MenuGame>::SetUp();
        s3eFileReadConfig();
        profiles = new KQ::Profiles;
        game->SetProfiles(profiles);
        Kiln::File::fileDelete(KQ::Profile::kCounterFile);
    }
    void TearDown() override
    {
        menu = nullptr;
        game->ClearScenes();
        game->SetProfiles(nullptr);
        GameSessionFixture<MenuGame>::TearDown();
    }
    void open()
    {
        menu = new KQ::MainMenuScene;
        game->changeScene(Ptr<Kiln::BaseScene>(menu.Get()));
        game->update(16.0f);
    }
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
    EXPECT_EQ(menu->GetProfileScene(), overlay);
}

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
    EXPECT_EQ(menu->GetProfileScene()->GetStyle(), KQ::UpdateProfileScene::STYLE_HIDDEN);
    EXPECT_EQ(profiles->GetProfilesCount(), 1) << "no default profile beside it";
    EXPECT_FALSE(menu->GetScoreLabel()->IsVisible()) << "no account, no score";
    EXPECT_TRUE(game->sentStates.empty()) << "no account, no online state";
}

TEST_F(MainMenuTest, WithAnAccountTheAvatarShowsTheOfflineMarkWithoutServer)
{
    addProfile("Ann", true);
    open();
    game->update(16.0f);
    EXPECT_TRUE(menu->GetAvatar()->IsOnlineMarkerVisible());
    EXPECT_EQ(menu->GetAvatar()->GetOnlineState(), TEV::Avatar::ONLINE_STATE_OFFLINE);
    EXPECT_EQ(game->sentStates, std::vector<int>{2}) << "in the game, once";
}

TEST_F(MainMenuTest, AtMusicVolume0TheMenuPlaylistIsChosenButDoesNotPlay)
{
    addProfile("Ann", false);
    game->SetOptions(Ptr<Kiln::Options>(new Kiln::Options("mainmenutest")));
    game->GetOptions()->SetMusicVolume(0.0f, true);
    if (Kiln::MusicManager* music = game->GetMusicManager()) {
        Ptr<Kiln::PlayList> list = new Kiln::PlayList(Kiln::String("menu"));
        list->AddSong(Kiln::String("music/menu.ogg"));
        music->AddPlaylist(list);
    }
    open();
    Kiln::MusicManager const* music = game->GetMusicManager();
    if (music) {
        EXPECT_FALSE(music->isPlaying());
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
        ASSERT_TRUE(file.open("urlNewsData.yaml", "w"));
        ASSERT_TRUE(file.write("url_overview: x\n", 16));
    }
    ASSERT_TRUE(Kiln::File::fileExists("urlNewsData.yaml"));
    Ptr<Kiln::ConfigMapping> link = new Kiln::ConfigMapping;
    link->Set("url_overview", "");
    link->Set("url_detail", "https://example.org/news/1");
    game->SetUrlNewsData(link);
    open();
    EXPECT_EQ(game->GetUrlNewsData(), nullptr);
    EXPECT_FALSE(Kiln::File::fileExists("urlNewsData.yaml"));
    // The menu, its hidden profile overlay and the notices: no news scene.
    for (int i = 0; i < int(game->GetSceneCount()); ++i) {
        Kiln::BaseScene* scene = game->GetScene(i);
        EXPECT_TRUE(dynamic_cast<KQ::MainMenuScene*>(scene) || dynamic_cast<KQ::UpdateProfileScene*>(scene) ||
                    dynamic_cast<TEV::PopupScene*>(scene))
            << i;
    }
}

TEST_F(MainMenuTest, TheMenuDrawsNothingFromTheRulesGenerator)
{
    addProfile("Ann", false);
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
    manager->LoadHotkeysFromConfig();
    open();
    struct Entry {
        const char* name;
        const char* text;
        const char* hotkey;
    };
    static const Entry kEntries[] = {
        {"_mainSingleplayer", "Single player", nullptr},        {"_mainCampaign", "Campaign", "campaign"},
        {"_mainCustomgame", "Custom game", "custom"},           {"_mainTutorial", "Tutorial", "tutorial"},
        {"_mainChallenges", "Expansion challenges", "voidrel"}, {"_mainMultiplayer", "Multiplayer", nullptr},
        {"_mainHotseat", "Pass and play", "passplay"},          {"_mainOnline2", "Online game", "online"},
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
            EXPECT_EQ(key->action.target, item) << e.hotkey;
        }
    }
    for (const char* key : {"settings", "achievements", "languages"})
        EXPECT_NE(manager->FindHotkey(Kiln::String(key)), nullptr) << key;
    EXPECT_EQ(manager->FindHotkey(Kiln::String("settings"))->action.target, menu->GetMusicSwitch());
    // A tap on a header opens its modes; the custom game's entry opens the set-up screen.
    Kiln::TapGestureEvent tap;
    EXPECT_TRUE(menu->ProcessGesture(menu->GetSingleplayerHeader(), &tap));
    EXPECT_TRUE(menu->GetMenu()->IsExpanded(menu->GetSingleplayerHeader()));
    EXPECT_TRUE(menu->ProcessGesture(menu->GetSingleplayerHeader(), &tap));
    EXPECT_TRUE(menu->GetMenu()->IsExpanded(nullptr)) << "a second tap folds them away";
    // Leaving the menu lets go of the music switch's key.
    menu->releaseResources();
    EXPECT_EQ(manager->FindHotkey(Kiln::String("settings"))->action.target, nullptr);
}

TEST_F(MainMenuTest, StartingOnTheExtrasBuildsTheRightPanelOnlyAndHidesTheGamesBadge)
{
    addProfile("Ann", false);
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
    EXPECT_TRUE(menu->IsLeftSideLoaded());
    ASSERT_NE(menu->GetAccountNameLabel(), nullptr);
    EXPECT_STREQ(menu->GetAccountNameLabel()->GetText(), "Tap to log in online");
    ASSERT_NE(menu->GetServicesButton(), nullptr);
    EXPECT_EQ(menu->GetServicesButton()->GetParent(), nullptr);
    EXPECT_STREQ(menu->GetHeaderNameLabel()->GetText(), "Ann");
    EXPECT_EQ(menu->GetScreen(), KQ::MainMenuScene::SCREEN_LEFT);
}

TEST_F(MainMenuTest, DebugModeAddsTheBugReportAndTheMissionListSwitch)
{
    addProfile("Ann", false);
    open();
    EXPECT_EQ(menu->GetBugReportLabel(), nullptr);
    EXPECT_EQ(menu->GetMissionListSwitch(), nullptr);
    game->ClearScenes();
    game->debugMode = true;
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
    EXPECT_LE(game->GetAppLanguages().GetLanguages().size(), 1u);
    EXPECT_FALSE(menu->GetLanguageFlag()->IsVisible());
}

// ---- The menu drawn ------------------------------------------------------------------------

class MainMenuGlTest : public CanvasGameGlFixture {
protected:
    void SetUp() override
    {
        bringUpCanvasGame(1080, 1920);
        if (IsSkipped() || HasFatalFailure())
            return;
        profiles = new KQ::Profiles;
        game->SetProfiles(profiles);
        Ptr<KQ::Profile> profile = new KQ::Profile(Kiln::String("Hvězdoslav Kormidelník"));
        profile->avatar = "avatars/common/female/02.png";
        profile->SetFavouriteColor(Kiln::COLOR_BLUE);
        profiles->AddProfile(profile.Get(), true);
    }
    void TearDown() override
    {
        s3eDeviceClearQueryOverrides_internal();
        menu = nullptr;
        if (game)
            game->SetProfiles(nullptr);
        profiles = nullptr;
        CanvasGameGlFixture::TearDown();
    }
    void shoot(const char* name)
    {
        menu = new KQ::MainMenuScene;
        game->changeScene(Ptr<Kiln::BaseScene>(menu.Get()));
        // The header's modes unfold and the counters settle.
        game->update(16);
        menu->ProcessGesture(menu->GetSingleplayerHeader(), &tapEvent);
        for (int i = 0; i < 90; ++i)
            game->update(16);
        kgfx::test::Image shot;
        ASSERT_TRUE(shootScenes(*game, {menu.Get()}, name, shot, CIwColour{0, 0, 0, 255}));
    }
    Kiln::TapGestureEvent tapEvent;
    Ptr<KQ::Profiles> profiles;
    Ptr<KQ::MainMenuScene> menu;
};

// The menu above the avatar, the name under it, the hint line below the name; each text
// inside its box.
void expectApart(KQ::MainMenuScene& menu)
{
    TEV::BMLabel* name = menu.GetProfileNameLabel();
    ASSERT_NE(name->GetTextObject(), nullptr);
    EXPECT_LE(name->GetTextObject()->GetTextWidth(), name->GetWidth());
    TEV::Component* holder = menu.GetAvatar()->GetParent();
    EXPECT_LE(holder->GetY() + 150.0f, name->GetY()) << "the name under the avatar";
    TEV::Accordion* entries = menu.GetMenu();
    EXPECT_LT(entries->GetY() + entries->GetHeight(), holder->GetY() - 150.0f) << "the menu above the avatar";
    TEV::BMLabel* hint = menu.GetHintLabel();
    EXPECT_LT(name->GetY() + name->GetHeight(), hint->GetY() - hint->GetHeight() / 2) << "the hint line below";
    EXPECT_TRUE(menu.GetEntry(KQ::MainMenuScene::CustomGameId)->IsVisible()) << "the single-player modes open";
}

TEST_F(MainMenuGlTest, TheCentreViewPortrait)
{
    shoot("main_menu_center.png");
    if (HasFatalFailure())
        return;
    EXPECT_STREQ(menu->GetProfileNameLabel()->GetText(), "Hvězdoslav Ko...");
    expectApart(*menu);
}

TEST_F(MainMenuGlTest, TheCentreViewInTheNotchedLayout)
{
    s3eDeviceOverrideQuery_internal(S3E_DEVICE_OS, 14, nullptr);
    s3eDeviceOverrideQuery_internal(2, -1, "iPhone10,3");
    shoot("main_menu_center_notched.png");
    if (HasFatalFailure())
        return;
    // The menu moves down by the menu-buttons offset.
    EXPECT_FLOAT_EQ(menu->GetMenu()->GetY(), 250.0f + 150.0f);
    expectApart(*menu);
}

// The profile panel and the extras, each built on its first visit.
TEST_F(MainMenuGlTest, TheSidePanels)
{
    shoot("main_menu_center.png");
    if (HasFatalFailure())
        return;
    kgfx::test::Image shot;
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

}  // namespace
