// An account on the login server: the player's own (kept with a local profile, and filled
// by a login) or another user's as the server describes it. It knows its login server, the
// login and sign-in credential, the public profile that badges and lists show (avatar,
// gender, colour, rank), the online state and session, accounts at outside services and
// the server's free-form custom data.
//
// Three textual forms: the public one of server messages (UpdateWith, CreateDataConfig),
// the stored one kept with a profile (UpdateWith2, CreateDataConfig2), and a login result
// (UpdateWithLoginResponse). The stored form never holds a credential: those live in the
// platform's protected credential store, under the account's server index and login.
#ifndef KILN_ONLINE_ACCOUNT_H
#define KILN_ONLINE_ACCOUNT_H

#include "Kiln/KilnClassName.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnSessionId.h"

#include <cstdint>
#include <map>

namespace Kiln {

namespace LoginServer {
class LoginResult;
}

class OnlineAccount : public RefCount {
public:
    KILN_CLASS_NAME_ROOT()

    // Outside services a user may have an account at; a name none of these knows is kept
    // as UNKNOWN_SERVICE.
    enum ExtServices { GAME_CENTER = 0, GOOGLE_PLAY = 1, GPG = 2, STEAM = 3, GOG = 4, UNKNOWN_SERVICE = 6 };
    struct ExtAccount {
        String account;
        String display;
    };

    explicit OnlineAccount(int userId = -1) : userId(userId) {}
    // A new account filled by UpdateWith.
    explicit OnlineAccount(const ConfigMapping* data);
    // The custom data is shared, not copied.
    OnlineAccount(const OnlineAccount& other);
    OnlineAccount& operator=(const OnlineAccount& other);
    OnlineAccount(OnlineAccount&& other) noexcept;
    OnlineAccount& operator=(OnlineAccount&& other) noexcept;
    ~OnlineAccount() override;
    // Every field, the loaded flag included.
    void Swap(OnlineAccount& other) noexcept;
    // An account with no data yet, to be filled before a login.
    static Ptr<OnlineAccount> CreateEmpty() { return Ptr<OnlineAccount>(new OnlineAccount); }

    int GetUserID() const { return userId; }
    // The server has given it a user id.
    bool IsCreated() const { return userId >= 0; }
    void SetLogin(const String& name) { login = name; }
    // The setters marked "reported" tell the game (OnDataUpdate).
    void SetAvatar(const String& name);  // reported
    void SetRank(int value);             // reported
    void SetRankScore(int score);        // reported
    void SetScoreToNextRank(int score) { scoreToNextRank = score; }
    void SetScoreToPrevRank(int score) { scoreToPrevRank = score; }
    void SetSex(const String& text);  // reported
    String GetSex() const { return Utils::GetGenderAsStr(gender); }
    void SetGender(Gender value);  // reported
    Gender GetGender() const { return gender; }
    void SetColor(Color value);  // reported
    Color GetColor() const { return color; }

    // The server's named values for the account; normally a mapping, may be null.
    Ptr<Config> GetCustomData() const { return customData; }
    void SetCustomData(Config* data) { customData = data; }

    void SetExtServiceAccount(ExtServices service, const String& account, const String& display);
    void SetExtServiceAccount(const String& service, const String& account, const String& display);
    // Empty when the service has no entry.
    String GetExtServiceAccount(ExtServices service) const;
    String GetExtServiceDisplay(ExtServices service) const;
    const std::map<ExtServices, ExtAccount>& GetExtServiceAccounts() const { return extAccounts; }
    // "game_center", "google_play", "gpg", "steam", "gog"; empty for any other value.
    static String GetStringFromService(ExtServices service);
    static ExtServices GetServiceFromString(const String& name);

    // The account's public profile changed: the game hears of it once the account has been
    // loaded from stored data or by a login.
    void OnDataUpdate();
    bool IsLoaded() const { return loaded; }

    // The name to show: a generated login ("###_" or "######_" before the name) shows the
    // prefix and the name, or for "###_" with two or more outside accounts the first of
    // their display names; any other login as it is.
    String GetDisplayName(const String& prefix) const;

    // The public form. A mapping's keys overwrite the fields they name; null does nothing.
    void UpdateWith(const ConfigMapping* data);
    Ptr<ConfigMapping> CreateDataConfig(int32_t protocol) const;
    // The stored form. Writing it also puts the credential in the protected store; reading
    // takes it from there, and credentials that older builds kept in the mapping itself move
    // to the store.
    void UpdateWith2(const ConfigMapping* data);
    Ptr<ConfigMapping> CreateDataConfig2() const;
    // The data of a successful login (status 1 or 8; anything else changes nothing).
    void UpdateWithLoginResponse(const LoginServer::LoginResult& result);
    // Takes the account's token and digest out of the protected store (the account is
    // leaving this device's profiles).
    void ForgetStoredCredentials() const;

    // The login server the account belongs to (an index of the login-server table).
    int loginServerIndex = -1;
    String login;
    // Credentials: the token the server issued at the last login, else the digests of the
    // password (never the typed password).
    String clientToken;
    String password;
    String password2;
    // The name of the player's avatar picture.
    String avatar;
    Gender gender = GENDER_UNKNOWN;
    String email;
    // The phone platform's id of the same player, once that platform signed in.
    String gameCenterPlayerId;
    String googlePlayGamesUserId;
    // The player's rank (1 for a newcomer), the score it is made of and how far the next
    // and the previous rank are.
    int rank = 1;
    int rankScore = 0;
    int scoreToNextRank = 0;
    int scoreToPrevRank = 0;
    // The game id of the user's online play; also the stored last online game id.
    int32_t onlineGameId = -1;
    // Meaningful while the state is in_session or in_game.
    SessionId sessionId = -1;
    KilnOnlineState::OnlineState onlineState = KilnOnlineState::OFFLINE;
    // The user's standing as a top percentage.
    float topPercents = 100;
    Color color = COLOR_GREEN;
    // 0 makes login requests say the privacy policy was agreed to.
    int termsAgreement = 2;
    // As the server sent it.
    int64_t lastLoginTime = 0;

private:
    // The credential goes to the store: the digest when there is one, else the token.
    void storeCredentials() const;

    // Where the store holds this account's credential: a login that changed leaves nothing
    // under the old name. Empty login: nothing stored yet.
    mutable int storedServer = -1;
    mutable String storedLogin;

    int userId;
    std::map<ExtServices, ExtAccount> extAccounts;
    Ptr<Config> customData;
    bool loaded = false;
};

}  // namespace Kiln

#endif
