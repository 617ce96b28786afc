// The game object's message windows, its three questions (rating, the online hint) and the
// popup placement.
#include "KQGame.h"

#include "KQAchievementPopup.h"
#include "KQCampaignScriptHandler.h"
#include "KQMessageWindowScene.h"
#include "KQSounds.h"

#include "TEV/TEVAchievement.h"
#include "Kiln/KilnDamagedFiles.h"
#include "Kiln/KilnGameSession.h"
#include "Kiln/KilnPlayer.h"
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

// Without a Sounds object the window simply opens in silence.
void playInfoWindowSound()
{
    if (Sounds* sounds = Sounds::GetIfAny())
        sounds->InfoWindow();
}

}  // namespace

// Unlike the overload with buttons, this one never refuses: it takes the place of a window that is
// still open. Scenes the old window paused stay in messageWindowPaused, and as they are still
// paused the loop below does not list them twice.
void Game::ShowMessageWindow(const Kiln::String& title, const Kiln::String& text)
{
    // The window this one replaces may hold the campaign script: the new one takes over
    // the hold, or the script would wait for a window that is gone.
    bool heldBefore = false;
    if (messageWindow) {
        Ptr<MessageWindowScene> const old = messageWindow;
        // The hold has to be taken before the old window is removed and its pointer dropped.
        heldBefore = old->HandOverScriptHold();
        RemoveScene(old.Get(), false);
        messageWindow = nullptr;
        // CloseMessageWindow leaves the pointer set and this flag true, so the flag must be reset
        // here or the new window would count as closed.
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
    // Added after the loop, so that the window does not pause itself.
    AddScene(window.Get());
}

// Gathers the texts of all pending notices into one window. With notices for settings and
// profiles, the text is the settings paragraph, a blank line, then the profiles paragraph. It uses
// the overload without buttons, so the message appears even if another window is open.
void Game::TellDamagedFiles()
{
    using namespace Kiln::DamagedFiles;
    Kiln::String text;
    for (auto const& [kind, key] :
         {std::pair{SETTINGS, "settings_reset_text"}, std::pair{ACHIEVEMENTS, "achievements_damaged_text"},
          std::pair{CHALLENGES, "challenges_damaged_text"}, std::pair{ANALYTICS, "analytics_damaged_text"},
          std::pair{PROFILES, "profiles_rebuilt_text"}}) {
        if (!TakeNotice(kind))
            continue;
        if (!text.isEmpty())
            text.Append("\n\n");
        text.Append(CommonText(key));
    }
    if (text.isEmpty())
        return;
    S3E_TRACE("GAME", "Damaged files: the player is told");
    ShowMessageWindow(CommonText("damaged_files_title"), text);
}

// Returns false, with nothing changed and no sound played, while another window is open. True
// means that the window was shown; the player's answer comes later through the button callbacks.
bool Game::ShowMessageWindow(const Kiln::String& title, const Kiln::String& text,
                             const std::vector<MessageButtonInfo>& buttons)
{
    if (messageWindow && !messageWindowClosed)
        return false;
    playInfoWindowSound();
    Ptr<MessageWindowScene> const window = new MessageWindowScene(title, text, buttons);
    messageWindow = window;
    messageWindowClosed = false;
    window->SetScriptState(campaignScriptHandler && campaignScriptHandler->IsScriptAbleToProcces());
    AddScene(window.Get());
    // Here the main scene alone is paused, and other scenes run on. If it was paused already it is
    // not listed, so closing the window will not resume it.
    Ptr<Kiln::BaseScene> const main = GetMainScene();
    if (main && !main->paused) {
        main->Pause();
        messageWindowPaused.push_back(main);
    }
    return true;
}

void Game::CloseMessageWindow()
{
    if (!messageWindow)
        return;
    RemoveScene(messageWindow.Get(), false);
    // The list is moved out first, so a Resume that leads to a change of messageWindowPaused
    // cannot disturb the loop. A moved-from vector has unspecified contents, hence the clear that
    // follows.
    std::vector<Ptr<Kiln::BaseScene>> const paused = std::move(messageWindowPaused);
    messageWindowPaused.clear();
    // A scene that was removed while the window was up is not resumed. The main scene is tested
    // separately from the scene ids.
    for (Ptr<Kiln::BaseScene> const& scene : paused)
        if (GetSceneId(scene.Get()) >= 0 || scene == GetMainScene())
            scene->Resume();
    // The pointer is kept, so this flag is what marks the window as gone. It is set last: during
    // the Resume calls above the window still counts as open, and the overload with buttons would
    // refuse a new one.
    messageWindowClosed = true;
}

// Takes the scene off the list that CloseMessageWindow resumes, so it must be called before the
// window closes. It does not pause anything itself, and a scene that is not listed changes
// nothing.
void Game::KeepPausedAfterMessageWindow(Kiln::BaseScene* scene)
{
    messageWindowPaused.erase(
        std::remove_if(messageWindowPaused.begin(), messageWindowPaused.end(),
                       [scene](const Ptr<Kiln::BaseScene>& paused) { return paused.Get() == scene; }),
        messageWindowPaused.end());
}

bool Game::AnswerMessageWindow(size_t button)
{
    // Indices count from 0: with three buttons, 0 to 2 are accepted and 3 gives false. A window
    // whose button list is empty accepts none.
    if (!messageWindow || messageWindowClosed || button >= messageWindow->buttons.size())
        return false;
    // The local pointer keeps hold of this window during the tap, since a button's callback may
    // open another one and so replace messageWindow.
    Ptr<MessageWindowScene> const window = messageWindow;
    window->OnButtonTapped(int(button));
    return true;
}

Game::MessageWindow Game::GetMessageWindow() const
{
    // A closed window is still pointed to, so both tests are needed to report that none is open.
    if (!messageWindow || messageWindowClosed)
        return MessageWindow{};
    return MessageWindow{true, messageWindow->title, messageWindow->text, messageWindow->buttons};
}

// ---- The rating question ------------------------------------------------------------------

void Game::ShowRateUsWindow(int occasion)
{
    Ptr<TEV::Profile> const profile = GetActiveProfile();
    // The test for an open window repeats the one in ShowMessageWindow because the question is
    // counted in the analytics before that call, whose result is not used.
    if ((messageWindow && !messageWindowClosed) || !profile || profile->RatedAlready())
        return;
    S3E_TRACE("GAME", "Rating question asked (occasion %d)", occasion);
    if (!GetCommonTexts())
        return;
    // The order matters to AnswerMessageWindow, which picks by index: 0 is yes, 1 is no, 2 is
    // later.
    std::vector<MessageButtonInfo> buttons(3);
    buttons[0].label = CommonText("rateus_yes");
    // The delegate holds a plain pointer to this game and does not keep it alive, so the game must
    // outlive the window.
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
    // Declared outside the block so that the popup outlives the pause, which ends before ShowPopup
    // runs.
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
    // The profile is looked up again when the answer comes, and may be null by then; the answer is
    // then recorded in the analytics alone.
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
    // Stays empty on any other system, and then nothing is opened below.
    Kiln::String link;
    if (os && std::strcmp(os, "IPHONE") == 0)
        link = Kiln::String(SKELDON_STORE_IOS_LINK) + Kiln::String(SKELDON_STORE_IOS_ID);
    else if (os && std::strcmp(os, "OSX") == 0)
        link = Kiln::String(SKELDON_STORE_OSX_LINK);
    else if (os && std::strcmp(os, "ANDROID") == 0)
        link = Kiln::String(SKELDON_STORE_ANDROID_LINK);
    // S3E_FALSE asks for the game to keep running instead of quitting when the link is opened.
    if (!link.isEmpty())
        s3eOSExecExecute(link.c_str(), S3E_FALSE);
}

// ---- Hints and popups ---------------------------------------------------------------------

bool Game::ShowHintWindow(const Kiln::String& hint, const fastdelegate::FastDelegate0<void>& dontShow)
{
    Ptr<TEV::StringManager> const strings = GetStringManager(Kiln::String("onlinehelpStrings"));
    if (!strings)
        return false;
    // The single button carries the caller's delegate, so remembering that the player wants no
    // more hints is up to the caller. False from this method means either that the string table is
    // missing or that another window is open.
    std::vector<MessageButtonInfo> buttons(1);
    buttons[0].kind = MessageButtonInfo::TEXT;
    buttons[0].label = strings->Msg("dont_show");
    buttons[0].callback = dontShow;
    return ShowMessageWindow(strings->Msg("hint_title"), hint, buttons);
}

void Game::ShowPopup(Ptr<TEV::Component> panel, int time, const Kiln::String& name, Kiln::Config* config)
{
    if (!panel)
        return;
    // A popup scene that exists but is no longer among the game's scenes is replaced by a new one.
    if (!GetPopupScene() || GetSceneId(GetPopupScene()) < 0)
        CreatePopupScene();
    TEV::Component* root = GetPopupScene() ? GetPopupScene()->GetRoot() : nullptr;
    if (root) {
        // Only x is changed. On a root 2048 wide, x becomes 1024 and the panel is scaled to 0.5;
        // on other widths the scale is left as it was.
        panel->SetPosition(root->GetWidth() / 2.0f, panel->GetY());
        // The landscape virtual screen is the portrait one turned: the popup at half size.
        if (root->GetWidth() == 2048.0f)
            panel->SetScaleXY(0.5f, 0.5f);
    }
    // The qualified name calls the base class's version; without it this method would call itself.
    TEV::Game::ShowPopup(panel, time, name, config);
}

Kiln::String Game::LocalizeServerMsg(const TEV::NetChatMessage& message)
{
    // Attached data makes a predefined message: this device's own text for its key, never
    // the sender's text as markup.
    if (message.customData)
        return GetPredefinedChatMessage(message, true);
    // The first table that has the key wins, so gameStrings goes before chatStrings. A text that
    // is a key in neither is returned unchanged.
    for (const char* table : {"gameStrings", "chatStrings"}) {
        Ptr<TEV::StringManager> const strings = GetStringManager(Kiln::String(table));
        if (strings && !message.text.isEmpty() && strings->HasText(message.text))
            return strings->Msg(message.text);
    }
    return message.text;
}

namespace GameMessagesChat {

// The user ids of a "users" entry; none unless it is a sequence of integers.
std::vector<int64_t> listedUsers(const Kiln::Config* data)
{
    std::vector<int64_t> users;
    // The type is checked before the static_cast, which does no check of its own.
    if (!data || data->GetType() != Kiln::Config::TYPE_MAPPING)
        return users;
    Ptr<Kiln::Config> const list = static_cast<const Kiln::ConfigMapping*>(data)->GetValue("users");
    if (!list || list->GetType() != Kiln::Config::TYPE_SEQUENCE)
        return users;
    for (const Ptr<Kiln::Config>& node : static_cast<const Kiln::ConfigSequence*>(list.Get())->GetNodes()) {
        Kiln::Config::Type const type = node ? node->GetType() : Kiln::Config::TYPE_INVALID;
        if (type == Kiln::Config::TYPE_INT || type == Kiln::Config::TYPE_UINT || type == Kiln::Config::TYPE_LLINT ||
            type == Kiln::Config::TYPE_ULLINT) {
            users.push_back(node->AsLLInt());
            continue;
        }
        // Text formats keep numbers as text: only a whole decimal number counts.
        std::string const text = type == Kiln::Config::TYPE_STRING ? node->AsString().c_str() : "";
        // A leading minus is skipped: "-42" passes, while "12a" stops at index 2. A lone "-" has
        // nothing left to search, so it needs its own test. Null nodes and other types arrive as
        // empty text. The limit of 18 characters keeps std::stoll in range, as the largest int64_t
        // has 19 digits. One bad entry discards the whole list, including ids already collected.
        size_t const digits = text.find_first_not_of("0123456789", text[0] == '-' ? 1 : 0);
        if (text.empty() || text == "-" || digits != std::string::npos || text.size() > 18)
            return {};
        users.push_back(std::stoll(text));
    }
    return users;
}

}  // namespace GameMessagesChat

Kiln::String Game::GetPredefinedChatMessage(const TEV::NetChatMessage& message, bool withIcon)
{
    // The category is what follows the last underscore: "hello_3" gives "3" and passes, while
    // "hello_12", "hello_" and "hello" are turned away with an empty result.
    int const cut = message.text.rfind('_');
    Kiln::String const category = cut >= 0 ? message.text.getSubString(cut + 1) : Kiln::String();
    if (category.length() != 1 || category[0] < '0' || category[0] > '5') {
        S3E_TRACE("GAME", "Chat: \"%s\" names no chat category; nothing is shown", message.text.c_str());
        return Kiln::String();
    }
    Ptr<TEV::StringManager> const strings = GetStringManager(Kiln::String("chatStrings"));
    if (!strings || !strings->HasText(message.text)) {
        S3E_TRACE("GAME", "Chat: \"%s\" is no chat text; nothing is shown", message.text.c_str());
        return Kiln::String();
    }
    Kiln::String text = strings->Msg(message.text);
    if (!withIcon) {
        // Cuts everything up to and including the first '>': "<x>Hi" becomes "Hi". A text without
        // one stays whole.
        int const iconEnd = text.find('>');
        if (iconEnd >= 0)
            text = text.getSubString(iconEnd + 1);
    }
    Kiln::String names;
    Ptr<Kiln::GameSession> const session = getGameSession();
    // Names come in the order of the sent list, not of the session's players. An id that matches
    // no player is skipped, and without a session no names are added.
    for (int64_t user : GameMessagesChat::listedUsers(message.customData.Get())) {
        for (int i = 0; session && i < session->GetPlayersCount(); ++i) {
            Ptr<Kiln::Player> const player = session->GetPlayer(i);
            if (!player || int64_t(player->userID) != user)
                continue;
            if (!names.isEmpty())
                names.Append(", ");
            // A name is the user's own text: it must not become markup.
            names.Append(Kiln::String::escapeHTML(player->name.c_str()));
            break;
        }
    }
    // Done after the icon is cut, so that the search for '>' sees the table's text alone. If no
    // name was found, the placeholder is replaced by nothing.
    text.replaceAll("%users%", names.c_str(), true);
    return text;
}

}  // namespace KQ
