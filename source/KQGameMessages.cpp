// The game object's message windows, its three questions (rating, the online hint) and the
// popup placement.
#include "KQGame.h"

#include "KQAchievementPopup.h"
#include "KQCampaignScriptHandler.h"
#include "KQMessageWindowScene.h"
#include "KQSounds.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVComponent.h"
#include "TEV/TEVNetChatMessage.h"
#include "TEV/TEVPopupScene.h"
#include "TEV/TEVProfile.h"
#include "TEV/TEVRegistrationPause.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUIManager.h"

#include "IwDebug.h"
#include "s3eDevice.h"
#include "s3eOSExec.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace KQ {

namespace GameMessagesTimes {
// How long an achievement's popup stays.
constexpr int kAchievementPopupMs = 8000;
}  // namespace GameMessagesTimes

namespace {

void playInfoWindowSound()
{
    if (Sounds* sounds = Sounds::GetIfAny())
        sounds->InfoWindow();
}

}  // namespace

void Game::ShowMessageWindow(const Kiln::String& title, const Kiln::String& text)
{
    // The window this one replaces may hold the campaign script: the new one takes over
    // the hold, or the script would wait for a window that is gone.
    bool heldBefore = false;
    if (messageWindow) {
        Ptr<MessageWindowScene> const old = messageWindow;
        heldBefore = old->HandOverScriptHold();
        RemoveScene(old.Get(), false);
        messageWindow = nullptr;
        messageWindowClosed = false;
    }
    Ptr<MessageWindowScene> const window = new MessageWindowScene(title, text);
    messageWindow = window;
    bool const scriptRunning = campaignScriptHandler && campaignScriptHandler->IsScriptAbleToProcces();
    window->SetScriptState(scriptRunning || heldBefore);
    // Only the scenes that run now are the window's to resume; one the pause menu paused
    // stays paused.
    for (unsigned i = 0; i < GetSceneCount(); ++i) {
        Kiln::BaseScene* scene = GetScene(i);
        if (scene && !scene->paused) {
            scene->Pause();
            messageWindowPaused.push_back(Ptr<Kiln::BaseScene>(scene));
        }
    }
    playInfoWindowSound();
    AddScene(window.Get());
}

void Game::ShowMessageWindow(const Kiln::String& title, const Kiln::String& text,
                             const std::vector<MessageButtonInfo>& buttons)
{
    if (messageWindow && !messageWindowClosed)
        return;
    playInfoWindowSound();
    Ptr<MessageWindowScene> const window = new MessageWindowScene(title, text, buttons);
    messageWindow = window;
    messageWindowClosed = false;
    window->SetScriptState(campaignScriptHandler && campaignScriptHandler->IsScriptAbleToProcces());
    AddScene(window.Get());
    Ptr<Kiln::BaseScene> const main = GetMainScene();
    if (main && !main->paused) {
        main->Pause();
        messageWindowPaused.push_back(main);
    }
}

void Game::CloseMessageWindow()
{
    if (!messageWindow)
        return;
    RemoveScene(messageWindow.Get(), false);
    std::vector<Ptr<Kiln::BaseScene>> const paused = std::move(messageWindowPaused);
    messageWindowPaused.clear();
    for (Ptr<Kiln::BaseScene> const& scene : paused)
        if (GetSceneId(scene.Get()) >= 0 || scene == GetMainScene())
            scene->Resume();
    messageWindowClosed = true;
}

void Game::KeepPausedAfterMessageWindow(Kiln::BaseScene* scene)
{
    messageWindowPaused.erase(
        std::remove_if(messageWindowPaused.begin(), messageWindowPaused.end(),
                       [scene](const Ptr<Kiln::BaseScene>& paused) { return paused.Get() == scene; }),
        messageWindowPaused.end());
}

bool Game::AnswerMessageWindow(size_t button)
{
    if (!messageWindow || messageWindowClosed || button >= messageWindow->buttons.size())
        return false;
    Ptr<MessageWindowScene> const window = messageWindow;
    window->OnButtonTapped(int(button));
    return true;
}

Game::MessageWindow Game::GetMessageWindow() const
{
    if (!messageWindow || messageWindowClosed)
        return MessageWindow{};
    return MessageWindow{true, messageWindow->title, messageWindow->text, messageWindow->buttons};
}

// ---- The rating question ------------------------------------------------------------------

