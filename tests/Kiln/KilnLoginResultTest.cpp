// What the login server's answers come to: the status by HTTP status, the token and
// endpoints of a login, the account data, the list answers, the announcements queued from
// any answer, and the forced error of the developer console.
#include "Kiln/Network/KilnLoginResult.h"
#include "Kiln/Network/KilnLoginServer.h"
#include "Kiln/KilnUtils.h"

#include "Kiln/KilnLog.h"

#include "wirehttp.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace LS = Kiln::LoginServer;
using Kiln::String;

namespace {

// A login answer: the binary token (with zero bytes in it), then the JSON.
std::string loginBody(const std::string& json)
{
    // The first and last bytes are marked, so a token cut one byte short or shifted does not
    // compare equal. The zero bytes between them would end the token early wherever it is handled
    // as a C string.
    std::string token(LS::kConnectionTokenSize, '\0');
    token[0] = 'T';
    token[255] = 'Z';
    return token + json;
}

// Pops until the queue reports itself empty, so the texts come back in the order the queue hands
// them out and nothing is left for the next case.
std::vector<std::string> drainQueue()
{
    std::vector<std::string> texts;
    while (LS::HasPendingAnnouncement())
        texts.emplace_back(LS::PopPendingAnnouncement().text.c_str());
    return texts;
}

// Copies the texts into std::string, which gtest can compare and print as a whole vector. The copy
// goes through c_str() and ends at the first zero byte, so it suits texts but not the connection
// token.
std::vector<std::string> texts(const std::vector<String>& list)
{
    std::vector<std::string> out;
    for (const String& text : list)
        out.emplace_back(text.c_str());
    return out;
}

// Passes the body with its explicit size because the token in front holds zero bytes. The login
// "ann" and the game 1 are what announcements queued from the answer carry.
LS::LoginResult parse(int status, const std::string& body)
{
    return LS::ParseLoginResponse(status, body.data(), body.size(), String("ann"), 1);
}

// The announcement queue and the forced error are global to the process, so a test starts with an
// empty queue and leaves both cleared.
class LoginResultTest : public ::testing::Test {
protected:
    void SetUp() override { drainQueue(); }
    void TearDown() override
    {
        // TearDown also runs after a failed ASSERT, so an error forced by one test does not reach
        // the tests that follow.
        LS::debugForceError = 0;
        drainQueue();
    }
};

// The expected statuses stand as plain numbers, so the table also pins the values of the
// enumerators and not just the choice among them.
TEST_F(LoginResultTest, EachAnswerGivesItsStatusEndpointsTokenAndQueuedAnnouncements)
{
    // One answer and all that must come of it. An empty endpoint list or client token means the
    // result must have none, and queued is the whole content of the queue in the order it is
    // popped.
    struct Case {
        const char* what;
        int httpStatus;
        std::string body;
        int status;
        std::vector<std::string> endpoints;
        const char* clientToken;
        std::vector<std::string> queued;
    } const cases[] = {
        {"255 bytes are too short", 200, std::string(255, '{'), 21, {}, "", {}},
        {"a token and nothing else", 200, loginBody(""), 21, {}, "", {}},
        {"JSON that does not parse", 200, loginBody("{\"endpoint\": "), 21, {}, "", {}},
        {"an answer that is no object", 200, loginBody(R"(["wss://a"])"), 21, {}, "", {}},
        {"numbers are no endpoints", 200, loginBody(R"({"endpoints": [1, 2], "token_client": "t"})"), 21, {}, "", {}},
        {"the array wins over the one endpoint",
         200,
         loginBody(R"({"endpoints": ["wss://a", 5, "wss://b"], "endpoint": "wss://c", "token_client": "tok"})"),
         1,
         {"wss://a", "wss://b"},
         "tok",
         {}},
        {"one endpoint",
         200,
         loginBody(R"({"endpoint": "wss://c", "announcements": ["hi"]})"),
         1,
         {"wss://c"},
         "",
         {"hi"}},
        {"an empty endpoint array does not fall back",
         200,
         loginBody(R"({"endpoints": [], "endpoint": "wss://c"})"),
         21,
         {},
         "",
         {}},
        {"402 that is not JSON", 402, "<html>", 21, {}, "", {}},
        {"402 nested beyond any answer", 402, std::string(200000, '[') + std::string(200000, ']'), 21, {}, "", {}},
        {"402 with user data", 402, R"({"login": "ann"})", 8, {}, "", {}},
        {"503", 503, "{}", 20, {}, "", {}},
        {"418 lies in the client range but is no known code", 418, "{}", 23, {}, "", {}},
        {"204", 204, "", 23, {}, "", {}},
        {"401 still queues", 401, R"({"announcements": ["one", ""]})", 7, {}, "", {"one", ""}},
        {"announcements as an object, in key order",
         400,
         R"({"announcements": {"b": "second", "a": "first"}})",
         6,
         {},
         "",
         {"first", "second"}},
        {"the codes between", 300, "", 5, {}, "", {}},
        {"404", 404, "", 9, {}, "", {}},
        {"407", 407, "", 12, {}, "", {}},
        {"413", 413, "", 18, {}, "", {}},
        {"429", 429, "", 19, {}, "", {}},
        {"600", 600, "", 23, {}, "", {}},
    };
    // Each round drains the queue while checking it, so a case sees only the announcements of its
    // own answer.
    for (const Case& c : cases) {
        const LS::LoginResult result = parse(c.httpStatus, c.body);
        EXPECT_EQ(int(result.status), c.status) << c.what;
        EXPECT_EQ(texts(result.connectionParams.endpoints), c.endpoints) << c.what;
        EXPECT_STREQ(result.clientToken.c_str(), c.clientToken) << c.what;
        EXPECT_EQ(drainQueue(), c.queued) << c.what;
        // The token is checked for status 1 only; the other cases have no complete login answer to
        // take it from.
        if (result.status == LS::STATUS_OK) {
            const String& token = result.connectionParams.connectionToken;
            // The length has to be asserted first: the next check reads 256 bytes from the token's
            // buffer, which would run past the end of a shorter one.
            ASSERT_EQ(token.length(), 256) << c.what;
            // Compares by count, since EXPECT_STREQ would stop at the zero byte right after the
            // leading 'T'.
            EXPECT_EQ(std::string(token.c_str(), 256), c.body.substr(0, 256)) << c.what;
        }
    }
}

TEST_F(LoginResultTest, ALoginAnswerCarriesTheAccountDataAndTheConnectionFields)
{
    // custom_data is a string that itself holds JSON and is parsed a second time, while
    // ext_accounts is a nested object of the answer.
    const LS::LoginResult result = parse(200, loginBody(R"({
        "endpoint": "wss://game", "db_version": 3, "server_version": 7, "client_changed": true,
        "token_client": "tok", "last_ack_msg": 70000, "userid": 42, "login": "ann", "avatar": "fox",
        "email": "a@b.test", "sex": "Female", "color": "blue", "rank": 4, "rank_score": 90,
        "score_to_next_rank": 10, "score_to_prev_rank": 5, "top_percents": 12.5,
        "custom_data": "{\"theme\": \"dark\"}", "ext_accounts": {"steam": {"account": "s1", "display": "Ann S"}}})"));
    ASSERT_EQ(result.status, LS::STATUS_OK);
    const LS::LoginResult::ConnectionParams& params = result.connectionParams;
    EXPECT_EQ(params.dbVersion, 3);
    EXPECT_EQ(params.serverVersion, 7);
    EXPECT_TRUE(params.clientChanged);
    // 70000 - 65536 = 4464.
    EXPECT_EQ(params.lastAckMsg, 4464) << "the low 16 bits of 70000";
    EXPECT_EQ(result.userId, 42);
    EXPECT_STREQ(result.login.c_str(), "ann");
    EXPECT_STREQ(result.avatar.c_str(), "fox");
    EXPECT_STREQ(result.email.c_str(), "a@b.test");
    EXPECT_STREQ(result.sex.c_str(), "Female");
    EXPECT_EQ(result.color, Kiln::COLOR_BLUE);
    EXPECT_EQ(result.rank, 4);
    EXPECT_EQ(result.rankScore, 90);
    EXPECT_EQ(result.scoreToNextRank, 10);
    EXPECT_EQ(result.scoreToPrevRank, 5);
    EXPECT_FLOAT_EQ(result.topPercents, 12.5f);
    // The custom data and the external accounts may be absent, so each is asserted before it is
    // dereferenced.
    ASSERT_TRUE(result.customData);
    EXPECT_STREQ((*result.customData)["theme"].AsString().c_str(), "dark");
    ASSERT_TRUE(result.extAccounts);
    EXPECT_STREQ((*result.extAccounts)["steam"]["display"].AsString().c_str(), "Ann S");

    // Custom data that is not a JSON object is dropped; a 402 reads the same user data.
    const LS::LoginResult conditional = parse(402, R"({"userid": 9, "custom_data": "[1]", "color": "mauve"})");
    // A 402 body begins directly with the JSON; no token stands in front of it as in a 200 answer.
    EXPECT_EQ(conditional.status, LS::STATUS_OK_CONDITIONAL);
    EXPECT_EQ(conditional.userId, 9);
    EXPECT_FALSE(conditional.customData);
    // A colour name that is not known gives COLOR_NONE and leaves the rest of the answer usable.
    EXPECT_EQ(conditional.color, Kiln::COLOR_NONE);
    // Fields the answer does not carry keep their defaults. The server index is still -1 because
    // parsing is not told which server answered; ResultOfAttempt fills it in.
    EXPECT_EQ(conditional.connectionParams.serverVersion, 0);
    EXPECT_EQ(conditional.loginServerIndex, -1);
}

TEST_F(LoginResultTest, ListAnswersKeepTheirUsableEntries)
{
    // The empty suggestion is dropped and the other two keep their order.
    const LS::LoginResult taken = parse(405, R"({"alternatives": ["", "ann1", "ann2"]})");
    EXPECT_EQ(taken.status, LS::STATUS_LOGIN_TAKEN);
    EXPECT_EQ(texts(taken.alternatives), (std::vector<std::string>{"ann1", "ann2"}));

    // Of the four elements, the one with an empty login and the bare string "bob" are dropped, so
    // "cy" moves up to index 1. It has no secured field, which reads as false.
    const LS::LoginResult accounts =
        parse(201, R"([{"login": "ann", "secured": true, "avatar": "fox"}, {"login": ""}, "bob", {"login": "cy"}])");
    EXPECT_EQ(accounts.status, LS::STATUS_ACCOUNTS);
    ASSERT_EQ(accounts.accounts.size(), 2u);
    EXPECT_STREQ(accounts.accounts[0].login.c_str(), "ann");
    EXPECT_TRUE(accounts.accounts[0].secured);
    EXPECT_STREQ(accounts.accounts[0].avatar.c_str(), "fox");
    EXPECT_FALSE(accounts.accounts[1].secured);

    // Both dates are larger than 4294967295, so they come through only if they are held in 64
    // bits. An entry with an empty text is dropped here, whereas the queue keeps an empty
    // announcement, as the 401 case of the table shows.
    const LS::LoginResult history = parse(
        202,
        R"([{"text": "maintenance", "date": 5000000000, "expire_date": 6000000000, "ban_type": 2}, {"text": ""}])");
    EXPECT_EQ(history.status, LS::STATUS_ANNOUNCEMENTS);
    ASSERT_EQ(history.announcements.size(), 1u);
    EXPECT_EQ(history.announcements[0].date, 5000000000LL);
    EXPECT_EQ(history.announcements[0].expireDate, 6000000000LL);
    EXPECT_EQ(history.announcements[0].banType, 2);
    EXPECT_TRUE(drainQueue().empty()) << "a history is the result's, not the queue's";

    // Language ids must be positive, so 0 and -2 are dropped. The string "7" is read as the number
    // 7.
    const LS::LoginResult languages = parse(203, R"([3, 0, -2, "7"])");
    EXPECT_EQ(languages.status, LS::STATUS_LANGUAGES);
    EXPECT_EQ(languages.languageIds, (std::vector<int32_t>{3, 7}));
    // The list status follows from the HTTP status even if the body cannot be parsed, unlike 200
    // and 402, where such a body changes the status to 21.
    EXPECT_EQ(parse(203, "not json").status, LS::STATUS_LANGUAGES);
}

TEST_F(LoginResultTest, AnnouncementsTakeTheirDetailsAndTheQueueKeepsItsOrder)
{
    // Details are matched to announcements by index: element 0 belongs to "a", element 1 is no
    // object and gives "b" nothing, and "c" has no element at all. The returned result is not
    // needed, as the announcements go to the queue.
    parse(400,
          R"({"announcements": ["a", "b", "c"], "announcement_extra": [{"date": 1, "expire_date": 2, "ban_type": 3},
                   "not an object"]})");
    const LS::PendingAnnouncement first = LS::PopPendingAnnouncement();
    EXPECT_STREQ(first.text.c_str(), "a");
    EXPECT_STREQ(first.login.c_str(), "ann");
    EXPECT_EQ(first.gameId, 1);
    EXPECT_EQ(first.date, 1);
    EXPECT_EQ(first.expireDate, 2);
    EXPECT_EQ(first.banType, 3);
    // Peeking leaves "b" in the queue, so the drain below still finds it.
    EXPECT_EQ(LS::PeekPendingAnnouncement().date, 0) << "no details for an element that is not an object";

    // The flag true puts the announcement at the front, ahead of "b" and "c", which were queued
    // earlier.
    LS::PushPendingAnnouncement(LS::PendingAnnouncement{String("x"), 2, String("urgent")}, true);
    EXPECT_EQ(drainQueue(), (std::vector<std::string>{"urgent", "b", "c"}));
    // On an empty queue both pop and peek return a placeholder whose game id is -1 instead of
    // failing.
    EXPECT_EQ(LS::PopPendingAnnouncement().gameId, -1);
    EXPECT_EQ(LS::PeekPendingAnnouncement().gameId, -1);
}

TEST_F(LoginResultTest, AnAttemptEndsAsTheTransportOrTheForcedErrorSays)
{
    const std::string body = loginBody(R"({"endpoint": "wss://game"})");
    // With 4 as the first argument the HTTP answer is parsed; with 0, further down, the attempt
    // counts as failed in the transport. The last two arguments, game 1 and server 2, are carried
    // into the result.
    LS::LoginResult answered = LS::ResultOfAttempt(4, 200, body.data(), body.size(), String(), String("ann"), 1, 2);
    EXPECT_EQ(answered.status, LS::STATUS_OK);
    EXPECT_EQ(answered.loginServerIndex, 2);
    EXPECT_EQ(answered.gameId, 1);

    const String networkError("connect failed [[[NetworkError]]]");
    // A failed attempt has no body, so null with size 0 is passed. The error text must arrive
    // unchanged, marker included, and the server index is set here as well.
    const LS::LoginResult failed = LS::ResultOfAttempt(0, 0, nullptr, 0, networkError, String("ann"), 1, 2);
    EXPECT_EQ(failed.status, LS::STATUS_TRANSPORT_ERROR);
    EXPECT_EQ(failed.errorText, networkError);
    EXPECT_EQ(failed.loginServerIndex, 2);

    // A positive forced error takes the place of the HTTP status, so a good 200 answer ends as a
    // server error.
    LS::debugForceError = 500;
    EXPECT_EQ(LS::ResultOfAttempt(4, 200, body.data(), body.size(), String(), String("ann"), 1, 2).status,
              LS::STATUS_SERVER_ERROR);
    // The forced error also wins over a real transport failure, and the text of that failure must
    // not show up in the result.
    const LS::LoginResult forcedOverFailure = LS::ResultOfAttempt(0, 0, nullptr, 0, networkError, String(), 1, 0);
    EXPECT_EQ(forcedOverFailure.status, LS::STATUS_SERVER_ERROR);
    EXPECT_TRUE(forcedOverFailure.errorText.isEmpty());
    // A negative value forces a transport failure instead, with the number repeated in the error
    // text.
    LS::debugForceError = -3;
    const LS::LoginResult forced = LS::ResultOfAttempt(4, 200, body.data(), body.size(), String(), String(), 1, 0);
    EXPECT_EQ(forced.status, LS::STATUS_TRANSPORT_ERROR);
    EXPECT_STREQ(forced.errorText.c_str(), "DebugForceError(-3)");
}

// A LogSink holds plain function pointers that cannot carry state, so the lines are gathered in a
// global. The test that installs the sink clears it first.
std::vector<std::string> g_loginLines;

void keepLine(const String& category, const String& text)
{
    g_loginLines.push_back(std::string(category.c_str()) + " " + text.c_str());
}

// Both entries of the sink point to the same function, so lines of either kind end up in one list
// in the order they were logged.
const Kiln::LogSink kLoginSink = {&keepLine, &keepLine};

// A loopback listener that answers one request with the given response, within bounded waits.
class OneAnswerServer {
public:
    // The socket already listens when the constructor returns. A client may connect at once, and
    // the connection waits in the backlog until the thread accepts it.
    explicit OneAnswerServer(std::string response) : listener(socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener, 1);
        // The address was bound with port 0, which lets the system choose a free port; getsockname
        // reads back which one it was.
        socklen_t length = sizeof address;
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        // The lambda copies the response, because the constructor's parameter is gone by the time
        // the thread uses it.
        thread = std::thread([this, response] { answer(response); });
    }
    ~OneAnswerServer()
    {
        // The thread still polls and accepts on the listener, so it must be joined before the
        // descriptor is closed. The join ends because each wait in answer() is limited to five
        // seconds.
        thread.join();
        close(listener);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/egettoken.php"; }

private:
    void answer(const std::string& response)
    {
        pollfd ready{listener, POLLIN, 0};
        // If no client connects within five seconds the thread gives up, which keeps the
        // destructor from hanging in join().
        if (poll(&ready, 1, 5000) != 1)
            return;
        const int connection = accept(listener, nullptr, nullptr);
        // The pieces are gathered and searched as a whole, since the blank line after the head or
        // the form field can be split between two reads.
        std::string request;
        char buffer[4096];
        // The form is small: the head and the body come within a few reads.
        while (request.find("\r\n\r\n") == std::string::npos || request.find("action=login") == std::string::npos) {
            pollfd in{connection, POLLIN, 0};
            // A timeout is turned into -1, so it ends the loop just like a read error or the end
            // of the stream. The response is written even then.
            const ssize_t n = poll(&in, 1, 5000) == 1 ? read(connection, buffer, sizeof buffer) : -1;
            if (n <= 0)
                break;
            request.append(buffer, size_t(n));
        }
        (void)!write(connection, response.data(), response.size());
        close(connection);
    }

    int listener;
    int port = 0;
    std::thread thread;
};

// Polls the attempt until it ends (at most five seconds).
bool pollToTheEnd(HttpRequest* request, int32_t& lastState, LS::LoginResult& result)
{
    for (int i = 0; i < 1000; ++i) {
        // 7 is the number that appears in brackets in the log lines and 3 is the server index the
        // result must carry. lastState is passed by reference, so it persists from one poll to the
        // next.
        if (LS::PollAttempt(request, 7, lastState, String("ann"), 1, 3, result))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Builds a POST with the form field action=login, which OneAnswerServer waits for before it
// answers. The caller has to release the request with tevhttp_request_delete.
HttpRequest* startAttempt(const std::string& url)
{
    HttpRequestBuilder* builder = tevhttp_new_request_builder(url.c_str(), "POST");
    tevhttp_request_builder_set_param(builder, "action", "login");
    HttpRequest* request = tevhttp_request_builder_build(builder);
    // The builder is needed only up to the build; the request goes on without it.
    tevhttp_request_builder_delete(builder);
    return request;
}

TEST_F(LoginResultTest, PollingAnAttemptLogsItsStatesAndEndsInItsResult)
{
    // The log sink is shared by the process, so the one in place is remembered and put back at the
    // end.
    const Kiln::LogSink* previous = Kiln::GetLogSink();
    Kiln::SetLogSink(&kLoginSink);
    g_loginLines.clear();
    const std::string body = loginBody(R"({"endpoint": "wss://game", "token_client": "secret-token"})");
    {
        // The length counts the 256 token bytes as well as the JSON. The server lives in this
        // inner block, so its thread has ended and its socket is closed before the second attempt
        // starts.
        OneAnswerServer server("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                               "\r\nConnection: close\r\n\r\n" + body);
        HttpRequest* request = startAttempt(server.Url());
        ASSERT_TRUE(request);
        int32_t lastState = 1;
        LS::LoginResult result;
        ASSERT_TRUE(pollToTheEnd(request, lastState, result));
        // The checks below read the result after the request is gone, so the result must own its
        // data and not point into the request's buffers.
        tevhttp_request_delete(request);
        EXPECT_EQ(result.status, LS::STATUS_OK);
        EXPECT_STREQ(result.clientToken.c_str(), "secret-token");
        EXPECT_EQ(result.loginServerIndex, 3);
        ASSERT_FALSE(g_loginLines.empty());
        EXPECT_EQ(g_loginLines.back(), "LoginServer [7] SUCCESS 200");
        // Polling without a request reports that nothing has ended.
        EXPECT_FALSE(LS::PollAttempt(nullptr, 7, lastState, String(), 1, 3, result));
    }

    // Nothing listens on the port of a closed listener: the attempt fails in the transport.
    std::string refused;
    {
        const int closed = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(closed, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(closed, reinterpret_cast<sockaddr*>(&address), &length);
        refused = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/egettoken.php";
        close(closed);
    }
    HttpRequest* request = startAttempt(refused);
    ASSERT_TRUE(request);
    int32_t lastState = 1;
    LS::LoginResult result;
    ASSERT_TRUE(pollToTheEnd(request, lastState, result));
    tevhttp_request_delete(request);
    EXPECT_EQ(result.status, LS::STATUS_TRANSPORT_ERROR);
    EXPECT_FALSE(result.errorText.isEmpty());
    // rfind with position 0 tests for a prefix; the rest of the line is left open because the
    // error text depends on the transport.
    EXPECT_EQ(g_loginLines.back().rfind("LoginServer [7] ERROR ", 0), 0u) << g_loginLines.back();
    // The list still holds the lines of the successful attempt too, so this proves that the client
    // token received there was not logged.
    for (const std::string& line : g_loginLines)
        EXPECT_EQ(line.find("secret-token"), std::string::npos) << line;
    Kiln::SetLogSink(previous);
}

}  // namespace
