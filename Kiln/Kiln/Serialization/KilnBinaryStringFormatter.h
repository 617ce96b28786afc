// Kiln::BinFormatter, the binary-string formatter: every value as its raw little-endian
// bytes in an in-memory byte stream, back to back, with no tags; strings as a 32-bit length
// and their bytes. Settings files, saved ships and campaigns, event logs and the binary
// form of configuration trees are written with it.
//
// The stream type is a template argument; the engine uses std::stringstream, instantiated
// once in the library (include <sstream> where you make the stream):
//
//     std::stringstream stream;
//     Kiln::BinFormatter<std::stringstream> formatter(&stream);
//     Kiln::Serializer serializer(&formatter);
//
// A transfer returns 1 once the stream has failed (reading past the end, for one); the
// failure is not cleared, so every later transfer on the stream returns 1 as well.
#ifndef KILN_BINARY_STRING_FORMATTER_H
#define KILN_BINARY_STRING_FORMATTER_H

#include "Kiln/Serialization/KilnByteFormatter.h"

#include <iosfwd>

namespace Kiln {

template <class Stream>
class BinFormatter : public ByteFormatter {
public:
    // The stream is not owned and must outlive the formatter.
    explicit BinFormatter(Stream* stream) : stream(stream) {}
    ~BinFormatter() override;

    void SeekToBegRead() override;
    // Later writes overwrite the content from the start; the bytes beyond stay.
    void SeekToBegWrite() override;
    unsigned int GetRemainingRawSize() override;
    void GetRemainingRawData(void* destination) override;

    Stream* GetStream() const { return stream; }
    // The bytes as they are, in one write.
    SerializationResult WriteChars(char const* chars, int count) override;

protected:
    SerializationResult Bytes(void* value, unsigned long size, bool write) override;
    // Any byte but 0 reads as true.
    bool BoolFromByte(unsigned char byte) const override { return byte != 0; }

private:
    Stream* stream;
};

extern template class BinFormatter<std::stringstream>;

}  // namespace Kiln

#endif
