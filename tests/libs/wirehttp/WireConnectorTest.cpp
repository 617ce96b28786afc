// The connector: its error classes and the folding of a call's failures, the order in which
// addresses are tried, and races on loopback listeners that accept, hang or refuse, with
// names answered by the test's own tables and fake name server.
#include "WireTestNet.h"

#include "http_client.h"
#include "tcp_connector.h"

#include <boost/asio/error.hpp>

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace wiretest;
using wirehttp::ConnectError;
using wirehttp::ConnectionErrorKind;
using wirehttp::ConnectionTaskError;
using wirehttp::IoError;
using wirehttp::IoErrorKind;
using Kind = Listeners::Kind;

// Goes through FromErrno, so a table row needs just an errno, and the kind, message and osError
// number compared below all derive from it.
IoError osError(int number)
{
    return IoError::FromErrno(number);
}

// The expected folds follow the class of each failure. No failure gives a fixed text, one I/O
// failure comes back unchanged, several of one class give "Multiple errors" and several classes
// give "Multiple mixed errors". The folded kind is picked so that io_error_kind leads back to the
// shared class, which is how a caller that sees just the folded error still learns it.
TEST(WireConnectorFold, ACallsFailuresFoldIntoOneErrorOfTheirCommonClass)
{
    // The fields kind, prefix and kindClass are compared for variant IO alone; in the NoRecords
    // row they are fillers.
    struct Case {
        const char* name;
        std::vector<ConnectionTaskError> errors;
        ConnectError::Variant variant;
        IoErrorKind kind;
        std::string prefix;
        ConnectionErrorKind kindClass;
    };
    auto const io = [](int number) { return ConnectionTaskError::Io(osError(number)); };
    auto const internal = [](const char* text) { return ConnectionTaskError::InternalError(text); };
    auto const none = ConnectionTaskError::NoAddresses();
    using V = ConnectError::Variant;
    // Class decides here, not the sort of failure. NoAddresses and ETIMEDOUT look unlike each
    // other, but both count as UnknownError, so their text is "Multiple errors". ECONNREFUSED is
    // ServerError and ENETUNREACH is NetworkError, so those two fold as mixed and end as
    // InvalidInput, which reads as UnknownError. The bracketed list keeps the order in which the
    // errors were given.
    const Case cases[] = {
        {"nothing", {}, V::IO, IoErrorKind::Other, "No errors emitted", ConnectionErrorKind::UnknownError},
        {"no addresses", {none}, V::NoRecords, IoErrorKind::Other, "", ConnectionErrorKind::UnknownError},
        {"one refusal",
         {io(ECONNREFUSED)},
         V::IO,
         IoErrorKind::ConnectionRefused,
         "Connection refused (os error ",
         ConnectionErrorKind::ServerError},
        {"one internal",
         {internal("boom")},
         V::IO,
         IoErrorKind::Other,
         "Internal error: boom",
         ConnectionErrorKind::UnknownError},
        {"refused and reset",
         {io(ECONNREFUSED), io(ECONNRESET)},
         V::IO,
         IoErrorKind::ConnectionRefused,
         "Multiple errors: [IO(connection refused: ",
         ConnectionErrorKind::ServerError},
        {"no route twice",
         {io(ENETUNREACH), io(EHOSTUNREACH)},
         V::IO,
         IoErrorKind::NetworkUnreachable,
         "Multiple errors: ",
         ConnectionErrorKind::NetworkError},
        {"internal twice",
         {internal("a"), internal("b")},
         V::IO,
         IoErrorKind::Unsupported,
         "Multiple errors: [Internal(a), Internal(b)]",
         ConnectionErrorKind::InternalError},
        {"unknown of two sorts",
         {none, io(ETIMEDOUT)},
         V::IO,
         IoErrorKind::InvalidInput,
         "Multiple errors: [NoAddressesResolved, IO(timed out: ",
         ConnectionErrorKind::UnknownError},
        {"refused and unreachable",
         {io(ECONNREFUSED), io(ENETUNREACH)},
         V::IO,
         IoErrorKind::InvalidInput,
         "Multiple mixed errors: [IO(connection refused: ",
         ConnectionErrorKind::UnknownError},
        {"internal and refused",
         {internal("x"), io(ECONNREFUSED)},
         V::IO,
         IoErrorKind::InvalidInput,
         "Multiple mixed errors: [Internal(x), IO(",
         ConnectionErrorKind::UnknownError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectError const folded = wirehttp::FoldErrors(c.errors);
        EXPECT_EQ(folded.variant, c.variant);
        // A NoRecords result is told by its variant, so its I/O part is not examined.
        if (c.variant != V::IO)
            continue;
        EXPECT_EQ(folded.io.kind, c.kind);
        // Searching backwards from position 0 can match just at the start, so this is a
        // starts-with test. Either form of the error may carry the prefix, the bare message or the
        // text Display makes.
        EXPECT_EQ(folded.io.message.rfind(c.prefix, 0) == 0 || folded.io.Display().rfind(c.prefix, 0) == 0, true)
            << folded.io.Display();
        // Classifying the folded error must give the class of the failures that went in; for
        // example two internal errors become Unsupported, which reads as InternalError again.
        EXPECT_EQ(wirehttp::io_error_kind(folded.io), c.kindClass);
    }
    // One I/O error comes back as it was.
    IoError const refused = osError(ECONNREFUSED);
    // A lone failure must keep its errno and its wording, which a rewrapped "Multiple errors" text
    // would lose.
    ConnectError const one = wirehttp::FoldErrors({ConnectionTaskError::Io(refused)});
    EXPECT_EQ(one.io.osError, ECONNREFUSED);
    EXPECT_EQ(one.io.message, refused.message);
}

// Pins the table from errno to class, then the rule for a whole request: the stage at which it
// failed can override what its I/O error says.
TEST(WireConnectorFold, ErrorNumbersAndSendErrorsTellTheirClass)
{
    // Network, server and internal errors are the listed exceptions, and the other numbers here
    // fall to UnknownError. ETIMEDOUT and EHOSTDOWN are among those, although they sound like
    // network trouble, and so is 9999.
    const std::pair<int, ConnectionErrorKind> numbers[] = {
        {EPERM, ConnectionErrorKind::NetworkError},         {EACCES, ConnectionErrorKind::NetworkError},
        {EHOSTUNREACH, ConnectionErrorKind::NetworkError},  {ENETUNREACH, ConnectionErrorKind::NetworkError},
        {EADDRNOTAVAIL, ConnectionErrorKind::NetworkError}, {ENETDOWN, ConnectionErrorKind::NetworkError},
        {ECONNREFUSED, ConnectionErrorKind::ServerError},   {ECONNRESET, ConnectionErrorKind::ServerError},
        {ECONNABORTED, ConnectionErrorKind::ServerError},   {ENOSYS, ConnectionErrorKind::InternalError},
        {ENOMEM, ConnectionErrorKind::InternalError},       {ETIMEDOUT, ConnectionErrorKind::UnknownError},
        {EHOSTDOWN, ConnectionErrorKind::UnknownError},     {ENOENT, ConnectionErrorKind::UnknownError},
        {EPIPE, ConnectionErrorKind::UnknownError},         {EADDRINUSE, ConnectionErrorKind::UnknownError},
        {EINVAL, ConnectionErrorKind::UnknownError},        {ENOTCONN, ConnectionErrorKind::UnknownError},
        {EINTR, ConnectionErrorKind::UnknownError},         {9999, ConnectionErrorKind::UnknownError},
    };
    for (auto const& [number, expected] : numbers)
        EXPECT_EQ(wirehttp::io_error_kind(osError(number)), expected) << "errno " << number;
    // The runtime's own error codes go through the same numbers.
    EXPECT_EQ(wirehttp::io_error_kind(IoError::FromErrorCode(boost::asio::error::connection_refused)),
              ConnectionErrorKind::ServerError);
    EXPECT_EQ(wirehttp::io_error_kind(IoError::FromErrorCode(boost::asio::error::network_unreachable)),
              ConnectionErrorKind::NetworkError);
    // Asio keeps eof in a category of its own, apart from the system's errno values, and it must
    // still come out as the unknown class.
    EXPECT_EQ(wirehttp::io_error_kind(IoError::FromErrorCode(boost::asio::error::eof)),
              ConnectionErrorKind::UnknownError);

    using Stage = wirehttp::SendRequestError::Stage;
    struct SendCase {
        Stage stage;
        std::optional<IoError> io;
        ConnectionErrorKind expected;
    };
    // For Connect, Send, Parse and Http2 the class comes from the I/O error carried. Stage Other
    // gives UnknownError even with ECONNREFUSED inside, which by itself would be ServerError.
    const SendCase sends[] = {
        {Stage::Connect, osError(ECONNREFUSED), ConnectionErrorKind::ServerError},
        {Stage::Send, osError(ECONNRESET), ConnectionErrorKind::ServerError},
        {Stage::Parse, osError(ENETDOWN), ConnectionErrorKind::NetworkError},
        {Stage::Http2, osError(ENOMEM), ConnectionErrorKind::InternalError},
        // A connect that failed for want of records or time carries no I/O error.
        {Stage::Connect, std::nullopt, ConnectionErrorKind::UnknownError},
        {Stage::Other, osError(ECONNREFUSED), ConnectionErrorKind::UnknownError},
        {Stage::Other, std::nullopt, ConnectionErrorKind::UnknownError},
    };
    for (const SendCase& c : sends)
        EXPECT_EQ(wirehttp::send_request_error_kind({c.stage, c.io, "x"}), c.expected) << int(c.stage);
    EXPECT_STREQ(wirehttp::ConnectionErrorKindName(ConnectionErrorKind::ServerError), "ServerError");
}

TEST(WireConnectorOrder, AddressesInterleaveByFamilyIpv6First)
{
    auto const e = [](const char* address) { return wirehttp::Endpoint(boost::asio::ip::make_address(address), 80); };
    struct Case {
        std::vector<wirehttp::Endpoint> in;
        std::string out;
    };
    const Case cases[] = {
        {{}, "[]"},
        {{e("10.0.0.1"), e("10.0.0.2"), e("fd00::1"), e("fd00::2")},
         "[[fd00::1]:80, 10.0.0.1:80, [fd00::2]:80, 10.0.0.2:80]"},
        {{e("10.0.0.1"), e("10.0.0.2"), e("10.0.0.3"), e("fd00::1")},
         "[[fd00::1]:80, 10.0.0.1:80, 10.0.0.2:80, 10.0.0.3:80]"},
        {{e("fd00::1"), e("fd00::2"), e("10.0.0.1")}, "[[fd00::1]:80, 10.0.0.1:80, [fd00::2]:80]"},
        {{e("10.0.0.2"), e("10.0.0.1")}, "[10.0.0.2:80, 10.0.0.1:80]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wirehttp::DebugList(wirehttp::InterleaveFamilies(c.in)), c.out);
}

// Other tests lean on these values: the slow race test takes its limit from connectTimeout, and
// the linger of three seconds found on a connected socket equals disconnectTimeout.
TEST(WireConnectorOrder, TheConnectorIsSetUpWithTheTransportsLimits)
{
    for (bool const nodelay : {false, true}) {
        wirehttp::ConnectorConfig const config = wirehttp::create_connector(nodelay);
        EXPECT_EQ(config.connector.NoDelay(), nodelay);
        EXPECT_EQ(config.connectTimeout, 15000ms);
        EXPECT_EQ(config.tlsHandshakeTimeout, 15000ms);
        EXPECT_EQ(config.alpnProtocols, (std::vector<std::string>{"h2", "http/1.1"}));
        EXPECT_EQ(config.pooledLifetime, 75000ms);
        EXPECT_EQ(config.pooledIdleKeepAlive, 15000ms);
        EXPECT_EQ(config.disconnectTimeout, 3000ms);
        EXPECT_EQ(config.connectionLimit, 100u);
        // The connection window is twice the stream window, so two streams can fill theirs before
        // the shared one holds them back.
        EXPECT_EQ(config.http2ConnectionWindow, 2097152u);
        EXPECT_EQ(config.http2StreamWindow, 1048576u);
        EXPECT_FALSE(config.localAddress);
    }
}

// What a call gave, read on the network thread.
struct Outcome {
    // While this is false, the peer, port, nodelay and linger fields keep their defaults and say
    // nothing about a socket; error then tells why the call failed.
    bool connected = false;
    std::string peer;
    uint16_t localPort = 0;
    bool nodelay = false;
    bool lingerOn = false;
    int lingerSeconds = 0;
    ConnectError error;
    // Measured around Connect inside the coroutine, so the time taken to get onto the network
    // thread does not count.
    Millis took{0};
};

// Runs real connection races and judges them mostly by the log. A test names its addresses with
// SetHost, starts a LogWatch, makes the call through connect, stops the watch, and then compares
// the logged attempts and their times with what the delays in settings allow. The watch must start
// before the call, or the first attempts would be missed.
class WireConnectorRace : public ::testing::Test {
protected:
    void SetUp() override
    {
        wirehttp::EnsureInitialized();
        DrainLog();
        // Slow enough that "at once" and "after its delay" never blur; tests that time the
        // delays set them back.
        settings->attemptStagger = 1000ms;
        // With both delays at a second, a test can tell an early start by a bound well below that,
        // such as 500ms or 700ms, and still leave room for a busy machine.
        settings->resolverHeadStart = 1000ms;
    }

    // Runs one call and, when it connected, closes the stream after reading what it is.
    static Outcome connect(const std::string& host, uint16_t port, Millis limit, bool nodelay = false,
                           std::vector<wirehttp::Endpoint> initial = {})
    {
        // The coroutine runs on the network thread, so it works on copies of the arguments. The
        // outer wait is ten seconds longer than the call's own limit: a call that times out
        // properly comes back as an Outcome with its error, and an empty optional means that it
        // never ended.
        std::optional<Outcome> const outcome = RunOnNetwork<Outcome>(
            [=]() -> boost::asio::awaitable<Outcome> {
                auto const start = std::chrono::steady_clock::now();
                wirehttp::RacingTcpConnector const connector(nodelay);
                // A named request: GCC 12 destroys a braced temporary argument of a coroutine twice.
                wirehttp::ConnectRequest request{"http://" + host + "/", host, port, initial};
                wirehttp::ConnectResult result = co_await connector.Connect(std::move(request), limit);
                Outcome out;
                out.took = std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - start);
                out.error = result.error;
                // The stream is set when the call connected. Its addresses and options have to be
                // read before the close below, as a closed socket can no longer answer for them.
                if (result.stream) {
                    out.connected = true;
                    // The overloads that take an error code do not throw, so a peer that has
                    // already gone away cannot end the coroutine with an exception here.
                    boost::system::error_code ec;
                    out.peer = wirehttp::EndpointText(result.stream->remote_endpoint(ec));
                    out.localPort = result.stream->local_endpoint(ec).port();
                    boost::asio::ip::tcp::no_delay option;
                    result.stream->get_option(option, ec);
                    out.nodelay = option.value();
                    boost::asio::socket_base::linger linger;
                    result.stream->get_option(linger, ec);
                    out.lingerOn = linger.enabled();
                    out.lingerSeconds = linger.timeout();
                    wirehttp::CloseOnWorker(*result.stream);
                }
                co_return out;
            },
            limit + 10000ms);
        // An EXPECT, because an ASSERT cannot be used in a function that returns a value. The
        // default Outcome returned next is not connected, so a caller that requires a connection
        // fails by itself.
        EXPECT_TRUE(outcome) << "the call did not end";
        return outcome.value_or(Outcome{});
    }

    static std::vector<std::string> attempts(const std::vector<LogWatch::Line>& lines)
    {
        std::vector<std::string> out;
        for (const LogWatch::Line& line : Matching(lines, "> connecting")) {
            // If a line had no bar, npos + 1 would wrap to 0 and the whole text before ">
            // connecting" would be returned, so the comparison in the test would show the odd
            // line.
            size_t const bar = line.text.find('|');
            out.push_back(line.text.substr(bar + 1, line.text.find("> connecting") - bar - 1));
        }
        return out;
    }

    // Joins the lines with their times for failure messages, since a race that went wrong can
    // hardly be understood without the order and timing of its steps.
    static std::string text(const std::vector<LogWatch::Line>& lines)
    {
        std::string all;
        for (const LogWatch::Line& line : lines)
            all += std::to_string(line.at.count()) + "ms " + line.text + "\n";
        return all;
    }

    // GoogleTest builds a new fixture for each test, so this scope lives as long as one test.
    // SetUp writes the slow delays through it, and a test that wants others must set them before
    // its call.
    SettingsScope settings;
};

// A literal address goes through the native resolving step like a name, which the log lines show,
// but must not wait for any delay. It runs with nodelay off and on, to show that the option
// follows the connector's argument rather than a system default.
TEST_F(WireConnectorRace, ALiteralHostIsTriedAtOnceAndItsSocketGetsItsOptions)
{
    // The listeners of one set share a port, which is why one Port() serves both the IPv4 call and
    // the IPv6 call.
    Listeners listeners({{"127.0.0.3", Kind::Accepting}, {"::1", Kind::Accepting}});
    ASSERT_TRUE(listeners.Ok());
    std::string const port = std::to_string(listeners.Port());
    for (bool const nodelay : {false, true}) {
        LogWatch watch;
        Outcome const outcome = connect("127.0.0.3", listeners.Port(), 5000ms, nodelay);
        std::vector<LogWatch::Line> const lines = watch.Stop();
        ASSERT_TRUE(outcome.connected) << outcome.error.Display() << "\n" << text(lines);
        EXPECT_EQ(outcome.peer, "127.0.0.3:" + port);
        EXPECT_LT(outcome.took, 500ms) << "the first attempt waited for its delay";
        EXPECT_EQ(outcome.nodelay, nodelay);
        EXPECT_TRUE(outcome.lingerOn);
        EXPECT_EQ(outcome.lingerSeconds, 3);
        EXPECT_EQ(Matching(lines, "[INFO wirehttp::tcp_connector] <127.0.0.3> Native resolving").size(), 1u)
            << text(lines);
        EXPECT_EQ(Matching(lines, "<127.0.0.3|127.0.0.3:" + port + "> connecting").size(), 1u) << text(lines);
        EXPECT_EQ(Matching(lines, "<127.0.0.3> connected to 127.0.0.3:" + port).size(), 1u) << text(lines);
        // The winner ended the call before the DNS client's head start.
        EXPECT_TRUE(Matching(lines, "DnsClient").empty()) << text(lines);
    }
    // An IPv6 literal in its brackets.
    Outcome const v6 = connect("[::1]", listeners.Port(), 5000ms);
    ASSERT_TRUE(v6.connected) << v6.error.Display();
    EXPECT_EQ(v6.peer, "[::1]:" + port);
}

// Four addresses that never answer let the whole schedule play out. The host table lists IPv4
// first, so the expected order also shows that the families were interleaved before the attempts
// began.
TEST_F(WireConnectorRace, AttemptsStartIpv6FirstEachAfterItsOwnDelay)
{
    settings->attemptStagger = 100ms;
    settings->resolverHeadStart = 200ms;
    // Every attempt hangs; ::ffff:127.0.0.5 is a second IPv6 address that reaches 127.0.0.5.
    Listeners listeners({{"127.0.0.2", Kind::Hanging},
                         {"127.0.0.4", Kind::Hanging},
                         {"127.0.0.5", Kind::Hanging},
                         {"::1", Kind::Hanging}});
    ASSERT_TRUE(listeners.Ok());
    auto const a = [](const char* text) { return boost::asio::ip::make_address(text); };
    SetHost("order.test", {{a("127.0.0.2"), a("127.0.0.4"), a("::1"), a("::ffff:127.0.0.5")}});
    LogWatch watch;
    // The limit of 700ms leaves room for the last attempt, due at 400ms and allowed to be 150ms
    // late.
    Outcome const outcome = connect("order.test", listeners.Port(), 700ms);
    std::vector<LogWatch::Line> const lines = watch.Stop();
    EXPECT_FALSE(outcome.connected);
    EXPECT_EQ(outcome.error.variant, ConnectError::Variant::TimedOut);
    std::string const port = std::to_string(listeners.Port());
    std::vector<std::string> const expected = {"[::1]:" + port, "127.0.0.2:" + port, "[::ffff:127.0.0.5]:" + port,
                                               "127.0.0.4:" + port};
    ASSERT_EQ(attempts(lines), expected) << text(lines);
    std::vector<LogWatch::Line> const started = Matching(lines, "> connecting");
    // The first takes the free baton; each other waits for its own delay from its spawn.
    EXPECT_LT(started[0].at, 80ms) << text(lines);
    // These follow the stagger of 100ms: the address at index i is due (i + 1) * 100ms after its
    // spawn, so 200, 300 and 400. Index 0 is the exception, as it starts at once.
    const Millis delays[] = {0ms, 200ms, 300ms, 400ms};
    for (size_t i = 1; i < 4; ++i) {
        // The 5ms below absorb rounding between the clocks, and the 150ms above a loaded machine.
        // The upper bound is wider than the stagger, so it is the order checked before that keeps
        // neighbours apart.
        EXPECT_GE(started[i].at, delays[i] - 5ms) << i << "\n" << text(lines);
        EXPECT_LT(started[i].at, delays[i] + 150ms) << i << "\n" << text(lines);
    }
    EXPECT_EQ(Matching(lines, "> Native (").size(), 1u);
    EXPECT_EQ(Matching(lines, "resolved into [[::1]:" + port + ", 127.0.0.2:" + port).size(), 1u) << text(lines);
    // The DNS client started after its head start and found no such name.
    std::vector<LogWatch::Line> const dns = Matching(lines, "<order.test> DnsClient resolving");
    ASSERT_EQ(dns.size(), 1u) << text(lines);
    EXPECT_GE(dns[0].at, 195ms);
    EXPECT_EQ(Matching(lines, "<order.test> DnsClient resolved into nothing: ").size(), 1u) << text(lines);
}

// A failed attempt lets the next address go at once instead of after its delay. The second address
// would be due at two seconds, so a connection within 700ms can come just from the refusal.
TEST_F(WireConnectorRace, ARefusedAttemptPassesTheBatonAndStartsTheDnsClientAtOnce)
{
    Listeners listeners({{"127.0.0.9", Kind::Refusing}, {"127.0.0.3", Kind::Accepting}});
    ASSERT_TRUE(listeners.Ok());
    auto const a = [](const char* text) { return boost::asio::ip::make_address(text); };
    SetHost("baton.test", {{a("127.0.0.9"), a("127.0.0.3")}});
    LogWatch watch;
    Outcome const outcome = connect("baton.test", listeners.Port(), 5000ms);
    std::vector<LogWatch::Line> const lines = watch.Stop();
    ASSERT_TRUE(outcome.connected) << outcome.error.Display() << "\n" << text(lines);
    EXPECT_EQ(outcome.peer, "127.0.0.3:" + std::to_string(listeners.Port()));
    // Both delays are a second and more: neither was waited for.
    EXPECT_LT(outcome.took, 700ms) << text(lines);
    EXPECT_EQ(Matching(lines, "|127.0.0.9:" + std::to_string(listeners.Port()) +
                                  "> connect <<connection refused>>: Connection refused (os error ")
                  .size(),
              1u)
        << text(lines);
}

// Both resolvers report the same two addresses, so without a check for duplicates four attempts
// would be logged instead of two.
TEST_F(WireConnectorRace, AnAddressBothResolversGiveIsTriedOnce)
{
    Listeners listeners({{"127.0.0.9", Kind::Refusing}, {"127.0.0.2", Kind::Hanging}});
    ASSERT_TRUE(listeners.Ok());
    auto const a = [](const char* text) { return boost::asio::ip::make_address(text); };
    SetHost("twice.test", {{a("127.0.0.9"), a("127.0.0.2")}});
    FakeDns::Entry entry;
    entry.a = {boost::asio::ip::make_address_v4("127.0.0.9"), boost::asio::ip::make_address_v4("127.0.0.2")};
    ProcessDns().Set("twice.test", entry);
    LogWatch watch;
    // The limit lies below the head start of 1000ms on purpose: a DNS client line can appear in
    // this log just because the refusal started that client early.
    Outcome const outcome = connect("twice.test", listeners.Port(), 800ms);
    std::vector<LogWatch::Line> const lines = watch.Stop();
    EXPECT_EQ(outcome.error.variant, ConnectError::Variant::TimedOut) << outcome.error.Display();
    std::string const port = std::to_string(listeners.Port());
    EXPECT_EQ(attempts(lines), (std::vector<std::string>{"127.0.0.9:" + port, "127.0.0.2:" + port})) << text(lines);
    // The refusal let the DNS client start long before its head start.
    std::vector<LogWatch::Line> const dns = Matching(lines, "<twice.test> DnsClient (");
    ASSERT_EQ(dns.size(), 1u) << text(lines);
    EXPECT_NE(dns[0].text.find("resolved into [127.0.0.9:" + port + ", 127.0.0.2:" + port + "]"), std::string::npos);
    EXPECT_LT(dns[0].at, 700ms);
}

// The first half shows that attempts not yet started are dropped once there is a winner; the
// second shows that a connection made at the same moment as the winner's is closed and does not
// leak.
TEST_F(WireConnectorRace, TheWinnerAbortsEveryOtherAttemptAndOnlyOneStreamComesBack)
{
    // Now the second address is due at about 200ms and wins, and the third would be due at 300ms.
    // The sleep of 400ms after the call goes well past that.
    settings->attemptStagger = 100ms;
    Listeners listeners({{"127.0.0.2", Kind::Hanging}, {"127.0.0.3", Kind::Accepting}, {"127.0.0.4", Kind::Hanging}});
    ASSERT_TRUE(listeners.Ok());
    auto const a = [](const char* text) { return boost::asio::ip::make_address(text); };
    SetHost("winner.test", {{a("127.0.0.2"), a("127.0.0.3"), a("127.0.0.4")}});
    LogWatch watch;
    Outcome const outcome = connect("winner.test", listeners.Port(), 5000ms);
    // Long enough for the third attempt's delay to have passed, had it not been aborted.
    std::this_thread::sleep_for(400ms);
    std::vector<LogWatch::Line> const lines = watch.Stop();
    ASSERT_TRUE(outcome.connected) << outcome.error.Display() << "\n" << text(lines);
    std::string const port = std::to_string(listeners.Port());
    EXPECT_EQ(outcome.peer, "127.0.0.3:" + port);
    EXPECT_EQ(attempts(lines), (std::vector<std::string>{"127.0.0.2:" + port, "127.0.0.3:" + port})) << text(lines);

    // Two servers that both accept at once: one stream is handed back, the other, if it
    // connected at all, is closed unused.
    settings->attemptStagger = 1ms;
    Listeners both({{"127.0.0.3", Kind::Accepting}, {"127.0.0.7", Kind::Accepting}});
    ASSERT_TRUE(both.Ok());
    SetHost("both.test", {{a("127.0.0.3"), a("127.0.0.7")}});
    // Which server wins, and whether the loser connects at all, depends on timing, so the race is
    // run several times.
    for (int round = 0; round < 5; ++round) {
        Outcome const won = connect("both.test", both.Port(), 5000ms);
        ASSERT_TRUE(won.connected);
        std::vector<Listeners::Accepted> accepted;
        for (const char* address : {"127.0.0.3", "127.0.0.7"})
            for (Listeners::Accepted const& one : both.Drain(address, 2000ms))
                accepted.push_back(one);
        ASSERT_GE(accepted.size(), 1u);
        ASSERT_LE(accepted.size(), 2u);
        // The winner's stream is closed by connect after reading its options and the loser's must
        // be closed by the connector, so the servers should see each accepted connection end.
        for (Listeners::Accepted const& one : accepted)
            EXPECT_TRUE(one.closedByPeer) << "a stream was left open";
    }
}

// The native lookup fails with an I/O error and the DNS client finds no addresses. Both are of the
// unknown class, so they fold as "Multiple errors" and not as mixed.
TEST_F(WireConnectorRace, AnUnknownNameFailsWithMultipleErrorsOfTheUnknownClass)
{
    LogWatch watch;
    Outcome const outcome = connect("nosuch.test", 80, 5000ms);
    std::vector<LogWatch::Line> const lines = watch.Stop();
    ASSERT_FALSE(outcome.connected);
    EXPECT_EQ(outcome.error.variant, ConnectError::Variant::IO);
    EXPECT_EQ(outcome.error.io.kind, IoErrorKind::InvalidInput);
    EXPECT_EQ(outcome.error.io.message.rfind("Multiple errors: [IO(", 0), 0u) << outcome.error.io.message;
    EXPECT_NE(outcome.error.io.message.find(", NoAddressesResolved]"), std::string::npos) << outcome.error.io.message;
    EXPECT_EQ(wirehttp::io_error_kind(outcome.error.io), ConnectionErrorKind::UnknownError);
    // The system resolver's failure started the DNS client without its head start.
    EXPECT_LT(outcome.took, 800ms);
    EXPECT_EQ(Matching(lines, "<nosuch.test> Native DNS error: failed to lookup address information").size(), 1u)
        << text(lines);
    EXPECT_EQ(Matching(lines, "<nosuch.test> Native (").size(), 1u) << text(lines);
    EXPECT_EQ(Matching(lines, ") failed with IO(").size(), 1u) << text(lines);
    EXPECT_EQ(Matching(lines, "<nosuch.test> DnsClient resolved into nothing: ").size(), 1u) << text(lines);

    // A lookup that fails outright is an internal error of the call.
    SetHost("broken.test", {{}, 0ms, true});
    LogWatch second;
    Outcome const broken = connect("broken.test", 80, 5000ms);
    std::vector<LogWatch::Line> const brokenLines = second.Stop();
    // Here the native side gives an Internal failure, whose class differs from the unknown one of
    // an empty DNS answer, hence the mixed form. The internal error stands first in the list.
    EXPECT_EQ(broken.error.io.message.rfind("Multiple mixed errors: [Internal(<broken.test> Native join error: ", 0),
              0u)
        << broken.error.io.message;
    EXPECT_EQ(Matching(brokenLines, "[WARN wirehttp::tcp_connector] <broken.test> Native join error: ").size(), 1u)
        << text(brokenLines);
}

// The first address hangs and the call ends at 300ms, before the second address or the DNS client
// is due. Nothing of either may appear afterwards, in the log or at the listener.
TEST_F(WireConnectorRace, WhenTheCallTimesOutItsTasksAreAborted)
{
    Listeners listeners({{"127.0.0.2", Kind::Hanging}, {"127.0.0.3", Kind::Accepting}});
    ASSERT_TRUE(listeners.Ok());
    auto const a = [](const char* text) { return boost::asio::ip::make_address(text); };
    // The second address is due a second after the first, long after the call's limit.
    SetHost("late.test", {{a("127.0.0.2"), a("127.0.0.3")}});
    LogWatch watch;
    Outcome const outcome = connect("late.test", listeners.Port(), 300ms);
    EXPECT_EQ(outcome.error.variant, ConnectError::Variant::TimedOut);
    // A timed-out connect reaches the request without an I/O error, so its class is the unknown
    // one.
    EXPECT_EQ(wirehttp::send_request_error_kind({wirehttp::SendRequestError::Stage::Connect, std::nullopt, "x"}),
              ConnectionErrorKind::UnknownError);
    // Past the second address's delay of two seconds.
    std::this_thread::sleep_for(2200ms);
    std::vector<LogWatch::Line> const lines = watch.Stop();
    std::string const port = std::to_string(listeners.Port());
    EXPECT_EQ(attempts(lines), (std::vector<std::string>{"127.0.0.2:" + port})) << text(lines);
    EXPECT_TRUE(Matching(lines, "DnsClient").empty()) << text(lines);
    // No further wait is needed, as the sleep above has already covered the time when the attempt
    // would have come.
    EXPECT_TRUE(listeners.Drain("127.0.0.3", 0ms).empty()) << "an attempt went on after the call";
}

TEST_F(WireConnectorRace, AddressesTheRequestCarriesAreTriedBeforeAnyResolution)
{
    Listeners listeners({{"127.0.0.3", Kind::Accepting}});
    ASSERT_TRUE(listeners.Ok());
    // The name is known to neither resolver.
    wirehttp::Endpoint const carried(boost::asio::ip::make_address("127.0.0.3"), listeners.Port());
    LogWatch watch;
    // Connecting is possible through the carried address alone, and the bound of 500ms shows that
    // it waited for neither a lookup nor a delay.
    Outcome const outcome = connect("carried.test", listeners.Port(), 5000ms, false, {carried});
    std::vector<LogWatch::Line> const lines = watch.Stop();
    ASSERT_TRUE(outcome.connected) << outcome.error.Display() << "\n" << text(lines);
    EXPECT_LT(outcome.took, 500ms);
}

// The transport's real delays and limit, not scaled.
TEST_F(WireConnectorRace, SlowTheRealHeadStartAndConnectLimit)
{
    // A default Settings object holds the real delays; they are put back here because SetUp
    // replaced them with the slow test values.
    settings->attemptStagger = wirehttp::Settings().attemptStagger;
    settings->resolverHeadStart = wirehttp::Settings().resolverHeadStart;
    Listeners listeners({{"127.0.0.2", Kind::Hanging}});
    ASSERT_TRUE(listeners.Ok());
    SetHost("real.test", {{boost::asio::ip::make_address("127.0.0.2")}});
    LogWatch watch;
    Outcome const outcome = connect("real.test", listeners.Port(), wirehttp::create_connector(false).connectTimeout);
    std::vector<LogWatch::Line> const lines = watch.Stop();
    EXPECT_EQ(outcome.error.variant, ConnectError::Variant::TimedOut);
    // The call must use up its full limit, since its one address never answers; the 1500ms above
    // it are for scheduling and cleanup.
    EXPECT_GE(outcome.took, 15000ms);
    EXPECT_LT(outcome.took, 16500ms);
    std::vector<LogWatch::Line> const dns = Matching(lines, "<real.test> DnsClient resolving");
    ASSERT_EQ(dns.size(), 1u) << text(lines);
    EXPECT_GE(dns[0].at, 195ms);
    EXPECT_LT(dns[0].at, 600ms);
}

}  // namespace

namespace {

// The HTTP client's own connections: small requests and the last segment of an answer's
// window update must not wait for the peer's delayed acknowledgement.
TEST_F(WireConnectorRace, TheHttpClientsConnectionsSendWithoutDelay)
{
    // A one-answer server: an empty 200 for the first request, then the connection held open.
    int const listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    // The port was left at zero for the bind, so the kernel chose a free one; it is read back here
    // for the client to use.
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    uint16_t const port = ntohs(address.sin_port);
    // The thread starts after the last ASSERT that could return early, since destroying a thread
    // that was not joined ends the process. Its polls are limited to five seconds, so the join
    // cannot wait for ever on a client that never comes.
    std::thread server([listener] {
        pollfd waiting{listener, POLLIN, 0};
        if (::poll(&waiting, 1, 5000) != 1)
            return;
        int const peer = ::accept(listener, nullptr, nullptr);
        std::string request;
        char chunk[512];
        // Reads up to the blank line that ends the request head, which may arrive in several
        // pieces; a GET has no body to follow. The bound of 64 reads stops a head that never ends.
        for (int reads = 0; reads < 64 && request.find("\r\n\r\n") == std::string::npos; ++reads) {
            pollfd readable{peer, POLLIN, 0};
            if (::poll(&readable, 1, 5000) != 1)
                break;
            ssize_t const got = ::read(peer, chunk, sizeof chunk);
            if (got <= 0)
                break;
            request.append(chunk, size_t(got));
        }
        // The zero Content-Length marks the answer as complete without a close, and HTTP/1.1 keeps
        // connections open by default, so the client may pool this one. The poll that follows
        // holds it open until the client closes or five seconds pass.
        std::string_view const answer = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
        [[maybe_unused]] ssize_t const sent = ::write(peer, answer.data(), answer.size());
        pollfd closed{peer, POLLIN, 0};
        ::poll(&closed, 1, 5000);
        ::close(peer);
    });
    std::optional<int> const nodelay = RunOnNetwork<int>(
        [=]() -> boost::asio::awaitable<int> {
            wirehttp::HttpClient client;
            wirehttp::Origin const origin{"http", "127.0.0.1", port};
            auto const deadline = std::chrono::steady_clock::now() + 5000ms;
            wirehttp::Lease lease = co_await client.Open(origin, "127.0.0.1", "http://127.0.0.1/", deadline, false);
            if (!lease.exchange)
                co_return -1;
            wirehttp::OutgoingRequest request{boost::beast::http::verb::get, "/", 11};
            request.set(boost::beast::http::field::host, "127.0.0.1");
            wirehttp::ResponseHead head;
            co_await lease.exchange->SendAndReadHead(request, head, deadline);
            std::vector<uint8_t> body;
            // The body is empty, but it is still read before Finish, so that the exchange counts
            // as whole and its connection can be reused.
            co_await lease.exchange->ReadBody(body, 1024, deadline);
            // A whole exchange hands its connection to the pool, where its socket can be read.
            lease.exchange->Finish(true);
            // The exchange has to be let go before the pool is asked, as it holds the connection
            // until then.
            lease.exchange.reset();
            std::unique_ptr<wirehttp::H1Connection> connection = client.pool.TakeH1(origin);
            if (!connection)
                co_return -2;
            boost::asio::ip::tcp::no_delay option;
            boost::system::error_code ec;
            connection->Socket().get_option(option, ec);
            // A failure to read the option counts as 0, the same as finding it off.
            co_return !ec && option.value() ? 1 : 0;
        },
        10000ms);
    ::shutdown(listener, SHUT_RDWR);
    // Joined before the ASSERT below, which may return from the test; the listener is closed after
    // the join, so the thread never polls or accepts on a closed descriptor.
    server.join();
    ::close(listener);
    ASSERT_TRUE(nodelay) << "the exchange did not end";
    EXPECT_EQ(*nodelay, 1) << "-1: no connection, -2: not pooled, 0: nodelay off";
}

}  // namespace
