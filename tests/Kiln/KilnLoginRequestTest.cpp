// Requests to the login server against the fake login server over loopback HTTPS: the forms
// each operation sends, the credentials it picks, the retries by status with their waits on
// the platform clock, the jitter, the delayed first attempt, and the refusal to send
// credentials anywhere but over TLS.
#include "Kiln/Network/KilnHttpActiveRequest.h"
#include "Kiln/Network/KilnLoginRequest.h"
#include "Kiln/Network/KilnLoginRequests.h"
#include "Kiln/Network/KilnLoginServer.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnLog.h"

#include "FakeClock.h"
#include "LoopbackHttpServer.h"
#include "NetFakesLoginServer.h"
#include "PlatformFixture.h"
#include "TestCertificates.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace LS = Kiln::LoginServer;
using Kiln::String;
using netfakes::LoginReply;

namespace {

class LoginRequestTestGame : public Kiln::BaseGame {
public:
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}
};

std::vector<std::string> g_requestLogLines;

void keepRequestLogLine(const String& category, const String& text)
{
    g_requestLogLines.push_back(std::string(category.c_str()) + " " + text.c_str());
}

const Kiln::LogSink kRequestLogSink = {&keepRequestLogLine, &keepRequestLogLine};

LS::AuthData loginOnly()
{
    LS::AuthData auth;
    auth.login = "ann";
    return auth;
}

using Fields = std::vector<std::pair<std::string, std::string>>;

class LoginRequestTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        // Every wait is stepped by hand: reads of the clock must not move it.
        FakeClock::advancePerReadUs = 0;
        certs = LoopbackTestCertificates();
        if (certs.empty())
            GTEST_SKIP() << "the openssl command could not make the test certificates";
        LS::Reset();
        LS::debugForceError = 0;
        game = new LoginRequestTestGame;
        game->SetConfig(Kiln::Config::LoadFromYamlString(String::Wrap("version: 7\nclient_api_version: 3\n")));
        previousSink = Kiln::GetLogSink();
        Kiln::SetLogSink(&kRequestLogSink);
        g_requestLogLines.clear();
        server = std::make_unique<netfakes::LoginServer>(certs + "/leaf.pem", certs + "/leaf.key");
        ASSERT_TRUE(server->Ok());
        serverIndex = LS::AddCustomLoginServerURL(String(server->Url().c_str()), true);
    }
    void TearDown() override
    {
        server.reset();
        Kiln::SetLogSink(previousSink);
        game = nullptr;
        LS::debugForceError = 0;
        LS::Reset();
        PlatformFixture::TearDown();
    }

    // Polls without retrying until the attempt in flight has ended (at most thirty seconds of
    // the transport's own time: a loopback TLS exchange took over five on a machine loaded
    // far beyond its cores); the progress it came to.
    static uint8_t finishAttempt(LS::LoginRequest& request)
    {
        for (int i = 0; i < 15000; ++i) {
            const uint8_t progress = request.UpdateLoginRequest(false);
            if (progress != LS::PROGRESS_IN_FLIGHT)
                return progress;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return LS::PROGRESS_IN_FLIGHT;
    }

    LS::CommonRequestData common()
    {
        LS::CommonRequestData data = LS::CreateCommonRequestData(nullptr);
        EXPECT_EQ(data.loginServerIndex, serverIndex);
        return data;
    }

    std::string certs;
    Ptr<LoginRequestTestGame> game;
    const Kiln::LogSink* previousSink = nullptr;
    std::unique_ptr<netfakes::LoginServer> server;
    int serverIndex = -1;
};

Fields withoutCommon(const netfakes::LoginRequestSeen& seen)
{
    Fields rest;
    for (const auto& field : seen.fields)
        if (field.first != "action" && field.first != "gameid" && field.first != "clientversion" &&
            field.first != "client_api_version" && field.first != "customdata" && field.first != "ppagreed")
            rest.push_back(field);
    return rest;
}

