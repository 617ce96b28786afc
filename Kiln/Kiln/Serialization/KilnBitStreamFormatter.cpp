#include "Kiln/Serialization/KilnBitStreamFormatter.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/Serialization/KilnBitStream.h"

#include <climits>
#include <cstring>

namespace Kiln {

BitStreamFormatter::~BitStreamFormatter() = default;

SerializationResult BitStreamFormatter::Bytes(void* value, unsigned long size, bool write) {
    bool const done = write ? stream->WriteBits(static_cast<unsigned char const*>(value), size * 8, true)
                            : stream->ReadBits(static_cast<unsigned char*>(value), size * 8, true);
    return done ? SERIALIZATION_OK : SERIALIZATION_FORMATTER_FAILED;
}

SerializationResult BitStreamFormatter::Transfer(bool& value, bool write) {
    unsigned char byte = value ? 1 : 0;
    SerializationResult r = Bytes(&byte, 1, write);
    if (!write && r == SERIALIZATION_OK) value = byte == 1;
    return r;
}

SerializationResult BitStreamFormatter::Transfer(char& value, bool write) {
    return Bytes(&value, sizeof value, write);
}

SerializationResult BitStreamFormatter::Transfer(unsigned char& value, bool write) {
    return Bytes(&value, sizeof value, write);
}

SerializationResult BitStreamFormatter::Transfer(short& value, bool write) {
    return Bytes(&value, sizeof value, write);
}

SerializationResult BitStreamFormatter::Transfer(unsigned short& value, bool write) {
    return Bytes(&value, sizeof value, write);
}

SerializationResult BitStreamFormatter::Transfer(int& value, bool write) {
    return Bytes(&value, sizeof value, write);
}

SerializationResult BitStreamFormatter::Transfer(unsigned int& value, bool write) {
    return Bytes(&value, sizeof value, write);
}

SerializationResult BitStreamFormatter::Transfer(long& value, bool write) {
    static_assert(sizeof(long) == 8, "long travels as 8 bytes");
    return Bytes(&value, sizeof value, write);
}

SerializationResult BitStreamFormatter::Transfer(unsigned long& value, bool write) {
    return Bytes(&value, sizeof value, write);
}

SerializationResult BitStreamFormatter::Transfer(long long& value, bool write) {
    return Bytes(&value, sizeof value, write);
}

SerializationResult BitStreamFormatter::Transfer(unsigned long long& value, bool write) {
    return Bytes(&value, sizeof value, write);
}

SerializationResult BitStreamFormatter::Transfer(float& value, bool write) {
    return Bytes(&value, sizeof value, write);
}

SerializationResult BitStreamFormatter::Transfer(double& value, bool write) {
    return Bytes(&value, sizeof value, write);
}

SerializationResult BitStreamFormatter::Transfer(long double& value, bool write) {
    double narrow = static_cast<double>(value);
    SerializationResult r = Bytes(&narrow, sizeof narrow, write);
    if (!write && r == SERIALIZATION_OK) value = narrow;
    return r;
}

SerializationResult BitStreamFormatter::Transfer(Ptr<Config>& value, bool write) {
    if (write) {
        String bytes;
        if (value) value->SaveAsBinaryString(bytes, Config::COMPRESSION_LZ4);
        int length = bytes.length();
        if (SerializationResult r = Transfer(length, true)) return r;
        if (length == 0) return SERIALIZATION_OK;
        return Bytes(const_cast<char*>(bytes.c_str()), static_cast<unsigned long>(length), true);
    }
    int length = 0;
    if (SerializationResult r = Transfer(length, false)) return r;
    if (length < 0) return SERIALIZATION_OUT_OF_RANGE;
    // Never allocate for bytes the stream does not hold.
    if (static_cast<unsigned int>(length) > GetRemainingRawSize()) return SERIALIZATION_FORMATTER_FAILED;
    String bytes;
    if (length > 0) {
        char* target = bytes.setLength(static_cast<unsigned long>(length));
        if (SerializationResult r = Bytes(target, static_cast<unsigned long>(length), false)) return r;
    }
    value = Config::LoadFromBinaryString(bytes, Config::COMPRESSION_LZ4);
    return SERIALIZATION_OK;
}

SerializationResult BitStreamFormatter::OpenSection(char const*) {
    return SERIALIZATION_OK;
}

SerializationResult BitStreamFormatter::CloseSection(char const*) {
    return SERIALIZATION_OK;
}

SerializationResult BitStreamFormatter::OpenSequence(char const*) {
    return SERIALIZATION_OK;
}

SerializationResult BitStreamFormatter::CloseSequence() {
    return SERIALIZATION_OK;
}

SerializationResult BitStreamFormatter::DelimSequence() {
    return SERIALIZATION_OK;
}

SerializationResult BitStreamFormatter::OpenMapping(char const*) {
    return SERIALIZATION_OK;
}

SerializationResult BitStreamFormatter::CloseMapping() {
    return SERIALIZATION_OK;
}

SerializationResult BitStreamFormatter::DelimMapping() {
    return SERIALIZATION_OK;
}

void BitStreamFormatter::SeekToBegRead() {
    stream->SetReadOffset(0);
}

void BitStreamFormatter::SeekToBegWrite() {
    stream->SetWriteOffset(0);
}

unsigned int BitStreamFormatter::GetRemainingRawSize() {
    uint64_t const used = stream->GetNumberOfBytesUsed();
    uint64_t const read = (stream->GetReadOffset() + 7) / 8;
    if (read >= used) return 0;
    uint64_t const remaining = used - read;
    return remaining > UINT_MAX ? UINT_MAX : static_cast<unsigned int>(remaining);
}

void BitStreamFormatter::GetRemainingRawData(void* destination) {
    unsigned int const size = GetRemainingRawSize();
    if (size == 0) return;
    std::memcpy(destination, stream->GetData() + (stream->GetReadOffset() + 7) / 8, size);
}

}  // namespace Kiln
