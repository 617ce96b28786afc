// Network reachability: the routing-table probe, and the background check that turns its
// changes into device notifications 24 and 25.
#include "PlatformFixture.h"
#include "TraceCapture.h"

#include "s3eCallbacks.h"
#include "s3eDevice.h"
#include "s3eDeviceBackend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Checks reachability in two layers: the probe on routing tables and interface states written to a
// temporary folder, then the background check with a fake probe. In the second layer the check
// calls fakeProbe while the test waits, so the answer in g_online and the count in g_probes are
// atomic. A change of answer becomes a notification, which onOnline or onOffline records in
// g_delivered once the test calls s3eCallbacksDispatch. The fake is in place from before the
// platform comes up until after it is down.
const char* const kRouteHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// Routing tables and interface states in a temporary folder.
class NetworkProbeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X in place, so it needs a writable buffer and the pattern holds
        // the real folder name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "skeldon-net-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        std::filesystem::create_directories(root / "net");
    }
    void TearDown() override
    {
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not end the test run.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    void write(const std::string& name, const std::string& text) const
    {
        // An ofstream creates no folders, so net/eth0 and its like are made here on first use.
        std::filesystem::create_directories((root / name).parent_path());
        // Opening truncates, so a second write replaces the table. The temporary stream closes at
        // the end of the statement, which puts the text on disk before the next probe.
        std::ofstream(root / name) << text;
    }
    void interface(const std::string& name, const char* state) const
    {
        // The kernel ends these state files with a newline too, so the probe has to cope with it.
        write("net/" + name + "/operstate", std::string(state) + "\n");
    }
    int probe() const
    {
        return s3eDeviceNetworkProbeFiles_internal((root / "route").c_str(), (root / "ipv6_route").c_str(),
                                                   (root / "net").c_str());
    }

    std::filesystem::path root;
};

// A default route has a zero destination and a zero mask. Flags 0003 combine up, 1, and gateway,
// 2.
const std::string kIPv4Default = "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
const std::string kIPv4Subnet = "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
// Zero destination and prefix look like a default route, but the flags hold the reject bit 200 and
// lack the up bit 1, and the interface is lo.
const std::string kIPv6LoopbackReject =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200 lo\n";
const std::string kIPv6Default =
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "fd000000000000000000000000000001 00000400 00000002 00000000 00000003 wlan0\n";

TEST_F(NetworkProbeTest, OnlineOnlyWithADefaultRouteOnAWorkingInterface)
{
    // Only the empty net folder exists here; a table that cannot be opened reads as offline.
    EXPECT_EQ(probe(), 0) << "no tables at all";

    interface("eth0", "up");
    write("route", kRouteHeader + kIPv4Subnet);
    write("ipv6_route", kIPv6LoopbackReject);
    EXPECT_EQ(probe(), 0) << "a local subnet and the loopback's reject route are no way out";

    // The default route stands behind the subnet, so the probe must read past the first entry.
    write("route", kRouteHeader + kIPv4Subnet + kIPv4Default);
    EXPECT_EQ(probe(), 1);

    interface("eth0", "down");
    EXPECT_EQ(probe(), 0) << "the route stays while the cable is out";

    interface("eth0", "unknown");
    EXPECT_EQ(probe(), 1) << "tunnels report no state";

    std::filesystem::remove_all(root / "net");
    EXPECT_EQ(probe(), 1) << "without interface states the routing table decides";
}

TEST_F(NetworkProbeTest, DefaultRoutesThatDoNotCount)
{
    // With eth0 up, a 0 below comes from the route itself and not from the interface.
    interface("eth0", "up");
    const std::vector<std::string> routes = {
        "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n",    // the loopback
        "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n",  // not up
        "eth0\t00000000\t010200C0\t0201\t0\t0\t0\t00000000\t0\t0\t0\n",  // a reject route
        "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t000000FF\t0\t0\t0\n",  // a mask: not the default
        "eth0 garbage\n",
    };
    for (const std::string& r : routes) {
        write("route", kRouteHeader + r);
        EXPECT_EQ(probe(), 0) << r;
    }
}

TEST_F(NetworkProbeTest, IPv6DefaultRouteCounts)
{
    interface("wlan0", "up");
    // The IPv4 table holds just its header, so a 1 can only come from the IPv6 table, where the
    // reject line comes first and must not end the search.
    write("route", kRouteHeader);
    write("ipv6_route", kIPv6LoopbackReject + kIPv6Default);
    EXPECT_EQ(probe(), 1);
    // dormant is neither up nor unknown and counts as not working, as down does.
    interface("wlan0", "dormant");
    EXPECT_EQ(probe(), 0);
}

std::atomic<int32> g_online{0};
std::atomic<int> g_probes{0};

int32 fakeProbe()
{
    ++g_probes;
    return g_online.load();
}

// Notifications in order of delivery. Nothing locks this vector, so the callbacks must run on the
// test's thread, inside the dispatch.
std::vector<int> g_delivered;

int32 onOnline(void*, void*)
{
    g_delivered.push_back(S3E_DEVICE_NETWORK_ONLINE);
    return 0;
}

int32 onOffline(void*, void*)
{
    g_delivered.push_back(S3E_DEVICE_NETWORK_OFFLINE);
    return 0;
}

