// The online account: the name it shows, its public and stored forms, what a login result
// gives it, where its credential is kept, and the change reports once it is loaded.
#include "PlatformFixture.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/Network/KilnLoginResult.h"
#include "Kiln/Network/KilnLoginServer.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace LS = Kiln::LoginServer;
using Kiln::OnlineAccount;
using Kiln::String;

namespace {

// Counts the calls an account makes to UpdateLeaderboard. The other overrides are there only so
// that the class can be instantiated.
class ReportingGame : public Kiln::BaseGame {
public:
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}
    void UpdateLeaderboard(OnlineAccount*) override { ++reports; }
    int reports = 0;
};

// Parses JSON text into a mapping. EXPECT is used because ASSERT cannot stand in a function that
// returns a value; text that is no map records a failure and yields an empty mapping, so callers
// can use the pointer without checking it.
Ptr<Kiln::ConfigMapping> mapping(const char* json)
{
    Ptr<Kiln::Config> tree = Kiln::Config::LoadFromJsonString(String(json));
    EXPECT_TRUE(tree && tree->IsMap()) << json;
    return tree && tree->IsMap() ? Ptr<Kiln::ConfigMapping>(tree->AsMapping())
                                 : Ptr<Kiln::ConfigMapping>(new Kiln::ConfigMapping);
}

// Lower-case hex as the credential file writes it: "bob" becomes "626f62".
std::string hex(const std::string& bytes)
{
    std::string out;
    // The bytes are read as unsigned so that one above 0x7f, as in UTF-8 text, does not give a
    // negative index after the shift.
    for (unsigned char c : bytes) {
        out += "0123456789abcdef"[c >> 4];
        out += "0123456789abcdef"[c & 15];
    }
    return out;
}

// A server answer that differs from the accounts under test in the fields that matter, such as
// server index 4 against their 1. Only the status varies, so whatever an account takes or leaves
// is decided by that status.
LS::LoginResult loginResult(LS::ResponseStatus status)
{
    LS::LoginResult result;
    result.status = status;
    result.userId = 42;
    result.login = String("annie");
    result.avatar = String("fox");
    result.sex = String("female");
    result.color = Kiln::COLOR_ORANGE;
    result.rank = 5;
    result.rankScore = 300;
    result.topPercents = 7.5f;
    result.clientToken = String("fresh-token");
    result.loginServerIndex = 4;
    return result;
}

class OnlineAccountTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        // The login server list is shared by the whole process and a test may add an address to
        // it, so it is reset before and after each test. The count of 6 checked below depends on
        // this.
        LS::Reset();
    }
    void TearDown() override
    {
        LS::Reset();
        PlatformFixture::TearDown();
    }
    // The whole credential file as text, or an empty string while none has been written.
    std::string store() { return std::filesystem::exists(home / "credentials") ? slurp("credentials") : ""; }
};

TEST_F(OnlineAccountTest, AGeneratedLoginShowsItsNameOrADisplayNameOfTwoOutsideAccounts)
{
    // The display name of an outside account replaces the login only when the login starts with
    // exactly "###_" and at least two outside accounts are set. With one account "###_ann" shows
    // as ">ann", with two as "Ann S". A longer run of # still loses its prefix but keeps its own
    // name, and "a###_b" is left whole.
    struct Case {
        const char* login;
        int outsideAccounts;  // 0, 1 (steam, "Ann S") or 2 (gpg without a display, steam "Ann S")
        const char* shown;
    } const cases[] = {
        {"###_ann", 0, ">ann"}, {"###_ann", 1, ">ann"},  {"###_ann", 2, "Ann S"}, {"######_bob", 2, ">bob"},
        {"###_Zoë", 0, ">Zoë"}, {"a###_b", 2, "a###_b"}, {"plain", 2, "plain"},
    };
    for (const Case& c : cases) {
        OnlineAccount account;
        account.SetLogin(String(c.login));
        if (c.outsideAccounts >= 1)
            account.SetExtServiceAccount(OnlineAccount::STEAM, String("s1"), String("Ann S"));
        // This account has no display name, so the name shown has to be taken from the steam entry
        // instead.
        if (c.outsideAccounts >= 2)
            account.SetExtServiceAccount(String("gpg"), String("g1"), String());
        EXPECT_STREQ(account.GetDisplayName(String(">")).c_str(), c.shown) << c.login << " " << c.outsideAccounts;
    }
    // Two outside accounts, neither with a display name: the login without its prefix is what
    // remains.
    OnlineAccount noDisplays;
    noDisplays.SetLogin(String("###_cy"));
    noDisplays.SetExtServiceAccount(OnlineAccount::GPG, String("g"), String());
    noDisplays.SetExtServiceAccount(String("somewhere"), String("x"), String());
    EXPECT_STREQ(noDisplays.GetDisplayName(String()).c_str(), "cy");
    // An unrecognised service name maps to a service whose string is empty, so the original name
    // does not come back.
    EXPECT_STREQ(OnlineAccount::GetStringFromService(OnlineAccount::GetServiceFromString(String("somewhere"))).c_str(),
                 "");
}

