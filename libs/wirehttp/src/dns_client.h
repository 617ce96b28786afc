// Our DNS client, the second of the connector's resolvers: A and AAAA queries at once to the
// name servers of the system's configuration (the built-in ones where it names none), an
// answer cache and a limit on the lookups in flight. It runs on the network thread's event loop.
#ifndef WIREHTTP_DNS_CLIENT_H
#define WIREHTTP_DNS_CLIENT_H

#include "runtime.h"
#include "tcp_connector.h"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/ip/address.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wirehttp {

struct DnsError {
    enum class Kind : uint8_t {
        // The name has no addresses.
        NoRecords,
        // The name servers could not be reached or the client ran out of resources.
        Io,
        // No name server is configured.
        NoConnections,
        // Time-outs, bad answers, refusals.
        Other,
    };
    Kind kind = Kind::Other;
    IoError io;
    std::string text;

    std::string Display() const;
};

struct DnsLookup {
    std::vector<boost::asio::ip::address> addresses;
    std::optional<DnsError> error;
};

struct DnsOptions {
    // The resolver configuration whose name servers are asked; "" for none.
    std::string resolvConf;
    // The port of the servers it names (a configuration names none; tests move it).
    uint16_t resolvConfPort = 53;
    // Asked only where the configuration names no server: "address:port" or "[address]:port".
    std::vector<std::string> servers;
    Millis queryTimeout{5000};
    int attempts = 2;
    size_t cacheEntries = 32;
    size_t concurrentRequests = 2;
    // The most addresses taken from one answer.
    size_t maxAddresses = 32;
};
DnsOptions DnsOptionsFromSettings(const Settings& settings);

// The addresses of one answer message to an A (ipv6 false) or AAAA query, at most max of
// them, and the smallest time to live among them. The status is the client library's: 0
// with addresses, otherwise why there are none.
struct DnsAnswer {
    std::vector<boost::asio::ip::address> addresses;
    uint32_t ttlSeconds = 0;
    int status = 0;
};
DnsAnswer ReadDnsAnswer(bool ipv6, const unsigned char* data, size_t size, size_t max);

class DnsResolver {
public:
    // The resolver's sockets and timers run on the executor, which must be the network thread's
    // (or, in tests, one of a context run by one thread).
    DnsResolver(const boost::asio::any_io_executor& executor, DnsOptions options);
    ~DnsResolver();
    DnsResolver(const DnsResolver&) = delete;
    DnsResolver& operator=(const DnsResolver&) = delete;

    // An IP literal answers itself; a name answered before and not expired comes from the
    // cache; otherwise it waits for a free request and asks the name servers.
    boost::asio::awaitable<DnsLookup> Lookup(std::string host);

    // Names sent to the name servers so far (tests).
    size_t LookupsSent() const;

    struct Core;

private:
    std::shared_ptr<Core> core;
};

// The process's one DNS client, made from the settings at its first use on the network thread.
DnsResolver& GetDnsResolver();

}  // namespace wirehttp

#endif
