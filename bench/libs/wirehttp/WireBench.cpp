// The transport's per-frame costs on the caller's side and on the network thread: a poll of a
// connection with nothing waiting and a pop of an empty log queue, each beside a lock and an
// allocation of the same record, and a client frame written masked beside a plain copy that
// masks the same bytes.
#include "frame_codec.h"
#include "runtime.h"
#include "wirehttp.h"

#include <benchmark/benchmark.h>

#include <cstring>

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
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

}  // namespace

BENCHMARK_MAIN();