TEST_F(LoginRequestTest, EachOperationSendsItsFormAfterTheCommonFields)
{
    Ptr<Kiln::OnlineAccount> tokenAccount = Kiln::OnlineAccount::CreateEmpty();
    tokenAccount->login = "ann";
    tokenAccount->loginServerIndex = serverIndex;
    tokenAccount->clientToken = "tok-123";
    tokenAccount->password = "2ab96390c7dbe3439de74d0c9b0b1767";
    tokenAccount->onlineGameId = 5;
    tokenAccount->termsAgreement = 0;

    auto login = [](const char* typed) {
        LS::AuthData auth;
        auth.login = "ann";
        auth.typedPassword = typed;
        return auth;
    };
    struct Case {
        const char* what;
        std::function<LS::LoginRequest(const LS::CommonRequestData&)> make;
        const char* action;
        Fields fields;
        const char* recordedLogin;
    } const cases[] = {
        {"a typed password beginning with a lower-case letter",
         [&](const LS::CommonRequestData& data) { return LS::RequestLogin(data, login("secret7"), 0); },
         "login",
         {{"login", "ann"},
          {"password", "fcfcda07b8fb7dff788af166b6a78f3e"},
          {"password2", "8de4ce304585c15f6f37e83bcdd1fbb2"}},
         "ann"},
        {"a typed password beginning with a digit",
         [&](const LS::CommonRequestData& data) { return LS::RequestLogin(data, login("7secret"), 0); },
         "login",
         {{"login", "ann"}, {"password", "d273f89e1279054a5c7f2fc40044cd99"}},
         "ann"},
        {"stored digests that differ",
         [&](const LS::CommonRequestData& data) {
             LS::AuthData auth;
             auth.login = "ann";
             auth.passwordDigest = "2ab96390c7dbe3439de74d0c9b0b1767";
             auth.secondPasswordDigest = "5648f87c4bfdbe1edab312f2148261bc";
             return LS::RequestLogin(data, auth, 0);
         },
         "login",
         {{"login", "ann"},
          {"password", "2ab96390c7dbe3439de74d0c9b0b1767"},
          {"password2", "5648f87c4bfdbe1edab312f2148261bc"}},
         "ann"},
        {"an account with a token and a digest",
         [&](const LS::CommonRequestData&) {
             return LS::RequestLogin(LS::CreateCommonRequestData(tokenAccount.Get()),
                                     LS::CreateAuthData(tokenAccount.Get()), 0);
         },
         "login",
         {{"login", "ann"}, {"token_client", "tok-123"}},
         "ann"},
        {"create with an outside game-service user id",
         [](const LS::CommonRequestData& data) {
             return LS::RequestCreateAccount(data, String("bob"), String("hunter2"), String("gpg-9"), String("Bob B"),
                                             String("b@x.test"), Kiln::COLOR_RED, String("male"), String("av3"));
         },
         "create",
         {{"login", "bob"},
          {"password", "2ab96390c7dbe3439de74d0c9b0b1767"},
          {"email", "b@x.test"},
          {"color", "red"},
          {"sex", "male"},
          {"avatar", "av3"},
          {"google_play_games_user_id", "gpg-9"},
          {"display", "Bob B"}},
         "bob"},
        {"create without one and without a password",
         [](const LS::CommonRequestData& data) {
             return LS::RequestCreateAccount(data, String("bob"), String(), String(), String("Bob B"), String(""),
                                             Kiln::COLOR_BLUE, String("female"), String("av1"));
         },
         "create",
         {{"login", "bob"}, {"email", ""}, {"color", "blue"}, {"sex", "female"}, {"avatar", "av1"}},
         "bob"},
        {"secure with the same login",
         [](const LS::CommonRequestData& data) {
             return LS::RequestSecureAccount(data, String("ann"), String("tok"), String("ann"), String("newpass"),
                                             String("a@x.test"));
         },
         "secure",
         {{"login", "ann"},
          {"newpassword", "e6053eb8d35e02ae40beeeacef203c1a"},
          {"email", "a@x.test"},
          {"token_client", "tok"}},
         "ann"},
        {"secure with a new login",
         [](const LS::CommonRequestData& data) {
             return LS::RequestSecureAccount(data, String("ann"), String("tok"), String("anna"), String("newpass"),
                                             String("a@x.test"));
         },
         "secure",
         {{"login", "ann"},
          {"newlogin", "anna"},
          {"newpassword", "e6053eb8d35e02ae40beeeacef203c1a"},
          {"email", "a@x.test"},
          {"token_client", "tok"}},
         "anna"},
        {"merge check",
         [](const LS::CommonRequestData& data) {
             return LS::RequestMergeCheck(data, String("ann"), String("tok"), String("old"), String("hunter2"));
         },
         "check_merge",
         {{"login", "ann"},
          {"old_tev_login", "old"},
          {"old_tev_password", "2ab96390c7dbe3439de74d0c9b0b1767"},
          {"token_client", "tok"}},
         "ann"},
        {"merge",
         [](const LS::CommonRequestData& data) {
             return LS::RequestMergeToAccount(data, String("ann"), String("hunter2"), String("tmp"), String("ttok"));
         },
         "merge",
         {{"login", "ann"},
          {"tmp_login", "tmp"},
          {"password", "2ab96390c7dbe3439de74d0c9b0b1767"},
          {"tmp_token_client", "ttok"}},
         "ann"},
        {"accounts",
         [](const LS::CommonRequestData& data) { return LS::RequestGetAccounts(data, String("gpg-9")); },
         "accounts",
         {{"google_play_games_user_id", "gpg-9"}},
         ""},
        {"announcements",
         [](const LS::CommonRequestData& data) {
             return LS::RequestAnnouncementsHistory(data, String("ann"), String("tok"));
         },
         "announcements",
         {{"login", "ann"}, {"token_client", "tok"}},
         "ann"},
        {"languages with an outside game-service user id",
         [](const LS::CommonRequestData& data) {
             LS::AuthData auth;
             auth.login = "ann";
             auth.googlePlayGamesUserId = "gpg-9";
             return LS::RequestGetHarborlightLanguages(data, auth);
         },
         "get_hl_languages",
         {{"login", "ann"}, {"google_play_games_user_id", "gpg-9"}},
         "ann"},
    };
    size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server->Script({LoginReply::Status(401)});
        LS::LoginRequest request = c.make(common());
        EXPECT_STREQ(request.GetImpl()->login.c_str(), c.recordedLogin);
        ASSERT_TRUE(server->WaitForRequests(++seen));
        const netfakes::LoginRequestSeen sent = server->Requests().back();
        EXPECT_EQ(sent.method, "POST");
        ASSERT_GE(sent.fields.size(), 5u);
        const bool fromAccount = std::string(c.what) == "an account with a token and a digest";
        std::vector<std::string> expectedNames = {"action", "gameid", "clientversion", "client_api_version",
                                                  "customdata"};
        // Only the account that agreed to the terms sends "ppagreed".
        if (fromAccount)
            expectedNames.push_back("ppagreed");
        std::vector<std::string> names = sent.Names();
        names.resize(std::min(names.size(), expectedNames.size()));
        EXPECT_EQ(names, expectedNames);
        EXPECT_EQ(sent.Field("action"), c.action);
        EXPECT_EQ(sent.Field("gameid"), fromAccount ? "5" : "1");
        EXPECT_EQ(sent.Field("clientversion"), "7");
        EXPECT_EQ(sent.Field("client_api_version"), "3");
        EXPECT_EQ(sent.Field("customdata").front(), '{');
        EXPECT_NE(sent.Field("customdata").find("\"HWID\""), std::string::npos);
        if (fromAccount) {
            EXPECT_EQ(sent.Field("ppagreed"), "1");
        }
        EXPECT_EQ(withoutCommon(sent), c.fields);
        EXPECT_EQ(finishAttempt(request), LS::PROGRESS_DONE);
        EXPECT_EQ(request.GetResult().status, LS::STATUS_WRONG_PASSWORD);
    }
}

