// The operating system's resolver with a hosts file of the test's own, in a network and mount
// namespace of its own (no network but loopback, no name servers), and a lingering close
// that never holds the network thread.
#include "WireTestNet.h"

#include "tcp_connector.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using namespace wiretest;

constexpr const char* kInside = "WIREHTTP_TEST_NAMESPACE";

TEST(WireSystemResolver, ANameOfTheHostsFileResolvesAndConnectsThroughTheSystemResolver)
{
    if (!std::getenv(kInside)) {
        std::filesystem::path const dir =
            std::filesystem::temp_directory_path() / ("wirehttp-hosts-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "hosts") << "127.0.0.3 hosts.test\n::1 hosts.test\n";
        std::ofstream(dir / "resolv.conf") << "";
        std::string const setUp = "mount --bind " + (dir / "hosts").string() + " /etc/hosts && mount --bind " +
                                  (dir / "resolv.conf").string() + " /etc/resolv.conf && ip link set lo up";
        // Where namespaces of our own are not allowed, the test has nothing to stand on.
        std::string const probe = "unshare --mount --net -r sh -c '" + setUp + "' >/dev/null 2>&1";
        if (std::system(probe.c_str()) != 0) {
            std::filesystem::remove_all(dir);
            GTEST_SKIP() << "no network and mount namespace of our own here";
        }
        std::string const command = "unshare --mount --net -r sh -c '" + setUp + " && " + kInside + "=1 exec " +
                                    std::filesystem::read_symlink("/proc/self/exe").string() +
                                    " --gtest_filter=WireSystemResolver.ANameOfTheHostsFile*' >/dev/null 2>&1";
        int const status = std::system(command.c_str());
        std::filesystem::remove_all(dir);
        EXPECT_EQ(status, 0) << "the test failed inside its namespace";
        return;
    }
    // Inside: this machine's own resolver, reading the hosts file above.
    wirehttp::SystemLookup const lookup = wirehttp::SystemResolve("hosts.test", 8080);
    ASSERT_FALSE(lookup.error) << lookup.error->Display();
    EXPECT_EQ(wirehttp::DebugList(wirehttp::InterleaveFamilies(lookup.addresses)), "[[::1]:8080, 127.0.0.3:8080]");
    wirehttp::SystemLookup const unknown = wirehttp::SystemResolve("nosuch.test", 80);
    ASSERT_TRUE(unknown.error);
    EXPECT_EQ(wirehttp::io_error_kind(*unknown.error), wirehttp::ConnectionErrorKind::UnknownError);

    wirehttp::SetSystemResolver({});
    Listeners listeners({{"127.0.0.3", Listeners::Kind::Accepting}});
    ASSERT_TRUE(listeners.Ok());
    auto const outcome = RunOnNetwork<std::string>([port = listeners.Port()]() -> boost::asio::awaitable<std::string> {
        wirehttp::ConnectRequest request{"http://hosts.test/", "hosts.test", port, {}};
        wirehttp::ConnectResult result =
            co_await wirehttp::RacingTcpConnector(false).Connect(std::move(request), 5000ms);
        if (!result.stream)
            co_return "failed: " + result.error.Display();
        boost::system::error_code ec;
        std::string const peer = wirehttp::EndpointText(result.stream->remote_endpoint(ec));
        wirehttp::CloseOnWorker(*result.stream);
        co_return peer;
    });
    ASSERT_TRUE(outcome);
    // ::1 refuses (nothing listens there) and hands the baton on.
    EXPECT_EQ(*outcome, "127.0.0.3:" + std::to_string(listeners.Port()));
}

// A reserved "invalid" name fails at once, in both ways of resolving, without a lookup.
TEST(WireSystemResolver, ANameUnderInvalidFailsWithoutAskingAnyResolver)
{
    wirehttp::EnsureInitialized();
    std::atomic<int> asked{0};
    wirehttp::SetSystemResolver([&asked](const std::string&, uint16_t) {
        ++asked;
        return wirehttp::SystemLookup{};
    });
    // Later tests of this process resolve through the tests' table again, whatever fails here.
    struct Restore {
        ~Restore() { RestoreTestResolver(); }
    } const restore;
    for (const char* host : {"accounts.skeldon.invalid", "INVALID", "x.Invalid."}) {
        auto const outcome = RunOnNetwork<std::string>([host]() -> boost::asio::awaitable<std::string> {
            wirehttp::ConnectRequest request{std::string("https://") + host + "/", host, 443, {}};
            wirehttp::ConnectResult result =
                co_await wirehttp::RacingTcpConnector(false).Connect(std::move(request), 5000ms);
            if (result.stream) {
                wirehttp::CloseOnWorker(*result.stream);
                co_return "connected";
            }
            co_return "failed";
        });
        ASSERT_TRUE(outcome) << host;
        EXPECT_EQ(*outcome, "failed") << host;
    }
    EXPECT_EQ(asked.load(), 0);
}

TEST(WireSystemResolver, ALingeringCloseNeverHoldsTheNetworkThread)
{
    wirehttp::EnsureInitialized();
    // Nobody reads what is sent: the close lingers with data the peer has not taken.
    Listeners listeners({{"127.0.0.3", Listeners::Kind::Accepting}});
    ASSERT_TRUE(listeners.Ok());
    auto const took = RunOnNetwork<Millis>([port = listeners.Port()]() -> boost::asio::awaitable<Millis> {
        wirehttp::ConnectRequest request{"http://127.0.0.3/", "127.0.0.3", port, {}};
        wirehttp::ConnectResult result =
            co_await wirehttp::RacingTcpConnector(false).Connect(std::move(request), 5000ms);
        if (!result.stream)
            co_return Millis(-1);
        result.stream->non_blocking(true);
        std::vector<char> const chunk(65536, 'x');
        boost::system::error_code ec;
        for (int i = 0; i < 2000 && !ec; ++i)
            result.stream->write_some(boost::asio::buffer(chunk), ec);
        auto const start = std::chrono::steady_clock::now();
        wirehttp::CloseOnWorker(*result.stream);
        co_return std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - start);
    });
    ASSERT_TRUE(took);
    ASSERT_GE(took->count(), 0) << "no connection";
    // A close on the network thread itself would wait up to the linger time of 3 s.
    EXPECT_LT(*took, 1000ms);
}

}  // namespace
