// The serialization formatter over a Kiln::BitStream. It writes whole bytes only, so its
// data is a plain byte sequence: each value in its little-endian memory order, with no
// gaps and no tags. A read past the end of the stream reads nothing, leaves the value as it
// was and returns 1.
#ifndef KILN_BIT_STREAM_FORMATTER_H
#define KILN_BIT_STREAM_FORMATTER_H

#include "Kiln/Serialization/KilnSerializationFormatter.h"

namespace Kiln {

class BitStream;

class BitStreamFormatter : public SerializationFormatter {
public:
    // The stream is not owned and must outlive the formatter.
    explicit BitStreamFormatter(BitStream* stream) : stream(stream) {}
    ~BitStreamFormatter() override;

    // One byte, 0 or 1; read back as true exactly for 1.
    SerializationResult Transfer(bool& value, bool write) override;
    SerializationResult Transfer(char& value, bool write) override;
    SerializationResult Transfer(unsigned char& value, bool write) override;
    SerializationResult Transfer(short& value, bool write) override;
    SerializationResult Transfer(unsigned short& value, bool write) override;
    SerializationResult Transfer(int& value, bool write) override;
    SerializationResult Transfer(unsigned int& value, bool write) override;
    SerializationResult Transfer(long& value, bool write) override;
    SerializationResult Transfer(unsigned long& value, bool write) override;
    SerializationResult Transfer(long long& value, bool write) override;
    SerializationResult Transfer(unsigned long long& value, bool write) override;
    SerializationResult Transfer(float& value, bool write) override;
    SerializationResult Transfer(double& value, bool write) override;
    // As the 8-byte double.
    SerializationResult Transfer(long double& value, bool write) override;
    using SerializationFormatter::Transfer;
    // The tree's binary string (LZ4 mode) as an int length and that many bytes; a null
    // tree travels as length 0 and reads back as null.
    SerializationResult Transfer(Ptr<Config>& value, bool write) override;

    SerializationResult OpenSection(char const* key) override;
    SerializationResult CloseSection(char const* key) override;
    SerializationResult OpenSequence(char const* key) override;
    SerializationResult CloseSequence() override;
    SerializationResult DelimSequence() override;
    SerializationResult OpenMapping(char const* key) override;
    SerializationResult CloseMapping() override;
    SerializationResult DelimMapping() override;

    void SeekToBegRead() override;
    // What was written is given up; the next write starts at the beginning.
    void SeekToBegWrite() override;
    // Whole bytes from the (rounded up) read position to the end of what was written.
    unsigned int GetRemainingRawSize() override;
    void GetRemainingRawData(void* destination) override;

    BitStream* GetStream() const { return stream; }

private:
    SerializationResult Bytes(void* value, unsigned long size, bool write);

    BitStream* stream;
};

}  // namespace Kiln

#endif
