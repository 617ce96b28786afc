/*
 * Moves raw bytes between values and memory, with one path for all cases the inline code in the
 * header does not take. Small values wait in the held buffer, and Bytes flushes them before it
 * does anything else, so the string keeps the order of the calls. Once failed is set nothing in
 * this code clears it.
 */
#include "Kiln/Serialization/KilnBinaryBufferFormatter.h"

#include "Kiln/KilnString.h"

#include <climits>
#include <cstring>

namespace Kiln {

BinaryBufferFormatter::~BinaryBufferFormatter()
{
    Flush();
}

void BinaryBufferFormatter::Flush()
{
    // writeAt stays as it is, because Hold already moved it past the held bytes; after the append
    // it equals the string's size again.
    if (heldCount > 0 && out)
        out->append(held, heldCount);
    heldCount = 0;
}

SerializationResult BinaryBufferFormatter::Bytes(void* value, unsigned long count, bool write)
{
    // Everything written before comes first.
    Flush();
    if (failed)
        return SERIALIZATION_FORMATTER_FAILED;
    if (write) {
        if (!out) {
            failed = true;
            return SERIALIZATION_FORMATTER_FAILED;
        }
        char const* bytes = static_cast<char const*>(value);
        if (writeAt == out->size())
            out->append(bytes, count);
        else
            out->replace(writeAt, count < out->size() - writeAt ? count : out->size() - writeAt, bytes, count);
        writeAt += count;
        return SERIALIZATION_OK;
    }
    // A short read leaves the value as it was.
    if (count > size - position) {
        failed = true;
        return SERIALIZATION_FORMATTER_FAILED;
    }
    std::memcpy(value, data + position, count);
    position += count;
    return SERIALIZATION_OK;
}

SerializationResult BinaryBufferFormatter::WriteChars(char const* chars, int count)
{
    if (count <= 0)
        return SERIALIZATION_OK;
    return Bytes(const_cast<char*>(chars), static_cast<unsigned long>(count), true);
}

// A count of 0 or less leaves value untouched; it is not emptied.
SerializationResult BinaryBufferFormatter::ReadChars(String& value, int count)
{
    if (count <= 0)
        return failed ? SERIALIZATION_FORMATTER_FAILED : SERIALIZATION_OK;
    if (failed || static_cast<std::size_t>(count) > size - position) {
        failed = true;
        return SERIALIZATION_FORMATTER_FAILED;
    }
    // A short text is made in place, without the general copy.
    value = String(data + position, count);
    position += static_cast<std::size_t>(count);
    return SERIALIZATION_OK;
}

void BinaryBufferFormatter::SeekToBegRead()
{
    if (!failed)
        position = 0;
}

void BinaryBufferFormatter::SeekToBegWrite()
{
    Flush();
    // writeStart is the string's length when the formatter was made, so text that was there before
    // is kept.
    if (!failed)
        writeAt = writeStart;
}

unsigned int BinaryBufferFormatter::GetRemainingRawSize()
{
    if (failed || position >= size)
        return 0;
    std::size_t const remaining = size - position;
    return remaining > UINT_MAX ? UINT_MAX : static_cast<unsigned int>(remaining);
}

// The read position does not move. The destination needs room for GetRemainingRawSize bytes.
void BinaryBufferFormatter::GetRemainingRawData(void* destination)
{
    unsigned int const remaining = GetRemainingRawSize();
    if (remaining > 0)
        std::memcpy(destination, data + position, remaining);
}

}  // namespace Kiln
