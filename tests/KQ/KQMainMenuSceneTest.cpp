// The main menu's header and counters: cutting long names, the first start's default profile
// and overlay, a profile without an online account, the music at volume 0, the news link a
// notification left, the unread-news counter's first update; and the menu drawn at 1080 x 1920,
// also in the notched-screen layout.
#include "../Kiln/KilnGlFixture.h"
#include "../Kiln/KilnTextTestSupport.h"
#include "../TEV/TEVTestGame.h"
#include "KQSessionFixture.h"

#include "KQAvatar.h"
#include "KQGame.h"
#include "KQMainMenuScene.h"
#include "KQProfiles.h"
#include "KQUpdateProfileScene.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnMusicManager.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/KilnResFontFT.h"
#include "Kiln/Network/KilnOnlineAccount.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVPopupScene.h"
#include "TEV/TEVProfile.h"
#include "s3eDevice.h"
#include "s3eDeviceBackend.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <string>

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

class MainMenuTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        GameSessionFixture<KQ::Game>::SetUp();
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
        GameSessionFixture<KQ::Game>::TearDown();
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
}

TEST_F(MainMenuTest, WithAnAccountTheAvatarShowsTheOfflineMarkWithoutServer)
{
    addProfile("Ann", true);
    open();
    game->update(16.0f);
    EXPECT_TRUE(menu->GetAvatar()->IsOnlineMarkerVisible());
    EXPECT_EQ(menu->GetAvatar()->GetOnlineState(), TEV::Avatar::ONLINE_STATE_OFFLINE);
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

// ---- The menu drawn ------------------------------------------------------------------------

constexpr int kMenuShotWidth = 1080;
constexpr int kMenuShotHeight = 1920;

class MenuShotGame : public TEV::test::UnitScreenGame<KQ::Game> {
public:
    MenuShotGame() : UnitScreenGame(kMenuShotWidth, kMenuShotHeight) {}
};

class MainMenuGlTest : public GlFixture {
protected:
    void SetUp() override
    {
        bringUpGl(kMenuShotWidth, kMenuShotHeight);
        if (IsSkipped() || HasFatalFailure())
            return;
        managerScope = std::make_unique<texttest::ManagerScope>();
        texttest::manager().Add(Kiln::ResFontFT::Create("roboto", true)->AddFont("fonts/Roboto_Medium.ttf", 64, 0));
        texttest::manager().Add(
            Kiln::ResFontFT::Create("roboto_italic", true)->AddFont("fonts/Roboto-Italic.ttf", 64, 0));
        game = new MenuShotGame;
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
        if (game) {
            game->ClearScenes();
            game->SetProfiles(nullptr);
        }
        profiles = nullptr;
        game = nullptr;
        managerScope = nullptr;
        GlFixture::TearDown();
    }
    void shoot(const char* name, kgfx::test::Image& shot)
    {
        menu = new KQ::MainMenuScene;
        game->AddScene(menu.Get());
        menu->update(16);
        ASSERT_TRUE(shootScenes(*game, {menu.Get()}, name, shot, CIwColour{0, 0, 0, 255}));
        game->RemoveScene(menu.Get());
    }
    std::unique_ptr<texttest::ManagerScope> managerScope;
    Ptr<MenuShotGame> game;
    Ptr<KQ::Profiles> profiles;
    Ptr<KQ::MainMenuScene> menu;
};

// The header, the entries and the hint line lie apart, each text inside its box.
void expectApart(KQ::MainMenuScene& menu)
{
    TEV::BMLabel* name = menu.GetProfileNameLabel();
    ASSERT_NE(name->GetTextObject(), nullptr);
    EXPECT_LE(name->GetTextObject()->GetTextWidth(), name->GetWidth());
    TEV::Component* holder = menu.GetAvatar()->GetParent();
    EXPECT_LE(holder->GetY() + 150.0f, name->GetY()) << "the name under the avatar";
    TEV::Button* first = menu.GetEntry(KQ::MainMenuScene::CustomGameId);
    TEV::Button* second = menu.GetEntry(KQ::MainMenuScene::PassAndPlayId);
    EXPECT_LT(name->GetY() + name->GetHeight(), first->GetY() - first->GetHeight() / 2) << "the entries below";
    EXPECT_LT(second->GetY() + second->GetHeight() / 2, menu.GetHintLabel()->GetY()) << "the hint line below";
}

TEST_F(MainMenuGlTest, TheCentreViewPortrait)
{
    kgfx::test::Image shot;
    shoot("main_menu_center.png", shot);
    if (HasFatalFailure())
        return;
    EXPECT_STREQ(menu->GetProfileNameLabel()->GetText(), "Hvězdoslav Ko...");
    expectApart(*menu);
}

TEST_F(MainMenuGlTest, TheCentreViewInTheNotchedLayout)
{
    s3eDeviceOverrideQuery_internal(S3E_DEVICE_OS, 14, nullptr);
    s3eDeviceOverrideQuery_internal(2, -1, "iPhone10,3");
    kgfx::test::Image shot;
    shoot("main_menu_center_notched.png", shot);
    if (HasFatalFailure())
        return;
    // The header moves down by the menu-buttons offset, and the entries with it.
    EXPECT_FLOAT_EQ(menu->GetAvatar()->GetParent()->GetY(), 250.0f + 150.0f + 184.0f);
    expectApart(*menu);
}

}  // namespace
