// Sound test helpers: WAV files written by the test, and the measurement of what an audio
// device wrote out (raw 16-bit frames or a WAV file), in 10 ms windows.
#ifndef SKELDON_TESTS_AUDIO_TEST_SUPPORT_H
#define SKELDON_TESTS_AUDIO_TEST_SUPPORT_H

#include "TestFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace audiotest {

// 16-bit PCM frames of a sine tone, interleaved.
inline std::vector<int16_t> sine(double seconds, int rate, int channels, double amplitude, double hz = 440.0)
{
    const size_t frames = (size_t)std::llround(seconds * rate);
    std::vector<int16_t> out(frames * channels);
    for (size_t i = 0; i < frames; ++i) {
        const int16_t v = (int16_t)std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * hz * (double)i / rate));
        for (int c = 0; c < channels; ++c)
            out[i * channels + c] = v;
    }
    return out;
}

inline void put16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}
inline void put32(std::vector<uint8_t>& b, uint32_t v)
{
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

// A canonical 44-byte-header WAV image. dataSizeOverride, when set, is written as the data
// chunk's size instead of the real one (for files cut short).
inline std::vector<uint8_t> wavImage(const std::vector<int16_t>& samples, int rate, int channels,
                                     int64_t dataSizeOverride = -1)
{
    std::vector<uint8_t> b;
    const uint32_t dataBytes = (uint32_t)(samples.size() * 2);
    const uint32_t declared = dataSizeOverride >= 0 ? (uint32_t)dataSizeOverride : dataBytes;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    put32(b, 36 + declared);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(b, 16);
    put16(b, 1);
    put16(b, (uint32_t)channels);
    put32(b, (uint32_t)rate);
    put32(b, (uint32_t)(rate * channels * 2));
    put16(b, (uint32_t)(channels * 2));
    put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, declared);
    const size_t at = b.size();
    b.resize(at + dataBytes);
    if (dataBytes)
        std::memcpy(b.data() + at, samples.data(), dataBytes);
    return b;
}

inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    plantFile(path, bytes);
}

inline std::vector<uint8_t> readFile(const std::string& path)
{
    const std::string bytes = readWholeFile(path);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The RMS (0 to 1) of each 10 ms window of interleaved 16-bit frames.
struct Loudness {
    int rate = 44100;
    std::vector<double> windows;

    static Loudness of(const int16_t* samples, size_t count, int rate, int channels)
    {
        Loudness l;
        l.rate = rate;
        const size_t perWindow = (size_t)(rate / 100) * channels;
        for (size_t at = 0; at + perWindow <= count; at += perWindow) {
            double sum = 0;
            for (size_t i = 0; i < perWindow; ++i) {
                const double v = samples[at + i] / 32768.0;
                sum += v * v;
            }
            l.windows.push_back(std::sqrt(sum / perWindow));
        }
        return l;
    }

    static constexpr double kQuiet = 0.01;

    int firstLoud() const
    {
        for (size_t i = 0; i < windows.size(); ++i)
            if (windows[i] > kQuiet)
                return (int)i;
        return -1;
    }
    int lastLoud() const
    {
        for (size_t i = windows.size(); i-- > 0;)
            if (windows[i] > kQuiet)
                return (int)i;
        return -1;
    }
    // Milliseconds from the first to the end of the last loud window; 0 when all is quiet.
    int loudSpanMs() const { return firstLoud() < 0 ? 0 : (lastLoud() - firstLoud() + 1) * 10; }
    // Milliseconds of the first unbroken run of loud windows.
    int firstRunMs() const
    {
        int i = firstLoud();
        if (i < 0)
            return 0;
        int n = 0;
        while (i < (int)windows.size() && windows[i] > kQuiet)
            ++i, ++n;
        return n * 10;
    }
    int loudWindows() const
    {
        return (int)std::count_if(windows.begin(), windows.end(), [](double w) { return w > kQuiet; });
    }
    // Longest run of quiet windows strictly between the first and the last loud one.
    int longestInnerQuietMs() const
    {
        int best = 0, run = 0;
        for (int i = firstLoud(); i >= 0 && i <= lastLoud(); ++i) {
            run = windows[i] > kQuiet ? 0 : run + 1;
            best = std::max(best, run);
        }
        return best * 10;
    }
    // The q-quantile (0 to 1) of the loud windows' RMS.
    double loudQuantile(double q) const
    {
        std::vector<double> loud;
        for (double w : windows)
            if (w > kQuiet)
                loud.push_back(w);
        if (loud.empty())
            return 0;
        std::sort(loud.begin(), loud.end());
        return loud[(size_t)std::min<double>(loud.size() - 1, q * (double)loud.size())];
    }
};

// Loudness of raw interleaved 16-bit frames in a file.
inline Loudness rawLoudness(const std::string& path, int rate, int channels)
{
    const std::vector<uint8_t> bytes = readFile(path);
    return Loudness::of(reinterpret_cast<const int16_t*>(bytes.data()), bytes.size() / 2, rate, channels);
}

// Loudness of a 16-bit WAV file; its format is read from the "fmt " chunk.
inline bool wavLoudness(const std::string& path, Loudness* out, int* channelsOut = nullptr)
{
    const std::vector<uint8_t> b = readFile(path);
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0)
        return false;
    size_t pos = 12;
    int channels = 0, rate = 0, bits = 0;
    while (pos + 8 <= b.size()) {
        uint32_t len;
        std::memcpy(&len, b.data() + pos + 4, 4);
        const size_t body = pos + 8;
        if (std::memcmp(b.data() + pos, "fmt ", 4) == 0 && body + 16 <= b.size()) {
            uint16_t ch, bi;
            uint32_t r;
            std::memcpy(&ch, b.data() + body + 2, 2);
            std::memcpy(&r, b.data() + body + 4, 4);
            std::memcpy(&bi, b.data() + body + 14, 2);
            channels = ch;
            rate = (int)r;
            bits = bi;
        } else if (std::memcmp(b.data() + pos, "data", 4) == 0) {
            if (bits != 16 || channels < 1)
                return false;
            // The writer may not have patched the size of a file still open.
            size_t n = std::min<size_t>(len, b.size() - body);
            if (len == 0 || len == 0xffffffffu)
                n = b.size() - body;
            *out = Loudness::of(reinterpret_cast<const int16_t*>(b.data() + body), n / 2, rate, channels);
            if (channelsOut)
                *channelsOut = channels;
            return true;
        }
        pos = body + len + (len & 1);
    }
    return false;
}

}  // namespace audiotest

#endif
