// Kiln::BinaryBufferFormatter: the byte layout of Kiln::BinFormatter (raw little-endian
// values back to back, any bool byte but 0 reading as true) over plain memory instead of a
// stream: writing appends to a string, reading walks a block of bytes in place. Records
// written and read one after another in great numbers (event logs) go through it, where a
// stream's state checks and copies would cost more than the values.
//
// A formatter made for writing reads nothing, one made for reading writes nothing. As with
// the stream, a transfer returns 1 once the formatter has failed (reading past the end, for
// one), and every later transfer does too.
#ifndef KILN_BINARY_BUFFER_FORMATTER_H
#define KILN_BINARY_BUFFER_FORMATTER_H

#include "Kiln/Serialization/KilnByteFormatter.h"

#include <cstddef>
#include <string>

namespace Kiln {

class BinaryBufferFormatter final : public ByteFormatter {
public:
    // Appends to the string, which is not owned and must outlive the formatter.
    explicit BinaryBufferFormatter(std::string* out) : out(out), writeStart(out ? out->size() : 0), writeAt(writeStart)
    {
    }
    // Reads the size bytes at data, which must outlive the formatter.
    BinaryBufferFormatter(char const* data, std::size_t size) : data(data), size(data ? size : 0) {}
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

    bool Failed() const { return failed; }
    // The offset of the next byte to read, or -1 once failed.
    long long ReadOffset() const { return failed ? -1 : static_cast<long long>(position); }
    // Failed, or every byte read.
    bool AtEnd() const { return failed || position >= size; }

protected:
    SerializationResult Bytes(void* value, unsigned long count, bool write) override;
    bool BoolFromByte(unsigned char byte) const override { return byte != 0; }

private:
    std::string* out = nullptr;
    std::size_t writeStart = 0;
    std::size_t writeAt = 0;
    char const* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
    bool failed = false;
};

}  // namespace Kiln

#endif