void Game::ShowRateUsWindow(int occasion)
{
    Ptr<TEV::Profile> const profile = GetActiveProfile();
    if ((messageWindow && !messageWindowClosed) || !profile || profile->RatedAlready())
        return;
    S3E_TRACE("GAME", "Rating question asked (occasion %d)", occasion);
    if (!GetCommonTexts())
        return;
    std::vector<MessageButtonInfo> buttons(3);
    buttons[0].label = CommonText("rateus_yes");
    buttons[0].callback = fastdelegate::MakeDelegate(this, &Game::RateUsWinYesCallback);
    buttons[1].label = CommonText("rateus_no");
    buttons[1].callback = fastdelegate::MakeDelegate(this, &Game::RateUsWinNoCallback);
    buttons[2].label = CommonText("rateus_later");
    buttons[2].callback = fastdelegate::MakeDelegate(this, &Game::RateUsWinLaterCallback);
    analytics.RateUs(occasion);
    ShowMessageWindow(CommonText("rateus_title"), CommonText("rateus_text"), buttons);
}

void Game::ShowAchievementPopup(TEV::Achievement* achievement)
{
    if (!achievement)
        return;
    Ptr<AchievementPopup> popup;
    {
        // The banner is no piece of the game: its components take no session ids.
        TEV::RegistrationPause const pause;
        popup = new AchievementPopup(achievement);
    }
    ShowPopup(Ptr<TEV::Component>(popup.Get()), GameMessagesTimes::kAchievementPopupMs,
              Kiln::String("AchievementUnlocked"), nullptr);
}

void Game::RateUsWinYesCallback()
{
    analytics.RateUsYes();
    RateUsExecLink();
    if (Ptr<TEV::Profile> const profile = GetActiveProfile())
        profile->SetRated();
}

void Game::RateUsWinNoCallback()
{
    analytics.RateUsNo();
    if (Ptr<TEV::Profile> const profile = GetActiveProfile())
        profile->SetDoNotWantRate();
}

void Game::RateUsWinLaterCallback()
{
    analytics.RateUsLater();
    if (Ptr<TEV::Profile> const profile = GetActiveProfile())
        profile->SetRateLater();
}

void Game::RateUsExecLink()
{
    if (!s3eOSExecAvailable())
        return;
    const char* os = s3eDeviceGetString(S3E_DEVICE_OS);
    Kiln::String link;
    if (os && std::strcmp(os, "IPHONE") == 0)
        link = Kiln::String(SKELDON_STORE_IOS_LINK) + Kiln::String(SKELDON_STORE_IOS_ID);
    else if (os && std::strcmp(os, "OSX") == 0)
        link = Kiln::String(SKELDON_STORE_OSX_LINK);
    else if (os && std::strcmp(os, "ANDROID") == 0)
        link = Kiln::String(SKELDON_STORE_ANDROID_LINK);
    if (!link.isEmpty())
        s3eOSExecExecute(link.c_str(), S3E_FALSE);
}

// ---- Hints and popups ---------------------------------------------------------------------

void Game::ShowHintWindow(const Kiln::String& hint, const fastdelegate::FastDelegate0<void>& dontShow)
{
    Ptr<TEV::StringManager> const strings = GetStringManager(Kiln::String("onlinehelpStrings"));
    if (!strings)
        return;
    std::vector<MessageButtonInfo> buttons(1);
    buttons[0].kind = MessageButtonInfo::TEXT;
    buttons[0].label = strings->Msg("dont_show");
    buttons[0].callback = dontShow;
    ShowMessageWindow(strings->Msg("hint_title"), hint, buttons);
}

void Game::ShowPopup(Ptr<TEV::Component> panel, int time, const Kiln::String& name, Kiln::Config* config)
{
    if (!panel)
        return;
    if (!GetPopupScene() || GetSceneId(GetPopupScene()) < 0)
        CreatePopupScene();
    TEV::Component* root = GetPopupScene() ? GetPopupScene()->GetRoot() : nullptr;
    if (root) {
        panel->SetPosition(root->GetWidth() / 2.0f, panel->GetY());
        // The landscape virtual screen is the portrait one turned: the popup at half size.
        if (root->GetWidth() == 2048.0f)
            panel->SetScaleXY(0.5f, 0.5f);
    }
    TEV::Game::ShowPopup(panel, time, name, config);
}

Kiln::String Game::LocalizeServerMsg(const TEV::NetChatMessage& message)
{
    for (const char* table : {"gameStrings", "chatStrings"}) {
        Ptr<TEV::StringManager> const strings = GetStringManager(Kiln::String(table));
        if (strings && !message.text.isEmpty() && strings->HasText(message.text))
            return strings->Msg(message.text);
    }
    return message.text;
}

}  // namespace KQ
