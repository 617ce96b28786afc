// Audio files for the music player: WAV read directly, MP3 through libmpg123; both come
// out as 16-bit interleaved PCM, one frame per packet.
#include "s3eAudioQueueLinux.h"

#include <mpg123.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

const int32 kTypeUnsupported = s3eAudioFourCC("typ?");
const int32 kInvalidFile = s3eAudioFourCC("dta?");


uint16 le16(const uint8* p)
{
    return (uint16)(p[0] | (p[1] << 8));
}
uint32 le32(const uint8* p)
{
    return (uint32)p[0] | ((uint32)p[1] << 8) | ((uint32)p[2] << 16) | ((uint32)p[3] << 24);
}

void initMpg123()
{
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

}  // namespace

// Where the bytes come from: a host file or the owner's callbacks.
struct s3eAudioFileSource {
    FILE* host = nullptr;
    void* user = nullptr;
    s3eAudioFileReadProc readProc = nullptr;
    int64 size = 0;

    // Bytes copied from offset; fewer at the end.
    uint32 read(int64 offset, uint32 count, void* destination) const
    {
        if (offset < 0 || offset >= size || count == 0)
            return 0;
        if ((int64)count > size - offset)
            count = (uint32)(size - offset);
        if (host) {
            if (fseeko(host, (off_t)offset, SEEK_SET) != 0)
                return 0;
            return (uint32)fread(destination, 1, count, host);
        }
        uint32 actual = 0;
        readProc(user, offset, count, destination, &actual);
        return actual > count ? count : actual;
    }
};

struct s3eAudioFileLinux {
    s3eAudioFileSource source;
    bool mp3 = false;
    uint32 channels = 0;
    uint32 rate = 0;
    int64 frames = 0;

    // WAV
    int64 dataOffset = 0;
    uint32 blockAlign = 0;
    uint32 bits = 0;
    bool isFloat = false;
    std::vector<uint8> raw;

    // MP3
    mpg123_handle* handle = nullptr;
    int64 readPosition = 0;  // byte position of the decoder's reader
    int64 nextFrame = 0;     // frame the decoder delivers next

    ~s3eAudioFileLinux()
    {
        if (handle) {
            mpg123_close(handle);
            mpg123_delete(handle);
        }
        if (source.host)
            fclose(source.host);
    }

    int32 openWav(const uint8* head, uint32 headBytes);
    int32 openMp3();
    int32 readWav(int64 start, uint32* packets, void* buffer, uint32* bytes);
    int32 readMp3(int64 start, uint32* packets, void* buffer, uint32* bytes);
};

namespace {

ssize_t mp3Read(void* handle, void* buffer, size_t count)
{
    s3eAudioFileLinux* f = static_cast<s3eAudioFileLinux*>(handle);
    const uint32 want = count > 0x7fffffff ? 0x7fffffffu : (uint32)count;
    const uint32 got = f->source.read(f->readPosition, want, buffer);
    f->readPosition += got;
    return (ssize_t)got;
}

off_t mp3Seek(void* handle, off_t offset, int whence)
{
    s3eAudioFileLinux* f = static_cast<s3eAudioFileLinux*>(handle);
    int64 base = whence == SEEK_SET ? 0 : (whence == SEEK_CUR ? f->readPosition : f->source.size);
    const int64 target = base + (int64)offset;
    if (target < 0 || target > f->source.size)
        return (off_t)-1;
    f->readPosition = target;
    return (off_t)target;
}

int32 finishOpen(s3eAudioFileLinux* f, s3eAudioFileLinux** out)
{
    uint8 head[64] = {};
    const uint32 got = f->source.read(0, sizeof(head), head);
    int32 status = kTypeUnsupported;
    if (got >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0)
        status = f->openWav(head, got);
    else if (got >= 3 && (std::memcmp(head, "ID3", 3) == 0 ||
                          (head[0] == 0xFF && (head[1] == 0xF2 || head[1] == 0xF3 || head[1] == 0xFA ||
                                               head[1] == 0xFB))))
        status = f->openMp3();
    if (status != 0) {
        delete f;
        return status;
    }
    *out = f;
    return 0;
}

}  // namespace

