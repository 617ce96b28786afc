/*
 * Turns an asset row into samples and writes samples to a file. SynthesizeAsset finds the row's
 * recipe in kSoundRecipes, hands the synth function a Voice around a wave already sized to the
 * clip, then scales that wave to 16-bit samples. The synth functions share Voice for their
 * parameters, output and error text, and shape the sound with envelope. WriteSound works apart
 * from this: it takes finished samples, encodes them in memory by the file's extension and writes
 * the bytes in one go.
 */
#include "SoundRecipes.h"

#include "OggEncode.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kbundle {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// A small generator of its own: the noise of a name is the same on every machine.
class Noise {
public:
    // A state of zero would stay zero through every shift and xor in next(), so a zero seed is
    // swapped for a fixed non-zero one.
    explicit Noise(unsigned seed) : state(seed ? seed : 0x9e3779b9u) {}
    float next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state onto -1 to 1: a state of 2147483648 gives 0.
        return float(state) / 2147483648.0f - 1.0f;
    }

private:
    unsigned state;
};

// Holds references, so the asset, the wave and the error text must outlive it. The synth functions
// fill out at the size it arrives with and never resize it.
struct Voice {
    Asset const& asset;
    std::vector<float>& out;
    std::string& why;
    unsigned hash;

    // A frequency parameter in Hz, or one of the name's own within the range.
    bool frequency(char const* key, float low, float high, float& hz) const
    {
        std::string const value = asset.param(key);
        if (value.empty()) {
            // A hash whose last three digits are 250 gives, for the range 1500 to 3500, 1500 +
            // 0.25 * 2000 = 2000 Hz.
            hz = low + float(hash % 1000u) / 1000.0f * (high - low);
            return true;
        }
        char* end = nullptr;
        double const v = std::strtod(value.c_str(), &end);
        // Text left after the number fails, so "440Hz" is refused. The range test is written as a
        // negation so that a NaN fails it too. The upper limit stays below half of kSoundRate,
        // 11025 Hz, above which a tone would fold back to a lower pitch.
        if (*end != '\0' || !(v >= 20.0 && v <= 10000.0)) {
            why = std::string(key) + "=\"" + value + "\" is not a frequency of 20 to 10000 Hz";
            return false;
        }
        hz = float(v);
        return true;
    }
};

// Rise over a few milliseconds (no click at the start), then fall exponentially to the end.
float envelope(size_t i, size_t n, float attackSeconds, float decay)
{
    float const t = float(i) / float(kSoundRate);
    float const attack = std::min(1.0f, t / std::max(attackSeconds, 1e-4f));
    // A clip of one sample counts as its own end, which avoids dividing by zero and makes that
    // sample silent.
    float const tail = n > 1 ? float(i) / float(n - 1) : 1.0f;
    // The exponential never reaches zero by itself, so the last 2% of the clip is also drawn down
    // in a straight line to exactly 0, which avoids a click at the end.
    float const fadeOut = std::min(1.0f, (1.0f - tail) * 50.0f);
    return attack * std::exp(-decay * tail) * fadeOut;
}

bool click(Voice& v)
{
    float hz;
    if (!v.frequency("freq", 1500.0f, 3500.0f, hz))
        return false;
    Noise noise(v.hash);
    float low = 0.0f;
    size_t const n = v.out.size();
    for (size_t i = 0; i < n; ++i) {
        // A one-pole low-pass: each step moves 35% of the way towards the new noise value, which
        // takes the harshest edge off.
        low += 0.35f * (noise.next() - low);
        float const tone = std::sin(kTwoPi * hz * float(i) / float(kSoundRate));
        v.out[i] = (0.55f * low + 0.45f * tone) * envelope(i, n, 0.0005f, 9.0f);
    }
    return true;
}

bool tone(Voice& v)
{
    float hz;
    if (!v.frequency("freq", 300.0f, 1200.0f, hz))
        return false;
    size_t const n = v.out.size();
    for (size_t i = 0; i < n; ++i) {
        float const t = float(i) / float(kSoundRate);
        float const s = std::sin(kTwoPi * hz * t) + 0.25f * std::sin(kTwoPi * 2.0f * hz * t);
        v.out[i] = 0.7f * s * envelope(i, n, 0.005f, 3.0f);
    }
    return true;
}

// Two notes a fifth apart, the second entering a third of the way in.
bool chime(Voice& v)
{
    float hz;
    if (!v.frequency("freq", 500.0f, 1000.0f, hz))
        return false;
    size_t const n = v.out.size();
    size_t const second = n / 3;
    for (size_t i = 0; i < n; ++i) {
        float const t = float(i) / float(kSoundRate);
        float s = std::sin(kTwoPi * hz * t) * envelope(i, n, 0.003f, 4.0f);
        if (i >= second)
            s += std::sin(kTwoPi * hz * 1.5f * t) * envelope(i - second, n - second, 0.003f, 4.0f);
        v.out[i] = 0.45f * s;
    }
    return true;
}

bool sweep(Voice& v)
{
    float from, to;
    if (!v.frequency("from", 200.0f, 600.0f, from) || !v.frequency("to", 800.0f, 1600.0f, to))
        return false;
    size_t const n = v.out.size();
    float phase = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        float const tail = n > 1 ? float(i) / float(n - 1) : 0.0f;
        // The phase is summed step by step because the pitch changes: putting the current pitch
        // into sin(2 pi f t) would also bend the part already played and overshoot the end pitch.
        phase += kTwoPi * (from + (to - from) * tail) / float(kSoundRate);
        v.out[i] = 0.6f * std::sin(phase) * envelope(i, n, 0.01f, 1.5f);
    }
    return true;
}