TEST_F(OnlineAccountTest, ThePublicFormReadsColoursLegacyServerNamesAndOnlyKnownAddresses)
{
    // A colour may come as a name, a number or a number in text; 99 is out of range and gives
    // green, as does a missing colour. A server index wins over a server name: 3 with "dev" stays
    // 3. An address that is not in the list leaves the index at -1.
    struct Case {
        const char* json;
        int color;
        int server;
    } const cases[] = {
        {R"({"color": "blue"})", Kiln::COLOR_BLUE, -1},
        {R"({"color": 5})", Kiln::COLOR_ORANGE, -1},
        {R"({"color": "5"})", Kiln::COLOR_ORANGE, -1},
        {R"({"color": 99})", Kiln::COLOR_GREEN, -1},
        {R"({"server": "test"})", Kiln::COLOR_GREEN, 2},
        {R"({"server": "custom"})", Kiln::COLOR_GREEN, -1},
        {R"({"loginServerIndex": 3, "server": "dev"})", Kiln::COLOR_GREEN, 3},
        {R"({"loginServerUrl": "https://elsewhere.test/collect.php"})", Kiln::COLOR_GREEN, -1},
    };
    for (const Case& c : cases) {
        OnlineAccount account;
        account.UpdateWith(mapping(c.json).Get());
        EXPECT_EQ(int(account.GetColor()), c.color) << c.json;
        EXPECT_EQ(account.loginServerIndex, c.server) << c.json;
    }
    EXPECT_EQ(LS::GetAvailableLoginServerCount(), 6) << "server data adds no address";
    // Once the address has been added locally, the same kind of server data resolves to its index.
    const int custom = LS::AddCustomLoginServerURL(String("https://mine.test/login"), false);
    // Two spellings of one value compete here: sessionID 4 is taken over online_sessionid 9. The
    // state and the sex are matched without regard to case.
    OnlineAccount known(mapping(R"({"loginServerUrl": "https://mine.test/login", "userID": 8, "online_state":
        "In_Session", "sessionID": 4, "online_sessionid": 9, "gameID": 6, "sex": "FEMALE", "gender": 7})")
                            .Get());
    EXPECT_EQ(known.loginServerIndex, custom);
    EXPECT_EQ(known.GetUserID(), 8);
    EXPECT_EQ(known.onlineState, Kiln::KilnOnlineState::IN_SESSION);
    EXPECT_EQ(known.sessionId, 4);
    EXPECT_EQ(known.onlineGameId, 6);
    EXPECT_EQ(known.GetGender(), Kiln::GENDER_FEMALE) << "an unknown gender number leaves the gender";

    // Writing normalises what was read: "In_Session" comes out as "in_session" and "FEMALE" as
    // "Female". Reading that output back must restore the same account.
    const Ptr<Kiln::ConfigMapping> written = known.CreateDataConfig(0);
    EXPECT_STREQ((*written)["online_state"].AsString().c_str(), "in_session");
    EXPECT_STREQ((*written)["sex"].AsString().c_str(), "Female");
    OnlineAccount again(written.Get());
    EXPECT_EQ(again.GetUserID(), 8);
    EXPECT_EQ(again.sessionId, 4);
    EXPECT_EQ(again.loginServerIndex, custom);
}