TEST_F(LoginRequestTest, TheCommonDataMovesAnAccountOfAnUnknownServerToProduction)
{
    Ptr<Kiln::OnlineAccount> account = Kiln::OnlineAccount::CreateEmpty();
    account->login = "ann";
    account->loginServerIndex = 42;
    const LS::CommonRequestData data = LS::CreateCommonRequestData(account.Get());
    EXPECT_EQ(data.loginServerIndex, 0);
    EXPECT_EQ(account->loginServerIndex, 0);
    EXPECT_EQ(data.gameId, 1);
    EXPECT_FALSE(data.privacyPolicyAgreed);
    ASSERT_FALSE(g_requestLogLines.empty());
    EXPECT_EQ(g_requestLogLines.back(),
              "LoginServer Account ann specifies invalid login server (42), resetting to production");

    // The stored digests give the login its credential when there is no token: the second
    // only when it differs.
    account->password = "aa";
    account->password2 = "aa";
    LS::AuthData auth = LS::CreateAuthData(account.Get());
    EXPECT_STREQ(auth.passwordDigest.c_str(), "aa");
    EXPECT_TRUE(auth.secondPasswordDigest.isEmpty());
    account->googlePlayGamesUserId = "gpg";
    auth = LS::CreateAuthData(account.Get());
    EXPECT_TRUE(auth.passwordDigest.isEmpty());
    EXPECT_STREQ(auth.googlePlayGamesUserId.c_str(), "gpg");
    EXPECT_TRUE(LS::CreateAuthData(nullptr).login.isEmpty());
}

