/*
 * Drives the c-ares library from a Boost.Asio event loop, so that a coroutine can await a host
 * name's addresses. A lookup tries the literal, then the cache, then takes a permit and starts an
 * A and an AAAA query that share one pending record. The library reports which sockets it wants
 * watched; readiness and the timer feed back into it, and it calls back once per query. The second
 * callback merges both answers, caches them, frees the permit and wakes the coroutine. None of
 * this state has a lock, so it must all be touched from one thread, and the channel must be closed
 * before its owner goes.
 */
#include "dns_client.h"

#include "await.h"
#include "logging.h"

#include <ares.h>

#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <list>
#include <map>
#include <mutex>

namespace wirehttp {

namespace {

constexpr const char* kDnsTarget = "wirehttp::tcp_connector";
constexpr int kClassIn = 1;
constexpr int kTypeA = 1;
constexpr int kTypeAaaa = 28;
// However many addresses the settings allow, one answer's table stays small.
constexpr size_t kAnswerTableLimit = 256;

// ENODATA means the name has no records of the asked type, ENOTFOUND that the name does not exist.
// Both are answers rather than failures to get one, which is what Finish relies on when it picks
// the status to report.
bool isNoRecords(int status)
{
    return status == ARES_ENODATA || status == ARES_ENOTFOUND;
}

DnsError errorForStatus(int status, const std::string& name)
{
    DnsError error;
    std::string const text = ares_strerror(status);
    if (isNoRecords(status)) {
        error.kind = DnsError::Kind::NoRecords;
        error.text = "no records found for " + name + ": " + text;
    } else if (status == ARES_ECONNREFUSED) {
        error.kind = DnsError::Kind::Io;
        error.io = {IoErrorKind::ConnectionRefused, text, 0};
    } else if (status == ARES_ENOMEM) {
        error.kind = DnsError::Kind::Io;
        error.io = {IoErrorKind::OutOfMemory, text, 0};
    } else {
        // Time-outs, malformed answers and server refusals end up here with the library's text
        // alone; the host name is added only to the no-records text.
        error.kind = DnsError::Kind::Other;
        error.text = text;
    }
    return error;
}

std::string lowerName(std::string_view host)
{
    std::string name(host);
    // DNS names ignore case, so "Example.COM" and "example.com" must share one cache entry. The
    // cast matters because tolower is undefined for a negative char.
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace

std::string DnsError::Display() const
{
    switch (kind) {
    case Kind::NoRecords:
        return text;
    case Kind::Io:
        return io.Display();
    // Lookup leaves the text empty for this kind, so the wording has to come from here.
    case Kind::NoConnections:
        return "no name servers";
    case Kind::Other:
        return text;
    }
    return text;
}

DnsOptions DnsOptionsFromSettings(const Settings& settings)
{
    DnsOptions options;
    options.resolvConf = settings.dnsResolvConf;
    options.servers = settings.dnsServers;
    options.queryTimeout = settings.dnsQueryTimeout;
    options.attempts = settings.dnsAttempts;
    options.cacheEntries = settings.dnsCacheEntries;
    options.concurrentRequests = settings.dnsConcurrentRequests;
    options.maxAddresses = settings.dnsMaxAddresses;
    return options;
}

DnsAnswer ReadDnsAnswer(bool ipv6, const unsigned char* data, size_t size, size_t max)
{
    DnsAnswer answer;
    // The parser takes the length as an int, so anything above INT_MAX is turned away before the
    // narrowing casts below.
    if (!data || size == 0 || size > size_t(INT_MAX)) {
        answer.status = ARES_EBADRESP;
        return answer;
    }
    // A max of 0 still gives the parser a table of 1, and 1000 gives 256. The loops check max
    // again, so with 0 no address is taken and the status becomes ENODATA.
    size_t const table = std::clamp<size_t>(max, 1, kAnswerTableLimit);
    // In and out: the parser reads the table's capacity from count and writes back how many
    // entries it filled.
    int count = int(table);
    // Starts at the largest value so that the first record replaces it: times to live of 300 and
    // 60 give 60. A negative one counts as 0, which Store then does not cache.
    uint32_t ttl = UINT32_MAX;
    if (ipv6) {
        std::vector<ares_addr6ttl> found(table);
        answer.status = ares_parse_aaaa_reply(data, int(size), nullptr, found.data(), &count);
        for (int i = 0; answer.status == ARES_SUCCESS && i < count && size_t(i) < max; ++i) {
            boost::asio::ip::address_v6::bytes_type bytes;
            std::memcpy(bytes.data(), &found[size_t(i)].ip6addr, bytes.size());
            answer.addresses.push_back(boost::asio::ip::address_v6(bytes));
            ttl = std::min(ttl, uint32_t(std::max(found[size_t(i)].ttl, 0)));
        }
    } else {
        std::vector<ares_addrttl> found(table);
        answer.status = ares_parse_a_reply(data, int(size), nullptr, found.data(), &count);
        for (int i = 0; answer.status == ARES_SUCCESS && i < count && size_t(i) < max; ++i) {
            boost::asio::ip::address_v4::bytes_type bytes;
            std::memcpy(bytes.data(), &found[size_t(i)].ipaddr, bytes.size());
            answer.addresses.push_back(boost::asio::ip::address_v4(bytes));
            ttl = std::min(ttl, uint32_t(std::max(found[size_t(i)].ttl, 0)));
        }
    }
    // Success thus always comes with at least one address, so callers can treat an empty list as a
    // failure that has a status.
    if (answer.status == ARES_SUCCESS && answer.addresses.empty())
        answer.status = ARES_ENODATA;
    answer.ttlSeconds = answer.addresses.empty() ? 0 : ttl;
    return answer;
}

// Every armed wait and every pending lookup holds a shared pointer to the Core, so it can outlive
// the DnsResolver until the last cancelled handler has run. It has no destructor of its own: Close
// must be called to free the channel.
struct DnsResolver::Core : std::enable_shared_from_this<Core> {
    struct Watch {
        Watch(const boost::asio::any_io_executor& executor, int fd) : descriptor(executor, fd), fd(fd) {}
        boost::asio::posix::stream_descriptor descriptor;
        int fd;
        // read and write are what the library wants now; readArmed and writeArmed say whether a
        // wait is already outstanding for that direction.
        bool read = false;
        bool write = false;
        bool readArmed = false;
        bool writeArmed = false;
        // Set once the library is done with the socket. Handlers still queued must then leave fd
        // alone, since the system may already have given that number to another socket.
        bool gone = false;
    };

    struct Pending {
        Pending(const boost::asio::any_io_executor& executor, std::shared_ptr<Core> core, std::string name)
            : arrival(executor), core(std::move(core)), name(std::move(name))
        {
        }
        Arrival<DnsLookup> arrival;
        std::shared_ptr<Core> core;
        std::string name;
        DnsAnswer v4;
        DnsAnswer v6;
        // One for each query Lookup starts; the two numbers must stay equal, or Finish runs early
        // or not at all.
        int outstanding = 2;
    };

    // The argument of one ares_query call, allocated there and owned by QueryDone, which the
    // library calls exactly once for each query.
    struct Query {
        std::shared_ptr<Pending> pending;
        bool ipv6;
    };

    struct Cached {
        std::string name;
        std::vector<boost::asio::ip::address> addresses;
        // On the steady clock, so a change of the system's time neither expires nor prolongs an
        // entry.
        std::chrono::steady_clock::time_point expiry;
    };

    // The permits read this->options because the parameter has been moved from by then, which also
    // needs options declared before requests. At least one permit is made: with none, each lookup
    // that needs the servers would wait forever.
    Core(const boost::asio::any_io_executor& executor, DnsOptions options)
        : executor(executor),
          options(std::move(options)),
          timer(executor),
          requests(std::make_shared<Permits>(std::max<size_t>(this->options.concurrentRequests, 1)))
    {
    }

    void Open()
    {
        static std::once_flag library;
        std::call_once(library, [] { ares_library_init(ARES_LIB_INIT_ALL); });
        ares_options settings{};
        // Names are asked exactly as given: no search domains are appended and no host aliases
        // file is applied.
        settings.flags = ARES_FLAG_NOSEARCH | ARES_FLAG_NOALIASES;
        settings.timeout = int(options.queryTimeout.count());
        settings.tries = std::max(options.attempts, 1);
        settings.lookups = const_cast<char*>("b");
        settings.sock_state_cb = &Core::SocketState;
        // The library keeps this raw pointer, so the channel must be destroyed while the Core
        // still exists.
        settings.sock_state_cb_data = this;
        // With ARES_OPT_DOMAINS in the mask, an empty list is an explicit choice, and the library
        // does not fill it from the configuration or the machine's own domain.
        settings.domains = nullptr;
        settings.ndomains = 0;
        // The configuration's name servers; its search list and options are not ours to take.
        bool const system = !options.resolvConf.empty() && NamesAServer(options.resolvConf);
        settings.resolvconf_path = const_cast<char*>(system ? options.resolvConf.c_str() : "/dev/null");
        int const mask = ARES_OPT_FLAGS | ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES | ARES_OPT_LOOKUPS |
                         ARES_OPT_SOCK_STATE_CB | ARES_OPT_DOMAINS | ARES_OPT_RESOLVCONF;
        int status = ares_init_options(&channel, &settings, mask);
        if (status != ARES_SUCCESS) {
            WIREHTTP_LOG(log::Level::Error, kDnsTarget, "DNS client failed to start: ", ares_strerror(status));
            // A null channel marks the failed start: Lookup then answers NoConnections for names,
            // while IP literals still work.
            channel = nullptr;
            return;
        }
        if (system) {
            // The library has no option for the port of servers it read from a file, so the list
            // is fetched, its ports rewritten and the whole list set again. The fetched copy is
            // ours and is freed after that, whichever way it went.
            ares_addr_port_node* named = nullptr;
            status = ares_get_servers_ports(channel, &named);
            for (ares_addr_port_node* node = named; status == ARES_SUCCESS && node; node = node->next) {
                node->udp_port = node->tcp_port = options.resolvConfPort;
                ++serverCount;
            }
            if (status == ARES_SUCCESS)
                status = ares_set_servers_ports(channel, named);
            ares_free_data(named);
            if (status == ARES_SUCCESS)
                return;
            // The count may already have been raised in the loop; it starts again for the built-in
            // servers tried next.
            serverCount = 0;
        }
        // The library's own default without a configuration is a loopback server: the
        // built-in ones stand in for it, and without those nothing is asked at all.
        std::string list;
        // Joins the entries with commas and none in front: "a" and "b" become "a,b".
        for (const std::string& server : options.servers)
            list += (list.empty() ? "" : ",") + server;
        status = list.empty() ? ARES_SUCCESS : ares_set_servers_ports_csv(channel, list.c_str());
        // Zero is what keeps Lookup from asking the loopback server that may still be set in the
        // channel.
        serverCount = list.empty() || status != ARES_SUCCESS ? 0 : options.servers.size();
        if (status != ARES_SUCCESS)
            WIREHTTP_LOG(log::Level::Error, kDnsTarget, "DNS client refused its name servers ", list, ": ",
                         ares_strerror(status));
    }

    // Whether the resolver configuration names a name server: the client library puts a
    // loopback server of its own in place of none, which must not be taken for the system's.
    static bool NamesAServer(const std::string& path)
    {
        std::FILE* const in = std::fopen(path.c_str(), "r");
        if (!in)
            return false;
        char line[512];
        bool named = false;
        // A bounded read: a configuration is a few lines.
        for (int lines = 0; !named && lines < 1000 && std::fgets(line, sizeof line, in); ++lines) {
            const char* p = line;
            while (*p == ' ' || *p == '\t')
                ++p;
            // The character after the word must be a blank, so "nameservers x" does not match.
            // p[10] is read only when ten characters matched, so at worst it is the terminator.
            named = std::strncmp(p, "nameserver", 10) == 0 && (p[10] == ' ' || p[10] == '\t');
        }
        std::fclose(in);
        return named;
    }

    void Close()
    {
        // Must come first: ares_destroy ends the outstanding queries through QueryDone and reports
        // its sockets through SocketState, and both paths check this flag. It also stops handlers
        // that run later from touching the channel.
        closing = true;
        timer.cancel();
        if (channel)
            ares_destroy(channel);
        channel = nullptr;
        // Sockets the library reported closed have already left the map; this detaches what
        // remains, so no descriptor closes a number it does not own.
        for (auto& [fd, watch] : watches)
            forget(*watch);
        watches.clear();
    }

    static void SocketState(void* data, ares_socket_t fd, int readable, int writable)
    {
        static_cast<Core*>(data)->OnSocketState(fd, readable != 0, writable != 0);
    }

    static void forget(Watch& watch)
    {
        watch.gone = true;
        boost::system::error_code ec;
        watch.descriptor.cancel(ec);
        // The client library closes its own sockets.
        watch.descriptor.release();
    }

    void OnSocketState(int fd, bool readable, bool writable)
    {
        auto found = watches.find(fd);
        // Wanting neither direction is how the library says it is finished with a socket. This is
        // handled even while closing; only new waits are refused then.
        if (!readable && !writable) {
            if (found != watches.end()) {
                forget(*found->second);
                watches.erase(found);
            }
            return;
        }
        if (closing)
            return;
        if (found == watches.end())
            found = watches.emplace(fd, std::make_shared<Watch>(executor, fd)).first;
        found->second->read = readable;
        found->second->write = writable;
        Arm(found->second);
    }

    // Asio waits fire once, so each must be armed again after use, and the flags keep a second
    // wait from being added for the same direction. The handler holds the watch itself, which
    // therefore survives its removal from the map.
    void Arm(const std::shared_ptr<Watch>& watch)
    {
        using boost::asio::posix::descriptor_base;
        if (watch->read && !watch->readArmed) {
            watch->readArmed = true;
            watch->descriptor.async_wait(descriptor_base::wait_read,
                                         [self = shared_from_this(), watch](boost::system::error_code ec) {
                                             watch->readArmed = false;
                                             self->Ready(watch, ec, true);
                                         });
        }
        if (watch->write && !watch->writeArmed) {
            watch->writeArmed = true;
            watch->descriptor.async_wait(descriptor_base::wait_write,
                                         [self = shared_from_this(), watch](boost::system::error_code ec) {
                                             watch->writeArmed = false;
                                             self->Ready(watch, ec, false);
                                         });
        }
    }

    void Ready(const std::shared_ptr<Watch>& watch, boost::system::error_code ec, bool readable)
    {
        if (watch->gone || closing || !channel)
            return;
        // Called even when the wait failed, so that the library finds the error on the socket
        // itself. The call can re-enter OnSocketState and close this very socket, hence the second
        // look at gone afterwards.
        if (readable)
            ares_process_fd(channel, watch->fd, ARES_SOCKET_BAD);
        else
            ares_process_fd(channel, ARES_SOCKET_BAD, watch->fd);
        // A socket in error is left to the library, which closes it; no wait again on it.
        if (!watch->gone && !ec)
            Arm(watch);
        // Processing may have ended queries or started new tries, so the earlier deadline no
        // longer holds.
        ResetTimer();
    }

    void ResetTimer()
    {
        if (closing || !channel)
            return;
        timeval wait{};
        // Null when no query is outstanding; the timer then stays idle until the next lookup.
        timeval* const next = ares_timeout(channel, nullptr, &wait);
        if (!next) {
            timer.cancel();
            return;
        }
        // Setting a new expiry cancels the previous wait, whose handler sees the error and
        // returns, so one live wait remains however often this runs.
        timer.expires_after(std::chrono::seconds(next->tv_sec) + std::chrono::microseconds(next->tv_usec));
        timer.async_wait([self = shared_from_this()](boost::system::error_code ec) {
            if (ec || self->closing || !self->channel)
                return;
            // With no socket given, the library only handles expired queries: it tries again or
            // ends them with a time-out.
            ares_process_fd(self->channel, ARES_SOCKET_BAD, ARES_SOCKET_BAD);
            self->ResetTimer();
        });
    }

    static void QueryDone(void* data, int status, int, unsigned char* answer, int length)
    {
        // Takes back the object Lookup allocated; it also keeps the pending record alive for the
        // reference below.
        std::unique_ptr<Query> const query(static_cast<Query*>(data));
        Pending& pending = *query->pending;
        DnsAnswer read;
        if (status == ARES_SUCCESS)
            read = ReadDnsAnswer(query->ipv6, answer, size_t(std::max(length, 0)), pending.core->options.maxAddresses);
        else
            read.status = status;
        (query->ipv6 ? pending.v6 : pending.v4) = std::move(read);
        if (--pending.outstanding == 0)
            pending.core->Finish(query->pending);
    }

    // One family with addresses is enough for success, and IPv4 addresses come first. While
    // closing, nothing is cached and no permit returned, but the waiting coroutine still gets its
    // result.
    void Finish(const std::shared_ptr<Pending>& pending)
    {
        DnsLookup result;
        for (DnsAnswer* answer : {&pending->v4, &pending->v6})
            result.addresses.insert(result.addresses.end(), answer->addresses.begin(), answer->addresses.end());
        if (result.addresses.empty()) {
            // A real failure wins over a lack of records: with ENODATA for A and a time-out for
            // AAAA, the time-out is reported. If both only lack records, the AAAA status is used.
            int const status = !isNoRecords(pending->v4.status) ? pending->v4.status : pending->v6.status;
            result.error = errorForStatus(status, pending->name);
        }
        if (!closing) {
            if (!result.error) {
                // A family without addresses has a time to live of 0 and must be left out: 300 for
                // A and nothing for AAAA gives 300, where a plain minimum would give 0 and skip
                // the cache.
                uint32_t ttl = UINT32_MAX;
                for (DnsAnswer* answer : {&pending->v4, &pending->v6})
                    if (!answer->addresses.empty())
                        ttl = std::min(ttl, answer->ttlSeconds);
                Store(pending->name, result.addresses, ttl);
            }
            // The request is free once its queries have ended, whether or not anyone waits.
            requests->Release();
        }
        pending->arrival.Deliver(std::move(result));
    }

    // The list runs from most to least recently used. A hit moves to the front without copying the
    // entry, and an expired one is dropped on sight.
    std::optional<std::vector<boost::asio::ip::address>> FromCache(const std::string& name)
    {
        auto const now = std::chrono::steady_clock::now();
        for (auto entry = cache.begin(); entry != cache.end(); ++entry) {
            if (entry->name != name)
                continue;
            if (entry->expiry <= now) {
                cache.erase(entry);
                return std::nullopt;
            }
            cache.splice(cache.begin(), cache, entry);
            return cache.front().addresses;
        }
        return std::nullopt;
    }

    void Store(const std::string& name, const std::vector<boost::asio::ip::address>& addresses, uint32_t ttl)
    {
        if (options.cacheEntries == 0 || ttl == 0)
            return;
        // Keeps one entry per name, which FromCache relies on when it stops at the first match.
        std::erase_if(cache, [&](const Cached& entry) { return entry.name == name; });
        cache.push_front({name, addresses, std::chrono::steady_clock::now() + std::chrono::seconds(ttl)});
        // With room for two, storing a and b, reading a, then storing c gives c, a, b, and b is
        // dropped.
        while (cache.size() > options.cacheEntries)
            cache.pop_back();
    }

    boost::asio::awaitable<DnsLookup> Lookup(std::string host)
    {
        // Strips the brackets of a URL's IPv6 host, so "[::1]" is parsed as "::1".
        std::string_view bare = host;
        if (bare.size() >= 2 && bare.front() == '[' && bare.back() == ']')
            bare = bare.substr(1, bare.size() - 2);
        boost::system::error_code literalError;
        boost::asio::ip::address const literal = boost::asio::ip::make_address(std::string(bare), literalError);
        if (!literalError)
            co_return DnsLookup{{literal}, std::nullopt};
        if (!channel || serverCount == 0)
            co_return DnsLookup{{}, DnsError{DnsError::Kind::NoConnections, {}, {}}};
        std::string const name = lowerName(bare);
        if (auto cached = FromCache(name))
            co_return DnsLookup{std::move(*cached), std::nullopt};
        // From here a permit is held. It goes back either just below on a cache hit or in Finish
        // once both queries have ended.
        bool const held = co_await requests->Acquire(std::nullopt);
        (void)held;
        // Another lookup of the same name may have answered while this one waited.
        if (auto cached = FromCache(name)) {
            requests->Release();
            co_return DnsLookup{std::move(*cached), std::nullopt};
        }
        auto const pending =
            std::make_shared<Pending>(co_await boost::asio::this_coro::executor, shared_from_this(), name);
        // Counts names, not queries: the pair below adds one.
        ++sent;
        for (bool const ipv6 : {false, true})
            ares_query(channel, name.c_str(), kClassIn, ipv6 ? kTypeAaaa : kTypeA, &Core::QueryDone,
                       new Query{pending, ipv6});
        // Starts the clock for the new queries; without it a lost packet with no other socket
        // activity would leave the lookup waiting.
        ResetTimer();
        co_return co_await pending->arrival.Wait();
    }

    boost::asio::any_io_executor executor;
    DnsOptions options;
    ares_channel channel = nullptr;
    size_t serverCount = 0;
    bool closing = false;
    boost::asio::steady_timer timer;
    std::map<int, std::shared_ptr<Watch>> watches;
    std::shared_ptr<Permits> requests;
    std::list<Cached> cache;
    size_t sent = 0;
};

DnsResolver::DnsResolver(const boost::asio::any_io_executor& executor, DnsOptions options)
    : core(std::make_shared<Core>(executor, std::move(options)))
{
    // Separate from the Core's constructor, where shared_from_this is not yet usable.
    core->Open();
}

DnsResolver::~DnsResolver()
{
    // Dropping the pointer alone would not end the Core: its own timer and descriptors hold
    // handlers that point back to it until they are cancelled.
    core->Close();
}

boost::asio::awaitable<DnsLookup> DnsResolver::Lookup(std::string host)
{
    // Keeps the Core alive while the coroutine is suspended, even if the resolver is destroyed
    // meanwhile. The body runs only once awaited, so the resolver must still exist at that point.
    std::shared_ptr<Core> const kept = core;
    co_return co_await kept->Lookup(std::move(host));
}

size_t DnsResolver::LookupsSent() const
{
    return core->sent;
}

DnsResolver& GetDnsResolver()
{
    // Never deleted, so Close does not run at process exit. The settings are read once, and later
    // changes to them do not reach this resolver.
    static DnsResolver* const resolver =
        new DnsResolver(GetNetworkThread().Executor(), DnsOptionsFromSettings(GetSettings()));
    return *resolver;
}

}  // namespace wirehttp
