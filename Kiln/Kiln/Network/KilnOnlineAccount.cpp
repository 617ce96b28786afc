/*
 * Moves an account between server messages, the stored profile, login results and the protected
 * credential store. The three readers fill the fields first and call OnDataUpdate last, so the
 * game's leaderboard gets one report with the new state complete; reports are dropped until a
 * stored profile or a full login has set the loaded flag. Store entries are keyed by server index
 * and login, so both must be current before the store is read or written. storedServer and
 * storedLogin remember where the last entry went, which lets an account whose login or server
 * changed empty the old one.
 */
#include "Kiln/Network/KilnOnlineAccount.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/Network/KilnLoginResult.h"
#include "Kiln/Network/KilnLoginServer.h"

#include "IwDebug.h"
#include "s3eCredentialStore.h"

#include <utility>

namespace Kiln {

KILN_DEFINE_CLASS_NAME(OnlineAccount, "OnlineAccount");

namespace {

// The store's two entries of an account.
const char* const kDigestEntry = "password";
const char* const kTokenEntry = "token";

// Indexed by the ExtServices value, so the order must follow the enum: "steam" is at 3 because
// STEAM is 3. The names are also the keys of "ext_accounts" in the stored form; a renamed one
// would make saved entries read back as UNKNOWN_SERVICE.
const char* const kServiceNames[] = {"game_center", "google_play", "gpg", "steam", "gog"};

// An entry the store cannot deliver reads as empty, the same as one that was cleared, so callers
// need no separate error path.
String storedCredential(int server, const String& login, const char* kind)
{
    char value[S3E_CREDENTIAL_VALUE_MAX + 1];
    return s3eCredentialStoreGet(server, login.c_str(), kind, value, int32(sizeof value)) ? String(value) : String();
}

// Callers clear an entry by writing an empty value. A failed write is traced but not returned, so
// the caller carries on; the trace names neither the login nor the value.
void storeCredential(int server, const String& login, const char* kind, const String& value)
{
    if (s3eCredentialStoreSet(server, login.c_str(), kind, value.c_str()) != S3E_RESULT_SUCCESS)
        S3E_TRACE("KILN", "OnlineAccount: the sign-in credential could not be kept in the protected store");
}

// "server": the legacy name of a built-in login server; any other name leaves the index.
void readLegacyServer(const ConfigMapping& data, int& index)
{
    if (!data.HasKey("server"))
        return;
    const String name = data["server"].AsString();
    for (int i = 0; i < LoginServer::kBuiltInCount; ++i)
        if (name == LoginServer::GetLoginServerLegacyName(i))
            index = i;
}

// Numbers from outside that name no colour or gender leave the field as it was.
void takeColor(int value, Color& color)
{
    // The range is tested before the cast because the cast itself would accept a number that names
    // no colour.
    if (value >= COLOR_NONE && value <= COLOR_CYAN)
        color = Color(value);
    else
        S3E_TRACE("KILN", "OnlineAccount: colour %d is unknown and ignored", value);
}

void takeGender(int value, Gender& gender)
{
    if (value >= GENDER_MALE && value <= GENDER_UNKNOWN)
        gender = Gender(value);
    else
        S3E_TRACE("KILN", "OnlineAccount: gender %d is unknown and ignored", value);
}

}  // namespace

// Starts from the defaults with user id -1. The account is not yet loaded while UpdateWith runs,
// so filling it this way reports nothing to the game.
OnlineAccount::OnlineAccount(const ConfigMapping* data) : OnlineAccount()
{
    UpdateWith(data);
}

OnlineAccount::OnlineAccount(const OnlineAccount& other) = default;

OnlineAccount& OnlineAccount::operator=(const OnlineAccount& other)
{
    // The copy is made before any field here changes, so assigning an account to itself works and
    // a copy that throws leaves this one as it was.
    OnlineAccount copy(other);
    Swap(copy);
    return *this;
}

// The source is left with the values of a fresh account: user id -1, empty login, not loaded.
OnlineAccount::OnlineAccount(OnlineAccount&& other) noexcept : OnlineAccount()
{
    Swap(other);
}

// The source receives this account's former values instead of being emptied; they live on until it
// is destroyed or reassigned.
OnlineAccount& OnlineAccount::operator=(OnlineAccount&& other) noexcept
{
    Swap(other);
    return *this;
}

OnlineAccount::~OnlineAccount() = default;

// Copy assignment and both moves get their result from this list, so a field added to the class
// has to be added here too, or it stays behind with its former owner.
void OnlineAccount::Swap(OnlineAccount& other) noexcept
{
    using std::swap;
    swap(loginServerIndex, other.loginServerIndex);
    swap(login, other.login);
    swap(clientToken, other.clientToken);
    swap(password, other.password);
    swap(password2, other.password2);
    swap(avatar, other.avatar);
    swap(gender, other.gender);
    swap(email, other.email);
    swap(gameCenterPlayerId, other.gameCenterPlayerId);
    swap(googlePlayGamesUserId, other.googlePlayGamesUserId);
    swap(rank, other.rank);
    swap(rankScore, other.rankScore);
    swap(scoreToNextRank, other.scoreToNextRank);
    swap(scoreToPrevRank, other.scoreToPrevRank);
    swap(onlineGameId, other.onlineGameId);
    swap(sessionId, other.sessionId);
    swap(onlineState, other.onlineState);
    swap(topPercents, other.topPercents);
    swap(color, other.color);
    swap(termsAgreement, other.termsAgreement);
    swap(lastLoginTime, other.lastLoginTime);
    swap(userId, other.userId);
    swap(extAccounts, other.extAccounts);
    swap(customData, other.customData);
    swap(loaded, other.loaded);
}

void OnlineAccount::SetAvatar(const String& name)
{
    avatar = name;
    OnDataUpdate();
}

void OnlineAccount::SetRank(int value)
{
    rank = value;
    OnDataUpdate();
}

void OnlineAccount::SetRankScore(int score)
{
    rankScore = score;
    OnDataUpdate();
}

void OnlineAccount::SetSex(const String& text)
{
    SetGender(Utils::GetStrAsGender(text));
}

void OnlineAccount::SetGender(Gender value)
{
    gender = value;
    OnDataUpdate();
}

void OnlineAccount::SetColor(Color value)
{
    color = value;
    OnDataUpdate();
}

// Replaces the whole entry of the service, display name included. The game is not told, as outside
// accounts are not among the reported data.
void OnlineAccount::SetExtServiceAccount(ExtServices service, const String& account, const String& display)
{
    extAccounts[service] = ExtAccount{account, display};
}

// Names that match no service share the single UNKNOWN_SERVICE entry, so the last of them set is
// the one kept.
void OnlineAccount::SetExtServiceAccount(const String& service, const String& account, const String& display)
{
    SetExtServiceAccount(GetServiceFromString(service), account, display);
}

String OnlineAccount::GetExtServiceAccount(ExtServices service) const
{
    const auto it = extAccounts.find(service);
    return it == extAccounts.end() ? String() : it->second.account;
}

String OnlineAccount::GetExtServiceDisplay(ExtServices service) const
{
    const auto it = extAccounts.find(service);
    return it == extAccounts.end() ? String() : it->second.display;
}

String OnlineAccount::GetStringFromService(ExtServices service)
{
    // The bounds keep UNKNOWN_SERVICE (6) and other stray values from indexing past the five
    // names.
    return service >= GAME_CENTER && service <= GOG ? String(kServiceNames[service]) : String();
}

OnlineAccount::ExtServices OnlineAccount::GetServiceFromString(const String& name)
{
    for (int i = GAME_CENTER; i <= GOG; ++i)
        if (name == kServiceNames[i])
            return ExtServices(i);
    return UNKNOWN_SERVICE;
}

void OnlineAccount::OnDataUpdate()
{
    // Without this check, an account still being filled, or one that merely describes another user
    // from a server message, would be reported to the leaderboard.
    if (!loaded)
        return;
    if (BaseGame* game = GetGame())
        game->UpdateLeaderboard(this);
}

String OnlineAccount::GetDisplayName(const String& prefix) const
{
    String shown;
    // The two tests cannot both match: the fourth character is "_" in one prefix and "#" in the
    // other. With the prefix "Guest ", both "###_Ann" and "######_Ann" can show as "Guest Ann".
    if (login.find("###_", true) == 0) {
        // Services are tried in enum order and the first display name that is not empty wins. If
        // all are empty, or there are fewer than two accounts, the prefixed name is used.
        if (extAccounts.size() >= 2)
            for (int i = GAME_CENTER; i <= GOG && shown.isEmpty(); ++i)
                shown = GetExtServiceDisplay(ExtServices(i));
        if (shown.isEmpty()) {
            shown = prefix;
            shown.Append(login.getSubStringUTF8(4));
        }
    } else if (login.find("######_", true) == 0) {
        shown = prefix;
        shown.Append(login.getSubStringUTF8(7));
    } else {
        shown = login;
    }
    return shown;
}

void OnlineAccount::UpdateWith(const ConfigMapping* data)
{
    if (!data)
        return;
    const ConfigMapping& d = *data;
    bool changed = false;
    // Answers whether a key is present and notes if it belongs to the reported profile. Presence
    // alone counts: a "rank" equal to the current one still causes a report, while "login" or
    // "userID" alone causes none.
    auto has = [&d, &changed](const char* key, bool reported) {
        const bool present = d.HasKey(key);
        changed = changed || (present && reported);
        return present;
    };
    if (has("userID", false))
        userId = d["userID"].AsInt();
    // Only one of the three ways to name a server is used: the index wins over the legacy name,
    // which wins over the address. An unknown legacy name does not fall through to the address.
    if (has("loginServerIndex", false)) {
        loginServerIndex = d["loginServerIndex"].AsInt();
    } else if (has("server", false)) {
        readLegacyServer(d, loginServerIndex);
    } else if (has("loginServerUrl", false)) {
        // Server data never chooses where credentials go: only addresses already in the
        // table (built in, or added from the developer console) are taken.
        const String url = d["loginServerUrl"].AsString();
        int found = -1;
        for (int i = 0; i < LoginServer::GetAvailableLoginServerCount() && found < 0; ++i)
            if (LoginServer::GetLoginServerURL(i) == url)
                found = i;
        if (found >= 0)
            loginServerIndex = found;
        else
            S3E_TRACE("KILN", "OnlineAccount: login server \"%s\" is not in the table and is ignored", url.c_str());
    }
    if (has("login", false))
        login = d["login"].AsString();
    if (has("avatar", true))
        avatar = d["avatar"].AsString();
    if (has("rank", true))
        rank = d["rank"].AsInt();
    if (has("rankScore", true))
        rankScore = d["rankScore"].AsInt();
    if (has("scoreToNextRank", false))
        scoreToNextRank = d["scoreToNextRank"].AsInt();
    if (has("scoreToPrevRank", false))
        scoreToPrevRank = d["scoreToPrevRank"].AsInt();
    if (has("sex", true))
        gender = Utils::GetStrAsGender(d["sex"].AsString());
    if (has("color", true)) {
        // The key may hold a number or a colour name. A value that reads as 0 is looked up as a
        // name, so 3 goes through the range check and "red" through GetStrAsColor.
        const int value = d["color"].AsInt();
        if (value != 0)
            takeColor(value, color);
        else
            color = Utils::GetStrAsColor(d["color"].AsString());
    }
    if (has("lastLoginTime", false))
        lastLoginTime = d["lastLoginTime"].AsLLInt();
    if (has("topPercents", false))
        topPercents = d["topPercents"].AsFloat();
    // Comes after "color", so a valid number here wins when a message carries both keys.
    if (has("favoriteColor", true))
        takeColor(d["favoriteColor"].AsInt(), color);
    // The textual state is preferred and the numeric key is consulted only without it. The session
    // and game ids below follow the same pattern with their two key names.
    if (has("online_state", false))
        onlineState = Utils::GetStrAsOnlineState(d["online_state"].AsString());
    else if (has("onlineStatus", false))
        onlineState = KilnOnlineState::OnlineState(d["onlineStatus"].AsInt());
    if (has("sessionID", false))
        sessionId = d["sessionID"].AsInt();
    else if (has("online_sessionid", false))
        sessionId = d["online_sessionid"].AsInt();
    if (has("online_gameid", false))
        onlineGameId = d["online_gameid"].AsInt();
    else if (has("gameID", false))
        onlineGameId = d["gameID"].AsInt();
    // Read after "sex", so a valid number overrides the text, and an unknown number leaves what
    // "sex" set.
    if (has("gender", true))
        takeGender(d["gender"].AsInt(), gender);
    if (changed)
        OnDataUpdate();
}

// Writes keys that UpdateWith reads back; the colour goes out as "favoriteColor". The protocol
// number does not alter the result. Email, outside accounts and credentials are left out of this
// form.
Ptr<ConfigMapping> OnlineAccount::CreateDataConfig(int32_t) const
{
    Ptr<ConfigMapping> data = new ConfigMapping;
    data->Set("userID", userId);
    data->Set("loginServerIndex", loginServerIndex);
    data->Set("login", login);
    data->Set("avatar", avatar);
    data->Set("rank", rank);
    data->Set("rankScore", rankScore);
    data->Set("scoreToNextRank", scoreToNextRank);
    data->Set("scoreToPrevRank", scoreToPrevRank);
    data->Set("sex", GetSex());
    data->Set("lastLoginTime", static_cast<long long>(lastLoginTime));
    data->Set("topPercents", topPercents);
    data->Set("favoriteColor", int(color));
    data->Set("online_state", Utils::GetOnlineStateAsStr(onlineState));
    data->Set("online_sessionid", int(sessionId));
    data->Set("online_gameid", onlineGameId);
    return data;
}

void OnlineAccount::ForgetStoredCredentials() const
{
    // The current place and the remembered one differ when the login or server changed after the
    // last write, so both are emptied. When they are equal the entries are simply cleared twice,
    // and an empty login is skipped.
    for (const auto& [server, name] :
         {std::make_pair(loginServerIndex, login), std::make_pair(storedServer, storedLogin)})
        if (!name.isEmpty()) {
            storeCredential(server, name, kTokenEntry, String());
            storeCredential(server, name, kDigestEntry, String());
        }
    // Back to "nothing stored", so that a later storeCredentials does not try to clear these
    // entries again.
    storedServer = -1;
    storedLogin = String();
}

void OnlineAccount::storeCredentials() const
{
    // The old entries are emptied before the remembered place is overwritten below; afterwards
    // nothing would tell where they were.
    if (!storedLogin.isEmpty() && (storedLogin != login || storedServer != loginServerIndex)) {
        storeCredential(storedServer, storedLogin, kTokenEntry, String());
        storeCredential(storedServer, storedLogin, kDigestEntry, String());
    }
    storedServer = loginServerIndex;
    storedLogin = login;
    // One kind is written and the other blanked, so a later read does not find a stale token
    // beside a new digest or the reverse. With both in memory, the digest is kept and the token
    // entry emptied.
    if (!password.isEmpty()) {
        storeCredential(loginServerIndex, login, kDigestEntry, password);
        storeCredential(loginServerIndex, login, kTokenEntry, String());
    } else {
        storeCredential(loginServerIndex, login, kTokenEntry, clientToken);
        storeCredential(loginServerIndex, login, kDigestEntry, String());
    }
}

void OnlineAccount::UpdateWith2(const ConfigMapping* data)
{
    if (!data)
        return;
    const ConfigMapping& d = *data;
    // Server index and login are read ahead of the rest because together they form the key for the
    // credential lookup below.
    if (d.HasKey("loginServerIndex"))
        loginServerIndex = d["loginServerIndex"].AsInt();
    else
        readLegacyServer(d, loginServerIndex);
    login = d["login"].AsString();
    // Older builds kept the credentials in the profile: they move to the protected store
    // now, and the profile is written without them from here on.
    const bool legacy = d.HasKey("password") || d.HasKey("password2") || d.HasKey("token_client");
    if (legacy) {
        if (d.HasKey("password"))
            password = d["password"].AsString();
        if (d.HasKey("password2"))
            password2 = d["password2"].AsString();
        if (d.HasKey("token_client"))
            clientToken = String(d["token_client"].AsString().c_str());
        storeCredentials();
    } else {
        password = storedCredential(loginServerIndex, login, kDigestEntry);
        clientToken = storedCredential(loginServerIndex, login, kTokenEntry);
        // Records where the credential was found, so that a login changed later gets its old
        // entries cleared by storeCredentials.
        storedServer = loginServerIndex;
        storedLogin = login;
    }
    // Read whether present or not: a missing key reads as empty, 0 or an unknown gender.
    avatar = d["avatar"].AsString();
    email = d["email"].AsString();
    gender = Utils::GetStrAsGender(d["sex"].AsString());
    rank = d["rank"].AsInt();
    // Must be set before the OnDataUpdate at the end, which would otherwise drop the report.
    loaded = true;
    rankScore = d["rank_score"].AsInt();
    if (d.HasKey("color"))
        takeColor(d["color"].AsInt(), color);
    // Profiles of earlier builds kept the user id under the public form's key; reading 0
    // for them would count a never-created account as created.
    userId = d.HasKey("user_id") || !d.HasKey("userID") ? d["user_id"].AsInt() : d["userID"].AsInt();
    gameCenterPlayerId = d["gamecenterID"].AsString();
    googlePlayGamesUserId = d["google_play_games_user_id"].AsString();
    topPercents = d.HasKey("top_percents") ? d["top_percents"].AsFloat() : 0.0f;
    if (d.HasKey("terms_agreement"))
        termsAgreement = d["terms_agreement"].AsInt();
    // Entries are added to those already held, replacing the same service; values that are not
    // mappings are skipped.
    if (d.HasMap("ext_accounts"))
        for (const auto& entry : d["ext_accounts"].AsMap())
            if (entry.second->IsMap())
                SetExtServiceAccount(entry.first, (*entry.second)["account"].AsString(),
                                     (*entry.second)["display"].AsString());
    if (d.HasKey("last_online_game_id"))
        onlineGameId = d["last_online_game_id"].AsInt();
    OnDataUpdate();
}

// Has a side effect despite being const: the credential is written to the protected store.
// Session, online state and the scores to the neighbouring ranks are not in this form, so
// UpdateWith2 leaves those fields alone.
Ptr<ConfigMapping> OnlineAccount::CreateDataConfig2() const
{
    Ptr<ConfigMapping> data = new ConfigMapping;
    data->Set("loginServerIndex", loginServerIndex);
    data->Set("login", login);
    data->Set("avatar", avatar);
    data->Set("sex", GetSex());
    data->Set("rank", rank);
    data->Set("rank_score", rankScore);
    data->Set("color", int(color));
    data->Set("user_id", userId);
    data->Set("email", email);
    data->Set("gamecenterID", gameCenterPlayerId);
    data->Set("google_play_games_user_id", googlePlayGamesUserId);
    data->Set("top_percents", topPercents);
    data->Set("terms_agreement", termsAgreement);
    Ptr<ConfigMapping> ext = new ConfigMapping;
    for (const auto& [service, entry] : extAccounts) {
        Ptr<ConfigMapping> item = new ConfigMapping;
        item->Set("account", entry.account);
        item->Set("display", entry.display);
        ext->Add(GetStringFromService(service).c_str(), item.Get());
    }
    data->Add("ext_accounts", ext.Get());
    data->Set("last_online_game_id", onlineGameId);
    storeCredentials();
    return data;
}

// Both accepted statuses bring the profile. Only STATUS_OK also brings the token and server index
// and marks the account loaded; after a conditional login an account that was not loaded stays so
// and is not reported.
void OnlineAccount::UpdateWithLoginResponse(const LoginServer::LoginResult& result)
{
    if (result.status != LoginServer::STATUS_OK && result.status != LoginServer::STATUS_OK_CONDITIONAL)
        return;
    userId = result.userId;
    login = result.login;
    avatar = result.avatar;
    email = result.email;
    gender = Utils::GetStrAsGender(result.sex);
    takeColor(result.color, color);
    rank = result.rank;
    rankScore = result.rankScore;
    scoreToNextRank = result.scoreToNextRank;
    scoreToPrevRank = result.scoreToPrevRank;
    topPercents = result.topPercents;
    // A result without custom data keeps the earlier one.
    if (result.customData)
        customData = result.customData.Get();
    // Three cases: null keeps the accounts, an empty mapping clears them, and a filled one adds or
    // replaces. If Steam and GOG are held and only "steam" arrives, the GOG entry stays.
    if (result.extAccounts) {
        if (result.extAccounts->GetSize() == 0)
            extAccounts.clear();
        for (const auto& entry : result.extAccounts->GetNodes())
            if (entry.second->IsMap())
                SetExtServiceAccount(entry.first, (*entry.second)["account"].AsString(),
                                     (*entry.second)["display"].AsString());
    }
    onlineState = KilnOnlineState::IN_GAME;
    if (result.status == LoginServer::STATUS_OK) {
        clientToken = result.clientToken;
        loginServerIndex = result.loginServerIndex;
        // The digest has to go once a token is held: storeCredentials prefers a digest, and would
        // store it and blank the new token. The store itself is updated at the next
        // CreateDataConfig2.
        password = String();
        password2 = String();
        googlePlayGamesUserId = String();
        loaded = true;
    }
    OnDataUpdate();
}

}  // namespace Kiln
