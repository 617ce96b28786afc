// Pixel conversions over a 1024 x 1024 image: the red/blue exchange in place (PSD layers),
// premultiplying, and narrowing to a 16-bit format. Bytes processed are source bytes.
#include "Kiln/KilnImageDataOperations.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using Kiln::ImageData;
using Kiln::TextureFormat;
namespace Ops = Kiln::ImageOperations;

// Times three pixel conversions, each on buffers filled before the timed loop, with one conversion
// per iteration. Rows are tightly packed, so the pitch given to ImageData is kSide times the bytes
// per pixel.
constexpr int kSide = 1024;

std::vector<uint8_t> pixels(int bytesPerPixel)
{
    std::vector<uint8_t> p(size_t(kSide) * kSide * bytesPerPixel);
    // The bytes run 7, 38, 69, 100 and repeat every 256, so in four-byte pixels the last channel
    // takes 64 different values, the multiples of 4 from 0 to 252.
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = uint8_t(i * 31 + 7);
    return p;
}

void BM_SwapRedBlueInPlace(benchmark::State& state)
{
    std::vector<uint8_t> p = pixels(4);
    for (auto _ : state) {
        ImageData image(kSide, kSide, kSide * 4, TextureFormat::B8G8R8A8, p.data());
        // Source and destination are one image, so each pass exchanges the channels the previous
        // pass left; the work stays the same without a refill.
        Ops::BlitBGRAtoRGBA(image, image);
        benchmark::DoNotOptimize(p.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.size()));
}
BENCHMARK(BM_SwapRedBlueInPlace);

void BM_Premultiply(benchmark::State& state)
{
    std::vector<uint8_t> src = pixels(4), dst(src.size());
    const ImageData in(kSide, kSide, kSide * 4, TextureFormat::R8G8B8A8, src.data());
    const ImageData out(in, dst.data());
    for (auto _ : state) {
        // A separate destination keeps the input unmultiplied for the next iteration.
        Ops::BlitPremultiply(in, out);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}
BENCHMARK(BM_Premultiply);

void BM_NarrowToR5G6B5(benchmark::State& state)
{
    std::vector<uint8_t> src = pixels(4), dst(size_t(kSide) * kSide * 2);
    const ImageData in(kSide, kSide, kSide * 4, TextureFormat::R8G8B8A8, src.data());
    const ImageData out(kSide, kSide, kSide * 2, TextureFormat::R5G6B5, dst.data());
    for (auto _ : state) {
        Ops::Blit(in, out);
        benchmark::DoNotOptimize(dst.data());
    }
    // Counts the 4 MiB read, not the 2 MiB written.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}
BENCHMARK(BM_NarrowToR5G6B5);

}  // namespace
