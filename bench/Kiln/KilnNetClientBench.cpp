// The game-server client's network work in one frame under a hostile server: configuration
// messages whose few kilobytes inflate to huge trees, in one packet and spread over packets,
// trees of many small nodes, and a packet whose compressed body inflates to its limit. The
// packets arrive one per frame, as the websocket hands them over while nothing waits; every
// frame's work (the packet taken in and what the client reads of the waiting ones) is timed,
// and an iteration's time is the slowest frame of the whole run (the target is 4 ms).
#include "Kiln/KilnBaseGame.h"
#include "Kiln/Network/KilnNetClient.h"

#include "NetFakesPacket.h"
#include "NetFakesTree.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace {

using netfakes::Bytes;

class BenchClient : public Kiln::NetClient {
public:
    using Kiln::NetClient::NetClient;
};

class BenchGame : public Kiln::BaseGame {
public:
    BenchGame() { netClient = new BenchClient(this); }
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}
    Kiln::NetClient* Client() const { return GetNetClient(); }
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

void BM_NetClientHostileFrame(benchmark::State& state)
{
    const std::vector<Bytes> packets = hostilePackets(int(state.range(0)));
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        Ptr<BenchGame> game = new BenchGame;
        Kiln::NetClient* client = game->Client();
        double worst = 0;
        size_t next = 0;
        // Bounded: the client reads at least one message a frame.
        for (int frame = 0; frame < 100000 && (next < packets.size() || client->HasPacketsWaiting()); ++frame) {
            const auto start = Clock::now();
            client->Update(0.016f);
            if (!client->HasPacketsWaiting() && next < packets.size()) {
                const Bytes& packet = packets[next++];
                client->ReceivePacket(packet.data(), unsigned(packet.size()));
            }
            worst = std::max(worst, std::chrono::duration<double>(Clock::now() - start).count());
        }
        state.SetIterationTime(worst);
    }
}
BENCHMARK(BM_NetClientHostileFrame)
    ->ArgName("shape")
    ->DenseRange(0, 3)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
