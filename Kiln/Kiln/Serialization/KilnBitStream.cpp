#include "Kiln/Serialization/KilnBitStream.h"

#include <cstdlib>
#include <cstring>

namespace Kiln {

namespace {

constexpr uint64_t kInlineBits = BitStream::kInlineBytes * 8ull;
// Growth doubles the capacity up to this many bits, then adds this many at a time.
constexpr uint64_t kGrowthStepBits = 1048576;

}  // namespace

BitStream::BitStream()
    : bitsUsed(0), bitsAllocated(kInlineBits), readOffset(0), inlineBuffer(), data(inlineBuffer), ownsData(true)
{
}

BitStream::BitStream(unsigned int bytes) : BitStream()
{
    if (bytes > kInlineBytes) {
        if (auto* block = static_cast<unsigned char*>(std::malloc(bytes))) {
            data = block;
            bitsAllocated = 8ull * bytes;
        }
    }
}

BitStream::BitStream(unsigned char* block, unsigned int length, bool copy) : BitStream()
{
    if (block == nullptr)
        length = 0;
    bitsUsed = bitsAllocated = 8ull * length;
    ownsData = copy;
    if (!copy) {
        data = block;
    } else if (length == 0) {
        data = nullptr;
    } else if (length < kInlineBytes) {
        std::memcpy(inlineBuffer, block, length);
        bitsAllocated = kInlineBits;
    } else if (auto* own = static_cast<unsigned char*>(std::malloc(length))) {
        std::memcpy(own, block, length);
        data = own;
    } else {
        // No storage: an empty stream rather than one that claims bytes it lacks.
        data = nullptr;
        bitsUsed = bitsAllocated = 0;
    }
}

BitStream::~BitStream()
{
    if (ownsData && data != inlineBuffer)
        std::free(data);
}

bool BitStream::TakeOwnership()
{
    if (ownsData)
        return true;
    uint64_t const bytes = (bitsAllocated + 7) / 8;
    unsigned char* const source = data;
    if (bytes <= kInlineBytes) {
        if (bytes > 0)
            std::memcpy(inlineBuffer, source, bytes);
        data = inlineBuffer;
        bitsAllocated = kInlineBits;
    } else {
        auto* own = static_cast<unsigned char*>(std::malloc(bytes));
        if (own == nullptr)
            return false;
        std::memcpy(own, source, bytes);
        data = own;
    }
    ownsData = true;
    return true;
}

bool BitStream::AddBitsAndReallocate(unsigned long count)
{
    if (!TakeOwnership())
        return false;
    uint64_t const total = bitsUsed + count;
    if (total < bitsUsed)
        return false;
    if (total == 0)
        return true;
    if (bitsAllocated != 0 && (bitsAllocated - 1) / 8 >= (total - 1) / 8)
        return true;

    uint64_t const capacity = total <= kGrowthStepBits ? 2 * total : total + kGrowthStepBits;
    if (capacity < total)
        return false;
    uint64_t const bytes = (capacity + 7) / 8;
    if (data != inlineBuffer) {
        auto* grown = static_cast<unsigned char*>(std::realloc(data, bytes));
        if (grown == nullptr)
            return false;
        data = grown;
    } else if (bytes > kInlineBytes) {
        auto* block = static_cast<unsigned char*>(std::malloc(bytes));
        if (block == nullptr)
            return false;
        uint64_t used = (bitsAllocated + 7) / 8;
        std::memcpy(block, inlineBuffer, used < kInlineBytes ? used : kInlineBytes);
        data = block;
    }
    if (capacity > bitsAllocated)
        bitsAllocated = capacity;
    return true;
}

bool BitStream::WriteBits(unsigned char const* source, unsigned long count, bool rightAligned)
{
    if (count == 0)
        return true;
    if (!AddBitsAndReallocate(count))
        return false;

    if (bitsUsed % 8 == 0 && count % 8 == 0) {
        std::memcpy(data + bitsUsed / 8, source, count / 8);
        bitsUsed += count;
        return true;
    }

    // The bits past the write position in its byte are ORed into: clear what a moved write
    // offset may have left there.
    if (unsigned int const used = static_cast<unsigned int>(bitsUsed % 8))
        data[bitsUsed / 8] = static_cast<unsigned char>(data[bitsUsed / 8] & ((0xFFu << (8 - used)) & 0xFFu));

    unsigned long remaining = count;
    while (remaining > 0) {
        unsigned int b = *source++;
        if (remaining < 8) {
            if (rightAligned)
                b <<= 8 - remaining;
            // Only the meaningful bits: the rest of the byte must stay clear for the next write.
            b &= (0xFFu << (8 - remaining)) & 0xFFu;
        }
        unsigned int const k = static_cast<unsigned int>(bitsUsed % 8);
        unsigned char* target = data + bitsUsed / 8;
        if (k == 0) {
            *target = static_cast<unsigned char>(b);
        } else {
            *target = static_cast<unsigned char>(*target | (b >> k));
            if (8 - k < remaining)
                target[1] = static_cast<unsigned char>((b << (8 - k)) & 0xFFu);
        }
        if (remaining >= 8) {
            bitsUsed += 8;
            remaining -= 8;
        } else {
            bitsUsed += remaining;
            remaining = 0;
        }
    }
    return true;
}

bool BitStream::ReadBits(unsigned char* destination, unsigned long count, bool rightAligned)
{
    if (count == 0)
        return false;
    uint64_t const available = bitsUsed > readOffset ? bitsUsed - readOffset : 0;
    if (count > available)
        return false;

    if (readOffset % 8 == 0 && count % 8 == 0) {
        std::memcpy(destination, data + readOffset / 8, count / 8);
        readOffset += count;
        return true;
    }

    std::memset(destination, 0, (count + 7) / 8);
    unsigned int const k = static_cast<unsigned int>(readOffset % 8);
    unsigned long remaining = count;
    for (unsigned char* out = destination; remaining > 0; ++out) {
        unsigned char const* from = data + readOffset / 8;
        unsigned int b = (static_cast<unsigned int>(from[0]) << k) & 0xFFu;
        if (k > 0 && remaining > 8 - k)
            b |= static_cast<unsigned int>(from[1]) >> (8 - k);
        if (remaining >= 8) {
            readOffset += 8;
            remaining -= 8;
        } else {
            b &= (0xFFu << (8 - remaining)) & 0xFFu;
            if (rightAligned)
                b >>= 8 - remaining;
            readOffset += remaining;
            remaining = 0;
        }
        *out = static_cast<unsigned char>(b);
    }
    return true;
}

void BitStream::SetWriteOffset(unsigned long bits)
{
    // Never past the storage: reads and copies trust bitsUsed.
    bitsUsed = bits < bitsAllocated ? bits : bitsAllocated;
}

void BitStream::SetReadOffset(unsigned long bits)
{
    readOffset = bits < bitsUsed ? bits : bitsUsed;
}

void BitStream::ReverseBytes(unsigned char* source, unsigned char* destination, unsigned int length)
{
    for (unsigned int i = 0; i < length; ++i)
        destination[i] = source[length - 1 - i];
}

void BitStream::ReverseBytesInPlace(unsigned char* block, unsigned int length)
{
    if (length < 2)
        return;
    for (unsigned int i = 0, j = length - 1; i < j; ++i, --j) {
        unsigned char const t = block[i];
        block[i] = block[j];
        block[j] = t;
    }
}

}  // namespace Kiln
