// Audio files for the music player: WAV read directly, MP3 through libmpg123, AAC (ADTS
// and ADIF) through FFmpeg's decoder, Ogg Vorbis through libvorbisfile; all come out as
// 16-bit interleaved PCM, one frame per packet.
#include "s3eAudioQueueLinux.h"

#include "IwDebug.h"

#include <dlfcn.h>
#include <mpg123.h>
// Only the callbacks given here: the header's own static tables would go unused.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libavutil/macros.h>
}

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace {

// The status for a format that is not recognised or a layout that is not played; kInvalidFile is
// for a known format whose data cannot be used.
const int32 kTypeUnsupported = s3eAudioFourCC("typ?");
const int32 kInvalidFile = s3eAudioFourCC("dta?");

// Built byte by byte, so neither alignment nor the host's byte order matters: 0x44 0xAC gives
// 0xAC44, or 44100.
uint16 le16(const uint8* p)
{
    return (uint16)(p[0] | (p[1] << 8));
}
// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
// shifted into the sign bit.
uint32 le32(const uint8* p)
{
    return (uint32)p[0] | ((uint32)p[1] << 8) | ((uint32)p[2] << 16) | ((uint32)p[3] << 24);
}

void initMpg123()
{
    // Files may be opened from several threads; the library is still set up once.
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

// The AAC decoder's functions, from its libraries loaded when the first AAC file is opened:
// only AAC music needs them, and they bring dozens of other libraries (video codecs among
// them) into every start of the program. The names are of the versions built against.
struct AacCodec {
    // True only when every pointer below was found. startDecoder tests it before it calls through
    // any of them.
    bool loaded = false;
    // The types come from the library headers, so a call through a pointer is checked like a
    // direct call.
    decltype(&avcodec_find_decoder) findDecoder = nullptr;
    decltype(&avcodec_alloc_context3) allocContext = nullptr;
    decltype(&avcodec_open2) open = nullptr;
    decltype(&avcodec_send_packet) sendPacket = nullptr;
    decltype(&avcodec_receive_frame) receiveFrame = nullptr;
    decltype(&avcodec_flush_buffers) flushBuffers = nullptr;
    decltype(&avcodec_free_context) freeContext = nullptr;
    decltype(&av_packet_alloc) packetAlloc = nullptr;
    decltype(&av_packet_free) packetFree = nullptr;
    decltype(&av_frame_alloc) frameAlloc = nullptr;
    decltype(&av_frame_free) frameFree = nullptr;
    decltype(&av_frame_unref) frameUnref = nullptr;
    decltype(&av_mallocz) mallocz = nullptr;
    decltype(&av_log_set_level) logSetLevel = nullptr;
};

// The major version is part of the name because the code reads fields of the library's structs
// directly, and their layout holds within one major version.
const char* const kAvCodecLibrary = "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR);
const char* const kAvUtilLibrary = "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR);

AacCodec loadAacCodec()
{
    AacCodec c;
    // The codec library is tried only when this one loaded, so a null codec covers both failures
    // and dlerror tells of the one that happened.
    void* const util = dlopen(kAvUtilLibrary, RTLD_NOW | RTLD_LOCAL);
    void* const codec = util ? dlopen(kAvCodecLibrary, RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!codec) {
        S3E_TRACE("AUDIO", "AAC files cannot be played: the decoder's library could not be loaded (%s)", dlerror());
        return c;
    }
    bool found = true;
    // The pointer type is deduced from the field. One missing symbol makes found false for good,
    // so a single test after the list is enough.
    const auto take = [&found](auto& fn, void* library, const char* name) {
        void* const symbol = dlsym(library, name);
        found = found && symbol;
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(symbol);
    };
    take(c.findDecoder, codec, "avcodec_find_decoder");
    take(c.allocContext, codec, "avcodec_alloc_context3");
    take(c.open, codec, "avcodec_open2");
    take(c.sendPacket, codec, "avcodec_send_packet");
    take(c.receiveFrame, codec, "avcodec_receive_frame");
    take(c.flushBuffers, codec, "avcodec_flush_buffers");
    take(c.freeContext, codec, "avcodec_free_context");
    // Packet functions live in the codec library, frame functions in the utility library.
    take(c.packetAlloc, codec, "av_packet_alloc");
    take(c.packetFree, codec, "av_packet_free");
    take(c.frameAlloc, util, "av_frame_alloc");
    take(c.frameFree, util, "av_frame_free");
    take(c.frameUnref, util, "av_frame_unref");
    take(c.mallocz, util, "av_mallocz");
    take(c.logSetLevel, util, "av_log_set_level");
    if (!found) {
        S3E_TRACE("AUDIO", "AAC files cannot be played: %s lacks functions the decoder needs", kAvCodecLibrary);
        // A fresh table is returned, so no half-filled one gets out.
        return AacCodec{};
    }
    // The decoder's own messages would go to the standard error; failures are ours to report.
    c.logSetLevel(AV_LOG_QUIET);
    c.loaded = true;
    return c;
}

// Loaded once, on the first call; the libraries stay for the rest of the run.
const AacCodec& aacCodec()
{
    // The language makes this initialisation run once even with several threads. A failed load is
    // kept too, so later AAC files fail without another attempt.
    static const AacCodec codec = loadAacCodec();
    return codec;
}

// ADTS framing: sync word, layer 0; the frame length covers the header.
bool adtsHeaderAt(const uint8* h, uint32* frameLength, uint32* headerLength)
{
    // The mask keeps the sync and layer bits and ignores the version and checksum bits, so 0xF0,
    // 0xF1, 0xF8 and 0xF9 pass. The lowest bit set means no checksum and a 7-byte header. The
    // 13-bit length spans three bytes: 0x2E in h[4] and 0x7F in h[5], with the low bits of h[3]
    // clear, give 368 + 3 = 371.
    if (h[0] != 0xFF || (h[1] & 0xF6) != 0xF0)
        return false;
    *headerLength = (h[1] & 1) ? 7 : 9;
    *frameLength = ((uint32)(h[3] & 3) << 11) | ((uint32)h[4] << 3) | (h[5] >> 5);
    // A frame must hold more than its header. This also guarantees that the indexing loop in
    // openAdts moves forward.
    return *frameLength > *headerLength;
}

// Most significant bit first, never past the end (reads there give 0 and mark an overrun).
struct BitReader {
    const uint8* data;
    size_t size;
    // Absolute position in bits. It keeps growing past the end, which parseAdifHeader relies on
    // for its final check.
    size_t bit = 0;
    // Stays set once raised, so the parser can read a whole header and test it once.
    bool overrun = false;
    // From the byte 0xA0, get(3) gives binary 101, which is 5. For n above 32 just the last 32
    // bits are returned, but the position moves by all n, so long fields can be skipped.
    uint32 get(int n)
    {
        uint32 v = 0;
        for (int i = 0; i < n; ++i) {
            uint32 b = 0;
            if (bit / 8 < size)
                b = (data[bit / 8] >> (7 - bit % 8)) & 1;
            else
                overrun = true;
            v = (v << 1) | b;
            ++bit;
        }
        return v;
    }
    // Rounds up to a whole byte: bit 13 becomes 16, and 16 stays 16.
    void align() { bit = (bit + 7) & ~(size_t)7; }
};

// The stream configuration an ADIF header's first program configuration gives, and where
// its raw data blocks start.
struct AdifConfig {
    uint32 objectType = 0;  // AAC profile + 1
    // An index into the AAC table of sample rates, not a rate in hertz.
    uint32 frequencyIndex = 0;
    uint32 channels = 0;
    size_t dataOffset = 0;
};

bool parseAdifHeader(const uint8* data, size_t size, AdifConfig* out)
{
    BitReader r{data, size};
    if (r.get(32) != 0x41444946u)  // "ADIF"
        return false;
    if (r.get(1))
        r.get(72);  // copyright id
    r.get(2);       // original/copy, home
    const uint32 bitstreamType = r.get(1);
    r.get(23);  // bit rate
    // The field stores the count minus one, so there are 1 to 16 programs.
    const uint32 programs = r.get(4) + 1;
    for (uint32 p = 0; p < programs; ++p) {
        if (bitstreamType == 0)
            r.get(20);  // buffer fullness
        r.get(4);       // element tag
        const uint32 objectType = r.get(2) + 1;
        const uint32 frequency = r.get(4);
        // Separate initialisers run from left to right, which is the order of the fields. As
        // arguments of one call the reads would have no fixed order.
        const uint32 front = r.get(4), side = r.get(4), back = r.get(4), lfe = r.get(2);
        const uint32 assoc = r.get(3), cc = r.get(4);
        // Three optional mixdown fields follow, each led by a bit that says whether it is there.
        if (r.get(1))
            r.get(4);
        if (r.get(1))
            r.get(4);
        if (r.get(1))
            r.get(3);
        uint32 channels = 0;
        for (uint32 i = 0; i < front + side + back; ++i) {
            // The flag marks a channel pair. One front element with it set makes 2 channels,
            // without it 1.
            channels += r.get(1) ? 2 : 1;
            r.get(4);
        }
        // Each low-frequency element adds one channel. The associated data and coupling elements
        // skipped below add none.
        channels += lfe;
        r.get(4 * (int)lfe);
        r.get(4 * (int)assoc);
        r.get(5 * (int)cc);
        r.align();
        const uint32 comment = r.get(8);
        // The comment is skipped without reading it, so a length that runs past the end does not
        // set overrun.
        r.bit += (size_t)comment * 8;
        // Just the first program's configuration is kept, but all must be walked through to find
        // where the audio data starts.
        if (p == 0) {
            out->objectType = objectType;
            out->frequencyIndex = frequency;
            out->channels = channels;
        }
    }
    // The second test catches a comment that reaches past the end; a position exactly at the end
    // passes and leaves no audio data.
    if (r.overrun || r.bit / 8 > size)
        return false;
    out->dataOffset = r.bit / 8;
    return true;
}

int16 toSample(float f)
{
    // Values beyond full scale are clamped, since they would not fit in 16 bits. The conversion
    // cuts the fraction: 0.5 gives 16383, and -1 gives -32767.
    f = f > 1.f ? 1.f : (f < -1.f ? -1.f : f);
    return (int16)(f * 32767.f);
}

}  // namespace

// Where the bytes come from: a host file or the owner's callbacks.
struct s3eAudioFileSource {
    // Non-null selects reading from the file. It is closed by the destructor of s3eAudioFileLinux.
    FILE* host = nullptr;
    void* user = nullptr;
    s3eAudioFileReadProc readProc = nullptr;
    // Taken once on opening; every read is limited by it.
    int64 size = 0;

    // Bytes copied from offset; fewer at the end.
    uint32 read(int64 offset, uint32 count, void* destination) const
    {
        if (offset < 0 || offset >= size || count == 0)
            return 0;
        // With 1000 bytes in all, asking for 64 at offset 990 gives 10.
        if ((int64)count > size - offset)
            count = (uint32)(size - offset);
        if (host) {
            // Each read seeks first, so the file's own position carries no state; decoders that
            // read in sequence use readPosition.
            if (fseeko(host, (off_t)offset, SEEK_SET) != 0)
                return 0;
            return (uint32)fread(destination, 1, count, host);
        }
        // Starts at 0 so that a callback that leaves it alone counts as having read nothing. The
        // result is capped below, because callers take it as the number of bytes in their buffer.
        uint32 actual = 0;
        readProc(user, offset, count, destination, &actual);
        return actual > count ? count : actual;
    }
};

struct s3eAudioFileLinux {
    s3eAudioFileSource source;
    // Set near the end of openMp3 and used to choose the reader. With mp3, aac and ogg all false
    // the file is read as WAV.
    bool mp3 = false;
    // 0 until the format is known; takeFrames uses that to tell the first decoded frame from later
    // ones.
    uint32 channels = 0;
    uint32 rate = 0;
    // Length in sample frames, one sample for each channel. These are the packets that callers
    // count in.
    int64 frames = 0;

    // WAV
    int64 dataOffset = 0;
    // Bytes of one frame in the file, which can differ from the two bytes per channel delivered.
    uint32 blockAlign = 0;
    uint32 bits = 0;
    bool isFloat = false;
    // Bytes as read from the file before conversion; kept between reads so its memory is used
    // again.
    std::vector<uint8> raw;

    // MP3
    mpg123_handle* handle = nullptr;
    int64 readPosition = 0;  // byte position of the decoder's reader
    int64 nextFrame = 0;     // frame the decoder delivers next

    // AAC: ADTS frames are decoded as they are read, from an index of where each starts;
    // ADIF has no framing to index, so it is decoded whole when opened.
    bool aac = false;
    AVCodecContext* decoder = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    struct AacPacket {
        int64 offset;
        uint32 size;
    };
    std::vector<AacPacket> packets;
    // Taken from the first frame that decodes and used for all of them: it turns a frame number
    // into a packet index.
    int64 framesPerPacket = 0;
    size_t nextPacket = 0;   // the packet the decoder takes next
    std::vector<int16> pcm;  // decoded and not yet delivered (all of it for ADIF)
    size_t pcmPosition = 0;  // samples of pcm already delivered
    bool wholeInMemory = false;

    // Ogg Vorbis: the decoder reads through callbacks at readPosition and delivers nextFrame.
    bool ogg = false;
    OggVorbis_File vorbis{};

    ~s3eAudioFileLinux()
    {
        // The decoders go before the host file, because they were opened to read through it. ogg
        // is set only once the stream has opened, so a failed open is not cleared here.
        if (ogg)
            ov_clear(&vorbis);
        // Only an AAC file has made these, from the decoder's libraries.
        if (decoder || packet || frame) {
            // These functions accept a null object, so a startDecoder that stopped halfway is
            // cleaned up the same way.
            aacCodec().frameFree(&frame);
            aacCodec().packetFree(&packet);
            aacCodec().freeContext(&decoder);
        }
        if (handle) {
            mpg123_close(handle);
            mpg123_delete(handle);
        }
        if (source.host)
            fclose(source.host);
    }

    int32 openWav(const uint8* head, uint32 headBytes);
    int32 openMp3();
    int32 openAdts();
    int32 openAdif();
    int32 openOgg();
    int32 readWav(int64 start, uint32* packets, void* buffer, uint32* bytes);
    int32 readMp3(int64 start, uint32* packets, void* buffer, uint32* bytes);
    int32 readAac(int64 start, uint32* packets, void* buffer, uint32* bytes);
    int32 readOgg(int64 start, uint32* packets, void* buffer, uint32* bytes);

    bool startDecoder(const uint8* config, int configSize);
    bool takeFrames();
    bool decodePacket(size_t index, bool keep);
    void seekAac(int64 start);
};

namespace {

ssize_t mp3Read(void* handle, void* buffer, size_t count)
{
    s3eAudioFileLinux* f = static_cast<s3eAudioFileLinux*>(handle);
    // The source counts in 32 bits, so a larger request is cut. The decoder simply gets fewer
    // bytes than it asked for.
    const uint32 want = count > 0x7fffffff ? 0x7fffffffu : (uint32)count;
    const uint32 got = f->source.read(f->readPosition, want, buffer);
    f->readPosition += got;
    return (ssize_t)got;
}

off_t mp3Seek(void* handle, off_t offset, int whence)
{
    s3eAudioFileLinux* f = static_cast<s3eAudioFileLinux*>(handle);
    // Anything but SEEK_SET and SEEK_CUR counts from the end: in a 1000-byte source, offset -128
    // then leads to 872.
    int64 base = whence == SEEK_SET ? 0 : (whence == SEEK_CUR ? f->readPosition : f->source.size);
    const int64 target = base + (int64)offset;
    // The end itself is a valid position, where the next read gives 0 bytes. A refused seek leaves
    // readPosition unchanged.
    if (target < 0 || target > f->source.size)
        return (off_t)-1;
    f->readPosition = target;
    return (off_t)target;
}

size_t oggRead(void* destination, size_t size, size_t count, void* handle)
{
    s3eAudioFileLinux* f = static_cast<s3eAudioFileLinux*>(handle);
    const size_t want = size && count ? size * count : 0;
    const uint32 got = f->source.read(f->readPosition, want > 0x7fffffff ? 0x7fffffffu : (uint32)want, destination);
    f->readPosition += got;
    // Counts whole items as fread does, not bytes.
    return size ? got / size : 0;
}

int oggSeek(void* handle, ogg_int64_t offset, int whence)
{
    // Shares the bounds of mp3Seek but answers like fseek, with 0 or -1 instead of the new
    // position.
    return mp3Seek(handle, (off_t)offset, whence) < 0 ? -1 : 0;
}

long oggTell(void* handle)
{
    return (long)static_cast<s3eAudioFileLinux*>(handle)->readPosition;
}

// Takes the file over. On failure it is destroyed here with all that its open method made, and
// *out is not written.
int32 finishOpen(std::unique_ptr<s3eAudioFileLinux> f, s3eAudioFileLinux** out)
{
    uint8 head[64] = {};
    const uint32 got = f->source.read(0, sizeof(head), head);
    int32 status = kTypeUnsupported;
    // The type is told from the first bytes, not from a name. After 0xFF, the second bytes listed
    // for MP3 do not pass the ADTS mask, so the two cannot be confused. A file that begins with an
    // ID3 tag goes to the MP3 decoder.
    if (got >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0)
        status = f->openWav(head, got);
    else if (got >= 3 &&
             (std::memcmp(head, "ID3", 3) == 0 ||
              (head[0] == 0xFF && (head[1] == 0xF2 || head[1] == 0xF3 || head[1] == 0xFA || head[1] == 0xFB))))
        status = f->openMp3();
    else if (got >= 7 && head[0] == 0xFF && (head[1] & 0xF6) == 0xF0)
        status = f->openAdts();
    else if (got >= 4 && std::memcmp(head, "ADIF", 4) == 0)
        status = f->openAdif();
    else if (got >= 4 && std::memcmp(head, "OggS", 4) == 0)
        status = f->openOgg();
    if (status != 0)
        return status;
    *out = f.release();
    return 0;
}

}  // namespace

int32 s3eAudioFileLinux::openWav(const uint8*, uint32)
{
    // Walk the chunks after "RIFF" size "WAVE".
    int64 pos = 12;
    bool haveFormat = false;
    uint16 tag = 0;
    // Runs as long as a whole 8-byte chunk header fits. Chunks other than the two handled here are
    // stepped over.
    while (pos + 8 <= source.size) {
        uint8 chunk[8];
        if (source.read(pos, 8, chunk) != 8)
            break;
        const uint32 length = le32(chunk + 4);
        const int64 body = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8 fmt[40] = {};
            // At most 40 bytes are needed, but the first 16 hold the basic fields and must be
            // there.
            const uint32 want = length < sizeof(fmt) ? length : (uint32)sizeof(fmt);
            if (want < 16 || source.read(body, want, fmt) != want)
                return kInvalidFile;
            tag = le16(fmt);
            channels = le16(fmt + 2);
            rate = le32(fmt + 4);
            blockAlign = le16(fmt + 12);
            bits = le16(fmt + 14);
            // In the extensible form the real format tag is the first two bytes of the identifier
            // at offset 24, so 26 bytes must have been read.
            if (tag == 0xFFFE && want >= 26)
                tag = le16(fmt + 24);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The data can be interpreted only with a format, so the format chunk must come first.
            if (!haveFormat)
                return kInvalidFile;
            dataOffset = body;
            int64 dataBytes = length;
            if (dataBytes > source.size - body)
                dataBytes = source.size - body;  // a cut file plays what it holds
            // Tag 1 is integer PCM and 3 is float; compressed WAV is refused.
            if (tag != 1 && tag != 3)
                return kTypeUnsupported;
            isFloat = tag == 3;
            if (channels < 1 || channels > 2 || rate < 1000 || rate > 192000)
                return kTypeUnsupported;
            if (!(bits == 8 || bits == 16 || bits == 24 || bits == 32) || (isFloat && bits != 32))
                return kTypeUnsupported;
            // Samples must be packed without padding: 24-bit stereo needs 2 * 3 = 6 bytes. After
            // this test blockAlign cannot be 0, which the divisions here and in readWav depend on.
            if (blockAlign != channels * (bits / 8))
                return kInvalidFile;
            frames = dataBytes / blockAlign;
            return 0;
        }
        // Chunks start at even offsets, so a body of 5 bytes takes up 6.
        pos = body + length + (length & 1);
    }
    return kInvalidFile;
}

