#include "Kiln/Serialization/KilnByteFormatter.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

namespace Kiln {

ByteFormatter::~ByteFormatter() = default;

SerializationResult ByteFormatter::Transfer(bool& value, bool write)
{
    unsigned char byte = value ? 1 : 0;
    SerializationResult r = Bytes(&byte, 1, write);
    if (!write && r == SERIALIZATION_OK)
        value = BoolFromByte(byte);
    return r;
}

SerializationResult ByteFormatter::Transfer(char& value, bool write)
{
    return Bytes(&value, sizeof value, write);
}

SerializationResult ByteFormatter::Transfer(unsigned char& value, bool write)
{
    return Bytes(&value, sizeof value, write);
}

SerializationResult ByteFormatter::Transfer(short& value, bool write)
{
    return Bytes(&value, sizeof value, write);
}

SerializationResult ByteFormatter::Transfer(unsigned short& value, bool write)
{
    return Bytes(&value, sizeof value, write);
}

SerializationResult ByteFormatter::Transfer(int& value, bool write)
{
    return Bytes(&value, sizeof value, write);
}

SerializationResult ByteFormatter::Transfer(unsigned int& value, bool write)
{
    return Bytes(&value, sizeof value, write);
}

SerializationResult ByteFormatter::Transfer(long& value, bool write)
{
    static_assert(sizeof(long) == 8, "long travels as 8 bytes");
    return Bytes(&value, sizeof value, write);
}

SerializationResult ByteFormatter::Transfer(unsigned long& value, bool write)
{
    return Bytes(&value, sizeof value, write);
}

SerializationResult ByteFormatter::Transfer(long long& value, bool write)
{
    return Bytes(&value, sizeof value, write);
}

SerializationResult ByteFormatter::Transfer(unsigned long long& value, bool write)
{
    return Bytes(&value, sizeof value, write);
}

SerializationResult ByteFormatter::Transfer(float& value, bool write)
{
    return Bytes(&value, sizeof value, write);
}

SerializationResult ByteFormatter::Transfer(double& value, bool write)
{
    return Bytes(&value, sizeof value, write);
}

SerializationResult ByteFormatter::Transfer(long double& value, bool write)
{
    double narrow = static_cast<double>(value);
    SerializationResult r = Bytes(&narrow, sizeof narrow, write);
    if (!write && r == SERIALIZATION_OK)
        value = narrow;
    return r;
}

SerializationResult ByteFormatter::Transfer(Ptr<Config>& value, bool write)
{
    if (write) {
        String bytes;
        if (value)
            value->SaveAsBinaryString(bytes, Config::COMPRESSION_LZ4);
        int length = bytes.length();
        if (SerializationResult r = Transfer(length, true))
            return r;
        if (length == 0)
            return SERIALIZATION_OK;
        return Bytes(const_cast<char*>(bytes.c_str()), static_cast<unsigned long>(length), true);
    }
    int length = 0;
    if (SerializationResult r = Transfer(length, false))
        return r;
    if (length < 0)
        return SERIALIZATION_OUT_OF_RANGE;
    // Never allocate for bytes the store does not hold.
    if (static_cast<unsigned int>(length) > GetRemainingRawSize())
        return SERIALIZATION_FORMATTER_FAILED;
    String bytes;
    if (length > 0) {
        char* target = bytes.setLength(static_cast<unsigned long>(length));
        if (SerializationResult r = Bytes(target, static_cast<unsigned long>(length), false))
            return r;
    }
    value = Config::LoadFromBinaryString(bytes, Config::COMPRESSION_LZ4);
    return SERIALIZATION_OK;
}

SerializationResult ByteFormatter::OpenSection(char const*)
{
    return SERIALIZATION_OK;
}

SerializationResult ByteFormatter::CloseSection(char const*)
{
    return SERIALIZATION_OK;
}

SerializationResult ByteFormatter::OpenSequence(char const*)
{
    return SERIALIZATION_OK;
}

SerializationResult ByteFormatter::CloseSequence()
{
    return SERIALIZATION_OK;
}

SerializationResult ByteFormatter::DelimSequence()
{
    return SERIALIZATION_OK;
}

SerializationResult ByteFormatter::OpenMapping(char const*)
{
    return SERIALIZATION_OK;
}

SerializationResult ByteFormatter::CloseMapping()
{
    return SERIALIZATION_OK;
}

SerializationResult ByteFormatter::DelimMapping()
{
    return SERIALIZATION_OK;
}

}  // namespace Kiln