// A burst of noise, smoothed by a low-pass filter whose cut-off sets how dull it sounds.
bool noiseBurst(Voice& v)
{
    std::string const colourName = v.asset.param("colour", "");
    // Without a colour the hash picks a smoothing of 0.15 to 0.64, between dull and white.
    float smoothing = 0.15f + float(v.hash % 50u) / 100.0f;
    if (colourName == "white")
        smoothing = 1.0f;
    else if (colourName == "dull")
        smoothing = 0.05f;
    else if (!colourName.empty()) {
        v.why = "colour=\"" + colourName + "\" is not white or dull";
        return false;
    }
    Noise noise(v.hash);
    float low = 0.0f;
    size_t const n = v.out.size();
    for (size_t i = 0; i < n; ++i) {
        low += smoothing * (noise.next() - low);
        // Stronger smoothing makes the noise quieter, so the division lifts it again: at 0.05 the
        // gain is about 4.5, at 1 it is 1.
        v.out[i] = 0.8f * low * envelope(i, n, 0.002f, 4.0f) / std::sqrt(smoothing);
    }
    return true;
}

struct SoundRecipe {
    char const* name;
    bool (*synth)(Voice&);
};

// Both SoundRecipeNames and SynthesizeAsset read this table, so a new recipe needs just its
// function and one entry here.
SoundRecipe const kSoundRecipes[] = {
    {"click", click}, {"tone", tone}, {"chime", chime}, {"sweep", sweep}, {"noise", noiseBurst},
};

// Only the text is lowered, so the suffix must be given in lower case.
bool endsWithNoCase(std::string const& text, char const* suffix)
{
    size_t const n = std::strlen(suffix);
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i])
            return false;
    return true;
}

// WAV numbers are little-endian: the low byte goes first, whatever the machine's own order.
void put16(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& out, unsigned v)
{
    put16(out, v & 0xffffu);
    put16(out, v >> 16);
}

std::vector<uint8_t> encodeWav(std::vector<int16_t> const& samples)
{
    std::vector<uint8_t> out;
    unsigned const bytes = unsigned(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 36 more header bytes plus the data. 100
    // samples make 200 data bytes and a size of 236.
    put32(out, 36 + bytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    // Format 1 is plain PCM; the next field is the single channel.
    put16(out, 1);
    put16(out, 1);
    put32(out, kSoundRate);
    // Bytes per second, then bytes per sample frame: 2 for one 16-bit channel.
    put32(out, kSoundRate * 2);
    put16(out, 2);
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, bytes);
    for (int16_t s : samples)
        put16(out, uint16_t(s));
    return out;
}

}  // namespace

std::vector<std::string> const& SoundRecipeNames()
{
    static std::vector<std::string> const names = [] {
        std::vector<std::string> n;
        for (SoundRecipe const& r : kSoundRecipes)
            n.push_back(r.name);
        return n;
    }();
    return names;
}

bool SynthesizeAsset(Asset const& asset, std::vector<int16_t>& samples, std::string& why)
{
    for (SoundRecipe const& r : kSoundRecipes) {
        if (asset.recipe != r.name)
            continue;
        // The cast comes first so that the product is worked out in size_t. 100 ms gives 100 *
        // 22050 / 1000 = 2205 samples.
        std::vector<float> wave(size_t(asset.durationMs) * kSoundRate / 1000, 0.0f);
        if (wave.empty()) {
            why = "is too short for one sample";
            return false;
        }
        Voice v{asset, wave, why, HashName(asset.path)};
        if (!r.synth(v))
            return false;
        int volume = asset.intParam("volume", 100);
        if (volume < 1 || volume > 100) {
            why = "volume must be 1 to 100 (per cent)";
            return false;
        }
        samples.resize(wave.size());
        // The clamp must come before the conversion: noise with a high gain can pass 1, and would
        // otherwise wrap round to the opposite sign.
        for (size_t i = 0; i < wave.size(); ++i)
            samples[i] = int16_t(std::lround(std::clamp(wave[i] * float(volume) / 100.0f, -1.0f, 1.0f) * 32767.0f));
        return true;
    }
    why = "unknown sound recipe \"" + asset.recipe + "\"";
    return false;
}

bool WriteSound(std::vector<int16_t> const& samples, std::string const& assetPath, std::string const& file,
                std::string& why)
{
    std::vector<uint8_t> bytes;
    if (endsWithNoCase(file, ".wav")) {
        bytes = encodeWav(samples);
    } else if (endsWithNoCase(file, ".ogg")) {
        // The mask drops the top bit of the hash, so the serial is never negative as an int.
        bytes = oggencode::encodeOgg(samples, kSoundRate, 1, 0.3f, int(HashName(assetPath) & 0x7fffffff));
        if (bytes.empty()) {
            why = "could not be encoded as Ogg Vorbis";
            return false;
        }
    } else {
        why = "has no sound extension (.ogg, .wav)";
        return false;
    }
    // Opened after encoding has succeeded, so a failed encoding or a wrong extension leaves an
    // existing file as it was.
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) {
        why = "cannot be created";
        return false;
    }
    bool const written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closed even after a short write, and checked, because buffered bytes may reach the disk only
    // here and fail then.
    bool const closed = std::fclose(f) == 0;
    if (!written || !closed)
        why = "could not be written";
    return written && closed;
}

}  // namespace kbundle
