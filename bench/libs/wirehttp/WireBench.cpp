// The transport's per-frame costs on the caller's side and on the network thread: a poll of a
// connection with nothing waiting and a pop of an empty log queue, each beside a lock and an
// allocation of the same record, and a client frame written masked beside a plain copy that
// masks the same bytes; kept-alive HTTP GETs (plain, over TLS and over HTTP/2) and websocket
// round trips on loopback beside plain clients of the same exchanges, each pair against the
// same server (for HTTP/2, nghttpd: not ours, so its windows and pace are not ours either).
#include "TestCertificates.h"
#include "WireLoopbackListener.h"
#include "WireNghttpd.h"
#include "frame_codec.h"
#include "runtime.h"
#include "wirehttp.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

#include <benchmark/benchmark.h>
#include <nghttp2/nghttp2.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ctime>
#include <functional>
#include <future>

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <array>
#include <chrono>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A listener that takes connections but never answers: the connection stays in its handshake
// and its polls find nothing.
struct SilentServer {
    SilentServer()
    {
        uint16_t port = 0;
        fd = wiretest::ListenOnLoopback(port, 4);
        url = "ws://127.0.0.1:" + std::to_string(port) + "/";
    }
    ~SilentServer() { ::close(fd); }
    int fd = -1;
    std::string url;
};

void BM_WebsocketPollEmpty(benchmark::State& state)
{
    SilentServer server;
    WsClient* const client = websocket_connect(server.url.c_str());
    for (auto _ : state) {
        WsEvent* const event = websocket_poll(client);
        benchmark::DoNotOptimize(event->event_type);
        websocket_free_event(event);
    }
    websocket_free(client);
}
BENCHMARK(BM_WebsocketPollEmpty);

// What a poll cannot do without: one lock of shared state and one event record made and freed.
void BM_LockAndRecord(benchmark::State& state)
{
    std::mutex mutex;
    for (auto _ : state) {
        std::lock_guard<std::mutex> const guard(mutex);
        auto* const event = new WsEvent{};
        benchmark::DoNotOptimize(event);
        delete event;
    }
}
BENCHMARK(BM_LockAndRecord);

