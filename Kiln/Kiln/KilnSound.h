// One sound effect ready to play on a channel: decoded whole into one OpenAL buffer when
// it lasts at most 3000 ms, otherwise kept encoded and streamed block by block.
#ifndef KILN_SOUND_H
#define KILN_SOUND_H

#include "Kiln/KilnString.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Kiln {

class OggStream;

class Sound {
public:
    // Sounds up to this long are decoded at once.
    static constexpr int kMaxBufferedMs = 3000;
    // The highest sample rate taken as stated; and the most bytes decoded at once, those
    // of the longest buffered sound in stereo at that rate. Anything larger streams.
    static constexpr int kMaxPlausibleRate = 192000;
    static constexpr size_t kMaxBufferedBytes = size_t(kMaxBufferedMs) * kMaxPlausibleRate / 1000 * 2 * 2;

    Sound();
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Ogg Vorbis data (copied when the sound must stream) or file; false when not Ogg Vorbis.
    bool Init(void const* data, unsigned int length);
    bool Init(char const* path);
    // Raw 16-bit mono samples starting 36 bytes into the data.
    bool InitWAV(void const* data, unsigned int length, unsigned int frequency);
    // Opens the stream of a streamed sound on its file or its copy of the data.
    void InitStream(OggStream* stream);

    int GetDuration() const { return duration; }
    int GetDurationMs() const { return durationMs; }
    int GetFormat() const { return format; }
    unsigned int GetBuffer() const { return buffer; }
    bool IsStreamed() const { return buffer == 0; }

private:
    // True when the sound must be streamed.
    bool _Init(OggStream* stream);

    int32_t format;
    int32_t duration = 0;
    int32_t durationMs = 0;
    String path;
    unsigned int buffer = 0;
    unsigned int dataSize = 0;
    std::unique_ptr<unsigned char[]> data;
};

}  // namespace Kiln

#endif
