// The game object's reports of connection problems: one short popup per status of the
// game-server client or the login, an equal status within 900 ms reported once.
#include "KQGame.h"

#include "KQGameSession.h"
#include "KQMainMenuScene.h"
#include "KQMissionHandler.h"
#include "KQMultiplayerLobbyV2.h"
#include "KQUpdateProfileScene.h"

#include "TEV/TEVStringManager.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnLoginResult.h"
#include "Kiln/Network/KilnNetClient.h"

namespace KQ {

namespace {

constexpr uint64_t kSameStatusMs = 900;
constexpr int kPopupFontSize = 72;
const char* const kInfoBackground = "common/info_bg.png";
const char* const kWarningBackground = "multiplayerMenu/warning_bg.png";

// Server and transport texts enter the popup's markup as they came.
Kiln::String asSent(const Kiln::String& text)
{
    return Kiln::String::escapeHTML(text.c_str());
}

// Used by NetworkStatusText only when the status carries no text of its own. CONNECTING_HAS_ERRORS
// has no case here and gets the default words.
const char* waitingWord(Kiln::NetClientStatus::State state)
{
    switch (state) {
    case Kiln::NetClientStatus::CONNECTING_SERVER_OVERLOADED:
        return "Server overloaded";
    case Kiln::NetClientStatus::CONNECTING_SERVER_OFFLINE:
        return "Server offline";
    case Kiln::NetClientStatus::CONNECTING_CLIENT_OFFLINE:
        return "Client offline";
    default:
        return "Errors encountered";
    }
}

}  // namespace

// The client judges its own state and the result takes the same way as a failed login, through
// HandleGenericError. Without a client nothing is reported.
void Game::OnNetClientFailed()
{
    if (Kiln::NetClient* client = GetNetClient())
        HandleGenericError(client->AnalyzeState());
}

void Game::OnConnectionLost()
{
    // The list names the users who still play for themselves. It is emptied with the connection
    // and filled again by BecomePuppetMaster from the server's message.
    if (missionHandler)
        missionHandler->description.nonAIUsers.clear();
    TEV::Game::OnConnectionLost();
}

void Game::ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider* provider)
{
    // The base class handles the event first. The reset below then forgets the last reported
    // status, so a failure after a new connection is not taken for a repeat of the one before it.
    TEV::Game::ProcessDataEvent(event, provider);
    if (event && event->Is(Kiln::ConnectionOpenedEvent::CLASS_NAME))
        lastNetworkStatus = Kiln::NetClientStatus();
}

void Game::HandleGenericLoginError(const Kiln::LoginServer::LoginResult& result)
{
    // Turning the login result into a client status lets login refusals share the popup, the texts
    // and the repeat filter with connection errors.
    HandleGenericError(Kiln::NetClient::AnalyzeLoginStatus(result.status, result.errorText));
}

// Returns an empty string for states that have nothing to say. HandleGenericError leaves before
// calling this for those states, so a new state needs a case in both switches.
Kiln::String Game::NetworkStatusText(const Kiln::NetClientStatus& status)
{
    using S = Kiln::NetClientStatus;
    Ptr<TEV::StringManager> strings = GetCommonTexts();
    // Without the common texts the bare key is shown and the argument is dropped. An empty
    // argument selects the lookup that takes the key alone.
    auto msg = [&](const char* key, const Kiln::String& arg = Kiln::String()) {
        if (!strings)
            return Kiln::String(key);
        return arg.isEmpty() ? strings->Msg(Kiln::String(key)) : strings->Msg(Kiln::String(key), arg);
    };
    switch (status.state) {
    case S::CONNECTING_TARDY:
        return Kiln::String("Connection is taking unusually long");
    case S::CONNECTING_SERVER_OVERLOADED:
    case S::CONNECTING_SERVER_OFFLINE:
    case S::CONNECTING_CLIENT_OFFLINE:
    case S::CONNECTING_HAS_ERRORS: {
        Kiln::String text = msg("reconnect_connecting");
        const int64_t now = Kiln::Utils::GetTimeSinceEpochMS();
        // The retry time is compared with the epoch clock in milliseconds. Zero or a moment
        // already past means that no countdown is shown.
        const bool retryAhead = status.nextRetryMs > 0 && int64_t(status.nextRetryMs) > now;
        if (status.text.isEmpty() && !retryAhead)
            return text;
        text.Append(Kiln::String("\n("));
        text.Append(status.text.isEmpty() ? Kiln::String(waitingWord(status.state)) : asSent(status.text));
        // Adding 999 rounds up to whole seconds: 2001 ms left shows 3 s, and 1 ms left still shows
        // 1 s, so the countdown does not read 0.
        if (retryAhead)
            text.AppendFormat(" %d s", int((int64_t(status.nextRetryMs) - now + 999) / 1000));
        text.Append(Kiln::String(")"));
        return text;
    }
    case S::CONNECTED_TARDY:
        return Kiln::String("Server response is taking unusually long to arrive");
    case S::FAILED_DISCONNECTED_BY_ANOTHER_CLIENT:
        return msg("disconnect_by_oher_client");
    case S::FAILED_UPDATE_REQUIRED:
        return msg("err_connection_old_version");
    case S::FAILED_CONNECTION_REFUSED:
        // The reason is the argument of the message. The cases for the privacy policy and the ban
        // use the same key with fixed words.
        return msg("err_connection_server_off_msg",
                   status.text.isEmpty() ? Kiln::String("Connection refused") : asSent(status.text));
    case S::FAILED_WRONG_CREDENTIALS:
    case S::FAILED_MERGE_FAILURE:
        return msg("err_connection_wrong_password");
    case S::FAILED_PRIVACY_POLICY_NOT_ACCEPTED:
        return msg("err_connection_server_off_msg", Kiln::String("Privacy policy not accepted"));
    case S::FAILED_BANNED:
        return msg("err_connection_server_off_msg", Kiln::String("Banned"));
    case S::FAILED_CLIENT_ERROR:
    case S::FAILED_SERVER_ERROR: {
        // The two states differ in the key alone. The received text is passed as an argument, not
        // as the format, so a percent sign in it prints as it is.
        Kiln::String text = msg(status.state == S::FAILED_CLIENT_ERROR ? "conn_failed" : "server_err");
        if (!status.text.isEmpty())
            text.AppendFormat("\n(%s)", asSent(status.text).c_str());
        return text;
    }
    default:
        return Kiln::String();
    }
}

