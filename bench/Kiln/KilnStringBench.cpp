// Kiln::String against std::string on the same data: copy, compare, hash, find and format,
// for small texts (at most 15 bytes, inline in both) and long texts (heap in both). The
// hash's fair reference is the same case-folding hash written plainly (std::hash of
// std::string neither folds case nor gives the stored values).
#include "Kiln/KilnString.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kCount = 64;  // distinct texts per run, so no single text is learnt by the branch predictor

enum Size { kSmall = 0, kLong = 1 };

// Texts of equal length that differ only near their end, so comparisons read them whole.
std::vector<std::string> makeTexts(Size size)
{
    std::vector<std::string> out;
    for (int i = 0; i < kCount; ++i) {
        char tail[16];
        std::snprintf(tail, sizeof tail, "%04d", i);
        if (size == kSmall)
            out.push_back(std::string("key_id_") + tail);  // 11 bytes
        else
            out.push_back(std::string(96, 'p') + "/resource/" + tail);  // 110 bytes
    }
    return out;
}

template <typename S>
S make(std::string const& t);
template <>
std::string make<std::string>(std::string const& t)
{
    return t;
}
template <>
Kiln::String make<Kiln::String>(std::string const& t)
{
    return Kiln::String(t.c_str(), static_cast<int>(t.size()));
}

template <typename S>
std::vector<S> makeAll(Size size)
{
    std::vector<S> out;
    for (std::string const& t : makeTexts(size))
        out.push_back(make<S>(t));
    return out;
}

std::string const& label(Size size)
{
    static std::string const names[] = {"small", "long"};
    return names[size];
}

