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

#include "Kiln/Serialization/KilnSerializationFormatter.h"

#include <iosfwd>

namespace Kiln {

template <class Stream>
class BinFormatter : public SerializationFormatter {
public:
    // The stream is not owned and must outlive the formatter.
    explicit BinFormatter(Stream* stream) : stream(stream) {}
    ~BinFormatter() override;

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
    // The tree's binary string (LZ4 mode) as an int length and that many bytes.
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
    // Later writes overwrite the content from the start; the bytes beyond stay.
    void SeekToBegWrite() override;
    unsigned int GetRemainingRawSize() override;
    void GetRemainingRawData(void* destination) override;

    Stream* GetStream() const { return stream; }

private:
    SerializationResult Bytes(void* value, long size, bool write);

    Stream* stream;
};

extern template class BinFormatter<std::stringstream>;

}  // namespace Kiln

#endif
