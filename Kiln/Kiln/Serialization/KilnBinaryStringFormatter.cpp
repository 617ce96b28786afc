#include "Kiln/Serialization/KilnBinaryStringFormatter.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <cstring>
#include <sstream>

namespace Kiln {

template <class Stream>
BinFormatter<Stream>::~BinFormatter() = default;

template <class Stream>
SerializationResult BinFormatter<Stream>::Bytes(void* value, long size, bool write) {
    if (write) {
        stream->write(static_cast<char const*>(value), size);
    } else {
        // Into a copy first: a short read leaves the value as it was.
        char bytes[8];
        stream->read(bytes, size);
        if (!stream->fail() && !stream->bad()) std::memcpy(value, bytes, static_cast<std::size_t>(size));
    }
    return (stream->fail() || stream->bad()) ? SERIALIZATION_FORMATTER_FAILED : SERIALIZATION_OK;
}

template <class Stream>
SerializationResult BinFormatter<Stream>::Transfer(bool& value, bool write) {
    unsigned char byte = value ? 1 : 0;
    SerializationResult r = Bytes(&byte, 1, write);
    if (!write && r == SERIALIZATION_OK) value = byte != 0;
    return r;
}

template <class Stream>
SerializationResult BinFormatter<Stream>::Transfer(char& value, bool write) {
    return Bytes(&value, sizeof value, write);
}

template <class Stream>
SerializationResult BinFormatter<Stream>::Transfer(unsigned char& value, bool write) {
    return Bytes(&value, sizeof value, write);
}

template <class Stream>
SerializationResult BinFormatter<Stream>::Transfer(short& value, bool write) {
    return Bytes(&value, sizeof value, write);
}

template <class Stream>
SerializationResult BinFormatter<Stream>::Transfer(unsigned short& value, bool write) {
    return Bytes(&value, sizeof value, write);
}

template <class Stream>
SerializationResult BinFormatter<Stream>::Transfer(int& value, bool write) {
    return Bytes(&value, sizeof value, write);
}

template <class Stream>
SerializationResult BinFormatter<Stream>::Transfer(unsigned int& value, bool write) {
    return Bytes(&value, sizeof value, write);
}

template <class Stream>
SerializationResult BinFormatter<Stream>::Transfer(long& value, bool write) {
    static_assert(sizeof(long) == 8, "long travels as 8 bytes");
    return Bytes(&value, sizeof value, write);
}

template <class Stream>
SerializationResult BinFormatter<Stream>::Transfer(unsigned long& value, bool write) {
    return Bytes(&value, sizeof value, write);
}

template <class Stream>
SerializationResult BinFormatter<Stream>::Transfer(long long& value, bool write) {
    return Bytes(&value, sizeof value, write);
}

template <class Stream>
SerializationResult BinFormatter<Stream>::Transfer(unsigned long long& value, bool write) {
    return Bytes(&value, sizeof value, write);
}

template <class Stream>
SerializationResult BinFormatter<Stream>::Transfer(float& value, bool write) {
    return Bytes(&value, sizeof value, write);
}

template <class Stream>
SerializationResult BinFormatter<Stream>::Transfer(double& value, bool write) {
    return Bytes(&value, sizeof value, write);
}

template <class Stream>
SerializationResult BinFormatter<Stream>::Transfer(long double& value, bool write) {
    double narrow = static_cast<double>(value);
    SerializationResult r = Bytes(&narrow, sizeof narrow, write);
    if (!write && r == SERIALIZATION_OK) value = narrow;
    return r;
}

template <class Stream>
SerializationResult BinFormatter<Stream>::Transfer(Ptr<Config>& value, bool write) {
    if (write) {
        // A null tree travels as no bytes and reads back as null.
        String bytes;
        if (value) value->SaveAsBinaryString(bytes, Config::COMPRESSION_LZ4);
        int length = bytes.length();
        if (SerializationResult r = Transfer(length, true)) return r;
        return Bytes(const_cast<char*>(bytes.c_str()), length, true);
    }
    int length = 0;
    if (SerializationResult r = Transfer(length, false)) return r;
    if (length < 0) return SERIALIZATION_OUT_OF_RANGE;
    // Never allocate for bytes the stream does not hold.
    if (static_cast<unsigned int>(length) > GetRemainingRawSize()) return SERIALIZATION_FORMATTER_FAILED;
    String bytes;
    char* target = bytes.setLength(static_cast<unsigned long>(length));
    stream->read(target, length);
    if (stream->fail() || stream->bad()) return SERIALIZATION_FORMATTER_FAILED;
    value = Config::LoadFromBinaryString(bytes, Config::COMPRESSION_LZ4);
    return SERIALIZATION_OK;
}

template <class Stream>
SerializationResult BinFormatter<Stream>::OpenSection(char const*) {
    return SERIALIZATION_OK;
}

template <class Stream>
SerializationResult BinFormatter<Stream>::CloseSection(char const*) {
    return SERIALIZATION_OK;
}

template <class Stream>
SerializationResult BinFormatter<Stream>::OpenSequence(char const*) {
    return SERIALIZATION_OK;
}

template <class Stream>
SerializationResult BinFormatter<Stream>::CloseSequence() {
    return SERIALIZATION_OK;
}

template <class Stream>
SerializationResult BinFormatter<Stream>::DelimSequence() {
    return SERIALIZATION_OK;
}

template <class Stream>
SerializationResult BinFormatter<Stream>::OpenMapping(char const*) {
    return SERIALIZATION_OK;
}

template <class Stream>
SerializationResult BinFormatter<Stream>::CloseMapping() {
    return SERIALIZATION_OK;
}

template <class Stream>
SerializationResult BinFormatter<Stream>::DelimMapping() {
    return SERIALIZATION_OK;
}

template <class Stream>
void BinFormatter<Stream>::SeekToBegRead() {
    stream->seekg(0);
}

template <class Stream>
void BinFormatter<Stream>::SeekToBegWrite() {
    stream->seekp(0);
}

template <class Stream>
unsigned int BinFormatter<Stream>::GetRemainingRawSize() {
    if (stream->fail() || stream->bad()) return 0;
    auto const position = stream->tellg();
    if (position < 0) return 0;
    stream->seekg(0, std::ios_base::end);
    auto const end = stream->tellg();
    stream->seekg(position);
    if (end < position) return 0;
    return static_cast<unsigned int>(end - position);
}

template <class Stream>
void BinFormatter<Stream>::GetRemainingRawData(void* destination) {
    unsigned int const size = GetRemainingRawSize();
    if (size == 0) return;
    auto const position = stream->tellg();
    stream->read(static_cast<char*>(destination), size);
    stream->clear(stream->rdstate() & ~std::ios_base::eofbit);
    stream->seekg(position);
}

template class BinFormatter<std::stringstream>;

}  // namespace Kiln
