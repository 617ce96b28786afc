/*
 * Points the transport's DNS client and system resolver at tables that tests fill, and runs the
 * fake name server, listeners and log reader the tests stand on. A datagram reaches the name
 * server on its own thread, where Receive passes it to Answer and then waits for the next; tests
 * fill the table and read the counters from their threads under the server's mutex, while the
 * resolver's host table has a separate lock. Listeners need no thread: the kernel completes
 * handshakes and Drain later collects them. LogWatch and DrainLog pop from one queue, so a line
 * goes to whichever reads it first.
 */
#include "WireTestNet.h"

#include "wirehttp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace wiretest {

namespace {

std::mutex& hostsMutex()
{
    // Allocated once and never deleted, like the table below, so a lookup still running on another
    // thread while the process exits finds both intact.
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

std::map<std::string, HostEntry>& hosts()
{
    static auto* table = new std::map<std::string, HostEntry>;
    return *table;
}

// The system resolver of every test: the table above, and "no such name" for the rest.
wirehttp::SystemLookup lookupHost(const std::string& host, uint16_t port)
{
    // The entry is copied out under the lock and the delay slept without it, so a slow name holds
    // up neither other lookups nor SetHost.
    HostEntry entry;
    {
        std::lock_guard<std::mutex> guard(hostsMutex());
        auto const found = hosts().find(host);
        if (found == hosts().end())
            return {{},
                    wirehttp::IoError{wirehttp::IoErrorKind::Other,
                                      "failed to lookup address information: Name or service not known", 0}};
        entry = found->second;
    }
    std::this_thread::sleep_for(entry.delay);
    // Thrown after the delay, so a lookup can be both slow and failing.
    if (entry.fail)
        throw std::runtime_error("the test's lookup failed");
    wirehttp::SystemLookup lookup;
    for (const boost::asio::ip::address& address : entry.addresses)
        lookup.addresses.push_back(wirehttp::Endpoint(address, port));
    return lookup;
}

// Before any test: the DNS client and the system resolver answer from the test's tables.
class NetEnvironment : public ::testing::Environment {
public:
    // Runs when the tests start, after static initialization; ProcessDns() creates the server here
    // if nothing has yet, so its port is known when the address is stored.
    void SetUp() override
    {
        // Nothing of this machine's resolver configuration: only the fake name server.
        wirehttp::GetSettings().dnsResolvConf.clear();
        wirehttp::GetSettings().dnsServers = {ProcessDns().Address()};
        wirehttp::SetSystemResolver(lookupHost);
    }
};

::testing::Environment* const netEnvironment = ::testing::AddGlobalTestEnvironment(new NetEnvironment);

std::string lower(std::string text)
{
    // The cast matters: tolower is undefined for negative values, and a label may hold bytes above
    // 0x7F.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void put16(std::vector<uint8_t>& out, unsigned value)
{
    // Network byte order, high byte first: 0x8180 goes out as 81 80.
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

void put32(std::vector<uint8_t>& out, uint32_t value)
{
    // High half first: a ttl of 300 goes out as 00 00 01 2C.
    put16(out, value >> 16);
    put16(out, value & 0xFFFF);
}

}  // namespace

FakeDns& ProcessDns()
{
    // Never deleted, so the server answers until the process ends and no static destructor has to
    // join its thread.
    static FakeDns* dns = new FakeDns;
    return *dns;
}

void SetHost(const std::string& name, HostEntry entry)
{
    std::lock_guard<std::mutex> guard(hostsMutex());
    // Replaces an earlier entry. The name is kept as given, without the lower-casing FakeDns::Set
    // does, so a lookup must use the same case.
    hosts()[name] = std::move(entry);
}

void RestoreTestResolver()
{
    wirehttp::SetSystemResolver(lookupHost);
}

FakeDns::FakeDns()
{
    // Port 0 lets the kernel choose a free one. The first receive is set up before the thread
    // starts, since run() returns at once when it has no work.
    socket.open(boost::asio::ip::udp::v4());
    socket.bind(boost::asio::ip::udp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
    Receive();
    thread = std::thread([this] { context.run(); });
}

FakeDns::~FakeDns()
{
    // The pending receive would keep run() going for ever, so the context is stopped before the
    // join. Delayed answers not yet due are never sent.
    context.stop();
    thread.join();
}

std::string FakeDns::Address() const
{
    return "127.0.0.1:" + std::to_string(socket.local_endpoint().port());
}

void FakeDns::Set(const std::string& name, Entry entry)
{
    std::lock_guard<std::mutex> guard(mutex);
    table[lower(name)] = std::move(entry);
}

int FakeDns::Queries(const std::string& name) const
{
    std::lock_guard<std::mutex> guard(mutex);
    auto const found = counts.find(lower(name));
    // A name never asked for gives 0 and is not added to the counts.
    return found == counts.end() ? 0 : found->second;
}

int FakeDns::MostInFlight() const
{
    std::lock_guard<std::mutex> guard(mutex);
    return mostInFlight;
}

void FakeDns::ResetCounts()
{
    std::lock_guard<std::mutex> guard(mutex);
    counts.clear();
    // Not zero: queries still waiting for a delayed answer belong to the new maximum too.
    mostInFlight = inFlight;
}

void FakeDns::Receive()
{
    // One receive is outstanding at a time, because buffer and sender are shared between rounds.
    // Answer gets copies of both before the next receive may overwrite them. An abort ends the
    // chain; another error only skips to the next datagram.
    socket.async_receive_from(boost::asio::buffer(buffer), sender, [this](boost::system::error_code ec, size_t n) {
        if (ec == boost::asio::error::operation_aborted)
            return;
        if (!ec)
            Answer(std::vector<uint8_t>(buffer, buffer + n), sender);
        Receive();
    });
}

// Runs on the server's thread. The shortest query accepted has 17 bytes: 12 of header, the zero
// that ends the name, and 4 of type and class. A malformed query gets no reply and is not counted.
void FakeDns::Answer(std::vector<uint8_t> query, boost::asio::ip::udp::endpoint from)
{
    // Header, then one question: labels, type, class.
    if (query.size() < 17)
        return;
    size_t at = 12;
    std::string name;
    while (at < query.size() && query[at] != 0) {
        // Each label is a length byte and its text, so 3 "foo" 4 "test" 0 becomes "foo.test".
        // Lengths above 63 are not plain labels and end the parse.
        size_t const length = query[at];
        if (length > 63 || at + 1 + length > query.size())
            return;
        name += (name.empty() ? "" : ".") +
                std::string(query.begin() + long(at) + 1, query.begin() + long(at + 1 + length));
        at += 1 + length;
    }
    if (at + 5 > query.size())
        return;
    // Here at stands on the name's closing zero; two bytes of type and two of class follow it.
    size_t const questionEnd = at + 5;
    unsigned const type = unsigned(query[at + 1]) << 8 | query[at + 2];
    name = lower(name);
    // Stays as it is for a name missing from the table: rcode 3 and no addresses.
    Entry entry;
    entry.rcode = 3;
    {
        std::lock_guard<std::mutex> guard(mutex);
        // Counted before the drop is looked at, so queries left unanswered show up in Queries as
        // well.
        ++counts[name];
        auto const found = table.find(name);
        if (found != table.end())
            entry = found->second;
    }
    if (entry.drop)
        return;
    // The reply repeats the query's id, by which the client matches it. The flags mark a response
    // with recursion desired and available; the low bits hold the rcode, so 3 gives 0x8183.
    std::vector<uint8_t> reply(query.begin(), query.begin() + 2);
    put16(reply, 0x8180 | unsigned(entry.rcode));
    put16(reply, 1);
    // Type 1 is A and 28 is AAAA. A known name without addresses of the type asked gets rcode 0
    // and no answers, which differs from "no such name".
    size_t const count = entry.rcode != 0 ? 0 : type == 1 ? entry.a.size() : type == 28 ? entry.aaaa.size() : 0;
    put16(reply, unsigned(count));
    put16(reply, 0);
    put16(reply, 0);
    // The question goes back byte for byte, in the case it was asked in. Whatever followed it in
    // the query is left out, in keeping with the zero counts above.
    reply.insert(reply.end(), query.begin() + 12, query.begin() + long(questionEnd));
    for (size_t i = 0; i < count; ++i) {
        // A compression pointer to offset 12, where the name in the echoed question begins.
        put16(reply, 0xC00C);
        put16(reply, type);
        put16(reply, 1);
        put32(reply, entry.ttl);
        if (type == 1) {
            put16(reply, 4);
            auto const bytes = entry.a[i].to_bytes();
            reply.insert(reply.end(), bytes.begin(), bytes.end());
        } else {
            put16(reply, 16);
            auto const bytes = entry.aaaa[i].to_bytes();
            reply.insert(reply.end(), bytes.begin(), bytes.end());
        }
    }
    auto send = [this, from](std::shared_ptr<std::vector<uint8_t>> bytes) {
        boost::system::error_code ec;
        socket.send_to(boost::asio::buffer(*bytes), from, 0, ec);
    };
    auto const bytes = std::make_shared<std::vector<uint8_t>>(std::move(reply));
    if (entry.delay.count() == 0) {
        send(bytes);
        return;
    }
    {
        // Only delayed answers count as in flight; those sent at once have returned above.
        std::lock_guard<std::mutex> guard(mutex);
        mostInFlight = std::max(mostInFlight, ++inFlight);
    }
    auto timer = std::make_shared<boost::asio::steady_timer>(context, entry.delay);
    // The handler holds the timer and the bytes, which keeps both alive until it fires. The count
    // drops before the send, so a query prompted by this answer is not counted beside it.
    timer->async_wait([this, timer, bytes, send](boost::system::error_code) {
        {
            std::lock_guard<std::mutex> guard(mutex);
            --inFlight;
        }
        send(bytes);
    });
}

Listeners::Listeners(const std::vector<std::pair<std::string, Kind>>& addresses)
{
    for (const auto& [address, kind] : addresses)
        sockets.push_back({address, kind, -1, {}});
    // A port free on the first address may be taken on another, so each attempt starts over with a
    // new one. After 40 failures ok stays false.
    for (int attempt = 0; attempt < 40 && !ok; ++attempt) {
        // The first address picks the port; the others must take the same.
        ok = open(0);
        if (!ok)
            closeAll();
    }
}

Listeners::~Listeners()
{
    closeAll();
}

void Listeners::closeAll()
{
    for (Socket& socket : sockets) {
        for (int filler : socket.fillers)
            ::close(filler);
        socket.fillers.clear();
        if (socket.fd >= 0)
            ::close(socket.fd);
        // Makes a second call harmless, and lets open() start afresh after a failed attempt.
        socket.fd = -1;
    }
}

namespace {

// Tries the text as IPv4, then as IPv6, and returns false when it is neither.
bool fillAddress(const std::string& text, uint16_t port, sockaddr_storage& out, socklen_t& length)
{
    std::memset(&out, 0, sizeof out);
    auto* v4 = reinterpret_cast<sockaddr_in*>(&out);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&out);
    if (::inet_pton(AF_INET, text.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        length = sizeof *v4;
        return true;
    }
    if (::inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        length = sizeof *v6;
        return true;
    }
    return false;
}

}  // namespace

bool Listeners::open(uint16_t tryPort)
{
    uint16_t chosen = tryPort;
    for (Socket& socket : sockets) {
        sockaddr_storage address;
        socklen_t length = 0;
        if (!fillAddress(socket.address, chosen, address, length))
            return false;
        socket.fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (socket.fd < 0)
            return false;
        // Keeps an IPv6 socket off the IPv4 side of the port, which another entry may need.
        int const one = 1;
        if (address.ss_family == AF_INET6)
            ::setsockopt(socket.fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
        if (::bind(socket.fd, reinterpret_cast<sockaddr*>(&address), length) != 0)
            return false;
        if (chosen == 0) {
            sockaddr_storage bound;
            socklen_t boundLength = sizeof bound;
            ::getsockname(socket.fd, reinterpret_cast<sockaddr*>(&bound), &boundLength);
            // The port sits at the same offset in both address structures, so this read serves
            // IPv6 too. The address is filled again because the fillers below connect to it.
            chosen = ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
            fillAddress(socket.address, chosen, address, length);
        }
        // Bound but not listening: connections are refused, and the port stays taken so nobody
        // else can listen on it.
        if (socket.kind == Kind::Refusing)
            continue;
        if (::listen(socket.fd, socket.kind == Kind::Hanging ? 0 : 16) != 0)
            return false;
        if (socket.kind == Kind::Accepting) {
            ::fcntl(socket.fd, F_SETFL, ::fcntl(socket.fd, F_GETFL) | O_NONBLOCK);
            continue;
        }
        // A full accept queue: the next connection's handshake never completes.
        for (int i = 0; i < 2; ++i) {
            int const filler = ::socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            socket.fillers.push_back(filler);
            ::connect(filler, reinterpret_cast<sockaddr*>(&address), length);
        }
        // Gives the fillers' handshakes time to occupy the queue before a test connects.
        std::this_thread::sleep_for(20ms);
    }
    port = chosen;
    return true;
}

std::vector<Listeners::Accepted> Listeners::Drain(const std::string& address, Millis closeWait)
{
    std::vector<Accepted> out;
    for (Socket& socket : sockets) {
        if (socket.address != address || socket.kind != Kind::Accepting)
            continue;
        // Each connection is closed once looked at, so a later call reports only newer ones. The
        // wait applies to each connection in turn, not to the whole call.
        for (int i = 0; i < 64; ++i) {
            sockaddr_storage peer;
            socklen_t length = sizeof peer;
            int const fd = ::accept(socket.fd, reinterpret_cast<sockaddr*>(&peer), &length);
            if (fd < 0)
                break;
            uint16_t const peerPort =
                ntohs(peer.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&peer)->sin6_port
                                                 : reinterpret_cast<sockaddr_in*>(&peer)->sin_port);
            pollfd wait{fd, POLLIN, 0};
            bool closed = false;
            if (::poll(&wait, 1, int(closeWait.count())) == 1) {
                char byte;
                closed = ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
            }
            ::close(fd);
            out.push_back({peerPort, closed});
        }
    }
    return out;
}

void DrainLog()
{
    char buffer[600];
    while (tevhttp_pop_log(buffer, sizeof buffer, nullptr) > 0) {
    }
}

LogWatch::LogWatch() : start(std::chrono::steady_clock::now())
{
    // Until the join in Stop, only this thread touches lines, which is why they need no lock.
    thread = std::thread([this] {
        char buffer[600];
        while (running.load()) {
            size_t const n = tevhttp_pop_log(buffer, sizeof buffer, nullptr);
            if (n == 0) {
                std::this_thread::sleep_for(1ms);
                continue;
            }
            auto const at = std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - start);
            lines.push_back({at, std::string(buffer, n)});
        }
    });
}

LogWatch::~LogWatch()
{
    Stop();
}

std::vector<LogWatch::Line> LogWatch::Stop()
{
    // The check lets the destructor call Stop again after a test did. Lines still queued after the
    // join are collected too, all with the time of the stop.
    if (thread.joinable()) {
        running = false;
        thread.join();
        char buffer[600];
        auto const at = std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - start);
        for (size_t n; (n = tevhttp_pop_log(buffer, sizeof buffer, nullptr)) > 0;)
            lines.push_back({at, std::string(buffer, n)});
    }
    return lines;
}

std::vector<LogWatch::Line> Matching(const std::vector<LogWatch::Line>& lines, const std::string& text)
{
    std::vector<LogWatch::Line> out;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(out),
                 [&](const LogWatch::Line& line) { return line.text.find(text) != std::string::npos; });
    return out;
}

std::string TestCertificates()
{
    // Worked out once per process, and a failure is remembered as well. The presence of
    // expired.pem is taken to mean the whole set is there.
    static std::string const dir = [] {
        std::string const folder = WIREHTTP_TEST_CERTS_DIR;
        if (!std::filesystem::exists(folder + "/expired.pem")) {
            std::string const command = std::string(WIREHTTP_MAKE_TEST_CERTS) + " " + folder;
            if (std::system(command.c_str()) != 0)
                return std::string();
        }
        return folder;
    }();
    return dir;
}

}  // namespace wiretest