void BM_PopLogEmpty(benchmark::State& state)
{
    wirehttp::EnsureInitialized();
    char buffer[512];
    while (tevhttp_pop_log(buffer, sizeof buffer, nullptr) > 0) {
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(tevhttp_pop_log(buffer, sizeof buffer, nullptr));
}
BENCHMARK(BM_PopLogEmpty);

void BM_Lock(benchmark::State& state)
{
    std::mutex mutex;
    for (auto _ : state) {
        std::lock_guard<std::mutex> const guard(mutex);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Lock);

void BM_EncodeClientFrame(benchmark::State& state)
{
    std::vector<uint8_t> const payload(size_t(state.range(0)), 0x5A);
    std::vector<uint8_t> out;
    for (auto _ : state) {
        out.clear();
        wiresocket::EncodeClientFrame(out, wiresocket::Opcode::Binary, payload.data(), payload.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_EncodeClientFrame)->Arg(16)->Arg(4096);

// The floor of the same work: the bytes copied and masked eight at a time with a fixed key,
// no header and no fresh mask.
void BM_MaskedCopy(benchmark::State& state)
{
    std::vector<uint8_t> const payload(size_t(state.range(0)), 0x5A);
    std::vector<uint8_t> out;
    uint64_t const key = 0x0403020104030201ull;
    for (auto _ : state) {
        out.resize(payload.size());
        size_t i = 0;
        for (; i + 8 <= payload.size(); i += 8) {
            uint64_t word;
            std::memcpy(&word, payload.data() + i, sizeof word);
            word ^= key;
            std::memcpy(out.data() + i, &word, sizeof word);
        }
        for (; i < payload.size(); ++i)
            out[i] = uint8_t(payload[i] ^ uint8_t(i % 4 + 1));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_MaskedCopy)->Arg(16)->Arg(4096);

// The transport's test authority and its leaf for 127.0.0.1, made once in a folder of their
// own and trusted by the transport ("" when the openssl command cannot make them).
const std::string& Certificates()
{
    static const std::string folder = [] {
        // A peer that hangs up must fail its write, not end the program.
        std::signal(SIGPIPE, SIG_IGN);
        // Started as the transport starts it, without the library's clean-up at exit, which
        // would run under the transport's network thread.
        OPENSSL_init_ssl(OPENSSL_INIT_NO_ATEXIT, nullptr);
        return LoopbackTestCertificates();
    }();
    return folder;
}

// One connection's bytes, plain or over TLS, on a blocking socket.
struct Channel {
    int fd = -1;
    SSL* ssl = nullptr;
    long Read(char* buffer, size_t size) const
    {
        return ssl ? SSL_read(ssl, buffer, int(size)) : long(::read(fd, buffer, size));
    }
    bool Write(const char* data, size_t size) const
    {
        while (size > 0) {
            long const n = ssl ? SSL_write(ssl, data, int(size)) : long(::write(fd, data, size));
            if (n <= 0)
                return false;
            data += n;
            size -= size_t(n);
        }
        return true;
    }
    // Bytes the TLS layer holds already decrypted, which a poll of the socket would not see.
    bool Pending() const { return ssl && SSL_pending(ssl) > 0; }
};

// A keep-alive HTTP/1.1 server on loopback, plain or over TLS, that answers every request
// with the same body, each connection on a thread of its own; it writes as fast as the
// socket takes, so the client is measured.
struct BodyServer {
    explicit BodyServer(size_t bodySize, bool secure = false)
    {
        answer =
            "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " + std::to_string(bodySize) +
            "\r\n\r\n" + std::string(bodySize, 'x');
        if (secure && !Certificates().empty()) {
            tls = SSL_CTX_new(TLS_server_method());
            if (SSL_CTX_use_certificate_chain_file(tls, (Certificates() + "/leaf.pem").c_str()) != 1 ||
                SSL_CTX_use_PrivateKey_file(tls, (Certificates() + "/leaf.key").c_str(), SSL_FILETYPE_PEM) != 1) {
                SSL_CTX_free(tls);
                tls = nullptr;
            }
        }
        fd = wiretest::ListenOnLoopback(port, 16);
        url = std::string(secure ? "https" : "http") + "://127.0.0.1:" + std::to_string(port) + "/body";
        acceptor = std::thread([this] { acceptAll(); });
    }
    ~BodyServer()
    {
        stopping = true;
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        acceptor.join();
        for (std::thread& peer : peers)
            peer.join();
        if (tls)
            SSL_CTX_free(tls);
    }
    // Whether a secure server has its certificate.
    bool Ok(bool secure) const { return !secure || tls; }

    void acceptAll()
    {
        while (!stopping) {
            pollfd waiting{fd, POLLIN, 0};
            if (::poll(&waiting, 1, 100) != 1)
                continue;
            int const peer = ::accept(fd, nullptr, nullptr);
            if (peer < 0)
                return;
            peers.emplace_back([this, peer] { serve(peer); });
        }
    }
    void serve(int peer)
    {
        int const on = 1;
        ::setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        Channel channel{peer, nullptr};
        if (tls) {
            // A bounded handshake: a client that never speaks does not hold the thread.
            timeval const limit{5, 0};
            ::setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            channel.ssl = SSL_new(tls);
            SSL_set_fd(channel.ssl, peer);
            if (SSL_accept(channel.ssl) == 1)
                serveRequests(channel);
            SSL_free(channel.ssl);
        } else {
            serveRequests(channel);
        }
        ::close(peer);
    }
    void serveRequests(const Channel& channel)
    {
        std::string request;
        char chunk[4096];
        while (!stopping) {
            size_t const end = request.find("\r\n\r\n");
            if (end != std::string::npos) {
                request.erase(0, end + 4);
                if (!channel.Write(answer.data(), answer.size()))
                    break;
                continue;
            }
            pollfd readable{channel.fd, POLLIN, 0};
            if (!channel.Pending() && ::poll(&readable, 1, 100) != 1)
                continue;
            long const got = channel.Read(chunk, sizeof chunk);
            if (got <= 0)
                break;
            request.append(chunk, size_t(got));
        }
    }

    std::string answer;
    SSL_CTX* tls = nullptr;
    int fd = -1;
    uint16_t port = 0;
    std::string url;
    std::atomic<bool> stopping{false};
    std::thread acceptor;
    std::vector<std::thread> peers;
};

double SecondsOn(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The processor-time clock of the transport's network thread, read from the thread itself.
clockid_t NetworkThreadClock()
{
    wirehttp::EnsureInitialized();
    auto found = std::make_shared<std::promise<clockid_t>>();
    std::future<clockid_t> clock = found->get_future();
    wirehttp::GetNetworkThread().Spawn([found]() -> boost::asio::awaitable<void> {
        clockid_t id{};
        pthread_getcpuclockid(pthread_self(), &id);
        found->set_value(id);
        co_return;
    });
    if (clock.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
        return CLOCK_THREAD_CPUTIME_ID;
    return clock.get();
}

// The processor time a client's network work took per iteration, in microseconds: the
// transport's network thread's and the caller's inside the calls that hand work over (which
// start it on the caller's thread when the loop is free), or a blocking client's own thread's.
void ReportNetworkCpu(benchmark::State& state, double seconds)
{
    state.counters["net_cpu_us"] = benchmark::Counter(seconds * 1e6, benchmark::Counter::kAvgIterations);
}

// GETs of the url through the transport, its connection kept in the pool between iterations,
// polled as the game polls them (here without a frame's wait between polls).
void TransportGets(benchmark::State& state, const std::string& url, size_t bodySize)
{
    HttpRequestBuilder* const builder = tevhttp_new_request_builder(url.c_str(), "GET");
    clockid_t const network = NetworkThreadClock();
    double const cpuStart = SecondsOn(network);
    double callerCpu = 0;
    for (auto _ : state) {
        double const before = SecondsOn(CLOCK_THREAD_CPUTIME_ID);
        HttpRequest* const request = tevhttp_request_builder_build(builder);
        callerCpu += SecondsOn(CLOCK_THREAD_CPUTIME_ID) - before;
        int32_t status = tevhttp_request_state(request);
        while (status != COMPLETE_SUCCESS && status != COMPLETE_ERROR) {
            std::this_thread::yield();
            status = tevhttp_request_state(request);
        }
        if (status != COMPLETE_SUCCESS || tevhttp_request_get_response_body_size(request) != bodySize)
            state.SkipWithError("the GET failed");
        tevhttp_request_delete(request);
    }
    ReportNetworkCpu(state, SecondsOn(network) - cpuStart + callerCpu);
    tevhttp_request_builder_delete(builder);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bodySize));
}

void BM_HttpGet(benchmark::State& state)
{
    BodyServer server(size_t(state.range(0)));
    TransportGets(state, server.url, size_t(state.range(0)));
}
BENCHMARK(BM_HttpGet)->Arg(1024)->Arg(1 << 20)->UseRealTime();

// A blocking socket to the port on loopback, connected; -1 when it is not.
int ConnectLoopback(uint16_t port)
{
    int const fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    int const on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A client context that trusts the test authority and checks the peer's address, as the
// transport does; ALPN offers the one protocol given.
SSL_CTX* ClientTls(const char* alpn)
{
    SSL_CTX* const context = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    if (SSL_CTX_load_verify_locations(context, (Certificates() + "/ca.pem").c_str(), nullptr) != 1) {
        SSL_CTX_free(context);
        return nullptr;
    }
    std::string protocols(1, char(std::strlen(alpn)));
    protocols += alpn;
    SSL_CTX_set_alpn_protos(context, reinterpret_cast<const unsigned char*>(protocols.data()),
                            unsigned(protocols.size()));
    return context;
}

// The TLS session on the connected socket, the peer checked for 127.0.0.1; null when the
// handshake fails.
SSL* HandshakeLoopback(SSL_CTX* context, int fd)
{
    SSL* const ssl = SSL_new(context);
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), "127.0.0.1");
    SSL_set_fd(ssl, fd);
    if (SSL_connect(ssl) != 1) {
        SSL_free(ssl);
        return nullptr;
    }
    return ssl;
}

// The floor: the same GETs written by hand on one kept-alive blocking connection, the answer
// read in 64 KiB reads until its announced length is in.
void PlainGets(benchmark::State& state, const Channel& channel, size_t bodySize)
{
    std::string const request = "GET /body HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\r\n\r\n";
    std::vector<char> buffer(65536);
    std::string answer;
    double const cpuStart = SecondsOn(CLOCK_THREAD_CPUTIME_ID);
    for (auto _ : state) {
        if (!channel.Write(request.data(), request.size()))
            state.SkipWithError("the request was not sent");
        answer.clear();
        size_t want = std::string::npos;
        while (answer.size() < want) {
            long const got = channel.Read(buffer.data(), buffer.size());
            if (got <= 0) {
                state.SkipWithError("the answer was cut");
                break;
            }
            answer.append(buffer.data(), size_t(got));
            size_t const end = answer.find("\r\n\r\n");
            if (want == std::string::npos && end != std::string::npos) {
                size_t const at = answer.find("Content-Length: ");
                want = end + 4 + std::stoul(answer.substr(at + 16));
            }
        }
        benchmark::DoNotOptimize(answer.data());
    }
    ReportNetworkCpu(state, SecondsOn(CLOCK_THREAD_CPUTIME_ID) - cpuStart);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bodySize));
}

void BM_HttpGetPlainSocket(benchmark::State& state)
{
    BodyServer server(size_t(state.range(0)));
    int const fd = ConnectLoopback(server.port);
    if (fd < 0) {
        state.SkipWithError("no connection");
        return;
    }
    PlainGets(state, Channel{fd, nullptr}, size_t(state.range(0)));
    ::close(fd);
}
BENCHMARK(BM_HttpGetPlainSocket)->Arg(1024)->Arg(1 << 20)->UseRealTime();

// The same GETs over TLS (HTTP/1.1: the server offers no other protocol).
void BM_HttpsGet(benchmark::State& state)
{
    BodyServer server(size_t(state.range(0)), true);
    if (!server.Ok(true)) {
        state.SkipWithError("no test certificates (the openssl command)");
        return;
    }
    TransportGets(state, server.url, size_t(state.range(0)));
}
BENCHMARK(BM_HttpsGet)->Arg(1024)->Arg(1 << 20)->UseRealTime();

// The floor: OpenSSL by hand on one kept-alive blocking connection, the peer verified.
void BM_HttpsGetPlainTls(benchmark::State& state)
{
    BodyServer server(size_t(state.range(0)), true);
    SSL_CTX* const context = server.Ok(true) ? ClientTls("http/1.1") : nullptr;
    if (!context) {
        state.SkipWithError("no test certificates (the openssl command)");
        return;
    }
    int const fd = ConnectLoopback(server.port);
    SSL* const ssl = fd < 0 ? nullptr : HandshakeLoopback(context, fd);
    if (ssl) {
        PlainGets(state, Channel{fd, ssl}, size_t(state.range(0)));
        SSL_shutdown(ssl);
        SSL_free(ssl);
    } else {
        state.SkipWithError("no TLS connection");
    }
    if (fd >= 0)
        ::close(fd);
    SSL_CTX_free(context);
}
BENCHMARK(BM_HttpsGetPlainTls)->Arg(1024)->Arg(1 << 20)->UseRealTime();

// nghttpd, a server that is not ours, serving a file of the body's size at "/body", one
// server for each size for the life of the program (its start would otherwise be measured
// in each of the benchmark's runs); null when it cannot be started.
const wiretest::Nghttpd* BodyNghttpd(size_t bodySize)
{
    static std::mutex guard;
    static std::map<size_t, std::unique_ptr<wiretest::Nghttpd>> servers;
    if (Certificates().empty())
        return nullptr;
    std::lock_guard<std::mutex> const lock(guard);
    std::unique_ptr<wiretest::Nghttpd>& server = servers[bodySize];
    if (!server) {
        std::string const root =
            Certificates() + "/h2-bench-" + std::to_string(::getpid()) + "-" + std::to_string(bodySize);
        std::filesystem::create_directories(root);
        std::ofstream(root + "/body", std::ios::binary) << std::string(bodySize, 'x');
        server = std::make_unique<wiretest::Nghttpd>(Certificates(), root);
    }
    return server->Running() ? server.get() : nullptr;
}

void BM_Http2Get(benchmark::State& state)
{
    const wiretest::Nghttpd* const server = BodyNghttpd(size_t(state.range(0)));
    if (!server) {
        state.SkipWithError("no nghttpd (tools/setup installs it) or no test certificates");
        return;
    }
    TransportGets(state, server->Url("/body"), size_t(state.range(0)));
}
BENCHMARK(BM_Http2Get)->Arg(1024)->Arg(1 << 20)->UseRealTime();

// The floor: nghttp2's client session by hand over OpenSSL on one blocking connection, with
// the library's defaults (its own window updates, no settings of ours), each GET a stream of
// its own.
struct PlainH2Client {
    SSL* ssl = nullptr;
    nghttp2_session* session = nullptr;
    std::string body;
    bool streamClosed = false;
    bool failed = false;

    static PlainH2Client& self(void* user) { return *static_cast<PlainH2Client*>(user); }
    static int onData(nghttp2_session*, uint8_t, int32_t, const uint8_t* data, size_t length, void* user)
    {
        self(user).body.append(reinterpret_cast<const char*>(data), length);
        return 0;
    }
    static int onClose(nghttp2_session*, int32_t, uint32_t code, void* user)
    {
        self(user).streamClosed = true;
        self(user).failed = self(user).failed || code != NGHTTP2_NO_ERROR;
        return 0;
    }

    bool Start(SSL* connection)
    {
        ssl = connection;
        nghttp2_session_callbacks* callbacks = nullptr;
        nghttp2_session_callbacks_new(&callbacks);
        nghttp2_session_callbacks_set_on_data_chunk_recv_callback(callbacks, &onData);
        nghttp2_session_callbacks_set_on_stream_close_callback(callbacks, &onClose);
        int const made = nghttp2_session_client_new(&session, callbacks, this);
        nghttp2_session_callbacks_del(callbacks);
        // The connection preface's settings frame, empty: every setting at the library's default.
        return made == 0 && nghttp2_submit_settings(session, NGHTTP2_FLAG_NONE, nullptr, 0) == 0;
    }
    ~PlainH2Client()
    {
        if (session)
            nghttp2_session_del(session);
    }

    bool Flush()
    {
        for (;;) {
            const uint8_t* data = nullptr;
            ssize_t const n = nghttp2_session_mem_send(session, &data);
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            if (!Channel{-1, ssl}.Write(reinterpret_cast<const char*>(data), size_t(n)))
                return false;
        }
    }

    // One GET on a new stream, its body whole in `body`.
    bool Get()
    {
        const auto field = [](const char* name, const char* value) {
            return nghttp2_nv{reinterpret_cast<uint8_t*>(const_cast<char*>(name)),
                              reinterpret_cast<uint8_t*>(const_cast<char*>(value)), std::strlen(name),
                              std::strlen(value), NGHTTP2_NV_FLAG_NONE};
        };
        nghttp2_nv const head[] = {field(":method", "GET"), field(":scheme", "https"), field(":authority", "127.0.0.1"),
                                   field(":path", "/body"), field("accept", "*/*")};
        body.clear();
        streamClosed = failed = false;
        if (nghttp2_submit_request(session, nullptr, head, 5, nullptr, nullptr) < 0)
            return false;
        char buffer[65536];
        while (!streamClosed) {
            if (!Flush())
                return false;
            int const got = SSL_read(ssl, buffer, sizeof buffer);
            if (got <= 0 ||
                nghttp2_session_mem_recv(session, reinterpret_cast<const uint8_t*>(buffer), size_t(got)) < 0)
                return false;
        }
        return Flush() && !failed;
    }
};

void BM_Http2GetPlainNghttp2(benchmark::State& state)
{
    const wiretest::Nghttpd* const server = BodyNghttpd(size_t(state.range(0)));
    SSL_CTX* const context = server ? ClientTls("h2") : nullptr;
    if (!context) {
        state.SkipWithError("no nghttpd (tools/setup installs it) or no test certificates");
        return;
    }
    int const fd = ConnectLoopback(server->Port());
    SSL* const ssl = fd < 0 ? nullptr : HandshakeLoopback(context, fd);
    PlainH2Client client;
    if (ssl && client.Start(ssl)) {
        double const cpuStart = SecondsOn(CLOCK_THREAD_CPUTIME_ID);
        for (auto _ : state) {
            if (!client.Get() || client.body.size() != size_t(state.range(0))) {
                state.SkipWithError("the GET failed");
                break;
            }
            benchmark::DoNotOptimize(client.body.data());
        }
        ReportNetworkCpu(state, SecondsOn(CLOCK_THREAD_CPUTIME_ID) - cpuStart);
        state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
    } else {
        state.SkipWithError("no HTTP/2 connection");
    }
    if (ssl) {
        SSL_shutdown(ssl);
        SSL_free(ssl);
    }
    if (fd >= 0)
        ::close(fd);
    SSL_CTX_free(context);
}
BENCHMARK(BM_Http2GetPlainNghttp2)->Arg(1024)->Arg(1 << 20)->UseRealTime();

// A websocket echo server on loopback (Beast's stream, one connection at a time, each on a
// thread of its own): every message comes back as it went.
struct EchoServer {
    EchoServer() : acceptor(io, {boost::asio::ip::address_v4::loopback(), 0})
    {
        port = acceptor.local_endpoint().port();
        url = "ws://127.0.0.1:" + std::to_string(port) + "/echo";
        thread = std::thread([this] {
            for (;;) {
                boost::asio::ip::tcp::socket socket(io);
                boost::system::error_code ec;
                acceptor.accept(socket, ec);
                if (ec || stopping)
                    return;
                peers.emplace_back([s = std::move(socket)]() mutable {
                    namespace ws = boost::beast::websocket;
                    ws::stream<boost::asio::ip::tcp::socket> stream(std::move(s));
                    boost::system::error_code failed;
                    stream.next_layer().set_option(boost::asio::ip::tcp::no_delay(true), failed);
                    // Whole messages in one frame each, as the game server sends them.
                    stream.auto_fragment(false);
                    stream.accept(failed);
                    boost::beast::flat_buffer buffer;
                    while (!failed) {
                        buffer.clear();
                        stream.read(buffer, failed);
                        if (failed)
                            break;
                        stream.binary(stream.got_binary());
                        stream.write(buffer.data(), failed);
                    }
                });
            }
        });
    }
    ~EchoServer()
    {
        stopping = true;
        boost::system::error_code ec;
        // A connection of our own wakes the accept; its peer ends when the client closes.
        boost::asio::ip::tcp::socket wake(io);
        wake.connect({boost::asio::ip::address_v4::loopback(), port}, ec);
        thread.join();
        wake.close(ec);
        for (std::thread& peer : peers)
            peer.join();
    }

    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor;
    uint16_t port = 0;
    std::string url;
    std::atomic<bool> stopping{false};
    std::thread thread;
    std::vector<std::thread> peers;
};

// Polls until an event other than "none" comes, at most a few seconds.
WsEvent* nextEvent(WsClient* client)
{
    auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        WsEvent* const event = websocket_poll(client);
        if (event->event_type != 0 || std::chrono::steady_clock::now() > until)
            return event;
        websocket_free_event(event);
        std::this_thread::yield();
    }
}

// A websocket to the server, open; null (the benchmark skipped) when it does not open.
WsClient* openEcho(benchmark::State& state, const EchoServer& server)
{
    WsClient* const client = websocket_connect(server.url.c_str());
    WsEvent* opened = nextEvent(client);
    bool const open = opened->event_type == 1;
    websocket_free_event(opened);
    if (open)
        return client;
    state.SkipWithError("the websocket did not open");
    websocket_free(client);
    return nullptr;
}

// One message of the size out through the transport's websocket and its echo back, polled as
// the game polls (here without a frame's wait between polls). Its counter is the processor
// time of the network work per round trip: the network thread's and the caller's inside its
// send and flush (the polling thread's spin is left out: a game polls once a frame).
void BM_WebsocketRoundTrip(benchmark::State& state)
{
    EchoServer server;
    WsClient* const client = openEcho(state, server);
    if (!client)
        return;
    std::vector<uint8_t> const payload(size_t(state.range(0)), 0x5A);
    clockid_t const network = NetworkThreadClock();
    double const cpuStart = SecondsOn(network);
    double callerCpu = 0;
    for (auto _ : state) {
        double const before = SecondsOn(CLOCK_THREAD_CPUTIME_ID);
        websocket_send_binary(client, payload.data(), payload.size());
        websocket_flush(client);
        callerCpu += SecondsOn(CLOCK_THREAD_CPUTIME_ID) - before;
        WsEvent* const echo = nextEvent(client);
        if (echo->event_type != 4 || echo->msg_len != payload.size())
            state.SkipWithError("no echo");
        websocket_free_event(echo);
    }
    ReportNetworkCpu(state, SecondsOn(network) - cpuStart + callerCpu);
    websocket_close(client);
    websocket_free(client);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_WebsocketRoundTrip)->Arg(64)->Arg(65536)->UseRealTime();

// The poll that hands an 8 MB message over, in the caller's processor time: the message
// already waits, written by the network thread. Each iteration begins with the allocator's
// free memory given back to the system, as a process meets its first large message.
void BM_WebsocketPollLargeMessage(benchmark::State& state)
{
    EchoServer server;
    WsClient* const client = openEcho(state, server);
    if (!client)
        return;
    std::vector<uint8_t> const payload(size_t(8) << 20, 0x5A);
    for (auto _ : state) {
#ifdef __GLIBC__
        malloc_trim(0);
#endif
        websocket_send_binary(client, payload.data(), payload.size());
        websocket_flush(client);
        auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (websocket_poll_len(client) == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        double const before = SecondsOn(CLOCK_THREAD_CPUTIME_ID);
        WsEvent* const echo = websocket_poll(client);
        state.SetIterationTime(SecondsOn(CLOCK_THREAD_CPUTIME_ID) - before);
        if (echo->event_type != 4 || echo->msg_len != payload.size())
            state.SkipWithError("no echo");
        websocket_free_event(echo);
    }
    websocket_close(client);
    websocket_free(client);
}
BENCHMARK(BM_WebsocketPollLargeMessage)->Iterations(5)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The floor: the same round trips through a plain blocking Beast websocket client; its counter
// is its own thread's processor time, that thread doing all of its network work.
void BM_WebsocketRoundTripBeast(benchmark::State& state)
{
    namespace ws = boost::beast::websocket;
    EchoServer server;
    boost::asio::io_context io;
    ws::stream<boost::asio::ip::tcp::socket> stream(io);
    boost::system::error_code ec;
    stream.next_layer().connect({boost::asio::ip::address_v4::loopback(), server.port}, ec);
    stream.next_layer().set_option(boost::asio::ip::tcp::no_delay(true), ec);
    if (!ec)
        stream.handshake("127.0.0.1", "/echo", ec);
    if (ec) {
        state.SkipWithError("the websocket did not open");
        return;
    }
    stream.binary(true);
    std::vector<uint8_t> const payload(size_t(state.range(0)), 0x5A);
    // A message masked in one piece and sent as one frame, as ours is: Beast's 4 KiB write
    // buffer would mask and send a 64 KiB message in sixteen.
    stream.auto_fragment(false);
    stream.write_buffer_bytes(std::max<size_t>(payload.size(), 8));
    boost::beast::flat_buffer buffer;
    double const cpuStart = SecondsOn(CLOCK_THREAD_CPUTIME_ID);
    for (auto _ : state) {
        stream.write(boost::asio::buffer(payload), ec);
        buffer.clear();
        stream.read(buffer, ec);
        if (ec || buffer.size() != payload.size())
            state.SkipWithError("no echo");
    }
    ReportNetworkCpu(state, SecondsOn(CLOCK_THREAD_CPUTIME_ID) - cpuStart);
    stream.close(ws::close_code::normal, ec);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_WebsocketRoundTripBeast)->Arg(64)->Arg(65536)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