// Drives a login through the script: after each attempt the decision (the progress it waits
// with, or 7) and the wait it set, then the clock stepped to the next attempt.
struct RetryCase {
    const char* what;
    std::vector<LoginReply> script;
    std::vector<uint8_t> decisions;
    LS::ResponseStatus finalStatus;
};

TEST_F(LoginRequestTest, RetriesFollowTheStatusWithTheirCapsAndWaits)
{
    std::vector<LoginReply> serverErrors(12, LoginReply::Status(500));
    std::vector<LoginReply> noServer(12, LoginReply::Status(407));
    noServer.push_back(LoginReply::Status(401));
    std::vector<LoginReply> badJson(5, LoginReply::BadJson());
    const std::string success = R"({"endpoint": "wss://game.test", "token_client": "fresh-token"})";
    const std::vector<RetryCase> cases = {
        {"overloaded, then logged in", {LoginReply::Status(429), LoginReply::Login(success)}, {4, 7}, LS::STATUS_OK},
        {"no server available has no cap",
         noServer,
         {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 7},
         LS::STATUS_WRONG_PASSWORD},
        {"server errors end after eleven attempts",
         serverErrors,
         {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 7},
         LS::STATUS_SERVER_ERROR},
        {"invalid answers end after four attempts", badJson, {3, 3, 3, 7}, LS::STATUS_INVALID_RESPONSE},
        {"a wrong password is final", {LoginReply::Status(401)}, {7}, LS::STATUS_WRONG_PASSWORD},
    };
    for (const RetryCase& c : cases) {
        SCOPED_TRACE(c.what);
        server->Script(c.script);
        const size_t before = server->Requests().size();
        LS::AuthData auth;
        auth.login = "ann";
        auth.passwordDigest = "2ab96390c7dbe3439de74d0c9b0b1767";
        LS::LoginRequest request = LS::RequestLogin(common(), auth, 0);
        for (size_t attempt = 0; attempt < c.decisions.size(); ++attempt) {
            SCOPED_TRACE(attempt + 1);
            ASSERT_EQ(finishAttempt(request), LS::PROGRESS_DONE);
            EXPECT_EQ(request.GetImpl()->transport, nullptr);
            const int64_t now = LS::NowMs();
            bool started = true;
            ASSERT_EQ(request.UpdateLoginRequest(true, &started), c.decisions[attempt]);
            EXPECT_FALSE(started);
            if (c.decisions[attempt] == LS::PROGRESS_DONE)
                break;
            const int64_t wait = 1000 * int64_t(std::min<size_t>(attempt + 1, 30)) + LS::RetryJitterMs(now);
            EXPECT_FLOAT_EQ(request.GetSecondsUntilNextRetry(), float(std::max<int64_t>(wait, 0)) / 1000.0f);
            if (wait >= 0) {
                FakeClock::advanceMs(uint64_t(wait));
                EXPECT_EQ(request.UpdateLoginRequest(true, &started), c.decisions[attempt]);
                EXPECT_FALSE(started);
                FakeClock::advanceMs(1);
            }
            EXPECT_EQ(request.UpdateLoginRequest(true, &started), LS::PROGRESS_IN_FLIGHT);
            EXPECT_TRUE(started);
        }
        EXPECT_EQ(request.GetProgress(), LS::PROGRESS_DONE);
        EXPECT_EQ(request.GetResult().status, c.finalStatus);
        EXPECT_EQ(request.GetImpl()->attempts, c.decisions.size());
        EXPECT_EQ(server->Requests().size() - before, c.decisions.size());
        // Polling a final request changes nothing more.
        EXPECT_EQ(request.UpdateLoginRequest(true), LS::PROGRESS_DONE);
        EXPECT_EQ(request.GetImpl()->attempts, c.decisions.size());
    }
}

