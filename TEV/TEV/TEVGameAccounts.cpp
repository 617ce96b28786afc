// The game object's share of accounts: the active profile's gender and login, the
// achievements of the active profile, and the account service's word on which online
// accounts belong to the platform's signed-in player.
#include "TEV/TEVAccountService.h"
#include "TEV/TEVAchievements.h"
#include "TEV/TEVBugReportWindow.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVGameCenter.h"
#include "TEV/TEVProfile.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnHttpManager.h"
#include "Kiln/Network/KilnHttpRequest.h"
#include "Kiln/Network/KilnLoginServer.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "IwDebug.h"
#include "s3eClipboard.h"

namespace TEV {

// Runs a one-at-a-time exchange with the account service, next to small accessors for profile and
// achievement state. CheckForConnectedAccounts builds a JSON list of platform identities and posts
// it, and OnHTTPResponse hands a valid answer to ProcessConnectedAccounts. Both share
// connectedAccountsRequest, which is non-null while a request is pending and must be cleared
// before another check can start.
const char* const Game::HTTP_API_CONNECTED_ACCOUNTS = "/connected_accounts.php";
// The account service of the statistics pages also answers for the connected accounts.
const char* const Game::ACCOUNT_SERVICE_HOST_SETTING = "accountHost";

int Game::GetActiveGender() const
{
    Ptr<Profile> profile = GetActiveProfile();
    // 0 is also the result when no profile is active, so callers cannot tell the two cases apart
    // by the value.
    return profile ? int(profile->gender) : 0;
}

void Game::UpdateAccountAfterLogin(Profile&, const Kiln::LoginResult&)
{
    // Neither argument is read: the whole profile set is saved, and a failed save is only traced,
    // so the login carries on.
    if (profiles && !profiles->SaveProfilesToMemory())
        S3E_TRACE("TEV", "Game: the profiles could not be saved after the login");
}

Achievements* Game::GetAchievements() const
{
    // The qualifier picks the namespace function; an unqualified call would find this member first
    // and recurse without end.
    return TEV::GetAchievements();
}

void Game::ResetAchievements()
{
    if (Achievements* achievements = GetAchievements())
        achievements->Reset();
}

void Game::CopyBugReportToClipboard()
{
    const Kiln::String report = BugReportWindow::CreateMessage(Kiln::String(), Kiln::String());
    s3eClipboardSetText(report.c_str());
}

void Game::CheckForConnectedAccounts()
{
    if (connectedAccountsRequest)
        return;
    Ptr<Kiln::ConfigSequence> accounts = new Kiln::ConfigSequence;
    GameCenter* gameCenter = socialServices.Get<GameCenter>();
    if (gameCenter && gameCenter->authenticated) {
        auto* entry = new Kiln::ConfigMapping;
        entry->Set("service", Kiln::OnlineAccount::GetStringFromService(Kiln::OnlineAccount::GAME_CENTER));
        entry->Set("account", gameCenter->playerId);
        accounts->Add(entry);
    }
    // Without an authenticated Game Center player the list stays empty and nothing is sent.
    if (accounts->GetNodes().empty())
        return;
    Kiln::Config* config = GetConfig();
    const Kiln::String host = config ? config->GetValueAsString(ACCOUNT_SERVICE_HOST_SETTING) : Kiln::String();
    // Leaving here keeps connectedAccountsRequest null, so a later call can try again once a host
    // is configured.
    if (host.isEmpty() || AccountService::IsPlaceholderHost(host)) {
        S3E_TRACE("TEV", "Game: no account service host (\"%s\"); the connected accounts are not asked for",
                  ACCOUNT_SERVICE_HOST_SETTING);
        return;
    }
    Ptr<Kiln::HttpRequest> request = new Kiln::HttpRequest;
    request->method = Kiln::HttpRequest::METHOD_POST;
    request->address = Kiln::String::Format("https://%s%s", host.c_str(), HTTP_API_CONNECTED_ACCOUNTS);
    Kiln::String json;
    accounts->SaveAsJsonString(json, false);
    // Names and values are parallel lists, so each name pushed needs its value pushed at the same
    // position.
    request->paramNames.push_back(Kiln::String("accounts"));
    request->paramValues.push_back(json);
    const int server = GetActiveLoginServerIndex();
    // Index 0 sends no "server" parameter; index 2, for example, adds that server's legacy name.
    if (server != 0) {
        request->paramNames.push_back(Kiln::String("server"));
        request->paramValues.push_back(Kiln::String(Kiln::LoginServer::GetLoginServerLegacyName(server)));
    }
    request->setContentAvailableCallback(Kiln::HttpRequest::Delegate(this, &Game::OnHTTPResponse), nullptr, false);
    // Stored before the request is queued, because OnHTTPResponse ignores a request that does not
    // match this member.
    connectedAccountsRequest = request;
    // A refused request is forgotten at once; otherwise the guard at the top would block later
    // checks.
    if (!Kiln::HttpManager::addRequest(request))
        connectedAccountsRequest = nullptr;
}

void Game::OnHTTPResponse(Kiln::HttpRequest* request, void*)
{
    if (!request || request != connectedAccountsRequest.Get())
        return;
    // Held until the end: the manager's entry is dropped below.
    Ptr<Kiln::HttpRequest> kept = connectedAccountsRequest;
    // Errors, statuses other than 200 and empty bodies skip the parsing without a trace, but still
    // reach the cleanup below.
    if (!request->getError() && request->getResponseCode() == 200 && !request->getContent().isEmpty()) {
        Ptr<Kiln::Config> answer =
            Kiln::Config::LoadFromJsonStringStrict(request->getContent(), "Game: the connected-accounts answer");
        if (answer && answer->IsSeq())
            ProcessConnectedAccounts(answer->AsSequence());
        else
            S3E_TRACE("TEV", "Game: the account service's answer is no list of accounts");
    }
    Kiln::HttpManager::removeRequest(kept);
    connectedAccountsRequest = nullptr;
}

}  // namespace TEV
