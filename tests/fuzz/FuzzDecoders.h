// What the image and audio-file targets share: a picture decoded as the loader does it, and
// an audio file of the music player read as its queue reads it.
#ifndef SKELDON_TESTS_FUZZ_FUZZ_DECODERS_H
#define SKELDON_TESTS_FUZZ_FUZZ_DECODERS_H

#include "FuzzPlatform.h"

#include "Kiln/KilnImageLoader.h"

#include "s3eAudioQueueLinux.h"

#include <cstring>
#include <string>
#include <vector>

namespace skeldon::fuzz {

// The bytes as a file of that name (its ending picks PNG or JPEG), decoded whole and in
// strips of 16 rows, with and without the palette.
inline void DecodeImage(const char* name, const uint8_t* data, size_t size)
{
    const std::string file = WriteInput(name, data, size);
    for (int rows : {-1, 16}) {
        for (bool palette : {false, true}) {
            Kiln::ImageLoader loader;
            if (!loader.Init(file.c_str(), rows, palette))
                continue;
            for (int loads = 0; loads < 64 && loader.Load(); ++loads) {
            }
            loader.Deinit();
        }
    }
}

namespace detail {

struct AudioBytes {
    const uint8_t* data;
    size_t size;
};

inline int32 ReadAudio(void* user, int64 offset, uint32 size, void* destination, uint32* actual)
{
    const AudioBytes& b = *static_cast<const AudioBytes*>(user);
    *actual = 0;
    if (offset < 0 || uint64_t(offset) >= b.size)
        return S3E_AF_END_OF_FILE;
    const size_t left = b.size - size_t(offset);
    *actual = uint32(size < left ? size : left);
    std::memcpy(destination, b.data + offset, *actual);
    return *actual < size ? S3E_AF_END_OF_FILE : 0;
}

inline int64 AudioSize(void* user)
{
    return int64(static_cast<const AudioBytes*>(user)->size);
}

}  // namespace detail

// The music player's reader over the bytes: the format read, then packets decoded from the
// start, from the middle, at the last frame and past the end.
inline void ReadAudioFile(const uint8_t* data, size_t size)
{
    Home();
    detail::AudioBytes bytes{data, size};
    s3eAudioFileLinux* file = nullptr;
    if (s3eAudioFileOpenWithCallbacks(&bytes, detail::ReadAudio, detail::AudioSize, &file) != 0 || !file)
        return;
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
}

}  // namespace skeldon::fuzz

#endif
