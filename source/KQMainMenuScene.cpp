#include "KQMainMenuScene.h"

#include "KQGame.h"

#include "IwDebug.h"
#include "KQAvatar.h"
#include "KQGameStartMenuScene.h"
#include "KQIphoneXHelper.h"
#include "KQProfile.h"
#include "KQTableTexts.h"
#include "KQUpdateProfileScene.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnMusicManager.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnSoundSystem.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnOnlineAccount.h"
#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVPopupScene.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUIManager.h"

#include <algorithm>

namespace KQ {

KILN_DEFINE_CLASS_NAME(MainMenuScene, "MainMenuScene");

const char* const MainMenuScene::kPlaceholderName = "Pilot";
const char* const MainMenuScene::kDefaultAvatar = "avatars/common/male/01.png";

namespace {
// How long the welcome notice stays, in milliseconds.
const int kWelcomeTime = 6000;
// The counter's number before the news server has answered.
const int kFirstNewsCount = 11;
// The news link a notification left behind, in the documents folder.
const char* const kUrlNewsFile = "urlNewsData.yaml";
const char* const kRadioOn = "options/radio_on.png";
const char* const kRadioOff = "options/radio_off.png";

Ptr<TEV::BMLabel> label(const char* font, float w, float h, int size, const CIwColour& colour)
{
    Ptr<TEV::BMLabel> made = new TEV::BMLabel(font, 0, 0, w, h, "", false);
    made->SetFontSize2Scale(size);
    made->SetColor(colour);
    made->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    made->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    made->SetTextAutoresizing(true);
    return made;
}
}  // namespace

MainMenuScene::MainMenuScene(int screen) : screen(screen) {}

MainMenuScene::~MainMenuScene() = default;

Kiln::String MainMenuScene::CutName(const Kiln::String& name)
{
    if (name.getLengthUTF8() < 14)
        return name;
    Kiln::String cut = name.getSubStringUTF8(0, 13);
    cut.Append(Kiln::String("..."));
    return cut;
}

void MainMenuScene::loadResources()
{
    TEV::Scene::loadResources();
    Game* game = GetZUDeze();
    if (game)
        game->lastUsedMode = Game::MODE_MAIN_MENU;
    if (game)
        game->GetAnalytics().SetDialogType(Analytics::DIALOG_OTHERS);
    // The first start: the player begins as the default profile, and the profile overlay
    // opens over the menu to make it the player's own.
    if (Ptr<TEV::Profiles> profiles = game ? game->GetProfiles() : nullptr; profiles && !profiles->GetProfilesCount()) {
        profileScene = new UpdateProfileScene(this, UpdateProfileScene::STYLE_FIRST_START);
        profileScene->SetProfile(profiles->GetActiveProfile());
        if (Profile::AddFirstProfile(*profiles))
            game->AddScene(profileScene.Get());
    }
    if (game)
        gameStrings = game->GetCommonTexts();
    sideTextColour = CIwColour{0, 204, 255, 255};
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

    // The active profile's picture and name.
    Shown const shown = shownProfile();
    avatarHolder = new TEV::Area(TEV::Area::BG_NONE);
    avatarHolder->SetPivot(0.5f, 0.5f);
    avatarHolder->SetSize(390, 367);
    avatarHolder->SetDrawLayer(2);
    avatarHolder->SetAnimLayer(2);
    GetRoot()->Add(avatarHolder);
    avatar = new Avatar;
    avatar->SetPivot(0.5f, 0.5f);
    avatar->SetPosition(390 / 2.0f, 367 / 2.0f);
    avatar->SetAvatarFile(shown.avatarFile);
    avatar->SetAvatarColor(shown.colour);
    avatar->SetDrawLayer(2);
    avatar->SetAnimLayer(2);
    avatarHolder->Add(Ptr<TEV::Component>(avatar.Get()));
    profileNameLabel = label("#roboto", 500, 120, 52, sideTextColour);
    profileNameLabel->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    profileNameLabel->SetText(CutName(shown.name).c_str());
    profileNameLabel->SetDrawLayer(4);
    profileNameLabel->SetAnimLayer(4);
    GetRoot()->Add(profileNameLabel);

    hintLabel = label("#roboto_italic", 740, 165, 40, sideTextColour);
    hintLabel->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    hintLabel->SetDrawLayer(4);
    hintLabel->SetAnimLayer(4);
    GetRoot()->Add(hintLabel);
    for (const char* hint : {"DYK_hint_cockpit_swipe", "DYK_hint_cockpit_avatar", "DYK_hint_cockpit_box"})
        cockpitHints.push_back(Kiln::String(hint));
    // Until the hints take turns, the first one stands.
    if (gameStrings)
        hintLabel->SetText(gameStrings->Msg(cockpitHints.front()).c_str());

    newsBadge = new TEV::Area("common/games_count.png", TEV::Area::BG_IMAGE);
    newsBadge->SetPivot(0.5f, 0.5f);
    newsBadge->SetSize(96, 96);
    newsBadge->SetVisible(false);
    newsBadge->SetDrawLayer(7);
    newsBadge->SetAnimLayer(7);
    newsBadgeLabel = label("fonts/amorpheus.fnt", 76, 72, 40, CIwColour{255, 255, 255, 255});
    newsBadgeLabel->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    newsBadgeLabel->SetVAlign(Kiln::TextStyle::VALIGN_TOP);
    newsBadgeLabel->SetPosition(10, 12);
    newsBadge->Add(Ptr<TEV::Component>(newsBadgeLabel.Get()));
    GetRoot()->Add(newsBadge);
    if (game)
        game->AskUnreadNewsCount();

    // The music: the menu's playlist, playing only with some volume.
    if (game)
        game->StartScenePlaylist(Kiln::String("menu"));
    if (Kiln::SoundSystem* sound = Kiln::Singleton<Kiln::SoundSystem>::GetIfAny(); sound && game && game->GetOptions())
        sound->SetVolume(game->GetOptions()->GetSoundVolume());
    musicSwitch = new TEV::Area(kRadioOff, TEV::Area::BG_IMAGE);
    musicSwitch->SetSize(186, 128);
    musicSwitch->SetDrawLayer(2);
    musicSwitch->SetAnimLayer(2);
    GetRoot()->Add(musicSwitch);
    showMusicState();

    openNewsLink();
    ShowUnreadNewsCounter(kFirstNewsCount, true);
    layOut();
    loaded = true;
    UpdateData();
    if (game && game->GetActiveProfileOnlineAccount())
        game->SendClientOnlineState(2, nullptr);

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
    // The entries start below the header's name (lower on a notched screen).
    float const headerBottom =
        std::max(IphoneXHelper::GetMenuButtonsOffset() + 150.0f + 184.0f, root->GetHeight() * 0.2f) + 184.0f + 120.0f;
    float y = std::max(root->GetHeight() * 0.45f, headerBottom + 130.0f);
    for (TEV::Button* entry : {customGame.Get(), passAndPlay.Get()}) {
        if (!entry)
            continue;
        entry->SetCaptionAutoresize(true);
        entry->SetSize(std::min(700.0f, root->GetWidth() * 0.8f), 140);
        entry->SetPosition(root->GetWidth() / 2, y);
        y += 200.0f;
    }
    // The header above the entries, below the welcome notice: the avatar with the name under
    // it, the music switch beside it on the left, the news counter on the right; the hint
    // line above the status bar. The notched layout moves the header down by the
    // menu-buttons offset.
    float const top = IphoneXHelper::GetMenuButtonsOffset();
    float const w = root->GetWidth();
    float const h = root->GetHeight();
    float const avatarY = std::max(top + 150.0f + 184.0f, h * 0.2f);
    if (avatarHolder)
        avatarHolder->SetPosition(w / 2, avatarY);
    if (profileNameLabel)
        profileNameLabel->SetPosition(w / 2 - 250.0f, avatarY + 184.0f);
    if (musicSwitch)
        musicSwitch->SetPosition(20.0f, avatarY - 64.0f);
    if (newsBadge)
        newsBadge->SetPosition(w - 80.0f, avatarY - 100.0f);
    if (hintLabel)
        hintLabel->SetPosition(std::max(0.0f, w / 2 - 370.0f), h - TEV::StatusBar::kDefaultHeight - 40.0f - 165.0f);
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

MainMenuScene::Shown MainMenuScene::shownProfile()
{
    Shown shown{Kiln::String(kPlaceholderName), Kiln::String(kDefaultAvatar),
                gameStrings ? gameStrings->Msg(Kiln::String("tap_to_login_online")) : Kiln::String(),
                Kiln::COLOR_YELLOW};
    Game* game = GetZUDeze();
    Ptr<TEV::Profile> const profile = game ? game->GetActiveProfile() : nullptr;
    if (!profile)
        return shown;
    shown.name = profile->name;
    shown.avatarFile = profile->avatar;
    shown.colour = profile->GetFavouriteColor();
    if (profile->onlineAccount)
        shown.account = profile->onlineAccount->login;
    return shown;
}

void MainMenuScene::UpdateData()
{
    if (!loaded)
        return;
    Game* game = GetZUDeze();
    Ptr<TEV::Profile> const profile = game ? game->GetActiveProfile() : nullptr;
    if (profile) {
        // The overlay is kept ready for the active profile.
        if (!profileScene) {
            profileScene = new UpdateProfileScene(this, UpdateProfileScene::STYLE_HIDDEN);
            profileScene->SetProfile(profile);
            game->AddScene(profileScene.Get());
        }
        profileScene->SetProfile(profile);
    }
    Shown const shown = shownProfile();
    if (profileNameLabel) {
        profileNameLabel->SetFontSize2Scale(52);
        profileNameLabel->SetText(CutName(shown.name).c_str());
    }
    if (avatar) {
        avatar->SetAvatarFile(shown.avatarFile);
        avatar->SetAvatarColor(shown.colour);
    }
    showMusicState();
    layOut();
}

void MainMenuScene::showMusicState()
{
    Game* game = GetZUDeze();
    Kiln::MusicManager const* music = game ? game->GetMusicManager() : nullptr;
    if (musicSwitch)
        musicSwitch->SetTexture(music && music->isPlaying() ? kRadioOn : kRadioOff);
}

void MainMenuScene::openNewsLink()
{
    Game* game = GetZUDeze();
    Ptr<Kiln::ConfigMapping> const link = game ? game->GetUrlNewsData() : nullptr;
    if (!link)
        return;
    Kiln::String const overview = link->GetValueAsString("url_overview");
    if (!overview.isEmpty()) {
        // The news window is not built yet: the link is said and dropped like a shown one.
        S3E_TRACE("GAME", "Main menu: a news link (%s) waits for the news window", overview.c_str());
    }
    game->SetUrlNewsData(nullptr);
    if (Kiln::File::fileExists(kUrlNewsFile))
        Kiln::File::fileDelete(kUrlNewsFile);
}

void MainMenuScene::ShowUnreadNewsCounter(int count, bool animated)
{
    if (!newsBadge || !newsBadgeLabel)
        return;
    newsBadgeLabel->SetText(Kiln::String::Format("%d", count).c_str());
    newsBadge->SetVisible(true);
    if (animated) {
        newsBadge->clearAnimations();
        newsBadge->SetScaleXY(0.1f, 0.1f);
        newsBadge->BeginAnimation();
        newsBadge->SetScaleXY(1, 1);
        newsBadge->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::ANIM_EASE_QUAD_INOUT);
    }
}

void MainMenuScene::HideUnreadNewsCounter()
{
    if (!newsBadge)
        return;
    newsBadge->clearAnimations();
    newsBadge->SetVisible(false);
}

bool MainMenuScene::update(float ms)
{
    TEV::Scene::update(ms);
    Game* game = GetZUDeze();
    int const unread = game ? game->GetUnreadNewsCount() : 0;
    if (unread >= 1) {
        if (newsBadgeLabel && Kiln::String::Format("%d", unread) != Kiln::String(newsBadgeLabel->GetText()))
            ShowUnreadNewsCounter(unread, !newsBadge->IsVisible());
    } else if (newsBadge && newsBadge->IsVisible()) {
        HideUnreadNewsCounter();
    }
    if (avatar) {
        Kiln::NetClient const* net = game ? game->GetNetClient() : nullptr;
        if (game && game->GetActiveProfileOnlineAccount()) {
            avatar->ShowOnlineState(true);
            avatar->SetOnlineState(net && net->IsConnected() ? TEV::Avatar::ONLINE_STATE_SAME_SESSION
                                                             : TEV::Avatar::ONLINE_STATE_OFFLINE);
        } else {
            avatar->ShowOnlineState(false);
        }
    }
    return true;
}

TEV::Button* MainMenuScene::GetEntry(ButtonId id) const
{
    return (id == CustomGameId ? customGame : passAndPlay).Get();
}

}  // namespace KQ
