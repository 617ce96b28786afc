// The music player's audio files, WAV (integer and float samples) and MP3: opened over the
// bytes, their format read, and their packets decoded from the start, from the middle and
// past the end.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "s3eAudioQueueLinux.h"

#include <cstring>
#include <vector>

namespace fuzz_audio_file {

struct Bytes {
    const uint8_t* data;
    size_t size;
};

int32 Read(void* user, int64 offset, uint32 size, void* destination, uint32* actual)
{
    const Bytes& b = *static_cast<const Bytes*>(user);
    *actual = 0;
    if (offset < 0 || uint64_t(offset) >= b.size)
        return S3E_AF_END_OF_FILE;
    const size_t left = b.size - size_t(offset);
    *actual = uint32(size < left ? size : left);
    std::memcpy(destination, b.data + offset, *actual);
    return *actual < size ? S3E_AF_END_OF_FILE : 0;
}

int64 Size(void* user)
{
    return int64(static_cast<const Bytes*>(user)->size);
}

}  // namespace fuzz_audio_file

SKELDON_FUZZ_TARGET(audio_file)
{
    skeldon::fuzz::Home();
    fuzz_audio_file::Bytes bytes{data, size};
    s3eAudioFileLinux* file = nullptr;
    if (s3eAudioFileOpenWithCallbacks(&bytes, fuzz_audio_file::Read, fuzz_audio_file::Size, &file) != 0 || !file)
        return 0;
    s3eAudioStreamFormat format{};
    s3eAudioFileGetDataFormat(file, &format);
    const int64 frames = s3eAudioFileGetFrameCount(file);
    // 1024 stereo 16-bit frames a read, as the player's queue asks.
    std::vector<uint8_t> buffer(1024 * 4);
    for (int64 start : {int64(0), frames / 2, frames - 1, frames + 5}) {
        int64 at = start;
        for (int reads = 0; reads < 16; ++reads) {
            uint32 packets = 1024;
            uint32 got = 0;
            if (s3eAudioFileReadPackets(file, at, &packets, buffer.data(), &got) != 0 || packets == 0)
                break;
            at += packets;
        }
    }
    s3eAudioFileClose(file);
    return 0;
}