TEST_F(LoginRequestTest, AnAnswerThatIsNotJsonIsRefusedWithATraceLine)
{
    TraceCapture trace;
    // YAML a lenient reader would take: the endpoint and token must not come from it.
    for (const char* body : {"endpoint: wss://game.test\ntoken_client: t", "3,,", "abc", R"({"a":1}})"}) {
        SCOPED_TRACE(body);
        server->Script({LoginReply::Login(body)});
        LS::LoginRequest request = LS::RequestLogin(common(), loginOnly(), 0);
        ASSERT_EQ(finishAttempt(request), LS::PROGRESS_DONE);
        EXPECT_EQ(request.GetResult().status, LS::STATUS_INVALID_RESPONSE);
        EXPECT_TRUE(request.GetResult().connectionParams.connectionToken.isEmpty());
    }
    size_t refusals = 0;
    for (const std::string& line : TraceCapture::lines())
        refusals += line.find("LoginServer answer: the text is not JSON") != std::string::npos;
    EXPECT_EQ(refusals, 4u);
}

TEST_F(LoginRequestTest, TransportErrorsRetryByTheirMarker)
{
    // A connection closed without an answer: the transport's text says what failed.
    server->Script({LoginReply::Close(), LoginReply::Status(401)});
    LS::LoginRequest request = LS::RequestLogin(common(), loginOnly(), 0);
    ASSERT_EQ(finishAttempt(request), LS::PROGRESS_DONE);
    const LS::LoginResult& failed = request.GetResult();
    ASSERT_EQ(failed.status, LS::STATUS_TRANSPORT_ERROR);
    ASSERT_FALSE(failed.errorText.isEmpty());
    const bool network = Kiln::HttpActiveRequest::isNetworkError(failed.errorText);
    EXPECT_EQ(request.UpdateLoginRequest(true), network ? LS::PROGRESS_RETRY_NETWORK : LS::PROGRESS_RETRY_ERROR)
        << failed.errorText.c_str();
    FakeClock::advanceMs(4001);
    EXPECT_EQ(request.UpdateLoginRequest(true), LS::PROGRESS_IN_FLIGHT);
    EXPECT_EQ(finishAttempt(request), LS::PROGRESS_DONE);
    EXPECT_EQ(request.GetResult().status, LS::STATUS_WRONG_PASSWORD);

    // Nothing listens on the port of a closed listener: the transport blames the server,
    // which is retried up to the cap of ten (eleven attempts).
    std::string refusedUrl;
    {
        LoopbackHttpServer closed;
        refusedUrl = "https://127.0.0.1:" + std::to_string(closed.Port()) + "/egettoken.php";
    }
    LS::AddCustomLoginServerURL(String(refusedUrl.c_str()), true);
    LS::LoginRequest refused = LS::RequestLogin(LS::CreateCommonRequestData(nullptr), loginOnly(), 0);
    for (int attempt = 1; attempt <= 11; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_EQ(finishAttempt(refused), LS::PROGRESS_DONE);
        ASSERT_TRUE(Kiln::HttpActiveRequest::isServerError(refused.GetResult().errorText))
            << refused.GetResult().errorText.c_str();
        if (attempt == 11)
            break;
        ASSERT_EQ(refused.UpdateLoginRequest(true), LS::PROGRESS_RETRY_ERROR);
        FakeClock::advanceMs(35000);
        ASSERT_EQ(refused.UpdateLoginRequest(true), LS::PROGRESS_IN_FLIGHT);
    }
    EXPECT_EQ(refused.UpdateLoginRequest(true), LS::PROGRESS_DONE);

    // A host without a network: the transport's text for it is put in place of the refused
    // connection's (tests reach no address but loopback), and such an error is retried after
    // exactly two seconds and without a cap.
    LS::LoginRequest unreachable = LS::RequestLogin(LS::CreateCommonRequestData(nullptr), loginOnly(), 0);
    for (int attempt = 1; attempt <= 12; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_EQ(finishAttempt(unreachable), LS::PROGRESS_DONE);
        unreachable.GetResult().errorText = String("[[[NetworkError]]] Network is unreachable");
        ASSERT_EQ(unreachable.UpdateLoginRequest(true), LS::PROGRESS_RETRY_NETWORK);
        EXPECT_FLOAT_EQ(unreachable.GetSecondsUntilNextRetry(), 2.0f);
        FakeClock::advanceMs(2000);
        EXPECT_EQ(unreachable.UpdateLoginRequest(true), LS::PROGRESS_RETRY_NETWORK);
        FakeClock::advanceMs(1);
        ASSERT_EQ(unreachable.UpdateLoginRequest(true), LS::PROGRESS_IN_FLIGHT);
    }
    LS::SelectLoginServerURL(serverIndex);

    // The forced errors of the developer console stand in for the transport: a text with
    // no marker retries up to the cap of ten, as a server error does.
    LS::debugForceError = -1;
    server->Script(std::vector<LoginReply>(14, LoginReply::Status(401)));
    LS::LoginRequest forced = LS::RequestLogin(common(), loginOnly(), 0);
    for (int attempt = 1; attempt <= 10; ++attempt) {
        ASSERT_EQ(finishAttempt(forced), LS::PROGRESS_DONE);
        ASSERT_EQ(forced.UpdateLoginRequest(true), LS::PROGRESS_RETRY_ERROR) << attempt;
        FakeClock::advanceMs(35000);
        ASSERT_EQ(forced.UpdateLoginRequest(true), LS::PROGRESS_IN_FLIGHT);
    }
    ASSERT_EQ(finishAttempt(forced), LS::PROGRESS_DONE);
    EXPECT_EQ(forced.UpdateLoginRequest(true), LS::PROGRESS_DONE);
    FakeClock::advanceMs(35000);
    EXPECT_EQ(forced.UpdateLoginRequest(true), LS::PROGRESS_DONE);
    EXPECT_EQ(forced.GetImpl()->attempts, 11);
}

