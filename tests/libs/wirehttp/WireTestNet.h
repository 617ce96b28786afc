// What the transport's network tests stand on, all on loopback: a fake DNS server on
// 127.0.0.1 that answers from a table, a table of names for the system resolver in place of
// this machine's, listeners that accept, hang or refuse, a reader of the log queue that
// notes when each line came, and a way to run a coroutine on the network thread and wait,
// bounded, for what it returns.
#ifndef WIREHTTP_TESTS_WIRE_TEST_NET_H
#define WIREHTTP_TESTS_WIRE_TEST_NET_H

#include "runtime.h"
#include "tcp_connector.h"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace wiretest {

using namespace std::chrono_literals;
using Millis = std::chrono::milliseconds;

// A UDP name server on 127.0.0.1 that answers A and AAAA queries from its table; a name it
// does not know is answered "no such name".
class FakeDns {
public:
    struct Entry {
        std::vector<boost::asio::ip::address_v4> a;
        std::vector<boost::asio::ip::address_v6> aaaa;
        uint32_t ttl = 300;
        // 0 answers, 3 is "no such name", 2 "server failure".
        int rcode = 0;
        Millis delay{0};
        // Never answered.
        bool drop = false;
    };

    FakeDns();
    ~FakeDns();
    FakeDns(const FakeDns&) = delete;
    FakeDns& operator=(const FakeDns&) = delete;

    // "127.0.0.1:port".
    std::string Address() const;
    void Set(const std::string& name, Entry entry);
    // Queries received for the name (A and AAAA counted apiece).
    int Queries(const std::string& name) const;
    // The most queries that waited for their delayed answer at one time.
    int MostInFlight() const;
    void ResetCounts();

private:
    void Receive();
    void Answer(std::vector<uint8_t> query, boost::asio::ip::udp::endpoint from);

    boost::asio::io_context context;
    boost::asio::ip::udp::socket socket{context};
    std::thread thread;
    mutable std::mutex mutex;
    std::map<std::string, Entry> table;
    std::map<std::string, int> counts;
    int inFlight = 0;
    int mostInFlight = 0;
    uint8_t buffer[1500];
    boost::asio::ip::udp::endpoint sender;
};

// The process's fake name server, to which the transport's DNS client is pointed before any
// test runs, and the system resolver's table. Names are answered only from these.
FakeDns& ProcessDns();

struct HostEntry {
    std::vector<boost::asio::ip::address> addresses;
    Millis delay{0};
    // The lookup throws instead of answering.
    bool fail = false;
};
void SetHost(const std::string& name, HostEntry entry);
// Puts the system resolver of every test (the table above) back, after a test that set its own.
void RestoreTestResolver();

// Listeners on one port shared by several loopback addresses.
class Listeners {
public:
    enum class Kind { Accepting, Hanging, Refusing };
    // Tries ports until every address can be bound on the same one.
    explicit Listeners(const std::vector<std::pair<std::string, Kind>>& addresses);
    ~Listeners();
    uint16_t Port() const { return port; }
    bool Ok() const { return ok; }
    // Connections the accepting listener of the address has taken so far (non-blocking):
    // each one's peer port and whether its peer closed it within the time given.
    struct Accepted {
        uint16_t peerPort;
        bool closedByPeer;
    };
    std::vector<Accepted> Drain(const std::string& address, Millis closeWait);

private:
    struct Socket {
        std::string address;
        Kind kind;
        int fd = -1;
        std::vector<int> fillers;
    };
    bool open(uint16_t tryPort);
    void closeAll();
    std::vector<Socket> sockets;
    uint16_t port = 0;
    bool ok = false;
};

// The log queue's lines as they come, each with the time since the watch began.
class LogWatch {
public:
    struct Line {
        Millis at;
        std::string text;
    };
    LogWatch();
    ~LogWatch();
    // Stops the watch and returns what it saw.
    std::vector<Line> Stop();

private:
    std::atomic<bool> running{true};
    std::chrono::steady_clock::time_point start;
    std::vector<Line> lines;
    std::thread thread;
};
// Lines whose message contains the text.
std::vector<LogWatch::Line> Matching(const std::vector<LogWatch::Line>& lines, const std::string& text);
// Empties the log queue.
void DrainLog();

// The folder of the test certificates (ca, leaf, wrong-name, self-signed, expired; each
// .pem and .key), made here when the build's fixture has not made it; "" when it cannot be.
std::string TestCertificates();

// The test certificates that do not prove the peer, each with what the refusal says of it.
struct CertificateFault {
    const char* name;
    const char* says;
};
inline constexpr CertificateFault kCertificateFaults[] = {
    {"wrong-name", "the certificate's name does not match 127.0.0.1"},
    {"self-signed", "self-signed certificate"},
    {"expired", "certificate has expired"},
};

// Runs the coroutine on the network thread; nothing when it has not ended within the limit.
template <class T>
std::optional<T> RunOnNetwork(std::function<boost::asio::awaitable<T>()> make, Millis limit = 20000ms)
{
    auto promise = std::make_shared<std::promise<T>>();
    std::future<T> result = promise->get_future();
    wirehttp::GetNetworkThread().Spawn(
        [make, promise]() -> boost::asio::awaitable<void> { promise->set_value(co_await make()); });
    if (result.wait_for(limit) != std::future_status::ready)
        return std::nullopt;
    return result.get();
}

// The settings changed for one test and put back after it. Every read and write holds the
// loop's lock: a connection an earlier test left closing may still read the settings on the
// network thread.
class SettingsScope {
public:
    SettingsScope() : saved(Read()) {}
    ~SettingsScope()
    {
        wirehttp::loop::Hold hold;
        wirehttp::GetSettings() = saved;
    }
    // Holds the lock until the end of the statement that changes a setting.
    class Change {
    public:
        wirehttp::Settings* operator->() const { return &wirehttp::GetSettings(); }

    private:
        wirehttp::loop::Hold hold;
    };
    Change operator->() { return {}; }

private:
    static wirehttp::Settings Read()
    {
        wirehttp::loop::Hold hold;
        return wirehttp::GetSettings();
    }
    wirehttp::Settings saved;
};

}  // namespace wiretest

#endif
