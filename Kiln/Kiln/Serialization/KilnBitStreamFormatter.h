// The serialization formatter over a Kiln::BitStream. It writes whole bytes only, so its
// data is a plain byte sequence: each value in its little-endian memory order, with no
// gaps and no tags. A read past the end of the stream reads nothing, leaves the value as it
// was and returns 1.
#ifndef KILN_BIT_STREAM_FORMATTER_H
#define KILN_BIT_STREAM_FORMATTER_H

#include "Kiln/Serialization/KilnByteFormatter.h"

namespace Kiln {

class BitStream;

class BitStreamFormatter : public ByteFormatter {
public:
    // The stream is not owned and must outlive the formatter.
    explicit BitStreamFormatter(BitStream* stream) : stream(stream) {}
    ~BitStreamFormatter() override;

    void SeekToBegRead() override;
    // What was written is given up; the next write starts at the beginning.
    void SeekToBegWrite() override;
    // Whole bytes from the (rounded up) read position to the end of what was written.
    unsigned int GetRemainingRawSize() override;
    void GetRemainingRawData(void* destination) override;

    BitStream* GetStream() const { return stream; }

protected:
    SerializationResult Bytes(void* value, unsigned long size, bool write) override;
    // Only the byte 1 reads as true.
    bool BoolFromByte(unsigned char byte) const override { return byte == 1; }

private:
    BitStream* stream;
};

}  // namespace Kiln

#endif