int32 s3eAudioFileLinux::openMp3()
{
    initMpg123();
    int err = 0;
    // Owned by the object from here on, so the early returns need no clean-up of their own.
    handle = mpg123_new(nullptr, &err);
    if (!handle)
        return kInvalidFile;
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // The reader functions must be replaced before the handle is opened. The decoder keeps this
    // pointer, so the object must stay at its address. No clean-up function is given, as the
    // destructor closes the source.
    if (mpg123_replace_reader_handle(handle, mp3Read, mp3Seek, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle, this) != MPG123_OK)
        return kInvalidFile;
    long r = 0;
    int ch = 0, enc = 0;
    if (mpg123_getformat(handle, &r, &ch, &enc) != MPG123_OK || r <= 0 || ch < 1 || ch > 2)
        return kInvalidFile;
    // All output formats are switched off and then just the stream's own rate and channels in 16
    // bits are allowed. readMp3 counts bytes on that layout.
    mpg123_format_none(handle);
    if (mpg123_format(handle, r, ch, MPG123_ENC_SIGNED_16) != MPG123_OK)
        return kInvalidFile;
    // Goes through the whole stream so that the length is exact and not an estimate from the first
    // frames, which would be off with a variable bit rate.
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
    // Back to the start after the scan, to agree with nextFrame.
    if (mpg123_seek(handle, 0, SEEK_SET) < 0)
        return kInvalidFile;
    return 0;
}