TEST_F(OnlineAccountTest, TheStoredFormKeepsTodaysSavesAndItsOwnDefaults)
{
    // A fresh account starts at 100 percent and server -1, which differs from what the stored form
    // gives for missing keys.
    OnlineAccount fresh;
    EXPECT_FLOAT_EQ(fresh.topPercents, 100.0f);
    EXPECT_EQ(fresh.loginServerIndex, -1);
    EXPECT_FALSE(fresh.IsCreated());

    // What profiles of today hold.
    OnlineAccount today;
    today.UpdateWith2(mapping(R"({"userID": 42, "login": "annie", "avatar": "fox", "loginServerIndex": 2})").Get());
    EXPECT_EQ(today.GetUserID(), 42);
    EXPECT_STREQ(today.login.c_str(), "annie");
    EXPECT_STREQ(today.avatar.c_str(), "fox");
    EXPECT_EQ(today.loginServerIndex, 2);
    EXPECT_FLOAT_EQ(today.topPercents, 0.0f) << "absent in the stored form reads as 0";
    EXPECT_EQ(today.GetGender(), Kiln::GENDER_UNKNOWN);
    EXPECT_TRUE(today.IsLoaded());

    // With both spellings present user_id wins over userID, so 7 is kept and not 42. The older
    // server name "marketing" becomes index 4.
    OnlineAccount both;
    both.UpdateWith2(mapping(R"({"userID": 42, "user_id": 7, "server": "marketing"})").Get());
    EXPECT_EQ(both.GetUserID(), 7);
    EXPECT_EQ(both.loginServerIndex, 4);

    // The whole stored form round trip.
    OnlineAccount full;
    // Zero for terms_agreement is a real value here and has to survive the round trip, as does
    // "odd", a service the account does not recognise.
    full.UpdateWith2(mapping(R"({"loginServerIndex": 1, "login": "ann", "avatar": "fox", "sex": "Male", "rank": 3,
        "rank_score": 40, "color": 6, "user_id": 11, "email": "a@b.test", "gamecenterID": "G:1",
        "google_play_games_user_id": "gp", "top_percents": 25.5, "terms_agreement": 0,
        "ext_accounts": {"steam": {"account": "s1", "display": "Ann S"}, "odd": {"account": "o", "display": "O"}},
        "last_online_game_id": 5})")
                         .Get());
    OnlineAccount back;
    back.UpdateWith2(full.CreateDataConfig2().Get());
    // Comparing the two stored forms as text covers every key that is written, including those
    // with no check of their own below.
    const Ptr<Kiln::ConfigMapping> a = full.CreateDataConfig2();
    const Ptr<Kiln::ConfigMapping> b = back.CreateDataConfig2();
    String textA;
    String textB;
    a->SaveAsJsonString(textA, false);
    b->SaveAsJsonString(textB, false);
    EXPECT_STREQ(textA.c_str(), textB.c_str());
    EXPECT_EQ(back.termsAgreement, 0);
    EXPECT_EQ(back.onlineGameId, 5);
    EXPECT_EQ(back.GetColor(), Kiln::COLOR_VIOLET);
    EXPECT_STREQ(back.GetExtServiceDisplay(OnlineAccount::STEAM).c_str(), "Ann S");
    // The "odd" entry is found again under the unknown service.
    EXPECT_STREQ(back.GetExtServiceAccount(OnlineAccount::UNKNOWN_SERVICE).c_str(), "o");
}

