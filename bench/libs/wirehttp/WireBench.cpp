// The transport's per-frame costs on the caller's side and on the network thread: a poll of a
// connection with nothing waiting and a pop of an empty log queue, each beside a lock and an
// allocation of the same record, and a client frame written masked beside a plain copy that
// masks the same bytes.
#include "frame_codec.h"
#include "runtime.h"
#include "wirehttp.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <mutex>
#include <string>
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
BENCHMARK(BM_EncodeClientFrame)->Arg(4096);

// The same bytes copied and masked with a fixed key, no header and no random mask.
void BM_MaskedCopy(benchmark::State& state)
{
    std::vector<uint8_t> const payload(size_t(state.range(0)), 0x5A);
    std::vector<uint8_t> out;
    std::array<uint8_t, 4> const mask = {1, 2, 3, 4};
    for (auto _ : state) {
        out.resize(payload.size());
        for (size_t i = 0; i < payload.size(); ++i)
            out[i] = uint8_t(payload[i] ^ mask[i % 4]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_MaskedCopy)->Arg(4096);

}  // namespace

BENCHMARK_MAIN();