int32 s3eAudioFileLinux::openWav(const uint8*, uint32)
{
    // Walk the chunks after "RIFF" size "WAVE".
    int64 pos = 12;
    bool haveFormat = false;
    uint16 tag = 0;
    while (pos + 8 <= source.size) {
        uint8 chunk[8];
        if (source.read(pos, 8, chunk) != 8)
            break;
        const uint32 length = le32(chunk + 4);
        const int64 body = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8 fmt[40] = {};
            const uint32 want = length < sizeof(fmt) ? length : (uint32)sizeof(fmt);
            if (want < 16 || source.read(body, want, fmt) != want)
                return kInvalidFile;
            tag = le16(fmt);
            channels = le16(fmt + 2);
            rate = le32(fmt + 4);
            blockAlign = le16(fmt + 12);
            bits = le16(fmt + 14);
            if (tag == 0xFFFE && want >= 26)
                tag = le16(fmt + 24);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat)
                return kInvalidFile;
            dataOffset = body;
            int64 dataBytes = length;
            if (dataBytes > source.size - body)
                dataBytes = source.size - body;  // a cut file plays what it holds
            if (tag != 1 && tag != 3)
                return kTypeUnsupported;
            isFloat = tag == 3;
            if (channels < 1 || channels > 2 || rate < 1000 || rate > 192000)
                return kTypeUnsupported;
            if (!(bits == 8 || bits == 16 || bits == 24 || bits == 32) || (isFloat && bits != 32))
                return kTypeUnsupported;
            if (blockAlign != channels * (bits / 8))
                return kInvalidFile;
            frames = dataBytes / blockAlign;
            return 0;
        }
        pos = body + length + (length & 1);
    }
    return kInvalidFile;
}

int32 s3eAudioFileLinux::openMp3()
{
    initMpg123();
    int err = 0;
    handle = mpg123_new(nullptr, &err);
    if (!handle)
        return kInvalidFile;
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    if (mpg123_replace_reader_handle(handle, mp3Read, mp3Seek, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle, this) != MPG123_OK)
        return kInvalidFile;
    long r = 0;
    int ch = 0, enc = 0;
    if (mpg123_getformat(handle, &r, &ch, &enc) != MPG123_OK || r <= 0 || ch < 1 || ch > 2)
        return kInvalidFile;
    mpg123_format_none(handle);
    if (mpg123_format(handle, r, ch, MPG123_ENC_SIGNED_16) != MPG123_OK)
        return kInvalidFile;
    if (mpg123_scan(handle) != MPG123_OK)
        return kInvalidFile;
    const off_t length = mpg123_length(handle);
    if (length <= 0)
        return kInvalidFile;
    mp3 = true;
    rate = (uint32)r;
    channels = (uint32)ch;
    frames = (int64)length;
    nextFrame = 0;
    if (mpg123_seek(handle, 0, SEEK_SET) < 0)
        return kInvalidFile;
    return 0;
}

int32 s3eAudioFileLinux::readWav(int64 start, uint32* packets, void* buffer, uint32* bytes)
{
    int64 count = *packets;
    if (start >= frames || start < 0)
        count = 0;
    else if (count > frames - start)
        count = frames - start;
    raw.resize((size_t)(count * blockAlign));
    const uint32 got = count ? source.read(dataOffset + start * blockAlign, (uint32)raw.size(), raw.data()) : 0;
    const uint32 whole = got / blockAlign;
    const uint32 samples = whole * channels;
    int16* out = static_cast<int16*>(buffer);
    const uint8* in = raw.data();
    const uint32 step = bits / 8;
    for (uint32 i = 0; i < samples; ++i, in += step) {
        int32 v = 0;
        if (bits == 8)
            v = ((int32)in[0] - 128) << 8;
        else if (bits == 16)
            v = (int16)le16(in);
        else if (bits == 24)
            v = (int16)le16(in + 1);
        else if (isFloat) {
            float f;
            std::memcpy(&f, in, 4);
            // A NaN sample has no value to convert: it is silence.
            if (std::isnan(f))
                f = 0.f;
            f = f > 1.f ? 1.f : (f < -1.f ? -1.f : f);
            v = (int32)(f * 32767.f);
        } else
            v = (int16)le16(in + 2);
        out[i] = (int16)v;
    }
    *packets = whole;
    *bytes = samples * 2;
    return 0;
}