TEST_F(LoginRequestTest, TheMarkersOfTheTransportsErrorTexts)
{
    struct Case {
        const char* text;
        bool server;
        bool network;
    } const cases[] = {
        {"[[[ServerError]]] error sending request for url (https://x/): connection closed", true, false},
        {"[[[HTTP:503]]]", true, false},
        {"[[[NetworkError]]] error sending request for url (https://x/): connection refused", false, true},
        {"[[[InternalError]]] something", false, false},
        {"", false, false},
        {"ServerError NetworkError", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Kiln::HttpActiveRequest::isServerError(String(c.text)), c.server) << c.text;
        EXPECT_EQ(Kiln::HttpActiveRequest::isNetworkError(String(c.text)), c.network) << c.text;
    }
}

TEST_F(LoginRequestTest, TheJitterComesFromTheClockAndDelaysTheFirstAttempt)
{
    struct Case {
        int64_t now;
        int64_t jitter;
    } const cases[] = {
        {0, 0},
        {1, 1243},
        {2, -1130},  // the product reads as negative
        {3, -2887},
        {1000, 2656},
        {1767225600000, 2896},
        {1767225600123, 377},
        {-1, -1243},
        {int64_t(1) << 62, -904},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LS::RetryJitterMs(c.now), c.jitter) << c.now;

    // A first attempt 0.5 s late with a jitter of -500 ms or less is due at the next poll;
    // with a positive one, at the first poll after now + 500 ms + the jitter.
    auto stepToJitter = [](bool negative) {
        while (negative ? LS::RetryJitterMs(LS::NowMs()) > -500 : LS::RetryJitterMs(LS::NowMs()) <= 0)
            FakeClock::advanceMs(1);
        return LS::RetryJitterMs(LS::NowMs());
    };
    server->Script({LoginReply::Status(401), LoginReply::Status(401)});
    const LS::AuthData auth = loginOnly();
    stepToJitter(true);
    LS::LoginRequest early = LS::RequestLogin(common(), auth, 0.5f);
    EXPECT_EQ(early.GetProgress(), LS::PROGRESS_DELAYED_START);
    EXPECT_EQ(early.UpdateLoginRequest(false), LS::PROGRESS_DELAYED_START);
    bool started = false;
    EXPECT_EQ(early.UpdateLoginRequest(true, &started), LS::PROGRESS_IN_FLIGHT);
    EXPECT_TRUE(started);
    EXPECT_EQ(finishAttempt(early), LS::PROGRESS_DONE);

    const int64_t jitter = stepToJitter(false);
    LS::LoginRequest late = LS::RequestLogin(common(), auth, 0.5f);
    EXPECT_FLOAT_EQ(late.GetSecondsUntilNextRetry(), float(500 + jitter) / 1000.0f);
    FakeClock::advanceMs(uint64_t(500 + jitter));
    EXPECT_EQ(late.UpdateLoginRequest(true, &started), LS::PROGRESS_DELAYED_START);
    EXPECT_FALSE(started);
    EXPECT_EQ(server->Requests().size(), 1u);
    FakeClock::advanceMs(1);
    EXPECT_EQ(late.UpdateLoginRequest(true, &started), LS::PROGRESS_IN_FLIGHT);
    EXPECT_TRUE(started);
    EXPECT_EQ(finishAttempt(late), LS::PROGRESS_DONE);
    EXPECT_EQ(server->Requests().size(), 2u);
}

