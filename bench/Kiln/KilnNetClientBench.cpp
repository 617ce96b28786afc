// The game-server client's network work in one frame under a hostile server: configuration
// messages whose few kilobytes inflate to huge trees, in one packet and spread over packets,
// trees of many small nodes, a packet whose compressed body inflates to its limit, and a
// flood of packets of many small notices. The packets arrive as the update's poll of the
// websocket hands them over: while nothing waits, up to the frame's most events; every frame's
// work (the packets taken in and what the client reads of the waiting ones) is timed. An
// iteration's time is the slowest frame of the whole run, the counter worst_cpu_ms the
// slowest frame in this thread's processor time (on a shared machine a frame's wall time is
// as much the other programs' as ours); the target of both is 4 ms. The counter first_cpu_ms
// is the processor time of the frame that takes the first packet in: each iteration begins
// with the allocator's free memory given back to the system, so that its packets meet fresh
// memory as a process's first large packet does (its pages are faulted in where it is
// written). The packets are handed over as the websocket's events hand theirs, not copied.
#include "Kiln/KilnBaseGame.h"
#include "Kiln/Network/KilnNetClient.h"

#include "NetFakesPacket.h"
#include "NetFakesTree.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include <time.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

using netfakes::Bytes;

class BenchClient : public Kiln::NetClient {
public:
    using Kiln::NetClient::NetClient;
    // The frame's update, then the packets its poll would take: while none waits, at most
    // the frame's most events, counted against the update's time.
    void Frame(std::vector<Bytes>& packets, size_t& next)
    {
        Update(0.016f);
        inFrameWork = true;
        for (int taken = 0; taken < maxEventsPerFrame && !HasPacketsWaiting() && next < packets.size(); ++taken)
            ReceivePacket(std::move(packets[next++]));
        inFrameWork = false;
    }
};

class BenchGame : public Kiln::BaseGame {
public:
    BenchGame() { netClient = new BenchClient(this); }
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}
    BenchClient* Client() const { return static_cast<BenchClient*>(GetNetClient()); }
};

void putLittle32(Bytes& out, size_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// A configuration packet of count copies of one compressed message.
Bytes configPacket(const Bytes& packed, unsigned count, uint16_t id)
{
    Bytes messages;
    for (unsigned i = 0; i < count; ++i) {
        putLittle32(messages, packed.size());
        messages.insert(messages.end(), packed.begin(), packed.end());
    }
    return netfakes::WritePacket(7, 350, id, count, messages, nullptr, false);
}

// 64 MiB of zeros in about 65 KB: the most the tree reader ever took.
const Bytes& bombMessage()
{
    static const Bytes packed = [] {
        Bytes out;
        netfakes::Deflate(Bytes(64u << 20, 0), out);
        return out;
    }();
    return packed;
}

// A tree just under the message limit, made of small numbers: the most nodes per byte.
const Bytes& denseMessage()
{
    static const Bytes packed = [] {
        netfakes::Node list = netfakes::Node::Sequence();
        for (int i = 0; i < 25000; ++i)
            list.items.push_back(netfakes::Node::Int(i));
        netfakes::Node root = netfakes::Node::Mapping({{"query", netfakes::Node::Text("dense")}});
        root.entries.emplace_back("data", std::move(list));
        Bytes out;
        netfakes::Deflate(netfakes::EncodeTree(root), out);
        return out;
    }();
    return packed;
}

// A notice of a few bytes: the most messages per byte.
const Bytes& smallMessage()
{
    static const Bytes packed = [] {
        netfakes::Node root = netfakes::Node::Mapping(
            {{"query", netfakes::Node::Text("small")}, {"messageID", netfakes::Node::Text("small")}});
        Bytes out;
        netfakes::Deflate(netfakes::EncodeTree(root), out);
        return out;
    }();
    return packed;
}

std::vector<Bytes> hostilePackets(int shape)
{
    std::vector<Bytes> packets;
    switch (shape) {
    case 0:
        // The packet: 20 bombs in 1.3 MB.
        packets.push_back(configPacket(bombMessage(), 20, 1));
        break;
    case 1:
        // Spread over packets, each as full as the count allows.
        for (uint16_t id = 1; id <= 4; ++id)
            packets.push_back(configPacket(bombMessage(), 127, id));
        break;
    case 2:
        for (uint16_t id = 1; id <= 4; ++id)
            packets.push_back(configPacket(denseMessage(), 127, id));
        break;
    case 4:
        // A flood of full packets of small notices: each packet costs little, many cost a frame.
        for (uint16_t id = 1; id <= 500; ++id)
            packets.push_back(configPacket(smallMessage(), 127, id));
        break;
    default: {
        // One packet whose compressed body is a bomb of its own.
        Bytes messages(16u << 20, 0);
        Bytes frame = netfakes::WritePacket(7, 350, 1, 1, messages, nullptr, true);
        packets.push_back(std::move(frame));
        break;
    }
    }
    return packets;
}

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

void BM_NetClientHostileFrame(benchmark::State& state)
{
    const std::vector<Bytes> packets = hostilePackets(int(state.range(0)));
    using Clock = std::chrono::steady_clock;
    double worstCpu = 0;
    double firstCpu = 0;
    for (auto _ : state) {
#ifdef __GLIBC__
        malloc_trim(0);
#endif
        // What the network thread received: written there, handed over here.
        std::vector<Bytes> received = packets;
        Ptr<BenchGame> game = new BenchGame;
        BenchClient* client = game->Client();
        double worst = 0;
        size_t next = 0;
        // Bounded: the client reads at least one message a frame.
        for (int frame = 0; frame < 100000 && (next < received.size() || client->HasPacketsWaiting()); ++frame) {
            const auto start = Clock::now();
            const double cpuStart = threadCpuMs();
            client->Frame(received, next);
            const double cpu = threadCpuMs() - cpuStart;
            worstCpu = std::max(worstCpu, cpu);
            if (frame == 0)
                firstCpu = std::max(firstCpu, cpu);
            worst = std::max(worst, std::chrono::duration<double>(Clock::now() - start).count());
        }
        state.SetIterationTime(worst);
    }
    state.counters["worst_cpu_ms"] = worstCpu;
    state.counters["first_cpu_ms"] = firstCpu;
}
BENCHMARK(BM_NetClientHostileFrame)
    ->ArgName("shape")
    ->DenseRange(0, 4)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
