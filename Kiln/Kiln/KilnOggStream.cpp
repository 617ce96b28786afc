/*
 * Feeds libvorbisfile from either a MemoryStream or an s3eFile through two callback tables and
 * hands out decoded PCM. Both Init overloads release the previous source, then share _Init to open
 * the new one. A non-null vorbisFile.datasource marks a decoder that ov_clear must tear down,
 * which is why the structure is zeroed whenever nothing is open. The closed flag guards the calls
 * that would otherwise reach a decoder that is not open.
 */
#include "Kiln/KilnOggStream.h"

#include "s3eFile.h"

#include <cstring>

namespace Kiln {

size_t ms_ov_read_func(void* ptr, size_t size, size_t nmemb, void* datasource)
{
    return static_cast<MemoryStream*>(datasource)->Read(ptr, size, nmemb);
}

int ms_ov_seek_func(void* datasource, ogg_int64_t offset, int whence)
{
    const int origin = whence == SEEK_SET ? 0 : (whence == SEEK_END ? 2 : 1);
    return static_cast<MemoryStream*>(datasource)->Seek((int)offset, origin);
}

// Called from ov_clear. The stream is a member of OggStream, so there is nothing to free and it is
// only rewound.
int ms_ov_close_func(void* datasource)
{
    MemoryStream* m = static_cast<MemoryStream*>(datasource);
    m->Seek(0, 0);
    return 0;
}

long ms_ov_tell_func(void* datasource)
{
    return (long)static_cast<MemoryStream*>(datasource)->GetPosition();
}

const ov_callbacks cb_memoryStream = {ms_ov_read_func, ms_ov_seek_func, ms_ov_close_func, ms_ov_tell_func};

size_t file_ov_read_func(void* ptr, size_t size, size_t nmemb, void* datasource)
{
    return s3eFileRead(ptr, (uint32)size, (uint32)nmemb, static_cast<s3eFile*>(datasource));
}

int file_ov_seek_func(void* datasource, ogg_int64_t offset, int whence)
{
    const s3eFileSeekOrigin origin =
        whence == SEEK_SET ? S3E_FILESEEK_SET : (whence == SEEK_END ? S3E_FILESEEK_END : S3E_FILESEEK_CUR);
    // libvorbisfile expects 0 or -1 here, not the platform's result code.
    return s3eFileSeek(static_cast<s3eFile*>(datasource), (int32)offset, origin) == S3E_RESULT_SUCCESS ? 0 : -1;
}

int file_ov_close_func(void* datasource)
{
    s3eFileClose(static_cast<s3eFile*>(datasource));
    return 0;
}

long file_ov_tell_func(void* datasource)
{
    return (long)s3eFileTell(static_cast<s3eFile*>(datasource));
}

const ov_callbacks cb_fileStream = {file_ov_read_func, file_ov_seek_func, file_ov_close_func, file_ov_tell_func};

OggStream::OggStream() : memory(nullptr, 0)
{
    std::memset(&vorbisFile, 0, sizeof(vorbisFile));
}

OggStream::~OggStream()
{
    Release();
}

bool OggStream::_Init(ov_callbacks const& callbacks, void* source)
{
    closed = false;
    ended = false;
    section = 0;
    info = nullptr;
    if (ov_open_callbacks(source, &vorbisFile, nullptr, 0, callbacks) != 0) {
        // A failed open leaves nothing to clear, and the source is still the caller's.
        std::memset(&vorbisFile, 0, sizeof(vorbisFile));
        return false;
    }
    // The returned structure belongs to vorbisFile and dies with ov_clear, so Release has to null
    // this pointer too.
    info = ov_info(&vorbisFile, -1);
    return info != nullptr;
}

bool OggStream::Init(void const* data, unsigned int length)
{
    // Has to precede the assignment to memory: ov_clear still calls the close callback on the old
    // stream.
    Release();
    memory = MemoryStream(data, length);
    if (!data)
        return false;
    // The decoder keeps the address of the memory member, so this object must stay where it is
    // while open.
    const bool ok = _Init(cb_memoryStream, &memory);
    if (!ok)
        Release();
    return ok;
}

bool OggStream::Init(char const* path)
{
    Release();
    // The platform opens platform paths: the host path getRealPath gives is refused by
    // s3eFileOpen, so every file of the bundle would fail to open.
    s3eFile* handle = s3eFileOpen(path, "rb");
    if (!handle)
        return false;
    fileHandle = handle;
    const bool ok = _Init(cb_fileStream, handle);
    // Two failures end here. If the open itself failed, _Init zeroed the datasource and the handle
    // is closed by hand. If only the info was missing, the datasource is still set and Release
    // closes the handle through ov_clear. Closing in both cases would close it twice.
    if (!ok) {
        // ov_open_callbacks does not close the source when the open fails.
        if (!vorbisFile.datasource)
            s3eFileClose(handle);
        Release();
    }
    return ok;
}

void OggStream::Release()
{
    // ov_clear runs the close callback, which is what closes a platform file; fileHandle is
    // therefore just nulled below.
    if (vorbisFile.datasource)
        ov_clear(&vorbisFile);
    std::memset(&vorbisFile, 0, sizeof(vorbisFile));
    info = nullptr;
    fileHandle = nullptr;
    closed = true;
    ended = false;
}

void OggStream::GetDetails(uint32_t* totalSamples, int* channels, int* rate, int32_t* seconds)
{
    if (totalSamples)
        *totalSamples = closed ? 0 : (uint32_t)GetTotalPCM();
    if (channels)
        *channels = GetNumChannels();
    if (rate)
        *rate = GetRate();
    if (seconds)
        *seconds = closed ? 0 : (int32_t)ov_time_total(&vorbisFile, -1);
}

int64_t OggStream::GetCurrentPCM()
{
    return closed ? 0 : (int64_t)ov_pcm_tell(&vorbisFile);
}

int64_t OggStream::GetTotalPCM()
{
    if (closed)
        return 0;
    // Negative when the length is unknown, as for a source that cannot seek; reported as 0.
    const ogg_int64_t total = ov_pcm_total(&vorbisFile, -1);
    return total < 0 ? 0 : (int64_t)total;
}

void OggStream::DecodeAll(void* destination, int length)
{
    char* out = static_cast<char*>(destination);
    int filled = 0;
    while (!closed && filled < length) {
        // The arguments 0, 2, 1 ask for little-endian, two-byte, signed samples. One call may
        // return fewer bytes than requested, hence the loop.
        const long got = ov_read(&vorbisFile, out + filled, length - filled, 0, 2, 1, &section);
        if (got <= 0)
            break;
        filled += (int)got;
    }
    // Set even when the destination filled up before the data ended; Reset clears it.
    ended = true;
}

int OggStream::DecodeNextBlock(bool loop, void* destination, int length)
{
    char* out = static_cast<char*>(destination);
    int filled = 0;
    // A rewind that yields nothing before the next end means the data holds no samples:
    // stop there rather than read for ever.
    bool rewoundEmpty = false;
    int errors = 0;
    while (!closed && filled < length) {
        const long got = ov_read(&vorbisFile, out + filled, length - filled, 0, 2, 1, &section);
        if (got > 0) {
            filled += (int)got;
            rewoundEmpty = false;
            errors = 0;
            continue;
        }
        // Seven errors in a row are skipped; the eighth is handled like the end of the data.
        // Decoded bytes reset the count.
        if (got < 0) {
            // A damaged page: libvorbisfile skips it on the next read; give up after a few.
            if (++errors < 8)
                continue;
        }
        // With loop, a 1000-byte sound fills a 4096-byte block as four full passes plus 96 bytes,
        // and the next call carries on from there. Without loop, the short count is returned and
        // ended is set.
        if (loop && !rewoundEmpty && ov_pcm_seek(&vorbisFile, 0) == 0) {
            rewoundEmpty = true;
            errors = 0;
            continue;
        }
        ended = true;
        break;
    }
    return filled;
}

void OggStream::Reset()
{
    if (!closed)
        ov_pcm_seek(&vorbisFile, 0);
    ended = false;
}

}  // namespace Kiln