template <typename S>
void BM_Copy(benchmark::State& state)
{
    Size const size = static_cast<Size>(state.range(0));
    std::vector<S> const src = makeAll<S>(size);
    for (auto _ : state) {
        for (S const& s : src) {
            S copy(s);
            benchmark::DoNotOptimize(copy);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    state.SetLabel(label(size));
}

// Long copies with a number of them alive at once, made in turn and dropped oldest first:
// the best case above frees each copy before the next is made, which a cache of freed blocks
// serves from one block; here 8, 16 or 64 blocks are out at a time.
template <typename S>
void BM_CopyAlive(benchmark::State& state)
{
    size_t const alive = static_cast<size_t>(state.range(0));
    std::vector<S> const src = makeAll<S>(kLong);
    std::vector<S> ring(alive);
    size_t next = 0;
    for (auto _ : state) {
        for (S const& s : src) {
            // A new copy each time (not an assignment into a block of the right size), which
            // takes the place of, and frees, the oldest.
            S copy(s);
            benchmark::DoNotOptimize(copy);
            ring[next] = std::move(copy);
            next = next + 1 == alive ? 0 : next + 1;
        }
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}

template <typename S>
void BM_CompareLess(benchmark::State& state)
{
    Size const size = static_cast<Size>(state.range(0));
    std::vector<S> const src = makeAll<S>(size);
    for (auto _ : state) {
        int less = 0;
        for (int i = 0; i < kCount; ++i)
            less += src[i] < src[(i + 1) % kCount];
        benchmark::DoNotOptimize(less);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    state.SetLabel(label(size));
}

// Pairs for equality: equal texts and texts of the same length that differ at the first
// byte, in the middle or in the last, in even shares, and texts of another length; every
// pair is the same bytes on both sides.
std::vector<std::pair<std::string, std::string>> makeEqualityPairs(Size size)
{
    std::vector<std::pair<std::string, std::string>> out;
    std::vector<std::string> const texts = makeTexts(size);
    for (int i = 0; i < kCount; ++i) {
        std::string a = texts[static_cast<std::size_t>((i * 37) % kCount)];
        std::string b = a;
        switch (i % 5) {
        case 0:
            break;
        case 1:
            b.front() ^= 1;
            break;
        case 2:
            b[b.size() / 2] ^= 1;
            break;
        case 3:
            b.back() ^= 1;
            break;
        default:
            b.push_back('x');
            break;
        }
        out.emplace_back(a, b);
    }
    return out;
}

template <typename S>
void BM_CompareEqual(benchmark::State& state)
{
    Size const size = static_cast<Size>(state.range(0));
    std::vector<S> left, right;
    for (auto const& pair : makeEqualityPairs(size)) {
        left.push_back(make<S>(pair.first));
        right.push_back(make<S>(pair.second));
    }
    for (auto _ : state) {
        int equal = 0;
        for (int i = 0; i < kCount; ++i)
            equal += left[i] == right[i];
        benchmark::DoNotOptimize(equal);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    state.SetLabel(label(size));
}

template <typename S>
void BM_Hash(benchmark::State& state)
{
    Size const size = static_cast<Size>(state.range(0));
    std::vector<S> const src = makeAll<S>(size);
    std::hash<S> const hash;
    for (auto _ : state) {
        std::size_t h = 0;
        for (S const& s : src)
            h += hash(s);
        benchmark::DoNotOptimize(h);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    state.SetLabel(label(size));
}

// The reference for Kiln::String's hash: the same case-folding h * 33 + byte (bytes from 128
// up as negative values), seeded with 5381, over the same bytes, written as a plain loop.
std::uint32_t plainFoldingHash(std::string const& s)
{
    std::uint32_t h = 5381u;
    for (char c : s)
        h = h * 33u + static_cast<std::uint32_t>(c >= 'A' && c <= 'Z' ? c + 32 : static_cast<signed char>(c));
    return h;
}

void BM_HashPlainFoldingReference(benchmark::State& state)
{
    Size const size = static_cast<Size>(state.range(0));
    std::vector<std::string> const src = makeTexts(size);
    for (std::string const& s : src) {
        if (plainFoldingHash(s) != std::hash<Kiln::String>()(make<Kiln::String>(s))) {
            state.SkipWithError("the reference does not give Kiln::String's hash values");
            return;
        }
    }
    for (auto _ : state) {
        std::size_t h = 0;
        for (std::string const& s : src)
            h += plainFoldingHash(s);
        benchmark::DoNotOptimize(h);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    state.SetLabel(label(size));
}
BENCHMARK(BM_HashPlainFoldingReference)->Arg(kSmall)->Arg(kLong);

int findIn(std::string const& s, char const* what)
{
    return static_cast<int>(s.find(what));
}
int findIn(Kiln::String const& s, char const* what)
{
    return s.find(what, true);
}

// On a cache line of its own, as the find is inlined here: where the linker put it otherwise
// moved Kiln::String's figure between 377 and 395 ns with changes to code it does not run.
template <typename S>
[[gnu::aligned(64)]] void BM_Find(benchmark::State& state)
{
    Size const size = static_cast<Size>(state.range(0));
    std::vector<S> const src = makeAll<S>(size);
    char const* const what = size == kSmall ? "d_0" : "ce/0";
    for (auto _ : state) {
        int sum = 0;
        for (S const& s : src)
            sum += findIn(s, what);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    state.SetLabel(label(size));
}

// Printf into a std::string with the work Kiln::String::Format does: one pass into a
// scratch buffer of the same size, then the copy (a second pass only for longer results).
std::string formatStd(char const* format, int n, char const* text)
{
    char scratch[256];
    int const len = std::snprintf(scratch, sizeof scratch, format, n, text);
    if (len < 0)
        return std::string();
    if (static_cast<std::size_t>(len) < sizeof scratch)
        return std::string(scratch, static_cast<std::size_t>(len));
    std::string out(static_cast<std::size_t>(len), '\0');
    std::snprintf(out.data(), out.size() + 1, format, n, text);
    return out;
}

template <typename S>
S formatInto(char const* format, int n, char const* text);
template <>
std::string formatInto<std::string>(char const* format, int n, char const* text)
{
    return formatStd(format, n, text);
}
template <>
Kiln::String formatInto<Kiln::String>(char const* format, int n, char const* text)
{
    return Kiln::String::Format(format, n, text);
}

template <typename S>
void BM_Format(benchmark::State& state)
{
    Size const size = static_cast<Size>(state.range(0));
    std::string const text = size == kSmall ? "item" : std::string(90, 'w');
    int n = 0;
    for (auto _ : state) {
        S s = formatInto<S>("%d:%s", n++ & 1023, text.c_str());
        benchmark::DoNotOptimize(s);
    }
    state.SetLabel(label(size));
}

}  // namespace

#define KILN_STRING_BENCH(name)                                     \
    BENCHMARK_TEMPLATE(name, std::string)->Arg(kSmall)->Arg(kLong); \
    BENCHMARK_TEMPLATE(name, Kiln::String)->Arg(kSmall)->Arg(kLong)

KILN_STRING_BENCH(BM_Copy);
BENCHMARK_TEMPLATE(BM_CopyAlive, std::string)->Arg(8)->Arg(16)->Arg(64);
BENCHMARK_TEMPLATE(BM_CopyAlive, Kiln::String)->Arg(8)->Arg(16)->Arg(64);
KILN_STRING_BENCH(BM_CompareLess);
KILN_STRING_BENCH(BM_CompareEqual);
KILN_STRING_BENCH(BM_Hash);
KILN_STRING_BENCH(BM_Find);
KILN_STRING_BENCH(BM_Format);