bool s3eAudioFileLinux::startDecoder(const uint8* config, int configSize)
{
    const AacCodec& av = aacCodec();
    if (!av.loaded)
        return false;
    const AVCodec* codec = av.findDecoder(AV_CODEC_ID_AAC);
    if (!codec)
        return false;
    decoder = av.allocContext(codec);
    // All three are made before the test, and the destructor frees those that succeeded.
    packet = av.packetAlloc();
    frame = av.frameAlloc();
    if (!decoder || !packet || !frame)
        return false;
    // ADTS frames carry their configuration in each header, so openAdts passes null; openAdif has
    // to supply it.
    if (config) {
        // The memory must come from the library's own allocator, because freeing the context frees
        // it too. The zeroed padding is there because the decoder may read past the end.
        decoder->extradata = (uint8_t*)av.mallocz((size_t)configSize + AV_INPUT_BUFFER_PADDING_SIZE);
        if (!decoder->extradata)
            return false;
        std::memcpy(decoder->extradata, config, (size_t)configSize);
        decoder->extradata_size = configSize;
    }
    return av.open(decoder, codec, nullptr) == 0;
}

// Appends every decoded frame waiting in the decoder to pcm; false when one cannot be used.
bool s3eAudioFileLinux::takeFrames()
{
    // Ends at the first answer other than a frame, normally that more input is needed or that the
    // stream is drained.
    while (aacCodec().receiveFrame(decoder, frame) == 0) {
        const int ch = frame->ch_layout.nb_channels;
        // The first frame sets the channels and rate, and later ones must match. The format is
        // told to the caller once and cannot change midway.
        if (ch < 1 || ch > 2 || frame->sample_rate <= 0 ||
            (channels && ((uint32)ch != channels || (uint32)frame->sample_rate != rate))) {
            aacCodec().frameUnref(frame);
            return false;
        }
        channels = (uint32)ch;
        rate = (uint32)frame->sample_rate;
        const int n = frame->nb_samples;
        const AVSampleFormat fmt = (AVSampleFormat)frame->format;
        const size_t base = pcm.size();
        pcm.resize(base + (size_t)n * ch);
        int16* out = pcm.data() + base;
        for (int i = 0; i < n; ++i) {
            for (int c = 0; c < ch; ++c) {
                int16 v = 0;
                // Planar formats hold one array per channel, indexed by i; packed ones hold
                // everything in the first array. In packed stereo, channel 1 of frame 3 is at 3 *
                // 2 + 1 = 7.
                switch (fmt) {
                case AV_SAMPLE_FMT_FLTP:
                    v = toSample(((const float*)frame->extended_data[c])[i]);
                    break;
                case AV_SAMPLE_FMT_FLT:
                    v = toSample(((const float*)frame->extended_data[0])[i * ch + c]);
                    break;
                case AV_SAMPLE_FMT_S16P:
                    v = ((const int16*)frame->extended_data[c])[i];
                    break;
                case AV_SAMPLE_FMT_S16:
                    v = ((const int16*)frame->extended_data[0])[i * ch + c];
                    break;
                default:
                    aacCodec().frameUnref(frame);
                    return false;
                }
                out[(size_t)i * ch + c] = v;
            }
        }
        aacCodec().frameUnref(frame);
    }
    return true;
}

