// An Ogg Vorbis decoder over a block of memory or a platform file, delivering 16-bit
// signed little-endian samples all at once or one block at a time, rewinding at the end
// when the caller loops. The stream never owns the memory it reads.
#ifndef KILN_OGG_STREAM_H
#define KILN_OGG_STREAM_H

#include "Kiln/KilnMemoryStream.h"

#include <vorbis/vorbisfile.h>

#include <cstdint>

typedef struct s3eFile s3eFile;

namespace Kiln {

// libvorbisfile callbacks over a MemoryStream (the data source is the stream).
size_t ms_ov_read_func(void* ptr, size_t size, size_t nmemb, void* datasource);
int ms_ov_seek_func(void* datasource, ogg_int64_t offset, int whence);
int ms_ov_close_func(void* datasource);
long ms_ov_tell_func(void* datasource);
extern const ov_callbacks cb_memoryStream;

// The same over a platform file handle.
size_t file_ov_read_func(void* ptr, size_t size, size_t nmemb, void* datasource);
int file_ov_seek_func(void* datasource, ogg_int64_t offset, int whence);
int file_ov_close_func(void* datasource);
long file_ov_tell_func(void* datasource);
extern const ov_callbacks cb_fileStream;

class OggStream {
public:
    OggStream();
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    // Open a new source (any open one is released first); false when it is not Ogg Vorbis.
    bool Init(void const* data, unsigned int length);
    bool Init(char const* path);
    void Release();

    void GetDetails(uint32_t* totalSamples, int* channels, int* rate, int32_t* seconds);
    int GetRate() const { return info ? (int)info->rate : 0; }
    int GetNumChannels() const { return info ? info->channels : 0; }
    int64_t GetCurrentPCM();
    int64_t GetTotalPCM();

    // Decodes until the data ends or the destination is full, then counts as ended.
    void DecodeAll(void* destination, int length);
    // Fills the block; with loop the data's end runs straight into its start. Returns the
    // bytes written.
    int DecodeNextBlock(bool loop, void* destination, int length);
    void Reset();

    bool IsClosed() const { return closed; }
    bool IsEnded() const { return ended; }

private:
    bool _Init(ov_callbacks const& callbacks, void* source);

    bool closed = true;
    bool ended = false;
    MemoryStream memory;
    OggVorbis_File vorbisFile;
    vorbis_info* info = nullptr;
    s3eFile* fileHandle = nullptr;
    int section = 0;
};

}  // namespace Kiln

#endif