TEST_F(OnlineAccountTest, ALoginResultFillsTheAccountAndOnlyAFullLoginTakesTheToken)
{
    // Builds an account that still holds login digests, a Play Games id and two outside accounts.
    // Each status below starts from a new one, so no earlier answer can affect it.
    auto withDigest = [] {
        Ptr<OnlineAccount> account = OnlineAccount::CreateEmpty();
        account->login = String("annie");
        account->password = String("d1");
        account->password2 = String("d2");
        account->googlePlayGamesUserId = String("gp");
        account->loginServerIndex = 1;
        account->SetExtServiceAccount(OnlineAccount::GPG, String("g1"), String("G"));
        account->SetExtServiceAccount(OnlineAccount::STEAM, String("s0"), String("old"));
        return account;
    };

    // A conditional login fills in the profile, here user 42 and rank 5, but the digests and
    // server index 1 stay, no token is taken and the account does not count as loaded.
    Ptr<OnlineAccount> conditional = withDigest();
    conditional->UpdateWithLoginResponse(loginResult(LS::STATUS_OK_CONDITIONAL));
    EXPECT_EQ(conditional->GetUserID(), 42);
    EXPECT_EQ(conditional->rank, 5);
    EXPECT_EQ(conditional->GetGender(), Kiln::GENDER_FEMALE);
    EXPECT_EQ(conditional->onlineState, Kiln::KilnOnlineState::IN_GAME);
    EXPECT_STREQ(conditional->password.c_str(), "d1");
    EXPECT_EQ(conditional->loginServerIndex, 1);
    EXPECT_TRUE(conditional->clientToken.isEmpty());
    EXPECT_FALSE(conditional->IsLoaded());

    LS::LoginResult full = loginResult(LS::STATUS_OK);
    // Only entries that are objects are merged: steam replaces "s0", the text under "gog" is
    // skipped and gpg stays, which leaves two.
    full.extAccounts = mapping(R"({"steam": {"account": "s1", "display": "Ann S"}, "gog": "not an object"})");
    Ptr<OnlineAccount> loggedIn = withDigest();
    loggedIn->UpdateWithLoginResponse(full);
    EXPECT_STREQ(loggedIn->clientToken.c_str(), "fresh-token");
    EXPECT_EQ(loggedIn->loginServerIndex, 4);
    // After a full login the token replaces the digests and the Play Games id, which are cleared.
    EXPECT_TRUE(loggedIn->password.isEmpty() && loggedIn->password2.isEmpty());
    EXPECT_TRUE(loggedIn->googlePlayGamesUserId.isEmpty());
    EXPECT_TRUE(loggedIn->IsLoaded());
    EXPECT_STREQ(loggedIn->GetExtServiceDisplay(OnlineAccount::STEAM).c_str(), "Ann S");
    EXPECT_STREQ(loggedIn->GetExtServiceDisplay(OnlineAccount::GPG).c_str(), "G") << "entries not named are kept";
    EXPECT_EQ(loggedIn->GetExtServiceAccounts().size(), 2u);

    full.extAccounts = new Kiln::ConfigMapping;
    loggedIn->UpdateWithLoginResponse(full);
    EXPECT_TRUE(loggedIn->GetExtServiceAccounts().empty()) << "an empty mapping clears them";

    // A refusal changes neither the digest nor the user id, which stays -1 although the answer
    // carries 42.
    Ptr<OnlineAccount> refused = withDigest();
    refused->UpdateWithLoginResponse(loginResult(LS::STATUS_WRONG_PASSWORD));
    EXPECT_EQ(refused->GetUserID(), -1);
    EXPECT_STREQ(refused->password.c_str(), "d1");
}

