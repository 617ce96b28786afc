// Kiln::BinaryBufferFormatter: the byte layout of Kiln::BinFormatter (raw little-endian
// values back to back, any bool byte but 0 reading as true) over plain memory instead of a
// stream: writing appends to a string, reading walks a block of bytes in place. Records
// written and read one after another in great numbers (event logs) go through it, where a
// stream's state checks and copies would cost more than the values.
//
// A formatter made for writing reads nothing, one made for reading writes nothing. As with
// the stream, a transfer returns 1 once the formatter has failed (reading past the end, for
// one), and every later transfer does too.
//
// A Kiln::Serializer made over this class (not over its base) moves values through Value,
// Chars and ReadChars and skips the structure calls: the same bytes, without a virtual call
// per field. What it writes that way may wait in the formatter and reach the string when
// the formatter ends, when Flush is called, or before any of its other calls writes; a
// writer that looks at the string before then sees it missing.
#ifndef KILN_BINARY_BUFFER_FORMATTER_H
#define KILN_BINARY_BUFFER_FORMATTER_H

#include "Kiln/KilnString.h"
#include "Kiln/Serialization/KilnByteFormatter.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>

namespace Kiln {

class BinaryBufferFormatter final : public ByteFormatter {
public:
    // Appends to the string, which is not owned and must outlive the formatter.
    explicit BinaryBufferFormatter(std::string* out) : out(out), writeStart(out ? out->size() : 0), writeAt(writeStart)
    {
    }
    // Reads the size bytes at data, which must outlive the formatter.
    BinaryBufferFormatter(char const* data, std::size_t size) : data(data), size(data ? size : 0) {}
    // Hands over the values still held back.
    ~BinaryBufferFormatter() override;

    // Back to the first byte, unless the formatter has failed.
    void SeekToBegRead() override;
    // Later writes overwrite what this formatter wrote from its start; the bytes beyond stay.
    void SeekToBegWrite() override;
    unsigned int GetRemainingRawSize() override;
    void GetRemainingRawData(void* destination) override;
    SerializationResult WriteChars(char const* chars, int count) override;
    // The values records are made of, straight to the bytes without a second dispatch.
    SerializationResult Transfer(char& value, bool write) override { return Bytes(&value, sizeof value, write); }
    SerializationResult Transfer(int& value, bool write) override { return Bytes(&value, sizeof value, write); }
    SerializationResult Transfer(unsigned int& value, bool write) override
    {
        return Bytes(&value, sizeof value, write);
    }
    SerializationResult Transfer(long long& value, bool write) override { return Bytes(&value, sizeof value, write); }
    SerializationResult Transfer(float& value, bool write) override { return Bytes(&value, sizeof value, write); }
    using ByteFormatter::Transfer;

    // Transfer without the virtual call: a number of fixed size goes straight to or from the
    // bytes; anything else takes its Transfer.
    template <class T>
    KILN_INLINE SerializationResult Value(T& value, bool write)
    {
        if constexpr (std::is_same_v<T, bool>) {
            unsigned char byte = value ? 1 : 0;
            if (write)
                return Put<1>(&byte);
            SerializationResult const r = Take<1>(&byte);
            if (r == SERIALIZATION_OK)
                value = BoolFromByte(byte);
            return r;
        } else if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, long double>) {
            return write ? Put<sizeof(T)>(&value) : Take<sizeof(T)>(&value);
        } else {
            return Transfer(value, write);
        }
    }
    // WriteChars for the serializer: short texts are held back with the values.
    KILN_INLINE SerializationResult Chars(char const* chars, int count)
    {
        if (count <= 0)
            return SERIALIZATION_OK;
        if (Hold(chars, static_cast<std::size_t>(count)))
            return SERIALIZATION_OK;
        return Bytes(const_cast<char*>(chars), static_cast<unsigned long>(count), true);
    }
    // Reads count characters into value at once. Bytes that run out fail the formatter and
    // leave value as it was.
    SerializationResult ReadChars(String& value, int count);
    // Appends to the string what Value and Chars hold back.
    void Flush();

    bool Failed() const { return failed; }
    // The offset of the next byte to read, or -1 once failed.
    long long ReadOffset() const { return failed ? -1 : static_cast<long long>(position); }
    // Failed, or every byte read.
    bool AtEnd() const { return failed || position >= size; }

protected:
    SerializationResult Bytes(void* value, unsigned long count, bool write) override;
    bool BoolFromByte(unsigned char byte) const override { return byte != 0; }

private:
    // The common case inline: appending at the end, or reading with the bytes there. Every
    // other case, failures included, goes through Bytes. Appended values are held back and
    // handed over together: one string append per record instead of one per value.
    template <std::size_t N>
    KILN_INLINE SerializationResult Put(void const* bytes)
    {
        if (Hold(bytes, N))
            return SERIALIZATION_OK;
        return Bytes(const_cast<void*>(bytes), N, true);
    }
    // False, holding nothing, unless the bytes go at the string's end and fit the room.
    KILN_INLINE bool Hold(void const* bytes, std::size_t count)
    {
        if (failed || !out || count > sizeof held - heldCount || writeAt != out->size() + heldCount)
            return false;
        std::memcpy(held + heldCount, bytes, count);
        heldCount += count;
        writeAt += count;
        return true;
    }
    template <std::size_t N>
    KILN_INLINE SerializationResult Take(void* value)
    {
        if (failed || N > size - position)
            return Bytes(value, N, false);
        std::memcpy(value, data + position, N);
        position += N;
        return SERIALIZATION_OK;
    }

    std::string* out = nullptr;
    std::size_t writeStart = 0;
    std::size_t writeAt = 0;
    char const* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
    bool failed = false;
    // Values that follow the string's last byte, not yet appended to it.
    char held[256];
    std::size_t heldCount = 0;
};

}  // namespace Kiln

#endif
