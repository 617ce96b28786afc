// Saving and loading a large tree in the compressed, enciphered binary form, beside the cost
// of zlib and the cipher alone over the same bytes: the walk, the tree and the buffers should
// add little to what compression and encipherment must cost anyway.
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnString.h"

#include <benchmark/benchmark.h>
#include <nettle/cfb.h>
#include <nettle/twofish.h>
#include <zlib.h>

#include <cstdio>
#include <vector>

using Kiln::Config;
using Kiln::ConfigMapping;
using Kiln::ConfigScalar;
using Kiln::String;

namespace {

constexpr int kEntries = 10000;

// Profile-like data: 10,000 entries of every scalar kind under readable keys.
Ptr<Config> makeBinaryTree()
{
    Ptr<ConfigMapping> root = new ConfigMapping();
    char key[32];
    char text[48];
    for (int i = 0; i < kEntries; ++i) {
        std::snprintf(key, sizeof key, "entry_%05d", i);
        Config* value = nullptr;
        switch (i % 6) {
        case 0:
            value = new ConfigScalar(i * 37);
            break;
        case 1:
            value = new ConfigScalar(static_cast<float>(i) * 0.125f);
            break;
        case 2:
            std::snprintf(text, sizeof text, "player %d reached sector %d", i, i % 97);
            value = new ConfigScalar(text);
            break;
        case 3:
            value = new ConfigScalar(i % 3 == 0);
            break;
        case 4:
            value = new ConfigScalar(static_cast<long long>(i) * 1000003LL);
            break;
        default:
            value = new ConfigScalar(static_cast<double>(i) / 7.0);
            break;
        }
        root->Add(key, value);
    }
    return root;
}

// The cipher's cost does not depend on the key: the baseline uses one of its own.
struct Cipher {
    Cipher()
    {
        uint8_t key[TWOFISH256_KEY_SIZE];
        for (int i = 0; i < TWOFISH256_KEY_SIZE; ++i)
            key[i] = static_cast<uint8_t>(i * 13 + 5);
        twofish256_set_key(&ctx, key);
    }
    void run(uint8_t const* source, uint8_t* target, size_t n, bool encipher) const
    {
        uint8_t iv[TWOFISH_BLOCK_SIZE] = {};
        nettle_cipher_func* const block = [](void const* c, size_t len, uint8_t* dst, uint8_t const* src) {
            twofish_encrypt(static_cast<twofish_ctx const*>(c), len, dst, src);
        };
        if (encipher)
            cfb_encrypt(&ctx, block, TWOFISH_BLOCK_SIZE, iv, n, target, source);
        else
            cfb_decrypt(&ctx, block, TWOFISH_BLOCK_SIZE, iv, n, target, source);
    }
    twofish_ctx ctx;
};

struct Fixture {
    Fixture()
    {
        Config::Init2F();
        tree = makeBinaryTree();
        tree->SaveAsBinaryString(payload, Config::COMPRESSION_NONE);
        tree->SaveAsBinaryString(stored, Config::COMPRESSION_ZLIB_2F);
        uLongf size = compressBound(static_cast<uLong>(payload.length()));
        baselineStored.resize(size);
        compress2(baselineStored.data(), &size, reinterpret_cast<Bytef const*>(payload.c_str()),
                  static_cast<uLong>(payload.length()), 9);
        baselineStored.resize(size);
        cipher.run(baselineStored.data(), baselineStored.data(), baselineStored.size(), true);
    }
    Ptr<Config> tree;
    String payload;
    String stored;
    std::vector<uint8_t> baselineStored;
    Cipher cipher;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_ConfigBinarySaveMode3(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        String out;
        f.tree->SaveAsBinaryString(out, Config::COMPRESSION_ZLIB_2F);
        benchmark::DoNotOptimize(out.c_str());
    }
    state.counters["payload_bytes"] = f.payload.length();
    state.counters["stored_bytes"] = f.stored.length();
}
BENCHMARK(BM_ConfigBinarySaveMode3)->Unit(benchmark::kMillisecond);

// zlib at level 9 and the cipher over the payload the save produces, and nothing else.
void BM_ZlibAndCipherOnlyCompress(benchmark::State& state)
{
    Fixture& f = fixture();
    std::vector<uint8_t> out(compressBound(static_cast<uLong>(f.payload.length())));
    for (auto _ : state) {
        uLongf size = out.size();
        compress2(out.data(), &size, reinterpret_cast<Bytef const*>(f.payload.c_str()),
                  static_cast<uLong>(f.payload.length()), 9);
        f.cipher.run(out.data(), out.data(), size, true);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ZlibAndCipherOnlyCompress)->Unit(benchmark::kMillisecond);

// Loading ends with the tree made; releasing it afterwards is timed apart (range 1) or not
// at all (range 0).
void loadAndRelease(benchmark::State& state, String const& data, Config::Compression mode)
{
    bool const timeRelease = state.range(0) != 0;
    for (auto _ : state) {
        Ptr<Config> back = Config::LoadFromBinaryString(data, mode);
        if (!back || back->GetSize() != kEntries)
            state.SkipWithError("the tree did not load");
        benchmark::DoNotOptimize(back.Get());
        if (!timeRelease)
            state.PauseTiming();
        back = nullptr;
        if (!timeRelease)
            state.ResumeTiming();
    }
}

void BM_ConfigBinaryLoadMode3(benchmark::State& state)
{
    loadAndRelease(state, fixture().stored, Config::COMPRESSION_ZLIB_2F);
}
BENCHMARK(BM_ConfigBinaryLoadMode3)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The tree alone, from the plain payload: what loading adds to zlib and the cipher.
void BM_ConfigBinaryLoadMode0(benchmark::State& state)
{
    loadAndRelease(state, fixture().payload, Config::COMPRESSION_NONE);
}
BENCHMARK(BM_ConfigBinaryLoadMode0)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The cipher and zlib over the same stored bytes, into a buffer already the payload's size.
// As the load does, the cipher reads the stored bytes and writes its own buffer: a copy first
// would be work the load does not do.
void BM_ZlibAndCipherOnlyDecompress(benchmark::State& state)
{
    Fixture& f = fixture();
    if (f.baselineStored.size() != static_cast<size_t>(f.stored.length()))
        state.SkipWithError("the baseline's zlib stream is not the one the save stores");
    std::vector<uint8_t> work(f.baselineStored.size());
    std::vector<uint8_t> out(static_cast<size_t>(f.payload.length()));
    for (auto _ : state) {
        f.cipher.run(f.baselineStored.data(), work.data(), work.size(), false);
        uLongf size = out.size();
        if (uncompress(out.data(), &size, work.data(), static_cast<uLong>(work.size())) != Z_OK)
            state.SkipWithError("the baseline did not inflate");
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ZlibAndCipherOnlyDecompress)->Unit(benchmark::kMillisecond);

}  // namespace