TEST_F(OnlineAccountTest, TheCredentialLivesInTheProtectedStoreNeverInTheStoredForm)
{
    Ptr<OnlineAccount> account = OnlineAccount::CreateEmpty();
    account->login = String("annie");
    account->loginServerIndex = 4;
    account->password = String("0123456789abcdef0123456789abcdef");
    // Building the stored form also writes the credential to the store: the fields were only
    // assigned directly before this call.
    Ptr<Kiln::ConfigMapping> before = account->CreateDataConfig2();
    EXPECT_FALSE(before->HasKey("password") || before->HasKey("password2") || before->HasKey("token_client"));
    EXPECT_NE(store().find(hex("0123456789abcdef0123456789abcdef")), std::string::npos);

    account->UpdateWithLoginResponse(loginResult(LS::STATUS_OK));
    Ptr<Kiln::ConfigMapping> after = account->CreateDataConfig2();
    String text;
    after->SaveAsJsonString(text, false);
    EXPECT_EQ(std::string(text.c_str()).find("fresh-token"), std::string::npos);
    // A line holds the server index, the kind, the login in hex and the secret in hex. The token
    // line has taken the place of the password line, so the comparison is with the whole file.
    EXPECT_EQ(store(), "4 token " + hex("annie") + " " + hex("fresh-token") + "\n") << "the token only";
    struct stat info {};
    ASSERT_EQ(stat((home / "credentials").c_str(), &info), 0);
    // Only the owner may read or write the file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    OnlineAccount reloaded;
    // The stored form carries just the login and the server index; the token is found in the store
    // from them.
    reloaded.UpdateWith2(after.Get());
    EXPECT_STREQ(reloaded.clientToken.c_str(), "fresh-token");
    EXPECT_TRUE(reloaded.password.isEmpty());

    // Keys of older builds are honoured and move to the store; the next stored form lacks them.
    OnlineAccount legacy;
    // Reading is enough to move the digests: the store is checked before any stored form is
    // written.
    legacy.UpdateWith2(
        mapping(R"({"loginServerIndex": 1, "login": "bob", "password": "d1", "password2": "d2", "user_id": 3})").Get());
    EXPECT_STREQ(legacy.password.c_str(), "d1");
    EXPECT_STREQ(legacy.password2.c_str(), "d2");
    EXPECT_NE(store().find("1 password " + hex("bob") + " " + hex("d1")), std::string::npos);
    Ptr<Kiln::ConfigMapping> migrated = legacy.CreateDataConfig2();
    EXPECT_FALSE(migrated->HasKey("password") || migrated->HasKey("password2"));
    OnlineAccount next;
    next.UpdateWith2(migrated.Get());
    EXPECT_STREQ(next.password.c_str(), "d1");
}

TEST_F(OnlineAccountTest, ALoadedAccountReportsChangesOfItsPublicProfile)
{
    // The account is never handed the game, so the game has to exist before the account can report
    // to it and must outlive the calls below.
    Ptr<ReportingGame> game = new ReportingGame;
    OnlineAccount account;
    account.SetRankScore(5);
    account.SetAvatar(String("fox"));
    account.UpdateWith(mapping(R"({"rank": 2})").Get());
    EXPECT_EQ(game->reports, 0) << "not loaded yet";

    // Becoming loaded is itself reported once. The three changes made before it are not reported
    // afterwards.
    account.UpdateWith2(mapping(R"({"login": "ann", "user_id": 1})").Get());
    EXPECT_EQ(game->reports, 1);
    // Five setter calls add three reports, from 1 to 4, so two of them change nothing the
    // leaderboard is told of.
    account.SetRankScore(6);
    account.SetColor(Kiln::COLOR_RED);
    account.SetSex(String("male"));
    account.SetScoreToNextRank(3);
    account.SetLogin(String("ann2"));
    EXPECT_EQ(game->reports, 4);
    account.UpdateWith(mapping(R"({"login": "x", "lastLoginTime": 5})").Get());
    EXPECT_EQ(game->reports, 4) << "nothing of the public profile changed";
    // Two changed fields in one update give one report, not two.
    account.UpdateWith(mapping(R"({"avatar": "owl", "rankScore": 8})").Get());
    EXPECT_EQ(game->reports, 5);

    // Copies share the custom data; a swap takes the loaded flag along.
    account.SetCustomData(mapping(R"({"k": 1})").Get());
    OnlineAccount copy(account);
    EXPECT_EQ(copy.GetCustomData().Get(), account.GetCustomData().Get());
    OnlineAccount other;
    // The loaded flag moves with the contents, so the object that was loaded ends up unloaded.
    other.Swap(copy);
    EXPECT_TRUE(other.IsLoaded());
    EXPECT_FALSE(copy.IsLoaded());
    EXPECT_STREQ(other.avatar.c_str(), "owl");
}

}  // namespace
