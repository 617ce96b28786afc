// Network reachability on Linux: the device counts as online while a default route (IPv4
// or IPv6) is up on an interface that is not down. A background thread looks at the local
// routing tables now and then and queues device notification 24 or 25 when that changes;
// no host is ever contacted.
#include "s3eDeviceBackend.h"

#include "IwDebug.h"
#include "s3eCallbacks.h"
#include "s3eDevice.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <pthread.h>
#include <string>

namespace {

const uint32 kDefaultIntervalMs = 2000;

// Route flags of the kernel's tables.
const unsigned kRouteUp = 0x1;
const unsigned kRouteReject = 0x200;

std::atomic<int32 (*)(void)> g_probe{nullptr};
std::atomic<uint32> g_intervalMs{0};

struct NetworkCheck {
    std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
    int32 lastState = 0;
    pthread_t thread{};
};

// Main thread only: created by the start, deleted by the stop.
NetworkCheck* g_check = nullptr;

// An interface may carry traffic unless the system says it is down; interfaces whose state
// cannot be read (no /sys here) are taken at the routing table's word.
bool interfaceUsable(const char* interfaces, const char* name)
{
    if (std::strcmp(name, "lo") == 0)
        return false;
    if (!name[0] || std::strchr(name, '/') || std::strcmp(name, "..") == 0 || std::strcmp(name, ".") == 0)
        return false;
    const std::string path = std::string(interfaces) + "/" + name + "/operstate";
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return true;
    char state[32] = "";
    const bool read = std::fscanf(f, "%31s", state) == 1;
    std::fclose(f);
    return !read || std::strcmp(state, "up") == 0 || std::strcmp(state, "unknown") == 0;
}

bool ipv4DefaultRoute(const char* routes, const char* interfaces)
{
    FILE* f = std::fopen(routes, "r");
    if (!f)
        return false;
    bool found = false;
    char line[512];
    bool header = true;
    while (!found && std::fgets(line, sizeof line, f)) {
        if (header) {
            header = false;
            continue;
        }
        char name[64];
        unsigned destination = 0;
        unsigned gateway = 0;
        unsigned flags = 0;
        int refCount = 0;
        int use = 0;
        int metric = 0;
        unsigned mask = 0;
        if (std::sscanf(line, "%63s %x %x %x %d %d %d %x", name, &destination, &gateway, &flags, &refCount, &use,
                        &metric, &mask) != 8)
            continue;
        found = destination == 0 && mask == 0 && (flags & kRouteUp) && !(flags & kRouteReject) &&
                interfaceUsable(interfaces, name);
    }
    std::fclose(f);
    return found;
}

bool ipv6DefaultRoute(const char* routes, const char* interfaces)
{
    FILE* f = std::fopen(routes, "r");
    if (!f)
        return false;
    bool found = false;
    char line[512];
    while (!found && std::fgets(line, sizeof line, f)) {
        char destination[33];
        unsigned prefix = 0;
        char source[33];
        unsigned sourcePrefix = 0;
        char nextHop[33];
        unsigned metric = 0;
        unsigned refCount = 0;
        unsigned use = 0;
        unsigned flags = 0;
        char name[64];
        if (std::sscanf(line, "%32s %x %32s %x %32s %x %x %x %x %63s", destination, &prefix, source, &sourcePrefix,
                        nextHop, &metric, &refCount, &use, &flags, name) != 10)
            continue;
        found = std::strspn(destination, "0") == 32 && prefix == 0 && (flags & kRouteUp) && !(flags & kRouteReject) &&
                interfaceUsable(interfaces, name);
    }
    std::fclose(f);
    return found;
}

int32 probeNow()
{
    int32 (*probe)(void) = g_probe.load();
    if (probe)
        return probe() ? 1 : 0;
    return s3eDeviceNetworkProbeFiles_internal("/proc/net/route", "/proc/net/ipv6_route", "/sys/class/net");
}

void* checkLoop(void* arg)
{
    NetworkCheck* check = static_cast<NetworkCheck*>(arg);
    std::unique_lock<std::mutex> lock(check->lock);
    for (;;) {
        const uint32 interval = g_intervalMs.load();
        check->wake.wait_for(lock, std::chrono::milliseconds(interval ? interval : kDefaultIntervalMs),
                             [check] { return check->stopping; });
        if (check->stopping)
            break;
        lock.unlock();
        const int32 state = probeNow();
        if (state != check->lastState) {
            check->lastState = state;
            S3E_TRACE("DEVICE", "network check");
            s3eCallbacksEnqueue(S3E_DEVICE_ID_DEVICE, state ? S3E_DEVICE_NETWORK_ONLINE : S3E_DEVICE_NETWORK_OFFLINE,
                                nullptr, 0, nullptr, S3E_FALSE, nullptr, nullptr);
        }
        lock.lock();
    }
    return nullptr;
}

}  // namespace

extern "C" {

int32 s3eDeviceNetworkProbeFiles_internal(const char* ipv4Routes, const char* ipv6Routes, const char* interfaces)
{
    return ipv4DefaultRoute(ipv4Routes, interfaces) || ipv6DefaultRoute(ipv6Routes, interfaces) ? 1 : 0;
}

void s3eDeviceSetNetworkProbe_internal(int32 (*probe)(void), uint32 intervalMs)
{
    g_probe.store(probe);
    g_intervalMs.store(intervalMs);
}

s3eBool s3eDeviceNetworkCheckRunning_internal(void)
{
    return g_check ? S3E_TRUE : S3E_FALSE;
}

int32 s3eDeviceNetworkCheckStart_platform(void)
{
    if (g_check)
        return 0;
    std::unique_ptr<NetworkCheck> check(new (std::nothrow) NetworkCheck);
    if (!check)
        return 0;
    // Only changes are reported: the state at the start is the one to compare with.
    check->lastState = probeNow();
    if (pthread_create(&check->thread, nullptr, checkLoop, check.get()) != 0)
        return 0;
    // Stopped and deleted by s3eDeviceNetworkCheckStop_platform, never at process exit.
    g_check = check.release();
    S3E_TRACE("DEVICE", "schedule network check");
    return 1;
}

void s3eDeviceNetworkCheckStop_platform(void)
{
    NetworkCheck* check = g_check;
    if (!check)
        return;
    {
        std::lock_guard<std::mutex> lock(check->lock);
        check->stopping = true;
    }
    check->wake.notify_all();
    // The thread only ever waits on the condition or reads a few small local files.
    pthread_join(check->thread, nullptr);
    delete check;
    g_check = nullptr;
}

}  // extern "C"