// A second function for the same notification, so that one of two registrations can be removed by
// itself.
int32 onOnlineToo(void*, void*)
{
    return 0;
}

class NetworkCheckTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        g_online = 0;
        g_probes = 0;
        g_delivered.clear();
        s3eDeviceSetNetworkProbe_internal(fakeProbe, 1);
        PlatformFixture::SetUp();
    }
    void TearDown() override
    {
        // The platform goes down while the fake probe is still set, so a last look of the check
        // cannot reach the real network.
        PlatformFixture::TearDown();
        EXPECT_FALSE(s3eDeviceNetworkCheckRunning_internal()) << "shutdown ends the check";
        s3eDeviceSetNetworkProbe_internal(nullptr, 0);
    }

    // Dispatches until the notifications arrived; the bound only keeps a broken check from
    // hanging the test.
    static bool waitForDeliveries(size_t count)
    {
        // 10000 rounds of at least 1 ms allow about ten seconds.
        for (int i = 0; i < 10000 && g_delivered.size() < count; ++i) {
            SDL_Delay(1);
            s3eCallbacksDispatch();
        }
        return g_delivered.size() >= count;
    }
    // Counts from the moment of the call, so earlier looks do not satisfy it. It dispatches
    // nothing, which leaves notifications pending.
    static void waitForProbes(int count)
    {
        const int target = g_probes.load() + count;
        for (int i = 0; i < 10000 && g_probes.load() < target; ++i)
            SDL_Delay(1);
    }
};

TEST_F(NetworkCheckTest, ChangesBecomeOnlineAndOfflineNotifications)
{
    TraceCapture trace;
    ASSERT_EQ(s3eDeviceRegister(S3E_DEVICE_NETWORK_ONLINE, onOnline, nullptr), S3E_RESULT_SUCCESS);
    ASSERT_EQ(s3eDeviceRegister(S3E_DEVICE_NETWORK_OFFLINE, onOffline, nullptr), S3E_RESULT_SUCCESS);
    EXPECT_TRUE(s3eDeviceNetworkCheckRunning_internal());
    EXPECT_EQ(trace.matching({"schedule network check"}).size(), 1u) << "the second registration starts no check";

    // The state at the start is not news.
    waitForProbes(3);
    // Without this dispatch a wrongly queued notification would stay unseen and the next line
    // would pass regardless.
    s3eCallbacksDispatch();
    EXPECT_TRUE(g_delivered.empty());

    g_online = 1;
    // Each change must arrive before the next is made: if g_online went to 1 and back between two
    // looks, the check would see no change at all.
    ASSERT_TRUE(waitForDeliveries(1));
    g_online = 0;
    ASSERT_TRUE(waitForDeliveries(2));
    EXPECT_EQ(g_delivered, (std::vector<int>{S3E_DEVICE_NETWORK_ONLINE, S3E_DEVICE_NETWORK_OFFLINE}));
    EXPECT_GE(trace.matching({"network check"}).size(), 2u);
}

TEST_F(NetworkCheckTest, TheLastUnregistrationStopsTheCheck)
{
    ASSERT_EQ(s3eDeviceRegister(S3E_DEVICE_NETWORK_ONLINE, onOnline, nullptr), S3E_RESULT_SUCCESS);
    ASSERT_EQ(s3eDeviceRegister(S3E_DEVICE_NETWORK_ONLINE, onOnlineToo, nullptr), S3E_RESULT_SUCCESS);
    // One callback is still registered for the notification, so the check has to go on.
    ASSERT_EQ(s3eDeviceUnRegister(S3E_DEVICE_NETWORK_ONLINE, onOnline), S3E_RESULT_SUCCESS);
    EXPECT_TRUE(s3eDeviceNetworkCheckRunning_internal());
    ASSERT_EQ(s3eDeviceUnRegister(S3E_DEVICE_NETWORK_ONLINE, onOnlineToo), S3E_RESULT_SUCCESS);
    EXPECT_FALSE(s3eDeviceNetworkCheckRunning_internal());

    // Stopped means no more looking.
    const int probes = g_probes.load();
    SDL_Delay(20);
    EXPECT_EQ(g_probes.load(), probes);

    ASSERT_EQ(s3eDeviceRegister(S3E_DEVICE_NETWORK_OFFLINE, onOffline, nullptr), S3E_RESULT_SUCCESS);
    EXPECT_TRUE(s3eDeviceNetworkCheckRunning_internal()) << "a later registration starts it again";
}

TEST_F(NetworkCheckTest, ShutdownWhileTheCheckRuns)
{
    ASSERT_EQ(s3eDeviceRegister(S3E_DEVICE_NETWORK_ONLINE, onOnline, nullptr), S3E_RESULT_SUCCESS);
    // Changes keep coming while the platform goes down.
    s3eDeviceSetNetworkProbe_internal(
        +[]() -> int32 { return ++g_probes % 2; }, 1);
    // The probe now alternates between 1 and 0, so five looks bring several changes, and nothing
    // dispatches them before the shutdown.
    waitForProbes(5);
    s3eDeviceTerminate();
    EXPECT_FALSE(s3eDeviceNetworkCheckRunning_internal());
}

}  // namespace