// Decodes one ADTS frame; its samples are kept in pcm, or dropped (a frame decoded only to
// prime the decoder's overlap after a seek).
bool s3eAudioFileLinux::decodePacket(size_t index, bool keep)
{
    // Running out of packets is how readAac learns that the stream has ended.
    if (index >= packets.size())
        return false;
    const AacPacket& p = packets[index];
    // The decoder requires zeroed padding after the data.
    std::vector<uint8> bytes(p.size + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    if (source.read(p.offset, p.size, bytes.data()) != p.size)
        return false;
    packet->data = bytes.data();
    packet->size = (int)p.size;
    const size_t before = pcm.size();
    const int sent = aacCodec().sendPacket(decoder, packet);
    // The bytes belong to this call, so the packet must not point at them after it returns.
    packet->data = nullptr;
    packet->size = 0;
    // Moved on before the result is looked at, so a damaged frame is passed over and not tried
    // again.
    nextPacket = index + 1;
    // A damaged frame decodes to nothing; the stream goes on with the next one.
    if (sent < 0 && sent != AVERROR(EAGAIN))
        return true;
    if (!takeFrames())
        return false;
    // Cuts pcm back to its earlier length. The decoder has still seen the frame, which is the
    // purpose of such a call.
    if (!keep)
        pcm.resize(before);
    return true;
}

int32 s3eAudioFileLinux::openAdts()
{
    // Index every frame up to the first thing that is not one (a trailing tag, a cut frame).
    int64 pos = 0;
    uint8 h[9];
    // Seven bytes are the shortest header and already contain the whole frame length.
    while (pos + 7 <= source.size && source.read(pos, 7, h) == 7) {
        uint32 length = 0, headerLength = 0;
        if (!adtsHeaderAt(h, &length, &headerLength) || pos + length > source.size)
            break;
        packets.push_back({pos, length});
        pos += length;
    }
    if (packets.empty() || !startDecoder(nullptr, 0))
        return kInvalidFile;
    // The first frame that decodes tells the rate, channels and samples per frame.
    while (nextPacket < packets.size() && pcm.empty())
        if (!decodePacket(nextPacket, true))
            return kTypeUnsupported;
    if (pcm.empty() || !channels)
        return kInvalidFile;
    // 2048 stereo samples give 1024 frames per packet; 100 packets then make a length of 102400.
    framesPerPacket = (int64)(pcm.size() / channels);
    frames = framesPerPacket * (int64)packets.size();
    aac = true;
    // The probing above has moved the decoder on, perhaps past damaged frames, so it is set back
    // to the first packet.
    seekAac(0);
    return 0;
}

int32 s3eAudioFileLinux::openAdif()
{
    std::vector<uint8> all((size_t)source.size);
    if (source.read(0, (uint32)all.size(), all.data()) != all.size())
        return kInvalidFile;
    AdifConfig config;
    if (!parseAdifHeader(all.data(), all.size(), &config))
        return kInvalidFile;
    // The AAC table defines rates for indexes 0 to 12.
    if (config.channels < 1 || config.channels > 2 || config.frequencyIndex > 12)
        return kTypeUnsupported;
    // The decoder takes the header's configuration in its own two-byte form.
    const uint8 audioConfig[2] = {(uint8)((config.objectType << 3) | (config.frequencyIndex >> 1)),
                                  (uint8)(((config.frequencyIndex & 1) << 7) | (config.channels << 3))};
    // Object type 2, frequency index 4 and two channels give the bytes 0x12 and 0x10.
    if (!startDecoder(audioConfig, 2))
        return kInvalidFile;
    // The raw blocks follow each other without lengths: the decoder finds their ends itself.
    const size_t blocks = all.size() - config.dataOffset;
    // Padding is added after blocks is computed, so it is not counted as audio. The data pointer
    // is taken after this line because the resize may move the buffer.
    all.resize(all.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    packet->data = all.data() + config.dataOffset;
    packet->size = (int)blocks;
    const int sent = blocks ? aacCodec().sendPacket(decoder, packet) : -1;
    packet->data = nullptr;
    packet->size = 0;
    if (sent == 0)
        aacCodec().sendPacket(decoder, nullptr);  // drain
    if (!takeFrames())
        return kTypeUnsupported;
    if (pcm.empty() || !channels)
        return kInvalidFile;
    // Counted from the decoded samples, so it is exact, unlike the product used for ADTS.
    frames = (int64)(pcm.size() / channels);
    wholeInMemory = true;
    aac = true;
    return 0;
}

void s3eAudioFileLinux::seekAac(int64 start)
{
    nextFrame = start;
    if (wholeInMemory) {
        // Positions in pcm count samples: frame 500 of a stereo file is at 1000.
        pcmPosition = (size_t)(start * channels);
        return;
    }
    pcm.clear();
    pcmPosition = 0;
    // Drops what the decoder keeps from its old position, which would otherwise be mixed into the
    // new one.
    aacCodec().flushBuffers(decoder);
    // For frame 2500 with 1024 per packet, k is 2: packet 1 is decoded and dropped, packet 2 is
    // kept, and (2500 - 2048) * 2 = 904 stereo samples of it are skipped.
    const int64 k = start / framesPerPacket;
    // The frame before sets up the overlap the first frame decodes against.
    if (k > 0)
        decodePacket((size_t)(k - 1), false);
    // Set here as well because the priming call may return before it moves nextPacket.
    nextPacket = (size_t)k;
    pcm.clear();
    if (decodePacket((size_t)k, true)) {
        const size_t skip = (size_t)(start - k * framesPerPacket) * channels;
        pcmPosition = skip < pcm.size() ? skip : pcm.size();
    }
}

int32 s3eAudioFileLinux::readAac(int64 start, uint32* packetsWanted, void* buffer, uint32* bytes)
{
    // The same variable carries the request in and the number delivered out, so the request is
    // saved first.
    const uint32 want = *packetsWanted;
    *packetsWanted = 0;
    *bytes = 0;
    // Reading at or past the end is not an error: the status is 0 with no packets, as in the other
    // readers.
    if (start < 0 || start >= frames)
        return 0;
    // A read that continues the last one skips the seek and so keeps the decoder's state and the
    // samples left in pcm.
    if (start != nextFrame)
        seekAac(start);
    int16* out = static_cast<int16*>(buffer);
    uint32 done = 0;
    while (done < want && nextFrame + done < frames) {
        // A damaged frame leaves pcm empty, and the loop then goes on to the packet after it.
        // decodePacket gives false when no packets are left, which ends the loop.
        if (pcmPosition >= pcm.size()) {
            if (wholeInMemory)
                break;
            pcm.clear();
            pcmPosition = 0;
            if (!decodePacket(nextPacket, true))
                break;
            continue;
        }
        const size_t available = (pcm.size() - pcmPosition) / channels;
        uint32 n = want - done;
        if (n > available)
            n = (uint32)available;
        // Keeps the delivery within the length reported on opening, even if the decoder has more
        // samples.
        if ((int64)n > frames - nextFrame - done)
            n = (uint32)(frames - nextFrame - done);
        std::memcpy(out + (size_t)done * channels, pcm.data() + pcmPosition, (size_t)n * channels * 2);
        pcmPosition += (size_t)n * channels;
        done += n;
    }
    nextFrame += done;
    *packetsWanted = done;
    *bytes = done * channels * 2;
    return 0;
}

int32 s3eAudioFileLinux::readWav(int64 start, uint32* packets, void* buffer, uint32* bytes)
{
    int64 count = *packets;
    if (start >= frames || start < 0)
        count = 0;
    else if (count > frames - start)
        count = frames - start;
    // WAV needs no decoder state: any start turns directly into a byte offset.
    raw.resize((size_t)(count * blockAlign));
    const uint32 got = count ? source.read(dataOffset + start * blockAlign, (uint32)raw.size(), raw.data()) : 0;
    // After a short read just the complete frames are converted and reported.
    const uint32 whole = got / blockAlign;
    const uint32 samples = whole * channels;
    int16* out = static_cast<int16*>(buffer);
    const uint8* in = raw.data();
    const uint32 step = bits / 8;
    // Each source sample becomes 16 bits. For 24-bit and 32-bit integers the upper two bytes are
    // used and the lower ones dropped.
    for (uint32 i = 0; i < samples; ++i, in += step) {
        int32 v = 0;
        // 8-bit WAV is unsigned with its middle at 128: 0 gives -32768, 128 gives 0 and 255 gives
        // 32512.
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
        // A failed seek reads as no data. nextFrame is unchanged, so the next read at that start
        // tries again.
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
        // Added before the status is tested, because the last bytes can arrive together with the
        // end of the stream.
        filled += (uint32)done;
        // Counts passes in a row without data. A change of format yields none and is harmless, but
        // 64 such passes end the read.
        idle = done ? 0 : idle + 1;
        if (r == MPG123_DONE || (r != MPG123_OK && r != MPG123_NEW_FORMAT && r != MPG123_NEED_MORE))
            break;
        // The reader has no more bytes to give, so waiting for input would not help.
        if (r == MPG123_NEED_MORE && done == 0)
            break;
    }
    const uint32 whole = filled / frameBytes;
    *packets = whole;
    *bytes = whole * frameBytes;
    nextFrame += whole;
    // The decoder now stands inside a frame. -1 equals no valid start, so the next read has to
    // seek.
    if (filled % frameBytes)
        nextFrame = -1;  // resynchronise at the next read
    return 0;
}

int32 s3eAudioFileLinux::openOgg()
{
    readPosition = 0;
    // No close function is given: the source belongs to the object, and ov_clear must not close
    // it.
    const ov_callbacks callbacks = {oggRead, oggSeek, nullptr, oggTell};
    const int opened = ov_open_callbacks(this, &vorbis, nullptr, 0, callbacks);
    if (opened != 0) {
        S3E_TRACE("AUDIO", "Not an Ogg Vorbis stream that can be decoded (%d)", opened);
        return kInvalidFile;
    }
    // Set as soon as the stream is open, so that the failures below still release it through the
    // destructor.
    ogg = true;
    const vorbis_info* info = ov_info(&vorbis, -1);
    // A stream that cannot seek gets a negative length and is refused below, since reading from
    // any start depends on seeking.
    const ogg_int64_t length = ov_seekable(&vorbis) ? ov_pcm_total(&vorbis, -1) : OV_EINVAL;
    if (!info || length <= 0) {
        S3E_TRACE("AUDIO", "An Ogg Vorbis stream without a length (%lld)", (long long)length);
        return kInvalidFile;
    }
    if (info->channels < 1 || info->channels > 2 || info->rate < 1000 || info->rate > 192000)
        return kTypeUnsupported;
    channels = (uint32)info->channels;
    rate = (uint32)info->rate;
    frames = (int64)length;
    nextFrame = 0;
    return 0;
}

int32 s3eAudioFileLinux::readOgg(int64 start, uint32* packets, void* buffer, uint32* bytes)
{
    const uint32 frameBytes = channels * 2;
    const uint32 want = *packets * frameBytes;
    *packets = 0;
    *bytes = 0;
    if (start < 0 || start >= frames)
        return 0;
    if (start != nextFrame) {
        if (ov_pcm_seek(&vorbis, (ogg_int64_t)start) != 0)
            return 0;
        nextFrame = start;
    }
    char* out = static_cast<char*>(buffer);
    uint32 filled = 0;
    // A hole in the stream yields nothing and is passed; the end or an error ends the data,
    // and so does a chained stream of another layout, which would be misread as this one.
    for (int idle = 0; filled < want && idle < 64;) {
        int section = 0;
        const uint32 room = want - filled;
        // Asks for little-endian, signed 16-bit samples. One call may deliver far less than the
        // room given, hence the loop; the cap keeps the size within an int.
        const long n =
            ov_read(&vorbis, out + filled, (int)(room > 0x40000000u ? 0x40000000u : room), 0, 2, 1, &section);
        if (n == 0 || (n < 0 && n != OV_HOLE))
            break;
        const vorbis_info* info = ov_info(&vorbis, section);
        // Tested before the bytes are counted, so samples of another layout may lie in the buffer
        // but are not reported.
        if (!info || (uint32)info->channels != channels || (uint32)info->rate != rate)
            break;
        idle = n > 0 ? 0 : idle + 1;
        if (n > 0)
            filled += (uint32)n;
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
    auto f = std::make_unique<s3eAudioFileLinux>();
    // Handed over at once, so a failed open closes the file as well.
    f->source.host = host;
    // If the end cannot be found the size stays 0, nothing can be read, and the file is refused as
    // unsupported.
    if (fseeko(host, 0, SEEK_END) == 0)
        f->source.size = (int64)ftello(host);
    return finishOpen(std::move(f), file);
}

int32 s3eAudioFileOpenWithCallbacks(void* user, s3eAudioFileReadProc read, s3eAudioFileGetSizeProc getSize,
                                    s3eAudioFileLinux** file)
{
    if (!read || !getSize || !file)
        return S3E_AQ_ERR_PARAM;
    auto f = std::make_unique<s3eAudioFileLinux>();
    // The callback and its user pointer are used for as long as the file is open, so they must
    // stay valid until s3eAudioFileClose.
    f->source.user = user;
    f->source.readProc = read;
    f->source.size = getSize(user);
    return finishOpen(std::move(f), file);
}

void s3eAudioFileClose(s3eAudioFileLinux* file)
{
    delete file;
}

int32 s3eAudioFileGetDataFormat(s3eAudioFileLinux* file, s3eAudioStreamFormat* format)
{
    if (!file || !format)
        return S3E_AQ_ERR_PARAM;
    // Describes what the readers deliver, not what the file holds: a 24-bit stereo WAV is also
    // reported as 16 bits with 4 bytes per frame.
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

int32 s3eAudioFileReadPackets(s3eAudioFileLinux* file, int64 startPacket, uint32* packets, void* buffer, uint32* bytes)
{
    // On entry packets holds the number of frames wanted, and the buffer must have room for that
    // many times channels * 2 bytes. On return it holds the number delivered, which may be
    // smaller.
    if (!file || !packets || !buffer || !bytes)
        return S3E_AQ_ERR_PARAM;
    if (file->aac)
        return file->readAac(startPacket, packets, buffer, bytes);
    if (file->ogg)
        return file->readOgg(startPacket, packets, buffer, bytes);
    return file->mp3 ? file->readMp3(startPacket, packets, buffer, bytes)
                     : file->readWav(startPacket, packets, buffer, bytes);
}
