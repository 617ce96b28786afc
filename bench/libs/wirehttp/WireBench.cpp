// The transport's per-frame costs on the caller's side and on the network thread: a poll of a
// connection with nothing waiting and a pop of an empty log queue, each beside a lock and an
// allocation of the same record, and a client frame written masked beside a plain copy that
// masks the same bytes; kept-alive HTTP GETs and websocket round trips on loopback beside
// plain clients of the same exchanges.
#include "frame_codec.h"
#include "runtime.h"
#include "wirehttp.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

#include <benchmark/benchmark.h>

#include <cstring>

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd, 4);
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        url = "ws://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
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

// A keep-alive HTTP/1.1 server on loopback that answers every request with the same body,
// on a thread of its own; it writes as fast as the socket takes, so the client is measured.
struct BodyServer {
    explicit BodyServer(size_t bodySize)
    {
        answer =
            "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " + std::to_string(bodySize) +
            "\r\n\r\n" + std::string(bodySize, 'x');
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd, 16);
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        url = "http://127.0.0.1:" + std::to_string(port) + "/body";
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
    }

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
        std::string request;
        char chunk[4096];
        while (!stopping) {
            size_t const end = request.find("\r\n\r\n");
            if (end != std::string::npos) {
                request.erase(0, end + 4);
                for (size_t sent = 0; sent < answer.size();) {
                    ssize_t const n = ::write(peer, answer.data() + sent, answer.size() - sent);
                    if (n <= 0)
                        break;
                    sent += size_t(n);
                }
                continue;
            }
            pollfd readable{peer, POLLIN, 0};
            if (::poll(&readable, 1, 100) != 1)
                continue;
            ssize_t const got = ::read(peer, chunk, sizeof chunk);
            if (got <= 0)
                break;
            request.append(chunk, size_t(got));
        }
        ::close(peer);
    }

    std::string answer;
    int fd = -1;
    uint16_t port = 0;
    std::string url;
    std::atomic<bool> stopping{false};
    std::thread acceptor;
    std::vector<std::thread> peers;
};

// One GET through the transport, its connection kept in the pool between iterations, polled
// as the game polls it (here without a frame's wait between polls).
void BM_HttpGet(benchmark::State& state)
{
    BodyServer server(size_t(state.range(0)));
    HttpRequestBuilder* const builder = tevhttp_new_request_builder(server.url.c_str(), "GET");
    for (auto _ : state) {
        HttpRequest* const request = tevhttp_request_builder_build(builder);
        int32_t status = tevhttp_request_state(request);
        while (status != COMPLETE_SUCCESS && status != COMPLETE_ERROR) {
            std::this_thread::yield();
            status = tevhttp_request_state(request);
        }
        if (status != COMPLETE_SUCCESS || tevhttp_request_get_response_body_size(request) != size_t(state.range(0)))
            state.SkipWithError("the GET failed");
        tevhttp_request_delete(request);
    }
    tevhttp_request_builder_delete(builder);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_HttpGet)->Arg(1024)->Arg(1 << 20)->UseRealTime();

// The floor: the same GET written by hand on one kept-alive blocking socket, the answer read
// in 64 KiB reads until its announced length is in.
void BM_HttpGetPlainSocket(benchmark::State& state)
{
    BodyServer server(size_t(state.range(0)));
    int const fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(server.port);
    int const on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        state.SkipWithError("no connection");
        ::close(fd);
        return;
    }
    std::string const request = "GET /body HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\r\n\r\n";
    std::vector<char> buffer(65536);
    std::string answer;
    for (auto _ : state) {
        if (::write(fd, request.data(), request.size()) != ssize_t(request.size()))
            state.SkipWithError("the request was not sent");
        answer.clear();
        size_t want = std::string::npos;
        while (answer.size() < want) {
            ssize_t const got = ::read(fd, buffer.data(), buffer.size());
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
    ::close(fd);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_HttpGetPlainSocket)->Arg(1024)->Arg(1 << 20)->UseRealTime();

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

// One message of the size out through the transport's websocket and its echo back, polled as
// the game polls (here without a frame's wait between polls).
void BM_WebsocketRoundTrip(benchmark::State& state)
{
    EchoServer server;
    WsClient* const client = websocket_connect(server.url.c_str());
    WsEvent* opened = nextEvent(client);
    bool const open = opened->event_type == 1;
    websocket_free_event(opened);
    if (!open) {
        state.SkipWithError("the websocket did not open");
        websocket_free(client);
        return;
    }
    std::vector<uint8_t> const payload(size_t(state.range(0)), 0x5A);
    for (auto _ : state) {
        websocket_send_binary(client, payload.data(), payload.size());
        websocket_flush(client);
        WsEvent* const echo = nextEvent(client);
        if (echo->event_type != 4 || echo->msg_len != payload.size())
            state.SkipWithError("no echo");
        websocket_free_event(echo);
    }
    websocket_close(client);
    websocket_free(client);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_WebsocketRoundTrip)->Arg(64)->Arg(65536)->UseRealTime();

// The floor: the same round trips through a plain blocking Beast websocket client.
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
    boost::beast::flat_buffer buffer;
    for (auto _ : state) {
        stream.write(boost::asio::buffer(payload), ec);
        buffer.clear();
        stream.read(buffer, ec);
        if (ec || buffer.size() != payload.size())
            state.SkipWithError("no echo");
    }
    stream.close(ws::close_code::normal, ec);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_WebsocketRoundTripBeast)->Arg(64)->Arg(65536)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
