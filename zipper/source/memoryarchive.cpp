// minizip file functions over a read-only block of memory.
#include "ziputils.h"

#include <minizip/unzip.h>

#include <cstring>
#include <new>

namespace ziputils {

namespace {

// Borrowed bytes: nothing here copies or frees them.
struct MemoryBlock {
    unsigned char const* data;
    ZPOS64_T size;
};

// One open stream. The position never exceeds block.size; memorySeek and memoryRead keep it so,
// and memoryRead's subtraction depends on it.
struct MemoryCursor {
    MemoryBlock block;
    ZPOS64_T position;
};

// minizip hands the "path" given to unzOpen2_64 through to this callback untouched, so name is
// really a pointer to a MemoryBlock.
voidpf ZCALLBACK memoryOpen(voidpf, void const* name, int mode)
{
    if (!name || (mode & ZLIB_FILEFUNC_MODE_WRITE))
        return nullptr;
    MemoryCursor* cursor = new (std::nothrow) MemoryCursor;
    if (!cursor)
        return nullptr;
    // Copied by value, because the block that unzOpenBuffer points to is a local that ends when it
    // returns.
    cursor->block = *static_cast<MemoryBlock const*>(name);
    cursor->position = 0;
    return cursor;
}

uLong ZCALLBACK memoryRead(voidpf, voidpf stream, void* buffer, uLong size)
{
    MemoryCursor* cursor = static_cast<MemoryCursor*>(stream);
    ZPOS64_T const left = cursor->block.size - cursor->position;
    // A request for 100 bytes with 30 left returns 30, and 0 at the end. left is narrowed only
    // when it is no larger than size, so the cast loses nothing.
    uLong const count = size < left ? size : static_cast<uLong>(left);
    if (count > 0)
        std::memcpy(buffer, cursor->block.data + cursor->position, count);
    cursor->position += count;
    return count;
}

uLong ZCALLBACK memoryWrite(voidpf, voidpf, void const*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK memoryTell(voidpf, voidpf stream)
{
    return static_cast<MemoryCursor*>(stream)->position;
}

// Refuses a target outside the block and leaves the position unchanged. With size 100 and base 90,
// offset 10 lands on the end and is accepted, while offset 20 fails because 90 > 80. Testing
// offset against the size first keeps the subtraction from wrapping.
long ZCALLBACK memorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    MemoryCursor* cursor = static_cast<MemoryCursor*>(stream);
    ZPOS64_T base;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        base = 0;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = cursor->position;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = cursor->block.size;
        break;
    default:
        return -1;
    }
    // Offsets are unsigned here; a position past the end (or a wrap-around) is refused.
    if (offset > cursor->block.size || base > cursor->block.size - offset)
        return -1;
    cursor->position = base + offset;
    return 0;
}

int ZCALLBACK memoryClose(voidpf, voidpf stream)
{
    delete static_cast<MemoryCursor*>(stream);
    return 0;
}

// No error state is kept; failures show as short counts from memoryRead or -1 from memorySeek.
int ZCALLBACK memoryError(voidpf, voidpf)
{
    return 0;
}

// The fixed part of a zip end record; the comment after it has a 16-bit length, hence the limit
// below.
constexpr unsigned long kEndRecordSize = 22;
constexpr unsigned long kMaxCommentSize = 0xffff;

// The archive's end record must be there whole, its comment running exactly to the end
// of the block: minizip itself accepts a record cut short.
bool endsWithCompleteEndRecord(unsigned char const* data, unsigned long length)
{
    if (length < kEndRecordSize)
        return false;
    // The highest offset at which a whole record fits. A length of 70000 gives last 69978 and
    // first 4443; a length of 100 gives 78 and 0.
    unsigned long const last = length - kEndRecordSize;
    unsigned long const first = last > kMaxCommentSize ? last - kMaxCommentSize : 0;
    // p starts one past last and drops inside the test, so the body sees last down to first, and
    // the unsigned loop still ends when first is 0.
    for (unsigned long p = last + 1; p-- > first;) {
        if (data[p] != 'P' || data[p + 1] != 'K' || data[p + 2] != 5 || data[p + 3] != 6)
            continue;
        // Little-endian: bytes 5 and 1 mean 261. A signature that merely occurs inside the comment
        // text normally fails the length test below, and the search moves on towards the front.
        unsigned long const comment = data[p + 20] | (static_cast<unsigned long>(data[p + 21]) << 8);
        if (p + kEndRecordSize + comment == length)
            return true;
    }
    return false;
}

}  // namespace

void* unzOpenBuffer(void const* data, unsigned long length)
{
    if (!data || !endsWithCompleteEndRecord(static_cast<unsigned char const*>(data), length))
        return nullptr;
    // The address of this local stands in for the file name; memoryOpen copies it during the call.
    MemoryBlock block{static_cast<unsigned char const*>(data), length};
    zlib_filefunc64_def functions;
    functions.zopen64_file = &memoryOpen;
    functions.zread_file = &memoryRead;
    functions.zwrite_file = &memoryWrite;
    functions.ztell64_file = &memoryTell;
    functions.zseek64_file = &memorySeek;
    functions.zclose_file = &memoryClose;
    functions.zerror_file = &memoryError;
    functions.opaque = nullptr;
    return unzOpen2_64(&block, &functions);
}

}  // namespace ziputils
