#include "Kiln/Network/KilnLoginRequests.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnLog.h"
#include "Kiln/Network/KilnLoginServer.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include <string>

namespace Kiln::LoginServer {

namespace {

using Parameters = LoginRequestImpl::Parameters;

int loginApplicationId()
{
    const BaseGame* game = GetGame();
    return game ? game->GetAppID() : 0;
}

Parameters loginCommonFields(const char* action, const CommonRequestData& common)
{
    Parameters form;
    form.emplace_back("action", String(action));
    form.emplace_back("gameid", String::Format("%d", common.gameId));
    form.emplace_back("clientversion", String::Format("%d", common.clientVersion));
    form.emplace_back("client_api_version", String::Format("%d", common.clientApiVersion));
    form.emplace_back("customdata", common.customData);
    if (common.privacyPolicyAgreed)
        form.emplace_back("ppagreed", String("1"));
    return form;
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

void addLoginCredentialFields(Parameters& form, const AuthData& auth)
{
    if (!auth.typedPassword.isEmpty()) {
        form.emplace_back("password", auth.typedPassword.GetMD5());
        // Older clients of this game sent the password as the keyboard first gave it, with
        // the first letter's case flipped; the server checks either digest.
        const char first = auth.typedPassword[0];
        if (loginApplicationId() == 1 && isAsciiLetter(first)) {
            std::string flipped(auth.typedPassword.c_str(), size_t(auth.typedPassword.length()));
            flipped[0] = char(first ^ 0x20);
            form.emplace_back("password2", String(flipped.data(), int(flipped.size())).GetMD5());
        }
    } else if (!auth.passwordDigest.isEmpty()) {
        form.emplace_back("password", auth.passwordDigest);
        if (!auth.secondPasswordDigest.isEmpty() && auth.secondPasswordDigest != auth.passwordDigest)
            form.emplace_back("password2", auth.secondPasswordDigest);
    } else if (!auth.googlePlayGamesUserId.isEmpty()) {
        form.emplace_back("google_play_games_user_id", auth.googlePlayGamesUserId);
    } else if (!auth.clientToken.isEmpty()) {
        form.emplace_back("token_client", auth.clientToken);
    }
}

LoginRequestImpl* makeLoginRequest(const CommonRequestData& common, Parameters form, const String& login)
{
    auto* request = new LoginRequestImpl(common.loginServerIndex, std::move(form), login);
    request->gameId = common.gameId;
    return request;
}

LoginRequest startLoginRequest(const CommonRequestData& common, Parameters form, const String& login)
{
    LoginRequestImpl* request = makeLoginRequest(common, std::move(form), login);
    request->StartAttempt();
    return LoginRequest(request);
}

}  // namespace

CommonRequestData CreateCommonRequestData(OnlineAccount* account)
{
    CommonRequestData data;
    BaseGame* game = GetGame();
    data.gameId = account && account->onlineGameId >= 1 ? account->onlineGameId : (game ? game->GetGameID() : 0);
    if (game) {
        data.clientVersion = game->GetConfigVersion();
        data.clientApiVersion = game->GetClientApiVersion();
        if (Ptr<ConfigMapping> custom = game->GetLoginCustomData())
            custom->SaveAsJsonString(data.customData, false);
    }
    data.privacyPolicyAgreed = (account && account->termsAgreement == 0) || loginApplicationId() == 3;
    data.loginServerIndex = account ? account->loginServerIndex : GetSelectedLoginServerIndex();
    if (account && GetLoginServerURL(data.loginServerIndex).isEmpty()) {
        LogError(String::Wrap("LoginServer"),
                 String::Format("Account %s specifies invalid login server (%d), resetting to production",
                                account->GetDisplayName(String()).c_str(), data.loginServerIndex));
        data.loginServerIndex = 0;
        account->loginServerIndex = 0;
    }
    return data;
}

AuthData CreateAuthData(const OnlineAccount* account)
{
    AuthData auth;
    if (!account)
        return auth;
    auth.login = account->login;
    if (!account->clientToken.isEmpty()) {
        auth.clientToken = account->clientToken;
    } else if (!account->googlePlayGamesUserId.isEmpty()) {
        auth.googlePlayGamesUserId = account->googlePlayGamesUserId;
    } else if (!account->password.isEmpty()) {
        auth.passwordDigest = account->password;
        if (!account->password2.isEmpty() && account->password2 != account->password)
            auth.secondPasswordDigest = account->password2;
    }
    return auth;
}

LoginRequest RequestLogin(const CommonRequestData& common, const AuthData& auth, float delay)
{
    Parameters form = loginCommonFields("login", common);
    form.emplace_back("login", auth.login);
    addLoginCredentialFields(form, auth);
    // Not a positive number (NaN included): no delay.
    if (!(delay > 0))
        return startLoginRequest(common, std::move(form), auth.login);
    LoginRequestImpl* request = makeLoginRequest(common, std::move(form), auth.login);
    request->DelayFirstAttempt(delay);
    return LoginRequest(request);
}

LoginRequest RequestCreateAccount(const CommonRequestData& common, const String& login, const String& password,
                                  const String& googlePlayGamesUserId, const String& displayName, const String& email,
                                  Color color, const String& sex, const String& avatar)
{
    Parameters form = loginCommonFields("create", common);
    form.emplace_back("login", login);
    if (!password.isEmpty())
        form.emplace_back("password", password.GetMD5());
    form.emplace_back("email", email);
    form.emplace_back("color", Utils::GetColorAsString(color));
    form.emplace_back("sex", sex);
    form.emplace_back("avatar", avatar);
    if (!googlePlayGamesUserId.isEmpty()) {
        form.emplace_back("google_play_games_user_id", googlePlayGamesUserId);
        form.emplace_back("display", displayName);
    }
    return startLoginRequest(common, std::move(form), login);
}

LoginRequest RequestSecureAccount(const CommonRequestData& common, const String& login, const String& clientToken,
                                  const String& newLogin, const String& newPassword, const String& email)
{
    Parameters form = loginCommonFields("secure", common);
    form.emplace_back("login", login);
    const bool renamed = !newLogin.isEmpty() && newLogin != login;
    if (renamed)
        form.emplace_back("newlogin", newLogin);
    form.emplace_back("newpassword", newPassword.GetMD5());
    form.emplace_back("email", email);
    form.emplace_back("token_client", clientToken);
    return startLoginRequest(common, std::move(form), renamed ? newLogin : login);
}

LoginRequest RequestMergeCheck(const CommonRequestData& common, const String& login, const String& clientToken,
                               const String& oldLogin, const String& oldPassword)
{
    Parameters form = loginCommonFields("check_merge", common);
    form.emplace_back("login", login);
    form.emplace_back("old_tev_login", oldLogin);
    form.emplace_back("old_tev_password", oldPassword.GetMD5());
    form.emplace_back("token_client", clientToken);
    return startLoginRequest(common, std::move(form), login);
}

LoginRequest RequestMergeToAccount(const CommonRequestData& common, const String& login, const String& password,
                                   const String& temporaryLogin, const String& temporaryClientToken)
{
    Parameters form = loginCommonFields("merge", common);
    form.emplace_back("login", login);
    form.emplace_back("tmp_login", temporaryLogin);
    form.emplace_back("password", password.GetMD5());
    form.emplace_back("tmp_token_client", temporaryClientToken);
    return startLoginRequest(common, std::move(form), login);
}

LoginRequest RequestGetAccounts(const CommonRequestData& common, const String& googlePlayGamesUserId)
{
    Parameters form = loginCommonFields("accounts", common);
    form.emplace_back("google_play_games_user_id", googlePlayGamesUserId);
    return startLoginRequest(common, std::move(form), String());
}

LoginRequest RequestAnnouncementsHistory(const CommonRequestData& common, const String& login,
                                         const String& clientToken)
{
    Parameters form = loginCommonFields("announcements", common);
    form.emplace_back("login", login);
    form.emplace_back("token_client", clientToken);
    return startLoginRequest(common, std::move(form), login);
}

LoginRequest RequestGetHarborlightLanguages(const CommonRequestData& common, const AuthData& auth)
{
    Parameters form = loginCommonFields("get_hl_languages", common);
    form.emplace_back("login", auth.login);
    addLoginCredentialFields(form, auth);
    return startLoginRequest(common, std::move(form), auth.login);
}

}  // namespace Kiln::LoginServer