int32 s3eAudioFileLinux::readMp3(int64 start, uint32* packets, void* buffer, uint32* bytes)
{
    const uint32 frameBytes = channels * 2;
    uint32 want = *packets * frameBytes;
    *packets = 0;
    *bytes = 0;
    if (start < 0 || start >= frames)
        return 0;
    if (start != nextFrame) {
        if (mpg123_seek(handle, (off_t)start, SEEK_SET) < 0)
            return 0;
        nextFrame = start;
    }
    uint8* out = static_cast<uint8*>(buffer);
    uint32 filled = 0;
    // Each pass either delivers bytes or ends: a decoder error counts as the end of the data.
    for (int idle = 0; filled < want && idle < 64;) {
        size_t done = 0;
        const int r = mpg123_read(handle, out + filled, want - filled, &done);
        filled += (uint32)done;
        idle = done ? 0 : idle + 1;
        if (r == MPG123_DONE || (r != MPG123_OK && r != MPG123_NEW_FORMAT && r != MPG123_NEED_MORE))
            break;
        if (r == MPG123_NEED_MORE && done == 0)
            break;
    }
    const uint32 whole = filled / frameBytes;
    *packets = whole;
    *bytes = whole * frameBytes;
    nextFrame += whole;
    if (filled % frameBytes)
        nextFrame = -1;  // resynchronise at the next read
    return 0;
}

int32 s3eAudioFileOpenPath(const char* path, s3eAudioFileLinux** file)
{
    if (!path || !file)
        return S3E_AQ_ERR_PARAM;
    FILE* host = fopen(path, "rb");
    if (!host)
        return S3E_AF_FILE_NOT_FOUND;
    s3eAudioFileLinux* f = new s3eAudioFileLinux;
    f->source.host = host;
    if (fseeko(host, 0, SEEK_END) == 0)
        f->source.size = (int64)ftello(host);
    return finishOpen(f, file);
}

int32 s3eAudioFileOpenWithCallbacks(void* user, s3eAudioFileReadProc read, s3eAudioFileGetSizeProc getSize,
                                    s3eAudioFileLinux** file)
{
    if (!read || !getSize || !file)
        return S3E_AQ_ERR_PARAM;
    s3eAudioFileLinux* f = new s3eAudioFileLinux;
    f->source.user = user;
    f->source.readProc = read;
    f->source.size = getSize(user);
    return finishOpen(f, file);
}

void s3eAudioFileClose(s3eAudioFileLinux* file)
{
    delete file;
}

int32 s3eAudioFileGetDataFormat(s3eAudioFileLinux* file, s3eAudioStreamFormat* format)
{
    if (!file || !format)
        return S3E_AQ_ERR_PARAM;
    std::memset(format, 0, sizeof(*format));
    format->mSampleRate = file->rate;
    format->mFormatID = (uint32)s3eAudioFourCC("lpcm");
    format->mFormatFlags = 0xC;  // signed integer, packed
    format->mBytesPerPacket = file->channels * 2;
    format->mFramesPerPacket = 1;
    format->mBytesPerFrame = file->channels * 2;
    format->mChannelsPerFrame = file->channels;
    format->mBitsPerChannel = 16;
    return 0;
}

int64 s3eAudioFileGetFrameCount(s3eAudioFileLinux* file)
{
    return file ? file->frames : 0;
}

int32 s3eAudioFileReadPackets(s3eAudioFileLinux* file, int64 startPacket, uint32* packets, void* buffer,
                              uint32* bytes)
{
    if (!file || !packets || !buffer || !bytes)
        return S3E_AQ_ERR_PARAM;
    return file->mp3 ? file->readMp3(startPacket, packets, buffer, bytes)
                     : file->readWav(startPacket, packets, buffer, bytes);
}