void Game::HandleGenericError(const Kiln::NetClientStatus& status)
{
    using S = Kiln::NetClientStatus;
    if (status.FuzzyEquals(lastNetworkStatus, kSameStatusMs))
        return;
    // Stored before the switch, so states that show nothing are remembered too. A failure, then a
    // connected status, then the same failure gives two popups even when they follow quickly.
    lastNetworkStatus = status;
    // These defaults serve the plain failures, which just break out of the switch: the warning
    // background for 3000 ms.
    const char* background = kWarningBackground;
    int time = 3000;
    switch (status.state) {
    case S::CONNECTING_TARDY:
    case S::CONNECTED_TARDY:
        background = kInfoBackground;
        time = 5000;
        break;
    case S::CONNECTING_SERVER_OVERLOADED:
    case S::CONNECTING_SERVER_OFFLINE:
    case S::CONNECTING_CLIENT_OFFLINE:
    case S::CONNECTING_HAS_ERRORS:
        // The text is made once, with the seconds left at this moment, so a popup of one second
        // does not show a stale countdown for long.
        time = 1000;
        break;
    case S::FAILED_DISCONNECTED_BY_ANOTHER_CLIENT: {
        background = kInfoBackground;
        time = 5000;
        // Another device took the account over: this one leaves its online game.
        GameSession* session = GetZUDezeSession();
        Ptr<Kiln::BaseScene> scene = getCurrentScene();
        const bool inLobby = scene && dynamic_cast<MultiplayerLobbyV2*>(scene.Get());
        // The lobby counts even before a multiplayer session runs. A single-player game goes on
        // and gets the popup alone. The raw session pointer must not be used after the clean-up,
        // and the scene changes before the popup is made below.
        if (inLobby || (session && session->multiplayer)) {
            MissionQuitCleanUp();
            changeScene(Kiln::RefCountedPtr<Kiln::BaseScene>(new MainMenuScene));
        }
        break;
    }
    case S::FAILED_UPDATE_REQUIRED:
    case S::FAILED_CONNECTION_REFUSED:
    case S::FAILED_WRONG_CREDENTIALS:
    case S::FAILED_MERGE_FAILURE:
    case S::FAILED_PRIVACY_POLICY_NOT_ACCEPTED:
    case S::FAILED_BANNED:
    case S::FAILED_CLIENT_ERROR:
    case S::FAILED_SERVER_ERROR:
        break;
    default:
        // Inactive, connecting and connected show nothing.
        return;
    }
    const TEV::UIManager* manager = TEV::UIManager::Get();
    const char* font = manager && manager->GetDefaultFont() ? manager->GetDefaultFont() : "";
    CreateAndShowPopup(NetworkStatusText(status), Kiln::String(background), Kiln::String(), time, Kiln::String(), false,
                       Kiln::String(font), kPopupFontSize, nullptr);
    // The account's login was refused: the menu offers the login again.
    if (status.state == S::FAILED_WRONG_CREDENTIALS || status.state == S::FAILED_MERGE_FAILURE) {
        // The menu need not be the current scene, so the list of scenes is searched. The first
        // main menu found opens the profile scene; if there is none, the popup is all that
        // happens.
        for (unsigned i = 0; i < GetSceneCount(); ++i) {
            if (auto* menu = dynamic_cast<MainMenuScene*>(GetScene(i))) {
                menu->ShowProfileScene(UpdateProfileScene::ONLINE_RELOGIN);
                break;
            }
        }
    }
}

}  // namespace KQ