TEST_F(LoginRequestTest, CredentialsGoOnlyOverTlsAndNeverIntoTheLog)
{
    const std::string success = R"({"endpoint": "wss://game.test", "token_client": "fresh-token"})";
    LoginReply slow = LoginReply::Login(success);
    slow.delay = std::chrono::milliseconds(150);
    server->Script({slow});
    LS::AuthData auth;
    auth.login = "ann";
    auth.typedPassword = "secret7";
    LS::LoginRequest request = LS::RequestLogin(common(), auth, 0);
    // While the server takes its time the attempt stays in flight, with nothing to count down.
    ASSERT_TRUE(server->WaitForRequests(1));
    bool started = true;
    EXPECT_EQ(request.UpdateLoginRequest(true, &started), LS::PROGRESS_IN_FLIGHT);
    EXPECT_FALSE(started);
    EXPECT_EQ(request.GetSecondsUntilNextRetry(), 0.0f);
    EXPECT_EQ(finishAttempt(request), LS::PROGRESS_DONE);
    EXPECT_EQ(request.UpdateLoginRequest(true), LS::PROGRESS_DONE);
    EXPECT_EQ(request.GetImpl()->transport, nullptr);
    EXPECT_EQ(request.GetResult().status, LS::STATUS_OK);
    const int32_t id = request.GetImpl()->requestId;
    EXPECT_NE(std::find(g_requestLogLines.begin(), g_requestLogLines.end(),
                        "LoginServer [" + std::to_string(id) + "] NEW " + server->Url()),
              g_requestLogLines.end());

    // A plain address gets nothing: the attempt ends as a transport error at once.
    LoopbackHttpServer plain;
    const int plainIndex = LS::AddCustomLoginServerURL(String(plain.Url("/egettoken.php").c_str()), true);
    LS::LoginRequest refused = LS::RequestLogin(LS::CreateCommonRequestData(nullptr), auth, 0);
    EXPECT_EQ(refused.GetImpl()->loginServerIndex, plainIndex);
    EXPECT_EQ(refused.GetProgress(), LS::PROGRESS_DONE);
    EXPECT_EQ(refused.GetImpl()->transport, nullptr);
    EXPECT_EQ(refused.GetResult().status, LS::STATUS_TRANSPORT_ERROR);
    EXPECT_NE(refused.GetResult().errorText.find("not https", true), -1);
    // It stays the end: no attempt follows, however long the caller polls.
    for (int poll = 0; poll < 3; ++poll) {
        EXPECT_EQ(refused.UpdateLoginRequest(true), LS::PROGRESS_DONE);
        FakeClock::advanceMs(35000);
    }
    EXPECT_EQ(refused.GetImpl()->attempts, 1);
    EXPECT_EQ(plain.Next(std::chrono::milliseconds(200)), nullptr);

    for (const std::string& line : g_requestLogLines) {
        EXPECT_EQ(line.find("secret7"), std::string::npos) << line;
        EXPECT_EQ(line.find("fcfcda07b8fb7dff788af166b6a78f3e"), std::string::npos) << line;
        EXPECT_EQ(line.find("8de4ce304585c15f6f37e83bcdd1fbb2"), std::string::npos) << line;
        EXPECT_EQ(line.find("fresh-token"), std::string::npos) << line;
    }
}

TEST_F(LoginRequestTest, HandlesOwnTheirRequestAndAnEmptyOneGivesAnEmptyResult)
{
    LS::LoginRequest empty;
    EXPECT_EQ(empty.GetProgress(), LS::PROGRESS_NONE);
    EXPECT_EQ(empty.UpdateLoginRequest(true), LS::PROGRESS_NONE);
    EXPECT_EQ(empty.GetSecondsUntilNextRetry(), 0.0f);
    empty.GetResult().status = LS::STATUS_OK;
    EXPECT_EQ(empty.GetResult().status, LS::STATUS_NONE);

    server->Script({LoginReply::Status(401)});
    LS::LoginRequest request = LS::RequestLogin(common(), loginOnly(), 3.0f);
    const LS::LoginRequestImpl* record = request.GetImpl();
    LS::LoginRequest moved(std::move(request));
    EXPECT_EQ(moved.GetImpl(), record);
    EXPECT_EQ(request.GetImpl(), nullptr);
    request = std::move(moved);
    EXPECT_EQ(request.GetImpl(), record);
    EXPECT_EQ(moved.GetImpl(), nullptr);
}

}  // namespace
