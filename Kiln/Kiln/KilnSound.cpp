#include "Kiln/KilnSound.h"

#include "Kiln/KilnOggStream.h"
#include "Kiln/KilnOpenAL.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Kiln {

Sound::Sound() : format(AL_FORMAT_MONO16) {}

Sound::~Sound()
{
    if (buffer)
        AL().alDeleteBuffers(1, &buffer);
}

bool Sound::_Init(OggStream* stream)
{
    uint32_t totalSamples = 0;
    int channels = 0;
    int rate = 0;
    int32_t seconds = 0;
    stream->GetDetails(&totalSamples, &channels, &rate, &seconds);
    duration = seconds;
    if (channels == 1)
        format = AL_FORMAT_MONO16;
    else if (channels == 2)
        format = AL_FORMAT_STEREO16;
    // The header may state any rate: a length is decided at no more than the highest rate
    // a device plays, so a stated rate of billions cannot make a long sound look short.
    const int64_t plausibleRate = rate > 0 && rate < kMaxPlausibleRate ? rate : kMaxPlausibleRate;
    durationMs = (int32_t)std::min<int64_t>((int64_t)totalSamples * 1000 / plausibleRate, INT32_MAX);
    // Only mono and stereo can go to one buffer as decoded; others keep the mono format and
    // so are decoded as if their samples were mono.
    const size_t bytes = (size_t)totalSamples * (size_t)(channels > 0 ? channels : 1) * 2;
    if (durationMs > kMaxBufferedMs || bytes > kMaxBufferedBytes)
        return true;
    std::vector<unsigned char> pcm(bytes, 0);
    stream->DecodeAll(pcm.data(), (int)pcm.size());
    AL().alGenBuffers(1, &buffer);
    AL().alBufferData(buffer, format, pcm.data(), (ALsizei)pcm.size(), rate);
    return false;
}

bool Sound::Init(void const* bytes, unsigned int length)
{
    OggStream stream;
    if (!stream.Init(bytes, length))
        return false;
    if (_Init(&stream)) {
        data = std::make_unique_for_overwrite<unsigned char[]>(length);
        std::memcpy(data.get(), bytes, length);
        dataSize = length;
    }
    return true;
}

bool Sound::Init(char const* filePath)
{
    path = String(filePath);
    OggStream stream;
    if (!stream.Init(filePath))
        return false;
    _Init(&stream);
    return true;
}

bool Sound::InitWAV(void const* bytes, unsigned int length, unsigned int frequency)
{
    AL().alGenBuffers(1, &buffer);
    format = AL_FORMAT_MONO16;
    AL().alBufferData(buffer, format, static_cast<const unsigned char*>(bytes) + 36, (ALsizei)length,
                      (ALsizei)frequency);
    return true;
}

void Sound::InitStream(OggStream* stream)
{
    if (!path.isEmpty())
        stream->Init(path.c_str());
    else
        stream->Init(data.get(), dataSize);
}

}  // namespace Kiln
